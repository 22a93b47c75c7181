// The status line: one window in standout that shows the target, thread,
// key mode, function, line and pc of the tracked position.

#include "vorn/defs.h"
#include "vorn/tui/tui-stack.h"

#include <algorithm>

#include "vorn/command.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/printcmd.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/tui/tui.h"
#include "vorn/tui/tui-location.h"
#include "vorn/tui/tui-winsource.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vorn-demangle.h"

/* The fixed text of the function, line and pc fields: "In: " and a
   blank, "L" and a blank, "PC: " and a blank.  */
#define STATUS_FIXED_WIDTH 12

/* "(SingleKey)" and a blank.  */
#define SINGLE_KEY_WIDTH 12

#define MAX_TARGET_WIDTH 10
#define MAX_PID_WIDTH 19
#define MIN_LINE_WIDTH 4
#define MIN_PROC_WIDTH 12

/* TEXT left-aligned in WIDTH columns, cut to them.  */

static std::string
fit_left (const std::string &text, int width)
{
  std::string result = text.substr (0, width);
  result.resize (width, ' ');
  return result;
}

std::string
tui_format_status_line (const tui_status_fields &fields, int width)
{
  int target_width = std::min ((int) fields.target.size (), MAX_TARGET_WIDTH);
  int pid_width = std::min ((int) fields.process.size (), MAX_PID_WIDTH);
  int line_width = std::max ((int) fields.line.size (), MIN_LINE_WIDTH);
  int pc_width = fields.pc.size ();

  int proc_width = (width - (target_width + 1) - (pid_width + 1)
		    - line_width - pc_width - STATUS_FIXED_WIDTH);
  if (fields.single_key)
    proc_width -= SINGLE_KEY_WIDTH;

  /* Give up fields one at a time until the function name has room.  */
  bool show_target = true, show_pid = true, show_pc = true, show_line = true;
  if (proc_width < MIN_PROC_WIDTH)
    {
      show_target = false;
      proc_width += target_width + 1;
      if (proc_width < MIN_PROC_WIDTH)
	{
	  show_pid = false;
	  proc_width += pid_width + 1;
	  if (proc_width <= MIN_PROC_WIDTH)
	    {
	      show_pc = false;
	      proc_width += pc_width + 5;
	      if (proc_width < 0)
		{
		  show_line = false;
		  proc_width += line_width + 2;
		  if (proc_width < 0)
		    proc_width = 0;
		}
	    }
	}
    }

  std::string line;
  if (show_target)
    line += fit_left (fields.target, target_width) + " ";
  if (show_pid)
    line += fit_left (fields.process, pid_width) + " ";
  if (fields.single_key)
    line += "(SingleKey) ";
  if (proc_width > 0)
    {
      line += "In: ";
      if ((int) fields.function.size () > proc_width)
	line += fields.function.substr (0, proc_width - 1) + "* ";
      else
	line += fit_left (fields.function, proc_width) + " ";
    }
  if (show_line)
    line += "L" + fit_left (fields.line, line_width) + " ";
  if (show_pc)
    line += "PC: " + fields.pc;

  line.resize (std::max (width, 0), ' ');
  return line;
}

std::string
tui_locator_window::make_status_line () const
{
  tui_status_fields fields;

  fields.process = (inferior_ptid == null_ptid
		    ? std::string ("No process")
		    : target_pid_to_str (inferior_ptid));
  fields.target = target_shortname ();
  fields.single_key = tui_current_key_mode == TUI_SINGLE_KEY_MODE;
  fields.function = tui_location.proc_name ();
  fields.line = (tui_location.line_no () > 0
		 ? std::to_string (tui_location.line_no ())
		 : std::string ("??"));
  fields.pc = (tui_location.vornarch () != nullptr
	       ? std::string (paddress (tui_location.vornarch (),
					tui_location.addr ()))
	       : std::string ("??"));

  return tui_format_status_line (fields, width);
}

/* The name of the function of frame FI's pc, without its arguments and
   offset.  */

static std::string
tui_get_function_from_frame (const frame_info_ptr &fi)
{
  string_file stream (false);

  print_address_symbolic (get_frame_arch (fi), get_frame_pc (fi),
			  &stream, demangle, "");

  /* The symbolic form is "<NAME+OFFSET>" or "<NAME(ARGS)+OFFSET>".  */
  std::string name = stream.string ().substr (0, 256);
  if (!name.empty () && name[0] == '<')
    name.erase (0, 1);
  if (name.size () > 255)
    name.resize (255);
  size_t end = name.find ('(');
  if (end == std::string::npos)
    end = name.find ('>');
  if (end != std::string::npos)
    name.resize (end);
  end = name.find ('+');
  if (end != std::string::npos)
    name.resize (end);
  return name;
}

void
tui_locator_window::rerender ()
{
  /* A window that could not be made shows nothing.  */
  if (handle == nullptr)
    return;

  std::string string = make_status_line ();
  WINDOW *w = handle.get ();
  scrollok (w, FALSE);
  wmove (w, 0, 0);
  wstandout (w);
  waddstr (w, string.c_str ());
  wclrtoeol (w);
  wstandend (w);
  refresh_window ();
  wmove (w, 0, 0);
}

void
tui_show_locator_content ()
{
  if (tui_is_window_visible (STATUS_WIN))
    TUI_STATUS_WIN->rerender ();
}

bool
tui_show_frame_info (const frame_info_ptr &fi)
{
  if (fi != nullptr)
    {
      symtab_and_line sal = find_frame_sal (fi);

      std::string func_name;
      if (get_frame_pc_if_available (fi, &sal.pc))
	func_name = tui_get_function_from_frame (fi);
      else
	func_name = _("<unavailable>");

      if (!tui_location.set_location (get_frame_arch (fi), sal,
				      func_name.c_str ()))
	return false;

      for (struct tui_source_window_base *win_info : tui_source_windows ())
	{
	  win_info->maybe_update (fi, sal);
	  win_info->update_exec_info ();
	}
    }
  else
    {
      if (!tui_location.set_location (nullptr, symtab_and_line (), ""))
	return false;

      for (struct tui_source_window_base *win_info : tui_source_windows ())
	win_info->erase_source_content ();
    }
  return true;
}

/* "update".  */

static void
tui_update_command (const char *arg, int from_tty)
{
  execute_command ("frame 0", from_tty);
}

void _initialize_tui_stack ();
void
_initialize_tui_stack ()
{
  add_com ("update", class_tui, tui_update_command,
	   _("Update the source window and locator to "
	     "display the current execution point.\n\
Usage: update"));
}
