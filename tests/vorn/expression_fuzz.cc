// Fuzzes the parse and evaluation of C expressions: any text must parse
// into a tree or be refused with an error message, and a tree must evaluate
// or fail with one, without touching the debugger's state.  Texts with "$"
// (convenience variables and functions, history) are evaluated only for
// their type, so that no variable is made or changed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vorn/defs.h"
#include "vorn/parse.h"
#include "vorn/value.h"
#include "tests/vorn/test_arch.h"
#include "tests/vorn/test_expressions.h"

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  static const bool initialized
    = (test_arch::init (), init_expression_tests (), true);
  (void) initialized;

  /* The text ends at the first NUL, as a command line does.  */
  std::string text (reinterpret_cast<const char *> (data), size);
  text.resize (strlen (text.c_str ()));

  scoped_value_mark mark;
  try
    {
      expression_up exp = parse_expression (text.c_str ());
      if (exp == nullptr || exp->op == nullptr)
	std::abort ();
      try
	{
	  evaluate_type (exp.get ());
	  if (text.find ('$') == std::string::npos)
	    evaluate_expression (exp.get ());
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
