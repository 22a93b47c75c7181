/* The text of the error a piece of debugger code raises, for tests.  */
#ifndef TESTS_VORN_TEST_ERRORS_H
#define TESTS_VORN_TEST_ERRORS_H

#include <string>

#include "vornsupport/common-exceptions.h"

/* The message of the error FN raises, or "" when it raises none.  */
template<typename F>
std::string
error_of (F fn)
{
  try
    {
      fn ();
    }
  catch (const vorn_exception_error &ex)
    {
      return ex.what ();
    }
  return "";
}

#endif /* TESTS_VORN_TEST_ERRORS_H */
