// Timer thread with suspension and kill hand-shakes over atomic flags.
#include "util/timer.h"

#include <chrono>
#include <exception>
#include <system_error>

#include "util/misc.h"

namespace util {

Timer::~Timer() {
  // A detached thread that outlived its timer would read freed flags.  The
  // function itself may destroy its timer; that thread cannot wait for
  // itself, so it is only told to stop.
  if (!is_running_) return;
  is_killed_ = true;
  is_suspend_ = false;
  if (thread_id_.load() == std::this_thread::get_id()) return;
  Wake();
  while (is_running_) MicroSleep(1000);
}

TimerStatus Timer::StartTimer(int64_t millisecond, TFun fun, void *arg) {
  if (is_running_) return TIMER_RUNNING;
  is_killed_ = false;
  is_suspend_ = false;
  is_suspend_success_ = false;
  // Marked before the thread exists, so a thread that ends at once never
  // leaves the timer marked running.
  is_running_ = true;
  try {
    std::thread thread(&Timer::OnTimer, this, millisecond, fun, arg);
    thread.detach();
  } catch (const std::system_error &e) {
    is_running_ = false;
    SetLastError("create thread: %d, %s", e.code().value(), e.what());
    return TIMER_ERROR;
  } catch (...) {
    is_running_ = false;
    SetLastError("unhandled exception");
    return TIMER_ERROR;
  }
  return TIMER_SUCCESS;
}

void Timer::Wake() {
  { std::lock_guard<std::mutex> pass(wait_lock_); }
  wake_.notify_all();
}

void Timer::OnTimer(int64_t millisecond, TFun fun, void *arg) {
  thread_id_ = std::this_thread::get_id();
  const auto interval = std::chrono::milliseconds(millisecond);
  for (;;) {
    // Counted afresh after each call, so the period is the interval plus
    // the call's time; spurious wake-ups sleep again until the deadline.
    bool killed;
    {
      std::unique_lock<std::mutex> lock(wait_lock_);
      killed = wake_.wait_until(lock, std::chrono::steady_clock::now() + interval,
                                [this] { return is_killed_.load(); });
    }
    if (killed) break;
    fun(arg);
    if (is_suspend_) {
      is_suspend_success_ = true;
      // Polls every 10 ms as well, but a resume or kill wakes it at once.
      std::unique_lock<std::mutex> lock(wait_lock_);
      while (is_suspend_) wake_.wait_for(lock, std::chrono::milliseconds(10));
    }
    if (is_once_ || is_killed_) break;
  }
  thread_id_ = std::thread::id();
  is_running_ = false;
}

void Timer::SuspendTimer() {
  if (!is_running_) return;
  is_suspend_ = true;
  // A once-timer past its call never parks: the wait also ends when the
  // thread has ended.
  while (!is_suspend_success_ && is_running_) MicroSleep(1000);
}

void Timer::ResumeTimer() {
  is_suspend_ = false;
  is_suspend_success_ = false;
  Wake();
}

TimerStatus Timer::KillTimer(int64_t timeout) {
  is_killed_ = true;
  is_suspend_ = false;
  Wake();
  int64_t waited = 0;
  while (is_running_) {
    MicroSleep(1000);
    if (++waited > timeout) return TIMER_TIMEOUT;
  }
  return TIMER_SUCCESS;
}

}  // namespace util
