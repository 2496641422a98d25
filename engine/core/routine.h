// Timed routines: C++20 coroutines owned by a component. A routine runs at once up to
// its first wait and resumes from the engine's frame loop; waits follow game time.
//
//   engine::Routine LevelManager::OnLevelStatus() {
//       co_await engine::WaitSeconds{2.0};
//       ...
//   }
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

struct WaitSeconds {
    double seconds = 0;  // of game time
};
struct WaitFrame {};  // resume in the next frame
namespace detail {
// g++ 12 destroys a temporary written inside a co_await expression a second time when
// the routine is dropped while it waits there. A condition that owns memory (a lambda
// capturing a shared_ptr or a string) would be freed twice, so such a condition must be
// a named local (`auto ready = [h] {...}; co_await WaitUntil{ready};`); conditions that
// own nothing (capturing `this`, references, numbers) may be written in place.
template <class F>
constexpr bool safeInPlace = std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;
}  // namespace detail

struct WaitUntil {
    template <class F>
    WaitUntil(F&& f) : condition(std::forward<F>(f)) {  // NOLINT: implicit on purpose
        static_assert(detail::safeInPlace<F>, "keep a condition that owns memory in a named local (see routine.h)");
    }
    std::function<bool()> condition;
};
struct WaitWhile {
    template <class F>
    WaitWhile(F&& f) : condition(std::forward<F>(f)) {  // NOLINT: implicit on purpose
        static_assert(detail::safeInPlace<F>, "keep a condition that owns memory in a named local (see routine.h)");
    }
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type;
    struct Pending {
        double untilTime = 0;        // WaitSeconds: the game clock at which to resume
        std::uint64_t afterFrame = 0;  // WaitFrame: resume in a later frame than this
        std::function<bool()> until;  // WaitUntil (WaitWhile is stored negated)
        std::coroutine_handle<promise_type> child;  // a nested routine that must finish first
        enum class Kind { None, Seconds, Frame, Until, Child } kind = Kind::None;
    };

    struct promise_type {
        Pending pending;
        std::exception_ptr error;
        // Filled by the scheduler when the routine is started, so waits can read the clock.
        const double* clock = nullptr;
        const std::uint64_t* frame = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(const WaitSeconds& w);
        std::suspend_always await_transform(const WaitFrame&);
        std::suspend_always await_transform(WaitUntil&& w);
        std::suspend_always await_transform(WaitWhile&& w);
        // co_await another routine: it starts at once and this one waits until it ends.
        std::suspend_always await_transform(Routine&& child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }
    [[nodiscard]] Handle release() { return std::exchange(handle_, {}); }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace engine
