// A pair of keys blended through its prepared arc gives slerp's floats to the bit: keys
// far apart, close enough to be blended linearly, on opposite sides of the sphere, equal,
// and times before, inside and past the pair.
#include <gtest/gtest.h>

#include <random>

#include "engine/anim/anim_player.h"

namespace {

using engine::Quat;

TEST(KeyArc, GivesSlerpsFloatsForEveryKindOfPair) {
    struct Pair {
        const char* what;
        Quat a, b;
    };
    const Quat swing = Quat::euler({25, 0, 0}), back = Quat::euler({-25, 0, 0});
    const Pair pairs[] = {
        {"far apart", swing, back},
        {"a right angle", Quat::identity(), Quat::euler({0, 90, 0})},
        {"close: blended linearly", Quat::euler({10, 0, 0}), Quat::euler({11, 0, 0})},
        {"opposite signs", swing, Quat{-back.x, -back.y, -back.z, -back.w}},
        {"equal", swing, swing},
        {"half a turn", Quat::identity(), Quat::euler({0, 180, 0})},
    };
    const float times[] = {-0.5f, 0.0f, 1e-7f, 0.25f, 0.5f, 0.73f, 0.999999f, 1.0f, 1.5f};
    for (const Pair& p : pairs) {
        const engine::KeyArc arc(p.a, p.b);
        for (float t : times)
            EXPECT_TRUE(engine::sameBits(arc.at(t), engine::slerp(p.a, p.b, t))) << p.what << " at " << t;
    }
    // And a sweep over random pairs, as clips from models bring them.
    std::mt19937 rng(5);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same pairs every run
    std::uniform_real_distribution<float> deg(-180, 180), unit(0, 1);
    for (int i = 0; i < 2000; ++i) {
        const Quat a = Quat::euler({deg(rng), deg(rng), deg(rng)}), b = Quat::euler({deg(rng), deg(rng), deg(rng)});
        const engine::KeyArc arc(a, b);
        const float t = unit(rng);
        ASSERT_TRUE(engine::sameBits(arc.at(t), engine::slerp(a, b, t))) << "pair " << i;
    }
}

}  // namespace
