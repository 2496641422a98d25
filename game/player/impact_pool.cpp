// Reuse of the sparks where shots land.
#include "game/player/impact_pool.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_effect.h"

namespace {

// Same slack as the engine's delayed destruction, so a copy goes at the frame it did.
constexpr double kTimeSlack = 1e-6;

}  // namespace

engine::GameObject& ImpactPool::show(engine::Engine& e, const engine::GameObject& impact, engine::Vec3 at,
                                     engine::Quat facing, double seconds) {
    engine::GameObject* copy = nullptr;
    for (auto& c : copies_)
        if (c && !c->activeSelf() && !c->destroyed()) {
            copy = c.get();
            break;
        }
    if (copy) {
        copy->transform.setPosition(at);
        copy->transform.setRotation(facing);
        for (auto& c : copy->components())
            if (auto* fx = dynamic_cast<engine::ParticleEffect*>(c.get())) fx->restart();
    } else {
        copy = &e.spawn(impact, at, facing);
        copy->addComponent<ImpactTimer>();
        std::erase_if(copies_, [](const engine::Ref<engine::GameObject>& c) { return !c; });
        copies_.emplace_back(copy);
    }
    if (auto* timer = copy->getComponent<ImpactTimer>()) timer->until = e.time().time + seconds;
    copy->setActive(true);
    return *copy;
}

void ImpactTimer::onUpdate() {
    if (engine().time().time + kTimeSlack >= until) gameObject().setActive(false);
}
