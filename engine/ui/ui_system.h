// The UI of one engine: the screen size the canvases scale to, rectangles of widgets,
// touches routed to the topmost widget that takes them (later siblings above earlier
// ones, children above parents, canvases by sorting order), the replay's click, slider
// and tap events, and the draw list for the renderer.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input_event.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/widget.h"

namespace engine {

class UiSystem : public System {
public:
    // Installs itself as the pointer handler of the engine's Input, when there is one.
    explicit UiSystem(Engine& engine);
    // The engine's UI, added on first use.
    static UiSystem& of(Engine& engine);

    // The renderer sets the window's size; headless runs keep 1280 x 720.
    void setScreenSize(Vec2 pixels) { screen_ = pixels; }
    [[nodiscard]] Vec2 screenSize() const { return screen_; }

    // An object's rectangle in its canvas's units, or on the screen in pixels; nullopt
    // for an object that is not under a canvas.
    [[nodiscard]] std::optional<Rect> canvasRect(const GameObject& object) const;
    [[nodiscard]] std::optional<Rect> screenRect(const GameObject& object) const;
    // Pixels per canvas unit of the canvas the object is under (1 when none).
    [[nodiscard]] float scaleOf(const GameObject& object) const;
    // The rect `pos` that puts the widget's pivot on a screen pixel.
    [[nodiscard]] std::optional<Vec2> posForScreenPoint(const GameObject& widget, Vec2 pixel) const;

    // A widget's own switch and every canvas group above it.
    [[nodiscard]] static bool interactable(const Widget& widget);

    struct Hit {
        Widget* target = nullptr;   // the topmost raycast target under the point
        Widget* handler = nullptr;  // the widget at or above it that takes touches
    };
    [[nodiscard]] Hit hitTest(Vec2 pixel) const;

    // Touches by finger (the mouse is pointer 0).
    void pointerDown(int pointer, Vec2 pixel);
    void pointerMove(int pointer, Vec2 pixel);
    void pointerUp(int pointer, Vec2 pixel);
    void tap(Vec2 pixel);
    // A replay's click on the button at `path`; false (with a log line) when ignored.
    bool click(std::string_view path);
    // A replay's slider event; false (with a log line) when ignored.
    bool setSlider(std::string_view path, float value);
    void handle(const InputEvent& event);

    // Keyboard and controller focus: arrows, Tab (Shift+Tab back) and the D-pad move it
    // between the buttons and sliders a tap could reach, Return, Space and A press the
    // focused button (Left and Right step a focused slider), and on the desktop Escape
    // and B press the reachable button marked `back`. Arrows, Tab, Return and Space work
    // the UI only while no on-screen control can be reached or the game is paused, so
    // the same keys still drive in play. Tab drives nothing, so in play it still shows
    // and moves the focus, and Return then presses it, until a driving key (an arrow,
    // Space, A) or the focused button going out of reach hands the keys back to the game.
    // The frame shows once a key has been used and hides at the next touch.
    [[nodiscard]] Widget* focused() const { return focus_.get(); }
    [[nodiscard]] bool focusShown() const { return focusShown_ && (keysActive_ || tabbed_); }
    void focus(Widget* widget);
    // Every widget the focus can take, in drawing order.
    [[nodiscard]] std::vector<Widget*> focusables() const;
    // Moves the focus to the nearest focusable widget in that direction (y up).
    void moveFocus(Vec2 direction);
    // Tab order: +1 the next, -1 the previous focusable, wrapping around.
    void stepFocus(int step);
    bool pressFocused();
    bool pressBack();

    // While blocked (a full-screen ad is showing) touches reach no widget.
    void setPointerBlocked(bool blocked) { blocked_ = blocked; }
    [[nodiscard]] bool pointerBlocked() const { return blocked_; }

    // Visible widgets back to front.
    void visitDrawList(const std::function<void(const UiDrawItem&)>& visit) const;

    // A held widget that was hidden, disabled or gated by a canvas group since lets go,
    // as if the finger had slid off it.
    void frameBegin() override;
    void sceneUnloading(Scene&) override { captures_.clear(); }
    // A new screen sets itself up in its first frame before the focus picks its button.
    void sceneLoaded(Scene&) override { settle_ = 1; }

private:
    // Why a replay cannot reach the widget, or "" when it can.
    [[nodiscard]] std::string unreachable(const Widget& w) const;
    [[nodiscard]] PointerEvent eventFor(const Widget& w, int pointer, Vec2 pixel) const;
    // The object's rectangle in the units of `canvas`, its outermost canvas.
    [[nodiscard]] Rect layoutUnder(const Canvas& canvas, const GameObject& object) const;

    void handleFocusKeys();
    void playKeys(bool tab, bool shift, bool ret, bool any);
    [[nodiscard]] bool uiKeysActive() const;
    [[nodiscard]] Widget* firstFocus() const;
    void setFocus(Widget* widget);

    Engine& engine_;
    Vec2 screen_{1280, 720};
    Ref<Widget> focus_;
    bool focusShown_ = false;
    bool keysActive_ = false;  // this frame the UI takes the arrows: only then the frame shows
    bool tabbed_ = false;      // in play, Tab showed the focus: Tab and Return work it
    int settle_ = 0;
    std::map<int, Ref<Widget>> captures_;
    bool blocked_ = false;
};

// Registers the UI's component types and the "rect" object key.
void registerUiTypes();

}  // namespace engine
