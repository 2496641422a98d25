// Angle helpers: the wrapped difference and the damped turn towards a heading, which
// takes the short way across 0/360 and across +-180 and never goes past its goal.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace {

TEST(SmoothDampAngle, StandsStillWithoutTimeAndSettlesWithIt) {
    float v = 0;
    EXPECT_FLOAT_EQ(engine::smoothDampAngle(10, 100, v, 0.3f, 0), 10);
    float a = 350;
    v = 0;
    for (int i = 0; i < 300; ++i) a = engine::smoothDampAngle(a, 20, v, 0.3f, 1.0f / 60);
    EXPECT_NEAR(engine::deltaAngle(a, 20), 0, 1e-3f) << "through 360, not back across 180";
    EXPECT_GT(a, 360 - 1e-3f);
}

// From each heading to the goal the short way: every step moves the same way, never past
// the goal, and after two seconds the heading sits on it (in the caller's own terms).
TEST(SmoothDampAngle, TurnsTheShortWayAcrossTheWrapWithoutOvershoot) {
    struct Case {
        float from, to, sign;  // sign: which way the short turn goes
    };
    for (const Case c : {Case{170, -170, +1}, Case{-170, 170, -1}, Case{190, 170, -1}, Case{10, 350, -1},
                         Case{350, 10, +1}, Case{0, 90, +1}, Case{0, 180.5f, -1}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        float a = c.from, v = 0;
        float span = std::fabs(engine::deltaAngle(c.from, c.to));
        float last = 0;
        for (int i = 0; i < 120; ++i) {
            a = engine::smoothDampAngle(a, c.to, v, 0.3f, 1.0f / 60);
            float turned = (a - c.from) * c.sign;
            ASSERT_GE(turned, last - 1e-4f) << "always the same way";
            ASSERT_LE(turned, span + 1e-3f) << "never past the goal";
            last = turned;
        }
        EXPECT_NEAR(engine::deltaAngle(a, c.to), 0, 1e-2f);
        EXPECT_NEAR(a - c.from, c.sign * span, 1e-2f) << "the short way, not round the long one";
    }
}

TEST(DeltaAngle, WrapsIntoMinus180To180) {
    EXPECT_FLOAT_EQ(engine::deltaAngle(170, -170), 20);
    EXPECT_FLOAT_EQ(engine::deltaAngle(-170, 170), -20);
    EXPECT_FLOAT_EQ(engine::deltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(engine::deltaAngle(0, -180), 180);
    EXPECT_FLOAT_EQ(engine::deltaAngle(720, 10), 10);
}

}  // namespace
