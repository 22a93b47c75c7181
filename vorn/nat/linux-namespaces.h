// Files of a process in another mount namespace than the debugger's
// (a container): whether two processes share a namespace, and the file
// operations done in the process's namespace.
#pragma once

#include <sys/types.h>

enum linux_ns_type
{
  LINUX_NS_IPC,
  LINUX_NS_MNT,
  LINUX_NS_NET,
  LINUX_NS_PID,
  LINUX_NS_USER,
  LINUX_NS_UTS,

  NUM_LINUX_NS_TYPES
};

/* "set debug linux-namespaces".  */
extern bool debug_linux_namespaces;

/* Whether PID is in the debugger's namespace of TYPE (true when the
   kernel has no such namespaces); an error when PID's entry cannot be
   read.  */
extern bool linux_ns_same (pid_t pid, enum linux_ns_type type);

/* open (close-on-exec), unlink and readlink of FILENAME in the mount
   namespace of PID: -1 with errno set on failure.  readlink does not
   terminate BUF.  */
extern int linux_mntns_open_cloexec (pid_t pid, const char *filename,
				     int flags, mode_t mode);
extern int linux_mntns_unlink (pid_t pid, const char *filename);
extern ssize_t linux_mntns_readlink (pid_t pid, const char *filename,
				     char *buf, size_t bufsiz);
