// Auto-loading: the safe path that decides which files may run, the
// "auto-load" settings, and the scripts that accompany object files.

#include "vorn/defs.h"
#include "vorn/auto-load.h"

#include <algorithm>
#include <fnmatch.h>
#include <optional>
#include <readline/tilde.h>

#include <safe-ctype.h>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/extension.h"
#include "vorn/main.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vornsupport/hashtab.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/vorn_bfd.h"
#include "vornsupport/hashtab.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/pathstuff.h"

/* The C library's form of the BSD regular-expression calls, and the file
   name comparison of libiberty (byte-wise on this host), whose headers
   are not installed.  */
extern "C" char *re_comp (const char *);
extern "C" int re_exec (const char *);
extern "C" int filename_cmp (const char *s1, const char *s2);

bool global_auto_load = true;
bool auto_load_local_vorninit = true;
char *auto_load_local_vorninit_pathname = nullptr;
bool auto_load_local_vorninit_loaded = false;
bool debug_auto_load = false;

const char auto_load_info_scripts_pattern_nl[] = "";

const vorn::observers::token auto_load_new_objfile_observer_token {};

/* "set auto-load vorn-scripts".  */
static bool auto_load_vorn_scripts = true;

static const char default_auto_load_dirs[] = "$debugdir:$datadir/auto-load";

/* "set auto-load scripts-directory".  */
static std::string auto_load_dir = default_auto_load_dirs;

/* "set auto-load safe-path" and its expanded form.  */
static std::string auto_load_safe_path = default_auto_load_dirs;
static std::vector<std::string> auto_load_safe_path_vec;

#define auto_load_debug_printf(fmt, ...) \
  do \
    { \
      if (debug_auto_load) \
	debug_prefixed_printf ("auto-load", __func__, fmt, ##__VA_ARGS__); \
    } \
  while (0)

static void
show_debug_auto_load (struct ui_file *file, int from_tty,
		      struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Debugging output for files "
		 "of 'set auto-load ...' is %s.\n"),
	       value);
}

static void
show_auto_load_vorn_scripts (struct ui_file *file, int from_tty,
			     struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Auto-loading of canned sequences of commands scripts is %s.\n"),
	       value);
}

bool
auto_load_vorn_scripts_enabled (const struct extension_language_defn *extlang)
{
  return auto_load_vorn_scripts;
}

static void
show_auto_load_local_vorninit (struct ui_file *file, int from_tty,
			       struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Auto-loading of .vorninit script from current "
		 "directory is %s.\n"),
	       value);
}

/* Replace each whole component FROM of PATH (preceded by the start, ':' or
   '/', followed by the end, '/' or ':') by TO.  */

static void
substitute_path_component (std::string &path, const char *from,
			   const char *to)
{
  const size_t from_len = strlen (from);
  size_t pos = 0;

  while ((pos = path.find (from, pos)) != std::string::npos)
    {
      bool start_ok = pos == 0 || path[pos - 1] == ':' || path[pos - 1] == '/';
      size_t end = pos + from_len;
      bool end_ok = (end == path.size () || path[end] == '/'
		     || path[end] == ':');
      if (start_ok && end_ok)
	{
	  path.replace (pos, from_len, to);
	  pos += strlen (to);
	}
      else
	pos += 1;
    }
}

std::vector<std::string>
auto_load_expand_dir_vars (const char *string)
{
  std::string s = string;
  substitute_path_component (s, "$datadir", vorn_datadir.c_str ());
  substitute_path_component (s, "$debugdir", debug_file_directory.c_str ());

  if (debug_auto_load && s != string)
    auto_load_debug_printf (_("Expanded $-variables to \"%s\"."), s.c_str ());

  std::vector<std::string> dir_vec;
  size_t start = 0;
  for (;;)
    {
      size_t colon = s.find (':', start);
      dir_vec.push_back (s.substr (start, colon == std::string::npos
					    ? std::string::npos
					    : colon - start));
      if (colon == std::string::npos)
	break;
      start = colon + 1;
    }
  return dir_vec;
}

/* The canonical path of NAME, or NAME when it cannot be resolved.  */

static std::string
canonical_path (const char *name)
{
  char *rp = realpath (name, nullptr);
  if (rp == nullptr)
    return name;
  std::string result = rp;
  free (rp);
  return result;
}

/* Rebuild the expanded safe path.  Empty entries are dropped: an empty
   pattern would match every file, while the setting still reads like a
   list of directories; only an explicit "/" opens everything.  */

static void
auto_load_safe_path_vec_update ()
{
  auto_load_debug_printf (_("Updating directories of \"%s\"."),
			  auto_load_safe_path.c_str ());

  std::vector<std::string> expanded
    = auto_load_expand_dir_vars (auto_load_safe_path.c_str ());
  auto_load_safe_path_vec.clear ();

  for (const std::string &entry : expanded)
    {
      if (entry.empty ())
	continue;

      char *tilde = tilde_expand (entry.c_str ());
      std::string expanded_entry = tilde;
      free (tilde);

      if (expanded_entry != entry)
	auto_load_debug_printf (_("Resolved directory \"%s\" as \"%s\"."),
				entry.c_str (), expanded_entry.c_str ());
      else
	auto_load_debug_printf (_("Using directory \"%s\"."),
				entry.c_str ());
      auto_load_safe_path_vec.push_back (expanded_entry);
    }

  /* Add the canonical forms of the entries after them.  */
  size_t n = auto_load_safe_path_vec.size ();
  for (size_t i = 0; i < n; i++)
    {
      std::string real = canonical_path (auto_load_safe_path_vec[i].c_str ());
      if (real != auto_load_safe_path_vec[i])
	{
	  auto_load_debug_printf (_("And canonicalized as \"%s\"."),
				  real.c_str ());
	  auto_load_safe_path_vec.push_back (real);
	}
    }
}

static void
auto_load_vorn_datadir_changed ()
{
  auto_load_safe_path_vec_update ();
}

static void
set_auto_load_safe_path (const char *args,
			 int from_tty, struct cmd_list_element *c)
{
  /* An empty value puts the default back.  */
  if (auto_load_safe_path.empty ())
    auto_load_safe_path = default_auto_load_dirs;

  auto_load_safe_path_vec_update ();
}

static void
show_auto_load_safe_path (struct ui_file *file, int from_tty,
			  struct cmd_list_element *c, const char *value)
{
  const char *cs;

  /* A value of only ':' and '/' characters allows everything.  */

  for (cs = value; *cs && (*cs == ':' || *cs == '/'); cs++);
  if (*cs == 0)
    vorn_printf (file, _("Auto-load files are safe to load from any "
			 "directory.\n"));
  else
    vorn_printf (file, _("List of directories from which it is safe to "
			 "auto-load files is %s.\n"),
		 value);
}

static void
add_auto_load_safe_path (const char *args, int from_tty)
{
  if (args == NULL || *args == 0)
    error (_("\
Directory argument required.\n\
Use 'set auto-load safe-path /' for disabling the auto-load safe-path security.\
"));

  auto_load_safe_path = string_printf ("%s%c%s", auto_load_safe_path.c_str (),
				       ':', args);
  auto_load_safe_path_vec_update ();
}

static void
add_auto_load_dir (const char *args, int from_tty)
{
  if (args == NULL || *args == 0)
    error (_("Directory argument required."));

  auto_load_dir = string_printf ("%s%c%s", auto_load_dir.c_str (), ':', args);
}

/* Whether FILENAME or one of its leading directories matches PATTERN as a
   wildcard pattern.  */

static bool
filename_is_in_pattern_1 (char *filename, char *pattern)
{
  size_t pattern_len = strlen (pattern);
  size_t filename_len = strlen (filename);

  auto_load_debug_printf ("Matching file \"%s\" to pattern \"%s\"",
			  filename, pattern);

  /* Trailing slashes of PATTERN do not take part in the match.  */
  while (pattern_len && pattern[pattern_len - 1] == '/')
    pattern_len--;
  pattern[pattern_len] = '\0';

  /* "/" (or a pattern of slashes only) matches any file.  */
  if (pattern_len == 0)
    {
      auto_load_debug_printf ("Matched - empty pattern");
      return true;
    }

  for (;;)
    {
      /* Trim trailing slashes, as for PATTERN.  */
      while (filename_len && filename[filename_len - 1] == '/')
	filename_len--;
      filename[filename_len] = '\0';
      if (filename_len == 0)
	{
	  auto_load_debug_printf ("Not matched - pattern \"%s\".", pattern);
	  return false;
	}

      if (fnmatch (pattern, filename, FNM_NOESCAPE | FNM_PATHNAME) == 0)
	{
	  auto_load_debug_printf ("Matched - file \"%s\" to pattern \"%s\".",
				  filename, pattern);
	  return true;
	}

      /* Trim trailing FILENAME component.  */
      while (filename_len > 0 && filename[filename_len - 1] != '/')
	filename_len--;
      if (filename_len == 0)
	{
	  auto_load_debug_printf ("Not matched - pattern \"%s\".", pattern);
	  return false;
	}
    }
}

static bool
filename_is_in_pattern (const char *filename, const char *pattern)
{
  std::string filename_copy = filename;
  std::string pattern_copy = pattern;

  return filename_is_in_pattern_1 (&filename_copy[0], &pattern_copy[0]);
}

/* Whether FILENAME (or, when it differs, its canonical path *REAL) lies
   under an entry of the safe path.  */

static int
filename_is_in_auto_load_safe_path_vec (const char *filename,
					std::string *filename_realp)
{
  const char *pattern = NULL;

  for (const std::string &p : auto_load_safe_path_vec)
    if (filename_is_in_pattern (filename, p.c_str ()))
      {
	pattern = p.c_str ();
	break;
      }

  if (pattern == NULL)
    {
      if (filename_realp->empty ())
	{
	  *filename_realp = canonical_path (filename);
	  if (*filename_realp != filename)
	    auto_load_debug_printf ("Resolved file \"%s\" as \"%s\".",
				    filename, filename_realp->c_str ());
	}

      if (*filename_realp != filename)
	for (const std::string &p : auto_load_safe_path_vec)
	  if (filename_is_in_pattern (filename_realp->c_str (), p.c_str ()))
	    {
	      pattern = p.c_str ();
	      break;
	    }
    }

  if (pattern != NULL)
    {
      auto_load_debug_printf ("File \"%s\" matches directory \"%s\".",
			      filename, pattern);
      return 1;
    }

  return 0;
}

bool
file_is_auto_load_safe (const char *filename)
{
  std::string filename_real;
  static bool advice_printed = false;

  if (filename_is_in_auto_load_safe_path_vec (filename, &filename_real))
    return true;

  auto_load_safe_path_vec_update ();
  /* The name passed in is tried again as well: the rebuilt list may now
     hold an entry for it.  */
  std::string retry_real;
  if (filename_is_in_auto_load_safe_path_vec (filename, &retry_real))
    return true;

  warning (_("File \"%ps\" auto-loading has been declined by your "
	     "`auto-load safe-path' set to \"%s\"."),
	   styled_string (file_name_style.style (), filename_real.c_str ()),
	   auto_load_safe_path.c_str ());

  if (!advice_printed)
    {
      struct stat buf;
      std::string home_config = find_vorn_home_config_file (".vorninit",
							    &buf);
      if (home_config.empty ())
	{
	  /* Suggest where a new home configuration file would go.  */
	  home_config = get_standard_config_filename (".vorninit");
	  if (home_config.empty ())
	    {
	      const char *homedir = getenv ("HOME");
	      if (homedir == nullptr)
		homedir = "$HOME";
	      home_config = (std::string (homedir) + "/" + ".vorninit");
	    }
	}

      vorn_printf (_("\
To enable execution of this file add\n\
\tadd-auto-load-safe-path %s\n\
line to your configuration file \"%ps\".\n\
To completely disable this security protection add\n\
\tset auto-load safe-path /\n\
line to your configuration file \"%ps\".\n\
For more information about this security protection see the\n\
\"Auto-loading safe path\" section in the VORN manual.  E.g., run from the shell:\n\
\tinfo \"(vorn)Auto-loading safe path\"\n"),
		   filename_real.c_str (),
		   styled_string (file_name_style.style (),
				  home_config.c_str ()),
		   styled_string (file_name_style.style (),
				  home_config.c_str ()));
      advice_printed = true;
    }

  return false;
}

/* Scripts of object files.  */

/* One script found for (or named by) an object file.  */

struct loaded_script
{
  /* The script file's path, the entry text of a section file entry, or
     the first line of a section text entry.  */
  std::string name;
  /* The full path of the file, when there is one.  */
  std::optional<std::string> full_path;
  /* Found and allowed by the safe path.  */
  bool loaded;
  const struct extension_language_defn *language;
};

static hashval_t
hash_loaded_script_entry (const void *data)
{
  const loaded_script *e = (const loaded_script *) data;
  return htab_hash_string (e->name.c_str ()) ^ htab_hash_pointer (e->language);
}

static int
eq_loaded_script_entry (const void *a, const void *b)
{
  const loaded_script *ea = (const loaded_script *) a;
  const loaded_script *eb = (const loaded_script *) b;
  return ea->name == eb->name && ea->language == eb->language;
}

static void
free_loaded_script_entry (void *data)
{
  delete (loaded_script *) data;
}

/* What was found and loaded in one program space.  */

struct auto_load_pspace_info
{
  htab_up loaded_script_files;
  htab_up loaded_script_texts;
  bool unsupported_script_warning_printed = false;
  bool script_not_found_warning_printed = false;
};

static const registry<program_space>::key<auto_load_pspace_info>
  auto_load_pspace_data;

/* The record of PSPACE, made (without tables) when there is none.  */

static struct auto_load_pspace_info *
get_auto_load_pspace_data (struct program_space *pspace)
{
  struct auto_load_pspace_info *info = auto_load_pspace_data.get (pspace);
  if (info == NULL)
    info = auto_load_pspace_data.emplace (pspace);
  return info;
}

static htab_up
make_loaded_script_table ()
{
  return htab_up (htab_create (31, hash_loaded_script_entry,
			       eq_loaded_script_entry,
			       free_loaded_script_entry));
}

/* The record of PSPACE with its tables, ready to record scripts.  */

static struct auto_load_pspace_info *
get_auto_load_pspace_data_for_loading (struct program_space *pspace)
{
  struct auto_load_pspace_info *info = get_auto_load_pspace_data (pspace);
  if (info->loaded_script_files == NULL)
    {
      info->loaded_script_files = make_loaded_script_table ();
      info->loaded_script_texts = make_loaded_script_table ();
      info->unsupported_script_warning_printed = false;
      info->script_not_found_warning_printed = false;
    }
  return info;
}

/* Record (NAME, LANGUAGE) in TABLE unless it is there.  Whether it was
   there already; an existing entry is left as it is.  */

static bool
maybe_add_script (htab_t table, bool loaded, const char *name,
		  const char *full_path,
		  const struct extension_language_defn *language)
{
  loaded_script key { name, std::nullopt, false, language };
  void **slot = htab_find_slot (table, &key, INSERT);
  if (*slot != NULL)
    return true;

  loaded_script *entry = new loaded_script { name, std::nullopt, loaded,
					     language };
  if (full_path != NULL)
    entry->full_path = full_path;
  *slot = entry;
  return false;
}

static bool
maybe_add_script_file (struct auto_load_pspace_info *pspace_info, bool loaded,
		       const char *name, const char *full_path,
		       const struct extension_language_defn *language)
{
  return maybe_add_script (pspace_info->loaded_script_files.get (), loaded,
			   name, full_path, language);
}

static bool
maybe_add_script_text (struct auto_load_pspace_info *pspace_info,
		       bool loaded, const char *name,
		       const struct extension_language_defn *language)
{
  return maybe_add_script (pspace_info->loaded_script_texts.get (), loaded,
			   name, nullptr, language);
}

/* Look for REALNAME with LANGUAGE's auto-load suffix, beside the object
   file and then under each scripts directory, and run it when the safe
   path allows.  Whether a file was found.  */

static bool
auto_load_objfile_script_1 (struct objfile *objfile, const char *realname,
			    const struct extension_language_defn *language)
{
  const char *suffix = ext_lang_auto_load_suffix (language);
  std::string filename = std::string (realname) + suffix;

  vorn_file_up input = vorn_fopen_cloexec (filename.c_str (), "r");
  std::string debugfile = filename;
  auto_load_debug_printf (_("Attempted file \"%ps\" %s."),
			  styled_string (file_name_style.style (),
					 debugfile.c_str ()),
			  input != nullptr ? _("exists") : _("does not exist"));

  if (input == NULL)
    {
      /* The candidate is absolute: each directory is just put in front
	 of it.  */
      std::vector<std::string> vec
	= auto_load_expand_dir_vars (auto_load_dir.c_str ());

      auto_load_debug_printf
	(_("Searching 'set auto-load scripts-directory' path \"%s\"."),
	 auto_load_dir.c_str ());

      for (const std::string &dir : vec)
	{
	  debugfile = dir + filename;

	  input = vorn_fopen_cloexec (debugfile.c_str (), "r");
	  auto_load_debug_printf (_("Attempted file \"%ps\" %s."),
				  styled_string (file_name_style.style (),
						 debugfile.c_str ()),
				  (input != nullptr
				   ? _("exists") : _("does not exist")));
	  if (input != NULL)
	    break;
	}
    }

  if (input == NULL)
    return false;

  auto_load_debug_printf (_("Loading %s script \"%s\" by extension for "
			    "objfile \"%s\"."),
			  ext_lang_name (language), debugfile.c_str (),
			  objfile_name (objfile));

  bool is_safe = file_is_auto_load_safe (debugfile.c_str ());

  /* Record it whether or not it may run, so that "info auto-load" shows
     what was found.  */
  struct auto_load_pspace_info *pspace_info
    = get_auto_load_pspace_data_for_loading (current_program_space);
  maybe_add_script_file (pspace_info, is_safe, debugfile.c_str (),
			 debugfile.c_str (), language);

  if (is_safe)
    {
      objfile_script_sourcer_func *sourcer
	= ext_lang_objfile_script_sourcer (language);

      /* A language with script operations sources object-file
	 scripts.  */
      vorn_assert (sourcer != NULL);
      sourcer (language, objfile, input.get (), debugfile.c_str ());
    }

  return true;
}

void
auto_load_objfile_script (struct objfile *objfile,
			  const struct extension_language_defn *language)
{
  vorn::unique_xmalloc_ptr<char> realname
    = vorn_realpath (objfile_name (objfile));

  if (auto_load_objfile_script_1 (objfile, realname.get (), language))
    return;

  size_t len = strlen (realname.get ());
  const size_t lexe = 4;
  if (len > lexe && strcasecmp (realname.get () + len - lexe, ".exe") == 0)
    {
      /* The script of a program may be named without its ".exe".  */
      std::string stripped (realname.get (), len - lexe);
      auto_load_debug_printf (_("Stripped .exe suffix, retrying with \"%s\"."),
			      stripped.c_str ());
      auto_load_objfile_script_1 (objfile, stripped.c_str (), language);
      return;
    }

  /* A separate debug file may be named differently from its program: try
     the debug-link name beside the program.  */
  struct objfile *parent = objfile->separate_debug_objfile_backlink;
  if (parent != nullptr && parent->obfd != nullptr)
    {
      unsigned long crc32;
      vorn::unique_xmalloc_ptr<char> debuglink
	= vorn_bfd_get_debug_link (parent->obfd.get (), &crc32);

      if (debuglink != NULL
	  && strcmp (debuglink.get (), lbasename (realname.get ())) != 0)
	{
	  vorn::unique_xmalloc_ptr<char> parent_realname
	    = vorn_realpath (objfile_name (parent));
	  const char *slash = strrchr (parent_realname.get (), '/');
	  if (slash != NULL)
	    {
	      std::string retry (parent_realname.get (),
				 slash + 1 - parent_realname.get ());
	      retry += debuglink.get ();
	      auto_load_debug_printf (_("Debug filename mismatch, retrying "
					"with \"%s\"."), retry.c_str ());
	      auto_load_objfile_script_1 (objfile, retry.c_str (), language);
	    }
	}
    }
}

static const char section_scripts_section_name[] = ".debug_vorn_scripts";

/* The kinds of entry of the scripts section.  */
enum section_script_kind
{
  SECTION_SCRIPT_ID_PYTHON_FILE = 1,
  SECTION_SCRIPT_ID_SCHEME_FILE = 3,
  SECTION_SCRIPT_ID_PYTHON_TEXT = 4,
  SECTION_SCRIPT_ID_SCHEME_TEXT = 6,
};

/* Warn about the script at OFFSET, "Unsupported" or "Missing" as KIND
   says, unless *PRINTED says this program space had such a warning.  */

static void
print_script_warning_once (bool *printed, const char *kind,
			   struct objfile *objfile,
			   const struct extension_language_defn *language,
			   const char *section_name, unsigned offset)
{
  if (*printed)
    return;

  warning (_("\
%s auto-load script at offset %u in section %s\n\
of file %ps.\n\
Use `info auto-load %s-scripts [REGEXP]' to list them."),
	   kind, offset, section_name,
	   styled_string (file_name_style.style (), objfile_name (objfile)),
	   ext_lang_name (language));
  *printed = true;
}

/* Warn, once per program space, that LANGUAGE cannot run the script at
   OFFSET.  */

static void
maybe_print_unsupported_script_warning
  (struct auto_load_pspace_info *pspace_info, struct objfile *objfile,
   const struct extension_language_defn *language, const char *section_name,
   unsigned offset)
{
  print_script_warning_once (&pspace_info->unsupported_script_warning_printed,
			     "Unsupported", objfile, language, section_name,
			     offset);
}

/* Warn, once per program space, that the script file at OFFSET was not
   found.  */

static void
maybe_print_script_not_found_warning
  (struct auto_load_pspace_info *pspace_info, struct objfile *objfile,
   const struct extension_language_defn *language, const char *section_name,
   unsigned offset)
{
  print_script_warning_once (&pspace_info->script_not_found_warning_printed,
			     "Missing", objfile, language, section_name,
			     offset);
}

/* Run the script file FILE named at OFFSET of the section.  */

static void
source_script_file (struct auto_load_pspace_info *pspace_info,
		    struct objfile *objfile,
		    const struct extension_language_defn *language,
		    const char *section_name, unsigned int offset,
		    const char *file)
{
  objfile_script_sourcer_func *sourcer
    = ext_lang_objfile_script_sourcer (language);
  if (sourcer == NULL)
    {
      maybe_print_unsupported_script_warning (pspace_info, objfile, language,
					      section_name, offset);
      maybe_add_script_file (pspace_info, false, file, NULL, language);
      return;
    }

  if (!ext_lang_auto_load_enabled (language))
    return;

  std::optional<open_script> opened = find_and_open_script (file,
							    1 /*search_path*/);
  bool declined = false;
  if (opened)
    {
      auto_load_debug_printf (_("Loading %s script \"%s\" from section \"%s\" "
				"of objfile \"%s\"."),
			      ext_lang_name (language),
			      opened->full_path.c_str (), section_name,
			      objfile_name (objfile));

      if (!file_is_auto_load_safe (opened->full_path.c_str ()))
	{
	  opened.reset ();
	  declined = true;
	}
    }

  /* The safe path's refusal has said enough for a declined file.  */
  if (!opened && !declined)
    maybe_print_script_not_found_warning (pspace_info, objfile, language,
					  section_name, offset);

  bool in_hash_table
    = maybe_add_script_file (pspace_info, bool (opened), file,
			     (opened ? opened->full_path.c_str () : NULL),
			     language);

  /* A file named by several object files runs once.  */
  if (opened && !in_hash_table)
    sourcer (language, objfile, opened->stream,
	     opened->full_path.c_str ());
}

/* Run the script text SCRIPT ("NAME\nTEXT") of the entry at OFFSET.  */

static void
execute_script_contents (struct auto_load_pspace_info *pspace_info,
			 struct objfile *objfile,
			 const struct extension_language_defn *language,
			 const char *section_name, unsigned int offset,
			 const char *script)
{
  const char *newline = strchr (script, '\n');
  std::string name;
  bool bad_name = newline == NULL;
  if (!bad_name)
    {
      name.assign (script, newline - script);
      bad_name = name.empty ();
      for (char c : name)
	if (ISSPACE (c))
	  bad_name = true;
    }
  if (bad_name)
    {
      warning (_("\
Missing/bad script name in entry at offset %u in section %s\n\
of file %ps."),
	       offset, section_name,
	       styled_string (file_name_style.style (),
			      objfile_name (objfile)));
      return;
    }

  objfile_script_executor_func *executor
    = ext_lang_objfile_script_executor (language);
  if (executor == NULL)
    {
      maybe_print_unsupported_script_warning (pspace_info, objfile, language,
					      section_name, offset);
      maybe_add_script_text (pspace_info, false, name.c_str (), language);
      return;
    }

  if (!ext_lang_auto_load_enabled (language))
    return;

  auto_load_debug_printf (_("Loading %s script \"%s\" from section \"%s\" of "
			    "objfile \"%s\"."),
			  ext_lang_name (language), name.c_str (),
			  section_name, objfile_name (objfile));

  bool is_safe = file_is_auto_load_safe (objfile_name (objfile));

  bool in_hash_table = maybe_add_script_text (pspace_info, is_safe,
					      name.c_str (), language);

  if (is_safe && !in_hash_table)
    executor (language, objfile, name.c_str (), newline + 1);
}

/* Run the entries of the scripts section, from START to END.  */

static void
source_section_scripts (struct objfile *objfile, const char *section_name,
			const char *start, const char *end)
{
  struct auto_load_pspace_info *pspace_info
    = get_auto_load_pspace_data_for_loading (current_program_space);

  for (const char *p = start; p < end; )
    {
      unsigned int offset = p - start;
      int code = (unsigned char) *p++;
      const struct extension_language_defn *language = NULL;
      bool is_file;

      switch (code)
	{
	case SECTION_SCRIPT_ID_PYTHON_FILE:
	case SECTION_SCRIPT_ID_PYTHON_TEXT:
	  language = get_ext_lang_defn (EXT_LANG_PYTHON);
	  break;
	case SECTION_SCRIPT_ID_SCHEME_FILE:
	case SECTION_SCRIPT_ID_SCHEME_TEXT:
	  language = get_ext_lang_defn (EXT_LANG_GUILE);
	  break;
	default:
	  /* The entries after an unknown kind cannot be found.  */
	  warning (_("Invalid entry in %s section"), section_name);
	  return;
	}
      is_file = (code == SECTION_SCRIPT_ID_PYTHON_FILE
		 || code == SECTION_SCRIPT_ID_SCHEME_FILE);

      const char *entry = p;
      const char *nul = (const char *) memchr (p, '\0', end - p);
      if (nul == NULL)
	{
	  warning (_("Non-nul-terminated entry in %s at offset %u"),
		   section_name, offset);
	  return;
	}
      p = nul + 1;

      if (is_file)
	{
	  if (*entry == '\0')
	    {
	      warning (_("Empty entry in %s at offset %u"),
		       section_name, offset);
	      continue;
	    }
	  source_script_file (pspace_info, objfile, language, section_name,
			      offset, entry);
	}
      else
	execute_script_contents (pspace_info, objfile, language,
				 section_name, offset, entry);
    }
}

/* Run the entries of OBJFILE's scripts section.  */

static void
auto_load_section_scripts (struct objfile *objfile, const char *section_name)
{
  bfd *abfd = objfile->obfd.get ();
  if (abfd == nullptr)
    return;

  asection *scripts_sect = bfd_get_section_by_name (abfd, section_name);
  if (scripts_sect == NULL
      || (bfd_section_flags (scripts_sect) & SEC_HAS_CONTENTS) == 0)
    return;

  bfd_byte *data = NULL;
  if (!bfd_get_full_section_contents (abfd, scripts_sect, &data))
    {
      free (data);
      warning (_("Couldn't read %s section of %ps"),
	       section_name,
	       styled_string (file_name_style.style (),
			      bfd_get_filename (abfd)));
      return;
    }

  SCOPE_EXIT { free (data); };
  const char *start = (const char *) data;
  source_section_scripts (objfile, section_name, start,
			  start + bfd_section_size (scripts_sect));
}

void
load_auto_scripts_for_objfile (struct objfile *objfile)
{
  /* Files on the target's file system are not searched here.  */
  if (!global_auto_load
      || (objfile->flags & OBJF_NOT_FILENAME) != 0
      || is_target_filename (objfile->original_name.c_str ()))
    return;

  /* Script files named after the object file, in every language whose
     auto-loading is on.  */
  auto_load_ext_lang_scripts_for_objfile (objfile);

  auto_load_section_scripts (objfile, section_scripts_section_name);
}

/* A new object file, or (null) the program space's symbols discarded:
   then forget what was loaded, so that everything may load again.  */

static void
auto_load_new_objfile (struct objfile *objfile)
{
  if (objfile == NULL)
    {
      struct auto_load_pspace_info *info
	= auto_load_pspace_data.get (current_program_space);
      if (info != NULL && info->loaded_script_files != NULL)
	auto_load_pspace_data.clear (current_program_space);
      return;
    }

  load_auto_scripts_for_objfile (objfile);
}

/* The entries of TABLE of LANGUAGE whose names the compiled expression
   (when WANT_MATCH) finds.  */

struct collect_matching_scripts_data
{
  std::vector<const loaded_script *> *scripts;
  const struct extension_language_defn *language;
  bool want_match;
};

static int
collect_matching_scripts (void **slot, void *info)
{
  const loaded_script *script = (const loaded_script *) *slot;
  collect_matching_scripts_data *data = (collect_matching_scripts_data *) info;

  if (script->language == data->language
      && (!data->want_match || re_exec (script->name.c_str ()) == 1))
    data->scripts->push_back (script);

  return 1;
}

static std::vector<const loaded_script *>
matching_scripts (htab_t table, const struct extension_language_defn *language,
		  bool want_match)
{
  std::vector<const loaded_script *> scripts;
  if (table != NULL)
    {
      collect_matching_scripts_data data { &scripts, language, want_match };
      htab_traverse_noresize (table, collect_matching_scripts, &data);
    }

  /* Sorted by name, as file names compare.  */
  std::sort (scripts.begin (), scripts.end (),
	     [] (const loaded_script *a, const loaded_script *b)
	     {
	       return filename_cmp (a->name.c_str (), b->name.c_str ()) < 0;
	     });
  return scripts;
}

static void
print_script (const loaded_script *script)
{
  struct ui_out *uiout = current_uiout;

  ui_out_emit_tuple tuple_emitter (uiout, NULL);

  uiout->field_string ("loaded", script->loaded ? "Yes" : "No");
  uiout->field_string ("script", script->name.c_str ());
  uiout->text ("\n");

  /* The full name too when it says more.  */
  if (script->full_path && *script->full_path != script->name)
    {
      uiout->text ("\tfull name: ");
      uiout->field_string ("full_path", script->full_path->c_str ());
      uiout->text ("\n");
    }
}

void
auto_load_info_scripts (const char *pattern, int from_tty,
			const struct extension_language_defn *language)
{
  struct ui_out *uiout = current_uiout;

  dont_repeat ();

  struct auto_load_pspace_info *pspace_info
    = get_auto_load_pspace_data (current_program_space);

  bool want_match = pattern != NULL && *pattern != '\0';
  if (want_match)
    {
      const char *re_err = re_comp (pattern);
      if (re_err != NULL)
	error (_("Invalid regexp: %s"), re_err);
    }

  std::vector<const loaded_script *> script_files
    = matching_scripts (pspace_info->loaded_script_files.get (), language,
			want_match);
  std::vector<const loaded_script *> script_texts
    = matching_scripts (pspace_info->loaded_script_texts.get (), language,
			want_match);

  int nr_scripts = script_files.size () + script_texts.size ();

  /* "info auto-load" lists a table on the lines after its name.  */
  if (nr_scripts > 0 && pattern == auto_load_info_scripts_pattern_nl)
    uiout->text ("\n");

  {
    ui_out_emit_table table_emitter (uiout, 2, nr_scripts,
				     "AutoLoadedScriptsTable");

    uiout->table_header (7, ui_left, "loaded", "Loaded");
    uiout->table_header (70, ui_left, "script", "Script");
    uiout->table_body ();

    for (const loaded_script *script : script_files)
      print_script (script);
    for (const loaded_script *script : script_texts)
      print_script (script);
  }

  if (nr_scripts == 0)
    {
      if (pattern && *pattern)
	uiout->message ("No auto-load scripts matching %s.\n", pattern);
      else
	uiout->message ("No auto-load scripts.\n");
    }
}

static void
info_auto_load_vorn_scripts (const char *pattern, int from_tty)
{
  auto_load_info_scripts (pattern, from_tty, &extension_language_vorn);
}

static void
info_auto_load_local_vorninit (const char *args, int from_tty)
{
  if (auto_load_local_vorninit_pathname == NULL)
    vorn_printf (_("Local .vorninit file was not found.\n"));
  else if (auto_load_local_vorninit_loaded)
    vorn_printf (_("Local .vorninit file \"%ps\" has been loaded.\n"),
		 styled_string (file_name_style.style (),
				auto_load_local_vorninit_pathname));
  else
    vorn_printf (_("Local .vorninit file \"%ps\" has not been loaded.\n"),
		 styled_string (file_name_style.style (),
				auto_load_local_vorninit_pathname));
}

static struct cmd_list_element *auto_load_set_cmdlist;
static struct cmd_list_element *auto_load_show_cmdlist;
static struct cmd_list_element *auto_load_info_cmdlist;

/* "set auto-load ARG": only the global switch-off is allowed.  */

static void
set_auto_load_cmd (const char *args, int from_tty)
{
  struct cmd_list_element *list;
  size_t length;

  length = args ? strlen (args) : 0;

  while (length > 0 && (args[length - 1] == ' ' || args[length - 1] == '\t'))
    length--;

  if (length == 0 || (strncmp (args, "off", length) != 0
		      && strncmp (args, "0", length) != 0
		      && strncmp (args, "no", length) != 0
		      && strncmp (args, "disable", length) != 0))
    error (_("Valid is only global 'set auto-load no'; "
	     "otherwise check the auto-load sub-commands."));

  for (list = auto_load_set_cmdlist; list != NULL; list = list->next)
    if (list->var->type () == var_boolean)
      {
	vorn_assert (list->type == set_cmd);
	do_set_command (args, from_tty, list);
      }
}

struct cmd_list_element **
auto_load_set_cmdlist_get ()
{
  if (auto_load_set_cmdlist == NULL)
    add_prefix_cmd ("auto-load", class_maintenance, set_auto_load_cmd, _("\
Auto-loading specific settings.\n\
Configure various auto-load-specific variables such as\n\
automatic loading of Python scripts."),
		    &auto_load_set_cmdlist, 1/*allow-unknown*/, &setlist);

  return &auto_load_set_cmdlist;
}

struct cmd_list_element **
auto_load_show_cmdlist_get ()
{
  if (auto_load_show_cmdlist == NULL)
    add_show_prefix_cmd ("auto-load", class_maintenance, _("\
Show auto-loading specific settings.\n\
Show configuration of various auto-load-specific variables such as\n\
automatic loading of Python scripts."),
			 &auto_load_show_cmdlist, 0/*allow-unknown*/, &showlist);

  return &auto_load_show_cmdlist;
}

/* "info auto-load": every subcommand's listing.  */

static void
info_auto_load_cmd (const char *args, int from_tty)
{
  struct cmd_list_element *list;
  struct ui_out *uiout = current_uiout;

  ui_out_emit_tuple tuple_emitter (uiout, "infolist");

  for (list = auto_load_info_cmdlist; list != NULL; list = list->next)
    {
      ui_out_emit_tuple option_emitter (uiout, "option");

      vorn_assert (!list->is_prefix ());
      vorn_assert (list->type == not_set_cmd);

      uiout->field_string ("name", list->name);
      uiout->text (":  ");
      cmd_func (list, auto_load_info_scripts_pattern_nl, from_tty);
    }
}

struct cmd_list_element **
auto_load_info_cmdlist_get ()
{
  if (auto_load_info_cmdlist == NULL)
    add_prefix_cmd ("auto-load", class_info, info_auto_load_cmd, _("\
Print current status of auto-loaded files.\n\
Print whether various files like Python scripts or .vorninit files have been\n\
found and/or loaded."),
		    &auto_load_info_cmdlist, 0/*allow-unknown*/, &infolist);

  return &auto_load_info_cmdlist;
}

static void
set_auto_load_dir (const char *args, int from_tty, struct cmd_list_element *c)
{
  /* An empty value puts the default back.  */
  if (auto_load_dir.empty ())
    auto_load_dir = default_auto_load_dirs;
}

static void
show_auto_load_dir (struct ui_file *file, int from_tty,
		    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("List of directories from which to load "
		       "auto-loaded scripts is %s.\n"),
	       value);
}

void _initialize_auto_load ();
void
_initialize_auto_load ()
{
  struct cmd_list_element *cmd;

  vorn::observers::new_objfile.attach (auto_load_new_objfile,
				       auto_load_new_objfile_observer_token,
				       "auto-load");

  add_setshow_boolean_cmd ("vorn-scripts", class_support,
			   &auto_load_vorn_scripts, _("\
Enable or disable auto-loading of canned sequences of commands scripts."), _("\
Show whether auto-loading of canned sequences of commands scripts is enabled."),
			   _("\
If enabled, canned sequences of commands are loaded when the debugger reads\n\
an executable or shared library.\n\
This option has security implications for untrusted inferiors."),
			   NULL, show_auto_load_vorn_scripts,
			   auto_load_set_cmdlist_get (),
			   auto_load_show_cmdlist_get ());

  add_cmd ("vorn-scripts", class_info, info_auto_load_vorn_scripts,
	   _("Print the list of automatically loaded sequences of commands.\n\
Usage: info auto-load vorn-scripts [REGEXP]"),
	   auto_load_info_cmdlist_get ());

  add_setshow_boolean_cmd ("local-vorninit", class_support,
			   &auto_load_local_vorninit, _("\
Enable or disable auto-loading of .vorninit script in current directory."), _("\
Show whether auto-loading .vorninit script in current directory is enabled."),
			   _("\
If enabled, canned sequences of commands are loaded when debugger starts\n\
from .vorninit file in current directory.  Such files are deprecated,\n\
use a script associated with inferior executable file instead.\n\
This option has security implications for untrusted inferiors."),
			   NULL, show_auto_load_local_vorninit,
			   auto_load_set_cmdlist_get (),
			   auto_load_show_cmdlist_get ());

  add_cmd ("local-vorninit", class_info, info_auto_load_local_vorninit,
	   _("Print whether current directory .vorninit file has been loaded.\n\
Usage: info auto-load local-vorninit"),
	   auto_load_info_cmdlist_get ());

  std::string scripts_directory_help
    = string_printf (_("\
Automatically loaded scripts are located in one of the directories listed\n\
by this option.\n\
\n\
Script names:\n\
%s%s%s\n\
This option is ignored for the kinds of scripts having 'set auto-load ... off'.\n\
Directories listed here need to be present also in the 'set auto-load safe-path'\n\
option."),
		     string_printf (_("VORN scripts:    OBJFILE%s\n"),
				    ext_lang_auto_load_suffix
				      (&extension_language_vorn)).c_str (),
		     string_printf (_("Python scripts: OBJFILE%s\n"),
				    ext_lang_auto_load_suffix
				      (get_ext_lang_defn (EXT_LANG_PYTHON)))
		       .c_str (),
		     "");

  add_setshow_optional_filename_cmd ("scripts-directory", class_support,
				     &auto_load_dir, _("\
Set the list of directories from which to load auto-loaded scripts."), _("\
Show the list of directories from which to load auto-loaded scripts."),
				     scripts_directory_help.c_str (),
				     set_auto_load_dir, show_auto_load_dir,
				     auto_load_set_cmdlist_get (),
				     auto_load_show_cmdlist_get ());

  auto_load_safe_path_vec_update ();
  add_setshow_optional_filename_cmd ("safe-path", class_support,
				     &auto_load_safe_path, _("\
Set the list of files and directories that are safe for auto-loading."), _("\
Show the list of files and directories that are safe for auto-loading."), _("\
Various files loaded automatically for the 'set auto-load ...' options must\n\
be located in one of the directories listed by this option.  Warning will be\n\
printed and file will not be used otherwise.\n\
You can mix both directory and filename entries.\n\
Setting this parameter to an empty list resets it to its default value.\n\
Setting this parameter to '/' (without the quotes) allows any file\n\
for the 'set auto-load ...' options.  Each path entry can be also shell\n\
wildcard pattern; '*' does not match directory separator.\n\
This option is ignored for the kinds of files having 'set auto-load ... off'.\n\
This option has security implications for untrusted inferiors."),
				     set_auto_load_safe_path,
				     show_auto_load_safe_path,
				     auto_load_set_cmdlist_get (),
				     auto_load_show_cmdlist_get ());
  vorn::observers::vorn_datadir_changed.attach (auto_load_vorn_datadir_changed,
						"auto-load");

  cmd = add_cmd ("add-auto-load-safe-path", class_support,
		 add_auto_load_safe_path,
		 _("Add entries to the list of directories from which it is safe "
		   "to auto-load files.\n\
See the commands 'set auto-load safe-path' and 'show auto-load safe-path' to\n\
access the current full list setting."),
		 &cmdlist);
  set_cmd_completer (cmd, filename_completer);

  cmd = add_cmd ("add-auto-load-scripts-directory", class_support,
		 add_auto_load_dir,
		 _("Add entries to the list of directories from which to load "
		   "auto-loaded scripts.\n\
See the commands 'set auto-load scripts-directory' and\n\
'show auto-load scripts-directory' to access the current full list setting."),
		 &cmdlist);
  set_cmd_completer (cmd, filename_completer);

  add_setshow_boolean_cmd ("auto-load", class_maintenance,
			   &debug_auto_load, _("\
Set auto-load verifications debugging."), _("\
Show auto-load verifications debugging."), _("\
When non-zero, debugging output for files of 'set auto-load ...'\n\
is displayed."),
			    NULL, show_debug_auto_load,
			    &setdebuglist, &showdebuglist);
}
