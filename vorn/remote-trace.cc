// Tracepoints on the stub: trace runs, their status, trace frames, trace
// state variables and what the stub already holds, over the trace
// packets.

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vorn/breakpoint.h"
#include "vorn/cli/cli-script.h"
#include "vorn/disasm.h"
#include "vorn/location.h"
#include "vorn/inferior.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/target.h"
#include "vorn/tracepoint.h"
#include "vorn/utils.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/rsp-low.h"

#include <string.h>

#include <string>

/* Send PACKET and read the reply past console output; an empty reply
   and one that is not "OK" are errors.  */

void
remote_target::remote_trace_command (const char *packet)
{
  remote_state *rs = get_remote_state ();

  putpkt (packet);
  remote_get_noisy_reply ();
  if (rs->buf[0] == '\0')
    error (_("Target does not support this command."));
  if (strcmp (rs->buf.data (), "OK") != 0)
    error (_("Bogus reply from target: %s"), rs->buf.data ());
}

// Brings the stub's selected trace frame into line with the debugger's own before a request whose
// answer depends on it. The stub is contacted just when the two numbers differ, so repeated reads
// within one frame cost no extra packets.
void
remote_target::set_remote_traceframe ()
{
  remote_state *rs = get_remote_state ();

  if (rs->remote_traceframe_number == get_traceframe_number ())
    return;

  /* Set first, so that the search below does not come back here.  */
  rs->remote_traceframe_number = get_traceframe_number ();

  int newnum = target_trace_find (tfind_number, get_traceframe_number (),
				  0, 0, NULL);
  // A mismatch warns and does not throw, so the caller goes on to send its request whether or not
  // the frame could be selected.
  if (newnum != get_traceframe_number ())
    warning (_("could not set remote traceframe"));
}

// Unlike remote_trace_command, an empty reply is not told apart here: whatever is not "OK" is
// reported as lack of support.
void
remote_target::trace_init ()
{
  remote_state *rs = get_remote_state ();

  putpkt ("QTinit");
  remote_get_noisy_reply ();
  if (strcmp (rs->buf.data (), "OK") != 0)
    error (_("Target does not support this command."));
}

// Answers whether a tracepoint can be sent while a trace run is going on. The status is asked of
// the stub on each call and also refreshes the shared current trace status, so this costs a round
// trip.
bool
remote_target::can_download_tracepoint ()
{
  remote_state *rs = get_remote_state ();

  /* Nothing can be known of a run before the connection is up.  */
  if (rs->starting_up)
    return false;

  struct trace_status *ts = current_trace_status ();
  int status = get_trace_status (ts);
  // The status call returns -1 when there is no status to read, and TS is then not to be relied
  // on. The running flag counts only when running_known says that it was reported.
  if (status == -1 || !ts->running_known || !ts->running)
    return false;

  // Support must be positively known here; a stub that has not announced the feature counts as
  // lacking it.
  return packet_support (PACKET_InstallInTrace) == PACKET_ENABLE;
}

// Defines one variable on the stub as number, initial value, builtin flag and name. The name goes
// last and in hex, so a colon or other special character in it cannot be taken for a field
// separator.
void
remote_target::download_trace_state_variable
  (const trace_state_variable &tsv)
{
  remote_state *rs = get_remote_state ();

  std::string packet = string_printf ("QTDV:%x:%s:%x:", tsv.number,
				      phex ((ULONGEST) tsv.initial_value, 8),
				      tsv.builtin);
  // Each name byte becomes two hex digits, so a 10-character name adds 20 to the packet. The
  // length is tested before anything is sent, and a packet that would just reach the limit is
  // refused too.
  if ((long) (packet.size () + 2 * tsv.name.size ())
      >= get_remote_packet_size ())
    error (_("Trace state variable name too long for tsv definition "
	     "packet"));
  packet += bin2hex ((const vorn_byte *) tsv.name.data (), tsv.name.size ());
  putpkt (packet.c_str ());
  remote_get_noisy_reply ();
  if (rs->buf[0] == '\0')
    error (_("Target does not support this command."));
  if (strcmp (rs->buf.data (), "OK") != 0)
    error (_("Error on target while downloading trace state variable."));
}

/* "QTEnable" or "QTDisable" of LOCATION.  */

void
remote_target::remote_enable_disable_tracepoint (bp_location *location,
						 bool enable)
{
  remote_state *rs = get_remote_state ();

  std::string packet = string_printf ("%s:%x:%s",
				      enable ? "QTEnable" : "QTDisable",
				      location->owner->number,
				      phex (location->address, 8));
  putpkt (packet.c_str ());
  remote_get_noisy_reply ();
  // An empty reply means the request is not known to the stub, while other text that is not "OK"
  // means it was understood but failed. The two cases get separate messages, each worded for the
  // direction asked for.
  if (rs->buf[0] == '\0')
    {
      if (enable)
	error (_("Target does not support enabling tracepoints while a "
		 "trace run is ongoing."));
      error (_("Target does not support disabling tracepoints while a "
	       "trace run is ongoing."));
    }
  if (strcmp (rs->buf.data (), "OK") != 0)
    {
      if (enable)
	error (_("Error on target while enabling tracepoint."));
      error (_("Error on target while disabling tracepoint."));
    }
}

void
remote_target::enable_tracepoint (bp_location *location)
{
  remote_enable_disable_tracepoint (location, true);
}

void
remote_target::disable_tracepoint (bp_location *location)
{
  remote_enable_disable_tracepoint (location, false);
}

bool
remote_target::supports_enable_disable_tracepoint ()
{
  return (packet_support (PACKET_EnableDisableTracepoints_feature)
	  == PACKET_ENABLE);
}

// Tells the stub which address ranges of the main symbol file are loaded and read-only. Without a
// symbol file, or without an open BFD behind it, nothing is sent.
void
remote_target::trace_set_readonly_regions ()
{
  objfile *objf = current_program_space->symfile_object_file;
  if (objf == nullptr || objf->obfd == nullptr)
    return;

  remote_state *rs = get_remote_state ();
  bfd *abfd = objf->obfd.get ();
  // BFD gives the address size in bits and phex takes bytes, so a 64-bit file yields 8.
  int addr_size = bfd_get_arch_size (abfd) / 8;
  std::string packet = "QTro";
  bool anysecs = false;

  for (asection *s = abfd->sections; s != nullptr; s = s->next)
    {
      // Both flags are required: a section that is read-only but not loaded, such as debug
      // information, has no place in the target's memory.
      if ((bfd_section_flags (s) & SEC_LOAD) == 0
	  || (bfd_section_flags (s) & SEC_READONLY) == 0)
	continue;

      bfd_vma vma = bfd_section_vma (s);
      // Despite its name this holds the end of the section, one past its last byte, not a load
      // address. A section at 0x4000 of size 0x200 gives the pair 4000 and 4200, before any
      // padding.
      bfd_vma lma = vma + bfd_section_size (s);
      std::string pair = string_printf (":%s,%s", phex (vma, addr_size),
					phex (lma, addr_size));
      // The pair is measured before it is appended, so the packet stays well formed: it carries
      // whole ranges up to the first that does not fit, and the sections after that one are left
      // out.
      if ((long) (packet.size () + pair.size ())
	  >= get_remote_packet_size ())
	{
	  // The user is warned about left-out sections unless the stub is known to offer traceframe
	  // info.
	  if (packet_support (PACKET_qXfer_traceframe_info) != PACKET_ENABLE)
	    warning (_("Too many sections for read-only sections definition "
		       "packet."));
	  break;
	}
      packet += pair;
      anysecs = true;
    }

  // With no qualifying section the bare "QTro" is not sent. When it is sent, the reply is read to
  // keep the exchange in step, but its content is not examined.
  if (anysecs)
    {
      putpkt (packet.c_str ());
      getpkt (&rs->buf, 0);
    }
}

void
remote_target::trace_start ()
{
  remote_trace_command ("QTStart");
}

void
remote_target::trace_stop ()
{
  remote_trace_command ("QTStop");
}

// Fills TS from the stub and returns its running flag, or -1 when no status could be had. Callers
// must test for -1 before using TS, since those paths return without parsing anything into it.
int
remote_target::get_trace_status (struct trace_status *ts)
{
  // Only a known refusal skips the request; while support is still undecided the packet is sent
  // and the reply settles the matter.
  if (packet_support (PACKET_qTStatus) == PACKET_DISABLE)
    return -1;

  remote_state *rs = get_remote_state ();
  putpkt ("qTStatus");

  try
    {
      remote_get_noisy_reply ();
    }
  catch (const vorn_exception_error &ex)
    {
      // An ordinary error while reading is printed and turned into "no status", so a status query
      // does not abort the caller's command. A closed connection is rethrown, because the caller
      // cannot carry on with a target that has gone.
      if (ex.error != TARGET_CLOSE_ERROR)
	{
	  exception_fprintf (vorn_stderr, ex, "qTStatus: ");
	  return -1;
	}
      throw;
    }

  if (packet_ok (rs->buf.data (), &remote_protocol_packets[PACKET_qTStatus])
      == PACKET_UNKNOWN)
    return -1;

  /* A live target's status comes from no file.  */
  ts->filename = nullptr;

  if (rs->buf[0] != 'T')
    error (_("Bogus trace status reply from target: %s"), rs->buf.data ());

  // The leading "T" has been checked and is skipped; the parser gets the text after it.
  parse_trace_status (rs->buf.data () + 1, ts);
  return ts->running;
}

// Refreshes the counts of either a tracepoint of the debugger, BP, or one uploaded from the stub,
// UTP. BP wins if both are given, and with neither nothing is sent.
void
remote_target::get_tracepoint_status (struct breakpoint *bp,
				      struct uploaded_tp *utp)
{
  remote_state *rs = get_remote_state ();

  if (bp != nullptr)
    {
      tracepoint *tp = (tracepoint *) bp;
      // The counts are cleared ahead of the early return, so a tracepoint that the target does not
      // hold shows zero and not figures left from before.
      tp->hit_count = 0;
      tp->traceframe_usage = 0;
      if (tp->number_on_target == 0)
	return;
      // The stub knows a tracepoint by number and address together, so each location needs its own
      // query. A reply that does not start with "V" leaves the counts as they are.
      for (bp_location *loc : tp->locations ())
	{
	  std::string packet = string_printf ("qTP:%x:%s",
					      tp->number_on_target,
					      phex_nz (loc->address));
	  putpkt (packet.c_str ());
	  remote_get_noisy_reply ();
	  if (rs->buf[0] == 'V')
	    parse_tracepoint_status (rs->buf.data () + 1, bp, utp);
	}
    }
  else if (utp != nullptr)
    {
      utp->hit_count = 0;
      utp->traceframe_usage = 0;
      std::string packet = string_printf ("qTP:%x:%s", utp->number,
					  phex_nz (utp->addr));
      putpkt (packet.c_str ());
      remote_get_noisy_reply ();
      if (rs->buf[0] == 'V')
	parse_tracepoint_status (rs->buf.data () + 1, bp, utp);
    }
}

// Asks the stub to select a trace frame and returns its number, or -1 if none was found. NUM is a
// frame or a tracepoint number according to TYPE; the addresses serve the pc, range and outside
// searches. On success the selected frame is remembered in remote_traceframe_number, which
// set_remote_traceframe compares against.
int
remote_target::trace_find (enum trace_find_type type, int num,
			   CORE_ADDR addr1, CORE_ADDR addr2, int *tpp)
{
  remote_state *rs = get_remote_state ();

  /* The stub searches from its own selected frame.  */
  if (type != tfind_number)
    set_remote_traceframe ();

  std::string packet;
  switch (type)
    {
    case tfind_number:
      // The cast makes -1, which stands for no frame, go out as "ffffffff".
      packet = string_printf ("QTFrame:%x", (unsigned) num);
      break;
    case tfind_pc:
      packet = string_printf ("QTFrame:pc:%s", phex_nz (addr1));
      break;
    case tfind_tp:
      packet = string_printf ("QTFrame:tdp:%x", num);
      break;
    case tfind_range:
      packet = string_printf ("QTFrame:range:%s:%s", phex_nz (addr1),
			      phex_nz (addr2));
      break;
    case tfind_outside:
      packet = string_printf ("QTFrame:outside:%s:%s", phex_nz (addr1),
			      phex_nz (addr2));
      break;
    default:
      error (_("Unknown trace find type %d"), type);
    }

  putpkt (packet.c_str ());
  remote_get_noisy_reply ();
  const char *reply = rs->buf.data ();
  if (*reply == '\0')
    error (_("Target does not support this command."));

  // The reply is a run of pieces, each consumed by moving REPLY forward. "F1fT2" gives frame 31
  // and tracepoint 2: strtol in base 16 reads "1f" and stops at the "T", which the next pass
  // handles. A bare "OK" leaves both numbers at -1.
  int target_frameno = -1, target_tracept = -1;
  while (reply != nullptr && *reply != '\0')
    switch (*reply)
      {
      case 'F':
	{
	  char *end;
	  target_frameno = (int) strtol (++reply, &end, 16);
	  // END not having moved means that no digits followed the letter; without this test the zero
	  // from strtol would pass for frame 0.
	  if (end == reply)
	    error (_("Unable to parse trace frame number"));
	  /* No frame: the stub keeps the frame it had.  */
	  if (target_frameno == -1)
	    return -1;
	  reply = end;
	}
	break;
      case 'T':
	{
	  char *end;
	  target_tracept = (int) strtol (++reply, &end, 16);
	  if (end == reply)
	    error (_("Unable to parse tracepoint number"));
	  reply = end;
	}
	break;
      case 'O':
	if (reply[1] == 'K' && reply[2] == '\0')
	  reply += 2;
	else
	  error (_("Bogus reply from target: %s"), reply);
	break;
      default:
	error (_("Bogus reply from target: %s"), reply);
      }

  if (tpp != nullptr)
    *tpp = target_tracept;

  // Reached after "OK" as well, which records -1, that is, no frame selected. The early return for
  // "F-1" bypasses this line and also leaves *TPP unwritten.
  rs->remote_traceframe_number = target_frameno;
  return target_frameno;
}

// Reads a variable as the stub sees it in the selected trace frame, hence the frame is
// synchronised first. On false, *VAL is not written and the caller must not use it.
bool
remote_target::get_trace_state_variable_value (int tsvnum, LONGEST *val)
{
  remote_state *rs = get_remote_state ();

  set_remote_traceframe ();

  std::string packet = string_printf ("qTV:%x", tsvnum);
  putpkt (packet.c_str ());
  remote_get_noisy_reply ();
  if (rs->buf[0] == 'V')
    {
      ULONGEST uval;
      // The value travels as unsigned hex and is cast back, so 64 one bits come out as -1.
      unpack_varlen_hex (rs->buf.data () + 1, &uval);
      *val = (LONGEST) uval;
      return true;
    }
  return false;
}

// The file is written on the target's side, so FILENAME is a path there. Failures are thrown by
// remote_trace_command, and a return is therefore always 0.
int
remote_target::save_trace_data (const char *filename)
{
  size_t len = strlen (filename);

  // The 7 is the length of "QTSave:", and each byte of the name takes two hex digits. With a
  // packet size of 100, a name of 46 bytes (99 characters) passes and one of 47 (101) is refused.
  if ((long) (7 + 2 * len) >= get_remote_packet_size ())
    error (_("Remote file name too long for trace save packet"));

  std::string packet = "QTSave:" + bin2hex ((const vorn_byte *) filename,
					    len);
  remote_trace_command (packet.c_str ());
  return 0;
}

// Collects the stub's tracepoint definitions into the list at UTPP. "qTfP" asks for the first
// piece and "qTsP" for each following one, until the stub sends "l" or an empty reply; a stub that
// answers the first request with nothing thus yields no definitions and no error.
int
remote_target::upload_tracepoints (struct uploaded_tp **utpp)
{
  remote_state *rs = get_remote_state ();

  /* Plain reads: these replies are definitions, not side traffic.  */
  putpkt ("qTfP");
  getpkt (&rs->buf, 0);
  while (rs->buf[0] != '\0' && strcmp (rs->buf.data (), "l") != 0)
    {
      // Each piece has to be parsed before the next request, since the next reply is read into the
      // same buffer.
      parse_tracepoint_definition (rs->buf.data (), utpp);
      putpkt ("qTsP");
      getpkt (&rs->buf, 0);
    }
  return 0;
}

// Same first-and-next exchange as upload_tracepoints, for the trace state variables.
int
remote_target::upload_trace_state_variables (struct uploaded_tsv **utsvp)
{
  remote_state *rs = get_remote_state ();

  putpkt ("qTfV");
  getpkt (&rs->buf, 0);
  while (rs->buf[0] != '\0' && strcmp (rs->buf.data (), "l") != 0)
    {
      parse_tsv_definition (rs->buf.data (), utsvp);
      putpkt ("qTsV");
      getpkt (&rs->buf, 0);
    }
  return 0;
}

// Copies up to LEN bytes of the trace buffer, starting at OFFSET, into BUF. Returns the number of
// bytes stored, 0 at the end of the buffer, and -1 when the stub gives an empty reply.
LONGEST
remote_target::get_raw_trace_data (vorn_byte *buf, ULONGEST offset,
				   LONGEST len)
{
  remote_state *rs = get_remote_state ();

  std::string packet = string_printf ("qTBuffer:%s,%s", phex_nz (offset),
				      phex_nz (len));
  putpkt (packet.c_str ());
  remote_get_noisy_reply ();
  if (rs->buf[0] == '\0')
    return -1;
  if (strcmp (rs->buf.data (), "l") == 0)
    return 0;
  // LEN bounds the conversion, so a reply longer than was asked for cannot run past BUF.
  return hex2bin (rs->buf.data (), buf, len);
}

// Returns 0 while there is no running program to ask about and -1 when the stub does not know the
// request; callers must tell both from a real length.
int
remote_target::get_min_fast_tracepoint_insn_len ()
{
  remote_state *rs = get_remote_state ();

  if (!target_has_execution ())
    return 0;

  // The answer may depend on the process, so the stub is pointed at the current one before being
  // asked.
  set_general_process ();
  putpkt ("qTMinFTPILen");
  remote_get_noisy_reply ();
  if (rs->buf[0] == '\0')
    return -1;

  ULONGEST min_insn_len;
  unpack_varlen_hex (rs->buf.data (), &min_insn_len);
  return (int) min_insn_len;
}

// Turning the feature off on a stub without it passes silently, as there is nothing to turn off; a
// warning is given only for turning it on.
void
remote_target::set_disconnected_tracing (int val)
{
  if (packet_support (PACKET_DisconnectedTracing_feature) == PACKET_ENABLE)
    remote_trace_command (string_printf ("QTDisconnected:%x", val).c_str ());
  else if (val)
    warning (_("Target does not support disconnected tracing."));
}

// Sent without a support check, so a stub that lacks the request causes an error from
// remote_trace_command.
void
remote_target::set_circular_trace_buffer (int val)
{
  remote_trace_command (string_printf ("QTBuffer:circular:%x", val).c_str ());
}

void
remote_target::set_trace_buffer_size (LONGEST val)
{
  if (packet_support (PACKET_QTBuffer_size) == PACKET_DISABLE)
    return;

  // -1 is the one negative value allowed. It is written out below as the text "-1", whereas other
  // sizes go in hex: 4096 becomes "1000".
  vorn_assert (val >= 0 || val == -1);

  remote_state *rs = get_remote_state ();
  std::string packet = "QTBuffer:size:";
  packet += val < 0 ? "-1" : phex_nz (val);
  putpkt (packet.c_str ());
  remote_get_noisy_reply ();
  if (packet_ok (rs->buf.data (),
		 &remote_protocol_packets[PACKET_QTBuffer_size]) != PACKET_OK)
    warning (_("Bogus reply from target: %s"), rs->buf.data ());
}

// Returns false if the stub does not know the packet and throws if it rejects the notes. A null
// argument leaves its field out, while an empty string is still sent, as in "user:;".
bool
remote_target::set_trace_notes (const char *user, const char *notes,
				const char *stop_notes)
{
  remote_state *rs = get_remote_state ();
  std::string packet = "QTNotes:";
  const std::pair<const char *, const char *> fields[] = {
    { "user:", user }, { "notes:", notes }, { "tstop:", stop_notes },
  };

  for (const auto &field : fields)
    if (field.second != nullptr)
      {
	// The text goes in hex, so a semicolon in a note cannot end its field early: user "a;" becomes
	// "user:613b;".
	packet += field.first;
	packet += bin2hex ((const vorn_byte *) field.second,
			   strlen (field.second));
	packet += ';';
      }

  /* Notes the stub cannot take in one packet are refused whole, not cut
     short.  */
  if ((long) packet.size () >= get_remote_packet_size ())
    error (_("Trace notes too long for the target."));

  putpkt (packet.c_str ());
  remote_get_noisy_reply ();
  if (rs->buf[0] == '\0')
    return false;
  if (strcmp (rs->buf.data (), "OK") != 0)
    error (_("Bogus reply from target: %s"), rs->buf.data ());
  return true;
}

// False covers both a stub known not to support the packet and one that did not answer "OK", so
// the caller cannot tell these apart.
bool
remote_target::use_agent (bool use)
{
  if (packet_support (PACKET_QAgent) == PACKET_DISABLE)
    return false;

  remote_state *rs = get_remote_state ();
  putpkt (string_printf ("QAgent:%d", use ? 1 : 0).c_str ());
  getpkt (&rs->buf, 0);
  return strcmp (rs->buf.data (), "OK") == 0;
}

bool
remote_target::can_use_agent ()
{
  // Anything short of a known refusal counts as usable; use_agent then finds out by asking.
  return packet_support (PACKET_QAgent) != PACKET_DISABLE;
}

/* The action strings of a location in the protocol's form; supplied by
   the tracing module, and absent from a debugger built without it.  */
extern void encode_actions_rsp (struct bp_location *tloc,
				std::vector<std::string> *tdp_actions,
				std::vector<std::string> *stepping_actions)
  __attribute__ ((weak));

/* Append TEXT to the packet P of at most SIZE characters.  */

static void
tracepoint_packet_append (std::string *p, const std::string &text, long size)
{
  // Tested before the text is added, and reaching SIZE exactly is refused too, so a packet that
  // passes is strictly shorter than SIZE.
  if ((long) (p->size () + text.size ()) >= size)
    error (_("Tracepoint packet too large for target."));
  *p += text;
}

/* Send one "QTDPsrc:" packet; a stub that refuses it only warns.  */

void
remote_target::remote_download_source (int num, CORE_ADDR addr,
				       const char *kind, const char *text)
{
  remote_state *rs = get_remote_state ();
  long size = get_remote_packet_size ();
  std::vector<char> buf (size);

  strcpy (buf.data (), "QTDPsrc:");
  // "QTDPsrc:" takes 8 characters; the encoder writes straight after it and is given just the
  // space that remains.
  encode_source_string (num, addr, kind, text, buf.data () + 8, size - 8);
  putpkt (buf.data ());
  remote_get_noisy_reply ();
  if (strcmp (rs->buf.data (), "OK") != 0)
    warning (_("Target does not support source download."));
}

// Walks the command list in order and sends one source packet per line. For a loop it sends the
// header line, recurses into the body and then adds a closing "end", because the parsed form keeps
// the body as a nested list without that line. The stub thus receives the lines as they would be
// typed.
void
remote_target::remote_download_command_source (int num, ULONGEST addr,
					       struct command_line *cmds)
{
  for (command_line *cmd = cmds; cmd != nullptr; cmd = cmd->next)
    {
      QUIT;
      remote_download_source (num, addr, "cmd", cmd->line);

      if (cmd->control_type == while_control
	  || cmd->control_type == while_stepping_control)
	{
	  remote_download_command_source (num, addr, cmd->body_list_0.get ());
	  QUIT;
	  remote_download_source (num, addr, "cmd", "end");
	}
    }
}

// Sends one location of a tracepoint: first its definition, then its actions, then its stepping
// actions, and last the source text if the stub keeps it. The stub ties these together by number
// and address, which are repeated in each packet. An error part way through is thrown with the
// earlier packets already accepted by the stub.
void
remote_target::download_tracepoint (struct bp_location *loc)
{
  remote_state *rs = get_remote_state ();
  struct breakpoint *b = loc->owner;
  tracepoint *t = (tracepoint *) b;
  CORE_ADDR tpaddr = loc->address;
  long size = get_remote_packet_size ();

  std::vector<std::string> tdp_actions, stepping_actions;
  bool has_actions = b->commands != nullptr || !default_collect.empty ();
  if (has_actions)
    {
      // The encoder is a weak symbol, so its address is null when no definition was linked in.
      // This is tested before the first packet goes out, so nothing is left half defined.
      if (encode_actions_rsp == nullptr)
	error (_("Target does not support tracepoints."));
      encode_actions_rsp (loc, &tdp_actions, &stepping_actions);
    }

  std::string addrbuf = phex (tpaddr, 8);
  // Tracepoint 18, enabled, with no stepping and no pass limit, starts "QTDP:12:", then the
  // address, then ":E:0:0". The numbers are in hex, and the optional parts below are appended in
  // order.
  std::string packet = string_printf ("QTDP:%x:%s:%c:%lx:%x", b->number,
				      addrbuf.c_str (),
				      b->enable_state == bp_enabled ? 'E'
				      : 'D',
				      t->step_count, t->pass_count);
  if ((long) packet.size () >= size)
    error (_("Tracepoint packet too large for target."));

  if (b->type == bp_fast_tracepoint)
    {
      if (packet_support (PACKET_FastTracepoints) == PACKET_ENABLE)
	{
	  /* The check was made when the tracepoint was set; the program
	     may have changed since.  */
	  if (!vornarch_fast_tracepoint_valid_at (loc->vornarch, tpaddr,
						  nullptr))
	    internal_error (_("Fast tracepoint not valid during download"));
	  // ":F" carries the length of the instruction at the address. Without this part the stub sees
	  // an ordinary tracepoint, which is what the fallback below relies on.
	  tracepoint_packet_append
	    (&packet, string_printf (":F%x",
				     vorn_insn_length (loc->vornarch, tpaddr)),
	     size);
	}
      else
	warning (_("Target does not support fast tracepoints, downloading "
		   "%d as regular tracepoint"), b->number);
    }
  else if (b->type == bp_static_tracepoint
	   || b->type == bp_static_marker_tracepoint)
    {
      // Unlike fast tracepoints, static ones have no regular fallback here, so lack of support
      // stops the download.
      if (packet_support (PACKET_StaticTracepoints) != PACKET_ENABLE)
	error (_("Target does not support static tracepoints"));

      struct static_tracepoint_marker marker;
      // The marker itself is not used further; the lookup serves to confirm that one still exists
      // at this address.
      if (!target_static_tracepoint_marker_at (tpaddr, &marker))
	error (_("Static tracepoint not valid during download"));
      tracepoint_packet_append (&packet, ":S", size);
    }

  if (loc->cond != nullptr
      && packet_support (PACKET_ConditionalTracepoints) != PACKET_ENABLE)
    warning (_("Target does not support conditional tracepoints, "
	       "ignoring tp %d cond"), b->number);

  // This "-" announces that action packets follow, so it has to be the last thing appended to the
  // definition.
  if (has_actions)
    tracepoint_packet_append (&packet, "-", size);

  putpkt (packet.c_str ());
  remote_get_noisy_reply ();
  if (strcmp (rs->buf.data (), "OK") != 0)
    error (_("Target does not support tracepoints."));

  /* Each continuation packet ends with "-" while another follows.  */
  for (size_t i = 0; i < tdp_actions.size (); i++)
    {
      QUIT;
      // The mark must also look ahead to the stepping list. With actions A and B and one stepping
      // action C, the packets end in "A-", "B-" and "SC".
      bool more = (i + 1 < tdp_actions.size ()
		   || !stepping_actions.empty ());
      packet = string_printf ("QTDP:-%x:%s:", b->number, addrbuf.c_str ());
      tracepoint_packet_append (&packet, tdp_actions[i] + (more ? "-" : ""),
				size);
      putpkt (packet.c_str ());
      remote_get_noisy_reply ();
      if (strcmp (rs->buf.data (), "OK") != 0)
	error (_("Error on target while setting tracepoints."));
    }

  for (size_t i = 0; i < stepping_actions.size (); i++)
    {
      QUIT;
      bool more = i + 1 < stepping_actions.size ();
      packet = string_printf ("QTDP:-%x:%s:", b->number, addrbuf.c_str ());
      // "S" goes on the first stepping action alone and marks where the stepping part begins; the
      // later ones belong to it by position.
      tracepoint_packet_append (&packet,
				std::string (i == 0 ? "S" : "")
				+ stepping_actions[i] + (more ? "-" : ""),
				size);
      putpkt (packet.c_str ());
      remote_get_noisy_reply ();
      if (strcmp (rs->buf.data (), "OK") != 0)
	error (_("Error on target while setting tracepoints."));
    }

  // Sent after the definition has been accepted. The source text is a convenience: a refusal
  // merely warns in remote_download_source, and the tracepoint stays in place.
  if (packet_support (PACKET_TracepointSource) == PACKET_ENABLE)
    {
      if (b->locspec != nullptr)
	remote_download_source (b->number, tpaddr, "at",
				b->locspec->to_string ());
      if (b->cond_string != nullptr)
	remote_download_source (b->number, tpaddr, "cond",
				b->cond_string.get ());
      remote_download_command_source (b->number, tpaddr,
				      b->commands.get ());
    }
}
