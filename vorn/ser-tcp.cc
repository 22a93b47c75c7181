// The "tcp" transport: TCP and UDP sockets to HOST:PORT, connected
// without blocking, retried while the peer refuses, within a time limit.

#include "vorn/defs.h"
#include "vorn/ser-tcp.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-setshow.h"
#include "vorn/command.h"
#include "vorn/event-top.h"
#include "vorn/ser-base.h"
#include "vorn/utils.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/netstuff.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <string.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>

/* "set tcp auto-retry".  */
static bool tcp_auto_retry = true;

/* "set tcp connect-timeout" in seconds; UINT_MAX is unlimited.  */
static unsigned int tcp_retry_limit = 15;

/* Polls of the first second of a connect, after which each poll is one
   second.  */
#define POLL_INTERVAL 5

/* Wait one slice for SOCK to connect, or with SOCK -1 just pause.  1 when
   ready, 0 when not yet, -1 with errno ETIMEDOUT when the time limit is
   spent or EINTR when interrupted.  POLLS counts across the whole open.  */

static int
wait_for_connect (int sock, unsigned int *polls)
{
  if (tcp_retry_limit != UINT_MAX
      && *polls > tcp_retry_limit * POLL_INTERVAL)
    {
      errno = ETIMEDOUT;
      return -1;
    }

  struct timeval t;
  if (*polls < POLL_INTERVAL)
    {
      t.tv_sec = 0;
      t.tv_usec = 1000000 / POLL_INTERVAL;
    }
  else
    {
      t.tv_sec = 1;
      t.tv_usec = 0;
    }

  int n;
  if (sock >= 0)
    {
      fd_set rset, wset, eset;

      FD_ZERO (&rset);
      FD_SET (sock, &rset);
      wset = rset;
      eset = rset;
      n = interruptible_select (sock + 1, &rset, &wset, &eset, &t);
    }
  else
    n = interruptible_select (0, nullptr, nullptr, nullptr, &t);

  if (n > 0 || *polls < POLL_INTERVAL)
    (*polls)++;
  else
    (*polls) += POLL_INTERVAL;

  return n;
}

/* Try one resolved address; the connected socket, or -1 with errno set.
   *REFUSED notes a refused attempt.  */

static int
try_connect (const struct addrinfo *ainfo, unsigned int *polls,
	     bool *refused)
{
  int sock = vorn_socket_cloexec (ainfo->ai_family, ainfo->ai_socktype,
				  ainfo->ai_protocol);
  if (sock < 0)
    return -1;

  int flags = fcntl (sock, F_GETFL, 0);
  fcntl (sock, F_SETFL, flags | O_NONBLOCK);

  int n = connect (sock, ainfo->ai_addr, ainfo->ai_addrlen);
  int err = n < 0 ? errno : 0;

  if (n < 0 && err != EINPROGRESS)
    {
      if (err == ECONNREFUSED)
	*refused = true;
      close (sock);
      errno = err;
      return -1;
    }

  if (n < 0)
    {
      do
	n = wait_for_connect (sock, polls);
      while (n == 0);

      if (n < 0)
	{
	  err = errno;
	  close (sock);
	  errno = err;
	  return -1;
	}
    }

  socklen_t len = sizeof (err);
  int ret = getsockopt (sock, SOL_SOCKET, SO_ERROR, &err, &len);
  if (ret < 0 || err != 0)
    {
      if (ret < 0)
	err = errno;
      if (err == ECONNREFUSED)
	*refused = true;
      close (sock);
      errno = err;
      return -1;
    }

  fcntl (sock, F_SETFL, flags);
  return sock;
}

int
net_open (serial *scb, const char *name)
{
  struct addrinfo hint;
  struct addrinfo *ainfo;

  memset (&hint, 0, sizeof (hint));
  hint.ai_family = AF_UNSPEC;
  hint.ai_socktype = SOCK_STREAM;
  hint.ai_protocol = IPPROTO_TCP;

  parsed_connection_spec parsed = parse_connection_spec (name, &hint);

  if (parsed.port_str.empty ())
    error (_("Missing port on hostname '%s'"), name);

  int r = getaddrinfo (parsed.host_str.c_str (), parsed.port_str.c_str (),
		       &hint, &ainfo);
  if (r != 0)
    {
      vorn_printf (vorn_stderr, _("%s: cannot resolve name: %s\n"), name,
		   gai_strerror (r));
      errno = ENOENT;
      return -1;
    }

  scoped_free_addrinfo free_ainfo (ainfo);

  unsigned int polls = 0;
  int sock = -1;
  for (;;)
    {
      bool refused = false;
      int last_errno = 0;

      for (const addrinfo *iter = ainfo; iter != nullptr;
	   iter = iter->ai_next)
	{
	  sock = try_connect (iter, &polls, &refused);
	  if (sock >= 0)
	    break;
	  last_errno = errno;
	}

      if (sock >= 0)
	break;

      if (tcp_auto_retry && refused
	  && wait_for_connect (-1, &polls) >= 0)
	continue;

      scb->fd = -1;
      errno = last_errno;
      return -1;
    }

  scb->fd = sock;

  if (ainfo->ai_socktype == SOCK_STREAM)
    {
      int tmp = 1;
      setsockopt (scb->fd, IPPROTO_TCP, TCP_NODELAY, &tmp, sizeof (tmp));
    }

  /* A peer that goes away must show as a write error, not kill us.  */
  signal (SIGPIPE, SIG_IGN);
  return 0;
}

void
net_close (serial *scb)
{
  if (scb->fd == -1)
    return;
  close (scb->fd);
  scb->fd = -1;
}

ssize_t
net_read_prim (serial *scb, size_t count)
{
  return recv (scb->fd, scb->buf, count, 0);
}

ssize_t
net_write_prim (serial *scb, const void *buf, size_t count)
{
  return send (scb->fd, buf, count, 0);
}

int
ser_tcp_send_break (serial *scb)
{
  /* Telnet IAC BREAK.  */
  static const unsigned char break_bytes[] = { 0xff, 0xf3 };
  return serial_write (scb, break_bytes, sizeof break_bytes);
}

static const serial_ops tcp_ops =
{
  "tcp",
  net_open,
  net_close,
  nullptr,
  ser_base_readchar,
  ser_base_write,
  ser_base_flush_output,
  ser_base_flush_input,
  ser_tcp_send_break,
  ser_base_raw,
  ser_base_get_tty_state,
  ser_base_copy_tty_state,
  ser_base_set_tty_state,
  ser_base_print_tty_state,
  ser_base_setbaudrate,
  ser_base_setstopbits,
  ser_base_setparity,
  ser_base_drain_output,
  ser_base_async,
  net_read_prim,
  net_write_prim,
  nullptr,
};

static cmd_list_element *tcp_set_cmdlist;
static cmd_list_element *tcp_show_cmdlist;

void _initialize_ser_tcp ();
void
_initialize_ser_tcp ()
{
  serial_add_interface (&tcp_ops);

  add_setshow_prefix_cmd ("tcp", class_maintenance, _("\
TCP protocol specific variables.\n\
Configure variables specific to remote TCP connections."), _("\
TCP protocol specific variables.\n\
Configure variables specific to remote TCP connections."),
			  &tcp_set_cmdlist, &tcp_show_cmdlist,
			  &setlist, &showlist);

  add_setshow_boolean_cmd ("auto-retry", class_obscure, &tcp_auto_retry, _("\
Set auto-retry on socket connect."), _("\
Show auto-retry on socket connect."), nullptr,
			   nullptr, nullptr,
			   &tcp_set_cmdlist, &tcp_show_cmdlist);

  add_setshow_uinteger_cmd ("connect-timeout", class_obscure,
			    &tcp_retry_limit, _("\
Set timeout limit in seconds for socket connection."), _("\
Show timeout limit in seconds for socket connection."), _("\
If set to \"unlimited\", VORN will keep attempting to establish a\n\
connection forever, unless interrupted with Ctrl-c.\n\
The default is 15 seconds."),
			    nullptr, nullptr,
			    &tcp_set_cmdlist, &tcp_show_cmdlist);
}
