/* Clocks of the debugger's own processor time, in microseconds.  */

#ifndef VORNSUPPORT_RUN_TIME_CLOCK_H
#define VORNSUPPORT_RUN_TIME_CLOCK_H

#include <chrono>

/* Processor time spent in user mode.  */
struct user_cpu_time_clock
{
  typedef std::chrono::microseconds duration;
  typedef duration::rep rep;
  typedef duration::period period;
  typedef std::chrono::time_point<user_cpu_time_clock> time_point;

  static constexpr bool is_steady = true;
};

/* Processor time spent in kernel mode.  */
struct system_cpu_time_clock
{
  typedef std::chrono::microseconds duration;
  typedef duration::rep rep;
  typedef duration::period period;
  typedef std::chrono::time_point<system_cpu_time_clock> time_point;

  static constexpr bool is_steady = true;
};

/* User plus kernel processor time.  */
struct run_time_clock
{
  typedef std::chrono::microseconds duration;
  typedef duration::rep rep;
  typedef duration::period period;
  typedef std::chrono::time_point<run_time_clock> time_point;

  static constexpr bool is_steady = true;

  /* User and system time of the process, separately.  */
  static void now (user_cpu_time_clock::time_point &user,
		   system_cpu_time_clock::time_point &system) noexcept;

  /* Their sum.  */
  static time_point now () noexcept;
};

#endif /* VORNSUPPORT_RUN_TIME_CLOCK_H */
