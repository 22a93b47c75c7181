/* Call-frame programs the CFI tests expect to fail or to draw complaints,
   in .debug_frame, where the linker does not read them.  */

	.cfi_sections .debug_frame
	.text

	.globl cfi_bad_begin
cfi_bad_begin:

	/* rbx's rule reads rbx on entry to the frame: itself.  */
	.globl cfi_cyclic
	.type cfi_cyclic, @function
cfi_cyclic:
	.cfi_startproc
	.cfi_escape 0x10, 0x03, 0x02, 0xe6, 0x03
	nop
	ret
	.cfi_endproc
	.size cfi_cyclic, .-cfi_cyclic

	/* The CFA in address space 5.  */
	.globl cfi_aspace
	.type cfi_aspace, @function
cfi_aspace:
	.cfi_startproc
	.cfi_escape 0x30, 0x07, 0x10, 0x05
	nop
	ret
	.cfi_endproc
	.size cfi_aspace, .-cfi_aspace

	/* A vendor operation no architecture handles.  */
	.globl cfi_vendor
	.type cfi_vendor, @function
cfi_vendor:
	.cfi_startproc
	.cfi_escape 0x1d
	nop
	ret
	.cfi_endproc
	.size cfi_vendor, .-cfi_vendor

	/* An operation of no kind.  */
	.globl cfi_unknown
	.type cfi_unknown, @function
cfi_unknown:
	.cfi_startproc
	.cfi_escape 0x17
	nop
	ret
	.cfi_endproc
	.size cfi_unknown, .-cfi_unknown

	/* A rule for column 2^31 - 1.  */
	.globl cfi_huge_column
	.type cfi_huge_column, @function
cfi_huge_column:
	.cfi_startproc
	.cfi_escape 0x05, 0xff, 0xff, 0xff, 0xff, 0x07, 0x01
	nop
	ret
	.cfi_endproc
	.size cfi_huge_column, .-cfi_huge_column

	/* A restore with nothing remembered.  */
	.globl cfi_unmatched_restore
	.type cfi_unmatched_restore, @function
cfi_unmatched_restore:
	.cfi_startproc
	.cfi_escape 0x0b
	nop
	ret
	.cfi_endproc
	.size cfi_unmatched_restore, .-cfi_unmatched_restore

	/* CFA expressions: sp + 16, a register location and the CFA
	   itself, which are no CFA values.  */
	.globl cfi_cfa_value
	.type cfi_cfa_value, @function
cfi_cfa_value:
	.cfi_startproc
	.cfi_escape 0x0f, 0x02, 0x77, 0x10
	nop
	ret
	.cfi_endproc
	.size cfi_cfa_value, .-cfi_cfa_value

	.globl cfi_cfa_register
	.type cfi_cfa_register, @function
cfi_cfa_register:
	.cfi_startproc
	.cfi_escape 0x0f, 0x01, 0x57
	nop
	ret
	.cfi_endproc
	.size cfi_cfa_register, .-cfi_cfa_register

	.globl cfi_cfa_of_cfa
	.type cfi_cfa_of_cfa, @function
cfi_cfa_of_cfa:
	.cfi_startproc
	.cfi_escape 0x0f, 0x01, 0x9c
	nop
	ret
	.cfi_endproc
	.size cfi_cfa_of_cfa, .-cfi_cfa_of_cfa

	/* The return address in a 4-byte register.  */
	.globl cfi_narrow_ra
	.type cfi_narrow_ra, @function
cfi_narrow_ra:
	.cfi_startproc
	.cfi_escape 0x09, 0x10, 0x11
	nop
	ret
	.cfi_endproc
	.size cfi_narrow_ra, .-cfi_narrow_ra

	/* The return address in the location of rbx, by an expression.  */
	.globl cfi_ra_in_register
	.type cfi_ra_in_register, @function
cfi_ra_in_register:
	.cfi_startproc
	.cfi_escape 0x10, 0x10, 0x01, 0x53
	nop
	ret
	.cfi_endproc
	.size cfi_ra_in_register, .-cfi_ra_in_register

	.globl cfi_bad_end
cfi_bad_end:
	nop

	.section .note.GNU-stack,"",@progbits
