/* Threads that run through instructions the debugger steps over out of
   line: an update of memory with an immediate, a call, and a load (all
   RIP-relative on x86-64); they count what they did.  */

#include <pthread.h>
#include <stdio.h>

long counter;
long calls;
long loaded;

extern void step_sites (void);

#ifdef __x86_64__
#define MEM(sym) sym "(%rip)"
#define ACC "%rax"
#define SUFFIX "q"
#else
#define MEM(sym) sym
#define ACC "%eax"
#define SUFFIX "l"
#endif

__asm__ (".text\n"
	 ".globl step_sites\n"
	 ".type step_sites, @function\n"
	 "step_sites:\n"
	 ".globl rip_add\n"
	 "rip_add:\n"
	 "\tlock add" SUFFIX " $1, " MEM ("counter") "\n"
	 ".globl call_site\n"
	 "call_site:\n"
	 "\tcall bump_calls\n"
	 ".globl rip_load\n"
	 "rip_load:\n"
	 "\tmov" SUFFIX " " MEM ("counter") ", " ACC "\n"
	 "\tmov" SUFFIX " " ACC ", " MEM ("loaded") "\n"
	 "\tret\n"
	 ".size step_sites, .-step_sites\n"
	 "bump_calls:\n"
	 "\tlock add" SUFFIX " $1, " MEM ("calls") "\n"
	 "\tret\n");

static void *
worker (void *arg)
{
  for (int i = 0; i < 5; i++)
    step_sites ();
  return NULL;
}

int
main (void)
{
  pthread_t threads[2];
  for (int i = 0; i < 2; i++)
    pthread_create (&threads[i], NULL, worker, NULL);
  for (int i = 0; i < 2; i++)
    pthread_join (threads[i], NULL);
  printf ("counter %ld calls %ld last load %ld\n", counter, calls,
	  loaded > 0 && loaded <= 10 ? 1L : 0L);
  return 0;
}
