// The program space and its executable, opened through the object-file
// library, and the symbol-file flags of the command line.

#include "defs.h"
#include "progspace.h"

#include <bfd.h>
#include <fcntl.h>
#include <unistd.h>

#include "cli/cli-style.h"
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
  if (m_exec_bfd != nullptr)
    bfd_close (m_exec_bfd);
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
  bfd *abfd = open_object_file (args);

  if (add_flags & SYMFILE_VERBOSE)
    {
      vorn_printf (_("Reading symbols from %ps...\n"),
		   styled_string (file_name_style.style (), args));
    }
  bfd_close (abfd);
  current_program_space->symfile_name = args;
}
