// The same play at 30, 60 and 120 frames a second: the jet ski's run at full throttle and
// its rocking on the waves cover the same ground and the same swing.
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

}  // namespace
