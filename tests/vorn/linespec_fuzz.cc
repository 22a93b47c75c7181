// Fuzzes location specs over the symbols of a real program (the C++
// location fixture): any text must lex to an end inside itself, parse into
// a spec or be refused with a message, resolve or fail with one, and
// complete without raising.  Address specs ("*EXPR") are only parsed up to
// the evaluation, which the expression fuzz target covers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vorn/defs.h"
#include "vorn/completer.h"
#include "vorn/interps.h"
#include "vorn/language.h"
#include "vorn/linespec.h"
#include "vorn/location.h"
#include "vorn/main.h"
#include "vorn/symtab.h"
#include "vorn/top.h"

namespace {

void
start_debugger ()
{
  main_ui = current_ui = new ui (tmpfile (), tmpfile (), tmpfile ());
  batch_flag = 1;
  vorn_init ();
  set_top_level_interpreter ("console");

  const char *dir = getenv ("VORN_TEST_PROGRAMS");
  std::string program = std::string (dir != nullptr
				     ? dir : VORN_TEST_PROGRAMS_DIR)
			+ "/linespec-cxx";
  std::string cmd = "file " + program;
  execute_command (cmd.c_str (), 0);
}

/* Every refusal says why.  */
void
check_message (const vorn_exception_error &ex)
{
  if (ex.message == nullptr || ex.message->empty ())
    std::abort ();
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  static const bool initialized = (start_debugger (), true);
  (void) initialized;

  /* The text ends at the first NUL, as a command line does.  */
  std::string text (reinterpret_cast<const char *> (data), size);
  text.resize (strlen (text.c_str ()));
  const char *start = text.c_str ();

  const char *end = start;
  try
    {
      linespec_lex_to_end (&end);
    }
  catch (const vorn_exception_error &ex)
    {
      check_message (ex);
      end = start;
    }
  if (end < start || end > start + text.size ())
    std::abort ();

  const char *p = start;
  while (*p == ' ' || *p == '\t')
    ++p;
  bool address = *p == '*';

  if (!address)
    {
      try
	{
	  const char *arg = start;
	  location_spec_up spec = string_to_location_spec (&arg,
							   current_language);
	  if (spec == nullptr || arg < start || arg > start + text.size ())
	    std::abort ();
	  spec->to_string ();
	  location_spec_up copy = spec->clone ();

	  for (int flags : { 0, (int) DECODE_LINE_FUNFIRSTLINE,
			     (int) DECODE_LINE_LIST_MODE })
	    try
	      {
		if (spec->type () == LINESPEC_LOCATION_SPEC
		    && as_linespec_location_spec (spec.get ())->spec_string
		       == nullptr)
		  continue;
		decode_line_1 (spec.get (), flags, nullptr, nullptr, 0);
	      }
	    catch (const vorn_exception_error &ex)
	      {
		check_message (ex);
	      }

	  if (spec->type () != LINESPEC_LOCATION_SPEC
	      || as_linespec_location_spec (spec.get ())->spec_string
		 != nullptr)
	    try
	      {
		linespec_result canonical;
		decode_line_full (copy.get (), 0, nullptr, nullptr, 0,
				  &canonical, multiple_symbols_all, nullptr);
	      }
	    catch (const vorn_exception_error &ex)
	      {
		check_message (ex);
	      }
	}
      catch (const vorn_exception_error &ex)
	{
	  check_message (ex);
	}
    }

  /* Completion never raises an error of the parser.  */
  try
    {
      completion_tracker tracker;
      tracker.set_use_custom_word_point (true);
      location_completer (nullptr, tracker, start, start);
    }
  catch (const vorn_exception_error &ex)
    {
      /* Only the candidate limit may end completion.  */
      if (ex.error != MAX_COMPLETIONS_REACHED_ERROR)
	std::abort ();
    }

  return 0;
}
