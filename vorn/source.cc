// The source search path and the "directory" command.

#include "vorn/defs.h"
#include "vorn/source.h"

#include <fcntl.h>
#include <vector>

#include <readline/tilde.h>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/top.h"
#include "vorn/completer.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/symtab.h"
#include "vorn/utils.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/pathstuff.h"

std::string source_path = "$cdir:$cwd";
source_cache g_source_cache;

void
forget_cached_source_info ()
{
  g_source_cache.clear ();
}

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

  if ((opts & OPF_TRY_CWD_FIRST) || string[0] == '/')
    {
      filename = string;
      if (try_open (filename.c_str ()))
	goto done;

      if (!(opts & OPF_SEARCH_IN_PATH) && strchr (string, '/') != NULL)
	goto done;
    }

  /* Search under each directory with the leading slashes and "./" pairs
     of the name dropped: "/a/b" and "./a/b" are both looked for as
     DIR/a/b.  */
  while (*string == '/')
    string++;
  while (string[0] == '.' && string[1] == '/')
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
	  while (!dir.empty () && dir.back () == '/')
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

const char *
symtab_to_fullname (struct symtab *s)
{
  if (s->fullname == nullptr)
    {
      /* The name relative to the compilation directory, as a guess; the
	 search along the source path comes with the listing.  */
      std::string name = s->filename;
      if (!IS_ABSOLUTE_PATH (s->filename) && s->compunit () != nullptr
	  && s->compunit ()->dirname () != nullptr)
	name = std::string (s->compunit ()->dirname ()) + "/" + s->filename;
      s->fullname = xstrdup (name.c_str ());
    }
  return s->fullname;
}

vorn::unique_xmalloc_ptr<char>
find_source_or_rewrite (const char *filename, const char *dirname)
{
  /* The name relative to the compilation directory, as a guess; the
     search along the source path comes with the listing.  */
  std::string name = filename;
  if (!IS_ABSOLUTE_PATH (filename) && dirname != nullptr)
    name = std::string (dirname) + "/" + filename;
  return make_unique_xstrdup (name.c_str ());
}

/* The current source position.  */
const char *
symtab_to_filename_for_display (struct symtab *s)
{
  return s->filename;
}

static symtab_and_line current_source_location;

symtab_and_line
get_current_source_symtab_and_line ()
{
  return current_source_location;
}

void
clear_current_source_symtab_and_line ()
{
  current_source_location = symtab_and_line ();
}

void
forget_cached_source_info_for_objfile (struct objfile *objfile)
{
  /* Each file table owns its full name.  */
  for (compunit_symtab *cu : objfile->compunits ())
    for (symtab *s : cu->filetabs ())
      {
	xfree (s->fullname);
	s->fullname = nullptr;
      }
  g_source_cache.clear ();
}

void
set_current_source_symtab_and_line (const symtab_and_line &sal)
{
  current_source_location = sal;
  vorn::observers::current_source_symtab_and_line_changed.notify ();
}

bool
source_cache::get_line_charpos (struct symtab *s,
				const std::vector<off_t> **offsets)
{
  std::string fullname = symtab_to_fullname (s);

  auto it = m_offsets.find (fullname);
  if (it == m_offsets.end ())
    {
      vorn_file_up file = vorn_fopen_cloexec (fullname.c_str (), "r");
      if (file == nullptr)
	return false;

      std::vector<off_t> starts;
      off_t pos = 0;
      int c;
      bool at_line_start = true;
      while ((c = getc (file.get ())) != EOF)
	{
	  if (at_line_start)
	    starts.push_back (pos);
	  at_line_start = c == '\n';
	  pos++;
	}
      it = m_offsets.emplace (fullname, std::move (starts)).first;
    }

  *offsets = &it->second;
  return true;
}

/* Split a ':'-separated list of directories, expanding a leading tilde
   and making relative names absolute against the current directory.  */
static std::vector<std::string>
split_directories (const char *dirname)
{
  std::vector<std::string> dirs;
  std::string cur;

  for (const char *p = dirname;; ++p)
    {
      if (*p == ':' || *p == '\0')
	{
	  /* Trailing blanks of a component are not part of the name.  */
	  while (!cur.empty () && (cur.back () == ' ' || cur.back () == '\t'))
	    cur.pop_back ();
	  if (!cur.empty ())
	    {
	      if (cur[0] == '~')
		{
		  char *expanded = tilde_expand (cur.c_str ());
		  cur = expanded;
		  free (expanded);
		}
	      else if (cur[0] != '/' && cur[0] != '$'
		       && current_directory != nullptr)
		cur = std::string (current_directory) + "/" + cur;
	      while (cur.size () > 1 && cur.back () == '/')
		cur.pop_back ();
	      dirs.push_back (cur);
	    }
	  cur.clear ();
	  if (*p == '\0')
	    break;
	  continue;
	}
      cur += *p;
    }
  return dirs;
}

void
directory_switch (const char *dirname, int from_tty)
{
  mod_path (dirname, source_path);
}

void
mod_path (const char *dirname, std::string &which_path)
{
  if (dirname == nullptr)
    error_no_arg (_("directory to add"));

  std::vector<std::string> dirs = split_directories (dirname);

  /* Keep the given order; a directory already in the path moves to its
     new place.  */
  std::vector<std::string> old = split_directories (which_path.c_str ());
  std::string result;
  auto append = [&] (const std::string &d)
    {
      if (!result.empty ())
	result += ':';
      result += d;
    };
  for (const std::string &d : dirs)
    append (d);
  for (const std::string &d : old)
    {
      bool dup = false;
      for (const std::string &n : dirs)
	if (n == d)
	  dup = true;
      if (!dup)
	append (d);
    }
  which_path = result;
}

static void
show_directories_1 (ui_file *file, const char *ignore, int from_tty)
{
  vorn_printf (file, _("Source directories searched: %s\n"),
	       source_path.c_str ());
}

void
directory_command (const char *dirname, int from_tty)
{
  dont_repeat ();
  if (dirname == 0)
    {
      if (!from_tty || query (_("Reinitialize source path to empty? ")))
	source_path = "$cdir:$cwd";
    }
  else
    directory_switch (dirname, from_tty);
  forget_cached_source_info ();
  if (from_tty)
    show_directories_1 (vorn_stdout, (char *) 0, from_tty);
}

void _initialize_source ();
void
_initialize_source ()
{
  struct cmd_list_element *c;

  c = add_cmd ("directory", class_files, directory_command, _("\
Add directories to the front of the search path for source files.\n\
Usage: directory [DIR]...\n\
Cached locations of source files are forgotten.  $cwd stands for the\n\
current working directory and $cdir for the directory a source file was\n\
compiled in.  Without an argument, the path is reset to $cdir:$cwd."),
	       &cmdlist);
  set_cmd_completer (c, filename_completer);

  add_setshow_prefix_cmd ("source", no_class,
			  _("Generic command for setting how sources are "
			    "handled."),
			  _("Generic command for showing source settings."),
			  &setsourcelist, &showsourcelist,
			  &setlist, &showlist);
}

void
print_source_lines (struct symtab *s, int line, int stopline, int flags)
{
  const std::vector<off_t> *offsets;
  std::string fullname = symtab_to_fullname (s);
  vorn_file_up file;
  if (g_source_cache.get_line_charpos (s, &offsets))
    file = vorn_fopen_cloexec (fullname.c_str (), "r");
  if (file == nullptr)
    {
      vorn_printf ("%d\tin %s\n", line, symtab_to_filename_for_display (s));
      return;
    }

  for (int l = line; l < stopline && l >= 1
		     && (size_t) l <= offsets->size (); l++)
    {
      if (fseeko (file.get (), (*offsets)[l - 1], SEEK_SET) != 0)
	break;
      std::string text;
      int c;
      while ((c = fgetc (file.get ())) != EOF && c != '\n')
	text += (char) c;
      vorn_printf ("%d\t%s\n", l, text.c_str ());
    }
}

/* Run control's question to the skip list, which is empty until the skip
   commands exist.  */

bool
function_name_is_marked_for_skip (const char *name,
				  const symtab_and_line &sal)
{
  return false;
}
