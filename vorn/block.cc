// Blocks: navigation of the block tree, the innermost block at a PC, C++
// namespace data, iteration over a block's symbols with included units,
// and lookup inside one block with its tie-breaking rules.

#include "vorn/defs.h"
#include "vorn/block.h"

#include "vorn/addrmap.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/symfile.h"
#include "vorn/utils.h"
#include "vorn/vorn-demangle.h"

/* The C++ data of a block.  */

struct block_namespace_info
{
  const char *scope;
  struct using_direct *using_decl;
};

struct block *
allocate_block (struct obstack *obstack)
{
  struct block *bl = XOBNEW (obstack, struct block);
  memset (bl, 0, sizeof (*bl));
  return bl;
}

struct block *
allocate_global_block (struct obstack *obstack)
{
  global_block *bl = XOBNEW (obstack, struct global_block);
  memset (bl, 0, sizeof (*bl));
  return &bl->block;
}

struct blockvector *
allocate_blockvector (struct obstack *obstack, int nblocks)
{
  size_t size = (sizeof (struct blockvector)
		 + (nblocks - 1) * sizeof (struct block *));
  struct blockvector *bv = (struct blockvector *) obstack_alloc (obstack, size);
  memset (bv, 0, size);
  bv->set_num_blocks (nblocks);
  return bv;
}

void
set_block_compunit_symtab (struct block *block, struct compunit_symtab *cu)
{
  vorn_assert (block->superblock () == nullptr);
  struct global_block *gb = (struct global_block *) block;
  vorn_assert (gb->compunit_symtab == nullptr);
  gb->compunit_symtab = cu;
}

/* The unit of the global block BLOCK.  */

static struct compunit_symtab *
get_block_compunit_symtab (const struct block *block)
{
  vorn_assert (block->superblock () == nullptr);
  const struct global_block *gb = (const struct global_block *) block;
  vorn_assert (gb->compunit_symtab != nullptr);
  return gb->compunit_symtab;
}

const struct block *
block_global_block (const struct block *block)
{
  if (block == nullptr)
    return nullptr;

  while (block->superblock () != nullptr)
    block = block->superblock ();
  return block;
}

const struct block *
block_static_block (const struct block *block)
{
  if (block == nullptr || block->superblock () == nullptr)
    return nullptr;

  while (block->superblock ()->superblock () != nullptr)
    block = block->superblock ();
  return block;
}

struct objfile *
block_objfile (const struct block *block)
{
  if (block->function () != nullptr)
    return block->function ()->objfile ();

  const struct global_block *global_block
    = (const struct global_block *) block_global_block (block);
  return global_block->compunit_symtab->objfile ();
}

const struct dynamic_prop *
block_static_link (const struct block *block)
{
  struct objfile *objfile = block_objfile (block);

  /* Only the block of a function can have a static link.  */
  if (objfile == nullptr || block->function () == nullptr)
    return nullptr;
  return objfile_lookup_static_link (objfile, block);
}

struct vornarch *
block_vornarch (const struct block *block)
{
  if (block->function () != nullptr)
    return block->function ()->arch ();

  return block_objfile (block)->arch ();
}

struct symbol *
block_linkage_function (const struct block *bl)
{
  while ((bl->function () == nullptr || block_inlined_p (bl))
	 && bl->superblock () != nullptr)
    bl = bl->superblock ();

  return bl->function ();
}

struct symbol *
block_containing_function (const struct block *bl)
{
  while (bl->function () == nullptr && bl->superblock () != nullptr)
    bl = bl->superblock ();

  return bl->function ();
}

bool
block_inlined_p (const struct block *bl)
{
  return bl->function () != nullptr && bl->function ()->is_inlined ();
}

bool
contained_in (const struct block *a, const struct block *b,
	      bool allow_nested)
{
  if (a == nullptr || b == nullptr)
    return false;

  do
    {
      if (a == b)
	return true;
      /* A function body is not inside its lexical parent.  */
      if (!allow_nested && a->function () != nullptr && !block_inlined_p (a))
	return false;
      a = a->superblock ();
    }
  while (a != nullptr);

  return false;
}

struct blockranges *
make_blockranges (struct objfile *objfile,
		  const std::vector<blockrange> &rangevec)
{
  size_t n = rangevec.size ();
  struct blockranges *blr = (struct blockranges *)
    obstack_alloc (&objfile->objfile_obstack,
		   sizeof (struct blockranges)
		   + (n > 0 ? n - 1 : 0) * sizeof (struct blockrange));

  blr->nranges = n;
  for (size_t i = 0; i < n; i++)
    blr->range[i] = rangevec[i];
  return blr;
}

/* C++ namespace data.  */

/* BLOCK's namespace record, created on OBSTACK when missing.  */

static void
block_initialize_namespace (struct block *block, struct obstack *obstack)
{
  if (block->namespace_info () == nullptr)
    {
      struct block_namespace_info *info
	= XOBNEW (obstack, struct block_namespace_info);
      info->scope = nullptr;
      info->using_decl = nullptr;
      block->set_namespace_info (info);
    }
}

const char *
block_scope (const struct block *block)
{
  for (; block != nullptr; block = block->superblock ())
    if (block->namespace_info () != nullptr
	&& block->namespace_info ()->scope != nullptr)
      return block->namespace_info ()->scope;

  return "";
}

void
block_set_scope (struct block *block, const char *scope,
		 struct obstack *obstack)
{
  block_initialize_namespace (block, obstack);
  block->namespace_info ()->scope = scope;
}

struct using_direct *
block_using (const struct block *block)
{
  if (block == nullptr || block->namespace_info () == nullptr)
    return nullptr;
  return block->namespace_info ()->using_decl;
}

void
block_set_using (struct block *block, struct using_direct *using_decl,
		 struct obstack *obstack)
{
  block_initialize_namespace (block, obstack);
  block->namespace_info ()->using_decl = using_decl;
}

/* Search by PC.  */

/* The innermost block of BL containing PC, or null.  */

static const struct block *
find_block_in_blockvector (const struct blockvector *bl, CORE_ADDR pc)
{
  if (bl->map () != nullptr)
    return (const struct block *) bl->map ()->find (pc);

  vorn_assert (bl->blocks ().size () >= 2);

  /* The last block from index 1 on whose start is not above PC.  */
  int bot = STATIC_BLOCK;
  int top = bl->blocks ().size ();

  while (top - bot > 1)
    {
      int half = (top - bot + 1) >> 1;
      const struct block *b = bl->block (bot + half);
      if (b->start () <= pc)
	bot += half;
      else
	top = bot + half;
    }

  /* Nested blocks come after the blocks that enclose them, so the first
     block containing PC on the way back is the innermost.  */
  while (bot >= STATIC_BLOCK)
    {
      const struct block *b = bl->block (bot);
      if (!(b->start () <= pc))
	return nullptr;
      if (b->end () > pc)
	return b;
      bot--;
    }

  return nullptr;
}

const struct blockvector *
blockvector_for_pc_sect (CORE_ADDR pc, struct obj_section *section,
			 const struct block **pblock,
			 struct compunit_symtab *cust)
{
  if (cust == nullptr)
    {
      cust = find_pc_sect_compunit_symtab (pc, section);
      if (cust == nullptr)
	return nullptr;
    }

  const struct blockvector *bl = cust->blockvector ();

  const struct block *b = find_block_in_blockvector (bl, pc);
  if (b == nullptr)
    return nullptr;

  if (pblock != nullptr)
    *pblock = b;
  return bl;
}

bool
blockvector_contains_pc (const struct blockvector *bv, CORE_ADDR pc)
{
  return find_block_in_blockvector (bv, pc) != nullptr;
}

const struct blockvector *
blockvector_for_pc (CORE_ADDR pc, const struct block **pblock)
{
  return blockvector_for_pc_sect (pc, find_pc_mapped_section (pc),
				  pblock, nullptr);
}

const struct block *
block_for_pc_sect (CORE_ADDR pc, struct obj_section *section)
{
  const struct block *b;
  if (blockvector_for_pc_sect (pc, section, &b, nullptr) != nullptr)
    return b;
  return nullptr;
}

const struct block *
block_for_pc (CORE_ADDR pc)
{
  return block_for_pc_sect (pc, find_pc_mapped_section (pc));
}

struct call_site *
find_call_site_for_pc (CORE_ADDR pc)
{
  /* A return address belongs to the call before it.  */
  struct compunit_symtab *cust = find_pc_compunit_symtab (pc - 1);
  return cust != nullptr ? cust->find_call_site (pc) : nullptr;
}

struct call_site *
call_site_for_pc (struct vornarch *vornarch, CORE_ADDR pc)
{
  struct call_site *cs = find_call_site_for_pc (pc);

  if (cs == nullptr)
    {
      bound_minimal_symbol msym = lookup_minimal_symbol_by_pc (pc);

      throw_error (NO_ENTRY_VALUE_ERROR,
		   _("DW_OP_entry_value resolving cannot find "
		     "DW_TAG_call_site %s in %s"),
		   paddress (vornarch, pc),
		   (msym.minsym == nullptr ? "???"
		    : msym.minsym->print_name ()));
    }

  return cs;
}

/* Iteration.  */

/* The unit ITERATOR is on, or null at the end.  */

static struct compunit_symtab *
find_iterator_compunit_symtab (struct block_iterator *iterator)
{
  if (iterator->idx == -1)
    return iterator->d.compunit_symtab;
  return iterator->d.compunit_symtab->includes[iterator->idx];
}

/* Walk ITERATOR through its units from the current one on, starting each
   unit's block with FIRST.  */

template<typename First>
static struct symbol *
block_iterator_step_units (struct block_iterator *iterator, First first)
{
  vorn_assert (iterator->which != FIRST_LOCAL_BLOCK);

  for (;;)
    {
      struct compunit_symtab *cust = find_iterator_compunit_symtab (iterator);
      if (cust == nullptr)
	return nullptr;

      const struct block *block
	= cust->blockvector ()->block (iterator->which);
      struct symbol *sym = first (block->multidict (), &iterator->mdict_iter);
      if (sym != nullptr)
	return sym;

      ++iterator->idx;
    }
}

/* Set ITERATOR up for BLOCK: a global or static block is walked through
   the outermost unit that includes it, when that unit has includes.  */

static void
initialize_block_iterator (const struct block *block,
			   struct block_iterator *iter)
{
  enum block_enum which;
  struct compunit_symtab *cu;

  iter->idx = -1;

  if (block->superblock () == nullptr)
    {
      which = GLOBAL_BLOCK;
      cu = get_block_compunit_symtab (block);
    }
  else if (block->superblock ()->superblock () == nullptr)
    {
      which = STATIC_BLOCK;
      cu = get_block_compunit_symtab (block->superblock ());
    }
  else
    {
      iter->d.block = block;
      iter->which = FIRST_LOCAL_BLOCK;
      return;
    }

  while (cu->user != nullptr)
    cu = cu->user;

  if (cu->includes == nullptr)
    {
      iter->d.block = block;
      iter->which = FIRST_LOCAL_BLOCK;
    }
  else
    {
      iter->d.compunit_symtab = cu;
      iter->which = which;
    }
}

struct symbol *
block_iterator_first (const struct block *block,
		      struct block_iterator *iterator)
{
  initialize_block_iterator (block, iterator);

  if (iterator->which == FIRST_LOCAL_BLOCK)
    return mdict_iterator_first (block->multidict (), &iterator->mdict_iter);

  return block_iterator_step_units
    (iterator, [] (const multidictionary *mdict, mdict_iterator *it)
       { return mdict_iterator_first (mdict, it); });
}

struct symbol *
block_iterator_next (struct block_iterator *iterator)
{
  if (iterator->which == FIRST_LOCAL_BLOCK)
    return mdict_iterator_next (&iterator->mdict_iter);

  struct symbol *sym = mdict_iterator_next (&iterator->mdict_iter);
  if (sym != nullptr)
    return sym;

  ++iterator->idx;
  return block_iterator_step_units
    (iterator, [] (const multidictionary *mdict, mdict_iterator *it)
       { return mdict_iterator_first (mdict, it); });
}

struct symbol *
block_iter_match_first (const struct block *block,
			const lookup_name_info &name,
			struct block_iterator *iterator)
{
  initialize_block_iterator (block, iterator);

  if (iterator->which == FIRST_LOCAL_BLOCK)
    return mdict_iter_match_first (block->multidict (), name,
				   &iterator->mdict_iter);

  return block_iterator_step_units
    (iterator, [&] (const multidictionary *mdict, mdict_iterator *it)
       { return mdict_iter_match_first (mdict, name, it); });
}

struct symbol *
block_iter_match_next (const lookup_name_info &name,
		       struct block_iterator *iterator)
{
  if (iterator->which == FIRST_LOCAL_BLOCK)
    return mdict_iter_match_next (name, &iterator->mdict_iter);

  struct symbol *sym = mdict_iter_match_next (name, &iterator->mdict_iter);
  if (sym != nullptr)
    return sym;

  ++iterator->idx;
  return block_iterator_step_units
    (iterator, [&] (const multidictionary *mdict, mdict_iterator *it)
       { return mdict_iter_match_first (mdict, name, it); });
}

/* Lookup.  */

bool
best_symbol (struct symbol *a, const domain_enum domain)
{
  return a->domain () == domain && a->aclass () != LOC_UNRESOLVED;
}

struct symbol *
better_symbol (struct symbol *a, struct symbol *b, const domain_enum domain)
{
  if (a == nullptr)
    return b;
  if (b == nullptr)
    return a;

  if (a->domain () == domain && b->domain () != domain)
    return a;
  if (b->domain () == domain && a->domain () != domain)
    return b;

  if (a->aclass () != LOC_UNRESOLVED && b->aclass () == LOC_UNRESOLVED)
    return a;
  if (b->aclass () != LOC_UNRESOLVED && a->aclass () == LOC_UNRESOLVED)
    return b;

  return a;
}

/* The best symbol from the matching iteration started by FIRST: a best
   match at once, else the better of the domain-matching candidates.  */

template<typename First, typename Next>
static struct symbol *
best_matching_symbol (const domain_enum domain, First first, Next next)
{
  struct symbol *other = nullptr;

  for (struct symbol *sym = first (); sym != nullptr; sym = next ())
    {
      if (best_symbol (sym, domain))
	return sym;

      if (symbol_matches_domain (sym->language (), sym->domain (), domain))
	other = better_symbol (other, sym, domain);
    }

  return other;
}

struct symbol *
block_lookup_symbol (const struct block *block, const char *name,
		     symbol_name_match_type match_type,
		     const domain_enum domain)
{
  struct block_iterator iter;
  lookup_name_info lookup_name (name, match_type);

  if (block->function () == nullptr)
    return best_matching_symbol
      (domain,
       [&] () { return block_iter_match_first (block, lookup_name, &iter); },
       [&] () { return block_iter_match_next (lookup_name, &iter); });

  /* In a function body, locals win over parameters of the same name
     whatever their order.  */
  struct symbol *sym_found = nullptr;
  for (struct symbol *sym = block_iter_match_first (block, lookup_name,
						    &iter);
       sym != nullptr; sym = block_iter_match_next (lookup_name, &iter))
    if (symbol_matches_domain (sym->language (), sym->domain (), domain))
      {
	sym_found = sym;
	if (!sym->is_argument ())
	  break;
      }
  return sym_found;
}

struct symbol *
block_lookup_symbol_primary (const struct block *block, const char *name,
			     const domain_enum domain)
{
  lookup_name_info lookup_name (name, symbol_name_match_type::FULL);
  return block_lookup_symbol_primary (block, lookup_name, domain);
}

struct symbol *
block_lookup_symbol_primary (const struct block *block,
			     const lookup_name_info &lookup_name,
			     const domain_enum domain)
{
  vorn_assert (block->superblock () == nullptr
	       || block->superblock ()->superblock () == nullptr);

  const struct multidictionary *mdict = block->multidict ();
  struct mdict_iterator mdict_iter;
  return best_matching_symbol
    (domain,
     [&] () { return mdict_iter_match_first (mdict, lookup_name,
					     &mdict_iter); },
     [&] () { return mdict_iter_match_next (lookup_name, &mdict_iter); });
}

struct symbol *
block_find_symbol (const struct block *block, const char *name,
		   const domain_enum domain,
		   block_symbol_matcher_ftype *matcher, void *data)
{
  lookup_name_info lookup_name (name, symbol_name_match_type::FULL);
  return block_find_symbol (block, lookup_name, domain, matcher, data);
}

struct symbol *
block_find_symbol (const struct block *block,
		   const lookup_name_info &lookup_name,
		   const domain_enum domain,
		   block_symbol_matcher_ftype *matcher, void *data)
{
  struct block_iterator iter;

  vorn_assert (block->superblock () == nullptr
	       || block->superblock ()->superblock () == nullptr);

  for (struct symbol *sym = block_iter_match_first (block, lookup_name,
						    &iter);
       sym != nullptr; sym = block_iter_match_next (lookup_name, &iter))
    if (symbol_matches_domain (sym->language (), sym->domain (), domain)
	&& matcher (sym, data))
      return sym;

  return nullptr;
}

/* Whether TYPE is a structure or union whose contents are not known here:
   one without fields or member functions that is a stub (or comes from a
   reader that cannot mark stubs).  */

static bool
type_is_opaque (struct type *type)
{
  return TYPE_IS_OPAQUE (type);
}

int
block_find_non_opaque_type (struct symbol *sym, void *data)
{
  return !type_is_opaque (sym->type ());
}

int
block_find_non_opaque_type_preferred (struct symbol *sym, void *data)
{
  struct symbol **best = (struct symbol **) data;

  if (!type_is_opaque (sym->type ()))
    return 1;
  *best = sym;
  return 0;
}
