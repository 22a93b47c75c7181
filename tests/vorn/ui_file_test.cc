// Output streams: escaped characters, style escapes, escape stripping,
// time stamps and tees.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "vorn/cli/cli-style.h"
#include "vorn/ui-file.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"

namespace {

/* TERM as the stream tests need it, restored afterwards.  */
class scoped_term
{
public:
  // A null VALUE takes TERM out of the environment for the object's lifetime, which is how a test
  // gets an unset TERM rather than an empty one.
  explicit scoped_term (const char *value)
  {
    const char *old = getenv ("TERM");
    m_had = old != nullptr;
    // The old text is copied before TERM changes, because the pointer from getenv may not outlive
    // the setenv or unsetenv below.
    if (m_had)
      m_old = old;
    if (value == nullptr)
      unsetenv ("TERM");
    else
      setenv ("TERM", value, 1);
  }
  ~scoped_term ()
  {
    if (m_had)
      setenv ("TERM", m_old.c_str (), 1);
    else
      unsetenv ("TERM");
  }

private:
  // Tells an unset TERM from an empty one, which m_old alone could not.
  bool m_had;
  std::string m_old;
};

TEST (UiFileTest, PrintcharEscapes)
{
  struct Case
  {
    int c;
    int quoter;
    bool sevenbit;
    const char *expected;
  };
  // Numeric escapes are three octal digits: 0xa0 is 2*64 + 4*8 + 0, so "\240". That byte passes
  // raw unless sevenbit is set, while the control byte 0x9b is escaped either way. A backslash is
  // doubled only when there is a quoter.
  const Case cases[] = {
    { 0x7f, 0, false, "\\177" },
    { 0xa0, 0, false, "\xa0" },
    { 0xa0, 0, true, "\\240" },
    { 0x9b, 0, false, "\\233" },
    { 1, 0, false, "\\001" },
    { '\n', 0, false, "\\n" },
    { '\t', 0, false, "\\t" },
    { '\033', 0, false, "\\e" },
    { '\a', 0, false, "\\a" },
    { '\b', 0, false, "\\b" },
    { '\f', 0, false, "\\f" },
    { '\r', 0, false, "\\r" },
    { '"', '"', false, "\\\"" },
    { '\\', '\'', false, "\\\\" },
    { '\\', 0, false, "\\" },
    { 'a', '"', false, "a" },
  };
  for (const Case &c : cases)
    {
      string_file out;
      sevenbit_strings = c.sevenbit;
      out.printchar (c.c, c.quoter);
      EXPECT_EQ (out.string (), c.expected) << c.c;
    }
  sevenbit_strings = false;
}

TEST (UiFileTest, PutstrnPrintsEmbeddedNul)
{
  string_file out;
  // The explicit length carries the text past the NUL, where strlen would stop at 1.
  out.putstrn ("a\0b", 3, '"');
  EXPECT_EQ (out.string (), "a\\000b");
}

TEST (UiFileTest, StyleEscapesOnlyWhereUsable)
{
  ui_file_style red (ui_file_style::RED, ui_file_style::NONE);
  struct Case
  {
    const char *term;
    bool styling;
    bool term_out;
    bool escapes;
  };
  const Case cases[] = {
    { "xterm", true, true, true },
    { "dumb", true, true, false },
    { nullptr, true, true, false },
    { "xterm", false, true, false },
    { "xterm", true, false, false },
  };
  for (const Case &c : cases)
    {
      scoped_term term (c.term);
      cli_styling = c.styling;
      string_file out (c.term_out);
      out.emit_style_escape (red);
      out.puts ("x");
      // Asking for the style already in force writes nothing, but each reset_style writes its
      // "\033[m", so the expected text has one red escape and two resets.
      out.emit_style_escape (red);
      out.reset_style ();
      out.reset_style ();
      EXPECT_EQ (out.string (),
		 c.escapes ? "\033[31mx\033[m\033[m" : "x")
	<< (c.term ? c.term : "(unset)");
    }
  cli_styling = true;
}

TEST (UiFileTest, NoTerminalEscapeFileStripsSgrOnly)
{
  char path[] = "/tmp/vorn-ui-file-XXXXXX";
  int fd = mkstemp (path);
  ASSERT_GE (fd, 0);
  close (fd);
  {
    // The block ends the stream's life before the path is read back below.
    no_terminal_escape_file file;
    ASSERT_TRUE (file.open (path, "w"));
    file.puts ("a\033[31mb\033[m");
    // Four bytes: 'c' and the three of "\033(B", which selects a character set and is no SGR
    // sequence, so it stays in the file.
    file.write ("c\033(B", 4);
    file.emit_style_escape (ui_file_style (ui_file_style::RED,
					   ui_file_style::NONE));
    file.puts ("d");
  }
  FILE *f = fopen (path, "r");
  ASSERT_NE (f, nullptr);
  char buf[64] = {};
  size_t n = fread (buf, 1, sizeof buf - 1, f);
  fclose (f);
  unlink (path);
  EXPECT_EQ (std::string (buf, n), "abc\033(Bd");
}

TEST (UiFileTest, TimestampedFileStampsEachLine)
{
  string_file out;
  timestamped_file stamped (&out);

  // "abc" and "x" each begin a line and get a stamp; "def\n" and "y\n" continue one and get none.
  debug_timestamp = true;
  stamped.puts ("abc");
  stamped.puts ("def\n");
  stamped.puts ("x");
  debug_timestamp = false;
  stamped.puts ("y\n");

  /* Two stamps "SECONDS.MICROS " and the text.  */
  const std::string &s = out.string ();
  size_t first = s.find (' ');
  ASSERT_NE (first, std::string::npos);
  // Six digits of microseconds stand before the space, so the point is 7 back from it.
  EXPECT_EQ (s.substr (first - 7, 1), ".");
  EXPECT_EQ (s.substr (first + 1, 7), "abcdef\n");
  // The 7 characters checked above end at first + 7, so the search resumes just after the newline.
  size_t second = s.find (' ', first + 8);
  ASSERT_NE (second, std::string::npos);
  EXPECT_EQ (s.substr (second + 1), "xy\n");
}

TEST (UiFileTest, TeeWritesBothAndAsksTheFirst)
{
  string_file one (true), two (false);
  tee_file tee (&one, &two);
  tee.puts ("hello");
  tee.putc ('!');
  EXPECT_EQ (one.string (), "hello!");
  EXPECT_EQ (two.string (), "hello!");
  EXPECT_TRUE (tee.term_out ());
  EXPECT_FALSE (tee.isatty ());
}

TEST (UiFileTest, PrintfHonoursStyledStrings)
{
  scoped_term term ("xterm");
  string_file out (true);
  ui_file_style red (ui_file_style::RED, ui_file_style::NONE);
  out.printf ("<%ps> %d%%", styled_string (red, "r"), 5);
  EXPECT_EQ (out.string (), "<\033[31mr\033[m> 5%");
}

TEST (UiFileTest, StyleSwitchInFormatReturnsToDefault)
{
  scoped_term term ("xterm");
  string_file out (true);
  ui_file_style red (ui_file_style::RED, ui_file_style::NONE);
  // "%p]" consumes an argument as well, hence the trailing nullptr.
  out.printf ("%p[%s%p] tail", red.ptr (), "in", nullptr);
  EXPECT_EQ (out.string (), "\033[31min\033[m tail");
}

} // namespace
