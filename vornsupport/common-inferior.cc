/* The argument string of a program run, from an argument vector.  */

#include "vornsupport/common-inferior.h"

#include <cstring>

#include "vornsupport/errors.h"

#ifndef _
#define _(String) (String)
#endif

std::string
construct_inferior_arguments (vorn::array_view<char * const> argv,
			      bool startup_with_shell)
{
  std::string result;

  if (startup_with_shell)
    {
      static const char special[] = "\"!#$&*()\\|[]{}<>?'`~^; \t\n";
      static const char quote = '\'';

      for (size_t i = 0; i < argv.size (); ++i)
	{
	  if (i > 0)
	    result += ' ';

	  if (argv[i][0] == '\0')
	    {
	      result += quote;
	      result += quote;
	      continue;
	    }

	  for (const char *cp = argv[i]; *cp != '\0'; ++cp)
	    {
	      if (*cp == '\n')
		{
		  /* A newline cannot be escaped with a backslash: the
		     shell would drop both.  Quote it instead.  */
		  result += quote;
		  result += '\n';
		  result += quote;
		}
	      else
		{
		  if (strchr (special, *cp) != nullptr)
		    result += '\\';
		  result += *cp;
		}
	    }
	}
    }
  else
    {
      for (size_t i = 0; i < argv.size (); ++i)
	if (strpbrk (argv[i], " \t\n") != nullptr)
	  error (_("can't handle command-line argument containing "
		   "whitespace"));

      for (size_t i = 0; i < argv.size (); ++i)
	{
	  if (i > 0)
	    result += " ";
	  result += argv[i];
	}
    }

  return result;
}
