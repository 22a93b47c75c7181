// Framing of the remote protocol: "$body#xx" packets with checksums,
// acknowledgements and retransmission, run-length encoded replies,
// notifications, console output, and the loss of the connection.

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vorn/event-top.h"
#include "vorn/extension.h"
#include "vorn/serial.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/rsp-low.h"
#include "vornsupport/scoped_restore.h"

#include <errno.h>
#include <string.h>

int watchdog = 0;
bool remote_debug = false;
int remote_packet_max_chars = 512;

static const char interrupt_sequence_control_c[] = "Ctrl-C";
static const char interrupt_sequence_break[] = "BREAK";
static const char interrupt_sequence_break_g[] = "BREAK-g";
const char *const interrupt_sequence_modes[]
  = { interrupt_sequence_control_c, interrupt_sequence_break,
      interrupt_sequence_break_g, nullptr };
const char *interrupt_sequence_mode = interrupt_sequence_control_c;
bool interrupt_on_connect = false;

/* The remote target whose I/O the remote quit handler serves.  */
static remote_target *curr_quit_handler_target;

std::string
escape_buffer (const char *buf, int n)
{
  string_file stb;

  stb.putstrn (buf, n, '\\');
  return stb.release ();
}

/* FRAME for "set debug remote", cut at remote-packet-max-chars.  */

static void
remote_debug_packet (const char *what, const char *frame, int len)
{
  if (remote_packet_max_chars >= 0 && len > remote_packet_max_chars)
    {
      std::string str = escape_buffer (frame, remote_packet_max_chars);
      remote_debug_printf_nofunc ("%s: %s [%d bytes omitted]", what,
				  str.c_str (),
				  len - remote_packet_max_chars);
    }
  else
    {
      std::string str = escape_buffer (frame, len);
      remote_debug_printf_nofunc ("%s: %s", what, str.c_str ());
    }
}

/* The quit handler while the remote target reads or writes.  */

static void
remote_serial_quit_handler ()
{
  remote_target *remote = curr_quit_handler_target;
  remote_state *rs = &remote->m_remote_state;

  if (!check_quit_flag ())
    return;

  if (rs->starting_up)
    quit ();
  else if (rs->got_ctrlc_during_io)
    {
      if (query (_("The target is not responding to VORN commands.\n"
		   "Stop debugging it? ")))
	{
	  remote_unpush_target (remote);
	  throw_error (TARGET_CLOSE_ERROR, _("Disconnected from target."));
	}
    }
  else if (!target_terminal::is_ours () && rs->ctrlc_pending_p)
    remote->interrupt_query ();
  else if (!target_terminal::is_ours () && rs->waiting_for_stop_reply)
    target_interrupt ();
  else
    rs->got_ctrlc_during_io = true;
}

/* Install the remote quit handler for the duration of one serial call.  */

class scoped_remote_io
{
public:
  explicit scoped_remote_io (remote_target *target)
    : m_saved_handler (quit_handler),
      m_saved_target (curr_quit_handler_target)
  {
    curr_quit_handler_target = target;
    quit_handler = remote_serial_quit_handler;
  }

  ~scoped_remote_io ()
  {
    quit_handler = m_saved_handler;
    curr_quit_handler_target = m_saved_target;
  }

  DISABLE_COPY_AND_ASSIGN (scoped_remote_io);

private:
  quit_handler_ftype *m_saved_handler;
  remote_target *m_saved_target;
};

void
remote_target::interrupt_query ()
{
  remote_state *rs = get_remote_state ();

  if (rs->waiting_for_stop_reply && rs->ctrlc_pending_p)
    {
      if (query (_("The target is not responding to interrupt requests.\n"
		   "Stop debugging it? ")))
	{
	  remote_unpush_target (this);
	  throw_error (TARGET_CLOSE_ERROR, _("Disconnected from target."));
	}
    }
  else
    {
      if (query (_("Interrupted while waiting for the program.\n"
		   "Give up waiting? ")))
	quit ();
    }
}

int
remote_target::readchar (int timeout)
{
  int ch;
  remote_state *rs = &m_remote_state;

  {
    scoped_remote_io io (this);

    rs->got_ctrlc_during_io = false;
    ch = serial_readchar (rs->remote_desc, timeout);
    if (rs->got_ctrlc_during_io)
      set_quit_flag ();
  }

  if (ch >= 0)
    return ch;

  switch ((enum serial_rc) ch)
    {
    case SERIAL_EOF:
      remote_unpush_target (this);
      throw_error (TARGET_CLOSE_ERROR, _("Remote connection closed"));
    case SERIAL_ERROR:
      {
	int saved_errno = errno;
	remote_unpush_target (this);
	throw_error (TARGET_CLOSE_ERROR, "%s: %s.",
		     _("Remote communication error.  Target disconnected."),
		     safe_strerror (saved_errno));
      }
    case SERIAL_TIMEOUT:
      break;
    }
  return ch;
}

void
remote_target::remote_serial_write (const char *str, int len)
{
  remote_state *rs = &m_remote_state;
  int failed;
  int saved_errno;

  {
    scoped_remote_io io (this);

    rs->got_ctrlc_during_io = false;
    failed = serial_write (rs->remote_desc, str, len);
    saved_errno = errno;
    if (rs->got_ctrlc_during_io)
      set_quit_flag ();
  }

  if (failed)
    {
      remote_unpush_target (this);
      throw_error (TARGET_CLOSE_ERROR, "%s: %s.",
		   _("Remote communication error.  Target disconnected."),
		   safe_strerror (saved_errno));
    }
}

void
remote_target::send_interrupt_sequence ()
{
  remote_state *rs = get_remote_state ();

  if (interrupt_sequence_mode == interrupt_sequence_control_c)
    remote_serial_write ("\x03", 1);
  else if (interrupt_sequence_mode == interrupt_sequence_break)
    serial_send_break (rs->remote_desc);
  else if (interrupt_sequence_mode == interrupt_sequence_break_g)
    {
      serial_send_break (rs->remote_desc);
      remote_serial_write ("g", 1);
    }
  else
    internal_error (_("Invalid value for interrupt_sequence_mode: %s."),
		    interrupt_sequence_mode);
}

int
remote_target::putpkt (const char *buf)
{
  return putpkt_binary (buf, strlen (buf));
}

int
remote_target::putpkt_binary (const char *buf, int cnt)
{
  remote_state *rs = get_remote_state ();
  int tcount = 0;

  if (!target_is_non_stop_p () && target_is_async_p ()
      && rs->waiting_for_stop_reply)
    error (_("Cannot execute this command while the target is running.\n"
	     "Use the \"interrupt\" command to stop the target\n"
	     "and then try again."));

  /* A frame of its own: notifications read while waiting for the
     acknowledgement reuse the shared buffer.  */
  std::vector<char> frame (cnt + 6);
  int csum = packet_checksum (buf, cnt);
  char *p = frame.data ();

  *p++ = '$';
  memcpy (p, buf, cnt);
  p += cnt;
  *p++ = '#';
  *p++ = tohex ((csum >> 4) & 0xf);
  *p++ = tohex (csum & 0xf);
  *p = '\0';
  int frame_len = p - frame.data ();

  for (;;)
    {
      if (remote_debug)
	remote_debug_packet ("Sending packet", frame.data (), frame_len);

      remote_serial_write (frame.data (), frame_len);

      if (rs->noack_mode)
	return 0;

      /* Wait for the acknowledgement, skipping what the stub may send in
	 between.  */
      for (;;)
	{
	  int ch = readchar (remote_timeout);

	  switch (ch)
	    {
	    case '+':
	      remote_debug_printf_nofunc ("Received Ack");
	      return 1;
	    case '-':
	      remote_debug_printf_nofunc ("Received Nak");
	      [[fallthrough]];
	    case SERIAL_TIMEOUT:
	      tcount++;
	      if (tcount > 3)
		return 0;
	      break;
	    case '$':
	      {
		remote_debug_printf_nofunc
		  ("Packet instead of Ack, ignoring it");
		/* The stub resends a reply whose acknowledgement it lost;
		   answer it and keep waiting.  */
		skip_frame ();
		remote_serial_write ("+", 1);
		continue;
	      }
	    case '%':
	      {
		long val = read_frame (&rs->buf);
		if (val >= 0)
		  {
		    remote_debug_printf_nofunc ("  Notification received: %s",
						rs->buf.data ());
		    handle_notification (rs->buf.data ());
		    /* The stub keeps resending while the notification
		       is not handled; the packet is still to be
		       acknowledged.  */
		    tcount = 0;
		  }
		else
		  remote_debug_printf_nofunc ("Junk: %c%s", ch & 0177,
					      rs->buf.data ());
		continue;
	      }
	    default:
	      remote_debug_printf_nofunc ("Junk: %c%s", ch & 0177,
					  rs->buf.data ());
	      continue;
	    }
	  break;		/* Retransmit.  */
	}
    }
}

int
remote_target::skip_frame ()
{
  int c;

  for (;;)
    {
      c = readchar (remote_timeout);
      switch (c)
	{
	case SERIAL_TIMEOUT:
	  return c;
	case '*':
	  /* The count byte of a run is no frame end.  */
	  c = readchar (remote_timeout);
	  if (c < 0)
	    return c;
	  continue;
	case '#':
	  c = readchar (remote_timeout);
	  if (c < 0)
	    return c;
	  return readchar (remote_timeout);
	default:
	  continue;
	}
    }
}

long
remote_target::read_frame (std::vector<char> *buf_p)
{
  remote_state *rs = &m_remote_state;
  unsigned char csum = 0;
  long bc = 0;

  for (;;)
    {
      char *buf = buf_p->data ();
      int c = readchar (remote_timeout);

      switch (c)
	{
	case SERIAL_TIMEOUT:
	  remote_debug_printf ("Timeout in mid-packet, retrying");
	  return -1;

	case '$':
	  remote_debug_printf ("Saw new packet start in middle of old one");
	  return -1;

	case '#':
	  {
	    buf[bc] = '\0';

	    int check_0 = readchar (remote_timeout);
	    int check_1 = 0;
	    if (check_0 >= 0)
	      check_1 = readchar (remote_timeout);

	    if (check_0 == SERIAL_TIMEOUT || check_1 == SERIAL_TIMEOUT)
	      {
		remote_debug_printf ("Timeout in checksum, retrying");
		return -1;
	      }
	    else if (check_0 < 0 || check_1 < 0)
	      {
		remote_debug_printf ("Communication error in checksum");
		return -1;
	      }

	    /* Without acknowledgements the transport is trusted.  */
	    if (rs->noack_mode)
	      return bc;

	    int pktcsum = (fromhex (check_0) << 4) | fromhex (check_1);
	    if (csum == pktcsum)
	      return bc;

	    std::string str = escape_buffer (buf, bc);
	    remote_debug_printf ("Bad checksum, sentsum=0x%x, csum=0x%x, "
				 "buf=%s", pktcsum, csum, str.c_str ());
	    return -1;
	  }

	case '*':
	  {
	    csum += c;
	    c = readchar (remote_timeout);
	    if (c < 0)
	      {
		buf[bc] = '\0';
		remote_debug_printf ("Timeout in mid-packet, retrying");
		return -1;
	      }
	    csum += c;
	    int repeat = c - ' ' + 3;

	    /* The run repeats the byte before it, so it cannot come
	       first.  */
	    if (repeat > 0 && repeat <= 255 && bc > 0)
	      {
		if (bc + repeat - 1 >= (long) buf_p->size () - 1)
		  {
		    buf_p->resize (buf_p->size () + repeat);
		    buf = buf_p->data ();
		  }

		memset (&buf[bc], buf[bc - 1], repeat);
		bc += repeat;
		continue;
	      }

	    buf[bc] = '\0';
	    vorn_printf (_("Invalid run length encoding: %s\n"), buf);
	    return -1;
	  }

	default:
	  {
	    /* The plain bytes the serial already holds come in one block;
	       a frame end, a run or a new start goes the byte-wise way.  */
	    size_t avail;
	    const unsigned char *in
	      = serial_buffered (rs->remote_desc, &avail);
	    size_t n = avail;
	    for (int stop : { '#', '*', '$' })
	      if (const void *at = n > 0 ? memchr (in, stop, n) : nullptr)
		n = static_cast<const unsigned char *> (at) - in;

	    while (bc + (long) n >= (long) buf_p->size () - 1)
	      buf_p->resize (buf_p->size () * 2);
	    buf = buf_p->data ();

	    buf[bc++] = c;
	    csum += c;
	    if (n > 0)
	      memcpy (&buf[bc], in, n);
	    bc += n;
	    /* Without acknowledgements the sum is never compared.  */
	    if (!rs->noack_mode)
	      csum += packet_checksum ((const char *) in, n);
	    serial_take_buffered (rs->remote_desc, n);
	    continue;
	  }
	}
    }
}

void
remote_target::getpkt (std::vector<char> *buf, int forever)
{
  getpkt_or_notif_sane_1 (buf, forever, 0, nullptr);
}

int
remote_target::getpkt_sane (std::vector<char> *buf, int forever)
{
  return getpkt_or_notif_sane_1 (buf, forever, 0, nullptr);
}

int
remote_target::getpkt_or_notif_sane (std::vector<char> *buf, int forever,
				     int *is_notif)
{
  return getpkt_or_notif_sane_1 (buf, forever, 1, is_notif);
}

/* The packet-sized attempts of a read before it gives up.  */
#define MAX_TRIES 3

int
remote_target::getpkt_or_notif_sane_1 (std::vector<char> *buf, int forever,
				       int expecting_notif, int *is_notif)
{
  remote_state *rs = &m_remote_state;
  int c;
  int tries;
  int timeout;
  long val = -1;

  strcpy (buf->data (), "timeout");

  if (forever)
    timeout = watchdog > 0 ? watchdog : -1;
  else if (expecting_notif)
    timeout = 0;
  else
    timeout = remote_timeout;

  for (;;)
    {
      for (tries = 1; tries <= MAX_TRIES; tries++)
	{
	  /* Everything up to a frame start is noise.  */
	  do
	    c = readchar (timeout);
	  while (c != SERIAL_TIMEOUT && c != '$' && c != '%');

	  if (c == SERIAL_TIMEOUT)
	    {
	      if (expecting_notif)
		return -1;

	      if (forever)
		{
		  remote_unpush_target (this);
		  throw_error (TARGET_CLOSE_ERROR,
			       _("Watchdog timeout has expired.  "
				 "Target detached."));
		}

	      remote_debug_printf ("Timed out.");
	    }
	  else
	    {
	      val = read_frame (buf);
	      if (val >= 0)
		break;
	    }

	  remote_serial_write ("-", 1);
	}

      if (tries > MAX_TRIES)
	{
	  vorn_printf (_("Ignoring packet error, continuing...\n"));
	  if (!rs->noack_mode)
	    remote_serial_write ("+", 1);
	  return -1;
	}

      if (c == '$')
	{
	  if (remote_debug)
	    remote_debug_packet ("Packet received", buf->data (), val);

	  if (!rs->noack_mode)
	    remote_serial_write ("+", 1);
	  if (is_notif != nullptr)
	    *is_notif = 0;
	  return val;
	}

      /* A notification.  */
      remote_debug_printf_nofunc ("  Notification received: %s",
				  buf->data ());
      if (is_notif != nullptr)
	*is_notif = 1;

      handle_notification (buf->data ());

      if (expecting_notif)
	return val;
    }
}

void
remote_target::remote_get_noisy_reply ()
{
  remote_state *rs = get_remote_state ();

  for (;;)
    {
      QUIT;
      getpkt (&rs->buf, 0);
      char *buf = rs->buf.data ();

      if (buf[0] == 'E')
	{
	  if (buf[1] == '1' && buf[2] == '0' && buf[3] == '\0')
	    error (_("remote: error in outgoing packet."));
	  if (buf[1] == '1')
	    error (_("remote: error in outgoing packet at field #%ld."),
		   strtol (buf + 2, nullptr, 16));
	  error (_("Target returns error code '%s'."), buf + 1);
	}
      else if (startswith (buf, "qRelocInsn:"))
	{
	  /* Relocating instructions belongs to fast tracepoints, which this
	     client does not download: refuse it.  */
	  const char *p = buf + strlen ("qRelocInsn:");
	  ULONGEST ul;
	  p = unpack_varlen_hex (p, &ul);
	  if (*p != ';')
	    error (_("invalid qRelocInsn packet: %s"), buf);
	  putpkt ("E01");
	}
      else if (buf[0] == 'O' && buf[1] != 'K')
	remote_console_output (buf + 1);
      else
	return;
    }
}

void
remote_console_output (const char *msg)
{
  for (const char *p = msg; p[0] != '\0' && p[1] != '\0'; p += 2)
    {
      char tb[2];

      tb[0] = (fromhex (p[0]) << 4) + fromhex (p[1]);
      tb[1] = 0;
      vorn_stdtarg->puts (tb);
    }
  vorn_stdtarg->flush ();
}

int
hexnumstr (char *buf, ULONGEST num)
{
  int len = 0;

  for (ULONGEST n = num; n != 0; n >>= 4)
    len++;
  if (len == 0)
    len = 1;

  buf[len] = '\0';
  for (int i = len - 1; i >= 0; i--)
    {
      buf[i] = "0123456789abcdef"[num & 0xf];
      num >>= 4;
    }
  return len;
}

/* Append TEXT of LEN bytes at *BUFFER, with *LEFT bytes of room.  */

static void
remote_buffer_add (char **buffer, int *left, const char *text, size_t len)
{
  if (len > (size_t) *left)
    error (_("Packet too long for target."));

  memcpy (*buffer, text, len);
  *buffer += len;
  *left -= len;

  /* Terminated only while there is room for the terminator.  */
  if (*left > 0)
    **buffer = '\0';
}

void
remote_buffer_add_string (char **buffer, int *left, const char *string)
{
  remote_buffer_add (buffer, left, string, strlen (string));
}

void
remote_buffer_add_bytes (char **buffer, int *left, const vorn_byte *bytes,
			 int len)
{
  std::string hex = bin2hex (bytes, len);
  remote_buffer_add (buffer, left, hex.data (), hex.size ());
}

void
remote_buffer_add_int (char **buffer, int *left, ULONGEST value)
{
  char digits[32];
  int len = hexnumstr (digits, value);
  remote_buffer_add (buffer, left, digits, len);
}
