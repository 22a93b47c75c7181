// The structured output of the full-screen interface: the console's,
// except that a stop's source-location line is left to the source window.

#include "vorn/defs.h"
#include "vorn/tui/tui-out.h"

tui_ui_out::tui_ui_out (ui_file *stream)
  : cli_ui_out (stream, 0)
{
}

/* A line that starts with the "line" field and goes on with the file's
   full name is where a stop lies in the source; it is not written.  */

void
tui_ui_out::do_field_signed (int fldno, int width, ui_align alignment,
			     const char *fldname, LONGEST value)
{
  if (suppress_output ())
    return;

  if (m_start_of_line == 0 && fldname != nullptr
      && strcmp (fldname, "line") == 0)
    {
      m_line = value;
      m_start_of_line = 1;
      return;
    }
  m_start_of_line++;

  cli_ui_out::do_field_signed (fldno, width, alignment, fldname, value);
}

void
tui_ui_out::do_field_string (int fldno, int width, ui_align align,
			     const char *fldname, const char *string,
			     const ui_file_style &style)
{
  if (suppress_output ())
    return;

  m_start_of_line++;
  if (fldname != nullptr && m_line > 0 && strcmp (fldname, "fullname") == 0)
    return;

  cli_ui_out::do_field_string (fldno, width, align, fldname, string, style);
}

void
tui_ui_out::do_field_fmt (int fldno, int width, ui_align align,
			  const char *fldname, const ui_file_style &style,
			  const char *format, va_list args)
{
  if (suppress_output ())
    return;

  m_start_of_line++;

  cli_ui_out::do_field_fmt (fldno, width, align, fldname, style, format,
			    args);
}

void
tui_ui_out::do_text (const char *string)
{
  if (suppress_output ())
    return;

  m_start_of_line++;
  if (m_line > 0)
    {
      if (strchr (string, '\n') != nullptr)
	{
	  m_line = 0;
	  m_start_of_line = 0;
	}
      return;
    }
  if (strchr (string, '\n') != nullptr)
    m_start_of_line = 0;

  cli_ui_out::do_text (string);
}
