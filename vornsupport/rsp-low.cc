/* Hex and byte-escape codecs of the remote protocol.  */

#include "vornsupport/rsp-low.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "vornsupport/common-utils.h"

int
tohex (int nib)
{
  if (nib < 10)
    return '0' + nib;
  else
    return 'a' + nib - 10;
}

char *
pack_nibble (char *buf, int nibble)
{
  *buf++ = "0123456789abcdef"[nibble & 0x0f];
  return buf;
}

char *
pack_hex_byte (char *pkt, int byte)
{
  *pkt++ = tohex ((byte >> 4) & 0xf);
  *pkt++ = tohex ((byte & 0xf));
  return pkt;
}

static bool
ishex (int ch, int *val)
{
  if ((ch >= 'a') && (ch <= 'f'))
    {
      *val = ch - 'a' + 10;
      return true;
    }
  if ((ch >= 'A') && (ch <= 'F'))
    {
      *val = ch - 'A' + 10;
      return true;
    }
  if ((ch >= '0') && (ch <= '9'))
    {
      *val = ch - '0';
      return true;
    }
  return false;
}

const char *
unpack_varlen_hex (const char *buff, ULONGEST *result)
{
  int nibble;
  ULONGEST retval = 0;

  while (ishex (*buff, &nibble))
    {
      buff++;
      retval = retval << 4;
      retval |= nibble & 0x0f;
    }
  *result = retval;
  return buff;
}

std::string
hex2str (const char *hex)
{
  return hex2str (hex, strlen (hex));
}

std::string
hex2str (const char *hex, int count)
{
  std::string ret;

  ret.reserve (count > 0 ? count : 0);
  for (int i = 0; i < count; ++i)
    {
      if (hex[0] == '\0' || hex[1] == '\0')
	return ret;

      ret += fromhex (hex[0]) * 16 + fromhex (hex[1]);
      hex += 2;
    }

  return ret;
}

int
bin2hex (const vorn_byte *bin, char *hex, int count)
{
  int i;

  for (i = 0; i < count; i++)
    {
      *hex++ = tohex ((*bin >> 4) & 0xf);
      *hex++ = tohex (*bin++ & 0xf);
    }
  *hex = 0;
  return i;
}

std::string
bin2hex (const vorn_byte *bin, int count)
{
  std::string ret;

  ret.reserve (count > 0 ? count * 2 : 0);
  for (int i = 0; i < count; ++i)
    {
      ret += tohex ((*bin >> 4) & 0xf);
      ret += tohex (*bin++ & 0xf);
    }

  return ret;
}

unsigned char
packet_checksum (const char *buf, size_t len)
{
  /* A megabyte reply is summed eight bytes at a time: two masks spread
     the bytes of a word over four 16-bit lanes, which hold the sums of
     128 words before they could carry into each other.  */
  const uint64_t low_bytes = 0x00ff00ff00ff00ffull;
  uint64_t sum = 0;
  size_t i = 0;

  while (len - i >= 8)
    {
      size_t words = std::min<size_t> ((len - i) / 8, 128);
      uint64_t lanes = 0;
      for (size_t end = i + 8 * words; i < end; i += 8)
	{
	  uint64_t w;
	  memcpy (&w, buf + i, sizeof w);
	  lanes += (w & low_bytes) + ((w >> 8) & low_bytes);
	}
      sum += (lanes & 0xffff) + ((lanes >> 16) & 0xffff)
	     + ((lanes >> 32) & 0xffff) + (lanes >> 48);
    }
  for (; i < len; i++)
    sum += (unsigned char) buf[i];
  return sum & 0xff;
}

/* Whether B must be escaped in a remote packet.  */

static bool
needs_escaping (vorn_byte b)
{
  return b == '$' || b == '#' || b == '}' || b == '*';
}

int
remote_escape_output (const vorn_byte *buffer, int len_units, int unit_size,
		      vorn_byte *out_buf, int *out_len_units,
		      int out_maxlen_bytes)
{
  int input_unit_index, output_byte_index = 0;

  /* Whole units only: a unit is not split over two packets.  */
  for (input_unit_index = 0; input_unit_index < len_units;
       input_unit_index++)
    {
      int number_escape_bytes_needed = 0;
      for (int b = 0; b < unit_size; b++)
	if (needs_escaping (buffer[input_unit_index * unit_size + b]))
	  number_escape_bytes_needed++;

      if (output_byte_index + unit_size + number_escape_bytes_needed
	  > out_maxlen_bytes)
	break;

      for (int b = 0; b < unit_size; b++)
	{
	  vorn_byte c = buffer[input_unit_index * unit_size + b];
	  if (needs_escaping (c))
	    {
	      out_buf[output_byte_index++] = '}';
	      out_buf[output_byte_index++] = c ^ 0x20;
	    }
	  else
	    out_buf[output_byte_index++] = c;
	}
    }

  *out_len_units = input_unit_index;
  return output_byte_index;
}

int
remote_unescape_input (const vorn_byte *buffer, int len, vorn_byte *out_buf,
		       int out_maxlen)
{
  int output_index = 0;
  bool escaped = false;

  for (int input_index = 0; input_index < len; input_index++)
    {
      vorn_byte b = buffer[input_index];

      if (output_index + 1 > out_maxlen)
	error ("Received too much data from the target.");

      if (escaped)
	{
	  out_buf[output_index++] = b ^ 0x20;
	  escaped = false;
	}
      else if (b == '}')
	escaped = true;
      else
	out_buf[output_index++] = b;
    }

  if (escaped)
    error ("Unmatched escape character in target response.");

  return output_index;
}
