/* The single argument string of a program run, built from an argument
   vector.  */

#ifndef VORNSUPPORT_COMMON_INFERIOR_H
#define VORNSUPPORT_COMMON_INFERIOR_H

#include <string>

#include "vornsupport/array-view.h"

/* The arguments ARGV joined by spaces.  With STARTUP_WITH_SHELL each is
   escaped for the shell (an empty one becomes ''); without, an argument
   holding a blank is an error.  */
extern std::string construct_inferior_arguments
  (vorn::array_view<char * const> argv, bool startup_with_shell);

#endif /* VORNSUPPORT_COMMON_INFERIOR_H */
