// The cooked index: entries, their order, finalisation in the background
// and name and address lookups.

#include "vorn/dwarf2/cooked-index.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "vorn/ada-lang.h"
#include "vorn/c-lang.h"
#include "vorn/cp-support.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/objfiles.h"
#include "vorn/split-name.h"
#include "vornsupport/thread-pool.h"

// Collects DIE names as entries, canonicalises and sorts them on a worker thread, and answers
// lookups by binary search. Entries enter through add; the cooked_index_vector constructor then
// calls finalize on each index, which posts do_finalize to fill in the canonical names and order
// m_entries. Name lookups wait for that task because they read the vector it reorders, so nothing
// may be added once it is posted. The vector class gathers one range per index, or takes the first
// hit for an address or main entry.
bool
language_requires_canonicalization (enum language lang)
{
  return (lang == language_ada
	  || lang == language_c
	  || lang == language_cplus);
}

/* The byte that names are compared by: '<' sorts before every printable
   character, letters compare without case.  */

static inline unsigned char
cooked_order_byte (unsigned char c)
{
  // Keeps template instances right behind their plain name, as in "foo", "foo<int>", "foo1", so
  // that a search for "foo" covers one unbroken range.
  if (c == '<')
    return 0x1f;
  if (c >= 'A' && c <= 'Z')
    return c - 'A' + 'a';
  return c;
}

// STRA is an entry's name and STRB the name searched for; the arguments are not interchangeable,
// since MATCH and COMPLETE relax the result only when STRB runs out. Names differing only in case
// compare equal.
int
cooked_index_entry::compare (const char *stra, const char *strb,
			     comparison_mode mode)
{
  while (*stra != '\0' && *strb != '\0'
	 && cooked_order_byte (*stra) == cooked_order_byte (*strb))
    {
      ++stra;
      ++strb;
    }

  unsigned char c1 = cooked_order_byte (*stra);
  unsigned char c2 = cooked_order_byte (*strb);

  // The bytes can be equal here only when both strings have ended.
  if (c1 == c2)
    return 0;

  if (mode == COMPLETE)
    {
      // STRB is a prefix of STRA: "func" completes to "function".
      if (*strb == '\0')
	return 0;
    }
  else if (mode == MATCH)
    {
      // Searching "foo" accepts "foo<int>", whose next byte is '<', but not "foobar", which falls
      // through and yields 1.
      if (*strb == '\0' && c1 == cooked_order_byte ('<'))
	return 0;
    }

  return c1 < c2 ? -1 : 1;
}

bool
cooked_index_entry::tag_is_type (unsigned tag)
{
  switch (tag)
    {
    case DW_TAG_array_type:
    case DW_TAG_class_type:
    case DW_TAG_enumeration_type:
    case DW_TAG_pointer_type:
    case DW_TAG_reference_type:
    case DW_TAG_string_type:
    case DW_TAG_structure_type:
    case DW_TAG_subroutine_type:
    case DW_TAG_typedef:
    case DW_TAG_union_type:
    case DW_TAG_ptr_to_member_type:
    case DW_TAG_set_type:
    case DW_TAG_subrange_type:
    case DW_TAG_base_type:
    case DW_TAG_const_type:
    case DW_TAG_packed_type:
    case DW_TAG_template_type_param:
    case DW_TAG_volatile_type:
    case DW_TAG_restrict_type:
    case DW_TAG_interface_type:
    case DW_TAG_namespace:
    case DW_TAG_unspecified_type:
    case DW_TAG_shared_type:
    case DW_TAG_rvalue_reference_type:
    case DW_TAG_coarray_type:
    case DW_TAG_dynamic_type:
    case DW_TAG_atomic_type:
    case DW_TAG_immutable_type:
      return true;
    }
  return false;
}

// A KIND with both block flags accepts static and global entries alike; with neither it accepts
// none. Type declarations are refused whatever KIND says.
bool
cooked_index_entry::matches (block_search_flags kind) const
{
  if ((flags & IS_TYPE_DECLARATION) != 0)
    return false;
  if ((kind & SEARCH_STATIC_BLOCK) != 0 && (flags & IS_STATIC) != 0)
    return true;
  if ((kind & SEARCH_GLOBAL_BLOCK) != 0 && (flags & IS_STATIC) == 0)
    return true;
  return false;
}

bool
cooked_index_entry::matches (domain_enum domain) const
{
  switch (domain)
    {
    case LABEL_DOMAIN:
      return false;
    case MODULE_DOMAIN:
      return tag == DW_TAG_module;
    case COMMON_BLOCK_DOMAIN:
      return tag == DW_TAG_common_block;
    // The remaining domains are not told apart by tag, so a match here is only a coarse filter.
    default:
      return true;
    }
}

bool
cooked_index_entry::matches (enum search_domain kind) const
{
  switch (kind)
    {
    case VARIABLES_DOMAIN:
      return (tag == DW_TAG_variable
	      || tag == DW_TAG_constant
	      || tag == DW_TAG_enumerator);
    case FUNCTIONS_DOMAIN:
      return tag == DW_TAG_subprogram;
    case TYPES_DOMAIN:
      return tag_is_type (tag);
    case MODULES_DOMAIN:
      return tag == DW_TAG_module;
    case ALL_DOMAIN:
      return true;
    }
  return true;
}

// Without a scope to add, the entry's own string is returned and STORAGE is untouched. Otherwise
// the parents are written outermost first: a C++ entry "c" in "b" in "a" gives "a::b::c". Unless
// FOR_MAIN is set, the entry must be finalised, as canonical is null before that.
const char *
cooked_index_entry::full_name (struct obstack *storage, bool for_main) const
{
  const char *local_name = for_main ? name : canonical;

  if ((flags & IS_LINKAGE) != 0 || parent_entry == nullptr)
    return local_name;

  const char *sep = nullptr;
  switch (per_cu->lang ())
    {
    case language_cplus:
    case language_rust:
      sep = "::";
      break;
    case language_go:
    case language_d:
    case language_ada:
      sep = ".";
      break;
    default:
      return local_name;
    }

  parent_entry->write_scope (storage, sep, for_main);
  obstack_grow0 (storage, local_name, strlen (local_name));
  return (const char *) obstack_finish (storage);
}

void
cooked_index_entry::write_scope (struct obstack *storage, const char *sep,
				 bool for_main) const
{
  // Recursing before writing puts the outermost scope first.
  if (parent_entry != nullptr)
    parent_entry->write_scope (storage, sep, for_main);
  const char *local_name = for_main ? name : canonical;
  obstack_grow (storage, local_name, strlen (local_name));
  obstack_grow (storage, sep, strlen (sep));
}

// The posted task works on this object's members, so they must not be destroyed until it ends.
cooked_index::~cooked_index ()
{
  wait ();
}

// The entry lives on the index's obstack, so its address stays valid as m_entries grows and it can
// serve as a parent of later entries. NAME is stored as a pointer, not copied, and must outlive
// the index.
const cooked_index_entry *
cooked_index::add (sect_offset die_offset, unsigned tag,
		   cooked_index_flag flags, const char *name,
		   const cooked_index_entry *parent_entry,
		   dwarf2_per_cu_data *per_cu)
{
  cooked_index_entry *result
    = new (obstack_alloc (&m_storage, sizeof (cooked_index_entry)))
	cooked_index_entry (die_offset, tag, flags, name, parent_entry,
			    per_cu);
  m_entries.push_back (result);

  // When several entries carry IS_MAIN, the last one added wins.
  if ((flags & IS_MAIN) != 0)
    m_main = result;

  return result;
}

void
cooked_index::finalize ()
{
  // The task captures this, so the index must stay at the same address until the task is done.
  m_future = vorn::thread_pool::g_thread_pool->post_task
    ([this] ()
     {
       do_finalize ();
     });
}

// For example, "pck__inner__proc" decodes to "pck.inner.proc": scopes are found or made under the
// keys "pck" and "pck.inner", and "proc" is returned. The returned string is owned by m_names.
const char *
cooked_index::handle_gnat_encoded_entry
  (cooked_index_entry *entry,
   std::unordered_map<std::string, cooked_index_entry *> &outer_entries)
{
  std::string decoded = ada_decode (entry->name, false, false);
  if (decoded.empty ())
    return nullptr;

  std::vector<std::string_view> names
    = split_name (decoded.c_str (), split_style::DOT);
  if (names.empty ())
    return nullptr;

  /* The outer components are keyed by their whole qualified name, in
     lower case: "a.x" and "b.x" are different scopes.  */
  std::string key;
  cooked_index_entry *parent = nullptr;
  for (size_t i = 0; i + 1 < names.size (); ++i)
    {
      if (i > 0)
	key += '.';
      for (char c : names[i])
	key += (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;

      auto it = outer_entries.find (key);
      // A scope made for another unit is not reused; a new one replaces it in the map, so parents
      // share their entry's unit.
      if (it == outer_entries.end () || it->second->per_cu != entry->per_cu)
	{
	  // The component is a view into the local decoded string, without a terminator of its own, so
	  // it needs a copy that lasts.
	  vorn::unique_xmalloc_ptr<char> component
	    (xstrndup (names[i].data (), names[i].length ()));
	  cooked_index_entry *scope
	    = new (obstack_alloc (&m_storage, sizeof (cooked_index_entry)))
		cooked_index_entry (entry->die_offset, DW_TAG_namespace, 0,
				    component.get (), parent, entry->per_cu);
	  // The scope is not put in m_entries: lookups reach it only as a parent, and the loop in
	  // do_finalize never visits it, so its canonical name must be set here.
	  scope->canonical = scope->name;
	  m_names.push_back (std::move (component));
	  outer_entries[key] = scope;
	  parent = scope;
	}
      else
	parent = it->second;
    }

  // Replaces the parent given to add; a name with a single component ends up with none.
  entry->parent_entry = parent;
  vorn::unique_xmalloc_ptr<char> last
    (xstrndup (names.back ().data (), names.back ().length ()));
  // Taken before the move, which empties last but leaves the characters where they are.
  const char *result = last.get ();
  m_names.push_back (std::move (last));
  return result;
}

void
cooked_index::do_finalize ()
{
  /* A name string shared by several DIEs is canonicalised once.  */
  std::unordered_map<const char *, const char *> seen_names;
  /* The scopes that qualify GNAT-encoded names.  */
  std::unordered_map<std::string, cooked_index_entry *> gnat_entries;

  for (cooked_index_entry *entry : m_entries)
    {
      // Canonical names are filled in just once per entry, so an index cannot be finalised twice.
      vorn_assert (entry->canonical == nullptr);
      if ((entry->flags & IS_LINKAGE) != 0)
	entry->canonical = entry->name;
      else if (entry->per_cu->lang () == language_ada)
	{
	  const char *canonical
	    = handle_gnat_encoded_entry (entry, gnat_entries);
	  entry->canonical = canonical != nullptr ? canonical : entry->name;
	}
      else
	{
	  enum language lang = entry->per_cu->lang ();
	  if (lang == language_cplus || lang == language_c)
	    {
	      // The key is the pointer, not the text: equal names stored at different addresses are
	      // canonicalised separately.
	      auto it = seen_names.find (entry->name);
	      if (it != seen_names.end ())
		entry->canonical = it->second;
	      else
		{
		  vorn::unique_xmalloc_ptr<char> canon_name
		    = (lang == language_cplus
		       ? cp_canonicalize_string (entry->name)
		       : c_canonicalize_name (entry->name));
		  // With no new string to own, the raw name serves as the canonical one.
		  if (canon_name == nullptr)
		    entry->canonical = entry->name;
		  else
		    {
		      entry->canonical = canon_name.get ();
		      m_names.push_back (std::move (canon_name));
		    }
		  seen_names[entry->name] = entry->canonical;
		}
	    }
	  else
	    entry->canonical = entry->name;
	}
    }

  m_names.shrink_to_fit ();
  m_entries.shrink_to_fit ();
  // Must follow the loop, since the order is by canonical name. Entries with equal names end up in
  // no particular order.
  std::sort (m_entries.begin (), m_entries.end (),
	     [] (const cooked_index_entry *a, const cooked_index_entry *b)
	     {
	       return *a < *b;
	     });
}

// Given sorted names "fo", "foo", "foo<int>", "foobar", searching "foo" compares as -1, 0, 0, 1
// and returns the middle two; when completing, "foobar" gives 0 as well and three are returned.
cooked_range
cooked_index::find (const std::string &name, bool completing)
{
  wait ();

  auto mode = (completing ? cooked_index_entry::COMPLETE
	       : cooked_index_entry::MATCH);

  auto lower = std::lower_bound (m_entries.cbegin (), m_entries.cend (), name,
				 [=] (const cooked_index_entry *entry,
				      const std::string &n)
  {
    return cooked_index_entry::compare (entry->canonical, n.c_str (),
					mode) < 0;
  });

  // upper_bound passes its arguments the other way round, but the entry's name must still come
  // first in compare, hence the test for > 0.
  auto upper = std::upper_bound (m_entries.cbegin (), m_entries.cend (), name,
				 [=] (const std::string &n,
				      const cooked_index_entry *entry)
  {
    return cooked_index_entry::compare (entry->canonical, n.c_str (),
					mode) > 0;
  });

  return { lower, upper };
}

// Returns without waiting; the indexes are finalised in the background.
cooked_index_vector::cooked_index_vector (vec_type &&vec)
  : m_vector (std::move (vec))
{
  for (auto &idx : m_vector)
    idx->finalize ();
}

cooked_index_vector::~cooked_index_vector ()
{
  /* An index must not be freed while it is being sorted.  */
  wait ();
}

// Holds one range per index, empty ones included, and blocks until each index is sorted.
std::vector<cooked_range>
cooked_index_vector::find (const std::string &name, bool completing)
{
  std::vector<cooked_range> result;
  for (auto &entry : m_vector)
    result.push_back (entry->find (name, completing));
  return result;
}

std::vector<cooked_range>
cooked_index_vector::all_entries ()
{
  std::vector<cooked_range> result;
  for (auto &entry : m_vector)
    result.push_back (entry->all_entries ());
  return result;
}

// Needs no wait, since finalisation does not touch the address maps. The first index that knows
// ADDR decides.
dwarf2_per_cu_data *
cooked_index_vector::lookup (CORE_ADDR addr)
{
  for (const auto &index : m_vector)
    {
      dwarf2_per_cu_data *result = index->lookup (addr);
      if (result != nullptr)
	return result;
    }
  return nullptr;
}

// An index with no installed map contributes a null pointer.
std::vector<addrmap *>
cooked_index_vector::get_addrmaps ()
{
  std::vector<addrmap *> result;
  for (const auto &index : m_vector)
    result.push_back (index->get_addrmap ());
  return result;
}

// Main entries in Ada, C or C++ are passed over: if the first index has a C main and the second a
// Rust one, the Rust entry is returned.
const cooked_index_entry *
cooked_index_vector::get_main () const
{
  for (const auto &index : m_vector)
    {
      const cooked_index_entry *entry = index->get_main ();
      if (entry != nullptr
	  && !language_requires_canonicalization (entry->per_cu->lang ()))
	return entry;
    }
  return nullptr;
}
