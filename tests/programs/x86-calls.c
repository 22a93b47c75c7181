/* Functions that take and return a value of each class of the calling
   convention; main calls each and prints what it got, so that the
   debugger's calls and returned values can be held against it.  The
   values are exact in binary, so that both sides print them alike.  */

#include <complex.h>
#include <stdio.h>

struct small { int a, b; };			/* one integer register */
struct pair_d { double x, y; };			/* two SSE registers */
struct mixed { double d; long l; };		/* SSE, then integer */
struct floats_int { float f, g; int i; };	/* SSE, then integer */
struct int_float { int i; float f; };		/* one integer register */
struct large { long a, b, c, d; };		/* in memory */
struct with_ld { long double x; };		/* in memory */
struct chars { char c[3]; };			/* odd size */

__attribute__ ((noinline)) int
add (int a, int b)
{
  return a + b;
}

__attribute__ ((noinline)) unsigned char
ret_uchar (unsigned char c)
{
  return c + 1;
}

__attribute__ ((noinline)) short
ret_short (short s)
{
  return -s;
}

__attribute__ ((noinline)) long long
ret_llong (long long v)
{
  return v * 3;
}

__attribute__ ((noinline)) float
ret_float (float f)
{
  return f * 2;
}

__attribute__ ((noinline)) double
mul (double a, double b)
{
  return a * b;
}

__attribute__ ((noinline)) long double
ret_ldouble (long double x)
{
  return x / 4;
}

__attribute__ ((noinline)) struct small
ret_small (int a, int b)
{
  struct small s = { a, b };
  return s;
}

__attribute__ ((noinline)) struct pair_d
ret_pair_d (double x)
{
  struct pair_d p = { x, -x };
  return p;
}

__attribute__ ((noinline)) struct mixed
ret_mixed (struct mixed m)
{
  m.d *= 2;
  m.l += 1;
  return m;
}

__attribute__ ((noinline)) struct floats_int
ret_floats_int (float f)
{
  struct floats_int v = { f, f + 1, 7 };
  return v;
}

__attribute__ ((noinline)) struct int_float
ret_int_float (int i)
{
  struct int_float v = { i, 0.5f };
  return v;
}

__attribute__ ((noinline)) struct large
ret_large (long base)
{
  struct large l = { base, base + 1, base + 2, base + 3 };
  return l;
}

__attribute__ ((noinline)) struct with_ld
ret_with_ld (long double x)
{
  struct with_ld w = { x * 2 };
  return w;
}

__attribute__ ((noinline)) struct chars
ret_chars (char c)
{
  struct chars v = { { c, c + 1, c + 2 } };
  return v;
}

__attribute__ ((noinline)) double
sum_args (int i, double d, struct small s, struct pair_d p, long double x,
	  struct large l)
{
  return i + d + s.a + s.b + p.x + p.y + (double) x + l.a + l.d;
}

#ifdef __SIZEOF_INT128__
__attribute__ ((noinline)) __int128
ret_int128 (long hi, unsigned long lo)
{
  return ((__int128) hi << 64) | lo;
}
#endif

__attribute__ ((noinline)) double complex
ret_cdouble (double re, double im)
{
  return re + im * I;
}

__attribute__ ((noinline)) float complex
ret_cfloat (float re, float im)
{
  return re + im * I;
}

__attribute__ ((noinline)) long double complex
ret_cldouble (long double re, long double im)
{
  return re + im * I;
}

int
main (void)
{
  struct mixed m = { 1.25, 41 };
  struct small s = ret_small (3, 4);
  struct pair_d p = ret_pair_d (1.5);
  struct large l = ret_large (10);
  struct floats_int fi = ret_floats_int (2.5f);
  struct int_float ifl = ret_int_float (9);
  struct with_ld w = ret_with_ld (1.5L);
  struct chars c = ret_chars ('a');
  double complex cd = ret_cdouble (3, 4);
  float complex cf = ret_cfloat (0.5f, -1);
  long double complex cl = ret_cldouble (2.5L, 0.25L);

  printf ("add %d\n", add (2, 3));
  printf ("ret_uchar %d\n", ret_uchar (254));
  printf ("ret_short %d\n", ret_short (300));
  printf ("ret_llong %lld\n", ret_llong (-5000000000LL));
  printf ("ret_float %g\n", ret_float (1.75f));
  printf ("mul %g\n", mul (1.25, 3));
  printf ("ret_ldouble %Lg\n", ret_ldouble (10.0L));
  printf ("ret_small {a = %d, b = %d}\n", s.a, s.b);
  printf ("ret_pair_d {x = %g, y = %g}\n", p.x, p.y);
  m = ret_mixed (m);
  printf ("ret_mixed {d = %g, l = %ld}\n", m.d, m.l);
  printf ("ret_floats_int {f = %g, g = %g, i = %d}\n", fi.f, fi.g, fi.i);
  printf ("ret_int_float {i = %d, f = %g}\n", ifl.i, ifl.f);
  printf ("ret_large {a = %ld, b = %ld, c = %ld, d = %ld}\n", l.a, l.b, l.c,
	  l.d);
  printf ("ret_with_ld {x = %Lg}\n", w.x);
  printf ("ret_chars %c%c%c\n", c.c[0], c.c[1], c.c[2]);
  printf ("sum_args %g\n", sum_args (1, 0.5, s, p, 2.25L, l));
#ifdef __SIZEOF_INT128__
  __int128 big = ret_int128 (1, 2);
  printf ("ret_int128 0x%lx%016lx\n", (unsigned long) (big >> 64),
	  (unsigned long) big);
#endif
  printf ("ret_cdouble %g + %gi\n", creal (cd), cimag (cd));
  printf ("ret_cfloat %g + %gi\n", crealf (cf), cimagf (cf));
  printf ("ret_cldouble %Lg + %Lgi\n", creall (cl), cimagl (cl));
  return 0;
}
