// The "target-file-system-kind" setting and base names of target file
// names.

#include "vorn/defs.h"
#include "vorn/filesystem.h"

#include "vornsupport/filenames.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/utils.h"

const char file_system_kind_auto[] = "auto";
const char file_system_kind_unix[] = "unix";
const char file_system_kind_dos_based[] = "dos-based";
const char *const target_file_system_kinds[] =
{
  file_system_kind_auto,
  file_system_kind_unix,
  file_system_kind_dos_based,
  nullptr
};
const char *target_file_system_kind = file_system_kind_auto;

const char *
effective_target_file_system_kind ()
{
  if (target_file_system_kind != file_system_kind_auto)
    return target_file_system_kind;

  /* No architecture of this debugger has a DOS-based file system.  */
  return file_system_kind_unix;
}

const char *
target_lbasename (const char *kind, const char *name)
{
  if (kind == file_system_kind_dos_based)
    return dos_lbasename (name);
  else
    return unix_lbasename (name);
}

static void
show_target_file_system_kind_command (struct ui_file *file, int from_tty,
				      struct cmd_list_element *c,
				      const char *value)
{
  if (target_file_system_kind == file_system_kind_auto)
    vorn_printf (file, _("The assumed file system kind for target reported "
			 "file names is \"%s\" (currently \"%s\").\n"),
		 value, effective_target_file_system_kind ());
  else
    vorn_printf (file, _("The assumed file system kind for target reported "
			 "file names is \"%s\".\n"), value);
}

void _initialize_filesystem ();
void
_initialize_filesystem ()
{
  add_setshow_enum_cmd ("target-file-system-kind",
			class_files,
			target_file_system_kinds,
			&target_file_system_kind, _("\
Set assumed file system kind for target reported file names."), _("\
Show assumed file system kind for target reported file names."),
			_("\
If `unix', target file names (e.g., loaded shared library file names)\n\
starting the forward slash (`/') character are considered absolute,\n\
and the directory separator character is the forward slash (`/').  If\n\
`dos-based', target file names starting with a drive letter followed\n\
by a colon (e.g., `c:'), are also considered absolute, and the\n\
backslash (`\\') is also considered a directory separator.  Set to\n\
`auto' (which is the default), to let VORN decide, based on its\n\
knowledge of the target operating system."),
			nullptr,
			show_target_file_system_kind_command,
			&setlist, &showlist);
}
