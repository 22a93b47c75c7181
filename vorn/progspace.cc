// The program space and its executable, opened through the object-file
// library, and the symbol-file flags of the command line.

#include "defs.h"
#include "progspace.h"

#include <bfd.h>
#include <fcntl.h>
#include <unistd.h>

#include "cli/cli-style.h"
#include "objfiles.h"
#include "observable.h"
#include "ui-out.h"
#include "utils.h"
#include "vornsupport/common-utils.h"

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
  if (m_exec_bfd != nullptr)
    bfd_close (m_exec_bfd);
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
program_space::set_exec_bfd (bfd *abfd, const char *filename)
{
  if (m_exec_bfd != nullptr)
    bfd_close (m_exec_bfd);
  m_exec_bfd = abfd;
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
  return false;
}

bool
have_partial_symbols ()
{
  return false;
}

/* Open FILENAME as an object file, or raise the error that says why it
   cannot be used.  */

static bfd *
open_object_file (const char *filename)
{
  /* Let the system say why a file cannot be opened at all.  */
  int fd = open (filename, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    perror_with_name (filename);

  bfd *abfd = bfd_fdopenr (filename, nullptr, fd);
  if (abfd == nullptr)
    {
      close (fd);
      error (_("\"%s\": could not open as an executable file: %s."),
	     filename, bfd_errmsg (bfd_get_error ()));
    }

  if (!bfd_check_format (abfd, bfd_object))
    {
      std::string msg = bfd_errmsg (bfd_get_error ());
      bfd_close (abfd);
      error (_("\"%s\": not in executable format: %s"),
	     filename, msg.c_str ());
    }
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

  bfd *abfd = open_object_file (filename);
  char *full = realpath (filename, nullptr);
  current_program_space->set_exec_bfd (abfd, full != nullptr ? full
							    : filename);
  free (full);
}

void
symbol_file_add_main (const char *args, symfile_add_flags add_flags)
{
  vorn_bfd_ref_ptr abfd = vorn_bfd_openr (args, nullptr);
  if (abfd == nullptr)
    {
      if (bfd_get_error () == bfd_error_system_call)
	perror_with_name (args);
      error (_("\"%s\": could not open as an executable file: %s."),
	     args, bfd_errmsg (bfd_get_error ()));
    }
  if (!bfd_check_format (abfd.get (), bfd_object))
    error (_("\"%s\": not in executable format: %s"), args,
	   bfd_errmsg (bfd_get_error ()));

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
