/* Reference values for the target-float tests: for each case, the kind,
   the literal, the bytes the compiler stores for it (in memory order, as
   hex) and the host's printf text at the natural precision.  */

#include <quadmath.h>
#include <stdio.h>
#include <string.h>

/* Writes N bytes from P in memory order, two lowercase digits apiece, so the text follows the
   host's byte order: 0.5f16 is 0x3800 and comes out as 0038 on a little-endian host. */
static void
hex (const void *p, size_t n)
{
  const unsigned char *b = p;
  for (size_t i = 0; i < n; i++)
    printf ("%02x", b[i]);
}

/* LIT is stringified with its suffix, which the reader has to strip. PRINT is expanded inside the
   block, so it can use v. */
#define CASE(KIND, TYPE, LIT, SIZE, PRINT)			\
  do								\
    {								\
      TYPE v = LIT;						\
      printf ("%s|%s|", KIND, #LIT);				\
      hex (&v, SIZE);						\
      printf ("|");						\
      PRINT;							\
      printf ("\n");						\
    }								\
  while (0)

#define FLT(LIT) CASE ("float", float, LIT, 4, printf ("%.9g", (double) v))
#define DBL(LIT) CASE ("double", double, LIT, 8, printf ("%.17g", v))
/* Ten bytes are the 80 bits of the x87 format; the rest of the object is padding with no defined
   content. */
#define LDBL(LIT) CASE ("long double", long double, LIT, 10,		\
			printf ("%.21Lg", v))
#define HALF(LIT) CASE ("half", _Float16, LIT, 2, printf ("%.5g", (double) v))
#define QUAD(LIT) CASE ("quad", __float128, LIT, 16,			\
			{ char buf[128];				\
			  quadmath_snprintf (buf, sizeof buf, "%.36Qg", v); \
			  printf ("%s", buf); })
/* The dash only fills the fourth field; the decimal texts are kept in the test. */
#define DEC32(LIT) CASE ("decimal32", _Decimal32, LIT, 4, printf ("-"))
#define DEC64(LIT) CASE ("decimal64", _Decimal64, LIT, 8, printf ("-"))
#define DEC128(LIT) CASE ("decimal128", _Decimal128, LIT, 16, printf ("-"))

int
main (void)
{
  /* The test expects exactly 26 lines, so adding or removing a case here means changing its count
     too. */
  FLT (0.1f);
  FLT (-2.5f);
  FLT (1e30f);
  FLT (1.17549435e-38f);
  FLT (3.40282347e38f);
  DBL (0.1);
  DBL (-0.0);
  DBL (1e-300);
  DBL (123456789.125);
  DBL (2.2250738585072014e-308);
  LDBL (0.1L);
  LDBL (-3.25L);
  LDBL (1e4000L);
  HALF (0.5f16);
  HALF (65504.0f16);
  HALF (1.0009765625f16);
  /* This is -1365/4096, the half nearest to -1/3. */
  HALF (-0.333251953125f16);
  QUAD (0.1Q);
  QUAD (-1e4000Q);
  QUAD (3.0Q);
  DEC32 (1.5DF);
  DEC32 (-0.001DF);
  DEC64 (1.5DD);
  DEC64 (123456789012345.6DD);
  DEC128 (1.5DL);
  DEC128 (-9.999999999999999999999999999999999E+6144DL);
  return 0;
}
