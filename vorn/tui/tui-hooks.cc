// The full-screen interface's observers of stops, selections, breakpoint
// changes and register writes, attached while it is on.  Stops and
// selection changes only set flags; the windows are redrawn once, just
// before the next prompt.

#include "vorn/defs.h"
#include "vorn/tui/tui-hooks.h"

#include "vorn/breakpoint.h"
#include "vorn/frame.h"
#include "vorn/interps.h"
#include "vorn/observable.h"
#include "vorn/source.h"
#include "vorn/target.h"
#include "vorn/tui/tui.h"
#include "vorn/tui/tui-data.h"
#include "vorn/tui/tui-layout.h"
#include "vorn/tui/tui-regs.h"
#include "vorn/tui/tui-stack.h"
#include "vorn/tui/tui-winsource.h"

/* A stop, or a change of the selected inferior, thread or frame, since
   the last prompt.  */
static bool from_stack;

/* A change of the current source position since the last prompt.  */
static bool from_source_symtab;

/* The register window is re-reading its registers.  */
static bool tui_refreshing_registers = false;

/* The token of the observers attached while the interface is on.  */
static const vorn::observers::token tui_observers_token {};

static void
tui_new_objfile_hook (struct objfile* objfile)
{
  if (tui_active)
    tui_display_main ();
}

/* The frame printer shows no source line: the source window does.  */

static void
tui_dummy_print_frame_info_listing_hook (void *s, int line, int stopline,
					 int noerror)
{
}

static void
tui_event_create_breakpoint (struct breakpoint *b)
{
  tui_update_all_breakpoint_info (nullptr);
}

static void
tui_event_delete_breakpoint (struct breakpoint *b)
{
  /* The breakpoint still exists while this runs; it does not count.  */
  tui_update_all_breakpoint_info (b);
}

static void
tui_event_modify_breakpoint (struct breakpoint *b)
{
  tui_update_all_breakpoint_info (nullptr);
}

static void
tui_register_changed (const frame_info_ptr &frame, int regno)
{
  if (!tui_is_window_visible (DATA_WIN))
    return;

  /* The window always shows the selected frame.  */
  frame_info_ptr fi = get_selected_frame (nullptr);
  if (!tui_refreshing_registers)
    {
      tui_refreshing_registers = true;
      SCOPE_EXIT { tui_refreshing_registers = false; };
      TUI_DATA_WIN->check_register_values (fi);
    }
}

/* Redraw what the events since the last prompt changed.  */

static void
tui_refresh_frame_and_register_information ()
{
  if (!from_stack && !from_source_symtab)
    return;

  target_terminal::scoped_restore_terminal_state term_state;
  target_terminal::ours_for_output ();

  if (from_stack && has_stack_frames ())
    {
      frame_info_ptr fi = get_selected_frame (nullptr);

      tui_show_frame_info (fi);

      if (tui_is_window_visible (DATA_WIN))
	{
	  tui_refreshing_registers = true;
	  SCOPE_EXIT { tui_refreshing_registers = false; };
	  TUI_DATA_WIN->check_register_values (fi);
	}
    }
  else if (!from_stack)
    {
      /* Only the source position changed: show it, in a source
	 window.  */
      tui_add_win_to_layout (SRC_WIN);

      symtab_and_line sal = get_current_source_symtab_and_line ();
      tui_update_source_windows_with_line (sal);
    }
}

static void
tui_before_prompt (const char *current_vorn_prompt)
{
  tui_refresh_frame_and_register_information ();
  from_stack = false;
  from_source_symtab = false;
}

static void
tui_normal_stop (struct bpstat *bs, int print_frame)
{
  from_stack = true;
}

static void
tui_context_changed (user_selected_what ignore)
{
  from_stack = true;
}

static void
tui_symtab_changed ()
{
  from_source_symtab = true;
}

static void
tui_inferior_exit (struct inferior *inf)
{
  /* The prompt is shown again, for whatever comes next.  */
  tui_set_key_mode (TUI_COMMAND_MODE);
  tui_show_frame_info (nullptr);
  tui_display_main ();
}

void
tui_install_hooks ()
{
  deprecated_print_frame_info_listing_hook
    = tui_dummy_print_frame_info_listing_hook;

  vorn::observers::breakpoint_created.attach (tui_event_create_breakpoint,
					      tui_observers_token, "tui-hooks");
  vorn::observers::breakpoint_deleted.attach (tui_event_delete_breakpoint,
					      tui_observers_token, "tui-hooks");
  vorn::observers::breakpoint_modified.attach (tui_event_modify_breakpoint,
					       tui_observers_token,
					       "tui-hooks");
  vorn::observers::inferior_exit.attach (tui_inferior_exit,
					 tui_observers_token, "tui-hooks");
  vorn::observers::before_prompt.attach (tui_before_prompt,
					 tui_observers_token, "tui-hooks");
  vorn::observers::normal_stop.attach (tui_normal_stop,
				       tui_observers_token, "tui-hooks");
  vorn::observers::register_changed.attach (tui_register_changed,
					    tui_observers_token, "tui-hooks");
  vorn::observers::user_selected_context_changed.attach
    (tui_context_changed, tui_observers_token, "tui-hooks");
  vorn::observers::current_source_symtab_and_line_changed.attach
    (tui_symtab_changed, tui_observers_token, "tui-hooks");
}

void
tui_remove_hooks ()
{
  deprecated_print_frame_info_listing_hook = nullptr;

  vorn::observers::breakpoint_created.detach (tui_observers_token);
  vorn::observers::breakpoint_deleted.detach (tui_observers_token);
  vorn::observers::breakpoint_modified.detach (tui_observers_token);
  vorn::observers::inferior_exit.detach (tui_observers_token);
  vorn::observers::before_prompt.detach (tui_observers_token);
  vorn::observers::normal_stop.detach (tui_observers_token);
  vorn::observers::register_changed.detach (tui_observers_token);
  vorn::observers::user_selected_context_changed.detach
    (tui_observers_token);
  vorn::observers::current_source_symtab_and_line_changed.detach
    (tui_observers_token);
}

void _initialize_tui_hooks ();
void
_initialize_tui_hooks ()
{
  vorn::observers::new_objfile.attach (tui_new_objfile_hook, "tui-hooks");
}
