// The source search path and the "directory" command.

#include "defs.h"
#include "source.h"

#include <vector>

#include <readline/tilde.h>

#include "cli/cli-cmds.h"
#include "cli/cli-style.h"
#include "command.h"
#include "top.h"
#include "completer.h"
#include "utils.h"
#include "vornsupport/pathstuff.h"

std::string source_path = "$cdir:$cwd";
source_cache g_source_cache;

void
forget_cached_source_info ()
{
  g_source_cache.clear ();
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
  std::vector<std::string> dirs = split_directories (dirname);

  /* Keep the given order; a directory already in the path moves to its
     new place.  */
  std::vector<std::string> old = split_directories (source_path.c_str ());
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
  source_path = result;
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
