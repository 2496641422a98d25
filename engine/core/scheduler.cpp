// Runs routines and named calls in the order the frame promises, over a stable view:
// entries added while running wait for the next pass, removals happen after it.
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Holds started routines and named calls, and resumes or calls those that are due on each run(). A
// routine entry is a stack of coroutine handles of which the last one is resumed; nested routines
// are pushed by advance() and popped when done. Stopping and cancelling set flags, and entries are
// erased only when no pass is walking the lists. Each entry also shares its owner's liveness, so
// that work of a dead owner is skipped and dropped.
constexpr double kTimeSlack = 1e-6;  // the clock is a sum of frame times
}

Scheduler::~Scheduler() {
    for (auto& e : routines_) destroy(*e);
}

void Scheduler::start(Component& owner, Routine routine, std::string name) {
    if (!routine.valid()) return;
    if (!owner.gameObject().activeInHierarchy()) {
        log_.print("routine {} not started: {} is inactive", name.empty() ? "(unnamed)" : name, owner.gameObject().path());
        return;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner = &owner;
    entry->life = owner.liveness();
    entry->name = std::move(name);
    Routine::Handle h = routine.release();
    h.promise().clock = &time_.time;
    h.promise().frame = &time_.frame;
    entry->stack.push_back(h);
    // Entries sit behind unique_ptr, so `e` stays valid even if the routine starts others and
    // `routines_` reallocates.
    RoutineEntry& e = *entry;
    routines_.push_back(std::move(entry));
    advance(e);
    compact();
}

void Scheduler::stop(const Component& owner, std::string_view name) {
    for (auto& e : routines_)
        if (e->owner == &owner && e->name == name) e->stopped = true;
    // A routine may stop itself: its entry is still running, so compact() leaves it and advance()
    // breaks out after the resume returns.
    compact();
}

void Scheduler::stopAll(const Component& owner) {
    for (auto& e : routines_)
        if (e->owner == &owner) e->stopped = true;
    compact();
}

bool Scheduler::due(const Routine::Handle& h) const {
    const auto& p = h.promise().pending;
    switch (p.kind) {
        // The slack absorbs rounding in the summed clock: at time 1.9999999 a wait until 2.0 is
        // already due.
        case Routine::Pending::Kind::Seconds: return time_.time + kTimeSlack >= p.untilTime;
        case Routine::Pending::Kind::Frame: return time_.frame > p.afterFrame;
        // An empty condition never comes due.
        case Routine::Pending::Kind::Until: return p.until && p.until();
        case Routine::Pending::Kind::Child: return false;  // resumes when the child ends
        case Routine::Pending::Kind::None: return true;
    }
    return true;
}

void Scheduler::advance(RoutineEntry& e) {
    e.running = true;
    while (!e.stack.empty() && !e.stopped) {
        Routine::Handle h = e.stack.back();
        h.resume();
        if (e.stopped) break;
        auto& p = h.promise();
        if (p.error) {
            try {
                std::rethrow_exception(p.error);
            } catch (const std::exception& ex) {
                log_.print("error in routine {} of {}: {}", e.name, e.owner->gameObject().path(), ex.what());
            }
            // An error in a nested routine ends the whole stack; the routines waiting on it are
            // not resumed and do not see the exception.
            e.stopped = true;
            break;
        }
        if (h.done()) {
            h.destroy();
            e.stack.pop_back();
            continue;  // the routine that waited on it goes on at once
        }
        if (p.pending.kind == Routine::Pending::Kind::Child) {
            // With A waiting on B the stack goes from [A] to [A, B], and back to [A] when B ends.
            // The exchange leaves the stack as sole owner of the child, so destroy() cannot free
            // it twice.
            if (p.pending.child) e.stack.push_back(std::exchange(p.pending.child, {}));
            else p.pending.kind = Routine::Pending::Kind::None;
            continue;  // a nested routine runs at once up to its first wait
        }
        break;
    }
    e.running = false;
    if (e.stack.empty()) e.stopped = true;
}

void Scheduler::destroy(RoutineEntry& e) {
    while (!e.stack.empty()) {
        Routine::Handle h = e.stack.back();
        auto& p = h.promise();
        // A child is still here, not on the stack, when its parent was stopped during the same
        // resume that awaited it.
        if (p.pending.kind == Routine::Pending::Kind::Child && p.pending.child) p.pending.child.destroy();
        h.destroy();
        e.stack.pop_back();
    }
}

void Scheduler::compact() {
    if (busy_) return;
    // A running coroutine must not be destroyed, so its entry waits for a later compact().
    for (auto& e : routines_)
        if ((e->stopped || !e->life->alive) && !e->running) destroy(*e);
    std::erase_if(routines_, [](const auto& e) { return e->stack.empty() && !e->running; });
}

void Scheduler::invoke(Component& owner, std::string_view method, double delay, double interval) {
    calls_.push_back({&owner, owner.liveness(), std::string(method), time_.time + std::max(0.0, delay), interval});
}

void Scheduler::cancel(const Component& owner, std::string_view method) {
    for (auto& c : calls_)
        if (c.owner == &owner && (method.empty() || c.method == method)) c.cancelled = true;
    // During run() the entry is only marked, since erasing would shift the indices being walked.
    if (!busy_) std::erase_if(calls_, [](const CallEntry& c) { return c.cancelled; });
}

bool Scheduler::invoking(const Component& owner, std::string_view method) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const CallEntry& c) {
        return !c.cancelled && c.life->alive && c.owner == &owner && (method.empty() || c.method == method);
    });
}

void Scheduler::run() {
    busy_ = true;
    // Named calls stand still while the game is paused, even those already due.
    const std::size_t callCount = time_.timeScale > 0 ? calls_.size() : 0;
    // The count was taken up front, so calls added by handlers wait for the next pass. A repeating
    // call catches up: with interval 0.5, due 1.0 and time 2.1 it runs for 1.0, 1.5 and 2.0, then
    // stops at due 2.5. Beyond 64 rounds the rest is left to the next pass.
    for (std::size_t i = 0; i < callCount; ++i) {
        // calls_ may grow while a handler runs, so the entry is re-read after each call.
        for (int guard = 0; guard < 64; ++guard) {
            CallEntry& c = calls_[i];
            if (c.cancelled || !c.life->alive || time_.time + kTimeSlack < c.due) break;
            Component* owner = c.owner;
            // Copied, and the entry updated, before the call: the handler may grow `calls_` and
            // leave `c` dangling. A one-time call is thus already spent inside its own handler,
            // which may invoke the same method again.
            std::string method = c.method;
            if (c.interval > 0) c.due += c.interval;
            else c.cancelled = true;
            owner->call(method);
            if (calls_[i].interval <= 0) break;
        }
    }
    std::erase_if(calls_, [](const CallEntry& c) { return c.cancelled || !c.life->alive; });

    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.stopped || !e.life->alive || e.stack.empty()) continue;
        bool isDue = false;
        // The condition is the routine's own code and may throw; that stops this routine while the
        // others go on.
        try {
            isDue = due(e.stack.back());
        } catch (const std::exception& ex) {
            log_.print("error in wait of routine {}: {}", e.name, ex.what());
            e.stopped = true;
        }
        if (isDue) advance(e);
    }
    // Must be cleared first, or compact() would return without removing anything.
    busy_ = false;
    compact();
}

}  // namespace engine
