// What the units of the DWARF reader (read-*.cc) share: the DIE reader,
// the unit reader, and the entry points one part of the reader calls in
// another.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "vorn/dwarf2/abbrev.h"
#include "vorn/dwarf2/cu.h"
#include "vorn/dwarf2/die.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/index-common.h"
#include "vorn/dwarf2/read.h"
#include "vorn/gmp-utils.h"
#include "vorn/language.h"
#include "vorn/objfiles.h"
#include "vorn/symtab.h"
#include "vorn/vorntypes.h"

#ifndef CP_ANONYMOUS_NAMESPACE_STR
#define CP_ANONYMOUS_NAMESPACE_STR "(anonymous namespace)"
#endif

struct dwo_file;
struct dynamic_prop;
struct symbol;
struct block;

/* Everything needed to decode the DIEs of one unit.  */
struct die_reader_specs
{
  bfd *abfd;
  struct dwarf2_cu *cu;
  struct dwo_file *dwo_file;
  struct dwarf2_section_info *die_section;
  const vorn_byte *buffer;
  const vorn_byte *buffer_end;
  const struct abbrev_table *abbrev_table;
};

/* Set up READER for CU's DIEs in SECTION.  */
extern void init_cu_die_reader (struct die_reader_specs *reader,
				struct dwarf2_cu *cu,
				struct dwarf2_section_info *section,
				struct dwo_file *dwo_file,
				const struct abbrev_table *abbrev_table);

/* Reads a unit's header and unit DIE and leaves the reader at its first
   child.  */
class cutu_reader : public die_reader_specs
{
public:
  cutu_reader (dwarf2_per_cu_data *this_cu, dwarf2_per_objfile *per_objfile,
	       const struct abbrev_table *abbrev_table,
	       dwarf2_cu *existing_cu, bool skip_partial,
	       abbrev_cache *cache = nullptr);

  cutu_reader (dwarf2_per_cu_data *this_cu, dwarf2_per_objfile *per_objfile,
	       struct dwarf2_cu *parent_cu = nullptr,
	       struct dwo_file *dwo_file = nullptr);

  DISABLE_COPY_AND_ASSIGN (cutu_reader);

  cutu_reader (cutu_reader &&) = default;

  /* Hand the new unit to the per-objfile cache.  */
  void keep ();

  abbrev_table_up release_abbrev_table ()
  {
    return std::move (m_abbrev_table_holder);
  }

  const vorn_byte *info_ptr = nullptr;
  struct die_info *comp_unit_die = nullptr;
  bool dummy_p = false;

private:
  /* Read the type unit THIS_CU directly from its DWO unit.  */
  void init_tu_and_read_dwo_dies (dwarf2_per_cu_data *this_cu,
				  dwarf2_per_objfile *per_objfile,
				  dwarf2_cu *existing_cu);

  dwarf2_per_cu_data *m_this_cu;
  std::unique_ptr<dwarf2_cu> m_new_cu;
  abbrev_table_up m_abbrev_table_holder;
  abbrev_table_up m_dwo_abbrev_table;
};

/* DIE reading (read-units.cc).  */

/* The abbreviation section of THIS_CU: the supplementary file's for its
   units.  */
extern struct dwarf2_section_info *get_abbrev_section_for_cu
  (dwarf2_per_cu_data *this_cu);

extern const struct abbrev_info *peek_die_abbrev
  (const die_reader_specs &reader, const vorn_byte *info_ptr,
   unsigned int *bytes_read);
extern const vorn_byte *read_full_die (const struct die_reader_specs *reader,
				       struct die_info **diep,
				       const vorn_byte *info_ptr);
extern struct die_info *read_die_and_siblings
  (const struct die_reader_specs *reader, const vorn_byte *info_ptr,
   const vorn_byte **new_info_ptr, struct die_info *parent);
extern const vorn_byte *skip_one_die (const struct die_reader_specs *reader,
				      const vorn_byte *info_ptr,
				      const struct abbrev_info *abbrev,
				      bool do_skip_children = true);
extern const vorn_byte *skip_children (const struct die_reader_specs *reader,
				       const vorn_byte *info_ptr);
extern const vorn_byte *read_attribute (const struct die_reader_specs *reader,
					struct attribute *attr,
					const struct attr_abbrev *abbrev,
					const vorn_byte *info_ptr);
extern void read_attribute_reprocess (const struct die_reader_specs *reader,
				      struct attribute *attr,
				      unsigned tag = 0);
extern CORE_ADDR read_addr_index (struct dwarf2_cu *cu, unsigned int addr_index);
extern CORE_ADDR dwarf2_read_addr_index (dwarf2_per_cu_data *per_cu,
					 dwarf2_per_objfile *per_objfile,
					 unsigned int addr_index);

extern struct attribute *dwarf2_attr (struct die_info *die, unsigned name,
				      struct dwarf2_cu *cu);
extern const char *dwarf2_string_attr (struct die_info *die, unsigned name,
				       struct dwarf2_cu *cu);
extern bool dwarf2_flag_true_p (struct die_info *die, unsigned name,
				struct dwarf2_cu *cu);
extern bool die_is_declaration (struct die_info *die, struct dwarf2_cu *cu);
extern struct die_info *die_specification (struct die_info *die,
					   struct dwarf2_cu **spec_cu);
extern struct die_info *dwarf2_extension (struct die_info *die,
					  struct dwarf2_cu **ext_cu);
extern struct die_info *follow_die_ref (struct die_info *src_die,
					const struct attribute *attr,
					struct dwarf2_cu **ref_cu);
extern struct die_info *follow_die_offset (sect_offset sect_off,
					   int offset_in_dwz,
					   struct dwarf2_cu **ref_cu);
extern signatured_type *lookup_signatured_type (struct dwarf2_cu *cu,
						ULONGEST sig);
extern void load_full_type_unit (signatured_type *sig_type,
				 dwarf2_per_objfile *per_objfile);
extern struct die_info *follow_die_sig_1 (signatured_type *sig_type,
					  struct dwarf2_cu **ref_cu);
extern struct die_info *follow_die_ref_or_sig (struct die_info *src_die,
					       const struct attribute *attr,
					       struct dwarf2_cu **ref_cu);

/* Units (read-units.cc).  */

extern void prepare_one_comp_unit (struct dwarf2_cu *cu,
				   struct die_info *comp_unit_die,
				   enum language pretend_language);
extern file_and_directory &find_file_and_directory (struct die_info *die,
						    struct dwarf2_cu *cu);

/* Expansion (read.cc).  */


extern bool maybe_queue_comp_unit (struct dwarf2_cu *dependent_cu,
				   dwarf2_per_cu_data *per_cu,
				   dwarf2_per_objfile *per_objfile,
				   enum language pretend_language);
extern dwarf2_cu *load_cu (dwarf2_per_cu_data *per_cu,
			   dwarf2_per_objfile *per_objfile, bool skip_partial);
extern void load_full_comp_unit (dwarf2_per_cu_data *this_cu,
				 dwarf2_per_objfile *per_objfile,
				 dwarf2_cu *existing_cu, bool skip_partial,
				 enum language pretend_language);
extern struct compunit_symtab *dw2_instantiate_symtab
  (dwarf2_per_cu_data *per_cu, dwarf2_per_objfile *per_objfile,
   bool skip_partial);
extern void read_file_scope (struct die_info *die, struct dwarf2_cu *cu);

/* Lines (read-lines.cc).  */

extern void handle_DW_AT_stmt_list (struct die_info *die,
				    struct dwarf2_cu *cu,
				    const file_and_directory &fnd,
				    CORE_ADDR lowpc, bool have_code);
/* Make FE's subfile the builder's current one.  */
extern void start_line_header_subfile (dwarf2_cu *cu, const file_entry &fe,
				       const line_header &lh);
extern struct dwarf2_section_info *get_debug_line_section
  (struct dwarf2_cu *cu);
extern line_header_up dwarf_decode_line_header (sect_offset sect_off,
						struct dwarf2_cu *cu,
						const char *comp_dir);

/* Producer quirks and simple locations (read-units.cc).  */

extern void check_producer (struct dwarf2_cu *cu);
extern bool producer_is_clang (struct dwarf2_cu *cu);
extern CORE_ADDR decode_locdesc (struct dwarf_block *blk,
				 struct dwarf2_cu *cu, bool *computed = nullptr);

/* Address ranges (read-symbols.cc).  */

enum pc_bounds_kind
{
  PC_BOUNDS_NOT_PRESENT,
  PC_BOUNDS_INVALID,
  PC_BOUNDS_RANGES,
  PC_BOUNDS_HIGH_LOW,
};

extern void dwarf2_find_base_address (struct die_info *die,
				      struct dwarf2_cu *cu);
extern enum pc_bounds_kind dwarf2_get_pc_bounds
  (struct die_info *die, CORE_ADDR *lowpc, CORE_ADDR *highpc,
   struct dwarf2_cu *cu, addrmap *map, void *datum);
extern void get_scope_pc_bounds (struct die_info *die, CORE_ADDR *lowpc,
				 CORE_ADDR *highpc, struct dwarf2_cu *cu);
extern bool dwarf2_ranges_read (unsigned offset, CORE_ADDR *low_return,
				CORE_ADDR *high_return, struct dwarf2_cu *cu,
				addrmap *map, void *datum, unsigned tag);
extern void dwarf2_record_block_ranges (struct die_info *die,
					struct block *block,
					CORE_ADDR baseaddr,
					struct dwarf2_cu *cu);
struct loclists_rnglists_header
{
  unsigned int length;
  unsigned short version;
  unsigned char addr_size;
  unsigned char segment_collector_size;
  unsigned int offset_entry_count;
};
extern void read_loclists_rnglists_header
  (struct loclists_rnglists_header *header,
   struct dwarf2_section_info *section, ULONGEST offset);
extern struct dwarf2_section_info *cu_debug_rnglists_section
  (struct dwarf2_cu *cu, unsigned tag);
extern struct dwarf2_section_info *cu_debug_loc_section (struct dwarf2_cu *cu);

/* Symbols (read-symbols.cc).  */

extern void process_die (struct die_info *die, struct dwarf2_cu *cu);
extern struct symbol *new_symbol (struct die_info *die, struct type *type,
				  struct dwarf2_cu *cu,
				  struct symbol *space = nullptr);
extern void dwarf2_const_value_attr (const struct attribute *attr,
				     struct type *type, const char *name,
				     struct obstack *obstack,
				     struct dwarf2_cu *cu, LONGEST *value,
				     const vorn_byte **bytes,
				     struct dwarf2_locexpr_baton **baton);
extern const vorn_byte *write_constant_as_bytes (struct obstack *obstack,
						 enum bfd_endian byte_order,
						 struct type *type,
						 ULONGEST value, LONGEST *len);
extern const vorn_byte *dwarf2_const_value_data (const struct attribute *attr,
						 struct obstack *obstack,
						 struct dwarf2_cu *cu,
						 LONGEST *value, int bits);
extern void fill_in_loclist_baton (struct dwarf2_cu *cu,
				   struct dwarf2_loclist_baton *baton,
				   const struct attribute *attr);
extern void dwarf2_symbol_mark_computed (const struct attribute *attr,
					 struct symbol *sym,
					 struct dwarf2_cu *cu, int is_block);
extern void compute_delayed_physnames (struct dwarf2_cu *cu);

/* Names (read-symbols.cc).  */

extern const char *dwarf2_name (struct die_info *die, struct dwarf2_cu *cu);
extern const char *dw2_linkage_name (struct die_info *die,
				     struct dwarf2_cu *cu);
extern const char *dwarf2_dwo_name (struct die_info *die,
				    struct dwarf2_cu *cu);
extern const char *var_decl_name (struct die_info *die, struct dwarf2_cu *cu);
extern const char *dwarf2_full_name (const char *name, struct die_info *die,
				     struct dwarf2_cu *cu);
extern const char *dwarf2_physname (const char *name, struct die_info *die,
				    struct dwarf2_cu *cu);
extern const char *determine_prefix (struct die_info *die,
				     struct dwarf2_cu *cu);
extern const char *typename_concat (struct obstack *obs, const char *prefix,
				    const char *suffix, int physname,
				    struct dwarf2_cu *cu);
extern const char *namespace_name (struct die_info *die, int *is_anonymous,
				   struct dwarf2_cu *cu);

/* Types (read-types.cc).  */

extern struct type *read_type_die (struct die_info *die, struct dwarf2_cu *cu);
extern struct type *die_type (struct die_info *die, struct dwarf2_cu *cu);
extern struct type *die_containing_type (struct die_info *die,
					 struct dwarf2_cu *cu);
extern struct type *get_die_type (struct die_info *die, struct dwarf2_cu *cu);
extern struct type *get_die_type_at_offset (sect_offset sect_off,
					    dwarf2_per_cu_data *per_cu,
					    dwarf2_per_objfile *per_objfile);
extern struct type *set_die_type (struct die_info *die, struct type *type,
				  struct dwarf2_cu *cu,
				  bool skip_data_location = false);
extern struct type *read_structure_type (struct die_info *die,
					 struct dwarf2_cu *cu);
extern void process_structure_scope (struct die_info *die,
				     struct dwarf2_cu *cu);
extern void process_enumeration_scope (struct die_info *die,
				       struct dwarf2_cu *cu);
extern bool attr_to_dynamic_prop (const struct attribute *attr,
				  struct die_info *die, struct dwarf2_cu *cu,
				  struct dynamic_prop *prop,
				  struct type *default_type);
extern int dwarf2_access_attribute (struct die_info *die,
				    struct dwarf2_cu *cu);

/* Aggregates while their DIEs are read (read-types.cc), and their
   variant parts (read-variants.cc).  */

/* One data member or base class.  */
struct nextfield
{
  int accessibility = 0;
  int virtuality = 0;
  /* The member DIE's own offset: variant parts find their fields by it.  */
  sect_offset offset {};
  struct field field {};
};

struct fnfieldlist
{
  const char *name = nullptr;
  std::vector<struct fn_field> fnfields;
};

struct variant_part_builder;

/* One DW_TAG_variant: its members are [FIRST_FIELD, LAST_FIELD) of the
   aggregate's data members.  */
struct variant_field
{
  int first_field = -1;
  int last_field = -1;
  std::vector<variant_part_builder> variant_parts;
  /* Neither a discriminant value nor a non-empty discriminant list.  */
  bool default_branch = false;
  ULONGEST discriminant_value = 0;
  /* DW_AT_discr_list, in the unit's DIE data; or null.  */
  const struct dwarf_block *discr_list_data = nullptr;
};

/* One DW_TAG_variant_part.  */
struct variant_part_builder
{
  /* The discriminant member's DIE; 0 without one.  */
  sect_offset discriminant_offset {};
  std::vector<variant_field> variants;
  /* Whether the children of one of its variants are being read.  */
  bool processing_variant = false;
};

/* The members of one aggregate, collected from its DIE's children.  */
struct field_info
{
  std::vector<struct nextfield> fields;
  std::vector<struct nextfield> baseclasses;
  bool non_public_fields = false;
  std::vector<struct fnfieldlist> fnfieldlists;
  std::vector<struct decl_field> typedef_field_list;
  std::vector<struct decl_field> nested_types_list;
  /* The variant part whose children are read; null outside one.  */
  variant_part_builder *current_variant_part = nullptr;
  std::vector<variant_part_builder> variant_parts;

  int nfields () const
  {
    return fields.size () + baseclasses.size ();
  }
};

/* The variant parts of FI on OBSTACK; OFFSET_MAP maps a member DIE's
   offset to its index among FI's data members.  */
extern vorn::array_view<variant_part> create_variant_parts
  (struct obstack *obstack,
   const std::unordered_map<sect_offset, int> &offset_map,
   const struct field_info *fi,
   const std::vector<variant_part_builder> &builders);

/* Rewrite the Rust unions the unit recorded into the enums they encode.  */
extern void rust_union_quirks (struct dwarf2_cu *cu);

/* Give the fixed-point TYPE its scaling factor, from DIE's attributes or,
   when SUFFIX is not null, from GNAT's encoding of it ("_N_D").  */
extern void finish_fixed_point_type (struct type *type, const char *suffix,
				     struct die_info *die,
				     struct dwarf2_cu *cu);

/* DW_AT_GNU_numerator and DW_AT_GNU_denominator of DIE into *NUMERATOR and
   *DENOMINATOR, left alone unless both are present.  */
extern void get_dwarf2_rational_constant (struct die_info *die,
					  struct dwarf2_cu *cu,
					  vorn_mpz *numerator,
					  vorn_mpz *denominator);

/* Symbol matching over a mapped index (read-mapped-index.cc).  */

/* One qualified component of a symbol name of a mapped index: the name
   ns::cls::f has the components ns::cls::f, cls::f and f.  */
struct name_component
{
  /* Where the component starts in the full name.  */
  offset_type name_offset;
  /* The symbol's index in the mapped index.  */
  offset_type idx;
};

/* The base of the indexes read from a file: its names, split into sorted
   components on the first lookup.  */
struct mapped_index_base : public dwarf_scanner_base
{
  mapped_index_base () = default;
  DISABLE_COPY_AND_ASSIGN (mapped_index_base);

  /* The number of symbol indexes, valid or not.  */
  virtual size_t symbol_name_count () const = 0;

  /* The full name of symbol index IDX.  */
  virtual const char *symbol_name_at (offset_type idx,
				      dwarf2_per_objfile *per_objfile)
    const = 0;

  /* Whether IDX holds no symbol.  */
  virtual bool symbol_name_slot_invalid (offset_type idx) const
  {
    return false;
  }

  dwarf_scanner_base *index_for_writing () override;

  /* Fill NAME_COMPONENTS; once.  */
  void build_name_components (dwarf2_per_objfile *per_objfile);

  /* The components [first, second) that match LANG's form of
     LOOKUP_NAME_WITHOUT_PARAMS.  */
  std::pair<std::vector<name_component>::const_iterator,
	    std::vector<name_component>::const_iterator>
  find_name_components_bounds (const lookup_name_info &lookup_name_without_params,
			       enum language lang,
			       dwarf2_per_objfile *per_objfile) const;

  std::vector<name_component> name_components;
  /* The case sensitivity in force when the components were sorted; it
     orders every later search.  */
  enum case_sensitivity name_components_casing = case_sensitive_on;

private:
  int compare (const char *a, const char *b) const;
};

/* Call MATCH_CALLBACK once, in ascending order, for each symbol index of
   INDEX whose name matches LOOKUP_NAME in some language and satisfies
   SYMBOL_MATCHER when given.  False when the callback asked to stop.  */
extern bool dw2_expand_symtabs_matching_symbol
  (mapped_index_base &index, const lookup_name_info &lookup_name,
   expand_symtabs_symbol_matcher_ftype *symbol_matcher,
   vorn::function_view<bool (offset_type)> match_callback,
   dwarf2_per_objfile *per_objfile);

/* An index read from a .vorn_index section or index-cache file
   (read-vorn-index.cc).  It points into those bytes, which live as long
   as the per-BFD data; every part, slot, name and CU vector was found
   inside them when the index was read.  */
struct mapped_index : public mapped_index_base
{
  int version = 0;
  vorn::array_view<const vorn_byte> address_table;
  /* Slots of two 4-byte offsets into the constant pool.  */
  vorn::array_view<const vorn_byte> symbol_table;
  vorn::array_view<const vorn_byte> constant_pool;

  /* The pool offsets of slot IDX's name and CU vector; inline, for the
     sort of the name components calls them for every comparison.  */
  offset_type symbol_name_index (offset_type idx) const
  {
    return vorn_index_read_u32 (symbol_table.data () + (size_t) idx * 8);
  }

  offset_type symbol_vec_index (offset_type idx) const
  {
    return vorn_index_read_u32 (symbol_table.data () + (size_t) idx * 8 + 4);
  }

  /* The CU-vector entries of slot IDX.  */
  vorn::array_view<const vorn_byte> symbol_vec (offset_type idx) const;

  size_t symbol_name_count () const override
  {
    return symbol_table.size () / 8;
  }

  const char *symbol_name_at (offset_type idx,
			      dwarf2_per_objfile *per_objfile) const override
  {
    return (const char *) constant_pool.data () + symbol_name_index (idx);
  }

  bool symbol_name_slot_invalid (offset_type idx) const override
  {
    return symbol_name_index (idx) == 0 && symbol_vec_index (idx) == 0;
  }

  bool version_check () const override { return version >= 8; }
  quick_symbol_functions_up make_quick_functions () const override;
};

/* Where the bytes of a .vorn_index come from: empty when there are none.  */
typedef vorn::array_view<const vorn_byte> get_vorn_index_contents_ftype
  (struct objfile *objfile, dwarf2_per_bfd *per_bfd);
typedef vorn::array_view<const vorn_byte> get_vorn_index_contents_dwz_ftype
  (struct objfile *objfile, struct dwz_file *dwz);

extern get_vorn_index_contents_ftype get_vorn_index_contents_from_section;
extern get_vorn_index_contents_dwz_ftype
  get_vorn_index_contents_from_section_dwz;
extern get_vorn_index_contents_ftype get_vorn_index_contents_from_cache;
extern get_vorn_index_contents_dwz_ftype get_vorn_index_contents_from_cache_dwz;

/* Check BUFFER as a .vorn_index (FILENAME names it in warnings) and fill
   MAP's version and views and the CU and type-unit lists; false when it
   cannot be used.  */
extern bool read_vorn_index_from_buffer
  (const char *filename, bool deprecated_ok,
   vorn::array_view<const vorn_byte> buffer, mapped_index *map,
   vorn::array_view<const vorn_byte> *cu_list,
   vorn::array_view<const vorn_byte> *types_list);

/* Install PER_OBJFILE's .vorn_index from GET_CONTENTS (and that of its
   dwz file from GET_DWZ_CONTENTS) as the per-BFD index; false when there
   is none or it cannot be used, leaving no units behind.  */
extern bool dwarf2_read_vorn_index
  (dwarf2_per_objfile *per_objfile,
   get_vorn_index_contents_ftype get_contents,
   get_vorn_index_contents_dwz_ftype get_dwz_contents);

/* The one section that holds the type units an index names (the single
   .debug_types, or .debug_info without one), read with the abbreviations;
   null when the file has several .debug_types sections.  */
extern dwarf2_section_info *index_type_unit_section
  (dwarf2_per_objfile *per_objfile);

/* "set use-deprecated-index-sections".  */
extern bool use_deprecated_index_sections;

/* An index read from a .debug_names section (read-debug-names.cc).  It
   points into the section, which stays read while the per-BFD data
   lives; every table was found inside the section when it was read.  */
struct mapped_debug_names : public mapped_index_base
{
  enum bfd_endian dwarf5_byte_order = BFD_ENDIAN_LITTLE;
  bool dwarf5_is_dwarf64 = false;
  /* Written by this system: entries say whether a name is static.  */
  bool augmentation_is_vorn = false;
  uint8_t offset_size = 0;
  uint32_t cu_count = 0;
  uint32_t tu_count = 0;
  uint32_t bucket_count = 0;
  uint32_t name_count = 0;
  /* The tables, their values in the file's byte order.  */
  const vorn_byte *cu_table_reordered = nullptr;
  const vorn_byte *tu_table_reordered = nullptr;
  const vorn_byte *bucket_table_reordered = nullptr;
  const vorn_byte *hash_table_reordered = nullptr;
  const vorn_byte *name_table_string_offs_reordered = nullptr;
  const vorn_byte *name_table_entry_offs_reordered = nullptr;
  const vorn_byte *entry_pool = nullptr;
  const vorn_byte *section_end = nullptr;

  struct index_val
  {
    ULONGEST dwarf_tag;
    struct attr
    {
      ULONGEST dw_idx;
      ULONGEST form;
      LONGEST implicit_const;
    };
    std::vector<attr> attr_vec;
  };
  std::unordered_map<ULONGEST, index_val> abbrev_map;

  /* The name of name number NAMEI, from .debug_str.  */
  const char *namei_to_name (uint32_t namei,
			     dwarf2_per_objfile *per_objfile) const;

  size_t symbol_name_count () const override { return name_count; }
  const char *symbol_name_at (offset_type idx,
			      dwarf2_per_objfile *per_objfile) const override
  {
    return namei_to_name (idx, per_objfile);
  }

  quick_symbol_functions_up make_quick_functions () const override;
};

/* Install PER_OBJFILE's .debug_names (and that of its dwz file) as the
   per-BFD index; false when there is none or it cannot be used.  */
extern bool dwarf2_read_debug_names (dwarf2_per_objfile *per_objfile);

/* The units of the entries of one name that pass the block, domain and
   search filters.  */
class dw2_debug_names_iterator
{
public:
  dw2_debug_names_iterator (const mapped_debug_names &map,
			    block_search_flags block_index,
			    domain_enum domain, const char *name,
			    dwarf2_per_objfile *per_objfile);
  dw2_debug_names_iterator (const mapped_debug_names &map,
			    block_search_flags block_index,
			    domain_enum domain, enum search_domain search,
			    uint32_t namei, dwarf2_per_objfile *per_objfile);

  /* The next unit, or null at the end of the list.  */
  dwarf2_per_cu_data *next ();

private:
  const mapped_debug_names &m_map;
  block_search_flags m_block_index;
  domain_enum m_domain;
  enum search_domain m_search = ALL_DOMAIN;
  const vorn_byte *m_addr;
  dwarf2_per_objfile *m_per_objfile;
};

/* Index (read-index.cc).  */

extern void dwarf2_build_psymtabs_hard (dwarf2_per_objfile *per_objfile);
extern struct quick_file_names *dw2_get_file_names
  (dwarf2_per_cu_data *this_cu, dwarf2_per_objfile *per_objfile);
extern bool read_addrmap_from_aranges (dwarf2_per_objfile *per_objfile,
				       dwarf2_section_info *section,
				       addrmap *mutable_map);
extern void reset_quick_file_names_table (dwarf2_per_bfd *per_bfd);

/* The error of a unit whose DIEs cannot be read: a missing abbreviation,
   nesting beyond the depth limit.  */
extern const char *dwarf2_objfile_name (dwarf2_cu *cu);
