// A small health bar over an enemy's head, shown while auto-aim holds that enemy and for
// a moment after each hit on it; its fill shrinks from the right with the enemy's health
// and it always turns to face the camera.
#pragma once

#include "engine/core/component.h"

class Health;

class EnemyHealthBar : public engine::Component {
public:
    // Designer-set: the bar's parts, children of this object; `fill` shrinks.
    engine::Ref<engine::GameObject> back;
    engine::Ref<engine::GameObject> fill;
    float showSeconds = 2.5f;  // after a hit

    [[nodiscard]] bool shown() const { return shown_; }

protected:
    void onStart() override;
    void onLateUpdate() override;

private:
    void show(bool on);
    engine::Ref<Health> health_;
    float lastHealth_ = 0;
    float fullWidth_ = 1, fullX_ = 0;
    double shownUntil_ = -1;
    bool shown_ = true;
};
