#pragma once
// Timed routines as C++20 coroutines. Every coroutine type the game uses comes
// through this header.
#include <functional>
#include <memory>
#include <utility>

// GCC and newer libc++ have <coroutine>; the libc++ of the browser toolchain only
// the experimental one, with the same names.
#if __has_include(<coroutine>)
#include <coroutine>
namespace gh::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace gh::coro
#else
#include <experimental/coroutine>
namespace gh::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace gh::coro
#endif

namespace gh {

class Behaviour;

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, Until, Routine };

struct RoutineState {
  WaitKind wait = WaitKind::None;
  double until = 0;  // game or real clock value at which the wait ends
  std::function<bool()> predicate;
  std::shared_ptr<bool> childDone;
  std::shared_ptr<bool> done = std::make_shared<bool>(false);
};

class Routine {
 public:
  struct promise_type {
    RoutineState state;
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_{};
};

// A started routine; awaiting it waits until it has finished.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<bool> done) : done_(std::move(done)) {}
  bool done() const { return !done_ || *done_; }
  bool await_ready() const { return done(); }
  void await_suspend(Routine::Handle h) const {
    h.promise().state.wait = WaitKind::Routine;
    h.promise().state.childDone = done_;
  }
  void await_resume() const {}
  const std::shared_ptr<bool>& token() const { return done_; }

 private:
  std::shared_ptr<bool> done_;
};

// Waits in game time: stretched by the time scale, frozen while paused.
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const {}
};

// Waits in real time, whatever the time scale.
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const {}
};

struct NextFrame {
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().state.wait = WaitKind::NextFrame; }
  void await_resume() const {}
};

struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) {
    h.promise().state.wait = WaitKind::Until;
    h.promise().state.predicate = std::move(predicate);
  }
  void await_resume() const {}
};

}  // namespace gh
