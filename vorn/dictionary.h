// Symbol dictionaries: the symbols of one block for one language, hashed or
// in order, fixed (on an obstack) or expandable (on the heap), and the
// multidictionary that keeps one dictionary per language.
#pragma once

#include "vorn/defs.h"
#include "vorn/language.h"

struct dictionary;
struct symbol;
struct multidictionary;
struct pending;
class lookup_name_info;

/* An iterator over one dictionary.  */

struct dict_iterator
{
  const struct dictionary *dict;
  /* The current bucket of a hashed dictionary, position of a linear one.  */
  int index;
  /* The current symbol of a hashed walk.  */
  struct symbol *current;
};

/* An iterator over a multidictionary.  */

struct mdict_iterator
{
  const struct multidictionary *mdict;
  struct dict_iterator iterator;
  unsigned short current_idx;
};

/* The builder's list of pending symbols: blocks of PENDINGSIZE symbols,
   the newest block at the head.  */

#define PENDINGSIZE 100

struct pending
{
  struct pending *next;
  int nsyms;
  struct symbol *symbol[PENDINGSIZE];
};

extern struct multidictionary *mdict_create_hashed
  (struct obstack *obstack, const struct pending *symbol_list);
extern struct multidictionary *mdict_create_hashed_expandable
  (enum language language);
extern struct multidictionary *mdict_create_linear
  (struct obstack *obstack, const struct pending *symbol_list);
extern struct multidictionary *mdict_create_linear_expandable
  (enum language language);

extern struct dictionary *dict_create_hashed_expandable
  (enum language language);
extern struct dictionary *dict_create_linear_expandable
  (enum language language);

extern void mdict_free (struct multidictionary *mdict);
extern void mdict_add_symbol (struct multidictionary *mdict,
			      struct symbol *sym);
extern void mdict_add_pending (struct multidictionary *mdict,
			       const struct pending *symbol_list);

/* All symbols; null at the end.  */
extern struct symbol *mdict_iterator_first
  (const struct multidictionary *mdict, struct mdict_iterator *miterator);
extern struct symbol *mdict_iterator_next (struct mdict_iterator *miterator);

/* The symbols whose search name matches NAME; pass the same NAME to both
   calls.  */
extern struct symbol *mdict_iter_match_first
  (const struct multidictionary *mdict, const lookup_name_info &name,
   struct mdict_iterator *miterator);
extern struct symbol *mdict_iter_match_next (const lookup_name_info &name,
					     struct mdict_iterator *miterator);

/* The sum of the sizes of the dictionaries (a fixed hashed dictionary
   counts its buckets).  */
extern int mdict_size (const struct multidictionary *mdict);

/* The languages' default search-name hash: an Ada-encoded name and its
   decoded form hash alike, case-insensitively.  */
extern unsigned int default_search_name_hash (const char *search_name);

/* The number of dictionaries of MDICT, and the bucket count of its
   dictionary IDX (0 for a linear one).  */
extern int mdict_num_dictionaries (const struct multidictionary *mdict);
extern int mdict_bucket_count (const struct multidictionary *mdict, int idx);
