// The one-pointer vector: every operation the operand lists use agrees with
// std::vector, elements that refer to the vector itself survive its growth,
// and copies are independent.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "qxptxas/src/compact_vector.h"

namespace {

// Runs the same operations on a CompactVector and a std::vector of strings and compares them after
// each step, then tries the cases where a vector reads from itself or hands its elements over.
// Contents copies either kind into a std::vector, so that one comparison serves both. Strings are
// used as elements because they own memory, which makes a missed copy or a wrong lifetime matter.
template <typename List>
std::vector<std::string> Contents(const List& v) { return std::vector<std::string>(v.begin(), v.end()); }

// On the heap and from the object pool alike.
template <typename List>
class CompactVectorTest : public ::testing::Test {};
using Lists = ::testing::Types<util::CompactVector<std::string>, util::CompactVector<std::string, true>>;
// Each test below is built and run once per type in Lists, with TypeParam standing for that type.
TYPED_TEST_SUITE(CompactVectorTest, Lists);

// One pointer leaves no room in the object for a size or a capacity beside it.
TYPED_TEST(CompactVectorTest, IsOnePointer) { EXPECT_EQ(sizeof(TypeParam), sizeof(void*)); }

// The cases are steps, not separate checks: each one works on what the one before left, so their
// order matters. The sizes run 9, 10, 9, 14, 3, 6, 2, 0, 1.
TYPED_TEST(CompactVectorTest, AgreesWithStdVector) {
  struct Case {
    const char* name;
    std::function<void(TypeParam&)> compact;
    std::function<void(std::vector<std::string>&)> standard;
  };
  const std::string long_text(40, 'x');  // beyond the small-string buffer
  const Case cases[] = {
      {"push 9", [&](TypeParam& v) { for (int k = 0; k < 9; ++k) v.push_back(long_text + std::to_string(k)); },
       [&](std::vector<std::string>& v) { for (int k = 0; k < 9; ++k) v.push_back(long_text + std::to_string(k)); }},
      {"emplace", [](TypeParam& v) { v.emplace_back(3, 'a'); }, [](std::vector<std::string>& v) { v.emplace_back(3, 'a'); }},
      {"pop", [](TypeParam& v) { v.pop_back(); }, [](std::vector<std::string>& v) { v.pop_back(); }},
      {"resize up", [](TypeParam& v) { v.resize(14); }, [](std::vector<std::string>& v) { v.resize(14); }},
      {"resize down with value", [](TypeParam& v) { v.resize(3, "z"); },
       [](std::vector<std::string>& v) { v.resize(3, "z"); }},
      {"resize up with value", [](TypeParam& v) { v.resize(6, "q"); },
       [](std::vector<std::string>& v) { v.resize(6, "q"); }},
      {"assign list", [](TypeParam& v) { v = {"a", "b"}; }, [](std::vector<std::string>& v) { v = {"a", "b"}; }},
      {"clear", [](TypeParam& v) { v.clear(); }, [](std::vector<std::string>& v) { v.clear(); }},
      {"after clear", [](TypeParam& v) { v.push_back("c"); }, [](std::vector<std::string>& v) { v.push_back("c"); }},
  };
  TypeParam compact;
  std::vector<std::string> standard;
  EXPECT_TRUE(compact.empty());
  EXPECT_EQ(compact.begin(), compact.end());
  for (const Case& c : cases) {
    c.compact(compact);
    c.standard(standard);
    EXPECT_EQ(Contents(compact), standard) << c.name;
    EXPECT_EQ(compact.size(), standard.size()) << c.name;
    EXPECT_EQ(compact.empty(), standard.empty()) << c.name;
    // front and back have no meaning on an empty vector, which is what the clear step leaves.
    if (!standard.empty()) {
      EXPECT_EQ(compact.front(), standard.front()) << c.name;
      EXPECT_EQ(compact.back(), standard.back()) << c.name;
      EXPECT_EQ(compact[standard.size() - 1], standard.back()) << c.name;
    }
  }
  // The last step left one element, so index 5 is out of range.
  EXPECT_THROW(compact.at(5), std::out_of_range);
}

// push_back and resize of an element of the vector itself, while the
// vector has to grow for it.
TYPED_TEST(CompactVectorTest, OwnElementsSurviveGrowth) {
  // Trying every size from 1 to 9 lets the appends meet both a full vector and one with room,
  // without knowing how capacity grows.
  for (int size = 1; size <= 9; ++size) {
    TypeParam v;
    for (int k = 0; k < size; ++k) v.push_back(std::string(30, static_cast<char>('a' + k)));
    v.push_back(v.front());
    EXPECT_EQ(v.back(), std::string(30, 'a')) << size;
    // The push above makes the size at least 2, so the index is 1 in every round. For size 2 the
    // list a, b becomes a, b, a and then a, b, a, b.
    v.emplace_back(v[1 % v.size()]);
    v.resize(v.size() + 20, v.back());
    // The last element before the resize stood at size + 1, and the 20 new ones must equal it,
    // although the value was passed as a reference into the vector being resized.
    EXPECT_EQ(v.back(), v[static_cast<std::size_t>(size) + 1]) << size;
  }
}

TYPED_TEST(CompactVectorTest, CopiesAreIndependentAndMovesEmpty) {
  TypeParam original = {"one", std::string(50, 'l')};
  TypeParam copy = original;
  copy[0] = "changed";
  EXPECT_EQ(original[0], "one");
  // A second name for copy, so that the next line assigns the list to itself.
  const TypeParam& same = copy;
  copy = same;
  EXPECT_EQ(Contents(copy), (std::vector<std::string>{"changed", std::string(50, 'l')}));
  TypeParam moved = std::move(copy);
  EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from list is empty
  EXPECT_EQ(moved.size(), 2u);
  // The target already holds two elements, which the moved ones replace.
  original = std::move(moved);
  EXPECT_EQ(original[0], "changed");
  const std::vector<std::string> source = {"x", "y", "z"};
  const TypeParam ranged(source.begin(), source.end());
  EXPECT_EQ(Contents(ranged), source);
}

}  // namespace
