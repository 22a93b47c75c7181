// The harness of every test that starts programs from the test process:
// a hard time limit per test and a teardown that kills whatever the test
// left running.
//
// Use it as the fixture (or derive a fixture from it):
//
//   class LinuxNatTest : public inferior_harness::InferiorTest {};
//   TEST_F (LinuxNatTest, RunsToExit) { ... }
//
// SetUp makes the test process a child subreaper, so that every process
// the test starts stays a descendant of it even when its parent dies, and
// arms a watchdog thread.  When a test outlives its limit (kTimeout, or
// what the fixture passes to set_timeout), the watchdog kills every
// descendant and their process groups and ends the test program with a
// failure: a hung wait cannot be unblocked from inside.  TearDown runs on
// every path, a failed assertion included: it fails the test if any
// descendant is still alive (zombies are reaped silently), then kills
// them and their process groups, and reaps what it killed.
//
// The watchdog blocks every signal, so the SIGCHLD a debugger waits for
// in the test's thread is never taken by it.
//
// spawn () starts a program directly (no shell) in a process group of its
// own; program_path () names a program of tests/programs.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace inferior_harness {

/* The path of the test program NAME built from tests/programs.  */
inline std::string
program_path (const char *name)
{
  const char *dir = getenv ("VORN_TEST_PROGRAMS");
  return std::string (dir != nullptr ? dir : ".") + "/" + name;
}

/* One process of the system as /proc/PID/stat shows it.  */
struct proc_entry
{
  pid_t pid;
  pid_t ppid;
  pid_t pgid;
  char state;
};

/* Whether /proc/PID/stat could be read into *ENTRY.  */
inline bool
read_proc_entry (pid_t pid, proc_entry *entry)
{
  std::ifstream in ("/proc/" + std::to_string (pid) + "/stat");
  std::string text;
  if (!std::getline (in, text))
    return false;
  /* The command name may hold spaces and parentheses: the fields after
     it start after its last closing parenthesis.  */
  size_t close = text.rfind (')');
  if (close == std::string::npos)
    return false;
  std::istringstream rest (text.substr (close + 1));
  entry->pid = pid;
  rest >> entry->state >> entry->ppid >> entry->pgid;
  return !rest.fail ();
}

/* Every descendant of the test process, each after its parent.  */
inline std::vector<proc_entry>
descendants ()
{
  std::vector<proc_entry> all;
  if (DIR *dir = opendir ("/proc"))
    {
      while (struct dirent *d = readdir (dir))
	{
	  char *end;
	  long pid = strtol (d->d_name, &end, 10);
	  proc_entry entry;
	  if (*end == '\0' && pid > 0 && read_proc_entry (pid, &entry))
	    all.push_back (entry);
	}
      closedir (dir);
    }

  std::vector<proc_entry> result;
  std::set<pid_t> parents = { getpid () };
  bool grew = true;
  while (grew)
    {
      grew = false;
      for (const proc_entry &e : all)
	if (parents.count (e.ppid) != 0 && parents.count (e.pid) == 0)
	  {
	    parents.insert (e.pid);
	    result.push_back (e);
	    grew = true;
	  }
    }
  return result;
}

/* Reap every finished child without blocking.  */
inline void
reap_children ()
{
  int status;
  while (waitpid (-1, &status, WNOHANG | __WALL) > 0)
    ;
}

/* Kill every descendant and each process group one of them leads or
   belongs to (never the test's own group); return the ones that were
   alive, as "PID (state S)" texts.  Async-signal-safe it is not: the
   watchdog calls it from its own thread.  */
inline std::vector<std::string>
kill_descendants ()
{
  std::vector<std::string> alive;
  pid_t own_group = getpgrp ();
  for (int round = 0; round < 50; round++)
    {
      reap_children ();
      std::vector<proc_entry> left = descendants ();
      bool any = false;
      for (const proc_entry &e : left)
	{
	  if (e.state == 'Z')
	    continue;
	  any = true;
	  if (round == 0)
	    alive.push_back (std::to_string (e.pid) + " (state "
			     + e.state + ")");
	  if (e.pgid > 1 && e.pgid != own_group)
	    kill (-e.pgid, SIGKILL);
	  kill (e.pid, SIGKILL);
	}
      if (!any && left.empty ())
	break;
      if (!any)
	{
	  /* Only zombies of processes that are not our children are left:
	     their parents are going away.  */
	  usleep (2000);
	  continue;
	}
      usleep (2000);
    }
  reap_children ();
  return alive;
}

/* A watchdog that ends the test program when a test hangs.  */
class watchdog
{
public:
  explicit watchdog (std::chrono::milliseconds limit, std::string name)
    : m_limit (limit), m_name (std::move (name))
  {
    sigset_t all, old;
    sigfillset (&all);
    pthread_sigmask (SIG_SETMASK, &all, &old);
    m_thread = std::thread ([this] { run (); });
    pthread_sigmask (SIG_SETMASK, &old, nullptr);
  }

  ~watchdog ()
  {
    {
      std::lock_guard<std::mutex> lock (m_mutex);
      m_done = true;
    }
    m_cond.notify_all ();
    m_thread.join ();
  }

  watchdog (const watchdog &) = delete;
  watchdog &operator= (const watchdog &) = delete;

private:
  void run ()
  {
    std::unique_lock<std::mutex> lock (m_mutex);
    if (m_cond.wait_for (lock, m_limit, [this] { return m_done; }))
      return;
    fprintf (stderr, "FAILED: %s did not end within %lld ms; killing "
	     "what it started\n", m_name.c_str (),
	     (long long) m_limit.count ());
    for (const std::string &p : kill_descendants ())
      fprintf (stderr, "  killed %s\n", p.c_str ());
    fflush (stderr);
    _exit (1);
  }

  std::chrono::milliseconds m_limit;
  std::string m_name;
  std::mutex m_mutex;
  std::condition_variable m_cond;
  bool m_done = false;
  std::thread m_thread;
};

/* Start ARGV[0] with ARGV (no shell) in a process group of its own; -1
   when it cannot be forked.  A failed exec ends the child with 127.  */
inline pid_t
spawn (const std::vector<std::string> &argv)
{
  std::vector<char *> args;
  for (const std::string &a : argv)
    args.push_back (const_cast<char *> (a.c_str ()));
  args.push_back (nullptr);

  pid_t pid = fork ();
  if (pid == 0)
    {
      setpgid (0, 0);
      execv (args[0], args.data ());
      _exit (127);
    }
  if (pid > 0)
    setpgid (pid, pid);
  return pid;
}

class InferiorTest : public ::testing::Test
{
public:
  static constexpr std::chrono::milliseconds kTimeout { 20000 };

protected:
  void SetUp () override
  {
    prctl (PR_SET_CHILD_SUBREAPER, 1);
    const ::testing::TestInfo *info
      = ::testing::UnitTest::GetInstance ()->current_test_info ();
    std::string name = std::string (info->test_suite_name ()) + "."
		       + info->name ();
    m_watchdog = std::make_unique<watchdog> (m_timeout, name);
  }

  void TearDown () override
  {
    std::vector<std::string> alive = kill_descendants ();
    m_watchdog.reset ();
    if (!alive.empty ())
      {
	std::string list;
	for (const std::string &p : alive)
	  list += " " + p;
	ADD_FAILURE () << "the test left processes alive:" << list;
      }
  }

  /* Change the limit of the tests of a fixture: call before SetUp.  */
  void set_timeout (std::chrono::milliseconds limit) { m_timeout = limit; }

private:
  std::chrono::milliseconds m_timeout = kTimeout;
  std::unique_ptr<watchdog> m_watchdog;
};

} // namespace inferior_harness
