// Branch-trace recordings read from Python: the histories a script walks
// are the ones the record commands print, and the lists, elements and
// replay moves answer as scripts expect, also once the trace is gone.

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/vorn/btrace_session.h"
#include "vorn/extension.h"
#include "vorn/main.h"
#include "vorn/regcache.h"
#include "vorn/top.h"

namespace {

/* A Python expression and what the script prints for it: its repr, or
   "Class: message" for what it raises.  */
struct Query
{
  const char *expression;
  const char *expected;
};

class PyRecordBtraceTest : public BtraceSessionTest
{
protected:
  void SetUp () override
  {
    BtraceSessionTest::SetUp ();
    /* The scripting languages start after the early init files, which
       this session has none of.  Python's start-up listens to the
       console input again, whose end would end the debugger.  */
    static bool languages_started = false;
    if (!languages_started)
      {
	set_vorn_data_directory (VORN_TEST_DATA_DIR);
	ext_lang_initialization ();
	main_ui->unregister_file_handler ();
      }
    languages_started = true;
    if (run ("python print(1)") != "1\n")
      GTEST_SKIP () << "the debugger is built without Python";
    script ("def show(text):\n"
	    "    try:\n"
	    "        print(repr(eval(text)))\n"
	    "    except Exception as e:\n"
	    "        print(type(e).__name__ + ': ' + str(e))\n");
  }

  void TearDown () override
  {
    if (!script_path.empty ())
      unlink (script_path.c_str ());
    BtraceSessionTest::TearDown ();
  }

  /* What the Python script TEXT printed, sourced from a file as users
     run theirs.  */
  std::string script (const std::string &text)
  {
    if (script_path.empty ())
      {
	char name[] = "/tmp/py-record-btrace-XXXXXX.py";
	int fd = mkstemps (name, 3);
	if (fd < 0)
	  {
	    ADD_FAILURE () << "no script file";
	    return "";
	  }
	close (fd);
	script_path = name;
      }
    FILE *f = fopen (script_path.c_str (), "w");
    fputs (text.c_str (), f);
    fclose (f);
    return run (("source " + script_path).c_str ());
  }

  std::string script_path;

  /* btrace-prog recorded from main to its last line, R the recording,
     H its instructions and C its function segments.  */
  void record_to_the_end ()
  {
    start_at_main ();
    EXPECT_EQ (run ("python r = vorn.start_recording('btrace', 'bts')"), "");
    run ("tbreak 34");
    run ("continue");
    refresh ();
  }

  /* Read the histories again; EXPECTED is what reading the trace
     warns.  */
  void refresh (const std::string &expected = "")
  {
    EXPECT_EQ (run ("python h = r.instruction_history; "
		    "c = r.function_call_history"), expected);
  }

  void check (const std::vector<Query> &queries)
  {
    for (const Query &q : queries)
      {
	std::string command
	  = std::string ("python show(r'''") + q.expression + "''')";
	EXPECT_EQ (run (command.c_str ()), std::string (q.expected) + "\n")
	  << "expression: " << q.expression;
      }
  }
};

/* "N\tPC\tBYTES\tTEXT" lines of what "record instruction-history /r"
   prints, the symbolic address dropped.  */
std::string
cli_instructions (const std::string &history)
{
  static const std::regex line
    (R"(^(\d+)\t   (0x[0-9a-f]+) <[^>]*>:\t([0-9a-f]{2}(?: [0-9a-f]{2})*) *\t(.*)$)");
  std::istringstream in (history);
  std::string text, out;
  while (std::getline (in, text))
    {
      std::smatch m;
      if (!std::regex_match (text, m, line))
	return "unexpected line: " + text;
      out += m[1].str () + "\t" + m[2].str () + "\t" + m[3].str () + "\t"
	+ m[4].str () + "\n";
    }
  return out;
}

/* Walking the lists gives what the record commands print for the same
   trace: every instruction with its address, bytes and disassembly, and
   every function segment with its level and instruction range.  */
TEST_F (PyRecordBtraceTest, HistoriesAreWhatTheRecordCommandsPrint)
{
  start_at_main ();
  check ({
    { "vorn.current_recording()", "None" },
  });
  EXPECT_EQ (run ("python r = vorn.start_recording('btrace', 'bts')"), "");
  check ({
    { "(r.method, r.format, r.__doc__)",
      "('btrace', 'bts', 'VORN record object')" },
    /* Only the current instruction is known yet.  */
    { "(len(r.instruction_history), r.begin == r.end, r.replay_position)",
      "(0, True, None)" },
  });
  run ("tbreak 34");
  run ("continue");
  refresh ();

  std::string count = run ("python print(len(h))");
  std::string range = "1," + count.substr (0, count.size () - 1);
  std::string cli = run (("record instruction-history /r " + range).c_str ());
  std::string py = script ("for i in h:\n"
			   "    print('%d\\t%#018x\\t%s\\t%s' % (i.number, i.pc,"
			   " bytes(i.data).hex(' '), i.decoded.decode()))\n");
  EXPECT_EQ (py, cli_instructions (cli));
  EXPECT_NE (py, "");

  EXPECT_EQ (script ("for f in c:\n"
		     "    print('%d\\t%s%s' % (f.number, '  ' * f.level,"
		     " f.symbol.name))\n"),
	     run ("record function-call-history /c 1,100"));
  EXPECT_EQ (script ("for f in c:\n"
		     "    i = f.instructions\n"
		     "    print('%d\\t%s\\tinst %d,%d' % (f.number,"
		     " f.symbol.name, i[0].number, i[-1].number))\n"),
	     run ("record function-call-history /i 1,100"));
}

/* The lists are sequences over numbers: lengths, negative indices,
   slices of slices, membership with any stride, and the errors.  */
TEST_F (PyRecordBtraceTest, ListsIndexSliceAndSearch)
{
  record_to_the_end ();
  check ({
    { "(h[0] == r.begin, h[0].number, len(h) == h[-1].number)",
      "(True, 1, True)" },
    { "(r.end.number == len(h) + 1, r.end in h, h.count(r.end))",
      "(True, False, 0)" },
    { "h.index(r.end)", "ValueError: Not in list." },
    { "(h.count(h[3]), h.index(h[3]))", "(1, 3)" },
    { "[i.number for i in h[::-1]] == list(range(len(h), 0, -1))", "True" },
    { "all(i in h[::-1] for i in h)", "True" },
    { "h[::-1].index(h[0]) == len(h) - 1", "True" },
    { "[i.number for i in h[2:11:3]]", "[3, 6, 9]" },
    { "[i.number for i in h[2:11][::-3]]", "[11, 8, 5]" },
    { "[i.number for i in h[10:2:-4]]", "[11, 7]" },
    { "(h[4] in h[2:11:3], h[5] in h[2:11:3], h[2:11:3].index(h[8]))",
      "(False, True, 2)" },
    /* A stop before the start gives an empty list.  */
    { "(len(h[5:2]), list(h[5:2]), h[5] in h[5:2])", "(0, [], False)" },
    { "h['a']", "TypeError: Index must be int or slice." },
    { "h[1000000]", "IndexError: Index out of range: 1000000." },
    { "h[-len(h) - 1]", "IndexError: Index out of range: -1." },
    { "(h[2:5] == h[2:5], h[2:5] != h[2:6], h == r.instruction_history)",
      "(True, True, True)" },
    { "h[2:5] < h[2:6]",
      "TypeError: '<' not supported between instances of "
      "'vorn.BtraceObjectList' and 'vorn.BtraceObjectList'" },
    { "hash(h)", "TypeError: unhashable type: 'vorn.BtraceObjectList'" },
    { "(h[4] == h[4], hash(h[4]) == hash(h[4]), h[4] != h[5], h[4] is h[4])",
      "(True, True, True, False)" },
    { "(c[0] == h[0], h[0] in c, c[1] in c, c.index(c[1]))",
      "(False, False, True, 1)" },
    { "(len(c), c[0].number, c[-1].number)", "(19, 1, 19)" },
    { "{h[4]: 1}[h[4]]", "1" },
  });
}

/* Elements answer from the trace: the instruction's source line and
   bytes, the segment's symbol, level and neighbours, the abstract
   instruction underneath, and objects made by calling a type.  */
TEST_F (PyRecordBtraceTest, ElementsAndTheirNeighbours)
{
  record_to_the_end ();
  check ({
    { "(h[0].sal.line, h[0].sal.symtab.filename.endswith('btrace-prog.c'))",
      "(32, True)" },
    { "h[0].pc == int(vorn.parse_and_eval('&main')) + 4", "True" },
    { "(h[0].is_speculative, h[0].size, bytes(h[0].data))",
      "(False, 5, b'\\xbf\\x03\\x00\\x00\\x00')" },
    { "h[0].decoded", "b'mov    $0x3,%edi'" },
    /* square (3) was called from sum_squares (2), which main (1) called
       and returned to after segment 2 as segment 4.  */
    { "(c[2].symbol.name, c[2].level, c[2].up.number, c[3].prev.number, "
      "c[1].next.number)", "('square', 2, 2, 2, 4)" },
    { "(c[0].up, c[0].prev, c[0].next.number, c[8].prev.number)",
      "(None, None, 9, 1)" },
    { "(c[1].instructions[0] == h[2], c[0].instructions == h[0:2])",
      "(True, True)" },
    { "(type(h[0]).__name__, type(h[0]).__base__.__name__, "
      "type(c[0]).__name__, type(h).__name__)",
      "('RecordInstruction', 'Instruction', 'RecordFunctionSegment', "
      "'BtraceObjectList')" },
    { "(type(h[0]).__base__.__doc__, type(h[0]).__doc__, type(c[0]).__doc__, "
      "type(h).__doc__)",
      "('VORN instruction object', 'VORN recorded instruction object', "
      "'VORN record function segment object', 'VORN btrace list object')" },
    { "type(h[0]).__base__.pc.__get__(h[0])",
      "NotImplementedError: Not implemented." },
    { "type(h[0]).is_speculative.__doc__",
      "'if the instruction was   executed speculatively'" },
    { "vorn.RecordInstruction",
      "AttributeError: module 'vorn' has no attribute 'RecordInstruction'" },
    { "type('Sub', (type(h[0]),), {})",
      "TypeError: type 'vorn.RecordInstruction' is not an acceptable base "
      "type" },
    { "(type(h[0])().number, type(h[0])() == type(h[0])())", "(0, True)" },
    { "type(h[0])().pc", "NotImplementedError: Not implemented." },
    { "type(c[0])().up", "NotImplementedError: Not implemented." },
    { "(len(type(h)()), list(type(h)()), type(h)()[0:5] == type(h)())",
      "(0, [], True)" },
    { "type(h)().index(h[0])", "ValueError: Not in list." },
  });
}

/* goto moves the replay position to an instruction, and to the end of
   the trace it leaves replaying.  */
TEST_F (PyRecordBtraceTest, GotoMovesTheReplayPosition)
{
  record_to_the_end ();
  check ({
    { "r.replay_position", "None" },
    { "r.goto(c[0])", "TypeError: Argument must be instruction." },
    { "r.goto()",
      "TypeError: function takes exactly 1 argument (0 given)" },
    { "r.goto(type(h[0])())", "error: No such instruction." },
  });
  EXPECT_TRUE (std::regex_match
	       (run ("python r.goto(h[19])"),
		pattern_of ("#0  {{ADDR}} in square (x=<unavailable>) at "
			    "{{ANY}}btrace-prog.c:9\n9\t  return x * x;\n")));
  check ({
    { "(r.replay_position.number, r.replay_position == h[19])",
      "(20, True)" },
  });
  EXPECT_TRUE (std::regex_search (run ("info record"),
				  std::regex ("At instruction 20\\.\n$")));
  EXPECT_TRUE (std::regex_match
	       (run ("python r.goto(r.end)"),
		pattern_of ("#0  main () at {{ANY}}btrace-prog.c:34\n"
			    "34\t  return result == 0;\n")));
  check ({
    { "r.replay_position", "None" },
  });
}

/* A record the decoder cannot follow is a gap: its segment has no
   symbol and one instruction number, which names no instruction.  */
TEST_F (PyRecordBtraceTest, GapsInTheTrace)
{
  start_at_main ();
  run ("python r = vorn.start_recording('btrace', 'bts')");
  run ("break square");
  run ("continue");
  CORE_ADDR pc = regcache_read_pc (get_current_regcache ());
  kernel.append (pc, pc + 0x1000);
  run ("delete");
  run ("tbreak 34");
  run ("continue");
  std::string warned = run ("python h = r.instruction_history; "
			    "c = r.function_call_history");
  EXPECT_TRUE (std::regex_match
	       (warned, pattern_of ("\nwarning: Recorded trace may be corrupted "
				    "at instruction 19 (pc = {{ADDR}}).\n")));
  check ({
    { "(c[3].symbol, len(c[3].instructions), c[3].instructions[0].number)",
      "(None, 1, 20)" },
    { "h[19].pc", "error: Not a valid instruction." },
    /* Past the gap, sum_squares returns to the main of segment 10.  */
    { "(c[4].symbol.name, c[4].level, c[4].up.number)",
      "('sum_squares', 1, 10)" },
  });

}

/* New trace that ends in a record the decoder cannot follow ends the
   history with a gap, which end gives as a RecordGap.  */
TEST_F (PyRecordBtraceTest, ATraceThatEndsInAGap)
{
  start_at_main ();
  run ("python r = vorn.start_recording('btrace', 'bts')");
  run ("tbreak 34");
  run ("continue");
  run ("python before = r.end.number");
  CORE_ADDR pc = regcache_read_pc (get_current_regcache ());
  kernel.append (pc, pc + 0x1000);
  EXPECT_TRUE (std::regex_match
	       (run ("python g = r.end"),
		pattern_of ("\nwarning: Recorded trace may be corrupted at "
			    "instruction {{N}} (pc = {{ADDR}}).\n")));
  check ({
    { "(type(g).__name__, type(g).__doc__, g.number == before + 1)",
      "('RecordGap', 'VORN recorded gap object', True)" },
    { "(g.reason_code, g.reason_string)", "(1, 'instruction overflow')" },
    { "(g == r.end, g == g, hash(g) == hash(g))", "(False, True, True)" },
    { "r.goto(g)", "TypeError: Argument must be instruction." },
    { "(type(g)().number, type(g)().reason_string)", "(0, None)" },
    { "r.function_call_history[-1].symbol", "None" },
  });
}

/* Objects kept after the recording stopped or the thread went away
   answer that there is nothing there.  */
TEST_F (PyRecordBtraceTest, ObjectsOutliveTheTraceAndTheThread)
{
  record_to_the_end ();
  run ("python i, f = h[3], c[2]");
  run ("record stop");
  check ({
    { "(r.method, r.begin, r.instruction_history, r.format)",
      "('btrace', None, None, None)" },
    { "i.pc", "error: No such instruction." },
    { "f.symbol", "error: No such function segment." },
    { "(len(h) > 3, h[3] == i)", "(True, True)" },
  });
  run ("kill");
  check ({
    { "(r.method, r.format, r.begin, r.replay_position)",
      "('btrace', None, None, None)" },
    { "i.pc", "error: No such instruction." },
    { "f.up", "error: No such function segment." },
    { "r.goto(i)", "error: Empty branch trace." },
  });
}

} // namespace
