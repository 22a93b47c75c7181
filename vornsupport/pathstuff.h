/* Host paths: absolute and canonical forms, joining, the per-user
   configuration, cache and temporary directories.  */

#ifndef VORNSUPPORT_PATHSTUFF_H
#define VORNSUPPORT_PATHSTUFF_H

#include <array>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "vornsupport/array-view.h"
#include "vornsupport/vorn_unique_ptr.h"

#ifndef IS_DIR_SEPARATOR
#define IS_DIR_SEPARATOR(c) ((c) == '/')
#endif
#ifndef IS_ABSOLUTE_PATH
#define IS_ABSOLUTE_PATH(f) (IS_DIR_SEPARATOR ((f)[0]))
#endif

/* The directory that relative paths are taken relative to; null until
   start-up sets it.  */
extern char *current_directory;

/* The canonical absolute path with links resolved, or a copy of
   FILENAME.  */
extern vorn::unique_xmalloc_ptr<char> vorn_realpath (const char *filename);

/* FILENAME with its directory part canonicalised; the last component is
   kept as it is.  */
extern std::string vorn_realpath_keepfile (const char *filename);

/* PATH made absolute against current_directory (tilde-expanded when it
   starts with "~"); links, "." and ".." are left alone.  */
extern std::string vorn_abspath (const char *path);

/* If CHILD lies strictly below PARENT, its first component below PARENT;
   otherwise null.  */
extern const char *child_path (const char *parent, const char *child);

/* Join PATHS with one "/" between components; components after the first
   must be empty or relative.  */
extern std::string path_join (vorn::array_view<const char *> paths);

template<typename... Args>
std::string
path_join (Args... paths)
{
  static_assert (sizeof... (Args) >= 2);
  std::array<const char *, sizeof... (Args)> path_array { paths... };
  return path_join (vorn::array_view<const char *> (path_array));
}

/* Whether PATH contains a directory separator.  */
extern bool contains_dir_separator (const char *path);

/* DIR with a leading "~" or "~user" expanded.  */
extern std::string vorn_tilde_expand (const char *dir);

extern std::string get_standard_cache_dir ();
extern std::string get_standard_config_dir ();
extern std::string get_standard_temp_dir ();

/* FILENAME, without one leading ".", in the configuration directory; empty
   without one.  */
extern std::string get_standard_config_filename (const char *filename);

/* The first existing of the configuration-directory file of NAME and
   $HOME/NAME, with its stat in *BUF; empty when neither exists.  */
extern std::string find_vorn_home_config_file (const char *name,
					       struct stat *buf);

/* $SHELL, or "/bin/sh".  */
extern const char *get_shell ();

/* F followed by "-XXXXXX" and a NUL, for mkstemp and friends.  */
extern std::vector<char> make_temp_filename (const std::string &f);

/* The directory part of FILENAME, without the separators before the base
   name; empty when there is none.  */
extern std::string ldirname (const char *filename);

/* Replace in the xmalloc'ed *STRINGP every FROM that is a whole path
   component (between the start, ":" or "/" and the end, "/" or ":").  */
extern void substitute_path_component (char **stringp, const char *from,
				       const char *to);

/* The number of elements of PATH.  */
extern int count_path_elements (const char *path);

/* PATH after its first N elements; "" when only the last element was
   missing, null when more were.  */
extern const char *strip_leading_path_elements (const char *path, int n);

/* fnmatch for file names; FLAGS must hold FNM_FILE_NAME and
   FNM_NOESCAPE.  */
extern int vorn_filename_fnmatch (const char *pattern, const char *string,
				  int flags);

#endif /* VORNSUPPORT_PATHSTUFF_H */
