// Abbreviation tables of a debug-info section: per code, the tag, the
// children flag and the (attribute, form) pairs of the DIEs that use it,
// with the facts the indexer needs to skip DIEs cheaply.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "vorn/defs.h"
#include "vorn/dwarf2/types.h"
#include "vornsupport/vorn_obstack.h"

struct dwarf2_section_info;

/* One attribute specification.  */
struct attr_abbrev
{
  /* DW_AT_* and DW_FORM_* codes.  */
  unsigned short name;
  unsigned short form;
  /* The constant of DW_FORM_implicit_const; -1 for other forms.  */
  LONGEST implicit_const;
};

/* One abbreviation; its specifications follow it in one block.  */
struct abbrev_info
{
  unsigned int number;
  /* DW_TAG_* code.  */
  unsigned short tag;
  bool has_children;
  /* The DIE can matter to the name index.  */
  bool interesting;
  /* Byte size of all values when every form has a constant size, else 0.  */
  unsigned short size_if_constant;
  /* Offset from the first attribute byte of a DW_AT_sibling in
     DW_FORM_ref4 after constant-size values only; 0xffff when none.  */
  unsigned short sibling_offset;
  unsigned short num_attrs;
  struct attr_abbrev attrs[1];
};

struct abbrev_table;
typedef std::unique_ptr<struct abbrev_table> abbrev_table_up;

struct abbrev_table
{
  /* The table at SECT_OFF of SECTION, which must have been read.  */
  static abbrev_table_up read (struct dwarf2_section_info *section,
			       sect_offset sect_off);

  const struct abbrev_info *lookup_abbrev (unsigned int abbrev_number) const
  {
    if (abbrev_number < m_dense.size ())
      return m_dense[abbrev_number];
    auto it = m_sparse.find (abbrev_number);
    return it == m_sparse.end () ? nullptr : it->second;
  }

  /* Store ABBREV under its code, replacing an earlier one.  */
  void add_abbrev (struct abbrev_info *abbrev);

  const sect_offset sect_off;
  struct dwarf2_section_info *const section;

private:
  abbrev_table (sect_offset off, struct dwarf2_section_info *sect)
    : sect_off (off), section (sect)
  {
  }

  DISABLE_COPY_AND_ASSIGN (abbrev_table);

  /* Codes are mostly small and consecutive: those below a bound are
     indexed directly.  */
  std::vector<const abbrev_info *> m_dense;
  std::unordered_map<unsigned int, const abbrev_info *> m_sparse;

  auto_obstack m_abbrev_obstack;
};

/* Tables shared by the units one indexing thread reads.  */
class abbrev_cache
{
public:
  abbrev_cache () = default;
  DISABLE_COPY_AND_ASSIGN (abbrev_cache);

  /* The cached table of (SECTION, OFFSET), or null.  */
  abbrev_table *find (struct dwarf2_section_info *section,
		      sect_offset offset)
  {
    auto it = m_tables.find (key (section, offset));
    return it == m_tables.end () ? nullptr : it->second.get ();
  }

  /* Take TABLE (null is ignored).  */
  void add (abbrev_table_up table);

private:
  typedef std::pair<struct dwarf2_section_info *, uint64_t> key_type;

  static key_type key (struct dwarf2_section_info *section, sect_offset off)
  {
    return { section, to_underlying (off) };
  }

  struct key_hash
  {
    size_t operator() (const key_type &k) const
    {
      return std::hash<uint64_t> () (k.second)
	^ std::hash<void *> () (k.first);
    }
  };

  std::unordered_map<key_type, abbrev_table_up, key_hash> m_tables;
};
