/* The text of the error a piece of debugger code raises, for tests.  */
#ifndef TESTS_VORN_TEST_ERRORS_H
#define TESTS_VORN_TEST_ERRORS_H

#include <cstdarg>
#include <string>
#include <vector>

#include "vornsupport/common-utils.h"
#include "vornsupport/errors.h"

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

/* The message of the internal problem FN raises, or "error: " and the
   message of an ordinary error, or "" when it raises none.  */
template<typename F>
std::string
internal_error_of (F fn)
{
  static std::vector<std::string> problems;
  auto capture = [] (enum internal_problem_kind kind, const char *file,
		     int line, const char *fmt, va_list args)
    {
      problems.push_back (string_vprintf (fmt, args));
    };
  auto saved_hook = internal_problem_hook;
  internal_problem_hook = capture;
  problems.clear ();
  std::string result;
  try
    {
      fn ();
    }
  catch (const vorn_exception &ex)
    {
      result = (!problems.empty () ? problems.back ()
		: std::string ("error: ") + ex.what ());
    }
  internal_problem_hook = saved_hook;
  return result;
}

#endif /* TESTS_VORN_TEST_ERRORS_H */
