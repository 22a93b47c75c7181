// Memory search, regular expressions, obstacks, name lists, shared
// libraries and processor-time clocks.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/vornsupport/hooks-fixture.h"
#include "vornsupport/run-time-clock.h"
#include "vornsupport/search.h"
#include "vornsupport/vorn-dlfcn.h"
#include "vornsupport/vorn_obstack.h"
#include "vornsupport/vorn_regex.h"
#include "vornsupport/vorn_vecs.h"

namespace {

// Exercises several independent helpers, one or two tests each. The memory search runs against a
// fake memory that logs its reads and can fail at a chosen address, so both results and chunking
// can be checked. The remaining tests cover regular expressions, obstack strings, splitting of
// delimited lists, loading a small plugin and reading processor time. Failures are expected as
// exceptions, internal errors or warnings, depending on the helper.
class small_services_test : public hooks_fixture
{
protected:
  void SetUp () override
  {
    hooks_fixture::SetUp ();
    warning_pre_print = "warning: ";
  }
};

// Memory of BASE.. with a pattern placed at some offset; reads at
// FAIL_AT fail.  Every read is logged as "addr+len".
struct fake_memory
{
  CORE_ADDR base;
  std::vector<vorn_byte> bytes;
  // Zero means no failure, which works because the tests place memory at a nonzero base. Only a
  // read starting exactly here fails.
  CORE_ADDR fail_at = 0;
  std::vector<std::string> reads {};

  bool read (CORE_ADDR addr, vorn_byte *buf, size_t len)
  {
    // Logged before the checks, so failed reads show up in the list too.
    reads.push_back (std::to_string (addr - base) + "+"
		     + std::to_string (len));
    if (fail_at != 0 && addr == fail_at)
      return false;
    // Refuses a range that is not wholly inside the fake memory, so the copy below stays within
    // the vector.
    if (addr < base || addr + len > base + bytes.size ())
      return false;
    memcpy (buf, &bytes[addr - base], len);
    return true;
  }
};

TEST_F (small_services_test, chunked_memory_search)
{
  const std::string pattern = "NEEDLE";
  const CORE_ADDR base = 0x1000;

  struct Case
  {
    const char *what;
    size_t space;
    long at;			// offset of the pattern, -1 for none
    int expected;
  };
  // The search advances in chunks of 16000 bytes. A pattern at 15997 covers 15997 to 16002 and so
  // crosses the first boundary, 33000 lies in the third chunk, and 39994 is the last offset where
  // six bytes still fit. A space shorter than the pattern counts as not found, not as an error.
  static const Case cases[] = {
    { "straddles the first chunk boundary", 40000, 16000 - 3, 1 },
    { "at the start", 100, 0, 1 },
    { "at the very end", 40000, 40000 - 6, 1 },
    { "in the third chunk", 50000, 33000, 1 },
    { "absent", 40000, -1, 0 },
    { "space shorter than the pattern", 4, -1, 0 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      fake_memory mem { base, std::vector<vorn_byte> (c.space, 'x') };
      // Otherwise the memory holds only 'x', which does not occur in the pattern.
      if (c.at >= 0)
	memcpy (&mem.bytes[c.at], pattern.data (), pattern.size ());
      CORE_ADDR found = 0;
      int r = simple_search_memory
	([&] (CORE_ADDR a, vorn_byte *b, size_t l) { return mem.read (a, b, l); },
	 base, c.space, (const vorn_byte *) pattern.data (), pattern.size (),
	 &found);
      EXPECT_EQ (r, c.expected);
      if (c.expected == 1)
	{
	  EXPECT_EQ (found, base + c.at);
	}
    }
}

TEST_F (small_services_test, memory_search_read_failures)
{
  const std::string pattern = "NEEDLE";
  const CORE_ADDR base = 0x1000;
  CORE_ADDR found;

  // The first read.
  fake_memory first { base, std::vector<vorn_byte> (40000, 'x') };
  first.fail_at = base;
  EXPECT_EQ (simple_search_memory
	       ([&] (CORE_ADDR a, vorn_byte *b, size_t l) { return first.read (a, b, l); },
		base, 40000, (const vorn_byte *) pattern.data (), 6, &found),
	     -1);
  // The first read takes a chunk plus the pattern length less one: 16000 + 6 - 1 = 16005. The
  // extra bytes let a match that begins in the first chunk be seen whole.
  EXPECT_EQ (stderr_text, "warning: Unable to access 16005 bytes of target "
			  "memory at 0x1000, halting search.\n");

  // The second read starts after the first chunk and the kept tail.
  stderr_text.clear ();
  fake_memory second { base, std::vector<vorn_byte> (40000, 'x') };
  // The first read covered offsets 0 to 16004, so the next starts at 16005, which is address
  // 0x4e85, and fetches only the 16000 new bytes.
  second.fail_at = base + 16000 + 5;
  EXPECT_EQ (simple_search_memory
	       ([&] (CORE_ADDR a, vorn_byte *b, size_t l) { return second.read (a, b, l); },
		base, 40000, (const vorn_byte *) pattern.data (), 6, &found),
	     -1);
  // The second entry is the failed read; nothing is read after it.
  EXPECT_EQ (second.reads, (std::vector<std::string> { "0+16005",
						       "16005+16000" }));
  EXPECT_EQ (stderr_text, "warning: Unable to access 16000 bytes of target "
			  "memory at 0x4e85, halting search.\n");
}

TEST_F (small_services_test, compiled_regex)
{
  // REG_NOSUB asks only whether there is a match, without positions; exec returns 0 for a match.
  compiled_regex re ("^ab+c", REG_EXTENDED | REG_NOSUB, "Invalid regexp");
  compiled_regex basic ("^ab+c", REG_NOSUB, "Invalid regexp");
  // In basic syntax "+" is an ordinary character.
  EXPECT_EQ (basic.exec ("ab+c", 0, nullptr, 0), 0);
  EXPECT_EQ (re.exec ("abbbc", 0, nullptr, 0), 0);
  EXPECT_NE (re.exec ("xabc", 0, nullptr, 0), 0);

  compiled_regex groups ("b+", REG_EXTENDED, "Invalid regexp");
  regmatch_t m[1];
  ASSERT_EQ (groups.exec ("aabbbc", 1, m, 0), 0);
  // The span is half open: "bbb" occupies offsets 2 to 4 and the end is 5.
  EXPECT_EQ (m[0].rm_so, 2);
  EXPECT_EQ (m[0].rm_eo, 5);
  // Unlike exec, search returns the offset of the match, or a negative value when there is none.
  EXPECT_EQ (groups.search ("aabbbc", 6, 0, 6, nullptr), 2);
  EXPECT_LT (groups.search ("aaa", 3, 0, 3, nullptr), 0);

  try
    {
      compiled_regex bad ("a[", 0, "Invalid regexp");
      ADD_FAILURE () << "compiled";
    }
  catch (const vorn_exception_error &ex)
    {
      // rfind with position 0 is a test for the prefix. The rest comes from the regex library, so
      // it is only required to be non-empty.
      EXPECT_EQ (std::string (ex.what ()).rfind ("Invalid regexp: ", 0), 0u)
	<< ex.what ();
      EXPECT_GT (strlen (ex.what ()), strlen ("Invalid regexp: "));
    }

  EXPECT_EQ (internal_error_message ([] {
	       compiled_regex r (nullptr, 0, "m");
	     }),
	     "compiled_regex: Assertion `regex != NULL' failed.");
  EXPECT_EQ (internal_error_message ([] {
	       compiled_regex r ("x", 0, nullptr);
	     }),
	     "compiled_regex: Assertion `message != NULL' failed.");
}

TEST_F (small_services_test, obstacks)
{
  auto_obstack ob;
  // The null pointer ends the argument list; the empty string in the middle does not.
  char *s = obconcat (&ob, "ab", "", "cd", (char *) nullptr);
  EXPECT_STREQ (s, "abcd");
  // An empty list still yields a valid empty string rather than null.
  char *t = obconcat (&ob, (char *) nullptr);
  EXPECT_STREQ (t, "");

  // 8 elements of 4 bytes, all 32 expected to be zeroed.
  unsigned char *z = (unsigned char *) hashtab_obstack_allocate (&ob, 8, 4);
  for (int i = 0; i < 32; i++)
    EXPECT_EQ (z[i], 0);
  dummy_obstack_deallocate (z, &ob);
}

TEST_F (small_services_test, name_lists)
{
  struct Case
  {
    const char *text;
    char delim;
    std::vector<std::string> fields;
  };
  // The number of fields is one more than the number of delimiters, so empty text gives one empty
  // field and a trailing delimiter adds another.
  const Case cases[] = {
    { "a:b::c", ':', { "a", "b", "", "c" } },
    { "", ':', { "" } },
    { "a:", ':', { "a", "" } },
    { "x,y", ',', { "x", "y" } },
    { "x,y", ':', { "x,y" } },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      std::vector<std::string> got;
      for (auto &f : delim_string_to_char_ptr_vec (c.text, c.delim))
	got.push_back (f.get ());
      EXPECT_EQ (got, c.fields);
    }

  auto v = dirnames_to_char_ptr_vec ("/a:/b");
  // Appends behind the existing entries, so "/c" lands at index 2.
  dirnames_to_char_ptr_vec_append (&v, "/c");
  ASSERT_EQ (v.size (), 3u);
  EXPECT_STREQ (v[2].get (), "/c");
}

TEST_F (small_services_test, shared_libraries)
{
  EXPECT_TRUE (is_dl_available ());
  vorn_dlhandle_up h = vorn_dlopen (VORNSUPPORT_TEST_PLUGIN);
  ASSERT_NE (h, nullptr);
  // The function lives in the loaded library, so h has to stay open while it is called.
  auto answer = (int (*) ()) vorn_dlsym (h, "vornsupport_test_answer");
  ASSERT_NE (answer, nullptr);
  EXPECT_EQ (answer (), 42);
  // A missing symbol is reported by null, a library that cannot be loaded by an exception.
  EXPECT_EQ (vorn_dlsym (h, "no_such_symbol"), nullptr);

  try
    {
      vorn_dlopen ("/nonexistent/libnothing.so");
      ADD_FAILURE () << "loaded";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_EQ (std::string (ex.what ())
		   .rfind ("Could not load /nonexistent/libnothing.so: ", 0),
		 0u) << ex.what ();
    }
}

TEST_F (small_services_test, processor_time_clocks)
{
  run_time_clock::time_point before = run_time_clock::now ();
  // Volatile keeps the loop from being optimised away, so it really uses processor time.
  volatile unsigned long spin = 0;
  for (int i = 0; i < 2000000; i++)
    spin = spin + i;
  run_time_clock::time_point after = run_time_clock::now ();
  EXPECT_GE (after, before);

  user_cpu_time_clock::time_point user;
  system_cpu_time_clock::time_point system;
  run_time_clock::now (user, system);
  EXPECT_GE (user.time_since_epoch ().count (), 0);
  EXPECT_GE (system.time_since_epoch ().count (), 0);
  // The sum from getrusage matches the combined clock closely.
  auto sum = user.time_since_epoch () + system.time_since_epoch ();
  // The pair is sampled after the combined clock, so its sum should not be smaller; 100 ms are
  // allowed for differences in accounting.
  EXPECT_GE (sum + std::chrono::milliseconds (100),
	     after.time_since_epoch ());
}

} // namespace
