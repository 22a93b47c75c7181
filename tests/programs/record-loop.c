/* For the recording benchmark: instructions that change registers only,
   forever.  */

static void
register_loop (void)
{
  __asm__ volatile ("1:\n\t"
		    "add $1, %%rax\n\t"
		    "add %%rax, %%rdx\n\t"
		    "jmp 1b"
		    : : : "rax", "rdx", "cc");
}

int
main (void)
{
  register_loop ();
  return 0;
}
