// Indexing a file's DWARF: the cooked indexer that scans one unit's DIEs
// into index entries and address ranges, the parallel build over all
// units on the worker pool, the .debug_aranges reader, the per-unit
// file-name tables, and the quick symbol functions through which symbol
// lookups reach the index and expand units.

#include "vorn/defs.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_set>

#include <bfd.h>
#include "vorn/block.h"
#include "vorn/complaints.h"
#include "vorn/dwarf2/cooked-index.h"
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/line-header.h"
#include "vorn/dwarf2/public.h"
#include "vorn/dwarf2/read-dwo.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/dwarf2/stringify.h"
#include "vorn/filename-seen-cache.h"
#include "vorn/objfiles.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/source.h"
#include "vorn/split-name.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/vornarch.h"
#include "vorn/vorn-hip-test-mode.h"
#include "vornsupport/filenames.h"
#include "vornsupport/parallel-for.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/stack-guard.h"

/* Index DIE nesting deeper than this is refused, as by the DIE reader.  */
static const int max_index_nesting = 1024;

/* Keys of the DIE-range map: the offset, with bit 63 for the
   supplementary file.  */

static CORE_ADDR
form_addr (sect_offset offset, bool is_dwz)
{
  // Offset 0x40 stays 0x40 for the main file and becomes 0x8000000000000040 for the supplementary
  // one. Without the extra bit, DIEs at equal offsets in the two files would share a key, and a
  // scope from one file could be taken for the parent of a DIE in the other.
  CORE_ADDR value = to_underlying (offset);
  if (is_dwz)
    value |= ((CORE_ADDR) 1) << (8 * sizeof (CORE_ADDR) - 1);
  return value;
}

/* What one indexing thread fills.  */

class cooked_index_storage
{
public:
  // The index exists from the start because entries are added while DIEs are scanned, and because
  // its own obstack later holds the fixed address map. There is no locking in this class: each
  // share of the parallel build makes its own storage, and the main thread has a separate one.
  cooked_index_storage ()
    : m_index (new cooked_index)
  {
  }

  // Indexers hold a plain pointer to their storage, and get_reader and preserve hand out plain
  // pointers into it, so it must stay in place while an indexer uses it.
  DISABLE_COPY_AND_ASSIGN (cooked_index_storage);

  abbrev_cache *get_abbrev_cache () { return &m_abbrev_cache; }

  // Null when the unit was not kept by an earlier preserve. The storage still owns the reader it
  // returns, so callers must not delete it.
  cutu_reader *get_reader (dwarf2_per_cu_data *per_cu)
  {
    auto it = m_reader_hash.find (per_cu->index);
    return it == m_reader_hash.end () ? nullptr : it->second.get ();
  }

  // Takes ownership of READER and keeps it until the storage goes away, so that several references
  // into one unit cost a single opening. The returned pointer stays good even when the hash table
  // grows, since the table holds pointers and not the readers themselves.
  cutu_reader *preserve (std::unique_ptr<cutu_reader> reader)
  {
    // The abbreviation table passes from the reader to the cache, where later readers opened with
    // the same cache can use it. This has to come before READER is moved from below.
    m_abbrev_cache.add (reader->release_abbrev_table ());
    unsigned index = reader->cu->per_cu->index;
    // Indexing creates a null slot for a unit not met before. A filled slot would mean the unit
    // was opened twice, and replacing its reader would leave earlier callers with dangling
    // pointers; ensure_cu_exists asks get_reader first to prevent that.
    auto &slot = m_reader_hash[index];
    vorn_assert (slot == nullptr);
    slot = std::move (reader);
    return slot.get ();
  }

  const cooked_index_entry *add (sect_offset die_offset, unsigned tag,
				 cooked_index_flag flags, const char *name,
				 const cooked_index_entry *parent_entry,
				 dwarf2_per_cu_data *per_cu)
  {
    return m_index->add (die_offset, tag, flags, name, parent_entry, per_cu);
  }

  // Ends the filling: m_index is null afterwards, so neither add nor a second release may follow.
  // The address map is copied to a fixed one on the index's own obstack, because m_addrmap dies
  // with this storage while the index lives on.
  std::unique_ptr<cooked_index> release ()
  {
    addrmap_fixed *fixed
      = new (m_index->storage ()) addrmap_fixed (m_index->storage (),
						 &m_addrmap);
    m_index->install_addrmap (fixed);
    return std::move (m_index);
  }

  addrmap_mutable *get_addrmap () { return &m_addrmap; }

private:
  // Declared first and therefore destroyed last, after the readers in m_reader_hash, whose
  // abbreviation tables were handed over to this cache.
  abbrev_cache m_abbrev_cache;
  // Keyed by the unit's index in the per-BFD list, not by section offset, which may be the same
  // for units of different sections or files.
  std::unordered_map<unsigned, std::unique_ptr<cutu_reader>> m_reader_hash;
  std::unique_ptr<cooked_index> m_index;
  // Unrelocated address ranges, each mapped to its dwarf2_per_cu_data. Mutable while scanning
  // because ranges arrive in DIE order rather than address order.
  addrmap_mutable m_addrmap;
};

/* Scans the DIEs of one unit into entries.  */

class cooked_indexer
{
public:
  // LANGUAGE must already be known, so callers run prepare_one_comp_unit first. It stays the same
  // for the whole scan, also while the DIEs of an imported unit are read.
  cooked_indexer (cooked_index_storage *storage, dwarf2_per_cu_data *per_cu,
		  enum language language)
    : m_index_storage (storage), m_per_cu (per_cu), m_language (language)
  {
  }

  DISABLE_COPY_AND_ASSIGN (cooked_indexer);

  void make_index (cutu_reader *reader);

private:
  void check_bounds (cutu_reader *reader);

  cutu_reader *ensure_cu_exists (cutu_reader *reader,
				 dwarf2_per_objfile *per_objfile,
				 sect_offset sect_off, bool is_dwz,
				 bool for_scanning);

  // NAME, LINKAGE_NAME, FLAGS and PARENT_ENTRY are both input and output: when the call follows an
  // origin, values found earlier are kept and only gaps are filled. SIBLING_OFFSET may be null.
  // MAYBE_DEFER is left alone unless the scope of the origin cannot be known yet. The result
  // points just past the attributes of the DIE at INFO_PTR.
  const vorn_byte *scan_attributes (dwarf2_per_cu_data *scanning_per_cu,
				    cutu_reader *reader,
				    const vorn_byte *watermark_ptr,
				    const vorn_byte *info_ptr,
				    const abbrev_info *abbrev,
				    const char **name,
				    const char **linkage_name,
				    cooked_index_flag *flags,
				    sect_offset *sibling_offset,
				    const cooked_index_entry **parent_entry,
				    CORE_ADDR *maybe_defer,
				    bool for_specification, int depth);

  const vorn_byte *index_imported_unit (cutu_reader *reader,
					const vorn_byte *info_ptr,
					const abbrev_info *abbrev, int depth);

  const vorn_byte *recurse (cutu_reader *reader, const vorn_byte *info_ptr,
			    const cooked_index_entry *parent_entry,
			    bool fully, int depth);

  const vorn_byte *index_dies (cutu_reader *reader, const vorn_byte *info_ptr,
			       const cooked_index_entry *parent_entry,
			       bool fully, int depth);

  // An entry held back because its origin lies further on in the unit, where the enclosing scope
  // has not been recorded. make_index adds these after the scan.
  struct deferred_entry
  {
    sect_offset die_offset;
    const char *name;
    // The origin's place as a form_addr key, ready for a lookup in m_die_range_map.
    CORE_ADDR spec_offset;
    unsigned tag;
    cooked_index_flag flags;
    /* The scope of the DIE itself, for a declaration outside every
       scope.  */
    const cooked_index_entry *fallback_parent;
  };

  cooked_index_storage *m_index_storage;
  // The unit that new entries name. DIEs of an imported unit are also entered under this one, so a
  // name found in a partial unit leads to expanding the importer.
  dwarf2_per_cu_data *m_per_cu;
  enum language m_language;
  // Maps the DIE offsets covered by a scope to that scope's entry, with form_addr keys. recurse
  // fills it, and the handling of origins looks up in it which scope a declaration sits in.
  addrmap_mutable m_die_range_map;
  std::vector<deferred_entry> m_deferred_entries;
};

/* The unrelocated form of an address range read from DWARF: adjusted by
   the architecture as a relocated address would be.  */

static void
add_unrelocated_range (addrmap_mutable *map, struct objfile *objfile,
		       CORE_ADDR low, CORE_ADDR high_exclusive, void *datum)
{
  // The architecture's adjustment works on relocated addresses, so the base is added before the
  // call and taken off again after it; the map itself stays unrelocated and can serve the file at
  // any load address.
  struct vornarch *vornarch = objfile->arch ();
  CORE_ADDR baseaddr = objfile->text_section_offset ();
  CORE_ADDR lo = vornarch_adjust_dwarf2_addr (vornarch, low + baseaddr)
		 - baseaddr;
  CORE_ADDR hi = vornarch_adjust_dwarf2_addr (vornarch,
					      high_exclusive + baseaddr)
		 - baseaddr;
  // Drops empty and reversed ranges, for which hi - 1 would lie below lo. The map wants an
  // inclusive end: with no adjustment, 0x1000 up to 0x1040 is stored as 0x1000 to 0x103f.
  if (hi > lo)
    map->set_empty (lo, hi - 1, datum);
}

void
cooked_indexer::check_bounds (cutu_reader *reader)
{
  // The unit's addresses are already in a map, from .debug_aranges or an earlier call, so there is
  // nothing to collect.
  if (reader->cu->per_cu->addresses_seen)
    return;

  dwarf2_cu *cu = reader->cu;

  CORE_ADDR best_lowpc = 0, best_highpc = 0;
  // The base address has to be in place before the bounds are read, since entries of a range list
  // may be relative to it.
  dwarf2_find_base_address (reader->comp_unit_die, cu);
  enum pc_bounds_kind cu_bounds_kind
    = dwarf2_get_pc_bounds (reader->comp_unit_die, &best_lowpc, &best_highpc,
			    cu, m_index_storage->get_addrmap (), cu->per_cu);
  // One contiguous low/high pair describes the whole unit, so it is entered here and
  // addresses_seen turns off the collecting of ranges from single DIEs. For other kinds of bounds
  // the flag stays clear, and scan_attributes goes on adding the ranges of functions and
  // variables.
  if (cu_bounds_kind == PC_BOUNDS_HIGH_LOW && best_lowpc < best_highpc)
    {
      add_unrelocated_range (m_index_storage->get_addrmap (),
			     cu->per_objfile->objfile, best_lowpc,
			     best_highpc, cu->per_cu);
      cu->per_cu->addresses_seen = true;
    }
}

// Finds or opens the reader for the unit that holds SECT_OFF. With FOR_SCANNING the caller wants
// to index that unit and gets null when somebody else has claimed it; without it the caller only
// wants to read an origin, which any number of callers may do. Null also stands for a unit with no
// DIEs below its unit DIE. A newly opened reader belongs to the storage.
cutu_reader *
cooked_indexer::ensure_cu_exists (cutu_reader *reader,
				  dwarf2_per_objfile *per_objfile,
				  sect_offset sect_off, bool is_dwz,
				  bool for_scanning)
{
  // Both tests are needed: equal offsets in the main and the supplementary file belong to
  // different units.
  if (is_dwz == reader->cu->per_cu->is_dwz
      && reader->cu->header.offset_in_cu_p (sect_off))
    return reader;

  dwarf2_per_cu_data *per_cu
    = dwarf2_find_containing_comp_unit (sect_off, is_dwz,
					per_objfile->per_bfd);

  if (for_scanning)
    {
      // The exchange from false to true succeeds for a single caller across all threads, so a
      // partial unit imported from many places is indexed once, by the first importer to get here.
      // The flag is claimed before the unit is opened, which keeps two threads from doing the work
      // side by side.
      bool nope = false;
      if (!per_cu->scanned.compare_exchange_strong (nope, true))
	return nullptr;
    }
  if (per_cu == m_per_cu)
    return reader;

  cutu_reader *result = m_index_storage->get_reader (per_cu);
  if (result == nullptr)
    {
      std::unique_ptr<cutu_reader> new_reader
	(new cutu_reader (per_cu, per_objfile, nullptr, nullptr, false,
			  m_index_storage->get_abbrev_cache ()));

      // A unit without children has nothing to index or refer to. Its reader is dropped here
      // rather than kept in the storage.
      if (new_reader->dummy_p || new_reader->comp_unit_die == nullptr
	  || !new_reader->comp_unit_die->has_children)
	return nullptr;

      // Sets up the unit's language and other per-unit data before anyone reads its DIEs. This
      // happens once per reader, since preserved readers come back through get_reader.
      prepare_one_comp_unit (new_reader->cu, new_reader->comp_unit_die,
			     language_minimal);
      result = m_index_storage->preserve (std::move (new_reader));
    }

  if (result->dummy_p || !result->comp_unit_die->has_children)
    return nullptr;

  // Address ranges are collected for a unit that is going to be indexed, not for one that is
  // opened just to follow an origin.
  if (for_scanning)
    check_bounds (result);

  return result;
}

// Reads the attributes in one pass, then settles what a declaration may contribute, then follows
// DW_AT_specification and its like by calling itself on the origin DIE, and last, for the
// outermost DIE only, enters addresses and fixes up flags. The order matters: the origin may still
// supply a name or clear IS_STATIC, and the final step relies on both.
const vorn_byte *
cooked_indexer::scan_attributes (dwarf2_per_cu_data *scanning_per_cu,
				 cutu_reader *reader,
				 const vorn_byte *watermark_ptr,
				 const vorn_byte *info_ptr,
				 const abbrev_info *abbrev,
				 const char **name,
				 const char **linkage_name,
				 cooked_index_flag *flags,
				 sect_offset *sibling_offset,
				 const cooked_index_entry **parent_entry,
				 CORE_ADDR *maybe_defer,
				 bool for_specification, int depth)
{
  bool origin_is_dwz = false;
  bool is_declaration = false;
  // Zero means that there is no origin. No DIE can have that offset, since a unit header comes
  // first in the section.
  sect_offset origin_offset {};

  std::optional<CORE_ADDR> low_pc;
  std::optional<CORE_ADDR> high_pc;
  bool high_pc_relative = false;

  // DEPTH counts the origins followed so far. Two DIEs naming each other as origin would otherwise
  // recurse until the stack ran out; here the chain ends with an error after 1024 steps.
  if (depth >= max_index_nesting)
    error (_("Dwarf Error: DW_AT_specification or DW_AT_abstract_origin"
	     " of DIE at %s leads into a loop [in module %s]"),
	   hex_string (info_ptr - reader->buffer),
	   bfd_get_filename (reader->abfd));

  for (int i = 0; i < abbrev->num_attrs; ++i)
    {
      attribute attr;
      info_ptr = read_attribute (reader, &attr, &abbrev->attrs[i], info_ptr);
      if (attr.requires_reprocessing)
	read_attribute_reprocess (reader, &attr, abbrev->tag);

      /* Only the attributes that matter are decoded further.  */
      switch (attr.name)
	{
	// Null when following an origin: the origin's sibling says nothing about where the scan of the
	// first DIE continues.
	case DW_AT_sibling:
	  if (sibling_offset != nullptr)
	    *sibling_offset = attr.get_ref_die_offset ();
	  break;

	case DW_AT_name:
	  switch (abbrev->tag)
	    {
	    // The name of a unit DIE is its source file, not a symbol, so it must not become an entry.
	    case DW_TAG_compile_unit:
	    case DW_TAG_partial_unit:
	    case DW_TAG_type_unit:
	      break;
	    default:
	      // The first name found wins, so a definition's own name is kept when its origin has one
	      // too.
	      if (*name == nullptr)
		*name = attr.as_string ();
	      break;
	    }
	  break;

	case DW_AT_linkage_name:
	case DW_AT_MIPS_linkage_name:
	  if (*linkage_name == nullptr)
	    {
	      *linkage_name = attr.as_string ();
	      if (*linkage_name != nullptr)
		*linkage_name = vorn_hip_test_mode_frob_names
		  (reader->cu->per_objfile->objfile, *linkage_name);
	    }
	  break;

	case DW_AT_main_subprogram:
	  if (attr.as_boolean ())
	    *flags |= IS_MAIN;
	  break;

	case DW_AT_declaration:
	  is_declaration = attr.as_boolean ();
	  break;

	case DW_AT_specification:
	case DW_AT_abstract_origin:
	case DW_AT_extension:
	  origin_offset = attr.get_ref_die_offset ();
	  origin_is_dwz = attr.form == DW_FORM_GNU_ref_alt;
	  break;

	// index_dies starts each DIE off as IS_STATIC, and this attribute clears the flag. It may
	// stand on the declaration alone, in which case the recursive call into the origin clears it.
	case DW_AT_external:
	  if (attr.as_boolean ())
	    *flags &= ~IS_STATIC;
	  break;

	case DW_AT_enum_class:
	  if (attr.as_boolean ())
	    *flags |= IS_ENUM_CLASS;
	  break;

	case DW_AT_low_pc:
	  low_pc = attr.as_address ();
	  break;

	case DW_AT_high_pc:
	  high_pc = attr.as_address ();
	  // From DWARF 4 on, a constant here is a length counted from DW_AT_low_pc. The addition waits
	  // until the loop is over because the two attributes may come in either order.
	  if (reader->cu->header.version >= 4 && attr.form_is_constant ())
	    high_pc_relative = true;
	  break;

	case DW_AT_location:
	  if (!scanning_per_cu->addresses_seen && attr.form_is_block ())
	    {
	      struct dwarf_block *locdesc = attr.as_block ();
	      CORE_ADDR addr = decode_locdesc (locdesc, reader->cu);
	      // Address 0 is taken as no address, unless the file really has a section there.
	      if (addr != 0
		  || reader->cu->per_objfile->per_bfd->has_section_at_zero)
		{
		  low_pc = addr;
		  // One byte is enough to lead from a variable's own address to its unit, and it avoids
		  // reading the type for the size. An address further inside the variable is not covered
		  // by this range.
		  high_pc = addr + 1;
		  high_pc_relative = false;
		}
	    }
	  break;

	case DW_AT_ranges:
	  if (!scanning_per_cu->addresses_seen && attr.form_is_unsigned ())
	    {
	      ULONGEST ranges_offset = attr.as_unsigned ();
	      if (abbrev->tag != DW_TAG_compile_unit)
		ranges_offset += reader->cu->tolv_ranges_base;

	      CORE_ADDR lowpc, highpc;
	      dwarf2_ranges_read (ranges_offset, &lowpc, &highpc, reader->cu,
				  m_index_storage->get_addrmap (),
				  scanning_per_cu, abbrev->tag);
	    }
	  break;
	}
    }

  /* A declaration names nothing by itself, unless a variable defined
     elsewhere or a type whose members must be scoped.  */
  if (is_declaration && !for_specification)
    {
      // With no DW_AT_external seen, a declared variable is dropped. An external one is kept
      // instead and, with is_declaration cleared, goes through the steps below like a definition.
      if (abbrev->tag == DW_TAG_variable && (*flags & IS_STATIC) != 0)
	{
	  *name = nullptr;
	  *linkage_name = nullptr;
	}
      else if (abbrev->tag == DW_TAG_variable)
	is_declaration = false;
      else if ((abbrev->tag == DW_TAG_structure_type
		|| abbrev->tag == DW_TAG_union_type
		|| abbrev->tag == DW_TAG_class_type)
	       && abbrev->has_children)
	*flags |= IS_TYPE_DECLARATION;
      else if (abbrev->tag == DW_TAG_namespace)
	{
	  /* Type units declare the namespaces of their types: they scope
	     their children like any namespace.  */
	}
      else
	{
	  *name = nullptr;
	  *linkage_name = nullptr;
	}
    }

  // An origin is read only if it can add something: a missing name, a missing linkage name of a
  // function or variable, or a missing scope in a language other than C. A plain declaration does
  // not follow its origin, but one reached as an origin does, so that chains are followed to their
  // end.
  if (!is_declaration || for_specification)
    if (origin_offset != sect_offset (0)
	&& (*name == nullptr
	    || (*linkage_name == nullptr
		&& (abbrev->tag == DW_TAG_subprogram
		    || abbrev->tag == DW_TAG_variable))
	    || (*parent_entry == nullptr && m_language != language_c)))
      {
	// Not for scanning, so the origin's unit is opened without claiming it and can still be
	// indexed by whoever scans it.
	cutu_reader *new_reader
	  = ensure_cu_exists (reader, reader->cu->per_objfile, origin_offset,
			      origin_is_dwz, false);
	if (new_reader != nullptr)
	  {
	    // The offset counts from the start of the section, and so does the buffer, so no unit
	    // offset is added.
	    const vorn_byte *new_info_ptr
	      = (new_reader->buffer + to_underlying (origin_offset));

	    // An origin later in the same unit sits in a scope that recurse has not entered in the
	    // range map yet. With the DIE at 0x50 and its origin at 0x90, a lookup now would find
	    // nothing, so the key is passed back and the caller postpones the entry until the unit is
	    // scanned.
	    if (new_reader->cu == reader->cu
		&& new_info_ptr > watermark_ptr)
	      *maybe_defer = form_addr (origin_offset, origin_is_dwz);
	    else
	      {
		/* The declaration's scope wins over the definition's: a
		   static member defined inside its namespace is named by
		   its class.  */
		CORE_ADDR lookup = form_addr (origin_offset, origin_is_dwz);
		const cooked_index_entry *origin_parent
		  = (cooked_index_entry *) m_die_range_map.find (lookup);
		// A scope still being scanned is not in the map, so a null result does not prove that the
		// declaration is at the top level. A scope already passed in is therefore kept in that
		// case.
		if (origin_parent != nullptr || *parent_entry == nullptr)
		  *parent_entry = origin_parent;
	      }

	    unsigned int bytes_read;
	    const abbrev_info *new_abbrev
	      = peek_die_abbrev (*new_reader, new_info_ptr, &bytes_read);
	    new_info_ptr += bytes_read;
	    // The origin's attributes start after its abbreviation code, and that position also serves
	    // as the new watermark. FOR_SPECIFICATION is true, so the call neither discards the
	    // declaration's names nor enters addresses.
	    if (new_abbrev != nullptr)
	      scan_attributes (scanning_per_cu, new_reader, new_info_ptr,
			       new_info_ptr, new_abbrev, name, linkage_name,
			       flags, nullptr, parent_entry, maybe_defer,
			       true, depth + 1);
	  }
      }

  if (!for_specification)
    {
      // Ada names then get two entries from index_dies: one below the parent, and one with no
      // parent as a linkage name. cooked_index_functions::expand_matching_symbols skips entries
      // with a parent and so depends on the second.
      if (m_language == language_ada && *linkage_name == nullptr)
	*linkage_name = *name;

      // A range is entered only when both ends are known and the unit's addresses did not come
      // from elsewhere. A start of 0 counts as no code when no section lies there, as is common
      // for functions the linker removed.
      if (!scanning_per_cu->addresses_seen
	  && low_pc.has_value ()
	  && (reader->cu->per_objfile->per_bfd->has_section_at_zero
	      || *low_pc != 0)
	  && high_pc.has_value ())
	{
	  // A start of 0x1000 with a length of 0x40 gives an end of 0x1040, and the map receives
	  // 0x1000 to 0x103f. This needs low_pc, which the condition above has made sure of.
	  if (high_pc_relative)
	    high_pc = *high_pc + *low_pc;

	  if (*high_pc > *low_pc)
	    add_unrelocated_range (m_index_storage->get_addrmap (),
				   reader->cu->per_objfile->objfile,
				   *low_pc, *high_pc, scanning_per_cu);
	}

      if (abbrev->tag == DW_TAG_module || abbrev->tag == DW_TAG_namespace)
	*flags &= ~IS_STATIC;

      if (abbrev->tag == DW_TAG_namespace && *name == nullptr)
	*name = "(anonymous namespace)";

      // C++ types and enumerators count as global names even though their DIEs carry no
      // DW_AT_external. Left static, they would be missed by a search of the global block.
      if (m_language == language_cplus
	  && (abbrev->tag == DW_TAG_class_type
	      || abbrev->tag == DW_TAG_interface_type
	      || abbrev->tag == DW_TAG_structure_type
	      || abbrev->tag == DW_TAG_union_type
	      || abbrev->tag == DW_TAG_enumeration_type
	      || abbrev->tag == DW_TAG_enumerator))
	*flags &= ~IS_STATIC;
    }

  // Past the attributes of this DIE alone; reading an origin moves a separate pointer.
  return info_ptr;
}

// Indexes the unit named by DW_AT_import as if its DIEs stood at the top level of the importing
// unit, and returns the position after the importing DIE. The entries get no parent, and the
// import does nothing more when another scan has already claimed the unit.
const vorn_byte *
cooked_indexer::index_imported_unit (cutu_reader *reader,
				     const vorn_byte *info_ptr,
				     const abbrev_info *abbrev, int depth)
{
  sect_offset sect_off {};
  bool is_dwz = false;

  // The loop runs to the end even after the import is found, because INFO_PTR has to pass every
  // attribute to reach the next DIE.
  for (int i = 0; i < abbrev->num_attrs; ++i)
    {
      attribute attr;
      info_ptr = read_attribute (reader, &attr, &abbrev->attrs[i], info_ptr);

      if (attr.name == DW_AT_import)
	{
	  sect_off = attr.get_ref_die_offset ();
	  // A reference made inside the supplementary file stays in that file, whatever its form;
	  // DW_FORM_GNU_ref_alt leads there from the main file.
	  is_dwz = (attr.form == DW_FORM_GNU_ref_alt
		    || reader->cu->per_cu->is_dwz);
	}
    }

  if (sect_off == sect_offset (0))
    return info_ptr;

  dwarf2_per_objfile *per_objfile = reader->cu->per_objfile;
  cutu_reader *new_reader = ensure_cu_exists (reader, per_objfile, sect_off,
					      is_dwz, true);
  if (new_reader != nullptr)
    {
      // Starts at the first DIE below the imported unit's own unit DIE. The depth carries over, so
      // units importing one another in a long chain still meet the nesting limit.
      index_dies (new_reader, new_reader->info_ptr, nullptr, false,
		  depth + 1);
      // Records that the importing unit needs the imported one.
      reader->cu->add_dependence (new_reader->cu->per_cu);
    }

  return info_ptr;
}

// Indexes the children of a scope and then records which offsets the scope covers. PARENT_ENTRY
// may be null, for children that count as top-level; in that case no range is recorded and later
// lookups in it find no scope.
const vorn_byte *
cooked_indexer::recurse (cutu_reader *reader, const vorn_byte *info_ptr,
			 const cooked_index_entry *parent_entry, bool fully,
			 int depth)
{
  info_ptr = index_dies (reader, info_ptr, parent_entry, fully, depth + 1);

  if (parent_entry != nullptr)
    {
      // For a parent at 0x2d whose children end just before 0x80, the map gets 0x2d to 0x7f. Inner
      // scopes have been entered by the time their calls return, so the narrower ranges go in
      // before the wider one around them.
      CORE_ADDR start = form_addr (parent_entry->die_offset,
				   reader->cu->per_cu->is_dwz);
      CORE_ADDR end = form_addr (sect_offset (info_ptr - 1 - reader->buffer),
				 reader->cu->per_cu->is_dwz);
      m_die_range_map.set_empty (start, end, (void *) parent_entry);
    }

  return info_ptr;
}

// Walks one level of siblings, adding entries and descending where the children matter, until the
// null entry that closes the level or the end of the unit. FULLY makes it look below DIEs that are
// otherwise skipped whole. The result points past the closing null entry, where the caller's own
// level goes on.
const vorn_byte *
cooked_indexer::index_dies (cutu_reader *reader, const vorn_byte *info_ptr,
			    const cooked_index_entry *parent_entry, bool fully,
			    int depth)
{
  // Corrupt input can nest without limit, and each level costs a stack frame. The error gives up
  // this unit; in the parallel build the worker catches it and goes on with the next one.
  if (depth >= max_index_nesting)
    error (_("Dwarf Error: DIE at %s nests more than %d levels deep"
	     " [in module %s]"),
	   hex_string (info_ptr - reader->buffer), max_index_nesting,
	   bfd_get_filename (reader->abfd));
  check_stack_space ();

  // The header's offset is added because the buffer holds the whole section, not just this unit.
  const vorn_byte *end_ptr
    = (reader->buffer + to_underlying (reader->cu->header.sect_off)
       + reader->cu->header.get_length ());

  while (info_ptr < end_ptr)
    {
      sect_offset this_die = (sect_offset) (info_ptr - reader->buffer);
      unsigned int bytes_read;
      const abbrev_info *abbrev = peek_die_abbrev (*reader, info_ptr,
						   &bytes_read);
      // Advancing before the null test steps over the terminator, so that the caller does not read
      // it again as the end of its own level.
      info_ptr += bytes_read;
      if (abbrev == nullptr)
	break;

      if (abbrev->tag == DW_TAG_imported_unit)
	{
	  info_ptr = index_imported_unit (reader, info_ptr, abbrev, depth);
	  continue;
	}

      if (!abbrev->interesting)
	{
	  // With FULLY set, only the DIE's attributes are skipped here and the call below goes into
	  // its children with the same parent. This is how a nested Ada or Fortran subprogram inside a
	  // lexical block is found.
	  info_ptr = skip_one_die (reader, info_ptr, abbrev, !fully);
	  if (fully && abbrev->has_children)
	    info_ptr = index_dies (reader, info_ptr, parent_entry, fully,
				   depth + 1);
	  continue;
	}

      const char *name = nullptr;
      const char *linkage_name = nullptr;
      // Zero means that the entry can be added at once. A deferral key cannot be zero, since it is
      // made from the offset of a DIE.
      CORE_ADDR defer = 0;
      cooked_index_flag flags = IS_STATIC;
      sect_offset sibling {};
      // A copy, because an origin may replace the scope of this DIE while its siblings keep
      // PARENT_ENTRY.
      const cooked_index_entry *this_parent_entry = parent_entry;
      info_ptr = scan_attributes (reader->cu->per_cu, reader, info_ptr,
				  info_ptr, abbrev, &name, &linkage_name,
				  &flags, &sibling, &this_parent_entry,
				  &defer, false, 0);

      if (abbrev->tag == DW_TAG_namespace
	  && m_language == language_cplus
	  && name != nullptr
	  && strcmp (name, "::") == 0)
	{
	  /* The global namespace named explicitly.  */
	  name = nullptr;
	}

      const cooked_index_entry *this_entry = nullptr;
      if (name != nullptr)
	{
	  // No entry exists yet for a deferred DIE, so this_entry stays null and cannot serve as a
	  // parent below.
	  if (defer != 0)
	    m_deferred_entries.push_back ({
		this_die, name, defer, abbrev->tag, flags, this_parent_entry
	      });
	  else
	    this_entry = m_index_storage->add (this_die, abbrev->tag, flags,
					       name, this_parent_entry,
					       m_per_cu);
	}

      if (linkage_name != nullptr)
	{
	  // A linkage name beside an ordinary name is an extra way to find the DIE: it is marked as
	  // such, and IS_MAIN stays with the ordinary entry. A function that has just the linkage name
	  // uses it as its real name, so it does not get IS_LINKAGE. The entry has no parent because a
	  // linkage name already contains its scopes.
	  cooked_index_flag lflags = flags;
	  if (name != nullptr)
	    lflags = (flags | IS_LINKAGE) & ~IS_MAIN;
	  else if (abbrev->tag != DW_TAG_subprogram
		   && abbrev->tag != DW_TAG_inlined_subroutine
		   && abbrev->tag != DW_TAG_entry_point)
	    lflags |= IS_LINKAGE;
	  m_index_storage->add (this_die, abbrev->tag, lflags, linkage_name,
				nullptr, m_per_cu);
	}

      if (abbrev->has_children)
	{
	  switch (abbrev->tag)
	    {
	    case DW_TAG_class_type:
	    case DW_TAG_interface_type:
	    case DW_TAG_structure_type:
	    case DW_TAG_union_type:
	      // Members are indexed below the type's entry. C has no type scopes, and a type without
	      // an entry has nothing to put them under, so in both cases the children are passed over.
	      if (m_language != language_c && this_entry != nullptr)
		{
		  info_ptr = recurse (reader, info_ptr, this_entry, fully,
				      depth);
		  continue;
		}
	      break;

	    case DW_TAG_enumeration_type:
	      // The names of an unscoped enumeration belong to the scope around it. For enum E { A }
	      // in namespace N the entry is N::A, while for enum class E it is N::E::A.
	      info_ptr = recurse (reader, info_ptr,
				  (flags & IS_ENUM_CLASS) == 0
				  ? parent_entry : this_entry,
				  fully, depth);
	      continue;

	    case DW_TAG_module:
	      if (this_entry == nullptr)
		break;
	      [[fallthrough]];
	    case DW_TAG_namespace:
	      // this_entry may be null, as for the global namespace written out as "::", and the
	      // children then become top-level names.
	      info_ptr = recurse (reader, info_ptr, this_entry, fully, depth);
	      continue;

	    case DW_TAG_subprogram:
	      if ((m_language == language_fortran
		   || m_language == language_ada)
		  && this_entry != nullptr)
		{
		  // Ada and Fortran allow named subprograms inside others. FULLY is set from here down so
		  // that they are found below DIEs that would otherwise be skipped.
		  info_ptr = recurse (reader, info_ptr, this_entry, true,
				      depth);
		  continue;
		}
	      break;
	    }

	  // The children hold nothing to index, so the scan jumps to the sibling if the DIE names one
	  // and reads through the children otherwise. The jump saves parsing the children.
	  if (sibling != sect_offset (0))
	    {
	      const vorn_byte *sibling_ptr
		= reader->buffer + to_underlying (sibling);

	      // A target behind the current position would make the loop visit the same DIEs again and
	      // perhaps never end, and one past the buffer would read outside the section. Both leave
	      // INFO_PTR where it is.
	      if (sibling_ptr < info_ptr)
		complaint (_("DW_AT_sibling points backwards"));
	      else if (sibling_ptr > reader->buffer_end)
		reader->die_section->overflow_complaint ();
	      else
		info_ptr = sibling_ptr;
	    }
	  else
	    info_ptr = skip_children (reader, info_ptr);
	}
    }

  return info_ptr;
}

// Indexes one unit whose language has been prepared. Bounds are taken before the check for
// children, so even a unit with no DIEs of its own can be found by address.
void
cooked_indexer::make_index (cutu_reader *reader)
{
  check_bounds (reader);
  find_file_and_directory (reader->comp_unit_die, reader->cu);
  if (!reader->comp_unit_die->has_children)
    return;
  index_dies (reader, reader->info_ptr, nullptr, false, 0);

  // The range map is complete for this unit now, so the scopes that were unknown during the scan
  // can be looked up. Nothing is added to the map here, which makes the order of the entries
  // unimportant.
  for (const auto &entry : m_deferred_entries)
    {
      const cooked_index_entry *parent
	= (const cooked_index_entry *) m_die_range_map.find (entry.spec_offset);
      if (parent == nullptr)
	parent = entry.fallback_parent;
      m_index_storage->add (entry.die_offset, entry.tag, entry.flags,
			    entry.name, parent, m_per_cu);
    }
}

/* The parallel build.  */

static void
process_psymtab_comp_unit (dwarf2_per_cu_data *this_cu,
			   dwarf2_per_objfile *per_objfile,
			   cooked_index_storage *storage)
{
  // Opens the unit with the storage's abbreviation cache, and closes it on return: units indexed
  // in their own right are not preserved, unlike those reached through references.
  cutu_reader reader (this_cu, per_objfile, nullptr, nullptr, false,
		      storage->get_abbrev_cache ());

  if (reader.comp_unit_die == nullptr)
    return;

  if (reader.dummy_p)
    {
      /* Nothing to index.  */
    }
  else if (this_cu->is_debug_types)
    {
      if (reader.comp_unit_die->has_children)
	{
	  prepare_one_comp_unit (reader.cu, reader.comp_unit_die,
				 language_minimal);
	  cooked_indexer indexer (storage, this_cu, reader.cu->lang ());
	  indexer.make_index (&reader);
	}
    }
  else if (reader.comp_unit_die->tag == DW_TAG_partial_unit)
    {
      /* Indexed only when imported.  */
    }
  else
    {
      // A compile unit can also be the target of an import, so it has to be claimed in the same
      // way as in ensure_cu_exists. If another scan got there first, its names are already entered
      // under the importer.
      bool nope = false;
      if (this_cu->scanned.compare_exchange_strong (nope, true))
	{
	  prepare_one_comp_unit (reader.cu, reader.comp_unit_die,
				 language_minimal);
	  vorn_assert (reader.cu->per_cu->lang (false) != language_unknown);
	  cooked_indexer indexer (storage, this_cu, reader.cu->lang ());
	  indexer.make_index (&reader);
	}
    }
}

void
reset_quick_file_names_table (dwarf2_per_bfd *per_bfd)
{
  // Drops the table entries only; the quick_file_names objects live on the per-BFD obstack. The
  // reservation assumes at most one line table per unit, which avoids rehashing.
  per_bfd->quick_file_names_table.clear ();
  per_bfd->quick_file_names_table.reserve (per_bfd->all_units.size ());
}

/* Errors of indexing, each printed once.  */

struct exception_hash
{
  // Hashes the text of the message and not its pointer, so the same error raised for two units by
  // different threads falls into one bucket.
  size_t operator() (const vorn_exception &exc) const
  {
    size_t result = (size_t) exc.reason + (size_t) exc.error;
    if (exc.message != nullptr)
      result += std::hash<std::string> {} (*exc.message);
    return result;
  }
};

// Builds the cooked index of a BFD from start to finish: list the units, take address ranges from
// .debug_aranges, scan the units in parallel, print the errors, add type units that only DWO files
// know, and merge everything into one table. The first two steps must precede the scan, which
// walks the unit list and consults addresses_seen. Installing the table comes near the end, so an
// exception on the way leaves index_table unset.
void
dwarf2_build_psymtabs_hard (dwarf2_per_objfile *per_objfile)
{
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  struct objfile *objfile = per_objfile->objfile;

  dwarf_read_debug_printf ("Building psymtabs of objfile %s ...",
			   objfile_name (objfile));

  per_bfd->map_info_sections (objfile);

  // The main thread's own share: it holds the ranges of .debug_aranges and the type units that are
  // found only in DWO files.
  cooked_index_storage index_storage;
  create_all_units (per_objfile);

  reset_quick_file_names_table (per_bfd);

  if (!per_bfd->debug_aranges.empty ())
    read_addrmap_from_aranges (per_objfile, &per_bfd->debug_aranges,
			       index_storage.get_addrmap ());

  typedef std::pair<std::unique_ptr<cooked_index>,
		    std::vector<vorn_exception>> result_type;
  // One element per share of the units. Each carries a finished index along with the errors met
  // while making it, so the shares need no common lock.
  std::vector<result_type> results;
  {
    complaint_interceptor catch_complaints;

    using iter_type = decltype (per_bfd->all_units.begin ());

    // Weighs a unit by its length in bytes, so that work is shared out by size and not by count;
    // one huge unit can outweigh hundreds of small ones.
    auto task_size_ = [] (iter_type iter)
      {
	dwarf2_per_cu_data *per_cu = iter->get ();
	return (size_t) per_cu->length ();
      };
    vorn::function_view<size_t (iter_type)> task_size (task_size_);

    results = vorn::parallel_for_each
      (1, per_bfd->all_units.begin (), per_bfd->all_units.end (),
       [=] (iter_type iter, iter_type end)
       {
	 std::vector<vorn_exception> errors;
	 // Private to this share, which may then fill it without locking. The marks on the units
	 // themselves are shared, which is why scanned is an atomic.
	 cooked_index_storage thread_storage;
	 for (; iter != end; ++iter)
	   {
	     dwarf2_per_cu_data *per_cu = iter->get ();
	     try
	       {
		 /* Only the main thread sees Control-C.  */
		 QUIT;
		 process_psymtab_comp_unit (per_cu, per_objfile,
					    &thread_storage);
	       }
	     catch (vorn_exception &except)
	       {
		 // An error costs a single unit; the loop goes on with the rest of the share. Entries
		 // added before the error stay in the index.
		 errors.push_back (std::move (except));
	       }
	   }
	 return result_type (thread_storage.release (), std::move (errors));
       }, task_size);

    /* Errors come back to be printed here, where the output streams
       live; each distinct error once.  A quit ends the build after the
       merge, once every share has finished.  */
    std::unordered_set<vorn_exception, exception_hash> seen_exceptions;
    // Several shares may each have been interrupted; one quit is enough to pass on.
    std::optional<vorn_exception> first_quit;
    for (auto &one_result : results)
      for (auto &one_exc : one_result.second)
	{
	  if (one_exc.reason == RETURN_QUIT)
	    {
	      if (!first_quit.has_value ())
		first_quit = one_exc;
	      continue;
	    }
	  if (seen_exceptions.insert (one_exc).second)
	    exception_print (vorn_stderr, one_exc);
	}
    // Thrown after all errors are printed and before any table is installed, so no partly built
    // index is ever published.
    if (first_quit.has_value ())
      throw_exception (std::move (*first_quit));
  }

  // Runs after the parallel part because it covers the DWO files opened so far, and scanning the
  // skeleton units is what opens them. It works on this thread and fills the main storage.
  process_skeletonless_type_units (per_objfile, [&] (dwarf2_per_cu_data *tu)
    { process_psymtab_comp_unit (tu, per_objfile, &index_storage); });

  if (dwarf_read_debug > 0)
    {
      struct tu_stats *tu_stats = &per_bfd->tu_stats;
      dwarf_read_debug_printf ("Type unit statistics:");
      dwarf_read_debug_printf ("  %d TUs", tu_stats->nr_tus);
      dwarf_read_debug_printf ("  %d uniq abbrev tables",
			       tu_stats->nr_uniq_abbrev_tables);
      dwarf_read_debug_printf ("  %d symtabs from stmt_list entries",
			       tu_stats->nr_symtabs);
      dwarf_read_debug_printf ("  %d symtab sharers",
			       tu_stats->nr_symtab_sharers);
      dwarf_read_debug_printf ("  %d type units without a stmt_list",
			       tu_stats->nr_stmt_less_type_units);
      dwarf_read_debug_printf ("  %d all_type_units reallocs",
			       tu_stats->nr_all_type_units_reallocs);
    }

  cooked_index_vector::vec_type indexes;
  for (auto &one_result : results)
    indexes.push_back (std::move (one_result.first));
  // Added after the last use of index_storage, since release leaves the storage without an index.
  indexes.push_back (index_storage.release ());
  indexes.erase (std::remove (indexes.begin (), indexes.end (), nullptr),
		 indexes.end ());
  indexes.shrink_to_fit ();

  cooked_index_vector *vec = new cooked_index_vector (std::move (indexes));
  // From here on the index counts as built: read_partial_symbols returns early, and another
  // objfile that shares the BFD takes the table as it is.
  per_bfd->index_table.reset (vec);

  const cooked_index_entry *main_entry = vec->get_main ();
  if (main_entry != nullptr)
    {
      enum language lang = main_entry->per_cu->lang ();
      vorn_assert (!language_requires_canonicalization (lang));
      // The name is built on the per-BFD obstack so that it outlives this function.
      const char *full_name = main_entry->full_name (&per_bfd->obstack, true);
      set_objfile_main_name (objfile, full_name, lang);
    }

  dwarf_read_debug_printf ("Done building psymtabs of %s",
			   objfile_name (objfile));
}

/* .debug_aranges.  */

bool
read_addrmap_from_aranges (dwarf2_per_objfile *per_objfile,
			   dwarf2_section_info *section,
			   addrmap *mutable_map)
{
  // Reads the whole section into MUTABLE_MAP and returns true, or warns and returns false at the
  // first header that it cannot accept. Addresses go in unrelocated. Each unit that is read
  // completely gets addresses_seen, which tells the indexer not to collect its ranges again.
  struct objfile *objfile = per_objfile->objfile;
  bfd *abfd = objfile->obfd.get ();
  struct vornarch *vornarch = objfile->arch ();
  const CORE_ADDR baseaddr = objfile->text_section_offset ();
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;

  std::unordered_map<sect_offset, dwarf2_per_cu_data *> debug_info_offset_to_per_cu;
  for (const auto &per_cu : per_bfd->all_units)
    {
      // The offsets in this section refer to .debug_info of the main file. A type unit or a
      // supplementary unit could have the same offset as a compile unit and would break the
      // assertion below.
      if (per_cu->is_debug_types || per_cu->is_dwz)
	continue;

      bool inserted
	= debug_info_offset_to_per_cu.emplace (per_cu->sect_off,
					       per_cu.get ()).second;
      vorn_assert (inserted);
    }

  std::unordered_set<sect_offset> debug_info_offset_seen;

  section->read (objfile);

  const bfd_endian dwarf5_byte_order = vornarch_byte_order (vornarch);

  const vorn_byte *addr = section->buffer;
  const vorn_byte *section_end = section->buffer + section->size;

  while (addr < section_end)
    {
      const vorn_byte *const entry_addr = addr;
      unsigned int bytes_read;

      const LONGEST entry_length = read_initial_length (abfd, addr,
							section_end,
							&bytes_read);
      addr += bytes_read;

      // An initial length takes 4 bytes in 32-bit DWARF and 12 in 64-bit DWARF, and the format
      // also fixes the size of the offset that follows.
      const bool dwarf5_is_dwarf64 = bytes_read != 4;
      const uint8_t offset_size = dwarf5_is_dwarf64 ? 8 : 4;
      // Compares lengths rather than pointers, so that an absurd length cannot overflow a pointer
      // before it is rejected.
      if (entry_length < 0 || entry_length > section_end - addr)
	{
	  warning (_("Section .debug_aranges in %s entry at offset %s "
		     "length %s exceeds section length %s, "
		     "ignoring .debug_aranges."),
		   objfile_name (objfile),
		   plongest (entry_addr - section->buffer),
		   plongest (bytes_read + entry_length),
		   pulongest (section->size));
	  return false;
	}
      /* Only now inside the section.  */
      const vorn_byte *const entry_end = addr + entry_length;

      if (entry_end - addr < 2)
	dwarf_read_overrun ();
      const uint16_t version = read_2_bytes (abfd, addr, entry_end);
      addr += 2;
      if (version != 2)
	{
	  warning (_("Section .debug_aranges in %s entry at offset %s "
		     "has unsupported version %d, ignoring .debug_aranges."),
		   objfile_name (objfile),
		   plongest (entry_addr - section->buffer), version);
	  return false;
	}

      // The 2 extra bytes are the address size and the segment selector size, which are read below
      // without a check of their own.
      dwarf_check_bytes (addr, entry_end, offset_size + 2);
      const uint64_t debug_info_offset
	= dwarf_extract_unsigned (addr, offset_size, dwarf5_byte_order);
      addr += offset_size;
      const auto per_cu_it
	= debug_info_offset_to_per_cu.find (sect_offset (debug_info_offset));
      if (per_cu_it == debug_info_offset_to_per_cu.cend ())
	{
	  warning (_("Section .debug_aranges in %s entry at offset %s "
		     "debug_info_offset %s does not exists, "
		     "ignoring .debug_aranges."),
		   objfile_name (objfile),
		   plongest (entry_addr - section->buffer),
		   pulongest (debug_info_offset));
	  return false;
	}
      const auto insertpair
	= debug_info_offset_seen.insert (sect_offset (debug_info_offset));
      // Two entries for one unit make the section doubtful, so it is refused rather than merged.
      if (!insertpair.second)
	{
	  warning (_("Section .debug_aranges in %s has duplicate "
		     "debug_info_offset %s, ignoring .debug_aranges."),
		   objfile_name (objfile),
		   sect_offset_str (sect_offset (debug_info_offset)));
	  return false;
	}
      dwarf2_per_cu_data *const per_cu = per_cu_it->second;

      const uint8_t address_size = *addr++;
      // A size of 0 would make the remainder below divide by zero, and more than 8 bytes would not
      // fit a ULONGEST.
      if (address_size < 1 || address_size > 8)
	{
	  warning (_("Section .debug_aranges in %s entry at offset %s "
		     "address_size %u is invalid, ignoring .debug_aranges."),
		   objfile_name (objfile),
		   plongest (entry_addr - section->buffer), address_size);
	  return false;
	}

      const uint8_t segment_selector_size = *addr++;
      if (segment_selector_size != 0)
	{
	  warning (_("Section .debug_aranges in %s entry at offset %s "
		     "segment_selector_size %u is not supported, "
		     "ignoring .debug_aranges."),
		   objfile_name (objfile),
		   plongest (entry_addr - section->buffer),
		   segment_selector_size);
	  return false;
	}

      /* The pairs fill the entry exactly up to its end.  */
      addr += (entry_end - addr) % (2 * address_size);

      while (addr < entry_end)
	{
	  if (addr + 2 * address_size > entry_end)
	    {
	      warning (_("Section .debug_aranges in %s entry at offset %s "
			 "address list is not properly terminated, "
			 "ignoring .debug_aranges."),
		       objfile_name (objfile),
		       plongest (entry_addr - section->buffer));
	      return false;
	    }
	  ULONGEST start = dwarf_extract_unsigned (addr, address_size,
						   dwarf5_byte_order);
	  addr += address_size;
	  ULONGEST length = dwarf_extract_unsigned (addr, address_size,
						    dwarf5_byte_order);
	  addr += address_size;
	  // A pair of zeros normally ends the list, but it is merely skipped here. The length of the
	  // entry decides where the list stops, so pairs after an early zero pair are still read.
	  if (start == 0 && length == 0)
	    continue;
	  if (start == 0 && !per_bfd->has_section_at_zero)
	    continue;
	  // The end is exclusive. Unless the architecture adjusts it, a start of 0x1000 and a length
	  // of 0x20 are stored as 0x1000 to 0x101f.
	  ULONGEST end = start + length;
	  start = (vornarch_adjust_dwarf2_addr (vornarch, start + baseaddr)
		   - baseaddr);
	  end = (vornarch_adjust_dwarf2_addr (vornarch, end + baseaddr)
		 - baseaddr);
	  if (end > start)
	    mutable_map->set_empty (start, end - 1, per_cu);
	}

      // Set even when no pair was usable, so the unit then has no addresses from its DIEs either.
      per_cu->addresses_seen = true;
      // Continues from the length in the header, wherever the pairs stopped.
      addr = entry_end;
    }

  return true;
}

/* Per-unit file-name tables.  */

struct quick_file_names
{
  // The unit's DW_AT_stmt_list offset, or 0 when it has none; an object made without one is not
  // entered in the shared table.
  ULONGEST key;
  unsigned int num_file_names;
  const char *comp_dir;
  const char **file_names;
  // Null until a full name is first wanted, then an array parallel to file_names whose null
  // elements are not resolved yet. The strings are heap memory, unlike the arrays, and
  // forget_cached_source_info frees them.
  const char **real_names;
};

struct quick_file_names *
dw2_get_file_names (dwarf2_per_cu_data *this_cu,
		    dwarf2_per_objfile *per_objfile)
{
  // Callers pass over type units before they get here.
  vorn_assert (!this_cu->is_debug_types);

  if (this_cu->files_read)
    return this_cu->file_names;

  cutu_reader reader (this_cu, per_objfile, nullptr,
		      per_objfile->get_cu (this_cu), true);
  // Set before the checks that can fail, so a unit with no usable names is opened once and answers
  // null from then on.
  this_cu->files_read = true;
  if (reader.dummy_p)
    return nullptr;

  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  struct objfile *objfile = per_objfile->objfile;
  struct die_info *comp_unit_die = reader.comp_unit_die;
  if (comp_unit_die->tag == DW_TAG_partial_unit)
    return nullptr;

  dwarf2_cu *cu = reader.cu;
  prepare_one_comp_unit (cu, comp_unit_die, language_minimal);
  file_and_directory &fnd = find_file_and_directory (comp_unit_die, cu);

  line_header_up lh;
  ULONGEST line_offset = 0;
  bool have_stmt_list = false;

  struct attribute *attr = comp_unit_die->attr (DW_AT_stmt_list);
  if (attr != nullptr && attr->form_is_unsigned ())
    {
      line_offset = attr->as_unsigned ();
      have_stmt_list = true;
      // Units with the same line table share one object. That saves decoding the table again, and
      // lets the file matcher recognize by pointer a set of names it has already tested.
      auto it = per_bfd->quick_file_names_table.find (line_offset);
      if (it != per_bfd->quick_file_names_table.end ())
	{
	  this_cu->file_names = it->second;
	  return this_cu->file_names;
	}

      lh = dwarf_decode_line_header ((sect_offset) line_offset, cu,
				     fnd.get_comp_dir ());
    }

  // Element 0 is kept for the unit's own name, if it has one, and the line table's files follow.
  // With neither a name nor a line table there is nothing to list.
  int offset = 0;
  if (fnd.get_name () != nullptr)
    ++offset;
  else if (lh == nullptr)
    return nullptr;

  std::vector<const char *> include_names;
  if (lh != nullptr)
    {
      for (const auto &entry : lh->file_names ())
	{
	  std::string name_holder;
	  const char *include_name = entry.name != nullptr ? entry.name : "";
	  const char *dir_name = entry.include_dir (lh.get ());
	  if (!IS_ABSOLUTE_PATH (include_name) && dir_name != nullptr)
	    {
	      name_holder = path_join (dir_name, include_name);
	      include_name = name_holder.c_str ();
	    }

	  std::string cmp_holder;
	  const char *cmp_name = include_name;
	  // The comparison uses names made absolute where possible, while the list keeps the shorter
	  // form. For unit src/a.c compiled in /b, line-table file a.c in directory src becomes
	  // /b/src/a.c on both sides and is dropped, because element 0 already names it.
	  if (!IS_ABSOLUTE_PATH (cmp_name) && fnd.get_comp_dir () != nullptr)
	    {
	      cmp_holder = path_join (fnd.get_comp_dir (), cmp_name);
	      cmp_name = cmp_holder.c_str ();
	    }

	  std::string primary_holder;
	  const char *primary = fnd.get_name () != nullptr ? fnd.get_name ()
							  : "<unknown>";
	  if (!IS_ABSOLUTE_PATH (primary) && fnd.get_comp_dir () != nullptr)
	    {
	      primary_holder = path_join (fnd.get_comp_dir (), primary);
	      primary = primary_holder.c_str ();
	    }

	  if (fnd.get_name () != nullptr && filename_cmp (primary, cmp_name) == 0)
	    continue;

	  // INCLUDE_NAME may point into name_holder, which dies with this iteration, so a lasting copy
	  // is interned.
	  include_names.push_back (per_objfile->objfile->intern (include_name));
	}
    }

  struct quick_file_names *qfn
    = XOBNEW (&per_bfd->obstack, struct quick_file_names);
  qfn->key = line_offset;
  qfn->num_file_names = offset + include_names.size ();
  qfn->comp_dir = (fnd.get_comp_dir () == nullptr ? nullptr
		   : objfile->intern (fnd.get_comp_dir ()));
  qfn->file_names = XOBNEWVEC (&per_bfd->obstack, const char *,
			       qfn->num_file_names);
  if (offset != 0)
    qfn->file_names[0] = fnd.get_name () != nullptr ? fnd.get_name ()
						    : "<unknown>";
  for (size_t i = 0; i < include_names.size (); ++i)
    qfn->file_names[i + offset] = include_names[i];
  qfn->real_names = nullptr;

  // A unit without a line table must stay out: its key of 0 would be taken for the real line table
  // at offset 0.
  if (have_stmt_list)
    per_bfd->quick_file_names_table[line_offset] = qfn;
  this_cu->file_names = qfn;
  return qfn;
}

static const char *
dw2_get_real_path (dwarf2_per_objfile *per_objfile,
		   struct quick_file_names *qfn, int index)
{
  // Resolves one name on demand and remembers it, since finding a source file may mean searching
  // the disk. INDEX must be below num_file_names. The memset matters because a null element is
  // what marks a name as not resolved yet.
  if (qfn->real_names == nullptr)
    {
      qfn->real_names = XOBNEWVEC (&per_objfile->per_bfd->obstack,
				   const char *, qfn->num_file_names);
      memset (qfn->real_names, 0, sizeof (char *) * qfn->num_file_names);
    }

  if (qfn->real_names[index] == nullptr)
    {
      const char *dirname = nullptr;
      if (!IS_ABSOLUTE_PATH (qfn->file_names[index]))
	dirname = qfn->comp_dir;

      vorn::unique_xmalloc_ptr<char> fullname
	= find_source_or_rewrite (qfn->file_names[index], dirname);
      // The object takes over the string; release keeps the smart pointer from freeing it on
      // return.
      qfn->real_names[index] = fullname.release ();
    }

  return qfn->real_names[index];
}

static void
dw_expand_symtabs_matching_file_matcher
  (dwarf2_per_objfile *per_objfile,
   expand_symtabs_file_matcher_ftype file_matcher)
{
  // No matcher means that files do not matter. The marks are then left as they were, and
  // dw2_expand_symtabs_matching_one does not look at them either.
  if (file_matcher == nullptr)
    return;

  // Tables shared by several units are judged once, and the verdict is reused for the other units.
  std::unordered_set<quick_file_names *> visited_found, visited_not_found;

  for (const auto &per_cu : per_objfile->per_bfd->all_units)
    {
      QUIT;

      if (per_cu->is_debug_types)
	continue;
      // Clears the verdict of an earlier search. Units already expanded keep 0, so a search by
      // file does not visit them again.
      per_cu->mark = 0;

      if (per_objfile->symtab_set_p (per_cu.get ()))
	continue;

      // The unit's own name can settle the matter without decoding its line table, which is the
      // expensive part below.
      if (per_cu->fnd != nullptr)
	{
	  file_and_directory *fnd = per_cu->fnd.get ();
	  const char *name = fnd->get_name () != nullptr ? fnd->get_name ()
							 : "<unknown>";
	  if (file_matcher (name, false))
	    {
	      per_cu->mark = 1;
	      continue;
	    }

	  if ((basenames_may_differ || file_matcher (lbasename (name), true))
	      && file_matcher (fnd->get_fullname (), false))
	    {
	      per_cu->mark = 1;
	      continue;
	    }
	}

      quick_file_names *file_data = dw2_get_file_names (per_cu.get (),
							 per_objfile);
      if (file_data == nullptr)
	continue;

      if (visited_not_found.count (file_data) != 0)
	continue;
      else if (visited_found.count (file_data) != 0)
	{
	  per_cu->mark = 1;
	  continue;
	}

      for (unsigned j = 0; j < file_data->num_file_names; ++j)
	{
	  const char *this_real_name;

	  if (file_matcher (file_data->file_names[j], false))
	    {
	      per_cu->mark = 1;
	      break;
	    }

	  // Comparing base names first spares the disk lookup for most files. It is valid only when
	  // links cannot give a file a different base name, which is what basenames_may_differ tells.
	  if (!basenames_may_differ
	      && !file_matcher (lbasename (file_data->file_names[j]), true))
	    continue;

	  this_real_name = dw2_get_real_path (per_objfile, file_data, j);
	  if (file_matcher (this_real_name, false))
	    {
	      per_cu->mark = 1;
	      break;
	    }
	}

      if (per_cu->mark)
	visited_found.insert (file_data);
      else
	visited_not_found.insert (file_data);
    }
}

/* The quick functions.  */

/* The one step of an expansion request for PER_CU.  */

static bool
dw2_expand_symtabs_matching_one
  (dwarf2_per_cu_data *per_cu, dwarf2_per_objfile *per_objfile,
   expand_symtabs_file_matcher_ftype file_matcher,
   expand_symtabs_exp_notify_ftype expansion_notify)
{
  // Without a matcher every unit qualifies; with one, the mark left by
  // dw_expand_symtabs_matching_file_matcher decides, so that function must have run first.
  if (file_matcher == nullptr || per_cu->mark)
    {
      // Taken before the expansion, which would make the answer no in every case. The notifier
      // hears of newly expanded units only.
      bool symtab_was_null = !per_objfile->symtab_set_p (per_cu);

      compunit_symtab *symtab
	= dw2_instantiate_symtab (per_cu, per_objfile, false);
      // A unit that yields no symtab is no reason to stop the search: true means go on.
      if (symtab == nullptr)
	return true;

      if (expansion_notify != nullptr && symtab_was_null)
	return expansion_notify (symtab);
    }
  return true;
}

/* The compunit symtab among CUST and its includes that holds PC.  */

static struct compunit_symtab *
recursively_find_pc_sect_compunit_symtab (struct compunit_symtab *cust,
					  CORE_ADDR pc)
{
  // The unit itself is tried first, then its includes, depth first. The includes array ends with a
  // null pointer and may be missing altogether.
  if (cust->blockvector () != nullptr
      && blockvector_contains_pc (cust->blockvector (), pc))
    return cust;

  if (cust->includes == nullptr)
    return nullptr;

  for (int i = 0; cust->includes[i]; ++i)
    {
      struct compunit_symtab *s = cust->includes[i];

      s = recursively_find_pc_sect_compunit_symtab (s, pc);
      if (s != nullptr)
	return s;
    }

  return nullptr;
}

/* Expand every unit that FILE_MATCHER accepts; false when EXPANSION_NOTIFY
   asked to stop.  */

static bool
dw2_expand_all_symtabs_matching
  (dwarf2_per_objfile *per_objfile,
   expand_symtabs_file_matcher_ftype file_matcher,
   expand_symtabs_exp_notify_ftype expansion_notify)
{
  for (const auto &per_cu : per_objfile->per_bfd->all_units)
    {
      QUIT;

      if (!dw2_expand_symtabs_matching_one (per_cu.get (), per_objfile,
					    file_matcher, expansion_notify))
	return false;
    }
  return true;
}

struct dwarf2_base_index_functions : public quick_symbol_functions
{
  bool has_symbols (struct objfile *objfile) override
  {
    return true;
  }

  bool has_unexpanded_symtabs (struct objfile *objfile) override
  {
    dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);

    for (const auto &per_cu : per_objfile->per_bfd->all_units)
      if (!per_objfile->symtab_set_p (per_cu.get ()))
	return true;
    return false;
  }

  struct symtab *find_last_source_symtab (struct objfile *objfile) override
  {
    dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);
    if (per_objfile->per_bfd->all_units.empty ())
      return nullptr;
    // Takes the unit at the end of the list as the last one, whatever its kind, and expands it if
    // need be.
    dwarf2_per_cu_data *dwarf_cu
      = per_objfile->per_bfd->all_units.back ().get ();
    compunit_symtab *cust = dw2_instantiate_symtab (dwarf_cu, per_objfile,
						    false);
    if (cust == nullptr)
      return nullptr;
    return cust->primary_filetab ();
  }

  void forget_cached_source_info (struct objfile *objfile) override
  {
    dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);

    for (const auto &per_cu : per_objfile->per_bfd->all_units)
      {
	// Drops the unit's cached names and then the resolved paths, so that later lookups search
	// again, for instance after the source path has changed.
	per_cu->free_cached_file_names ();
	quick_file_names *file_data = per_cu->file_names;
	if (file_data != nullptr && file_data->real_names != nullptr)
	  for (unsigned i = 0; i < file_data->num_file_names; ++i)
	    {
	      xfree ((void *) file_data->real_names[i]);
	      // Units may share this object. Without the reset, the second unit would free the same
	      // string again, and dw2_get_real_path would hand out freed memory.
	      file_data->real_names[i] = nullptr;
	    }
      }
  }

  enum language lookup_global_symbol_language (struct objfile *objfile,
					       const char *name,
					       domain_enum domain,
					       bool *symbol_found_p) override
  {
    *symbol_found_p = false;
    return language_unknown;
  }

  void print_stats (struct objfile *objfile, bool print_bcache) override
  {
    // The caller asks separately for the bcache statistics, and there are none to give.
    if (print_bcache)
      return;

    dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);
    int total = per_objfile->per_bfd->all_units.size ();
    int count = 0;

    for (int i = 0; i < total; ++i)
      {
	dwarf2_per_cu_data *per_cu = per_objfile->per_bfd->get_cu (i);

	if (!per_objfile->symtab_set_p (per_cu))
	  ++count;
      }
    vorn_printf (_("  Number of read CUs: %d\n"), total - count);
    vorn_printf (_("  Number of unread CUs: %d\n"), count);
  }

  void expand_all_symtabs (struct objfile *objfile) override
  {
    dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);

    for (const auto &per_cu : per_objfile->per_bfd->all_units)
      dw2_instantiate_symtab (per_cu.get (), per_objfile, true);
  }

  struct compunit_symtab *find_pc_sect_compunit_symtab
    (struct objfile *objfile, bound_minimal_symbol msymbol, CORE_ADDR pc,
     struct obj_section *section, int warn_if_readin) override
  {
    dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);
    CORE_ADDR baseaddr = objfile->text_section_offset ();
    // The maps hold unrelocated addresses: with the text loaded at 0x555555554000, pc
    // 0x555555555139 is looked up as 0x1139.
    dwarf2_per_cu_data *data = find_per_cu (per_objfile->per_bfd,
					    pc - baseaddr);
    if (data == nullptr)
      return nullptr;

    if (warn_if_readin && per_objfile->symtab_set_p (data))
      warning (_("(Internal error: pc %s in read in CU, but not in"
		 " symtab.)"),
	       paddress (objfile->arch (), pc));

    compunit_symtab *cust = dw2_instantiate_symtab (data, per_objfile,
						    false);
    // The address map names a unit, but the block that holds PC may belong to a symtab which that
    // unit includes.
    compunit_symtab *result
      = cust == nullptr ? nullptr
		       : recursively_find_pc_sect_compunit_symtab (cust, pc);
    if (warn_if_readin && result == nullptr)
      warning (_("(Error: pc %s in address map, but not in symtab.)"),
	       paddress (objfile->arch (), pc));
    return result;
  }

  struct compunit_symtab *find_compunit_symtab_by_address
    (struct objfile *objfile, CORE_ADDR address) override
  {
    return nullptr;
  }

  void map_symbol_filenames (struct objfile *objfile,
			     symbol_filename_ftype fun,
			     bool need_fullname) override
  {
    dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);

    // The file tables of units already expanded. An unexpanded unit that shares such a table is
    // not reported from it in the second loop.
    std::unordered_set<quick_file_names *> qfn_cache;
    for (const auto &per_cu : per_objfile->per_bfd->all_units)
      {
	if (!per_cu->is_debug_types
	    && per_objfile->symtab_set_p (per_cu.get ()))
	  {
	    if (per_cu->file_names != nullptr)
	      qfn_cache.insert (per_cu->file_names);
	  }
      }

    filename_seen_cache filenames_cache;
    for (const auto &per_cu : per_objfile->per_bfd->all_units)
      {
	if (per_cu->is_debug_types
	    || per_objfile->symtab_set_p (per_cu.get ()))
	  continue;

	if (per_cu->fnd != nullptr)
	  {
	    file_and_directory *fnd = per_cu->fnd.get ();

	    const char *filename = fnd->get_name () != nullptr
				   ? fnd->get_name () : "<unknown>";
	    const char *key = filename;
	    const char *fullname = nullptr;

	    if (need_fullname)
	      {
		fullname = fnd->get_fullname ();
		key = fullname;
	      }

	    // The same header turns up in many units, so names are reported once. The full name is the
	    // key when it is wanted, since two different relative names can mean one file.
	    if (!filenames_cache.seen (key))
	      fun (filename, fullname);
	  }

	quick_file_names *file_data = dw2_get_file_names (per_cu.get (),
							   per_objfile);
	if (file_data == nullptr
	    || qfn_cache.find (file_data) != qfn_cache.end ())
	  continue;

	for (unsigned int j = 0; j < file_data->num_file_names; ++j)
	  {
	    const char *filename = file_data->file_names[j];
	    const char *key = filename;
	    const char *fullname = nullptr;

	    if (need_fullname)
	      {
		fullname = dw2_get_real_path (per_objfile, file_data, j);
		key = fullname;
	      }

	    if (!filenames_cache.seen (key))
	      fun (filename, fullname);
	  }
      }
  }

  // ADJUSTED_PC is unrelocated. This version serves the indexes read from a file, which keep their
  // map in index_addrmap; the cooked index overrides it because its map is inside the table.
  virtual dwarf2_per_cu_data *find_per_cu (dwarf2_per_bfd *per_bfd,
					   CORE_ADDR adjusted_pc)
  {
    if (per_bfd->index_addrmap == nullptr)
      return nullptr;
    return (dwarf2_per_cu_data *) per_bfd->index_addrmap->find (adjusted_pc);
  }
};

/* Read-now: every unit expanded when the file is loaded.  */

struct readnow_functions : public dwarf2_base_index_functions
{
  void dump (struct objfile *objfile) override
  {
  }

  void expand_matching_symbols (struct objfile *,
				const lookup_name_info &lookup_name,
				domain_enum domain, int global,
				symbol_compare_ftype *ordered_compare) override
  {
  }

  // All units are expanded by dwarf2_initialize_objfile, so there is never anything left to do
  // here. True tells the caller that nobody asked to stop.
  bool expand_symtabs_matching
    (struct objfile *objfile,
     expand_symtabs_file_matcher_ftype file_matcher,
     const lookup_name_info *lookup_name,
     expand_symtabs_symbol_matcher_ftype symbol_matcher,
     expand_symtabs_exp_notify_ftype expansion_notify,
     block_search_flags search_flags, domain_enum domain,
     enum search_domain kind) override
  {
    return true;
  }
};

/* The cooked index.  */

struct cooked_index_functions : public dwarf2_base_index_functions
{
  dwarf2_per_cu_data *find_per_cu (dwarf2_per_bfd *per_bfd,
				   CORE_ADDR adjusted_pc) override;

  struct compunit_symtab *find_compunit_symtab_by_address
    (struct objfile *objfile, CORE_ADDR address) override;

  void dump (struct objfile *objfile) override
  {
    vorn_printf ("Cooked index in use\n");
  }

  void expand_matching_symbols
    (struct objfile *,
     const lookup_name_info &lookup_name,
     domain_enum domain,
     int global,
     symbol_compare_ftype *ordered_compare) override;

  bool expand_symtabs_matching
    (struct objfile *objfile,
     expand_symtabs_file_matcher_ftype file_matcher,
     const lookup_name_info *lookup_name,
     expand_symtabs_symbol_matcher_ftype symbol_matcher,
     expand_symtabs_exp_notify_ftype expansion_notify,
     block_search_flags search_flags,
     domain_enum domain,
     enum search_domain kind) override;

  bool can_lazily_read_symbols () override
  {
    return true;
  }

  // Builds the index when symbols are first needed. Errors are printed and not passed on; the
  // table may then still be null, and for that reason the lookups of this class test for null. A
  // quit is not caught here and reaches the caller.
  void read_partial_symbols (struct objfile *objfile) override
  {
    if (dwarf2_has_info (objfile, nullptr))
      {
	dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);
	// Another objfile with the same BFD may have built the index in the meantime.
	if (per_objfile->per_bfd->index_table != nullptr)
	  return;
	try
	  {
	    dwarf2_build_psymtabs_hard (per_objfile);
	    // Runs only after a complete build, so a failed one is not saved for later sessions.
	    global_index_cache.store (per_objfile);
	  }
	catch (const vorn_exception_error &except)
	  {
	    exception_print (vorn_stderr, except);
	  }
      }
  }
};

dwarf2_per_cu_data *
cooked_index_functions::find_per_cu (dwarf2_per_bfd *per_bfd,
				     CORE_ADDR adjusted_pc)
{
  cooked_index_vector *table
    = static_cast<cooked_index_vector *> (per_bfd->index_table.get ());
  if (table == nullptr)
    return nullptr;
  return table->lookup (adjusted_pc);
}

struct compunit_symtab *
cooked_index_functions::find_compunit_symtab_by_address
  (struct objfile *objfile, CORE_ADDR address)
{
  // There is no data section to take an offset from.
  if (objfile->sect_index_data == -1)
    return nullptr;

  dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);
  cooked_index_vector *table
    = static_cast<cooked_index_vector *> (per_objfile->per_bfd
					  ->index_table.get ());
  if (table == nullptr)
    return nullptr;

  // Data addresses are relocated by the data section's offset, not by that of the text as in
  // find_pc_sect_compunit_symtab. The match relies on the ranges that scan_attributes enters for
  // variables.
  CORE_ADDR baseaddr = objfile->data_section_offset ();
  dwarf2_per_cu_data *per_cu = table->lookup (address - baseaddr);
  if (per_cu == nullptr)
    return nullptr;

  return dw2_instantiate_symtab (per_cu, per_objfile, false);
}

void
cooked_index_functions::expand_matching_symbols
  (struct objfile *objfile,
   const lookup_name_info &lookup_name,
   domain_enum domain,
   int global,
   symbol_compare_ftype *ordered_compare)
{
  dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);
  cooked_index_vector *table
    = static_cast<cooked_index_vector *> (per_objfile->per_bfd
					  ->index_table.get ());
  if (table == nullptr)
    return;

  const block_search_flags search_flags = (global
					   ? SEARCH_GLOBAL_BLOCK
					   : SEARCH_STATIC_BLOCK);
  // Names are compared by Ada's rules, whatever language a unit has.
  const language_defn *lang = language_def (language_ada);
  symbol_name_matcher_ftype *name_match
    = lang->get_symbol_name_matcher (lookup_name);

  for (const cooked_range &range : table->all_entries ())
    for (const cooked_index_entry *entry : range)
      {
	QUIT;

	// An Ada name is also entered in full with no parent, so entries below a scope are left out
	// here: their name is just one part of the whole.
	if (entry->parent_entry != nullptr)
	  continue;

	if (!entry->matches (search_flags)
	    || !entry->matches (domain))
	  continue;

	if (name_match (entry->canonical, lookup_name, nullptr))
	  dw2_instantiate_symtab (entry->per_cu, per_objfile, false);
      }
}

bool
cooked_index_functions::expand_symtabs_matching
  (struct objfile *objfile,
   expand_symtabs_file_matcher_ftype file_matcher,
   const lookup_name_info *lookup_name,
   expand_symtabs_symbol_matcher_ftype symbol_matcher,
   expand_symtabs_exp_notify_ftype expansion_notify,
   block_search_flags search_flags,
   domain_enum domain,
   enum search_domain kind)
{
  dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);

  cooked_index_vector *table
    = static_cast<cooked_index_vector *> (per_objfile->per_bfd
					  ->index_table.get ());
  if (table == nullptr)
    return true;

  // Waits for the table to be ready before anything below uses it.
  table->wait ();

  dw_expand_symtabs_matching_file_matcher (per_objfile, file_matcher);

  if (lookup_name == nullptr)
    {
      vorn_assert (symbol_matcher == nullptr);
      return dw2_expand_all_symtabs_matching (per_objfile, file_matcher,
					      expansion_notify);
    }

  // The index holds names without parameter lists, so f(int) has to be searched for as f. A
  // symbol_matcher, if given, still judges the full name of each candidate.
  lookup_name_info lookup_name_without_params
    = lookup_name->make_ignore_params ();
  bool completing = lookup_name->completion_mode ();

  // C stands for names taken whole, C++ for names split at "::", and D for names split at dots.
  static const enum language unique_styles[] =
  {
    language_c,
    language_cplus,
    language_d,
  };

  /* The name's components in each language's style; a style that splits
     the name as an earlier one did would search the same entries again.  */
  std::vector<std::vector<std::string>> searched;

  for (enum language lang : unique_styles)
    {
      // The elements are views into lookup_holder, which therefore has to live, unchanged, until
      // the end of this iteration.
      std::vector<std::string_view> name_vec;
      std::string lookup_holder;
      if (lang == language_c || lookup_name_without_params.name ().empty ())
	{
	  /* The empty name (any symbol) has the same form in every
	     language.  */
	  lookup_holder = std::string (lookup_name_without_params.name ());
	  name_vec.push_back (lookup_holder);
	}
      else
	{
	  lookup_holder
	    = lookup_name_without_params.language_lookup_name (lang);
	  name_vec = split_name (lookup_holder.c_str (),
				 lang == language_d ? split_style::DOT
				 : split_style::CXX);
	}
      if (name_vec.empty ())
	continue;

      // Real strings are needed here, because the views die with lookup_holder while SEARCHED
      // spans all languages. For ns::klass::f the C form is one component and the C++ form is
      // three. For a plain main all forms are alike, and the table is searched once.
      std::vector<std::string> components (name_vec.begin (), name_vec.end ());
      if (std::find (searched.begin (), searched.end (), components)
	  != searched.end ())
	continue;
      searched.push_back (std::move (components));

      std::string last_name (name_vec.back ());

      // The table is searched for the last component alone, and the scopes before it are checked
      // against the parents of each hit. COMPLETING also lets in names that merely start with it.
      for (const cooked_range &range : table->find (last_name, completing))
	for (const cooked_index_entry *entry : range)
	  {
	    QUIT;

	    // An expanded unit has its symbols in symtabs already, and the notifier is not told of it
	    // again.
	    if (per_objfile->symtab_set_p (entry->per_cu))
	      continue;

	    if (file_matcher != nullptr && !entry->per_cu->mark)
	      continue;

	    if (!entry->matches (search_flags)
		|| !entry->matches (domain)
		|| !entry->matches (kind))
	      continue;

	    bool found = true;

	    const cooked_index_entry *parent = entry->parent_entry;
	    // Walks outward through the scopes. For ns::klass::f the index runs over 2 and 1,
	    // comparing klass with the entry's parent and ns with the parent above. Running out of
	    // parents first means no match.
	    for (int i = name_vec.size () - 1; i > 0; --i)
	      {
		if (parent == nullptr
		    || strncmp (parent->name, name_vec[i - 1].data (),
				name_vec[i - 1].length ()) != 0)
		  {
		    found = false;
		    break;
		  }

		parent = parent->parent_entry;
	      }

	    if (!found)
	      continue;

	    if (symbol_matcher == nullptr)
	      {
		symbol_name_match_type match_type
		  = lookup_name_without_params.match_type ();
		// Scopes are left over, so the name given was not the full one: klass::f has matched
		// inside ns::klass::f. A full or expression match rejects that, while other kinds of match
		// accept it.
		if ((match_type == symbol_name_match_type::FULL
		     || match_type == symbol_name_match_type::EXPRESSION)
		    && parent != nullptr)
		  continue;
	      }
	    else
	      {
		// The full name is needed just for this call, so its storage goes away with each
		// candidate.
		auto_obstack temp_storage;
		const char *full_name = entry->full_name (&temp_storage);
		if (!symbol_matcher (full_name))
		  continue;
	      }

	    if (!dw2_expand_symtabs_matching_one (entry->per_cu, per_objfile,
						  file_matcher,
						  expansion_notify))
	      return false;
	  }
    }

  return true;
}

quick_symbol_functions_up
cooked_index_vector::make_quick_functions () const
{
  // Each kind of table makes the functions that cast index_table back to that same kind. The casts
  // are unchecked, so the pairing must hold.
  return quick_symbol_functions_up (new cooked_index_functions);
}

/* The name searches of an index read from a file: its names that match,
   and for each the units its entries name.  */

struct dwarf2_mapped_index_functions : public dwarf2_base_index_functions
{
  void expand_matching_symbols
    (struct objfile *objfile,
     const lookup_name_info &lookup_name,
     domain_enum domain,
     int global,
     symbol_compare_ftype *ordered_compare) override
  {
    dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);
    mapped_index_base &index
      = *static_cast<mapped_index_base *> (per_objfile->per_bfd
					   ->index_table.get ());
    const char *match_name = lookup_name.language_lookup_name (language_ada);
    // Without a comparison function each candidate that the name search proposes is accepted.
    auto matches = [&] (const char *symname)
      {
	return (ordered_compare == nullptr
		|| ordered_compare (symname, match_name) == 0);
      };
    expand_symtabs_symbol_matcher_ftype matcher (matches);

    dw2_expand_symtabs_matching_symbol
      (index, lookup_name, &matcher,
       [&] (offset_type idx)
	 {
	   // The answer is ignored on purpose: this request has no notifier, so all matching names are
	   // visited.
	   expand_name_of_block (per_objfile, idx, global, domain);
	   return true;
	 },
       per_objfile);
  }

  bool expand_symtabs_matching
    (struct objfile *objfile,
     expand_symtabs_file_matcher_ftype file_matcher,
     const lookup_name_info *lookup_name,
     expand_symtabs_symbol_matcher_ftype symbol_matcher,
     expand_symtabs_exp_notify_ftype expansion_notify,
     block_search_flags search_flags,
     domain_enum domain,
     enum search_domain kind) override
  {
    dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);

    // Sets the marks that expand_name reaches through dw2_expand_symtabs_matching_one, so it has
    // to come first.
    dw_expand_symtabs_matching_file_matcher (per_objfile, file_matcher);

    if (lookup_name == nullptr)
      {
	vorn_assert (symbol_matcher == nullptr);
	return dw2_expand_all_symtabs_matching (per_objfile, file_matcher,
						expansion_notify);
      }

    mapped_index_base &index
      = *static_cast<mapped_index_base *> (per_objfile->per_bfd
					   ->index_table.get ());
    return dw2_expand_symtabs_matching_symbol
      (index, *lookup_name,
       symbol_matcher == nullptr ? nullptr : &symbol_matcher,
       [&] (offset_type idx)
	 {
	   return expand_name (per_objfile, idx, file_matcher,
			       expansion_notify, search_flags, domain, kind);
	 },
       per_objfile);
  }

protected:
  /* Expand the units where name IDX is a name of the GLOBAL (or static)
     block in DOMAIN.  */
  virtual void expand_name_of_block (dwarf2_per_objfile *per_objfile,
				     offset_type idx, bool global,
				     domain_enum domain) = 0;

  /* Expand the units of name IDX that the search asks for; false when
     the notifier asked to stop.  */
  virtual bool expand_name (dwarf2_per_objfile *per_objfile, offset_type idx,
			    expand_symtabs_file_matcher_ftype file_matcher,
			    expand_symtabs_exp_notify_ftype expansion_notify,
			    block_search_flags search_flags,
			    domain_enum domain, enum search_domain kind) = 0;
};

/* An index read from .debug_names: the units named by the entries of the
   matching names.  */

struct dwarf2_debug_names_index : public dwarf2_mapped_index_functions
{
  void dump (struct objfile *objfile) override
  {
    vorn_printf (".debug_names: exists\n");
  }

protected:
  static const mapped_debug_names &map_of (dwarf2_per_objfile *per_objfile)
  {
    return *static_cast<mapped_debug_names *> (per_objfile->per_bfd
					       ->index_table.get ());
  }

  void expand_name_of_block (dwarf2_per_objfile *per_objfile,
			     offset_type namei, bool global,
			     domain_enum domain) override
  {
    // The iterator does the filtering by block and domain. It returns null at the end, which stops
    // the loop.
    dw2_debug_names_iterator iter (map_of (per_objfile),
				   global ? SEARCH_GLOBAL_BLOCK
				   : SEARCH_STATIC_BLOCK,
				   domain, ALL_DOMAIN, namei, per_objfile);
    while (dwarf2_per_cu_data *per_cu = iter.next ())
      dw2_expand_symtabs_matching_one (per_cu, per_objfile, nullptr, nullptr);
  }

  bool expand_name (dwarf2_per_objfile *per_objfile, offset_type namei,
		    expand_symtabs_file_matcher_ftype file_matcher,
		    expand_symtabs_exp_notify_ftype expansion_notify,
		    block_search_flags search_flags,
		    domain_enum domain, enum search_domain kind) override
  {
    /* Names of both blocks: the entries of a foreign index do not say
       which block a name is in.  */
    dw2_debug_names_iterator iter (map_of (per_objfile),
				   SEARCH_GLOBAL_BLOCK | SEARCH_STATIC_BLOCK,
				   domain, kind, namei, per_objfile);
    while (dwarf2_per_cu_data *per_cu = iter.next ())
      if (!dw2_expand_symtabs_matching_one (per_cu, per_objfile,
					    file_matcher, expansion_notify))
	return false;
    return true;
  }
};

quick_symbol_functions_up
mapped_debug_names::make_quick_functions () const
{
  return quick_symbol_functions_up (new dwarf2_debug_names_index);
}

/* An index read from a .vorn_index: the units of the CU vectors of the
   matching names.  */

/* The per-BFD .vorn_index of PER_OBJFILE.  */

static mapped_index &
get_mapped_index (dwarf2_per_objfile *per_objfile)
{
  return *static_cast<mapped_index *> (per_objfile->per_bfd
				       ->index_table.get ());
}

/* The unit of CU-vector entry ENTRY, or null after a complaint when the
   index names no such unit.  */

static dwarf2_per_cu_data *
vorn_index_entry_per_cu (dwarf2_per_objfile *per_objfile, offset_type entry)
{
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  // The number counts positions in all_units, so that list must keep the order the index was
  // written with. With 10 units, 9 is the highest valid number. The index comes from a file, so a
  // bad number is reported and skipped instead of trusted.
  offset_type unit = vorn_index_entry_unit (entry);
  if (unit >= per_bfd->all_units.size ())
    {
      complaint (_(".vorn_index entry has bad CU index [in module %s]"),
		 objfile_name (per_objfile->objfile));
      return nullptr;
    }
  return per_bfd->get_cu (unit);
}

/* Call FN with each CU-vector entry of slot IDX of INDEX.  */

static bool
for_each_vorn_index_entry (const mapped_index &index, offset_type idx,
			   vorn::function_view<bool (offset_type)> fn)
{
  // Callers must pass a slot that holds a name. Each entry of its vector takes 4 bytes, and the
  // walk ends early, with false, as soon as FN returns false.
  vorn_assert (!index.symbol_name_slot_invalid (idx));
  vorn::array_view<const vorn_byte> vec = index.symbol_vec (idx);
  for (size_t i = 0; i < vec.size (); i += 4)
    if (!fn (vorn_index_read_u32 (vec.data () + i)))
      return false;
  return true;
}

/* Expand the units of slot IDX whose entries define a name of the GLOBAL
   (or static) block in DOMAIN.  */

static void
dw2_expand_vorn_index_vector (dwarf2_per_objfile *per_objfile,
			      const mapped_index &index, offset_type idx,
			      bool global, domain_enum domain)
{
  bool global_type_seen = false;
  for_each_vorn_index_entry
    (index, idx, [&] (offset_type entry)
       {
	 dwarf2_per_cu_data *per_cu
	   = vorn_index_entry_per_cu (per_objfile, entry);
	 // Returning true from this function means go on with the next entry, here and in the tests
	 // below.
	 if (per_cu == nullptr || per_objfile->symtab_set_p (per_cu))
	   return true;

	 vorn_index_symbol_kind kind = vorn_index_entry_kind (entry);
	 // Earlier versions record neither kind nor block, and later ones may leave the kind out. Such
	 // an entry cannot be filtered, so its unit is expanded to be on the safe side of missing a
	 // symbol.
	 if (index.version >= 7 && kind != VORN_INDEX_SYMBOL_KIND_NONE)
	   {
	     bool is_static = vorn_index_entry_static (entry);
	     // Equality means the wrong block: a static entry when global names are wanted, or a
	     // global entry when static ones are.
	     if (is_static == global)
	       return true;
	     /* One unit is enough to find a global type.  */
	     if (!is_static && kind == VORN_INDEX_SYMBOL_KIND_TYPE)
	       {
		 if (global_type_seen)
		   return true;
		 global_type_seen = true;
	       }
	     switch (domain)
	       {
	       case VAR_DOMAIN:
		 if (kind != VORN_INDEX_SYMBOL_KIND_TYPE
		     && kind != VORN_INDEX_SYMBOL_KIND_VARIABLE
		     && kind != VORN_INDEX_SYMBOL_KIND_FUNCTION)
		   return true;
		 break;
	       case STRUCT_DOMAIN:
		 if (kind != VORN_INDEX_SYMBOL_KIND_TYPE)
		   return true;
		 break;
	       case MODULE_DOMAIN:
	       case LABEL_DOMAIN:
		 if (kind != VORN_INDEX_SYMBOL_KIND_OTHER)
		   return true;
		 break;
	       // Other domains have no matching kind, so entries pass unfiltered.
	       default:
		 break;
	       }
	   }

	 dw2_expand_symtabs_matching_one (per_cu, per_objfile, nullptr,
					  nullptr);
	 return true;
       });
}

/* Expand the units of slot IDX whose entries pass SEARCH_FLAGS and
   SEARCH; false when the notifier asked to stop.  */

static bool
dw2_expand_marked_cus (dwarf2_per_objfile *per_objfile,
		       const mapped_index &index, offset_type idx,
		       expand_symtabs_file_matcher_ftype file_matcher,
		       expand_symtabs_exp_notify_ftype expansion_notify,
		       block_search_flags search_flags,
		       enum search_domain search)
{
  bool global_type_seen = false;
  return for_each_vorn_index_entry
    (index, idx, [&] (offset_type entry)
       {
	 vorn_index_symbol_kind kind = vorn_index_entry_kind (entry);
	 if (index.version >= 7 && kind != VORN_INDEX_SYMBOL_KIND_NONE)
	   {
	     bool is_static = vorn_index_entry_static (entry);
	     if (!is_static && kind == VORN_INDEX_SYMBOL_KIND_TYPE)
	       {
		 if (global_type_seen)
		   return true;
		 global_type_seen = true;
	       }
	     // Here a search may ask for both blocks at once, so the entry's block is tested against
	     // the set of flags.
	     if ((search_flags & (is_static ? SEARCH_STATIC_BLOCK
				  : SEARCH_GLOBAL_BLOCK)) == 0)
	       return true;
	     vorn_index_symbol_kind wanted;
	     switch (search)
	       {
	       case VARIABLES_DOMAIN:
		 wanted = VORN_INDEX_SYMBOL_KIND_VARIABLE;
		 break;
	       case FUNCTIONS_DOMAIN:
		 wanted = VORN_INDEX_SYMBOL_KIND_FUNCTION;
		 break;
	       case TYPES_DOMAIN:
		 wanted = VORN_INDEX_SYMBOL_KIND_TYPE;
		 break;
	       case MODULES_DOMAIN:
		 wanted = VORN_INDEX_SYMBOL_KIND_OTHER;
		 break;
	       default:
		 // Comparing the kind with itself lets entries of any kind through.
		 wanted = kind;
		 break;
	       }
	     if (kind != wanted)
	       return true;
	   }

	 dwarf2_per_cu_data *per_cu
	   = vorn_index_entry_per_cu (per_objfile, entry);
	 if (per_cu == nullptr)
	   return true;
	 // Passes on a false from the notifier, which ends the walk over the vector and then the whole
	 // search.
	 return dw2_expand_symtabs_matching_one (per_cu, per_objfile,
						 file_matcher,
						 expansion_notify);
       });
}

struct dwarf2_vorn_index : public dwarf2_mapped_index_functions
{
  void dump (struct objfile *objfile) override
  {
    dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);
    vorn_printf (".vorn_index: version %d\n",
		 get_mapped_index (per_objfile).version);
    vorn_printf ("\n");
  }

protected:
  void expand_name_of_block (dwarf2_per_objfile *per_objfile,
			     offset_type idx, bool global,
			     domain_enum domain) override
  {
    dw2_expand_vorn_index_vector (per_objfile, get_mapped_index (per_objfile),
				  idx, global, domain);
  }

  bool expand_name (dwarf2_per_objfile *per_objfile, offset_type idx,
		    expand_symtabs_file_matcher_ftype file_matcher,
		    expand_symtabs_exp_notify_ftype expansion_notify,
		    block_search_flags search_flags,
		    domain_enum domain, enum search_domain kind) override
  {
    return dw2_expand_marked_cus (per_objfile, get_mapped_index (per_objfile),
				  idx, file_matcher, expansion_notify,
				  search_flags, kind);
  }
};

quick_symbol_functions_up
mapped_index::make_quick_functions () const
{
  return quick_symbol_functions_up (new dwarf2_vorn_index);
}

// Chooses where symbol lookups for OBJFILE get their answers, trying the cheap sources before the
// costly one: everything expanded now if the user asked for it, a table the BFD already has,
// .debug_names, an index section, the index cache, and at last an index built on demand. The first
// that works is put at the front of the objfile's list, and the rest are not tried.
void
dwarf2_initialize_objfile (struct objfile *objfile)
{
  dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;

  dwarf_read_debug_printf ("called");

  if ((objfile->flags & OBJF_READNOW))
    {
      dwarf_read_debug_printf ("readnow requested");

      // The units have to be listed before they can be expanded. This path makes no index at all.
      create_all_units (per_objfile);
      reset_quick_file_names_table (per_bfd);
      objfile->qf.emplace_front (new readnow_functions);
      /* Every unit is expanded now.  */
      for (const auto &per_cu : per_bfd->all_units)
	dw2_instantiate_symtab (per_cu.get (), per_objfile, true);
      return;
    }

  // Tables belong to the BFD, so a second objfile for the same file takes over the first one's and
  // just makes its own set of functions.
  if (per_bfd->index_table != nullptr)
    {
      dwarf_read_debug_printf ("re-using symbols");
      objfile->qf.push_front (per_bfd->index_table->make_quick_functions ());
      return;
    }

  if (dwarf2_read_debug_names (per_objfile))
    {
      dwarf_read_debug_printf ("found debug names");
      // A successful read has set index_table, and the table supplies the functions that fit it.
      objfile->qf.push_front (per_bfd->index_table->make_quick_functions ());
      return;
    }

  if (dwarf2_read_vorn_index (per_objfile,
			      get_vorn_index_contents_from_section,
			      get_vorn_index_contents_from_section_dwz))
    {
      dwarf_read_debug_printf ("found vorn index from file");
      objfile->qf.push_front (per_bfd->index_table->make_quick_functions ());
      return;
    }

  if (dwarf2_read_vorn_index (per_objfile,
			      get_vorn_index_contents_from_cache,
			      get_vorn_index_contents_from_cache_dwz))
    {
      dwarf_read_debug_printf ("found vorn index from cache");
      global_index_cache.hit ();
      objfile->qf.push_front (per_bfd->index_table->make_quick_functions ());
      return;
    }

  // Counted as a miss only after every source has failed, the cache being the last one asked.
  global_index_cache.miss ();
  // Nothing is scanned here: index_table is still null, and read_partial_symbols fills it when
  // symbols are first wanted.
  objfile->qf.emplace_front (new cooked_index_functions);
}
