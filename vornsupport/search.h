/* Searching inferior memory for a byte pattern in bounded chunks.  */

#ifndef VORNSUPPORT_SEARCH_H
#define VORNSUPPORT_SEARCH_H

#include "vornsupport/common-types.h"
#include "vornsupport/function-view.h"

/* Read LEN bytes at ADDR into BUF; false when the read failed.  */
typedef bool target_read_memory_ftype (CORE_ADDR addr, vorn_byte *buf,
				       size_t len);

/* Search SEARCH_SPACE_LEN bytes from START_ADDR for PATTERN.  Returns 1
   with *FOUND_ADDRP set, 0 when it is not there, -1 (after a warning)
   when memory could not be read.  */
extern int simple_search_memory
  (vorn::function_view<target_read_memory_ftype> read_memory,
   CORE_ADDR start_addr, ULONGEST search_space_len,
   const vorn_byte *pattern, ULONGEST pattern_len, CORE_ADDR *found_addrp);

#endif /* VORNSUPPORT_SEARCH_H */
