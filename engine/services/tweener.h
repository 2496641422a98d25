// Moving a scene object (its world position) or a widget (its rect position) to a point
// over a time, in game time unless asked for unscaled time. A tween ends exactly on its
// target; a new tween of an object replaces the one it had. A tween started during a
// frame first moves on the next frame, so `seconds` is the time from the request.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad };
[[nodiscard]] float applyEase(Ease ease, float t);

struct TweenOptions {
    Ease ease = Ease::Linear;
    bool unscaled = false;  // keeps moving while the game is paused
};

class Tweener : public System {
public:
    explicit Tweener(Engine& engine) : engine_(engine) {}
    // The engine's tweener, added on first use.
    static Tweener& of(Engine& engine);

    void move(GameObject& object, Vec3 worldTarget, double seconds, TweenOptions options = {});
    // False when the object has no rect to move.
    bool moveWidget(GameObject& widget, Vec2 pos, double seconds, TweenOptions options = {});
    // Moves the widget so that its pivot ends on a screen pixel.
    bool moveWidgetToScreenPoint(GameObject& widget, Vec2 pixel, double seconds, TweenOptions options = {});

    [[nodiscard]] bool isTweening(const GameObject& object) const;
    void cancel(const GameObject& object);
    [[nodiscard]] std::size_t count() const { return tweens_.size(); }

    void update() override;

private:
    struct Tween {
        Ref<GameObject> object;
        bool widget = false;
        Vec3 from, to;
        double elapsed = 0, duration = 0;
        TweenOptions options;
        std::uint64_t startFrame = 0;
    };
    void start(Tween t);

    Engine& engine_;
    std::vector<Tween> tweens_;
};

}  // namespace engine
