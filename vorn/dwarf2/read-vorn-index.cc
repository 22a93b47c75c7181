// Reading a .vorn_index, from a section of the object file or from the
// index cache: the index checked in full (every part, slot, name and CU
// vector inside it, every unit matching .debug_info), the unit list and
// the address map built from it.

#include "vorn/defs.h"

#include <cstring>

#include <bfd.h>
#include "vorn/addrmap.h"
#include "vorn/build-id.h"
#include "vorn/complaints.h"
#include "vorn/dwarf2/index-cache.h"
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/objfiles.h"
#include "vornsupport/print-utils.h"

/* The warning of an index that cannot be used, naming FILENAME.  */
#define vorn_index_unusable(filename, why, ...)				\
  warning (_("Skipping unusable .vorn_index section in %s: " why "."),	\
	   filename, ##__VA_ARGS__)

// Turns the raw bytes of an index into the per-BFD state that later lookups use.
// dwarf2_read_vorn_index drives the work: a callback supplies the bytes,
// read_vorn_index_from_buffer slices them into views, the list readers append units to all_units,
// and the address map then refers to those units by position. Units must therefore be appended as
// main CUs, then dwz CUs, then type units. The views point into the supplied bytes, which have to
// outlive the mapped_index. A failure once units are being made is undone by drop_index_units;
// earlier failures return before any unit exists.
vorn::array_view<const vorn_byte>
mapped_index::symbol_vec (offset_type idx) const
{
  // No bounds are tested here: IDX must be a slot in use, whose vector check_vorn_index_slots has
  // found to lie inside the pool. The leading 32-bit count is left out of the view, so a count of
  // 3 gives the 12 bytes from vec + 4.
  const vorn_byte *vec = constant_pool.data () + symbol_vec_index (idx);
  return { vec + 4, (size_t) vorn_index_read_u32 (vec) * 4 };
}

/* Whether every named slot of MAP points at a name and a CU vector inside
   the constant pool; warns naming FILENAME when not.  */

static bool
check_vorn_index_slots (const char *filename, const mapped_index &map)
{
  const vorn_byte *pool = map.constant_pool.data ();
  const size_t pool_size = map.constant_pool.size ();
  /* A name is terminated when a NUL follows its start in the pool.  */
  const void *last_nul = memrchr (pool, '\0', pool_size);
  // One past the last NUL, so a name starting below it is sure to end inside the pool. With the
  // last NUL at byte 7 this is 8: a name at 7 is an empty string, one at 8 is refused. A pool
  // without a NUL gives 0 and refuses each named slot.
  const size_t names_end
    = last_nul == nullptr ? 0 : (const vorn_byte *) last_nul - pool + 1;

  for (offset_type idx = 0; idx < map.symbol_name_count (); ++idx)
    {
      if (map.symbol_name_slot_invalid (idx))
	continue;
      if (map.symbol_name_index (idx) >= names_end)
	{
	  vorn_index_unusable (filename, "symbol %u has a name outside the"
			       " constant pool", idx);
	  return false;
	}
      // Held in 64 bits so that adding 4 to a 32-bit offset cannot wrap: 0xfffffffe + 4 must not
      // become 2 and pass the test.
      ULONGEST vec = map.symbol_vec_index (idx);
      // The first test has to come first, as it makes the count readable and keeps the subtraction
      // from going below zero. Dividing the room left avoids multiplying an unchecked count. In a
      // pool of 100 bytes, a vector at 88 leaves 8 bytes after its count, so a count of 2 passes
      // and 3 does not.
      if (vec + 4 > pool_size
	  || (pool_size - vec - 4) / 4 < vorn_index_read_u32 (pool + vec))
	{
	  vorn_index_unusable (filename, "symbol %u has a CU vector outside"
			       " the constant pool", idx);
	  return false;
	}
    }
  return true;
}

// Checks run from the version to the header, the part bounds, the entry sizes and last the symbol
// slots, each relying on those before it. The outputs are filled before the slot check, so after a
// false return they may hold views that must not be used.
bool
read_vorn_index_from_buffer (const char *filename, bool deprecated_ok,
			     vorn::array_view<const vorn_byte> buffer,
			     mapped_index *map,
			     vorn::array_view<const vorn_byte> *cu_list,
			     vorn::array_view<const vorn_byte> *types_list)
{
  // Static, so each of these two warnings appears once per session and names just the first file
  // that met it.
  static bool warning_printed_obsolete = false;
  static bool warning_printed_deprecated = false;

  const vorn_byte *addr = buffer.data ();
  const size_t size = buffer.size ();
  // Only the version word is needed so far; the full header size is asked for after the version
  // has been accepted.
  if (size < 4)
    {
      vorn_index_unusable (filename, "the header is truncated");
      return false;
    }

  offset_type version = vorn_index_read_u32 (addr);
  if (version <= 3)
    {
      if (!warning_printed_obsolete)
	{
	  warning (_("Skipping obsolete .vorn_index section in %s."),
		   filename);
	  warning_printed_obsolete = true;
	}
      return false;
    }
  // Versions 4 and 5 get through only with DEPRECATED_OK; versions up to 3 were refused above
  // whatever its value.
  if (version <= 5 && !deprecated_ok)
    {
      if (!warning_printed_deprecated)
	{
	  warning (_("Skipping deprecated .vorn_index section in %s.\n"
		     "Do \"set use-deprecated-index-sections on\" before"
		     " the file is read\nto use the section anyway."),
		   filename);
	  warning_printed_deprecated = true;
	}
      return false;
    }
  // A version newer than this reader knows is skipped without a warning from here.
  if (version > vorn_index_version)
    return false;

  if (size < vorn_index_header_size)
    {
      vorn_index_unusable (filename, "the header is truncated");
      return false;
    }

  /* The five parts, each from its offset to the next one's, the constant
     pool to the end.  */
  ULONGEST bounds[6];
  for (int i = 0; i < 5; ++i)
    bounds[i] = vorn_index_read_u32 (addr + 4 + 4 * i);
  // The buffer's end acts as a sixth bound, so the ordering loop below also catches a constant
  // pool that starts past the end.
  bounds[5] = size;
  if (bounds[0] < vorn_index_header_size)
    {
      vorn_index_unusable (filename, "its CU list overlaps the header");
      return false;
    }
  // Once the bounds ascend to SIZE, each part lies inside the buffer and no difference of
  // neighbours can go negative. Equal bounds are allowed and mean an empty part.
  for (int i = 0; i < 5; ++i)
    if (bounds[i] > bounds[i + 1])
      {
	vorn_index_unusable (filename, "its parts are out of order or"
			     " past its end");
	return false;
      }

  struct part
  {
    const char *what;
    size_t entry_size;
  };
  // In the order of bounds, so parts[i] describes the bytes from bounds[i] to bounds[i + 1]. The
  // constant pool has no entry because its contents vary in size. The first three sizes must agree
  // with the strides of the loops that read those parts.
  static const part parts[] = {
    { "CU list", 16 },
    { "type-unit list", 24 },
    { "address area", 20 },
    { "symbol table", 8 },
  };
  // A CU list from 24 to 60 holds 36 bytes, and 36 % 16 leaves 4, so it is refused; the readers
  // can then divide by the entry size without losing a tail.
  for (int i = 0; i < 4; ++i)
    if ((bounds[i + 1] - bounds[i]) % parts[i].entry_size != 0)
      {
	vorn_index_unusable (filename, "its %s is not a whole number of"
			     " %s-byte entries", parts[i].what,
			     pulongest (parts[i].entry_size));
	return false;
      }

  auto view = [&] (int i) -> vorn::array_view<const vorn_byte>
    {
      return { addr + bounds[i], (size_t) (bounds[i + 1] - bounds[i]) };
    };

  map->version = version;
  *cu_list = view (0);
  *types_list = view (1);
  map->address_table = view (2);
  map->symbol_table = view (3);
  map->constant_pool = view (4);

  /* Names and vectors live in the pool: without one there are no
     symbols.  */
  if (map->constant_pool.empty ())
    map->symbol_table = {};

  return check_vorn_index_slots (filename, *map);
}

/* Append a unit of SECTION for each 16-byte entry of CU_LIST; false after
   a warning naming FILENAME when an entry is not a unit of SECTION.  */

static bool
create_cus_from_index_list (dwarf2_per_objfile *per_objfile,
			    const char *filename,
			    vorn::array_view<const vorn_byte> cu_list,
			    dwarf2_section_info *section, bool is_dwz)
{
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  // The section must be read before its buffer and size are compared with the entries.
  section->read (per_objfile->objfile);
  bfd *abfd = section->get_bfd_owner ();

  // End of the last accepted unit. Overlap is refused but a gap is not: after a unit at 0 of
  // length 0x40, offset 0x50 passes and 0x30 fails.
  ULONGEST previous_end = 0;
  for (size_t i = 0; i < cu_list.size () / 16; ++i)
    {
      ULONGEST offset = vorn_index_read_u64 (cu_list.data () + i * 16);
      ULONGEST length = vorn_index_read_u64 (cu_list.data () + i * 16 + 8);

      /* The units are consecutive and each is the unit its header
	 says, so that offsets find their unit by binary search.  */
      bool ok = (section->buffer != nullptr
		 && offset >= previous_end
		 && offset < section->size
		 && length >= 4
		 && length <= section->size - offset
		 && length <= UINT_MAX);
      if (ok)
	{
	  unsigned int bytes_read;
	  LONGEST unit_length
	    = read_initial_length (abfd, section->buffer + offset,
				   section->buffer + offset + length,
				   &bytes_read, false);
	  // The length field does not count itself, while the index gives the whole unit: a header
	  // length of 0x3c read from 4 bytes matches an index length of 0x40.
	  ok = (ULONGEST) unit_length + bytes_read == length;
	}
      if (!ok)
	{
	  vorn_index_unusable (filename, "its CU %s at offset %s does not"
			       " match %s", pulongest (i),
			       hex_string (offset), section->get_name ());
	  return false;
	}
      previous_end = offset + length;

      dwarf2_per_cu_data_up per_cu = per_bfd->allocate_per_cu ();
      per_cu->sect_off = sect_offset (offset);
      per_cu->set_length (length);
      per_cu->section = section;
      per_cu->is_dwz = is_dwz;
      // The position in all_units is the CU number that the address area uses, so nothing may be
      // inserted or reordered here.
      per_bfd->all_units.push_back (std::move (per_cu));
    }
  return true;
}

// An index entry gives an offset but no section, so more than one types section is ambiguous and
// yields null. With none, type units are looked for in the info section. The abbreviations are
// read too, as the header check takes them. The section's buffer can still be null, which the
// caller tests.
dwarf2_section_info *
index_type_unit_section (dwarf2_per_objfile *per_objfile)
{
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  if (per_bfd->types.size () > 1)
    return nullptr;
  dwarf2_section_info *section
    = per_bfd->types.empty () ? &per_bfd->info : &per_bfd->types[0];
  section->read (per_objfile->objfile);
  per_bfd->abbrev.read (per_objfile->objfile);
  return section;
}

/* The type units of TYPES_LIST, in the one section that holds type
   units; false when they cannot be taken.  */

static bool
create_signatured_type_table_from_index
  (dwarf2_per_objfile *per_objfile, const char *filename,
   vorn::array_view<const vorn_byte> types_list)
{
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  dwarf2_section_info *section = index_type_unit_section (per_objfile);
  if (section == nullptr)
    return false;

  // Filled locally and moved into per_bfd only when all entries pass. The units themselves go into
  // all_units as the loop runs, so a failure leaves some there for the caller to drop.
  std::unordered_map<ULONGEST, signatured_type *> sig_types;
  sig_types.reserve (41);
  for (size_t i = 0; i < types_list.size () / 24; ++i)
    {
      const vorn_byte *entry = types_list.data () + i * 24;
      ULONGEST offset = vorn_index_read_u64 (entry);
      ULONGEST type_offset = vorn_index_read_u64 (entry + 8);
      ULONGEST signature = vorn_index_read_u64 (entry + 16);

      comp_unit_head header;
      // Tested before the header is read, since the offset is added to the buffer pointer. An
      // error thrown by the header reader is caught below and just makes the index unusable.
      bool ok = section->buffer != nullptr && offset < section->size;
      if (ok)
	try
	  {
	    read_and_check_comp_unit_head (per_objfile, &header, section,
					   &per_bfd->abbrev,
					   section->buffer + offset,
					   rcuh_kind::TYPE);
	    ok = (header.signature == signature
		  && type_offset == to_underlying
				      (header.type_cu_offset_in_tu));
	  }
	catch (const vorn_exception_error &)
	  {
	    ok = false;
	  }
      if (!ok)
	{
	  vorn_index_unusable (filename, "its type unit %s at offset %s"
			       " does not match %s", pulongest (i),
			       hex_string (offset), section->get_name ());
	  return false;
	}

      signatured_type_up sig_type
	= per_bfd->allocate_signatured_type (signature);
      sig_type->type_offset_in_tu = cu_offset (type_offset);
      sig_type->section = section;
      sig_type->sect_off = sect_offset (offset);
      sig_type->set_length (header.get_length ());
      // Recorded before release () gives the unit to all_units, since get () would return null
      // afterwards. For a repeated signature the later entry wins here, though both units stay in
      // all_units.
      sig_types[signature] = sig_type.get ();
      per_bfd->all_units.emplace_back (sig_type.release ());
    }
  per_bfd->signatured_types = std::move (sig_types);
  return true;
}

/* The per-BFD address map from MAP's address area.  */

static void
create_addrmap_from_index (dwarf2_per_objfile *per_objfile,
			   const mapped_index &map)
{
  struct objfile *objfile = per_objfile->objfile;
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  vornarch *arch = objfile->arch ();
  CORE_ADDR baseaddr = objfile->text_section_offset ();

  addrmap_mutable mutable_map;
  for (size_t i = 0; i < map.address_table.size () / 20; ++i)
    {
      const vorn_byte *entry = map.address_table.data () + i * 20;
      CORE_ADDR lo = vorn_index_read_u64 (entry);
      CORE_ADDR hi = vorn_index_read_u64 (entry + 8);
      offset_type cu_index = vorn_index_read_u32 (entry + 16);

      // A bad range or CU number costs only its own entry, with a complaint, and does not reject
      // the index.
      if (lo > hi)
	{
	  complaint (_(".vorn_index address table has invalid range (%s - %s)"),
		     hex_string (lo), hex_string (hi));
	  continue;
	}
      if (cu_index >= per_bfd->all_units.size ())
	{
	  complaint (_(".vorn_index address table has invalid CU number %u"),
		     (unsigned) cu_index);
	  continue;
	}

      // The architecture's adjustment is applied to the relocated address and the base is taken
      // off again, so the map holds addresses without the objfile's text offset.
      lo = vornarch_adjust_dwarf2_addr (arch, lo + baseaddr) - baseaddr;
      hi = vornarch_adjust_dwarf2_addr (arch, hi + baseaddr) - baseaddr;
      // The index's upper end is exclusive and the map's is inclusive: 0x1000 to 0x1010 is stored
      // as 0x1000 to 0x100f. An empty range is skipped, as hi - 1 would fall below lo.
      if (lo < hi)
	mutable_map.set_empty (lo, hi - 1, per_bfd->get_cu (cu_index));
    }

  per_bfd->index_addrmap
    = new (&per_bfd->obstack) addrmap_fixed (&per_bfd->obstack, &mutable_map);
}

/* Forget every unit made from an index that proved unusable.  */

static void
drop_index_units (dwarf2_per_bfd *per_bfd)
{
  // signatured_types holds plain pointers to units in all_units, so the two must be cleared
  // together.
  per_bfd->all_units.clear ();
  per_bfd->signatured_types.clear ();
  per_bfd->tu_stats = {};
}

// GET_CONTENTS and GET_DWZ_CONTENTS choose the source, section or cache. A false return leaves no
// units behind and index_table untouched.
bool
dwarf2_read_vorn_index (dwarf2_per_objfile *per_objfile,
			get_vorn_index_contents_ftype get_contents,
			get_vorn_index_contents_dwz_ftype get_dwz_contents)
{
  struct objfile *objfile = per_objfile->objfile;
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  const char *filename = objfile_name (objfile);

  vorn::array_view<const vorn_byte> main_contents
    = get_contents (objfile, per_bfd);
  if (main_contents.empty ())
    return false;

  std::unique_ptr<mapped_index> map (new mapped_index);
  vorn::array_view<const vorn_byte> cu_list, types_list;
  if (!read_vorn_index_from_buffer (filename, use_deprecated_index_sections,
				    main_contents, map.get (), &cu_list,
				    &types_list))
    return false;

  /* An index without symbols is no use.  */
  if (map->symbol_table.empty ())
    return false;

  vorn::array_view<const vorn_byte> dwz_list;
  dwz_file *dwz = dwarf2_get_dwz_file (per_bfd);
  if (dwz != nullptr)
    {
      // Only the CU list of the dwz file's index is used; its map and type list are discarded.
      // Deprecated versions are accepted for it whatever the user's setting, and a dwz file
      // without an index makes the main one unusable as well.
      mapped_index dwz_map;
      vorn::array_view<const vorn_byte> dwz_types_ignore;
      vorn::array_view<const vorn_byte> dwz_contents
	= get_dwz_contents (objfile, dwz);
      if (dwz_contents.empty ())
	return false;
      if (!read_vorn_index_from_buffer (dwz->filename (), true, dwz_contents,
					&dwz_map, &dwz_list,
					&dwz_types_ignore))
	{
	  warning (_("could not read '.vorn_index' section from %s; skipping"),
		   dwz->filename ());
	  return false;
	}
    }

  // CU numbers count from the start of all_units, so a unit already there would shift them all.
  vorn_assert (per_bfd->all_units.empty ());
  per_bfd->all_units.reserve ((cu_list.size () + dwz_list.size ()) / 16
			      + types_list.size () / 24);
  bool ok = create_cus_from_index_list (per_objfile, filename, cu_list,
					&per_bfd->info, false);
  if (ok && dwz != nullptr)
    ok = create_cus_from_index_list (per_objfile, dwz->filename (), dwz_list,
				     &dwz->info, true);
  if (ok && !types_list.empty ())
    ok = create_signatured_type_table_from_index (per_objfile, filename,
						  types_list);
  if (!ok)
    {
      drop_index_units (per_bfd);
      return false;
    }

  // Needs the complete unit list, because CU numbers are checked against its size; it also has to
  // run before the map is moved away.
  create_addrmap_from_index (per_objfile, *map);

  per_bfd->index_table = std::move (map);
  reset_quick_file_names_table (per_bfd);
  return true;
}

/* The bytes of SECTION when it has contents.  */

static vorn::array_view<const vorn_byte>
index_section_contents (struct objfile *objfile, dwarf2_section_info *section)
{
  if (section->empty ())
    return {};
  // The flags are looked at only when there is a BFD section behind SECTION.
  if (section->get_bfd_section () != nullptr
      && (section->get_flags () & SEC_HAS_CONTENTS) == 0)
    return {};
  section->read (objfile);
  if (section->buffer == nullptr)
    return {};
  return { section->buffer, (size_t) section->size };
}

vorn::array_view<const vorn_byte>
get_vorn_index_contents_from_section (struct objfile *objfile,
				      dwarf2_per_bfd *per_bfd)
{
  return index_section_contents (objfile, &per_bfd->vorn_index);
}

vorn::array_view<const vorn_byte>
get_vorn_index_contents_from_section_dwz (struct objfile *objfile,
					  dwz_file *dwz)
{
  return index_section_contents (objfile, &dwz->vorn_index);
}

vorn::array_view<const vorn_byte>
get_vorn_index_contents_from_cache (struct objfile *objfile,
				    dwarf2_per_bfd *per_bfd)
{
  // Without a build ID there is no key for the cache, and the empty view makes the caller return
  // false quietly.
  const bfd_build_id *build_id = build_id_bfd_get (objfile->obfd.get ());
  if (build_id == nullptr)
    return {};
  return global_index_cache.lookup_vorn_index (build_id,
					       &per_bfd->index_cache_res);
}

vorn::array_view<const vorn_byte>
get_vorn_index_contents_from_cache_dwz (struct objfile *objfile,
					dwz_file *dwz)
{
  // The dwz file is looked up by its own build ID, not the objfile's.
  const bfd_build_id *build_id = build_id_bfd_get (dwz->dwz_bfd.get ());
  if (build_id == nullptr)
    return {};
  return global_index_cache.lookup_vorn_index (build_id,
					       &dwz->index_cache_res);
}
