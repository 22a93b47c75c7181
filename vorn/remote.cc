// The remote target: its per-connection state, the table of optional
// packets with the commands that force them on or off, and the settings
// of the remote protocol client.

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/inferior.h"
#include "vorn/progspace.h"
#include "vorn/serial.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vornsupport/common-utils.h"

#include <ctype.h>
#include <string.h>

packet_config remote_protocol_packets[PACKET_MAX];

cmd_list_element *remote_set_cmdlist;
cmd_list_element *remote_show_cmdlist;

/* "set remote exec-file", per program space.  */
static const registry<program_space>::key<std::string>
  remote_pspace_data;

/* "range-stepping".  */
bool use_range_stepping = true;

remote_state::remote_state ()
  : buf (400)
{
}

remote_state::~remote_state () = default;

static const target_info remote_target_info = {
  "remote",
  N_("Remote target using vorn-specific protocol"),
  N_("Use a remote computer via a serial line, using a vorn-specific "
     "protocol.\nSpecify the serial device it is connected to\n"
     "(e.g. /dev/ttyS0, /dev/ttya, COM1, etc.).")
};

static const target_info extended_remote_target_info = {
  "extended-remote",
  N_("Extended remote target using vorn-specific protocol"),
  N_("Use a remote computer via a serial line, using a vorn-specific "
     "protocol.\nSpecify the serial device it is connected to\n"
     "(e.g. /dev/ttyS0, /dev/ttya, COM1, etc.).")
};

const target_info &
remote_target_info_ref ()
{
  return remote_target_info;
}

const target_info &
extended_remote_target_info_ref ()
{
  return extended_remote_target_info;
}

const target_info &
remote_target::info () const
{
  return remote_target_info;
}

const target_info &
extended_remote_target::info () const
{
  return extended_remote_target_info;
}

const char *
remote_target::connection_string ()
{
  remote_state *rs = &m_remote_state;

  if (rs->remote_desc == nullptr)
    return nullptr;
  return rs->remote_desc->name;
}

void
remote_target::log_command (const char *cmd)
{
  serial_log_command (this, cmd);
}

bool
is_remote_target (process_stratum_target *target)
{
  return dynamic_cast<remote_target *> (target) != nullptr;
}

remote_target *
get_current_remote_target ()
{
  target_ops *proc_target = current_inferior ()->process_target ();
  return dynamic_cast<remote_target *> (proc_target);
}

void
remote_unpush_target (remote_target *target)
{
  scoped_restore_current_inferior restore_current_inferior;

  for (auto &up : inferior_list)
    {
      inferior *inf = up.get ();
      if (inf->process_target () != target)
	continue;

      switch_to_inferior_no_thread (inf);
      inf->pop_all_targets_at_and_above (process_stratum);
      generic_mourn_inferior ();
    }

  /* Handles of files on the lost connection cannot be closed there.  */
  fileio_handles_invalidate_target (target);
}

/* The packet-support table.  */

enum packet_support
packet_config_support (const packet_config *config)
{
  switch (config->detect)
    {
    case AUTO_BOOLEAN_TRUE:
      return PACKET_ENABLE;
    case AUTO_BOOLEAN_FALSE:
      return PACKET_DISABLE;
    case AUTO_BOOLEAN_AUTO:
      return config->support;
    default:
      internal_error (_("%s: bad switch"), __func__);
    }
}

enum packet_support
packet_support (int packet)
{
  return packet_config_support (&remote_protocol_packets[packet]);
}

enum packet_result
packet_check_result (const char *buf)
{
  if (buf[0] == '\0')
    return PACKET_UNKNOWN;

  /* "Enn" with exactly two hex digits, or "E." and a message.  */
  if (buf[0] == 'E' && isxdigit ((unsigned char) buf[1])
      && isxdigit ((unsigned char) buf[2]) && buf[3] == '\0')
    return PACKET_ERROR;
  if (buf[0] == 'E' && buf[1] == '.')
    return PACKET_ERROR;

  return PACKET_OK;
}

enum packet_result
packet_ok (const char *buf, packet_config *config)
{
  if (config->detect != AUTO_BOOLEAN_TRUE
      && config->support == PACKET_DISABLE)
    internal_error (_("packet_ok: attempt to use a disabled packet"));

  enum packet_result result = packet_check_result (buf);
  switch (result)
    {
    case PACKET_OK:
    case PACKET_ERROR:
      if (config->support == PACKET_SUPPORT_UNKNOWN)
	{
	  remote_debug_printf ("Packet %s (%s) is supported",
			       config->name, config->title);
	  config->support = PACKET_ENABLE;
	}
      break;
    case PACKET_UNKNOWN:
      if (config->detect == AUTO_BOOLEAN_AUTO
	  && config->support == PACKET_ENABLE)
	error (_("Protocol error: %s (%s) conflicting enabled responses."),
	       config->name, config->title);
      else if (config->detect == AUTO_BOOLEAN_TRUE)
	error (_("Enabled packet %s (%s) not recognized by stub"),
	       config->name, config->title);

      remote_debug_printf ("Packet %s (%s) is NOT supported",
			   config->name, config->title);
      config->support = PACKET_DISABLE;
      break;
    }

  return result;
}

void
reset_all_packet_configs_support ()
{
  for (packet_config &config : remote_protocol_packets)
    config.support = PACKET_SUPPORT_UNKNOWN;
}

static void
show_packet_config_cmd (ui_file *file, packet_config *config)
{
  const char *support = "internal-error";

  switch (packet_config_support (config))
    {
    case PACKET_ENABLE:
      support = "enabled";
      break;
    case PACKET_DISABLE:
      support = "disabled";
      break;
    case PACKET_SUPPORT_UNKNOWN:
      support = "unknown";
      break;
    }
  switch (config->detect)
    {
    case AUTO_BOOLEAN_AUTO:
      vorn_printf (file,
		   _("Support for the `%s' packet "
		     "is auto-detected, currently %s.\n"),
		   config->name, support);
      break;
    case AUTO_BOOLEAN_TRUE:
    case AUTO_BOOLEAN_FALSE:
      vorn_printf (file,
		   _("Support for the `%s' packet is currently %s.\n"),
		   config->name, support);
      break;
    }
}

static void
show_remote_protocol_packet_cmd (ui_file *file, int from_tty,
				 cmd_list_element *c, const char *value)
{
  /* An alias shows through the command it stands for.  */
  if (c->alias_target != nullptr)
    c = c->alias_target;

  for (packet_config &config : remote_protocol_packets)
    if (config.show_cmd == c)
      {
	show_packet_config_cmd (file, &config);
	return;
      }
  internal_error (_("Could not find config for %s"), c->name);
}

/* A copy of TEXT that lives as long as the program, for command names
   and documentation made at start-up.  */

static const char *
persistent_string (const std::string &text)
{
  return savestring (text.c_str (), text.size ());
}

static void
add_packet_config_cmd (packet_config *config, const char *name,
		       const char *title, int legacy)
{
  config->name = name;
  config->title = title;

  std::string set_doc = string_printf (_("Set use of remote protocol "
					 "`%s' (%s) packet."),
				       name, title);
  std::string show_doc = string_printf (_("Show current use of remote "
					  "protocol `%s' (%s) packet."),
					name, title);
  /* The names live as long as the commands; the commands copy their
     documentation.  */
  std::string cmd_name = std::string (title) + "-packet";
  set_show_commands cmds
    = add_setshow_auto_boolean_cmd (persistent_string (cmd_name),
				    class_obscure, &config->detect,
				    set_doc.c_str (), show_doc.c_str (),
				    nullptr,
				    nullptr, show_remote_protocol_packet_cmd,
				    &remote_set_cmdlist,
				    &remote_show_cmdlist);
  config->show_cmd = cmds.show;

  if (legacy)
    {
      const char *legacy_name
	= persistent_string (std::string (name) + "-packet");
      add_alias_cmd (legacy_name, cmds.set, class_obscure, 0,
		     &remote_set_cmdlist);
      add_alias_cmd (legacy_name, cmds.show, class_obscure, 0,
		     &remote_show_cmdlist);
    }
}

/* "Z-packet" stands for the five Z entries at once.  */
static enum auto_boolean remote_Z_packet_detect;

static void
set_remote_protocol_Z_packet_cmd (const char *args, int from_tty,
				  cmd_list_element *c)
{
  for (int i = 0; i < NR_Z_PACKET_TYPES; i++)
    remote_protocol_packets[PACKET_Z0 + i].detect = remote_Z_packet_detect;
}

static void
show_remote_protocol_Z_packet_cmd (ui_file *file, int from_tty,
				   cmd_list_element *c, const char *value)
{
  for (int i = 0; i < NR_Z_PACKET_TYPES; i++)
    show_packet_config_cmd (file, &remote_protocol_packets[PACKET_Z0 + i]);
}

/* "show remote": every setting of the list but the Z-packet shorthand.  */

static void
show_remote_cmd (const char *args, int from_tty)
{
  cmd_list_element *list = remote_show_cmdlist;
  ui_out *uiout = current_uiout;

  ui_out_emit_tuple tuple_emitter (uiout, "showlist");
  for (; list != nullptr; list = list->next)
    if (strcmp (list->name, "Z-packet") == 0)
      continue;
    else if (list->type == not_set_cmd)
      continue;
    else if (list->is_alias ())
      continue;
    else
      {
	ui_out_emit_tuple option_emitter (uiout, "option");

	uiout->field_string ("name", list->name);
	uiout->text (":  ");
	if (list->type == show_cmd)
	  do_show_command (nullptr, from_tty, list);
	else
	  cmd_func (list, nullptr, from_tty);
      }
}

static void
set_remote_exec_file (const std::string &value)
{
  std::string *data = remote_pspace_data.get (current_program_space);
  if (data == nullptr)
    data = remote_pspace_data.emplace (current_program_space);
  *data = value;
}

static const std::string &
get_remote_exec_file ()
{
  static const std::string empty;
  std::string *data = remote_pspace_data.get (current_program_space);
  return data == nullptr ? empty : *data;
}

const char *
remote_exec_file ()
{
  return get_remote_exec_file ().c_str ();
}

static void
show_remote_exec_file (ui_file *file, int from_tty, cmd_list_element *cmd,
		       const char *value)
{
  vorn_printf (file, "%s\n", get_remote_exec_file ().c_str ());
}

static void
show_remote_timeout (ui_file *file, int from_tty, cmd_list_element *c,
		     const char *value)
{
  vorn_printf (file,
	       _("Timeout limit to wait for target to respond is %s.\n"),
	       value);
}

static void
show_watchdog (ui_file *file, int from_tty, cmd_list_element *c,
	       const char *value)
{
  vorn_printf (file, _("Watchdog timer is %s.\n"), value);
}

static void
show_remote_debug (ui_file *file, int from_tty, cmd_list_element *c,
		   const char *value)
{
  vorn_printf (file, _("Debugging of remote protocol is %s.\n"), value);
}

static void
show_remote_packet_max_chars (ui_file *file, int from_tty,
			      cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Number of remote packet characters to display is %s.\n"),
	       value);
}

static void
show_interrupt_sequence (ui_file *file, int from_tty, cmd_list_element *c,
			 const char *value)
{
  if (interrupt_sequence_mode == interrupt_sequence_modes[0])
    vorn_printf (file,
		 _("Send the ASCII ETX character (Ctrl-c) "
		   "to the remote target to interrupt the "
		   "execution of the program.\n"));
  else if (interrupt_sequence_mode == interrupt_sequence_modes[1])
    vorn_printf (file,
		 _("send a break signal to the remote target "
		   "to interrupt the execution of the program.\n"));
  else if (interrupt_sequence_mode == interrupt_sequence_modes[2])
    vorn_printf (file,
		 _("Send a break signal and 'g' a.k.a. Magic SysRq g to "
		   "the remote target to interrupt the execution "
		   "of Linux kernel.\n"));
  else
    internal_error (_("Invalid value for interrupt_sequence_mode: %s."),
		    interrupt_sequence_mode);
}

/* "remotebreak", the older form of interrupt-sequence.  */
static bool remote_break;

static void
set_remotebreak (const char *args, int from_tty, cmd_list_element *c)
{
  interrupt_sequence_mode
    = remote_break ? interrupt_sequence_modes[1] : interrupt_sequence_modes[0];
}

static void
show_remotebreak (ui_file *file, int from_tty, cmd_list_element *c,
		  const char *value)
{
}

static void
show_range_stepping (ui_file *file, int from_tty, cmd_list_element *c,
		     const char *value)
{
  vorn_printf (file,
	       _("Debugger's willingness to use range stepping is %s.\n"),
	       value);
}

static void
set_range_stepping (const char *ignore_args, int from_tty,
		    cmd_list_element *c)
{
  if (!use_range_stepping)
    return;

  remote_target *remote = get_current_remote_target ();
  if (remote == nullptr || !remote->vcont_r_supported ())
    warning (_("Range stepping is not supported by the current target"));
}

/* The entries without a command: set only by feature negotiation or used
   internally.  */

static bool
packet_has_no_command (int i)
{
  switch (i)
    {
    case PACKET_qCRC:
    case PACKET_QNonStop:
    case PACKET_EnableDisableTracepoints_feature:
    case PACKET_tracenz_feature:
    case PACKET_DisconnectedTracing_feature:
    case PACKET_augmented_libraries_svr4_read_feature:
      return true;
    default:
      return false;
    }
}

static void
add_packet_commands ()
{
  static const struct
  {
    int packet;
    const char *name;
    const char *title;
    int legacy;
  } packets[] = {
    { PACKET_vCont, "vCont", "verbose-resume", 0 },
    { PACKET_X, "X", "binary-download", 1 },
    { PACKET_qSymbol, "qSymbol", "symbol-lookup", 0 },
    { PACKET_P, "P", "set-register", 1 },
    { PACKET_p, "p", "fetch-register", 1 },
    { PACKET_Z0, "Z0", "software-breakpoint", 0 },
    { PACKET_Z1, "Z1", "hardware-breakpoint", 0 },
    { PACKET_Z2, "Z2", "write-watchpoint", 0 },
    { PACKET_Z3, "Z3", "read-watchpoint", 0 },
    { PACKET_Z4, "Z4", "access-watchpoint", 0 },
    { PACKET_vFile_setfs, "vFile:setfs", "hostio-setfs", 0 },
    { PACKET_vFile_open, "vFile:open", "hostio-open", 0 },
    { PACKET_vFile_pread, "vFile:pread", "hostio-pread", 0 },
    { PACKET_vFile_pwrite, "vFile:pwrite", "hostio-pwrite", 0 },
    { PACKET_vFile_close, "vFile:close", "hostio-close", 0 },
    { PACKET_vFile_unlink, "vFile:unlink", "hostio-unlink", 0 },
    { PACKET_vFile_readlink, "vFile:readlink", "hostio-readlink", 0 },
    { PACKET_vFile_fstat, "vFile:fstat", "hostio-fstat", 0 },
    { PACKET_qXfer_auxv, "qXfer:auxv:read", "read-aux-vector", 0 },
    { PACKET_qXfer_features, "qXfer:features:read", "target-features", 0 },
    { PACKET_qXfer_exec_file, "qXfer:exec-file:read", "pid-to-exec-file",
      0 },
    { PACKET_qXfer_libraries, "qXfer:libraries:read", "library-info", 0 },
    { PACKET_qXfer_libraries_svr4, "qXfer:libraries-svr4:read",
      "library-info-svr4", 0 },
    { PACKET_qXfer_memory_map, "qXfer:memory-map:read", "memory-map", 0 },
    { PACKET_qXfer_osdata, "qXfer:osdata:read", "osdata", 0 },
    { PACKET_qXfer_threads, "qXfer:threads:read", "threads", 0 },
    { PACKET_qXfer_statictrace_read, "qXfer:statictrace:read",
      "read-sdata-object", 0 },
    { PACKET_qXfer_traceframe_info, "qXfer:traceframe-info:read",
      "traceframe-info", 0 },
    { PACKET_qXfer_uib, "qXfer:uib:read", "unwind-info-block", 0 },
    { PACKET_qGetTIBAddr, "qGetTIBAddr",
      "get-thread-information-block-address", 0 },
    { PACKET_qGetTLSAddr, "qGetTLSAddr",
      "get-thread-local-storage-address", 0 },
    { PACKET_qSupported, "qSupported", "supported-packets", 0 },
    { PACKET_qTStatus, "qTStatus", "trace-status", 0 },
    { PACKET_QPassSignals, "QPassSignals", "pass-signals", 0 },
    { PACKET_QCatchSyscalls, "QCatchSyscalls", "catch-syscalls", 0 },
    { PACKET_QProgramSignals, "QProgramSignals", "program-signals", 0 },
    { PACKET_QSetWorkingDir, "QSetWorkingDir", "set-working-dir", 0 },
    { PACKET_QStartupWithShell, "QStartupWithShell", "startup-with-shell",
      0 },
    { PACKET_QEnvironmentHexEncoded, "QEnvironmentHexEncoded",
      "environment-hex-encoded", 0 },
    { PACKET_QEnvironmentReset, "QEnvironmentReset", "environment-reset",
      0 },
    { PACKET_QEnvironmentUnset, "QEnvironmentUnset", "environment-unset",
      0 },
    { PACKET_qSearch_memory, "qSearch:memory", "search-memory", 0 },
    { PACKET_vAttach, "vAttach", "attach", 0 },
    { PACKET_vRun, "vRun", "run", 0 },
    { PACKET_QStartNoAckMode, "QStartNoAckMode", "noack", 0 },
    { PACKET_vKill, "vKill", "kill", 0 },
    { PACKET_qXfer_siginfo_read, "qXfer:siginfo:read",
      "read-siginfo-object", 0 },
    { PACKET_qXfer_siginfo_write, "qXfer:siginfo:write",
      "write-siginfo-object", 0 },
    { PACKET_qAttached, "qAttached", "query-attached", 0 },
    { PACKET_ConditionalTracepoints, "ConditionalTracepoints",
      "conditional-tracepoints", 0 },
    { PACKET_ConditionalBreakpoints, "ConditionalBreakpoints",
      "conditional-breakpoints", 0 },
    { PACKET_BreakpointCommands, "BreakpointCommands",
      "breakpoint-commands", 0 },
    { PACKET_FastTracepoints, "FastTracepoints", "fast-tracepoints", 0 },
    { PACKET_StaticTracepoints, "StaticTracepoints", "static-tracepoints",
      0 },
    { PACKET_InstallInTrace, "InstallInTrace", "install-in-trace", 0 },
    { PACKET_bc, "bc", "reverse-continue", 0 },
    { PACKET_bs, "bs", "reverse-step", 0 },
    { PACKET_TracepointSource, "TracepointSource", "TracepointSource", 0 },
    { PACKET_QAllow, "QAllow", "allow", 0 },
    { PACKET_qXfer_fdpic, "qXfer:fdpic:read", "read-fdpic-loadmap", 0 },
    { PACKET_QDisableRandomization, "QDisableRandomization",
      "disable-randomization", 0 },
    { PACKET_QAgent, "QAgent", "agent", 0 },
    { PACKET_QTBuffer_size, "QTBuffer:size", "trace-buffer-size", 0 },
    { PACKET_Qbtrace_off, "Qbtrace:off", "disable-btrace", 0 },
    { PACKET_Qbtrace_bts, "Qbtrace:bts", "enable-btrace-bts", 0 },
    { PACKET_Qbtrace_pt, "Qbtrace:pt", "enable-btrace-pt", 0 },
    { PACKET_qXfer_btrace, "qXfer:btrace", "read-btrace", 0 },
    { PACKET_QThreadEvents, "QThreadEvents", "thread-events", 0 },
    { PACKET_multiprocess_feature, "multiprocess-feature",
      "multiprocess-feature", 0 },
    { PACKET_qXfer_btrace_conf, "qXfer:btrace-conf", "read-btrace-conf", 0 },
    { PACKET_Qbtrace_conf_bts_size, "Qbtrace-conf:bts:size",
      "btrace-conf-bts-size", 0 },
    { PACKET_swbreak_feature, "swbreak-feature", "swbreak-feature", 0 },
    { PACKET_hwbreak_feature, "hwbreak-feature", "hwbreak-feature", 0 },
    { PACKET_fork_event_feature, "fork-event-feature", "fork-event-feature",
      0 },
    { PACKET_vfork_event_feature, "vfork-event-feature",
      "vfork-event-feature", 0 },
    { PACKET_Qbtrace_conf_pt_size, "Qbtrace-conf:pt:size",
      "btrace-conf-pt-size", 0 },
    { PACKET_exec_event_feature, "exec-event-feature", "exec-event-feature",
      0 },
    { PACKET_vContSupported, "vContSupported", "verbose-resume-supported",
      0 },
    { PACKET_vCtrlC, "vCtrlC", "ctrl-c", 0 },
    { PACKET_no_resumed, "N stop reply", "no-resumed-stop-reply", 0 },
    { PACKET_memory_tagging_feature, "memory-tagging-feature",
      "memory-tagging-feature", 0 },
  };

  for (packet_config &config : remote_protocol_packets)
    {
      config.detect = AUTO_BOOLEAN_AUTO;
      config.support = PACKET_SUPPORT_UNKNOWN;
    }

  for (const auto &p : packets)
    add_packet_config_cmd (&remote_protocol_packets[p.packet], p.name,
			   p.title, p.legacy);

  for (int i = 0; i < PACKET_MAX; i++)
    {
      bool excepted = packet_has_no_command (i);
      vorn_assert (excepted == (remote_protocol_packets[i].name == NULL));
    }
}

void _initialize_remote ();
void
_initialize_remote ()
{
  add_basic_prefix_cmd ("remote", class_maintenance, _("\
Remote protocol specific variables.\n\
Configure various remote-protocol specific variables such as\n\
the packets being used."),
			&remote_set_cmdlist, 0, &setlist);
  add_prefix_cmd ("remote", class_maintenance, show_remote_cmd, _("\
Remote protocol specific variables.\n\
Configure various remote-protocol specific variables such as\n\
the packets being used."),
		  &remote_show_cmdlist, 0, &showlist);

  add_setshow_boolean_cmd ("remotebreak", no_class, &remote_break, _("\
Set whether to send break if interrupted."), _("\
Show whether to send break if interrupted."), _("\
If set, a break, instead of a cntrl-c, is sent to the remote target."),
			   set_remotebreak, show_remotebreak,
			   &setlist, &showlist);
  cmd_list_element *cmd_name = lookup_cmd_exact ("remotebreak", setlist);
  deprecate_cmd (cmd_name, "set remote interrupt-sequence");
  cmd_name = lookup_cmd_exact ("remotebreak", showlist);
  deprecate_cmd (cmd_name, "show remote interrupt-sequence");

  add_setshow_enum_cmd ("interrupt-sequence", class_support,
			interrupt_sequence_modes, &interrupt_sequence_mode,
			_("\
Set interrupt sequence to remote target."), _("\
Show interrupt sequence to remote target."), _("\
Valid value is \"Ctrl-C\", \"BREAK\" or \"BREAK-g\". The default is \"Ctrl-C\"."),
			nullptr, show_interrupt_sequence,
			&remote_set_cmdlist, &remote_show_cmdlist);

  add_setshow_boolean_cmd ("interrupt-on-connect", class_support,
			   &interrupt_on_connect, _("\
Set whether interrupt-sequence is sent to remote target when vorn connects to."), _("\
Show whether interrupt-sequence is sent to remote target when vorn connects to."), _("\
If set, interrupt sequence is sent to remote target."),
			   nullptr, nullptr,
			   &remote_set_cmdlist, &remote_show_cmdlist);

  add_packet_commands ();

  add_setshow_auto_boolean_cmd ("Z-packet", class_obscure,
				&remote_Z_packet_detect, _("\
Set use of remote protocol `Z' packets."), _("\
Show use of remote protocol `Z' packets."), _("\
When set, VORN will attempt to use the remote breakpoint and watchpoint\n\
packets."),
				set_remote_protocol_Z_packet_cmd,
				show_remote_protocol_Z_packet_cmd,
				&remote_set_cmdlist, &remote_show_cmdlist);

  add_setshow_string_noescape_cmd ("exec-file", class_files, _("\
Set the remote pathname for \"run\"."), _("\
Show the remote pathname for \"run\"."), nullptr,
				   set_remote_exec_file,
				   get_remote_exec_file,
				   show_remote_exec_file,
				   &remote_set_cmdlist,
				   &remote_show_cmdlist);

  add_setshow_boolean_cmd ("range-stepping", class_run,
			   &use_range_stepping, _("\
Enable or disable range stepping."), _("\
Show whether target-assisted range stepping is enabled."), _("\
If on, and the target supports it, when stepping a source line, VORN\n\
tells the target to step the corresponding range of addresses itself instead\n\
of issuing multiple single-steps.  This speeds up source level\n\
stepping.  If off, VORN always issues single-steps, even if range\n\
stepping is supported by the target.  The default is on."),
			   set_range_stepping,
			   show_range_stepping,
			   &setlist,
			   &showlist);

  add_setshow_zuinteger_unlimited_cmd ("remotetimeout", no_class,
				       &remote_timeout, _("\
Set timeout limit to wait for target to respond."), _("\
Show timeout limit to wait for target to respond."), _("\
This value is used to set the time limit for vorn to wait for a response\n\
from the target."),
				       nullptr,
				       show_remote_timeout,
				       &setlist, &showlist);

  add_setshow_zinteger_cmd ("watchdog", class_maintenance, &watchdog, _("\
Set watchdog timer."), _("\
Show watchdog timer."), _("\
When non-zero, this timeout is used instead of waiting forever for a target\n\
to finish a low-level step or continue operation.  If the specified amount\n\
of time passes without a response from the target, an error occurs."),
			    nullptr,
			    show_watchdog,
			    &setlist, &showlist);

  add_setshow_boolean_cmd ("remote", no_class, &remote_debug, _("\
Set debugging of remote protocol."), _("\
Show debugging of remote protocol."), _("\
When enabled, each packet sent or received with the remote target\n\
is displayed."),
			   nullptr,
			   show_remote_debug,
			   &setdebuglist, &showdebuglist);

  add_setshow_zuinteger_unlimited_cmd ("remote-packet-max-chars", no_class,
				       &remote_packet_max_chars, _("\
Set the maximum number of characters to display for each remote packet."), _("\
Show the maximum number of characters to display for each remote packet."), _("\
Specify \"unlimited\" to display all the characters."),
				       nullptr, show_remote_packet_max_chars,
				       &setdebuglist, &showdebuglist);
}
