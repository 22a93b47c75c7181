// Saved traces: tsave writes what a tracing target holds into a tfile or
// a CTF directory, and "target tfile" and "target ctf" read them back
// with the same status, variables, tracepoints, frames and registers;
// damaged files and directories give the readers' errors.
//
// The tracing target is the test's: it hands out a status, definitions
// and a trace buffer of two frames at a line of record-prog, the way a
// target reports them after a run.

#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/vorn/command_output.h"
#include "tests/vorn/file_size_limit.h"
#include "tests/vorn/inferior_harness.h"
#include "tests/vorn/startup_env.h"
#include "tests/vorn/test_console.h"
#include "tests/support/tool_run.h"
#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/findvar.h"
#include "vorn/inferior.h"
#include "vorn/linespec.h"
#include "vorn/main.h"
#include "vorn/parse.h"
#include "vorn/regcache.h"
#include "vorn/remote.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/tracefile.h"
#include "vorn/tracepoint.h"
#include "vorn/user-regs.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"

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

/* A frame of tracepoint 1: counter's memory and the variable's values,
   after the register block REGS when there is one.  */
std::string
frame (CORE_ADDR counter, int value, std::initializer_list<int> tsv_values,
       const std::string &regs = "")
{
  std::string blocks = regs.empty () ? "" : "R" + regs;
  blocks += "M" + le (counter, 8) + le (4, 2) + le (value, 4);
  for (int v : tsv_values)
    blocks += "V" + le (1, 4) + le (v, 8);
  return le (1, 2) + le (blocks.size (), 4) + blocks;
}

/* A register block of the current architecture: the bytes count up,
   except the program counter's, which hold PC.  */
std::string
register_block (CORE_ADDR pc)
{
  std::string regs;
  for (int i = 0; i < trace_regblock_size (); i++)
    regs += (char) (i * 7 + 1);
  struct vornarch *arch = target_vornarch ();
  int pnum, offset;
  if (remote_register_number_and_offset (arch, vornarch_pc_regnum (arch),
					 &pnum, &offset))
    regs.replace (offset, 8, le (pc, 8));
  return regs;
}

/* What register NAME holds in the block REGS, in hex, as print/x shows
   it.  */
std::string
register_in_block (const std::string &regs, const char *name)
{
  struct vornarch *arch = target_vornarch ();
  int regnum = user_reg_map_name_to_regnum (arch, name, -1);
  int pnum, offset;
  EXPECT_TRUE (remote_register_number_and_offset (arch, regnum, &pnum,
						  &offset));
  ULONGEST v = extract_unsigned_integer
    ((const vorn_byte *) regs.data () + offset, register_size (arch, regnum),
     BFD_ENDIAN_LITTLE);
  return string_printf ("0x%lx", (unsigned long) v);
}

/* A description of the x86-64 registers whose remote packet starts with
   the program counter: the remote layout is then no running sum of the
   register sizes.  */
std::string
pc_first_description ()
{
  std::string core = "<reg name=\"rip\" bitsize=\"64\" type=\"code_ptr\"/>";
  for (const char *r : { "rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp",
			 "rsp", "r8", "r9", "r10", "r11", "r12", "r13", "r14",
			 "r15" })
    core += string_printf ("<reg name=\"%s\" bitsize=\"64\" "
			   "type=\"int64\"/>", r);
  for (const char *r : { "eflags", "cs", "ss", "ds", "es", "fs", "gs" })
    core += string_printf ("<reg name=\"%s\" bitsize=\"32\" "
			   "type=\"int32\"/>", r);
  for (int i = 0; i < 8; i++)
    core += string_printf ("<reg name=\"st%d\" bitsize=\"80\" "
			   "type=\"i387_ext\"/>", i);
  for (const char *r : { "fctrl", "fstat", "ftag", "fiseg", "fioff",
			 "foseg", "fooff", "fop" })
    core += string_printf ("<reg name=\"%s\" bitsize=\"32\" "
			   "type=\"int\"/>", r);
  std::string sse;
  for (int i = 0; i < 16; i++)
    sse += string_printf ("<reg name=\"xmm%d\" bitsize=\"128\" "
			  "type=\"uint128\"/>", i);
  sse += "<reg name=\"mxcsr\" bitsize=\"32\" type=\"int\"/>";
  return ("<?xml version=\"1.0\"?>\n<!DOCTYPE target SYSTEM "
	  "\"vorn-target.dtd\">\n<target><architecture>i386:x86-64"
	  "</architecture><feature name=\"org.tolv.vorn.i386.core\">"
	  + core + "</feature><feature name=\"org.tolv.vorn.i386.sse\">"
	  + sse + "</feature></target>\n");
}

std::string
file_bytes (const std::string &path)
{
  std::ifstream in (path, std::ios::binary);
  return std::string ((std::istreambuf_iterator<char> (in)),
		      std::istreambuf_iterator<char> ());
}

class TracefileTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    dir = tmp.path () + "/";
    std::string prog = inferior_harness::program_path ("record-prog");
    command_output (("file " + prog).c_str ());
  }

  void TearDown () override
  {
    command_output ("tfind none");
    command_output ("delete");
    command_output ("delete tvariable");
    current_inferior ()->unpush_target (&traced);
    target_ops *t = find_target_at (process_stratum);
    if (t != nullptr && (strcmp (t->shortname (), "tfile") == 0
			 || strcmp (t->shortname (), "ctf") == 0))
      current_inferior ()->unpush_target (t);
  }

  /* Give the traced target two frames, the second with registers, and
     push it.  */
  void trace_two_frames ()
  {
    traced.counter_addr = parse_and_eval_address ("&counter");
    line_pc = decode_line_with_current_source
		("record-prog.c:60", DECODE_LINE_FUNFIRSTLINE)[0].pc;
    regs = register_block (line_pc);
    traced.buffer = (frame (traced.counter_addr, 30, { 7 })
		     + frame (traced.counter_addr, 150, { 8, 9 }, regs));
    current_inferior ()->push_target (&traced);
  }

  /* Open the saved trace with OPEN_COMMAND and check that the status,
     variables, tracepoint and frames are those the target had.  */
  void expect_trace_read_back (const std::string &open_command);

  /* The target of a saved trace that is pushed, or null.  */
  static const char *saved_trace_target ()
  {
    target_ops *t = find_target_at (process_stratum);
    return t != nullptr ? t->shortname () : nullptr;
  }

  /* Write BYTES as a file of the test directory; its name.  */
  std::string write_file (const char *name, const std::string &bytes)
  {
    std::string path = dir + name;
    std::ofstream (path, std::ios::binary) << bytes;
    return path;
  }

  /* A directory of this test's own: others may run at the same time.  */
  testsupport::TempDir tmp;
  std::string dir;
  std::string regs;
  /* Where the tracepoint of the trace is set.  */
  CORE_ADDR line_pc = 0;
  traced_target traced;
};

void
TracefileTest::expect_trace_read_back (const std::string &open_command)
{
  std::string out = command_output (open_command.c_str ());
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
  out = command_output ("info tracepoints");
  EXPECT_NE (out.find ("\ttrace buffer usage 64 bytes\n"
		       "        collect counter\n"
		       "\tpass count 4 \n"), std::string::npos) << out;
  EXPECT_NE (out.find ("pass count 4"), std::string::npos) << out;

  struct Case
  {
    const char *command;
    std::string output;
  };
  const Case cases[] = {
    { "tfind", "Found trace frame 0, tracepoint " },
    { "print counter", "$ = 30\n" },
    { "print $count", "$ = 7\n" },
    /* Without a register block the PC is the tracepoint's address.  */
    { "print/x $pc", string_printf ("$ = 0x%lx\n",
				    (unsigned long) line_pc) },
    { "tfind", "Found trace frame 1, tracepoint " },
    { "print counter", "$ = 150\n" },
    { "print $count", "$ = 9\n" },
    /* Registers sit at their remote offsets in the block.  */
    { "print/x $pc", "$ = " + register_in_block (regs, "rip") + "\n" },
    { "print/x $rbx", "$ = " + register_in_block (regs, "rbx") + "\n" },
    { "print/x $rsp", "$ = " + register_in_block (regs, "rsp") + "\n" },
    { "print/x $r15", "$ = " + register_in_block (regs, "r15") + "\n" },
    { "tdump", "Data collected at tracepoint " },
    { "set var counter = 1", "error: " + std::string (saved_trace_target ())
			     + "_xfer_partial: trace file is read-only" },
    { "tfind", "No trace frame found\n" },
    { "tfind 1", "Found trace frame 1, tracepoint " },
    { "tfind -", "Found trace frame 0, tracepoint " },
    { "tfind tracepoint", "Found trace frame 1, tracepoint " },
    { "tfind end", "No longer looking at any trace frame\n" },
    { "tfind pc 0x1", "No trace frame found\n" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.command);
      /* Value history numbers go on from test to test.  */
      out = std::regex_replace (command_output (c.command),
				std::regex ("^\\$[0-9]+ = "), "$ = ");
      EXPECT_TRUE (out.starts_with (c.output)) << out;
    }
  out = command_output ("tfind 1");
  EXPECT_NE (command_output ("tdump").find ("counter = 150\n"),
	     std::string::npos);
  command_output ("tfind none");
}

TEST_F (TracefileTest, SavedTraceReadsBackWhole)
{
  trace_two_frames ();

  std::string file = dir + "saved.tf";
  EXPECT_EQ (command_output (("tsave " + file).c_str ()), "");
  current_inferior ()->unpush_target (&traced);

  /* The definitions as the writer put them.  */
  std::string bytes = file_bytes (file);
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

  expect_trace_read_back ("target tfile " + file);
}

TEST_F (TracefileTest, LongDefinitionsReadBackWholeOrCutShort)
{
  trace_two_frames ();
  std::string file = dir + "saved.tf";
  EXPECT_EQ (command_output (("tsave " + file).c_str ()), "");
  current_inferior ()->unpush_target (&traced);

  /* The saved status and register-size lines, repeated, change nothing
     but move every later line and the frames across the reader's
     buffers: lines of two lengths put the buffers' edges inside lines,
     on line ends and inside the frames.  */
  std::string bytes = file_bytes (file);
  size_t defs_end = bytes.find ("\n\n") + 1;
  size_t status_at = bytes.find ("\nstatus ") + 1;
  std::string status = bytes.substr (status_at,
				     bytes.find ('\n', status_at) + 1
				     - status_at);
  std::string regsize = bytes.substr (8, bytes.find ('\n', 8) + 1 - 8);
  ASSERT_TRUE (regsize.starts_with ("R ")) << regsize;
  std::string padding;
  while (padding.size () < 5 * 4096)
    padding += status + regsize + regsize;
  std::string padded = (bytes.substr (0, defs_end) + padding
			+ bytes.substr (defs_end));
  expect_trace_read_back ("target tfile "
			  + write_file ("padded.tf", padded));
  current_inferior ()->unpush_target (find_target_at (process_stratum));

  /* Cut anywhere before the empty line, the definitions end early.  */
  size_t frames_at = defs_end + padding.size () + 1;
  for (size_t cut = 8; cut < frames_at; cut += 1361)
    {
      SCOPED_TRACE (cut);
      std::string cut_file = write_file ("cut.tf", padded.substr (0, cut));
      EXPECT_EQ (command_output (("target tfile " + cut_file).c_str ()),
		 "error: Premature end of file while reading trace file");
      EXPECT_EQ (saved_trace_target (), nullptr);
    }
  std::string cut_file, out;

  /* Frames of many sizes, some larger than any buffer, are walked and
     read whatever the place of their edges.  */
  traced.buffer.clear ();
  const int n_frames = 24;
  for (int i = 0; i < n_frames; i++)
    {
      std::string f = frame (traced.counter_addr, 100 + i, { i });
      std::string filler = "M" + le (0x1000, 8) + le (1 + i * 263, 2)
			   + std::string (1 + i * 263, (char) i);
      /* The frame's size covers the filler block after its own.  */
      f.replace (2, 4, le (f.size () - 6 + filler.size (), 4));
      traced.buffer += f + filler;
    }
  current_inferior ()->push_target (&traced);
  EXPECT_EQ (command_output (("tsave " + file).c_str ()), "");
  current_inferior ()->unpush_target (&traced);
  bytes = file_bytes (file);
  defs_end = bytes.find ("\n\n") + 1;
  cut_file = write_file ("frames.tf", (bytes.substr (0, defs_end) + padding
				       + bytes.substr (defs_end)));
  EXPECT_FALSE (command_output (("target tfile " + cut_file).c_str ())
		  .starts_with ("error"));
  for (int i : { 0, 7, 23, 1, 16, 15, 22 })
    {
      SCOPED_TRACE (i);
      out = command_output (string_printf ("tfind %d", i).c_str ());
      EXPECT_TRUE (out.starts_with (string_printf ("Found trace frame %d, "
						   "tracepoint ", i)))
	<< out;
      out = std::regex_replace (command_output ("print counter"),
				std::regex ("^\\$[0-9]+ = "), "$ = ");
      EXPECT_EQ (out, string_printf ("$ = %d\n", 100 + i));
      out = std::regex_replace (command_output ("print $count"),
				std::regex ("^\\$[0-9]+ = "), "$ = ");
      EXPECT_EQ (out, string_printf ("$ = %d\n", i));
      if (i == 0)
	continue;
      int length = 1 + i * 263;
      out = std::regex_replace
	      (command_output (string_printf ("print/d *(unsigned char (*)[%d])"
					      " 0x1000", length).c_str ()),
	       std::regex ("^\\$[0-9]+ = "), "$ = ");
      EXPECT_EQ (out, string_printf ("$ = {%d <repeats %d times>}\n", i,
				     length));
    }
  command_output ("tfind none");
  current_inferior ()->unpush_target (find_target_at (process_stratum));

  /* Without its end marker the file opens; its frames are found, and
     looking past them reads past its end.  */
  cut_file = write_file ("cut.tf", padded.substr (0, padded.size () - 4));
  out = command_output (("target tfile " + cut_file).c_str ());
  EXPECT_FALSE (out.starts_with ("error")) << out;
  out = command_output ("tfind 1");
  EXPECT_TRUE (out.starts_with ("Found trace frame 1, tracepoint ")) << out;
  EXPECT_EQ (command_output ("tfind"),
	     "error: Premature end of file while reading trace file");
}

/* The packets of a CTF data stream, each checked for its magic and its
   two sizes.  */
std::vector<std::string>
ctf_packets (const std::string &stream)
{
  std::vector<std::string> packets;
  size_t at = 0;
  while (at < stream.size ())
    {
      EXPECT_GE (stream.size () - at, 20u);
      if (stream.size () - at < 20)
	break;
      std::string head = stream.substr (at, 12);
      EXPECT_EQ (head.substr (0, 4), le (0xc1fc1fc1, 4));
      uint32_t content = extract_unsigned_integer
	((const vorn_byte *) head.data () + 4, 4, BFD_ENDIAN_LITTLE);
      uint32_t packet = extract_unsigned_integer
	((const vorn_byte *) head.data () + 8, 4, BFD_ENDIAN_LITTLE);
      EXPECT_EQ (packet, content + 32);
      EXPECT_EQ (content % 8, 0u);
      packets.push_back (stream.substr (at, packet / 8));
      EXPECT_EQ (packets.back ().substr (content / 8), le (0, 4));
      at += packet / 8;
    }
  return packets;
}

TEST_F (TracefileTest, CtfDirectoryReadsBackWhole)
{
  trace_two_frames ();

  std::string ctf = dir + "saved.ctf";
  EXPECT_EQ (command_output (("tsave -ctf " + ctf).c_str ()), "");
  current_inferior ()->unpush_target (&traced);

  struct stat st;
  ASSERT_EQ (stat (ctf.c_str (), &st), 0);
  EXPECT_TRUE (S_ISDIR (st.st_mode));

  std::string metadata = file_bytes (ctf + "/metadata");
  EXPECT_TRUE (metadata.starts_with ("/* CTF 1.8 */\n"
				     "typealias integer { size = 8; align = 8;"
				     " signed = false; encoding = ascii;}"
				     " := ascii;\n"))
    << metadata;
  EXPECT_NE (metadata.find (string_printf ("\t\tascii contents[%d];\n",
					   trace_regblock_size ())),
	     std::string::npos);

  /* The definition packet, then one packet per frame.  */
  std::vector<std::string> packets
    = ctf_packets (file_bytes (ctf + "/datastream"));
  ASSERT_EQ (packets.size (), 3u);
  EXPECT_EQ (packets[0].substr (12, 8), le (0, 2) + le (0, 2) + le (3, 4));
  EXPECT_EQ (packets[0].substr (20, 4), le (4, 4));

  /* The first frame: its memory block and one variable, aligned from the
     packet's start.  */
  std::string addr = le (traced.counter_addr, 8);
  EXPECT_EQ (packets[1],
	     le (0xc1fc1fc1, 4) + le (60 * 8, 4) + le (60 * 8 + 32, 4)
	     + le (1, 2) + le (0, 2) + le (3, 4)
	     + le (2, 4) + addr + le (4, 2) + le (30, 4)
	     + le (0, 2) + le (1, 4) + le (0, 4) + le (7, 8) + le (1, 4)
	     + le (0, 4));
  /* The second: the register block whole, as the target gave it.  */
  EXPECT_EQ (packets[2].substr (16, 8 + regs.size ()),
	     le (3, 4) + le (0, 4) + regs);

  expect_trace_read_back ("target ctf " + ctf);
  current_inferior ()->unpush_target (find_target_at (process_stratum));
  command_output ("delete");

#ifdef BABELTRACE_PROGRAM
  /* A general trace viewer reads every event back.  */
  testsupport::ToolRun run = testsupport::RunTool ({ BABELTRACE_PROGRAM,
						     ctf });
  ASSERT_EQ (run.status, 0) << run.err;
  struct Count
  {
    const char *event;
    size_t count;
  };
  const Count counts[] = {
    { " frame: ", 3 }, { " status: ", 1 }, { " tsv_def: ", 2 },
    { " tp_def: ", 1 }, { " memory: ", 2 }, { " tsv: ", 3 },
    { " register: ", 1 },
  };
  for (const Count &c : counts)
    {
      size_t n = 0;
      for (size_t at = run.out.find (c.event); at != std::string::npos;
	   at = run.out.find (c.event, at + 1))
	n++;
      EXPECT_EQ (n, c.count) << c.event << "\n" << run.out;
    }
  for (const char *field : { "name = \"count\"",
			     "at_string = \"record-prog.c:60\"",
			     "traceframe_count = 2", "buffer_free = 4080" })
    EXPECT_NE (run.out.find (field), std::string::npos) << field;
#endif

  /* A tracepoint of a type that is no tracepoint is refused.  */
  std::string stream = file_bytes (ctf + "/datastream");
  std::string tp_fields = le (1, 4) + le (1, 4) + le (0, 4) + le (4, 4)
			  + le (2, 4) + le (bp_tracepoint, 4);
  size_t at = stream.find (tp_fields);
  ASSERT_NE (at, std::string::npos);
  stream.replace (at + 20, 4, le (bp_watchpoint, 4));
  write_file ("saved.ctf/datastream", stream);
  EXPECT_EQ (command_output (("target ctf " + ctf).c_str ()),
	     string_printf ("error: Tracepoint 1 of the CTF directory has an "
			    "unknown type %d", bp_watchpoint));
  EXPECT_EQ (saved_trace_target (), nullptr);

  /* So is a count of texts its packet cannot hold, before anything is
     made room for.  */
  stream.replace (at + 20, 4, le (bp_tracepoint, 4));
  std::string commands = le (2, 4) + "collect counter";
  at = stream.find (commands);
  ASSERT_NE (at, std::string::npos);
  stream.replace (at, 4, le (0x70000000, 4));
  write_file ("saved.ctf/datastream", stream);
  EXPECT_EQ (command_output (("target ctf " + ctf).c_str ()),
	     "error: A tracepoint of the CTF directory counts 1879048192 "
	     "texts where its packet holds 20 bytes");
  EXPECT_EQ (saved_trace_target (), nullptr);
}

/* Both readers take each register at its offset in the remote packet,
   here one that begins with the program counter.  */
TEST_F (TracefileTest, RegistersFollowTheRemoteLayout)
{
  std::string xml = write_file ("pc-first.xml", pc_first_description ());
  EXPECT_EQ (command_output (("set tdesc filename " + xml).c_str ()), "");
  struct vornarch *arch = target_vornarch ();
  int pnum, offset;
  ASSERT_TRUE (remote_register_number_and_offset
		 (arch, vornarch_pc_regnum (arch), &pnum, &offset));
  EXPECT_EQ (offset, 0);

  trace_two_frames ();
  std::string tfile = dir + "pc-first.tf", ctf = dir + "pc-first.ctf";
  EXPECT_EQ (command_output (("tsave " + tfile).c_str ()), "");
  EXPECT_EQ (command_output (("tsave -ctf " + ctf).c_str ()), "");
  current_inferior ()->unpush_target (&traced);

  for (const std::string &open : { "target tfile " + tfile,
				   "target ctf " + ctf })
    {
      SCOPED_TRACE (open);
      command_output (open.c_str ());
      EXPECT_TRUE (command_output ("tfind 1").starts_with
		     ("Found trace frame 1, tracepoint "));
      for (const char *reg : { "rip", "rax", "r15", "eflags", "fs" })
	{
	  std::string out = std::regex_replace
	    (command_output ((std::string ("print/x $") + reg).c_str ()),
	     std::regex ("^\\$[0-9]+ = "), "");
	  EXPECT_EQ (out, register_in_block (regs, reg) + "\n") << reg;
	}
      command_output ("tfind none");
      current_inferior ()->unpush_target (find_target_at (process_stratum));
    }
  command_output ("delete");
  command_output ("delete tvariable");
  EXPECT_EQ (command_output ("unset tdesc filename"), "");
}

TEST_F (TracefileTest, CtfDirectoriesAreWrittenAndRefused)
{
  /* A trace without frames is the definition packet alone, and a second
     save into the same directory replaces both files.  */
  traced.counter_addr = parse_and_eval_address ("&counter");
  traced.buffer = frame (traced.counter_addr, 1, {});
  current_inferior ()->push_target (&traced);
  std::string ctf = dir + "reused.ctf";
  EXPECT_EQ (command_output (("tsave -ctf " + ctf).c_str ()), "");
  EXPECT_EQ (ctf_packets (file_bytes (ctf + "/datastream")).size (), 2u);
  traced.buffer.clear ();
  EXPECT_EQ (command_output (("tsave -ctf " + ctf).c_str ()), "");
  std::string stream = file_bytes (ctf + "/datastream");
  EXPECT_EQ (ctf_packets (stream).size (), 1u);
  /* A data stream that cannot be written (here: past the file-size
     limit) is an error, not a save, and leaves the directory as it was;
     the first seek flushes what was buffered.  */
  std::string full = dir + "full.ctf";
  mkdir (full.c_str (), 0700);
  std::string err;
  {
    file_size_limit limit (16);
    err = command_output (("tsave -ctf " + full).c_str ());
  }
  EXPECT_EQ (err, "error: Unable to seek file for saving trace data (File "
		  "too large)");
  EXPECT_TRUE (std::filesystem::is_empty (full));

  /* The target cannot write this format itself; nothing is made.  */
  EXPECT_EQ (command_output (("tsave -r -ctf " + dir + "by-target").c_str ()),
	     "error: Target failed to save trace data to '" + dir
	     + "by-target'.");
  EXPECT_FALSE (testsupport::FileExists (dir + "by-target"));
  EXPECT_EQ (command_output (("tsave -ctf " + dir
			      + "missing/sub/out").c_str ()),
	     "error: Unable to open directory '" + dir + "missing/sub/out' "
	     "for saving trace data (No such file or directory)");
  current_inferior ()->unpush_target (&traced);

  std::string metadata = file_bytes (ctf + "/metadata");
  std::string out = command_output (("target ctf " + ctf).c_str ());
  EXPECT_FALSE (out.starts_with ("error")) << out;
  EXPECT_EQ (command_output ("tfind"), "No trace frame found\n");
  command_output ("tfind none");
  current_inferior ()->unpush_target (find_target_at (process_stratum));

  /* Damaged copies of that directory.  The events' ids sit at fixed
     offsets of the definition packet: the frame at 16, the status at
     20.  */
  auto with_id = [&] (size_t at, int id)
    {
      return stream.substr (0, at) + le (id, 4) + stream.substr (at + 4);
    };
  /* A frame packet whose first event is a variable's value.  */
  std::string stray = (le (0xc1fc1fc1, 4) + le (36 * 8, 4)
		       + le (36 * 8 + 32, 4) + le (1, 2) + le (0, 2)
		       + le (1, 4) + le (0, 4) + le (5, 8) + le (1, 4)
		       + le (0, 4));
  struct Case
  {
    const char *what;
    std::string metadata;
    std::string stream;
    std::string error;
  };
  const Case cases[] = {
    { "a first event that is not a frame", metadata, with_id (16, 4),
      "Wrong event id of the first event" },
    { "a second event that is not the status", metadata, with_id (20, 3),
      "Wrong event id of the second event" },
    { "a second event of an id no event has", metadata,
      with_id (20, 0x940004), "Wrong event id of the second event" },
    { "a frame packet that starts with another event", metadata,
      stream + stray,
      "Wrong event id of the first event of the second packet" },
    { "a status without one of its fields",
      std::regex_replace (metadata, std::regex ("\t\tint32_t buffer_size;\n"),
			  ""),
      stream,
      "Event \"status\" of the CTF directory has no field \"buffer_size\"" },
    { "metadata that is not CTF", "not metadata\n", stream,
      "Unable to use libbabeltrace on directory \"" + dir + "bad.ctf\"" },
    { "no metadata", "", stream,
      "Unable to use libbabeltrace on directory \"" + dir + "bad.ctf\"" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      std::string bad = dir + "bad.ctf";
      mkdir (bad.c_str (), 0700);
      unlink ((bad + "/metadata").c_str ());
      if (!c.metadata.empty ())
	write_file ("bad.ctf/metadata", c.metadata);
      write_file ("bad.ctf/datastream", c.stream);
      std::string out = command_output (("target ctf " + bad).c_str ());
      EXPECT_EQ (out, "error: " + c.error);
      EXPECT_EQ (saved_trace_target (), nullptr);
    }
  EXPECT_EQ (command_output ("target ctf"),
	     "error: No CTF directory specified.");

  /* A stop reason no run can have is shown as the number it is.  */
  write_file ("bad.ctf/metadata", metadata);
  write_file ("bad.ctf/datastream", stream.substr (0, 24) + le (99, 4)
				      + stream.substr (28));
  out = command_output (("target ctf " + dir + "bad.ctf").c_str ());
  EXPECT_FALSE (out.starts_with ("error")) << out;
  out = command_output ("tstatus");
  EXPECT_NE (out.find ("Trace stopped for some other reason (99).\n"),
	     std::string::npos) << out;

  /* A frame whose second event cannot be read ends the frames there;
     nothing reads past the event that failed.  */
  std::string cut_frame = (le (0xc1fc1fc1, 4) + le (24 * 8, 4)
			   + le (24 * 8 + 32, 4) + le (1, 2) + le (0, 2)
			   + le (3, 4) + le (0x940004, 4) + le (0, 4));
  write_file ("bad.ctf/metadata", metadata);
  write_file ("bad.ctf/datastream", stream + cut_frame);
  out = command_output (("target ctf " + dir + "bad.ctf").c_str ());
  EXPECT_FALSE (out.starts_with ("error")) << out;
  out = command_output ("tfind");
  EXPECT_TRUE (out.starts_with ("Found trace frame 0, tracepoint ")) << out;
  out = command_output ("print counter");
  EXPECT_TRUE (out.ends_with (" = <unavailable>\n")) << out;
  EXPECT_EQ (command_output ("tfind"), "No trace frame found\n");
  command_output ("tfind none");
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
      EXPECT_EQ (saved_trace_target (), nullptr);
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
  current_inferior ()->unpush_target (find_target_at (process_stratum));

  /* A register block the frame cannot hold is refused, not allocated.  */
  file = write_file ("huge-regs.tf",
		     head + "R 7fffffff\nstatus 0;tnotrun:0:0;tframes:1\n\n"
		     + le (1, 2) + le (9, 4) + "R" + std::string (8, 'r')
		     + le (0, 2));
  out = command_output (("target tfile " + file).c_str ());
  EXPECT_FALSE (out.starts_with ("error")) << out;
  EXPECT_EQ (command_output ("tfind 0"),
	     "error: Premature end of file while reading trace file");
}

} // namespace
