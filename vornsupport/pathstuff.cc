/* Host paths.  */

#include "vornsupport/pathstuff.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fnmatch.h>
#include <glob.h>

#include "vornsupport/common-utils.h"
#include "vornsupport/vorn_assert.h"

char *current_directory;

vorn::unique_xmalloc_ptr<char>
vorn_realpath (const char *filename)
{
  char *rp = realpath (filename, nullptr);
  if (rp != nullptr)
    {
      /* realpath's result comes from malloc, as xfree expects.  */
      return vorn::unique_xmalloc_ptr<char> (rp);
    }

  return make_unique_xstrdup (filename);
}

std::string
vorn_realpath_keepfile (const char *filename)
{
  const char *base_name = strrchr (filename, '/');
  if (base_name == nullptr)
    return filename;
  base_name++;

  std::string dir_name (filename, base_name - filename);
  vorn::unique_xmalloc_ptr<char> real_path = vorn_realpath (dir_name.c_str ());
  return path_join (real_path.get (), base_name);
}

std::string
vorn_abspath (const char *path)
{
  vorn_assert (path != NULL && path[0] != '\0');

  if (path[0] == '~')
    return vorn_tilde_expand (path);

  if (IS_ABSOLUTE_PATH (path) || current_directory == NULL)
    return path;

  return path_join (current_directory, path);
}

const char *
child_path (const char *parent, const char *child)
{
  size_t parent_len = strlen (parent);
  if (strncmp (parent, child, parent_len) != 0)
    return nullptr;

  const char *child_component;
  if (parent_len > 0 && IS_DIR_SEPARATOR (parent[parent_len - 1]))
    child_component = child + parent_len;
  else
    {
      /* The byte after the common prefix must be a separator; a CHILD
	 equal to PARENT has its NUL there.  */
      if (!IS_DIR_SEPARATOR (child[parent_len]))
	return nullptr;
      child_component = child + parent_len + 1;
    }

  while (*child_component != '\0')
    {
      if (!IS_DIR_SEPARATOR (*child_component))
	return child_component;
      child_component++;
    }
  return nullptr;
}

std::string
path_join (vorn::array_view<const char *> paths)
{
  std::string ret;

  for (size_t i = 0; i < paths.size (); ++i)
    {
      const char *path = paths[i];

      if (i > 0)
	vorn_assert (strlen (path) == 0 || !IS_ABSOLUTE_PATH (path));

      if (!ret.empty () && ret.back () != '/')
	ret += '/';

      ret.append (path);
    }

  return ret;
}

bool
contains_dir_separator (const char *path)
{
  for (; *path != '\0'; path++)
    if (IS_DIR_SEPARATOR (*path))
      return true;

  return false;
}

/* The results of one glob call.  */

class vorn_glob
{
public:
  vorn_glob (const char *pattern, int flags)
  {
    int ret = glob (pattern, flags, nullptr, &m_glob);
    if (ret != 0)
      {
	if (ret == GLOB_NOMATCH)
	  error ("Could not find a match for '%s'.", pattern);
	else
	  error ("glob could not process pattern '%s'.", pattern);
      }
  }

  ~vorn_glob ()
  {
    globfree (&m_glob);
  }

  vorn_glob (const vorn_glob &) = delete;
  vorn_glob &operator= (const vorn_glob &) = delete;

  size_t pathc () const
  {
    return m_glob.gl_pathc;
  }

  char **pathv () const
  {
    return m_glob.gl_pathv;
  }

private:
  glob_t m_glob;
};

std::string
vorn_tilde_expand (const char *dir)
{
  if (dir[0] != '~')
    return std::string (dir);

  /* Only the part up to the first separator goes to glob, so that
     wildcards in the rest stay literal.  */
  const std::string d (dir);
  size_t first_sep = std::find_if (d.cbegin (), d.cend (),
				   [] (char c)
				   {
				     return IS_DIR_SEPARATOR (c);
				   }) - d.cbegin ();
  const std::string to_expand = d.substr (0, first_sep);
  const std::string remainder = d.substr (first_sep);

  const vorn_glob glob (to_expand.c_str (), GLOB_TILDE_CHECK);

  vorn_assert (glob.pathc () == 1);
  return std::string (glob.pathv ()[0]) + remainder;
}

/* DIR_VAR/SUFFIX, or HOME/HOME_PART/SUFFIX, or empty.  */

static std::string
get_standard_dir (const char *dir_var, const char *home_part)
{
  const char *dir = getenv (dir_var);
  if (dir != nullptr && dir[0] != '\0')
    {
      std::string abs = vorn_abspath (dir);
      return path_join (abs.c_str (), "vorn");
    }

  const char *home = getenv ("HOME");
  if (home != nullptr && home[0] != '\0')
    {
      std::string abs = vorn_abspath (home);
      return path_join (abs.c_str (), home_part, "vorn");
    }

  return {};
}

std::string
get_standard_cache_dir ()
{
  return get_standard_dir ("XDG_CACHE_HOME", ".cache");
}

std::string
get_standard_config_dir ()
{
  return get_standard_dir ("XDG_CONFIG_HOME", ".config");
}

std::string
get_standard_temp_dir ()
{
  const char *tmp = getenv ("TMPDIR");
  if (tmp != nullptr)
    return tmp;

  return "/tmp";
}

std::string
get_standard_config_filename (const char *filename)
{
  std::string config_dir = get_standard_config_dir ();
  if (config_dir.empty ())
    return {};

  const char *tmp = (*filename == '.') ? (filename + 1) : filename;
  return config_dir + "/" + tmp;
}

std::string
find_vorn_home_config_file (const char *name, struct stat *buf)
{
  vorn_assert (name != nullptr);
  vorn_assert (*name != '\0');

  std::string config_dir_file = get_standard_config_filename (name);
  if (!config_dir_file.empty ()
      && stat (config_dir_file.c_str (), buf) == 0)
    return config_dir_file;

  const char *homedir = getenv ("HOME");
  if (homedir != nullptr && homedir[0] != '\0')
    {
      std::string abs = vorn_abspath (homedir);
      std::string path = string_printf ("%s/%s", abs.c_str (), name);
      if (stat (path.c_str (), buf) == 0)
	return path;
    }

  return {};
}

const char *
get_shell ()
{
  const char *ret = getenv ("SHELL");
  if (ret == nullptr)
    ret = "/bin/sh";

  return ret;
}

std::vector<char>
make_temp_filename (const std::string &f)
{
  std::vector<char> filename_temp (f.length () + 8);
  strcpy (filename_temp.data (), f.c_str ());
  strcat (filename_temp.data () + f.size (), "-XXXXXX");
  return filename_temp;
}

std::string
ldirname (const char *filename)
{
  const char *base = strrchr (filename, '/');
  base = base == nullptr ? filename : base + 1;

  while (base > filename && IS_DIR_SEPARATOR (base[-1]))
    --base;

  /* No directory part, or only the root's separator.  */
  if (base == filename)
    return {};

  return std::string (filename, base - filename);
}

void
substitute_path_component (char **stringp, const char *from, const char *to)
{
  char *string = *stringp, *s;
  const size_t from_len = strlen (from);
  const size_t to_len = strlen (to);

  if (from_len == 0)
    return;

  for (s = string;;)
    {
      s = strstr (s, from);
      if (s == NULL)
	break;

      if ((s == string || IS_DIR_SEPARATOR (s[-1]) || s[-1] == ':')
	  && (s[from_len] == '\0' || IS_DIR_SEPARATOR (s[from_len])
	      || s[from_len] == ':'))
	{
	  char *string_new
	    = (char *) xrealloc (string, (strlen (string) + to_len + 1));

	  s = s - string + string_new;
	  string = string_new;

	  memmove (&s[to_len], &s[from_len], strlen (&s[from_len]) + 1);
	  memcpy (s, to, to_len);

	  s += to_len;
	}
      else
	s++;
    }

  *stringp = string;
}

int
count_path_elements (const char *path)
{
  int count = 0;
  const char *p = path;

  while (*p != '\0')
    {
      if (IS_DIR_SEPARATOR (*p))
	++count;
      ++p;
    }

  /* A trailing separator ends no element, unless it is the only
     character.  */
  if (p > path + 1 && IS_DIR_SEPARATOR (p[-1]))
    --count;

  /* The file name.  */
  if (p > path && !IS_DIR_SEPARATOR (p[-1]))
    ++count;

  return count;
}

const char *
strip_leading_path_elements (const char *path, int n)
{
  int i = 0;
  const char *p = path;

  vorn_assert (n >= 0);

  if (n == 0)
    return p;

  while (i < n)
    {
      while (*p != '\0' && !IS_DIR_SEPARATOR (*p))
	++p;
      if (*p == '\0')
	{
	  if (i + 1 == n)
	    return "";
	  return NULL;
	}
      ++p;
      ++i;
    }

  return p;
}

int
vorn_filename_fnmatch (const char *pattern, const char *string, int flags)
{
  vorn_assert ((flags & FNM_FILE_NAME) != 0);

  /* Escapes and directory separators would not mix.  */
  vorn_assert ((flags & FNM_NOESCAPE) != 0);

  return fnmatch (pattern, string, flags);
}
