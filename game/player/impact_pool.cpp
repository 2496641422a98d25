// Reuse of the sparks where shots land.
#include "game/player/impact_pool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_effect.h"

namespace {

// Same slack as the engine's delayed destruction, so a copy goes at the frame it did.
constexpr double kTimeSlack = 1e-6;
// Copies made ahead at most, whatever a designer sets the rate to.
constexpr int kMaxReserved = 16;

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
        copy = &makeCopy(e, impact, at, facing);
    }
    if (auto* timer = copy->getComponent<ImpactTimer>()) timer->until = e.time().time + seconds;
    copy->setActive(true);
    return *copy;
}

engine::GameObject& ImpactPool::makeCopy(engine::Engine& e, const engine::GameObject& impact, engine::Vec3 at,
                                         engine::Quat facing) {
    engine::GameObject& copy = e.spawn(impact, at, facing);
    copy.addComponent<ImpactTimer>();
    std::erase_if(copies_, [](const engine::Ref<engine::GameObject>& c) { return !c; });
    copies_.emplace_back(&copy);
    return copy;
}

int ImpactPool::copiesFor(double shotsPerSecond, double seconds) {
    if (!(shotsPerSecond > 0) || !(seconds > 0)) return 1;
    // One more than the shots a lifetime holds: the oldest copy goes off only in the
    // update after the physics step that fires the next shot.
    double out = std::ceil(shotsPerSecond * seconds) + 1;
    return static_cast<int>(std::min(out, static_cast<double>(kMaxReserved)));
}

void ImpactPool::reserve(engine::Engine& e, const engine::GameObject& impact, int count) {
    count = std::min(count, kMaxReserved);
    copies_.reserve(static_cast<std::size_t>(std::max(count, 0)));
    while (static_cast<int>(copies_.size()) < count) {
        engine::GameObject& copy = makeCopy(e, impact, impact.transform.position(), impact.transform.rotation());
        copy.setActive(false);
        // Room for its sparks now, so the first show of a copy does not grow their list.
        for (auto& c : copy.components())
            if (auto* fx = dynamic_cast<engine::ParticleEffect*>(c.get())) fx->reserveRoom();
    }
}

void ImpactTimer::onUpdate() {
    if (engine().time().time + kTimeSlack >= until) gameObject().setActive(false);
}
