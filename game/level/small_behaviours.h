// Small shared behaviours of level scenes: an object that removes itself after a delay,
// two ways of keeping a decorative object spinning, and a UI branch that steps aside for
// the level's own panels.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

// Destroys its object (and everything below it) `delayTime` game seconds after it starts.
class SelfDestroy : public engine::Component {
public:
    float delayTime = 4;

protected:
    void onStart() override;

private:
    engine::Routine destroyLater();
};

// Spins about the world's vertical axis at 100 degrees per second, keeping its tilt.
class Rotate : public engine::Component {
public:
    engine::Vec3 angle{};

protected:
    void onStart() override;
    void onUpdate() override;
};

// Turns about its own vertical axis on every other physics step.
class Rotation : public engine::Component {
public:
    float y = 0;

protected:
    void onPhysicsStep() override;
};

// A UI branch drawn over the level's canvas (the tutorial's panels) that steps aside while
// one of `panels` is up (pause, settings, an outcome): the CanvasGroup on its object goes
// clear, lets taps through and takes no keys, and comes back when they close.
class HiddenBehind : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> panels;

protected:
    void onUpdate() override;
};
