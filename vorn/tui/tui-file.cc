// The stream through which the debugger's output reaches the command
// window while the full-screen interface is on.

#include "vorn/defs.h"
#include "vorn/tui/tui-file.h"

#include "vorn/tui/tui.h"
#include "vorn/tui/tui-command.h"
#include "vorn/tui/tui-io.h"

void
tui_file::puts (const char *linebuffer)
{
  tui_puts (linebuffer);
  if (!m_buffered)
    tui_refresh_cmd_win ();
}

void
tui_file::write (const char *buf, long length_buf)
{
  tui_write (buf, length_buf);
  if (!m_buffered)
    tui_refresh_cmd_win ();
}

void
tui_file::flush ()
{
  if (m_buffered)
    tui_refresh_cmd_win ();

  stdio_file::flush ();
}
