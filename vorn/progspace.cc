// The program space and its executable, opened through the object-file
// library, and the symbol-file flags of the command line.

#include "vorn/defs.h"
#include "vorn/progspace.h"

#include <bfd.h>
#include <fcntl.h>
#include <unistd.h>

#include "vorn/cli/cli-style.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/pathstuff.h"

struct program_space *current_program_space;

int readnow_symbol_files;
int readnever_symbol_files;
bool write_files = false;
std::string debug_file_directory;

program_space::program_space () = default;

program_space::~program_space ()
{
  while (!m_objfiles.empty ())
    remove_objfile (m_objfiles.back ());
  /* Other modules' data before the rest of the program space.  */
  registry_fields.clear_registry ();
}

void
program_space::add_objfile (std::unique_ptr<objfile> &&objfile,
			    struct objfile *before)
{
  auto pos = m_objfiles.end ();
  if (before != nullptr)
    for (auto it = m_objfiles.begin (); it != m_objfiles.end (); ++it)
      if (*it == before)
	{
	  pos = it;
	  break;
	}
  m_objfiles.insert (pos, objfile.release ());
}

void
program_space::remove_objfile (struct objfile *objfile)
{
  for (auto it = m_objfiles.begin (); it != m_objfiles.end (); ++it)
    if (*it == objfile)
      {
	m_objfiles.erase (it);
	break;
      }
  if (symfile_object_file == objfile)
    symfile_object_file = nullptr;
  delete objfile;
}

void
program_space::free_all_objfiles ()
{
  while (!m_objfiles.empty ())
    remove_objfile (m_objfiles.back ());
  vorn::observers::new_objfile.notify (nullptr);
}

void
program_space::set_exec_bfd (vorn_bfd_ref_ptr &&abfd, const char *filename)
{
  m_exec_bfd = std::move (abfd);
  m_exec_filename = filename != nullptr ? filename : "";
}

void
initialize_progspace ()
{
  current_program_space = new program_space ();
}

bool
is_target_filename (const char *name)
{
  return strncmp (name, "target:", 7) == 0;
}

bool
have_full_symbols ()
{
  for (objfile *ofp : current_program_space->objfiles ())
    if (ofp->compunit_symtabs != nullptr)
      return true;
  return false;
}

bool
have_partial_symbols ()
{
  for (objfile *ofp : current_program_space->objfiles ())
    if (ofp->has_partial_symbols ())
      return true;
  return false;
}

/* FILENAME opened as an object file, or the error that says why it cannot
   be used.  */

static vorn_bfd_ref_ptr
open_object_file (const char *filename)
{
  vorn_bfd_ref_ptr abfd = vorn_bfd_openr (filename, nullptr);
  if (abfd == nullptr)
    {
      /* Let the system say why a file cannot be opened at all.  */
      if (bfd_get_error () == bfd_error_system_call)
	perror_with_name (filename);
      error (_("\"%s\": could not open as an executable file: %s."),
	     filename, bfd_errmsg (bfd_get_error ()));
    }

  if (!bfd_check_format (abfd.get (), bfd_object))
    error (_("\"%s\": not in executable format: %s"),
	   filename, bfd_errmsg (bfd_get_error ()));
  return abfd;
}

void
exec_file_attach (const char *filename, int from_tty)
{
  if (filename == nullptr)
    {
      current_program_space->set_exec_bfd (nullptr, nullptr);
      if (from_tty)
	vorn_printf (_("No executable file now.\n"));
      return;
    }

  vorn_bfd_ref_ptr abfd = open_object_file (filename);
  vorn::unique_xmalloc_ptr<char> full = vorn_realpath (filename);
  current_program_space->set_exec_bfd (std::move (abfd), full.get ());
}

void
symbol_file_add_main (const char *args, symfile_add_flags add_flags)
{
  /* The executable's own file serves when it is the same file.  */
  vorn_bfd_ref_ptr abfd;
  bfd *exec = current_program_space->exec_bfd ();
  if (exec != nullptr
      && strcmp (vorn_realpath (args).get (),
		 current_program_space->exec_filename ()) == 0)
    {
      vorn_bfd_ref (exec);
      abfd = vorn_bfd_ref_ptr (exec);
    }
  else
    abfd = open_object_file (args);

  if (add_flags & SYMFILE_VERBOSE)
    {
      vorn_printf (_("Reading symbols from %ps...\n"),
		   styled_string (file_name_style.style (), args));
    }

  /* A new main symbol file replaces every symbol of the program.  */
  if (current_program_space->symfile_object_file != nullptr)
    current_program_space->free_all_objfiles ();

  objfile *main_objfile = objfile::make (std::move (abfd), args,
					 OBJF_MAINLINE);
  current_program_space->symfile_object_file = main_objfile;
  current_program_space->symfile_name = args;

  vorn::observers::new_objfile.notify (main_objfile);
}
