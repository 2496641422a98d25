// How each kind of wait records itself in the routine's promise for the scheduler.
#include "engine/core/routine.h"

namespace engine {

// Turns each co_await operand into a fresh Pending record and suspends; the scheduler reads the
// record later to decide when to resume. Times are stored as absolute values: WaitSeconds{2.0} at
// clock 10.5 gives untilTime 12.5.
std::suspend_always Routine::promise_type::await_transform(const WaitSeconds& w) {
    pending = {};
    pending.kind = Pending::Kind::Seconds;
    pending.untilTime = (clock ? *clock : 0.0) + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(const WaitFrame&) {
    pending = {};
    pending.kind = Pending::Kind::Frame;
    pending.afterFrame = frame ? *frame : 0;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil&& w) {
    pending = {};
    pending.kind = Pending::Kind::Until;
    pending.until = std::move(w.condition);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile&& w) {
    pending = {};
    pending.kind = Pending::Kind::Until;
    pending.until = [c = std::move(w.condition)] { return !c(); };
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine&& child) {
    pending = {};
    pending.kind = Pending::Kind::Child;
    // The handle must leave `child`, whose destructor would otherwise destroy the coroutine. The
    // clocks are passed on before its first resume because its own waits read them.
    Handle h = child.release();
    if (h) {
        h.promise().clock = clock;
        h.promise().frame = frame;
    }
    pending.child = h;
    return {};
}

}  // namespace engine
