// Blocks and their nesting.

#include "vorn/defs.h"
#include "vorn/block.h"

#include "vorn/arch-utils.h"
#include "vorn/symtab.h"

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
      /* A function block ends the walk unless nested functions count.  */
      if (a->function () != nullptr && !allow_nested)
	return false;
      a = a->superblock ();
    }
  while (a != nullptr);

  return false;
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

const struct block *
block_global_block (const struct block *block)
{
  if (block == nullptr)
    return nullptr;

  while (block->superblock () != nullptr)
    block = block->superblock ();
  return block;
}

struct symbol *
block_linkage_function (const struct block *block)
{
  while (block != nullptr && block->function () == nullptr)
    block = block->superblock ();
  return block != nullptr ? block->function () : nullptr;
}

struct objfile *
block_objfile (const struct block *block)
{
  return block->m_objfile;
}

struct vornarch *
block_vornarch (const struct block *block)
{
  return block->m_arch != nullptr ? block->m_arch : get_current_arch ();
}

const struct block *
block_for_pc (CORE_ADDR pc)
{
  return nullptr;
}
