// Mount namespaces of inferiors.

#include "vorn/defs.h"
#include "vorn/nat/linux-namespaces.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vornsupport/filestuff.h"

bool debug_linux_namespaces;

/* The debugger's own namespace of one type.  */
struct linux_ns
{
  /* The entry under /proc/PID/ns/.  */
  const char *filename;
  int initialized;
  int supported;
  /* The inode number of the debugger's namespace.  */
  ino_t id;
};

static struct linux_ns linux_ns_table[NUM_LINUX_NS_TYPES] = {
  { "ipc", 0, 0, 0 }, { "mnt", 0, 0, 0 }, { "net", 0, 0, 0 },
  { "pid", 0, 0, 0 }, { "user", 0, 0, 0 }, { "uts", 0, 0, 0 },
};

/* "/proc/PID/ns/NAME", valid until the next call.  */

static const char *
linux_ns_filename (struct linux_ns *ns, int pid)
{
  static char filename[4096];

  vorn_assert (pid > 0);
  xsnprintf (filename, sizeof (filename), "/proc/%d/ns/%s", pid,
	     ns->filename);
  return filename;
}

/* The debugger's namespace of TYPE, or null when the kernel has no such
   namespaces.  */

static struct linux_ns *
linux_ns_get_namespace (enum linux_ns_type type)
{
  vorn_assert (type >= 0 && type < NUM_LINUX_NS_TYPES);
  struct linux_ns *ns = &linux_ns_table[type];

  if (!ns->initialized)
    {
      struct stat sb;
      if (stat (linux_ns_filename (ns, getpid ()), &sb) == 0)
	{
	  ns->id = sb.st_ino;
	  ns->supported = 1;
	}
      ns->initialized = 1;
    }

  return ns->supported ? ns : nullptr;
}

bool
linux_ns_same (pid_t pid, enum linux_ns_type type)
{
  struct linux_ns *ns = linux_ns_get_namespace (type);

  /* Without such namespaces everything shares the one there is.  */
  if (ns == nullptr)
    return true;

  if (pid == getpid ())
    return true;

  const char *filename = linux_ns_filename (ns, pid);
  struct stat sb;
  if (stat (filename, &sb) != 0)
    perror_with_name (filename);

  return sb.st_ino == ns->id;
}

/* How files of PID are reached: 0 directly, -1 not at all (errno
   set).  */

static int
linux_mntns_access_fs (pid_t pid)
{
  if (pid == getpid ())
    return 0;

  struct linux_ns *ns = linux_ns_get_namespace (LINUX_NS_MNT);
  if (ns == nullptr)
    return 0;

  scoped_fd fd = vorn_open_cloexec (linux_ns_filename (ns, pid), O_RDONLY, 0);
  if (fd.get () < 0)
    return -1;

  struct stat sb;
  if (fstat (fd.get (), &sb) != 0)
    return -1;

  if (sb.st_ino == ns->id)
    return 0;

  errno = EOPNOTSUPP;
  return -1;
}

int
linux_mntns_open_cloexec (pid_t pid, const char *filename, int flags,
			  mode_t mode)
{
  if (linux_mntns_access_fs (pid) < 0)
    return -1;
  return vorn_open_cloexec (filename, flags, mode).release ();
}

int
linux_mntns_unlink (pid_t pid, const char *filename)
{
  if (linux_mntns_access_fs (pid) < 0)
    return -1;
  return unlink (filename);
}

ssize_t
linux_mntns_readlink (pid_t pid, const char *filename, char *buf,
		      size_t bufsiz)
{
  if (linux_mntns_access_fs (pid) < 0)
    return -1;
  return readlink (filename, buf, bufsiz);
}
