/* What parsing and evaluating expressions needs of the debugger's start-up,
   for tests that do not run it: the user's macro table, and C as the
   current language.  */
#ifndef TESTS_VORN_TEST_EXPRESSIONS_H
#define TESTS_VORN_TEST_EXPRESSIONS_H

#include "vorn/language.h"

void _initialize_macroscope ();

inline void
init_expression_tests ()
{
  static bool done = false;
  if (!done)
    {
      _initialize_macroscope ();
      done = true;
    }
  set_language (language_c);
}

#endif /* TESTS_VORN_TEST_EXPRESSIONS_H */
