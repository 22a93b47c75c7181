/* Hand-made macro information that compilers do not write: malformed
   definitions, lines on the wrong side of the first file, a bad file
   number, a vendor opcode described by the header, imports that recurse,
   a string index without a string offsets base and an operand form the
   reader cannot skip (unit macro_bad.c, .debug_macro version 5); a
   .debug_macinfo contribution that ends its main file without an end
   entry (macinfo.c); a .debug_macro of version 3 (version3.c); and a
   chain of imports deeper than the reader follows (deep.c).
   Linked with dwarf-bad-main.c, which has no debug information of its
   own.  */

	.section .debug_abbrev,"",@progbits
.Labbrev:
	.uleb128 1		/* compile unit with .debug_macro */
	.uleb128 0x11
	.byte 0
	.uleb128 0x03		/* DW_AT_name, DW_FORM_string */
	.uleb128 0x08
	.uleb128 0x25		/* DW_AT_producer, DW_FORM_string */
	.uleb128 0x08
	.uleb128 0x13		/* DW_AT_language, DW_FORM_data1 */
	.uleb128 0x0b
	.uleb128 0x10		/* DW_AT_stmt_list, DW_FORM_sec_offset */
	.uleb128 0x17
	.uleb128 0x79		/* DW_AT_macros, DW_FORM_sec_offset */
	.uleb128 0x17
	.byte 0, 0
	.uleb128 2		/* compile unit with .debug_macinfo */
	.uleb128 0x11
	.byte 0
	.uleb128 0x03		/* DW_AT_name, DW_FORM_string */
	.uleb128 0x08
	.uleb128 0x25		/* DW_AT_producer, DW_FORM_string */
	.uleb128 0x08
	.uleb128 0x13		/* DW_AT_language, DW_FORM_data1 */
	.uleb128 0x0b
	.uleb128 0x10		/* DW_AT_stmt_list, DW_FORM_sec_offset */
	.uleb128 0x17
	.uleb128 0x43		/* DW_AT_macro_info, DW_FORM_sec_offset */
	.uleb128 0x17
	.byte 0, 0
	.byte 0

	.section .debug_info,"",@progbits
	.irp unit, 1, 2, 3, 4
.Lcu\unit:
	.long .Lcu\unit\()_end - .Lcu\unit\()_start
.Lcu\unit\()_start:
	.value 4
	.long .Labbrev
	.byte 8
	.if \unit == 2
	.uleb128 2
	.asciz "macinfo.c"
	.elseif \unit == 3
	.uleb128 1
	.asciz "version3.c"
	.elseif \unit == 4
	.uleb128 1
	.asciz "deep.c"
	.else
	.uleb128 1
	.asciz "macro_bad.c"
	.endif
	.asciz "GNU C17 12.2.0"
	.byte 0x0c
	.long .Lline
	.if \unit == 1
	.long .Lmacro_unit
	.elseif \unit == 2
	.long .Lmacinfo_unit
	.elseif \unit == 4
	.long .Ldeep_root
	.else
	.long .Lmacro_v3
	.endif
.Lcu\unit\()_end:
	.endr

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
	.byte 14		/* line_range */
	.byte 13		/* opcode_base */
	.byte 0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1
	.asciz "/src"		/* include directory 1 */
	.byte 0
	.asciz "main.c"		/* file 1 */
	.uleb128 1, 0, 0
	.asciz "inc.h"		/* file 2 */
	.uleb128 1, 0, 0
	.byte 0
.Lline_header_end:
.Lline_end:

	.section .debug_str,"MS",@progbits,1
.Lstr_from_strp:
	.asciz "FROM_STRP 6"

	.section .debug_macro,"",@progbits
.Lmacro_unit:
	.value 5
	.byte 0x06		/* a line offset, an operands table */
	.long .Lline
	.byte 2
	.byte 0xe0		/* vendor opcode: a number and a string */
	.uleb128 2
	.byte 0x0f, 0x08
	.byte 0xe1		/* vendor opcode of a form nothing skips */
	.uleb128 1
	.byte 0x19
	.byte 1			/* DW_MACRO_define */
	.uleb128 0
	.asciz "CLI_OK 1"
	.byte 1
	.uleb128 3
	.asciz "CLI_LINE 2"
	.byte 3			/* DW_MACRO_start_file */
	.uleb128 0, 1
	.byte 1
	.uleb128 0
	.asciz "FILE_ZERO 3"
	.byte 1
	.uleb128 5
	.asciz "OBJ_BARE"
	.byte 1
	.uleb128 6
	.asciz "FN_SPACES(a, b) a+b"
	.byte 1
	.uleb128 7
	.asciz "FN_EMPTY(x)"
	.byte 1
	.uleb128 8
	.asciz "FN_OPEN(x"
	.byte 1
	.uleb128 9
	.asciz ""
	.byte 5			/* DW_MACRO_define_strp */
	.uleb128 10
	.long .Lstr_from_strp
	.byte 0xe0
	.uleb128 5
	.asciz "skipped"
	.byte 3
	.uleb128 11, 9
	.byte 1
	.uleb128 1
	.asciz "IN_BAD_FILE 4"
	.byte 4			/* DW_MACRO_end_file */
	.byte 7			/* DW_MACRO_import */
	.long .Lmacro_m1
	.byte 7
	.long .Lmacro_m1
	.byte 11		/* DW_MACRO_define_strx */
	.uleb128 12, 0
	.byte 2			/* DW_MACRO_undef */
	.uleb128 13
	.asciz "OBJ_BARE"
	.byte 0xe1
	.byte 1
	.byte 1
	.uleb128 14
	.asciz "AFTER_STOP 5"
	.byte 0

.Lmacro_m1:
	.value 5
	.byte 0
	.byte 7
	.long .Lmacro_m2
	.byte 1
	.uleb128 20
	.asciz "FROM_M1 1"
	.byte 0

.Lmacro_m2:
	.value 5
	.byte 0
	.byte 7
	.long .Lmacro_m1
	.byte 1
	.uleb128 21
	.asciz "FROM_M2 1"
	.byte 0

.Lmacro_v3:
	.value 3
	.byte 0
	.byte 1
	.uleb128 0
	.asciz "V3_MACRO 1"
	.byte 0

.Ldeep_root:
	.value 5
	.byte 0
	.byte 3
	.uleb128 0, 1
	.byte 7
	.long .Ldeep0
	.byte 0

	/* .Ldeep0 imports .Ldeep1, and so on up to .Ldeep70.  */
	.altmacro
	.macro deep_link n, next
.Ldeep\n:
	.value 5
	.byte 0
	.byte 7
	.long .Ldeep\next
	.byte 0
	.endm
	.set deep_i, 0
	.rept 70
	.set deep_j, deep_i + 1
	deep_link %deep_i, %deep_j
	.set deep_i, deep_j
	.endr
	.noaltmacro
.Ldeep70:
	.value 5
	.byte 0
	.byte 1
	.uleb128 1
	.asciz "DEEPEST 1"
	.byte 0

	.section .debug_macinfo,"",@progbits
.Lmacinfo_unit:
	.byte 3			/* DW_MACINFO_start_file */
	.uleb128 0, 1
	.byte 1			/* DW_MACINFO_define */
	.uleb128 1
	.asciz "MI_ONE 1"
	.byte 0xff		/* DW_MACINFO_vendor_ext */
	.uleb128 7
	.asciz "vendor"
	.byte 3
	.uleb128 2, 2
	.byte 1
	.uleb128 1
	.asciz "MI_IN_H 2"
	.byte 4			/* DW_MACINFO_end_file */
	.byte 4
	.byte 1			/* after the main file: never read */
	.uleb128 3
	.asciz "MI_LOST 3"
	.byte 0

	.section .note.GNU-stack,"",@progbits
