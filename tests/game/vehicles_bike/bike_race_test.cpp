// The bonus ride's timing: the clock runs from the start line to the finish line, the best
// time is kept in the stored settings only when beaten, a bad stored value counts as none,
// and a crash ends the ride.
#include "bike_world.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "game/player/health.h"
#include "game/vehicles/bike_killable.h"
#include "game/vehicles/bike_race.h"

namespace {

class BikeRaceTest : public BikeWorld {
protected:
    void track(int storedBest) {
        // The stored time goes in before the scene is built, so the race finds it when it starts.
        // Zero leaves the key unset, which stands for a player without a best time.
        if (storedBest != 0) e->store().setInt(BikeRace::kBestKey, storedBest);
        scene(R"([
          { "name": "Bike", "components": [ { "type": "KillableMotorbike" } ] },
          { "name": "Race", "components": [ { "type": "BikeRace", "bike": "/Bike", "timerText": "/Timer", "bestText": "/Best",
                                              "finishPanel": "/Finish", "finishText": "/Finish/Text" } ] },
          { "name": "Timer", "components": [ { "type": "Text" } ] }, { "name": "Best", "components": [ { "type": "Text" } ] },
          { "name": "Finish", "children": [ { "name": "Text", "components": [ { "type": "Text" } ] } ] } ])");
        frames(1);
    }
    BikeRace& race() { return component<BikeRace>("/Race"); }
    std::string text(const char* path) { return component<engine::Text>(path).text; }
    int best() { return e->store().getInt(BikeRace::kBestKey, 0); }
};

TEST_F(BikeRaceTest, TheBestTimeIsKeptOnlyWhenBeaten) {
    struct Case {
        int stored;
        int kept;
        const char* headline;
    };
    // Times are whole hundredths, so the five-second ride is 500. It loses to 400, beats 650, and
    // replaces -7 even though -7 is the smaller number, because a negative time counts as none.
    for (const Case c : {Case{0, 500, "New best!  0:05.00"}, Case{400, 400, "Finished  0:05.00   (best 0:04.00)"},
                         Case{650, 500, "New best!  0:05.00"}, Case{-7, 500, "New best!  0:05.00"}}) {
        SCOPED_TRACE(c.stored);
        SetUp();
        track(c.stored);
        EXPECT_FALSE(object("/Finish").activeSelf());
        // The argument tells the lines apart: true is the finish line, false the start line.
        race().Crossed(true);
        EXPECT_EQ(race().state(), BikeRace::State::Waiting) << "the finish line before the start means nothing";
        race().Crossed(false);
        run(5.0);
        race().Crossed(false);  // riding back over the start line does not restart the clock
        EXPECT_EQ(text("/Timer"), "0:05.00");
        race().Crossed(true);
        EXPECT_EQ(race().state(), BikeRace::State::Finished);
        EXPECT_EQ(best(), c.kept);
        EXPECT_TRUE(object("/Finish").activeSelf());
        EXPECT_EQ(text("/Finish/Text"), c.headline);
        // Another second of frames shows that the timer text is no longer updated after the
        // finish.
        run(1.0);
        EXPECT_EQ(text("/Timer"), "0:05.00") << "the clock stops at the finish";
        TearDown();
    }
}

TEST_F(BikeRaceTest, ACrashEndsTheRideWithoutATime) {
    // 900 hundredths are nine seconds, shown as 0:09.00.
    track(900);
    EXPECT_EQ(text("/Best"), "Best 0:09.00");
    race().Crossed(false);
    run(2.0);
    component<KillableMotorbike>("/Bike").Die();
    // The race learns of the crash in its own update, so a frame has to pass before its state is
    // read.
    frames(1);
    EXPECT_EQ(race().state(), BikeRace::State::Crashed);
    EXPECT_EQ(text("/Finish/Text"), "Crashed!");
    // Only two seconds were ridden, which would beat the stored nine if a crashed ride could still
    // finish; the unchanged 900 shows that it cannot.
    race().Crossed(true);
    EXPECT_EQ(best(), 900);
}

TEST(BikeRaceTime, ReadsMinutesSecondsAndHundredths) {
    EXPECT_EQ(BikeRace::formatTime(0), "0:00.00");
    // 6542 hundredths are 65.42 s, which is 1 minute and 5.42 s; the seconds are padded to two
    // digits.
    EXPECT_EQ(BikeRace::formatTime(6542), "1:05.42");
}

}  // namespace
