// Fuzzes the expression parser of one language (FUZZ_LANGUAGE) over a
// program of that language (FUZZ_PROGRAM, when it was built): any text
// must parse into a tree or be refused with an error message, and a tree
// must give its type or fail with one.  Only types are evaluated, so that
// nothing is written and no program is needed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "vorn/defs.h"
#include "vorn/parse.h"
#include "vorn/symfile.h"
#include "vorn/value.h"
#include "tests/vorn/test_arch.h"
#include "tests/vorn/test_expressions.h"

void _initialize_charset ();
void _initialize_elfread ();
void _initialize_dwarf2_read ();
#ifdef FUZZ_INITIALIZER
void FUZZ_INITIALIZER ();
#endif

static void
init_language ()
{
  test_arch::init ();
  init_expression_tests ();
  /* Names with encoded characters are decoded through the character
     sets.  */
  _initialize_charset ();
  _initialize_elfread ();
  _initialize_dwarf2_read ();
#ifdef FUZZ_INITIALIZER
  FUZZ_INITIALIZER ();
#endif
  if (access (FUZZ_PROGRAM, R_OK) == 0)
    symbol_file_add_main (FUZZ_PROGRAM, 0);
}

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  static const bool initialized = (init_language (), true);
  (void) initialized;

  /* The text ends at the first NUL, as a command line does.  */
  std::string text (reinterpret_cast<const char *> (data), size);
  text.resize (strlen (text.c_str ()));

  scoped_value_mark mark;
  try
    {
      expression_up exp
	= parse_expression_with_language (text.c_str (), FUZZ_LANGUAGE);
      if (exp == nullptr || exp->op == nullptr)
	std::abort ();
      try
	{
	  evaluate_type (exp.get ());
	}
      catch (const vorn_exception_error &ex)
	{
	  if (ex.message == nullptr || ex.message->empty ())
	    std::abort ();
	}
    }
  catch (const vorn_exception_error &ex)
    {
      /* Every refusal says why.  */
      if (ex.message == nullptr || ex.message->empty ())
	std::abort ();
    }
  return 0;
}
