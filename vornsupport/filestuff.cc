/* Opening files, sockets and pipes close-on-exec, and the descriptors
   programs started by the debugger may inherit.  */

#include "vornsupport/filestuff.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "vornsupport/errors.h"
#include "vornsupport/vorn_assert.h"
#include "vornsupport/vorn_unique_ptr.h"

/* Descriptors open at start-up, and those marked to stay open.  */
static std::vector<int> open_fds;

/* 0 until the first descriptor is inspected; then 1 when the kernel
   honoured the close-on-exec request, -1 when it did not.  */
static int trust_o_cloexec;

/* Set once fopen refused the "e" mode letter.  */
static bool fopen_e_ever_failed_einval;

/* Call FUNC (FD) for every open descriptor until it returns non-zero.  */

template<typename F>
static int
fdwalk (F func)
{
  DIR *dir = opendir ("/proc/self/fd");
  if (dir != nullptr)
    {
      int result = 0;
      for (struct dirent *entry = readdir (dir); entry != nullptr;
	   entry = readdir (dir))
	{
	  char *tail;
	  errno = 0;
	  long fd = strtol (entry->d_name, &tail, 10);
	  if (*tail != '\0' || errno != 0 || entry->d_name[0] == '\0')
	    continue;
	  if ((int) fd != fd)
	    continue;
	  /* Not the listing's own descriptor.  */
	  if (fd == dirfd (dir))
	    continue;

	  result = func ((int) fd);
	  if (result != 0)
	    break;
	}

      closedir (dir);
      return result;
    }

  long max;
  struct rlimit rlim;
  if (getrlimit (RLIMIT_NOFILE, &rlim) == 0 && rlim.rlim_max != RLIM_INFINITY)
    max = rlim.rlim_max;
  else
    max = sysconf (_SC_OPEN_MAX);

  for (long fd = 0; fd < max; ++fd)
    {
      struct stat sb;

      if (fstat (fd, &sb) == -1)
	continue;

      int result = func ((int) fd);
      if (result != 0)
	return result;
    }

  return 0;
}

void
notice_open_fds ()
{
  fdwalk ([] (int fd)
	  {
	    open_fds.push_back (fd);
	    return 0;
	  });
}

void
mark_fd_no_cloexec (int fd)
{
  open_fds.push_back (fd);
}

void
unmark_fd_no_cloexec (int fd)
{
  auto it = std::remove (open_fds.begin (), open_fds.end (), fd);

  if (it == open_fds.end ())
    vorn_assert_not_reached ("fd not found in open_fds");

  open_fds.erase (it, open_fds.end ());
}

void
close_most_fds ()
{
  fdwalk ([] (int fd)
	  {
	    for (int val : open_fds)
	      if (val == fd)
		return 0;

	    close (fd);
	    return 0;
	  });
}

/* Set close-on-exec on FD; the first call learns whether the kernel had
   done so already.  */

static void
mark_cloexec (int fd)
{
  int old = fcntl (fd, F_GETFD, 0);

  if (old != -1)
    {
      fcntl (fd, F_SETFD, old | FD_CLOEXEC);

      if (trust_o_cloexec == 0)
	trust_o_cloexec = (old & FD_CLOEXEC) != 0 ? 1 : -1;
    }
}

static void
maybe_mark_cloexec (int fd)
{
  if (trust_o_cloexec <= 0)
    mark_cloexec (fd);
}

/* Sockets and pipes give no way to learn whether the flag was honoured,
   so their descriptors are always marked.  */

static void
socket_mark_cloexec (int fd)
{
  mark_cloexec (fd);
}

scoped_fd
vorn_open_cloexec (const char *filename, int flags, unsigned long mode)
{
  scoped_fd fd (open (filename, flags | O_CLOEXEC, mode));

  if (fd.get () >= 0)
    maybe_mark_cloexec (fd.get ());

  return fd;
}

vorn_file_up
vorn_fopen_cloexec (const char *filename, const char *opentype)
{
  FILE *result;

  if (!fopen_e_ever_failed_einval)
    {
      std::string copy = std::string (opentype) + "e";
      result = fopen (filename, copy.c_str ());
      if (result == nullptr && errno == EINVAL)
	{
	  result = fopen (filename, opentype);
	  if (result != nullptr)
	    fopen_e_ever_failed_einval = true;
	}
    }
  else
    result = fopen (filename, opentype);

  if (result != nullptr)
    maybe_mark_cloexec (fileno (result));

  return vorn_file_up (result);
}

int
vorn_socketpair_cloexec (int domain, int style, int protocol,
			 int filedes[2])
{
  int result = socketpair (domain, style | SOCK_CLOEXEC, protocol, filedes);

  if (result != -1)
    {
      socket_mark_cloexec (filedes[0]);
      socket_mark_cloexec (filedes[1]);
    }

  return result;
}

int
vorn_socket_cloexec (int domain, int style, int protocol)
{
  int result = socket (domain, style | SOCK_CLOEXEC, protocol);

  if (result != -1)
    socket_mark_cloexec (result);

  return result;
}

int
vorn_pipe_cloexec (int filedes[2])
{
  int result = pipe2 (filedes, O_CLOEXEC);

  if (result != -1)
    {
      maybe_mark_cloexec (filedes[0]);
      maybe_mark_cloexec (filedes[1]);
    }

  return result;
}

bool
is_regular_file (const char *name, int *errno_ptr)
{
  struct stat st;
  const int status = stat (name, &st);

  /* Other stat failures are left for the open to report.  */
  if (status != 0)
    {
      if (errno != ENOENT)
	return true;
      *errno_ptr = ENOENT;
      return false;
    }

  if (S_ISREG (st.st_mode))
    return true;

  if (S_ISDIR (st.st_mode))
    *errno_ptr = EISDIR;
  else
    *errno_ptr = EINVAL;
  return false;
}

bool
mkdir_recursive (const char *dir)
{
  auto holder = make_unique_xstrdup (dir);
  char *const start = holder.get ();
  char *component_start = start;
  char *component_end = start;

  while (1)
    {
      while (*component_start == '/')
	component_start++;

      if (*component_start == '\0')
	return true;

      component_end = component_start;
      while (*component_end != '/' && *component_end != '\0')
	component_end++;

      /* An existing non-directory fails at the next component, or, as the
	 last one, when the caller uses the path.  */
      char saved_char = *component_end;
      *component_end = '\0';
      if (mkdir (start, 0700) != 0 && errno != EEXIST)
	return false;

      *component_end = saved_char;
      component_start = component_end;
    }
}

std::optional<std::string>
read_text_file_to_string (const char *path)
{
  vorn_file_up file = vorn_fopen_cloexec (path, "r");
  if (file == nullptr)
    return {};

  std::string res;
  for (;;)
    {
      std::string::size_type start_size = res.size ();
      constexpr int chunk_size = 1024;

      res.resize (start_size + chunk_size);
      int n = fread (&res[start_size], 1, chunk_size, file.get ());
      if (n == chunk_size)
	continue;

      /* A short read is the end of the file or an error.  */
      if (ferror (file.get ()))
	return {};

      res.resize (start_size + n);
      break;
    }

  return res;
}

scoped_mmap
mmap_file (const char *filename)
{
  scoped_fd fd = vorn_open_cloexec (filename, O_RDONLY, 0);
  if (fd.get () < 0)
    perror_with_name ("open");

  off_t size = lseek (fd.get (), 0, SEEK_END);
  if (size < 0)
    perror_with_name ("lseek");

  if (size == 0)
    error ("file to mmap is empty");

  scoped_mmap mmapped_file (nullptr, size, PROT_READ, MAP_PRIVATE, fd.get (),
			    0);
  if (mmapped_file.get () == MAP_FAILED)
    perror_with_name ("mmap");

  return mmapped_file;
}
