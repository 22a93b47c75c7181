// Talking to the stub directly: "maintenance packet", monitor commands
// and raw packets for other code.

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/rsp-low.h"

#include <ctype.h>
#include <stdarg.h>
#include <string.h>

void
send_remote_packet (vorn::array_view<const char> &buf,
		    send_remote_packet_callbacks *callbacks)
{
  if (buf.size () == 0 || buf.data ()[0] == '\0')
    error (_("a remote packet must not be empty"));

  remote_target *remote = get_current_remote_target ();
  if (remote == nullptr)
    error (_("packets can only be sent to a remote target"));

  callbacks->sending (buf);

  remote->putpkt_binary (buf.data (), buf.size ());
  remote_state *rs = remote->get_remote_state ();
  int bytes = remote->getpkt_sane (&rs->buf, 0);

  if (bytes < 0)
    error (_("error while fetching packet from remote target"));

  vorn::array_view<const char> view (&rs->buf[0], bytes);
  callbacks->received (view);
}

/* Prints both directions, unprintable bytes as hex escapes.  */

class cli_packet_command_callbacks : public send_remote_packet_callbacks
{
public:
  void sending (vorn::array_view<const char> &buf) override
  {
    vorn_puts ("sending: ");
    print_packet (buf);
    vorn_puts ("\n");
  }

  void received (vorn::array_view<const char> &buf) override
  {
    vorn_puts ("received: \"");
    print_packet (buf);
    vorn_puts ("\"\n");
  }

private:
  static void print_packet (vorn::array_view<const char> &buf)
  {
    string_file stb;

    for (size_t i = 0; i < buf.size (); ++i)
      {
	vorn_byte c = buf[i];
	if (isprint (c))
	  vorn_putc (c, &stb);
	else
	  vorn_printf (&stb, "\\x%02x", (unsigned char) c);
      }

    vorn_puts (stb.string ().c_str ());
  }
};

static void
cli_packet_command (const char *args, int from_tty)
{
  cli_packet_command_callbacks cb;
  vorn::array_view<const char> view
    = vorn::make_array_view (args, args == nullptr ? 0 : strlen (args));
  send_remote_packet (view, &cb);
}

void
remote_target::rcmd (const char *command, ui_file *outbuf)
{
  remote_state *rs = get_remote_state ();

  if (!rs->remote_desc)
    error (_("remote rcmd is only available after target open"));

  if (command == NULL)
    command = "";

  std::string packet = "qRcmd,";
  if ((long) (strlen ("qRcmd,") + strlen (command) * 2 + 8)
      > get_remote_packet_size ())
    error (_("\"monitor\" command ``%s'' is too long."), command);

  packet += bin2hex ((const vorn_byte *) command, strlen (command));

  if (putpkt (packet.c_str ()) < 0)
    error (_("Communication problem with target."));

  /* The stub may stream output before it is done.  */
  for (;;)
    {
      QUIT;

      rs->buf[0] = '\0';
      if (getpkt_sane (&rs->buf, 0) == -1)
	{
	  /* A slow command keeps the user waiting.  */
	  continue;
	}
      char *buf = rs->buf.data ();
      if (buf[0] == '\0')
	error (_("Target does not support this command."));
      if (buf[0] == 'O' && buf[1] != 'K')
	{
	  remote_console_output (buf + 1);
	  continue;
	}
      if (strcmp (buf, "OK") == 0)
	break;
      if (strlen (buf) == 3 && buf[0] == 'E'
	  && isxdigit ((unsigned char) buf[1])
	  && isxdigit ((unsigned char) buf[2]))
	error (_("Protocol error with Rcmd"));

      for (char *p = buf; p[0] != '\0' && p[1] != '\0'; p += 2)
	{
	  char c = (fromhex (p[0]) << 4) + fromhex (p[1]);

	  vorn_putc (c, outbuf);
	}
      break;
    }
}

packet_result
remote_target::remote_send_printf (const char *format, ...)
{
  remote_state *rs = get_remote_state ();
  int max_size = get_remote_packet_size ();
  va_list ap;

  va_start (ap, format);
  rs->buf[0] = '\0';
  int size = vsnprintf (rs->buf.data (), max_size, format, ap);
  va_end (ap);

  if (size >= max_size)
    internal_error (_("Too long remote packet."));

  if (putpkt (rs->buf) < 0)
    error (_("Communication problem with target."));

  rs->buf[0] = '\0';
  getpkt (&rs->buf, 0);

  return packet_check_result (rs->buf.data ());
}

void _initialize_remote_raw ();
void
_initialize_remote_raw ()
{
  add_cmd ("packet", class_maintenance, cli_packet_command, _("\
Send an arbitrary packet to a remote target.\n\
   maintenance packet TEXT\n\
If VORN is talking to an inferior via the VORN serial protocol, then\n\
this command sends the string TEXT to the inferior, and displays the\n\
response packet.  VORN supplies the initial `$' character, and the\n\
terminating `#' character and checksum."),
	   &maintenancelist);
}
