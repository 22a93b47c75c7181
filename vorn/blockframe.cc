// The function at a PC, from full symbols or minimal symbols, with the
// one-entry cache of the last answer; blocks and functions of frames.

#include "vorn/defs.h"
#include "vorn/blockframe.h"

#include "vorn/block.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"

// Takes the innermost block at PC and lets block_linkage_function choose the function from it;
// find_pc_sect_containing_function starts from the same block but asks block_containing_function.
// Null when no block covers PC.
struct symbol *
find_pc_sect_function (CORE_ADDR pc, struct obj_section *section)
{
  const struct block *b = block_for_pc_sect (pc, section);

  if (b == nullptr)
    return nullptr;
  return block_linkage_function (b);
}

struct symbol *
find_pc_function (CORE_ADDR pc)
{
  return find_pc_sect_function (pc, find_pc_mapped_section (pc));
}

struct symbol *
find_pc_sect_containing_function (CORE_ADDR pc, struct obj_section *section)
{
  const block *bl = block_for_pc_sect (pc, section);

  if (bl == nullptr)
    return nullptr;
  return block_containing_function (bl);
}

// Full symbols are tried first, then minimal symbols. Zero means that neither gave an answer, so a
// caller cannot tell it from a function at address zero.
CORE_ADDR
get_pc_function_start (CORE_ADDR pc)
{
  const struct block *bl = block_for_pc (pc);
  if (bl != nullptr)
    {
      struct symbol *symbol = block_linkage_function (bl);
      if (symbol != nullptr)
	return symbol->value_block ()->entry_pc ();
    }

  bound_minimal_symbol msymbol = lookup_minimal_symbol_by_pc (pc);
  if (msymbol.minsym != nullptr)
    {
      // The minimal symbol counts only if its own address lies in a known section.
      CORE_ADDR fstart = msymbol.value_address ();
      if (find_pc_section (fstart) != nullptr)
	return fstart;
    }

  return 0;
}

/* The last answer of find_pc_partial_function_sym: the function's range
   holding the PC, its symbol, the section looked in and its block (null
   when a minimal symbol answered).  */

static CORE_ADDR cache_pc_function_low = 0;
// The range is half-open, so low and high both zero match no PC: that is the empty cache.
static CORE_ADDR cache_pc_function_high = 0;
static const general_symbol_info *cache_pc_function_sym = nullptr;
static struct obj_section *cache_pc_function_section = nullptr;
static const struct block *cache_pc_function_block = nullptr;
// Zero is never a current generation, so a frame memo holding zero always counts as stale in
// get_frame_block.
static unsigned int cache_pc_function_generation = 1;

// Besides emptying the one-entry cache, this raises the generation, which makes every frame's
// remembered block stale. The cache holds bare pointers, so it must be cleared before the symbols
// or blocks behind them go away.
void
clear_pc_function_cache ()
{
  clear_pc_compunit_cache ();

  cache_pc_function_low = 0;
  cache_pc_function_high = 0;
  cache_pc_function_sym = nullptr;
  cache_pc_function_section = nullptr;
  cache_pc_function_block = nullptr;
  if (++cache_pc_function_generation == 0)
    cache_pc_function_generation = 1;
}

unsigned int
pc_function_cache_generation ()
{
  return cache_pc_function_generation;
}

// Each output pointer may be null. On failure the outputs are zeroed or nulled and the result is
// false.
bool
find_pc_partial_function_sym (CORE_ADDR pc,
			      const struct general_symbol_info **sym,
			      CORE_ADDR *address, CORE_ADDR *endaddr,
			      const struct block **block)
{
  struct obj_section *section;
  struct symbol *f;
  struct compunit_symtab *compunit_symtab = nullptr;
  CORE_ADDR mapped_pc;

  section = find_pc_overlay (pc);
  if (section == nullptr)
    section = find_pc_section (pc);

  // The lookups and the cached range use mapped addresses; the answer is converted back at the end
  // if PC itself was in the unmapped range.
  mapped_pc = overlay_mapped_address (pc, section);

  if (mapped_pc >= cache_pc_function_low
      && mapped_pc < cache_pc_function_high
      && section == cache_pc_function_section)
    goto return_cached_value;

  {
    bound_minimal_symbol msymbol
      = lookup_minimal_symbol_by_pc_section (mapped_pc, section);
    compunit_symtab = find_pc_sect_compunit_symtab (mapped_pc, section);

    if (compunit_symtab != nullptr)
      {
	/* A minimal symbol above the function's entry (a label inside it,
	   say) answers instead.  */
	f = find_pc_sect_function (mapped_pc, section);
	// On a cache miss with a function entered at 0x1000, a minimal symbol at 0x1000 lets the
	// function answer, while one at 0x1040 takes over and the cached range starts at 0x1040.
	if (f != nullptr
	    && (msymbol.minsym == nullptr
		|| (f->value_block ()->entry_pc ()
		    >= msymbol.value_address ())))
	  {
	    const struct block *b = f->value_block ();

	    cache_pc_function_sym = f;
	    cache_pc_function_section = section;
	    cache_pc_function_block = b;

	    if (b->is_contiguous ())
	      {
		cache_pc_function_low = b->start ();
		cache_pc_function_high = b->end ();
	      }
	    else
	      {
		// Only the piece holding the PC is cached, since the gaps may belong to other functions.
		// With ranges 0x1000-0x1100 and 0x3000-0x3040, PC 0x3010 caches 0x3000 and 0x3040.
		bool found = false;
		for (const blockrange &range : b->ranges ())
		  {
		    if (range.start () <= mapped_pc && mapped_pc < range.end ())
		      {
			cache_pc_function_low = range.start ();
			cache_pc_function_high = range.end ();
			found = true;
			break;
		      }
		  }
		// The symbol, section and block are already replaced here; without a matching range they
		// would be paired with the bounds of the previous answer.
		vorn_assert (found);
	      }

	    goto return_cached_value;
	  }
      }

    if (msymbol.minsym == nullptr || section == nullptr)
      {
	/* Nothing is known; the cache keeps its answer.  */
	if (sym != nullptr)
	  *sym = nullptr;
	if (address != nullptr)
	  *address = 0;
	if (endaddr != nullptr)
	  *endaddr = 0;
	if (block != nullptr)
	  *block = nullptr;
	return false;
      }

    cache_pc_function_low = msymbol.value_address ();
    cache_pc_function_sym = msymbol.minsym;
    cache_pc_function_section = section;
    cache_pc_function_high = minimal_symbol_upper_bound (msymbol);
    // With a null block, find_function_entry_range_from_pc leaves the minimal symbol's range as it
    // is.
    cache_pc_function_block = nullptr;
  }

 // Cache hits and fresh answers meet here, so the outputs are built from the cache variables
 // alone.
 return_cached_value:

  if (address != nullptr)
    {
      if (pc_in_unmapped_range (pc, section))
	*address = overlay_unmapped_address (cache_pc_function_low, section);
      else
	*address = cache_pc_function_low;
    }

  if (sym != nullptr)
    *sym = cache_pc_function_sym;

  if (endaddr != nullptr)
    {
      // The end is exclusive and may lie just past the section, so the last byte is converted and
      // one added: for 0x2000, 0x1fff is translated.
      if (pc_in_unmapped_range (pc, section))
	*endaddr = 1 + overlay_unmapped_address (cache_pc_function_high - 1,
						 section);
      else
	*endaddr = cache_pc_function_high;
    }

  if (block != nullptr)
    *block = cache_pc_function_block;

  return true;
}

bool
find_pc_partial_function (CORE_ADDR pc, const char **name, CORE_ADDR *address,
			  CORE_ADDR *endaddr, const struct block **block)
{
  const general_symbol_info *gsi;
  bool r = find_pc_partial_function_sym (pc, &gsi, address, endaddr, block);
  // After a failure gsi is null and must not be dereferenced.
  if (name != nullptr)
    *name = r ? gsi->linkage_name () : nullptr;
  return r;
}

// Differs from find_pc_partial_function for a non-contiguous function: the range reported is the
// one holding the entry, even when PC lies in another piece.
bool
find_function_entry_range_from_pc (CORE_ADDR pc, const char **name,
				   CORE_ADDR *address, CORE_ADDR *endaddr)
{
  const struct block *block;
  bool status = find_pc_partial_function (pc, name, address, endaddr, &block);

  if (status && block != nullptr && !block->is_contiguous ())
    {
      CORE_ADDR entry_pc = block->entry_pc ();

      for (const blockrange &range : block->ranges ())
	{
	  if (range.start () <= entry_pc && entry_pc < range.end ())
	    {
	      if (address != nullptr)
		*address = range.start ();

	      if (endaddr != nullptr)
		*endaddr = range.end ();

	      return status;
	    }
	}

      // The entry PC is the start of the first range, so this is reached only if no range, that
      // one included, holds it, as when it is empty.
      internal_error (_("Entry block not found in "
			"find_function_entry_range_from_pc"));
    }

  return status;
}

struct type *
find_function_type (CORE_ADDR pc)
{
  struct symbol *sym = find_pc_function (pc);

  // Only the exact entry address gives a type; a PC further inside the function gives null.
  if (sym != nullptr && sym->value_block ()->entry_pc () == pc)
    return sym->type ();

  return nullptr;
}

struct type *
find_gnu_ifunc_target_type (CORE_ADDR resolver_funaddr)
{
  struct type *resolver_type = find_function_type (resolver_funaddr);
  if (resolver_type != nullptr)
    {
      /* The resolver returns a pointer to the target function.  */
      struct type *resolver_ret_type
	= check_typedef (resolver_type->target_type ());
      if (resolver_ret_type->code () == TYPE_CODE_PTR
	  && (check_typedef (resolver_ret_type->target_type ())->code ()
	      == TYPE_CODE_FUNC))
	return resolver_ret_type->target_type ();
    }
  return nullptr;
}

/* The block of FRAME's code address PC, found anew.  */
static const struct block *
lookup_frame_block (frame_info_ptr frame, CORE_ADDR pc)
{
  const struct block *bl;
  int inline_count;

  bl = block_for_pc (pc);
  if (bl == nullptr)
    return nullptr;

  /* The inlined bodies below this frame at the same PC belong to the
     frames inside it.  */
  inline_count = frame_inlined_callees (frame);

  // Blocks that are not inlined bodies are climbed without being counted. With a count of 1 and a
  // plain scope inside an inlined body, the first step reaches the body and the second leaves it
  // for the block around it.
  while (inline_count > 0)
    {
      if (block_inlined_p (bl))
	inline_count--;

      bl = bl->superblock ();
      vorn_assert (bl != nullptr);
    }

  return bl;
}

// ADDR_IN_BLOCK is written whenever the frame's address is available, even if no block covers it
// and the result is null.
const struct block *
get_frame_block (frame_info_ptr frame, CORE_ADDR *addr_in_block)
{
  /* Every evaluation of a local asks, several times: the lookup by PC
     costs more than the rest of reading an int.  */
  frame_symtab_memo *memo = frame_symtab_memo_of (frame);
  unsigned int generation = pc_function_cache_generation ();
  if (memo->block_generation != generation)
    {
      memo->pc_p = get_frame_address_in_block_if_available (frame,
							    &memo->pc);
      memo->block = (memo->pc_p ? lookup_frame_block (frame, memo->pc)
		     : nullptr);
      // This is the number read before the lookups. Should one of them clear the cache, the memo
      // is already stale and is computed again next time.
      memo->block_generation = generation;
    }

  if (!memo->pc_p)
    return nullptr;
  if (addr_in_block != nullptr)
    *addr_in_block = memo->pc;
  return memo->block;
}

struct symbol *
get_frame_function (frame_info_ptr frame)
{
  const struct block *bl = get_frame_block (frame, nullptr);

  if (bl == nullptr)
    return nullptr;

  // Climbs to the nearest block that is a function's body, with no test for inlining. At the
  // outermost block the walk ends, and the result may be null.
  while (bl->function () == nullptr && bl->superblock () != nullptr)
    bl = bl->superblock ();

  return bl->function ();
}

// The search runs from the selected frame outwards, so frames inside the selected one are not
// considered. Frames without a block are passed over.
frame_info_ptr
block_innermost_frame (const struct block *block)
{
  if (block == nullptr)
    return nullptr;

  frame_info_ptr frame = get_selected_frame (nullptr);
  while (frame != nullptr)
    {
      const struct block *frame_block = get_frame_block (frame, nullptr);
      if (frame_block != nullptr && contained_in (frame_block, block))
	return frame;

      frame = get_prev_frame (frame);
    }

  return nullptr;
}
