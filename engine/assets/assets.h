// The asset library of one engine: textures, sprites, materials and meshes by name,
// loaded once from the content folder and shared. A texture "tex/robot_blue" is
// content/tex/robot_blue.png, or content/tex/robot_blue.json describing a generated
// one; a material "mat/robot" is content/mat/robot.json ({"color", "texture"}) or
// the texture of that name.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/gltf_model.h"
#include "engine/assets/mesh.h"
#include "engine/assets/texture.h"
#include "engine/core/engine.h"
#include "engine/core/system.h"

namespace engine {

class Assets : public System {
public:
    explicit Assets(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}
    // The engine's library, added on first use.
    static Assets& of(Engine& engine);

    // Each returns null (and sets `error` when given) for a name that leads nowhere.
    std::shared_ptr<Texture> texture(std::string_view name, std::string* error = nullptr);
    std::shared_ptr<Sprite> sprite(std::string_view name, std::string* error = nullptr);
    std::shared_ptr<Material> material(std::string_view name, std::string* error = nullptr);
    // A mesh is a primitive ("box"), a whole model ("models/jetski": content/models/
    // jetski.gltf or .glb) or one node of a model ("models/jetski#hull"); the message for
    // a name that leads nowhere lists the primitives.
    std::shared_ptr<const Mesh> mesh(std::string_view name, std::string* error = nullptr);
    // A model's node tree (its meshes are published through mesh()).
    const GltfModel* model(std::string_view name, std::string* error = nullptr);

    // Generated textures that need no file: "gen/white", "gen/checker", "gen/gradient".
    void addTexture(std::string name, std::shared_ptr<Texture> texture);
    void addMaterial(std::string name, std::shared_ptr<Material> material);

    [[nodiscard]] const std::filesystem::path& contentDir() const { return contentDir_; }

    // Once a scene is in, the images and model meshes read from files that nothing holds
    // any more (the level select's pictures in a level, the buildings a scene does not
    // place) are let go; asking for one again reads it again.
    void sceneLoaded(Scene& scene) override;

private:
    std::shared_ptr<Texture> describedTexture(const std::filesystem::path& file, std::string* error);
    std::shared_ptr<Material> describedMaterial(const std::filesystem::path& file, std::string* error);
    const GltfModel* loadModel(const std::string& name, const std::filesystem::path& path, std::string* error);
    std::optional<GltfModel> readNodeMeshes(const std::string& name, const std::filesystem::path& path,
                                            std::string* error);
    std::shared_ptr<const Mesh> wholeModelMesh(const std::string& name, const std::filesystem::path& path,
                                               std::string* error);
    std::optional<std::vector<std::shared_ptr<Texture>>> modelImages(const std::filesystem::path& path,
                                                                     const std::vector<std::string>& files,
                                                                     std::string* error);
    void publishModelMesh(const std::string& key, Mesh mesh, int image,
                          const std::vector<std::shared_ptr<Texture>>& images);

    std::filesystem::path contentDir_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> meshes_;
    std::map<std::string, GltfModel, std::less<>> models_;
    std::map<std::string, bool, std::less<>> fromFiles_;  // textures texture() can read again
};

// Decodes a PNG (or any image stb_image reads) into a texture; null with `error` set.
std::shared_ptr<Texture> loadImageFile(const std::filesystem::path& file, std::string* error);

}  // namespace engine
