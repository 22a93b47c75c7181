// Bounded primitive readers of DWARF data: LEB128 numbers, initial
// lengths, offsets and fixed-size integers.  Every reader takes the end of
// the bytes it may look at; running into it is an error, never a read
// beyond.
#pragma once

#include "vorn/defs.h"

/* Throw the error of data that runs off the end of its buffer.  */
[[noreturn]] extern void dwarf_read_overrun ();

/* Make sure [BUF, BUF + SIZE) lies before END.  */
static inline void
dwarf_check_bytes (const vorn_byte *buf, const vorn_byte *end, size_t size)
{
  if (buf > end || (size_t) (end - buf) < size)
    dwarf_read_overrun ();
}

/* An unsigned LEB128 number at BUF; *BYTES_READ gets the bytes consumed.
   Groups above bit 63 contribute nothing.  A number whose last byte
   would lie at or past END is an error.  */
extern ULONGEST read_unsigned_leb128 (bfd *abfd, const vorn_byte *buf,
				      const vorn_byte *end,
				      unsigned int *bytes_read);

/* The same for a signed LEB128 number, sign-extended.  */
extern LONGEST read_signed_leb128 (bfd *abfd, const vorn_byte *buf,
				   const vorn_byte *end,
				   unsigned int *bytes_read);

/* Skip one LEB128 number; the position after it.  */
extern const vorn_byte *skip_leb128 (bfd *abfd, const vorn_byte *buf,
				     const vorn_byte *end);

/* The unit length of an initial-length field at BUF; *BYTES_READ gets 4,
   12 (64-bit DWARF, after the 0xffffffff escape) or, with HANDLE_NONSTD
   and a 4-byte 0, 8 (the older 64-bit form without escape).  */
extern LONGEST read_initial_length (bfd *abfd, const vorn_byte *buf,
				    const vorn_byte *end,
				    unsigned int *bytes_read,
				    bool handle_nonstd = true);

/* A 4- or 8-byte section offset at BUF.  */
extern LONGEST read_offset (bfd *abfd, const vorn_byte *buf,
			    const vorn_byte *end, unsigned int offset_size);

/* Integers of 1, 2, 3, 4 and 8 bytes in ABFD's byte order.  */
extern unsigned int read_1_byte (bfd *abfd, const vorn_byte *buf,
				 const vorn_byte *end);
extern int read_1_signed_byte (bfd *abfd, const vorn_byte *buf,
			       const vorn_byte *end);
extern unsigned int read_2_bytes (bfd *abfd, const vorn_byte *buf,
				  const vorn_byte *end);
extern int read_2_signed_bytes (bfd *abfd, const vorn_byte *buf,
				const vorn_byte *end);
extern unsigned int read_3_bytes (bfd *abfd, const vorn_byte *buf,
				  const vorn_byte *end);
extern unsigned int read_4_bytes (bfd *abfd, const vorn_byte *buf,
				  const vorn_byte *end);
extern int read_4_signed_bytes (bfd *abfd, const vorn_byte *buf,
				const vorn_byte *end);
extern ULONGEST read_8_bytes (bfd *abfd, const vorn_byte *buf,
			      const vorn_byte *end);

/* An unsigned integer of SIZE bytes (1, 2, 3, 4 or 8) at BUF.  */
extern ULONGEST read_n_bytes (bfd *abfd, const vorn_byte *buf,
			      const vorn_byte *end, int size);

/* The NUL-terminated string at BUF, which must end before END; null for
   an empty string.  *BYTES_READ counts the NUL too.  */
extern const char *read_direct_string (bfd *abfd, const vorn_byte *buf,
				       const vorn_byte *end,
				       unsigned int *bytes_read);

/* The bytes of the LEB128 number at BUF; 0 when it does not end before
   END.  */
extern int leb128_size (const vorn_byte *buf, const vorn_byte *end);

/* Store VAL in the LEN bytes at ADDR in BYTE_ORDER.  */
extern void dwarf_store_unsigned (vorn_byte *addr, int len,
				  enum bfd_endian byte_order, ULONGEST val);

/* The unsigned integer of the LEN bytes at ADDR in BYTE_ORDER.  */
extern ULONGEST dwarf_extract_unsigned (const vorn_byte *addr, int len,
					enum bfd_endian byte_order);
