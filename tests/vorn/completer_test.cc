// The completion engine: the candidate tracker with its limit and common
// prefix, and completion of whole command lines over a private command
// tree.

#include "vorn/completer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vornsupport/common-exceptions.h"
#include "vornsupport/scoped_restore.h"

namespace {

// Tests completion at two levels. The tracker tests add candidates by hand and look at the count,
// the limit and the result built from them, in which entry 0 holds the common prefix or the single
// match. The line_completion tests fill the global command lists with a small tree, using this
// do-nothing callback for the commands, and run whole lines through complete; texts_of turns
// either kind of result into a plain list. Tests that need a limit set max_completions through a
// scoped restore, so later tests see the former value.
void
nothing (const char *, int)
{
}

/* The texts of RESULT: entry 0 alone for a unique completion, else the
   sorted candidates.  */
std::vector<std::string>
texts_of (completion_result &result)
{
  std::vector<std::string> texts;
  // With one match the list has no separate candidate entries, so the text is taken from entry 0.
  if (result.number_matches == 1)
    texts.push_back (result.match_list[0]);
  else
    {
      // Entry 0 is the common prefix here and is not a candidate, hence the i + 1 below. An empty
      // result also comes this way, and the loop then adds nothing.
      result.sort_match_list ();
      for (size_t i = 0; i < result.number_matches; i++)
	texts.push_back (result.match_list[i + 1]);
    }
  return texts;
}

TEST (make_completion_match_str, relative_to_word)
{
  const char *text = "info ta";
  EXPECT_EQ (make_completion_match_str ("info target", text, text),
	     "info target");
  // The word starts 5 characters into the text, so the first 5 characters of the match, "info ",
  // are left out.
  EXPECT_EQ (make_completion_match_str ("info target", text, text + 5),
	     "target");
  // The word starts before the text here, so the 2 characters between them, "x ", are put in front
  // of the match.
  const char *line = "x info ta";
  EXPECT_EQ (make_completion_match_str ("info target", line + 2, line),
	     "x info target");
}

TEST (completion_tracker, duplicates_and_the_limit)
{
  // Three distinct candidates are allowed; the five calls below use up exactly that, because a
  // repeated text does not count again.
  auto restore = make_scoped_restore (&max_completions, 3);
  completion_tracker tracker;

  tracker.add_completion ("one");
  tracker.add_completion ("one");
  tracker.add_completion ("two");
  tracker.add_completion ("two");
  tracker.add_completion ("three");
  EXPECT_EQ (tracker.completion_count (), 3u);

  try
    {
      tracker.add_completion ("four");
      // Reached only if the call returned, which would mean that a fourth candidate was accepted.
      FAIL () << "no error at the limit";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_EQ (ex.error, MAX_COMPLETIONS_REACHED_ERROR);
      EXPECT_STREQ (ex.what (), "Max completions reached.");
    }

  /* At the limit even a duplicate is refused.  */
  EXPECT_THROW (tracker.add_completion ("one"), vorn_exception_error);
  // The refused calls must leave the count as it was.
  EXPECT_EQ (tracker.completion_count (), 3u);

  // Removal goes by the text of the candidate and lowers the count from 3 to 2.
  tracker.remove_completion ("two");
  EXPECT_EQ (tracker.completion_count (), 2u);
  tracker.discard_completions ();
  EXPECT_FALSE (tracker.have_completions ());
}

TEST (completion_tracker, unlimited_and_disabled)
{
  {
    // A negative limit means no limit. The block ends its scope before the next value is set, so
    // the two do not overlap.
    auto restore = make_scoped_restore (&max_completions, -1);
    completion_tracker tracker;
    for (int i = 0; i < 500; i++)
      tracker.add_completion (std::to_string (i));
    EXPECT_EQ (tracker.completion_count (), 500u);
  }

  auto restore = make_scoped_restore (&max_completions, 0);
  completion_tracker tracker;
  // At 0 even the first candidate is refused with the same kind of error as at a full tracker.
  EXPECT_THROW (tracker.add_completion ("x"), vorn_exception_error);
}

TEST (completion_tracker, common_prefix_and_result)
{
  {
    completion_tracker tracker;
    tracker.add_completion ("target");
    tracker.add_completion ("terminal");
    // The numbers are the start and end of the typed word, here the single character "t". The
    // candidates agree on no more than that, so entry 0 does not extend it.
    completion_result result = tracker.build_completion_result ("t", 0, 1);
    ASSERT_EQ (result.number_matches, 2u);
    EXPECT_STREQ (result.match_list[0], "t");
    EXPECT_FALSE (result.completion_suppress_append);
    EXPECT_EQ (texts_of (result),
	       (std::vector<std::string> {"target", "terminal"}));
  }

  {
    /* The candidates' letter case wins over what was typed.  */
    completion_tracker tracker;
    tracker.add_completion ("SIGINT");
    tracker.add_completion ("SIGILL");
    // The typed "sig" is replaced, not extended: SIGINT and SIGILL share "SIGI" and part at the
    // fifth letter.
    completion_result result = tracker.build_completion_result ("sig", 0, 3);
    EXPECT_STREQ (result.match_list[0], "SIGI");
  }

  {
    /* A unique completion gets the quote; a trailing blank suppresses the
       editor's own.  */
    completion_tracker tracker;
    tracker.set_quote_char ('\'');
    tracker.add_completion ("function");
    completion_result result = tracker.build_completion_result ("fu", 0, 2);
    ASSERT_EQ (result.number_matches, 1u);
    EXPECT_STREQ (result.match_list[0], "function'");
    // A null pointer ends the list right after the single match.
    EXPECT_EQ (result.match_list[1], nullptr);
  }

  {
    completion_tracker tracker;
    // The blank is part of the candidate, so another one from the line editor would double it.
    tracker.add_completion ("done ");
    completion_result result = tracker.build_completion_result ("do", 0, 2);
    EXPECT_TRUE (result.completion_suppress_append);
  }

  completion_tracker empty;
  completion_result none = empty.build_completion_result ("x", 0, 1);
  // Without candidates there is no list at all, so callers must look at the count before they read
  // entry 0.
  EXPECT_EQ (none.match_list, nullptr);
  EXPECT_EQ (none.number_matches, 0u);
}

TEST (completion_tracker, ignored_ranges_make_one_completion)
{
  completion_tracker tracker;
  const char *overloads[] = { "func(int)", "func(char)" };

  for (const char *name : overloads)
    {
      // Declared inside the loop so that the range marked for one name is not carried over to the
      // next, whose text it would not point into.
      completion_match_for_lcd lcd;
      lcd.set_match (name);
      // The range runs from the parenthesis up to the end of the name, so "func(int)" and
      // "func(char)" both count as "func" for the common prefix.
      lcd.mark_ignored_range (strchr (name, '('), name + strlen (name));
      tracker.add_completion (name, &lcd);
    }

  completion_result result = tracker.build_completion_result ("fu", 0, 2);
  // Two candidates were added, yet the result is a single match, since nothing is left to tell
  // them apart once the ranges are ignored.
  ASSERT_EQ (result.number_matches, 1u);
  EXPECT_STREQ (result.match_list[0], "func");
  // The typed word counts as complete only with the blank after it; without one the user may still
  // be typing the name.
  EXPECT_TRUE (tracker.completes_to_completion_word ("func "));
  EXPECT_FALSE (tracker.completes_to_completion_word ("func"));
}

TEST (completion_result, moves_and_sorts)
{
  completion_tracker tracker;
  tracker.add_completion ("zeta");
  tracker.add_completion ("alpha");
  completion_result a = tracker.build_completion_result ("", 0, 0);
  // The source is left with a null list and a zero count, so that only the new object still refers
  // to the strings.
  completion_result b (std::move (a));
  EXPECT_EQ (a.match_list, nullptr);
  EXPECT_EQ (a.number_matches, 0u);
  // Only the candidates are put in order. Entry 0, empty because "zeta" and "alpha" share no first
  // letter, stays in front.
  b.sort_match_list ();
  EXPECT_STREQ (b.match_list[0], "");
  EXPECT_STREQ (b.match_list[1], "alpha");
  EXPECT_STREQ (b.match_list[2], "zeta");
}

/* Completes the words "foo" and "foobar" as arguments.  */
void
word_completer (cmd_list_element *, completion_tracker &tracker,
		const char *text, const char *word)
{
  // The list ends with a null pointer, since complete_on_enum is given no length.
  static const char *const words[] = { "foo", "foobar", nullptr };
  complete_on_enum (tracker, words, word, word);
}

/* Delete every element of LIST (a test's private list).  */
void
free_commands (cmd_list_element *&list)
{
  while (list != nullptr)
    {
      // Read before the delete, as the element is gone afterwards. The list is taken by reference,
      // so the caller's pointer ends up null.
      cmd_list_element *next = list->next;
      delete list;
      list = next;
    }
}

// Gives each test a fresh command tree in the global lists. The tree has eight top-level entries,
// of which "info" leads to three subcommands, and three commands have an argument completer of
// their own.
class line_completion : public ::testing::Test
{
protected:
  void SetUp () override
  {
    // Both lists must start empty, or commands registered elsewhere would turn up among the
    // expected completions.
    cmdlist = infolist = nullptr;

    add_com ("print", class_vars, nothing, "Print.");
    add_com ("p", class_vars, nothing, "Short print.");
    add_com ("ptype", class_vars, nothing, "Print type.");
    cmd_list_element *c = add_com ("words", class_vars, nothing, "Words.");
    set_cmd_completer (c, word_completer);
    c = add_com ("where", class_vars, nothing, "A location.");
    set_cmd_completer (c, location_completer);
    c = add_com ("handle", class_vars, nothing, "Signals.");
    set_cmd_completer (c, signal_completer);
    add_info ("target", nothing, "Target.");
    add_info ("terminal", nothing, "Terminal.");
    add_info ("threads", nothing, "Threads.");
    // Attaches the subcommand list to the word "info". The list already holds three entries by
    // now; the prefix is given its address.
    add_basic_prefix_cmd ("info", class_info, "Info.", &infolist, 0,
			  &cmdlist);
    // Registered without a callback, which makes it a help class: command words leave it out,
    // while help completion offers it.
    add_cmd ("topics", class_support, "A help class.", &cmdlist);
  }

  void TearDown () override
  {
    // The lists are freed one by one, as free_commands follows only the next pointers and does not
    // go into the subcommands of "info".
    free_commands (cmdlist);
    free_commands (infolist);
  }

  static std::vector<std::string> complete_texts (const char *line,
						  std::string *prefix = nullptr)
  {
    // Set by complete to the start of the word being completed, inside the line itself, so the
    // difference of the two pointers is the length of the text before it.
    const char *word;
    int quote_char = 0;
    completion_result result = complete (line, &word, &quote_char);
    if (prefix != nullptr)
      *prefix = std::string (line, word - line);
    return texts_of (result);
  }
};

TEST_F (line_completion, command_words)
{
  std::string prefix;
  EXPECT_EQ (complete_texts ("info t", &prefix),
	     (std::vector<std::string> {"target", "terminal", "threads"}));
  EXPECT_EQ (prefix, "info ");
  EXPECT_EQ (complete_texts ("info th"),
	     (std::vector<std::string> {"threads"}));
  // Arguments are completed only after a command word that names one command. "t" fits three
  // subcommands, "frob" fits none, and "nothing" is the name of the callback and not of a command.
  EXPECT_EQ (complete_texts ("info t foo"), (std::vector<std::string> {}));
  EXPECT_EQ (complete_texts ("info frob x"), (std::vector<std::string> {}));
  EXPECT_EQ (complete_texts ("nothing x"), (std::vector<std::string> {}));
  // An exact match does not end the search: "p" is a command itself and is listed next to the
  // longer names that begin with it.
  EXPECT_EQ (complete_texts ("p"),
	     (std::vector<std::string> {"p", "print", "ptype"}));
  EXPECT_EQ (complete_texts ("info thr"),
	     (std::vector<std::string> {"threads"}));

  /* Help classes are no commands.  */
  EXPECT_EQ (complete_texts (""),
	     (std::vector<std::string> {"handle", "info", "p", "print", "ptype",
					"where", "words"}));
}

TEST_F (line_completion, arguments_through_the_completer)
{
  std::string prefix;
  EXPECT_EQ (complete_texts ("words fo", &prefix),
	     (std::vector<std::string> {"foo", "foobar"}));
  // The blank after the command belongs to the prefix, so the completer works on "fo" alone.
  EXPECT_EQ (prefix, "words ");
  EXPECT_EQ (complete_texts ("words foob"),
	     (std::vector<std::string> {"foobar"}));
}

TEST_F (line_completion, help_completes_classes)
{
  completion_tracker tracker;
  // Called directly and without a command, in the way help arguments are completed; here "topics"
  // is offered although an empty command line does not list it.
  command_completer (nullptr, tracker, "to", "to");
  completion_result result = tracker.build_completion_result ("to", 0, 2);
  EXPECT_EQ (texts_of (result), (std::vector<std::string> {"topics"}));
}

TEST_F (line_completion, location_options_without_symbols)
{
  struct Case
  {
    const char *line;
    std::vector<std::string> expected;
  };
  // In sorted order, because the lists from texts_of are sorted.
  const std::vector<std::string> explicit_opts
    = { "-function", "-label", "-line", "-qualified", "-source" };
  // The rows differ in how much of the line is taken as a finished option. In "where -probe-stap
  // -s" the probe option is complete and skipped, so "-s" is matched against the explicit options
  // alone and leaves "-source". A word such as "-x" that starts no option gives an empty list and
  // not an error.
  const Case cases[] = {
    /* A lone dash offers the three probe options and the five explicit
       options.  */
    { "where -", { "-function", "-label", "-line", "-probe", "-probe-dtrace",
		   "-probe-stap", "-qualified", "-source" } },
    { "where ", { "-function", "-label", "-line", "-probe", "-probe-dtrace",
		  "-probe-stap", "-qualified", "-source" } },
    { "where -l", { "-label", "-line" } },
    { "where -pro", { "-probe", "-probe-dtrace", "-probe-stap" } },
    /* After a probe option only the explicit options remain.  */
    { "where -probe-stap ", explicit_opts },
    { "where -probe-dtrace -", explicit_opts },
    { "where -probe-stap -s", { "-source" } },
    /* "-probe " names all three probe options: no option was skipped, and
       the text is a linespec whose last word may start a keyword.  */
    { "where -probe -", { "-force-condition" } },
    /* A linespec or an address needs the symbol tables.  */
    { "where ma", {} },
    { "where *0x10", {} },
    { "where -x", {} },
  };
  for (const Case &c : cases)
    {
      std::string prefix;
      EXPECT_EQ (complete_texts (c.line, &prefix), c.expected) << c.line;
    }
}

TEST_F (line_completion, signal_names_regardless_of_case)
{
  // Typed in lower case, but offered in the spelling of the signal table; the comparison ignores
  // case.
  std::vector<std::string> sigs = complete_texts ("handle sigs");
  EXPECT_EQ (sigs, (std::vector<std::string> {"SIGSAK", "SIGSEGV",
					       "SIGSOUND", "SIGSTOP",
					       "SIGSYS"}));
  EXPECT_EQ (complete_texts ("handle SIGINT"),
	     (std::vector<std::string> {"SIGINT"}));
  /* Signal 0 and the end marker are never offered.  */
  std::vector<std::string> all = complete_texts ("handle ");
  // Checked on the full list, since an empty word matches every signal name the completer has to
  // offer.
  EXPECT_EQ (std::count (all.begin (), all.end (), "0"), 0);
  EXPECT_EQ (std::count (all.begin (), all.end (), "SIGLIBRT"), 1);
  EXPECT_GT (all.size (), 100u);
}

TEST (skip_keyword, one_keyword_followed_by_a_blank)
{
  static const char *const keywords[] = { "if", "thread", "task",
					  "-force-condition", nullptr };
  struct Case
  {
    const char *text;
    // The index in the keyword table, or -1 when no keyword was skipped.
    int expected;
    // The number of characters skipped, including one blank: "thread 2" gives 6 + 1 = 7. It is 0
    // whenever no keyword was skipped.
    size_t advance;
  };
  // A keyword may be shortened as long as one entry fits. "th" can only be "thread", while "t"
  // fits "task" as well and is refused. The last row has a tab after the keyword, which does not
  // count as the blank.
  const Case cases[] = {
    { "if x", 0, 3 },
    { "th 1", 1, 3 },
    { "thread 2", 1, 7 },
    { "-f x", 3, 3 },
    /* Ambiguous, unknown, or not yet followed by a blank.  */
    { "t 1", -1, 0 },
    { "xyz 1", -1, 0 },
    { "if", -1, 0 },
    { "if	x", -1, 0 },
  };
  for (const Case &c : cases)
    {
      completion_tracker tracker;
      // A copy, because the call moves the pointer forward and the start is needed below to
      // measure how far.
      const char *text = c.text;
      EXPECT_EQ (skip_keyword (tracker, keywords, &text), c.expected)
	<< c.text;
      EXPECT_EQ ((size_t) (text - c.text), c.advance) << c.text;
      // The tracker's word point moves in step with the text pointer, so that completion goes on
      // after the keyword.
      EXPECT_EQ ((size_t) tracker.custom_word_point (), c.advance) << c.text;
    }
}

TEST (complete_source_filenames, none_without_symbols)
{
  EXPECT_TRUE (complete_source_filenames ("ma").empty ());
  // A blank in the name makes no difference: the text is a file name as a whole.
  EXPECT_TRUE (complete_source_filenames ("a b").empty ());
}

TEST_F (line_completion, limit_ends_collection_quietly)
{
  auto restore = make_scoped_restore (&max_completions, 3);
  // The tracker's error at the limit does not come out of complete; the three candidates collected
  // so far are returned, although the tree has seven commands to offer.
  EXPECT_EQ (complete_texts ("").size (), 3u);

  // Nested in the restore above. The two are undone in reverse order, which puts back 3 first and
  // then the value from before the test.
  auto disabled = make_scoped_restore (&max_completions, 0);
  EXPECT_EQ (complete_texts ("p").size (), 0u);
}

TEST (skip_quoted_chars, words_and_quotes)
{
  // The result points at the break character itself, not past it.
  EXPECT_STREQ (skip_quoted_chars ("abc def", nullptr, " "), " def");
  // Passing null for the quote characters still leaves the single quote in effect, so the blank
  // inside the quotes does not end the word.
  EXPECT_STREQ (skip_quoted_chars ("'a b' c", nullptr, " "), " c");
  // Without a closing quote the scan runs to the end of the string and returns a pointer to its
  // terminator.
  EXPECT_STREQ (skip_quoted_chars ("'a b", nullptr, " "), "");
}

} // namespace
