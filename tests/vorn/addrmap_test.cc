// Address maps: filling ranges, coalescing, freezing, relocation and the
// maintenance dump.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "vorn/addrmap.h"
#include "vornsupport/vorn_obstack.h"

namespace {

char A_obj, B_obj;
void *const A = &A_obj;
void *const B = &B_obj;
const CORE_ADDR top = (CORE_ADDR) -1;

typedef std::vector<std::pair<CORE_ADDR, void *>> transitions;

transitions
all_transitions (addrmap &map)
{
  transitions result;
  map.foreach ([&] (CORE_ADDR addr, void *obj)
    {
      result.emplace_back (addr, obj);
      return 0;
    });
  return result;
}

struct Fill { CORE_ADDR start, end_inclusive; void *obj; };

TEST (AddrmapTest, FillingRanges)
{
  struct Case
  {
    const char *what;
    std::vector<Fill> fills;
    transitions expected;
  };
  const Case cases[] = {
    { "one range", { { 10, 19, A } }, { { 10, A }, { 20, nullptr } } },
    { "overlap keeps the first object",
      { { 10, 19, A }, { 15, 29, B } },
      { { 10, A }, { 20, B }, { 30, nullptr } } },
    { "adjacent ranges of one object coalesce",
      { { 10, 19, A }, { 20, 29, A } }, { { 10, A }, { 30, nullptr } } },
    { "a range to the top has no end transition",
      { { 100, top, A } }, { { 100, A } } },
    { "a hole is filled, the rest kept",
      { { 10, 19, A }, { 30, 39, A }, { 0, 49, B } },
      { { 0, B }, { 10, A }, { 20, B }, { 30, A }, { 40, B },
	{ 50, nullptr } } },
  };
  for (const Case &c : cases)
    {
      addrmap_mutable map;
      for (const Fill &f : c.fills)
	map.set_empty (f.start, f.end_inclusive, f.obj);
      EXPECT_EQ (all_transitions (map), c.expected) << c.what;

      /* The frozen copy answers every address alike.  */
      auto_obstack obstack;
      addrmap_fixed *fixed = new (&obstack) addrmap_fixed (&obstack, &map);
      transitions frozen = all_transitions (*fixed);
      ASSERT_FALSE (frozen.empty ());
      EXPECT_EQ (frozen[0], std::make_pair ((CORE_ADDR) 0, (void *) nullptr));
      EXPECT_EQ (frozen.size (), c.expected.size () + 1) << c.what;
      for (CORE_ADDR addr : { (CORE_ADDR) 0, (CORE_ADDR) 9, (CORE_ADDR) 10,
			      (CORE_ADDR) 15, (CORE_ADDR) 19, (CORE_ADDR) 20,
			      (CORE_ADDR) 29, (CORE_ADDR) 30, (CORE_ADDR) 45,
			      (CORE_ADDR) 99, (CORE_ADDR) 100, top })
	EXPECT_EQ (fixed->find (addr), map.find (addr))
	  << c.what << " at " << addr;
    }
}

TEST (AddrmapTest, LookupAndFreezeAtZero)
{
  addrmap_mutable map;
  map.set_empty (10, 19, A);
  EXPECT_EQ (map.find (9), nullptr);
  EXPECT_EQ (map.find (10), A);
  EXPECT_EQ (map.find (19), A);
  EXPECT_EQ (map.find (20), nullptr);

  addrmap_mutable at_zero;
  at_zero.set_empty (0, 7, B);
  auto_obstack obstack;
  addrmap_fixed *fixed = new (&obstack) addrmap_fixed (&obstack, &at_zero);
  EXPECT_EQ (all_transitions (*fixed),
	     (transitions { { 0, nullptr }, { 0, B }, { 8, nullptr } }));
  EXPECT_EQ (fixed->find (0), B);
  EXPECT_EQ (fixed->find (7), B);
  EXPECT_EQ (fixed->find (8), nullptr);
}

TEST (AddrmapTest, RelocateAndStopEarly)
{
  addrmap_mutable map;
  map.set_empty (10, 19, A);
  auto_obstack obstack;
  addrmap_fixed *fixed = new (&obstack) addrmap_fixed (&obstack, &map);
  void *before_9 = fixed->find (9), *before_10 = fixed->find (10);
  fixed->relocate (0x1000);
  EXPECT_EQ (fixed->find (0x1009), before_9);
  EXPECT_EQ (fixed->find (0x100a), before_10);
  EXPECT_EQ (fixed->find (0x1013), A);
  EXPECT_EQ (fixed->find (0x1014), nullptr);

  int calls = 0;
  EXPECT_EQ (map.foreach ([&] (CORE_ADDR, void *) { calls++; return 1; }), 1);
  EXPECT_EQ (calls, 1);
}

} // namespace
