/* Tail calls and call-site parameters for the entry-value and tail-call
   frame tests, built with -O2 so that the compiler describes them.  */

#define FN __attribute__ ((noipa))

volatile int sink;

FN int tc_h (int x) { sink = x; return x + 1; }
FN int tc_g (int x) { return tc_h (x * 2); }
FN int tc_f (int x) { return tc_g (x + 3); }

/* Two paths from tc_a to tc_h that share their first and last tail
   calls.  */
FN int tc_r (int x) { return tc_h (x - 1); }
FN int tc_q1 (int x) { return tc_r (x + 1); }
FN int tc_q2 (int x) { return tc_r (x + 2); }
FN int tc_p (int x) { if (x & 1) return tc_q1 (x); return tc_q2 (x); }
FN int tc_a (int x) { return tc_p (x); }

/* Two paths from tc_b that share nothing.  */
FN int tc_b1 (int x) { return tc_h (x + 5); }
FN int tc_b2 (int x) { return tc_h (x + 6); }
FN int tc_b (int x) { if (x & 2) return tc_b1 (x); return tc_b2 (x); }

/* A function that tail-calls itself through another.  */
FN int tc_self2 (int x);
FN int tc_self (int x) { if (x > 0) return tc_self2 (x - 1); sink = x; return 0; }
FN int tc_self2 (int x) { return tc_self (x); }

/* Direct calls with arguments whose entry values the caller knows.  */
FN int tc_two (int x, int y) { sink = x; sink = y; return 0; }

int
main (void)
{
  int r = tc_f (sink);
  sink = r;
  r = tc_a (sink);
  sink = r;
  r = tc_b (sink);
  sink = r;
  r = tc_self (sink);
  sink = r;
  r = tc_two (7, sink + 1);
  sink = r;
  return 0;
}
