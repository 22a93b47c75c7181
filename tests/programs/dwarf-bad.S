/* Hand-made DWARF that a reader must survive: DW_AT_specification
   chains that loop (BAD_CYCLE), DIEs nested deeper than any compiler
   writes (BAD_DEEP), a line program whose line_range is 0
   (BAD_LINE_RANGE), a unit DIE among a function's children
   (BAD_NESTED_UNIT) and a subrange whose index type has no size
   (BAD_SUBRANGE_INDEX).  Linked with dwarf-bad-main.c, which has no debug
   information of its own.  */

	.section .debug_abbrev,"",@progbits
.Labbrev:
	.uleb128 1		/* compile unit */
	.uleb128 0x11
	.byte 1
	.uleb128 0x03		/* DW_AT_name, DW_FORM_string */
	.uleb128 0x08
	.uleb128 0x13		/* DW_AT_language, DW_FORM_data1 */
	.uleb128 0x0b
	.uleb128 0x10		/* DW_AT_stmt_list, DW_FORM_sec_offset */
	.uleb128 0x17
	.uleb128 0x11		/* DW_AT_low_pc, DW_FORM_addr */
	.uleb128 0x01
	.uleb128 0x12		/* DW_AT_high_pc, DW_FORM_data4 */
	.uleb128 0x06
	.byte 0, 0
	.uleb128 2		/* variable named by its specification */
	.uleb128 0x34
	.byte 0
	.uleb128 0x47		/* DW_AT_specification, DW_FORM_ref4 */
	.uleb128 0x13
	.byte 0, 0
	.uleb128 3		/* lexical block with children */
	.uleb128 0x0b
	.byte 1
	.byte 0, 0
	.uleb128 4		/* external function */
	.uleb128 0x2e
	.byte 1
	.uleb128 0x03		/* DW_AT_name, DW_FORM_string */
	.uleb128 0x08
	.uleb128 0x3f		/* DW_AT_external, DW_FORM_flag_present */
	.uleb128 0x19
	.uleb128 0x11		/* DW_AT_low_pc, DW_FORM_addr */
	.uleb128 0x01
	.uleb128 0x12		/* DW_AT_high_pc, DW_FORM_data4 */
	.uleb128 0x06
	.byte 0, 0
	.uleb128 5		/* base type */
	.uleb128 0x24
	.byte 0
	.uleb128 0x03		/* DW_AT_name, DW_FORM_string */
	.uleb128 0x08
	.uleb128 0x0b		/* DW_AT_byte_size, DW_FORM_data1 */
	.uleb128 0x0b
	.uleb128 0x3e		/* DW_AT_encoding, DW_FORM_data1 */
	.uleb128 0x0b
	.byte 0, 0
	.uleb128 6		/* subrange */
	.uleb128 0x21
	.byte 0
	.uleb128 0x49		/* DW_AT_type, DW_FORM_ref4 */
	.uleb128 0x13
	.uleb128 0x2f		/* DW_AT_upper_bound, DW_FORM_data1 */
	.uleb128 0x0b
	.byte 0, 0
	.uleb128 7		/* compile unit without children */
	.uleb128 0x11
	.byte 0
	.uleb128 0x03		/* DW_AT_name, DW_FORM_string */
	.uleb128 0x08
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
	.asciz "bad.c"
	.byte 0x0c
	.long .Lline
	.quad bad_code
	.long 16
	.uleb128 4
	.asciz "bad_fn"
	.quad bad_code
	.long 16
#if defined BAD_CYCLE
.Lv1:
	.uleb128 2
	.long .Lv2 - .Lcu
.Lv2:
	.uleb128 2
	.long .Lv1 - .Lcu
#elif defined BAD_DEEP
	.rept 1500
	.uleb128 3
	.endr
	.rept 1500
	.byte 0
	.endr
#elif defined BAD_NESTED_UNIT
	.uleb128 7
	.asciz "inner.c"
#elif defined BAD_SUBRANGE_INDEX
.Lsizeless:
	.uleb128 5
	.asciz "sizeless"
	.byte 0
	.byte 0x05		/* DW_ATE_signed */
	.uleb128 6
	.long .Lsizeless - .Lcu
	.byte 3
#endif
	.byte 0			/* end of bad_fn's children */
	.byte 0			/* end of the unit's children */
.Lcu_end:

	.section .debug_line,"",@progbits
.Lline:
	.long .Lline_end - .Lline_start
.Lline_start:
	.value 4
	.long .Lline_header_end - .Lline_header
.Lline_header:
	.byte 1			/* minimum_instruction_length */
	.byte 1			/* maximum_ops_per_instruction */
	.byte 1			/* default_is_stmt */
	.byte -5		/* line_base */
#if defined BAD_LINE_RANGE
	.byte 0			/* line_range */
#else
	.byte 14
#endif
	.byte 13		/* opcode_base */
	.byte 0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1
	.byte 0			/* no include directories */
	.asciz "bad.c"
	.uleb128 0, 0, 0
	.byte 0
.Lline_header_end:
	.byte 0			/* DW_LNE_set_address */
	.uleb128 9
	.byte 2
	.quad bad_code
	.byte 0x20		/* special opcodes */
	.byte 0x30
	.byte 0			/* DW_LNE_end_sequence */
	.uleb128 1
	.byte 1
.Lline_end:

	.text
	.globl bad_code
	.type bad_code, @function
bad_code:
	.rept 16
	nop
	.endr
	.section .note.GNU-stack,"",@progbits
