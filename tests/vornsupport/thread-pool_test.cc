// The worker pool: inline running at size 0, workers' signal masks, names
// and stacks, growing and shrinking, and exceptions through futures.

#include "vornsupport/thread-pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <pthread.h>
#include <string>
#include <thread>

#include "tests/vornsupport/hooks-fixture.h"

namespace {

using vorn::thread_pool;

// Threads of this process named "vorn worker".
int
count_workers ()
{
  // Counts by reading the comm file of each thread directory under /proc/self/task. A thread that
  // exits between readdir and the open leaves name empty and is not counted. The name's 11
  // characters fit the 15 that Linux keeps, so the comparison is with the full name.
  int n = 0;
  DIR *dir = opendir ("/proc/self/task");
  if (dir == nullptr)
    return -1;
  while (dirent *e = readdir (dir))
    {
      if (e->d_name[0] == '.')
	continue;
      std::ifstream comm (std::string ("/proc/self/task/") + e->d_name
			  + "/comm");
      std::string name;
      std::getline (comm, name);
      if (name == "vorn worker")
	n++;
    }
  closedir (dir);
  return n;
}

// Waits (up to a generous limit, not a speed check) until COND holds.
template<typename F>
bool
eventually (F cond)
{
  auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (20);
  // The condition is tested before the deadline, so one that already holds succeeds without
  // sleeping. A count_workers result of -1 matches no expected count and ends here as a timeout.
  while (!cond ())
    {
      if (std::chrono::steady_clock::now () > deadline)
	return false;
      std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
  return true;
}

class thread_pool_test : public hooks_fixture
{
protected:
  void TearDown () override
  {
    // The pool is global and outlives the test, so it goes back to size 0, which
    // size_zero_runs_inline asserts at its start. Workers exit some time after the resize, hence
    // the wait before the base fixture is torn down.
    thread_pool::g_thread_pool->set_thread_count (0);
    EXPECT_TRUE (eventually ([] { return count_workers () == 0; }));
    hooks_fixture::TearDown ();
  }
};

TEST_F (thread_pool_test, size_zero_runs_inline)
{
  thread_pool *pool = thread_pool::g_thread_pool;
  ASSERT_EQ (pool->thread_count (), 0u);

  std::thread::id ran_on;
  auto f = pool->post_task ([&] { ran_on = std::this_thread::get_id (); });
  // A zero timeout does not wait, so a ready future shows that the task had already finished
  // inside post_task.
  EXPECT_EQ (f.wait_for (std::chrono::seconds (0)),
	     std::future_status::ready);
  EXPECT_EQ (ran_on, std::this_thread::get_id ());

  auto g = pool->post_task<int> ([] { return 42; });
  EXPECT_EQ (g.wait_for (std::chrono::seconds (0)),
	     std::future_status::ready);
  EXPECT_EQ (g.get (), 42);
}

TEST_F (thread_pool_test, exceptions_travel_through_futures)
{
  // Size 0 throws on the calling thread and size 2 on a worker; the future has to deliver the same
  // exception either way.
  for (size_t size : { 0, 2 })
    {
      SCOPED_TRACE (size);
      thread_pool::g_thread_pool->set_thread_count (size);
      auto f = thread_pool::g_thread_pool->post_task ([] {
	throw_error (NOT_FOUND_ERROR, "missing %d", 7);
      });
      try
	{
	  f.get ();
	  ADD_FAILURE () << "nothing thrown";
	}
      catch (const vorn_exception_error &ex)
	{
	  EXPECT_EQ (ex.error, NOT_FOUND_ERROR);
	  EXPECT_STREQ (ex.what (), "missing 7");
	}

      // The return type is spelled out because a lambda that only throws would be deduced to
      // return void.
      auto q = thread_pool::g_thread_pool->post_task<int> ([] () -> int {
	throw_quit ("Quit");
      });
      EXPECT_THROW (q.get (), vorn_exception_quit);
    }
}

TEST_F (thread_pool_test, workers_are_named_masked_and_have_a_stack)
{
  sigset_t before;
  // With a null new set the call only reads the mask, and SIG_BLOCK is ignored.
  pthread_sigmask (SIG_BLOCK, nullptr, &before);

  thread_pool::g_thread_pool->set_thread_count (1);
  EXPECT_TRUE (eventually ([] { return count_workers () == 1; }));

  // The caller's mask is back as it was.
  sigset_t after;
  pthread_sigmask (SIG_BLOCK, nullptr, &after);
  for (int sig : { SIGINT, SIGCHLD, SIGALRM, SIGWINCH, SIGTERM })
    EXPECT_EQ (sigismember (&before, sig), sigismember (&after, sig));

  // The defaults are the failing answers, so a field the worker never fills in cannot pass the
  // checks below.
  struct seen
  {
    std::string name;
    std::vector<int> blocked;
    size_t stack_size = 0;
    bool stack_enabled = false;
    bool on_caller = true;
  };
  // The capture is evaluated here, on the posting thread, so the task can compare its own id with
  // the poster's. Results go back in a struct and are checked on the test thread.
  auto f = thread_pool::g_thread_pool->post_task<seen> ([caller = std::this_thread::get_id ()] {
    seen s;
    char name[32] = "";
    pthread_getname_np (pthread_self (), name, sizeof name);
    s.name = name;
    sigset_t mask;
    pthread_sigmask (SIG_BLOCK, nullptr, &mask);
    for (int sig : { SIGINT, SIGCHLD, SIGALRM, SIGWINCH, SIGTERM })
      if (sigismember (&mask, sig))
	s.blocked.push_back (sig);
    // The alternate signal stack belongs to a thread, so it has to be queried inside the task; a
    // null first argument changes nothing.
    stack_t ss;
    sigaltstack (nullptr, &ss);
    s.stack_size = ss.ss_size;
    s.stack_enabled = (ss.ss_flags & SS_DISABLE) == 0;
    s.on_caller = std::this_thread::get_id () == caller;
    return s;
  });
  seen s = f.get ();
  EXPECT_EQ (s.name, "vorn worker");
  EXPECT_EQ (s.blocked,
	     (std::vector<int> { SIGINT, SIGCHLD, SIGALRM, SIGWINCH, SIGTERM }));
  EXPECT_TRUE (s.stack_enabled);
  EXPECT_EQ (s.stack_size, 8192u);
  EXPECT_FALSE (s.on_caller);
}

TEST_F (thread_pool_test, growing_and_shrinking)
{
  thread_pool *pool = thread_pool::g_thread_pool;
  pool->set_thread_count (2);
  EXPECT_EQ (pool->thread_count (), 2u);
  EXPECT_TRUE (eventually ([] { return count_workers () == 2; }));

  pool->set_thread_count (4);
  EXPECT_EQ (pool->thread_count (), 4u);
  EXPECT_TRUE (eventually ([] { return count_workers () == 4; }));

  pool->set_thread_count (4);
  EXPECT_EQ (pool->thread_count (), 4u);

  pool->set_thread_count (1);
  // thread_count gives the new size at once, while the surplus threads disappear later and must be
  // waited for.
  EXPECT_EQ (pool->thread_count (), 1u);
  EXPECT_TRUE (eventually ([] { return count_workers () == 1; }));
  EXPECT_EQ (count_workers (), 1);
}

TEST_F (thread_pool_test, work_queued_before_a_shrink_still_runs)
{
  thread_pool *pool = thread_pool::g_thread_pool;
  pool->set_thread_count (2);

  // Hold both workers until the shrink has been queued behind the work.
  std::atomic<bool> release { false };
  std::atomic<int> done { 0 };
  std::vector<vorn::future<void>> futures;
  for (int i = 0; i < 8; i++)
    futures.push_back (pool->post_task ([&] {
      while (!release)
	std::this_thread::yield ();
      done++;
    }));

  // This call must return without waiting for the workers: both are spinning until release is set
  // on the next line, with six of the eight tasks still queued.
  pool->set_thread_count (0);
  release = true;
  for (auto &f : futures)
    f.get ();
  EXPECT_EQ (done, 8);

  // Later posts run inline.
  std::thread::id ran_on;
  pool->post_task ([&] { ran_on = std::this_thread::get_id (); }).get ();
  EXPECT_EQ (ran_on, std::this_thread::get_id ());
}

TEST_F (thread_pool_test, posting_from_several_threads)
{
  thread_pool::g_thread_pool->set_thread_count (3);
  std::atomic<int> sum { 0 };
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; t++)
    posters.emplace_back ([&] {
      std::vector<vorn::future<void>> fs;
      for (int i = 1; i <= 25; i++)
	fs.push_back (thread_pool::g_thread_pool->post_task ([&sum, i] {
	  // i is captured by value because the loop moves on before the task runs; sum is shared by
	  // reference and atomic.
	  sum += i;
	}));
      for (auto &f : fs)
	f.get ();
    });
  for (auto &t : posters)
    t.join ();
  // Each of the four posters adds 1 + 2 + ... + 25 = 325, giving 1300. A poster waits for its own
  // futures before it ends, so the sum is complete after the joins.
  EXPECT_EQ (sum, 4 * 325);
}

} // namespace
