/* Loads known values into the general, x87 and vector registers and
   traps, so that the debugger reads them; after the trap it prints what
   some of them hold then, so that the debugger's writes show.  */

#include <stdint.h>
#include <stdio.h>

static const double xmm0_init[2] __attribute__ ((aligned (16)))
  = { 1.5, -2.25 };
static const int32_t ymm1_init[8] __attribute__ ((aligned (32)))
  = { 1, 2, 3, 4, 5, 6, 7, 8 };
static const long double st0_init = 3.25L;

/* The PKRU register, when the system gives processes protection keys.  */

static int
have_pkru (void)
{
#ifdef __x86_64__
  uint32_t a, b, c, d;
  __asm__ ("cpuid" : "=a" (a), "=b" (b), "=c" (c), "=d" (d) : "a" (7), "c" (0));
  return (c & (1u << 4)) != 0;	/* OSPKE */
#else
  return 0;
#endif
}

int
main (void)
{
  int32_t ymm1_after[8];
  uint32_t pkru_after = 0;
#ifdef __x86_64__
  uint64_t rax_after, r15_after;

  __asm__ volatile ("vzeroall\n\t"
		    "vmovupd %[x0], %%xmm0\n\t"
		    "vmovdqu %[y1], %%ymm1\n\t"
		    "fninit\n\t"
		    "fldt %[ld]\n\t"
		    "movabs $0x1122334455667788, %%rax\n\t"
		    "movabs $0x0102030405060708, %%rbx\n\t"
		    "mov $0x11, %%ecx\n\t"
		    "mov $0x22, %%edx\n\t"
		    "mov $0x33, %%esi\n\t"
		    "mov $0x44, %%edi\n\t"
		    "mov $8, %%r8d\n\t"
		    "mov $9, %%r9d\n\t"
		    "mov $10, %%r10d\n\t"
		    "mov $11, %%r11d\n\t"
		    "mov $12, %%r12d\n\t"
		    "mov $13, %%r13d\n\t"
		    "mov $14, %%r14d\n\t"
		    "movabs $-2, %%r15\n\t"
		    "pushq $0xad7\n\t"
		    "popfq\n\t"
		    "int3\n\t"
		    "mov %%rax, %[rax]\n\t"
		    "mov %%r15, %[r15]\n\t"
		    "vmovdqu %%ymm1, %[y1out]\n\t"
		    "fstp %%st(0)\n\t"
		    "vzeroupper\n\t"
		    : [rax] "=m" (rax_after), [r15] "=m" (r15_after),
		      [y1out] "=m" (ymm1_after)
		    : [x0] "m" (xmm0_init), [y1] "m" (ymm1_init),
		      [ld] "m" (st0_init)
		    : "rax", "rbx", "rcx", "rdx", "rsi", "rdi", "r8", "r9",
		      "r10", "r11", "r12", "r13", "r14", "r15", "xmm0", "xmm1",
		      "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8",
		      "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14",
		      "xmm15", "cc", "memory");
  if (have_pkru ())
    __asm__ volatile ("xor %%ecx, %%ecx\n\trdpkru" : "=a" (pkru_after)
		      : : "rcx", "rdx");
  printf ("rax 0x%llx r15 %lld\n", (unsigned long long) rax_after,
	  (long long) r15_after);
#else
  uint32_t eax_after, edi_after;

  /* The frame pointer and the PIC register stay as they are.  */
  __asm__ volatile ("movupd %[x0], %%xmm0\n\t"
		    "movdqu %[y1], %%xmm1\n\t"
		    "fninit\n\t"
		    "fldt %[ld]\n\t"
		    "mov $0x11223344, %%eax\n\t"
		    "mov $0x11, %%ecx\n\t"
		    "mov $0x22, %%edx\n\t"
		    "mov $0x33, %%esi\n\t"
		    "mov $-2, %%edi\n\t"
		    "pushl $0xad7\n\t"
		    "popfl\n\t"
		    "int3\n\t"
		    "mov %%eax, %[eax]\n\t"
		    "mov %%edi, %[edi]\n\t"
		    "movdqu %%xmm1, %[y1out]\n\t"
		    "fstp %%st(0)\n\t"
		    : [eax] "=m" (eax_after), [edi] "=m" (edi_after),
		      [y1out] "=m" (ymm1_after)
		    : [x0] "m" (xmm0_init), [y1] "m" (ymm1_init),
		      [ld] "m" (st0_init)
		    : "eax", "ecx", "edx", "esi", "edi", "xmm0", "xmm1", "cc",
		      "memory");
  for (int i = 4; i < 8; i++)
    ymm1_after[i] = ymm1_init[i];
  printf ("eax 0x%x edi %d\n", eax_after, (int) edi_after);
#endif
  printf ("ymm1");
  for (int i = 0; i < 8; i++)
    printf (" %d", ymm1_after[i]);
  printf ("\n");
  if (have_pkru ())
    printf ("pkru 0x%x\n", pkru_after);
  return 0;
}
