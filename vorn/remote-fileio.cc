// File-I/O requests of the program on the stub ("F" packets): system
// calls that the debugger performs on the host for the program.

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/event-top.h"
#include "vorn/extension.h"
#include "vorn/target.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/fileio.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/scoped_restore.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

/* Marks of the descriptor map besides host descriptors.  */
#define FIO_FD_INVALID -1
#define FIO_FD_CONSOLE_IN -2
#define FIO_FD_CONSOLE_OUT -3

/* Target descriptor -> host descriptor or a mark; empty until the first
   request.  */
static std::vector<int> remote_fio_data;

/* Console bytes read beyond what the program asked for.  */
static std::string remote_fio_console_rest;

static int remote_fio_system_call_allowed = 0;

/* The host directory the program's file calls are confined to; empty
   lets it use the console only.  */
static std::string remote_fio_directory;

/* A console read takes at most this much at a time.  */
#define FIO_CONSOLE_CHUNK 16383

/* The program's counts are capped so that one request cannot make the
   debugger allocate without bound; a shorter transfer is a normal
   result of read and write.  */
#define FIO_MAX_COUNT (64 * 1024)

static void
remote_fileio_init_fd_map ()
{
  if (!remote_fio_data.empty ())
    return;
  remote_fio_data.assign (10, FIO_FD_INVALID);
  remote_fio_data[0] = FIO_FD_CONSOLE_IN;
  remote_fio_data[1] = FIO_FD_CONSOLE_OUT;
  remote_fio_data[2] = FIO_FD_CONSOLE_OUT;
}

/* The lowest free target descriptor, now mapped to HOST_FD.  */

static int
remote_fileio_fd_to_targetfd (int host_fd)
{
  remote_fileio_init_fd_map ();
  size_t i;
  for (i = 0; i < remote_fio_data.size (); i++)
    if (remote_fio_data[i] == FIO_FD_INVALID)
      break;
  if (i == remote_fio_data.size ())
    remote_fio_data.resize (remote_fio_data.size () + 10, FIO_FD_INVALID);
  remote_fio_data[i] = host_fd;
  return i;
}

/* The entry of target descriptor FD, FIO_FD_INVALID when out of range.  */

static int
remote_fileio_map_fd (LONGEST fd)
{
  remote_fileio_init_fd_map ();
  if (fd < 0 || (ULONGEST) fd >= remote_fio_data.size ())
    return FIO_FD_INVALID;
  return remote_fio_data[fd];
}

void
remote_fileio_reset ()
{
  for (int fd : remote_fio_data)
    if (fd >= 0)
      ::close (fd);
  remote_fio_data.clear ();
}

/* Request arguments.  */

/* The next argument at *BUF, up to a "," or the end: hex digits after
   any "+" and "-" signs.  -1 when malformed.  */

static int
remote_fileio_extract_long (char **buf, LONGEST *retlong)
{
  char *p = *buf;
  int sign = 1;

  if (p == nullptr || *p == '\0')
    return -1;
  while (*p == '+' || *p == '-')
    {
      if (*p == '-')
	sign = -sign;
      p++;
    }
  ULONGEST value = 0;
  int digits = 0;
  for (; *p != '\0' && *p != ','; p++, digits++)
    {
      if (!isxdigit ((unsigned char) *p))
	return -1;
      value = (value << 4) | fromhex (*p);
    }
  if (digits == 0)
    return -1;
  *retlong = sign * (LONGEST) value;
  *buf = *p == ',' ? p + 1 : p;
  return 0;
}

static int
remote_fileio_extract_int (char **buf, LONGEST *retint)
{
  return remote_fileio_extract_long (buf, retint);
}

/* A pointer-and-length argument "PTR/LEN".  */

static int
remote_fileio_extract_ptr_w_len (char **buf, CORE_ADDR *ptrval,
				 LONGEST *length)
{
  char *p = *buf;
  char *slash = p == nullptr ? nullptr : strchr (p, '/');
  char *comma = p == nullptr ? nullptr : strchr (p, ',');

  if (slash == nullptr || (comma != nullptr && comma < slash))
    return -1;
  *slash = ',';
  LONGEST ptr;
  if (remote_fileio_extract_long (&p, &ptr) != 0
      || remote_fileio_extract_long (&p, length) != 0)
    return -1;
  *ptrval = (CORE_ADDR) ptr;
  *buf = p;
  return 0;
}

/* Replies.  */

static void
remote_fileio_reply (remote_target *remote, LONGEST retcode,
		     fileio_error error)
{
  std::string buf = "F";
  bool ctrl_c = check_quit_flag ();

  if (retcode < 0)
    {
      buf += '-';
      retcode = -retcode;
    }
  buf += phex_nz (retcode, sizeof (retcode));
  if (error != FILEIO_SUCCESS || ctrl_c)
    {
      if (error != FILEIO_SUCCESS && ctrl_c)
	error = FILEIO_EINTR;
      buf += string_printf (",%x", (unsigned) error);
      if (ctrl_c)
	buf += ",C";
    }
  remote->putpkt (buf.c_str ());
}

static void
remote_fileio_ioerror (remote_target *remote, fileio_error error = FILEIO_EIO)
{
  remote_fileio_reply (remote, -1, error);
}

static void
remote_fileio_return_errno (remote_target *remote, int retcode)
{
  remote_fileio_reply (remote, retcode,
		       retcode < 0 ? host_to_fileio_error (errno)
				   : FILEIO_SUCCESS);
}

static void
remote_fileio_return_success (remote_target *remote, LONGEST retcode)
{
  remote_fileio_reply (remote, retcode, FILEIO_SUCCESS);
}

/* The string of the pointer-and-length argument at *BUF, read from the
   program's memory into NAME; an error to reply otherwise.  The stated
   length counts the terminating NUL, which is not trusted to be there.  */

static fileio_error
remote_fileio_read_string (char **buf, std::string *name)
{
  CORE_ADDR ptrval;
  LONGEST length;

  if (remote_fileio_extract_ptr_w_len (buf, &ptrval, &length) != 0
      || length < 0)
    return FILEIO_EIO;
  if (length > PATH_MAX)
    return FILEIO_ENAMETOOLONG;
  std::vector<vorn_byte> bytes (length + 1, 0);
  if (length > 0
      && target_read_memory (ptrval, bytes.data (), length) != 0)
    return FILEIO_EIO;
  name->assign ((const char *) bytes.data ());
  return FILEIO_SUCCESS;
}

/* Confinement of host paths.  */

static bool
path_within (const std::string &path, const std::string &root)
{
  if (root == "/")
    return true;
  return (path == root
	  || (path.compare (0, root.size (), root) == 0
	      && path[root.size ()] == '/'));
}

/* The host path of the program's NAME in *HOST; FILEIO_EACCES when the
   user allowed no host files or NAME leaves the allowed directory, also
   through a symbolic link.  A name that does not exist yet is resolved
   through its directory, so that it can be created.  */

static fileio_error
remote_fileio_host_path (const std::string &name, std::string *host)
{
  if (remote_fio_directory.empty () || name.empty ())
    return remote_fio_directory.empty () ? FILEIO_EACCES : FILEIO_ENOENT;

  vorn::unique_xmalloc_ptr<char> root
    (realpath (remote_fio_directory.c_str (), nullptr));
  if (root == nullptr)
    return FILEIO_EACCES;
  std::string root_s = root.get ();

  std::string full = (name[0] == '/'
		      ? name : remote_fio_directory + "/" + name);
  size_t slash = full.find_last_of ('/');
  std::string dir = slash == 0 ? "/" : full.substr (0, slash);
  std::string base = full.substr (slash + 1);
  if (base == "..")
    return FILEIO_EACCES;

  vorn::unique_xmalloc_ptr<char> rdir (realpath (dir.c_str (), nullptr));
  if (rdir == nullptr)
    return host_to_fileio_error (errno);
  std::string result = rdir.get ();
  if (!path_within (result, root_s))
    return FILEIO_EACCES;
  if (!base.empty () && base != ".")
    result += (result == "/" ? "" : "/") + base;

  struct stat st;
  if (lstat (result.c_str (), &st) == 0 && S_ISLNK (st.st_mode))
    {
      vorn::unique_xmalloc_ptr<char> target
	(realpath (result.c_str (), nullptr));
      if (target == nullptr || !path_within (target.get (), root_s))
	return FILEIO_EACCES;
    }
  *host = result;
  return FILEIO_SUCCESS;
}

/* The program's string argument at *BUF as a host path in *HOST.  */

static fileio_error
remote_fileio_extract_path (char **buf, std::string *host)
{
  std::string name;
  fileio_error err = remote_fileio_read_string (buf, &name);
  if (err != FILEIO_SUCCESS)
    return err;
  return remote_fileio_host_path (name, host);
}

/* Whether PATH exists and is neither a regular file nor a directory.  */

static bool
remote_fileio_special_file (const char *path, struct stat *st)
{
  return (stat (path, st) == 0
	  && !S_ISREG (st->st_mode) && !S_ISDIR (st->st_mode));
}

static void
remote_fileio_write_stat (remote_target *remote, CORE_ADDR ptr,
			  struct stat *st)
{
  if (ptr != 0)
    {
      struct fio_stat fst;
      host_to_fileio_stat (st, &fst);
      if (target_write_memory (ptr, (vorn_byte *) &fst, sizeof fst) != 0)
	{
	  remote_fileio_ioerror (remote);
	  return;
	}
    }
  remote_fileio_return_success (remote, 0);
}

/* The calls.  */

static void
remote_fileio_func_open (remote_target *remote, char *buf)
{
  std::string path;
  LONGEST num;
  int flags;
  mode_t mode;

  fileio_error err = remote_fileio_extract_path (&buf, &path);
  if (err == FILEIO_EIO)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  if (remote_fileio_extract_int (&buf, &num) != 0
      || fileio_to_host_openflags (num, &flags) != 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  if (remote_fileio_extract_int (&buf, &num) != 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  mode = num & 0777;
  if (err != FILEIO_SUCCESS)
    {
      remote_fileio_ioerror (remote, err);
      return;
    }

  struct stat st;
  if (stat (path.c_str (), &st) == 0)
    {
      if (!S_ISREG (st.st_mode) && !S_ISDIR (st.st_mode))
	{
	  remote_fileio_ioerror (remote, FILEIO_ENODEV);
	  return;
	}
      if (S_ISDIR (st.st_mode)
	  && ((flags & O_WRONLY) == O_WRONLY || (flags & O_RDWR) == O_RDWR))
	{
	  remote_fileio_ioerror (remote, FILEIO_EISDIR);
	  return;
	}
    }

  int fd = ::open (path.c_str (), flags | O_CLOEXEC, mode);
  if (fd < 0)
    {
      remote_fileio_return_errno (remote, -1);
      return;
    }
  remote_fileio_return_success (remote, remote_fileio_fd_to_targetfd (fd));
}

static void
remote_fileio_func_close (remote_target *remote, char *buf)
{
  LONGEST num;

  if (remote_fileio_extract_int (&buf, &num) != 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  int fd = remote_fileio_map_fd (num);
  if (fd == FIO_FD_INVALID)
    {
      remote_fileio_ioerror (remote, FILEIO_EBADF);
      return;
    }
  remote_fio_data[num] = FIO_FD_INVALID;
  if (fd >= 0 && ::close (fd) < 0)
    {
      remote_fileio_return_errno (remote, -1);
      return;
    }
  remote_fileio_return_success (remote, 0);
}

/* Read up to LENGTH console bytes into BUFFER; the rest of the line
   waits for the next read.  */

static LONGEST
remote_fileio_read_console (vorn_byte *buffer, LONGEST length)
{
  if (remote_fio_console_rest.empty ())
    {
      std::vector<char> chunk (FIO_CONSOLE_CHUNK);
      long got = vorn_stdtargin->read (chunk.data (), chunk.size ());
      if (got <= 0)
	return got;
      remote_fio_console_rest.assign (chunk.data (), got);
    }
  LONGEST n = std::min<LONGEST> (length, remote_fio_console_rest.size ());
  memcpy (buffer, remote_fio_console_rest.data (), n);
  remote_fio_console_rest.erase (0, n);
  return n;
}

static void
remote_fileio_func_read (remote_target *remote, char *buf)
{
  LONGEST target_fd, lnum;
  CORE_ADDR ptrval;

  if (remote_fileio_extract_int (&buf, &target_fd) != 0
      || remote_fileio_extract_long (&buf, &lnum) != 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  ptrval = (CORE_ADDR) lnum;
  if (remote_fileio_extract_int (&buf, &lnum) != 0 || lnum < 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  int fd = remote_fileio_map_fd (target_fd);
  if (fd == FIO_FD_INVALID || fd == FIO_FD_CONSOLE_OUT)
    {
      remote_fileio_ioerror (remote, FILEIO_EBADF);
      return;
    }
  LONGEST length = std::min<LONGEST> (lnum, FIO_MAX_COUNT);
  std::vector<vorn_byte> buffer (length);
  LONGEST ret;
  if (fd == FIO_FD_CONSOLE_IN)
    ret = remote_fileio_read_console (buffer.data (), length);
  else
    {
      off_t old_offset = lseek (fd, 0, SEEK_CUR);
      ret = ::read (fd, buffer.data (), length);
      if (ret < 0 && errno == EINTR)
	{
	  off_t new_offset = lseek (fd, 0, SEEK_CUR);
	  if (old_offset != (off_t) -1 && new_offset != (off_t) -1
	      && new_offset != old_offset)
	    ret = new_offset - old_offset;
	}
    }
  if (ret > 0 && target_write_memory (ptrval, buffer.data (), ret) != 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  if (ret < 0)
    remote_fileio_return_errno (remote, -1);
  else
    remote_fileio_return_success (remote, ret);
}

static void
remote_fileio_func_write (remote_target *remote, char *buf)
{
  LONGEST target_fd, lnum;
  CORE_ADDR ptrval;

  if (remote_fileio_extract_int (&buf, &target_fd) != 0
      || remote_fileio_extract_long (&buf, &lnum) != 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  ptrval = (CORE_ADDR) lnum;
  if (remote_fileio_extract_int (&buf, &lnum) != 0 || lnum < 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  int fd = remote_fileio_map_fd (target_fd);
  if (fd == FIO_FD_INVALID)
    {
      remote_fileio_ioerror (remote, FILEIO_EBADF);
      return;
    }
  LONGEST length = std::min<LONGEST> (lnum, FIO_MAX_COUNT);
  std::vector<vorn_byte> buffer (length);
  if (length > 0
      && target_read_memory (ptrval, buffer.data (), length) != 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  LONGEST ret;
  if (fd == FIO_FD_CONSOLE_IN)
    {
      remote_fileio_ioerror (remote, FILEIO_EBADF);
      return;
    }
  else if (fd == FIO_FD_CONSOLE_OUT)
    {
      ui_file *out = target_fd == 1 ? vorn_stdtarg : vorn_stdtargerr;
      out->write ((const char *) buffer.data (), length);
      out->flush ();
      ret = length;
    }
  else
    {
      ret = ::write (fd, buffer.data (), length);
      if (ret < 0 && errno == EACCES)
	{
	  remote_fileio_ioerror (remote, FILEIO_EBADF);
	  return;
	}
    }
  if (ret < 0)
    remote_fileio_return_errno (remote, -1);
  else
    remote_fileio_return_success (remote, ret);
}

static void
remote_fileio_func_lseek (remote_target *remote, char *buf)
{
  LONGEST num, lnum;

  if (remote_fileio_extract_int (&buf, &num) != 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  int fd = remote_fileio_map_fd (num);
  if (fd == FIO_FD_INVALID)
    {
      remote_fileio_ioerror (remote, FILEIO_EBADF);
      return;
    }
  if (fd == FIO_FD_CONSOLE_IN || fd == FIO_FD_CONSOLE_OUT)
    {
      remote_fileio_ioerror (remote, FILEIO_ESPIPE);
      return;
    }
  if (remote_fileio_extract_long (&buf, &lnum) != 0
      || remote_fileio_extract_int (&buf, &num) != 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  int whence;
  switch (num)
    {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default:
      remote_fileio_ioerror (remote, FILEIO_EINVAL);
      return;
    }
  off_t ret = lseek (fd, (off_t) lnum, whence);
  if (ret == (off_t) -1)
    remote_fileio_return_errno (remote, -1);
  else
    remote_fileio_return_success (remote, ret);
}

static void
remote_fileio_func_rename (remote_target *remote, char *buf)
{
  std::string oldpath, newpath;

  fileio_error err = remote_fileio_extract_path (&buf, &oldpath);
  fileio_error err2 = (err == FILEIO_EIO ? err
		       : remote_fileio_extract_path (&buf, &newpath));
  if (err == FILEIO_EIO || err2 == FILEIO_EIO)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  if (err != FILEIO_SUCCESS || err2 != FILEIO_SUCCESS)
    {
      remote_fileio_ioerror (remote, err != FILEIO_SUCCESS ? err : err2);
      return;
    }
  struct stat st;
  if (remote_fileio_special_file (oldpath.c_str (), &st)
      || remote_fileio_special_file (newpath.c_str (), &st))
    {
      remote_fileio_ioerror (remote, FILEIO_EACCES);
      return;
    }
  if (::rename (oldpath.c_str (), newpath.c_str ()) < 0)
    {
      if (errno == ENOTEMPTY)
	remote_fileio_ioerror (remote, FILEIO_EEXIST);
      else
	remote_fileio_return_errno (remote, -1);
      return;
    }
  remote_fileio_return_success (remote, 0);
}

static void
remote_fileio_func_unlink (remote_target *remote, char *buf)
{
  std::string path;

  fileio_error err = remote_fileio_extract_path (&buf, &path);
  if (err != FILEIO_SUCCESS)
    {
      remote_fileio_ioerror (remote, err);
      return;
    }
  struct stat st;
  if (remote_fileio_special_file (path.c_str (), &st))
    {
      remote_fileio_ioerror (remote, FILEIO_ENODEV);
      return;
    }
  remote_fileio_return_errno (remote, ::unlink (path.c_str ()));
}

static void
remote_fileio_func_stat (remote_target *remote, char *buf)
{
  std::string path;
  LONGEST lnum;

  fileio_error err = remote_fileio_extract_path (&buf, &path);
  if (err == FILEIO_EIO || remote_fileio_extract_long (&buf, &lnum) != 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  if (err != FILEIO_SUCCESS)
    {
      remote_fileio_ioerror (remote, err);
      return;
    }
  struct stat st;
  if (stat (path.c_str (), &st) < 0)
    {
      remote_fileio_return_errno (remote, -1);
      return;
    }
  if (!S_ISREG (st.st_mode) && !S_ISDIR (st.st_mode))
    {
      remote_fileio_ioerror (remote, FILEIO_EACCES);
      return;
    }
  st.st_dev = 0;
  remote_fileio_write_stat (remote, (CORE_ADDR) lnum, &st);
}

static void
remote_fileio_func_fstat (remote_target *remote, char *buf)
{
  LONGEST target_fd, lnum;

  if (remote_fileio_extract_int (&buf, &target_fd) != 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  int fd = remote_fileio_map_fd (target_fd);
  if (fd == FIO_FD_INVALID)
    {
      remote_fileio_ioerror (remote, FILEIO_EBADF);
      return;
    }
  if (remote_fileio_extract_long (&buf, &lnum) != 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }

  struct stat st;
  if (fd == FIO_FD_CONSOLE_IN || fd == FIO_FD_CONSOLE_OUT)
    {
      memset (&st, 0, sizeof st);
      st.st_mode = S_IFCHR | (fd == FIO_FD_CONSOLE_IN ? S_IRUSR : S_IWUSR);
      st.st_nlink = 1;
      st.st_uid = getuid ();
      st.st_gid = getgid ();
      st.st_blksize = 512;
      struct timeval tv;
      time_t now = gettimeofday (&tv, nullptr) == 0 ? tv.tv_sec : 0;
      st.st_atime = st.st_mtime = st.st_ctime = now;
    }
  else if (fstat (fd, &st) < 0)
    {
      remote_fileio_return_errno (remote, -1);
      return;
    }
  remote_fileio_write_stat (remote, (CORE_ADDR) lnum, &st);
}

static void
remote_fileio_func_gettimeofday (remote_target *remote, char *buf)
{
  LONGEST lnum;

  if (remote_fileio_extract_long (&buf, &lnum) != 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  CORE_ADDR ptrval = (CORE_ADDR) lnum;
  if (remote_fileio_extract_long (&buf, &lnum) != 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  if (lnum != 0)
    {
      remote_fileio_ioerror (remote, FILEIO_EINVAL);
      return;
    }
  struct timeval tv;
  if (gettimeofday (&tv, nullptr) < 0)
    {
      remote_fileio_return_errno (remote, -1);
      return;
    }
  if (ptrval != 0)
    {
      char ftv[12];
      host_to_bigendian (tv.tv_sec, ftv, 4);
      host_to_bigendian (tv.tv_usec, ftv + 4, 8);
      if (target_write_memory (ptrval, (vorn_byte *) ftv, sizeof ftv) != 0)
	{
	  remote_fileio_ioerror (remote);
	  return;
	}
    }
  remote_fileio_return_success (remote, 0);
}

static void
remote_fileio_func_isatty (remote_target *remote, char *buf)
{
  LONGEST target_fd;

  if (remote_fileio_extract_int (&buf, &target_fd) != 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  int fd = remote_fileio_map_fd (target_fd);
  remote_fileio_return_success (remote, (fd == FIO_FD_CONSOLE_IN
					 || fd == FIO_FD_CONSOLE_OUT));
}

static void
remote_fileio_func_system (remote_target *remote, char *buf)
{
  CORE_ADDR ptrval;
  LONGEST length;

  if (remote_fileio_extract_ptr_w_len (&buf, &ptrval, &length) != 0
      || length < 0)
    {
      remote_fileio_ioerror (remote);
      return;
    }
  std::string cmdline;
  if (length > 0)
    {
      std::vector<vorn_byte> bytes (length + 1, 0);
      if (target_read_memory (ptrval, bytes.data (), length) != 0)
	{
	  remote_fileio_ioerror (remote);
	  return;
	}
      cmdline = (const char *) bytes.data ();
    }

  if (!remote_fio_system_call_allowed)
    {
      if (length == 0)
	remote_fileio_return_success (remote, 0);
      else
	remote_fileio_ioerror (remote, FILEIO_EPERM);
      return;
    }

  int ret = system (length == 0 ? nullptr : cmdline.c_str ());
  if (length == 0)
    remote_fileio_return_success (remote, ret);
  else if (ret == -1)
    remote_fileio_return_errno (remote, -1);
  else
    remote_fileio_return_success (remote, WEXITSTATUS (ret));
}

struct remote_fileio_func
{
  const char *name;
  void (*func) (remote_target *remote, char *);
};

static const remote_fileio_func remote_fio_func_map[] = {
  { "open", remote_fileio_func_open },
  { "close", remote_fileio_func_close },
  { "read", remote_fileio_func_read },
  { "write", remote_fileio_func_write },
  { "lseek", remote_fileio_func_lseek },
  { "rename", remote_fileio_func_rename },
  { "unlink", remote_fileio_func_unlink },
  { "stat", remote_fileio_func_stat },
  { "fstat", remote_fileio_func_fstat },
  { "gettimeofday", remote_fileio_func_gettimeofday },
  { "isatty", remote_fileio_func_isatty },
  { "system", remote_fileio_func_system },
};

/* The quit handler while a call runs: a Ctrl-C ends the call, which
   the program then sees as interrupted.  */

static void
remote_fileio_quit_handler ()
{
  if (check_quit_flag ())
    quit ();
}

static void
do_remote_fileio_request (remote_target *remote, char *buf)
{
  quit_handler = remote_fileio_quit_handler;

  char *c = strchr (++buf, ',');
  if (c != nullptr)
    *c++ = '\0';
  else
    c = buf + strlen (buf);
  for (const remote_fileio_func &f : remote_fio_func_map)
    if (strcmp (f.name, buf) == 0)
      {
	f.func (remote, c);
	return;
      }
  remote_fileio_reply (remote, -1, FILEIO_ENOSYS);
}

void
remote_fileio_request (remote_target *remote, char *buf,
		       int is_ctrlc_pending)
{
  /* The reply restores the user's quit handler before it is sent, and so
     does any way out of here.  */
  scoped_restore restore_quit = make_scoped_restore (&quit_handler);

  if (is_ctrlc_pending)
    {
      set_quit_flag ();
      remote_fileio_reply (remote, -1, FILEIO_EINTR);
      return;
    }
  /* The request lives in the packet buffer, which the memory packets
     of the call reuse.  */
  std::vector<char> request (buf, buf + strlen (buf) + 1);
  try
    {
      do_remote_fileio_request (remote, request.data ());
    }
  catch (const vorn_exception &ex)
    {
      remote_fileio_reply (remote, -1, (ex.reason == RETURN_QUIT
					? FILEIO_EINTR : FILEIO_EIO));
    }
}

/* A big-endian number of LEN bytes at BUF.  */

static LONGEST
remote_fileio_bigendian (const char *buf, int len)
{
  LONGEST num = 0;

  for (int i = 0; i < len; i++)
    num = (num << 8) | (unsigned char) buf[i];
  return num;
}

void
remote_fileio_to_host_stat (struct fio_stat *fst, struct stat *st)
{
  memset (st, 0, sizeof (struct stat));
  st->st_dev = remote_fileio_bigendian (fst->fst_dev, 4);
  st->st_ino = remote_fileio_bigendian (fst->fst_ino, 4);
  st->st_mode = remote_fileio_bigendian (fst->fst_mode, 4);
  st->st_nlink = remote_fileio_bigendian (fst->fst_nlink, 4);
  st->st_uid = remote_fileio_bigendian (fst->fst_uid, 4);
  st->st_gid = remote_fileio_bigendian (fst->fst_gid, 4);
  st->st_rdev = remote_fileio_bigendian (fst->fst_rdev, 4);
  st->st_size = remote_fileio_bigendian (fst->fst_size, 8);
  st->st_blksize = remote_fileio_bigendian (fst->fst_blksize, 8);
  st->st_blocks = remote_fileio_bigendian (fst->fst_blocks, 8);
  st->st_atime = remote_fileio_bigendian (fst->fst_atime, 4);
  st->st_mtime = remote_fileio_bigendian (fst->fst_mtime, 4);
  st->st_ctime = remote_fileio_bigendian (fst->fst_ctime, 4);
}

static void
set_system_call_allowed (const char *args, int from_tty)
{
  if (args != nullptr && *args != '\0')
    {
      char *arg_end;
      unsigned long val = strtoul (args, &arg_end, 10);
      if (isdigit ((unsigned char) *args) && *arg_end == '\0')
	{
	  remote_fio_system_call_allowed = val != 0;
	  return;
	}
    }
  error (_("Illegal argument for \"set remote system-call-allowed\" command"));
}

static void
show_system_call_allowed (const char *args, int from_tty)
{
  if (args != nullptr)
    error (_("Garbage after \"show remote system-call-allowed\" command: `%s'"),
	   args);
  vorn_printf ("Calling host system(3) call from target is %sallowed\n",
	       remote_fio_system_call_allowed ? "" : "not ");
}

static void
show_remote_fio_directory (struct ui_file *file, int from_tty,
			   struct cmd_list_element *c, const char *value)
{
  if (*value == '\0')
    vorn_printf (file, _("The target may use no host files through "
			 "File-I/O.\n"));
  else
    vorn_printf (file, _("The target's File-I/O requests may use the host "
			 "files under \"%s\".\n"), value);
}

void _initialize_remote_fileio ();
void
_initialize_remote_fileio ()
{
  add_cmd ("system-call-allowed", no_class, set_system_call_allowed, _("\
Set if the host system(3) call is allowed for the target."),
	   &remote_set_cmdlist);
  add_cmd ("system-call-allowed", no_class, show_system_call_allowed, _("\
Show if the host system(3) call is allowed for the target."),
	   &remote_show_cmdlist);

  add_setshow_optional_filename_cmd ("file-io-directory", class_files,
				     &remote_fio_directory, _("\
Set the host directory whose files the target may use through File-I/O."),
				     _("\
Show the host directory whose files the target may use through File-I/O."),
				     _("\
The target's File-I/O requests name host files relative to this directory\n\
and may not leave it.  When empty (the default) the target may use the\n\
console, the clock and no host file."),
				     nullptr, show_remote_fio_directory,
				     &remote_set_cmdlist,
				     &remote_show_cmdlist);
}
