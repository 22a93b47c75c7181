// Dash options: the three processing modes, the "--" delimiter, every
// option kind with its errors, completion of names and values, and the
// generated help.

#include "vorn/defs.h"

#include "vorn/cli/cli-option.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "vorn/cli/cli-decode.h"
#include "vorn/completer.h"

namespace {

using namespace vorn::option;

// Runs option text through the parser, the completer and the help builder, all against the one
// table test_options. Its accessors turn a test_opts object into the address of the field an
// option sets, so every test can use a fresh object as the context of its option_def_group.
// process_options and complete_options move a text pointer past what they consume; parse and
// complete_text wrap them and return plain strings to compare. The null pointer ends the keyword
// list.
const char *const test_enums[] = { "xxx", "yyy", "zzz", nullptr };

/* The values the options store.  */
struct test_opts
{
  // The defaults differ from what the values_of_each_kind test parses first, so a value that was
  // never stored shows up there.
  bool flag = false;
  bool xx1 = false;
  bool xx2 = false;
  bool boolean = false;
  // Points at an entry of test_enums and not at a copy of the text, so it can be compared by
  // address.
  const char *enum_value = test_enums[0];
  unsigned int uint_value = 0;
  int zuint_unl = 0;
  std::string string;
};

// The accessors capture nothing and get their object from the group, so the table can be constant
// and shared. The names xx1 and xx2 share a prefix on purpose: "-xx" has to be ambiguous. Table
// order is also the order of the generated help.
const option_def test_options[] = {
  flag_option_def<test_opts> {
    "flag", [] (test_opts *o) { return &o->flag; },
    "A flag option.",
  },
  flag_option_def<test_opts> {
    "xx1", [] (test_opts *o) { return &o->xx1; },
    "A flag option.",
  },
  flag_option_def<test_opts> {
    "xx2", [] (test_opts *o) { return &o->xx2; },
    "A flag option.",
  },
  boolean_option_def<test_opts> {
    "bool", [] (test_opts *o) { return &o->boolean; }, nullptr,
    "A boolean option.", nullptr,
    "First help line.\nSecond help line.",
  },
  enum_option_def<test_opts> {
    "enum", test_enums, [] (test_opts *o) { return &o->enum_value; },
    nullptr, "An enum option.",
  },
  uinteger_option_def<test_opts> {
    "uinteger", [] (test_opts *o) { return &o->uint_value; }, nullptr,
    "A uinteger option.",
  },
  zuinteger_unlimited_option_def<test_opts> {
    "zuinteger-unlimited", [] (test_opts *o) { return &o->zuint_unl; },
    nullptr, "A zuinteger-unlimited option.",
  },
  string_option_def<test_opts> {
    "string", [] (test_opts *o) { return &o->string; }, nullptr,
    "A string option.",
  },
};

/* Parse TEXT in MODE into OPTS; return the operands, or the error.  */
std::string
parse (const char *text, process_options_mode mode, test_opts &opts,
       bool *found = nullptr)
{
  option_def_group group = { test_options, &opts };
  const char *p = text;
  try
    {
      // If this throws, FOUND is left as the caller set it.
      bool any = process_options (&p, mode, group);
      if (found != nullptr)
	*found = any;
    }
  catch (const vorn_exception_error &ex)
    {
      // The prefix keeps an error apart from operands that happen to have the same text.
      // Exceptions of other types are not caught here.
      return std::string ("error: ") + ex.what ();
    }
  // P now stands at the first character that was not consumed, so this is the text of the
  // operands.
  return p;
}

TEST (process_options, modes_and_delimiter)
{
  struct Case
  {
    const char *text;
    process_options_mode mode;
    const char *rest;
    bool found;
  };
  // For "-flag -unknown 1" the flag is consumed and parsing stops at "-unknown", which leaves
  // "-unknown 1" with FOUND true. In the mode that requires a delimiter, "-flag 1 2" comes back
  // whole, although "-flag" is a known option.
  const Case cases[] = {
    /* Without "--" nothing is an option in this mode.  */
    { "-flag 1 2", PROCESS_OPTIONS_REQUIRE_DELIMITER, "-flag 1 2", false },
    { "-flag -- 1 2", PROCESS_OPTIONS_REQUIRE_DELIMITER, "1 2", true },
    { "-unknown 1", PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, "-unknown 1", false },
    { "-flag -unknown 1", PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, "-unknown 1",
      true },
    { "-flag rest", PROCESS_OPTIONS_UNKNOWN_IS_ERROR, "rest", true },
    { "", PROCESS_OPTIONS_UNKNOWN_IS_ERROR, "", false },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      test_opts opts;
      bool found = false;
      EXPECT_EQ (parse (c.text, c.mode, opts, &found), c.rest);
      EXPECT_EQ (found, c.found);
    }
}

TEST (process_options, errors)
{
  struct Case
  {
    const char *text;
    const char *error;
  };
  // Once "--" is present, everything before it must be options: "-flag junk -- x" fails, whereas
  // "-flag rest" without it leaves an operand. The same holds for the value in "-bool maybe -- x".
  // 4294967295 is refused because UINT_MAX stands for unlimited.
  const Case cases[] = {
    { "-unknown 1", "error: Unrecognized option at: -unknown 1" },
    { "-flag junk -- x", "error: Unrecognized option at: junk -- x" },
    { "-xx 1", "error: Ambiguous option at: -xx 1" },
    { "-bool maybe -- x",
      "error: Value given for `-bool' is not a boolean: maybe" },
    { "-enum --", "error: Requires an argument. Valid arguments are xxx, "
		  "yyy, zzz." },
    { "-enum q", "error: Undefined item: \"q\"." },
    { "-string --", "error: -string requires an argument" },
    { "-string", "error: -string requires an argument" },
    { "-uinteger x", "error: Expected integer at: x" },
    { "-uinteger 4294967295", "error: integer 4294967295 out of range" },
    { "-zuinteger-unlimited -2",
      "error: only -1 is allowed to set as unlimited" },
  };

  for (const Case &c : cases)
    {
      test_opts opts;
      EXPECT_EQ (parse (c.text, PROCESS_OPTIONS_UNKNOWN_IS_ERROR, opts),
		 c.error) << c.text;
    }
}

TEST (process_options, values_of_each_kind)
{
  test_opts opts;
  // "-bool" directly before another option counts as true, "y" is completed to the keyword "yyy",
  // and the quotes around "two words" are removed.
  EXPECT_EQ (parse ("-xx1 -bool -flag -enum y -uinteger 0 "
		    "-zuinteger-unlimited -1 -string 'two words' rest",
		    PROCESS_OPTIONS_UNKNOWN_IS_ERROR, opts),
	     "rest");
  EXPECT_TRUE (opts.xx1);
  EXPECT_FALSE (opts.xx2);
  EXPECT_TRUE (opts.boolean);
  EXPECT_TRUE (opts.flag);
  // Both sides are char pointers, so this compares addresses: the option must store the list's own
  // pointer.
  EXPECT_EQ (opts.enum_value, test_enums[1]);
  // The input was 0, which for this kind means unlimited and is stored as UINT_MAX.
  EXPECT_EQ (opts.uint_value, UINT_MAX);
  EXPECT_EQ (opts.zuint_unl, -1);
  EXPECT_EQ (opts.string, "two words");

  /* A boolean followed by a word that is no boolean: true, and the word
     starts the operands.  */
  test_opts opts2;
  EXPECT_EQ (parse ("-bool maybe", PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, opts2),
	     "maybe");
  EXPECT_TRUE (opts2.boolean);

  test_opts opts3;
  // Starts as true, so that "off" has something to change.
  opts3.boolean = true;
  // An unquoted string value ends at the blank, so "one" is the value and "two" is left as the
  // operand.
  EXPECT_EQ (parse ("-bool off -uinteger unlimited -string one two",
		    PROCESS_OPTIONS_UNKNOWN_IS_ERROR, opts3),
	     "two");
  EXPECT_FALSE (opts3.boolean);
  EXPECT_EQ (opts3.uint_value, UINT_MAX);
  EXPECT_EQ (opts3.string, "one");
}

TEST (find_end_options_delimiter, first_dashes_word)
{
  // The text has to start with a dash for the delimiter to count. The result points past "--" and
  // the blanks after it, so it is an empty string, not null, when nothing follows. "--b" is an
  // ordinary word and no delimiter.
  EXPECT_EQ (find_end_options_delimiter ("x -- y"), nullptr);
  EXPECT_STREQ (find_end_options_delimiter ("-a -- y"), "y");
  EXPECT_STREQ (find_end_options_delimiter ("-a --"), "");
  EXPECT_EQ (find_end_options_delimiter ("-a --b"), nullptr);
}

/* The candidates and the custom word point of completing TEXT.  */
std::vector<std::string>
complete_text (const char *text, process_options_mode mode, bool *done,
	       int *word_point)
{
  test_opts opts;
  option_def_group group = { test_options, &opts };
  completion_tracker tracker;
  const char *p = text;
  *done = complete_options (tracker, &p, mode, group);
  *word_point = tracker.custom_word_point ();

  std::vector<std::string> names;
  completion_result result = tracker.build_completion_result ("", 0, 0);
  // A single match is stored in entry 0. With several, entry 0 holds their common prefix and the
  // matches start at entry 1.
  if (result.number_matches == 1)
    names.push_back (result.match_list[0]);
  else
    {
      // Sorting makes the result independent of the order in which the candidates were collected.
      result.sort_match_list ();
      for (size_t i = 0; i < result.number_matches; i++)
	names.push_back (result.match_list[i + 1]);
    }
  return names;
}

TEST (complete_options, names_and_values)
{
  bool done;
  int point;

  EXPECT_EQ (complete_text ("-", PROCESS_OPTIONS_UNKNOWN_IS_ERROR, &done,
			    &point),
	     (std::vector<std::string> {"-bool", "-enum", "-flag", "-string",
					"-uinteger", "-xx1", "-xx2",
					"-zuinteger-unlimited"}));
  EXPECT_TRUE (done);

  EXPECT_EQ (complete_text ("-xx", PROCESS_OPTIONS_UNKNOWN_IS_ERROR, &done,
			    &point),
	     (std::vector<std::string> {"-xx1", "-xx2"}));

  // The value of a boolean is optional, so after the blank both the values and further options are
  // offered. The word point 6 is the length of "-bool ", where the new word begins.
  EXPECT_EQ (complete_text ("-bool ", PROCESS_OPTIONS_REQUIRE_DELIMITER,
			    &done, &point),
	     (std::vector<std::string> {"-bool", "-enum", "-flag", "-string",
					"-uinteger", "-xx1", "-xx2",
					"-zuinteger-unlimited", "off", "on"}));
  EXPECT_TRUE (done);
  EXPECT_EQ (point, 6);

  // A number cannot be completed, so "NUMBER" is listed to show what is expected. This value is
  // required, so no option names are offered beside it.
  EXPECT_EQ (complete_text ("-uinteger ", PROCESS_OPTIONS_UNKNOWN_IS_ERROR,
			    &done, &point),
	     (std::vector<std::string> {"NUMBER", "unlimited"}));
  EXPECT_EQ (complete_text ("-enum y", PROCESS_OPTIONS_UNKNOWN_IS_ERROR,
			    &done, &point),
	     (std::vector<std::string> {"yyy"}));

  /* After the options, the caller completes the operands.  */
  EXPECT_EQ (complete_text ("-flag ope", PROCESS_OPTIONS_UNKNOWN_IS_ERROR,
			    &done, &point),
	     (std::vector<std::string> {}));
  // False hands the completion over to the caller, and the word point tells it where the operand
  // starts: 6, the length of "-flag ".
  EXPECT_FALSE (done);
  EXPECT_EQ (point, 6);

  /* A value still being typed: nothing else is completed.  */
  EXPECT_EQ (complete_text ("-uinteger 12", PROCESS_OPTIONS_UNKNOWN_IS_ERROR,
			    &done, &point),
	     (std::vector<std::string> {}));
  // The list is empty as in the case before, but true tells the caller not to complete operands
  // here.
  EXPECT_TRUE (done);
}

TEST (build_help, documents_each_option)
{
  // Help comes from the table alone and no value is stored, so the context may be null.
  const option_def_group group = { test_options, nullptr };
  // The marker is replaced by the option texts and the rest of the template stays. Option names
  // are indented by two columns and their documentation by four, with a blank line between
  // options.
  std::string help = build_help ("Usage: cmd [OPTION]...\n\n%OPTIONS%\n\nEnd.",
				 group);
  EXPECT_EQ (help,
	     "Usage: cmd [OPTION]...\n\n"
	     "  -flag\n    A flag option.\n\n"
	     "  -xx1\n    A flag option.\n\n"
	     "  -xx2\n    A flag option.\n\n"
	     "  -bool [on|off]\n    A boolean option.\n"
	     "    First help line.\n    Second help line.\n\n"
	     "  -enum xxx|yyy|zzz\n    An enum option.\n\n"
	     "  -uinteger NUMBER|unlimited\n    A uinteger option.\n\n"
	     "  -zuinteger-unlimited NUMBER|unlimited\n"
	     "    A zuinteger-unlimited option.\n\n"
	     "  -string STRING\n    A string option.\n\nEnd.");
}

TEST (add_setshow_cmds_for_options, settings_share_the_variables)
{
  // The settings created below write straight into this object, so it has to live at least as long
  // as they do.
  static test_opts opts;
  cmd_list_element *set_list = nullptr;
  cmd_list_element *show_list = nullptr;

  add_setshow_cmds_for_options (no_class, &opts, test_options, &set_list,
				&show_list);

  // The command list is kept in alphabetical order, unlike the table, where "flag" comes first.
  std::vector<std::string> names;
  for (cmd_list_element *c = set_list; c != nullptr; c = c->next)
    names.push_back (c->name);
  EXPECT_EQ (names, (std::vector<std::string> {"bool", "enum", "flag",
					       "string", "uinteger", "xx1",
					       "xx2",
					       "zuinteger-unlimited"}));

  const char *p = "uinteger";
  cmd_list_element *c = lookup_cmd (&p, set_list, "", nullptr, 0, 1);
  do_set_command ("5", 0, c);
  EXPECT_EQ (opts.uint_value, 5u);

  // Both lists belong to this test, so it frees their elements. The link is read before the
  // delete, because it goes away with its element.
  for (cmd_list_element **list : { &set_list, &show_list })
    while (*list != nullptr)
      {
	cmd_list_element *next = (*list)->next;
	delete *list;
	*list = next;
      }
}

} // namespace
