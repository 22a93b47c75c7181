// The structured output of a machine-interface interpreter: fields, tuples,
// lists and tables written as the records a front end parses.
#pragma once

#include <memory>
#include <vector>

#include "vorn/ui-out.h"

class mi_ui_out : public ui_out
{
public:
  explicit mi_ui_out (int mi_version);
  ~mi_ui_out () override;

  /* MI version, 1 to 4.  */
  int version ();

  /* Write the buffered text to STREAM in one write and empty the
     buffer.  */
  void put (struct ui_file *stream);

  /* Discard the buffered text.  */
  void rewind ();

  bool can_emit_style_escape () const override { return false; }

protected:
  void do_progress_end () override;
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
  void do_spaces (int numspaces) override {}
  void do_text (const char *string) override {}
  void do_message (const ui_file_style &style, const char *format,
		   va_list args) override ATTRIBUTE_PRINTF (3, 0) {}
  void do_wrap_hint (int indent) override;
  void do_flush () override;
  void do_redirect (struct ui_file *outstream) override;
  void do_progress_start () override;
  void do_progress_notify (const std::string &msg, const char *unit,
			   double howmuch, double total) override;

  bool do_is_mi_like_p () const override { return true; }

private:
  void field_separator ();
  void open (const char *name, ui_out_type type);
  void close (ui_out_type type);

  struct mi_progress_info
  {
    progress_update::state state = progress_update::START;
  };

  std::vector<mi_progress_info> m_progress_info;

  /* Set right after a tuple or list was opened, so that its first element
     gets no comma in front.  */
  bool m_suppress_field_separator = false;

  int m_mi_version;

  /* The bottom entry is m_buffer; entries above it are redirections.  */
  std::vector<ui_file *> m_streams;
  /* m_suppress_field_separator of each stream below the top one: a
     record written elsewhere meanwhile (a notification in the middle of
     a result) neither takes nor leaves the state of the one under way.  */
  std::vector<bool> m_suppressed_below;
  string_file m_buffer;
};

/* A new structured output for the interpreter named NAME ("mi", "mi1" to
   "mi4"), or null for any other name.  */
extern std::unique_ptr<mi_ui_out> mi_out_new (const char *name);

/* The same operations for a ui_out known to be an mi_ui_out.  */
extern void mi_out_put (ui_out *uiout, struct ui_file *stream);
extern void mi_out_rewind (ui_out *uiout);
extern int mi_version (ui_out *uiout);
