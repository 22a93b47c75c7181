// Addresses and pids from text, powers, bit copies, path components and
// waiting for children.

#include <gtest/gtest.h>

#include <fnmatch.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/vornsupport/hooks-fixture.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/pathstuff.h"

namespace {

// Adds nothing of its own to hooks_fixture; the tests below need the base for
// internal_error_message, which returns the text of a failed assertion so that it can be compared.
class misc_utils_test : public hooks_fixture
{
};

// Calls F on ARG and returns the message of the error it throws, or "<ok>" if it returns normally,
// so one comparison covers both outcomes. Only vorn_exception_error is caught; a quit still leaves
// the function. F is a plain function pointer, so only lambdas without captures fit.
std::string
error_of (void (*f) (const char *), const char *arg)
{
  try
    {
      f (arg);
      return "<ok>";
    }
  catch (const vorn_exception_error &ex)
    {
      return ex.what ();
    }
}

TEST_F (misc_utils_test, string_to_core_addr)
{
  EXPECT_EQ (string_to_core_addr ("0x1F"), 31u);
  EXPECT_EQ (string_to_core_addr ("0XaB"), 0xabu);
  // A bare prefix and an empty string have no digits at all, yet both give 0 instead of an error.
  EXPECT_EQ (string_to_core_addr ("0X"), 0u);
  EXPECT_EQ (string_to_core_addr (""), 0u);
  EXPECT_EQ (string_to_core_addr ("1234"), 1234u);
  // The text stands for 2^64 + 1. The top digit is lost from the 64-bit result and 1 remains, so
  // overflow wraps silently.
  EXPECT_EQ (string_to_core_addr ("0x10000000000000001"), 1u);

  auto conv = [] (const char *s) { string_to_core_addr (s); };
  EXPECT_EQ (error_of (conv, "12a"), "invalid decimal \"12a\"");
  EXPECT_EQ (error_of (conv, "0x1g"), "invalid hex \"0x1g\"");
  // There is no sign handling: '-' is simply not a decimal digit.
  EXPECT_EQ (error_of (conv, "-1"), "invalid decimal \"-1\"");
}

TEST_F (misc_utils_test, parse_pid_to_attach)
{
  EXPECT_EQ (parse_pid_to_attach ("0"), 0);
  EXPECT_EQ (parse_pid_to_attach ("1234"), 1234);
  EXPECT_EQ (parse_pid_to_attach ("0x10"), 16);
  // The prefix selects the base, so a leading 0 means octal and 010 is 1 * 8 + 0 = 8.
  EXPECT_EQ (parse_pid_to_attach ("010"), 8);

  auto parse = [] (const char *s) { parse_pid_to_attach (s); };
  // A null argument has its own message. An empty string goes down the path for malformed text,
  // which leaves nothing between the colon and the period.
  EXPECT_EQ (error_of (parse, nullptr),
	     "Argument required (process-id to attach).");
  EXPECT_EQ (error_of (parse, ""), "Illegal process-id: .");
  EXPECT_EQ (error_of (parse, "12abc"), "Illegal process-id: 12abc.");
  EXPECT_EQ (error_of (parse, "abc"), "Illegal process-id: abc.");
}

TEST_F (misc_utils_test, uinteger_pow)
{
  EXPECT_EQ (uinteger_pow (2, 10), 1024u);
  EXPECT_EQ (uinteger_pow (3, 0), 1u);
  EXPECT_EQ (uinteger_pow (0, 0), 1u);
  // 2^64 is one more than the largest 64-bit value, so the result wraps to 0.
  EXPECT_EQ (uinteger_pow (2, 64), 0u);
  // 3^41 wraps modulo 2^64.
  EXPECT_EQ (uinteger_pow (3, 41), 18026252303461234787ULL);
  // One fifth truncated to an integer is 0. Zero to a negative power has no such value, so the
  // next case must throw.
  EXPECT_EQ (uinteger_pow (5, -1), 0u);
  try
    {
      uinteger_pow (0, -2);
      ADD_FAILURE () << "no error";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (), "Attempt to raise 0 to negative power.");
    }
}

// Bit K of BUF in the chosen numbering.
int
get_bit (const vorn_byte *buf, ULONGEST k, bool big_endian)
{
  // With K = 10 the byte is buf[1] and K % 8 is 2: the shift is 5 when bits are numbered from the
  // top of the byte and 2 when numbered from the bottom.
  int shift = big_endian ? 7 - k % 8 : k % 8;
  return (buf[k / 8] >> shift) & 1;
}

void
set_bit (vorn_byte *buf, ULONGEST k, bool big_endian, int v)
{
  int shift = big_endian ? 7 - k % 8 : k % 8;
  // The old bit is cleared before V is put in, so a 0 can overwrite a 1. V must be 0 or 1, or
  // neighbouring bits would change too.
  buf[k / 8] = (buf[k / 8] & ~(1 << shift)) | (v << shift);
}

TEST_F (misc_utils_test, copy_bitwise_against_bit_by_bit)
{
  // The fixed seed gives the same bytes on each run, so a failing combination can be repeated.
  std::mt19937 rng (1234);
  // Offsets 0 to 16 pair up all bit alignments, with and without whole bytes to skip. The furthest
  // bit reached is 16 + 40 = 56, which is 7 bytes, so the 10-byte buffers leave a tail in which
  // writing too far would show.
  for (int big_endian = 0; big_endian < 2; big_endian++)
    for (ULONGEST src_off = 0; src_off < 17; src_off++)
      for (ULONGEST dst_off = 0; dst_off < 17; dst_off++)
	for (ULONGEST nbits : { 0, 1, 3, 7, 8, 9, 15, 16, 17, 31, 40 })
	  {
	    vorn_byte src[10], dst[10], expected[10];
	    for (int i = 0; i < 10; i++)
	      {
		src[i] = rng ();
		// Both buffers start with the same random bytes. The final comparison therefore also
		// checks that bits outside the copied range keep their values.
		dst[i] = expected[i] = rng ();
	      }
	    for (ULONGEST j = 0; j < nbits; j++)
	      set_bit (expected, dst_off + j, big_endian,
		       get_bit (src, src_off + j, big_endian));
	    copy_bitwise (dst, dst_off, src, src_off, nbits, big_endian);
	    ASSERT_EQ (memcmp (dst, expected, 10), 0)
	      << "big_endian " << big_endian << " src " << src_off << " dst "
	      << dst_off << " bits " << nbits;
	  }
}

TEST_F (misc_utils_test, copy_bitwise_example)
{
  // Bits 6, 7 and 8 of the source to bits 1, 2 and 3.
  vorn_byte src[2] = { 0xc0, 0x01 };
  vorn_byte dst[1] = { 0x00 };
  // In this numbering bits 6 and 7 are the two set bits of 0xc0, and bit 8 is the lowest bit of
  // 0x01. Three ones land on bits 1, 2 and 3: 2 + 4 + 8 = 0x0e.
  copy_bitwise (dst, 1, src, 6, 3, 0);
  EXPECT_EQ (dst[0], 0x0e);
}

TEST_F (misc_utils_test, path_components)
{
  struct Dir
  {
    const char *path, *dir;
  };
  // The separators before the last component go with it, so "a//b" gives "a". The root's slash is
  // dropped as well, so "/x" gives an empty string and not "/".
  static const Dir dirs[] = {
    { "/usr/lib/x.so", "/usr/lib" },
    { "a//b", "a" },
    { "x", "" },
    { "/x", "" },
    { "ab/c", "ab" },
    { "a/b/", "a/b" },
    { "", "" },
  };
  for (const Dir &d : dirs)
    EXPECT_EQ (ldirname (d.path), d.dir) << d.path;

  struct Count
  {
    const char *path;
    int n;
  };
  // The counts equal the number of slashes, plus one for a name after the last slash, minus one
  // for a trailing slash that is not the whole path. "/a/b" is 2 + 1 = 3 and "/a/" is 2 - 1 = 1.
  static const Count counts[] = {
    { "a/", 0 }, { "/a/b", 3 }, { "a/b", 2 }, { "/", 1 }, { "", 0 },
    { "a", 1 }, { "/a/", 1 },
  };
  for (const Count &c : counts)
    EXPECT_EQ (count_path_elements (c.path), c.n) << c.path;

  EXPECT_STREQ (strip_leading_path_elements ("a/b/c", 2), "c");
  // Removing exactly as many elements as there are leaves an empty string; asking for more gives
  // null.
  EXPECT_STREQ (strip_leading_path_elements ("a/b", 2), "");
  EXPECT_EQ (strip_leading_path_elements ("a", 3), nullptr);
  EXPECT_STREQ (strip_leading_path_elements ("a/b", 0), "a/b");
  // The leading slash counts as one element, as it does in count_path_elements.
  EXPECT_STREQ (strip_leading_path_elements ("/a/b", 1), "a/b");
  EXPECT_EQ (internal_error_message ([] {
	       strip_leading_path_elements ("a", -1);
	     }),
	     "strip_leading_path_elements: Assertion `n >= 0' failed.");
}

TEST_F (misc_utils_test, substitute_path_component)
{
  struct Case
  {
    const char *input, *from, *to, *expected;
  };
  // FROM is replaced only where it forms a whole component, bounded by a separator, a colon or an
  // end of the string. That is why "x$datadir" and "$datadirx" stay. An empty FROM changes
  // nothing.
  static const Case cases[] = {
    { "$debugdir:$datadir/auto-load", "$debugdir", "/usr/lib/debug",
      "/usr/lib/debug:$datadir/auto-load" },
    { "$datadir/auto-load", "$datadir", "/share/vorn",
      "/share/vorn/auto-load" },
    { "x$datadir:/a/$datadir:$datadirx", "$datadir", "D",
      "x$datadir:/a/D:$datadirx" },
    { "$d:$d/$d", "$d", "", ":/" },
    { "abc", "", "x", "abc" },
  };
  for (const Case &c : cases)
    {
      // The function gets the address of the pointer and may store a new one there, so the string
      // must be on the heap, and s is read and freed through its value after the call.
      char *s = xstrprintf ("%s", c.input);
      substitute_path_component (&s, c.from, c.to);
      EXPECT_STREQ (s, c.expected) << c.input;
      xfree (s);
    }
}

TEST_F (misc_utils_test, filename_fnmatch)
{
  int flags = FNM_FILE_NAME | FNM_NOESCAPE;
  // With FNM_FILE_NAME a '*' stops at a slash: it matches "lib" here but not "lib/x" in the next
  // case. FNM_NOESCAPE makes the backslash an ordinary character.
  EXPECT_EQ (vorn_filename_fnmatch ("/usr/*/x", "/usr/lib/x", flags), 0);
  EXPECT_NE (vorn_filename_fnmatch ("/usr/*", "/usr/lib/x", flags), 0);
  EXPECT_EQ (vorn_filename_fnmatch ("a\\b", "a\\b", flags), 0);
  EXPECT_EQ (internal_error_message ([] {
	       vorn_filename_fnmatch ("a", "a", FNM_NOESCAPE);
	     }),
	     "vorn_filename_fnmatch: Assertion `(flags & FNM_FILE_NAME) != "
	     "0' failed.");
  EXPECT_EQ (internal_error_message ([] {
	       vorn_filename_fnmatch ("a", "a", FNM_FILE_NAME);
	     }),
	     "vorn_filename_fnmatch: Assertion `(flags & FNM_NOESCAPE) != "
	     "0' failed.");
}

TEST_F (misc_utils_test, myread_collects_partial_reads)
{
  int fds[2];
  ASSERT_EQ (pipe (fds), 0);
  ASSERT_EQ (write (fds[1], "abc", 3), 3);
  ASSERT_EQ (write (fds[1], "de", 2), 2);
  // With no writer left, a read on the empty pipe reports end of file. If this end stayed open,
  // the later reads would block.
  close (fds[1]);
  char buf[8] = "";
  // Five bytes are waiting, so the three reads return 4, then the 1 that is left, then 0 at end of
  // file.
  EXPECT_EQ (myread (fds[0], buf, 4), 4);
  EXPECT_EQ (std::string (buf, 4), "abcd");
  EXPECT_EQ (myread (fds[0], buf, 4), 1);
  EXPECT_EQ (myread (fds[0], buf, 4), 0);
  close (fds[0]);
  EXPECT_LT (myread (-1, buf, 4), 0);
}

TEST_F (misc_utils_test, wait_to_die_with_timeout)
{
  // A child that has exited is reaped without waiting.
  pid_t quick = fork ();
  ASSERT_GE (quick, 0);
  if (quick == 0)
    _exit (7);
  int status = 0;
  // The 30 is only an upper limit; the call returns as soon as the child has ended.
  EXPECT_EQ (wait_to_die_with_timeout (quick, &status, 30), quick);
  EXPECT_TRUE (WIFEXITED (status));
  EXPECT_EQ (WEXITSTATUS (status), 7);

  // A child that does not exit: the alarm ends the wait.
  pid_t slow = fork ();
  ASSERT_GE (slow, 0);
  if (slow == 0)
    {
      pause ();
      _exit (0);
    }
  // Timeout 0 checks once without waiting. Neither this call nor the next reaps the child, so its
  // pid stays valid for the kill and for the final wait, which collects it.
  EXPECT_EQ (wait_to_die_with_timeout (slow, &status, 0), -1);
  EXPECT_EQ (wait_to_die_with_timeout (slow, &status, 1), -1);
  kill (slow, SIGKILL);
  EXPECT_EQ (wait_to_die_with_timeout (slow, &status, 30), slow);
  EXPECT_TRUE (WIFSIGNALED (status));

  EXPECT_EQ (internal_error_message ([&] {
	       wait_to_die_with_timeout (0, &status, 1);
	     }),
	     "wait_to_die_with_timeout: Assertion `pid > 0' failed.");
  EXPECT_EQ (internal_error_message ([&] {
	       wait_to_die_with_timeout (1, &status, -1);
	     }),
	     "wait_to_die_with_timeout: Assertion `timeout >= 0' failed.");
}

} // namespace
