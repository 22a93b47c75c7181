/* A chain of optimised calls whose innermost one takes a snapshot of the
   thread: its registers, the stack above the stack pointer and the return
   addresses the C library's backtrace finds, written as text to the file
   named by the argument:
     reg N HEX       (the 17 general registers by DWARF number)
     bt HEX ...      (backtrace's return addresses, innermost first)
     stack HEX LEN   (then LEN bytes as hex, 32 to a line)  */

#define _GNU_SOURCE
#include <execinfo.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <ucontext.h>

static FILE *out;

static void __attribute__ ((noinline))
snapshot (void)
{
  static ucontext_t context;
  void *frames[64];
  getcontext (&context);
  int n = backtrace (frames, 64);

  /* The general registers in DWARF order.  */
  static const int gregs[17] = {
    REG_RAX, REG_RDX, REG_RCX, REG_RBX, REG_RSI, REG_RDI, REG_RBP, REG_RSP,
    REG_R8, REG_R9, REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15,
    REG_RIP,
  };
  for (int r = 0; r < 17; r++)
    fprintf (out, "reg %d %llx\n", r,
	     (unsigned long long) context.uc_mcontext.gregs[gregs[r]]);
  fprintf (out, "bt");
  for (int i = 0; i < n; i++)
    fprintf (out, " %llx", (unsigned long long) (uintptr_t) frames[i]);
  fprintf (out, "\n");

  pthread_attr_t attr;
  void *stack_addr;
  size_t stack_size;
  pthread_getattr_np (pthread_self (), &attr);
  pthread_attr_getstack (&attr, &stack_addr, &stack_size);
  uintptr_t sp = context.uc_mcontext.gregs[REG_RSP];
  uintptr_t top = (uintptr_t) stack_addr + stack_size;
  size_t len = top - sp < 65536 ? top - sp : 65536;
  fprintf (out, "stack %llx %zu\n", (unsigned long long) sp, len);
  const unsigned char *p = (const unsigned char *) sp;
  for (size_t i = 0; i < len; i++)
    fprintf (out, "%02x%s", p[i], i % 32 == 31 ? "\n" : "");
  fprintf (out, "\n");
}

/* Each level keeps values live across its call, so that it saves
   callee-saved registers and moves the stack pointer, and uses the
   callee's result, so that no call is a tail call.  */

int __attribute__ ((noinline))
level3 (int x)
{
  volatile char buf[40];
  buf[0] = x;
  snapshot ();
  return buf[0] + x;
}

int __attribute__ ((noinline))
level2 (int x, int y)
{
  int r = level3 (x * 3 + y);
  return r * x + y;
}

int __attribute__ ((noinline))
level1 (int x)
{
  int a = x * 7, b = x ^ 5;
  int r = level2 (a, b);
  return r + a * b;
}

int
main (int argc, char **argv)
{
  if (argc < 2 || (out = fopen (argv[1], "w")) == NULL)
    return 2;
  int r = level1 (argc);
  fclose (out);
  return r == 12345;
}
