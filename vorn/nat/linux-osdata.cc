// Operating-system data of Linux from /proc.

#include "vorn/defs.h"
#include "vorn/nat/linux-osdata.h"

#include <string>

#include "vornsupport/filestuff.h"

int
linux_common_core_of_thread (ptid_t ptid)
{
  char filename[sizeof ("/proc//task//stat") + 2 * 20 + 1];

  xsnprintf (filename, sizeof (filename), "/proc/%lld/task/%lld/stat",
	     (long long) ptid.pid (), (long long) ptid.lwp ());

  std::optional<std::string> content = read_text_file_to_string (filename);
  if (!content.has_value ())
    return -1;

  /* The command name may hold spaces and parentheses: count the fields
     from the last closing parenthesis, which ends it.  */
  size_t pos = content->rfind (')');
  if (pos == std::string::npos)
    return -1;

  /* The processor is field 39; the one after the name is field 3.  */
  const char *p = content->c_str () + pos + 1;
  for (int field = 3; field < 39; field++)
    {
      while (*p == ' ')
	p++;
      while (*p != ' ' && *p != '\0')
	p++;
      if (*p == '\0')
	return -1;
    }

  char *end;
  long core = strtol (p, &end, 10);
  if (end == p)
    return -1;
  return core;
}
