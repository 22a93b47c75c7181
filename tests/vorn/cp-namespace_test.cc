// C++ namespace lookup over hand-built symbol tables: the enclosing
// namespaces of a scope from the innermost out, using directives with
// their exclusions, cyclic imports, anonymous namespaces, local statics
// reached through a function's name, and the implicit imports of
// anonymous namespaces.

#include "vorn/cp-support.h"

#include <gtest/gtest.h>

#include "vorn/language.h"
#include "vorn/namespace.h"
#include "symtab_fixture.h"

namespace {

class CpNamespaceTest : public SymtabFixture
{
protected:
  /* NAME as the C++ language's non-local lookup finds it from BLOCK: the
     symbol's name, or "<none>".  */
  std::string nonlocal (const char *name, const block *blk)
  {
    block_symbol bs
      = cp_lookup_symbol_nonlocal (language_def (language_cplus), name, blk,
				   VAR_DOMAIN);
    return bs.symbol != nullptr ? bs.symbol->natural_name () : "<none>";
  }

  /* A using directive of BLK importing SRC into DEST.  */
  void import (block *blk, const char *dest, const char *src,
	       std::vector<const char *> excludes = {},
	       const char *alias = nullptr)
  {
    using_direct *list = block_using (blk);
    add_using_directive (&list, dest, src, alias, nullptr, excludes, 1,
			 &m_objfile->objfile_obstack);
    block_set_using (blk, list, &m_objfile->objfile_obstack);
  }
};

TEST_F (CpNamespaceTest, InnermostNamespaceFirst)
{
  test_unit &u = unit ("a.cc", 0x1000, 0x2000, language_cplus);
  add_symbol (u, u.global, "x");
  add_symbol (u, u.global, "A::x");
  add_symbol (u, u.global, "A::B::x");
  add_symbol (u, u.global, "A::y");
  add_symbol (u, u.global, "z");
  symbol *f = add_function (u, "A::B::f", 0x1100, 0x1200);
  block *body = (block *) f->value_block ();
  block_set_scope (body, "A::B", &m_objfile->objfile_obstack);

  EXPECT_EQ (nonlocal ("x", body), "A::B::x");
  EXPECT_EQ (nonlocal ("y", body), "A::y");
  EXPECT_EQ (nonlocal ("z", body), "z");
  EXPECT_EQ (nonlocal ("w", body), "<none>");
  /* Outside the namespace only the global one.  */
  EXPECT_EQ (nonlocal ("x", u.statics), "x");
}

TEST_F (CpNamespaceTest, UsingDirectivesAndExclusions)
{
  test_unit &u = unit ("b.cc", 0x3000, 0x4000, language_cplus);
  add_symbol (u, u.global, "N::y");
  add_symbol (u, u.global, "N::hidden");
  symbol *f = add_function (u, "g", 0x3100, 0x3200);
  block *body = (block *) f->value_block ();
  import (body, "", "N", { "hidden" });

  EXPECT_EQ (nonlocal ("y", body), "N::y");
  EXPECT_EQ (nonlocal ("hidden", body), "<none>");
  /* A block without the directive does not see N's names.  */
  EXPECT_EQ (nonlocal ("y", u.statics), "<none>");

  block_symbol bs = cp_lookup_symbol_namespace ("N", "y", u.statics,
						VAR_DOMAIN);
  ASSERT_NE (bs.symbol, nullptr);
  EXPECT_STREQ (bs.symbol->natural_name (), "N::y");
}

TEST_F (CpNamespaceTest, CyclicImportsEnd)
{
  test_unit &u = unit ("c.cc", 0x5000, 0x6000, language_cplus);
  add_symbol (u, u.global, "Q::found");
  symbol *f = add_function (u, "h", 0x5100, 0x5200);
  block *body = (block *) f->value_block ();
  import (body, "", "P");
  import (body, "P", "Q");
  import (body, "Q", "P");

  EXPECT_EQ (nonlocal ("found", body), "Q::found");
  EXPECT_EQ (nonlocal ("missing", body), "<none>");
  /* Every mark is clear again.  */
  for (using_direct *d = block_using (body); d != nullptr; d = d->next)
    EXPECT_EQ (d->searched, 0);
}

TEST_F (CpNamespaceTest, LocalStaticThroughTheFunctionName)
{
  test_unit &u = unit ("d.cc", 0x7000, 0x8000, language_cplus);
  symbol *f = add_function (u, "counter", 0x7100, 0x7200);
  add_symbol (u, (block *) f->value_block (), "s");

  EXPECT_EQ (nonlocal ("counter::s", u.statics), "s");
  EXPECT_EQ (nonlocal ("counter::t", u.statics), "<none>");
}

TEST_F (CpNamespaceTest, AnonymousNamespacesStayInTheirFile)
{
  test_unit &one = unit ("e1.cc", 0x9000, 0xa000, language_cplus);
  test_unit &two = unit ("e2.cc", 0xa000, 0xb000, language_cplus);
  add_symbol (one, one.global, "(anonymous namespace)::v");
  EXPECT_TRUE (cp_is_in_anonymous ("(anonymous namespace)::v"));
  EXPECT_FALSE (cp_is_in_anonymous ("A::v"));

  block_symbol mine = cp_lookup_symbol_namespace ("(anonymous namespace)",
						  "v", one.statics,
						  VAR_DOMAIN);
  EXPECT_NE (mine.symbol, nullptr);
  block_symbol other = cp_lookup_symbol_namespace ("(anonymous namespace)",
						   "v", two.statics,
						   VAR_DOMAIN);
  EXPECT_EQ (other.symbol, nullptr);
}

TEST_F (CpNamespaceTest, ScanForAnonymousNamespaces)
{
  test_unit &u = unit ("f.cc", 0xc000, 0xd000, language_cplus);
  /* As the compiler mangles A::(anonymous namespace)::x and
     (anonymous namespace)::y.  */
  symbol *sym = add_symbol (u, u.global, "_ZN1A12_GLOBAL__N_11xE",
			    VAR_DOMAIN, LOC_STATIC, nullptr, language_cplus);
  symbol *top = add_symbol (u, u.global, "_ZN12_GLOBAL__N_11yE",
			    VAR_DOMAIN, LOC_STATIC, nullptr, language_cplus);
  ASSERT_STREQ (sym->natural_name (), "A::(anonymous namespace)::x");

  using_direct *list = nullptr;
  cp_scan_for_anonymous_namespaces (&list, sym, m_objfile);
  cp_scan_for_anonymous_namespaces (&list, top, m_objfile);

  std::vector<std::pair<std::string, std::string>> imports;
  for (using_direct *d = list; d != nullptr; d = d->next)
    imports.emplace_back (d->import_dest, d->import_src);
  std::sort (imports.begin (), imports.end ());
  const std::vector<std::pair<std::string, std::string>> expected = {
    { "", "(anonymous namespace)" },
    { "A", "A::(anonymous namespace)" },
  };
  EXPECT_EQ (imports, expected);
}

} // namespace
