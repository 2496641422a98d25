// The camera rig of the player's forms: it trails a target with the shared follow step
// (behind and above, turning smoothly to the target's heading, pulled in by scenery on
// its line-of-sight layers). A button cycles it through fixed viewpoints and back.
// ObjectDelayFollow keeps an object turned towards its parent.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "game/vehicles/follow_rig.h"

class FollowCamera : public FollowRig {
public:
    std::vector<engine::Ref<engine::GameObject>> cameraSwitchView;  // Switch k shows entry k - 1

    void CameraSwitch();

protected:
    void onLateUpdate() override;
};

class ObjectDelayFollow : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> tr;

protected:
    void onStart() override;
    void onLateUpdate() override;
};
