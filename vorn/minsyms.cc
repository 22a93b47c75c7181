// Minimal symbols: recording them in bunches while a reader runs,
// installing them once per BFD (sorted, compacted, names demangled and
// hashed on the worker pool), and the look-ups by name and by address.

#include "vorn/defs.h"
#include "vorn/minsyms.h"

#include <algorithm>
#include <mutex>

#include "vorn/blockframe.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/filenames.h"
#include "vornsupport/parallel-for.h"
#include "vornsupport/print-utils.h"

// Adds the objfile's offset for the symbol's section to the raw address: raw 0x1130 with offset
// 0x555555554000 gives 0x555555555130. A symbol with a negative or out-of-range section index
// keeps its raw address.
CORE_ADDR
minimal_symbol::value_address (objfile *objfile) const
{
  if (this->maybe_copied)
    return get_msymbol_address (objfile, this);
  CORE_ADDR addr = value_raw_address ();
  if (section_index () >= 0
      && (size_t) section_index () < objfile->section_offsets.size ())
    addr += objfile->section_offsets[section_index ()];
  return addr;
}

// mst_unknown is in neither this set nor that of data_p, so a false result here does not make the
// symbol data.
bool
minimal_symbol::text_p () const
{
  switch (m_type)
    {
    case mst_text:
    case mst_text_gnu_ifunc:
    case mst_data_gnu_ifunc:
    case mst_slot_got_plt:
    case mst_solib_trampoline:
    case mst_file_text:
      return true;
    default:
      return false;
    }
}

bool
minimal_symbol::data_p () const
{
  switch (m_type)
    {
    case mst_data:
    case mst_bss:
    case mst_abs:
    case mst_file_data:
    case mst_file_bss:
      return true;
    default:
      return false;
    }
}

// Null when the symbol has no section index, when the index is out of range, or when that slot has
// no BFD section, so callers must be ready for null.
struct obj_section *
bound_minimal_symbol::obj_section () const
{
  int idx = minsym->section_index ();
  if (idx < 0 || (size_t) idx >= objfile->sections.size ())
    return nullptr;
  struct obj_section *section = &objfile->sections[idx];
  return section->the_bfd_section != nullptr ? section : nullptr;
}

/* The names.  */

/* Only the ASCII letters fold, whatever the locale.  */

static inline unsigned int
msymbol_fold (unsigned char c)
{
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// Case is folded so that one bucket serves both settings of case sensitivity; the comparison
// afterwards decides. The arithmetic is unsigned and wraps: "a" and "A" both give 97 - 113, that
// is 4294967280. Look-ups and install must use this same function, or symbols end up in buckets
// nobody searches.
unsigned int
msymbol_hash (const char *string)
{
  unsigned int hash = 0;
  for (; *string != '\0'; ++string)
    hash = hash * 67 + msymbol_fold (*string) - 113;
  return hash;
}

// Like msymbol_hash, but leaves out white space and stops at the first parenthesis, so "foo
// (int)", "foo(int)" and "foo" share a hash. The second test is needed because skipping spaces may
// have reached the parenthesis or the end of the string.
unsigned int
msymbol_hash_iw (const char *string)
{
  unsigned int hash = 0;
  while (*string != '\0' && *string != '(')
    {
      string = skip_spaces (string);
      if (*string != '\0' && *string != '(')
	{
	  hash = hash * 67 + msymbol_fold (*string) - 113;
	  ++string;
	}
    }
  return hash;
}

/* Whether a lookup in OBJFILE serves a request for REQUESTED (null: every
   objfile): the same objfile, or one of its separate debug files.  */

static bool
objfile_matches (const struct objfile *objfile,
		 const struct objfile *requested)
{
  // The backlink test accepts a separate debug file when its parent was requested. It does not
  // work the other way round: asking for the debug file does not match the parent.
  return (requested == nullptr
	  || objfile == requested
	  || requested == objfile->separate_debug_objfile_backlink);
}

/* Names compare as "set case-sensitive" says.  */

static int
msymbol_name_cmp (const char *a, const char *b)
{
  // Works with the buckets under either setting because msymbol_hash folds ASCII case. The
  // look-ups that call strcmp directly stay case-sensitive whatever the setting is.
  return case_sensitivity == case_sensitive_on ? strcmp (a, b)
					       : strcasecmp (a, b);
}

/* The three kinds of symbols a name look-up keeps apart.  */

struct found_minimal_symbols
{
  // One slot per kind, filled while the search runs over several objfiles. lookup_minimal_symbol
  // picks among them at the end in this order, so a file-local or trampoline hit never hides an
  // external symbol found later.
  bound_minimal_symbol external_symbol;
  bound_minimal_symbol file_symbol;
  bound_minimal_symbol trampoline_symbol;

  /* Keep MSYMBOL of OBJFILE by its kind; true when it is external, which
     ends the search.  */
  bool maybe_collect (const char *sfile, objfile *objfile,
		      minimal_symbol *msymbol)
  {
    switch (msymbol->type ())
      {
      case mst_file_text:
      case mst_file_data:
      case mst_file_bss:
	// With SFILE given, a symbol without a file name is passed over. A later match replaces an
	// earlier one, unlike the trampoline case, and the search goes on since an external symbol may
	// still turn up.
	if (sfile == nullptr
	    || (msymbol->filename != nullptr
		&& filename_cmp (msymbol->filename, sfile) == 0))
	  {
	    file_symbol.minsym = msymbol;
	    file_symbol.objfile = objfile;
	  }
	break;

      case mst_solib_trampoline:
	/* The first trampoline found is kept.  */
	if (trampoline_symbol.minsym == nullptr)
	  {
	    trampoline_symbol.minsym = msymbol;
	    trampoline_symbol.objfile = objfile;
	  }
	break;

      // Any type not listed above counts as external, including mst_abs and mst_unknown. A new
      // file-local type needs a case of its own, or it would end the search here.
      case mst_unknown:
      default:
	external_symbol.minsym = msymbol;
	external_symbol.objfile = objfile;
	return true;
      }
    return false;
  }
};

/* Offer the symbols of OBJFILE's linkage bucket named NAME.  */

static void
lookup_minimal_symbol_mangled (const char *lookup_name, const char *sfile,
			       struct objfile *objfile,
			       struct minimal_symbol **table,
			       unsigned int hash,
			       found_minimal_symbols &found)
{
  // HASH is already reduced to a bucket index. A bucket also holds other names that hash alike,
  // hence the comparison on each entry.
  for (minimal_symbol *msymbol = table[hash]; msymbol != nullptr;
       msymbol = msymbol->hash_next)
    if (msymbol_name_cmp (msymbol->linkage_name (), lookup_name) == 0
	&& found.maybe_collect (sfile, objfile, msymbol))
      return;
}

/* Call CALLBACK on each symbol of OBJFILE's demangled buckets that
   LOOKUP_NAME matches, in each language that has entries, until it returns
   true; true when it did.  */

static bool
for_each_demangled_match
  (struct objfile *objfile, const lookup_name_info &lookup_name,
   vorn::function_view<bool (struct minimal_symbol *)> callback)
{
  objfile_per_bfd_storage *per_bfd = objfile->per_bfd;
  for (int i = 0; i < nr_languages; i++)
    {
      // The mask has a bit for each language that add_minsym_to_demangled_hash_table has entered,
      // so languages without entries cost neither a matcher nor a hash.
      if ((per_bfd->demangled_hash_languages & (1u << i)) == 0)
	continue;
      enum language lang = (enum language) i;
      const language_defn *lang_defn = language_def (lang);
      symbol_name_matcher_ftype *name_match
	= lang_defn->get_symbol_name_matcher (lookup_name);
      // The hash depends on the language and must agree with the one install stored through
      // search_name_hash. All languages share one table and the chain is not filtered by language,
      // so a callback should cope with seeing a symbol again.
      unsigned int hash = lookup_name.search_name_hash (lang)
			  % objfile_per_bfd_storage::msymbol_hash_size;
      for (minimal_symbol *msymbol = per_bfd->msymbol_demangled_hash[hash];
	   msymbol != nullptr; msymbol = msymbol->demangled_hash_next)
	if (name_match (msymbol->search_name (), lookup_name, nullptr)
	    && callback (msymbol))
	  return true;
    }
  return false;
}

/* Offer the symbols of OBJFILE's demangled buckets that LOOKUP_NAME
   matches.  */

static void
lookup_minimal_symbol_demangled (const lookup_name_info &lookup_name,
				 const char *sfile, struct objfile *objfile,
				 found_minimal_symbols &found)
{
  for_each_demangled_match (objfile, lookup_name,
			    [&] (minimal_symbol *msymbol)
			    {
			      return found.maybe_collect (sfile, objfile,
							  msymbol);
			    });
}

// Goes through the objfiles in program space order, trying linkage names before demangled ones,
// and stops at the first external symbol. Otherwise every matching objfile is searched, and the
// result is the last file-local symbol kept, else the first trampoline, else empty. The linkage
// hash is computed once because all objfiles use the same table size.
bound_minimal_symbol
lookup_minimal_symbol (const char *name, const char *sfile,
		       struct objfile *objf)
{
  found_minimal_symbols found;

  unsigned int mangled_hash
    = msymbol_hash (name) % objfile_per_bfd_storage::msymbol_hash_size;

  // Only base names are compared, so any directory part in SFILE is dropped.
  if (sfile != nullptr)
    sfile = lbasename (sfile);

  lookup_name_info lookup_name (name, symbol_name_match_type::FULL);

  for (objfile *objfile : current_program_space->objfiles ())
    {
      if (found.external_symbol.minsym != nullptr)
	break;

      if (!objfile_matches (objfile, objf))
	continue;

      symbol_lookup_debug_printf ("lookup_minimal_symbol (%s, %s, %s)",
				  name, sfile != nullptr ? sfile : "NULL",
				  objfile_debug_name (objfile));

      lookup_minimal_symbol_mangled (name, sfile, objfile,
				     objfile->per_bfd->msymbol_hash,
				     mangled_hash, found);

      // File-local and trampoline hits do not suppress this second pass, as the demangled names
      // may still yield an external symbol.
      if (found.external_symbol.minsym == nullptr)
	lookup_minimal_symbol_demangled (lookup_name, sfile, objfile, found);
    }

  if (found.external_symbol.minsym != nullptr)
    {
      symbol_lookup_debug_printf
	("lookup_minimal_symbol (...) = %s (external)",
	 host_address_to_string (found.external_symbol.minsym));
      return found.external_symbol;
    }
  if (found.file_symbol.minsym != nullptr)
    {
      symbol_lookup_debug_printf
	("lookup_minimal_symbol (...) = %s (file-local)",
	 host_address_to_string (found.file_symbol.minsym));
      return found.file_symbol;
    }
  if (found.trampoline_symbol.minsym != nullptr)
    {
      symbol_lookup_debug_printf
	("lookup_minimal_symbol (...) = %s (trampoline)",
	 host_address_to_string (found.trampoline_symbol.minsym));
      return found.trampoline_symbol;
    }

  symbol_lookup_debug_printf ("lookup_minimal_symbol (...) = NULL");
  return {};
}

bound_minimal_symbol
lookup_bound_minimal_symbol (const char *name)
{
  return lookup_minimal_symbol (name, nullptr, nullptr);
}

// The result is true on failure: false means the symbol was found and *ADDR set. When nothing is
// found *ADDR is left as it was.
bool
find_minimal_symbol_address (const char *name, CORE_ADDR *addr,
			     struct objfile *objfile)
{
  bound_minimal_symbol sym = lookup_minimal_symbol (name, nullptr, objfile);
  if (sym.minsym != nullptr)
    *addr = sym.value_address ();
  return sym.minsym == nullptr;
}

// Searches OBJF alone, not its separate debug files. A true result from CALLBACK ends the whole
// walk, so the demangled pass is then skipped. A symbol that matches by both names can reach
// CALLBACK in both passes.
void
iterate_over_minimal_symbols
  (struct objfile *objf, const lookup_name_info &lookup_name,
   vorn::function_view<bool (struct minimal_symbol *)> callback)
{
  /* The linkage names first.  */
  {
    const char *name = lookup_name.c_str ();
    unsigned int hash
      = msymbol_hash (name) % objfile_per_bfd_storage::msymbol_hash_size;
    for (minimal_symbol *iter = objf->per_bfd->msymbol_hash[hash];
	 iter != nullptr; iter = iter->hash_next)
      if (msymbol_name_cmp (iter->linkage_name (), name) == 0)
	if (callback (iter))
	  return;
  }

  /* Then the search names of each language with entries.  */
  for_each_demangled_match (objf, lookup_name, callback);
}

// Finds a global data symbol by its exact linkage name in OBJF or its separate debug files.
// File-local types are skipped, since an unrelated static variable may bear the same name.
bound_minimal_symbol
lookup_minimal_symbol_linkage (const char *name, struct objfile *objf)
{
  unsigned int hash
    = msymbol_hash (name) % objfile_per_bfd_storage::msymbol_hash_size;

  for (objfile *objfile : objf->separate_debug_objfiles ())
    for (minimal_symbol *msymbol = objfile->per_bfd->msymbol_hash[hash];
	 msymbol != nullptr; msymbol = msymbol->hash_next)
      if (strcmp (msymbol->linkage_name (), name) == 0
	  && (msymbol->type () == mst_data || msymbol->type () == mst_bss))
	return { msymbol, objfile };

  return {};
}

// A global function is returned at once, while a file-local one is only remembered in case no
// global one follows in this or a later objfile. Of several file-local matches the last one seen
// is returned.
bound_minimal_symbol
lookup_minimal_symbol_text (const char *name, struct objfile *objf)
{
  bound_minimal_symbol found_file_symbol;
  unsigned int hash
    = msymbol_hash (name) % objfile_per_bfd_storage::msymbol_hash_size;

  for (objfile *objfile : current_program_space->objfiles ())
    {
      if (!objfile_matches (objfile, objf))
	continue;
      for (minimal_symbol *msymbol = objfile->per_bfd->msymbol_hash[hash];
	   msymbol != nullptr; msymbol = msymbol->hash_next)
	if (strcmp (msymbol->linkage_name (), name) == 0
	    && (msymbol->type () == mst_text
		|| msymbol->type () == mst_text_gnu_ifunc
		|| msymbol->type () == mst_file_text))
	  {
	    switch (msymbol->type ())
	      {
	      case mst_file_text:
		found_file_symbol = { msymbol, objfile };
		break;
	      default:
		return { msymbol, objfile };
	      }
	  }
    }

  return found_file_symbol;
}

// Both the name and the relocated address must match, which tells apart symbols that share a name.
// The result does not say which objfile the symbol came from.
struct minimal_symbol *
lookup_minimal_symbol_by_pc_name (CORE_ADDR pc, const char *name,
				  struct objfile *objf)
{
  unsigned int hash
    = msymbol_hash (name) % objfile_per_bfd_storage::msymbol_hash_size;

  for (objfile *objfile : current_program_space->objfiles ())
    {
      if (!objfile_matches (objfile, objf))
	continue;
      for (minimal_symbol *msymbol = objfile->per_bfd->msymbol_hash[hash];
	   msymbol != nullptr; msymbol = msymbol->hash_next)
	if (msymbol->value_address (objfile) == pc
	    && strcmp (msymbol->linkage_name (), name) == 0)
	  return msymbol;
    }

  return nullptr;
}

/* The look-up by address.  */

static minimal_symbol_type
msym_prefer_to_msym_type (lookup_msym_prefer prefer)
{
  switch (prefer)
    {
    case lookup_msym_prefer::TEXT:
      return mst_text;
    case lookup_msym_prefer::TRAMPOLINE:
      return mst_solib_trampoline;
    case lookup_msym_prefer::GNU_IFUNC:
      return mst_text_gnu_ifunc;
    }

  internal_error (_("%s: unhandled lookup_msym_prefer"),
		  "msym_prefer_to_msym_type");
}

/* Whether PC lies in OBJFILE's loaded range of SECTION.  */

static bool
frob_address_in_section (const obj_section &s, CORE_ADDR pc)
{
  // The range is half open: an address equal to endaddr belongs to the next section, if any.
  return s.the_bfd_section != nullptr && s.addr () <= pc
	 && pc < s.endaddr ();
}

// Searches the objfile of SECTION and its separate debug files, each by binary search followed by
// a walk down to a symbol that can hold the address. Among their candidates the one with the
// highest raw address wins. PREVIOUS, if given, receives the nearest sized symbol that ended
// before the address; it can be set even though another objfile supplies a result.
bound_minimal_symbol
lookup_minimal_symbol_by_pc_section (CORE_ADDR pc_in,
				     struct obj_section *section,
				     lookup_msym_prefer prefer,
				     bound_minimal_symbol *previous)
{
  if (previous != nullptr)
    {
      // Cleared before any return, so the caller never reads a stale value.
      previous->minsym = nullptr;
      previous->objfile = nullptr;
    }

  if (section == nullptr)
    {
      section = find_pc_section (pc_in);
      if (section == nullptr)
	return {};
    }

  minimal_symbol_type want_type = msym_prefer_to_msym_type (prefer);

  bound_minimal_symbol best;

  for (objfile *objfile : section->objfile->separate_debug_objfiles ())
    {
      int count = objfile->per_bfd->minimal_symbol_count;
      if (count <= 0)
	continue;
      minimal_symbol *msymbol = objfile->per_bfd->msymbols.get ();

      /* The PC unrelocated, by the first section of this objfile that
	 holds it.  */
      CORE_ADDR pc = 0;
      bool in_objfile = false;
      for (const obj_section &s : objfile->sections)
	if (frob_address_in_section (s, pc_in))
	  {
	    // The symbol array is sorted by raw address, so the search must use the unrelocated PC. It
	    // is worked out anew for each objfile, as section offsets may differ between them.
	    pc = pc_in - s.offset ();
	    in_objfile = true;
	    break;
	  }
      if (!in_objfile)
	continue;

      // This also sets up the search below, which needs the symbol at LO to be at or below PC.
      if (pc < msymbol[0].value_raw_address ())
	continue;

      // Take addresses 0x10, 0x20, 0x30 and 0x40 with PC 0x25. From lo 0, hi 3 the middle is 1,
      // below PC, so lo becomes 1; the next middle is 2, so hi becomes 2; then the middle equals
      // lo, hi becomes 1 and the loop ends at 0x20. Without the mid == lo test, neighbouring
      // bounds would never meet.
      int lo = 0;
      int hi = count - 1;

      /* The last symbol at or below PC.  */
      while (msymbol[hi].value_raw_address () > pc)
	{
	  int mid = (lo + hi) / 2;
	  if (msymbol[mid].value_raw_address () >= pc || mid == lo)
	    hi = mid;
	  else
	    lo = mid;
	}

      /* The last of a run of equal addresses.  */
      while (hi < count - 1
	     && (msymbol[hi].value_raw_address ()
		 == msymbol[hi + 1].value_raw_address ()))
	hi++;

      // Index of the first sizeless symbol met on the way down, which is the one nearest to PC, or
      // -1.
      int best_zero_sized = -1;

      /* Step down past symbols that cannot hold PC or lose to a
	 neighbour.  */
      while (hi >= 0)
	{
	  if (msymbol[hi].type () == mst_abs)
	    {
	      hi--;
	      continue;
	    }

	  // Neighbouring addresses may belong to different sections, and such a symbol must not be
	  // taken for code in this one. A symbol without a section index skips this test.
	  if (msymbol[hi].section_index () >= 0
	      && !matching_obj_sections (msymbol[hi].obj_section (objfile),
					 section))
	    {
	      hi--;
	      continue;
	    }

	  /* Of a symbol of another type and a twin of the wanted type at
	     the same place, the twin wins.  */
	  if (hi > 0
	      && msymbol[hi].type () != want_type
	      && msymbol[hi - 1].type () == want_type
	      && (msymbol[hi].size () == msymbol[hi - 1].size ())
	      && (msymbol[hi].value_raw_address ()
		  == msymbol[hi - 1].value_raw_address ())
	      && (msymbol[hi].obj_section (objfile)
		  == msymbol[hi - 1].obj_section (objfile)))
	    {
	      hi--;
	      continue;
	    }

	  /* A label without size is a fallback only.  */
	  if (msymbol[hi].size () == 0)
	    {
	      // Only the first is kept, since those met later lie no higher. The walk goes on because
	      // a sized symbol below may really enclose PC.
	      if (best_zero_sized == -1)
		best_zero_sized = hi;
	      hi--;
	      continue;
	    }

	  /* A symbol that ends before PC while the one below it encloses
	     PC yields to that one.  */
	  if (hi > 0
	      && pc >= (msymbol[hi].value_raw_address ()
			+ msymbol[hi].size ())
	      && pc < (msymbol[hi - 1].value_raw_address ()
		       + msymbol[hi - 1].size ()))
	    {
	      // With an outer symbol at 0x100 of size 0x80 and an inner one at 0x120 of size 0x10, PC
	      // 0x150 is past the inner end 0x130 but before the outer end 0x180, so the outer one is
	      // taken. Only the direct neighbour is examined.
	      hi--;
	      continue;
	    }

	  break;
	}

      if (hi < 0)
	{
	  // Neither a sized nor a sizeless symbol is left, so the next objfile is tried.
	  if (best_zero_sized == -1)
	    continue;
	  hi = best_zero_sized;
	}

      /* A sized symbol that ends before PC does not hold it.  */
      if (msymbol[hi].size () != 0
	  && pc >= (msymbol[hi].value_raw_address () + msymbol[hi].size ()))
	{
	  // With a function at 0x100 of size 0x40 and a label at 0x200, PC 0x210 lies past the
	  // function's end, so the label is used. Without the label this objfile has no answer, and
	  // the function is only offered as PREVIOUS.
	  if (best_zero_sized != -1)
	    hi = best_zero_sized;
	  else
	    {
	      if (previous != nullptr)
		{
		  if (previous->minsym == nullptr
		      || (previous->minsym->value_raw_address ()
			  < msymbol[hi].value_raw_address ()))
		    {
		      previous->minsym = &msymbol[hi];
		      previous->objfile = objfile;
		    }
		}
	      continue;
	    }
	}

      // The test is strict, so on equal addresses the objfile searched first keeps its symbol.
      if (best.minsym == nullptr
	  || (best.minsym->value_raw_address ()
	      < msymbol[hi].value_raw_address ()))
	{
	  best.minsym = &msymbol[hi];
	  best.objfile = objfile;
	}
    }

  return best;
}

bound_minimal_symbol
lookup_minimal_symbol_by_pc (CORE_ADDR pc)
{
  return lookup_minimal_symbol_by_pc_section (pc, nullptr);
}

// The preference makes the look-up choose an ifunc over a twin of another type at the same
// address. The type must still be tested, as the look-up returns whatever symbol it finds there.
bool
in_gnu_ifunc_stub (CORE_ADDR pc)
{
  bound_minimal_symbol msymbol
    = lookup_minimal_symbol_by_pc_section (pc, nullptr,
					   lookup_msym_prefer::GNU_IFUNC);
  return msymbol.minsym != nullptr
	 && msymbol.minsym->type () == mst_text_gnu_ifunc;
}

CORE_ADDR
minimal_symbol_upper_bound (bound_minimal_symbol minsym)
{
  vorn_assert (minsym.minsym != nullptr);

  if (minsym.minsym->size () != 0)
    return minsym.value_address () + minsym.minsym->size ();

  /* The next symbol of the same section at another address, else the
     section's end.  */
  struct obj_section *obj_section = minsym.obj_section ();
  // Going forward finds the nearest higher address only because install sorted the array. The
  // symbol itself and its aliases at the same address fail the first test and are stepped over.
  minimal_symbol *iter = minsym.minsym;
  minimal_symbol *past_the_end = minsym.objfile->msymbols_end ();
  while (iter < past_the_end)
    {
      if (iter->value_raw_address ()
	  != minsym.minsym->value_raw_address ()
	  && iter->section_index () == minsym.minsym->section_index ())
	break;
      ++iter;
    }

  CORE_ADDR result;
  if (iter < past_the_end && obj_section != nullptr
      && iter->value_address (minsym.objfile) < obj_section->endaddr ())
    result = iter->value_address (minsym.objfile);
  else
    {
      // A sizeless symbol thus needs a valid section: without one there is no bound to return and
      // the assertion fails.
      vorn_assert (obj_section != nullptr);
      result = obj_section->endaddr ();
    }

  return result;
}

// Text symbols are taken as functions at their own address, while data symbols count only if they
// are descriptors. On a false result *FUNC_ADDRESS_P is not written.
bool
msymbol_is_function (struct objfile *objfile, minimal_symbol *minsym,
		     CORE_ADDR *func_address_p)
{
  CORE_ADDR msym_addr = minsym->value_address (objfile);

  switch (minsym->type ())
    {
    case mst_slot_got_plt:
    case mst_data:
    case mst_bss:
    case mst_abs:
    case mst_file_data:
    case mst_file_bss:
    case mst_data_gnu_ifunc:
      {
	/* Data that converts as a function pointer to another address is
	   a function descriptor.  */
	CORE_ADDR pc = vornarch_convert_from_func_ptr_addr
	  (objfile->arch (), msym_addr, current_inferior ()->top_target ());
	if (pc == msym_addr)
	  return false;
	if (func_address_p != nullptr)
	  *func_address_p = pc;
	return true;
      }

    case mst_file_text:
      {
	/* The cold part of a split function is no function entry.  */
	const char *name = minsym->natural_name ();
	// For "foo [clone .cold]" the rest is "]"; for "foo [clone .cold.3]" it is ".3]", and skipping
	// the digits leaves "]". Both are rejected. A name such as "foo [clone .coldish]" leaves
	// "ish]" and still counts as a function. The length test guards the read of the last
	// character.
	size_t len = strlen (name);
	const char *cold = strstr (name, " [clone .cold");
	if (len > 0 && name[len - 1] == ']' && cold != nullptr)
	  {
	    const char *rest = cold + strlen (" [clone .cold");
	    if (strcmp (rest, "]") == 0)
	      return false;
	    if (rest[0] == '.' && isdigit ((unsigned char) rest[1]))
	      {
		const char *p = rest + 1;
		while (isdigit ((unsigned char) *p))
		  p++;
		if (strcmp (p, "]") == 0)
		  return false;
	      }
	  }
      }
      /* Fall through.  */
    default:
      if (func_address_p != nullptr)
	*func_address_p = msym_addr;
      return true;
    }
}

// Returns 0 when PC is not in a trampoline or no function of that name is found. The target is
// sought by scanning every symbol of every objfile, so the first match in objfile order decides.
CORE_ADDR
find_solib_trampoline_target (frame_info_ptr frame, CORE_ADDR pc)
{
  bound_minimal_symbol msymbol
    = lookup_minimal_symbol_by_pc_section (pc, nullptr,
					   lookup_msym_prefer::TRAMPOLINE);

  if (msymbol.minsym == nullptr
      || msymbol.minsym->type () != mst_solib_trampoline)
    return 0;

  for (objfile *objfile : current_program_space->objfiles ())
    for (minimal_symbol *msym = objfile->msymbols_begin ();
	 msym < objfile->msymbols_end (); ++msym)
      {
	/* The trampoline's own function, by its exact name.  */
	if ((msym->type () == mst_text
	     || msym->type () == mst_text_gnu_ifunc
	     || msym->type () == mst_data
	     || msym->type () == mst_data_gnu_ifunc)
	    && strcmp (msym->linkage_name (),
		       msymbol.minsym->linkage_name ()) == 0)
	  {
	    // Data types are let through above because they may be descriptors. When one is not, the
	    // scan goes on to the next symbol, and FUNC is read only after a true result.
	    CORE_ADDR func;
	    if (msymbol_is_function (objfile, msym, &func))
	      return func;
	  }
      }

  return 0;
}

/* Recording and installing.  */

/* A bunch of recorded symbols.  */
struct msym_bunch
{
  // The newest bunch is at the head and is the only one that can be partly filled; install relies
  // on this.
  struct msym_bunch *next;
  struct minimal_symbol contents[minimal_symbol_reader::BUNCH_SIZE];
};

minimal_symbol_reader::minimal_symbol_reader (struct objfile *obj)
  : m_objfile (obj),
    m_msym_bunch (nullptr),
    /* The first record allocates a bunch.  */
    m_msym_bunch_index (BUNCH_SIZE),
    m_msym_count (0)
{
}

// Frees the recorded symbols but not their names, which live on the BFD's obstack or belong to the
// caller. Symbols that install copied are unaffected.
minimal_symbol_reader::~minimal_symbol_reader ()
{
  struct msym_bunch *next;

  while (m_msym_bunch != nullptr)
    {
      next = m_msym_bunch->next;
      xfree (m_msym_bunch);
      m_msym_bunch = next;
    }
}

static const char *
mst_str (minimal_symbol_type t)
{
#define MST_TO_STR(x) case x: return #x;
  switch (t)
    {
      MST_TO_STR (mst_unknown);
      MST_TO_STR (mst_text);
      MST_TO_STR (mst_text_gnu_ifunc);
      MST_TO_STR (mst_data_gnu_ifunc);
      MST_TO_STR (mst_slot_got_plt);
      MST_TO_STR (mst_data);
      MST_TO_STR (mst_bss);
      MST_TO_STR (mst_abs);
      MST_TO_STR (mst_solib_trampoline);
      MST_TO_STR (mst_file_text);
      MST_TO_STR (mst_file_data);
      MST_TO_STR (mst_file_bss);
    default:
      return "mst_???";
    }
#undef MST_TO_STR
}

// Derives the section from the type for readers that do not know it. Types outside the three
// groups, such as mst_abs, get -1, so value_address adds no offset to them. The name is copied.
void
minimal_symbol_reader::record (const char *name, CORE_ADDR address,
			       enum minimal_symbol_type ms_type)
{
  int section;

  switch (ms_type)
    {
    case mst_text:
    case mst_text_gnu_ifunc:
    case mst_file_text:
    case mst_solib_trampoline:
      section = SECT_OFF_TEXT (m_objfile);
      break;
    case mst_data:
    case mst_data_gnu_ifunc:
    case mst_file_data:
      section = SECT_OFF_DATA (m_objfile);
      break;
    case mst_bss:
    case mst_file_bss:
      section = SECT_OFF_BSS (m_objfile);
      break;
    default:
      section = -1;
    }

  record_full (name != nullptr ? name : "", true, address, ms_type, section);
}

// Returns the new symbol so that the reader can fill in more, or null when the name is a marker
// that is not recorded. The pointer refers to a bunch, and install copies the contents, so changes
// made after install do not reach the BFD's table.
struct minimal_symbol *
minimal_symbol_reader::record_full (std::string_view name, bool copy_name,
				    CORE_ADDR address,
				    enum minimal_symbol_type ms_type,
				    int section)
{
  struct msym_bunch *newobj;
  struct minimal_symbol *msymbol;

  /* Compiler markers, not symbols.  */
  if (ms_type == mst_file_text && (name == "gcc_compiled."
				   || name == "gcc2_compiled."))
    return nullptr;

  /* The format's leading character is no part of the name.  */
  bfd *abfd = m_objfile->obfd.get ();
  if (abfd == nullptr
      && current_program_space->symfile_object_file != nullptr)
    abfd = current_program_space->symfile_object_file->obfd.get ();
  if (abfd != nullptr)
    {
      // One character at most is removed: with '_' as the leading character, "_main" is stored as
      // "main" and "__foo" as "_foo".
      char leading_char = bfd_get_symbol_leading_char (abfd);
      if (leading_char != '\0' && !name.empty () && name[0] == leading_char)
	name = name.substr (1);
    }

  // This prefix is tested after the leading character has been removed, whereas the two markers
  // above are compared with the name as given.
  if (ms_type == mst_file_text && name.substr (0, 14) == "__gnu_compiled")
    return nullptr;

  if (symtab_create_debug >= 2)
    debug_prefixed_printf ("symtab-create", "record_full",
			   "recording minsym:  %-21s  %18s  %4d  %.*s",
			   mst_str (ms_type), hex_string (address), section,
			   (int) name.size (), name.data ());

  // Also true for the very first record, since the constructor starts the index at BUNCH_SIZE. The
  // new bunch is zeroed and becomes the head.
  if (m_msym_bunch_index == BUNCH_SIZE)
    {
      newobj = XCNEW (struct msym_bunch);
      m_msym_bunch_index = 0;
      newobj->next = m_msym_bunch;
      m_msym_bunch = newobj;
    }
  msymbol = &m_msym_bunch->contents[m_msym_bunch_index];
  msymbol->set_language (language_auto,
			 &m_objfile->per_bfd->storage_obstack);

  // Without a copy, NAME must be null-terminated and outlive the BFD's symbols, because it is
  // later read as a C string. The copy gets its terminator from obstack_strndup, so a view into a
  // larger string is fine in that case.
  if (copy_name)
    msymbol->m_name = obstack_strndup (&m_objfile->per_bfd->storage_obstack,
				       name.data (), name.size ());
  else
    msymbol->m_name = name.data ();

  msymbol->set_value_address (address);
  msymbol->set_section_index (section);

  msymbol->set_type (ms_type);

  /* A second read of a BFD whose symbols were installed records over the
     same slot, so that memory does not grow; install drops it.  */
  if (!m_objfile->per_bfd->minsyms_read)
    {
      // When the index does not advance, the next record overwrites this symbol, so a pointer
      // returned in that state is good only until then.
      m_msym_bunch_index++;
      m_objfile->per_bfd->n_minsyms++;
    }
  m_msym_count++;
  return msymbol;
}

/* The install order: by raw address, then by name (a nameless symbol
   first).  */

static inline bool
minimal_symbol_is_less_than (const minimal_symbol &fn1,
			     const minimal_symbol &fn2)
{
  // Raw addresses keep the order valid wherever the objfile is loaded. The binary search by PC and
  // minimal_symbol_upper_bound both depend on it, and the name as second key brings duplicates
  // together for compaction.
  if (fn1.value_raw_address () != fn2.value_raw_address ())
    return fn1.value_raw_address () < fn2.value_raw_address ();

  const char *name1 = fn1.linkage_name ();
  const char *name2 = fn2.linkage_name ();

  if (name1 && name2)
    return strcmp (name1, name2) < 0;
  else if (name2)
    return true;
  else
    return false;
}

/* Drop each symbol equal to its successor (address, section, name); the
   successor takes its type when it has none.  The new count.  */

static int
compact_minimal_symbols (struct minimal_symbol *msymbol, int mcount)
{
  struct minimal_symbol *copyfrom;
  struct minimal_symbol *copyto;

  if (mcount > 0)
    {
      // Only neighbours are compared, so the array must be sorted first. For f, f, g the first f
      // is skipped, the second moves to slot 0, and g, which has no successor to compare with, is
      // copied after the loop; the count drops from 3 to 2.
      copyfrom = copyto = msymbol;
      while (copyfrom < msymbol + mcount - 1)
	{
	  if (copyfrom->value_raw_address ()
	      == (copyfrom + 1)->value_raw_address ()
	      && (copyfrom->section_index ()
		  == (copyfrom + 1)->section_index ())
	      && strcmp (copyfrom->linkage_name (),
			 (copyfrom + 1)->linkage_name ()) == 0)
	    {
	      if ((copyfrom + 1)->type () == mst_unknown)
		(copyfrom + 1)->set_type (copyfrom->type ());

	      copyfrom++;
	    }
	  else
	    *copyto++ = *copyfrom++;
	}
      *copyto++ = *copyfrom++;
      mcount = copyto - msymbol;
    }
  return mcount;
}

/* Push MSYM at the head of its bucket of TABLE.  */

static inline void
add_minsym_to_hash_table (struct minimal_symbol *sym,
			  struct minimal_symbol **table,
			  unsigned int hash_value)
{
  // A null link is taken to mean that the symbol is not in a table yet, so install must clear the
  // links before it inserts anything. Pushing at the head means that, of equal names, the one
  // inserted last is found first.
  if (sym->hash_next == nullptr)
    {
      unsigned int hash
	= hash_value % objfile_per_bfd_storage::msymbol_hash_size;

      sym->hash_next = table[hash];
      table[hash] = sym;
    }
}

static inline void
add_minsym_to_demangled_hash_table (struct minimal_symbol *sym,
				    struct objfile *objfile,
				    unsigned int hash_value)
{
  if (sym->demangled_hash_next == nullptr)
    {
      // Without this bit for_each_demangled_match would skip the language and the symbol could not
      // be found by its demangled name.
      objfile->per_bfd->demangled_hash_languages
	|= 1u << sym->language ();

      struct minimal_symbol **table
	= objfile->per_bfd->msymbol_demangled_hash;
      unsigned int hash_index
	= hash_value % objfile_per_bfd_storage::msymbol_hash_size;

      sym->demangled_hash_next = table[hash_index];
      table[hash_index] = sym;
    }
}

/* The hashes of one symbol, computed on a worker.  */
struct computed_hash_values
{
  // Worked out before the lock is taken, so the locked part need not go over the names again to
  // get them. The demangled hash is set only when the search name differs from the linkage name.
  size_t name_length;
  hashval_t mangled_name_hash;
  unsigned int minsym_hash;
  unsigned int minsym_demangled_hash;
};

// Merges the symbols already on the BFD with the recorded ones, sorts and compacts them, and gives
// the BFD the new array. Workers then set names and compute hashes, and one thread fills the
// tables. Hashing must follow compaction because the tables hold pointers into the final array.
// Pointers into the BFD's earlier array are stale afterwards.
void
minimal_symbol_reader::install ()
{
  int mcount;
  struct msym_bunch *bunch;
  struct minimal_symbol *msymbols;
  int alloc_count;

  // The BFD's symbols may be shared with other objfiles, so they are left alone; what was recorded
  // goes away with the reader.
  if (m_objfile->per_bfd->minsyms_read)
    return;

  if (m_msym_count > 0)
    {
      symtab_create_debug_printf ("installing %d minimal symbols of "
				  "objfile %s",
				  m_msym_count, objfile_name (m_objfile));

      /* The symbols already installed on this BFD, then every bunch.  */
      alloc_count = m_msym_count + m_objfile->per_bfd->minimal_symbol_count;
      vorn::unique_xmalloc_ptr<minimal_symbol>
	msym_holder (XNEWVEC (minimal_symbol, alloc_count));
      msymbols = msym_holder.get ();

      if (m_objfile->per_bfd->minimal_symbol_count)
	memcpy (msymbols, m_objfile->msymbols_begin (),
		m_objfile->per_bfd->minimal_symbol_count
		* sizeof (struct minimal_symbol));

      mcount = m_objfile->per_bfd->minimal_symbol_count;

      for (bunch = m_msym_bunch; bunch != nullptr; bunch = bunch->next)
	{
	  // The index counts only the head bunch, and is then set to BUNCH_SIZE for the older, full
	  // ones. Three bunches whose newest holds 5 symbols yield 5, then twice BUNCH_SIZE.
	  for (int bindex = 0; bindex < m_msym_bunch_index; bindex++, mcount++)
	    msymbols[mcount] = bunch->contents[bindex];
	  m_msym_bunch_index = BUNCH_SIZE;
	}

      std::sort (msymbols, msymbols + mcount, minimal_symbol_is_less_than);

      mcount = compact_minimal_symbols (msymbols, mcount);
      msym_holder.reset (XRESIZEVEC (struct minimal_symbol,
				     msym_holder.release (),
				     mcount));

      /* The old tables pointed into the old array.  */
      if (m_objfile->per_bfd->minimal_symbol_count != 0)
	{
	  std::fill (std::begin (m_objfile->per_bfd->msymbol_hash),
		     std::end (m_objfile->per_bfd->msymbol_hash), nullptr);
	  std::fill (std::begin (m_objfile->per_bfd->msymbol_demangled_hash),
		     std::end (m_objfile->per_bfd->msymbol_demangled_hash),
		     nullptr);
	}

      m_objfile->per_bfd->minimal_symbol_count = mcount;
      m_objfile->per_bfd->msymbols.reset
	((minimal_symbol *) msym_holder.release ());

      msymbols = m_objfile->per_bfd->msymbols.get ();

      /* Names and hashes on the worker pool; only the shared
	 demangled-name table is entered under the lock.  */
      std::mutex demangled_mutex;
      // One element per symbol left after compaction, at the same index. Each worker writes only
      // the elements of its own range, so this needs no lock.
      std::vector<computed_hash_values> hash_values (mcount);

      vorn::parallel_for_each
	(10, &msymbols[0], &msymbols[mcount],
	 [&] (minimal_symbol *start, minimal_symbol *end)
	 {
	   for (minimal_symbol *msym = start; msym < end; ++msym)
	     {
	       size_t idx = msym - msymbols;
	       hash_values[idx].name_length = strlen (msym->linkage_name ());
	       if (!msym->name_set)
		 {
		   /* This will be freed later, by compute_and_set_names.  */
		   vorn::unique_xmalloc_ptr<char> demangled_name
		     = symbol_find_demangled_name (msym,
						   msym->linkage_name ());
		   msym->set_demangled_name
		     (demangled_name.release (),
		      &m_objfile->per_bfd->storage_obstack);
		   msym->name_set = 1;
		 }
	       hash_values[idx].mangled_name_hash
		 = iterative_hash (msym->linkage_name (),
				   hash_values[idx].name_length, 0);
	       // Must be the hash that the look-ups use for linkage names. It is stored whole and
	       // reduced to a bucket index on insertion.
	       hash_values[idx].minsym_hash
		 = msymbol_hash (msym->linkage_name ());
	       if (msym->search_name () != msym->linkage_name ())
		 hash_values[idx].minsym_demangled_hash
		   = search_name_hash (msym->language (), msym->search_name ());
	     }
	   {
	     // Taken once per range rather than once per symbol, after all the demangling and hashing
	     // of that range, so workers wait for each other as little as possible.
	     std::lock_guard<std::mutex> guard (demangled_mutex);
	     for (minimal_symbol *msym = start; msym < end; ++msym)
	       {
		 size_t idx = msym - msymbols;
		 msym->compute_and_set_names
		   (std::string_view (msym->linkage_name (),
				      hash_values[idx].name_length),
		    false,
		    m_objfile->per_bfd,
		    hash_values[idx].mangled_name_hash);
	       }
	   }
	 });

      // Symbols copied from the earlier array bring links into that array. Left in place, they
      // would make the insert functions skip the symbol. All links are cleared in a pass of their
      // own before the first insertion.
      for (int i = 0; i < mcount; i++)
	{
	  msymbols[i].hash_next = nullptr;
	  msymbols[i].demangled_hash_next = nullptr;
	}
      for (int i = 0; i < mcount; i++)
	{
	  // The tables are not locked, so they are filled here after the workers have finished. Since
	  // the array is in ascending order and each insertion goes to the head, a bucket lists higher
	  // addresses first.
	  add_minsym_to_hash_table (&msymbols[i],
				    m_objfile->per_bfd->msymbol_hash,
				    hash_values[i].minsym_hash);
	  // This compares pointers, not text, just as the worker did when it decided whether to
	  // compute the demangled hash. A symbol without a separate search name is found through its
	  // linkage name alone.
	  if (msymbols[i].search_name () != msymbols[i].linkage_name ())
	    add_minsym_to_demangled_hash_table
	      (&msymbols[i], m_objfile, hash_values[i].minsym_demangled_hash);
	}
    }

  /* What a PC's minimal symbol was may change the unit found for it.  */
  clear_pc_function_cache ();
}
