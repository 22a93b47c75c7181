// Symbol dictionaries: four kinds behind one operation table each (fixed or
// expandable, hashed or linear), one per language in a multidictionary,
// and the languages' default search-name hash.

#include "vorn/defs.h"
#include "vorn/dictionary.h"

#include <map>

#include <safe-ctype.h>
#include <unordered_map>
#include <vector>

#include "vorn/minsyms.h"
#include "vorn/symtab.h"

enum dict_type
{
  DICT_HASHED,
  DICT_HASHED_EXPANDABLE,
  DICT_LINEAR,
  DICT_LINEAR_EXPANDABLE,
};

struct dict_vector
{
  enum dict_type type;
  void (*free) (struct dictionary *dict);
  void (*add_symbol) (struct dictionary *dict, struct symbol *sym);
  struct symbol *(*iterator_first) (const struct dictionary *dict,
				    struct dict_iterator *iterator);
  struct symbol *(*iterator_next) (struct dict_iterator *iterator);
  struct symbol *(*iter_match_first) (const struct dictionary *dict,
				      const lookup_name_info &name,
				      struct dict_iterator *iterator);
  struct symbol *(*iter_match_next) (const lookup_name_info &name,
				     struct dict_iterator *iterator);
  int (*size) (const struct dictionary *dict);
};

struct dictionary_hashed
{
  int nbuckets;
  struct symbol **buckets;
};

struct dictionary_hashed_expandable
{
  int nbuckets;
  struct symbol **buckets;
  int nsyms;
};

struct dictionary_linear
{
  int nsyms;
  struct symbol **syms;
};

struct dictionary_linear_expandable
{
  int nsyms;
  struct symbol **syms;
  int capacity;
};

struct dictionary
{
  const struct language_defn *language;
  const struct dict_vector *vector;
  union
  {
    struct dictionary_hashed hashed;
    struct dictionary_hashed_expandable hashed_expandable;
    struct dictionary_linear linear;
    struct dictionary_linear_expandable linear_expandable;
  } data;
};

struct multidictionary
{
  struct dictionary **dictionaries;
  unsigned short n_allocated_dictionaries;
};

/* A fixed hashed dictionary aims at this many symbols per bucket; an
   expandable one grows when its chains reach it on average.  */
#define DICT_HASHTABLE_SIZE(n) ((n) / 5 + 1)
#define DICT_EXPANDABLE_INITIAL_CAPACITY 10

/* The operations of each kind.  */

static void
add_symbol_nonexpandable (struct dictionary *dict, struct symbol *sym)
{
  internal_error (_("dict_add_symbol: non-expandable dictionary"));
}

static void
free_obstack (struct dictionary *dict)
{
  /* The storage belongs to an obstack.  */
}

static void
free_hashed_expandable (struct dictionary *dict)
{
  xfree (dict->data.hashed.buckets);
  xfree (dict);
}

static void
free_linear_expandable (struct dictionary *dict)
{
  xfree (dict->data.linear.syms);
  xfree (dict);
}

/* Hashed dictionaries.  */

static void
insert_symbol_hashed (struct dictionary *dict, struct symbol *sym)
{
  struct symbol **buckets = dict->data.hashed.buckets;

  vorn_assert (sym->language () == dict->language->la_language);

  unsigned int hash = search_name_hash (sym->language (), sym->search_name ());
  unsigned int hash_index = hash % dict->data.hashed.nbuckets;
  sym->search_hash = hash;
  sym->hash_next = buckets[hash_index];
  buckets[hash_index] = sym;
}

static struct symbol *
iterator_hashed_advance (struct dict_iterator *iterator)
{
  const struct dictionary *dict = iterator->dict;
  int nbuckets = dict->data.hashed.nbuckets;

  for (int i = iterator->index + 1; i < nbuckets; ++i)
    {
      struct symbol *sym = dict->data.hashed.buckets[i];
      if (sym != nullptr)
	{
	  iterator->index = i;
	  iterator->current = sym;
	  return sym;
	}
    }
  return nullptr;
}

static struct symbol *
iterator_first_hashed (const struct dictionary *dict,
		       struct dict_iterator *iterator)
{
  iterator->dict = dict;
  iterator->index = -1;
  return iterator_hashed_advance (iterator);
}

static struct symbol *
iterator_next_hashed (struct dict_iterator *iterator)
{
  struct symbol *next = iterator->current->hash_next;
  if (next == nullptr)
    return iterator_hashed_advance (iterator);
  iterator->current = next;
  return next;
}

static struct symbol *
iter_match_first_hashed (const struct dictionary *dict,
			 const lookup_name_info &name,
			 struct dict_iterator *iterator)
{
  const language_defn *lang = dict->language;
  unsigned int hash = name.search_name_hash (lang->la_language);
  unsigned int hash_index = hash % dict->data.hashed.nbuckets;
  symbol_name_matcher_ftype *matches_name
    = lang->get_symbol_name_matcher (name);

  iterator->dict = dict;
  for (struct symbol *sym = dict->data.hashed.buckets[hash_index];
       sym != nullptr; sym = sym->hash_next)
    if (sym->search_hash == hash
	&& matches_name (sym->search_name (), name, nullptr))
      {
	iterator->current = sym;
	return sym;
      }
  iterator->current = nullptr;
  return nullptr;
}

static struct symbol *
iter_match_next_hashed (const lookup_name_info &name,
			struct dict_iterator *iterator)
{
  const language_defn *lang = iterator->dict->language;
  unsigned int hash = name.search_name_hash (lang->la_language);
  symbol_name_matcher_ftype *matches_name
    = lang->get_symbol_name_matcher (name);

  for (struct symbol *next = iterator->current->hash_next;
       next != nullptr; next = next->hash_next)
    if (next->search_hash == hash
	&& matches_name (next->search_name (), name, nullptr))
      {
	iterator->current = next;
	return next;
      }
  iterator->current = nullptr;
  return nullptr;
}

static int
size_hashed (const struct dictionary *dict)
{
  return dict->data.hashed.nbuckets;
}

static int
size_hashed_expandable (const struct dictionary *dict)
{
  return dict->data.hashed_expandable.nsyms;
}

static void
expand_hashtable (struct dictionary *dict)
{
  int old_nbuckets = dict->data.hashed_expandable.nbuckets;
  struct symbol **old_buckets = dict->data.hashed_expandable.buckets;
  int new_nbuckets = 2 * old_nbuckets + 1;

  dict->data.hashed_expandable.nbuckets = new_nbuckets;
  dict->data.hashed_expandable.buckets = XCNEWVEC (struct symbol *,
						   new_nbuckets);

  for (int i = 0; i < old_nbuckets; ++i)
    {
      struct symbol *sym = old_buckets[i];
      while (sym != nullptr)
	{
	  /* Re-inserting overwrites the link.  */
	  struct symbol *next_sym = sym->hash_next;
	  insert_symbol_hashed (dict, sym);
	  sym = next_sym;
	}
    }

  xfree (old_buckets);
}

static void
add_symbol_hashed_expandable (struct dictionary *dict, struct symbol *sym)
{
  int nsyms = ++dict->data.hashed_expandable.nsyms;

  if (DICT_HASHTABLE_SIZE (nsyms) > dict->data.hashed_expandable.nbuckets)
    expand_hashtable (dict);

  insert_symbol_hashed (dict, sym);
}

/* Linear dictionaries.  */

static struct symbol *
iterator_first_linear (const struct dictionary *dict,
		       struct dict_iterator *iterator)
{
  iterator->dict = dict;
  iterator->index = 0;
  return dict->data.linear.nsyms > 0 ? dict->data.linear.syms[0] : nullptr;
}

static struct symbol *
iterator_next_linear (struct dict_iterator *iterator)
{
  const struct dictionary *dict = iterator->dict;

  if (++iterator->index >= dict->data.linear.nsyms)
    return nullptr;
  return dict->data.linear.syms[iterator->index];
}

/* The first symbol from position START of ITERATOR's dictionary that
   matches NAME.  */

static struct symbol *
linear_match_from (int start, const lookup_name_info &name,
		   struct dict_iterator *iterator)
{
  const struct dictionary *dict = iterator->dict;
  symbol_name_matcher_ftype *matches_name
    = dict->language->get_symbol_name_matcher (name);

  for (int i = start; i < dict->data.linear.nsyms; ++i)
    {
      struct symbol *sym = dict->data.linear.syms[i];
      if (matches_name (sym->search_name (), name, nullptr))
	{
	  iterator->index = i;
	  return sym;
	}
    }
  iterator->index = dict->data.linear.nsyms;
  return nullptr;
}

static struct symbol *
iter_match_first_linear (const struct dictionary *dict,
			 const lookup_name_info &name,
			 struct dict_iterator *iterator)
{
  iterator->dict = dict;
  return linear_match_from (0, name, iterator);
}

static struct symbol *
iter_match_next_linear (const lookup_name_info &name,
			struct dict_iterator *iterator)
{
  return linear_match_from (iterator->index + 1, name, iterator);
}

static int
size_linear (const struct dictionary *dict)
{
  return dict->data.linear.nsyms;
}

static void
add_symbol_linear_expandable (struct dictionary *dict, struct symbol *sym)
{
  int nsyms = ++dict->data.linear_expandable.nsyms;

  if (nsyms > dict->data.linear_expandable.capacity)
    {
      dict->data.linear_expandable.capacity *= 2;
      dict->data.linear_expandable.syms
	= XRESIZEVEC (struct symbol *, dict->data.linear_expandable.syms,
		      dict->data.linear_expandable.capacity);
    }

  dict->data.linear_expandable.syms[nsyms - 1] = sym;
}

static const struct dict_vector dict_hashed_vector =
{
  DICT_HASHED,
  free_obstack,
  add_symbol_nonexpandable,
  iterator_first_hashed,
  iterator_next_hashed,
  iter_match_first_hashed,
  iter_match_next_hashed,
  size_hashed,
};

static const struct dict_vector dict_hashed_expandable_vector =
{
  DICT_HASHED_EXPANDABLE,
  free_hashed_expandable,
  add_symbol_hashed_expandable,
  iterator_first_hashed,
  iterator_next_hashed,
  iter_match_first_hashed,
  iter_match_next_hashed,
  size_hashed_expandable,
};

static const struct dict_vector dict_linear_vector =
{
  DICT_LINEAR,
  free_obstack,
  add_symbol_nonexpandable,
  iterator_first_linear,
  iterator_next_linear,
  iter_match_first_linear,
  iter_match_next_linear,
  size_linear,
};

static const struct dict_vector dict_linear_expandable_vector =
{
  DICT_LINEAR_EXPANDABLE,
  free_linear_expandable,
  add_symbol_linear_expandable,
  iterator_first_linear,
  iterator_next_linear,
  iter_match_first_linear,
  iter_match_next_linear,
  size_linear,
};

/* Creating dictionaries.  */

/* The symbols of each language, newest first; the map keeps the languages
   in enumeration order.  */

typedef std::map<enum language, std::vector<symbol *>> language_symbols;

static language_symbols
collate_pending_symbols_by_language (const struct pending *symbol_list)
{
  language_symbols nsyms;

  for (const pending *list_counter = symbol_list;
       list_counter != nullptr; list_counter = list_counter->next)
    for (int i = list_counter->nsyms - 1; i >= 0; --i)
      {
	enum language language = list_counter->symbol[i]->language ();
	nsyms[language].push_back (list_counter->symbol[i]);
      }

  return nsyms;
}

static struct dictionary *
dict_create_hashed (struct obstack *obstack, enum language language,
		    const std::vector<symbol *> &symbol_list)
{
  int nsyms = symbol_list.size ();
  int nbuckets = DICT_HASHTABLE_SIZE (nsyms);

  struct dictionary *retval = XOBNEW (obstack, struct dictionary);
  retval->vector = &dict_hashed_vector;
  retval->language = language_def (language);
  retval->data.hashed.nbuckets = nbuckets;
  struct symbol **buckets = XOBNEWVEC (obstack, struct symbol *, nbuckets);
  memset (buckets, 0, nbuckets * sizeof (struct symbol *));
  retval->data.hashed.buckets = buckets;

  for (symbol *sym : symbol_list)
    insert_symbol_hashed (retval, sym);

  return retval;
}

struct dictionary *
dict_create_hashed_expandable (enum language language)
{
  struct dictionary *retval = XNEW (struct dictionary);

  retval->vector = &dict_hashed_expandable_vector;
  retval->language = language_def (language);
  retval->data.hashed_expandable.nsyms = 0;
  retval->data.hashed_expandable.nbuckets = DICT_EXPANDABLE_INITIAL_CAPACITY;
  retval->data.hashed_expandable.buckets
    = XCNEWVEC (struct symbol *, DICT_EXPANDABLE_INITIAL_CAPACITY);
  return retval;
}

static struct dictionary *
dict_create_linear (struct obstack *obstack, enum language language,
		    const std::vector<symbol *> &symbol_list)
{
  struct dictionary *retval = XOBNEW (obstack, struct dictionary);
  retval->vector = &dict_linear_vector;
  retval->language = language_def (language);

  int nsyms = symbol_list.size ();
  retval->data.linear.nsyms = nsyms;
  struct symbol **syms = XOBNEWVEC (obstack, struct symbol *, nsyms);
  retval->data.linear.syms = syms;

  /* The collated list is newest first; the array keeps the order in which
     the symbols were added.  */
  int idx = nsyms - 1;
  for (symbol *sym : symbol_list)
    syms[idx--] = sym;

  return retval;
}

struct dictionary *
dict_create_linear_expandable (enum language language)
{
  struct dictionary *retval = XNEW (struct dictionary);

  retval->vector = &dict_linear_expandable_vector;
  retval->language = language_def (language);
  retval->data.linear_expandable.nsyms = 0;
  retval->data.linear_expandable.capacity = DICT_EXPANDABLE_INITIAL_CAPACITY;
  retval->data.linear_expandable.syms
    = XNEWVEC (struct symbol *, retval->data.linear_expandable.capacity);
  return retval;
}

/* A fixed multidictionary on OBSTACK from SYMBOL_LIST, one dictionary per
   language, each made by CREATE.  */

static struct multidictionary *
mdict_create_fixed (struct obstack *obstack,
		    const struct pending *symbol_list,
		    struct dictionary *(*create) (struct obstack *,
						  enum language,
						  const std::vector<symbol *> &))
{
  struct multidictionary *retval = XOBNEW (obstack, struct multidictionary);
  language_symbols nsyms = collate_pending_symbols_by_language (symbol_list);

  retval->n_allocated_dictionaries = nsyms.size ();
  retval->dictionaries = XOBNEWVEC (obstack, struct dictionary *,
				    nsyms.size ());

  int idx = 0;
  for (const auto &pair : nsyms)
    retval->dictionaries[idx++] = create (obstack, pair.first, pair.second);

  return retval;
}

struct multidictionary *
mdict_create_hashed (struct obstack *obstack,
		     const struct pending *symbol_list)
{
  return mdict_create_fixed (obstack, symbol_list, dict_create_hashed);
}

struct multidictionary *
mdict_create_linear (struct obstack *obstack,
		     const struct pending *symbol_list)
{
  return mdict_create_fixed (obstack, symbol_list, dict_create_linear);
}

/* A heap multidictionary holding DICT.  */

static struct multidictionary *
mdict_create_expandable (struct dictionary *dict)
{
  struct multidictionary *retval = XNEW (struct multidictionary);
  retval->n_allocated_dictionaries = 1;
  retval->dictionaries = XNEW (struct dictionary *);
  retval->dictionaries[0] = dict;
  return retval;
}

struct multidictionary *
mdict_create_hashed_expandable (enum language language)
{
  return mdict_create_expandable (dict_create_hashed_expandable (language));
}

struct multidictionary *
mdict_create_linear_expandable (enum language language)
{
  return mdict_create_expandable (dict_create_linear_expandable (language));
}

void
mdict_free (struct multidictionary *mdict)
{
  if (mdict->n_allocated_dictionaries == 0)
    return;

  enum dict_type type = mdict->dictionaries[0]->vector->type;
  for (unsigned short idx = 0; idx < mdict->n_allocated_dictionaries; ++idx)
    mdict->dictionaries[idx]->vector->free (mdict->dictionaries[idx]);

  if (type == DICT_HASHED_EXPANDABLE || type == DICT_LINEAR_EXPANDABLE)
    {
      xfree (mdict->dictionaries);
      xfree (mdict);
    }
}

/* The dictionary of LANGUAGE in MDICT, or null.  */

static struct dictionary *
find_language_dictionary (const struct multidictionary *mdict,
			  enum language language)
{
  for (unsigned short idx = 0; idx < mdict->n_allocated_dictionaries; ++idx)
    if (mdict->dictionaries[idx]->language->la_language == language)
      return mdict->dictionaries[idx];
  return nullptr;
}

/* A new expandable dictionary of LANGUAGE at the end of MDICT.  */

static struct dictionary *
create_new_language_dictionary (struct multidictionary *mdict,
				enum language language)
{
  vorn_assert (mdict->dictionaries[0] != nullptr);

  struct dictionary *retval = nullptr;
  switch (mdict->dictionaries[0]->vector->type)
    {
    case DICT_HASHED:
    case DICT_LINEAR:
      internal_error (_("create_new_language_dictionary: attempted to "
			"expand non-expandable multidictionary"));

    case DICT_HASHED_EXPANDABLE:
      retval = dict_create_hashed_expandable (language);
      break;

    case DICT_LINEAR_EXPANDABLE:
      retval = dict_create_linear_expandable (language);
      break;
    }

  ++mdict->n_allocated_dictionaries;
  mdict->dictionaries = XRESIZEVEC (struct dictionary *, mdict->dictionaries,
				    mdict->n_allocated_dictionaries);
  mdict->dictionaries[mdict->n_allocated_dictionaries - 1] = retval;
  return retval;
}

/* The dictionary of LANGUAGE in MDICT, created when missing.  */

static struct dictionary *
language_dictionary (struct multidictionary *mdict, enum language language)
{
  struct dictionary *dict = find_language_dictionary (mdict, language);
  if (dict == nullptr)
    dict = create_new_language_dictionary (mdict, language);
  return dict;
}

void
mdict_add_symbol (struct multidictionary *mdict, struct symbol *sym)
{
  struct dictionary *dict = language_dictionary (mdict, sym->language ());
  dict->vector->add_symbol (dict, sym);
}

void
mdict_add_pending (struct multidictionary *mdict,
		   const struct pending *symbol_list)
{
  language_symbols nsyms = collate_pending_symbols_by_language (symbol_list);

  for (const auto &pair : nsyms)
    {
      struct dictionary *dict = language_dictionary (mdict, pair.first);
      for (auto it = pair.second.rbegin (); it != pair.second.rend (); ++it)
	dict->vector->add_symbol (dict, *it);
    }
}

/* Iteration.  */

/* The first symbol FIRST yields in the dictionaries of MITERATOR's
   multidictionary from index START on, recording the dictionary that
   yielded it.  */

template<typename First>
static struct symbol *
mdict_first_from (struct mdict_iterator *miterator, unsigned short start,
		  First first)
{
  const struct multidictionary *mdict = miterator->mdict;
  for (unsigned short idx = start; idx < mdict->n_allocated_dictionaries;
       ++idx)
    {
      struct symbol *result = first (mdict->dictionaries[idx],
				     &miterator->iterator);
      if (result != nullptr)
	{
	  miterator->current_idx = idx;
	  return result;
	}
    }
  return nullptr;
}

static struct symbol *
dict_iterator_first (const struct dictionary *dict,
		     struct dict_iterator *iterator)
{
  return dict->vector->iterator_first (dict, iterator);
}

struct symbol *
mdict_iterator_first (const struct multidictionary *mdict,
		      struct mdict_iterator *miterator)
{
  miterator->mdict = mdict;
  miterator->current_idx = 0;
  return mdict_first_from (miterator, 0, dict_iterator_first);
}

struct symbol *
mdict_iterator_next (struct mdict_iterator *miterator)
{
  const struct dict_iterator *it = &miterator->iterator;
  struct symbol *result = it->dict->vector->iterator_next (&miterator->iterator);
  if (result != nullptr)
    return result;

  return mdict_first_from (miterator, miterator->current_idx + 1,
			   dict_iterator_first);
}

struct symbol *
mdict_iter_match_first (const struct multidictionary *mdict,
			const lookup_name_info &name,
			struct mdict_iterator *miterator)
{
  miterator->mdict = mdict;
  miterator->current_idx = 0;
  return mdict_first_from
    (miterator, 0, [&] (const dictionary *dict, dict_iterator *it)
       { return dict->vector->iter_match_first (dict, name, it); });
}

struct symbol *
mdict_iter_match_next (const lookup_name_info &name,
		       struct mdict_iterator *miterator)
{
  const struct dict_iterator *it = &miterator->iterator;
  struct symbol *result
    = it->dict->vector->iter_match_next (name, &miterator->iterator);
  if (result != nullptr)
    return result;

  return mdict_first_from
    (miterator, miterator->current_idx + 1,
     [&] (const dictionary *dict, dict_iterator *iter)
       { return dict->vector->iter_match_first (dict, name, iter); });
}

int
mdict_size (const struct multidictionary *mdict)
{
  int size = 0;
  for (unsigned short idx = 0; idx < mdict->n_allocated_dictionaries; ++idx)
    size += mdict->dictionaries[idx]->vector->size (mdict->dictionaries[idx]);
  return size;
}

int
mdict_num_dictionaries (const struct multidictionary *mdict)
{
  return mdict->n_allocated_dictionaries;
}

int
mdict_bucket_count (const struct multidictionary *mdict, int idx)
{
  const struct dictionary *dict = mdict->dictionaries[idx];
  switch (dict->vector->type)
    {
    case DICT_HASHED:
    case DICT_HASHED_EXPANDABLE:
      return dict->data.hashed.nbuckets;
    default:
      return 0;
    }
}

/* The default search-name hash.  */

#define SYMBOL_HASH_NEXT(hash, c) \
  ((hash) * 67 + TOLOWER ((unsigned char) (c)) - 113)

unsigned int
default_search_name_hash (const char *string0)
{
  const char *string = string0;
  unsigned int hash;

  if (*string == '_')
    {
      if (startswith (string, "_ada_"))
	string += 5;
      else
	return msymbol_hash_iw (string0);
    }

  hash = 0;
  while (*string)
    {
      switch (*string)
	{
	case '$':
	case '.':
	case 'X':
	  if (string0 == string)
	    return msymbol_hash_iw (string0);
	  return hash;
	case ' ':
	case '(':
	  return msymbol_hash_iw (string0);
	case '_':
	  if (string[1] == '_' && string != string0)
	    {
	      int c = string[2];

	      /* A block-number infix "__B_<digits>" is skipped.  */
	      if (c == 'B' && string[3] == '_')
		{
		  for (string += 4; ISDIGIT (*string); ++string)
		    ;
		  continue;
		}
	      /* Only the last component of a qualified name is hashed.  */
	      if ((c < 'a' || c > 'z') && c != 'O')
		return hash;
	      hash = 0;
	      string += 2;
	      continue;
	    }
	  break;
	case 'T':
	  /* Ignore "TKB" suffixes.  */
	  if (strcmp (string, "TKB") == 0)
	    return hash;
	  break;
	}

      hash = SYMBOL_HASH_NEXT (hash, *string);
      string += 1;
    }
  return hash;
}
