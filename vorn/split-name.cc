// Cutting qualified names into components: C++ scopes, dotted names and
// GNAT-encoded names.

#include "vorn/defs.h"
#include "vorn/split-name.h"

#include "vorn/cp-support.h"

/* Split NAME at every occurrence of SEP, keeping empty components.  */

static std::vector<std::string_view>
split_at (std::string_view name, std::string_view sep)
{
  std::vector<std::string_view> result;
  size_t start = 0;
  for (;;)
    {
      size_t pos = name.find (sep, start);
      if (pos == std::string_view::npos)
	break;
      result.push_back (name.substr (start, pos - start));
      // Resuming just past the separator makes adjacent separators yield an empty view: "a..b" cut
      // at "." gives "a", "" and "b".
      start = pos + sep.size ();
    }
  // The tail is pushed even when empty, so the result has at least one component; after a trailing
  // separator, start equals the size, which substr accepts.
  result.push_back (name.substr (start));
  return result;
}

std::vector<std::string_view>
split_name (const char *name, split_style style)
{
  std::string_view whole (name);

  switch (style)
    {
    case split_style::CXX:
      {
	std::vector<std::string_view> result;
	size_t start = 0;
	for (;;)
	  {
	    size_t len = cp_find_first_component (name + start);
	    size_t end = start + len;
	    if (name[end] == '\0')
	      break;
	    vorn_assert (name[end] == ':');
	    result.push_back (whole.substr (start, len));
	    // Steps over both colons: for "A::b", end is 1 and the next component starts at 3.
	    start = end + 2;
	  }
	result.push_back (whole.substr (start));
	return result;
      }

    case split_style::DOT:
      return split_at (whole, ".");

    case split_style::UNDERSCORE:
      // Matching is leftmost, so "a___b" gives "a" and "_b".
      return split_at (whole, "__");

    case split_style::NONE:
    default:
      return { whole };
    }
}
