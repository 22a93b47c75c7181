/* Bit-fields inside structures: fields that straddle bytes, signed ones,
   a 40-bit one and a structure after them.  */
struct point { int x, y; };

struct rec
{
  char tag;
  double val;
  unsigned flags : 3;
  unsigned mode : 5;
  struct point pt;
} g_rec = { 'z', 2.5, 5, 17, { 3, 4 } };

struct { unsigned a : 1, b : 7, c : 12, d : 12; } g_b = { 1, 100, 3000, 4000 };

struct { int s : 5; unsigned long long w : 40; int t : 3; } g_s
  = { -3, 0x123456789aULL, -1 };

int
main (void)
{
  return g_rec.flags + g_b.a + g_s.s;
}
