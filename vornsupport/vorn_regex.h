/* An owning wrapper of a compiled POSIX regular expression.  */

#ifndef VORNSUPPORT_VORN_REGEX_H
#define VORNSUPPORT_VORN_REGEX_H

#include <regex.h>

class compiled_regex
{
public:
  /* Compile REGEX with CFLAGS; a bad pattern is the error
     "MESSAGE: <reason>".  */
  compiled_regex (const char *regex, int cflags, const char *message);

  ~compiled_regex ();

  compiled_regex (const compiled_regex &) = delete;
  compiled_regex &operator= (const compiled_regex &) = delete;

  /* The POSIX match; 0 on a match.  */
  int exec (const char *string, size_t nmatch, regmatch_t pmatch[],
	    int eflags) const;

  /* The library's search with registers: the match position, or
     negative.  */
  int search (const char *string, int length, int start, int range,
	      struct re_registers *regs);

private:
  regex_t m_pattern;
};

#endif /* VORNSUPPORT_VORN_REGEX_H */
