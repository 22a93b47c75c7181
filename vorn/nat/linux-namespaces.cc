// Mount namespaces of inferiors.

#include "vorn/defs.h"
#include "vorn/nat/linux-namespaces.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "vornsupport/common-debug.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/print-utils.h"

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

/* The helper process that enters other mount namespaces for us.  */
struct linux_mnsh
{
  /* Its process id; -1 once it is known to be dead.  */
  pid_t pid;
  /* Our end of the socket pair.  */
  int sock;
  /* The inode of the mount namespace it is in now.  */
  ino_t nsid;
};

/* Null until the helper is started.  */
static struct linux_mnsh *helper;

/* In the helper: the debugger that created it; 0 in the debugger.  */
static pid_t mnsh_creator_pid;

/* The messages between the debugger and the helper.  */
enum mnsh_msg_type
{
  /* A request the helper did not serve, echoed back.  */
  MNSH_MSG_ERROR,

  /* Requests.  */
  MNSH_REQ_SETNS,
  MNSH_REQ_OPEN,
  MNSH_REQ_UNLINK,
  MNSH_REQ_READLINK,

  /* Replies: an int and an errno; a descriptor too; a text too.  */
  MNSH_RET_INT,
  MNSH_RET_FD,
  MNSH_RET_INTSTR,
};

/* How files of a process are reached.  */
enum mnsh_fs_code
{
  MNSH_FS_ERROR = -1,
  MNSH_FS_DIRECT,
  MNSH_FS_HELPER,
};

/* The payloads the helper serves are below this size.  */
#define MNSH_BUFSIZ 4096

/* Print one message for "set debug linux-namespaces".  */

static void
mnsh_debug_print_message (enum mnsh_msg_type type, int fd, int int1,
			  int int2, const void *buf, int bufsiz)
{
  const vorn_byte *c = (const vorn_byte *) buf;
  const vorn_byte *cl = c + bufsiz;

  switch (type)
    {
    case MNSH_MSG_ERROR:
      debug_printf ("ERROR");
      break;
    case MNSH_REQ_SETNS:
      debug_printf ("SETNS");
      break;
    case MNSH_REQ_OPEN:
      debug_printf ("OPEN");
      break;
    case MNSH_REQ_UNLINK:
      debug_printf ("UNLINK");
      break;
    case MNSH_REQ_READLINK:
      debug_printf ("READLINK");
      break;
    case MNSH_RET_INT:
      debug_printf ("INT");
      break;
    case MNSH_RET_FD:
      debug_printf ("FD");
      break;
    case MNSH_RET_INTSTR:
      debug_printf ("INTSTR");
      break;
    default:
      debug_printf ("unknown-packet-%d", type);
    }

  debug_printf (" %d %d %d \"", fd, int1, int2);

  for (; c < cl; c++)
    debug_printf (*c >= ' ' && *c <= '~' ? "%c" : "\\%o", *c);

  debug_printf ("\"");
}

/* After a failed send or receive: the helper ends when its debugger is
   gone; the debugger notes a dead helper, which is not restarted.  */

static void
mnsh_maybe_mourn_peer ()
{
  if (mnsh_creator_pid != 0)
    {
      /* We're in the helper.  */
      if (getppid () != mnsh_creator_pid)
	_exit (0);
      return;
    }

  if (helper == nullptr || helper->pid < 0)
    return;

  int status;
  pid_t pid = waitpid (helper->pid, &status, WNOHANG);
  if (pid == 0)
    return;

  if (pid < 0)
    {
      if (errno == ECHILD)
	warning (_("mount namespace helper vanished?"));
      else
	internal_warning (_("unhandled error %d"), errno);
    }
  else if (pid == helper->pid)
    {
      if (WIFEXITED (status))
	warning (_("mount namespace helper exited with status %d"),
		 WEXITSTATUS (status));
      else if (WIFSIGNALED (status))
	warning (_("mount namespace helper killed by signal %d"),
		 WTERMSIG (status));
      else
	internal_warning (_("unhandled status %d"), status);
    }
  else
    internal_warning (_("unknown pid %d"), pid);

  helper->pid = -1;
}

/* The head of every message.  */
struct mnsh_head
{
  int type;
  int int1;
  int int2;
};

/* Send one message, with the descriptor FD when it is not negative: the
   result of sendmsg.  */

static ssize_t
mnsh_send_message (int sock, enum mnsh_msg_type type, int fd, int int1,
		   int int2, const void *buf, int bufsiz)
{
  struct mnsh_head head = { type, int1, int2 };
  struct iovec iov[2];
  struct msghdr msg;
  union
  {
    struct cmsghdr align;
    char buf[CMSG_SPACE (sizeof (int))];
  } control;

  memset (&msg, 0, sizeof (msg));
  msg.msg_iov = iov;
  iov[0].iov_base = &head;
  iov[0].iov_len = sizeof (head);
  msg.msg_iovlen = 1;

  if (buf != nullptr && bufsiz > 0)
    {
      iov[1].iov_base = const_cast<void *> (buf);
      iov[1].iov_len = bufsiz;
      msg.msg_iovlen = 2;
    }

  if (fd >= 0)
    {
      memset (&control, 0, sizeof (control));
      msg.msg_control = control.buf;
      msg.msg_controllen = sizeof (control.buf);
      struct cmsghdr *cmsg = CMSG_FIRSTHDR (&msg);
      cmsg->cmsg_level = SOL_SOCKET;
      cmsg->cmsg_type = SCM_RIGHTS;
      cmsg->cmsg_len = CMSG_LEN (sizeof (int));
      memcpy (CMSG_DATA (cmsg), &fd, sizeof (int));
    }

  ssize_t size = sendmsg (sock, &msg, 0);
  if (size < 0)
    mnsh_maybe_mourn_peer ();

  if (debug_linux_namespaces)
    {
      debug_printf ("mnsh: send: ");
      mnsh_debug_print_message (type, fd, int1, int2, buf, bufsiz);
      debug_printf (" -> %s\n", plongest (size));
    }

  return size;
}

/* Receive one message into the head fields, BUF and *FDP (-1 without a
   descriptor): the payload's length, or -1.  */

static ssize_t
mnsh_recv_message (int sock, enum mnsh_msg_type *type, int *fd, int *int1,
		   int *int2, void *buf, int bufsiz)
{
  struct mnsh_head head;
  struct iovec iov[2];
  struct msghdr msg;
  union
  {
    struct cmsghdr align;
    char buf[24];
  } control;

  memset (&msg, 0, sizeof (msg));
  msg.msg_iov = iov;
  iov[0].iov_base = &head;
  iov[0].iov_len = sizeof (head);
  iov[1].iov_base = buf;
  iov[1].iov_len = bufsiz;
  msg.msg_iovlen = 2;
  msg.msg_control = control.buf;
  msg.msg_controllen = sizeof (control.buf);

  ssize_t size = recvmsg (sock, &msg, MSG_CMSG_CLOEXEC);
  if (size < 0)
    {
      if (debug_linux_namespaces)
	debug_printf ("namespace-helper: recv failed (%s)\n",
		      plongest (size));

      mnsh_maybe_mourn_peer ();

      return size;
    }

  /* Messages are small, so truncation cannot happen unless something
     is wrong.  */
  if (size < (ssize_t) sizeof (head)
      || (msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0)
    {
      if (debug_linux_namespaces)
	debug_printf ("namespace-helper: recv truncated (%s 0x%x)\n",
		      plongest (size), msg.msg_flags);

      mnsh_maybe_mourn_peer ();

      errno = EBADMSG;
      return -1;
    }

  *type = (enum mnsh_msg_type) head.type;
  *int1 = head.int1;
  *int2 = head.int2;
  size -= sizeof (head);

  *fd = -1;
  struct cmsghdr *cmsg = CMSG_FIRSTHDR (&msg);
  if (cmsg != nullptr
      && cmsg->cmsg_len == CMSG_LEN (sizeof (int))
      && cmsg->cmsg_level == SOL_SOCKET
      && cmsg->cmsg_type == SCM_RIGHTS)
    memcpy (fd, CMSG_DATA (cmsg), sizeof (int));

  if (debug_linux_namespaces)
    {
      debug_printf ("mnsh: recv: ");
      mnsh_debug_print_message (*type, *fd, *int1, *int2, buf, size);
      debug_printf ("\n");
    }

  return size;
}

/* The helper's side of each request.  */

static ssize_t
mnsh_return_int (int sock, int result, int error)
{
  return mnsh_send_message (sock, MNSH_RET_INT, -1, result, error,
			    nullptr, 0);
}

static ssize_t
mnsh_handle_setns (int sock, int fd, int nstype)
{
  int result = setns (fd, nstype);
  return mnsh_return_int (sock, result, errno);
}

static ssize_t
mnsh_handle_open (int sock, const char *filename, int flags, mode_t mode)
{
  scoped_fd fd = vorn_open_cloexec (filename, flags, mode);
  int error = errno;
  int result = fd.get () < 0 ? fd.get () : 0;

  /* The descriptor goes to the debugger; our copy is closed.  */
  return mnsh_send_message (sock, MNSH_RET_FD, fd.get (), result, error,
			    nullptr, 0);
}

static ssize_t
mnsh_handle_unlink (int sock, const char *filename)
{
  int result = unlink (filename);
  return mnsh_return_int (sock, result, errno);
}

static ssize_t
mnsh_handle_readlink (int sock, const char *filename)
{
  char buf[MNSH_BUFSIZ];
  int len = readlink (filename, buf, sizeof (buf));
  int error = errno;

  return mnsh_send_message (sock, MNSH_RET_INTSTR, -1, len, error, buf,
			    len < 0 ? 0 : len);
}

/* The helper's loop: one request at a time, for ever.  */

static void ATTRIBUTE_NORETURN
mnsh_main (int sock)
{
  while (1)
    {
      enum mnsh_msg_type type;
      int fd = -1, int1, int2;
      char buf[MNSH_BUFSIZ];
      ssize_t size, response = -1;

      size = mnsh_recv_message (sock, &type, &fd, &int1, &int2, buf,
				sizeof (buf));

      if (size >= 0 && size < (ssize_t) sizeof (buf))
	{
	  switch (type)
	    {
	    case MNSH_REQ_SETNS:
	      if (fd > 0)
		response = mnsh_handle_setns (sock, fd, int1);
	      break;

	    case MNSH_REQ_OPEN:
	      if (size > 0 && buf[size - 1] == '\0')
		response = mnsh_handle_open (sock, buf, int1, int2);
	      break;

	    case MNSH_REQ_UNLINK:
	      if (size > 0 && buf[size - 1] == '\0')
		response = mnsh_handle_unlink (sock, buf);
	      break;

	    case MNSH_REQ_READLINK:
	      if (size > 0 && buf[size - 1] == '\0')
		response = mnsh_handle_readlink (sock, buf);
	      break;

	    default:
	      break;
	    }
	}

      /* Close any file descriptors we were passed.  */
      if (fd >= 0)
	close (fd);

      /* Can't handle this message, bounce it back.  */
      if (response < 0)
	{
	  if (size < 0)
	    size = 0;

	  mnsh_send_message (sock, MNSH_MSG_ERROR,
			     -1, int1, int2, buf, size);
	}
    }
}

/* The helper, started on first use; null when it cannot be.  */

static struct linux_mnsh *
linux_mntns_get_helper ()
{
  static struct linux_mnsh h;

  if (helper == nullptr)
    {
      static pid_t my_pid;

      my_pid = getpid ();
      struct linux_ns *ns = linux_ns_get_namespace (LINUX_NS_MNT);
      if (ns == nullptr)
	return nullptr;

      /* A packet socket keeps each message whole: a reply can never be
	 read as a part of two.  */
      int sv[2];
      if (vorn_socketpair_cloexec (AF_UNIX, SOCK_SEQPACKET, 0, sv) < 0)
	return nullptr;

      pid_t pid = fork ();
      if (pid < 0)
	{
	  int saved_errno = errno;

	  close (sv[0]);
	  close (sv[1]);

	  errno = saved_errno;
	  return nullptr;
	}

      if (pid == 0)
	{
	  /* Child.  */
	  close (sv[0]);

	  mnsh_creator_pid = my_pid;

	  /* Debug printing isn't async-signal-safe.  */
	  debug_linux_namespaces = false;

	  mnsh_main (sv[1]);
	}

      /* Parent.  */
      close (sv[1]);

      helper = &h;
      helper->pid = pid;
      helper->sock = sv[0];
      helper->nsid = ns->id;

      if (debug_linux_namespaces)
	debug_printf ("Started mount namespace helper process %d\n",
		      helper->pid);
    }

  return helper;
}

/* Check a reply of TYPE with nothing unexpected in it: the helper's
   result, with errno set from it; -1 for anything else.  */

static int
mnsh_check_reply (ssize_t size, enum mnsh_msg_type type, int fd,
		  int result, int error, enum mnsh_msg_type expected,
		  bool fd_allowed)
{
  if (size < 0)
    return -1;

  if (type != expected || size != 0 || (fd >= 0 && !fd_allowed))
    {
      /* A bounced or malformed reply: the operation failed.  */
      if (fd >= 0)
	close (fd);
      errno = EIO;
      return -1;
    }

  errno = error;
  return result;
}

/* How files of PID are reached: directly, through the helper (now in
   PID's mount namespace), or not at all (errno set).  */

static enum mnsh_fs_code
linux_mntns_access_fs (pid_t pid)
{
  if (pid == getpid ())
    return MNSH_FS_DIRECT;

  struct linux_ns *ns = linux_ns_get_namespace (LINUX_NS_MNT);
  if (ns == nullptr)
    return MNSH_FS_DIRECT;

  scoped_fd fd = vorn_open_cloexec (linux_ns_filename (ns, pid), O_RDONLY, 0);
  if (fd.get () < 0)
    return MNSH_FS_ERROR;

  struct stat sb;
  if (fstat (fd.get (), &sb) != 0)
    return MNSH_FS_ERROR;

  if (sb.st_ino == ns->id)
    return MNSH_FS_DIRECT;

  struct linux_mnsh *h = linux_mntns_get_helper ();
  if (h == nullptr || h->pid < 0)
    {
      errno = ENOSYS;
      return MNSH_FS_ERROR;
    }

  if (sb.st_ino != h->nsid)
    {
      int result, error, reply_fd;
      enum mnsh_msg_type type;

      ssize_t size = mnsh_send_message (h->sock, MNSH_REQ_SETNS, fd.get (),
					0, 0, nullptr, 0);
      if (size < 0)
	return MNSH_FS_ERROR;

      size = mnsh_recv_message (h->sock, &type, &reply_fd, &result, &error,
				nullptr, 0);
      if (mnsh_check_reply (size, type, reply_fd, result, error,
			    MNSH_RET_INT, false) != 0)
	{
	  /* ENOSYS from the kernel would say the debugger lacks the
	     feature rather than the kernel.  */
	  if (errno == ENOSYS)
	    errno = EOPNOTSUPP;
	  return MNSH_FS_ERROR;
	}

      h->nsid = sb.st_ino;
    }

  return MNSH_FS_HELPER;
}

int
linux_mntns_open_cloexec (pid_t pid, const char *filename, int flags,
			  mode_t mode)
{
  enum mnsh_fs_code access = linux_mntns_access_fs (pid);

  if (access == MNSH_FS_ERROR)
    return -1;

  if (access == MNSH_FS_DIRECT)
    return vorn_open_cloexec (filename, flags, mode).release ();

  vorn_assert (access == MNSH_FS_HELPER);

  struct linux_mnsh *h = linux_mntns_get_helper ();
  if (mnsh_send_message (h->sock, MNSH_REQ_OPEN, -1, flags, mode, filename,
			 strlen (filename) + 1) < 0)
    return -1;

  enum mnsh_msg_type type;
  int fd, result, error;
  ssize_t size = mnsh_recv_message (h->sock, &type, &fd, &result, &error,
				    nullptr, 0);
  if (size < 0)
    return -1;
  if (type != MNSH_RET_FD || size != 0)
    {
      if (fd >= 0)
	close (fd);
      errno = EIO;
      return -1;
    }

  if (fd < 0)
    {
      vorn_assert (result < 0);
      errno = error;
    }

  return fd < 0 ? result : fd;
}

int
linux_mntns_unlink (pid_t pid, const char *filename)
{
  enum mnsh_fs_code access = linux_mntns_access_fs (pid);

  if (access == MNSH_FS_ERROR)
    return -1;

  if (access == MNSH_FS_DIRECT)
    return unlink (filename);

  vorn_assert (access == MNSH_FS_HELPER);

  struct linux_mnsh *h = linux_mntns_get_helper ();
  if (mnsh_send_message (h->sock, MNSH_REQ_UNLINK, -1, 0, 0, filename,
			 strlen (filename) + 1) < 0)
    return -1;

  enum mnsh_msg_type type;
  int fd, result, error;
  ssize_t size = mnsh_recv_message (h->sock, &type, &fd, &result, &error,
				    nullptr, 0);
  return mnsh_check_reply (size, type, fd, result, error, MNSH_RET_INT,
			   false);
}

ssize_t
linux_mntns_readlink (pid_t pid, const char *filename, char *buf,
		      size_t bufsiz)
{
  enum mnsh_fs_code access = linux_mntns_access_fs (pid);

  if (access == MNSH_FS_ERROR)
    return -1;

  if (access == MNSH_FS_DIRECT)
    return readlink (filename, buf, bufsiz);

  vorn_assert (access == MNSH_FS_HELPER);

  struct linux_mnsh *h = linux_mntns_get_helper ();
  if (mnsh_send_message (h->sock, MNSH_REQ_READLINK, -1, 0, 0, filename,
			 strlen (filename) + 1) < 0)
    return -1;

  enum mnsh_msg_type type;
  int fd, result, error;
  ssize_t size = mnsh_recv_message (h->sock, &type, &fd, &result, &error,
				    buf, bufsiz);
  if (size < 0)
    return -1;

  if (type != MNSH_RET_INTSTR || fd >= 0)
    {
      if (fd >= 0)
	close (fd);
      errno = EIO;
      return -1;
    }

  if (result < 0)
    errno = error;
  else
    vorn_assert (size == result);

  return result;
}
