// Calls a function periodically, or once, on a detached thread of its own,
// with a hand-shaken suspension and a kill with a bounded wait.
#pragma once

#include <atomic>
#include <cstdint>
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
  // TIMER_TIMEOUT when the thread still runs after timeout ms; it then ends
  // on its own after its current pass.
  TimerStatus KillTimer(int64_t timeout);

 protected:
  void OnTimer(int64_t millisecond, TFun fun, void *arg);

 private:
  const bool is_once_;
  std::atomic<bool> is_killed_{false};
  std::atomic<bool> is_running_{false};
  std::atomic<bool> is_suspend_{false};
  std::atomic<bool> is_suspend_success_{false};
  std::atomic<std::thread::id> thread_id_{};
};

}  // namespace util
