/*
 * Checks the coroutine runtime: lazy tasks, completions, timers, the first-come gate, cancellation
 * and teardown. Small coroutines report through references to a test's locals, so those locals
 * have to outlive them. Spawning a coroutine runs it up to its first suspension; from there it
 * goes on only when the test drives the EventLoop, which is why results are often checked both
 * before and after a loop call.
 */
#include <gtest/gtest.h>

#include "EventLoop.h"
#include "Task.h"

using namespace corvane;
using namespace std::chrono_literals;

namespace {
Task<int> answer(int& starts) {
  ++starts;
  co_return 42;
}
// The task is a by-value parameter, so this coroutine's frame owns it until the await is over.
Task<void> awaitInto(Task<int> t, int& out) { out = co_await std::move(t); }
Task<void> waitOn(Completion<int>& slot, int& out, int& resumes) {
  out = co_await slot;
  ++resumes;
}
Task<void> sleeper(Executor& ex, Duration d, std::vector<int>& order, int tag) {
  co_await ex.sleep(d);
  order.push_back(tag);
}
// The tag is recorded only once the gate is held, so the order shows admission, not arrival.
Task<void> holdGate(Executor& ex, FifoGate& gate, std::vector<int>& order, int tag, Duration hold) {
  co_await gate.acquire();
  order.push_back(tag);
  co_await ex.sleep(hold);
  gate.release(ex);
}
Task<int> deep(int n) {
  // Ends the recursion: deep(2) is 1 + (1 + 0) = 2, so the result equals the number of nested
  // awaits.
  if (n == 0) co_return 0;
  co_return 1 + co_await deep(n - 1);
}
}  // namespace

TEST(TaskRuntime, TaskDoesNotStartUntilAwaitedOrSpawned) {
  EventLoop loop;
  Executor ex(loop);
  int starts = 0, out = 0;
  auto task = answer(starts);
  EXPECT_EQ(starts, 0);
  ex.spawn(awaitInto(std::move(task), out));
  EXPECT_EQ(starts, 1);  // spawn starts at once
  EXPECT_EQ(out, 42);
  // Neither coroutine ever suspends, so both are finished before the loop has run at all.
  EXPECT_EQ(ex.runningTasks(), 0u);
}

TEST(TaskRuntime, DroppingAnUnstartedTaskRunsNothing) {
  int starts = 0;
  { auto task = answer(starts); }
  EXPECT_EQ(starts, 0);
}

TEST(TaskRuntime, CompletionResumesItsWaiterOnceAndLater) {
  EventLoop loop;
  Executor ex(loop);
  Completion<int> slot;
  int out = 0, resumes = 0;
  ex.spawn(waitOn(slot, out, resumes));
  slot.complete(ex, 7);
  EXPECT_EQ(resumes, 0);  // resumption is scheduled, never inline in the completer
  loop.drain();
  EXPECT_EQ(out, 7);
  EXPECT_EQ(resumes, 1);
}

TEST(TaskRuntime, CompletionBeforeTheWaitIsNotLost) {
  EventLoop loop;
  Executor ex(loop);
  Completion<int> slot;
  // Nobody waits yet, so the slot has to keep the 9. The later await finds it ready and does not
  // suspend, hence no drain before the checks.
  slot.complete(ex, 9);
  int out = 0, resumes = 0;
  ex.spawn(waitOn(slot, out, resumes));
  EXPECT_EQ(out, 9);
  EXPECT_EQ(resumes, 1);
}

TEST(TaskRuntime, TimersFireInTimeOrderThenInOrderSet) {
  EventLoop loop;
  Executor ex(loop);
  std::vector<int> order;
  ex.spawn(sleeper(ex, 300ms, order, 3));
  ex.spawn(sleeper(ex, 100ms, order, 1));
  ex.spawn(sleeper(ex, 200ms, order, 2));
  // Due at the same moment as tag 1 but set later, so it must come second.
  ex.spawn(sleeper(ex, 100ms, order, 11));
  loop.advance(150ms);
  EXPECT_EQ(order, (std::vector<int>{1, 11}));
  // The clock stops at the time asked for, not at the last timer that fired (100 ms).
  EXPECT_EQ(loop.now(), Duration(150ms));
  loop.advance(1s);
  EXPECT_EQ(order, (std::vector<int>{1, 11, 2, 3}));
}

TEST(TaskRuntime, CancelledTimerNeverFires) {
  EventLoop loop;
  int fired = 0;
  auto id = loop.schedule(1s, [&] { ++fired; });
  // Adds 10 instead of 1 so that the sum tells which timers ran: 11 would mean both.
  loop.schedule(2s, [&] { fired += 10; });
  loop.cancel(id);
  loop.runUntilIdle();
  EXPECT_EQ(fired, 10);
}

TEST(TaskRuntime, GateAdmitsInArrivalOrder) {
  EventLoop loop;
  Executor ex(loop);
  FifoGate gate;
  std::vector<int> order;
  // The holds shrink from 50 ms to 10 ms, so an order decided by the shortest hold would come out
  // reversed. Task 0 takes the free gate at once and the others queue behind it.
  for (int i = 0; i < 5; ++i) ex.spawn(holdGate(ex, gate, order, i, Duration(std::chrono::milliseconds(50 - i * 10))));
  loop.runUntilIdle();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(gate.held());
}

TEST(TaskRuntime, NestedAwaitsHandEachResultToItsAwaiter) {
  // Kept to a depth that also holds where the compiler does not turn symmetric transfer into
  // a tail call (sanitizer builds); the link itself never nests more than a few levels.
  EventLoop loop;
  Executor ex(loop);
  int out = -1;
  ex.spawn(awaitInto(deep(1000), out));
  EXPECT_EQ(out, 1000);
}

TEST(TaskRuntime, DestroyingTheExecutorReleasesSuspendedTasksAndSkipsTheirTimers) {
  EventLoop loop;
  std::vector<int> order;
  {
    // The loop is declared outside this scope because it must outlive the executor and still hold
    // the timer afterwards.
    Executor ex(loop);
    ex.spawn(sleeper(ex, 1s, order, 1));
    EXPECT_EQ(ex.runningTasks(), 1u);
  }
  loop.runUntilIdle();  // the timer is still queued but must do nothing
  EXPECT_TRUE(order.empty());
}

TEST(TaskDeathTest, AwaitingAnEmptyTaskStopsAtOnce) {
  auto awaitEmpty = []() -> Task<int> {
    Task<int> empty;
    co_return co_await std::move(empty);
  };
  // The statement runs in a child process, so its death does not end the test run. Should the
  // await merely hang, runUntil gives up at its limit, the child survives and the test fails.
  EXPECT_DEATH(
      {
        EventLoop loop;
        Executor ex(loop);
        auto outcome = ex.launch(awaitEmpty());
        loop.runUntil([&] { return outcome.done(); }, std::chrono::seconds(1));
      },
      "");
}

namespace {
// The result has three states: empty while still pausing, true after the full length, false when
// cut short. The token is passed by value, yet cancelling the test's own token ends the pause, so
// copies share their state.
Task<void> pauseInto(Executor& ex, Duration d, CancelToken cancel, std::optional<bool>& whole) {
  whole = co_await pause(ex, d, cancel);
}
// Holds the gate through its guard and leaves early when told to: either way it is released.
Task<void> holdWithGuard(Executor& ex, FifoGate& gate, std::vector<int>& order, int tag, bool leaveEarly) {
  // The guard needs a name: an unnamed temporary would be destroyed at the end of this statement
  // and give the gate up before the work is done.
  const auto turn = co_await gate.hold(ex);
  order.push_back(tag);
  if (leaveEarly) co_return;
  co_await ex.sleep(10ms);
}
}  // namespace

TEST(TaskRuntime, CancellationWakesWhatWaitsOnItOnceAndForgottenWakersStaySilent) {
  CancelToken token;
  int woken = 0, forgotten = 0;
  token.onCancel([&] { ++woken; });
  const int id = token.onCancel([&] { ++forgotten; });
  token.forget(id);
  token.cancel();
  token.cancel();
  EXPECT_EQ(woken, 1);
  EXPECT_EQ(forgotten, 0);
  token.onCancel([&] { ++woken; });  // already cancelled: at once
  EXPECT_EQ(woken, 2);
}

TEST(TaskRuntime, APauseRunsItsLengthOrEndsWhenCancelled) {
  EventLoop loop(EventLoop::Clock::virtualTime);
  Executor ex(loop);
  std::optional<bool> whole, cut;
  CancelToken never, soon;
  ex.spawn(pauseInto(ex, 5s, never, whole));
  ex.spawn(pauseInto(ex, 5s, soon, cut));
  // A condition that is never true makes the loop run for the whole second, which leaves both
  // pauses four seconds short of their end.
  loop.runUntil([] { return false; }, 1s);
  soon.cancel();
  loop.runUntil([&] { return cut.has_value(); }, 10ms);
  // An empty optional does not equal false, so this also proves that the pause has ended.
  EXPECT_EQ(cut, false);  // woken at 1 s, not at 5 s
  EXPECT_FALSE(whole.has_value());
  loop.runUntil([&] { return whole.has_value(); }, 5s);
  EXPECT_EQ(whole, true);
}

TEST(TaskRuntime, AHeldGateIsReleasedOnEveryWayOut) {
  EventLoop loop(EventLoop::Clock::virtualTime);
  Executor ex(loop);
  FifoGate gate;
  std::vector<int> order;
  ex.spawn(holdWithGuard(ex, gate, order, 1, true));
  ex.spawn(holdWithGuard(ex, gate, order, 2, false));
  ex.spawn(holdWithGuard(ex, gate, order, 3, false));
  // Task 3 gets its turn only after task 2 has slept 10 ms, so the loop must run until no task is
  // left; the limit of 1 s is ample.
  loop.runUntil([&] { return ex.runningTasks() == 0; }, 1s);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(gate.held());
}
