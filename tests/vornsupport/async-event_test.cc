// Async signal handlers marked from real signal handlers.

#include "vornsupport/async-event.h"

#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>
#include <string>
#include <thread>

#include "tests/vornsupport/hooks-fixture.h"

namespace {

async_signal_handler *usr1_token;
async_signal_handler *usr2_token;
std::string ran;

void
handle_usr1 (int)
{
  mark_async_signal_handler (usr1_token);
}

void
handle_usr2 (int)
{
  mark_async_signal_handler (usr2_token);
}

class async_signal_test : public hooks_fixture
{
protected:
  static void SetUpTestSuite ()
  {
    initialize_async_signal_handlers ();
    usr1_token = create_async_signal_handler ([] (vorn_client_data) {
						ran += "1";
					      }, nullptr, "usr1");
    usr2_token = create_async_signal_handler ([] (vorn_client_data) {
						ran += "2";
					      }, nullptr, "usr2");
    signal (SIGUSR1, handle_usr1);
    signal (SIGUSR2, handle_usr2);
  }

  void SetUp () override
  {
    hooks_fixture::SetUp ();
    ran.clear ();
  }
};

TEST_F (async_signal_test, signal_runs_its_handler_on_the_next_turn)
{
  EXPECT_EQ (vorn_do_one_event (0), 0);
  raise (SIGUSR1);
  EXPECT_TRUE (async_signal_handler_is_marked (usr1_token));
  EXPECT_EQ (vorn_do_one_event (0), 1);
  EXPECT_EQ (ran, "1");
  EXPECT_FALSE (async_signal_handler_is_marked (usr1_token));
  EXPECT_EQ (vorn_do_one_event (0), 0);
}

TEST_F (async_signal_test, all_marked_handlers_run_in_list_order)
{
  raise (SIGUSR2);
  raise (SIGUSR1);
  EXPECT_EQ (vorn_do_one_event (0), 1);
  EXPECT_EQ (ran, "12");
}

TEST_F (async_signal_test, signal_from_another_thread_wakes_a_blocked_wait)
{
  pthread_t main_thread = pthread_self ();
  std::thread sender ([&] { pthread_kill (main_thread, SIGUSR2); });

  // Whether the signal comes before or during the wait, the loop wakes
  // up and runs the handler.
  while (ran.empty ())
    vorn_do_one_event (-1);
  sender.join ();
  EXPECT_EQ (ran, "2");
}

TEST_F (async_signal_test, cleared_mark_does_not_run)
{
  raise (SIGUSR1);
  clear_async_signal_handler (usr1_token);
  vorn_do_one_event (0);
  EXPECT_EQ (ran, "");
}

TEST_F (async_signal_test, marking_debug_text_is_written_async_safely)
{
  static std::string text;
  text.clear ();
  vorn_stdlog_write_async_safe_hook = [] (const char *s) { text += s; };
  debug_event_loop = debug_event_loop_kind::ALL;
  raise (SIGUSR1);
  debug_event_loop = debug_event_loop_kind::OFF;
  vorn_stdlog_write_async_safe_hook = nullptr;
  EXPECT_EQ (text, "[event-loop] mark_async_signal_handler: marking"
		   "async signal handler `usr1`\n");
  vorn_do_one_event (0);
}

TEST_F (async_signal_test, deleting_handlers)
{
  async_signal_handler *a
    = create_async_signal_handler ([] (vorn_client_data) { ran += "a"; },
				   nullptr, "a");
  async_signal_handler *b
    = create_async_signal_handler ([] (vorn_client_data) { ran += "b"; },
				   nullptr, "b");
  delete_async_signal_handler (&a);
  EXPECT_EQ (a, nullptr);
  mark_async_signal_handler (b);
  vorn_do_one_event (0);
  EXPECT_EQ (ran, "b");
  delete_async_signal_handler (&b);

  // A handler created after deleting the last one is still found.
  async_signal_handler *c
    = create_async_signal_handler ([] (vorn_client_data) { ran += "c"; },
				   nullptr, "c");
  mark_async_signal_handler (c);
  vorn_do_one_event (0);
  EXPECT_EQ (ran, "bc");
  delete_async_signal_handler (&c);
}

} // namespace
