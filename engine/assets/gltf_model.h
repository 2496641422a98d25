// Meshes from glTF 2.0 model files (.gltf with its .bin, or .glb), read with tinygltf.
// A model gives one mesh per named node (in that node's own frame, for scenes that
// rebuild the model's joint hierarchy as objects the animation turns) and one mesh of
// the whole model in its rest pose. glTF's right-handed axes are turned into the
// engine's left-handed ones by mirroring x, so a model faces +z here as it does there.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/mesh.h"
#include "engine/core/math.h"

namespace engine {

struct GltfNode {
    std::string name;
    std::string parent;  // "" at the top of the scene
    Vec3 position;       // under the parent, engine axes
    Quat rotation;
    Vec3 scale{1, 1, 1};
    bool hasMesh = false;
};

// One channel of a node animation: what it drives on which node, and its keys (times
// in seconds). Rotation keys come over into engine axes; other paths keep only times.
struct GltfChannel {
    std::string node;
    std::string path;           // "rotation", "translation", "scale" or "weights"
    std::string interpolation;  // "LINEAR", "STEP" or "CUBICSPLINE"
    std::vector<float> times;
    std::vector<Quat> rotations;  // a LINEAR or STEP rotation channel's keys
};

// A node animation of the model ("clip"), by the animation's name.
struct GltfClip {
    float length = 0;  // the last key's time, seconds
    std::vector<GltfChannel> channels;
};

struct GltfModel {
    Mesh whole;                            // every node's mesh at its rest pose (if asked for)
    std::map<std::string, Mesh> nodeMeshes;  // by node name: the node's own mesh
    std::vector<GltfNode> nodes;           // in file order
    // The file of each image, relative to the model's folder, and the image the
    // base colour of each node's mesh samples (by node name, "" for the whole; -1 none).
    std::vector<std::string> imageFiles;
    std::map<std::string, int> imageOf;
    std::map<std::string, GltfClip> clips;
};

// Reads a model; nullopt with `error` set to one line naming the file and what is wrong.
// Without `withWhole` the whole-model mesh stays empty (its image is still found): the
// levels draw nodes only, and the whole of the city's buildings would be a second copy.
[[nodiscard]] std::optional<GltfModel> loadGltfModel(const std::filesystem::path& file, std::string* error,
                                                     bool withWhole = true);

}  // namespace engine
