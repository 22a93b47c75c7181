/* Host values and the File-I/O extension's values.  */

#include "vornsupport/fileio.h"

#include <cerrno>
#include <fcntl.h>

// Translates between the host's errno values, open flags, modes and stat records and the fixed
// numbers of the File-I/O extension. Errors are mapped in both directions by a pair of switches,
// while open flags and modes coming in are checked against a mask of supported bits before they
// are rebuilt bit by bit. A stat record goes out field by field: the mode is first packed into the
// extension's bits, then every value is stored through host_to_bigendian, so the result depends on
// neither the host's byte order nor its struct layout. Nothing is remembered between calls.
fileio_error
host_to_fileio_error (int error)
{
  // The mapping goes by name because the numbers need not agree: on most Linux hosts ENOSYS is 38,
  // while FILEIO_ENOSYS is 88.
  switch (error)
    {
    case EPERM:
      return FILEIO_EPERM;
    case ENOENT:
      return FILEIO_ENOENT;
    case EINTR:
      return FILEIO_EINTR;
    case EIO:
      return FILEIO_EIO;
    case EBADF:
      return FILEIO_EBADF;
    case EACCES:
      return FILEIO_EACCES;
    case EFAULT:
      return FILEIO_EFAULT;
    case EBUSY:
      return FILEIO_EBUSY;
    case EEXIST:
      return FILEIO_EEXIST;
    case ENODEV:
      return FILEIO_ENODEV;
    case ENOTDIR:
      return FILEIO_ENOTDIR;
    case EISDIR:
      return FILEIO_EISDIR;
    case EINVAL:
      return FILEIO_EINVAL;
    case ENFILE:
      return FILEIO_ENFILE;
    case EMFILE:
      return FILEIO_EMFILE;
    case EFBIG:
      return FILEIO_EFBIG;
    case ENOSPC:
      return FILEIO_ENOSPC;
    case ESPIPE:
      return FILEIO_ESPIPE;
    case EROFS:
      return FILEIO_EROFS;
    case ENOSYS:
      return FILEIO_ENOSYS;
    case ENAMETOOLONG:
      return FILEIO_ENAMETOOLONG;
    }
  // An errno without a counterpart ends here, and so does 0: the result is then FILEIO_EUNKNOWN,
  // not FILEIO_SUCCESS, so convert only after a call has failed.
  return FILEIO_EUNKNOWN;
}

int
fileio_error_to_host (fileio_error errnum)
{
  switch (errnum)
    {
    case FILEIO_EPERM:
      return EPERM;
    case FILEIO_ENOENT:
      return ENOENT;
    case FILEIO_EINTR:
      return EINTR;
    case FILEIO_EIO:
      return EIO;
    case FILEIO_EBADF:
      return EBADF;
    case FILEIO_EACCES:
      return EACCES;
    case FILEIO_EFAULT:
      return EFAULT;
    case FILEIO_EBUSY:
      return EBUSY;
    case FILEIO_EEXIST:
      return EEXIST;
    case FILEIO_ENODEV:
      return ENODEV;
    case FILEIO_ENOTDIR:
      return ENOTDIR;
    case FILEIO_EISDIR:
      return EISDIR;
    case FILEIO_EINVAL:
      return EINVAL;
    case FILEIO_ENFILE:
      return ENFILE;
    case FILEIO_EMFILE:
      return EMFILE;
    case FILEIO_EFBIG:
      return EFBIG;
    case FILEIO_ENOSPC:
      return ENOSPC;
    case FILEIO_ESPIPE:
      return ESPIPE;
    case FILEIO_EROFS:
      return EROFS;
    case FILEIO_ENOSYS:
      return ENOSYS;
    case FILEIO_ENAMETOOLONG:
      return ENAMETOOLONG;
    // FILEIO_SUCCESS and FILEIO_EUNKNOWN have no host errno and give -1, as does a number that is
    // not in the enum.
    default:
      break;
    }
  return -1;
}

int
fileio_to_host_openflags (int fileio_open_flags, int *open_flags_p)
{
  int open_flags = 0;

  // The check precedes the translation, so on failure *OPEN_FLAGS_P is left untouched. 0x201
  // (create, write-only) passes, 0x4 gives -1.
  if (fileio_open_flags & ~FILEIO_O_SUPPORTED)
    return -1;

  if (fileio_open_flags & FILEIO_O_CREAT)
    open_flags |= O_CREAT;
  if (fileio_open_flags & FILEIO_O_EXCL)
    open_flags |= O_EXCL;
  if (fileio_open_flags & FILEIO_O_TRUNC)
    open_flags |= O_TRUNC;
  if (fileio_open_flags & FILEIO_O_APPEND)
    open_flags |= O_APPEND;
  if (fileio_open_flags & FILEIO_O_RDONLY)
    open_flags |= O_RDONLY;
  if (fileio_open_flags & FILEIO_O_WRONLY)
    open_flags |= O_WRONLY;
  if (fileio_open_flags & FILEIO_O_RDWR)
    open_flags |= O_RDWR;

  *open_flags_p = open_flags;
  return 0;
}

int
fileio_to_host_mode (int fileio_mode, mode_t *mode_p)
{
  mode_t mode = 0;

  // FILEIO_S_IFCHR is not in the supported set, so 020600 gives -1 here, although fileio_mode_pack
  // can produce it. 0100644 passes. *MODE_P is written only on success.
  if (fileio_mode & ~FILEIO_S_SUPPORTED)
    return -1;

  if (fileio_mode & FILEIO_S_IFREG)
    mode |= S_IFREG;
  if (fileio_mode & FILEIO_S_IFDIR)
    mode |= S_IFDIR;
  if (fileio_mode & FILEIO_S_IRUSR)
    mode |= S_IRUSR;
  if (fileio_mode & FILEIO_S_IWUSR)
    mode |= S_IWUSR;
  if (fileio_mode & FILEIO_S_IXUSR)
    mode |= S_IXUSR;
  if (fileio_mode & FILEIO_S_IRGRP)
    mode |= S_IRGRP;
  if (fileio_mode & FILEIO_S_IWGRP)
    mode |= S_IWGRP;
  if (fileio_mode & FILEIO_S_IXGRP)
    mode |= S_IXGRP;
  if (fileio_mode & FILEIO_S_IROTH)
    mode |= S_IROTH;
  if (fileio_mode & FILEIO_S_IWOTH)
    mode |= S_IWOTH;
  if (fileio_mode & FILEIO_S_IXOTH)
    mode |= S_IXOTH;

  *mode_p = mode;
  return 0;
}

/* MODE with only the types regular file, directory and character device
   and the permission bits.  */

static LONGEST
fileio_mode_pack (mode_t mode)
{
  mode_t tmode = 0;

  // The file type is one number within the mode, not a set of independent bits, so it needs the
  // S_IS macros. On Linux a socket is 0140000, which contains the bit of S_IFREG (0100000), and a
  // plain mask test would take it for a regular file. Types other than the three tested leave the
  // type bits zero.
  if (S_ISREG (mode))
    tmode |= FILEIO_S_IFREG;
  if (S_ISDIR (mode))
    tmode |= FILEIO_S_IFDIR;
  if (S_ISCHR (mode))
    tmode |= FILEIO_S_IFCHR;
  if (mode & S_IRUSR)
    tmode |= FILEIO_S_IRUSR;
  if (mode & S_IWUSR)
    tmode |= FILEIO_S_IWUSR;
  if (mode & S_IXUSR)
    tmode |= FILEIO_S_IXUSR;
  if (mode & S_IRGRP)
    tmode |= FILEIO_S_IRGRP;
  if (mode & S_IWGRP)
    tmode |= FILEIO_S_IWGRP;
  if (mode & S_IXGRP)
    tmode |= FILEIO_S_IXGRP;
  if (mode & S_IROTH)
    tmode |= FILEIO_S_IROTH;
  if (mode & S_IWOTH)
    tmode |= FILEIO_S_IWOTH;
  if (mode & S_IXOTH)
    tmode |= FILEIO_S_IXOTH;
  return tmode;
}

void
host_to_bigendian (LONGEST num, char *buf, int bytes)
{
  // The most significant byte goes first. With NUM 0x1234 and BYTES 4 the shifts are 24, 16, 8 and
  // 0, giving 00 00 12 34. Bits above the field's width are dropped without notice.
  for (int i = 0; i < bytes; ++i)
    buf[i] = (num >> (8 * (bytes - i - 1))) & 0xff;
}

void
host_to_fileio_stat (struct stat *st, struct fio_stat *fst)
{
  LONGEST blksize = st->st_blksize;
  LONGEST blocks = st->st_blocks;

  // Four-byte fields keep just the low 32 bits, so an inode number of 0x100000005 is stored as 5.
  host_to_bigendian ((LONGEST) st->st_dev, fst->fst_dev, 4);
  host_to_bigendian ((LONGEST) st->st_ino, fst->fst_ino, 4);
  host_to_bigendian (fileio_mode_pack (st->st_mode), fst->fst_mode, 4);
  host_to_bigendian ((LONGEST) st->st_nlink, fst->fst_nlink, 4);
  host_to_bigendian ((LONGEST) st->st_uid, fst->fst_uid, 4);
  host_to_bigendian ((LONGEST) st->st_gid, fst->fst_gid, 4);
  host_to_bigendian ((LONGEST) st->st_rdev, fst->fst_rdev, 4);
  // Eight bytes, so that sizes of 4 GiB and more survive.
  host_to_bigendian ((LONGEST) st->st_size, fst->fst_size, 8);
  host_to_bigendian (blksize, fst->fst_blksize, 8);
  host_to_bigendian (blocks, fst->fst_blocks, 8);
  // Times are whole seconds; any finer part the host records is not passed on.
  host_to_bigendian ((LONGEST) st->st_atime, fst->fst_atime, 4);
  host_to_bigendian ((LONGEST) st->st_mtime, fst->fst_mtime, 4);
  host_to_bigendian ((LONGEST) st->st_ctime, fst->fst_ctime, 4);
}
