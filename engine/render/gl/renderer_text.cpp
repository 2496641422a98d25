// The renderer's screens of text: the debug overlay's figures and the message a window
// shows when a scene cannot be loaded.
#include <fmt/format.h>

#include "engine/render/gl/renderer_impl.h"

namespace engine {

// The counts are read from world.lastFrame, while the timings come from f.
void Renderer::Impl::drawOverlay(const RenderWorld& world, const FrameFigures& f, int width, int height) {
    painter.begin(width, height, drawCalls);
    const float size = 16, line = 20;
    std::string lines[] = {
        fmt::format("{:.0f} fps   {:.2f} ms a frame", f.framesPerSecond, f.frameMs),
        fmt::format("logic {:.2f} ms   physics {:.2f} ms   rendering {:.2f} ms", f.logicMs, f.physicsMs, f.renderMs),
        fmt::format("draw calls {}   merged groups {}   loose {}   particles {}", world.lastFrame.drawCalls,
                    world.lastFrame.staticBatches, world.lastFrame.dynamicRenderers, world.lastFrame.particles),
    };
    float top = static_cast<float>(height) - 8;
    float w = 0;
    for (auto& l : lines) w = std::max(w, painter.font().width(l, size, false));
    // y grows upwards from the bottom edge. At height 720 top is 712, so the box spans 646 to 714
    // and the baselines fall at 696, 676 and 656. The 3 is the number of lines and must change
    // with them.
    painter.rect({4, top - line * 3 - 6}, {w + 20, top + 2}, {0, 0, 0, 0.55f});
    for (std::size_t i = 0; i < std::size(lines); ++i)
        painter.text({12, top - line * static_cast<float>(i + 1) + 4}, lines[i], size, {1, 1, 0.6f, 1});
    painter.end();
}

void Renderer::drawMessage(std::string_view title, std::string_view body, int width, int height) {
    Impl& d = *impl_;
    d.drawCalls = 0;
    glViewport(0, 0, width, height);
    glClearColor(0.12f, 0.05f, 0.06f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    auto w = static_cast<float>(width), h = static_cast<float>(height);
    // A 720 pixel window gives size 20; below 504 pixels the floor of 14 takes over.
    float size = std::max(14.0f, h / 36);
    float margin = w * 0.06f;
    d.painter.begin(width, height, d.drawCalls);
    d.painter.text({margin, h * 0.8f}, title, size * 1.4f, {1, 0.8f, 0.4f, 1}, true);
    // The message wraps at spaces, and at '/' in long paths, to the screen's width.
    float y = h * 0.8f - size * 3;
    std::string line;
    // Moves y down even when the line is empty, so blank lines in the body keep their height.
    auto flush = [&] {
        d.painter.text({margin, y}, line, size, Color::white());
        y -= size * 1.4f;
        line.clear();
    };
    for (std::size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (c == '\n') {
            flush();
            continue;
        }
        line += c;
        bool breakable = c == ' ' || c == '/';
        // Tested after the word is added, so a line keeps the word that crosses the limit. At
        // width 1000 text starts at 60 and wraps once past 910, leaving 90 pixels for that
        // overshoot.
        if (breakable && d.font.width(line, size, false) > w - margin * 2.5f) flush();
    }
    // The last line rarely ends in a break, so it is still waiting here.
    if (!line.empty()) flush();
    d.painter.text({margin, size * 2}, "Close the window, or press Escape, to quit.", size * 0.8f, {0.8f, 0.8f, 0.8f, 1});
    d.painter.end();
}

}  // namespace engine
