// The SVR4 dynamic-linker interface.  The dynamic linker keeps r_debug,
// whose r_map heads a chain of link_map records, one per loaded object and
// one chain per linker namespace.  This module reads the chains (or the
// target's XML list) into shared-library entries, follows the linker's
// library events, and at start-up relocates a position-independent
// executable and plants the event breakpoint on the linker.

#include "vorn/defs.h"
#include "vorn/solib-svr4.h"

#include <elf.h>

#include <map>
#include <unordered_map>
#include <unordered_set>

#include "vorn/arch-utils.h"
#include "vorn/auxv.h"
#include "vorn/bfd-elfcore.h"
#include "vorn/bfd-target.h"
#include "vorn/breakpoint.h"
#include "vorn/elfread.h"
#include "vorn/exec.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/memrange.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/probe.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/solib.h"
#include "vorn/solist.h"
#include "vorn/symfile.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vorn/xml-support.h"
#include "vornsupport/filenames.h"
#include "vornsupport/print-utils.h"

/* Dynamic tags looked for.  */
static constexpr int dt_debug = 21;
static constexpr int dt_symbolic = 16;
static constexpr int dt_mips_rld_map = 0x70000016;
static constexpr int dt_mips_rld_map_rel = 0x70000035;

/* The dynamic linker's notification functions, in the order tried.  */
static const char *const solib_break_names[] =
{
  "r_debug_state",
  "_r_debug_state",
  "_dl_debug_state",
  "rtld_db_dlactivity",
  "__dl_rtld_db_dlactivity",
  "_rtld_debug_state",
  nullptr
};

/* Places of the executable to fall back on.  */
static const char *const bkpt_names[] =
{
  "_start",
  "__start",
  "main",
  nullptr
};

/* What a hit of one of the dynamic linker's probes asks for.  */

enum probe_action
{
  /* The probe cannot be used: back to the classic interface.  */
  PROBES_INTERFACE_FAILED,

  /* Nothing to read; the hit matters only to stop-on-solib-events.  */
  DO_NOTHING,

  /* Reread every list.  */
  FULL_RELOAD,

  /* Read what one namespace added, or reread every list.  */
  UPDATE_OR_RELOAD,
};

/* The probes of the dynamic linker and what their hits ask for.  */

struct probe_info
{
  const char *name;
  enum probe_action action;
};

static const struct probe_info probe_info[] =
{
  { "init_start", DO_NOTHING },
  { "init_complete", FULL_RELOAD },
  { "map_start", DO_NOTHING },
  { "map_failed", DO_NOTHING },
  { "reloc_complete", UPDATE_OR_RELOAD },
  { "unmap_start", DO_NOTHING },
  { "unmap_complete", FULL_RELOAD },
};

/* One probe with a breakpoint on it.  */

struct probe_and_action
{
  probe *prob;
  CORE_ADDR address;
  enum probe_action action;
  struct objfile *objfile;
};

/* Per-program-space state.  */

struct svr4_info
{
  svr4_info () = default;
  ~svr4_info ();

  /* The default namespace's r_debug, 0 when not found.  */
  CORE_ADDR debug_base = 0;

  /* A dynamic linker the chain does not list yet.  */
  int debug_loader_offset_p = 0;
  CORE_ADDR debug_loader_offset = 0;
  char *debug_loader_name = nullptr;

  CORE_ADDR main_lm_addr = 0;

  /* The dynamic linker's ".text" and ".plt" in the process.  */
  CORE_ADDR interp_text_sect_low = 0;
  CORE_ADDR interp_text_sect_high = 0;
  CORE_ADDR interp_plt_sect_low = 0;
  CORE_ADDR interp_plt_sect_high = 0;

  /* The last full read came from the target's list.  */
  bool using_xfer = false;

  /* The probes with breakpoints, by address; null while the classic
     interface is in use.  */
  std::unique_ptr<std::unordered_map<CORE_ADDR, probe_and_action>>
    probes_table;

  /* The lists per namespace key: the namespace's r_debug address, or the
     target's "lmid"; key 0 holds a list without namespaces.  */
  std::map<CORE_ADDR, so_list *> solib_lists;
};

static const registry<program_space>::key<svr4_info> solib_svr4_pspace_data;

static void free_solib_lists (svr4_info *info);

svr4_info::~svr4_info ()
{
  free_solib_lists (this);
  xfree (debug_loader_name);
}

static struct svr4_info *
get_svr4_info (program_space *pspace)
{
  struct svr4_info *info = solib_svr4_pspace_data.get (pspace);

  if (info == nullptr)
    info = solib_svr4_pspace_data.emplace (pspace);

  return info;
}

/* Per-architecture data: the layout function.  */

struct solib_svr4_ops
{
  link_map_offsets *(*fetch_link_map_offsets) () = nullptr;
};

static const registry<vornarch>::key<struct solib_svr4_ops> solib_svr4_data;

static struct solib_svr4_ops *
get_ops (struct vornarch *vornarch)
{
  solib_svr4_ops *ops = solib_svr4_data.get (vornarch);
  if (ops == nullptr)
    ops = solib_svr4_data.emplace (vornarch);
  return ops;
}

static struct link_map_offsets *
svr4_fetch_link_map_offsets ()
{
  struct solib_svr4_ops *ops = get_ops (target_vornarch ());

  vorn_assert (ops->fetch_link_map_offsets);
  return ops->fetch_link_map_offsets ();
}

static bool
svr4_have_link_map_offsets ()
{
  struct solib_svr4_ops *ops = get_ops (target_vornarch ());

  return ops->fetch_link_map_offsets != nullptr;
}

/* Memory helpers.  */

static struct type *
data_ptr_type ()
{
  return builtin_type (target_vornarch ())->builtin_data_ptr;
}

/* A data pointer at ADDR; a read error is thrown.  */

static CORE_ADDR
read_data_pointer (CORE_ADDR addr)
{
  struct type *ptr_type = data_ptr_type ();
  vorn::byte_vector buf (ptr_type->length ());
  read_memory (addr, buf.data (), buf.size ());
  return extract_typed_address (buf.data (), ptr_type);
}

static CORE_ADDR
svr4_truncate_ptr (CORE_ADDR addr)
{
  if (vornarch_ptr_bit (target_vornarch ()) == sizeof (CORE_ADDR) * 8)
    return addr;
  return addr & (((CORE_ADDR) 1 << vornarch_ptr_bit (target_vornarch ())) - 1);
}

/* Entries.  */

static lm_info_svr4 *
svr4_lm_info (const so_list *so)
{
  return static_cast<lm_info_svr4 *> (so->lm_info);
}

static so_list *
make_svr4_so (lm_info_svr4 *li)
{
  so_list *so = XCNEW (so_list);
  so->lm_info = li;
  return so;
}

/* Copy NAME into both names of SO, at most 511 characters.  */

static void
set_so_names (so_list *so, const char *name)
{
  strncpy (so->so_name, name, SO_NAME_MAX_PATH_SIZE - 1);
  so->so_name[SO_NAME_MAX_PATH_SIZE - 1] = '\0';
  strcpy (so->so_original_name, so->so_name);
}

static void
svr4_free_so (struct so_list *so)
{
  delete svr4_lm_info (so);
  so->lm_info = nullptr;
}

static void
svr4_clear_so (struct so_list *so)
{
  lm_info_svr4 *li = svr4_lm_info (so);
  if (li != nullptr)
    li->l_addr_p = false;
}

/* Free a list of entries.  */

static void
svr4_free_library_list (so_list *list)
{
  while (list != nullptr)
    {
      so_list *next = list->next;
      free_so (list);
      list = next;
    }
}

static void
free_solib_lists (svr4_info *info)
{
  for (auto &entry : info->solib_lists)
    svr4_free_library_list (entry.second);
  info->solib_lists.clear ();
}

/* The displacement of SO's file ABFD: the link_map's, corrected when the
   dynamic section is elsewhere (a prelinked library moved).  */

static CORE_ADDR
lm_addr_check (const struct so_list *so, bfd *abfd)
{
  lm_info_svr4 *li = svr4_lm_info (so);

  if (!li->l_addr_p)
    {
      struct bfd_section *dyninfo_sect;
      CORE_ADDR l_addr, l_dynaddr, dynaddr;

      l_addr = li->l_addr_inferior;

      if (abfd == nullptr || svr4_fetch_link_map_offsets ()->l_ld_offset < 0)
	goto set_addr;

      l_dynaddr = li->l_ld;

      dyninfo_sect = bfd_get_section_by_name (abfd, ".dynamic");
      if (dyninfo_sect == nullptr)
	goto set_addr;

      dynaddr = bfd_section_vma (dyninfo_sect);

      if (dynaddr + l_addr != l_dynaddr)
	{
	  /* The ELF back ends of the hosts this runs on use 4 KiB
	     pages.  */
	  CORE_ADDR align = 0x1000;

	  l_addr = l_dynaddr - dynaddr;

	  if ((l_addr & (align - 1)) == 0)
	    {
	      if (info_verbose)
		vorn_printf (_("Using PIC (Position Independent Code) "
			       "prelink displacement %s for \"%s\".\n"),
			     paddress (target_vornarch (), l_addr),
			     so->so_name);
	    }
	  else
	    warning (_(".dynamic section for \"%s\" "
		       "is not at the expected address "
		       "(wrong library or version mismatch?)"), so->so_name);
	}

    set_addr:
      li->l_addr = l_addr;
      li->l_addr_p = true;
    }

  return li->l_addr;
}

static void
svr4_relocate_section_addresses (struct so_list *so,
				 struct target_section *sec)
{
  bfd *abfd = sec->the_bfd_section->owner;

  sec->addr = svr4_truncate_ptr (sec->addr + lm_addr_check (so, abfd));
  sec->endaddr = svr4_truncate_ptr (sec->endaddr + lm_addr_check (so, abfd));
}

/* The program headers of the process, from its auxiliary vector.  */

/* The segment of TYPE (the whole table for -1) from process memory, with
   *P_ARCH_SIZE and *BASE_ADDR set when given.  */

static vorn::optional<vorn::byte_vector>
read_program_header (int type, int *p_arch_size, CORE_ADDR *base_addr)
{
  enum bfd_endian byte_order = vornarch_byte_order (target_vornarch ());
  CORE_ADDR at_phdr, at_phent, at_phnum, pt_phdr = 0;
  int arch_size, sect_size;
  CORE_ADDR sect_addr;
  int pt_phdr_p = 0;

  if (target_auxv_search (AT_PHDR, &at_phdr) <= 0)
    return {};
  if (target_auxv_search (AT_PHENT, &at_phent) <= 0)
    return {};
  if (target_auxv_search (AT_PHNUM, &at_phnum) <= 0)
    return {};
  if (at_phdr == 0 || at_phnum == 0)
    return {};

  if (at_phent == sizeof (Elf32_Phdr))
    arch_size = 32;
  else if (at_phent == sizeof (Elf64_Phdr))
    arch_size = 64;
  else
    return {};

  /* A count from the process; a table larger than this is damage.  */
  if (at_phnum > 0xffff)
    return {};

  if (type == -1)
    {
      sect_addr = at_phdr;
      sect_size = at_phent * at_phnum;
    }
  else if (arch_size == 32)
    {
      Elf32_Phdr phdr;
      int i;

      for (i = 0; i < (int) at_phnum; i++)
	{
	  uint32_t p_type;

	  if (target_read_memory (at_phdr + i * sizeof (phdr),
				  (vorn_byte *) &phdr, sizeof (phdr)))
	    return {};

	  p_type = extract_unsigned_integer ((vorn_byte *) &phdr.p_type,
					     4, byte_order);

	  if (p_type == PT_PHDR)
	    {
	      pt_phdr_p = 1;
	      pt_phdr = extract_unsigned_integer ((vorn_byte *) &phdr.p_vaddr,
						  4, byte_order);
	    }

	  if (p_type == (uint32_t) type)
	    break;
	}

      if (i == (int) at_phnum)
	return {};

      sect_addr = extract_unsigned_integer ((vorn_byte *) &phdr.p_vaddr,
					    4, byte_order);
      sect_size = extract_unsigned_integer ((vorn_byte *) &phdr.p_memsz,
					    4, byte_order);
    }
  else
    {
      Elf64_Phdr phdr;
      int i;

      for (i = 0; i < (int) at_phnum; i++)
	{
	  uint32_t p_type;

	  if (target_read_memory (at_phdr + i * sizeof (phdr),
				  (vorn_byte *) &phdr, sizeof (phdr)))
	    return {};

	  p_type = extract_unsigned_integer ((vorn_byte *) &phdr.p_type,
					     4, byte_order);

	  if (p_type == PT_PHDR)
	    {
	      pt_phdr_p = 1;
	      pt_phdr = extract_unsigned_integer ((vorn_byte *) &phdr.p_vaddr,
						  8, byte_order);
	    }

	  if (p_type == (uint32_t) type)
	    break;
	}

      if (i == (int) at_phnum)
	return {};

      sect_addr = extract_unsigned_integer ((vorn_byte *) &phdr.p_vaddr,
					    8, byte_order);
      sect_size = extract_unsigned_integer ((vorn_byte *) &phdr.p_memsz,
					    8, byte_order);
    }

  /* The headers are where the process has them: a moved executable moved
     its segments by as much.  */
  if (pt_phdr_p)
    sect_addr += at_phdr - pt_phdr;

  /* A size from the process; a segment larger than this is damage.  */
  if (sect_size < 0 || sect_size > (1 << 24))
    return {};

  vorn::byte_vector buf (sect_size);
  if (target_read_memory (sect_addr, buf.data (), sect_size))
    return {};

  if (p_arch_size != nullptr)
    *p_arch_size = arch_size;
  if (base_addr != nullptr)
    *base_addr = sect_addr;

  return buf;
}

/* TAG in the process's dynamic segment.  */

static int
scan_dyntag_auxv (int desired_dyntag, CORE_ADDR *ptr, CORE_ADDR *ptr_addr)
{
  enum bfd_endian byte_order = vornarch_byte_order (target_vornarch ());
  int arch_size, step;
  long current_dyntag;
  CORE_ADDR dyn_ptr;
  CORE_ADDR base_addr;

  vorn::optional<vorn::byte_vector> ph_data
    = read_program_header (PT_DYNAMIC, &arch_size, &base_addr);
  if (!ph_data.has_value ())
    return 0;

  step = (arch_size == 32) ? 8 : 16;
  for (vorn_byte *buf = ph_data->data (), *bufend = buf + ph_data->size ();
       buf + step <= bufend; buf += step)
    {
      current_dyntag = extract_unsigned_integer (buf, step / 2, byte_order);
      dyn_ptr = extract_unsigned_integer (buf + step / 2, step / 2,
					  byte_order);

      if (current_dyntag == 0)
	break;

      if (current_dyntag == desired_dyntag)
	{
	  if (ptr != nullptr)
	    *ptr = dyn_ptr;

	  if (ptr_addr != nullptr)
	    *ptr_addr = base_addr + (buf - ph_data->data ());

	  return 1;
	}
    }

  return 0;
}

/* Finding r_debug.  */

static CORE_ADDR
elf_locate_base ()
{
  CORE_ADDR dyn_ptr, dyn_ptr_addr;

  if (!svr4_have_link_map_offsets ())
    return 0;

  bfd *exec_bfd = current_program_space->exec_bfd ();

  /* A pointer to r_debug.  */
  if (vorn_bfd_scan_elf_dyntag (dt_mips_rld_map, exec_bfd, &dyn_ptr, nullptr)
      || scan_dyntag_auxv (dt_mips_rld_map, &dyn_ptr, nullptr))
    {
      struct type *ptr_type = data_ptr_type ();
      vorn_byte *pbuf;
      int pbuf_size = ptr_type->length ();

      pbuf = (vorn_byte *) alloca (pbuf_size);
      if (target_read_memory (dyn_ptr, pbuf, pbuf_size))
	return 0;
      return extract_typed_address (pbuf, ptr_type);
    }

  /* A pointer to r_debug, relative to its own entry.  */
  if (vorn_bfd_scan_elf_dyntag (dt_mips_rld_map_rel, exec_bfd, &dyn_ptr,
				&dyn_ptr_addr)
      || scan_dyntag_auxv (dt_mips_rld_map_rel, &dyn_ptr, &dyn_ptr_addr))
    {
      struct type *ptr_type = data_ptr_type ();
      vorn_byte *pbuf;
      int pbuf_size = ptr_type->length ();

      pbuf = (vorn_byte *) alloca (pbuf_size);
      if (target_read_memory (dyn_ptr + dyn_ptr_addr, pbuf, pbuf_size))
	return 0;
      return extract_typed_address (pbuf, ptr_type);
    }

  /* r_debug itself.  */
  if (vorn_bfd_scan_elf_dyntag (dt_debug, exec_bfd, &dyn_ptr, nullptr)
      || scan_dyntag_auxv (dt_debug, &dyn_ptr, nullptr))
    return dyn_ptr;

  /* A static executable that defines it.  */
  bound_minimal_symbol msymbol
    = lookup_minimal_symbol ("_r_debug", nullptr,
			     current_program_space->symfile_object_file);
  if (msymbol.minsym != nullptr)
    return msymbol.value_address ();

  return 0;
}

/* Members of r_debug.  */

static CORE_ADDR
solib_svr4_r_map (CORE_ADDR debug_base)
{
  struct link_map_offsets *lmo = svr4_fetch_link_map_offsets ();
  CORE_ADDR addr = 0;

  try
    {
      addr = read_data_pointer (debug_base + lmo->r_map_offset);
    }
  catch (const vorn_exception_error &ex)
    {
      exception_print (vorn_stderr, ex);
    }

  return addr;
}

static CORE_ADDR
solib_svr4_r_brk (struct svr4_info *info)
{
  struct link_map_offsets *lmo = svr4_fetch_link_map_offsets ();

  return read_data_pointer (info->debug_base + lmo->r_brk_offset);
}

/* The version of the r_debug at DEBUG_BASE; 0 when unreadable.  */

static ULONGEST
solib_svr4_r_version (CORE_ADDR debug_base)
{
  struct link_map_offsets *lmo = svr4_fetch_link_map_offsets ();
  ULONGEST version = 0;

  try
    {
      version = read_memory_unsigned_integer
	(debug_base + lmo->r_version_offset, lmo->r_version_size,
	 vornarch_byte_order (target_vornarch ()));
    }
  catch (const vorn_exception_error &ex)
    {
      exception_print (vorn_stderr, ex);
    }

  return version;
}

static CORE_ADDR
solib_svr4_r_ldsomap (struct svr4_info *info)
{
  struct link_map_offsets *lmo = svr4_fetch_link_map_offsets ();

  if (solib_svr4_r_version (info->debug_base) < 2
      || lmo->r_ldsomap_offset == -1)
    return 0;

  return read_data_pointer (info->debug_base + lmo->r_ldsomap_offset);
}

/* The next namespace's r_debug after DEBUG_BASE, or 0.  */

static CORE_ADDR
solib_svr4_r_next (CORE_ADDR debug_base)
{
  struct link_map_offsets *lmo = svr4_fetch_link_map_offsets ();

  if (lmo->r_next_offset == -1)
    return 0;

  if (solib_svr4_r_version (debug_base) < 2)
    return 0;

  return read_data_pointer (debug_base + lmo->r_next_offset);
}

/* One link_map at LM_ADDR, or null after a warning.  */

static std::unique_ptr<lm_info_svr4>
lm_info_read (CORE_ADDR lm_addr)
{
  struct link_map_offsets *lmo = svr4_fetch_link_map_offsets ();
  std::unique_ptr<lm_info_svr4> lm_info;

  vorn::byte_vector lm (lmo->link_map_size);

  if (target_read_memory (lm_addr, lm.data (), lmo->link_map_size) != 0)
    warning (_("Error reading shared library list entry at %s"),
	     paddress (target_vornarch (), lm_addr));
  else
    {
      struct type *ptr_type = data_ptr_type ();

      lm_info.reset (new lm_info_svr4);
      lm_info->lm_addr = lm_addr;

      lm_info->l_addr_inferior
	= extract_typed_address (&lm[lmo->l_addr_offset], ptr_type);
      lm_info->l_ld = extract_typed_address (&lm[lmo->l_ld_offset], ptr_type);
      lm_info->l_next = extract_typed_address (&lm[lmo->l_next_offset],
					       ptr_type);
      lm_info->l_prev = extract_typed_address (&lm[lmo->l_prev_offset],
					       ptr_type);
      lm_info->l_name = extract_typed_address (&lm[lmo->l_name_offset],
					       ptr_type);
    }

  return lm_info;
}

/* Read the chain from LM (whose predecessor is PREV_LM) and append its
   entries at **LINK_PTR_PTR; the first record is the main program when
   IGNORE_FIRST.  0 on a broken chain, whose entries so far stay.

   The chain lives in the program's memory and may be damaged: a record
   met twice ends the walk, so a loop never hangs the debugger.  */

static int
svr4_read_so_list (svr4_info *info, CORE_ADDR lm, CORE_ADDR prev_lm,
		   so_list ***link_ptr_ptr, int ignore_first)
{
  CORE_ADDR first_l_name = 0;
  CORE_ADDR next_lm;
  std::unordered_set<CORE_ADDR> visited;

  for (; lm != 0; prev_lm = lm, lm = next_lm)
    {
      if (!visited.insert (lm).second)
	{
	  warning (_("Corrupted shared library list: the entry at %s "
		     "is listed twice"),
		   paddress (target_vornarch (), lm));
	  return 0;
	}

      std::unique_ptr<lm_info_svr4> li = lm_info_read (lm);
      if (li == nullptr)
	return 0;

      next_lm = li->l_next;

      if (li->l_prev != prev_lm)
	{
	  warning (_("Corrupted shared library list: %s != %s"),
		   paddress (target_vornarch (), prev_lm),
		   paddress (target_vornarch (), li->l_prev));
	  return 0;
	}

      /* The first record is the main program, which has no name worth
	 reading.  */
      if (ignore_first && li->l_prev == 0)
	{
	  first_l_name = li->l_name;
	  info->main_lm_addr = li->lm_addr;
	  continue;
	}

      /* At most one character less than the entry holds, terminated.  */
      vorn::unique_xmalloc_ptr<char> buffer
	= target_read_string (li->l_name, SO_NAME_MAX_PATH_SIZE - 1);
      if (buffer == nullptr)
	{
	  /* The vDSO shares the main program's name and has none to
	     read.  */
	  if (first_l_name == 0 || li->l_name != first_l_name)
	    warning (_("Can't read pathname for load map."));
	  continue;
	}

      if (buffer.get ()[0] == '\0'
	  || strcmp (buffer.get (), "main_$main") == 0)
	continue;

      so_list *newobj = make_svr4_so (li.release ());
      set_so_names (newobj, buffer.get ());

      **link_ptr_ptr = newobj;
      *link_ptr_ptr = &newobj->next;
    }

  return 1;
}

/* The target's SVR4 list.  */

struct svr4_library_list
{
  /* Where the next entry without namespace goes.  */
  so_list **tailp = nullptr;
  CORE_ADDR main_lm = 0;
  std::map<CORE_ADDR, so_list *> solib_lists;
};

static void
library_list_start_library (struct vorn_xml_parser *parser,
			    const struct vorn_xml_element *element,
			    void *user_data,
			    std::vector<vorn_xml_value> &attributes)
{
  struct svr4_library_list *list = (struct svr4_library_list *) user_data;
  const char *name
    = (const char *) xml_find_attribute (attributes, "name")->value.get ();
  ULONGEST *lmp
    = (ULONGEST *) xml_find_attribute (attributes, "lm")->value.get ();
  ULONGEST *l_addrp
    = (ULONGEST *) xml_find_attribute (attributes, "l_addr")->value.get ();
  ULONGEST *l_ldp
    = (ULONGEST *) xml_find_attribute (attributes, "l_ld")->value.get ();

  lm_info_svr4 *li = new lm_info_svr4;
  li->lm_addr = *lmp;
  li->l_addr_inferior = *l_addrp;
  li->l_ld = *l_ldp;

  so_list *new_elem = make_svr4_so (li);
  set_so_names (new_elem, name);

  const vorn_xml_value *at_lmid = xml_find_attribute (attributes, "lmid");
  if (at_lmid == nullptr)
    {
      *list->tailp = new_elem;
      list->tailp = &new_elem->next;
    }
  else
    {
      ULONGEST lmid = *(ULONGEST *) at_lmid->value.get ();
      so_list **tail = &list->solib_lists[lmid];
      while (*tail != nullptr)
	tail = &(*tail)->next;
      *tail = new_elem;
    }
}

static void
svr4_library_list_start_list (struct vorn_xml_parser *parser,
			      const struct vorn_xml_element *element,
			      void *user_data,
			      std::vector<vorn_xml_value> &attributes)
{
  struct svr4_library_list *list = (struct svr4_library_list *) user_data;
  const char *version
    = (const char *) xml_find_attribute (attributes, "version")->value.get ();

  if (strcmp (version, "1.0") != 0)
    vorn_xml_error (parser,
		    _("SVR4 Library list has unsupported version \"%s\""),
		    version);

  const vorn_xml_value *main_lm = xml_find_attribute (attributes, "main-lm");
  if (main_lm != nullptr)
    list->main_lm = *(ULONGEST *) main_lm->value.get ();

  list->tailp = &list->solib_lists[0];
}

static const struct vorn_xml_attribute svr4_library_attributes[] =
{
  { "name", VORN_XML_AF_NONE, nullptr, nullptr },
  { "lm", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { "l_addr", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { "l_ld", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { "lmid", VORN_XML_AF_OPTIONAL, vorn_xml_parse_attr_ulongest, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element svr4_library_list_children[] =
{
  {
    "library", svr4_library_attributes, nullptr,
    VORN_XML_EF_REPEATABLE | VORN_XML_EF_OPTIONAL,
    library_list_start_library, nullptr
  },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_attribute svr4_library_list_attributes[] =
{
  { "version", VORN_XML_AF_NONE, nullptr, nullptr },
  { "main-lm", VORN_XML_AF_OPTIONAL, vorn_xml_parse_attr_ulongest, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element svr4_library_list_elements[] =
{
  { "library-list-svr4", svr4_library_list_attributes,
    svr4_library_list_children, VORN_XML_EF_NONE,
    svr4_library_list_start_list, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

static void
svr4_free_library_lists (std::map<CORE_ADDR, so_list *> &lists)
{
  for (auto &entry : lists)
    svr4_free_library_list (entry.second);
  lists.clear ();
}

/* Parse DOCUMENT into LIST; 1 on success.  */

static int
svr4_parse_libraries (const char *document, struct svr4_library_list *list)
{
  list->tailp = nullptr;
  list->main_lm = 0;
  list->solib_lists.clear ();

  if (vorn_xml_parse_quick (_("target library list"), "library-list-svr4.dtd",
			    svr4_library_list_elements, document, list) == 0)
    return 1;

  svr4_free_library_lists (list->solib_lists);
  return 0;
}

static int
svr4_current_sos_via_xfer_libraries (struct svr4_library_list *list,
				     const char *annex)
{
  vorn_assert (annex == nullptr
	       || current_inferior ()->top_target ()
		    ->augmented_libraries_svr4_read ());

  vorn::optional<std::vector<char>> svr4_library_document
    = target_read_stralloc (current_inferior ()->top_target (),
			    TARGET_OBJECT_LIBRARIES_SVR4, annex);
  if (!svr4_library_document.has_value ())
    return 0;

  return svr4_parse_libraries (svr4_library_document->data (), list);
}

/* Rebuilding all lists.  */

static void
svr4_current_sos_direct (struct svr4_info *info)
{
  svr4_library_list library_list;

  free_solib_lists (info);

  info->using_xfer = svr4_current_sos_via_xfer_libraries (&library_list,
							  nullptr) != 0;
  if (info->using_xfer)
    {
      if (library_list.main_lm != 0)
	info->main_lm_addr = library_list.main_lm;

      /* A key 0 that stays always holds libraries without namespace.  */
      auto it_0 = library_list.solib_lists.find (0);
      if (it_0 != library_list.solib_lists.end () && it_0->second == nullptr)
	library_list.solib_lists.erase (it_0);

      info->solib_lists = std::move (library_list.solib_lists);
      return;
    }

  info->debug_base = elf_locate_base ();
  if (info->debug_base == 0)
    return;

  /* A static executable that loaded the dynamic linker later has its
     first record as a library.  */
  int ignore_first = 1;
  bfd *exec_bfd = current_program_space->exec_bfd ();
  if (exec_bfd != nullptr
      && bfd_get_section_by_name (exec_bfd, ".dynamic") == nullptr)
    ignore_first = 0;

  try
    {
      std::unordered_set<CORE_ADDR> seen_namespaces;

      for (CORE_ADDR debug_base = info->debug_base; debug_base != 0;
	   ignore_first = 0, debug_base = solib_svr4_r_next (debug_base))
	{
	  /* The namespace chain lives in the program's memory too.  */
	  if (!seen_namespaces.insert (debug_base).second)
	    {
	      warning (_("Corrupted shared library list: the namespace at "
			 "%s is listed twice"),
		       paddress (target_vornarch (), debug_base));
	      break;
	    }

	  CORE_ADDR lm = solib_svr4_r_map (debug_base);
	  if (lm == 0)
	    continue;

	  so_list *&head = info->solib_lists[debug_base];
	  svr4_free_library_list (head);
	  head = nullptr;
	  so_list **link_ptr = &head;
	  svr4_read_so_list (info, lm, 0, &link_ptr, ignore_first);
	}

      CORE_ADDR lm = solib_svr4_r_ldsomap (info);
      if (lm != 0 && info->solib_lists.find (lm) == info->solib_lists.end ())
	{
	  so_list *&head = info->solib_lists[lm];
	  so_list **link_ptr = &head;
	  svr4_read_so_list (info, lm, 0, &link_ptr, 0);
	}
    }
  catch (...)
    {
      free_solib_lists (info);
      throw;
    }
}

/* A copy of SO with its own lm_info.  */

static so_list *
svr4_copy_library (const so_list *src)
{
  so_list *dst = XCNEW (so_list);
  memcpy (dst, src, sizeof (*dst));
  dst->next = nullptr;
  dst->lm_info = new lm_info_svr4 (*svr4_lm_info (src));
  return dst;
}

/* Copies of every cached list, in key order.  */

static so_list *
svr4_collect_probes_sos (svr4_info *info)
{
  so_list *result = nullptr;
  so_list **tail = &result;

  for (const auto &entry : info->solib_lists)
    for (const so_list *so = entry.second; so != nullptr; so = so->next)
      {
	*tail = svr4_copy_library (so);
	tail = &(*tail)->next;
      }

  return result;
}

/* The probe interface keeps the lists current; without it every request
   reads them.  */
static bool svr4_probes_interface_on (svr4_info *info);

static so_list *
svr4_current_sos_1 (svr4_info *info)
{
  so_list *result = nullptr;

  if (svr4_probes_interface_on (info))
    result = svr4_collect_probes_sos (info);

  if (result == nullptr)
    {
      svr4_current_sos_direct (info);
      result = svr4_collect_probes_sos (info);
    }

  /* The dynamic linker before it put itself in the chain.  */
  if (result == nullptr && info->debug_loader_offset_p)
    {
      lm_info_svr4 *li = new lm_info_svr4;

      li->l_addr = info->debug_loader_offset;
      li->l_addr_inferior = info->debug_loader_offset;
      li->l_addr_p = true;

      result = make_svr4_so (li);
      set_so_names (result, info->debug_loader_name);
    }

  return result;
}

static struct so_list *
svr4_current_sos ()
{
  svr4_info *info = get_svr4_info (current_program_space);
  so_list *so_head = svr4_current_sos_1 (info);
  struct mem_range vsyscall_range;

  /* The vDSO has no file: it is not a library to list.  */
  if (vornarch_vsyscall_range (target_vornarch (), &vsyscall_range)
      && vsyscall_range.length != 0)
    {
      for (so_list **sop = &so_head; *sop != nullptr; sop = &(*sop)->next)
	{
	  so_list *so = *sop;
	  lm_info_svr4 *li = svr4_lm_info (so);

	  if (address_in_mem_range (li->l_ld, &vsyscall_range))
	    {
	      *sop = so->next;
	      free_so (so);
	      break;
	    }
	}
    }

  return so_head;
}

/* Identity.  */

int
svr4_same_1 (const char *known, const char *reported)
{
  if (strcmp (known, reported) == 0)
    return 1;

  /* The dynamic linker is named differently at start and in the list on
     some systems.  */
  static const char *const pairs[][2] =
  {
    { "/usr/lib/ld.so.1", "/lib/ld.so.1" },
    { "/usr/lib/amd64/ld.so.1", "/lib/amd64/ld.so.1" },
    { "/usr/lib/sparcv9/ld.so.1", "/lib/sparcv9/ld.so.1" },
  };
  for (const auto &pair : pairs)
    if (strcmp (known, pair[0]) == 0 && strcmp (reported, pair[1]) == 0)
      return 1;

  return 0;
}

static int
svr4_same (struct so_list *known, struct so_list *reported)
{
  if (!svr4_same_1 (known->so_original_name, reported->so_original_name))
    return 0;

  /* Two loads of one file at different addresses are two libraries.  */
  lm_info_svr4 *lmg = svr4_lm_info (known);
  lm_info_svr4 *lmi = svr4_lm_info (reported);
  return lmg->l_addr_inferior == lmi->l_addr_inferior;
}

/* Core-file data of the dynamic linker's own link map.  */

static int
svr4_keep_data_in_core (CORE_ADDR vaddr, unsigned long size)
{
  struct svr4_info *info = get_svr4_info (current_program_space);

  info->debug_base = elf_locate_base ();
  if (info->debug_base == 0)
    return 0;

  CORE_ADDR ldsomap = solib_svr4_r_ldsomap (info);
  if (ldsomap == 0)
    return 0;

  std::unique_ptr<lm_info_svr4> li = lm_info_read (ldsomap);
  CORE_ADDR name_lm = li != nullptr ? li->l_name : 0;

  return (name_lm >= vaddr && name_lm < vaddr + size);
}

/* The main program of an attached process without symbols.  */

static int
open_symbol_file_object (int from_tty)
{
  CORE_ADDR lm, l_name;
  struct link_map_offsets *lmo = svr4_fetch_link_map_offsets ();
  struct svr4_info *info = get_svr4_info (current_program_space);
  symfile_add_flags add_flags = 0;

  if (from_tty)
    add_flags |= SYMFILE_VERBOSE;

  if (current_program_space->symfile_object_file != nullptr)
    if (!query (_("Attempt to reload symbols from process? ")))
      return 0;

  info->debug_base = elf_locate_base ();
  if (info->debug_base == 0)
    return 0;

  lm = solib_svr4_r_map (info->debug_base);
  if (lm == 0)
    return 0;

  l_name = read_data_pointer (lm + lmo->l_name_offset);
  if (l_name == 0)
    return 0;

  vorn::unique_xmalloc_ptr<char> filename
    = target_read_string (l_name, SO_NAME_MAX_PATH_SIZE - 1);
  if (filename == nullptr)
    {
      warning (_("failed to read exec filename from attached file"));
      return 0;
    }

  symbol_file_add_main (filename.get (), add_flags);

  return 1;
}

CORE_ADDR
svr4_fetch_objfile_link_map (struct objfile *objfile)
{
  struct svr4_info *info = get_svr4_info (objfile->pspace);

  /* The lists name the main program's link map once they are read.  */
  if (info->main_lm_addr == 0)
    solib_add (nullptr, 0, auto_solib_add);

  if (objfile == current_program_space->symfile_object_file)
    return info->main_lm_addr;

  for (so_list *so = current_program_space->so_list; so != nullptr;
       so = so->next)
    if (so->objfile == objfile)
      return svr4_lm_info (so)->lm_addr;

  return 0;
}

/* The namespace key of SO: the list holding the same library.  */

static CORE_ADDR
find_debug_base_for_solib (so_list *solib)
{
  if (solib == nullptr)
    return 0;

  svr4_info *info = get_svr4_info (current_program_space);
  for (const auto &entry : info->solib_lists)
    for (so_list *so = entry.second; so != nullptr; so = so->next)
      if (svr4_same (solib, so))
	return entry.first;

  return 0;
}

static void
svr4_iterate_over_objfiles_in_search_order
  (struct vornarch *vornarch,
   iterate_over_objfiles_in_search_order_cb_ftype cb,
   struct objfile *current_objfile)
{
  bool checked_current_objfile = false;
  if (current_objfile != nullptr)
    {
      if (current_objfile->separate_debug_objfile_backlink != nullptr)
	current_objfile = current_objfile->separate_debug_objfile_backlink;

      bfd *abfd;
      if (current_objfile == current_program_space->symfile_object_file)
	abfd = current_program_space->exec_bfd ();
      else
	abfd = current_objfile->obfd.get ();

      if (abfd != nullptr
	  && vorn_bfd_scan_elf_dyntag (dt_symbolic, abfd, nullptr, nullptr)
	     == 1)
	{
	  checked_current_objfile = true;
	  if (cb (current_objfile))
	    return;
	}
    }

  CORE_ADDR default_debug_base = elf_locate_base ();

  auto namespace_of = [&] (objfile *objf) -> CORE_ADDR
    {
      if (objf == nullptr)
	return default_debug_base;
      if (objf->separate_debug_objfile_backlink != nullptr)
	objf = objf->separate_debug_objfile_backlink;
      for (so_list *so = current_program_space->so_list; so != nullptr;
	   so = so->next)
	if (so->objfile == objf)
	  {
	    CORE_ADDR base = find_debug_base_for_solib (so);
	    return base != 0 ? base : default_debug_base;
	  }
      return default_debug_base;
    };

  CORE_ADDR current_debug_base = namespace_of (current_objfile);

  for (objfile *objfile : current_program_space->objfiles ())
    {
      if (checked_current_objfile && objfile == current_objfile)
	continue;

      if (namespace_of (objfile) != current_debug_base)
	continue;

      if (cb (objfile))
	return;
    }
}

/* Library events.  */

static bool
svr4_probes_interface_on (svr4_info *info)
{
  return info->probes_table != nullptr;
}

static void svr4_update_solib_event_breakpoints ();

/* Register PROB at ADDRESS with ACTION for OBJFILE.  */

static void
register_solib_event_probe (svr4_info *info, struct objfile *objfile,
			    probe *prob, CORE_ADDR address,
			    enum probe_action action)
{
  if (info->probes_table == nullptr)
    info->probes_table.reset
      (new std::unordered_map<CORE_ADDR, probe_and_action> (1));

  /* Two probes at one address are not expected: the first one stays.  */
  info->probes_table->emplace (address,
			       probe_and_action { prob, address, action,
						  objfile });
}

/* The registered probe at ADDRESS, or null.  */

static probe_and_action *
solib_event_probe_at (svr4_info *info, CORE_ADDR address)
{
  if (info->probes_table == nullptr)
    return nullptr;
  auto it = info->probes_table->find (address);
  return it != info->probes_table->end () ? &it->second : nullptr;
}

/* Back to the classic interface: every list is read again on the next
   request.  */

static void
disable_probes_interface (svr4_info *info)
{
  warning (_("Probes-based dynamic linker interface failed.\n"
	     "Reverting to original interface."));

  info->probes_table.reset ();
  free_solib_lists (info);
}

/* Plant a breakpoint on every probe of the dynamic linker in OS's objfile,
   named with the "rtld_" prefix when WITH_PREFIX; false, planting
   nothing, when a probe the interface needs is missing or unusable.  */

static bool
svr4_find_and_create_probe_breakpoints (svr4_info *info,
					struct vornarch *vornarch,
					struct obj_section *os,
					bool with_prefix)
{
  SOLIB_SCOPED_DEBUG_START_END ("objfile=%s, with_prefix=%d",
				os->objfile->original_name.c_str (),
				with_prefix);

  std::vector<probe *> probes[ARRAY_SIZE (probe_info)];

  for (size_t i = 0; i < ARRAY_SIZE (probe_info); i++)
    {
      enum probe_action action = probe_info[i].action;
      std::string name = (with_prefix
			  ? string_printf ("rtld_%s", probe_info[i].name)
			  : std::string (probe_info[i].name));

      probes[i] = find_probes_in_objfile (os->objfile, "rtld",
					  name.c_str ());
      solib_debug_printf ("probe=%s, num found=%zu", name.c_str (),
			  probes[i].size ());

      /* Only the probes that ask for nothing may be missing.  */
      if (probes[i].empty ())
	{
	  if (action == DO_NOTHING)
	    continue;
	  return false;
	}

      for (probe *p : probes[i])
	{
	  if (!p->can_evaluate_arguments ())
	    return false;

	  try
	    {
	      p->get_argument_count (vornarch);
	    }
	  catch (const vorn_exception_error &ex)
	    {
	      exception_print (vorn_stderr, ex);
	      warning (_("Initializing probes-based dynamic linker interface "
			 "failed.\nReverting to original interface."));
	      return false;
	    }
	}
    }

  solib_debug_printf ("using probes interface");

  for (size_t i = 0; i < ARRAY_SIZE (probe_info); i++)
    for (probe *p : probes[i])
      {
	CORE_ADDR address = p->get_relocated_address (os->objfile);

	solib_debug_printf ("name=%s, addr=%s", probe_info[i].name,
			    paddress (vornarch, address));

	create_solib_event_breakpoint (vornarch, address);
	register_solib_event_probe (info, os->objfile, p, address,
				    probe_info[i].action);
      }

  svr4_update_solib_event_breakpoints ();
  return true;
}

/* Set up the event breakpoints for a dynamic linker whose notification
   function is at ADDRESS: its probes when it has them, else a breakpoint
   on the function.  */

static void
svr4_create_solib_event_breakpoints (svr4_info *info, struct vornarch *arch,
				     CORE_ADDR address)
{
  struct obj_section *os = find_pc_section (address);

  if (os == nullptr
      || (!svr4_find_and_create_probe_breakpoints (info, arch, os, false)
	  && !svr4_find_and_create_probe_breakpoints (info, arch, os, true)))
    {
      solib_debug_printf ("falling back to r_brk breakpoint: addr=%s",
			  paddress (arch, address));
      create_solib_event_breakpoint (arch, address);
    }
}

/* The breakpoints of probes that ask for nothing take part only while the
   user stops on library events.  */

static void
svr4_update_solib_event_breakpoints ()
{
  for (breakpoint *bp : all_breakpoints_safe ())
    {
      if (bp->type != bp_shlib_event)
	continue;

      for (bp_location *loc : bp->locations ())
	{
	  struct svr4_info *info = solib_svr4_pspace_data.get (loc->pspace);
	  if (info == nullptr || info->probes_table == nullptr)
	    continue;

	  probe_and_action *pa = solib_event_probe_at (info, loc->address);
	  if (pa == nullptr)
	    continue;

	  if (pa->action == DO_NOTHING)
	    {
	      if (bp->enable_state == bp_disabled && stop_on_solib_events)
		enable_breakpoint (bp);
	      else if (bp->enable_state == bp_enabled
		       && !stop_on_solib_events)
		disable_breakpoint (bp);
	    }
	  break;
	}
    }
}

/* What the hit of PA asks for, after checking its arguments.  */

static enum probe_action
solib_event_probe_action (probe_and_action *pa)
{
  enum probe_action action = pa->action;
  if (action == DO_NOTHING || action == PROBES_INTERFACE_FAILED)
    return action;

  vorn_assert (action == FULL_RELOAD || action == UPDATE_OR_RELOAD);

  /* The namespace and its r_debug are needed; the new link_map is
     optional.  */
  unsigned probe_argc;
  try
    {
      probe_argc = pa->prob->get_argument_count
	(get_frame_arch (get_current_frame ()));
    }
  catch (const vorn_exception_error &ex)
    {
      exception_print (vorn_stderr, ex);
      probe_argc = 0;
    }

  if (probe_argc == 2)
    action = FULL_RELOAD;
  else if (probe_argc < 2)
    action = PROBES_INTERFACE_FAILED;

  return action;
}

/* Read what the namespace whose r_debug is DEBUG_BASE added, from LM on;
   false asks for a full reload.  */

static bool
solist_update_incremental (svr4_info *info, CORE_ADDR debug_base,
			   CORE_ADDR lm)
{
  target_ops *top = current_inferior ()->top_target ();

  if (info->using_xfer && !top->augmented_libraries_svr4_read ())
    return false;

  /* Lists without namespaces cannot be extended by namespace.  */
  if (info->solib_lists.find (0) != info->solib_lists.end ())
    return false;

  so_list **link = &info->solib_lists[debug_base];
  CORE_ADDR prev_lm;

  if (*link == nullptr)
    {
      /* The default namespace is read whole the first time.  */
      if (debug_base == info->debug_base)
	return false;
      prev_lm = 0;
    }
  else
    {
      while ((*link)->next != nullptr)
	link = &(*link)->next;
      prev_lm = svr4_lm_info (*link)->lm_addr;
      link = &(*link)->next;
    }

  if (info->using_xfer)
    {
      struct svr4_library_list library_list;
      std::string annex = string_printf ("lmid=%s;start=%s;prev=%s",
					 phex_nz (debug_base, sizeof (debug_base)),
					 phex_nz (lm, sizeof (lm)),
					 phex_nz (prev_lm, sizeof (prev_lm)));
      if (annex.size () > 63)
	return false;

      if (!svr4_current_sos_via_xfer_libraries (&library_list,
						annex.c_str ()))
	return false;

      /* The answer lists the namespace's new libraries, or libraries
	 without namespace.  */
      so_list *added = nullptr;
      for (auto &entry : library_list.solib_lists)
	if ((entry.first == debug_base || entry.first == 0)
	    && added == nullptr && entry.second != nullptr)
	  {
	    added = entry.second;
	    entry.second = nullptr;
	  }
      svr4_free_library_lists (library_list.solib_lists);
      *link = added;
    }
  else
    {
      if (!svr4_read_so_list (info, lm, prev_lm, &link, 0))
	return false;
    }

  return true;
}

static void
svr4_handle_solib_event ()
{
  struct svr4_info *info = get_svr4_info (current_program_space);

  /* Without probes, or at a pc that is not one of them (another table's
     event), the generic reload does the work.  */
  if (info->probes_table == nullptr)
    return;

  CORE_ADDR pc = regcache_read_pc (get_current_regcache ());
  probe_and_action *pa = solib_event_probe_at (info, pc);
  if (pa == nullptr)
    return;

  enum probe_action action = solib_event_probe_action (pa);
  if (action == PROBES_INTERFACE_FAILED)
    {
      disable_probes_interface (info);
      return;
    }
  if (action == DO_NOTHING)
    return;

  CORE_ADDR debug_base = 0, lm = 0;
  bool reload = false;
  {
    /* The probe's arguments are evaluated without rebuilding the section
       map of libraries that are half loaded.  */
    scoped_restore inhibit_updates
      = inhibit_section_map_updates (current_program_space);

    struct value *val = nullptr;
    try
      {
	val = pa->prob->evaluate_argument (1, get_current_frame ());
      }
    catch (const vorn_exception_error &ex)
      {
	exception_print (vorn_stderr, ex);
	val = nullptr;
      }

    if (val == nullptr)
      {
	disable_probes_interface (info);
	return;
      }

    debug_base = value_as_address (val);
    if (debug_base == 0)
      {
	disable_probes_interface (info);
	return;
      }

    /* A default namespace that moved asks for everything again.  */
    CORE_ADDR default_debug_base = elf_locate_base ();
    if (default_debug_base != info->debug_base)
      {
	info->debug_base = default_debug_base;
	if (info->debug_base != 0)
	  action = FULL_RELOAD;
      }

    if (info->debug_base == 0)
      {
	/* An event of another namespace before the default one is known
	   changes nothing.  */
	try
	  {
	    struct value *lmid_val
	      = pa->prob->evaluate_argument (0, get_current_frame ());
	    if (lmid_val != nullptr && value_as_long (lmid_val) != 0)
	      return;
	  }
	catch (const vorn_exception_error &ex)
	  {
	  }
	disable_probes_interface (info);
	return;
      }

    if (action == UPDATE_OR_RELOAD)
      {
	try
	  {
	    val = pa->prob->evaluate_argument (2, get_current_frame ());
	  }
	catch (const vorn_exception_error &ex)
	  {
	    exception_print (vorn_stderr, ex);
	    disable_probes_interface (info);
	    return;
	  }

	if (val != nullptr)
	  lm = value_as_address (val);
	if (lm == 0)
	  action = FULL_RELOAD;
      }

    reload = action == FULL_RELOAD;
  }

  if (reload || !solist_update_incremental (info, debug_base, lm))
    svr4_current_sos_direct (info);
}

/* The probes of an objfile that goes are forgotten with it.  */

static void
svr4_free_objfile_observer (struct objfile *objfile)
{
  struct svr4_info *info = solib_svr4_pspace_data.get (objfile->pspace);
  if (info == nullptr || info->probes_table == nullptr)
    return;

  for (auto it = info->probes_table->begin ();
       it != info->probes_table->end ();)
    if (it->second.objfile == objfile)
      it = info->probes_table->erase (it);
    else
      ++it;
}

/* Start-up: the dynamic linker's place and its event breakpoint.  */

CORE_ADDR
exec_entry_point (struct bfd *abfd, struct target_ops *targ)
{
  CORE_ADDR addr;

  /* The start address is a code address, or a function descriptor where
     the architecture has them.  */
  addr = vornarch_convert_from_func_ptr_addr (target_vornarch (),
					      bfd_get_start_address (abfd),
					      targ);
  return vornarch_addr_bits_remove (target_vornarch (), addr);
}

/* The predicate of symbol look-ups: NAME, in code or data.  */

static int
cmp_name_and_sec_flags (const asymbol *sym, const void *data)
{
  return (strcmp (sym->name, (const char *) data) == 0
	  && (sym->section->flags & (SEC_CODE | SEC_DATA)) != 0);
}

/* A temporary target over a BFD, closed (and so freed) at the end of its
   scope.  */

struct target_closer
{
  void operator() (target_ops *t) const
  {
    t->close ();
  }
};

typedef std::unique_ptr<target_ops, target_closer> temp_target_up;

static bool
enable_break (struct svr4_info *info, int from_tty)
{
  const char *const *bkpt_namep;
  asection *interp_sect;
  CORE_ADDR sym_addr;

  info->interp_text_sect_low = info->interp_text_sect_high = 0;
  info->interp_plt_sect_low = info->interp_plt_sect_high = 0;

  /* The lists also tell whether the dynamic linker has run.  */
  solib_add (nullptr, from_tty, auto_solib_add);
  sym_addr = 0;
  if (info->debug_base != 0 && solib_svr4_r_map (info->debug_base) != 0)
    sym_addr = solib_svr4_r_brk (info);

  if (sym_addr != 0)
    {
      struct obj_section *os;

      sym_addr = vornarch_addr_bits_remove
	(target_vornarch (),
	 vornarch_convert_from_func_ptr_addr
	   (target_vornarch (), sym_addr, current_inferior ()->top_target ()));

      /* The linker's own load address is the text offset of the objfile
	 that holds the function.  */
      os = find_pc_section (sym_addr);
      if (os != nullptr)
	{
	  bfd *os_bfd = os->objfile->obfd.get ();
	  CORE_ADDR load_addr = os->objfile->text_section_offset ();

	  interp_sect = bfd_get_section_by_name (os_bfd, ".text");
	  if (interp_sect != nullptr)
	    {
	      info->interp_text_sect_low
		= bfd_section_vma (interp_sect) + load_addr;
	      info->interp_text_sect_high
		= info->interp_text_sect_low + bfd_section_size (interp_sect);
	    }
	  interp_sect = bfd_get_section_by_name (os_bfd, ".plt");
	  if (interp_sect != nullptr)
	    {
	      info->interp_plt_sect_low
		= bfd_section_vma (interp_sect) + load_addr;
	      info->interp_plt_sect_high
		= info->interp_plt_sect_low + bfd_section_size (interp_sect);
	    }

	  svr4_create_solib_event_breakpoints (info, target_vornarch (),
					       sym_addr);
	  return true;
	}
    }

  /* The interpreter's path: the executable's ".interp", or the process's
     PT_INTERP segment.  */
  vorn::optional<vorn::byte_vector> interp_name_holder;
  const char *interp_name = nullptr;
  {
    bfd *exec_bfd = current_program_space->exec_bfd ();
    asection *sect = (exec_bfd != nullptr
		      && bfd_get_flavour (exec_bfd) == bfd_target_elf_flavour
		      ? bfd_get_section_by_name (exec_bfd, ".interp")
		      : nullptr);
    if (sect != nullptr)
      {
	int sect_size = bfd_section_size (sect);
	vorn::byte_vector buf (sect_size + 1);
	if (bfd_get_section_contents (exec_bfd, sect, buf.data (), 0,
				      sect_size))
	  {
	    buf[sect_size] = 0;
	    interp_name_holder = std::move (buf);
	  }
      }
    if (!interp_name_holder.has_value ())
      {
	interp_name_holder = read_program_header (PT_INTERP, nullptr, nullptr);
	if (interp_name_holder.has_value ())
	  interp_name_holder->push_back (0);
      }
    if (interp_name_holder.has_value ())
      interp_name = (const char *) interp_name_holder->data ();
  }

  if (interp_name != nullptr)
    {
      CORE_ADDR load_addr = 0;
      int load_addr_found = 0;
      int loader_found_in_list = 0;

      vorn_bfd_ref_ptr tmp_bfd;
      try
	{
	  tmp_bfd = solib_bfd_open (interp_name);
	}
      catch (const vorn_exception &ex)
	{
	}

      if (tmp_bfd == nullptr)
	goto bkpt_at_symbol;

      temp_target_up tmp_bfd_target (target_bfd_reopen (tmp_bfd));

      /* Where the linker is: from the list first.  */
      for (so_list *so = current_program_space->so_list; so != nullptr;
	   so = so->next)
	if (svr4_same_1 (interp_name, so->so_original_name))
	  {
	    load_addr_found = 1;
	    loader_found_in_list = 1;
	    load_addr = lm_addr_check (so, tmp_bfd.get ());
	    break;
	  }

      /* Then from the kernel's word of where it mapped it.  */
      if (!load_addr_found)
	if (target_auxv_search (AT_BASE, &load_addr) > 0)
	  {
	    int addr_bit = vornarch_addr_bit (target_vornarch ());

	    /* An address space narrower than 64 bits wraps.  */
	    if (addr_bit < (int) (sizeof (ULONGEST) * 8))
	      {
		CORE_ADDR space_size = (CORE_ADDR) 1 << addr_bit;
		CORE_ADDR tmp_entry_point
		  = exec_entry_point (tmp_bfd.get (), tmp_bfd_target.get ());

		vorn_assert (load_addr < space_size);

		if (tmp_entry_point < space_size
		    && tmp_entry_point + load_addr >= space_size)
		  load_addr -= space_size;
	      }

	    load_addr_found = 1;
	  }

      /* Last, from where the thread is, at the linker's entry.  */
      if (!load_addr_found)
	{
	  struct regcache *regcache
	    = get_thread_arch_regcache (current_inferior ()->process_target (),
					inferior_ptid, target_vornarch ());

	  load_addr = (regcache_read_pc (regcache)
		       - exec_entry_point (tmp_bfd.get (),
					   tmp_bfd_target.get ()));
	}

      if (!loader_found_in_list)
	{
	  info->debug_loader_name = xstrdup (interp_name);
	  info->debug_loader_offset_p = 1;
	  info->debug_loader_offset = load_addr;
	  solib_add (nullptr, from_tty, auto_solib_add);
	}

      interp_sect = bfd_get_section_by_name (tmp_bfd.get (), ".text");
      if (interp_sect != nullptr)
	{
	  info->interp_text_sect_low
	    = bfd_section_vma (interp_sect) + load_addr;
	  info->interp_text_sect_high
	    = info->interp_text_sect_low + bfd_section_size (interp_sect);
	}
      interp_sect = bfd_get_section_by_name (tmp_bfd.get (), ".plt");
      if (interp_sect != nullptr)
	{
	  info->interp_plt_sect_low
	    = bfd_section_vma (interp_sect) + load_addr;
	  info->interp_plt_sect_high
	    = info->interp_plt_sect_low + bfd_section_size (interp_sect);
	}

      /* The notification function by name.  */
      sym_addr = 0;
      for (bkpt_namep = solib_break_names; *bkpt_namep != nullptr;
	   bkpt_namep++)
	{
	  sym_addr = vorn_bfd_lookup_symbol (tmp_bfd.get (),
					     cmp_name_and_sec_flags,
					     *bkpt_namep);
	  if (sym_addr != 0)
	    break;
	}

      if (sym_addr != 0)
	sym_addr = vornarch_convert_from_func_ptr_addr
	  (target_vornarch (), sym_addr, tmp_bfd_target.get ());

      tmp_bfd_target.reset ();

      if (sym_addr != 0)
	{
	  svr4_create_solib_event_breakpoints (info, target_vornarch (),
					       load_addr + sym_addr);
	  return true;
	}

      warning (_("Unable to find dynamic linker breakpoint function.\n"
		 "VORN will be unable to debug shared library initializers\n"
		 "and track explicitly loaded dynamic code."));
    }

 bkpt_at_symbol:
  /* The executable may define the notification function itself.  */
  objfile *objf = current_program_space->symfile_object_file;
  for (bkpt_namep = solib_break_names; *bkpt_namep != nullptr; bkpt_namep++)
    {
      bound_minimal_symbol msymbol
	= lookup_minimal_symbol (*bkpt_namep, nullptr, objf);
      if (msymbol.minsym != nullptr && msymbol.value_address () != 0)
	{
	  sym_addr = msymbol.value_address ();
	  sym_addr = vornarch_convert_from_func_ptr_addr
	    (target_vornarch (), sym_addr, current_inferior ()->top_target ());
	  svr4_create_solib_event_breakpoints (info, target_vornarch (),
					       sym_addr);
	  return true;
	}
    }

  if (interp_name != nullptr && !current_inferior ()->attach_flag)
    {
      for (bkpt_namep = bkpt_names; *bkpt_namep != nullptr; bkpt_namep++)
	{
	  bound_minimal_symbol msymbol
	    = lookup_minimal_symbol (*bkpt_namep, nullptr, objf);
	  if (msymbol.minsym != nullptr && msymbol.value_address () != 0)
	    {
	      sym_addr = msymbol.value_address ();
	      sym_addr = vornarch_convert_from_func_ptr_addr
		(target_vornarch (), sym_addr,
		 current_inferior ()->top_target ());
	      svr4_create_solib_event_breakpoints (info, target_vornarch (),
						   sym_addr);
	      return true;
	    }
	}
    }
  return false;
}

/* Relocating a position-independent executable.  */

/* The size in bytes of one program header of a file of ARCH_SIZE bits.  */

static size_t
phdr_size (int arch_size)
{
  return arch_size == 32 ? sizeof (Elf32_Phdr) : sizeof (Elf64_Phdr);
}

/* Whether the program headers of the file (BUF_FILE) and of the process
   (BUF_TARGET) agree once the process's are moved back by the comparison
   displacement.  */

static bool
svr4_phdrs_match (bfd *exec_bfd, int arch_size,
		  const vorn::byte_vector &buf_file,
		  vorn::byte_vector &buf_target)
{
  enum bfd_endian byte_order = vornarch_byte_order (target_vornarch ());
  size_t size = phdr_size (arch_size);
  int word = arch_size == 32 ? 4 : 8;
  size_t num = buf_file.size () / size;

  /* Offsets of the fields of the class.  */
  size_t o_type = 0;
  size_t o_vaddr = arch_size == 32 ? 8 : 16;
  size_t o_paddr = arch_size == 32 ? 12 : 24;
  size_t o_filesz = arch_size == 32 ? 16 : 32;
  size_t o_memsz = arch_size == 32 ? 20 : 40;
  size_t o_flags = arch_size == 32 ? 24 : 4;
  size_t o_align = arch_size == 32 ? 28 : 48;

  auto get = [&] (const vorn_byte *p, size_t off, int len)
    {
      return extract_unsigned_integer (p + off, len, byte_order);
    };
  auto put = [&] (vorn_byte *p, size_t off, int len, ULONGEST v)
    {
      store_unsigned_integer (p + off, len, byte_order, v);
    };

  /* The displacement between the first loadable segments, when their
     virtual and physical addresses moved alike.  */
  CORE_ADDR displacement = 0;
  for (size_t i = 0; i < num; i++)
    if (get (buf_file.data () + i * size, o_type, 4) == PT_LOAD)
      {
	const vorn_byte *f = buf_file.data () + i * size;
	const vorn_byte *t = buf_target.data () + i * size;
	CORE_ADDR vaddr = get (t, o_vaddr, word) - get (f, o_vaddr, word);
	CORE_ADDR paddr = get (t, o_paddr, word) - get (f, o_paddr, word);
	if (vaddr == paddr)
	  displacement = vaddr;
	break;
      }

  asection *plt2_asect = bfd_get_section_by_name (exec_bfd, ".plt");

  for (size_t i = 0; i < num; i++)
    {
      const vorn_byte *phdrp = buf_file.data () + i * size;
      vorn_byte *phdr2p = buf_target.data () + i * size;

      if (memcmp (phdrp, phdr2p, size) == 0)
	continue;

      /* Moved back by the displacement.  */
      put (phdr2p, o_vaddr, word, get (phdr2p, o_vaddr, word) - displacement);
      put (phdr2p, o_paddr, word, get (phdr2p, o_paddr, word) - displacement);
      if (memcmp (phdrp, phdr2p, size) == 0)
	continue;

      /* The thread-local storage and the read-only-after-relocation
	 segments may differ in size and flags.  */
      ULONGEST p_type = get (phdrp, o_type, 4);
      if (p_type == PT_TLS || p_type == PT_GNU_RELRO)
	{
	  vorn::byte_vector tmp_phdr (phdrp, phdrp + size);
	  vorn::byte_vector tmp_phdr2 (phdr2p, phdr2p + size);
	  for (vorn::byte_vector *v : { &tmp_phdr, &tmp_phdr2 })
	    {
	      put (v->data (), o_filesz, word, 0);
	      put (v->data (), o_memsz, word, 0);
	      put (v->data (), o_flags, 4, 0);
	      put (v->data (), o_align, word, 0);
	    }
	  if (tmp_phdr == tmp_phdr2)
	    continue;
	}

      /* A ".plt" without contents in the file grows its segment in the
	 process.  */
      if (plt2_asect != nullptr)
	{
	  bfd_size_type plt2_size = bfd_section_size (plt2_asect);
	  ULONGEST filesz = get (phdr2p, o_filesz, word);
	  bool content2 = (bfd_section_flags (plt2_asect)
			   & SEC_HAS_CONTENTS) != 0;

	  if (content2)
	    filesz += plt2_size;
	  else
	    filesz -= plt2_size;
	  put (phdr2p, o_filesz, word, filesz);

	  if (memcmp (phdrp, phdr2p, size) == 0)
	    continue;
	}

      return false;
    }

  return true;
}

/* The displacement of the main executable in the process, when it has
   one that its program headers confirm.  */

static bool
svr4_exec_displacement (CORE_ADDR *displacementp)
{
  CORE_ADDR entry_point, exec_displacement;
  bfd *exec_bfd = current_program_space->exec_bfd ();

  if (exec_bfd == nullptr)
    return false;

  /* Only a shared object or a position-independent executable moves.  */
  if ((bfd_get_file_flags (exec_bfd) & DYNAMIC) == 0)
    return false;

  if (target_auxv_search (AT_ENTRY, &entry_point) <= 0)
    return false;

  exec_displacement = entry_point - bfd_get_start_address (exec_bfd);

  if (bfd_get_flavour (exec_bfd) == bfd_target_elf_flavour)
    {
      /* The ELF back ends of the hosts this runs on use 4 KiB pages: the
	 kernel moves an executable by whole pages.  */
      const CORE_ADDR minpagesize = 0x1000;

      if ((exec_displacement & (minpagesize - 1)) != 0)
	return false;

      int arch_size, arch_size_file;
      vorn::optional<vorn::byte_vector> phdrs_target
	= read_program_header (-1, &arch_size, nullptr);
      vorn::byte_vector phdrs_file
	= read_elf_program_header_bytes (exec_bfd, &arch_size_file);

      /* Without both tables there is nothing to check against.  */
      if (phdrs_target.has_value () && !phdrs_file.empty ())
	{
	  if (phdrs_target->size () != phdrs_file.size ()
	      || arch_size != arch_size_file
	      || phdrs_file.size () < phdr_size (arch_size)
	      || phdrs_file.size () % phdr_size (arch_size) != 0)
	    return false;

	  if (!svr4_phdrs_match (exec_bfd, arch_size, phdrs_file,
				 *phdrs_target))
	    return false;
	}
    }

  if (info_verbose)
    vorn_printf (_("Using PIE (Position Independent Executable) "
		   "displacement %s for \"%s\".\n"),
		 paddress (target_vornarch (), exec_displacement),
		 bfd_get_filename (exec_bfd));

  *displacementp = exec_displacement;
  return true;
}

static void
svr4_relocate_main_executable ()
{
  CORE_ADDR displacement;

  /* A displacement that does not pass the checks leaves the offsets as
     they are.  */
  if (!svr4_exec_displacement (&displacement))
    return;

  objfile *objf = current_program_space->symfile_object_file;
  if (objf != nullptr)
    {
      section_offsets new_offsets (objf->section_offsets.size (),
				   displacement);
      objfile_relocate (objf, new_offsets);
    }
  else if (current_program_space->exec_bfd () != nullptr)
    {
      bfd *exec_bfd = current_program_space->exec_bfd ();
      for (asection *asect = exec_bfd->sections; asect != nullptr;
	   asect = asect->next)
	exec_set_section_address (bfd_get_filename (exec_bfd), asect->index,
				  bfd_section_vma (asect) + displacement);
    }
}

static void
svr4_solib_create_inferior_hook (int from_tty)
{
  struct svr4_info *info = get_svr4_info (current_program_space);

  /* The probes interface and the lists start afresh for the new
     process.  */
  info->probes_table.reset ();
  free_solib_lists (info);

  svr4_relocate_main_executable ();

  if (!target_has_execution ())
    return;

  if (!svr4_have_link_map_offsets ())
    return;

  enable_break (info, from_tty);
}

static int
svr4_in_dynsym_resolve_code (CORE_ADDR pc)
{
  struct svr4_info *info = get_svr4_info (current_program_space);

  return ((pc >= info->interp_text_sect_low
	   && pc < info->interp_text_sect_high)
	  || (pc >= info->interp_plt_sect_low
	      && pc < info->interp_plt_sect_high)
	  || pc_in_section (pc, ".plt")
	  || pc_in_section (pc, ".plt.sec")
	  || in_gnu_ifunc_stub (pc));
}

static void
svr4_clear_solib ()
{
  struct svr4_info *info = get_svr4_info (current_program_space);

  info->debug_base = 0;
  info->debug_loader_offset_p = 0;
  info->debug_loader_offset = 0;
  xfree (info->debug_loader_name);
  info->debug_loader_name = nullptr;
}

/* The operations and their installation.  */

const struct target_so_ops svr4_so_ops =
{
  svr4_relocate_section_addresses,
  svr4_free_so,
  svr4_clear_so,
  svr4_clear_solib,
  svr4_solib_create_inferior_hook,
  svr4_current_sos,
  open_symbol_file_object,
  svr4_in_dynsym_resolve_code,
  solib_bfd_open,
  nullptr,
  svr4_same,
  svr4_keep_data_in_core,
  svr4_update_solib_event_breakpoints,
  svr4_handle_solib_event,
};

void
set_solib_svr4_fetch_link_map_offsets (struct vornarch *vornarch,
				       struct link_map_offsets *(*flmo) ())
{
  struct solib_svr4_ops *ops = get_ops (vornarch);

  ops->fetch_link_map_offsets = flmo;

  set_vornarch_so_ops (vornarch, &svr4_so_ops);
  set_vornarch_iterate_over_objfiles_in_search_order
    (vornarch, svr4_iterate_over_objfiles_in_search_order);
}

/* The generic layouts: the Linux ones differ in r_ldsomap and r_next.  */

struct link_map_offsets *
svr4_ilp32_fetch_link_map_offsets ()
{
  static struct link_map_offsets lmo;
  static struct link_map_offsets *lmp = nullptr;

  if (lmp == nullptr)
    {
      lmp = &lmo;

      lmo.r_version_offset = 0;
      lmo.r_version_size = 4;
      lmo.r_map_offset = 4;
      lmo.r_brk_offset = 8;
      lmo.r_ldsomap_offset = 20;
      lmo.r_next_offset = -1;

      lmo.link_map_size = 20;
      lmo.l_addr_offset = 0;
      lmo.l_name_offset = 4;
      lmo.l_ld_offset = 8;
      lmo.l_next_offset = 12;
      lmo.l_prev_offset = 16;
    }

  return lmp;
}

struct link_map_offsets *
svr4_lp64_fetch_link_map_offsets ()
{
  static struct link_map_offsets lmo;
  static struct link_map_offsets *lmp = nullptr;

  if (lmp == nullptr)
    {
      lmp = &lmo;

      lmo.r_version_offset = 0;
      lmo.r_version_size = 4;
      lmo.r_map_offset = 8;
      lmo.r_brk_offset = 16;
      lmo.r_ldsomap_offset = 40;
      lmo.r_next_offset = -1;

      lmo.link_map_size = 40;
      lmo.l_addr_offset = 0;
      lmo.l_name_offset = 8;
      lmo.l_ld_offset = 16;
      lmo.l_next_offset = 24;
      lmo.l_prev_offset = 32;
    }

  return lmp;
}

void _initialize_svr4_solib ();
void
_initialize_svr4_solib ()
{
  vorn::observers::free_objfile.attach (svr4_free_objfile_observer,
					"solib-svr4");
}
