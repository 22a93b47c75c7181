// The pager: a wrapping stream over a console's standard output that counts
// columns and lines, breaks long lines at marked points and pauses after a
// screenful.
#pragma once

#include "vorn/ui-file.h"

class pager_file : public wrapped_file
{
public:
  explicit pager_file (ui_file *stream) : wrapped_file (stream) {}
  ~pager_file () override { delete m_stream; }

  DISABLE_COPY_AND_ASSIGN (pager_file);

  void write (const char *buf, long length_buf) override;
  void puts (const char *str) override;
  void write_async_safe (const char *buf, long length_buf) override
  {
    m_stream->write_async_safe (buf, length_buf);
  }
  void emit_style_escape (const ui_file_style &style) override;
  void reset_style () override;
  void flush () override;
  void wrap_here (int indent) override;
  void puts_unfiltered (const char *str) override
  {
    flush_wrap_buffer ();
    m_stream->puts_unfiltered (str);
  }

private:
  void prompt_for_continue ();
  void flush_wrap_buffer ();

  /* Output of the current line held back since the last break point.  */
  std::string m_wrap_buffer;
  /* Indentation of the continuation when the line is broken there.  */
  int m_wrap_indent = 0;
  /* Column of the break point; 0 means none.  */
  int m_wrap_column = 0;
  /* The style in effect at the break point.  */
  ui_file_style m_wrap_style;
  /* True while the continuation prompt is shown.  */
  bool m_paging = false;
};
