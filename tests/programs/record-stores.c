/* Stores for the recorder to undo: AVX vector stores, and a store to a
   thread-local variable through the thread pointer's segment.  */

struct vectors
{
  char wide[32];
  char narrow[16];
} vec __attribute__ ((aligned (32)));
__thread long tls_counter = 5;

#define ONES(r) "vpcmpeqb %%" r ", %%" r ", %%" r "\n\t"

static void
stores (void)
{
  __asm__ volatile (ONES ("ymm1") "vmovdqu %%ymm1, %0" : "=m" (vec.wide));
  __asm__ volatile (ONES ("xmm2") "vmovdqu %%xmm2, %0" : "=m" (vec.narrow));
  __asm__ volatile ("movq $42, %%fs:tls_counter@tpoff" : : : "memory");
  __asm__ volatile ("vzeroupper");
}

int
main (void)
{
  stores ();
  return tls_counter != 42;
}
