// The game window: an SDL2 window with an OpenGL 3.3 core context and the renderer,
// and its events turned into engine input events (keys, the mouse and fingers as
// touches, game controllers as pad events). Resizes follow the window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/png_file.h"

namespace engine {

struct WindowOptions {
    std::string title = "Bayguard";
    int width = 1280, height = 720;
    bool fullscreen = false;
};

struct WindowEvents {
    bool quit = false;
    std::vector<InputEvent> input;
};

class GameWindow {
public:
    // Null, with `error` saying why, when no window can be opened here.
    [[nodiscard]] static std::unique_ptr<GameWindow> open(const WindowOptions& options, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Everything that happened since the last call. Pixels of touches are the drawable's,
    // from the bottom left.
    [[nodiscard]] WindowEvents poll();
    // The drawable size in pixels.
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    [[nodiscard]] bool vsync() const;
    // The video driver's name ("x11", "wayland", "offscreen"...).
    [[nodiscard]] std::string driver() const;

    void draw(Engine& engine);
    void drawMessage(std::string_view title, std::string_view body);
    // The picture just drawn, before it is shown.
    [[nodiscard]] RgbaImage pixels() const;
    void present();
    [[nodiscard]] Renderer& renderer();

    // Runs every open controller's motors at `strength` (0..1) for `seconds`.
    void rumble(float strength, double seconds);

    // Hands a checked address (see Browser) to the desktop's URL opener, never a shell;
    // false when the desktop refused it.
    static bool openUrl(const std::string& url);

private:
    struct Impl;
    explicit GameWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
