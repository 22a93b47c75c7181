// GPU code objects as shared libraries of the host process.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "vorn/defs.h"
#include "vorn/vorn_bfd.h"

/* Read the current inferior's code-object list from the device debugger
   library; install the joined list operations on first use.  */
extern void vede_update_solib_list ();

/* The operations that replace the host's.  */
extern void vede_solib_handle_event ();
extern void vede_solib_create_inferior_hook (int from_tty);
extern vorn_bfd_ref_ptr vede_solib_bfd_open (const char *pathname);

/* A code-object URI: "file://PATH#offset=N&size=M" or
   "memory://PID#offset=ADDR&size=M".  */
struct vede_uri
{
  std::string protocol;		/* lower case */
  std::string raw_path;		/* as written */
  std::string path;		/* percent-decoded */
  std::map<std::string, std::string> params;
};

extern vede_uri vede_parse_uri (std::string_view uri);
extern std::string vede_percent_decode (std::string_view text);
