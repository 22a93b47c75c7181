// Object files of a program space: the file's BFD, where its sections are
// loaded, its symbol reader and indexes, its symbol tables and the data
// that depend only on the file (shared by the objfiles of one BFD), plus
// the section map from PCs to sections.
#pragma once

#include <forward_list>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <hashtab.h>

#include "vorn/bcache.h"
#include "vorn/defs.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/objfile-flags.h"
#include "vorn/symtab.h"
#include "vorn/vorn_bfd.h"
#include "vornsupport/array-view.h"
#include "vornsupport/function-view.h"
#include "vornsupport/hashtab.h"
#include "vornsupport/registry.h"
#include "vornsupport/vorn_obstack.h"

struct program_space;
struct compunit_symtab;
struct symtab;
struct block;
struct dynamic_prop;
struct minimal_symbol;
struct bound_minimal_symbol;
struct sym_fns;
struct quick_symbol_functions;
struct jiter_objfile_data;
struct jited_objfile_data;
class lookup_name_info;
struct type;
struct vornarch;
struct symbol;

typedef std::unique_ptr<quick_symbol_functions> quick_symbol_functions_up;

/* Offsets added to the sections' addresses, by vorn_bfd_section_index.  */
typedef std::vector<CORE_ADDR> section_offsets;

/* Matchers and callbacks of the index searches.  */
typedef vorn::function_view<bool (const char *filename, bool basenames)>
  expand_symtabs_file_matcher_ftype;
typedef vorn::function_view<bool (const char *name)>
  expand_symtabs_symbol_matcher_ftype;
typedef vorn::function_view<bool (compunit_symtab *symtab)>
  expand_symtabs_exp_notify_ftype;
typedef vorn::function_view<void (const char *filename, const char *fullname)>
  symbol_filename_ftype;
typedef vorn::function_view<bool (symtab *symtab)> symtab_callback_ftype;
typedef int symbol_compare_ftype (const char *string1, const char *string2);

/* Which blocks a search looks at.  */
enum block_search_flag_values
{
  SEARCH_GLOBAL_BLOCK = 1,
  SEARCH_STATIC_BLOCK = 2,
};
typedef unsigned block_search_flags;

/* Where the entry point is.  */
struct entry_info
{
  /* Unrelocated.  */
  CORE_ADDR entry_point = 0;
  int the_bfd_section_index = 0;
  unsigned entry_point_p : 1;
  unsigned initialized : 1;

  entry_info () : entry_point_p (0), initialized (0) {}
};

/* The data of an object file that depend only on its file.  */
struct objfile_per_bfd_storage
{
  explicit objfile_per_bfd_storage (bfd *abfd);
  ~objfile_per_bfd_storage ();
  DISABLE_COPY_AND_ASSIGN (objfile_per_bfd_storage);

  /* A string stored once, shared by the objfiles of the file.  */
  const char *intern (const char *str)
  {
    return string_cache.insert (str);
  }

  bfd *get_bfd () const { return m_bfd; }

  /* Memory shared by the object files of the file.  */
  auto_obstack storage_obstack;
  vorn::bcache string_cache;

  struct vornarch *vornarch = nullptr;

  /* The demangled-name table: one entry per linkage name.  */
  htab_t demangled_names_hash = nullptr;

  struct entry_info ei;

  /* The main program's name as a reader recorded it, or null.  */
  const char *name_of_main = nullptr;
  enum language language_of_main = language_unknown;

  /* The minimal symbols, sorted by address, and their two hash tables.  */
  vorn::unique_xmalloc_ptr<minimal_symbol> msymbols;
  int minimal_symbol_count = 0;
  int n_minsyms = 0;
  bool minsyms_read = false;
  static const int msymbol_hash_size = 2039;
  minimal_symbol *msymbol_hash[msymbol_hash_size] {};
  minimal_symbol *msymbol_demangled_hash[msymbol_hash_size] {};
  /* The languages with an entry in msymbol_demangled_hash, one bit each.  */
  unsigned demangled_hash_languages = 0;

private:
  bfd *m_bfd;
};

/* The compilation units of an object file, in chain order.  */
class compunit_symtab_range
{
public:
  class iterator
  {
  public:
    explicit iterator (compunit_symtab *cu) : m_cu (cu) {}
    compunit_symtab *operator* () const { return m_cu; }
    iterator &operator++ ();
    bool operator!= (const iterator &o) const { return m_cu != o.m_cu; }
    bool operator== (const iterator &o) const { return m_cu == o.m_cu; }

  private:
    compunit_symtab *m_cu;
  };

  explicit compunit_symtab_range (compunit_symtab *first) : m_first (first) {}
  iterator begin () const { return iterator (m_first); }
  iterator end () const { return iterator (nullptr); }

private:
  compunit_symtab *m_first;
};

/* One section of an object file as loaded.  */
struct obj_section
{
  /* Null for a slot that holds no section.  */
  asection *the_bfd_section = nullptr;
  struct objfile *objfile = nullptr;
  /* Overlay state: 0 unmapped, 1 mapped, -1 unknown.  */
  int ovly_mapped = 0;

  /* Inline: the PC lookups ask these of every section they pass.  */
  inline CORE_ADDR offset () const;
  void set_offset (CORE_ADDR offset);
  CORE_ADDR addr () const
  {
    return bfd_section_vma (the_bfd_section) + offset ();
  }
  CORE_ADDR endaddr () const
  {
    return addr () + bfd_section_size (the_bfd_section);
  }
};

/* Reader statistics.  */
struct objstats
{
  int n_syms = 0;
  int n_stabs = 0;
  int n_types = 0;
  int sz_strtab = 0;
};

struct objfile
{
  /* The only way to make an object file: open on BFD under NAME, owned by
     the current program space, added after its other object files (or
     just before PARENT, whose separate debug file it then is).  */
  static objfile *make (vorn_bfd_ref_ptr bfd, const char *name,
			objfile_flags flags, objfile *parent = nullptr);

  ~objfile ();
  DISABLE_COPY_AND_ASSIGN (objfile);

  /* Remove it from its program space, which destroys it.  */
  void unlink ();

  /* Free the heap dictionaries of the full symbol tables' blocks (those
     of type units' global and static blocks), before the tables go.  */
  void free_compunit_dictionaries ();

  /* The full symbol tables, newest first.  */
  compunit_symtab_range compunits () const
  {
    return compunit_symtab_range (compunit_symtabs);
  }

  /* The installed minimal symbols, by address.  */
  vorn::array_view<minimal_symbol> msymbols () const
  {
    return vorn::array_view<minimal_symbol>
      (per_bfd->msymbols.get (), per_bfd->minimal_symbol_count);
  }
  minimal_symbol *msymbols_begin () const { return per_bfd->msymbols.get (); }
  minimal_symbol *msymbols_end () const
  {
    return per_bfd->msymbols.get () + per_bfd->minimal_symbol_count;
  }

  /* This objfile and its separate debug objfiles, this one first.  */
  std::vector<objfile *> separate_debug_objfiles ();

  struct vornarch *arch () const { return per_bfd->vornarch; }

  const char *intern (const char *str) { return per_bfd->intern (str); }

  CORE_ADDR section_offset (asection *section) const
  {
    vorn_assert (section->owner == nullptr || section->owner == obfd.get ());
    int idx = vorn_bfd_section_index (obfd.get (), section);
    return (size_t) idx < section_offsets.size () ? section_offsets[idx] : 0;
  }
  void set_section_offset (asection *section, CORE_ADDR offset);
  CORE_ADDR text_section_offset () const;
  CORE_ADDR data_section_offset () const;

  /* The methods that ask the indexes (qf), combining their answers.  */
  bool has_partial_symbols ();
  bool has_unexpanded_symtabs ();
  struct symtab *find_last_source_symtab ();
  void forget_cached_source_info ();
  bool map_symtabs_matching_filename (const char *name, const char *real_path,
				      symtab_callback_ftype callback);
  struct compunit_symtab *lookup_symbol (block_enum kind, const char *name,
					 domain_enum domain);
  void print_stats (bool print_bcache);
  void dump ();
  void expand_symtabs_for_function (const char *func_name);
  void expand_all_symtabs ();
  void expand_symtabs_with_fullname (const char *fullname);
  void expand_matching_symbols (const lookup_name_info &name,
				domain_enum domain, int global,
				symbol_compare_ftype *ordered_compare);
  bool expand_symtabs_matching
    (expand_symtabs_file_matcher_ftype file_matcher,
     const lookup_name_info *lookup_name,
     expand_symtabs_symbol_matcher_ftype symbol_matcher,
     expand_symtabs_exp_notify_ftype expansion_notify,
     block_search_flags search_flags, domain_enum domain,
     enum search_domain kind);
  struct compunit_symtab *find_pc_sect_compunit_symtab
    (bound_minimal_symbol msymbol, CORE_ADDR pc, struct obj_section *section,
     int warn_if_readin);
  void map_symbol_filenames (symbol_filename_ftype fun, bool need_fullname);
  struct compunit_symtab *find_compunit_symtab_by_address (CORE_ADDR address);
  enum language lookup_global_symbol_language (const char *name,
					       domain_enum domain,
					       bool *symbol_found_p);
  void require_partial_symbols (bool verbose);

  /* The name as given, made absolute unless OBJF_NOT_FILENAME or a
     "target:" name.  */
  std::string original_name;
  CORE_ADDR addr_low = 0;
  objfile_flags flags;
  program_space *pspace;
  /* Head of the chain of full symbol tables.  */
  compunit_symtab *compunit_symtabs = nullptr;
  vorn_bfd_ref_ptr obfd;
  /* The file-dependent data, shared unless this objfile owns it.  */
  objfile_per_bfd_storage *per_bfd = nullptr;
  std::unique_ptr<objfile_per_bfd_storage> per_bfd_storage;
  int64_t mtime = 0;
  /* Memory that lives exactly as long as the object file.  */
  auto_obstack objfile_obstack;
  const struct sym_fns *sf = nullptr;
  std::forward_list<quick_symbol_functions_up> qf;
  registry<objfile> registry_fields;
  ::section_offsets section_offsets;
  int sect_index_text = -1;
  int sect_index_data = -1;
  int sect_index_bss = -1;
  int sect_index_rodata = -1;
  /* One slot per section index; slots of unloaded sections are empty.  */
  std::vector<obj_section> sections;
  objfile *separate_debug_objfile = nullptr;
  objfile *separate_debug_objfile_backlink = nullptr;
  objfile *separate_debug_objfile_link = nullptr;
  /* How many types were made on the file's obstack.  */
  int n_types = 0;
  struct objstats stats;
  struct symbol *template_symbols = nullptr;
  /* Block to static link, made on first use.  */
  htab_up static_links;
  /* Set on a file that defines the JIT registration interface.  */
  std::unique_ptr<jiter_objfile_data> jiter_data;
  /* Set on a file made from a JIT code entry.  */
  std::unique_ptr<jited_objfile_data> jited_data;
  /* The file lacks the JIT interface's symbols: not looked for again.  */
  bool skip_jit_symbol_lookup = false;

private:
  objfile (vorn_bfd_ref_ptr bfd, const char *name, objfile_flags flags);

  /* Build the slots of the BFD's sections.  */
  void build_objfile_section_table ();

  friend void reread_symbols (int from_tty);
};

inline CORE_ADDR
obj_section::offset () const
{
  return objfile->section_offset (the_bfd_section);
}

/* Index of the standard sections, internal errors while unset.  */
#define SECT_OFF_DATA(objfile) \
  ((objfile)->sect_index_data == -1 \
   ? (internal_error (_("sect_index_data not initialized")), -1) \
   : (objfile)->sect_index_data)
#define SECT_OFF_RODATA(objfile) \
  ((objfile)->sect_index_rodata == -1 \
   ? (internal_error (_("sect_index_rodata not initialized")), -1) \
   : (objfile)->sect_index_rodata)
#define SECT_OFF_TEXT(objfile) \
  ((objfile)->sect_index_text == -1 \
   ? (internal_error (_("sect_index_text not initialized")), -1) \
   : (objfile)->sect_index_text)
#define SECT_OFF_BSS(objfile) ((objfile)->sect_index_bss)

/* The per-BFD storage for OBJFILE on ABFD: the file's shared one, a new
   shared one, or (for files that need relocations) a private one.  */
extern objfile_per_bfd_storage *get_objfile_bfd_data (objfile *objfile,
						      bfd *abfd);

/* The file name of OBJFILE's file, or its original name without one.  */
extern const char *objfile_name (const objfile *objfile);
/* The BFD's file name, or null.  */
extern const char *objfile_filename (const objfile *objfile);
/* The base name of the original name, for debug output.  */
extern const char *objfile_debug_name (const objfile *objfile);
extern const char *objfile_flavour_name (objfile *objfile);

/* The objfile's built-in integer type of SIZE_IN_BYTES bytes, signed or
   UNSIGNED_P.  */
extern struct type *objfile_int_type (struct objfile *objfile,
				      int size_in_bytes, bool unsigned_p);

/* Unlink every separate debug objfile of OBJFILE.  */
extern void free_objfile_separate_debug (objfile *objfile);

/* Move OBJFILE's sections to NEW_OFFSETS (and its separate debug files
   along), or every section by SLIDE.  */
extern void objfile_relocate (objfile *objfile,
			      const section_offsets &new_offsets);
extern void objfile_rebase (objfile *objfile, CORE_ADDR slide);

extern void objfile_register_static_link (objfile *objfile,
					  const struct block *block,
					  const struct dynamic_prop *static_link);
extern const struct dynamic_prop *objfile_lookup_static_link
  (objfile *objfile, const struct block *block);

extern void set_objfile_main_name (objfile *objfile, const char *name,
				   enum language lang);

/* The main symbol file's entry point, relocated.  */
extern bool entry_point_address_query (CORE_ADDR *entry_p);
extern CORE_ADDR entry_point_address ();

extern bool objfile_has_full_symbols (objfile *objfile);
extern bool objfile_has_symbols (objfile *objfile);
extern bool have_partial_symbols ();
extern bool have_full_symbols ();
extern bool have_minimal_symbols ();

/* Unlink the shared libraries the user did not load.  */
extern void objfile_purge_solibs ();

extern bool is_addr_in_objfile (CORE_ADDR addr, const objfile *objfile);
extern bool shared_objfile_contains_address_p (program_space *pspace,
					       CORE_ADDR address);

/* Call CB on each objfile of the current program space until it returns
   true.  */
typedef vorn::function_view<bool (objfile *)>
  iterate_over_objfiles_in_search_order_cb_ftype;
extern void default_iterate_over_objfiles_in_search_order
  (struct vornarch *arch, iterate_over_objfiles_in_search_order_cb_ftype cb,
   objfile *current_objfile);

/* The section map.  */

/* The section holding PC in the current program space, or null.  */
extern struct obj_section *find_pc_section (CORE_ADDR pc);

/* Whether PC is in a section named NAME.  */
extern bool pc_in_section (CORE_ADDR pc, const char *name);

/* The section map must be rebuilt on its next use.  */
extern void objfiles_changed ();

/* While it lives, new objfiles of PSPACE do not rebuild its section map.  */
extern scoped_restore_tmpl<int> inhibit_section_map_updates
  (program_space *pspace);
