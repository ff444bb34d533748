#pragma once
// Routines: C++20 coroutines that run one step per frame on a host component.
//
//   Routine Fade(Image* img) {
//       co_await Seconds(1);
//       while (...) { ...; co_await NextFrame(); }
//       co_await OtherRoutine();   // runs a nested routine to its end
//   }
//   host->StartRoutine(Fade(img));
//
// Parameters are copied into the coroutine frame; do not start a lambda coroutine whose
// captures die before it ends (pass what it needs as parameters instead).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/Handle.h"

namespace lv {

class Component;
struct RoutineSlot;

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineSlot* slot = nullptr;
        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(HandleType h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(o._h) { o._h = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Reset(); _h = o._h; o._h = {}; }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }
    bool Valid() const { return static_cast<bool>(_h); }

    // Awaiting a routine from another one runs it in place until it ends.
    bool await_ready() const noexcept { return !_h || _h.done(); }
    std::coroutine_handle<> await_suspend(HandleType parent) noexcept;
    void await_resume() const noexcept {}

    HandleType Release() { auto h = _h; _h = {}; return h; }

private:
    void Reset() { if (_h) { _h.destroy(); _h = {}; } }
    HandleType _h;
};

// Identifies a started routine; default value means none.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

enum class WaitKind { None, Frame, Seconds, Until, While };

struct RoutineSlot {
    uint64_t id = 0;
    Component* host = nullptr;
    Liveness::Id hostLife;
    Routine::HandleType root;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    uint64_t waitFrame = 0;
    double resumeAt = 0;
    std::function<bool()> predicate;
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

// Awaitables.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) noexcept;
    void await_resume() const noexcept {}
};
struct Seconds {
    explicit Seconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) noexcept;
    void await_resume() const noexcept {}
};
// Resumes in the first later frame in which the predicate is true (Until) or false (While).
//
// The awaitable is trivially destructible on purpose: g++ 12 may destroy temporaries of a
// co_await expression twice. The predicate is moved out of the caller's lambda (a moved-from
// closure is safe to destroy again) into a heap copy that the scheduler takes over when the
// routine suspends. Always co_await these at once.
struct PredicateAwait {
    template <class F> explicit PredicateAwait(F&& predicate)
        : predicate(new std::function<bool()>(std::forward<F>(predicate))) {}
    std::function<bool()>* predicate;
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}

protected:
    void Suspend(Routine::HandleType h, WaitKind kind) noexcept;
};
struct Until : PredicateAwait {
    using PredicateAwait::PredicateAwait;
    void await_suspend(Routine::HandleType h) noexcept { Suspend(h, WaitKind::Until); }
};
struct While : PredicateAwait {
    using PredicateAwait::PredicateAwait;
    void await_suspend(Routine::HandleType h) noexcept { Suspend(h, WaitKind::While); }
};
static_assert(std::is_trivially_destructible_v<Until> && std::is_trivially_destructible_v<While>);

class RoutineScheduler {
public:
    static RoutineId Start(Component* host, Routine routine);
    static void Stop(RoutineId id);
    static void StopAll(Component* host);
    static bool IsRunning(RoutineId id);
    // Resumes every routine whose wait is over (the frame loop calls it once per frame).
    static void Step();
    static size_t Count();
    static void Clear();

private:
    static void Resume(RoutineSlot& slot);
    static void Finish(RoutineSlot& slot);
    static bool Due(const RoutineSlot& slot);
};

}  // namespace lv
