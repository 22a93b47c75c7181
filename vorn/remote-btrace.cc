// Branch tracing done by the stub: switching it on and off per thread,
// its buffer sizes, and reading the trace and its configuration.

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vorn/btrace.h"
#include "vorn/inferior.h"
#include "vorn/nat/linux-btrace.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/utils.h"

#include <string.h>

/* The error of an "E." reply: the text after "E.", when there is one,
   goes into the message WITH_TEXT, else WITHOUT_TEXT is used; both take
   the thread's name first when THREAD is given.  */

static void
btrace_reply_error (const char *reply, const char *thread,
		    const char *with_text, const char *without_text)
{
  // Never returns, as error throws, and callers count on that to skip the steps that follow a
  // success. The reply "E.no hardware" passes on "no hardware", while a bare "E01" selects the
  // text without a reason.
  if (startswith (reply, "E."))
    {
      // WITH_TEXT must hold two %s when a thread is given, the thread's name and then the stub's
      // text, and one %s otherwise.
      if (thread != nullptr)
	error (with_text, thread, reply + 2);
      error (with_text, reply + 2);
    }
  if (thread != nullptr)
    error (without_text, thread);
  error ("%s", without_text);
}

// Sends both buffer sizes, whatever the trace format, but leaves out a size the stub does not
// support or was already told. enable_btrace calls this before it switches tracing on.
void
remote_target::btrace_sync_conf (const btrace_config *conf)
{
  remote_state *rs = get_remote_state ();

  struct
  {
    int packet;
    unsigned int want;
    // Points into the remote state's own record, so storing a size there makes the next call skip
    // its packet.
    unsigned int *sent;
    const char *with_text, *without_text;
  } sizes[] = {
    { PACKET_Qbtrace_conf_bts_size, conf->bts.size, &rs->btrace_config.bts.size,
      N_("Failed to configure the BTS buffer size: %s"),
      N_("Failed to configure the BTS buffer size.") },
    { PACKET_Qbtrace_conf_pt_size, conf->pt.size, &rs->btrace_config.pt.size,
      N_("Failed to configure the trace buffer size: %s"),
      N_("Failed to configure the trace buffer size.") },
  };

  for (const auto &s : sizes)
    {
      packet_config *config = &remote_protocol_packets[s.packet];
      if (packet_config_support (config) != PACKET_ENABLE
	  || s.want == *s.sent)
	continue;

      // A size of 65536 is sent as "=0x10000" after the packet's name.
      std::string packet = string_printf ("%s=0x%x", config->name, s.want);
      putpkt (packet.c_str ());
      getpkt (&rs->buf, 0);
      // An error throws before the size is recorded, so a refused size is sent again on the next
      // call.
      if (packet_check_result (rs->buf.data ()) == PACKET_ERROR)
	btrace_reply_error (rs->buf.data (), nullptr, _(s.with_text),
			    _(s.without_text));
      *s.sent = s.want;
    }
}

// Selects TP for the read, since the request itself names no thread, and puts the old selection
// back on leaving, by an exception too. CONF stays as it was when the object cannot be fetched.
void
remote_target::btrace_read_config (thread_info *tp, btrace_config *conf)
{
  scoped_restore_current_thread restore_thread;
  switch_to_thread (tp);

  vorn::optional<std::vector<char>> xml
    = target_read_stralloc (current_inferior ()->top_target (),
			    TARGET_OBJECT_BTRACE_CONF, "");
  if (xml)
    parse_xml_btrace_conf (conf, xml->data ());
}

// Returns a record that the caller owns until it goes to disable_btrace or teardown_btrace. It is
// allocated after the stub has agreed, so a refusal leaves nothing to free.
struct btrace_target_info *
remote_target::enable_btrace (thread_info *tp, const struct btrace_config *conf)
{
  remote_state *rs = get_remote_state ();

  int which;
  switch (conf->format)
    {
    case BTRACE_FORMAT_BTS:
      which = PACKET_Qbtrace_bts;
      break;
    case BTRACE_FORMAT_PT:
      which = PACKET_Qbtrace_pt;
      break;
    default:
      // The test below checks the sign before it uses the value as an index into the packet table.
      which = -1;
      break;
    }
  if (which < 0 || packet_support (which) != PACKET_ENABLE)
    error (_("Target does not support branch tracing."));

  btrace_sync_conf (conf);

  ptid_t ptid = tp->ptid;
  // The enabling packet carries no thread and applies to the general thread, which must therefore
  // be set first.
  set_general_thread (ptid);

  putpkt (remote_protocol_packets[which].name);
  getpkt (&rs->buf, 0);
  if (packet_check_result (rs->buf.data ()) == PACKET_ERROR)
    btrace_reply_error (rs->buf.data (),
			target_pid_to_str (ptid).c_str (),
			_("Could not enable branch tracing for %s: %s"),
			_("Could not enable branch tracing for %s."));

  // Zeroed memory, so the configuration holds zeros if the stub's own cannot be fetched.
  btrace_target_info *tinfo = XCNEW (btrace_target_info);
  tinfo->ptid = ptid;

  /* The recording works even when its configuration cannot be read.  */
  try
    {
      btrace_read_config (tp, &tinfo->conf);
    }
  catch (const vorn_exception_error &err)
    {
      warning ("%s", err.what ());
    }

  return tinfo;
}

// TINFO is freed only once the stub has agreed; after an error the caller still owns it.
void
remote_target::disable_btrace (struct btrace_target_info *tinfo)
{
  remote_state *rs = get_remote_state ();
  packet_config *config = &remote_protocol_packets[PACKET_Qbtrace_off];

  if (packet_config_support (config) != PACKET_ENABLE)
    error (_("Target does not support branch tracing."));

  set_general_thread (tinfo->ptid);

  putpkt (config->name);
  getpkt (&rs->buf, 0);
  if (packet_check_result (rs->buf.data ()) == PACKET_ERROR)
    btrace_reply_error (rs->buf.data (),
			target_pid_to_str (tinfo->ptid).c_str (),
			_("Could not disable branch tracing for %s: %s"),
			_("Could not disable branch tracing for %s."));

  xfree (tinfo);
}

// Frees the local record only; no packet tells the stub to stop tracing.
void
remote_target::teardown_btrace (struct btrace_target_info *tinfo)
{
  xfree (tinfo);
}

// Missing support throws, while a failed fetch returns BTRACE_ERR_UNKNOWN and leaves BTRACE
// untouched.
enum btrace_error
remote_target::read_btrace (struct btrace_data *btrace,
			    struct btrace_target_info *tinfo,
			    enum btrace_read_type type)
{
  if (packet_support (PACKET_qXfer_btrace) != PACKET_ENABLE)
    error (_("Target does not support branch tracing."));

  const char *annex;
  switch (type)
    {
    case BTRACE_READ_ALL:
      annex = "all";
      break;
    case BTRACE_READ_NEW:
      annex = "new";
      break;
    case BTRACE_READ_DELTA:
      annex = "delta";
      break;
    default:
      internal_error (_("Bad branch tracing read type: %u."),
		      (unsigned int) type);
    }

  vorn::optional<std::vector<char>> xml
    = target_read_stralloc (current_inferior ()->top_target (),
			    TARGET_OBJECT_BTRACE, annex);
  if (!xml)
    return BTRACE_ERR_UNKNOWN;

  parse_xml_btrace (btrace, xml->data ());
  return BTRACE_ERR_NONE;
}

// The result points into TINFO and dies with it.
const struct btrace_config *
remote_target::btrace_conf (const struct btrace_target_info *tinfo)
{
  return &tinfo->conf;
}
