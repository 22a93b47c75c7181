// The one record of where the program is, as the full-screen interface
// shows it: file, function, line, pc and architecture.
#pragma once

#include <string>

#include "vorn/defs.h"

struct symtab;
struct symtab_and_line;
struct vornarch;

class tui_location_tracker
{
public:
  /* Track SAL in function PROCNAME of ARCH; true (with the status line
     redrawn) when anything changed.  */
  bool set_location (struct vornarch *vornarch,
		     const struct symtab_and_line &sal,
		     const char *procname);

  /* Track only the file of SYMTAB.  */
  bool set_location (struct symtab *symtab);

  const std::string &full_name () const { return m_full_name; }
  const std::string &proc_name () const { return m_proc_name; }
  int line_no () const { return m_line_no; }
  CORE_ADDR addr () const { return m_addr; }
  struct vornarch *vornarch () const { return m_vornarch; }

private:
  /* The file's full name, "??" without a symtab.  */
  std::string m_full_name;
  std::string m_proc_name;
  int m_line_no = 0;
  CORE_ADDR m_addr = 0;
  struct vornarch *m_vornarch = nullptr;
};

extern tui_location_tracker tui_location;
