// Terminal styles: SGR escape sequences made from styles and parsed back.

#include "vorn/defs.h"
#include "vorn/ui-style.h"

#include <regex.h>

/* ESC, "[", parameter and intermediate bytes (subexpression 1), one final
   byte (subexpression 2).  */
static const char ansi_regex_text[] = "^\033\\[([0-?]*[ -/]*)([@-~])";
#define DATA_SUBEXP 1
#define FINAL_SUBEXP 2
// Index 0 holds the whole match, so the two parenthesised groups need an array of three entries.
// Adding a group to the expression means changing these constants with it.
#define NUM_SUBEXPRESSIONS 3

static regex_t ansi_regex;
static bool ansi_regex_compiled;

/* Compile the expression once; module initialisation does it at start-up,
   callers that run earlier (unit tests) get it here.  */
static void
compile_ansi_regex ()
{
  // Without this test a second call would run regcomp over an expression that is already compiled.
  if (ansi_regex_compiled)
    return;
  int code = regcomp (&ansi_regex, ansi_regex_text, REG_EXTENDED);
  /* Only a wrongly written pattern could fail here.  */
  vorn_assert (code == 0);
  ansi_regex_compiled = true;
}

/* The bright colours 8..15.  */
static const uint8_t bright_colors[][3] = {
  { 127, 127, 127 },
  { 255, 0, 0 },
  { 0, 255, 0 },
  { 255, 255, 0 },
  { 92, 92, 255 },
  { 255, 0, 255 },
  { 0, 255, 255 },
  { 255, 255, 255 },
};

bool
ui_file_style::color::operator< (const color &other) const
{
  // The kinds must be settled first: m_value and the three components share storage in a union, so
  // comparing across kinds would read the wrong member.
  if (m_simple != other.m_simple)
    return !m_simple;
  if (m_simple)
    return m_value < other.m_value;
  if (m_red != other.m_red)
    return m_red < other.m_red;
  if (m_green != other.m_green)
    return m_green < other.m_green;
  return m_blue < other.m_blue;
}

bool
ui_file_style::color::append_ansi (bool is_fg, std::string *str) const
{
  if (m_simple)
    {
      // The eight basic colours become 30..37 or 40..47, and 8..15 become 90..97 or 100..107. For
      // example 4 gives "34" as foreground, and 9 gives 9 - 7 + 89 = "91".
      if (m_value >= BLACK && m_value <= WHITE)
	str->append (std::to_string (m_value + (is_fg ? 30 : 40)));
      else if (m_value > WHITE && m_value <= WHITE + 8)
	str->append (std::to_string (m_value - WHITE + (is_fg ? 89 : 99)));
      else if (m_value != NONE)
	{
	  str->append (is_fg ? "38;5;" : "48;5;");
	  str->append (std::to_string (m_value));
	}
      else
	return false;
    }
  else
    {
      str->append (is_fg ? "38;2;" : "48;2;");
      str->append (std::to_string (m_red) + ";" + std::to_string (m_green)
		   + ";" + std::to_string (m_blue));
    }
  return true;
}

void
ui_file_style::color::get_rgb (uint8_t *rgb) const
{
  if (!m_simple)
    {
      rgb[0] = m_red;
      rgb[1] = m_green;
      rgb[2] = m_blue;
    }
  else if (m_value >= 8 && m_value <= 15)
    memcpy (rgb, bright_colors[m_value - 8], 3);
  else if (m_value >= 16 && m_value <= 231)
    {
      // Values 16..231 form a 6x6x6 cube with blue varying fastest. For 208 the offset is 192,
      // which splits into 5, 2 and 0, and so gives 255, 135 and 0.
      int value = m_value - 16;
      auto component = [] (int c) { return c == 0 ? 0 : 55 + 40 * c; };
      rgb[0] = component (value / 36);
      rgb[1] = component ((value % 36) / 6);
      rgb[2] = component (value % 6);
    }
  else if (m_value >= 232 && m_value <= 255)
    {
      // The grey ramp climbs in steps of 10, from 8 at 232 to 238 at 255, so it fits the byte.
      uint8_t v = (m_value - 232) * 10 + 8;
      rgb[0] = rgb[1] = rgb[2] = v;
    }
  else
    internal_error (_("%s: get_rgb called on invalid color"), "get_rgb");
}

// Parameters are joined in a fixed order: foreground, background, intensity, reverse. A red
// foreground with bold and reverse gives "\033[31;1;7m". A default style adds no parameters and
// gives "\033[m", which parse reads back as a reset.
std::string
ui_file_style::to_ansi () const
{
  std::string result ("\033[");
  bool need_semi = m_foreground.append_ansi (true, &result);
  // Tested before the call, because the separator has to be written ahead of the colour and would
  // be left dangling if nothing followed.
  if (!m_background.is_none ())
    {
      if (need_semi)
	result.push_back (';');
      m_background.append_ansi (false, &result);
      need_semi = true;
    }
  if (m_intensity != NORMAL)
    {
      if (need_semi)
	result.push_back (';');
      // The enumerators double as SGR codes (BOLD is 1, DIM is 2), so renumbering them would
      // change the output.
      result.append (std::to_string (m_intensity));
      need_semi = true;
    }
  if (m_reverse)
    {
      if (need_semi)
	result.push_back (';');
      result.push_back ('7');
    }
  result.push_back ('m');
  return result;
}

/* Read a decimal number at STRING[*IDX]; on success advance *IDX past it and
   store it in *NUM.  */
static bool
read_semi_number (const char *string, regoff_t *idx, long *num)
{
  if (string[*idx] != ';')
    return false;
  ++*idx;
  // strtol would also accept leading blanks or a sign, so a digit is required first.
  if (string[*idx] < '0' || string[*idx] > '9')
    return false;
  char *tail;
  *num = strtol (string + *idx, &tail, 10);
  *idx = tail - string;
  return true;
}

/* Read an extended colour (after 38 or 48) into *C.  */
static bool
extended_color (const char *str, regoff_t *idx, ui_file_style::color *c)
{
  long value;
  if (!read_semi_number (str, idx, &value))
    return false;

  if (value == 5)
    {
      if (!read_semi_number (str, idx, &value) || value > 255)
	return false;
      *c = ui_file_style::color ((int) value);
    }
  else if (value == 2)
    {
      long r, g, b;
      // The reads run left to right, each moving the index on to the next separator. The colour is
      // stored only once all three are in range, so a failure leaves *C as it was.
      if (!read_semi_number (str, idx, &r) || r > 255
	  || !read_semi_number (str, idx, &g) || g > 255
	  || !read_semi_number (str, idx, &b) || b > 255)
	return false;
      *c = ui_file_style::color ((uint8_t) r, (uint8_t) g, (uint8_t) b);
    }
  else
    return false;
  return true;
}

// Parameters are applied in order on top of the present style, and attributes they don't mention
// keep their values. "\033[1;31m" sets bold, then red, with *N_READ 7. When an extended colour
// fails, changes made by earlier parameters stay.
bool
ui_file_style::parse (const char *buf, size_t *n_read)
{
  regmatch_t subexps[NUM_SUBEXPRESSIONS];

  compile_ansi_regex ();
  int match = regexec (&ansi_regex, buf, ARRAY_SIZE (subexps), subexps, 0);
  if (match == REG_NOMATCH)
    {
      *n_read = 0;
      return false;
    }
  vorn_assert (match == 0);
  vorn_assert (subexps[0].rm_so == 0);
  vorn_assert (subexps[FINAL_SUBEXP].rm_eo - subexps[FINAL_SUBEXP].rm_so == 1);

  *n_read = subexps[0].rm_eo;
  // *N_READ is already set, so a caller can step over a sequence that is not SGR.
  if (buf[subexps[FINAL_SUBEXP].rm_so] != 'm')
    return false;

  if (subexps[DATA_SUBEXP].rm_so == subexps[DATA_SUBEXP].rm_eo)
    {
      *this = ui_file_style ();
      return true;
    }

  for (regoff_t i = subexps[DATA_SUBEXP].rm_so; i < subexps[DATA_SUBEXP].rm_eo;)
    {
      if (buf[i] < '0' || buf[i] > '9')
	{
	  ++i;
	  continue;
	}
      char *tail;
      long value = strtol (buf + i, &tail, 10);
      // The number ends at the latest before the final byte, which is no digit, so strtol cannot
      // run past the sequence.
      i = tail - buf;

      switch (value)
	{
	case 0:
	  *this = ui_file_style ();
	  break;
	case 1:
	  m_intensity = BOLD;
	  break;
	case 2:
	  m_intensity = DIM;
	  break;
	case 21:
	case 22:
	  m_intensity = NORMAL;
	  break;
	case 7:
	  m_reverse = true;
	  break;
	case 27:
	  m_reverse = false;
	  break;
	case 30: case 31: case 32: case 33:
	case 34: case 35: case 36: case 37:
	  m_foreground = color ((int) value - 30);
	  break;
	case 39:
	  m_foreground = NONE;
	  break;
	case 40: case 41: case 42: case 43:
	case 44: case 45: case 46: case 47:
	  m_background = color ((int) value - 40);
	  break;
	case 49:
	  m_background = NONE;
	  break;
	case 90: case 91: case 92: case 93:
	case 94: case 95: case 96: case 97:
	  m_foreground = color ((int) value - 90 + 8);
	  break;
	case 100: case 101: case 102: case 103:
	case 104: case 105: case 106: case 107:
	  m_background = color ((int) value - 100 + 8);
	  break;
	case 38:
	  // This moves the index past the colour's own parameters; otherwise the 5 and 208 of
	  // "38;5;208" would be taken as separate codes.
	  if (!extended_color (buf, &i, &m_foreground))
	    return false;
	  break;
	case 48:
	  if (!extended_color (buf, &i, &m_background))
	    return false;
	  break;
	// Codes this style has no field for, such as 4, are ignored and the rest still applies.
	default:
	  break;
	}
      /* Skip the separator.  */
      ++i;
    }

  return true;
}

// Unlike parse, this does not look at the parameters, so it also accepts an SGR sequence whose
// colour parse would reject. *N_READ is left alone on failure.
bool
skip_ansi_escape (const char *buf, int *n_read)
{
  regmatch_t subexps[NUM_SUBEXPRESSIONS];

  // A cheap test that spares ordinary text the regular expression.
  if (buf[0] != '\033')
    return false;
  compile_ansi_regex ();
  int match = regexec (&ansi_regex, buf, ARRAY_SIZE (subexps), subexps, 0);
  if (match == REG_NOMATCH || buf[subexps[FINAL_SUBEXP].rm_so] != 'm')
    return false;

  *n_read = subexps[FINAL_SUBEXP].rm_eo;
  return true;
}

void _initialize_ui_style ();
void
_initialize_ui_style ()
{
  compile_ansi_regex ();
}
