// The aircraft's attitude, thrust, contacts and death.
#include "game/vehicles/air_craft.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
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
        if (inst) {
            inst->setActive(true);
            startRoutine(closeHelp(), "closeHelp");
        }
        store.setInt(kFirstTimeKey, 1);
    }
}

// The help says its piece and gets out of the way of the flying.
engine::Routine AirCraft::closeHelp() {
    co_await engine::WaitSeconds{kHelpSeconds};
    if (inst) inst->setActive(false);
}

void AirCraft::onDisable() {
    if (collider) collider->setActive(false);
    if (inst) inst->setActive(false);  // the help is about flying
    GameManager::Instance().jetskiflying = false;
    if (aircraft) aircraft->setBool("change", false);
    overWater_ = false;
    onWaterBed_ = false;
    showJetSkiButton(false);
}

// R climbs and F dives while held, moving the on-screen lever as a thumb would; letting
// go puts it back to level flight.
void AirCraft::readKeyboardLever(bool open) {
    if (!gear) return;
    engine::Input& input = engine::Input::of(engine());
    const bool up = open && input.key(engine::Key::R), down = open && input.key(engine::Key::F);
    if (up != down) {
        gear->SetValue(up ? 2.0f : 0.0f);
        keyboardLever_ = true;
    } else if (keyboardLever_) {
        gear->SetValue(1);
        keyboardLever_ = false;
    }
}

void AirCraft::onUpdate() {
    const float dt = static_cast<float>(engine().time().frameDelta);
    // The per-frame steps were tuned at 60 frames a second; scaled by the frame's length
    // they give the same flight at any frame rate, and exactly the tuned one at 60.
    const float frames = dt * 60;
    engine::Input& input = engine::Input::of(engine());
    auto read = [&input](const char* name) { return input.virtualAxis(name); };
    const bool open = gate_.open(ControlGate::controlsShown(gear ? &gear->gameObject() : nullptr),
                                 read("Horizontal") != 0 || read("Forward") != 0);
    readKeyboardLever(open);
    if (gear) {
        float lever = gear->value();
        if (lever == 0) vertical = -1;
        else if (lever == 1) vertical = 0;
        else if (lever == 2) vertical = 1;
    }
    horizontal = open ? read("Horizontal") : 0.0f;
    thrust = open ? std::max(0.0f, read("Forward")) : 0.0f;
    float heading = transform().localEulerAngles().y + roll * horizontal * frames;
    tilt += pitch * vertical * frames;
    if (vertical != 0) tilt = engine::clampf(tilt, -kMaxTilt, kMaxTilt);
    else tilt = engine::lerpf(tilt, 0, engine::clamp01(dt * 0.8f));
    transform().setLocalEulerAngles({engine::clampf(-tilt, -kMaxPitch, kMaxPitch), heading, 0});
    showJetSkiButton(jetSkiCanLand());
}

void AirCraft::levelOff() {
    tilt = 0;
    vertical = 0;
    keyboardLever_ = false;
    if (gear) gear->SetValue(1);
    const engine::Vec3 e = transform().localEulerAngles();
    transform().setLocalEulerAngles({0, e.y, 0});
}

void AirCraft::onPhysicsStep() {
    if (!m_Rigibody || m_Rigibody->isKinematic()) return;
    const engine::Vec3 nose = transform().forward();
    if (horizontal != 0 || thrust > 0) m_Rigibody->addForce(nose * speed, engine::ForceMode::VelocityChange);
    // An aircraft flies where its nose points: what drifts sideways after a turn dies away.
    if (grip <= 0) return;
    const engine::Vec3 v = m_Rigibody->velocity();
    const engine::Vec3 sideways = v - nose * engine::dot(v, nose);
    const float step = static_cast<float>(engine().time().deltaTime);
    m_Rigibody->setVelocity(v - sideways * engine::clamp01(grip * step));
}

void AirCraft::showJetSkiButton(bool shown) {
    if (ChangeToJetski && ChangeToJetski->activeSelf() != shown) ChangeToJetski->setActive(shown);
}

bool AirCraft::jetSkiCanLand() const { return (overWater_ || onWaterBed_) && jetSkiFitsBelow(); }

namespace {

bool ownPart(const engine::GameObject* o, const engine::GameObject& self) {
    return o && (o == &self || o->compareTag(tags::Player) || o->isChildOf(self));
}

}  // namespace

// The jet ski comes down on the water straight below, level and facing the world's
// forward axis. It fits there when the first solid thing below is the water bed (not a
// roof, not the shore) and its hull would touch nothing solid (a wall beside it).
bool AirCraft::jetSkiFitsBelow() const {
    engine::Physics& physics = engine::Physics::of(engine());
    const engine::Vec3 p = transform().position();
    engine::RaycastQuery ray;
    ray.origin = p + engine::Vec3{0, 1, 0};
    ray.direction = {0, -1, 0};
    ray.maxDistance = kLandingRayLength;
    ray.hitTriggers = false;
    const engine::GameObject* below = nullptr;
    physics.raycastAll(ray, below_);
    for (const engine::RaycastHit& hit : below_) {
        if (ownPart(hit.object, gameObject())) continue;
        below = hit.object;
        break;
    }
    if (!below || !below->compareTag(tags::WaterCollider)) return false;
    engine::OverlapQuery query;
    query.layerMask = engine::Layers::kDefaultRaycastMask & ~(1u << engine::Layers::kWater);
    query.hitTriggers = false;
    for (engine::Collider* c : physics.overlapBox({p.x, kHullHalfSize.y + 0.05f, p.z}, kHullHalfSize, {}, query))
        if (!ownPart(&c->gameObject(), gameObject())) return false;
    return true;
}

void AirCraft::onCollisionEnter(const engine::Collision& other) {
    if (!other.other) return;
    if (other.other->compareTag(tags::WaterCollider)) {
        onWaterBed_ = true;
        return;
    }
    if (!other.other->compareTag(tags::City)) return;
    engine::GameObject* group = other.other->parent();
    if (Character* hub = getComponentInParent<Character>()) hub->ChangeToTransfomer();
    // The block that was hit goes, whether or not the hub took the switch.
    if (group) group->setActive(false);
}

// The button follows where the aircraft is: low over the water (inside the air just over
// it, or down on the water bed) and over open water; it is brought up to date each frame.
void AirCraft::onCollisionExit(const engine::Collision& other) {
    if (other.other && other.other->compareTag(tags::WaterCollider)) onWaterBed_ = false;
}

void AirCraft::onTriggerEnter(const engine::Collision& other) {
    if (other.other && other.other->compareTag(tags::WaterCollider)) overWater_ = true;
}

// However the aircraft came to be low over the water (taking off inside it, a cut-scene
// putting it there), it counts as low over the water while it is.
void AirCraft::onTriggerStay(const engine::Collision& other) {
    if (other.other && other.other->compareTag(tags::WaterCollider)) overWater_ = true;
}

void AirCraft::onTriggerExit(const engine::Collision& other) {
    if (other.other && other.other->compareTag(tags::WaterCollider)) overWater_ = false;
}

void AirCraft::Die() {
    setEnabled(false);
    GameManager::Instance().GameStatus = "Loose";
    if (LevelManager* level = LevelManager::Instance()) level->OnLevelCheck();
}
