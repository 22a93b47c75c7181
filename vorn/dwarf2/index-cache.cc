// The index cache: storing the index of an object file the debugger
// indexed itself under the file's build id, mapping it back when a file
// with that build id is loaded again, and the index-cache settings.

#include "vorn/defs.h"

#include <cstring>

#include <bfd.h>
#include "vorn/build-id.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/command.h"
#include "vorn/dwarf2/index-cache.h"
#include "vorn/dwarf2/index-write.h"
#include "vorn/dwarf2/read.h"
#include "vorn/objfiles.h"
#include "vorn/utils.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/rsp-low.h"
#include "vornsupport/scoped_restore.h"

/* "set debug index-cache".  */
static bool debug_index_cache = false;

#define index_cache_debug(fmt, ...)					\
  do									\
    {									\
      if (debug_index_cache)						\
	debug_prefixed_printf ("index-cache", nullptr, fmt, ##__VA_ARGS__); \
    }									\
  while (0)

/* The value of "set index-cache directory": an absolute path.  */
static std::string index_cache_directory;

index_cache global_index_cache;

index_cache_resource::~index_cache_resource () = default;

index_cache_resource_mmap::index_cache_resource_mmap (const char *filename)
  : mapping (mmap_file (filename))
{
}

void
index_cache::set_directory (std::string dir)
{
  vorn_assert (!dir.empty ());
  m_dir = std::move (dir);
  index_cache_debug ("now using directory %s", m_dir.c_str ());
}

void
index_cache::enable ()
{
  index_cache_debug ("enabling (%s)", m_dir.c_str ());
  m_enabled = true;
}

void
index_cache::disable ()
{
  index_cache_debug ("disabling");
  m_enabled = false;
}

/* The build id as two lower-case hexadecimal digits per byte.  */

static std::string
build_id_to_hex (const bfd_build_id *build_id)
{
  return bin2hex (build_id->data, build_id->size);
}

std::string
index_cache::make_index_filename (const bfd_build_id *build_id,
				  const char *suffix) const
{
  vorn_assert (build_id != NULL);
  return m_dir + "/" + build_id_to_hex (build_id) + suffix;
}

void
index_cache::store (dwarf2_per_objfile *per_objfile)
{
  struct objfile *objfile = per_objfile->objfile;

  if (!enabled ())
    return;
  if ((objfile->flags & OBJF_NOT_FILENAME) != 0)
    return;

  const bfd_build_id *build_id = build_id_bfd_get (objfile->obfd.get ());
  if (build_id == nullptr)
    {
      index_cache_debug ("objfile %s has no build id",
			 objfile_name (objfile));
      return;
    }
  std::string build_id_str = build_id_to_hex (build_id);

  std::optional<std::string> dwz_build_id_str;
  dwz_file *dwz = dwarf2_get_dwz_file (per_objfile->per_bfd);
  if (dwz != nullptr)
    {
      const bfd_build_id *dwz_build_id
	= build_id_bfd_get (dwz->dwz_bfd.get ());
      if (dwz_build_id == nullptr)
	{
	  index_cache_debug ("dwz objfile %s has no build id",
			     dwz->filename ());
	  return;
	}
      dwz_build_id_str = build_id_to_hex (dwz_build_id);
    }

  if (m_dir.empty ())
    {
      warning (_("The index cache directory name is empty, skipping store."));
      return;
    }

  try
    {
      if (!mkdir_recursive (m_dir.c_str ()))
	{
	  warning (_("index cache: could not make cache directory: %s"),
		   safe_strerror (errno));
	  return;
	}

      index_cache_debug ("writing index cache for objfile %s",
			 objfile_name (objfile));
      write_dwarf_index (per_objfile, m_dir.c_str (), build_id_str.c_str (),
			 dwz_build_id_str.has_value ()
			 ? dwz_build_id_str->c_str () : nullptr,
			 dw_index_kind::VORN_INDEX);
    }
  catch (const vorn_exception_error &except)
    {
      index_cache_debug ("couldn't store index cache for objfile %s: %s",
			 objfile_name (objfile), except.what ());
    }
}

vorn::array_view<const vorn_byte>
index_cache::lookup_vorn_index (const bfd_build_id *build_id,
				index_cache_resource_up *resource)
{
  if (!enabled ())
    return {};

  if (m_dir.empty ())
    {
      warning (_("The index cache directory name is empty, skipping cache "
		 "lookup."));
      return {};
    }

  std::string filename = make_index_filename (build_id, ".vorn-index");

  index_cache_debug ("trying to read %s", filename.c_str ());
  try
    {
      auto mmap_resource
	= std::make_unique<index_cache_resource_mmap> (filename.c_str ());
      vorn::array_view<const vorn_byte> bytes
	((const vorn_byte *) mmap_resource->mapping.get (),
	 mmap_resource->mapping.size ());
      *resource = std::move (mmap_resource);
      return bytes;
    }
  catch (const vorn_exception_error &except)
    {
      index_cache_debug ("couldn't read %s: %s", filename.c_str (),
			 except.what ());
    }

  return {};
}

/* The commands.  */

static cmd_list_element *set_index_cache_prefix_list;
static cmd_list_element *show_index_cache_prefix_list;

/* Whether "show index-cache" is running: the stats then line up with the
   other settings it shows.  */
static bool in_show_index_cache_command = false;

static void
show_index_cache_command (const char *arg, int from_tty)
{
  {
    scoped_restore restore_flag
      = make_scoped_restore (&in_show_index_cache_command, true);
    cmd_show_list (show_index_cache_prefix_list, from_tty);
  }

  vorn_printf ("\n");
  vorn_printf ("The index cache is currently %s.\n",
	       global_index_cache.enabled () ? _("enabled") : _("disabled"));
}

static void
set_index_cache_enabled (bool value)
{
  if (value)
    global_index_cache.enable ();
  else
    global_index_cache.disable ();
}

static bool
get_index_cache_enabled ()
{
  return global_index_cache.enabled ();
}

static void
show_index_cache_enabled (struct ui_file *stream, int from_tty,
			  struct cmd_list_element *cmd, const char *value)
{
  vorn_printf (stream, _("The index cache is %s.\n"), value);
}

static void
set_index_cache_directory_command (const char *arg, int from_tty,
				   cmd_list_element *element)
{
  /* Relative to the current directory, links left as they are.  */
  index_cache_directory = vorn_abspath (index_cache_directory.c_str ());
  global_index_cache.set_directory (index_cache_directory);
}

static void
show_index_cache_stats_command (const char *arg, int from_tty)
{
  const char *indent = "";

  if (in_show_index_cache_command)
    {
      indent = "  ";
      vorn_printf ("\n");
    }

  vorn_printf (_("%s  Cache hits (this session): %u\n"),
	       indent, global_index_cache.n_hits ());
  vorn_printf (_("%sCache misses (this session): %u\n"),
	       indent, global_index_cache.n_misses ());
}

void _initialize_index_cache ();
void
_initialize_index_cache ()
{
  std::string cache_dir = get_standard_cache_dir ();
  if (!cache_dir.empty ())
    {
      index_cache_directory = cache_dir;
      global_index_cache.set_directory (std::move (cache_dir));
    }
  else
    warning (_("Couldn't determine a path for the index cache directory."));

  add_basic_prefix_cmd ("index-cache", class_files,
			_("Set index-cache options."),
			&set_index_cache_prefix_list, false, &setlist);
  add_prefix_cmd ("index-cache", class_files, show_index_cache_command,
		  _("Show index-cache options."),
		  &show_index_cache_prefix_list, false, &showlist);

  set_show_commands setshow_index_cache_enabled_cmds
    = add_setshow_boolean_cmd ("enabled", class_files,
			       _("Enable the index cache."),
			       _("Show whether the index cache is enabled."),
			       _("When on, enable the use of the index cache."),
			       set_index_cache_enabled,
			       get_index_cache_enabled,
			       show_index_cache_enabled,
			       &set_index_cache_prefix_list,
			       &show_index_cache_prefix_list);

  cmd_list_element *set_index_cache_on_cmd
    = add_alias_cmd ("on", setshow_index_cache_enabled_cmds.set, class_files,
		     false, &set_index_cache_prefix_list);
  deprecate_cmd (set_index_cache_on_cmd, "set index-cache enabled on");
  set_index_cache_on_cmd->default_args = "on";

  cmd_list_element *set_index_cache_off_cmd
    = add_alias_cmd ("off", setshow_index_cache_enabled_cmds.set,
		     class_files, false, &set_index_cache_prefix_list);
  deprecate_cmd (set_index_cache_off_cmd, "set index-cache enabled off");
  set_index_cache_off_cmd->default_args = "off";

  add_setshow_filename_cmd ("directory", class_files, &index_cache_directory,
			    _("Set the directory of the index cache."),
			    _("Show the directory of the index cache."),
			    nullptr,
			    set_index_cache_directory_command, nullptr,
			    &set_index_cache_prefix_list,
			    &show_index_cache_prefix_list);

  add_cmd ("stats", class_files, show_index_cache_stats_command,
	   _("Show some stats about the index cache."),
	   &show_index_cache_prefix_list);

  add_setshow_boolean_cmd ("index-cache", class_maintenance,
			   &debug_index_cache,
			   _("Set display of index-cache debug messages."),
			   _("Show display of index-cache debug messages."),
			   _("\
When non-zero, debugging output for the index cache is displayed."),
			   nullptr, nullptr,
			   &setdebuglist, &showdebuglist);
}
