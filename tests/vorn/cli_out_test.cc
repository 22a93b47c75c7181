// Structured output rendered as text: field alignment, tables, redirection
// and messages, and the bookkeeping of the structured-output base.

#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>

#include "vorn/cli/cli-out.h"
#include "vorn/ui-file.h"

namespace {

TEST (CliOutTest, FieldAlignment)
{
  struct Case
  {
    ui_align align;
    const char *expected;
  };
  // The column is 5 wide and an aligned field is followed by one separating blank, so "42" gives 6
  // characters. The 3 blanks of padding go in front, behind, or 2 in front and 1 behind when
  // centered. Without alignment there is neither padding nor separator.
  const Case cases[] = {
    { ui_right, "   42 " },
    { ui_left, "42    " },
    { ui_center, "  42  " },
    { ui_noalign, "42" },
  };
  for (const Case &c : cases)
    {
      string_file out;
      cli_ui_out uiout (&out);
      uiout.table_begin (1, 1, "t");
      uiout.table_header (5, c.align, "v", "V");
      uiout.table_body ();
      // Drops the header line already printed, so that only the row is compared.
      out.clear ();
      {
	ui_out_emit_tuple row (&uiout, nullptr);
	uiout.field_string ("v", "42");
      }
      uiout.table_end ();
      EXPECT_EQ (out.string (), c.expected) << c.align;
    }
}

TEST (CliOutTest, TableLayout)
{
  string_file out;
  cli_ui_out uiout (&out);
  {
    // The inner scope closes the table before the output is compared.
    ui_out_emit_table table (&uiout, 2, 2, "tbl");
    uiout.table_header (3, ui_right, "num", "Num");
    uiout.table_header (6, ui_left, "what", "What");
    uiout.table_body ();
    {
      ui_out_emit_tuple row (&uiout, nullptr);
      uiout.field_signed ("num", 1);
      uiout.field_string ("what", "alpha");
      /* A field beyond the declared columns prints unaligned.  */
      uiout.field_string ("extra", "x");
      uiout.text ("\n");
    }
    {
      ui_out_emit_tuple row (&uiout, nullptr);
      uiout.field_unsigned ("num", 22);
      // Text wider than its column is not cut: these 11 characters overrun the width of 6 and
      // still get the separating blank.
      uiout.field_string ("what", "a-long-text");
      uiout.text ("\n");
    }
  }
  // The header line gets its line end from the table code, while the rows have theirs only from
  // the explicit text ("\n") calls.
  EXPECT_EQ (out.string (),
	     "Num What   \n"
	     "  1 alpha  x\n"
	     " 22 a-long-text \n");
}

TEST (CliOutTest, EmptyTablePrintsNothing)
{
  string_file out;
  cli_ui_out uiout (&out);
  {
    // With a row count of 0 the headers and any text inside the table are suppressed. Output
    // resumes once the table is closed, so "after" is printed.
    ui_out_emit_table table (&uiout, 1, 0, "tbl");
    uiout.table_header (4, ui_left, "a", "A");
    uiout.table_body ();
    uiout.text ("hidden");
  }
  uiout.text ("after");
  EXPECT_EQ (out.string (), "after");
}

TEST (CliOutTest, RedirectAndSetStream)
{
  string_file outer, capture, other;
  cli_ui_out uiout (&outer);
  uiout.text ("a");
  uiout.redirect (&capture);
  uiout.text ("b");
  // set_stream replaces only the current top of the redirections and returns the stream it
  // displaced. The null redirect then removes that top entry, so "d" goes to outer again and not
  // to capture.
  EXPECT_EQ (uiout.set_stream (&other), &capture);
  uiout.text ("c");
  uiout.redirect (nullptr);
  uiout.text ("d");
  EXPECT_EQ (outer.string (), "ad");
  EXPECT_EQ (capture.string (), "b");
  EXPECT_EQ (other.string (), "c");
}

TEST (CliOutTest, MessageFieldsAndEmptyMessage)
{
  string_file out (true);
  cli_ui_out uiout (&out);
  uiout.message ("%s", "");
  EXPECT_EQ (out.string (), "");
  uiout.message ("code %pF and %pF.\n",
		 signed_field ("n", -3), string_field ("s", "txt"));
  EXPECT_EQ (out.string (), "code -3 and txt.\n");
}

TEST (CliOutTest, FieldStreamEmptiesItsStream)
{
  string_file out;
  cli_ui_out uiout (&out);
  string_file value;
  value.puts ("v");
  uiout.field_stream ("a", value);
  EXPECT_TRUE (value.empty ());
  // The first call emptied the stream, so this one adds nothing and "v" appears once.
  uiout.field_stream ("b", value);
  EXPECT_EQ (out.string (), "v");
}

TEST (CliOutTest, QueryTableField)
{
  string_file out;
  cli_ui_out uiout (&out);
  int width, align;
  const char *name;
  EXPECT_FALSE (uiout.query_table_field (1, &width, &align, &name));
  uiout.table_begin (2, 1, "t");
  uiout.table_header (7, ui_left, "first", "First");
  uiout.table_header (3, ui_right, "second", "Second");
  // Columns are counted from 1, so 0 and 3 are both out of range for two columns. Headers can be
  // queried as soon as they are declared, before table_body.
  EXPECT_FALSE (uiout.query_table_field (0, &width, &align, &name));
  EXPECT_FALSE (uiout.query_table_field (3, &width, &align, &name));
  // This has to be an ASSERT: the output variables are uninitialized and would be read below if
  // the query failed.
  ASSERT_TRUE (uiout.query_table_field (1, &width, &align, &name));
  EXPECT_EQ (width, 7);
  EXPECT_EQ (align, ui_left);
  EXPECT_STREQ (name, "first");
  uiout.table_body ();
  uiout.table_end ();
}

/* Misuse of the bookkeeping is an internal error; without a console the
   report aborts the process.  */

using CliOutDeathTest = ::testing::Test;

TEST (CliOutDeathTest, TableMisuse)
{
  // This style runs the test binary again for each child instead of continuing in a plain fork, so
  // the child repeats the code above the death check, including the core limit.
  GTEST_FLAG_SET (death_test_style, "threadsafe");
  /* The aborting children must not leave core files behind.  */
  struct rlimit no_core;
  ASSERT_EQ (getrlimit (RLIMIT_CORE, &no_core), 0);
  // Only the soft limit is lowered. It is not restored, so it holds for the rest of this process
  // and is inherited by the children.
  no_core.rlim_cur = 0;
  ASSERT_EQ (setrlimit (RLIMIT_CORE, &no_core), 0);
  struct Case
  {
    void (*misuse) (ui_out &);
    const char *message;
  };
  // The lambdas capture nothing, which lets them convert to the plain function pointer in Case.
  const Case cases[] = {
    { [] (ui_out &u)
      {
	u.table_begin (2, 1, "t");
	u.field_string ("x", "y");
      },
      "table_body missing; table fields must be specified after "
      "table_body and inside a list." },
    { [] (ui_out &u)
      {
	u.table_begin (2, 1, "t");
	u.table_header (1, ui_left, "a", "A");
	u.table_body ();
      },
      "number of headers differ from number of table columns." },
    { [] (ui_out &u) { u.table_end (); },
      "misplaced table_end or missing table_begin." },
    { [] (ui_out &u) { u.end (ui_out_type_list); },
      "Assertion `" },
  };
  for (const Case &c : cases)
    {
      // The message is matched as a regular expression anywhere in the child's error output, so a
      // fragment such as "Assertion `" is enough. Stream and ui_out are built inside the
      // statement, so each misuse starts from a fresh state.
      EXPECT_DEATH (
	{
	  string_file out;
	  cli_ui_out uiout (&out);
	  c.misuse (uiout);
	},
	c.message);
    }
}

} // namespace
