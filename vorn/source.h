// Source files: the search path and path-rewrite rules, the lookup of a
// symtab's file and its names, the current source position of each
// program space, and the printing of source lines.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "vorn/source-cache.h"
#include "vorn/symtab.h"
#include "vornsupport/scoped_fd.h"
#include "vornsupport/vorn_unique_ptr.h"

struct objfile;
struct program_space;

/* The source search path; "$cdir" is the compilation directory of the
   file looked up, "$cwd" the current directory.  */
extern std::string source_path;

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

/* Open the regular file STRING along PATH (':'-separated; null means
   "."), with open MODE (no O_CREAT) and close-on-exec.  Returns the
   descriptor, which the caller closes, or -1 with errno the error of the
   last attempt.  FILENAME_OPENED, when given, receives the full name of
   the file opened, or null.  */
extern int openp (const char *path, openp_flags opts, const char *string,
		  int mode, vorn::unique_xmalloc_ptr<char> *filename_opened);

/* Find FILENAME along the source path; true with its real path in
   *FULL_PATHNAME.  */
extern bool source_full_path_of (const char *filename,
				 vorn::unique_xmalloc_ptr<char> *full_pathname);

/* Open the source file FILENAME of compilation directory DIRNAME (may be
   null), trying the known *FULLNAME first; *FULLNAME gets the real path
   of the file opened, or null.  */
extern scoped_fd find_and_open_source
  (const char *filename, const char *dirname,
   vorn::unique_xmalloc_ptr<char> *fullname);

/* Open S's source file, updating its cached full name; -1 for a null
   symtab or a file not found.  */
extern scoped_fd open_source_file (struct symtab *s);

/* The real path of FILENAME of compilation directory DIRNAME when it can
   be opened, else the best guess after rewriting.  */
extern vorn::unique_xmalloc_ptr<char> find_source_or_rewrite
  (const char *filename, const char *dirname);

/* The full name of S's source file, computed once and cached; never
   null.  */
extern const char *symtab_to_fullname (struct symtab *s);

/* The name of S to show, as "set filename-display" says.  */
extern const char *symtab_to_filename_for_display (struct symtab *s);

/* PATH with the first matching substitute-path rule applied, or null when
   no rule matches.  */
extern vorn::unique_xmalloc_ptr<char> rewrite_source_path (const char *path);

/* Append a rule (no duplicate check, no cache reset).  */
extern void add_substitute_path_rule (const char *from, const char *to);

/* Reset the source path to "$cdir:$cwd" and forget cached file
   knowledge.  */
extern void init_source_path ();

/* Add the directories DIRNAME (with PARSE_SEPARATORS: blank-separated
   words, each ':'-separated) to the front of *WHICH_PATH.  */
extern void add_path (const char *dirname, char **which_path,
		      int parse_separators);
extern void add_path (const char *dirname, std::string &which_path,
		      int parse_separators);

/* add_path with separators parsed.  */
extern void mod_path (const char *dirname, std::string &which_path);

/* Add the one directory DIRNAME to the source path.  */
extern void directory_switch (const char *dirname, int from_tty);

extern void directory_command (const char *dirname, int from_tty);

/* Drop cached full names, file texts and the last file listed.  */
extern void forget_cached_source_info ();

/* The same for the source files of OBJFILE only.  */
extern void forget_cached_source_info_for_objfile (struct objfile *objfile);

/* The current source position.  */

/* The current program space's position; the other fields are zero.  */
extern symtab_and_line get_current_source_symtab_and_line ();

/* Make SAL's symtab and line the position of its program space; the next
   listing centres on it.  Returns the previous position.  */
extern symtab_and_line set_current_source_symtab_and_line
  (const symtab_and_line &sal);

/* Forget the current program space's position.  */
extern void clear_current_source_symtab_and_line ();

/* Make S current at line 1; with null, choose a default when there is no
   position yet.  */
extern void select_source_symtab (struct symtab *s);

/* Make sure a default position exists; an error without symbols.  */
extern void set_default_source_symtab_and_line ();

/* The first line the latest listing printed.  */
extern int get_first_line_listed ();

/* The "listsize" setting.  */
extern int get_lines_to_list ();

/* A half-open range of source lines.  */

class source_lines_range
{
public:
  enum direction
  {
    FORWARD = 0,
    BACKWARD = 1,
  };

  /* "listsize" lines from STARTLINE on, or ending before it.  */
  explicit source_lines_range (int startline, direction dir = FORWARD);

  source_lines_range (int startline, int stopline)
    : m_startline (startline), m_stopline (stopline)
  {}

  int startline () const { return m_startline; }
  int stopline () const { return m_stopline; }

private:
  int m_startline;
  int m_stopline;
};

enum print_source_lines_flag
{
  /* Print the short form for an unreadable file, without an error.  */
  PRINT_SOURCE_LINES_NOERROR = 1,
  /* Prefix every line with the file name and ':'.  */
  PRINT_SOURCE_LINES_FILENAME = 2,
};
typedef int print_source_lines_flags;

/* Print lines [LINE, STOPLINE) of S through the current ui_out.  */
extern void print_source_lines (struct symtab *s, int line, int stopline,
				print_source_lines_flags flags);
extern void print_source_lines (struct symtab *s, source_lines_range r,
				print_source_lines_flags flags);

