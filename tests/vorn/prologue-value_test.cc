// Prologue values: their arithmetic and tests, array references, and the
// area's stores, fetches and register search, including offsets on both
// sides of the base, where only masked distances order the ring right.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/vorn/x86_arch_fixture.h"
#include "vorn/amd64-tdep.h"
#include "vorn/prologue-value.h"

namespace {

// Tracks register contents symbolically, as unknown, a constant, or a register's entry value plus
// a constant, and checks what can still be proved about them. The value operations run from
// tables; the later tests fill a pv_area, which maps ranges at offsets from a base register to
// such values, and their steps build on the entries left by earlier ones. Results are compared by
// form, so two unknowns count as the same although nothing is known about the values behind them.
bool
same (pv_t a, pv_t b)
{
  return pv_is_identical (a, b);
}

TEST (PrologueValueTest, Arithmetic)
{
  const CORE_ADDR ones = ~(CORE_ADDR) 0;
  struct Case { const char *what; pv_t got, expected; };
  // Sums wrap at the width of CORE_ADDR, so all ones plus 2 gives 1. Offsets from one register
  // cancel it: (r7 + 16) - (r7 + 8) is 8. Masking with -16 gives unknown because the low bits of
  // the register's entry value are not known, while masks of 0 and of all ones need no such
  // knowledge.
  const Case cases[] = {
    { "const + reg", pv_add (pv_constant (3), pv_register (5, 10)),
      pv_register (5, 13) },
    { "reg + reg", pv_add (pv_register (5, 1), pv_register (5, 1)),
      pv_unknown () },
    { "const + const wraps", pv_add (pv_constant (ones), pv_constant (2)),
      pv_constant (1) },
    { "reg - same reg", pv_subtract (pv_register (7, 16), pv_register (7, 8)),
      pv_constant (8) },
    { "const - reg", pv_subtract (pv_constant (100), pv_register (7, 8)),
      pv_unknown () },
    { "reg - other reg", pv_subtract (pv_register (7, 8), pv_register (6, 8)),
      pv_unknown () },
    { "reg - const", pv_subtract (pv_register (4, 0), pv_constant (8)),
      pv_register (4, -8) },
    { "reg & ones", pv_logical_and (pv_register (4, 0), pv_constant (ones)),
      pv_register (4, 0) },
    { "ones & reg", pv_logical_and (pv_constant (ones), pv_register (4, 0)),
      pv_register (4, 0) },
    { "reg & -16", pv_logical_and (pv_register (4, 0), pv_constant (-16)),
      pv_unknown () },
    { "reg & 0", pv_logical_and (pv_register (4, 0), pv_constant (0)),
      pv_constant (0) },
    { "x & x", pv_logical_and (pv_register (2, 4), pv_register (2, 4)),
      pv_register (2, 4) },
  };
  for (const Case &c : cases)
    EXPECT_TRUE (same (c.got, c.expected)) << c.what;

  EXPECT_TRUE (pv_is_register_k (pv_add_constant (pv_register (3, 1), 2), 3,
				 3));
  EXPECT_FALSE (pv_is_register (pv_constant (3), 3));
  EXPECT_TRUE (same (pv_unknown (), pv_unknown ()));
  // Both hold the number 0, so the kind alone must tell them apart.
  EXPECT_FALSE (same (pv_constant (0), pv_register (0, 0)));
}

TEST (PrologueValueTest, ArrayReferences)
{
  pv_t array = pv_register (6, 100);
  struct Case
  {
    CORE_ADDR offset, size;
    enum pv_boolean answer;
    int index;
  };
  // The array covers offsets 0 to 39. Offset 12 with size 4 is element 12 / 4 = 3; with size 8 it
  // also covers element 4, and offset 13 straddles two elements, so both give maybe. Eight bytes
  // at -8 end right where the array starts, and 40 is just past its end.
  const Case cases[] = {
    { 12, 8, pv_maybe, -1 },
    { 12, 4, pv_definite_yes, 3 },
    { (CORE_ADDR) -8, 8, pv_definite_no, -1 },
    { 40, 4, pv_definite_no, -1 },
    { 36, 4, pv_definite_yes, 9 },
    { 13, 4, pv_maybe, -1 },
  };
  for (const Case &c : cases)
    {
      int i = -1;
      EXPECT_EQ (pv_is_array_ref (pv_add_constant (array, c.offset), c.size,
				  array, 10, 4, &i), c.answer) << c.offset;
      if (c.answer == pv_definite_yes)
	{
	  EXPECT_EQ (i, c.index);
	}
    }
  int i;
  EXPECT_EQ (pv_is_array_ref (pv_register (1, 0), 4, array, 10, 4, &i),
	     pv_maybe);
}

TEST (PrologueValueTest, AreaStoresAndFetches)
{
  const int sp = 7;
  pv_area area (sp, 64);
  auto at = [&] (LONGEST offset) { return pv_register (sp, offset); };

  /* A later store replaces what it overlaps.  */
  area.store (at (-8), 8, pv_register (6, 0));
  // Bytes -6 to -3 lie inside the entry at -8 to -1, which is dropped whole.
  area.store (at (-6), 4, pv_constant (5));
  EXPECT_TRUE (same (area.fetch (at (-8), 8), pv_unknown ()));
  EXPECT_TRUE (same (area.fetch (at (-6), 4), pv_constant (5)));

  /* Entries on both sides of the base are found by their exact range.  */
  area.store (at (8), 8, pv_constant (1));
  area.store (at (-16), 8, pv_register (3, 0));
  // Bytes -8 and -7 end just before the entry at -6, so both entries stay.
  area.store (at (-8), 2, pv_constant (2));
  EXPECT_TRUE (same (area.fetch (at (8), 8), pv_constant (1)));
  EXPECT_TRUE (same (area.fetch (at (-16), 8), pv_register (3, 0)));
  EXPECT_TRUE (same (area.fetch (at (-8), 2), pv_constant (2)));
  EXPECT_TRUE (same (area.fetch (at (-16), 4), pv_unknown ()));

  std::vector<LONGEST> offsets;
  area.scan ([] (void *closure, pv_t addr, CORE_ADDR size, pv_t value)
	     {
	       ((std::vector<LONGEST> *) closure)->push_back (addr.k);
	     }, &offsets);
  // Left are the entries at -16, -8, -6 and 8.
  EXPECT_EQ (offsets.size (), 4u);

  /* rbx's entry value saved at -16 is found; a partial save would not
     be.  */
  vornarch *arch = x86_fixture::amd64_linux (0x3);
  CORE_ADDR where = 0;
  EXPECT_TRUE (area.find_reg (arch, 3, &where));
  EXPECT_EQ ((LONGEST) where, -16);
  // Register 6 was saved at -8, but the store at -6 dropped that entry.
  EXPECT_FALSE (area.find_reg (arch, 6, nullptr));

  /* Storing an unknown value forgets the range; a store through an
     address not relative to the base forgets everything.  */
  area.store (at (8), 8, pv_unknown ());
  EXPECT_TRUE (same (area.fetch (at (8), 8), pv_unknown ()));
  EXPECT_TRUE (area.store_would_trash (pv_constant (0x1000)));
  EXPECT_TRUE (area.store_would_trash (pv_register (6, 0)));
  EXPECT_FALSE (area.store_would_trash (at (0)));
  area.store (pv_constant (0x1000), 4, pv_constant (9));
  // The store at 0x1000 might have hit any slot, and its own value is not kept either.
  EXPECT_TRUE (same (area.fetch (at (-16), 8), pv_unknown ()));
  EXPECT_TRUE (same (area.fetch (pv_constant (0x1000), 4), pv_unknown ()));
}

TEST (PrologueValueTest, AreaOfNarrowAddresses)
{
  /* With 32-bit addresses the offsets wrap at 2^32.  */
  pv_area area (4, 32);
  // In 32 bits 0xfffffffc is -4, so this range ends where the one at offset 0 begins: neighbours,
  // not an overlap.
  area.store (pv_register (4, 0xfffffffc), 4, pv_constant (7));
  area.store (pv_register (4, 0), 4, pv_constant (8));
  EXPECT_TRUE (same (area.fetch (pv_register (4, 0xfffffffc), 4),
		     pv_constant (7)));
  EXPECT_TRUE (same (area.fetch (pv_register (4, 0), 4), pv_constant (8)));
  /* A store across the wrap point replaces both.  */
  area.store (pv_register (4, 0xfffffffe), 4, pv_constant (9));
  EXPECT_TRUE (same (area.fetch (pv_register (4, 0), 4), pv_unknown ()));
  EXPECT_TRUE (same (area.fetch (pv_register (4, 0xfffffffc), 4),
		     pv_unknown ()));
  EXPECT_TRUE (same (area.fetch (pv_register (4, 0xfffffffe), 4),
		     pv_constant (9)));
}

} // namespace
