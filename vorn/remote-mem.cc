// Memory and target objects over the remote protocol: the m, M and X
// packets with their sizing rules and settings, and qXfer reads and
// writes of the other objects.

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/inferior.h"
#include "vorn/memory-map.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/command.h"
#include "vorn/target-section.h"
#include "vorn/target.h"
#include "vorn/tracepoint.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/rsp-low.h"
#include "vornsupport/scoped_restore.h"
#include "vornsupport/search.h"

#include <libiberty.h>

#include <ctype.h>
#include <string.h>

/* The smallest memory packet that still carries data.  */
#define MIN_MEMORY_PACKET_SIZE 20

/* The size of a fixed memory packet left at 0.  */
#define DEFAULT_MAX_MEMORY_PACKET_SIZE_FIXED 16384

/* Multi-packet writes end each packet on this many units.  */
#define REMOTE_ALIGN_WRITES 16

struct memory_packet_config
{
  const char *name;
  long size;
  int fixed_p;
};

static memory_packet_config memory_read_packet_config
  = { "memory-read-packet-size", 0, 0 };
static memory_packet_config memory_write_packet_config
  = { "memory-write-packet-size", 0, 0 };

/* "set remoteaddresssize": address bits sent; 0 for the architecture's.  */
static unsigned int remote_address_size;

long
remote_target::get_memory_packet_size (memory_packet_config *config)
{
  remote_state *rs = get_remote_state ();
  remote_arch_state *rsa
    = rs->get_remote_arch_state (current_inferior ()->vornarch);

  long what_they_get;
  if (config->fixed_p)
    {
      if (config->size <= 0)
	what_they_get = DEFAULT_MAX_MEMORY_PACKET_SIZE_FIXED;
      else
	what_they_get = config->size;
    }
  else
    {
      what_they_get = get_remote_packet_size ();
      if (config->size > 0 && what_they_get > config->size)
	what_they_get = config->size;

      /* A stub that never said otherwise takes packets no longer than
	 its register reply.  */
      if (rs->explicit_packet_size == 0
	  && rsa->actual_register_packet_size > 0
	  && what_they_get > rsa->actual_register_packet_size)
	what_they_get = rsa->actual_register_packet_size;
    }
  if (what_they_get < MIN_MEMORY_PACKET_SIZE)
    what_they_get = MIN_MEMORY_PACKET_SIZE;

  if ((long) rs->buf.size () < what_they_get + 1)
    rs->buf.resize (2 * what_they_get);

  return what_they_get;
}

long
remote_target::get_memory_write_packet_size ()
{
  return get_memory_packet_size (&memory_write_packet_config);
}

long
remote_target::get_memory_read_packet_size ()
{
  long size = get_memory_packet_size (&memory_read_packet_config);

  if (size > get_remote_packet_size ())
    size = get_remote_packet_size ();
  return size;
}

ULONGEST
remote_target::get_memory_xfer_limit ()
{
  return get_memory_write_packet_size ();
}

static void
set_memory_packet_size (const char *args, memory_packet_config *config)
{
  int fixed_p = config->fixed_p;
  long size = config->size;

  if (args == NULL)
    error (_("Argument required (integer, `fixed' or `limited')."));
  else if (strcmp (args, "hard") == 0
	   || strcmp (args, "fixed") == 0)
    fixed_p = 1;
  else if (strcmp (args, "soft") == 0
	   || strcmp (args, "limit") == 0)
    fixed_p = 0;
  else
    {
      char *end;

      size = strtoul (args, &end, 0);
      if (args == end)
	error (_("Invalid %s (bad syntax)."), config->name);
    }

  if (fixed_p && !config->fixed_p)
    {
      long query_size = size <= 0 ? DEFAULT_MAX_MEMORY_PACKET_SIZE_FIXED
				  : size;

      if (! query (_("The target may not be able to correctly handle a %s\n"
		     "of %ld bytes. Change the packet size? "),
		   config->name, query_size))
	error (_("Packet size not changed."));
    }

  config->fixed_p = fixed_p;
  config->size = size;
}

static void
show_memory_packet_size (memory_packet_config *config)
{
  if (config->size == 0)
    vorn_printf (_("The %s is 0 (default). "), config->name);
  else
    vorn_printf (_("The %s is %ld. "), config->name, config->size);

  if (config->fixed_p)
    vorn_printf (_("Packets are fixed at %ld bytes.\n"),
		 config->size <= 0 ? (long) DEFAULT_MAX_MEMORY_PACKET_SIZE_FIXED
				   : config->size);
  else
    {
      remote_target *remote = get_current_remote_target ();

      if (remote != NULL)
	vorn_printf (_("Packets are limited to %ld bytes.\n"),
		     remote->get_memory_packet_size (config));
      else
	vorn_puts ("The actual limit will be further reduced "
		   "dependent on the target.\n");
    }
}

static void
set_memory_write_packet_size (const char *args, int from_tty)
{
  set_memory_packet_size (args, &memory_write_packet_config);
}

static void
show_memory_write_packet_size (const char *args, int from_tty)
{
  show_memory_packet_size (&memory_write_packet_config);
}

static void
set_memory_read_packet_size (const char *args, int from_tty)
{
  set_memory_packet_size (args, &memory_read_packet_config);
}

static void
show_memory_read_packet_size (const char *args, int from_tty)
{
  show_memory_packet_size (&memory_read_packet_config);
}

CORE_ADDR
remote_target::remote_address_masked (CORE_ADDR addr)
{
  unsigned int address_size = remote_address_size;

  if (address_size == 0)
    address_size = vornarch_addr_bit (current_inferior ()->vornarch);

  if (address_size > 0 && address_size < (sizeof (ULONGEST) * 8))
    {
      ULONGEST mask = 1;
      mask = (mask << address_size) - 1;
      addr &= mask;
    }
  return addr;
}

void
remote_target::check_binary_download (CORE_ADDR addr)
{
  remote_state *rs = get_remote_state ();

  switch (packet_support (PACKET_X))
    {
    case PACKET_DISABLE:
      break;
    case PACKET_ENABLE:
      break;
    case PACKET_SUPPORT_UNKNOWN:
      {
	char *p = rs->buf.data ();
	*p++ = 'X';
	p += hexnumstr (p, (ULONGEST) addr);
	*p++ = ',';
	p += hexnumstr (p, (ULONGEST) 0);
	*p++ = ':';
	*p = '\0';

	putpkt_binary (rs->buf.data (), (int) (p - rs->buf.data ()));
	getpkt (&rs->buf, 0);

	if (rs->buf[0] == '\0')
	  {
	    remote_debug_printf ("binary downloading NOT supported by target");
	    remote_protocol_packets[PACKET_X].support = PACKET_DISABLE;
	  }
	else
	  {
	    remote_debug_printf ("binary downloading supported by target");
	    remote_protocol_packets[PACKET_X].support = PACKET_ENABLE;
	  }
	break;
      }
    }
}

/* Digits of NUM in hex.  */

static int
hexnumlen (ULONGEST num)
{
  int i;

  for (i = 0; num != 0; i++)
    num >>= 4;

  return std::max (i, 1);
}

target_xfer_status
remote_target::remote_write_bytes_aux (const char *header, CORE_ADDR memaddr,
				       const vorn_byte *myaddr,
				       ULONGEST len_units, int unit_size,
				       ULONGEST *xfered_len_units,
				       char packet_format, int use_length)
{
  remote_state *rs = get_remote_state ();

  if (packet_format != 'X' && packet_format != 'M')
    internal_error (_("remote_write_bytes_aux: bad packet format"));

  if (len_units == 0)
    return TARGET_XFER_EOF;

  long payload_capacity_bytes = get_memory_write_packet_size ();

  /* "$", ",", ":", "#" and the checksum.  */
  payload_capacity_bytes -= strlen ("$,:#NN");
  if (!use_length)
    payload_capacity_bytes += 1;
  payload_capacity_bytes -= strlen (header);
  payload_capacity_bytes -= hexnumlen (memaddr);

  ULONGEST units_written;
  int todo_units;
  if (packet_format == 'X')
    {
      todo_units = std::min (len_units,
			     (ULONGEST) payload_capacity_bytes / unit_size);
      if (use_length)
	payload_capacity_bytes -= hexnumlen (todo_units);
      todo_units = std::min (todo_units, (int) (payload_capacity_bytes
						/ unit_size));
    }
  else
    {
      todo_units = std::min (len_units,
			     (ULONGEST) (payload_capacity_bytes / unit_size) / 2);
      if (use_length)
	payload_capacity_bytes -= hexnumlen (todo_units);
      todo_units = std::min (todo_units,
			     (int) ((payload_capacity_bytes / unit_size) / 2));
    }

  if (todo_units <= 0)
    internal_error (_("minimum packet size too small to write data"));

  /* Packets of a long write end on an aligned address.  */
  if (todo_units > 2 * REMOTE_ALIGN_WRITES && todo_units < (int) len_units)
    {
      CORE_ADDR aligned = (memaddr + todo_units) & ~(REMOTE_ALIGN_WRITES - 1);
      if (aligned != memaddr)
	todo_units = aligned - memaddr;
    }

  /* The packet: header, address, length, ":" and the data.  */
  std::vector<char> packet (get_memory_write_packet_size () + 32);
  char *p = packet.data ();
  char *plen = nullptr;
  int plenlen = 0;

  strcpy (p, header);
  p += strlen (header);

  memaddr = remote_address_masked (memaddr);
  p += hexnumstr (p, (ULONGEST) memaddr);

  if (use_length)
    {
      *p++ = ',';
      plen = p;
      plenlen = hexnumstr (p, (ULONGEST) todo_units);
      p += plenlen;
    }

  *p++ = ':';
  *p = '\0';

  if (packet_format == 'X')
    {
      int escaped_units;
      int escaped = remote_escape_output (myaddr, todo_units, unit_size,
					  (vorn_byte *) p, &escaped_units,
					  payload_capacity_bytes);
      units_written = escaped_units;

      /* Escaping took room: end the shorter packet on an aligned address
	 too.  */
      if (units_written < (ULONGEST) todo_units
	  && units_written > 2 * REMOTE_ALIGN_WRITES)
	{
	  CORE_ADDR aligned = ((memaddr + units_written)
			       & ~(REMOTE_ALIGN_WRITES - 1));
	  if (aligned != memaddr)
	    {
	      escaped = remote_escape_output (myaddr, aligned - memaddr,
					      unit_size, (vorn_byte *) p,
					      &escaped_units,
					      payload_capacity_bytes);
	      units_written = escaped_units;
	    }
	}

      p += escaped;
      if (units_written < (ULONGEST) todo_units && use_length)
	{
	  /* Rewrite the count in place, with as many digits.  */
	  char digits[32];
	  xsnprintf (digits, sizeof digits, "%0*lx", plenlen,
		     (unsigned long) units_written);
	  memcpy (plen, digits, plenlen);
	}
    }
  else
    {
      p += 2 * bin2hex (myaddr, p, todo_units * unit_size);
      units_written = todo_units;
    }

  putpkt_binary (packet.data (), (int) (p - packet.data ()));
  getpkt (&rs->buf, 0);

  if (rs->buf[0] == 'E')
    return TARGET_XFER_E_IO;

  *xfered_len_units = units_written;
  return (units_written != 0) ? TARGET_XFER_OK : TARGET_XFER_EOF;
}

target_xfer_status
remote_target::remote_write_bytes (CORE_ADDR memaddr, const vorn_byte *myaddr,
				   ULONGEST len, int unit_size,
				   ULONGEST *xfered_len)
{
  const char *packet_format = NULL;

  check_binary_download (memaddr);

  switch (packet_support (PACKET_X))
    {
    case PACKET_ENABLE:
      packet_format = "X";
      break;
    case PACKET_DISABLE:
      packet_format = "M";
      break;
    case PACKET_SUPPORT_UNKNOWN:
      internal_error (_("remote_write_bytes: bad internal state"));
    default:
      internal_error (_("bad switch"));
    }

  return remote_write_bytes_aux (packet_format, memaddr, myaddr, len,
				 unit_size, xfered_len, packet_format[0], 1);
}

target_xfer_status
remote_target::remote_read_bytes_1 (CORE_ADDR memaddr, vorn_byte *myaddr,
				    ULONGEST len_units, int unit_size,
				    ULONGEST *xfered_len_units)
{
  remote_state *rs = get_remote_state ();

  long buf_size_bytes = get_memory_read_packet_size ();
  /* Each byte is two hex digits in the reply.  */
  ULONGEST todo_units = std::min (len_units,
				  (ULONGEST) (buf_size_bytes / unit_size) / 2);

  std::string packet = "m";
  char num[32];
  hexnumstr (num, (ULONGEST) remote_address_masked (memaddr));
  packet += num;
  packet += ',';
  hexnumstr (num, (ULONGEST) todo_units);
  packet += num;
  putpkt (packet.c_str ());
  /* A reply that never came is no memory.  */
  if (getpkt_sane (&rs->buf, 0) < 0)
    return TARGET_XFER_E_IO;

  const char *reply = rs->buf.data ();
  if (reply[0] == 'E' && isxdigit ((unsigned char) reply[1])
      && isxdigit ((unsigned char) reply[2]) && reply[3] == '\0')
    return TARGET_XFER_E_IO;

  int decoded_bytes = hex2bin (reply, myaddr, todo_units * unit_size);
  *xfered_len_units = (ULONGEST) (decoded_bytes / unit_size);
  return (*xfered_len_units != 0) ? TARGET_XFER_OK : TARGET_XFER_EOF;
}

target_xfer_status
remote_target::remote_read_bytes (CORE_ADDR memaddr, vorn_byte *myaddr,
				  ULONGEST len, int unit_size,
				  ULONGEST *xfered_len)
{
  if (len == 0)
    return TARGET_XFER_EOF;

  /* A trace frame holds only what it collected: the rest of memory
     stands for the time of the frame only where it cannot have changed
     since.  A stub that cannot list a frame's contents is asked for
     the memory as it is.  */
  std::vector<mem_range> available;
  if (get_traceframe_number () != -1
      && traceframe_available_memory (&available, memaddr, len))
    {
      if (available.empty () || available[0].start != memaddr)
	{
	  if (!available.empty ())
	    len = available[0].start - memaddr;

	  target_xfer_status res
	    = remote_xfer_live_readonly_partial (myaddr, memaddr, len,
						 unit_size, xfered_len);
	  if (res == TARGET_XFER_OK)
	    return res;

	  /* What lies before the first range is known to be missing.  */
	  *xfered_len = len;
	  return TARGET_XFER_UNAVAILABLE;
	}

      len = std::min<ULONGEST> (len, available[0].length);
    }

  return remote_read_bytes_1 (memaddr, myaddr, len, unit_size, xfered_len);
}

/* Memory of the executable's read-only sections, read from the stub
   while a trace frame is selected: the part of [MEMADDR, MEMADDR + LEN)
   that one such section holds from its start, or EOF.  */

target_xfer_status
remote_target::remote_xfer_live_readonly_partial (vorn_byte *readbuf,
						  CORE_ADDR memaddr,
						  ULONGEST len, int unit_size,
						  ULONGEST *xfered_len)
{
  const target_section *secp = target_section_by_addr (this, memaddr);
  if (secp == nullptr
      || (bfd_section_flags (secp->the_bfd_section) & SEC_READONLY) == 0)
    return TARGET_XFER_EOF;

  const target_section_table *table = target_get_section_table ();
  if (table == nullptr)
    return TARGET_XFER_EOF;

  ULONGEST memend = memaddr + len;
  for (const target_section &p : *table)
    {
      if (memaddr < p.addr || memaddr >= p.endaddr)
	continue;
      if (memend > p.endaddr)
	len = p.endaddr - memaddr;
      return remote_read_bytes_1 (memaddr, readbuf, len, unit_size,
				  xfered_len);
    }

  return TARGET_XFER_EOF;
}

target_xfer_status
remote_target::remote_read_qxfer (const char *object_name, const char *annex,
				  vorn_byte *readbuf, ULONGEST offset,
				  LONGEST len, ULONGEST *xfered_len,
				  packet_config *packet)
{
  remote_state *rs = get_remote_state ();
  LONGEST i, n, packet_len;

  if (packet_config_support (packet) == PACKET_DISABLE)
    return TARGET_XFER_E_IO;

  if (annex == nullptr)
    annex = "";

  /* The end of the object was seen already.  */
  if (!rs->finished_object.empty ()
      && rs->finished_object == object_name
      && rs->finished_annex == annex
      && rs->finished_offset == offset)
    return TARGET_XFER_EOF;

  rs->finished_object.clear ();
  rs->finished_annex.clear ();

  n = std::min<LONGEST> (get_remote_packet_size () - 5, len);
  std::string request
    = string_printf ("qXfer:%s:read:%s:%s,%s", object_name, annex,
		     phex_nz (offset, sizeof offset),
		     phex_nz (n, sizeof n));
  if ((long) request.size () > get_remote_packet_size () - 4)
    request.resize (get_remote_packet_size () - 4);

  i = putpkt (request.c_str ());
  if (i < 0)
    return TARGET_XFER_E_IO;

  rs->buf[0] = '\0';
  packet_len = getpkt_sane (&rs->buf, 0);
  if (packet_len < 0
      || packet_ok (rs->buf.data (), packet) != PACKET_OK)
    return TARGET_XFER_E_IO;

  if (rs->buf[0] != 'l' && rs->buf[0] != 'm')
    error (_("Unknown remote qXfer reply: %s"), rs->buf.data ());

  if (rs->buf[0] == 'm' && packet_len == 1)
    error (_("Remote qXfer reply contained no data."));

  i = remote_unescape_input ((vorn_byte *) rs->buf.data () + 1,
			     packet_len - 1, readbuf, n);

  /* The last piece: the next read at its end needs no packet.  */
  if (rs->buf[0] == 'l' && offset + i > 0)
    {
      rs->finished_object = object_name;
      rs->finished_annex = annex;
      rs->finished_offset = offset + i;
    }

  if (i == 0)
    return TARGET_XFER_EOF;
  *xfered_len = i;
  return TARGET_XFER_OK;
}

target_xfer_status
remote_target::remote_write_qxfer (const char *object_name,
				   const char *annex, const vorn_byte *writebuf,
				   ULONGEST offset, LONGEST len,
				   ULONGEST *xfered_len, packet_config *packet)
{
  remote_state *rs = get_remote_state ();
  int max_size = get_memory_write_packet_size ();

  if (packet_config_support (packet) == PACKET_DISABLE)
    return TARGET_XFER_E_IO;

  std::string header
    = string_printf ("qXfer:%s:write:%s:%s:", object_name,
		     annex ? annex : "", phex_nz (offset, sizeof offset));
  std::vector<char> packet_buf (max_size + header.size () + 16);
  memcpy (packet_buf.data (), header.data (), header.size ());
  int out_len_units;
  int buf_len = remote_escape_output
    (writebuf, len, 1, (vorn_byte *) packet_buf.data () + header.size (),
     &out_len_units, max_size - header.size () - 1);

  if (putpkt_binary (packet_buf.data (), header.size () + buf_len) < 0
      || getpkt_sane (&rs->buf, 0) < 0
      || packet_ok (rs->buf.data (), packet) != PACKET_OK)
    return TARGET_XFER_E_IO;

  ULONGEST n;
  unpack_varlen_hex (rs->buf.data (), &n);

  *xfered_len = n;
  return (*xfered_len != 0) ? TARGET_XFER_OK : TARGET_XFER_EOF;
}

target_xfer_status
remote_target::xfer_partial (enum target_object object,
			     const char *annex, vorn_byte *readbuf,
			     const vorn_byte *writebuf, ULONGEST offset,
			     ULONGEST len, ULONGEST *xfered_len)
{
  remote_state *rs = get_remote_state ();
  int unit_size = vornarch_addressable_memory_unit_size
    (current_inferior ()->vornarch);

  set_remote_traceframe ();
  set_general_thread (inferior_ptid);

  if (object == TARGET_OBJECT_MEMORY)
    {
      /* Without a program, the executable below serves memory.  */
      if (!target_has_execution ())
	return TARGET_XFER_EOF;

      if (writebuf != NULL)
	return remote_write_bytes (offset, writebuf, len, unit_size,
				   xfered_len);
      else
	return remote_read_bytes (offset, readbuf, len, unit_size,
				  xfered_len);
    }

  if (object == TARGET_OBJECT_SIGNAL_INFO)
    {
      if (readbuf)
	return remote_read_qxfer ("siginfo", annex, readbuf, offset, len,
				  xfered_len,
				  &remote_protocol_packets
				  [PACKET_qXfer_siginfo_read]);
      else
	return remote_write_qxfer ("siginfo", annex, writebuf, offset, len,
				   xfered_len,
				   &remote_protocol_packets
				   [PACKET_qXfer_siginfo_write]);
    }

  if (object == TARGET_OBJECT_FLASH)
    {
      if (writebuf != NULL)
	return remote_flash_write (offset, len, xfered_len, writebuf);
      return TARGET_XFER_E_IO;
    }

  /* The rest are read-only objects.  */
  if (writebuf != NULL)
    return TARGET_XFER_E_IO;

  if (object == TARGET_OBJECT_AVR)
    return remote_query_raw (annex, readbuf, len, xfered_len);

  struct object_entry
  {
    enum target_object object;
    const char *name;
    int packet;
  };
  static const object_entry objects[] = {
    { TARGET_OBJECT_STATIC_TRACE_DATA, "statictrace",
      PACKET_qXfer_statictrace_read },
    { TARGET_OBJECT_AUXV, "auxv", PACKET_qXfer_auxv },
    { TARGET_OBJECT_AVAILABLE_FEATURES, "features", PACKET_qXfer_features },
    { TARGET_OBJECT_LIBRARIES, "libraries", PACKET_qXfer_libraries },
    { TARGET_OBJECT_LIBRARIES_SVR4, "libraries-svr4",
      PACKET_qXfer_libraries_svr4 },
    { TARGET_OBJECT_MEMORY_MAP, "memory-map", PACKET_qXfer_memory_map },
    { TARGET_OBJECT_OSDATA, "osdata", PACKET_qXfer_osdata },
    { TARGET_OBJECT_THREADS, "threads", PACKET_qXfer_threads },
    { TARGET_OBJECT_TRACEFRAME_INFO, "traceframe-info",
      PACKET_qXfer_traceframe_info },
    { TARGET_OBJECT_FDPIC, "fdpic", PACKET_qXfer_fdpic },
    { TARGET_OBJECT_OPENVMS_UIB, "uib", PACKET_qXfer_uib },
    { TARGET_OBJECT_BTRACE, "btrace", PACKET_qXfer_btrace },
    { TARGET_OBJECT_BTRACE_CONF, "btrace-conf", PACKET_qXfer_btrace_conf },
    { TARGET_OBJECT_EXEC_FILE, "exec-file", PACKET_qXfer_exec_file },
  };

  for (const object_entry &entry : objects)
    if (entry.object == object)
      {
	if (object == TARGET_OBJECT_OSDATA)
	  vorn_assert (rs->remote_desc);
	if (object == TARGET_OBJECT_AUXV
	    || object == TARGET_OBJECT_MEMORY_MAP
	    || object == TARGET_OBJECT_THREADS
	    || object == TARGET_OBJECT_TRACEFRAME_INFO)
	  vorn_assert (annex == NULL);
	return remote_read_qxfer (entry.name, annex, readbuf, offset, len,
				  xfered_len,
				  &remote_protocol_packets[entry.packet]);
      }

  return TARGET_XFER_E_IO;
}

/* The "qR" query of ANNEX, its reply text into READBUF of LEN bytes.  */

target_xfer_status
remote_target::remote_query_raw (const char *annex, vorn_byte *readbuf,
				 ULONGEST len, ULONGEST *xfered_len)
{
  remote_state *rs = get_remote_state ();

  /* The reply may be as long as a packet.  */
  if ((long) len < get_remote_packet_size ())
    return TARGET_XFER_E_IO;

  if (rs->remote_desc == nullptr)
    error (_("remote query is only available after target open"));

  vorn_assert (annex != NULL);
  vorn_assert (readbuf != NULL);

  char *p2 = rs->buf.data ();
  *p2++ = 'q';
  *p2++ = 'R';

  int i = 0;
  while (annex[i] != '\0' && i < get_remote_packet_size () - 8)
    {
      vorn_assert (isprint ((unsigned char) annex[i]) && annex[i] != '$'
		   && annex[i] != '#');
      *p2++ = annex[i];
      i++;
    }
  *p2 = '\0';
  vorn_assert (annex[i] == '\0');

  if (putpkt (rs->buf) < 0)
    return TARGET_XFER_E_IO;

  getpkt (&rs->buf, 0);
  strcpy ((char *) readbuf, rs->buf.data ());

  *xfered_len = strlen ((char *) readbuf);
  return *xfered_len != 0 ? TARGET_XFER_OK : TARGET_XFER_EOF;
}

/* Flash.  Erasing and writing flash is slow: each exchange gets a long
   time-out.  */

#define REMOTE_FLASH_TIMEOUT 1000

void
remote_target::flash_erase (ULONGEST address, LONGEST length)
{
  int addr_size = vornarch_addr_bit (current_inferior ()->vornarch) / 8;
  scoped_restore restore_timeout
    = make_scoped_restore (&remote_timeout, REMOTE_FLASH_TIMEOUT);

  switch (remote_send_printf ("vFlashErase:%s,%s",
			      phex (address, addr_size),
			      phex (length, 4)))
    {
    case PACKET_UNKNOWN:
      error (_("Remote target does not support flash erase"));
    case PACKET_ERROR:
      error (_("Error erasing flash with vFlashErase packet"));
    default:
      break;
    }
}

target_xfer_status
remote_target::remote_flash_write (ULONGEST address, ULONGEST length,
				   ULONGEST *xfered_len,
				   const vorn_byte *data)
{
  scoped_restore restore_timeout
    = make_scoped_restore (&remote_timeout, REMOTE_FLASH_TIMEOUT);
  return remote_write_bytes_aux ("vFlashWrite:", address, data, length, 1,
				 xfered_len, 'X', 0);
}

void
remote_target::flash_done ()
{
  scoped_restore restore_timeout
    = make_scoped_restore (&remote_timeout, REMOTE_FLASH_TIMEOUT);

  switch (remote_send_printf ("vFlashDone"))
    {
    case PACKET_UNKNOWN:
      error (_("Remote target does not support vFlashDone"));
    case PACKET_ERROR:
      error (_("Error finishing flash operation"));
    default:
      break;
    }
}

std::vector<mem_region>
remote_target::memory_map ()
{
  std::vector<mem_region> result;
  vorn::optional<std::vector<char>> text
    = target_read_stralloc (current_inferior ()->top_target (),
			    TARGET_OBJECT_MEMORY_MAP, NULL);
  if (text)
    result = parse_memory_map (text->data ());
  return result;
}

/* Memory verification.  */

int
remote_target::verify_memory (const vorn_byte *data, CORE_ADDR lma,
			      ULONGEST size)
{
  remote_state *rs = get_remote_state ();

  if (target_has_execution ()
      && packet_support (PACKET_qCRC) != PACKET_DISABLE)
    {
      set_general_process ();

      std::string packet = string_printf ("qCRC:%lx,%lx", (long) lma,
					  (long) size);
      putpkt (packet.c_str ());

      /* The stub computes while we do.  */
      unsigned long host_crc = xcrc32 (data, size, 0xffffffff);

      getpkt (&rs->buf, 0);
      enum packet_result result
	= packet_ok (rs->buf.data (), &remote_protocol_packets[PACKET_qCRC]);
      if (result == PACKET_ERROR)
	return -1;
      if (result == PACKET_OK)
	{
	  ULONGEST target_crc = 0;
	  for (const char *tmp = &rs->buf[1]; *tmp != '\0'; tmp++)
	    target_crc = target_crc * 16 + fromhex (*tmp);
	  return host_crc == target_crc;
	}
    }

  return default_verify_memory (this, data, lma, size);
}

static void
compare_sections_command (const char *args, int from_tty)
{
  objfile *objf = current_program_space->symfile_object_file;
  if (objf == nullptr || objf->obfd == nullptr)
    error (_("command cannot be used without an exec file"));

  bool read_only = false;
  if (args != nullptr && strcmp (args, "-r") == 0)
    {
      read_only = true;
      args = nullptr;
    }

  bfd *abfd = objf->obfd.get ();
  struct vornarch *arch = current_inferior ()->vornarch;
  bool matched = false;
  int mismatched = 0;

  for (asection *s = abfd->sections; s != nullptr; s = s->next)
    {
      if (!(s->flags & SEC_LOAD))
	continue;
      if (read_only && (s->flags & SEC_READONLY) == 0)
	continue;
      bfd_size_type size = bfd_section_size (s);
      if (size == 0)
	continue;
      const char *sectname = bfd_section_name (s);
      if (args != nullptr && strcmp (args, sectname) != 0)
	continue;
      matched = true;

      /* The file's addresses are those before relocation; a
	 position-independent program sits where the loader put it.  */
      CORE_ADDR lma = s->lma + objf->section_offset (s);
      vorn::byte_vector sectdata (size);
      bfd_get_section_contents (abfd, s, sectdata.data (), 0, size);

      int res = current_inferior ()->top_target ()->verify_memory
	(sectdata.data (), lma, size);
      if (res == -1)
	error (_("target memory fault, section %s, range %s -- %s"), sectname,
	       paddress (arch, lma), paddress (arch, lma + size));

      vorn_printf ("Section %s, range %s -- %s: ", sectname,
		   paddress (arch, lma), paddress (arch, lma + size));
      if (res)
	vorn_printf ("matched.\n");
      else
	{
	  vorn_printf ("MIS-MATCHED!\n");
	  mismatched++;
	}
    }
  if (mismatched > 0)
    warning (_("One or more sections of the target image does not match\n\
the loaded file\n"));
  if (args != nullptr && !matched)
    vorn_printf (_("No loaded section named '%s'.\n"), args);
}

/* Searching memory.  */

int
remote_target::search_memory (CORE_ADDR start_addr, ULONGEST search_space_len,
			      const vorn_byte *pattern, ULONGEST pattern_len,
			      CORE_ADDR *found_addrp)
{
  remote_state *rs = get_remote_state ();
  int addr_size = vornarch_addr_bit (current_inferior ()->vornarch) / 8;
  packet_config *packet = &remote_protocol_packets[PACKET_qSearch_memory];

  /* Read through this target itself, not the top of the stack.  */
  auto read_memory = [this] (CORE_ADDR addr, vorn_byte *result, size_t len)
    {
      return (target_read (this, TARGET_OBJECT_MEMORY, NULL, result, addr,
			   len) == (LONGEST) len);
    };

  if (pattern_len > search_space_len)
    return 0;
  if (pattern_len == 0)
    {
      *found_addrp = start_addr;
      return 1;
    }

  if (packet_config_support (packet) == PACKET_DISABLE)
    return simple_search_memory (read_memory, start_addr, search_space_len,
				 pattern, pattern_len, found_addrp);

  set_general_process ();

  std::string head = string_printf ("qSearch:memory:%s;%s;",
				    phex_nz (start_addr, addr_size),
				    phex_nz (search_space_len, 8));
  long max_size = get_memory_write_packet_size ();
  std::vector<char> buf (head.size () + 2 * pattern_len + 1);
  memcpy (buf.data (), head.data (), head.size ());
  long room = max_size - (long) head.size ();
  int escaped_patlen;
  int out_len = remote_escape_output (pattern, pattern_len, 1,
				      (vorn_byte *) buf.data () + head.size (),
				      &escaped_patlen,
				      std::max (room, 0L));
  if (room <= 0 || (ULONGEST) escaped_patlen < pattern_len)
    error (_("Pattern is too large to transmit to remote target."));

  if (putpkt_binary (buf.data (), head.size () + out_len) < 0
      || getpkt_sane (&rs->buf, 0) < 0
      || packet_ok (rs->buf.data (), packet) != PACKET_OK)
    {
      /* A stub that turned out not to know the search leaves it to us.  */
      if (packet_config_support (packet) == PACKET_DISABLE)
	return simple_search_memory (read_memory, start_addr,
				     search_space_len, pattern, pattern_len,
				     found_addrp);
      return -1;
    }

  if (rs->buf[0] == '0')
    return 0;
  if (rs->buf[0] == '1' && rs->buf[1] == ',')
    {
      ULONGEST found_addr;
      const char *end = unpack_varlen_hex (rs->buf.data () + 2, &found_addr);
      if (*end == '\0')
	{
	  *found_addrp = found_addr;
	  return 1;
	}
    }
  error (_("Unknown qSearch:memory reply: %s"), rs->buf.data ());
}

/* Memory tags.  */

/* "NAME:address,length:type", the head of both tag packets.  */

static std::string
memtags_packet (const char *name, CORE_ADDR address, size_t len, int type)
{
  vorn_assert (packet_support (PACKET_memory_tagging_feature)
	       == PACKET_ENABLE);

  return string_printf ("%s:%s,%s:%s", name,
			phex_nz (address, sizeof (address)),
			phex_nz (len, sizeof (len)),
			phex_nz (type, sizeof (type)));
}

bool
remote_target::fetch_memtags (CORE_ADDR address, size_t len,
			      vorn::byte_vector &tags, int type)
{
  remote_state *rs = get_remote_state ();
  std::string packet = memtags_packet ("qMemTags", address, len, type);
  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);
  if (rs->buf[0] != 'm')
    return false;
  tags = hex2bin (rs->buf.data () + 1);
  return true;
}

bool
remote_target::store_memtags (CORE_ADDR address, size_t len,
			      const vorn::byte_vector &tags, int type)
{
  remote_state *rs = get_remote_state ();
  std::string packet = memtags_packet ("QMemTags", address, len, type) + ":";
  packet += bin2hex (tags.data (), tags.size ());
  if (packet.size () + 1 > rs->buf.size ())
    error (_("Contents too big for packet QMemTags."));
  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);
  return packet_check_result (rs->buf.data ()) == PACKET_OK;
}

void _initialize_remote_mem ();
void
_initialize_remote_mem ()
{
  add_cmd ("memory-write-packet-size", no_class,
	   set_memory_write_packet_size, _("\
Set the maximum number of bytes per memory-write packet.\n\
Specify the number of bytes in a packet or 0 (zero) for the\n\
default packet size.  The actual limit is further reduced\n\
dependent on the target.  Specify ``fixed'' to disable the\n\
further restriction and ``limit'' to enable that restriction."),
	   &remote_set_cmdlist);
  add_cmd ("memory-read-packet-size", no_class,
	   set_memory_read_packet_size, _("\
Set the maximum number of bytes per memory-read packet.\n\
Specify the number of bytes in a packet or 0 (zero) for the\n\
default packet size.  The actual limit is further reduced\n\
dependent on the target.  Specify ``fixed'' to disable the\n\
further restriction and ``limit'' to enable that restriction."),
	   &remote_set_cmdlist);
  add_cmd ("memory-write-packet-size", no_class,
	   show_memory_write_packet_size,
	   _("Show the maximum number of bytes per memory-write packet."),
	   &remote_show_cmdlist);
  add_cmd ("memory-read-packet-size", no_class,
	   show_memory_read_packet_size,
	   _("Show the maximum number of bytes per memory-read packet."),
	   &remote_show_cmdlist);

  add_cmd ("remotewritesize", no_class, set_memory_write_packet_size, _("\
Set the maximum number of bytes per memory write packet (deprecated)."),
	   &setlist);
  add_cmd ("remotewritesize", no_class, show_memory_write_packet_size, _("\
Show the maximum number of bytes per memory write packet (deprecated)."),
	   &showlist);

  add_cmd ("compare-sections", class_obscure, compare_sections_command, _("\
Compare section data on target to the exec file.\n\
Argument is a single section name (default: all loaded sections).\n\
To compare only read-only loaded sections, specify the -r option."),
	   &cmdlist);

  add_setshow_zuinteger_cmd ("remoteaddresssize", class_obscure,
			     &remote_address_size, _("\
Set the maximum size of the address (in bits) in a memory packet."), _("\
Show the maximum size of the address (in bits) in a memory packet."), NULL,
			     NULL,
			     NULL,
			     &setlist, &showlist);
}
