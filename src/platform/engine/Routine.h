#pragma once
// Waiting routines as C++20 coroutines. A component starts one with
// `startRoutine(myRoutine())`; the body runs at once up to its first wait,
// and the scene resumes it when the wait is over. A routine belongs to its
// component and is dropped, unfinished, when that component is destroyed.
//
//   Routine Blink() {
//       co_await WaitForSeconds{1.f};   // scaled game time
//       co_await NextFrame{};           // the next frame's routine stage
//       co_await WaitForEndOfFrame{};   // after this frame is drawn
//   }

#include <coroutine>
#include <exception>
#include <utility>

namespace dl {

struct WaitForSeconds { float seconds; };
struct NextFrame {};
struct WaitForEndOfFrame {};

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float seconds = 0.f;  // requested wait; the scene turns it into a due time
        double resumeAt = 0.0;
        bool fresh = false;   // wait set since the scene last looked

        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Game code never throws; a stray exception ends the routine.
        void unhandled_exception() noexcept {}

        std::suspend_always await_transform(WaitForSeconds w) noexcept {
            wait = WaitKind::Seconds;
            seconds = w.seconds;
            fresh = true;
            return {};
        }
        std::suspend_always await_transform(NextFrame) noexcept {
            wait = WaitKind::NextFrame;
            fresh = true;
            return {};
        }
        std::suspend_always await_transform(WaitForEndOfFrame) noexcept {
            wait = WaitKind::EndOfFrame;
            fresh = true;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace dl
