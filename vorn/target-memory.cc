// Writes of several blocks at once: plain memory written directly, flash
// memory erased by whole erase blocks and written through the flash
// object, keeping the old bytes of erased blocks that nothing rewrites.

#include "vorn/defs.h"
#include "vorn/target.h"

#include <algorithm>

#include "vorn/memattr.h"

void
target_flash_erase (ULONGEST address, LONGEST length)
{
  current_inferior_top_target ()->flash_erase (address, length);
}

void
target_flash_done ()
{
  current_inferior_top_target ()->flash_done ();
}

static bool
compare_block_starting_address (const memory_write_request &a_req,
				const memory_write_request &b_req)
{
  return a_req.begin < b_req.begin;
}

/* Split each block of BLOCKS by region into REGULAR and FLASH parts.  */

static void
split_regular_and_flash_blocks
  (const std::vector<memory_write_request> &blocks,
   std::vector<memory_write_request> *regular,
   std::vector<memory_write_request> *flash)
{
  CORE_ADDR cur_address = 0;
  while (true)
    {
      mem_region *region = lookup_mem_region (cur_address);
      /* The region may be overwritten by the next lookup.  */
      CORE_ADDR lo = region->lo;
      CORE_ADDR hi = region->hi;
      std::vector<memory_write_request> *list
	= region->attrib.mode == MEM_FLASH ? flash : regular;

      for (const memory_write_request &r : blocks)
	{
	  if (r.end <= lo || (hi != 0 && r.begin >= hi))
	    continue;
	  memory_write_request part = r;
	  if (part.begin < lo)
	    {
	      part.data += lo - part.begin;
	      part.begin = lo;
	    }
	  if (hi != 0 && part.end > hi)
	    part.end = hi;
	  list->push_back (part);
	}

      if (hi == 0)
	break;
      cur_address = hi;
    }
}

/* The begin and the end of the erase block of ADDRESS's flash region
   that holds ADDRESS.  The end is that of the block holding ADDRESS even
   when ADDRESS starts a block, so that a write whose last byte opens an
   erase block erases that block too.  */

static void
block_boundaries (CORE_ADDR address, CORE_ADDR *begin, CORE_ADDR *end)
{
  mem_region *region = lookup_mem_region (address);
  vorn_assert (region->attrib.mode == MEM_FLASH);
  int blocksize = region->attrib.blocksize;
  CORE_ADDR offset_in_region = address - region->lo;
  if (begin != nullptr)
    *begin = region->lo + offset_in_region / blocksize * blocksize;
  if (end != nullptr)
    *end = region->lo + (offset_in_region / blocksize + 1) * blocksize;
}

/* The erase blocks that WRITTEN_BLOCKS touch, merged where they meet.  */

static std::vector<memory_write_request>
blocks_to_erase (const std::vector<memory_write_request> &written_blocks)
{
  std::vector<memory_write_request> result;

  for (const memory_write_request &request : written_blocks)
    {
      CORE_ADDR begin, end;
      block_boundaries (request.begin, &begin, nullptr);
      block_boundaries (request.end - 1, nullptr, &end);

      if (!result.empty () && result.back ().end >= begin)
	result.back ().end = end;
      else
	result.push_back ({ begin, end, nullptr, nullptr });
    }
  return result;
}

/* The parts of ERASED_BLOCKS that no block of WRITTEN_BLOCKS writes.  */

static std::vector<memory_write_request>
compute_garbled_blocks (const std::vector<memory_write_request> &erased_blocks,
			const std::vector<memory_write_request> &written_blocks)
{
  std::vector<memory_write_request> result;
  unsigned j = 0;
  unsigned je = written_blocks.size ();

  for (const memory_write_request &erased_iter : erased_blocks)
    {
      memory_write_request erased = erased_iter;
      bool done = false;

      while (!done)
	{
	  if (j == je)
	    {
	      result.push_back (erased);
	      break;
	    }
	  const memory_write_request &written = written_blocks[j];

	  if (written.end <= erased.begin)
	    {
	      /* A written block to the left of the erased one.  */
	      j++;
	      continue;
	    }
	  if (written.begin >= erased.end)
	    {
	      /* To the right: the rest of the erased block is garbled.  */
	      result.push_back (erased);
	      break;
	    }

	  if (written.begin <= erased.begin && written.end >= erased.end)
	    done = true;
	  else if (written.begin > erased.begin)
	    {
	      result.push_back ({ erased.begin, written.begin, nullptr,
				  nullptr });
	      erased.begin = written.begin;
	    }
	  else
	    {
	      erased.begin = written.end;
	      j++;
	    }
	}
    }
  return result;
}

int
target_write_memory_blocks (const std::vector<memory_write_request> &requests,
			    enum flash_preserve_mode preserve_flash_p,
			    void (*progress_cb) (ULONGEST, void *))
{
  std::vector<memory_write_request> blocks = requests;
  std::vector<memory_write_request> regular;
  std::vector<memory_write_request> flash;
  std::vector<memory_write_request> garbled;
  std::vector<vorn::unique_xmalloc_ptr<vorn_byte>> mem_holders;

  for (const memory_write_request &iter : blocks)
    vorn_assert (iter.end != 0);

  std::sort (blocks.begin (), blocks.end (), compare_block_starting_address);
  split_regular_and_flash_blocks (blocks, &regular, &flash);

  std::vector<memory_write_request> erased = blocks_to_erase (flash);

  if (!erased.empty ())
    {
      garbled = compute_garbled_blocks (erased, flash);

      if (!garbled.empty () && preserve_flash_p == flash_preserve)
	{
	  for (memory_write_request &iter : garbled)
	    {
	      vorn_assert (iter.data == nullptr);
	      vorn_byte *buf = (vorn_byte *) xmalloc (iter.end - iter.begin);
	      mem_holders.emplace_back (buf);
	      iter.data = buf;
	      int err = target_read_memory (iter.begin, buf,
					    iter.end - iter.begin);
	      if (err != 0)
		return err;
	    }
	  flash.insert (flash.end (), garbled.begin (), garbled.end ());
	  std::sort (flash.begin (), flash.end (),
		     compare_block_starting_address);
	}
    }

  for (const memory_write_request &iter : regular)
    {
      LONGEST len
	= target_write_with_progress (current_inferior_top_target (),
				      TARGET_OBJECT_MEMORY, nullptr,
				      iter.data, iter.begin,
				      iter.end - iter.begin,
				      progress_cb, iter.baton);
      if (len < (LONGEST) (iter.end - iter.begin))
	return -1;
    }

  if (!erased.empty ())
    {
      for (const memory_write_request &iter : erased)
	target_flash_erase (iter.begin, iter.end - iter.begin);

      for (const memory_write_request &iter : flash)
	{
	  LONGEST len
	    = target_write_with_progress (current_inferior_top_target (),
					  TARGET_OBJECT_FLASH, nullptr,
					  iter.data, iter.begin,
					  iter.end - iter.begin,
					  progress_cb, iter.baton);
	  if (len < (LONGEST) (iter.end - iter.begin))
	    error (_("Error writing data to flash"));
	}

      target_flash_done ();
    }

  return 0;
}
