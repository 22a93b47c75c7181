// The DWARF reader's front door and its expansion of units: recognising
// an object file's DWARF and attaching the per-file and per-objfile state,
// the work queue that loads and expands units into compunit symtabs, the
// cache of loaded units, the unit DIE's file scope, and the reader's
// settings.

#include "vorn/defs.h"

#include <algorithm>
#include <unordered_set>

#include <bfd.h>
#include "vorn/buildsym.h"
#include "vorn/go-lang.h"
#include "vorn/source.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/complaints.h"
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/line-header.h"
#include "vorn/dwarf2/loc.h"
#include "vorn/dwarf2/macro.h"
#include "vorn/dwarf2/public.h"
#include "vorn/dwarf2/read-dwo.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/dwarf2/stringify.h"
#include "vorn/objfiles.h"
#include "vorn/producer.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/vornarch.h"
#include "vorn/vorn_bfd.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"

unsigned int dwarf_read_debug = 0;
unsigned int dwarf_die_debug = 0;
unsigned int dwarf_line_debug = 0;
bool check_physname = false;
bool use_deprecated_index_sections = false;
int dwarf_max_cache_age = 5;

int dwarf2_locexpr_index;
int dwarf2_loclist_index;
int dwarf2_locexpr_block_index;
int dwarf2_loclist_block_index;

/* The per-objfile record's key comes first: its data (loaded units) is
   freed before an unshared per-file record that it refers to.  */
static const registry<objfile>::key<dwarf2_per_objfile>
  dwarf2_objfile_data_key;
static const registry<objfile>::key<dwarf2_per_bfd>
  dwarf2_per_bfd_objfile_data_key;
static const registry<bfd>::key<dwarf2_per_bfd> dwarf2_per_bfd_bfd_data_key;

const struct dwarf2_debug_sections dwarf2_elf_names =
{
  { ".debug_info", ".zdebug_info" },
  { ".debug_abbrev", ".zdebug_abbrev" },
  { ".debug_line", ".zdebug_line" },
  { ".debug_loc", ".zdebug_loc" },
  { ".debug_loclists", ".zdebug_loclists" },
  { ".debug_macinfo", ".zdebug_macinfo" },
  { ".debug_macro", ".zdebug_macro" },
  { ".debug_str", ".zdebug_str" },
  { ".debug_str_offsets", ".zdebug_str_offsets" },
  { ".debug_line_str", ".zdebug_line_str" },
  { ".debug_ranges", ".zdebug_ranges" },
  { ".debug_rnglists", ".zdebug_rnglists" },
  { ".debug_types", ".zdebug_types" },
  { ".debug_addr", ".zdebug_addr" },
  { ".debug_frame", ".zdebug_frame" },
  { ".eh_frame", nullptr },
  { ".vorn_index", ".zvorn_index" },
  { ".debug_names", ".zdebug_names" },
  { ".debug_aranges", ".zdebug_aranges" },
  23
};

/* Per-file and per-objfile state.  */

dwarf2_per_bfd::dwarf2_per_bfd (bfd *obfd, const dwarf2_debug_sections *names,
				bool can_copy_)
  : obfd (obfd), can_copy (can_copy_)
{
  if (names == nullptr)
    names = &dwarf2_elf_names;

  for (asection *sec = obfd->sections; sec != nullptr; sec = sec->next)
    locate_sections (obfd, sec, *names);
}

dwarf2_per_bfd::~dwarf2_per_bfd ()
{
  for (auto &per_cu : all_units)
    {
      per_cu->imported_symtabs.reset ();
      per_cu->free_cached_file_names ();
    }
}

void
dwarf2_per_cu_data::free_cached_file_names ()
{
  if (fnd != nullptr)
    fnd->forget_fullname ();
}

/* The bytes SECTP occupies in its file (compressed, when it is).  */

static bfd_size_type
section_size_in_file (asection *sectp)
{
  if (sectp->compress_status != COMPRESS_SECTION_NONE)
    return sectp->compressed_size;
  return bfd_section_size (sectp);
}

void
dwarf2_per_bfd::locate_sections (bfd *abfd, asection *sectp,
				 const dwarf2_debug_sections &names)
{
  flagword aflag = bfd_section_flags (sectp);

  if ((aflag & SEC_HAS_CONTENTS) == 0)
    ;
  else if (section_size_in_file (sectp)
	   > (bfd_size_type) bfd_get_file_size (abfd))
    {
      bfd_size_type size = section_size_in_file (sectp);
      warning (_("Discarding section %s which has a section size (%s"
		 ") larger than the file size [in module %s]"),
	       bfd_section_name (sectp), phex_nz (size, sizeof (size)),
	       bfd_get_filename (abfd));
    }
  else
    {
      const char *name = bfd_section_name (sectp);
      struct
      {
	const dwarf2_section_names *names;
	dwarf2_section_info *info;
      } table[] = {
	{ &names.info, &info },
	{ &names.abbrev, &abbrev },
	{ &names.line, &line },
	{ &names.loc, &loc },
	{ &names.loclists, &loclists },
	{ &names.macinfo, &macinfo },
	{ &names.macro, &macro },
	{ &names.str, &str },
	{ &names.str_offsets, &str_offsets },
	{ &names.line_str, &line_str },
	{ &names.ranges, &ranges },
	{ &names.rnglists, &rnglists },
	{ &names.addr, &addr },
	{ &names.frame, &frame },
	{ &names.eh_frame, &eh_frame },
	{ &names.vorn_index, &vorn_index },
	{ &names.debug_names, &debug_names },
	{ &names.debug_aranges, &debug_aranges },
      };
      bool found = false;
      for (auto &entry : table)
	if (entry.names->matches (name))
	  {
	    entry.info->s.section = sectp;
	    entry.info->size = bfd_section_size (sectp);
	    found = true;
	    break;
	  }
      if (!found && names.types.matches (name))
	{
	  dwarf2_section_info type_section {};
	  type_section.s.section = sectp;
	  type_section.size = bfd_section_size (sectp);
	  types.push_back (type_section);
	}
    }

  if ((bfd_section_flags (sectp) & (SEC_LOAD | SEC_ALLOC))
      && bfd_section_vma (sectp) == 0)
    has_section_at_zero = true;
}

void
dwarf2_per_bfd::map_info_sections (struct objfile *objfile)
{
  info.read (objfile);
  abbrev.read (objfile);
  line.read (objfile);
  str.read (objfile);
  str_offsets.read (objfile);
  line_str.read (objfile);
  ranges.read (objfile);
  rnglists.read (objfile);
  addr.read (objfile);
  for (auto &section : types)
    section.read (objfile);
}

dwarf2_per_objfile *
get_dwarf2_per_objfile (struct objfile *objfile)
{
  return dwarf2_objfile_data_key.get (objfile);
}

bool
dwarf2_has_info (struct objfile *objfile,
		 const struct dwarf2_debug_sections *names, bool can_copy)
{
  if ((objfile->flags & OBJF_READNEVER) != 0)
    return false;

  dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);

  if (per_objfile == nullptr)
    {
      dwarf2_per_bfd *per_bfd;

      if (vorn_bfd_requires_relocations (objfile->obfd.get ())
	  || (objfile->flags & OBJF_READNOW) != 0)
	{
	  per_bfd = new dwarf2_per_bfd (objfile->obfd.get (), names, can_copy);
	  dwarf2_per_bfd_objfile_data_key.set (objfile, per_bfd);
	}
      else
	{
	  per_bfd = dwarf2_per_bfd_bfd_data_key.get (objfile->obfd.get ());
	  if (per_bfd == nullptr)
	    {
	      per_bfd = new dwarf2_per_bfd (objfile->obfd.get (), names,
					    can_copy);
	      dwarf2_per_bfd_bfd_data_key.set (objfile->obfd.get (), per_bfd);
	    }
	}

      per_objfile = dwarf2_objfile_data_key.emplace (objfile, objfile,
						     per_bfd);
    }

  return (!per_objfile->per_bfd->info.is_virtual
	  && per_objfile->per_bfd->info.s.section != nullptr
	  && !per_objfile->per_bfd->abbrev.is_virtual
	  && per_objfile->per_bfd->abbrev.s.section != nullptr);
}

const char *
read_line_string (dwarf2_per_objfile *per_objfile, const vorn_byte *buf,
		  const vorn_byte *end, unsigned int offset_size)
{
  bfd *abfd = per_objfile->objfile->obfd.get ();
  ULONGEST str_offset = read_offset (abfd, buf, end, offset_size);
  return per_objfile->per_bfd->line_str.read_string (per_objfile->objfile,
						     str_offset,
						     "DW_FORM_line_strp");
}

void
dwarf2_get_section_info (struct objfile *objfile,
			 enum dwarf2_section_enum sect, asection **sectp,
			 const vorn_byte **bufp, bfd_size_type *sizep)
{
  dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);

  if (per_objfile == nullptr)
    {
      *sectp = nullptr;
      *bufp = nullptr;
      *sizep = 0;
      return;
    }

  struct dwarf2_section_info *info;
  switch (sect)
    {
    case DWARF2_DEBUG_FRAME:
      info = &per_objfile->per_bfd->frame;
      break;
    case DWARF2_EH_FRAME:
      info = &per_objfile->per_bfd->eh_frame;
      break;
    default:
      internal_error (_("%s: unexpected section"), __func__);
    }

  info->read (objfile);
  *sectp = info->get_bfd_section ();
  *bufp = info->buffer;
  *sizep = info->size;
}

dwarf2_per_objfile::dwarf2_per_objfile (struct objfile *objfile_,
					dwarf2_per_bfd *per_bfd_)
  : objfile (objfile_), per_bfd (per_bfd_)
{
}

dwarf2_per_objfile::~dwarf2_per_objfile ()
{
  queue.reset ();
  remove_all_cus ();
}

bool
dwarf2_per_objfile::symtab_set_p (const dwarf2_per_cu_data *per_cu) const
{
  return (per_cu->index < m_symtabs.size ()
	  && m_symtabs[per_cu->index] != nullptr);
}

compunit_symtab *
dwarf2_per_objfile::get_symtab (const dwarf2_per_cu_data *per_cu) const
{
  if (per_cu->index < m_symtabs.size ())
    return m_symtabs[per_cu->index];
  return nullptr;
}

void
dwarf2_per_objfile::set_symtab (const dwarf2_per_cu_data *per_cu,
				compunit_symtab *symtab)
{
  if (per_cu->index >= m_symtabs.size ())
    m_symtabs.resize (per_cu->index + 1);
  vorn_assert (m_symtabs[per_cu->index] == nullptr);
  m_symtabs[per_cu->index] = symtab;
}

dwarf2_cu *
dwarf2_per_objfile::get_cu (dwarf2_per_cu_data *per_cu)
{
  auto it = m_dwarf2_cus.find (per_cu);
  if (it == m_dwarf2_cus.end ())
    return nullptr;
  return it->second.get ();
}

void
dwarf2_per_objfile::set_cu (dwarf2_per_cu_data *per_cu,
			    std::unique_ptr<dwarf2_cu> cu)
{
  vorn_assert (get_cu (per_cu) == nullptr);
  m_dwarf2_cus[per_cu] = std::move (cu);
}

void
dwarf2_per_objfile::remove_cu (dwarf2_per_cu_data *per_cu)
{
  m_dwarf2_cus.erase (per_cu);
}

void
dwarf2_per_objfile::remove_all_cus ()
{
  vorn_assert (!queue.has_value ());
  m_dwarf2_cus.clear ();
}

void
dwarf2_per_objfile::age_comp_units ()
{
  dwarf_read_debug_printf_v ("running");

  vorn_assert (!queue.has_value ());

  for (const auto &pair : m_dwarf2_cus)
    pair.second->clear_mark ();

  for (const auto &pair : m_dwarf2_cus)
    {
      dwarf2_cu *cu = pair.second.get ();
      cu->last_used++;
      if (cu->last_used <= dwarf_max_cache_age)
	cu->mark ();
    }

  for (auto it = m_dwarf2_cus.begin (); it != m_dwarf2_cus.end ();)
    {
      dwarf2_cu *cu = it->second.get ();
      if (!cu->is_marked ())
	{
	  dwarf_read_debug_printf_v ("deleting old CU %s",
				     sect_offset_str (cu->per_cu->sect_off));
	  it = m_dwarf2_cus.erase (it);
	}
      else
	++it;
    }
}

/* Loaded units.  */

dwarf2_cu::dwarf2_cu (dwarf2_per_cu_data *per_cu_,
		      dwarf2_per_objfile *per_objfile_)
  : per_cu (per_cu_), per_objfile (per_objfile_), m_mark (false),
    has_loclist (false), checked_producer (false),
    producer_is_mirlox_lt_4_6 (false), producer_is_mirlo_lt_4_3 (false),
    producer_is_mirlo_11 (false), producer_is_icc (false),
    producer_is_icc_lt_14 (false), producer_is_codewarrior (false),
    producer_is_clang (false), processing_has_namespace_info (false)
{
}

dwarf2_cu::~dwarf2_cu () = default;

struct compunit_symtab *
dwarf2_cu::start_compunit_symtab (const char *name, const char *comp_dir,
				  CORE_ADDR low_pc)
{
  vorn_assert (m_builder == nullptr);

  std::string name_for_id_holder;
  const char *name_for_id = name;

  if (!IS_ABSOLUTE_PATH (name) && comp_dir != nullptr)
    {
      name_for_id_holder = path_join (comp_dir, name);
      name_for_id = name_for_id_holder.c_str ();
    }

  m_builder.reset (new struct buildsym_compunit
		   (this->per_objfile->objfile, name, comp_dir, name_for_id,
		    lang (), low_pc));

  list_in_scope = get_builder ()->get_file_symbols ();

  /* The debug format names the DWARF version.  */
  static const char *debugformat_strings[] = {
    "DWARF 2",
    "DWARF 3",
    "DWARF 4",
    "DWARF 5",
  };
  const char *debugformat = "DWARF 2+";
  if (header.version >= 2 && header.version <= 5)
    debugformat = debugformat_strings[header.version - 2];

  get_builder ()->record_debugformat (debugformat);
  get_builder ()->record_producer (producer);

  processing_has_namespace_info = false;

  return get_builder ()->get_compunit_symtab ();
}

buildsym_compunit *
dwarf2_cu::get_builder ()
{
  if (m_builder != nullptr)
    return m_builder.get ();

  if (per_objfile->sym_cu != nullptr)
    return per_objfile->sym_cu->m_builder.get ();

  internal_error (_("dwarf2_cu::get_builder: no builder"));
}

/* The objfile's integer type of SIZE bytes and signedness.  */

static struct type *
dwarf2_objfile_int_type (struct objfile *of, int size, bool unsigned_p)
{
  const struct objfile_type *types = objfile_type (of);
  struct type *candidates[][2] = {
    { types->builtin_char, types->builtin_unsigned_char },
    { types->builtin_short, types->builtin_unsigned_short },
    { types->builtin_int, types->builtin_unsigned_int },
    { types->builtin_long, types->builtin_unsigned_long },
    { types->builtin_long_long, types->builtin_unsigned_long_long },
  };
  for (auto &pair : candidates)
    if (pair[0]->length () == (ULONGEST) size)
      return pair[unsigned_p ? 1 : 0];
  return init_integer_type (of, size * 8, unsigned_p, nullptr);
}

struct type *
dwarf2_cu::addr_sized_int_type (bool unsigned_p) const
{
  return dwarf2_objfile_int_type (per_objfile->objfile, header.addr_size,
				  unsigned_p);
}

struct type *
dwarf2_cu::addr_type () const
{
  struct objfile *objfile = per_objfile->objfile;
  struct type *void_type = objfile_type (objfile)->builtin_void;
  struct type *addr_type = lookup_pointer_type (void_type);
  int addr_size = per_cu->addr_size ();

  if (addr_type->length () == (ULONGEST) addr_size)
    return addr_type;

  return addr_sized_int_type (addr_type->is_unsigned ());
}

void
dwarf2_cu::mark ()
{
  if (m_mark)
    return;
  m_mark = true;

  for (dwarf2_per_cu_data *other : m_dependencies)
    {
      dwarf2_cu *cu = per_objfile->get_cu (other);
      if (cu != nullptr)
	cu->mark ();
    }
}

/* The work queue.  */

dwarf2_queue_item::~dwarf2_queue_item ()
{
  /* An abandoned pass leaves no half-expanded unit behind.  */
  if (per_cu != nullptr && per_cu->queued)
    {
      per_objfile->remove_cu (per_cu);
      per_cu->queued = 0;
    }
}

static void
queue_comp_unit (dwarf2_per_cu_data *per_cu, dwarf2_per_objfile *per_objfile,
		 enum language pretend_language)
{
  per_cu->queued = 1;
  vorn_assert (per_objfile->queue.has_value ());
  per_objfile->queue->emplace_back (per_cu, per_objfile, pretend_language);
}

bool
maybe_queue_comp_unit (struct dwarf2_cu *dependent_cu,
		       dwarf2_per_cu_data *per_cu,
		       dwarf2_per_objfile *per_objfile,
		       enum language pretend_language)
{
  if (dependent_cu != nullptr)
    dependent_cu->add_dependence (per_cu);

  if (per_cu->queued)
    {
      vorn_assert (per_objfile->get_cu (per_cu) != nullptr);
      vorn_assert (!per_objfile->symtab_set_p (per_cu));
      return false;
    }

  bool queued = false;
  if (!per_objfile->symtab_set_p (per_cu))
    {
      /* Outside a pass (a DIE query) nothing is queued.  */
      if (per_objfile->queue.has_value ())
	{
	  queue_comp_unit (per_cu, per_objfile, pretend_language);
	  queued = true;
	}
    }

  dwarf2_cu *cu = per_objfile->get_cu (per_cu);
  if (cu != nullptr)
    cu->last_used = 0;

  return queued && cu == nullptr;
}

void
load_full_comp_unit (dwarf2_per_cu_data *this_cu,
		     dwarf2_per_objfile *per_objfile, dwarf2_cu *existing_cu,
		     bool skip_partial, enum language pretend_language)
{
  vorn_assert (!this_cu->is_debug_types);

  cutu_reader reader (this_cu, per_objfile, nullptr, existing_cu,
		      skip_partial);
  if (reader.dummy_p)
    return;

  struct dwarf2_cu *cu = reader.cu;
  const vorn_byte *info_ptr = reader.info_ptr;

  vorn_assert (!cu->die_hash_created);
  cu->die_hash.reserve (cu->header.get_length () / 12);
  cu->die_hash_created = true;

  if (reader.comp_unit_die->has_children)
    reader.comp_unit_die->child
      = read_die_and_siblings (&reader, reader.info_ptr, &info_ptr,
			       reader.comp_unit_die);
  cu->dies = reader.comp_unit_die;

  prepare_one_comp_unit (cu, cu->dies, pretend_language);

  reader.keep ();
}

dwarf2_cu *
load_cu (dwarf2_per_cu_data *per_cu, dwarf2_per_objfile *per_objfile,
	 bool skip_partial)
{
  if (per_cu->is_debug_types)
    {
      if (per_objfile->get_cu (per_cu) == nullptr)
	load_full_type_unit (static_cast<signatured_type *> (per_cu),
			     per_objfile);
    }
  else
    load_full_comp_unit (per_cu, per_objfile, per_objfile->get_cu (per_cu),
			 skip_partial, language_minimal);

  dwarf2_cu *cu = per_objfile->get_cu (per_cu);
  if (cu == nullptr)
    return nullptr;

  dwarf2_find_base_address (cu->dies, cu);
  return cu;
}

/* Compute the included symtabs of the units expanded in this pass.  */

static void
recursively_compute_inclusions
  (std::vector<compunit_symtab *> *result,
   std::unordered_set<dwarf2_per_cu_data *> &all_children,
   std::unordered_set<compunit_symtab *> &all_type_symtabs,
   dwarf2_per_cu_data *per_cu, dwarf2_per_objfile *per_objfile,
   struct compunit_symtab *immediate_parent)
{
  if (!all_children.insert (per_cu).second)
    return;

  compunit_symtab *cust = per_objfile->get_symtab (per_cu);
  if (cust != nullptr)
    {
      if (per_cu->is_debug_types)
	{
	  if (all_type_symtabs.insert (cust).second)
	    {
	      result->push_back (cust);
	      if (cust->user == nullptr)
		cust->user = immediate_parent;
	    }
	}
      else
	{
	  result->push_back (cust);
	  if (cust->user == nullptr)
	    cust->user = immediate_parent;
	}
    }

  if (!per_cu->imported_symtabs_empty ())
    for (dwarf2_per_cu_data *ptr : *per_cu->imported_symtabs)
      recursively_compute_inclusions (result, all_children, all_type_symtabs,
				      ptr, per_objfile, cust);
}

static void
compute_compunit_symtab_includes (dwarf2_per_cu_data *per_cu,
				  dwarf2_per_objfile *per_objfile)
{
  vorn_assert (!per_cu->is_debug_types);

  if (per_cu->imported_symtabs_empty ())
    return;

  std::vector<compunit_symtab *> result_symtabs;
  compunit_symtab *cust = per_objfile->get_symtab (per_cu);
  if (cust == nullptr)
    return;

  std::unordered_set<dwarf2_per_cu_data *> all_children;
  std::unordered_set<compunit_symtab *> all_type_symtabs;

  for (dwarf2_per_cu_data *ptr : *per_cu->imported_symtabs)
    recursively_compute_inclusions (&result_symtabs, all_children,
				    all_type_symtabs, ptr, per_objfile, cust);

  int len = result_symtabs.size ();
  cust->includes = XOBNEWVEC (&per_objfile->objfile->objfile_obstack,
			      struct compunit_symtab *, len + 1);
  memcpy (cust->includes, result_symtabs.data (),
	  len * sizeof (compunit_symtab *));
  cust->includes[len] = nullptr;
}

static void
process_cu_includes (dwarf2_per_objfile *per_objfile)
{
  for (dwarf2_per_cu_data *iter : per_objfile->per_bfd->just_read_cus)
    if (!iter->is_debug_types)
      compute_compunit_symtab_includes (iter, per_objfile);

  per_objfile->per_bfd->just_read_cus.clear ();
}

/* Register the location functions of the symbols the reader makes,
   once; full symbols need them whatever the order of initialisation.  */

static void
register_dwarf2_symbol_impls ()
{
  static bool registered = false;
  if (registered)
    return;
  registered = true;

  dwarf2_locexpr_index = register_symbol_computed_impl (LOC_COMPUTED,
							&dwarf2_locexpr_funcs);
  dwarf2_loclist_index = register_symbol_computed_impl (LOC_COMPUTED,
							&dwarf2_loclist_funcs);

  dwarf2_locexpr_block_index = register_symbol_block_impl
    (LOC_BLOCK, &dwarf2_block_frame_base_locexpr_funcs);
  dwarf2_loclist_block_index = register_symbol_block_impl
    (LOC_BLOCK, &dwarf2_block_frame_base_loclist_funcs);
}

/* Go functions name their package: the unit's package gets a module
   type and a symbol of that name, so that the package itself can be
   named.  */

static void
fixup_go_packaging (struct dwarf2_cu *cu)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  vorn::unique_xmalloc_ptr<char> package_name;

  for (struct pending *list = *cu->get_builder ()->get_global_symbols ();
       list != nullptr; list = list->next)
    for (int i = 0; i < list->nsyms; ++i)
      {
	struct symbol *sym = list->symbol[i];

	if (sym->language () != language_go || sym->aclass () != LOC_BLOCK)
	  continue;
	vorn::unique_xmalloc_ptr<char> this_package_name
	  = go_symbol_package_name (sym);
	if (this_package_name == nullptr)
	  continue;
	if (package_name == nullptr)
	  package_name = std::move (this_package_name);
	else if (strcmp (package_name.get (), this_package_name.get ()) != 0)
	  complaint (_("Symtab %s has objects from two different Go "
		       "packages: %s and %s"),
		     (sym->symtab () != nullptr
		      ? symtab_to_filename_for_display (sym->symtab ())
		      : objfile_name (objfile)),
		     this_package_name.get (), package_name.get ());
      }

  if (package_name == nullptr)
    return;

  const char *saved_package_name = objfile->intern (package_name.get ());
  struct type *type = init_type (objfile, TYPE_CODE_MODULE, 0,
				 saved_package_name);
  struct symbol *sym
    = new (obstack_alloc (&objfile->objfile_obstack, sizeof (symbol))) symbol;
  sym->set_language (language_go, &objfile->objfile_obstack);
  sym->compute_and_set_names (saved_package_name, false, objfile->per_bfd);
  sym->set_domain (STRUCT_DOMAIN);
  sym->set_aclass_index (LOC_TYPEDEF);
  sym->set_type (type);
  add_symbol_to_list (sym, cu->get_builder ()->get_global_symbols ());
}

/* Expand the compile unit PER_CU, whose DIEs are loaded.  */

static void
process_full_comp_unit (dwarf2_cu *cu, enum language pretend_language)
{
  register_dwarf2_symbol_impls ();

  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  struct vornarch *vornarch = objfile->arch ();
  CORE_ADDR lowpc, highpc;
  struct compunit_symtab *cust;
  CORE_ADDR baseaddr;
  struct block *static_block;
  CORE_ADDR addr;

  baseaddr = objfile->text_section_offset ();

  cu->method_list.clear ();
  cu->rust_unions.clear ();

  dwarf2_find_base_address (cu->dies, cu);

  switch (cu->dies->tag)
    {
    case DW_TAG_compile_unit:
    case DW_TAG_skeleton_unit:
    case DW_TAG_partial_unit:
    case DW_TAG_type_unit:
      break;
    default:
      error (_("Dwarf Error: unexpected tag '%s' at offset %s [in module %s]"),
	     dwarf_tag_name (cu->dies->tag),
	     sect_offset_str (cu->per_cu->sect_off),
	     objfile_name (per_objfile->objfile));
    }

  process_die (cu->dies, cu);

  if (!cu->method_list.empty ())
    compute_delayed_physnames (cu);
  if (cu->lang () == language_rust)
    rust_union_quirks (cu);
  if (cu->lang () == language_go)
    fixup_go_packaging (cu);

  get_scope_pc_bounds (cu->dies, &lowpc, &highpc, cu);
  addr = vornarch_adjust_dwarf2_addr (vornarch, highpc + baseaddr);
  static_block = cu->get_builder ()->end_compunit_symtab_get_static_block
    (addr, 0, 1);

  dwarf2_record_block_ranges (cu->dies, static_block, baseaddr, cu);

  cust = cu->get_builder ()->end_compunit_symtab_from_static_block
    (static_block, SECT_OFF_TEXT (objfile), 0);

  if (cust != nullptr)
    {
      int mirlo_4_minor = producer_is_mirlo_ge_4 (cu->producer);

      if (!(cu->lang () == language_c
	    && cust->primary_filetab ()->language () != language_unknown))
	cust->primary_filetab ()->set_language (cu->lang ());

      if (mirlo_4_minor >= 5)
	{
	  cust->set_epilogue_unwind_valid (true);
	  if (cu->has_loclist)
	    cust->set_locations_valid (true);
	}

      if (cu->call_site_htab != nullptr)
	cust->set_call_site_htab (cu->call_site_htab);
    }

  per_objfile->set_symtab (cu->per_cu, cust);
  per_objfile->per_bfd->just_read_cus.push_back (cu->per_cu);

  cu->reset_builder ();
}

/* Expand the type unit of CU, whose DIEs are loaded, into a compunit
   symtab of its own, with a symtab for each file of its line table.  */

static void
process_full_type_unit (dwarf2_cu *cu)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  struct die_info *die = cu->dies;

  vorn_assert (cu->per_cu->is_debug_types);
  cu->method_list.clear ();
  cu->rust_unions.clear ();

  struct compunit_symtab *cust = cu->start_compunit_symtab ("", nullptr, 0);

  struct attribute *attr = dwarf2_attr (die, DW_AT_stmt_list, cu);
  if (attr != nullptr && attr->form_is_unsigned ())
    {
      line_header_up lh
	= dwarf_decode_line_header ((sect_offset) attr->as_unsigned (), cu,
				    nullptr);
      if (lh != nullptr)
	{
	  cu->owned_line_header = std::move (lh);
	  cu->line_header = cu->owned_line_header.get ();
	  buildsym_compunit *builder = cu->get_builder ();
	  for (file_entry &fe : cu->line_header->file_names ())
	    {
	      start_line_header_subfile (cu, fe, *cu->line_header);
	      subfile *sf = builder->get_current_subfile ();
	      if (sf->symtab == nullptr)
		sf->symtab = allocate_symtab (cust, sf->name.c_str (),
					      sf->name_for_id.c_str ());
	      fe.symtab = sf->symtab;
	    }
	}
    }

  for (struct die_info *child = die->child; child != nullptr && child->tag;
       child = child->sibling)
    process_die (child, cu);

  if (!cu->method_list.empty ())
    compute_delayed_physnames (cu);
  if (cu->lang () == language_rust)
    rust_union_quirks (cu);

  cust = cu->get_builder ()->end_expandable_symtab (0,
						    SECT_OFF_TEXT (objfile));
  if (cust != nullptr
      && (cu->lang () != language_c
	  || cust->primary_filetab ()->language () == language_c))
    cust->primary_filetab ()->set_language (cu->lang ());

  cu->owned_line_header.reset ();
  cu->line_header = nullptr;
  per_objfile->set_symtab (cu->per_cu, cust);
  cu->reset_builder ();
}

static void
process_queue (dwarf2_per_objfile *per_objfile)
{
  dwarf_read_debug_printf ("Expanding one or more symtabs of objfile %s ...",
			   objfile_name (per_objfile->objfile));

  while (!per_objfile->queue->empty ())
    {
      dwarf2_queue_item &item = per_objfile->queue->front ();
      dwarf2_per_cu_data *per_cu = item.per_cu;

      if (!per_objfile->symtab_set_p (per_cu))
	{
	  dwarf2_cu *cu = per_objfile->get_cu (per_cu);
	  if (cu != nullptr)
	    {
	      dwarf_read_debug_printf ("Expanding symtab of CU at offset %s",
				       sect_offset_str (per_cu->sect_off));
	      if (per_cu->is_debug_types)
		process_full_type_unit (cu);
	      else
		process_full_comp_unit (cu, item.pretend_language);
	      dwarf_read_debug_printf ("Done expanding CU at offset %s",
				       sect_offset_str (per_cu->sect_off));
	    }
	}

      per_cu->queued = 0;
      per_objfile->queue->pop_front ();
    }

  dwarf_read_debug_printf ("Done expanding symtabs of %s.",
			   objfile_name (per_objfile->objfile));
}

struct compunit_symtab *
dw2_instantiate_symtab (dwarf2_per_cu_data *per_cu,
			dwarf2_per_objfile *per_objfile, bool skip_partial)
{
  if (per_objfile->symtab_set_p (per_cu))
    return per_objfile->get_symtab (per_cu);

  scoped_restore decrementer = increment_reading_symtab ();

  try
    {
      vorn_assert (!per_objfile->queue.has_value ());
      per_objfile->queue.emplace ();

      queue_comp_unit (per_cu, per_objfile, language_minimal);
      dwarf2_cu *cu = load_cu (per_cu, per_objfile, skip_partial);

      /* An index that does not name a split unit's type units gets all
	 of its DWO file's.  */
      if (!per_cu->is_debug_types && cu != nullptr && cu->dwo_unit != nullptr
	  && per_objfile->per_bfd->index_table != nullptr
	  && !per_objfile->per_bfd->index_table->version_check ()
	  && get_dwp_file (per_objfile) == nullptr)
	queue_and_load_all_dwo_tus (cu);

      process_queue (per_objfile);

      per_objfile->queue.reset ();
      per_objfile->age_comp_units ();
      process_cu_includes (per_objfile);
    }
  catch (...)
    {
      /* The queue's items remove their half-read units.  */
      per_objfile->queue.reset ();
      per_objfile->per_bfd->just_read_cus.clear ();
      per_objfile->remove_all_cus ();
      throw;
    }

  per_objfile->remove_all_cus ();

  return per_objfile->get_symtab (per_cu);
}

/* The unit DIE.  */

void
read_file_scope (struct die_info *die, struct dwarf2_cu *cu)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  CORE_ADDR lowpc = ((CORE_ADDR) -1);
  CORE_ADDR highpc = ((CORE_ADDR) 0);
  struct die_info *child_die;
  CORE_ADDR baseaddr;

  prepare_one_comp_unit (cu, die, cu->lang ());
  baseaddr = objfile->text_section_offset ();

  get_scope_pc_bounds (die, &lowpc, &highpc, cu);

  if (lowpc == ((CORE_ADDR) -1))
    lowpc = highpc;
  lowpc = vornarch_adjust_dwarf2_addr (objfile->arch (), lowpc + baseaddr);

  file_and_directory &fnd = find_file_and_directory (die, cu);
  fnd.intern_comp_dir (objfile);

  cu->start_compunit_symtab (fnd.get_name () != nullptr
			     ? fnd.get_name () : "<unknown>",
			     fnd.get_comp_dir (), lowpc);

  vorn_assert (per_objfile->sym_cu == nullptr);
  scoped_restore restore_sym_cu
    = make_scoped_restore (&per_objfile->sym_cu, cu);

  handle_DW_AT_stmt_list (die, cu, fnd, lowpc, lowpc != highpc);

  /* Macros name their files by the line table's numbers, so they need
     the line header.  */
  struct attribute *attr = dwarf2_attr (die, DW_AT_macros, cu);
  if (attr == nullptr)
    attr = dwarf2_attr (die, DW_AT_GNU_macros, cu);
  if (attr != nullptr && attr->form_is_unsigned ()
      && cu->line_header != nullptr)
    {
      if (dwarf2_attr (die, DW_AT_macro_info, cu) != nullptr)
	complaint (_("CU refers to both DW_AT_macros and DW_AT_macro_info"));
      dwarf_decode_macros (cu, attr->as_unsigned (), 1);
    }
  else
    {
      attr = dwarf2_attr (die, DW_AT_macro_info, cu);
      if (attr != nullptr && attr->form_is_unsigned ()
	  && cu->line_header != nullptr)
	dwarf_decode_macros (cu, attr->as_unsigned (), 0);
    }

  if (die->child != nullptr)
    {
      child_die = die->child;
      while (child_die != nullptr && child_die->tag)
	{
	  process_die (child_die, cu);
	  child_die = child_die->sibling;
	}
    }
  per_objfile->sym_cu = nullptr;
}

/* DIE dumps.  */

static void
dump_die_shallow (struct ui_file *f, int indent, struct die_info *die)
{
  unsigned int i;

  vorn_printf (f, "%*sDie: %s (abbrev %d, offset %s)\n",
	       indent, "", dwarf_tag_name (die->tag), die->abbrev,
	       sect_offset_str (die->sect_off));

  if (die->parent != nullptr)
    vorn_printf (f, "%*s  parent at offset: %s\n",
		 indent, "", sect_offset_str (die->parent->sect_off));

  vorn_printf (f, "%*s  has children: %s\n",
	       indent, "", dwarf_bool_name (die->child != nullptr));

  vorn_printf (f, "%*s  attributes:\n", indent, "");

  for (i = 0; i < die->num_attrs; ++i)
    {
      struct attribute *attr = &die->attrs[i];
      vorn_printf (f, "%*s    %s (%s) ",
		   indent, "",
		   dwarf_attr_name (attr->name),
		   dwarf_form_name (attr->form));

      switch (attr->form)
	{
	case DW_FORM_addr:
	case DW_FORM_addrx:
	case DW_FORM_GNU_addr_index:
	  vorn_puts ("address: ", f);
	  vorn_puts (hex_string (attr->as_address ()), f);
	  break;
	case DW_FORM_block2:
	case DW_FORM_block4:
	case DW_FORM_block:
	case DW_FORM_block1:
	  vorn_printf (f, "block: size %s",
		       pulongest (attr->as_block ()->size));
	  break;
	case DW_FORM_exprloc:
	  vorn_printf (f, "expression: size %s",
		       pulongest (attr->as_block ()->size));
	  break;
	case DW_FORM_data16:
	  vorn_printf (f, "constant of 16 bytes");
	  break;
	case DW_FORM_ref_addr:
	  vorn_puts ("ref address: ", f);
	  vorn_puts (hex_string (attr->as_unsigned ()), f);
	  break;
	case DW_FORM_GNU_ref_alt:
	  vorn_puts ("alt ref address: ", f);
	  vorn_puts (hex_string (attr->as_unsigned ()), f);
	  break;
	case DW_FORM_ref1:
	case DW_FORM_ref2:
	case DW_FORM_ref4:
	case DW_FORM_ref8:
	case DW_FORM_ref_udata:
	  vorn_printf (f, "constant ref: 0x%lx (adjusted)",
		       (long) (attr->as_unsigned ()));
	  break;
	case DW_FORM_data1:
	case DW_FORM_data2:
	case DW_FORM_data4:
	case DW_FORM_data8:
	case DW_FORM_udata:
	  vorn_printf (f, "constant: %s", pulongest (attr->as_unsigned ()));
	  break;
	case DW_FORM_sec_offset:
	  vorn_printf (f, "section offset: %s",
		       pulongest (attr->as_unsigned ()));
	  break;
	case DW_FORM_ref_sig8:
	  vorn_printf (f, "signature: %s", hex_string (attr->as_signature ()));
	  break;
	case DW_FORM_string:
	case DW_FORM_strp:
	case DW_FORM_line_strp:
	case DW_FORM_strx:
	case DW_FORM_GNU_str_index:
	case DW_FORM_GNU_strp_alt:
	  vorn_printf (f, "string: \"%s\" (%s canonicalized)",
		       attr->as_string () ? attr->as_string () : "",
		       attr->string_is_canonical ? "is" : "not");
	  break;
	case DW_FORM_flag:
	  if (attr->as_boolean ())
	    vorn_printf (f, "flag: TRUE");
	  else
	    vorn_printf (f, "flag: FALSE");
	  break;
	case DW_FORM_flag_present:
	  vorn_printf (f, "flag: TRUE");
	  break;
	case DW_FORM_indirect:
	  vorn_printf (f, "unexpected attribute form: DW_FORM_indirect");
	  break;
	case DW_FORM_sdata:
	case DW_FORM_implicit_const:
	  vorn_printf (f, "constant: %s", plongest (attr->as_signed ()));
	  break;
	default:
	  vorn_printf (f, "unsupported attribute form: %d.", attr->form);
	  break;
	}
      vorn_printf (f, "\n");
    }
}

static void
dump_die_1 (struct ui_file *f, int level, int max_level, struct die_info *die)
{
  dump_die_shallow (f, level * 4, die);

  if (die->child != nullptr)
    {
      vorn_printf (f, "%*s  Children:", level * 4, "");
      if (level + 1 < max_level)
	{
	  vorn_printf (f, "\n");
	  for (struct die_info *child = die->child; child != nullptr;
	       child = child->sibling)
	    dump_die_1 (f, level + 1, max_level, child);
	}
      else
	vorn_printf (f, " [not printed, max nesting level reached]\n");
    }
}

void
dump_die (struct die_info *die, int max_level)
{
  if (die != nullptr && 0 < max_level)
    dump_die_1 (vorn_stdlog, 0, max_level, die);
}

/* Settings.  */

struct cmd_list_element *set_dwarf_cmdlist;
struct cmd_list_element *show_dwarf_cmdlist;

static void
show_dwarf_max_cache_age (struct ui_file *file, int from_tty,
			  struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("The upper bound on the age of cached "
		       "DWARF compilation units is %s.\n"),
	       value);
}

static void
show_check_physname (struct ui_file *file, int from_tty,
		     struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Whether to check \"physname\" is %s.\n"),
	       value);
}

void _initialize_dwarf2_read ();
void
_initialize_dwarf2_read ()
{
  add_setshow_prefix_cmd ("dwarf", class_maintenance,
			  _("\
Set DWARF specific variables.\n\
Configure DWARF variables such as the cache size."),
			  _("\
Show DWARF specific variables.\n\
Show DWARF variables such as the cache size."),
			  &set_dwarf_cmdlist, &show_dwarf_cmdlist,
			  &maintenance_set_cmdlist, &maintenance_show_cmdlist);

  add_setshow_zinteger_cmd ("max-cache-age", class_obscure,
			    &dwarf_max_cache_age, _("\
Set the upper bound on the age of cached DWARF compilation units."), _("\
Show the upper bound on the age of cached DWARF compilation units."), _("\
A higher limit means that cached compilation units will be stored\n\
in memory longer, and more total memory will be used.  Zero disables\n\
caching, which can slow down startup."),
			    nullptr,
			    show_dwarf_max_cache_age,
			    &set_dwarf_cmdlist,
			    &show_dwarf_cmdlist);

  add_setshow_zuinteger_cmd ("dwarf-read", no_class, &dwarf_read_debug, _("\
Set debugging of the DWARF reader."), _("\
Show debugging of the DWARF reader."), _("\
When enabled (non-zero), debugging messages are printed during DWARF\n\
reading and symtab expansion.  A value of 1 (one) provides basic\n\
information.  A value greater than 1 provides more verbose information."),
			     nullptr,
			     nullptr,
			     &setdebuglist, &showdebuglist);

  add_setshow_zuinteger_cmd ("dwarf-die", no_class, &dwarf_die_debug, _("\
Set debugging of the DWARF DIE reader."), _("\
Show debugging of the DWARF DIE reader."), _("\
When enabled (non-zero), DIEs are dumped after they are read in.\n\
The value is the maximum depth to print."),
			     nullptr,
			     nullptr,
			     &setdebuglist, &showdebuglist);

  add_setshow_zuinteger_cmd ("dwarf-line", no_class, &dwarf_line_debug, _("\
Set debugging of the dwarf line reader."), _("\
Show debugging of the dwarf line reader."), _("\
When enabled (non-zero), line number entries are dumped as they are read in.\n\
A value of 1 (one) provides basic information.\n\
A value greater than 1 provides more verbose information."),
			     nullptr,
			     nullptr,
			     &setdebuglist, &showdebuglist);

  add_setshow_boolean_cmd ("check-physname", no_class, &check_physname, _("\
Set cross-checking of \"physname\" code against demangler."), _("\
Show cross-checking of \"physname\" code against demangler."), _("\
When enabled, VORN's internal \"physname\" code is checked against\n\
the demangler."),
			   nullptr, show_check_physname,
			   &setdebuglist, &showdebuglist);

  add_setshow_boolean_cmd ("use-deprecated-index-sections",
			   no_class, &use_deprecated_index_sections, _("\
Set whether to use deprecated vorn_index sections."), _("\
Show whether to use deprecated vorn_index sections."), _("\
When enabled, deprecated .vorn_index sections are used anyway.\n\
Normally they are ignored either because of a missing feature or\n\
performance issue.\n\
Warning: This option must be enabled before vorn reads the file."),
			   nullptr,
			   nullptr,
			   &setlist, &showlist);

  register_dwarf2_symbol_impls ();
}

/* DIE queries of DWARF expressions.  */

/* The loaded unit of PER_CU (loading it when needed) and the DIE at
   SECT_OFF in it or in the unit it leads to; *CU receives that DIE's
   unit.  A unit that cannot be loaded or a missing DIE is an error, or
   with QUIET a null DIE.  */

static struct die_info *
query_die (sect_offset sect_off, dwarf2_per_cu_data *per_cu,
	   dwarf2_per_objfile *per_objfile, dwarf2_cu **cu, bool quiet)
{
  struct objfile *objfile = per_objfile->objfile;

  *cu = per_objfile->get_cu (per_cu);
  if (*cu == nullptr)
    *cu = load_cu (per_cu, per_objfile, false);
  if (*cu == nullptr)
    {
      if (quiet)
	return nullptr;
      error (_("Dwarf Error: Dummy CU at %s referenced in module %s"),
	     sect_offset_str (sect_off), objfile_name (objfile));
    }
  struct die_info *die = follow_die_offset (sect_off, per_cu->is_dwz, cu);
  if (die == nullptr && !quiet)
    error (_("Dwarf Error: Cannot find DIE at %s referenced in module %s"),
	   sect_offset_str (sect_off), objfile_name (objfile));
  return die;
}

struct dwarf2_locexpr_baton
dwarf2_fetch_die_loc_sect_off (sect_offset sect_off,
			       dwarf2_per_cu_data *per_cu,
			       dwarf2_per_objfile *per_objfile,
			       vorn::function_view<CORE_ADDR ()> get_frame_pc,
			       bool resolve_abstract_p)
{
  struct die_info *die;
  struct attribute *attr;
  struct dwarf2_locexpr_baton retval;
  struct objfile *objfile = per_objfile->objfile;
  dwarf2_cu *cu;

  die = query_die (sect_off, per_cu, per_objfile, &cu, false);

  attr = dwarf2_attr (die, DW_AT_location, cu);
  if (attr == nullptr && resolve_abstract_p)
    {
      auto it = per_objfile->per_bfd->abstract_to_concrete.find
	(die->sect_off);
      if (it != per_objfile->per_bfd->abstract_to_concrete.end ())
	{
	  CORE_ADDR pc = get_frame_pc ();
	  CORE_ADDR baseaddr = objfile->text_section_offset ();
	  struct vornarch *vornarch = objfile->arch ();

	  for (const auto &cand_off : it->second)
	    {
	      struct dwarf2_cu *cand_cu = cu;
	      struct die_info *cand
		= follow_die_offset (cand_off, per_cu->is_dwz, &cand_cu);
	      if (!cand
		  || !cand->parent
		  || cand->parent->tag != DW_TAG_subprogram)
		continue;

	      CORE_ADDR pc_low, pc_high;
	      get_scope_pc_bounds (cand->parent, &pc_low, &pc_high, cu);
	      if (pc_low == ((CORE_ADDR) -1))
		continue;
	      pc_low = vornarch_adjust_dwarf2_addr (vornarch,
						    pc_low + baseaddr);
	      pc_high = vornarch_adjust_dwarf2_addr (vornarch,
						     pc_high + baseaddr);
	      if (!(pc_low <= pc && pc < pc_high))
		continue;

	      die = cand;
	      attr = dwarf2_attr (die, DW_AT_location, cu);
	      break;
	    }
	}
    }

  if (!attr)
    {
      retval.data = nullptr;
      retval.size = 0;
    }
  else
    {
      if (attr->form_is_section_offset ())
	{
	  struct dwarf2_loclist_baton loclist_baton;
	  CORE_ADDR pc = get_frame_pc ();
	  size_t size;

	  fill_in_loclist_baton (cu, &loclist_baton, attr);

	  retval.data = dwarf2_find_location_expression (&loclist_baton,
							 &size, pc);
	  retval.size = size;
	}
      else
	{
	  if (!attr->form_is_block ())
	    error (_("Dwarf Error: DIE at %s referenced in module %s "
		     "is neither DW_FORM_block* nor DW_FORM_exprloc"),
		   sect_offset_str (sect_off), objfile_name (objfile));

	  struct dwarf_block *block = attr->as_block ();
	  retval.data = block->data;
	  retval.size = block->size;
	}
    }
  retval.is_reference = false;
  retval.per_objfile = per_objfile;
  retval.per_cu = cu->per_cu;

  per_objfile->age_comp_units ();

  return retval;
}

struct dwarf2_locexpr_baton
dwarf2_fetch_die_loc_cu_off (cu_offset offset_in_cu,
			     dwarf2_per_cu_data *per_cu,
			     dwarf2_per_objfile *per_objfile,
			     vorn::function_view<CORE_ADDR ()> get_frame_pc)
{
  sect_offset sect_off = per_cu->sect_off + to_underlying (offset_in_cu);

  return dwarf2_fetch_die_loc_sect_off (sect_off, per_cu, per_objfile,
					get_frame_pc);
}

const vorn_byte *
dwarf2_fetch_constant_bytes (sect_offset sect_off,
			     dwarf2_per_cu_data *per_cu,
			     dwarf2_per_objfile *per_objfile,
			     struct obstack *obstack, LONGEST *len)
{
  struct die_info *die;
  struct attribute *attr;
  const vorn_byte *result = nullptr;
  struct type *type;
  LONGEST value;
  enum bfd_endian byte_order;
  struct objfile *objfile = per_objfile->objfile;
  dwarf2_cu *cu;

  die = query_die (sect_off, per_cu, per_objfile, &cu, false);

  attr = dwarf2_attr (die, DW_AT_const_value, cu);
  if (attr == nullptr)
    return nullptr;

  byte_order = (bfd_big_endian (objfile->obfd.get ())
		? BFD_ENDIAN_BIG : BFD_ENDIAN_LITTLE);

  switch (attr->form)
    {
    case DW_FORM_addr:
    case DW_FORM_addrx:
    case DW_FORM_GNU_addr_index:
      {
	vorn_byte *tem;

	*len = cu->header.addr_size;
	tem = (vorn_byte *) obstack_alloc (obstack, *len);
	dwarf_store_unsigned (tem, *len, byte_order, attr->as_address ());
	result = tem;
      }
      break;
    case DW_FORM_string:
    case DW_FORM_strp:
    case DW_FORM_strx:
    case DW_FORM_GNU_str_index:
    case DW_FORM_GNU_strp_alt:
      result = (const vorn_byte *) attr->as_string ();
      *len = result == nullptr ? 0 : strlen ((const char *) result);
      break;
    case DW_FORM_block1:
    case DW_FORM_block2:
    case DW_FORM_block4:
    case DW_FORM_block:
    case DW_FORM_exprloc:
    case DW_FORM_data16:
      {
	struct dwarf_block *block = attr->as_block ();
	result = block->data;
	*len = block->size;
      }
      break;

    case DW_FORM_data1:
    case DW_FORM_data2:
    case DW_FORM_data4:
    case DW_FORM_data8:
      {
	static const int bits[] = { 8, 16, 32, 64 };
	int which = (attr->form == DW_FORM_data1 ? 0
		     : attr->form == DW_FORM_data2 ? 1
		     : attr->form == DW_FORM_data4 ? 2 : 3);
	type = die_type (die, cu);
	result = dwarf2_const_value_data (attr, obstack, cu, &value,
					  bits[which]);
	if (result == nullptr)
	  result = write_constant_as_bytes (obstack, byte_order, type, value,
					    len);
      }
      break;

    case DW_FORM_sdata:
    case DW_FORM_implicit_const:
      type = die_type (die, cu);
      result = write_constant_as_bytes (obstack, byte_order, type,
					attr->as_signed (), len);
      break;

    case DW_FORM_udata:
      type = die_type (die, cu);
      result = write_constant_as_bytes (obstack, byte_order, type,
					attr->as_unsigned (), len);
      break;

    default:
      complaint (_("unsupported const value attribute form: '%s'"),
		 dwarf_form_name (attr->form));
      break;
    }

  return result;
}

struct type *
dwarf2_fetch_die_type_sect_off (sect_offset sect_off,
				dwarf2_per_cu_data *per_cu,
				dwarf2_per_objfile *per_objfile,
				const char **var_name)
{
  struct die_info *die;
  dwarf2_cu *cu;

  die = query_die (sect_off, per_cu, per_objfile, &cu, true);
  if (die == nullptr)
    return nullptr;

  if (var_name != nullptr)
    *var_name = var_decl_name (die, cu);
  return die_type (die, cu);
}

struct type *
dwarf2_get_die_type (cu_offset die_offset, dwarf2_per_cu_data *per_cu,
		     dwarf2_per_objfile *per_objfile)
{
  sect_offset die_offset_sect = per_cu->sect_off + to_underlying (die_offset);
  return get_die_type_at_offset (die_offset_sect, per_cu, per_objfile);
}
