// Source files as seen by the command frame: the source search path, the
// "directory" command and the cache of source texts.
#pragma once

#include <string>

#include "vornsupport/vorn_unique_ptr.h"

extern std::string source_path;

/* Prepend DIRNAME (a ':'-separated list) to the source path.  */
extern void directory_switch (const char *dirname, int from_tty);

extern void directory_command (const char *dirname, int from_tty);

/* Drop cached full names and contents of source files.  */
extern void forget_cached_source_info ();

/* How openp searches.  */
enum openp_flag
{
  /* Try the name itself (relative to the current directory) first.  */
  OPF_TRY_CWD_FIRST = 0x01,
  /* Search the path also when the name contains a directory part.  */
  OPF_SEARCH_IN_PATH = 0x02,
  /* Return the name found with its links resolved, not just absolute.  */
  OPF_RETURN_REALPATH = 0x04,
};
typedef int openp_flags;

/* Open the regular file STRING along PATH, a ':'-separated list of
   directories (null means "."; "$cwd" is the current directory, "$cdir"
   is skipped, entries with '~' are tilde-expanded), with open MODE (no
   O_CREAT) and close-on-exec.  Returns the descriptor, which the caller
   closes, or -1; errno is the error of the last attempt.  When
   FILENAME_OPENED is given it receives the full name of the file opened,
   or null.  */
extern int openp (const char *path, openp_flags opts, const char *string,
		  int mode, vorn::unique_xmalloc_ptr<char> *filename_opened);

/* Recently shown source files.  */
class source_cache
{
public:
  void clear () {}
};

extern source_cache g_source_cache;
