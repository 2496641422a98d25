// What the built-in player does with its hands: the on-screen input layer's virtual
// axes and buttons, taps on on-screen buttons and drags of sliders, sent through the
// engine's input queue exactly as a replay sends them, and nothing else.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace bot {

class BotHands {
public:
    explicit BotHands(engine::Engine& engine) : engine_(engine) {}

    // What the hands hold this frame; sent when it changes, and again now and then so
    // a control the game let go of (a cut-scene, a reload) is taken up again.
    void axis(std::string_view name, float value) { axes_[std::string(name)] = value; }
    void button(std::string_view name, bool held) { buttons_[std::string(name)] = held; }
    void releaseAll();
    void send();
    // Tap an on-screen button at its object path; the same path is tapped at most once
    // every `gap` seconds of real time. False when the tap was held back.
    bool click(const std::string& path, double gap = 0.6);
    // Drag a slider to a value (at most one drag of a slider every 0.3 s of real time).
    void slider(const std::string& path, float value);
    // Forget what was sent, after a scene change.
    void forget();

private:
    engine::Engine& engine_;
    std::map<std::string, float, std::less<>> axes_, sentAxes_;
    std::map<std::string, bool, std::less<>> buttons_, sentButtons_;
    std::map<std::string, double, std::less<>> lastClick_;
    std::map<std::string, double, std::less<>> sliders_;  // when each was last dragged
    double lastRefresh_ = -1;
};

}  // namespace bot
