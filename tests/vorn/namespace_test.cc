// Using directives: one record per distinct import, newest first.

#include "vorn/defs.h"
#include "vorn/namespace.h"

#include <gtest/gtest.h>

#include <vector>

#include "vornsupport/vorn_obstack.h"

namespace {

std::vector<using_direct *>
list_of (using_direct *head)
{
  std::vector<using_direct *> result;
  for (; head != nullptr; head = head->next)
    result.push_back (head);
  return result;
}

TEST (UsingDirectives, DuplicatesAreDroppedAndDifferencesKept)
{
  auto_obstack obstack;
  using_direct *list = nullptr;
  std::vector<const char *> none;
  std::vector<const char *> ab = { "a", "b" };
  std::vector<const char *> ba = { "b", "a" };
  std::vector<const char *> a = { "a" };

  struct Case
  {
    const char *dest, *src, *alias, *declaration;
    const std::vector<const char *> *excludes;
    size_t length_after;
  } cases[] = {
    { "", "std", nullptr, nullptr, &none, 1 },
    /* The same import again.  */
    { "", "std", nullptr, nullptr, &none, 1 },
    /* Only the alias differs.  */
    { "", "std", "s", nullptr, &none, 2 },
    { "", "std", "s", nullptr, &none, 2 },
    /* A single declaration.  */
    { "", "std", nullptr, "cout", &none, 3 },
    /* Exclusions: order and count matter.  */
    { "n", "m", nullptr, nullptr, &ab, 4 },
    { "n", "m", nullptr, nullptr, &ab, 4 },
    { "n", "m", nullptr, nullptr, &ba, 5 },
    { "n", "m", nullptr, nullptr, &a, 6 },
    /* Another destination.  */
    { "n", "std", nullptr, nullptr, &none, 7 },
  };
  for (const Case &c : cases)
    {
      add_using_directive (&list, c.dest, c.src, c.alias, c.declaration,
			   *c.excludes, 1, &obstack);
      EXPECT_EQ (list_of (list).size (), c.length_after)
	<< c.dest << " " << c.src;
    }

  /* The newest record comes first, with a terminated exclusion list and
     its search mark clear.  */
  using_direct *newest = list;
  EXPECT_STREQ (newest->import_dest, "n");
  EXPECT_STREQ (newest->import_src, "std");
  EXPECT_EQ (newest->excludes[0], nullptr);
  EXPECT_EQ (newest->searched, 0);
  using_direct *with_a = newest->next;
  EXPECT_STREQ (with_a->excludes[0], "a");
  EXPECT_EQ (with_a->excludes[1], nullptr);
}

TEST (UsingDirectives, NamesAreCopiedOnlyWhenAsked)
{
  auto_obstack obstack;
  using_direct *list = nullptr;
  char src[] = "outer";
  const char *exclude = "x";
  std::vector<const char *> excludes = { exclude };

  add_using_directive (&list, "", src, nullptr, nullptr, excludes, 0,
		       &obstack);
  EXPECT_EQ (list->import_src, src);
  EXPECT_EQ (list->excludes[0], exclude);

  add_using_directive (&list, "", "other", "alias", "decl", excludes, 1,
		       &obstack);
  EXPECT_STREQ (list->import_src, "other");
  EXPECT_STREQ (list->alias, "alias");
  EXPECT_STREQ (list->declaration, "decl");
  /* Exclusions are never copied.  */
  EXPECT_EQ (list->excludes[0], exclude);
  /* After A then B the list reads B, A.  */
  EXPECT_EQ (list_of (list).size (), 2u);
  EXPECT_EQ (list->next->import_src, src);
}

} /* anonymous namespace */
