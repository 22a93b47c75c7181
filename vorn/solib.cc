// The shared-library list and "info sharedlibrary".  No handler reports
// libraries yet, so the list of every program space is empty.

#include "vorn/defs.h"

#include <unistd.h>
#include "vorn/solib.h"

#include "vorn/command.h"
#include "vorn/objfiles.h"
#include "vorn/utils.h"
#include "vornsupport/vorn_regex.h"

void
no_shared_libraries (const char *ignored, int from_tty)
{
  objfile_purge_solibs ();
}

void
solib_create_inferior_hook (int from_tty)
{
}

const char *
solib_name_from_address (struct program_space *pspace, CORE_ADDR address)
{
  /* The list of shared libraries stays empty until process targets fill
     it.  */
  return nullptr;
}

static void
info_sharedlibrary_command (const char *pattern, int from_tty)
{
  bool regex_given = pattern != nullptr && *pattern != '\0';
  if (regex_given)
    {
      /* Only to report a bad pattern: no entry exists to match.  */
      compiled_regex re (pattern, REG_NOSUB, _("Invalid regexp"));
    }

  if (regex_given)
    vorn_printf (_("No shared libraries matched.\n"));
  else
    vorn_printf (_("No shared libraries loaded at this time.\n"));
}

void _initialize_solib ();
void
_initialize_solib ()
{
  cmd_list_element *c
    = add_info ("sharedlibrary", info_sharedlibrary_command,
		_("Status of loaded shared object libraries."));
  add_info_alias ("dll", c, 1);
}

/* Run control's needs of the library list.  */

void
update_solib_breakpoints ()
{
}

void
handle_solib_event ()
{
}

bool
in_solib_dynsym_resolve_code (CORE_ADDR pc)
{
  return false;
}

vorn::unique_xmalloc_ptr<char>
exec_file_find (const char *path, int *fd)
{
  if (fd != nullptr)
    *fd = -1;
  if (path == nullptr || access (path, F_OK) != 0)
    return nullptr;
  return make_unique_xstrdup (path);
}
