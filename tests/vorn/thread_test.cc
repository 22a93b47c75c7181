// Threads and lanes: the iterators, thread IDs and ID lists, the thread
// and lane commands and their convenience variables, over a host process
// target of the test's own with the real GPU target's waves above it.

#include "vorn/thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "vorn/amdgpu-tdep.h"
#include "vorn/main.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/regcache.h"
#include "vorn/target-dcache.h"
#include "vorn/tid-parse.h"
#include "vorn/top.h"
#include "tests/vorn/command_output.h"
#include "tests/vorn/gpu_waves.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vorn/test_errors.h"

// Drives the thread and lane commands as a user would type them and compares the exact text they
// print, next to direct calls of the iterators and ID parsers beneath them. One host process
// target serves the whole program: the suite's set-up makes it the native target once, and around
// each test it is pushed on the current inferior and popped again. A test adds host threads with
// host, and after use_gpu it can add waves, which take their numbers from the same sequence.
// Thread numbers, lane selection and value history numbers follow from the order of these calls,
// so moving a step changes the expected text.
void _initialize_printcmd ();
void _initialize_thread ();

namespace {

/* A process whose threads have a one-register host architecture, with
   the names and extra texts a test gives them.  */
class process_target final : public process_stratum_target
{
public:
  const target_info &info () const override
  {
    // Static because info returns a reference, which must stay valid after the call.
    static const target_info i = { "fakehost", "Fake host process", "" };
    return i;
  }

  void fetch_registers (regcache *regcache, int regno) override
  {
    // The remaining six bytes are zero, so read as little-endian the register holds 0x1000. REGNO
    // can be ignored: register 0 is the only one, and supplying it answers a request for one
    // register as well as for all.
    vorn_byte buf[8] = { 0x00, 0x10 };
    regcache->raw_supply (0, buf);
  }

  vornarch *thread_architecture (ptid_t) override
  {
    return gpu_waves::host_arch ();
  }

  bool thread_alive (ptid_t) override { return true; }
  // Read from a flag rather than fixed, because only the GPU tests need an asynchronous target;
  // use_gpu turns it on and SetUp turns it off again.
  bool can_async_p () override { return async_target; }

  std::string pid_to_str (ptid_t ptid) override
  {
    // Threads made by host have a nonzero lwp and print as "Thread 42.100"; a ptid that names only
    // a process takes the general form.
    if (ptid.lwp () != 0)
      return string_printf ("Thread %d.%ld", ptid.pid (), ptid.lwp ());
    return normal_pid_to_str (ptid);
  }

  const char *extra_thread_info (thread_info *tp) override
  {
    // A lookup with find leaves the map unchanged for threads without a text. The pointer returned
    // belongs to the map's string, so it is good only until the test changes or clears that entry.
    auto it = extra.find (tp->ptid.lwp ());
    return it == extra.end () ? nullptr : it->second.c_str ();
  }

  const char *thread_name (thread_info *tp) override
  {
    auto it = names.find (tp->ptid.lwp ());
    return it == names.end () ? nullptr : it->second.c_str ();
  }

  // Both maps are keyed on the lwp alone, so threads of two processes with the same lwp would
  // share their texts. SetUp clears them, since the target outlives each test.
  std::map<long, std::string> extra;
  std::map<long, std::string> names;
  bool async_target = false;
};

class ThreadTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    // The suite's set-up can run more than once in a program, for example when gtest repeats the
    // tests. The flag keeps the commands from being registered twice and the GPU layer from being
    // initialized twice.
    static bool initialized = false;
    symbol_test_env ();
    if (!initialized)
      {
	_initialize_printcmd ();
	_initialize_thread ();
	gpu_waves::initialize ();
	/* The GPU target attaches the library to native processes only.  */
	set_native_target (&shared_target ());
      }
    initialized = true;
  }

  /* The one host process target of the program, being the native one.  */
  static process_target &shared_target ()
  {
    // Allocated once and not deleted, so the pointer handed to set_native_target and the proc
    // reference of each fixture stay valid until the program ends.
    static process_target *target = new process_target;
    return *target;
  }

  void SetUp () override
  {
    batch_flag = 1;
    // The fixture works on the program's existing inferior rather than a new one. Its pid must
    // match the default of host, 42, before threads are added, because a thread finds its inferior
    // through the pid.
    inf1 = current_inferior ();
    inf1->pid = 42;
    proc.extra.clear ();
    proc.names.clear ();
    proc.async_target = false;
    inf1->push_target (&proc);
    // Global numbers are expected to start at 1 in each test, as in the GId column of "info
    // threads -gid", so the list is reset here as well as in TearDown.
    init_thread_list ();
    /* Every test's process numbers its threads from 1, as a new one
       would.  */
    inf1->highest_thread_num = 0;
  }

  void TearDown () override
  {
    // The GPU side goes first, while the inferior still has its threads and targets; the call is
    // also made for tests that never attached. The selection is dropped before any thread is
    // deleted, so that nothing current points to a deleted one. Register and memory caches are
    // emptied because the next test uses the same ptids and addresses with other contents.
    gpu_waves::detach (inf1);
    switch_to_no_thread ();
    registers_changed ();
    target_dcache_invalidate ();
    for (auto &inf : inferior_list)
      {
	inf->clear_thread_list (true);
	inf->pop_all_targets ();
	inf->pid = 0;
      }
    // Popping from the back leaves the first inferior, which the next SetUp takes as the current
    // one. The loop above has already taken the threads and targets from those removed here.
    while (inferior_list.size () > 1)
      inferior_list.pop_back ();
    init_thread_list ();
  }

  /* A second inferior, numbered 2, on the same process target.  */
  inferior *add_inferior_2 (int pid)
  {
    // The list owns the new inferior. Its number is fixed, so a test may call this only once.
    // Program space, address space and architecture are borrowed from the first inferior, and the
    // process target is shared, so the pid alone tells the threads of the two apart. From here on
    // thread IDs print with their inferior, as in "1.3".
    inferior_list.emplace_back (new inferior (2));
    inferior *inf = inferior_list.back ().get ();
    inf->pspace = inf1->pspace;
    inf->aspace = inf1->aspace;
    inf->vornarch = inf1->vornarch;
    inf->pid = pid;
    inf->push_target (&proc);
    return inf;
  }

  thread_info *host (long lwp, int pid = 42)
  {
    // Threads are numbered in the order of these calls, both within the inferior and globally. PID
    // must be that of an inferior already set up: after use_gpu the first one no longer has pid
    // 42, so GPU tests pass inf1->pid.
    thread_info *tp = add_thread_silent (&proc, ptid_t (pid, lwp, 0));
    return tp;
  }

  /* The process is this program, as the GPU target needs, and
     asynchronous like the native processes it attaches to.  */
  void use_gpu ()
  {
    // Both the flag and the pid have to be in place before attach looks at them. Call this before
    // adding host threads, as it changes the pid they are found by. A fatal failure here returns
    // only from this method, which is why the tests wrap the call in ASSERT_NO_FATAL_FAILURE
    // again.
    proc.async_target = true;
    inf1->pid = getpid ();
    ASSERT_NO_FATAL_FAILURE (gpu_waves::attach (inf1));
  }

  /* The target id of lane LANE of the wave TP of a one-dimensional
     work-group (0,0,0), at work-item POSITION.  */
  static std::string lane_id (thread_info *tp, int lane, int position)
  {
    // Only the first coordinate varies: lane 5 at position 5 ends in "/5 (0,0,0) [5,0,0]". The
    // library's handles differ from run to run, so they are taken from the wave.
    return string_printf ("QXZMU Lane %s/%d (0,0,0) [%d,0,0]",
			  gpu_waves::handles (tp).c_str (), lane, position);
  }

  /* "info lanes" of ROWS ({ marker, lane, state, target id, frame }),
     its target ids in a column as wide as the widest.  */
  struct lane_row
  {
    // "*" for the current lane, otherwise one blank, so that the columns stay aligned.
    const char *marker;
    int lane;
    // The tests use "I" for inactive, "U" for unused and "R" for running.
    const char *state;
    std::string target_id;
    const char *frame;
  };
  static std::string lanes_table (const std::vector<lane_row> &rows)
  {
    // Starting from the title keeps the column at least nine characters wide, even with no rows or
    // short ids.
    size_t width = strlen ("Target Id");
    for (const lane_row &r : rows)
      width = std::max (width, r.target_id.size ());
    // The fixed widths must agree with the row format below: in both, the target id begins after
    // 13 characters, two for the marker, five for the id and six for the state.
    std::string out = string_printf ("  Id   State %-*s Frame \n",
				     (int) width, "Target Id");
    for (const lane_row &r : rows)
      out += string_printf ("%s %-4d %-5s %-*s %s\n", r.marker, r.lane,
			    r.state, (int) width, r.target_id.c_str (),
			    r.frame);
    return out;
  }

  void set_all_running ()
  {
    // A running thread is listed with "(running)" in place of a frame, so the expected text does
    // not depend on registers or unwinding.
    for (thread_info *tp : all_non_exited_threads ())
      tp->set_running (true);
  }

  /* The output of COMMAND and its warnings, or "error: " and its
     message.  */
  std::string run (const char *command)
  {
    return command_output (command) + console ().take_stderr ();
  }

  symbol_test_console &console () { return symbol_test_env (); }

  process_target &proc = shared_target ();
  inferior *inf1 = nullptr;
};

TEST_F (ThreadTest, IteratorsFilterAndSurviveDeletion)
{
  thread_info *a = host (100);
  thread_info *b = host (101);
  thread_info *c = host (102);
  inferior *inf2 = add_inferior_2 (43);
  thread_info *d = host (200, 43);
  // An exited thread stays on the list until it is deleted. That is why B still appears under
  // "all" and in the count of four below, but not among the non-exited threads.
  set_thread_exited (b, true);
  // Never pushed on an inferior, so a range filtered by it must be empty.
  process_target other_proc;

  using threads = std::vector<thread_info *>;
  auto collect = [] (auto range)
    {
      threads v;
      for (thread_info *tp : range)
	v.push_back (tp);
      return v;
    };

  struct Case
  {
    const char *what;
    threads got;
    threads expected;
  };
  // The ranges are collected while the array is built, before anything is deleted. A ptid with
  // only a pid matches the whole process, while a full ptid matches one thread. The exited B is
  // reached through its inferior but not through its own ptid.
  const Case cases[] = {
    { "all", collect (all_threads ()), { a, b, c, d } },
    { "non-exited", collect (all_non_exited_threads ()), { a, c, d } },
    { "of process 43", collect (all_threads (&proc, ptid_t (43))), { d } },
    { "one ptid", collect (all_threads (&proc, ptid_t (42, 102, 0))),
      { c } },
    { "an exited ptid", collect (all_threads (&proc, ptid_t (42, 101, 0))),
      {} },
    { "other target", collect (all_threads (&other_proc)), {} },
    { "inferior 1", collect (inf1->threads ()), { a, b, c } },
    { "inferior 1 live", collect (inf1->non_exited_threads ()), { a, c } },
    { "inferior 2", collect (inf2->threads ()), { d } },
  };
  for (const Case &cs : cases)
    EXPECT_EQ (cs.got, cs.expected) << cs.what;
  EXPECT_EQ (thread_count (&proc), 4);

  /* The safe range hands out the next thread after the body deleted
     the one it was given.  */
  threads seen;
  for (thread_info *tp : all_threads_safe ())
    {
      // The pointers are kept only to compare addresses afterwards; they must not be dereferenced
      // once delete_thread has run.
      seen.push_back (tp);
      delete_thread (tp);
    }
  EXPECT_EQ (seen, (threads { a, b, c, d }));
  EXPECT_FALSE (any_thread_p ());
}

TEST_F (ThreadTest, FollowingAForkGivesTheChildItsThread)
{
  host (100);
  inferior *child = add_inferior_2 (77);
  // The child starts without the process target, so finding it there afterwards shows that
  // follow_fork pushed it.
  child->pop_all_targets ();

  proc.follow_fork (child, ptid_t (77, 77, 0), TARGET_WAITKIND_FORKED,
		    false, false);
  EXPECT_TRUE (child->target_is_pushed (&proc));
  thread_info *tp = find_thread_ptid (child, ptid_t (77, 77, 0));
  ASSERT_NE (tp, nullptr);
  // Numbers within an inferior start at 1 for each inferior, although the parent's thread already
  // took global number 1.
  EXPECT_EQ (tp->per_inf_num, 1);
}

TEST_F (ThreadTest, ThreadIdsPrintAndParse)
{
  host (100);
  host (101);
  thread_info *t3 = host (102);
  EXPECT_STREQ (print_thread_id (t3), "3");

  struct Case
  {
    const char *text;
    const char *error;
    int thread;
  };
  // An unknown thread is reported in the form it was typed while there is one inferior, "4" or
  // "1.4". A zero thread number is reported without its inferior, so "1.0" complains about "0",
  // but a zero inferior number brings the whole text.
  static const Case one_inferior[] = {
    { "3", nullptr, 3 },
    { "1.3", nullptr, 3 },
    { "0", "Invalid thread ID: 0", 0 },
    { "1.0", "Invalid thread ID: 0", 0 },
    { "0.1", "Invalid thread ID: 0.1", 0 },
    { "-1", "negative value: -1", 0 },
    { "4", "Unknown thread 4.", 0 },
    { "1.4", "Unknown thread 1.4.", 0 },
    { "9.1", "No inferior number '9'", 0 },
  };
  for (const Case &c : one_inferior)
    {
      SCOPED_TRACE (c.text);
      thread_info *tp = nullptr;
      std::string err = error_of ([&] ()
	{
	  tp = parse_thread_id (c.text, nullptr);
	});
      if (c.error != nullptr)
	EXPECT_EQ (err, c.error);
      else
	{
	  EXPECT_EQ (err, "");
	  ASSERT_NE (tp, nullptr);
	  EXPECT_EQ (tp->per_inf_num, c.thread);
	}
    }

  /* Inferior numbers are never reused, so the second one's number is
     whatever comes next.  */
  inferior *inf2 = add_inferior_2 (43);
  host (200, 43);
  // The second inferior changes both directions: the same thread now prints as "1.3", and a bare
  // "4" that is not found is reported as "1.4".
  EXPECT_STREQ (print_thread_id (t3), "1.3");
  EXPECT_EQ (error_of ([] () { parse_thread_id ("4", nullptr); }),
	     "Unknown thread 1.4.");
  std::string second = std::to_string (inf2->num) + ".1";
  EXPECT_EQ (parse_thread_id (second.c_str (), nullptr)->inf, inf2);
}

TEST_F (ThreadTest, IdListsWithRangesAndWildcards)
{
  struct Item
  {
    // Both ends are included. A single number has start equal to end, and a star runs from 1 to
    // the largest int, leaving it to the caller to stop at the highest real number.
    int inf, start, end;
  };
  struct Case
  {
    const char *list;
    std::vector<Item> ranges;
    const char *rest;
  };
  // The parser gets 1 as its default inferior, which applies to items without a dot. It finishes
  // at the first word that cannot start an ID, and what is left is the command for "thread apply":
  // "3 5-6 p $x" gives 3, then 5 to 6, and leaves "p $x".
  const Case cases[] = {
    { "1.2-4 2.*", { { 1, 2, 4 }, { 2, 1, 2147483647 } }, "" },
    { "3 5-6 p $x", { { 1, 3, 3 }, { 1, 5, 6 } }, "p $x" },
    { "* echo", { { 1, 1, 2147483647 } }, "echo" },
    { "2.3 -q cmd", { { 2, 3, 3 } }, "-q cmd" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.list);
      tid_range_parser parser (c.list, 1);
      std::vector<Item> got;
      while (!parser.finished ())
	{
	  Item it;
	  ASSERT_TRUE (parser.get_tid_range (&it.inf, &it.start, &it.end));
	  got.push_back (it);
	}
      ASSERT_EQ (got.size (), c.ranges.size ());
      for (size_t i = 0; i < got.size (); i++)
	{
	  EXPECT_EQ (got[i].inf, c.ranges[i].inf);
	  EXPECT_EQ (got[i].start, c.ranges[i].start);
	  EXPECT_EQ (got[i].end, c.ranges[i].end);
	}
      EXPECT_STREQ (parser.cur_tok (), c.rest);
    }

  /* One number per call inside a range.  */
  tid_range_parser parser ("1.2-4", 1);
  std::vector<int> numbers;
  int inf, thr;
  while (!parser.finished () && parser.get_tid (&inf, &thr))
    numbers.push_back (thr);
  EXPECT_EQ (numbers, (std::vector<int> { 2, 3, 4 }));

  /* An item with a blank after its dot is invalid.  */
  tid_range_parser spaced ("1. 2", 1);
  int start, end;
  EXPECT_FALSE (spaced.get_tid_range (&inf, &start, &end));

  struct Member
  {
    const char *list;
    int inf, thr;
    bool in;
  };
  // An empty list holds every thread. With default inferior 1, "1 3-4" holds 1.1, 1.3 and 1.4, so
  // 1.2 and 2.1 are both out.
  static const Member members[] = {
    { "", 1, 9, true },
    { "1 3-4", 1, 1, true },
    { "1 3-4", 1, 3, true },
    { "1 3-4", 1, 2, false },
    { "1 3-4", 2, 1, false },
    { "2.*", 2, 77, true },
    { "2.*", 1, 77, false },
  };
  for (const Member &m : members)
    EXPECT_EQ (tid_is_in_list (m.list, 1, m.inf, m.thr), m.in)
      << m.list << " " << m.inf << "." << m.thr;
  // A malformed list raises an error instead of counting as no match.
  EXPECT_EQ (error_of ([] () { tid_is_in_list ("x1", 1, 1, 1); }),
	     "Invalid thread ID: x1");
}

TEST_F (ThreadTest, InfoThreadsListsTheShownThreads)
{
  EXPECT_EQ (run ("info threads"), "No threads.\n");

  thread_info *a = host (100);
  host (101);
  host (102);
  proc.names[101] = "worker";
  proc.extra[102] = "blocked";
  set_all_running ();
  switch_to_thread (a);

  // The target id column is as wide as its widest entry, here 23 characters for the thread with
  // the extra text. A name is shown in quotes and an extra text in parentheses, so changing either
  // text moves the column in all rows.
  EXPECT_EQ (run ("info threads"),
	     "  Id   Target Id               Frame \n"
	     "* 1    Thread 42.100           (running)\n"
	     "  2    Thread 42.101 \"worker\"  (running)\n"
	     "  3    Thread 42.102 (blocked) (running)\n");
  EXPECT_EQ (run ("info threads -gid 2-3"),
	     "  Id   GId  Target Id               Frame \n"
	     "  2    2    Thread 42.101 \"worker\"  (running)\n"
	     "  3    3    Thread 42.102 (blocked) (running)\n");
  EXPECT_EQ (run ("info threads 7"), "No threads match '7'.\n");
  EXPECT_EQ (run ("info threads -frob"),
	     "error: Unrecognized option at: -frob");

  /* The current thread exits: it is not listed, and the listing says
     so.  */
  set_thread_exited (a, true);
  EXPECT_EQ (run ("info threads"),
	     "  Id   Target Id               Frame \n"
	     "  2    Thread 42.101 \"worker\"  (running)\n"
	     "  3    Thread 42.102 (blocked) (running)\n"
	     "\n"
	     "The current thread <Thread ID 1> has terminated.  "
	     "See `help thread'.\n");

  switch_to_no_thread ();
  std::string out = run ("info threads");
  EXPECT_NE (out.find ("\nNo selected thread.  See `help thread'.\n"),
	     std::string::npos);
}

TEST_F (ThreadTest, ThreadSelectsNamesAndFinds)
{
  EXPECT_EQ (run ("thread"), "error: No thread selected");
  thread_info *a = host (100);
  thread_info *b = host (101);
  set_all_running ();
  switch_to_thread (a);

  int notified = 0;
  // The observer holds a reference to the local counter, so it must be detached before the test
  // returns; otherwise a later notification would write to a dead variable.
  vorn::observers::token token;
  vorn::observers::user_selected_context_changed.attach
    ([&] (user_selected_what) { notified++; }, token, "test");

  /* The current thread prints itself; another one notifies once, and
     the interpreter prints it.  */
  EXPECT_EQ (run ("thread 1"),
	     "[Switching to thread 1 (Thread 42.100)](running)\n");
  EXPECT_EQ (notified, 0);
  EXPECT_EQ (run ("thread 2"),
	     "[Switching to thread 2 (Thread 42.101)](running)\n");
  EXPECT_EQ (notified, 1);
  EXPECT_EQ (inferior_thread (), b);
  vorn::observers::user_selected_context_changed.detach (token);

  EXPECT_EQ (run ("thread"),
	     "[Current thread is 2 (Thread 42.101)]\n");
  EXPECT_EQ (run ("thread 3"), "error: Unknown thread 3.");

  set_thread_exited (a, true);
  EXPECT_EQ (run ("thread 1.1"),
	     "error: Thread ID 1.1 has terminated.");

  // Blanks before the name are dropped, and the one inside it is kept.
  EXPECT_EQ (run ("thread name  busy one"), "");
  EXPECT_STREQ (b->name (), "busy one");
  EXPECT_EQ (run ("thread find busy"), "Thread 2 has name 'busy one'\n");
  // The argument is a regular expression, hence the escaped dot. The exited first thread is still
  // on the list, so it is found too.
  EXPECT_EQ (run ("thread find 42\\.10"),
	     "Thread 1 has target id 'Thread 42.100'\n"
	     "Thread 2 has target id 'Thread 42.101'\n");
  EXPECT_EQ (run ("thread find nomatch"), "No threads match 'nomatch'\n");
  EXPECT_EQ (run ("thread find"), "error: Command requires an argument.");
  EXPECT_EQ (run ("thread name"), "");
  EXPECT_EQ (b->name (), nullptr);
}

TEST_F (ThreadTest, ThreadApplyRunsInEachThreadAndRestoresTheSelection)
{
  thread_info *t1 = host (100);
  host (101);
  thread_info *t3 = host (102);
  thread_info *t4 = host (103);
  thread_info *t5 = host (104);
  // This leaves threads 2 and 4 with gaps on each side. Deleting the fifth matters as well: the
  // highest number handed out stays 5, so the wildcard must pass over a missing number at its end.
  delete_thread (t1);
  delete_thread (t3);
  delete_thread (t5);
  set_all_running ();
  switch_to_thread (t4);

  struct Case
  {
    const char *command;
    const char *output;
  };
  // The history numbers run on from case to case, so the cases must keep their order; a failed
  // print takes no number, which is why $8 follows $7. "all" goes from the highest thread down
  // unless -ascending is given. Naming the missing thread 3 brings a warning, while a wildcard
  // skips it silently. Without -s or -c the first error ends the command, so thread 4 is not
  // reached in "2 4 p nosuchvar".
  static const Case cases[] = {
    { "thread apply", "error: Please specify a thread ID list" },
    { "thread apply 2", "error: Please specify a command following the "
      "thread ID list" },
    { "thread apply p 1", "error: Invalid thread ID: p 1" },
    { "thread apply 2 3x", "error: Invalid thread ID: 3x" },
    { "thread apply 2 -c -s p 1",
      "error: thread apply: -c and -s are mutually exclusive" },
    /* The wildcard passes over missing numbers and ends at the highest
       one handed out.  */
    { "thread apply 1.* p $_thread",
      "\nThread 2 (Thread 42.101):\n$1 = 2\n"
      "\nThread 4 (Thread 42.103):\n$2 = 4\n" },
    { "thread apply 3 4 p $_gthread",
      "warning: Unknown thread 3\n"
      "\nThread 4 (Thread 42.103):\n$3 = 4\n" },
    { "thread apply 7.* p 1", "warning: Unknown inferior 7\n" },
    { "thread apply all p $_thread",
      "\nThread 4 (Thread 42.103):\n$4 = 4\n"
      "\nThread 2 (Thread 42.101):\n$5 = 2\n" },
    { "thread apply all -ascending -q p $_thread",
      "$6 = 2\n$7 = 4\n" },
    { "thread apply all", "error: Please specify a command at the end of "
      "'thread apply all'" },
    /* Errors: -s hides them with their headers, -c prints them.  */
    { "thread apply all -s p nosuchvar", "" },
    { "thread apply all -c p nosuchvar",
      "\nThread 4 (Thread 42.103):\n"
      "No symbol table is loaded.  Use the \"file\" command.\n"
      "\nThread 2 (Thread 42.101):\n"
      "No symbol table is loaded.  Use the \"file\" command.\n" },
    { "thread apply all -q -c p nosuchvar",
      "No symbol table is loaded.  Use the \"file\" command.\n"
      "No symbol table is loaded.  Use the \"file\" command.\n" },
    { "thread apply 2 4 p nosuchvar",
      "\nThread 2 (Thread 42.101):\n"
      "error: No symbol table is loaded.  Use the \"file\" command." },
    { "taas p $_thread",
      "\nThread 4 (Thread 42.103):\n$8 = 4\n"
      "\nThread 2 (Thread 42.101):\n$9 = 2\n" },
    { "taas", "error: Please specify a command to apply on all threads" },
    { "tfaas", "error: Please specify a command to apply on all frames of "
      "all threads" },
  };
  for (const Case &c : cases)
    {
      EXPECT_EQ (run (c.command), c.output) << c.command;
      // Checked for the failing commands too: the selection has to come back even when an error
      // ends the command early.
      EXPECT_EQ (inferior_thread (), t4) << c.command;
    }

  /* Threads of the higher inferior come first.  */
  add_inferior_2 (43);
  // Its global number is 6, because deleting threads does not give numbers back. It has to be
  // marked running here, as it was added after set_all_running.
  thread_info *other = host (200, 43);
  other->set_running (true);
  EXPECT_EQ (run ("thread apply all -q p $_gthread"),
	     "$10 = 6\n$11 = 4\n$12 = 2\n");
}

TEST_F (ThreadTest, ConvenienceVariablesFollowTheSelection)
{
  struct Case
  {
    const char *expression;
    // Most variables have an empty value of their own type without a thread, 0 or "", so they can
    // still be used in expressions; $_wave_id is void instead. The size counts the terminating
    // null: 1 for the empty string and 9 for the eight characters of "[69,0,0]".
    const char *without_thread;
    const char *with_thread;
  };
  /* Lane 5 of wave 1 of its work-group of 64 lanes is work-item 69.  */
  static const Case cases[] = {
    { "$_thread", "0", "2" },
    { "$_gthread", "0", "2" },
    { "$_inferior_thread_count", "0", "2" },
    { "$_lane", "0", "5" },
    { "$_dispatch_pos", "\"\"", "\"(0,0,0)/1\"" },
    { "$_thread_workgroup_pos", "\"\"", "\"1\"" },
    { "$_lane_workgroup_pos", "\"\"", "\"[69,0,0]\"" },
    { "sizeof ($_lane_workgroup_pos)", "1", "9" },
    { "$_wave_id", "void", "\"(0,0,0)/1\"" },
  };
  ASSERT_NO_FATAL_FAILURE (use_gpu ());
  // This pass has to come before any thread is added and selected.
  for (const Case &c : cases)
    EXPECT_EQ (run ((std::string ("output ") + c.expression).c_str ()),
	       c.without_thread) << c.expression;

  // The host thread takes number 1, so the wave becomes thread 2 and the count is 2.
  host (100, inf1->pid);
  gpu_waves::wave_setup setup;
  // Two waves of 64 lanes make up the group, so the second one, number 1, has work-items 64 to
  // 127.
  setup.group_items = 128;
  setup.wave_number = 1;
  thread_info *w = gpu_waves::add (inf1, setup);
  w->set_current_simd_lane (5);
  switch_to_thread (w);
  for (const Case &c : cases)
    EXPECT_EQ (run ((std::string ("output ") + c.expression).c_str ()),
	       c.with_thread) << c.expression;
}

TEST_F (ThreadTest, LanesOfWavesAndOfHostThreads)
{
  ASSERT_NO_FATAL_FAILURE (use_gpu ());
  thread_info *h = host (100, inf1->pid);
  /* 48 work-items: lanes 48 to 63 are unused.  */
  gpu_waves::wave_setup setup;
  // The bits set are 0 to 3 and 8 to 15. Lanes 4 to 7 are therefore inactive, and so are 16 to 47,
  // which have work-items but no bit.
  setup.exec = 0xff0f;
  setup.group_items = 48;
  thread_info *w = gpu_waves::add (inf1, setup);

  /* A host thread has no lanes.  */
  switch_to_thread (h);
  EXPECT_FALSE (h->has_simd_lanes ());
  // The mask reads as if lane 0 were active, so code that loops over active lanes also works on a
  // host thread; has_simd_lanes is what tells the two kinds apart.
  EXPECT_EQ (h->active_simd_lanes_mask (), 1u);
  struct Case
  {
    std::string command;
    std::string output;
  };
  const Case host_cases[] = {
    { "lane 0", "error: Lane 0 does not exist on this thread." },
    { "info lanes", "No lanes.\n" },
    { "lane apply all p 1", "" },
    { "lane apply 0 p 1",
      "warning: Lane 0 does not exist on this thread.\n" },
    { "lane", string_printf ("[Current lane is 0, thread 1 (Thread %d.100)]\n",
			     inf1->pid) },
    { "output $_lane", "0" },
  };
  for (const Case &c : host_cases)
    EXPECT_EQ (run (c.command.c_str ()), c.output) << c.command;

  switch_to_thread (w);
  EXPECT_TRUE (w->has_simd_lanes ());
  EXPECT_EQ (w->active_simd_lanes_mask (), 0xff0fu);
  // The result is the lowest set bit, or -1 for an empty mask: 0x30 has bits 4 and 5 set and gives
  // 4.
  EXPECT_EQ (find_first_active_simd_lane (w->active_simd_lanes_mask ()), 0);
  EXPECT_EQ (find_first_active_simd_lane (0), -1);
  EXPECT_EQ (find_first_active_simd_lane (0x30), 4);

  // Lane 5 is inactive under this mask, which the listing of lanes 5 to 7 and the warning further
  // down both rely on.
  w->set_current_simd_lane (5);
  // Unused lanes are left out unless -all is given, so "60" matches nothing. With group sizes 48,
  // 1 and 1, lane 48 wraps to x 0 and carries into z, giving [0,0,1], and lane 49 gives [1,0,1].
  // Lane lists go through the thread ID parser, hence "Invalid thread ID" for a bad one.
  const Case wave_cases[] = {
    { "lane 70", "error: Lane 70 does not exist on this thread." },
    { "lane -1", "error: Lane -1 does not exist on this thread." },
    { "lane", "[Current lane is 5, thread 2 (" + lane_id (w, 5, 5) + ")]\n" },
    { "info lanes -active -inactive", "No lanes.\n" },
    { "info lanes 60", "No lanes match '60'.\n" },
    { "info lanes -frob", "error: Unrecognized option at: -frob" },
    { "info lanes 5-7",
      lanes_table ({ { "*", 5, "I", lane_id (w, 5, 5), "(inactive)" },
		     { " ", 6, "I", lane_id (w, 6, 6), "(inactive)" },
		     { " ", 7, "I", lane_id (w, 7, 7), "(inactive)" } }) },
    /* An unused lane has no work-item: its position runs on past the
       group's.  */
    { "info lanes -all 46-49",
      lanes_table ({ { " ", 46, "I", lane_id (w, 46, 46), "(inactive)" },
		     { " ", 47, "I", lane_id (w, 47, 47), "(inactive)" },
		     { " ", 48, "U",
		       "QXZMU Lane " + gpu_waves::handles (w)
		       + "/48 (0,0,0) [0,0,1]", "(unused)" },
		     { " ", 49, "U",
		       "QXZMU Lane " + gpu_waves::handles (w)
		       + "/49 (0,0,0) [1,0,1]", "(unused)" } }) },
    { "lane apply", "error: Please specify a lane ID list" },
    { "lane apply 1 2", "error: Please specify a command following the "
      "lane ID list" },
    { "lane apply p 1", "error: Invalid thread ID: p 1" },
    { "lane apply 2-1 p 1", "error: inverted range" },
    { "lane apply 70 p $_lane",
      "warning: Lane 70 does not exist on this thread.\n" },
    { "lane apply all -c -s p 1",
      "error: lane apply all: -c and -s are mutually exclusive" },
    { "lane apply all", "error: Please specify a command at the end of "
      "'lane apply all'" },
    /* No lane is both active and inactive.  */
    { "lane apply all -active -inactive p 1", "" },
    { "output $_lane", "5" },
  };
  for (const Case &c : wave_cases)
    EXPECT_EQ (run (c.command.c_str ()), c.output) << c.command;
  // None of the commands above may leave another lane selected, including those that ended in an
  // error.
  EXPECT_EQ (w->current_simd_lane (), 5);

  /* Selecting an inactive lane warns when the selection is printed.  */
  EXPECT_EQ (error_of ([] () { warn_if_current_lane_is_inactive (); }),
	     "");
  EXPECT_NE (console ().take_stderr ().find ("Current lane is inactive."),
	     std::string::npos);

  /* Each wave keeps its lane across thread switches; "thread apply"
     leaves lane 0 selected.  */
  switch_to_thread (h);
  switch_to_thread (w);
  EXPECT_EQ (w->current_simd_lane (), 5);
  run ("thread apply 2 p 1");
  EXPECT_EQ (w->current_simd_lane (), 0);

  /* A running wave shows R for its used lanes.  */
  w->set_running (true);
  // Lane 47 shows R although its mask bit is clear, since active and inactive are not told apart
  // while the wave runs. Lane 48 is unused and drops out without -all. No row has a star because
  // lane 0 is now the current one.
  EXPECT_EQ (run ("info lanes 1 47 48"),
	     lanes_table ({ { " ", 1, "R", lane_id (w, 1, 1), "(running)" },
			    { " ", 47, "R", lane_id (w, 47, 47),
			      "(running)" } }));
}

/* A dispatch whose grid and work-group sizes read zero leaves every
   work-item position unknown and no lane used, rather than dividing by
   the sizes.  */
TEST_F (ThreadTest, ZeroSizedDispatchLeavesPositionsUnknown)
{
  ASSERT_NO_FATAL_FAILURE (use_gpu ());
  gpu_waves::wave_setup setup;
  setup.group_items = 0;
  // Lanes 0 and 1 have their bits set, yet they must still count as unused: use is decided by the
  // work-group sizes, not by the mask.
  setup.exec = 0x3;
  thread_info *w = gpu_waves::add (inf1, setup);
  switch_to_thread (w);
  w->set_current_simd_lane (1);

  EXPECT_EQ (vornarch_used_lanes_count (get_thread_regcache (w)->arch (), w),
	     0);
  EXPECT_EQ (run ("output $_lane_workgroup_pos"), "\"[?,?,?]\"");
  std::string lane_1 = "QXZMU Lane " + gpu_waves::handles (w)
		       + "/1 (0,0,0) [?,?,?]";
  // No host thread was added in this test, so the wave is thread 1.
  EXPECT_EQ (run ("lane"), "[Current lane is 1, thread 1 (" + lane_1 + ")]\n");
  EXPECT_EQ (run ("info lanes -all 1"),
	     lanes_table ({ { "*", 1, "U", lane_1, "(unused)" } }));
  /* Local memory has no work-group to be of.  */
  EXPECT_NE (run ("x/x local#0").find ("Cannot access memory"),
	     std::string::npos);
}

/* The data cache keeps one line per lane: a lane's private memory is not
   another's.  */
TEST_F (ThreadTest, TheDataCacheKeysOnTheLane)
{
  ASSERT_NO_FATAL_FAILURE (use_gpu ());
  thread_info *w = gpu_waves::add (inf1);
  switch_to_thread (w);

  /* Private memory of lanes 0 and 3, written through the library.  */
  amd_dbgapi_wave_id_t wave = get_amd_dbgapi_wave_id (w->ptid);
  amd_dbgapi_architecture_id_t arch;
  ASSERT_EQ (wave_get_info (w, AMD_DBGAPI_WAVE_INFO_ARCHITECTURE, arch),
	     AMD_DBGAPI_STATUS_SUCCESS);
  // This is the DWARF number of the address space. The library has its own id for it, which
  // depends on the wave's architecture and is looked up below.
  const uint64_t private_lane = 5;
  amd_dbgapi_address_space_id_t space;
  ASSERT_EQ (amd_dbgapi_dwarf_address_space_to_address_space
	       (arch, private_lane, &space), AMD_DBGAPI_STATUS_SUCCESS);
  // The write goes straight to the library and not through the debugger, so its data cache does
  // not notice. All four bytes are equal, which lets the checks look at the first one only.
  auto put = [&] (int lane, vorn_byte value)
    {
      vorn_byte bytes[4] = { value, value, value, value };
      amd_dbgapi_size_t size = sizeof bytes;
      ASSERT_EQ (amd_dbgapi_write_memory (get_amd_dbgapi_process_id (inf1),
					  wave, lane, space, 0x10, &size,
					  bytes), AMD_DBGAPI_STATUS_SUCCESS);
    };
  ASSERT_NO_FATAL_FAILURE (put (0, 0x11));
  ASSERT_NO_FATAL_FAILURE (put (3, 0x33));
  // The address holds the segment and the offset but no lane. Lanes 0 and 3 are thus read at the
  // same address, and only the selected lane can tell them apart.
  CORE_ADDR address
    = amdgpu_segment_address_to_core_address (private_lane, 0x10);

  vorn_byte buf[4];
  ASSERT_EQ (target_read_stack (address, buf, 4), 0);
  EXPECT_EQ (buf[0], 0x11);
  /* A second read is served from the cache.  */
  ASSERT_NO_FATAL_FAILURE (put (0, 0x22));
  ASSERT_EQ (target_read_stack (address, buf, 4), 0);
  // Memory holds 0x22 by now, so the old 0x11 proves that the read did not go to the library.
  EXPECT_EQ (buf[0], 0x11);

  // With the line for lane 0 still cached at this address, a cache keyed on the address alone
  // would answer 0x11 here as well.
  w->set_current_simd_lane (3);
  ASSERT_EQ (target_read_stack (address, buf, 4), 0);
  EXPECT_EQ (buf[0], 0x33);
}

} // namespace
