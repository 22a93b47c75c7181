// Symbols and symbol tables: the name part shared by full and minimal
// symbols, full symbols, compilation units with their per-file tables and
// line tables, source positions, lookup names, and the lookups, searches
// and line queries over them.
#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/defs.h"
#include "vorn/vorntypes.h"
#include "vornsupport/array-view.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/function-view.h"
#include "vornsupport/vorn_obstack.h"

#include <hashtab.h>

struct objfile;
struct program_space;
struct block;
struct language_defn;
enum language : int;
struct blockvector;
struct type;
struct vornarch;
struct obj_section;
struct minimal_symbol;
struct bound_minimal_symbol;
struct objfile_per_bfd_storage;
struct call_site;
struct macro_table;
struct probe;
struct axs_value;
struct agent_expr;
struct dynamic_prop;
struct value;
class frame_info_ptr;
class string_file;
class ui_file;
struct field;
struct fn_fieldlist;
struct common_block;
struct completion_match_result;
class completion_tracker;

/* How a lookup name is compared with symbol search names.  */

enum class symbol_name_match_type
{
  /* The name may match the last components of a qualified name.  */
  WILD,
  /* The name must match the full qualified name.  */
  FULL,
  /* The name is already a search name, compared as is.  */
  SEARCH_NAME,
  /* As FULL, written in expression syntax.  */
  EXPRESSION,
};

/* A user-given name in a language's lookup form: the text that language's
   symbols are stored under.  */

class demangle_for_lookup_info
{
public:
  demangle_for_lookup_info (const class lookup_name_info &lookup_name,
			    language lang);

  const std::string &lookup_name () const
  { return m_demangled_name; }

private:
  std::string m_demangled_name;
};

/* A user-given name prepared for matching Ada's encoded linkage names:
   encoded (and folded) once, with how it is to be compared.  */

class ada_lookup_name_info final
{
public:
  explicit ada_lookup_name_info (const class lookup_name_info &lookup_name);

  /* The completion matcher: whether SYM_NAME completes the name.  */
  bool matches (const char *sym_name, symbol_name_match_type match_type,
		completion_match_result *comp_match_res) const;

  const std::string &lookup_name () const
  { return m_encoded_name; }

  bool wild_match_p () const
  { return m_wild_match_p; }

  bool verbatim_p () const
  { return m_verbatim_p; }

  bool standard_p () const
  { return m_standard_p; }

private:
  std::string m_encoded_name;
  bool m_encoded_p : 1;
  bool m_wild_match_p : 1;
  bool m_verbatim_p : 1;
  bool m_standard_p : 1;
};

/* A name to look up, with how to match it and its per-language forms and
   hashes, computed on first use.  One instance is not shared between
   threads while matching.  */

class lookup_name_info final
{
public:
  lookup_name_info (std::string_view name, symbol_name_match_type match_type,
		    bool completion_mode = false,
		    bool ignore_parameters = false)
    : m_match_type (match_type),
      m_completion_mode (completion_mode),
      m_ignore_parameters (ignore_parameters),
      m_name (name)
  {
  }

  symbol_name_match_type match_type () const { return m_match_type; }
  bool completion_mode () const { return m_completion_mode; }
  std::string_view name () const { return m_name; }
  const char *c_str () const { return m_name.data (); }
  bool ignore_parameters () const { return m_ignore_parameters; }

  /* A copy that ignores a parameter list in the name.  */
  lookup_name_info make_ignore_params () const
  {
    return lookup_name_info (m_name, m_match_type, m_completion_mode,
			     true);
  }

  /* The search-name hash of the name's form for LANG, cached.  */
  unsigned int search_name_hash (language lang) const;

  /* The Ada lookup form.  */
  const ada_lookup_name_info &ada () const;

  /* The C++, D and Go lookup forms.  */
  const demangle_for_lookup_info &cplus () const;
  const demangle_for_lookup_info &d () const;
  const demangle_for_lookup_info &go () const;

  /* The form of the name that LANG's symbols are matched against.  */
  const char *language_lookup_name (language lang) const;

  /* The shared instance that matches every symbol name.  */
  static const lookup_name_info &match_any ();

  /* Whether the name was written in angle brackets, to be matched as
     given (Ada).  */
  bool ada_verbatim_p () const
  {
    return m_name.size () >= 2 && m_name.front () == '<';
  }

private:
  symbol_name_match_type m_match_type;
  bool m_completion_mode;
  bool m_ignore_parameters;
  std::string_view m_name;

  mutable std::optional<ada_lookup_name_info> m_ada;
  mutable std::optional<demangle_for_lookup_info> m_cplus;
  mutable std::optional<demangle_for_lookup_info> m_d;
  mutable std::optional<demangle_for_lookup_info> m_go;

  /* Per language (15 of them), the cached hash.  */
  mutable std::array<unsigned int, 15> m_demangled_hashes {};
  mutable std::array<bool, 15> m_demangled_hashes_p {};
};

/* The signature of a language's symbol-name matcher: whether the symbol
   search name matches the lookup name; on a match, COMP_MATCH_RES (when
   given) receives the matched text.  */

typedef bool (symbol_name_matcher_ftype)
  (const char *symbol_search_name, const lookup_name_info &lookup_name,
   completion_match_result *comp_match_res);

/* The demangled-name table of one BFD: one entry per linkage name.  */

struct demangled_name_entry
{
  demangled_name_entry (std::string_view mangled_name)
    : mangled (mangled_name)
  {
  }

  std::string_view mangled;
  enum language language = (enum language) 0;
  vorn::unique_xmalloc_ptr<char> demangled;
};

/* The name part of a symbol or minimal symbol.  */

struct general_symbol_info
{
  /* The linkage name (mangled; for Ada the encoded name).  */
  const char *linkage_name () const { return m_name; }

  /* The name shown to the user: demangled for the languages that mangle,
     else the linkage name.  */
  const char *natural_name () const;

  /* The demangled name for the languages that mangle, else null.  */
  const char *demangled_name () const;

  /* The name lookups match against.  */
  const char *search_name () const;

  /* The natural name when "print demangle" is on, else the linkage
     name.  */
  const char *print_name () const;

  /* Set the linkage name without demangling it.  */
  void set_linkage_name (const char *linkage_name)
  { m_name = linkage_name; }

  void set_demangled_name (const char *name, struct obstack *obstack);

  enum language language () const { return m_language; }
  void set_language (enum language language, struct obstack *obstack);

  /* Store LINKAGE_NAME (copied when COPY_NAME, or when it need not end in
     a NUL) and its demangled form, shared through PER_BFD's table; HASH is
     the precomputed hash of the name when given.  */
  void compute_and_set_names (std::string_view linkage_name, bool copy_name,
			      objfile_per_bfd_storage *per_bfd,
			      std::optional<hashval_t> hash
				= std::optional<hashval_t> ());

  CORE_ADDR value_address () const { return m_value.address; }
  void set_value_address (CORE_ADDR address) { m_value.address = address; }

  short section_index () const { return m_section; }
  void set_section_index (short idx) { m_section = idx; }

  /* The section of OBJFILE this symbol is in, or null.  */
  struct obj_section *obj_section (const struct objfile *objfile) const;

  const char *m_name;

  union
  {
    LONGEST ivalue;
    const struct block *block;
    const vorn_byte *bytes;
    CORE_ADDR address;
    const struct common_block *common_block;
    struct symbol *chain;
  } m_value;

  union
  {
    struct obstack *obstack;
    const char *demangled_name;
  } language_specific;

  ENUM_BITFIELD (language) m_language : 5;
  unsigned int ada_mangled : 1;
  short m_section;
};

/* The demangled form of MANGLED for GSYMBOL's language, or, for a symbol
   of no definite language, for the first language that recognises it
   (which then becomes the symbol's language); null when none.  */
extern vorn::unique_xmalloc_ptr<char> symbol_find_demangled_name
  (struct general_symbol_info *gsymbol, const char *mangled);

/* The form of NAME under which LANG's symbols are stored, keeping new text
   in STORAGE.  */
extern const char *demangle_for_lookup (const char *name, enum language lang,
					std::string &storage);

/* The hash of LANGUAGE's search-name hash operation over SEARCH_NAME.  */
extern unsigned int search_name_hash (enum language language,
				      const char *search_name);

/* Whether GSYMBOL's search name matches LOOKUP_NAME under its language's
   matcher.  */
extern bool symbol_matches_search_name
  (const struct general_symbol_info *gsymbol,
   const lookup_name_info &lookup_name);

/* The linkage name of method METHOD_ID's signature SIGNATURE_ID of TYPE,
   built from its argument encoding; owned by the caller.  */
extern char *vorn_mangle_name (struct type *type, int method_id,
			       int signature_id);

/* What a symbol denotes in a lookup.  */

enum domain_enum : int
{
  UNDEF_DOMAIN,
  /* Variables, functions, typedefs and enumerators.  */
  VAR_DOMAIN,
  /* Struct, union and enum tags.  */
  STRUCT_DOMAIN,
  MODULE_DOMAIN,
  LABEL_DOMAIN,
  COMMON_BLOCK_DOMAIN,
  NR_DOMAINS
};

extern const char *domain_name (domain_enum d);

/* What a symbol search looks for.  */

enum search_domain : int
{
  VARIABLES_DOMAIN = 0,
  FUNCTIONS_DOMAIN = 1,
  TYPES_DOMAIN = 2,
  MODULES_DOMAIN = 3,
  ALL_DOMAIN = 4
};

extern const char *search_domain_name (enum search_domain);

/* Where a symbol's value is.  */

enum address_class
{
  LOC_UNDEF,
  LOC_CONST,
  LOC_STATIC,
  LOC_REGISTER,
  LOC_ARG,
  LOC_REF_ARG,
  LOC_REGPARM_ADDR,
  LOC_LOCAL,
  LOC_TYPEDEF,
  LOC_LABEL,
  LOC_BLOCK,
  LOC_CONST_BYTES,
  LOC_UNRESOLVED,
  LOC_OPTIMIZED_OUT,
  LOC_COMPUTED,
  LOC_COMMON_BLOCK,
  /* The count of classes, not a class.  */
  LOC_FINAL_VALUE
};

/* Indices into a blockvector.  */

enum block_enum : int
{
  GLOBAL_BLOCK = 0,
  STATIC_BLOCK = 1,
  FIRST_LOCAL_BLOCK = 2
};

/* The operations of symbols whose location is computed by the reader.  */

struct symbol_computed_ops
{
  struct value *(*read_variable) (struct symbol *symbol,
				  frame_info_ptr *frame);
  struct value *(*read_variable_at_entry) (struct symbol *symbol,
					   frame_info_ptr *frame);
  void (*describe_location) (struct symbol *symbol, CORE_ADDR addr,
			     ui_file *stream);
  bool location_has_loclist;
  void (*tracepoint_var_ref) (struct symbol *symbol, struct agent_expr *ax,
			      struct axs_value *value);
  void (*generate_c_location) (struct symbol *symbol, string_file *stream,
			       struct vornarch *vornarch,
			       std::vector<bool> &registers_used,
			       CORE_ADDR pc, const char *result_name);
  /* Whether reading SYMBOL needs a frame, told without reading it; false
     when only reading it would tell.  May be null.  */
  bool (*needs_frame_p) (struct symbol *symbol);
};

/* The frame-base operations of function symbols.  */

struct symbol_block_ops
{
  void (*find_frame_base_location) (struct symbol *framefunc, CORE_ADDR pc,
				    const vorn_byte **start, size_t *length);
  CORE_ADDR (*get_frame_base) (struct symbol *framefunc,
			       frame_info_ptr *frame);
};

/* The register of register symbols.  */

struct symbol_register_ops
{
  int (*register_number) (struct symbol *symbol, struct vornarch *vornarch);
};

/* One entry of the symbol implementation table.  */

struct symbol_impl
{
  enum address_class aclass;
  const struct symbol_computed_ops *ops_computed = nullptr;
  const struct symbol_block_ops *ops_block = nullptr;
  const struct symbol_register_ops *ops_register = nullptr;
};

#define MAX_SYMBOL_IMPLS 26

extern const struct symbol_impl *symbol_impls;

/* Register an implementation of class ACLASS with OPS; the index to store
   in a symbol's class index.  */
extern int register_symbol_computed_impl (enum address_class aclass,
					  const struct symbol_computed_ops *);
extern int register_symbol_block_impl (enum address_class aclass,
				       const struct symbol_block_ops *ops);
extern int register_symbol_register_impl (enum address_class aclass,
					  const struct symbol_register_ops *);

/* Give the plain classes their table entries (at start-up).  */
extern void initialize_ordinary_address_classes ();

enum symbol_subclass_kind
{
  SYMBOL_NONE,
  SYMBOL_TEMPLATE,
  SYMBOL_RUST_VTABLE
};

/* A full (debugging) symbol.  */

struct symbol : public general_symbol_info
{
  symbol ()
  {
    m_name = nullptr;
    m_value.ivalue = 0;
    language_specific.obstack = nullptr;
    m_language = (enum language) 0;
    ada_mangled = 0;
    m_section = -1;
    m_domain = UNDEF_DOMAIN;
    m_aclass_index = 0;
    m_is_objfile_owned = 1;
    m_is_argument = 0;
    m_is_inlined = 0;
    maybe_copied = 0;
    subclass = SYMBOL_NONE;
    m_artificial = 0;
  }

  symbol (const symbol &) = default;
  symbol &operator= (const symbol &) = default;

  unsigned int aclass_index () const { return m_aclass_index; }
  void set_aclass_index (unsigned int aclass_index)
  { m_aclass_index = aclass_index; }

  const symbol_impl &impl () const { return symbol_impls[aclass_index ()]; }
  address_class aclass () const { return impl ().aclass; }

  domain_enum domain () const { return m_domain; }
  void set_domain (domain_enum domain) { m_domain = domain; }

  bool is_objfile_owned () const { return m_is_objfile_owned; }
  void set_is_objfile_owned (bool owned) { m_is_objfile_owned = owned; }

  bool is_argument () const { return m_is_argument; }
  void set_is_argument (bool is_argument) { m_is_argument = is_argument; }

  bool is_inlined () const { return m_is_inlined; }
  void set_is_inlined (bool is_inlined) { m_is_inlined = is_inlined; }

  bool is_cplus_template_function () const
  { return this->subclass == SYMBOL_TEMPLATE; }

  struct type *type () const { return m_type; }
  void set_type (struct type *type) { m_type = type; }

  unsigned short line () const { return m_line; }
  void set_line (unsigned short line) { m_line = line; }

  bool is_artificial () const { return m_artificial; }
  void set_is_artificial (bool artificial) { m_artificial = artificial; }

  LONGEST value_longest () const { return m_value.ivalue; }
  void set_value_longest (LONGEST value) { m_value.ivalue = value; }

  /* The address; a variable that may have been copied into the main
     program is looked up there.  */
  CORE_ADDR value_address () const;
  void set_value_address (CORE_ADDR address)
  { m_value.address = address; }

  const vorn_byte *value_bytes () const { return m_value.bytes; }
  void set_value_bytes (const vorn_byte *bytes) { m_value.bytes = bytes; }

  const struct common_block *value_common_block () const
  { return m_value.common_block; }
  void set_value_common_block (const struct common_block *cb)
  { m_value.common_block = cb; }

  const struct block *value_block () const { return m_value.block; }
  void set_value_block (const struct block *block)
  { m_value.block = block; }

  symbol *value_chain () const { return m_value.chain; }
  void set_value_chain (symbol *sym) { m_value.chain = sym; }

  /* The object file of an objfile-owned symbol.  */
  struct objfile *objfile () const;

  /* The architecture of the symbol.  */
  struct vornarch *arch () const;

  /* The file symbol table of an objfile-owned symbol.  */
  struct symtab *symtab () const;
  void set_symtab (struct symtab *symtab);

  void set_arch (struct vornarch *arch) { owner.arch = arch; }

  struct type *m_type = nullptr;

  union
  {
    struct symtab *symtab;
    struct vornarch *arch;
  } owner {};

  /* The enumeration is signed: four bits hold its values up to
     COMMON_BLOCK_DOMAIN without turning LABEL_DOMAIN negative.  */
  ENUM_BITFIELD (domain_enum) m_domain : 4;
  unsigned int m_aclass_index : 5;
  unsigned int m_is_objfile_owned : 1;
  unsigned int m_is_argument : 1;
  unsigned int m_is_inlined : 1;
  unsigned int maybe_copied : 1;
  unsigned int subclass : 2;
  unsigned int m_artificial : 1;
  unsigned short m_line = 0;

  /* The hash of the search name the dictionary filed the symbol under.
     Names that match hash alike, so a bucket's walk compares names only
     where the hashes agree.  */
  unsigned int search_hash = 0;

  /* Reader-private data.  */
  void *aux_value = nullptr;

  /* The next symbol of the same dictionary hash bucket.  */
  struct symbol *hash_next = nullptr;
};

/* A symbol with the block it was found in; both null when none.  */

struct block_symbol
{
  struct symbol *symbol;
  const struct block *block;
};

/* One entry of a line table.  */

struct linetable_entry
{
  bool operator< (const linetable_entry &other) const
  {
    if (pc == other.pc && (line != 0) != (other.line != 0))
      return line == 0;
    return pc < other.pc;
  }

  /* The source line; 0 ends a sequence.  */
  int line;
  /* A recommended breakpoint position.  */
  unsigned is_stmt : 1;
  /* The compiler marked the end of the prologue here.  */
  unsigned prologue_end : 1;
  /* The address as loaded.  */
  CORE_ADDR pc;
};

/* A line table: entries sorted by ascending PC.  */

struct linetable
{
  int nitems;
  struct linetable_entry item[1];
};

/* The symbol table of one source file of a compilation unit.  */

struct symtab
{
  struct compunit_symtab *compunit () const { return m_compunit; }
  void set_compunit (struct compunit_symtab *compunit)
  { m_compunit = compunit; }

  const struct linetable *linetable () const { return m_linetable; }
  void set_linetable (const struct linetable *linetable)
  { m_linetable = linetable; }

  enum language language () const { return m_language; }
  void set_language (enum language language) { m_language = language; }

  struct objfile *objfile () const;

  struct symtab *next = nullptr;
  struct compunit_symtab *m_compunit = nullptr;
  const struct linetable *m_linetable = nullptr;
  /* The name as the compiler recorded it.  */
  const char *filename = nullptr;
  /* The form of the name that identifies the file.  */
  const char *filename_for_id = nullptr;
  enum language m_language = (enum language) 0;
  /* The absolute name once computed (heap, owned), or null.  */
  char *fullname = nullptr;
};

/* The file tables of a compilation unit, in list order.  */

class symtab_range
{
public:
  class iterator
  {
  public:
    explicit iterator (symtab *s) : m_s (s) {}
    symtab *operator* () const { return m_s; }
    iterator &operator++ () { m_s = m_s->next; return *this; }
    bool operator!= (const iterator &o) const { return m_s != o.m_s; }
    bool operator== (const iterator &o) const { return m_s == o.m_s; }
  private:
    symtab *m_s;
  };

  explicit symtab_range (symtab *first) : m_first (first) {}
  iterator begin () const { return iterator (m_first); }
  iterator end () const { return iterator (nullptr); }

private:
  symtab *m_first;
};

/* One compilation unit's symbol tables.  */

struct compunit_symtab
{
  struct objfile *objfile () const { return m_objfile; }
  void set_objfile (struct objfile *objfile) { m_objfile = objfile; }

  symtab_range filetabs () const { return symtab_range (m_filetabs); }

  /* Append FILETAB to the file tables.  */
  void add_filetab (symtab *filetab);

  /* The first file table; there must be one.  */
  symtab *primary_filetab () const;

  /* Move S to the front of the file tables.  */
  void set_primary_filetab (symtab *s);

  const char *debugformat () const { return m_debugformat; }
  void set_debugformat (const char *debugformat)
  { m_debugformat = debugformat; }

  const char *producer () const { return m_producer; }
  void set_producer (const char *producer) { m_producer = producer; }

  const char *dirname () const { return m_dirname; }
  void set_dirname (const char *dirname) { m_dirname = dirname; }

  const struct blockvector *blockvector () const { return m_blockvector; }
  void set_blockvector (const struct blockvector *bv) { m_blockvector = bv; }

  int block_line_section () const { return m_block_line_section; }
  void set_block_line_section (int idx) { m_block_line_section = idx; }

  bool locations_valid () const { return m_locations_valid; }
  void set_locations_valid (bool valid) { m_locations_valid = valid; }

  bool epilogue_unwind_valid () const { return m_epilogue_unwind_valid; }
  void set_epilogue_unwind_valid (bool valid)
  { m_epilogue_unwind_valid = valid; }

  struct macro_table *macro_table () const { return m_macro_table; }
  void set_macro_table (struct macro_table *table) { m_macro_table = table; }

  /* The call-site table, which may be set once.  */
  void set_call_site_htab (htab_t call_site_htab);

  /* The call site at PC, or null.  */
  struct call_site *find_call_site (CORE_ADDR pc) const;

  enum language language () const;

  /* The next compilation unit of the object file.  */
  struct compunit_symtab *next = nullptr;
  struct objfile *m_objfile = nullptr;
  const char *name = nullptr;
  symtab *m_filetabs = nullptr;
  symtab *m_last_filetab = nullptr;
  const char *m_debugformat = nullptr;
  const char *m_producer = nullptr;
  const char *m_dirname = nullptr;
  const struct blockvector *m_blockvector = nullptr;
  int m_block_line_section = 0;
  unsigned int m_locations_valid : 1 = 0;
  unsigned int m_epilogue_unwind_valid : 1 = 0;
  htab_t m_call_site_htab = nullptr;
  struct macro_table *m_macro_table = nullptr;
  /* The compilation units this one includes, null-terminated, or null.  */
  struct compunit_symtab **includes = nullptr;
  /* The unit that includes this one, or null.  */
  struct compunit_symtab *user = nullptr;
};

/* A source position.  */

struct symtab_and_line
{
  struct program_space *pspace = nullptr;
  struct symtab *symtab = nullptr;
  struct symbol *symbol = nullptr;
  struct obj_section *section = nullptr;
  struct minimal_symbol *msymbol = nullptr;
  int line = 0;
  CORE_ADDR pc = 0;
  /* One past the last PC of the line.  */
  CORE_ADDR end = 0;
  bool explicit_pc = false;
  bool explicit_line = false;
  bool is_stmt = false;
  struct probe *prob = nullptr;
  struct objfile *objfile = nullptr;
};

/* Symbols and their sections.  */

extern struct symbol *fixup_symbol_section (struct symbol *sym,
					    struct objfile *objfile);
extern void fixup_section (struct general_symbol_info *ginfo,
			   CORE_ADDR addr, struct objfile *objfile);

/* The address of a maybe-copied static variable: its copy in the main
   program when there is one.  */
extern CORE_ADDR get_symbol_address (const struct symbol *sym);
extern CORE_ADDR get_msymbol_address (struct objfile *objf,
				      const struct minimal_symbol *minsym);

extern bool symbol_is_function_or_method (symbol *sym);

extern bool producer_is_realview (const char *producer);

/* Symbol lookup.  */

/* A member of "this" that a name resolved to instead of a symbol.  */

struct field_of_this_result
{
  struct type *type;
  struct field *field;
  struct fn_fieldlist *fn_field;
};

/* "set debug symbol-lookup": 1 traces the main steps, 2 every block.  */
extern unsigned int symbol_lookup_debug;

static inline bool
symbol_lookup_debug_enabled ()
{
  return symbol_lookup_debug > 0;
}

static inline bool
symbol_lookup_debug_enabled_v ()
{
  return symbol_lookup_debug > 1;
}

/* Debug lines of symbol lookup, at level 1 and at level 2.  */
#define symbol_lookup_debug_printf(fmt, ...)				\
  do									\
    {									\
      if (symbol_lookup_debug_enabled ())				\
	debug_prefixed_printf ("symbol-lookup", __func__, fmt,		\
			       ##__VA_ARGS__);				\
    }									\
  while (0)

#define symbol_lookup_debug_printf_v(fmt, ...)				\
  do									\
    {									\
      if (symbol_lookup_debug_enabled_v ())				\
	debug_prefixed_printf ("symbol-lookup", __func__, fmt,		\
			       ##__VA_ARGS__);				\
    }									\
  while (0)

/* "set debug symtab-create".  */
extern unsigned int symtab_create_debug;

extern struct block_symbol lookup_symbol (const char *name,
					  const struct block *block,
					  domain_enum domain,
					  struct field_of_this_result *is_a_field_of_this);
extern struct block_symbol lookup_symbol_in_language
  (const char *name, const struct block *block, domain_enum domain,
   enum language lang, struct field_of_this_result *is_a_field_of_this);
extern struct block_symbol lookup_symbol_search_name
  (const char *search_name, const struct block *block, domain_enum domain);
extern struct block_symbol lookup_symbol_in_block
  (const char *name, symbol_name_match_type match_type,
   const struct block *block, domain_enum domain);
extern struct block_symbol lookup_symbol_in_static_block
  (const char *name, const struct block *block, domain_enum domain);
extern struct block_symbol lookup_global_symbol (const char *name,
						 const struct block *block,
						 domain_enum domain);
extern struct block_symbol lookup_static_symbol (const char *name,
						 domain_enum domain);
extern struct block_symbol lookup_global_or_static_symbol
  (const char *name, enum block_enum block_index, struct objfile *objfile,
   domain_enum domain);
extern struct block_symbol lookup_symbol_in_objfile
  (struct objfile *objfile, enum block_enum block_index, const char *name,
   domain_enum domain);
extern struct block_symbol lookup_global_symbol_from_objfile
  (struct objfile *main_objfile, enum block_enum block_index,
   const char *name, domain_enum domain);
extern struct block_symbol lookup_symbol_in_objfile_from_linkage_name
  (struct objfile *objfile, const char *linkage_name, domain_enum domain);
extern struct block_symbol lookup_language_this (const struct language_defn *lang,
						 const struct block *block);

extern bool symbol_matches_domain (enum language symbol_language,
				   domain_enum symbol_domain,
				   domain_enum domain);

typedef vorn::function_view<bool (struct block_symbol *)>
  symbol_found_callback_ftype;

extern bool iterate_over_symbols (const struct block *block,
				  const lookup_name_info &name,
				  const domain_enum domain,
				  symbol_found_callback_ftype callback);
extern bool iterate_over_symbols_terminated
  (const struct block *block, const lookup_name_info &name,
   const domain_enum domain, symbol_found_callback_ftype callback);

extern struct type *lookup_transparent_type (const char *name);
extern struct type *basic_lookup_transparent_type (const char *name);

/* While one exists, basic_lookup_transparent_type answers each name once:
   a listing meets the same opaque declarations in unit after unit, and
   every answer costs a search of every unit.  Only for a stretch in which
   no program is loaded or unloaded.  */
class scoped_transparent_type_memo
{
public:
  scoped_transparent_type_memo ();
  ~scoped_transparent_type_memo ();
  DISABLE_COPY_AND_ASSIGN (scoped_transparent_type_memo);

private:
  bool m_owner;
};

/* To be called when symbols are added to a unit whose blocks exist.  */
extern void note_symtab_symbols_added ();

extern struct symbol *find_symbol_at_address (CORE_ADDR address);
extern struct symbol *find_function_alias_target (bound_minimal_symbol msymbol);
extern bound_minimal_symbol find_gnu_ifunc (const symbol *sym);

/* The symbol cache.  */

extern void symbol_cache_flush (struct program_space *pspace);

/* Source lines and PCs.  */

extern struct compunit_symtab *find_pc_sect_compunit_symtab
  (CORE_ADDR pc, struct obj_section *section);
extern struct compunit_symtab *find_pc_compunit_symtab (CORE_ADDR pc);
/* Forget the units found by PC: the symbols, their units or their
   addresses changed (clear_pc_function_cache calls it).  */
extern void clear_pc_compunit_cache ();
extern void expand_symtab_containing_pc (CORE_ADDR pc,
					 struct obj_section *section);
extern bool matching_obj_sections (struct obj_section *first,
				   struct obj_section *second);
extern struct symtab_and_line find_pc_sect_line (CORE_ADDR pc,
						 struct obj_section *section,
						 int notcurrent);
extern struct symtab_and_line find_pc_line (CORE_ADDR pc, int notcurrent);
extern struct symtab *find_pc_line_symtab (CORE_ADDR pc);
extern bool find_pc_line_pc_range (CORE_ADDR pc, CORE_ADDR *startptr,
				   CORE_ADDR *endptr);
extern int find_line_common (const struct linetable *l, int lineno,
			     int *exact_match, int start);
extern struct symtab *find_line_symtab (struct symtab *sym_tab, int line,
					int *index, bool *exact_match);
extern bool find_line_pc (struct symtab *symtab, int line, CORE_ADDR *pc);
extern bool find_line_pc_range (struct symtab_and_line sal,
				CORE_ADDR *startptr, CORE_ADDR *endptr);
extern std::vector<CORE_ADDR> find_pcs_for_symtab_line
  (struct symtab *symtab, int line, const linetable_entry **best_entry);

/* Prologues and function starts.  */

/* "maint set ignore-prologue-end-flag".  */
extern bool ignore_prologue_end_flag;

extern CORE_ADDR skip_prologue_using_sal (struct vornarch *vornarch,
					  CORE_ADDR func_addr);
extern void skip_prologue_sal (struct symtab_and_line *sal);
extern symtab_and_line find_function_start_sal (CORE_ADDR func_addr,
						obj_section *section,
						bool funfirstline);
extern symtab_and_line find_function_start_sal (symbol *sym,
						bool funfirstline);

/* Symtabs by file name.  */

/* "set basenames-may-differ".  */
extern bool basenames_may_differ;

extern bool compare_filenames_for_search (const char *filename,
					  const char *search_name);
extern bool compare_glob_filenames_for_search (const char *filename,
					       const char *search_name);
extern bool file_matches (const char *file,
			  const std::vector<const char *> &filenames,
			  bool basenames);
extern bool iterate_over_some_symtabs
  (const char *name, const char *real_path,
   struct compunit_symtab *first, struct compunit_symtab *after_last,
   vorn::function_view<bool (symtab *)> callback);
extern void iterate_over_symtabs (const char *name,
				  vorn::function_view<bool (symtab *)> callback);
extern struct symtab *lookup_symtab (const char *name);

/* The symbol search engine.  */

/* One result of a search.  */

struct symbol_search
{
  symbol_search (int block_, struct symbol *symbol_)
    : block (block_), symbol (symbol_)
  {
    msymbol.minsym = nullptr;
    msymbol.objfile = nullptr;
  }

  symbol_search (int block_, struct minimal_symbol *minsym,
		 struct objfile *objfile)
    : block (block_), symbol (nullptr)
  {
    msymbol.minsym = minsym;
    msymbol.objfile = objfile;
  }

  bool operator< (const symbol_search &other) const
  {
    return compare_search_syms (*this, other) < 0;
  }

  bool operator== (const symbol_search &other) const
  {
    return compare_search_syms (*this, other) == 0;
  }

  /* GLOBAL_BLOCK or STATIC_BLOCK.  */
  int block;

  /* The debug symbol, or null for a minimal symbol.  */
  struct symbol *symbol;

  struct
  {
    struct minimal_symbol *minsym;
    struct objfile *objfile;
  } msymbol;

private:
  static int compare_search_syms (const symbol_search &sym_a,
				  const symbol_search &sym_b);
};

/* Filters the global and static symbols of all object files by kind, name
   expression, type expression and source file.  */

class global_symbol_searcher
{
public:
  global_symbol_searcher (enum search_domain kind,
			  const char *symbol_name_regexp)
    : m_kind (kind),
      m_symbol_name_regexp (symbol_name_regexp)
  {
    vorn_assert (m_kind != ALL_DOMAIN);
  }

  void set_symbol_type_regexp (const char *regexp)
  { m_symbol_type_regexp = regexp; }

  void set_exclude_minsyms (bool exclude_minsyms)
  { m_exclude_minsyms = exclude_minsyms; }

  void set_max_search_results (size_t max_search_results)
  { m_max_search_results = max_search_results; }

  /* The sorted results.  */
  std::vector<symbol_search> search () const;

  /* Source file names (or base names) that restrict the search.  */
  std::vector<const char *> filenames;

private:
  enum search_domain m_kind;
  const char *m_symbol_name_regexp = nullptr;
  const char *m_symbol_type_regexp = nullptr;
  bool m_exclude_minsyms = false;
  size_t m_max_search_results = SIZE_MAX;

  bool expand_symtabs (objfile *objfile,
		       const std::optional<class compiled_regex> &preg) const;
  bool add_matching_symbols
    (objfile *objfile, const std::optional<class compiled_regex> &preg,
     const std::optional<class compiled_regex> &treg,
     std::set<symbol_search> *result_set) const;
  bool add_matching_msymbols
    (objfile *objfile, const std::optional<class compiled_regex> &preg,
     std::vector<symbol_search> *results) const;
  bool is_suitable_msymbol (const enum search_domain kind,
			    const minimal_symbol *msymbol) const;
};

extern bool treg_matches_sym_type_name (const class compiled_regex &treg,
					const struct symbol *sym);

/* The text of one result line of the info commands.  */
extern std::string symbol_to_info_string (struct symbol *sym, int block,
					  enum search_domain kind);
extern void print_symbol_info (enum search_domain kind, struct symbol *sym,
			       int block, const char *last);

/* Pairs (module, symbol) of Fortran module members.  */
extern std::vector<std::pair<symbol_search, symbol_search>>
  search_module_symbols (const char *module_regexp, const char *regexp,
			 const char *type_regexp, search_domain kind);

/* The main function.  */

extern const char *main_name ();
extern enum language main_language ();
extern void set_main_name (const char *name, enum language lang);

/* "set multiple-symbols".  */
extern const char multiple_symbols_ask[];
extern const char multiple_symbols_all[];
extern const char multiple_symbols_cancel[];
extern const char *multiple_symbols_select_mode ();

/* Completion.  */

enum class complete_symbol_mode
{
  /* Inside an expression: any symbol kind.  */
  EXPRESSION,
  /* A location: functions only, the whole text is the symbol text.  */
  LINESPEC,
};

extern bool completion_list_add_name (completion_tracker &tracker,
				      language symbol_language,
				      const char *symname,
				      const lookup_name_info &lookup_name,
				      const char *text, const char *word);
extern void default_collect_symbol_completion_matches_break_on
  (completion_tracker &tracker, complete_symbol_mode mode,
   symbol_name_match_type name_match_type, const char *text,
   const char *word, const char *break_on, enum type_code code);
extern void collect_symbol_completion_matches
  (completion_tracker &tracker, complete_symbol_mode mode,
   symbol_name_match_type name_match_type, const char *text,
   const char *word);
extern void collect_symbol_completion_matches_type
  (completion_tracker &tracker, const char *text, const char *word,
   enum type_code code);
extern void collect_file_symbol_completion_matches
  (completion_tracker &tracker, complete_symbol_mode,
   symbol_name_match_type name_match_type, const char *, const char *,
   const char *);
extern std::vector<std::string> make_source_files_completion_list
  (const char *text, const char *word);

/* Whether reading SYM needs a frame.  */
extern bool symbol_read_needs_frame (struct symbol *sym);

/* Make the language of the program's main function current (C when it
   is not known).  */
extern void set_initial_language ();

/* Source files whose names end in EXT are in language LANG.  */
extern void add_filename_language (const char *ext, enum language lang);

/* The language of FILENAME by its extension, or language_unknown.  */
extern enum language deduce_language_from_filename (const char *filename);

/* The source-file listing of "info sources" for the machine interface,
   grouped by object file or not; REGEXP, when not null, is matched
   against the full name, its directory part (MATCH_ON 1) or its base name
   (MATCH_ON 2) instead of the full name (MATCH_ON 0).  */
extern void info_sources_for_mi (struct ui_out *uiout, bool group_by_objfile,
				 int match_on, const char *regexp);
