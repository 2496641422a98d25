// The daily reward: a player who comes back a day after the last claim gets the next
// day of the reward cycle; a gap of two days or more starts the cycle again. The state
// lives in the stored settings, and the date is the engine's wall clock.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/wall_clock.h"

namespace engine {
class Button;
}

class DailyReward : public engine::Component {
public:
    static constexpr const char* kFirstTime = "isFirstTime";
    static constexpr const char* kStreak = "continuesDaysPlaying";
    // The last claim's local date and time, one part a key.
    static constexpr const char* kClaimKeys[6] = {"olddateyear", "olddatemonth", "olddateday",
                                                  "olddatehour", "olddateminit", "olddatesec"};

    engine::Ref<engine::GameObject> DailyRewardDilog;
    std::vector<engine::Ref<engine::Button>> DaysButton;  // one per day of the cycle
    std::vector<int> DayReward;                           // coins of day index k
    int dayCount = 0;                                     // the day index offered today

    void GetReward();
    void setReward();
    void SetValues();

protected:
    void onStart() override;

private:
    [[nodiscard]] std::optional<engine::LocalDateTime> lastClaim() const;
    [[nodiscard]] bool dayInCycle(int day) const;
};
