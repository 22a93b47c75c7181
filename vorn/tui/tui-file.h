// The stream through which the debugger's output reaches the command
// window while the full-screen interface is on.
#pragma once

#include "vorn/ui-file.h"

class tui_file : public stdio_file
{
public:
  /* BUFFERED streams refresh the window only when flushed.  */
  tui_file (FILE *stream, bool buffered)
    : stdio_file (stream),
      m_buffered (buffered)
  {
  }

  void write (const char *buf, long length_buf) override;
  void puts (const char *) override;
  void flush () override;

private:
  bool m_buffered;
};
