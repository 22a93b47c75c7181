// Work handed to the main thread from other threads.

#include "vornsupport/run-on-main-thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/vornsupport/hooks-fixture.h"
#include "vornsupport/event-loop.h"

namespace {

// Queues callbacks and runs them by turning the event loop on the main thread. The tests check
// order, the executing thread, nested queueing and several producers at once.
class run_on_main_thread_test : public hooks_fixture
{
protected:
  // Runs once for the suite, before its first test queues anything.
  static void SetUpTestSuite ()
  {
    _initialize_run_on_main_thread ();
  }
};

TEST_F (run_on_main_thread_test, queued_work_runs_in_order_on_main_thread)
{
  static std::string order;
  static std::atomic<int> done;
  static bool all_on_main;
  order.clear ();
  done = 0;
  all_on_main = true;

  std::thread worker ([] {
    EXPECT_FALSE (is_main_thread ());
    for (int i = 0; i < 5; i++)
      run_on_main_thread ([i] {
	all_on_main = all_on_main && is_main_thread ();
	order += std::to_string (i);
	// The error skips the increment below but must not stop the items behind it. Four of the five
	// items count, and the final callback brings done to 5, so reaching 5 means the whole queue
	// has run.
	if (i == 2)
	  error ("dropped");
	done++;
      });
    run_on_main_thread ([] { done++; });
  });

  // A timeout of -1 blocks until there is an event, so the loop does not spin.
  while (done < 5)
    vorn_do_one_event (-1);
  worker.join ();

  EXPECT_TRUE (is_main_thread ());
  EXPECT_TRUE (all_on_main);
  EXPECT_EQ (order, "01234");
}

TEST_F (run_on_main_thread_test, work_queued_while_running_waits_a_turn)
{
  static std::string order;
  order.clear ();
  run_on_main_thread ([] {
    order += "a";
    run_on_main_thread ([] { order += "b"; });
  });
  // One turn runs only the outer callback, even though the inner one is queued during it.
  EXPECT_EQ (vorn_do_one_event (0), 1);
  EXPECT_EQ (order, "a");
  EXPECT_EQ (vorn_do_one_event (0), 1);
  EXPECT_EQ (order, "ab");
  EXPECT_EQ (vorn_do_one_event (0), 0);
}

TEST_F (run_on_main_thread_test, many_threads)
{
  static std::atomic<int> count;
  count = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++)
    threads.emplace_back ([] {
      for (int i = 0; i < 50; i++)
	run_on_main_thread ([] { count++; });
    });
  // 4 threads times 50 items; a lost callback would leave this loop waiting.
  while (count < 200)
    vorn_do_one_event (-1);
  for (auto &t : threads)
    t.join ();
  EXPECT_EQ (count, 200);
}

} // namespace
