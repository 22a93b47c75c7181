// The structured output of the full-screen interface: the console's,
// except that a stop's source-location line is left to the source window.
#pragma once

#include "vorn/cli/cli-out.h"

class tui_ui_out : public cli_ui_out
{
public:
  explicit tui_ui_out (ui_file *stream);

protected:
  void do_field_signed (int fldno, int width, ui_align align,
			const char *fldname, LONGEST value) override;
  void do_field_string (int fldno, int width, ui_align align,
			const char *fldname, const char *string,
			const ui_file_style &style) override;
  void do_field_fmt (int fldno, int width, ui_align align,
		     const char *fldname, const ui_file_style &style,
		     const char *format, va_list args) override
    ATTRIBUTE_PRINTF (7, 0);
  void do_text (const char *string) override;

private:
  /* A source line number held back; 0 for none.  */
  int m_line = 0;
  /* Fields and texts written since the last newline.  */
  int m_start_of_line = 0;
};
