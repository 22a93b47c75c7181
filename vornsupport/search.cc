/* Searching inferior memory for a byte pattern in bounded chunks.  */

#include "vornsupport/search.h"

#include <algorithm>
#include <cstring>

#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_assert.h"

/* Bytes read per step.  */
#define SEARCH_CHUNK_SIZE 16000

int
simple_search_memory
  (vorn::function_view<target_read_memory_ftype> read_memory,
   CORE_ADDR start_addr, ULONGEST search_space_len,
   const vorn_byte *pattern, ULONGEST pattern_len, CORE_ADDR *found_addrp)
{
  const unsigned chunk_size = SEARCH_CHUNK_SIZE;

  /* Room for a chunk and the pattern's length less one, so that a match
     straddling two chunks is found; no more than the search space.  */
  ULONGEST search_buf_size = chunk_size + pattern_len - 1;
  if (search_space_len < search_buf_size)
    search_buf_size = search_space_len;

  vorn::byte_vector search_buf (search_buf_size);

  if (!read_memory (start_addr, search_buf.data (), search_buf_size))
    {
      warning ("Unable to access %s bytes of target "
	       "memory at %s, halting search.",
	       pulongest (search_buf_size), hex_string (start_addr));
      return -1;
    }

  while (search_space_len >= pattern_len)
    {
      ULONGEST nr_search_bytes = std::min (search_space_len, search_buf_size);

      vorn_byte *found_ptr
	= (vorn_byte *) memmem (search_buf.data (), nr_search_bytes,
				pattern, pattern_len);

      if (found_ptr != NULL)
	{
	  *found_addrp = start_addr + (found_ptr - search_buf.data ());
	  return 1;
	}

      if (search_space_len >= chunk_size)
	search_space_len -= chunk_size;
      else
	search_space_len = 0;

      if (search_space_len >= pattern_len)
	{
	  ULONGEST keep_len = search_buf_size - chunk_size;
	  CORE_ADDR read_addr = start_addr + chunk_size + keep_len;

	  /* The tail of this chunk starts the next one.  */
	  vorn_assert (keep_len == pattern_len - 1);
	  if (keep_len > 0)
	    memcpy (&search_buf[0], &search_buf[chunk_size], keep_len);

	  ULONGEST nr_to_read = std::min (search_space_len - keep_len,
					  (ULONGEST) chunk_size);

	  if (!read_memory (read_addr, &search_buf[keep_len], nr_to_read))
	    {
	      warning ("Unable to access %s bytes of target "
		       "memory at %s, halting search.",
		       pulongest (nr_to_read), hex_string (read_addr));
	      return -1;
	    }

	  start_addr += chunk_size;
	}
    }

  return 0;
}
