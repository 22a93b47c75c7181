// Floating-point values of the debugged program.  The bit fields of the
// binary formats are read and written here; the host's own formats are
// computed in host arithmetic, every other binary format in MPFR at the
// format's precision, and the decimal formats through decNumber.

#include "vorn/defs.h"
#include "vorn/target-float.h"

#include <cerrno>
#include <cmath>
#include <floatformat.h>
#include <limits>
#include <mpfr.h>

// Must come before the decNumber headers, which size the digit array inside decNumber from it. 34
// digits is the coefficient of the widest format handled, decimal128, and the local decNumber
// variables below rely on that room.
#define DECNUMDIGITS 34
#include <decnumber/decContext.h>
#include <decnumber/decNumber.h>

#include "vorn/utils.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* The library's fixed-width decimal encodings; its headers for them are
   not installed, so the few entry points used are declared here.  */
extern "C"
{
// These layouts have to match the library's own by hand. C linkage carries no type information, so
// the linker would not report a difference.
typedef struct { uint8_t bytes[4]; } decimal32;
typedef struct { uint8_t bytes[8]; } decimal64;
typedef struct { uint8_t bytes[16]; } decimal128;

// Encoding takes a context because the value may have to be rounded to the width, which is
// recorded in the context's status. Decoding is exact and takes none.
decimal32 *decimal32FromNumber (decimal32 *, const decNumber *,
				decContext *);
decNumber *decimal32ToNumber (const decimal32 *, decNumber *);
decimal64 *decimal64FromNumber (decimal64 *, const decNumber *,
				decContext *);
decNumber *decimal64ToNumber (const decimal64 *, decNumber *);
decimal128 *decimal128FromNumber (decimal128 *, const decNumber *,
				  decContext *);
decNumber *decimal128ToNumber (const decimal128 *, decNumber *);
}

/* Bit fields of binary formats.  */

/* The largest format handled, in bytes.  */
#define FLOATFORMAT_LARGEST_BYTES 16

/* The byte size of FMT's bits.  */

static size_t
floatformat_totalsize_bytes (const struct floatformat *fmt)
{
  // Rounds up to whole bytes: 80 bits give (80 + 7) / 8 = 10. A type of that format is often
  // longer, and the callers clear the rest as padding.
  return ((fmt->totalsize + TARGET_CHAR_BIT - 1)
	  / TARGET_CHAR_BIT);
}

/* The innermost half of a split format, and how many halves it takes.  */

static const struct floatformat *
floatformat_innermost (const struct floatformat *fmt, int *halves)
{
  *halves = 1;
  // A plain format leaves the loop at once with one half; a format split once gives 2.
  while (fmt->split_half != nullptr)
    {
      fmt = fmt->split_half;
      *halves *= 2;
    }
  return fmt;
}

/* The significant bits of FMT: the mantissa field, the implicit integer
   bit, and every half of a split format.  */

static int
floatformat_precision (const struct floatformat *fmt)
{
  int halves;
  const struct floatformat *inner = floatformat_innermost (fmt, &halves);
  // Half precision stores 10 bits and implies one, giving 11. The x87 extended format stores its
  // integer bit, so its 64 bits stay 64. A pair of doubles gives 53 * 2 = 106.
  int prec = inner->man_len;
  if (inner->intbit == floatformat_intbit_no)
    prec++;
  return prec * halves;
}

/* Normalize the byte order of UFROM to big or little endian: the two mixed
   orders are rewritten into NEWFROM as big endian.  Returns the order
   to read the bytes in.  */

static enum floatformat_byteorders
floatformat_normalize_byteorder (const struct floatformat *fmt,
				 const void *from, void *to)
{
  const unsigned char *swapin;
  unsigned char *swapout;
  int words;

  // For the plain orders nothing is written to the output buffer, so the caller must go on reading
  // the input. normalized_bytes tells the cases apart by comparing the returned order with the
  // format's.
  if (fmt->byteorder == floatformat_little
      || fmt->byteorder == floatformat_big)
    return fmt->byteorder;

  words = fmt->totalsize / TARGET_CHAR_BIT;
  // From bytes to groups of four. Both mixed orders shuffle bytes within such a group, so the size
  // is expected to be a multiple of four bytes.
  words >>= 2;

  swapout = (unsigned char *) to;
  swapin = (const unsigned char *) from;

  if (fmt->byteorder == floatformat_vax)
    {
      // Swaps the bytes of each 16-bit half: b0 b1 b2 b3 becomes b1 b0 b3 b2. Doing it twice
      // restores the input, which is why encode_binary can use this function for the way back.
      while (words-- > 0)
	{
	  *swapout++ = swapin[1];
	  *swapout++ = swapin[0];
	  *swapout++ = swapin[3];
	  *swapout++ = swapin[2];
	  swapin += 4;
	}
      return floatformat_big;
    }
  else
    {
      vorn_assert (fmt->byteorder == floatformat_littlebyte_bigword);

      // Reverses each group, b0 b1 b2 b3 to b3 b2 b1 b0, while the groups keep their order. This
      // too undoes itself.
      while (words-- > 0)
	{
	  *swapout++ = swapin[3];
	  *swapout++ = swapin[2];
	  *swapout++ = swapin[1];
	  *swapout++ = swapin[0];
	  swapin += 4;
	}
      return floatformat_big;
    }
}

/* The LEN bits (at most 64) of DATA that start START bits below the most
   significant bit of its TOTAL_LEN bits, read in ORDER.  */

static unsigned long
get_field (const vorn_byte *data, enum floatformat_byteorders order,
	   unsigned int total_len, unsigned int start, unsigned int len)
{
  unsigned long result = 0;
  unsigned int cur_byte;
  int lo_bit, hi_bit, cur_bitshift = 0;
  // The field is gathered from its least significant byte upwards, and more significant bytes lie
  // at higher addresses in little endian but at lower ones in big endian.
  int nextbyte = (order == floatformat_little) ? 1 : -1;

  /* START counts from the most significant bit; count from the least.  */
  start = total_len - (start + len);

  // Finds the byte with the lowest wanted bit. For the exponent of a half (start 1, length 5 of 16
  // bits) START is now 16 - 6 = 10. Little endian gives byte 10 / 8 = 1, big endian byte (16 - 10
  // - 1) / 8 = 0; in either order that is the most significant byte.
  if (order == floatformat_little)
    cur_byte = start / TARGET_CHAR_BIT;
  else
    cur_byte = (total_len - start - 1) / TARGET_CHAR_BIT;

  lo_bit = start % TARGET_CHAR_BIT;
  // The first piece ends at the byte boundary or at the end of the field, whichever comes first.
  // For the half's exponent that is bit 2 + 5 = 7, so one byte is enough.
  hi_bit = std::min (lo_bit + len, (unsigned int) TARGET_CHAR_BIT);

  do
    {
      // With the half 0x4600 (the number 6) the byte is 0x46: shifted right by 2 it is 0x11, and
      // the mask 0x1f keeps 17, the biased exponent.
      unsigned int shifted = *(data + cur_byte) >> lo_bit;
      unsigned int bits = hi_bit - lo_bit;
      unsigned int mask = (1 << bits) - 1;
      // The cast comes before the shift, because CUR_BITSHIFT can exceed 31 and shifting a 32-bit
      // value that far is undefined.
      result |= (unsigned long) (shifted & mask) << cur_bitshift;
      len -= bits;
      cur_bitshift += bits;
      cur_byte += nextbyte;
      // Just the first piece can begin inside a byte; later ones start at bit 0, and the last may
      // again be shorter than a byte.
      lo_bit = 0;
      hi_bit = std::min (len, (unsigned int) TARGET_CHAR_BIT);
    }
  while (len != 0);

  return result;
}

/* Store the LEN low bits of STUFF_TO_PUT into DATA as get_field reads
   them, keeping the other bits of partly covered bytes.  */

static void
put_field (vorn_byte *data, enum floatformat_byteorders order,
	   unsigned int total_len, unsigned int start, unsigned int len,
	   unsigned long stuff_to_put)
{
  unsigned int cur_byte;
  int lo_bit, hi_bit;
  int nextbyte = (order == floatformat_little) ? 1 : -1;

  /* START counts from the most significant bit; count from the least.  */
  start = total_len - (start + len);

  if (order == floatformat_little)
    cur_byte = start / TARGET_CHAR_BIT;
  else
    cur_byte = (total_len - start - 1) / TARGET_CHAR_BIT;

  lo_bit = start % TARGET_CHAR_BIT;
  hi_bit = std::min (lo_bit + len, (unsigned int) TARGET_CHAR_BIT);

  do
    {
      vorn_byte *byte_ptr = data + cur_byte;
      unsigned int bits = hi_bit - lo_bit;
      // Writing 17 as the exponent of a half gives the mask 0x1f << 2 = 0x7c and the bits 17 << 2
      // = 0x44, so the sign bit above and the two mantissa bits below stay as they were.
      unsigned int mask = ((1 << bits) - 1) << lo_bit;
      *byte_ptr = (*byte_ptr & ~mask) | ((stuff_to_put << lo_bit) & mask);
      // The value is used up from its low end. A field longer than the value gets zeros in its
      // upper part, which is how encode_binary can write a mantissa of 1 into a field wider than
      // unsigned long.
      stuff_to_put >>= bits;
      len -= bits;
      cur_byte += nextbyte;
      lo_bit = 0;
      hi_bit = std::min (len, (unsigned int) TARGET_CHAR_BIT);
    }
  while (len != 0);
}

/* The bytes of UVAL as FMT reads them: a pointer to UVAL itself, or to
   NEWFROM holding a big-endian copy; *ORDER is the order to read.  */

static const vorn_byte *
normalized_bytes (const struct floatformat *fmt, const vorn_byte *uval,
		  vorn_byte *newfrom, enum floatformat_byteorders *order)
{
  *order = floatformat_normalize_byteorder (fmt, uval, newfrom);
  // A different order means a copy was made. The result may therefore point into NEWFROM, which
  // has to stay alive while the bytes are read.
  if (*order != fmt->byteorder)
    return newfrom;
  return uval;
}

bool
floatformat_is_negative (const struct floatformat *fmt,
			 const vorn_byte *uval)
{
  enum floatformat_byteorders order;
  vorn_byte newfrom[FLOATFORMAT_LARGEST_BYTES];

  vorn_assert (fmt != NULL);
  // NEWFROM holds 16 bytes, and the reordering writes as many bytes as the format has, so a larger
  // format would overrun it.
  vorn_assert (fmt->totalsize
	       <= FLOATFORMAT_LARGEST_BYTES * TARGET_CHAR_BIT);

  /* A split format has the sign of its high half.  */
  if (fmt->split_half)
    fmt = fmt->split_half;

  uval = normalized_bytes (fmt, uval, newfrom, &order);
  // Reads the sign bit and nothing else, so it also answers for zeros, infinities and NaNs.
  return get_field (uval, order, fmt->totalsize, fmt->sign_start, 1) != 0;
}

enum float_kind
floatformat_classify (const struct floatformat *fmt, const vorn_byte *uval)
{
  unsigned long exponent;
  unsigned int mant_bits, mant_off;
  int mant_bits_left;
  enum floatformat_byteorders order;
  vorn_byte newfrom[FLOATFORMAT_LARGEST_BYTES];
  bool mant_zero;

  vorn_assert (fmt != NULL);
  vorn_assert (fmt->totalsize
	       <= FLOATFORMAT_LARGEST_BYTES * TARGET_CHAR_BIT);

  /* A split format takes the kind of its first half, except that a
     zero first half with a non-zero second one is a normal number.  */
  if (fmt->split_half)
    {
      // Each half is classified as a format of its own. The second one starts at totalsize / 16
      // bytes, half of totalsize / 8: byte 8 of a 128-bit pair.
      enum float_kind kind = floatformat_classify (fmt->split_half, uval);
      if (kind == float_zero
	  && floatformat_classify (fmt->split_half,
				   uval + fmt->totalsize / 16) != float_zero)
	return float_normal;
      return kind;
    }

  uval = normalized_bytes (fmt, uval, newfrom, &order);

  exponent = get_field (uval, order, fmt->totalsize, fmt->exp_start,
			fmt->exp_len);

  mant_bits_left = fmt->man_len;
  mant_off = fmt->man_start;

  mant_zero = true;
  // Looks for a set bit from the top down, at most 32 bits at a time, and stops at the first
  // non-zero piece. A 52-bit mantissa is read as 32 bits and then 20.
  while (mant_bits_left > 0)
    {
      mant_bits = std::min (32, mant_bits_left);

      unsigned long mant = get_field (uval, order, fmt->totalsize, mant_off,
				      mant_bits);

      /* The explicit integer bit does not make the mantissa non-zero.  */
      if (fmt->intbit == floatformat_intbit_yes
	  && mant_bits_left == (int) fmt->man_len)
	mant &= ~(1ul << (mant_bits - 1));

      if (mant)
	{
	  mant_zero = false;
	  break;
	}

      mant_off += mant_bits;
      mant_bits_left -= mant_bits;
    }

  /* A format without a NaN exponent has no infinities, NaNs or
     subnormals.  */
  if (! fmt->exp_nan)
    {
      // Here the mantissa alone decides; the exponent field is not consulted.
      if (mant_zero)
	return float_zero;
      else
	return float_normal;
    }

  // The lowest and the highest exponent field are special, and the mantissa tells the two meanings
  // of each apart. Among halves, 0x0001 is subnormal, 0x7c00 (field 31, mantissa 0) is infinite
  // and 0x7e00 is a NaN.
  if (exponent == 0)
    {
      if (mant_zero)
	return float_zero;
      else
	return float_subnormal;
    }

  if (exponent == fmt->exp_nan)
    {
      if (mant_zero)
	return float_infinite;
      else
	return float_nan;
    }

  return float_normal;
}

// Gives the mantissa as hexadecimal text in a static buffer, so the result lasts until the next
// call and is not for the caller to free. It is null for a format without a NaN exponent.
// target_float_to_string asks only after floatformat_classify has reported a NaN, which cannot
// happen for such a format.
const char *
floatformat_mantissa (const struct floatformat *fmt, const vorn_byte *val)
{
  unsigned char *uval = (unsigned char *) val;
  unsigned long mant;
  unsigned int mant_bits, mant_off;
  int mant_bits_left;
  static char res[50];
  char buf[9];
  int len;
  enum floatformat_byteorders order;
  vorn_byte newfrom[FLOATFORMAT_LARGEST_BYTES];

  vorn_assert (fmt != NULL);
  vorn_assert (fmt->totalsize
	       <= FLOATFORMAT_LARGEST_BYTES * TARGET_CHAR_BIT);

  /* Of a split format the first half.  */
  if (fmt->split_half)
    return floatformat_mantissa (fmt->split_half, val);

  const vorn_byte *bytes = normalized_bytes (fmt, uval, newfrom, &order);

  if (! fmt->exp_nan)
    return 0;

  vorn_assert (sizeof res > ((fmt->man_len + 7) / 8) * 2);

  mant_off = fmt->man_start;
  mant_bits_left = fmt->man_len;
  // The odd-sized piece goes first, so that the later ones are full 32-bit pieces of eight digits.
  // A 52-bit mantissa is split into 20 bits and 32 bits.
  mant_bits = (mant_bits_left % 32) > 0 ? mant_bits_left % 32 : 32;

  mant = get_field (bytes, order, fmt->totalsize, mant_off, mant_bits);

  // Printed without leading zeros, whereas the following pieces are padded to eight digits, or
  // zeros inside the number would be lost. A double whose top mantissa bit alone is set gives
  // 80000 and then 00000000.
  len = xsnprintf (res, sizeof res, "%lx", mant);

  mant_off += mant_bits;
  mant_bits_left -= mant_bits;

  while (mant_bits_left > 0)
    {
      mant = get_field (bytes, order, fmt->totalsize, mant_off, 32);

      xsnprintf (buf, sizeof buf, "%08lx", mant);
      vorn_assert (len + strlen (buf) <= sizeof res);
      strcat (res, buf);

      mant_off += 32;
      mant_bits_left -= 32;
    }

  return res;
}

std::string
floatformat_printf_format (const struct floatformat *fmt,
			   const char *format, char length)
{
  std::string host_format;
  char conversion;

  if (format == nullptr)
    {
      /* Enough decimal digits to tell every value of the format apart:
	 ceil (1 + precision in bits * log10 (2)).  */
      const double log10_2 = .30102999566398119521;
      // A precision of 24 bits gives 8.22 and so 9 digits, 53 bits give 16.95 and 17, and 113 bits
      // give 35.02 and 36. The conversion to int cuts the fraction off, and the increment below
      // makes it a ceiling.
      double d_decimal_dig = 1 + floatformat_precision (fmt) * log10_2;
      int decimal_dig = d_decimal_dig;
      if (decimal_dig < d_decimal_dig)
	decimal_dig++;

      host_format = string_printf ("%%.%d", decimal_dig);
      conversion = 'g';
    }
  else
    {
      /* The user's format without its conversion and length.  */
      size_t len = strlen (format);
      // The least a format can be is a percent sign and a conversion letter.
      vorn_assert (len > 1);
      conversion = format[--len];
      vorn_assert (conversion == 'e' || conversion == 'f' || conversion == 'g'
		   || conversion == 'E' || conversion == 'G');
      // An L in the given format is dropped because LENGTH takes its place: %.10Lg turns into
      // %.10Rg for MPFR, %.10g for a double and %.10Lg again for a long double.
      if (format[len - 1] == 'L')
	len--;

      host_format = std::string (format, len);
    }

  /* The length of the number type that prints it, and the conversion.  */
  if (length)
    host_format += length;
  host_format += conversion;

  return host_format;
}

/* The operations of one family of implementations.  */
class target_float_ops
{
public:
  virtual ~target_float_ops () = default;

  virtual std::string to_string (const vorn_byte *addr,
				 const struct type *type,
				 const char *format) const = 0;
  // False means the text is not wholly a number, and ADDR is then left untouched. The decimal
  // implementation reports bad text as an error instead.
  virtual bool from_string (vorn_byte *addr, const struct type *type,
			    const std::string &string) const = 0;

  virtual LONGEST to_longest (const vorn_byte *addr,
			      const struct type *type) const = 0;
  virtual void from_longest (vorn_byte *addr, const struct type *type,
			     LONGEST val) const = 0;
  virtual void from_ulongest (vorn_byte *addr, const struct type *type,
			      ULONGEST val) const = 0;
  virtual double to_host_double (const vorn_byte *addr,
				 const struct type *type) const = 0;
  virtual void from_host_double (vorn_byte *addr, const struct type *type,
				 double val) const = 0;
  // Both types have the same type code; target_float_convert deals with a change between binary
  // and decimal before it gets this far.
  virtual void convert (const vorn_byte *from, const struct type *from_type,
			vorn_byte *to, const struct type *to_type) const = 0;

  virtual void binop (enum exp_opcode opcode,
		      const vorn_byte *x, const struct type *type_x,
		      const vorn_byte *y, const struct type *type_y,
		      vorn_byte *res, const struct type *type_res) const = 0;
  // Gives -1, 0 or 1 for less, equal and greater. With a NaN operand the binary implementations
  // return 1, as neither equality nor less-than holds, and the decimal one raises an error.
  virtual int compare (const vorn_byte *x, const struct type *type_x,
		       const vorn_byte *y, const struct type *type_y)
    const = 0;
};

/* Decoding and encoding the fields of a binary format, once for every
   arithmetic: ARITH gives the number type and the few operations the
   algorithm needs (the host's floating types and MPFR numbers).  */

template<typename Arith>
static void
decode_binary (const struct floatformat *fmt, const vorn_byte *from,
	       typename Arith::number &to)
{
  enum floatformat_byteorders order;
  vorn_byte newfrom[FLOATFORMAT_LARGEST_BYTES];

  vorn_assert (fmt->totalsize
	       <= FLOATFORMAT_LARGEST_BYTES * TARGET_CHAR_BIT);

  // Must see the original bytes: floatformat_classify normalizes the byte order itself, and bytes
  // already rearranged would be shuffled a second time.
  enum float_kind kind = floatformat_classify (fmt, from);
  if (kind == float_infinite || kind == float_nan)
    {
      Arith::set_special (to, fmt, from, kind);
      return;
    }

  from = normalized_bytes (fmt, from, newfrom, &order);

  if (fmt->split_half)
    {
      /* The sum of the halves; a zero high half is the value, sign and
	 all.  */
      typename Arith::number top (to), bot (to);
      // TOP and BOT were built from TO, which gives them its precision and not its value. At 106
      // bits each can hold any double exactly.
      decode_binary<Arith> (fmt->split_half, from, top);
      if (Arith::is_zero (top))
	{
	  Arith::set (to, top);
	  return;
	}
      // The second half follows the first directly, at byte 128 / 8 / 2 = 8 of a 128-bit pair.
      decode_binary<Arith> (fmt->split_half,
			    from + fmt->totalsize / TARGET_CHAR_BIT / 2,
			    bot);
      Arith::add (to, top, bot);
      return;
    }

  long exponent = get_field (from, order, fmt->totalsize, fmt->exp_start,
			     fmt->exp_len);
  // The value is a running sum, so it starts from zero; with an explicit integer bit nothing but
  // the mantissa pieces is added to it.
  Arith::set_ui (to, 0);

  /* A zero exponent field means the smallest exponent and no implicit
     bit; otherwise the implicit bit is added, or the explicit one moves
     the binary point.  */
  if (exponent == 0)
    exponent = 1 - fmt->exp_bias;
  else
    {
      // In the half 0x4600 the field is 17 and the bias 15, so the exponent is 2 and the implicit
      // bit contributes 2^2 = 4.
      exponent -= fmt->exp_bias;
      if (fmt->intbit == floatformat_intbit_no)
	{
	  Arith::set_ui (to, 1);
	  Arith::mul_2si (to, exponent);
	}
      else
	exponent++;
    }

  /* The mantissa, 32 bits at a time, most significant first.  */
  typename Arith::number chunk (to);
  int mant_bits_left = fmt->man_len;
  unsigned int mant_off = fmt->man_start;
  while (mant_bits_left > 0)
    {
      unsigned int mant_bits = std::min (32, mant_bits_left);
      unsigned long mant = get_field (from, order, fmt->totalsize, mant_off,
				      mant_bits);
      Arith::set_ui (chunk, mant);
      // A piece is an integer whose top bit belongs just below 2^exponent. For 0x4600 the ten bits
      // 0x200 = 512 are scaled by 2^(2 - 10) and add 2 to the 4, giving 6. For an x87 one the
      // exponent was raised from 0 to 1, and 0x80000000 * 2^(1 - 32) = 1.
      Arith::mul_2si (chunk, exponent - mant_bits);
      Arith::add (to, to, chunk);
      exponent -= mant_bits;
      mant_off += mant_bits;
      mant_bits_left -= mant_bits;
    }

  // The sign is applied last, to the finished magnitude, so a zero with its sign bit set decodes
  // to negative zero.
  if (get_field (from, order, fmt->totalsize, fmt->sign_start, 1))
    Arith::neg (to);
}

template<typename Arith>
static void
encode_binary (const struct floatformat *fmt,
	       const typename Arith::number &value, vorn_byte *orig_to)
{
  enum floatformat_byteorders order = fmt->byteorder;
  vorn_byte newto[FLOATFORMAT_LARGEST_BYTES];
  vorn_byte *to = orig_to;

  /* The mixed orders are written big-endian, then rearranged.  */
  if (order != floatformat_little)
    order = floatformat_big;
  if (order != fmt->byteorder)
    to = newto;

  // put_field keeps the bits around its field, so the bytes must start out clear. The branches for
  // zero and for too small a value depend on this too, since they write no exponent or mantissa.
  memset (to, 0, floatformat_totalsize_bytes (fmt));

  if (fmt->split_half)
    {
      /* The value rounded to the half format above, the rest below (none
	 below an infinity).  */
      typename Arith::number top (value), bot (value);
      // At 106 bits, 1 + 2^-60 splits into 1 above and 2^-60 below. An infinite upper half needs
      // the check that follows, because subtracting infinity from itself would put a NaN in the
      // lower one.
      Arith::round_to_half (top, value, fmt->split_half);
      if (Arith::is_inf (top))
	Arith::set_ui (bot, 0);
      else
	Arith::sub (bot, value, top);
      encode_binary<Arith> (fmt->split_half, top, to);
      encode_binary<Arith> (fmt->split_half, bot,
			    to + fmt->totalsize / TARGET_CHAR_BIT / 2);
      return;
    }

  typename Arith::number mant (value);
  // Needed although MANT was just built from VALUE: the copy constructors of both arithmetics
  // leave the value behind.
  Arith::set (mant, value);

  if (Arith::is_zero (mant))
    {
      /* A zero of either sign is all zero bits.  */
    }
  else if (Arith::is_nan (mant))
    {
      // Any NaN is written as one pattern, the NaN exponent with a mantissa of 1; its sign and
      // payload are not carried over.
      put_field (to, order, fmt->totalsize, fmt->exp_start,
		 fmt->exp_len, fmt->exp_nan);
      put_field (to, order, fmt->totalsize, fmt->man_start,
		 fmt->man_len, 1);
    }
  else
    {
      if (Arith::is_negative (mant))
	{
	  put_field (to, order, fmt->totalsize, fmt->sign_start, 1, 1);
	  // From here on the magnitude is encoded; take_32_bits expects a number in [0, 1).
	  Arith::neg (mant);
	}

      int exponent = 0;
      // An infinity has no useful exponent, so frexp is skipped and the next test sends it to the
      // infinity branch by itself.
      if (!Arith::is_inf (mant))
	Arith::frexp (mant, &exponent);

      // frexp leaves a fraction in [0.5, 1), so the field to store is exponent + bias - 1, and the
      // top field is kept for infinities. In a half (5 bits, bias 15) 32768 has exponent 16 and
      // fits, while 65536 has 17, and 17 + 15 = 32 reaches 1 << 5.
      if (Arith::is_inf (mant) || exponent + fmt->exp_bias >= (1 << fmt->exp_len))
	{
	  /* Infinite, or too large for the format: infinity.  */
	  put_field (to, order, fmt->totalsize, fmt->exp_start,
		     fmt->exp_len, fmt->exp_nan);
	}
      else if (exponent + fmt->exp_bias <= 0)
	{
	  /* Too small for a normal number: zero, keeping the sign (no
	     subnormal is made).  */
	}
      else
	{
	  // 6 is 0.75 * 2^3, so a half stores 3 + 15 - 1 = 17.
	  put_field (to, order, fmt->totalsize, fmt->exp_start, fmt->exp_len,
		     exponent + fmt->exp_bias - 1);

	  /* The fraction in [0.5, 1), 32 bits at a time.  */
	  int mant_bits_left = fmt->man_len;
	  unsigned int mant_off = fmt->man_start;
	  while (mant_bits_left > 0)
	    {
	      unsigned int mant_bits = mant_bits_left < 32 ? mant_bits_left : 32;
	      unsigned long mant_long = Arith::take_32_bits (mant);

	      /* An implicit integer bit is not stored: the first chunk
		 loses its top bit and holds one bit fewer.  */
	      if (mant_bits_left == (int) fmt->man_len
		  && fmt->intbit == floatformat_intbit_no)
		{
		  // For 6 the piece is 0.75 * 2^32 = 0xc0000000. Without its top bit it becomes
		  // 0x80000000, and the shift by 32 - 10 = 22 below leaves 0x200, the mantissa of the half
		  // 0x4600.
		  mant_long <<= 1;
		  // unsigned long can be wider than 32 bits, in which case the bit shifted out is still
		  // there and has to be masked off.
		  mant_long &= 0xffffffffL;
		  // Of a full piece only 31 bits are left, so a 52-bit mantissa is written as 31 and then
		  // 21 bits. A mantissa shorter than 32 bits still finds enough bits in the piece and
		  // keeps its count.
		  if (mant_bits == 32)
		    mant_bits -= 1;
		}

	      /* The bits wanted are the top MANT_BITS of the chunk.  */
	      if (mant_bits < 32)
		mant_long >>= 32 - mant_bits;

	      // Bits beyond the end of the mantissa are cut off, not rounded. Rounding is up to the
	      // arithmetic that produced the value: mpfr_float_ops hands over numbers that already
	      // have the format's precision.
	      put_field (to, order, fmt->totalsize,
			 mant_off, mant_bits, mant_long);
	      mant_off += mant_bits;
	      mant_bits_left -= mant_bits;
	    }
	}
    }

  // The same function serves both directions because each of its shuffles is its own inverse.
  if (order != fmt->byteorder)
    floatformat_normalize_byteorder (fmt, newto, orig_to);
}

/* The arithmetic of the host's floating type T.  */

template<typename T>
struct host_arith
{
  struct number
  {
    number () = default;
    // Copying gives a zero, not the value, to behave like mpfr_arith::number, whose copy takes
    // over the precision alone. The shared templates therefore call set before they use a copy.
    number (const number &) : v (0) {}
    T v = 0;
  };

  static void set_special (number &to, const struct floatformat *fmt,
			   const vorn_byte *from, enum float_kind kind)
  {
    // The library's converter supplies the host's infinity or NaN. For a split format the first
    // half is read, the one floatformat_classify took the kind from.
    double d;
    floatformat_to_double (fmt->split_half ? fmt->split_half : fmt, from,
			   &d);
    to.v = (T) d;
  }
  static void set (number &to, const number &from) { to.v = from.v; }
  static void set_ui (number &to, unsigned long v) { to.v = v; }
  static void mul_2si (number &to, long e) { to.v = ldexp (to.v, e); }
  static void add (number &to, const number &a, const number &b)
  {
    to.v = a.v + b.v;
  }
  static void sub (number &to, const number &a, const number &b)
  {
    to.v = a.v - b.v;
  }
  static void neg (number &to) { to.v = -to.v; }
  static bool is_zero (const number &n) { return n.v == 0; }
  // A NaN is the one value that differs from itself. A build that lets the compiler assume there
  // are no NaNs would break this test.
  static bool is_nan (const number &n) { return n.v != n.v; }
  static bool is_inf (const number &n)
  {
    // Doubling a finite non-zero value changes it, zero is excluded explicitly, and a NaN fails
    // the equality, so infinities of either sign remain.
    return n.v + n.v == n.v && n.v != 0;
  }
  static bool is_negative (const number &n) { return n.v < 0; }
  static void frexp (number &n, int *exponent)
  {
    n.v = ::frexp (n.v, exponent);
  }
  static unsigned long take_32_bits (number &n)
  {
    // Expects N in [0, 1). Scaling by 2^32 moves the next 32 bits in front of the point: 0.75
    // gives 0xc0000000. Subtracting them leaves the remaining fraction in N for the next call.
    n.v *= 4294967296.0;
    unsigned long bits = ((unsigned long) n.v) & 0xffffffffL;
    n.v -= bits;
    return bits;
  }
  static void round_to_half (number &to, const number &from,
			     const struct floatformat *half)
  {
    /* Through memory, so that no excess precision survives.  */
    static volatile double top;
    // HALF is not consulted: in host arithmetic the half of a split format is taken to be a
    // double.
    top = (double) from.v;
    to.v = top;
  }
};

/* The arithmetic of MPFR numbers, each at its own precision.  */

struct mpfr_arith
{
  struct number
  {
    mpfr_t val;

    // mpfr_init2 leaves the value a NaN, so a number has to be set before it is read.
    explicit number (mpfr_prec_t prec) { mpfr_init2 (val, prec); }

    /* A number of the precision of SOURCE; its value is not copied.  */
    number (const number &source)
    {
      mpfr_init2 (val, mpfr_get_prec (source.val));
    }

    // Each number owns its digits. Values are passed on with set and not by assignment, since a
    // member-wise copy of mpfr_t would leave two destructors clearing the same memory.
    ~number () { mpfr_clear (val); }
  };

  static void set_special (number &to, const struct floatformat *fmt,
			   const vorn_byte *from, enum float_kind kind)
  {
    // mpfr_set_inf looks at the sign of its second argument alone. For a NaN neither sign nor
    // payload is kept.
    if (kind == float_infinite)
      mpfr_set_inf (to.val, floatformat_is_negative (fmt, from) ? -1 : 1);
    else
      mpfr_set_nan (to.val);
  }
  static void set (number &to, const number &from)
  {
    mpfr_set (to.val, from.val, MPFR_RNDN);
  }
  static void set_ui (number &to, unsigned long v)
  {
    mpfr_set_ui (to.val, v, MPFR_RNDN);
  }
  static void mul_2si (number &to, long e)
  {
    mpfr_mul_2si (to.val, to.val, e, MPFR_RNDN);
  }
  static void add (number &to, const number &a, const number &b)
  {
    mpfr_add (to.val, a.val, b.val, MPFR_RNDN);
  }
  static void sub (number &to, const number &a, const number &b)
  {
    mpfr_sub (to.val, a.val, b.val, MPFR_RNDN);
  }
  static void neg (number &to) { mpfr_neg (to.val, to.val, MPFR_RNDN); }
  static bool is_zero (const number &n) { return mpfr_zero_p (n.val); }
  static bool is_nan (const number &n) { return mpfr_nan_p (n.val); }
  static bool is_inf (const number &n) { return mpfr_inf_p (n.val); }
  static bool is_negative (const number &n) { return mpfr_sgn (n.val) < 0; }
  static void frexp (number &n, int *exponent)
  {
    // mpfr_frexp stores through a pointer to its own exponent type, which need not be int, hence
    // the temporary.
    mpfr_exp_t e;
    mpfr_frexp (&e, n.val, n.val, MPFR_RNDN);
    *exponent = e;
  }
  static unsigned long take_32_bits (number &n)
  {
    mpfr_mul_2ui (n.val, n.val, 32, MPFR_RNDN);
    // Rounding toward zero takes the integer part. Rounding to nearest could give a piece that is
    // one too large and leave a negative rest.
    unsigned long bits = mpfr_get_ui (n.val, MPFR_RNDZ) & 0xffffffffL;
    mpfr_sub_ui (n.val, n.val, bits, MPFR_RNDZ);
    return bits;
  }
  static void round_to_half (number &to, const number &from,
			     const struct floatformat *half)
  {
    // The order matters: mpfr_set_prec discards the value, and the rounding to the half's
    // precision (53 bits for a double) happens in the assignment after it.
    mpfr_set_prec (to.val, floatformat_precision (half));
    mpfr_set (to.val, from.val, MPFR_RNDN);
  }
};

/* Binary formats in host arithmetic of type T.  */

template<typename T> class host_float_ops : public target_float_ops
{
public:
  std::string to_string (const vorn_byte *addr, const struct type *type,
			 const char *format) const override;
  bool from_string (vorn_byte *addr, const struct type *type,
		    const std::string &string) const override;

  LONGEST to_longest (const vorn_byte *addr,
		      const struct type *type) const override;
  void from_longest (vorn_byte *addr, const struct type *type,
		     LONGEST val) const override;
  void from_ulongest (vorn_byte *addr, const struct type *type,
		      ULONGEST val) const override;
  double to_host_double (const vorn_byte *addr,
			 const struct type *type) const override;
  void from_host_double (vorn_byte *addr, const struct type *type,
			 double val) const override;
  void convert (const vorn_byte *from, const struct type *from_type,
		vorn_byte *to, const struct type *to_type) const override;

  void binop (enum exp_opcode opcode,
	      const vorn_byte *x, const struct type *type_x,
	      const vorn_byte *y, const struct type *type_y,
	      vorn_byte *res, const struct type *type_res) const override;
  int compare (const vorn_byte *x, const struct type *type_x,
	       const vorn_byte *y, const struct type *type_y) const override;

private:
  // The operations reach target memory through these two: operands come in by from_target, are
  // computed in T, and results go out by to_target.
  void from_target (const struct type *type,
		    const vorn_byte *from, T *to) const;
  void to_target (const struct type *type,
		  const T *from, vorn_byte *to) const;
};

/* The printf length modifier of T.  */

template<typename T> static char
printf_length_modifier ()
{
  if (std::is_same<T, long double>::value)
    return 'L';
  // A float needs no modifier either, because a float passed through a variable argument list is
  // promoted to double.
  return 0;
}

/* The sscanf length modifier of T.  */

template<typename T> static const char *
scanf_length_modifier ()
{
  // Unlike printf, scanf stores through a pointer and must know the exact type. A missing l would
  // make it write a float into a double.
  if (std::is_same<T, double>::value)
    return "l";
  if (std::is_same<T, long double>::value)
    return "L";
  return "";
}

template<typename T> void
host_float_ops<T>::from_target (const struct type *type,
				const vorn_byte *from, T *to) const
{
  const struct floatformat *fmt = floatformat_from_type (type);

  /* The host's own formats are copied.  */
  if (fmt == &floatformat_ieee_single_little)
    {
      float f;
      memcpy (&f, from, sizeof f);
      *to = f;
    }
  else if (fmt == &floatformat_ieee_double_little)
    {
      double d;
      memcpy (&d, from, sizeof d);
      *to = d;
    }
  else if (fmt == &floatformat_i387_ext)
    {
      long double ld = 0;
      // The ten bytes that hold the x87 value are read and no more; what follows them in the
      // target's type is padding.
      memcpy (&ld, from, 10);
      *to = ld;
    }
  else
    {
      typename host_arith<T>::number n;
      decode_binary<host_arith<T>> (fmt, from, n);
      *to = n.v;
    }
}

template<typename T> void
host_float_ops<T>::to_target (const struct type *type,
			      const T *from, vorn_byte *to) const
{
  const struct floatformat *fmt = floatformat_from_type (type);

  /* The bytes past the format are padding, and zero.  */
  memset (to, 0, type->length ());

  if (fmt == &floatformat_ieee_single_little)
    {
      float f = *from;
      memcpy (to, &f, sizeof f);
    }
  else if (fmt == &floatformat_ieee_double_little)
    {
      double d = *from;
      memcpy (to, &d, sizeof d);
    }
  else if (fmt == &floatformat_i387_ext)
    {
      long double ld = *from;
      memcpy (to, &ld, 10);
    }
  else
    {
      // target_float_binop does not consider the result type when it chooses the implementation,
      // so an operation on two host formats can arrive here with a result in another format.
      typename host_arith<T>::number n;
      n.v = *from;
      encode_binary<host_arith<T>> (fmt, n, to);
    }
}

template<typename T> std::string
host_float_ops<T>::to_string (const vorn_byte *addr, const struct type *type,
			      const char *format) const
{
  const struct floatformat *fmt = floatformat_from_type (type);

  T host_float;
  from_target (type, addr, &host_float);

  std::string host_format
    = floatformat_printf_format (fmt, format, printf_length_modifier<T> ());
  return string_printf (host_format.c_str (), host_float);
}

template<typename T> bool
host_float_ops<T>::from_string (vorn_byte *addr, const struct type *type,
				const std::string &in) const
{
  T host_float;
  int n, num;

  // Gives %g%n, %lg%n or %Lg%n. The %n tells how many characters the number took: for 12abc it is
  // 2, the character there is a letter, and the text is refused.
  std::string scan_format = "%";
  scan_format += scanf_length_modifier<T> ();
  scan_format += "g%n";

  DIAGNOSTIC_PUSH
  DIAGNOSTIC_IGNORE_FORMAT_NONLITERAL
  num = sscanf (in.c_str (), scan_format.c_str(), &host_float, &n);
  DIAGNOSTIC_POP

  /* Nothing converted, or nothing but blanks to convert (EOF): %n is
     not counted either way, and N was never set.  */
  if (num != 1)
    return false;

  /* Only a text that is wholly a number.  */
  if (in[n])
    return false;

  to_target (type, &host_float, addr);
  return true;
}

template<typename T> LONGEST
host_float_ops<T>::to_longest (const vorn_byte *addr,
			       const struct type *type) const
{
  T host_float;
  from_target (type, addr, &host_float);
  T min_possible_range = static_cast<T>(std::numeric_limits<LONGEST>::min());
  // Negating the minimum gives exactly 2^63 in any of the three types. The largest LONGEST, 2^63 -
  // 1, has no exact float or double and would round up, which would blur the limit.
  T max_possible_range = -min_possible_range;
  /* Values outside [-2^63, 2^63) saturate; a NaN gives the maximum.  */
  if (host_float < max_possible_range && host_float >= min_possible_range)
    return static_cast<LONGEST> (host_float);
  if (host_float < min_possible_range)
    return std::numeric_limits<LONGEST>::min();
  return std::numeric_limits<LONGEST>::max();
}

template<typename T> void
host_float_ops<T>::from_longest (vorn_byte *addr, const struct type *type,
				 LONGEST val) const
{
  // A value with more bits than T holds is rounded by the host: 2^24 + 1 becomes 2^24 in a float
  // under the default rounding.
  T host_float = (T) val;
  to_target (type, &host_float, addr);
}

template<typename T> void
host_float_ops<T>::from_ulongest (vorn_byte *addr, const struct type *type,
				  ULONGEST val) const
{
  T host_float = (T) val;
  to_target (type, &host_float, addr);
}

template<typename T> double
host_float_ops<T>::to_host_double (const vorn_byte *addr,
				   const struct type *type) const
{
  T host_float;
  from_target (type, addr, &host_float);
  // Rounds when T is long double; a float or a double arrives unchanged.
  return (double) host_float;
}

template<typename T> void
host_float_ops<T>::from_host_double (vorn_byte *addr, const struct type *type,
				     double val) const
{
  T host_float = (T) val;
  to_target (type, &host_float, addr);
}

template<typename T> void
host_float_ops<T>::convert (const vorn_byte *from,
			    const struct type *from_type,
			    vorn_byte *to,
			    const struct type *to_type) const
{
  T host_float;
  // T is the wider of the two formats, as get_target_float_ops takes the larger kind. Reading is
  // therefore exact, and any rounding happens once, on the way out.
  from_target (from_type, from, &host_float);
  to_target (to_type, &host_float, to);
}

template<typename T> void
host_float_ops<T>::binop (enum exp_opcode op,
			  const vorn_byte *x, const struct type *type_x,
			  const vorn_byte *y, const struct type *type_y,
			  vorn_byte *res, const struct type *type_res) const
{
  T v1, v2, v = 0;

  from_target (type_x, x, &v1);
  from_target (type_y, y, &v2);

  switch (op)
    {
      case BINOP_ADD:
	v = v1 + v2;
	break;

      case BINOP_SUB:
	v = v1 - v2;
	break;

      case BINOP_MUL:
	v = v1 * v2;
	break;

      case BINOP_DIV:
	// A zero divisor is no error: IEEE arithmetic gives an infinity, or a NaN for 0 / 0, and both
	// can be stored.
	v = v1 / v2;
	break;

      case BINOP_EXP:
	// pow sets errno on failure but does not clear it on success, so an old value would look like
	// an error. A negative base with a fractional exponent is one case that ends in the message.
	errno = 0;
	v = pow (v1, v2);
	if (errno)
	  error (_("Cannot perform exponentiation: %s"),
		 safe_strerror (errno));
	break;

      case BINOP_MIN:
	// A comparison with a NaN is false, so V2 is the result whenever either operand is a NaN; the
	// maximum below behaves alike.
	v = v1 < v2 ? v1 : v2;
	break;

      case BINOP_MAX:
	v = v1 > v2 ? v1 : v2;
	break;

      default:
	error (_("Integer-only operation on floating point number."));
	break;
    }

  // A result type narrower than T is rounded here, after the operation has been computed in T.
  to_target (type_res, &v, res);
}

template<typename T> int
host_float_ops<T>::compare (const vorn_byte *x, const struct type *type_x,
			    const vorn_byte *y, const struct type *type_y) const
{
  T v1, v2;

  from_target (type_x, x, &v1);
  from_target (type_y, y, &v2);

  if (v1 == v2)
    return 0;
  if (v1 < v2)
    return -1;
  return 1;
}

/* Binary formats the host lacks, in MPFR at their own precision.  */

class mpfr_float_ops : public target_float_ops
{
public:
  std::string to_string (const vorn_byte *addr, const struct type *type,
			 const char *format) const override;
  bool from_string (vorn_byte *addr, const struct type *type,
		    const std::string &string) const override;

  LONGEST to_longest (const vorn_byte *addr,
		      const struct type *type) const override;
  void from_longest (vorn_byte *addr, const struct type *type,
		     LONGEST val) const override;
  void from_ulongest (vorn_byte *addr, const struct type *type,
		      ULONGEST val) const override;
  double to_host_double (const vorn_byte *addr,
			 const struct type *type) const override;
  void from_host_double (vorn_byte *addr, const struct type *type,
			 double val) const override;
  void convert (const vorn_byte *from, const struct type *from_type,
		vorn_byte *to, const struct type *to_type) const override;

  void binop (enum exp_opcode opcode,
	      const vorn_byte *x, const struct type *type_x,
	      const vorn_byte *y, const struct type *type_y,
	      vorn_byte *res, const struct type *type_res) const override;
  int compare (const vorn_byte *x, const struct type *type_x,
	       const vorn_byte *y, const struct type *type_y) const override;

private:
  typedef mpfr_arith::number vorn_mpfr;

  /* A number at the precision of TYPE's format.  */
  static mpfr_prec_t precision (const struct type *type)
  {
    // Giving an operand exactly its format's precision is what makes decoding exact: 11 bits for a
    // half, 113 for a quad.
    return floatformat_precision (floatformat_from_type (type));
  }

  void from_target (const struct type *type,
		    const vorn_byte *from, vorn_mpfr &to) const
  {
    decode_binary<mpfr_arith> (floatformat_from_type (type), from, to);
  }

  void to_target (const struct type *type,
		  const vorn_mpfr &from, vorn_byte *to) const
  {
    /* The bytes past the format are padding, and zero.  */
    memset (to, 0, type->length ());
    encode_binary<mpfr_arith> (floatformat_from_type (type), from, to);
  }
};

std::string
mpfr_float_ops::to_string (const vorn_byte *addr, const struct type *type,
			   const char *format) const
{
  const struct floatformat *fmt = floatformat_from_type (type);

  vorn_mpfr tmp (precision (type));
  from_target (type, addr, tmp);

  // The R tells the MPFR printf functions to expect an mpfr_t. A quad in its natural form is
  // printed with %.36Rg.
  std::string host_format = floatformat_printf_format (fmt, format, 'R');

  // The first call only measures. The second writes SIZE characters and a terminator, which falls
  // on the one std::string keeps behind its contents.
  size_t size = mpfr_snprintf (NULL, 0, host_format.c_str (), tmp.val);
  std::string str (size, '\0');
  mpfr_sprintf (&str[0], host_format.c_str (), tmp.val);

  return str;
}

bool
mpfr_float_ops::from_string (vorn_byte *addr,
			     const struct type *type,
			     const std::string &in) const
{
  vorn_mpfr tmp (precision (type));

  /* Only a text that is wholly a number.  */
  char *endptr;
  // Base 0 lets a prefix such as 0x choose the base, with decimal as the default. The text is
  // rounded once, straight to the precision of TYPE. If nothing could be read, ENDPTR stays at the
  // start.
  mpfr_strtofr (tmp.val, in.c_str (), &endptr, 0, MPFR_RNDN);
  if (endptr == in.c_str () || *endptr != '\0')
    return false;

  to_target (type, tmp, addr);
  return true;
}

LONGEST
mpfr_float_ops::to_longest (const vorn_byte *addr,
			    const struct type *type) const
{
  vorn_mpfr tmp (precision (type));
  from_target (type, addr, tmp);
  // Truncates like a C cast and saturates outside the range. A NaN gives 0 here, not the maximum
  // that host_float_ops gives.
  return mpfr_get_sj (tmp.val, MPFR_RNDZ);
}

void
mpfr_float_ops::from_longest (vorn_byte *addr,
			      const struct type *type,
			      LONGEST val) const
{
  vorn_mpfr tmp (precision (type));
  // Rounds when the format has fewer bits than the integer needs: 2049 takes 12 bits and becomes
  // 2048 in a half, which has 11.
  mpfr_set_sj (tmp.val, val, MPFR_RNDN);
  to_target (type, tmp, addr);
}

void
mpfr_float_ops::from_ulongest (vorn_byte *addr,
			       const struct type *type,
			       ULONGEST val) const
{
  vorn_mpfr tmp (precision (type));
  // The unsigned setter is needed for values from 2^63 up, which would be negative as a LONGEST.
  mpfr_set_uj (tmp.val, val, MPFR_RNDN);
  to_target (type, tmp, addr);
}

double
mpfr_float_ops::to_host_double (const vorn_byte *addr,
				const struct type *type) const
{
  vorn_mpfr tmp (precision (type));
  from_target (type, addr, tmp);
  // A quad has more bits than a double and is rounded to nearest; a value beyond the range of a
  // double becomes an infinity.
  return mpfr_get_d (tmp.val, MPFR_RNDN);
}

void
mpfr_float_ops::from_host_double (vorn_byte *addr,
				  const struct type *type,
				  double val) const
{
  vorn_mpfr tmp (precision (type));
  mpfr_set_d (tmp.val, val, MPFR_RNDN);
  to_target (type, tmp, addr);
}

void
mpfr_float_ops::convert (const vorn_byte *from,
			 const struct type *from_type,
			 vorn_byte *to,
			 const struct type *to_type) const
{
  vorn_mpfr from_tmp (precision (from_type)), to_tmp (precision (to_type));
  from_target (from_type, from, from_tmp);
  // The one place where the conversion rounds: FROM_TMP holds the source exactly and TO_TMP has
  // the target's precision.
  mpfr_set (to_tmp.val, from_tmp.val, MPFR_RNDN);
  to_target (to_type, to_tmp, to);
}

void
mpfr_float_ops::binop (enum exp_opcode op,
		       const vorn_byte *x, const struct type *type_x,
		       const vorn_byte *y, const struct type *type_y,
		       vorn_byte *res, const struct type *type_res) const
{
  vorn_mpfr x_tmp (precision (type_x)), y_tmp (precision (type_y));
  // TMP alone has the result's precision. MPFR computes an operation as if exactly and rounds once
  // into its destination, so operands of other precisions cause no second rounding.
  vorn_mpfr tmp (precision (type_res));

  from_target (type_x, x, x_tmp);
  from_target (type_y, y, y_tmp);

  switch (op)
    {
      case BINOP_ADD:
	mpfr_add (tmp.val, x_tmp.val, y_tmp.val, MPFR_RNDN);
	break;

      case BINOP_SUB:
	mpfr_sub (tmp.val, x_tmp.val, y_tmp.val, MPFR_RNDN);
	break;

      case BINOP_MUL:
	mpfr_mul (tmp.val, x_tmp.val, y_tmp.val, MPFR_RNDN);
	break;

      case BINOP_DIV:
	// As in host arithmetic, division by zero gives an infinity or a NaN and no error.
	mpfr_div (tmp.val, x_tmp.val, y_tmp.val, MPFR_RNDN);
	break;

      case BINOP_EXP:
	// There is no errno check as in the host version: a negative base with a fractional exponent
	// gives a NaN as the result.
	mpfr_pow (tmp.val, x_tmp.val, y_tmp.val, MPFR_RNDN);
	break;

      case BINOP_MIN:
	// If one operand is a NaN, mpfr_min and mpfr_max return the other one, which differs from the
	// plain comparison used in host arithmetic.
	mpfr_min (tmp.val, x_tmp.val, y_tmp.val, MPFR_RNDN);
	break;

      case BINOP_MAX:
	mpfr_max (tmp.val, x_tmp.val, y_tmp.val, MPFR_RNDN);
	break;

      default:
	error (_("Integer-only operation on floating point number."));
	break;
    }

  to_target (type_res, tmp, res);
}

int
mpfr_float_ops::compare (const vorn_byte *x, const struct type *type_x,
			 const vorn_byte *y, const struct type *type_y) const
{
  vorn_mpfr x_tmp (precision (type_x)), y_tmp (precision (type_y));

  from_target (type_x, x, x_tmp);
  from_target (type_y, y, y_tmp);

  // MPFR compares the exact values, whatever the two precisions are. Both tests are false for a
  // NaN, which therefore ends in the last branch.
  if (mpfr_equal_p (x_tmp.val, y_tmp.val))
    return 0;
  else if (mpfr_less_p (x_tmp.val, y_tmp.val))
    return -1;
  else
    return 1;
}

/* Decimal formats over decNumber.  */

class decimal_float_ops : public target_float_ops
{
public:
  std::string to_string (const vorn_byte *addr, const struct type *type,
			 const char *format) const override;
  bool from_string (vorn_byte *addr, const struct type *type,
		    const std::string &string) const override;

  LONGEST to_longest (const vorn_byte *addr,
		      const struct type *type) const override;
  void from_longest (vorn_byte *addr, const struct type *type,
		     LONGEST val) const override;
  void from_ulongest (vorn_byte *addr, const struct type *type,
		      ULONGEST val) const override;
  double to_host_double (const vorn_byte *addr,
			 const struct type *type) const override
  {
    /* Decimal values never pass through a host double.  */
    vorn_assert_not_reached ("%s: invalid operation on decimal float",
			     __func__);
  }
  void from_host_double (vorn_byte *addr, const struct type *type,
			 double val) const override
  {
    /* Decimal values never pass through a host double.  */
    vorn_assert_not_reached ("%s: invalid operation on decimal float",
			     __func__);
  }
  void convert (const vorn_byte *from, const struct type *from_type,
		vorn_byte *to, const struct type *to_type) const override;

  void binop (enum exp_opcode opcode,
	      const vorn_byte *x, const struct type *type_x,
	      const vorn_byte *y, const struct type *type_y,
	      vorn_byte *res, const struct type *type_res) const override;
  int compare (const vorn_byte *x, const struct type *type_x,
	       const vorn_byte *y, const struct type *type_y) const override;
};

/* The library's context for a decimal value of LEN bytes, with every trap
   off.  */

static void
set_decnumber_context (decContext *ctx, int len)
{
  // The length selects 7, 16 or 34 digits and the matching exponent range. The default case also
  // guards decimal_from_number, whose own switch has none.
  switch (len)
    {
      case 4:
	decContextDefault (ctx, DEC_INIT_DECIMAL32);
	break;
      case 8:
	decContextDefault (ctx, DEC_INIT_DECIMAL64);
	break;
      case 16:
	decContextDefault (ctx, DEC_INIT_DECIMAL128);
	break;
      default:
	error (_("Unknown decimal floating point type."));
    }

  // With a trap set, the library raises a signal when the condition occurs. With none, problems
  // are left as status bits for decimal_check_errors to read.
  ctx->traps = 0;
}

static void
set_decnumber_context (decContext *ctx, const struct type *type)
{
  set_decnumber_context (ctx, type->length ());
}

/* Fail when the operation of CTX was invalid; division by zero, overflow
   and inexact results are values, not errors.  */

static void
decimal_check_errors (decContext *ctx)
{
  // The mask covers several conditions, among them bad syntax and 0 / 0. Dividing 1 by 0 sets a
  // different bit and passes as Infinity.
  if (ctx->status & DEC_IEEE_854_Invalid_operation)
    {
      /* Only the invalid-operation bits are named.  */
      ctx->status &= DEC_IEEE_854_Invalid_operation;
      // The library names a condition when exactly one status bit is set. A leftover inexact bit
      // would hide the name, which is why the others are cleared first.
      error (_("Cannot perform operation: %s"),
	     decContextStatusToString (ctx));
    }
}

/* The library encodes in the host's little-endian order: the bytes of a
   big-endian value are reversed on the way in and out.  */

static void
copy_decimal_bytes (const vorn_byte *from, vorn_byte *to, int len,
		    enum bfd_endian byte_order)
{
  // The bytes 12 34 56 78 become 78 56 34 12. The same call serves both directions, but FROM and
  // TO must not overlap.
  if (byte_order == BFD_ENDIAN_BIG)
    for (int i = 0; i < len; i++)
      to[i] = from[len - i - 1];
  else
    memcpy (to, from, len);
}

/* Encode FROM into the LEN bytes of TO in BYTE_ORDER.  */

static void
decimal_from_number (const decNumber *from, vorn_byte *to, int len,
		     enum bfd_endian byte_order)
{
  // Room for the widest encoding. set_decnumber_context rejects other lengths before anything is
  // written to DEC.
  vorn_byte dec[16];
  decContext set;

  set_decnumber_context (&set, len);
  // The library rounds to the digits of the width: 1.2345678 has eight and is stored as 1.234568
  // in a decimal32.
  switch (len)
    {
      case 4:
	decimal32FromNumber ((decimal32 *) dec, from, &set);
	break;
      case 8:
	decimal64FromNumber ((decimal64 *) dec, from, &set);
	break;
      case 16:
	decimal128FromNumber ((decimal128 *) dec, from, &set);
	break;
    }
  copy_decimal_bytes (dec, to, len, byte_order);
}

/* Decode the LEN bytes at ADDR in BYTE_ORDER.  */

static void
decimal_to_number (const vorn_byte *addr, int len, enum bfd_endian byte_order,
		   decNumber *current)
{
  vorn_byte dec[16];

  // Checked before the copy, because DEC has room for 16 bytes.
  if (len != 4 && len != 8 && len != 16)
    error (_("Unknown decimal floating point type."));
  copy_decimal_bytes (addr, dec, len, byte_order);
  switch (len)
    {
      case 4:
	decimal32ToNumber ((decimal32 *) dec, current);
	break;
      case 8:
	decimal64ToNumber ((decimal64 *) dec, current);
	break;
      case 16:
	decimal128ToNumber ((decimal128 *) dec, current);
	break;
    }
}

/* The decoded value of ADDR of TYPE.  */

static void
decimal_to_number (const vorn_byte *addr, const struct type *type,
		   decNumber *current)
{
  decimal_to_number (addr, type->length (), type_byte_order (type), current);
}

/* Encode FROM into ADDR of TYPE.  */

static void
decimal_from_number (const decNumber *from, vorn_byte *addr,
		     const struct type *type)
{
  decimal_from_number (from, addr, type->length (), type_byte_order (type));
}

std::string
decimal_float_ops::to_string (const vorn_byte *addr, const struct type *type,
			      const char *format) const
{
  decNumber number;
  decimal_to_number (addr, type, &number);

  /* The longest text is of a 34-digit coefficient with its exponent.  */
  char buf[DECNUMDIGITS + 14];
  // FORMAT has no influence here; a decimal value is written in the library's own notation.
  decNumberToString (&number, buf);
  return buf;
}

bool
decimal_float_ops::from_string (vorn_byte *addr, const struct type *type,
				const std::string &string) const
{
  decContext set;
  decNumber number;

  set_decnumber_context (&set, type);
  // Malformed text sets one of the invalid-operation bits, so it ends in the error raised by the
  // check below and not in a false result.
  decNumberFromString (&number, string.c_str (), &set);
  decimal_check_errors (&set);
  decimal_from_number (&number, addr, type);

  return true;
}

void
decimal_float_ops::from_longest (vorn_byte *addr, const struct type *type,
				 LONGEST from) const
{
  decNumber number;

  // The cast changes a value outside the 32-bit range: 2147483647 passes, 2147483648 is refused.
  if ((int32_t) from != from)
    /* The library converts 32-bit integers only.  */
    error (_("Conversion of large integer to a "
	     "decimal floating type is not supported."));

  decNumberFromInt32 (&number, (int32_t) from);

  decimal_from_number (&number, addr, type);
}

void
decimal_float_ops::from_ulongest (vorn_byte *addr, const struct type *type,
				  ULONGEST from) const
{
  decNumber number;

  // The largest value accepted is 4294967295.
  if ((uint32_t) from != from)
    /* The library converts 32-bit integers only.  */
    error (_("Conversion of large integer to a "
	     "decimal floating type is not supported."));

  decNumberFromUInt32 (&number, (uint32_t) from);

  decimal_from_number (&number, addr, type);
}

LONGEST
decimal_float_ops::to_longest (const vorn_byte *addr,
			       const struct type *type) const
{
  /* Through the text, which truncates any fraction.  */
  std::string str = to_string (addr, type, nullptr);
  return strtoll (str.c_str (), NULL, 10);
}

void
decimal_float_ops::binop (enum exp_opcode op,
			  const vorn_byte *x, const struct type *type_x,
			  const vorn_byte *y, const struct type *type_y,
			  vorn_byte *res, const struct type *type_res) const
{
  decContext set;
  decNumber number1, number2, number3;

  decimal_to_number (x, type_x, &number1);
  decimal_to_number (y, type_y, &number2);

  // The result type sets the number of digits, whatever the operands have: 1 / 3 into a decimal32
  // gives 0.3333333.
  set_decnumber_context (&set, type_res);

  switch (op)
    {
      case BINOP_ADD:
	decNumberAdd (&number3, &number1, &number2, &set);
	break;
      case BINOP_SUB:
	decNumberSubtract (&number3, &number1, &number2, &set);
	break;
      case BINOP_MUL:
	decNumberMultiply (&number3, &number1, &number2, &set);
	break;
      case BINOP_DIV:
	decNumberDivide (&number3, &number1, &number2, &set);
	break;
      case BINOP_EXP:
	decNumberPower (&number3, &number1, &number2, &set);
	break;
     default:
	// BINOP_MIN and BINOP_MAX have no case above, so they end here too, unlike for the binary
	// formats.
	error (_("Operation not valid for decimal floating point number."));
	break;
    }

  // Comes before the encoding, so that RES is not overwritten with the outcome of an invalid
  // operation.
  decimal_check_errors (&set);

  decimal_from_number (&number3, res, type_res);
}

int
decimal_float_ops::compare (const vorn_byte *x, const struct type *type_x,
			    const vorn_byte *y, const struct type *type_y) const
{
  decNumber number1, number2, result;
  decContext set;
  const struct type *type_result;

  decimal_to_number (x, type_x, &number1);
  decimal_to_number (y, type_y, &number2);

  /* In the context of the longer operand.  */
  type_result = type_x->length () > type_y->length () ? type_x : type_y;
  set_decnumber_context (&set, type_result);

  // The outcome is itself a decimal number, -1, 0 or 1, or a NaN when an operand was one, so it is
  // read below through its sign.
  decNumberCompare (&result, &number1, &number2, &set);

  decimal_check_errors (&set);

  if (decNumberIsNaN (&result))
    error (_("Comparison with an invalid number (NaN)."));
  else if (decNumberIsZero (&result))
    return 0;
  else if (decNumberIsNegative (&result))
    return -1;
  else
    return 1;
}

void
decimal_float_ops::convert (const vorn_byte *from,
			    const struct type *from_type,
			    vorn_byte *to, const struct type *to_type) const
{
  decNumber number;

  // Decoding is exact, so the value is rounded once at most, when it is encoded. Two types that
  // differ just in byte order also come through here.
  decimal_to_number (from, from_type, &number);
  decimal_from_number (&number, to, to_type);
}

/* Choosing the implementation.  */

enum target_float_ops_kind
{
  // The order is used: for two types, get_target_float_ops takes the larger kind, so a new kind
  // has to be placed by how much it can represent.
  host_float = 0,
  host_double,
  host_long_double,
  binary,
  decimal,
};

static enum target_float_ops_kind
get_target_float_ops_kind (const struct type *type)
{
  switch (type->code ())
    {
      case TYPE_CODE_FLT:
	{
	  // Comparing addresses means that a big-endian single is not a host format, although its
	  // values are the same; it is handled as binary.
	  const struct floatformat *fmt = floatformat_from_type (type);

	  /* The host's own formats, by identity.  */
	  if (fmt == &floatformat_ieee_single_little)
	    return target_float_ops_kind::host_float;
	  if (fmt == &floatformat_ieee_double_little)
	    return target_float_ops_kind::host_double;
	  if (fmt == &floatformat_i387_ext)
	    return target_float_ops_kind::host_long_double;

	  return target_float_ops_kind::binary;
	}

      case TYPE_CODE_DECFLOAT:
	return target_float_ops_kind::decimal;

      default:
	vorn_assert_not_reached ("%s: unexpected type code", __func__);
    }
}

static const target_float_ops *
get_target_float_ops (enum target_float_ops_kind kind)
{
  switch (kind)
    {
      case target_float_ops_kind::host_float:
	{
	  // The implementations hold no data, so one static object serves all callers, and the
	  // returned pointer stays usable.
	  static host_float_ops<float> host_float_ops_float;
	  return &host_float_ops_float;
	}

      case target_float_ops_kind::host_double:
	{
	  static host_float_ops<double> host_float_ops_double;
	  return &host_float_ops_double;
	}

      case target_float_ops_kind::host_long_double:
	{
	  static host_float_ops<long double> host_float_ops_long_double;
	  return &host_float_ops_long_double;
	}

      case target_float_ops_kind::binary:
	{
	  static mpfr_float_ops binary_float_ops;
	  return &binary_float_ops;
	}

      case target_float_ops_kind::decimal:
	{
	  // The variable has the name of its class and hides it from here to the end of the block.
	  static decimal_float_ops decimal_float_ops;
	  return &decimal_float_ops;
	}

      default:
	vorn_assert_not_reached ("%s: unexpected target_float_ops_kind",
				 __func__);
    }
}

static const target_float_ops *
get_target_float_ops (const struct type *type)
{
  return get_target_float_ops (get_target_float_ops_kind (type));
}

/* The implementation of an operation on TYPE1 and TYPE2 (same code): the
   more general of their kinds.  */

static const target_float_ops *
get_target_float_ops (const struct type *type1, const struct type *type2)
{
  // Without equal codes the larger kind could be decimal for an operand whose bytes are binary.
  vorn_assert (type1->code () == type2->code ());

  // A float with a long double is computed as long double, and a double with a quad in MPFR, so
  // the narrower operand is widened without loss.
  enum target_float_ops_kind kind1 = get_target_float_ops_kind (type1);
  enum target_float_ops_kind kind2 = get_target_float_ops_kind (type2);

  /* The kinds go from the narrowest to the most general.  */
  return get_target_float_ops (std::max (kind1, kind2));
}

/* Entry points.  */

bool
target_float_is_valid (const vorn_byte *addr, const struct type *type)
{
  if (type->code () == TYPE_CODE_FLT)
    return floatformat_is_valid (floatformat_from_type (type), addr);

  // The bytes are not examined, because every pattern of a decimal encoding decodes to some value.
  if (type->code () == TYPE_CODE_DECFLOAT)
    return true;

  vorn_assert_not_reached ("%s: unexpected type code", __func__);
}

bool
target_float_is_zero (const vorn_byte *addr, const struct type *type)
{
  if (type->code () == TYPE_CODE_FLT)
    return (floatformat_classify (floatformat_from_type (type), addr)
	    == float_zero);

  if (type->code () == TYPE_CODE_DECFLOAT)
    {
      decNumber number;
      decimal_to_number (addr, type, &number);
      // Only a finite zero counts; infinities and NaNs are special numbers in decNumber.
      return decNumberIsZero (&number) && !decNumberIsSpecial (&number);
    }

  vorn_assert_not_reached ("%s: unexpected type code", __func__);
}

std::string
target_float_to_string (const vorn_byte *addr, const struct type *type,
			const char *format)
{
  /* In the natural form, invalid values, NaNs and infinities have texts
     of their own.  */
  if (format == nullptr && type->code () == TYPE_CODE_FLT)
    {
      const struct floatformat *fmt = floatformat_from_type (type);

      // Asked first, because floatformat_classify puts any bit pattern into one of its kinds, an
      // invalid one included.
      if (!floatformat_is_valid (fmt, addr))
	return "<invalid float value>";

      enum float_kind kind = floatformat_classify (fmt, addr);
      if (kind == float_nan)
	{
	  // The sign bit of a NaN is shown as well. A double with just the top mantissa bit set is
	  // printed as nan(0x8000000000000).
	  const char *sign = floatformat_is_negative (fmt, addr)? "-" : "";
	  const char *mantissa = floatformat_mantissa (fmt, addr);
	  return string_printf ("%snan(0x%s)", sign, mantissa);
	}
      else if (kind == float_infinite)
	{
	  const char *sign = floatformat_is_negative (fmt, addr)? "-" : "";
	  return string_printf ("%sinf", sign);
	}
    }

  // With a format of the user's, NaNs and infinities come here too and get the text the printf
  // functions give them.
  const target_float_ops *ops = get_target_float_ops (type);
  return ops->to_string (addr, type, format);
}

bool
target_float_from_string (vorn_byte *addr, const struct type *type,
			  const std::string &string)
{
  const target_float_ops *ops = get_target_float_ops (type);
  return ops->from_string (addr, type, string);
}

LONGEST
target_float_to_longest (const vorn_byte *addr, const struct type *type)
{
  const target_float_ops *ops = get_target_float_ops (type);
  return ops->to_longest (addr, type);
}

void
target_float_from_longest (vorn_byte *addr, const struct type *type,
			   LONGEST val)
{
  const target_float_ops *ops = get_target_float_ops (type);
  ops->from_longest (addr, type, val);
}

void
target_float_from_ulongest (vorn_byte *addr, const struct type *type,
			    ULONGEST val)
{
  const target_float_ops *ops = get_target_float_ops (type);
  ops->from_ulongest (addr, type, val);
}

double
target_float_to_host_double (const vorn_byte *addr,
			     const struct type *type)
{
  // The type must be binary: the decimal implementation treats a request for a host double as a
  // broken precondition. The same goes for target_float_from_host_double.
  const target_float_ops *ops = get_target_float_ops (type);
  return ops->to_host_double (addr, type);
}

void
target_float_from_host_double (vorn_byte *addr, const struct type *type,
			       double val)
{
  const target_float_ops *ops = get_target_float_ops (type);
  ops->from_host_double (addr, type, val);
}

void
target_float_convert (const vorn_byte *from, const struct type *from_type,
		      vorn_byte *to, const struct type *to_type)
{
  /* Between binary and decimal through the text.  */
  if (from_type->code () != to_type->code ())
    {
      // The natural form has enough digits to identify a binary value, 17 for a double, and the
      // target type then rounds that text to its own precision.
      std::string str = target_float_to_string (from, from_type);
      target_float_from_string (to, to_type, str);
      return;
    }

  if (from_type->code () == TYPE_CODE_FLT
      && floatformat_from_type (from_type) == floatformat_from_type (to_type))
    {
      /* One format: the bytes are copied, the padding cleared.  */
      memset (to, 0, to_type->length ());
      // An x87 value has 10 bytes to copy while its type may take 12 or 16. Copying also keeps the
      // sign and payload of a NaN, which encode_binary would replace.
      memcpy (to, from, floatformat_totalsize_bytes
		(floatformat_from_type (to_type)));
      return;
    }
  if (from_type->code () == TYPE_CODE_DECFLOAT
      && from_type->length () == to_type->length ()
      && type_byte_order (from_type) == type_byte_order (to_type))
    {
      // Equal length and byte order mean the same encoding. If either differs, the value is
      // decoded and encoded again by convert.
      memcpy (to, from, to_type->length ());
      return;
    }

  const target_float_ops *ops = get_target_float_ops (from_type, to_type);
  ops->convert (from, from_type, to, to_type);
}

void
target_float_binop (enum exp_opcode opcode,
		    const vorn_byte *x, const struct type *type_x,
		    const vorn_byte *y, const struct type *type_y,
		    vorn_byte *res, const struct type *type_res)
{
  // The code of TYPE_Y is checked against TYPE_X in get_target_float_ops, so all three agree.
  vorn_assert (type_x->code () == type_res->code ());

  // Chosen from the operands alone; the implementation brings its result into TYPE_RES as its last
  // step.
  const target_float_ops *ops = get_target_float_ops (type_x, type_y);
  ops->binop (opcode, x, type_x, y, type_y, res, type_res);
}

int
target_float_compare (const vorn_byte *x, const struct type *type_x,
		      const vorn_byte *y, const struct type *type_y)
{
  // The operands may have different formats but not different type codes, which
  // get_target_float_ops asserts. A decimal is thus not compared directly with a binary value; one
  // of them has to be converted first.
  const target_float_ops *ops = get_target_float_ops (type_x, type_y);
  return ops->compare (x, type_x, y, type_y);
}
