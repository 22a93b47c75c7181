/* Hand-made call sites that compilers rarely write: a callee with two
   address ranges, parameters the reader must reject, a data value of
   constant form, a repeated return address, a call site named by its
   low PC only, and tail calls inside a function whose call list is
   complete (cs_caller) and one whose list is not (cs_other).  Linked with
   dwarf-bad-main.c, which has no debug information of its own.  */

	.section .debug_abbrev,"",@progbits
.Labbrev:
	.uleb128 1		/* compile unit */
	.uleb128 0x11
	.byte 1
	.uleb128 0x03		/* DW_AT_name, DW_FORM_string */
	.uleb128 0x08
	.uleb128 0x13		/* DW_AT_language, DW_FORM_data1 */
	.uleb128 0x0b
	.uleb128 0x11		/* DW_AT_low_pc, DW_FORM_addr */
	.uleb128 0x01
	.uleb128 0x12		/* DW_AT_high_pc, DW_FORM_data4 */
	.uleb128 0x06
	.byte 0, 0
	.uleb128 2		/* function with two ranges, no children */
	.uleb128 0x2e
	.byte 0
	.uleb128 0x03		/* DW_AT_name, DW_FORM_string */
	.uleb128 0x08
	.uleb128 0x55		/* DW_AT_ranges, DW_FORM_sec_offset */
	.uleb128 0x17
	.byte 0, 0
	.uleb128 3		/* function whose call list is complete */
	.uleb128 0x2e
	.byte 1
	.uleb128 0x03		/* DW_AT_name, DW_FORM_string */
	.uleb128 0x08
	.uleb128 0x11		/* DW_AT_low_pc, DW_FORM_addr */
	.uleb128 0x01
	.uleb128 0x12		/* DW_AT_high_pc, DW_FORM_data4 */
	.uleb128 0x06
	.uleb128 0x7a		/* DW_AT_call_all_calls, DW_FORM_flag_present */
	.uleb128 0x19
	.byte 0, 0
	.uleb128 4		/* function without that claim */
	.uleb128 0x2e
	.byte 1
	.uleb128 0x03		/* DW_AT_name, DW_FORM_string */
	.uleb128 0x08
	.uleb128 0x11		/* DW_AT_low_pc, DW_FORM_addr */
	.uleb128 0x01
	.uleb128 0x12		/* DW_AT_high_pc, DW_FORM_data4 */
	.uleb128 0x06
	.byte 0, 0
	.uleb128 5		/* call site with a callee and parameters */
	.uleb128 0x48
	.byte 1
	.uleb128 0x7d		/* DW_AT_call_return_pc, DW_FORM_addr */
	.uleb128 0x01
	.uleb128 0x7f		/* DW_AT_call_origin, DW_FORM_ref4 */
	.uleb128 0x13
	.byte 0, 0
	.uleb128 6		/* call site, return PC only */
	.uleb128 0x48
	.byte 0
	.uleb128 0x7d		/* DW_AT_call_return_pc, DW_FORM_addr */
	.uleb128 0x01
	.byte 0, 0
	.uleb128 7		/* tail call named by its low PC */
	.uleb128 0x48
	.byte 0
	.uleb128 0x11		/* DW_AT_low_pc, DW_FORM_addr */
	.uleb128 0x01
	.uleb128 0x82		/* DW_AT_call_tail_call, DW_FORM_flag_present */
	.uleb128 0x19
	.byte 0, 0
	.uleb128 8		/* tail call */
	.uleb128 0x48
	.byte 0
	.uleb128 0x7d		/* DW_AT_call_return_pc, DW_FORM_addr */
	.uleb128 0x01
	.uleb128 0x82		/* DW_AT_call_tail_call, DW_FORM_flag_present */
	.uleb128 0x19
	.byte 0, 0
	.uleb128 9		/* parameter: location and value */
	.uleb128 0x49
	.byte 0
	.uleb128 0x02		/* DW_AT_location, DW_FORM_exprloc */
	.uleb128 0x18
	.uleb128 0x7e		/* DW_AT_call_value, DW_FORM_exprloc */
	.uleb128 0x18
	.byte 0, 0
	.uleb128 10		/* parameter: location and callee parameter */
	.uleb128 0x49
	.byte 0
	.uleb128 0x02		/* DW_AT_location, DW_FORM_exprloc */
	.uleb128 0x18
	.uleb128 0x80		/* DW_AT_call_parameter, DW_FORM_ref4 */
	.uleb128 0x13
	.uleb128 0x7e		/* DW_AT_call_value, DW_FORM_exprloc */
	.uleb128 0x18
	.byte 0, 0
	.uleb128 11		/* parameter with a constant data value */
	.uleb128 0x49
	.byte 0
	.uleb128 0x02		/* DW_AT_location, DW_FORM_exprloc */
	.uleb128 0x18
	.uleb128 0x7e		/* DW_AT_call_value, DW_FORM_exprloc */
	.uleb128 0x18
	.uleb128 0x86		/* DW_AT_call_data_value, DW_FORM_data1 */
	.uleb128 0x0b
	.byte 0, 0
	.byte 0

	.section .debug_info,"",@progbits
.Lcu:
	.long .Lcu_end - .Lcu_start
.Lcu_start:
	.value 4
	.long .Labbrev
	.byte 8
	.uleb128 1
	.asciz "calls.c"
	.byte 0x0c
	.quad cs_code
	.long cs_end - cs_code
.Lcallee:
	.uleb128 2
	.asciz "cs_callee"
	.long .Lranges
	.uleb128 3
	.asciz "cs_caller"
	.quad cs_caller
	.long 8
	/* Call site 1: three of its five parameters are kept.  */
	.uleb128 5
	.quad cs_caller + 1
	.long .Lcallee - .Lcu
	.uleb128 9		/* DW_OP_reg5: register 5 */
	.uleb128 1
	.byte 0x55
	.uleb128 1
	.byte 0x31		/* DW_OP_lit1 */
	.uleb128 9		/* DW_OP_breg7 8: the stack pointer plus 8 */
	.uleb128 2
	.byte 0x77, 8
	.uleb128 1
	.byte 0x32		/* DW_OP_lit2 */
	.uleb128 9		/* DW_OP_reg5 DW_OP_piece 4: rejected */
	.uleb128 3
	.byte 0x55, 0x93, 4
	.uleb128 1
	.byte 0x33
	.uleb128 10		/* location and DW_AT_call_parameter: rejected */
	.uleb128 1
	.byte 0x54
	.long .Lcallee - .Lcu
	.uleb128 1
	.byte 0x34
	.uleb128 11		/* DW_OP_reg1, a data value that is no block */
	.uleb128 1
	.byte 0x51
	.uleb128 1
	.byte 0x35
	.byte 7
	.byte 0			/* end of call site 1's parameters */
	.uleb128 6		/* the same return address again: dropped */
	.quad cs_caller + 1
	.uleb128 7		/* a tail call by its low PC: listed */
	.quad cs_caller + 2
	.byte 0			/* end of cs_caller's children */
	.uleb128 4
	.asciz "cs_other"
	.quad cs_other
	.long 8
	.uleb128 8		/* a tail call in an incomplete list */
	.quad cs_other + 1
	.byte 0			/* end of cs_other's children */
	.byte 0			/* end of the unit's children */
.Lcu_end:

	.section .debug_ranges,"",@progbits
.Lranges:
	.quad cs_callee_a - cs_code, cs_callee_a + 2 - cs_code
	.quad cs_callee_b - cs_code, cs_callee_b + 2 - cs_code
	.quad 0, 0

	.text
	.globl cs_code
	.type cs_code, @function
cs_code:
cs_caller:
	.rept 8
	nop
	.endr
cs_other:
	.rept 8
	nop
	.endr
cs_callee_a:
	nop
	nop
	nop
	nop
cs_callee_b:
	nop
	nop
cs_end:
	.globl cs_callee_a
	.globl cs_callee_b
	.section .note.GNU-stack,"",@progbits
