// Process targets as connections: their numbers, "info connections", and
// each target's list of resumed threads that hold an event.

#include "vorn/target-connection.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/main.h"
#include "vorn/process-stratum-target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "tests/vorn/command_output.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vorn/test_errors.h"

void _initialize_target_connection ();

namespace {

/* A process target that can stand for a remote link.  */
class fake_process_target final : public process_stratum_target
{
public:
  explicit fake_process_target (const char *connection = nullptr)
    : m_connection (connection)
  {}

  const target_info &info () const override
  {
    static const target_info i = { "fakeproc", "Fake process", "" };
    return i;
  }

  const char *connection_string () override { return m_connection; }
  bool thread_alive (ptid_t) override { return true; }

private:
  const char *m_connection;
};

class ConnectionTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    static bool initialized = false;
    symbol_test_env ();
    if (!initialized)
      _initialize_target_connection ();
    initialized = true;
  }

  void SetUp () override
  {
    batch_flag = 1;
    inf1 = current_inferior ();
  }

  void TearDown () override
  {
    debug_infrun = false;
    switch_to_inferior_no_thread (inf1);
    for (size_t i = inferior_list.size (); i-- > 0;)
      {
	inferior *inf = inferior_list[i].get ();
	switch_to_inferior_no_thread (inf);
	inf->clear_thread_list (true);
	inf->pid = 0;
	inf->pop_all_targets ();
	if (inf != inf1)
	  {
	    switch_to_inferior_no_thread (inf1);
	    delete_inferior (inf);
	  }
      }
    switch_to_inferior_no_thread (inf1);
    init_thread_list ();
  }

  inferior *add_test_inferior ()
  {
    inferior *inf = add_inferior_silent (0);
    inf->pspace = inf1->pspace;
    inf->aspace = inf1->aspace;
    return inf;
  }

  /* A live thread of INF on its target, resumed, holding a stop.  */
  thread_info *thread_with_event (inferior *inf, int lwp)
  {
    inf->pid = 700;
    thread_info *tp = add_thread_silent (inf->process_target (),
					 ptid_t (700, lwp, 0));
    tp->set_resumed (true);
    target_waitstatus ws;
    ws.set_stopped (VORN_SIGNAL_TRAP);
    tp->set_pending_waitstatus (ws);
    return tp;
  }

  inferior *inf1 = nullptr;
  /* Fixture members, so that they outlive the stacks they are on until
     TearDown pops them.  */
  fake_process_target proc;
  fake_process_target other_proc;
  fake_process_target remote { "localhost:1234" };
};

TEST_F (ConnectionTest, NumbersAreKeptWhileSharedAndNeverReused)
{
  fake_process_target &first = proc;
  inf1->push_target (&first);
  int number = first.connection_number;
  EXPECT_GT (number, 0);

  /* A second inferior on the same connection shares its number.  */
  inferior *inf2 = add_test_inferior ();
  inf2->push_target (&first);
  EXPECT_EQ (first.connection_number, number);

  inf1->unpush_target (&first);
  EXPECT_EQ (first.connection_number, number);
  inf2->unpush_target (&first);
  EXPECT_EQ (first.connection_number, 0);

  fake_process_target &second = other_proc;
  inf1->push_target (&second);
  EXPECT_EQ (second.connection_number, number + 1);
}

TEST_F (ConnectionTest, InfoConnections)
{
  EXPECT_EQ (command_output ("info connections"), "No connections.\n");

  fake_process_target &local = proc;
  inf1->push_target (&local);
  inferior *inf2 = add_test_inferior ();
  inf2->push_target (&remote);
  int a = local.connection_number;
  int b = remote.connection_number;

  /* "What" is as wide as its longest text and one more.  */
  std::string rows = string_printf ("\
  Num  What                     Description       \n\
* %-4d fakeproc                 Fake process      \n\
  %-4d fakeproc localhost:1234  Fake process      \n", a, b);
  EXPECT_EQ (command_output ("info connections"), rows);

  std::string second_only = string_printf ("\
  Num  What                     Description       \n\
  %-4d fakeproc localhost:1234  Fake process      \n", b);
  EXPECT_EQ (command_output (string_printf ("info connections %d", b)
			     .c_str ()), second_only);
  EXPECT_EQ (command_output (string_printf ("info connections %d", b + 5)
			     .c_str ()), "No connections.\n");
  EXPECT_EQ (command_output ("info connections x"),
	     "error: Arguments must be numbers or '$' variables.");

  EXPECT_EQ (make_target_connection_string (&local), "fakeproc");
  EXPECT_EQ (make_target_connection_string (&remote),
	     "fakeproc localhost:1234");
}

TEST_F (ConnectionTest, ResumedThreadsWithEventsFollowTheirState)
{
  inf1->push_target (&proc);
  thread_info *tp = thread_with_event (inf1, 1);
  EXPECT_TRUE (tp->resumed_with_pending_wait_status_node.is_linked ());
  EXPECT_TRUE (proc.has_resumed_with_pending_wait_status ());

  /* Each of the two conditions going away takes the thread off.  */
  tp->set_resumed (false);
  EXPECT_FALSE (proc.has_resumed_with_pending_wait_status ());
  tp->set_resumed (true);
  EXPECT_TRUE (proc.has_resumed_with_pending_wait_status ());
  tp->clear_pending_waitstatus ();
  EXPECT_FALSE (proc.has_resumed_with_pending_wait_status ());

  /* A saved state restored with its event puts it back.  */
  thread_info *other = thread_with_event (inf1, 2);
  thread_suspend_state saved;
  other->save_suspend_to (saved);
  other->clear_pending_waitstatus ();
  EXPECT_FALSE (proc.has_resumed_with_pending_wait_status ());
  other->restore_suspend_from (saved);
  EXPECT_TRUE (proc.has_resumed_with_pending_wait_status ());

  /* Exit and unpushing leave no thread on the list.  */
  set_thread_exited (other, true);
  EXPECT_FALSE (proc.has_resumed_with_pending_wait_status ());
  thread_with_event (inf1, 3);
  EXPECT_TRUE (proc.has_resumed_with_pending_wait_status ());
  inf1->unpush_target (&proc);
  EXPECT_FALSE (proc.has_resumed_with_pending_wait_status ());
}

TEST_F (ConnectionTest, RandomChoiceAmongMatchingThreads)
{
  inf1->push_target (&proc);
  inferior *inf2 = add_test_inferior ();
  inf2->push_target (&proc);

  EXPECT_EQ (proc.random_resumed_with_pending_wait_status (inf1,
							    minus_one_ptid),
	     nullptr);

  thread_info *only = thread_with_event (inf1, 1);
  debug_infrun = true;
  std::string log;
  thread_info *chosen = nullptr;
  execute_fn_to_string (log, [&] ()
    {
      chosen = proc.random_resumed_with_pending_wait_status
	(inf1, minus_one_ptid);
    }, false);
  EXPECT_EQ (chosen, only);
  EXPECT_EQ (log, "");

  /* Threads of another inferior and ptids outside the filter are not
     offered.  */
  EXPECT_EQ (proc.random_resumed_with_pending_wait_status (inf2,
							    minus_one_ptid),
	     nullptr);
  EXPECT_EQ (proc.random_resumed_with_pending_wait_status
	       (inf1, ptid_t (700, 9, 0)), nullptr);
  EXPECT_EQ (proc.random_resumed_with_pending_wait_status
	       (inf1, ptid_t (700)), only);

  thread_info *second = thread_with_event (inf1, 2);
  bool seen_first = false, seen_second = false;
  for (int i = 0; i < 200 && !(seen_first && seen_second); ++i)
    {
      log.clear ();
      execute_fn_to_string (log, [&] ()
	{
	  chosen = proc.random_resumed_with_pending_wait_status
	    (inf1, ptid_t (700));
	}, false);
      seen_first |= chosen == only;
      seen_second |= chosen == second;
      EXPECT_EQ (log, string_printf ("[infrun] random_resumed_with_pending_"
				     "wait_status: Found 2 events, "
				     "selecting #%d\n",
				     chosen == only ? 0 : 1));
    }
  EXPECT_TRUE (seen_first && seen_second);
}

TEST_F (ConnectionTest, ListDebugLinesAndMisuse)
{
  inf1->push_target (&proc);
  debug_infrun = true;

  std::string log;
  thread_info *tp = nullptr;
  execute_fn_to_string (log, [&] () { tp = thread_with_event (inf1, 1); },
			false);
  EXPECT_EQ (log, "[infrun] maybe_add_resumed_with_pending_wait_status: "
		  "adding to resumed threads with event list: 700.1.0\n");
  log.clear ();
  execute_fn_to_string (log, [&] () { tp->set_resumed (false); }, false);
  EXPECT_EQ (log, "[infrun] maybe_remove_resumed_with_pending_wait_status: "
		  "removing from resumed threads with event list: "
		  "700.1.0\n");
  debug_infrun = false;

  /* Adding a thread twice, or one that holds an event but was never
     added, are internal errors.  */
  tp->set_resumed (true);
  EXPECT_EQ (internal_error_of ([&] ()
	       { proc.maybe_add_resumed_with_pending_wait_status (tp); }),
	     "maybe_add_resumed_with_pending_wait_status: Assertion "
	     "`!thread->resumed_with_pending_wait_status_node.is_linked ()' "
	     "failed.");
  proc.maybe_remove_resumed_with_pending_wait_status (tp);
  EXPECT_EQ (internal_error_of ([&] ()
	       { proc.maybe_remove_resumed_with_pending_wait_status (tp); }),
	     "maybe_remove_resumed_with_pending_wait_status: Assertion "
	     "`thread->resumed_with_pending_wait_status_node.is_linked ()' "
	     "failed.");
  proc.maybe_add_resumed_with_pending_wait_status (tp);

  /* A thread without an event may be removed: nothing happens.  */
  tp->set_resumed (false);
  tp->clear_pending_waitstatus ();
  proc.maybe_remove_resumed_with_pending_wait_status (tp);
  EXPECT_FALSE (proc.has_resumed_with_pending_wait_status ());
}

} /* namespace */
