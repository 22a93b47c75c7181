// Run control over the native Linux target on real programs: a program
// started at its first instruction is resumed with proceed, and the
// event loop brings its events to run control until it stops; exits
// with their codes, crashes with the frame line, signals by their
// dispositions, threads stopped together, forks and execs followed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>
#include <string>

#include "tests/vorn/inferior_harness.h"
#include "tests/vorn/test_console.h"
#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/interps.h"
#include "vorn/main.h"
#include "vorn/observable.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vornsupport/event-loop.h"
#include "tests/vorn/command_output.h"

namespace {

using inferior_harness::program_path;

/* The whole start-up once, over stream files the tests read.  */
struct console_files
{
  FILE *in, *out, *err;
};

console_files &
console ()
{
  static console_files files;
  if (files.in == nullptr)
    {
      files = { tmpfile (), tmpfile (), tmpfile () };
      main_ui = current_ui = new ui (files.in, files.out, files.err);
      batch_flag = 1;
      vorn_init ();
      set_top_level_interpreter ("console");
      /* The event loop must not read the empty input: its end would quit
	 the debugger.  */
      main_ui->unregister_file_handler ();
    }
  return files;
}

class InfrunNativeTest : public inferior_harness::InferiorTest
{
protected:
  void SetUp () override
  {
    InferiorTest::SetUp ();
    console ();
    static bool attached = false;
    if (!attached)
      vorn::observers::normal_stop.attach
	([] (bpstat *, int) { stops ()++; }, "infrun-native-test");
    attached = true;
    stops () = 0;
    take_output ();
    if (getenv ("INFRUN_TEST_DEBUG") != nullptr)
      {
	command_output ("set debug infrun on");
	command_output ("set debug linux-nat on");
      }
  }

  void TearDown () override
  {
    if (current_inferior ()->pid != 0)
      {
	try
	  {
	    target_kill ();
	  }
	catch (const vorn_exception &)
	  {
	  }
      }
    for (const char *cmd : { "handle all stop print pass",
			     "handle SIGALRM SIGCHLD SIGWINCH SIGURG SIGIO "
			     "SIGVTALRM SIGPROF nostop noprint",
			     "handle SIGTRAP SIGINT nopass",
			     "set follow-fork-mode parent",
			     "set detach-on-fork on" })
      command_output (cmd);
    InferiorTest::TearDown ();
  }

  static int &stops ()
  {
    static int n;
    return n;
  }

  /* What the debugger printed since the last call.  */
  std::string take_output ()
  {
    vorn_stdout->flush ();
    vorn_stderr->flush ();
    return take_stream (console ().out) + take_stream (console ().err);
  }

  /* Start nat-modes ARGS at its first instruction, as "starti" would.  */
  int start (const std::string &args, const char *program = "nat-modes")
  {
    std::string prog = program_path (program);
    command_output (("file " + prog).c_str ());
    try
      {
	get_native_target ()->create_inferior (prog.c_str (), args, environ,
					       0);
      }
    catch (const vorn_exception &ex)
      {
	ADD_FAILURE () << "start: " << ex.what ();
      }
    take_output ();
    return current_inferior ()->pid;
  }

  /* Resume as "continue" does and run the event loop until run control
     reports a stop.  */
  void continue_to_stop ()
  {
    int before = stops ();
    try
      {
	clear_proceed_status (0);
	proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
	for (int i = 0; i < 2000 && stops () == before; i++)
	  vorn_do_one_event (10);
      }
    catch (const vorn_exception &ex)
      {
	ADD_FAILURE () << "continue: " << ex.what ();
      }
    ASSERT_GT (stops (), before) << "no stop was reported";
  }

  LONGEST exit_code ()
  {
    value *v = value_of_internalvar (get_current_arch (),
				     lookup_internalvar ("_exitcode"));
    return value_as_long (v);
  }
};

TEST_F (InfrunNativeTest, ExitsReportTheirCodeInOctal)
{
  struct Case
  {
    const char *args;
    int code;
    const char *text;
  };
  const Case cases[] = {
    { "exit 0", 0, "exited normally]\n" },
    { "exit 3", 3, "exited with code 03]\n" },
    { "exit 8", 8, "exited with code 010]\n" },
    { "closefds", 9, "exited with code 011]\n" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.args);
      int pid = start (c.args);
      ASSERT_GT (pid, 0);
      continue_to_stop ();
      std::string out = take_output ();
      EXPECT_EQ (out, string_printf ("[Inferior 1 (process %d) %s", pid,
				     c.text));
      EXPECT_EQ (exit_code (), c.code);
      EXPECT_EQ (current_inferior ()->pid, 0);
    }
}

TEST_F (InfrunNativeTest, CrashShowsTheSignalAndFrameThenTheDeath)
{
  /* A fixed-address program: its symbols need no relocation.  */
  start ("segv", "nat-modes-nopie");
  continue_to_stop ();

  std::string out = take_output ();
  EXPECT_TRUE (std::regex_search
		 (out, std::regex ("^\nProgram received signal SIGSEGV, "
				   "Segmentation fault.\n"
				   "(0x[0-9a-f]+ in )?main \\(argc=2, argv=0x"
				   "[0-9a-f]+\\) at .*nat-modes.c:[0-9]+\n")))
    << out;
  ASSERT_NE (inferior_ptid, null_ptid);
  EXPECT_EQ (inferior_thread ()->stop_signal (), VORN_SIGNAL_SEGV);
  EXPECT_EQ (inferior_thread ()->state, THREAD_STOPPED);

  std::string program = command_output ("info program");
  EXPECT_NE (program.find ("It stopped with signal SIGSEGV, Segmentation "
			   "fault.\n"), std::string::npos) << program;

  /* The next continue delivers it.  */
  continue_to_stop ();
  EXPECT_EQ (take_output (),
	     "\nProgram terminated with signal SIGSEGV, Segmentation fault.\n"
	     "The program no longer exists.\n");
}

TEST_F (InfrunNativeTest, QuietSignalsArePassedWithoutAStop)
{
  command_output ("handle SIGUSR1 nostop noprint");
  start ("raise 10");
  continue_to_stop ();
  EXPECT_EQ (take_output (),
	     "\nProgram terminated with signal SIGUSR1, User defined "
	     "signal 1.\nThe program no longer exists.\n");

  /* Printed but not stopped, and not passed: the program goes on to its
     end.  */
  command_output ("handle SIGUSR1 nostop print nopass");
  int pid = start ("raise 10");
  continue_to_stop ();
  EXPECT_EQ (take_output (),
	     string_printf ("\nProgram received signal SIGUSR1, User defined "
			    "signal 1.\n[Inferior 1 (process %d) exited "
			    "normally]\n", pid));
}

TEST_F (InfrunNativeTest, ThreadsStopTogetherAtASignal)
{
  start ("threads-raise");
  continue_to_stop ();

  std::string out = take_output ();
  EXPECT_NE (out.find (" received signal SIGUSR2, User defined signal 2.\n"),
	     std::string::npos) << out;
  int count = 0;
  for (thread_info *tp : all_non_exited_threads ())
    {
      count++;
      EXPECT_EQ (tp->state, THREAD_STOPPED);
      EXPECT_FALSE (tp->executing ());
    }
  EXPECT_GE (count, 1);

  /* SIGUSR2 is passed: it ends the program.  */
  continue_to_stop ();
  out = take_output ();
  EXPECT_NE (out.find ("\nProgram terminated with signal SIGUSR2, User "
		       "defined signal 2.\n"), std::string::npos) << out;
}

TEST_F (InfrunNativeTest, ForkChildIsDetachedAndExecIsFollowed)
{
  int pid = start ("fork 1");
  continue_to_stop ();
  std::string out = take_output ();
  EXPECT_TRUE (std::regex_search
		 (out, std::regex ("^\\[Detaching after fork from child "
				   "process [0-9]+\\]\n\\[Inferior 1 \\(process "
				   + std::to_string (pid)
				   + "\\) exited normally\\]\n$"))) << out;

  pid = start ("exec");
  continue_to_stop ();
  out = take_output ();
  EXPECT_NE (out.find (string_printf ("process %d is executing new program: ",
				      pid)), std::string::npos) << out;
  EXPECT_NE (out.find ("exited with code 05]\n"), std::string::npos) << out;
}

} // namespace
