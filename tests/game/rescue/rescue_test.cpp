// The rescue loop on a small level: civilians reached with the jet ski at rest or with the
// aircraft, the boarding and drop-off cut-scenes, the camp, and a whole level won.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "app/bootstrap.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/minimap.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/level/level_manager.h"
#include "game/progress/game_manager.h"
#include "game/progress/preferences.h"
#include "game/rescue/rider_controller.h"
#include "game/rescue/victim_triggers.h"
#include "game/vehicles/air_craft.h"
#include "game/vehicles/ship_controller.h"
#include "../game_process.h"

namespace {

// Plays the rescue loop end to end on a small level: each test loads the scene, teleports the
// vehicles into triggers, steps frames of a sixtieth of a second and reads the outcome from scene
// objects and the engine's log. Vehicles are set down in a trigger by hand, never driven there,
// and the jet ski's speed is rewritten before each frame where a test needs it held. The log
// doubles as a clock: a cut-scene's time zero is the frame in which "pick" or "drop" appears, and
// the later checks sit just before and just after each deadline counted from it. Boarding must be
// over before the camp accepts a drop, so the tests follow that order.
const std::string kFixture = std::string(BAYGUARD_TEST_DIR) + "/fixtures/rescue_level.json";
constexpr double kFrame = 1.0 / 60;

// Owns one engine per test. The accessors look objects up by scene path on each call, so they
// follow a reloaded scene, and they also reach switched-off objects, which many checks depend on.
class Rescue : public ::testing::Test {
protected:
    void SetUp() override { e = game_test::freshGame(); }
    // The engine goes first, while the game's process-wide state still exists; only then is that
    // state forgotten, so the next test starts from nothing.
    void TearDown() override {
        e.reset();
        game_test::forgetGameState();
    }
    // Loads the level scene with `level` chosen through the front end; `tweak` may change
    // the scene's data before its first frame. The instruction panel is closed at once.
    void start(int level, const std::function<void()>& tweak = {}) {
        // The chosen level lives in process-wide state and has to be set before the scene loads,
        // because the level's start-up reads it to decide which civilians and markers to wake.
        GameManager::Instance().CurrentLevel = level;
        GameManager::Instance().SessionStatus = 1;
        engine::SceneManager::of(*e).loadFileNow(kFixture);
        // Runs between loading and the first frame, so start-up code sees the changed data. A
        // change made after this point would miss the checks and choices done at the start.
        if (tweak) tweak();
        e->frame(kFrame);
        // A failed ASSERT leaves only this helper, not the test that called it; the test then goes
        // on and its own checks fail too.
        ASSERT_NE(LevelManager::Instance(), nullptr);
        LevelManager::Instance()->HideInstruction();
        run(0.6);  // the camp marker hides itself after half a second
    }
    void run(double seconds) {
        // Rounds instead of truncating: 0.55 s divided by a sixtieth can come out a hair under 33,
        // and truncation would lose a frame. The timing checks below have only a few frames of
        // slack.
        const int n = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < n; ++i) e->frame(kFrame);
    }
    // Runs while holding the jet ski at `speed`, as the controller reads it in the physics steps.
    void runAtSpeed(double seconds, float speed) {
        const int n = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < n; ++i) {
            // Current and target speed are both rewritten before every frame, so the controller
            // has no gap to close and cannot drift away from the wanted value. The hold ends with
            // this helper; under plain run() the controller decides the speed again.
            ski().mSpeed = speed;
            ski().mTargetSpeed = speed;
            e->frame(kFrame);
        }
    }
    engine::GameObject& obj(const char* path) const {
        engine::GameObject* o = e->scene()->find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    [[nodiscard]] bool active(const char* path) const { return obj(path).activeSelf(); }
    [[nodiscard]] ShipController& ski() const { return *obj("/Player/JetSki").getComponent<ShipController>(); }
    [[nodiscard]] RiderController& rider() const { return *obj("/Rescue").getComponent<RiderController>(); }
    [[nodiscard]] engine::CanvasGroup& controls() const { return *obj("/Canvas/Controls").getComponent<engine::CanvasGroup>(); }
    [[nodiscard]] engine::AudioSource& audio(const char* path) const { return *obj(path).getComponent<engine::AudioSource>(); }
    [[nodiscard]] engine::MinimapIcon& icon(const char* path) const { return *obj(path).getComponent<engine::MinimapIcon>(); }
    [[nodiscard]] bool kinematic(const char* path) const { return obj(path).getComponent<engine::RigidBody>()->isKinematic(); }
    [[nodiscard]] engine::Vec3 at(const char* path) const { return obj(path).transform.position(); }
    [[nodiscard]] int objectives() const { return LevelManager::Instance()->Objectives; }
    [[nodiscard]] int count(const std::string& line) const {
        int n = 0;
        // Matches the whole message after the log's bracketed prefix. For "drop", a line ending in
        // "] drop" counts and one ending in "] airdrop" does not. Use logged() when only part of a
        // message is known.
        for (const auto& l : e->log().lines()) n += l.size() >= line.size() && l.ends_with("] " + line) ? 1 : 0;
        return n;
    }
    [[nodiscard]] bool logged(const std::string& part) const {
        for (const auto& l : e->log().lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Runs at rest until `line` is logged once more: the trigger reports the jet ski at
    // the next physics steps, so the cut-scene's clock starts at that frame.
    void runUntilLogged(const std::string& line) {
        // Counts relative to what is already in the log, so the same message can be awaited
        // several times in one test, as when two civilians board in turn.
        const int before = count(line);
        // Steps one frame at a time and stops on the frame that logs the line, which keeps later
        // timings exact to a frame. The limit of ten frames turns a trigger that never answers
        // into a failure instead of an endless loop.
        for (int i = 0; i < 10 && count(line) == before; ++i) runAtSpeed(kFrame, 0);
        ASSERT_EQ(count(line), before + 1) << line;
    }
    // The jet ski comes to rest inside a civilian's trigger.
    void stopBeside(const char* civilian) {
        // Three units off the civilian's centre along z, still inside the trigger. Callers return
        // with the boarding cut-scene at time zero.
        obj("/Player/JetSki").transform.setPosition(at(civilian) + engine::Vec3{0, 0, -3});
        runUntilLogged("pick");
    }
    void stopAtCamp() {
        // Works only while the camp is switched on, which happens at the end of a boarding; called
        // earlier, no "drop" is logged and the helper fails after ten frames.
        obj("/Player/JetSki").transform.setPosition(at("/Camp"));
        runUntilLogged("drop");
    }
    static void expectNear(engine::Vec3 a, engine::Vec3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-4);
        EXPECT_NEAR(a.y, b.y, 1e-4);
        EXPECT_NEAR(a.z, b.z, 1e-4);
    }
    std::unique_ptr<engine::Engine> e;
};

TEST_F(Rescue, LevelStartWakesTheLevelsCiviliansAndHidesTheCamp) {
    struct Case {
        int level;
        bool secondCivilian;
        bool markersShown;
    };
    // Level 1 wakes one civilian, level 2 both, and level 3 both but with every marker hidden,
    // which is also the one case that logs "hiding all items".
    for (const Case c : {Case{1, false, true}, Case{2, true, true}, Case{3, true, false}}) {
        SCOPED_TRACE(c.level);
        // The fixture has already been set up once for the test, so each case tears it down and
        // builds it anew. Without this, log counts and game state of the previous level would leak
        // into the next.
        TearDown();
        SetUp();
        start(c.level);
        EXPECT_EQ(count("level: " + std::to_string(c.level)), 1);
        EXPECT_TRUE(active("/Civilians/Civ1"));
        EXPECT_EQ(active("/Civilians/Civ2"), c.secondCivilian);
        EXPECT_EQ(count("hiding all items"), c.markersShown ? 0 : 1);
        EXPECT_EQ(active("/Markers/M1"), c.markersShown);
        EXPECT_EQ(icon("/Markers/M2").shown, c.markersShown);
        EXPECT_FALSE(active("/Camp")) << "the camp shows only once a civilian is on board";
        EXPECT_FALSE(icon("/Camp").shown);
    }
}

TEST_F(Rescue, JetSkiAtRestBesideACivilianBoardsThem) {
    start(2);
    RiderController& rc = rider();
    // From here the elapsed times add up from the pick: 0.55, 1.75, 1.85, 2.05 and 3.05 s. They
    // straddle the music's return at 0.5 s, the seating at 1.8 s and the end of the shot at 2.0 s.
    // Changing one step shifts all the later ones.
    stopBeside("/Civilians/Civ1");
    EXPECT_EQ(count("pick"), 1);
    EXPECT_EQ(rc.currentPlayer, 1);
    // The cut-scene: controls hidden, boarding camera at the civilian's shot, vehicles placed.
    EXPECT_EQ(controls().alpha, 0.0f);
    EXPECT_FALSE(controls().blocksRaycasts);
    EXPECT_FALSE(controls().interactable);
    EXPECT_TRUE(active("/Cameras/Cut"));
    EXPECT_FALSE(active("/Cameras/Main"));
    expectNear(at("/Cameras/Cut"), at("/Spots/Pick1Cam"));
    expectNear(at("/Player/JetSki"), at("/Spots/Pick1Ski"));
    // The aircraft is parked 2 units above the jet ski's spot even though the jet ski is the form
    // in use, so both forms are in place whichever one the player continues with.
    expectNear(at("/Player/Aircraft"), at("/Spots/Pick1Ski") + engine::Vec3{0, 2, 0});
    EXPECT_TRUE(kinematic("/Player/Aircraft"));
    EXPECT_EQ(obj("/Canvas/Controls/Throttle").getComponent<engine::Slider>()->value(), 0.0f);
    // The civilian's side: music paused, visuals hidden, the walking figure sets off.
    EXPECT_TRUE(audio("/Audio/Music").isPaused());
    EXPECT_FALSE(active("/Civilians/Civ1/Raft"));
    EXPECT_FALSE(active("/Civilians/Civ1/Flag"));
    EXPECT_TRUE(obj("/Walkers/Walker1").getComponent<engine::Animator>()->getBool("Walk"));
    // The trigger's armed flag is cleared by the boarding; that is what keeps the resting jet ski
    // from boarding the same civilian again on the following physics steps.
    EXPECT_FALSE(obj("/Civilians/Civ1").getComponent<VictimTriggerBehavior>()->once);

    runAtSpeed(0.55, 0);
    EXPECT_FALSE(audio("/Audio/Music").isPaused()) << "the music comes back after half a second";
    runAtSpeed(1.2, 0);
    EXPECT_TRUE(active("/Civilians/Civ1")) << "still there just before 1.8 s";
    EXPECT_FALSE(active("/Player/JetSki/SkiRider1"));
    runAtSpeed(0.1, 0);
    EXPECT_EQ(count("self id: 1"), 1);
    EXPECT_FALSE(active("/Civilians/Civ1"));
    EXPECT_TRUE(active("/Player/JetSki/SkiRider1"));
    EXPECT_TRUE(active("/Player/Aircraft/BoatRider1"));
    // Only the seat that belongs to the civilian's own id is filled; the second rider's figure has
    // to stay hidden.
    EXPECT_FALSE(active("/Player/JetSki/SkiRider2"));
    EXPECT_EQ(obj("/Civilians/Civ1").getComponent<engine::MinimapIcon>(), nullptr) << "its icon is removed at once";
    EXPECT_FALSE(active("/Camp")) << "the camp waits for the end of the boarding";
    EXPECT_EQ(controls().alpha, 0.0f);

    runAtSpeed(0.2, 0);  // past 2.0 s
    EXPECT_EQ(controls().alpha, 1.0f);
    EXPECT_TRUE(controls().blocksRaycasts);
    EXPECT_TRUE(controls().interactable);
    EXPECT_TRUE(active("/Cameras/Main"));
    EXPECT_FALSE(active("/Cameras/Cut"));
    EXPECT_TRUE(active("/Camp"));
    EXPECT_TRUE(icon("/Camp").shown);
    EXPECT_EQ(obj("/Canvas/Banner").getComponent<engine::Text>()->text,
              "Good! Now leave the civilian to the rescue camp");
    EXPECT_FALSE(kinematic("/Player/Aircraft"));
    // All at once: the civilians' world markers and minimap markers hide while carrying.
    EXPECT_FALSE(active("/Beacons/B1"));
    EXPECT_FALSE(active("/Beacons/B2"));
    EXPECT_FALSE(icon("/Markers/M1").shown);
    EXPECT_FALSE(icon("/Markers/M2").shown);
    EXPECT_EQ(count("pick"), 1) << "a civilian boards once only";
    EXPECT_EQ(objectives(), 2) << "boarding is not a delivery";
    runAtSpeed(1.0, 0);
    EXPECT_FALSE(active("/Walkers/Walker1")) << "the walking figure leaves at its stop";
    EXPECT_TRUE(active("/Walkers/Walker2"));
}

TEST_F(Rescue, OnlyAJetSkiAtRestOrTheAircraftIsAccepted) {
    struct Case {
        const char* what;
        float speed;
        bool flying;
        bool boards;
    };
    // The cases pin the limit: 0.01 still counts as rest and 0.02 does not. In the last case the
    // jet ski's stored speed is 5, far over the limit, and boarding still happens, because that
    // speed is not consulted while the aircraft flies.
    for (const Case c : {Case{"idling at 0.02", 0.02f, false, false}, Case{"at 0.01", 0.01f, false, true},
                         Case{"at rest", 0, false, true}, Case{"flying, ski last moving fast", 5, true, true}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        start(2);
        if (c.flying) {
            // The hub swaps the forms; the aircraft tells the game it flies.
            obj("/Player/JetSki").setActive(false);
            obj("/Player/Aircraft").setActive(true);
            // Checked with no frame in between, so activating the aircraft has to raise the flag
            // immediately. If it were late, the speed of 5 would be judged as the jet ski's and
            // the case would test the wrong thing.
            ASSERT_TRUE(GameManager::Instance().jetskiflying);
            obj("/Player/Aircraft").transform.setPosition(at("/Civilians/Civ2") + engine::Vec3{0, 1, 0});
        } else {
            obj("/Player/JetSki").transform.setPosition(at("/Civilians/Civ2"));
        }
        // Half a second covers many physics steps inside the trigger, so a count of exactly 1 also
        // shows that staying there does not board twice.
        runAtSpeed(0.5, c.speed);
        EXPECT_EQ(count("pick"), c.boards ? 1 : 0);
        EXPECT_EQ(rider().currentPlayer, c.boards ? 2 : 0);
        EXPECT_TRUE(logged("collison: ")) << "each step inside the trigger writes its debug line";
    }
}

// Boarded by air, the cut-scene leaves the aircraft 2 units above the water, level and
// facing where the spot faces (towards the camp), even when it came down in a dive; flown
// on at that height it still reaches the camp.
TEST_F(Rescue, TheAircraftDeliversAtTheHeightABoardingLeavesIt) {
    start(2);
    obj("/Player/JetSki").setActive(false);
    obj("/Player/Aircraft").setActive(true);
    obj("/Player/Aircraft").transform.setPosition(at("/Civilians/Civ2") + engine::Vec3{0, 2, 0});
    AirCraft& plane = *obj("/Player/Aircraft").getComponent<AirCraft>();
    plane.vertical = -1;  // diving in: the fixture's aircraft has no lever to hold it
    // Both the input and the angle are set, since clearing only one would let the dive survive: a
    // leftover input would tilt the nose again during the shot.
    plane.tilt = -40;
    runUntilLogged("pick");
    EXPECT_EQ(plane.tilt, 0) << "no dive left after the boarding";
    EXPECT_EQ(plane.vertical, 0);
    const float spotYaw = obj("/Spots/Pick2Ski").transform.eulerAngles().y;
    // Guards the two yaw checks that follow. If the spot faced yaw 0, a vehicle that was never
    // turned would pass them as well.
    EXPECT_GT(spotYaw, 20) << "the fixture's spot faces the camp, not north";
    // Compared through deltaAngle because yaw wraps: 359.9999 and 0 are nearly the same heading
    // but differ by almost 360 when subtracted.
    EXPECT_NEAR(engine::deltaAngle(obj("/Player/JetSki").transform.eulerAngles().y, spotYaw), 0, 1e-3f);
    EXPECT_NEAR(engine::deltaAngle(obj("/Player/Aircraft").transform.eulerAngles().y, spotYaw), 0, 1e-3f);
    runAtSpeed(2.1, 0);
    EXPECT_NEAR(at("/Player/Aircraft").y, 2, 1e-3f);
    EXPECT_NEAR(engine::deltaAngle(0, obj("/Player/Aircraft").transform.localEulerAngles().x), 0, 1e-4f)
        << "the nose is level when the controls come back";
    // Moves over the camp but adds the aircraft's present height, about 2, instead of picking a
    // convenient one. The drop has to trigger from exactly where the boarding left the aircraft.
    obj("/Player/Aircraft").transform.setPosition(at("/Camp") + engine::Vec3{0, at("/Player/Aircraft").y, 0});
    runUntilLogged("drop");
    EXPECT_EQ(count("drop"), 1);
}

TEST_F(Rescue, OtherCollidersDoNotBoardAndTheJetSkiSlowingDownDoes) {
    start(2);
    obj("/Player/JetSki").transform.setPosition(at("/Civilians/Civ1"));
    // A walking figure that strays into the trigger is reported, and boards nobody.
    obj("/Walkers/Walker1").transform.setPosition(at("/Civilians/Civ1") + engine::Vec3{1, 0, 0});
    // At 0.02 the jet ski is just too fast, so nobody boards although it sits in the trigger the
    // whole time.
    runAtSpeed(0.5, 0.02f);
    EXPECT_EQ(count("pick"), 0);
    EXPECT_TRUE(logged("collison: Walker1 once: true"));
    // The jet ski has not left the trigger since the last step, so this boarding can come only
    // from checking the speed again on every step inside, not just on entry.
    runAtSpeed(0.1, 0.005f);
    EXPECT_EQ(count("pick"), 1);
}

TEST_F(Rescue, DroppingAtTheCampCountsTheDeliveryAfterTheCutScene) {
    start(2);
    stopBeside("/Civilians/Civ1");
    runAtSpeed(2.1, 0);
    ASSERT_TRUE(active("/Camp"));
    // The counter is compared with its value before the drop, so the check holds whatever the
    // count was at that point.
    const int counterBefore = GameManager::Instance().victimCounter();
    stopAtCamp();
    EXPECT_EQ(count("drop"), 1);
    EXPECT_EQ(count("col: JetSki"), 1);
    EXPECT_FALSE(active("/Camp")) << "the camp switches itself off at the drop";
    EXPECT_FALSE(icon("/Camp").shown);
    EXPECT_EQ(controls().alpha, 0.0f);

    // Times count from the drop: 1.25 s is just before the cut to the camp at 1.3 s, and the next
    // step ends at 1.35 s, just after it. The controls are already hidden during this wait, but
    // nothing has been delivered yet.
    runAtSpeed(1.25, 0);
    EXPECT_FALSE(active("/CampSite/Saved1"));
    EXPECT_EQ(GameManager::Instance().victimCounter(), counterBefore);
    runAtSpeed(0.1, 0);  // past 1.3 s
    EXPECT_EQ(count("player: 1"), 1);
    EXPECT_TRUE(active("/CampSite/Saved1"));
    EXPECT_FALSE(active("/CampSite/Saved2"));
    EXPECT_FALSE(active("/Player/JetSki/SkiRider1"));
    EXPECT_FALSE(active("/Player/Aircraft/BoatRider1"));
    EXPECT_TRUE(active("/Cameras/Cut"));
    EXPECT_FALSE(active("/Cameras/Main"));
    expectNear(at("/Cameras/Cut"), at("/CampSite/Shot"));
    expectNear(at("/Player/JetSki"), at("/CampSite/SkiSpot"));
    expectNear(at("/Player/Aircraft"), at("/CampSite/SkiSpot") + engine::Vec3{0, 2, 0});
    EXPECT_TRUE(kinematic("/Player/Aircraft"));
    EXPECT_EQ(GameManager::Instance().victimCounter(), counterBefore + 1);
    EXPECT_TRUE(audio("/Audio/Music").isPaused());
    EXPECT_TRUE(audio("/Audio/Ambiance").isPlaying());
    EXPECT_EQ(objectives(), 2) << "the counter rises 2.0 s before the task counts";

    // Reaches 3.25 s after the drop, and the next step 3.35 s, on either side of the moment the
    // objective is counted at 3.3 s.
    runAtSpeed(1.9, 0);
    EXPECT_EQ(objectives(), 2);
    EXPECT_FALSE(audio("/Audio/Thanks").isPlaying());
    runAtSpeed(0.1, 0);  // past 3.3 s
    EXPECT_EQ(objectives(), 1);
    EXPECT_TRUE(audio("/Audio/Thanks").isPlaying());
    EXPECT_EQ(count("one by one else"), 1);
    EXPECT_FALSE(active("/Beacons/B1")) << "the markers come back over the civilians still waiting only";
    EXPECT_TRUE(active("/Beacons/B2"));
    EXPECT_FALSE(icon("/Markers/M1").shown);
    EXPECT_TRUE(icon("/Markers/M2").shown);
    EXPECT_FALSE(kinematic("/Player/Aircraft"));
    EXPECT_TRUE(active("/Cameras/Main"));
    EXPECT_FALSE(active("/Cameras/Cut"));
    EXPECT_EQ(controls().alpha, 1.0f);
    EXPECT_FALSE(active("/Camp")) << "the camp stays off until the next boarding";

    // Ends at 5.45 s after the drop. The cut came at 1.3 s, so its four seconds of camp sound are
    // over at 5.3 s; the player has had the controls back for about two seconds by then.
    runAtSpeed(2.1, 0);  // four seconds after the cut to the camp
    EXPECT_FALSE(audio("/Audio/Music").isPaused());
    EXPECT_FALSE(audio("/Audio/Ambiance").isPlaying());
}

TEST_F(Rescue, AWholeLevelOfTwoCiviliansIsWon) {
    start(2);
    // Each round lasts 2.1 s for the boarding and 3.4 s for the drop, just past their ends at 2.0
    // and 3.3 s. A shorter wait would start the next step inside a running cut-scene.
    for (const char* civilian : {"/Civilians/Civ1", "/Civilians/Civ2"}) {
        SCOPED_TRACE(civilian);
        stopBeside(civilian);
        runAtSpeed(2.1, 0);
        ASSERT_TRUE(active("/Camp")) << "each boarding re-arms the camp";
        stopAtCamp();
        runAtSpeed(3.4, 0);
    }
    EXPECT_EQ(count("drop"), 2);
    EXPECT_EQ(objectives(), 0);
    EXPECT_EQ(GameManager::Instance().victimCounter(), 2);
    EXPECT_TRUE(active("/CampSite/Saved1"));
    EXPECT_TRUE(active("/CampSite/Saved2"));
    // The last objective was counted only about 0.1 s ago. The win panel comes after a delay of
    // its own, so it must still be hidden here and show within the next 2.1 s.
    EXPECT_FALSE(active("/Canvas/LevelComplete"));
    run(2.1);
    EXPECT_TRUE(active("/Canvas/LevelComplete"));
    EXPECT_EQ(count("analytics: GameCompleted_2"), 1);
    EXPECT_EQ(GameManager::Instance().GetCoins(), 200);
}

// Carrying one civilian and stopping beside another: the second waits (armed, markers and
// all), the banner sends the player to the camp, and the level is still won by both.
TEST_F(Rescue, OneCivilianRidesAtATime) {
    start(2);
    stopBeside("/Civilians/Civ1");
    runAtSpeed(2.1, 0);
    ASSERT_TRUE(rider().carrying());
    obj("/Player/JetSki").transform.setPosition(at("/Civilians/Civ2") + engine::Vec3{0, 0, -3});
    // Thirty frames at rest in the second trigger would board that civilian if the first were not
    // on board, so a single "pick" in the log shows the refusal.
    runAtSpeed(0.5, 0);
    EXPECT_EQ(count("pick"), 1) << "the second civilian does not board";
    EXPECT_EQ(count("civilian 2 waits: civilian 1 is on board"), 1) << "said once per reach, not every step";
    EXPECT_EQ(rider().currentPlayer, 1);
    EXPECT_TRUE(obj("/Civilians/Civ2").getComponent<VictimTriggerBehavior>()->once) << "still armed";
    EXPECT_TRUE(active("/Civilians/Civ2"));
    EXPECT_TRUE(active("/Civilians/Civ2/Raft"));
    EXPECT_NE(obj("/Civilians/Civ2").getComponent<engine::MinimapIcon>(), nullptr);
    EXPECT_FALSE(active("/Player/JetSki/SkiRider2"));
    EXPECT_EQ(obj("/Canvas/Banner").getComponent<engine::Text>()->text, RiderController::kCampFirstBanner);
    EXPECT_EQ(controls().alpha, 1.0f) << "no cut-scene starts";

    stopAtCamp();
    runAtSpeed(3.4, 0);
    EXPECT_FALSE(rider().carrying());
    EXPECT_EQ(objectives(), 1);
    // The jet ski has left this trigger for the camp in the meantime. Coming back has to board the
    // waiting civilian normally, which works because the refusal left the trigger armed.
    stopBeside("/Civilians/Civ2");
    EXPECT_EQ(rider().currentPlayer, 2);
    runAtSpeed(2.1, 0);
    stopAtCamp();
    runAtSpeed(3.4, 0);
    EXPECT_EQ(objectives(), 0);
    EXPECT_EQ(GameManager::Instance().victimCounter(), 2);
    run(2.1);
    EXPECT_TRUE(active("/Canvas/LevelComplete"));
}

// W pressed during the boarding shot and still held when the controls come back does not
// drive the jet ski from where the shot put it; let go and pressed again, it does.
TEST_F(Rescue, ControlsHeldThroughACutSceneAreReleased) {
    start(2);
    stopBeside("/Civilians/Civ1");
    engine::Input* input = &engine::Input::of(*e);
    engine::InputEvent w;
    w.kind = engine::InputEvent::Kind::Key;
    w.key = engine::Key::W;
    w.down = true;
    // Uses run() and not runAtSpeed(), which would overwrite the speed before every frame and so
    // hide whether the held key drives the jet ski.
    run(0.3);
    // Pushed once, 0.3 s into the shot. The key counts as held until an event with down set to
    // false arrives, so no repeats are needed.
    input->push(w);
    run(2.5);  // past the end of the boarding, W held all along
    expectNear(at("/Player/JetSki"), at("/Spots/Pick1Ski"));
    EXPECT_EQ(ski().speed(), 0.0f);
    EXPECT_EQ(controls().alpha, 1.0f);
    w.down = false;
    input->push(w);
    // A few frames between release and the new press let the release take effect as a separate
    // input.
    run(0.1);
    w.down = true;
    input->push(w);
    run(0.5);
    EXPECT_GT(ski().speed(), 0.1f) << "a fresh press drives again";
}

TEST_F(Rescue, OneByOneShowsOneCivilianAtATimeOnTheMinimap) {
    // The mode is switched on before the first frame, since the markers are laid out at the start
    // of the level.
    start(1, [this] { rider().oneByOne = true; });
    EXPECT_TRUE(active("/Markers/M1"));
    EXPECT_TRUE(icon("/Markers/M1").shown);
    // The marker object stays on for its minimap icon while its arrow and ring in the world are
    // not drawn.
    EXPECT_FALSE(obj("/Markers/M1/Arrow").getComponent<engine::MeshRenderer>()->enabled());
    EXPECT_FALSE(obj("/Markers/M1/Ring").getComponent<engine::MeshRenderer>()->enabled());
    EXPECT_FALSE(active("/Markers/M2"));
    EXPECT_FALSE(icon("/Markers/M2").shown);
    stopBeside("/Civilians/Civ1");
    runAtSpeed(2.1, 0);
    EXPECT_TRUE(active("/Beacons/B1")) << "one by one leaves the world markers alone";
    stopAtCamp();
    runAtSpeed(3.4, 0);
    // The two log lines tell the branches apart: the one-by-one branch names the delivered
    // civilian, and the branch that brings back all waiting markers must not run.
    EXPECT_EQ(count("current player: 1"), 1);
    EXPECT_EQ(count("one by one else"), 0);
    // Level 1 wakes only the first civilian, so the next marker follows from the id of the one
    // delivered, not from who is still waiting in the water.
    EXPECT_TRUE(active("/Markers/M2")) << "delivering civilian 1 shows the next civilian's marker";
    EXPECT_TRUE(icon("/Markers/M2").shown);
}

TEST_F(Rescue, TheWalkingFigureLeavesAtItsStopAndOtherCollidersPassThrough) {
    start(2);
    obj("/Player/JetSki").transform.setPosition(at("/Walkers/Stop2"));
    // At speed 3 the jet ski is far above the boarding limit, so no cut-scene can interfere while
    // it sits at the figure's stop.
    runAtSpeed(0.2, 3);
    EXPECT_TRUE(active("/Player/JetSki"));
    EXPECT_TRUE(active("/Walkers/Walker2"));
    // Put at its stop by hand, without a boarding: arriving is enough to switch the figure off,
    // and only this one, not its neighbour.
    obj("/Walkers/Walker2").transform.setPosition(at("/Walkers/Stop2"));
    runAtSpeed(0.1, 3);
    EXPECT_FALSE(active("/Walkers/Walker2"));
    EXPECT_TRUE(active("/Walkers/Walker1"));
}

// The figure waits beside its civilian's trigger, not in it: nothing but the player's
// vehicle is reported inside a trigger while the level waits. At the boarding it walks to
// the jet ski and leaves at its side before the civilian shows seated.
TEST_F(Rescue, TheWalkingFigureWaitsOutsideTheTriggerAndWalksToTheJetSki) {
    start(2);
    // Whether a walking figure stands on its float beside its civilian's raft.
    auto onFloat = [this](const char* walker) {
        // Takes the last character of the walker's path as its number, so "/Walkers/Walker1" leads
        // to "/Walkers/Stop1/Float". This works for single digits only.
        const std::string float_ = std::string("/Walkers/Stop") + walker[std::strlen(walker) - 1] + "/Float";
        const engine::Transform& f = obj(float_.c_str()).transform;
        const engine::Vec3 c = f.position(), size = f.lossyScale(), p = at(walker);
        // The float's world scale is taken as its size, so the figure may be at most half of it
        // from the centre along x and z, and its height within 0.3 of the float's centre.
        return std::fabs(p.x - c.x) <= size.x / 2 && std::fabs(p.z - c.z) <= size.z / 2 && std::fabs(p.y - c.y) < 0.3f;
    };
    runAtSpeed(1.0, 0);
    EXPECT_FALSE(logged("collison: Walker")) << "a figure inside its civilian's trigger";
    struct Pair {
        const char* civilian;
        const char* walker;
    };
    for (const Pair p : {Pair{"/Civilians/Civ1", "/Walkers/Walker1"}, Pair{"/Civilians/Civ2", "/Walkers/Walker2"}}) {
        const engine::Vec3 half = obj(p.civilian).getComponent<engine::BoxCollider>()->size() * 0.5f;
        const float radius = obj(p.walker).getComponent<engine::CapsuleCollider>()->radius();
        const engine::Vec3 d = at(p.walker) - at(p.civilian);
        // Being clear on one axis is enough to be outside the box. With a half width of 5 and a
        // radius of 0.5, a figure 6 units away has its near edge at 5.5 and is outside; at 5.4 its
        // edge is at 4.9 and it still overlaps along that axis.
        EXPECT_TRUE(std::fabs(d.x) - radius > half.x || std::fabs(d.z) - radius > half.z) << p.walker;
        EXPECT_TRUE(onFloat(p.walker)) << p.walker << " waits on the open water";
    }
    stopBeside("/Civilians/Civ1");
    const engine::Vec3 from = at("/Walkers/Walker1");
    const engine::Vec3 ski = at("/Spots/Pick1Ski");
    bool gone = false;
    // Each period is cut down to whole frames, so the loop never runs past the moment the seated
    // figure appears. If the walk were slower than that, the loop would end with the figure still
    // there and the check after it would fail.
    for (int i = 0; i < static_cast<int>(VictimTriggerBehavior::kMusicPauseSeconds / kFrame) +
                            static_cast<int>(VictimTriggerBehavior::kSeatSeconds / kFrame) && !gone; ++i) {
        // Recorded before the frame is stepped, so that when the figure disappears this is the
        // last place it was seen walking.
        const engine::Vec3 last = at("/Walkers/Walker1");
        EXPECT_TRUE(onFloat("/Walkers/Walker1")) << "it walks off its float at " << last.x << ", " << last.z;
        runAtSpeed(kFrame, 0);
        gone = !active("/Walkers/Walker1");
        if (gone) {
            EXPECT_LT(engine::distance(last, ski), 2.5f) << "it leaves at the jet ski's side";
            EXPECT_LT(engine::distance(last, ski), engine::distance(from, ski)) << "it walked towards the jet ski";
        }
    }
    EXPECT_TRUE(gone) << "still walking when the seated figure shows";
    EXPECT_FALSE(active("/Player/JetSki/SkiRider1")) << "the seated figure comes after the walk";
}

TEST_F(Rescue, BadRescueDataIsNamedInTheLog) {
    start(2, [this] {
        // An id beyond both the pick-up entries and the seated figures, combined with an unset
        // camp marker: each fault has to be named with the object it sits on, and the game has to
        // play on.
        obj("/Civilians/Civ2").getComponent<VictimTriggerBehavior>()->selfId = 7;
        rider().campMarker = {};
    });
    // Already in the log before any civilian is reached, so references are checked at the level's
    // start and not at first use.
    EXPECT_TRUE(logged("RiderController on /Rescue: missing campMarker"));
    stopBeside("/Civilians/Civ2");
    runAtSpeed(2.1, 0);
    EXPECT_TRUE(logged("RiderController on /Rescue: civilian 7 has no pickUpData entry (2 entries)"));
    EXPECT_TRUE(logged("VictimTriggerBehavior on /Civilians/Civ2: selfId 7 is outside the seated figures (2 and 2)"));
    EXPECT_FALSE(active("/Civilians/Civ2")) << "the civilian still leaves the water";
    EXPECT_EQ(controls().alpha, 1.0f) << "the controls come back after the boarding";
}

TEST_F(Rescue, ACivilianWithoutARescueControllerSaysSo) {
    // The object stays active and keeps its controller; only its tag changes. The civilian finds
    // the controller by tag, so that alone is enough to lose it.
    start(2, [this] { obj("/Rescue").tag = ""; });
    obj("/Player/JetSki").transform.setPosition(at("/Civilians/Civ1"));
    runAtSpeed(0.2, 0);
    EXPECT_EQ(count("pick"), 0);
    // The trigger is used up even though nobody boarded, so the message is not repeated on each
    // further step.
    EXPECT_FALSE(obj("/Civilians/Civ1").getComponent<VictimTriggerBehavior>()->once) << "the civilian was reached";
    EXPECT_TRUE(logged("/Civilians/Civ1: no active object tagged \"LevelController\" with a RiderController"));
}

// A waiting civilian keeps asking the level's rescue controller while the jet ski rests in
// its trigger; once that object is no longer the level's (untagged, or switched off), it
// is not asked again.
TEST_F(Rescue, AWaitingCivilianLetsGoOfAControllerThatIsNoLongerTheLevels) {
    const std::string missing = "/Civilians/Civ2: no active object tagged \"LevelController\" with a RiderController";
    // Searches for the text anywhere in a line, because count() would accept it only as the
    // complete message after the log's prefix.
    auto said = [this, &missing] {
        int n = 0;
        for (const auto& l : e->log().lines()) n += l.find(missing) != std::string::npos ? 1 : 0;
        return n;
    };
    for (const bool switchOff : {false, true}) {
        SCOPED_TRACE(switchOff ? "switched off" : "untagged");
        // Reloads the scene in the same engine, which restores the controller's tag and active
        // state for the second round. The log is carried over, so the counts in this loop are
        // compared with values taken earlier in the same round.
        start(2);
        stopBeside("/Civilians/Civ1");
        runAtSpeed(2.1, 0);
        ASSERT_TRUE(rider().carrying());
        const int waits = count("civilian 2 waits: civilian 1 is on board");
        obj("/Player/JetSki").transform.setPosition(at("/Civilians/Civ2") + engine::Vec3{0, 0, -3});
        runAtSpeed(0.5, 0);
        ASSERT_EQ(count("civilian 2 waits: civilian 1 is on board"), waits + 1);
        const int before = said();
        if (switchOff) obj("/Rescue").setActive(false);
        else obj("/Rescue").tag = "";
        runAtSpeed(0.2, 0);
        // Twelve more frames at rest add exactly one line: the civilian notices the loss once,
        // disarms and stops asking.
        EXPECT_EQ(said(), before + 1);
        EXPECT_FALSE(obj("/Civilians/Civ2").getComponent<VictimTriggerBehavior>()->once) << "boarded without one";
    }
}

}  // namespace
