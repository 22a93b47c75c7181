// Full recording of a real program: stepping forward records, the reverse
// commands and record goto bring registers and memory back to what they
// were, breakpoints and watchpoints stop a replay, the log keeps its
// limit, system calls are undone with the memory the kernel wrote, and a
// saved log restores with the same numbers.
//
// The architecture's recorder is replaced by a small one of the test's:
// it logs the general registers, a window around the stack pointer, the
// program's globals and, for a system call, what the Linux call recorder
// asks for.  That covers everything the test program changes outside the
// C library's own state.

#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/vorn/native_session.h"
#include "vorn/amd64-tdep.h"
#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/inferior.h"
#include "vorn/linux-record.h"
#include "vorn/parse.h"
#include "vorn/record-full.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/vornarch.h"
#include "vornsupport/print-utils.h"

namespace {

/* The globals of record-prog, as (address, length).  */
std::vector<std::pair<CORE_ADDR, int>> program_globals;

linux_record_tdep amd64_tdep ()
{
  linux_record_tdep t;
  t.size_pointer = 8;
  t.size_int = 4;
  t.size_long = 8;
  t.size_ulong = 8;
  t.size_size_t = 8;
  t.size_timespec = 16;
  t.size_sigaction = 32;
  t.size_sigset_t = 8;
  t.size_iovec = 16;
  t.size_time_t = 8;
  t.arg1 = AMD64_RDI_REGNUM;
  t.arg2 = AMD64_RSI_REGNUM;
  t.arg3 = AMD64_RDX_REGNUM;
  t.arg4 = AMD64_R10_REGNUM;
  t.arg5 = AMD64_R8_REGNUM;
  t.arg6 = AMD64_R9_REGNUM;
  return t;
}

/* The kernel's numbers of the calls record-prog makes.  */
enum vorn_syscall
kernel_syscall (ULONGEST nr)
{
  switch (nr)
    {
    case 0: return vorn_sys_read;
    case 1: return vorn_sys_write;
    case 9: return vorn_sys_mmap2;
    case 12: return vorn_sys_brk;
    case 13: return vorn_sys_rt_sigaction;
    case 14: return vorn_sys_rt_sigprocmask;
    case 39: return vorn_sys_getpid;
    case 186: return vorn_sys_gettid;
    case 228: return vorn_sys_clock_gettime;
    case 231: return vorn_sys_exit_group;
    case 234: return vorn_sys_tgkill;
    default: return (enum vorn_syscall) 400;
    }
}

int
test_process_record (struct vornarch *arch, struct regcache *regcache,
		     CORE_ADDR addr)
{
  for (int r = AMD64_RAX_REGNUM; r <= AMD64_EFLAGS_REGNUM; r++)
    record_full_arch_list_add_reg (regcache, r);

  ULONGEST sp;
  regcache_raw_read_unsigned (regcache, AMD64_RSP_REGNUM, &sp);
  if (record_full_arch_list_add_mem (sp - 512, 1024) != 0)
    return -1;
  for (const auto &g : program_globals)
    if (record_full_arch_list_add_mem (g.first, g.second) != 0)
      return -1;

  vorn_byte insn[2];
  if (target_read_memory (addr, insn, 2) == 0
      && insn[0] == 0x0f && insn[1] == 0x05)
    {
      ULONGEST nr;
      regcache_raw_read_unsigned (regcache, AMD64_RAX_REGNUM, &nr);
      linux_record_tdep tdep = amd64_tdep ();
      int ret = record_linux_system_call (kernel_syscall (nr), regcache,
					  &tdep);
      if (ret != 0)
	return ret;
    }

  return record_full_arch_list_add_end ();
}

/* What the program's state is: the general registers, the stack window
   and the globals.  */
struct snapshot
{
  std::vector<ULONGEST> regs;
  std::vector<vorn_byte> memory;

  bool operator== (const snapshot &) const = default;
};

snapshot
take_snapshot ()
{
  snapshot s;
  struct regcache *regcache = get_current_regcache ();
  for (int r = AMD64_RAX_REGNUM; r <= AMD64_EFLAGS_REGNUM; r++)
    {
      ULONGEST v;
      regcache_raw_read_unsigned (regcache, r, &v);
      s.regs.push_back (v);
    }
  ULONGEST sp = s.regs[AMD64_RSP_REGNUM];
  std::vector<std::pair<CORE_ADDR, int>> ranges = program_globals;
  ranges.emplace_back (sp - 64, 128);
  for (const auto &r : ranges)
    {
      std::vector<vorn_byte> buf (r.second);
      EXPECT_EQ (target_read_memory (r.first, buf.data (), r.second), 0);
      s.memory.insert (s.memory.end (), buf.begin (), buf.end ());
    }
  return s;
}

class RecordFullTest : public NativeSessionTest
{
protected:
  void TearDown () override
  {
    command_output ("record stop");
    command_output ("delete");
    command_output ("set record full insn-number-max 200000");
    command_output ("set record full stop-at-limit on");
    command_output ("delete bookmark");
    NativeSessionTest::TearDown ();
  }

  /* Start record-prog stopped at the breakpoint at LOCATION, with the
     test's recorder installed.  */
  void start_at (const char *location)
  {
    if (getenv ("RECORD_TEST_DEBUG") != nullptr)
      {
	command_output ("set debug record 1");
	command_output ("set debug infrun on");
      }
    int pid = start ("record-prog", "");
    ASSERT_GT (pid, 0);
    command_output ((std::string ("break ") + location).c_str ());
    continue_to_stop ();
    command_output ("delete");
    std::string out = take_output ();
    if (getenv ("RECORD_TEST_VERBOSE") != nullptr)
      fprintf (stderr, "%s", out.c_str ());

    set_vornarch_process_record (target_vornarch (), test_process_record);
    program_globals.clear ();
    for (const char *g : { "counter", "source_buf", "dest_buf", "read_buf",
			   "now", "mapped", "signalled" })
      {
	std::string addr = std::string ("&") + g;
	std::string size = std::string ("sizeof ") + g;
	program_globals.emplace_back
	  (parse_and_eval_address (addr.c_str ()),
	   parse_and_eval_long (size.c_str ()));
      }
  }

  /* The number of the last recorded instruction.  */
  ULONGEST highest_insn ()
  {
    std::string out = command_output ("info record");
    std::smatch m;
    if (!std::regex_search (out, m, std::regex ("Highest recorded "
						"instruction number is "
						"([0-9]+)")))
      return 0;
    return std::stoull (m[1]);
  }

  LONGEST eval (const char *expr)
  {
    return parse_and_eval_long (expr);
  }
};

/* Every point passed going forward is met again, register for register
   and byte for byte, going backward; record goto end brings back the
   last one.  */
TEST_F (RecordFullTest, ReverseStepsMatchTheForwardSnapshots)
{
  start_at ("main");
  EXPECT_EQ (run ("record"), "");

  std::vector<snapshot> forward;
  std::vector<ULONGEST> numbers;
  forward.push_back (take_snapshot ());
  numbers.push_back (0);
  /* Line steps, a step into a call and out again, a continue to a
     breakpoint, and steps over a copy and a recursion.  */
  const char *steps[] = { "next", "next", "step", "next", "next", "finish",
			  "next", "tbreak 61", "continue", "next", "next" };
  for (const char *cmd : steps)
    {
      SCOPED_TRACE (cmd);
      run (cmd);
      forward.push_back (take_snapshot ());
      numbers.push_back (highest_insn ());
    }
  EXPECT_EQ (eval ("counter"), 150);
  EXPECT_EQ (eval ("dest_buf[0]"), 'r');

  /* Back over the same points: by instruction counts from the last
     point, then by number.  */
  for (size_t i = forward.size () - 1; i > 0; i--)
    {
      SCOPED_TRACE (i);
      std::string cmd = string_printf ("reverse-stepi %s",
				       pulongest (numbers[i]
						  - numbers[i - 1]));
      run (cmd.c_str ());
      EXPECT_TRUE (take_snapshot () == forward[i - 1]);
    }
  for (size_t i = 0; i < forward.size () - 1; i++)
    {
      SCOPED_TRACE (i);
      if (numbers[i] != 0)
	run (string_printf ("record goto %s", pulongest (numbers[i])).c_str ());
      EXPECT_TRUE (take_snapshot () == forward[i]);
    }
  run ("record goto begin");
  EXPECT_EQ (eval ("counter"), 0);
  EXPECT_EQ (eval ("dest_buf[0]"), 0);

  std::string out = run ("record goto end");
  EXPECT_TRUE (out.starts_with ("Go forward to insn number ")) << out;
  EXPECT_TRUE (take_snapshot () == forward.back ());
  EXPECT_EQ (eval ("counter"), 150);
  EXPECT_EQ (eval ("dest_buf[0]"), 'r');
}

TEST_F (RecordFullTest, ReverseCommandsStopAtLinesBreakpointsAndTheStart)
{
  start_at ("main");
  run ("record");
  run ("tbreak 61");
  run ("continue");
  EXPECT_EQ (eval ("counter"), 30);

  /* reverse-next goes back over the assignment of counter.  */
  std::string out = run ("reverse-next");
  EXPECT_NE (out.find ("counter = total;"), std::string::npos) << out;
  EXPECT_EQ (eval ("counter"), 0);

  /* Backward into the last call of square.  */
  run ("break square");
  out = run ("reverse-continue");
  EXPECT_TRUE (std::regex_search (out, std::regex ("\nBreakpoint [0-9]+, "
						  "square \\(x=4\\) at ")))
    << out;
  /* Back out of it to the call.  */
  out = run ("reverse-finish");
  EXPECT_NE (out.find (" in main (argc=1, argv="), std::string::npos) << out;
  EXPECT_NE (out.find ("total += square (i);"), std::string::npos) << out;
  EXPECT_EQ (eval ("total"), 14);
  run ("delete");

  /* A watchpoint stops a backward run where the variable changed.  */
  run ("record goto end");
  run ("watch counter");
  out = run ("reverse-continue");
  EXPECT_NE (out.find ("Old value = 30\nNew value = 0\n"), std::string::npos)
    << out;
  EXPECT_NE (out.find ("counter = total;"), std::string::npos) << out;
  run ("delete");

  /* Nothing stops it before the start of the log.  */
  out = run ("reverse-continue");
  EXPECT_NE (out.find ("\nNo more reverse-execution history.\n"),
	     std::string::npos) << out;
  EXPECT_EQ (run ("reverse-stepi"),
	     run ("reverse-stepi"));
  out = run ("info record");
  EXPECT_TRUE (std::regex_search
		 (out, std::regex ("^Active record target: record-full\n"
				   "Replay mode:\n"
				   "Lowest recorded instruction number is 1.\n"
				   "Current instruction number is 0.\n"
				   "Highest recorded instruction number is "
				   "[0-9]+.\n"
				   "Log contains [0-9]+ instructions.\n"
				   "Max logged instructions is 200000.\n$")))
    << out;
}

TEST_F (RecordFullTest, GotoBookmarksAndTheLogNumbers)
{
  start_at ("main");
  run ("record");

  EXPECT_EQ (run ("info record"),
	     "Active record target: record-full\n"
	     "Record mode:\n"
	     "No instructions have been logged.\n"
	     "Max logged instructions is 200000.\n");
  EXPECT_EQ (run ("record"),
	     "error: The process is already being recorded.  Use \"record "
	     "stop\" to stop recording first.");

  run ("stepi 10");
  EXPECT_EQ (run ("info record"),
	     "Active record target: record-full\n"
	     "Record mode:\n"
	     "Lowest recorded instruction number is 1.\n"
	     "Highest recorded instruction number is 10.\n"
	     "Log contains 10 instructions.\n"
	     "Max logged instructions is 200000.\n");
  EXPECT_EQ (run ("record delete"), "Already at end of record list.\n");

  struct Case
  {
    const char *command;
    const char *output;
  };
  const Case cases[] = {
    { "record goto 10", "error: Already at target insn." },
    { "record goto 11", "error: Target insn not found." },
    { "record goto", "error: Command requires an argument (insn number to "
		     "go to)." },
    { "record goto 2+2", "Go backward to insn number 4\n" },
    { "record goto begin", "Go backward to insn number 0\n" },
    { "record goto start junk", "error: Junk after argument: junk." },
    { "record goto end", "Go forward to insn number 10\n" },
    { "record instruction-history /", "error: Missing modifier." },
    { "record instruction-history /rx", "error: Invalid modifier: x." },
    { "record function-call-history 10,", "error: Expected positive "
					   "number, got: ." },
    { "record instruction-history /rf 10,+5", "error: You can't do that "
					      "when your target is "
					      "`record-full'" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.command);
      std::string out = run (c.command);
      EXPECT_TRUE (out.starts_with (c.output)) << out;
    }

  run ("record goto 3");
  std::string out = run ("bookmark");
  EXPECT_TRUE (std::regex_match (out, std::regex ("Saved bookmark 1 at "
						  "0x[0-9a-f]+\n"))) << out;
  run ("record goto 7");
  run ("bookmark");
  run ("delete bookmark 1");
  run ("record goto end");
  run ("bookmark");
  out = run ("info bookmarks");
  EXPECT_TRUE (std::regex_match
		 (out, std::regex ("   2       0x[0-9a-f]+    '7'\n"
				   "   3       0x[0-9a-f]+    '10'\n"))) << out;
  EXPECT_EQ (run ("info bookmarks 1"), "No bookmark #1\n");
  EXPECT_TRUE (run ("goto-bookmark 2").starts_with
		 ("Go backward to insn number 7\n"));
  /* A quoted argument is an instruction number, not a bookmark.  */
  EXPECT_TRUE (run ("goto-bookmark '3'").starts_with
		 ("Go backward to insn number 3\n"));
  EXPECT_TRUE (run ("goto-bookmark end").starts_with
		 ("Go forward to insn number 10\n"));
  EXPECT_TRUE (run ("goto-bookmark start").starts_with
		 ("Go backward to insn number 0\n"));
  EXPECT_EQ (run ("goto-bookmark \"3"), "error: Unbalanced quotes: \"3");
  EXPECT_EQ (run ("goto-bookmark 9"),
	     "error: goto-bookmark: no bookmark found for '9'.");

  /* Deleting from the middle: the next instruction recorded takes the
     number after the current one.  */
  run ("record goto 5");
  run ("record delete");
  run ("stepi");
  out = run ("info record");
  EXPECT_NE (out.find ("Highest recorded instruction number is 6.\n"
		       "Log contains 6 instructions.\n"), std::string::npos)
    << out;

  EXPECT_EQ (run ("record stop"),
	     "Process record is stopped and all execution logs are "
	     "deleted.\n");
  EXPECT_EQ (run ("info record"), "No recording is currently active.\n");
}

TEST_F (RecordFullTest, TheLimitDropsTheOldestInstructions)
{
  start_at ("main");
  run ("record");
  run ("set record full insn-number-max 5");
  /* Not interactive: the limit question is answered yes once, and the
     oldest instructions go from then on.  */
  run ("stepi 12");
  EXPECT_EQ (run ("info record"),
	     "Active record target: record-full\n"
	     "Record mode:\n"
	     "Lowest recorded instruction number is 8.\n"
	     "Highest recorded instruction number is 12.\n"
	     "Log contains 5 instructions.\n"
	     "Max logged instructions is 5.\n");
  EXPECT_EQ (run ("show record full stop-at-limit"),
	     "Whether record/replay stops when record/replay buffer becomes "
	     "full is off.\n");

  /* Lowering the limit while replaying in the part that goes moves the
     program to the new beginning first.  */
  snapshot at_9 = (run ("record goto 9"), take_snapshot ());
  run ("record goto 8");
  run ("set record full insn-number-max 3");
  EXPECT_TRUE (take_snapshot () == at_9);
  std::string out = run ("info record");
  EXPECT_NE (out.find ("Lowest recorded instruction number is 10.\n"),
	     std::string::npos) << out;
  EXPECT_NE (out.find ("Log contains 3 instructions.\n"), std::string::npos)
    << out;
  run ("record goto end");
  EXPECT_TRUE (run ("record goto begin").starts_with
		 ("Go backward to insn number 0\n"));
}

/* System calls are undone with the memory the kernel wrote: each line
   is one call, passed forward and then backward.  */
TEST_F (RecordFullTest, SystemCallsAreUndone)
{
  start_at ("system_calls");
  run ("record");

  std::vector<snapshot> lines;
  std::vector<ULONGEST> numbers;
  lines.push_back (take_snapshot ());
  numbers.push_back (0);
  for (int i = 0; i < 5; i++)
    {
      run ("next");
      lines.push_back (take_snapshot ());
      numbers.push_back (highest_insn ());
    }
  EXPECT_EQ (eval ("read_buf[0]"), 'p');
  EXPECT_NE (eval ("mapped"), 0);
  EXPECT_NE (eval ("now.tv_sec + now.tv_nsec"), 0);

  for (int i = 4; i >= 0; i--)
    {
      SCOPED_TRACE (i);
      if (numbers[i] == 0)
	run ("record goto begin");
      else
	run (string_printf ("record goto %s",
			    pulongest (numbers[i])).c_str ());
      EXPECT_TRUE (take_snapshot () == lines[i]);
    }
  EXPECT_EQ (eval ("read_buf[0]"), 0);
  EXPECT_EQ (eval ("mapped"), 0);
  EXPECT_EQ (eval ("now.tv_sec + now.tv_nsec"), 0);

  /* The calls are not made again when replayed forward.  */
  run ("record goto end");
  EXPECT_TRUE (take_snapshot () == lines.back ());
  EXPECT_EQ (eval ("read_buf[0]"), 'p');
}

TEST_F (RecordFullTest, SavedLogRestoresWithTheSameNumbers)
{
  start_at ("main");
  run ("record");
  run ("next");
  run ("next");
  run ("next");
  run ("next");
  run ("next");
  snapshot end = take_snapshot ();
  std::string info = run ("info record");

  /* Saving from the middle leaves the program where it stood.  */
  run ("record goto 20");
  snapshot at_20 = take_snapshot ();
  std::string file = testing::TempDir () + "record-full-test.save";
  std::string out = run (("record save " + file).c_str ());
  EXPECT_EQ (out, "Saved core file " + file + " with execution log.\n");
  EXPECT_TRUE (take_snapshot () == at_20);
  run ("record goto end");
  EXPECT_TRUE (take_snapshot () == end);

  run ("record stop");
  run ("kill");
  take_output ();

  out = run (("record full restore " + file).c_str ());
  EXPECT_NE (out.find ("Restored records from core file " + file + ".\n"),
	     std::string::npos) << out;
  std::string restored = run ("info record");
  EXPECT_EQ (std::regex_replace (restored.substr (restored.find ("Lowest")),
				 std::regex ("Current instruction number is "
					     "0.\n"), ""),
	     info.substr (info.find ("Lowest")));
  EXPECT_TRUE (restored.starts_with ("Active record target: record-core\n"
				     "Replay mode:\n")) << restored;

  run ("record goto end");
  EXPECT_TRUE (take_snapshot () == end);
  run ("record goto 20");
  EXPECT_TRUE (take_snapshot () == at_20);

  EXPECT_EQ (run ("print counter = 1"),
	     "error: You can't do that without a process to debug.");
  run ("record stop");
  unlink (file.c_str ());
}

/* A saved log read back: what the file says is checked before it is
   believed.  */
TEST (RecordFullLogTest, DamagedLogsGiveTheRestoreErrors)
{
  auto be32 = [] (uint32_t v)
    {
      return std::string { (char) (v >> 24), (char) (v >> 16),
			   (char) (v >> 8), (char) v };
    };
  const std::string magic = be32 (0x20091016);
  const std::string end = std::string (1, '\0') + be32 (0) + be32 (1);
  const std::string reg = std::string (1, '\1') + be32 (2)
			  + std::string (8, 'r');
  const std::string mem = std::string (1, '\2') + be32 (3) + be32 (0)
			  + be32 (0x1000) + "abc";

  struct Case
  {
    const char *what;
    std::string bytes;
    const char *error;
  };
  const Case cases[] = {
    { "a whole log", magic + reg + mem + end, nullptr },
    { "the magic alone", magic, nullptr },
    { "a foreign section", be32 (0x16100920) + end,
      "Version mis-match or file format error in core file <log>." },
    { "an unknown entry", magic + "\x07",
      "Bad entry type in core file <log>." },
    { "a register out of range", magic + "\x01" + be32 (64),
      "Bad entry type in core file <log>." },
    { "a length beyond the section", magic + "\x02" + be32 (0xfffffff0)
				       + be32 (0) + be32 (0),
      "Bad entry type in core file <log>." },
    { "a signal out of range",
      magic + std::string (1, '\0') + be32 (0x4e3130) + be32 (1),
      "Bad entry type in core file <log>." },
    { "a truncated value", magic + mem.substr (0, 15),
      "Failed to read 3 bytes from core file <log> ('file truncated')." },
    { "a truncated end", magic + end.substr (0, 5),
      "Failed to read 8 bytes from core file <log> ('file truncated')." },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      std::string error;
      try
	{
	  record_full_check_log ((const vorn_byte *) c.bytes.data (),
				 c.bytes.size (), 64,
				 [] (int) { return 8; });
	}
      catch (const vorn_exception &ex)
	{
	  error = ex.what ();
	}
      EXPECT_EQ (error, c.error != nullptr ? c.error : "");
    }
}

} // namespace
