// Writing core files of the debugged process: the generate-core-file
// command, the sections and program headers of the core, the copy of the
// process's memory, and the memory-region walk over the loaded object files.

#include "vorn/defs.h"
#include "vorn/gcore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/frame.h"
#include "vorn/infcall.h"
#include "vorn/inferior.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/solib.h"
#include "vorn/symfile.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/scope-exit.h"

/* Memory is copied in pieces of this size, so a huge region needs no huge
   buffer.  */
static constexpr ULONGEST max_copy_bytes = 1024 * 1024;

/* ELF program-header flags.  */
static constexpr int gcore_pf_x = 1;
static constexpr int gcore_pf_w = 2;
static constexpr int gcore_pf_r = 4;
static constexpr unsigned long gcore_pt_load = 1;
static constexpr unsigned long gcore_pt_note = 4;

/* Create FILENAME for a core.  The core holds the whole memory of the
   process: only its owner may read it, and an existing link is not
   followed to overwrite another file.  The library reads back what it
   writes, so the file is open for both.  */

static int
open_gcore_file (const std::string &filename)
{
  int fd = vorn_open_cloexec (filename.c_str (),
			      O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW,
			      0600).release ();
  if (fd < 0)
    error (_("Failed to open '%s' for output."), filename.c_str ());
  return fd;
}

/* A core BFD over FD, the open file FILENAME; the library owns FD from
   here on, also on failure.  */

static vorn_bfd_ref_ptr
create_gcore_bfd_from_fd (const std::string &filename, int fd)
{
  struct vornarch *arch = target_vornarch ();
  const char *target = nullptr;
  if (vornarch_gcore_bfd_target_p (arch))
    target = vornarch_gcore_bfd_target (arch);
  else if (current_program_space->exec_bfd () != nullptr)
    target = bfd_get_target (current_program_space->exec_bfd ());

  vorn_bfd_ref_ptr obfd (vorn_bfd_fdopenw (filename.c_str (), target, fd));
  if (obfd == nullptr)
    error (_("Failed to open '%s' for output."), filename.c_str ());
  bfd_set_format (obfd.get (), bfd_core);

  const bfd_arch_info *info = vornarch_bfd_arch_info (arch);
  if (info != nullptr && info->arch != bfd_arch_unknown)
    bfd_set_arch_mach (obfd.get (), info->arch, 0);
  else if (current_program_space->exec_bfd () != nullptr)
    bfd_set_arch_mach (obfd.get (),
		       bfd_get_arch (current_program_space->exec_bfd ()), 0);
  else
    error (_("Can't find bfd architecture for corefile (need execfile)."));

  return obfd;
}

vorn_bfd_ref_ptr
create_gcore_bfd (const std::string &filename)
{
  return create_gcore_bfd_from_fd (filename, open_gcore_file (filename));
}

/* A program header per section: the note, and the memory of each
   region.  */

static void
make_output_phdrs (bfd *obfd, asection *osec)
{
  int p_flags = 0;
  int p_type = 0;

  if (startswith (bfd_section_name (osec), "memtag"))
    return;

  if (startswith (bfd_section_name (osec), "note"))
    {
      p_type = gcore_pt_note;
      p_flags |= gcore_pf_r;
    }
  else if (startswith (bfd_section_name (osec), "load"))
    {
      p_type = gcore_pt_load;
      p_flags |= gcore_pf_r;
      if ((bfd_section_flags (osec) & SEC_READONLY) == 0)
	p_flags |= gcore_pf_w;
      if ((bfd_section_flags (osec) & SEC_CODE) != 0)
	p_flags |= gcore_pf_x;
    }

  bfd_record_phdr (obfd, p_type, 1, p_flags, 0, 0, 0, 0, 1, &osec);
}

/* One memory region of the process becomes a "load" section; regions that
   files on disk hold unchanged are described without their bytes.  */

static int
gcore_create_callback (CORE_ADDR vaddr, unsigned long size, int read,
		       int write, int exec, int modified, bool memory_tagged,
		       void *data)
{
  bfd *obfd = (bfd *) data;
  flagword flags = SEC_ALLOC | SEC_HAS_CONTENTS | SEC_LOAD;

  if (read == 0 && write == 0 && exec == 0 && modified == 0)
    {
      if (info_verbose)
	vorn_printf (_("Ignore segment, %s bytes at %s\n"),
		     plongest (size), paddress (target_vornarch (), vaddr));
      return 0;
    }

  if (write == 0 && modified == 0 && !solib_keep_data_in_core (vaddr, size))
    {
      for (objfile *objfile : current_program_space->objfiles ())
	{
	  if (objfile->separate_debug_objfile_backlink != nullptr)
	    continue;
	  bool found = false;
	  for (const obj_section &objsec : objfile->sections)
	    {
	      asection *asec = objsec.the_bfd_section;
	      if (asec == nullptr)
		continue;
	      bfd *abfd = asec->owner;
	      bfd_vma align = (bfd_vma) 1 << bfd_section_alignment (asec);
	      bfd_vma start = objsec.addr () & -align;
	      bfd_vma end = (objsec.endaddr () + align - 1) & -align;

	      /* Memory of a file read from the target is copied: nothing
		 on disk holds it.  */
	      if (objfile->obfd != nullptr
		  && (objfile->obfd->flags & BFD_IN_MEMORY) != 0)
		continue;
	      if (abfd == nullptr)
		continue;

	      if ((vaddr >= start && vaddr + size <= end)
		  || (start >= vaddr && end <= vaddr + size))
		{
		  flags &= ~(SEC_LOAD | SEC_HAS_CONTENTS);
		  found = true;
		  break;
		}
	    }
	  if (found)
	    break;
	}
    }

  if (write == 0)
    flags |= SEC_READONLY;
  if (exec)
    flags |= SEC_CODE;
  else
    flags |= SEC_DATA;

  asection *osec = bfd_make_section_anyway_with_flags (obfd, "load", flags);
  if (osec == nullptr)
    {
      warning (_("Couldn't make gcore segment: %s"),
	       bfd_errmsg (bfd_get_error ()));
      return 1;
    }

  if (info_verbose)
    vorn_printf (_("Save segment, %s bytes at %s\n"),
		 plongest (size), paddress (target_vornarch (), vaddr));

  bfd_set_section_size (osec, size);
  bfd_set_section_vma (osec, vaddr);
  bfd_set_section_lma (osec, 0);
  return 0;
}

static int
gcore_create_memtag_section_callback (CORE_ADDR vaddr, unsigned long size,
				      int read, int write, int exec,
				      int modified, bool memory_tagged,
				      void *data)
{
  if (!memory_tagged)
    return 0;

  bfd *obfd = (bfd *) data;
  asection *memtag_section
    = vornarch_create_memtag_section (target_vornarch (), obfd, vaddr, size);
  if (memtag_section == nullptr)
    {
      warning (_("Couldn't make gcore memory tag segment: %s"),
	       bfd_errmsg (bfd_get_error ()));
      return 1;
    }

  if (info_verbose)
    vorn_printf (_("Saved memory tag segment, %s bytes at %s\n"),
		 pulongest (bfd_section_size (memtag_section)),
		 paddress (target_vornarch (), vaddr));
  return 0;
}

/* Walk the regions with CALLBACK: the architecture's walk first, the
   target's when the architecture has none or fails.  */

static bool
gcore_memory_sections (bfd *obfd, find_memory_region_ftype callback)
{
  struct vornarch *arch = target_vornarch ();
  if (!vornarch_find_memory_regions_p (arch)
      || vornarch_find_memory_regions (arch, callback, obfd) != 0)
    {
      if (current_inferior ()->top_target ()->find_memory_regions (callback,
								   obfd)
	  != 0)
	return false;
    }
  return true;
}

/* Copy the memory of the region that OSEC describes into the file.  */

static void
gcore_copy_callback (bfd *obfd, asection *osec)
{
  bfd_size_type size = bfd_section_size (osec);
  if ((bfd_section_flags (osec) & SEC_LOAD) == 0
      || !startswith (bfd_section_name (osec), "load"))
    return;
  if (size == 0)
    return;

  bfd_size_type total_size = size;
  file_ptr offset = 0;
  vorn::byte_vector memhunk (std::min<ULONGEST> (size, max_copy_bytes));

  while (total_size > 0)
    {
      if (size > total_size)
	size = total_size;
      size = std::min<bfd_size_type> (size, memhunk.size ());

      if (target_read_memory (bfd_section_vma (osec) + offset,
			      memhunk.data (), size) != 0)
	{
	  warning (_("Memory read failed for corefile "
		     "section, %s bytes at %s."),
		   plongest (size),
		   paddress (target_vornarch (), bfd_section_vma (osec)));
	  break;
	}
      if (!bfd_set_section_contents (obfd, osec, memhunk.data (),
				     offset, size))
	{
	  warning (_("Failed to write corefile contents (%s)."),
		   bfd_errmsg (bfd_get_error ()));
	  break;
	}

      total_size -= size;
      offset += size;
    }
}

static void
gcore_fill_memtag_section (bfd *obfd, asection *osec)
{
  if (!startswith (bfd_section_name (osec), "memtag"))
    return;
  if (!vornarch_fill_memtag_section (target_vornarch (), osec))
    error (_("Failed to fill memory tag section for core file."));
}

static void
write_gcore_file_1 (bfd *obfd)
{
  vorn::unique_xmalloc_ptr<char> note_data;
  int note_size = 0;
  struct vornarch *arch = target_vornarch ();

  if (vornarch_make_corefile_notes_p (arch))
    note_data = vornarch_make_corefile_notes (arch, obfd, &note_size);
  else
    note_data = current_inferior ()->top_target ()->make_corefile_notes
      (obfd, &note_size);

  if (note_data == nullptr || note_size == 0)
    error (_("Target does not support core file generation."));

  asection *note_sec = bfd_make_section_anyway_with_flags
    (obfd, "note0", SEC_HAS_CONTENTS | SEC_READONLY | SEC_ALLOC);
  if (note_sec == nullptr)
    error (_("Failed to create 'note' section for corefile: %s"),
	   bfd_errmsg (bfd_get_error ()));

  bfd_set_section_vma (note_sec, 0);
  bfd_set_section_alignment (note_sec, 0);
  bfd_set_section_size (note_sec, note_size);

  if (!gcore_memory_sections (obfd, gcore_create_callback)
      || !gcore_memory_sections (obfd, gcore_create_memtag_section_callback))
    error (_("gcore: failed to get corefile memory sections from target."));

  for (asection *sec = obfd->sections; sec != nullptr; sec = sec->next)
    make_output_phdrs (obfd, sec);

  for (asection *sec = obfd->sections; sec != nullptr; sec = sec->next)
    {
      gcore_copy_callback (obfd, sec);
      gcore_fill_memtag_section (obfd, sec);
    }

  /* A core without its notes has no threads or registers: that is a
     failed write, not a saved core.  */
  if (!bfd_set_section_contents (obfd, note_sec, note_data.get (), 0,
				 note_size))
    error (_("writing note section (%s)"), bfd_errmsg (bfd_get_error ()));
}

void
write_gcore_file (bfd *obfd)
{
  target_ops *top = current_inferior ()->top_target ();
  top->prepare_to_generate_core ();
  SCOPE_EXIT { current_inferior ()->top_target ()->done_generating_core (); };
  write_gcore_file_1 (obfd);
}

static void
gcore_command (const char *args, int from_tty)
{
  if (!target_has_execution ())
    noprocess ();

  std::string corefilename;
  if (args != nullptr && *args != '\0')
    corefilename = vorn_tilde_expand (args);
  else
    corefilename = string_printf ("core.%d", inferior_ptid.pid ());

  if (info_verbose)
    vorn_printf (_("Opening corefile '%s' for output.\n"),
		 corefilename.c_str ());

  target_ops *top = current_inferior ()->top_target ();
  if (top->supports_dumpcore ())
    top->dumpcore (corefilename.c_str ());
  else
    {
      /* The removal is armed as soon as the file is ours, so a failed
	 write never leaves a partial core behind, and a name that could
	 not be opened (a link, say) is left alone.  */
      int fd = open_gcore_file (corefilename);
      bool keep = false;
      SCOPE_EXIT
	{
	  if (!keep)
	    unlink (corefilename.c_str ());
	};

      vorn_bfd_ref_ptr obfd (create_gcore_bfd_from_fd (corefilename, fd));
      write_gcore_file (obfd.get ());

      /* The library writes the file when it closes it; the file also
	 leaves the debugger's table of open files then.  */
      if (!vorn_bfd_close (std::move (obfd)))
	error (_("Failed to write corefile contents (%s)."),
	       bfd_errmsg (bfd_get_error ()));
      keep = true;
    }

  vorn_printf (_("Saved corefile %s\n"), corefilename.c_str ());
}

/* The region walk from object files.  */

/* The range of the stack, from the current frame to the outermost.  */

static bool
derive_stack_segment (bfd_vma *bottom, bfd_vma *top)
{
  if (!target_has_stack () || !target_has_registers ())
    return false;

  frame_info_ptr fi = get_current_frame ();
  if (fi == nullptr)
    return false;

  *top = get_frame_base (fi);
  bfd_vma sp = get_frame_sp (fi);
  if (vornarch_inner_than (get_frame_arch (fi), sp, *top))
    *top = sp;

  frame_info_ptr tmp_fi;
  while ((tmp_fi = get_prev_frame (fi)) != nullptr)
    fi = tmp_fi;

  *bottom = get_frame_base (fi);

  if (*bottom > *top)
    std::swap (*bottom, *top);

  return true;
}

/* The top of the heap, from sbrk (0) in the program.  */

static bool
call_target_sbrk (int sbrk_arg, bfd_vma *top_of_heap)
{
  struct objfile *sbrk_objf;
  struct value *sbrk_fn;

  if (lookup_minimal_symbol ("sbrk", nullptr, nullptr).minsym != nullptr)
    sbrk_fn = find_function_in_inferior ("sbrk", &sbrk_objf);
  else if (lookup_minimal_symbol ("_sbrk", nullptr, nullptr).minsym
	   != nullptr)
    sbrk_fn = find_function_in_inferior ("_sbrk", &sbrk_objf);
  else
    return false;

  struct vornarch *vornarch = sbrk_objf->arch ();
  struct value *target_sbrk_arg
    = value_from_longest (builtin_type (vornarch)->builtin_int, sbrk_arg);
  vorn_assert (target_sbrk_arg != nullptr);
  struct value *ret = call_function_by_hand (sbrk_fn, nullptr,
					     target_sbrk_arg);
  if (ret == nullptr)
    return false;

  LONGEST tmp = value_as_long (ret);
  if (tmp <= 0 || tmp == 0xffffffff)
    return false;

  *top_of_heap = tmp;
  return true;
}

static bool
derive_heap_segment (bfd *abfd, bfd_vma *bottom, bfd_vma *top)
{
  vorn_assert (bottom != nullptr && top != nullptr);

  if (!target_has_execution ())
    return false;

  bfd_vma top_of_data_memory = 0;
  for (asection *sec = abfd->sections; sec != nullptr; sec = sec->next)
    if ((bfd_section_flags (sec) & SEC_DATA) != 0
	|| strcmp (".bss", bfd_section_name (sec)) == 0)
      {
	bfd_vma sec_vaddr = bfd_section_vma (sec);
	bfd_size_type sec_size = bfd_section_size (sec);
	if (sec_vaddr + sec_size > top_of_data_memory)
	  top_of_data_memory = sec_vaddr + sec_size;
      }

  bfd_vma top_of_heap;
  if (!call_target_sbrk (0, &top_of_heap))
    return false;

  if (top_of_heap > top_of_data_memory)
    {
      *bottom = top_of_data_memory;
      *top = top_of_heap;
      return true;
    }

  return false;
}

int
objfile_find_memory_regions (struct target_ops *self,
			     find_memory_region_ftype func, void *data)
{
  for (objfile *objfile : current_program_space->objfiles ())
    {
      if (objfile->separate_debug_objfile_backlink != nullptr)
	continue;
      for (const obj_section &osect : objfile->sections)
	{
	  asection *isec = osect.the_bfd_section;
	  if (isec == nullptr)
	    continue;
	  flagword flags = bfd_section_flags (isec);
	  if ((flags & (SEC_ALLOC | SEC_LOAD)) == 0)
	    continue;

	  int ret = func (osect.addr (), bfd_section_size (isec),
			  1, /* read */
			  (flags & SEC_READONLY) == 0,
			  (flags & SEC_CODE) != 0,
			  1, /* modified */
			  false, data);
	  if (ret != 0)
	    return ret;
	}
    }

  bfd_vma temp_bottom = 0, temp_top = 0;
  if (derive_stack_segment (&temp_bottom, &temp_top))
    func (temp_bottom, temp_top - temp_bottom, 1, 1, 0, 1, false, data);

  bfd *ebfd = current_program_space->exec_bfd ();
  if (ebfd != nullptr
      && derive_heap_segment (ebfd, &temp_bottom, &temp_top))
    func (temp_bottom, temp_top - temp_bottom, 1, 1, 0, 1, false, data);

  return 0;
}

thread_info *
gcore_find_signalled_thread ()
{
  thread_info *curr_thr = (inferior_ptid != null_ptid
			   ? inferior_thread () : nullptr);
  if (curr_thr != nullptr && curr_thr->state != THREAD_EXITED
      && curr_thr->stop_signal () != VORN_SIGNAL_0)
    return curr_thr;

  for (thread_info *thr : current_inferior ()->non_exited_threads ())
    if (thr->stop_signal () != VORN_SIGNAL_0)
      return thr;

  if (curr_thr != nullptr && curr_thr->state != THREAD_EXITED)
    return curr_thr;

  return nullptr;
}

void _initialize_gcore ();
void
_initialize_gcore ()
{
  cmd_list_element *generate_core_file_cmd
    = add_com ("generate-core-file", class_files, gcore_command, _("\
Save a core file with the current state of the debugged process.\n\
Usage: generate-core-file [FILENAME]\n\
Argument is optional filename.  Default filename is 'core.PROCESS_ID'."));
  set_cmd_completer (generate_core_file_cmd, filename_completer);

  add_com_alias ("gcore", generate_core_file_cmd, class_files, 1);
}
