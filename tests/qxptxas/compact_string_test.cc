// The eight-byte string: text of every length round-trips on both sides of
// the inline limit, copies are independent, moves leave the source empty,
// and it compares and joins like a std::string.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

#include "qxptxas/src/compact_string.h"

namespace {

using util::CompactString;

TEST(CompactStringTest, IsOnePointer) { EXPECT_EQ(sizeof(CompactString), sizeof(void*)); }

TEST(CompactStringTest, KeepsTextOfEveryLength) {
  // 7 characters fit inline, 8 need the heap block; embedded NULs survive.
  for (const std::string& text :
       {std::string(), std::string("%r1"), std::string("%rd1234"), std::string("%rd12345"),
        std::string("$L__BB0_12"), std::string(200, 'n'), std::string("a\0b", 3), std::string("long\0text\0here", 14)}) {
    SCOPED_TRACE(text);
    const CompactString s(text);
    EXPECT_EQ(s.size(), text.size());
    EXPECT_EQ(s.empty(), text.empty());
    EXPECT_EQ(s.view(), text);
    EXPECT_EQ(std::string(s), text);
    EXPECT_TRUE(s == text);
  }
}

TEST(CompactStringTest, CopiesMovesAndAssignments) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {{"", "%r1"}, {"%r1", ""}, {"%r1", "%f2"}, {"%r1", "a_long_name"},
                        {"a_long_name", "%r1"}, {"a_long_name", "another_long_name"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
    CompactString a(c.before);
    CompactString copy(a);
    a = c.after;
    EXPECT_EQ(copy, c.before);
    EXPECT_EQ(a, c.after);
    a = a;  // self-assignment keeps the text
    EXPECT_EQ(a, c.after);
    a = a.view();  // so does assigning its own text
    EXPECT_EQ(a, c.after);
    CompactString moved(std::move(a));
    EXPECT_EQ(moved, c.after);
    EXPECT_TRUE(a.empty());  // NOLINT: a moved-from string is empty
    copy = std::move(moved);
    EXPECT_EQ(copy, c.after);
    EXPECT_TRUE(moved.empty());  // NOLINT
    const std::string tail(copy.view().substr(copy.size() / 2));
    copy = copy.view().substr(copy.size() / 2);  // part of its own text, which may go inline
    EXPECT_EQ(copy, tail);
  }
}

TEST(CompactStringTest, JoinsAndPrintsLikeAString) {
  const CompactString inline_text("%r1");
  const CompactString heap_text("$L__BB0_1");
  EXPECT_EQ("@" + heap_text, "@$L__BB0_1");
  EXPECT_EQ(inline_text + ".x", "%r1.x");
  EXPECT_EQ(std::string("[") + inline_text, "[%r1");
  std::string out = "<";
  out += heap_text;
  EXPECT_EQ(out, "<$L__BB0_1");
  std::ostringstream stream;
  stream << inline_text << ' ' << heap_text;
  EXPECT_EQ(stream.str(), "%r1 $L__BB0_1");
  EXPECT_FALSE(inline_text == heap_text);
  EXPECT_TRUE(CompactString() == "");
}

}  // namespace
