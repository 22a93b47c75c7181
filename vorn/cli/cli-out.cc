// The text form of structured output: fields padded to their columns,
// one blank between fields, and progress meters on terminals.

#include "vorn/defs.h"
#include "vorn/cli/cli-out.h"

#include <readline/readline.h>

#include "vorn/completer-display.h"
#include "vorn/top.h"
#include "vorn/utils.h"

// Writes structured output as plain text to the innermost of a stack of streams. Number, skipped
// and formatted fields and table headers become strings and pass through do_field_string, which
// does the padding, the styling and the trailing blank. A table announced with zero rows raises a
// flag that silences text, fields, messages, spaces and wrap hints until the table ends. Progress
// meters keep a stack of their own: a start must come before its updates, and the end pops the
// state and wipes the bar. The last functions adapt readline to the generic display of completion
// matches.
cli_ui_out::cli_ui_out (ui_file *stream, ui_out_flags flags)
  : ui_out (flags),
    m_suppress_output (false)
{
  vorn_assert (stream != NULL);

  m_streams.push_back (stream);
}

// The streams are held as plain pointers, so destroying this object neither closes nor frees them.
cli_ui_out::~cli_ui_out () = default;

void
cli_ui_out::do_table_begin (int nbrofcols, int nr_rows, const char *tblid)
{
  // An empty table prints nothing, not even its header, so the flag goes up before the header
  // functions run and stays up until do_table_end.
  if (nr_rows == 0)
    m_suppress_output = true;
  else
    /* Only the table suppresses the output and, fortunately, a table is
       not a recursive data structure.  */
    vorn_assert (!m_suppress_output);
}

void
cli_ui_out::do_table_body ()
{
  if (m_suppress_output)
    return;

  /* First, close the table header line.  */
  do_text ("\n");
}

void
cli_ui_out::do_table_end ()
{
  m_suppress_output = false;
}

void
cli_ui_out::do_table_header (int width, ui_align alignment,
			     const std::string &col_name,
			     const std::string &col_hdr)
{
  if (m_suppress_output)
    return;

  do_field_string (0, width, alignment, 0, col_hdr.c_str (),
		   ui_file_style ());
}

void
cli_ui_out::do_begin (ui_out_type type, const char *id)
{
}

void
cli_ui_out::do_end (ui_out_type type)
{
}

void
cli_ui_out::do_field_signed (int fldno, int width, ui_align alignment,
			     const char *fldname, LONGEST value)
{
  if (m_suppress_output)
    return;

  std::string text = std::to_string (value);
  do_field_string (fldno, width, alignment, fldname, text.c_str (),
		   ui_file_style ());
}

void
cli_ui_out::do_field_unsigned (int fldno, int width, ui_align alignment,
			       const char *fldname, ULONGEST value)
{
  if (m_suppress_output)
    return;

  std::string text = std::to_string (value);
  do_field_string (fldno, width, alignment, fldname, text.c_str (),
		   ui_file_style ());
}

void
cli_ui_out::do_field_skip (int fldno, int width, ui_align alignment,
			   const char *fldname)
{
  if (m_suppress_output)
    return;

  // An empty string, unlike null, is padded to the full width, so the column keeps its place.
  do_field_string (fldno, width, alignment, fldname, "", ui_file_style ());
}

void
cli_ui_out::do_field_string (int fldno, int width, ui_align align,
			     const char *fldname, const char *string,
			     const ui_file_style &style)
{
  int before = 0;
  int after = 0;

  if (m_suppress_output)
    return;

  if ((align != ui_noalign) && string)
    {
      // With width 8 and "abc" there are 5 blanks to place: right alignment puts 5 before, left
      // puts 5 after, and centering puts 3 before and 2 after. Longer text is printed whole and
      // pushes later columns to the right.
      before = width - strlen (string);
      if (before <= 0)
	before = 0;
      else
	{
	  if (align == ui_right)
	    after = 0;
	  else if (align == ui_left)
	    {
	      after = before;
	      before = 0;
	    }
	  else
	    /* ui_center */
	    {
	      after = before / 2;
	      before -= after;
	    }
	}
    }

  if (before)
    spaces (before);

  if (string)
    {
      ui_file *stream = m_streams.back ();
      stream->emit_style_escape (style);
      stream->puts (string);
      // Going back to the default style here keeps the padding and the separator unstyled.
      stream->emit_style_escape (ui_file_style ());
    }

  if (after)
    spaces (after);

  if (align != ui_noalign)
    field_separator ();
}

void
cli_ui_out::do_field_fmt (int fldno, int width, ui_align align,
			  const char *fldname, const ui_file_style &style,
			  const char *format, va_list args)
{
  if (m_suppress_output)
    return;

  // The text is formatted first because the padding needs its final length.
  std::string str = string_vprintf (format, args);

  do_field_string (fldno, width, align, fldname, str.c_str (), style);
}

void
cli_ui_out::do_spaces (int numspaces)
{
  if (m_suppress_output)
    return;

  print_spaces (numspaces, m_streams.back ());
}

void
cli_ui_out::do_text (const char *string)
{
  if (m_suppress_output)
    return;

  vorn_puts (string, m_streams.back ());
}

void
cli_ui_out::do_message (const ui_file_style &style, const char *format,
			va_list args)
{
  if (m_suppress_output)
    return;

  std::string str = string_vprintf (format, args);
  if (!str.empty ())
    {
      ui_file *stream = m_streams.back ();
      stream->emit_style_escape (style);
      stream->puts (str.c_str ());
      stream->emit_style_escape (ui_file_style ());
    }
}

void
cli_ui_out::do_wrap_hint (int indent)
{
  if (m_suppress_output)
    return;

  m_streams.back ()->wrap_here (indent);
}

void
cli_ui_out::do_flush ()
{
  vorn_flush (m_streams.back ());
}

void
cli_ui_out::do_redirect (ui_file *outstream)
{
  // A null stream undoes the latest redirection, so it must pair with an earlier non-null one;
  // otherwise the base stream would be popped.
  if (outstream != NULL)
    m_streams.push_back (outstream);
  else
    m_streams.pop_back ();
}

void
cli_ui_out::field_separator ()
{
  vorn_putc (' ', m_streams.back ());
}

ui_file *
cli_ui_out::set_stream (struct ui_file *stream)
{
  ui_file *old;

  old = m_streams.back ();
  // The depth of the stack does not change, so a later null redirect still pops the right level.
  m_streams.back () = stream;

  return old;
}

bool
cli_ui_out::can_emit_style_escape () const
{
  return m_streams.back ()->can_emit_style_escape ();
}

/* The minimum line width at which a progress bar is drawn.  */
#define MIN_CHARS_PER_LINE 50
/* Wider lines are treated as this wide.  */
#define MAX_CHARS_PER_LINE 4096

void
cli_ui_out::do_progress_start ()
{
  // Each meter has its own entry, so a meter started inside another leaves the outer one's state
  // alone.
  m_progress_info.emplace_back ();
}

void
cli_ui_out::do_progress_notify (const std::string &msg, const char *unit,
				double howmuch, double total)
{
  int chars_per_line = get_chars_per_line ();
  ui_file *stream = m_streams.back ();
  cli_progress_info &info (m_progress_info.back ());

  if (chars_per_line > MAX_CHARS_PER_LINE)
    chars_per_line = MAX_CHARS_PER_LINE;

  // The first update decides between a bar and a single "..." line, and the choice holds until the
  // meter ends.
  if (info.state == progress_update::START)
    {
      if (stream->isatty ()
	  && current_ui->input_interactive_p ()
	  && chars_per_line >= MIN_CHARS_PER_LINE)
	{
	  vorn_printf (stream, "%s\n", msg.c_str ());
	  info.state = progress_update::BAR;
	}
      else
	{
	  vorn_printf (stream, "%s...\n", msg.c_str ());
	  info.state = progress_update::WORKING;
	}
    }

  // The width is read again on each update: a bar pauses while the terminal is narrower than 50
  // columns and resumes when it is widened.
  if (info.state != progress_update::BAR
      || chars_per_line < MIN_CHARS_PER_LINE)
    return;

  if (total > 0 && howmuch >= 0 && howmuch <= 1.0)
    {
      std::string progress = string_printf (" %3.f%% (%.2f %s)",
					    howmuch * 100, total,
					    unit);
      // Four columns are kept back, two of them for the brackets. With 80 columns, half done and "
      // 50% (10.00 MB)" as the text, which takes 16 with its leading blanks, the width is 60 and
      // 30 marks are drawn. The line then ends at column 78 and does not wrap.
      int width = chars_per_line - progress.size () - 4;
      int max = width * howmuch;

      std::string display = "\r[";

      for (int i = 0; i < width; ++i)
	if (i < max)
	  display += "#";
	else
	  display += " ";

      display += "]" + progress;
      vorn_printf (stream, "%s", display.c_str ());
      vorn_flush (stream);
    }
  else
    {
      using namespace std::chrono;
      milliseconds diff = duration_cast<milliseconds>
	(steady_clock::now () - info.last_update);

      /* Advance the progress indicator at a rate of 1 tick every
	 every 0.5 seconds.  */
      if (diff.count () >= 500)
	{
	  // Three marks move one place per tick and wrap around: at 80 columns the width is 76, so
	  // position 75 marks columns 75, 0 and 1.
	  int width = chars_per_line - 4;

	  vorn_printf (stream, "\r[");
	  for (int i = 0; i < width; ++i)
	    {
	      if (i == info.pos % width
		  || i == (info.pos + 1) % width
		  || i == (info.pos + 2) % width)
		vorn_printf (stream, "#");
	      else
		vorn_printf (stream, " ");
	    }

	  vorn_printf (stream, "]");
	  vorn_flush (stream);
	  info.last_update = steady_clock::now ();
	  info.pos++;
	}
    }
}

/* Clear the current line of the most recent progress update.  Overwrites
   the current line with whitespace.  */

void
cli_ui_out::do_progress_end ()
{
  ui_file *stream = m_streams.back ();
  // The state goes first, so the early returns below cannot leave it behind.
  m_progress_info.pop_back ();

  if (!stream->isatty ())
    return;

  int chars_per_line = get_chars_per_line ();
  if (chars_per_line > MAX_CHARS_PER_LINE)
    chars_per_line = MAX_CHARS_PER_LINE;

  if (!current_ui->input_interactive_p ()
      || chars_per_line < MIN_CHARS_PER_LINE)
    return;

  vorn_printf (stream, "\r");
  for (int i = 0; i < chars_per_line; ++i)
    vorn_printf (stream, " ");
  vorn_printf (stream, "\r");
  vorn_flush (stream);
}

/* The line editor's side of the match display.  */

static void
cli_mld_crlf (const struct match_list_displayer *displayer)
{
  rl_crlf ();
}

static void
cli_mld_putch (const struct match_list_displayer *displayer, int ch)
{
  putc (ch, rl_outstream);
}

static void
cli_mld_puts (const struct match_list_displayer *displayer, const char *s)
{
  fputs (s, rl_outstream);
}

static void
cli_mld_flush (const struct match_list_displayer *displayer)
{
  fflush (rl_outstream);
}

// This is an internal readline function, so it is declared here by hand, with C linkage to match
// the library.
extern "C" void _rl_erase_entire_line (void);

static void
cli_mld_erase_entire_line (const struct match_list_displayer *displayer)
{
  _rl_erase_entire_line ();
}

static void
cli_mld_beep (const struct match_list_displayer *displayer)
{
  rl_ding ();
}

static int
cli_mld_read_key (const struct match_list_displayer *displayer)
{
  return rl_read_key ();
}

void
cli_display_match_list (char **matches, int len, int max)
{
  // The structure starts out uninitialised, so every field the display code uses must be set
  // before the call.
  struct match_list_displayer displayer;

  rl_get_screen_size (&displayer.height, &displayer.width);
  displayer.crlf = cli_mld_crlf;
  displayer.putch = cli_mld_putch;
  displayer.puts = cli_mld_puts;
  displayer.flush = cli_mld_flush;
  displayer.erase_entire_line = cli_mld_erase_entire_line;
  displayer.beep = cli_mld_beep;
  displayer.read_key = cli_mld_read_key;

  vorn_display_match_list (matches, len, max, &displayer);
  // The matches were printed over the edited line, so readline has to redraw the prompt and the
  // text typed so far.
  rl_forced_update_display ();
}
