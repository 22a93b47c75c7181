/* What a command prints, for tests of commands.  */
#ifndef TESTS_VORN_COMMAND_OUTPUT_H
#define TESTS_VORN_COMMAND_OUTPUT_H

#include <string>

#include "vorn/top.h"
#include "vornsupport/common-exceptions.h"

/* The standard output of COMMAND, followed by "error: " and the message
   of the error that ended it, if any.  */
inline std::string
command_output (const char *command)
{
  std::string out;
  try
    {
      execute_command_to_string (out, command, 0, false);
    }
  catch (const vorn_exception_error &ex)
    {
      out += std::string ("error: ") + ex.what ();
    }
  return out;
}

#endif /* TESTS_VORN_COMMAND_OUTPUT_H */
