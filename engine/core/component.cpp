// Component state changes and the calls a component makes on its engine.
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

// Forwards a component's state changes, timed calls and routines to the engine and its scheduler,
// both reached through object_. Apart from setEnabled and typeName, these calls therefore need a
// component that is already attached to an object.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform; }
Engine& Component::engine() const { return object_->engine(); }

std::string Component::typeName() const { return type_ ? type_->name : std::string("Component"); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // On an inactive object only the flag changes; Engine::activate reads it later.
    if (!object_ || !object_->activeInHierarchy_ || destroying_) return;
    // live_ keeps onEnable and onDisable paired: a component enabled from its own onCreate goes
    // live here, and activate then skips it.
    if (on && !live_) engine().enableComponent(*this);
    if (!on && live_) engine().disableComponent(*this);
}

void Component::startRoutine(Routine routine, std::string name) {
    engine().scheduler().start(*this, std::move(routine), std::move(name));
}
void Component::stopRoutine(std::string_view name) { engine().scheduler().stop(*this, name); }
void Component::stopAllRoutines() { engine().scheduler().stopAll(*this); }

void Component::invoke(std::string_view method, double delay) { engine().scheduler().invoke(*this, method, delay, 0); }
void Component::invokeRepeating(std::string_view method, double firstDelay, double interval) {
    engine().scheduler().invoke(*this, method, firstDelay, interval);
}
void Component::cancelInvoke() { engine().scheduler().cancel(*this, ""); }
void Component::cancelInvoke(std::string_view method) { engine().scheduler().cancel(*this, method); }
bool Component::isInvoking(std::string_view method) const { return engine().scheduler().invoking(*this, method); }

bool Component::call(std::string_view method, const Arg& arg) {
    // A component without a type has no handlers, so it takes the same path as an unknown name: a
    // log line and false.
    const MethodInfo* m = type_ ? type_->method(method) : nullptr;
    if (!m) {
        engine().log().print("no handler {}.{} on {}", typeName(), method, object_->path());
        return false;
    }
    engine().guarded(*this, "handler", [&] { m->call(*this, arg); });
    return true;
}

}  // namespace engine
