// The reader's own in-memory name index of one object file: entries per
// name with their scope, flags and unit, filled by one indexing thread
// per share and sorted in the background.
#pragma once

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "vorn/addrmap.h"
#include "vorn/defs.h"
#include "vorn/dwarf2/read.h"
#include "vorn/dwarf2/types.h"
#include "vorn/symtab.h"
#include <string>
#include <unordered_map>

#include "vornsupport/vorn_obstack.h"

struct dwarf2_per_cu_data;

enum cooked_index_flag_enum : unsigned char
{
  IS_MAIN = 1,
  IS_STATIC = 2,
  IS_ENUM_CLASS = 4,
  IS_LINKAGE = 8,
  IS_TYPE_DECLARATION = 16,
};
typedef unsigned char cooked_index_flag;

struct cooked_index_entry
{
  enum comparison_mode { MATCH, SORT, COMPLETE };

  cooked_index_entry (sect_offset die_offset_, unsigned tag_,
		      cooked_index_flag flags_, const char *name_,
		      const cooked_index_entry *parent_entry_,
		      dwarf2_per_cu_data *per_cu_)
    : name (name_), tag (tag_), flags (flags_), die_offset (die_offset_),
      parent_entry (parent_entry_), per_cu (per_cu_)
  {
  }

  /* Compare the names A and B as MODE says (see the entry order).  */
  static int compare (const char *a, const char *b, comparison_mode mode);

  bool matches (block_search_flags kind) const;
  bool matches (domain_enum domain) const;
  bool matches (enum search_domain kind) const;

  /* Whether TAG is one of the type tags.  */
  static bool tag_is_type (unsigned tag);

  /* The qualified name, on STORAGE; raw names when FOR_MAIN.  */
  const char *full_name (struct obstack *storage, bool for_main = false) const;

  /* Append the qualified scope of this entry and SEP to STORAGE.  */
  void write_scope (struct obstack *storage, const char *sep,
		    bool for_main) const;

  bool operator< (const cooked_index_entry &other) const
  {
    return compare (canonical, other.canonical, SORT) < 0;
  }

  const char *name;
  const char *canonical = nullptr;
  unsigned tag;
  cooked_index_flag flags;
  sect_offset die_offset;
  const cooked_index_entry *parent_entry;
  dwarf2_per_cu_data *per_cu;
};

/* A range of sorted entries.  */
typedef std::vector<cooked_index_entry *>::const_iterator cooked_iterator;
struct cooked_range
{
  cooked_iterator first, last;
  cooked_iterator begin () const { return first; }
  cooked_iterator end () const { return last; }
};

class cooked_index
{
public:
  cooked_index () = default;
  ~cooked_index ();
  DISABLE_COPY_AND_ASSIGN (cooked_index);

  const cooked_index_entry *add (sect_offset die_offset, unsigned tag,
				 cooked_index_flag flags, const char *name,
				 const cooked_index_entry *parent_entry,
				 dwarf2_per_cu_data *per_cu);

  void install_addrmap (addrmap_fixed *map)
  {
    vorn_assert (m_addrmap == nullptr);
    m_addrmap = map;
  }

  struct obstack *storage () { return &m_storage; }

  /* Post the canonicalising and sorting to the worker pool.  */
  void finalize ();

  /* Wait for the finalisation.  */
  void wait ()
  {
    if (m_future.valid ())
      m_future.wait ();
  }

  /* The sorted entries that match NAME.  */
  cooked_range find (const std::string &name, bool completing);

  cooked_range all_entries ()
  {
    wait ();
    return { m_entries.begin (), m_entries.end () };
  }

  const cooked_index_entry *get_main () const { return m_main; }

  dwarf2_per_cu_data *lookup (CORE_ADDR addr)
  {
    if (m_addrmap == nullptr)
      return nullptr;
    return (dwarf2_per_cu_data *) m_addrmap->find (addr);
  }

  addrmap *get_addrmap () { return m_addrmap; }

private:
  void do_finalize ();

  /* The canonical name of the Ada ENTRY, whose name is GNAT-encoded: its
     last component, the outer ones becoming its parent entries (made on
     first use and kept in OUTER_ENTRIES by their qualified name); null
     when the name does not decode.  */
  const char *handle_gnat_encoded_entry
    (cooked_index_entry *entry,
     std::unordered_map<std::string, cooked_index_entry *> &outer_entries);

  auto_obstack m_storage;
  std::vector<cooked_index_entry *> m_entries;
  const cooked_index_entry *m_main = nullptr;
  addrmap_fixed *m_addrmap = nullptr;
  std::vector<vorn::unique_xmalloc_ptr<char>> m_names;
  std::future<void> m_future;
};

/* The indexes of one file, in the order the parallel build made them.  */
class cooked_index_vector : public dwarf_scanner_base
{
public:
  typedef std::vector<std::unique_ptr<cooked_index>> vec_type;

  explicit cooked_index_vector (vec_type &&vec);
  ~cooked_index_vector () override;
  DISABLE_COPY_AND_ASSIGN (cooked_index_vector);

  void wait ()
  {
    for (auto &item : m_vector)
      item->wait ();
  }

  /* Each index's entries matching NAME, in vector order.  */
  std::vector<cooked_range> find (const std::string &name, bool completing);
  std::vector<cooked_range> all_entries ();

  dwarf2_per_cu_data *lookup (CORE_ADDR addr);
  std::vector<addrmap *> get_addrmaps ();
  const cooked_index_entry *get_main () const;

  quick_symbol_functions_up make_quick_functions () const override;
  dwarf_scanner_base *index_for_writing () override { return this; }

private:
  vec_type m_vector;
};

/* Whether names of LANG are canonicalised in the index.  */
extern bool language_requires_canonicalization (enum language lang);
