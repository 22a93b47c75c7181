// The debug-info download service.  Downloading is not built in: every
// query answers that it is not supported.
#pragma once

#include "vorn/defs.h"
#include "vornsupport/scoped_fd.h"

/* Ask for the executable with the build id BUILD_ID (BUILD_ID_LEN bytes,
   or text when 0) for FILENAME; a descriptor of the downloaded file with
   *DESTNAME set, or a negative error code.  */
extern scoped_fd debuginfod_exec_query (const unsigned char *build_id,
					int build_id_len,
					const char *filename,
					vorn::unique_xmalloc_ptr<char> *destname);
