// The current source language and its completion word breaks, and the
// "set check" and "show check" prefixes.

#include "defs.h"
#include "language.h"

#include "cli/cli-cmds.h"
#include "command.h"
#include "utils.h"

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

static const language_defn unknown_language_defn (language_unknown, "unknown");
static const language_defn auto_language_defn (language_auto, "auto");
static const language_defn c_language_defn (language_c, "c");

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
    default:
      return &unknown_language_defn;
    }
}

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
