/* Hex and byte-escape codecs of the remote protocol.  */

#ifndef VORNSUPPORT_RSP_LOW_H
#define VORNSUPPORT_RSP_LOW_H

#include <stddef.h>
#include <string>

#include "vornsupport/common-types.h"

/* The lower-case digit of nibble NIB (0..15).  */
extern int tohex (int nib);

/* Store the digit of the low nibble of NIBBLE at BUF; returns BUF + 1.  */
extern char *pack_nibble (char *buf, int nibble);

/* Store the two digits of BYTE, high nibble first; returns PKT + 2.  */
extern char *pack_hex_byte (char *pkt, int byte);

/* Read hex digits at BUFF into *RESULT; returns the first other byte.  */
extern const char *unpack_varlen_hex (const char *buff, ULONGEST *result);

/* Text of at most COUNT (or strlen) bytes decoded from hex pairs.  */
extern std::string hex2str (const char *hex);
extern std::string hex2str (const char *hex, int count);

/* Write 2 x COUNT lower-case digits and a NUL into HEX; returns COUNT, or
   0 when COUNT is not positive.  */
extern int bin2hex (const vorn_byte *bin, char *hex, int count);

/* The same digits as a string.  */
extern std::string bin2hex (const vorn_byte *bin, int count);

/* The frame checksum of LEN bytes at BUF: their sum modulo 256.  */
extern unsigned char packet_checksum (const char *buf, size_t len);

/* Copy LEN_UNITS units of UNIT_SIZE bytes from BUFFER to OUT_BUF, escaping
   "$", "#", "}" and "*", as far as whole units fit in OUT_MAXLEN_BYTES.
   Returns the bytes written; *OUT_LEN_UNITS gets the units consumed.  */
extern int remote_escape_output (const vorn_byte *buffer, int len_units,
				 int unit_size, vorn_byte *out_buf,
				 int *out_len_units, int out_maxlen_bytes);

/* Undo the escaping of LEN bytes of BUFFER into at most OUT_MAXLEN bytes
   of OUT_BUF; returns the bytes written.  */
extern int remote_unescape_input (const vorn_byte *buffer, int len,
				  vorn_byte *out_buf, int out_maxlen);

#endif /* VORNSUPPORT_RSP_LOW_H */
