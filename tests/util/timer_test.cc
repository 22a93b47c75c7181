#include "util/timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

#include "util/misc.h"

namespace {

struct Counter {
  std::atomic<int> calls{0};
  std::atomic<int> active{0};
  std::atomic<bool> overlapped{false};
  useconds_t work_us = 0;
};

void Tick(void *arg) {
  auto *c = static_cast<Counter *>(arg);
  if (c->active.fetch_add(1) != 0) c->overlapped = true;
  if (c->work_us) usleep(c->work_us);
  c->calls.fetch_add(1);
  c->active.fetch_sub(1);
}

// Waits for a condition without timing the code under test.
template <typename F>
bool Eventually(F f) {
  for (int i = 0; i < 5000; ++i) {
    if (f()) return true;
    usleep(1000);
  }
  return f();
}

TEST(UtilTimer, OnceTimerCallsOnceAndRestarts) {
  Counter c;
  util::Timer timer(true);
  ASSERT_EQ(timer.StartTimer(20, Tick, &c), util::TIMER_SUCCESS);
  ASSERT_TRUE(Eventually([&] { return c.calls == 1; }));
  // Once done, the thread ends by itself: a kill returns success at once.
  EXPECT_EQ(timer.KillTimer(1000), util::TIMER_SUCCESS);
  usleep(60000);
  EXPECT_EQ(c.calls, 1);
  ASSERT_EQ(timer.StartTimer(10, Tick, &c), util::TIMER_SUCCESS);
  ASSERT_TRUE(Eventually([&] { return c.calls == 2; }));
  EXPECT_EQ(timer.KillTimer(1000), util::TIMER_SUCCESS);
}

TEST(UtilTimer, SuspendingAFinishedOnceTimerReturns) {
  Counter c;
  util::Timer timer(true);
  ASSERT_EQ(timer.StartTimer(1, Tick, &c), util::TIMER_SUCCESS);
  ASSERT_TRUE(Eventually([&] { return c.calls == 1; }));
  timer.SuspendTimer();  // must not wait for a park that never comes
  timer.ResumeTimer();
  util::Timer idle(true);
  idle.SuspendTimer();
  EXPECT_EQ(idle.KillTimer(0), util::TIMER_SUCCESS);
}

TEST(UtilTimer, PeriodicSuspendResumeKill) {
  Counter c;
  util::Timer timer(false);
  ASSERT_EQ(timer.StartTimer(5, Tick, &c), util::TIMER_SUCCESS);
  EXPECT_EQ(timer.StartTimer(1, Tick, &c), util::TIMER_RUNNING);
  ASSERT_TRUE(Eventually([&] { return c.calls >= 3; }));

  timer.SuspendTimer();
  int parked_at = c.calls;
  usleep(50000);
  EXPECT_EQ(c.calls, parked_at);
  timer.ResumeTimer();
  ASSERT_TRUE(Eventually([&] { return c.calls > parked_at + 2; }));

  // Killing a parked timer ends it without a further call.
  timer.SuspendTimer();
  parked_at = c.calls;
  EXPECT_EQ(timer.KillTimer(2000), util::TIMER_SUCCESS);
  EXPECT_EQ(c.calls, parked_at);
  EXPECT_FALSE(c.overlapped);
}

TEST(UtilTimer, KillTimeoutAndSlowFunction) {
  Counter c;
  c.work_us = 30000;
  util::Timer timer(false);
  ASSERT_EQ(timer.StartTimer(1, Tick, &c), util::TIMER_SUCCESS);
  ASSERT_TRUE(Eventually([&] { return c.active == 1; }));
  // The call in progress outlasts a zero wait; the thread ends after it.
  EXPECT_EQ(timer.KillTimer(0), util::TIMER_TIMEOUT);
  EXPECT_EQ(timer.KillTimer(5000), util::TIMER_SUCCESS);
  EXPECT_FALSE(c.overlapped);
}

// A kill ends the sleep: with an interval far beyond the wait, the thread
// still ends within it and the function is never called.
TEST(UtilTimer, KillInterruptsTheSleep) {
  for (bool once : {false, true}) {
    SCOPED_TRACE(once ? "once" : "periodic");
    Counter c;
    util::Timer timer(once);
    ASSERT_EQ(timer.StartTimer(600000, Tick, &c), util::TIMER_SUCCESS);
    EXPECT_EQ(timer.KillTimer(5000), util::TIMER_SUCCESS);
    EXPECT_EQ(c.calls, 0);
    // A killed timer starts again with its new interval.
    ASSERT_EQ(timer.StartTimer(1, Tick, &c), util::TIMER_SUCCESS);
    ASSERT_TRUE(Eventually([&] { return c.calls >= 1; }));
    EXPECT_EQ(timer.KillTimer(5000), util::TIMER_SUCCESS);
  }
  // Destroying a sleeping timer does not wait out its interval either.
  Counter c;
  {
    util::Timer timer(false);
    ASSERT_EQ(timer.StartTimer(600000, Tick, &c), util::TIMER_SUCCESS);
  }
  EXPECT_EQ(c.calls, 0);
}

TEST(UtilTimer, DestroyingARunningTimerWaitsForItsThread) {
  Counter c;
  {
    util::Timer timer(false);
    ASSERT_EQ(timer.StartTimer(1, Tick, &c), util::TIMER_SUCCESS);
    ASSERT_TRUE(Eventually([&] { return c.calls >= 1; }));
  }
  int after = c.calls;
  usleep(20000);
  EXPECT_EQ(c.calls, after);
}

}  // namespace
