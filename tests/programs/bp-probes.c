/* Probes named as the C library's longjmp probe and the unwinder's
   probe, for the master breakpoints that sit on them; their arguments
   are placeholders, not targets to resume at.  */

#include <setjmp.h>
#include <sys/sdt.h>

static jmp_buf env;

static void
jump (void)
{
  /* Where the library would announce the jump: the buffer, the value and
     the target.  */
  STAP_PROBE3 (libc, longjmp, &env, 1, 0);
  longjmp (env, 1);
}

static void
unwind (void)
{
  STAP_PROBE2 (libgcc, unwind, 0, 0);
}

int
main (void)
{
  unwind ();
  if (setjmp (env) == 0)
    jump ();
  return 0;
}
