// The growable byte buffer and its XML printf.

#include "vornsupport/buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/vornsupport/hooks-fixture.h"

namespace {

class buffer_test : public hooks_fixture
{
};

std::string
contents (const struct buffer &b)
{
  return std::string (b.buffer == nullptr ? "" : b.buffer, b.used_size);
}

TEST_F (buffer_test, growth_doubles)
{
  struct buffer b;
  buffer_init (&b);
  EXPECT_EQ (b.buffer, nullptr);
  buffer_grow (&b, "x", 0);
  EXPECT_EQ (b.buffer, nullptr);

  buffer_grow (&b, "abc", 3);
  EXPECT_EQ (b.buffer_size, 4u);
  buffer_grow (&b, "d", 1);
  EXPECT_EQ (b.buffer_size, 4u);
  buffer_grow (&b, "efghij", 6);
  EXPECT_EQ (b.buffer_size, 16u);
  EXPECT_EQ (contents (b), "abcdefghij");

  char *owned = buffer_finish (&b);
  EXPECT_EQ (b.buffer, nullptr);
  EXPECT_EQ (b.used_size, 0u);
  EXPECT_EQ (std::string (owned, 10), "abcdefghij");
  xfree (owned);

  buffer_grow_str0 (&b, "z");
  EXPECT_EQ (b.used_size, 2u);
  buffer_free (&b);
  EXPECT_EQ (b.buffer, nullptr);
  buffer_free (nullptr);
}

/* Null string arguments are part of what the formatter must survive.  */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-overflow"
TEST_F (buffer_test, xml_printf_escapes_converted_values)
{
  struct Case
  {
    std::string got;
    const char *expected;
  };
  auto fmt = [] (auto... args) {
    struct buffer b;
    buffer_init (&b);
    buffer_xml_printf (&b, args...);
    std::string s = contents (b);
    buffer_free (&b);
    return s;
  };
  const Case cases[] = {
    { fmt ("<a>%s</a>", "x<y"), "<a>x&lt;y</a>" },
    { fmt ("%s", "\"&'<>"), "&quot;&amp;&apos;&lt;&gt;" },
    { fmt ("%d %u %x %o", -1, 7u, 255u, 8u), "-1 7 ff 10" },
    { fmt ("%ld %lu %lx %lo", -2L, 3UL, 0xabUL, 9UL), "-2 3 ab 11" },
    { fmt ("%lld %llu %llx %llo", -3LL, 4ULL, 0x1ffffffffULL, 8ULL),
      "-3 4 1ffffffff 10" },
    { fmt ("100%% %q %s", "<"), "100%% %q &lt;" },
    { fmt ("[%s]", (const char *) nullptr), "[%s]" },
    { fmt ("%s and %d", (const char *) nullptr, 5), "%s and 5" },
    { fmt ("tail %"), "tail %" },
    { fmt ("odd %l"), "odd %l" },
    { fmt ("odd %ll"), "odd %ll" },
    { fmt ("odd %lq"), "odd %lq" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (c.got, c.expected);
}
#pragma GCC diagnostic pop

} // namespace
