// Partial symbol tables built by hand as a reader builds them: interning,
// the look-ups of the index, expansion into full symbol tables through
// the symbol-table builder, and the maintenance commands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/buildsym.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/psymtab.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/top.h"
#include "tests/vorn/symbol_test_env.h"

// Hangs partial symbol tables with invented addresses on a real object file and checks that
// queries answer from them and read in a full table when one is needed. The fixture shares one
// psymtab_storage with the index at the front of the objfile's qf list, so tables added to the
// storage are seen by look-ups through objf or index (). Expansion comes back through the
// callbacks set in add_psymtab and shows in readin. Symbols are added before end () is called, and
// the order of the tables matters to some look-ups.
void _initialize_psymtab ();

namespace {

/* Expansion: one unit from the builder, with the psymtab's range and its
   file name.  */
void
read_test_psymtab (legacy_psymtab *pst, struct objfile *objfile)
{
  buildsym_compunit b (objfile, pst->filename, "/src", language_c,
		       pst->raw_text_low ());
  // This line entry is all the content the unit gets; the partial symbols are not turned into full
  // ones.
  b.record_line (b.get_current_subfile (), 1, pst->raw_text_low (),
		 LEF_IS_STMT);
  pst->compunit_symtab = b.end_compunit_symtab (pst->raw_text_high (), 0);
  pst->readin = true;
}

// The psymtabs here are given no dependencies, so expanding one comes down to reading it.
void
expand_test_psymtab (legacy_psymtab *pst, struct objfile *objfile)
{
  read_test_psymtab (pst, objfile);
}

class PsymtabTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    console = &symbol_test_env ();
    // SetUp runs before every test, but the module's initialization is for the whole process, so
    // the flag lets it run once.
    static bool once;
    if (!once)
      {
	once = true;
	_initialize_psymtab ();
      }
    initialize_ordinary_address_classes ();
    vorn_bfd_ref_ptr abfd = vorn_bfd_open (test_program ("syms").c_str (),
					   nullptr);
    EXPECT_TRUE (bfd_check_format (abfd.get (), bfd_object));
    objf = objfile::make (abfd, test_program ("syms").c_str (), 0);
    objfile_set_sym_fns (objf, find_sym_fns (abfd.get ()));
    // With every section offset zero, an unrelocated address equals the relocated one, and the
    // tests can use the same numbers for storing and looking up.
    objf->section_offsets.assign (vorn_bfd_count_sections (abfd.get ()), 0);
    objf->sect_index_text = 0;
    storage = std::make_shared<psymtab_storage> ();
    // It has to be the front entry, because index () casts whatever is there to psymbol_functions
    // without a check.
    objf->qf.emplace_front (new psymbol_functions (storage));
    // Marks the partial symbols as already read, so that the hand-built ones stand in for those of
    // the program file.
    objf->flags |= OBJF_PSYMTABS_READ;
    // Drops what the set-up printed, so that a test compares just its own output.
    console->take_stdout ();
    console->take_stderr ();
  }

  void TearDown () override { objf->unlink (); }

  // The new psymtab registers itself with the storage passed to it, so the caller gets a plain
  // pointer that it must not delete. Add the symbols first, then call end () on it.
  legacy_psymtab *add_psymtab (const char *file, CORE_ADDR lo, CORE_ADDR hi)
  {
    legacy_psymtab *pst = new legacy_psymtab (file, storage.get (),
					      objf->per_bfd, lo);
    pst->set_text_high (hi);
    pst->legacy_read_symtab = read_test_psymtab;
    pst->legacy_expand_psymtab = expand_test_psymtab;
    return pst;
  }

  void add_function (partial_symtab *pst, const char *name, CORE_ADDR addr,
		     psymbol_placement where = psymbol_placement::GLOBAL)
  {
    pst->add_psymbol (name, true, VAR_DOMAIN, LOC_BLOCK, 0, where, addr,
		      language_c, storage.get (), objf);
  }

  psymbol_functions *index ()
  {
    return (psymbol_functions *) objf->qf.front ().get ();
  }

  objfile *objf;
  psymtab_storage_up storage;
  symbol_test_console *console;
};

TEST_F (PsymtabTest, InterningAndSortedGlobals)
{
  legacy_psymtab *a = add_psymtab ("a.c", 0x1000, 0x1100);
  add_function (a, "zeta", 0x1080);
  add_function (a, "alpha", 0x1000);
  add_function (a, "alpha", 0x1000);
  add_function (a, "local", 0x1040, psymbol_placement::STATIC);
  add_function (a, "local", 0x1040, psymbol_placement::STATIC);
  a->end ();

  /* One global for two equal ones; statics are kept as added.  */
  ASSERT_EQ (a->global_psymbols.size (), 2u);
  EXPECT_STREQ (a->global_psymbols[0]->ginfo.linkage_name (), "alpha");
  EXPECT_STREQ (a->global_psymbols[1]->ginfo.linkage_name (), "zeta");
  EXPECT_EQ (a->static_psymbols.size (), 2u);
  EXPECT_EQ (a->static_psymbols[0], a->static_psymbols[1]);
  // Counts list entries, 2 globals and 2 statics, although the two statics are one shared object.
  EXPECT_EQ (index ()->count_psyms (), 4);

  bool found = false;
  EXPECT_EQ (objf->lookup_global_symbol_language ("zeta", VAR_DOMAIN,
						  &found), language_c);
  EXPECT_TRUE (found);
  // The name exists but in another domain. As found is still true from the look-up before, this
  // also checks that a miss clears it.
  EXPECT_EQ (objf->lookup_global_symbol_language ("zeta", STRUCT_DOMAIN,
						  &found), language_unknown);
  EXPECT_FALSE (found);
}

TEST_F (PsymtabTest, LookupsExpandOnDemand)
{
  legacy_psymtab *a = add_psymtab ("a.c", 0x1000, 0x1100);
  add_function (a, "in_a", 0x1000);
  a->end ();
  legacy_psymtab *h = add_psymtab ("defs.h", 0x2000, 0x2100);
  h->end ();
  legacy_psymtab *b = add_psymtab ("b.c", 0x1100, 0x1200);
  add_function (b, "in_b", 0x1100);
  b->end ();

  EXPECT_TRUE (objf->has_partial_symbols ());
  EXPECT_TRUE (objf->has_unexpanded_symtabs ());

  /* By PC, without a minimal symbol: the psymtab covering it.  */
  EXPECT_EQ (index ()->find_pc_sect_psymtab (objf, 0x1150, nullptr, {}), b);
  EXPECT_EQ (index ()->find_pc_sect_psymtab (objf, 0x3000, nullptr, {}),
	     nullptr);

  /* By name: only the unit holding the symbol is expanded.  */
  lookup_name_info name ("in_b", symbol_name_match_type::FULL);
  int notified = 0;
  EXPECT_TRUE (objf->expand_symtabs_matching
		 (nullptr, &name, nullptr,
		  [&] (compunit_symtab *) { notified++; return true; },
		  SEARCH_GLOBAL_BLOCK | SEARCH_STATIC_BLOCK, VAR_DOMAIN,
		  FUNCTIONS_DOMAIN));
  EXPECT_EQ (notified, 1);
  EXPECT_TRUE (b->readin);
  EXPECT_FALSE (a->readin);

  /* Searching the statics of a psymtab without any finds nothing.  */
  lookup_name_info in_a ("in_a", symbol_name_match_type::FULL);
  // in_a is a global, so a search limited to the static block must leave a.c unread. The call
  // still returns true, since running out of matches is no failure.
  EXPECT_TRUE (objf->expand_symtabs_matching
		 (nullptr, &in_a, nullptr, nullptr, SEARCH_STATIC_BLOCK,
		  VAR_DOMAIN, ALL_DOMAIN));
  EXPECT_FALSE (a->readin);

  /* The last source file shown is the oldest that is no header.  */
  symtab *last = objf->find_last_source_symtab ();
  ASSERT_NE (last, nullptr);
  EXPECT_STREQ (last->filename, "a.c");
  EXPECT_TRUE (a->readin);

  /* By address of a static symbol.  */
  legacy_psymtab *c = add_psymtab ("c.c", 0x3000, 0x3100);
  // The variable's address lies outside the text range of c.c, 0x3000 to 0x3100, so a search by PC
  // range could not find it. The look-up must go by the symbol's own address and match it exactly,
  // which is why 0x4001 gives nothing.
  c->add_psymbol ("var", true, VAR_DOMAIN, LOC_STATIC, 0,
		  psymbol_placement::STATIC, 0x4000, language_c,
		  storage.get (), objf);
  c->end ();
  compunit_symtab *cu = objf->find_compunit_symtab_by_address (0x4000);
  ASSERT_NE (cu, nullptr);
  EXPECT_TRUE (c->readin);
  EXPECT_EQ (objf->find_compunit_symtab_by_address (0x4001), nullptr);

  objf->expand_all_symtabs ();
  EXPECT_FALSE (objf->has_unexpanded_symtabs ());
}

TEST_F (PsymtabTest, ReorderedFilesPreferTheMinimalSymbolsFunction)
{
  // The flag says that functions may lie outside their file's contiguous range, so the first
  // psymtab covering a PC need not be the right one. Here 0x1510 lies in both ranges.
  objf->flags |= OBJF_REORDERED;
  /* Two overlapping psymtabs; the second holds the function that starts
     at the minimal symbol's address.  */
  legacy_psymtab *outer = add_psymtab ("outer.c", 0x1000, 0x2000);
  add_function (outer, "early", 0x1000);
  outer->end ();
  legacy_psymtab *inner = add_psymtab ("inner.c", 0x1400, 0x1800);
  add_function (inner, "target", 0x1500);
  inner->end ();

  minimal_symbol msym {};
  msym.set_value_address (0x1500);
  msym.set_section_index (-1);
  // The bound symbol points at msym, so changing the address in msym later changes what the next
  // look-up sees.
  bound_minimal_symbol bound { &msym, objf };
  EXPECT_EQ (index ()->find_pc_sect_psymtab (objf, 0x1510, nullptr, bound),
	     inner);
  /* With the minimal symbol of the outer file's function, the outer
     file; without one, the first in list order (the newest).  */
  msym.set_value_address (0x1000);
  EXPECT_EQ (index ()->find_pc_sect_psymtab (objf, 0x1510, nullptr, bound),
	     outer);
  EXPECT_EQ (index ()->find_pc_sect_psymtab (objf, 0x1510, nullptr, {}),
	     inner);
}

TEST_F (PsymtabTest, MaintenanceCommands)
{
  legacy_psymtab *a = add_psymtab ("a.c", 0x1000, 0x1100);
  add_function (a, "alpha", 0x1000);
  a->end ();
  // The end lies below the start on purpose, for check-psymtabs to report at the end of the test.
  legacy_psymtab *bad = add_psymtab ("bad.c", 0x2000, 0x1000);
  bad->end ();

  execute_command ("maintenance print psymbols -source a.c", 0);
  std::string out = console->take_stdout ();
  EXPECT_NE (out.find ("\nPartial symtab for source file a.c (object 0x"),
	     std::string::npos) << out;
  EXPECT_NE (out.find ("  Global partial symbols:\n    `alpha', function, "
		       "0x1000\n"), std::string::npos) << out;
  EXPECT_EQ (out.find ("bad.c"), std::string::npos);

  // Each command must throw exactly this text; one that returns normally is counted as a failure.
  struct Case { const char *command; const char *error; };
  const Case cases[] = {
    { "maintenance print psymbols -source nosuch.c",
      "No partial symtab for source file: nosuch.c" },
    { "maintenance print psymbols -pc 0x9000",
      "No partial symtab for address: 0x9000" },
    { "maintenance print psymbols -pc 1 -source a.c",
      "Must specify at most one of -pc and -source" },
    { "maintenance print psymbols -x", "Unknown option: -x" },
  };
  for (const Case &c : cases)
    {
      try
	{
	  execute_command (c.command, 0);
	  ADD_FAILURE () << c.command;
	}
      catch (const vorn_exception_error &ex)
	{
	  EXPECT_STREQ (ex.what (), c.error) << c.command;
	}
    }

  execute_command ("maintenance info psymtabs nomatch", 0);
  EXPECT_EQ (console->take_stdout (), "");
  // The argument is a regular expression, so ^a selects a.c and leaves bad.c out. The tested
  // output also shows that printing did not read the table in.
  execute_command ("maintenance info psymtabs ^a", 0);
  out = console->take_stdout ();
  EXPECT_NE (out.find ("  { psymtab a.c ((struct partial_symtab *) 0x"),
	     std::string::npos) << out;
  EXPECT_NE (out.find ("    readin no\n    fullname (null)\n"
		       "    text addresses 0x1000 -- 0x1100\n"),
	     std::string::npos) << out;

  // Just bad.c gives a line: the range of a.c is in order, and its full table has not been read.
  execute_command ("maintenance check-psymtabs", 0);
  EXPECT_EQ (console->take_stdout (),
	     "Psymtab bad.c covers bad range 0x2000 - 0x1000\n");
}

} // namespace
