// The hub's lifecycle and its two kinds of form switch.
#include "game/player/character.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/services/minimap.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/core/form_index.h"
#include "game/core/tags.h"
#include "game/level/level_manager.h"
#include "game/level/sound_manager.h"
#include "game/player/ai_robot_character.h"
#include "game/player/health.h"
#include "game/progress/game_manager.h"
#include "game/vehicles/air_craft.h"

namespace {

void setActive(const engine::Ref<engine::GameObject>& g, bool active) {
    if (g) g->setActive(active);
}

engine::Vec3 velocityOf(const engine::GameObject* g) {
    auto* body = g ? g->getComponent<engine::RigidBody>() : nullptr;
    return body ? body->velocity() : engine::Vec3{};
}

void setVelocity(engine::GameObject* g, engine::Vec3 v) {
    if (auto* body = g ? g->getComponent<engine::RigidBody>() : nullptr) body->setVelocity(v);
}

// Keeps the object's x and z and puts it at the height of the water and the ground.
void toGroundHeight(engine::Transform& t) {
    engine::Vec3 p = t.position();
    t.setPosition({p.x, 0, p.z});
}

// Set while a switch runs, so contact events that the switch itself causes (a form
// leaving a trigger as it is switched off) cannot start a second one inside it.
class SwitchScope {
public:
    explicit SwitchScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~SwitchScope() { flag_ = false; }
    SwitchScope(const SwitchScope&) = delete;
    SwitchScope& operator=(const SwitchScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

void Character::onCreate() { myHealth = getComponent<Health>(); }

void Character::onStart() {
    _instance = this;
    currentController = form(form::JetSki);
    enemies.clear();
    for (AIRobotCharacter* e : engine().findObjectsOfType<AIRobotCharacter>()) enemies.emplace_back(e);
    pointMinimap(map.get(), currentController.get());
    placeCrosshair(crosshairRest());
}

void Character::onUpdate() {
    // A form switch in this update does not change the level: asked once a frame.
    const bool rescue = rescueLevel();
    if (rescue) setEnemySliderShown(false);
    transformTimer += static_cast<float>(engine().time().frameDelta);
    canTransform = transformTimer >= kSwitchCooldown;
    if (healthSlider && myHealth) healthSlider->SetValue(myHealth->CurrentHealth());
    ChangeControllerInput();
    if (enableAutoAim) AutoAiming(rescue);
}

void Character::ChangeControllerInput() {
    engine::Input& input = engine::Input::of(engine());
    // A paused game (a panel up, the pause menu, a decided level) takes no form switch.
    if (engine().time().timeScale == 0) return;
    if (!input.anyPressOrRelease()) return;  // a quiet frame: no key went down
    if (input.keyDown(engine::Key::Q)) ChangeControllerVehicle(form::Aircraft);
    // From the aircraft, E is its jet ski button: it works only where that button shows.
    if (input.keyDown(engine::Key::E)) {
        const AirCraft* plane = currentController ? currentController->getComponent<AirCraft>() : nullptr;
        if (!plane || plane->jetSkiCanLand()) ChangeControllerVehicle(form::JetSki);
    }
    if (input.keyDown(engine::Key::T)) ChangeToTransfomer();
}

// The robot on land asking for the jet ski (E, T, its "Jet ski" button): the jet ski only
// goes on the water, so the switch is refused with a notice. The robot walking into the
// bay still turns into it, and the aircraft has its own over-water button.
bool Character::refuseJetSkiOnLand() {
    engine::GameObject* live = currentController.get();
    if (!live || live != form(form::Robot) || !live->activeInHierarchy() || waterBelow(*live)) return false;
    engine().log().print("form: no jet ski on land");
    if (formNotice) {
        formNotice->setActive(true);
        cancelInvoke("HideFormNotice");
        invoke("HideFormNotice", formNoticeSeconds);
    }
    return true;
}

void Character::HideFormNotice() {
    if (formNotice) formNotice->setActive(false);
}

bool Character::waterBelow(const engine::GameObject& live) const {
    engine::Physics& physics = engine::Physics::of(engine());
    engine::RaycastQuery ray;
    ray.origin = live.transform.position() + engine::Vec3{0, 1, 0};
    ray.direction = {0, -1, 0};
    ray.maxDistance = 4;
    ray.hitTriggers = false;
    for (const engine::RaycastHit& hit : physics.raycastAll(ray)) {
        const engine::GameObject* o = hit.object;
        if (!o || o->isChildOf(gameObject()) || o->compareTag(tags::Player)) continue;
        return o->compareTag(tags::WaterCollider);
    }
    return false;
}

void Character::UpdateEnemiesAndMap() {
    enemies.clear();
    for (AIRobotCharacter* e : engine().findObjectsOfType<AIRobotCharacter>()) enemies.emplace_back(e);
    nearestFrame_ = std::numeric_limits<std::uint64_t>::max();  // robots may have come or gone
    pointMinimap(map.get(), currentController.get());
}

void Character::ChangeControllerVehicle(int id) {
    if (id < 0 || id >= form::Count || !form(id)) {
        engine().log().print("Character on {}: ChangeControllerVehicle({}) has no such form (forms 0 to {} are set)",
                             gameObject().path(), id, static_cast<int>(controllers.size()) - 1);
        return;
    }
    if (switching_ || !canTransform || (myHealth && myHealth->isDead)) return;
    if (id == form::JetSki && refuseJetSkiOnLand()) return;
    SwitchScope scope(switching_);
    // The transformation's side follows the form reached: from the robot the next
    // transformation gives the jet ski, from the jet ski or the aircraft the robot.
    change = id == form::Robot;
    switch (id) {
        case form::JetSki:
            startRoutine(WheelClosed(), "WheelClosed");
            pointMinimap(minimap.get(), form(form::JetSki));
            showCrosshair(false);
            setActive(airCamera, false);
            isFlying = false;
            setActive(RobotCam, false);
            setActive(JetSkiCam, true);
            break;
        case form::Aircraft:
            pointMinimap(minimap.get(), form(form::Aircraft));
            showCrosshair(false);
            setActive(airCamera, true);
            isFlying = true;
            setActive(RobotCam, false);
            setActive(JetSkiCam, false);
            break;
        default:
            pointMinimap(minimap.get(), form(form::Robot));
            showCrosshair(true);
            setActive(airCamera, false);
            isFlying = false;
            setActive(RobotCam, true);
            setActive(JetSkiCam, false);
            break;
    }
    hideAllFormsAndPanels();
    playTransformSound();
    engine::GameObject& next = *form(id);
    engine::GameObject* old = currentController.get();
    if (old) {
        next.transform.setPosition(old->transform.position());
        next.transform.setRotation(old->transform.rotation());
    }
    engine::Vec3 velocity = velocityOf(old);
    if (id == form::JetSki) {
        next.transform.setRotation(engine::Quat::identity());
        engine::Vec3 local = next.transform.localPosition();
        next.transform.setLocalPosition({local.x, 0, local.z});
    }
    next.setActive(true);
    setPanel(id, true);
    currentController = &next;
    setVelocity(&next, velocity);
    transformTimer = 0;
    // Refused from now on, not only from the next frame: a form the switch puts into the
    // water (the robot under the aircraft) must not start a second switch at once.
    canTransform = false;
    pointMinimap(map.get(), currentController.get());
}

void Character::ChangeToTransfomer() {
    if (switching_ || !canTransform || (myHealth && myHealth->isDead)) return;
    engine::GameObject* robot = form(form::Robot);
    if (!robot) {
        engine().log().print("Character on {}: ChangeToTransfomer needs the robot as form 2", gameObject().path());
        return;
    }
    if (change && refuseJetSkiOnLand()) return;
    SwitchScope scope(switching_);
    hideAllFormsAndPanels();
    playTransformSound();
    engine::GameObject* old = currentController.get();
    if (old) {
        engine::Vec3 p = old->transform.position();
        robot->transform.setPosition({p.x, 0, p.z});
        robot->transform.setRotation(old->transform.rotation());
    }
    setVelocity(robot, velocityOf(old));
    currentController = robot;
    change = !change;
    // The crosshair is the robot's: it comes with the robot and goes with it.
    showCrosshair(change);
    if (DemoTransformation) {
        DemoTransformation->transform.setPositionAndRotation(robot->transform.position(), robot->transform.rotation());
        DemoTransformation->setActive(true);
    }
    if (change) {
        if (bikeAimator) bikeAimator->crossFade("BikeToRobot", 0);
        setActive(RobotCam, true);
        setActive(JetSkiCam, false);
        setActive(airCamera, false);
        toGroundHeight(robot->transform);
        setPanel(form::Robot, true);
    } else {
        if (bikeAimator) bikeAimator->crossFade("RobotToBike", 0);
    }
    transformTimer = 0;
    canTransform = false;
    startRoutine(WaitToFinishAnimation(), "WaitToFinishAnimation");
}

engine::Routine Character::WaitToFinishAnimation() {
    while (bikeAimator && bikeAimator->normalizedTime() < 1.0) co_await engine::WaitFrame{};
    setActive(DemoTransformation, false);
    engine::GameObject* robot = form(form::Robot);
    if (!robot) co_return;
    if (change) {
        setActive(RobotCam, true);
        setActive(JetSkiCam, false);
        setActive(airCamera, false);
        robot->setActive(true);
        setPanel(form::Robot, true);
        toGroundHeight(robot->transform);
        pointMinimap(minimap.get(), robot);
    } else if (engine::GameObject* jetSki = form(form::JetSki)) {
        setActive(RobotCam, false);
        setActive(JetSkiCam, true);
        setActive(airCamera, false);
        setPanel(form::JetSki, true);
        jetSki->setActive(true);
        engine::Vec3 p = robot->transform.position();
        jetSki->transform.setPosition({p.x, 0, p.z});
        jetSki->transform.setRotation(robot->transform.rotation());
        currentController = jetSki;
        pointMinimap(minimap.get(), jetSki);
        engine::Vec3 world = jetSki->transform.position();
        jetSki->transform.setLocalPosition({world.x, 0, world.z});
    }
    pointMinimap(map.get(), currentController.get());
}

engine::Routine Character::WheelClosed() {
    if (airjet) airjet->setBool("change", false);
    co_await engine::WaitSeconds{2};
}

// ---- small helpers ------------------------------------------------------------------

bool Character::rescueLevel() const {
    if (!levelManager_) levelManager_ = engine().findObjectOfType<LevelManager>();
    LevelManager* level = levelManager_.get();
    if (!level || !level->gameObject().activeInHierarchy()) return false;
    int i = GameManager::Instance().CurrentLevel - 1;
    return i >= 0 && i < static_cast<int>(level->Levels.size()) && level->Levels[static_cast<std::size_t>(i)].isRescueLevel;
}

engine::GameObject* Character::form(int id) const {
    if (id < 0 || id >= static_cast<int>(controllers.size())) return nullptr;
    return controllers[static_cast<std::size_t>(id)].get();
}

void Character::setPanel(int id, bool active) const {
    if (id >= 0 && id < static_cast<int>(UITypes.size())) setActive(UITypes[static_cast<std::size_t>(id)], active);
}

void Character::hideAllFormsAndPanels() const {
    for (auto& c : controllers) setActive(c, false);
    for (auto& p : UITypes) setActive(p, false);
}

void Character::pointMinimap(engine::MinimapView* view, engine::GameObject* target) const {
    if (view) view->target = target;
}

void Character::playTransformSound() const {
    if (SoundManager* s = SoundManager::Instance()) s->PlayEffect(s->transformingSound.get());
}
