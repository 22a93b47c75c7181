// A unit held in memory while its DIEs are read: header, language,
// producer quirks, index-form bases, DIE hash, symtab builder and the
// units it depends on.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <hashtab.h>

#include "vorn/buildsym.h"
#include "vorn/dwarf2/comp-unit-head.h"
#include "vorn/dwarf2/line-header.h"
#include "vorn/dwarf2/offset-table.h"
#include "vorn/dwarf2/read.h"
#include "vornsupport/vorn_obstack.h"

struct die_info;
struct delayed_method_info;
struct line_header;
struct type;

/* The DIEs of a loaded unit by section offset.  One is filled for
   every DIE of a unit and asked for every reference the unit follows.  */
using die_offset_table = offset_table<struct die_info *>;

/* A unit's file name and compilation directory.  */
struct file_and_directory
{
  file_and_directory (const char *name, const char *dir)
    : m_name (name), m_comp_dir (dir)
  {
  }

  const char *get_name () const { return m_name; }
  void set_name (vorn::unique_xmalloc_ptr<char> name)
  {
    m_name_storage = std::move (name);
    m_name = m_name_storage.get ();
  }

  const char *get_comp_dir () const
  {
    if (!m_comp_dir_storage.empty ())
      return m_comp_dir_storage.c_str ();
    return m_comp_dir;
  }
  void set_comp_dir (std::string &&dir)
  {
    vorn_assert (m_comp_dir == nullptr);
    m_comp_dir_storage = std::move (dir);
  }
  /* Replace a derived directory by an interned copy.  */
  void intern_comp_dir (struct objfile *objfile);

  /* The full path of the unit's file, computed once.  */
  const char *get_fullname ();
  void forget_fullname () { m_fullname.reset (); }

private:
  const char *m_name;
  vorn::unique_xmalloc_ptr<char> m_name_storage;
  const char *m_comp_dir;
  std::string m_comp_dir_storage;
  vorn::unique_xmalloc_ptr<char> m_fullname;
};

/* A C++ method whose physical name waits for the end of its unit.  */
struct delayed_method_info
{
  struct type *type;
  int fnfield_index;
  int index;
  const char *name;
  struct die_info *die;
};

struct dwarf2_cu
{
  explicit dwarf2_cu (dwarf2_per_cu_data *per_cu,
		      dwarf2_per_objfile *per_objfile);
  ~dwarf2_cu ();
  DISABLE_COPY_AND_ASSIGN (dwarf2_cu);

  struct compunit_symtab *start_compunit_symtab (const char *name,
						 const char *comp_dir,
						 CORE_ADDR low_pc);
  void reset_builder () { m_builder.reset (); }
  buildsym_compunit *get_builder ();

  /* The objfile's data pointer type, or an integer of the address size.  */
  struct type *addr_type () const;
  struct type *addr_sized_int_type (bool unsigned_p) const;

  /* The unit's language; a partial unit's is its importer's, so that of
     its record may be unknown.  */
  enum language lang () const
  {
    vorn_assert (m_lang != language_unknown);
    return m_lang;
  }

  void set_lang (enum language lang) { m_lang = lang; }

  void add_dependence (dwarf2_per_cu_data *ref_per_cu)
  {
    m_dependencies.insert (ref_per_cu);
  }

  void mark ();
  void clear_mark () { m_mark = false; }
  bool is_marked () const { return m_mark; }

  struct comp_unit_head header;
  std::optional<CORE_ADDR> base_address;
  const struct language_defn *language_defn = nullptr;
  const char *producer = nullptr;

private:
  std::unique_ptr<buildsym_compunit> m_builder;
  std::unordered_set<dwarf2_per_cu_data *> m_dependencies;
  enum language m_lang = language_unknown;

public:
  struct pending **list_in_scope = nullptr;
  auto_obstack comp_unit_obstack;
  dwarf2_per_cu_data *per_cu;
  dwarf2_per_objfile *per_objfile;
  int last_used = 0;
  /* Section offset to DIE, made when the DIEs are loaded.  */
  die_offset_table die_hash;
  bool die_hash_created = false;
  struct die_info *dies = nullptr;
  struct line_header *line_header = nullptr;
  /* The line header while the unit owns it.  */
  std::unique_ptr<struct line_header> owned_line_header;
  struct die_info *line_header_die_owner = nullptr;
  std::vector<delayed_method_info> method_list;
  /* The unions of a Rust unit, rewritten when the unit is finished.  */
  std::vector<struct type *> rust_unions;
  /* The call sites of the unit, by return address; on the objfile's
     obstack.  */
  htab_t call_site_htab = nullptr;
  struct dwo_unit *dwo_unit = nullptr;
  std::optional<ULONGEST> addr_base;
  ULONGEST tolv_ranges_base = 0;
  ULONGEST rnglists_base = 0;
  ULONGEST loclist_base = 0;
  std::optional<ULONGEST> str_offsets_base;

  unsigned int m_mark : 1;
  unsigned int has_loclist : 1;
  unsigned int checked_producer : 1;
  unsigned int producer_is_mirlox_lt_4_6 : 1;
  unsigned int producer_is_mirlo_lt_4_3 : 1;
  unsigned int producer_is_mirlo_11 : 1;
  unsigned int producer_is_icc : 1;
  unsigned int producer_is_icc_lt_14 : 1;
  unsigned int producer_is_codewarrior : 1;
  unsigned int producer_is_clang : 1;
  unsigned int processing_has_namespace_info : 1;

  friend struct dwarf2_per_objfile;
};
