// Target floating point against the host compiler: the bytes it stores
// for literals of float, double, long double, _Float16, __float128 and the
// decimal types, and its printf texts; then special values, conversions,
// arithmetic and the errors.

#include <gtest/gtest.h>

#include <cmath>
#include <floatformat.h>
#include <sstream>

#include "vorn/arch-utils.h"
#include "vorn/target-float.h"
#include "vorn/vorntypes.h"

namespace {

struct FloatTest : ::testing::Test
{
  // Members are initialised in declaration order, and both bt and quad are built from arch, so
  // arch has to stay first.
  vornarch *arch = get_current_arch ();
  const struct builtin_type *bt = builtin_type (arch);
  struct type *quad = arch_float_type (arch, 128, "__float128",
				       floatformats_ieee_quad);

  /* A big-endian IEEE double: a format the host lacks.  */
  struct type *big_double ()
  {
    // The type is created as a normal 64-bit double and its format is replaced afterwards, so size
    // and type code stay those of a double while the bytes are taken in big-endian order.
    struct type *t = arch_float_type (arch, 64, "big double",
				      floatformats_ieee_double);
    TYPE_FLOATFORMAT (t) = &floatformat_ieee_double_big;
    return t;
  }

  // Maps the kind field of a reference line to a type. The strings must match those in the CASE
  // macros of the reference program; an unknown kind gives null, which the caller asserts against.
  struct type *type_of (const std::string &kind)
  {
    if (kind == "float") return bt->builtin_float;
    if (kind == "double") return bt->builtin_double;
    if (kind == "long double") return bt->builtin_long_double;
    if (kind == "half") return bt->builtin_half;
    if (kind == "quad") return quad;
    if (kind == "decimal32") return bt->builtin_decfloat;
    if (kind == "decimal64") return bt->builtin_decdouble;
    if (kind == "decimal128") return bt->builtin_declong;
    return nullptr;
  }

  // Runs FN and returns the message of the vorn error it throws, or an empty string when it
  // returns normally. Comparing with a non-empty text therefore also checks that something was
  // thrown. Exceptions of other types pass through.
  template<typename F>
  std::string error_of (F fn)
  {
    try
      {
	fn ();
      }
    catch (const vorn_exception_error &e)
      {
	return e.what ();
      }
    return "";
  }
};

/* The literal without its C suffix.  */
std::string
strip_suffix (std::string lit)
{
  // The first match wins, so DL has to come before L: otherwise 1.5DL would become 1.5D, which is
  // not a number.
  static const char *const suffixes[] = { "f16", "DF", "DD", "DL", "f", "L",
					  "Q" };
  for (const char *s : suffixes)
    {
      size_t n = strlen (s);
      // The strict comparison keeps a text that consists of nothing but a suffix from becoming
      // empty.
      if (lit.size () > n && lit.compare (lit.size () - n, n, s) == 0)
	return lit.substr (0, lit.size () - n);
    }
  return lit;
}

// Gives the same form as the reference program's hex, two lowercase digits per byte in memory
// order, so that the two strings can be compared directly.
std::string
hex_of (const vorn_byte *b, size_t n)
{
  std::string s;
  // Two digits and the terminator snprintf adds.
  char buf[3];
  for (size_t i = 0; i < n; i++)
    {
      snprintf (buf, sizeof buf, "%02x", b[i]);
      s += buf;
    }
  return s;
}

TEST_F (FloatTest, AgreesWithTheHostCompiler)
{
  /* The texts of the decimal values, which the host cannot print.  */
  std::map<std::string, std::string> decimal_texts = {
    { "1.5DF", "1.5" }, { "-0.001DF", "-0.001" }, { "1.5DD", "1.5" },
    { "123456789012345.6DD", "123456789012345.6" }, { "1.5DL", "1.5" },
    { "-9.999999999999999999999999999999999E+6144DL",
      "-9.999999999999999999999999999999999E+6144" },
  };

  // popen succeeds even when the shell cannot run the command; the count of cases at the end is
  // what notices a program that printed nothing.
  FILE *ref = popen (VORN_TARGET_FLOAT_REFERENCE, "r");
  ASSERT_NE (ref, nullptr);
  char line[512];
  int cases = 0;
  while (fgets (line, sizeof line, ref) != nullptr)
    {
      std::string l (line);
      // fgets keeps the newline, which would otherwise end up in the last field and spoil the
      // comparison of the texts.
      l.pop_back ();
      std::stringstream ss (l);
      std::string kind, lit, bytes, text;
      std::getline (ss, kind, '|');
      std::getline (ss, lit, '|');
      std::getline (ss, bytes, '|');
      std::getline (ss, text, '|');
      SCOPED_TRACE (kind + " " + lit);
      struct type *type = type_of (kind);
      ASSERT_NE (type, nullptr);
      ++cases;

      /* The literal's text gives the compiler's bytes.  */
      vorn_byte buf[16] = {};
      // The buffer is zeroed and 16 bytes long, enough for the widest type here.
      ASSERT_TRUE (target_float_from_string (buf, type, strip_suffix (lit)));
      // The length comes from the reference, two digits to a byte. For long double that is 10
      // bytes, so the padding after the 80-bit value is left out of the comparison.
      EXPECT_EQ (hex_of (buf, bytes.size () / 2), bytes);

      /* The bytes print as the host prints them, and read back.  */
      std::string printed = target_float_to_string (buf, type);
      // The reference prints a dash for decimals, so their expected text comes from the table. A
      // decimal literal missing there would look up as an empty string and fail.
      if (type->code () == TYPE_CODE_DECFLOAT)
	EXPECT_EQ (printed, decimal_texts[lit]);
      else
	EXPECT_EQ (printed, text);
      vorn_byte again[16] = {};
      // Reading the printed text must restore the same bits, which holds because the natural
      // precision has enough digits to tell neighbouring values apart.
      ASSERT_TRUE (target_float_from_string (again, type, printed));
      EXPECT_EQ (hex_of (again, bytes.size () / 2), bytes);
    }
  pclose (ref);
  // Matches the number of cases in the reference program's main, so lost output or a stopped loop
  // cannot pass unnoticed.
  EXPECT_EQ (cases, 26);
}

TEST_F (FloatTest, SpecialValuesAndFormats)
{
  /* Sign bit and the top mantissa bit only.  */
  vorn_byte nan[8] = { 0, 0, 0, 0, 0, 0, 0xf8, 0xff };
  EXPECT_EQ (target_float_to_string (nan, bt->builtin_double),
	     "-nan(0x8000000000000)");
  // The same sign and exponent with a zero mantissa, which makes it an infinity and not a NaN.
  vorn_byte ninf[8] = { 0, 0, 0, 0, 0, 0, 0xf0, 0xff };
  EXPECT_EQ (target_float_to_string (ninf, bt->builtin_double), "-inf");
  // A NaN has no integer value and yields the largest one, even with its sign bit set.
  EXPECT_EQ (target_float_to_longest (nan, bt->builtin_double), INT64_MAX);

  /* A format the host lacks prints like its host twin.  */
  struct type *big = big_double ();
  vorn_byte little_bytes[8], big_bytes[8];
  // The big-endian bytes are made by reversing what the host format stored, which gives a
  // reference independent of the big-endian code under test.
  target_float_from_string (little_bytes, bt->builtin_double, "0.1");
  for (int i = 0; i < 8; i++)
    big_bytes[i] = little_bytes[7 - i];
  EXPECT_EQ (target_float_to_string (big_bytes, big),
	     "0.10000000000000001");
  vorn_byte parsed[8];
  ASSERT_TRUE (target_float_from_string (parsed, big, "0.1"));
  EXPECT_EQ (memcmp (parsed, big_bytes, 8), 0);

  /* The whole text must be a number.  */
  EXPECT_FALSE (target_float_from_string (parsed, bt->builtin_double,
					  "1.5x"));
  // Checked again with the big-endian type, because a format the host lacks must reject trailing
  // text just as the host's own does.
  EXPECT_FALSE (target_float_from_string (parsed, big, "1.5x"));
  EXPECT_FALSE (target_float_from_string (parsed, big, ""));

  /* A printf format of the user.  */
  EXPECT_EQ (target_float_to_string (little_bytes, bt->builtin_double,
				     "%8.3f"), "   0.100");
  // The user's precision also holds for a format the host lacks: three digits after the point, not
  // the 17 significant ones of the default.
  EXPECT_EQ (target_float_to_string (big_bytes, big, "%.3e"), "1.000e-01");

  // With no user format the precision follows from the mantissa: 24 bits need 9 digits, 64 bits
  // need 21 and 113 bits need 36. The last argument is the length modifier to put before the
  // conversion, 0 for none.
  EXPECT_EQ (floatformat_printf_format (&floatformat_ieee_single_little,
					nullptr, 0), "%.9g");
  EXPECT_EQ (floatformat_printf_format (&floatformat_i387_ext, nullptr,
					'L'), "%.21Lg");
  EXPECT_EQ (floatformat_printf_format (&floatformat_ieee_quad_little,
					nullptr, 'R'), "%.36Rg");
  // A length modifier in the user's format is dropped when the value needs none: the L goes, while
  // width 10 and precision 2 stay.
  EXPECT_EQ (floatformat_printf_format (&floatformat_ieee_double_little,
					"%10.2Lf", 0), "%10.2f");
}

TEST_F (FloatTest, Conversions)
{
  // Each buffer has the size of one format: double, half, quad and float.
  vorn_byte d[8], h[2], q[16], f[4];

  /* -0.0 to a format the host lacks stores +0.  */
  target_float_from_host_double (d, bt->builtin_double, -0.0);
  target_float_convert (d, bt->builtin_double, h, bt->builtin_half);
  EXPECT_EQ (hex_of (h, 2), "0000");

  /* Below the smallest normal half: zero, keeping the sign.  */
  target_float_from_host_double (d, bt->builtin_double, -1e-9);
  target_float_convert (d, bt->builtin_double, h, bt->builtin_half);
  // The bytes 00 80 are 0x8000 in memory order, a half with just its sign bit set. The input -1e-9
  // is far below the smallest normal half, about 6.1e-5.
  EXPECT_EQ (hex_of (h, 2), "0080");
  /* Above its range: infinity.  */
  target_float_from_host_double (d, bt->builtin_double, 1e6);
  target_float_convert (d, bt->builtin_double, h, bt->builtin_half);
  EXPECT_EQ (target_float_to_string (h, bt->builtin_half), "inf");

  /* A double through quad and back is exact.  */
  target_float_from_string (d, bt->builtin_double, "0.1");
  target_float_convert (d, bt->builtin_double, q, quad);
  vorn_byte back[8];
  // The 53 mantissa bits of a double fit into the quad's 113, so neither direction has to round.
  target_float_convert (q, quad, back, bt->builtin_double);
  EXPECT_EQ (memcmp (d, back, 8), 0);

  /* Integers.  */
  target_float_from_host_double (d, bt->builtin_double, 1e30);
  // A value beyond the 64-bit range is clamped to the nearer end, not wrapped.
  EXPECT_EQ (target_float_to_longest (d, bt->builtin_double), INT64_MAX);
  target_float_from_host_double (d, bt->builtin_double, -1e30);
  EXPECT_EQ (target_float_to_longest (d, bt->builtin_double), INT64_MIN);
  target_float_from_longest (q, quad, -7);
  EXPECT_EQ (target_float_to_longest (q, quad), -7);
  // 16777217 is 2^24 + 1 and needs 25 bits, while a float has 24; the tie rounds to the even
  // neighbour 16777216.
  target_float_from_ulongest (f, bt->builtin_float, 16777217);
  EXPECT_EQ (target_float_to_longest (f, bt->builtin_float), 16777216);

  /* Binary to decimal goes through the text.  */
  vorn_byte dec[8];
  target_float_from_string (f, bt->builtin_float, "2.5");
  target_float_convert (f, bt->builtin_float, dec, bt->builtin_decdouble);
  EXPECT_EQ (target_float_to_string (dec, bt->builtin_decdouble), "2.5");
  // Conversion to an integer drops the fraction: 2.5 gives 2.
  EXPECT_EQ (target_float_to_longest (dec, bt->builtin_decdouble), 2);
  // The buffer still holds the infinity stored from 1e6 above.
  EXPECT_TRUE (target_float_is_zero (h, bt->builtin_half) == false);
}

TEST_F (FloatTest, Arithmetic)
{
  // The result buffer has 16 bytes because the quad cases below write into it too.
  vorn_byte f[4], d[8], res[16];

  /* float + double is computed in double.  */
  target_float_from_string (f, bt->builtin_float, "0.1");
  target_float_from_string (d, bt->builtin_double, "0.2");
  // The float 0.1 is 0.10000000149011612 once widened, and that error stays visible in the sum.
  // Rounding the sum to float would give a different text.
  target_float_binop (BINOP_ADD, f, bt->builtin_float, d, bt->builtin_double,
		      res, bt->builtin_double);
  EXPECT_EQ (target_float_to_string (res, bt->builtin_double),
	     "0.30000000149011613");

  /* double + quad in MPFR at the quad's 113 bits.  */
  vorn_byte q[16];
  target_float_from_string (q, quad, "1e-30");
  target_float_from_string (d, bt->builtin_double, "1");
  // 1 + 1e-30 needs about 100 mantissa bits, so computing it in double or in the 64-bit x87 format
  // would lose the small operand and print 1. The trailing 99994 is the rounding at 113 bits.
  target_float_binop (BINOP_ADD, d, bt->builtin_double, q, quad, res, quad);
  EXPECT_EQ (target_float_to_string (res, quad),
	     "1.00000000000000000000000000000099994");

  struct Case
  {
    enum exp_opcode op;
    const char *x, *y, *result;
  };
  // The finite results are exact in binary, so one text serves both double and quad. Division by
  // zero is an infinity here, not an error.
  const Case cases[] = {
    { BINOP_SUB, "1", "0.25", "0.75" },
    { BINOP_MUL, "3", "-0.5", "-1.5" },
    { BINOP_DIV, "1", "8", "0.125" },
    { BINOP_EXP, "2", "10", "1024" },
    { BINOP_MIN, "2", "-3", "-3" },
    { BINOP_MAX, "2", "-3", "2" },
    { BINOP_DIV, "1", "0", "inf" },
  };
  for (const Case &c : cases)
    for (struct type *t : { bt->builtin_double, quad })
      {
	SCOPED_TRACE (std::string (c.x) + " " + c.y);
	vorn_byte x[16], y[16];
	target_float_from_string (x, t, c.x);
	target_float_from_string (y, t, c.y);
	target_float_binop (c.op, x, t, y, t, res, t);
	EXPECT_EQ (target_float_to_string (res, t), c.result);
      }

  // The remainder is refused by its opcode; the operands are valid numbers.
  EXPECT_EQ (error_of ([&] { target_float_binop (BINOP_REM, d,
						 bt->builtin_double, d,
						 bt->builtin_double, res,
						 bt->builtin_double); }),
	     "Integer-only operation on floating point number.");

  /* Comparisons, unordered ones included.  */
  vorn_byte a[8], b[8], nan[8];
  target_float_from_string (a, bt->builtin_double, "1");
  target_float_from_string (b, bt->builtin_double, "2");
  target_float_from_string (nan, bt->builtin_double, "nan");
  EXPECT_EQ (target_float_compare (a, bt->builtin_double, b,
				   bt->builtin_double), -1);
  EXPECT_EQ (target_float_compare (b, bt->builtin_double, a,
				   bt->builtin_double), 1);
  EXPECT_EQ (target_float_compare (a, bt->builtin_double, a,
				   bt->builtin_double), 0);
  // An unordered pair reports 1, the same as greater, so callers cannot tell a NaN from a larger
  // operand by this result. The decimal formats throw instead.
  EXPECT_EQ (target_float_compare (a, bt->builtin_double, nan,
				   bt->builtin_double), 1);
}

TEST_F (FloatTest, Decimals)
{
  struct type *d64 = bt->builtin_decdouble;
  vorn_byte one[8], zero[8], res[8];
  // Small integers convert to decimals; the large ones in the table below are refused.
  target_float_from_longest (one, d64, 1);
  target_float_from_longest (zero, d64, 0);
  EXPECT_TRUE (target_float_is_zero (zero, d64));
  EXPECT_FALSE (target_float_is_zero (one, d64));

  /* Division by zero is a value, 0/0 an error.  */
  target_float_binop (BINOP_DIV, one, d64, zero, d64, res, d64);
  // The decimal library spells it Infinity, where binary formats print inf.
  EXPECT_EQ (target_float_to_string (res, d64), "Infinity");
  EXPECT_EQ (error_of ([&] { target_float_binop (BINOP_DIV, zero, d64, zero,
						 d64, res, d64); }),
	     "Cannot perform operation: Division undefined");

  target_float_from_string (res, d64, "0.1");
  vorn_byte sum[8];
  // 0.1 + 0.1 is exact in decimal. The sum is kept and widened at the end of the test.
  target_float_binop (BINOP_ADD, res, d64, res, d64, sum, d64);
  EXPECT_EQ (target_float_to_string (sum, d64), "0.2");
  EXPECT_EQ (target_float_compare (res, d64, sum, d64), -1);

  struct Case
  {
    // The functions capture the buffers by reference and run in the loop below, after the table is
    // built.
    std::function<void ()> fn;
    const char *error;
  };
  // 2^40 and 2^33 both exceed 32 bits and are refused. Bad text throws for decimals, while the
  // binary formats return false for the same 1.5x.
  const Case cases[] = {
    { [&] { target_float_from_longest (res, d64, 1LL << 40); },
      "Conversion of large integer to a decimal floating type is not "
      "supported." },
    { [&] { target_float_from_ulongest (res, d64, 1ULL << 33); },
      "Conversion of large integer to a decimal floating type is not "
      "supported." },
    { [&] { target_float_binop (BINOP_MIN, one, d64, one, d64, res, d64); },
      "Operation not valid for decimal floating point number." },
    { [&] { target_float_from_string (res, d64, "1.5x"); },
      "Cannot perform operation: Conversion syntax" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (error_of (c.fn), c.error);

  vorn_byte nan[8];
  target_float_from_string (nan, d64, "NaN");
  // Unlike the binary comparison, which answers 1, a decimal NaN raises an error.
  EXPECT_EQ (error_of ([&] { target_float_compare (nan, d64, one, d64); }),
	     "Comparison with an invalid number (NaN).");

  /* A wider decimal from a narrower one.  */
  vorn_byte wide[16];
  // Both are decimal formats, so the wider one holds the value exactly and prints it unchanged.
  target_float_convert (sum, d64, wide, bt->builtin_declong);
  EXPECT_EQ (target_float_to_string (wide, bt->builtin_declong), "0.2");
}

} // namespace
