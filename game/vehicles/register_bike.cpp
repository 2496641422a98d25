// The bike side's types for scene files.
#include "game/vehicles/register_bike.h"

#include "engine/scene/checked_field.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"
#include "engine/services/services.h"
#include "game/vehicles/bike.h"
#include "game/vehicles/bike_camera.h"
#include "game/vehicles/bike_killable.h"
#include "game/vehicles/bike_race.h"
#include "game/vehicles/draw_line.h"

// Ties the text names used in scene files to the bike side's C++ types, fields and callable
// methods. Service types go in first, since a type below names its base from that package, and
// repeat calls return at once.
void registerBikeTypes() {
    static bool done = false;
    if (done) return;
    // Set before any of the work, so a call made while registration is still running returns too.
    done = true;
    engine::registerServiceTypes();  // the package's bike is the base of the game's

    auto bike = engine::registerType<MyBike>("MyBike");
    // Bound apart from the chain below because it goes through checkedField with a condition built
    // by above(0); the chained fields carry none.
    engine::checkedField(bike, "speed", &MyBike::speed, engine::above(0, "speed"));
    // The strings are scene keys, so spellings such as rearWHeel and bikeRigibody must stay or
    // scenes that use them no longer match.
    bike.field("steerAmount", &MyBike::steerAmount)
        .field("leanAmount", &MyBike::leanAmount)
        .field("frontWheelTrans", &MyBike::frontWheelTrans)
        .field("rearWHeelTrans", &MyBike::rearWHeelTrans)
        .field("frontWheel", &MyBike::frontWheel)
        .field("rearWHeel", &MyBike::rearWHeel)
        .field("forward", &MyBike::forward)
        .field("turn", &MyBike::turn)
        .field("bikeRigibody", &MyBike::bikeRigibody);

    // Every field and handler of the package's bike is found through its base.
    engine::registerType<KillableMotorbike>("KillableMotorbike").base<engine::Motorbike>();

    using C = MyBikeCam;
    // The follow settings carry the same names as FollowRig's and are listed one by one; Switch is
    // not among them, though FollowCamera's registration has it.
    engine::registerType<C>("MyBikeCam")
        .field("target", &C::target)
        .field("smooth", &C::smooth)
        .field("distance", &C::distance)
        .field("height", &C::height)
        .field("Angle", &C::Angle)
        .field("shoulder", &C::shoulder)
        .field("lineOfSightMask", &C::lineOfSightMask)
        .field("wallMargin", &C::wallMargin)
        .field("yVelocity", &C::yVelocity)
        .field("restTime", &C::restTime)
        .field("myRigidbody", &C::myRigidbody)
        .method("RestBike", &C::RestBike);

    engine::registerType<DrawLine>("DrawLine").field("wayPoints", &DrawLine::wayPoints);

    // Ride is bound by name so that a handler stored as text can find it.
    engine::registerType<BonusRide>("BonusRide").field("track", &BonusRide::track).method("Ride", &BonusRide::Ride);
    engine::registerType<BikeRace>("BikeRace")
        .field("bike", &BikeRace::bike)
        .field("timerText", &BikeRace::timerText)
        .field("bestText", &BikeRace::bestText)
        .field("finishPanel", &BikeRace::finishPanel)
        .field("finishText", &BikeRace::finishText)
        .method("RideAgain", &BikeRace::RideAgain)
        .method("MainMenu", &BikeRace::MainMenu);
    engine::registerType<RaceLine>("RaceLine").field("race", &RaceLine::race).field("finish", &RaceLine::finish);
}
