// The BFD cache against real files: sharing by file identity (to the
// nanosecond), the sharing setting, target file names, files over target
// memory, section contents, CRCs, error messages and callbacks that throw.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "vorn/exec.h"
#include "vorn/process-stratum-target.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/vorn_bfd.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vornsupport/temp-dir.h"

namespace {

// Tests run against the process-wide BFD cache through two helpers: refcount looks inside the
// cache without taking a reference, and copy_program gives a test a file of its own to open or
// alter.
class VornBfdTest : public ::testing::Test
{
protected:
  // The environment is returned by reference and the fixture keeps just a pointer to it, so there
  // is nothing to release in a TearDown.
  void SetUp () override { console = &symbol_test_env (); }

  /* The reference count the cache keeps for ABFD, or 0 when untracked.  */
  static int refcount (bfd *abfd)
  {
    int count = 0;
    // The walk is not cut short on a match. A BFD that is not visited leaves the count at its
    // initial 0.
    vorn_bfd_iterate_all ([&] (bfd *b, const vorn_bfd_data *data)
      {
	if (b == abfd)
	  count = data->refc;
      });
    return count;
  }

  // Copies the "syms" program byte for byte into DIR. A test that writes into the file or counts
  // its holders needs a private copy, because other tests here open the original.
  static std::string copy_program (temp_dir &dir, const char *name)
  {
    std::ifstream in (test_program ("syms"), std::ios::binary);
    std::string bytes ((std::istreambuf_iterator<char> (in)),
		       std::istreambuf_iterator<char> ());
    return dir.file (name, bytes);
  }

  symbol_test_console *console;
};

TEST_F (VornBfdTest, SharingFollowsTheFileIdentity)
{
  // Declared before the BFD references, so it is destroyed after them and the files are let go
  // first.
  temp_dir dir;
  std::string path = copy_program (dir, "prog");

  vorn_bfd_ref_ptr first = vorn_bfd_open (path.c_str (), nullptr);
  ASSERT_NE (first, nullptr);
  vorn_bfd_ref_ptr second = vorn_bfd_open (path.c_str (), nullptr);
  EXPECT_EQ (first.get (), second.get ());
  // One count for FIRST and one for SECOND; the cache adds none for itself.
  EXPECT_EQ (refcount (first.get ()), 2);

  /* Rewritten within the same second, with the same size and inode: the
     nanoseconds and the change time tell it apart.  */
  {
    // Opening for both input and output keeps the old contents, where output alone would truncate
    // the file and change its size. The inner scope closes the stream, so the write reaches the
    // file before its times are read and set below.
    std::fstream f (path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp (0x100);
    f.put ('\0');
  }
  struct stat st;
  ASSERT_EQ (stat (path.c_str (), &st), 0);
  struct timespec times[2] = { st.st_atim, st.st_mtim };
  // The modulo keeps the value in the range utimensat accepts: 999999999 + 1 becomes 0, not
  // 1000000000. The seconds are left alone, so the new time differs in the nanoseconds only.
  times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
  ASSERT_EQ (utimensat (AT_FDCWD, path.c_str (), times, 0), 0);

  vorn_bfd_ref_ptr third = vorn_bfd_open (path.c_str (), nullptr);
  ASSERT_NE (third, nullptr);
  EXPECT_NE (third.get (), first.get ());
  /* The old file stays valid for its holders.  */
  EXPECT_EQ (refcount (first.get ()), 2);

  // The old and the new file now have separate entries under one path, so dropping SECOND takes
  // the old one from 2 to 1 and does not touch THIRD.
  second.reset ();
  EXPECT_EQ (refcount (first.get ()), 1);

  /* A "target:" name on a native target is the local file, shared.  */
  std::string target_name = "target:" + path;
  // The comparison is with THIRD, not FIRST: the prefixed name must lead to the file as it is now.
  // THIRD is known to be non-null, so equality also proves that this open succeeded.
  vorn_bfd_ref_ptr via_target = vorn_bfd_open (target_name.c_str (), nullptr);
  EXPECT_EQ (via_target.get (), third.get ());
}

TEST_F (VornBfdTest, SharingOffOpensTwice)
{
  temp_dir dir;
  std::string path = copy_program (dir, "prog");

  execute_command ("maintenance set bfd-sharing off", 0);
  vorn_bfd_ref_ptr first = vorn_bfd_open (path.c_str (), nullptr);
  vorn_bfd_ref_ptr second = vorn_bfd_open (path.c_str (), nullptr);
  // Turned on again before the first ASSERT, because a failing ASSERT returns from the test and
  // would leave sharing off for the tests that follow.
  execute_command ("maintenance set bfd-sharing on", 0);
  ASSERT_NE (first, nullptr);
  ASSERT_NE (second, nullptr);
  EXPECT_NE (first.get (), second.get ());
  // A count of 1, not 0, shows that an unshared BFD is still tracked by the cache.
  EXPECT_EQ (refcount (first.get ()), 1);

  console->take_stdout ();
  execute_command ("maintenance show bfd-sharing", 0);
  EXPECT_EQ (console->take_stdout (), "BFD sharing is on.\n");
}

TEST_F (VornBfdTest, OpenFailuresLeaveTheReason)
{
  temp_dir dir;
  vorn_bfd_ref_ptr missing = vorn_bfd_open ((dir.path + "/none").c_str (),
					    nullptr);
  EXPECT_EQ (missing, nullptr);
  // This error code refers the caller to errno, so the failed open must also leave errno as the
  // system call set it.
  EXPECT_EQ (bfd_get_error (), bfd_error_system_call);
  EXPECT_EQ (errno, ENOENT);

  /* A directory is no object file, and refusing it keeps no descriptor
     open, however often it is tried.  */
  auto open_descriptors = [] ()
    {
      int n = 0;
      // F_GETFD fails with -1 on a number that is not open, so each comparison adds 1 for an open
      // descriptor and 0 otherwise. Descriptors from 4096 up are not counted.
      for (int fd = 0; fd < 4096; fd++)
	n += fcntl (fd, F_GETFD) != -1;
      return n;
    };
  int before = open_descriptors ();
  // Twenty tries make a leak plain: one lost descriptor per failure would raise the count by 20,
  // more than a few unrelated closes could hide.
  for (int i = 0; i < 20; i++)
    {
      vorn_bfd_ref_ptr directory = vorn_bfd_open (dir.path.c_str (), nullptr);
      EXPECT_EQ (directory, nullptr);
      EXPECT_EQ (bfd_get_error (), bfd_error_file_not_recognized);
    }
  /* Fewer is fine: the fixture's own files may be let go meanwhile.  */
  EXPECT_LE (open_descriptors (), before);
}

TEST_F (VornBfdTest, SectionIndexesCountTheSpecialSections)
{
  vorn_bfd_ref_ptr abfd = vorn_bfd_open (test_program ("syms").c_str (),
					 nullptr);
  ASSERT_NE (abfd, nullptr);
  // BFD fills in the section list when it recognizes the format, so this must come before the
  // sections are counted or looked up.
  ASSERT_TRUE (bfd_check_format (abfd.get (), bfd_object));
  int n = bfd_count_sections (abfd.get ());

  EXPECT_EQ (vorn_bfd_count_sections (abfd.get ()), n + 4);
  struct Case { asection *sect; int index; };
  // The special sections are numbered after the file's own, in the order common, undefined,
  // absolute, indirect. With n = 30 they get 30 to 33, which is why the count is n + 4. A null
  // section gives -1, which cannot clash with a real index.
  const Case cases[] = {
    { bfd_com_section_ptr, n },
    { bfd_und_section_ptr, n + 1 },
    { bfd_abs_section_ptr, n + 2 },
    { bfd_ind_section_ptr, n + 3 },
    { nullptr, -1 },
    { abfd->sections, 0 },
    { bfd_get_section_by_name (abfd.get (), ".text"),
      (int) bfd_get_section_by_name (abfd.get (), ".text")->index },
  };
  for (const Case &c : cases)
    EXPECT_EQ (vorn_bfd_section_index (abfd.get (), c.sect), c.index);

  /* An executable carries no relocation sections to apply.  */
  EXPECT_FALSE (vorn_bfd_requires_relocations (abfd.get ()));
}

TEST_F (VornBfdTest, SectionContentsAndCrc)
{
  std::string path = test_program ("syms");
  vorn_bfd_ref_ptr abfd = vorn_bfd_open (path.c_str (), nullptr);
  ASSERT_TRUE (bfd_check_format (abfd.get (), bfd_object));

  /* A large section is mapped, a small one read; both once.  */
  for (const char *name : { ".text", ".data", ".dynstr" })
    {
      asection *sect = bfd_get_section_by_name (abfd.get (), name);
      ASSERT_NE (sect, nullptr) << name;
      bfd_size_type size = 0;
      const vorn_byte *data = vorn_bfd_map_section (sect, &size);
      ASSERT_NE (data, nullptr) << name;
      EXPECT_EQ (size, bfd_section_size (sect));

      std::vector<vorn_byte> copy;
      // Reads the same section a second way, into a buffer the caller owns, to check the mapped
      // bytes against it.
      ASSERT_TRUE (vorn_bfd_get_full_section_contents (abfd.get (), sect,
						       &copy));
      EXPECT_EQ (std::vector<vorn_byte> (data, data + size), copy) << name;
      bfd_size_type again_size;
      // The same pointer comes back, so the bytes belong to the BFD's cached section data and
      // callers must not free them.
      EXPECT_EQ (vorn_bfd_map_section (sect, &again_size), data);
    }

  std::ifstream in (path, std::ios::binary);
  std::string bytes ((std::istreambuf_iterator<char> (in)),
		     std::istreambuf_iterator<char> ());
  // Computed from the raw bytes of the whole file, headers included, independently of the BFD. The
  // CRC under test must cover the same range, although sections have already been read through
  // that BFD.
  unsigned long expected = crc32 (0, (const Bytef *) bytes.data (),
				  bytes.size ());
  unsigned long crc = 0;
  ASSERT_TRUE (vorn_bfd_crc (abfd.get (), &crc));
  EXPECT_EQ (crc, expected);
}

TEST_F (VornBfdTest, DebugLinkSections)
{
  temp_dir dir;
  std::string prog = test_program ("syms");
  struct Case
  {
    const char *what;
    std::string contents;	/* Of .gnu_debuglink; "" for none.  */
    const char *name;		/* Null when no link is read.  */
    unsigned long crc;
  };
  // The CRC is stored least significant byte first: 78 56 34 12 reads as 0x12345678.
  const std::string crc_bytes ("\x78\x56\x34\x12", 4);
  // A link is a name, its NUL, padding to a multiple of four, then four CRC bytes. "ab.debug" and
  // its NUL take 9 bytes, so the CRC starts at 12; "abc" takes 4 and needs no padding. "abcdefg"
  // fills 8 bytes and leaves nothing for the CRC. The explicit lengths keep the embedded NULs,
  // which would otherwise end the string.
  const Case cases[] = {
    { "no section", "", nullptr, 0 },
    { "name padded to four", std::string ("ab.debug\0\0\0\0", 12) + crc_bytes,
      "ab.debug", 0x12345678 },
    { "name of three bytes", std::string ("abc\0", 4) + crc_bytes,
      "abc", 0x12345678 },
    { "no NUL in the section", "no-nul-at-all-here", nullptr, 0 },
    { "no room for the CRC", std::string ("abcdefg\0", 8), nullptr, 0 },
    { "CRC cut short", std::string ("abc\0\x78\x56", 6), nullptr, 0 },
    { "empty name", std::string ("\0\0\0\0", 4) + crc_bytes, nullptr, 0 },
  };
  int n = 0;
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      std::string path = prog;
      if (!c.contents.empty ())
	{
	  std::string section = dir.file ("link" + std::to_string (n),
					  c.contents);
	  // The number goes up only after both names are built, so the section file and the program of
	  // one case share it and no two cases share a path.
	  path = dir.path + "/linked" + std::to_string (n++);
	  run_tool ("objcopy --add-section .gnu_debuglink=" + section + " "
		    + prog + " " + path);
	}
      vorn_bfd_ref_ptr abfd = vorn_bfd_open (path.c_str (), nullptr);
      ASSERT_TRUE (bfd_check_format (abfd.get (), bfd_object));
      unsigned long crc = 0;
      vorn::unique_xmalloc_ptr<char> name
	= vorn_bfd_get_debug_link (abfd.get (), &crc);
      // The CRC is compared only when a name is expected; without a link its value is not checked.
      if (c.name == nullptr)
	EXPECT_EQ (name, nullptr);
      else
	{
	  ASSERT_NE (name, nullptr);
	  EXPECT_STREQ (name.get (), c.name);
	  EXPECT_EQ (crc, c.crc);
	}
    }
}

TEST_F (VornBfdTest, ErrorMessages)
{
  EXPECT_EQ (vorn_bfd_errmsg (bfd_error_wrong_format, nullptr),
	     bfd_errmsg (bfd_error_wrong_format));

  // Shaped like the list bfd_check_format_matches hands back: one allocated array ended by a null
  // pointer. The strings are literals here, so they must not be freed one by one.
  char **matching = XNEWVEC (char *, 3);
  matching[0] = (char *) "elf64-x86-64";
  matching[1] = (char *) "elf64-little";
  matching[2] = nullptr;
  EXPECT_EQ (vorn_bfd_errmsg (bfd_error_file_ambiguously_recognized,
			      matching),
	     std::string (bfd_errmsg (bfd_error_file_ambiguously_recognized))
	     + ".\nMatching formats: elf64-x86-64 elf64-little.\n"
	       "Use \"set tolvtarget format-name\" to specify the format.");
}

/* A target whose memory is one buffer at 0x1000.  */
struct buffer_target final : public process_stratum_target
{
  const target_info &info () const override
  {
    // Static because it is returned by reference and must outlive the call.
    static const target_info i = { "buffer", "Test buffer", "" };
    return i;
  }
  enum strata stratum () const override { return process_stratum; }
  bool has_memory () override { return true; }

  // OBJECT and ANNEX are ignored, so reads of different kinds are served from the one buffer.
  // Writes arrive with a null READBUF and are refused, as are reads that start outside the buffer.
  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override
  {
    if (readbuf == nullptr || offset < base || offset >= base + bytes.size ())
      return TARGET_XFER_E_IO;
    // A read that crosses the end is shortened and still succeeds: with 100 bytes, 16 asked for at
    // offset 96 give 4. The caller learns the real length from XFERED_LEN.
    ULONGEST n = std::min<ULONGEST> (len, base + bytes.size () - offset);
    memcpy (readbuf, bytes.data () + (offset - base), n);
    *xfered_len = n;
    return TARGET_XFER_OK;
  }

  // Must agree with the address the test passes to vorn_bfd_open_from_target_memory.
  CORE_ADDR base = 0x1000;
  std::string bytes;
};

TEST_F (VornBfdTest, FileOverTargetMemory)
{
  std::ifstream in (test_program ("syms"), std::ios::binary);
  buffer_target target;
  target.bytes.assign ((std::istreambuf_iterator<char> (in)),
		       std::istreambuf_iterator<char> ());
  current_inferior ()->push_target (&target);
  // TARGET is a local object, so it has to leave the inferior's target stack before it is
  // destroyed. ABFD is declared later and is therefore released first, while the target can still
  // be read.
  SCOPE_EXIT { current_inferior ()->unpush_target (&target); };

  vorn_bfd_ref_ptr abfd
    = vorn_bfd_open_from_target_memory (0x1000, target.bytes.size (),
					nullptr);
  ASSERT_NE (abfd, nullptr);
  EXPECT_STREQ (bfd_get_filename (abfd.get ()), "<in-memory@0x1000>");
  EXPECT_TRUE (bfd_check_format (abfd.get (), bfd_object));

  /* Reads stop at the end of the buffer.  */
  struct Case { file_ptr offset, len, expected; };
  // A read well inside, one that runs 12 bytes past the end, and one that starts exactly at the
  // end and gets nothing.
  const Case cases[] = {
    { 0, 16, 16 },
    { (file_ptr) target.bytes.size () - 4, 16, 4 },
    { (file_ptr) target.bytes.size (), 16, 0 },
  };
  for (const Case &c : cases)
    {
      vorn_byte buf[16];
      ASSERT_EQ (bfd_seek (abfd.get (), c.offset, SEEK_SET), 0);
      EXPECT_EQ ((file_ptr) bfd_bread (buf, c.len, abfd.get ()), c.expected)
	<< c.offset;
    }
}

/* A stream whose reads throw a debugger error.  */

static void *
throwing_open (bfd *, void *closure)
{
  // A null result would mean that the open failed, so the test passes the address of a real object
  // even though nothing reads it.
  return closure;
}

static file_ptr
throwing_pread (bfd *, void *, void *, file_ptr, file_ptr)
{
  // Throws, so control does not reach the end of the function and no value is returned.
  error (_("the stream broke"));
}

static int
throwing_stat (bfd *, void *, struct stat *sb)
{
  // Clears the fields the test does not care about; the size is then set to nonzero so that the
  // stream does not look empty.
  memset (sb, 0, sizeof (*sb));
  sb->st_size = 4096;
  return 0;
}

// BFD is C code, and a C++ exception must not unwind through its frames. An error thrown in a
// callback is therefore held back until control has returned from the library, and
// vorn_bfd_rethrow_pending raises it there.
TEST_F (VornBfdTest, CallbackExceptionsWaitForTheLibrary)
{
  static int closure;
  try
    {
      vorn_bfd_ref_ptr abfd
	= vorn_bfd_openr_iovec ("broken", nullptr, throwing_open, &closure,
				throwing_pread, nullptr, throwing_stat);
      ASSERT_NE (abfd, nullptr);
      /* The library sees a failed read and returns; then the error is
	 raised.  */
      EXPECT_FALSE (bfd_check_format (abfd.get (), bfd_object));
      vorn_bfd_rethrow_pending ();
      // Reached only if the pending error was lost, since the call above is expected to throw.
      ADD_FAILURE () << "no error raised";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (), "the stream broke");
    }
  /* Nothing is left pending.  */
  vorn_bfd_rethrow_pending ();
}

} // namespace
