// Saved traces: tsave writes what a tracing target holds into a tfile,
// and "target tfile" reads it back with the same status, variables,
// tracepoints and frames; damaged files give the reader's errors.
//
// The tracing target is the test's: it hands out a status, definitions
// and a trace buffer of two frames at a line of record-prog, the way a
// target reports them after a run.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>

#include "tests/vorn/command_output.h"
#include "tests/vorn/inferior_harness.h"
#include "tests/vorn/test_console.h"
#include "vorn/inferior.h"
#include "vorn/main.h"
#include "vorn/parse.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/tracepoint.h"
#include "vorn/value.h"

namespace {

/* A target that ran a trace: its status, one variable with a name and one
   without, one tracepoint at record-prog.c:60 collecting counter, and two
   frames of that tracepoint.  */
struct traced_target final : public target_ops
{
  const target_info &info () const override
  {
    static const target_info i = { "traced", "A traced run", "" };
    return i;
  }
  enum strata stratum () const override { return thread_stratum; }

  int get_trace_status (trace_status *ts) override
  {
    parse_trace_status ("0;tstop:6f6b:0;tframes:2;tcreated:2;tfree:ff0;"
			"tsize:1000;starttime:16e360;stoptime:3d0901;"
			"username:6d65", ts);
    return 0;
  }

  int upload_trace_state_variables (uploaded_tsv **utsvp) override
  {
    uploaded_tsv *named = get_uploaded_tsv (1, utsvp);
    named->name = "count";
    named->initial_value = -3;
    get_uploaded_tsv (2, utsvp);
    return 2;
  }

  int upload_tracepoints (uploaded_tp **utpp) override
  {
    uploaded_tp *utp = get_uploaded_tp (1, counter_addr, utpp);
    utp->enabled = 1;
    utp->pass = 4;
    utp->actions.push_back ("M-1,4,4");
    utp->at_string = "record-prog.c:60";
    utp->cmd_strings.push_back ("collect counter");
    utp->cmd_strings.push_back ("end");
    utp->hit_count = 2;
    utp->traceframe_usage = 0x40;
    return 1;
  }

  void get_tracepoint_status (breakpoint *, uploaded_tp *) override {}

  LONGEST get_raw_trace_data (vorn_byte *buf, ULONGEST offset,
			      LONGEST len) override
  {
    if (offset >= buffer.size ())
      return 0;
    LONGEST n = std::min<LONGEST> (len, buffer.size () - offset);
    memcpy (buf, buffer.data () + offset, n);
    return n;
  }

  CORE_ADDR counter_addr = 0;
  std::string buffer;
};

/* Little-endian bytes of V.  */
std::string
le (ULONGEST v, int len)
{
  std::string s;
  for (int i = 0; i < len; i++)
    s += (char) (v >> (8 * i));
  return s;
}

/* A frame of tracepoint 1: counter's memory and the variable's values.  */
std::string
frame (CORE_ADDR counter, int value, std::initializer_list<int> tsv_values)
{
  std::string blocks = "M" + le (counter, 8) + le (4, 2) + le (value, 4);
  for (int v : tsv_values)
    blocks += "V" + le (1, 4) + le (v, 8);
  return le (1, 2) + le (blocks.size (), 4) + blocks;
}

class TracefileTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    static bool started;
    if (!started)
      {
	started = true;
	main_ui = current_ui = new ui (tmpfile (), tmpfile (), tmpfile ());
	batch_flag = 1;
	vorn_init ();
	set_top_level_interpreter ("console");
      }
  }

  void SetUp () override
  {
    dir = testing::TempDir ();
    std::string prog = inferior_harness::program_path ("record-prog");
    command_output (("file " + prog).c_str ());
  }

  void TearDown () override
  {
    command_output ("tfind none");
    command_output ("delete");
    command_output ("delete tvariable");
    current_inferior ()->unpush_target (&traced);
    if (find_target_at (process_stratum) != nullptr
	&& strcmp (find_target_at (process_stratum)->shortname (),
		   "tfile") == 0)
      current_inferior ()->unpush_target (find_target_at (process_stratum));
  }

  /* Write BYTES as a file of the test directory; its name.  */
  std::string write_file (const char *name, const std::string &bytes)
  {
    std::string path = dir + name;
    std::ofstream (path, std::ios::binary) << bytes;
    return path;
  }

  std::string dir;
  traced_target traced;
};

TEST_F (TracefileTest, SavedTraceReadsBackWhole)
{
  traced.counter_addr = parse_and_eval_address ("&counter");
  traced.buffer = (frame (traced.counter_addr, 30, { 7 })
		   + frame (traced.counter_addr, 150, { 8, 9 }));
  current_inferior ()->push_target (&traced);

  std::string file = dir + "saved.tf";
  EXPECT_EQ (command_output (("tsave " + file).c_str ()), "");
  current_inferior ()->unpush_target (&traced);

  /* The definitions as the writer put them.  */
  std::ifstream in (file, std::ios::binary);
  std::string bytes ((std::istreambuf_iterator<char> (in)),
		     std::istreambuf_iterator<char> ());
  std::string head = bytes.substr (0, bytes.find ("\n\n") + 2);
  std::string addr = string_printf ("%lx", (long) traced.counter_addr);
  EXPECT_TRUE (std::regex_match
		 (head, std::regex ("\x7fTRACE0\n"
				    "R [0-9a-f]+\n"
				    "(tdesc [^\n]*\n)*"
				    "status 0;tstop:6f6b:0;tframes:2;tcreated:2;"
				    "tfree:ff0;tsize:1000;starttime:16e360;"
				    "stoptime:3d0901;username:6d65\n"
				    "tsv 2:0:0:\n"
				    "tsv 1:fffffffffffffffd:0:636f756e74\n"
				    "tp T1:" + addr + ":E:0:4\n"
				    "tp A1:" + addr + ":M-1,4,4\n"
				    "tp Z1:" + addr + ":at:0:10:"
				    "7265636f72642d70726f672e633a3630\n"
				    "tp Z1:" + addr + ":cmd:0:f:"
				    "636f6c6c65637420636f756e746572\n"
				    "tp Z1:" + addr + ":cmd:0:3:656e64\n"
				    "tp V1:" + addr + ":2:40\n\n")))
    << head;
  /* The frames byte for byte, then the end marker.  */
  EXPECT_EQ (bytes.substr (head.size ()), traced.buffer + le (0, 4));

  std::string out = command_output (("target tfile " + file).c_str ());
  EXPECT_NE (out.find ("Created tracepoint "), std::string::npos) << out;

  EXPECT_EQ (command_output ("tstatus"),
	     "Using a trace file.\n"
	     "Trace stopped by a tstop command (ok).\n"
	     "Collected 2 trace frames.\n"
	     "Trace buffer has 4080 bytes of 4096 bytes free (0% full).\n"
	     "Trace will stop if VORN disconnects.\n"
	     "Trace user is me.\n"
	     "Not looking at any trace frame.\n"
	     "Trace started at 1.500000 secs, stopped 2.500001 secs later.\n");
  EXPECT_EQ (command_output ("info tvariables"),
	     "Name            Initial     Current     \n"
	     "$count          -3          <undefined> \n"
	     "$__tsv_0        0           <undefined> \n");

  struct Case
  {
    const char *command;
    const char *output;
  };
  const Case cases[] = {
    { "tfind", "Found trace frame 0, tracepoint " },
    { "print counter", "$1 = 30\n" },
    { "print $count", "$2 = 7\n" },
    { "tfind", "Found trace frame 1, tracepoint " },
    { "print counter", "$3 = 150\n" },
    { "print $count", "$4 = 9\n" },
    { "tdump", "Data collected at tracepoint " },
    { "tfind", "No trace frame found\n" },
    { "tfind 1", "Found trace frame 1, tracepoint " },
    { "tfind -", "Found trace frame 0, tracepoint " },
    { "tfind tracepoint", "Found trace frame 1, tracepoint " },
    { "tfind end", "No longer looking at any trace frame\n" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.command);
      out = command_output (c.command);
      EXPECT_TRUE (out.starts_with (c.output)) << out;
    }
  out = command_output ("tfind 1");
  EXPECT_NE (command_output ("tdump").find ("counter = 150\n"),
	     std::string::npos);
}

TEST_F (TracefileTest, DamagedFilesAreRefused)
{
  const std::string head = "\x7fTRACE0\n";
  const std::string defs = "R 8\nstatus 0;tnotrun:0:0;tframes:0\n";
  struct Case
  {
    const char *what;
    std::string bytes;
    const char *error;
  };
  const Case cases[] = {
    { "a wrong first byte", "\x7eTRACE0\nR 8\n\n", "File is not a valid "
						    "trace file." },
    { "a wrong magic", "\x7fTRACE1\nR 8\n\n", "File is not a valid trace "
					      "file." },
    { "a short header", "\x7fTRA", "Premature end of file while reading "
				   "trace file" },
    { "no register block size", head + "status 0;tnotrun:0:0\n\n"
				+ le (0, 2),
      "No register block size recorded in trace file" },
    { "a line too long", head + "R 8\n" + std::string (1000, 'x') + "\n",
      "Excessively long lines in trace file" },
    { "definitions cut short", head + defs, "Premature end of file while "
					    "reading trace file" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      std::string file = write_file ("damaged.tf", c.bytes);
      std::string out = command_output (("target tfile " + file).c_str ());
      EXPECT_EQ (out, std::string ("error: ") + c.error);
      /* Nothing is left pushed.  */
      target_ops *t = find_target_at (process_stratum);
      EXPECT_TRUE (t == nullptr || strcmp (t->shortname (), "tfile") != 0);
    }

  /* A line of 999 characters is accepted, with a warning for its word;
     a file without frames opens and finds none.  */
  std::string file = write_file ("empty.tf", head + defs
					       + std::string (999, 'y')
					       + "\n\n" + le (0, 4));
  std::string out = command_output (("target tfile " + file).c_str ());
  EXPECT_EQ (out, "\nwarning: Ignoring trace file definition \""
		  + std::string (999, 'y') + "\"\n"
		  "\nwarning: No traceframes present in this file.\n");
  EXPECT_EQ (command_output ("tfind"), "No trace frame found\n");
  EXPECT_EQ (command_output ("tfind pc 0x1000"), "No trace frame found\n");
}

} // namespace
