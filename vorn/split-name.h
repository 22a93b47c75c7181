// Cutting a qualified symbol name into its components by the convention of
// its language, without copying.
#pragma once

#include <string_view>
#include <vector>

enum class split_style
{
  /* The name is one component.  */
  NONE,
  /* "::" at the top level, as in C++.  */
  CXX,
  /* ".".  */
  DOT,
  /* "__", the GNAT encoding.  */
  UNDERSCORE,
};

/* The components of the NUL-terminated NAME, outermost first; each is a
   view into NAME.  */
extern std::vector<std::string_view> split_name (const char *name,
						 split_style style);
