// The symbol-table builder: line records and end-of-sequence markers,
// subfile languages, block nesting with its repairs, empty units, the
// main-file alias, pending symbol lists, function types completed from
// their arguments, and the unit's macro table.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vorn/block.h"
#include "vorn/buildsym.h"
#include "vorn/complaints.h"
#include "vorn/macrotab.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/symbol_test_env.h"

namespace {

// Feeds hand-made lines, scopes, symbols and macros to one buildsym_compunit after another and
// checks the symtabs, blocks and types that come out. A builder starts with its constructor,
// collects records for its current subfile and pending lists, and hands the result over when the
// unit is ended, or null when it collected nothing. Scopes follow a stack: push_context opens one,
// pop_context returns what was saved at the push, and finish_block needs that to find the nested
// blocks. Each test has an objfile of its own, on whose obstack the test symbols live, so results
// must be read before TearDown unlinks it.
typedef std::vector<std::pair<int, CORE_ADDR>> lines;

class BuildsymTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    console = &symbol_test_env ();
    initialize_ordinary_address_classes ();
    // SetUp runs before each test, while the table of file name extensions belongs to the process,
    // so the extensions are added only once.
    static bool languages;
    if (!languages)
      {
	languages = true;
	add_filename_language (".c", language_c);
	add_filename_language (".cc", language_cplus);
	add_filename_language (".f90", language_fortran);
      }
    vorn_bfd_ref_ptr abfd = vorn_bfd_open (test_program ("syms").c_str (),
					   nullptr);
    // BFD has to recognise the format before the file's sections can be read, so this check comes
    // before the objfile is made.
    EXPECT_TRUE (bfd_check_format (abfd.get (), bfd_object));
    objf = objfile::make (abfd, test_program ("syms").c_str (), 0);
    // Drops what the set-up printed, because BlocksAndTheirRepairs compares the whole of stderr.
    console->take_stderr ();
  }

  void TearDown () override
  {
    objf->unlink ();
    // The limit is global and BlocksAndTheirRepairs raises it; reset here, it does not reach the
    // next test.
    stop_whining = 0;
  }

  // The flags of the entries are left out, so the line tests compare only line and address.
  static lines entries (const subfile *s)
  {
    lines result;
    for (const linetable_entry &e : s->line_vector_entries)
      result.emplace_back (e.line, e.pc);
    return result;
  }

  symbol *new_symbol (const char *name)
  {
    // The memory belongs to the objfile's obstack, so symbols are not deleted one by one and must
    // not be used after the objfile is gone.
    symbol *sym = new (obstack_alloc (&objf->objfile_obstack,
				      sizeof (symbol))) symbol ();
    // The language comes before the name, since working out the names depends on it.
    sym->set_language (language_c, &objf->objfile_obstack);
    // The true asks for a copy of the name. PendingLists passes the c_str of a temporary string,
    // which is gone before the symbol is looked up.
    sym->compute_and_set_names (name, true, objf->per_bfd);
    sym->set_domain (VAR_DOMAIN);
    sym->set_aclass_index (LOC_STATIC);
    return sym;
  }

  objfile *objf;
  symbol_test_console *console;
};

TEST_F (BuildsymTest, LineRecords)
{
  struct Case
  {
    const char *what;
    std::vector<std::pair<int, CORE_ADDR>> records;
    lines expected;
  };
  const Case cases[] = {
    { "a marker without entries records nothing", { { 0, 0x100 } }, {} },
    { "lines without code at a marker's address go",
      { { 10, 0x100 }, { 11, 0x104 }, { 0, 0x104 } },
      { { 10, 0x100 }, { 0, 0x104 } } },
    { "a second marker elsewhere is dropped",
      { { 10, 0x100 }, { 0, 0x104 }, { 0, 0x108 } },
      { { 10, 0x100 }, { 0, 0x104 } } },
    { "a second marker at the same address takes the first one's place",
      { { 10, 0x100 }, { 0, 0x104 }, { 0, 0x104 } },
      { { 10, 0x100 }, { 0, 0x104 } } },
    { "entries at one address keep their order",
      { { 3, 0x10 }, { 4, 0x10 }, { 5, 0x14 } },
      { { 3, 0x10 }, { 4, 0x10 }, { 5, 0x14 } } },
  };
  for (const Case &c : cases)
    {
      // A new builder for each case starts with an empty line vector; it is destroyed without
      // being ended.
      buildsym_compunit b (objf, "x.c", "/src", language_c, 0);
      subfile *s = b.get_current_subfile ();
      for (auto [line, pc] : c.records)
	b.record_line (s, line, pc, LEF_IS_STMT);
      EXPECT_EQ (entries (s), c.expected) << c.what;
    }

  /* A unit with only a marker still counts as having lines.  */
  buildsym_compunit b (objf, "x.c", "/src", language_c, 0x100);
  b.record_line (b.get_current_subfile (), 0, 0x100, 0);
  compunit_symtab *cu = b.end_compunit_symtab (0x200, 0);
  ASSERT_NE (cu, nullptr);
  // The marker had no entry to close and was not recorded, so the unit has a symtab but no line
  // table.
  EXPECT_EQ (cu->primary_filetab ()->linetable (), nullptr);
  EXPECT_EQ (objf->compunit_symtabs, cu);
}

TEST_F (BuildsymTest, ReorderedLineTables)
{
  // With this flag the line table is sorted by address when the unit ends. The records below come
  // as two sequences, the higher one, 0x20-0x30, first.
  objf->flags |= OBJF_REORDERED;
  buildsym_compunit b (objf, "x.c", "/src", language_c, 0x10);
  subfile *s = b.get_current_subfile ();
  b.record_line (s, 5, 0x20, LEF_IS_STMT);
  b.record_line (s, 0, 0x30, 0);
  b.record_line (s, 7, 0x10, LEF_IS_STMT);
  b.record_line (s, 0, 0x20, 0);
  compunit_symtab *cu = b.end_compunit_symtab (0x30, 0);
  ASSERT_NE (cu, nullptr);
  const linetable *lt = cu->primary_filetab ()->linetable ();
  ASSERT_NE (lt, nullptr);
  lines got;
  for (int i = 0; i < lt->nitems; i++)
    got.emplace_back (lt->item[i].line, lt->item[i].pc);
  EXPECT_EQ (got, (lines { { 7, 0x10 }, { 0, 0x20 }, { 5, 0x20 },
			   { 0, 0x30 } }));
  EXPECT_STREQ (cu->name, "x.c");
  EXPECT_STREQ (cu->dirname (), "/src");
}

TEST_F (BuildsymTest, SubfileLanguages)
{
  buildsym_compunit b (objf, "a.c", "/src", language_c, 0);
  // The pointer is kept across later start_subfile calls, because starting b.cc changes the
  // language of this earlier subfile.
  subfile *a = b.get_current_subfile ();
  EXPECT_EQ (a->language, language_c);

  b.start_subfile ("b.cc");
  subfile *bcc = b.get_current_subfile ();
  EXPECT_EQ (bcc->language, language_cplus);
  /* The C file of a C++ unit is C++.  */
  EXPECT_EQ (a->language, language_cplus);

  b.start_subfile ("header");
  // The name has no extension to tell a language, so the subfile takes C++ from those already in
  // the unit.
  EXPECT_EQ (b.get_current_subfile ()->language, language_cplus);

  /* A known name is found again, whatever the new name.  */
  b.start_subfile ("other-name.c", "b.cc");
  EXPECT_EQ (b.get_current_subfile (), bcc);
  EXPECT_EQ (bcc->name, "b.cc");
}

TEST_F (BuildsymTest, BlocksAndTheirRepairs)
{
  // A complaint is printed only while its count is within this limit. Raising it and clearing the
  // counts makes the messages below appear whatever ran before.
  stop_whining = 10;
  clear_complaints ();

  buildsym_compunit b (objf, "x.c", "/src", language_c, 0x10);

  /* A lexical block wider than its enclosing scope is clamped to it.  */
  struct context_stack *outer = b.push_context (0, 0x14);
  outer->name = nullptr;
  struct context_stack *inner = b.push_context (1, 0x10);
  (void) inner;
  // Scopes close from the inside out. The inner block must be finished first, so that finishing
  // the outer one finds it and becomes its superblock.
  struct context_stack in = b.pop_context ();
  block *inner_block = b.finish_block (nullptr, in.old_blocks, nullptr,
				       0x10, 0x30);
  struct context_stack out = b.pop_context ();
  block *outer_block = b.finish_block (nullptr, out.old_blocks, nullptr,
				       0x14, 0x20);
  // The inner block was made as 0x10-0x30 and is changed only when the outer one, 0x14-0x20, is
  // finished: its start moves up to 0x14 and its end down to 0x20.
  EXPECT_EQ (inner_block->superblock (), outer_block);
  EXPECT_EQ (inner_block->start (), 0x14u);
  EXPECT_EQ (inner_block->end (), 0x20u);
  EXPECT_EQ (console->take_stderr (),
	     "During symbol reading: inner block (0x10-0x30) not inside "
	     "outer block (0x14-0x20)\n");

  /* A block that ends before it starts ends where it starts.  */
  b.push_context (0, 0x40);
  struct context_stack back = b.pop_context ();
  block *backwards = b.finish_block (nullptr, back.old_blocks, nullptr,
				     0x40, 0x38);
  EXPECT_EQ (backwards->end (), 0x40u);
  EXPECT_EQ (console->take_stderr (),
	     "During symbol reading: block end address 0x38 less than block "
	     "start address 0x40 (patched it)\n");

  /* A function's symbols and its block are tied.  */
  symbol *fn = new_symbol ("fn");
  b.push_context (0, 0x50);
  add_symbol_to_list (new_symbol ("arg"), b.get_local_symbols ());
  struct context_stack fn_scope = b.pop_context ();
  // The symbol passed first makes this a function's block and ties the two both ways; the lexical
  // blocks above pass null there.
  block *fn_block = b.finish_block (fn, fn_scope.old_blocks, nullptr, 0x50,
				    0x60);
  EXPECT_EQ (fn_block->function (), fn);
  EXPECT_EQ (fn->value_block (), fn_block);

  add_symbol_to_list (new_symbol ("file_var"), b.get_file_symbols ());
  add_symbol_to_list (new_symbol ("global_var"), b.get_global_symbols ());
  compunit_symtab *cu = b.end_compunit_symtab (0x100, 0);
  ASSERT_NE (cu, nullptr);
  const blockvector *bv = cu->blockvector ();
  ASSERT_NE (bv, nullptr);
  // Global, static, outer, inner, backwards and fn make six.
  ASSERT_EQ (bv->num_blocks (), 6);
  // The start is the address given to the builder's constructor; no block begins at 0x10 any more,
  // since the inner one was moved to 0x14.
  EXPECT_EQ (bv->global_block ()->start (), 0x10u);
  EXPECT_EQ (bv->static_block ()->superblock (), bv->global_block ());
  /* Outer blocks before inner ones.  */
  EXPECT_EQ (bv->block (2), outer_block);
  // After the repair both blocks start at 0x14, so the start address alone would not settle their
  // order.
  EXPECT_EQ (bv->block (3), inner_block);
  /* Symbols got the unit's primary symtab.  */
  EXPECT_EQ (fn->symtab (), cu->primary_filetab ());
}

TEST_F (BuildsymTest, FunctionTypesTakeTheirArguments)
{
  const struct builtin_type *bt = builtin_type (objf->arch ());
  struct Sym
  {
    const char *name;
    struct type *type;
    bool argument;
  };
  struct Case
  {
    const char *what;
    std::vector<struct type *> declared;	/* The type's own fields.  */
    std::vector<Sym> symbols;
    std::vector<struct type *> expected;
  };
  const Case cases[] = {
    { "arguments in their order, locals left out", {},
      { { "a", bt->builtin_int, true }, { "l", bt->builtin_double, false },
	{ "b", bt->builtin_char, true } },
      { bt->builtin_int, bt->builtin_char } },
    { "a type with fields keeps them", { bt->builtin_double },
      { { "a", bt->builtin_int, true } }, { bt->builtin_double } },
    { "no arguments, no fields", {},
      { { "l", bt->builtin_int, false } }, {} },
  };
  // Each case gets a range of its own, 0x100 further on, so the function blocks of one objfile do
  // not overlap.
  CORE_ADDR pc = 0x10;
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      buildsym_compunit b (objf, "x.c", "/src", language_c, pc);
      // The case is const, and the lookup below takes a pointer to elements it could change, so
      // the list is copied.
      std::vector<struct type *> declared = c.declared;
      // finish_block fills the fields of this very type, so a case without declared fields needs a
      // newly made one; a shared type would carry the arguments of an earlier case.
      struct type *ftype
	= declared.empty ()
	  ? make_function_type (bt->builtin_int, nullptr)
	  : lookup_function_type_with_arguments (bt->builtin_int,
						 declared.size (),
						 declared.data ());
      symbol *fn = new_symbol ("fn");
      fn->set_type (ftype);
      b.push_context (0, pc);
      for (const Sym &s : c.symbols)
	{
	  symbol *sym = new_symbol (s.name);
	  sym->set_type (s.type);
	  sym->set_is_argument (s.argument);
	  add_symbol_to_list (sym, b.get_local_symbols ());
	}
      struct context_stack scope = b.pop_context ();
      // finish_block reads the arguments from the local list, so it must run while that list still
      // holds this scope's symbols. Only then is the list saved at the push put back.
      b.finish_block (fn, scope.old_blocks, nullptr, pc, pc + 0x10);
      *b.get_local_symbols () = scope.locals;

      std::vector<struct type *> fields;
      for (int i = 0; i < ftype->num_fields (); i++)
	{
	  fields.push_back (ftype->field (i).type ());
	  EXPECT_FALSE (ftype->field (i).is_artificial ());
	}
      EXPECT_EQ (fields, c.expected);
      pc += 0x100;
    }
}

TEST_F (BuildsymTest, MacroTables)
{
  {
    /* A unit with only macros still yields a symbol table, which takes
       them.  */
    buildsym_compunit b (objf, "x.c", "/src", language_c, 0);
    macro_table *table = b.get_macro_table ();
    ASSERT_NE (table, nullptr);
    // The table is made on the first request, and later requests return the same one.
    EXPECT_EQ (b.get_macro_table (), table);
    macro_define_object (macro_set_main (table, "x.c"), 1, "ONE", "1");
    compunit_symtab *cu = b.end_compunit_symtab (0x100, 0);
    ASSERT_NE (cu, nullptr);
    EXPECT_EQ (cu->macro_table (), table);
    EXPECT_NE (macro_lookup_definition (macro_main (table), 2, "ONE"),
	       nullptr);
  }
  {
    /* A builder that never ends frees its table.  */
    buildsym_compunit b (objf, "x.c", "/src", language_c, 0);
    macro_define_object (macro_set_main (b.get_macro_table (), "x.c"), 1,
			 "TWO", "2");
  }
}

TEST_F (BuildsymTest, EmptyUnitsAndMainFileAlias)
{
  {
    buildsym_compunit b (objf, "x.c", "/src", language_c, 0);
    // No lines, symbols, blocks or macros were collected, so there is nothing to make a symtab
    // from.
    EXPECT_EQ (b.end_compunit_symtab (0x100, 0), nullptr);
  }
  {
    /* Required, the same unit has empty static and global blocks.  */
    buildsym_compunit b (objf, "x.c", "/src", language_c, 0);
    // The last argument, 1, asks for the static block even though the unit is empty. Ending is
    // split in two here: this call gives the static block, and the next one adds the global block,
    // which makes two.
    block *s = b.end_compunit_symtab_get_static_block (0x100, 0, 1);
    ASSERT_NE (s, nullptr);
    compunit_symtab *cu = b.end_compunit_symtab_from_static_block (s, 0, 0);
    ASSERT_NE (cu, nullptr);
    EXPECT_EQ (cu->blockvector ()->num_blocks (), 2);
  }
  {
    /* The main file without lines takes over its one alias's.  */
    buildsym_compunit b (objf, "x.c", "/src", language_c, 0);
    b.start_subfile ("src/x.c");
    b.record_line (b.get_current_subfile (), 3, 0x10, LEF_IS_STMT);
    compunit_symtab *cu = b.end_compunit_symtab (0x100, 0);
    ASSERT_NE (cu, nullptr);
    ASSERT_NE (cu->primary_filetab ()->linetable (), nullptr);
    EXPECT_EQ (cu->primary_filetab ()->linetable ()->nitems, 1);
    int files = 0;
    for (symtab *s ATTRIBUTE_UNUSED : cu->filetabs ())
      files++;
    // The alias's own symtab is gone once its lines have moved to the main file; without the merge
    // there would be two.
    EXPECT_EQ (files, 1);
  }
  {
    /* With two aliases nothing merges.  */
    buildsym_compunit b (objf, "x.c", "/src", language_c, 0);
    b.start_subfile ("a/x.c");
    b.record_line (b.get_current_subfile (), 3, 0x10, LEF_IS_STMT);
    b.start_subfile ("b/x.c");
    b.record_line (b.get_current_subfile (), 4, 0x20, LEF_IS_STMT);
    compunit_symtab *cu = b.end_compunit_symtab (0x100, 0);
    ASSERT_NE (cu, nullptr);
    // Both a/x.c and b/x.c could be the main file, so neither is chosen and x.c stays without
    // lines.
    EXPECT_EQ (cu->primary_filetab ()->linetable (), nullptr);
  }
}

TEST_F (BuildsymTest, PendingLists)
{
  // The list is used without a builder: adding a symbol needs only the address of the head, and
  // the first one allocates a chunk.
  struct pending *list = nullptr;
  std::vector<symbol *> syms;
  for (int i = 0; i < 150; i++)
    {
      syms.push_back (new_symbol (("s" + std::to_string (i)).c_str ()));
      add_symbol_to_list (syms.back (), &list);
    }
  /* Chunks of 100, the newest at the head.  */
  ASSERT_NE (list, nullptr);
  EXPECT_EQ (list->nsyms, 50);
  ASSERT_NE (list->next, nullptr);
  // The 150 symbols fill one chunk of 100 and half of the next. The full chunk moves behind the
  // new one, so a symbol is always added at the head.
  EXPECT_EQ (list->next->nsyms, 100);

  add_symbol_to_list (new_symbol ("#alias"), &list);
  // A name that begins with # is not added, so the count stays at 50.
  EXPECT_EQ (list->nsyms, 50);

  symbol *foobar = new_symbol ("foobar");
  add_symbol_to_list (foobar, &list);
  EXPECT_EQ (find_symbol_in_list (list, "foobar", 6), foobar);
  // The length given must cover the whole name: foo is only the beginning of foobar and does not
  // match.
  EXPECT_EQ (find_symbol_in_list (list, "foo", 3), nullptr);
  // s7 is in the older chunk, so the search has to go past the head; s70 to s79 must not match.
  EXPECT_EQ (find_symbol_in_list (list, "s7", 2), syms[7]);

  // No builder owns these chunks, so they are freed by hand, each link being read before its chunk
  // goes.
  while (list != nullptr)
    {
      struct pending *next = list->next;
      xfree (list);
      list = next;
    }
}

} // namespace
