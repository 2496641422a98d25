// Every input of the built-in player goes through the input queue as an event.
#include "game/bot/bot_hands.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace bot {

namespace {
// Real seconds between repeats of controls that have not changed.
constexpr double kRefreshSeconds = 0.5;

// Stamped with the frame at whose start the input applies, so a recording of the bot's
// run (--record) replays frame for frame without it.
engine::InputEvent event(engine::Engine& engine, engine::InputEvent::Kind kind, const std::string& name) {
    engine::InputEvent e;
    e.kind = kind;
    e.name = name;
    e.frame = engine.time().frame + 1;
    return e;
}
}  // namespace

// Sets everything to rest but keeps the entries: the next send() finds them different from what
// was sent and pushes the release. Erasing them instead would leave the game holding the last
// value.
void BotHands::releaseAll() {
    for (auto& [name, value] : axes_) value = 0;
    for (auto& [name, held] : buttons_) held = false;
}

void BotHands::send() {
    engine::Input& input = engine::Input::of(engine_);
    const double now = engine_.time().unscaledTime;
    const bool refresh = now - lastRefresh_ >= kRefreshSeconds;
    if (refresh) lastRefresh_ = now;
    for (auto& [name, value] : axes_) {
        auto sent = sentAxes_.find(name);
        // An axis held at 1 goes out once and then about every half second; a change to 0 goes out
        // with the next send().
        if (!refresh && sent != sentAxes_.end() && sent->second == value) continue;
        engine::InputEvent e = event(engine_, engine::InputEvent::Kind::Axis, name);
        e.value = value;
        input.push(e);
        sentAxes_[name] = value;
    }
    for (auto& [name, held] : buttons_) {
        auto sent = sentButtons_.find(name);
        if (!refresh && sent != sentButtons_.end() && sent->second == held) continue;
        engine::InputEvent e = event(engine_, engine::InputEvent::Kind::Button, name);
        e.down = held;
        input.push(e);
        sentButtons_[name] = held;
    }
}

bool BotHands::click(const std::string& path, double gap) {
    engine::Input& input = engine::Input::of(engine_);
    const double now = engine_.time().unscaledTime;
    // A tap held back leaves the time stamp alone, so a caller asking every frame gets through
    // once `gap` seconds have passed since the last tap sent.
    if (auto last = lastClick_.find(path); last != lastClick_.end() && now - last->second < gap) return false;
    lastClick_[path] = now;
    input.push(event(engine_, engine::InputEvent::Kind::Click, path));
    return true;
}

void BotHands::slider(const std::string& path, float value) {
    engine::Input& input = engine::Input::of(engine_);
    const double now = engine_.time().unscaledTime;
    // A drag that comes too soon is dropped, not kept for later; the caller has to ask again.
    if (auto last = sliders_.find(path); last != sliders_.end() && now - last->second < 0.3) return;
    sliders_[path] = now;
    engine::InputEvent e = event(engine_, engine::InputEvent::Kind::Slider, path);
    e.value = value;
    input.push(e);
}

// axes_ and buttons_ stay as they are, so the next send() pushes every one of them anew.
void BotHands::forget() {
    sentAxes_.clear();
    sentButtons_.clear();
    lastClick_.clear();
    sliders_.clear();
    lastRefresh_ = -1;
}

}  // namespace bot
