// The aircraft's attitude, thrust, contacts and death.
#include "game/vehicles/air_craft.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/store.h"
#include "engine/ui/slider.h"
#include "game/core/tags.h"
#include "game/level/level_manager.h"
#include "game/player/character.h"
#include "game/progress/game_manager.h"

namespace {
constexpr const char* kFirstTimeKey = "firstTime";
}

void AirCraft::onStart() { m_Rigibody = getComponent<engine::RigidBody>(); }

void AirCraft::onEnable() {
    if (auto* engineSound = getComponent<engine::AudioSource>()) engineSound->play();
    if (collider) collider->setActive(true);
    GameManager::Instance().jetskiflying = true;
    engine::Store& store = engine().store();
    if (store.getInt(kFirstTimeKey, 0) == 0) {
        if (inst) inst->setActive(true);
        store.setInt(kFirstTimeKey, 1);
    }
}

void AirCraft::onDisable() {
    if (collider) collider->setActive(false);
    GameManager::Instance().jetskiflying = false;
    if (aircraft) aircraft->setBool("change", false);
}

void AirCraft::onUpdate() {
    const float dt = static_cast<float>(engine().time().frameDelta);
    if (gear) {
        float lever = gear->value();
        if (lever == 0) vertical = -1;
        else if (lever == 1) vertical = 0;
        else if (lever == 2) vertical = 1;
    }
    auto* input = engine().system<engine::Input>();
    horizontal = input ? input->virtualAxis("Horizontal") : 0.0f;
    // Per frame, not per second: the turn and the climb follow the frame rate.
    float heading = transform().localEulerAngles().y + roll * horizontal;
    tilt += pitch * vertical;
    if (vertical != 0) tilt = engine::clampf(tilt, -kMaxTilt, kMaxTilt);
    else tilt = engine::lerpf(tilt, 0, engine::clamp01(dt * 0.8f));
    transform().setLocalEulerAngles({engine::clampf(-tilt, -kMaxPitch, kMaxPitch), heading, 0});
}

void AirCraft::onPhysicsStep() {
    if (horizontal != 0 && m_Rigibody) m_Rigibody->addForce(transform().forward() * speed, engine::ForceMode::VelocityChange);
}

void AirCraft::onCollisionEnter(const engine::Collision& other) {
    if (!other.other) return;
    if (other.other->compareTag(tags::WaterCollider)) {
        if (ChangeToJetski) ChangeToJetski->setActive(true);
        return;
    }
    if (!other.other->compareTag(tags::City)) return;
    engine::GameObject* group = other.other->parent();
    if (Character* hub = getComponentInParent<Character>()) hub->ChangeToTransfomer();
    // The block that was hit goes, whether or not the hub took the switch.
    if (group) group->setActive(false);
}

void AirCraft::onCollisionExit(const engine::Collision& other) {
    if (other.other && other.other->compareTag(tags::WaterCollider) && ChangeToJetski) ChangeToJetski->setActive(false);
}

void AirCraft::onTriggerEnter(const engine::Collision& other) {
    if (other.other && other.other->compareTag(tags::WaterCollider) && ChangeToJetski) ChangeToJetski->setActive(true);
}

void AirCraft::Die() {
    setEnabled(false);
    GameManager::Instance().GameStatus = "Loose";
    if (LevelManager* level = LevelManager::Instance()) level->OnLevelCheck();
}
