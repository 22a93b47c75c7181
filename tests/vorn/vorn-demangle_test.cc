// Demangling in the C++ language agrees with the toolchain's c++filt.

#include "vorn/defs.h"
#include "vorn/vorn-demangle.h"

#include <gtest/gtest.h>

#include <demangle.h>

#include <cstdio>
#include <string>

#include "vorn/language.h"

namespace {

/* What c++filt prints for NAME, without the newline.  */
std::string
cxxfilt (const std::string &name)
{
  // The single quotes keep the shell from interpreting the name, so NAME must not contain one
  // itself.
  std::string cmd = "c++filt '" + name + "'";
  FILE *p = popen (cmd.c_str (), "r");
  // If the command cannot be started the result is empty, which makes the caller's comparison fail
  // instead of passing unnoticed.
  if (p == nullptr)
    return "";
  std::string out;
  char buf[512];
  size_t n;
  while ((n = fread (buf, 1, sizeof buf, p)) > 0)
    out.append (buf, n);
  pclose (p);
  while (!out.empty () && out.back () == '\n')
    out.pop_back ();
  return out;
}

TEST (Demangle, CplusAgreesWithCxxfilt)
{
  const char *names[] = {
    "_ZN3foo3barEi",
    "_ZNK3Foo3getEv",
    "_ZN2ns5ClassC2ERKS0_",
    "_ZNSt6vectorIiSaIiEE9push_backERKi",
    "_ZplRK3VecS1_",
    "_Z3maxIdET_S0_S0_",
    "_ZN12_GLOBAL__N_14helpEv",
  };
  const language_defn *cxx = language_def (language_cplus);
  for (const char *name : names)
    {
      // The flags ask for parameter lists and qualifiers such as const, which c++filt prints too;
      // without them the texts would differ.
      vorn::unique_xmalloc_ptr<char> got
	= language_demangle (cxx, name, DMGL_PARAMS | DMGL_ANSI);
      // Stops the test here on null, since a std::string must not be built from a null pointer.
      ASSERT_NE (got, nullptr) << name;
      EXPECT_EQ (std::string (got.get ()), cxxfilt (name)) << name;
    }

  /* C has no demangler; a plain name does not demangle.  */
  EXPECT_EQ (language_demangle (language_def (language_c), names[0],
				DMGL_PARAMS | DMGL_ANSI), nullptr);
  EXPECT_EQ (language_demangle (cxx, "main", DMGL_PARAMS | DMGL_ANSI),
	     nullptr);
}

TEST (Demangle, CplusMarkers)
{
  // Either character can act as a marker, while the terminating zero must not count as one.
  for (char c : { '$', '.' })
    EXPECT_TRUE (is_cplus_marker (c)) << c;
  for (char c : { '\0', '_', 'a', ':' })
    EXPECT_FALSE (is_cplus_marker (c)) << (int) c;
}

} /* anonymous namespace */
