// Bounded primitive readers of DWARF data.

#include "vorn/dwarf2/leb.h"

#include <cstring>

#include <bfd.h>
#include "vorn/dwarf2/types.h"
#include "vornsupport/print-utils.h"

// The readers count on this call not returning: they go straight on to dereference or subtract
// pointers after it, with no exit path of their own.
void
dwarf_read_overrun ()
{
  error (_("Dwarf Error: debug information runs off the end of its section"));
}

const char *
sect_offset_str (sect_offset offset)
{
  return hex_string (to_underlying (offset));
}

// Each byte carries seven value bits, lowest group first, and its top bit says whether another
// byte follows. The bytes 0xac 0x02 give 0x2c + (2 << 7) = 300, with *BYTES_READ set to 2. On an
// overrun the error leaves *BYTES_READ unwritten.
ULONGEST
read_unsigned_leb128 (bfd *abfd, const vorn_byte *buf, const vorn_byte *end,
		      unsigned int *bytes_read)
{
  ULONGEST result = 0;
  unsigned int shift = 0;
  unsigned int num_read = 0;

  while (true)
    {
      // Tested before every byte, since a set continuation bit in the data may lead right up to
      // END.
      if (buf >= end)
	dwarf_read_overrun ();
      vorn_byte byte = *buf++;
      num_read++;
      // Shifting a 64-bit value by 64 or more is undefined, so later groups are dropped. Their
      // bytes are still consumed and counted, which keeps the caller's position right for padded
      // numbers.
      if (shift < 64)
	result |= ((ULONGEST) (byte & 127)) << shift;
      if ((byte & 128) == 0)
	break;
      shift += 7;
    }
  *bytes_read = num_read;
  return result;
}

LONGEST
read_signed_leb128 (bfd *abfd, const vorn_byte *buf, const vorn_byte *end,
		    unsigned int *bytes_read)
{
  ULONGEST result = 0;
  unsigned int shift = 0;
  unsigned int num_read = 0;
  vorn_byte byte;

  while (true)
    {
      if (buf >= end)
	dwarf_read_overrun ();
      byte = *buf++;
      num_read++;
      if (shift < 64)
	result |= ((ULONGEST) (byte & 127)) << shift;
      // Unlike in the unsigned reader, the shift advances before the exit test, so after the loop
      // it equals the number of bits read, which is where sign extension starts.
      shift += 7;
      if ((byte & 128) == 0)
	break;
    }
  // Bit 6 of the last byte is the sign. The single byte 0x7e leaves shift at 7 and gets all bits
  // from 7 up set, giving -2; 0xc0 0x00 ends in a clear sign bit and stays 64. With shift at 64 or
  // more there is nothing left to fill.
  if (shift < 64 && (byte & 0x40))
    result |= ~(ULONGEST) 0 << shift;
  *bytes_read = num_read;
  return (LONGEST) result;
}

const vorn_byte *
skip_leb128 (bfd *abfd, const vorn_byte *buf, const vorn_byte *end)
{
  while (true)
    {
      if (buf >= end)
	dwarf_read_overrun ();
      if ((*buf++ & 128) == 0)
	return buf;
    }
}

LONGEST
read_initial_length (bfd *abfd, const vorn_byte *buf, const vorn_byte *end,
		     unsigned int *bytes_read, bool handle_nonstd)
{
  dwarf_check_bytes (buf, end, 4);
  LONGEST length = bfd_get_32 (abfd, buf);

  // The escape takes 4 bytes and the real length the next 8, hence 12 in all.
  if (length == 0xffffffff)
    {
      dwarf_check_bytes (buf + 4, end, 8);
      length = bfd_get_64 (abfd, buf + 4);
      *bytes_read = 12;
    }
  else if (length == 0 && handle_nonstd)
    {
      // Here the zero word is itself part of the length, so the 8 bytes are read again from BUF,
      // not from BUF + 4. With HANDLE_NONSTD false, a zero word is simply a 4-byte length of 0.
      dwarf_check_bytes (buf, end, 8);
      length = bfd_get_64 (abfd, buf);
      *bytes_read = 8;
    }
  else
    *bytes_read = 4;

  return length;
}

LONGEST
read_offset (bfd *abfd, const vorn_byte *buf, const vorn_byte *end,
	     unsigned int offset_size)
{
  switch (offset_size)
    {
    case 4:
      dwarf_check_bytes (buf, end, 4);
      return bfd_get_32 (abfd, buf);
    case 8:
      dwarf_check_bytes (buf, end, 8);
      return bfd_get_64 (abfd, buf);
    default:
      internal_error (_("read_offset_1: bad switch [in module %s]"),
		      bfd_get_filename (abfd));
    }
}

unsigned int
read_1_byte (bfd *abfd, const vorn_byte *buf, const vorn_byte *end)
{
  dwarf_check_bytes (buf, end, 1);
  return bfd_get_8 (abfd, buf);
}

int
read_1_signed_byte (bfd *abfd, const vorn_byte *buf, const vorn_byte *end)
{
  dwarf_check_bytes (buf, end, 1);
  return bfd_get_signed_8 (abfd, buf);
}

unsigned int
read_2_bytes (bfd *abfd, const vorn_byte *buf, const vorn_byte *end)
{
  dwarf_check_bytes (buf, end, 2);
  return bfd_get_16 (abfd, buf);
}

int
read_2_signed_bytes (bfd *abfd, const vorn_byte *buf, const vorn_byte *end)
{
  dwarf_check_bytes (buf, end, 2);
  return bfd_get_signed_16 (abfd, buf);
}

unsigned int
read_3_bytes (bfd *abfd, const vorn_byte *buf, const vorn_byte *end)
{
  dwarf_check_bytes (buf, end, 3);
  unsigned int result = 0;
  for (int i = 0; i < 3; ++i)
    {
      // The bytes are assembled by hand: 01 02 03 gives 0x010203 in a big-endian file and 0x030201
      // in a little-endian one.
      if (bfd_big_endian (abfd))
	result |= buf[i] << ((2 - i) * 8);
      else
	result |= buf[i] << (i * 8);
    }
  return result;
}

unsigned int
read_4_bytes (bfd *abfd, const vorn_byte *buf, const vorn_byte *end)
{
  dwarf_check_bytes (buf, end, 4);
  return bfd_get_32 (abfd, buf);
}

int
read_4_signed_bytes (bfd *abfd, const vorn_byte *buf, const vorn_byte *end)
{
  dwarf_check_bytes (buf, end, 4);
  return bfd_get_signed_32 (abfd, buf);
}

ULONGEST
read_8_bytes (bfd *abfd, const vorn_byte *buf, const vorn_byte *end)
{
  dwarf_check_bytes (buf, end, 8);
  return bfd_get_64 (abfd, buf);
}

// The result is zero-extended from SIZE bytes. Any other SIZE is an internal error, not a
// complaint about the data, so callers must validate sizes that come from the file.
ULONGEST
read_n_bytes (bfd *abfd, const vorn_byte *buf, const vorn_byte *end,
	      int size)
{
  switch (size)
    {
    case 1:
      return read_1_byte (abfd, buf, end);
    case 2:
      return read_2_bytes (abfd, buf, end);
    case 3:
      return read_3_bytes (abfd, buf, end);
    case 4:
      return read_4_bytes (abfd, buf, end);
    case 8:
      return read_8_bytes (abfd, buf, end);
    default:
      internal_error (_("read_n_bytes: bad size %d"), size);
    }
}

const char *
read_direct_string (bfd *abfd, const vorn_byte *buf, const vorn_byte *end,
		    unsigned int *bytes_read)
{
  // Must come before memchr: a negative END - BUF would turn into a huge unsigned count.
  if (buf >= end)
    dwarf_read_overrun ();
  const void *nul = memchr (buf, '\0', end - buf);
  if (nul == nullptr)
    dwarf_read_overrun ();
  size_t len = (const vorn_byte *) nul - buf;
  *bytes_read = len + 1;
  // An empty string returns null but still sets *BYTES_READ to 1, so callers must advance by the
  // count whatever the result. Otherwise the result points into the buffer and lives only as long
  // as it.
  return len == 0 ? nullptr : (const char *) buf;
}

// Unlike skip_leb128, this reports an unfinished number by returning 0 instead of throwing; 0 is
// unambiguous because a complete number has at least one byte.
int
leb128_size (const vorn_byte *buf, const vorn_byte *end)
{
  for (const vorn_byte *p = buf; p < end; ++p)
    if ((*p & 0x80) == 0)
      return p - buf + 1;
  return 0;
}

void
dwarf_store_unsigned (vorn_byte *addr, int len, enum bfd_endian byte_order,
		      ULONGEST val)
{
  for (int i = 0; i < len; ++i)
    {
      // VAL is consumed from its low byte up, so big-endian output is filled from the end: 0x1234
      // in two bytes puts 0x34 at position 1, then 0x12 at position 0. High bytes that do not fit
      // in LEN are dropped.
      int pos = byte_order == BFD_ENDIAN_BIG ? len - 1 - i : i;
      addr[pos] = val & 0xff;
      val = i < 7 ? val >> 8 : 0;
    }
}

ULONGEST
dwarf_extract_unsigned (const vorn_byte *addr, int len,
			enum bfd_endian byte_order)
{
  ULONGEST result = 0;
  for (int i = 0; i < len && i < 8; ++i)
    {
      // Bytes are taken most significant first, each pushing the earlier ones up by eight bits.
      // Little-endian 34 12 is read from position 1 down, giving 0x12, then 0x1234.
      int pos = byte_order == BFD_ENDIAN_BIG ? i : len - 1 - i;
      result = (result << 8) | addr[pos];
    }
  return result;
}
