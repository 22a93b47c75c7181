// Conversions between host values and the File-I/O extension's values.

#include "vornsupport/fileio.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>

namespace {

// Checks conversions between host values and File-I/O values against literal expectations. Error
// numbers go through one table in both directions. Open flags and modes are converted towards the
// host only, through a status return and an output argument. A stat record goes the other way and
// is read back byte by byte. The tests share no state, so their order does not matter.
TEST (fileio_test, error_codes)
{
  struct Case
  {
    int host;
    fileio_error fileio;
  };
  static const Case cases[] = {
    { EPERM, FILEIO_EPERM }, { ENOENT, FILEIO_ENOENT },
    { EINTR, FILEIO_EINTR }, { EIO, FILEIO_EIO }, { EBADF, FILEIO_EBADF },
    { EACCES, FILEIO_EACCES }, { EFAULT, FILEIO_EFAULT },
    { EBUSY, FILEIO_EBUSY }, { EEXIST, FILEIO_EEXIST },
    { ENODEV, FILEIO_ENODEV }, { ENOTDIR, FILEIO_ENOTDIR },
    { EISDIR, FILEIO_EISDIR }, { EINVAL, FILEIO_EINVAL },
    { ENFILE, FILEIO_ENFILE }, { EMFILE, FILEIO_EMFILE },
    { EFBIG, FILEIO_EFBIG }, { ENOSPC, FILEIO_ENOSPC },
    { ESPIPE, FILEIO_ESPIPE }, { EROFS, FILEIO_EROFS },
    { 38, FILEIO_ENOSYS }, { 36, FILEIO_ENAMETOOLONG },
  };
  for (const Case &c : cases)
    {
      EXPECT_EQ (host_to_fileio_error (c.host), c.fileio) << c.host;
      EXPECT_EQ (fileio_error_to_host (c.fileio), c.host) << c.host;
    }
  EXPECT_EQ (FILEIO_ENOSYS, 88);
  EXPECT_EQ (FILEIO_ENAMETOOLONG, 91);
  // Host numbers without a counterpart, 0 included, collapse into FILEIO_EUNKNOWN, so the mapping
  // is not reversible there: 3 becomes FILEIO_EUNKNOWN, which converts back to -1.
  EXPECT_EQ (host_to_fileio_error (0), FILEIO_EUNKNOWN);
  EXPECT_EQ (host_to_fileio_error (3), FILEIO_EUNKNOWN);
  EXPECT_EQ (fileio_error_to_host (FILEIO_EUNKNOWN), -1);
  EXPECT_EQ (fileio_error_to_host (FILEIO_SUCCESS), -1);
}

TEST (fileio_test, open_flags_and_modes)
{
  int flags = -1;
  EXPECT_EQ (fileio_to_host_openflags (0x10, &flags), -1);
  // 0x601 is 0x400 + 0x200 + 0x1, and 0x80a below is 0x800 + 0x8 + 0x2: an access mode plus two
  // flag bits each.
  EXPECT_EQ (fileio_to_host_openflags (0x601, &flags), 0);
  EXPECT_EQ (flags, O_WRONLY | O_CREAT | O_TRUNC);
  EXPECT_EQ (fileio_to_host_openflags (0x80a, &flags), 0);
  EXPECT_EQ (flags, O_RDWR | O_APPEND | O_EXCL);
  EXPECT_EQ (fileio_to_host_openflags (0, &flags), 0);
  EXPECT_EQ (flags, O_RDONLY);

  mode_t mode = 0;
  EXPECT_EQ (fileio_to_host_mode (0100644, &mode), 0);
  EXPECT_EQ (mode, (mode_t) (S_IFREG | 0644));
  EXPECT_EQ (fileio_to_host_mode (040755, &mode), 0);
  EXPECT_EQ (mode, (mode_t) (S_IFDIR | 0755));
  // A character-device type is refused here, although host_to_fileio_stat emits it (020600 below),
  // so the two directions do not accept the same modes.
  EXPECT_EQ (fileio_to_host_mode (020644, &mode), -1);
  EXPECT_EQ (fileio_to_host_mode (04755, &mode), -1);
}

TEST (fileio_test, stat_record_is_big_endian)
{
  struct stat st = {};
  // Five significant bytes for a four-byte field: the leading 01 is lost and 0x02030405 remains.
  st.st_dev = 0x0102030405ULL;
  st.st_ino = 7;
  st.st_mode = S_IFREG | S_ISUID | 0640;
  st.st_nlink = 1;
  st.st_size = 0x0102030405060708LL;
  st.st_blksize = 4096;
  st.st_blocks = 3;
  st.st_mtime = 0x11223344;

  struct fio_stat fst;
  host_to_fileio_stat (&st, &fst);
  const unsigned char *b = (const unsigned char *) &fst;

  // Assembles the value most significant byte first, so the result does not depend on the host's
  // byte order.
  auto field = [&] (int offset, int len) {
    unsigned long long v = 0;
    for (int i = 0; i < len; i++)
      v = (v << 8) | b[offset + i];
    return v;
  };
  EXPECT_EQ (field (0, 4), 0x02030405u);
  EXPECT_EQ (field (4, 4), 7u);
  // The S_ISUID bit set above is dropped; file type and permissions stay.
  EXPECT_EQ (field (8, 4), 0100640u);
  EXPECT_EQ (field (12, 4), 1u);
  EXPECT_EQ (field (28, 8), 0x0102030405060708ULL);
  EXPECT_EQ (field (36, 8), 4096u);
  EXPECT_EQ (field (44, 8), 3u);
  EXPECT_EQ (field (56, 4), 0x11223344u);

  // Other file types keep only their permission bits.
  st.st_mode = S_IFIFO | 0600;
  host_to_fileio_stat (&st, &fst);
  EXPECT_EQ (field (8, 4), 0600u);
  st.st_mode = S_IFCHR | 0600;
  host_to_fileio_stat (&st, &fst);
  EXPECT_EQ (field (8, 4), 020600u);
}

} // namespace
