// Draws one engine's picture with OpenGL 3.3 core into the bound framebuffer: the sky,
// lit and shadowed meshes (still ones merged), waving water, particle billboards, the
// UI and the debug overlay. Needs a current GL context; the window and the offscreen
// target both use it.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/render/png_file.h"

namespace engine {

class Renderer {
public:
    // Throws std::runtime_error when a shader does not build on this driver.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void draw(Engine& engine, int width, int height);
    // A screen of text alone: what the window shows when a scene cannot be loaded.
    void drawMessage(std::string_view title, std::string_view body, int width, int height);
    // The pixels of the bound framebuffer, bottom row first.
    [[nodiscard]] RgbaImage readPixels(int width, int height) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
