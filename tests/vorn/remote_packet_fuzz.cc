// Fuzzes what a stub sends: the bytes of one connection go through the
// framing (checksums, run-length expansion, notifications, junk), and
// every packet that comes out goes through the stop-reply, host I/O and
// reply-class parsers.  No input may crash, hang or grow without bound.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "vorn/interps.h"
#include "vorn/main.h"
#include "vorn/remote-internal.h"
#include "vorn/serial.h"
#include "vorn/top.h"

static bool
set_up ()
{
  FILE *in = fopen ("/dev/null", "r");
  FILE *out = fopen ("/dev/null", "w");
  main_ui = current_ui = new ui (in, out, out);
  batch_flag = 1;
  vorn_init ();
  set_top_level_interpreter ("console");
  execute_command ("maintenance set internal-error corefile no", 0);
  execute_command ("maintenance set internal-warning corefile no", 0);
  return true;
}

/* The largest buffer the reader may hold after SIZE input bytes when it
   started with START: every two bytes of a run expand to at most 226, and
   a buffer that grows at most doubles.  */

static size_t
bound (size_t start, size_t size)
{
  return 2 * (start + size * 113 + 16);
}

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  static bool ready = set_up ();
  (void) ready;

  if (size < 1)
    return 0;

  /* The first byte chooses the connection's modes.  */
  uint8_t modes = data[0];
  data++;
  size--;

  int sv[2];
  if (socketpair (AF_UNIX, SOCK_STREAM, 0, sv) != 0)
    return 0;
  /* A socket buffer holds any input the fuzzer makes.  */
  int big = 1 << 22;
  setsockopt (sv[1], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
  setsockopt (sv[0], SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
  if (write (sv[1], data, size) != (ssize_t) size)
    {
      close (sv[0]);
      close (sv[1]);
      return 0;
    }
  /* The end of the input is the end of the connection.  */
  shutdown (sv[1], SHUT_WR);

  remote_target *remote = new remote_target ();
  /* As every caller has it: sized for the architecture's registers.  */
  remote_state *rs = remote->get_remote_state ();
  const size_t start = rs->buf.size ();
  rs->remote_desc = serial_fdopen (sv[0]);
  rs->noack_mode = (modes & 1) != 0;
  reset_all_packet_configs_support ();
  remote_protocol_packets[PACKET_multiprocess_feature].support
    = (modes & 2) ? PACKET_ENABLE : PACKET_DISABLE;
  remote_protocol_packets[PACKET_swbreak_feature].support
    = (modes & 4) ? PACKET_ENABLE : PACKET_DISABLE;
  remote_timeout = 0;

  try
    {
      for (;;)
	{
	  int is_notif = 0;
	  int len = remote->getpkt_or_notif_sane_1 (&rs->buf, 0, 0,
						    &is_notif);
	  if (rs->buf.size () > bound (start, size))
	    __builtin_trap ();
	  if (len < 0)
	    continue;
	  if ((size_t) len >= rs->buf.size ())
	    __builtin_trap ();

	  std::string packet (rs->buf.data (), len);
	  try
	    {
	      stop_reply event;
	      remote->remote_parse_stop_reply (packet.c_str (), &event);
	    }
	  catch (const vorn_exception_error &ex)
	    {
	      if (ex.message == nullptr || ex.message->empty ())
		__builtin_trap ();
	    }
	  packet_check_result (packet.c_str ());
	  int retcode;
	  fileio_error err;
	  const char *attachment;
	  remote_hostio_parse_result (packet.c_str (), &retcode, &err,
				      &attachment);
	  if (attachment != nullptr
	      && (attachment < packet.c_str ()
		  || attachment > packet.c_str () + packet.size ()))
	    __builtin_trap ();
	}
    }
  catch (const vorn_exception_error &ex)
    {
      /* The end of the connection, or a checksum that is no number.  */
    }

  serial_un_fdopen (rs->remote_desc);
  rs->remote_desc = nullptr;
  close (sv[0]);
  close (sv[1]);
  delete remote;
  return 0;
}
