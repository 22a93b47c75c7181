/* A growable byte array, and printf into it with XML escaping.  */

#ifndef VORNSUPPORT_BUFFER_H
#define VORNSUPPORT_BUFFER_H

#include <cstddef>
#include <cstring>

#include "vornsupport/common-exceptions.h"

/* The contents are not NUL-terminated unless a caller appends a NUL.  */

struct buffer
{
  char *buffer;
  size_t buffer_size;
  size_t used_size;
};

/* Empty, without storage.  */
extern void buffer_init (struct buffer *buffer);

/* Append SIZE bytes of DATA.  */
extern void buffer_grow (struct buffer *buffer, const char *data,
			 size_t size);

/* Hand the storage to the caller (who frees it with xfree) and leave the
   buffer empty.  */
extern char *buffer_finish (struct buffer *buffer);

/* Free the storage (BUFFER may be null) and leave the buffer empty.  */
extern void buffer_free (struct buffer *buffer);

/* Append FORMAT with each %s, %d, %u, %x, %o (also with l and ll)
   converted and XML-escaped; other directives stay as written.  */
extern void buffer_xml_printf (struct buffer *buffer, const char *format,
			       ...)
  ATTRIBUTE_PRINTF (2, 3);

#define buffer_grow_str(BUFFER, STRING) \
  buffer_grow (BUFFER, STRING, strlen (STRING))
#define buffer_grow_str0(BUFFER, STRING) \
  buffer_grow (BUFFER, STRING, strlen (STRING) + 1)

#endif /* VORNSUPPORT_BUFFER_H */
