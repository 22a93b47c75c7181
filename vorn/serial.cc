// The serial layer shared by all transports: choosing a transport from a
// connection string, the list of open serials, the remote log and the
// serial debug output.

#include "vorn/defs.h"
#include "vorn/serial.h"
#include "vorn/ser-base.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/filestuff.h"

#include <ctype.h>
#include <errno.h>
#include <stdarg.h>
#include <string.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

int baud_rate = -1;
int serial_parity = VORNPARITY_NONE;

/* Transports in registration order.  */
static std::vector<const serial_ops *> serial_ops_list;

/* Open serials, newest first.  */
static serial *scb_base;

/* The remote log: its stream and the type of the item logged last, which
   the debug stream shares.  */
static std::unique_ptr<stdio_file> serial_logfp;
static int serial_current_type;

/* "set remotelogfile".  */
static std::string serial_logfile;

/* The remote log was opened for this file name; later opens append.  */
static std::string serial_logfile_opened;

static const char logbase_hex[] = "hex";
static const char logbase_octal[] = "octal";
static const char logbase_ascii[] = "ascii";
static const char *const logbase_enums[]
  = { logbase_hex, logbase_octal, logbase_ascii, nullptr };
static const char *serial_logbase = logbase_ascii;

/* "set debug serial".  */
static unsigned int global_serial_debug_p;

static const char parity_none[] = "none";
static const char parity_odd[] = "odd";
static const char parity_even[] = "even";
static const char *const parity_enums[]
  = { parity_none, parity_odd, parity_even, nullptr };
static const char *parity = parity_none;

/* Log one item (a byte or a serial_rc code) of type CH on STREAM.  */

static void
serial_logchar (ui_file *stream, int ch_type, int ch, int timeout)
{
  if (ch_type != serial_current_type)
    {
      vorn_printf (stream, "\n%c ", ch_type);
      serial_current_type = ch_type;
    }

  if (serial_logbase != logbase_ascii)
    stream->putc (' ');

  switch (ch)
    {
    case SERIAL_TIMEOUT:
      vorn_printf (stream, "<Timeout: %d seconds>", timeout);
      return;
    case SERIAL_ERROR:
      vorn_printf (stream, "<Error: %s>", safe_strerror (errno));
      return;
    case SERIAL_EOF:
      stream->puts ("<Eof>");
      return;
    case SERIAL_BREAK_CHAR:
      stream->puts ("<Break>");
      return;
    default:
      if (serial_logbase == logbase_hex)
	vorn_printf (stream, "%02x", ch & 0xff);
      else if (serial_logbase == logbase_octal)
	vorn_printf (stream, "%03o", ch & 0xff);
      else
	switch (ch)
	  {
	  case '\\':
	    stream->puts ("\\\\");
	    break;
	  case '\b':
	    stream->puts ("\\b");
	    break;
	  case '\f':
	    stream->puts ("\\f");
	    break;
	  case '\n':
	    stream->puts ("\\n");
	    break;
	  case '\r':
	    stream->puts ("\\r");
	    break;
	  case '\t':
	    stream->puts ("\\t");
	    break;
	  case '\v':
	    stream->puts ("\\v");
	    break;
	  default:
	    if (isprint (ch & 0xff))
	      stream->putc (ch & 0xff);
	    else
	      vorn_printf (stream, "\\x%02x", ch & 0xff);
	    break;
	  }
    }
}

void
serial_log_command (target_ops *self, const char *cmd)
{
  if (serial_logfp == nullptr)
    return;

  serial_current_type = 'c';
  serial_logfp->puts ("\nc ");
  serial_logfp->puts (cmd);
  serial_logfp->flush ();
}

void
serial_add_interface (const serial_ops *optable)
{
  serial_ops_list.push_back (optable);
}

static const serial_ops *
serial_interface_lookup (const char *name)
{
  for (const serial_ops *ops : serial_ops_list)
    if (strcmp (name, ops->name) == 0)
      return ops;
  return nullptr;
}

static void
serial_link (serial *scb)
{
  scb->next = scb_base;
  scb_base = scb;
}

static void
serial_unlink (serial *scb)
{
  for (serial **p = &scb_base; *p != nullptr; p = &(*p)->next)
    if (*p == scb)
      {
	*p = scb->next;
	return;
      }
}

static serial *
new_serial (const serial_ops *ops)
{
  serial *scb = new serial ();

  scb->ops = ops;
  scb->fd = -1;
  scb->bufp = &scb->buf[0];
  scb->error_fd = -1;
  scb->refcnt = 1;
  scb->async_state = NOTHING_SCHEDULED;
  return scb;
}

/* Start the remote log if one is asked for.  The first open of a log file
   truncates it; later connections append, so that a second session does
   not erase what the first one recorded.  */

static void
serial_start_log ()
{
  if (serial_logfile.empty () || serial_logfp != nullptr)
    return;

  const char *mode
    = serial_logfile_opened == serial_logfile ? "a" : "w";
  vorn_file_up file = vorn_fopen_cloexec (serial_logfile.c_str (), mode);
  if (file == nullptr)
    perror_with_name (serial_logfile.c_str ());

  serial_logfile_opened = serial_logfile;
  serial_logfp.reset (new stdio_file (file.release (), true));
}

static serial *
serial_open_ops_1 (const serial_ops *ops, const char *open_name)
{
  serial *scb = new_serial (ops);

  if (ops->open (scb, open_name) != 0)
    {
      int saved_errno = errno;
      delete scb;
      errno = saved_errno;
      return nullptr;
    }

  scb->name = (open_name != nullptr
	       ? savestring (open_name, strlen (open_name)) : nullptr);
  serial_link (scb);

  try
    {
      serial_start_log ();
    }
  catch (...)
    {
      /* A connection nobody can use would only leak.  */
      serial_close (scb);
      throw;
    }

  return scb;
}

serial *
serial_open (const char *name)
{
  const serial_ops *ops;
  struct stat sb;

  if (name[0] == '|')
    ops = serial_interface_lookup ("pipe");
  else if (strchr (name, ':') != nullptr)
    ops = serial_interface_lookup ("tcp");
  else if (stat (name, &sb) == 0 && S_ISSOCK (sb.st_mode))
    ops = serial_interface_lookup ("local");
  else
    ops = serial_interface_lookup ("hardwire");

  if (ops == nullptr)
    return nullptr;

  return serial_open_ops_1 (ops, name);
}

serial *
serial_open_ops (const serial_ops *ops)
{
  return serial_open_ops_1 (ops, nullptr);
}

static serial *
serial_fdopen_ops (int fd, const serial_ops *ops)
{
  if (ops == nullptr)
    {
      ops = serial_interface_lookup ("terminal");
      if (ops == nullptr)
	ops = serial_interface_lookup ("hardwire");
    }
  if (ops == nullptr)
    return nullptr;

  serial *scb = new_serial (ops);
  if (ops->fdopen != nullptr)
    ops->fdopen (scb, fd);
  else
    scb->fd = fd;
  serial_link (scb);
  return scb;
}

serial *
serial_fdopen (int fd)
{
  if (fd < 0)
    return nullptr;
  return serial_fdopen_ops (fd, nullptr);
}

static void
do_serial_close (serial *scb, bool really_close)
{
  if (serial_logfp != nullptr)
    {
      serial_logfp->puts ("\nEnd of log\n");
      serial_current_type = 0;
      serial_logfp.reset ();
    }

  if (scb->async_handler != nullptr)
    serial_async (scb, nullptr, nullptr);

  if (really_close)
    scb->ops->close (scb);

  xfree (scb->name);
  scb->name = nullptr;
  scb->bufp = nullptr;
  serial_unlink (scb);
  serial_unref (scb);
}

void
serial_close (serial *scb)
{
  do_serial_close (scb, true);
}

void
serial_un_fdopen (serial *scb)
{
  do_serial_close (scb, false);
}

bool
serial_is_open (serial *scb)
{
  return scb->bufp != nullptr;
}

void
serial_ref (serial *scb)
{
  scb->refcnt++;
}

void
serial_unref (serial *scb)
{
  --scb->refcnt;
  if (scb->refcnt == 0)
    delete scb;
}

int
serial_readchar (serial *scb, int timeout)
{
  int ch = scb->ops->readchar (scb, timeout);

  if (serial_logfp != nullptr)
    {
      serial_logchar (serial_logfp.get (), 'r', ch, timeout);
      serial_logfp->flush ();
    }
  if (serial_debug_p (scb))
    {
      vorn_stdlog->puts ("[");
      serial_logchar (vorn_stdlog, 'r', ch, timeout);
      vorn_stdlog->puts ("]");
      vorn_stdlog->flush ();
    }

  return ch;
}

const unsigned char *
serial_buffered (serial *scb, size_t *count)
{
  *count = 0;
  /* A transport with its own readchar may not read through BUF.  */
  if (scb->ops->readchar != ser_base_readchar || serial_debug_p (scb)
      || scb->bufcnt <= 0)
    return nullptr;
  *count = scb->bufcnt;
  return scb->bufp;
}

void
serial_take_buffered (serial *scb, size_t count)
{
  if (count == 0)
    return;
  if (serial_logfp != nullptr)
    {
      for (size_t c = 0; c < count; c++)
	serial_logchar (serial_logfp.get (), 'r', scb->bufp[c], 0);
      serial_logfp->flush ();
    }
  ser_base_take_buffered (scb, count);
}

int
serial_write (serial *scb, const void *buf, size_t count)
{
  const unsigned char *str = static_cast<const unsigned char *> (buf);

  if (serial_logfp != nullptr)
    {
      for (size_t c = 0; c < count; c++)
	serial_logchar (serial_logfp.get (), 'w', str[c], 0);
      serial_logfp->flush ();
    }
  if (serial_debug_p (scb))
    {
      for (size_t c = 0; c < count; c++)
	{
	  vorn_stdlog->puts ("[");
	  serial_logchar (vorn_stdlog, 'w', str[c], 0);
	  vorn_stdlog->puts ("]");
	}
      vorn_stdlog->flush ();
    }

  return scb->ops->write (scb, buf, count);
}

void
serial_printf (serial *desc, const char *format, ...)
{
  va_list args;
  va_start (args, format);
  std::string buf = string_vprintf (format, args);
  va_end (args);

  serial_write (desc, buf.c_str (), buf.size ());
}

int
serial_send_break (serial *scb)
{
  if (serial_logfp != nullptr)
    serial_logchar (serial_logfp.get (), 'w', SERIAL_BREAK_CHAR, 0);
  return scb->ops->send_break (scb);
}

int
serial_drain_output (serial *scb)
{
  return scb->ops->drain_output (scb);
}

int
serial_flush_output (serial *scb)
{
  return scb->ops->flush_output (scb);
}

int
serial_flush_input (serial *scb)
{
  return scb->ops->flush_input (scb);
}

void
serial_raw (serial *scb)
{
  scb->ops->go_raw (scb);
}

serial_ttystate
serial_get_tty_state (serial *scb)
{
  return scb->ops->get_tty_state (scb);
}

serial_ttystate
serial_copy_tty_state (serial *scb, serial_ttystate ttystate)
{
  return scb->ops->copy_tty_state (scb, ttystate);
}

int
serial_set_tty_state (serial *scb, serial_ttystate ttystate)
{
  return scb->ops->set_tty_state (scb, ttystate);
}

void
serial_print_tty_state (serial *scb, serial_ttystate ttystate,
			ui_file *stream)
{
  scb->ops->print_tty_state (scb, ttystate, stream);
}

void
serial_free_tty_state (serial_ttystate state)
{
  xfree (state);
}

int
serial_setbaudrate (serial *scb, int rate)
{
  return scb->ops->setbaudrate (scb, rate);
}

int
serial_setstopbits (serial *scb, int num)
{
  return scb->ops->setstopbits (scb, num);
}

int
serial_setparity (serial *scb, int parity_code)
{
  return scb->ops->setparity (scb, parity_code);
}

bool
serial_can_async_p (serial *scb)
{
  return scb->ops->async != nullptr;
}

bool
serial_is_async_p (serial *scb)
{
  return scb->ops->async != nullptr && scb->async_handler != nullptr;
}

void
serial_async (serial *scb, serial_event_ftype *handler, void *context)
{
  bool changed = (handler == nullptr) != (scb->async_handler == nullptr);

  scb->async_handler = handler;
  scb->async_context = context;
  if (changed && scb->ops->async != nullptr)
    scb->ops->async (scb, handler != nullptr);
}

void
serial_debug (serial *scb, int debug_p)
{
  scb->debug_p = debug_p;
}

bool
serial_debug_p (serial *scb)
{
  return scb->debug_p || global_serial_debug_p;
}

serial *
serial_for_fd (int fd)
{
  for (serial *scb = scb_base; scb != nullptr; scb = scb->next)
    if (scb->fd == fd)
      return scb;
  return nullptr;
}

int
serial_pipe (serial *scbs[2])
{
  const serial_ops *ops = serial_interface_lookup ("pipe");
  if (ops == nullptr)
    {
      errno = ENOSYS;
      return -1;
    }

  int fildes[2];
  if (vorn_pipe (fildes) == -1)
    return -1;

  scbs[0] = serial_fdopen_ops (fildes[0], ops);
  scbs[1] = serial_fdopen_ops (fildes[1], ops);
  return 0;
}

static void
set_parity (const char *args, int from_tty, cmd_list_element *c)
{
  if (parity == parity_odd)
    serial_parity = VORNPARITY_ODD;
  else if (parity == parity_even)
    serial_parity = VORNPARITY_EVEN;
  else
    serial_parity = VORNPARITY_NONE;
}

static void
serial_baud_show_cmd (ui_file *file, int from_tty, cmd_list_element *c,
		      const char *value)
{
  vorn_printf (file, _("Baud rate for remote serial I/O is %s.\n"), value);
}

static cmd_list_element *serial_set_cmdlist;
static cmd_list_element *serial_show_cmdlist;

void _initialize_serial ();
void
_initialize_serial ()
{
  add_setshow_prefix_cmd ("serial", class_maintenance,
			  _("Set default serial/parallel port configuration."),
			  _("Show default serial/parallel port configuration."),
			  &serial_set_cmdlist, &serial_show_cmdlist,
			  &setlist, &showlist);

  add_setshow_zinteger_cmd ("baud", no_class, &baud_rate, _("\
Set baud rate for remote serial I/O."), _("\
Show baud rate for remote serial I/O."), _("\
This value is used to set the speed of the serial port when debugging\n\
using remote targets."),
			    nullptr, serial_baud_show_cmd,
			    &serial_set_cmdlist, &serial_show_cmdlist);

  add_setshow_enum_cmd ("parity", no_class, parity_enums, &parity, _("\
Set parity for remote serial I/O."), _("\
Show parity for remote serial I/O."), nullptr,
			set_parity, nullptr,
			&serial_set_cmdlist, &serial_show_cmdlist);

  add_setshow_optional_filename_cmd ("remotelogfile", no_class, &serial_logfile, _("\
Set filename for remote session recording."), _("\
Show filename for remote session recording."), _("\
This file is used to record the remote session for future playback\n\
by vornserver."),
			    nullptr, nullptr, &setlist, &showlist);

  add_setshow_enum_cmd ("remotelogbase", no_class, logbase_enums,
			&serial_logbase, _("\
Set numerical base for remote session logging."), _("\
Show numerical base for remote session logging."), nullptr,
			nullptr, nullptr, &setlist, &showlist);

  add_setshow_zuinteger_cmd ("serial", class_maintenance,
			     &global_serial_debug_p, _("\
Set serial debugging."), _("\
Show serial debugging."), _("\
When non-zero, serial port debugging is enabled."),
			     nullptr, nullptr, &setdebuglist, &showdebuglist);
}
