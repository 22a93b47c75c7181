// Symbol files: the reader registry, section addresses and offsets,
// adding a symbol file, separate debug files by debug link, the
// symbol-file commands with rereading and clearing, "load", and the table
// of file-name extensions.

#include "vorn/defs.h"
#include "vorn/symfile.h"
#include "vorn/blockframe.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>

#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/buildargv.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/complaints.h"
#include "vorn/completer.h"
#include "vorn/exec.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/main.h"
#include "vorn/minidebug.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/overlay.h"
#include "vorn/parse.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/solib.h"
#include "vorn/source.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/varobj.h"
#include "vorn/vorn_bfd.h"
#include "vorn/extension.h"
#include "vornsupport/filenames.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/vorn_vecs.h"

#include <readline/tilde.h>

int readnow_symbol_files;
int readnever_symbol_files;
int currently_reading_symtab = 0;

/* "print symbol-loading".  */
static const char print_symbol_loading_off[] = "off";
static const char print_symbol_loading_brief[] = "brief";
static const char print_symbol_loading_full[] = "full";
static const char *const print_symbol_loading_enums[] =
{
  print_symbol_loading_off,
  print_symbol_loading_brief,
  print_symbol_loading_full,
  nullptr
};
static const char *print_symbol_loading = print_symbol_loading_full;

/* The reader registry.  */

struct registered_sym_fns
{
  enum bfd_flavour sym_flavour;
  const struct sym_fns *sym_fns;
};

static std::vector<registered_sym_fns> symtab_fns;

void
add_symtab_fns (enum bfd_flavour flavour, const struct sym_fns *sf)
{
  symtab_fns.push_back ({ flavour, sf });
}

const struct sym_fns *
find_sym_fns (bfd *abfd)
{
  enum bfd_flavour our_flavour = bfd_get_flavour (abfd);

  /* These formats carry no symbols; they can still be loaded.  */
  if (our_flavour == bfd_target_srec_flavour
      || our_flavour == bfd_target_ihex_flavour
      || our_flavour == bfd_target_tekhex_flavour)
    return nullptr;

  for (const registered_sym_fns &rsf : symtab_fns)
    if (our_flavour == rsf.sym_flavour)
      return rsf.sym_fns;

  error (_("I'm sorry, Dave, I can't do that.  Symbol format `%s' unknown."),
	 bfd_get_target (abfd));
}

void
objfile_set_sym_fns (struct objfile *objfile, const struct sym_fns *sf)
{
  if (symfile_debug_installed (objfile))
    uninstall_symfile_debug_logging (objfile);

  objfile->sf = sf;

  /* Logging is only installed around a reader that exists.  */
  if (debug_symfile && sf != nullptr)
    install_symfile_debug_logging (objfile);
}

/* Section addresses and offsets.  */

section_addr_info
build_section_addr_info_from_section_table (const target_section_table &table)
{
  section_addr_info sap;

  for (const target_section &stp : table)
    {
      struct bfd_section *asect = stp.the_bfd_section;
      bfd *abfd = asect->owner;

      if (bfd_section_flags (asect) & (SEC_ALLOC | SEC_LOAD))
	sap.emplace_back (stp.addr, bfd_section_name (asect),
			  vorn_bfd_section_index (abfd, asect));
    }

  return sap;
}

section_addr_info
build_section_addr_info_from_bfd (bfd *abfd)
{
  section_addr_info sap;

  for (asection *sec = abfd->sections; sec != nullptr; sec = sec->next)
    if (bfd_section_flags (sec) & (SEC_ALLOC | SEC_LOAD))
      sap.emplace_back (bfd_section_vma (sec), bfd_section_name (sec),
			vorn_bfd_section_index (abfd, sec));

  return sap;
}

section_addr_info
build_section_addr_info_from_objfile (const struct objfile *objfile)
{
  section_addr_info sap
    = build_section_addr_info_from_bfd (objfile->obfd.get ());
  for (other_sections &entry : sap)
    {
      int sectindex = entry.sectindex;
      entry.addr += (size_t) sectindex < objfile->section_offsets.size ()
		    ? objfile->section_offsets[sectindex] : 0;
    }
  return sap;
}

/* The name under which sections pair: ".dynbss" counts as ".bss".  */

static const char *
addr_section_name (const char *s)
{
  if (strcmp (s, ".dynbss") == 0)
    return ".bss";
  if (strcmp (s, ".sdynbss") == 0)
    return ".sbss";

  return s;
}

/* Pointers to ADDRS' entries by pairing name, then index.  */

static std::vector<const struct other_sections *>
addrs_section_sort (const section_addr_info &addrs)
{
  std::vector<const struct other_sections *> array (addrs.size ());
  for (size_t i = 0; i < addrs.size (); i++)
    array[i] = &addrs[i];

  std::sort (array.begin (), array.end (),
	     [] (const other_sections *a, const other_sections *b)
	     {
	       int retval = strcmp (addr_section_name (a->name.c_str ()),
				    addr_section_name (b->name.c_str ()));
	       if (retval != 0)
		 return retval < 0;
	       return a->sectindex < b->sectindex;
	     });
  return array;
}

void
addr_info_make_relative (section_addr_info *addrs, bfd *abfd)
{
  asection *lower_sect = nullptr;
  CORE_ADDR lower_offset;

  /* The lowest loadable section; of equal ones the later, larger one.  */
  for (asection *sect = abfd->sections; sect != nullptr; sect = sect->next)
    if (bfd_section_flags (sect) & (SEC_ALLOC | SEC_LOAD))
      {
	if (lower_sect == nullptr
	    || bfd_section_vma (lower_sect) > bfd_section_vma (sect)
	    || (bfd_section_vma (lower_sect) == bfd_section_vma (sect)
		&& bfd_section_size (lower_sect) <= bfd_section_size (sect)))
	  lower_sect = sect;
      }
  if (lower_sect == nullptr)
    {
      warning (_("no loadable sections found in added symbol-file %s"),
	       bfd_get_filename (abfd));
      lower_offset = 0;
    }
  else
    lower_offset = bfd_section_vma (lower_sect);

  std::vector<const struct other_sections *> addrs_sorted
    = addrs_section_sort (*addrs);

  section_addr_info abfd_addrs = build_section_addr_info_from_bfd (abfd);
  std::vector<const struct other_sections *> abfd_addrs_sorted
    = addrs_section_sort (abfd_addrs);

  /* Pair the two sorted lists by name.  */
  std::vector<const struct other_sections *>
    addrs_to_abfd_addrs (addrs->size (), nullptr);

  auto abfd_sorted_iter = abfd_addrs_sorted.begin ();
  for (const other_sections *sect : addrs_sorted)
    {
      const char *sect_name = addr_section_name (sect->name.c_str ());

      while (abfd_sorted_iter != abfd_addrs_sorted.end ()
	     && strcmp (addr_section_name ((*abfd_sorted_iter)->name.c_str ()),
			sect_name) < 0)
	abfd_sorted_iter++;

      if (abfd_sorted_iter != abfd_addrs_sorted.end ()
	  && strcmp (addr_section_name ((*abfd_sorted_iter)->name.c_str ()),
		     sect_name) == 0)
	{
	  int index_in_addrs = sect - addrs->data ();
	  vorn_assert (addrs_to_abfd_addrs[index_in_addrs] == nullptr);
	  addrs_to_abfd_addrs[index_in_addrs] = *abfd_sorted_iter;

	  /* A file section is never paired twice.  */
	  abfd_sorted_iter++;
	}
    }

  for (size_t i = 0; i < addrs->size (); i++)
    {
      const struct other_sections *sect = addrs_to_abfd_addrs[i];

      if (sect != nullptr)
	{
	  (*addrs)[i].sectindex = sect->sectindex;

	  if ((*addrs)[i].addr != 0)
	    {
	      (*addrs)[i].addr -= sect->addr;
	      lower_offset = (*addrs)[i].addr;
	    }
	  else
	    (*addrs)[i].addr = lower_offset;
	}
      else
	{
	  const std::string &sect_name = (*addrs)[i].name;

	  /* Sections the dynamic linker makes up, and the .bss that a
	     .dynbss entry already paired, are expected to be missing.  */
	  if (!(sect_name == ".gnu.liblist"
		|| sect_name == ".gnu.conflict"
		|| (sect_name == ".bss"
		    && i > 0
		    && (*addrs)[i - 1].name == ".dynbss"
		    && addrs_to_abfd_addrs[i - 1] != nullptr)
		|| (sect_name == ".sbss"
		    && i > 0
		    && (*addrs)[i - 1].name == ".sdynbss"
		    && addrs_to_abfd_addrs[i - 1] != nullptr)))
	    warning (_("section %s not found in %s"), sect_name.c_str (),
		     bfd_get_filename (abfd));

	  (*addrs)[i].addr = 0;
	  (*addrs)[i].sectindex = -1;
	}
    }
}

void
relative_addr_info_to_section_offsets (section_offsets &section_offsets,
				       const section_addr_info &addrs)
{
  std::fill (section_offsets.begin (), section_offsets.end (), 0);

  for (const other_sections &osp : addrs)
    {
      if (osp.sectindex == -1)
	continue;

      if ((size_t) osp.sectindex < section_offsets.size ())
	section_offsets[osp.sectindex] = osp.addr;
    }
}

/* Set the standard section indices of OBJFILE from its sections' names,
   then from its segments.  */

static void
init_objfile_sect_indices (struct objfile *objfile)
{
  asection *sect;

  sect = bfd_get_section_by_name (objfile->obfd.get (), ".text");
  if (sect != nullptr)
    objfile->sect_index_text = sect->index;

  sect = bfd_get_section_by_name (objfile->obfd.get (), ".data");
  if (sect != nullptr)
    objfile->sect_index_data = sect->index;

  sect = bfd_get_section_by_name (objfile->obfd.get (), ".bss");
  if (sect != nullptr)
    objfile->sect_index_bss = sect->index;

  sect = bfd_get_section_by_name (objfile->obfd.get (), ".rodata");
  if (sect != nullptr)
    objfile->sect_index_rodata = sect->index;

  /* Files without those names: text and read-only data from the first
     segment, data and bss from the second.  */
  symfile_segment_data_up data
    = get_symfile_segment_data (objfile->obfd.get ());
  if (data != nullptr
      && (data->segments.size () == 1 || data->segments.size () == 2))
    {
      int i = 0;
      for (sect = objfile->obfd->sections; sect != nullptr;
	   sect = sect->next, i++)
	{
	  int which = data->segment_info[i];
	  if (which == 1)
	    {
	      if (objfile->sect_index_text == -1)
		objfile->sect_index_text = sect->index;
	      if (objfile->sect_index_rodata == -1)
		objfile->sect_index_rodata = sect->index;
	    }
	  else if (which == 2)
	    {
	      if (objfile->sect_index_data == -1)
		objfile->sect_index_data = sect->index;
	      if (objfile->sect_index_bss == -1)
		objfile->sect_index_bss = sect->index;
	    }
	}
    }

  /* A file at its link addresses: any index will do.  */
  bool all_zero = std::all_of (objfile->section_offsets.begin (),
			       objfile->section_offsets.end (),
			       [] (CORE_ADDR o) { return o == 0; });
  if (all_zero)
    {
      if (objfile->sect_index_text == -1)
	objfile->sect_index_text = 0;
      if (objfile->sect_index_data == -1)
	objfile->sect_index_data = 0;
      if (objfile->sect_index_bss == -1)
	objfile->sect_index_bss = 0;
      if (objfile->sect_index_rodata == -1)
	objfile->sect_index_rodata = 0;
    }
}

/* Lay out the allocated sections of a relocatable OBJFILE whose sections
   all sit at 0, one after another, and make the result their own
   addresses.  */

static void
place_section (bfd *abfd, asection *sect, section_offsets &offsets,
	       CORE_ADDR &lowest)
{
  CORE_ADDR start_addr;
  bool done;
  ULONGEST align = ((ULONGEST) 1) << bfd_section_alignment (sect);

  if ((bfd_section_flags (sect) & SEC_ALLOC) == 0)
    return;

  /* A section with an offset given keeps it.  */
  if (offsets[vorn_bfd_section_index (abfd, sect)] != 0)
    return;

  start_addr = (lowest + align - 1) & -align;

  do
    {
      done = true;

      for (asection *cur_sec = abfd->sections; cur_sec != nullptr;
	   cur_sec = cur_sec->next)
	{
	  int indx = cur_sec->index;

	  if (cur_sec == sect)
	    continue;
	  if ((bfd_section_flags (cur_sec) & SEC_ALLOC) == 0)
	    continue;
	  if (offsets[indx] == 0)
	    continue;

	  /* Overlapping a placed section: start after it.  */
	  if (start_addr + bfd_section_size (sect) > offsets[indx]
	      && start_addr < offsets[indx] + bfd_section_size (cur_sec))
	    {
	      start_addr = offsets[indx] + bfd_section_size (cur_sec);
	      start_addr = (start_addr + align - 1) & -align;
	      done = false;
	      break;
	    }
	}
    }
  while (!done);

  offsets[vorn_bfd_section_index (abfd, sect)] = start_addr;
  lowest = start_addr + bfd_section_size (sect);
}

void
default_symfile_offsets (struct objfile *objfile,
			 const section_addr_info &addrs)
{
  objfile->section_offsets.resize
    (vorn_bfd_count_sections (objfile->obfd.get ()));
  relative_addr_info_to_section_offsets (objfile->section_offsets, addrs);

  bfd *abfd = objfile->obfd.get ();
  if ((bfd_get_file_flags (abfd) & (EXEC_P | DYNAMIC)) == 0)
    {
      asection *cur_sec;

      for (cur_sec = abfd->sections; cur_sec != nullptr;
	   cur_sec = cur_sec->next)
	if (bfd_section_vma (cur_sec) != 0)
	  break;

      if (cur_sec == nullptr)
	{
	  section_offsets &offsets = objfile->section_offsets;
	  CORE_ADDR lowest = 0;
	  for (asection *sect = abfd->sections; sect != nullptr;
	       sect = sect->next)
	    place_section (abfd, sect, offsets, lowest);

	  /* The laid-out addresses become the sections' own.  */
	  for (cur_sec = abfd->sections; cur_sec != nullptr;
	       cur_sec = cur_sec->next)
	    {
	      if ((bfd_section_flags (cur_sec) & SEC_ALLOC) == 0)
		continue;

	      bfd_set_section_vma (cur_sec, offsets[cur_sec->index]);
	      cur_sec->lma = offsets[cur_sec->index];
	      exec_set_section_address (bfd_get_filename (abfd),
					cur_sec->index,
					offsets[cur_sec->index]);
	      offsets[cur_sec->index] = 0;
	    }
	}
    }

  init_objfile_sect_indices (objfile);
}

symfile_segment_data_up
default_symfile_segments (bfd *abfd)
{
  /* Relocatable files are placed section by section.  */
  if ((bfd_get_file_flags (abfd) & (EXEC_P | DYNAMIC)) == 0)
    return nullptr;

  asection *sect;
  for (sect = abfd->sections; sect != nullptr; sect = sect->next)
    if (bfd_section_flags (sect) & SEC_ALLOC)
      break;
  if (sect == nullptr)
    return nullptr;

  CORE_ADDR low = bfd_section_vma (sect);
  CORE_ADDR high = low + bfd_section_size (sect);

  symfile_segment_data_up data (new symfile_segment_data);

  int num_sections = bfd_count_sections (abfd);
  data->segment_info.resize (num_sections);

  int i = 0;
  for (sect = abfd->sections; sect != nullptr; sect = sect->next, i++)
    {
      CORE_ADDR vma;

      if ((bfd_section_flags (sect) & SEC_ALLOC) == 0)
	continue;

      vma = bfd_section_vma (sect);
      if (vma < low)
	low = vma;
      if (vma + bfd_section_size (sect) > high)
	high = vma + bfd_section_size (sect);

      data->segment_info[i] = 1;
    }

  data->segments.emplace_back (low, high - low);

  return data;
}

symfile_segment_data_up
get_symfile_segment_data (bfd *abfd)
{
  const struct sym_fns *sf = find_sym_fns (abfd);

  if (sf == nullptr)
    return nullptr;

  return sf->sym_segments (abfd);
}

int
symfile_map_offsets_to_segments (bfd *abfd,
				 const struct symfile_segment_data *data,
				 section_offsets &offsets,
				 int num_segment_bases,
				 const CORE_ADDR *segment_bases)
{
  vorn_assert (num_segment_bases > 0);
  vorn_assert (data != nullptr);
  vorn_assert (data->segments.size () > 0);

  int i = 0;
  for (asection *sect = abfd->sections; sect != nullptr;
       i++, sect = sect->next)
    {
      int which = data->segment_info[i];

      vorn_assert (0 <= which && (size_t) which <= data->segments.size ());

      /* Sections outside every segment keep their offsets.  */
      if (!which)
	continue;

      /* Extra segments move with the last base given.  */
      if (which > num_segment_bases)
	which = num_segment_bases;

      offsets[i] = segment_bases[which - 1] - data->segments[which - 1].base;
    }

  return 1;
}

bfd_byte *
default_symfile_relocate (struct objfile *objfile, asection *sectp,
			  bfd_byte *buf)
{
  /* The section's own file, which need not be the objfile's.  */
  bfd *abfd = sectp->owner;

  if ((sectp->flags & SEC_RELOC) == 0)
    return nullptr;

  /* Relocate as if every section began at 0; offsets apply elsewhere.  */
  for (asection *sect = abfd->sections; sect != nullptr; sect = sect->next)
    {
      sect->output_section = sect;
      sect->output_offset = 0;
    }

  return bfd_simple_get_relocated_section_contents (abfd, sectp, buf,
						    nullptr);
}

bfd_byte *
symfile_relocate_debug_section (struct objfile *objfile,
				asection *sectp, bfd_byte *buf)
{
  vorn_assert (objfile->sf->sym_relocate);

  return (*objfile->sf->sym_relocate) (objfile, sectp, buf);
}

int
get_section_index (struct objfile *objfile, const char *section_name)
{
  asection *sect = bfd_get_section_by_name (objfile->obfd.get (),
					    section_name);

  if (sect != nullptr)
    return sect->index;
  return -1;
}

/* Adding a symbol file.  */

scoped_restore_tmpl<int>
increment_reading_symtab ()
{
  vorn_assert (currently_reading_symtab >= 0);
  return make_scoped_restore (&currently_reading_symtab,
			      currently_reading_symtab + 1);
}

int
print_symbol_loading_p (int from_tty, int exec, int full)
{
  if (!from_tty && !info_verbose)
    return 0;

  if (exec)
    {
      /* Executables have few messages: brief is full.  */
      return print_symbol_loading != print_symbol_loading_off;
    }
  if (full)
    return print_symbol_loading == print_symbol_loading_full;
  return print_symbol_loading == print_symbol_loading_brief;
}

void
init_entry_point_info (struct objfile *objfile)
{
  struct entry_info *ei = &objfile->per_bfd->ei;

  if (ei->initialized)
    return;
  ei->initialized = 1;

  if ((bfd_get_file_flags (objfile->obfd.get ()) & EXEC_P) != 0)
    {
      ei->entry_point = bfd_get_start_address (objfile->obfd.get ());
      ei->entry_point_p = 1;
    }
  else if ((bfd_get_file_flags (objfile->obfd.get ()) & DYNAMIC) != 0
	   && bfd_get_start_address (objfile->obfd.get ()) != 0)
    {
          ei->entry_point = bfd_get_start_address (objfile->obfd.get ());
      ei->entry_point_p = 1;
    }

  if (ei->entry_point_p)
    {
      /* No architecture of this debugger has function descriptors or
	 non-address bits in code addresses.  */
      CORE_ADDR entry_point = ei->entry_point;

      bool found = false;
      for (size_t idx = 0; idx < objfile->sections.size (); idx++)
	{
	  const obj_section &osect = objfile->sections[idx];
	  if (osect.the_bfd_section == nullptr)
	    continue;
	  struct bfd_section *sect = osect.the_bfd_section;
	  if (entry_point >= bfd_section_vma (sect)
	      && entry_point < (bfd_section_vma (sect)
				+ bfd_section_size (sect)))
	    {
	      ei->the_bfd_section_index = vorn_bfd_section_index
		(objfile->obfd.get (), sect);
	      found = true;
	      break;
	    }
	}

      if (!found)
	ei->the_bfd_section_index = SECT_OFF_TEXT (objfile);
    }
}

/* Read OBJFILE's symbols with its reader, add a debug file embedded in
   it, and read the indexes unless asked to wait.  */

static void
read_symbols (struct objfile *objfile, symfile_add_flags add_flags)
{
  (*objfile->sf->sym_read) (objfile, add_flags);
  objfile->per_bfd->minsyms_read = true;

  /* Files without other debug information may carry a compressed copy of
     their symbol table.  */
  if (!objfile->has_partial_symbols ()
      && objfile->separate_debug_objfile == nullptr
      && objfile->separate_debug_objfile_backlink == nullptr)
    {
      vorn_bfd_ref_ptr abfd (find_separate_debug_file_in_section (objfile));

      if (abfd != nullptr)
	{
	  /* The name is the section's, not a file's.  */
	  symbol_file_add_separate (abfd, bfd_get_filename (abfd.get ()),
				    add_flags | SYMFILE_NOT_FILENAME, objfile);
	}
    }
  if ((add_flags & SYMFILE_NO_READ) == 0)
    objfile->require_partial_symbols (false);
}

/* Runs clear_symtab_users when destroyed, unless released.  */

class clear_symtab_users_cleanup
{
public:
  explicit clear_symtab_users_cleanup (symfile_add_flags flags)
    : m_flags (flags)
  {
  }
  ~clear_symtab_users_cleanup ()
  {
    if (m_armed)
      clear_symtab_users (m_flags);
  }
  DISABLE_COPY_AND_ASSIGN (clear_symtab_users_cleanup);

  void release () { m_armed = false; }

private:
  symfile_add_flags m_flags;
  bool m_armed = true;
};

/* OBJFILE's reader run over ADDRS, with the main-file bookkeeping.  */

static void
syms_from_objfile (struct objfile *objfile, section_addr_info *addrs,
		   symfile_add_flags add_flags)
{
  section_addr_info local_addr;
  const int mainline = add_flags & SYMFILE_MAINLINE;

  objfile_set_sym_fns (objfile, find_sym_fns (objfile->obfd.get ()));
  objfile->qf.clear ();

  if (objfile->sf == nullptr)
    {
      /* No reader: the sections stay where they are.  */
      objfile->section_offsets.assign
	(vorn_bfd_count_sections (objfile->obfd.get ()), 0);
      return;
    }

  if (addrs == nullptr)
    addrs = &local_addr;

  /* A failed read of a main file leaves no symbol users behind.  */
  std::optional<clear_symtab_users_cleanup> defer_clear_users;

  if (mainline)
    {
      defer_clear_users.emplace ((symfile_add_flag) 0);

      /* The old main file goes before the new one is read.  */
      if (current_program_space->symfile_object_file != nullptr)
	current_program_space->symfile_object_file->unlink ();

      vorn_assert (current_program_space->symfile_object_file == nullptr);

      (*objfile->sf->sym_new_init) (objfile);
    }

  if (!addrs->empty ())
    addr_info_make_relative (addrs, objfile->obfd.get ());

  (*objfile->sf->sym_init) (objfile);
  clear_complaints ();

  (*objfile->sf->sym_offsets) (objfile, *addrs);

  read_symbols (objfile, add_flags);

  if (defer_clear_users)
    defer_clear_users->release ();
}

/* The objfile's reading is done: the main file is recorded, symbol
   users are told.  */

static void
finish_new_objfile (struct objfile *objfile, symfile_add_flags add_flags)
{
  if ((add_flags & SYMFILE_MAINLINE) != 0)
    {
      current_program_space->symfile_object_file = objfile;
      clear_symtab_users (add_flags);
    }
  else if ((add_flags & SYMFILE_DEFER_BP_RESET) == 0)
    breakpoint_re_set ();

  clear_complaints ();
}

/* The objfile of ABFD made and read (Algorithms of symbol_file_add).  */

static struct objfile *
symbol_file_add_with_addrs (const vorn_bfd_ref_ptr &abfd, const char *name,
			    symfile_add_flags add_flags,
			    section_addr_info *addrs,
			    objfile_flags flags, struct objfile *parent)
{
  struct objfile *objfile;
  const int from_tty = add_flags & SYMFILE_VERBOSE;
  const int mainline = add_flags & SYMFILE_MAINLINE;
  const int always_confirm = add_flags & SYMFILE_ALWAYS_CONFIRM;
  const int should_print = (print_symbol_loading_p (from_tty, mainline, 1)
			    && (readnow_symbol_files
				|| (add_flags & SYMFILE_NO_READ) == 0));

  if (readnow_symbol_files)
    {
      flags |= OBJF_READNOW;
      add_flags &= ~SYMFILE_NO_READ;
    }
  else if (readnever_symbol_files
	   || (parent != nullptr && (parent->flags & OBJF_READNEVER)))
    {
      flags |= OBJF_READNEVER;
      add_flags |= SYMFILE_NO_READ;
    }
  if ((add_flags & SYMFILE_NOT_FILENAME) != 0)
    flags |= OBJF_NOT_FILENAME;

  /* Replacing symbols the user has is confirmed first.  */
  if (from_tty
      && (always_confirm
	  || ((have_full_symbols () || have_partial_symbols ())
	      && mainline))
      && !query (_("Load new symbol table from \"%s\"? "), name))
    error (_("Not confirmed."));

  if (mainline)
    flags |= OBJF_MAINLINE;
  objfile = objfile::make (abfd, name, flags, parent);

  if (should_print)
    vorn_printf (_("Reading symbols from %ps...\n"),
		 styled_string (file_name_style.style (), name));

  /* A failed read takes the new objfile along.  */
  try
    {
      syms_from_objfile (objfile, addrs, add_flags);
    }
  catch (...)
    {
      objfile->unlink ();
      throw;
    }

  init_entry_point_info (objfile);

  if ((flags & OBJF_READNOW))
    {
      if (should_print)
	vorn_printf (_("Expanding full symbols from %ps...\n"),
		     styled_string (file_name_style.style (), name));

      objfile->expand_all_symtabs ();
    }

  if (should_print && !objfile_has_symbols (objfile)
      && objfile->separate_debug_objfile == nullptr)
    vorn_printf (_("(No debugging symbols found in %ps)\n"),
		 styled_string (file_name_style.style (), name));

  vorn_flush (vorn_stdout);

  if (objfile->sf == nullptr)
    {
      vorn::observers::new_objfile.notify (objfile);
      return objfile;
    }

  finish_new_objfile (objfile, add_flags);

  vorn::observers::new_objfile.notify (objfile);

  bfd_cache_close_all ();
  return objfile;
}

void
symbol_file_add_separate (const vorn_bfd_ref_ptr &bfd, const char *name,
			  symfile_add_flags symfile_flags,
			  struct objfile *objfile)
{
  /* The parent's current addresses, matched to the debug file by name.  */
  section_addr_info sap = build_section_addr_info_from_objfile (objfile);

  symbol_file_add_with_addrs
    (bfd, name, symfile_flags, &sap,
     objfile->flags & (OBJF_REORDERED | OBJF_SHARED | OBJF_READNOW
		       | OBJF_USERLOADED | OBJF_MAINLINE),
     objfile);
}

struct objfile *
symbol_file_add_from_bfd (const vorn_bfd_ref_ptr &abfd, const char *name,
			  symfile_add_flags add_flags,
			  section_addr_info *addrs,
			  objfile_flags flags, struct objfile *parent)
{
  return symbol_file_add_with_addrs (abfd, name, add_flags, addrs, flags,
				     parent);
}

struct objfile *
symbol_file_add (const char *name, symfile_add_flags add_flags,
		 section_addr_info *addrs, objfile_flags flags)
{
  vorn_bfd_ref_ptr bfd (symfile_bfd_open (name));

  return symbol_file_add_from_bfd (bfd, name, add_flags, addrs,
				   flags, nullptr);
}

/* Add the main symbol file NAME, moved by OFFSET.  */

static void
symbol_file_add_main_1 (const char *args, symfile_add_flags add_flags,
			objfile_flags flags, CORE_ADDR reloff)
{
  add_flags |= SYMFILE_MAINLINE;

  struct objfile *objfile = symbol_file_add (args, add_flags, nullptr, flags);
  if (reloff != 0)
    objfile_rebase (objfile, reloff);

  /* Frames were computed with the old symbols.  */
  reinit_frame_cache ();

  if ((add_flags & SYMFILE_NO_READ) == 0)
    set_initial_language ();

  /* Variable objects on globals of the old file come back on the new
     one.  */
  varobj_re_set ();
}

void
symbol_file_add_main (const char *args, symfile_add_flags add_flags)
{
  symbol_file_add_main_1 (args, add_flags, 0, 0);
}

void
symbol_file_clear (int from_tty)
{
  if ((have_full_symbols () || have_partial_symbols ())
      && from_tty
      && (current_program_space->symfile_object_file
	  ? !query (_("Discard symbol table from `%s'? "),
		    objfile_name (current_program_space->symfile_object_file))
	  : !query (_("Discard symbol table? "))))
    error (_("Not confirmed."));

  /* Shared-library entries refer to objfiles: they go first.  */
  no_shared_libraries (nullptr, from_tty);

  current_program_space->free_all_objfiles ();

  clear_symtab_users (0);

  vorn_assert (current_program_space->symfile_object_file == nullptr);
  if (from_tty)
    vorn_printf (_("No symbol file now.\n"));
}

void
set_initial_language ()
{
  if (language_mode == language_mode_manual)
    return;

  enum language lang = language_unknown;
  objfile *main_objfile = current_program_space->symfile_object_file;
  if (main_objfile != nullptr)
    lang = main_objfile->per_bfd->language_of_main;

  /* Else the language of the main function's symbol; without debug
     information about main the program is taken for C.  */
  if (lang == language_unknown)
    {
      struct symbol *sym
	= lookup_symbol_in_language (main_name (), nullptr, VAR_DOMAIN,
				     language_c, nullptr).symbol;
      if (sym != nullptr)
	lang = sym->language ();
    }
  if (lang == language_unknown)
    lang = language_c;

  set_language (lang);
  expected_language = current_language;
}

vorn_bfd_ref_ptr
symfile_bfd_open (const char *name)
{
  int desc = -1;

  vorn::unique_xmalloc_ptr<char> absolute_name;
  if (!is_target_filename (name))
    {
      vorn::unique_xmalloc_ptr<char> expanded_name (tilde_expand (name));

      /* The current directory first, then the directories of PATH.  */
      desc = openp (getenv ("PATH"),
		    OPF_TRY_CWD_FIRST | OPF_RETURN_REALPATH,
		    expanded_name.get (), O_RDONLY, &absolute_name);

      if (desc < 0)
	perror_with_name (expanded_name.get ());

      name = absolute_name.get ();
    }

  vorn_bfd_ref_ptr sym_bfd (vorn_bfd_open (name, tolvtarget, desc));
  if (sym_bfd == nullptr)
    error (_("`%s': can't open to read symbols: %s."), name,
	   bfd_errmsg (bfd_get_error ()));

  if (!vorn_bfd_has_target_filename (sym_bfd.get ()))
    bfd_set_cacheable (sym_bfd.get (), 1);

  if (!bfd_check_format (sym_bfd.get (), bfd_object))
    error (_("`%s': can't read symbols: %s."), name,
	   bfd_errmsg (bfd_get_error ()));

  return sym_bfd;
}

void
clear_symtab_users (symfile_add_flags add_flags)
{
  /* Positions that may point into the old symbol tables.  */
  clear_current_source_symtab_and_line ();

  clear_last_displayed_sal ();
  clear_pc_function_cache ();

  /* The displays may point into symbol tables; their module drops them
     on the null new_objfile.  */
  vorn::observers::new_objfile.notify (nullptr);

  if ((add_flags & SYMFILE_DEFER_BP_RESET) == 0)
    breakpoint_re_set ();
}

/* The free_objfile observer: the objfile's sections leave the table.  */

static void
symfile_free_objfile (struct objfile *objfile)
{
  objfile->pspace->remove_target_sections (objfile);
}

/* Separate debug files by debug link.  */

std::string debug_file_directory;
bool separate_debug_file_debug = false;

static void
show_debug_file_directory (struct ui_file *file, int from_tty,
			   struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("The directory where separate debug "
		 "symbols are searched for is \"%s\".\n"),
	       value);
}

/* Whether NAME is OBJFILE's debug file with CRC.  */

static bool
separate_debug_file_exists (const std::string &name, unsigned long crc,
			    struct objfile *parent_objfile)
{
  unsigned long file_crc;
  int file_crc_p;
  struct stat parent_stat, abfd_stat;
  int verified_as_different;

  /* Find a separate debug info file as if symbols would be present in
     PARENT_OBJFILE itself this function would not be called.  */
  if (filename_cmp (name.c_str (), objfile_name (parent_objfile)) == 0)
    return false;

  if (separate_debug_file_debug)
    {
      vorn_printf (vorn_stdlog, _("  Trying %s..."), name.c_str ());
      vorn_flush (vorn_stdlog);
    }

  vorn_bfd_ref_ptr abfd (vorn_bfd_open (name.c_str (), tolvtarget));

  if (abfd == nullptr)
    {
      if (separate_debug_file_debug)
	vorn_printf (vorn_stdlog, _(" no, unable to open.\n"));

      return false;
    }

  /* Files of the same inode are the objfile itself (reached through
     another name); files known to differ skip the parent's CRC.  */
  if (bfd_stat (abfd.get (), &abfd_stat) == 0
      && abfd_stat.st_ino != 0
      && bfd_stat (parent_objfile->obfd.get (), &parent_stat) == 0)
    {
      if (abfd_stat.st_dev == parent_stat.st_dev
	  && abfd_stat.st_ino == parent_stat.st_ino)
	{
	  if (separate_debug_file_debug)
	    vorn_printf (vorn_stdlog,
			 _(" no, same file as the objfile.\n"));

	  return false;
	}
      verified_as_different = 1;
    }
  else
    verified_as_different = 0;

  file_crc_p = vorn_bfd_crc (abfd.get (), &file_crc);

  if (!file_crc_p)
    {
      if (separate_debug_file_debug)
	vorn_printf (vorn_stdlog, _(" no, error computing CRC.\n"));

      return false;
    }

  if (crc != file_crc)
    {
      unsigned long parent_crc;

      if (!verified_as_different)
	{
	  if (!vorn_bfd_crc (parent_objfile->obfd.get (), &parent_crc))
	    {
	      if (separate_debug_file_debug)
		vorn_printf (vorn_stdlog,
			     _(" no, error computing CRC.\n"));

	      return false;
	    }
	}

      if (verified_as_different || parent_crc != file_crc)
	warning (_("the debug information found in \"%s\""
		   " does not match \"%s\" (CRC mismatch).\n"),
		 name.c_str (), objfile_name (parent_objfile));

      if (separate_debug_file_debug)
	vorn_printf (vorn_stdlog, _(" no, CRC doesn't match.\n"));

      return false;
    }

  if (separate_debug_file_debug)
    vorn_printf (vorn_stdlog, _(" yes!\n"));

  return true;
}

/* The debug file DEBUGLINK of OBJFILE, whose directory is DIR (canonical
   CANON_DIR), or "".  */

static std::string
find_separate_debug_file (const char *dir, const char *canon_dir,
			  const char *debuglink, unsigned long crc32,
			  struct objfile *objfile)
{
  if (separate_debug_file_debug)
    vorn_printf (vorn_stdlog,
		 _("\nLooking for separate debug info (debug link) for "
		   "%s\n"), objfile_name (objfile));

  /* Beside the file.  */
  std::string debugfile = dir;
  debugfile += debuglink;

  if (separate_debug_file_exists (debugfile, crc32, objfile))
    return debugfile;

  /* In its ".debug" subdirectory.  */
  debugfile = dir;
  debugfile += ".debug";
  debugfile += "/";
  debugfile += debuglink;

  if (separate_debug_file_exists (debugfile, crc32, objfile))
    return debugfile;

  /* Under each global debug directory.  */
  bool target_prefix = startswith (dir, "target:");
  const char *dir_notarget = target_prefix ? dir + strlen ("target:") : dir;
  std::vector<vorn::unique_xmalloc_ptr<char>> debugdir_vec
    = dirnames_to_char_ptr_vec (debug_file_directory.c_str ());
  vorn::unique_xmalloc_ptr<char> canon_sysroot
    = vorn_realpath (vorn_sysroot.c_str ());

  for (const vorn::unique_xmalloc_ptr<char> &debugdir : debugdir_vec)
    {
      debugfile = target_prefix ? "target:" : "";
      debugfile += debugdir.get ();
      debugfile += "/";
      debugfile += dir_notarget;
      debugfile += debuglink;

      if (separate_debug_file_exists (debugfile, crc32, objfile))
	return debugfile;

      const char *base_path = nullptr;
      if (canon_dir != nullptr)
	{
	  if (canon_sysroot.get () != nullptr)
	    base_path = child_path (canon_sysroot.get (), canon_dir);
	  else
	    base_path = child_path (vorn_sysroot.c_str (), canon_dir);
	}
      if (base_path != nullptr)
	{
	  /* The directory of the file relative to the system root.  */
	  debugfile = target_prefix ? "target:" : "";
	  debugfile += debugdir.get ();
	  debugfile += "/";
	  debugfile += base_path;
	  debugfile += "/";
	  debugfile += debuglink;

	  if (separate_debug_file_exists (debugfile, crc32, objfile))
	    return debugfile;

	  /* The same under the system root.  */
	  debugfile = target_prefix ? "target:" : "";
	  debugfile += vorn_sysroot;
	  debugfile += debugdir.get ();
	  debugfile += "/";
	  debugfile += base_path;
	  debugfile += "/";
	  debugfile += debuglink;

	  if (separate_debug_file_exists (debugfile, crc32, objfile))
	    return debugfile;
	}
    }

  return std::string ();
}

void
terminate_after_last_dir_separator (char *path)
{
  int i;

  for (i = strlen (path) - 1; i >= 0; i--)
    if (IS_DIR_SEPARATOR (path[i]))
      break;

  /* Without a separator the path becomes empty.  */
  path[i + 1] = '\0';
}

std::string
find_separate_debug_file_by_debuglink (struct objfile *objfile)
{
  unsigned long crc32;

  vorn::unique_xmalloc_ptr<char> debuglink
    = vorn_bfd_get_debug_link (objfile->obfd.get (), &crc32);

  if (debuglink == nullptr)
    {
      /* No link, nothing to look for and nothing to warn about.  */
      return std::string ();
    }

  /* The link is data of the file: only its base name is searched for, so
     that it cannot name a file elsewhere.  */
  const char *link_name = lbasename (debuglink.get ());
  if (*link_name == '\0')
    return std::string ();

  std::string dir = objfile_name (objfile);
  terminate_after_last_dir_separator (&dir[0]);
  dir.resize (strlen (dir.c_str ()));
  vorn::unique_xmalloc_ptr<char> canon_dir (lrealpath (dir.c_str ()));

  std::string debugfile
    = find_separate_debug_file (dir.c_str (), canon_dir.get (),
				link_name, crc32, objfile);

  if (debugfile.empty ())
    {
      /* A file reached through a link is also searched for from the
	 directory of the link's target.  */

      struct stat st_buf;

      if (lstat (objfile_name (objfile), &st_buf) == 0
	  && S_ISLNK (st_buf.st_mode))
	{
	  vorn::unique_xmalloc_ptr<char> symlink_dir
	    (lrealpath (objfile_name (objfile)));
	  if (symlink_dir != nullptr)
	    {
	      terminate_after_last_dir_separator (symlink_dir.get ());
	      if (dir != symlink_dir.get ())
		{
		  debugfile = find_separate_debug_file (symlink_dir.get (),
							symlink_dir.get (),
							link_name,
							crc32,
							objfile);
		}
	    }
	}
    }

  return debugfile;
}

/* The symbol-file commands.  */

/* The option word ARGV[*IDX] of symbol-file and add-symbol-file:
   "-readnow", "-readnever", "-o OFF" (*IDX moves past OFF) or "--";
   anything else is an error.  */

static void
parse_symfile_option (char **argv, int *idx, objfile_flags *flags,
		      CORE_ADDR *offset, bool *seen_offset,
		      bool *stop_processing_options)
{
  const char *arg = argv[*idx];

  if (strcmp (arg, "-readnow") == 0)
    *flags |= OBJF_READNOW;
  else if (strcmp (arg, "-readnever") == 0)
    *flags |= OBJF_READNEVER;
  else if (strcmp (arg, "-o") == 0)
    {
      arg = argv[++*idx];
      if (arg == nullptr)
	error (_("Missing argument to -o"));

      *offset = parse_and_eval_address (arg);
      *seen_offset = true;
    }
  else if (strcmp (arg, "--") == 0)
    *stop_processing_options = true;
  else
    error (_("Unrecognized argument \"%s\""), arg);
}

static void
check_symfile_read_flags (objfile_flags flags)
{
  if ((flags & OBJF_READNOW) && (flags & OBJF_READNEVER))
    error (_("-readnow and -readnever cannot be used simultaneously"));
}

void
symbol_file_command (const char *args, int from_tty)
{
  dont_repeat ();

  if (args == nullptr)
    {
      symbol_file_clear (from_tty);
    }
  else
    {
      objfile_flags flags = OBJF_USERLOADED;
      symfile_add_flags add_flags = 0;
      char *name = nullptr;
      bool stop_processing_options = false;
      bool seen_offset = false;
      CORE_ADDR offset = 0;
      int idx;
      char *arg;

      if (from_tty)
	add_flags |= SYMFILE_VERBOSE;

      vorn_argv built_argv (args);
      for (arg = built_argv[0], idx = 0; arg != nullptr; arg = built_argv[++idx])
	{
	  if (stop_processing_options || *arg != '-')
	    {
	      if (name == nullptr)
		name = arg;
	      else
		error (_("Unrecognized argument \"%s\""), arg);
	    }
	  else
	    parse_symfile_option (built_argv.get (), &idx, &flags, &offset,
				  &seen_offset, &stop_processing_options);
	}

      if (name == nullptr)
	error (_("no symbol file name was specified"));

      check_symfile_read_flags (flags);

      add_flags |= SYMFILE_DEFER_BP_RESET;
      symbol_file_add_main_1 (name, add_flags, flags, offset);

      solib_create_inferior_hook (from_tty);

      /* Now it's safe to re-add the breakpoints.  */
      breakpoint_re_set ();
    }
}

/* One "-s" pair (or the text address) of add-symbol-file.  */

struct sect_opt
{
  const char *name;
  const char *value;
};

static void
add_symbol_file_command (const char *args, int from_tty)
{
  struct vornarch *vornarch = get_current_arch ();
  vorn::unique_xmalloc_ptr<char> filename;
  char *arg;
  int argcnt = 0;
  struct objfile *objf;
  objfile_flags flags = OBJF_USERLOADED | OBJF_SHARED;
  symfile_add_flags add_flags = 0;

  if (from_tty)
    add_flags |= SYMFILE_VERBOSE;

  std::vector<sect_opt> sect_opts = { { ".text", nullptr } };
  bool stop_processing_options = false;
  CORE_ADDR offset = 0;

  dont_repeat ();

  if (args == nullptr)
    error (_("add-symbol-file takes a file name and an address"));

  bool seen_addr = false;
  bool seen_offset = false;
  vorn_argv argv (args);

  for (arg = argv[0], argcnt = 0; arg != nullptr; arg = argv[++argcnt])
    {
      if (stop_processing_options || *arg != '-')
	{
	  if (filename == nullptr)
	    {
	      filename.reset (tilde_expand (arg));
	    }
	  else if (!seen_addr)
	    {
	      /* The second operand is the text address.  */
	      sect_opts[0].value = arg;
	      seen_addr = true;
	    }
	  else
	    error (_("Unrecognized argument \"%s\""), arg);
	}
      else if (strcmp (arg, "-s") == 0)
	{
	  if (argv[argcnt + 1] == nullptr)
	    error (_("Missing section name after \"-s\""));
	  else if (argv[argcnt + 2] == nullptr)
	    error (_("Missing section address after \"-s\""));

	  sect_opt sect = { argv[argcnt + 1], argv[argcnt + 2] };

	  sect_opts.push_back (sect);
	  argcnt += 2;
	}
      else
	parse_symfile_option (argv.get (), &argcnt, &flags, &offset,
			      &seen_offset, &stop_processing_options);
    }

  if (filename == nullptr)
    error (_("You must provide a filename to be loaded."));

  check_symfile_read_flags (flags);

  /* The text printed here is also the question of the query below.  */

  vorn_printf (_("add symbol table from file \"%ps\""),
	       styled_string (file_name_style.style (), filename.get ()));
  section_addr_info section_addrs;
  std::vector<sect_opt>::const_iterator it = sect_opts.begin ();
  if (!seen_addr)
    ++it;
  for (; it != sect_opts.end (); ++it)
    {
      CORE_ADDR addr;
      const char *val = it->value;
      const char *sec = it->name;

      if (section_addrs.empty ())
	vorn_printf (_(" at\n"));
      addr = parse_and_eval_address (val);

      /* The position in the list stands in for the section index, so
	 that sorting keeps entries of one name in command-line order;
	 the real index replaces it when the list is made relative.  */
      section_addrs.emplace_back (addr, sec, section_addrs.size ());
      vorn_printf ("\t%s_addr = %s\n", sec, paddress (vornarch, addr));
    }

  if (seen_offset)
    vorn_printf (_("%s offset by %s\n"),
		 (section_addrs.empty ()
		  ? _(" with all sections")
		  : _("with other sections")),
		 paddress (vornarch, offset));
  else if (section_addrs.empty ())
    vorn_printf ("\n");

  if (from_tty && (!query ("%s", "")))
    error (_("Not confirmed."));

  objf = symbol_file_add (filename.get (), add_flags, &section_addrs,
			  flags);
  if (!objfile_has_symbols (objf) && objf->per_bfd->minimal_symbol_count <= 0)
    warning (_("newly-added symbol file \"%s\" does not provide any symbols"),
	     filename.get ());

  if (seen_offset)
    {
      /* Every section not named in the list moves by the offset.  */
      section_offsets new_offsets (objf->section_offsets.size (), offset);

      section_addr_info objf_addrs
	= build_section_addr_info_from_objfile (objf);
      std::vector<const struct other_sections *> sorted_objf_addrs
	= addrs_section_sort (objf_addrs);
      std::vector<const struct other_sections *> sorted_addrs
	= addrs_section_sort (section_addrs);

      auto addrs_sorted_iter = sorted_addrs.begin ();
      for (const other_sections *objf_sect : sorted_objf_addrs)
	{
	  const char *objf_name = addr_section_name (objf_sect->name.c_str ());
	  int cmp = -1;

	  while (cmp < 0 && addrs_sorted_iter != sorted_addrs.end ())
	    {
	      const struct other_sections *sect = *addrs_sorted_iter;
	      const char *sect_name = addr_section_name (sect->name.c_str ());
	      cmp = strcmp (sect_name, objf_name);
	      if (cmp <= 0)
		++addrs_sorted_iter;
	    }

	  if (cmp == 0)
	    new_offsets[objf_sect->sectindex] = 0;
	}

      objfile_relocate (objf, new_offsets);
    }
  current_program_space->add_target_sections (objf);

  /* Frames were computed with the old symbols.  */
  reinit_frame_cache ();
}

static void
remove_symbol_file_command (const char *args, int from_tty)
{
  struct objfile *objf = nullptr;
  struct program_space *pspace = current_program_space;

  dont_repeat ();

  if (args == nullptr)
    error (_("remove-symbol-file: no symbol file provided"));

  vorn_argv argv (args);

  if (strcmp (argv[0], "-a") == 0)
    {
      CORE_ADDR addr;

      if (argv[1] == nullptr)
	error (_("Missing address argument"));

      if (argv[2] != nullptr)
	error (_("Junk after %s"), argv[1]);

      addr = parse_and_eval_address (argv[1]);

      for (objfile *objfile : current_program_space->objfiles ())
	{
	  if ((objfile->flags & OBJF_USERLOADED) != 0
	      && (objfile->flags & OBJF_SHARED) != 0
	      && objfile->pspace == pspace
	      && is_addr_in_objfile (addr, objfile))
	    {
	      objf = objfile;
	      break;
	    }
	}
    }
  else if (argv[0] != nullptr)
    {

      if (argv[1] != nullptr)
	error (_("Junk after %s"), argv[0]);

      vorn::unique_xmalloc_ptr<char> filename (tilde_expand (argv[0]));

      for (objfile *objfile : current_program_space->objfiles ())
	{
	  if ((objfile->flags & OBJF_USERLOADED) != 0
	      && (objfile->flags & OBJF_SHARED) != 0
	      && objfile->pspace == pspace
	      && filename_cmp (filename.get (), objfile_name (objfile)) == 0)
	    {
	      objf = objfile;
	      break;
	    }
	}
    }

  if (objf == nullptr)
    error (_("No symbol file found"));

  if (from_tty
      && !query (_("Remove symbol table from file \"%s\"? "),
		 objfile_name (objf)))
    error (_("Not confirmed."));

  objf->unlink ();
  clear_symtab_users (0);
}

/* The modification time of OBJFILE's file (of its archive for a
   member), or false when it cannot be examined.  */

static bool
objfile_file_mtime (struct objfile *objfile, int64_t *mtime)
{
  struct stat new_statbuf;
  int res;

  bfd *archive = objfile->obfd->my_archive;
  if (archive != nullptr)
    res = stat (bfd_get_filename (archive), &new_statbuf);
  else
    res = stat (objfile_name (objfile), &new_statbuf);
  if (res != 0)
    return false;
  *mtime = new_statbuf.st_mtime;
  return true;
}

void
reread_symbols (int from_tty)
{
  std::vector<struct objfile *> new_objfiles;

  for (objfile *objfile : current_program_space->objfiles_safe ())
    {
      if (objfile->obfd.get () == nullptr)
	continue;

      /* Separate debug objfiles are handled in the main objfile.  */
      if (objfile->separate_debug_objfile_backlink)
	continue;

      int64_t new_modtime;
      if (!objfile_file_mtime (objfile, &new_modtime))
	{
	  vorn_printf (_("`%ps' has disappeared; keeping its symbols.\n"),
		       styled_string (file_name_style.style (),
				      objfile_name (objfile)));
	  continue;
	}
      if (new_modtime == objfile->mtime)
	continue;

      vorn_printf (_("`%ps' has changed; re-reading symbols.\n"),
		   styled_string (file_name_style.style (),
				  objfile_name (objfile)));

      /* On any error the objfile goes, and every user of symbols is
	 cleared.  */
      try
	{
	  /* The executable on the same file is attached again.  */
	  if (current_program_space->exec_bfd () != nullptr
	      && filename_cmp (bfd_get_filename (objfile->obfd.get ()),
			       bfd_get_filename
				 (current_program_space->exec_bfd ())) == 0)
	    exec_file_attach (bfd_get_filename (objfile->obfd.get ()), 0);

	  /* The separate debug files are found again by the reader.  */
	  free_objfile_separate_debug (objfile);

	  forget_cached_source_info ();

	  if (objfile->sf != nullptr)
	    (*objfile->sf->sym_finish) (objfile);

	  objfile->registry_fields.clear_registry ();

	  /* The old file stays open until the new one is.  */
	  {
	    vorn_bfd_ref_ptr obfd = objfile->obfd;
	    const char *obfd_filename = bfd_get_filename (objfile->obfd.get ());
	    vorn_bfd_ref_ptr temp (vorn_bfd_open (obfd_filename, tolvtarget));
	    if (temp == nullptr)
	      error (_("Can't open %s to read symbols."), obfd_filename);
	    objfile->obfd = std::move (temp);
	  }

	  std::string original_name = objfile->original_name;

	  if (!bfd_check_format (objfile->obfd.get (), bfd_object))
	    error (_("Can't read symbols from %s: %s."),
		   objfile_name (objfile), bfd_errmsg (bfd_get_error ()));

	  /* Everything read from the old file goes.  */
	  objfile->section_offsets.clear ();
	  objfile->sect_index_bss = -1;
	  objfile->sect_index_data = -1;
	  objfile->sect_index_rodata = -1;
	  objfile->sect_index_text = -1;
	  objfile->free_compunit_dictionaries ();
	  objfile->compunit_symtabs = nullptr;
	  clear_pc_function_cache ();
	  objfile->template_symbols = nullptr;
	  objfile->static_links.reset (nullptr);

	  obstack_free (&objfile->objfile_obstack, 0);
	  obstack_init (&objfile->objfile_obstack);
	  objfile->sections.clear ();

	  objfile->per_bfd_storage.reset ();
	  objfile->per_bfd
	    = get_objfile_bfd_data (objfile, objfile->obfd.get ());

	  objfile->original_name = original_name;

	  objfile_set_sym_fns (objfile, find_sym_fns (objfile->obfd.get ()));
	  objfile->qf.clear ();

	  objfile->build_objfile_section_table ();

	  if (objfile == current_program_space->symfile_object_file)
	    (*objfile->sf->sym_new_init) (objfile);

	  (*objfile->sf->sym_init) (objfile);
	  clear_complaints ();

	  objfile->flags &= ~OBJF_PSYMTABS_READ;

	  objfiles_changed ();

	  (*objfile->sf->sym_offsets) (objfile, {});

	  read_symbols (objfile, 0);

	  if ((objfile->flags & OBJF_READNOW))
	    {
	      const int mainline = objfile->flags & OBJF_MAINLINE;
	      const int should_print = (print_symbol_loading_p (from_tty,
								mainline, 1)
					&& readnow_symbol_files);
	      if (should_print)
		vorn_printf (_("Expanding full symbols from %ps...\n"),
			     styled_string (file_name_style.style (),
					    objfile_name (objfile)));

	      objfile->expand_all_symtabs ();
	    }

	  if (!objfile_has_symbols (objfile))
	    {
	      vorn_stdout->wrap_here (0);
	      vorn_printf (_("(no debugging symbols found)\n"));
	      vorn_stdout->wrap_here (0);
	    }

	  clear_complaints ();

	  reinit_frame_cache ();
	}
      catch (...)
	{
	  objfile->unlink ();
	  clear_symtab_users (0);
	  throw;
	}

      objfile->mtime = new_modtime;
      init_entry_point_info (objfile);

      new_objfiles.push_back (objfile);
    }

  if (!new_objfiles.empty ())
    {
      clear_symtab_users (0);

      for (auto iter : new_objfiles)
	vorn::observers::new_objfile.notify (iter);

      vorn::observers::executable_changed.notify ();
    }
}

/* "load".  */

/* Totals of one load.  */
struct load_progress_data
{
  unsigned long write_count = 0;
  unsigned long data_count = 0;
  bfd_size_type total_size = 0;
};

/* One loaded section, the baton of its write request.  */
struct load_progress_section_data
{
  load_progress_section_data (load_progress_data *cumulative_,
			      const char *section_name_, ULONGEST section_size_,
			      CORE_ADDR lma_, vorn_byte *buffer_)
    : cumulative (cumulative_), section_name (section_name_),
      section_size (section_size_), lma (lma_), buffer (buffer_)
  {}

  struct load_progress_data *cumulative;

  const char *section_name;
  ULONGEST section_sent = 0;
  ULONGEST section_size;
  CORE_ADDR lma;
  vorn_byte *buffer;
};

void (*deprecated_show_load_progress) (const char *section,
				       unsigned long section_sent,
				       unsigned long section_size,
				       unsigned long total_sent,
				       unsigned long total_size);

static void
load_progress (ULONGEST bytes, void *untyped_arg)
{
  struct load_progress_section_data *args
    = (struct load_progress_section_data *) untyped_arg;
  struct load_progress_data *totals;

  if (args == nullptr)
    /* Padding written to fill flash blocks.  */
    return;

  totals = args->cumulative;

  if (bytes == 0 && args->section_sent == 0)
    {
      /* A section starts.  */
      current_uiout->message ("Loading section %s, size %s lma %s\n",
			      args->section_name,
			      hex_string (args->section_size),
			      paddress (target_vornarch (), args->lma));
      return;
    }

  totals->data_count += bytes;
  args->lma += bytes;
  args->buffer += bytes;
  totals->write_count += 1;
  args->section_sent += bytes;
  if (check_quit_flag ())
    error (_("Canceled the download"));

  if (deprecated_show_load_progress != nullptr)
    deprecated_show_load_progress (args->section_name,
				   args->section_sent,
				   args->section_size,
				   totals->data_count,
				   totals->total_size);
}

void
print_transfer_performance (struct ui_file *stream,
			    unsigned long data_count,
			    unsigned long write_count,
			    std::chrono::steady_clock::duration time)
{
  using namespace std::chrono;
  struct ui_out *uiout = current_uiout;

  milliseconds ms = duration_cast<milliseconds> (time);

  uiout->text ("Transfer rate: ");
  if (ms.count () > 0)
    {
      unsigned long rate = ((ULONGEST) data_count * 1000) / ms.count ();

      if (uiout->is_mi_like_p ())
	{
	  uiout->field_unsigned ("transfer-rate", rate * 8);
	  uiout->text (" bits/sec");
	}
      else if (rate < 1024)
	{
	  uiout->field_unsigned ("transfer-rate", rate);
	  uiout->text (" bytes/sec");
	}
      else
	{
	  uiout->field_unsigned ("transfer-rate", rate / 1024);
	  uiout->text (" KB/sec");
	}
    }
  else
    {
      uiout->field_unsigned ("transferred-bits", (data_count * 8));
      uiout->text (" bits in <1 sec");
    }
  if (write_count > 0)
    {
      uiout->text (", ");
      uiout->field_unsigned ("write-rate", data_count / write_count);
      uiout->text (" bytes/write");
    }
  uiout->text (".\n");
}

void
generic_load (const char *args, int from_tty)
{
  struct load_progress_data total_progress;
  std::vector<memory_write_request> requests;
  std::vector<std::unique_ptr<vorn_byte[]>> buffers;
  std::vector<std::unique_ptr<load_progress_section_data>> batons;
  CORE_ADDR load_offset = 0;

  if (args == nullptr)
    error_no_arg (_("file to load"));

  vorn_argv argv (args);

  vorn::unique_xmalloc_ptr<char> filename (tilde_expand (argv[0]));

  if (argv[1] != nullptr)
    {
      const char *endptr;

      load_offset = strtoulst (argv[1], &endptr, 0);

      if (argv[1] == endptr)
	error (_("Invalid download offset:%s."), argv[1]);

      if (argv[2] != nullptr)
	error (_("Too many parameters."));
    }

  vorn_bfd_ref_ptr loadfile_bfd (vorn_bfd_open (filename.get (), tolvtarget));
  if (loadfile_bfd == nullptr)
    perror_with_name (filename.get ());

  if (!bfd_check_format (loadfile_bfd.get (), bfd_object))
    error (_("\"%s\" is not an object file: %s"), filename.get (),
	   bfd_errmsg (bfd_get_error ()));

  for (asection *asec = loadfile_bfd->sections; asec != nullptr;
       asec = asec->next)
    total_progress.total_size += bfd_section_size (asec);

  for (asection *asec = loadfile_bfd->sections; asec != nullptr;
       asec = asec->next)
    {
      bfd_size_type size = bfd_section_size (asec);
      if (size == 0 || (bfd_section_flags (asec) & SEC_LOAD) == 0)
	continue;

      CORE_ADDR begin = bfd_section_lma (asec) + load_offset;
      CORE_ADDR end = begin + size;
      buffers.emplace_back (new vorn_byte[size]);
      vorn_byte *buffer = buffers.back ().get ();
      bfd_get_section_contents (loadfile_bfd.get (), asec, buffer, 0, size);

      batons.emplace_back (new load_progress_section_data
			     (&total_progress, bfd_section_name (asec), size,
			      begin, buffer));
      requests.push_back ({ begin, end, buffer, batons.back ().get () });
    }

  using namespace std::chrono;

  steady_clock::time_point start_time = steady_clock::now ();

  if (target_write_memory_blocks (requests, flash_discard,
				  load_progress) != 0)
    error (_("Load failed"));

  steady_clock::time_point end_time = steady_clock::now ();

  CORE_ADDR entry = bfd_get_start_address (loadfile_bfd.get ());
  current_uiout->text ("Start address ");
  current_uiout->field_core_addr ("address", target_vornarch (), entry);
  current_uiout->text (", load size ");
  current_uiout->field_unsigned ("load-size", total_progress.data_count);
  current_uiout->text ("\n");
  regcache_write_pc (get_current_regcache (), entry);

  /* The program in memory changed.  */
  breakpoint_re_set ();

  print_transfer_performance (vorn_stdout, total_progress.data_count,
			      total_progress.write_count,
			      end_time - start_time);
}

static void
load_command (const char *arg, int from_tty)
{
  dont_repeat ();

  /* A changed file is read again before it is loaded.  */
  reopen_exec_file ();
  reread_symbols (from_tty);

  std::string temp;
  if (arg == nullptr)
    {
      const char *parg, *prev;

      arg = get_exec_file (1);

      /* Escape the characters that would split the name into words
	 when the loader parses its argument.  */
      prev = parg = arg;
      while ((parg = strpbrk (parg, "\\\"'\t ")))
	{
	  temp.append (prev, parg - prev);
	  temp += '\\';
	  prev = parg;
	  ++parg;
	}
      temp.append (prev);
      arg = temp.c_str ();
    }

  target_load (arg, from_tty);

  /* The new program's overlay state is unknown.  */
  overlay_cache_invalid = 1;
}

/* File-name extensions.  */

struct filename_language
{
  filename_language (const std::string &ext_, enum language lang_)
    : ext (ext_), lang (lang_)
  {}

  std::string ext;
  enum language lang;
};

static std::vector<filename_language> filename_language_table;

void
add_filename_language (const char *ext, enum language lang)
{
  vorn_assert (ext != nullptr);
  filename_language_table.emplace_back (ext, lang);
}

static std::string ext_args;

/* The language named NAME, or the unknown language.  */

static enum language
language_from_name (const char *name)
{
  for (int i = 0; i < nr_languages; i++)
    {
      const language_defn *lang = language_def ((enum language) i);
      if (lang->la_language == (enum language) i
	  && strcmp (lang->name (), name) == 0)
	return (enum language) i;
    }
  return language_unknown;
}

static void
show_ext_args (struct ui_file *file, int from_tty,
	       struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Mapping between filename extension "
		 "and source language is \"%s\".\n"),
	       value);
}

static void
set_ext_lang_command (const char *args,
		      int from_tty, struct cmd_list_element *e)
{
  const char *begin = ext_args.c_str ();
  const char *end = ext_args.c_str ();

  if (*end != '.')
    error (_("'%s': Filename extension must begin with '.'"),
	   ext_args.c_str ());

  while (*end != '\0' && !isspace ((unsigned char) *end))
    end++;

  if (*end == '\0')
    error (_("'%s': two arguments required -- "
	     "filename extension and language"),
	   ext_args.c_str ());

  std::string extension = ext_args.substr (0, end - begin);

  const char *lang_name = skip_spaces (end);

  if (*lang_name == '\0')
    error (_("'%s': two arguments required -- "
	     "filename extension and language"),
	   ext_args.c_str ());

  enum language lang = language_from_name (lang_name);

  auto it = filename_language_table.begin ();
  for (; it != filename_language_table.end (); it++)
    {
      if (it->ext == extension)
	break;
    }

  if (it == filename_language_table.end ())
    {
      add_filename_language (extension.data (), lang);
    }
  else
    {
      /* A known extension keeps its place in the table.  */
      it->lang = lang;
    }
}

static void
info_ext_lang_command (const char *args, int from_tty)
{
  vorn_printf (_("Filename extensions and the languages they represent:"));
  vorn_printf ("\n\n");
  for (const filename_language &entry : filename_language_table)
    vorn_printf ("\t%s\t- %s\n", entry.ext.c_str (),
		 language_def (entry.lang)->name ());
}

enum language
deduce_language_from_filename (const char *filename)
{
  const char *cp;

  if (filename != nullptr)
    if ((cp = strrchr (filename, '.')) != nullptr)
      {
	for (const filename_language &entry : filename_language_table)
	  if (entry.ext == cp)
	    return entry.lang;
      }

  return language_unknown;
}

/* Symtab allocation.  */

struct compunit_symtab *
allocate_compunit_symtab (struct objfile *objfile, const char *name)
{
  struct compunit_symtab *cu
    = obstack_new<compunit_symtab> (&objfile->objfile_obstack);
  const char *saved_name;

  cu->set_objfile (objfile);

  /* The unit's name is the base name of its main file.  */
  saved_name = lbasename (name);
  cu->name = obstack_strdup (&objfile->objfile_obstack, saved_name);

  cu->set_debugformat ("unknown");

  if (symtab_create_debug >= 2)
    debug_prefixed_printf ("symtab-create", "allocate_compunit_symtab",
			   "created compunit symtab %s for %s",
			   host_address_to_string (cu), cu->name);

  return cu;
}

void
add_compunit_symtab_to_objfile (struct compunit_symtab *cu)
{
  cu->next = cu->objfile ()->compunit_symtabs;
  cu->objfile ()->compunit_symtabs = cu;

  /* A PC may now belong to this unit rather than to a larger one.  */
  clear_pc_function_cache ();
}

struct symtab *
allocate_symtab (struct compunit_symtab *cust, const char *filename,
		 const char *filename_for_id)
{
  struct objfile *objfile = cust->objfile ();
  struct symtab *symtab = obstack_new<struct symtab> (&objfile->objfile_obstack);

  symtab->filename = objfile->intern (filename);
  symtab->filename_for_id = objfile->intern (filename_for_id);
  symtab->fullname = nullptr;
  symtab->set_language (deduce_language_from_filename (filename));

  if (symtab_create_debug >= 2)
    {
      /* The objfile is named once per run of symtabs of one objfile.  */
      static char *last_objfile_name = nullptr;

      if (last_objfile_name == nullptr
	  || strcmp (last_objfile_name, objfile_name (objfile)) != 0)
	{
	  xfree (last_objfile_name);
	  last_objfile_name = xstrdup (objfile_name (objfile));
	  debug_prefixed_printf ("symtab-create", "allocate_symtab",
				 "creating one or more symtabs for "
				 "objfile %s", last_objfile_name);
	}
      debug_prefixed_printf ("symtab-create", "allocate_symtab",
			     "created symtab %s for module %s",
			     host_address_to_string (symtab), filename);
    }

  /* The first symtab of a unit is its primary file.  */
  cust->add_filetab (symtab);
  symtab->set_compunit (cust);

  return symtab;
}

void _initialize_symfile ();
void
_initialize_symfile ()
{
  struct cmd_list_element *c;

  vorn::observers::free_objfile.attach (symfile_free_objfile, "symfile");

  c = add_cmd ("symbol-file", class_files, symbol_file_command, _("\
Load symbol table from executable file FILE.\n\
Usage: symbol-file [-readnow | -readnever] [-o OFF] FILE\n\
OFF is an optional offset which is added to each section address.\n\
The `file' command can also load symbol tables, as well as setting the file\n\
to execute.\n\
The '-readnow' option will cause VORN to read the entire symbol file\n\
immediately.  This makes the command slower, but may make future operations\n\
faster.\n\
The '-readnever' option will prevent VORN from reading the symbol file's\n\
symbolic debug information."), &cmdlist);
  set_cmd_completer (c, filename_completer);

  c = add_cmd ("add-symbol-file", class_files, add_symbol_file_command, _("\
Load symbols from FILE, assuming FILE has been dynamically loaded.\n\
Usage: add-symbol-file FILE [-readnow | -readnever] [-o OFF] [ADDR] \
[-s SECT-NAME SECT-ADDR]...\n\
ADDR is the starting address of the file's text.\n\
Each '-s' argument provides a section name and address, and\n\
should be specified if the data and bss segments are not contiguous\n\
with the text.  SECT-NAME is a section name to be loaded at SECT-ADDR.\n\
OFF is an optional offset which is added to the default load addresses\n\
of all sections for which no other address was specified.\n\
The '-readnow' option will cause VORN to read the entire symbol file\n\
immediately.  This makes the command slower, but may make future operations\n\
faster.\n\
The '-readnever' option will prevent VORN from reading the symbol file's\n\
symbolic debug information."), &cmdlist);
  set_cmd_completer (c, filename_completer);

  c = add_cmd ("remove-symbol-file", class_files,
	       remove_symbol_file_command, _("\
Remove a symbol file added via the add-symbol-file command.\n\
Usage: remove-symbol-file FILENAME\n\
       remove-symbol-file -a ADDRESS\n\
The file to remove can be identified by its filename or by an address\n\
that lies within the boundaries of this symbol file in memory."),
	       &cmdlist);

  c = add_cmd ("load", class_files, load_command, _("\
Dynamically load FILE into the running program.\n\
FILE symbols are recorded for access from VORN.\n\
Usage: load [FILE] [OFFSET]\n\
An optional load OFFSET may also be given as a literal address.\n\
When OFFSET is provided, FILE must also be provided.  FILE can be provided\n\
on its own."), &cmdlist);
  set_cmd_completer (c, filename_completer);

  add_setshow_string_noescape_cmd ("extension-language", class_files,
				   &ext_args, _("\
Set mapping between filename extension and source language."), _("\
Show mapping between filename extension and source language."), _("\
Usage: set extension-language .foo bar"),
				   set_ext_lang_command,
				   show_ext_args,
				   &setlist, &showlist);

  add_info ("extensions", info_ext_lang_command,
	    _("All filename extensions associated with a source language."));

  add_setshow_optional_filename_cmd ("debug-file-directory", class_support,
				     &debug_file_directory, _("\
Set the directories where separate debug symbols are searched for."), _("\
Show the directories where separate debug symbols are searched for."), _("\
Separate debug symbols are first searched for in the same\n\
directory as the binary, then in the `.debug' subdirectory,\n\
and lastly at the path of the directory of the binary with\n\
each global debug-file-directory component prepended."),
				     nullptr,
				     show_debug_file_directory,
				     &setlist, &showlist);

  add_setshow_enum_cmd ("symbol-loading", no_class,
			print_symbol_loading_enums, &print_symbol_loading,
			_("\
Set printing of symbol loading messages."), _("\
Show printing of symbol loading messages."), _("\
off   == turn all messages off\n\
brief == print messages for the executable,\n\
	 and brief messages for shared libraries\n\
full  == print messages for the executable,\n\
	 and messages for each shared library."),
			nullptr,
			nullptr,
			&setprintlist, &showprintlist);

  add_setshow_boolean_cmd ("separate-debug-file", no_class,
			   &separate_debug_file_debug, _("\
Set printing of separate debug info file search debug."), _("\
Show printing of separate debug info file search debug."), _("\
When on, VORN prints the searched locations while looking for separate\n\
debug info files."),
			   nullptr, nullptr, &setdebuglist, &showdebuglist);
}
