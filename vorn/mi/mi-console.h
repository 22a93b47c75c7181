// The streams of a machine-interface interpreter that turn free text into
// console ("~"), log ("&"), target ("@") and notification ("=") records.
#pragma once

#include "vorn/ui-file.h"

class mi_console_file : public ui_file
{
public:
  /* Records go to RAW, each starting with PREFIX; the text is quoted with
     QUOTE, or escaped without quotes when QUOTE is 0.  */
  mi_console_file (ui_file *raw, const char *prefix, char quote);

  void flush () override;
  void write (const char *buf, long length_buf) override;
  void write_async_safe (const char *buf, long length_buf) override;

  /* Send the records to RAW from now on.  */
  void set_raw (ui_file *raw);

private:
  ui_file *m_raw;
  string_file m_buffer;
  const char *m_prefix;
  char m_quote;
};
