// The MI commands about the program's files: the current source file,
// all source files, the shared libraries, and file transfer with a remote
// target.

#include "vorn/defs.h"

#include "vorn/mi/mi-cmds.h"
#include "vorn/mi/mi-getopt.h"
#include "vorn/mi/mi-interp.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/remote.h"
#include "vorn/solib.h"
#include "vorn/solist.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/ui-out.h"

// Checks the arguments of each MI command, then passes the work to the symbol tables, the shared
// library list or the remote target, and writes listings through current_uiout. A usage mistake
// leaves through error before any result is written or any file is moved. The target-file commands
// share one helper that steps over options and checks the operand count. The library listing
// depends on state inside the regexp library: re_comp stores the compiled pattern and re_exec
// matches against the one stored last, so no other pattern may be compiled while the list is
// walked.
extern "C" char *re_comp (const char *);
extern "C" int re_exec (const char *);

void
mi_cmd_file_list_exec_source_file (const char *command,
				   const char *const *argv, int argc)
{
  struct symtab_and_line st;
  struct ui_out *uiout = current_uiout;

  if (!mi_valid_noargs ("-file-list-exec-source-file", argc, argv))
    error (_("-file-list-exec-source-file: Usage: No args"));

  /* Set the default file and line, also get them.  */
  set_default_source_symtab_and_line ();
  st = get_current_source_symtab_and_line ();

  // There may still be no symtab after a default was asked for, and the file, fullname and macro
  // fields are read through this pointer.
  if (st.symtab == nullptr)
    error (_("-file-list-exec-source-file: No symtab"));

  uiout->field_signed ("line", st.line);
  uiout->field_string ("file", symtab_to_filename_for_display (st.symtab));
  uiout->field_string ("fullname", symtab_to_fullname (st.symtab));
  // Sent as 1 or 0. The macro table belongs to the whole compilation unit, so it is reached
  // through compunit.
  uiout->field_signed ("macro-info",
		       st.symtab->compunit ()->macro_table () != nullptr);
}

void
mi_cmd_file_list_exec_source_files (const char *command,
				    const char *const *argv, int argc)
{
  enum opt
    {
      GROUP_BY_OBJFILE_OPT,
      MATCH_BASENAME_OPT,
      MATCH_DIRNAME_OPT
    };
  static const struct mi_opt opts[] =
  {
    {"-group-by-objfile", GROUP_BY_OBJFILE_OPT, 0},
    {"-basename", MATCH_BASENAME_OPT, 0},
    {"-dirname", MATCH_DIRNAME_OPT, 0},
    { 0, 0, 0 }
  };

  int oind = 0;
  const char *oarg;

  bool group_by_objfile = false;
  bool match_on_basename = false;
  bool match_on_dirname = false;

  // Each pass takes one option and moves oind past it; a negative result ends the options and
  // leaves oind at the first operand.
  while (1)
    {
      int opt = mi_getopt ("-file-list-exec-source-files", argc, argv,
			   opts, &oind, &oarg);
      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case GROUP_BY_OBJFILE_OPT:
	  group_by_objfile = true;
	  break;
	case MATCH_DIRNAME_OPT:
	  match_on_dirname = true;
	  break;
	case MATCH_BASENAME_OPT:
	  match_on_basename = true;
	  break;
	}
    }

  // With three arguments of which one is an option, oind is 1 and 3 - 1 = 2 operands remain, which
  // is refused. The two match modes exclude each other.
  if ((argc - oind > 1) || (match_on_basename && match_on_dirname))
    error (_("-file-list-exec-source-files: Usage: [--group-by-objfile] "
	     "[--basename | --dirname] [--] REGEXP"));

  const char *regexp = nullptr;
  if (argc - oind == 1)
    regexp = argv[oind];

  // The numbers have to agree with what info_sources_for_mi expects; 0 means that neither match
  // option was given.
  int match_on = match_on_dirname ? 1 : match_on_basename ? 2 : 0;
  info_sources_for_mi (current_uiout, group_by_objfile, match_on, regexp);
}

void
mi_cmd_file_list_shared_libraries (const char *command,
				   const char *const *argv, int argc)
{
  struct ui_out *uiout = current_uiout;
  const char *pattern;

  switch (argc)
    {
    case 0:
      pattern = nullptr;
      break;
    case 1:
      pattern = argv[0];
      break;
    default:
      error (_("Usage: -file-list-shared-libraries [REGEXP]"));
    }

  if (pattern != nullptr)
    {
      // Null means success. Compiling before the list is opened lets a bad pattern fail without a
      // half-written result.
      const char *re_err = re_comp (pattern);

      if (re_err != nullptr)
	error (_("Invalid regexp: %s"), re_err);
    }

  // Refresh before the walk, or libraries loaded since the last refresh could be left out.
  update_solib_list (1);

  /* Print the table header.  */
  ui_out_emit_list list_emitter (uiout, "shared-libraries");

  for (struct so_list *so : current_program_space->solibs ())
    {
      // Entries without a name are dropped even when no pattern was given.
      if (so->so_name[0] == '\0')
	continue;
      if (pattern != nullptr && !re_exec (so->so_name))
	continue;

      ui_out_emit_tuple tuple_emitter (uiout, nullptr);
      mi_output_solib_attribs (uiout, *so);
    }
}

/* The COUNT file names of a target-file command, after an optional "--";
   any other option is unknown, and a different count is USAGE.  */

static const char *const *
mi_target_file_names (const char *prefix, int argc, const char *const *argv,
		      int count, const char *usage)
{
  static const struct mi_opt opts[] =
    {
      { 0, 0, 0 }
    };
  int oind = 0;
  const char *oarg;

  while (mi_getopt (prefix, argc, argv, opts, &oind, &oarg) >= 0)
    ;

  // For "-- a b" argc is 3 and oind is 1, which leaves the 2 names of a get or put.
  if (argc - oind != count)
    error ("%s", usage);
  // This points into the caller's argv, so the names live no longer than it does.
  return argv + oind;
}

void
mi_cmd_target_file_get (const char *command, const char *const *argv,
			int argc)
{
  const char *const *names
    = mi_target_file_names ("-target-file-get", argc, argv, 2,
			    _("-target-file-get: Usage: REMOTE_FILE LOCAL_FILE"));

  remote_file_get (names[0], names[1], 0);
}

void
mi_cmd_target_file_put (const char *command, const char *const *argv,
			int argc)
{
  const char *const *names
    = mi_target_file_names ("-target-file-put", argc, argv, 2,
			    _("-target-file-put: Usage: LOCAL_FILE REMOTE_FILE"));

  // The local name comes first here, the reverse of -target-file-get.
  remote_file_put (names[0], names[1], 0);
}

void
mi_cmd_target_file_delete (const char *command, const char *const *argv,
			   int argc)
{
  const char *const *names
    = mi_target_file_names ("-target-file-delete", argc, argv, 1,
			    _("-target-file-delete: Usage: REMOTE_FILE"));

  remote_file_delete (names[0], 0);
}
