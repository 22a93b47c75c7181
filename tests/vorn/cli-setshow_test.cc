// Settings of all twelve kinds: parsing of "set" arguments with their
// domains and messages, the text of "show", the set hook and the change
// notification.

#include "vorn/cli/cli-setshow.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/observable.h"
#include "vorn/ui-file.h"
#include "vornsupport/common-exceptions.h"
#include "tests/vorn/test_commands.h"
#include "tests/vorn/test_errors.h"

namespace {

// Registers settings of every kind, runs "set" on them through the command lists and reads the
// values back the way "show" does. settings_set finds the command in setlist and stores into one
// of these variables; settings_value_text fetches the text through showlist; run_cases drives both
// from tables of input and expected result. The variables keep their values from one test to the
// next, since SetUp resets nothing but the hook count and the notifications. A test that depends
// on an old value has to set it first.
bool v_boolean;
enum auto_boolean v_auto_boolean;
unsigned int v_uinteger;
int v_integer;
std::string v_string;
std::string v_string_noescape;
std::string v_optional_filename;
std::string v_filename;
int v_zinteger;
unsigned int v_zuinteger;
int v_zuinteger_unlimited;
// The null pointer ends the list. An enum setting stores one of these pointers, not a copy of the
// text.
const char *const keywords[] = { "xxx", "yyy", "zzz", nullptr };
const char *v_enum = keywords[0];
// One keyword is a prefix of the other, so the tests can tell an exact match from an ambiguous
// abbreviation.
const char *const prefix_keywords[] = { "ab", "abc", nullptr };
const char *v_prefix_enum = prefix_keywords[1];

int set_hook_calls;
// Pairs of setting name and value text, in the order the observers were told.
std::vector<std::pair<std::string, std::string>> notifications;

void
count_set_hook (const char *, int, cmd_list_element *)
{
  // Counts calls for all the settings that pass this hook, without telling them apart.
  // "prefix-enum" and "obscure" are registered without it.
  set_hook_calls++;
}

/* Run "set NAME ARG".  */
void
settings_set (const char *name, const char *arg)
{
  const char *p = name;
  cmd_list_element *c = lookup_cmd (&p, setlist, "set ", nullptr, 0, 1);
  do_set_command (arg, 0, c);
}

/* The value text of NAME, as "show" prints it.  */
std::string
settings_value_text (const char *name)
{
  const char *p = name;
  // The value is read through the "show" command's own variable reference, so a correct result
  // also shows that "set" and "show" share one variable.
  cmd_list_element *c = lookup_cmd (&p, showlist, "show ", nullptr, 0, 1);
  return get_setshow_command_value_string (*c->var);
}

/* The generic show line of NAME.  */
std::string
settings_show_line (const char *name)
{
  const char *p = name;
  cmd_list_element *c = lookup_cmd (&p, showlist, "show ", nullptr, 0, 1);
  string_file out;
  std::string val = get_setshow_command_value_string (*c->var);
  // Builds the sentence from the setting's "Show the ..." documentation: "Show the uinteger
  // value." becomes "The uinteger value is 20."
  deprecated_show_value_hack (&out, 0, c, val.c_str ());
  return out.release ();
}

/* Every kind of setting under a private "set"/"show" pair of lists whose
   prefix commands are "set" and "show".  */
class settings : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    lists = new private_command_lists;

    // The two prefix commands go into cmdlist, and the settings go into the lists below them.
    add_prefix_cmd ("set", class_vars, nullptr, "Set.", &setlist, 0,
		    &cmdlist);
    add_show_prefix_cmd ("show", class_info, "Show.", &showlist, 0,
			 &cmdlist);

// NAME has to be a string literal, because it is joined with the pieces of documentation around
// it. Of the two hooks, the set hook is the counter and the show hook is null, which leaves these
// settings with the generic show line.
#define REG(FN, NAME, VAR)						\
    FN (NAME, no_class, VAR, "Set " NAME ".", "Show the " NAME " value.", \
	nullptr, count_set_hook, nullptr, &setlist, &showlist)

    REG (add_setshow_boolean_cmd, "boolean", &v_boolean);
    REG (add_setshow_auto_boolean_cmd, "auto-boolean", &v_auto_boolean);
    REG (add_setshow_uinteger_cmd, "uinteger", &v_uinteger);
    REG (add_setshow_integer_cmd, "integer", &v_integer);
    REG (add_setshow_string_cmd, "string", &v_string);
    REG (add_setshow_string_noescape_cmd, "string-noescape",
	 &v_string_noescape);
    REG (add_setshow_optional_filename_cmd, "optional-filename",
	 &v_optional_filename);
    REG (add_setshow_filename_cmd, "filename", &v_filename);
    REG (add_setshow_zinteger_cmd, "zinteger", &v_zinteger);
    REG (add_setshow_zuinteger_cmd, "zuinteger", &v_zuinteger);
    REG (add_setshow_zuinteger_unlimited_cmd, "zuinteger-unlimited",
	 &v_zuinteger_unlimited);
#undef REG

    // Enum settings take a keyword list as an extra argument, so they do not fit the macro.
    add_setshow_enum_cmd ("enum", no_class, keywords, &v_enum, "Set enum.",
			  "Show the enum value.", nullptr, count_set_hook,
			  nullptr, &setlist, &showlist);
    add_setshow_enum_cmd ("prefix-enum", no_class, prefix_keywords,
			  &v_prefix_enum, "Set prefix enum.",
			  "Show the prefix enum value.", nullptr, nullptr,
			  nullptr, &setlist, &showlist);

    // The setting keeps the address of this flag after the function returns, so it must be static.
    static bool obscure_flag;
    add_setshow_boolean_cmd ("obscure", class_obscure, &obscure_flag,
			     "Set obscure.", "Show obscure.", nullptr,
			     nullptr, nullptr, &setlist, &showlist);

    // Attached once for the suite, so a change is recorded once however many tests run.
    vorn::observers::command_param_changed.attach
      ([] (const char *param, const char *value)
	 {
	   // Both texts are copied into strings, so they stay readable after the notification is over.
	   notifications.emplace_back (param, value);
	 }, "cli-setshow-test");
  }

  static void TearDownTestSuite ()
  {
    delete lists;
  }

  void SetUp () override
  {
    set_hook_calls = 0;
    notifications.clear ();
  }
  static inline private_command_lists *lists = nullptr;
};

struct Case
{
  // One "set NAME ARG" step and its outcome. The rows of a table run in order on the same
  // variables, so a row starts from the value its predecessors left.
  const char *name;
  const char *arg;
  /* The value text afterwards, or null when an error is expected.  */
  const char *shown;
  // Compared only when SHOWN is null, so rows that expect success leave it null.
  const char *error;
};

void
run_cases (const Case *cases, size_t n)
{
  for (size_t i = 0; i < n; i++)
    {
      const Case &c = cases[i];
      // Names the failing row in the test output. ARG must not be null, since it is appended to a
      // string; an empty argument is written as "".
      SCOPED_TRACE (std::string ("set ") + c.name + " " + c.arg);
      std::string err = error_of ([&] { settings_set (c.name, c.arg); });
      if (c.shown != nullptr)
	{
	  // An empty string means that nothing was thrown.
	  EXPECT_EQ (err, "");
	  EXPECT_EQ (settings_value_text (c.name), c.shown);
	}
      else
	EXPECT_EQ (err, c.error);
    }
}

TEST_F (settings, boolean_and_auto_boolean)
{
  // Unique abbreviations are accepted, so "of" is off, while "o" could be either word and is
  // refused. An empty argument turns a boolean on, but is an error for an auto-boolean, where "-1"
  // stands for auto.
  const Case cases[] = {
    { "boolean", "off", "off", nullptr },
    { "boolean", "", "on", nullptr },
    { "boolean", "of", "off", nullptr },
    { "boolean", "e", "on", nullptr },
    { "boolean", "n", "off", nullptr },
    { "boolean", "y", "on", nullptr },
    { "boolean", "0", "off", nullptr },
    { "boolean", "o", nullptr, "\"on\" or \"off\" expected." },
    { "boolean", "on now", nullptr, "\"on\" or \"off\" expected." },
    { "boolean", "maybe", nullptr, "\"on\" or \"off\" expected." },
    { "auto-boolean", "a", "auto", nullptr },
    { "auto-boolean", "on", "on", nullptr },
    { "auto-boolean", "-1", "auto", nullptr },
    { "auto-boolean", "disable  ", "off", nullptr },
    { "auto-boolean", "auto", "auto", nullptr },
    { "auto-boolean", "", nullptr,
      "\"on\", \"off\" or \"auto\" expected." },
    { "auto-boolean", "o", nullptr,
      "\"on\", \"off\" or \"auto\" expected." },
    { "auto-boolean", "-", nullptr,
      "\"on\", \"off\" or \"auto\" expected." },
  };
  run_cases (cases, std::size (cases));
}

TEST_F (settings, unsigned_kinds)
{
  // For "uinteger" the largest value stands for unlimited, so 4294967294 is the highest number
  // that can be given and 0 also means unlimited. "zuinteger" has no such value: 0 and 4294967295
  // are plain numbers. Ordinary numbers stand between the unlimited rows, so that each of them has
  // to change something.
  const Case cases[] = {
    { "uinteger", "unlimited", "unlimited", nullptr },
    { "uinteger", "5", "5", nullptr },
    { "uinteger", "u", "unlimited", nullptr },
    { "uinteger", "7", "7", nullptr },
    { "uinteger", "0", "unlimited", nullptr },
    { "uinteger", "4294967294", "4294967294", nullptr },
    { "uinteger", "4294967295", nullptr, "integer 4294967295 out of range" },
    { "uinteger", "-1", nullptr, "integer -1 out of range" },
    { "uinteger", "", nullptr,
      "Argument required (integer to set it to, or \"unlimited\")." },
    { "uinteger", "unlimited 3", nullptr, "Junk after \"unlimited\": 3" },
    { "zuinteger", "0", "0", nullptr },
    { "zuinteger", "4294967295", "4294967295", nullptr },
    { "zuinteger", "4294967296", nullptr, "integer 4294967296 out of range" },
    { "zuinteger", "", nullptr, "Argument required (integer to set it to)." },
  };
  run_cases (cases, std::size (cases));
}

TEST_F (settings, signed_kinds)
{
  // "integer" reserves INT_MAX for unlimited, so it stops at 2147483646 but goes down to
  // -2147483648. "zinteger" uses the full positive range, and "zuinteger-unlimited" accepts -1 as
  // its sole negative number.
  const Case cases[] = {
    { "integer", "2147483646", "2147483646", nullptr },
    { "integer", "2147483647", nullptr, "integer 2147483647 out of range" },
    { "integer", "0", "unlimited", nullptr },
    { "integer", "-2147483648", "-2147483648", nullptr },
    { "integer", "-2147483649", nullptr, "integer -2147483649 out of range" },
    { "integer", "unl", "unlimited", nullptr },
    { "integer", "unlimited more", nullptr,
      "Junk after \"unlimited\": more" },
    { "integer", "", nullptr,
      "Argument required (integer to set it to, or \"unlimited\")." },
    { "zinteger", "0", "0", nullptr },
    { "zinteger", "2147483647", "2147483647", nullptr },
    { "zinteger", "2147483648", nullptr, "integer 2147483648 out of range" },
    { "zinteger", "", nullptr, "Argument required (integer to set it to)." },
    { "zuinteger-unlimited", "-1", "unlimited", nullptr },
    { "zuinteger-unlimited", "12", "12", nullptr },
    { "zuinteger-unlimited", "unlimited", "unlimited", nullptr },
    { "zuinteger-unlimited", "-2", nullptr,
      "only -1 is allowed to set as unlimited" },
    { "zuinteger-unlimited", "2147483648", nullptr,
      "integer 2147483648 out of range" },
  };
  run_cases (cases, std::size (cases));

  /* Unlimited is stored as the largest value or -1.  */
  settings_set ("integer", "unlimited");
  EXPECT_EQ (v_integer, INT_MAX);
  // Zero is what the user types, but UINT_MAX is what is stored; code that reads the variable
  // never sees the zero.
  settings_set ("uinteger", "0");
  EXPECT_EQ (v_uinteger, UINT_MAX);
  settings_set ("zuinteger-unlimited", "u");
  EXPECT_EQ (v_zuinteger_unlimited, -1);
}

TEST_F (settings, keywords)
{
  // "ab" selects "ab" although it also begins "abc", because an exact match wins. "a" fits both
  // keywords and is refused.
  const Case cases[] = {
    { "enum", "y", "yyy", nullptr },
    { "enum", "zzz  ", "zzz", nullptr },
    { "enum", "q", nullptr, "Undefined item: \"q\"." },
    { "enum", "", nullptr,
      "Requires an argument. Valid arguments are xxx, yyy, zzz." },
    { "enum", "xxx junk", nullptr, "Junk after item \"xxx\": junk" },
    { "prefix-enum", "ab", "ab", nullptr },
    { "prefix-enum", "abc", "abc", nullptr },
    { "prefix-enum", "a", nullptr, "Ambiguous item \"a\"." },
  };
  run_cases (cases, std::size (cases));

  /* The keyword is stored as the very pointer of the list.  */
  settings_set ("enum", "yy");
  // Compares the pointers, not the characters: "yy" has to resolve to the list entry itself.
  EXPECT_EQ (v_enum, keywords[1]);
}

TEST_F (settings, text_kinds)
{
  // The argument contains a backslash and an "n", which are stored as one newline and shown again
  // as the two characters. Trailing blanks are part of the value.
  settings_set ("string", "a\\nb  ");
  EXPECT_EQ (v_string, "a\nb  ");
  EXPECT_EQ (settings_value_text ("string"), "a\\nb  ");

  /* A trailing backslash is dropped; the blanks before it stay.  */
  settings_set ("string", "x \\");
  EXPECT_EQ (v_string, "x ");
  settings_set ("string", "");
  EXPECT_EQ (settings_value_text ("string"), "");

  // This kind leaves escapes alone: the backslash and the "n" are stored as typed.
  settings_set ("string-noescape", "a\\nb");
  EXPECT_EQ (v_string_noescape, "a\\nb");

  // Tilde expansion uses HOME, so it is set to get a known result. The trailing blanks and the tab
  // are removed from a file name.
  setenv ("HOME", "/home/tester", 1);
  settings_set ("filename", "~/dir/file \t ");
  EXPECT_EQ (v_filename, "/home/tester/dir/file");
  EXPECT_EQ (error_of ([] { settings_set ("filename", ""); }),
	     "Argument required (filename to set it to.).");

  // A name is set first, so that the empty argument has something to clear. A plain "filename"
  // setting rejects the empty argument instead.
  settings_set ("optional-filename", "name");
  settings_set ("optional-filename", "");
  EXPECT_EQ (v_optional_filename, "");
}

TEST_F (settings, generic_show_line)
{
  settings_set ("uinteger", "20");
  EXPECT_EQ (settings_show_line ("uinteger"), "The uinteger value is 20.\n");
  settings_set ("enum", "zzz");
  // The value of an enum is put in quotes, while the number above is not.
  EXPECT_EQ (settings_show_line ("enum"), "The enum value is \"zzz\".\n");
}

TEST_F (settings, set_hook_and_notification)
{
  // Brings the setting to a known value, whatever earlier tests left, before the records are
  // cleared.
  settings_set ("boolean", "off");
  notifications.clear ();
  set_hook_calls = 0;

  /* The hook runs even without a change; only a change notifies.  */
  settings_set ("boolean", "off");
  EXPECT_EQ (set_hook_calls, 1);
  EXPECT_TRUE (notifications.empty ());

  settings_set ("boolean", "on");
  EXPECT_EQ (set_hook_calls, 2);
  ASSERT_EQ (notifications.size (), 1u);
  EXPECT_EQ (notifications[0].first, "boolean");
  EXPECT_EQ (notifications[0].second, "on");

  notifications.clear ();
  // Going from unlimited to 3 is a change whatever the value was before, so at least one
  // notification must arrive, and the last one carries "3".
  settings_set ("uinteger", "unlimited");
  settings_set ("uinteger", "3");
  ASSERT_FALSE (notifications.empty ());
  EXPECT_EQ (notifications.back ().second, "3");

  /* Errors leave the value and skip the hook.  */
  set_hook_calls = 0;
  // The returned message is ignored here. What matters is that the 3 set above survives and that
  // the hook count stays at 0.
  error_of ([] { settings_set ("uinteger", "-5"); });
  EXPECT_EQ (v_uinteger, 3u);
  EXPECT_EQ (set_hook_calls, 0);

  /* Obscure settings never notify.  */
  notifications.clear ();
  // Whatever the flag held before, one of these two calls changes it, so an empty list cannot be
  // due to a lack of change.
  settings_set ("obscure", "on");
  settings_set ("obscure", "off");
  EXPECT_TRUE (notifications.empty ());
}

TEST (parse_cli_boolean_value, words)
{
  // The value -1 means that the text is not a boolean. Abbreviations such as "dis" match, but a
  // longer word such as "onn" does not, and neither does a second word in "on x".
  struct BoolCase
  {
    const char *text;
    int value;
  };
  const BoolCase cases[] = {
    { "on", 1 }, { "off", 0 }, { "o", -1 }, { "of", 0 }, { "1", 1 },
    { "yes", 1 }, { "ye", 1 }, { "disable", 0 }, { "dis", 0 },
    { "", 1 }, { "on x", -1 }, { "onn", -1 },
  };
  for (const BoolCase &c : cases)
    EXPECT_EQ (parse_cli_boolean_value (c.text), c.value) << c.text;

  // The overload that takes a pointer to the text reads one word and moves past the blanks after
  // it, so a following word is no error here.
  const char *p = "enable  rest";
  EXPECT_EQ (parse_cli_boolean_value (&p), 1);
  EXPECT_STREQ (p, "rest");
}

TEST (parse_cli_var, option_mode_reads_plain_numbers)
{
  // The false argument selects the parsing used for options. Hexadecimal is accepted, so 0x10
  // gives 16, and the pointer ends after the blank that follows the number.
  const char *p = "0x10 rest";
  EXPECT_EQ (parse_cli_var_uinteger (var_uinteger, &p, false), 16u);
  EXPECT_STREQ (p, "rest");

  // After the word "unlimited" the pointer stays on the blank, unlike after a number, so a caller
  // has to skip blanks itself.
  p = "unlimited rest";
  EXPECT_EQ (parse_cli_var_zuinteger_unlimited (&p, false), -1);
  EXPECT_STREQ (p, " rest");

  p = "-1";
  EXPECT_EQ (parse_cli_var_zuinteger_unlimited (&p, false), -1);
}

} // namespace
