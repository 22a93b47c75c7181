// Connecting to a stub and leaving it: "target remote" and "target
// extended-remote", feature negotiation, the start-up packet sequence,
// section offsets, symbol lookup for the stub, and closing.

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vorn/breakpoint.h"
#include "vorn/exec.h"
#include "vorn/infrun.h"
#include "vorn/inf-loop.h"
#include "vorn/inferior.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/serial.h"
#include "vorn/solib.h"
#include "vorn/symfile.h"
#include "vorn/target-descriptions.h"
#include "vorn/thread.h"
#include "vorn/tracepoint.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/async-event.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/rsp-low.h"

#include <errno.h>
#include <limits.h>
#include <string.h>

/* The largest packet size a stub may ask for; the buffers are sized
   from it.  */
static const long max_remote_packet_size = 1024 * 1024;

/* Feature negotiation.  */

struct protocol_feature
{
  // Compared whole with the part of a reply item before "=" or before its closing sign, so
  // "swbreak+" finds the entry "swbreak".
  const char *name;
  // Handed to the function when the reply leaves the feature out, which includes an empty reply
  // from a stub that does not know qSupported.
  enum packet_support default_support;
  // The argument is the text after "=", or null when the item ended in a sign or the default is
  // being applied.
  void (*func) (remote_target *remote, const protocol_feature *,
		enum packet_support, const char *argument);
  // Index into remote_protocol_packets, or -1 when the function does not need one, as with
  // PacketSize.
  int packet;
};

// Stores the stub's answer in the packet table. These features are plain yes or no, so an item of
// the form "name=value" is warned about and leaves the earlier state in place.
static void
remote_supported_packet (remote_target *remote,
			 const protocol_feature *feature,
			 enum packet_support support,
			 const char *argument)
{
  if (argument)
    {
      warning (_("Remote qSupported response supplied an unexpected value "
		 "for \"%s\"."),
	       feature->name);
      return;
    }

  remote_protocol_packets[feature->packet].support = support;
}

// Takes the size in hex: "PacketSize=4000" gives 16384 bytes. A missing or malformed size is
// warned about and leaves explicit_packet_size as it was. The buffer itself grows later, in
// remote_query_supported, once the whole reply has been parsed.
static void
remote_packet_size (remote_target *remote, const protocol_feature *feature,
		    enum packet_support support, const char *value)
{
  remote_state *rs = remote->get_remote_state ();

  // The table's default, PACKET_DISABLE, comes this way when the stub names no size, and that
  // deserves no warning.
  if (support != PACKET_ENABLE)
    return;

  if (value == NULL || *value == '\0')
    {
      warning (_("Remote target reported \"%s\" without a size."),
	       feature->name);
      return;
    }

  char *value_end;
  // strtol reports an overflow through errno and leaves it alone on success, so an old error has
  // to be cleared first.
  errno = 0;
  long packet_size = strtol (value, &value_end, 16);
  if (errno != 0 || *value_end != '\0' || packet_size < 0)
    {
      warning (_("Remote target reported \"%s\" with a bad size: \"%s\"."),
	       feature->name, value);
      return;
    }

  /* The packet buffers are allocated at this size: a stub cannot make us
     allocate without bound.  */
  if (packet_size > max_remote_packet_size)
    {
      // For example "PacketSize=200000" asks for 2097152 bytes and gets 1048576.
      warning (_("limiting remote suggested packet size (%ld bytes) to %ld"),
	       packet_size, max_remote_packet_size);
      packet_size = max_remote_packet_size;
    }

  rs->explicit_packet_size = packet_size;
}

// Drives remote_query_supported: a reply item is looked up here by name, and an entry the stub did
// not mention gets its default. The defaults are all PACKET_DISABLE, so a feature of this table
// counts as present only if the stub says so. A feature that the stub must first be told about
// also needs a line where the request is built.
static const protocol_feature remote_protocol_features[] = {
  { "PacketSize", PACKET_DISABLE, remote_packet_size, -1 },
  { "qXfer:auxv:read", PACKET_DISABLE, remote_supported_packet,
    PACKET_qXfer_auxv },
  { "qXfer:exec-file:read", PACKET_DISABLE, remote_supported_packet,
    PACKET_qXfer_exec_file },
  { "qXfer:features:read", PACKET_DISABLE, remote_supported_packet,
    PACKET_qXfer_features },
  { "qXfer:libraries:read", PACKET_DISABLE, remote_supported_packet,
    PACKET_qXfer_libraries },
  { "qXfer:libraries-svr4:read", PACKET_DISABLE, remote_supported_packet,
    PACKET_qXfer_libraries_svr4 },
  { "augmented-libraries-svr4-read", PACKET_DISABLE,
    remote_supported_packet, PACKET_augmented_libraries_svr4_read_feature },
  { "qXfer:memory-map:read", PACKET_DISABLE, remote_supported_packet,
    PACKET_qXfer_memory_map },
  { "qXfer:osdata:read", PACKET_DISABLE, remote_supported_packet,
    PACKET_qXfer_osdata },
  { "qXfer:threads:read", PACKET_DISABLE, remote_supported_packet,
    PACKET_qXfer_threads },
  { "qXfer:traceframe-info:read", PACKET_DISABLE, remote_supported_packet,
    PACKET_qXfer_traceframe_info },
  { "QPassSignals", PACKET_DISABLE, remote_supported_packet,
    PACKET_QPassSignals },
  { "QCatchSyscalls", PACKET_DISABLE, remote_supported_packet,
    PACKET_QCatchSyscalls },
  { "QProgramSignals", PACKET_DISABLE, remote_supported_packet,
    PACKET_QProgramSignals },
  { "QSetWorkingDir", PACKET_DISABLE, remote_supported_packet,
    PACKET_QSetWorkingDir },
  { "QStartupWithShell", PACKET_DISABLE, remote_supported_packet,
    PACKET_QStartupWithShell },
  { "QEnvironmentHexEncoded", PACKET_DISABLE, remote_supported_packet,
    PACKET_QEnvironmentHexEncoded },
  { "QEnvironmentReset", PACKET_DISABLE, remote_supported_packet,
    PACKET_QEnvironmentReset },
  { "QEnvironmentUnset", PACKET_DISABLE, remote_supported_packet,
    PACKET_QEnvironmentUnset },
  { "QStartNoAckMode", PACKET_DISABLE, remote_supported_packet,
    PACKET_QStartNoAckMode },
  { "multiprocess", PACKET_DISABLE, remote_supported_packet,
    PACKET_multiprocess_feature },
  { "QNonStop", PACKET_DISABLE, remote_supported_packet, PACKET_QNonStop },
  { "qXfer:siginfo:read", PACKET_DISABLE, remote_supported_packet,
    PACKET_qXfer_siginfo_read },
  { "qXfer:siginfo:write", PACKET_DISABLE, remote_supported_packet,
    PACKET_qXfer_siginfo_write },
  { "ConditionalTracepoints", PACKET_DISABLE, remote_supported_packet,
    PACKET_ConditionalTracepoints },
  { "ConditionalBreakpoints", PACKET_DISABLE, remote_supported_packet,
    PACKET_ConditionalBreakpoints },
  { "BreakpointCommands", PACKET_DISABLE, remote_supported_packet,
    PACKET_BreakpointCommands },
  { "FastTracepoints", PACKET_DISABLE, remote_supported_packet,
    PACKET_FastTracepoints },
  { "StaticTracepoints", PACKET_DISABLE, remote_supported_packet,
    PACKET_StaticTracepoints },
  { "InstallInTrace", PACKET_DISABLE, remote_supported_packet,
    PACKET_InstallInTrace },
  { "DisconnectedTracing", PACKET_DISABLE, remote_supported_packet,
    PACKET_DisconnectedTracing_feature },
  { "ReverseContinue", PACKET_DISABLE, remote_supported_packet,
    PACKET_bc },
  { "ReverseStep", PACKET_DISABLE, remote_supported_packet, PACKET_bs },
  { "TracepointSource", PACKET_DISABLE, remote_supported_packet,
    PACKET_TracepointSource },
  { "QAllow", PACKET_DISABLE, remote_supported_packet, PACKET_QAllow },
  { "EnableDisableTracepoints", PACKET_DISABLE, remote_supported_packet,
    PACKET_EnableDisableTracepoints_feature },
  { "qXfer:fdpic:read", PACKET_DISABLE, remote_supported_packet,
    PACKET_qXfer_fdpic },
  { "qXfer:uib:read", PACKET_DISABLE, remote_supported_packet,
    PACKET_qXfer_uib },
  { "QDisableRandomization", PACKET_DISABLE, remote_supported_packet,
    PACKET_QDisableRandomization },
  { "QAgent", PACKET_DISABLE, remote_supported_packet, PACKET_QAgent },
  { "QTBuffer:size", PACKET_DISABLE, remote_supported_packet,
    PACKET_QTBuffer_size },
  { "tracenz", PACKET_DISABLE, remote_supported_packet,
    PACKET_tracenz_feature },
  { "Qbtrace:off", PACKET_DISABLE, remote_supported_packet,
    PACKET_Qbtrace_off },
  { "Qbtrace:bts", PACKET_DISABLE, remote_supported_packet,
    PACKET_Qbtrace_bts },
  { "Qbtrace:pt", PACKET_DISABLE, remote_supported_packet,
    PACKET_Qbtrace_pt },
  { "qXfer:btrace:read", PACKET_DISABLE, remote_supported_packet,
    PACKET_qXfer_btrace },
  { "qXfer:btrace-conf:read", PACKET_DISABLE, remote_supported_packet,
    PACKET_qXfer_btrace_conf },
  { "Qbtrace-conf:bts:size", PACKET_DISABLE, remote_supported_packet,
    PACKET_Qbtrace_conf_bts_size },
  { "swbreak", PACKET_DISABLE, remote_supported_packet,
    PACKET_swbreak_feature },
  { "hwbreak", PACKET_DISABLE, remote_supported_packet,
    PACKET_hwbreak_feature },
  { "fork-events", PACKET_DISABLE, remote_supported_packet,
    PACKET_fork_event_feature },
  { "vfork-events", PACKET_DISABLE, remote_supported_packet,
    PACKET_vfork_event_feature },
  { "exec-events", PACKET_DISABLE, remote_supported_packet,
    PACKET_exec_event_feature },
  { "Qbtrace-conf:pt:size", PACKET_DISABLE, remote_supported_packet,
    PACKET_Qbtrace_conf_pt_size },
  { "vContSupported", PACKET_DISABLE, remote_supported_packet,
    PACKET_vContSupported },
  { "QThreadEvents", PACKET_DISABLE, remote_supported_packet,
    PACKET_QThreadEvents },
  { "no-resumed", PACKET_DISABLE, remote_supported_packet,
    PACKET_no_resumed },
  { "memory-tagging", PACKET_DISABLE, remote_supported_packet,
    PACKET_memory_tagging_feature },
};

// Puts ";" before every item but the first, so the finished list needs no trimming at either end.
static void
remote_query_supported_append (std::string *msg, const char *append)
{
  if (!msg->empty ())
    msg->append (";");
  msg->append (append);
}

// Builds the request, splits the reply into items and runs the matching handlers in the reply's
// order, then applies the defaults to the entries that were not named. A reply that is empty or an
// error thus still leaves each table entry with a definite state.
void
remote_target::remote_query_supported ()
{
  remote_state *rs = get_remote_state ();
  const size_t nfeatures = sizeof remote_protocol_features
			   / sizeof remote_protocol_features[0];
  // One flag per table entry, which keeps the pass over the defaults from overwriting an answer
  // the stub gave.
  std::vector<bool> seen (nfeatures, false);

  // When qSupported is switched off nothing is sent, and this empty buffer then serves as the
  // reply.
  rs->buf[0] = 0;
  if (packet_support (PACKET_qSupported) != PACKET_DISABLE)
    {
      std::string q;
      auto offered = [] (int packet)
	{
	  // Only a setting of false holds a feature back; both true and auto announce it.
	  return remote_protocol_packets[packet].detect != AUTO_BOOLEAN_FALSE;
	};

      if (offered (PACKET_multiprocess_feature))
	remote_query_supported_append (&q, "multiprocess+");
      if (offered (PACKET_swbreak_feature))
	remote_query_supported_append (&q, "swbreak+");
      if (offered (PACKET_hwbreak_feature))
	remote_query_supported_append (&q, "hwbreak+");
      remote_query_supported_append (&q, "qRelocInsn+");
      if (offered (PACKET_fork_event_feature))
	remote_query_supported_append (&q, "fork-events+");
      if (offered (PACKET_vfork_event_feature))
	remote_query_supported_append (&q, "vfork-events+");
      if (offered (PACKET_exec_event_feature))
	remote_query_supported_append (&q, "exec-events+");
      if (offered (PACKET_vContSupported))
	remote_query_supported_append (&q, "vContSupported+");
      if (offered (PACKET_QThreadEvents))
	remote_query_supported_append (&q, "QThreadEvents+");
      if (offered (PACKET_no_resumed))
	remote_query_supported_append (&q, "no-resumed+");
      if (offered (PACKET_memory_tagging_feature))
	remote_query_supported_append (&q, "memory-tagging+");

      const char *xml = remote_support_xml_text ();
      if (xml != nullptr
	  && packet_support (PACKET_qXfer_features) != PACKET_DISABLE)
	remote_query_supported_append (&q, xml);

      // With multiprocess, swbreak and hwbreak offered, the request begins
      // "qSupported:multiprocess+;swbreak+;hwbreak+;qRelocInsn+".
      q = "qSupported:" + q;
      putpkt (q.c_str ());

      getpkt (&rs->buf, 0);

      if (packet_ok (rs->buf.data (),
		     &remote_protocol_packets[PACKET_qSupported])
	  == PACKET_ERROR)
	{
	  warning (_("Remote failure reply: %s"), rs->buf.data ());
	  // Emptied so that the error text is not parsed as a list of features.
	  rs->buf[0] = 0;
	}
    }

  /* The reply is parsed in place, so work on a copy of each item.  */
  std::string reply = rs->buf.data ();
  size_t start = 0;
  while (start < reply.size ())
    {
      // In "a+;b-" the first turn finds ";" at 2, takes "a+" and starts the next at 3. The last
      // item has no ";" and runs to the end of the text.
      size_t end = reply.find (';', start);
      if (end == std::string::npos)
	end = reply.size ();
      std::string item = reply.substr (start, end - start);
      start = end + 1;

      // Has to come before item.back (), which needs at least one character.
      if (item.empty ())
	{
	  warning (_("empty item in \"qSupported\" response"));
	  continue;
	}

      std::string name;
      const char *value = nullptr;
      std::string value_text;
      enum packet_support is_supported;

      // An item with "=" counts as enabled and passes on its text, which may be empty; without "="
      // the last character alone decides.
      size_t eq = item.find ('=');
      if (eq != std::string::npos)
	{
	  name = item.substr (0, eq);
	  value_text = item.substr (eq + 1);
	  // Points into value_text, which lives to the end of this turn and so outlasts the handler's
	  // call.
	  value = value_text.c_str ();
	  is_supported = PACKET_ENABLE;
	}
      else
	{
	  char last = item.back ();
	  name = item.substr (0, item.size () - 1);
	  if (last == '+')
	    is_supported = PACKET_ENABLE;
	  else if (last == '-')
	    is_supported = PACKET_DISABLE;
	  else if (last == '?')
	    is_supported = PACKET_SUPPORT_UNKNOWN;
	  else
	    {
	      warning (_("unrecognized item \"%s\" "
			 "in \"qSupported\" response"),
		       item.c_str ());
	      continue;
	    }
	}

      // A name that is not in the table is passed over without a warning, so a stub may offer more
      // than is known here.
      for (size_t i = 0; i < nfeatures; i++)
	if (name == remote_protocol_features[i].name)
	  {
	    const protocol_feature *feature = &remote_protocol_features[i];

	    seen[i] = true;
	    feature->func (this, feature, is_supported, value);
	    break;
	  }
    }

  // The buffer only grows, and only after parsing. The items come from a copy of the reply, so
  // moving the buffer's storage cannot disturb them. A size of 0, as open_1 sets it, changes
  // nothing.
  if ((long) rs->buf.size () < rs->explicit_packet_size)
    rs->buf.resize (rs->explicit_packet_size);

  for (size_t i = 0; i < nfeatures; i++)
    if (!seen[i])
      {
	const protocol_feature *feature = &remote_protocol_features[i];
	feature->func (this, feature, feature->default_support, NULL);
      }
}

// Finds out whether vCont can be used at all and which of its optional actions the stub takes. "c"
// and "C" are not optional: they are checked here and not stored.
void
remote_target::remote_vcont_probe ()
{
  remote_state *rs = get_remote_state ();
  char *buf;

  strcpy (rs->buf.data (), "vCont?");
  putpkt (rs->buf);
  getpkt (&rs->buf, 0);
  buf = rs->buf.data ();

  if (startswith (buf, "vCont"))
    {
      // Skips the word "vCont" and stands at the first ";". A reply of "vCont" alone lists no
      // actions, so the loop does not run.
      char *p = &buf[5];
      int support_c, support_C;

      rs->supports_vCont.s = false;
      rs->supports_vCont.S = false;
      support_c = 0;
      support_C = 0;
      rs->supports_vCont.t = false;
      rs->supports_vCont.r = false;
      while (p && *p == ';')
	{
	  p++;
	  // The character after the letter must end the item, or a longer action name that starts with
	  // "s" would be taken for "s".
	  if (*p == 's' && (*(p + 1) == ';' || *(p + 1) == 0))
	    rs->supports_vCont.s = true;
	  else if (*p == 'S' && (*(p + 1) == ';' || *(p + 1) == 0))
	    rs->supports_vCont.S = true;
	  else if (*p == 'c' && (*(p + 1) == ';' || *(p + 1) == 0))
	    support_c = 1;
	  else if (*p == 'C' && (*(p + 1) == ';' || *(p + 1) == 0))
	    support_C = 1;
	  else if (*p == 't' && (*(p + 1) == ';' || *(p + 1) == 0))
	    rs->supports_vCont.t = true;
	  else if (*p == 'r' && (*(p + 1) == ';' || *(p + 1) == 0))
	    rs->supports_vCont.r = true;

	  // Null after the last item, which ends the loop.
	  p = strchr (p, ';');
	}

      /* Without continuing, vCont is no use.  */
      if (!support_c || !support_C)
	buf[0] = 0;
    }

  // An emptied reply reads like the protocol's answer to an unknown packet. The reply
  // "vCont;c;s;t" lacks "C", is emptied above, and so counts as no vCont support.
  packet_ok (rs->buf.data (), &remote_protocol_packets[PACKET_vCont]);
  // Set whatever the answer was, so that "not asked yet" can be told from "not supported".
  rs->supports_vCont_probed = true;
}

/* Per-inferior data.  */

remote_inferior *
get_remote_inferior (inferior *inf)
{
  // Created on first use and owned by the inferior.
  if (inf->priv == NULL)
    inf->priv.reset (new remote_inferior);

  auto *rinf = dynamic_cast<remote_inferior *> (inf->priv.get ());
  // Private data of another type is destroyed and replaced, so the result is never null and
  // pointers to the old data must not be kept.
  if (rinf == nullptr)
    {
      inf->priv.reset (new remote_inferior);
      rinf = static_cast<remote_inferior *> (inf->priv.get ());
    }
  return rinf;
}

// Returns 1 only when the stub says it attached to a process that was already running. Missing
// support, an error and other replies give 0, that is, the stub started the program itself.
int
remote_target::remote_query_attached (int pid)
{
  remote_state *rs = get_remote_state ();

  if (packet_support (PACKET_qAttached) == PACKET_DISABLE)
    return 0;

  // Process 31 is asked about as "qAttached:1f". Without multiprocess the stub has no process
  // numbers to go by, so none is sent.
  std::string packet
    = (packet_support (PACKET_multiprocess_feature) == PACKET_ENABLE
       ? string_printf ("qAttached:%x", pid) : std::string ("qAttached"));

  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);

  switch (packet_ok (rs->buf.data (),
		     &remote_protocol_packets[PACKET_qAttached]))
    {
    case PACKET_OK:
      if (strcmp (rs->buf.data (), "1") == 0)
	return 1;
      break;
    case PACKET_ERROR:
      warning (_("Remote failure reply: %s"), rs->buf.data ());
      break;
    case PACKET_UNKNOWN:
      break;
    }

  return 0;
}

// Binds process PID to an inferior and returns that inferior. ATTACHED may be -1, which has the
// stub asked; FAKE_PID_P records that the number was not given by the stub as a process id.
inferior *
remote_target::remote_add_inferior (bool fake_pid_p, int pid, int attached,
				    int try_open_exec)
{
  inferior *inf;

  if (attached == -1)
    attached = remote_query_attached (pid);

  // With one library list for all processes, each process gets a new inferior on the current
  // program space. Otherwise an inferior stands for one process with spaces of its own, and an
  // idle one is used before a new one is made.
  if (vornarch_has_global_solist (current_inferior ()->vornarch))
    {
      inf = add_inferior (pid);
      inf->aspace = current_program_space->aspace;
      inf->pspace = current_program_space;
    }
  else
    {
      inf = current_inferior ();

      /* The inferior that has no process yet takes this one.  */
      if (inf->pid != 0)
	{
	  inf = nullptr;
	  for (auto &up : inferior_list)
	    if (up->pid == 0)
	      {
		inf = up.get ();
		break;
	      }
	}

      // Every inferior has a process already, so a new one is made with its own program and
      // address spaces.
      if (inf == nullptr)
	inf = add_inferior_with_spaces ();

      switch_to_inferior_no_thread (inf);
      // The inferior in which the connection was opened has the target already; another one has to
      // be given it before its process appears.
      if (!inf->target_is_pushed (this))
	inf->push_target (this);
      inferior_appeared (inf, pid);
    }

  inf->attach_flag = attached;
  inf->fake_pid_p = fake_pid_p;

  // Looks for the executable only when none is loaded, so a file that the user chose is kept.
  if (try_open_exec && get_exec_file (0) == NULL)
    exec_file_locate_attach (pid, 0, 1);

  validate_exec_file (1);

  return inf;
}

// Used when the stub listed no threads: one inferior and one thread are made to stand for the
// program, named after the stop reply or, failing that, by a made-up id.
void
remote_target::add_current_inferior_and_thread (const char *wait_status)
{
  bool fake_pid_p = false;

  switch_to_no_thread ();

  ptid_t curr_ptid = get_current_thread (wait_status);

  if (curr_ptid != null_ptid)
    {
      // Without multiprocess the stub's thread ids carry no process number, so the pid in this id
      // was filled in on our side.
      if (packet_support (PACKET_multiprocess_feature) != PACKET_ENABLE)
	fake_pid_p = true;
    }
  else
    {
      /* The stub never said which thread runs.  */
      curr_ptid = magic_null_ptid;
      fake_pid_p = true;
    }

  // The -1 leaves it to the stub to say whether it attached, and the 1 permits a search for the
  // executable.
  remote_add_inferior (fake_pid_p, curr_ptid.pid (), -1, 1);

  // Comes after the inferior has been set up, because a thread belongs to the inferior with its
  // pid.
  thread_info *tp = add_thread_silent (this, curr_ptid);
  switch_to_thread_no_regs (tp);
}

/* Section offsets.  */

void
remote_target::get_offsets ()
{
  // Moves the main symbol file to where the stub says the program was loaded. start_remote_1 calls
  // this before the first stop is handled, so that the stop's address is looked up among relocated
  // symbols.
  remote_state *rs = get_remote_state ();
  objfile *objf = current_program_space->symfile_object_file;

  if (objf == nullptr)
    return;

  putpkt ("qOffsets");
  getpkt (&rs->buf, 0);
  char *buf = rs->buf.data ();

  // An empty reply means that the stub does not know the packet; the symbols stay where they are.
  if (buf[0] == '\000')
    return;

  if (buf[0] == 'E')
    {
      warning (_("Remote failure reply: %s"), buf);
      return;
    }

  CORE_ADDR text_addr = 0, data_addr = 0, bss_addr = 0;
  const char *ptr = buf;
  bool lose = false;

  // All three parts are required, in this order. "Text=1000;Data=2000;Bss=2000" moves text by
  // 0x1000 and both data and bss by 0x2000.
  if (startswith (ptr, "Text="))
    {
      ULONGEST v;
      ptr = unpack_varlen_hex (ptr + 5, &v);
      text_addr = v;

      if (startswith (ptr, ";Data="))
	{
	  ptr = unpack_varlen_hex (ptr + 6, &v);
	  data_addr = v;
	}
      else
	lose = true;

      if (!lose && startswith (ptr, ";Bss="))
	{
	  ptr = unpack_varlen_hex (ptr + 5, &v);
	  bss_addr = v;

	  // Bss is moved by the data offset whatever the stub says, so a differing value can only be
	  // reported.
	  if (bss_addr != data_addr)
	    warning (_("Target reported unsupported offsets: %s"), buf);
	}
      else
	lose = true;
    }
  else if (startswith (ptr, "TextSeg="))
    /* Segment offsets need the file's segment layout, which this
       debugger does not keep.  */
    error (_("Can not handle qOffsets TextSeg response with this symbol "
	     "file"));
  else
    lose = true;

  // A reply with missing parts ends in an error before anything moves. Extra text after a complete
  // reply is only warned about, and the offsets are still applied.
  if (lose)
    error (_("Malformed response to offset query, %s"), buf);
  else if (*ptr != '\0')
    warning (_("Target reported unsupported offsets: %s"), buf);

  // A copy is changed and handed over as a whole, so sections not named below keep their offsets.
  section_offsets offs = objf->section_offsets;

  offs[SECT_OFF_TEXT (objf)] = text_addr;
  offs[SECT_OFF_DATA (objf)] = data_addr;
  // The index is -1 when the file has no bss section, and must not be used as a subscript then.
  if (objf->sect_index_bss != -1)
    offs[SECT_OFF_BSS (objf)] = data_addr;

  objfile_relocate (objf, offs);
}

/* Symbol lookup for the stub.  */

void
remote_target::remote_check_symbols ()
{
  // Runs a dialogue in which the stub asks: the empty "qSymbol::" offers lookups, the stub names
  // one symbol per reply, and anything other than a "qSymbol:" request, normally "OK", ends it.
  vorn_assert (target_has_execution ());

  if (packet_support (PACKET_qSymbol) == PACKET_DISABLE)
    return;

  // The addresses hold for the current process, so the stub must be directed to it before the
  // dialogue starts.
  set_general_process ();

  remote_state *rs = get_remote_state ();

  putpkt ("qSymbol::");
  getpkt (&rs->buf, 0);
  // Notes whether the stub knows the packet. If it does not, the empty reply also keeps the loop
  // from starting, and later calls can return at once.
  packet_ok (rs->buf.data (), &remote_protocol_packets[PACKET_qSymbol]);

  while (startswith (rs->buf.data (), "qSymbol:"))
    {
      // Copied because getpkt reuses the buffer, and kept in hex because the answer has to repeat
      // the name as it came.
      std::string hex_name = rs->buf.data () + strlen ("qSymbol:");
      std::string name = hex2str (hex_name.c_str ());
      bound_minimal_symbol sym = lookup_minimal_symbol (name.c_str (),
							NULL, NULL);
      std::string reply;
      // An unknown symbol still needs an answer, with the address left empty. For "main" that is
      // "qSymbol::6d61696e"; found at 0x401000 it would be "qSymbol:401000:6d61696e".
      if (sym.minsym == NULL)
	reply = "qSymbol::" + hex_name;
      else
	{
	  int addr_size = vornarch_addr_bit (current_inferior ()->vornarch) / 8;
	  CORE_ADDR sym_addr = sym.value_address ();

	  // On architectures where a function pointer leads to a descriptor, this turns the
	  // descriptor's address into that of the code.
	  sym_addr = vornarch_convert_from_func_ptr_addr
	    (current_inferior ()->vornarch, sym_addr,
	     current_inferior ()->top_target ());

	  reply = string_printf ("qSymbol:%s:%s",
				 phex_nz (sym_addr, addr_size),
				 hex_name.c_str ());
	}

      putpkt (reply.c_str ());
      getpkt (&rs->buf, 0);
    }
}

// Runs when a symbol file is loaded and opens the symbol dialogue again, since the new file may
// define what the stub asked for in vain before. Only inferiors that share the current program
// space can see the new symbols.
static void
remote_new_objfile (struct objfile *objfile)
{
  for (auto &up : inferior_list)
    {
      inferior *inf = up.get ();
      if (inf->pspace != current_program_space)
	continue;

      // Null when the inferior has no process target or one of another kind.
      remote_target *remote
	= dynamic_cast<remote_target *> (inf->process_target ());
      if (remote == nullptr || inf->in_initial_library_scan
	  || !target_has_execution (inf))
	continue;

      // The dialogue works on the current process, so any thread of the inferior will do to select
      // it.
      thread_info *thread = any_thread_of_inferior (inf);
      if (thread == nullptr)
	continue;

      scoped_restore_current_thread restore_thread;
      switch_to_thread (thread);
      remote->remote_check_symbols ();
    }
}

// Sends the may_* settings as they stand at this moment. A stub that refuses them causes a
// warning, and connecting goes on.
void
remote_target::set_permissions ()
{
  remote_state *rs = get_remote_state ();

  std::string packet
    = string_printf ("QAllow:WriteReg:%x;WriteMem:%x;InsertBreak:%x;"
		     "InsertTrace:%x;InsertFastTrace:%x;Stop:%x",
		     may_write_registers, may_write_memory,
		     may_insert_breakpoints, may_insert_tracepoints,
		     may_insert_fast_tracepoints, may_stop);
  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);

  if (strcmp (rs->buf.data (), "OK") != 0)
    warning (_("Remote refused setting permissions with: %s"),
	     rs->buf.data ());
}

/* The start-up packet sequence.  */

bool
remote_target::start_remote_1 (int from_tty, int extended_p)
{
  // Returns true once a live program is in view and false when an extended stub has none; for a
  // plain remote connection a missing program is an error. The steps depend on each other: packet
  // support, then the target description, the stop mode, the threads and at last the first stop.
  remote_state *rs = get_remote_state ();

  scoped_debug_enter_exit (remote_debug, "remote");

  /* The target must outlive an error of the sequence.  */
  target_ops_ref target_ref = target_ops_ref::new_reference (this);

  // The sequence must not be entered again while it runs. The flag goes back by itself on every
  // way out, errors included.
  vorn_assert (!rs->starting_up);
  scoped_restore restore_starting_up = make_scoped_restore
    (&rs->starting_up, true);

  QUIT;

  if (interrupt_on_connect)
    send_interrupt_sequence ();

  /* Acknowledge whatever the stub sent before we came.  */
  remote_serial_write ("+", 1);

  // Comes before the other packets of the sequence, because the support checks below read what it
  // records.
  remote_query_supported ();

  if (packet_support (PACKET_QAllow) != PACKET_DISABLE)
    set_permissions ();

  /* A stub that answers any unknown "v" packet cannot be trusted with
     vFile:setfs.  */
  {
    const char v_mustreplyempty[] = "vMustReplyEmpty";

    putpkt (v_mustreplyempty);
    getpkt (&rs->buf, 0);
    // An "OK" to this made-up packet shows that the stub accepts names it does not know. The
    // proper answer is empty, and any other text ends the connection attempt.
    if (strcmp (rs->buf.data (), "OK") == 0)
      remote_protocol_packets[PACKET_vFile_setfs].support = PACKET_DISABLE;
    else if (strcmp (rs->buf.data (), "") != 0)
      error (_("Remote replied unexpectedly to '%s': %s"), v_mustreplyempty,
	     rs->buf.data ());
  }

  if (packet_support (PACKET_QStartNoAckMode) != PACKET_DISABLE)
    {
      // The mode is set only after the reply has been read, so the reply itself is still
      // acknowledged.
      putpkt ("QStartNoAckMode");
      getpkt (&rs->buf, 0);
      if (packet_ok (rs->buf.data (),
		     &remote_protocol_packets[PACKET_QStartNoAckMode])
	  == PACKET_OK)
	rs->noack_mode = true;
    }

  if (extended_p)
    {
      /* Tell the stub that we want to restart programs.  */
      putpkt ("!");
      // Read to keep requests and replies in step; its content makes no difference.
      getpkt (&rs->buf, 0);
    }

  update_signals_program_target ();
  // The description can settle the architecture, which the library test below goes by.
  target_find_description ();
  update_address_spaces ();

  if (vornarch_has_global_solist (current_inferior ()->vornarch))
    solib_add (NULL, from_tty, auto_solib_add);

  if (target_is_non_stop_p ())
    {
      // There is no falling back to all-stop: if non-stop was asked for and is missing, connecting
      // fails.
      if (packet_support (PACKET_QNonStop) != PACKET_ENABLE)
	error (_("Non-stop mode requested, but remote does not support "
		 "non-stop"));

      putpkt ("QNonStop:1");
      getpkt (&rs->buf, 0);

      if (strcmp (rs->buf.data (), "OK") != 0)
	error (_("Remote refused setting non-stop mode with: %s"),
	       rs->buf.data ());

      /* The threads are listed before the stops that name them.  */
      update_thread_list ();
    }
  else if (packet_support (PACKET_QNonStop) == PACKET_ENABLE)
    {
      // Sent although all-stop is wanted, since the stub may still be in non-stop mode from an
      // earlier connection.
      putpkt ("QNonStop:0");
      getpkt (&rs->buf, 0);

      if (strcmp (rs->buf.data (), "OK") != 0)
	error (_("Remote refused setting all-stop mode with: %s"),
	       rs->buf.data ());
    }

  /* A trace run may have outlived an earlier connection: its variables
     come first, as its tracepoints' actions may name them.  */
  if (get_trace_status (current_trace_status ()) != -1)
    {
      struct uploaded_tsv *uploaded_tsvs = nullptr;

      upload_trace_state_variables (&uploaded_tsvs);
      merge_uploaded_trace_state_variables (&uploaded_tsvs);
    }

  /* Where does the program stand?  Without an answer there is nothing
     to wait for, and waiting would never end.  */
  putpkt ("?");
  if (getpkt_sane (&rs->buf, 0) < 0)
    error (_("The remote target did not report its state."));

  // The reply stays in the buffer for start_remote_non_stop, so no packet may be exchanged between
  // the two.
  if (target_is_non_stop_p ())
    return start_remote_non_stop (from_tty, extended_p);

  // "W" reports a program that exited, "X" one ended by a signal. An extended stub can still start
  // another program, so there the connection stands.
  if (rs->buf[0] == 'W' || rs->buf[0] == 'X')
    {
      if (!extended_p)
	error (_("The target is not running (try extended-remote?)"));
      return false;
    }

  // Copied because the packets below overwrite the buffer, while the text is needed twice more:
  // for the current thread and for the first stop event.
  std::string wait_status = rs->buf.data ();

  update_thread_list ();

  /* Resume all threads by default.  */
  set_continue_thread (minus_one_ptid);

  if (thread_count (this) == 0)
    {
      add_current_inferior_and_thread (wait_status.c_str ());
      // The stop queued further down then comes from a thread that counts as resumed.
      get_remote_thread_info (inferior_thread ())->set_resumed ();
    }
  else
    {
      // If the id that was found matches nothing in the list, the first thread that has not exited
      // stands in for it.
      ptid_t ptid = get_current_thread (wait_status.c_str ());
      thread_info *thr = find_thread_ptid (this, ptid);
      if (thr == nullptr)
	{
	  remote_debug_printf_nofunc ("warning: couldn't determine remote "
				      "current thread; picking first in "
				      "list.");
	  for (thread_info *tp : all_non_exited_threads (this))
	    {
	      thr = tp;
	      break;
	    }
	}
      switch_to_thread (thr);
    }

  init_wait_for_inferior ();

  get_offsets ();

  // The first search for a description ran before any thread was known. Guessing one from the
  // registers takes a selected thread, so the search is repeated here.
  if (register_guesses_p () && !current_inferior ()->tdesc_info)
    {
      target_clear_description ();
      target_find_description ();
    }

  // The reply to "?" becomes an ordinary queued stop, and the first wait finds it there without
  // asking the stub again. The queue takes over ownership of the event.
  stop_reply_up event (new struct stop_reply ());
  remote_parse_stop_reply (wait_status.c_str (), event.get ());
  push_stop_reply (std::move (event));

  ::start_remote (from_tty);

  finish_remote_start ();
  return true;
}

/* The last steps of connecting, once the program is in view: the stub
   looks up its symbols, and a trace run and branch tracing the stub
   kept on are taken up again.  */

void
remote_target::finish_remote_start ()
{
  check_symbols_of_inferiors ();

  // The second half of taking over a trace run, whose variables start_remote_1 has merged already.
  if (get_trace_status (current_trace_status ()) != -1)
    {
      struct uploaded_tp *uploaded_tps = nullptr;

      if (current_trace_status ()->running)
	vorn_printf (_("Trace is already running on the target.\n"));

      upload_tracepoints (&uploaded_tps);
      merge_uploaded_tracepoints (&uploaded_tps);
    }

  remote_btrace_maybe_reopen ();
}

/* Let the stub look up symbols in each program it runs.  */

void
remote_target::check_symbols_of_inferiors ()
{
  // Goes by connection, where remote_new_objfile goes by program space, and leaves out programs
  // without a symbol file, as they have nothing to look up.
  for (auto &up : inferior_list)
    {
      inferior *inf = up.get ();
      if (inf->process_target () != this)
	continue;

      // remote_check_symbols requires a live process, so an inferior on this connection must have
      // one by now.
      vorn_assert (this->has_execution (inf));

      if (inf->pspace->symfile_object_file == nullptr)
	continue;

      thread_info *thread = any_thread_of_inferior (inf);
      if (thread == nullptr)
	continue;
      // Goes out of scope with each turn, so the selection made by the caller is back before the
      // next inferior is looked at.
      scoped_restore_current_thread restore_thread;
      switch_to_thread (thread);
      remote_check_symbols ();
    }
}

/* The end of connecting in non-stop mode: the reply to "?" in the
   buffer is the first stop notification, or "OK" when no thread is
   stopped.  */

bool
remote_target::start_remote_non_stop (int from_tty, int extended_p)
{
  // Its result means the same as in start_remote_1, which passes it straight on.
  remote_state *rs = get_remote_state ();

  init_wait_for_inferior ();

  if (strcmp (rs->buf.data (), "OK") != 0)
    {
      // The reply is handled as if it had come as a notification: it is parsed, stored as the
      // pending event, and the remaining stops are then fetched from the stub.
      remote_notif_state *state = rs->notif_state.get ();
      state->pending_event[notif_client_stop.id]
	= remote_notif_parse (this, &notif_client_stop, rs->buf.data ());
      remote_notif_get_pending_events (&notif_client_stop);
    }

  // start_remote_1 listed the threads right after it set the mode, so an empty list here means
  // that there is no program.
  if (thread_count (this) == 0)
    {
      if (!extended_p)
	error (_("The target is not running (try extended-remote?)"));
      return false;
    }

  /* Every signal is reported while the program is set up.  */
  pass_signals ({});

  // The stops gathered so far are dealt with before the connection goes async, so the event loop
  // does not get at them first.
  process_initial_stop_replies (from_tty);

  if (target_can_async_p ())
    target_async (true);

  finish_remote_start ();
  return true;
}

// Breakpoints are inserted only when a program is in view and they should be in place already; an
// extended connection without a program returns false and skips this.
void
remote_target::start_remote (int from_tty, int extended_p)
{
  if (start_remote_1 (from_tty, extended_p)
      && breakpoints_should_be_inserted_now ())
    insert_breakpoints ();
}

/* The event loop's view of the connection.  */

static void
remote_async_serial_handler (struct serial *scb, void *context)
{
  /* Run control reads what came; errors are found by wait.  */
  inferior_event_handler (INF_REG_EVENT);
}

// Called when remote_async_inferior_event_token is marked, as async does for queued stops, and
// leads to the same handler as input on the serial line.
static void
remote_async_inferior_event_handler (vorn_client_data data)
{
  inferior_event_handler (INF_REG_EVENT);
}

// Callers must first make sure that target_async_permitted is set; the serial device then decides.
bool
remote_target::can_async_p ()
{
  vorn_assert (target_async_permitted);
  return serial_can_async_p (get_remote_state ()->remote_desc);
}

bool
remote_target::is_async_p ()
{
  return serial_is_async_p (get_remote_state ()->remote_desc);
}

// Valid only while the connection is open.
int
remote_target::async_wait_fd ()
{
  return get_remote_state ()->remote_desc->fd;
}

// Ties the connection to the event loop or takes it off again. Switching on also marks the tokens
// for work that is waiting, and switching off clears the same tokens.
void
remote_target::async (bool enable)
{
  remote_state *rs = get_remote_state ();

  if (enable)
    {
      serial_async (rs->remote_desc, remote_async_serial_handler, rs);

      // These stops have been read from the line already, so the serial handler would not be
      // called on their account.
      if (!rs->stop_reply_queue.empty ())
	mark_async_event_handler (rs->remote_async_inferior_event_token);
      // Has the event loop check for pending notifications once, whether or not there are any.
      if (target_is_non_stop_p () && rs->notif_state != nullptr)
	mark_async_event_handler (rs->notif_state->get_pending_events_token);
    }
  else
    {
      serial_async (rs->remote_desc, NULL, NULL);
      // A token left marked would still wake the event loop after the connection was taken off it.
      clear_async_event_handler (rs->remote_async_inferior_event_token);
      if (target_is_non_stop_p () && rs->notif_state != nullptr)
	clear_async_event_handler (rs->notif_state->get_pending_events_token);
    }
}

/* Opening.  */

void
remote_target::open_1 (const char *name, int from_tty, int extended_p)
{
  // Serves both open commands. Before the target is pushed, an error only drops target_holder;
  // after the push the target stack holds the target, and the handler at the end has to unpush it.
  remote_target *curr_remote = get_current_remote_target ();

  if (name == 0)
    error (_("To open a remote debug connection, you need to specify what\n"
	     "serial device is attached to the remote system\n"
	     "(e.g. /dev/ttyS0, /dev/ttya, COM1, etc.)."));

  // Asked here only when no program is running; with one, the question is left to target_preopen.
  if (curr_remote != NULL && !target_has_execution ())
    {
      if (from_tty
	  && !query (_("Already connected to a remote target.  Disconnect? ")))
	error (_("Still connected."));
    }

  target_preopen (from_tty);

  remote_fileio_reset ();
  // The program may have been rebuilt since it was last read, so changed files are picked up
  // before connecting.
  reopen_exec_file ();
  reread_symbols (from_tty);

  remote_target *remote
    = (extended_p ? new extended_remote_target () : new remote_target ());
  // Holds the first reference, so an error before the push still releases the target.
  target_ops_ref target_holder = target_ops_ref::new_reference (remote);

  remote_state *rs = remote->get_remote_state ();

  if (!target_async_permitted)
    rs->wait_forever_enabled_p = true;

  // Static, so the warning comes once per session and not on each connection.
  static bool udp_warning = false;
  if (!udp_warning && startswith (name, "udp:"))
    {
      warning (_("The remote protocol may be unreliable over UDP.\n"
		 "Some events may be lost, rendering further debugging "
		 "impossible."));
      udp_warning = true;
    }

  rs->remote_desc = serial_open (name);
  if (!rs->remote_desc)
    perror_with_name (name);

  if (baud_rate != -1)
    {
      if (serial_setbaudrate (rs->remote_desc, baud_rate))
	{
	  // Saved because serial_close may change errno before the message is made.
	  int saved_errno = errno;
	  serial_close (rs->remote_desc);
	  // Null tells the destructor that the line is closed already.
	  rs->remote_desc = nullptr;
	  perror_with_name (name, saved_errno);
	}
    }

  serial_setparity (rs->remote_desc, serial_parity);
  serial_raw (rs->remote_desc);

  /* A stale reply would be taken for an answer.  */
  serial_flush_input (rs->remote_desc);

  if (from_tty)
    {
      vorn_puts ("Remote debugging using ");
      vorn_puts (name);
      vorn_puts ("\n");
    }

  // Hands the reference over, which leaves target_holder empty. REMOTE and RS stay usable because
  // the target stack keeps the target alive.
  current_inferior ()->push_target (std::move (target_holder));

  // Made only after the line was opened, which lets the destructor skip the cleanup when
  // remote_desc is null.
  rs->remote_async_inferior_event_token
    = create_async_event_handler (remote_async_inferior_event_handler,
				  nullptr, "remote");
  rs->notif_state = remote_notif_state_allocate (remote);

  // What an earlier stub supported says nothing about this one, so the table is reset before
  // remote_query_supported fills it.
  reset_all_packet_configs_support ();
  rs->explicit_packet_size = 0;
  rs->noack_mode = false;
  rs->extended = extended_p;
  rs->waiting_for_stop_reply = false;
  rs->ctrlc_pending_p = false;
  rs->got_ctrlc_during_io = false;
  // An id that matches no real thread, so the first choice of a thread is sent and not taken for a
  // repetition.
  rs->general_thread = not_sent_ptid;
  rs->continue_thread = not_sent_ptid;
  rs->remote_traceframe_number = -1;
  rs->last_resume_exec_dir = EXEC_FORWARD;
  // Both queries are taken to work until the stub shows otherwise.
  rs->use_threadinfo_query = true;
  rs->use_threadextra_query = true;

  // During the start-up sequence a silent stub must run into a timeout and not block for ever; the
  // flag is set again once the connection stands. Without async it stays true throughout.
  if (target_async_permitted)
    rs->wait_forever_enabled_p = false;

  // Libraries known from an earlier target are dropped, so the start-up sequence begins with an
  // empty list.
  no_shared_libraries (NULL, 0);

  try
    {
      remote->start_remote (from_tty, extended_p);
    }
  catch (const vorn_exception &ex)
    {
      /* A lost connection has unpushed the target already.  */
      if (ex.error != TARGET_CLOSE_ERROR)
	remote_unpush_target (remote);
      // Passed on so that the command fails. Neither REMOTE nor RS may be used from here, as
      // unpushing can have deleted the target.
      throw;
    }

  if (target_async_permitted)
    rs->wait_forever_enabled_p = true;
}

static void
remote_target_open (const char *name, int from_tty)
{
  remote_target::open_1 (name, from_tty, 0);
}

static void
extended_remote_target_open (const char *name, int from_tty)
{
  remote_target::open_1 (name, from_tty, 1);
}

/* Leaving.  */

void
remote_target::close ()
{
  /* Nothing of the terminal is ours to give back.  */
  delete this;
}

// Runs from close. Stops still queued are dropped before the notification state goes, and the
// event token is deleted last.
remote_target::~remote_target ()
{
  remote_state *rs = get_remote_state ();

  // The line was never opened, or open_1 closed it after a failure; the tokens and the
  // notification state were not made yet, so there is nothing to undo.
  if (rs->remote_desc == nullptr)
    return;

  serial_close (rs->remote_desc);
  rs->remote_desc = nullptr;

  discard_pending_stop_replies_in_queue ();
  rs->notif_state.reset ();

  if (rs->remote_async_inferior_event_token != nullptr)
    delete_async_event_handler (&rs->remote_async_inferior_event_token);
}

void
remote_target::disconnect (const char *args, int from_tty)
{
  if (args)
    error (_("Argument given to \"disconnect\" when remotely debugging."));

  // Ends the connection without a packet of its own. Unpushing can delete this object, so no
  // member may be touched afterwards.
  remote_unpush_target (this);

  if (from_tty)
    vorn_puts ("Ending remote debugging.\n");
}

// For a connection that broke down; never returns. errno is saved first, as unpushing closes the
// line and may change it. TARGET_CLOSE_ERROR tells open_1 that the target has been unpushed
// already.
void
unpush_and_perror (remote_target *target, const char *string)
{
  int saved_errno = errno;

  remote_unpush_target (target);
  throw_error (TARGET_CLOSE_ERROR, "%s: %s.", string,
	       safe_strerror (saved_errno));
}

extern const target_info &remote_target_info_ref ();
extern const target_info &extended_remote_target_info_ref ();

void _initialize_remote_connect ();
void
_initialize_remote_connect ()
{
  // Ties each "target" subcommand to its open function; the two functions differ only in the
  // extended flag they hand to open_1.
  add_target (remote_target_info_ref (), remote_target_open);
  add_target (extended_remote_target_info_ref (),
	      extended_remote_target_open);

  vorn::observers::new_objfile.attach (remote_new_objfile, "remote");
}
