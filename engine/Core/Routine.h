#pragma once
// Routines: work that spans frames, written as C++20 coroutines and resumed
// by the engine once per frame. A routine runs on a host component and ends
// with it (destroyed or deactivated), or when stopped through its handle.
//
//   engine::Routine CR_Blink(Sprite* s) {
//       co_await engine::wait::Seconds(0.25);      // game time (scaled)
//       co_await engine::wait::RealSeconds(1);     // real time
//       co_await engine::wait::NextFrame();
//       co_await engine::wait::EndOfFrame();
//       co_await engine::wait::Until([&] { return ready; });
//       co_await CR_Other();                        // runs a nested routine to its end
//   }
//   handle = StartRoutine(CR_Blink(s));             // from a Component
//
// Starting a routine runs it at once up to its first wait. Every wait lasts
// at least until the next frame. Coroutine lambdas must not capture: their
// captures die with the lambda object; pass what they need as parameters.
// An Until predicate captures only pointers and references: GCC 12 may
// destroy a temporary of a co_await operand twice, which is harmless only for
// what is trivially copyable (a captured shared_ptr is released twice).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Core/Time.h"

namespace engine {

class Component;
class RoutineScheduler;

namespace wait {
// Constructors rather than aggregates: clang 14 has no parenthesised aggregate initialisation.
struct Seconds {
    explicit Seconds(double s) : seconds(s) {}
    double seconds;
};
struct RealSeconds {
    explicit RealSeconds(double s) : seconds(s) {}
    double seconds;
};
struct NextFrame {};
struct EndOfFrame {};
struct Until {
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
}  // namespace wait

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class Routine {
public:
    struct WaitState {
        enum class Kind { None, GameTime, RealTime, NextFrame, EndOfFrame, Until, Child };
        Kind kind = Kind::None;
        double until = 0;
        uint64_t frame = 0;          // the frame in which the wait began
        bool beganInEndPhase = false;
        std::function<bool()> predicate;
        uint64_t child = 0;          // routine id the wait is for
    };

    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        promise_type* promise;
        WaitState state;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle) noexcept;
        void await_resume() const noexcept {}
    };

    struct ChildAwaiter {
        promise_type* promise;
        Handle child;
        uint64_t childId = 0;
        bool await_ready() noexcept;  // starts the child; ready when it finished at once
        void await_suspend(Handle) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        uint64_t id = 0;
        WaitState wait;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

        WaitAwaiter await_transform(wait::Seconds w);
        WaitAwaiter await_transform(wait::RealSeconds w);
        WaitAwaiter await_transform(wait::NextFrame);
        WaitAwaiter await_transform(wait::EndOfFrame);
        WaitAwaiter await_transform(wait::Until w);
        ChildAwaiter await_transform(Routine&& child);
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Owned by the Engine. Phases are driven by the frame loop.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* host, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* host);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;

    void ResumeUpdatePhase();
    void ResumeEndOfFramePhase();

    const Time& time() const { return time_; }
    bool InEndPhase() const { return inEndPhase_; }

private:
    friend struct Routine::ChildAwaiter;
    struct Entry {
        uint64_t id = 0;
        Component* host = nullptr;
        Routine::Handle handle;
        uint64_t parent = 0;
        std::vector<uint64_t> children;  // started by this one; some may have ended
        bool stopped = false;
        bool running = false;
    };

    uint64_t StartEntry(Component* host, Routine::Handle handle, uint64_t parent);
    void Run(Entry& entry);
    void Finish(Entry& entry);
    bool IsReady(const Entry& entry, bool endPhase) const;
    Entry* Find(uint64_t id) const;
    uint64_t CurrentId() const { return current_; }
    Component* CurrentHost() const;
    void ResumePhase(bool endPhase);
    // Drops the ended entries; unless forced, only once they are half of the list, so that
    // stopping the routines of many destroyed objects costs in proportion to them.
    void Compact(bool force = false);

    const Time& time_;
    std::vector<std::unique_ptr<Entry>> entries_;  // start order; ended ones wait for Compact
    std::unordered_map<uint64_t, Entry*> byId_;
    std::unordered_map<const Component*, std::vector<uint64_t>> byHost_;  // may list ended ones
    size_t ended_ = 0;  // entries in entries_ whose coroutine is gone
    uint64_t lastId_ = 0;
    uint64_t current_ = 0;
    int depth_ = 0;  // >0 while iterating entries_; compaction waits
    bool inEndPhase_ = false;
};

}  // namespace engine
