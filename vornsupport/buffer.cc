/* A growable byte array, and printf into it with XML escaping.  */

#include "vornsupport/buffer.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "vornsupport/errors.h"
#include "vornsupport/xml-utils.h"

void
buffer_init (struct buffer *buffer)
{
  buffer->buffer = nullptr;
  buffer->buffer_size = 0;
  buffer->used_size = 0;
}

void
buffer_grow (struct buffer *buffer, const char *data, size_t size)
{
  if (size == 0)
    return;

  if (buffer->used_size + size > buffer->buffer_size)
    {
      size_t new_buffer_size = buffer->buffer_size;
      if (new_buffer_size == 0)
	new_buffer_size = 1;
      while (buffer->used_size + size > new_buffer_size)
	new_buffer_size *= 2;

      buffer->buffer = (char *) xrealloc (buffer->buffer, new_buffer_size);
      buffer->buffer_size = new_buffer_size;
    }

  memcpy (buffer->buffer + buffer->used_size, data, size);
  buffer->used_size += size;
}

void
buffer_free (struct buffer *buffer)
{
  if (buffer == nullptr)
    return;

  xfree (buffer->buffer);
  buffer_init (buffer);
}

char *
buffer_finish (struct buffer *buffer)
{
  char *ret = buffer->buffer;
  buffer_init (buffer);
  return ret;
}

void
buffer_xml_printf (struct buffer *buffer, const char *format, ...)
{
  va_list ap;
  const char *f;
  const char *prev;
  bool percent = false;

  va_start (ap, format);

  prev = format;
  for (f = format; *f != '\0'; f++)
    {
      if (!percent)
	{
	  if (*f == '%')
	    percent = true;
	  continue;
	}

      char buf[32];
      const char *str = buf;
      const char *directive = f - 1;

      switch (*f)
	{
	case 's':
	  str = va_arg (ap, const char *);
	  break;
	case 'd':
	  sprintf (buf, "%d", va_arg (ap, int));
	  break;
	case 'u':
	  sprintf (buf, "%u", va_arg (ap, unsigned int));
	  break;
	case 'x':
	  sprintf (buf, "%x", va_arg (ap, unsigned int));
	  break;
	case 'o':
	  sprintf (buf, "%o", va_arg (ap, unsigned int));
	  break;
	case 'l':
	  if (f[1] == 'l')
	    {
	      switch (f[2])
		{
		case 'd':
		  sprintf (buf, "%" PRId64, (int64_t) va_arg (ap, long long));
		  break;
		case 'u':
		  sprintf (buf, "%" PRIu64,
			   (uint64_t) va_arg (ap, unsigned long long));
		  break;
		case 'x':
		  sprintf (buf, "%" PRIx64,
			   (uint64_t) va_arg (ap, unsigned long long));
		  break;
		case 'o':
		  sprintf (buf, "%" PRIo64,
			   (uint64_t) va_arg (ap, unsigned long long));
		  break;
		default:
		  str = nullptr;
		  break;
		}
	      if (str != nullptr)
		f += 2;
	    }
	  else
	    {
	      switch (f[1])
		{
		case 'd':
		  sprintf (buf, "%ld", va_arg (ap, long));
		  break;
		case 'u':
		  sprintf (buf, "%lu", va_arg (ap, unsigned long));
		  break;
		case 'x':
		  sprintf (buf, "%lx", va_arg (ap, unsigned long));
		  break;
		case 'o':
		  sprintf (buf, "%lo", va_arg (ap, unsigned long));
		  break;
		default:
		  str = nullptr;
		  break;
		}
	      if (str != nullptr)
		f += 1;
	    }
	  break;
	default:
	  /* Left in the output as written, taking no argument.  */
	  str = nullptr;
	  break;
	}

      if (str != nullptr)
	{
	  buffer_grow (buffer, prev, directive - prev);
	  std::string p = xml_escape_text (str);
	  buffer_grow_str (buffer, p.c_str ());
	  prev = f + 1;
	}
      percent = false;
    }

  buffer_grow_str (buffer, prev);
  va_end (ap);
}
