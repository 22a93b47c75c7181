// Branch-trace recording of a real program: the record commands' texts
// over the fake perf kernel's trace.

#include <gtest/gtest.h>

#include <string>

#include "tests/vorn/btrace_session.h"
#include "vorn/btrace.h"
#include "vorn/regcache.h"

namespace {

/* What "info record" prints for thread 1 traced into a 64 kB buffer.  */
std::string
info_record (const char *insns, unsigned int functions)
{
  return ("Active record target: record-btrace\n"
	  "Recording format: Branch Trace Store.\n"
	  "Buffer size: 64kB.\n"
	  "Recorded " + std::string (insns) + " instructions in "
	  + std::to_string (functions) + " functions (0 gaps) for thread 1 "
	  "(process {{N}}).\n");
}

class RecordBtraceTest : public BtraceSessionTest
{
};

/* The histories of a loop of calls and a recursion, with their
   modifiers and ranges, and the raw packets of the trace.  */
TEST_F (RecordBtraceTest, HistoriesOfLoopsAndRecursion)
{
  start_at_main ();
  run_steps ({
    { "record pt",
      "error: Intel Processor Trace support was disabled at compile time." },
    { "info record", "No recording is currently active.\n" },
    { "record btrace", "" },
    { "record btrace bts",
      "error: The process is already being recorded.  Use \"record stop\" "
      "to stop recording first." },
    /* Only the current instruction is known yet.  */
    { "info record", info_record ("0", 0) },
    { "record instruction-history", "error: No trace." },
    { "record function-call-history", "error: No trace." },
    { "tbreak 34", "Temporary breakpoint {{N}} at {{ADDR}}: file {{ANY}}\n" },
    { "continue",
      "\nTemporary breakpoint {{N}}, main () at {{ANY}}btrace-prog.c:34\n"
      "34\t  return result == 0;\n" },
    { "info record", info_record ("{{N}}", 19) },
    /* Each call level two spaces deeper; the function left and returned
       to is a segment of its own each time.  */
    { "record function-call-history /c 1,100",
      "1\tmain\n"
      "2\t  sum_squares\n"
      "3\t    square\n"
      "4\t  sum_squares\n"
      "5\t    square\n"
      "6\t  sum_squares\n"
      "7\t    square\n"
      "8\t  sum_squares\n"
      "9\tmain\n"
      "10\t  fib\n"
      "11\t    fib\n"
      "12\t      fib\n"
      "13\t    fib\n"
      "14\t      fib\n"
      "15\t    fib\n"
      "16\t  fib\n"
      "17\t    fib\n"
      "18\t  fib\n"
      "19\tmain\n" },
    { "record function-call-history /i 1,3",
      "1\tmain\tinst 1,2\n"
      "2\tsum_squares\tinst 3,{{N}}\n"
      "3\tsquare\tinst {{N}},{{N}}\n" },
    { "record function-call-history /l 1,3",
      "1\tmain\tat {{ANY}}btrace-prog.c:32\n"
      "2\tsum_squares\tat {{ANY}}btrace-prog.c:22,25\n"
      "3\tsquare\tat {{ANY}}btrace-prog.c:8,10\n" },
    /* Going on from the last range, then back before it.  */
    { "record function-call-history",
      "4\tsum_squares\n5\tsquare\n6\tsum_squares\n7\tsquare\n"
      "8\tsum_squares\n9\tmain\n10\tfib\n11\tfib\n12\tfib\n13\tfib\n" },
    { "record function-call-history -", "1\tmain\n2\tsum_squares\n3\tsquare\n" },
    { "record function-call-history -",
      "At the start of the branch trace record.\n" },
    { "record instruction-history 1,3",
      "1\t   {{ADDR}} <main+4>:\tmov    $0x3,%edi\n"
      "2\t   {{ADDR}} <main+9>:\tcall   {{ADDR}} <sum_squares>\n"
      "3\t   {{ADDR}} <sum_squares+0>:\tpush   %rbp\n" },
    { "record instruction-history /r 1,2",
      "1\t   {{ADDR}} <main+4>:\tbf 03 00 00 00     \tmov    $0x3,%edi\n"
      "2\t   {{ADDR}} <main+9>:\te8 {{ANY}}\tcall   {{ADDR}} "
      "<sum_squares>\n" },
    { "record instruction-history /m 1,4",
      "{{ANY}}btrace-prog.c:32\t  result = sum_squares (3);\n"
      "1\t   {{ADDR}} <main+4>:\tmov    $0x3,%edi\n"
      "2\t   {{ADDR}} <main+9>:\tcall   {{ADDR}} <sum_squares>\n"
      "{{ANY}}btrace-prog.c:22\t{\n"
      "3\t   {{ADDR}} <sum_squares+0>:\tpush   %rbp\n"
      "4\t   {{ADDR}} <sum_squares+1>:\tmov    %rsp,%rbp\n" },
    { "record instruction-history /f 1,2",
      "1\t   {{ADDR}} <+4>:\tmov    $0x3,%edi\n"
      "2\t   {{ADDR}} <+9>:\tcall   {{ADDR}} <sum_squares>\n" },
    { "record instruction-history 5,+2",
      "5\t   {{ADDR}} <sum_squares+4>:\t{{ANY}}\n"
      "6\t   {{ADDR}} <sum_squares+8>:\t{{ANY}}\n" },
    { "record instruction-history -",
      "1\t{{ANY}}\n2\t{{ANY}}\n3\t{{ANY}}\n4\t{{ANY}}\n" },
    { "record instruction-history -",
      "At the start of the branch trace record.\n" },
    { "record instruction-history 0,3", "error: Range out of bounds." },
    { "record instruction-history 3,1", "error: Bad range." },
    /* The packets are the blocks of the raw trace, oldest first.  */
    { "maint info btrace",
      "Format: Branch Trace Store.\nNumber of packets: {{N}}.\n" },
    { "maint btrace packet-history 0",
      "0\tbegin: {{ADDR}}, end: {{ADDR}}\n1\t{{ANY}}\n2\t{{ANY}}\n"
      "3\t{{ANY}}\n4\t{{ANY}}\n5\t{{ANY}}\n6\t{{ANY}}\n7\t{{ANY}}\n"
      "8\t{{ANY}}\n9\t{{ANY}}\n" },
    { "maint btrace packet-history",
      "10\t{{ANY}}\n11\t{{ANY}}\n12\t{{ANY}}\n13\t{{ANY}}\n14\t{{ANY}}\n"
      "15\t{{ANY}}\n16\t{{ANY}}\n17\t{{ANY}}\n18\t{{ANY}}\n19\t{{ANY}}\n" },
    { "maint btrace packet-history -",
      "0\t{{ANY}}\n1\t{{ANY}}\n2\t{{ANY}}\n3\t{{ANY}}\n4\t{{ANY}}\n"
      "5\t{{ANY}}\n6\t{{ANY}}\n7\t{{ANY}}\n8\t{{ANY}}\n9\t{{ANY}}\n" },
    { "maint btrace packet-history 5,-3",
      "3\t{{ANY}}\n4\t{{ANY}}\n5\t{{ANY}}\n" },
    { "maint btrace packet-history 4294967296", "error: Number too big." },
    { "maint btrace packet-history 1000", "error: '1000' is out of range." },
    /* Dropping the raw trace keeps the history.  */
    { "maint btrace clear-packet-history", "" },
    { "maint btrace packet-history 0", "No trace.\n" },
    { "info record", info_record ("{{N}}", 19) },
    { "record stop",
      "Process record is stopped and all execution logs are deleted.\n" },
  });
}

/* Replay: backward to a breakpoint, frames built from the trace, only the
   pc among the registers, the reverse and forward steps, goto, and the
   ends of the history.  */
TEST_F (RecordBtraceTest, ReplayFramesAndSteps)
{
  start_at_main ();
  run_steps ({
    { "record btrace", "" },
    { "break square", "Breakpoint {{N}} at {{ADDR}}: file {{ANY}}\n" },
    { "continue", "{{ANY}}\n{{ANY}}\n{{ANY}}\n" },
    { "continue", "{{ANY}}\n{{ANY}}\n{{ANY}}\n" },
    { "continue",
      "\nBreakpoint {{N}}, square (x=2) at {{ANY}}btrace-prog.c:9\n"
      "9\t  return x * x;\n" },
    { "reverse-continue",
      "\nBreakpoint {{N}}, square (x=<unavailable>) at "
      "{{ANY}}btrace-prog.c:9\n"
      "9\t  return x * x;\n" },
    /* The caller's pc is the return address after its call.  */
    { "bt",
      "#0  square (x=<unavailable>) at {{ANY}}btrace-prog.c:9\n"
      "#1  {{ADDR}} in sum_squares (n=<unavailable>) at "
      "{{ANY}}btrace-prog.c:25\n"
      "#2  {{ADDR}} in main () at {{ANY}}btrace-prog.c:32\n"
      "Backtrace stopped: not enough registers or memory available to "
      "unwind further\n" },
    { "info registers rip", "rip            {{ADDR}}      {{ADDR}} <square+7>\n" },
    { "info registers rsp", "rsp            <unavailable>\n" },
    /* Data is not traced: writable memory cannot be read back.  */
    { "print result", "$1 = <unavailable>\n" },
    { "set record btrace replay-memory-access read-write", "" },
    { "print result", "$2 = 0\n" },
    { "set record btrace replay-memory-access read-only", "" },
    { "info record",
      info_record ("{{N}}", 7)
      + "Replay in progress.  At instruction {{N}}.\n" },
    { "reverse-finish",
      "{{ADDR}} in sum_squares (n=<unavailable>) at {{ANY}}btrace-prog.c:25\n"
      "25\t    total += square (i);\n" },
    /* To the start of the line, then over the loop's test.  */
    { "reverse-next", "25\t    total += square (i);\n" },
    { "reverse-next", "24\t  for (int i = 0; i < n; i++)\n" },
    { "next", "25\t    total += square (i);\n" },
    { "record goto begin",
      "#0  main () at {{ANY}}btrace-prog.c:32\n"
      "32\t  result = sum_squares (3);\n" },
    { "reverse-stepi",
      "\nNo more reverse-execution history.\n"
      "main () at {{ANY}}btrace-prog.c:32\n"
      "32\t  result = sum_squares (3);\n" },
    { "record goto 0", "error: No such instruction." },
    { "record goto 20",
      "#0  {{ADDR}} in square (x=<unavailable>) at {{ANY}}btrace-prog.c:9\n"
      "9\t  return x * x;\n" },
    { "info record",
      info_record ("{{N}}", 7) + "Replay in progress.  At instruction 20.\n" },
    { "record goto end",
      "#0  square (x=2) at {{ANY}}btrace-prog.c:9\n9\t  return x * x;\n" },
    { "delete", "" },
    { "reverse-continue",
      "\nNo more reverse-execution history.\n"
      "main () at {{ANY}}btrace-prog.c:32\n"
      "32\t  result = sum_squares (3);\n" },
    /* Forward to the live end, where replaying stops.  */
    { "continue",
      "\nNo more reverse-execution history.\n"
      "square (x=2) at {{ANY}}btrace-prog.c:9\n"
      "9\t  return x * x;\n" },
    { "print x", "$3 = 2\n" },
    { "record stop",
      "Process record is stopped and all execution logs are deleted.\n" },
    { "info record", "No recording is currently active.\n" },
  });
}

/* A record whose target lies beyond where the thread stands cannot be
   decoded: it becomes a gap with a warning, the next trace goes on after
   it, and the call stacks on both sides of it are joined again.  */
TEST_F (RecordBtraceTest, ACorruptedRecordBecomesAGap)
{
  start_at_main ();
  run_steps ({
    { "record btrace", "" },
    { "break square", "Breakpoint {{N}} at {{ADDR}}: file {{ANY}}\n" },
    { "continue", "{{ANY}}\n{{ANY}}\n{{ANY}}\n" },
  });

  CORE_ADDR pc = regcache_read_pc (get_current_regcache ());
  kernel.append (pc, pc + 0x1000);

  run_steps ({
    { "delete", "" },
    { "tbreak 34", "{{ANY}}\n" },
    { "continue", "{{ANY}}\n{{ANY}}\n{{ANY}}\n" },
    { "info record",
      "Active record target: record-btrace\n"
      "Recording format: Branch Trace Store.\n"
      "Buffer size: 64kB.\n"
      "\nwarning: Recorded trace may be corrupted at instruction 19 "
      "(pc = {{ADDR}}).\n"
      "Recorded {{N}} instructions in 20 functions (1 gaps) for thread 1 "
      "(process {{N}}).\n" },
    /* The callers on both sides match: the levels after the gap go on
       from those before it.  */
    { "record function-call-history /c 1,100",
      "1\tmain\n"
      "2\t  sum_squares\n"
      "3\t    square\n"
      "4\t[decode error (1): instruction overflow]\n"
      "5\t  sum_squares\n"
      "6\t    square\n"
      "7\t  sum_squares\n"
      "8\t    square\n"
      "9\t  sum_squares\n"
      "10\tmain\n"
      "11\t  fib\n"
      "12\t    fib\n"
      "13\t      fib\n"
      "14\t    fib\n"
      "15\t      fib\n"
      "16\t    fib\n"
      "17\t  fib\n"
      "18\t    fib\n"
      "19\t  fib\n"
      "20\tmain\n" },
    { "record function-call-history /i 3,5",
      "3\tsquare\tinst {{N}},19\n"
      "4\t[decode error (1): instruction overflow]\n"
      "5\tsum_squares\tinst 21,{{N}}\n" },
    { "record instruction-history 19,21",
      "19\t   {{ADDR}} <square+7>:\tmov    -0x4(%rbp),%eax\n"
      "20\t[decode error (1): instruction overflow]\n"
      "21\t   {{ADDR}} <sum_squares+37>:\tadd    %eax,-0x4(%rbp)\n" },
    /* Replay steps over the gap in one step each way.  */
    { "record goto 21", "#0  {{ADDR}} in sum_squares {{ANY}}\n{{ANY}}\n" },
    { "reverse-stepi",
      "square (x=<unavailable>) at {{ANY}}btrace-prog.c:9\n"
      "9\t  return x * x;\n" },
    { "stepi",
      "{{ADDR}} in sum_squares (n=<unavailable>) at {{ANY}}btrace-prog.c:25\n"
      "25\t    total += square (i);\n" },
  });
}

/* More new trace than the ring holds: the delta is lost, and the history
   starts again from what the ring still has.  */
TEST_F (RecordBtraceTest, AnOverflownDeltaStartsTheHistoryAgain)
{
  start_at_main ();
  run_steps ({
    { "set record btrace bts buffer-size 4096", "" },
    { "record btrace", "" },
    { "break square", "{{ANY}}\n" },
    { "continue", "{{ANY}}\n{{ANY}}\n{{ANY}}\n" },
    { "info record",
      "Active record target: record-btrace\n"
      "Recording format: Branch Trace Store.\n"
      "Buffer size: 4kB.\n"
      "Recorded {{N}} instructions in 3 functions (0 gaps) for thread 1 "
      "(process {{N}}).\n" },
  });

  /* 200 branches to the instruction itself, more than the ring's 170
     records: the new history is what the ring holds.  */
  CORE_ADDR pc = regcache_read_pc (get_current_regcache ());
  for (int i = 0; i < 200; i++)
    kernel.append (pc, pc);

  run_steps ({
    { "info record",
      "Active record target: record-btrace\n"
      "Recording format: Branch Trace Store.\n"
      "Buffer size: 4kB.\n"
      "Recorded 169 instructions in 1 functions (0 gaps) for thread 1 "
      "(process {{N}}).\n" },
    { "record function-call-history", "1\tsquare\n" },
    { "set record btrace bts buffer-size 65536", "" },
  });
}

/* Recording that starts inside a callee: its return finds no call in
   the trace, so the caller gets the level above it, and the replayed
   callee's caller frame is where that return went.  */
TEST_F (RecordBtraceTest, RecordingStartedInACallee)
{
  start_at_main ();
  run_steps ({
    { "break square", "{{ANY}}\n" },
    { "continue", "{{ANY}}\n{{ANY}}\n{{ANY}}\n" },
    { "record btrace", "" },
    { "delete", "" },
    { "tbreak 33", "{{ANY}}\n" },
    { "continue",
      "\nTemporary breakpoint {{N}}, main () at {{ANY}}btrace-prog.c:33\n"
      "33\t  result += fib (3);\n" },
    /* The smallest level shows as 0.  */
    { "record function-call-history /c",
      "1\t    square\n"
      "2\t  sum_squares\n"
      "3\t    square\n"
      "4\t  sum_squares\n"
      "5\t    square\n"
      "6\t  sum_squares\n"
      "7\tmain\n" },
    { "record goto 1",
      "#0  square (x=<unavailable>) at {{ANY}}btrace-prog.c:9\n"
      "9\t  return x * x;\n" },
    /* The caller frames stand at the first instruction after each
       return.  */
    { "bt",
      "#0  square (x=<unavailable>) at {{ANY}}btrace-prog.c:9\n"
      "#1  {{ADDR}} in sum_squares (n=<unavailable>) at "
      "{{ANY}}btrace-prog.c:25\n"
      "#2  {{ADDR}} in main () at {{ANY}}btrace-prog.c:32\n"
      "Backtrace stopped: not enough registers or memory available to "
      "unwind further\n" },
    { "up",
      "#1  {{ADDR}} in sum_squares (n=<unavailable>) at "
      "{{ANY}}btrace-prog.c:25\n"
      "25\t    total += square (i);\n" },
    { "info registers rsp",
      "error: Registers are not available in btrace record history" },
  });
}

/* A jump to the start of a function is a tail call: the tail caller is a
   level of its own in the call history and a frame of its own while
   replaying, though the callee returns past it.  */
TEST_F (RecordBtraceTest, TailCalls)
{
  start_at_main ("btrace-tail");
  run_steps ({
    { "record btrace", "" },
    { "break leaf", "{{ANY}}\n" },
    { "tbreak 21", "{{ANY}}\n" },
    { "continue",
      "\nBreakpoint {{N}}, leaf (x=x@entry=6) at {{ANY}}btrace-tail.c:8\n"
      "8\t  return x + 1;\n" },
    { "continue",
      "\nTemporary breakpoint {{N}}, main () at {{ANY}}btrace-tail.c:21\n"
      "21\t  return r != 7;\n" },
    { "record function-call-history /c",
      "1\tmain\n2\t  middle\n3\t    leaf\n4\tmain\n" },
    { "reverse-continue",
      "\nBreakpoint {{N}}, leaf (x=x@entry=<unavailable>) at "
      "{{ANY}}btrace-tail.c:8\n"
      "8\t  return x + 1;\n" },
    /* The tail caller stands after its jump.  */
    { "bt",
      "#0  leaf (x=x@entry=<unavailable>) at {{ANY}}btrace-tail.c:8\n"
      "#1  {{ADDR}} in middle (x=x@entry=3) at {{ANY}}btrace-tail.c:14\n"
      "#2  {{ADDR}} in main () at {{ANY}}btrace-tail.c:20\n"
      "Backtrace stopped: not enough registers or memory available to "
      "unwind further\n" },
    { "up",
      "#1  {{ADDR}} in middle (x=x@entry=3) at {{ANY}}btrace-tail.c:14\n"
      "14\t  return leaf (x * 2);\n" },
    { "down", "#0  leaf {{ANY}}\n8\t  return x + 1;\n" },
    /* Out of the callee, back to the jump that entered it.  */
    { "reverse-finish",
      "{{ADDR}} in middle (x=x@entry=3) at {{ANY}}btrace-tail.c:14\n"
      "14\t  return leaf (x * 2);\n" },
  });
}

} // namespace
