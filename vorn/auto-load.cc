// Auto-loading: the safe path that decides which files may run, the
// "auto-load" settings, and the scripts that accompany object files.

#include "defs.h"
#include "auto-load.h"

#include <fnmatch.h>
#include <regex.h>
#include <readline/tilde.h>

#include "cli/cli-cmds.h"
#include "cli/cli-decode.h"
#include "cli/cli-style.h"
#include "command.h"
#include "completer.h"
#include "extension.h"
#include "main.h"
#include "observable.h"
#include "progspace.h"
#include "top.h"
#include "ui-out.h"
#include "utils.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/pathstuff.h"

bool global_auto_load = true;
bool auto_load_local_vorninit = true;
char *auto_load_local_vorninit_pathname = nullptr;
bool auto_load_local_vorninit_loaded = false;
bool debug_auto_load = false;

const char auto_load_info_scripts_pattern_nl[] = "";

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

/* Scripts of object files.  No object files are read yet, so there is
   nothing to load and nothing recorded.  */

void
load_auto_scripts_for_objfile (struct objfile *objfile)
{
  if (!global_auto_load)
    return;
  auto_load_ext_lang_scripts_for_objfile (objfile);
}

void
auto_load_objfile_script (struct objfile *objfile,
			  const struct extension_language_defn *language)
{
}

void
auto_load_info_scripts (const char *pattern, int from_tty,
			const struct extension_language_defn *language)
{
  dont_repeat ();

  if (pattern && *pattern)
    {
      regex_t re;
      int code = regcomp (&re, pattern, REG_NOSUB);
      if (code != 0)
	{
	  char msg[256];
	  regerror (code, &re, msg, sizeof msg);
	  error (_("Invalid regexp: %s"), msg);
	}
      regfree (&re);
    }

  /* Nothing was recorded: print the empty table and the note.  */
  {
    ui_out_emit_table table_emitter (current_uiout, 2, 0,
				     "AutoLoadedScriptsTable");

    current_uiout->table_header (7, ui_left, "loaded", "Loaded");
    current_uiout->table_header (70, ui_left, "script", "Script");
    current_uiout->table_body ();
  }

  if (pattern && *pattern)
    current_uiout->message ("No auto-load scripts matching %s.\n", pattern);
  else
    current_uiout->message ("No auto-load scripts.\n");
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
