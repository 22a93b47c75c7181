/* An owning wrapper of a compiled POSIX regular expression.  */

#include "vornsupport/vorn_regex.h"

#include <memory>

#include "vornsupport/vorn_assert.h"

compiled_regex::compiled_regex (const char *regex, int cflags,
				const char *message)
{
  vorn_assert (regex != NULL);
  vorn_assert (message != NULL);

  int code = regcomp (&m_pattern, regex, cflags);
  if (code != 0)
    {
      size_t length = regerror (code, &m_pattern, NULL, 0);
      std::unique_ptr<char[]> err (new char[length]);

      regerror (code, &m_pattern, err.get (), length);
      error ("%s: %s", message, err.get ());
    }
}

compiled_regex::~compiled_regex ()
{
  regfree (&m_pattern);
}

int
compiled_regex::exec (const char *string, size_t nmatch,
		      regmatch_t pmatch[], int eflags) const
{
  return regexec (&m_pattern, string, nmatch, pmatch, eflags);
}

int
compiled_regex::search (const char *string, int length, int start, int range,
			struct re_registers *regs)
{
  return re_search (&m_pattern, string, length, start, range, regs);
}
