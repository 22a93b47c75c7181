// Values: creation, lazy contents over a fake memory with holes, the
// unavailable and optimized-out bit ranges, comparison, bitfields in both
// byte orders, the value chain, the size limit, the history and internal
// variables and functions.

#include "vorn/value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vorn/value_fixture.h"
#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/command.h"
#include "vorn/findvar.h"
#include "vorn/top.h"
#include "vorn/vorntypes.h"

namespace {

/* The error code of the error FN raises, or VORN_NO_ERROR.  */
template<typename F>
errors
error_code_of (F fn)
{
  // FN's result is thrown away. Only vorn_exception_error is caught, so an exception of another
  // kind passes through and fails the test.
  try
    {
      fn ();
    }
  catch (const vorn_exception_error &ex)
    {
      return ex.error;
    }
  return VORN_NO_ERROR;
}

/* A copy of TYPE in the byte order opposite to the architecture's.  */
struct type *
other_byte_order (struct type *type)
{
  // The flag goes on a copy because the built-in types are shared: setting it on TYPE itself would
  // change the byte order for other users of that type.
  struct type *t = copy_type (type);
  t->set_endianity_is_not_default (true);
  return t;
}

class ValueTest : public value_test_base
{
};

TEST_F (ValueTest, IntegersArePackedInTheirTypesLength)
{
  // NUM is packed into TYPE; BYTES is the expected storage in memory order, and AS_LONG what
  // reading the value back gives, which differs from NUM when the type cannot hold it.
  struct Case
  {
    struct type *type;
    LONGEST num;
    std::vector<vorn_byte> bytes;
    LONGEST as_long;
  };
  // Packing keeps the low bytes. 0x123456789 in a 4-byte int drops the leading 1 and is stored as
  // 89 67 45 23; 200 in a char has its sign bit set and reads back as 200 - 256 = -56. The rows
  // without other_byte_order expect a little-endian architecture.
  const struct builtin_type *b = builtins ();
  const Case cases[] = {
    { b->builtin_int, -1, { 0xff, 0xff, 0xff, 0xff }, -1 },
    { b->builtin_unsigned_int, -1, { 0xff, 0xff, 0xff, 0xff }, 0xffffffff },
    { b->builtin_int, 0x123456789, { 0x89, 0x67, 0x45, 0x23 }, 0x23456789 },
    { b->builtin_char, 200, { 200 }, -56 },
    { b->builtin_long, -2, { 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff },
      -2 },
    { b->builtin_unsigned_long, 0x0102030405060708,
      { 8, 7, 6, 5, 4, 3, 2, 1 }, 0x0102030405060708 },
    { other_byte_order (b->builtin_int), 0x01020304, { 1, 2, 3, 4 },
      0x01020304 },
    { other_byte_order (b->builtin_short), -2, { 0xff, 0xfe }, -2 },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (std::to_string (c.num));
      value *v = value_from_longest (c.type, c.num);
      // The types are compared as pointers: the value must carry the very type it was given, not
      // an equal one.
      EXPECT_EQ (value_type (v), c.type);
      EXPECT_EQ (VALUE_LVAL (v), not_lval);
      EXPECT_FALSE (value_lazy (v));
      EXPECT_EQ (bytes_of (value_contents (v)), c.bytes);
      EXPECT_EQ (value_as_long (v), c.as_long);
      EXPECT_EQ (value_logical_not (v), c.as_long == 0);
    }
}

TEST_F (ValueTest, PackingRejectsWhatIsNoNumber)
{
  struct type *s = make_struct ("pack_s", {{"a", builtins ()->builtin_int}});
  vorn_byte buf[8];

  EXPECT_EQ (error_of ([&] { pack_long (buf, s, 1); }),
	     "Unexpected type (3) encountered for integer constant.");
  EXPECT_EQ (error_of ([&] { pack_unsigned_long (buf, s, 1); }),
	     "Unexpected type (3) encountered for unsigned integer constant.");
  EXPECT_EQ (error_of ([&] { unpack_long (s, buf); }),
	     "Value can't be converted to integer.");

  /* A range stores its values less its bias.  */
  struct type *range
    = create_static_range_type (nullptr, builtins ()->builtin_unsigned_char,
				0, 200);
  range->bounds ()->bias = 10;
  vorn_byte five = 5;
  // Reading adds the bias, 5 + 10 = 15. Packing 15 takes it off again, so the byte stored is 5.
  EXPECT_EQ (unpack_long (range, &five), 15);
  pack_long (buf, range, 15);
  EXPECT_EQ (buf[0], 5);
}

TEST_F (ValueTest, CStringsAreCharArraysWithoutATerminatingZero)
{
  struct type *char_type = builtins ()->builtin_char;

  // The length passed is 3, without the literal's own zero, so the array runs from 0 to 2.
  value *v = value_cstring ("abc", 3, char_type);
  struct type *t = value_type (v);
  EXPECT_EQ (t->code (), TYPE_CODE_ARRAY);
  EXPECT_EQ (t->target_type (), char_type);
  EXPECT_EQ (t->length (), 3u);
  EXPECT_EQ (t->bounds ()->low.const_val (), 0);
  EXPECT_EQ (t->bounds ()->high.const_val (), 2);
  // The length is given to std::string because no zero byte follows the characters to stop at.
  EXPECT_EQ (std::string ((const char *) value_contents (v).data (), 3),
	     "abc");

  /* The bounds follow the length.  */
  EXPECT_EQ (value_type (value_cstring ("xy", 2, char_type))
	       ->bounds ()->high.const_val (), 1);

  // A zero length is accepted and gives a value with no contents at all, not an array of one
  // element.
  value *empty = value_cstring ("", 0, char_type);
  EXPECT_EQ (value_type (empty)->length (), 0u);
  EXPECT_EQ (value_contents (empty).size (), 0u);
}

TEST_F (ValueTest, ValuesWithoutAnIntegerOrATruth)
{
  // MAKE is a plain function pointer, so the lambdas in the table can capture nothing and call
  // builtins () themselves.
  struct Case
  {
    value *(*make) ();
    const char *as_long_error;
    const char *logical_not_error;
  };
  /* An array kept by the debugger must be copied into the program first,
     and there is no program; void has no integer and is all zero.  */
  static const Case cases[] = {
    { [] { return value_cstring ("ab", 2, builtins ()->builtin_char); },
      "evaluation of this expression requires the target program to be "
      "active",
      "evaluation of this expression requires the target program to be "
      "active" },
    { [] { return allocate_value (builtins ()->builtin_void); },
      "Value can't be converted to integer.", "" },
  };

  for (const Case &c : cases)
    {
      // The table is static, so it holds functions instead of values; each row's value is made
      // here, while the test's architecture and value chain are in place.
      value *v = c.make ();
      EXPECT_EQ (error_of ([&] { value_as_long (v); }), c.as_long_error);
      EXPECT_EQ (error_of ([&] { value_logical_not (v); }),
		 c.logical_not_error);
    }
}

TEST_F (ValueTest, RangesStaySortedAndMerged)
{
  // MARKS are applied in the order listed. A range is an offset and a length in bits, not a start
  // and an end.
  struct Case
  {
    std::vector<range> marks;
    std::vector<range> expected;
  };
  // Ranges that merely touch are merged too: {10, 4} and {4, 6} meet at bit 10 and become {4, 10}.
  // In the bridging row {2, 20} covers bits 2 to 21, which reaches into {0, 4} and {20, 4}, so all
  // four become bits 0 to 23. A zero length adds nothing.
  const Case cases[] = {
    { {{0, 8}, {8, 8}}, {{0, 16}} },
    { {{0, 8}, {4, 8}}, {{0, 12}} },
    { {{0, 8}, {20, 10}}, {{0, 8}, {20, 10}} },
    { {{20, 10}, {0, 8}}, {{0, 8}, {20, 10}} },
    /* A range that bridges two others absorbs both.  */
    { {{0, 4}, {10, 4}, {20, 4}, {2, 20}}, {{0, 24}} },
    { {{10, 4}, {4, 6}}, {{4, 10}} },
    { {{10, 4}, {11, 1}}, {{10, 4}} },
    { {{0, 0}}, {} },
  };

  for (const Case &c : cases)
    {
      // Two values are used so that the unavailable and the optimized-out lists are each built
      // from the same marks alone and must come out alike.
      value *v = allocate_value (builtins ()->builtin_long);
      value *w = allocate_value (builtins ()->builtin_long);
      for (const range &r : c.marks)
	{
	  mark_value_bits_unavailable (v, r.offset, r.length);
	  mark_value_bits_optimized_out (w, r.offset, r.length);
	}
      EXPECT_EQ (value_unavailable_ranges (v), c.expected);
      EXPECT_EQ (value_optimized_out_ranges (w), c.expected);
    }
}

TEST_F (ValueTest, ContentsCompareByTheirAvailableBits)
{
  struct type *long_type = builtins ()->builtin_long;
  // Builds a long from eight bytes, then marks the holes. The byte lists must be as long as the
  // type, since only a pointer is passed on. Holes are in bits, so {16, 16} hides bytes 2 and 3.
  auto make = [&] (std::vector<vorn_byte> bytes, std::vector<range> holes)
    {
      value *v = value_from_contents (long_type, bytes.data ());
      for (const range &r : holes)
	mark_value_bits_unavailable (v, r.offset, r.length);
      return v;
    };
  struct Case
  {
    std::vector<vorn_byte> a;
    std::vector<range> a_holes;
    std::vector<vorn_byte> b;
    std::vector<range> b_holes;
    bool equal;
  };
  // In the mask rows the hole {4, 8} hides the low half of byte 0 and the high half of byte 1.
  // 0x1f against 0x10 then leaves 1 and 1, and 0xf2 against 0x02 leaves 2 and 2, so they are
  // equal; 0x2f leaves 2 against 1 and differs. Equal bytes do not help when the holes themselves
  // differ, as with {16, 16} and {16, 8}.
  const Case cases[] = {
    { {1, 2, 3, 4, 5, 6, 7, 8}, {}, {1, 2, 3, 4, 5, 6, 7, 8}, {}, true },
    { {1, 2, 3, 4, 5, 6, 7, 8}, {}, {1, 2, 3, 4, 5, 6, 7, 9}, {}, false },
    /* Unavailable bits count as equal when they sit at the same place.  */
    { {1, 2, 9, 9, 5, 6, 7, 8}, {{16, 16}},
      {1, 2, 0, 0, 5, 6, 7, 8}, {{16, 16}}, true },
    { {1, 2, 9, 9, 5, 6, 7, 8}, {{16, 16}},
      {1, 3, 0, 0, 5, 6, 7, 8}, {{16, 16}}, false },
    { {1, 2, 3, 4, 5, 6, 7, 8}, {{16, 16}},
      {1, 2, 3, 4, 5, 6, 7, 8}, {}, false },
    { {1, 2, 3, 4, 5, 6, 7, 8}, {{16, 16}},
      {1, 2, 3, 4, 5, 6, 7, 8}, {{16, 8}}, false },
    /* Partial bytes around a hole are compared under a mask; bits count
       from the most significant bit of each byte.  */
    { {0x1f, 0xf2, 0, 0, 0, 0, 0, 0}, {{4, 8}},
      {0x10, 0x02, 0, 0, 0, 0, 0, 0}, {{4, 8}}, true },
    { {0x2f, 0xf2, 0, 0, 0, 0, 0, 0}, {{4, 8}},
      {0x10, 0x02, 0, 0, 0, 0, 0, 0}, {{4, 8}}, false },
    { {0x1f, 0xf3, 0, 0, 0, 0, 0, 0}, {{4, 8}},
      {0x10, 0x02, 0, 0, 0, 0, 0, 0}, {{4, 8}}, false },
  };

  for (size_t i = 0; i < ARRAY_SIZE (cases); i++)
    {
      SCOPED_TRACE (i);
      const Case &c = cases[i];
      value *a = make (c.a, c.a_holes);
      value *b = make (c.b, c.b_holes);
      // Both directions are checked, since the answer must not depend on which side has the holes
      // or the longer hole.
      EXPECT_EQ (value_contents_eq (a, b), c.equal);
      EXPECT_EQ (value_contents_eq (b, a), c.equal);
    }

  /* Values of different lengths are never equal.  */
  EXPECT_FALSE (value_contents_eq (make ({1, 2, 3, 4, 5, 6, 7, 8}, {}),
				   value_from_longest (builtins ()->builtin_int,
						       1)));
}

TEST_F (ValueTest, LazyMemoryValuesReadOnlyWhatIsUsed)
{
  fake_memory memory;
  memory.map (0x1000, {1, 0, 0, 0, 2, 0, 0, 0});
  struct type *int_type = builtins ()->builtin_int;
  struct type *s = make_struct ("lazy_s", {{"a", int_type}, {"b", int_type}});

  // Only the type and address are recorded here, so the count of bytes read stays at zero.
  value *whole = value_at_lazy (s, 0x1000);
  EXPECT_TRUE (value_lazy (whole));
  EXPECT_EQ (memory.bytes_read, 0u);

  // A field taken from a lazy struct is lazy as well. Its address is worked out from the parent's,
  // 0x1000 plus the 4 bytes of the first int.
  value *b = value_field (whole, 1);
  EXPECT_TRUE (value_lazy (b));
  EXPECT_EQ (VALUE_LVAL (b), lval_memory);
  EXPECT_EQ (value_address (b), 0x1004u);
  // Asking for the integer is what triggers the read, and it fetches the four bytes of this field,
  // not the struct's eight. The parent must stay lazy, as its own contents were not filled.
  EXPECT_EQ (value_as_long (b), 2);
  EXPECT_EQ (memory.bytes_read, 4u);
  EXPECT_TRUE (value_lazy (whole));

  /* A field of a fetched value has its bytes at once.  */
  value_fetch_lazy (whole);
  // The 4 bytes read for the field plus all 8 of the struct: the parent does not reuse what its
  // field fetched.
  EXPECT_EQ (memory.bytes_read, 12u);
  value *a = value_field (whole, 0);
  EXPECT_FALSE (value_lazy (a));
  EXPECT_EQ (value_as_long (a), 1);
  EXPECT_EQ (value_address (a), 0x1000u);

  /* A zero value reads nothing.  */
  value *zero = value_zero (make_struct ("zero_s", {{"a", builtins ()
						      ->builtin_long},
						     {"b", builtins ()
						      ->builtin_long}}),
			    lval_memory);
  EXPECT_EQ (bytes_of (value_contents (zero)), std::vector<vorn_byte> (16, 0));
  // Still 12: neither the field of the fetched struct nor the zero value went to memory, even
  // though the latter is marked lval_memory.
  EXPECT_EQ (memory.bytes_read, 12u);
}

TEST_F (ValueTest, MemoryHolesAndFailures)
{
  fake_memory memory;
  memory.map (0x1000, {1, 2, 3, 4, 5, 6, 7, 8});
  // Bytes 2 and 3 of the long at 0x1000 become a hole, which the value reports as 16 bits from bit
  // 16.
  memory.mark_unavailable (0x1002, 2);
  struct type *long_type = builtins ()->builtin_long;

  value *v = value_at_lazy (long_type, 0x1000);
  // Fetching over a hole does not fail. The hole is noted in the value's unavailable ranges, and
  // the error comes later, from value_contents.
  value_fetch_lazy (v);
  EXPECT_EQ (value_unavailable_ranges (v), (std::vector<range> {{16, 16}}));
  // The arguments are an offset and a length in bytes. Bytes 0 and 1 end just before the hole,
  // bytes 1 and 2 run into it, and bytes 4 to 7 start after it.
  EXPECT_TRUE (value_bytes_available (v, 0, 2));
  EXPECT_FALSE (value_bytes_available (v, 1, 2));
  EXPECT_TRUE (value_bytes_available (v, 4, 4));
  // With six of eight bytes readable the value is neither entirely available nor entirely
  // unavailable; the two questions are not each other's opposite.
  EXPECT_FALSE (value_entirely_available (v));
  EXPECT_FALSE (value_entirely_unavailable (v));
  EXPECT_EQ (error_of ([&] { value_contents (v); }), "value is not available");
  EXPECT_EQ (error_code_of ([&] { value_contents (v); }),
	     NOT_AVAILABLE_ERROR);
  /* Printing reads the bytes whatever they hold.  */
  EXPECT_EQ (value_contents_for_printing (v)[4], 5);

  /* Unmapped memory is an error at the address where reading stopped.  */
  EXPECT_EQ (error_of ([&] { value_at (long_type, 0x1004); }),
	     "Cannot access memory at address 0x1008");
  // The mapped bytes end at 0x1007. Reading eight from 0x1004 gets four of them and stops at
  // 0x1008, which is the address in the message rather than the one asked for. An unmapped address
  // raises an error, unlike an unavailable one.
  EXPECT_EQ (error_code_of ([&] { value_at (long_type, 0x1004); }),
	     MEMORY_ERROR);
  EXPECT_EQ (error_of ([&] { value_at (long_type, 0x3000); }),
	     "Cannot access memory at address 0x3000");

  /* A failed fetch leaves the value lazy, so optimized-out is asked of
     memory without error.  */
  value *bad = value_at_lazy (long_type, 0x3000);
  // This check comes before the one for laziness, so that the latter sees the state the question
  // leaves behind.
  EXPECT_FALSE (value_optimized_out (bad));
  EXPECT_TRUE (value_lazy (bad));
}

TEST_F (ValueTest, OptimizedOutIsReportedBeforeUnavailable)
{
  value *v = allocate_value (builtins ()->builtin_long);
  // The unavailable bytes sit below the optimized-out ones, so the message expected next cannot be
  // explained by which hole comes first in the value.
  mark_value_bytes_unavailable (v, 0, 2);
  mark_value_bytes_optimized_out (v, 4, 2);
  EXPECT_EQ (error_of ([&] { value_contents (v); }),
	     "value has been optimized out");
  EXPECT_EQ (error_code_of ([&] { value_contents_all (v); }),
	     OPTIMIZED_OUT_ERROR);
  EXPECT_TRUE (value_optimized_out (v));

  value *out = allocate_optimized_out_value (builtins ()->builtin_int);
  // There is nothing to fetch for such a value, so it is not lazy from the start, and every bit of
  // it is marked.
  EXPECT_FALSE (value_lazy (out));
  EXPECT_TRUE (value_entirely_optimized_out (out));
  // Bit 31 is the last of the 4-byte int, which shows that the mark reaches the end of the type.
  EXPECT_TRUE (value_bits_any_optimized_out (out, 31, 1));
}

TEST_F (ValueTest, BitsUnpackInEitherByteOrder)
{
  // BITPOS and BITSIZE pick the bits out of BYTES; whether the result is sign-extended and from
  // which end bits are counted comes from the type built in the loop.
  struct Case
  {
    std::vector<vorn_byte> bytes;
    bool big_endian;
    bool is_unsigned;
    LONGEST bitpos, bitsize;
    LONGEST expected;
  };
  // A signed field whose top bit is set is extended: 101 in three bits is 5 - 8 = -3. Across
  // bytes, the little-endian 0x80, 0x01 forms 0x0180, with bits 7 and 8 set, giving 3. In
  // big-endian order 0x01, 0x80 has the same two bits next to each other, as bit 7 is the lowest
  // of byte 0 and bit 8 the highest of byte 1.
  const Case cases[] = {
    /* Binary 101 in the low three bits.  */
    { {0x05, 0, 0, 0}, false, false, 0, 3, -3 },
    { {0x05, 0, 0, 0}, false, true, 0, 3, 5 },
    { {0x50, 0, 0, 0}, false, true, 4, 3, 5 },
    /* Across a byte boundary.  */
    { {0x80, 0x01, 0, 0}, false, true, 7, 2, 3 },
    /* Big-endian bits count from the most significant end.  */
    { {0xa0, 0, 0, 0}, true, false, 0, 3, -3 },
    { {0xa0, 0, 0, 0}, true, true, 0, 3, 5 },
    { {0x01, 0x80, 0, 0}, true, true, 7, 2, 3 },
    /* A zero size reads the whole type.  */
    { {0xff, 0xff, 0xff, 0xff}, false, false, 0, 0, -1 },
    { {0x12, 0x34, 0x56, 0x78}, true, true, 0, 0, 0x12345678 },
  };

  for (size_t i = 0; i < ARRAY_SIZE (cases); i++)
    {
      SCOPED_TRACE (i);
      const Case &c = cases[i];
      // Signedness and byte order are both properties of the type, so each row needs its own type
      // and no extra arguments.
      struct type *t = (c.is_unsigned ? builtins ()->builtin_unsigned_int
			: builtins ()->builtin_int);
      if (c.big_endian)
	t = other_byte_order (t);
      EXPECT_EQ (unpack_bits_as_long (t, c.bytes.data (), c.bitpos,
				      c.bitsize),
		 c.expected);
    }
}

TEST_F (ValueTest, FieldsAreModifiedInPlace)
{
  struct Case
  {
    bool big_endian;
    LONGEST value, bitpos, bitsize;
    std::vector<vorn_byte> expected;
    bool warns;
  };
  // Values are cut to the field's width: -1 in four bits is 0x0f, and 16, binary 10000, leaves 0.
  // In little-endian order 5 at bit 4 is 5 << 4 = 0x50, and 3 at bit 7 is 0x180, spread over two
  // bytes. Big-endian positions start at the top bit, so -1 at bit 0 gives 0xf0.
  const Case cases[] = {
    { false, -1, 0, 4, {0x0f, 0, 0, 0}, false },
    { false, 16, 0, 4, {0x00, 0, 0, 0}, true },
    { false, 5, 4, 3, {0x50, 0, 0, 0}, false },
    { false, 3, 7, 2, {0x80, 0x01, 0, 0}, false },
    { true, -1, 0, 4, {0xf0, 0, 0, 0}, false },
    { true, 3, 7, 2, {0x01, 0x80, 0, 0}, false },
    { false, -1, 0, 32, {0xff, 0xff, 0xff, 0xff}, false },
  };

  for (size_t i = 0; i < ARRAY_SIZE (cases); i++)
    {
      SCOPED_TRACE (i);
      const Case &c = cases[i];
      struct type *t = builtins ()->builtin_unsigned_int;
      if (c.big_endian)
	t = other_byte_order (t);
      // The buffer starts as zeros, so a bit set outside the field would show up in the
      // comparison.
      std::vector<vorn_byte> bytes (4, 0);
      modify_field (t, bytes.data (), c.value, c.bitpos, c.bitsize);
      EXPECT_EQ (bytes, c.expected);
    }
}

TEST_F (ValueTest, BitfieldFieldsTakeTheirContainer)
{
  // The first two members place the field within the struct; the other two are the bit position
  // and byte offset the field's value should report.
  struct Case
  {
    LONGEST field_bitpos, field_bitsize;
    LONGEST bitpos, offset;
  };
  // The position is first taken within the 32-bit int: 70 % 32 = 6, and 6 + 3 fits, so the offset
  // is (70 - 6) / 8 = 8. For 10 with 30 bits, 10 + 30 = 40 exceeds 32, so the position is taken
  // within a byte instead: 10 % 8 = 2 and the offset is (10 - 2) / 8 = 1.
  const Case cases[] = {
    { 70, 3, 6, 8 },
    /* Past the end of a 4-byte container: bit positions within a
       byte.  */
    { 10, 30, 2, 1 },
    { 0, 5, 0, 0 },
    { 35, 5, 3, 4 },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.field_bitpos);
      // The raw append leaves the layout to the caller, so the field's position and size and the
      // struct's length are all set by hand below.
      struct type *s = arch_composite_type (get_current_arch (), "bits_s",
					    TYPE_CODE_STRUCT);
      struct field *f
	= append_composite_type_field_raw (s, "f", builtins ()->builtin_int);
      f->set_loc_bitpos (c.field_bitpos);
      f->set_bitsize (c.field_bitsize);
      // The length must cover the furthest field: bits 70 to 72 end in byte 9, well inside 16
      // bytes.
      s->set_length (16);

      value *whole = allocate_value (s);
      value *field = value_field (whole, 0);
      EXPECT_EQ (value_bitsize (field), c.field_bitsize);
      EXPECT_EQ (value_bitpos (field), c.bitpos);
      EXPECT_EQ (value_offset (field), c.offset);
      // The field's value points back to the struct's value itself, not to a copy of it.
      EXPECT_EQ (value_parent (field), whole);
    }
}

TEST_F (ValueTest, BitfieldsReadAndAssignInMemory)
{
  fake_memory memory;
  memory.map (0x2000, {0x00, 0x00, 0x00, 0x00});
  struct type *s = arch_composite_type (get_current_arch (), "assign_s",
					TYPE_CODE_STRUCT);
  struct field *f = append_composite_type_field_raw (s, "sf",
						     builtins ()->builtin_int);
  // This field takes bits 3 to 5 of byte 0. The second one starts at bit 8, the lowest bit of byte
  // 1, so each assignment can be checked in a byte of its own.
  f->set_loc_bitpos (3);
  f->set_bitsize (3);
  f = append_composite_type_field_raw (s, "uf",
				       builtins ()->builtin_unsigned_int);
  f->set_loc_bitpos (8);
  f->set_bitsize (3);
  s->set_length (4);

  value *whole = value_at_lazy (s, 0x2000);
  value *sf = value_field (whole, 0);
  value *five = value_from_longest (builtins ()->builtin_int, 5);
  value *result = value_assign (sf, five);
  /* 101 in a signed 3-bit field reads back as -3.  */
  EXPECT_EQ (value_as_long (result), -3);
  // The assignment reached memory, with the field's three bits moved up to bit 3: 5 << 3 is 0x28.
  EXPECT_EQ (memory.at (0x2000), 5 << 3);

  // The struct is taken from memory afresh instead of reusing WHOLE, whose contents may predate
  // the first assignment.
  value *uf = value_field (value_at_lazy (s, 0x2000), 1);
  EXPECT_EQ (value_as_long (value_assign (uf, five)), 5);
  // The field begins on a byte boundary, so its value is stored unshifted; being unsigned, it also
  // reads back as 5.
  EXPECT_EQ (memory.at (0x2001), 5);

  /* Reading again gives what was written.  */
  EXPECT_EQ (value_as_long (value_field (value_at (s, 0x2000), 0)), -3);
}

TEST_F (ValueTest, ComponentBitsLandAtTheValueEndOfTheirByteOrder)
{
  struct type *ushort_type = builtins ()->builtin_unsigned_short;
  struct type *big_ushort = other_byte_order (ushort_type);
  vorn_byte bytes[] = { 0x12, 0x34 };

  /* 12 bits from bit 4 of the big-endian 0x1234: 0x234.  */
  value *whole = value_from_contents (big_ushort, bytes);
  // Bit 4 from the top skips the leading hexadecimal digit of 0x1234. The remaining 12 bits are
  // fewer than the type's 16, so they must be placed at its low-order end, as the bytes 0x02,
  // 0x34; at the other end they would read as 0x2340.
  value *part = value_from_component_bitsize (whole, big_ushort, 4, 12);
  EXPECT_EQ (VALUE_LVAL (part), not_lval);
  EXPECT_EQ (value_as_long (part), 0x234);

  /* Whole bytes keep the location.  */
  value *byte = value_from_component_bitsize (whole, builtins ()
					      ->builtin_unsigned_char, 8, 8);
  // Eight bits from bit 8 are exactly the second byte.
  EXPECT_EQ (value_as_long (byte), 0x34);
}

TEST_F (ValueTest, ChainMarksAndRelease)
{
  struct type *int_type = builtins ()->builtin_int;
  value *kept = value_from_longest (int_type, 1);
  {
    // When this scope ends, the values added to the chain since the mark are taken off, so the
    // newest one is KEPT again. The two made below are needed only as chain entries, and their
    // results are dropped.
    scoped_value_mark mark;
    value_from_longest (int_type, 2);
    value_from_longest (int_type, 3);
  }
  EXPECT_EQ (value_mark (), kept);

  /* A released value survives freeing the chain.  */
  value *v = value_from_longest (int_type, 4);
  // Releasing takes the value off the chain and hands its reference to HELD, so the head of the
  // chain falls back to KEPT.
  value_ref_ptr held = release_value (v);
  EXPECT_EQ (held.get (), v);
  EXPECT_EQ (value_mark (), kept);
  // A null mark empties the whole chain, KEPT included, so KEPT must not be used after this.
  value_free_to_mark (nullptr);
  EXPECT_EQ (value_mark (), nullptr);
  EXPECT_EQ (value_as_long (held.get ()), 4);

  /* Releasing it again (it is off the chain) takes a new reference.  */
  value_ref_ptr second = release_value (v);
  // With the first reference gone, SECOND alone keeps the value alive. If releasing again took no
  // reference of its own, the read below would touch a freed value.
  held.reset ();
  EXPECT_EQ (value_as_long (second.get ()), 4);

  /* Releasing to a mark hands back the newer values, newest first.  */
  value *m = value_from_longest (int_type, 5);
  value *x = value_from_longest (int_type, 6);
  value *y = value_from_longest (int_type, 7);
  std::vector<value_ref_ptr> released = value_release_to_mark (m);
  ASSERT_EQ (released.size (), 2u);
  EXPECT_EQ (released[0].get (), y);
  EXPECT_EQ (released[1].get (), x);
  EXPECT_EQ (value_mark (), m);
}

TEST_F (ValueTest, MaxValueSizeLimitsAllocation)
{
  // Bounds 0 to 99999 include both ends, which makes 100000 one-byte elements.
  struct type *big = lookup_array_range_type (builtins ()->builtin_char, 0,
					      99999);
  EXPECT_EQ (error_of ([&] { allocate_value (big); }),
	     "value requires 100000 bytes, which is more than max-value-size");
  // The message depends on whether the type has a name, so the same type is tried again once it
  // has one.
  big->set_name ("big_t");
  EXPECT_EQ (error_of ([&] { allocate_value (big); }),
	     "value of type `big_t' requires 100000 bytes, which is more "
	     "than max-value-size");
  /* A lazy value only checks when its contents are needed.  */
  value *lazy = allocate_value_lazy (big);
  EXPECT_TRUE (value_lazy (lazy));

  // The command raises an error and still takes effect: the limit becomes 16, not 8 and not the
  // old one, as the next check shows.
  EXPECT_EQ (error_of ([] { execute_command ("set max-value-size 8", 0); }),
	     "max-value-size set too low, increasing to 16 bytes");
  EXPECT_EQ (command_output ("show max-value-size"),
	     "Maximum value size is 16 bytes.\n");
  execute_command ("set max-value-size unlimited", 0);
  EXPECT_EQ (command_output ("show max-value-size"),
	     "Maximum value size is unlimited.\n");
  EXPECT_EQ (value_type (allocate_value (big))->length (), 100000u);
  // The limit is a setting of the whole process, so it must not stay unlimited for the tests that
  // run after this one.
  execute_command ("set max-value-size 65536", 0);
}

TEST_F (ValueTest, HistoryCountsFromBothEnds)
{
  struct type *int_type = builtins ()->builtin_int;
  const char *end;

  // These two checks need an empty history, so they come before the first value is recorded.
  EXPECT_EQ (error_of ([] { access_value_history (0); }),
	     "The history is empty.");
  EXPECT_EQ (error_of ([&] { value_from_history_ref ("$", &end); }),
	     "The history is empty.");

  for (int i = 1; i <= 3; i++)
    EXPECT_EQ (record_latest_value (value_from_longest (int_type, i * 10)),
	       i);
  EXPECT_EQ (value_history_count (), 3u);

  /* The entries are off the chain and no longer assignable.  */
  value_free_to_mark (nullptr);

  // CONSUMED is how many characters of TEXT belong to the reference. VALUE and CONSUMED are
  // checked only where ERROR is null.
  struct Case
  {
    const char *text;
    LONGEST value;
    const char *error;
    int consumed;
  };
  // With entries 10, 20 and 30, "$" and "$0" are the last one, "$$" the one before it, and "$$N"
  // counts N back from the last: "$$2" is entry 3 - 2 = 1, while "$$3" would be entry 0 and fails.
  // "$N" counts from the start. Parsing stops after the digits, so "$3+1" uses two characters and
  // leaves "+1" to the caller.
  const Case cases[] = {
    { "$", 30, nullptr, 1 },
    { "$$", 20, nullptr, 2 },
    { "$$0", 30, nullptr, 3 },
    { "$$2", 10, nullptr, 3 },
    { "$1", 10, nullptr, 2 },
    { "$3+1", 30, nullptr, 2 },
    { "$0", 30, nullptr, 2 },
    { "$$3", 0, "History does not go back to $$3.", 0 },
    { "$4", 0, "History has not yet reached $4.", 0 },
    { "$12+1", 0, "History has not yet reached $12.", 0 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      end = c.text;
      if (c.error != nullptr)
	EXPECT_EQ (error_of ([&] { value_from_history_ref (c.text, &end); }),
		   c.error);
      else
	{
	  value *v = value_from_history_ref (c.text, &end);
	  ASSERT_NE (v, nullptr);
	  EXPECT_EQ (value_as_long (v), c.value);
	  EXPECT_EQ (end, c.text + c.consumed);
	  EXPECT_FALSE (deprecated_value_modifiable (v));
	}
    }

  /* Names of convenience variables are not history references.  */
  for (const char *text : { "$1abc", "$_", "$$x", "foo" })
    {
      // A null result together with an unmoved END tells the caller that nothing was consumed and
      // the text can be read in another way. "$1abc" shows that digits count only when no letters
      // follow them.
      end = text;
      EXPECT_EQ (value_from_history_ref (text, &end), nullptr) << text;
      EXPECT_EQ (end, text);
    }
}

TEST_F (ValueTest, ConvenienceVariablesKeepACopyOfTheirValue)
{
  internalvar *var = create_internalvar ("tst_copy");
  LONGEST l;

  /* Void at first.  */
  value *v = value_of_internalvar (get_current_arch (), var);
  // A new variable has a void value rather than none, and the value still names the variable it
  // came from, which an assignment to it needs.
  EXPECT_EQ (value_type (v)->code (), TYPE_CODE_VOID);
  EXPECT_EQ (VALUE_LVAL (v), lval_internalvar);
  EXPECT_EQ (VALUE_INTERNALVAR (v), var);
  EXPECT_FALSE (get_internalvar_integer (var, &l));

  /* The stored copy outlives the temporaries it was made from.  */
  set_internalvar (var, value_from_longest (builtins ()->builtin_unsigned_int,
					    42));
  value_free_to_mark (nullptr);
  ASSERT_TRUE (get_internalvar_integer (var, &l));
  EXPECT_EQ (l, 42);
  v = value_of_internalvar (get_current_arch (), var);
  // The variable keeps the type along with the number, so it gives back unsigned int and not plain
  // int.
  EXPECT_EQ (value_type (v), builtins ()->builtin_unsigned_int);
  EXPECT_EQ (value_as_long (v), 42);
  EXPECT_EQ (VALUE_LVAL (v), lval_internalvar);

  /* A string is a value, but not an integer.  */
  set_internalvar (var, value_cstring ("ab", 2, builtins ()->builtin_char));
  EXPECT_FALSE (get_internalvar_integer (var, &l));
  v = value_of_internalvar (get_current_arch (), var);
  EXPECT_EQ (std::string ((const char *) value_contents (v).data (), 2),
	     "ab");

  // No type is passed here, so the variable reads back as a plain int.
  set_internalvar_integer (var, -7);
  ASSERT_TRUE (get_internalvar_integer (var, &l));
  EXPECT_EQ (l, -7);
  EXPECT_EQ (value_type (value_of_internalvar (get_current_arch (), var)),
	     builtins ()->builtin_int);

  set_internalvar_string (var, "text");
  v = value_of_internalvar (get_current_arch (), var);
  // The string's terminating zero is not stored, as with value_cstring.
  EXPECT_EQ (value_type (v)->length (), 4u);
  EXPECT_EQ (std::string ((const char *) value_contents (v).data (), 4),
	     "text");

  // Storing a void value leaves the variable without an integer, just as it was when created.
  set_internalvar (var, allocate_value (builtins ()->builtin_void));
  EXPECT_FALSE (get_internalvar_integer (var, &l));

  // An integer is stored first so that clearing has something to remove.
  set_internalvar_integer (var, 1);
  clear_internalvar (var);
  EXPECT_FALSE (get_internalvar_integer (var, &l));
  // Clearing drops the contents only: the variable stays registered under its name, and pointers
  // to it remain good.
  EXPECT_EQ (lookup_internalvar ("tst_copy"), var);
  EXPECT_EQ (lookup_only_internalvar ("tst_none"), nullptr);
  EXPECT_STREQ (internalvar_name (var), "tst_copy");
}

TEST_F (ValueTest, ComponentsOfConvenienceVariablesWriteBack)
{
  internalvar *var = create_internalvar ("tst_struct");
  struct type *int_type = builtins ()->builtin_int;
  struct type *s = make_struct ("cv_s", {{"a", int_type}, {"b", int_type}});
  set_internalvar (var, allocate_value (s));

  // The field remembers that it is part of a variable, so assigning to it can write its bytes into
  // the variable's stored contents.
  value *b = value_field (value_of_internalvar (get_current_arch (), var), 1);
  EXPECT_EQ (VALUE_LVAL (b), lval_internalvar_component);
  value_assign (b, value_from_longest (int_type, 9));

  // The variable is read again because the check is on what it stores, not on the values already
  // at hand.
  value *again = value_of_internalvar (get_current_arch (), var);
  EXPECT_EQ (value_as_long (value_field (again, 1)), 9);
  // The neighbouring field is still zero, so only the bytes of the assigned field were written.
  EXPECT_EQ (value_as_long (value_field (again, 0)), 0);
}

/* What the test function was called with.  */
struct call_record
{
  int calls = 0;
  // Starts at -1 so that a function not yet called differs from one called with no arguments.
  int argc = -1;
  std::vector<LONGEST> args;
};

// COOKIE is the pointer given at registration, which must be a call_record. Calls are counted over
// the whole run, while ARGC and ARGS describe the last call only. The result, ARGC * 10, lets the
// caller check that it comes back.
value *
tst_function (vornarch *arch, const language_defn *language, void *cookie,
	      int argc, value **argv)
{
  call_record *record = (call_record *) cookie;
  record->calls++;
  record->argc = argc;
  record->args.clear ();
  for (int i = 0; i < argc; i++)
    record->args.push_back (value_as_long (argv[i]));
  return value_from_longest (builtin_type (arch)->builtin_int, argc * 10);
}

TEST_F (ValueTest, ConvenienceFunctionsAreCalledWithTheirCookie)
{
  // Static, because the registered function keeps this address after the test has returned.
  static call_record record;
  add_internal_function ("tst_fn", "Test function.\nMore help.",
			 tst_function, &record);

  // Registering the function also makes a variable of the same name, and the function is called
  // through that variable's value.
  internalvar *var = lookup_internalvar ("tst_fn");
  value *fn = value_of_internalvar (get_current_arch (), var);
  EXPECT_EQ (value_type (fn)->code (), TYPE_CODE_INTERNAL_FUNCTION);
  EXPECT_STREQ (value_internal_function_name (fn), "tst_fn");

  value *args[] = { value_from_longest (builtins ()->builtin_int, 5),
		    value_from_longest (builtins ()->builtin_char, 'a') };
  value *result = call_internal_function (get_current_arch (), nullptr, fn,
					  2, args);
  // Two arguments give 2 * 10 = 20, so the result is what tst_function returned.
  EXPECT_EQ (value_as_long (result), 20);
  EXPECT_EQ (record.argc, 2);
  EXPECT_EQ (record.args, (std::vector<LONGEST> { 5, 'a' }));

  /* The function's own variable cannot be overwritten; a copy can.  */
  EXPECT_EQ (error_of ([&] {
      set_internalvar (var, value_from_longest (builtins ()->builtin_int, 1));
    }), "Cannot overwrite convenience function tst_fn");
  internalvar *alias = create_internalvar ("tst_alias");
  // What is copied is the function value, which keeps the function's name and cookie; the call
  // through the alias therefore lands in the same record.
  set_internalvar (alias, fn);
  value *alias_fn = value_of_internalvar (get_current_arch (), alias);
  EXPECT_STREQ (value_internal_function_name (alias_fn), "tst_fn");
  // A null argument list is fine with a count of zero, since tst_function then reads no argument.
  call_internal_function (get_current_arch (), nullptr, alias_fn, 0, nullptr);
  EXPECT_EQ (record.argc, 0);
  EXPECT_EQ (record.calls, 2);
  // The alias may be overwritten even while it holds a function, because only the function's own
  // variable is protected.
  set_internalvar_integer (alias, 3);

  /* The help text is that of "function tst_fn".  */
  const char *line = "function tst_fn";
  // The lookup takes the address of LINE so that it can move it past the words it has matched.
  cmd_list_element *c = lookup_cmd (&line, cmdlist, "", nullptr, 0, 0);
  EXPECT_STREQ (c->doc, "Test function.\nMore help.");
}

TEST_F (ValueTest, BuiltinFunctionsCheckTheirArguments)
{
  // RESULT counts only where ERROR is null. Missing arguments and arguments of the wrong type are
  // both reported as errors.
  struct Case
  {
    const char *function;
    std::vector<value *> args;
    const char *error;
    LONGEST result;
  };
  const struct builtin_type *b = builtins ();
  const Case cases[] = {
    { "_isvoid", { value_from_longest (b->builtin_int, 1) }, nullptr, 0 },
    { "_isvoid", { allocate_value (b->builtin_void) }, nullptr, 1 },
    { "_isvoid", {}, "You must provide one argument for $_isvoid.", 0 },
    { "_creal", { value_from_longest (b->builtin_int, 1) },
      "expected a complex number", 0 },
    { "_cimag", {}, "You must provide one argument for $_cimag.", 0 },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.function);
      // Functions are looked up without the "$" that the error messages show before their names.
      value *fn = value_of_internalvar (get_current_arch (),
					lookup_internalvar (c.function));
      // The rows are const and the call takes a plain value **, so it gets a copy of the argument
      // list.
      std::vector<value *> args = c.args;
      if (c.error != nullptr)
	EXPECT_EQ (error_of ([&] {
	    call_internal_function (get_current_arch (), nullptr, fn,
				    args.size (), args.data ());
	  }), c.error);
      else
	EXPECT_EQ (value_as_long (call_internal_function
				  (get_current_arch (), nullptr, fn,
				   args.size (), args.data ())),
		   c.result);
    }

  // Built-in functions are protected from assignment in the same way as the one registered in the
  // previous test.
  EXPECT_EQ (error_of ([] {
      set_internalvar (lookup_internalvar ("_isvoid"),
		       value_from_longest (builtins ()->builtin_int, 1));
    }), "Cannot overwrite convenience function _isvoid");
}

} /* namespace */
