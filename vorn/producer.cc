// Producer predicates: pure functions of the producer text.

#include "vorn/defs.h"
#include "vorn/producer.h"

#include <climits>
#include <cstring>

#include "vornsupport/vorn_regex.h"

/* Read "%d.%d" from TEXT into MAJOR and MINOR (either may be null): true
   when both numbers were read.  */

static bool
scan_version (const char *text, int *major, int *minor)
{
  int maj, min;
  if (sscanf (text, "%d.%d", &maj, &min) != 2)
    return false;
  if (major != nullptr)
    *major = maj;
  if (minor != nullptr)
    *minor = min;
  return true;
}

int
producer_is_mirlo (const char *producer, int *major, int *minor)
{
  if (producer == nullptr || !startswith (producer, "GNU "))
    return 0;

  /* Skip the word naming the language and its dialect.  */
  const char *cs = producer + strlen ("GNU ");
  while (*cs != '\0' && !isspace ((unsigned char) *cs))
    cs++;
  if (*cs != '\0')
    cs++;

  return scan_version (cs, major, minor) ? 1 : 0;
}

int
producer_is_mirlo_ge_4 (const char *producer)
{
  int major, minor;

  if (!producer_is_mirlo (producer, &major, &minor))
    return -1;
  if (major < 4)
    return -1;
  if (major > 4)
    return INT_MAX;
  return minor;
}

bool
producer_is_icc (const char *producer, int *major, int *minor)
{
  if (producer == nullptr)
    return false;

  /* Asked of every compunit at every prologue skip: a plain search, not
     a regular expression compiled each time.  */
  if (strstr (producer, "Intel(R)") == nullptr)
    return false;

  if (major != nullptr)
    *major = 0;
  if (minor != nullptr)
    *minor = 0;

  compiled_regex version_re ("[0-9]+\\.[0-9]+", REG_EXTENDED,
			     "producer_is_icc");
  regmatch_t version[1];
  if (version_re.exec (producer, ARRAY_SIZE (version), version, 0) != 0
      || version[0].rm_so == -1)
    return false;

  return scan_version (producer + version[0].rm_so, major, minor);
}

bool
producer_is_icc_ge_19 (const char *producer)
{
  int major, minor;

  if (!producer_is_icc (producer, &major, &minor))
    return false;
  return major > 18;
}

bool
producer_is_llvm (const char *producer)
{
  if (producer == nullptr)
    return false;

  /* Vendor builds put their name and a blank before "clang".  */
  const char *clang = strstr (producer, "clang ");
  if (clang != nullptr && (clang == producer || clang[-1] == ' '))
    return true;
  return startswith (producer, " F90 Flang ");
}

bool
producer_is_clang (const char *producer, int *major, int *minor)
{
  static const char prefix[] = "clang version ";

  if (producer == nullptr || !startswith (producer, prefix))
    return false;
  return scan_version (producer + strlen (prefix), major, minor);
}
