/* The object file whose .eh_frame and .debug_frame the CFI fuzz target's
   inputs replace.  Being relocatable, each object file made of it keeps
   its own frame tables.  */

	.cfi_sections .eh_frame, .debug_frame
	.text
	.globl cfi_fuzz_template
	.type cfi_fuzz_template, @function
cfi_fuzz_template:
	.cfi_startproc
	ret
	.cfi_endproc
	.size cfi_fuzz_template, .-cfi_fuzz_template
	.section .note.GNU-stack, "", @progbits
