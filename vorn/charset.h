// Character sets: the host's, the target's and the target's wide set,
// their settings, and conversion between them through the C library's
// iconv.
#pragma once

#include <string>
#include <vector>
#include <wchar.h>
#include <wctype.h>

#include "vorn/defs.h"

struct obstack;
struct vornarch;

/* What to do with a character that has no equivalent.  */
enum transliterations
{
  /* Give up the conversion with an error.  */
  translit_none = 0,
  /* Write the character's bytes as octal escapes.  */
  translit_char = 1
};

/* The host's wide characters, in which target text is handed to the
   printers; on this host they hold UTF-32 code points.  */
typedef wchar_t vorn_wchar_t;
typedef wint_t vorn_wint_t;

#define vorn_iswprint iswprint
#define vorn_iswdigit iswdigit
#define vorn_iswxdigit iswxdigit
#define vorn_btowc btowc
#define vorn_WEOF WEOF

/* A wide-character literal of the host.  */
#define LCST(X) L ## X

/* The host character set, "auto" resolved to the locale's code set.  */
extern const char *host_charset ();

/* The target character set of ARCH, "auto" resolved through the
   architecture's default.  */
extern const char *target_charset (struct vornarch *arch);

/* The target wide character set of ARCH, in the variant of ARCH's byte
   order when the character-set list has one.  */
extern const char *target_wide_charset (struct vornarch *arch);

/* The defaults of the architecture's two character-set hooks.  */
extern const char *default_auto_charset ();
extern const char *default_auto_wide_charset ();

/* The encoding of vorn_wchar_t text.  */
extern const char *intermediate_encoding ();

/* The control character of "^C": "?" gives 127, any other letter C with
   bits 5 and 6 cleared.  */
extern int host_letter_to_control_character (int c);

/* Convert NUM_BYTES bytes of characters WIDTH bytes wide from FROM to TO,
   appending the result to OUTPUT.  With translit_none a character that
   has no equivalent is an error; with translit_char its bytes are written
   as octal escapes.  An incomplete character at the end is dropped.  */
extern void convert_between_encodings (const char *from, const char *to,
				       const vorn_byte *bytes,
				       unsigned int num_bytes, int width,
				       struct obstack *output,
				       enum transliterations translit);

/* The outcome of one wchar_iterator step.  */
enum wchar_iterate_result
{
  /* Characters were converted.  */
  wchar_iterate_ok = 0,
  /* The input held an invalid sequence, which was skipped.  */
  wchar_iterate_invalid = 1,
  /* The input ended in the middle of a character.  */
  wchar_iterate_incomplete = 2,
  /* No input is left.  */
  wchar_iterate_eof = 3
};

/* Steps through target text one character at a time, converting each into
   host wide characters.  */
class wchar_iterator
{
public:
  /* Iterate over the LENGTH bytes at INPUT, in CHARSET, whose characters
     are WIDTH bytes wide.  The bytes must outlive the iterator.  */
  wchar_iterator (const vorn_byte *input, size_t length, const char *charset,
		  size_t width);
  ~wchar_iterator ();

  DISABLE_COPY_AND_ASSIGN (wchar_iterator);

  /* Convert the next character.  Returns the number of wide characters
     made (at *OUT_CHARS, valid until the next call) or -1 at the end;
     *OUT_RESULT tells what happened, *PTR and *LEN the input bytes the
     step consumed.  */
  int iterate (enum wchar_iterate_result *out_result,
	       vorn_wchar_t **out_chars, const vorn_byte **ptr, size_t *len);

private:
  /* The conversion from the target set to the intermediate encoding,
     and the name of that set.  */
  void *m_desc;
  std::string m_charset;
  /* The next input byte and how many remain.  */
  const vorn_byte *m_input;
  size_t m_bytes;
  /* Bytes of one target character.  */
  size_t m_width;
  /* Where conversions put their output; grows as needed.  */
  std::vector<vorn_wchar_t> m_out;
};

/* The names the character-set settings offer, "auto" first, terminated by
   a null entry.  */
extern const char *const *charset_names ();
