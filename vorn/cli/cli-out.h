// The text form of structured output: aligned fields, plain text, messages
// and progress meters on a stack of output streams.
#pragma once

#include <chrono>
#include <vector>

#include "vorn/ui-out.h"

class cli_ui_out : public ui_out
{
public:
  explicit cli_ui_out (ui_file *stream, ui_out_flags flags = ui_source_list);
  ~cli_ui_out () override;

  /* Replace the innermost stream; returns the one replaced.  */
  ui_file *set_stream (ui_file *stream);

  bool can_emit_style_escape () const override;

  bool suppress_output () { return m_suppress_output; }

protected:
  void do_table_begin (int nbrofcols, int nr_rows,
		       const char *tblid) override;
  void do_table_body () override;
  void do_table_end () override;
  void do_table_header (int width, ui_align align,
			const std::string &col_name,
			const std::string &col_hdr) override;
  void do_begin (ui_out_type type, const char *id) override;
  void do_end (ui_out_type type) override;
  void do_field_signed (int fldno, int width, ui_align align,
			const char *fldname, LONGEST value) override;
  void do_field_unsigned (int fldno, int width, ui_align align,
			  const char *fldname, ULONGEST value) override;
  void do_field_skip (int fldno, int width, ui_align align,
		      const char *fldname) override;
  void do_field_string (int fldno, int width, ui_align align,
			const char *fldname, const char *string,
			const ui_file_style &style) override;
  void do_field_fmt (int fldno, int width, ui_align align,
		     const char *fldname, const ui_file_style &style,
		     const char *format, va_list args) override
    ATTRIBUTE_PRINTF (7, 0);
  void do_spaces (int numspaces) override;
  void do_text (const char *string) override;
  void do_message (const ui_file_style &style, const char *format,
		   va_list args) override ATTRIBUTE_PRINTF (3, 0);
  void do_wrap_hint (int indent) override;
  void do_flush () override;
  void do_redirect (struct ui_file *outstream) override;

  void do_progress_start () override;
  void do_progress_notify (const std::string &, const char *,
			   double, double) override;
  void do_progress_end () override;

  bool suppress_output () const { return m_suppress_output; }

private:
  void field_separator ();
  void out_field_fmt (int fldno, const char *fldname, const char *format,
		      ...) ATTRIBUTE_PRINTF (4, 5);

  /* Output streams; the innermost (last) receives everything.  */
  std::vector<ui_file *> m_streams;
  bool m_suppress_output;

  struct cli_progress_info
  {
    /* Position of the moving indicator of a meter without a total.  */
    int pos = 0;
    /* Whether a line or a bar is shown.  */
    progress_update::state state = progress_update::START;
    /* When the indicator last moved.  */
    std::chrono::steady_clock::time_point last_update;
  };

  std::vector<cli_progress_info> m_progress_info;
};

/* The line editor's hook that shows the candidates of a completion.  */
extern void cli_display_match_list (char **matches, int len, int max);
