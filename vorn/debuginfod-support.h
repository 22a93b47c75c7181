// The debug-information download service; this build has none, so every
// query answers "not supported".
#pragma once

#include "vornsupport/scoped_fd.h"
#include "vornsupport/vorn_unique_ptr.h"

/* Ask the service for the source file SRCPATH of the file with build id
   BUILD_ID (BUILD_ID_LEN bytes); a descriptor, or a negative errno
   value.  *DESTNAME gets the name of the file fetched.  */
extern scoped_fd debuginfod_source_query
  (const unsigned char *build_id, int build_id_len, const char *srcpath,
   vorn::unique_xmalloc_ptr<char> *destname);

/* The same for the executable FILENAME with build id BUILD_ID.  */
extern scoped_fd debuginfod_exec_query
  (const unsigned char *build_id, int build_id_len, const char *filename,
   vorn::unique_xmalloc_ptr<char> *destname);
