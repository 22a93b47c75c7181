// The executable file and the exec target: attaching and detaching the
// executable ("file", "exec-file", "target exec"), the program space's
// table of file-backed sections, memory reads from those sections, "info
// files", "section", and the build-id check of the executable against the
// one of an attached process.

#include "vorn/defs.h"
#include "vorn/exec.h"

#include <fcntl.h>

#include "vorn/arch-utils.h"
#include "vorn/build-id.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/gcore.h"
#include "vorn/inferior.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/target-descriptions.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/buildargv.h"
#include "vornsupport/filenames.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"

#include <readline/tilde.h>

bool write_files = false;
void (*deprecated_exec_file_display_hook) (const char *filename);

static const target_info exec_target_info = {
  "exec",
  N_("Local exec file"),
  N_("Use an executable file as a target.\n\
Specify the filename of the executable file.")
};

exec_target exec_ops;

enum exec_file_mismatch_mode
{
  exec_file_mismatch_ask,
  exec_file_mismatch_warn,
  exec_file_mismatch_off
};
static const char *const exec_file_mismatch_names[]
  = { "ask", "warn", "off", nullptr };
static enum exec_file_mismatch_mode exec_file_mismatch_mode
  = exec_file_mismatch_ask;
static const char *exec_file_mismatch = exec_file_mismatch_names[0];

static void
show_write_files (struct ui_file *file, int from_tty,
		  struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Writing into executable and core files is %s.\n"),
	       value);
}

static void
show_exec_file_mismatch_command (struct ui_file *file, int from_tty,
				 struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("exec-file-mismatch handling is currently \"%s\".\n"),
	       exec_file_mismatch_names[exec_file_mismatch_mode]);
}

static void
set_exec_file_mismatch_command (const char *ignore, int from_tty,
				struct cmd_list_element *c)
{
  for (enum exec_file_mismatch_mode mode = exec_file_mismatch_ask; ;
       mode = (enum exec_file_mismatch_mode) (mode + 1))
    {
      if (strcmp (exec_file_mismatch, exec_file_mismatch_names[mode]) == 0)
	{
	  exec_file_mismatch_mode = mode;
	  return;
	}
      if (mode == exec_file_mismatch_off)
	internal_error (_("Unrecognized exec-file-mismatch setting: \"%s\""),
			exec_file_mismatch);
    }
}

const target_info &
exec_target::info () const
{
  return exec_target_info;
}

/* "target exec".  */

static void
exec_target_open (const char *args, int from_tty)
{
  target_preopen (from_tty);
  exec_file_attach (args, from_tty);
}

void
exec_target::close ()
{
  for (struct program_space *ss : program_spaces)
    {
      ss->clear_target_sections ();
      ss->exec_close ();
    }
}

const char *
get_exec_file (int err)
{
  if (current_program_space->exec_filename != nullptr)
    return current_program_space->exec_filename.get ();
  if (!err)
    return nullptr;

  error (_("No executable file specified.\n\
Use the \"file\" or \"exec-file\" command."));
}

void
reopen_exec_file ()
{
  bfd *exec_bfd = current_program_space->exec_bfd ();

  /* Only a file that changed on disk is attached again.  The file is
     stat'ed by name: a rebuilt program is usually a new file under the
     old name, which the open handle would not see.  */
  if (exec_bfd != nullptr)
    {
      std::string filename = bfd_get_filename (exec_bfd);
      struct stat st;
      if (stat (filename.c_str (), &st) == 0
	  && current_program_space->ebfd_mtime != 0
	  && current_program_space->ebfd_mtime != st.st_mtime)
	{
	  exec_file_attach (filename.c_str (), 0);
	  return;
	}
    }

  /* The library reopens the file when it is needed again.  */
  bfd_cache_close_all ();
}

void
try_open_exec_file (const char *exec_file_host, struct inferior *inf,
		    symfile_add_flags add_flags)
{
  vorn_exception prev_err;

  try
    {
      exec_file_attach (exec_file_host, (add_flags & SYMFILE_VERBOSE) != 0);
    }
  catch (vorn_exception_error &err)
    {
      if (err.message != nullptr)
	warning ("%s", err.what ());
      prev_err = std::move (err);
    }

  if (exec_file_host != nullptr)
    {
      try
	{
	  symbol_file_add_main (exec_file_host, add_flags);
	}
      catch (const vorn_exception_error &err)
	{
	  /* The same failure was reported already.  */
	  if (prev_err != err)
	    warning ("%s", err.what ());
	}
    }
}

void
exec_file_locate_attach (int pid, int defer_bp_reset, int from_tty)
{
  /* An executable the user named wins.  */
  if (get_exec_file (0) != nullptr)
    return;

  const char *exec_file_target = target_pid_to_exec_file (pid);
  if (exec_file_target == nullptr)
    {
      warning (_("No executable has been specified and target does not "
		 "support\n"
		 "determining executable automatically.  "
		 "Try using the \"file\" command."));
      return;
    }

  /* No sysroot mapping exists yet: the target's name is the host's.  */
  std::string exec_file_host = exec_file_target;

  symfile_add_flags add_flags = 0;
  if (defer_bp_reset)
    add_flags |= SYMFILE_DEFER_BP_RESET;
  if (from_tty)
    add_flags |= SYMFILE_VERBOSE;

  try_open_exec_file (exec_file_host.c_str (), current_inferior (), add_flags);
}

void
validate_exec_file (int from_tty)
{
  if (exec_file_mismatch_mode == exec_file_mismatch_off)
    return;

  const char *current_exec_file = get_exec_file (0);
  struct inferior *inf = current_inferior ();
  const char *pid_exec_file = target_pid_to_exec_file (inf->pid);

  if (current_exec_file == nullptr || pid_exec_file == nullptr)
    return;

  reopen_exec_file ();
  current_exec_file = get_exec_file (0);

  const bfd_build_id *exec_file_build_id
    = build_id_bfd_get (current_program_space->exec_bfd ());
  if (exec_file_build_id == nullptr)
    return;

  std::string target_pid_exec_file = std::string ("target:") + pid_exec_file;
  vorn_bfd_ref_ptr abfd (vorn_bfd_open (target_pid_exec_file.c_str (),
					tolvtarget, -1, false));
  if (abfd == nullptr)
    return;

  const bfd_build_id *target_exec_file_build_id
    = build_id_bfd_get (abfd.get ());
  if (target_exec_file_build_id == nullptr)
    return;

  if (exec_file_build_id->size == target_exec_file_build_id->size
      && memcmp (exec_file_build_id->data, target_exec_file_build_id->data,
		 exec_file_build_id->size) == 0)
    return;

  std::string exec_file_target (pid_exec_file);
  if (is_target_filename (current_exec_file) && !target_filesystem_is_local ())
    exec_file_target = "target:" + exec_file_target;

  warning (_("Build ID mismatch between current exec-file %ps\n"
	     "and automatically determined exec-file %ps\n"
	     "exec-file-mismatch handling is currently \"%s\""),
	   styled_string (file_name_style.style (), current_exec_file),
	   styled_string (file_name_style.style (), exec_file_target.c_str ()),
	   exec_file_mismatch_names[exec_file_mismatch_mode]);

  if (exec_file_mismatch_mode == exec_file_mismatch_ask)
    {
      symfile_add_flags add_flags = SYMFILE_MAINLINE;
      if (from_tty)
	add_flags |= SYMFILE_VERBOSE | SYMFILE_ALWAYS_CONFIRM;
      try
	{
	  symbol_file_add_main (exec_file_target.c_str (), add_flags);
	  exec_file_attach (exec_file_target.c_str (), from_tty);
	}
      catch (const vorn_exception_error &err)
	{
	  warning (_("loading %ps %s"),
		   styled_string (file_name_style.style (),
				  exec_file_target.c_str ()),
		   err.message != nullptr ? err.what () : "error");
	}
    }
}

void
exec_file_attach (const char *filename, int from_tty)
{
  /* Keeps the old file alive so that attaching it again, unchanged, finds
     the same BFD in the cache.  */
  vorn_bfd_ref_ptr exec_bfd_holder
    = vorn_bfd_ref_ptr::new_reference (current_program_space->exec_bfd ());

  current_program_space->exec_close ();

  if (filename == nullptr)
    {
      if (from_tty)
	vorn_printf (_("No executable file now.\n"));

      set_vornarch_from_file (nullptr);
    }
  else
    {
      int load_via_target = 0;
      const char *scratch_pathname, *canonical_pathname;
      int scratch_chan;
      char **matching;

      if (is_target_filename (filename))
	{
	  if (target_filesystem_is_local ())
	    filename += strlen ("target:");
	  else
	    load_via_target = 1;
	}

      vorn::unique_xmalloc_ptr<char> canonical_storage, scratch_storage;
      if (load_via_target)
	{
	  if (write_files)
	    warning (_("writing into executable files is "
		       "not supported for %s sysroots"), "target:");

	  scratch_pathname = filename;
	  scratch_chan = -1;
	  canonical_pathname = scratch_pathname;
	}
      else
	{
	  scratch_chan = openp (getenv ("PATH"), OPF_TRY_CWD_FIRST, filename,
				write_files ? O_RDWR : O_RDONLY,
				&scratch_storage);
	  if (scratch_chan < 0)
	    perror_with_name (filename);

	  scratch_pathname = scratch_storage.get ();

	  canonical_storage = vorn_realpath (scratch_pathname);
	  canonical_pathname = canonical_storage.get ();
	}

      vorn_bfd_ref_ptr temp;
      if (write_files && !load_via_target)
	temp = vorn_bfd_fopen (canonical_pathname, tolvtarget, "r+b",
			       scratch_chan);
      else
	temp = vorn_bfd_open (canonical_pathname, tolvtarget, scratch_chan);
      current_program_space->set_exec_bfd (std::move (temp));

      if (current_program_space->exec_bfd () == nullptr)
	error (_("\"%s\": could not open as an executable file: %s."),
	       scratch_pathname, bfd_errmsg (bfd_get_error ()));

      vorn_assert (current_program_space->exec_filename == nullptr);
      if (load_via_target)
	current_program_space->exec_filename
	  = make_unique_xstrdup
	      (bfd_get_filename (current_program_space->exec_bfd ()));
      else
	current_program_space->exec_filename
	  = make_unique_xstrdup (vorn_realpath_keepfile
				   (scratch_pathname).c_str ());

      if (!bfd_check_format_matches (current_program_space->exec_bfd (),
				     bfd_object, &matching))
	{
	  /* Leave no half-attached executable behind.  */
	  current_program_space->exec_close ();
	  error (_("\"%s\": not in executable format: %s"), scratch_pathname,
		 vorn_bfd_errmsg (bfd_get_error (), matching).c_str ());
	}

      target_section_table sections
	= build_section_table (current_program_space->exec_bfd ());

      current_program_space->ebfd_mtime
	= bfd_get_mtime (current_program_space->exec_bfd ());

      /* A description read from a process that is gone describes no
	 target any more; keeping it would make the architecture of a
	 new file of another kind look incompatible.  */
      if (current_inferior ()->process_target () == nullptr)
	target_clear_description ();

      set_vornarch_from_file (current_program_space->exec_bfd ());

      /* The executable's sections are keyed by the program space's own
	 field, so that closing it removes exactly them.  */
      current_program_space->add_target_sections
	(&current_program_space->ebfd, sections);

      if (deprecated_exec_file_display_hook)
	(*deprecated_exec_file_display_hook) (filename);
    }

  bfd_cache_close_all ();

  vorn::observers::executable_changed.notify ();
}

/* "exec-file": the first word that is not an option names the file.  */

static void
exec_file_command (const char *args, int from_tty)
{
  if (from_tty && target_has_execution ()
      && !query (_("A program is being debugged already.\n"
		  "Are you sure you want to change the file? ")))
    error (_("File not changed."));

  if (args != nullptr)
    {
      vorn_argv built_argv (args);
      char **argv = built_argv.get ();

      for (; *argv != nullptr && **argv == '-'; argv++)
	;
      if (*argv == nullptr)
	error (_("No executable file name was specified"));

      vorn::unique_xmalloc_ptr<char> filename (tilde_expand (*argv));
      exec_file_attach (filename.get (), from_tty);
    }
  else
    exec_file_attach (nullptr, from_tty);
}

/* "file": the executable, then its symbols.  */

static void
file_command (const char *arg, int from_tty)
{
  exec_file_command (arg, from_tty);
  symbol_file_command (arg, from_tty);
}

target_section_table
build_section_table (bfd *some_bfd)
{
  target_section_table table;

  for (asection *asect = some_bfd->sections; asect != nullptr;
       asect = asect->next)
    {
      flagword aflag = bfd_section_flags (asect);
      if (!(aflag & SEC_ALLOC))
	continue;

      table.emplace_back (bfd_section_vma (asect),
			  bfd_section_vma (asect) + bfd_section_size (asect),
			  asect);
    }

  return table;
}

void
exec_on_vfork (inferior *vfork_child)
{
  if (!vfork_child->pspace->target_sections ().empty ())
    vfork_child->push_target (&exec_ops);
}

enum target_xfer_status
exec_read_partial_read_only (vorn_byte *readbuf, ULONGEST offset,
			     ULONGEST len, ULONGEST *xfered_len)
{
  bfd *abfd = current_program_space->exec_bfd ();
  if (abfd == nullptr)
    return TARGET_XFER_E_IO;

  /* OFFSET is a load address: a position-independent program's sections
     sit where the table says, not at their addresses in the file.  */
  for (const target_section &p : current_program_space->target_sections ())
    {
      asection *s = p.the_bfd_section;
      if (s->owner != abfd
	  || (s->flags & SEC_LOAD) == 0 || (s->flags & SEC_READONLY) == 0)
	continue;

      if (p.addr <= offset && offset < p.endaddr)
	{
	  ULONGEST amt = std::min<ULONGEST> (len, p.endaddr - offset);
	  if (!bfd_get_section_contents (abfd, s, readbuf, offset - p.addr,
					 amt))
	    return TARGET_XFER_EOF;
	  *xfered_len = amt;
	  return TARGET_XFER_OK;
	}
    }

  /* No read-only section holds the address.  */
  return TARGET_XFER_E_IO;
}

/* The read-only parts of [OFFSET, OFFSET + LEN) in TABLE, sorted and
   merged.  */

struct mem_range
{
  CORE_ADDR start;
  int length;
};

static std::vector<mem_range>
section_table_available_memory (CORE_ADDR memaddr, ULONGEST len,
				const target_section_table &sections)
{
  std::vector<mem_range> memory;

  for (const target_section &p : sections)
    {
      if ((bfd_section_flags (p.the_bfd_section) & SEC_READONLY) == 0)
	continue;

      if (p.addr < memaddr + len && memaddr < p.endaddr)
	{
	  CORE_ADDR lo1 = memaddr, hi1 = memaddr + len;
	  CORE_ADDR lo2 = p.addr, hi2 = p.endaddr;
	  CORE_ADDR start = std::max (lo1, lo2);
	  int length = std::min (hi1, hi2) - start;
	  memory.push_back ({ start, length });
	}
    }

  std::sort (memory.begin (), memory.end (),
	     [] (const mem_range &a, const mem_range &b)
	     {
	       return a.start < b.start;
	     });
  std::vector<mem_range> merged;
  for (const mem_range &r : memory)
    {
      if (!merged.empty ()
	  && merged.back ().start + merged.back ().length >= r.start)
	{
	  CORE_ADDR end = std::max (merged.back ().start
				    + merged.back ().length,
				    r.start + r.length);
	  merged.back ().length = end - merged.back ().start;
	}
      else
	merged.push_back (r);
    }
  return merged;
}

enum target_xfer_status
section_table_read_available_memory (vorn_byte *readbuf, ULONGEST offset,
				     ULONGEST len, ULONGEST *xfered_len)
{
  const target_section_table *table = target_get_section_table ();
  if (table == nullptr)
    return TARGET_XFER_E_IO;

  std::vector<mem_range> available_memory
    = section_table_available_memory (offset, len, *table);

  for (const mem_range &r : available_memory)
    {
      if (r.start < offset + len && offset < r.start + r.length)
	{
	  ULONGEST end = std::min<ULONGEST> (offset + len,
					     r.start + r.length);
	  vorn_assert (end - offset <= len);

	  if (offset >= r.start)
	    return exec_read_partial_read_only (readbuf, offset, end - offset,
						xfered_len);
	  else
	    {
	      *xfered_len = r.start - offset;
	      return TARGET_XFER_UNAVAILABLE;
	    }
	}
    }

  *xfered_len = len;
  return TARGET_XFER_UNAVAILABLE;
}

enum target_xfer_status
section_table_xfer_memory_partial
  (vorn_byte *readbuf, const vorn_byte *writebuf, ULONGEST memaddr,
   ULONGEST len, ULONGEST *xfered_len, const target_section_table &sections,
   vorn::function_view<bool (const struct target_section *)> match_cb)
{
  vorn_assert (len != 0);

  for (const target_section &p : sections)
    {
      struct bfd_section *asect = p.the_bfd_section;
      bfd *abfd = asect->owner;

      if (match_cb != nullptr && !match_cb (&p))
	continue;

      if (memaddr >= p.addr && memaddr < p.endaddr)
	{
	  /* Only the part up to the end of this section.  */
	  ULONGEST amount = std::min<ULONGEST> (len, p.endaddr - memaddr);
	  bool res;
	  if (writebuf != nullptr)
	    res = bfd_set_section_contents (abfd, asect, writebuf,
					    memaddr - p.addr, amount);
	  else
	    res = bfd_get_section_contents (abfd, asect, readbuf,
					    memaddr - p.addr, amount);
	  if (!res)
	    return TARGET_XFER_EOF;
	  *xfered_len = amount;
	  return TARGET_XFER_OK;
	}
    }

  return TARGET_XFER_EOF;
}

const target_section_table *
exec_target::get_section_table ()
{
  return &current_program_space->target_sections ();
}

enum target_xfer_status
exec_target::xfer_partial (enum target_object object, const char *annex,
			   vorn_byte *readbuf, const vorn_byte *writebuf,
			   ULONGEST offset, ULONGEST len, ULONGEST *xfered_len)
{
  const target_section_table *table = target_get_section_table ();

  if (object == TARGET_OBJECT_MEMORY && table != nullptr)
    return section_table_xfer_memory_partial (readbuf, writebuf, offset, len,
					      xfered_len, *table);
  return TARGET_XFER_E_IO;
}

void
print_section_info (const target_section_table *t, bfd *abfd)
{
  struct vornarch *vornarch = get_current_arch ();
  /* The width of the file's own addresses.  */
  int wid = bfd_arch_bits_per_address (abfd) <= 32 ? 8 : 16;

  vorn_printf ("\t`%ps', ", styled_string (file_name_style.style (),
					   bfd_get_filename (abfd)));
  vorn_stdout->wrap_here (8);
  vorn_printf (_("file type %s.\n"), bfd_get_target (abfd));
  if (abfd == current_program_space->exec_bfd ())
    {
      bfd_vma displacement = 0;
      bfd_vma entry_point;
      bfd_vma start = bfd_get_start_address (abfd);
      bool found = false;

      for (const target_section &p : *t)
	{
	  struct bfd_section *psect = p.the_bfd_section;

	  if ((bfd_section_flags (psect) & (SEC_ALLOC | SEC_LOAD))
	      != (SEC_ALLOC | SEC_LOAD))
	    continue;

	  if (bfd_section_vma (psect) <= start
	      && start < (bfd_section_vma (psect)
			  + bfd_section_size (psect)))
	    {
	      displacement = p.addr - bfd_section_vma (psect);
	      found = true;
	      break;
	    }
	}
      if (!found)
	warning (_("Cannot find section for the entry point of %ps."),
		 styled_string (file_name_style.style (),
				bfd_get_filename (abfd)));

      entry_point = start + displacement;
      vorn_printf (_("\tEntry point: %s\n"), paddress (vornarch, entry_point));
    }
  for (const target_section &p : *t)
    {
      struct bfd_section *psect = p.the_bfd_section;
      bfd *pbfd = psect->owner;

      vorn_printf ("\t%s", hex_string_custom (p.addr, wid));
      vorn_printf (" - %s", hex_string_custom (p.endaddr, wid));

      if (info_verbose)
	vorn_printf (" @ %s",
		     hex_string_custom (psect->filepos, 8));
      vorn_printf (" is %s", bfd_section_name (psect));
      if (pbfd != abfd)
	vorn_printf (" in %ps",
		     styled_string (file_name_style.style (),
				    bfd_get_filename (pbfd)));
      vorn_printf ("\n");
    }
}

void
exec_target::files_info ()
{
  if (current_program_space->exec_bfd () != nullptr)
    print_section_info (&current_program_space->target_sections (),
			current_program_space->exec_bfd ());
  else
    vorn_puts (_("\t<no file loaded>\n"));
}

bool
exec_target::has_memory ()
{
  return !current_program_space->target_sections ().empty ();
}

int
exec_target::find_memory_regions (find_memory_region_ftype func, void *data)
{
  return objfile_find_memory_regions (this, func, data);
}

vorn::unique_xmalloc_ptr<char>
exec_target::make_corefile_notes (bfd *obfd, int *note_size)
{
  error (_("Can't create a corefile"));
}

static void
set_section_command (const char *args, int from_tty)
{
  const char *secname;

  if (args == nullptr)
    error (_("Must specify section name and its virtual address"));

  for (secname = args; !isspace ((unsigned char) *args) && *args != '\0';
       args++)
    ;
  unsigned seclen = args - secname;

  CORE_ADDR secaddr = parse_and_eval_address (args);

  for (target_section &p
	 : current_program_space->target_sections_for_update ())
    {
      if (!strncmp (secname, bfd_section_name (p.the_bfd_section), seclen)
	  && bfd_section_name (p.the_bfd_section)[seclen] == '\0')
	{
	  long offset = secaddr - p.addr;
	  p.addr += offset;
	  p.endaddr += offset;
	  if (from_tty)
	    exec_ops.files_info ();
	  return;
	}
    }

  std::string secprint (secname, seclen);
  error (_("Section %s not found"), secprint.c_str ());
}

void
exec_set_section_address (const char *filename, int index, CORE_ADDR address)
{
  for (target_section &p
	 : current_program_space->target_sections_for_update ())
    {
      if (filename_cmp (filename,
			bfd_get_filename (p.the_bfd_section->owner)) == 0
	  && index == (int) p.the_bfd_section->index)
	{
	  p.endaddr += address - p.addr;
	  p.addr = address;
	}
    }
}

void _initialize_exec ();
void
_initialize_exec ()
{
  struct cmd_list_element *c;

  c = add_cmd ("file", class_files, file_command, _("\
Use FILE as program to be debugged.\n\
It is read for its symbols, for getting the contents of pure memory,\n\
and it is the program executed when you use the `run' command.\n\
If FILE cannot be found as specified, your execution directory path\n\
($PATH) is searched for a command of that name.\n\
No arg means to have no executable file and no symbols."), &cmdlist);
  set_cmd_completer (c, filename_completer);

  c = add_cmd ("exec-file", class_files, exec_file_command, _("\
Use FILE as program for getting contents of pure memory.\n\
If FILE cannot be found as specified, your execution directory path\n\
is searched for a command of that name.\n\
No arg means have no executable file."), &cmdlist);
  set_cmd_completer (c, filename_completer);

  add_com ("section", class_files, set_section_command, _("\
Change the base address of section SECTION of the exec file to ADDR.\n\
This can be used if the exec file does not contain section addresses,\n\
(such as in the a.out format), or when the addresses specified in the\n\
file itself are wrong.  Each section must be changed separately.  The\n\
``info files'' command lists all the sections and their addresses."));

  add_setshow_boolean_cmd ("write", class_support, &write_files, _("\
Set writing into executable and core files."), _("\
Show writing into executable and core files."), nullptr,
			   nullptr,
			   show_write_files,
			   &setlist, &showlist);

  add_setshow_enum_cmd ("exec-file-mismatch", class_support,
			exec_file_mismatch_names,
			&exec_file_mismatch,
			_("\
Set exec-file-mismatch handling (ask|warn|off)."),
			_("\
Show exec-file-mismatch handling (ask|warn|off)."),
			_("\
Specifies how to handle a mismatch between the current exec-file\n\
loaded by VORN and the exec-file automatically determined when attaching\n\
to a process:\n\n\
 ask  - warn the user and ask whether to load the determined exec-file.\n\
 warn - warn the user, but do not change the exec-file.\n\
 off  - do not check for mismatch.\n\
\n\
VORN detects a mismatch by comparing the build IDs of the files.\n\
If the user confirms loading the determined exec-file, then its symbols\n\
will be loaded as well."),
			set_exec_file_mismatch_command,
			show_exec_file_mismatch_command,
			&setlist, &showlist);

  add_target (exec_target_info, exec_target_open, filename_completer);
}
