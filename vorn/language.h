// Source languages as seen by the command frame: the current and expected
// language, the language mode and the word-break characters of completion.
// Only the C family's defaults exist until the languages are built.
#pragma once

#include "vorn/defs.h"

enum language
{
  language_unknown,
  language_auto,
  language_c,
  language_objc,
  language_cplus,
  language_d,
  language_go,
  language_fortran,
  language_m2,
  language_asm,
  language_pascal,
  language_opencl,
  language_rust,
  language_minimal,
  language_ada,
  nr_languages
};

enum language_mode
{
  language_mode_auto,
  language_mode_manual
};

enum case_sensitivity
{
  case_sensitive_on,
  case_sensitive_off
};

struct language_defn
{
  language_defn (enum language lang, const char *name)
    : la_language (lang), m_name (name)
  {
  }
  virtual ~language_defn () = default;

  const char *name () const { return m_name; }

  /* Characters that end a word for completion.  */
  virtual const char *word_break_characters () const;

  /* MANGLED demangled with the demangler OPTIONS, or null when this
     language cannot demangle it.  */
  virtual vorn::unique_xmalloc_ptr<char> demangle_symbol (const char *mangled,
							 int options) const;

  enum language la_language;

private:
  const char *m_name;
};

extern const struct language_defn *current_language;
extern const struct language_defn *expected_language;
extern enum language_mode language_mode;
extern enum case_sensitivity case_sensitivity;

extern enum language set_language (enum language lang);
extern const struct language_defn *language_def (enum language lang);
extern void language_info ();
extern const char *default_word_break_characters ();

/* MANGLED as LANG demangles it, or null (also for a null LANG).  */
extern vorn::unique_xmalloc_ptr<char> language_demangle
  (const struct language_defn *lang, const char *mangled, int options);

/* "set check" and "show check".  */
extern struct cmd_list_element *setchecklist;
extern struct cmd_list_element *showchecklist;
