// The same play at 30, 60 and 120 frames a second: the jet ski's run at full throttle
// covers the same ground, and its rocking on the waves the same swing.
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "game/vehicles/ship_controller.h"
#include "player_world.h"

namespace {

using player_test::World;

float skiRun(int fps) {
    World w;
    const float start = w.jetSki().transform.position().z;
    w.axis("Forward", 1);
    w.run(3.0, 1.0 / fps);
    return w.jetSki().transform.position().z - start;
}

TEST(FrameRate, TheJetSkiCoversTheSameGroundInThreeSecondsOfFullThrottle) {
    const float at60 = skiRun(60);
    ASSERT_GT(at60, 10);
    for (int fps : {30, 120}) {
        const float d = skiRun(fps);
        std::printf("jet ski, 3 s of full throttle: %.3f units at %d fps, %.3f at 60 fps\n", d, fps, at60);
        EXPECT_NEAR(d / at60, 1, 0.02) << fps << " fps";
    }
}

// The model's rocking follows the game clock: after the same second at full throttle it
// stands at the same angles (within a tenth of a degree of a swing of up to 3) whatever
// the frame rate.
TEST(FrameRate, TheJetSkiRocksAlikeAtEveryFrameRate) {
    auto rockAfterASecond = [](int fps) {
        World w;
        w.axis("Forward", 1);
        w.run(1.0, 1.0 / fps);
        return w.at("/Player/JetSki/Bob").transform.localEulerAngles();
    };
    const engine::Vec3 at60 = rockAfterASecond(60);
    for (int fps : {30, 120}) {
        const engine::Vec3 r = rockAfterASecond(fps);
        EXPECT_NEAR(engine::deltaAngle(at60.x, r.x), 0, 0.1f) << fps << " fps";
        EXPECT_NEAR(engine::deltaAngle(at60.z, r.z), 0, 0.1f) << fps << " fps";
    }
    EXPECT_GT(std::fabs(engine::deltaAngle(0, at60.x)) + std::fabs(engine::deltaAngle(0, at60.z)), 0.01f) << "it rocks";
}

}  // namespace
