/* Hand-made DWARF of the language features C compilers do not write:
   an Ada record with a base and a variant part (a discriminant value, a
   discriminant list with a label and a range, a list with a bad marker, a
   default variant), fixed-point types scaled by binary and decimal
   exponents, by rational constants and by GNAT's name encoding, and the
   unions old Rust compilers wrote for enums.  Linked with
   dwarf-bad-main.c, which has no debug information of its own.  */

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
	.uleb128 3		/* base type with DW_AT_binary_scale */
	.uleb128 0x24
	.byte 0
	.uleb128 0x03, 0x08
	.uleb128 0x3e, 0x0b
	.uleb128 0x0b, 0x0b
	.uleb128 0x5b, 0x0d	/* DW_AT_binary_scale, DW_FORM_sdata */
	.byte 0, 0
	.uleb128 4		/* base type with DW_AT_decimal_scale */
	.uleb128 0x24
	.byte 0
	.uleb128 0x03, 0x08
	.uleb128 0x3e, 0x0b
	.uleb128 0x0b, 0x0b
	.uleb128 0x5c, 0x0d	/* DW_AT_decimal_scale, DW_FORM_sdata */
	.byte 0, 0
	.uleb128 5		/* base type with DW_AT_small */
	.uleb128 0x24
	.byte 0
	.uleb128 0x03, 0x08
	.uleb128 0x3e, 0x0b
	.uleb128 0x0b, 0x0b
	.uleb128 0x5d, 0x13	/* DW_AT_small, DW_FORM_ref4 */
	.byte 0, 0
	.uleb128 6		/* rational constant, sdata */
	.uleb128 0x27
	.byte 0
	.uleb128 0x2303, 0x0d	/* DW_AT_GNU_numerator, DW_FORM_sdata */
	.uleb128 0x2304, 0x0d	/* DW_AT_GNU_denominator, DW_FORM_sdata */
	.byte 0, 0
	.uleb128 7		/* rational constant, data16 */
	.uleb128 0x27
	.byte 0
	.uleb128 0x2303, 0x1e	/* DW_AT_GNU_numerator, DW_FORM_data16 */
	.uleb128 0x2304, 0x1e	/* DW_AT_GNU_denominator, DW_FORM_data16 */
	.byte 0, 0
	.uleb128 8		/* structure */
	.uleb128 0x13
	.byte 1
	.uleb128 0x03, 0x08
	.uleb128 0x0b, 0x0b
	.byte 0, 0
	.uleb128 9		/* member */
	.uleb128 0x0d
	.byte 0
	.uleb128 0x03, 0x08
	.uleb128 0x49, 0x13	/* DW_AT_type, DW_FORM_ref4 */
	.uleb128 0x38, 0x0b	/* DW_AT_data_member_location, DW_FORM_data1 */
	.byte 0, 0
	.uleb128 10		/* variant part */
	.uleb128 0x33
	.byte 1
	.uleb128 0x15, 0x13	/* DW_AT_discr, DW_FORM_ref4 */
	.byte 0, 0
	.uleb128 11		/* variant with DW_AT_discr_value */
	.uleb128 0x19
	.byte 1
	.uleb128 0x16, 0x0b	/* DW_AT_discr_value, DW_FORM_data1 */
	.byte 0, 0
	.uleb128 12		/* variant with DW_AT_discr_list */
	.uleb128 0x19
	.byte 1
	.uleb128 0x3d, 0x0a	/* DW_AT_discr_list, DW_FORM_block1 */
	.byte 0, 0
	.uleb128 13		/* default variant */
	.uleb128 0x19
	.byte 1
	.byte 0, 0
	.uleb128 14		/* inheritance */
	.uleb128 0x1c
	.byte 0
	.uleb128 0x49, 0x13
	.uleb128 0x38, 0x0b
	.byte 0, 0
	.uleb128 15		/* union */
	.uleb128 0x17
	.byte 1
	.uleb128 0x03, 0x08
	.uleb128 0x0b, 0x0b
	.byte 0, 0
	.uleb128 16		/* pointer */
	.uleb128 0x0f
	.byte 0
	.uleb128 0x0b, 0x0b
	.uleb128 0x49, 0x13
	.byte 0, 0
	.uleb128 17		/* enumeration */
	.uleb128 0x04
	.byte 1
	.uleb128 0x03, 0x08
	.uleb128 0x49, 0x13
	.uleb128 0x0b, 0x0b
	.byte 0, 0
	.uleb128 18		/* enumerator */
	.uleb128 0x28
	.byte 0
	.uleb128 0x03, 0x08
	.uleb128 0x1c, 0x0b	/* DW_AT_const_value, DW_FORM_data1 */
	.byte 0, 0
	.byte 0

	.section .debug_info,"",@progbits
/* The Ada unit.  */
.Lcu1:
	.long .Lcu1_end - .Lcu1_start
.Lcu1_start:
	.value 5
	.byte 1			/* DW_UT_compile */
	.byte 8
	.long .Labbrev
	.uleb128 1
	.asciz "variants.adb"
	.byte 0x0d		/* DW_LANG_Ada95 */
.Linteger:
	.uleb128 2
	.asciz "integer"
	.byte 0x05, 4		/* DW_ATE_signed */
.Lnatural8:
	.uleb128 2
	.asciz "natural8"
	.byte 0x08, 1		/* DW_ATE_unsigned_char */
.Lbase:
	.uleb128 8
	.asciz "base"
	.byte 4
	.uleb128 9
	.asciz "b"
	.long .Linteger - .Lcu1
	.byte 0
	.byte 0
	.uleb128 8
	.asciz "rec"
	.byte 16
	.uleb128 14
	.long .Lbase - .Lcu1
	.byte 0
	.uleb128 9
	.asciz "a"
	.long .Linteger - .Lcu1
	.byte 4
.Ltag:
	.uleb128 9
	.asciz "tag"
	.long .Lnatural8 - .Lcu1
	.byte 8
	.uleb128 10
	.long .Ltag - .Lcu1
	.uleb128 11		/* tag = 1 */
	.byte 1
	.uleb128 9
	.asciz "x"
	.long .Linteger - .Lcu1
	.byte 12
	.byte 0
	.uleb128 12		/* tag = 3 or 5 .. 7 */
	.byte 5
	.byte 0, 3, 1, 5, 7
	.uleb128 9
	.asciz "y"
	.long .Linteger - .Lcu1
	.byte 12
	.byte 0
	.uleb128 12		/* tag = 9, then a marker that is neither */
	.byte 4
	.byte 0, 9, 2, 1
	.uleb128 9
	.asciz "z"
	.long .Linteger - .Lcu1
	.byte 12
	.byte 0
	.uleb128 13		/* any other tag */
	.uleb128 9
	.asciz "w"
	.long .Linteger - .Lcu1
	.byte 12
	.byte 0
	.byte 0			/* end of the variant part */
	.byte 0			/* end of rec */
	.uleb128 3
	.asciz "fp_binary"
	.byte 0x0d, 4		/* DW_ATE_signed_fixed */
	.sleb128 -4
	.uleb128 4
	.asciz "fp_decimal"
	.byte 0x0d, 4
	.sleb128 2
	.uleb128 3
	.asciz "fp_huge"
	.byte 0x0d, 4
	.sleb128 1 << 40
	.uleb128 5
	.asciz "fp_small"
	.byte 0x0e, 4		/* DW_ATE_unsigned_fixed */
	.long .Lmilli - .Lcu1
	.uleb128 5
	.asciz "fp_negated"
	.byte 0x0d, 4
	.long .Lneg_milli - .Lcu1
	.uleb128 5
	.asciz "fp_negative"
	.byte 0x0d, 4
	.long .Lneg_num - .Lcu1
	.uleb128 5
	.asciz "fp_zero_den"
	.byte 0x0d, 4
	.long .Lzero_den - .Lcu1
	.uleb128 5
	.asciz "fp_wide"
	.byte 0x0d, 4
	.long .Lwide - .Lcu1
	.uleb128 5
	.asciz "fp_degenerate"
	.byte 0x0d, 4
	.long .Lzero_zero - .Lcu1
	.uleb128 5
	.asciz "fp_not_constant"
	.byte 0x0d, 4
	.long .Linteger - .Lcu1
	.uleb128 2
	.asciz "gnat_tenth___XF_1_10"
	.byte 0x05, 4
	.uleb128 2
	.asciz "gnat_hundredth___XF_1_10_1_100"
	.byte 0x05, 4
	.uleb128 2
	.asciz "gnat_bad___XF_x"
	.byte 0x05, 4
.Lmilli:
	.uleb128 6
	.sleb128 1, 1000
.Lneg_milli:
	.uleb128 6
	.sleb128 -1, -1000
.Lneg_num:
	.uleb128 6
	.sleb128 -1, 1000
.Lzero_den:
	.uleb128 6
	.sleb128 1, 0
.Lzero_zero:
	.uleb128 6
	.sleb128 0, 0
.Lwide:
	.uleb128 7		/* 3 / 2^64, least significant byte first */
	.byte 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
	.byte 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0
	.byte 0			/* end of the unit's children */
.Lcu1_end:

/* The Rust unit.  */
.Lcu2:
	.long .Lcu2_end - .Lcu2_start
.Lcu2_start:
	.value 5
	.byte 1
	.byte 8
	.long .Labbrev
	.uleb128 1
	.asciz "enums.rs"
	.byte 0x1c		/* DW_LANG_Rust */
.Lu8:
	.uleb128 2
	.asciz "u8"
	.byte 0x07, 1		/* DW_ATE_unsigned */
.Lu64:
	.uleb128 2
	.asciz "u64"
	.byte 0x07, 8
.Lptr:
	.uleb128 16
	.byte 8
	.long .Lu64 - .Lcu2
/* Option<&u64>: None is the null pointer.  */
.Lsome:
	.uleb128 8
	.asciz "core::option::Some"
	.byte 8
	.uleb128 9
	.asciz "__0"
	.long .Lptr - .Lcu2
	.byte 0
	.byte 0
	.uleb128 15
	.asciz "opt"
	.byte 8
	.uleb128 9
	.asciz "RUST$ENCODED$ENUM$0$None"
	.long .Lsome - .Lcu2
	.byte 0
	.byte 0
/* A niche path that names a field the type lacks.  */
	.uleb128 15
	.asciz "badniche"
	.byte 8
	.uleb128 9
	.asciz "RUST$ENCODED$ENUM$5$None"
	.long .Lsome - .Lcu2
	.byte 0
	.byte 0
/* enum Shape { Circle(u64), Square(u64) } with its discriminant.  */
.Lshape_disr:
	.uleb128 17
	.asciz "demo::Shape_disr"
	.long .Lu8 - .Lcu2
	.byte 1
	.uleb128 18
	.asciz "demo::Circle"
	.byte 0
	.uleb128 18
	.asciz "demo::Square"
	.byte 1
	.byte 0
.Lcircle:
	.uleb128 8
	.asciz "demo::Circle"
	.byte 16
	.uleb128 9
	.asciz "RUST$ENUM$DISR"
	.long .Lshape_disr - .Lcu2
	.byte 0
	.uleb128 9
	.asciz "radius"
	.long .Lu64 - .Lcu2
	.byte 8
	.byte 0
.Lsquare:
	.uleb128 8
	.asciz "demo::Square"
	.byte 16
	.uleb128 9
	.asciz "RUST$ENUM$DISR"
	.long .Lshape_disr - .Lcu2
	.byte 0
	.uleb128 9
	.asciz "side"
	.long .Lu64 - .Lcu2
	.byte 8
	.byte 0
	.uleb128 15
	.asciz "shape"
	.byte 16
	.uleb128 9
	.asciz "Circle"
	.long .Lcircle - .Lcu2
	.byte 0
	.uleb128 9
	.asciz "Square"
	.long .Lsquare - .Lcu2
	.byte 0
	.byte 0
/* enum Only { Only(u64) }: one variant, no discriminant.  */
.Lonly_variant:
	.uleb128 8
	.asciz "demo::Only"
	.byte 8
	.uleb128 9
	.asciz "x"
	.long .Lu64 - .Lcu2
	.byte 0
	.byte 0
	.uleb128 15
	.asciz "only"
	.byte 8
	.uleb128 9
	.asciz ""
	.long .Lonly_variant - .Lcu2
	.byte 0
	.byte 0
	.byte 0			/* end of the unit's children */
.Lcu2_end:

	.section .note.GNU-stack,"",@progbits
