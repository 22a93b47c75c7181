// The execution commands' pure parts: the breakpoint "start" asks for.

#include "vorn/infcmd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The condition limits the stop to one inferior, and it has to parse in the language of the
// program, so the equality operator depends on lang.
TEST (InfcmdTest, StartStopsAtMainOfTheStartedInferiorOnly)
{
  struct Case
  {
    const char *main;
    enum language lang;
    int infnum;
    const char *spec;
  };
  // Only the Ada, m2 and Pascal rows expect "="; Fortran, listed after them, takes "==" like the C
  // family. The numbers 3, 2 and 12 show that infnum is printed as given, not fixed at 1.
  const Case cases[] = {
    { "main", language_c, 1, "-qualified main if $_inferior == 1" },
    { "main", language_cplus, 3, "-qualified main if $_inferior == 3" },
    { "main", language_rust, 2, "-qualified main if $_inferior == 2" },
    { "main", language_minimal, 1, "-qualified main if $_inferior == 1" },
    /* The languages whose equality operator is "=".  */
    { "_ada_hello", language_ada, 1,
      "-qualified _ada_hello if $_inferior = 1" },
    { "MAIN", language_m2, 12, "-qualified MAIN if $_inferior = 12" },
    { "prog", language_pascal, 1, "-qualified prog if $_inferior = 1" },
    { "MAIN__", language_fortran, 1,
      "-qualified MAIN__ if $_inferior == 1" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.spec);
      EXPECT_EQ (start_breakpoint_spec (c.main, c.lang, c.infnum), c.spec);
    }
}

} // namespace
