/* Writing target data to files in raw and hexadecimal object formats, and
   reading such files back into target memory.  */

#ifndef VORN_CLI_CLI_DUMP_H
#define VORN_CLI_CLI_DUMP_H

#include <sys/types.h>

#include "vorn/defs.h"
#include "vornsupport/function-view.h"

/* Writes LEN bytes to target memory at an address; 0 on success, else an
   errno value.  */
using target_memory_writer
  = vorn::function_view<int (CORE_ADDR addr, const vorn_byte *buf,
			     ssize_t len)>;

/* Write LEN bytes of BUF to FILENAME opened with stdio MODE ("wb" or
   "ab").  */
extern void dump_binary_file (const char *filename, const char *mode,
			      const vorn_byte *buf, ULONGEST len);

/* Write LEN bytes of BUF to FILENAME as the one section ".newsec" at
   VADDR of a file of bfd target TARGET ("srec", "ihex", "verilog",
   "tekhex").  MODE must be a write mode.  */
extern void dump_bfd_file (const char *filename, const char *mode,
			   const char *target, CORE_ADDR vaddr,
			   const vorn_byte *buf, ULONGEST len);

/* Restore the raw file FILENAME, bytes START to END (0: to the end), to
   target memory at OFFSET + START through WRITE.  */
extern void restore_binary_file (const char *filename, CORE_ADDR load_offset,
				 CORE_ADDR load_start, CORE_ADDR load_end,
				 target_memory_writer write);

/* Restore the loadable sections of FILENAME, a file whose format bfd
   recognises, that lie within the addresses START to END (0: no upper
   bound), each at its address plus OFFSET through WRITE.  */
extern void restore_bfd_file (const char *filename, CORE_ADDR load_offset,
			      CORE_ADDR load_start, CORE_ADDR load_end,
			      target_memory_writer write);

#endif /* VORN_CLI_CLI_DUMP_H */
