#pragma once
// Resumable routines on C++20 coroutines. A routine is a function returning Routine that uses
//   co_await NextFrame();            // resume next frame
//   co_await WaitSeconds(0.5f);      // scaled game time
//   co_await WaitRealtime(0.5f);     // unscaled time
//   co_await WaitUntil([&]{ ... });  // checked once per frame
//   co_await OtherRoutine();         // run a nested routine to its end
// Routines are owned by a Behaviour (StartRoutine) and die with it; they run on the main thread.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace hl {

struct FrameTime {
  float dt = 0;          // scaled by the global time scale
  float unscaledDt = 0;  // real frame time
};

class Routine {
 public:
  struct promise_type {
    std::function<bool(const FrameTime&)> wait;  // answers true when the routine may go on
    std::coroutine_handle<promise_type> child;
    // A routine stopped while it awaits another (its owner died mid-animation) takes the awaited one
    // with it.
    ~promise_type() {
      if (child) child.destroy();
    }
    promise_type() = default;
    promise_type(const promise_type&) = delete;
    promise_type& operator=(const promise_type&) = delete;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(h_); }
  bool Done() const { return !h_ || h_.done(); }
  Handle Release() { return std::exchange(h_, {}); }

  // Steps the routine once; answers true when it has finished.
  static bool Step(Handle h, const FrameTime& t);

  // Awaiting a routine runs it as a child and resumes the parent when it ends.
  bool await_ready() const noexcept { return Done(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> parent) noexcept {
    parent.promise().child = Release();
  }
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// Base of the wait awaitables: stores the predicate in the awaiting routine's promise.
struct WaitPredicate {
  std::function<bool(const FrameTime&)> pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(pred); }
  void await_resume() const noexcept {}
};

inline WaitPredicate NextFrame() {
  return {[](const FrameTime&) { return true; }};
}
inline WaitPredicate WaitSeconds(float seconds) {
  auto left = std::make_shared<float>(seconds);
  return {[left](const FrameTime& t) {
    *left -= t.dt;
    return *left <= 0;
  }};
}
inline WaitPredicate WaitRealtime(float seconds) {
  auto left = std::make_shared<float>(seconds);
  return {[left](const FrameTime& t) {
    *left -= t.unscaledDt;
    return *left <= 0;
  }};
}
inline WaitPredicate WaitUntil(std::function<bool()> cond) {
  return {[c = std::move(cond)](const FrameTime&) { return c(); }};
}

// Shared between a Behaviour's list and the handles given out, so a handle can stop its routine.
struct RoutineState {
  Routine::Handle handle;
  bool finished = false;
  ~RoutineState();
};

class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool Running() const {
    auto s = state_.lock();
    return s && !s->finished;
  }
  std::weak_ptr<RoutineState> State() const { return state_; }
  void Clear() { state_.reset(); }

 private:
  std::weak_ptr<RoutineState> state_;
};

}  // namespace hl
