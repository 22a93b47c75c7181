// The DWARF reader's records: the data of one file (shared by the
// objfiles on its BFD), of one objfile, and of each unit.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vorn/defs.h"
#include "vorn/dwarf2/comp-unit-head.h"
#include "vorn/dwarf2/dwz.h"
#include "vorn/dwarf2/index-cache.h"
#include "vorn/dwarf2/name-table.h"
#include "vorn/dwarf2/offset-table.h"
#include "vorn/dwarf2/read-dwo.h"
#include "vorn/dwarf2/section.h"
#include "vorn/dwarf2/types.h"
#include "vorn/language.h"
#include "vorn/symfile.h"
#include "vornsupport/function-view.h"
#include "vornsupport/vorn_obstack.h"

struct addrmap;
struct compunit_symtab;
struct dwarf2_cu;
struct dwarf2_per_bfd;
struct dwarf2_per_objfile;
struct file_and_directory;
struct line_header;
struct quick_file_names;
struct type;
struct objfile;

/* "set debug dwarf-read", "dwarf-die" and "dwarf-line".  */
extern unsigned int dwarf_read_debug;
extern unsigned int dwarf_die_debug;
extern unsigned int dwarf_line_debug;
/* "set debug check-physname".  */
extern bool check_physname;
/* "maintenance set dwarf max-cache-age".  */
extern int dwarf_max_cache_age;

#define dwarf_read_debug_printf(fmt, ...) \
  debug_prefixed_printf_cond (dwarf_read_debug >= 1, "dwarf-read", fmt, \
			      ##__VA_ARGS__)
#define dwarf_read_debug_printf_v(fmt, ...) \
  debug_prefixed_printf_cond (dwarf_read_debug >= 2, "dwarf-read", fmt, \
			      ##__VA_ARGS__)

/* The names of the debug sections, in this order.  */
struct dwarf2_debug_sections
{
  struct dwarf2_section_names info;
  struct dwarf2_section_names abbrev;
  struct dwarf2_section_names line;
  struct dwarf2_section_names loc;
  struct dwarf2_section_names loclists;
  struct dwarf2_section_names macinfo;
  struct dwarf2_section_names macro;
  struct dwarf2_section_names str;
  struct dwarf2_section_names str_offsets;
  struct dwarf2_section_names line_str;
  struct dwarf2_section_names ranges;
  struct dwarf2_section_names rnglists;
  struct dwarf2_section_names types;
  struct dwarf2_section_names addr;
  struct dwarf2_section_names frame;
  struct dwarf2_section_names eh_frame;
  struct dwarf2_section_names vorn_index;
  struct dwarf2_section_names debug_names;
  struct dwarf2_section_names debug_aranges;
  int sentinel;
};

extern const struct dwarf2_debug_sections dwarf2_elf_names;

/* One unit of the file.  */
struct dwarf2_per_cu_data
{
  dwarf2_per_cu_data ();
  ~dwarf2_per_cu_data ();
  DISABLE_COPY_AND_ASSIGN (dwarf2_per_cu_data);

  sect_offset sect_off {};

private:
  unsigned int m_length = 0;
  unsigned char m_dwarf_version = 0;

public:
  unsigned int queued : 1;
  unsigned int is_debug_types : 1;
  unsigned int is_dwz : 1;
  unsigned int reading_dwo_directly : 1;
  unsigned int tu_read : 1;
  mutable unsigned int m_header_read_in : 1;
  unsigned int mark : 1;
  unsigned int files_read : 1;

  /* The unit's ranges went into an address map.  */
  bool addresses_seen = false;

private:
  std::atomic<dwarf_unit_type> m_unit_type { (dwarf_unit_type) 0 };
  std::atomic<enum language> m_lang { language_unknown };

public:
  /* Claimed by the indexer (compare-and-exchange).  */
  std::atomic<bool> scanned;

  /* Position in all_units when allocated.  */
  unsigned int index = 0;

  struct dwarf2_section_info *section = nullptr;
  dwarf2_per_bfd *per_bfd = nullptr;

  mutable comp_unit_head m_header;

  std::unique_ptr<file_and_directory> fnd;

  struct quick_file_names *file_names = nullptr;

  /* Units this one imports.  */
  std::unique_ptr<std::vector<dwarf2_per_cu_data *>> imported_symtabs;

  bool imported_symtabs_empty () const
  {
    return imported_symtabs == nullptr || imported_symtabs->empty ();
  }

  void imported_symtabs_push (dwarf2_per_cu_data *p)
  {
    if (imported_symtabs == nullptr)
      imported_symtabs.reset (new std::vector<dwarf2_per_cu_data *>);
    imported_symtabs->push_back (p);
  }

  /* The header, read once from the section (which must be read).  */
  const comp_unit_head *get_header () const;
  int addr_size () const;
  int offset_size () const;
  int ref_addr_size () const;

  unsigned int length () const
  {
    vorn_assert (m_length != 0);
    return m_length;
  }

  void set_length (unsigned int length, bool strict_p = true)
  {
    if (m_length == 0)
      m_length = length;
    else if (strict_p)
      vorn_assert (m_length == length);
  }

  short version () const
  {
    vorn_assert (m_dwarf_version != 0);
    return m_dwarf_version;
  }

  void set_version (short version)
  {
    if (m_dwarf_version == 0)
      m_dwarf_version = version;
    else
      vorn_assert (m_dwarf_version == version);
  }

  dwarf_unit_type unit_type (bool strict_p = true) const
  {
    dwarf_unit_type ut = m_unit_type.load ();
    if (strict_p)
      vorn_assert (ut != 0);
    return ut;
  }

  /* Store UT; the first value wins, another later one is a broken
     invariant.  */
  void set_unit_type (dwarf_unit_type unit_type);

  enum language lang (bool strict_p = true) const
  {
    enum language l = m_lang.load ();
    if (strict_p)
      vorn_assert (l != language_unknown);
    return l;
  }

  void set_lang (enum language lang);

  /* The unit's file and directory were computed.  */
  void free_cached_file_names ();
};

/* A type unit.  */
struct signatured_type : public dwarf2_per_cu_data
{
  explicit signatured_type (ULONGEST sig) : signature (sig) {}

  ULONGEST signature;
  cu_offset type_offset_in_tu {};
  sect_offset type_offset_in_section {};
  struct type_unit_group *type_unit_group = nullptr;
  struct dwo_unit *dwo_unit = nullptr;
};

/* Destroys a unit record as what it is.  */
struct dwarf2_per_cu_data_deleter
{
  void operator() (dwarf2_per_cu_data *data);
};

typedef std::unique_ptr<dwarf2_per_cu_data, dwarf2_per_cu_data_deleter>
  dwarf2_per_cu_data_up;
typedef std::unique_ptr<signatured_type, dwarf2_per_cu_data_deleter>
  signatured_type_up;

/* Type-unit statistics.  */
struct tu_stats
{
  int nr_uniq_abbrev_tables;
  int nr_symtabs;
  int nr_symtab_sharers;
  int nr_stmt_less_type_units;
  int nr_all_type_units_reallocs;
  int nr_tus;
};

/* The index chosen for a file.  */
struct dwarf_scanner_base
{
  dwarf_scanner_base () = default;
  virtual ~dwarf_scanner_base () = default;
  DISABLE_COPY_AND_ASSIGN (dwarf_scanner_base);

  virtual quick_symbol_functions_up make_quick_functions () const = 0;
  virtual bool version_check () const { return true; }
  virtual dwarf_scanner_base *index_for_writing () { return nullptr; }
};

/* The reader's data of one file, shared by the objfiles on its BFD
   unless one needs its own.  */
struct dwarf2_per_bfd
{
  dwarf2_per_bfd (bfd *obfd, const dwarf2_debug_sections *names,
		  bool can_copy);
  ~dwarf2_per_bfd ();
  DISABLE_COPY_AND_ASSIGN (dwarf2_per_bfd);

  /* A new unit record whose index is the current size of all_units.  */
  dwarf2_per_cu_data_up allocate_per_cu ();
  signatured_type_up allocate_signatured_type (ULONGEST signature);

  dwarf2_per_cu_data *get_cu (int index) const
  {
    return all_units[index].get ();
  }

  /* File BFD's SECTION into the matching member.  */
  void locate_sections (bfd *abfd, asection *section,
			const dwarf2_debug_sections &names);

  /* Read the sections the unit scanner needs.  */
  void map_info_sections (struct objfile *objfile);

  bfd *obfd;
  auto_obstack obstack;

  dwarf2_section_info info {};
  dwarf2_section_info abbrev {};
  dwarf2_section_info line {};
  dwarf2_section_info loc {};
  dwarf2_section_info loclists {};
  dwarf2_section_info macinfo {};
  dwarf2_section_info macro {};
  dwarf2_section_info str {};
  dwarf2_section_info str_offsets {};
  dwarf2_section_info line_str {};
  dwarf2_section_info ranges {};
  dwarf2_section_info rnglists {};
  dwarf2_section_info addr {};
  dwarf2_section_info frame {};
  dwarf2_section_info eh_frame {};
  dwarf2_section_info vorn_index {};
  dwarf2_section_info debug_names {};
  dwarf2_section_info debug_aranges {};

  std::vector<dwarf2_section_info> types;

  std::vector<dwarf2_per_cu_data_up> all_units;
  /* The first units (all but the last nr_tus) and the type units.  */
  size_t num_comp_units () const { return all_units.size () - tu_stats.nr_tus; }

  /* Every type unit by signature; the later of two equal ones wins.  */
  std::unordered_map<ULONGEST, signatured_type *> signatured_types;

  /* The type units of split units, made when a split unit names one;
     not in ALL_UNITS, which the index and expansion walk.  */
  std::vector<signatured_type_up> dwo_type_units;

  struct tu_stats tu_stats {};

  bool can_copy;
  bool has_section_at_zero = false;

  /* The mapped index-cache file INDEX_TABLE points into, if any;
     declared first so that it outlives the index.  */
  index_cache_resource_up index_cache_res;

  std::unique_ptr<dwarf_scanner_base> index_table;

  /* Line-program file tables by (DWO unit, line offset).  */
  std::unordered_map<ULONGEST, quick_file_names *> quick_file_names_table;

  /* Units expanded by the last pass, for the includes.  */
  std::vector<dwarf2_per_cu_data *> just_read_cus;

  /* Abstract DIEs to their concrete instances.  */
  std::unordered_map<sect_offset, std::vector<sect_offset>>
    abstract_to_concrete;

  /* PC to unit, from .debug_aranges or an index; on OBSTACK.  */
  struct addrmap *index_addrmap = nullptr;

  /* The supplementary file, once found.  */
  std::unique_ptr<struct dwz_file> dwz_file;

  /* The DWO files opened for split units (and the virtual ones of a
     package), guarded by the DWO lock.  */
  dwo_file_table dwo_files;

  /* The package file, looked for once.  */
  bool dwp_checked = false;
  std::unique_ptr<struct dwp_file> dwp_file;
};

/* One unit on the expansion queue.  Destroying an item whose unit is
   still queued drops that unit's loaded DIEs, so an abandoned pass leaves
   no half-expanded unit behind.  */
struct dwarf2_queue_item
{
  dwarf2_queue_item (dwarf2_per_cu_data *cu, dwarf2_per_objfile *per_objfile,
		     enum language lang)
    : per_cu (cu), per_objfile (per_objfile), pretend_language (lang)
  {
  }
  ~dwarf2_queue_item ();
  dwarf2_queue_item (dwarf2_queue_item &&other)
    : per_cu (other.per_cu), per_objfile (other.per_objfile),
      pretend_language (other.pretend_language)
  {
    other.per_cu = nullptr;
  }
  dwarf2_queue_item &operator= (dwarf2_queue_item &&other)
  {
    std::swap (per_cu, other.per_cu);
    std::swap (per_objfile, other.per_objfile);
    std::swap (pretend_language, other.pretend_language);
    return *this;
  }

  dwarf2_per_cu_data *per_cu;
  dwarf2_per_objfile *per_objfile;
  enum language pretend_language;
};

/* The reader's data of one objfile.  */
/* The type read for each DIE, by unit and section offset.  Every type
   DIE of every expanded unit has an entry that lives as long as the
   objfile, and lookups come for nearly every attribute naming a type,
   most of them for DIEs whose type is not read yet: each unit's entries
   are an open-addressed table of their own, so a lookup stays among the
   entries of the unit being read.  The tables live as long as the
   objfile, so they fill up to three quarters.  */
class die_type_table
{
  using unit_type_table = offset_table<struct type *, 3>;

public:
  /* The type of the DIE at OFFSET in PER_CU, or null.  */
  struct type *find (const dwarf2_per_cu_data *per_cu, uint64_t offset)
  {
    unit_type_table *types = unit_types (per_cu, false);
    return types == nullptr ? nullptr : types->find (offset);
  }

  /* The type entry of the DIE at OFFSET in PER_CU, null when new.  */
  struct type *&slot_for (const dwarf2_per_cu_data *per_cu, uint64_t offset)
  {
    return unit_types (per_cu, true)->slot_for (offset);
  }

private:
  unit_type_table *unit_types (const dwarf2_per_cu_data *per_cu,
					   bool create)
  {
    if (per_cu != m_last_unit || m_last_types == nullptr)
      {
	auto it = m_units.find (per_cu);
	if (it == m_units.end ())
	  {
	    if (!create)
	      return nullptr;
	    it = m_units.emplace (per_cu, unit_type_table ()).first;
	  }
	m_last_unit = per_cu;
	m_last_types = &it->second;
      }
    return m_last_types;
  }

  /* Values of an unordered map keep their place when it grows.  */
  std::unordered_map<const dwarf2_per_cu_data *,
		     unit_type_table> m_units;
  const dwarf2_per_cu_data *m_last_unit = nullptr;
  unit_type_table *m_last_types = nullptr;
};

struct dwarf2_per_objfile
{
  dwarf2_per_objfile (struct objfile *objfile, dwarf2_per_bfd *per_bfd);
  ~dwarf2_per_objfile ();
  DISABLE_COPY_AND_ASSIGN (dwarf2_per_objfile);

  bool symtab_set_p (const dwarf2_per_cu_data *per_cu) const;
  compunit_symtab *get_symtab (const dwarf2_per_cu_data *per_cu) const;
  void set_symtab (const dwarf2_per_cu_data *per_cu, compunit_symtab *symtab);

  /* The loaded unit of PER_CU, or null.  */
  dwarf2_cu *get_cu (dwarf2_per_cu_data *per_cu);
  void set_cu (dwarf2_per_cu_data *per_cu, std::unique_ptr<dwarf2_cu> cu);
  void remove_cu (dwarf2_per_cu_data *per_cu);
  void remove_all_cus ();
  void age_comp_units ();

  struct objfile *objfile;
  dwarf2_per_bfd *per_bfd;

  /* DIE to type.  */
  die_type_table die_type_hash;

  /* Line headers shared by partial units, keyed by offset and dwz bit.  */
  std::unordered_map<uint64_t, std::unique_ptr<line_header>> line_header_hash;
  bool line_header_hash_created = false;

  /* The unit whose file scope is being read.  */
  dwarf2_cu *sym_cu = nullptr;

  /* Physical names demangled from C++ linkage names, by linkage name.
     Every unit built from the same headers names the same methods, and
     demangling and interning them again for each unit was most of the
     cost of their names.  The keys are the strings of the DIEs, which
     live as long as the file's sections.  */
  name_table demangled_physnames;

  /* Qualified C++ names as built from their scopes, each to its interned
     canonical form.  The headers every unit includes give the same names
     again, and canonicalising and interning each one anew was a large
     part of expanding a unit.  Keys are interned or on the objfile's
     obstack, so they live as long as this record.  */
  name_table canonical_cplus_names;

  /* Types read from type units, by unit.  */
  std::unordered_map<signatured_type *, struct type *> m_type_map;

  /* The expansion queue; exists only while a pass runs.  */
  std::optional<std::deque<struct dwarf2_queue_item>> queue;

private:
  std::vector<compunit_symtab *> m_symtabs;
  std::unordered_map<dwarf2_per_cu_data *, std::unique_ptr<dwarf2_cu>>
    m_dwarf2_cus;
};

/* The objfile's reader data, or null.  */
extern dwarf2_per_objfile *get_dwarf2_per_objfile (struct objfile *objfile);

/* The settings under "maintenance set dwarf" and "maintenance show
   dwarf".  */
extern struct cmd_list_element *set_dwarf_cmdlist;
extern struct cmd_list_element *show_dwarf_cmdlist;

/* The string of .debug_line_str at the offset of OFFSET_SIZE bytes at
   BUF.  */
extern const char *read_line_string (dwarf2_per_objfile *per_objfile,
				     const vorn_byte *buf,
				     const vorn_byte *end,
				     unsigned int offset_size);

/* Build the list of all units and the type-unit table.  */
extern void create_all_units (dwarf2_per_objfile *per_objfile);

/* The .debug_info (or dwz) unit containing SECT_OFF.  */
extern dwarf2_per_cu_data *dwarf2_find_containing_comp_unit
  (sect_offset sect_off, unsigned int offset_in_dwz, dwarf2_per_bfd *per_bfd);

/* For the call-frame reader: which section.  */
enum dwarf2_section_enum { DWARF2_DEBUG_FRAME, DWARF2_EH_FRAME };
extern void dwarf2_get_section_info (struct objfile *objfile,
				     enum dwarf2_section_enum sect,
				     asection **sectp, const vorn_byte **bufp,
				     bfd_size_type *sizep);

/* Address-class indexes of the symbol implementations.  */
extern int dwarf2_locexpr_index;
extern int dwarf2_loclist_index;
extern int dwarf2_locexpr_block_index;
extern int dwarf2_loclist_block_index;

struct dwarf2_locexpr_baton;

/* DIE queries of DWARF expressions (DW_OP_call*, implicit pointers, typed
   stack entries).  */

/* The location expression of the DIE at SECT_OFF; GET_FRAME_PC is called
   only when needed.  With RESOLVE_ABSTRACT_P an abstract DIE gives the
   location of its concrete instance at the frame's PC.  */
extern struct dwarf2_locexpr_baton dwarf2_fetch_die_loc_sect_off
  (sect_offset sect_off, dwarf2_per_cu_data *per_cu,
   dwarf2_per_objfile *per_objfile,
   vorn::function_view<CORE_ADDR ()> get_frame_pc,
   bool resolve_abstract_p = false);

/* The same for a unit offset, without resolving abstract DIEs.  */
extern struct dwarf2_locexpr_baton dwarf2_fetch_die_loc_cu_off
  (cu_offset offset_in_cu, dwarf2_per_cu_data *per_cu,
   dwarf2_per_objfile *per_objfile,
   vorn::function_view<CORE_ADDR ()> get_frame_pc);

/* The bytes of the DIE's DW_AT_const_value in target order (on OBSTACK
   when made), or null; the length through *LEN.  */
extern const vorn_byte *dwarf2_fetch_constant_bytes
  (sect_offset sect_off, dwarf2_per_cu_data *per_cu,
   dwarf2_per_objfile *per_objfile, struct obstack *obstack, LONGEST *len);

/* The type of the DIE (its DW_AT_type), or null; *VAR_NAME, when given,
   receives the name of a variable declaration.  */
extern struct type *dwarf2_fetch_die_type_sect_off
  (sect_offset sect_off, dwarf2_per_cu_data *per_cu,
   dwarf2_per_objfile *per_objfile, const char **var_name = nullptr);

/* The type already read for the DIE at DIE_OFFSET of PER_CU, or null.  */
extern struct type *dwarf2_get_die_type (cu_offset die_offset,
					 dwarf2_per_cu_data *per_cu,
					 dwarf2_per_objfile *per_objfile);
