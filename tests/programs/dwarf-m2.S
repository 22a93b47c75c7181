/* Hand-made DWARF of a Modula-2 unit: what the Modula-2 compiler here
   does not describe (it writes its units as C, sets as numbers, open
   arrays under another field name): sets, the records of large sets
   and of open arrays, subranges, enumerations, records with bit fields,
   procedure types, const pointers and a union, with variables that hold
   known values.  Linked with dwarf-bad-main.c, which has no debug
   information of its own.  */

	.section .debug_abbrev,"",@progbits
.Labbrev:
	.uleb128 1		/* compile unit */
	.uleb128 0x11
	.byte 1
	.uleb128 0x03, 0x08	/* DW_AT_name, DW_FORM_string */
	.uleb128 0x13, 0x0b	/* DW_AT_language, DW_FORM_data1 */
	.byte 0, 0
	.uleb128 2		/* base type */
	.uleb128 0x24
	.byte 0
	.uleb128 0x03, 0x08	/* DW_AT_name */
	.uleb128 0x3e, 0x0b	/* DW_AT_encoding, DW_FORM_data1 */
	.uleb128 0x0b, 0x0b	/* DW_AT_byte_size, DW_FORM_data1 */
	.byte 0, 0
	.uleb128 3		/* named subrange */
	.uleb128 0x21
	.byte 0
	.uleb128 0x03, 0x08	/* DW_AT_name */
	.uleb128 0x49, 0x13	/* DW_AT_type, DW_FORM_ref4 */
	.uleb128 0x22, 0x0b	/* DW_AT_lower_bound, DW_FORM_data1 */
	.uleb128 0x2f, 0x0b	/* DW_AT_upper_bound, DW_FORM_data1 */
	.byte 0, 0
	.uleb128 4		/* subrange */
	.uleb128 0x21
	.byte 0
	.uleb128 0x49, 0x13	/* DW_AT_type */
	.uleb128 0x22, 0x0b	/* DW_AT_lower_bound */
	.uleb128 0x2f, 0x0b	/* DW_AT_upper_bound */
	.byte 0, 0
	.uleb128 5		/* set */
	.uleb128 0x20
	.byte 0
	.uleb128 0x49, 0x13	/* DW_AT_type */
	.uleb128 0x0b, 0x0b	/* DW_AT_byte_size */
	.byte 0, 0
	.uleb128 6		/* named record */
	.uleb128 0x13
	.byte 1
	.uleb128 0x03, 0x08	/* DW_AT_name */
	.uleb128 0x0b, 0x0b	/* DW_AT_byte_size */
	.byte 0, 0
	.uleb128 7		/* record */
	.uleb128 0x13
	.byte 1
	.uleb128 0x0b, 0x0b	/* DW_AT_byte_size */
	.byte 0, 0
	.uleb128 8		/* member */
	.uleb128 0x0d
	.byte 0
	.uleb128 0x03, 0x08	/* DW_AT_name */
	.uleb128 0x49, 0x13	/* DW_AT_type */
	.uleb128 0x38, 0x0b	/* DW_AT_data_member_location, DW_FORM_data1 */
	.byte 0, 0
	.uleb128 9		/* unnamed member */
	.uleb128 0x0d
	.byte 0
	.uleb128 0x49, 0x13	/* DW_AT_type */
	.uleb128 0x38, 0x0b	/* DW_AT_data_member_location */
	.byte 0, 0
	.uleb128 10		/* bit-field member */
	.uleb128 0x0d
	.byte 0
	.uleb128 0x03, 0x08	/* DW_AT_name */
	.uleb128 0x49, 0x13	/* DW_AT_type */
	.uleb128 0x0d, 0x0b	/* DW_AT_bit_size, DW_FORM_data1 */
	.uleb128 0x6b, 0x0b	/* DW_AT_data_bit_offset, DW_FORM_data1 */
	.byte 0, 0
	.uleb128 11		/* variable */
	.uleb128 0x34
	.byte 0
	.uleb128 0x03, 0x08	/* DW_AT_name */
	.uleb128 0x49, 0x13	/* DW_AT_type */
	.uleb128 0x3f, 0x19	/* DW_AT_external, DW_FORM_flag_present */
	.uleb128 0x02, 0x18	/* DW_AT_location, DW_FORM_exprloc */
	.byte 0, 0
	.uleb128 12		/* pointer */
	.uleb128 0x0f
	.byte 0
	.uleb128 0x0b, 0x0b	/* DW_AT_byte_size */
	.uleb128 0x49, 0x13	/* DW_AT_type */
	.byte 0, 0
	.uleb128 13		/* enumeration */
	.uleb128 0x04
	.byte 1
	.uleb128 0x03, 0x08	/* DW_AT_name */
	.uleb128 0x0b, 0x0b	/* DW_AT_byte_size */
	.uleb128 0x49, 0x13	/* DW_AT_type */
	.byte 0, 0
	.uleb128 14		/* enumerator */
	.uleb128 0x28
	.byte 0
	.uleb128 0x03, 0x08	/* DW_AT_name */
	.uleb128 0x1c, 0x0b	/* DW_AT_const_value, DW_FORM_data1 */
	.byte 0, 0
	.uleb128 15		/* procedure type */
	.uleb128 0x15
	.byte 1
	.uleb128 0x49, 0x13	/* DW_AT_type */
	.uleb128 0x27, 0x19	/* DW_AT_prototyped, DW_FORM_flag_present */
	.byte 0, 0
	.uleb128 16		/* parameter */
	.uleb128 0x05
	.byte 0
	.uleb128 0x49, 0x13	/* DW_AT_type */
	.byte 0, 0
	.uleb128 17		/* proper procedure type */
	.uleb128 0x15
	.byte 1
	.uleb128 0x27, 0x19	/* DW_AT_prototyped */
	.byte 0, 0
	.uleb128 18		/* array */
	.uleb128 0x01
	.byte 1
	.uleb128 0x49, 0x13	/* DW_AT_type */
	.byte 0, 0
	.uleb128 19		/* subrange without upper bound */
	.uleb128 0x21
	.byte 0
	.uleb128 0x49, 0x13	/* DW_AT_type */
	.uleb128 0x22, 0x0b	/* DW_AT_lower_bound */
	.byte 0, 0
	.uleb128 20		/* const */
	.uleb128 0x26
	.byte 0
	.uleb128 0x49, 0x13	/* DW_AT_type */
	.byte 0, 0
	.uleb128 21		/* union */
	.uleb128 0x17
	.byte 1
	.uleb128 0x0b, 0x0b	/* DW_AT_byte_size */
	.byte 0, 0
	.uleb128 22		/* typedef */
	.uleb128 0x16
	.byte 0
	.uleb128 0x03, 0x08	/* DW_AT_name */
	.uleb128 0x49, 0x13	/* DW_AT_type */
	.byte 0, 0
	.uleb128 23		/* named record (of sets) */
	.uleb128 0x13
	.byte 1
	.uleb128 0x03, 0x08	/* DW_AT_name */
	.uleb128 0x0b, 0x0b	/* DW_AT_byte_size */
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
	.asciz "values.mod"
	.byte 0x0a		/* DW_LANG_Modula2 */
.Linteger:
	.uleb128 2
	.asciz "INTEGER"
	.byte 0x05, 4		/* DW_ATE_signed */
.Lcardinal:
	.uleb128 2
	.asciz "CARDINAL"
	.byte 0x07, 4		/* DW_ATE_unsigned */
.Lchar:
	.uleb128 2
	.asciz "CHAR"
	.byte 0x08, 1		/* DW_ATE_unsigned_char */
.Lboolean:
	.uleb128 2
	.asciz "BOOLEAN"
	.byte 0x02, 4		/* DW_ATE_boolean */
.Lreal:
	.uleb128 2
	.asciz "REAL"
	.byte 0x04, 4		/* DW_ATE_float */
.Lbyte:
	.uleb128 2
	.asciz "BYTE"
	.byte 0x05, 1		/* DW_ATE_signed: a one-byte integer */
.Lsmall:
	.uleb128 3
	.asciz "Small"
	.long .Lcardinal - .Lcu
	.byte 0, 9
.Ldigits:
	.uleb128 5
	.long .Lsmall - .Lcu
	.byte 2
.Lwide:
	.uleb128 3
	.asciz "Wide"
	.long .Lcardinal - .Lcu
	.byte 0, 63
.Lwide_lo:
	.uleb128 4
	.long .Lwide - .Lcu
	.byte 0, 31
.Lwide_hi:
	.uleb128 4
	.long .Lwide - .Lcu
	.byte 32, 63
.Lwide_lo_set:
	.uleb128 5
	.long .Lwide_lo - .Lcu
	.byte 4
.Lwide_hi_set:
	.uleb128 5
	.long .Lwide_hi - .Lcu
	.byte 4
.Lwideset:
	.uleb128 23
	.asciz "WideSet"
	.byte 8
	.uleb128 9
	.long .Lwide_lo_set - .Lcu
	.byte 0
	.uleb128 9
	.long .Lwide_hi_set - .Lcu
	.byte 4
	.byte 0
.Lcard_lo:
	.uleb128 4
	.long .Lcardinal - .Lcu
	.byte 0, 31
.Lcard_hi:
	.uleb128 4
	.long .Lcardinal - .Lcu
	.byte 32, 63
.Lcard_lo_set:
	.uleb128 5
	.long .Lcard_lo - .Lcu
	.byte 4
.Lcard_hi_set:
	.uleb128 5
	.long .Lcard_hi - .Lcu
	.byte 4
.Lnumset:
	.uleb128 7
	.byte 8
	.uleb128 9
	.long .Lcard_lo_set - .Lcu
	.byte 0
	.uleb128 9
	.long .Lcard_hi_set - .Lcu
	.byte 4
	.byte 0
.Lint_ptr:
	.uleb128 12
	.byte 8
	.long .Linteger - .Lcu
.Lchar_ptr:
	.uleb128 12
	.byte 8
	.long .Lchar - .Lcu
.Lbyte_ptr:
	.uleb128 12
	.byte 8
	.long .Lbyte - .Lcu
.Lopen_int:
	.uleb128 7
	.byte 16
	.uleb128 8
	.asciz "_m2_contents"
	.long .Lint_ptr - .Lcu
	.byte 0
	.uleb128 8
	.asciz "_m2_high"
	.long .Lcardinal - .Lcu
	.byte 8
	.byte 0
.Lopen_char:
	.uleb128 7
	.byte 16
	.uleb128 8
	.asciz "_m2_contents"
	.long .Lchar_ptr - .Lcu
	.byte 0
	.uleb128 8
	.asciz "_m2_high"
	.long .Lcardinal - .Lcu
	.byte 8
	.byte 0
.Lnot_open:
	.uleb128 7
	.byte 8
	.uleb128 8
	.asciz "_m2_contents"
	.long .Linteger - .Lcu
	.byte 0
	.uleb128 8
	.asciz "_m2_high"
	.long .Lcardinal - .Lcu
	.byte 4
	.byte 0
.Lflags:
	.uleb128 6
	.asciz "Flags"
	.byte 8
	.uleb128 10
	.asciz "mode"
	.long .Lcardinal - .Lcu
	.byte 3, 0
	.uleb128 8
	.asciz "level"
	.long .Linteger - .Lcu
	.byte 4
	.byte 0
.Lhidden:
	.uleb128 6
	.asciz "$$rec1"
	.byte 4
	.uleb128 8
	.asciz "v"
	.long .Linteger - .Lcu
	.byte 0
	.byte 0
.Lcolor:
	.uleb128 13
	.asciz "Color"
	.byte 4
	.long .Lcardinal - .Lcu
	.uleb128 14
	.asciz "red"
	.byte 0
	.uleb128 14
	.asciz "green"
	.byte 1
	.uleb128 14
	.asciz "blue"
	.byte 5
	.uleb128 14
	.asciz "cyan"
	.byte 6
	.byte 0
.Lproc:
	.uleb128 15
	.long .Lcardinal - .Lcu
	.uleb128 16
	.long .Linteger - .Lcu
	.uleb128 16
	.long .Linteger - .Lcu
	.byte 0
.Lproc_ptr:
	.uleb128 12
	.byte 8
	.long .Lproc - .Lcu
.Lproper:
	.uleb128 17
	.byte 0
.Lproper_ptr:
	.uleb128 12
	.byte 8
	.long .Lproper - .Lcu
.Lvec:
	.uleb128 18
	.long .Linteger - .Lcu
	.uleb128 4
	.long .Linteger - .Lcu
	.byte 1, 10
	.byte 0
.Lvec_t:
	.uleb128 22
	.asciz "Vec"
	.long .Lvec - .Lcu
.Lopen_ended:
	.uleb128 18
	.long .Linteger - .Lcu
	.uleb128 19
	.long .Linteger - .Lcu
	.byte 1
	.byte 0
.Lletters:
	.uleb128 18
	.long .Lchar - .Lcu
	.uleb128 4
	.long .Linteger - .Lcu
	.byte 0, 9
	.byte 0
.Lconst_ptr:
	.uleb128 20
	.long .Lint_ptr - .Lcu
.Lunion:
	.uleb128 21
	.byte 4
	.uleb128 8
	.asciz "i"
	.long .Linteger - .Lcu
	.byte 0
	.uleb128 8
	.asciz "c"
	.long .Lchar - .Lcu
	.byte 0
	.byte 0
.Lholder:
	.uleb128 6
	.asciz "Holder"
	.byte 8
	.uleb128 8
	.asciz "tag"
	.long .Linteger - .Lcu
	.byte 0
	.uleb128 8
	.asciz "u"
	.long .Lunion - .Lcu
	.byte 4
	.byte 0
	.uleb128 11
	.asciz "counter"
	.long .Linteger - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_counter
	.uleb128 11
	.asciz "card"
	.long .Lcardinal - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_card
	.uleb128 11
	.asciz "ch"
	.long .Lchar - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_ch
	.uleb128 11
	.asciz "flag"
	.long .Lboolean - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_flag
	.uleb128 11
	.asciz "ratio"
	.long .Lreal - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_ratio
	.uleb128 11
	.asciz "small"
	.long .Lsmall - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_small
	.uleb128 11
	.asciz "digits"
	.long .Ldigits - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_digits
	.uleb128 11
	.asciz "none"
	.long .Ldigits - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_none
	.uleb128 11
	.asciz "pair"
	.long .Ldigits - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_pair
	.uleb128 11
	.asciz "wide"
	.long .Lwideset - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_wide
	.uleb128 11
	.asciz "sparse"
	.long .Lwideset - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_sparse
	.uleb128 11
	.asciz "numbers"
	.long .Lnumset - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_numbers
	.uleb128 11
	.asciz "open"
	.long .Lopen_int - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_open
	.uleb128 11
	.asciz "text"
	.long .Lopen_char - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_text
	.uleb128 11
	.asciz "fake"
	.long .Lnot_open - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_fake
	.uleb128 11
	.asciz "flags"
	.long .Lflags - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_flags
	.uleb128 11
	.asciz "hidden"
	.long .Lhidden - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_hidden
	.uleb128 11
	.asciz "hue"
	.long .Lcolor - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_hue
	.uleb128 11
	.asciz "fn"
	.long .Lproc_ptr - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_fn
	.uleb128 11
	.asciz "action"
	.long .Lproper_ptr - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_action
	.uleb128 11
	.asciz "vec"
	.long .Lvec_t - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_vec
	.uleb128 11
	.asciz "tail"
	.long .Lopen_ended - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_vec
	.uleb128 11
	.asciz "letters"
	.long .Lletters - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_letters
	.uleb128 11
	.asciz "cptr"
	.long .Lconst_ptr - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_cptr
	.uleb128 11
	.asciz "bytes"
	.long .Lbyte_ptr - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_bytes
	.uleb128 11
	.asciz "nobytes"
	.long .Lbyte_ptr - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_nobytes
	.uleb128 11
	.asciz "holder"
	.long .Lholder - .Lcu
	.uleb128 9
	.byte 0x03		/* DW_OP_addr */
	.quad m2_holder
	.byte 0
.Lcu_end:

	.data
	.p2align 3
m2_counter:	.long 42
m2_card:	.long 7
m2_ch:		.byte 'q'
	.p2align 2
m2_flag:	.long 1
m2_ratio:	.float 2.5
m2_small:	.long 5
/* {1, 2, 3, 5, 7, 8, 9} over [0..9]: bit N of the set is element N.  */
m2_digits:	.byte 0xae, 0x03
m2_none:	.byte 0, 0
m2_pair:	.byte 0x0c, 0
	.p2align 2
/* {0..40} and {5, 33} in two words of 32 elements.  */
m2_wide:	.long 0xffffffff, 0x1ff
m2_sparse:	.long 0x20, 0x2
/* {1, 2, 40}.  */
m2_numbers:	.long 0x6, 0x100
	.p2align 3
m2_open:	.quad m2_vecdata
		.long 4, 0
m2_text:	.quad m2_hello
		.long 4, 0
m2_fake:	.long 3, 4
/* mode = 5 in the low 3 bits, level = -7.  */
m2_flags:	.long 5, -7
m2_hidden:	.long 11
m2_hue:		.long 5
m2_fn:		.quad main
m2_action:	.quad 0
m2_vecdata:	.long 10, 20, 30, 40, 50
m2_vec:		.long 1, 2, 3, 4, 5, 6, 7, 8, 9, 10
m2_letters:	.ascii "abc"
		.byte 0
		.ascii "defghi"
	.p2align 3
m2_cptr:	.quad m2_counter
m2_bytes:	.quad m2_hello
m2_nobytes:	.quad 0
m2_holder:	.long 3, 0x41
m2_hello:	.asciz "hello"

	.section .note.GNU-stack,"",@progbits
