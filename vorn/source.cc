// Source files: the search path, path-rewrite rules and file lookup; the
// current source position and the listing of lines; the search commands,
// "info source" and "info line".

#include "vorn/defs.h"
#include "vorn/source.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <regex.h>
#include <sys/stat.h>
#include <unistd.h>

#include <readline/tilde.h>

#include "vorn/annotate.h"
#include "vorn/arch-utils.h"
#include "vorn/buildargv.h"
#include "vorn/build-id.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/debuginfod-support.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/linespec.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/printcmd.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/ui-style.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vornsupport/filenames.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/pathstuff.h"

/* The search path and the rewrite rules.  */

std::string source_path;

/* One "set substitute-path" rule: a path prefix and its replacement.  */

struct substitute_path_rule
{
  substitute_path_rule (const char *from_, const char *to_)
    : from (from_), to (to_)
  {}

  std::string from;
  std::string to;
};

static std::vector<substitute_path_rule> substitute_path_rules;

/* "set source open".  */
static bool source_open = true;

static const char filename_display_basename[] = "basename";
static const char filename_display_relative[] = "relative";
static const char filename_display_absolute[] = "absolute";

static const char *const filename_display_kind_names[] = {
  filename_display_basename,
  filename_display_relative,
  filename_display_absolute,
  nullptr
};

static const char *filename_display_string = filename_display_relative;

/* The listing's state.  */

static int first_line_listed;
static int last_line_listed;

/* "set listsize".  */
static int lines_to_list = 10;

/* The symtab whose file the listing last tried to open, and whether that
   failed: a missing file is reported once.  */
static struct symtab *last_source_visited;
static bool last_source_error;

/* The current source position of one program space.  */

class current_source_location
{
public:
  struct symtab *symtab () const { return m_symtab; }
  int line () const { return m_line; }

  /* Notifies every time, also when nothing changed.  */
  void set (struct symtab *s, int l)
  {
    m_symtab = s;
    m_line = l;
    vorn::observers::current_source_symtab_and_line_changed.notify ();
  }

private:
  struct symtab *m_symtab = nullptr;
  int m_line = 0;
};

static const registry<program_space>::key<current_source_location>
  current_source_key;

static current_source_location *
get_source_location (program_space *pspace)
{
  current_source_location *loc = current_source_key.get (pspace);
  if (loc == nullptr)
    loc = current_source_key.emplace (pspace);
  return loc;
}

/* Searching a path.  */

int
openp (const char *path, openp_flags opts, const char *string, int mode,
       vorn::unique_xmalloc_ptr<char> *filename_opened)
{
  vorn_assert ((mode & O_CREAT) == 0);
  vorn_assert (string != NULL);

  if (string[0] == '\0')
    {
      errno = ENOENT;
      return -1;
    }

  if (path == NULL)
    path = ".";

  int fd = -1;
  int last_errno = 0;
  std::string filename;

  /* Open NAME when it names a regular file, recording why not.  */
  auto try_open = [&] (const char *name)
    {
      int reg_errno;
      if (is_regular_file (name, &reg_errno))
	{
	  fd = vorn_open_cloexec (name, mode, 0).release ();
	  if (fd < 0)
	    last_errno = errno;
	}
      else
	last_errno = reg_errno;
      return fd >= 0;
    };

  if ((opts & OPF_TRY_CWD_FIRST) || IS_ABSOLUTE_PATH (string))
    {
      filename = string;
      if (try_open (filename.c_str ()))
	goto done;

      if (!(opts & OPF_SEARCH_IN_PATH) && strchr (string, '/') != NULL)
	goto done;
    }

  /* "/a/b" and "./a/b" are both looked for as DIR/a/b.  */
  while (IS_DIR_SEPARATOR (*string))
    string++;
  while (string[0] == '.' && IS_DIR_SEPARATOR (string[1]))
    string += 2;

  last_errno = ENOENT;
  for (const char *p = path;; )
    {
      const char *colon = strchr (p, ':');
      std::string dir (p, colon != NULL ? colon - p : strlen (p));

      bool skip = false;
      if (dir == "$cwd")
	dir = current_directory != NULL ? current_directory : "";
      else if (dir.find ('~') != std::string::npos)
	{
	  char *expanded = tilde_expand (dir.c_str ());
	  dir = expanded;
	  free (expanded);
	}
      else if (dir == "$cdir")
	/* Callers that know a compilation directory put it in place of
	   "$cdir" before calling.  */
	skip = true;

      if (!skip)
	{
	  /* An empty entry searches from the root.  */
	  while (!dir.empty () && IS_DIR_SEPARATOR (dir.back ()))
	    dir.pop_back ();
	  filename = dir + "/" + string;
	  if (try_open (filename.c_str ()))
	    break;
	}

      if (colon == NULL)
	break;
      p = colon + 1;
    }

 done:
  if (filename_opened != NULL)
    {
      if (fd < 0)
	filename_opened->reset (NULL);
      else if (opts & OPF_RETURN_REALPATH)
	*filename_opened = vorn_realpath (filename.c_str ());
      else
	*filename_opened
	  = make_unique_xstrdup (vorn_abspath (filename.c_str ()).c_str ());
    }

  errno = last_errno;
  return fd;
}

bool
source_full_path_of (const char *filename,
		     vorn::unique_xmalloc_ptr<char> *full_pathname)
{
  int fd = openp (source_path.c_str (),
		  OPF_TRY_CWD_FIRST | OPF_SEARCH_IN_PATH | OPF_RETURN_REALPATH,
		  filename, O_RDONLY, full_pathname);
  if (fd < 0)
    {
      full_pathname->reset (NULL);
      return false;
    }

  close (fd);
  return true;
}

/* Whether rule FROM matches PATH: a prefix ending at a directory
   boundary.  */

static bool
substitute_path_rule_matches (const char *from, const char *path)
{
  size_t from_len = strlen (from);
  size_t path_len = strlen (path);

  if (path_len < from_len)
    return false;

  if (filename_ncmp (path, from, from_len) != 0)
    return false;

  return path[from_len] == '\0' || IS_DIR_SEPARATOR (path[from_len]);
}

/* The first rule matching PATH, or null.  */

static const substitute_path_rule *
get_substitute_path_rule (const char *path)
{
  for (const substitute_path_rule &rule : substitute_path_rules)
    if (substitute_path_rule_matches (rule.from.c_str (), path))
      return &rule;

  return nullptr;
}

vorn::unique_xmalloc_ptr<char>
rewrite_source_path (const char *path)
{
  const substitute_path_rule *rule = get_substitute_path_rule (path);
  if (rule == nullptr)
    return nullptr;

  /* The first match wins; its replacement is not rewritten again, so a
     rule whose target matches another rule cannot loop.  */
  std::string result = rule->to + (path + rule->from.size ());
  return make_unique_xstrdup (result.c_str ());
}

void
add_substitute_path_rule (const char *from, const char *to)
{
  substitute_path_rules.emplace_back (from, to);
}

/* Finding a symtab's file.  */

scoped_fd
find_and_open_source (const char *filename, const char *dirname,
		      vorn::unique_xmalloc_ptr<char> *fullname)
{
  if (!source_open)
    return scoped_fd (-1);

  /* A known name first.  */
  if (*fullname != nullptr)
    {
      vorn::unique_xmalloc_ptr<char> rewritten
	= rewrite_source_path (fullname->get ());
      if (rewritten != nullptr)
	*fullname = std::move (rewritten);

      scoped_fd result = vorn_open_cloexec (fullname->get (), O_RDONLY, 0);
      if (result.get () >= 0)
	{
	  *fullname = vorn_realpath (fullname->get ());
	  return result;
	}

      fullname->reset (nullptr);
    }

  std::string path = source_path;
  vorn::unique_xmalloc_ptr<char> rewritten_dirname;
  if (dirname != nullptr)
    {
      rewritten_dirname = rewrite_source_path (dirname);
      if (rewritten_dirname != nullptr)
	dirname = rewritten_dirname.get ();

      /* "$cdir" as a whole entry stands for the compilation
	 directory.  */
      size_t p = path.find ("$cdir");
      if (p != std::string::npos
	  && (p == 0 || path[p - 1] == ':')
	  && (path[p + 5] == ':' || p + 5 == path.size ()))
	path.replace (p, 5, dirname);
    }

  vorn::unique_xmalloc_ptr<char> rewritten_filename
    = rewrite_source_path (filename);
  if (rewritten_filename != nullptr)
    filename = rewritten_filename.get ();

  const openp_flags flags = OPF_SEARCH_IN_PATH | OPF_RETURN_REALPATH;
  int result = openp (path.c_str (), flags, filename, O_RDONLY, fullname);

  if (result < 0 && dirname != nullptr)
    {
      /* The name relative to the compilation directory, for compilers
	 that cut the directory off.  */
      const char *rest = filename;
      const char *prev;
      do
	{
	  prev = rest;
	  while (IS_DIR_SEPARATOR (*rest))
	    ++rest;
	  while (rest[0] == '.' && IS_DIR_SEPARATOR (rest[1]))
	    rest += 2;
	}
      while (rest != prev);

      std::string cdir_filename = path_join (dirname, rest);
      result = openp (path.c_str (), flags, cdir_filename.c_str (),
		      O_RDONLY, fullname);
    }

  if (result < 0)
    {
      /* The base name alone.  */
      const char *p = lbasename (filename);
      if (p != filename)
	result = openp (path.c_str (), flags, p, O_RDONLY, fullname);
    }

  return scoped_fd (result);
}

/* The compilation directory of S, or null.  */

static const char *
symtab_dirname (struct symtab *s)
{
  if (s->compunit () == nullptr)
    return nullptr;
  return s->compunit ()->dirname ();
}

scoped_fd
open_source_file (struct symtab *s)
{
  if (s == nullptr)
    return scoped_fd (-1);

  vorn::unique_xmalloc_ptr<char> fullname (s->fullname);
  s->fullname = nullptr;
  const char *dirname = symtab_dirname (s);
  scoped_fd fd = find_and_open_source (s->filename, dirname, &fullname);

  if (fd.get () < 0)
    {
      /* The name under which the download service would know it.  */
      std::string srcpath;
      if (IS_ABSOLUTE_PATH (s->filename))
	srcpath = s->filename;
      else if (dirname != nullptr)
	{
	  srcpath = dirname;
	  srcpath += "/";
	  srcpath += s->filename;
	}

      struct objfile *ofp
	= s->compunit () != nullptr ? s->compunit ()->objfile () : nullptr;
      if (ofp != nullptr && ofp->separate_debug_objfile_backlink != nullptr)
	ofp = ofp->separate_debug_objfile_backlink;

      const struct bfd_build_id *build_id
	= (ofp != nullptr && ofp->obfd != nullptr
	   ? build_id_bfd_get (ofp->obfd.get ()) : nullptr);

      if (build_id != nullptr && !srcpath.empty ())
	{
	  scoped_fd query_fd
	    = debuginfod_source_query (build_id->data, build_id->size,
				       srcpath.c_str (), &fullname);
	  fd = std::move (query_fd);
	}
    }

  s->fullname = fullname.release ();
  return fd;
}

/* The guess at the full name of FILENAME of directory DIRNAME, rewritten
   by the rules.  */

static vorn::unique_xmalloc_ptr<char>
rewritten_fullname_guess (const char *filename, const char *dirname)
{
  std::string fullname;
  if (dirname == nullptr || IS_ABSOLUTE_PATH (filename))
    fullname = filename;
  else
    fullname = path_join (dirname, filename);

  vorn::unique_xmalloc_ptr<char> rewritten
    = rewrite_source_path (fullname.c_str ());
  if (rewritten != nullptr)
    return rewritten;
  return make_unique_xstrdup (fullname.c_str ());
}

vorn::unique_xmalloc_ptr<char>
find_source_or_rewrite (const char *filename, const char *dirname)
{
  vorn::unique_xmalloc_ptr<char> fullname;

  scoped_fd fd = find_and_open_source (filename, dirname, &fullname);
  if (fd.get () < 0)
    fullname = rewritten_fullname_guess (filename, dirname);

  return fullname;
}

const char *
symtab_to_fullname (struct symtab *s)
{
  /* The cache is trusted until forget_cached_source_info.  */
  if (s->fullname == nullptr)
    {
      scoped_fd fd = open_source_file (s);

      if (fd.get () < 0)
	{
	  vorn::unique_xmalloc_ptr<char> guess
	    = rewritten_fullname_guess (s->filename, symtab_dirname (s));
	  xfree (s->fullname);
	  s->fullname = guess.release ();
	}
    }

  return s->fullname;
}

const char *
symtab_to_filename_for_display (struct symtab *symtab)
{
  if (filename_display_string == filename_display_basename)
    return lbasename (symtab->filename);
  else if (filename_display_string == filename_display_absolute)
    return symtab_to_fullname (symtab);
  else if (filename_display_string == filename_display_relative)
    return symtab->filename;
  else
    internal_error (_("invalid filename_display_string"));
}

/* Forgetting.  */

/* Free the cached full names of OBJFILE's symtabs.  */

static void
forget_symtab_fullnames (struct objfile *objfile)
{
  for (compunit_symtab *cu : objfile->compunits ())
    for (symtab *s : cu->filetabs ())
      {
	xfree (s->fullname);
	s->fullname = nullptr;
      }
}

void
forget_cached_source_info_for_objfile (struct objfile *objfile)
{
  forget_symtab_fullnames (objfile);
  g_source_cache.clear ();

  /* The symtab remembered by identity may be one of OBJFILE's.  */
  last_source_visited = nullptr;
}

void
forget_cached_source_info ()
{
  for (struct program_space *pspace : program_spaces)
    for (objfile *objfile : pspace->objfiles ())
      {
	forget_symtab_fullnames (objfile);
	objfile->forget_cached_source_info ();
      }

  g_source_cache.clear ();
  last_source_visited = nullptr;
}

void
init_source_path ()
{
  source_path = string_printf ("$cdir%c$cwd", ':');
  forget_cached_source_info ();
}

/* Adding directories.  */

/* The entries of the ':'-separated PATH; an empty path has none.  */

static std::vector<std::string>
split_path (const std::string &path)
{
  std::vector<std::string> entries;
  if (path.empty ())
    return entries;

  size_t start = 0;
  while (true)
    {
      size_t sep = path.find (':', start);
      entries.push_back (path.substr (start, sep == std::string::npos
				       ? std::string::npos : sep - start));
      if (sep == std::string::npos)
	break;
      start = sep + 1;
    }
  return entries;
}

static std::string
join_path (const std::vector<std::string> &entries)
{
  std::string path;
  for (size_t i = 0; i < entries.size (); ++i)
    {
      if (i > 0)
	path += ':';
      path += entries[i];
    }
  return path;
}

void
add_path (const char *dirname, std::string &which_path, int parse_separators)
{
  if (dirname == nullptr)
    return;

  std::vector<std::string> dir_vec;
  if (parse_separators)
    {
      vorn_argv argv (dirname);
      for (int n = 0; n < argv.count (); ++n)
	{
	  const char *arg = argv[n];
	  const char *p = arg;
	  while (true)
	    {
	      const char *sep = strchr (p, ':');
	      dir_vec.emplace_back (p, sep != nullptr ? sep - p : strlen (p));
	      if (sep == nullptr)
		break;
	      p = sep + 1;
	    }
	}
    }
  else
    dir_vec.emplace_back (dirname);

  /* The number of entries this call has put at the front.  */
  size_t prefix = 0;
  for (std::string &name : dir_vec)
    {
      /* Trailing slashes go, but "/" stays.  */
      while (name.size () > 1 && IS_DIR_SEPARATOR (name.back ()))
	name.pop_back ();

      bool tested = false;
      while (!name.empty () && name.back () == '.')
	{
	  if (name.size () == 1)
	    {
	      /* "." is the current directory.  */
	      name = current_directory;
	      tested = true;
	      break;
	    }
	  if (IS_DIR_SEPARATOR (name[name.size () - 2]))
	    {
	      if (name.size () == 2)
		{
		  /* "/.".  */
		  name.pop_back ();
		  tested = true;
		  break;
		}
	      name.resize (name.size () - 2);
	      continue;
	    }
	  break;
	}

      if (name.empty ())
	continue;

      if (!tested)
	{
	  if (name[0] == '~')
	    {
	      char *expanded = tilde_expand (name.c_str ());
	      name = expanded;
	      free (expanded);
	    }
	  else if (!IS_ABSOLUTE_PATH (name.c_str ()) && name[0] != '$')
	    name = vorn_abspath (name.c_str ());

	  if (name[0] != '$')
	    {
	      struct stat st;
	      int save_errno;

	      if (stat (name.c_str (), &st) < 0)
		{
		  save_errno = errno;
		  vorn_printf (vorn_stderr, "Warning: ");
		  print_sys_errmsg (name.c_str (), save_errno);
		}
	      else if ((st.st_mode & S_IFMT) != S_IFDIR)
		warning (_("%s is not a directory."), name.c_str ());
	    }
	}

      /* Remove every copy of the entry already in the path; one given
	 earlier in this same call wins.  */
      std::vector<std::string> entries = split_path (which_path);
      bool duplicate_here = false;
      for (size_t k = 0; k < entries.size (); )
	{
	  if (filename_cmp (entries[k].c_str (), name.c_str ()) == 0)
	    {
	      if (k < prefix)
		{
		  duplicate_here = true;
		  break;
		}
	      entries.erase (entries.begin () + k);
	    }
	  else
	    ++k;
	}

      if (duplicate_here)
	continue;

      entries.insert (entries.begin () + prefix, name);
      ++prefix;
      which_path = join_path (entries);
    }
}

void
add_path (const char *dirname, char **which_path, int parse_separators)
{
  std::string path = *which_path != nullptr ? *which_path : "";
  add_path (dirname, path, parse_separators);
  xfree (*which_path);
  *which_path = xstrdup (path.c_str ());
}

void
mod_path (const char *dirname, std::string &which_path)
{
  add_path (dirname, which_path, 1);
}

void
directory_switch (const char *dirname, int from_tty)
{
  add_path (dirname, source_path, 0);
}

static void
show_directories_1 (ui_file *file, const char *ignore, int from_tty)
{
  vorn_printf (file, _("Source directories searched: %s\n"),
	       source_path.c_str ());
}

static void
show_directories_command (ui_file *file, int from_tty,
			  struct cmd_list_element *c, const char *value)
{
  show_directories_1 (file, nullptr, from_tty);
}

void
directory_command (const char *dirname, int from_tty)
{
  bool value_changed = false;
  dont_repeat ();

  if (dirname == nullptr)
    {
      if (!from_tty || query (_("Reinitialize source path to empty? ")))
	{
	  init_source_path ();
	  value_changed = true;
	}
    }
  else
    {
      mod_path (dirname, source_path);
      forget_cached_source_info ();
      value_changed = true;
    }

  if (value_changed)
    {
      vorn::observers::command_param_changed.notify ("directories",
						     source_path.c_str ());
      if (from_tty)
	show_directories_1 (vorn_stdout, nullptr, from_tty);
    }
}

static void
set_directories_command (const char *args, int from_tty,
			 struct cmd_list_element *c)
{
  /* The setting stored the new text; an empty one means the default.  */
  std::string set_path = source_path;
  init_source_path ();
  if (!set_path.empty ())
    mod_path (set_path.c_str (), source_path);
}

/* Substitute-path commands.  */

/* Remove one trailing slash of PATH.  */

static void
strip_trailing_directory_separator (char *path)
{
  size_t last = strlen (path) - 1;
  if (last == (size_t) -1)
    return;
  if (IS_DIR_SEPARATOR (path[last]))
    path[last] = '\0';
}

static void
set_substitute_path_command (const char *args, int from_tty)
{
  vorn_argv argv (args);

  if (argv.count () < 2)
    error (_("Incorrect usage, too few arguments in command"));
  if (argv.count () > 2)
    error (_("Incorrect usage, too many arguments in command"));
  if (*(argv[0]) == '\0')
    error (_("First argument must be at least one character long"));

  strip_trailing_directory_separator (argv[0]);
  strip_trailing_directory_separator (argv[1]);

  /* A new rule for the same prefix replaces the old one.  */
  substitute_path_rules.erase
    (std::remove_if (substitute_path_rules.begin (),
		     substitute_path_rules.end (),
		     [&] (const substitute_path_rule &rule)
		     {
		       return filename_cmp (argv[0], rule.from.c_str ()) == 0;
		     }),
     substitute_path_rules.end ());

  add_substitute_path_rule (argv[0], argv[1]);
  forget_cached_source_info ();
}

static void
unset_substitute_path_command (const char *args, int from_tty)
{
  vorn_argv argv (args);
  char *from = nullptr;

  if (argv.count () > 1)
    error (_("Incorrect usage, too many arguments in command"));

  if (argv.count () == 1)
    from = argv[0];

  if (from == nullptr
      && !query (_("Delete all source path substitution rules? ")))
    error (_("Canceled"));

  bool rule_found = false;
  for (auto iter = substitute_path_rules.begin ();
       iter != substitute_path_rules.end (); )
    {
      if (from == nullptr || filename_cmp (from, iter->from.c_str ()) == 0)
	{
	  iter = substitute_path_rules.erase (iter);
	  rule_found = true;
	}
      else
	++iter;
    }

  if (from != nullptr && !rule_found)
    error (_("No substitution rule defined for `%s'"), from);

  forget_cached_source_info ();
}

static void
show_substitute_path_command (const char *args, int from_tty)
{
  vorn_argv argv (args);
  char *from = nullptr;

  if (argv.count () > 1)
    error (_("Too many arguments in command"));

  if (argv.count () == 1)
    from = argv[0];

  if (from != nullptr)
    vorn_printf (_("Source path substitution rule matching `%s':\n"), from);
  else
    vorn_printf (_("List of all source path substitution rules:\n"));

  for (const substitute_path_rule &rule : substitute_path_rules)
    if (from == nullptr
	|| substitute_path_rule_matches (rule.from.c_str (), from))
      vorn_printf ("  `%s' -> `%s'.\n", rule.from.c_str (),
		   rule.to.c_str ());
}

/* The current source position.  */

symtab_and_line
get_current_source_symtab_and_line ()
{
  current_source_location *loc = get_source_location (current_program_space);

  symtab_and_line cursal;
  cursal.pspace = current_program_space;
  cursal.symtab = loc->symtab ();
  cursal.line = loc->line ();
  return cursal;
}

symtab_and_line
set_current_source_symtab_and_line (const symtab_and_line &sal)
{
  program_space *pspace
    = sal.pspace != nullptr ? sal.pspace : current_program_space;
  current_source_location *loc = get_source_location (pspace);

  symtab_and_line cursal;
  cursal.pspace = pspace;
  cursal.symtab = loc->symtab ();
  cursal.line = loc->line ();

  loc->set (sal.symtab, sal.line);

  /* The next "list" centres on the new line.  */
  first_line_listed = 0;
  last_line_listed = 0;

  return cursal;
}

void
clear_current_source_symtab_and_line ()
{
  get_source_location (current_program_space)->set (nullptr, 0);
}

void
select_source_symtab (struct symtab *s)
{
  if (s != nullptr)
    {
      current_source_location *loc
	= get_source_location (s->compunit ()->objfile ()->pspace);
      loc->set (s, 1);
      return;
    }

  current_source_location *loc = get_source_location (current_program_space);
  if (loc->symtab () != nullptr)
    return;

  /* Around main, so that its first line ends a listing.  */
  block_symbol bsym = lookup_symbol (main_name (), nullptr, VAR_DOMAIN,
				     nullptr);
  if (bsym.symbol != nullptr && bsym.symbol->aclass () == LOC_BLOCK)
    {
      symtab_and_line sal = find_function_start_sal (bsym.symbol, true);
      if (sal.symtab == nullptr)
	loc->set (bsym.symbol->symtab (), 1);
      else
	loc->set (sal.symtab, std::max (sal.line - (lines_to_list - 1), 1));
      return;
    }

  /* The last file that is no header.  */
  struct symtab *new_symtab = nullptr;
  for (objfile *ofp : current_program_space->objfiles ())
    for (compunit_symtab *cu : ofp->compunits ())
      for (symtab *symtab : cu->filetabs ())
	{
	  const char *name = symtab->filename;
	  int len = strlen (name);

	  if (!(len > 2 && (strcmp (&name[len - 2], ".h") == 0
			    || strcmp (name, "<<C++-namespaces>>") == 0)))
	    new_symtab = symtab;
	}

  loc->set (new_symtab, 1);
  if (new_symtab != nullptr)
    return;

  for (objfile *objfile : current_program_space->objfiles ())
    {
      struct symtab *s2 = objfile->find_last_source_symtab ();
      if (s2 != nullptr)
	new_symtab = s2;
    }
  if (new_symtab != nullptr)
    {
      loc->set (new_symtab, 1);
      return;
    }

  error (_("Can't find a default source file"));
}

void
set_default_source_symtab_and_line ()
{
  if (!have_full_symbols () && !have_partial_symbols ())
    error (_("No symbol table is loaded.  Use the \"file\" command."));

  current_source_location *loc = get_source_location (current_program_space);
  if (loc->symtab () == nullptr)
    select_source_symtab (nullptr);
}

int
get_first_line_listed ()
{
  return first_line_listed;
}

int
get_lines_to_list ()
{
  return lines_to_list;
}

source_lines_range::source_lines_range (int startline,
					source_lines_range::direction dir)
{
  if (dir == source_lines_range::FORWARD)
    {
      LONGEST end = (LONGEST) startline + get_lines_to_list ();

      if (end > INT_MAX)
	end = INT_MAX;

      m_startline = startline;
      m_stopline = end;
    }
  else
    {
      LONGEST start = (LONGEST) startline - get_lines_to_list ();

      if (start < 1)
	start = 1;

      m_startline = start;
      m_stopline = startline;
    }
}

/* Printing lines.  */

/* The length of the run of characters at ITER (up to END) printed as
   they are: ordinary characters, tabs, bytes of 128 and above, and
   complete style escapes.  */

static size_t
ordinary_run (const char *iter, const char *end)
{
  const char *start = iter;

  while (iter < end)
    {
      unsigned char c = *iter;
      if (c == '\033')
	{
	  int skip;
	  if (skip_ansi_escape (iter, &skip))
	    {
	      iter += skip;
	      continue;
	    }
	  break;
	}
      if ((c < 040 && c != '\t') || c == 0177)
	break;
      ++iter;
    }

  return iter - start;
}

static void
print_source_lines_base (struct symtab *s, int line, int stopline,
			 print_source_lines_flags flags)
{
  bool noprint = false;
  int errcode = ENOENT;
  int nlines = stopline - line;
  struct ui_out *uiout = current_uiout;

  current_source_location *loc = get_source_location (current_program_space);

  loc->set (s, line);
  first_line_listed = line;
  last_line_listed = line;

  if (uiout->test_flags (ui_source_list) && source_open)
    {
      if (s == last_source_visited)
	{
	  if (last_source_error)
	    {
	      flags |= PRINT_SOURCE_LINES_NOERROR;
	      noprint = true;
	    }
	}
      else
	{
	  last_source_visited = s;
	  scoped_fd desc = open_source_file (s);
	  last_source_error = desc.get () < 0;
	  if (last_source_error)
	    {
	      errcode = errno;
	      noprint = true;
	    }
	}
    }
  else
    {
      flags |= PRINT_SOURCE_LINES_NOERROR;
      noprint = true;
    }

  if (noprint)
    {
      if (!(flags & PRINT_SOURCE_LINES_NOERROR))
	{
	  const char *filename = symtab_to_filename_for_display (s);
	  std::string name = string_printf ("%d\t%s", line, filename);
	  print_sys_errmsg (name.c_str (), errcode);
	}
      else
	{
	  uiout->field_signed ("line", line);
	  uiout->text ("\tin ");

	  if (uiout->is_mi_like_p () || uiout->test_flags (ui_source_list))
	    uiout->field_string ("file", symtab_to_filename_for_display (s),
				 file_name_style.style ());
	  if (uiout->is_mi_like_p () || !uiout->test_flags (ui_source_list))
	    {
	      /* Emitting the field may recompute the name.  */
	      std::string local_fullname = symtab_to_fullname (s);
	      uiout->field_string ("fullname", local_fullname);
	    }

	  uiout->text ("\n");
	}

      return;
    }

  if (stopline <= line)
    return;

  std::string lines;
  if (!g_source_cache.get_source_lines (s, line, stopline - 1, &lines))
    {
      const std::vector<off_t> *offsets = nullptr;
      int nlines_in_file = 0;
      if (g_source_cache.get_line_charpos (s, &offsets))
	nlines_in_file = offsets->size ();
      error (_("Line number %d out of range; %s has %d lines."),
	     line, symtab_to_filename_for_display (s), nlines_in_file);
    }

  const char *iter = lines.data ();
  const char *end = iter + lines.size ();
  int new_lineno = loc->line ();
  while (nlines-- > 0 && iter < end)
    {
      last_line_listed = new_lineno;

      if (flags & PRINT_SOURCE_LINES_FILENAME)
	{
	  uiout->text (symtab_to_filename_for_display (s));
	  uiout->text (":");
	}
      uiout->text (string_printf ("%d\t", new_lineno).c_str ());

      while (iter < end)
	{
	  size_t run = ordinary_run (iter, end);
	  if (run > 0)
	    {
	      uiout->text (std::string (iter, run).c_str ());
	      iter += run;
	    }

	  if (iter >= end)
	    break;

	  unsigned char c = *iter;
	  if (c == '\r')
	    {
	      /* "\r\n" and a lone "\r" end a line as "\n" does.  */
	      ++iter;
	      if (iter < end && *iter == '\n')
		++iter;
	      break;
	    }
	  else if (c == '\n')
	    {
	      ++iter;
	      break;
	    }
	  else if (c < 040)
	    {
	      /* A NUL byte of a binary file shows as "^@" like the other
		 control characters.  */
	      char buf[3] = { '^', (char) (c + 0100), '\0' };
	      uiout->text (buf);
	      ++iter;
	    }
	  else if (c == 0177)
	    {
	      uiout->text ("^?");
	      ++iter;
	    }
	}
      uiout->text ("\n");
      ++new_lineno;
    }

  loc->set (loc->symtab (), new_lineno);
}

void
print_source_lines (struct symtab *s, int line, int stopline,
		    print_source_lines_flags flags)
{
  print_source_lines_base (s, line, stopline, flags);
}

void
print_source_lines (struct symtab *s, source_lines_range line_range,
		    print_source_lines_flags flags)
{
  print_source_lines_base (s, line_range.startline (),
			   line_range.stopline (), flags);
}

/* Searching.  */

/* The syntax of the search commands: grep's basic expressions.  */
static const reg_syntax_t source_search_syntax
  = (RE_BK_PLUS_QM | RE_CHAR_CLASSES | RE_HAT_LISTS_NOT_NEWLINE
     | RE_INTERVALS | RE_NEWLINE_ALT);

static void
search_command_helper (const char *regex, int from_tty, bool forward)
{
  struct re_pattern_buffer pattern;
  memset (&pattern, 0, sizeof (pattern));
  reg_syntax_t saved_syntax = re_set_syntax (source_search_syntax);
  const char *msg = re_compile_pattern (regex, strlen (regex), &pattern);
  re_set_syntax (saved_syntax);
  SCOPE_EXIT { regfree (&pattern); };
  if (msg != nullptr)
    error (("%s"), msg);

  current_source_location *loc = get_source_location (current_program_space);
  if (loc->symtab () == nullptr)
    select_source_symtab (nullptr);

  if (!source_open)
    error (_("source code access disabled"));

  struct symtab *s = loc->symtab ();
  scoped_fd desc (open_source_file (s));
  if (desc.get () < 0)
    perror_with_name (symtab_to_filename_for_display (s));

  int line = (forward ? last_line_listed + 1 : last_line_listed - 1);

  const std::vector<off_t> *offsets;
  if (line < 1
      || !g_source_cache.get_line_charpos (s, &offsets)
      || line > (int) offsets->size ())
    error (_("Expression not found"));

  if (lseek (desc.get (), (*offsets)[line - 1], 0) < 0)
    perror_with_name (symtab_to_filename_for_display (s));

  vorn_file_up stream = desc.to_file ("rb");
  if (stream == nullptr)
    perror_with_name (symtab_to_filename_for_display (s));

  clearerr (stream.get ());

  std::string buf;
  while (true)
    {
      buf.clear ();

      int c = fgetc (stream.get ());
      if (c == EOF)
	break;
      do
	buf.push_back (c);
      while (c != '\n' && (c = fgetc (stream.get ())) != EOF);

      /* "\r\n" counts as "\n", so that an expression ending in "$"
	 matches.  */
      size_t sz = buf.size ();
      if (sz >= 2 && buf[sz - 2] == '\r')
	{
	  buf[sz - 2] = '\n';
	  buf.resize (sz - 1);
	}

      if (re_search (&pattern, buf.data (), buf.size (), 0, buf.size (),
		     nullptr) >= 0)
	{
	  print_source_lines (s, line, line + 1, 0);
	  set_internalvar_integer (lookup_internalvar ("_"), line);
	  loc->set (loc->symtab (), std::max (line - lines_to_list / 2, 1));
	  return;
	}

      if (forward)
	line++;
      else
	{
	  line--;
	  if (line < 1)
	    break;
	  if (fseek (stream.get (), (*offsets)[line - 1], 0) < 0)
	    perror_with_name (symtab_to_filename_for_display (s));
	}
    }

  vorn_printf (_("Expression not found\n"));
}

static void
forward_search_command (const char *regex, int from_tty)
{
  search_command_helper (regex, from_tty, true);
}

static void
reverse_search_command (const char *regex, int from_tty)
{
  search_command_helper (regex, from_tty, false);
}

/* "info source".  */

static void
info_source_command (const char *ignore, int from_tty)
{
  current_source_location *loc = get_source_location (current_program_space);
  struct symtab *s = loc->symtab ();

  if (s == nullptr)
    {
      vorn_printf (_("No current source file.\n"));
      return;
    }

  struct compunit_symtab *cust = s->compunit ();
  vorn_printf (_("Current source file is %s\n"), s->filename);
  if (cust->dirname () != nullptr)
    vorn_printf (_("Compilation directory is %s\n"), cust->dirname ());
  if (s->fullname != nullptr)
    vorn_printf (_("Located in %s\n"), s->fullname);

  const std::vector<off_t> *offsets;
  if (g_source_cache.get_line_charpos (s, &offsets))
    vorn_printf (_("Contains %d line%s.\n"), (int) offsets->size (),
		 offsets->size () == 1 ? "" : "s");

  vorn_printf (_("Source language is %s.\n"), language_str (s->language ()));
  vorn_printf (_("Producer is %s.\n"),
	       cust->producer () != nullptr
	       ? cust->producer () : _("unknown"));
  vorn_printf (_("Compiled with %s debugging format.\n"),
	       cust->debugformat ());
  vorn_printf (_("%s preprocessor macro info.\n"),
	       (cust->macro_table () != nullptr
		? "Includes" : "Does not include"));
}

/* "info line".  */

static void
info_line_command (const char *arg, int from_tty)
{
  CORE_ADDR start_pc, end_pc;

  std::vector<symtab_and_line> decoded_sals;
  symtab_and_line curr_sal;
  vorn::array_view<symtab_and_line> sals;

  if (arg == nullptr)
    {
      current_source_location *loc
	= get_source_location (current_program_space);
      curr_sal.symtab = loc->symtab ();
      curr_sal.pspace = current_program_space;
      if (last_line_listed != 0)
	curr_sal.line = last_line_listed;
      else
	curr_sal.line = loc->line ();

      sals = curr_sal;
    }
  else
    {
      decoded_sals = decode_line_with_last_displayed (arg,
						      DECODE_LINE_LIST_MODE);
      sals = decoded_sals;

      dont_repeat ();
    }

  for (const auto &sal : sals)
    {
      if (sal.pspace != current_program_space)
	continue;

      if (sal.symtab == nullptr)
	{
	  struct vornarch *vornarch = get_current_arch ();

	  vorn_printf (_("No line number information available"));
	  if (sal.pc != 0)
	    {
	      vorn_printf (" for address ");
	      vorn_stdout->wrap_here (2);
	      print_address (vornarch, sal.pc, vorn_stdout);
	    }
	  else
	    vorn_printf (".");
	  vorn_printf ("\n");
	}
      else if (sal.line > 0
	       && find_line_pc_range (sal, &start_pc, &end_pc))
	{
	  struct vornarch *vornarch = sal.symtab->compunit ()->objfile ()->arch ();

	  vorn_printf ("Line %d of \"%ps\"", sal.line,
		       styled_string (file_name_style.style (),
				      symtab_to_filename_for_display
					(sal.symtab)));
	  vorn_stdout->wrap_here (2);
	  if (start_pc == end_pc)
	    {
	      vorn_printf (" is at address ");
	      print_address (vornarch, start_pc, vorn_stdout);
	      vorn_stdout->wrap_here (2);
	      vorn_printf (" but contains no code.\n");
	    }
	  else
	    {
	      vorn_printf (" starts at address ");
	      print_address (vornarch, start_pc, vorn_stdout);
	      vorn_stdout->wrap_here (2);
	      vorn_printf (" and ends at ");
	      print_address (vornarch, end_pc, vorn_stdout);
	      vorn_printf (".\n");
	    }

	  /* "x" examines that address next, and a repeated "info line"
	     describes the following line.  */
	  set_next_address (vornarch, start_pc);
	  last_line_listed = sal.line + 1;

	  if (annotation_level > 0 && sals.size () == 1)
	    annotate_source_line (sal.symtab, sal.line, false, start_pc);
	}
      else
	vorn_printf (_("Line number %d is out of range for \"%ps\".\n"),
		     sal.line,
		     styled_string (file_name_style.style (),
				    symtab_to_filename_for_display
				      (sal.symtab)));
    }
}

/* Settings' show functions.  */

static void
show_lines_to_list (struct ui_file *file, int from_tty,
		    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Number of source lines vorn will list by default is %s.\n"),
	       value);
}

static void
show_filename_display_string (struct ui_file *file, int from_tty,
			      struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Filenames are displayed as \"%s\".\n"), value);
}

static void
show_source_open (struct ui_file *file, int from_tty,
		  struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Source opening is \"%s\".\n"), value);
}

void _initialize_source ();
void
_initialize_source ()
{
  init_source_path ();

  struct cmd_list_element *c;

  c = add_cmd ("directory", class_files, directory_command, _("\
Add directory DIR to beginning of search path for source files.\n\
Forget cached info on source file locations and line positions.\n\
DIR can also be $cwd for the current working directory, or $cdir for the\n\
directory in which the source file was compiled into object code.\n\
With no argument, reset the search path to $cdir:$cwd, the default."),
	       &cmdlist);
  set_cmd_completer (c, filename_completer);

  add_setshow_optional_filename_cmd ("directories",
				     class_files,
				     &source_path,
				     _("\
Set the search path for finding source files."),
				     _("\
Show the search path for finding source files."),
				     _("\
$cwd in the path means the current working directory.\n\
$cdir in the path means the compilation directory of the source file.\n\
VORN ensures the search path always ends with $cdir:$cwd by\n\
appending these directories if necessary.\n\
Setting the value to an empty string sets it to $cdir:$cwd, the default."),
				     set_directories_command,
				     show_directories_command,
				     &setlist, &showlist);

  add_info ("source", info_source_command,
	    _("Information about the current source file."));

  add_info ("line", info_line_command, _("\
Core addresses of the code for a source line.\n\
Line can be specified as\n\
  LINENUM, to list around that line in current file,\n\
  FILE:LINENUM, to list around that line in that file,\n\
  FUNCTION, to list around beginning of that function,\n\
  FILE:FUNCTION, to distinguish among like-named static functions.\n\
Default is to describe the last source line that was listed.\n\n\
This sets the default address for \"x\" to the line's first instruction\n\
so that \"x/i\" suffices to start examining the machine code.\n\
The address is also stored as the value of \"$_\"."));

  cmd_list_element *forward_search_cmd
    = add_com ("forward-search", class_files, forward_search_command, _("\
Search for regular expression (see regex(3)) from last line listed.\n\
The matching line number is also stored as the value of \"$_\"."));
  add_com_alias ("search", forward_search_cmd, class_files, 0);
  add_com_alias ("fo", forward_search_cmd, class_files, 1);

  cmd_list_element *reverse_search_cmd
    = add_com ("reverse-search", class_files, reverse_search_command, _("\
Search backward for regular expression (see regex(3)) from last line listed.\n\
The matching line number is also stored as the value of \"$_\"."));
  add_com_alias ("rev", reverse_search_cmd, class_files, 1);

  add_setshow_integer_cmd ("listsize", class_support, &lines_to_list, _("\
Set number of source lines vorn will list by default."), _("\
Show number of source lines vorn will list by default."), _("\
Use this to choose how many source lines the \"list\" displays (unless\n\
the \"list\" argument explicitly specifies some other number).\n\
A value of \"unlimited\", or zero, means there's no limit."),
			    nullptr,
			    show_lines_to_list,
			    &setlist, &showlist);

  add_cmd ("substitute-path", class_files, set_substitute_path_command,
	   _("\
Add a substitution rule to rewrite the source directories.\n\
Usage: set substitute-path FROM TO\n\
The rule is applied only if the directory name starts with FROM\n\
directly followed by a directory separator.\n\
If a substitution rule was previously set for FROM, the old rule\n\
is replaced by the new one."),
	   &setlist);

  add_cmd ("substitute-path", class_files, unset_substitute_path_command,
	   _("\
Delete one or all substitution rules rewriting the source directories.\n\
Usage: unset substitute-path [FROM]\n\
Delete the rule for substituting FROM in source directories.  If FROM\n\
is not specified, all substituting rules are deleted.\n\
If the debugger cannot find a rule for FROM, it will display a warning."),
	   &unsetlist);

  add_cmd ("substitute-path", class_files, show_substitute_path_command,
	   _("\
Show one or all substitution rules rewriting the source directories.\n\
Usage: show substitute-path [FROM]\n\
Print the rule for substituting FROM in source directories. If FROM\n\
is not specified, print all substitution rules."),
	   &showlist);

  add_setshow_enum_cmd ("filename-display", class_files,
			filename_display_kind_names,
			&filename_display_string, _("\
Set how to display filenames."), _("\
Show how to display filenames."), _("\
filename-display can be:\n\
  basename - display only basename of a filename\n\
  relative - display a filename relative to the compilation directory\n\
  absolute - display an absolute filename\n\
By default, relative filenames are displayed."),
			nullptr,
			show_filename_display_string,
			&setlist, &showlist);

  add_setshow_prefix_cmd ("source", no_class,
			  _("Generic command for setting how sources are "
			    "handled."),
			  _("Generic command for showing source settings."),
			  &setsourcelist, &showsourcelist,
			  &setlist, &showlist);

  add_setshow_boolean_cmd ("open", class_files, &source_open, _("\
Set whether VORN should open source files."), _("\
Show whether VORN should open source files."), _("\
When this option is on VORN will open source files and display the\n\
contents when appropriate, for example, when VORN stops, or the list\n\
command is used.\n\
When this option is off VORN will not try to open source files, instead\n\
VORN will print the file and line number that would have been displayed.\n\
This can be useful if access to source code files is slow, for example\n\
due to the source being located over a slow network connection."),
			   nullptr,
			   show_source_open,
			   &setsourcelist, &showsourcelist);
}
