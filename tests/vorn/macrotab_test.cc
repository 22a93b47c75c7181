// Macro tables: positions in the inclusion tree, the definition in force
// at a place, #undef, enumeration, and the tables' storage kinds.

#include "vorn/macrotab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/bcache.h"
#include "vorn/macroscope.h"
#include "vorn/symtab.h"
#include "vornsupport/vorn_obstack.h"

// Builds small inclusion trees, defines and undefines macros at chosen lines, and checks what the
// queries then report. A place is a file and a line, and places are ordered as a preprocessor
// would read them: the lines of an included file come after the line that includes it and before
// the next one. Two helpers turn query results into strings for comparison. The user table is
// global, so the test that adds to it also removes its macro.
void _initialize_macroscope ();

namespace {

/* The replacement of NAME in force at (FILE, LINE), or "<none>".  */
std::string
lookup (macro_source_file *file, int line, const char *name)
{
  const macro_definition *d = macro_lookup_definition (file, line, name);
  // Returning a std::string makes the callers compare text and not pointers.
  return d != nullptr ? d->replacement : "<none>";
}

/* "NAME@LINE" of every definition macro_for_each_in_scope lists.  */
std::string
in_scope (macro_source_file *file, int line)
{
  std::string out;
  macro_for_each_in_scope (file, line,
			   [&] (const char *name, const macro_definition *,
				macro_source_file *, int def_line)
			   {
			     // Gives the line of the definition, not the line asked about. Each entry ends in
			     // a space, as in "X@5 ", and an empty scope gives an empty string.
			     out += std::string (name) + "@"
				    + std::to_string (def_line) + " ";
			   });
  return out;
}

/* A table with main.c including a.h at line 10.  */
struct table_fixture : public ::testing::Test
{
  table_fixture ()
  {
    table = new_macro_table (&pool, nullptr, nullptr);
    main_file = macro_set_main (table, "main.c");
    header = macro_include (main_file, 10, "a.h");
  }

  ~table_fixture ()
  {
    // Must come before the pool goes; the members are destroyed after this body.
    free_macro_table (table);
  }

  auto_obstack pool;
  macro_table *table;
  macro_source_file *main_file;
  macro_source_file *header;
};

TEST_F (table_fixture, DefinitionInForceByLine)
{
  macro_define_object (main_file, 5, "X", "5");
  macro_undef (main_file, 9, "X");
  macro_define_object (header, 1, "Y", "y");

  struct { macro_source_file *file; int line; const char *name;
	   const char *expected; } cases[] = {
    { main_file, 4, "X", "<none>" },
    { main_file, 5, "X", "5" },
    { main_file, 8, "X", "5" },
    { main_file, 9, "X", "<none>" },
    { header, 3, "X", "<none>" },
    /* Inside the header included at line 10: after line 10 of main.c.  */
    { main_file, 10, "Y", "<none>" },
    { header, 1, "Y", "y" },
    { main_file, 11, "Y", "y" },
    { main_file, 11, "Z", "<none>" },
  };
  for (const auto &c : cases)
    EXPECT_EQ (lookup (c.file, c.line, c.name), c.expected)
      << c.name << " at " << c.file->filename << ":" << c.line;
}

TEST_F (table_fixture, InScopeListingDiffersAtTheEdges)
{
  macro_define_object (main_file, 5, "X", "5");
  macro_undef (main_file, 9, "X");

  /* A definition made at the line is not listed there; one ended at the
     line still is.  */
  EXPECT_EQ (in_scope (main_file, 5), "");
  EXPECT_EQ (in_scope (main_file, 6), "X@5 ");
  EXPECT_EQ (in_scope (main_file, 9), "X@5 ");
  EXPECT_EQ (in_scope (main_file, 10), "");
}

TEST_F (table_fixture, RedefinitionsAndUndefinitions)
{
  /* The first definition at a position wins.  */
  macro_define_object (main_file, 3, "A", "first");
  macro_define_object (main_file, 3, "A", "second");
  EXPECT_EQ (lookup (main_file, 3, "A"), "first");

  /* A later definition takes over from its line.  */
  macro_define_object (main_file, 7, "A", "later");
  EXPECT_EQ (lookup (main_file, 6, "A"), "first");
  EXPECT_EQ (lookup (main_file, 7, "A"), "later");

  /* A define and an undef at one place cancel.  */
  macro_define_object (main_file, 20, "B", "b");
  macro_undef (main_file, 20, "B");
  int calls = 0;
  macro_for_each (table, [&] (const char *name, const macro_definition *,
			      macro_source_file *, int)
		  {
		    EXPECT_STRNE (name, "B");
		    ++calls;
		  });
  EXPECT_EQ (calls, 2);

  /* Undefining an unknown name is ignored; undefining twice keeps the
     later end.  */
  macro_undef (main_file, 30, "NEVER");
  macro_undef (main_file, 12, "A");
  macro_undef (main_file, 14, "A");
  EXPECT_EQ (lookup (main_file, 13, "A"), "<none>");
}

TEST_F (table_fixture, ForEachOrdersByNameThenPosition)
{
  macro_define_function (main_file, 8, "F", 2,
			 std::vector<const char *> { "a", "b" }.data (),
			 "a+b");
  macro_define_object (main_file, 2, "F", "early");
  macro_define_object (header, 1, "E", "e");
  macro_undef (main_file, 4, "F");

  std::string order;
  macro_for_each (table, [&] (const char *name, const macro_definition *d,
			      macro_source_file *file, int line)
		  {
		    order += std::string (name) + "@" + file->filename + ":"
			     + std::to_string (line) + "=" + d->replacement
			     + " ";
		  });
  EXPECT_EQ (order, "E@a.h:1=e F@main.c:2=early F@main.c:8=a+b ");

  const macro_definition *f = macro_lookup_definition (main_file, 9, "F");
  ASSERT_NE (f, nullptr);
  EXPECT_EQ (f->kind, macro_function_like);
  ASSERT_EQ (f->argc, 2);
  EXPECT_STREQ (f->argv[1], "b");

  int line = 0;
  EXPECT_EQ (macro_definition_location (main_file, 9, "F", &line), main_file);
  EXPECT_EQ (line, 8);
  EXPECT_EQ (macro_definition_location (main_file, 5, "F", &line), nullptr);
}

TEST_F (table_fixture, InclusionsAtOneLineMoveDown)
{
  macro_source_file *b = macro_include (main_file, 20, "b.h");
  macro_source_file *c = macro_include (main_file, 20, "c.h");
  macro_source_file *d = macro_include (main_file, 20, "d.h");
  EXPECT_EQ (b->included_at_line, 20);
  EXPECT_EQ (c->included_at_line, 21);
  EXPECT_EQ (d->included_at_line, 22);

  /* The children stay sorted by line.  */
  std::vector<int> lines;
  for (macro_source_file *f = main_file->includes; f != nullptr;
       f = f->next_included)
    lines.push_back (f->included_at_line);
  // The 10 is the fixture's own a.h.
  EXPECT_EQ (lines, (std::vector<int> { 10, 20, 21, 22 }));
}

TEST_F (table_fixture, LookupInclusionPrefersTheShallowest)
{
  macro_source_file *deep = macro_include (header, 1, "common.h");
  macro_source_file *shallow = macro_include (main_file, 30, "common.h");
  EXPECT_EQ (deep->included_by, header);
  // One step down beats two, although the deeper file was added first and sits at an earlier line.
  // From the header, only the deeper one can be reached.
  EXPECT_EQ (macro_lookup_inclusion (main_file, "common.h"), shallow);
  EXPECT_EQ (macro_lookup_inclusion (header, "common.h"), deep);
  // The search includes the file it starts from.
  EXPECT_EQ (macro_lookup_inclusion (main_file, "main.c"), main_file);
  EXPECT_EQ (macro_lookup_inclusion (main_file, "none.h"), nullptr);
}

TEST_F (table_fixture, SpecialMacrosFollowTheQueriedPlace)
{
  macro_define_special (table);
  EXPECT_EQ (lookup (main_file, 12, "__LINE__"), "12");
  // Counts lines in the header itself, not from the line of main.c that includes it.
  EXPECT_EQ (lookup (header, 3, "__LINE__"), "3");
  // The quotes are part of the replacement.
  EXPECT_EQ (lookup (header, 3, "__FILE__"), "\"a.h\"");
}

TEST (MacroTableTest, UserTableReplacesRedefinitions)
{
  if (macro_user_macros == nullptr)
    _initialize_macroscope ();
  macro_source_file *user = macro_main (macro_user_macros);

  macro_define_object (user, -1, "PI", "3");
  // Same place as the first definition, but here the new one wins; in a program table the first
  // one stays.
  macro_define_object (user, -1, "PI", "3.14");
  EXPECT_EQ (lookup (user, -1, "PI"), "3.14");
  // The table is shared with later tests, which must not find PI.
  macro_undef (user, -1, "PI");
  EXPECT_EQ (lookup (user, -1, "PI"), "<none>");
}

TEST (MacroTableTest, PooledAndCachedTablesShareTheirTexts)
{
  auto_obstack pool;
  vorn::bcache cache;
  compunit_symtab cust;
  cust.set_dirname ("/src");

  macro_table *t = new_macro_table (&pool, &cache, &cust);
  macro_source_file *m = macro_set_main (t, "main.c");
  macro_source_file *abs = macro_include (m, 2, "/usr/include/x.h");
  macro_define_object (m, 1, "A", "same");
  macro_define_object (abs, 1, "B", "same");
  macro_define_function (m, 3, "F", 1,
			 std::vector<const char *> { "x" }.data (), "x");

  const macro_definition *a = macro_lookup_definition (m, 5, "A");
  const macro_definition *b = macro_lookup_definition (m, 5, "B");
  ASSERT_NE (a, nullptr);
  ASSERT_NE (b, nullptr);
  /* Interned texts are one copy.  */
  EXPECT_EQ (a->replacement, b->replacement);

  // A relative name gets the directory of the symtab put in front, while the absolute one below
  // stays as it is.
  EXPECT_EQ (macro_source_fullname (m), "/src/main.c");
  EXPECT_EQ (macro_source_fullname (abs), "/usr/include/x.h");
  // The pool and the cache were declared earlier in this test and are still alive here; they are
  // destroyed when it ends.
  free_macro_table (t);
}

} // namespace
