/* Overwrites its own frame's links before it traps: with no argument the
   saved frame pointer points back at the frame itself, with one the saved
   frame pointer and the return address are garbage; backtraces must end
   with a message, without looping.  */

static void __attribute__ ((noinline))
smash (int garbage)
{
  void **fp = __builtin_frame_address (0);
  if (garbage)
    {
      fp[0] = (void *) 0x20;
      fp[1] = (void *) 0x10;
    }
  else
    fp[0] = fp;
  __asm__ volatile ("int3");
}

static void __attribute__ ((noinline))
outer (int garbage)
{
  smash (garbage);
}

int
main (int argc, char **argv)
{
  outer (argc > 1);
  return 0;
}
