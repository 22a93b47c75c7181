// The operators on values: integer promotion, wrap-around, division and
// modulo edge cases, shifts, powers, floats, complex numbers, vectors,
// pointers, subscripts and comparisons.

#include "vorn/value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "tests/vorn/value_fixture.h"
#include "vorn/arch-utils.h"
#include "vorn/expression.h"
#include "vorn/language.h"
#include "vorn/target-float.h"
#include "vorn/ui-file.h"
#include "vorn/vorntypes.h"

namespace {

// Decodes the bytes by V's own type with typedefs resolved, so it serves float and double results
// alike.
double
as_double (value *v)
{
  return target_float_to_host_double (value_contents (v).data (),
				      check_typedef (value_type (v)));
}

value *
dbl (double d)
{
  return value_from_host_double (builtins ()->builtin_double, d);
}

class ValarithTest : public value_test_base
{
protected:
  // The language is global and some tests switch it. Resetting it here covers a test that stops
  // early, so the next one still starts in C.
  void TearDown () override
  {
    set_language (language_c);
    value_test_base::TearDown ();
  }
};

TEST_F (ValarithTest, IntegerOperatorsWrapAndPromote)
{
  const struct builtin_type *b = builtins ();
  struct Case
  {
    struct type *t1;
    LONGEST a;
    struct type *t2;
    LONGEST b;
    enum exp_opcode op;
    // Compared by pointer, so the result must have this very type object, not just one of the same
    // size. Null in rows that expect an error.
    struct type *result_type;
    LONGEST expected;
    // When set, the operation must fail with this text, and result_type and expected are not
    // looked at.
    const char *error = nullptr;
  };
  // LLONG_MAX * 2 is 2^64 - 2, which wraps to -2. 3^40 lies between 2^63 and 2^64, so the expected
  // value is cast and comes out negative. Floored modulo corrects a remainder whose sign differs
  // from the divisor's: -7 by 2 leaves -1, and -1 + 2 = 1. A zero divisor is an error for
  // BINOP_DIV and BINOP_REM, but BINOP_MOD returns the dividend. Comparisons give 0 or 1 in the
  // promoted type of the operands, not in a boolean type.
  const Case cases[] = {
    /* The longer type wins; of equal lengths the unsigned one.  */
    { b->builtin_int, 1, b->builtin_long, 2, BINOP_ADD, b->builtin_long, 3 },
    { b->builtin_unsigned_int, 1, b->builtin_int, -2, BINOP_ADD,
      b->builtin_unsigned_int, 0xffffffff },
    { b->builtin_int, -2, b->builtin_unsigned_int, 1, BINOP_ADD,
      b->builtin_unsigned_int, 0xffffffff },
    /* Wrap-around instead of undefined overflow.  */
    { b->builtin_int, INT_MAX, b->builtin_int, 1, BINOP_ADD,
      b->builtin_int, INT_MIN },
    { b->builtin_long, LLONG_MAX, b->builtin_long, 1, BINOP_ADD,
      b->builtin_long, LLONG_MIN },
    { b->builtin_long, LLONG_MIN, b->builtin_long, 1, BINOP_SUB,
      b->builtin_long, LLONG_MAX },
    { b->builtin_long, LLONG_MAX, b->builtin_long, 2, BINOP_MUL,
      b->builtin_long, -2 },
    /* The most negative value by -1 wraps instead of trapping.  */
    { b->builtin_long, LLONG_MIN, b->builtin_long, -1, BINOP_DIV,
      b->builtin_long, LLONG_MIN },
    { b->builtin_long, LLONG_MIN, b->builtin_long, -1, BINOP_REM,
      b->builtin_long, 0 },
    { b->builtin_long, LLONG_MIN, b->builtin_long, -1, BINOP_MOD,
      b->builtin_long, 0 },
    { b->builtin_long, LLONG_MIN, b->builtin_long, -1, BINOP_INTDIV,
      b->builtin_long, LLONG_MIN },
    /* Truncating division and remainder.  */
    { b->builtin_int, -7, b->builtin_int, 2, BINOP_DIV, b->builtin_int, -3 },
    { b->builtin_int, -7, b->builtin_int, 2, BINOP_REM, b->builtin_int, -1 },
    { b->builtin_int, -5, b->builtin_int, 3, BINOP_REM, b->builtin_int, -2 },
    { b->builtin_int, 7, b->builtin_int, 0, BINOP_REM, nullptr, 0,
      "Division by zero" },
    { b->builtin_int, 7, b->builtin_int, 0, BINOP_DIV, nullptr, 0,
      "Division by zero" },
    { b->builtin_unsigned_int, 7, b->builtin_unsigned_int, 0, BINOP_DIV,
      nullptr, 0, "Division by zero" },
    /* Floored modulo: the sign of the divisor.  */
    { b->builtin_long, -7, b->builtin_long, 2, BINOP_MOD, b->builtin_long, 1 },
    { b->builtin_long, -1, b->builtin_long, 2, BINOP_MOD, b->builtin_long, 1 },
    { b->builtin_long, 7, b->builtin_long, -2, BINOP_MOD, b->builtin_long, -1 },
    { b->builtin_long, -7, b->builtin_long, -2, BINOP_MOD, b->builtin_long,
      -1 },
    { b->builtin_long, 6, b->builtin_long, -3, BINOP_MOD, b->builtin_long, 0 },
    { b->builtin_long, 7, b->builtin_long, 0, BINOP_MOD, b->builtin_long, 7 },
    { b->builtin_unsigned_int, 7, b->builtin_unsigned_int, 0, BINOP_MOD,
      b->builtin_unsigned_int, 7 },
    /* Powers.  */
    { b->builtin_int, 2, b->builtin_int, 10, BINOP_EXP, b->builtin_int,
      1024 },
    { b->builtin_int, 2, b->builtin_int, -1, BINOP_EXP, b->builtin_int, 0 },
    { b->builtin_int, 0, b->builtin_int, -1, BINOP_EXP, nullptr, 0,
      "Attempt to raise 0 to negative power." },
    { b->builtin_long, 3, b->builtin_long, 40, BINOP_EXP, b->builtin_long,
      (LONGEST) 12157665459056928801ULL },
    { b->builtin_unsigned_int, 2, b->builtin_int, 31, BINOP_EXP,
      b->builtin_unsigned_int, 0x80000000 },
    /* Comparisons by the result type's signedness.  */
    { b->builtin_int, -1, b->builtin_int, 1, BINOP_LESS, b->builtin_int, 1 },
    { b->builtin_unsigned_int, 0xffffffff, b->builtin_int, 1, BINOP_LESS,
      b->builtin_unsigned_int, 0 },
    { b->builtin_int, 3, b->builtin_int, 3, BINOP_GEQ, b->builtin_int, 1 },
    { b->builtin_int, -3, b->builtin_int, 2, BINOP_MIN, b->builtin_int, -3 },
    { b->builtin_int, -3, b->builtin_int, 2, BINOP_MAX, b->builtin_int, 2 },
    { b->builtin_int, 6, b->builtin_int, 3, BINOP_BITWISE_XOR,
      b->builtin_int, 5 },
    { b->builtin_int, 6, b->builtin_int, 0, BINOP_LOGICAL_AND,
      b->builtin_int, 0 },
    { b->builtin_int, 6, b->builtin_int, 0, BINOP_LOGICAL_OR,
      b->builtin_int, 1 },
    { b->builtin_int, 6, b->builtin_int, 0, BINOP_CONCAT, nullptr, 0,
      "Invalid binary operation on numbers." },
    /* Booleans allow only bitwise operators and equality.  */
    { b->builtin_bool, 1, b->builtin_bool, 0, BINOP_BITWISE_IOR,
      b->builtin_bool, 1 },
    { b->builtin_bool, 1, b->builtin_bool, 0, BINOP_ADD, nullptr, 0,
      "Invalid operation on booleans." },
  };

  for (size_t i = 0; i < ARRAY_SIZE (cases); i++)
    {
      // The rows have no names, so the index identifies the one that failed.
      SCOPED_TRACE (i);
      const Case &c = cases[i];
      value *v1 = value_from_longest (c.t1, c.a);
      value *v2 = value_from_longest (c.t2, c.b);
      if (c.error != nullptr)
	{
	  EXPECT_EQ (error_of ([&] { value_binop (v1, v2, c.op); }), c.error);
	  continue;
	}
      value *r = value_binop (v1, v2, c.op);
      EXPECT_EQ (value_type (r), c.result_type);
      // An unsigned int result widens without sign extension, so 0xffffffff is compared as
      // 4294967295, not as -1.
      EXPECT_EQ (value_as_long (r), c.expected);
    }
}

TEST_F (ValarithTest, ShiftCountsOutsideTheTypeWarn)
{
  const struct builtin_type *b = builtins ();
  struct Case
  {
    enum language lang;
    struct type *t1;
    LONGEST a;
    struct type *t2;
    LONGEST count;
    enum exp_opcode op;
    LONGEST expected;
    // The complete expected output including the newline; empty when the shift must be silent.
    const char *warning;
    const char *error = nullptr;
  };
  // A right shift by too much leaves only copies of the sign: -8 gives -1 and 8 gives 0. In C a
  // negative count warns and yields 0, while Go raises an error for it and accepts a count as wide
  // as the type without a warning. The unsigned count 0xffffffff is 4294967295, so it is reported
  // as too large.
  const Case cases[] = {
    { language_c, b->builtin_int, 1, b->builtin_int, 31, BINOP_LSH, INT_MIN,
      "" },
    /* Negative operands shift their bits.  */
    { language_c, b->builtin_int, -1, b->builtin_int, 3, BINOP_LSH, -8, "" },
    { language_c, b->builtin_int, -8, b->builtin_int, 2, BINOP_RSH, -2, "" },
    { language_c, b->builtin_unsigned_int, 0x80000000, b->builtin_int, 31,
      BINOP_RSH, 1, "" },
    { language_c, b->builtin_int, 1, b->builtin_int, 32, BINOP_LSH, 0,
      "warning: left shift count >= width of type\n" },
    { language_c, b->builtin_int, -8, b->builtin_int, 40, BINOP_RSH, -1,
      "warning: right shift count >= width of type\n" },
    { language_c, b->builtin_int, 8, b->builtin_int, 40, BINOP_RSH, 0,
      "warning: right shift count >= width of type\n" },
    { language_c, b->builtin_int, 8, b->builtin_int, -1, BINOP_RSH, 0,
      "warning: right shift count is negative\n" },
    { language_c, b->builtin_int, 8, b->builtin_int, -1, BINOP_LSH, 0,
      "warning: left shift count is negative\n" },
    /* An unsigned count is never negative.  */
    { language_c, b->builtin_int, 8, b->builtin_unsigned_int, 0xffffffff,
      BINOP_LSH, 0, "warning: left shift count >= width of type\n" },
    { language_go, b->builtin_int, 8, b->builtin_int, -1, BINOP_RSH, 0, "",
      "right shift count is negative" },
    { language_go, b->builtin_long, 1, b->builtin_long, 64, BINOP_LSH, 0,
      "" },
  };

  for (size_t i = 0; i < ARRAY_SIZE (cases); i++)
    {
      SCOPED_TRACE (i);
      const Case &c = cases[i];
      // Set before the shift, because the same count is judged differently in C and in Go.
      set_language (c.lang);
      value *v1 = value_from_longest (c.t1, c.a);
      value *v2 = value_from_longest (c.t2, c.count);
      if (c.error != nullptr)
	EXPECT_EQ (error_of ([&] { value_binop (v1, v2, c.op); }), c.error);
      else
	{
	  value *r = value_binop (v1, v2, c.op);
	  // A shift keeps the type of its left operand: int shifted by an unsigned int stays int,
	  // where BINOP_ADD would give unsigned int.
	  EXPECT_EQ (value_type (r), c.t1);
	  EXPECT_EQ (value_as_long (r), c.expected);
	}
      // This runs for error rows too, which shows that Go's error comes without a warning. Silent
      // rows follow warning rows, so the comparison relies on warnings () returning only what came
      // since the last call.
      EXPECT_EQ (warnings (), c.warning);
    }
}

TEST_F (ValarithTest, FloatsCombineInThePromotedFormat)
{
  const struct builtin_type *b = builtins ();

  // The integer is converted before the division, so the fraction survives: 3.33..., not 3.
  value *r = value_binop (value_from_longest (b->builtin_int, 10), dbl (3.0),
			  BINOP_DIV);
  EXPECT_EQ (value_type (r), b->builtin_double);
  EXPECT_DOUBLE_EQ (as_double (r), 10.0 / 3.0);

  value *f = value_from_host_double (b->builtin_float, 1.5);
  // An integer does not widen a float: the result stays float although int has the same length.
  // 1.5 and 3.5 are exact in binary, so no rounding blurs the check.
  r = value_binop (f, value_from_longest (b->builtin_int, 2), BINOP_ADD);
  EXPECT_EQ (value_type (r), b->builtin_float);
  EXPECT_DOUBLE_EQ (as_double (r), 3.5);

  // Of two binary formats the longer wins, here double.
  r = value_binop (f, dbl (0.25), BINOP_MUL);
  EXPECT_EQ (value_type (r), b->builtin_double);
  EXPECT_DOUBLE_EQ (as_double (r), 0.375);

  // The zero becomes 0.0 and the division follows floating-point rules, giving infinity instead of
  // the "Division by zero" of integers.
  r = value_binop (dbl (1.0), value_from_longest (b->builtin_int, 0),
		   BINOP_DIV);
  EXPECT_TRUE (std::isinf (as_double (r)));

  /* An unsigned integer converts as unsigned.  */
  r = value_binop (value_from_longest (b->builtin_unsigned_int, -1),
		   dbl (0.0), BINOP_ADD);
  // The 32 bits of -1 read as unsigned are 2^32 - 1; a signed conversion would give -1.
  EXPECT_DOUBLE_EQ (as_double (r), 4294967295.0);

  /* Decimal floats keep their own type; an integer joins them exactly.  */
  value *dec = allocate_value (b->builtin_decdouble);
  // The number is written straight into the value's buffer. A failure ends the test, since the
  // checks below all use dec.
  ASSERT_TRUE (target_float_from_string (value_contents_raw (dec).data (),
					 b->builtin_decdouble, "1.1"));
  r = value_binop (dec, value_from_longest (b->builtin_int, 2), BINOP_MUL);
  EXPECT_EQ (value_type (r), b->builtin_decdouble);
  // Compared as text because 1.1 and 2.2 have no exact binary form; going through a host double
  // would hide whether the decimal result is exact.
  EXPECT_EQ (target_float_to_string (value_contents (r).data (),
				     value_type (r)), "2.2");
  EXPECT_TRUE (value_less (dec, r));
  // Neither format can hold all values of the other, so mixing them is refused instead of rounding
  // silently.
  EXPECT_EQ (error_of ([&] { value_binop (dbl (1.0), dec, BINOP_ADD); }),
	     "Mixing decimal floating types with other floating types is not "
	     "allowed.");

  EXPECT_TRUE (value_equal (dbl (2.0), value_from_longest (b->builtin_int,
							   2)));
  EXPECT_TRUE (value_less (dbl (1.5), value_from_longest (b->builtin_int,
							  2)));
  EXPECT_TRUE (value_logical_not (dbl (0.0)));
  // Would be true if the operand were first truncated to an integer, as -0.5 becomes 0.
  EXPECT_FALSE (value_logical_not (dbl (-0.5)));
  EXPECT_DOUBLE_EQ (as_double (value_neg (dbl (2.5))), -2.5);
}

TEST_F (ValarithTest, ComplexNumbers)
{
  struct type *ctype = init_complex_type (nullptr, builtins ()->builtin_double);
  // Builds a complex value from host doubles; both parts have the component type of ctype.
  auto complex = [&] (double re, double im)
    {
      return value_literal_complex (dbl (re), dbl (im), ctype);
    };
  // Splits a result into its real and imaginary parts so that one comparison checks both. Exact
  // equality works because the expected parts are exact in binary.
  auto parts = [&] (value *v)
    {
      return std::make_pair (as_double (value_real_part (v)),
			     as_double (value_imaginary_part (v)));
    };

  // (1 + 2i)(3 + 4i) = (3 - 8) + (4 + 6)i.
  EXPECT_EQ (parts (value_binop (complex (1, 2), complex (3, 4), BINOP_MUL)),
	     std::make_pair (-5.0, 10.0));
  // Multiplying through by the conjugate 1 - i gives (3 + i) / 2.
  EXPECT_EQ (parts (value_binop (complex (1, 2), complex (1, 1), BINOP_DIV)),
	     std::make_pair (1.5, 0.5));
  // A real operand joins as a complex number with no imaginary part, so both parts are halved.
  EXPECT_EQ (parts (value_binop (complex (1, 2), dbl (2), BINOP_DIV)),
	     std::make_pair (0.5, 1.0));
  EXPECT_EQ (parts (value_binop (complex (1, 2), complex (3, 4), BINOP_SUB)),
	     std::make_pair (-2.0, -2.0));
  EXPECT_EQ (parts (value_neg (complex (1, -2))), std::make_pair (-1.0, 2.0));
  // For a complex number the complement is the conjugate: only the imaginary sign changes.
  EXPECT_EQ (parts (value_complement (complex (1, 2))),
	     std::make_pair (1.0, -2.0));
  EXPECT_EQ (value_as_long (value_binop (complex (1, 2), complex (1, 2),
					 BINOP_EQUAL)), 1);
  // The real parts are equal here, so a difference in one part must be enough.
  EXPECT_EQ (value_as_long (value_binop (complex (1, 2), complex (1, 3),
					 BINOP_NOTEQUAL)), 1);
  // Complex numbers can be tested for equality but have no order.
  EXPECT_EQ (error_of ([&] {
      value_binop (complex (1, 2), complex (1, 3), BINOP_LESS);
    }), "Invalid binary operation on numbers.");
}

TEST_F (ValarithTest, VectorsWorkElementByElement)
{
  struct type *char_type = builtins ()->builtin_char;
  struct type *v4 = init_vector_type (char_type, 4);
  struct type *v8 = init_vector_type (char_type, 8);
  vorn_byte bytes[] = { 1, 2, 3, 4 };
  value *vec = value_from_contents (v4, bytes);

  // The scalar is converted to the element type and applied to every element, so the result keeps
  // the vector's type, not the scalar's int.
  value *r = value_binop (vec, value_from_longest (builtins ()->builtin_int,
						   100), BINOP_ADD);
  EXPECT_EQ (value_type (r), v4);
  vorn::array_view<const vorn_byte> c = value_contents (r);
  // The extra parentheses keep the macro from splitting the initializer at its commas.
  EXPECT_EQ (std::vector<vorn_byte> (c.begin (), c.end ()),
	     (std::vector<vorn_byte> { 101, 102, 103, 104 }));

  // 300 does not fit in a one-byte element. It is refused rather than cut down to 44.
  EXPECT_EQ (error_of ([&] {
      value_binop (vec, value_from_longest (builtins ()->builtin_int, 300),
		   BINOP_ADD);
    }), "conversion of scalar to vector involves truncation");

  // Same element type but 8 elements against 4: there is no pairing, so this is an error and the
  // shorter vector is not extended.
  vorn_byte bytes8[8] = {};
  EXPECT_EQ (error_of ([&] {
      value_binop (vec, value_from_contents (v8, bytes8), BINOP_ADD);
    }), "Cannot perform operation on vectors with different types");

  r = value_complement (vec);
  // ~1 is the int -2; without the cast it would never equal the byte 0xfe.
  EXPECT_EQ (value_contents (r)[0], (vorn_byte) ~1);
}

TEST_F (ValarithTest, PointerArithmeticStepsByTheTarget)
{
  const struct builtin_type *b = builtins ();
  struct type *int_ptr = lookup_pointer_type (b->builtin_int);
  struct type *char_ptr = lookup_pointer_type (b->builtin_char);

  value *p = value_from_pointer (int_ptr, 0x1000);
  // The count is scaled by the 4 bytes of an int: 0x1000 + 3 * 4 = 0x100c, and one step back gives
  // 0xffc.
  EXPECT_EQ (value_as_address (value_ptradd (p, 3)), 0x100cu);
  EXPECT_EQ (value_as_address (value_ptradd (p, -1)), 0xffcu);
  // The inverse: 0x10 bytes apart, divided by 4, is 4 elements.
  EXPECT_EQ (value_ptrdiff (value_from_pointer (int_ptr, 0x1010), p), 4);

  // The addresses are equal, so it is the differing target types alone that are refused; there
  // would be no single element size to divide by.
  EXPECT_EQ (error_of ([&] {
      value_ptrdiff (p, value_from_pointer (char_ptr, 0x1000));
    }), "First argument of `-' is a pointer and second argument is neither\n"
	"an integer nor a pointer of the same type.");

  // The structure gets neither fields nor a length, so a pointer to it has no step to scale the
  // count by.
  struct type *incomplete = arch_composite_type (get_current_arch (), "inc_s",
						 TYPE_CODE_STRUCT);
  value *q = value_from_pointer (lookup_pointer_type (incomplete), 0x1000);
  EXPECT_EQ (error_of ([&] { value_ptradd (q, 1); }),
	     "Cannot perform pointer math on incomplete type \"inc_s\", try "
	     "casting to a known type, or void *.");

  /* Pointers compare by address, also against integers.  */
  EXPECT_TRUE (value_equal (value_from_pointer (int_ptr, 0),
			    value_from_longest (b->builtin_int, 0)));
  EXPECT_TRUE (value_less (p, value_from_pointer (int_ptr, 0x2000)));
  // The integer is on the left here: it is taken as the address 5, which is below 0x1000.
  EXPECT_TRUE (value_less (value_from_longest (b->builtin_int, 5), p));
}

TEST_F (ValarithTest, SubscriptsOfArraysInMemory)
{
  fake_memory memory;
  // 64 bytes hold 16 ints, and setting the low byte of each makes element i read as i on a
  // little-endian target. The array type declares only 0 to 9, so index 12 is outside the array
  // but still at mapped bytes 48 to 51.
  std::vector<vorn_byte> bytes (64);
  for (size_t i = 0; i < bytes.size (); i += 4)
    bytes[i] = i / 4;
  memory.map (0x3000, bytes);
  struct type *arr = lookup_array_range_type (builtins ()->builtin_int, 0, 9);

  // A lazy value keeps its address, so a subscript can be read from memory at 0x3000 + 4 * index.
  value *a = value_at_lazy (arr, 0x3000);
  EXPECT_EQ (value_as_long (value_subscript (a, 3)), 3);
  /* Past the end C reads on, without a warning.  */
  EXPECT_EQ (value_as_long (value_subscript (a, 12)), 12);
  // Checked before the language changes, so that the warning expected below can only come from the
  // second access.
  EXPECT_EQ (warnings (), "");

  /* A language with bounded arrays says so, and reads on all the same.  */
  set_language (language_m2);
  EXPECT_EQ (value_as_long (value_subscript (a, 12)), 12);
  EXPECT_EQ (warnings (), "warning: array or string index out of range\n");
  set_language (language_c);

  /* An array kept by the debugger has only its own elements.  */
  value *copy = value_at (arr, 0x3000);
  // Without an lvalue there is no address to read on from. Only the 40 bytes already fetched
  // count, so index 9 is the last that works and 10 is an error, even in C.
  VALUE_LVAL (copy) = not_lval;
  EXPECT_EQ (value_as_long (value_subscript (copy, 9)), 9);
  EXPECT_EQ (error_of ([&] { value_subscript (copy, 10); }),
	     "no such vector element");
}

TEST_F (ValarithTest, EqualityAndOrderingNeedComparableTypes)
{
  const struct builtin_type *b = builtins ();
  struct type *s = arch_composite_type (get_current_arch (), "cmp_s",
					TYPE_CODE_STRUCT);
  append_composite_type_field (s, "a", b->builtin_int);
  // Each is the image of a cmp_s, whose only member is a 4-byte int.
  vorn_byte one[] = { 1, 0, 0, 0 };
  vorn_byte two[] = { 2, 0, 0, 0 };

  EXPECT_TRUE (value_equal (value_from_contents (s, one),
			    value_from_contents (s, one)));
  EXPECT_FALSE (value_equal (value_from_contents (s, one),
			     value_from_contents (s, two)));
  // The structure holds the same bytes as the integer 1 on a little-endian target, yet the types
  // decide before any contents are compared.
  EXPECT_EQ (error_of ([&] {
      value_equal (value_from_contents (s, one),
		   value_from_longest (b->builtin_int, 1));
    }), "Invalid type combination in equality test.");
  // Structures of one type can be equal or not, as shown above, but they have no order.
  EXPECT_EQ (error_of ([&] {
      value_less (value_from_contents (s, one), value_from_contents (s, two));
    }), "Invalid type combination in ordering comparison.");

  EXPECT_EQ (error_of ([&] { value_neg (value_from_contents (s, one)); }),
	     "Argument to negate operation not a number.");
  EXPECT_EQ (error_of ([&] { value_pos (value_from_contents (s, one)); }),
	     "Argument to positive operation not a number.");
  EXPECT_EQ (error_of ([&] {
      value_complement (value_from_contents (s, one));
    }), "Argument to complement operation not an integer, boolean.");
  // The operand type is rejected before the operator matters, hence a different text from the
  // "Invalid binary operation on numbers." of a bad operator.
  EXPECT_EQ (error_of ([&] {
      value_binop (value_from_contents (s, one),
		   value_from_longest (b->builtin_int, 1), BINOP_ADD);
    }), "Argument to arithmetic operation not a number or boolean.");
}

TEST_F (ValarithTest, ArraysConcatenate)
{
  struct type *char_type = builtins ()->builtin_char;
  // The length of 2 leaves out the terminating NUL, so the joined array has 4 bytes and nothing
  // between "ab" and "cd".
  value *ab = value_cstring ("ab", 2, char_type);
  value *cd = value_cstring ("cd", 2, char_type);

  value *abcd = value_concat (ab, cd);
  EXPECT_EQ (value_type (abcd)->length (), 4u);
  // The length is passed because the contents do not end in a NUL.
  EXPECT_EQ (std::string ((const char *) value_contents (abcd).data (), 4),
	     "abcd");

  // At least one operand must be an array, so two plain integers fail before element types are
  // considered.
  EXPECT_EQ (error_of ([&] {
      value_concat (value_from_longest (builtins ()->builtin_int, 1),
		    value_from_longest (builtins ()->builtin_int, 2));
    }), "no array provided to concatenation");
  // With one array present, the other operand may stand for a single element, but an int does not
  // match the char elements.
  EXPECT_EQ (error_of ([&] {
      value_concat (ab, value_from_longest (builtins ()->builtin_int, 2));
    }), "concatenation with different element types");
}

} /* namespace */
