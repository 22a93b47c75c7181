// Inferiors: numbering, the lifecycle from empty slot to live process and
// back, deletion and pruning, continuations, and the inferior commands.

#include "vorn/inferior.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/infcmd.h"
#include "vorn/main.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "tests/vorn/command_output.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vorn/test_errors.h"

// Exercises the inferior list by direct calls and by running command lines through command_output,
// whose text is compared exactly. No program is started: a process is faked by writing a pid or
// calling inferior_appeared, and where threads matter by a fake target and add_thread_silent. The
// list, the current inferior and the settings outlive a single test, so the fixture remembers the
// inferior current at set-up and deletes the others afterwards. It does not reset inferior 1's
// arguments, cwd, terminal or environment; a test that changes those has to put them back itself.
void _initialize_infcmd ();
void _initialize_printcmd ();

namespace {

/* A process target whose processes are simply the inferiors' pids.  */
class fake_process_target final : public process_stratum_target
{
public:
  const target_info &info () const override
  {
    // Static because info returns a reference, which must stay valid after the call.
    static const target_info i = { "fakeproc", "Fake process", "" };
    return i;
  }

  // Saying yes for every ptid means a liveness check cannot drop a test's thread; a test ends one
  // with set_thread_exited instead.
  bool thread_alive (ptid_t) override { return true; }
};

class InferiorTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    // The flag survives a second run of the suite in the same process (--gtest_repeat), so the two
    // initializers run once while symbol_test_env is called each time.
    static bool initialized = false;
    symbol_test_env ();
    if (!initialized)
      {
	_initialize_printcmd ();
	_initialize_infcmd ();
      }
    initialized = true;
  }

  void SetUp () override
  {
    batch_flag = 1;
    inf1 = current_inferior ();
  }

  void TearDown () override
  {
    // A test may leave one of its own inferiors current. Moving to inf1 first means the loop never
    // deletes the current inferior.
    switch_to_inferior_no_thread (inf1);
    // Goes from the end because delete_inferior takes an entry out of inferior_list: going
    // backwards, only positions already visited shift.
    for (size_t i = inferior_list.size (); i-- > 0;)
      {
	inferior *inf = inferior_list[i].get ();
	// Threads, pid and vfork links are cleared before deletion, so a test may fail halfway with a
	// "live" inferior and still be cleaned up. inf1 gets the same reset but stays in the list.
	inf->clear_thread_list (true);
	inf->pid = 0;
	inf->vfork_parent = inf->vfork_child = nullptr;
	if (inf != inf1)
	  delete_inferior (inf);
      }
    // proc is a member of the fixture and is destroyed after this method, so inf1 must not keep it
    // on its target stack.
    inf1->pop_all_targets ();
    init_thread_list ();
  }

  /* A new empty inferior sharing inferior 1's program space.  */
  inferior *add_test_inferior ()
  {
    inferior *inf = add_inferior_silent (0);
    // Several inferiors then share one program space, which
    // ProgramSpaceLookupPrefersTheCurrentInferior depends on.
    inf->pspace = inf1->pspace;
    inf->aspace = inf1->aspace;
    return inf;
  }

  inferior *inf1 = nullptr;
  fake_process_target proc;
};

TEST_F (InferiorTest, NumbersAreNeverReused)
{
  inferior *a = add_test_inferior ();
  inferior *b = add_test_inferior ();
  EXPECT_EQ (b->num, a->num + 1);
  // Copied now, since b must not be read after delete_inferior.
  int b_num = b->num;

  delete_inferior (b);
  EXPECT_EQ (find_inferior_id (b_num), nullptr);
  // b had the highest number when it was deleted. A number derived from the inferiors still listed
  // would come out as b_num again; the expected b_num + 1 shows that the counter does not go back.
  inferior *c = add_test_inferior ();
  EXPECT_EQ (c->num, b_num + 1);
  // inf1, a and c.
  EXPECT_EQ (number_of_inferiors (), 3);
}

TEST_F (InferiorTest, ContinuationsRunLastAddedFirst)
{
  std::vector<std::string> ran;
  inf1->add_continuation ([&] () { ran.push_back ("A"); });
  inf1->add_continuation ([&] ()
    {
      ran.push_back ("B");
      /* One added while they run goes first in the same pass.  */
      inf1->add_continuation ([&] () { ran.push_back ("C"); });
    });
  // B was added last and runs first; it adds C, which goes ahead of the waiting A, hence B, C, A.
  inf1->do_all_continuations ();
  EXPECT_EQ (ran, (std::vector<std::string> { "B", "C", "A" }));

  // Continuations are used up by running: a second pass finds none and the count stays at 3.
  inf1->do_all_continuations ();
  EXPECT_EQ (ran.size (), 3u);
}

TEST_F (InferiorTest, PruneSparesTheCurrentAndTheLive)
{
  inferior *gone = add_test_inferior ();
  inferior *live = add_test_inferior ();
  inferior *current = add_test_inferior ();
  int gone_num = gone->num;
  // All three are removable, so only the pid of live and the current status of current can spare
  // them.
  gone->removable = live->removable = current->removable = true;
  live->pid = 77;
  switch_to_inferior_no_thread (current);

  prune_inferiors ();

  EXPECT_EQ (find_inferior_id (gone_num), nullptr);
  EXPECT_EQ (find_inferior_id (live->num), live);
  EXPECT_EQ (find_inferior_id (current->num), current);
  live->pid = 0;
}

TEST_F (InferiorTest, ExitBreaksVforkLinksBothWays)
{
  inferior *parent = add_test_inferior ();
  inferior *child = add_test_inferior ();
  parent->vfork_child = child;
  child->vfork_parent = parent;
  inferior_appeared (child, 4321);
  EXPECT_EQ (child->pid, 4321);
  // This field and stop_soon are given values other than the expected ones, so the checks below
  // prove that exit_inferior resets them.
  child->pending_detach = true;
  child->control.stop_soon = STOP_QUIETLY;

  exit_inferior (child);

  EXPECT_EQ (child->pid, 0);
  // Only the child exits, yet the link held by the parent must go too, or it would point at an
  // inferior that is no longer in a vfork.
  EXPECT_EQ (parent->vfork_child, nullptr);
  EXPECT_EQ (child->vfork_parent, nullptr);
  EXPECT_FALSE (child->pending_detach);
  EXPECT_EQ (child->control.stop_soon, NO_STOP_QUIETLY);
}

TEST_F (InferiorTest, AppearingClearsTheExitCode)
{
  inferior *inf = add_test_inferior ();
  // Stands for the result of an earlier run, which must not be taken for that of the new process.
  inf->has_exit_code = true;
  inf->exit_code = 3;
  inferior_appeared (inf, 99);
  EXPECT_FALSE (inf->has_exit_code);
  EXPECT_EQ (inf->exit_code, 0);
  exit_inferior_silent (inf);
}

TEST_F (InferiorTest, ProgramSpaceLookupPrefersTheCurrentInferior)
{
  inferior *other = add_test_inferior ();

  // inf1 comes before other in the list, so a plain first-match search would pass this check. Only
  // the second one, with other current, shows that the current inferior is tried first.
  EXPECT_EQ (find_inferior_for_program_space (inf1->pspace), inf1);
  switch_to_inferior_no_thread (other);
  EXPECT_EQ (find_inferior_for_program_space (inf1->pspace), other);
}

TEST_F (InferiorTest, LiveInferiorsNeedAThreadThatHasNotExited)
{
  inf1->push_target (&proc);
  inferior_appeared (inf1, 500);
  // A pid alone is not enough: 500 is set but there is no thread yet.
  EXPECT_EQ (number_of_live_inferiors (nullptr), 0);

  // The pid part of the ptid, 500, matches inf1's pid, which ties the thread to that inferior.
  thread_info *tp = add_thread_silent (&proc, ptid_t (500, 500, 0));
  EXPECT_EQ (number_of_live_inferiors (nullptr), 1);
  EXPECT_EQ (number_of_live_inferiors (&proc), 1);
  EXPECT_TRUE (have_live_inferiors ());

  set_thread_exited (tp, true);
  EXPECT_EQ (number_of_live_inferiors (nullptr), 0);
  // inf1 still has pid 500, and that is enough for have_inferiors, though no thread is left
  // running.
  EXPECT_TRUE (have_inferiors ());
}

TEST_F (InferiorTest, PidText)
{
  EXPECT_EQ (inferior_pid_to_str (0), "<null>");
  EXPECT_EQ (inferior_pid_to_str (12), "process 12");
}

/* The commands.  */

TEST_F (InferiorTest, CommandErrors)
{
  struct Case
  {
    const char *command;
    // The exact text. A thrown error appears with "error: " in front, unlike an ordinary message
    // such as "No inferiors."
    const char *output;
  };
  const Case cases[] = {
    { "add-inferior foo", "error: Invalid argument" },
    { "add-inferior -copies", "error: No argument to -copies" },
    { "add-inferior -exec", "error: No argument to -exec" },
    { "clone-inferior -copies -1", "error: Invalid copies number" },
    { "clone-inferior -copies", "error: No argument to -copies" },
    { "clone-inferior 1 1", "error: Invalid argument" },
    { "clone-inferior 99", "error: Inferior ID 99 not known." },
    { "inferior 99", "error: Inferior ID 99 not known." },
    { "remove-inferiors", "error: Requires an argument (inferior id(s) to remove)" },
    { "kill inferiors", "error: Requires argument (inferior id(s) to kill)" },
    { "detach inferiors", "error: Requires argument (inferior id(s) to detach)" },
    { "info inferiors 99", "No inferiors.\n" },
    /* A count of nothing adds nothing and says nothing.  */
    { "add-inferior -copies 0", "" },
    { "add-inferior -copies -3", "" },
    { "clone-inferior -copies 0", "" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.command);
      EXPECT_EQ (command_output (c.command), c.output);
      // Only inf1 may remain: a refused command must not leave an inferior behind that it had
      // added before failing.
      EXPECT_EQ (number_of_inferiors (), 1);
    }
}

TEST_F (InferiorTest, AddListSwitchAndRemove)
{
  // Numbers depend on how many inferiors earlier tests made, so the expected ones are worked out
  // from the counter.
  int n = highest_inferior_num;
  // The length of the text also sets the padding in the table row below: a two-digit number in the
  // 4-wide column is followed by 4 - 2 + 1 = 3 blanks, and "<null>" in the 17-wide one by 17 - 6 +
  // 1 = 12.
  std::string a = std::to_string (n + 1), b = std::to_string (n + 2);

  EXPECT_EQ (command_output ("add-inferior -copies 2"),
	     "[New inferior " + a + "]\nAdded inferior " + a + "\n"
	     "[New inferior " + b + "]\nAdded inferior " + b + "\n");
  /* Adding leaves the current inferior alone.  */
  EXPECT_EQ (current_inferior (), inf1);

  /* Every column is padded to its width and followed by one blank.  */
  EXPECT_EQ (command_output (("info inferiors " + b).c_str ()),
	     "  Num  Description       Connection           Executable        \n"
	     "  " + b + std::string (4 - b.size () + 1, ' ') + "<null>"
	     + std::string (17 - 6 + 1, ' ') + std::string (20 + 1, ' ')
	     + std::string (17 + 1, ' ') + "\n");

  EXPECT_EQ (command_output (("inferior " + a).c_str ()),
	     "[Switching to inferior " + a + " [<null>] (<noexec>)]\n");
  EXPECT_EQ (current_inferior ()->num, n + 1);
  // "$1" holds only while nothing earlier in the process has entered a value in the history; a
  // print added to a previous test would shift it.
  EXPECT_EQ (command_output ("print $_inferior"), "$1 = " + a + "\n");
  EXPECT_EQ (command_output ("inferior"),
	     "[Current inferior is " + a + " [<null>] (<noexec>)]\n");

  /* The current one stays, the unknown one is named, the other goes.  */
  EXPECT_EQ (command_output (("remove-inferiors " + a + " " + b + " 999")
			     .c_str ()),
	     "warning: Can not remove current inferior " + a + ".\n"
	     "warning: Inferior ID 999 not known.\n");
  EXPECT_EQ (find_inferior_id (n + 2), nullptr);
  EXPECT_NE (find_inferior_id (n + 1), nullptr);

  inferior *live = find_inferior_id (n + 1);
  // With inf1 current again, being current no longer protects inferior a; the pid set next does,
  // and the warning says "active" instead of "current".
  switch_to_inferior_no_thread (inf1);
  live->pid = 31;
  EXPECT_EQ (command_output (("remove-inferiors " + a).c_str ()),
	     "warning: Can not remove active inferior " + a + ".\n");
  live->pid = 0;
}

TEST_F (InferiorTest, KillAndDetachInferiorsSkipWhatTheyCannotTouch)
{
  inferior *idle = add_test_inferior ();
  inferior *threadless = add_test_inferior ();
  // A pid without a thread, as opposed to idle, which has neither. With the unknown 999, the list
  // covers three reasons to skip an ID, and one bad ID must not stop the others from being looked
  // at.
  threadless->pid = 55;
  std::string list = std::to_string (idle->num) + " "
		     + std::to_string (threadless->num) + " 999";

  for (const char *cmd : { "kill inferiors ", "detach inferiors " })
    {
      SCOPED_TRACE (cmd);
      EXPECT_EQ (command_output ((cmd + list).c_str ()),
		 "warning: Inferior ID " + std::to_string (idle->num)
		 + " is not running.\n"
		 "warning: Inferior ID " + std::to_string (threadless->num)
		 + " has no threads.\n"
		 "warning: Inferior ID 999 not known.\n");
    }
  threadless->pid = 0;
}

TEST_F (InferiorTest, CloneCopiesTheStartSettings)
{
  inf1->set_args ("one two");
  inf1->set_cwd ("/tmp");
  inf1->set_tty ("/dev/null");
  inf1->environment.set ("CLONE_SET", "yes");
  // A removed variable must be missing in the clone as well; copying only the added ones would
  // leave it with HOME from the host.
  inf1->environment.unset ("HOME");

  std::string out = command_output ("clone-inferior");
  // New inferiors are appended, so the last entry is the clone.
  inferior *clone = inferior_list.back ().get ();
  EXPECT_EQ (out, "[New inferior " + std::to_string (clone->num)
		  + "]\nAdded inferior " + std::to_string (clone->num) + "\n");
  EXPECT_EQ (clone->args (), "one two");
  EXPECT_EQ (clone->cwd (), "/tmp");
  EXPECT_EQ (clone->tty (), "/dev/null");
  EXPECT_STREQ (clone->environment.get ("CLONE_SET"), "yes");
  EXPECT_EQ (clone->environment.get ("HOME"), nullptr);
  // Unlike add_test_inferior, the command gives the new inferior a program space of its own.
  EXPECT_NE (clone->pspace, inf1->pspace);
  EXPECT_EQ (current_inferior (), inf1);

  // inf1 lives on into later tests, some of which expect empty settings, such as "show cwd" with
  // none set.
  inf1->set_args ("");
  inf1->set_cwd ("");
  inf1->set_tty ("");
  inf1->environment = vorn_environ::from_host_environ ();
}

TEST_F (InferiorTest, InferiorEventsCanBeSilenced)
{
  print_inferior_events = false;
  std::string out = command_output ("add-inferior");
  int num = inferior_list.back ()->num;
  // Only the "[New inferior N]" line is an event; the command's own confirmation is printed
  // regardless.
  EXPECT_EQ (out, "Added inferior " + std::to_string (num) + "\n");
  // A global that TearDown does not restore.
  print_inferior_events = true;
}

/* The settings of the next process, per inferior.  */

TEST_F (InferiorTest, EnvironmentAssignments)
{
  struct Case
  {
    const char *arg;
    const char *name;
    const char *value;
    // True when nothing follows the name, with or without "="; value is then empty.
    bool null_value;
  };
  const Case cases[] = {
    { "FOO=bar", "FOO", "bar", false },
    { "FOO bar", "FOO", "bar", false },
    { "FOO = bar", "FOO", "bar", false },
    { "FOO bar=baz", "FOO", "bar=baz", false },
    { "FOO=  spaced", "FOO", "spaced", false },
    { "FOO\t=x", "FOO", "x", false },
    { "FOO=", "FOO", "", true },
    { "FOO", "FOO", "", true },
    { "FOO ", "FOO", "", true },
  };

  // The name ends at the first blank or "=", whichever comes first. In "FOO bar=baz" that is the
  // blank, so the value keeps its "=" and is "bar=baz"; in "FOO = bar" the blanks around the "="
  // are dropped.
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.arg);
      environment_assignment a = parse_environment_assignment (c.arg);
      EXPECT_EQ (a.name, c.name);
      EXPECT_EQ (a.value, c.value);
      EXPECT_EQ (a.null_value, c.null_value);
    }

  EXPECT_EQ (error_of ([] { parse_environment_assignment ("=bar"); }),
	     "Argument required (environment variable to set).");
  EXPECT_EQ (error_of ([] { parse_environment_assignment (nullptr); }),
	     "Argument required (environment variable and value).");
}

TEST_F (InferiorTest, EnvironmentCommandsActOnTheCurrentInferior)
{
  inferior *other = add_test_inferior ();

  EXPECT_EQ (command_output ("set environment VORN_T1"),
	     "Setting environment variable \"VORN_T1\" to null value.\n");
  EXPECT_EQ (command_output ("show environment VORN_T1"), "VORN_T1 = \n");
  EXPECT_EQ (command_output ("set environment VORN_T2 = two"), "");
  EXPECT_EQ (command_output ("show environment VORN_T2"), "VORN_T2 = two\n");

  // Each inferior has its own environment, so the variable set on inf1 is unknown here.
  switch_to_inferior_no_thread (other);
  EXPECT_EQ (command_output ("show environment VORN_T2"),
	     "Environment variable \"VORN_T2\" not defined.\n");
  /* From a script the whole environment goes without a question.  */
  EXPECT_EQ (command_output ("unset environment"), "");
  EXPECT_EQ (command_output ("show environment"), "");
  EXPECT_EQ (command_output ("show paths"),
	     "Executable and object file path: \n");
  /* A directory that does not exist is added all the same, with a
     warning.  */
  EXPECT_EQ (command_output ("path /vorn-test-none/bin"),
	     "Warning: /vorn-test-none/bin: No such file or directory.\n");
  EXPECT_EQ (command_output ("path /vorn-test-none/x"),
	     "Warning: /vorn-test-none/x: No such file or directory.\n");
  // The newer directory goes in front: x was added after bin and is listed before it.
  EXPECT_EQ (command_output ("show paths"),
	     "Executable and object file path: "
	     "/vorn-test-none/x:/vorn-test-none/bin\n");
  EXPECT_STREQ (other->environment.get ("PATH"),
		"/vorn-test-none/x:/vorn-test-none/bin");

  switch_to_inferior_no_thread (inf1);
  EXPECT_EQ (command_output ("unset environment VORN_T2"), "");
  EXPECT_EQ (command_output ("show environment VORN_T2"),
	     "Environment variable \"VORN_T2\" not defined.\n");
  EXPECT_NE (inf1->environment.get ("PATH"), other->environment.get ("PATH"));
  inf1->environment = vorn_environ::from_host_environ ();
}

TEST_F (InferiorTest, StartSettingsFollowTheCurrentInferior)
{
  inferior *other = add_test_inferior ();

  EXPECT_EQ (command_output ("show cwd"),
	     "You have not set the inferior's current working directory.\n"
	     "The inferior will inherit VORN's cwd if native debugging, or "
	     "the remote\nserver's cwd if remote debugging.\n");
  command_output ("set cwd /srv/x");
  // The quotes are kept as typed; the argument string is stored whole and not split into words.
  command_output ("set args -v 'a b'");
  command_output ("tty /dev/pts/9");
  EXPECT_EQ (get_inferior_cwd (), "/srv/x");
  EXPECT_EQ (inf1->args (), "-v 'a b'");
  EXPECT_EQ (command_output ("show inferior-tty"),
	     "Terminal for future runs of program being debugged is "
	     "\"/dev/pts/9\".\n");

  switch_to_inferior_no_thread (other);
  EXPECT_EQ (command_output ("show args"),
	     "Argument list to give program being debugged when it is "
	     "started is \"\".\n");
  EXPECT_EQ (command_output ("show inferior-tty"),
	     "Terminal for future runs of program being debugged is \"\".\n");

  switch_to_inferior_no_thread (inf1);
  EXPECT_EQ (command_output ("show cwd"),
	     "Current working directory that will be used when starting the "
	     "inferior is \"/srv/x\".\n");
  // Without a value the command clears the terminal.
  command_output ("set inferior-tty");
  EXPECT_EQ (inf1->tty (), "");
  inf1->set_args ("");
  inf1->set_cwd ("");
}

/* The execution commands' shared checks.  */

TEST_F (InferiorTest, BackgroundMarker)
{
  struct Case
  {
    const char *args;
    const char *rest;
    int background;
  };
  const Case cases[] = {
    { nullptr, nullptr, 0 },
    { "", nullptr, 0 },
    { "&", nullptr, 1 },
    { "  &", nullptr, 1 },
    { "a &", "a", 1 },
    { "a\t&", "a", 1 },
    { "a&", "a", 1 },
    { "a&b", "a&b", 0 },
    { "& a", "& a", 0 },
    { "a && ", "a && ", 0 },
  };

  // "&" counts only as the very last character: "a && " ends in a blank and comes back whole,
  // while "a\t&" loses the marker and the blank before it, leaving "a".
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.args != nullptr ? c.args : "(null)");
      // Neither 0 nor 1, so a call that fails to set the flag is noticed.
      int bg = -1;
      vorn::unique_xmalloc_ptr<char> rest = strip_bg_char (c.args, &bg);
      EXPECT_EQ (bg, c.background);
      // When nothing is left the result is null, not an empty string, so callers can test for "no
      // argument" in one way.
      if (c.rest == nullptr)
	EXPECT_EQ (rest, nullptr);
      else
	EXPECT_STREQ (rest.get (), c.rest);
    }
}

TEST_F (InferiorTest, CommandsThatNeedAProcess)
{
  struct Case
  {
    const char *command;
    const char *output;
  };
  const Case cases[] = {
    { "kill", "error: The program is not being run." },
    { "detach", "error: The program is not being run." },
    { "info registers", "error: The program has no registers now." },
    { "info all-registers rip", "error: The program has no registers now." },
    { "info float", "error: The program has no registers now." },
    { "info vector", "error: The program has no registers now." },
  };

  // inf1 has no process here. "info all-registers rip" shows that this check comes before the
  // register name is looked at.
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.command);
      EXPECT_EQ (command_output (c.command), c.output);
    }
}

} // namespace
