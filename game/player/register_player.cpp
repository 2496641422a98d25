// The player folder's types for scene files.
#include "game/player/register_player.h"

#include "engine/anim/animator.h"
#include "engine/scene/registry.h"
#include "engine/services/minimap.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/player/ai_robot_character.h"
#include "game/player/character.h"
#include "game/player/health.h"
#include "game/player/hit_flash.h"
#include "game/player/tps_controller.h"
#include "game/player/world_floor.h"

// Ties text names to C++ members so that a scene file can create these components, set their
// fields and call their methods by name. Each chain registers one type under a string, then adds
// members through pointers, so a member can be renamed in C++ while its string stays the same.
// Changing a string changes what scene data has to say.
void registerPlayerTypes() {
    engine::registerType<Health>("Health")
        .field("startingHealth", &Health::startingHealth)
        .field("isDead", &Health::isDead)
        .method("TakeDamage", &Health::TakeDamage);
    engine::registerType<AIRobotCharacter>("AIRobotCharacter");

    using C = Character;
    // The strings repeat the members' own spelling, "crossHiar" and "ChangeToTransfomer" included,
    // so correcting one here also means correcting the scene data. WheelClosed goes through a
    // lambda because its result has to be handed to startRoutine; the lambda ignores its argument.
    engine::registerType<C>("Character")
        .field("controllers", &C::controllers)
        .field("UITypes", &C::UITypes)
        .field("DemoTransformation", &C::DemoTransformation)
        .field("bikeAimator", &C::bikeAimator)
        .field("crossHiar", &C::crossHiar)
        .field("map", &C::map)
        .field("healthSlider", &C::healthSlider)
        .field("enemyHealthSlider", &C::enemyHealthSlider)
        .field("airjet", &C::airjet)
        .field("aiming", &C::aiming)
        .field("direction", &C::direction)
        .field("myHealth", &C::myHealth)
        .field("airCamera", &C::airCamera)
        .field("RobotCam", &C::RobotCam)
        .field("JetSkiCam", &C::JetSkiCam)
        .field("change", &C::change)
        .field("currentController", &C::currentController)
        .field("enemies", &C::enemies)
        .field("canTransform", &C::canTransform)
        .field("isFlying", &C::isFlying)
        .field("transformTimer", &C::transformTimer)
        .field("enableAutoAim", &C::enableAutoAim)
        .field("minimap", &C::minimap)
        .field("formNotice", &C::formNotice)
        .field("formNoticeSeconds", &C::formNoticeSeconds)
        .method("HideFormNotice", &C::HideFormNotice)
        .method("ChangeControllerVehicle", &C::ChangeControllerVehicle)
        .method("ChangeToTransfomer", &C::ChangeToTransfomer)
        .method("UpdateEnemiesAndMap", &C::UpdateEnemiesAndMap)
        .method("WheelClosed", engine::ArgKind::None,
                [](C& hub, const engine::Arg&) { hub.startRoutine(hub.WheelClosed(), "WheelClosed"); });

    // Gives the text for playerState's two values. ReadInput sets that field again on every
    // update, so a value from a scene lasts only until the first one.
    engine::registerEnum<TPSController::State>({{"idle", TPSController::State::idle}, {"moving", TPSController::State::moving}});
    using T = TPSController;
    // groundCheckDistance is measured from 1 unit above the robot's position, so the default of 1
    // just reaches that position and a smaller value stops short of it.
    engine::registerType<T>("TPSController")
        .field("turnSpeed", &T::turnSpeed)
        .field("groundCheckDistance", &T::groundCheckDistance)
        .field("playerState", &T::playerState)
        .method("Die", &T::Die);

    engine::registerType<HitFlash>("HitFlash")
        .field("left", &HitFlash::left)
        .field("right", &HitFlash::right)
        .field("top", &HitFlash::top)
        .field("bottom", &HitFlash::bottom)
        .field("flashSeconds", &HitFlash::flashSeconds)
        .field("peakAlpha", &HitFlash::peakAlpha);

    // A scene that leaves floorHeight out keeps -10.
    engine::registerType<WorldFloor>("WorldFloor").field("floorHeight", &WorldFloor::floorHeight);
}
