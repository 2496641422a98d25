// The daily reward on a moved wall clock: the first visit, the 24- and 48-hour edges,
// the streak through the cycle and back to its start, and what a claim stores.
#include <string>

#include "engine/ui/button.h"
#include "frontend_fixture.h"
#include "game/frontend/daily_reward.h"

namespace {

// A fixed start date for the tests here. Each one then advances the clock by an exact number of
// seconds, so the stored dates and day counts can be worked out by hand.
const engine::LocalDateTime kMonday{2024, 3, 4, 9, 30, 0};

// A screen with `days` day buttons paying 100, 200, 300... and the given first day.
std::string rewardScreen(int days, int firstDay = 0) {
    std::string buttons, paths, rewards;
    for (int k = 0; k < days; ++k) {
        // The comma goes before each entry except the first, so the arrays never end in a trailing
        // comma, which the JSON parser rejects. With days = 4 the rewards come out as
        // 100,200,300,400.
        std::string sep = k ? "," : "";
        buttons += sep + R"({ "name": "Day)" + std::to_string(k) +
                   R"(", "components": [ { "type": "Image" }, { "type": "Button", "interactable": false } ] })";
        paths += sep + "\"/Canvas/Dialog/Day" + std::to_string(k) + "\"";
        rewards += sep + std::to_string(100 * (k + 1));
    }
    // The dialog starts inactive and every day button starts non-interactable, so an open dialog
    // or a usable button in a test is the component's doing and not the scene's.
    return R"({ "format": "bayguard-scene/1", "name": "Reward", "objects": [
        { "name": "Reward", "components": [ { "type": "DailyReward", "DailyRewardDilog": "/Canvas/Dialog",
            "DaysButton": [)" + paths + R"(], "DayReward": [)" + rewards + R"(], "dayCount": )" +
           std::to_string(firstDay) + R"( } ] },
        { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "Dialog", "active": false, "children": [)" + buttons + R"(] } ] } ] })";
}

class DailyRewardTest : public FrontEnd {
protected:
    // One start of the reward's screen at the clock's present moment.
    DailyReward& startScreen(int days = 7, int firstDay = 0) {
        // Loading replaces the scene but keeps the engine and its store, so a second call acts as
        // a later visit with the earlier claim still saved. Take the newly returned reference
        // after each call, since the old one belongs to the scene that was replaced.
        loadFixture(rewardScreen(days, firstDay));
        return component<DailyReward>("/Reward");
    }
    void setClock(const engine::LocalDateTime& t) { e->wallClock().set(t); }
    void advance(std::int64_t seconds) { e->wallClock().advance(seconds); }
    [[nodiscard]] bool dialogOpen() const { return active("/Canvas/Dialog"); }
    // The default of -1 tells a streak that was never stored from a stored 0, which is what a
    // reset leaves.
    [[nodiscard]] int streak() const { return store().getInt(DailyReward::kStreak, -1); }
    [[nodiscard]] int coins() const { return store().getInt("coins", 0); }
};

TEST_F(DailyRewardTest, TheFirstStartOpensTheDialogAtTheScenesDayAndStoresNoClaimTime) {
    setClock(kMonday);
    DailyReward& reward = startScreen(7, 2);
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(reward.dayCount, 2);
    EXPECT_EQ(store().getInt(DailyReward::kFirstTime, 0), 1);
    for (const char* key : DailyReward::kClaimKeys) EXPECT_FALSE(store().has(key)) << key;
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(component<engine::Button>("/Canvas/Dialog/Day" + std::to_string(k)).interactable, k <= 2) << "day " << k;
}

TEST_F(DailyRewardTest, AClaimPaysTheDaysCoinsAndStoresItsMoment) {
    setClock(kMonday);
    startScreen();
    // The 65 seconds separate the claim from the start of the screen: 9:30:00 becomes 9:31:05, so
    // storing the start time instead would fail the minute and second checks below.
    advance(65);
    component<DailyReward>("/Reward").GetReward();
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(streak(), 1);
    EXPECT_FALSE(dialogOpen());
    const int expected[6] = {2024, 3, 4, 9, 31, 5};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(store().getInt(DailyReward::kClaimKeys[k], 0), expected[k]) << DailyReward::kClaimKeys[k];
}

// From a claim on the first visit (streak 1) to the next start of the screen.
constexpr std::int64_t kHour = 3600;  // seconds

struct Gap {
    // Also used as the suffix of the generated test name, so it must be unique and hold only
    // letters, digits or underscores.
    const char* name;
    std::int64_t seconds;
    bool offered;
    // Compared only when a reward is offered; rows with offered = false put 0 here as a filler.
    int offeredDay;
    // The stored streak after the second start and before any second claim. It stays 1 after a gap
    // of one whole day and drops to 0 from two whole days on.
    int streakAfter;
    friend void PrintTo(const Gap& g, std::ostream* os) { *os << g.name; }
};

class DailyRewardGaps : public DailyRewardTest, public ::testing::WithParamInterface<Gap> {};

TEST_P(DailyRewardGaps, WholeDaysSinceTheLastClaimDecide) {
    const Gap& g = GetParam();
    setClock(kMonday);
    startScreen(7, 0).GetReward();
    ASSERT_EQ(streak(), 1);
    advance(g.seconds);
    DailyReward& next = startScreen(7, 0);
    EXPECT_EQ(dialogOpen(), g.offered);
    if (g.offered) {
        EXPECT_EQ(next.dayCount, g.offeredDay);
    }
    EXPECT_EQ(streak(), g.streakAfter);
}

// The rows sit one second either side of each edge: 86399 s is still zero whole days and offers
// nothing, 86400 s offers day 1, 172799 s still does, and 172800 s breaks the streak and offers
// day 0. A clock set back 25 hours gives the same result as one whole day forward.
INSTANTIATE_TEST_SUITE_P(
    Edges, DailyRewardGaps,
    ::testing::Values(Gap{"SameDay", 24 * kHour - 1, false, 0, 1}, Gap{"ExactlyOneDay", 24 * kHour, true, 1, 1},
                      Gap{"AlmostTwoDays", 48 * kHour - 1, true, 1, 1}, Gap{"ExactlyTwoDays", 48 * kHour, true, 0, 0},
                      Gap{"AWeek", kHour * 24 * 7, true, 0, 0}, Gap{"ClockMovedBackADay", -25 * kHour, true, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyRewardTest, ConsecutiveDaysWalkTheCycleToItsSecondLastDayThenStartAgain) {
    setClock(kMonday);
    std::string offered;
    for (int day = 0; day < 9; ++day) {
        DailyReward& reward = startScreen(4, 0);
        ASSERT_TRUE(dialogOpen()) << "day " << day;
        offered += std::to_string(reward.dayCount);
        reward.GetReward();
        // A minute more than 24 hours keeps every gap at exactly one whole day, well short of the
        // 48 hours that would break the streak. With four buttons the streak goes 1, 2, 3, and at
        // 3 the next start offers day 0 again, so the 400 coins of the last button are not in the
        // total.
        advance(24 * 3600 + 60);
    }
    EXPECT_EQ(offered, "012012012") << "the last day button is never reached through the streak";
    EXPECT_EQ(coins(), 3 * (100 + 200 + 300));
}

TEST_F(DailyRewardTest, AFullStreakADayLaterResetsTheCountAndOffersTheFirstDay) {
    setClock(kMonday);
    startScreen().GetReward();
    // Planted after a real claim so that a valid claim time is stored as well. The 30 hours count
    // as one whole day, so the reset comes from the streak having reached the last index of seven,
    // not from a missed day.
    store().setInt(DailyReward::kStreak, 6);
    advance(30 * kHour);
    DailyReward& reward = startScreen(7, 3);
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(reward.dayCount, 0);
    EXPECT_EQ(streak(), 0);
}

TEST_F(DailyRewardTest, NoSecondClaimWithinADay) {
    setClock(kMonday);
    startScreen().GetReward();
    advance(3600);
    startScreen();
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(coins(), 100);
}

TEST_F(DailyRewardTest, ADueRewardLeftUnclaimedIsOfferedAgain) {
    setClock(kMonday);
    startScreen();
    advance(60);
    // The first start has set the first-visit key but left the claim keys absent, so this start
    // meets a known player with no claim time to measure from.
    startScreen();
    EXPECT_TRUE(dialogOpen()) << "the first visit's reward was never claimed";
    EXPECT_EQ(count("daily reward: no claim stored yet"), 1);
    startScreen().GetReward();
    EXPECT_EQ(coins(), 100);
}

TEST_F(DailyRewardTest, AStoredStreakOutsideTheCycleStartsItAgainWithAMessage) {
    setClock(kMonday);
    startScreen().GetReward();
    // Used as a day index, 40 would run past the seven buttons. The 25-hour gap alone would
    // continue the streak, so the return to day 0 is due to the range check.
    store().setInt(DailyReward::kStreak, 40);
    advance(25 * kHour);
    DailyReward& reward = startScreen(7, 0);
    EXPECT_EQ(reward.dayCount, 0);
    EXPECT_EQ(count("stored streak 40 lies outside the 7 days of the cycle"), 1);
}

}  // namespace
