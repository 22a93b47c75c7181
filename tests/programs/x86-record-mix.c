/* A run of instructions of many kinds between the labels mix_start and
   mix_end, for checking that what the recorder says each instruction
   changes covers what it does change.  */

long data[16] __attribute__ ((aligned (16)))
  = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
char bytes[64] __attribute__ ((aligned (16))) = "some bytes to move";

extern void mix (long *data, char *bytes);

#ifdef __x86_64__
__asm__ (".text\n"
	 ".globl mix\n"
	 ".type mix, @function\n"
	 "mix:\n"
	 ".globl mix_start\n"
	 "mix_start:\n"
	 "\tpush %rbx\n"
	 "\tpush %r12\n"
	 "\tmov %rdi, %r12\n"
	 "\tmov %rsi, %rbx\n"
	 "\tmov (%r12), %rax\n"
	 "\tadd %rax, 8(%r12)\n"
	 "\timul $7, %rax, %rdx\n"
	 "\txchg %rax, %rdx\n"
	 "\tmov %al, %ah\n"
	 "\tmovzbl %ah, %ecx\n"
	 "\tsete %cl\n"
	 "\tmov $7, %sil\n"
	 "\tbsf %rdx, %rcx\n"
	 "\tmov $70, %eax\n"
	 "\tbts %rax, 16(%r12)\n"
	 "\tlock xadd %rax, 24(%r12)\n"
	 "\tmov $5, %eax\n"
	 "\tcmpxchg %rcx, 32(%r12)\n"
	 "\txor %eax, %eax\n"
	 "\txor %edx, %edx\n"
	 "\tcmpxchg16b 48(%r12)\n"
	 "\tcld\n"
	 "\tlea 8(%rbx), %rdi\n"
	 "\tmov $4, %ecx\n"
	 "\tmov $0x41, %al\n"
	 "\trep stosb\n"
	 "\tlea (%rbx), %rsi\n"
	 "\tlea 32(%rbx), %rdi\n"
	 "\tmov $3, %ecx\n"
	 "\trep movsb\n"
	 "\tpushf\n"
	 "\tpopf\n"
	 "\tpush $0x1234\n"
	 "\tpop %rax\n"
	 "\tpush %rax\n"
	 "\tpop 8(%r12)\n"
	 "\tcall 1f\n"
	 "\tjmp 2f\n"
	 "1:\tret\n"
	 "2:\tmovdqu (%r12), %xmm0\n"
	 "\tpaddq %xmm0, %xmm1\n"
	 "\tmovdqu %xmm1, 16(%rbx)\n"
	 "\tpxor %xmm2, %xmm2\n"
	 "\tcvtsi2sd %rax, %xmm3\n"
	 "\tmovq %xmm3, %rcx\n"
	 "\tmovss %xmm0, 40(%rbx)\n"
	 "\tpextrb $1, %xmm0, 44(%rbx)\n"
	 "\tucomisd %xmm3, %xmm2\n"
	 "\tfld1\n"
	 "\tfldpi\n"
	 "\tfaddp\n"
	 "\tfstpl 48(%rbx)\n"
	 "\tfildq 8(%r12)\n"
	 "\tfistpl 56(%rbx)\n"
	 "\tfnstcw 60(%rbx)\n"
	 "\tpopcnt %rax, %rdx\n"
	 "\tshl $3, %rax\n"
	 "\tmov $2, %cl\n"
	 "\tsar %cl, %rdx\n"
	 "\tneg %rdx\n"
	 "\tnot %rdx\n"
	 "\tmul %rcx\n"
	 "\tmovslq 4(%r12), %r8\n"
	 "\tcmovne %rcx, %r9\n"
	 "\tsetg 63(%rbx)\n"
	 "\tincl 64(%r12)\n"
	 "\tshldq $4, %rax, 72(%r12)\n"
	 "\tbswap %r10d\n"
	 "\tpop %r12\n"
	 "\tpop %rbx\n"
	 ".globl mix_end\n"
	 "mix_end:\n"
	 "\tret\n"
	 ".size mix, .-mix\n");
#endif

int
main (void)
{
  mix (data, bytes);
  return 0;
}
