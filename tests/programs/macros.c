/* Macros the compilers describe with -g3: object-like and function-like
   ones, one undefined again, one from an included file and one from the
   command line (MAC_CLI, given by the build).  */

#define MAC_ONE 1
#define MAC_ADD(a, b) ((a) + (b))
#define MAC_GONE 3
#undef MAC_GONE
#include "macros.h"

int
main (void)
{
  return MAC_ADD (MAC_ONE, MAC_TWICE (MAC_HEADER)) - 35 + MAC_CLI - 42;
}
