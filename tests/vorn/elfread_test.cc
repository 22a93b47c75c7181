// The ELF reader against the tools: the minimal symbols of the test
// programs agree with nm in kind and address, PLT entries with objdump,
// and the look-ups by name and by PC find them.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "tests/vorn/symbol_test_env.h"

namespace {

/* The minimal-symbol kind that an nm letter stands for, or -1 for symbols
   the reader skips or (weak ones) that nm does not tell code from data.  */
int
kind_of_nm_letter (char letter)
{
  // In nm's output an upper-case letter is a global symbol and a lower-case one a local symbol,
  // which maps to the plain and the file-local kinds. Read-only (R) and small (G) data count as
  // data, and small zeroed data (S) as bss.
  switch (letter)
    {
    case 'T': return mst_text;
    case 't': return mst_file_text;
    case 'D': case 'R': case 'G': return mst_data;
    case 'd': case 'r': case 'g': return mst_file_data;
    case 'B': case 'S': return mst_bss;
    case 'b': case 's': return mst_file_bss;
    case 'i': return mst_text_gnu_ifunc;
    case 'A': return mst_abs;
    default: return -1;
    }
}

class ElfreadTest : public ::testing::Test
{
public:
  void SetUp () override
  {
    console = &symbol_test_env ();
    // GetParam_name is virtual and SetUp runs on the finished object, so a derived fixture changes
    // the program just by overriding the name.
    symbol_file_add_main (test_program (GetParam_name ()).c_str (), 0);
    // Drops what loading the symbols printed, so that it does not show up in output taken later.
    console->take_stdout ();
    console->take_stderr ();
  }

  void TearDown () override { symbol_file_clear (0); }

  virtual const char *GetParam_name () const { return "syms"; }

  /* Every (name, kind, unrelocated address) the objfile has.  */
  static std::multimap<std::string, std::pair<int, CORE_ADDR>>
  all_msymbols (objfile *objf)
  {
    // A multimap, because one name can belong to several symbols, such as file-local ones from
    // different sources or the kinds that share a PLT entry's name.
    std::multimap<std::string, std::pair<int, CORE_ADDR>> result;
    for (minimal_symbol *m = objf->msymbols_begin ();
	 m < objf->msymbols_end (); ++m)
      result.emplace (m->linkage_name (),
		      std::make_pair ((int) m->type (),
				      m->value_raw_address ()));
    return result;
  }

  // Borrowed from the shared test environment; the fixture does not free it.
  symbol_test_console *console;
};

class ElfreadNoPieTest : public ElfreadTest
{
protected:
  const char *GetParam_name () const override { return "syms-nopie"; }
};

void
check_against_nm (const char *program, objfile *objf)
{
  auto msyms = ElfreadTest::all_msymbols (objf);
  int checked = 0;
  for (const std::string &line
       : command_lines ("nm --defined-only " + test_program (program)))
    {
      /* ADDRESS LETTER NAME */
      char letter;
      unsigned long long addr;
      char name[1024];
      // The field width leaves room for the NUL in the 1024-byte buffer. A line that does not give
      // all three fields is skipped.
      if (sscanf (line.c_str (), "%llx %c %1023s", &addr, &letter, name) != 3)
	continue;
      int kind = kind_of_nm_letter (letter);
      /* Thread-local symbols are offsets, not addresses.  */
      if (kind < 0 || std::string (name) == "tls_counter")
	continue;
      // Looks through every symbol of that name and accepts one that has both the kind and the
      // address, since a namesake may come first.
      auto range = msyms.equal_range (name);
      bool found = false;
      for (auto it = range.first; it != range.second; ++it)
	if (it->second.first == kind && it->second.second == addr)
	  found = true;
      EXPECT_TRUE (found) << program << ": " << line;
      checked++;
    }
  // Without a minimum the test would pass with nothing compared, for example if nm were missing or
  // printed another format.
  EXPECT_GT (checked, 20) << program;
}

TEST_F (ElfreadTest, MinimalSymbolsAgreeWithNm)
{
  objfile *objf = current_program_space->symfile_object_file;
  ASSERT_NE (objf, nullptr);
  check_against_nm ("syms", objf);

  /* The indirect function's resolver is a file-local text symbol of its
     own.  */
  bound_minimal_symbol pick = lookup_minimal_symbol ("pick", nullptr,
						     nullptr);
  ASSERT_NE (pick.minsym, nullptr);
  EXPECT_EQ (pick.minsym->type (), mst_text_gnu_ifunc);
  // The stub test is given the relocated address, unlike the comparison with nm, which works on
  // raw ones.
  EXPECT_TRUE (in_gnu_ifunc_stub (pick.value_address ()));
}

TEST_F (ElfreadNoPieTest, MinimalSymbolsAgreeWithNm)
{
  check_against_nm ("syms-nopie",
		    current_program_space->symfile_object_file);
}

TEST_F (ElfreadTest, PltEntriesAgreeWithObjdump)
{
  objfile *objf = current_program_space->symfile_object_file;
  auto msyms = all_msymbols (objf);

  /* "0000000000001030 <puts@plt>:" lines.  */
  int checked = 0;
  for (const std::string &line
       : command_lines ("objdump -d " + test_program ("syms")))
    {
      unsigned long long addr;
      char name[1024];
      // Instruction lines such as "1030: ff 25" have a colon where " <" is wanted, so they convert
      // only the address and are skipped. The scan set stops the name before '>'.
      if (sscanf (line.c_str (), "%llx <%1023[^>]>:", &addr, name) != 2)
	continue;
      std::string n (name);
      // At least five characters means that something precedes "@plt". For "puts@plt" the base
      // name is the first 8 - 4 = 4 characters, "puts".
      if (n.size () < 5 || n.compare (n.size () - 4, 4, "@plt") != 0)
	continue;
      std::string base = n.substr (0, n.size () - 4);

      // Each PLT entry is expected twice at one address: as text under its full name "puts@plt",
      // and as a trampoline under the base name "puts".
      bool text = false, trampoline = false;
      for (auto [it, end] = msyms.equal_range (n); it != end; ++it)
	text |= it->second == std::make_pair ((int) mst_text,
					      (CORE_ADDR) addr);
      for (auto [it, end] = msyms.equal_range (base); it != end; ++it)
	trampoline |= it->second == std::make_pair ((int) mst_solib_trampoline,
						    (CORE_ADDR) addr);
      EXPECT_TRUE (text) << line;
      EXPECT_TRUE (trampoline) << line;

      /* By PC the caller's preference decides between the twins.  */
      CORE_ADDR pc = addr + objf->text_section_offset ();
      EXPECT_EQ (lookup_minimal_symbol_by_pc_section
		   (pc, nullptr, lookup_msym_prefer::TRAMPOLINE).minsym->type (),
		 mst_solib_trampoline);
      EXPECT_EQ (lookup_minimal_symbol_by_pc_section
		   (pc, nullptr, lookup_msym_prefer::TEXT).minsym->type (),
		 mst_text);
      checked++;
    }
  EXPECT_GE (checked, 1);

  /* The GOT slot of each PLT relocation.  */
  bound_minimal_symbol slot = lookup_minimal_symbol ("puts@got.plt", nullptr,
						     nullptr);
  ASSERT_NE (slot.minsym, nullptr);
  EXPECT_EQ (slot.minsym->type (), mst_slot_got_plt);
  // One slot holds one 64-bit address.
  EXPECT_EQ (slot.minsym->size (), 8u);
}

TEST_F (ElfreadTest, LookupsByNameAndPc)
{
  objfile *objf = current_program_space->symfile_object_file;

  struct Case { const char *name; int kind; };
  const Case cases[] = {
    { "main", mst_text },
    { "foo", mst_text },
    { "counter", mst_data },
    { "g_zeroed", mst_bss },
    { "file_local_data", mst_file_data },
    { "file_local_bss", mst_file_bss },
    { "file_local_function", mst_file_text },
    /* A defined function wins over the trampoline of the same name.  */
    { "puts", mst_solib_trampoline },
  };
  for (const Case &c : cases)
    {
      bound_minimal_symbol m = lookup_minimal_symbol (c.name, nullptr,
						      nullptr);
      // ASSERT stops the test here, because the lines below dereference the symbol.
      ASSERT_NE (m.minsym, nullptr) << c.name;
      EXPECT_EQ (m.minsym->type (), c.kind) << c.name;
      EXPECT_EQ (m.objfile, objf);

      /* Every address inside a sized function finds the function.  */
      if (c.kind == mst_text)
	{
	  // The upper bound is exclusive. A function of 16 bytes at 0x1000 has the bound 0x1010, and
	  // the addresses tried are 0x1000, 0x1001 and 0x100f, the last one still inside.
	  CORE_ADDR start = m.value_address ();
	  CORE_ADDR end = minimal_symbol_upper_bound (m);
	  EXPECT_EQ (end - start, m.minsym->size ());
	  for (CORE_ADDR pc : { start, start + 1, end - 1 })
	    EXPECT_EQ (lookup_minimal_symbol_by_pc (pc).minsym, m.minsym)
	      << c.name << " at " << pc;
	}
    }

  EXPECT_EQ (lookup_minimal_symbol ("no_such_symbol", nullptr, nullptr).minsym,
	     nullptr);
  CORE_ADDR addr;
  // The result is true when the symbol was not found and false on success, the reverse of what the
  // name suggests.
  EXPECT_TRUE (find_minimal_symbol_address ("no_such_symbol", &addr,
					    nullptr));
  EXPECT_FALSE (find_minimal_symbol_address ("counter", &addr, nullptr));
  EXPECT_EQ (lookup_minimal_symbol_by_pc (0).minsym, nullptr);
}

TEST (MsymbolHashTest, Names)
{
  EXPECT_EQ (msymbol_hash (""), 0u);
  // The hash ignores case, so names that differ only in case fall in the same bucket and a
  // case-insensitive look-up can find them.
  EXPECT_EQ (msymbol_hash ("Main"), msymbol_hash ("mAIN"));
  // One character from a start value of 0: 97 - 113 = -16, which wraps to 4294967280 as unsigned.
  EXPECT_EQ (msymbol_hash ("a"), (unsigned) ('a' - 113));
  // The _iw variant skips white space and stops at the parameter list, so a function hashes the
  // same with or without its parameters.
  EXPECT_EQ (msymbol_hash_iw ("foo (int, char)"), msymbol_hash_iw ("foo"));
  EXPECT_EQ (msymbol_hash_iw ("foo(int,char)"), msymbol_hash_iw ("foo"));
  EXPECT_EQ (msymbol_hash_iw ("ns :: foo"), msymbol_hash_iw ("ns::foo"));
  // Different names may share a hash in general; the check holds for these two.
  EXPECT_NE (msymbol_hash ("foo"), msymbol_hash ("bar"));
}

class ElfreadCxxTest : public ElfreadTest
{
protected:
  const char *GetParam_name () const override { return "syms-cxx"; }
};

TEST_F (ElfreadCxxTest, CxxSymbolsHaveTheirDemangledNames)
{
  struct Case
  {
    const char *linkage;
    const char *demangled;
  };
  // The two add functions differ only in their parameter codes, "ii" and "dd", so a look-up by
  // demangled name has to tell them apart by the full signature. The name of a template function
  // such as twice<int> also carries its return type.
  const Case cases[] = {
    { "_ZN5outer5inner3addEii", "outer::inner::add(int, int)" },
    { "_ZN5outer5inner3addEdd", "outer::inner::add(double, double)" },
    { "_ZN5outer5inner5valueE", "outer::inner::value" },
    { "_ZN5outer6widget4growEi", "outer::widget::grow(int)" },
    { "_ZN5outer5twiceIiEET_S1_", "int outer::twice<int>(int)" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.linkage);
      bound_minimal_symbol by_linkage
	= lookup_minimal_symbol (c.linkage, nullptr, nullptr);
      ASSERT_NE (by_linkage.minsym, nullptr);
      ASSERT_NE (by_linkage.minsym->demangled_name (), nullptr);
      EXPECT_STREQ (by_linkage.minsym->demangled_name (), c.demangled);
      EXPECT_EQ (by_linkage.minsym->language (), language_cplus);

      /* The demangled name finds the same symbol.  */
      bound_minimal_symbol by_demangled
	= lookup_minimal_symbol (c.demangled, nullptr, nullptr);
      // Compares the pointers: both names have to lead to the one symbol, not to two with equal
      // contents.
      EXPECT_EQ (by_demangled.minsym, by_linkage.minsym);
    }

  /* C names stay as they are, in C.  */
  bound_minimal_symbol m = lookup_minimal_symbol ("main", nullptr, nullptr);
  ASSERT_NE (m.minsym, nullptr);
  // "main" is not a mangled name, so there is no demangled form, and null says so.
  EXPECT_EQ (m.minsym->demangled_name (), nullptr);
}

} // namespace
