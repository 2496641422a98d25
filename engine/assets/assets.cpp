// Loading and caching assets by name.
#include "engine/assets/assets.h"

#include <algorithm>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {

std::shared_ptr<Texture> Texture::solid(Color c, int width, int height) {
    auto t = std::make_shared<Texture>();
    t->width = std::max(1, width);
    t->height = std::max(1, height);
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    t->rgba.resize(static_cast<std::size_t>(t->width * t->height) * 4);
    for (std::size_t i = 0; i < t->rgba.size(); i += 4) {
        t->rgba[i] = byte(c.r);
        t->rgba[i + 1] = byte(c.g);
        t->rgba[i + 2] = byte(c.b);
        t->rgba[i + 3] = byte(c.a);
    }
    return t;
}

Color Texture::pixel(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    std::size_t i = static_cast<std::size_t>(y * width + x) * 4;
    if (i + 3 >= rgba.size()) return Color::white();
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

Color Texture::average() const {
    double sum[4] = {0, 0, 0, 0};
    std::size_t n = rgba.size() / 4;
    if (n == 0) return Color::white();
    for (std::size_t i = 0; i < rgba.size(); ++i) sum[i % 4] += rgba[i];
    auto f = [&](int k) { return static_cast<float>(sum[k] / static_cast<double>(n) / 255.0); };
    return {f(0), f(1), f(2), f(3)};
}

std::shared_ptr<Texture> loadImageFile(const std::filesystem::path& file, std::string* error) {
    int w = 0, h = 0, channels = 0;
    stbi_set_flip_vertically_on_load(1);
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = "cannot read image " + file.string() + ": " + stbi_failure_reason();
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return t;
}

Assets& Assets::of(Engine& engine) {
    if (Assets* a = engine.system<Assets>()) return *a;
    return engine.addSystem(std::make_unique<Assets>(engine.config().contentDir));
}

void Assets::addTexture(std::string name, std::shared_ptr<Texture> texture) {
    texture->name = name;
    textures_[std::move(name)] = std::move(texture);
}

void Assets::addMaterial(std::string name, std::shared_ptr<Material> material) {
    material->name = name;
    materials_[std::move(name)] = std::move(material);
}

std::shared_ptr<Texture> Assets::texture(std::string_view name, std::string* error) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    std::shared_ptr<Texture> t;
    if (name == "gen/white") t = Texture::solid(Color::white());
    else {
        auto file = contentDir_ / (std::string(name) + ".png");
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) {
            if (error) *error = "no texture \"" + std::string(name) + "\" (looked for " + file.string() + ")";
            return nullptr;
        }
        t = loadImageFile(file, error);
        if (!t) return nullptr;
    }
    t->name = std::string(name);
    textures_.emplace(std::string(name), t);
    return t;
}

std::shared_ptr<Sprite> Assets::sprite(std::string_view name, std::string* error) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    auto t = texture(name, error);
    if (!t) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->name = std::string(name);
    s->texture = t;
    s->size = {static_cast<float>(t->width), static_cast<float>(t->height)};
    sprites_.emplace(std::string(name), s);
    return s;
}

std::shared_ptr<Material> Assets::material(std::string_view name, std::string* error) {
    if (auto it = materials_.find(name); it != materials_.end()) return it->second;
    // A material named after a texture shows that texture ("tex/robot_blue").
    auto t = texture(name, error);
    if (!t) return nullptr;
    auto m = std::make_shared<Material>();
    m->name = std::string(name);
    m->mainTexture = t;
    materials_.emplace(std::string(name), m);
    return m;
}

std::shared_ptr<const Mesh> Assets::mesh(std::string_view name, std::string* error) {
    if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
    auto m = primitiveMesh(name);
    if (!m) {
        if (error) *error = "no mesh \"" + std::string(name) + "\" (box, sphere, cylinder, capsule or plane)";
        return nullptr;
    }
    meshes_.emplace(std::string(name), m);
    return m;
}

}  // namespace engine
