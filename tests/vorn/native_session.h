/* A debugging session over the native target for tests of real
   programs: the whole start-up once over stream files, programs started
   at their first instruction and set up as "run" does, and resumption
   through run control until it reports a stop.  */
#ifndef TESTS_VORN_NATIVE_SESSION_H
#define TESTS_VORN_NATIVE_SESSION_H

#include <gtest/gtest.h>

#include <string>

#include "tests/vorn/command_output.h"
#include "tests/vorn/inferior_harness.h"
#include "tests/vorn/test_console.h"
#include "vorn/infcmd.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/interps.h"
#include "vorn/main.h"
#include "vorn/observable.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vornsupport/event-loop.h"

class NativeSessionTest : public inferior_harness::InferiorTest
{
protected:
  struct console_files
  {
    FILE *in, *out, *err;
  };

  static console_files &console ()
  {
    static console_files files;
    if (files.in == nullptr)
      {
	files = { tmpfile (), tmpfile (), tmpfile () };
	main_ui = current_ui = new ui (files.in, files.out, files.err);
	batch_flag = 1;
	vorn_init ();
	set_top_level_interpreter ("console");
	/* The empty input must not end the debugger.  */
	main_ui->unregister_file_handler ();
      }
    return files;
  }

  void SetUp () override
  {
    InferiorTest::SetUp ();
    console ();
    static bool attached = false;
    if (!attached)
      vorn::observers::normal_stop.attach
	([] (bpstat *, int) { stops ()++; }, "native-session-test");
    attached = true;
    stops () = 0;
    take_output ();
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
    command_output ("delete");
    command_output ("core-file");
    command_output ("nosharedlibrary");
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

  /* What COMMAND printed, with what a stop it caused printed; shown on
     the error stream when RECORD_TEST_VERBOSE is set.  */
  std::string run (const char *command)
  {
    std::string out = command_output (command);
    out += take_output ();
    if (getenv ("RECORD_TEST_VERBOSE") != nullptr)
      fprintf (stderr, "(vorn) %s\n%s", command, out.c_str ());
    return out;
  }

  /* Start PROGRAM ARGS at its first instruction and set it up as "run"
     does; the process id.  */
  int start (const char *program, const std::string &args)
  {
    std::string prog = inferior_harness::program_path (program);
    command_output (("file " + prog).c_str ());
    try
      {
	get_native_target ()->create_inferior (prog.c_str (), args, environ,
					       0);
	post_create_inferior (0);
      }
    catch (const vorn_exception &ex)
      {
	ADD_FAILURE () << "start: " << ex.what ();
      }
    return current_inferior ()->pid;
  }

  /* Resume as "continue" does until run control reports a stop.  */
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
};

#endif
