// Whole days since the last claim decide: none, the next day of the streak, or a new
// cycle. The streak's count goes back to 0 when it reaches the last day button, so the
// cycle offers day indices 0 to N - 2.
#include "game/frontend/daily_reward.h"

#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "game/frontend/screen_helpers.h"
#include "game/progress/game_manager.h"

namespace {
// Decides at start whether a daily reward is due, and records the claim when it is taken. onStart
// compares the stored claim time with the clock, settles the streak and opens the dialog through
// setReward; GetReward then pays for dayCount and has SetValues store the new time and streak. The
// stored streak moves on with a claim, not with a visit, so a dialog left unclaimed does not use
// up a day.
constexpr std::int64_t kDay = std::int64_t{24} * 60 * 60;
}

std::optional<engine::LocalDateTime> DailyReward::lastClaim() const {
    engine::Store& s = engine().store();
    engine::LocalDateTime t{s.getInt(kClaimKeys[0], 0), s.getInt(kClaimKeys[1], 0), s.getInt(kClaimKeys[2], 0),
                            s.getInt(kClaimKeys[3], 0), s.getInt(kClaimKeys[4], 0), s.getInt(kClaimKeys[5], 0)};
    // Keys never written read as 0; fields that do not form a valid date come back as no claim at
    // all.
    if (!t.valid()) return std::nullopt;
    return t;
}

bool DailyReward::dayInCycle(int day) const {
    // The index must fit both lists, since one supplies the button and the other the coins.
    return day >= 0 && day < static_cast<int>(DayReward.size()) && day < static_cast<int>(DaysButton.size());
}

void DailyReward::onStart() {
    engine::Store& store = engine().store();
    if (DaysButton.empty() || DayReward.size() < DaysButton.size())
        frontend::reportBadData(*this, "every day button needs its coins in DayReward (" +
                                           std::to_string(DaysButton.size()) + " buttons, " +
                                           std::to_string(DayReward.size()) + " rewards)");
    if (store.getInt(kFirstTime, 0) != 1) {
        store.setInt(kFirstTime, 1);
        setReward();
        return;
    }
    std::optional<engine::LocalDateTime> last = lastClaim();
    if (!last) {
        // A first dialog left without claiming stores no claim time: the reward is still
        // due, as on the first visit.
        engine().log().write("daily reward: no claim stored yet");
        setReward();
        return;
    }
    std::int64_t elapsed = std::llabs(engine().wallClock().now().wallSeconds() - last->wallSeconds());
    // Division drops the remainder, so these are full 24-hour spans, not calendar dates: 23 hours
    // give 0, 47 give 1 and 48 give 2. A claim at 23:00 followed by a visit at 08:00 the next
    // morning is 9 hours, so no dialog opens.
    std::int64_t days = elapsed / kDay;
    if (days == 0) return;
    if (days >= 2) {
        store.setInt(kStreak, 0);
        setReward();
        return;
    }
    int streak = store.getInt(kStreak, 0);
    // Reaching the last button is the normal end of a cycle and goes unlogged; other values
    // outside the lists are reported before the reset.
    if (streak != static_cast<int>(DaysButton.size()) - 1 && !dayInCycle(streak))
        engine().log().print("daily reward: stored streak {} lies outside the {} days of the cycle; starting again",
                             streak, DaysButton.size());
    // With 7 buttons and 7 rewards, a stored streak of 5 is offered as it is, while 6 starts again
    // at 0.
    if (streak == static_cast<int>(DaysButton.size()) - 1 || !dayInCycle(streak)) store.setInt(kStreak, 0);
    // Read back after the possible reset, so dayCount never keeps the old streak.
    dayCount = store.getInt(kStreak, 0);
    setReward();
}

void DailyReward::setReward() {
    engine().log().print("daily reward: day {}", dayCount);
    if (DailyRewardDilog) DailyRewardDilog->setActive(true);
    // Earlier days are opened along with the current one: dayCount 2 enables the first three
    // buttons. GetReward takes no day from the caller and uses the DayReward entry for dayCount.
    for (int k = 0; k <= dayCount && k < static_cast<int>(DaysButton.size()); ++k)
        if (auto& b = DaysButton[static_cast<std::size_t>(k)]) b->interactable = true;
}

void DailyReward::GetReward() {
    // Guards the index below, and returns before SetValues so that a day without a reward is not
    // stored as claimed.
    if (!dayInCycle(dayCount)) {
        frontend::reportBadData(*this, "day " + std::to_string(dayCount) + " has no reward in DayReward");
        return;
    }
    GameManager::Instance().SetCoins(DayReward[static_cast<std::size_t>(dayCount)]);
    SetValues();
    if (DailyRewardDilog) DailyRewardDilog->setActive(false);
}

void DailyReward::SetValues() {
    engine::Store& store = engine().store();
    engine::LocalDateTime now = engine().wallClock().now();
    const int parts[6] = {now.year, now.month, now.day, now.hour, now.minute, now.second};
    for (int k = 0; k < 6; ++k) store.setInt(kClaimKeys[k], parts[k]);
    // dayCount is left alone; the raised streak takes effect at a later onStart. With 7 buttons,
    // claiming index 5 stores 6, which onStart turns back into 0 when one full day has passed.
    store.setInt(kStreak, store.getInt(kStreak, 0) + 1);
}
