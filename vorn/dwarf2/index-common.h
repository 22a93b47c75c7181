// What the index files of the DWARF reader have in common: the integer
// type of their offsets, the .vorn_index symbol kinds and CU-vector
// entries, the symbol-table probing, and the hashes of both formats.
#pragma once

#include <cstddef>
#include <cstdint>

/* An offset or index inside an index file: 32 bits in every format.  */
typedef uint32_t offset_type;

/* The version the .vorn_index writer writes.  */
constexpr offset_type vorn_index_version = 8;

/* The little-endian integers of a .vorn_index at P, whatever the host's
   byte order; plain loads on a little-endian host.  */
inline offset_type
vorn_index_read_u32 (const unsigned char *p)
{
  return ((offset_type) p[0] | ((offset_type) p[1] << 8)
	  | ((offset_type) p[2] << 16) | ((offset_type) p[3] << 24));
}

inline uint64_t
vorn_index_read_u64 (const unsigned char *p)
{
  return (vorn_index_read_u32 (p)
	  | ((uint64_t) vorn_index_read_u32 (p + 4) << 32));
}

/* The size of a .vorn_index header: the version and five offsets.  */
constexpr size_t vorn_index_header_size = 24;

/* The augmentation of the .debug_names sections this system writes.  */
constexpr char debug_names_augmentation[4] = { 'V', 'O', 'R', 'N' };

/* What a .vorn_index symbol is.  */
enum vorn_index_symbol_kind
{
  VORN_INDEX_SYMBOL_KIND_NONE = 0,
  VORN_INDEX_SYMBOL_KIND_TYPE = 1,
  VORN_INDEX_SYMBOL_KIND_VARIABLE = 2,
  VORN_INDEX_SYMBOL_KIND_FUNCTION = 3,
  VORN_INDEX_SYMBOL_KIND_OTHER = 4,
  VORN_INDEX_SYMBOL_KIND_UNUSED5 = 5,
  VORN_INDEX_SYMBOL_KIND_UNUSED6 = 6,
  VORN_INDEX_SYMBOL_KIND_UNUSED7 = 7,
};

/* A CU-vector entry: the unit number in bits 0 to 23, the symbol kind in
   28 to 30, and bit 31 set for a static symbol.  */
constexpr offset_type vorn_index_max_unit = 0xffffff;

constexpr offset_type
vorn_index_cu_entry (offset_type unit, vorn_index_symbol_kind kind,
		     bool is_static)
{
  return ((unit & vorn_index_max_unit) | ((offset_type) kind << 28)
	  | ((offset_type) is_static << 31));
}

constexpr offset_type
vorn_index_entry_unit (offset_type entry)
{
  return entry & vorn_index_max_unit;
}

constexpr vorn_index_symbol_kind
vorn_index_entry_kind (offset_type entry)
{
  return (vorn_index_symbol_kind) ((entry >> 28) & 7);
}

constexpr bool
vorn_index_entry_static (offset_type entry)
{
  return (entry >> 31) != 0;
}

/* The hash of NAME in a .vorn_index symbol table of VERSION; versions
   above 4 fold ASCII case.  */
extern offset_type mapped_index_string_hash (int version, const char *name);

/* The slot a probe sequence of HASH starts at in a table of SLOTS slots
   (a power of two), and its step.  */
constexpr offset_type
vorn_index_first_slot (offset_type hash, offset_type slots)
{
  return hash & (slots - 1);
}

constexpr offset_type
vorn_index_probe_step (offset_type hash, offset_type slots)
{
  return ((hash * 17) & (slots - 1)) | 1;
}

/* The .debug_names hash of NAME, NUL-terminated or of LEN bytes.  */
extern uint32_t dwarf5_djb_hash (const char *name);
extern uint32_t dwarf5_djb_hash (const char *name, size_t len);

/* The bucket count of a .debug_names index of NAME_COUNT names.  */
extern uint32_t debug_names_bucket_count (uint32_t name_count);
