/* Functions whose call-frame information the CFI tests unwind through,
   one kind of rule or program each.  None is ever called.  */

	.text

	/* Remember and restore around an early return.  */
	.globl cfi_remember
	.type cfi_remember, @function
cfi_remember:
	.cfi_startproc
	pushq %rbp
	.cfi_def_cfa_offset 16
	.cfi_offset rbp, -16
	movq %rsp, %rbp
	.cfi_def_cfa_register rbp
	pushq %rbx
	.cfi_offset rbx, -24
	.cfi_remember_state
	popq %rbx
	.cfi_restore rbx
	popq %rbp
	.cfi_def_cfa rsp, 8
	ret
	.cfi_restore_state
	nop
	popq %rbx
	popq %rbp
	ret
	.cfi_endproc
	.size cfi_remember, .-cfi_remember

	/* One rule kind after the other.  */
	.globl cfi_rules
	.type cfi_rules, @function
cfi_rules:
	.cfi_startproc
	nop
	.cfi_register rbx, r12
	nop
	.cfi_same_value r13
	nop
	.cfi_undefined r14
	nop
	.cfi_val_offset r15, 16
	nop
	/* r12 at sp + 8, r13 is sp + 16.  */
	.cfi_escape 0x10, 0x0c, 0x02, 0x77, 0x08
	nop
	.cfi_escape 0x16, 0x0d, 0x02, 0x77, 0x10
	nop
	/* rbx at CFA + 16, by a negative factored offset.  */
	.cfi_escape 0x2f, 0x03, 0x02
	nop
	ret
	.cfi_endproc
	.size cfi_rules, .-cfi_rules

	/* A signal trampoline, by its CIE's augmentation.  */
	.globl cfi_signal
	.type cfi_signal, @function
cfi_signal:
	.cfi_startproc
	.cfi_signal_frame
	nop
	ret
	.cfi_endproc
	.size cfi_signal, .-cfi_signal

	/* The outermost frame: no return address.  */
	.globl cfi_outermost
	.type cfi_outermost, @function
cfi_outermost:
	.cfi_startproc
	.cfi_undefined rip
	nop
	ret
	.cfi_endproc
	.size cfi_outermost, .-cfi_outermost

	.section .note.GNU-stack,"",@progbits
