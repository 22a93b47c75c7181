// The one record of where the program is, as the full-screen interface
// shows it: file, function, line, pc and architecture.

#include "vorn/defs.h"
#include "vorn/tui/tui-location.h"

#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/tui/tui-stack.h"

tui_location_tracker tui_location;

/* The name tracked for SYMTAB.  */

static std::string
tracked_file_name (struct symtab *symtab)
{
  return symtab != nullptr ? symtab_to_fullname (symtab) : "??";
}

bool
tui_location_tracker::set_location (struct vornarch *vornarch,
				    const struct symtab_and_line &sal,
				    const char *procname)
{
  vorn_assert (procname != nullptr);

  std::string full_name = tracked_file_name (sal.symtab);
  bool changed = (full_name != m_full_name || m_proc_name != procname
		  || m_line_no != sal.line || m_addr != sal.pc
		  || m_vornarch != vornarch);

  m_full_name = std::move (full_name);
  m_proc_name = procname;
  m_line_no = sal.line;
  m_addr = sal.pc;
  m_vornarch = vornarch;

  if (changed)
    tui_show_locator_content ();
  return changed;
}

bool
tui_location_tracker::set_location (struct symtab *symtab)
{
  std::string full_name = tracked_file_name (symtab);
  bool changed = full_name != m_full_name;
  m_full_name = std::move (full_name);

  if (changed)
    tui_show_locator_content ();
  return changed;
}
