// Terminal styles: the escape sequences made from styles and the styles
// parsed back from escape sequences.

#include <gtest/gtest.h>

#include "vorn/ui-style.h"

namespace {

using style = ui_file_style;
using color = ui_file_style::color;

TEST (UiStyleTest, ToAnsi)
{
  struct Case
  {
    ui_file_style style;
    const char *expected;
  };
  style reversed;
  reversed.set_reverse (true);
  style green_reversed (style::GREEN, style::NONE);
  green_reversed.set_reverse (true);
  // Colours 0 to 7 add to 30 or 40, and 8 to 15 add their excess over 8 to 90 or 100, so 15 gives
  // 97 and 107. From 16 on the indexed form "38;5;N" is used. The parameters come in the order
  // foreground, background, intensity, reverse.
  const Case cases[] = {
    { style (), "\033[m" },
    { style (style::NONE, style::NONE, style::DIM), "\033[2m" },
    { reversed, "\033[7m" },
    { style (style::RED, style::NONE), "\033[31m" },
    { style (style::NONE, style::BLUE, style::BOLD), "\033[44;1m" },
    { green_reversed, "\033[32;7m" },
    { style (color (200), style::NONE), "\033[38;5;200m" },
    { style (style::NONE, color (1, 2, 3)), "\033[48;2;1;2;3m" },
    { style (color (8), color (8)), "\033[90;100m" },
    { style (color (15), color (15)), "\033[97;107m" },
    { style (color (16), style::NONE), "\033[38;5;16m" },
  };
  // The + 1 skips the escape byte, so that a failure message prints as text instead of styling the
  // terminal.
  for (const Case &c : cases)
    EXPECT_EQ (c.style.to_ansi (), c.expected) << c.expected + 1;
}

TEST (UiStyleTest, GetRgb)
{
  struct Case
  {
    int value;
    uint8_t r, g, b;
  };
  // From 16 to 231 the index is 16 + 36r + 6g + b with levels 0 to 5: 196 - 16 = 180 = 5*36, pure
  // red. From 232 on the greys are 8 + 10 * (index - 232), so 255 gives 238.
  const Case cases[] = {
    { 16, 0, 0, 0 },
    { 231, 255, 255, 255 },
    { 196, 255, 0, 0 },
    { 232, 8, 8, 8 },
    { 255, 238, 238, 238 },
    { 9, 255, 0, 0 },
    { 8, 127, 127, 127 },
  };
  for (const Case &c : cases)
    {
      uint8_t rgb[3];
      color (c.value).get_rgb (rgb);
      EXPECT_EQ (rgb[0], c.r) << c.value;
      EXPECT_EQ (rgb[1], c.g) << c.value;
      EXPECT_EQ (rgb[2], c.b) << c.value;
    }
}

TEST (UiStyleTest, ColorOrderAndEquality)
{
  // The kind of colour decides before the components do: an RGB colour sorts ahead of an indexed
  // one even when its numbers are larger.
  EXPECT_TRUE (color (1, 2, 3) < color (0));
  EXPECT_FALSE (color (0) < color (1, 2, 3));
  EXPECT_TRUE (color (1) < color (2));
  EXPECT_TRUE (color (1, 2, 3) < color (1, 2, 4));
  // Equality needs the same kind too, so index 1 is not the RGB colour 0, 0, 1.
  EXPECT_FALSE (color (1) == color (0, 0, 1));
  EXPECT_TRUE (color (style::RED) == color (1));
}

TEST (UiStyleTest, Parse)
{
  struct Case
  {
    const char *text;
    bool ok;
    size_t n_read;
    ui_file_style expected;
  };
  style bold_red (style::RED, style::NONE, style::BOLD);
  // The count covers the escape byte through the final letter, so the "x" after the 11 bytes of
  // the third case is left over. An empty parameter reads as 0, a reset. "\033[2J" is no style but
  // is still counted as 4 bytes read, while "plain" counts 0.
  const Case cases[] = {
    { "\033[1;31m", true, 7, bold_red },
    { "\033[38;2;10;20;30m", true, 16,
      style (color (10, 20, 30), style::NONE) },
    { "\033[38;5;200mx", true, 11, style (color (200), style::NONE) },
    { "\033[31;39m", true, 8, style () },
    { "\033[;1m", true, 5, style (style::NONE, style::NONE, style::BOLD) },
    { "\033[m", true, 3, style () },
    { "\033[97;107m", true, 9, style (color (15), color (15)) },
    { "plain", false, 0, style () },
    { "\033[2J", false, 4, style () },
  };
  for (const Case &c : cases)
    {
      ui_file_style s;
      // A value no case expects, so a parse that fails to store a count is noticed.
      size_t n_read = 99;
      EXPECT_EQ (s.parse (c.text, &n_read), c.ok) << c.text + 1;
      EXPECT_EQ (n_read, c.n_read) << c.text + 1;
      if (c.ok)
	{
	  EXPECT_TRUE (s == c.expected) << c.text + 1;
	}
    }
}

TEST (UiStyleTest, ParseFailureKeepsEarlierChanges)
{
  /* A palette index above 255 fails the sequence; bold, read before it,
     stays.  */
  ui_file_style s;
  size_t n_read;
  EXPECT_FALSE (s.parse ("\033[1;38;5;300m", &n_read));
  // The count spans the whole sequence, not just the part before the bad index.
  EXPECT_EQ (n_read, 13u);
  EXPECT_EQ (s.get_intensity (), style::BOLD);

  /* A reset clears the reverse flag.  */
  ui_file_style r;
  r.set_reverse (true);
  EXPECT_TRUE (r.parse ("\033[0m", &n_read));
  EXPECT_FALSE (r.is_reverse ());

  /* A non-SGR sequence leaves the style alone.  */
  ui_file_style red (style::RED, style::NONE);
  EXPECT_FALSE (red.parse ("\033[2J", &n_read));
  EXPECT_TRUE (red == style (style::RED, style::NONE));
}

TEST (UiStyleTest, SkipAnsiEscape)
{
  int n_read = -1;
  EXPECT_TRUE (skip_ansi_escape ("\033[31mred", &n_read));
  EXPECT_EQ (n_read, 5);
  // On failure skip_ansi_escape leaves the count untouched, unlike parse, which reports 4 for this
  // same text.
  n_read = -1;
  EXPECT_FALSE (skip_ansi_escape ("\033[2J", &n_read));
  EXPECT_EQ (n_read, -1);
  EXPECT_FALSE (skip_ansi_escape ("\033(B", &n_read));
  EXPECT_FALSE (skip_ansi_escape ("x", &n_read));
}

} // namespace
