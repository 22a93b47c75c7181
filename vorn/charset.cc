// The host and target character sets and conversion between them with the
// C library's iconv.

#include "vorn/defs.h"
#include "vorn/charset.h"

#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

#include "vornsupport/vorn_obstack.h"

const char *
host_charset ()
{
  /* The locale was set at start-up; an unnamed code set is plain ASCII.  */
  const char *name = nl_langinfo (CODESET);
  return name != nullptr && *name != '\0' ? name : "ANSI_X3.4-1968";
}

const char *
target_charset (struct vornarch *arch)
{
  return host_charset ();
}

void
convert_between_encodings (const char *from, const char *to,
			   const vorn_byte *bytes, unsigned int num_bytes,
			   int width, struct obstack *output,
			   enum transliterations translit)
{
  vorn_assert (num_bytes % width == 0);

  /* Identical sets need no conversion.  */
  if (strcmp (from, to) == 0)
    {
      obstack_grow (output, bytes, num_bytes);
      return;
    }

  iconv_t desc = iconv_open (to, from);
  if (desc == (iconv_t) -1)
    perror_with_name (_("Converting character sets"));
  SCOPE_EXIT { iconv_close (desc); };

  char *in = (char *) bytes;
  size_t in_left = num_bytes;
  while (in_left > 0)
    {
      char out_buf[64];
      char *out = out_buf;
      size_t out_left = sizeof out_buf;

      size_t r = iconv (desc, &in, &in_left, &out, &out_left);
      obstack_grow (output, out_buf, out - out_buf);
      if (r != (size_t) -1)
	continue;

      switch (errno)
	{
	case E2BIG:
	  /* The buffer is full; go on with the rest.  */
	  break;

	case EILSEQ:
	case EINVAL:
	  /* Without transliteration the conversion ends here; the caller
	     sees the shorter result.  */
	  if (translit == translit_none)
	    return;
	  /* Write the character's bytes as octal escapes and go on.  */
	  for (int i = 0; i < width && in_left > 0; ++i)
	    {
	      char octal[8];
	      xsnprintf (octal, sizeof octal, "\\%.3o",
			 (unsigned char) *in);
	      obstack_grow_str (output, octal);
	      ++in;
	      --in_left;
	    }
	  break;

	default:
	  perror_with_name (_("Internal error while converting character "
			      "sets"));
	}
    }
}
