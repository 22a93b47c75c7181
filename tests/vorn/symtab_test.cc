// Symbols and symbol tables: names and lookup names, symbol lookup through
// blocks and object files with its cache, line queries, symtabs by file
// name and the symbol search engine.

#include "vorn/defs.h"
#include "vorn/symtab.h"

#include <gtest/gtest.h>

#include "vorn/arch-utils.h"
#include "vorn/blockframe.h"
#include "vorn/completer.h"
#include "vorn/language.h"
#include "vorn/objfiles.h"
#include "vorn/source.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "tests/vorn/symtab_fixture.h"

namespace {

class SymtabTest : public SymtabFixture
{
protected:
  /* NAME from BLOCK without asking about members of "this".  */
  static symbol *fot_free_lookup (const block *block, const char *name)
  {
    return lookup_symbol_in_language (name, block, VAR_DOMAIN,
				      language_cplus, nullptr).symbol;
  }

  void SetUp () override
  {
    SymtabFixture::SetUp ();
    symbol_cache_flush (current_program_space);
  }

  void TearDown () override
  {
    symbol_cache_flush (current_program_space);
    SymtabFixture::TearDown ();
  }

  static std::vector<std::string>
  names_of (const std::vector<symbol_search> &results)
  {
    std::vector<std::string> names;
    for (const symbol_search &r : results)
      names.push_back (r.symbol != nullptr ? r.symbol->print_name ()
		       : r.msymbol.minsym->print_name ());
    return names;
  }
};

TEST_F (SymtabTest, NamesAreComputedOncePerLinkageName)
{
  test_unit &u = unit ("a.cc", 0x1000, 0x2000, language_auto);
  symbol *a = add_symbol (u, nullptr, "_ZN2ns4funcEi");
  symbol *b = add_symbol (u, nullptr, "_ZN2ns4funcEi");
  EXPECT_EQ (a->linkage_name (), b->linkage_name ());
  EXPECT_EQ (a->demangled_name (), b->demangled_name ());
  /* An auto symbol with a C++ mangled name became C++.  */
  EXPECT_EQ (a->language (), language_cplus);
  EXPECT_STREQ (a->natural_name (), "ns::func(int)");
  EXPECT_STREQ (a->search_name (), "ns::func(int)");

  test_unit &c = unit ("b.c", 0x2000, 0x3000, language_c);
  symbol *plain = add_symbol (c, nullptr, "counter");
  EXPECT_STREQ (plain->natural_name (), "counter");
  EXPECT_EQ (plain->demangled_name (), nullptr);
  /* A C++ symbol whose name does not demangle.  */
  symbol *cxx = add_symbol (u, nullptr, "plain_cxx", VAR_DOMAIN, LOC_STATIC,
			    nullptr, language_cplus);
  EXPECT_STREQ (cxx->natural_name (), "plain_cxx");
}

TEST_F (SymtabTest, LookupNameForms)
{
  /* Parameters ignored: the C++ form drops the list, except for search
     names, which are used as given.  */
  lookup_name_info full ("ns::f(int)", symbol_name_match_type::FULL, false,
			 true);
  EXPECT_EQ (full.cplus ().lookup_name (), "ns::f");
  lookup_name_info search ("ns::f(int)", symbol_name_match_type::SEARCH_NAME,
			   false, true);
  EXPECT_EQ (search.cplus ().lookup_name (), "");
  lookup_name_info plain ("ns::f", symbol_name_match_type::FULL);
  EXPECT_EQ (plain.cplus ().lookup_name (), "ns::f");

  /* A mangled name is looked up as its demangled form.  */
  std::string storage;
  EXPECT_STREQ (demangle_for_lookup ("_ZN2ns1fEv", language_cplus, storage),
		"ns::f()");
  /* A name that does not demangle comes back as the same pointer.  */
  storage.clear ();
  const char *name = "counter";
  EXPECT_EQ (demangle_for_lookup (name, language_cplus, storage), name);
  EXPECT_TRUE (storage.empty ());
  EXPECT_EQ (demangle_for_lookup (name, language_c, storage), name);

  /* The hash is cached per language.  */
  EXPECT_EQ (plain.search_name_hash (language_c),
	     search_name_hash (language_c, "ns::f"));
  EXPECT_TRUE (lookup_name_info::match_any ().completion_mode ());
}

TEST_F (SymtabTest, OldStyleMethodNames)
{
  struct vornarch *arch = get_current_arch ();
  struct type *foo = arch_composite_type (arch, "Foo", TYPE_CODE_STRUCT);
  ALLOCATE_CPLUS_STRUCT_TYPE (foo);
  static fn_field methods[2] = {};
  methods[0].physname = "i";
  methods[0].is_const = 1;
  methods[1].physname = "_ZN3Foo3barEv";
  static fn_fieldlist lists[3] = {
    { "bar", 2, methods },
    { "Foo", 1, methods },
    { "operator+", 1, methods },
  };
  TYPE_CPLUS_SPECIFIC (foo)->fn_fieldlists = lists;
  TYPE_CPLUS_SPECIFIC (foo)->nfn_fields = 3;

  struct { int method, signature; const char *expected; } cases[] = {
    { 0, 0, "bar__C3Fooi" },
    /* A constructor leaves its name out.  */
    { 1, 0, "__C3Fooi" },
    /* Full mangled names and operators are kept.  */
    { 0, 1, "_ZN3Foo3barEv" },
    { 2, 0, "i" },
  };
  for (const auto &c : cases)
    {
      vorn::unique_xmalloc_ptr<char> name
	(vorn_mangle_name (foo, c.method, c.signature));
      EXPECT_STREQ (name.get (), c.expected) << c.method << c.signature;
    }
}

TEST_F (SymtabTest, PrimaryFiletab)
{
  test_unit &u = unit ("a.c", 0x1000, 0x2000);
  symtab *second = add_file (u, "b.h");
  symtab *third = add_file (u, "c.h");
  u.cu->set_primary_filetab (u.file);
  EXPECT_EQ (u.cu->primary_filetab (), u.file);
  u.cu->set_primary_filetab (third);
  std::vector<symtab *> order;
  for (symtab *s : u.cu->filetabs ())
    order.push_back (s);
  EXPECT_EQ (order, (std::vector<symtab *> { third, u.file, second }));
  /* Appending still goes to the end.  */
  symtab *fourth = add_file (u, "d.h");
  order.clear ();
  for (symtab *s : u.cu->filetabs ())
    order.push_back (s);
  EXPECT_EQ (order.back (), fourth);
}

TEST_F (SymtabTest, ScopesOfLookup)
{
  test_unit &u = unit ("a.c", 0x1000, 0x2000);
  symbol *global_x = add_symbol (u, u.global, "x");
  symbol *f = add_function (u, "f", 0x1100, 0x1200);
  block *fb = const_cast<block *> (f->value_block ());
  symbol *local_x = add_symbol (u, fb, "x", VAR_DOMAIN, LOC_LOCAL);
  symbol *caller_only = add_symbol (u, fb, "caller_only", VAR_DOMAIN,
				    LOC_LOCAL);
  /* An inlined callee inside f.  */
  symbol *inl = add_symbol (u, nullptr, "inl", VAR_DOMAIN, LOC_BLOCK,
			    func_type ());
  inl->set_is_inlined (true);
  block *ib = add_block (u, fb, 0x1140, 0x1180, inl);
  symbol *file_static = add_symbol (u, u.statics, "file_static");

  struct Case
  {
    const char *name;
    const block *from;
    symbol *expected;
    const block *expected_block;
  } cases[] = {
    /* A local shadows the global.  */
    { "x", fb, local_x, fb },
    /* From the inlined callee the caller's locals are not visible.  */
    { "x", ib, global_x, u.global },
    { "caller_only", fb, caller_only, fb },
    { "caller_only", ib, nullptr, nullptr },
    { "file_static", ib, file_static, u.statics },
    { "x", nullptr, global_x, u.global },
    { "nosuch", fb, nullptr, nullptr },
  };
  for (const Case &c : cases)
    {
      block_symbol bs = lookup_symbol_in_language (c.name, c.from, VAR_DOMAIN,
						   language_c, nullptr);
      EXPECT_EQ (bs.symbol, c.expected) << c.name;
      EXPECT_EQ (bs.block, c.expected_block) << c.name;
    }
}

TEST_F (SymtabTest, MembersOfThisShadowGlobals)
{
  struct vornarch *arch = get_current_arch ();
  struct type *int_t = builtin_type (arch)->builtin_int;
  struct type *base = arch_composite_type (arch, "Base", TYPE_CODE_STRUCT);
  append_composite_type_field (base, "b", int_t);
  struct type *derived = arch_composite_type (arch, "Derived",
					      TYPE_CODE_STRUCT);
  append_composite_type_field (derived, "Base", base);
  append_composite_type_field (derived, "m", int_t);
  ALLOCATE_CPLUS_STRUCT_TYPE (derived);
  TYPE_CPLUS_SPECIFIC (derived)->n_baseclasses = 1;

  test_unit &u = unit ("m.cc", 0x1000, 0x2000, language_cplus);
  symbol *global_m = add_symbol (u, u.global, "m");
  symbol *method = add_function (u, "Derived::f", 0x1100, 0x1200);
  block *mb = const_cast<block *> (method->value_block ());
  symbol *self = add_symbol (u, mb, "this", VAR_DOMAIN, LOC_ARG,
			     lookup_pointer_type (derived));
  self->set_is_argument (true);

  struct { const char *name; domain_enum domain; bool member; } cases[] = {
    { "m", VAR_DOMAIN, true },
    /* Through the base class.  */
    { "b", VAR_DOMAIN, true },
    /* A tag lookup does not look at members.  */
    { "m", STRUCT_DOMAIN, false },
    { "nosuch", VAR_DOMAIN, false },
  };
  for (const auto &c : cases)
    {
      field_of_this_result fot;
      block_symbol bs = lookup_symbol_in_language (c.name, mb, c.domain,
						   language_cplus, &fot);
      if (c.member)
	{
	  EXPECT_EQ (bs.symbol, nullptr) << c.name;
	  ASSERT_NE (fot.type, nullptr) << c.name;
	  EXPECT_STREQ (fot.field->name (), c.name);
	}
      else
	EXPECT_EQ (fot.type, nullptr) << c.name;
    }
  EXPECT_EQ (fot_free_lookup (mb, "m"), global_m);
}

TEST_F (SymtabTest, GlobalsOfSeveralObjectFiles)
{
  test_unit &u1 = unit ("one.c", 0x1000, 0x2000);
  symbol *one = add_symbol (u1, u1.global, "shared");
  objfile *second = make_objfile ("second-objfile");
  test_unit &u2 = unit ("two.c", 0x3000, 0x4000, language_c, second);
  symbol *two = add_symbol (u2, u2.global, "shared");
  symbol *g2 = add_function (u2, "g2", 0x3100, 0x3200);

  /* The search order visits the first object file first ...  */
  EXPECT_EQ (lookup_global_symbol ("shared", nullptr, VAR_DOMAIN).symbol,
	     one);
  /* ... but a block of the second prefers its own definition.  */
  EXPECT_EQ (lookup_global_symbol ("shared", g2->value_block (),
				   VAR_DOMAIN).symbol, two);
  EXPECT_EQ (lookup_symbol_in_objfile (second, GLOBAL_BLOCK, "shared",
				       VAR_DOMAIN).symbol, two);
}

TEST_F (SymtabTest, TagsAnswerVariableLookupsInCplusOnly)
{
  test_unit &c = unit ("a.c", 0x1000, 0x2000, language_c);
  add_symbol (c, c.global, "ctag", STRUCT_DOMAIN, LOC_TYPEDEF);
  test_unit &cxx = unit ("b.cc", 0x2000, 0x3000, language_cplus);
  symbol *cxxtag = add_symbol (cxx, cxx.global, "cxxtag", STRUCT_DOMAIN,
			       LOC_TYPEDEF);

  EXPECT_EQ (lookup_global_symbol ("ctag", nullptr, VAR_DOMAIN).symbol,
	     nullptr);
  EXPECT_EQ (lookup_global_symbol ("cxxtag", nullptr, VAR_DOMAIN).symbol,
	     cxxtag);
  EXPECT_TRUE (symbol_matches_domain (language_cplus, STRUCT_DOMAIN,
				      VAR_DOMAIN));
  EXPECT_FALSE (symbol_matches_domain (language_c, STRUCT_DOMAIN,
				       VAR_DOMAIN));
  EXPECT_FALSE (symbol_matches_domain (language_cplus, VAR_DOMAIN,
				       STRUCT_DOMAIN));
}

/* A listing resolves each opaque structure through an index of the units
   that may define it; its answers must be those of the walk of every
   unit, also after units are added or grow during the listing.  */
TEST_F (SymtabTest, ListingFindsTheDefinitionsAWalkOfEveryUnitFinds)
{
  vornarch *arch = get_current_arch ();
  auto opaque = [&] (const char *name)
    {
      struct type *t = arch_composite_type (arch, name, TYPE_CODE_STRUCT);
      t->set_is_stub (true);
      t->set_stub_is_supported (true);
      return t;
    };
  auto complete = [&] (const char *name)
    {
      struct type *t = arch_composite_type (arch, name, TYPE_CODE_STRUCT);
      append_composite_type_field (t, "x", int_type ());
      return t;
    };

  /* Units are walked newest first: for "both" the C++ unit made last
     wins, for "twice" the later of two static definitions.  */
  test_unit &a = unit ("a.c", 0x1000, 0x2000, language_c);
  add_symbol (a, a.statics, "only_static", STRUCT_DOMAIN, LOC_TYPEDEF,
	      opaque ("only_static"));
  struct type *twice_old = complete ("twice");
  add_symbol (a, a.statics, "twice", STRUCT_DOMAIN, LOC_TYPEDEF, twice_old);
  add_symbol (a, a.global, "both", STRUCT_DOMAIN, LOC_TYPEDEF,
	      complete ("both"));
  test_unit &b = unit ("b.c", 0x2000, 0x3000, language_c);
  struct type *only_static = complete ("only_static");
  add_symbol (b, b.statics, "only_static", STRUCT_DOMAIN, LOC_TYPEDEF,
	      only_static);
  struct type *twice_new = complete ("twice");
  add_symbol (b, b.statics, "twice", STRUCT_DOMAIN, LOC_TYPEDEF, twice_new);
  add_symbol (b, b.global, "never", STRUCT_DOMAIN, LOC_TYPEDEF,
	      opaque ("never"));
  test_unit &c = unit ("c.cc", 0x3000, 0x4000, language_cplus);
  struct type *both = complete ("both");
  add_symbol (c, c.global, "both", STRUCT_DOMAIN, LOC_TYPEDEF, both);
  /* A variable of a tag's name is no definition.  */
  add_symbol (c, c.global, "var_only", VAR_DOMAIN, LOC_STATIC);

  const std::vector<std::pair<const char *, struct type *>> cases = {
    { "only_static", only_static },
    { "twice", twice_new },
    { "both", both },
    { "never", nullptr },
    { "var_only", nullptr },
    { "absent", nullptr },
  };
  for (const auto &[name, expected] : cases)
    EXPECT_EQ (basic_lookup_transparent_type (name), expected) << name;

  {
    scoped_transparent_type_memo memo;
    for (const auto &[name, expected] : cases)
      EXPECT_EQ (basic_lookup_transparent_type (name), expected) << name;

    /* A unit expanded during the listing is seen by names not yet
       answered.  */
    test_unit &d = unit ("d.c", 0x4000, 0x5000, language_c);
    struct type *later = complete ("later");
    add_symbol (d, d.statics, "later", STRUCT_DOMAIN, LOC_TYPEDEF, later);
    EXPECT_EQ (basic_lookup_transparent_type ("later"), later);

    /* So are symbols added to a unit already indexed.  */
    struct type *grown = complete ("grown");
    add_symbol (a, a.global, "grown", STRUCT_DOMAIN, LOC_TYPEDEF, grown);
    note_symtab_symbols_added ();
    EXPECT_EQ (basic_lookup_transparent_type ("grown"), grown);
  }
}

TEST_F (SymtabTest, CacheRemembersMissesUntilObjectFilesChange)
{
  test_unit &u = unit ("a.c", 0x1000, 0x2000);
  add_symbol (u, u.global, "present");

  symbol_lookup_debug = 1;
  testing::internal::CaptureStderr ();
  lookup_static_symbol ("absent", VAR_DOMAIN);
  lookup_static_symbol ("absent", VAR_DOMAIN);
  lookup_global_or_static_symbol ("present", GLOBAL_BLOCK, nullptr,
				  VAR_DOMAIN);
  lookup_global_or_static_symbol ("present", GLOBAL_BLOCK, nullptr,
				  VAR_DOMAIN);
  std::string log = testing::internal::GetCapturedStderr ();
  symbol_lookup_debug = 0;

  EXPECT_NE (log.find ("Static block symbol cache miss for absent, "
		       "VAR_DOMAIN"), std::string::npos) << log;
  EXPECT_NE (log.find ("Static block symbol cache hit (not found) for "
		       "absent, VAR_DOMAIN"), std::string::npos) << log;
  EXPECT_NE (log.find ("Global block symbol cache hit for present, "
		       "VAR_DOMAIN"), std::string::npos) << log;

  /* Until the cache is flushed (as a new object file does) the miss is
     remembered.  */
  objfile *later = make_objfile ("later-objfile");
  test_unit &u2 = unit ("b.c", 0x3000, 0x4000, language_c, later);
  symbol *absent = add_symbol (u2, u2.statics, "absent");
  EXPECT_EQ (lookup_static_symbol ("absent", VAR_DOMAIN).symbol, nullptr);
  symbol_cache_flush (current_program_space);
  EXPECT_EQ (lookup_static_symbol ("absent", VAR_DOMAIN).symbol, absent);
}

TEST_F (SymtabTest, LinesOfPcs)
{
  test_unit &u = unit ("a.c", 0x1000, 0x2000);
  add_function (u, "f", 0x1000, 0x1100);
  symtab *header = add_file (u, "a.h");
  set_lines (u, {
      { 10, 0x1000, true },
      { 11, 0x1010, true },
      /* A non-statement entry preceded at its PC by a statement one.  */
      { 12, 0x1020, true },
      { 13, 0x1020, false },
      { 14, 0x1030, true },
      /* The end of a sequence, a gap, then more code.  */
      { 0, 0x1040, true },
      { 20, 0x1060, true },
      { 0, 0x1080, true },
    });
  /* Another file's code starts at 0x1070, inside line 20's range.  */
  set_lines (u, { { 5, 0x1070, true }, { 0, 0x1078, true } }, header);

  struct Case
  {
    CORE_ADDR pc;
    int line;
    CORE_ADDR start, end;
    symtab *file;
  } cases[] = {
    { 0x1000, 10, 0x1000, 0x1010, u.file },
    { 0x100f, 10, 0x1000, 0x1010, u.file },
    { 0x1020, 12, 0x1020, 0x1030, u.file },
    { 0x1035, 14, 0x1030, 0x1040, u.file },
    /* In the gap: no line.  */
    { 0x1050, 0, 0x1050, 0, nullptr },
    /* Line 20 ends where the other file's code starts.  */
    { 0x1060, 20, 0x1060, 0x1070, u.file },
    { 0x1072, 5, 0x1070, 0x1078, header },
    /* Outside every unit.  */
    { 0x5000, 0, 0x5000, 0, nullptr },
  };
  for (const Case &c : cases)
    {
      symtab_and_line sal = find_pc_line (c.pc, 0);
      EXPECT_EQ (sal.line, c.line) << std::hex << c.pc;
      EXPECT_EQ (sal.pc, c.start) << std::hex << c.pc;
      EXPECT_EQ (sal.end, c.end) << std::hex << c.pc;
      EXPECT_EQ (sal.symtab, c.file) << std::hex << c.pc;
    }

  /* A return address means the call before it.  */
  EXPECT_EQ (find_pc_line (0x1010, 1).line, 10);

  /* PCs of lines; a line without code answers with the next one.  */
  CORE_ADDR pc;
  ASSERT_TRUE (find_line_pc (u.file, 14, &pc));
  EXPECT_EQ (pc, 0x1030u);
  ASSERT_TRUE (find_line_pc (u.file, 15, &pc));
  EXPECT_EQ (pc, 0x1060u);
  EXPECT_FALSE (find_line_pc (u.file, 99, &pc));

  symtab_and_line no_code;
  no_code.symtab = u.file;
  no_code.line = 15;
  CORE_ADDR start, end;
  ASSERT_TRUE (find_line_pc_range (no_code, &start, &end));
  EXPECT_EQ (start, 0x1060u);
  EXPECT_EQ (end, 0x1060u);

  /* The exact line's statements; the scan also notes the next line.  */
  const linetable_entry *best = nullptr;
  EXPECT_EQ (find_pcs_for_symtab_line (u.file, 12, &best),
	     std::vector<CORE_ADDR> { 0x1020 });
  ASSERT_NE (best, nullptr);
  EXPECT_EQ (best->line, 14);
  /* A line without code: only the best following line.  */
  best = nullptr;
  EXPECT_TRUE (find_pcs_for_symtab_line (u.file, 16, &best).empty ());
  ASSERT_NE (best, nullptr);
  EXPECT_EQ (best->line, 20);
  /* A later file's better line replaces a kept worse one.  */
  EXPECT_TRUE (find_pcs_for_symtab_line (u.file, 13, &best).empty ());
  EXPECT_EQ (best->line, 14);
}

TEST_F (SymtabTest, FunctionStartsPastThePrologue)
{
  test_unit &u = unit ("p.c", 0x1000, 0x2000);
  symbol *f = add_function (u, "f", 0x1000, 0x1100);
  symbol *g = add_function (u, "g", 0x1100, 0x1200);
  set_lines (u, {
      { 10, 0x1000, true },
      { 11, 0x1008, true },
      { 12, 0x1010, true },
      /* g is one line.  */
      { 20, 0x1100, true },
      { 0, 0x1200, true },
    });
  /* The compiler marked the end of f's prologue.  */
  linetable_entry *items
    = const_cast<linetable_entry *> (u.file->linetable ()->item);
  items[1].prologue_end = 1;

  symtab_and_line sal = find_function_start_sal (f, true);
  EXPECT_EQ (sal.pc, 0x1008u);
  EXPECT_EQ (sal.line, 11);
  EXPECT_EQ (sal.symbol, f);

  /* Without skipping: the first instruction.  */
  sal = find_function_start_sal (f, false);
  EXPECT_EQ (sal.pc, 0x1000u);
  EXPECT_EQ (sal.line, 10);

  /* An address past the prologue stays.  */
  symtab_and_line later;
  later.pspace = current_program_space;
  later.pc = 0x1010;
  skip_prologue_sal (&later);
  EXPECT_EQ (later.pc, 0x1010u);
  symtab_and_line explicit_pc;
  explicit_pc.pc = 0x1000;
  explicit_pc.explicit_pc = true;
  skip_prologue_sal (&explicit_pc);
  EXPECT_EQ (explicit_pc.pc, 0x1000u);

  /* Trustworthy locations need no skipping.  */
  u.cu->set_locations_valid (true);
  sal = find_function_start_sal (f, true);
  EXPECT_EQ (sal.pc, 0x1000u);
  u.cu->set_locations_valid (false);

  /* Line information alone: f's second line starts its body; a function
     of one line says nothing.  */
  EXPECT_EQ (skip_prologue_using_sal (get_current_arch (), 0x1000), 0x1008u);
  EXPECT_EQ (skip_prologue_using_sal (get_current_arch (), 0x1100), 0u);
  (void) g;
}

TEST_F (SymtabTest, CompletionOfSymbolNames)
{
  struct vornarch *arch = get_current_arch ();
  struct type *point = arch_composite_type (arch, "point", TYPE_CODE_STRUCT);
  append_composite_type_field (point, "alpha", builtin_type (arch)->builtin_int);
  append_composite_type_field (point, "beta", builtin_type (arch)->builtin_int);

  test_unit &u = unit ("c.c", 0x1000, 0x2000);
  add_function (u, "alpine", 0x1000, 0x1100);
  add_symbol (u, u.global, "alvar");
  add_symbol (u, u.statics, "point", STRUCT_DOMAIN, LOC_TYPEDEF, point);

  /* The candidates for TEXT, sorted.  */
  auto complete = [] (complete_symbol_mode mode, const char *text)
    {
      completion_tracker tracker;
      const char *word = text + strlen (text);
      while (word > text && (isalnum (word[-1]) || word[-1] == '_'))
	--word;
      default_collect_symbol_completion_matches_break_on
	(tracker, mode, symbol_name_match_type::EXPRESSION, text, word, "",
	 TYPE_CODE_UNDEF);
      completion_result result
	= tracker.build_completion_result (word, word - text, strlen (text));
      std::vector<std::string> names;
      if (result.number_matches == 1)
	names.push_back (result.match_list[0]);
      else
	for (size_t i = 1; i <= result.number_matches; ++i)
	  names.push_back (result.match_list[i]);
      std::sort (names.begin (), names.end ());
      return names;
    };

  /* Member names come with the scopes of a selected frame, and there is
     none.  */
  EXPECT_EQ (complete (complete_symbol_mode::EXPRESSION, "al"),
	     (std::vector<std::string> { "alpine", "alvar" }));
  EXPECT_EQ (complete (complete_symbol_mode::EXPRESSION, "x + al"),
	     (std::vector<std::string> { "alpine", "alvar" }));
  /* Only functions for a location.  */
  EXPECT_EQ (complete (complete_symbol_mode::LINESPEC, "al"),
	     (std::vector<std::string> { "alpine" }));
  /* Nothing inside a string literal.  */
  EXPECT_TRUE (complete (complete_symbol_mode::EXPRESSION, "\"al").empty ());
  EXPECT_TRUE (complete (complete_symbol_mode::EXPRESSION, "zz").empty ());
}

TEST_F (SymtabTest, InfoLinesOfSymbols)
{
  struct vornarch *arch = get_current_arch ();
  struct type *int_t = builtin_type (arch)->builtin_int;
  struct type *point = arch_composite_type (arch, "point", TYPE_CODE_STRUCT);
  append_composite_type_field (point, "x", int_t);
  struct type *myint = arch_type (arch, TYPE_CODE_TYPEDEF, 0, "myint");
  myint->set_target_type (int_t);

  test_unit &u = unit ("i.c", 0x1000, 0x2000);
  symbol *var = add_symbol (u, u.global, "avar");
  symbol *svar = add_symbol (u, u.statics, "svar");
  symbol *f = add_function (u, "f", 0x1000, 0x1100);
  symbol *td = add_symbol (u, u.statics, "myint", VAR_DOMAIN, LOC_TYPEDEF,
			   myint);
  symbol *tag = add_symbol (u, u.statics, "point", STRUCT_DOMAIN,
			    LOC_TYPEDEF, point);

  /* The lines are printed in the symbols' language, as the language
     prints declarations of the symbols' names.  */
  enum language saved = set_language (language_c);
  auto decl = [] (symbol *sym, const char *name)
    {
      string_file stream;
      type_print (sym->type (), name, &stream, 0);
      return stream.release ();
    };
  struct { symbol *sym; int block; search_domain kind; std::string text; }
    cases[] = {
    { var, GLOBAL_BLOCK, VARIABLES_DOMAIN, decl (var, "avar") + ";" },
    { svar, STATIC_BLOCK, VARIABLES_DOMAIN,
      "static " + decl (svar, "svar") + ";" },
    { f, GLOBAL_BLOCK, FUNCTIONS_DOMAIN, decl (f, "f") + ";" },
    /* A tag prints as the type without a name; types have no "static".  */
    { tag, STATIC_BLOCK, TYPES_DOMAIN, decl (tag, "") + ";" },
  };
  for (const auto &c : cases)
    EXPECT_EQ (symbol_to_info_string (c.sym, c.block, c.kind), c.text)
      << c.text;
  set_language (saved);
  (void) td;
}

TEST_F (SymtabTest, FileNamesForSearch)
{
  struct { const char *file, *search; bool match; } names[] = {
    { "/a/b/file.c", "file.c", true },
    { "/a/b/file.c", "b/file.c", true },
    { "/a/b/file.c", "/b/file.c", false },
    { "/a/b/file.c", "/a/b/file.c", true },
    { "/src/xdir/file.c", "dir/file.c", false },
    { "file.c", "/file.c", false },
  };
  for (const auto &c : names)
    EXPECT_EQ (compare_filenames_for_search (c.file, c.search), c.match)
      << c.file << " " << c.search;

  struct { const char *file, *glob; bool match; } globs[] = {
    { "/home/u/proj/src/main.c", "src/*.c", true },
    { "/home/u/proj/src/sub/main.c", "src/*.c", false },
    { "/src/main.c", "/src/*.c", true },
    { "/x/src/main.c", "/src/*.c", false },
    { "main.c", "src/*.c", false },
  };
  for (const auto &c : globs)
    EXPECT_EQ (compare_glob_filenames_for_search (c.file, c.glob), c.match)
      << c.file << " " << c.glob;

  std::vector<const char *> filters = { "b/file.c" };
  EXPECT_TRUE (file_matches ("/a/b/file.c", {}, false));
  EXPECT_TRUE (file_matches ("/a/b/file.c", filters, false));
  EXPECT_FALSE (file_matches ("/a/c/file.c", filters, false));
  EXPECT_TRUE (file_matches ("file.c", filters, true));

  test_unit &u = unit ("/src/dir/one.c", 0x1000, 0x2000);
  EXPECT_EQ (lookup_symtab ("one.c"), u.file);
  EXPECT_EQ (lookup_symtab ("dir/one.c"), u.file);
  EXPECT_EQ (lookup_symtab ("/dir/one.c"), nullptr);
}

TEST_F (SymtabTest, SearchEngineOrderAndFilters)
{
  test_unit &b = unit ("b.c", 0x1000, 0x2000);
  add_function (b, "bfunc", 0x1000, 0x1100);
  add_symbol (b, b.global, "bvar");
  test_unit &a = unit ("a.c", 0x3000, 0x4000);
  add_function (a, "zeta", 0x3000, 0x3100);
  add_function (a, "alpha", 0x3100, 0x3200, a.statics);
  add_function (a, "beta", 0x3200, 0x3300);
  add_symbol (a, a.global, "avar");
  add_symbol (a, a.global, "atype", VAR_DOMAIN, LOC_TYPEDEF);

  /* By file name, then global before static, then by name.  */
  global_symbol_searcher funcs (FUNCTIONS_DOMAIN, nullptr);
  EXPECT_EQ (names_of (funcs.search ()),
	     (std::vector<std::string> { "beta", "zeta", "alpha", "bfunc" }));

  global_symbol_searcher some (FUNCTIONS_DOMAIN, "^b");
  EXPECT_EQ (names_of (some.search ()),
	     (std::vector<std::string> { "beta", "bfunc" }));

  global_symbol_searcher vars (VARIABLES_DOMAIN, nullptr);
  EXPECT_EQ (names_of (vars.search ()),
	     (std::vector<std::string> { "avar", "bvar" }));

  global_symbol_searcher types (TYPES_DOMAIN, nullptr);
  EXPECT_EQ (names_of (types.search ()),
	     (std::vector<std::string> { "atype" }));

  global_symbol_searcher in_b (FUNCTIONS_DOMAIN, nullptr);
  in_b.filenames.push_back ("b.c");
  EXPECT_EQ (names_of (in_b.search ()),
	     (std::vector<std::string> { "bfunc" }));

  global_symbol_searcher limited (FUNCTIONS_DOMAIN, nullptr);
  limited.set_max_search_results (2);
  EXPECT_EQ (limited.search ().size (), 2u);

  /* Spellings of operator names and their errors.  */
  struct { const char *re; const char *error; } ops[] = {
    { "operator+", nullptr },
    { "operator +", nullptr },
    { "operator  int", nullptr },
    { "operatorint", nullptr },
    { "operator (", "`operator ()' must be specified without whitespace "
		    "in `()'" },
    { "operator ?", "`operator ?:' must be specified without whitespace "
		    "in `?:'" },
    { "operator \\[]", "mismatched quoting on brackets, try "
		       "'operator\\[\\]'" },
    { "operator @", "`operator @' not supported" },
  };
  for (const auto &c : ops)
    {
      global_symbol_searcher s (FUNCTIONS_DOMAIN, c.re);
      try
	{
	  s.search ();
	  EXPECT_EQ (c.error, nullptr) << c.re;
	}
      catch (const vorn_exception_error &e)
	{
	  ASSERT_NE (c.error, nullptr) << c.re << ": " << e.what ();
	  EXPECT_STREQ (e.what (), c.error);
	}
    }

  global_symbol_searcher bad (FUNCTIONS_DOMAIN, "a[");
  EXPECT_THROW (bad.search (), vorn_exception_error);
}

} /* anonymous namespace */
