// The windows of children a front end asks for, restricted to the
// children there are, and whether more exist beyond a window.

#include "vorn/varobj.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST (VarobjTest, RestrictRange)
{
  struct Case
  {
    int children, from, to;
    int want_from, want_to;
  };
  const Case cases[] = {
    { 10, 5, 2, 2, 2 },
    { 10, 12, 20, 10, 10 },
    { 10, -1, 3, 0, 10 },
    { 10, 2, -1, 0, 10 },
    { 10, 0, 2, 0, 2 },
    { 0, 0, 2, 0, 0 },
    { 3, 3, 3, 3, 3 },
  };
  for (const Case &c : cases)
    {
      std::vector<varobj *> children (c.children, nullptr);
      int from = c.from, to = c.to;
      varobj_restrict_range (children, &from, &to);
      EXPECT_EQ (from, c.want_from) << c.children << " " << c.from << " "
				    << c.to;
      EXPECT_EQ (to, c.want_to) << c.children << " " << c.from << " " << c.to;
    }
}

TEST (VarobjTest, HasMore)
{
  varobj var;
  var.children.assign (5, nullptr);

  struct Case
  {
    int to;
    bool more;
  };
  const Case cases[] = { { 2, true }, { 4, true }, { 5, false },
			 { 9, false }, { -1, false } };
  for (const Case &c : cases)
    EXPECT_EQ (varobj_has_more (&var, c.to), c.more) << c.to;
}

} // namespace
