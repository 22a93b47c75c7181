// Breakpoints and watchpoints over the remote protocol: the Z and z
// packets, conditions and commands the stub evaluates, hardware limits,
// and why the current thread stopped.

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vorn/ax.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/mem-break.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/rsp-low.h"

#include <string.h>

enum Z_packet_type
{
  Z_PACKET_SOFTWARE_BP,
  Z_PACKET_HARDWARE_BP,
  Z_PACKET_WRITE_WP,
  Z_PACKET_READ_WP,
  Z_PACKET_ACCESS_WP,
};

/* -1 is unlimited.  */
static int remote_hw_watchpoint_limit = -1;
static int remote_hw_watchpoint_length_limit = -1;
static int remote_hw_breakpoint_limit = -1;

static std::string
hex_number (ULONGEST n)
{
  char buf[32];
  hexnumstr (buf, n);
  return buf;
}

/* The conditions and commands of BP_TGT that the stub evaluates.  */

static std::string
remote_add_target_side_conditions_and_commands (bp_target_info *bp_tgt)
{
  std::string text;

  if (packet_support (PACKET_ConditionalBreakpoints) == PACKET_ENABLE
      && !bp_tgt->conditions.empty ())
    {
      text += ";";
      for (agent_expr *aexpr : bp_tgt->conditions)
	{
	  text += "X" + hex_number (aexpr->len) + ",";
	  text += bin2hex (aexpr->buf, aexpr->len);
	}
    }

  if (packet_support (PACKET_BreakpointCommands) == PACKET_ENABLE
      && !bp_tgt->tcommands.empty ())
    {
      text += ";cmds:" + hex_number (bp_tgt->persist) + ",";
      for (agent_expr *aexpr : bp_tgt->tcommands)
	{
	  text += "X" + hex_number (aexpr->len) + ",";
	  text += bin2hex (aexpr->buf, aexpr->len);
	}
    }

  return text;
}

/* Send PACKET and classify the reply against Z entry TYPE.  */

packet_result
remote_target::send_z_packet (const std::string &packet, int type)
{
  remote_state *rs = get_remote_state ();

  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);
  return packet_ok (rs->buf.data (),
		    &remote_protocol_packets[PACKET_Z0 + type]);
}

int
remote_target::insert_breakpoint (struct vornarch *vornarch,
				  struct bp_target_info *bp_tgt)
{
  if (packet_support (PACKET_Z0) != PACKET_DISABLE)
    {
      CORE_ADDR addr = bp_tgt->reqstd_address;

      if (!vornarch_has_global_breakpoints (current_inferior ()->vornarch))
	set_general_process ();

      std::string packet = "Z0," + hex_number (remote_address_masked (addr))
			   + "," + std::to_string (bp_tgt->kind);
      packet += remote_add_target_side_conditions_and_commands (bp_tgt);

      switch (send_z_packet (packet, Z_PACKET_SOFTWARE_BP))
	{
	case PACKET_ERROR:
	  return -1;
	case PACKET_OK:
	  return 0;
	case PACKET_UNKNOWN:
	  break;
	}
    }

  /* Commands on the stub need its breakpoints.  */
  if (!bp_tgt->tcommands.empty ())
    throw_error (NOT_SUPPORTED_ERROR, _("\
Target doesn't support breakpoints that have target side commands."));

  return memory_insert_breakpoint (this, vornarch, bp_tgt);
}

int
remote_target::remove_breakpoint (struct vornarch *vornarch,
				  struct bp_target_info *bp_tgt,
				  enum remove_bp_reason reason)
{
  remote_state *rs = get_remote_state ();

  if (packet_support (PACKET_Z0) != PACKET_DISABLE)
    {
      CORE_ADDR addr = bp_tgt->placed_address;

      if (!vornarch_has_global_breakpoints (current_inferior ()->vornarch))
	set_general_process ();

      std::string packet = "z0," + hex_number (remote_address_masked (addr))
			   + "," + std::to_string (bp_tgt->kind);
      putpkt (packet.c_str ());
      getpkt (&rs->buf, 0);

      return (rs->buf[0] == 'E');
    }

  return memory_remove_breakpoint (this, vornarch, bp_tgt, reason);
}

static enum Z_packet_type
watchpoint_to_Z_packet (int type)
{
  switch (type)
    {
    case hw_write:
      return Z_PACKET_WRITE_WP;
    case hw_read:
      return Z_PACKET_READ_WP;
    case hw_access:
      return Z_PACKET_ACCESS_WP;
    default:
      internal_error (_("hw_bp_to_z: bad watchpoint type %d"), type);
    }
}

int
remote_target::insert_watchpoint (CORE_ADDR addr, int len,
				  enum target_hw_bp_type type,
				  struct expression *cond)
{
  enum Z_packet_type packet = watchpoint_to_Z_packet (type);

  if (packet_support (PACKET_Z0 + (int) packet) == PACKET_DISABLE)
    return 1;

  if (!vornarch_has_global_breakpoints (current_inferior ()->vornarch))
    set_general_process ();

  std::string text = string_printf ("Z%x,", packet)
		     + hex_number (remote_address_masked (addr)) + ","
		     + hex_number (len);

  switch (send_z_packet (text, packet))
    {
    case PACKET_ERROR:
      return -1;
    case PACKET_UNKNOWN:
      return 1;
    case PACKET_OK:
      return 0;
    }
  internal_error (_("remote_insert_watchpoint: reached end of function"));
}

bool
remote_target::watchpoint_addr_within_range (CORE_ADDR addr,
					     CORE_ADDR start, int length)
{
  CORE_ADDR diff = remote_address_masked (addr - start);

  return diff < (CORE_ADDR) length;
}

int
remote_target::remove_watchpoint (CORE_ADDR addr, int len,
				  enum target_hw_bp_type type,
				  struct expression *cond)
{
  enum Z_packet_type packet = watchpoint_to_Z_packet (type);

  if (packet_support (PACKET_Z0 + (int) packet) == PACKET_DISABLE)
    return -1;

  if (!vornarch_has_global_breakpoints (current_inferior ()->vornarch))
    set_general_process ();

  std::string text = string_printf ("z%x,", packet)
		     + hex_number (remote_address_masked (addr)) + ","
		     + hex_number (len);

  switch (send_z_packet (text, packet))
    {
    case PACKET_ERROR:
    case PACKET_UNKNOWN:
      return -1;
    case PACKET_OK:
      return 0;
    }
  internal_error (_("remote_remove_watchpoint: reached end of function"));
}

int
remote_target::region_ok_for_hw_watchpoint (CORE_ADDR addr, int len)
{
  if (remote_hw_watchpoint_length_limit == 0)
    return 0;
  else if (remote_hw_watchpoint_length_limit < 0)
    return 1;
  else if (len <= remote_hw_watchpoint_length_limit)
    return 1;
  else
    return 0;
}

int
remote_target::can_use_hw_breakpoint (enum bptype type, int cnt, int ot)
{
  if (type == bp_hardware_breakpoint)
    {
      if (remote_hw_breakpoint_limit == 0)
	return 0;
      else if (remote_hw_breakpoint_limit < 0)
	return 1;
      else if (cnt <= remote_hw_breakpoint_limit)
	return 1;
    }
  else
    {
      if (remote_hw_watchpoint_limit == 0)
	return 0;
      else if (remote_hw_watchpoint_limit < 0)
	return 1;
      else if (ot)
	return -1;
      else if (cnt <= remote_hw_watchpoint_limit)
	return 1;
    }
  return -1;
}

/* The remote data of the current thread, or null.  */

static remote_thread_info *
current_remote_thread_info ()
{
  if (inferior_ptid == null_ptid)
    return nullptr;
  thread_info *thread = inferior_thread ();
  if (thread->priv == nullptr)
    return nullptr;
  return get_remote_thread_info (thread);
}

bool
remote_target::stopped_by_sw_breakpoint ()
{
  remote_thread_info *info = current_remote_thread_info ();
  return (info != nullptr
	  && info->stop_reason == TARGET_STOPPED_BY_SW_BREAKPOINT);
}

bool
remote_target::supports_stopped_by_sw_breakpoint ()
{
  return packet_support (PACKET_swbreak_feature) == PACKET_ENABLE;
}

bool
remote_target::stopped_by_hw_breakpoint ()
{
  remote_thread_info *info = current_remote_thread_info ();
  return (info != nullptr
	  && info->stop_reason == TARGET_STOPPED_BY_HW_BREAKPOINT);
}

bool
remote_target::supports_stopped_by_hw_breakpoint ()
{
  return packet_support (PACKET_hwbreak_feature) == PACKET_ENABLE;
}

bool
remote_target::stopped_by_watchpoint ()
{
  remote_thread_info *info = current_remote_thread_info ();
  return (info != nullptr
	  && info->stop_reason == TARGET_STOPPED_BY_WATCHPOINT);
}

bool
remote_target::stopped_data_address (CORE_ADDR *addr_p)
{
  remote_thread_info *info = current_remote_thread_info ();

  if (info != nullptr
      && info->stop_reason == TARGET_STOPPED_BY_WATCHPOINT)
    {
      *addr_p = info->watch_data_address;
      return true;
    }

  return false;
}

int
remote_target::insert_hw_breakpoint (struct vornarch *vornarch,
				     struct bp_target_info *bp_tgt)
{
  remote_state *rs = get_remote_state ();

  if (packet_support (PACKET_Z1) == PACKET_DISABLE)
    return -1;

  if (!vornarch_has_global_breakpoints (current_inferior ()->vornarch))
    set_general_process ();

  std::string packet = "Z1,"
		       + hex_number (remote_address_masked
				     (bp_tgt->reqstd_address))
		       + "," + hex_number (bp_tgt->kind);
  packet += remote_add_target_side_conditions_and_commands (bp_tgt);

  switch (send_z_packet (packet, Z_PACKET_HARDWARE_BP))
    {
    case PACKET_ERROR:
      if (rs->buf[1] == '.')
	{
	  const char *message = strchr (&rs->buf[2], '.');
	  if (message)
	    error (_("Remote failure reply: %s"), message + 1);
	}
      return -1;
    case PACKET_UNKNOWN:
      return -1;
    case PACKET_OK:
      return 0;
    }
  internal_error (_("remote_insert_hw_breakpoint: reached end of function"));
}

int
remote_target::remove_hw_breakpoint (struct vornarch *vornarch,
				     struct bp_target_info *bp_tgt)
{
  if (packet_support (PACKET_Z1) == PACKET_DISABLE)
    return -1;

  if (!vornarch_has_global_breakpoints (current_inferior ()->vornarch))
    set_general_process ();

  std::string packet = "z1,"
		       + hex_number (remote_address_masked
				     (bp_tgt->placed_address))
		       + "," + hex_number (bp_tgt->kind);

  switch (send_z_packet (packet, Z_PACKET_HARDWARE_BP))
    {
    case PACKET_ERROR:
    case PACKET_UNKNOWN:
      return -1;
    case PACKET_OK:
      return 0;
    }
  internal_error (_("remote_remove_hw_breakpoint: reached end of function"));
}

bool
remote_target::supports_evaluation_of_breakpoint_conditions ()
{
  return packet_support (PACKET_ConditionalBreakpoints) == PACKET_ENABLE;
}

bool
remote_target::can_run_breakpoint_commands ()
{
  return packet_support (PACKET_BreakpointCommands) == PACKET_ENABLE;
}

static void
show_hardware_watchpoint_limit (ui_file *file, int from_tty,
				cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("The maximum number of target hardware "
		       "watchpoints is %s.\n"), value);
}

static void
show_hardware_watchpoint_length_limit (ui_file *file, int from_tty,
				       cmd_list_element *c,
				       const char *value)
{
  vorn_printf (file, _("The maximum length (in bytes) of a target "
		       "hardware watchpoint is %s.\n"), value);
}

static void
show_hardware_breakpoint_limit (ui_file *file, int from_tty,
				cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("The maximum number of target hardware "
		       "breakpoints is %s.\n"), value);
}

void _initialize_remote_bp ();
void
_initialize_remote_bp ()
{
  add_setshow_zuinteger_unlimited_cmd ("hardware-watchpoint-limit", no_class,
				       &remote_hw_watchpoint_limit, _("\
Set the maximum number of target hardware watchpoints."), _("\
Show the maximum number of target hardware watchpoints."), _("\
Specify \"unlimited\" for unlimited hardware watchpoints."),
				       NULL, show_hardware_watchpoint_limit,
				       &remote_set_cmdlist,
				       &remote_show_cmdlist);
  add_setshow_zuinteger_unlimited_cmd ("hardware-watchpoint-length-limit",
				       no_class,
				       &remote_hw_watchpoint_length_limit, _("\
Set the maximum length (in bytes) of a target hardware watchpoint."), _("\
Show the maximum length (in bytes) of a target hardware watchpoint."), _("\
Specify \"unlimited\" to allow watchpoints of unlimited size."),
				       NULL,
				       show_hardware_watchpoint_length_limit,
				       &remote_set_cmdlist,
				       &remote_show_cmdlist);
  add_setshow_zuinteger_unlimited_cmd ("hardware-breakpoint-limit", no_class,
				       &remote_hw_breakpoint_limit, _("\
Set the maximum number of target hardware breakpoints."), _("\
Show the maximum number of target hardware breakpoints."), _("\
Specify \"unlimited\" for unlimited hardware breakpoints."),
				       NULL, show_hardware_breakpoint_limit,
				       &remote_set_cmdlist,
				       &remote_show_cmdlist);
}
