// Keyboard and controller focus: which widgets it can take, how the keys move it, and
// what pressing does. A widget takes the focus when a tap at its centre would reach it,
// so a panel over the screen keeps the focus among its own buttons.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/on_screen_controls.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_walk.h"

namespace engine {

namespace {

bool focusable(const Widget& w) { return dynamic_cast<const Button*>(&w) || dynamic_cast<const Slider*>(&w); }

}  // namespace

std::vector<Widget*> UiSystem::focusables() const {
    std::vector<Widget*> out;
    Scene* scene = engine_.scene();
    if (!scene || blocked_) return out;
    walkUi(*scene, screen_, [&](const UiNode& n) {
        if (!n.group.blocksRaycasts || !n.group.interactable || n.group.alpha <= 0) return;
        for (Widget* w : n.object->getComponents<Widget>())
            if (w->isActiveAndEnabled() && focusable(*w)) out.push_back(w);
    });
    std::erase_if(out, [&](Widget* w) { return !unreachable(*w).empty(); });
    return out;
}

Widget* UiSystem::firstFocus() const {
    std::vector<Widget*> all = focusables();
    for (Widget* w : all)
        if (auto* b = dynamic_cast<Button*>(w); b && b->focusFirst) return w;
    return all.empty() ? nullptr : all.front();
}

void UiSystem::setFocus(Widget* widget) {
    if (focus_.get() == widget) return;
    focus_ = Ref<Widget>(widget);
    if (widget) engine_.log().print("ui: focus {}", widget->gameObject().path());
}

void UiSystem::focus(Widget* widget) {
    setFocus(widget);
    focusShown_ = widget != nullptr;
}

void UiSystem::moveFocus(Vec2 direction) {
    Widget* from = focus_.get();
    if (!from || !unreachable(*from).empty()) {
        focus(firstFocus());
        return;
    }
    Vec2 here = screenRect(from->gameObject())->center();
    Widget* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Widget* w : focusables()) {
        if (w == from) continue;
        Vec2 d = screenRect(w->gameObject())->center() - here;
        float along = d.x * direction.x + d.y * direction.y;
        if (along <= 1) continue;
        float across = std::fabs(d.x * direction.y - d.y * direction.x);
        float score = along + 2 * across;  // straight ahead first, then the nearest
        if (score < bestScore) bestScore = score, best = w;
    }
    focus(best ? best : from);
}

void UiSystem::stepFocus(int step) {
    std::vector<Widget*> all = focusables();
    if (all.empty()) return focus(nullptr);
    auto it = std::find(all.begin(), all.end(), focus_.get());
    if (it == all.end()) return focus(firstFocus());
    auto n = static_cast<long>(all.size());
    long i = ((it - all.begin()) + step % n + n) % n;
    focus(all[static_cast<std::size_t>(i)]);
}

bool UiSystem::pressFocused() {
    Widget* w = focus_.get();
    if (!w || !unreachable(*w).empty()) return false;
    auto* b = dynamic_cast<Button*>(w);
    if (!b) return false;
    b->Click();
    return true;
}

bool UiSystem::pressBack() {
    std::vector<Widget*> all = focusables();
    for (auto it = all.rbegin(); it != all.rend(); ++it)  // the topmost first
        if (auto* b = dynamic_cast<Button*>(*it); b && b->back) {
            engine_.log().print("ui: back {}", b->gameObject().path());
            b->Click();
            return true;
        }
    return false;
}

// In play only Tab and, once Tab has shown the focus, Return work the UI; any other key
// of the focus set drives, and hands the keys back to the game.
void UiSystem::playKeys(bool tab, bool shift, bool ret, bool any) {
    if (!any) return;
    if (tabbed_ && (!focus_ || !unreachable(*focus_).empty())) tabbed_ = false;  // its panel closed
    if (tab && !tabbed_) {
        tabbed_ = true;
        focus(firstFocus());
        return;
    }
    if (!tabbed_) return;
    if (tab) stepFocus(shift ? -1 : 1);
    else if (ret) pressFocused();
    else tabbed_ = false;
}

// In play the arrows and Space drive and fire: the UI takes them only while the game is
// paused or no on-screen control is within reach (menus, panels, cutscenes).
bool UiSystem::uiKeysActive() const {
    if (engine_.timeScale() <= 0) return true;
    Scene* scene = engine_.scene();
    if (!scene) return false;
    bool controls = false;
    walkUi(*scene, screen_, [&](const UiNode& n) {
        if (controls || !n.group.blocksRaycasts || !n.group.interactable || n.group.alpha <= 0) return;
        for (Widget* w : n.object->getComponents<Widget>())
            if (w->isActiveAndEnabled() && dynamic_cast<OnScreenControl*>(w)) controls = true;
    });
    return !controls;
}

void UiSystem::handleFocusKeys() {
    Input* in = &Input::of(engine_);
    // No key went down and no focus frame is up: nothing to press, move or show.
    if (!focusShown_ && !in->anyPressOrRelease()) {
        keysActive_ = false;
        return;
    }
    // The phone's Back key belongs to the screens themselves; on the desktop Escape and
    // the controller's B are Back for whatever can be reached.
    if (!in->escapeIsBack() && (in->keyDown(Key::Escape) || in->keyDown(Key::Back))) pressBack();
    bool shift = in->key(Key::LeftShift) || in->key(Key::RightShift);
    struct Move {
        bool pressed;
        Vec2 dir;
    };
    const Move moves[] = {{in->keyDown(Key::Up) || in->padButtonDown("DPadUp"), {0, 1}},
                          {in->keyDown(Key::Down) || in->padButtonDown("DPadDown"), {0, -1}},
                          {in->keyDown(Key::Left) || in->padButtonDown("DPadLeft"), {-1, 0}},
                          {in->keyDown(Key::Right) || in->padButtonDown("DPadRight"), {1, 0}}};
    bool tab = in->keyDown(Key::Tab);
    bool press = in->keyDown(Key::Return) || in->keyDown(Key::Space) || in->padButtonDown("A");
    bool any = tab || press;
    for (const Move& m : moves) any = any || m.pressed;
    // Whether the UI has the keys is looked at on a key, and while the frame is shown
    // (a paused game at once, in play every eighth frame: the walk is not free).
    if (!any && !focusShown_) keysActive_ = false;
    else if (any || engine_.timeScale() <= 0 || engine_.time().frame % 8 == 0) keysActive_ = uiKeysActive();
    if (!keysActive_) return playKeys(tab, shift, in->keyDown(Key::Return), any);
    tabbed_ = false;
    if (!any) return;
    if (!focusShown_ || !focus_ || !unreachable(*focus_).empty()) {
        focus(firstFocus());  // the first key shows where the focus is
        // A screen or panel that came up by itself has a default button: Return (or the
        // controller's A) presses it at once, as the player expects. Space, which also
        // fires in play, and the arrows only show the focus first.
        auto* button = dynamic_cast<Button*>(focus_.get());
        bool enter = in->keyDown(Key::Return) || in->padButtonDown("A");
        if (enter && button && button->focusFirst) pressFocused();
        return;
    }
    if (tab) stepFocus(shift ? -1 : 1);
    for (const Move& m : moves) {
        if (!m.pressed) continue;
        auto* slider = dynamic_cast<Slider*>(focus_.get());
        if (slider && m.dir.y == 0 && slider->interactable) {
            float step = (slider->maxValue - slider->minValue) / 10;
            if (slider->wholeNumbers) step = std::max(1.0f, std::round(step));
            slider->SetValue(slider->value() + m.dir.x * step);
        } else {
            moveFocus(m.dir);
        }
    }
    if (press) pressFocused();
}

}  // namespace engine
