// Pictures without a window: an EGL surfaceless context, a framebuffer object of the
// run's size and a renderer. Headless screenshots, render tests and benchmarks use it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/png_file.h"

namespace engine {

class OffscreenRenderer {
public:
    // Null, with `error` saying why, when this machine cannot render offscreen.
    [[nodiscard]] static std::unique_ptr<OffscreenRenderer> create(int width, int height, std::string& error);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Draws the engine's current scene and waits for the picture to be finished.
    void render(Engine& engine);
    // A screen of text alone (see Renderer::drawMessage).
    void renderMessage(std::string_view title, std::string_view body);
    [[nodiscard]] RgbaImage pixels() const;
    [[nodiscard]] Renderer& renderer();
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    [[nodiscard]] std::string driverName() const;

private:
    struct Impl;
    explicit OffscreenRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
