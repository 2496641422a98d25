// A fixture city for the render benchmark: 300 objects on a grid of streets by the sea
// (towers, houses, trees, parked and moving cars, a ground, the water, a camera and the
// sun), all primitives with flat colours, laid out the same way every run.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace render_bench {

// `moving` of the cars get a mover tag so the benchmark can drive them each frame.
inline nlohmann::json cityScene(int moving) {
    using nlohmann::json;
    json objects = json::array();
    auto renderer = [](const char* mesh, json color) {
        return json::array({{{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", {{"color", color}}}}});
    };
    objects.push_back({{"name", "Camera"}, {"tag", "MainCamera"}, {"position", {0, 38, -62}}, {"rotation", {32, 0, 0}},
                       {"components", {{{"type", "Camera"}, {"fieldOfView", 60}, {"far", 600}}}}});
    objects.push_back({{"name", "Sun"}, {"rotation", {50, 60, 0}}, {"components", {{{"type", "Light"}}}}});
    objects.push_back({{"name", "Ground"}, {"position", {0, 0, 0}}, {"scale", {12, 1, 10}},
                       {"components", renderer("plane", "#9aa39a")}});
    objects.push_back({{"name", "Sea"}, {"layer", "Water"}, {"position", {0, -0.3, 95}}, {"scale", {40, 1, 10}},
                       {"components", renderer("plane", "#2a86c8")}});
    const char* towerColours[] = {"#f2c14e", "#f78154", "#4d9078", "#b4436c", "#5fad56", "#e0e0e0"};
    int count = static_cast<int>(objects.size());
    unsigned seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16 & 0x7fff; };
    // 16 x 14 blocks: a tower or a house on each, with a tree beside some.
    for (int bx = 0; bx < 16 && count < 300 - 40; ++bx)
        for (int bz = 0; bz < 14 && count < 300 - 40; ++bz) {
            float x = -52.5f + bx * 7.0f, z = -40 + bz * 7.0f;
            float h = 2.0f + static_cast<float>(next() % 14);
            objects.push_back({{"name", "Block" + std::to_string(count)},
                               {"position", {x, h / 2, z}},
                               {"scale", {4.2, h, 4.2}},
                               {"components", renderer("box", towerColours[next() % 6])}});
            ++count;
        }
    for (int i = 0; count < 300 - moving; ++i, ++count) {
        float x = -54 + static_cast<float>(i % 16) * 7.0f + 3.5f, z = -37 + static_cast<float>(i / 16) * 7.0f;
        bool tree = i % 2 == 0;
        objects.push_back({{"name", (tree ? "Tree" : "Car") + std::to_string(i)},
                           {"position", {x, tree ? 1.0 : 0.4, z}},
                           {"scale", tree ? json{0.9, 1.0, 0.9} : json{1.0, 0.8, 2.0}},
                           {"components", renderer(tree ? "sphere" : "box", tree ? "#3f8f3a" : "#d03030")}});
    }
    for (int i = 0; i < moving; ++i, ++count)
        objects.push_back({{"name", "Mover" + std::to_string(i)},
                           {"tag", "Mover"},
                           {"position", {-50 + i * 5, 0.5, -44}},
                           {"scale", {1.2, 1, 2.4}},
                           {"components", renderer("box", "#2050d0")}});
    return {{"format", "bayguard-scene/1"}, {"name", "BenchCity"}, {"objects", objects}};
}

}  // namespace render_bench
