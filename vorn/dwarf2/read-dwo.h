// Split DWARF: the records of DWO files, their units, and the DWARF
// package files that bundle many DWO files behind two index tables.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vorn/defs.h"
#include "vorn/dwarf2/section.h"
#include "vorn/dwarf2/types.h"
#include "vorn/vorn_bfd.h"
#include "vornsupport/function-view.h"

struct die_info;
struct dwarf2_cu;
struct dwarf2_per_bfd;
struct dwarf2_per_cu_data;
struct dwarf2_per_objfile;
struct dwo_file;

/* One unit of a DWO file or of a package; on the per-BFD obstack.  */
struct dwo_unit
{
  struct dwo_file *dwo_file;
  /* The DWO id of a compile unit, the signature of a type unit.  */
  ULONGEST signature;
  struct dwarf2_section_info *section;
  sect_offset sect_off;
  /* Initial-length size plus unit length; 0 until the header is read.  */
  unsigned int length;
  cu_offset type_offset_in_tu;
};

/* The kinds of section a DWO file or a package holds, in the order of
   dwo_section_names.  */
enum dwo_section_kind
{
  DWO_SECT_ABBREV,
  DWO_SECT_INFO,
  DWO_SECT_LINE,
  DWO_SECT_LOC,
  DWO_SECT_LOCLISTS,
  DWO_SECT_MACINFO,
  DWO_SECT_MACRO,
  DWO_SECT_RNGLISTS,
  DWO_SECT_STR,
  DWO_SECT_STR_OFFSETS,
  DWO_SECT_TYPES,
  DWO_SECT_CU_INDEX,
  DWO_SECT_TU_INDEX,
  DWO_SECT_COUNT
};

/* The kind of the section named NAME (normal or compressed), or -1.  */
extern int dwo_section_kind_of (const char *name);

/* The sections of one DWO file.  */
struct dwo_sections
{
  dwarf2_section_info abbrev {};
  dwarf2_section_info line {};
  dwarf2_section_info loc {};
  dwarf2_section_info loclists {};
  dwarf2_section_info macinfo {};
  dwarf2_section_info macro {};
  dwarf2_section_info rnglists {};
  dwarf2_section_info str {};
  dwarf2_section_info str_offsets {};
  dwarf2_section_info info {};
  /* One per .debug_types.dwo section.  */
  std::vector<dwarf2_section_info> types;
};

struct dwo_file
{
  dwo_file () = default;
  DISABLE_COPY_AND_ASSIGN (dwo_file);

  /* The name as the skeleton gives it.  */
  std::string dwo_name;
  /* The skeleton's compilation directory, or none.  */
  std::optional<std::string> comp_dir;
  /* Null for a virtual DWO file of a package, which owns the BFD.  */
  vorn_bfd_ref_ptr dbfd;
  struct dwo_sections sections;
  /* Compile units by DWO id, type units by signature.  */
  std::unordered_map<ULONGEST, dwo_unit *> cus;
  std::unordered_map<ULONGEST, dwo_unit *> tus;
};

/* The per-BFD table of DWO files, keyed by (name, compilation
   directory).  A key whose file failed to open holds null, so a later
   lookup tries again.  */
typedef std::pair<std::string, std::optional<std::string>> dwo_file_key;
typedef std::map<dwo_file_key, std::unique_ptr<dwo_file>> dwo_file_table;

/* One index table of a package (.debug_cu_index or .debug_tu_index);
   its pointers are views into the index section, whose extent was
   checked when the table was read.  */
struct dwp_hash_table
{
  uint32_t version = 0;
  uint32_t nr_columns = 0;
  uint32_t nr_units = 0;
  uint32_t nr_slots = 0;
  const vorn_byte *hash_table = nullptr;
  const vorn_byte *unit_table = nullptr;
  /* Version 1: the lists of ELF section numbers, up to SECTION_POOL_END.
     Versions 2 and 5: the row of section ids, then the offset and size
     tables.  */
  const vorn_byte *section_pool = nullptr;
  const vorn_byte *section_pool_end = nullptr;
  int section_ids[8] = {};
  const vorn_byte *offsets = nullptr;
  const vorn_byte *sizes = nullptr;
};

/* The sections of a package: those of a DWO file (whose units'
   contributions they hold), its one types section and the two
   indexes.  */
struct dwp_sections : public dwo_sections
{
  dwarf2_section_info types_section {};
  dwarf2_section_info cu_index {};
  dwarf2_section_info tu_index {};
};

struct dwp_file
{
  dwp_file (const char *name, vorn_bfd_ref_ptr &&abfd)
    : name (name), dbfd (std::move (abfd))
  {
  }

  std::string name;
  int version = 0;
  vorn_bfd_ref_ptr dbfd;
  struct dwp_sections sections;
  std::unique_ptr<dwp_hash_table> cus;
  std::unique_ptr<dwp_hash_table> tus;
  /* The units made so far, by signature.  */
  std::unordered_map<ULONGEST, dwo_unit *> loaded_cus;
  std::unordered_map<ULONGEST, dwo_unit *> loaded_tus;
  /* The package's sections by ELF section number (null where none).  */
  std::vector<asection *> elf_sections;
};

/* The DWO id of the unit whose unit DIE is COMP_UNIT_DIE: the header's
   for DWARF 5, DW_AT_GNU_dwo_id before.  */
extern std::optional<ULONGEST> lookup_dwo_id (struct dwarf2_cu *cu,
					      struct die_info *comp_unit_die);

/* The DWO unit of CU's skeleton, named DWO_NAME in COMP_DIR (may be null),
   with SIGNATURE; null after a warning when it cannot be found.  The
   caller holds the DWO lock.  */
extern struct dwo_unit *lookup_dwo_cutu (struct dwarf2_cu *cu,
					 const char *dwo_name,
					 const char *comp_dir,
					 ULONGEST signature,
					 bool is_debug_types);

/* The type-unit record of signature SIG named by CU, a unit read from a
   DWO file: found in its DWO file or in the package, and made read
   directly from there on first use.  Null when there is none.  */
extern struct signatured_type *lookup_dwo_signatured_type
  (struct dwarf2_cu *cu, ULONGEST sig);

/* Queue and load for CU, a compile unit read from a DWO file, every type
   unit of that file, and import them all into CU: for indexes that do not
   name a split unit's type units.  There must be no package file.  */
extern void queue_and_load_all_dwo_tus (struct dwarf2_cu *cu);

/* Hand each type unit of the DWO files opened so far that has no record
   yet to INDEX_ONE, as a new record read directly from its DWO file:
   split DWARF writes no skeleton for a type unit, so nothing else would
   index it.  Nothing when the objfile has a package file.  */
extern void process_skeletonless_type_units
  (dwarf2_per_objfile *per_objfile,
   vorn::function_view<void (dwarf2_per_cu_data *)> index_one);

/* The package file of PER_OBJFILE's object file, or null; looked for
   once per BFD.  */
extern struct dwp_file *get_dwp_file (dwarf2_per_objfile *per_objfile);

/* The unit of SIGNATURE in DWP_FILE's CU or TU table, or null.  */
extern struct dwo_unit *lookup_dwo_unit_in_dwp
  (dwarf2_per_objfile *per_objfile, struct dwp_file *dwp_file,
   const char *comp_dir, ULONGEST signature, bool is_debug_types);
