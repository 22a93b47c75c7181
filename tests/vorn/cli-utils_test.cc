// Reading numbers, number lists, ranges, words and flags from command
// arguments.

#include "vorn/cli/cli-utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vornsupport/common-exceptions.h"
#include "tests/vorn/test_errors.h"

namespace {

// Each row starts from a fresh pointer into its own text, because get_ulongest advances the
// pointer it is given. In the rows that expect an error, the value 0 and the empty rest are only
// fillers and are not compared.
TEST (get_ulongest, numbers_trailers_and_errors)
{
  struct Case
  {
    const char *text;
    int trailer;
    uint64_t value;
    const char *rest;
    const char *error;
  };
  // The trailer decides whether a character may directly follow the number. With '-' as trailer,
  // "5-" gives 5 and leaves the pointer on the dash; with 0 the same text is trailing junk. Blanks
  // after a number are consumed, so "42  next" leaves "next". The prefixes choose the base: 0x1f
  // is 31 and 017 is octal 15.
  const Case cases[] = {
    { "0x1f", 0, 31, "", "" },
    { "017", 0, 15, "", "" },
    { "42  next", 0, 42, "next", "" },
    { "5-", '-', 5, "-", "" },
    { "12abc", 0, 0, "", "Trailing junk at: abc" },
    { "abc", 0, 0, "", "Expected integer at: abc" },
    { "5-", 0, 0, "", "Trailing junk at: -" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      const char *p = c.text;
      uint64_t value = 0;
      std::string err = error_of ([&] { value = get_ulongest (&p, c.trailer); });
      EXPECT_EQ (err, c.error);
      if (*c.error == '\0')
	{
	  EXPECT_EQ (value, c.value);
	  EXPECT_STREQ (p, c.rest);
	}
    }
}

TEST (get_number, never_raises_and_reports_zero)
{
  struct Case
  {
    const char *text;
    int value;
    const char *rest;
  };
  // A word that is not a number gives 0 and is still consumed whole, so "3x rest" leaves "rest"
  // and a caller can go on with the next word. A value too large for int is clamped: 99999999999
  // becomes 2147483647.
  const Case cases[] = {
    { "-3", -3, "" },
    { "3x rest", 0, "rest" },
    { "12 34", 12, "34" },
    { "word more", 0, "more" },
    { "99999999999", 2147483647, "" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      const char *p = c.text;
      EXPECT_EQ (get_number (&p), c.value);
      EXPECT_STREQ (p, c.rest);
    }
}

/* All numbers the parser yields for TEXT, and where it stopped.  */
std::vector<int>
walk (const char *text, const char **end = nullptr)
{
  std::vector<int> result;
  number_or_range_parser parser (text);
  // A range is handed out one number per call, so "1 3-5 7" takes five calls before finished ()
  // turns true.
  while (!parser.finished ())
    result.push_back (parser.get_number ());
  // The caller reads *END after this parser has been destroyed, so the pointer must refer to text
  // that outlives it.
  if (end != nullptr)
    *end = parser.cur_tok ();
  return result;
}

TEST (number_or_range_parser, lists_and_ranges)
{
  EXPECT_EQ (walk ("1 3-5 7"), (std::vector<int> {1, 3, 4, 5, 7}));
  EXPECT_EQ (walk ("4-4 9"), (std::vector<int> {4, 9}));
  EXPECT_EQ (walk ("2 - 4"), (std::vector<int> {2, 3, 4}));

  /* An option word after a number is not a range.  */
  const char *end;
  // Blanks around the dash still make a range, as "2 - 4" shows, but a dash followed by a letter
  // ends the list. The parser returns 2 and stays on "-q", which the caller can then read as an
  // option.
  EXPECT_EQ (walk ("2 -q", &end), (std::vector<int> {2}));
  EXPECT_STREQ (end, "-q");
}

TEST (number_or_range_parser, errors)
{
  EXPECT_EQ (error_of ([] { walk ("5-3"); }), "inverted range");
  EXPECT_EQ (error_of ([] { walk ("-1"); }), "negative value");
}

TEST (number_or_range_parser, skip_and_setup_range)
{
  number_or_range_parser parser ("1-10 20");
  EXPECT_EQ (parser.get_number (), 1);
  EXPECT_TRUE (parser.in_range ());
  EXPECT_EQ (parser.end_value (), 10);
  // Only 1 has been taken, so 2 to 10 are still pending. Skipping drops them, and the next number
  // comes from the text after the range.
  parser.skip_range ();
  EXPECT_FALSE (parser.in_range ());
  EXPECT_EQ (parser.get_number (), 20);
  EXPECT_TRUE (parser.finished ());

  // A finished parser can be armed again with a range that was not parsed from text. The empty
  // last argument leaves nothing to read once 5 has been returned.
  parser.setup_range (3, 5, "");
  EXPECT_EQ (parser.get_number (), 3);
  EXPECT_EQ (parser.get_number (), 4);
  EXPECT_EQ (parser.get_number (), 5);
  EXPECT_TRUE (parser.finished ());
}

TEST (number_is_in_list, membership)
{
  // A null or empty list accepts the number although it names none, while a list with content must
  // really contain it: 4 lies in 3-5, 6 does not.
  EXPECT_EQ (number_is_in_list (nullptr, 7), 1);
  EXPECT_EQ (number_is_in_list ("", 7), 1);
  EXPECT_EQ (number_is_in_list ("1 3-5", 4), 1);
  EXPECT_EQ (number_is_in_list ("1 3-5", 6), 0);
  EXPECT_EQ (error_of ([] { number_is_in_list ("x", 1); }),
	     "Arguments must be numbers or '$' variables.");
}

TEST (extract_arg, words)
{
  const char *p = "  foo bar";
  // Blanks before a word are skipped but the one after it stays, so the next call starts at "
  // bar". Once the text is used up the result is an empty string, not an error.
  EXPECT_EQ (extract_arg (&p), "foo");
  EXPECT_STREQ (p, " bar");
  EXPECT_EQ (extract_arg (&p), "bar");
  EXPECT_EQ (extract_arg (&p), "");

  const char *null_text = nullptr;
  EXPECT_EQ (extract_arg (&null_text), "");
  EXPECT_EQ (null_text, nullptr);
}

TEST (check_for_argument, flag_words)
{
  struct Case
  {
    const char *text;
    bool found;
    const char *rest;
  };
  // The flag must be a whole word at the very start. On a match the blanks after it are consumed
  // too; otherwise the pointer does not move, so the caller can try another flag on the same text.
  const Case cases[] = {
    { "-q  rest", true, "rest" },
    { "-q", true, "" },
    { "-qx", false, "-qx" },
    { "x -q", false, "x -q" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      const char *p = c.text;
      EXPECT_EQ (check_for_argument (&p, "-q"), c.found);
      EXPECT_STREQ (p, c.rest);
    }
}

TEST (cli_utils, messages)
{
  EXPECT_EQ (error_of ([] { report_unrecognized_option_error ("frame",
							      "-z 3"); }),
	     "Unrecognized option '-z' to frame command.  "
	     "Try \"help frame\".");

  qcs_flags flags;
  flags.cont = flags.silent = true;
  EXPECT_EQ (error_of ([&] { validate_flags_qcs ("thread apply", &flags); }),
	     "thread apply: -c and -s are mutually exclusive");
  // The same flags object is checked again with only cont set, which shows that the combination
  // was rejected and not -c itself.
  flags.silent = false;
  EXPECT_EQ (error_of ([&] { validate_flags_qcs ("thread apply", &flags); }),
	     "");

  // The help text comes back as a buffer the caller owns. It is copied into a string before being
  // released with free.
  char *help = info_print_args_help ("Prefix.\n", "variables", true);
  std::string text (help);
  free (help);
  // Searching backwards from position 0 can match only at the start, so this checks a prefix.
  EXPECT_EQ (text.rfind ("Prefix.\nIf NAMEREGEXP is provided, only prints "
			 "the variables whose name\n", 0), 0u);
  EXPECT_NE (text.find ("excluded using the -n flag."), std::string::npos);
}

TEST (make_ranges_from_sorted_vector, runs)
{
  struct Case
  {
    std::vector<int> numbers;
    bool brackets;
    const char *text;
  };
  // Brackets are added only when there is more than one number, so {4} stays "4". A repeated
  // number does not break a run: {2, 2, 3} becomes "2-3". The rows are in ascending order, as the
  // function's name demands.
  const Case cases[] = {
    { {1, 2, 3, 5}, true, "[1-3 5]" },
    { {4}, true, "4" },
    { {1, 2}, true, "[1-2]" },
    { {1, 2, 3, 5}, false, "1-3 5" },
    { {}, true, "" },
    { {2, 2, 3}, false, "2-3" },
  };

  for (const Case &c : cases)
    EXPECT_EQ (make_ranges_from_sorted_vector (c.numbers, c.brackets),
	       c.text);
}

} // namespace
