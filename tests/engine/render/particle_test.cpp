// Particle effects simulated headless at a fixed frame time: play, stop, isPlaying, the
// rate, a non-looping play's end and the start-lifetime multiplier.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/particle_effect.h"
#include "render_fixture.h"

namespace {

using engine::ParticleEffect;

ParticleEffect& effectOf(engine::Engine& e) {
    auto* p = e.find("/Fx")->getComponent<ParticleEffect>();
    EXPECT_NE(p, nullptr);
    return *p;
}

void run(engine::Engine& e, int frames) {
    for (int i = 0; i < frames; ++i) e.frame(1.0 / 50);
}

TEST(ParticleEffect, PlaysAtItsRateUntilStopped) {
    auto e = render_test::engineWith(R"([{ "name": "Fx", "components": [
      { "type": "ParticleEffect", "rate": 20, "looping": true, "startLifetime": 10 } ] }])");
    ParticleEffect& fx = effectOf(*e);
    run(*e, 5);
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_TRUE(fx.particles().empty());
    fx.play();
    EXPECT_TRUE(fx.isPlaying());
    run(*e, 50);  // one second at 20 a second
    EXPECT_EQ(fx.particles().size(), 20u);
    fx.stop();
    EXPECT_FALSE(fx.isPlaying());
    run(*e, 50);
    EXPECT_EQ(fx.particles().size(), 20u);  // stopped emitting; the particles live on
}

TEST(ParticleEffect, ANonLoopingPlayEndsAfterItsDurationAndLastParticle) {
    auto e = render_test::engineWith(R"([{ "name": "Fx", "components": [
      { "type": "ParticleEffect", "rate": 10, "duration": 0.5, "startLifetime": 0.3, "playOnStart": true } ] }])");
    ParticleEffect& fx = effectOf(*e);
    run(*e, 1);
    EXPECT_TRUE(fx.isPlaying());
    run(*e, 24);  // 0.5 s: emission ends
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_FALSE(fx.particles().empty());
    run(*e, 20);  // the last particles die 0.3 s later
    EXPECT_TRUE(fx.particles().empty());
    EXPECT_FALSE(fx.isPlaying());
}

TEST(ParticleEffect, LifetimeMultiplierSetsHowFarParticlesFly) {
    auto e = render_test::engineWith(R"([{ "name": "Fx", "position": [0, 0, 0], "components": [
      { "type": "ParticleEffect", "startSpeed": 10, "spread": 0, "burst": 1, "rate": 0 } ] }])");
    ParticleEffect& fx = effectOf(*e);
    fx.setStartLifetimeMultiplier(25.0f / fx.startSpeed);  // a shot that hits 25 units away
    EXPECT_FLOAT_EQ(fx.startLifetimeMultiplier(), 2.5f);
    fx.play();
    ASSERT_EQ(fx.particles().size(), 1u);
    float furthest = 0;
    for (int i = 0; i < 200 && !fx.particles().empty(); ++i) {
        furthest = fx.particles()[0].position.z;
        run(*e, 1);
    }
    EXPECT_TRUE(fx.particles().empty());
    EXPECT_NEAR(furthest, 25, 0.25);  // along the object's forward axis, dying at the hit
}

TEST(ParticleEffect, FrozenTimeFreezesParticlesAndDisablingClearsThem) {
    auto e = render_test::engineWith(R"([{ "name": "Fx", "components": [
      { "type": "ParticleEffect", "rate": 50, "looping": true, "playOnStart": true } ] }])");
    ParticleEffect& fx = effectOf(*e);
    run(*e, 10);
    auto count = fx.particles().size();
    ASSERT_GT(count, 0u);
    e->setTimeScale(0);
    run(*e, 10);
    EXPECT_EQ(fx.particles().size(), count);
    fx.setEnabled(false);
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_TRUE(fx.particles().empty());
}

TEST(ParticleEffect, PlayAndStopAreBindableHandlers) {
    auto e = render_test::engineWith(R"([{ "name": "Fx", "components": [
      { "type": "ParticleEffect", "looping": true } ] }])");
    ParticleEffect& fx = effectOf(*e);
    EXPECT_TRUE(fx.call("Play"));
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_TRUE(fx.call("Stop"));
    EXPECT_FALSE(fx.isPlaying());
}

// A wake: particles per unit travelled, so none while the craft stands still.
TEST(ParticleEffect, ATrailEmitsByDistanceAndNotAtRest) {
    auto e = render_test::engineWith(R"([{ "name": "Fx", "components": [
      { "type": "ParticleEffect", "rate": 0, "rateOverDistance": 2, "looping": true, "startLifetime": 100, "playOnStart": true } ] }])");
    ParticleEffect& fx = effectOf(*e);
    run(*e, 20);
    EXPECT_TRUE(fx.particles().empty()) << "standing still";
    engine::GameObject& o = *e->find("/Fx");
    for (int i = 1; i <= 10; ++i) {
        o.transform.setPosition({0, 0, static_cast<float>(i)});
        run(*e, 1);
    }
    EXPECT_EQ(fx.particles().size(), 20u) << "ten units at two a unit";
    fx.stop();
    o.transform.setPosition({0, 0, 50});
    fx.play();
    run(*e, 1);
    EXPECT_EQ(fx.particles().size(), 20u) << "a jump while stopped leaves no trail";
}

// A flash plays each time its object is switched on, not only the first time.
TEST(ParticleEffect, PlayOnEnableBurstsAtEverySwitchOn) {
    auto e = render_test::engineWith(R"([{ "name": "Fx", "active": false, "components": [
      { "type": "ParticleEffect", "burst": 5, "startLifetime": 100, "duration": 0.1, "playOnEnable": true } ] }])");
    engine::GameObject& o = *e->scene()->find("/Fx");  // inactive: the engine's find skips it
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        o.setActive(true);
        run(*e, 1);
        EXPECT_EQ(o.getComponent<ParticleEffect>()->particles().size(), 5u);
        o.setActive(false);
        run(*e, 1);
    }
}

}  // namespace
