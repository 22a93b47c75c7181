// Object files of a program space.  Each one is opened through the
// object-file library and offers its name, flags, sections and data slots;
// symbols come with the symbol readers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <hashtab.h>

#include "vorn/defs.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vornsupport/array-view.h"
#include "vornsupport/function-view.h"
#include "vorn/vorn_bfd.h"
#include "vornsupport/registry.h"
#include "vornsupport/vorn_obstack.h"

struct program_space;
struct compunit_symtab;
struct symtab;
struct bound_minimal_symbol;
class lookup_name_info;
enum block_enum : int;
enum domain_enum : int;
enum search_domain : int;

enum objfile_flag : unsigned
{
  OBJF_REORDERED = 1 << 0,
  OBJF_SHARED = 1 << 1,
  OBJF_READNOW = 1 << 2,
  OBJF_USERLOADED = 1 << 3,
  OBJF_PSYMTABS_READ = 1 << 4,
  OBJF_MAINLINE = 1 << 5,
  /* The name is no file name: kept as given, never made absolute.  */
  OBJF_NOT_FILENAME = 1 << 6,
  OBJF_READNEVER = 1 << 7,
};
typedef unsigned objfile_flags;

struct objfile;

/* The data of an object file that depend only on its file.  */
struct objfile_per_bfd_storage
{
  objfile_per_bfd_storage () = default;
  ~objfile_per_bfd_storage ();
  DISABLE_COPY_AND_ASSIGN (objfile_per_bfd_storage);

  /* Memory shared by the object files of the file.  */
  auto_obstack storage_obstack;

  /* The demangled-name table: one entry per linkage name.  */
  htab_t demangled_names_hash = nullptr;

  /* The minimal symbols the reader installed, sorted by address.  */
  vorn::unique_xmalloc_ptr<minimal_symbol> msymbols;
  int minimal_symbol_count = 0;

  /* The main program's name as a reader recorded it, or null.  */
  const char *name_of_main = nullptr;
  enum language language_of_main = language_unknown;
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
  int ovly_mapped = 0;

  CORE_ADDR offset () const;
  CORE_ADDR addr () const;
  CORE_ADDR endaddr () const;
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

  /* The minimal symbols, by address.  */
  vorn::array_view<minimal_symbol> msymbols () const
  {
    return vorn::array_view<minimal_symbol>
      (per_bfd->msymbols.get (), per_bfd->minimal_symbol_count);
  }

  /* The full symbol tables, newest first.  */
  compunit_symtab_range compunits () const
  {
    return compunit_symtab_range (compunit_symtabs);
  }

  CORE_ADDR section_offset (asection *section) const;

  /* The questions the indexes of the symbol readers answer, combined over
     all indexes of the object file.  */
  bool has_partial_symbols ();
  bool has_unexpanded_symtabs ();
  bool map_symtabs_matching_filename
    (const char *name, const char *real_path,
     vorn::function_view<bool (symtab *)> callback);
  struct compunit_symtab *lookup_symbol (block_enum kind, const char *name,
					 domain_enum domain);
  void expand_symtabs_with_fullname (const char *fullname);
  bool expand_symtabs_matching
    (vorn::function_view<bool (const char *, bool)> file_matcher,
     const lookup_name_info *lookup_name,
     vorn::function_view<bool (const char *)> symbol_matcher,
     vorn::function_view<bool (compunit_symtab *)> expansion_notify,
     unsigned int search_flags, domain_enum domain,
     enum search_domain kind);
  struct compunit_symtab *find_pc_sect_compunit_symtab
    (bound_minimal_symbol msymbol, CORE_ADDR pc, struct obj_section *section,
     int warn_if_readin);
  void map_symbol_filenames
    (vorn::function_view<void (const char *, const char *)> fun,
     bool need_fullname);
  struct compunit_symtab *find_compunit_symtab_by_address (CORE_ADDR address);
  enum language lookup_global_symbol_language (const char *name,
					       domain_enum domain,
					       bool *symbol_found_p);

  /* The architecture of the file.  */
  struct vornarch *arch () const;

  /* The name as given, made absolute unless OBJF_NOT_FILENAME or a
     "target:" name.  */
  std::string original_name;
  objfile_flags flags;
  program_space *pspace;
  vorn_bfd_ref_ptr obfd;
  registry<objfile> registry_fields;
  /* Per section index (vorn_bfd_section_index): added to its address.  */
  std::vector<CORE_ADDR> section_offsets;
  /* One slot per section index; slots of unloaded sections are empty.  */
  std::vector<obj_section> sections;
  objfile *separate_debug_objfile = nullptr;
  objfile *separate_debug_objfile_backlink = nullptr;
  objfile *separate_debug_objfile_link = nullptr;
  /* How many types were made on the file's obstack.  */
  int n_types = 0;

  /* Head of the chain of full symbol tables.  */
  compunit_symtab *compunit_symtabs = nullptr;

  /* The file-dependent data: shared storage, owned here.  */
  objfile_per_bfd_storage *per_bfd = nullptr;
  std::unique_ptr<objfile_per_bfd_storage> per_bfd_storage;

  /* Memory that lives exactly as long as the object file.  */
  auto_obstack objfile_obstack;

private:
  objfile (vorn_bfd_ref_ptr bfd, const char *name, objfile_flags flags);
};

/* The file name of OBJFILE's file, or its original name without one.  */
extern const char *objfile_name (const objfile *objfile);

/* The loaded section containing PC, or null.  */
extern struct obj_section *find_pc_section (CORE_ADDR pc);

/* Call CB on each object file of the current program space until it
   returns true.  */
typedef vorn::function_view<bool (objfile *)>
  iterate_over_objfiles_in_search_order_cb_ftype;
extern void default_iterate_over_objfiles_in_search_order
  (struct vornarch *arch, iterate_over_objfiles_in_search_order_cb_ftype cb,
   objfile *current_objfile);

/* The relocated entry point of the main symbol file; an error when it is
   not known.  */
extern CORE_ADDR entry_point_address ();
