// The vehicles folder's types for scene files.
#include "game/vehicles/register_vehicles.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_effect.h"
#include "engine/scene/registry.h"
#include "engine/ui/slider.h"
#include "game/vehicles/air_craft.h"
#include "game/vehicles/follow_camera.h"
#include "game/vehicles/jet_ski_killable.h"
#include "game/vehicles/ship_controller.h"
#include "game/vehicles/ship_motion.h"

// Lists which members of the jet ski, its model's motion, the aircraft and the follow cameras a
// scene file can set, and which methods can be called by name. The strings are looked up as text,
// so a C++ member can be renamed by changing only its pointer here, while changing a string breaks
// the scenes and stored calls that use it.
void registerVehicleTypes() {
    using S = ShipController;
    // Live state such as mSpeed and mTargetSteering is bound beside the settings, so a scene can
    // give the craft a starting speed. boatAnimator and mTrans are replaced in onStart whatever
    // the scene says. onUpdate adds its gear listener by the strings ShipController and
    // GearValueCheck, so both names here must match those.
    engine::registerType<S>("ShipController")
        .field("controlledByInput", &S::controlledByInput)
        .field("raycastPoints", &S::raycastPoints)
        .field("raycastMask", &S::raycastMask)
        .field("maxMovementSpeed", &S::maxMovementSpeed)
        .field("maxTurningSpeed", &S::maxTurningSpeed)
        .field("mInput", &S::mInput)
        .field("mSensitivity", &S::mSensitivity)
        .field("BoatEngine", &S::BoatEngine)
        .field("Throttle", &S::Throttle)
        .field("mSpeed", &S::mSpeed)
        .field("mSteering", &S::mSteering)
        .field("mTargetSpeed", &S::mTargetSpeed)
        .field("mTargetSteering", &S::mTargetSteering)
        .field("mTrans", &S::mTrans)
        .field("boatAnimator", &S::boatAnimator)
        .field("brakes", &S::brakes)
        .field("buttonControls", &S::buttonControls)
        .field("forward", &S::forward)
        .field("button", &S::button)
        .field("slider", &S::slider)
        .field("gear", &S::gear)
        .field("ChangeToJetski", &S::ChangeToJetski)
        .field("continueForward", &S::continueForward)
        .field("slideSpeed", &S::slideSpeed)
        .field("slideTurn", &S::slideTurn)
        .method("Brakes", &S::Brakes)
        .method("GearValueCheck", &S::GearValueCheck);
    // No fields are needed: Die looks up the ShipController on its own object at the moment it is
    // called.
    engine::registerType<JetSkiKillable>("JetSkiKillable").method("Die", &JetSkiKillable::Die);
    // onStart draws x and y of mOffset afresh and replaces mTrans, so scene values for those do
    // not last; mTime keeps its value as the starting phase.
    engine::registerType<ShipBobble>("ShipBobble")
        .field("control", &ShipBobble::control)
        .field("mTrans", &ShipBobble::mTrans)
        .field("mOffset", &ShipBobble::mOffset)
        .field("mTime", &ShipBobble::mTime);
    // The bank is steering times degrees: with 12, a steering of 0.5 gives 6 degrees about z.
    engine::registerType<ShipTilt>("ShipTilt")
        .field("control", &ShipTilt::control)
        .field("degrees", &ShipTilt::degrees)
        .field("mTrans", &ShipTilt::mTrans);

    // Each effect may be left empty, since ShipWake checks it before use, but without control its
    // update does nothing.
    engine::registerType<ShipWake>("ShipWake")
        .field("control", &ShipWake::control)
        .field("wake", &ShipWake::wake)
        .field("leftSpray", &ShipWake::leftSpray)
        .field("rightSpray", &ShipWake::rightSpray)
        .field("wakeSpeed", &ShipWake::wakeSpeed)
        .field("wakeRate", &ShipWake::wakeRate)
        .field("spraySteering", &ShipWake::spraySteering);

    using A = AirCraft;
    // Die is also a method name of JetSkiKillable; the type name in a stored call tells the two
    // apart.
    engine::registerType<A>("AirCraft")
        .field("speed", &A::speed)
        .field("pitch", &A::pitch)
        .field("roll", &A::roll)
        .field("thrust", &A::thrust)
        .field("grip", &A::grip)
        .field("horizontal", &A::horizontal)
        .field("vertical", &A::vertical)
        .field("m_Rigibody", &A::m_Rigibody)
        .field("ChangeToJetski", &A::ChangeToJetski)
        .field("tilt", &A::tilt)
        .field("collider", &A::collider)
        .field("aircraft", &A::aircraft)
        .field("inst", &A::inst)
        .field("gear", &A::gear)
        .method("Die", &A::Die);

    using F = FollowCamera;
    // yVelocity is smoothing state carried from frame to frame, so a value from the scene affects
    // the first step of the heading.
    engine::registerType<F>("FollowCamera")
        .field("target", &F::target)
        .field("smooth", &F::smooth)
        .field("distance", &F::distance)
        .field("height", &F::height)
        .field("Angle", &F::Angle)
        .field("shoulder", &F::shoulder)
        .field("cameraSwitchView", &F::cameraSwitchView)
        .field("lineOfSightMask", &F::lineOfSightMask)
        .field("wallMargin", &F::wallMargin)
        .field("yVelocity", &F::yVelocity)
        .field("Switch", &F::Switch)
        .method("CameraSwitch", &F::CameraSwitch);
    engine::registerType<ObjectDelayFollow>("ObjectDelayFollow")
        .field("target", &ObjectDelayFollow::target)
        .field("tr", &ObjectDelayFollow::tr);
}
