/* Files written under a temporary name and renamed into place.  */

#include "vornsupport/wip-file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vornsupport/filestuff.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/scoped_fd.h"

/* The process's file-creation mask, read without changing it (umask
   alone would change it for every thread for a moment).  */

static mode_t
current_umask ()
{
  mode_t mask = 022;
  if (FILE *status = fopen ("/proc/self/status", "re"))
    {
      char line[256];
      while (fgets (line, sizeof line, status) != nullptr)
	if (strncmp (line, "Umask:", 6) == 0)
	  {
	    mask = (mode_t) strtoul (line + 6, nullptr, 8);
	    break;
	  }
      fclose (status);
    }
  return mask;
}

wip_file::~wip_file ()
{
  m_file.reset ();
  if (m_unlink_temp)
    unlink (m_temp.data ());
}

bool
wip_file::open (std::string filename, bool like_fopen)
{
  m_filename = std::move (filename);
  m_temp = make_temp_filename (m_filename);

  /* The rename at the end would replace what opening the file for
     writing could not touch: refuse it now, as fopen would.  */
  struct stat st;
  bool exists = like_fopen && stat (m_filename.c_str (), &st) == 0;
  if (exists && S_ISDIR (st.st_mode))
    {
      errno = EISDIR;
      return false;
    }
  if (exists && access (m_filename.c_str (), W_OK) != 0)
    return false;

  /* A device or a pipe holds nothing a failed write could spoil, and
     must not be replaced by a file: it is written where it is.  */
  if (exists && !S_ISREG (st.st_mode))
    {
      m_file = vorn_fopen_cloexec (m_filename, "wb");
      m_in_place = m_file != nullptr;
      return m_in_place;
    }

  /* mkostemp creates the file anew (O_EXCL), so that nothing planted
     under the temporary name is followed.  */
  scoped_fd fd (mkostemp (m_temp.data (), O_CLOEXEC));
  if (fd.get () == -1)
    return false;
  m_unlink_temp = true;

  /* The permissions of the file replaced, or those fopen gives a new
     file, rather than mkostemp's private ones.  */
  if (like_fopen)
    fchmod (fd.get (), exists ? st.st_mode & 07777 : 0666 & ~current_umask ());

  m_file = fd.to_file ("wb");
  return m_file != nullptr;
}

bool
wip_file::flush ()
{
  return fflush (m_file.get ()) == 0;
}

bool
wip_file::finalize ()
{
  if (!flush () || fclose (m_file.release ()) != 0)
    return false;
  if (m_in_place)
    return true;

  /* rename replaces a link planted under the final name rather than
     writing through it.  */
  if (rename (m_temp.data (), m_filename.c_str ()) != 0)
    return false;
  m_unlink_temp = false;
  return true;
}
