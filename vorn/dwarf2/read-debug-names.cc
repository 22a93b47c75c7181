// Reading a .debug_names index: the section checked in full (every table
// inside it, buckets for its names), the unit list built from its CU and
// TU lists, and the walk over the entries of one name.

#include "vorn/defs.h"

#include <cstring>
#include <strings.h>
#include <unordered_set>

#include <bfd.h>
#include "vorn/addrmap.h"
#include "vorn/complaints.h"
#include "vorn/cp-support.h"
#include "vorn/dwarf2/cooked-index.h"
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/dwarf2/stringify.h"
#include "vorn/findvar.h"
#include "vorn/language.h"
#include "vornsupport/print-utils.h"

/* The warning of an unusable section, naming FILENAME.  */
#define debug_names_unusable(fmt, filename, ...)			\
  warning (_("Section .debug_names in %s " fmt ", ignoring .debug_names."), \
	   filename, ##__VA_ARGS__)

/* Whether N items of SIZE bytes fit between P and END.  */

static bool
fits (const vorn_byte *p, const vorn_byte *end, ULONGEST n, ULONGEST size)
{
  // Dividing the room that is left, rather than multiplying N by SIZE, keeps a huge count from
  // wrapping around. With 10 bytes left, 3 items of 4 bytes do not fit, since 10 / 4 is 2. P is
  // compared first because a P past END would turn into a huge unsigned difference.
  return p <= end && (size == 0 || n <= (ULONGEST) (end - p) / size);
}

/* Read SECTION of OBJFILE (named FILENAME in messages) into MAP; false
   after a warning when it cannot be used.  Reads past the end of a
   table throw.  */

static bool
read_debug_names_tables (struct objfile *objfile, const char *filename,
			 struct dwarf2_section_info *section,
			 mapped_debug_names &map)
{
  // An absent or empty section is an ordinary case, so false is returned here without a warning.
  if (section->empty ())
    return false;
  if (section->get_bfd_section () != nullptr
      && (section->get_flags () & SEC_HAS_CONTENTS) == 0)
    return false;
  section->read (objfile);
  if (section->buffer == nullptr)
    return false;

  bfd *abfd = section->get_bfd_owner ();
  map.dwarf5_byte_order = vornarch_byte_order (objfile->arch ());

  const vorn_byte *addr = section->buffer;
  const vorn_byte *end = section->buffer + section->size;
  unsigned int bytes_read;
  LONGEST length = read_initial_length (abfd, addr, end, &bytes_read, false);
  addr += bytes_read;
  map.dwarf5_is_dwarf64 = bytes_read != 4;
  map.offset_size = map.dwarf5_is_dwarf64 ? 8 : 4;
  // The length field does not count itself, so a 32-bit section of 100 bytes must say 96.
  // Requiring an exact match also means that the section holds a single index; several indexes one
  // after another are refused.
  if ((ULONGEST) length + bytes_read != section->size)
    {
      debug_names_unusable ("length %s does not match section length %s",
			    filename, pulongest (length + bytes_read),
			    pulongest (section->size));
      return false;
    }

  /* The fixed part of the header: version, padding, six counts and the
     augmentation size.  */
  if (!fits (addr, end, 1, 4 + 7 * 4))
    {
      debug_names_unusable ("has a truncated header", filename);
      return false;
    }
  // The size check above covers 32 bytes, two 2-byte fields and seven 4-byte counts, so the reads
  // down to the augmentation size stay inside the section.
  int version = read_2_bytes (abfd, addr, end);
  addr += 2;
  if (version != 5)
    {
      debug_names_unusable ("has unsupported version %d", filename, version);
      return false;
    }
  int padding = read_2_bytes (abfd, addr, end);
  addr += 2;
  if (padding != 0)
    {
      debug_names_unusable ("has unsupported padding %d", filename, padding);
      return false;
    }
  map.cu_count = read_4_bytes (abfd, addr, end);
  addr += 4;
  map.tu_count = read_4_bytes (abfd, addr, end);
  addr += 4;
  uint32_t foreign_tu_count = read_4_bytes (abfd, addr, end);
  addr += 4;
  // The list of tables below has no row for foreign type units. Were they let through, each table
  // after the TU list would be taken from the wrong place.
  if (foreign_tu_count != 0)
    {
      debug_names_unusable ("has unsupported %lu foreign TUs", filename,
			    (unsigned long) foreign_tu_count);
      return false;
    }
  map.bucket_count = read_4_bytes (abfd, addr, end);
  addr += 4;
  map.name_count = read_4_bytes (abfd, addr, end);
  addr += 4;
  uint32_t abbrev_table_size = read_4_bytes (abfd, addr, end);
  addr += 4;
  uint32_t augmentation_string_size = read_4_bytes (abfd, addr, end);
  addr += 4;

  /* Names need buckets to be found by: a hash modulo 0 finds none.  */
  if (map.bucket_count == 0 && map.name_count != 0)
    {
      debug_names_unusable ("has %s names but no buckets", filename,
			    pulongest (map.name_count));
      return false;
    }

  // Round the size up to a multiple of 4, the alignment of what follows: 5 gains 3 and becomes 8,
  // while 8 gains nothing.
  augmentation_string_size += (-augmentation_string_size) & 3;
  if (!fits (addr, end, 1, augmentation_string_size))
    {
      debug_names_unusable ("has a truncated augmentation string", filename);
      return false;
    }
  // This flag widens what is believed later: the CU list must then ascend, and the GNU linkage
  // attributes of an entry count. The size is compared first, so memcmp reads no further than the
  // bytes just checked.
  map.augmentation_is_vorn
    = (augmentation_string_size == sizeof debug_names_augmentation
       && memcmp (addr, debug_names_augmentation,
		  sizeof debug_names_augmentation) == 0);
  addr += augmentation_string_size;

  /* The tables, each bounded by the section.  */
  struct table
  {
    // Where in the map the table's first byte is stored. What is stored there points into the
    // section's buffer and is not a copy.
    const vorn_byte **start;
    ULONGEST count;
    ULONGEST size;
  };
  // The rows stand in the order of the tables in the section, since each one starts where the last
  // ended. With 4-byte offsets, 2 CUs, no TUs, 4 buckets and 10 names, they take 8, 0, 16, 40, 40
  // and 40 bytes.
  const table tables[] = {
    { &map.cu_table_reordered, map.cu_count, map.offset_size },
    { &map.tu_table_reordered, map.tu_count, map.offset_size },
    { &map.bucket_table_reordered, map.bucket_count, 4 },
    { &map.hash_table_reordered, map.name_count, 4 },
    { &map.name_table_string_offs_reordered, map.name_count,
      map.offset_size },
    { &map.name_table_entry_offs_reordered, map.name_count,
      map.offset_size },
  };
  for (const table &t : tables)
    {
      if (!fits (addr, end, t.count, t.size))
	{
	  debug_names_unusable ("has tables larger than the section",
				filename);
	  return false;
	}
      *t.start = addr;
      // The product cannot overflow, because the check above has shown that it is no larger than
      // the rest of the section.
      addr += t.count * t.size;
    }

  if (!fits (addr, end, 1, abbrev_table_size))
    {
      debug_names_unusable ("has tables larger than the section", filename);
      return false;
    }
  // The abbreviations are read against their own end and not the section's, so a list without its
  // terminator throws instead of running on into the entry pool.
  const vorn_byte *abbrev_table_start = addr;
  const vorn_byte *abbrev_end = addr + abbrev_table_size;
  for (;;)
    {
      ULONGEST index_num = read_unsigned_leb128 (abfd, addr, abbrev_end,
						 &bytes_read);
      addr += bytes_read;
      if (index_num == 0)
	break;

      // The code is entered before its attributes are read, and the reference taken below is
      // filled in place. A code defined twice would leave the layout of its entries ambiguous, so
      // it makes the whole index unusable.
      auto insertval = map.abbrev_map.emplace (index_num,
					       mapped_debug_names::index_val ());
      if (!insertval.second)
	{
	  debug_names_unusable ("has duplicate index %s", filename,
				pulongest (index_num));
	  return false;
	}
      mapped_debug_names::index_val &indexval = insertval.first->second;
      indexval.dwarf_tag = read_unsigned_leb128 (abfd, addr, abbrev_end,
						 &bytes_read);
      addr += bytes_read;
      for (;;)
	{
	  mapped_debug_names::index_val::attr attr;
	  attr.dw_idx = read_unsigned_leb128 (abfd, addr, abbrev_end,
					      &bytes_read);
	  addr += bytes_read;
	  attr.form = read_unsigned_leb128 (abfd, addr, abbrev_end,
					    &bytes_read);
	  addr += bytes_read;
	  attr.implicit_const = 0;
	  // The value of this form stands in the abbreviation and not in the entries. It must be
	  // consumed here, or the next attribute would be read from the middle of it.
	  if (attr.form == DW_FORM_implicit_const)
	    {
	      attr.implicit_const = read_signed_leb128 (abfd, addr, abbrev_end,
							&bytes_read);
	      addr += bytes_read;
	    }
	  // A pair of zeros ends the attributes of one abbreviation; a zero code, tested above, ends
	  // the whole table.
	  if (attr.dw_idx == 0 && attr.form == 0)
	    break;
	  indexval.attr_vec.push_back (attr);
	}
    }
  // The terminator has to be the last byte of the table. The entry pool begins at ADDR, and entry
  // offsets count from there, so a disagreement about the size would shift each entry.
  if (addr != abbrev_end)
    {
      debug_names_unusable ("has abbreviation_table of size %s vs."
			    " written as %u",
			    filename, pulongest (addr - abbrev_table_start),
			    abbrev_table_size);
      return false;
    }
  map.entry_pool = addr;
  map.section_end = end;
  return true;
}

/* The same, with a table that runs past its end unusable too.  */

static bool
read_debug_names_from_section (struct objfile *objfile, const char *filename,
			       struct dwarf2_section_info *section,
			       mapped_debug_names &map)
{
  // The LEB128 and fixed-size readers throw when they reach their end. The error becomes a warning
  // here, so callers see a plain false; MAP may be partly filled by then and must not be used.
  try
    {
      return read_debug_names_tables (objfile, filename, section, map);
    }
  catch (const vorn_exception_error &e)
    {
      debug_names_unusable ("is corrupt: %s", filename, e.what ());
      return false;
    }
}

/* The offset of OFFSET_SIZE bytes at P of MAP's section.  */

static ULONGEST
read_map_offset (const mapped_debug_names &map, const vorn_byte *p)
{
  return extract_unsigned_integer (p, map.offset_size, map.dwarf5_byte_order);
}

/* The units of MAP's CU list in SECTION, appended to PER_BFD's list;
   false when the list is unusable.  */

static bool
create_cus_from_debug_names_list (dwarf2_per_bfd *per_bfd,
				  const mapped_debug_names &map,
				  dwarf2_section_info &section, bool is_dwz)
{
  // The set finds a repeated offset anywhere in the list, where the comparison with the next entry
  // below sees neighbours only.
  std::unordered_set<ULONGEST> offsets;
  for (uint32_t i = 0; i < map.cu_count; ++i)
    {
      ULONGEST offset
	= read_map_offset (map, map.cu_table_reordered + i * map.offset_size);
      /* Every unit starts inside its section.  */
      if (offset >= section.size)
	{
	  warning (_("Section .debug_names has a CU offset %s past the end"
		     " of .debug_info, ignoring .debug_names."),
		   pulongest (offset));
	  return false;
	}
      /* One unit per offset, whatever the producer.  */
      if (!offsets.insert (offset).second)
	{
	  warning (_("Section .debug_names has duplicate entry in"
		     " CU table, ignoring .debug_names."));
	  return false;
	}
      if (map.augmentation_is_vorn)
	{
	  // The last unit is compared with the section's size, which the check above has shown to be
	  // larger. For the offsets 0, 0x40 and 0x20, the second round finds 0x20 below 0x40 and
	  // refuses the index.
	  ULONGEST next
	    = (i + 1 < map.cu_count
	       ? read_map_offset (map, map.cu_table_reordered
					 + (i + 1) * map.offset_size)
	       : section.size);
	  if (next == offset)
	    {
	      warning (_("Section .debug_names has duplicate entry in"
			 " CU table, ignoring .debug_names."));
	      return false;
	    }
	  if (next < offset)
	    {
	      warning (_("Section .debug_names has non-ascending CU table,"
			 " ignoring .debug_names."));
	      return false;
	    }
	}
      // Units are appended in table order because next () turns an index from an entry into a
      // unit. Those appended before a later offset fails stay in the list until
      // dwarf2_read_debug_names clears it.
      dwarf2_per_cu_data_up per_cu = per_bfd->allocate_per_cu ();
      per_cu->sect_off = sect_offset (offset);
      per_cu->section = &section;
      per_cu->is_dwz = is_dwz;
      per_bfd->all_units.push_back (std::move (per_cu));
    }
  return true;
}

/* The type units of MAP's TU list, in the one section that holds type
   units; false when they cannot be taken.  */

static bool
create_signatured_types_from_debug_names (dwarf2_per_objfile *per_objfile,
					  const mapped_debug_names &map)
{
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  dwarf2_section_info *section = index_type_unit_section (per_objfile);
  if (section == nullptr)
    return false;

  // The table is built on the side and moved into PER_BFD only once each type unit has been read.
  std::unordered_map<ULONGEST, signatured_type *> sig_types;
  for (uint32_t i = 0; i < map.tu_count; ++i)
    {
      ULONGEST offset
	= read_map_offset (map, map.tu_table_reordered + i * map.offset_size);
      if (section->buffer == nullptr || offset >= section->size)
	{
	  warning (_("Section .debug_names has a TU offset %s past the end"
		     " of its section, ignoring .debug_names."),
		   pulongest (offset));
	  return false;
	}
      comp_unit_head header;
      try
	{
	  // The list gives offsets alone; the signature and the offset of the type inside the unit
	  // come from the unit's header. A header that cannot be read gives up the whole index, not
	  // just this unit.
	  read_and_check_comp_unit_head (per_objfile, &header, section,
					 &per_bfd->abbrev,
					 section->buffer + offset,
					 rcuh_kind::TYPE);
	}
      catch (const vorn_exception_error &e)
	{
	  warning (_("Section .debug_names names a bad type unit: %s,"
		     " ignoring .debug_names."),
		   e.what ());
	  return false;
	}
      signatured_type_up sig_type
	= per_bfd->allocate_signatured_type (header.signature);
      sig_type->type_offset_in_tu = header.type_cu_offset_in_tu;
      sig_type->section = section;
      sig_type->sect_off = sect_offset (offset);
      // The plain pointer is noted before the next line gives the unit to all_units, which owns it
      // from then on. Should two units share a signature, the table keeps the later one while
      // all_units keeps both.
      sig_types[sig_type->signature] = sig_type.get ();
      per_bfd->all_units.emplace_back (sig_type.release ());
    }
  per_bfd->signatured_types = std::move (sig_types);
  return true;
}

bool
dwarf2_read_debug_names (dwarf2_per_objfile *per_objfile)
{
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  struct objfile *objfile = per_objfile->objfile;
  // This map outlives the call, as index_table takes it over at the end. The one of the dwz file
  // serves for its CU list and is dropped on return.
  std::unique_ptr<mapped_debug_names> map (new mapped_debug_names);
  mapped_debug_names dwz_map;

  if (!read_debug_names_from_section (objfile, objfile_name (objfile),
				      &per_bfd->debug_names, *map))
    return false;
  // With no names there is nothing to look up. Together with the refusal of names without buckets,
  // this ensures that an installed map has at least one bucket, which the modulo in
  // find_vec_in_debug_names relies on.
  if (map->name_count == 0)
    return false;

  dwz_file *dwz = dwarf2_get_dwz_file (per_bfd);
  // If there is a dwz file, its index must be usable too; otherwise its units could not be listed,
  // and the main index is given up with it.
  if (dwz != nullptr
      && !read_debug_names_from_section (objfile, dwz->filename (),
					 &dwz->debug_names, dwz_map))
    {
      warning (_("could not read '.debug_names' section from %s; skipping"),
	       dwz->filename ());
      return false;
    }

  // Indexes in the entries count from the first unit, so the list has to start empty. The main
  // file's units come first, then those of the dwz file, then the type units.
  vorn_assert (per_bfd->all_units.empty ());
  per_bfd->all_units.reserve (map->cu_count + dwz_map.cu_count);
  per_bfd->info.read (objfile);
  bool ok = create_cus_from_debug_names_list (per_bfd, *map, per_bfd->info,
					      false);
  if (ok && dwz != nullptr)
    {
      dwz->info.read (objfile);
      ok = create_cus_from_debug_names_list (per_bfd, dwz_map, dwz->info,
					     true);
    }
  if (ok && map->tu_count != 0)
    ok = create_signatured_types_from_debug_names (per_objfile, *map);
  // Undo what the lists added, so that nothing of a refused index remains. The signature table
  // holds plain pointers to units that all_units owns, so the two are emptied together.
  if (!ok)
    {
      per_bfd->all_units.clear ();
      per_bfd->signatured_types.clear ();
      per_bfd->tu_stats.nr_tus = 0;
      return false;
    }

  /* The address map, when .debug_aranges can give one; the index is
     usable without.  */
  addrmap_mutable mutable_map;
  bool have_addrmap;
  try
    {
      have_addrmap = read_addrmap_from_aranges (per_objfile,
						&per_bfd->debug_aranges,
						&mutable_map);
    }
  catch (const vorn_exception_error &e)
    {
      // An error may leave the mutable map partly filled; with have_addrmap false, it is dropped
      // rather than installed.
      warning (_("Section .debug_aranges in %s is corrupt: %s, ignoring"
		 " .debug_aranges."), objfile_name (objfile), e.what ());
      have_addrmap = false;
    }
  // The mutable map is local to this call, so a fixed copy is made on the obstack of PER_BFD.
  if (have_addrmap)
    per_bfd->index_addrmap
      = new (&per_bfd->obstack) addrmap_fixed (&per_bfd->obstack,
					      &mutable_map);

  // The index is installed after the last step that can refuse it. MAP is null from here on.
  per_bfd->index_table = std::move (map);
  reset_quick_file_names_table (per_bfd);
  return true;
}

const char *
mapped_debug_names::namei_to_name (uint32_t namei,
				   dwarf2_per_objfile *per_objfile) const
{
  // NAMEI counts from 0 and is not checked here; callers compare it with name_count first. It is
  // widened before the multiplication so that the product is not cut to 32 bits.
  ULONGEST offset
    = read_map_offset (*this, name_table_string_offs_reordered
				+ (size_t) namei * offset_size);
  const char *name
    = per_objfile->per_bfd->str.read_string (per_objfile->objfile, offset,
					     "DW_FORM_strp");
  // An empty string stands in for a missing one, so the comparison in find_vec_in_debug_names
  // needs no test for null.
  return name != nullptr ? name : "";
}

/* The entry list of name number NAMEI, or null.  */

static const vorn_byte *
entries_of_name (const mapped_debug_names &map, uint32_t namei,
		 dwarf2_per_objfile *per_objfile)
{
  if (namei >= map.name_count)
    {
      complaint (_("Wrong .debug_names with name index %u but"
		   " name_count=%u [in module %s]"),
		 namei, map.name_count,
		 objfile_name (per_objfile->objfile));
      return nullptr;
    }
  ULONGEST offset
    = read_map_offset (map, map.name_table_entry_offs_reordered
			      + (size_t) namei * map.offset_size);
  // Offsets count from the start of the entry pool, so the limit is the pool's size and not that
  // of the section.
  if (offset >= (ULONGEST) (map.section_end - map.entry_pool))
    {
      complaint (_("Wrong .debug_names entry offset %s of name %u"
		   " [in module %s]"),
		 pulongest (offset), namei,
		 objfile_name (per_objfile->objfile));
      return nullptr;
    }
  return map.entry_pool + offset;
}

/* The entry list of NAME, or null.  */

static const vorn_byte *
find_vec_in_debug_names (const mapped_debug_names &map, const char *name,
			 dwarf2_per_objfile *per_objfile)
{
  // NAME may point into this copy, which therefore has to live until the function returns.
  std::optional<std::string> without_params;
  if ((current_language->la_language == language_cplus
       || current_language->la_language == language_fortran
       || current_language->la_language == language_d)
      && strchr (name, '(') != nullptr)
    {
      // The hash and the comparison below work on the name without its parameters, so a lookup of
      // foo(int) becomes one of foo. If nothing can be stripped, the name is used as given.
      vorn::unique_xmalloc_ptr<char> stripped = cp_remove_params (name);
      if (stripped != nullptr)
	{
	  without_params = stripped.get ();
	  name = without_params->c_str ();
	}
    }

  const uint32_t full_hash = dwarf5_djb_hash (name);
  // A bucket holds the number of its first name, counted from 1, with 0 for an empty bucket. With
  // 16 buckets, the hash 0x1234 falls into bucket 4, whose number stands 16 bytes into the table.
  uint32_t namei
    = extract_unsigned_integer (map.bucket_table_reordered
				  + (full_hash % map.bucket_count) * 4,
				4, map.dwarf5_byte_order);
  if (namei == 0)
    return nullptr;
  --namei;
  if (namei >= map.name_count)
    {
      complaint (_("Wrong .debug_names with name index %u but"
		   " name_count=%u [in module %s]"),
		 namei, map.name_count,
		 objfile_name (per_objfile->objfile));
      return nullptr;
    }

  // The names of a bucket lie next to each other, so the walk ends at the first hash that belongs
  // to another bucket. The string is fetched only when the full hashes agree.
  for (; namei < map.name_count; ++namei)
    {
      uint32_t namei_full_hash
	= extract_unsigned_integer (map.hash_table_reordered + namei * 4, 4,
				    map.dwarf5_byte_order);
      if (full_hash % map.bucket_count != namei_full_hash % map.bucket_count)
	return nullptr;
      if (full_hash == namei_full_hash)
	{
	  const char *namei_string = map.namei_to_name (namei, per_objfile);
	  if ((case_sensitivity == case_sensitive_off
	       ? strcasecmp (name, namei_string)
	       : strcmp (name, namei_string)) == 0)
	    return entries_of_name (map, namei, per_objfile);
	}
    }
  return nullptr;
}

// The name is looked up once, here; next () only walks the entries. If it is not found, m_addr is
// null and the first call of next () returns null.
dw2_debug_names_iterator::dw2_debug_names_iterator
  (const mapped_debug_names &map, block_search_flags block_index,
   domain_enum domain, const char *name, dwarf2_per_objfile *per_objfile)
  : m_map (map), m_block_index (block_index), m_domain (domain),
    m_addr (find_vec_in_debug_names (map, name, per_objfile)),
    m_per_objfile (per_objfile)
{
}

// For a caller that already has the number of a name. No string is hashed or compared, and a
// number out of range leaves nothing to walk.
dw2_debug_names_iterator::dw2_debug_names_iterator
  (const mapped_debug_names &map, block_search_flags block_index,
   domain_enum domain, enum search_domain search, uint32_t namei,
   dwarf2_per_objfile *per_objfile)
  : m_map (map), m_block_index (block_index), m_domain (domain),
    m_search (search), m_addr (entries_of_name (map, namei, per_objfile)),
    m_per_objfile (per_objfile)
{
}

// Each call goes on where the last one stopped and returns the unit of the next entry that passes
// the filters. A null m_addr marks the end, so further calls keep returning null.
dwarf2_per_cu_data *
dw2_debug_names_iterator::next ()
{
  const char *objf_name = objfile_name (m_per_objfile->objfile);
  dwarf2_per_bfd *per_bfd = m_per_objfile->per_bfd;
  bfd *abfd = m_per_objfile->objfile->obfd.get ();
  const vorn_byte *end = m_map.section_end;

  for (;;)
    {
      if (m_addr == nullptr)
	return nullptr;

      unsigned int bytes_read;
      ULONGEST abbrev = read_unsigned_leb128 (abfd, m_addr, end, &bytes_read);
      m_addr += bytes_read;
      if (abbrev == 0)
	{
	  m_addr = nullptr;
	  return nullptr;
	}

      // The abbreviation gives the layout of an entry. Without it the start of the next entry is
      // unknown, so the walk ends instead of skipping one.
      auto indexval_it = m_map.abbrev_map.find (abbrev);
      if (indexval_it == m_map.abbrev_map.cend ())
	{
	  complaint (_("Wrong .debug_names undefined abbrev code %s"
		       " [in module %s]"),
		     pulongest (abbrev), objf_name);
	  m_addr = nullptr;
	  return nullptr;
	}
      const mapped_debug_names::index_val &indexval = indexval_it->second;

      // An entry that does not state its linkage stays unknown and passes both block filters
      // below.
      enum class symbol_linkage { unknown, is_static, is_extern }
	linkage = symbol_linkage::unknown;
      dwarf2_per_cu_data *per_cu = nullptr;
      // Each attribute is decoded, even one that is not used, because that is what moves m_addr to
      // the next entry. The filters therefore come after this loop, where a continue is harmless.
      for (const mapped_debug_names::index_val::attr &attr
	   : indexval.attr_vec)
	{
	  ULONGEST ull;
	  switch (attr.form)
	    {
	    // This value and that of DW_FORM_flag_present take no bytes in the entry, so m_addr stays
	    // where it is.
	    case DW_FORM_implicit_const:
	      ull = attr.implicit_const;
	      break;
	    case DW_FORM_flag_present:
	      ull = 1;
	      break;
	    case DW_FORM_udata:
	      ull = read_unsigned_leb128 (abfd, m_addr, end, &bytes_read);
	      m_addr += bytes_read;
	      break;
	    case DW_FORM_data1:
	    case DW_FORM_ref1:
	      ull = read_1_byte (abfd, m_addr, end);
	      m_addr += 1;
	      break;
	    case DW_FORM_data2:
	    case DW_FORM_ref2:
	      ull = read_2_bytes (abfd, m_addr, end);
	      m_addr += 2;
	      break;
	    case DW_FORM_data4:
	    case DW_FORM_ref4:
	      ull = read_4_bytes (abfd, m_addr, end);
	      m_addr += 4;
	      break;
	    case DW_FORM_data8:
	    case DW_FORM_ref8:
	    case DW_FORM_ref_sig8:
	      ull = read_8_bytes (abfd, m_addr, end);
	      m_addr += 8;
	      break;
	    // The size of an unknown form is unknown as well, so the rest of the list cannot be read.
	    default:
	      complaint (_("Unsupported .debug_names form %s [in module %s]"),
			 dwarf_form_name (attr.form), objf_name);
	      m_addr = nullptr;
	      return nullptr;
	    }
	  switch (attr.dw_idx)
	    {
	    case DW_IDX_compile_unit:
	      if (ull >= per_bfd->num_comp_units ())
		complaint (_(".debug_names entry has bad CU index %s"
			     " [in module %s]"),
			   pulongest (ull), objf_name);
	      else
		per_cu = per_bfd->get_cu (ull);
	      break;
	    // Type units are numbered from 0 but stand behind the compile units: with 3 compile units,
	    // type unit 1 is unit 4.
	    case DW_IDX_type_unit:
	      if (ull >= (ULONGEST) per_bfd->tu_stats.nr_tus)
		complaint (_(".debug_names entry has bad TU index %s"
			     " [in module %s]"),
			   pulongest (ull), objf_name);
	      else
		per_cu = per_bfd->get_cu (per_bfd->num_comp_units () + ull);
	      break;
	    case DW_IDX_die_offset:
	      /* A lone DIE offset is of the only unit.  */
	      if (per_cu == nullptr && !per_bfd->all_units.empty ())
		per_cu = per_bfd->get_cu (0);
	      // The offset itself is not used, since the iterator yields units and not DIEs.
	      break;
	    case DW_IDX_GNU_internal:
	      if (m_map.augmentation_is_vorn)
		linkage = symbol_linkage::is_static;
	      break;
	    case DW_IDX_GNU_external:
	      if (m_map.augmentation_is_vorn)
		linkage = symbol_linkage::is_extern;
	      break;
	    }
	}

      // A unit whose symtab is already set has nothing left to expand, so the walk goes on to the
      // next entry.
      if (per_cu == nullptr || m_per_objfile->symtab_set_p (per_cu))
	continue;

      // An entry known to be static is of no use to a search of the global block alone, and the
      // next test does the reverse.
      if (linkage == symbol_linkage::is_static
	  && (m_block_index & SEARCH_STATIC_BLOCK) == 0)
	continue;
      if (linkage == symbol_linkage::is_extern
	  && (m_block_index & SEARCH_GLOBAL_BLOCK) == 0)
	continue;

      /* Variables, functions and types are looked up by VAR_DOMAIN and
	 STRUCT_DOMAIN alike, and so are the namespaces and enumerations
	 that qualify them: both take every entry, as the cooked index
	 does.  */
      ULONGEST tag = indexval.dwarf_tag;
      switch (m_domain)
	{
	case MODULE_DOMAIN:
	  if (tag != DW_TAG_module)
	    continue;
	  break;
	case LABEL_DOMAIN:
	  if (tag != DW_TAG_variable && tag != 0)
	    continue;
	  break;
	default:
	  break;
	}

      // This second filter is by kind of symbol and applies on top of the domain; other values of
      // m_search let the entry through.
      switch (m_search)
	{
	case VARIABLES_DOMAIN:
	  if (tag != DW_TAG_variable)
	    continue;
	  break;
	case FUNCTIONS_DOMAIN:
	  if (tag != DW_TAG_subprogram)
	    continue;
	  break;
	case TYPES_DOMAIN:
	  if (!cooked_index_entry::tag_is_type (tag))
	    continue;
	  break;
	case MODULES_DOMAIN:
	  if (tag != DW_TAG_module)
	    continue;
	  break;
	default:
	  break;
	}
      // m_addr is already behind this entry. A unit with several matching entries can be returned
      // more than once, unless its symtab is set between the calls.
      return per_cu;
    }
}
