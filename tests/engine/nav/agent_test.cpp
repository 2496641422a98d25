// Agents: walking around a wall, stopping within the stopping distance, the path flags
// and remaining distance, speed and turning limits, stop and resume, arrival events, and
// agents with no mesh to walk on.
#include <algorithm>
#include <cmath>

#include "nav_fixture.h"

namespace {

using nav_test::kFloorAndWall;
using nav_test::scene;
using nav_test::World;

// Builds a level with the floor, the wall and one agent at (0, 0, -5). Both arguments are spliced
// into JSON as they are: agentFields follows the "type" entry and extra follows the whole object,
// so each must be empty or start with a comma.
std::string walker(const std::string& agentFields, const std::string& extra = "") {
    return scene(std::string(kFloorAndWall) + R"(,
        {"name": "Walker", "position": [0, 0, -5], "components": [{"type": "NavAgent")" +
                 agentFields + R"(}]})" + extra);
}

// Steps one frame at a time, because the speed limit and the ban on crossing the wall must hold on
// the way and not just at the end.
TEST(Agent, WalksAroundTheWallToItsDestination) {
    World w(walker(R"(, "destination": [0, 0, 5], "onArrive": [{"call": "Log.Write", "arg": "walker: arrived"}])"));
    auto& agent = w.agent("/Walker");
    auto& t = w.object("/Walker").transform;
    float widest = 0, fastest = 0;
    bool crossed = false;
    // Ends on the frame that logs the arrival, or gives up after 600 frames, which is ten seconds.
    for (int i = 0; i < 60 * 10 && w.linesWith("walker: arrived") == 0; ++i) {
        engine::Vec3 before = t.position();
        w.frames(1);
        engine::Vec3 after = t.position();
        widest = std::max(widest, std::fabs(after.x));
        // Distance covered in one frame times 60 frames a second gives metres a second: 0.05 m in
        // a frame is 3 m/s.
        fastest = std::max(fastest, engine::distance(before, after) * 60);
        // Remembers whether any frame found the agent inside the strip the wall fills, 5 m to
        // either side of the origin and half a metre deep each way.
        crossed |= std::fabs(after.x) < 5 && std::fabs(after.z) < 0.5f;
        EXPECT_NEAR(after.y, 0, 0.1f) << "stands on the floor";
    }
    EXPECT_EQ(w.linesWith("walker: arrived"), 1);
    EXPECT_LT(engine::distance(t.position(), {0, 0, 5}), 0.02f);
    EXPECT_FALSE(crossed) << "never through the wall";
    // The wall ends 5 m from the middle, so a walk around it must have gone wider than that.
    EXPECT_GT(widest, 5.0f);
    EXPECT_LE(fastest, agent.speed + 0.01f);
    EXPECT_NEAR(agent.remainingDistance(), 0, 0.011f);
    EXPECT_EQ(agent.velocity().length(), 0);
    w.frames(30);
    EXPECT_EQ(w.linesWith("walker: arrived"), 1) << "arrival is told once";
}

// Setting a destination only files a request. Until the agent's next update the path is pending
// and hasPath stays false; one frame later the two have swapped.
TEST(Agent, PathIsPendingUntilItsNextUpdate) {
    World w(walker(""));
    w.frames(2);
    auto& agent = w.agent("/Walker");
    EXPECT_FALSE(agent.hasPath());
    EXPECT_TRUE(agent.setDestination({8, 0, -5}));
    EXPECT_TRUE(agent.pathPending());
    EXPECT_FALSE(agent.hasPath());
    w.frames(1);
    EXPECT_FALSE(agent.pathPending());
    EXPECT_TRUE(agent.hasPath());
    // The frame that found the path has also moved the agent, so the 8 m straight walk is already
    // shorter by one step, the velocity times a sixtieth of a second.
    EXPECT_NEAR(agent.remainingDistance(), 8 - agent.velocity().length() / 60, 0.05f);
}

struct StopCase {
    float stoppingDistance;
    bool autoBraking;
};

class Stopping : public ::testing::TestWithParam<StopCase> {};

TEST_P(Stopping, StopsWithinTheStoppingDistanceAndReportsWhatIsLeft) {
    const StopCase& c = GetParam();
    // The fields are joined as JSON text, giving for example "stoppingDistance": 1.500000,
    // "autoBraking": true.
    World w(walker(", \"stoppingDistance\": " + std::to_string(c.stoppingDistance) +
                   ", \"autoBraking\": " + (c.autoBraking ? "true" : "false") + R"(, "destination": [8, 0, -5])"));
    w.frames(60 * 6);
    auto& agent = w.agent("/Walker");
    float left = engine::distance(w.object("/Walker").transform.position(), {8, 0, -5});
    // A stopping distance of 0 still needs some tolerance, so the limit never falls below 0.01 m:
    // 0 allows 0.011 m and 3 allows 3.001 m.
    EXPECT_LE(left, std::max(c.stoppingDistance, 0.01f) + 0.001f);
    // Without braking the agent may overrun the line further: for 1.5 m it must halt more than 1.4
    // m away with braking, but only more than 1.15 m without.
    EXPECT_GT(left, c.stoppingDistance - (c.autoBraking ? 0.1f : 0.35f)) << "but not much nearer";
    EXPECT_NEAR(agent.remainingDistance(), left, 0.02f);
    EXPECT_TRUE(agent.hasPath());
    EXPECT_FALSE(agent.pathPending());
}

INSTANTIATE_TEST_SUITE_P(Distances, Stopping,
                         ::testing::Values(StopCase{0, true}, StopCase{1.5f, true}, StopCase{3, true}, StopCase{1.5f, false}));

TEST(Agent, SpeedsUpAtItsAccelerationAndTurnsAtItsAngularSpeed) {
    World w(walker(R"(, "speed": 4, "acceleration": 2, "angularSpeed": 90)"));
    w.frames(1);
    auto& agent = w.agent("/Walker");
    agent.setDestination({-8, 0, -5});  // to its left, behind its shoulder
    w.frames(30);
    EXPECT_NEAR(agent.velocity().length(), 1.0f, 0.05f) << "2 m/s^2 for half a second";
    // Half a second at 90 degrees a second is 45 degrees. deltaAngle gives the signed difference,
    // so a yaw reported as 315 also counts as -45.
    float yaw = w.object("/Walker").transform.eulerAngles().y;
    EXPECT_NEAR(engine::deltaAngle(0, yaw), -45, 2) << "90 degrees a second towards -x";
    // At this rate the whole 1.5 seconds would allow 135 degrees, so ending at -90 shows that the
    // turn halts once the agent faces its way.
    w.frames(60);
    EXPECT_NEAR(engine::deltaAngle(0, w.object("/Walker").transform.eulerAngles().y), -90, 1);
}

TEST(Agent, StopKeepsThePathAndResumeGoesOn) {
    World w(walker(R"(, "destination": [8, 0, -5])"));
    w.frames(30);
    auto& agent = w.agent("/Walker");
    agent.stop();
    // One frame passes before the position is sampled, so the stop has taken effect and the
    // comparison below can be exact.
    w.frames(1);
    engine::Vec3 held = w.object("/Walker").transform.position();
    w.frames(30);
    EXPECT_EQ(w.object("/Walker").transform.position(), held);
    EXPECT_EQ(agent.velocity().length(), 0);
    // The path outlives the stop, which is why resume needs no new destination.
    EXPECT_TRUE(agent.hasPath());
    agent.resume();
    w.frames(60 * 4);
    EXPECT_LT(engine::distance(w.object("/Walker").transform.position(), {8, 0, -5}), 0.02f);
}

// Measures a walk independently of any agent by adding up the straight pieces between the corners
// of a fresh path. It throws when there is no path, since a length of 0 would pass for a real
// answer; a single corner does give 0.
float walkLength(const World& w, engine::Vec3 from, engine::Vec3 to) {
    auto corners = w.nav->findPath(from, to);
    if (!corners || corners->empty()) throw std::runtime_error("no path in the fixture");
    float len = 0;
    for (std::size_t i = 1; i < corners->size(); ++i) len += engine::distance((*corners)[i - 1], (*corners)[i]);
    return len;
}

// A stopped agent measures what is left of its walk every update without moving; what
// it reports must follow its corridor wherever that goes, never the corners it found
// before: moved by code past the wall's first corner, and given a new destination.
TEST(Agent, StandingAgentMeasuresFromWhereItNowStands) {
    World w(scene(std::string(kFloorAndWall) + R"(,
        {"name": "Walker", "position": [5, 0, -1.8], "components": [{"type": "NavAgent", "isStopped": true,
         "destination": [4.5, 0, 2.5]}]})"));
    auto& agent = w.agent("/Walker");
    auto& t = w.object("/Walker").transform;
    // Path finding goes on while the agent is stopped, so a few frames are enough for it to have a
    // path to measure.
    w.frames(3);
    ASSERT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.remainingDistance(), walkLength(w, t.position(), {4.5f, 0, 2.5f}), 0.02f);

    const float before = agent.remainingDistance();
    t.setPosition({6, 0, -0.4f});  // a slide, not a jump: around the corner the walk turned at
    w.frames(1);
    EXPECT_EQ(t.position(), (engine::Vec3{6, 0, -0.4f})) << "a stopped agent does not move";
    const float now = walkLength(w, t.position(), {4.5f, 0, 2.5f});
    // Guards the next check: if the slide hardly shortened the walk, a distance taken from the old
    // corners could pass as well.
    EXPECT_LT(now, before - 1) << "the fixture must cut a corner off the walk";
    EXPECT_NEAR(agent.remainingDistance(), now, 0.02f);

    agent.setDestination({-4, 0, -3});
    w.frames(2);
    EXPECT_NEAR(agent.remainingDistance(), walkLength(w, t.position(), {-4, 0, -3}), 0.02f);
    EXPECT_EQ(t.position(), (engine::Vec3{6, 0, -0.4f}));
}

TEST(Agent, DestroyedAgentLeavesItsObjectWhereItIs) {
    World w(walker(R"(, "destination": [8, 0, -5])"));
    w.frames(40);
    // Destroys the component and not the object, so the transform can still be looked up
    // afterwards.
    w.engine.destroy(w.agent("/Walker"));
    w.frames(1);
    engine::Vec3 at = w.object("/Walker").transform.position();
    // Shows that the agent was well on its way when it was destroyed; otherwise standing still
    // afterwards would prove nothing.
    EXPECT_GT(at.x, 0.5f);
    w.frames(60);
    EXPECT_EQ(w.object("/Walker").transform.position(), at);
}

TEST(Agent, MovedByCodeWalksOnFromThere) {
    World w(walker(R"(, "destination": [0, 0, 5])"));
    w.frames(10);
    // Puts the agent on the destination's side of the wall, about 8.5 m from the goal, in the
    // middle of its walk. It must go on from the new place without being given its destination
    // again.
    w.object("/Walker").transform.setPosition({-8, 0, 8});
    w.frames(60 * 4);
    EXPECT_LT(engine::distance(w.object("/Walker").transform.position(), {0, 0, 5}), 0.02f);
}

TEST(Agent, WithoutAMeshStandsStillAndSaysSoOnce) {
    World w(scene(R"({"name": "Walker", "position": [1, 2, 3], "components": [{"type": "NavAgent", "destination": [5, 0, 5]}]})"));
    w.frames(30);
    EXPECT_EQ(w.object("/Walker").transform.position(), (engine::Vec3{1, 2, 3}));
    // Thirty frames pass with a destination set, yet the complaint is logged a single time and not
    // once a frame.
    EXPECT_EQ(w.linesWith("nav: /Walker has no navigation mesh to walk on"), 1);
    EXPECT_FALSE(w.agent("/Walker").hasPath());
}

TEST(Agent, BadFieldStopsTheLoad) {
    // This test sets up its own engine instead of a World, so it registers the nav types itself
    // before the scene is built.
    engine::registerNavTypes();
    engine::EngineConfig quiet;
    quiet.logToStderr = false;
    engine::Engine e(quiet);
    try {
        (void)engine::buildScene(
            e, nlohmann::json::parse(scene(R"({"name": "W", "components": [{"type": "NavAgent", "speed": -1}]})")), "l.json");
        FAIL() << "loaded";
    } catch (const engine::DataError& err) {
        // The whole message is compared: the file, the path to the field, the rule and the value
        // that broke it.
        EXPECT_STREQ(err.what(), "l.json: /objects/0/components/0/speed: speed must be at least 0, got -1");
    }
}

}  // namespace
