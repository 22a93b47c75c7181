// The operating-system data of a Linux host as XML documents: processes,
// threads, process groups, files, sockets, CPUs, modules and System V IPC
// objects, served in pieces to the native target's transfer.
#pragma once

#include "vorn/defs.h"
#include "vorn/ptid.h"

/* Copy up to LEN bytes at OFFSET of the document of type ANNEX ("types"
   when null or empty) into READBUF; 0 at its end or for an unknown
   type.  A read at offset 0 takes a new snapshot.  */
extern LONGEST linux_common_xfer_osdata (const char *annex,
					 vorn_byte *readbuf, ULONGEST offset,
					 ULONGEST len);

/* The CPU the thread PTID last ran on, or -1.  */
extern int linux_common_core_of_thread (ptid_t ptid);

/* The cores of a "possible CPUs" list such as "0-63" or "0,2-5": the
   largest number plus one, 1 for an empty list, -1 when a number does not
   parse.  */
extern int linux_possible_cpus_count (const char *text);

/* The CPU field (the 39th) of a task's stat line, or -1.  */
extern int linux_stat_line_core (const char *line);
