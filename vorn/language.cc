// The current source language and its completion word breaks, and the
// "set check" and "show check" prefixes.

#include "vorn/defs.h"
#include "vorn/language.h"

#include <demangle.h>

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/utils.h"
#include "vornsupport/symbol-name-compare.h"

struct cmd_list_element *setchecklist;
struct cmd_list_element *showchecklist;

const char *
default_word_break_characters ()
{
  return " \t\n!@#$%^&*()+=|~`}{[]\"';:?/>.<,-";
}

const char *
language_defn::word_break_characters () const
{
  return default_word_break_characters ();
}

vorn::unique_xmalloc_ptr<char>
language_defn::demangle_symbol (const char *mangled, int options) const
{
  return nullptr;
}

/* C++ names demangle with the C++ demangler.  */

class cplus_language : public language_defn
{
public:
  cplus_language () : language_defn (language_cplus, "c++") {}

  vorn::unique_xmalloc_ptr<char> demangle_symbol (const char *mangled,
						 int options) const override
  {
    return vorn::unique_xmalloc_ptr<char> (cplus_demangle (mangled, options));
  }
};

static const language_defn unknown_language_defn (language_unknown, "unknown");
static const language_defn auto_language_defn (language_auto, "auto");
static const language_defn c_language_defn (language_c, "c");
static const cplus_language cplus_language_defn;
static const language_defn minimal_language_defn (language_minimal,
						  "minimal");

const struct language_defn *current_language = &unknown_language_defn;
const struct language_defn *expected_language;
enum language_mode language_mode = language_mode_auto;
enum case_sensitivity case_sensitivity = case_sensitive_on;

const struct language_defn *
language_def (enum language lang)
{
  switch (lang)
    {
    case language_auto:
      return &auto_language_defn;
    case language_c:
      return &c_language_defn;
    case language_cplus:
      return &cplus_language_defn;
    case language_minimal:
      return &minimal_language_defn;
    default:
      return &unknown_language_defn;
    }
}

vorn::unique_xmalloc_ptr<char>
language_demangle (const struct language_defn *lang, const char *mangled,
		   int options)
{
  if (lang == nullptr)
    return nullptr;
  return lang->demangle_symbol (mangled, options);
}

/* Symbol-name comparison follows "set case-sensitive".  */

static struct install_case_sensitivity_hook
{
  install_case_sensitivity_hook ()
  {
    symbol_names_case_sensitive_hook
      = [] () { return case_sensitivity == case_sensitive_on; };
  }
} install_case_sensitivity_hook_at_start;

enum language
set_language (enum language lang)
{
  enum language prev_language = current_language->la_language;
  current_language = language_def (lang);
  return prev_language;
}

void
language_info ()
{
  if (expected_language == current_language)
    return;

  expected_language = current_language;
  vorn_printf (_("Current language:  %s\n"), current_language->name ());
}

void _initialize_language ();
void
_initialize_language ()
{
  add_setshow_prefix_cmd ("check", no_class,
			  _("Set the status of the type/range checker."),
			  _("Show the status of the type/range checker."),
			  &setchecklist, &showchecklist,
			  &setlist, &showlist);
}
