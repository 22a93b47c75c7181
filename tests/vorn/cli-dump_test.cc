// Dump and restore: the raw and bfd writers, files written in each format
// and read back into a memory of the test's own, the restore ranges, and
// files that are not what they claim to be.

#include "vorn/cli/cli-dump.h"

#include <gtest/gtest.h>

#include <bfd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "vorn/interps.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vornsupport/common-exceptions.h"
#include "tests/vorn/test_console.h"
#include "tests/vorn/test_errors.h"

// Writes the sample bytes with dump_bfd_file or dump_binary_file into a temporary directory,
// restores the file through a callback and compares what arrived. The callback is usually
// fake_memory::write, so a restore touches no real target and a test can inspect the addresses,
// the bytes and the attempted calls. Printed text and warnings share one temporary stream, which
// output() drains, while thrown errors are compared as text through error_of. The suite set-up has
// to run before the per-test set-up, which installs a console and selects the "console"
// interpreter by name.
void _initialize_cli_interp ();

namespace {

/* A target memory of single bytes; a write to an address in FAIL_AT
   fails with EIO.  */
struct fake_memory
{
  // Keyed by address, so size () is the number of distinct bytes written. Comparing it with the
  // expected count shows that nothing landed outside the expected range.
  std::map<CORE_ADDR, vorn_byte> bytes;
  // One entry for each call, failed ones included, so an empty list means that no write was even
  // attempted.
  std::vector<std::pair<CORE_ADDR, ssize_t>> writes;
  // The default is the highest address, which no test here writes to. It is compared with the
  // start of a write only: a write that begins lower and runs across this address succeeds.
  CORE_ADDR fail_at = (CORE_ADDR) -1;

  int write (CORE_ADDR addr, const vorn_byte *buf, ssize_t len)
  {
    // Logged before the failure check, so a refused write leaves an entry here but no bytes.
    writes.emplace_back (addr, len);
    if (addr == fail_at)
      return EIO;
    for (ssize_t i = 0; i < len; i++)
      bytes[addr + i] = buf[i];
    return 0;
  }

  /* LEN bytes from ADDR, 0xee where nothing was written.  */
  std::vector<vorn_byte> read (CORE_ADDR addr, size_t len) const
  {
    std::vector<vorn_byte> out;
    for (size_t i = 0; i < len; i++)
      {
	auto it = bytes.find (addr + i);
	out.push_back (it == bytes.end () ? 0xee : it->second);
      }
    return out;
  }
};

// Returns the whole file as a string. Binary mode keeps the CR LF pairs that the Verilog test
// compares; a file that cannot be opened reads as an empty string.
std::string
read_file (const std::string &name)
{
  std::ifstream in (name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf ();
  return ss.str ();
}

// Replaces any earlier contents. The stream is closed when the function returns, so the caller can
// hand the file to a restore at once. TEXT is a std::string with its own length and is written in
// full.
void
write_file (const std::string &name, const std::string &text)
{
  std::ofstream out (name, std::ios::binary);
  out << text;
}

/* An S1 record of DATA at ADDR, with its checksum.  */
std::string
s1_record (unsigned addr, const std::vector<vorn_byte> &data)
{
  // The count covers the two address bytes, the data and the checksum byte, hence the 3. ADDR has
  // to fit in 16 bits, since the record has room for four address digits.
  unsigned count = data.size () + 3;
  unsigned sum = count + (addr >> 8) + (addr & 0xff);
  char buf[16];
  snprintf (buf, sizeof buf, "S1%02X%04X", count, addr);
  std::string line = buf;
  for (vorn_byte b : data)
    {
      snprintf (buf, sizeof buf, "%02X", b);
      line += buf;
      sum += b;
    }
  // The checksum is the ones' complement of the low byte of the sum. For { 1, 2, 3 } at 0x0010 the
  // count is 6, the sum is 6 + 0x10 + 6 = 0x1c, and the record ends in E3.
  snprintf (buf, sizeof buf, "%02X\n", ~sum & 0xff);
  return line + buf;
}

// Eighteen (0x12) different bytes, none of them 0xee, so a shifted, swapped or missing byte cannot
// pass for a correct one when fake_memory::read fills gaps with 0xee.
const std::vector<vorn_byte> sample = { 0x10, 0x21, 0x32, 0x43, 0x54, 0x65,
					0x76, 0x87, 0x98, 0xa9, 0xba, 0xcb,
					0xdc, 0xed, 0xfe, 0x0f, 0x01, 0x02 };

// Gives each test its own directory and console, so neither files nor printed text carry over from
// one test to the next. The BFD library and the interpreter are set up once for the suite.
class CliDumpTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    bfd_init ();
    _initialize_cli_interp ();
  }

  void SetUp () override
  {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/cli-dump-test-XXXXXX";
    ASSERT_NE (mkdtemp (tmpl), nullptr);
    m_dir = tmpl;
    m_in = tmpfile ();
    m_out = tmpfile ();
    // The same stream serves for output and errors. Warnings therefore appear among the ordinary
    // messages in the order they were printed, which the failed write test relies on.
    m_ui = new ui (m_in, m_out, m_out);
    main_ui = current_ui = m_ui;
    set_top_level_interpreter ("console");
  }

  void TearDown () override
  {
    // The globals are cleared before the streams are closed, so that nothing can print through a
    // console whose files are gone.
    current_ui = main_ui = nullptr;
    fclose (m_in);
    fclose (m_out);
    std::string cmd = "rm -rf '" + m_dir + "'";
    EXPECT_EQ (system (cmd.c_str ()), 0);
  }

  std::string path (const char *name) const
  {
    return m_dir + "/" + name;
  }

  /* What the commands printed since the last call.  */
  std::string output ()
  {
    // Text still held in the output buffer would otherwise be missing from the stream when it is
    // read.
    vorn_flush (vorn_stdout);
    std::string text = take_stream (m_out);
    /* Warnings start on a new line until the console is fully set up.  */
    std::string::size_type p;
    // Removes one of the two newlines before a warning that follows other text. Every pass
    // shortens the text, so the loop ends.
    while ((p = text.find ("\n\nwarning: ")) != std::string::npos)
      text.erase (p, 1);
    // A warning that comes first has a single newline in front of it, which the loop above does
    // not match.
    if (text.compare (0, 10, "\nwarning: ") == 0)
      text.erase (0, 1);
    return text;
  }

  std::string m_dir;
  FILE *m_in, *m_out;
  struct ui *m_ui;
};

TEST_F (CliDumpTest, EachBfdFormatReadsBackAtItsAddress)
{
  struct Case
  {
    const char *target;
    CORE_ADDR vaddr;
  };
  // The addresses vary the record forms needed: 0x12345678 does not fit the 16-bit address of an
  // S1 record, and 0x10000 is just past what a plain Intel hex record can address. Zero checks
  // that an address of 0 is restored like any other.
  const Case cases[] = {
    { "srec", 0x1000 },
    { "srec", 0x12345678 },
    { "ihex", 0x2000 },
    { "ihex", 0x10000 },
    { "tekhex", 0x3000 },
    { "srec", 0 },
  };
  for (const Case &c : cases)
    {
      std::string file = path ("dump.out");
      // Each round writes to the same name; mode "wb" replaces the file of the round before.
      dump_bfd_file (file.c_str (), "wb", c.target, c.vaddr, sample.data (),
		     sample.size ());

      fake_memory mem;
      // With zero for offset, start and end, the data goes back to the addresses stored in the
      // file, without limits.
      restore_bfd_file (file.c_str (), 0, 0, 0,
			[&] (CORE_ADDR a, const vorn_byte *b, ssize_t l)
			{ return mem.write (a, b, l); });
      EXPECT_EQ (mem.read (c.vaddr, sample.size ()), sample) << c.target;
      EXPECT_EQ (mem.bytes.size (), sample.size ()) << c.target;

      // The printed end is exclusive: 18 bytes at 0x1000 give "0x1000 to 0x1012". Without an
      // offset or range, the message has no "into memory" part.
      char line[128];
      snprintf (line, sizeof line, "Restoring section %s (0x%lx to 0x%lx)\n",
		c.target == std::string ("tekhex") ? ".newsec" : ".sec1",
		(unsigned long) c.vaddr,
		(unsigned long) (c.vaddr + sample.size ()));
      EXPECT_EQ (output (), line) << c.target;
    }
}

TEST_F (CliDumpTest, VerilogIsWrittenAsAddressAndBytes)
{
  std::string file = path ("dump.v");
  // Four bytes are enough to show the layout: an address line of eight hex digits after "@", then
  // the bytes, both lines ended by CR LF.
  dump_bfd_file (file.c_str (), "wb", "verilog", 0x40, sample.data (), 4);
  EXPECT_EQ (read_file (file), "@00000040\r\n10 21 32 43\r\n");
}

TEST_F (CliDumpTest, RestoreRangesAndOffset)
{
  std::string file = path ("dump.srec");
  // The section covers 0x100 up to, but not including, 0x112. The ranges in the cases below are
  // measured against these two addresses.
  dump_bfd_file (file.c_str (), "wb", "srec", 0x100, sample.data (),
		 sample.size ());

  struct Case
  {
    // START and END are addresses as stored in the file, and OFFSET is added afterwards to get the
    // memory address. An END of 0 means no upper limit.
    CORE_ADDR offset, start, end;
    CORE_ADDR written_at;
    size_t first_byte, count;
    const char *printed;
  };
  // With START 0x102 and END 0x108, the first two bytes are passed over and 0x108 - 0x102 = 6
  // bytes are written. An END of 0x1000 lies past the section and cuts nothing, so with offset
  // 0x10 all 18 bytes land at 0x110.
  const Case cases[] = {
    { 0x1000, 0, 0, 0x1100, 0, 18,
      "Restoring section .sec1 (0x100 to 0x112) into memory (0x1100 to "
      "0x1112)\n" },
    { 0, 0x104, 0, 0x104, 4, 14,
      "Restoring section .sec1 (0x100 to 0x112) into memory (0x104 to "
      "0x112)\n" },
    { 0, 0x102, 0x108, 0x102, 2, 6,
      "Restoring section .sec1 (0x100 to 0x112) into memory (0x102 to "
      "0x108)\n" },
    { 0x10, 0, 0x1000, 0x110, 0, 18,
      "Restoring section .sec1 (0x100 to 0x112) into memory (0x110 to "
      "0x122)\n" },
    /* Entirely below START, or at or above END.  */
    { 0, 0x112, 0, 0, 0, 0, "skipping section .sec1...\n" },
    { 0, 0, 0x100, 0, 0, 0, "skipping section .sec1...\n" },
  };
  for (const Case &c : cases)
    {
      fake_memory mem;
      restore_bfd_file (file.c_str (), c.offset, c.start, c.end,
			[&] (CORE_ADDR a, const vorn_byte *b, ssize_t l)
			{ return mem.write (a, b, l); });
      EXPECT_EQ (output (), c.printed);
      std::vector<vorn_byte> expected (sample.begin () + c.first_byte,
				       sample.begin () + c.first_byte
				       + c.count);
      EXPECT_EQ (mem.read (c.written_at, c.count), expected) << c.printed;
      // For skipped sections the comparison above is between two empty vectors, so this count is
      // what shows that nothing was written.
      EXPECT_EQ (mem.bytes.size (), c.count) << c.printed;
    }
}

TEST_F (CliDumpTest, FailedWriteWarnsAndTheNextSectionFollows)
{
  /* Two records far apart make two sections.  */
  std::string file = path ("two.srec");
  // The final S9 record ends the file. Its checksum follows the same rule as in s1_record: the sum
  // is 3, and its complement is FC.
  write_file (file, s1_record (0x0010, { 1, 2, 3 })
		    + s1_record (0x0800, { 4, 5 }) + "S9030000FC\n");

  fake_memory mem;
  // This is the start address of the first section, so that section's write returns EIO. The
  // restore turns the error number into a warning and carries on instead of throwing.
  mem.fail_at = 0x10;
  restore_bfd_file (file.c_str (), 0, 0, 0,
		    [&] (CORE_ADDR a, const vorn_byte *b, ssize_t l)
		    { return mem.write (a, b, l); });
  EXPECT_EQ (output (),
	     "Restoring section .sec1 (0x10 to 0x13)\n"
	     "warning: restore: memory write failed (Input/output error).\n"
	     "Restoring section .sec2 (0x800 to 0x802)\n");
  EXPECT_EQ (mem.read (0x800, 2), (std::vector<vorn_byte> { 4, 5 }));
}

TEST_F (CliDumpTest, AWriteThatFailsWhenTheFileIsClosedFailsTheDump)
{
  /* The hexadecimal formats are written when the file is closed; a device
     without room makes that write fail.  */
  if (access ("/dev/full", W_OK) != 0)
    GTEST_SKIP () << "no /dev/full";
  std::string file = path ("full.srec");
  // The dump writes through the link to the device, where writes fail with ENOSPC. Removing the
  // test directory later deletes the link, not the device.
  ASSERT_EQ (symlink ("/dev/full", file.c_str ()), 0);

  // The failure is reported twice: as a thrown error that names the dump file, and as a warning
  // about the close, checked below.
  EXPECT_EQ (error_of ([&] ()
		       {
			 dump_bfd_file (file.c_str (), "wb", "srec", 0,
					sample.data (), sample.size ());
		       }),
	     "writing dump file '" + file + "' (No space left on device)");
  EXPECT_EQ (output (), "warning: cannot close \"" + file
			+ "\": No space left on device\n");
}

TEST_F (CliDumpTest, FilesNotInTheirFormatAreRefused)
{
  struct Case
  {
    const char *name;
    std::string contents;
  };
  // In bad-sum.hex the bytes of the first record before the checksum add up to 0x13a, so the
  // checksum would have to be C6, not C5. The record in cut.srec announces 0x0B = 11 bytes, but
  // only four follow.
  const Case cases[] = {
    { "garbage.srec", "S1 garbage\n" },
    { "bad-sum.hex", ":0800000022110000000000FFC5\n:00000001FF\n" },
    { "cut.srec", "S10B00004847" },
    { "bad.tek", "%4761910070000\n" },
    { "empty.srec", "" },
    { "random.bin", std::string ("\x7f\x45\x4c\x46\x02\x01\x01", 7)
		    + std::string (57, '\xff') },
    { "text.hex", "hello world\n" },
  };
  for (const Case &c : cases)
    {
      std::string file = path (c.name);
      write_file (file, c.contents);
      fake_memory mem;
      std::string err
	= error_of ([&] ()
		    {
		      restore_bfd_file (file.c_str (), 0, 0, 0,
					[&] (CORE_ADDR a, const vorn_byte *b,
					     ssize_t l)
					{ return mem.write (a, b, l); });
		    });
      EXPECT_EQ (err, "'" + file + "' is not a recognized file format.")
	<< c.name;
      // Looks at the attempted calls, not at the stored bytes: a bad file has to be refused before
      // any part of it reaches memory.
      EXPECT_TRUE (mem.writes.empty ()) << c.name;
    }
  // Takes whatever the refused files printed without comparing it.
  output ();

  std::string missing = path ("missing.srec");
  // A file that cannot be opened gives a different error from one that is not recognized. This
  // message ends in a period; the one from restore_binary_file does not.
  EXPECT_EQ (error_of ([&] ()
		       {
			 restore_bfd_file (missing.c_str (), 0, 0, 0,
					   [] (CORE_ADDR, const vorn_byte *,
					       ssize_t) { return 0; });
		       }),
	     "Failed to open " + missing + ": No such file or directory.");
}

TEST_F (CliDumpTest, BinaryRestore)
{
  std::string file = path ("raw.bin");
  // The second call appends, so the file holds the first 12 sample bytes. The lengths in the cases
  // below are based on that.
  dump_binary_file (file.c_str (), "wb", sample.data (), 8);
  dump_binary_file (file.c_str (), "ab", sample.data () + 8, 4);
  EXPECT_EQ (read_file (file),
	     std::string ((const char *) sample.data (), 12));

  struct Case
  {
    CORE_ADDR offset, start, end;
    size_t first_byte, count;
    const char *printed;
  };
  // A raw file carries no addresses, so START and END are positions in the file. With offset 0x10,
  // START 2 and END 6, bytes 2 to 5 go to 0x12 up to 0x16, the end being exclusive.
  const Case cases[] = {
    { 0, 0, 0, 0, 12, "into memory (0x0 to 0xc)\n" },
    { 0x500, 0, 0, 0, 12, "into memory (0x500 to 0x50c)\n" },
    { 0, 4, 0, 4, 8, "into memory (0x4 to 0xc)\n" },
    { 0x10, 2, 6, 2, 4, "into memory (0x12 to 0x16)\n" },
    /* An END past the file restores the whole file.  */
    { 0, 0, 100, 0, 12, "into memory (0x0 to 0xc)\n" },
  };
  for (const Case &c : cases)
    {
      fake_memory mem;
      restore_binary_file (file.c_str (), c.offset, c.start, c.end,
			   [&] (CORE_ADDR a, const vorn_byte *b, ssize_t l)
			   { return mem.write (a, b, l); });
      EXPECT_EQ (output (), "Restoring binary file " + file + " "
			    + c.printed);
      std::vector<vorn_byte> expected (sample.begin () + c.first_byte,
				       sample.begin () + c.first_byte
				       + c.count);
      EXPECT_EQ (mem.read (c.offset + c.start, c.count), expected)
	<< c.printed;
      EXPECT_EQ (mem.bytes.size (), c.count) << c.printed;
    }

  // Reports success without storing anything, so an error in the checks below cannot come from a
  // write.
  auto no_write = [] (CORE_ADDR, const vorn_byte *, ssize_t) { return 0; };
  // START equal to the length, 12, is refused as well, although the message says "greater".
  EXPECT_EQ (error_of ([&] ()
		       { restore_binary_file (file.c_str (), 0, 12, 0,
					      no_write); }),
	     "Start address is greater than length of binary file "
	     + file + ".");
  std::string empty = path ("empty.bin");
  // In an empty file even position 0 is at the end, so the restore fails with the same error
  // instead of writing nothing.
  write_file (empty, "");
  EXPECT_EQ (error_of ([&] ()
		       { restore_binary_file (empty.c_str (), 0, 0, 0,
					      no_write); }),
	     "Start address is greater than length of binary file "
	     + empty + ".");
  std::string missing = path ("missing.bin");
  EXPECT_EQ (error_of ([&] ()
		       { restore_binary_file (missing.c_str (), 0, 0, 0,
					      no_write); }),
	     "Failed to open " + missing + ": No such file or directory");
}

TEST_F (CliDumpTest, WriterErrors)
{
  std::string file = path ("x.srec");
  struct Case
  {
    const char *mode;
    const char *target;
    std::string expected;
  };
  // Append and read modes are rejected by the BFD writer, each with its own message. An unknown
  // target shows up as a failure to open the file.
  const Case cases[] = {
    { "ab", "srec", "bfd_openw does not work with append." },
    { "rb", "srec", "bfd_openw_or_error: unknown mode rb." },
    { "wb", "no-such-target",
      "Failed to open " + file + ": invalid bfd target." },
  };
  for (const Case &c : cases)
    EXPECT_EQ (error_of ([&] ()
			 { dump_bfd_file (file.c_str (), c.mode, c.target,
					  0, sample.data (), 4); }),
	       c.expected);

  // The parent directories do not exist, so neither writer can create the file. The raw writer
  // puts the path first, while the BFD writer starts with "Failed to open".
  std::string bad_dir = path ("no/dir/x.bin");
  EXPECT_EQ (error_of ([&] ()
		       { dump_binary_file (bad_dir.c_str (), "wb",
					   sample.data (), 4); }),
	     bad_dir + ": No such file or directory.");
  EXPECT_EQ (error_of ([&] ()
		       { dump_bfd_file (bad_dir.c_str (), "wb", "ihex", 0,
					sample.data (), 4); }),
	     "Failed to open " + bad_dir + ": No such file or directory.");
}

} /* namespace */
