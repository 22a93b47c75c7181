// The global allocation operators and the x-allocation functions.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "tests/vornsupport/hooks-fixture.h"

// C linkage is needed to reach the function in libiberty, which is a C library.
extern "C" char *xstrdup (const char *);

namespace {

// Being static, huge can be read by lambdas without captures. SIZE_MAX / 4 also fits in a long of
// the same width, so the casts in the expected messages keep its value.
class new_op_test : public hooks_fixture
{
protected:
  // Too large for any allocator; volatile keeps the compiler from
  // judging the requests at build time.
  static inline volatile size_t huge = SIZE_MAX / 4;
};

TEST_F (new_op_test, zero_sized_blocks_are_distinct)
{
  // The language demands a distinct non-null pointer even for size 0, while malloc (0) may return
  // null.
  void *a = ::operator new (0);
  void *b = ::operator new (0);
  ASSERT_NE (a, nullptr);
  ASSERT_NE (b, nullptr);
  EXPECT_NE (a, b);
  ::operator delete (a);
  ::operator delete (b);

  char *arr = new char[0];
  EXPECT_NE (arr, nullptr);
  delete[] arr;
}

TEST_F (new_op_test, exhaustion_is_a_quit_and_a_bad_alloc)
{
  for (int form = 0; form < 2; form++)
    {
      SCOPED_TRACE (form == 0 ? "plain" : "array");
      // Reports pile up in problems, so the list is emptied before each form to make the count of
      // one below meaningful.
      problems.clear ();
      try
	{
	  if (form == 0)
	    (void) ::operator new (huge);
	  else
	    (void) ::operator new[] (huge);
	  ADD_FAILURE () << "allocation succeeded";
	}
      catch (const vorn_quit_bad_alloc &ex)
	{
	  EXPECT_EQ (ex.reason, RETURN_QUIT);
	  // The exception is both a vorn_exception and a std::bad_alloc, each with a what (), so the
	  // call names the base it wants.
	  EXPECT_STREQ (ex.vorn_exception::what (), "Command aborted.");
	}
      ASSERT_EQ (problems.size (), 1u);
      EXPECT_EQ (last_problem_message (),
		 "virtual memory exhausted: can't allocate "
		 + std::to_string ((long) huge) + " bytes.");
    }

  // Both kinds of handler see it.
  EXPECT_THROW ((void) ::operator new (huge), std::bad_alloc);
  EXPECT_THROW ((void) ::operator new (huge), vorn_exception_quit);
}

TEST_F (new_op_test, nothrow_forms_return_null)
{
  EXPECT_EQ (::operator new (huge, std::nothrow), nullptr);
  EXPECT_EQ (::operator new[] (huge, std::nothrow), nullptr);
  // The nothrow forms signal failure by the null result alone and report no problem.
  EXPECT_TRUE (problems.empty ());

  void *p = ::operator new (0, std::nothrow);
  EXPECT_NE (p, nullptr);
  ::operator delete (p, std::nothrow);
}

TEST_F (new_op_test, x_functions_handle_zero_and_null)
{
  void *a = xmalloc (0);
  ASSERT_NE (a, nullptr);
  // Resizing to 0 must yield a usable block, not free the old one and return null as a C library
  // may do.
  a = xrealloc (a, 0);
  ASSERT_NE (a, nullptr);
  xfree (a);

  char *b = (char *) xrealloc (nullptr, 4);
  ASSERT_NE (b, nullptr);
  memcpy (b, "abc", 4);
  b = (char *) xrealloc (b, 4096);
  EXPECT_STREQ (b, "abc");
  xfree (b);

  // A zero in either factor must still give at least one readable, cleared byte, because c[0] is
  // read below.
  for (auto [n, s] : { std::pair<size_t, size_t> { 0, 8 }, { 8, 0 },
		       { 3, 4 } })
    {
      unsigned char *c = (unsigned char *) xcalloc (n, s);
      ASSERT_NE (c, nullptr);
      EXPECT_EQ (c[0], 0);
      xfree (c);
    }

  xfree ((const char *) nullptr);
}

// The text matches the one from operator new, but these functions raise an internal error where
// operator new throws a quit.
TEST_F (new_op_test, x_functions_report_exhaustion)
{
  std::string expected = "virtual memory exhausted: can't allocate "
			 + std::to_string ((long) huge) + " bytes.";
  EXPECT_EQ (internal_error_message ([] { xmalloc (huge); }), expected);
  EXPECT_EQ (internal_error_message ([] { xrealloc (nullptr, huge); }),
	     expected);
  EXPECT_EQ (internal_error_message ([] { xcalloc (huge, 1); }), expected);
}

TEST_F (new_op_test, libiberty_allocates_through_these_functions)
{
  // The copy is released with xfree, so xstrdup must have taken it from the same heap.
  char *s = xstrdup ("copied");
  EXPECT_STREQ (s, "copied");
  xfree (s);
}

} // namespace
