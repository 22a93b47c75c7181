// Source files as seen by the command frame: the source search path, the
// "directory" command and the cache of source texts.
#pragma once

#include <string>

extern std::string source_path;

/* Prepend DIRNAME (a ':'-separated list) to the source path.  */
extern void directory_switch (const char *dirname, int from_tty);

extern void directory_command (const char *dirname, int from_tty);

/* Drop cached full names and contents of source files.  */
extern void forget_cached_source_info ();

/* Recently shown source files.  */
class source_cache
{
public:
  void clear () {}
};

extern source_cache g_source_cache;
