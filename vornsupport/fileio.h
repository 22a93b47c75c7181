/* Host values and the fixed values of the remote protocol's File-I/O
   extension.  */

#ifndef VORNSUPPORT_FILEIO_H
#define VORNSUPPORT_FILEIO_H

#include <sys/stat.h>

#include "vornsupport/common-types.h"

/* Fixes the numbers and the record layout of the File-I/O extension and declares the converters
   between them and the host's values. The enum and macro values are shared with the other side of
   the protocol, so they must not follow the host's headers. The record's fields are char arrays
   instead of integers, which keeps host padding and byte order out of it; host_to_fileio_stat
   fills them. */
enum fileio_error
{
  FILEIO_SUCCESS = 0,
  FILEIO_EPERM = 1,
  FILEIO_ENOENT = 2,
  FILEIO_EINTR = 4,
  FILEIO_EIO = 5,
  FILEIO_EBADF = 9,
  FILEIO_EACCES = 13,
  FILEIO_EFAULT = 14,
  FILEIO_EBUSY = 16,
  FILEIO_EEXIST = 17,
  FILEIO_ENODEV = 19,
  FILEIO_ENOTDIR = 20,
  FILEIO_EISDIR = 21,
  FILEIO_EINVAL = 22,
  FILEIO_ENFILE = 23,
  FILEIO_EMFILE = 24,
  FILEIO_EFBIG = 27,
  FILEIO_ENOSPC = 28,
  FILEIO_ESPIPE = 29,
  FILEIO_EROFS = 30,
  /* This value and the next differ from the usual Linux errno numbers (38 and 36), so a cast
     cannot replace the conversion functions. */
  FILEIO_ENOSYS = 88,
  FILEIO_ENAMETOOLONG = 91,
  /* Catch-all for host errors without a number of their own; it does not convert back to an errno. */
  FILEIO_EUNKNOWN = 9999,
};

/* Open flags.  */
#define FILEIO_O_RDONLY 0x0
/* Read-only is the value 0, that is, neither this bit nor FILEIO_O_RDWR set. */
#define FILEIO_O_WRONLY 0x1
#define FILEIO_O_RDWR 0x2
#define FILEIO_O_APPEND 0x8
#define FILEIO_O_CREAT 0x200
#define FILEIO_O_TRUNC 0x400
#define FILEIO_O_EXCL 0x800
/* The mask comes to 0xe0b. FILEIO_O_RDONLY is left out because it would add no bit. */
#define FILEIO_O_SUPPORTED (FILEIO_O_WRONLY | FILEIO_O_RDWR \
			    | FILEIO_O_APPEND | FILEIO_O_CREAT \
			    | FILEIO_O_TRUNC | FILEIO_O_EXCL)

/* Mode bits.  */
#define FILEIO_S_IFREG 0100000
#define FILEIO_S_IFDIR 040000
#define FILEIO_S_IFCHR 020000
#define FILEIO_S_IRUSR 0400
#define FILEIO_S_IWUSR 0200
#define FILEIO_S_IXUSR 0100
#define FILEIO_S_IRWXU 0700
#define FILEIO_S_IRGRP 040
#define FILEIO_S_IWGRP 020
#define FILEIO_S_IXGRP 010
#define FILEIO_S_IRWXG 070
#define FILEIO_S_IROTH 04
#define FILEIO_S_IWOTH 02
#define FILEIO_S_IXOTH 01
#define FILEIO_S_IRWXO 07
/* The mask comes to 0140777. It lacks FILEIO_S_IFCHR, so fileio_to_host_mode refuses character
   devices. */
#define FILEIO_S_SUPPORTED (FILEIO_S_IFREG | FILEIO_S_IFDIR \
			    | FILEIO_S_IRWXU | FILEIO_S_IRWXG \
			    | FILEIO_S_IRWXO)

#define FIO_INT_LEN 4
#define FIO_UINT_LEN 4
#define FIO_MODE_LEN 4
#define FIO_TIME_LEN 4
#define FIO_LONG_LEN 8
#define FIO_ULONG_LEN 8

/* Arrays of char have alignment 1, so a struct made of them gets no padding between fields. */
typedef char fio_int_t[FIO_INT_LEN];
typedef char fio_uint_t[FIO_UINT_LEN];
typedef char fio_mode_t[FIO_MODE_LEN];
typedef char fio_time_t[FIO_TIME_LEN];
typedef char fio_long_t[FIO_LONG_LEN];
typedef char fio_ulong_t[FIO_ULONG_LEN];

/* The extension's stat record: 64 bytes of big-endian fields.  */

struct fio_stat
{
  fio_uint_t fst_dev;
  fio_uint_t fst_ino;
  fio_mode_t fst_mode;
  fio_uint_t fst_nlink;
  fio_uint_t fst_uid;
  fio_uint_t fst_gid;
  fio_uint_t fst_rdev;
  fio_ulong_t fst_size;
  fio_ulong_t fst_blksize;
  fio_ulong_t fst_blocks;
  fio_time_t fst_atime;
  fio_time_t fst_mtime;
  fio_time_t fst_ctime;
};

/* Seven 4-byte fields, three of 8 and three of 4: 28 + 24 + 12 = 64. This catches a changed width,
   but not two swapped fields of equal size. */
static_assert (sizeof (fio_stat) == 64);

extern fileio_error host_to_fileio_error (int error);

/* The host errno of ERROR, or -1.  */
extern int fileio_error_to_host (fileio_error error);

/* Convert open flags; -1 for an unsupported bit.  */
extern int fileio_to_host_openflags (int fflags, int *flags);

/* Convert a mode; -1 for an unsupported bit.  */
extern int fileio_to_host_mode (int fmode, mode_t *mode);

extern void host_to_fileio_stat (struct stat *st, struct fio_stat *fst);

/* Store NUM big-endian in the LEN bytes at BUF.  */
extern void host_to_bigendian (LONGEST num, char *buf, int bytes);

#endif /* VORNSUPPORT_FILEIO_H */
