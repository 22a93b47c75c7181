// Command scripts: reading script text into its tree of lines, printing
// it back, and the arguments of user-defined commands.

#include "vorn/defs.h"

#include "vorn/cli/cli-script.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <string>
#include <vector>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-out.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "tests/vorn/test_commands.h"
#include "tests/vorn/test_errors.h"

// Feeds scripts given as vectors of lines to the script reader, prints the resulting tree and
// compares the text, so one comparison covers both reading and printing. The fixture's script_of
// supplies the lines and read turns the tree back into text, with "<invalid>" for a null result.
// Other tests pass such trees to do_define_command to check what happens to a command that is
// redefined, idle or running. The last tests cover argument substitution, which needs no fixture.
void _initialize_cli_script ();

namespace {

/* The openers of blocks: "if", "while", "define" and "document", and a
   stand-in "python" element that takes an unparsed body.  */
class script_reading : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    // The private lists come first, before any command is added.
    lists = new private_command_lists;
    _initialize_cli_script ();
    // Its function does nothing, because the tests read python blocks but never run them.
    python_cmd_element = add_com ("python", class_support,
				  [] (const char *, int) {}, "Python.");
  }

  static void TearDownTestSuite ()
  {
    delete lists;
  }

  /* Reading cancels the repeat of the last command line, which belongs
     to the console.  */
  void SetUp () override
  {
    // The streams and the console are static: the first test creates them and later ones reuse
    // them. TearDown merely clears the global pointers.
    static FILE *in = tmpfile ();
    static FILE *out = tmpfile ();
    static struct ui *console = new ui (in, out, out);
    main_ui = current_ui = console;
  }

  void TearDown () override
  {
    current_ui = main_ui = nullptr;
  }

  /* LINES read as a script.  */
  static counted_command_line script_of (std::vector<std::string> lines,
					 int parse_commands = 1)
  {
    // NEXT and LINES are captured by reference, so the position survives from one call of the
    // source to the next. A null pointer signals the end of input; otherwise the text lives in the
    // reader's own buffer.
    size_t next = 0;
    auto source = [&] (std::string &buffer) -> const char *
      {
	if (next == lines.size ())
	  return nullptr;
	buffer = lines[next++];
	return buffer.c_str ();
      };

    return read_command_lines_1 (source, parse_commands, nullptr);
  }

  /* Read LINES as a script; an empty result reads as "<invalid>".  */
  static std::string read (std::vector<std::string> lines,
			   int parse_commands = 1)
  {
    counted_command_line cmds = script_of (lines, parse_commands);
    // A null list means that the reader rejected the structure. Errors that are thrown pass
    // through to the caller.
    if (cmds == nullptr)
      return "<invalid>";
    return print (cmds.get ());
  }

  static std::string print (command_line *cmds)
  {
    string_file out;
    cli_ui_out uiout (&out);
    print_command_lines (&uiout, cmds, 0);
    return out.release ();
  }
  static inline private_command_lists *lists = nullptr;
};

TEST_F (script_reading, blocks_nest_and_print_back)
{
  // Blanks around commands, comments and empty lines disappear. The third "end" has no open block
  // left to close, so it ends the whole script and "never read" is not consumed.
  EXPECT_EQ (read ({"  echo a  ", "while $i < 3", "if $i", "loop_break",
		    "else", "   # comment", "", "loop_continue", "end",
		    "echo in", "end", "echo b", "end", "never read"}),
	     "echo a\n"
	     "while $i < 3\n"
	     "  if $i\n"
	     "    loop_break\n"
	     "  else\n"
	     "    loop_continue\n"
	     "  end\n"
	     "  echo in\n"
	     "end\n"
	     "echo b\n");
}

TEST_F (script_reading, end_of_input_closes_every_block)
{
  // Both blocks are closed when the input runs out, so the printed form has the "end" lines that
  // the input lacks.
  EXPECT_EQ (read ({"while 1", "if 1", "echo x"}),
	     "while 1\n  if 1\n    echo x\n  end\nend\n");
}

TEST_F (script_reading, python_bodies_keep_their_text)
{
  // Inside the body, indentation, empty lines and comments are kept, but an "end" with blanks
  // around it still closes the block. With an argument, "python print (1)" is a plain command and
  // opens no block.
  EXPECT_EQ (read ({"if 1", "python", "  x = 1", "", "# comment",
		    "   end   ", "python print (1)", "end"}),
	     "if 1\n"
	     "  python\n"
	     "  x = 1\n"
	     "\n"
	     "# comment\n"
	     "  end\n"
	     "  python print (1)\n"
	     "end\n");
}

TEST_F (script_reading, abbreviations_open_blocks)
{
  // An abbreviated opener is recognized and printed back under its full name.
  EXPECT_EQ (read ({"whil 1", "echo x", "end"}),
	     "while 1\n  echo x\nend\n");
  // The closing word has to be exactly "end"; these two lines are kept as ordinary commands.
  EXPECT_EQ (read ({"end;", "End"}), "end;\nEnd\n");
}

TEST_F (script_reading, misplaced_else_invalidates_the_list)
{
  // A second "else", an "else" in a "while" and one outside any block each give a null list
  // instead of an error.
  EXPECT_EQ (read ({"if 1", "else", "else", "end"}), "<invalid>");
  EXPECT_EQ (read ({"while 1", "else", "end"}), "<invalid>");
  EXPECT_EQ (read ({"else"}), "<invalid>");
}

TEST_F (script_reading, openers_need_arguments)
{
  EXPECT_EQ (error_of ([] { read ({"if"}); }),
	     "if command requires an argument.");
  // An argument made of blanks counts as missing.
  EXPECT_EQ (error_of ([] { read ({"while   "}); }),
	     "while command requires an argument.");
  EXPECT_EQ (error_of ([] { read ({"define"}); }),
	     "define command requires an argument.");
  EXPECT_EQ (error_of ([] { read ({"document"}); }),
	     "document command requires an argument.");
}

TEST_F (script_reading, nesting_is_limited)
{
  // The openers are never closed, so each one adds a level until the limit stops the reader with
  // an error.
  std::vector<std::string> lines (300, "if 1");
  EXPECT_EQ (error_of ([&] { read (lines); }), "Control nesting too deep!");

  /* 253 levels are fine.  */
  std::vector<std::string> fine (253, "if 1");
  EXPECT_NE (read (fine), "<invalid>");
}

TEST_F (script_reading, unparsed_lines_keep_blanks)
{
  // With PARSE_COMMANDS 0, lines are kept as they are and "if 1" opens no block. The first "end"
  // therefore ends the script.
  EXPECT_EQ (read ({"  first", "", "# not a comment", "if 1", "end"}, 0),
	     "  first\n\n# not a comment\nif 1\n");
}

TEST_F (script_reading, definitions_are_not_printed)
{
  // The inner "end" closes the definition and not the loop, so "echo y" still belongs to the loop.
  // The definition itself leaves no trace in the printed text.
  EXPECT_EQ (read ({"while 1", "define inner", "echo x", "end", "echo y",
		    "end"}),
	     "while 1\n  echo y\nend\n");
}

#ifdef __SANITIZE_ADDRESS__
/* The sanitizer's allocator keeps its own count.  */
extern "C" size_t __sanitizer_get_current_allocated_bytes ();
#endif

/* Bytes the program has allocated on the heap and not freed.  */

static long
heap_in_use ()
{
#ifdef __SANITIZE_ADDRESS__
  return __sanitizer_get_current_allocated_bytes ();
#else
  return mallinfo2 ().uordblks;
#endif
}

TEST_F (script_reading, redefining_a_command_frees_the_one_it_replaces)
{
  counted_command_line body = script_of ({"echo a", "if 1", "echo b",
					  "end"});
  // The first definition is made before measuring. Every pass of the loop then replaces an
  // existing command, and the heap should stay about level.
  do_define_command ("again", 0, &body);

  // The growth allowed is 16 bytes a round, 320000 in all. That leaves room for noise in the
  // allocator but not for a leaked command.
  const long times = 20000;
  long before = heap_in_use ();
  for (long i = 0; i < times; i++)
    do_define_command ("again", 0, &body);
  long growth = heap_in_use () - before;

  /* A replaced command kept costs hundreds of bytes.  */
  EXPECT_LT (growth, times * 16);
}

TEST_F (script_reading, a_command_replaced_while_it_runs_lives_to_the_end)
{
  counted_command_line body = script_of ({"echo a"});
  cmd_list_element *running = do_define_command ("busy", 0, &body);
  {
    // Marks the command as running until the end of the block. Redefining it meanwhile must retire
    // the old command, not free it, so RUNNING may still be read in here.
    scoped_command_run run (running);
    cmd_list_element *replacement = do_define_command ("busy", 0, &body);
    EXPECT_NE (replacement, running);
    /* Still readable: the sanitizers report it otherwise.  */
    EXPECT_TRUE (running->retired);
    EXPECT_STREQ (running->name, "busy");
  }
  // The name now leads to the replacement, which was never run.
  EXPECT_EQ (lookup_cmd_exact ("busy", cmdlist)->running, 0u);
}

TEST (user_args, splitting_and_substitution)
{
  // Quoted blanks and the escaped blank do not split, so there are four arguments. The quotes and
  // the backslash stay part of the text.
  user_args args ("plain \"two words\" 'single quoted' back\\ slash");
  EXPECT_EQ (args.count (), 4u);
  EXPECT_EQ (args.insert_args ("$argc|$arg0|$arg1|$arg2|$arg3"),
	     "4|plain|\"two words\"|'single quoted'|back\\ slash");

  /* Substituted text is not scanned again; other dollars stay.  */
  user_args ref ("$arg1 x");
  // "$argcount" is read as "$argc" followed by "ount", which gives "2ount".
  EXPECT_EQ (ref.insert_args ("<$arg0> $argcount $x $arg"),
	     "<$arg1> 2ount $x $arg");

  // Arguments are numbered from 0, so with four of them "$arg3" is the last.
  EXPECT_EQ (error_of ([&] { args.insert_args ("$arg4"); }),
	     "Missing argument 4 in user function.");

  /* A number too large to convert drops "$arg" and keeps the digits.  */
  EXPECT_EQ (args.insert_args ("$arg99999999999999999999999"),
	     "99999999999999999999999");

  user_args none (nullptr);
  EXPECT_EQ (none.count (), 0u);
  EXPECT_EQ (none.insert_args ("$argc"), "0");

  user_args trailing ("a ");
  // A blank at the end starts another argument, so "a " counts as two.
  EXPECT_EQ (trailing.count (), 2u);
}

TEST (insert_user_defined_cmd_args, outside_user_commands)
{
  // No user-defined command is running, so there are no arguments to insert and the text comes
  // back unchanged.
  EXPECT_EQ (insert_user_defined_cmd_args ("echo $arg0 $argc"),
	     "echo $arg0 $argc");
}

} // namespace
