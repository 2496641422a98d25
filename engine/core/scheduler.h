// Timed routines and delayed or repeating calls of the engine, all in game time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class Component;
class Log;
struct Time;

class Scheduler {
public:
    Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine at once up to its first wait, then keeps it until it ends.
    void start(Component& owner, Routine routine, std::string name);
    void stop(const Component& owner, std::string_view name);
    void stopAll(const Component& owner);

    void invoke(Component& owner, std::string_view method, double delay, double interval);
    void cancel(const Component& owner, std::string_view method);  // "" cancels all
    [[nodiscard]] bool invoking(const Component& owner, std::string_view method) const;

    // Step 4 of the frame: due calls, then routines due to resume.
    void run();
    [[nodiscard]] std::size_t routineCount() const { return routines_.size(); }

private:
    struct RoutineEntry {
        Component* owner;
        std::shared_ptr<Liveness> life;
        std::string name;
        std::vector<Routine::Handle> stack;  // innermost nested routine last
        bool running = false;
        bool stopped = false;
    };
    struct CallEntry {
        Component* owner;
        std::shared_ptr<Liveness> life;
        std::string method;
        double due;
        double interval;  // <= 0: once
        bool cancelled = false;
    };
    [[nodiscard]] bool due(const Routine::Handle& h) const;
    void advance(RoutineEntry& e);
    void destroy(RoutineEntry& e);
    void compact();

    const Time& time_;
    Log& log_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<CallEntry> calls_;
    bool busy_ = false;  // inside run(): removals wait until it ends
};

}  // namespace engine
