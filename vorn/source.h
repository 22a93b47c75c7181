// Source files as seen by the command frame: the source search path, the
// "directory" command and the cache of source texts.
#pragma once

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

#include "vornsupport/vorn_unique_ptr.h"

extern std::string source_path;

/* Prepend DIRNAME (a ':'-separated list) to the source path.  */
extern void directory_switch (const char *dirname, int from_tty);
/* Put the directories of DIRNAME in front of WHICH_PATH, moving those
   already in it.  */
extern void mod_path (const char *dirname, std::string &which_path);

extern void directory_command (const char *dirname, int from_tty);

/* Drop cached full names and contents of source files.  */
extern void forget_cached_source_info ();

struct objfile;
/* The same for the source files of OBJFILE only.  */
extern void forget_cached_source_info_for_objfile (struct objfile *objfile);

/* Forget the current source position.  */
extern void clear_current_source_symtab_and_line ();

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

struct symtab;
struct symtab_and_line;

/* The absolute name of S's source file, found once and remembered.  */
extern const char *symtab_to_fullname (struct symtab *s);

/* The full name of source file FILENAME of compilation directory
   DIRNAME (null for none), as the source search would find it.  */
extern vorn::unique_xmalloc_ptr<char> find_source_or_rewrite
  (const char *filename, const char *dirname);

/* The name of S to show to the user.  */
extern const char *symtab_to_filename_for_display (struct symtab *s);

/* The current source position, and making SAL the current one.  */
extern symtab_and_line get_current_source_symtab_and_line ();
extern void set_current_source_symtab_and_line (const symtab_and_line &sal);

/* Recently shown source files.  */
class source_cache
{
public:
  /* Forget every file's contents and line offsets.  */
  void clear () { m_offsets.clear (); }

  /* True with *OFFSETS set to the byte offsets of the starts of the lines
     of S's source file (element 0 for line 1), reading the file when it
     is not known yet; false when it cannot be read.  */
  bool get_line_charpos (struct symtab *s,
			 const std::vector<off_t> **offsets);

private:
  /* Line starts, by full file name.  */
  std::map<std::string, std::vector<off_t>> m_offsets;
};

extern source_cache g_source_cache;

/* Print lines [LINE, STOPLINE) of S's source file as "LINE\tTEXT"; a
   file that cannot be read prints "LINE\tin FILE" for the first line.  */
extern void print_source_lines (struct symtab *s, int line, int stopline,
				int flags);

struct symtab_and_line;

/* Whether a "skip" entry matches the function NAME (may be null) or the
   file of SAL.  */
extern bool function_name_is_marked_for_skip (const char *name,
					      const symtab_and_line &sal);
