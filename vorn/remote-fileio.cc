// File-I/O requests of the program on the stub ("F" packets): system
// calls that the debugger performs on the host for the program.

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vornsupport/fileio.h"

#include <string.h>
#include <sys/stat.h>

#include <string>

void
remote_fileio_reset ()
{
}

void
remote_fileio_request (remote_target *remote, char *buf,
		       int is_ctrlc_pending)
{
  /* No host call is performed for the program yet: every request fails
     with "not implemented", which the program sees as ENOSYS.  */
  std::string reply = string_printf ("F-1,%x", FILEIO_ENOSYS);
  if (is_ctrlc_pending)
    reply += ",C";
  remote->putpkt (reply.c_str ());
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
