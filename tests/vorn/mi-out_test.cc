// The machine interface's record output: fields, tuples, lists and tables
// in every MI version, c-string escapes, and the record streams.

#include <gtest/gtest.h>

#include <string>

#include "vorn/mi/mi-console.h"
#include "vorn/mi/mi-out.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"

namespace {

/* What UIOUT buffered, emptying it.  */
std::string
take (mi_ui_out &uiout)
{
  string_file out;
  // Putting the buffer into OUT also clears it, and the redirection test depends on that: it calls
  // this repeatedly on one object and expects just the fields written since the last call.
  uiout.put (&out);
  return out.string ();
}

TEST (MiOutTest, Structures)
{
  struct Case
  {
    const char *what;
    // A plain function pointer, so the lambdas can capture nothing and work only on the object
    // passed in. That lets one builder be replayed against a new object for each version.
    void (*build) (ui_out &);
    const char *expected;
  };
  const Case cases[] = {
    { "one field", [] (ui_out &u) { u.field_string ("value", "1"); },
      ",value=\"1\"" },
    { "integers are c-strings",
      [] (ui_out &u)
	{
	  u.field_signed ("a", -1);
	  u.field_unsigned ("b", 42);
	},
      ",a=\"-1\",b=\"42\"" },
    { "empty tuple and list",
      [] (ui_out &u)
	{
	  { ui_out_emit_tuple t (&u, "t"); }
	  { ui_out_emit_list l (&u, "l"); }
	},
      ",t={},l=[]" },
    { "unnamed values in a list",
      [] (ui_out &u)
	{
	  // The closing bracket is written when L is destroyed at the end of the lambda, so the record
	  // is already balanced when the caller takes it.
	  ui_out_emit_list l (&u, "l");
	  u.field_string (nullptr, "1");
	  u.field_string (nullptr, "2");
	},
      ",l=[\"1\",\"2\"]" },
    { "named tuples in a list",
      [] (ui_out &u)
	{
	  ui_out_emit_list l (&u, "stack");
	  for (int i = 0; i < 2; i++)
	    {
	      // T lives for one pass of the loop, so each frame closes before the next one opens.
	      // Declared outside the loop, both levels would land in a single tuple.
	      ui_out_emit_tuple t (&u, "frame");
	      u.field_signed ("level", i);
	    }
	},
      ",stack=[frame={level=\"0\"},frame={level=\"1\"}]" },
    { "nested tuples",
      [] (ui_out &u)
	{
	  ui_out_emit_tuple a (&u, "a");
	  u.field_string ("x", "1");
	  {
	    // The inner block ends B before "z" is written. Without it the result would be
	    // b={y="2",z="3"} inside A, and not "z" beside B.
	    ui_out_emit_tuple b (&u, "b");
	    u.field_string ("y", "2");
	  }
	  u.field_string ("z", "3");
	},
      ",a={x=\"1\",b={y=\"2\"},z=\"3\"}" },
    { "skipped fields, text and messages write nothing",
      [] (ui_out &u)
	{
	  u.field_skip ("s");
	  u.text ("free text");
	  u.spaces (4);
	  u.message ("%s", "msg");
	  u.field_string ("v", "1");
	},
      ",v=\"1\"" },
    { "a null string is empty",
      [] (ui_out &u) { u.field_string ("v", (const char *) nullptr); },
      ",v=\"\"" },
    { "formatted fields are not escaped",
      [] (ui_out &u) { u.field_fmt ("f", "%s", "a\"b"); },
      ",f=\"a\"b\"" },
    { "table",
      [] (ui_out &u)
	{
	  // Two columns and one row are announced here, and exactly two headers must follow before
	  // table_body. The counts come out as nr_cols and nr_rows, and ui_right and ui_left as
	  // alignment "1" and "-1".
	  ui_out_emit_table t (&u, 2, 1, "tbl");
	  u.table_header (3, ui_right, "num", "Num");
	  u.table_header (1, ui_left, "what", "What");
	  u.table_body ();
	  // ROW is declared after T and so is destroyed first, which puts its brace before the "]}"
	  // that ends the body and the table.
	  ui_out_emit_tuple row (&u, "row");
	  u.field_signed ("num", 1);
	  u.field_string ("what", "x");
	},
      ",tbl={nr_rows=\"1\",nr_cols=\"2\",hdr=[{width=\"3\",alignment=\"1\","
      "col_name=\"num\",colhdr=\"Num\"},{width=\"1\",alignment=\"-1\","
      "col_name=\"what\",colhdr=\"What\"}],body=[row={num=\"1\","
      "what=\"x\"}]}" },
  };

  for (int version = 1; version <= 4; version++)
    for (const Case &c : cases)
      {
	// A new object for each pair of version and case, so that no separator or open level carries
	// over. The expected text is the same for all four versions.
	mi_ui_out uiout (version);
	c.build (uiout);
	EXPECT_EQ (take (uiout), c.expected) << c.what << " mi" << version;
      }
}

TEST (MiOutTest, Escapes)
{
  // The destructor puts the old value back at the end of the test, which also undoes the plain
  // assignment to false further down.
  scoped_restore save = make_scoped_restore (&sevenbit_strings, true);
  struct Case
  {
    std::string text;
    const char *expected;
  };
  // Bytes with no letter escape become a backslash and three octal digits: 0xe9 is 3*64 + 5*8 + 1,
  // hence \351, and 0x01 is padded to \001.
  const Case cases[] = {
    { "a\"b", ",v=\"a\\\"b\"" },
    { "a\\b", ",v=\"a\\\\b\"" },
    { "\t\n\r\f\b\a\033", ",v=\"\\t\\n\\r\\f\\b\\a\\e\"" },
    { "\xe9", ",v=\"\\351\"" },
    { "\x7f\x80\x9f", ",v=\"\\177\\200\\237\"" },
    { std::string ("\x01\x1f", 2), ",v=\"\\001\\037\"" },
  };
  for (const Case &c : cases)
    {
      mi_ui_out uiout (4);
      uiout.field_string ("v", c.text.c_str ());
      EXPECT_EQ (take (uiout), c.expected) << c.text;
    }

  /* Without seven-bit strings, bytes from 0xA0 pass unchanged.  */
  sevenbit_strings = false;
  mi_ui_out uiout (4);
  uiout.field_string ("v", "\xe9");
  EXPECT_EQ (take (uiout), ",v=\"\xe9\"");
}

TEST (MiOutTest, VersionsAndFlags)
{
  struct Case
  {
    const char *name;
    int version;
    ui_out_flags flags;
  };
  const Case cases[] = {
    { "mi", 4,
      fix_multi_location_breakpoint_output | fix_breakpoint_script_output },
    { "mi4", 4,
      fix_multi_location_breakpoint_output | fix_breakpoint_script_output },
    { "mi3", 3, fix_multi_location_breakpoint_output },
    { "mi2", 2, 0 },
    { "mi1", 1, 0 },
  };
  // Masking with all four flags makes the comparison exact: it also fails when a version sets
  // ui_source_list or disallow_ui_out_field, which no case expects.
  const ui_out_flags all = (ui_source_list
			    | fix_multi_location_breakpoint_output
			    | disallow_ui_out_field
			    | fix_breakpoint_script_output);
  for (const Case &c : cases)
    {
      std::unique_ptr<mi_ui_out> uiout = mi_out_new (c.name);
      ASSERT_NE (uiout, nullptr) << c.name;
      EXPECT_EQ (uiout->version (), c.version) << c.name;
      EXPECT_EQ (mi_version (uiout.get ()), c.version) << c.name;
      EXPECT_EQ (uiout->test_flags (all), c.flags) << c.name;
      EXPECT_TRUE (uiout->is_mi_like_p ());
      EXPECT_FALSE (uiout->can_emit_style_escape ());
    }

  // The whole name has to match. "mi44" begins with a valid name and "MI" differs only in case,
  // yet both give null and not some default version.
  for (const char *name : { "mi5", "MI", "mi0", "", "console", "mi44" })
    EXPECT_EQ (mi_out_new (name), nullptr) << name;
}

TEST (MiOutTest, RedirectionAndRewind)
{
  mi_ui_out uiout (4);
  string_file other;

  uiout.field_string ("a", "1");
  uiout.redirect (&other);
  uiout.field_string ("b", "2");
  // A null stream ends the redirection. "c" then follows "a" with one comma, as if "b" had never
  // been written.
  uiout.redirect (nullptr);
  uiout.field_string ("c", "3");
  EXPECT_EQ (other.string (), ",b=\"2\"");
  EXPECT_EQ (take (uiout), ",a=\"1\",c=\"3\"");

  /* A record written elsewhere while a list was just opened, or its
     first element written, is a record of its own: it starts as a
     notification's fields do, and the list goes on as before it.  */
  struct Case
  {
    const char *what;
    bool first_element;
    const char *redirected;
    const char *result;
  };
  static const Case cases[] = {
    { "right after the opening", false, ",n=\"1\",t={m=\"2\"}",
      ",l=[{x=\"1\"}]" },
    { "after the first element", true, ",n=\"1\",t={m=\"2\"}",
      ",l=[{x=\"0\"},{x=\"1\"}]" },
  };
  for (const Case &c : cases)
    {
      string_file notification;
      {
	ui_out_emit_list list (&uiout, "l");
	if (c.first_element)
	  {
	    ui_out_emit_tuple tuple (&uiout, nullptr);
	    uiout.field_string ("x", "0");
	  }
	uiout.redirect (&notification);
	// An item right after an opening bracket takes no comma, yet "n" must start with one. The
	// separator state therefore has to be set aside on redirection and brought back after it, or
	// the next tuple would get a wrong comma.
	uiout.field_string ("n", "1");
	{
	  // This tuple needs its own block: its closing brace must be written while the redirection
	  // still holds, or it would end up in the list.
	  ui_out_emit_tuple tuple (&uiout, "t");
	  uiout.field_string ("m", "2");
	}
	uiout.redirect (nullptr);
	ui_out_emit_tuple tuple (&uiout, nullptr);
	uiout.field_string ("x", "1");
      }
      EXPECT_EQ (notification.string (), c.redirected) << c.what;
      EXPECT_EQ (take (uiout), c.result) << c.what;
    }

  uiout.field_string ("d", "4");
  // Drops the buffered "d" without writing it anywhere. The object stays usable, and "e" starts
  // with a comma like any first field.
  uiout.rewind ();
  EXPECT_EQ (take (uiout), "");
  uiout.field_string ("e", "5");
  EXPECT_EQ (take (uiout), ",e=\"5\"");
}

TEST (MiConsoleTest, Records)
{
  scoped_restore save = make_scoped_restore (&sevenbit_strings, true);
  struct Case
  {
    const char *what;
    const char *prefix;
    // With a quote character the text is wrapped in it and escaped. With 0 it is written as it
    // stands after the prefix, followed by a newline.
    char quote;
    std::vector<std::string> writes;
    bool flush;
    const char *expected;
  };
  const Case cases[] = {
    { "a line", "~", '"', { "hello\n" }, false, "~\"hello\\n\"\n" },
    { "text waits for its newline", "~", '"', { "a", "b\n" }, false,
      "~\"ab\\n\"\n" },
    { "two lines in one write make one record", "~", '"',
      { "x\ny\n" }, false, "~\"x\\ny\\n\"\n" },
    { "no newline, no record", "&", '"', { "partial" }, false, "" },
    { "flush writes what is buffered", "&", '"', { "partial" }, true,
      "&\"partial\"\n" },
    { "empty flush writes nothing", "@", '"', {}, true, "" },
    { "quotes are escaped in the text streams", "@", '"',
      { "say \"hi\"\n" }, false, "@\"say \\\"hi\\\"\\n\"\n" },
    { "notifications keep their quotes", "=", 0,
      { "thread-created,id=\"1\"" }, true, "=thread-created,id=\"1\"\n" },
  };
  for (const Case &c : cases)
    {
      // Declared before FILE, which writes into it, so that it is destroyed after FILE.
      string_file raw;
      mi_console_file file (&raw, c.prefix, c.quote);
      for (const std::string &w : c.writes)
	file.puts (w.c_str ());
      if (c.flush)
	file.flush ();
      EXPECT_EQ (raw.string (), c.expected) << c.what;
    }
}

TEST (MiConsoleTest, SetRaw)
{
  string_file first, second;
  mi_console_file file (&first, "~", '"');
  file.puts ("a\n");
  // The newline has already sent "a" to FIRST, so the switch affects only what is written from
  // here on.
  file.set_raw (&second);
  file.puts ("b\n");
  EXPECT_EQ (first.string (), "~\"a\\n\"\n");
  EXPECT_EQ (second.string (), "~\"b\\n\"\n");
}

} // namespace
