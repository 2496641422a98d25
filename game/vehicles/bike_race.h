// The bike track as a bonus ride: BonusRide (on a main-menu button) takes the player to
// the track; BikeRace times the ride from the start line to the finish line, keeps the
// best time in the stored settings and shows the result; RaceLine is a line's trigger.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}  // namespace engine

class BonusRide : public engine::Component {
public:
    std::string track = "levels/bike_track.json";  // below the content folder

    void Ride();
};

class BikeRace : public engine::Component {
public:
    static constexpr const char* kBestKey = "bikeBestTime";  // hundredths of a second; 0: none yet
    enum class State { Waiting, Riding, Finished, Crashed };

    engine::Ref<engine::GameObject> bike;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Text> bestText;
    engine::Ref<engine::GameObject> finishPanel;
    engine::Ref<engine::Text> finishText;

    void Crossed(bool finish);
    void RideAgain();
    void MainMenu();
    [[nodiscard]] State state() const { return state_; }
    [[nodiscard]] double elapsed() const;
    // "1:05.42"
    [[nodiscard]] static std::string formatTime(int hundredths);

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void finish(const std::string& headline);
    [[nodiscard]] int storedBest() const;

    State state_ = State::Waiting;
    double startedAt_ = 0;
    double endedAt_ = 0;
};

// A start or finish line across the track: tells its race when the bike rides through.
class RaceLine : public engine::Component {
public:
    engine::Ref<BikeRace> race;
    bool finish = false;

protected:
    void onTriggerEnter(const engine::Collision& other) override;
};
