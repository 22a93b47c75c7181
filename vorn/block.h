// Blocks: the lexical scopes of a program's code, nested inside a
// function, a file's static scope and the global scope.  No reader makes
// blocks yet.
#pragma once

#include "vorn/defs.h"

struct objfile;
struct symbol;
struct vornarch;

struct block
{
  /* The first address of the block's code.  */
  CORE_ADDR entry_pc () const { return m_start; }
  CORE_ADDR start () const { return m_start; }

  const struct block *superblock () const { return m_superblock; }

  /* The function this block is the body of, or null.  */
  struct symbol *function () const { return m_function; }

  CORE_ADDR m_start = 0;
  const struct block *m_superblock = nullptr;
  struct symbol *m_function = nullptr;
  struct objfile *m_objfile = nullptr;
  struct vornarch *m_arch = nullptr;
};

/* Whether A lies inside B (or is B); with ALLOW_NESTED false the walk
   stops at the first function block.  */
extern bool contained_in (const struct block *a, const struct block *b,
			  bool allow_nested = false);

extern const struct block *block_static_block (const struct block *block);
extern const struct block *block_global_block (const struct block *block);

/* The function containing BLOCK, inlined functions skipped, or null.  */
extern struct symbol *block_linkage_function (const struct block *block);

extern struct objfile *block_objfile (const struct block *block);
extern struct vornarch *block_vornarch (const struct block *block);

/* The innermost block holding PC, or null.  */
extern const struct block *block_for_pc (CORE_ADDR pc);
