// Blocks: the innermost block at a PC, the block tree, lookup inside one
// block with its tie-breaking rules, and the function at a PC.

#include "vorn/defs.h"
#include "vorn/block.h"

#include <gtest/gtest.h>

#include "vorn/arch-utils.h"
#include "vorn/blockframe.h"
#include "vorn/namespace.h"
#include "tests/vorn/symtab_fixture.h"

namespace {

class BlockTest : public SymtabFixture
{
};

/* A nested function's block knows the static link its reader recorded;
   other blocks have none.  */
TEST_F (BlockTest, StaticLinkOfNestedFunctions)
{
  test_unit &u = unit ("nested.c", 0x1000, 0x2000);
  symbol *outer = add_function (u, "outer", 0x1100, 0x1400);
  block *outer_block = const_cast<block *> (outer->value_block ());
  symbol *inner = add_function (u, "inner", 0x1200, 0x1300);
  const block *inner_block = inner->value_block ();
  block *scope = add_block (u, outer_block, 0x1140, 0x1180);

  dynamic_prop link;
  link.set_const_val (16);
  objfile_register_static_link (u.cu->objfile (), inner_block, &link);

  EXPECT_EQ (block_static_link (inner_block), &link);
  EXPECT_EQ (block_static_link (outer_block), nullptr);
  EXPECT_EQ (block_static_link (scope), nullptr);
  EXPECT_EQ (block_static_link (u.statics), nullptr);
}

TEST_F (BlockTest, InnermostBlockAtPc)
{
  /* The static block spans 0x1000-0x2000; f is 0x1100-0x1200 with a
     nested scope 0x1140-0x1180, g is 0x1300-0x1400.  */
  test_unit &u = unit ("a.c", 0x1000, 0x2000);
  symbol *f = add_function (u, "f", 0x1100, 0x1200);
  block *fb = const_cast<block *> (f->value_block ());
  block *nested = add_block (u, fb, 0x1140, 0x1180);
  symbol *g = add_function (u, "g", 0x1300, 0x1400);

  struct Case { CORE_ADDR pc; const block *expected; } cases[] = {
    { 0x1100, fb },
    { 0x1139, fb },
    { 0x1140, nested },
    { 0x117f, nested },
    { 0x1180, fb },
    { 0x11ff, fb },
    /* Between the functions, inside the static block.  */
    { 0x1200, u.statics },
    { 0x1250, u.statics },
    { 0x1300, g->value_block () },
    { 0x1fff, u.statics },
    /* Outside the unit.  */
    { 0x0fff, nullptr },
    { 0x2000, nullptr },
  };
  for (const Case &c : cases)
    {
      const block *b = nullptr;
      const blockvector *bv = blockvector_for_pc_sect (c.pc, nullptr, &b,
						       u.cu);
      if (c.expected == nullptr)
	EXPECT_EQ (bv, nullptr) << std::hex << c.pc;
      else
	{
	  EXPECT_EQ (bv, u.cu->blockvector ()) << std::hex << c.pc;
	  EXPECT_EQ (b, c.expected) << std::hex << c.pc;
	}
      /* The same answer through the program space's units.  */
      EXPECT_EQ (block_for_pc (c.pc), c.expected) << std::hex << c.pc;
    }

  EXPECT_EQ (find_pc_function (0x1150), f);
  EXPECT_EQ (find_pc_function (0x1250), nullptr);
  EXPECT_EQ (block_linkage_function (nested), f);
  EXPECT_EQ (get_pc_function_start (0x1150), 0x1100u);
}

TEST_F (BlockTest, TreeNavigation)
{
  test_unit &u = unit ("a.c", 0x1000, 0x2000);
  symbol *outer = add_function (u, "outer", 0x1000, 0x1100);
  block *ob = const_cast<block *> (outer->value_block ());
  /* An inlined body inside outer, with a scope of its own.  */
  symbol *inl = add_symbol (u, nullptr, "inl", VAR_DOMAIN, LOC_BLOCK,
			    func_type ());
  inl->set_is_inlined (true);
  block *ib = add_block (u, ob, 0x1010, 0x1080, inl);
  block *scope = add_block (u, ib, 0x1020, 0x1030);
  /* A nested (non-inlined) function inside outer.  */
  symbol *nested = add_symbol (u, nullptr, "nested", VAR_DOMAIN, LOC_BLOCK,
			       func_type ());
  block *nb = add_block (u, ob, 0x1090, 0x10a0, nested);

  EXPECT_EQ (block_global_block (scope), u.global);
  EXPECT_EQ (block_static_block (scope), u.statics);
  EXPECT_EQ (block_static_block (u.statics), u.statics);
  EXPECT_EQ (block_static_block (u.global), nullptr);
  EXPECT_EQ (block_global_block (nullptr), nullptr);

  EXPECT_EQ (block_linkage_function (scope), outer);
  EXPECT_EQ (block_containing_function (scope), inl);
  EXPECT_TRUE (block_inlined_p (ib));
  EXPECT_FALSE (block_inlined_p (ob));

  struct Case { const block *a, *b; bool nested, expected; } cases[] = {
    /* An inlined function between them does not interrupt.  */
    { scope, ob, false, true },
    /* A non-inlined function body is not inside its lexical parent.  */
    { nb, ob, false, false },
    { nb, ob, true, true },
    { scope, u.statics, false, false },
    { scope, u.statics, true, true },
    { ob, ob, false, true },
    { nullptr, ob, true, false },
  };
  for (const Case &c : cases)
    EXPECT_EQ (contained_in (c.a, c.b, c.nested), c.expected)
      << c.a << " in " << c.b << " nested " << c.nested;

  EXPECT_EQ (block_objfile (scope), m_objfile);
  EXPECT_EQ (block_objfile (u.global), m_objfile);
}

TEST_F (BlockTest, LookupInOneBlock)
{
  test_unit &u = unit ("a.c", 0x1000, 0x2000);
  symbol *f = add_function (u, "f", 0x1100, 0x1200);
  block *fb = const_cast<block *> (f->value_block ());

  /* A parameter and a local of one name: the local wins whatever the
     order.  */
  symbol *arg = add_symbol (u, fb, "x", VAR_DOMAIN, LOC_ARG);
  arg->set_is_argument (true);
  symbol *local = add_symbol (u, fb, "x", VAR_DOMAIN, LOC_LOCAL);
  EXPECT_EQ (block_lookup_symbol (fb, "x", symbol_name_match_type::FULL,
				  VAR_DOMAIN), local);
  /* A parameter alone is found.  */
  symbol *only_arg = add_symbol (u, fb, "y", VAR_DOMAIN, LOC_ARG);
  only_arg->set_is_argument (true);
  EXPECT_EQ (block_lookup_symbol (fb, "y", symbol_name_match_type::FULL,
				  VAR_DOMAIN), only_arg);

  /* In a static block a resolved symbol beats an unresolved one; of two
     resolved ones the first found wins.  */
  symbol *unresolved = add_symbol (u, u.statics, "v", VAR_DOMAIN,
				   LOC_UNRESOLVED);
  symbol *resolved = add_symbol (u, u.statics, "v", VAR_DOMAIN, LOC_STATIC);
  EXPECT_EQ (block_lookup_symbol (u.statics, "v",
				  symbol_name_match_type::FULL, VAR_DOMAIN),
	     resolved);
  EXPECT_EQ (block_lookup_symbol_primary (u.statics, "v", VAR_DOMAIN),
	     resolved);
  EXPECT_EQ (better_symbol (unresolved, resolved, VAR_DOMAIN), resolved);
  EXPECT_EQ (better_symbol (resolved, unresolved, VAR_DOMAIN), resolved);

  /* A C struct tag answers only its own domain.  */
  symbol *tag = add_symbol (u, u.statics, "s", STRUCT_DOMAIN, LOC_TYPEDEF);
  EXPECT_EQ (block_lookup_symbol (u.statics, "s",
				  symbol_name_match_type::FULL,
				  STRUCT_DOMAIN), tag);
  EXPECT_EQ (block_lookup_symbol (u.statics, "s",
				  symbol_name_match_type::FULL, VAR_DOMAIN),
	     nullptr);
  EXPECT_EQ (block_lookup_symbol (u.statics, "nosuch",
				  symbol_name_match_type::FULL, VAR_DOMAIN),
	     nullptr);

  /* Iteration sees every symbol once.  */
  int count = 0;
  block_iterator it;
  symbol *sym;
  ALL_BLOCK_SYMBOLS (u.statics, it, sym)
    ++count;
  EXPECT_EQ (count, 3);
}

TEST_F (BlockTest, NamespaceData)
{
  test_unit &u = unit ("a.cc", 0x1000, 0x2000, language_cplus);
  symbol *f = add_function (u, "f", 0x1100, 0x1200);
  block *fb = const_cast<block *> (f->value_block ());
  block *inner = add_block (u, fb, 0x1110, 0x1120);

  EXPECT_STREQ (block_scope (inner), "");
  EXPECT_EQ (block_using (inner), nullptr);

  block_set_scope (fb, "ns", &m_objfile->objfile_obstack);
  EXPECT_STREQ (block_scope (inner), "ns");
  EXPECT_STREQ (block_scope (fb), "ns");
  EXPECT_STREQ (block_scope (u.statics), "");

  using_direct *list = nullptr;
  add_using_directive (&list, "ns", "std", nullptr, nullptr, {}, 1,
		       &m_objfile->objfile_obstack);
  block_set_using (fb, list, &m_objfile->objfile_obstack);
  EXPECT_EQ (block_using (fb), list);
  /* Only the block's own list.  */
  EXPECT_EQ (block_using (inner), nullptr);
  EXPECT_EQ (block_using (nullptr), nullptr);
}

TEST_F (BlockTest, NonContiguousFunction)
{
  test_unit &u = unit ("a.c", 0x1000, 0x3000);
  symbol *f = add_function (u, "f", 0x1000, 0x2100);
  block *fb = const_cast<block *> (f->value_block ());
  fb->set_ranges (make_blockranges (m_objfile, { { 0x2000, 0x2100 },
						  { 0x1000, 0x1080 } }));
  EXPECT_FALSE (fb->is_contiguous ());
  EXPECT_EQ (fb->entry_pc (), 0x2000u);

  clear_pc_function_cache ();
  CORE_ADDR lo, hi;
  const block *b;
  ASSERT_TRUE (find_pc_partial_function (0x1040, nullptr, &lo, &hi, &b));
  EXPECT_EQ (lo, 0x1000u);
  EXPECT_EQ (hi, 0x1080u);
  EXPECT_EQ (b, fb);
  /* The range of the entry instead.  */
  ASSERT_TRUE (find_function_entry_range_from_pc (0x1040, nullptr, &lo, &hi));
  EXPECT_EQ (lo, 0x2000u);
  EXPECT_EQ (hi, 0x2100u);

  /* The cache answers again without the symbol tables, and forgets when
     cleared.  */
  const char *name;
  ASSERT_TRUE (find_pc_partial_function (0x1010, &name, &lo, &hi));
  EXPECT_STREQ (name, "f");
  clear_pc_function_cache ();
  ASSERT_TRUE (find_pc_partial_function (0x2010, &name, &lo, &hi));
  EXPECT_EQ (lo, 0x2000u);

  /* Nothing known: every output cleared.  */
  name = "stale";
  lo = hi = 1;
  EXPECT_FALSE (find_pc_partial_function (0x9000, &name, &lo, &hi));
  EXPECT_EQ (name, nullptr);
  EXPECT_EQ (lo, 0u);
  EXPECT_EQ (hi, 0u);

  EXPECT_EQ (find_function_type (0x2000), func_type ());
  EXPECT_EQ (find_function_type (0x2001), nullptr);
}

TEST_F (BlockTest, CallSiteMissingNamesTheSymbol)
{
  unit ("a.c", 0x1000, 0x2000);
  try
    {
      call_site_for_pc (get_current_arch (), 0x1010);
      FAIL () << "no error";
    }
  catch (const vorn_exception_error &e)
    {
      EXPECT_EQ (e.error, NO_ENTRY_VALUE_ERROR);
      EXPECT_NE (strstr (e.what (), "DW_OP_entry_value resolving cannot "
			 "find DW_TAG_call_site 0x1010 in ???"), nullptr)
	<< e.what ();
    }
}

} /* anonymous namespace */
