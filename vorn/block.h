// Blocks and blockvectors: the lexical scopes of a compilation unit, their
// tree, the search of a unit's blocks by PC, C++ namespace data of blocks,
// iteration over a block's symbols and lookup inside one block.
#pragma once

#include "vorn/defs.h"
#include "vorn/dictionary.h"
#include "vorn/symtab.h"
#include "vornsupport/array-view.h"

struct addrmap;
struct using_direct;
struct block_namespace_info;

/* One address range of a non-contiguous block; END is exclusive.  */

struct blockrange
{
  blockrange (CORE_ADDR start, CORE_ADDR end)
    : m_start (start), m_end (end)
  {
  }

  CORE_ADDR start () const { return m_start; }
  void set_start (CORE_ADDR start) { m_start = start; }
  CORE_ADDR end () const { return m_end; }
  void set_end (CORE_ADDR end) { m_end = end; }

  CORE_ADDR m_start;
  CORE_ADDR m_end;
};

/* The ranges of a non-contiguous block, allocated in one piece.  */

struct blockranges
{
  int nranges;
  struct blockrange range[1];
};

/* One lexical scope: allocated on an obstack, never freed alone.  */

struct block
{
  CORE_ADDR start () const { return m_start; }
  void set_start (CORE_ADDR start) { m_start = start; }

  CORE_ADDR end () const { return m_end; }
  void set_end (CORE_ADDR end) { m_end = end; }

  /* The function whose body this block is, or null.  */
  symbol *function () const { return m_function; }
  void set_function (symbol *function) { m_function = function; }

  const block *superblock () const { return m_superblock; }
  void set_superblock (const block *superblock)
  { m_superblock = superblock; }

  multidictionary *multidict () const { return m_multidict; }
  void set_multidict (multidictionary *multidict) { m_multidict = multidict; }

  block_namespace_info *namespace_info () const { return m_namespace_info; }
  void set_namespace_info (block_namespace_info *info)
  { m_namespace_info = info; }

  /* The ranges of a non-contiguous block; empty otherwise.  */
  vorn::array_view<blockrange> ranges ()
  {
    if (m_ranges == nullptr)
      return {};
    return vorn::array_view<blockrange> (m_ranges->range, m_ranges->nranges);
  }

  vorn::array_view<const blockrange> ranges () const
  {
    if (m_ranges == nullptr)
      return {};
    return vorn::array_view<const blockrange> (m_ranges->range,
					       m_ranges->nranges);
  }

  void set_ranges (blockranges *ranges) { m_ranges = ranges; }

  bool is_contiguous () const { return ranges ().size () <= 1; }

  /* The address at which the function is entered.  */
  CORE_ADDR entry_pc () const
  {
    if (this->is_contiguous ())
      return this->start ();
    return this->ranges ()[0].start ();
  }

  bool is_global_or_static () const
  {
    return (m_superblock == nullptr
	    || m_superblock->m_superblock == nullptr);
  }

  CORE_ADDR m_start;
  CORE_ADDR m_end;
  struct symbol *m_function;
  const struct block *m_superblock;
  struct multidictionary *m_multidict;
  struct block_namespace_info *m_namespace_info;
  struct blockranges *m_ranges;
};

/* The block at index 0 of a blockvector, with the unit that owns it.  */

struct global_block
{
  struct block block;
  struct compunit_symtab *compunit_symtab;
};

/* All blocks of a compilation unit, ordered for the search by PC: the
   global block, the static block, then the others by ascending start, an
   enclosing block before the blocks it encloses.  */

struct blockvector
{
  vorn::array_view<struct block *> blocks ()
  {
    return vorn::array_view<struct block *> (m_blocks, m_num_blocks);
  }

  vorn::array_view<const struct block *const> blocks () const
  {
    const struct block **blocks = (const struct block **) m_blocks;
    return vorn::array_view<const struct block *const> (blocks,
							m_num_blocks);
  }

  struct block *block (size_t i) { return this->blocks ()[i]; }
  const struct block *block (size_t i) const { return this->blocks ()[i]; }

  void set_block (int i, struct block *block) { m_blocks[i] = block; }

  int num_blocks () const { return m_num_blocks; }
  void set_num_blocks (int num_blocks) { m_num_blocks = num_blocks; }

  struct block *global_block () { return this->block (GLOBAL_BLOCK); }
  const struct block *global_block () const
  { return this->block (GLOBAL_BLOCK); }

  struct block *static_block () { return this->block (STATIC_BLOCK); }
  const struct block *static_block () const
  { return this->block (STATIC_BLOCK); }

  /* The map from address to innermost block, or null.  */
  struct addrmap *map () { return m_map; }
  const struct addrmap *map () const { return m_map; }
  void set_map (struct addrmap *map) { m_map = map; }

  struct addrmap *m_map;
  int m_num_blocks;
  struct block *m_blocks[1];
};

/* A blockvector of NBLOCKS null slots on OBSTACK, without a map.  */
extern struct blockvector *allocate_blockvector (struct obstack *obstack,
						 int nblocks);

/* The block tree.  */

extern struct block *allocate_block (struct obstack *obstack);
extern struct block *allocate_global_block (struct obstack *obstack);
extern void set_block_compunit_symtab (struct block *, struct compunit_symtab *);

extern const struct block *block_global_block (const struct block *block);
extern const struct block *block_static_block (const struct block *block);
extern struct objfile *block_objfile (const struct block *block);
extern struct vornarch *block_vornarch (const struct block *block);
extern struct symbol *block_linkage_function (const struct block *);
extern struct symbol *block_containing_function (const struct block *);
/* The static link of the function whose block BLOCK is (the frame of the
   enclosing function, for nested functions), or null.  */
extern const struct dynamic_prop *block_static_link
  (const struct block *block);
extern bool block_inlined_p (const struct block *block);
extern bool contained_in (const struct block *a, const struct block *b,
			  bool allow_nested = false);
extern struct blockranges *make_blockranges
  (struct objfile *objfile, const std::vector<blockrange> &rangevec);

/* C++ namespace data.  */

extern const char *block_scope (const struct block *block);
extern void block_set_scope (struct block *block, const char *scope,
			     struct obstack *obstack);
extern struct using_direct *block_using (const struct block *block);
extern void block_set_using (struct block *block,
			     struct using_direct *using_decl,
			     struct obstack *obstack);

/* Search by PC.  */

extern const struct blockvector *blockvector_for_pc (CORE_ADDR,
						     const struct block **);
extern const struct blockvector *blockvector_for_pc_sect
  (CORE_ADDR, struct obj_section *, const struct block **,
   struct compunit_symtab *);
extern bool blockvector_contains_pc (const struct blockvector *bv,
				     CORE_ADDR pc);
extern const struct block *block_for_pc (CORE_ADDR);
extern const struct block *block_for_pc_sect (CORE_ADDR, struct obj_section *);
extern struct call_site *call_site_for_pc (struct vornarch *vornarch,
					   CORE_ADDR pc);
/* The call site whose return address is PC, or null.  */
extern struct call_site *find_call_site_for_pc (CORE_ADDR pc);

/* Iteration over a block's symbols; a global or static block iterates the
   same block of the units it includes too.  */

struct block_iterator
{
  union
  {
    struct compunit_symtab *compunit_symtab;
    const struct block *block;
  } d;

  /* -1 for the unit itself, else an index into its includes.  */
  int idx;

  enum block_enum which;

  struct mdict_iterator mdict_iter;
};

extern struct symbol *block_iterator_first (const struct block *block,
					    struct block_iterator *iterator);
extern struct symbol *block_iterator_next (struct block_iterator *iterator);
extern struct symbol *block_iter_match_first (const struct block *block,
					      const lookup_name_info &name,
					      struct block_iterator *iterator);
extern struct symbol *block_iter_match_next (const lookup_name_info &name,
					     struct block_iterator *iterator);

#define ALL_BLOCK_SYMBOLS(block, iter, sym)			\
  for ((sym) = block_iterator_first ((block), &(iter));	\
       (sym);							\
       (sym) = block_iterator_next (&(iter)))

/* Lookup inside one block.  */

extern bool best_symbol (struct symbol *a, const domain_enum domain);
extern struct symbol *better_symbol (struct symbol *a, struct symbol *b,
				     const domain_enum domain);

extern struct symbol *block_lookup_symbol (const struct block *block,
					   const char *name,
					   symbol_name_match_type match_type,
					   const domain_enum domain);
extern struct symbol *block_lookup_symbol_primary (const struct block *block,
						   const char *name,
						   const domain_enum domain);
/* The same for a name already prepared for lookups: a search over many
   blocks prepares it once.  */
extern struct symbol *block_lookup_symbol_primary
  (const struct block *block, const lookup_name_info &lookup_name,
   const domain_enum domain);

typedef int (block_symbol_matcher_ftype) (struct symbol *, void *);

extern struct symbol *block_find_symbol (const struct block *block,
					 const char *name,
					 const domain_enum domain,
					 block_symbol_matcher_ftype *matcher,
					 void *data);
extern struct symbol *block_find_symbol (const struct block *block,
					 const lookup_name_info &lookup_name,
					 const domain_enum domain,
					 block_symbol_matcher_ftype *matcher,
					 void *data);
extern int block_find_non_opaque_type (struct symbol *sym, void *data);
extern int block_find_non_opaque_type_preferred (struct symbol *sym,
						 void *data);
