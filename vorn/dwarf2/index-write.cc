// The index writers: a .vorn_index (unit lists, address area, the hashed
// symbol table and its constant pool) and a .debug_names section with the
// strings .debug_str lacks, both from the debugger's own cooked index,
// written through temporary files; and the save vorn-index command.

#include "vorn/defs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <forward_list>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <unistd.h>
#include <unordered_map>

#include <bfd.h>
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/complaints.h"
#include "vorn/dwarf2/cooked-index.h"
#include "vorn/dwarf2/index-common.h"
#include "vorn/dwarf2/index-write.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/findvar.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/wip-file.h"

/* One output file under construction: written under a temporary name
   beside its final one, which it takes only when complete.  */

class index_wip_file
{
public:
  index_wip_file (const char *dir, const char *basename, const char *suffix)
  {
    if (!m_file.open (std::string (dir) + "/" + basename + suffix))
      {
	if (m_file.temp_made ())
	  error (_("Can't open `%s' for writing"), m_file.temp_filename ());
	perror_with_name (("mkstemp"));
      }
    out_file = m_file.get ();
  }

  /* Write out what the stream holds.  */
  void flush ()
  {
    if (!m_file.flush ())
      error (_("couldn't data write to file"));
  }

  /* Give the flushed file its final name.  */
  void finalize ()
  {
    if (!m_file.finalize ())
      perror_with_name (("rename"));
  }

  FILE *out_file;

private:
  wip_file m_file;
};

/* Write SIZE bytes of DATA to FILE, all of them or an error.  */

static void
file_write (FILE *file, const void *data, size_t size)
{
  if (size != 0 && ::fwrite (data, 1, size, file) != size)
    error (_("couldn't data write to file"));
}

/* A growable byte buffer with appends for the integers and strings of
   the index formats.  */

class data_buf
{
public:
  /* VAL in LEN bytes of BYTE_ORDER.  */
  void append_uint (size_t len, bfd_endian byte_order, ULONGEST val)
  {
    vorn_byte *p = grow (len);
    store_unsigned_integer (p, len, byte_order, val);
  }

  /* A 4-byte little-endian .vorn_index value.  */
  void append_offset (offset_type value)
  {
    append_uint (4, BFD_ENDIAN_LITTLE, value);
  }

  void append_data (const void *data, size_t len)
  {
    if (len != 0)
      memcpy (grow (len), data, len);
  }

  /* STR and its NUL.  */
  void append_cstr0 (const char *str)
  {
    append_data (str, strlen (str) + 1);
  }

  void append_uint8 (vorn_byte value)
  {
    append_data (&value, 1);
  }

  void append_unsigned_leb128 (ULONGEST value)
  {
    do
      {
	vorn_byte byte = value & 0x7f;
	value >>= 7;
	if (value != 0)
	  byte |= 0x80;
	append_uint8 (byte);
      }
    while (value != 0);
  }

  bool empty () const { return m_vec.empty (); }
  size_t size () const { return m_vec.size (); }

  void file_write (FILE *file) const
  {
    ::file_write (file, m_vec.data (), m_vec.size ());
  }

private:
  vorn_byte *grow (size_t size)
  {
    size_t old_size = m_vec.size ();
    m_vec.resize (old_size + size);
    return m_vec.data () + old_size;
  }

  std::vector<vorn_byte> m_vec;
};

/* The position of FILE, which must be EXPECTED after writing an index.  */

static void
check_file_size (FILE *file, size_t expected)
{
  long pos = ftell (file);
  if (pos == -1)
    perror_with_name (("ftell"));
  vorn_assert ((size_t) pos == expected);
}

/* The cooked index of PER_OBJFILE to write from.  */

static cooked_index_vector *
index_to_write (dwarf2_per_objfile *per_objfile)
{
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  if (per_bfd->index_table == nullptr)
    error (_("No debugging symbols"));
  dwarf_scanner_base *table = per_bfd->index_table->index_for_writing ();
  vorn_assert (table != nullptr);
  return static_cast<cooked_index_vector *> (table);
}

/* The .vorn_index writer.  */

/* One slot of the symbol table under construction.  */
struct symtab_index_entry
{
  /* The symbol's name (not owned); null for an empty slot.  */
  const char *name = nullptr;
  /* Where the slot's CU vector is in the constant pool.  */
  offset_type index_offset = 0;
  /* The CU-vector entries.  */
  std::vector<offset_type> cu_indices;

  void minimize ();
};

/* The symbol table under construction.  */
struct mapped_symtab
{
  mapped_symtab ()
  {
    data.resize (1024);
  }

  /* add_index_entry calls so far, not distinct names.  */
  offset_type n_elements = 0;
  std::vector<symtab_index_entry> data;
  /* Names built while writing.  */
  auto_obstack m_string_obstack;
};

/* The slot of NAME in SYMTAB: its own, or the empty one where it
   belongs.  */

static symtab_index_entry &
find_slot (mapped_symtab *symtab, const char *name)
{
  offset_type hash = mapped_index_string_hash (INT_MAX, name);
  offset_type size = symtab->data.size ();
  offset_type index = vorn_index_first_slot (hash, size);
  offset_type step = vorn_index_probe_step (hash, size);

  for (;;)
    {
      symtab_index_entry &slot = symtab->data[index];
      if (slot.name == nullptr || strcmp (name, slot.name) == 0)
	return slot;
      index = (index + step) & (size - 1);
    }
}

/* Double SYMTAB's slots, placing every symbol anew.  */

static void
hash_expand (mapped_symtab *symtab)
{
  auto old_entries = std::move (symtab->data);

  symtab->data.clear ();
  symtab->data.resize (old_entries.size () * 2);

  for (symtab_index_entry &it : old_entries)
    if (it.name != nullptr)
      {
	symtab_index_entry &ref = find_slot (symtab, it.name);
	ref = std::move (it);
      }
}

/* Record that unit CU_INDEX defines NAME as KIND, static or global.  */

static void
add_index_entry (mapped_symtab *symtab, const char *name, bool is_static,
		 vorn_index_symbol_kind kind, offset_type cu_index)
{
  symtab->n_elements++;
  if (4 * symtab->n_elements / 3 >= symtab->data.size ())
    hash_expand (symtab);

  symtab_index_entry &slot = find_slot (symtab, name);
  if (slot.name == nullptr)
    slot.name = name;

  vorn_assert (cu_index <= vorn_index_max_unit);
  slot.cu_indices.push_back (vorn_index_cu_entry (cu_index, kind,
						  is_static));
}

void
symtab_index_entry::minimize ()
{
  if (name == nullptr || cu_indices.empty ())
    return;

  std::sort (cu_indices.begin (), cu_indices.end ());
  cu_indices.erase (std::unique (cu_indices.begin (), cu_indices.end ()),
		    cu_indices.end ());

  /* One unit is enough to find a type or a variable: keep the lowest for
     each kind and block.  Functions may be overloaded across units.  */
  bool seen[2][2] = {};
  auto to_remove = [&] (offset_type entry)
    {
      vorn_index_symbol_kind kind = vorn_index_entry_kind (entry);
      if (kind != VORN_INDEX_SYMBOL_KIND_TYPE
	  && kind != VORN_INDEX_SYMBOL_KIND_VARIABLE)
	return false;
      bool &kind_seen = seen[kind == VORN_INDEX_SYMBOL_KIND_TYPE]
			    [vorn_index_entry_static (entry)];
      bool repeated = kind_seen;
      kind_seen = true;
      return repeated;
    };
  cu_indices.erase (std::remove_if (cu_indices.begin (), cu_indices.end (),
				    to_remove),
		    cu_indices.end ());
}

/* A CU vector as the key of the vectors written so far.  */
struct cu_vector_hasher
{
  size_t operator() (const std::vector<offset_type> &vec) const
  {
    size_t h = vec.size ();
    for (offset_type v : vec)
      h = h * 31 + v;
    return h;
  }
};

/* Lay out SYMTAB's slots into OUTPUT and its vectors and names into
   CPOOL; identical vectors and names are stored once.  */

static void
write_hash_table (mapped_symtab *symtab, data_buf &output, data_buf &cpool)
{
  {
    std::unordered_map<std::vector<offset_type>, offset_type,
		       cu_vector_hasher> symbol_hash_table;

    for (symtab_index_entry &entry : symtab->data)
      {
	if (entry.name == nullptr)
	  continue;
	vorn_assert (entry.index_offset == 0);

	auto found = symbol_hash_table.find (entry.cu_indices);
	if (found != symbol_hash_table.end ())
	  {
	    entry.index_offset = found->second;
	    continue;
	  }

	symbol_hash_table.emplace (entry.cu_indices, cpool.size ());
	entry.index_offset = cpool.size ();
	cpool.append_offset (entry.cu_indices.size ());
	for (offset_type elem : entry.cu_indices)
	  cpool.append_offset (elem);
      }
  }

  std::unordered_map<std::string_view, offset_type> str_table;
  for (const symtab_index_entry &entry : symtab->data)
    {
      if (entry.name == nullptr)
	{
	  output.append_offset (0);
	  output.append_offset (0);
	  continue;
	}

      offset_type str_off;
      auto found = str_table.find (entry.name);
      if (found != str_table.end ())
	str_off = found->second;
      else
	{
	  str_off = cpool.size ();
	  cpool.append_cstr0 (entry.name);
	  str_table.emplace (entry.name, str_off);
	}

      output.append_offset (str_off);
      output.append_offset (entry.index_offset);
    }
}

/* Units to their numbers in an index.  */
typedef std::unordered_map<const dwarf2_per_cu_data *, offset_type>
  cu_index_map;

/* Append the range [START, END) of unit CU_INDEX.  */

static void
add_address_entry (data_buf &addr_vec, CORE_ADDR start, CORE_ADDR end,
		   offset_type cu_index)
{
  addr_vec.append_uint (8, BFD_ENDIAN_LITTLE, start);
  addr_vec.append_uint (8, BFD_ENDIAN_LITTLE, end);
  addr_vec.append_offset (cu_index);
}

/* The state of one walk over an address map.  */
struct addrmap_index_data
{
  addrmap_index_data (data_buf &addr_vec_, cu_index_map &cu_index_htab_)
    : addr_vec (addr_vec_), cu_index_htab (cu_index_htab_)
  {}

  /* One transition: START_ADDR begins the range of unit OBJ, or of none
     when OBJ is null.  */
  int operator() (CORE_ADDR start_addr, void *obj)
  {
    const dwarf2_per_cu_data *per_cu = (const dwarf2_per_cu_data *) obj;

    if (previous_valid)
      add_address_entry (addr_vec, previous_cu_start, start_addr,
			 previous_cu_index);

    previous_cu_start = start_addr;
    if (per_cu != nullptr)
      {
	const auto it = cu_index_htab.find (per_cu);
	vorn_assert (it != cu_index_htab.cend ());
	previous_cu_index = it->second;
	previous_valid = true;
      }
    else
      previous_valid = false;

    return 0;
  }

  data_buf &addr_vec;
  cu_index_map &cu_index_htab;
  bool previous_valid = false;
  offset_type previous_cu_index = 0;
  CORE_ADDR previous_cu_start = 0;
};

/* The address area of TABLE: one run per address map.  */

static void
write_address_map (cooked_index_vector *table, data_buf &addr_vec,
		   cu_index_map &cu_index_htab)
{
  for (addrmap *map : table->get_addrmaps ())
    {
      if (map == nullptr)
	continue;
      addrmap_index_data addrmap_index_data (addr_vec, cu_index_htab);
      map->foreach (addrmap_index_data);
      /* The last range runs to the end of the address space.  */
      if (addrmap_index_data.previous_valid)
	add_address_entry (addr_vec, addrmap_index_data.previous_cu_start,
			   (CORE_ADDR) -1,
			   addrmap_index_data.previous_cu_index);
    }
}

/* Whether the unit PER_CU is written in Ada.  */

static bool
unit_is_ada (const dwarf2_per_cu_data *per_cu)
{
  return per_cu->lang (false) == language_ada;
}

/* The symbol kind of an entry of TAG.  */

static vorn_index_symbol_kind
symbol_kind_of_tag (unsigned tag)
{
  switch (tag)
    {
    case DW_TAG_subprogram:
      return VORN_INDEX_SYMBOL_KIND_FUNCTION;
    case DW_TAG_constant:
    case DW_TAG_enumerator:
    case DW_TAG_variable:
      return VORN_INDEX_SYMBOL_KIND_VARIABLE;
    case DW_TAG_common_block:
    case DW_TAG_module:
      return VORN_INDEX_SYMBOL_KIND_OTHER;
    default:
      return VORN_INDEX_SYMBOL_KIND_TYPE;
    }
}

/* Every entry of TABLE into SYMTAB.  */

static void
write_cooked_index (cooked_index_vector *table, mapped_symtab *symtab,
		    const cu_index_map &cu_index_htab)
{
  /* The program's main name, asked for once an Ada unit needs it.  */
  std::optional<const char *> main_for_ada;

  for (const cooked_range &range : table->all_entries ())
    for (const cooked_index_entry *entry : range)
      {
	const auto it = cu_index_htab.find (entry->per_cu);
	vorn_assert (it != cu_index_htab.cend ());

	const char *name = entry->full_name (&symtab->m_string_obstack);
	bool is_static = (entry->flags & IS_STATIC) != 0;

	if (unit_is_ada (entry->per_cu))
	  {
	    /* Ada names are kept as the unit spells them; every entry is
	       recorded.  */
	    if (!main_for_ada.has_value ())
	      main_for_ada = main_name ();
	    if (entry->tag == DW_TAG_subprogram
		&& *main_for_ada != nullptr
		&& strcmp (*main_for_ada, name) == 0)
	      {
		add_index_entry (symtab, name, is_static,
				 VORN_INDEX_SYMBOL_KIND_FUNCTION,
				 it->second);
		continue;
	      }
	  }
	else if ((entry->flags & IS_TYPE_DECLARATION) != 0)
	  continue;
	else if (entry->per_cu->lang (false) == language_cplus
		 && (entry->flags & IS_LINKAGE) != 0)
	  continue;

	add_index_entry (symtab, name, is_static,
			 symbol_kind_of_tag (entry->tag), it->second);
      }
}

/* Write one whole .vorn_index of the five parts to OUT_FILE.  */

static void
write_vornindex_1 (FILE *out_file, const data_buf &cu_list,
		   const data_buf &types_cu_list, const data_buf &addr_vec,
		   const data_buf &symtab_vec, const data_buf &constant_pool)
{
  data_buf contents;
  offset_type total_len = vorn_index_header_size;

  contents.append_offset (vorn_index_version);
  contents.append_offset (total_len);
  total_len += cu_list.size ();
  contents.append_offset (total_len);
  total_len += types_cu_list.size ();
  contents.append_offset (total_len);
  total_len += addr_vec.size ();
  contents.append_offset (total_len);
  total_len += symtab_vec.size ();
  contents.append_offset (total_len);
  total_len += constant_pool.size ();

  vorn_assert (contents.size () == vorn_index_header_size);

  contents.file_write (out_file);
  cu_list.file_write (out_file);
  types_cu_list.file_write (out_file);
  addr_vec.file_write (out_file);
  symtab_vec.file_write (out_file);
  constant_pool.file_write (out_file);

  check_file_size (out_file, total_len);
}

/* Number every unit of PER_BFD into CU_INDEX_HTAB: the compilation units
   first, in list order, then the type units.  */

static void
number_units (dwarf2_per_bfd *per_bfd, cu_index_map &cu_index_htab,
	      bool type_units_apart)
{
  offset_type counter = 0;
  for (bool types : { false, true })
    {
      if (types && type_units_apart)
	counter = 0;
      for (const auto &per_cu : per_bfd->all_units)
	if (per_cu->is_debug_types == types)
	  {
	    bool inserted
	      = cu_index_htab.emplace (per_cu.get (), counter++).second;
	    vorn_assert (inserted);
	  }
    }
}

/* Write PER_OBJFILE's .vorn_index from TABLE to OUT_FILE, and the index
   of its dwz file to DWZ_OUT_FILE when given.  */

static void
write_vornindex (dwarf2_per_objfile *per_objfile, cooked_index_vector *table,
		 FILE *out_file, FILE *dwz_out_file)
{
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;

  /* Unit numbers are 24 bits in CU-vector entries.  */
  if (per_bfd->all_units.size () > (size_t) vorn_index_max_unit + 1)
    error (_("Cannot make a .vorn_index of %s units: at most %u fit"),
	   pulongest (per_bfd->all_units.size ()),
	   (unsigned) vorn_index_max_unit + 1);

  table->wait ();

  cu_index_map cu_index_htab;
  cu_index_htab.reserve (per_bfd->all_units.size ());
  number_units (per_bfd, cu_index_htab, false);

  data_buf cu_list, dwz_cu_list, types_cu_list;
  for (bool types : { false, true })
    for (const auto &per_cu : per_bfd->all_units)
      {
	if (per_cu->is_debug_types != types)
	  continue;
	if (types)
	  {
	    signatured_type *entry
	      = static_cast<signatured_type *> (per_cu.get ());
	    types_cu_list.append_uint (8, BFD_ENDIAN_LITTLE,
				       to_underlying (entry->sect_off));
	    types_cu_list.append_uint (8, BFD_ENDIAN_LITTLE,
				       to_underlying
					 (entry->type_offset_in_tu));
	    types_cu_list.append_uint (8, BFD_ENDIAN_LITTLE,
				       entry->signature);
	    continue;
	  }
	data_buf &list = per_cu->is_dwz ? dwz_cu_list : cu_list;
	list.append_uint (8, BFD_ENDIAN_LITTLE,
			  to_underlying (per_cu->sect_off));
	list.append_uint (8, BFD_ENDIAN_LITTLE, per_cu->length ());
      }

  mapped_symtab symtab;
  write_cooked_index (table, &symtab, cu_index_htab);

  data_buf addr_vec;
  write_address_map (table, addr_vec, cu_index_htab);

  for (symtab_index_entry &entry : symtab.data)
    entry.minimize ();
  if (symtab.n_elements == 0)
    symtab.data.clear ();

  data_buf symtab_vec, constant_pool;
  write_hash_table (&symtab, symtab_vec, constant_pool);

  write_vornindex_1 (out_file, cu_list, types_cu_list, addr_vec, symtab_vec,
		     constant_pool);

  if (dwz_out_file != nullptr)
    write_vornindex_1 (dwz_out_file, dwz_cu_list, {}, {}, {}, {});
  else
    vorn_assert (dwz_cu_list.empty ());
}

/* The .debug_names writer.  */

/* The strings of the object file's .debug_str, and those to append.  */

class debug_str_lookup
{
public:
  explicit debug_str_lookup (dwarf2_per_objfile *per_objfile)
    : m_per_objfile (per_objfile)
  {
    dwarf2_section_info &str = per_objfile->per_bfd->str;
    str.read (per_objfile->objfile);
    if (str.buffer == nullptr)
      return;
    const char *start = (const char *) str.buffer;
    const char *end = start + str.size;
    for (const char *data = start; data < end;)
      {
	const char *nul = (const char *) memchr (data, '\0', end - data);
	/* An unterminated tail is no string.  */
	if (nul == nullptr)
	  break;
	std::string_view s (data, nul - data);
	if (!m_str_table.emplace (s, data - start).second)
	  complaint (_("Duplicate string \"%s\" in .debug_str section"
		       " [in module %s]"),
		     data, objfile_name (per_objfile->objfile));
	data = nul + 1;
      }
  }

  /* STR's offset in .debug_str, appending it when missing.  */
  size_t lookup (const char *str)
  {
    auto found = m_str_table.find (str);
    if (found != m_str_table.end ())
      return found->second;
    size_t offset = m_per_objfile->per_bfd->str.size + m_str_add_buf.size ();
    m_str_table.emplace (str, offset);
    m_str_add_buf.append_cstr0 (str);
    return offset;
  }

  void file_write (FILE *file) const
  {
    m_str_add_buf.file_write (file);
  }

private:
  /* Keys point into .debug_str or at names that outlive the writer.  */
  std::unordered_map<std::string_view, size_t> m_str_table;
  dwarf2_per_objfile *m_per_objfile;
  data_buf m_str_add_buf;
};

/* A vector of offsets of 4 or 8 bytes in the target byte order.  */

class offset_vec
{
public:
  offset_vec (int width, bfd_endian byte_order)
    : m_width (width), m_byte_order (byte_order)
  {}

  void push_back_reorder (ULONGEST value)
  {
    vorn_assert (m_width == 8 || value <= 0xffffffff);
    m_buf.append_uint (m_width, m_byte_order, value);
  }

  size_t bytes () const { return m_buf.size (); }
  void file_write (FILE *file) const { m_buf.file_write (file); }

private:
  int m_width;
  bfd_endian m_byte_order;
  data_buf m_buf;
};

/* The name table under construction.  */

class debug_names
{
public:
  enum class unit_kind { cu = 0, tu = 1 };

  debug_names (dwarf2_per_objfile *per_objfile, bool is_dwarf64,
	       bfd_endian dwarf5_byte_order)
    : m_dwarf5_byte_order (dwarf5_byte_order),
      m_name_table_string_offs (is_dwarf64 ? 8 : 4, dwarf5_byte_order),
      m_name_table_entry_offs (is_dwarf64 ? 8 : 4, dwarf5_byte_order),
      m_debugstrlookup (per_objfile)
  {}

  /* Give PER_CU its number in the CU or the TU list.  */
  void add_cu (const dwarf2_per_cu_data *per_cu, offset_type index)
  {
    m_cu_index_htab.emplace (per_cu, index);
  }

  void insert (const cooked_index_entry *entry)
  {
    const auto it = m_cu_index_htab.find (entry->per_cu);
    vorn_assert (it != m_cu_index_htab.cend ());
    const char *name = entry->full_name (&m_string_obstack);

    symbol_value value (tag_of_entry (entry->tag), it->second,
			(entry->flags & IS_STATIC) != 0,
			entry->per_cu->is_debug_types ? unit_kind::tu
			: unit_kind::cu);
    m_name_to_value_set[name].insert (value);
  }

  void build ();

  uint32_t bucket_count () const { return m_bucket_table.size (); }
  uint32_t name_count () const { return m_hash_table.size (); }
  uint32_t abbrev_table_bytes () const { return m_abbrev_table.size (); }

  /* The size of everything after the TU list.  */
  size_t bytes () const
  {
    return (m_bucket_table.size () * 4 + m_hash_table.size () * 4
	    + m_name_table_string_offs.bytes ()
	    + m_name_table_entry_offs.bytes ()
	    + m_abbrev_table.size () + m_entry_pool.size ());
  }

  void file_write (FILE *file_names, FILE *file_str) const
  {
    data_buf tables;
    for (uint32_t v : m_bucket_table)
      tables.append_uint (4, m_dwarf5_byte_order, v);
    for (uint32_t v : m_hash_table)
      tables.append_uint (4, m_dwarf5_byte_order, v);
    tables.file_write (file_names);
    m_name_table_string_offs.file_write (file_names);
    m_name_table_entry_offs.file_write (file_names);
    m_abbrev_table.file_write (file_names);
    m_entry_pool.file_write (file_names);
    m_debugstrlookup.file_write (file_str);
  }

private:
  /* One abbreviation per (tag, static, unit kind).  */
  struct index_key
  {
    int dwarf_tag;
    bool is_static;
    unit_kind kind;

    bool operator== (const index_key &other) const
    {
      return (dwarf_tag == other.dwarf_tag && is_static == other.is_static
	      && kind == other.kind);
    }
  };

  struct index_key_hasher
  {
    size_t operator() (const index_key &key) const
    {
      return ((size_t) key.dwarf_tag << 2) | ((size_t) key.is_static << 1)
	     | (size_t) key.kind;
    }
  };

  /* One entry of a name.  */
  struct symbol_value
  {
    symbol_value (int dwarf_tag_, int cu_index_, bool is_static_,
		  unit_kind kind_)
      : dwarf_tag (dwarf_tag_), cu_index (cu_index_), is_static (is_static_),
	kind (kind_)
    {}

    int dwarf_tag;
    int cu_index;
    bool is_static;
    unit_kind kind;

    bool operator< (const symbol_value &other) const
    {
      return (std::tie (dwarf_tag, is_static, kind, cu_index)
	      < std::tie (other.dwarf_tag, other.is_static, other.kind,
			  other.cu_index));
    }
  };

  /* The tag a name of TAG is indexed under: every type is a structure,
     constants and enumerators are variables.  */
  static int tag_of_entry (unsigned tag)
  {
    if (tag == DW_TAG_typedef)
      return DW_TAG_typedef;
    if (tag == DW_TAG_padding || cooked_index_entry::tag_is_type (tag))
      return DW_TAG_structure_type;
    if (tag == DW_TAG_constant || tag == DW_TAG_enumerator)
      return DW_TAG_variable;
    return tag;
  }

  std::unordered_map<std::string_view, std::set<symbol_value>>
    m_name_to_value_set;
  std::vector<uint32_t> m_bucket_table;
  std::vector<uint32_t> m_hash_table;
  const bfd_endian m_dwarf5_byte_order;
  offset_vec m_name_table_string_offs;
  offset_vec m_name_table_entry_offs;
  debug_str_lookup m_debugstrlookup;
  std::unordered_map<index_key, int, index_key_hasher> m_indexkey_to_idx;
  int m_idx_next = 1;
  data_buf m_abbrev_table;
  data_buf m_entry_pool;
  auto_obstack m_string_obstack;
  std::unordered_map<const dwarf2_per_cu_data *, offset_type>
    m_cu_index_htab;
};

void
debug_names::build ()
{
  vorn_assert (m_abbrev_table.empty ());
  const size_t name_count = m_name_to_value_set.size ();
  m_bucket_table.resize (debug_names_bucket_count (name_count));
  m_hash_table.reserve (name_count);

  /* Each bucket's names, the last distributed first.  */
  typedef std::pair<uint32_t, std::string_view> hash_and_name;
  std::vector<std::forward_list<hash_and_name>> buckets
    (m_bucket_table.size ());
  for (const auto &it : m_name_to_value_set)
    {
      uint32_t hash = dwarf5_djb_hash (it.first.data (), it.first.size ());
      buckets[hash % buckets.size ()].emplace_front (hash, it.first);
    }

  for (size_t bucket_ix = 0; bucket_ix < buckets.size (); ++bucket_ix)
    {
      if (buckets[bucket_ix].empty ())
	continue;
      m_bucket_table[bucket_ix] = m_hash_table.size () + 1;
      for (const hash_and_name &hn : buckets[bucket_ix])
	{
	  m_hash_table.push_back (hn.first);
	  /* The names are NUL-terminated: they come from the index.  */
	  m_name_table_string_offs.push_back_reorder
	    (m_debugstrlookup.lookup (hn.second.data ()));
	  m_name_table_entry_offs.push_back_reorder (m_entry_pool.size ());

	  const std::set<symbol_value> &values
	    = m_name_to_value_set.at (hn.second);
	  vorn_assert (!values.empty ());
	  for (const symbol_value &value : values)
	    {
	      index_key key { value.dwarf_tag, value.is_static, value.kind };
	      auto inserted = m_indexkey_to_idx.emplace (key, m_idx_next);
	      if (inserted.second)
		{
		  m_idx_next++;
		  m_abbrev_table.append_unsigned_leb128 (inserted.first->second);
		  m_abbrev_table.append_unsigned_leb128 (value.dwarf_tag);
		  m_abbrev_table.append_unsigned_leb128
		    (value.kind == unit_kind::cu ? DW_IDX_compile_unit
		     : DW_IDX_type_unit);
		  m_abbrev_table.append_unsigned_leb128 (DW_FORM_udata);
		  m_abbrev_table.append_unsigned_leb128
		    (value.is_static ? DW_IDX_GNU_internal
		     : DW_IDX_GNU_external);
		  m_abbrev_table.append_unsigned_leb128 (DW_FORM_flag_present);
		  m_abbrev_table.append_unsigned_leb128 (0);
		  m_abbrev_table.append_unsigned_leb128 (0);
		}
	      m_entry_pool.append_unsigned_leb128 (inserted.first->second);
	      m_entry_pool.append_unsigned_leb128 (value.cu_index);
	    }
	  m_entry_pool.append_uint8 (0);
	}
    }

  vorn_assert (m_hash_table.size () == name_count);
  m_abbrev_table.append_uint8 (0);
}

/* Whether a unit of PER_OBJFILE starts at 4 GiB or more, out of reach of
   32-bit offsets.  */

static bool
check_dwarf64_offsets (dwarf2_per_objfile *per_objfile)
{
  for (const auto &per_cu : per_objfile->per_bfd->all_units)
    if (to_underlying (per_cu->sect_off) >= (static_cast<uint64_t> (1) << 32))
      return true;
  return false;
}

/* Write PER_OBJFILE's .debug_names from TABLE to OUT_FILE and the strings
   its .debug_str lacks to OUT_FILE_STR.  */

static void
write_debug_names (dwarf2_per_objfile *per_objfile,
		   cooked_index_vector *table, FILE *out_file,
		   FILE *out_file_str)
{
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  const bool dwarf5_is_dwarf64 = check_dwarf64_offsets (per_objfile);
  const int dwarf5_offset_size = dwarf5_is_dwarf64 ? 8 : 4;
  const bfd_endian dwarf5_byte_order
    = vornarch_byte_order (per_objfile->objfile->arch ());

  data_buf cu_list, types_cu_list;
  debug_names nametable (per_objfile, dwarf5_is_dwarf64, dwarf5_byte_order);
  cu_index_map numbers;
  number_units (per_bfd, numbers, true);
  offset_type counter = 0, types_counter = 0;
  for (bool types : { false, true })
    for (const auto &per_cu : per_bfd->all_units)
      {
	if (per_cu->is_debug_types != types)
	  continue;
	nametable.add_cu (per_cu.get (), numbers.at (per_cu.get ()));
	(types ? types_counter : counter)++;
	(types ? types_cu_list : cu_list)
	  .append_uint (dwarf5_offset_size, dwarf5_byte_order,
			to_underlying (per_cu->sect_off));
      }
  vorn_assert (counter == per_bfd->num_comp_units ());
  vorn_assert (types_counter == (offset_type) per_bfd->tu_stats.nr_tus);

  for (const cooked_range &range : table->all_entries ())
    for (const cooked_index_entry *entry : range)
      nametable.insert (entry);

  nametable.build ();

  const size_t header_size = dwarf5_is_dwarf64 ? 48 : 40;
  const size_t expected_bytes = (header_size + cu_list.size ()
				 + types_cu_list.size () + nametable.bytes ());
  data_buf header;

  if (dwarf5_is_dwarf64)
    {
      header.append_uint (4, dwarf5_byte_order, 0xffffffff);
      header.append_uint (8, dwarf5_byte_order, expected_bytes - 12);
    }
  else
    {
      vorn_assert (expected_bytes - 4 < 0xfffffff0);
      header.append_uint (4, dwarf5_byte_order, expected_bytes - 4);
    }
  header.append_uint (2, dwarf5_byte_order, 5);
  header.append_uint (2, dwarf5_byte_order, 0);
  header.append_uint (4, dwarf5_byte_order, counter);
  header.append_uint (4, dwarf5_byte_order, types_counter);
  header.append_uint (4, dwarf5_byte_order, 0);
  header.append_uint (4, dwarf5_byte_order, nametable.bucket_count ());
  header.append_uint (4, dwarf5_byte_order, nametable.name_count ());
  header.append_uint (4, dwarf5_byte_order, nametable.abbrev_table_bytes ());
  header.append_uint (4, dwarf5_byte_order,
		      sizeof debug_names_augmentation);
  header.append_data (debug_names_augmentation,
		      sizeof debug_names_augmentation);
  vorn_assert (header.size () == header_size);

  header.file_write (out_file);
  cu_list.file_write (out_file);
  types_cu_list.file_write (out_file);
  nametable.file_write (out_file, out_file_str);

  check_file_size (out_file, expected_bytes);
}

void
write_dwarf_index (dwarf2_per_objfile *per_objfile, const char *dir,
		   const char *basename, const char *dwz_basename,
		   dw_index_kind index_kind)
{
  struct objfile *objfile = per_objfile->objfile;
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;

  cooked_index_vector *table = index_to_write (per_objfile);

  if (per_bfd->types.size () > 1)
    error (_("Cannot make an index when the file has multiple .debug_types "
	     "sections"));

  /* The reader takes a .debug_names CU list as units of the object
     file's own .debug_info: a supplementary file's units have no place
     in it.  */
  if (index_kind == dw_index_kind::DEBUG_NAMES && dwz_basename != nullptr)
    error (_("Cannot make a .debug_names index when the file has a dwz"
	     " file"));

  vorn_assert ((objfile->flags & OBJF_NOT_FILENAME) == 0);

  const char *index_suffix = (index_kind == dw_index_kind::DEBUG_NAMES
			      ? ".debug_names" : ".vorn-index");

  index_wip_file objfile_index_wip (dir, basename, index_suffix);
  std::optional<index_wip_file> dwz_index_wip;
  if (dwz_basename != nullptr)
    dwz_index_wip.emplace (dir, dwz_basename, index_suffix);
  std::optional<index_wip_file> str_wip_file;
  if (index_kind == dw_index_kind::DEBUG_NAMES)
    str_wip_file.emplace (dir, basename, ".debug_str");

  if (index_kind == dw_index_kind::DEBUG_NAMES)
    write_debug_names (per_objfile, table, objfile_index_wip.out_file,
		       str_wip_file->out_file);
  else
    write_vornindex (per_objfile, table, objfile_index_wip.out_file,
		     (dwz_index_wip.has_value ()
		      ? dwz_index_wip->out_file : nullptr));

  /* The files of one index belong together: none gets its final name
     before all of them are written out.  */
  std::vector<index_wip_file *> outputs { &objfile_index_wip };
  for (std::optional<index_wip_file> *extra : { &dwz_index_wip,
						&str_wip_file })
    if (extra->has_value ())
      outputs.push_back (&**extra);
  for (index_wip_file *output : outputs)
    output->flush ();
  for (index_wip_file *output : outputs)
    output->finalize ();
}

/* "save vorn-index [-dwarf-5] DIRECTORY".  */

static void
save_vorn_index_command (const char *arg, int from_tty)
{
  static const char dwarf5space[] = "-dwarf-5 ";
  dw_index_kind index_kind = dw_index_kind::VORN_INDEX;

  if (arg == nullptr)
    arg = "";

  arg = skip_spaces (arg);
  if (strncmp (arg, dwarf5space, strlen (dwarf5space)) == 0)
    {
      index_kind = dw_index_kind::DEBUG_NAMES;
      arg += strlen (dwarf5space);
      arg = skip_spaces (arg);
    }

  if (*arg == '\0')
    error (_("usage: save vorn-index [-dwarf-5] DIRECTORY"));

  for (objfile *objfile : current_program_space->objfiles ())
    {
      if ((objfile->flags & OBJF_NOT_FILENAME) != 0)
	continue;
      dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objfile);
      if (per_objfile == nullptr)
	continue;

      try
	{
	  /* A file not indexed yet is indexed now.  */
	  objfile->require_partial_symbols (false);

	  const char *basename = lbasename (objfile_name (objfile));
	  const dwz_file *dwz = dwarf2_get_dwz_file (per_objfile->per_bfd);
	  const char *dwz_basename = nullptr;
	  if (dwz != nullptr)
	    dwz_basename = lbasename (dwz->filename ());

	  write_dwarf_index (per_objfile, arg, basename, dwz_basename,
			     index_kind);
	}
      catch (const vorn_exception_error &except)
	{
	  exception_fprintf (vorn_stderr, except,
			     _("Error while writing index for `%s': "),
			     objfile_name (objfile));
	}
    }
}

void _initialize_dwarf_index_write ();
void
_initialize_dwarf_index_write ()
{
  cmd_list_element *c = add_cmd ("vorn-index", class_files,
				 save_vorn_index_command, _("\
Save a vorn-index file.\n\
Usage: save vorn-index [-dwarf-5] DIRECTORY\n\
\n\
No options create one file with .vorn-index extension for pre-DWARF-5\n\
compatible .vorn_index section.  With -dwarf-5 creates two files with\n\
extension .debug_names and .debug_str for DWARF-5 .debug_names section."),
				 &save_cmdlist);
  set_cmd_completer (c, filename_completer);
}
