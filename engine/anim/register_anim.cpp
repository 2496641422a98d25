// The Animator's scene fields and handlers, and the values inspect can read from it.
#include "engine/anim/register_anim.h"

#include <limits>

#include "engine/anim/anim_codec.h"
#include "engine/anim/animator.h"
#include "engine/scene/checked_field.h"
#include "engine/scene/registry.h"

namespace engine {

// Describes Animator to the scene registry, once per process: a static flag turns later calls into
// no-ops. Settable fields go through the type builder, speed through a range check, and the
// playback values are added as read-only fields whose getters ask the live Animator.
void registerAnimTypes() {
    static bool done = false;
    if (done) return;
    done = true;

    auto animator = registerType<Animator>("Animator")
                        .field("graph", &Animator::graph)
                        .field("applyRootMotion", &Animator::applyRootMotion)
                        .field("bindJoints", &Animator::bindJoints)
                        .method("Play", ArgKind::String, [](Animator& a, const Arg& arg) {
                            if (auto* s = std::get_if<std::string>(&arg)) a.play(*s);
                            else a.engine().log().print("anim: {}: Animator.Play needs a state name", a.gameObject().path());
                        });
    // The upper end is the largest float, so for ordinary values just the lower bound matters: 0
    // is accepted, -0.5 is not.
    checkedField(animator, "speed", &Animator::speed,
                 within(0.0f, std::numeric_limits<float>::max(), "an Animator's speed is 0 or more"));
    addReadOnly<Animator>(animator, "state", [](const Animator& a) { return json(a.currentStateName()); });
    addReadOnly<Animator>(animator, "normalizedTime", [](const Animator& a) { return json(a.normalizedTime()); });
    addReadOnly<Animator>(animator, "nextState", [](const Animator& a) { return json(a.nextStateName()); });
    addReadOnly<Animator>(animator, "parameters", [](const Animator& a) {
        json p = json::object();
        // Without a graph there are no names to ask for, so the result is an empty object. With
        // one, the names come from the graph and the values from this Animator.
        if (!a.graph) return p;
        for (const AnimParameter& param : a.graph->parameters) {
            if (param.kind == AnimParamKind::Bool) p[param.name] = a.getBool(param.name);
            else p[param.name] = a.getFloat(param.name);
        }
        return p;
    });
}

}  // namespace engine
