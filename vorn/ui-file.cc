// Output streams: escaped characters, styles, and the concrete stream kinds.

#include "vorn/defs.h"
#include "vorn/ui-file.h"

#include <errno.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include "vorn/cli/cli-out.h"
#include "vorn/cli/cli-style.h"
#include "vorn/event-top.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vornsupport/filestuff.h"

// Turns text into bytes on a destination: formatted and quoted output ends up in the virtual write
// or puts of a concrete stream. Base-class code handles escaping and remembers the style last
// emitted, so that colour escapes go out only on a change and only where the stream permits them.
// Stdio streams own or borrow a FILE, cache whether it is a terminal and keep their first write
// error. The other kinds wrap or extend these, to duplicate output, strip escapes, stamp lines or
// keep standard error in order with standard output.
null_file null_stream;

ui_file *vorn_stdtarg;
ui_file *vorn_stdtargerr;
ui_file *vorn_stdtargin;

void
ui_file::printf (const char *format, ...)
{
  va_list args;

  va_start (args, format);
  vprintf (format, args);
  va_end (args);
}

void
ui_file::vprintf (const char *format, va_list args)
{
  ui_out_flags flags = disallow_ui_out_field;
  cli_ui_out (this, flags).vmessage (m_applied_style, format, args);
}

void
ui_file::emit_style_escape (const ui_file_style &style)
{
  // The style is recorded before the escape is written, so a repeated request for it emits
  // nothing.
  if (can_emit_style_escape () && style != m_applied_style)
    {
      m_applied_style = style;
      this->puts (style.to_ansi ().c_str ());
    }
}

void
ui_file::reset_style ()
{
  // Unlike emit_style_escape, this does not compare with the recorded style: the reset goes out
  // even if the default is already recorded.
  if (can_emit_style_escape ())
    {
      m_applied_style = ui_file_style ();
      this->puts (m_applied_style.to_ansi ().c_str ());
    }
}

void
ui_file::putstr (const char *str, int quoter)
{
  while (*str)
    printchar (*str++, quoter, false);
}

void
ui_file::putstrn (const char *str, int n, int quoter, bool async_safe)
{
  // The count rules here, not a terminator, so an embedded zero byte is printed as \000, where
  // putstr would stop.
  for (int i = 0; i < n; i++)
    printchar (str[i], quoter, async_safe);
}

void
ui_file::putc (int c)
{
  // Taking the address of C itself would give the wrong byte on a big-endian host.
  char copy = (char) c;
  write (&copy, 1);
}

void
ui_file::printchar (int c, int quoter, bool async_safe)
{
  // Four bytes hold the longest result, a backslash and three octal digits.
  char buf[4];
  int out = 0;

  // A negative plain char must become its byte value before the range tests: -101 becomes 0x9B,
  // which falls in the 0x7F to 0x9F range and prints as \233.
  c &= 0xFF;
  if (c < 0x20
      || (c >= 0x7F && c < 0xA0)
      || (sevenbit_strings && c >= 0x80))
    {
      buf[out++] = '\\';
      switch (c)
	{
	case '\n': buf[out++] = 'n'; break;
	case '\b': buf[out++] = 'b'; break;
	case '\t': buf[out++] = 't'; break;
	case '\f': buf[out++] = 'f'; break;
	case '\r': buf[out++] = 'r'; break;
	case '\033': buf[out++] = 'e'; break;
	case '\007': buf[out++] = 'a'; break;
	default:
	  buf[out++] = '0' + ((c >> 6) & 0x7);
	  buf[out++] = '0' + ((c >> 3) & 0x7);
	  buf[out++] = '0' + (c & 0x7);
	  break;
	}
    }
  else
    {
      // A zero QUOTER means no quoting, and then a backslash is not doubled either.
      if (quoter != 0 && (c == '\\' || c == quoter))
	buf[out++] = '\\';
      buf[out++] = (char) c;
    }

  if (async_safe)
    write_async_safe (buf, out);
  else
    write (buf, out);
}

void
ui_file::write_async_safe (const char *buf, long length_buf)
{
  internal_error (_("%s: write_async_safe"), __func__);
}

long
ui_file::read (char *buf, long length_buf)
{
  internal_error (_("%s: can't read from this file type"), __func__);
  return 0;
}

bool
term_cli_styling ()
{
  if (!cli_styling)
    return false;

  const char *term = getenv ("TERM");
  /* A missing or "dumb" terminal cannot show
     escapes.  */
  if (term == nullptr || !strcmp (term, "dumb"))
    return false;
  return true;
}

/* string_file.  */

long
string_file::read (char *buf, long length_buf)
{
  internal_error (_("%s: a string_file is not readable"), __func__);
  return 0;
}

bool
string_file::can_emit_style_escape ()
{
  return m_term_out && term_cli_styling ();
}

/* stdio_file.  */

stdio_file::stdio_file (FILE *file, bool close_p)
  : m_file (file), m_fd (fileno (file)), m_close_p (close_p)
{
}

stdio_file::stdio_file ()
  : m_file (nullptr), m_fd (-1), m_close_p (false)
{
}

stdio_file::~stdio_file ()
{
  if (m_close_p)
    fclose (m_file);
}

void
stdio_file::set_stream (FILE *file)
{
  m_file = file;
  m_fd = fileno (file);
  m_isatty = -1;
}

bool
stdio_file::open (const char *name, const char *mode)
{
  /* Close the previous stream, if we own one.  */
  if (m_close_p)
    {
      fclose (m_file);
      // Ownership is dropped before the new open, so that if it fails the destructor does not
      // close the old stream again.
      m_close_p = false;
    }

  vorn_file_up f = vorn_fopen_cloexec (name, mode);
  if (f == nullptr)
    return false;

  m_file = f.release ();
  m_fd = fileno (m_file);
  // -1 means not yet known; the new descriptor has to be asked again by isatty.
  m_isatty = -1;
  m_close_p = true;
  return true;
}

void
stdio_file::note_write_error ()
{
  // Only the first error is kept and reported. EIO stands in when errno is 0, because a zero
  // m_write_error means no error so far.
  if (m_write_error != 0)
    return;
  m_write_error = errno != 0 ? errno : EIO;
  if (m_on_write_error)
    m_on_write_error (m_write_error);
}

void
stdio_file::flush ()
{
  if (fflush (m_file) != 0)
    note_write_error ();
}

long
stdio_file::read (char *buf, long length_buf)
{
  /* Wait until at least one byte of data is available, or we get
     interrupted with Control-C.  */
  if (interruptible_poll_in (m_fd) == -1)
    return -1;

  // This reads the descriptor directly, past any input buffered in m_file.
  return ::read (m_fd, buf, length_buf);
}

void
stdio_file::write (const char *buf, long length_buf)
{
  // fwrite returns 0 for an empty buffer, which would otherwise be taken for an error.
  if (length_buf > 0 && fwrite (buf, length_buf, 1, m_file) != 1)
    note_write_error ();
}

void
stdio_file::write_async_safe (const char *buf, long length_buf)
{
  // Stdio calls are not async-signal-safe, so this goes straight to the descriptor and can
  // overtake text still buffered in m_file.
  if (::write (m_fd, buf, length_buf))
    {
    }
}

void
stdio_file::puts (const char *linebuffer)
{
  /* This host's console takes no special path.  */
  if (vorn_console_fputs (linebuffer, m_file))
    return;
  if (fputs (linebuffer, m_file) == EOF)
    note_write_error ();
}

bool
stdio_file::isatty ()
{
  if (m_isatty < 0)
    m_isatty = ::isatty (m_fd);
  return m_isatty != 0;
}

bool
stdio_file::can_emit_style_escape ()
{
  return isatty () && term_cli_styling ();
}

/* stderr_file.  */

/* Flush the current console's standard output, so that it appears before
   what is written to standard error now.  */
static void
flush_current_stdout ()
{
  if (current_ui != nullptr && vorn_stdout != nullptr)
    vorn_stdout->flush ();
}

stderr_file::stderr_file (FILE *stream)
  : stdio_file (stream)
{
}

void
stderr_file::write (const char *buf, long length_buf)
{
  flush_current_stdout ();
  stdio_file::write (buf, length_buf);
}

// Needed besides write, since stdio_file::puts calls fputs and does not pass through write.
void
stderr_file::puts (const char *linebuffer)
{
  flush_current_stdout ();
  stdio_file::puts (linebuffer);
}

/* tee_file.  */

void
tee_file::flush ()
{
  m_one->flush ();
  m_two->flush ();
}

void
tee_file::write (const char *buf, long length_buf)
{
  m_one->write (buf, length_buf);
  m_two->write (buf, length_buf);
}

void
tee_file::write_async_safe (const char *buf, long length_buf)
{
  m_one->write_async_safe (buf, length_buf);
  m_two->write_async_safe (buf, length_buf);
}

void
tee_file::puts (const char *linebuffer)
{
  m_one->puts (linebuffer);
  m_two->puts (linebuffer);
}

bool
tee_file::isatty ()
{
  return m_one->isatty ();
}

bool
tee_file::term_out ()
{
  return m_one->term_out ();
}

bool
tee_file::can_emit_style_escape ()
{
  return m_one->term_out () && term_cli_styling ();
}

// Each stream decides for itself whether to emit, against its own recorded style.
void
tee_file::emit_style_escape (const ui_file_style &style)
{
  m_one->emit_style_escape (style);
  m_two->emit_style_escape (style);
}

void
tee_file::reset_style ()
{
  m_one->reset_style ();
  m_two->reset_style ();
}

void
tee_file::puts_unfiltered (const char *str)
{
  m_one->puts_unfiltered (str);
  m_two->puts_unfiltered (str);
}

/* no_terminal_escape_file.  */

void
no_terminal_escape_file::puts (const char *buf)
{
  while (*buf != '\0')
    {
      const char *esc = strchr (buf, '\033');
      if (esc == nullptr)
	break;

      int n_read = 0;
      if (!skip_ansi_escape (esc, &n_read))
	++esc;

      // The call is qualified because this class's write calls puts, so a virtual call would
      // recurse without end. For "a\033[1mb", "a" is written here, the four-byte escape is skipped
      // and "b" is left for the tail.
      this->stdio_file::write (buf, esc - buf);
      buf = esc + n_read;
    }

  if (*buf != '\0')
    this->stdio_file::write (buf, strlen (buf));
}

void
no_terminal_escape_file::write (const char *buf, long len)
{
  // BUF need not be terminated, and puts needs a string that is.
  std::string copy (buf, len);
  this->puts (copy.c_str ());
}

/* timestamped_file.  */

void
timestamped_file::write (const char *buf, long len)
{
  if (debug_timestamp)
    {
      // Only a write that begins a line is stamped: after "ab", "c\n" continues the line, and the
      // write after that gets a new stamp.
      if (m_needs_timestamp)
	{
	  struct timespec now;
	  clock_gettime (CLOCK_MONOTONIC, &now);
	  char stamp[64];
	  snprintf (stamp, sizeof stamp, "%ld.%06ld ", (long) now.tv_sec,
		    (long) (now.tv_nsec / 1000));
	  m_stream->puts (stamp);
	}

      /* Set this for the next write.  */
      m_needs_timestamp = (len > 0 && buf[len - 1] == '\n');
    }

  m_stream->write (buf, len);
}
