/* Python's live objects: a chain of calls, return values for finish
   breakpoints, a buffer to search and write, a second thread, and a
   hand-made frame that only an unwinder written in Python sees through.  */

#include <pthread.h>
#include <string.h>

char buffer[64] = "needle in a haystack, needle again";
volatile int counter;

int
square (int x)
{
  return x * x;
}

int
depth (int n)
{
  if (n == 0)
    return square (7);
  return depth (n - 1) + 1;
}

/* handmade (FN, ARG) calls FN (ARG) on a private stack, with no call
   frame information: the word above the callee's return address on the
   private stack is the caller's stack pointer.  */
extern int handmade (int (*fn) (int), int arg);
__asm__ (".text\n"
	 ".globl handmade\n"
	 ".type handmade, @function\n"
	 "handmade:\n"
	 "  mov %rsp, %rax\n"
	 "  lea handmade_stack_end(%rip), %rsp\n"
	 "  push %rax\n"
	 "  sub $8, %rsp\n"
	 "  mov %rdi, %rcx\n"
	 "  mov %esi, %edi\n"
	 "  call *%rcx\n"
	 "  add $8, %rsp\n"
	 "  pop %rsp\n"
	 "  ret\n"
	 ".globl handmade_end\n"
	 "handmade_end:\n"
	 ".size handmade, .-handmade\n"
	 ".bss\n"
	 ".align 16\n"
	 "handmade_stack:\n"
	 "  .space 4096\n"
	 "handmade_stack_end:\n"
	 ".text\n");

int
leaf (int x)
{
  return x + 1;
}

static void *
worker (void *arg)
{
  counter += *(int *) arg;
  return NULL;
}

int
main (void)
{
  int i;
  int arg = 5;
  pthread_t thread;

  for (i = 0; i < 3; i++)
    counter += square (i);
  counter += depth (3);
  counter += handmade (leaf, 41);
  if (pthread_create (&thread, NULL, worker, &arg) == 0)
    pthread_join (thread, NULL);
  return strlen (buffer) == 0;
}
