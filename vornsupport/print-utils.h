/* Numbers and addresses as text, in a ring of print cells: each result
   stays valid until 16 further cells have been taken on the same
   thread.  */

#ifndef VORNSUPPORT_PRINT_UTILS_H
#define VORNSUPPORT_PRINT_UTILS_H

#include "vornsupport/common-types.h"

/* Bytes of one print cell.  */
#define PRINT_CELL_SIZE 50

/* The next cell of the calling thread's ring.  */
extern char *get_print_cell ();

/* Unsigned and signed decimal.  */
extern const char *pulongest (ULONGEST u);
extern const char *plongest (LONGEST l);

/* Hexadecimal of the low SIZEOF_L bytes of L, zero-padded, no prefix.  */
extern const char *phex (ULONGEST l, int sizeof_l = 8);

/* The same without leading zeros.  */
extern const char *phex_nz (ULONGEST l, int sizeof_l = 8);

/* "0x" and phex_nz (NUM, 8).  */
extern const char *hex_string (LONGEST num);

/* "0x" and the digits of NUM zero-padded to at least WIDTH.  */
extern const char *hex_string_custom (LONGEST num, int width);

/* VAL in RADIX (8, 10 or 16) with minimum WIDTH; IS_SIGNED for a negative
   decimal; USE_C_FORMAT adds the "0x" or leading "0".  */
extern char *int_string (LONGEST val, int radix, int is_signed, int width,
			 int use_c_format);

/* "0x" and 16 digits; "0x" and the digits without leading zeros.  */
extern const char *core_addr_to_string (const CORE_ADDR addr);
extern const char *core_addr_to_string_nz (const CORE_ADDR addr);

/* A pointer of the debugger itself as "0x" and hex digits.  */
extern const char *host_address_to_string_1 (const void *addr);

#define host_address_to_string(ADDR) \
  host_address_to_string_1 ((const void *) (ADDR))

#endif /* VORNSUPPORT_PRINT_UTILS_H */
