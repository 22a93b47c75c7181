// Ada symbol lookup: every definition a name may denote, from local
// blocks, renamings and all object files, with the per-program-space
// cache of global results; and the choice among overloaded candidates,
// by argument and context types or by the user through a menu.

#include "vorn/defs.h"

#include <safe-ctype.h>
#include <string.h>

#include <algorithm>

#include "vorn/ada-lang.h"
#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/frame.h"
#include "vorn/minsyms.h"
#include "vorn/namespace.h"
#include "vorn/objfiles.h"
#include "vorn/parse.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/top.h"
#include "vorn/typeprint.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vornsupport/vorn_obstack.h"

/* The symbol cache.  */

#define HASH_SIZE 1009

// One remembered answer for a name and domain. A null sym is an answer too: it records that a full
// search found nothing, so the object files need not be walked again for that name.
struct cache_entry
{
  const char *name;
  domain_enum domain;
  struct symbol *sym;
  const struct block *block;
  struct cache_entry *next;
};

// A chained hash table. Entries and their copies of the names are allocated from cache_space, so
// they are released together when the object is destroyed, not one by one.
struct ada_symbol_cache
{
  auto_obstack cache_space;
  struct cache_entry *root[HASH_SIZE] {};
};

// sym_cache stays null until a lookup first needs it, and becomes null again when the cache is
// cleared.
struct ada_pspace_data
{
  std::unique_ptr<ada_symbol_cache> sym_cache;
};

static const registry<program_space>::key<ada_pspace_data>
  ada_pspace_data_handle;

// Creates the data on first use, so callers can use the result without a null check.
static struct ada_pspace_data *
get_ada_pspace_data (struct program_space *pspace)
{
  struct ada_pspace_data *data = ada_pspace_data_handle.get (pspace);
  if (data == nullptr)
    data = ada_pspace_data_handle.emplace (pspace);
  return data;
}

// The returned pointer is owned by the program space's data and is valid until
// ada_clear_symbol_cache resets it; do not hold it across a clear.
static struct ada_symbol_cache *
ada_get_symbol_cache (struct program_space *pspace)
{
  struct ada_pspace_data *pspace_data = get_ada_pspace_data (pspace);

  if (pspace_data->sym_cache == nullptr)
    pspace_data->sym_cache.reset (new ada_symbol_cache);

  return pspace_data->sym_cache.get ();
}

// Affects the current program space alone; the next lookup builds an empty cache through
// ada_get_symbol_cache. Entries hold plain pointers to symbols and blocks, and negative answers as
// well, so both go stale once the set of loaded symbols changes.
void
ada_clear_symbol_cache ()
{
  struct ada_pspace_data *pspace_data
    = get_ada_pspace_data (current_program_space);
  pspace_data->sym_cache.reset ();
}

// Returns the address of the link that leads to the entry, either the root slot or the previous
// entry's next, or null on a miss. Domain and name must both agree, and the name is compared
// exactly, so "Foo" and "foo" have separate entries.
static struct cache_entry **
find_entry (const char *name, domain_enum domain)
{
  struct ada_symbol_cache *sym_cache
    = ada_get_symbol_cache (current_program_space);
  // cache_symbol must compute the bucket in the same way, or the entries it adds would not be
  // found here.
  int h = msymbol_hash (name) % HASH_SIZE;
  struct cache_entry **e;

  for (e = &sym_cache->root[h]; *e != nullptr; e = &(*e)->next)
    if (domain == (*e)->domain && strcmp (name, (*e)->name) == 0)
      return e;
  return nullptr;
}

// The return value says whether the answer is known, not whether a symbol exists: 1 with a null
// *SYM means the name is known to have no definition, while 0 means a search is still needed. On a
// miss neither output is written. A caller may pass null for an output it does not want.
static int
lookup_cached_symbol (const char *name, domain_enum domain,
		      struct symbol **sym, const struct block **block)
{
  struct cache_entry **e = find_entry (name, domain);

  if (e == nullptr)
    return 0;
  if (sym != nullptr)
    *sym = (*e)->sym;
  if (block != nullptr)
    *block = (*e)->block;
  return 1;
}

// Pushes the new entry at the head of its bucket without looking for an older one with the same
// key. find_entry walks from the head, so the newest entry wins.
static void
cache_symbol (const char *name, domain_enum domain, struct symbol *sym,
	      const struct block *block)
{
  /* Built-in types' symbols belong to no object file, and local symbols
     depend on where the lookup is made: neither is cached.  */
  if (sym != nullptr && !sym->is_objfile_owned ())
    return;
  if (sym != nullptr)
    {
      // A symbol counts as local when BLOCK is neither the global nor the static block of the unit
      // that defines it. Going through symtab () is possible here because symbols without an
      // object file have already been turned away.
      const struct blockvector *bv
	= sym->symtab ()->compunit ()->blockvector ();
      if (bv->global_block () != block && bv->static_block () != block)
	return;
    }

  struct ada_symbol_cache *sym_cache
    = ada_get_symbol_cache (current_program_space);
  int h = msymbol_hash (name) % HASH_SIZE;
  struct cache_entry *e = XOBNEW (&sym_cache->cache_space, cache_entry);
  e->next = sym_cache->root[h];
  sym_cache->root[h] = e;
  // Callers pass strings that may not outlive the call, such as the c_str () of a lookup name, so
  // the entry needs its own copy.
  e->name = obstack_strdup (&sym_cache->cache_space, name);
  e->sym = sym;
  e->domain = domain;
  e->block = block;
}

/* Duplicates.  */

/* Whether TYPE0 and TYPE1 are the same type as far as a lookup can tell.  */

static int
equiv_types (struct type *type0, struct type *type1)
{
  if (type0 == type1)
    return 1;
  if (type0 == nullptr || type1 == nullptr
      || type0->code () != type1->code ())
    return 0;
  // Units can each carry their own type object for one declaration, so records and enumerations
  // are also compared by name. Types of other codes, and unnamed ones, are equivalent only when
  // they are the same object.
  if ((type0->code () == TYPE_CODE_STRUCT
       || type0->code () == TYPE_CODE_ENUM)
      && ada_type_name (type0) != nullptr && ada_type_name (type1) != nullptr
      && strcmp (ada_type_name (type0), ada_type_name (type1)) == 0)
    return 1;
  return 0;
}

/* Whether SYM0 is the same entity as SYM1, or is less completely
   defined.  */

static int
lesseq_defined_than (struct symbol *sym0, struct symbol *sym1)
{
  if (sym0 == sym1)
    return 1;
  if (sym0->domain () != sym1->domain ()
      || sym0->aclass () != sym1->aclass ())
    return 0;

  switch (sym0->aclass ())
    {
    // The classes are equal at this point, so both symbols are undefined and keeping either one is
    // enough.
    case LOC_UNDEF:
      return 1;
    case LOC_TYPEDEF:
      {
	struct type *type0 = sym0->type ();
	struct type *type1 = sym1->type ();
	const char *name0 = sym0->linkage_name ();
	const char *name1 = sym1->linkage_name ();
	int len0 = strlen (name0);

	// The name test works in one direction only: SYM0 is the less complete one when SYM1's name is
	// SYM0's plus a "___XV" suffix. For "pack__rec" and "pack__rec___XVE", len0 is 9 and the text
	// at offset 9 starts with "___XV", so the first gives way to the second.
	return (type0->code () == type1->code ()
		&& (equiv_types (type0, type1)
		    || (len0 < (int) strlen (name1)
			&& strncmp (name0, name1, len0) == 0
			&& startswith (name1 + len0, "___XV"))));
      }
    case LOC_CONST:
      // Enumerals need the same value and an equivalent type. Two literals of one name from
      // differently named enumeration types therefore both survive as overloading candidates.
      return (sym0->value_longest () == sym1->value_longest ()
	      && (sym0->type () == sym1->type ()
		  || equiv_types (sym0->type (), sym1->type ())));

    case LOC_STATIC:
      {
	const char *name0 = sym0->linkage_name ();
	const char *name1 = sym1->linkage_name ();
	// An object described twice has the same linkage name and the same address; either alone would
	// not prove that the two are one object.
	return (strcmp (name0, name1) == 0
		&& sym0->value_address () == sym1->value_address ());
      }

    // Symbols of the remaining classes, functions and locals among them, are the same only when
    // the pointers are equal. This is what lets overloaded functions gather side by side in a
    // result list.
    default:
      return 0;
    }
}

// RESULT grows only when SYM is unrelated to everything already in it. If an entry is less
// completely defined than SYM, it is overwritten where it stands, so the order of the list, which
// reflects the order of the search, is preserved.
static void
add_defn_to_vec (std::vector<struct block_symbol> &result,
		 struct symbol *sym, const struct block *block)
{
  for (int i = result.size () - 1; i >= 0; i -= 1)
    {
      // This test has to come first: when two symbols are equivalent in both directions, the one
      // found earlier stays together with its block. Since local blocks are searched from the
      // inside out, that favors the inner declaration.
      if (lesseq_defined_than (sym, result[i].symbol))
	return;
      else if (lesseq_defined_than (result[i].symbol, sym))
	{
	  result[i].symbol = sym;
	  result[i].block = block;
	  return;
	}
    }

  struct block_symbol info;
  info.symbol = sym;
  info.block = block;
  result.push_back (info);
}

// An enumeration literal behaves like a function without parameters and can be overloaded, so it
// does not count as a nonfunction. An empty list gives false. The answer decides when
// ada_add_local_symbols stops climbing and whether ada_resolve_variable may use overload
// resolution.
bool
is_nonfunction (const std::vector<struct block_symbol> &syms)
{
  for (const block_symbol &sym : syms)
    if (sym.symbol->type ()->code () != TYPE_CODE_FUNC
	&& (sym.symbol->type ()->code () != TYPE_CODE_ENUM
	    || sym.symbol->aclass () != LOC_CONST))
      return true;

  return false;
}

// Recognizes by its name the placeholder type of a variable known without debug info. An unnamed
// type does not qualify.
static int
is_nondebugging_type (struct type *type)
{
  const char *name = ada_type_name (type);

  return name != nullptr && strcmp (name, "<variable, no debug info>") == 0;
}

/* Whether enumeration types TYPE1 and TYPE2 have the same literals with
   the same values, overloading digits aside.  */

static bool
ada_identical_enum_types_p (struct type *type1, struct type *type2)
{
  if (type1->num_fields () != type2->num_fields ())
    return false;

  // Compares the integer values before any names, as the cheaper test. Literals are paired by
  // position, so the same literals listed in another order do not match.
  for (int i = 0; i < type1->num_fields (); i++)
    if (type1->field (i).loc_enumval () != type2->field (i).loc_enumval ())
      return false;

  for (int i = 0; i < type1->num_fields (); i++)
    {
      const char *name_1 = type1->field (i).name ();
      const char *name_2 = type2->field (i).name ();
      int len_1 = strlen (name_1);
      int len_2 = strlen (name_2);

      // Only the lengths are adjusted; the names themselves still hold their digits, which is why
      // the comparison below is bounded by length.
      ada_remove_trailing_digits (name_1, &len_1);
      ada_remove_trailing_digits (name_2, &len_2);
      if (len_1 != len_2 || strncmp (name_1, name_2, len_1) != 0)
	return false;
    }

  return true;
}

// Runs the cheap checks over the whole list before comparing the types literal by literal.
// Comparing with the first symbol is enough, because these equalities carry over from one symbol
// to the next. SYMS must not be empty.
static bool
symbols_are_identical_enums (const std::vector<struct block_symbol> &syms)
{
  if (syms[0].symbol->type ()->code () != TYPE_CODE_ENUM)
    return false;

  for (size_t i = 1; i < syms.size (); i++)
    {
      if (syms[i].symbol->type ()->code () != TYPE_CODE_ENUM)
	return false;
      if (syms[i].symbol->value_longest () != syms[0].symbol->value_longest ())
	return false;
      if (syms[i].symbol->type ()->num_fields ()
	  != syms[0].symbol->type ()->num_fields ())
	return false;
    }

  for (size_t i = 1; i < syms.size (); i++)
    if (!ada_identical_enum_types_p (syms[i].symbol->type (),
				     syms[0].symbol->type ()))
      return false;

  return true;
}

// Drops entries that another entry makes redundant. An entry is removed only because a different
// one is still in the list, so a list that was not empty cannot become empty. Running this before
// the caching step lets a list reduced to one symbol be cached.
static void
remove_extra_symbols (std::vector<struct block_symbol> *syms)
{
  if (syms->size () < 2)
    return;

  size_t i = 0;
  while (i < syms->size ())
    {
      bool remove_p = false;
      struct symbol *sym_i = (*syms)[i].symbol;

      if (sym_i->linkage_name () != nullptr
	  && sym_i->type () != nullptr && sym_i->type ()->is_stub ())
	{
	  // A stub type is a declaration without its contents; it goes when an entry of the same
	  // linkage name has the full type.
	  for (size_t j = 0; j < syms->size (); j++)
	    if (j != i
		&& !(*syms)[j].symbol->type ()->is_stub ()
		&& (*syms)[j].symbol->linkage_name () != nullptr
		&& strcmp (sym_i->linkage_name (),
			   (*syms)[j].symbol->linkage_name ()) == 0)
	      remove_p = true;
	}
      else if (sym_i->linkage_name () != nullptr
	       && sym_i->aclass () == LOC_STATIC
	       && is_nondebugging_type (sym_i->type ()))
	{
	  // A variable without debug info goes when another entry has the same name, class and
	  // address. If two such placeholders describe one variable, the first is erased before the
	  // second is examined, so the second one stays.
	  for (size_t j = 0; j < syms->size (); j++)
	    if (j != i
		&& (*syms)[j].symbol->linkage_name () != nullptr
		&& strcmp (sym_i->linkage_name (),
			   (*syms)[j].symbol->linkage_name ()) == 0
		&& sym_i->aclass () == (*syms)[j].symbol->aclass ()
		&& sym_i->value_address ()
		   == (*syms)[j].symbol->value_address ())
	      remove_p = true;
	}

      // After an erase the next entry slides into position I, so the index advances only when
      // nothing was removed.
      if (remove_p)
	syms->erase (syms->begin () + i);
      else
	i += 1;
    }

  // Copies of one enumeration give the same literal several times over. Keeping the first spares
  // the user a menu of choices that cannot be told apart.
  if (symbols_are_identical_enums (*syms))
    syms->resize (1);
}

/* Renamings.  */

enum ada_renaming_category
ada_parse_renaming (struct symbol *sym, const char **renamed_entity,
		    int *len, const char **renaming_expr)
{
  enum ada_renaming_category kind;
  const char *info;
  const char *suffix;

  if (sym == nullptr)
    return ADA_NOT_RENAMING;
  switch (sym->aclass ())
    {
    default:
      return ADA_NOT_RENAMING;
    case LOC_LOCAL:
    case LOC_STATIC:
    case LOC_COMPUTED:
    case LOC_OPTIMIZED_OUT:
      // The encoded name is the new name, "___XR" with a kind, the renamed entity, then "___XE"
      // with an expression. For "r___XR_pack__obj___XEXS1", the entity starts at "pack__obj", *LEN
      // is 9 and the expression is "XS1". The outputs point into the linkage name itself: nothing
      // is copied, and the entity is not terminated, hence LEN.
      info = strstr (sym->linkage_name (), "___XR");
      if (info == nullptr)
	return ADA_NOT_RENAMING;
      switch (info[5])
	{
	case '_':
	  kind = ADA_OBJECT_RENAMING;
	  // The underscore is itself the kind mark here, so six characters are skipped. The letter
	  // kinds are followed by one more character, so they skip seven.
	  info += 6;
	  break;
	case 'E':
	  kind = ADA_EXCEPTION_RENAMING;
	  info += 7;
	  break;
	case 'P':
	  kind = ADA_PACKAGE_RENAMING;
	  info += 7;
	  break;
	case 'S':
	  kind = ADA_SUBPROGRAM_RENAMING;
	  info += 7;
	  break;
	default:
	  return ADA_NOT_RENAMING;
	}
    }

  // Set before the rest of the name is checked, so it can be written even when the result is
  // ADA_NOT_RENAMING. Look at the return value before using it.
  if (renamed_entity != nullptr)
    *renamed_entity = info;
  suffix = strstr (info, "___XE");
  // An entity of zero length is refused along with a missing "___XE".
  if (suffix == nullptr || suffix == info)
    return ADA_NOT_RENAMING;
  if (len != nullptr)
    *len = strlen (info) - strlen (suffix);
  suffix += 5;
  if (renaming_expr != nullptr)
    *renaming_expr = suffix;
  return kind;
}

// A quicker and looser test than ada_parse_renaming: it accepts the marker anywhere in the linkage
// name, whatever the symbol's class, and does not check what follows it.
bool
ada_is_renaming_symbol (struct symbol *name_sym)
{
  return strstr (name_sym->linkage_name (), "___XR") != nullptr;
}

// Works in two passes: the first clears the symbol pointer of hidden entries, the second closes
// the gaps. Positions thus stay fixed while the nested loops compare entries, and the survivors
// keep their order.
static void
remove_irrelevant_renamings (std::vector<struct block_symbol> *syms)
{
  bool is_new_style_renaming = false;

  /* A renaming symbol hides the plain variable of its name in the same
     block.  */
  for (size_t i = 0; i < syms->size (); i += 1)
    {
      struct symbol *sym = (*syms)[i].symbol;
      const struct block *block = (*syms)[i].block;

      // Null here means that an earlier renaming has already hidden this entry.
      if (sym == nullptr || sym->aclass () == LOC_TYPEDEF)
	continue;
      const char *name = sym->linkage_name ();
      const char *suffix = strstr (name, "___XR");

      if (suffix != nullptr)
	{
	  // The part before "___XR" is the name being introduced. For "r___XR_pack__obj___XEXS1" it is
	  // one character long, and a plain "r" found in the same block is cleared. A symbol from
	  // another block is left alone, since scoping decides between those.
	  int name_len = suffix - name;

	  is_new_style_renaming = true;
	  for (size_t j = 0; j < syms->size (); j += 1)
	    if (i != j && (*syms)[j].symbol != nullptr
		&& strncmp (name, (*syms)[j].symbol->linkage_name (),
			    name_len) == 0
		&& block == (*syms)[j].block)
	      (*syms)[j].symbol = nullptr;
	}
    }

  if (is_new_style_renaming)
    {
      // J counts the entries kept so far and cannot run ahead of I, so the copy overwrites only
      // slots that have been read.
      size_t j = 0;
      for (size_t i = 0; i < syms->size (); i += 1)
	if ((*syms)[i].symbol != nullptr)
	  {
	    (*syms)[j] = (*syms)[i];
	    j += 1;
	  }
      syms->resize (j);
    }
}

// Declared ahead because of mutual recursion: block renamings look up their targets with
// ada_add_all_symbols, which itself visits the renamings of the blocks it searches.
static void ada_add_all_symbols (std::vector<struct block_symbol> &result,
				 const struct block *block,
				 const lookup_name_info &lookup_name,
				 domain_enum domain, int full_search,
				 int *made_global_lookup_p);

// Matches the renaming directives attached to BLOCK and adds what they stand for by looking up the
// declared name afresh. The result is nonzero only if RESULT grew, so a target that was already
// listed does not count.
static int
ada_add_block_renamings (std::vector<struct block_symbol> &result,
			 const struct block *block,
			 const lookup_name_info &lookup_name,
			 domain_enum domain)
{
  struct using_direct *renaming;
  int defns_mark = result.size ();

  symbol_name_matcher_ftype *name_match
    = ada_get_symbol_name_matcher (lookup_name);

  for (renaming = block_using (block);
       renaming != nullptr;
       renaming = renaming->next)
    {
      const char *r_name;

      /* Avoid endless recursion through cyclic renamings.  */
      if (renaming->searched)
	continue;

      /* Namespace imports of other languages.  */
      if ((renaming->import_src != nullptr
	   && renaming->import_src[0] != '\0')
	  || (renaming->import_dest != nullptr
	      && renaming->import_dest[0] != '\0'))
	continue;
      // The mark has to surround the recursive search below, because that search starts from this
      // same BLOCK and walks this same list of directives again.
      renaming->searched = 1;

      // A directive without an alias is matched under the name it declares.
      r_name = (renaming->alias != nullptr
		? renaming->alias
		: renaming->declaration);
      if (r_name != nullptr && name_match (r_name, lookup_name, nullptr))
	{
	  lookup_name_info decl_lookup_name (renaming->declaration,
					     lookup_name.match_type ());
	  // A full search, since the target may lie in an outer scope or in another object file. The
	  // null flag pointer keeps this nested search from changing what the outer one reports about
	  // its own global walk.
	  ada_add_all_symbols (result, block, decl_lookup_name, domain,
			       1, nullptr);
	}
      renaming->searched = 0;
    }
  return (int) result.size () != defns_mark;
}

/* Add the symbols of BLOCK that match LOOKUP_NAME to RESULT; parameters
   are added only when nothing else matched.  */

static void
ada_add_block_symbols (std::vector<struct block_symbol> &result,
		       const struct block *block,
		       const lookup_name_info &lookup_name,
		       domain_enum domain, struct objfile *objfile)
{
  struct block_iterator iter;
  struct symbol *arg_sym = nullptr;
  bool found_sym = false;
  struct symbol *sym;

  for (sym = block_iter_match_first (block, lookup_name, &iter);
       sym != nullptr;
       sym = block_iter_match_next (lookup_name, &iter))
    {
      if (symbol_matches_domain (sym->language (), sym->domain (), domain))
	{
	  // An unresolved symbol has no address of its own, only a reference to a definition
	  // elsewhere, so it must not stand in for that definition.
	  if (sym->aclass () != LOC_UNRESOLVED)
	    {
	      // Held back rather than added, because another match in this block takes precedence over
	      // the parameter.
	      if (sym->is_argument ())
		arg_sym = sym;
	      else
		{
		  found_sym = true;
		  add_defn_to_vec (result, fixup_symbol_section (sym, objfile),
				   block);
		}
	    }
	}
    }

  // A definition reached through a renaming counts as a match too, and so keeps the parameter out.
  if (ada_add_block_renamings (result, block, lookup_name, domain))
    found_sym = true;

  if (!found_sym && arg_sym != nullptr)
    add_defn_to_vec (result, fixup_symbol_section (arg_sym, objfile), block);

  // Library-level subprograms carry an "_ada_" prefix that full matching does not see through, so
  // a second pass compares them by hand. Looking up "main" meets "_ada_main": the four characters
  // at offset 5 agree, and is_name_suffix judges the rest. Wild matching does without this pass.
  if (!lookup_name.ada ().wild_match_p ())
    {
      // Starts the second pass with clean state, so a parameter already handled by the first pass
      // is not added again.
      arg_sym = nullptr;
      found_sym = false;
      const std::string &ada_lookup_name = lookup_name.ada ().lookup_name ();
      const char *name = ada_lookup_name.c_str ();
      size_t name_len = ada_lookup_name.size ();

      ALL_BLOCK_SYMBOLS (block, iter, sym)
	{
	  if (symbol_matches_domain (sym->language (), sym->domain (), domain))
	    {
	      const char *sym_name = sym->linkage_name ();
	      if (startswith (sym_name, "_ada_")
		  && strncmp (sym_name + 5, name, name_len) == 0
		  && is_name_suffix (sym_name + 5 + name_len))
		{
		  if (sym->aclass () != LOC_UNRESOLVED)
		    {
		      if (sym->is_argument ())
			arg_sym = sym;
		      else
			{
			  found_sym = true;
			  add_defn_to_vec (result,
					   fixup_symbol_section (sym, objfile),
					   block);
			}
		    }
		}
	    }
	}

      if (!found_sym && arg_sym != nullptr)
	add_defn_to_vec (result, fixup_symbol_section (arg_sym, objfile),
			 block);
    }
}

// Climbs from BLOCK outward. The stopping test is made only at a function's own block, so matches
// from the nested blocks of one function are gathered first. If a variable turns up there, the
// climb ends at that function. If only functions or enumerals turn up, or nothing does, it goes
// on, since outer declarations may be further overloadings.
static void
ada_add_local_symbols (std::vector<struct block_symbol> &result,
		       const lookup_name_info &lookup_name,
		       const struct block *block, domain_enum domain)
{
  while (block != nullptr)
    {
      ada_add_block_symbols (result, block, lookup_name, domain, nullptr);

      /* Past a function's block, only functions of outer scopes can be
	 meant.  */
      if (block->function () != nullptr && is_nonfunction (result))
	return;
      block = block->superblock ();
    }
}

/* The state of one global search.  */

struct match_data
{
  // RP is borrowed and must outlive this object.
  explicit match_data (std::vector<struct block_symbol> *rp)
    : resultp (rp)
  {
  }
  // The walk updates found_sym and arg_sym between calls; a copy would collect that state apart
  // from the original and lose it.
  DISABLE_COPY_AND_ASSIGN (match_data);

  bool operator() (struct block_symbol *bsym);

  // The object file being walked, set by map_matching_symbols before each walk.
  struct objfile *objfile = nullptr;
  std::vector<struct block_symbol> *resultp;
  // A matching parameter of the current block, kept until the end of the block shows whether
  // anything better matched.
  struct symbol *arg_sym = nullptr;
  bool found_sym = false;
};

// Called for the matching symbols of a block and then with a null symbol that marks the block's
// end. The end mark is where a held-back parameter is added, if nothing else was found. True is
// returned on every path, so the walk is not cut short.
bool
match_data::operator() (struct block_symbol *bsym)
{
  const struct block *block = bsym->block;
  struct symbol *sym = bsym->symbol;

  if (sym == nullptr)
    {
      if (!found_sym && arg_sym != nullptr)
	add_defn_to_vec (*resultp, fixup_symbol_section (arg_sym, objfile),
			 block);
      // The next block decides about its own parameters, so nothing may carry over.
      found_sym = false;
      arg_sym = nullptr;
    }
  else
    {
      if (sym->aclass () == LOC_UNRESOLVED)
	return true;
      else if (sym->is_argument ())
	arg_sym = sym;
      else
	{
	  found_sym = true;
	  add_defn_to_vec (*resultp, fixup_symbol_section (sym, objfile),
			   block);
	}
    }
  return true;
}

// Searches the global or the static blocks of one object file. Symbol tables are read lazily, so
// the ones that may contain a match must be expanded first; the loop then sees them among the
// compunits.
static void
map_matching_symbols (struct objfile *objfile,
		      const lookup_name_info &lookup_name,
		      bool is_wild_match, domain_enum domain, int global,
		      match_data &data)
{
  data.objfile = objfile;
  // A wild match can begin in the middle of a qualified name, so an ordering of whole names is of
  // no use to it and null is passed.
  objfile->expand_matching_symbols (lookup_name, domain, global,
				    is_wild_match ? nullptr : compare_names);

  const int block_kind = global ? GLOBAL_BLOCK : STATIC_BLOCK;
  for (compunit_symtab *symtab : objfile->compunits ())
    {
      const struct block *block
	= symtab->blockvector ()->block (block_kind);
      if (!iterate_over_symbols_terminated (block, lookup_name, domain,
					    data))
	break;
    }
}

// Makes one pass over the object files of the current program space, over global blocks when
// GLOBAL is nonzero and over static blocks otherwise.
static void
add_nonlocal_symbols (std::vector<struct block_symbol> &result,
		      const lookup_name_info &lookup_name,
		      domain_enum domain, int global)
{
  struct match_data data (&result);

  bool is_wild_match = lookup_name.ada ().wild_match_p ();

  for (objfile *objfile : current_program_space->objfiles ())
    {
      map_matching_symbols (objfile, lookup_name, is_wild_match, domain,
			    global, data);

      // Done after the expansion above, so that directives of units just read in are considered as
      // well. These come from the global blocks in either kind of pass.
      for (compunit_symtab *cu : objfile->compunits ())
	{
	  const struct block *global_block
	    = cu->blockvector ()->global_block ();

	  if (ada_add_block_renamings (result, global_block, lookup_name,
				       domain))
	    data.found_sym = true;
	}
    }

  // A last attempt for library-level subprograms. A lookup of "main" that found nothing is
  // repeated as "<_ada_main>", where the angle brackets ask for the name verbatim. It is limited
  // to the global pass and to full matching.
  if (result.empty () && global && !is_wild_match)
    {
      const char *name = lookup_name.ada ().lookup_name ().c_str ();
      std::string bracket_name = std::string ("<_ada_") + name + '>';
      lookup_name_info name1 (bracket_name, symbol_name_match_type::FULL);

      for (objfile *objfile : current_program_space->objfiles ())
	map_matching_symbols (objfile, name1, false, domain, global, data);
    }
}

// Tries the sources in a fixed order: local blocks, the cache, global symbols, static symbols. The
// first that gives an answer ends the search. *MADE_GLOBAL_LOOKUP_P becomes 1 only if the object
// files were walked, which tells the caller that the answer did not come from a local block or the
// cache.
static void
ada_add_all_symbols (std::vector<struct block_symbol> &result,
		     const struct block *block,
		     const lookup_name_info &lookup_name,
		     domain_enum domain, int full_search,
		     int *made_global_lookup_p)
{
  struct symbol *sym;

  if (made_global_lookup_p != nullptr)
    *made_global_lookup_p = 0;

  /* Names of package Standard are never local.  */
  if (lookup_name.ada ().standard_p ())
    block = nullptr;

  if (block != nullptr)
    {
      // Without FULL_SEARCH, BLOCK alone is examined: its enclosing blocks, the cache and the
      // object files are left out even when nothing is found.
      if (full_search)
	ada_add_local_symbols (result, lookup_name, block, domain);
      else
	ada_add_block_symbols (result, block, lookup_name, domain, nullptr);
      if (!result.empty () || !full_search)
	return;
    }

  if (lookup_cached_symbol (lookup_name.ada ().lookup_name ().c_str (),
			    domain, &sym, &block))
    {
      // A cached null means the name is known to be undefined: RESULT stays empty, but the walk
      // below is still skipped.
      if (sym != nullptr)
	add_defn_to_vec (result, sym, block);
      return;
    }

  // Set before the walk, whatever it finds, so that a failed search can be cached too.
  if (made_global_lookup_p != nullptr)
    *made_global_lookup_p = 1;

  add_nonlocal_symbols (result, lookup_name, domain, 1);

  // Static symbols are a fallback; they are not offered beside a global definition.
  if (result.empty ())
    add_nonlocal_symbols (result, lookup_name, domain, 0);
}

// The order of the steps matters. Duplicates are removed first, so one entity described twice
// still counts as a single answer. Then the result is cached if it came from a full walk of the
// object files and is either empty or a single symbol, as an entry has room for no more. Ambiguous
// names are searched again each time.
std::vector<struct block_symbol>
ada_lookup_symbol_list_worker (const lookup_name_info &lookup_name,
			       const struct block *block, domain_enum domain,
			       int full_search)
{
  int syms_from_global_search;
  std::vector<struct block_symbol> results;

  ada_add_all_symbols (results, block, lookup_name, domain, full_search,
		       &syms_from_global_search);

  remove_extra_symbols (&results);

  if (results.empty () && full_search && syms_from_global_search)
    cache_symbol (lookup_name.ada ().lookup_name ().c_str (), domain,
		  nullptr, nullptr);

  if (results.size () == 1 && full_search && syms_from_global_search)
    cache_symbol (lookup_name.ada ().lookup_name ().c_str (), domain,
		  results[0].symbol, results[0].block);

  // Comes after the caching step, so a list that only this call reduces to one symbol is not
  // cached.
  remove_irrelevant_renamings (&results);
  return results;
}

// The form of NAME itself selects the kind of matching. The search includes enclosing blocks and
// object files, and may return several candidates for the caller to resolve.
std::vector<struct block_symbol>
ada_lookup_symbol_list (const char *name, const struct block *block,
			domain_enum domain)
{
  symbol_name_match_type name_match_type = name_match_type_from_name (name);
  lookup_name_info lookup_name (name, name_match_type);

  return ada_lookup_symbol_list_worker (lookup_name, block, domain, 1);
}

// Takes the first candidate in search order and ignores ambiguity, so it suits names for which
// overloading does not matter. The result has a null symbol when nothing is found.
struct block_symbol
ada_lookup_symbol (const char *name, const struct block *block0,
		   domain_enum domain)
{
  std::vector<struct block_symbol> candidates
    = ada_lookup_symbol_list (name, block0, domain);

  if (candidates.empty ())
    return {};

  block_symbol info = candidates[0];
  info.symbol = fixup_symbol_section (info.symbol, nullptr);
  return info;
}

// On a miss, INFO's symbol is null.
void
ada_lookup_encoded_symbol (const char *name, const struct block *block,
			   domain_enum domain, struct block_symbol *info)
{
  /* The name is taken verbatim: it is already encoded.  */
  vorn_assert (info != nullptr);
  *info = ada_lookup_symbol (add_angle_brackets (name).c_str (), block,
			     domain);
}

// Asks the cache before looking at BLOCK, under NAME as given, without the angle brackets added
// for the search. The outcome, including a miss, is then offered to cache_symbol, which turns down
// symbols that are local or belong to no object file.
struct symbol *
standard_lookup (const char *name, const struct block *block,
		 domain_enum domain)
{
  struct block_symbol sym = {};

  if (lookup_cached_symbol (name, domain, &sym.symbol, nullptr))
    return sym.symbol;
  ada_lookup_encoded_symbol (name, block, domain, &sym);
  cache_symbol (name, domain, sym.symbol, sym.block);
  return sym.symbol;
}

// Looks for a type visible from the selected block first. If NAME denotes something else there,
// such as a variable, that symbol is passed over and the struct domain is tried without a starting
// block. May return null.
struct symbol *
ada_find_any_type_symbol (const char *name)
{
  struct symbol *sym;

  sym = standard_lookup (name, get_selected_block (nullptr), VAR_DOMAIN);
  if (sym != nullptr && sym->aclass () == LOC_TYPEDEF)
    return sym;

  sym = standard_lookup (name, nullptr, STRUCT_DOMAIN);
  return sym;
}

struct type *
ada_find_any_type (const char *name)
{
  struct symbol *sym = ada_find_any_type_symbol (name);

  if (sym != nullptr)
    return sym->type ();

  return nullptr;
}

// Returns the first match in the architecture's search order, or an empty result. Trampolines are
// passed over because they are only jumps to a function defined in another object file.
bound_minimal_symbol
ada_lookup_simple_minsym (const char *name, struct objfile *objfile)
{
  bound_minimal_symbol result;

  symbol_name_match_type match_type = name_match_type_from_name (name);
  lookup_name_info lookup_name (name, match_type);

  symbol_name_matcher_ftype *match_name
    = ada_get_symbol_name_matcher (lookup_name);

  // Returning true from the callback ends the walk over object files; false moves on to the next.
  // OBJFILE, when given, supplies the architecture and is also passed along to the iterator.
  vornarch_iterate_over_objfiles_in_search_order
    (objfile != nullptr ? objfile->arch () : target_vornarch (),
     [&result, lookup_name, match_name] (struct objfile *obj)
       {
	 for (minimal_symbol &msymbol : obj->msymbols ())
	   {
	     if (match_name (msymbol.linkage_name (), lookup_name, nullptr)
		 && msymbol.type () != mst_solib_trampoline)
	       {
		 result.minsym = &msymbol;
		 result.objfile = obj;
		 return true;
	       }
	   }

	 return false;
       }, objfile);

  return result;
}

/* Overload resolution.  */

/* Whether TYPE's range layers lead to a numeric type.  */

static int
numeric_type_p (struct type *type)
{
  if (type == nullptr)
    return 0;
  else
    {
      switch (type->code ())
	{
	case TYPE_CODE_INT:
	case TYPE_CODE_FLT:
	case TYPE_CODE_FIXED_POINT:
	  return 1;
	case TYPE_CODE_RANGE:
	  // A range can be its own target, which would recurse forever without the first test; such a
	  // range counts as numeric. Otherwise the layers are followed, so a range over a range over
	  // an integer is numeric, while a range over an enumeration is not.
	  return (type == type->target_type ()
		  || numeric_type_p (type->target_type ()));
	default:
	  return 0;
	}
    }
}

// Differs from numeric_type_p in refusing floating and fixed-point types, as suits the operands of
// mod, rem and the bitwise operators.
static int
integer_type_p (struct type *type)
{
  if (type == nullptr)
    return 0;
  else
    {
      switch (type->code ())
	{
	case TYPE_CODE_INT:
	  return 1;
	case TYPE_CODE_RANGE:
	  return (type == type->target_type ()
		  || integer_type_p (type->target_type ()));
	default:
	  return 0;
	}
    }
}

// Ranges are accepted without looking at their target, so a range over an enumeration is scalar
// even though numeric_type_p refuses it.
static int
scalar_type_p (struct type *type)
{
  if (type == nullptr)
    return 0;
  else
    {
      switch (type->code ())
	{
	case TYPE_CODE_INT:
	case TYPE_CODE_RANGE:
	case TYPE_CODE_ENUM:
	case TYPE_CODE_FLT:
	case TYPE_CODE_FIXED_POINT:
	  return 1;
	default:
	  return 0;
	}
    }
}

/* Whether an actual of type ACTUAL can be passed for FORMAL.  */

static int
ada_type_match (struct type *ftype, struct type *atype)
{
  ftype = ada_check_typedef (ftype);
  atype = ada_check_typedef (atype);

  // A reference on either side is looked through, so a parameter passed by reference still accepts
  // a plain value.
  if (ftype->code () == TYPE_CODE_REF)
    ftype = ftype->target_type ();
  if (atype->code () == TYPE_CODE_REF)
    atype = atype->target_type ();

  // The comparison is coarse, by kind of type. It only weeds out impossible candidates;
  // return_match and the user's menu settle what remains.
  switch (ftype->code ())
    {
    default:
      return ftype->code () == atype->code ();
    case TYPE_CODE_PTR:
      if (atype->code () != TYPE_CODE_PTR)
	return 0;
      atype = atype->target_type ();
      /* The literal null is a pointer to a zero-length integer.  */
      if (atype->code () == TYPE_CODE_INT && atype->length () == 0)
	return 1;
      // Pointers match when the types they designate match under these same rules.
      return ada_type_match (ftype->target_type (), atype);
    // Discrete types are interchangeable here: an enumeration value passes for an integer formal,
    // for example.
    case TYPE_CODE_INT:
    case TYPE_CODE_ENUM:
    case TYPE_CODE_RANGE:
      switch (atype->code ())
	{
	case TYPE_CODE_INT:
	case TYPE_CODE_ENUM:
	case TYPE_CODE_RANGE:
	  return 1;
	default:
	  return 0;
	}

    case TYPE_CODE_ARRAY:
      return (atype->code () == TYPE_CODE_ARRAY
	      || ada_is_array_descriptor_type (atype));

    case TYPE_CODE_STRUCT:
      // An array descriptor can itself be a structure. It must be treated as an array, to match
      // plain arrays, and kept from matching an ordinary record.
      if (ada_is_array_descriptor_type (ftype))
	return (atype->code () == TYPE_CODE_ARRAY
		|| ada_is_array_descriptor_type (atype));
      else
	return (atype->code () == TYPE_CODE_STRUCT
		&& !ada_is_array_descriptor_type (atype));

    case TYPE_CODE_UNION:
    case TYPE_CODE_FLT:
      return (atype->code () == ftype->code ());
    }
}

// An enumeral is accepted as a function called without arguments. For functions the counts must be
// equal, so omitted parameters are not filled in, and a null actual matches nothing. With
// N_ACTUALS of 0 the array is not read, so ACTUALS may be null.
static int
ada_args_match (struct symbol *func, struct value **actuals, int n_actuals)
{
  int i;
  struct type *func_type = func->type ();

  if (func->aclass () == LOC_CONST
      && func_type->code () == TYPE_CODE_ENUM)
    return (n_actuals == 0);
  else if (func_type == nullptr || func_type->code () != TYPE_CODE_FUNC)
    return 0;

  if (func_type->num_fields () != n_actuals)
    return 0;

  for (i = 0; i < n_actuals; i += 1)
    {
      if (actuals[i] == nullptr)
	return 0;
      else
	{
	  struct type *ftype = ada_check_typedef (func_type->field (i).type ());
	  struct type *atype = ada_check_typedef (value_type (actuals[i]));

	  if (!ada_type_match (ftype, atype))
	    return 0;
	}
    }
  return 1;
}

// Peels off range layers: a subtype of a subtype of an integer type yields the integer type. Stops
// at a range that targets itself or nothing, and returns null for null.
static struct type *
get_base_type (struct type *type)
{
  while (type != nullptr && type->code () == TYPE_CODE_RANGE)
    {
      if (type == type->target_type () || type->target_type () == nullptr)
	return type;
      type = type->target_type ();
    }
  return type;
}

// A missing function or result type is accepted, as it gives no reason to reject the candidate.
// Enumerations must be the very same type, because their codes would all agree; other results are
// compared by code alone. Without a context any result fits except void, so procedures are left
// out.
static int
return_match (struct type *func_type, struct type *context_type)
{
  struct type *return_type;

  if (func_type == nullptr)
    return 1;

  if (func_type->code () == TYPE_CODE_FUNC)
    return_type = get_base_type (func_type->target_type ());
  else
    return_type = get_base_type (func_type);
  if (return_type == nullptr)
    return 1;

  context_type = get_base_type (context_type);

  if (return_type->code () == TYPE_CODE_ENUM)
    return context_type == nullptr || return_type == context_type;
  else if (context_type == nullptr)
    return return_type->code () != TYPE_CODE_VOID;
  else
    return return_type->code () == context_type->code ();
}

// Returns -1 if no candidate accepts the arguments, otherwise 0, with the choice moved to the
// front of SYMS. The vector is rearranged, so positions noted before the call are no longer valid.
// During completion the user is not asked and the first match is taken.
int
ada_resolve_function (std::vector<struct block_symbol> &syms,
		      struct value **args, int nargs,
		      const char *name, struct type *context_type,
		      bool parse_completion)
{
  int fallback;
  int k;
  int m;

  /* First the candidates whose result fits the context, then, when none
     does, any whose arguments fit.  */
  m = 0;
  for (fallback = 0; m == 0 && fallback < 2; fallback++)
    {
      for (k = 0; k < (int) syms.size (); k += 1)
	{
	  struct type *type = ada_check_typedef (syms[k].symbol->type ());

	  if (ada_args_match (syms[k].symbol, args, nargs)
	      && (fallback || return_match (type, context_type)))
	    {
	      // M cannot exceed K, so this overwrites only candidates already examined. The second
	      // pass runs only when the first kept nothing, and so still finds the list intact.
	      syms[m] = syms[k];
	      m += 1;
	    }
	}
    }

  if (m == 0)
    return -1;
  else if (m > 1 && !parse_completion)
    {
      vorn_printf (_("Multiple matches for %s\n"), name);
      // Leaves the chosen symbol in slot 0, which is why 0 is returned. Cancelling raises an error
      // and does not come back here.
      user_select_syms (syms.data (), m, 1);
      return 0;
    }
  return 0;
}

/* Whether the encoded name N0 sorts before N1, overloading numbers
   compared as numbers.  */

static int
encoded_ordered_before (const char *N0, const char *N1)
{
  if (N1 == nullptr)
    return 0;
  else if (N0 == nullptr)
    return 1;
  else
    {
      int k0, k1;

      // Moves back over the trailing digits, leaving K0 on the character before them, or on 0.
      for (k0 = strlen (N0) - 1; k0 > 0 && ISDIGIT (N0[k0]); k0 -= 1)
	;
      for (k1 = strlen (N1) - 1; k1 > 0 && ISDIGIT (N1[k1]); k1 -= 1)
	;
      // Digits count as an overloading number only when they follow '_' or '$'; otherwise they are
      // part of the name, and plain string order applies.
      if ((N0[k0] == '_' || N0[k0] == '$') && N0[k0 + 1] != '\000'
	  && (N1[k1] == '_' || N1[k1] == '$') && N1[k1 + 1] != '\000')
	{
	  int n0, n1;

	  n0 = k0;
	  while (N0[n0] == '_' && n0 > 0 && N0[n0 - 1] == '_')
	    n0 -= 1;
	  n1 = k1;
	  while (N1[n1] == '_' && n1 > 0 && N1[n1 - 1] == '_')
	    n1 -= 1;
	  // The numbers are compared only if the names before the separators agree. For "pack__f__2"
	  // and "pack__f__10" both n0 and n1 are 7 and the prefixes are equal, so 2 sorts before 10,
	  // where strcmp would put "10" first.
	  if (n0 == n1 && strncmp (N0, N1, n0) == 0)
	    return (atoi (N0 + k0 + 1) < atoi (N1 + k1 + 1));
	}
      return (strcmp (N0, N1) < 0);
    }
}

// An insertion sort, adequate for the length of a menu. Only a strictly smaller name stops the
// shifting, so entries with equal names come out in the reverse of their previous order.
static void
sort_choices (struct block_symbol syms[], int nsyms)
{
  int i;

  for (i = 1; i < nsyms; i += 1)
    {
      struct block_symbol sym = syms[i];
      int j;

      for (j = i - 1; j >= 0; j -= 1)
	{
	  if (encoded_ordered_before (syms[j].symbol->linkage_name (),
				      sym.symbol->linkage_name ()))
	    break;
	  syms[j + 1] = syms[j];
	}
      syms[j + 1] = sym;
    }
}

// Prints a form such as "f (integer; float) return boolean". Procedures have no return part, and
// anything that is not a function, or any symbol when print_signatures is off, is shown by name
// alone.
void
ada_print_symbol_signature (struct ui_file *stream, struct symbol *sym,
			    const struct type_print_options *flags)
{
  struct type *type = sym->type ();

  vorn_printf (stream, "%s", sym->print_name ());
  if (!print_signatures
      || type == nullptr
      || type->code () != TYPE_CODE_FUNC)
    return;

  if (type->num_fields () > 0)
    {
      int i;

      vorn_printf (stream, " (");
      for (i = 0; i < type->num_fields (); ++i)
	{
	  if (i > 0)
	    vorn_printf (stream, "; ");
	  ada_print_type (type->field (i).type (), nullptr, stream, -1, 0,
			  flags);
	}
      vorn_printf (stream, ")");
    }
  if (type->target_type () != nullptr
      && type->target_type ()->code () != TYPE_CODE_VOID)
    {
      vorn_printf (stream, " return ");
      ada_print_type (type->target_type (), nullptr, stream, -1, 0, flags);
    }
}

/* Read the user's choices among NCHOICES (0 cancels); fill CHOICES with
   at most MAX_RESULTS distinct indices, sorted.  */

static int
get_selections (int *choices, int n_choices, int max_results,
		int is_all_choice)
{
  const char *args;
  const char *prompt;
  int n_chosen;
  // With an "all" entry, 1 stands for everything and the choices start at 2; otherwise they start
  // at 1. Zero cancels in both cases.
  int first_choice = is_all_choice ? 2 : 1;

  prompt = getenv ("PS2");
  if (prompt == nullptr)
    prompt = "> ";

  /* Without a user interface (the parser run on its own) there is no
     one to answer: as at the end of the input.  */
  std::string buffer;
  args = (current_ui == nullptr ? nullptr
	  : command_line_input (buffer, prompt, "overload-choice"));

  if (args == nullptr)
    error_no_arg (_("one or more choice numbers"));

  n_chosen = 0;

  while (1)
    {
      char *args2;
      int choice, j;

      args = skip_spaces (args);
      if (*args == '\0' && n_chosen == 0)
	error_no_arg (_("one or more choice numbers"));
      else if (*args == '\0')
	break;

      // With three choices the highest valid number is 3, or 4 when there is an "all" entry.
      // strtol stops at the first character that is not part of the number, so "2x" accepts 2 and
      // then fails on "x" in the next round.
      choice = strtol (args, &args2, 10);
      if (args == args2 || choice < 0
	  || choice > n_choices + first_choice - 1)
	error (_("Argument must be choice number"));
      args = args2;

      if (choice == 0)
	error (_("cancelled"));

      if (choice < first_choice)
	{
	  // Selects everything, replacing numbers read earlier and ignoring those that follow.
	  n_chosen = n_choices;
	  for (j = 0; j < n_choices; j += 1)
	    choices[j] = j;
	  break;
	}
      choice -= first_choice;

      // Finds the place for the new index from the end. With {0, 4} chosen and 2 arriving, J stops
      // at 0, 4 moves to slot 2 and 2 goes into slot 1. A repeated index is dropped below, so
      // CHOICES needs no more than N_CHOICES slots.
      for (j = n_chosen - 1; j >= 0 && choice < choices[j]; j -= 1)
	{
	}

      if (j < 0 || choice != choices[j])
	{
	  int k;

	  for (k = n_chosen - 1; k > j; k -= 1)
	    choices[k + 1] = choices[k];
	  choices[j + 1] = choice;
	  n_chosen += 1;
	}
    }

  // Checked at the end, when repeated numbers have already been merged, so typing the same choice
  // twice is not an excess.
  if (n_chosen > max_results)
    error (_("Select no more than %d of the above"), max_results);

  return n_chosen;
}

// Moves the chosen symbols to the front of SYMS and returns how many there are. With at most one
// symbol no menu is shown. Otherwise SYMS is also sorted, and a cancelled, empty or invalid answer
// leaves by way of an error, so a normal return has at least one choice.
int
user_select_syms (struct block_symbol *syms, int nsyms, int max_results)
{
  int i;
  int *chosen = XALLOCAVEC (int, nsyms);
  int n_chosen;
  const char *select_mode = multiple_symbols_select_mode ();

  if (max_results < 1)
    error (_("Request to select 0 symbols!"));
  if (nsyms <= 1)
    return nsyms;

  if (select_mode == multiple_symbols_cancel)
    error (_("canceled because the command is ambiguous\n"
	     "See set/show multiple-symbol."));

  vorn_printf (_("[0] cancel\n"));

  // Must precede the printing: the numbers shown are positions in the sorted array, and
  // get_selections turns them back into indices by subtracting one.
  sort_choices (syms, nsyms);

  for (i = 0; i < nsyms; i += 1)
    {
      if (syms[i].symbol == nullptr)
	continue;

      if (syms[i].symbol->aclass () == LOC_BLOCK)
	{
	  struct symtab_and_line sal
	    = find_function_start_sal (syms[i].symbol, true);

	  vorn_printf ("[%d] ", i + 1);
	  ada_print_symbol_signature (vorn_stdout, syms[i].symbol,
				      &type_print_raw_options);
	  if (sal.symtab == nullptr)
	    vorn_printf (_(" at %p[<no source file available>%p]:%d\n"),
			metadata_style.style ().ptr (), nullptr, sal.line);
	  else
	    vorn_printf
	      (_(" at %ps:%d\n"),
	       styled_string (file_name_style.style (),
			      symtab_to_filename_for_display (sal.symtab)),
	       sal.line);
	  continue;
	}
      else
	{
	  int is_enumeral
	    = (syms[i].symbol->aclass () == LOC_CONST
	       && syms[i].symbol->type () != nullptr
	       && syms[i].symbol->type ()->code () == TYPE_CODE_ENUM);
	  struct symtab *symtab = nullptr;

	  // Symbols that belong to no object file, such as those of built-in types, have no symtab to
	  // ask for.
	  if (syms[i].symbol->is_objfile_owned ())
	    symtab = syms[i].symbol->symtab ();

	  // Prefers a file and line. Failing that, an enumeral of a named type is shown qualified, as
	  // type'(literal), so that equal literals of different types can be told apart. The last
	  // branch prints whatever is left.
	  if (syms[i].symbol->line () != 0 && symtab != nullptr)
	    {
	      vorn_printf ("[%d] ", i + 1);
	      ada_print_symbol_signature (vorn_stdout, syms[i].symbol,
					  &type_print_raw_options);
	      vorn_printf (_(" at %s:%d\n"),
			  symtab_to_filename_for_display (symtab),
			  syms[i].symbol->line ());
	    }
	  else if (is_enumeral
		   && syms[i].symbol->type ()->name () != nullptr)
	    {
	      vorn_printf (("[%d] "), i + 1);
	      ada_print_type (syms[i].symbol->type (), nullptr,
			      vorn_stdout, -1, 0, &type_print_raw_options);
	      vorn_printf (_("'(%s) (enumeral)\n"),
			  syms[i].symbol->print_name ());
	    }
	  else
	    {
	      vorn_printf ("[%d] ", i + 1);
	      ada_print_symbol_signature (vorn_stdout, syms[i].symbol,
					  &type_print_raw_options);

	      if (symtab != nullptr)
		vorn_printf (is_enumeral
			    ? _(" in %s (enumeral)\n")
			    : _(" at %s:?\n"),
			    symtab_to_filename_for_display (symtab));
	      else
		vorn_printf (is_enumeral
			    ? _(" (enumeral)\n")
			    : _(" at ?\n"));
	    }
	}
    }

  n_chosen = get_selections (chosen, nsyms, max_results, 0);

  for (i = 0; i < n_chosen; i += 1)
    syms[i] = syms[chosen[i]];

  return n_chosen;
}

/* Whether OP on the values of ARGS may be a user-defined operator.  */

static int
possible_user_operator_p (enum exp_opcode op, struct value *args[])
{
  struct type *type0
    = (args[0] == nullptr) ? nullptr : ada_check_typedef (value_type (args[0]));
  // Read for unary operators too, so ARGS needs two slots, with null in the unused one. A null
  // type1 counts as neither numeric nor scalar in the tests below.
  struct type *type1
    = (args[1] == nullptr) ? nullptr : ada_check_typedef (value_type (args[1]));

  // Nothing can be decided without a type for the first operand, so no user operator is looked
  // for.
  if (type0 == nullptr)
    return 0;

  switch (op)
    {
    default:
      return 0;

    case BINOP_ADD:
    case BINOP_SUB:
    case BINOP_MUL:
    case BINOP_DIV:
      // Two numeric operands have a predefined meaning, so no lookup is made for 1 + 2; a record
      // on either side makes one worthwhile.
      return (!(numeric_type_p (type0) && numeric_type_p (type1)));

    case BINOP_REM:
    case BINOP_MOD:
    case BINOP_BITWISE_AND:
    case BINOP_BITWISE_IOR:
    case BINOP_BITWISE_XOR:
      return (!(integer_type_p (type0) && integer_type_p (type1)));

    case BINOP_EQUAL:
    case BINOP_NOTEQUAL:
    case BINOP_LESS:
    case BINOP_GTR:
    case BINOP_LEQ:
    case BINOP_GEQ:
      return (!(scalar_type_p (type0) && scalar_type_p (type1)));

    case BINOP_CONCAT:
      // Only the concatenation of two arrays is taken as predefined; an array and a single element
      // are first offered to user-defined operators.
      return !ada_is_array_type (type0) || !ada_is_array_type (type1);

    case BINOP_EXP:
      // The exponent must be an integer for the predefined operator: 2.0 ** 3 is built in, while
      // 2.0 ** 0.5 leads to a lookup.
      return (!(numeric_type_p (type0) && integer_type_p (type1)));

    case UNOP_NEG:
    case UNOP_PLUS:
    case UNOP_LOGICAL_NOT:
    case UNOP_ABS:
      return (!numeric_type_p (type0));

    }
}

// An empty result means no user-defined operator applies. The lookup has no starting block, so it
// skips the climb through local scopes, and without a context type the choice rests on the
// arguments. Several matches bring up the menu, except during completion.
struct block_symbol
ada_find_operator_symbol (enum exp_opcode op, bool parse_completion,
			  int nargs, struct value *argvec[])
{
  if (possible_user_operator_p (op, argvec))
    {
      std::vector<struct block_symbol> candidates
	= ada_lookup_symbol_list (ada_decoded_op_name (op), nullptr,
				  VAR_DOMAIN);

      int i = ada_resolve_function (candidates, argvec, nargs,
				    ada_decoded_op_name (op), nullptr,
				    parse_completion);
      if (i >= 0)
	return candidates[i];
    }
  return {};
}

// A single candidate is taken without comparing its parameters with the arguments. With several,
// or with none at all, ada_resolve_function decides, and a failure there becomes an error.
struct block_symbol
ada_resolve_funcall (struct symbol *sym, const struct block *block,
		     struct type *context_type, bool parse_completion,
		     int nargs, struct value *argvec[],
		     innermost_block_tracker *tracker)
{
  std::vector<struct block_symbol> candidates
    = ada_lookup_symbol_list (sym->linkage_name (), block, VAR_DOMAIN);

  int i;
  if (candidates.size () == 1)
    i = 0;
  else
    {
      i = ada_resolve_function (candidates, argvec, nargs,
				sym->linkage_name (), context_type,
				parse_completion);
      if (i < 0)
	error (_("Could not find a match for %s"), sym->print_name ());
    }

  // Tells the tracker which block the chosen symbol depends on, something known only once the
  // overloading is settled.
  tracker->update (candidates[i]);
  return candidates[i];
}

/* The candidate among SYMS of the enumeration type CONTEXT_TYPE.  */

static int
ada_resolve_enum (std::vector<struct block_symbol> &syms,
		  const char *name, struct type *context_type,
		  bool parse_completion)
{
  // Candidates are compared by type identity, so both sides must first be resolved through
  // ada_check_typedef.
  context_type = ada_check_typedef (context_type);

  for (int i = 0; i < (int) syms.size (); ++i)
    {
      struct type *type = ada_check_typedef (syms[i].symbol->type ());
      if (type == context_type)
	return i;
    }

  error (_("No name '%s' in enumeration type '%s'"), name,
	 ada_type_name (context_type));
}

// Narrows the candidates before choosing: type declarations go when a local object is present,
// then artificial symbols. Next comes the context: an enumeration type picks its own literal, and
// functions that may be called without arguments go through overload resolution. Whatever is still
// ambiguous is put to the user.
struct block_symbol
ada_resolve_variable (struct symbol *sym, const struct block *block,
		      struct type *context_type, bool parse_completion,
		      int deprocedure_p, innermost_block_tracker *tracker)
{
  std::vector<struct block_symbol> candidates
    = ada_lookup_symbol_list (sym->linkage_name (), block, VAR_DOMAIN);

  if (std::any_of (candidates.begin (),
		   candidates.end (),
		   [] (block_symbol &bsym)
		   {
		     switch (bsym.symbol->aclass ())
		       {
		       case LOC_REGISTER:
		       case LOC_ARG:
		       case LOC_REF_ARG:
		       case LOC_REGPARM_ADDR:
		       case LOC_LOCAL:
		       case LOC_COMPUTED:
			 return true;
		       default:
			 return false;
		       }
		   }))
    {
      /* Types are often declared again locally: a local object wins.  */
      candidates.erase
	(std::remove_if
	 (candidates.begin (),
	  candidates.end (),
	  [] (block_symbol &bsym)
	  {
	    return bsym.symbol->aclass () == LOC_TYPEDEF;
	  }),
	 candidates.end ());
    }

  // Artificial symbols stand for nothing the user declared and could make a single declaration
  // look ambiguous.
  candidates.erase
    (std::remove_if
     (candidates.begin (),
      candidates.end (),
      [] (block_symbol &bsym)
      {
	return bsym.symbol->is_artificial ();
      }),
     candidates.end ());

  int i;
  // Tested after the filters, which may have removed the last candidate or left exactly one.
  if (candidates.empty ())
    error (_("No definition found for %s"), sym->print_name ());
  else if (candidates.size () == 1)
    i = 0;
  else if (context_type != nullptr
	   && context_type->code () == TYPE_CODE_ENUM)
    i = ada_resolve_enum (candidates, sym->linkage_name (), context_type,
			  parse_completion);
  else if (deprocedure_p && !is_nonfunction (candidates))
    {
      // With no arguments, ada_args_match accepts enumerals and functions without parameters,
      // which are what a bare name can denote as a call.
      i = ada_resolve_function (candidates, nullptr, 0,
				sym->linkage_name (), context_type,
				parse_completion);
      if (i < 0)
	error (_("Could not find a match for %s"), sym->print_name ());
    }
  else
    {
      vorn_printf (_("Multiple matches for %s\n"), sym->print_name ());
      // At least two candidates remain here, so the menu is shown, and the one picked is moved to
      // slot 0.
      user_select_syms (candidates.data (), candidates.size (), 1);
      i = 0;
    }

  tracker->update (candidates[i]);
  return candidates[i];
}
