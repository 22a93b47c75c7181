// GNAT's name encoding as the Ada support reads and writes it: decoding
// linkage names for display, encoding typed names, how a typed name is
// prepared for lookup, and which linkage names a wild name matches.

#include <gtest/gtest.h>

#include <string>

#include "vorn/ada-lang.h"
#include "vorn/symtab.h"
#include "vornsupport/common-exceptions.h"

namespace {

TEST (AdaNames, DecodeLinkageNames)
{
  struct Case
  {
    const char *encoded;
    const char *decoded;
  };
  const Case cases[] = {
    { "pck__foo__2", "pck.foo" },
    { "_ada_main", "main" },
    /* Suffixes of helper types and block-local names go.  */
    { "pck__t___XVE", "pck.t" },
    { "pck__B_12__x", "pck.x" },
    { "pck__obj__procN__1", "pck.obj.proc" },
    { "task1TKB", "task1" },
    { "pck__Oadd", "pck.\"+\"" },
    { "foo.cold", "foo[cold]" },
    /* What no encoding explains is shown verbatim.  */
    { "Foo", "<Foo>" },
    { "_kernel_entry", "<_kernel_entry>" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.encoded);
      EXPECT_EQ (ada_decode (c.encoded), c.decoded);
    }
}

TEST (AdaNames, EncodeTypedNames)
{
  EXPECT_EQ (ada_encode ("pck.foo"), "pck__foo");
  EXPECT_EQ (ada_encode ("Pck.Foo"), "pck__foo");
  EXPECT_EQ (ada_encode ("pck.\"+\""), "pck__Oadd");
  /* An operator GNAT has no encoding for.  */
  EXPECT_EQ (ada_encode_1 ("\"@\"", false), "");
  try
    {
      ada_encode ("\"@\"");
      ADD_FAILURE () << "no error";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (), "invalid Ada operator name: \"@\"");
    }
}

TEST (AdaNames, TypedNamesPreparedForLookup)
{
  struct Case
  {
    const char *typed;
    const char *lookup;
    bool wild, verbatim, standard;
  };
  const Case cases[] = {
    { "Foo", "foo", true, false, false },
    { "Pck.Foo", "pck__foo", false, false, false },
    { "pck__Foo", "pck__Foo", false, false, false },
    { "<Foo>", "Foo", false, true, false },
    { "Standard.Integer", "integer", false, false, true },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.typed);
      lookup_name_info name (c.typed, name_match_type_from_name (c.typed));
      const ada_lookup_name_info &ada = name.ada ();
      EXPECT_EQ (ada.lookup_name (), c.lookup);
      EXPECT_EQ (ada.wild_match_p (), c.wild);
      EXPECT_EQ (ada.verbatim_p (), c.verbatim);
      EXPECT_EQ (ada.standard_p (), c.standard);
    }
}

TEST (AdaNames, WildNameMatchesQualifiedAndBlockLocalNames)
{
  struct Case
  {
    const char *linkage;
    bool matches;
  };
  const Case cases[] = {
    { "pck__foo", true },
    { "pck__inner__foo__2", true },
    { "_ada_foo", true },
    { "pck__B_1__foo", true },
    { "pck__B_3__foo", true },
    { "pck__food", false },
    { "pck__Foo__x", false },
    { "pckfoo", false },
  };
  lookup_name_info name ("foo", symbol_name_match_type::WILD);
  symbol_name_matcher_ftype *matcher = ada_get_symbol_name_matcher (name);
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.linkage);
      EXPECT_EQ (matcher (c.linkage, name, nullptr), c.matches);
    }
}

} // namespace
