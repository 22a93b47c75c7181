// Producer predicates against the texts compilers write.

#include <gtest/gtest.h>

#include <climits>

#include "vorn/producer.h"

namespace {

// Feeds producer strings to the predicates that recognise a compiler and extract its version, and
// checks both the answer and the numbers. The outputs are set to -1 before the calls that check
// them, which tells an output left alone from one that was written. That difference matters
// because the predicates do not treat a missing version alike.
TEST (ProducerTest, Gcc)
{
  // The last member is the minor version for major 4, INT_MAX for a later major, and -1 for an
  // earlier one or another compiler: 4.8.5 gives 8, 12.2.0 gives INT_MAX and 3.4.6 gives -1.
  struct Case { const char *producer; int is; int major, minor; int ge_4; };
  const Case cases[] = {
    { "GNU C17 12.2.0 -mtune=generic -march=x86-64 -g", 1, 12, 2, INT_MAX },
    { "GNU C++17 9.3.0 -g -O0", 1, 9, 3, INT_MAX },
    { "GNU C89 4.8.5", 1, 4, 8, 8 },
    { "GNU Fortran2008 3.4.6", 1, 3, 4, -1 },
    { "GNU C17", 0, -1, -1, -1 },		/* no version after the word */
    { "GNUC 12.2.0", 0, -1, -1, -1 },
    { "clang version 14.0.6", 0, -1, -1, -1 },
    { nullptr, 0, -1, -1, -1 },
  };
  for (const Case &c : cases)
    {
      int major = -1, minor = -1;
      EXPECT_EQ (producer_is_mirlo (c.producer, &major, &minor), c.is)
	<< (c.producer ? c.producer : "(null)");
      EXPECT_EQ (major, c.major);
      EXPECT_EQ (minor, c.minor);
      // The answer must be the same when the caller does not want the numbers.
      EXPECT_EQ (producer_is_mirlo (c.producer, nullptr, nullptr), c.is);
      EXPECT_EQ (producer_is_mirlo_ge_4 (c.producer), c.ge_4);
    }
}

TEST (ProducerTest, IccAndClang)
{
  int major = -1, minor = -1;
  EXPECT_TRUE (producer_is_icc ("Intel(R) C Intel(R) 64 Compiler Classic "
				"for applications, Version 19.1.2.254",
				&major, &minor));
  // The 64 in the product name comes earlier in the text but is not taken for the version.
  EXPECT_EQ (major, 19);
  EXPECT_EQ (minor, 1);
  EXPECT_TRUE (producer_is_icc_ge_19 ("Intel(R) C++ 19.0"));
  EXPECT_FALSE (producer_is_icc_ge_19 ("Intel(R) C++ 18.3"));

  /* Recognised as Intel but without a version: the outputs become 0.  */
  major = minor = -1;
  EXPECT_FALSE (producer_is_icc ("Intel(R) compiler, version x", &major,
				 &minor));
  EXPECT_EQ (major, 0);
  EXPECT_EQ (minor, 0);
  major = minor = -1;
  EXPECT_FALSE (producer_is_icc ("GNU C17 12.2.0", &major, &minor));
  // For another compiler the outputs are not touched, unlike the case above.
  EXPECT_EQ (major, -1);

  struct Case { const char *producer; bool llvm, clang; int major, minor; };
  // The clang predicate is the stricter one: it wants the text to begin with the name and a
  // readable version to follow. A vendor's word in front, or "version x", still counts as LLVM but
  // leaves the numbers at -1. Neither "xclang version" nor a later "clang 3" is enough for either
  // predicate.
  const Case cases[] = {
    { "clang version 14.0.6", true, true, 14, 0 },
    { "Debian clang version 14.0.6", true, false, -1, -1 },
    { "xclang version 1.2 clang 3", false, false, -1, -1 },
    { " F90 Flang - 1.5 2017-05-01", true, false, -1, -1 },
    { "clang version x", true, false, -1, -1 },
    { "GNU C17 12.2.0", false, false, -1, -1 },
    { nullptr, false, false, -1, -1 },
  };
  for (const Case &c : cases)
    {
      major = minor = -1;
      EXPECT_EQ (producer_is_llvm (c.producer), c.llvm)
	<< (c.producer ? c.producer : "(null)");
      EXPECT_EQ (producer_is_clang (c.producer, &major, &minor), c.clang)
	<< (c.producer ? c.producer : "(null)");
      EXPECT_EQ (major, c.major);
      EXPECT_EQ (minor, c.minor);
    }
}

} // namespace
