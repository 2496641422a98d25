// Loading and caching assets by name.
#include "engine/assets/assets.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>

#include <nlohmann/json.hpp>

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

// Makes textures from colours, image files or short JSON descriptions, and keeps assets by name so
// that later requests share them. A lookup tries its map first, then the content folder, and
// stores only what succeeded, so a failed name is tried afresh on the next call. Sprites,
// materials and model images fetch textures through Assets::texture and so share one copy. For
// models, models_ keeps the node tree and meshes_ the node meshes. After a scene loads,
// sceneLoaded drops sprites, model meshes and textures that only the maps hold and files can give
// back.
std::shared_ptr<Texture> Texture::solid(Color c, int width, int height) {
    auto t = std::make_shared<Texture>();
    t->width = std::max(1, width);
    t->height = std::max(1, height);
    // Clamps, then rounds to the nearest byte: 0.5 gives 127.5, stored as 128, and 1.7 gives 255.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    t->rgba.resize(static_cast<std::size_t>(t->width * t->height) * 4);
    for (std::size_t i = 0; i < t->rgba.size(); i += 4) {
        t->rgba[i] = byte(c.r);
        t->rgba[i + 1] = byte(c.g);
        t->rgba[i + 2] = byte(c.b);
        t->rgba[i + 3] = byte(c.a);
    }
    return t;
}

// Coordinates off the edge take the nearest edge pixel. Rows follow one another at four bytes a
// pixel: in a texture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. A buffer too short for
// that position gives white.
Color Texture::pixel(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    std::size_t i = static_cast<std::size_t>(y * width + x) * 4;
    if (i + 3 >= rgba.size()) return Color::white();
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

// Sums each channel over the pixels, the byte index modulo 4 choosing the channel, then scales to
// 0..1. Doubles keep the sums exact for large images, where floats would begin to round. A texture
// with no pixels counts as white, which also avoids dividing by zero.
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
    // Makes row 0 the bottom row of the picture. It is a setting of stb_image, not an argument of
    // the load, so it is set before each one.
    stbi_set_flip_vertically_on_load(1);
    // The 4 asks for RGBA whatever the file holds, so the buffer is w * h * 4 bytes and `channels`
    // merely reports the file's own count.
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

namespace {

// The few lines a described asset file may hold, read without a scene's context.
bool readColor(const nlohmann::json& v, Color& out) {
    // "#rrggbb" has 7 characters, and 9 with alpha. The digit pairs start at 1, 3, 5 and 7, and i
    // / 2 maps them to parts 0 to 3: "#ff8000" gives 1, 0.502, 0 and the default alpha of 1. `out`
    // is written only after the whole value has been read.
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float parts[4] = {1, 1, 1, 1};
        for (std::size_t i = 1; i + 1 < s.size(); i += 2) {
            try {
                parts[i / 2] = static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
            } catch (const std::exception&) {
                return false;
            }
        }
        out = {parts[0], parts[1], parts[2], parts[3]};
        return true;
    }
    // Numbers in an array are taken as they stand, on the 0..1 scale, with no division by 255.
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float parts[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return false;
            parts[i] = v[i].get<float>();
        }
        out = {parts[0], parts[1], parts[2], parts[3]};
        return true;
    }
    return false;
}

std::optional<nlohmann::json> readObject(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file);
    // A file that cannot be opened gives the parser empty input, so it ends in the same "not valid
    // JSON" message as a syntax error.
    try {
        auto doc = nlohmann::json::parse(in);
        if (doc.is_object()) return doc;
        if (error) *error = file.string() + ": /: expected an object";
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = file.string() + ": /: not valid JSON: " + e.what();
    }
    return std::nullopt;
}

// Asset names are paths under the content folder, exactly as graph and clip names are:
// nothing absolute, nothing climbing out, no other separators, no NUL.
bool insideContent(std::string_view name, std::string* error, const char* kind) {
    // Any ".." is refused, even within a longer part such as "a..b", so the test needs no path
    // parsing.
    const bool ok = !name.empty() && name.front() != '/' && name.find("..") == std::string_view::npos &&
                    name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
    if (!ok && error)
        *error = std::string("a ") + kind + " is named by its path under the content folder, like \"tex/robot\"";
    return ok;
}

}  // namespace

// {"color": C, "size": [w, h], "stripe": C2, "stripes": N}: a solid texture, or bands of
// two colours across its width (the flat, readable look of the game's skins).
std::shared_ptr<Texture> Assets::describedTexture(const std::filesystem::path& file, std::string* error) {
    auto doc = readObject(file, error);
    if (!doc) return nullptr;
    Color base = Color::white(), stripe = Color::white();
    if (doc->contains("color") && !readColor((*doc)["color"], base)) {
        if (error) *error = file.string() + ": /color: expected [r, g, b] or \"#rrggbb\"";
        return nullptr;
    }
    int w = 16, h = 16, stripes = 0;
    // at() throws for a missing element, get and value for a wrong type, so this one catch covers
    // both the size and the stripes.
    try {
        if (doc->contains("size")) {
            w = (*doc)["size"].at(0).get<int>();
            h = (*doc)["size"].at(1).get<int>();
        }
        stripes = doc->value("stripes", 0);
    } catch (const nlohmann::json::exception&) {
        if (error) *error = file.string() + ": /size: expected [w, h] and a whole number of stripes";
        return nullptr;
    }
    // Sizes out of range are brought to 1..1024, not refused: 2000 becomes 1024.
    auto t = Texture::solid(base, std::clamp(w, 1, 1024), std::clamp(h, 1, 1024));
    // Bands need a positive count and a readable second colour; otherwise the base fill stands.
    // The width is cut into stripes * 2 bands and the odd ones are painted over. With width 16 and
    // 2 stripes, x * 4 / 16 is the band: columns 4 to 7 and 12 to 15 take the stripe colour.
    if (stripes > 0 && doc->contains("stripe") && readColor((*doc)["stripe"], stripe)) {
        auto other = Texture::solid(stripe, 1, 1);
        for (int y = 0; y < t->height; ++y)
            for (int x = 0; x < t->width; ++x)
                if ((x * stripes * 2 / t->width) % 2 == 1)
                    std::copy_n(other->rgba.begin(), 4, t->rgba.begin() + std::ptrdiff_t{y * t->width + x} * 4);
    }
    return t;
}

// {"color": C, "texture": "tex/name"}.
std::shared_ptr<Material> Assets::describedMaterial(const std::filesystem::path& file, std::string* error) {
    auto doc = readObject(file, error);
    if (!doc) return nullptr;
    auto m = std::make_shared<Material>();
    if (doc->contains("color") && !readColor((*doc)["color"], m->color)) {
        if (error) *error = file.string() + ": /color: expected [r, g, b] or \"#rrggbb\"";
        return nullptr;
    }
    if (doc->contains("texture")) {
        if (!(*doc)["texture"].is_string()) {
            if (error) *error = file.string() + ": /texture: expected a texture name";
            return nullptr;
        }
        // Fetched through the library, so materials naming the same texture share it. If it cannot
        // be had, the whole material fails with the texture's message.
        m->mainTexture = texture((*doc)["texture"].get<std::string>(), error);
        if (!m->mainTexture) return nullptr;
    }
    return m;
}

// The content folder matters only on the call that creates the library; later calls return the one
// already there.
Assets& Assets::of(Engine& engine) { return engine.systemOrAdd<Assets>(engine.config().contentDir); }

// Replaces an entry of the same name, while holders of the earlier texture keep theirs. The
// texture must not be null. A new name gets no mark in fromFiles_, so sceneLoaded keeps it: there
// is no file to read it from again.
void Assets::addTexture(std::string name, std::shared_ptr<Texture> texture) {
    texture->name = name;
    textures_[std::move(name)] = std::move(texture);
}

void Assets::addMaterial(std::string name, std::shared_ptr<Material> material) {
    material->name = name;
    materials_[std::move(name)] = std::move(material);
}

// The map is searched before the name is checked, so textures given to addTexture are found
// whatever their names look like. For files, .png wins over .json, and a .png that fails to decode
// does not fall back to the .json.
std::shared_ptr<Texture> Assets::texture(std::string_view name, std::string* error) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    if (!insideContent(name, error, "texture or sprite")) return nullptr;
    std::shared_ptr<Texture> t;
    std::error_code ec;
    auto png = contentDir_ / (std::string(name) + ".png");
    auto described = contentDir_ / (std::string(name) + ".json");
    if (name == "gen/white") {
        t = Texture::solid(Color::white());
    } else if (std::filesystem::exists(png, ec)) {
        t = loadImageFile(png, error);
    } else if (std::filesystem::exists(described, ec)) {
        t = describedTexture(described, error);
    } else if (error) {
        *error = "no texture \"" + std::string(name) + "\" (looked for " + png.string() + " and .json)";
    }
    if (!t) return nullptr;
    // The name is what the scene codec writes for this texture, and the mark in fromFiles_ tells
    // sceneLoaded that it may be let go.
    t->name = std::string(name);
    textures_.emplace(std::string(name), t);
    fromFiles_[std::string(name)] = true;
    return t;
}

void Assets::sceneLoaded(Scene&) {
    // A sprite held only here goes first, so its texture may go with it.
    std::erase_if(sprites_, [&](const auto& kv) {
        // A use count of 1 means the map's own pointer is the last one. Sprites on textures that
        // were not loaded by texture() stay.
        return kv.second.use_count() == 1 && kv.second->texture && fromFiles_.contains(kv.second->texture->name) &&
               textures_.contains(kv.second->texture->name);
    });
    // A model's meshes that no scene holds: most of the city's buildings in any one scene.
    std::erase_if(meshes_, [&](const auto& kv) {
        // Keys with '#' are node meshes, and keys also in models_ are whole models. Primitives
        // match neither and stay.
        return kv.second.use_count() == 1 &&
               (kv.first.find('#') != std::string::npos || models_.contains(std::string_view(kv.first)));
    });
    // Runs last, because sprites and meshes dropped above may have been the last other holders.
    // Materials are not dropped, so a texture that a cached material shows has a count above 1 and
    // stays.
    std::erase_if(textures_, [&](const auto& kv) {
        if (kv.second.use_count() != 1 || !fromFiles_.contains(kv.first)) return false;
        // The mark goes with the texture, or a texture added later under this name would be taken
        // for one that a file can restore.
        fromFiles_.erase(kv.first);
        return true;
    });
}

// A sprite has its texture's name and pixel size, so an image needs no separate description to be
// used as one.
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
    if (!insideContent(name, error, "material")) return nullptr;
    std::shared_ptr<Material> m;
    std::error_code ec;
    auto described = contentDir_ / (std::string(name) + ".json");
    // A .json under this name is read as a material description, and if that fails the texture of
    // the same name is not tried.
    if (std::filesystem::exists(described, ec)) {
        m = describedMaterial(described, error);
    } else if (auto t = texture(name, error)) {
        // A material named after a texture shows that texture ("tex/robot_blue").
        m = std::make_shared<Material>();
        m->mainTexture = t;
    }
    if (!m) return nullptr;
    m->name = std::string(name);
    materials_.emplace(std::string(name), m);
    return m;
}

// Finds a mesh in the order cache, model file, primitive. The part before '#' names the file:
// "models/jetski#hull" reads models/jetski and wants its node hull, and a name without '#' wants
// the whole model. As files come before primitives, a model file called box would be used in place
// of the built-in box.
std::shared_ptr<const Mesh> Assets::mesh(std::string_view name, std::string* error) {
    if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
    std::string_view file = name.substr(0, name.find('#'));
    std::error_code ec;
    for (const char* ext : {".gltf", ".glb"}) {
        auto path = contentDir_ / (std::string(file) + ext);
        if (!std::filesystem::exists(path, ec)) continue;
        const bool whole = file.size() == name.size();
        if (auto model = models_.find(file); model != models_.end()) {  // loaded before
            if (whole) return wholeModelMesh(std::string(file), path, error);
            // A node's mesh let go once no scene held it: the file is read again for it.
            const std::string_view node = name.substr(file.size() + 1);
            // The kept node tree answers whether the node exists and has a mesh, so a wrong node
            // name costs no second read of the file.
            const auto& nodes = model->second.nodes;
            if (std::none_of(nodes.begin(), nodes.end(), [&](const GltfNode& n) { return n.hasMesh && n.name == node; }))
                break;
            if (!readNodeMeshes(model->first, path, error)) return nullptr;  // the node tree read first stays
            if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
            break;
        }
        if (!loadModel(std::string(file), path, error)) return nullptr;
        if (whole) return wholeModelMesh(std::string(file), path, error);
        if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
        break;
    }
    // Reached when the model is known but the node is not. Primitives are skipped, so the message
    // speaks of the missing node.
    if (models_.count(std::string(file))) {
        if (error) *error = "model \"" + std::string(file) + "\" has no node \"" + std::string(name.substr(file.size() + 1)) + "\" with a mesh";
        return nullptr;
    }
    auto m = primitiveMesh(name);
    if (!m) {
        if (error) *error = "no mesh \"" + std::string(name) + "\" (box, sphere, cylinder, capsule or plane)";
        return nullptr;
    }
    meshes_.emplace(std::string(name), m);
    return m;
}

// The pointer stays good for the library's life: models_ is a std::map, whose entries do not move,
// and none is erased.
const GltfModel* Assets::model(std::string_view name, std::string* error) {
    if (auto it = models_.find(name); it != models_.end()) return &it->second;
    std::error_code ec;
    for (const char* ext : {".gltf", ".glb"}) {
        auto path = contentDir_ / (std::string(name) + ext);
        if (std::filesystem::exists(path, ec)) return loadModel(std::string(name), path, error);
    }
    if (error) *error = "no model \"" + std::string(name) + "\" (looked for " + (contentDir_ / name).string() + ".gltf and .glb)";
    return nullptr;
}

// A model's images come through the texture library, named by file like any other.
std::optional<std::vector<std::shared_ptr<Texture>>> Assets::modelImages(const std::filesystem::path& path,
                                                                        const std::vector<std::string>& files,
                                                                        std::string* error) {
    std::vector<std::shared_ptr<Texture>> images;
    const auto folder = path.parent_path();
    for (const auto& uri : files) {
        // Turns a path relative to the model into an asset name. With content folder "content",
        // model content/models/jetski.gltf and image "../tex/jetski.png", the path becomes
        // content/tex/jetski.png, then tex/jetski.png, then "tex/jetski". An image outside the
        // folder keeps a leading ".." and is refused by texture().
        auto rel = (folder / uri).lexically_normal().lexically_relative(contentDir_.lexically_normal());
        auto asset = (rel.parent_path() / rel.stem()).generic_string();
        auto t = texture(asset, error);
        if (!t) {
            if (error) *error = path.string() + ": image \"" + uri + "\": " + *error;
            return std::nullopt;
        }
        // Set on the shared texture, so it holds for its other users too.
        t->mipmaps = true;
        images.push_back(t);
    }
    return images;
}

void Assets::publishModelMesh(const std::string& key, Mesh mesh, int image,
                              const std::vector<std::shared_ptr<Texture>>& images) {
    mesh.name = key;
    // A negative or too large index leaves the mesh's texture as it was. The index counts in the
    // order of the model's image files, which modelImages preserves.
    if (image >= 0 && static_cast<std::size_t>(image) < images.size()) mesh.texture = images[static_cast<std::size_t>(image)];
    meshes_[key] = std::make_shared<const Mesh>(std::move(mesh));
}

// Every node's mesh becomes "name#node". The whole model "name" waits until it is asked
// for (wholeModelMesh): the game draws nodes only.
const GltfModel* Assets::loadModel(const std::string& name, const std::filesystem::path& path, std::string* error) {
    auto loaded = readNodeMeshes(name, path, error);
    if (!loaded) return nullptr;
    // emplace would keep an existing entry, so callers come here only for a name that models_ does
    // not yet hold.
    return &models_.emplace(name, std::move(*loaded)).first->second;
}

// The model's file read, its node meshes published as "name#node" where none is held under
// that name (on a read again, for the meshes let go since the first read: those still held
// stay the ones they are). The model comes back without its meshes.
std::optional<GltfModel> Assets::readNodeMeshes(const std::string& name, const std::filesystem::path& path,
                                                std::string* error) {
    auto loaded = loadGltfModel(path, error, false);
    if (!loaded) return std::nullopt;
    auto images = modelImages(path, loaded->imageFiles, error);
    if (!images) return std::nullopt;
    for (auto& [node, mesh] : loaded->nodeMeshes) {
        std::string key = name;
        key.append("#").append(node);
        if (!meshes_.contains(key)) publishModelMesh(key, std::move(mesh), loaded->imageOf[node], *images);
    }
    // Cleared after publishing because loadModel keeps this result in models_, where leftover
    // meshes would stay in memory after sceneLoaded let the published ones go.
    loaded->nodeMeshes.clear();
    return loaded;
}

std::shared_ptr<const Mesh> Assets::wholeModelMesh(const std::string& name, const std::filesystem::path& path,
                                                   std::string* error) {
    // The model kept in models_ has no meshes, so the file is read again, this time with the flag
    // that readNodeMeshes leaves false. mesh() makes sure the name is in models_ first, and by
    // that sceneLoaded knows this mesh can be dropped.
    auto loaded = loadGltfModel(path, error, true);
    if (!loaded) return nullptr;
    auto images = modelImages(path, loaded->imageFiles, error);
    if (!images) return nullptr;
    publishModelMesh(name, std::move(loaded->whole), loaded->imageOf[""], *images);
    return meshes_[name];
}

}  // namespace engine
