// The rescue loop in the world: the civilians' and the camp's triggers, the camp marker
// that hides itself as a level starts, and the stop where a walking figure leaves.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class AudioSource;
}  // namespace engine

class ShipController;
class RiderController;

// The player is accepted by a rescue trigger in the aircraft while it flies, or in the
// jet ski itself at rest; never in the robot.
namespace rescue {
inline constexpr float kRestSpeed = 0.01f;
[[nodiscard]] bool playerAccepted(const engine::Collision& other, bool armed, const ShipController* ski);
[[nodiscard]] ShipController* playerJetSki(engine::Engine& e);
// The level's rider controller, on the active object tagged "LevelController". `kept`
// holds the last one found and is trusted while its object stays active and so tagged (a
// level has one such object), so a trigger asking every step does not search the scene.
[[nodiscard]] RiderController* riderController(engine::Engine& e, const engine::GameObject& caller,
                                               engine::Ref<RiderController>& kept);
}  // namespace rescue

// On each civilian waiting to be picked up.
class VictimTriggerBehavior : public engine::Component {
public:
    static constexpr double kMusicPauseSeconds = 0.5;
    static constexpr double kSeatSeconds = 1.3;  // after the music resumes: 1.8 s from the reach

    bool once = true;
    std::uint8_t selfId = 0;
    engine::Ref<ShipController> sController;
    std::vector<engine::Ref<engine::GameObject>> inSkiRider;
    std::vector<engine::Ref<engine::GameObject>> inBoatRider;
    engine::Ref<engine::GameObject> walker;
    engine::Ref<engine::AudioSource> markerSound;
    engine::Ref<engine::AudioSource> gameplaySFX;

protected:
    void onEnable() override;
    void onTriggerStay(const engine::Collision& other) override;

private:
    engine::Routine board();
    engine::Ref<RiderController> rider_;
};

// On the rescue camp's trigger (the rider controller's camp marker).
class VictimSaved : public engine::Component {
public:
    bool once = true;
    engine::Ref<ShipController> sController;
    engine::Ref<engine::AudioSource> markerSound;

protected:
    void onEnable() override;
    void onStart() override;
    void onTriggerStay(const engine::Collision& other) override;

private:
    engine::Ref<RiderController> rider_;
};

// Hides the camp marker half a second into the level; only a boarding shows it again.
class HideCampMarker : public engine::Component {
public:
    static constexpr double kHideSeconds = 0.5;

protected:
    void onStart() override;

private:
    engine::Routine hide();
};

// Where a civilian's walking figure leaves the world.
class StopWalker : public engine::Component {
protected:
    void onTriggerEnter(const engine::Collision& other) override;
};
