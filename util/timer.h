// Calls a function periodically, or once, on a detached thread of its own,
// with a hand-shaken suspension and a kill with a bounded wait.  A kill ends
// the thread's sleep at once, so it waits at most for a call in progress.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace util {

enum TimerStatus {
  TIMER_ERROR = -1,
  TIMER_SUCCESS = 0,
  TIMER_TIMEOUT = 1,
  TIMER_RUNNING = 2,
};

using TFun = void (*)(void *);

class Timer {
 public:
  explicit Timer(bool is_once) : is_once_(is_once) {}
  // Waits for a running thread to end (it reads this object until then).
  ~Timer();
  Timer(const Timer &) = delete;
  Timer &operator=(const Timer &) = delete;

  // The first call comes one interval after the start; the period is the
  // interval plus the time the function takes.
  TimerStatus StartTimer(int64_t millisecond, TFun fun, void *arg);
  // Returns once the thread is parked between two calls (or has ended).
  void SuspendTimer();
  void ResumeTimer();
  // TIMER_TIMEOUT when the thread still runs after timeout ms (a call was in
  // progress); it then ends on its own once that call returns.  A thread
  // killed while it sleeps makes no further call.
  TimerStatus KillTimer(int64_t timeout);

 protected:
  void OnTimer(int64_t millisecond, TFun fun, void *arg);

 private:
  // Wakes the timer thread's sleep or park to look at the flags again.
  void Wake();

  const bool is_once_;
  std::atomic<bool> is_killed_{false};
  std::atomic<bool> is_running_{false};
  std::atomic<bool> is_suspend_{false};
  std::atomic<bool> is_suspend_success_{false};
  std::atomic<std::thread::id> thread_id_{};
  // The thread sleeps on wake_; the flags are changed outside the lock and
  // the lock is passed through before notifying, so no wake is lost.
  std::mutex wait_lock_;
  std::condition_variable wake_;
};

}  // namespace util
