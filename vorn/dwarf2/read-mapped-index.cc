// Symbol matching over a mapped index: every name of the index is split
// into its qualified components, the components are sorted once, and a
// lookup is a binary search for the components each language's form of
// the name selects.

#include "vorn/defs.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "vorn/cp-support.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/language.h"
#include "vorn/symtab.h"
#include "vornsupport/parallel-for.h"

dwarf_scanner_base *
mapped_index_base::index_for_writing ()
{
  error (_("Cannot use an index to create the index"));
}

int
mapped_index_base::compare (const char *a, const char *b) const
{
  return (name_components_casing == case_sensitive_off
	  ? strcasecmp (a, b) : strcmp (a, b));
}

void
mapped_index_base::build_name_components (dwarf2_per_objfile *per_objfile)
{
  if (!name_components.empty ())
    return;

  name_components_casing = case_sensitivity;

  /* Each name once: the sort below compares names, not slots.  The names
     are fetched here, on this thread; splitting and sorting them runs on
     the worker pool.  */
  auto count = symbol_name_count ();
  std::vector<const char *> names (count);
  for (offset_type idx = 0; idx < count; idx++)
    if (!symbol_name_slot_invalid (idx))
      names[idx] = symbol_name_at (idx, per_objfile);

  /* Components compare by their text, equal texts by symbol and offset,
     so that any split of the work gives the same order.  */
  auto less = [&] (const name_component &left, const name_component &right)
    {
      int cmp = compare (names[left.idx] + left.name_offset,
			 names[right.idx] + right.name_offset);
      if (cmp != 0)
	return cmp < 0;
      if (left.idx != right.idx)
	return left.idx < right.idx;
      return left.name_offset < right.name_offset;
    };

  using share = std::vector<name_component>;
  std::vector<share> shares = vorn::parallel_for_each
    (1000, names.begin (), names.end (),
     [&] (std::vector<const char *>::iterator first,
	  std::vector<const char *>::iterator last)
     {
       share components;
       for (auto it = first; it != last; ++it)
	 {
	   const char *name = *it;
	   if (name == nullptr)
	     continue;
	   offset_type idx = it - names.begin ();
	   unsigned int previous_len = 0;

	   if (strstr (name, "::") != nullptr)
	     {
	       /* C++-style qualification: a component after each "::"
		  that separates the scopes.  */
	       for (unsigned int current_len = cp_find_first_component (name);
		    name[current_len] != '\0';
		    current_len += cp_find_first_component (name + current_len))
		 {
		   vorn_assert (name[current_len] == ':');
		   components.push_back ({ previous_len, idx });
		   current_len += 2;
		   previous_len = current_len;
		 }
	     }
	   else
	     {
	       /* Ada-style qualification: a component after each "__".  */
	       for (const char *iter = strstr (name, "__");
		    iter != nullptr;
		    iter = strstr (iter, "__"))
		 {
		   components.push_back ({ previous_len, idx });
		   iter += 2;
		   previous_len = iter - name;
		 }
	     }

	   components.push_back ({ previous_len, idx });
	 }
       std::sort (components.begin (), components.end (), less);
       return components;
     });

  /* The sorted shares side by side, then merged pairwise, each level's
     merges on the pool.  */
  std::vector<size_t> bounds { 0 };
  for (const share &part : shares)
    {
      name_components.insert (name_components.end (), part.begin (),
			      part.end ());
      bounds.push_back (name_components.size ());
    }
  shares.clear ();
  while (bounds.size () > 2)
    {
      std::vector<size_t> pairs;
      for (size_t i = 0; i + 2 < bounds.size (); i += 2)
	pairs.push_back (i);
      auto begin = name_components.begin ();
      vorn::parallel_for_each
	(1, pairs.begin (), pairs.end (),
	 [&] (std::vector<size_t>::iterator first,
	      std::vector<size_t>::iterator last)
	 {
	   for (auto it = first; it != last; ++it)
	     std::inplace_merge (begin + bounds[*it], begin + bounds[*it + 1],
				 begin + bounds[*it + 2], less);
	 });
      std::vector<size_t> merged;
      for (size_t i = 0; i < bounds.size (); i += 2)
	merged.push_back (bounds[i]);
      if (merged.back () != bounds.back ())
	merged.push_back (bounds.back ());
      bounds = std::move (merged);
    }
}

std::pair<std::vector<name_component>::const_iterator,
	  std::vector<name_component>::const_iterator>
mapped_index_base::find_name_components_bounds
  (const lookup_name_info &lookup_name_without_params, enum language lang,
   dwarf2_per_objfile *per_objfile) const
{
  const char *lang_name
    = lookup_name_without_params.language_lookup_name (lang);

  auto component_name = [&] (const name_component &elem)
    {
      return symbol_name_at (elem.idx, per_objfile) + elem.name_offset;
    };
  auto lookup_compare_lower = [&] (const name_component &elem,
				   const char *name)
    {
      return compare (component_name (elem), name) < 0;
    };
  auto lookup_compare_upper = [&] (const char *name,
				   const name_component &elem)
    {
      return compare (name, component_name (elem)) < 0;
    };

  auto begin = name_components.begin ();
  auto end = name_components.end ();

  auto lower = begin;
  if (!(lookup_name_without_params.completion_mode ()
	&& lang_name[0] == '\0'))
    lower = std::lower_bound (begin, end, lang_name, lookup_compare_lower);

  if (!lookup_name_without_params.completion_mode ())
    return { lower, std::upper_bound (lower, end, lang_name,
				      lookup_compare_upper) };

  /* Every component that starts with the name matches: the upper bound
     is the first one not below the name's successor, the name with its
     last byte that is not 0xff raised by one.  */
  std::string after = lang_name;
  while (!after.empty () && (unsigned char) after.back () == 0xff)
    after.pop_back ();
  if (after.empty ())
    return { lower, end };
  after.back ()++;
  return { lower, std::lower_bound (lower, end, after.c_str (),
				    lookup_compare_lower) };
}

bool
dw2_expand_symtabs_matching_symbol
  (mapped_index_base &index, const lookup_name_info &lookup_name_in,
   expand_symtabs_symbol_matcher_ftype *symbol_matcher,
   vorn::function_view<bool (offset_type)> match_callback,
   dwarf2_per_objfile *per_objfile)
{
  lookup_name_info lookup_name_without_params
    = lookup_name_in.make_ignore_params ();

  index.build_name_components (per_objfile);

  std::vector<offset_type> matches;

  /* The languages searched so far, by matcher and lookup form.  */
  struct searched
  {
    symbol_name_matcher_ftype *matcher;
    std::string name;
  };
  std::vector<searched> searched_languages;

  for (int i = 0; i < nr_languages; i++)
    {
      enum language lang_e = (enum language) i;
      const language_defn *lang = language_def (lang_e);
      symbol_name_matcher_ftype *name_matcher
	= lang->get_symbol_name_matcher (lookup_name_without_params);
      std::string lang_name
	= lookup_name_without_params.language_lookup_name (lang_e);

      if (std::any_of (searched_languages.begin (), searched_languages.end (),
		       [&] (const searched &s)
		       {
			 return s.matcher == name_matcher
				&& s.name == lang_name;
		       }))
	continue;
      searched_languages.push_back ({ name_matcher, lang_name });

      auto bounds
	= index.find_name_components_bounds (lookup_name_without_params,
					     lang_e, per_objfile);
      for (auto it = bounds.first; it != bounds.second; ++it)
	{
	  const char *qualified = index.symbol_name_at (it->idx, per_objfile);
	  if (!name_matcher (qualified, lookup_name_without_params, nullptr)
	      || (symbol_matcher != nullptr && !(*symbol_matcher) (qualified)))
	    continue;
	  matches.push_back (it->idx);
	}
    }

  std::sort (matches.begin (), matches.end ());
  matches.erase (std::unique (matches.begin (), matches.end ()),
		 matches.end ());
  for (offset_type idx : matches)
    if (!match_callback (idx))
      return false;

  return true;
}
