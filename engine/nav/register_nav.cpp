// NavAgent as scene files name it, with the checks its values must pass.
#include "engine/nav/register_nav.h"

#include "engine/nav/nav_agent.h"
#include "engine/scene/checked_field.h"

namespace engine {

// Describes NavAgent to scene files once per process, putting a range check on the numeric tuning
// fields and leaving the rest unchecked.
void registerNavTypes() {
    static bool done = false;
    if (done) return;
    // Later calls return early, so no checked field is appended to fieldOrder twice.
    done = true;
    auto t = registerType<NavAgent>("NavAgent");
    // The first string is the field's key, the second only starts the failure message: -2.5 is
    // refused with "got -2.5".
    checkedField(t, "speed", &NavAgent::speed, atLeast(0, "speed"));
    checkedField(t, "acceleration", &NavAgent::acceleration, atLeast(0, "acceleration"));
    checkedField(t, "angularSpeed", &NavAgent::angularSpeed, atLeast(0, "angularSpeed"));
    checkedField(t, "stoppingDistance", &NavAgent::stoppingDistance, atLeast(0, "stoppingDistance"));
    // Strict, unlike atLeast: 0 fails here but passes for speed.
    checkedField(t, "radius", &NavAgent::radius, above(0, "radius"));
    checkedField(t, "height", &NavAgent::height, above(0, "height"));
    t.field("autoBraking", &NavAgent::autoBraking)
        .field("baseOffset", &NavAgent::baseOffset)
        .field("isStopped", &NavAgent::isStopped)
        .field("destination", &NavAgent::destination)
        .field("onArrive", &NavAgent::onArrive)
        .method("Stop", &NavAgent::stop)
        .method("Resume", &NavAgent::resume)
        .method("ResetPath", &NavAgent::resetPath);
}

}  // namespace engine
