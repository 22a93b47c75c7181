// The shared-library list of each program space.  The operations of the
// current architecture report what the target has loaded; this layer merges
// that into the program space's list, finds, opens and relocates each
// library's file, reads its symbols, tells observers, and offers the library
// commands and settings.  It also holds the file search of libraries and
// the identity services (sonames, build ids, dynamic tags) they need.

#include "vorn/defs.h"

#include <unistd.h>
#include "vorn/solib.h"

#include <fcntl.h>
#include <unistd.h>

#include <unordered_map>

#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/build-id.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/debuginfod-support.h"
#include "vorn/exec.h"
#include "vorn/filesystem.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/main.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/solist.h"
#include "vorn/source.h"
#include "vorn/symfile.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/filenames.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/rsp-low.h"
#include "vornsupport/scoped_fd.h"
#include "vornsupport/vorn_regex.h"

bool debug_solib = false;
bool auto_solib_add = true;
std::string solib_search_path;

/* Names read through the target, and the system root that means the
   target's own file system.  */
static const char target_sysroot_prefix[] = "target:";
#define SLASH_STRING "/"
#ifndef O_BINARY
#define O_BINARY 0
#endif

const struct target_so_ops *
solib_ops ()
{
  return vornarch_so_ops (target_vornarch ());
}

/* Identity: the build ids a core recorded per soname.  */

typedef std::unordered_map<std::string, std::string> soname_build_id_map;

static const registry<bfd>::key<soname_build_id_map>
  cbfd_soname_build_id_data_key;

void
set_cbfd_soname_build_id (vorn_bfd_ref_ptr abfd, const char *soname,
			  const struct bfd_build_id *build_id)
{
  vorn_assert (abfd.get () != nullptr);
  vorn_assert (soname != nullptr);
  vorn_assert (build_id != nullptr);

  soname_build_id_map *mapptr
    = cbfd_soname_build_id_data_key.get (abfd.get ());
  if (mapptr == nullptr)
    mapptr = cbfd_soname_build_id_data_key.emplace (abfd.get ());

  (*mapptr)[soname] = bin2hex (build_id->data, build_id->size);
}

vorn::unique_xmalloc_ptr<char>
get_cbfd_soname_build_id (vorn_bfd_ref_ptr abfd, const char *soname)
{
  if (abfd.get () == nullptr || soname == nullptr)
    return {};

  soname_build_id_map *mapptr
    = cbfd_soname_build_id_data_key.get (abfd.get ());
  if (mapptr == nullptr)
    return {};

  auto it = mapptr->find (lbasename (soname));
  if (it == mapptr->end ())
    return {};

  return make_unique_xstrdup (it->second.c_str ());
}

int
vorn_bfd_scan_elf_dyntag (int desired_dyntag, bfd *abfd, CORE_ADDR *ptr,
			  CORE_ADDR *ptr_addr)
{
  if (abfd == nullptr)
    return 0;
  if (bfd_get_flavour (abfd) != bfd_target_elf_flavour)
    return 0;

  int arch_size = bfd_get_arch_size (abfd);
  if (arch_size == -1)
    return 0;

  asection *sect = bfd_get_section_by_name (abfd, ".dynamic");
  if (sect == nullptr)
    return 0;

  /* Where the process has the section, when a table maps it.  A file
     the process has not mapped is read as it is: memory at its file
     address belongs to something else.  */
  CORE_ADDR dyn_addr = bfd_section_vma (sect);
  bool mapped = false;
  for (const target_section &target_section
	 : current_program_space->target_sections ())
    if (sect == target_section.the_bfd_section)
      {
	dyn_addr = target_section.addr;
	mapped = true;
	break;
      }

  int sect_size = bfd_section_size (sect);
  vorn::byte_vector bufstart (sect_size);
  if (!bfd_get_section_contents (abfd, sect, bufstart.data (), 0, sect_size))
    return 0;

  int step = arch_size == 32 ? 8 : 16;
  int word = step / 2;
  for (int off = 0; off + step <= sect_size; off += step)
    {
      const vorn_byte *buf = bufstart.data () + off;
      long current_dyntag = (arch_size == 32
			     ? (long) bfd_h_get_32 (abfd, buf)
			     : (long) bfd_h_get_64 (abfd, buf));
      if (current_dyntag == 0)
	break;
      if (current_dyntag != desired_dyntag)
	continue;

      if (ptr != nullptr)
	{
	  struct type *ptr_type
	    = builtin_type (target_vornarch ())->builtin_data_ptr;
	  CORE_ADDR entry_addr = dyn_addr + off;
	  vorn_byte ptr_buf[8];
	  int ptr_size = ptr_type->length ();
	  vorn_assert (ptr_size <= (int) sizeof (ptr_buf));

	  /* The value as the process has it, when it can be read: the
	     dynamic linker fills some entries in.  */
	  if (mapped
	      && target_read_memory (entry_addr + word, ptr_buf,
				     ptr_size) == 0)
	    *ptr = extract_typed_address (ptr_buf, ptr_type);
	  else
	    *ptr = (arch_size == 32
		    ? bfd_h_get_32 (abfd, buf + word)
		    : bfd_h_get_64 (abfd, buf + word));
	  if (ptr_addr != nullptr)
	    *ptr_addr = entry_addr;
	}
      return 1;
    }

  return 0;
}

vorn::unique_xmalloc_ptr<char>
vorn_bfd_read_elf_soname (const char *filename)
{
  vorn_bfd_ref_ptr abfd = vorn_bfd_open (filename, tolvtarget);
  if (abfd == nullptr)
    return {};

  if (!bfd_check_format (abfd.get (), bfd_object)
      || (bfd_get_file_flags (abfd.get ()) & DYNAMIC) == 0)
    return {};

  CORE_ADDR idx;
  /* DT_SONAME */
  if (!vorn_bfd_scan_elf_dyntag (14, abfd.get (), &idx, nullptr))
    return {};

  asection *dynstr = bfd_get_section_by_name (abfd.get (), ".dynstr");
  if (dynstr == nullptr || bfd_section_size (dynstr) <= idx)
    return {};

  vorn_byte *contents;
  if (!bfd_malloc_and_get_section (abfd.get (), dynstr, &contents))
    return {};
  vorn::unique_xmalloc_ptr<vorn_byte> holder (contents);

  size_t size = bfd_section_size (dynstr);
  const char *start = (const char *) contents + idx;
  if (memchr (start, '\0', size - idx) == nullptr)
    return {};

  return make_unique_xstrdup (start);
}

CORE_ADDR
vorn_bfd_lookup_symbol_from_symtab
  (bfd *abfd, int (*match_sym) (const asymbol *, const void *),
   const void *data)
{
  long storage_needed = bfd_get_symtab_upper_bound (abfd);
  if (storage_needed <= 0)
    return 0;

  std::vector<asymbol *> storage (storage_needed / sizeof (asymbol *));
  asymbol **symbol_table = storage.data ();
  unsigned int number_of_symbols
    = bfd_canonicalize_symtab (abfd, symbol_table);

  for (unsigned int i = 0; i < number_of_symbols; i++)
    {
      asymbol *sym = *symbol_table++;

      if (match_sym (sym, data))
	{
	  struct vornarch *vornarch = target_vornarch ();
	  CORE_ADDR symaddr = sym->value;

	  /* An architecture may mark its functions in the symbol's value,
	     as it does for minimal symbols.  */
	  if (vornarch_elf_make_msymbol_special_p (vornarch)
	      && bfd_get_flavour (abfd) == bfd_target_elf_flavour)
	    {
	      struct minimal_symbol msym {};

	      msym.set_value_address (symaddr);
	      vornarch_elf_make_msymbol_special (vornarch, sym, &msym);
	      symaddr = msym.value_raw_address ();
	    }

	  return symaddr + bfd_section_vma (sym->section);
	}
    }

  return 0;
}

/* The same on the dynamic symbol table.  */

static CORE_ADDR
bfd_lookup_symbol_from_dyn_symtab
  (bfd *abfd, int (*match_sym) (const asymbol *, const void *),
   const void *data)
{
  long storage_needed = bfd_get_dynamic_symtab_upper_bound (abfd);
  if (storage_needed <= 0)
    return 0;

  std::vector<asymbol *> storage (storage_needed / sizeof (asymbol *));
  asymbol **symbol_table = storage.data ();
  long number_of_symbols = bfd_canonicalize_dynamic_symtab (abfd,
							    symbol_table);

  for (long i = 0; i < number_of_symbols; i++)
    {
      asymbol *sym = *symbol_table++;
      if (match_sym (sym, data))
	return sym->value + bfd_section_vma (sym->section);
    }
  return 0;
}

CORE_ADDR
vorn_bfd_lookup_symbol (bfd *abfd,
			int (*match_sym) (const asymbol *, const void *),
			const void *data)
{
  CORE_ADDR symaddr = vorn_bfd_lookup_symbol_from_symtab (abfd, match_sym,
							  data);
  if (symaddr == 0)
    symaddr = bfd_lookup_symbol_from_dyn_symtab (abfd, match_sym, data);
  return symaddr;
}

bool
libpthread_name_p (const char *name)
{
  return (strstr (name, "/libpthread") != nullptr
	  || strstr (name, "/libc.") != nullptr);
}

/* Finding library and executable files.  */

/* Path rules of the target's file system.  */

static bool
target_is_dos_based ()
{
  return strcmp (effective_target_file_system_kind (), "dos-based") == 0;
}

static bool
target_is_dir_separator (bool dos_based, char c)
{
  return c == '/' || (dos_based && c == '\\');
}

static bool
target_has_drive_spec (bool dos_based, const char *p)
{
  return dos_based && p[0] != '\0' && p[1] == ':';
}

static bool
target_is_absolute (bool dos_based, const char *p)
{
  return (target_is_dir_separator (dos_based, p[0])
	  || target_has_drive_spec (dos_based, p));
}

/* Search-path lookups: the current directory first, the real path
   back.  Every open is non-blocking: a name the target reports may be a
   FIFO or a device, which must not hang the debugger (reading one then
   fails as a file that is not an object file).  */
static constexpr openp_flags solib_openp_flags = (OPF_TRY_CWD_FIRST
						  | OPF_RETURN_REALPATH);
static constexpr int solib_open_flags = O_RDONLY | O_BINARY | O_NONBLOCK;

static vorn::unique_xmalloc_ptr<char>
solib_find_1 (const char *in_pathname, int *fd, bool is_solib)
{
  bool dos_based = target_is_dos_based ();
  int found_file = -1;
  vorn::unique_xmalloc_ptr<char> temp_pathname;
  const char *fskind = effective_target_file_system_kind ();
  const char *sysroot = vorn_sysroot.c_str ();
  std::string sysroot_storage;

  /* "target:" on the local file system is the file system itself.  */
  if (is_target_filename (sysroot) && target_filesystem_is_local ())
    sysroot += sizeof (target_sysroot_prefix) - 1;
  sysroot_storage = sysroot;
  while (!sysroot_storage.empty () && sysroot_storage.back () == '/')
    sysroot_storage.pop_back ();
  bool have_sysroot = !sysroot_storage.empty ();
  sysroot = sysroot_storage.c_str ();

  std::string pathname_storage;
  if (dos_based)
    {
      pathname_storage = in_pathname;
      std::replace (pathname_storage.begin (), pathname_storage.end (),
		    '\\', '/');
      in_pathname = pathname_storage.c_str ();
    }

  /* The sysroot first for absolute names.  */
  if (target_is_absolute (dos_based, in_pathname) && have_sysroot)
    {
      bool need_dir_separator
	= (!target_is_dir_separator (dos_based, in_pathname[0])
	   && strcmp (sysroot, target_sysroot_prefix) != 0);
      temp_pathname.reset (concat (sysroot,
				   need_dir_separator ? SLASH_STRING : "",
				   in_pathname, (char *) nullptr));
    }
  else
    temp_pathname.reset (xstrdup (in_pathname));

  /* The target's own files are read through the target.  */
  if (is_target_filename (temp_pathname.get ()))
    {
      if (fd != nullptr)
	*fd = -1;
      return temp_pathname;
    }

  found_file = vorn_open_cloexec (temp_pathname.get (),
				  solib_open_flags, 0).release ();

  if (found_file < 0 && have_sysroot && dos_based
      && target_has_drive_spec (dos_based, in_pathname))
    {
      int need_dir_separator = !target_is_dir_separator (dos_based,
							 in_pathname[2]);
      char drive[2] = { in_pathname[0], '\0' };

      temp_pathname.reset (concat (sysroot, SLASH_STRING, drive,
				   need_dir_separator ? SLASH_STRING : "",
				   in_pathname + 2, (char *) nullptr));
      found_file = vorn_open_cloexec (temp_pathname.get (),
				      solib_open_flags, 0).release ();

      if (found_file < 0)
	{
	  temp_pathname.reset (concat (sysroot,
				       need_dir_separator ? SLASH_STRING : "",
				       in_pathname + 2, (char *) nullptr));
	  found_file = vorn_open_cloexec (temp_pathname.get (),
					  solib_open_flags, 0).release ();
	}
    }

  if (found_file < 0)
    temp_pathname.reset ();

  /* Further searches look for the name below the root.  */
  if (target_is_absolute (dos_based, in_pathname))
    {
      while (*in_pathname != '\0'
	     && !target_is_dir_separator (dos_based, *in_pathname))
	in_pathname++;
      while (target_is_dir_separator (dos_based, *in_pathname))
	in_pathname++;
    }

  if (is_solib && found_file < 0 && !solib_search_path.empty ())
    found_file = openp (solib_search_path.c_str (), solib_openp_flags,
			in_pathname, solib_open_flags, &temp_pathname);

  if (is_solib && found_file < 0 && !solib_search_path.empty ())
    found_file = openp (solib_search_path.c_str (), solib_openp_flags,
			target_lbasename (fskind, in_pathname),
			solib_open_flags, &temp_pathname);

  if (is_solib && found_file < 0)
    {
      const struct target_so_ops *ops = solib_ops ();
      if (ops->find_and_open_solib != nullptr)
	found_file = ops->find_and_open_solib (in_pathname,
					       solib_open_flags,
					       &temp_pathname);
    }

  /* Without a system root the program's own search path applies.  */
  if (found_file < 0 && !have_sysroot)
    {
      const char *path
	= current_inferior ()->environment.get ("PATH");
      found_file = openp (path, OPF_TRY_CWD_FIRST | OPF_RETURN_REALPATH,
			  in_pathname, solib_open_flags, &temp_pathname);
    }

  if (is_solib && found_file < 0 && !have_sysroot)
    {
      const char *path
	= current_inferior ()->environment.get ("LD_LIBRARY_PATH");
      found_file = openp (path, OPF_TRY_CWD_FIRST | OPF_RETURN_REALPATH,
			  in_pathname, solib_open_flags, &temp_pathname);
    }

  if (fd == nullptr)
    {
      if (found_file >= 0)
	close (found_file);
    }
  else
    *fd = found_file;

  if (found_file < 0)
    temp_pathname.reset ();
  return temp_pathname;
}

vorn::unique_xmalloc_ptr<char>
exec_file_find (const char *in_pathname, int *fd)
{
  vorn::unique_xmalloc_ptr<char> result;
  const char *fskind = effective_target_file_system_kind ();

  if (in_pathname == nullptr)
    return nullptr;

  bool dos_based = strcmp (fskind, "dos-based") == 0;
  if (!vorn_sysroot.empty () && target_is_absolute (dos_based, in_pathname))
    {
      result = solib_find_1 (in_pathname, fd, false);

      if (result == nullptr && dos_based)
	{
	  std::string new_pathname = std::string (in_pathname) + ".exe";
	  result = solib_find_1 (new_pathname.c_str (), fd, false);
	}
    }
  else
    {
      if (!source_full_path_of (in_pathname, &result))
	result.reset (xstrdup (in_pathname));
      if (fd != nullptr)
	*fd = -1;
    }

  return result;
}

vorn::unique_xmalloc_ptr<char>
solib_find (const char *in_pathname, int *fd)
{
  const char *solib_symbols_extension
    = vornarch_solib_symbols_extension (target_vornarch ());

  std::string storage;
  if (solib_symbols_extension != nullptr)
    {
      const char *p = strrchr (in_pathname, '.');
      if (p != nullptr)
	{
	  storage.assign (in_pathname, p + 1 - in_pathname);
	  storage += solib_symbols_extension;
	  in_pathname = storage.c_str ();
	}
    }

  return solib_find_1 (in_pathname, fd, true);
}

vorn_bfd_ref_ptr
solib_bfd_fopen (const char *pathname, int fd)
{
  vorn_bfd_ref_ptr abfd (vorn_bfd_open (pathname, tolvtarget, fd));

  if (abfd == nullptr)
    error (_("Could not open `%s' as an executable file: %s"),
	   pathname, bfd_errmsg (bfd_get_error ()));

  return abfd;
}

vorn_bfd_ref_ptr
solib_bfd_open (const char *pathname)
{
  int found_file;

  vorn::unique_xmalloc_ptr<char> found_pathname
    = solib_find (pathname, &found_file);
  if (found_pathname == nullptr)
    {
      /* A library that is not there is normal; anything else is worth
	 saying.  */
      if (errno != ENOENT)
	perror_with_name (pathname);
      return nullptr;
    }

  vorn_bfd_ref_ptr abfd (solib_bfd_fopen (found_pathname.get (), found_file));

  if (!bfd_check_format (abfd.get (), bfd_object))
    error (_("`%s': not in executable format: %s"),
	   bfd_get_filename (abfd.get ()), bfd_errmsg (bfd_get_error ()));

  const struct bfd_arch_info *b
    = vornarch_bfd_arch_info (target_vornarch ());
  if (b != nullptr && !b->compatible (b, bfd_get_arch_info (abfd.get ())))
    error (_("`%s': Shared library architecture %s is not compatible "
	     "with target architecture %s."), bfd_get_filename (abfd.get ()),
	   bfd_get_arch_info (abfd.get ())->printable_name,
	   b->printable_name);

  return abfd;
}

/* The entries.  */

void
clear_so (struct so_list *so)
{
  delete so->sections;
  so->sections = nullptr;

  vorn_bfd_unref (so->abfd);
  so->abfd = nullptr;

  so->symbols_loaded = 0;
  so->objfile = nullptr;

  so->addr_low = so->addr_high = 0;

  /* The reported name again, for the next search.  */
  strcpy (so->so_name, so->so_original_name);

  const struct target_so_ops *ops = solib_ops ();
  if (ops->clear_so != nullptr)
    ops->clear_so (so);
}

void
free_so (struct so_list *so)
{
  const struct target_so_ops *ops = solib_ops ();

  clear_so (so);
  ops->free_so (so);

  xfree (so);
}

int
solib_map_sections (struct so_list *so)
{
  const struct target_so_ops *ops = solib_ops ();

  std::string filename = vorn_tilde_expand (so->so_name);
  vorn_bfd_ref_ptr abfd (ops->bfd_open (filename.c_str ()));

  /* A core file that recorded the library's build id tells whether the
     file found is the one the process had.  */
  vorn::unique_xmalloc_ptr<char> build_id_hexstr
    = get_cbfd_soname_build_id (current_program_space->cbfd, so->so_name);
  if (build_id_hexstr != nullptr)
    {
      bool mismatch = false;

      const bfd_build_id *found_id = (abfd != nullptr
				       ? build_id_bfd_get (abfd.get ())
				       : nullptr);
      if (found_id != nullptr
	  && bin2hex (found_id->data, found_id->size) != build_id_hexstr.get ())
	mismatch = true;
      if (abfd == nullptr || mismatch)
	{
	  vorn::unique_xmalloc_ptr<char> name;
	  scoped_fd fd = debuginfod_exec_query
	    ((const unsigned char *) build_id_hexstr.get (), 0, so->so_name,
	     &name);
	  if (fd.get () >= 0)
	    abfd = ops->bfd_open (name.get ());
	  else if (mismatch)
	    warning (_("Build-id of %ps does not match core file."),
		     styled_string (file_name_style.style (),
				    bfd_get_filename (abfd.get ())));
	}
    }

  if (abfd == nullptr)
    return 0;

  if (strlen (bfd_get_filename (abfd.get ())) >= SO_NAME_MAX_PATH_SIZE)
    error (_("Shared library file name is too long."));

  /* The entry keeps the file open: cores read from it and listings name
     it.  */
  so->abfd = abfd.release ();
  strcpy (so->so_name, bfd_get_filename (so->abfd));

  if (so->sections == nullptr)
    so->sections = new target_section_table;
  *so->sections = build_section_table (so->abfd);

  for (target_section &p : *so->sections)
    {
      ops->relocate_section_addresses (so, &p);

      /* Without a range from the operations, the text section gives
	 one.  */
      if (so->addr_high == 0 && so->addr_low == 0
	  && strcmp (p.the_bfd_section->name, ".text") == 0)
	{
	  so->addr_low = p.addr;
	  so->addr_high = p.endaddr;
	}
    }

  current_program_space->add_target_sections (so, *so->sections);

  return 1;
}

bool
solib_read_symbols (struct so_list *so, symfile_add_flags flags)
{
  if (so->symbols_loaded)
    return false;
  if (so->abfd == nullptr)
    return false;

  flags |= current_inferior ()->symfile_flags;

  try
    {
      so->objfile = nullptr;
      for (objfile *objfile : current_program_space->objfiles ())
	if (filename_cmp (objfile_name (objfile), so->so_name) == 0
	    && objfile->addr_low == so->addr_low)
	  {
	    so->objfile = objfile;
	    break;
	  }

      if (so->objfile == nullptr)
	{
	  section_addr_info sap
	    = build_section_addr_info_from_section_table (*so->sections);
	  vorn_bfd_ref_ptr tmp_bfd = vorn_bfd_ref_ptr::new_reference (so->abfd);
	  so->objfile = symbol_file_add_from_bfd (tmp_bfd, so->so_name, flags,
						  &sap, OBJF_SHARED, nullptr);
	  so->objfile->addr_low = so->addr_low;
	}

      so->symbols_loaded = 1;
    }
  catch (const vorn_exception_error &e)
    {
      exception_fprintf (vorn_stderr, e,
			 _("Error while reading shared library symbols "
			   "for %s:\n"),
			 so->so_name);
    }

  return true;
}

/* Whether the library lists of KNOWN and REPORTED name one library.  */

static bool
solib_used_same (const struct target_so_ops *ops, so_list *known,
		 so_list *reported)
{
  if (ops->same != nullptr)
    return ops->same (known, reported) != 0;
  return filename_cmp (known->so_original_name,
		       reported->so_original_name) == 0;
}

/* Forget OBJFILE of a library that goes, unless the user loaded it or
   another entry still uses it.  */

static void
maybe_unlink_library_objfile (struct so_list *so)
{
  if (so->objfile == nullptr
      || (so->objfile->flags & OBJF_USERLOADED) != 0)
    return;

  for (so_list *other = current_program_space->so_list; other != nullptr;
       other = other->next)
    if (other != so && other->objfile == so->objfile)
      return;

  so->objfile->unlink ();
  so->objfile = nullptr;
}

void
update_solib_list (int from_tty)
{
  const struct target_so_ops *ops = solib_ops ();
  struct so_list *inferior = ops->current_sos ();
  struct so_list *vorn, **vorn_link;

  /* An attached process without symbols gets its program's first.  */
  if (target_has_execution () && inferior_ptid != null_ptid)
    {
      struct inferior *inf = current_inferior ();

      if (inf->attach_flag
	  && current_program_space->symfile_object_file == nullptr)
	{
	  try
	    {
	      ops->open_symbol_file_object (from_tty);
	    }
	  catch (const vorn_exception &ex)
	    {
	      exception_fprintf (vorn_stderr, ex,
				 "Error reading attached "
				 "process's symbol file.\n");
	    }
	}
    }

  /* Keep the entries the target still reports; drop the others.  */
  vorn = current_program_space->so_list;
  vorn_link = &current_program_space->so_list;
  while (vorn != nullptr)
    {
      struct so_list *i = inferior;
      struct so_list **i_link = &inferior;

      while (i != nullptr)
	{
	  if (solib_used_same (ops, vorn, i))
	    break;
	  i_link = &i->next;
	  i = *i_link;
	}

      if (i != nullptr)
	{
	  *i_link = i->next;
	  free_so (i);
	  vorn_link = &vorn->next;
	  vorn = *vorn_link;
	}
      else
	{
	  vorn::observers::solib_unloaded.notify (vorn);

	  current_program_space->deleted_solibs.push_back (vorn->so_name);

	  *vorn_link = vorn->next;

	  maybe_unlink_library_objfile (vorn);

	  current_program_space->remove_target_sections (vorn);

	  free_so (vorn);
	  vorn = *vorn_link;
	}
    }

  /* What is left of the fresh list is new.  */
  if (inferior != nullptr)
    {
      int not_found = 0;
      const char *not_found_filename = nullptr;

      struct so_list *i;
      for (i = inferior; i != nullptr; i = i->next)
	{
	  i->pspace = current_program_space;
	  current_program_space->added_solibs.push_back (i);

	  try
	    {
	      if (!solib_map_sections (i))
		{
		  not_found++;
		  if (not_found_filename == nullptr)
		    not_found_filename = i->so_original_name;
		}
	    }
	  catch (const vorn_exception_error &e)
	    {
	      exception_fprintf (vorn_stderr, e,
				 _("Error while mapping shared "
				   "library sections:\n"));
	    }

	  vorn::observers::solib_loaded.notify (i);
	}

      *vorn_link = inferior;

      if (not_found == 1)
	warning (_("Could not load shared library symbols for %s.\n"
		   "Do you need \"set solib-search-path\" "
		   "or \"set sysroot\"?"),
		 not_found_filename);
      else if (not_found > 1)
	warning (_("Could not load shared library symbols for %d libraries, "
		   "e.g. %s.\n"
		   "Use the \"info sharedlibrary\" command to see the complete "
		   "listing.\n"
		   "Do you need \"set solib-search-path\" "
		   "or \"set sysroot\"?"),
		 not_found, not_found_filename);
    }
}

void
solib_add (const char *pattern, int from_tty, int readsyms)
{
  if (print_symbol_loading_p (from_tty, 0, 0))
    {
      if (pattern != nullptr)
	vorn_printf (_("Loading symbols for shared libraries: %s\n"),
		     pattern);
      else
	vorn_printf (_("Loading symbols for shared libraries.\n"));
    }

  current_program_space->solib_add_generation++;

  vorn::optional<compiled_regex> re;
  if (pattern != nullptr)
    re.emplace (pattern, REG_NOSUB, _("Invalid regexp"));

  update_solib_list (from_tty);

  bool any_matches = false;
  bool loaded_any_symbols = false;
  symfile_add_flags add_flags = SYMFILE_DEFER_BP_RESET;

  if (from_tty)
    add_flags |= SYMFILE_VERBOSE;

  for (struct so_list *vorn = current_program_space->so_list; vorn != nullptr;
       vorn = vorn->next)
    if (!pattern || re->exec (vorn->so_name, 0, nullptr, 0) == 0)
      {
	/* The thread library is read whatever the setting: threads need
	   it.  */
	const int add_this_solib = (readsyms
				    || libpthread_name_p (vorn->so_name));

	any_matches = true;
	if (add_this_solib)
	  {
	    if (vorn->symbols_loaded)
	      {
		if (pattern != nullptr && (from_tty || info_verbose))
		  vorn_printf (_("Symbols already loaded for %s\n"),
			       vorn->so_name);
	      }
	    else if (solib_read_symbols (vorn, add_flags))
	      loaded_any_symbols = true;
	  }
      }

  if (loaded_any_symbols)
    breakpoint_re_set ();

  if (from_tty && pattern && !any_matches)
    vorn_printf (_("No loaded shared libraries match the pattern `%s'.\n"),
		 pattern);

  if (loaded_any_symbols)
    {
      /* Frames may unwind differently now that the libraries' call-frame
	 information is known.  */
      reinit_frame_cache ();
    }
}

/* Whether "info sharedlibrary" lists SO for the pattern RE.  */

static bool
solib_listed_p (const struct so_list *so,
		const vorn::optional<compiled_regex> &re)
{
  if (so->so_name[0] == '\0')
    return false;
  return !re.has_value () || re->exec (so->so_name, 0, nullptr, 0) == 0;
}

static void
info_sharedlibrary_command (const char *pattern, int from_tty)
{
  bool so_missing_debug_info = false;
  struct vornarch *vornarch = target_vornarch ();
  struct ui_out *uiout = current_uiout;

  if (pattern != nullptr && *pattern == '\0')
    pattern = nullptr;

  vorn::optional<compiled_regex> re;
  if (pattern != nullptr)
    re.emplace (pattern, REG_NOSUB, _("Invalid regexp"));

  /* "0x", the address digits and a blank.  */
  int addr_width = vornarch_ptr_bit (vornarch) / 4 + 3;

  update_solib_list (from_tty);

  int nr_libs = 0;
  for (struct so_list *so = current_program_space->so_list; so != nullptr;
       so = so->next)
    if (solib_listed_p (so, re))
      ++nr_libs;

  {
    ui_out_emit_table table_emitter (uiout, 4, nr_libs, "SharedLibraryTable");

    uiout->table_header (addr_width, ui_left, "from", "From");
    uiout->table_header (addr_width, ui_left, "to", "To");
    uiout->table_header (11, ui_left, "syms-read", "Syms Read");
    uiout->table_header (0, ui_noalign, "name", "Shared Object Library");

    uiout->table_body ();

    for (struct so_list *so = current_program_space->so_list; so != nullptr;
	 so = so->next)
      {
	if (!solib_listed_p (so, re))
	  continue;

	ui_out_emit_tuple tuple_emitter (uiout, "lib");

	if (so->addr_high != 0)
	  {
	    uiout->field_core_addr ("from", vornarch, so->addr_low);
	    uiout->field_core_addr ("to", vornarch, so->addr_high);
	  }
	else
	  {
	    uiout->field_skip ("from");
	    uiout->field_skip ("to");
	  }

	if (!top_level_interpreter ()->interp_ui_out ()->is_mi_like_p ()
	    && so->symbols_loaded
	    && !objfile_has_symbols (so->objfile))
	  {
	    so_missing_debug_info = true;
	    uiout->field_string ("syms-read", "Yes (*)");
	  }
	else
	  uiout->field_string ("syms-read", so->symbols_loaded ? "Yes" : "No");

	uiout->field_string ("name", so->so_name, file_name_style.style ());

	uiout->text ("\n");
      }
  }

  if (nr_libs == 0)
    {
      if (pattern != nullptr)
	uiout->message (_("No shared libraries matched.\n"));
      else
	uiout->message (_("No shared libraries loaded at this time.\n"));
    }
  else if (so_missing_debug_info)
    uiout->message (_("(*): Shared library is missing "
		      "debugging information.\n"));
}

const char *
so_list_name (struct so_list *so)
{
  return so->so_name;
}

bool
solib_contains_address_p (const struct so_list *const solib,
			  CORE_ADDR address)
{
  if (solib->sections == nullptr)
    return false;

  for (const target_section &p : *solib->sections)
    if (p.addr <= address && address < p.endaddr)
      return true;

  return false;
}

const char *
solib_name_from_address (struct program_space *pspace, CORE_ADDR address)
{
  for (struct so_list *so = pspace->so_list; so != nullptr; so = so->next)
    if (solib_contains_address_p (so, address))
      return so->so_name;

  return nullptr;
}

bool
solib_keep_data_in_core (CORE_ADDR vaddr, unsigned long size)
{
  const struct target_so_ops *ops = solib_ops ();

  if (ops->keep_data_in_core != nullptr)
    return ops->keep_data_in_core (vaddr, size) != 0;
  else
    return false;
}

void
clear_solib ()
{
  const struct target_so_ops *ops = solib_ops ();

  disable_breakpoints_in_shlibs ();

  while (current_program_space->so_list != nullptr)
    {
      struct so_list *so = current_program_space->so_list;

      current_program_space->so_list = so->next;
      vorn::observers::solib_unloaded.notify (so);
      current_program_space->remove_target_sections (so);
      free_so (so);
    }

  ops->clear_solib ();
}

void
solib_create_inferior_hook (int from_tty)
{
  const struct target_so_ops *ops = solib_ops ();

  ops->solib_create_inferior_hook (from_tty);
}

bool
in_solib_dynsym_resolve_code (CORE_ADDR pc)
{
  const struct target_so_ops *ops = solib_ops ();

  return ops->in_dynsym_resolve_code (pc) != 0;
}

static void
sharedlibrary_command (const char *args, int from_tty)
{
  dont_repeat ();
  solib_add (args, from_tty, 1);
}

void
no_shared_libraries (const char *ignored, int from_tty)
{
  /* The unload observers run while the objfiles still exist.  */
  clear_solib ();
  objfile_purge_solibs ();
}

void
update_solib_breakpoints ()
{
  const struct target_so_ops *ops = solib_ops ();

  if (ops->update_breakpoints != nullptr)
    ops->update_breakpoints ();
}

void
handle_solib_event ()
{
  const struct target_so_ops *ops = solib_ops ();

  if (ops->handle_event != nullptr)
    ops->handle_event ();

  current_program_space->clear_solib_cache ();

  /* The event may print: the terminal is the debugger's meanwhile.  */
  target_terminal::ours_for_output ();
  solib_add (nullptr, 0, auto_solib_add);
  target_terminal::inferior ();
}

/* Reopen each library with the search settings now in force.  */

static void
reload_shared_libraries_1 (int from_tty)
{
  if (print_symbol_loading_p (from_tty, 0, 0))
    vorn_printf (_("Loading symbols for shared libraries.\n"));

  for (struct so_list *so = current_program_space->so_list; so != nullptr;
       so = so->next)
    {
      const char *found_pathname = nullptr;
      bool was_loaded = so->symbols_loaded != 0;
      symfile_add_flags add_flags = SYMFILE_DEFER_BP_RESET;

      if (from_tty)
	add_flags |= SYMFILE_VERBOSE;

      std::string filename = vorn_tilde_expand (so->so_original_name);
      vorn_bfd_ref_ptr abfd (solib_bfd_open (filename.c_str ()));
      if (abfd != nullptr)
	found_pathname = bfd_get_filename (abfd.get ());

      /* Another file now, or none: forget the old one.  */
      if ((found_pathname == nullptr && was_loaded)
	  || (found_pathname != nullptr
	      && filename_cmp (found_pathname, so->so_name) != 0))
	{
	  maybe_unlink_library_objfile (so);
	  current_program_space->remove_target_sections (so);
	  clear_so (so);
	}

      if (found_pathname != nullptr
	  && (!was_loaded
	      || filename_cmp (found_pathname, so->so_name) != 0))
	{
	  bool got_error = false;

	  try
	    {
	      solib_map_sections (so);
	    }
	  catch (const vorn_exception_error &e)
	    {
	      exception_fprintf (vorn_stderr, e,
				 _("Error while mapping "
				   "shared library sections:\n"));
	      got_error = true;
	    }

	  if (!got_error
	      && (auto_solib_add || was_loaded
		  || libpthread_name_p (so->so_name)))
	    solib_read_symbols (so, add_flags);
	}
    }
}

void
reload_shared_libraries (const char *ignored, int from_tty,
			 struct cmd_list_element *e)
{
  reload_shared_libraries_1 (from_tty);

  const struct target_so_ops *ops = solib_ops ();

  /* The dynamic linker may be another file now: its event breakpoints
     are set up again.  */
  if (target_has_execution ())
    {
      ops->clear_solib ();
      remove_solib_event_breakpoints ();
      solib_create_inferior_hook (from_tty);
    }

  solib_add (nullptr, 0, auto_solib_add);

  breakpoint_re_set ();

  reinit_frame_cache ();
}

/* "set sysroot": "remote:" is the old spelling of "target:".  */

static void
vorn_sysroot_changed (const char *ignored, int from_tty,
		      struct cmd_list_element *e)
{
  const char *old_prefix = "remote:";
  const char *new_prefix = target_sysroot_prefix;

  if (startswith (vorn_sysroot.c_str (), old_prefix))
    {
      static bool warning_issued = false;

      vorn_assert (strlen (old_prefix) == strlen (new_prefix));
      memcpy (&vorn_sysroot[0], new_prefix, strlen (new_prefix));

      if (!warning_issued)
	{
	  warning (_("\"%s\" is deprecated, use \"%s\" instead."),
		   old_prefix, new_prefix);
	  warning (_("sysroot set to \"%s\"."), vorn_sysroot.c_str ());

	  warning_issued = true;
	}
    }

  reload_shared_libraries (ignored, from_tty, e);
}

static void
show_auto_solib_add (struct ui_file *file, int from_tty,
		     struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Autoloading of shared library symbols is %s.\n"),
	       value);
}

static void
show_solib_search_path (struct ui_file *file, int from_tty,
			struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("The search path for loading non-absolute shared "
		       "library symbol files is %s.\n"),
	       value);
}

/* An objfile the user loaded goes away: entries pointing at it forget
   it.  */

static void
remove_user_added_objfile (struct objfile *objfile)
{
  if (objfile->flags & OBJF_USERLOADED)
    {
      for (struct so_list *so = objfile->pspace->so_list; so != nullptr;
	   so = so->next)
	if (so->objfile == objfile)
	  so->objfile = nullptr;
    }
}

void _initialize_solib ();
void
_initialize_solib ()
{
  vorn::observers::free_objfile.attach (remove_user_added_objfile, "solib");
  vorn::observers::inferior_execd.attach
    ([] (inferior *exec_inf, inferior *follow_inf)
       {
	 solib_create_inferior_hook (0);
       },
     "solib");

  add_com ("sharedlibrary", class_files, sharedlibrary_command,
	   _("Load shared object library symbols for files matching REGEXP."));
  cmd_list_element *info_sharedlibrary_cmd
    = add_info ("sharedlibrary", info_sharedlibrary_command,
		_("Status of loaded shared object libraries."));
  add_info_alias ("dll", info_sharedlibrary_cmd, 1);
  add_com ("nosharedlibrary", class_files, no_shared_libraries,
	   _("Unload all shared object library symbols."));

  add_setshow_boolean_cmd ("auto-solib-add", class_support,
			   &auto_solib_add, _("\
Set autoloading of shared library symbols."), _("\
Show autoloading of shared library symbols."), _("\
If \"on\", symbols from all shared object libraries will be loaded\n\
automatically when the inferior begins execution, when the dynamic linker\n\
informs vorn that a new library has been loaded, or when attaching to the\n\
inferior.  Otherwise, symbols must be loaded manually, using \
`sharedlibrary'."),
			   nullptr,
			   show_auto_solib_add,
			   &setlist, &showlist);

  set_show_commands sysroot_cmds
    = add_setshow_optional_filename_cmd ("sysroot", class_support,
					 &vorn_sysroot, _("\
Set an alternate system root."), _("\
Show the current system root."), _("\
The system root is used to load absolute shared library symbol files.\n\
For other (relative) files, you can add directories using\n\
`set solib-search-path'."),
					 vorn_sysroot_changed,
					 nullptr,
					 &setlist, &showlist);

  add_alias_cmd ("solib-absolute-prefix", sysroot_cmds.set, class_support, 0,
		 &setlist);
  add_alias_cmd ("solib-absolute-prefix", sysroot_cmds.show, class_support, 0,
		 &showlist);

  add_setshow_optional_filename_cmd ("solib-search-path", class_support,
				     &solib_search_path, _("\
Set the search path for loading non-absolute shared library symbol files."),
				     _("\
Show the search path for loading non-absolute shared library symbol files."),
				     _("\
This takes precedence over the environment variables \
PATH and LD_LIBRARY_PATH."),
				     reload_shared_libraries,
				     show_solib_search_path,
				     &setlist, &showlist);

  add_setshow_boolean_cmd ("solib", class_maintenance,
			   &debug_solib, _("\
Set solib debugging."), _("\
Show solib debugging."), _("\
When true, solib-related debugging output is enabled."),
			   nullptr, nullptr,
			   &setdebuglist, &showdebuglist);
}

