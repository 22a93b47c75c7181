// Character sets as seen by the command frame: the host's and the
// target's, and conversion between them.
#pragma once

#include "vorn/defs.h"

struct obstack;
struct vornarch;

/* What to do with a character that has no equivalent.  */
enum transliterations
{
  /* Give up the conversion.  */
  translit_none,
  /* Write it as an escape sequence.  */
  translit_char
};

/* The host's character set: the one of its locale.  */
extern const char *host_charset ();

/* The target's character set; the host's unless the architecture has its
   own.  */
extern const char *target_charset (struct vornarch *arch);

/* Convert NUM_BYTES bytes of characters WIDTH bytes wide from FROM to TO,
   appending the result to OUTPUT.  With translit_none the conversion ends
   before the first character that has no equivalent.  */
extern void convert_between_encodings (const char *from, const char *to,
				       const vorn_byte *bytes,
				       unsigned int num_bytes, int width,
				       struct obstack *output,
				       enum transliterations translit);
