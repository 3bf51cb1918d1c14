#pragma once
// The coroutine runtime of the link: lazy tasks, detached tasks owned by an executor,
// single-waiter completions, pauses on the scheduler and a first-in, first-out gate.
// Everything runs on the one link thread: no threads, no atomics, no locks.
#include <coroutine>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Scheduler.h"

namespace corvane {

template <typename T>
class Task;

namespace detail {
struct TaskPromiseBase {
  std::coroutine_handle<> continuation = std::noop_coroutine();
  // Lazy: nothing runs until the task is awaited.
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    // Symmetric transfer straight back to the awaiter: no stack growth along await chains.
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      return h.promise().continuation;
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  // The link reports failures as values; an exception escaping a task is a bug.
  void unhandled_exception() noexcept { std::terminate(); }
};

template <typename T>
struct TaskPromise : TaskPromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  void return_value(T v) { value.emplace(std::move(v)); }
  T take() { return std::move(*value); }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
  void take() noexcept {}
};
}  // namespace detail

// A lazy, move-only task. It starts when awaited and hands control straight back to its
// awaiter when it ends. Destroying an unfinished task destroys its frame.
template <typename T = void>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (h_) h_.destroy();
  }

  auto operator co_await() && noexcept {
    // An empty task (default-made or moved from) has nothing to give: a programming error.
    if (!h_) std::terminate();
    struct Awaiter {
      Handle h;
      bool await_ready() const noexcept { return h.done(); }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        h.promise().continuation = awaiting;
        return h;
      }
      T await_resume() { return h.promise().take(); }
    };
    return Awaiter{h_};
  }

 private:
  Handle h_;
};

namespace detail {
template <typename T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
  return Task<T>{std::coroutine_handle<TaskPromise<T>>::from_promise(*this)};
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
  return Task<void>{std::coroutine_handle<TaskPromise<void>>::from_promise(*this)};
}
}  // namespace detail

// The outcome of a task started with Executor::launch: empty until the task has ended. Copies
// share one slot, so whoever waits can hold it while the task runs on.
template <typename T>
class Launched {
 public:
  bool done() const { return slot_->has_value(); }
  T take() { return std::move(**slot_); }

 private:
  friend class Executor;
  std::shared_ptr<std::optional<T>> slot_ = std::make_shared<std::optional<T>>();
};
template <>
class Launched<void> {
 public:
  bool done() const { return *slot_; }
  void take() const {}

 private:
  friend class Executor;
  std::shared_ptr<bool> slot_ = std::make_shared<bool>(false);
};

// Cancels work that was handed out earlier (a pending automatic stop, say): the work checks
// its token when it wakes. Copies share one state; cancel() is for ever.
// Work that waits (a pause, a wait for the link) can ask to be woken by the cancellation.
class CancelToken {
 public:
  void cancel() {
    if (state_->cancelled) return;
    state_->cancelled = true;
    auto wake = std::move(state_->wake);
    for (auto& [id, fn] : wake)
      if (fn) fn();
  }
  bool cancelled() const { return state_->cancelled; }
  // fn runs once, when cancel() is called (at once if it already was); forget(id) drops it.
  int onCancel(std::function<void()> fn) {
    if (state_->cancelled) {
      fn();
      return 0;
    }
    state_->wake.emplace_back(++state_->next, std::move(fn));
    return state_->next;
  }
  // Safe from inside a wake-up: cancel() walks its own copy of the list.
  void forget(int id) {
    std::erase_if(state_->wake, [id](const auto& w) { return w.first == id; });
  }

 private:
  struct State {
    bool cancelled = false;
    int next = 0;
    std::vector<std::pair<int, std::function<void()>>> wake;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Owns the detached tasks of one object and schedules every resumption on the scheduler.
// Destroying the executor destroys the frames of the tasks still suspended, and any
// resumption already scheduled is skipped, so nothing runs after its owner is gone.
class Executor {
 public:
  explicit Executor(Scheduler& scheduler) : scheduler_(scheduler), alive_(std::make_shared<char>()) {}
  Executor(const Executor&) = delete;
  Executor& operator=(const Executor&) = delete;
  ~Executor() {
    alive_.reset();
    auto roots = std::move(roots_);
    for (void* address : roots) std::coroutine_handle<>::from_address(address).destroy();
  }

  Scheduler& scheduler() const { return scheduler_; }

  // Runs fn on the link thread later, unless the executor is gone by then.
  void post(std::function<void()> fn) {
    scheduler_.post([alive = std::weak_ptr<char>(alive_), fn = std::move(fn)] {
      if (!alive.expired()) fn();
    });
  }
  Scheduler::TimerId after(Duration d, std::function<void()> fn) {
    return scheduler_.schedule(d, [alive = std::weak_ptr<char>(alive_), fn = std::move(fn)] {
      if (!alive.expired()) fn();
    });
  }
  void resumeLater(std::coroutine_handle<> h) {
    post([h] { h.resume(); });
  }

  // Starts the task at once (eagerly) and lets it run to its end on its own.
  void spawn(Task<void> task) { detached(std::move(task)); }
  // The same, keeping its outcome: run the loop until the handle is done, then take it.
  template <typename T>
  Launched<T> launch(Task<T> task) {
    Launched<T> handle;
    spawn(keep(std::move(task), handle.slot_));
    return handle;
  }

  // The same, handing the outcome to `then` on the link thread when the task ends (for callers
  // that cannot drive the loop themselves: the app's bus service).
  template <typename T, typename F>
  void launch(Task<T> task, F then) {
    spawn(andThen<T>(std::move(task), std::function<void(T)>(std::move(then))));
  }

  // A pause of `d` on the monotonic clock.
  auto sleep(Duration d) {
    struct Awaiter {
      Executor& ex;
      Duration d;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<> h) {
        ex.after(d, [h] { h.resume(); });
      }
      void await_resume() const noexcept {}
    };
    return Awaiter{*this, d};
  }

  std::size_t runningTasks() const { return roots_.size(); }

 private:
  struct Detached {
    struct promise_type {
      Executor* ex;
      promise_type(Executor& e, Task<void>&) : ex(&e) {
        ex->roots_.insert(std::coroutine_handle<promise_type>::from_promise(*this).address());
      }
      Detached get_return_object() noexcept { return {}; }
      std::suspend_never initial_suspend() noexcept { return {}; }
      std::suspend_never final_suspend() noexcept { return {}; }
      void return_void() noexcept {
        ex->roots_.erase(std::coroutine_handle<promise_type>::from_promise(*this).address());
      }
      void unhandled_exception() noexcept { std::terminate(); }
    };
  };
  Detached detached(Task<void> task) { co_await std::move(task); }
  template <typename T>
  static Task<void> keep(Task<T> task, std::shared_ptr<std::optional<T>> slot) {
    slot->emplace(co_await std::move(task));
  }
  template <typename T>
  static Task<void> andThen(Task<T> task, std::function<void(T)> then) {
    then(co_await std::move(task));
  }
  static Task<void> keep(Task<void> task, std::shared_ptr<bool> done) {
    co_await std::move(task);
    *done = true;
  }

  Scheduler& scheduler_;
  std::shared_ptr<char> alive_;
  std::unordered_set<void*> roots_;
};

// A slot that one coroutine waits on and that is completed exactly once. Whoever completes
// it must first take it out of the field that points to it; the field's emptiness is what
// makes a second completion impossible. Completion may come before the waiter suspends.
template <typename T>
class Completion {
 public:
  bool await_ready() const noexcept { return value_.has_value(); }
  void await_suspend(std::coroutine_handle<> h) noexcept { waiter_ = h; }
  T await_resume() { return std::move(*value_); }

  void complete(Executor& ex, T value) {
    if (value_) std::terminate();  // resumed twice: a broken take-before-resume somewhere
    value_.emplace(std::move(value));
    if (waiter_) ex.resumeLater(std::exchange(waiter_, {}));
  }

 private:
  std::optional<T> value_;
  std::coroutine_handle<> waiter_;
};

// First-in, first-out gate: one holder at a time, waiters admitted in arrival order.
// Release hands the gate straight to the next waiter, so nobody can overtake it.
class FifoGate {
 public:
  auto acquire() {
    struct Awaiter {
      FifoGate& gate;
      bool await_ready() noexcept {
        if (gate.held_) return false;
        gate.held_ = true;
        return true;
      }
      void await_suspend(std::coroutine_handle<> h) { gate.waiters_.push_back(h); }
      void await_resume() const noexcept {}
    };
    return Awaiter{*this};
  }
  void release(Executor& ex) {
    if (waiters_.empty()) {
      held_ = false;
      return;
    }
    auto next = waiters_.front();
    waiters_.pop_front();
    ex.resumeLater(next);
  }
  bool held() const { return held_; }

  // The gate held for as long as this lives: released on every way out of the holder's scope.
  class Held {
   public:
    Held(FifoGate& gate, Executor& ex) : gate_(&gate), ex_(&ex) {}
    Held(Held&& other) noexcept : gate_(std::exchange(other.gate_, nullptr)), ex_(other.ex_) {}
    Held& operator=(Held&&) = delete;
    ~Held() {
      if (gate_) gate_->release(*ex_);
    }

   private:
    FifoGate* gate_;
    Executor* ex_;
  };
  // co_await gate.hold(ex): waits its turn, then holds the gate until the result goes.
  auto hold(Executor& ex) {
    struct Awaiter {
      decltype(std::declval<FifoGate&>().acquire()) inner;
      FifoGate& gate;
      Executor& ex;
      bool await_ready() { return inner.await_ready(); }
      void await_suspend(std::coroutine_handle<> h) { inner.await_suspend(h); }
      Held await_resume() { return Held(gate, ex); }
    };
    return Awaiter{acquire(), *this, ex};
  }

 private:
  bool held_ = false;
  std::deque<std::coroutine_handle<>> waiters_;
};

// A pause that ends early when `cancel` is cancelled: true when it ran its whole length.
inline Task<bool> pause(Executor& ex, Duration d, CancelToken cancel) {
  if (cancel.cancelled()) co_return false;
  struct Wait {
    Completion<bool> done;
    bool open = true;
  };
  auto wait = std::make_shared<Wait>();
  auto finish = [&ex, weak = std::weak_ptr<Wait>(wait)](bool whole) {
    auto w = weak.lock();
    if (!w || !w->open) return;
    w->open = false;
    w->done.complete(ex, whole);
  };
  const auto timer = ex.after(d, [finish] { finish(true); });
  const int woken = cancel.onCancel([finish] { finish(false); });
  const bool whole = co_await wait->done;
  ex.scheduler().cancel(timer);
  cancel.forget(woken);
  co_return whole;
}

}  // namespace corvane
