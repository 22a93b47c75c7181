// Partial symbol tables: a cheap first index of the older debug formats,
// one psymtab per compilation unit, expanded into a full symbol table on
// demand, and the index object that answers the objfile's questions over
// them.
#pragma once

#include <memory>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "vorn/bcache.h"
#include "vorn/defs.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vornsupport/vorn_obstack.h"

struct objfile;
struct objfile_per_bfd_storage;
struct partial_symtab;

/* A symbol of a partial symbol table.  */
struct partial_symbol
{
  /* The address before relocation.  */
  CORE_ADDR unrelocated_address () const { return ginfo.value_address (); }
  void set_unrelocated_address (CORE_ADDR addr)
  {
    ginfo.set_value_address (addr);
  }

  /* The relocated address in OBJFILE.  */
  CORE_ADDR address (const struct objfile *objfile) const;

  struct obj_section *obj_section (const struct objfile *objfile) const
  {
    return ginfo.obj_section (objfile);
  }

  general_symbol_info ginfo;
  ENUM_BITFIELD (domain_enum) domain : 3;
  ENUM_BITFIELD (address_class) aclass : 5;
};

/* Whether a psymtab was looked at by the current search.  */
enum psymtab_search_status
{
  PST_NOT_SEARCHED,
  PST_SEARCHED_AND_FOUND,
  PST_SEARCHED_AND_NOT_FOUND
};

/* Where add_psymbol puts a symbol.  */
enum class psymbol_placement
{
  STATIC,
  GLOBAL
};

/* The byte cache of partial symbols: equal symbols share one copy.  */
class psymbol_bcache : public vorn::bcache
{
protected:
  unsigned long hash (const void *addr, int length) override;
  int compare (const void *addr1, const void *addr2, int length) override;
};

/* The psymtabs of one objfile, and what they share.  */
class psymtab_storage
{
public:
  psymtab_storage () = default;
  ~psymtab_storage ();
  DISABLE_COPY_AND_ASSIGN (psymtab_storage);

  void install_psymtab (partial_symtab *pst);
  void discard_psymtab (struct partial_symtab *pst);

  /* Created on first use.  */
  struct obstack *obstack ()
  {
    if (!m_obstack.has_value ())
      m_obstack.emplace ();
    return &*m_obstack;
  }

  /* Newest first.  */
  struct partial_symtab *psymtabs = nullptr;
  psymbol_bcache psymbol_cache;

private:
  std::optional<auto_obstack> m_obstack;
};

typedef std::shared_ptr<psymtab_storage> psymtab_storage_up;

/* The partial symbol table of one compilation unit; the readers derive
   their own kinds.  */
struct partial_symtab
{
  partial_symtab (const char *filename, psymtab_storage *partial_symtabs,
		  objfile_per_bfd_storage *objfile_per_bfd);
  partial_symtab (const char *filename, psymtab_storage *partial_symtabs,
		  objfile_per_bfd_storage *objfile_per_bfd, CORE_ADDR addr);
  virtual ~partial_symtab () { xfree (fullname); }
  DISABLE_COPY_AND_ASSIGN (partial_symtab);

  /* Read the full symbols of this unit.  */
  virtual void read_symtab (struct objfile *) = 0;
  /* Expand this unit and what it depends on.  */
  virtual void expand_psymtab (struct objfile *) = 0;
  virtual bool readin_p (struct objfile *) const = 0;
  virtual struct compunit_symtab *get_compunit_symtab (struct objfile *) const
    = 0;

  /* Expand the dependencies that were not read yet.  */
  void expand_dependencies (struct objfile *);

  CORE_ADDR raw_text_low () const { return m_text_low; }
  CORE_ADDR raw_text_high () const { return m_text_high; }
  CORE_ADDR text_low (struct objfile *objfile) const;
  CORE_ADDR text_high (struct objfile *objfile) const;
  void set_text_low (CORE_ADDR addr)
  {
    m_text_low = addr;
    text_low_valid = 1;
  }
  void set_text_high (CORE_ADDR addr)
  {
    m_text_high = addr;
    text_high_valid = 1;
  }

  /* Add a symbol made from its parts.  */
  void add_psymbol (std::string_view name, bool copy_name, domain_enum domain,
		    enum address_class theclass, short section,
		    psymbol_placement where, CORE_ADDR coreaddr,
		    enum language language, psymtab_storage *partial_symtabs,
		    struct objfile *objfile);

  /* Add PSYM, interned; a global already present is not added again.  */
  void add_psymbol (const partial_symbol &psym, psymbol_placement where,
		    psymtab_storage *partial_symtabs, struct objfile *objfile);

  /* Reading is done: the globals are sorted by search name.  */
  void end ();

  struct partial_symtab *next = nullptr;
  const char *filename = nullptr;
  char *fullname = nullptr;
  const char *dirname = nullptr;
  CORE_ADDR m_text_low = 0;
  CORE_ADDR m_text_high = 0;
  struct partial_symtab *user = nullptr;
  struct partial_symtab **dependencies = nullptr;
  int number_of_dependencies = 0;
  std::vector<partial_symbol *> global_psymbols;
  std::vector<partial_symbol *> static_psymbols;
  bool anonymous = false;
  ENUM_BITFIELD (psymtab_search_status) searched_flag : 2;
  unsigned int text_low_valid : 1;
  unsigned int text_high_valid : 1;
};

/* A psymtab that is read in once into one unit.  */
struct standard_psymtab : public partial_symtab
{
  using partial_symtab::partial_symtab;

  bool readin_p (struct objfile *) const override { return readin; }
  struct compunit_symtab *get_compunit_symtab (struct objfile *) const override
  {
    return compunit_symtab;
  }

  bool readin = false;
  struct compunit_symtab *compunit_symtab = nullptr;
};

/* A psymtab read by plain functions of its reader.  */
struct legacy_psymtab : public standard_psymtab
{
  using standard_psymtab::standard_psymtab;

  void read_symtab (struct objfile *objf) override
  {
    if (legacy_read_symtab != nullptr)
      (*legacy_read_symtab) (this, objf);
  }

  void expand_psymtab (struct objfile *objf) override
  {
    (*legacy_expand_psymtab) (this, objf);
  }

  void (*legacy_read_symtab) (legacy_psymtab *, struct objfile *) = nullptr;
  void (*legacy_expand_psymtab) (legacy_psymtab *, struct objfile *)
    = nullptr;
  void *read_symtab_private = nullptr;
};

/* The index over the psymtabs of one objfile.  */
struct psymbol_functions : public quick_symbol_functions
{
  explicit psymbol_functions (const psymtab_storage_up &storage)
    : m_partial_symtabs (storage)
  {
  }

  bool has_symbols (struct objfile *objfile) override;
  bool has_unexpanded_symtabs (struct objfile *objfile) override;
  struct symtab *find_last_source_symtab (struct objfile *objfile) override;
  void forget_cached_source_info (struct objfile *objfile) override;
  enum language lookup_global_symbol_language (struct objfile *objfile,
					       const char *name,
					       domain_enum domain,
					       bool *symbol_found_p) override;
  void print_stats (struct objfile *objfile, bool print_bcache) override;
  void dump (struct objfile *objfile) override;
  void expand_all_symtabs (struct objfile *objfile) override;
  void expand_matching_symbols
    (struct objfile *, const lookup_name_info &lookup_name,
     domain_enum domain, int global,
     symbol_compare_ftype *ordered_compare) override;
  bool expand_symtabs_matching
    (struct objfile *objfile,
     expand_symtabs_file_matcher_ftype file_matcher,
     const lookup_name_info *lookup_name,
     expand_symtabs_symbol_matcher_ftype symbol_matcher,
     expand_symtabs_exp_notify_ftype expansion_notify,
     block_search_flags search_flags, domain_enum domain,
     enum search_domain kind) override;
  struct compunit_symtab *find_pc_sect_compunit_symtab
    (struct objfile *objfile, bound_minimal_symbol msymbol, CORE_ADDR pc,
     struct obj_section *section, int warn_if_readin) override;
  struct compunit_symtab *find_compunit_symtab_by_address
    (struct objfile *objfile, CORE_ADDR address) override;
  void map_symbol_filenames (struct objfile *objfile,
			     symbol_filename_ftype fun,
			     bool need_fullname) override;
  void relocated () override { m_psymbol_map.clear (); }

  /* The psymtabs; the objfile's indexes must have been read.  */
  struct partial_symtab *partial_symbols (struct objfile *objfile);

  struct partial_symtab *find_pc_sect_psymtab (struct objfile *objfile,
					       CORE_ADDR pc,
					       struct obj_section *section,
					       bound_minimal_symbol msymbol);

  int count_psyms ();

  psymtab_storage *get_partial_symtabs () { return m_partial_symtabs.get (); }

private:
  void fill_psymbol_map (struct objfile *objfile,
			 struct partial_symtab *psymtab,
			 std::set<CORE_ADDR> *seen_addrs,
			 const std::vector<partial_symbol *> &symbols);

  psymtab_storage_up m_partial_symtabs;
  std::vector<std::pair<CORE_ADDR, partial_symtab *>> m_psymbol_map;
};

/* The full name of PS's source file, computed once.  */
extern const char *psymtab_to_fullname (struct partial_symtab *ps);
