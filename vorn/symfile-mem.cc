// Symbol files read from target memory: an ELF image whose headers are in
// the program's memory (the system-supplied DSO, images a program builds)
// added as a shared symbol file where it runs.

#include "vorn/defs.h"
#include "vorn/symfile-mem.h"

#include "vorn/memrange.h"

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/exec.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/target.h"
#include "vorn/utils.h"

/* The reader the object-file library calls: 0 on success, else an errno
   code.  */

static int
target_read_memory_bfd (bfd_vma memaddr, bfd_byte *myaddr, bfd_size_type len)
{
  return target_read_memory (memaddr, myaddr, len) == 0 ? 0 : EIO;
}

struct objfile *
symbol_file_add_from_memory (struct bfd *templ, CORE_ADDR addr, size_t size,
			     const char *name, int from_tty)
{
  struct objfile *objf;
  struct bfd *nbfd;
  bfd_vma loadbase;
  symfile_add_flags add_flags = SYMFILE_NOT_FILENAME;

  if (bfd_get_flavour (templ) != bfd_target_elf_flavour)
    error (_("add-symbol-file-from-memory not supported for this target"));

  nbfd = bfd_elf_bfd_from_remote_memory (templ, addr, size, &loadbase,
					 target_read_memory_bfd);
  if (nbfd == nullptr)
    error (_("Failed to read a valid object file image from memory."));

  vorn_bfd_ref_ptr nbfd_holder = vorn_bfd_ref_ptr::new_reference (nbfd);

  if (name == nullptr)
    name = "shared object read from target memory";
  bfd_set_filename (nbfd, name);

  if (!bfd_check_format (nbfd, bfd_object))
    error (_("Got object file from memory but can't read symbols: %s."),
	   bfd_errmsg (bfd_get_error ()));

  section_addr_info sai;
  for (asection *sec = nbfd->sections; sec != nullptr; sec = sec->next)
    if ((bfd_section_flags (sec) & (SEC_ALLOC | SEC_LOAD)) != 0)
      sai.emplace_back (bfd_section_vma (sec) + loadbase,
			bfd_section_name (sec),
			sec->index);

  if (from_tty)
    add_flags |= SYMFILE_VERBOSE;

  objf = symbol_file_add_from_bfd (nbfd_holder, bfd_get_filename (nbfd),
				   add_flags, &sai, OBJF_SHARED, nullptr);

  current_program_space->add_target_sections (objf);

  /* Frames were computed without this file.  */
  reinit_frame_cache ();

  return objf;
}

static void
add_symbol_file_from_memory_command (const char *args, int from_tty)
{
  CORE_ADDR addr;
  struct bfd *templ;

  if (args == nullptr)
    error (_("add-symbol-file-from-memory requires an expression argument"));

  addr = parse_and_eval_address (args);

  /* The format of the image is that of a file we already have.  */
  if (current_program_space->symfile_object_file != nullptr)
    templ = current_program_space->symfile_object_file->obfd.get ();
  else
    templ = current_program_space->exec_bfd ();
  if (templ == nullptr)
    error (_("Must use symbol-file or exec-file "
	     "before add-symbol-file-from-memory."));

  symbol_file_add_from_memory (templ, addr, 0, nullptr, from_tty);
}

/* The range of the system-supplied DSO as the architecture reports it,
   or false when there is none.  */

static bool
vsyscall_range (struct vornarch *arch, CORE_ADDR *start, int *length)
{
  struct mem_range range;

  if (!vornarch_vsyscall_range (arch, &range) || range.length == 0)
    return false;

  *start = range.start;
  *length = range.length;
  return true;
}

/* The inferior_created observer: the system-supplied DSO as a symbol
   file, when the architecture knows where it is.  */

static void
add_vsyscall_page (inferior *inf)
{
  CORE_ADDR start;
  int length;

  if (!vsyscall_range (get_current_arch (), &start, &length))
    return;

  struct bfd *bfd;

  if (inf->pspace->core_bfd () != nullptr)
    bfd = inf->pspace->core_bfd ();
  else if (inf->pspace->exec_bfd () != nullptr)
    bfd = inf->pspace->exec_bfd ();
  else
    {
      warning (_("Could not load vsyscall page "
		 "because no executable was specified"));
      return;
    }

  std::string name = string_printf ("system-supplied DSO at %s",
				    paddress (get_current_arch (), start));
  try
    {
      /* Loading it is no user action, whatever started the program.  */
      symbol_file_add_from_memory (bfd, start, length, name.c_str (),
				   0 /* from_tty */);
    }
  catch (const vorn_exception &ex)
    {
      exception_print (vorn_stderr, ex);
    }
}

void _initialize_symfile_mem ();
void
_initialize_symfile_mem ()
{
  add_cmd ("add-symbol-file-from-memory", class_files,
	   add_symbol_file_from_memory_command,
	   _("Load the symbols out of memory from a "
	     "dynamically loaded object file.\n"
	     "Give an expression for the address "
	     "of the file's shared object file header."),
	   &cmdlist);

  vorn::observers::inferior_created.attach (add_vsyscall_page, "symfile-mem");
}
