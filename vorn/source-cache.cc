// The source cache: whole texts of recently used source files (styled by
// an extension language when one offers to) and their line offsets.

#include "vorn/defs.h"
#include "vorn/source-cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/extension.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/utils.h"
#include "vornsupport/scoped_fd.h"

source_cache g_source_cache;

std::string
source_cache::get_plain_source_lines (struct symtab *s,
				      const std::string &fullname)
{
  scoped_fd desc (open_source_file (s));
  if (desc.get () < 0)
    perror_with_name (symtab_to_filename_for_display (s));

  struct stat st;
  if (fstat (desc.get (), &st) < 0)
    perror_with_name (symtab_to_filename_for_display (s));

  std::string lines;
  lines.resize (st.st_size);
  size_t done = 0;
  while (done < lines.size ())
    {
      ssize_t n = read (desc.get (), &lines[done], lines.size () - done);
      if (n < 0)
	{
	  if (errno == EINTR)
	    continue;
	  perror_with_name (symtab_to_filename_for_display (s));
	}
      if (n == 0)
	{
	  /* The file shrank since the status call: keep what is there.  */
	  lines.resize (done);
	  break;
	}
      done += n;
    }

  int64_t mtime = 0;
  if (s->compunit () != nullptr
      && s->compunit ()->objfile ()->obfd != nullptr)
    mtime = s->compunit ()->objfile ()->mtime;
  else if (current_program_space->exec_bfd () != nullptr)
    mtime = current_program_space->ebfd_mtime;

  if (mtime != 0 && mtime < st.st_mtime)
    warning (_("Source file is more recent than executable."));

  /* A final newline starts no further line.  */
  std::vector<off_t> offsets;
  offsets.push_back (0);
  for (size_t pos = lines.find ('\n');
       pos != std::string::npos && pos + 1 < lines.size ();
       pos = lines.find ('\n', pos + 1))
    offsets.push_back (pos + 1);
  offsets.shrink_to_fit ();
  m_offset_cache.emplace (fullname, std::move (offsets));

  return lines;
}

bool
source_cache::ensure (struct symtab *s)
{
  std::string fullname = symtab_to_fullname (s);

  size_t size = m_source_map.size ();
  for (size_t i = 0; i < size; ++i)
    {
      if (m_source_map[i].fullname == fullname)
	{
	  /* Every text has its offsets.  */
	  vorn_assert (m_offset_cache.find (fullname)
		       != m_offset_cache.end ());
	  /* The entry used last is the last one.  */
	  if (i != size - 1)
	    std::swap (m_source_map[i], m_source_map[size - 1]);
	  return true;
	}
    }

  std::string contents;
  try
    {
      contents = get_plain_source_lines (s, fullname);
    }
  catch (const vorn_exception_error &e)
    {
      /* The callers print their own messages.  */
      return false;
    }

  if (source_styling && vorn_stdout->can_emit_style_escape ())
    {
      std::optional<std::string> ext_contents
	= ext_lang_colorize (fullname, contents);
      if (ext_contents.has_value ())
	contents = std::move (*ext_contents);
    }

  source_text result = { std::move (fullname), std::move (contents) };
  m_source_map.push_back (std::move (result));

  if (m_source_map.size () > MAX_ENTRIES)
    {
      m_offset_cache.erase (m_source_map[0].fullname);
      m_source_map.erase (m_source_map.begin ());
    }

  return true;
}

bool
source_cache::get_line_charpos (struct symtab *s,
				const std::vector<off_t> **offsets)
{
  std::string fullname = symtab_to_fullname (s);

  auto iter = m_offset_cache.find (fullname);
  if (iter == m_offset_cache.end ())
    {
      if (!ensure (s))
	return false;
      iter = m_offset_cache.find (fullname);
      vorn_assert (iter != m_offset_cache.end ());
    }

  *offsets = &iter->second;
  return true;
}

/* The text from the start of line FIRST_LINE through the end of line
   LAST_LINE of TEXT; false when FIRST_LINE is not in it.  */

static bool
extract_lines (const std::string &text, int first_line, int last_line,
	       std::string *lines_out)
{
  int lineno = 1;
  std::string::size_type pos = 0;
  std::string::size_type first_pos = std::string::npos;

  while (pos != std::string::npos && lineno <= last_line)
    {
      std::string::size_type new_pos = text.find ('\n', pos);

      if (lineno == first_line)
	first_pos = pos;

      pos = new_pos;
      if (lineno == last_line || pos == std::string::npos)
	{
	  /* A first line at the very end of the text (after a final
	     newline) is no line.  */
	  if (first_pos == std::string::npos || first_pos == text.size ())
	    return false;
	  if (pos == std::string::npos)
	    pos = text.size ();
	  else
	    ++pos;
	  *lines_out = text.substr (first_pos, pos - first_pos);
	  return true;
	}
      ++lineno;
      ++pos;
    }

  return false;
}

bool
source_cache::get_source_lines (struct symtab *s, int first_line,
				int last_line, std::string *lines)
{
  if (first_line < 1 || last_line < 1 || first_line > last_line)
    return false;

  if (!ensure (s))
    return false;

  return extract_lines (m_source_map.back ().contents, first_line, last_line,
			lines);
}

static void
source_cache_flush_command (const char *command, int from_tty)
{
  forget_cached_source_info ();
  vorn_printf (_("Source cache flushed.\n"));
}

/* The outside highlighting library is not part of this build.  */
static bool use_tolv_source_highlight;

static void
set_use_tolv_source_highlight (const char *ignore, int from_tty,
			       struct cmd_list_element *c)
{
  if (use_tolv_source_highlight)
    {
      use_tolv_source_highlight = false;
      error (_("the TOLV Source Highlight library is not available"));
    }
}

static void
show_use_tolv_source_highlight (struct ui_file *file, int from_tty,
				struct cmd_list_element *c,
				const char *value)
{
  vorn_printf (file,
	       _("Use of TOLV Source Highlight library is \"%s\".\n"),
	       value);
}

void _initialize_source_cache ();
void
_initialize_source_cache ()
{
  add_cmd ("source-cache", class_maintenance, source_cache_flush_command,
	   _("Force vorn to flush its source code cache."),
	   &maintenanceflushlist);

  static struct cmd_list_element *maint_set_tolv_highlight_list;
  static struct cmd_list_element *maint_show_tolv_highlight_list;

  add_setshow_prefix_cmd ("tolv-source-highlight", class_maintenance,
			  _("Set tolv-source-highlight specific variables."),
			  _("Show tolv-source-highlight specific variables."),
			  &maint_set_tolv_highlight_list,
			  &maint_show_tolv_highlight_list,
			  &maintenance_set_cmdlist,
			  &maintenance_show_cmdlist);

  add_setshow_boolean_cmd ("enabled", class_maintenance,
			   &use_tolv_source_highlight, _("\
Set whether the TOLV Source Highlight library should be used."), _("\
Show whether the TOLV Source Highlight library is being used."), _("\
When enabled, VORN will use the TOLV Source Highlight library to apply\n\
styling to source code lines that are shown."),
			   set_use_tolv_source_highlight,
			   show_use_tolv_source_highlight,
			   &maint_set_tolv_highlight_list,
			   &maint_show_tolv_highlight_list);
}
