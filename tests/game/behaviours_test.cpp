// The level's small shared pieces: effect restarts, help-sound zones, self-destroying
// and spinning objects, and health.
#include <gtest/gtest.h>

#include <cmath>

#include "app/bootstrap.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/scene_manager.h"
#include "game/level/small_behaviours.h"
#include "game/level/sound_manager.h"
#include "game/player/health.h"

namespace {

const std::string kFixture = std::string(BAYGUARD_TEST_DIR) + "/fixtures/behaviours.json";

class Behaviours : public ::testing::Test {
protected:
    // No frame is run here, so each test decides when the loaded objects get their first one.
    void SetUp() override {
        engine::EngineConfig config;
        config.logToStderr = false;
        e = bayguard::makeEngine(config);
        engine::SceneManager::of(*e).loadFileNow(kFixture);
    }
    // Turns seconds into whole frames of 1/60. Rounding matters because a product such as 1.9 * 60
    // may fall just below 114, and a plain cast would then lose a frame.
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) e->frame(1.0 / 60);
    }
    engine::GameObject* find(const char* path) const { return e->scene()->find(path); }
    engine::AudioSource* source(const char* path) const { return find(path)->getComponent<engine::AudioSource>(); }
    std::unique_ptr<engine::Engine> e;
};

// After half a second of play the second call has to put the same source back to 0. No frame runs
// in between, which allows the tight tolerance.
TEST_F(Behaviours, PlayEffectRestartsASoundThatIsPlaying) {
    run(0.1);
    ASSERT_EQ(SoundManager::Instance(), find("/Audio")->getComponent<SoundManager>());
    engine::AudioSource* fire = source("/Audio/Fire");
    SoundManager::Instance()->PlayEffect(fire);
    run(0.5);
    EXPECT_NEAR(fire->time(), 0.5, 0.02);
    SoundManager::Instance()->PlayEffect(fire);
    EXPECT_TRUE(fire->isPlaying());
    EXPECT_NEAR(fire->time(), 0.0, 1e-9) << "restarted from the beginning, not layered";
}

// Counts the moments when silence turns into sound on either source, so a sound lasting many
// frames counts once. With starts about 5 seconds apart, 12 seconds hold those at 0, 5 and 10 but
// not the one at 15.
TEST_F(Behaviours, StayingInAHelpZoneTwelveSecondsPlaysThreeHelpSounds) {
    int plays = 0;
    bool wasPlaying = false;
    for (int i = 0; i < 12 * 60; ++i) {
        e->frame(1.0 / 60);
        bool playing = source("/Audio/Help1")->isPlaying() || source("/Audio/Help2")->isPlaying();
        if (playing && !wasPlaying) ++plays;
        wasPlaying = playing;
    }
    EXPECT_EQ(plays, 3) << "at about 0, 5 and 10 seconds";
}

TEST_F(Behaviours, SelfDestroyGoesAfterItsDelayButNotWhilePaused) {
    // Ref turns false once its object is destroyed, where a plain pointer would be left dangling.
    engine::Ref<engine::GameObject> crate = find("/Crate");
    engine::Ref<engine::GameObject> lid = find("/Crate/Lid");
    run(2);
    e->setTimeScale(0);
    run(10);
    EXPECT_TRUE(crate) << "a paused game holds the countdown";
    e->setTimeScale(1);
    // Unpaused time is now 2 + 1.9 = 3.9 seconds, and 4.1 after the next run, so the delay must
    // end between the two. The 10 paused seconds don't count.
    run(1.9);
    EXPECT_TRUE(crate);
    run(0.2);
    EXPECT_FALSE(crate);
    EXPECT_FALSE(lid) << "with everything below it";
}

// The first frame runs before the start angle is read, so the measured second covers 60 full
// frames. deltaAngle keeps the difference right when the angle wraps past 360.
TEST_F(Behaviours, RotateSpinsAHundredDegreesASecondKeepingItsTilt) {
    engine::Transform& fan = find("/Fan")->transform;
    e->frame(1.0 / 60);
    float start = fan.eulerAngles().y;
    run(1);
    EXPECT_NEAR(engine::deltaAngle(start, fan.eulerAngles().y), 100.0f, 0.5f);
    EXPECT_NEAR(fan.eulerAngles().x, 20.0f, 0.01f);
    EXPECT_NEAR(fan.eulerAngles().z, 10.0f, 0.01f);
    e->setTimeScale(0);
    float held = fan.eulerAngles().y;
    run(1);
    EXPECT_NEAR(fan.eulerAngles().y, held, 1e-4f);
}

TEST_F(Behaviours, RotationTurnsOnEveryOtherPhysicsStep) {
    engine::Transform& mill = find("/Mill")->transform;
    // The physics step equals the frame time used below, so each frame stands for one step and the
    // turns can be read off frame by frame.
    e->setPhysicsStep(0.02);
    std::vector<float> turns;
    float last = mill.eulerAngles().y;
    for (int step = 0; step < 4; ++step) {
        e->frame(0.02);
        turns.push_back(engine::deltaAngle(last, mill.eulerAngles().y));
        last = mill.eulerAngles().y;
    }
    ASSERT_EQ(turns.size(), 4u);
    EXPECT_NEAR(turns[0], 36.0f, 0.01f) << "starting with a turn on the first step";
    EXPECT_NEAR(turns[1], 0.0f, 0.01f);
    EXPECT_NEAR(turns[2], 36.0f, 0.01f);
    EXPECT_NEAR(turns[3], 0.0f, 0.01f);
}

// Stands in for whatever should die with the health, and counts the calls so that a second one
// would show.
class Dying : public engine::Component, public IKillable {
public:
    int deaths = 0;
    void Die() override { ++deaths; }
};

// Reaching exactly 0 is already death, and the health isn't clamped: 0.5 - 1 leaves -0.5 and 100 -
// 60 - 60 leaves -20.
TEST_F(Behaviours, HealthDiesOnceWhenItRunsOut) {
    struct Case {
        float start;
        std::vector<float> hits;
        float left;
        bool dead;
    };
    const std::vector<Case> cases = {
        {100, {100}, 0, true}, {0.5f, {1}, -0.5f, true}, {100, {60, 60}, -20, true}, {100, {30}, 70, false}};
    for (const Case& c : cases) {
        engine::GameObject& holder = e->createObject("Hurt");
        Health& h = holder.addComponent<Health>();
        h.startingHealth = c.start;
        // The killable sits on a child object, so Die has to reach below the object that holds the
        // health.
        Dying& killable = e->createObject("Body", &holder).addComponent<Dying>();
        e->frame(1.0 / 60);  // health takes its starting value when it starts
        for (float hit : c.hits) h.TakeDamage(hit);
        // Zero damage can't change the number, but on a dead health it would raise `deaths` to 2
        // if it were handled again.
        h.TakeDamage(0);  // a dead health ignores further damage
        EXPECT_FLOAT_EQ(h.CurrentHealth(), c.left);
        EXPECT_EQ(h.isDead, c.dead);
        EXPECT_EQ(killable.deaths, c.dead ? 1 : 0);
    }
}

}  // namespace
