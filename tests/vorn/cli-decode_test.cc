// The command tree: registration order, replacement, lookup of command
// words with their messages, aliases, hooks, deprecation and completion
// on command names.

#include "vorn/cli/cli-decode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "vorn/cli/cli-cmds.h"
#include "vorn/completer.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/ui-file.h"
#include "vornsupport/common-exceptions.h"
#include "vornsupport/vorn_regex.h"
#include "tests/vorn/test_console.h"
#include "tests/vorn/test_commands.h"
#include "tests/vorn/test_errors.h"

namespace {

// Builds a small command tree for each test and checks what lookup, execution, help, apropos and
// completion make of it. The fixture fills private command lists with names that overlap on
// purpose, and its lookup helper sends text through lookup_cmd. Tests then add, replace, alias or
// deprecate commands and compare the element found, the error text or the printed help. Commands
// that run leave their mark in last_run, which is cleared before each test. The last two tests
// need no tree and feed completers directly.
std::string last_run;

void
record_a (const char *args, int)
{
  // The letter tells which of the two functions ran, and null arguments are recorded as empty
  // text. Running record_b with "5" leaves "b:5".
  last_run = std::string ("a:") + (args != nullptr ? args : "");
}

void
record_b (const char *args, int)
{
  last_run = std::string ("b:") + (args != nullptr ? args : "");
}

std::vector<std::string>
names_of (cmd_list_element *list)
{
  std::vector<std::string> names;
  // Follows one level in list order and does not descend into subcommands, so the result also
  // shows how the list is sorted.
  for (cmd_list_element *c = list; c != nullptr; c = c->next)
    names.push_back (c->name);
  return names;
}

/* A private tree in the top-level list: a few commands, a prefix "info"
   with subcommands, and a set command.  */
class command_tree : public ::testing::Test
{
protected:
  void SetUp () override
  {
    last_run.clear ();

    // The names s, step and stepi let an exact match compete with longer names, while "ste" fits
    // two commands and is ambiguous.
    step = add_com ("step", class_run, record_a, "Step one line.");
    add_com ("s", class_run, record_b, "Short step.");
    add_com ("stepi", class_run, record_a, "Step one instruction.");
    add_com ("break", class_breakpoint, record_a, "Set a breakpoint.");
    add_com ("b", class_breakpoint, record_b, "Short break.");

    // The subcommands are added before their prefix exists. The prefix is attached afterwards to
    // the list that they have already filled.
    add_info ("target", record_a, "Names of targets.");
    add_info ("terminal", record_a, "Terminal modes.");
    add_info ("threads", record_a, "Threads.");
    // The 0 refuses unknown subcommands, so "info frob" is an error. The set prefix below passes 1
    // and takes unknown words as its own arguments.
    info = add_basic_prefix_cmd ("info", class_info, "Show things.",
				 &infolist, 0, &cmdlist);

    // Static because the setting is registered with this address and outlives the call to SetUp.
    static bool flag;
    add_setshow_boolean_cmd ("flag", class_support, &flag,
			     "Set the flag.", "Show the flag.", nullptr,
			     nullptr, nullptr, &setlist, &dummy_showlist);
    add_prefix_cmd ("set", class_vars, record_a, "Set things.",
		    &setlist, 1, &cmdlist);
  }

  void TearDown () override
  {
    // This show list is the fixture's own and not one of the top-level lists, so it has to be
    // freed here.
    free_commands (dummy_showlist);
  }

  // Looks TEXT up from the top level with help classes ignored. REST, when given, receives the
  // text that the lookup left unread. With the default ALLOW_UNKNOWN of 0, an unknown or ambiguous
  // word throws instead of returning null.
  cmd_list_element *lookup (const char *text, std::string *rest = nullptr,
			    int allow_unknown = 0)
  {
    const char *p = text;
    cmd_list_element *c = lookup_cmd (&p, cmdlist, "", nullptr,
				      allow_unknown, 1);
    if (rest != nullptr)
      *rest = p;
    return c;
  }

  // Constructed with the fixture, before SetUp adds anything, and destroyed after TearDown, so the
  // additions stay out of the lists that other tests see.
  private_command_lists lists;
  cmd_list_element *step = nullptr;
  cmd_list_element *info = nullptr;
  cmd_list_element *dummy_showlist = nullptr;
};

TEST_F (command_tree, lists_sort_bytewise)
{
  add_com ("B", class_run, record_a, "Upper case.");
  add_com ("-x", class_run, record_a, "Dash.");
  add_com ("break-x", class_run, record_a, "Longer.");
  // In byte order '-' comes before upper case and upper case before lower case. A name also sorts
  // before its own extensions, so break precedes break-x.
  EXPECT_EQ (names_of (cmdlist),
	     (std::vector<std::string> {"-x", "B", "b", "break", "break-x",
					"info", "s", "set", "step",
					"stepi"}));
}

TEST_F (command_tree, lookup_finds_words)
{
  struct Case
  {
    const char *text;
    const char *name;
    const char *rest;
  };
  // An abbreviation needs just enough letters to be unique: "te" leaves terminal, since target
  // starts with "ta" and threads with "th". Blanks before the command and between it and its
  // arguments are dropped from the rest.
  const Case cases[] = {
    /* An exact name wins over longer names.  */
    { "s", "s", "" },
    { "step 3", "step", "3" },
    { "stepi", "stepi", "" },
    { "info te", "terminal", "" },
    { "info   ", "info", "" },
    { "info thr x", "threads", "x" },
    { "  break foo", "break", "foo" },
    { "set flag", "flag", "" },
    { "set flag  on", "flag", "on" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      std::string rest;
      cmd_list_element *found = nullptr;
      // Going through error_of turns an unexpected error into a text mismatch that shows the
      // message.
      EXPECT_EQ (error_of ([&] { found = lookup (c.text, &rest); }), "");
      ASSERT_NE (found, nullptr);
      EXPECT_STREQ (found->name, c.name);
      EXPECT_EQ (rest, c.rest);
    }
}

TEST_F (command_tree, lookup_errors)
{
  struct Case
  {
    const char *text;
    const char *error;
  };
  // At the top level an undefined command is quoted as one word, while after info the whole
  // remaining text is quoted. In "set flag=on" the name ends at '=', so flag is found but no blank
  // follows it.
  const Case cases[] = {
    { "frobnicate now", "Undefined command: \"frobnicate\".  Try \"help\"." },
    { "info frob more words",
      "Undefined info command: \"frob more words\".  Try \"help info\"." },
    { "ste", "Ambiguous command \"ste\": step, stepi." },
    { "st 3", "Ambiguous command \"st 3\": step, stepi." },
    { "info t", "Ambiguous info command \"t\": target, terminal, threads." },
    { "set flag=on", "Argument must be preceded by space." },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      EXPECT_EQ (error_of ([&] { lookup (c.text); }), c.error);
    }

  // The text itself is null here, not the address passed in. The prefix "info " brings its own
  // trailing blank into the message.
  const char *null_line = nullptr;
  EXPECT_EQ (error_of ([&] { lookup_cmd (&null_line, cmdlist, "info ",
					 nullptr, 0, 1); }),
	     "Lack of needed info command");
}

TEST_F (command_tree, ambiguity_text_is_limited)
{
  // The names come from xstrprintf, so each element is marked as owning its name. Twenty names of
  // 11 characters with separators make 258 characters, far above the limit of 100.
  for (int i = 0; i < 20; i++)
    add_com (xstrprintf ("zzcommand%02d", i), class_run, record_a,
	     "Z.")->name_allocated = 1;

  std::string err = error_of ([&] { lookup ("zz"); });
  const std::string head = "Ambiguous command \"zz\": ";
  // A search that may match only at position 0 serves as a test for the leading text.
  ASSERT_EQ (err.rfind (head, 0), 0u);
  std::string list = err.substr (head.size ());
  EXPECT_EQ (list.substr (list.size () - 3), "...");
  /* The candidates before ".." fit in 100 characters.  */
  EXPECT_LT (list.size () - 3, 100u);
  EXPECT_EQ (list.rfind ("zzcommand00, zzcommand01", 0), 0u);
}

TEST_F (command_tree, unknown_words_under_allow_unknown)
{
  std::string rest;
  // No subcommand of set is called $x, so the lookup stops at set and leaves the text from $x on
  // as its argument.
  cmd_list_element *c = lookup ("set $x = 3", &rest);
  ASSERT_NE (c, nullptr);
  EXPECT_STREQ (c->name, "set");
  EXPECT_EQ (rest, "$x = 3");

  /* Only the caller's own -1 gives null for an ambiguous word.  */
  EXPECT_EQ (lookup ("ste", nullptr, -1), nullptr);
  // With 1, a word that matches nothing at the top level gives null instead of an error.
  EXPECT_EQ (lookup ("nothing", nullptr, 1), nullptr);
}

TEST_F (command_tree, replacement_keeps_aliases_and_hooks)
{
  cmd_list_element *alias = add_com_alias ("stp", step, class_run, 0);
  cmd_list_element *hook = add_com ("hook-step", class_user, record_b,
				    "Hook.");
  // The hook is linked by hand in both directions. Replacement has to update both ends, or the
  // hook would go on naming the old element.
  step->hook_pre = hook;
  hook->hookee_pre = step;

  // Adding a command under an existing name replaces it. The fixture's step still holds the old
  // element's address, so the checks below use newstep.
  cmd_list_element *newstep = add_com ("step", class_run, record_b,
				       "New step.");
  EXPECT_EQ (alias->alias_target, newstep);
  ASSERT_EQ (newstep->aliases.size (), 1u);
  EXPECT_EQ (newstep->aliases[0], alias);
  EXPECT_EQ (newstep->hook_pre, hook);
  EXPECT_EQ (hook->hookee_pre, newstep);
  EXPECT_EQ (lookup_cmd_exact ("step", cmdlist), newstep);

  /* The alias runs the new command.  */
  cmd_list_element *c = lookup ("stp 5");
  // Lookup returns the target and not the alias, so running the result calls the function of the
  // new command.
  EXPECT_EQ (c, newstep);
  cmd_func (c, "5", 0);
  EXPECT_EQ (last_run, "b:5");
}

/* A word looked up again after its command was replaced or deleted finds
   what the list holds now.  */
TEST_F (command_tree, repeated_lookups_follow_list_changes)
{
  EXPECT_EQ (lookup ("step"), step);
  // The repeat makes sure that a result remembered from the first lookup would be in use before
  // the command is replaced.
  EXPECT_EQ (lookup ("step"), step);
  cmd_list_element *newstep = add_com ("step", class_run, record_b,
				       "New step.");
  EXPECT_EQ (lookup ("step"), newstep);

  EXPECT_STREQ (lookup ("stepi")->name, "stepi");
  {
    // A second set of lists hides the outer one until the end of this block. The same word must
    // find the inner stepi inside it and the outer one again afterwards.
    private_command_lists inner;
    add_com ("stepi", class_run, record_b, "Inner stepi.");
    EXPECT_STREQ (lookup ("stepi")->doc, "Inner stepi.");
  }
  EXPECT_STREQ (lookup ("stepi")->doc, "Step one instruction.");
}

TEST_F (command_tree, alias_default_args_and_composition)
{
  cmd_list_element *alias = add_com_alias ("bb", lookup ("break"),
					   class_alias, 0);
  alias->default_args = "-q";

  const char *p = "bb main";
  std::string default_args;
  // The caller gets the aliased command itself, so the alias's default arguments come back
  // separately, through the string passed in.
  cmd_list_element *c = lookup_cmd (&p, cmdlist, "", &default_args, 0, 1);
  EXPECT_STREQ (c->name, "break");
  EXPECT_EQ (default_args, "-q");

  cmd_list_element *a, *prefix, *cmd;
  // Splits the text into the alias used, the prefix it was found under and the command. For "info
  // thr" the alias is null, because threads was reached by abbreviation.
  EXPECT_TRUE (lookup_cmd_composition ("info thr", &a, &prefix, &cmd));
  EXPECT_EQ (a, nullptr);
  EXPECT_EQ (prefix, info);
  EXPECT_STREQ (cmd->name, "threads");
  // A command that is not a prefix has an empty prefixname, while that of info ends in a blank,
  // ready for a subcommand to follow.
  EXPECT_EQ (cmd->prefixname (), "");
  EXPECT_EQ (info->prefixname (), "info ");
  EXPECT_EQ (cmd->command_components (),
	     (std::vector<std::string> {"info", "threads"}));

  EXPECT_TRUE (lookup_cmd_composition ("bb", &a, &prefix, &cmd));
  EXPECT_EQ (a, alias);
  EXPECT_STREQ (cmd->name, "break");
  EXPECT_FALSE (lookup_cmd_composition ("nothing", &a, &prefix, &cmd));
}

TEST_F (command_tree, help_class_entries)
{
  // Added without a function, the element is merely a help topic, so trying to run it is an error.
  cmd_list_element *topic = add_cmd ("topic", class_support, "A topic.",
				     &cmdlist);
  EXPECT_TRUE (topic->is_command_class_help ());
  EXPECT_EQ (error_of ([&] { cmd_func (topic, nullptr, 0); }),
	     "Invalid command");

  /* Help classes are skipped unless asked for.  */
  EXPECT_EQ (error_of ([&] { lookup ("topic"); }),
	     "Undefined command: \"topic\".  Try \"help\".");
  const char *p = "topic";
  // The final 0 stops help classes from being ignored, so the same word now finds the topic.
  EXPECT_EQ (lookup_cmd (&p, cmdlist, "", nullptr, 0, 0), topic);
}

TEST_F (command_tree, suppress_notification_flag_is_restored)
{
  // Both variables are static because the lambda becomes a plain function pointer and cannot
  // capture. The command copies the flag to seen, which shows that it was raised during the call.
  static bool flag = false;
  static bool seen = false;
  cmd_list_element *c
    = add_com_suppress_notification ("quiet", class_run,
				     [] (const char *, int) { seen = flag; },
				     "Quiet.", &flag);
  cmd_func (c, nullptr, 0);
  EXPECT_TRUE (seen);
  EXPECT_FALSE (flag);

  cmd_list_element *thrower
    = add_com_suppress_notification ("loud", class_run,
				     [] (const char *, int)
				       { error ("boom"); },
				     "Loud.", &flag);
  // The flag must also drop when the command throws, or later commands would run with
  // notifications still suppressed.
  EXPECT_EQ (error_of ([&] { cmd_func (thrower, nullptr, 0); }), "boom");
  EXPECT_FALSE (flag);
}

TEST_F (command_tree, command_name_characters)
{
  struct Case
  {
    const char *text;
    int length;
  };
  // '!' and '|' are complete names of one character even with text right behind them. The third
  // name has 15 characters and ends at the blank, and '=' cannot start a name.
  const Case cases[] = {
    { "!ls", 1 },
    { "|grep x", 1 },
    { "foo-bar_1.2+<>$ x", 15 },
    { "=x", 0 },
  };
  for (const Case &c : cases)
    EXPECT_EQ (find_command_name_length (c.text), c.length) << c.text;

  EXPECT_TRUE (valid_user_defined_cmd_name_p ("my-cmd_1.x"));
  // Names of user-defined commands follow a narrower rule: '+' is refused here although the scan
  // above accepts it.
  EXPECT_FALSE (valid_user_defined_cmd_name_p ("my+cmd"));
  EXPECT_FALSE (valid_user_defined_cmd_name_p (""));
}

/* The candidates of TRACKER, sorted.  */
std::vector<std::string>
candidates (completion_tracker &tracker, const char *word)
{
  completion_result result
    = tracker.build_completion_result (word, 0, strlen (word));
  std::vector<std::string> names;
  // A single match sits in slot 0. With several, the matches start at slot 1, hence the i + 1
  // below. No matches give an empty vector.
  if (result.number_matches == 1)
    names.push_back (result.match_list[0]);
  else
    {
      result.sort_match_list ();
      for (size_t i = 0; i < result.number_matches; i++)
	names.push_back (result.match_list[i + 1]);
    }
  return names;
}

TEST_F (command_tree, completion_skips_deprecated_unless_alone)
{
  // Both step and stepi match "st", but one of them is still current, so the deprecated stepi is
  // left out.
  deprecate_cmd (lookup ("stepi"), "step");
  {
    completion_tracker tracker;
    complete_on_cmdlist (cmdlist, tracker, "st", "st", 1);
    EXPECT_EQ (candidates (tracker, "st"), (std::vector<std::string> {"step"}));
  }

  // Now both matches are deprecated, and both are offered rather than nothing.
  deprecate_cmd (step, nullptr);
  {
    completion_tracker tracker;
    complete_on_cmdlist (cmdlist, tracker, "st", "st", 1);
    EXPECT_EQ (candidates (tracker, "st"),
	       (std::vector<std::string> {"step", "stepi"}));
  }

  /* Abbreviations are never offered.  */
  add_com_alias ("stx", lookup ("s"), class_run, 1);
  completion_tracker tracker;
  complete_on_cmdlist (cmdlist, tracker, "s", "s", 1);
  // step and stepi are deprecated while s and set are not, and stx was added as an abbreviation,
  // so two names remain.
  EXPECT_EQ (candidates (tracker, "s"),
	     (std::vector<std::string> {"s", "set"}));
}

/* The text help_cmd prints for COMMAND.  */
std::string
help_text (const char *command)
{
  string_file out;
  help_cmd (command, &out);
  return out.release ();
}

// The closing lines of help on a list of commands, shared by the prefix and the class test.
const char help_trailer[]
  = "Type \"apropos word\" to search for commands related to \"word\".\n"
    "Type \"apropos -v word\" for full documentation of commands related "
    "to \"word\".\n"
    "Command name abbreviations are allowed if unambiguous.\n";

TEST_F (command_tree, help_names_aliases_and_definitions)
{
  cmd_list_element *brk = lookup ("break");
  cmd_list_element *br = add_com_alias ("br", brk, class_breakpoint, 0);
  add_com_alias ("brk", brk, class_breakpoint, 0)->default_args = "-q";

  /* Most recently added aliases first; default arguments get a
     definition line.  */
  EXPECT_EQ (help_text ("break"),
	     "break, brk, br\n"
	     "  alias brk = break -q\n"
	     "Set a breakpoint.\n");
  EXPECT_EQ (help_text ("stepi"), "Step one instruction.\n");

  /* A documented alias shows its own definition and documentation.  */
  cmd_list_element *doc_alias = add_com_alias ("bk", brk, class_alias, 0);
  doc_alias->doc = xstrprintf ("Break, documented.");
  // The text was allocated by xstrprintf, so the element has to be marked as its owner.
  doc_alias->doc_allocated = 1;
  doc_alias->default_args = "-x";
  EXPECT_EQ (help_text ("bk"),
	     "  alias bk = break -x\n"
	     "Break, documented.\n");

  /* A deprecated alias is not named.  */
  deprecate_cmd (br, nullptr);
  // Besides the deprecated br, the alias bk with its own documentation is missing from the names.
  EXPECT_EQ (help_text ("break"),
	     "break, brk\n"
	     "  alias brk = break -q\n"
	     "Set a breakpoint.\n");
}

TEST_F (command_tree, help_on_a_prefix_lists_full_names)
{
  cmd_list_element *hook = add_com ("hook-info", class_user, record_a,
				    "Hook.");
  info->hook_pre = hook;
  hook->hookee_pre = info;

  // Subcommands are listed with their prefix, so a line can be typed as it stands. The note about
  // the hook comes last, after the trailer.
  EXPECT_EQ (help_text ("info"),
	     std::string ("Show things.\n"
			  "\n"
			  "List of info subcommands:\n"
			  "\n"
			  "info target -- Names of targets.\n"
			  "info terminal -- Terminal modes.\n"
			  "info threads -- Threads.\n"
			  "\n"
			  "Type \"help info\" followed by info subcommand name "
			  "for full documentation.\n")
	     + help_trailer
	     + "\nThis command has a hook (or hooks) defined:\n"
	       "\tThis command is run after  : hook-info (pre hook)\n");
}

TEST_F (command_tree, help_on_a_class_lists_its_commands)
{
  // The topic belongs to class_run, so its help lists s, step and stepi. The breakpoint commands
  // are in another class, and the topic does not list itself.
  add_cmd ("running", class_run, "Running the program.", &cmdlist);
  EXPECT_EQ (help_text ("running"),
	     std::string ("Running the program.\n"
			  "\n"
			  "List of commands:\n"
			  "\n"
			  "s -- Short step.\n"
			  "step -- Step one line.\n"
			  "stepi -- Step one instruction.\n"
			  "\n"
			  "Type \"help\" followed by command name for full "
			  "documentation.\n")
	     + help_trailer);

  // help_cmd resolves its argument by the same lookup rules, so an ambiguous name gives the same
  // message.
  EXPECT_EQ (error_of ([] { help_text ("ste"); }),
	     "Ambiguous command \"ste\": step, stepi.");
}

TEST_F (command_tree, apropos_matches_names_aliases_and_docs_once)
{
  add_com_alias ("brkpt", lookup ("break"), class_breakpoint, 0);
  // Each alternative matches in a different place: brk in an alias, instruction in documentation,
  // target in both a name and its documentation. The last still gives one line.
  compiled_regex re ("brk|instruction|target", REG_ICASE | REG_EXTENDED,
		     "bad");
  string_file out;
  apropos_cmd (&out, cmdlist, false, re, "");
  EXPECT_EQ (out.string (),
	     "break, brkpt -- Set a breakpoint.\n"
	     "info target -- Names of targets.\n"
	     "stepi -- Step one instruction.\n");

  string_file verbose;
  compiled_regex one ("instruction", REG_ICASE, "bad");
  // Verbose output puts a blank line before each match and prints the name and the documentation
  // on lines of their own.
  apropos_cmd (&verbose, cmdlist, true, one, "");
  EXPECT_EQ (verbose.string (), "\nstepi\nStep one instruction.\n");
}

/* The console's standard output into a file that the test reads.  The
   console lives as long as the test program.  */
class console_output
{
public:
  // The statics are created by the first object and reused by later ones. Output and errors share
  // one file, so warnings are captured as well. The closing take discards whatever an earlier user
  // left there.
  console_output ()
  {
    static FILE *in = tmpfile ();
    static FILE *out = tmpfile ();
    static struct ui *console = new ui (in, out, out);
    m_out = out;
    main_ui = current_ui = console;
    take ();
  }

  ~console_output ()
  {
    // Only the pointers are cleared, since the console and its files stay for the next object.
    current_ui = main_ui = nullptr;
  }

  /* Everything written since the last call.  */
  std::string take ()
  {
    // Text may still be waiting in the console's own stream, so it is flushed to the file before
    // that is read.
    vorn_flush (vorn_stdout);
    return take_stream (m_out);
  }

private:
  FILE *m_out;
};

TEST_F (command_tree, deprecated_alias_warns_once_and_not_in_completion)
{
  console_output console;
  cmd_list_element *old = add_com_alias ("oldstep", step, class_run, 0);
  deprecate_cmd (old, "step");

  const char *p = "oldstep";
  // This lookup resolves the alias silently and must not use up the single warning, which the next
  // lookup is expected to print.
  lookup_cmd_1 (&p, cmdlist, nullptr, nullptr, 1, true);
  EXPECT_EQ (console.take (), "");

  EXPECT_EQ (lookup ("oldstep 2"), step);
  EXPECT_EQ (console.take (),
	     "Warning: 'oldstep', an alias for the command 'step', is "
	     "deprecated.\nUse 'step'.\n\n");

  // The first warning has been given, so the same alias now passes without output.
  EXPECT_EQ (lookup ("oldstep 2"), step);
  EXPECT_EQ (console.take (), "");

  /* A deprecated command reached through an alias.  */
  cmd_list_element *target = add_com ("target-cmd", class_run, record_a,
				      "Old.");
  deprecate_cmd (target, nullptr);
  add_com_alias ("tc", target, class_run, 0);
  // The alias itself is not deprecated, only its target, so the warning names both. The null
  // replacement above becomes "No alternative known."
  deprecated_cmd_warning ("tc", cmdlist);
  EXPECT_EQ (console.take (),
	     "Warning: command 'tc' (target-cmd) is deprecated.\n"
	     "No alternative known.\n\n");
}

TEST (integer_unlimited_completer, offers_number_hint)
{
  {
    completion_tracker tracker;
    // An empty word also offers NUMBER, a hint about what may be typed. Once a letter is given, as
    // with "u" below, only the matching keyword is left.
    integer_unlimited_completer (nullptr, tracker, "", "");
    EXPECT_EQ (candidates (tracker, ""),
	       (std::vector<std::string> {"NUMBER", "unlimited"}));
  }
  completion_tracker tracker;
  integer_unlimited_completer (nullptr, tracker, "u", "u");
  EXPECT_EQ (candidates (tracker, "u"),
	     (std::vector<std::string> {"unlimited"}));
}

TEST (complete_on_enum, keywords_in_order)
{
  // The array is passed without a count, so the null pointer marks its end.
  static const char *const keywords[] = { "xxx", "yyy", "yzz", nullptr };
  completion_tracker tracker;
  complete_on_enum (tracker, keywords, "y", "y");
  EXPECT_EQ (candidates (tracker, "y"),
	     (std::vector<std::string> {"yyy", "yzz"}));
}

} // namespace
