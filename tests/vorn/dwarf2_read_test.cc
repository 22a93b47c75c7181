// The DWARF reader against the compilers and the tools, over the fixture
// programs built with gcc and clang for DWARF 4 and 5: the units and DIEs
// it reads agree with llvm-dwarfdump, the index finds every name of the
// fixture and is the same however many worker threads build it, the line
// rows it records are rows of the line program, the types it reads have
// the sizes and offsets the fixture prints, and a global's bytes are read
// from the executable.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "vorn/block.h"
#include "vorn/complaints.h"
#include "vorn/extension.h"
#include "vorn/dwarf2/call-site.h"
#include "vorn/dwarf2/cooked-index.h"
#include "vorn/dwarf2/cu.h"
#include "vorn/dwarf2/read-dwo.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/vorntypes.h"
#include "vornsupport/thread-pool.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vornsupport/temp-dir.h"

namespace {

const char *const fixtures[] = {
  "dwarf-c-gcc4", "dwarf-c-gcc5", "dwarf-c-clang4", "dwarf-c-clang5",
  "dwarf-cxx-gcc4", "dwarf-cxx-gcc5", "dwarf-cxx-clang4", "dwarf-cxx-clang5",
  "dwarf-cxx-gcc4-types", "dwarf-cxx-gcc5-types",
};

class Dwarf2ReadTest : public ::testing::TestWithParam<const char *>
{
public:
  void SetUp () override
  {
    console = &dwarf_test_env ();
    vorn::thread_pool::g_thread_pool->set_thread_count (4);
    load ();
  }

  void TearDown () override
  {
    symbol_file_clear (0);
    console->take_stdout ();
    console->take_stderr ();
  }

  void load ()
  {
    std::string cmd = "file " + test_program (GetParam ());
    execute_command (cmd.c_str (), 0);
    console->take_stdout ();
    EXPECT_EQ (console->take_stderr (), "");
    objf = current_program_space->symfile_object_file;
    ASSERT_NE (objf, nullptr);
    per_objfile = get_dwarf2_per_objfile (objf);
    ASSERT_NE (per_objfile, nullptr);
    objf->require_partial_symbols (false);
  }

  bool is_cxx () const { return strstr (GetParam (), "cxx") != nullptr; }

  /* Every entry of the index as (qualified name, tag, flags, DIE).  */
  std::set<std::tuple<std::string, unsigned, unsigned, uint64_t>>
  index_entries ()
  {
    std::set<std::tuple<std::string, unsigned, unsigned, uint64_t>> result;
    auto *table = static_cast<cooked_index_vector *>
      (per_objfile->per_bfd->index_table.get ());
    EXPECT_NE (table, nullptr);
    if (table == nullptr)
      return result;
    auto_obstack storage;
    for (const cooked_range &range : table->all_entries ())
      for (const cooked_index_entry *entry : range)
	result.emplace (entry->full_name (&storage), entry->tag,
			entry->flags, to_underlying (entry->die_offset));
    return result;
  }

  symbol_test_console *console;
  objfile *objf = nullptr;
  dwarf2_per_objfile *per_objfile = nullptr;
};

TEST_P (Dwarf2ReadTest, UnitsAndDiesAgreeWithDwarfdump)
{
  /* The units of .debug_info, then those of .debug_types.  */
  std::vector<uint64_t> unit_offsets;
  size_t dies = 0;
  for (const char *section : { "--debug-info", "--debug-types" })
    for (const std::string &line
	 : command_lines (std::string ("llvm-dwarfdump-14 ") + section + " "
			  + test_program (GetParam ())))
      {
	unsigned long long off;
	char what[64];
	if (sscanf (line.c_str (), "0x%llx: %63s", &off, what) != 2)
	  continue;
	if (strcmp (what, "Compile") == 0 || strcmp (what, "Type") == 0)
	  unit_offsets.push_back (off);
	else if (strncmp (what, "DW_TAG_", 7) == 0)
	  dies++;
      }
  ASSERT_FALSE (unit_offsets.empty ());

  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  ASSERT_EQ (per_bfd->all_units.size (), unit_offsets.size ());
  size_t read_dies = 0;
  for (size_t i = 0; i < unit_offsets.size (); ++i)
    {
      dwarf2_per_cu_data *per_cu = per_bfd->all_units[i].get ();
      EXPECT_EQ (to_underlying (per_cu->sect_off), unit_offsets[i]);
      if (per_cu->is_debug_types)
	load_full_type_unit (static_cast<signatured_type *> (per_cu),
			     per_objfile);
      else
	load_full_comp_unit (per_cu, per_objfile, nullptr, false,
			     language_minimal);
      dwarf2_cu *cu = per_objfile->get_cu (per_cu);
      ASSERT_NE (cu, nullptr);
      /* The unit DIE is not in the hash.  */
      read_dies += cu->die_hash.size () + 1;
    }
  per_objfile->remove_all_cus ();
  EXPECT_EQ (read_dies, dies);
}

TEST_P (Dwarf2ReadTest, IndexFindsTheFixturesNames)
{
  std::set<std::string> names;
  for (const auto &entry : index_entries ())
    names.insert (std::get<0> (entry));

  std::vector<const char *> expected;
  if (is_cxx ())
    expected = { "main", "outer::inner::helper", "outer::inner::Widget",
		 "outer::inner::Widget::get", "outer::inner::Widget::count",
		 "outer::Box<int, 3>", "outer::Box<int, 3>::size",
		 "outer::Mode", "outer::Mode::On",
		 "(anonymous namespace)::hidden_fn",
		 "(anonymous namespace)::hidden_counter", "Bits", "Number",
		 "Plain", "P_TEN", "IntBox", "twice", "g_widget", "g_box",
		 "g_bits", "g_number", "g_plain", "g_mode", "g_name",
		 "g_table", "outer", "outer::inner" };
  else
    expected = { "main", "add", "bump", "point", "flags", "value", "color",
		 "RED", "BLUE", "point_t", "g_int", "g_point", "g_table",
		 "g_color", "g_flags", "g_value", "s_counter" };
  for (const char *name : expected)
    EXPECT_TRUE (names.count (name)) << name;

}

TEST_P (Dwarf2ReadTest, IndexIsTheSameForAnyNumberOfWorkers)
{
  std::vector<std::set<std::tuple<std::string, unsigned, unsigned,
				  uint64_t>>> results;
  for (int threads : { 0, 1, 8 })
    {
      symbol_file_clear (0);
      vorn::thread_pool::g_thread_pool->set_thread_count (threads);
      load ();
      results.push_back (index_entries ());
    }
  EXPECT_FALSE (results[0].empty ());
  EXPECT_EQ (results[0], results[1]);
  EXPECT_EQ (results[0], results[2]);
}

/* The rows (address, line) of the fixture's line programs, from
   llvm-dwarfdump, and those that begin a statement.  */
void
dwarfdump_line_rows (const char *program,
		     std::set<std::pair<CORE_ADDR, int>> *rows,
		     std::set<CORE_ADDR> *stmt_addresses)
{
  for (const std::string &line
       : command_lines ("llvm-dwarfdump-14 --debug-line "
			+ test_program (program)))
    {
      unsigned long long addr;
      int lineno, column, file;
      if (sscanf (line.c_str (), "0x%llx %d %d %d", &addr, &lineno, &column,
		  &file) != 4)
	continue;
      if (line.find ("end_sequence") != std::string::npos)
	continue;
      rows->emplace (addr, lineno);
      if (line.find ("is_stmt") != std::string::npos)
	stmt_addresses->insert (addr);
    }
}

TEST_P (Dwarf2ReadTest, LineRowsAgreeWithDwarfdump)
{
  std::set<std::pair<CORE_ADDR, int>> rows;
  std::set<CORE_ADDR> stmt_addresses;
  dwarfdump_line_rows (GetParam (), &rows, &stmt_addresses);
  ASSERT_FALSE (rows.empty ());

  objf->expand_all_symtabs ();
  std::set<CORE_ADDR> recorded;
  int checked = 0;
  for (compunit_symtab *cust : objf->compunits ())
    for (symtab *s : cust->filetabs ())
      {
	const linetable *lt = s->linetable ();
	if (lt == nullptr)
	  continue;
	for (int i = 0; i < lt->nitems; ++i)
	  {
	    const linetable_entry &e = lt->item[i];
	    if (e.line == 0)
	      continue;
	    EXPECT_TRUE (rows.count ({ e.pc, e.line }))
	      << std::hex << e.pc << " line " << std::dec << e.line;
	    if (e.is_stmt)
	      recorded.insert (e.pc);
	    checked++;
	  }
      }
  EXPECT_GT (checked, 10);
  /* Every address where a statement begins has a statement row.  */
  EXPECT_EQ (recorded, stmt_addresses);
}

/* The first line of the fixture's own output that starts with WORD, split
   into numbers.  */
std::vector<unsigned long>
fixture_numbers (const char *program, const char *word)
{
  for (const std::string &line : command_lines (test_program (program)))
    if (line.rfind (std::string (word) + " ", 0) == 0)
      {
	std::vector<unsigned long> result;
	const char *p = line.c_str () + strlen (word);
	char *end;
	for (unsigned long v = strtoul (p, &end, 10); end != p;
	     v = strtoul (p, &end, 10))
	  {
	    result.push_back (v);
	    p = end;
	  }
	return result;
      }
  return {};
}

/* The type named NAME in the struct domain.  */
struct type *
struct_type (const char *name)
{
  block_symbol bs = lookup_symbol (name, nullptr, STRUCT_DOMAIN, nullptr);
  if (bs.symbol == nullptr)
    bs = lookup_symbol (name, nullptr, VAR_DOMAIN, nullptr);
  return bs.symbol == nullptr ? nullptr : check_typedef (bs.symbol->type ());
}

/* The bit position of the field NAME of TYPE, or -1.  */
LONGEST
field_bitpos (struct type *type, const char *name)
{
  for (int i = 0; i < type->num_fields (); ++i)
    if (type->field (i).name () != nullptr
	&& strcmp (type->field (i).name (), name) == 0)
      return type->field (i).loc_bitpos ();
  return -1;
}

TEST_P (Dwarf2ReadTest, TypesHaveTheFixturesSizesAndOffsets)
{
  if (!is_cxx ())
    {
      auto point = fixture_numbers (GetParam (), "point");
      ASSERT_EQ (point.size (), 2u);
      struct type *t = struct_type ("point");
      ASSERT_NE (t, nullptr);
      EXPECT_EQ (t->length (), point[0]);
      EXPECT_EQ (field_bitpos (t, "tag"), (LONGEST) point[1] * 8);
      EXPECT_EQ (t->num_fields (), 3);

      struct type *f = struct_type ("flags");
      ASSERT_NE (f, nullptr);
      EXPECT_EQ (f->field (1).bitsize (), 3u);
      EXPECT_EQ (f->field (2).bitsize (), 4u);

      struct type *e = struct_type ("color");
      ASSERT_NE (e, nullptr);
      ASSERT_EQ (e->code (), TYPE_CODE_ENUM);
      ASSERT_EQ (e->num_fields (), 3);
      EXPECT_EQ (e->field (1).loc_enumval (), 5);
      EXPECT_EQ (e->field (2).loc_enumval (), 6);
      return;
    }

  auto widget = fixture_numbers (GetParam (), "Widget");
  auto bits = fixture_numbers (GetParam (), "Bits");
  auto number = fixture_numbers (GetParam (), "Number");
  auto intbox = fixture_numbers (GetParam (), "IntBox");
  ASSERT_EQ (widget.size (), 3u);
  ASSERT_EQ (bits.size (), 2u);

  struct type *w = struct_type ("outer::inner::Widget");
  ASSERT_NE (w, nullptr);
  EXPECT_EQ (w->length (), widget[0]);
  EXPECT_EQ (field_bitpos (w, "a"), (LONGEST) widget[1] * 8);
  EXPECT_EQ (field_bitpos (w, "b"), (LONGEST) widget[2] * 8);

  struct type *b = struct_type ("Bits");
  ASSERT_NE (b, nullptr);
  EXPECT_EQ (b->length (), bits[0]);
  EXPECT_EQ (field_bitpos (b, "d"), (LONGEST) bits[1] * 8);
  ASSERT_EQ (b->num_fields (), 4);
  EXPECT_EQ (b->field (0).bitsize (), 3u);
  EXPECT_EQ (b->field (1).bitsize (), 5u);
  EXPECT_EQ (b->field (1).loc_bitpos (), 3);
  EXPECT_EQ (b->field (2).bitsize (), 7u);

  struct type *n = struct_type ("Number");
  ASSERT_NE (n, nullptr);
  EXPECT_EQ (n->code (), TYPE_CODE_UNION);
  EXPECT_EQ (n->length (), number.at (0));

  struct type *box = struct_type ("IntBox");
  ASSERT_NE (box, nullptr);
  EXPECT_EQ (box->length (), intbox.at (0));

  struct type *mode = struct_type ("outer::Mode");
  ASSERT_NE (mode, nullptr);
  EXPECT_TRUE (mode->is_declared_class ());
  EXPECT_EQ (mode->length (), 1u);
}

TEST_P (Dwarf2ReadTest, GlobalsAreReadFromTheExecutable)
{
  block_symbol bs = lookup_symbol ("g_table", nullptr, VAR_DOMAIN, nullptr);
  ASSERT_NE (bs.symbol, nullptr);
  EXPECT_EQ (bs.symbol->aclass (), LOC_STATIC);
  struct type *t = check_typedef (bs.symbol->type ());
  ASSERT_EQ (t->code (), TYPE_CODE_ARRAY);
  EXPECT_EQ (t->length (), 16u);

  int table[4] = { 0, 0, 0, 0 };
  ASSERT_EQ (target_read_memory (bs.symbol->value_address (),
				 (vorn_byte *) table, sizeof table), 0);
  EXPECT_EQ (table[0], 10);
  EXPECT_EQ (table[3], 40);
}

/* The DIE offset and unit of the index entry named NAME.  */
bool
find_entry (dwarf2_per_objfile *per_objfile, const char *name,
	    sect_offset *off, dwarf2_per_cu_data **per_cu)
{
  auto *table = static_cast<cooked_index_vector *>
    (per_objfile->per_bfd->index_table.get ());
  for (const cooked_range &range : table->find (name, false))
    for (const cooked_index_entry *entry : range)
      if ((entry->flags & IS_LINKAGE) == 0 && strcmp (entry->name, name) == 0)
	{
	  *off = entry->die_offset;
	  *per_cu = entry->per_cu;
	  return true;
	}
  return false;
}

TEST_P (Dwarf2ReadTest, DieQueriesOfExpressions)
{
  sect_offset off;
  dwarf2_per_cu_data *per_cu;
  ASSERT_TRUE (find_entry (per_objfile, "g_table", &off, &per_cu));

  int pc_calls = 0;
  auto get_pc = [&] () -> CORE_ADDR { pc_calls++; return 0; };
  dwarf2_locexpr_baton loc
    = dwarf2_fetch_die_loc_sect_off (off, per_cu, per_objfile, get_pc);
  ASSERT_NE (loc.data, nullptr);
  /* DW_OP_addr or DW_OP_addrx and the address or its index.  */
  EXPECT_TRUE (loc.data[0] == DW_OP_addr || loc.data[0] == DW_OP_addrx);
  EXPECT_EQ (loc.per_cu, per_cu);
  EXPECT_EQ (pc_calls, 0);

  cu_offset in_cu = (cu_offset) (off - per_cu->sect_off);
  EXPECT_EQ (dwarf2_get_die_type (in_cu, per_cu, per_objfile), nullptr);
  const char *var_name = "unset";
  struct type *t = dwarf2_fetch_die_type_sect_off (off, per_cu, per_objfile,
						   &var_name);
  ASSERT_NE (t, nullptr);
  EXPECT_EQ (check_typedef (t)->length (), 16u);
  EXPECT_EQ (var_name, nullptr);

  const char *enumerator = is_cxx () ? "P_TEN" : "BLUE";
  ASSERT_TRUE (find_entry (per_objfile, enumerator, &off, &per_cu));
  auto_obstack storage;
  LONGEST len = 0;
  const vorn_byte *bytes
    = dwarf2_fetch_constant_bytes (off, per_cu, per_objfile, &storage, &len);
  ASSERT_NE (bytes, nullptr);
  ASSERT_GE (len, 1);
  EXPECT_EQ (bytes[0], is_cxx () ? 10 : 6);

  /* A DIE outside every unit is an error of the file.  */
  EXPECT_THROW (dwarf2_fetch_die_loc_sect_off (sect_offset (0x7fffffff),
					       per_cu, per_objfile, get_pc),
		vorn_exception_error);
  per_objfile->remove_all_cus ();
}

INSTANTIATE_TEST_SUITE_P (Fixtures, Dwarf2ReadTest,
			  ::testing::ValuesIn (fixtures),
			  [] (const auto &info)
			  {
			    std::string name = info.param;
			    std::replace (name.begin (), name.end (), '-',
					  '_');
			    return name;
			  });

} // namespace

namespace {

/* Hand-made DWARF the reader must survive: each program loads, reports
   what is wrong once per kind, and the debugger goes on.  */
/* The offset table finds every DIE entered, and nothing else, whether
   it was sized for the unit or had to grow, and for offsets that share
   their low bits.  */
TEST (Dwarf2DieOffsetTableTest, FindsWhatWasEnteredThroughGrowth)
{
  struct Case
  {
    const char *what;
    size_t reserved;
    uint64_t first, step;
    size_t count;
  };
  static const Case cases[] = {
    { "dense, sized for the unit", 5000, 11, 1, 5000 },
    { "dense, never sized", 0, 11, 3, 5000 },
    { "sized far too small", 10, 0x40000000, 7, 20000 },
    { "same low bits", 100, 1 << 20, 1 << 16, 3000 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      std::vector<die_info> dies (c.count);
      die_offset_table table;
      table.reserve (c.reserved);
      for (size_t i = 0; i < c.count; ++i)
	table.insert (c.first + i * c.step, &dies[i]);
      /* Entering an offset again replaces its DIE.  */
      die_info again;
      table.insert (c.first, &again);
      EXPECT_EQ (table.size (), c.count);
      EXPECT_EQ (table.find (c.first), &again);
      for (size_t i = 1; i < c.count; ++i)
	{
	  ASSERT_EQ (table.find (c.first + i * c.step), &dies[i]) << i;
	}
      EXPECT_EQ (table.find (c.first - 1), nullptr);
      EXPECT_EQ (table.find (c.first + c.count * c.step), nullptr);
      if (c.step > 1)
	{
	  EXPECT_EQ (table.find (c.first + 1), nullptr);
	}
    }
  EXPECT_EQ (die_offset_table ().find (42), nullptr);
}

/* Types by unit and offset: the same offsets in two units (a type unit
   and a compile unit may share them) keep their own types while lookups
   and insertions switch between the units and their tables grow.  */
TEST (Dwarf2DieTypeTableTest, UnitsKeepTheirOwnTypesThroughGrowth)
{
  dwarf2_per_cu_data units[2];
  const size_t count = 3000;
  std::vector<type> types (2 * count);
  die_type_table table;

  EXPECT_EQ (table.find (&units[0], 11), nullptr);
  for (size_t i = 0; i < count; ++i)
    for (int u = 0; u < 2; ++u)
      {
	struct type *&slot = table.slot_for (&units[u], 11 + 7 * i);
	ASSERT_EQ (slot, nullptr) << u << " " << i;
	slot = &types[2 * i + u];
	/* A lookup of a DIE not read yet, in the other unit.  */
	ASSERT_EQ (table.find (&units[1 - u], 11 + 7 * i + 1), nullptr);
      }
  for (size_t i = 0; i < count; ++i)
    for (int u = 0; u < 2; ++u)
      {
	ASSERT_EQ (table.find (&units[u], 11 + 7 * i), &types[2 * i + u])
	  << u << " " << i;
	EXPECT_EQ (table.slot_for (&units[u], 11 + 7 * i), &types[2 * i + u]);
      }
  dwarf2_per_cu_data other;
  EXPECT_EQ (table.find (&other, 11), nullptr);
}

/* Name caches: keys that are prefixes of each other or differ in one
   byte stay apart, a key is found by its bytes wherever they lie, and
   all of it holds while the table grows.  */
TEST (Dwarf2NameTableTest, KeysByTheirBytesThroughGrowth)
{
  std::vector<std::string> keys;
  for (int i = 0; i < 2000; ++i)
    {
      std::string base = "ns::klass" + std::to_string (i);
      keys.push_back (base);
      keys.push_back (base + "<int>");
      keys.push_back (base.substr (0, base.size () - 1));
    }
  std::sort (keys.begin (), keys.end ());
  keys.erase (std::unique (keys.begin (), keys.end ()), keys.end ());

  name_table table;
  EXPECT_EQ (table.find ("ns::klass1"), nullptr);
  for (const std::string &key : keys)
    table.insert (key, key.c_str ());
  for (const std::string &key : keys)
    {
      std::string copy = key;
      ASSERT_EQ (table.find (copy), key.c_str ()) << key;
    }
  EXPECT_EQ (table.find ("ns::klass1<long>"), nullptr);
  EXPECT_EQ (table.find (""), nullptr);

  /* Entering a key again replaces its name.  */
  const char *other = "other";
  table.insert (keys[0], other);
  EXPECT_EQ (table.find (keys[0]), other);
  EXPECT_EQ (table.find (keys[1]), keys[1].c_str ());
}

TEST (Dwarf2BadInputTest, LoopsDepthAndLineRangeEndInErrors)
{
  symbol_test_console &console = dwarf_test_env ();
  vorn::thread_pool::g_thread_pool->set_thread_count (4);
  scoped_restore restore_complaints = make_scoped_restore (&stop_whining, 100);

  struct Case
  {
    const char *program;
    /* What loading and looking up bad_fn print on the error stream.  */
    std::vector<std::string> errors;
  };
  const Case cases[] = {
    { "dwarf-bad-cycle",
      { "Dwarf Error: DW_AT_specification or DW_AT_abstract_origin of DIE at"
	" 0x37 leads into a loop [in module @]" } },
    { "dwarf-bad-deep",
      { "Dwarf Error: DIE at 0x437 nests more than 1024 levels deep"
	" [in module @]" } },
    { "dwarf-bad-line-range",
      { "During symbol reading: line_range of 0 in .debug_line header at"
	" offset 0x0 [in module @]" } },
    { "dwarf-bad-nested-unit",
      { "During symbol reading: unit DIE at 0x37 nested in another DIE"
	" [in module @]" } },
    { "dwarf-bad-subrange-index",
      { "During symbol reading: subrange index type has no size - DIE at"
	" 0x43 [in module @]" } },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.program);
      std::string path = test_program (c.program);
      std::string cmd = "file " + path;
      /* Loading and indexing print their errors; only the lookup may
	 end in one.  */
      try
	{
	  execute_command (cmd.c_str (), 0);
	  objfile *objf = current_program_space->symfile_object_file;
	  ASSERT_NE (objf, nullptr);
	  objf->require_partial_symbols (false);
	}
      catch (const vorn_exception &e)
	{
	  ADD_FAILURE () << "loading ended in: " << e.what ();
	}
      try
	{
	  lookup_symbol ("bad_fn", nullptr, VAR_DOMAIN, nullptr);
	}
      catch (const vorn_exception_error &e)
	{
	  exception_print (vorn_stderr, e);
	}
      console.take_stdout ();
      std::string err = console.take_stderr ();
      for (std::string expected : c.errors)
	{
	  size_t at = expected.find ('@');
	  expected.replace (at, 1, path);
	  EXPECT_NE (err.find (expected), std::string::npos) << err;
	}
      symbol_file_clear (0);
      console.take_stdout ();
      console.take_stderr ();
    }
}

} // namespace

namespace {

/* Control-C while the index is built is not swallowed by the per-unit
   error handling: the build ends with the quit, after listing the units
   and before installing an index.  */
TEST (Dwarf2BadInputTest, QuitDuringIndexingEndsTheBuild)
{
  symbol_test_console &console = dwarf_test_env ();
  vorn::thread_pool::g_thread_pool->set_thread_count (0);

  /* A copy of its own, so that no earlier test's index is shared.  */
  char dir[] = "/tmp/dwarf2-quit-XXXXXX";
  ASSERT_NE (mkdtemp (dir), nullptr);
  std::string copy = std::string (dir) + "/fixture";
  run_tool ("cp " + test_program ("dwarf-cxx-gcc5") + " " + copy);

  scoped_restore restore_debug = make_scoped_restore (&dwarf_read_debug, 1u);
  set_quit_flag ();
  bool quit_seen = false;
  try
    {
      std::string cmd = "file " + copy;
      execute_command (cmd.c_str (), 0);
      current_program_space->symfile_object_file->require_partial_symbols
	(false);
    }
  catch (const vorn_exception_quit &)
    {
      quit_seen = true;
    }
  EXPECT_TRUE (quit_seen);
  EXPECT_FALSE (check_quit_flag ());

  /* The build began and never finished.  */
  std::string log = console.take_stderr ();
  EXPECT_NE (log.find ("Building psymtabs of objfile"), std::string::npos)
    << log;
  EXPECT_EQ (log.find ("Done building psymtabs"), std::string::npos) << log;

  console.take_stdout ();
  console.take_stderr ();
  symbol_file_clear (0);
  run_tool (std::string ("rm -rf ") + dir);
}

} // namespace

namespace {

/* An optimised program's call sites are read with their return
   addresses, callees and parameters, as llvm-dwarfdump shows them.  */
TEST (Dwarf2CallSiteTest, CallSitesAgreeWithDwarfdump)
{
  symbol_test_console &console = dwarf_test_env ();
  const char *program = "dwarf-c-gcc5-O2";
  std::string cmd = "file " + test_program (program);
  execute_command (cmd.c_str (), 0);
  objfile *objf = current_program_space->symfile_object_file;
  ASSERT_NE (objf, nullptr);
  objf->expand_all_symtabs ();

  struct expected_site
  {
    CORE_ADDR pc;
    std::vector<int> regs;
  };
  std::vector<expected_site> sites;
  bool in_parameter = false;
  for (const std::string &line
       : command_lines ("llvm-dwarfdump-14 --debug-info "
			+ test_program (program)))
    {
      unsigned long long pc;
      int reg;
      char tag[64];
      if (sscanf (line.c_str (), "0x%llx: %63s", &pc, tag) == 2)
	in_parameter = strcmp (tag, "DW_TAG_call_site_parameter") == 0;
      else if (sscanf (line.c_str (), " DW_AT_call_return_pc (0x%llx)", &pc)
	       == 1)
	sites.push_back ({ pc, {} });
      else if (in_parameter && !sites.empty ()
	       && sscanf (line.c_str (), " DW_AT_location (DW_OP_reg%d", &reg)
		  == 1)
	sites.back ().regs.push_back (reg);
    }
  ASSERT_FALSE (sites.empty ());

  for (const expected_site &site : sites)
    {
      SCOPED_TRACE (site.pc);
      struct call_site *cs = nullptr;
      for (compunit_symtab *cust : objf->compunits ())
	if ((cs = cust->find_call_site (site.pc)) != nullptr)
	  break;
      ASSERT_NE (cs, nullptr);
      EXPECT_EQ (cs->m_unrelocated_pc, site.pc);
      ASSERT_EQ (cs->parameter_count, site.regs.size ());
      for (size_t i = 0; i < site.regs.size (); ++i)
	{
	  EXPECT_EQ (cs->parameter[i].kind, CALL_SITE_PARAMETER_DWARF_REG);
	  EXPECT_EQ (cs->parameter[i].u.dwarf_reg, site.regs[i]);
	  EXPECT_GT (cs->parameter[i].value_size, 0u);
	}
    }
  console.take_stdout ();
  console.take_stderr ();
  symbol_file_clear (0);
}

} // namespace

namespace {

/* The address of the symbol NAME of PROGRAM, as nm prints it.  */
CORE_ADDR
nm_address (const std::string &program, const char *name)
{
  for (const std::string &line : command_lines ("nm " + program))
    {
      unsigned long long addr;
      char kind, sym[128];
      if (sscanf (line.c_str (), "%llx %c %127s", &addr, &kind, sym) == 3
	  && strcmp (sym, name) == 0)
	return addr;
    }
  ADD_FAILURE () << "no symbol " << name << " in " << program;
  return 0;
}

/* Hand-made call sites: what each keeps of its callee and parameters, and
   what the reader complains about and drops.  */
TEST (Dwarf2CallSiteTest, HandMadeSitesKeepWhatIsUsable)
{
  symbol_test_console &console = dwarf_test_env ();
  scoped_restore restore_complaints = make_scoped_restore (&stop_whining, 100);
  std::string path = test_program ("dwarf-call-sites");
  std::string cmd = "file " + path;
  execute_command (cmd.c_str (), 0);
  objfile *objf = current_program_space->symfile_object_file;
  ASSERT_NE (objf, nullptr);
  objf->expand_all_symtabs ();
  std::string err = console.take_stderr ();

  auto site_at = [&] (CORE_ADDR pc) -> struct call_site *
    {
      for (compunit_symtab *cust : objf->compunits ())
	if (struct call_site *cs = cust->find_call_site (pc))
	  return cs;
      return nullptr;
    };
  CORE_ADDR caller = nm_address (path, "cs_caller");
  CORE_ADDR other = nm_address (path, "cs_other");

  /* A callee with two ranges is known by both entry addresses.  */
  struct call_site *cs = site_at (caller + 1);
  ASSERT_NE (cs, nullptr);
  ASSERT_EQ (cs->target.m_loc_kind, call_site_target::ADDRESSES);
  ASSERT_EQ (cs->target.m_loc.addresses.length, 2u);
  EXPECT_EQ (cs->target.m_loc.addresses.values[0],
	     nm_address (path, "cs_callee_a"));
  EXPECT_EQ (cs->target.m_loc.addresses.values[1],
	     nm_address (path, "cs_callee_b"));

  /* Of five parameters, the register, the stack slot and the one with a
     data value of constant form are kept, in order.  The stack slot is
     told only by an architecture that maps DWARF register 7 to its stack
     pointer.  */
  struct expected_parameter
  {
    call_site_parameter_kind kind;
    LONGEST where;
    vorn_byte value;
  };
  vornarch *arch = objf->arch ();
  bool sp_known = (vornarch_sp_regnum (arch) >= 0
		   && vornarch_dwarf2_reg_to_regnum (arch, 7)
		      == vornarch_sp_regnum (arch));
  std::vector<expected_parameter> parameters
    = { { CALL_SITE_PARAMETER_DWARF_REG, 5, DW_OP_lit1 } };
  if (sp_known)
    parameters.push_back ({ CALL_SITE_PARAMETER_FB_OFFSET, 8, DW_OP_lit2 });
  parameters.push_back ({ CALL_SITE_PARAMETER_DWARF_REG, 1, DW_OP_lit5 });
  ASSERT_EQ (cs->parameter_count, parameters.size ()) << err;
  for (size_t i = 0; i < parameters.size (); ++i)
    {
      SCOPED_TRACE (i);
      const call_site_parameter &p = cs->parameter[i];
      ASSERT_EQ (p.kind, parameters[i].kind);
      EXPECT_EQ (p.kind == CALL_SITE_PARAMETER_DWARF_REG
		 ? (LONGEST) p.u.dwarf_reg : (LONGEST) p.u.fb_offset,
		 parameters[i].where);
      ASSERT_EQ (p.value_size, 1u);
      EXPECT_EQ (p.value[0], parameters[i].value);
      EXPECT_EQ (p.data_value, nullptr);
      EXPECT_EQ (p.data_value_size, 0u);
    }

  /* The tail call by its low PC is listed in its function's tail-call
     list, which the function declares complete; the one in cs_other is
     not, as cs_other makes no such claim.  */
  struct call_site *tail = site_at (caller + 2);
  ASSERT_NE (tail, nullptr);
  EXPECT_EQ (tail->target.m_loc_kind, call_site_target::DWARF_BLOCK);
  EXPECT_EQ (tail->target.m_loc.dwarf_block, nullptr);
  struct symbol *fn
    = lookup_symbol ("cs_caller", nullptr, VAR_DOMAIN, nullptr).symbol;
  ASSERT_NE (fn, nullptr);
  EXPECT_EQ (TYPE_TAIL_CALL_LIST (fn->type ()), tail);
  EXPECT_EQ (tail->tail_call_next, nullptr);
  EXPECT_NE (site_at (other + 1), nullptr);
  fn = lookup_symbol ("cs_other", nullptr, VAR_DOMAIN, nullptr).symbol;
  ASSERT_NE (fn, nullptr);
  EXPECT_EQ (TYPE_TAIL_CALL_LIST (fn->type ()), nullptr);

  for (const char *expected
       : { "Only single DW_OP_reg or DW_OP_fbreg is supported for"
	   " DW_FORM_block* DW_AT_location is supported for DW_TAG_call_site"
	   " child DIE 0x5f",
	   "No DW_FORM_block* DW_AT_location for DW_TAG_call_site child DIE"
	   " 0x66",
	   "No DW_FORM_block* DW_AT_call_data_value for DW_TAG_call_site"
	   " child DIE 0x6f",
	   "for DW_TAG_call_site DIE 0x76" })
    EXPECT_NE (err.find (expected), std::string::npos) << expected << "\n"
						       << err;
  EXPECT_NE (err.find (std::string ("Duplicate PC ")
		       + paddress (objf->arch (), caller + 1)),
	     std::string::npos) << err;

  console.take_stdout ();
  symbol_file_clear (0);
  console.take_stdout ();
  console.take_stderr ();
}

} // namespace

namespace {

/* The types that DWARF of languages other than C gives: variant parts,
   fixed-point scales and Rust enums, read from hand-made units.  */
class Dwarf2VariantTest : public ::testing::Test
{
public:
  static void SetUpTestSuite ()
  {
    symbol_test_console &console = dwarf_test_env ();
    scoped_restore restore_complaints
      = make_scoped_restore (&stop_whining, 100);
    std::string cmd = "file " + test_program ("dwarf-variants");
    execute_command (cmd.c_str (), 0);
    objfile *objf = current_program_space->symfile_object_file;
    ASSERT_NE (objf, nullptr);
    objf->expand_all_symtabs ();
    console.take_stdout ();
    errors = new std::string (console.take_stderr ());

    types = new std::map<std::string, struct type *>;
    for (compunit_symtab *cust : objf->compunits ())
      for (int b : { GLOBAL_BLOCK, STATIC_BLOCK })
	{
	  const struct block *block = cust->blockvector ()->block (b);
	  block_iterator it;
	  symbol *sym;
	  ALL_BLOCK_SYMBOLS (block, it, sym)
	    if (sym->aclass () == LOC_TYPEDEF)
	      (*types)[sym->linkage_name ()] = sym->type ();
	}
  }

  static void TearDownTestSuite ()
  {
    symbol_file_clear (0);
    dwarf_test_env ().take_stdout ();
    dwarf_test_env ().take_stderr ();
    delete types;
    delete errors;
  }

  struct type *named (const char *name)
  {
    auto it = types->find (name);
    if (it == types->end ())
      {
	ADD_FAILURE () << "no type " << name;
	return nullptr;
      }
    return it->second;
  }

  void expect_complaint (const std::string &text)
  {
    EXPECT_NE (errors->find (text), std::string::npos) << text << "\n"
						       << *errors;
  }

  /* The single variant part of TYPE.  */
  const variant_part *only_part (struct type *type)
  {
    const dynamic_prop *prop = type->dyn_prop (DYN_PROP_VARIANT_PARTS);
    if (prop == nullptr)
      {
	ADD_FAILURE () << type->name () << " has no variant parts";
	return nullptr;
      }
    EXPECT_EQ (prop->variant_parts ()->size (), 1u);
    return &(*prop->variant_parts ())[0];
  }

  static std::map<std::string, struct type *> *types;
  static std::string *errors;
};

std::map<std::string, struct type *> *Dwarf2VariantTest::types;
std::string *Dwarf2VariantTest::errors;

using range_list = std::vector<std::pair<ULONGEST, ULONGEST>>;

range_list
ranges_of (const variant &v)
{
  range_list result;
  for (const discriminant_range &r : v.discriminants)
    result.emplace_back (r.low, r.high);
  return result;
}

TEST_F (Dwarf2VariantTest, RecordVariantsIndexTheTypesFields)
{
  struct type *rec = named ("rec");
  ASSERT_NE (rec, nullptr);
  /* The base, a, tag, then one member per variant.  */
  ASSERT_EQ (rec->num_fields (), 7);
  EXPECT_STREQ (rec->field (2).name (), "tag");

  const variant_part *part = only_part (rec);
  ASSERT_NE (part, nullptr);
  /* The discriminant is counted among the data members only.  */
  EXPECT_EQ (part->discriminant_index, 1);
  EXPECT_TRUE (part->is_unsigned);

  struct expected_variant
  {
    const char *member;
    range_list ranges;
  };
  const expected_variant variants[] = {
    { "x", { { 1, 1 } } },
    { "y", { { 3, 3 }, { 5, 7 } } },
    /* The list's bad marker ends it; the label before it stays.  */
    { "z", { { 9, 9 } } },
    /* The default variant has no ranges.  */
    { "w", {} },
  };
  ASSERT_EQ (part->variants.size (), std::size (variants));
  for (size_t i = 0; i < std::size (variants); ++i)
    {
      SCOPED_TRACE (variants[i].member);
      const variant &v = part->variants[i];
      EXPECT_EQ (ranges_of (v), variants[i].ranges);
      EXPECT_EQ (v.is_default (), variants[i].ranges.empty ());
      ASSERT_EQ (v.last_field, v.first_field + 1);
      EXPECT_STREQ (rec->field (v.first_field).name (), variants[i].member);
      EXPECT_TRUE (v.parts.empty ());
    }
  expect_complaint ("invalid discriminant marker: 2");
}

TEST_F (Dwarf2VariantTest, FixedPointScales)
{
  struct
  {
    const char *type;
    const char *scale;
  } cases[] = {
    { "fp_binary", "1/16" },
    { "fp_decimal", "100" },
    { "fp_small", "1/1000" },
    { "fp_negated", "1/1000" },
    { "fp_negative", "1" },
    { "fp_wide", "3/18446744073709551616" },
    { "fp_not_constant", "1" },
    /* An exponent no program uses would take all memory to build.  */
    { "fp_huge", "1" },
    /* A zero denominator has no value.  */
    { "fp_zero_den", "1" },
    /* GNAT's encoding names the type without its suffix.  */
    { "gnat_tenth___XF_1_10", "1/10" },
    { "gnat_hundredth___XF_1_10_1_100", "1/100" },
    { "gnat_bad___XF_x", "1" },
  };
  for (const auto &c : cases)
    {
      SCOPED_TRACE (c.type);
      struct type *t = named (c.type);
      ASSERT_NE (t, nullptr);
      ASSERT_EQ (t->code (), TYPE_CODE_FIXED_POINT);
      EXPECT_EQ (t->fixed_point_info ().scaling_factor.str (), c.scale);
      EXPECT_EQ (t->length (), 4u);
      std::string name = c.type;
      EXPECT_EQ (t->name (), name.substr (0, name.find ("___XF_")));
    }
  EXPECT_TRUE (named ("fp_small")->is_unsigned ());
  EXPECT_FALSE (named ("gnat_tenth___XF_1_10")->is_unsigned ());

  /* GNAT's 0/0 marks an integer.  */
  struct type *degenerate = named ("fp_degenerate");
  ASSERT_NE (degenerate, nullptr);
  EXPECT_EQ (degenerate->code (), TYPE_CODE_INT);

  for (const char *text
       : { "unexpected negative value for DW_AT_GNU_numerator in DIE at",
	   "DW_TAG_base_type DIE not supported as target of DW_AT_small"
	   " attribute",
	   "DW_AT_binary_scale of fixed-point type out of range",
	   "zero denominator in the scale of fixed-point type",
	   "no scale found for fixed-point type" })
    expect_complaint (text);
}

TEST_F (Dwarf2VariantTest, RustUnionsBecomeEnums)
{
  /* The niche: a null pointer selects None.  */
  struct type *opt = named ("opt");
  ASSERT_NE (opt, nullptr);
  ASSERT_EQ (opt->code (), TYPE_CODE_STRUCT);
  ASSERT_EQ (opt->num_fields (), 3);
  EXPECT_STREQ (opt->field (0).name (), "<<discriminant>>");
  EXPECT_TRUE (opt->field (0).is_artificial ());
  EXPECT_EQ (opt->field (0).type ()->code (), TYPE_CODE_PTR);
  EXPECT_EQ (opt->field (0).loc_bitpos (), 0);
  EXPECT_STREQ (opt->field (1).name (), "Some");
  EXPECT_STREQ (opt->field (1).type ()->name (), "opt::Some");
  EXPECT_STREQ (opt->field (2).name (), "None");
  EXPECT_EQ (opt->field (2).type ()->code (), TYPE_CODE_VOID);
  EXPECT_STREQ (opt->field (2).type ()->name (), "opt::None");
  const variant_part *part = only_part (opt);
  ASSERT_NE (part, nullptr);
  EXPECT_EQ (part->discriminant_index, 0);
  ASSERT_EQ (part->variants.size (), 2u);
  EXPECT_TRUE (part->variants[0].is_default ());
  EXPECT_EQ (part->variants[0].first_field, 1);
  EXPECT_EQ (ranges_of (part->variants[1]), (range_list { { 0, 0 } }));
  EXPECT_EQ (part->variants[1].first_field, 2);

  /* Explicit discriminants: each variant by its enumerator, without its
     own copy of the discriminant.  */
  struct type *shape = named ("shape");
  ASSERT_NE (shape, nullptr);
  ASSERT_EQ (shape->code (), TYPE_CODE_STRUCT);
  ASSERT_EQ (shape->num_fields (), 3);
  EXPECT_STREQ (shape->field (0).name (), "<<discriminant>>");
  EXPECT_EQ (shape->field (0).type ()->code (), TYPE_CODE_ENUM);
  part = only_part (shape);
  ASSERT_NE (part, nullptr);
  const char *const names[] = { "Circle", "Square" };
  const char *const members[] = { "radius", "side" };
  ASSERT_EQ (part->variants.size (), 2u);
  for (int i = 0; i < 2; ++i)
    {
      SCOPED_TRACE (names[i]);
      struct field &f = shape->field (i + 1);
      EXPECT_STREQ (f.name (), names[i]);
      EXPECT_EQ (f.type ()->name (), std::string ("shape::") + names[i]);
      EXPECT_EQ (f.type ()->length (), 16u);
      ASSERT_EQ (f.type ()->num_fields (), 1);
      EXPECT_STREQ (f.type ()->field (0).name (), members[i]);
      EXPECT_EQ (ranges_of (part->variants[i]),
		 (range_list { { (ULONGEST) i, (ULONGEST) i } }));
    }

  /* One variant: no discriminant.  */
  struct type *only = named ("only");
  ASSERT_NE (only, nullptr);
  ASSERT_EQ (only->code (), TYPE_CODE_STRUCT);
  EXPECT_STREQ (only->field (0).name (), "Only");
  part = only_part (only);
  ASSERT_NE (part, nullptr);
  EXPECT_EQ (part->discriminant_index, -1);
  ASSERT_EQ (part->variants.size (), 1u);
  EXPECT_TRUE (part->variants[0].is_default ());

  /* A niche path past the type's fields leaves the union alone.  */
  struct type *bad = named ("badniche");
  ASSERT_NE (bad, nullptr);
  EXPECT_EQ (bad->code (), TYPE_CODE_UNION);
  EXPECT_EQ (bad->dyn_prop (DYN_PROP_VARIANT_PARTS), nullptr);
  expect_complaint ("Could not parse Rust enum encoding string"
		    " \"RUST$ENCODED$ENUM$5$None\"");
}

} // namespace

namespace {

/* Programs whose DWARF was moved in part into a supplementary file:
   dwarf-cxx-dwz{4,5} share theirs with a twin, made from
   dwarf-cxx-gcc{4,5}.  */
class Dwarf2DwzTest : public Dwarf2ReadTest
{
public:
  /* The fixture the program was made from.  */
  std::string original () const
  {
    std::string name = GetParam ();
    return "dwarf-cxx-gcc" + name.substr (name.size () - 1);
  }

  /* The index's (name, tag) pairs; DIE offsets and flags differ once
     DIEs moved.  */
  std::set<std::pair<std::string, unsigned>> names_and_tags ()
  {
    std::set<std::pair<std::string, unsigned>> result;
    for (const auto &entry : index_entries ())
      result.emplace (std::get<0> (entry), std::get<1> (entry));
    return result;
  }
};

TEST_P (Dwarf2DwzTest, NamesAndTypesAreThoseOfTheOriginal)
{
  ASSERT_NE (per_objfile->per_bfd->dwz_file, nullptr);
  EXPECT_TRUE (std::any_of (per_objfile->per_bfd->all_units.begin (),
			    per_objfile->per_bfd->all_units.end (),
			    [] (const dwarf2_per_cu_data_up &u)
			    { return u->is_dwz; }));

  std::vector<std::set<std::pair<std::string, unsigned>>> compressed;
  for (int threads : { 0, 8 })
    {
      symbol_file_clear (0);
      vorn::thread_pool::g_thread_pool->set_thread_count (threads);
      load ();
      compressed.push_back (names_and_tags ());
    }
  EXPECT_EQ (compressed[0], compressed[1]);

  /* Types found through the supplementary file have the sizes of the
     original's.  */
  const char *const types[] = { "outer::inner::Widget", "Bits", "Number",
				"IntBox" };
  std::vector<ULONGEST> sizes;
  for (const char *name : types)
    {
      struct symbol *sym
	= lookup_symbol (name, nullptr, STRUCT_DOMAIN, nullptr).symbol;
      if (sym == nullptr)
	sym = lookup_symbol (name, nullptr, VAR_DOMAIN, nullptr).symbol;
      ASSERT_NE (sym, nullptr) << name;
      sizes.push_back (check_typedef (sym->type ())->length ());
    }

  symbol_file_clear (0);
  std::string cmd = "file " + test_program (original ().c_str ());
  execute_command (cmd.c_str (), 0);
  objf = current_program_space->symfile_object_file;
  per_objfile = get_dwarf2_per_objfile (objf);
  objf->require_partial_symbols (false);
  EXPECT_EQ (compressed[0], names_and_tags ());
  for (size_t i = 0; i < std::size (types); ++i)
    {
      struct symbol *sym
	= lookup_symbol (types[i], nullptr, STRUCT_DOMAIN, nullptr).symbol;
      if (sym == nullptr)
	sym = lookup_symbol (types[i], nullptr, VAR_DOMAIN, nullptr).symbol;
      ASSERT_NE (sym, nullptr) << types[i];
      EXPECT_EQ (check_typedef (sym->type ())->length (), sizes[i])
	<< types[i];
    }
}

INSTANTIATE_TEST_SUITE_P (Fixtures, Dwarf2DwzTest,
			  ::testing::Values ("dwarf-cxx-dwz4",
					     "dwarf-cxx-dwz5"),
			  [] (const auto &info)
			  {
			    std::string name = info.param;
			    std::replace (name.begin (), name.end (), '-',
					  '_');
			    return name;
			  });

/* Where the supplementary file is looked for: beside the program's real
   file, not beside a link to it; a program without its supplementary
   file loads with the error that names it.  */
TEST (Dwarf2DwzFileTest, FoundBesideTheRealFileOrNamedMissing)
{
  symbol_test_console &console = dwarf_test_env ();
  temp_dir dir;
  std::filesystem::create_directory (dir.path + "/links");
  std::filesystem::create_directory (dir.path + "/alone");
  std::string linked = dir.path + "/links/program";
  std::string program
    = std::filesystem::absolute (test_program ("dwarf-cxx-dwz4")).string ();
  std::filesystem::create_symlink (program, linked);
  std::string alone = dir.path + "/alone/program";
  std::filesystem::copy_file (program, alone);

  std::string cmd = "file " + linked;
  execute_command (cmd.c_str (), 0);
  objfile *objf = current_program_space->symfile_object_file;
  ASSERT_NE (objf, nullptr);
  objf->require_partial_symbols (false);
  dwarf2_per_objfile *per_objfile = get_dwarf2_per_objfile (objf);
  ASSERT_NE (per_objfile, nullptr);
  ASSERT_NE (per_objfile->per_bfd->dwz_file, nullptr);
  EXPECT_EQ (std::filesystem::path
	       (per_objfile->per_bfd->dwz_file->filename ()).parent_path (),
	     std::filesystem::path (program).parent_path ());
  EXPECT_NE (lookup_symbol ("g_widget", nullptr, VAR_DOMAIN, nullptr).symbol,
	     nullptr);
  symbol_file_clear (0);
  console.take_stdout ();
  console.take_stderr ();

  cmd = "file " + alone;
  try
    {
      execute_command (cmd.c_str (), 0);
      current_program_space->symfile_object_file->require_partial_symbols
	(false);
    }
  catch (const vorn_exception_error &e)
    {
      exception_print (vorn_stderr, e);
    }
  std::string err = console.take_stderr ();
  EXPECT_NE (err.find ("could not find '.gnu_debugaltlink' file for "
		       + alone),
	     std::string::npos) << err;
  EXPECT_EQ (lookup_symbol ("g_widget", nullptr, VAR_DOMAIN, nullptr).symbol,
	     nullptr);
  symbol_file_clear (0);
  console.take_stdout ();
  console.take_stderr ();
}

} // namespace

namespace {

/* A mapped index over a list of names; an empty name is an invalid
   slot.  */
struct test_mapped_index : public mapped_index_base
{
  explicit test_mapped_index (std::vector<std::string> names_)
    : names (std::move (names_))
  {
  }

  quick_symbol_functions_up make_quick_functions () const override
  {
    return nullptr;
  }

  size_t symbol_name_count () const override { return names.size (); }

  const char *symbol_name_at (offset_type idx, dwarf2_per_objfile *)
    const override
  {
    return names[idx].c_str ();
  }

  bool symbol_name_slot_invalid (offset_type idx) const override
  {
    return names[idx].empty ();
  }

  /* The component strings in [FIRST, SECOND).  */
  template<typename It>
  std::vector<std::string> components (std::pair<It, It> bounds) const
  {
    std::vector<std::string> result;
    for (It it = bounds.first; it != bounds.second; ++it)
      result.push_back (names[it->idx].substr (it->name_offset));
    std::sort (result.begin (), result.end ());
    return result;
  }

  std::vector<std::string> names;
};

TEST (Dwarf2MappedIndexTest, ComponentsOfQualifiedNames)
{
  test_mapped_index index ({ "a::b::c", "", "pkg__sub__x", "plain",
			     "ns::f(int)" });
  index.build_name_components (nullptr);
  std::map<offset_type, std::vector<offset_type>> offsets;
  for (const name_component &c : index.name_components)
    offsets[c.idx].push_back (c.name_offset);
  for (auto &entry : offsets)
    std::sort (entry.second.begin (), entry.second.end ());
  EXPECT_EQ (offsets, (std::map<offset_type, std::vector<offset_type>> {
			{ 0, { 0, 3, 6 } }, { 2, { 0, 5, 10 } }, { 3, { 0 } },
			{ 4, { 0, 4 } } }));
  /* Sorted by the components' strings.  */
  for (size_t i = 1; i < index.name_components.size (); ++i)
    {
      const name_component &a = index.name_components[i - 1];
      const name_component &b = index.name_components[i];
      EXPECT_LE (strcmp (index.names[a.idx].c_str () + a.name_offset,
			 index.names[b.idx].c_str () + b.name_offset), 0);
    }
}

TEST (Dwarf2MappedIndexTest, BoundsOfLookupsAndCompletions)
{
  test_mapped_index index ({ "a::b::c", "ab", "abc", "ac", "ab\xff",
			     "ab\xff\xff", "b\xff", "Foo", "foo" });
  index.build_name_components (nullptr);

  struct
  {
    const char *name;
    bool completion;
    std::vector<std::string> components;
  } cases[] = {
    { "c", false, { "c" } },
    { "b::c", false, { "b::c" } },
    { "ab", false, { "ab" } },
    { "ab", true, { "ab", "abc", "ab\xff", "ab\xff\xff" } },
    /* A trailing 0xff is dropped before the successor is formed.  */
    { "ab\xff", true, { "ab\xff", "ab\xff\xff" } },
    { "b\xff", true, { "b\xff" } },
    { "zz", true, {} },
  };
  for (const auto &c : cases)
    {
      SCOPED_TRACE (c.name);
      lookup_name_info name (c.name, symbol_name_match_type::FULL,
			     c.completion);
      EXPECT_EQ (index.components (index.find_name_components_bounds
				     (name, language_c, nullptr)),
		 c.components);
    }

  /* An empty completion matches every component.  */
  lookup_name_info empty ("", symbol_name_match_type::FULL, true);
  auto all = index.find_name_components_bounds (empty, language_c, nullptr);
  EXPECT_EQ ((size_t) (all.second - all.first), index.name_components.size ());
}

TEST (Dwarf2MappedIndexTest, CaseSensitivityIsThatOfTheBuild)
{
  scoped_restore restore
    = make_scoped_restore (&case_sensitivity, case_sensitive_off);
  test_mapped_index index ({ "Foo", "foo", "bar" });
  index.build_name_components (nullptr);
  /* The search keeps the table's casing after the setting changes.  */
  case_sensitivity = case_sensitive_on;
  lookup_name_info name ("FOO", symbol_name_match_type::FULL);
  EXPECT_EQ (index.components (index.find_name_components_bounds
				 (name, language_c, nullptr)),
	     (std::vector<std::string> { "Foo", "foo" }));
}

TEST (Dwarf2MappedIndexTest, MatchesAreReportedInOrderUntilStopped)
{
  test_mapped_index index ({ "g", "f", "ns::f", "f", "" });
  lookup_name_info name ("f", symbol_name_match_type::FULL);

  std::vector<offset_type> seen;
  auto record = [&] (offset_type idx) { seen.push_back (idx); return true; };
  EXPECT_TRUE (dw2_expand_symtabs_matching_symbol (index, name, nullptr,
						   record, nullptr));
  EXPECT_EQ (seen, (std::vector<offset_type> { 1, 3 }));

  /* The symbol matcher filters; a callback that stops ends the walk.  */
  seen.clear ();
  auto none = [] (const char *) { return false; };
  expand_symtabs_symbol_matcher_ftype reject (none);
  EXPECT_TRUE (dw2_expand_symtabs_matching_symbol (index, name, &reject,
						   record, nullptr));
  EXPECT_TRUE (seen.empty ());
  EXPECT_FALSE (dw2_expand_symtabs_matching_symbol
		  (index, name, nullptr,
		   [&] (offset_type idx) { seen.push_back (idx); return false; },
		   nullptr));
  EXPECT_EQ (seen, (std::vector<offset_type> { 1 }));

  mapped_index_base &base = index;
  EXPECT_THROW (base.index_for_writing (), vorn_exception_error);
}

} // namespace

namespace {

/* The hashes, entries and probing of the index formats.  */
TEST (Dwarf2IndexFormatTest, VornIndexHashFoldsCaseFromVersion5)
{
  struct
  {
    const char *name;
    int version;
    offset_type hash;
  } cases[] = {
    { "", 8, 0 },
    { "a", 8, 0xfffffff0 },
    { "main", 8, 0xffec89e9 },
    { "Main", 8, 0xffec89e9 },
    { "MAIN", 8, 0xffec89e9 },
    { "Main", 5, 0xffec89e9 },
    { "Main", 4, 0xff59ae89 },
    { "MAIN", 4, 0xff5774e9 },
  };
  for (const auto &c : cases)
    EXPECT_EQ (mapped_index_string_hash (c.version, c.name), c.hash)
      << c.name << " v" << c.version;
}

TEST (Dwarf2IndexFormatTest, ProbesVisitEverySlotOnce)
{
  for (offset_type slots : { 1u, 2u, 1024u, 4096u })
    for (const char *name : { "main", "MAIN", "outer::inner::Widget" })
      {
	offset_type hash = mapped_index_string_hash (8, name);
	offset_type step = vorn_index_probe_step (hash, slots);
	EXPECT_EQ (step % 2, 1u);
	std::set<offset_type> seen;
	offset_type slot = vorn_index_first_slot (hash, slots);
	for (offset_type i = 0; i < slots; ++i)
	  {
	    seen.insert (slot);
	    slot = (slot + step) & (slots - 1);
	  }
	EXPECT_EQ (seen.size (), slots) << name;
      }
}

TEST (Dwarf2IndexFormatTest, CuVectorEntries)
{
  struct
  {
    offset_type unit;
    vorn_index_symbol_kind kind;
    bool is_static;
    offset_type entry;
  } cases[] = {
    { 0, VORN_INDEX_SYMBOL_KIND_NONE, false, 0 },
    { 5, VORN_INDEX_SYMBOL_KIND_FUNCTION, false, 0x30000005 },
    { 0xffffff, VORN_INDEX_SYMBOL_KIND_TYPE, true, 0x90ffffff },
    { 1, VORN_INDEX_SYMBOL_KIND_UNUSED7, true, 0xf0000001 },
  };
  for (const auto &c : cases)
    {
      offset_type entry = vorn_index_cu_entry (c.unit, c.kind, c.is_static);
      EXPECT_EQ (entry, c.entry);
      EXPECT_EQ (vorn_index_entry_unit (entry), c.unit);
      EXPECT_EQ (vorn_index_entry_kind (entry), c.kind);
      EXPECT_EQ (vorn_index_entry_static (entry), c.is_static);
    }
}

TEST (Dwarf2IndexFormatTest, DebugNamesHashIsTheCompilers)
{
  EXPECT_EQ (dwarf5_djb_hash (""), 5381u);
  EXPECT_EQ (dwarf5_djb_hash ("", 0), 5381u);
  EXPECT_EQ (dwarf5_djb_hash ("Main"), dwarf5_djb_hash ("main", 4));
  EXPECT_EQ (dwarf5_djb_hash ("main-and-more", 4), dwarf5_djb_hash ("main"));

  /* Every name of the .debug_names clang wrote, with the hash it wrote.  */
  size_t checked = 0;
  unsigned long long hash = 0;
  bool have_hash = false;
  for (const std::string &line
       : command_lines ("llvm-dwarfdump-14 --debug-names "
			+ test_program ("dwarf-cxx-clang5-names")))
    {
      char name[256];
      if (sscanf (line.c_str (), " Hash: 0x%llx", &hash) == 1)
	have_hash = true;
      else if (have_hash
	       && sscanf (line.c_str (), " String: 0x%*x \"%255[^\"]\"", name)
		  == 1)
	{
	  EXPECT_EQ (dwarf5_djb_hash (name), hash) << name;
	  have_hash = false;
	  checked++;
	}
    }
  EXPECT_GT (checked, 10u);

  struct
  {
    uint32_t names, buckets;
  } counts[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 4 }, { 6, 8 },
		 { 7, 16 }, { 768, 1024 }, { 769, 2048 } };
  for (const auto &c : counts)
    EXPECT_EQ (debug_names_bucket_count (c.names), c.buckets) << c.names;
}

} // namespace

namespace {

/* Split DWARF: the fixture compiled with -gsplit-dwarf in a directory of
   its own, read through its DWO file or through a package made by
   either packager, and the faults of each.  */
class Dwarf2SplitTest : public ::testing::Test
{
public:
  void SetUp () override
  {
    console = &dwarf_test_env ();
    vorn::thread_pool::g_thread_pool->set_thread_count (4);
  }

  void TearDown () override
  {
    symbol_file_clear (0);
    console->take_stdout ();
    console->take_stderr ();
  }

  /* The C++ fixture built as DIR/NAME with FLAGS and -gsplit-dwarf, from
     DIR so that its DWO file is named relative to it.  */
  std::string build (const std::string &name, const std::string &flags,
		     const char *source = "dwarf-fixture.cc")
  {
    std::string program = dir.path + "/" + name;
    run_tool ("cd " + dir.path + " && g++ -g -O0 -gsplit-dwarf " + flags
	      + " -o " + name + " " VORN_TEST_SOURCE_DIR "/../programs/"
	      + source);
    return program;
  }

  /* Load PROGRAM and index it; what it printed on the error stream.  */
  std::string load (const std::string &program)
  {
    std::string cmd = "file " + program;
    try
      {
	execute_command (cmd.c_str (), 0);
	objfile *objf = current_program_space->symfile_object_file;
	EXPECT_NE (objf, nullptr);
	if (objf != nullptr)
	  objf->require_partial_symbols (false);
      }
    catch (const vorn_exception &e)
      {
	ADD_FAILURE () << "loading ended in: " << e.what ();
      }
    return console->take_stderr ();
  }

  std::string output_of (const char *command)
  {
    std::string out;
    try
      {
	execute_command_to_string (out, command, 0, false);
      }
    catch (const vorn_exception &e)
      {
	ADD_FAILURE () << command << " ended in: " << e.what ();
      }
    return out;
  }

  symbol_test_console *console = nullptr;
  temp_dir dir;
};

TEST_F (Dwarf2SplitTest, ProgramsReadThroughDwoFilesAndPackages)
{
  struct Case
  {
    const char *flags;
    /* The packager, or null to read the DWO file.  */
    const char *packager;
    int package_version;
  };
  const Case cases[] = {
    { "-gdwarf-4", nullptr, 0 },
    { "-gdwarf-5", nullptr, 0 },
    { "-gdwarf-4", "dwp", 2 },
    { "-gdwarf-4", "llvm-dwp-14", 2 },
    { "-gdwarf-5", "llvm-dwp-14", 5 },
    /* Type units in the DWO file and in the package, named by
       signature from the split unit.  */
    { "-gdwarf-4 -fdebug-types-section", nullptr, 0 },
    { "-gdwarf-5 -fdebug-types-section", nullptr, 0 },
    { "-gdwarf-4 -fdebug-types-section", "dwp", 2 },
    { "-gdwarf-5 -fdebug-types-section", "llvm-dwp-14", 5 },
  };
  int n = 0;
  for (const Case &c : cases)
    {
      SCOPED_TRACE (std::string (c.flags) + " "
		    + (c.packager ? c.packager : "DWO"));
      std::string name = "prog" + std::to_string (n++);
      std::string program = build (name, c.flags);
      if (c.packager != nullptr)
	{
	  /* The package alone: without its DWO files.  */
	  run_tool ("cd " + dir.path + " && " + c.packager + " -e " + name
		    + " -o " + name + ".dwp && rm " + name + "-*.dwo");
	}
      std::string err = load (program);
      EXPECT_EQ (err, "");

      dwarf2_per_objfile *per_objfile
	= get_dwarf2_per_objfile (current_program_space->symfile_object_file);
      ASSERT_NE (per_objfile, nullptr);
      dwp_file *dwp = per_objfile->per_bfd->dwp_file.get ();
      if (c.packager == nullptr)
	EXPECT_EQ (dwp, nullptr);
      else
	{
	  ASSERT_NE (dwp, nullptr);
	  EXPECT_EQ (dwp->version, c.package_version);
	}

      /* Names from the index of the DWO unit, strings through its
	 string offsets, addresses through the skeleton's address table.  */
      EXPECT_NE (output_of ("info functions twice").find
		   ("static int twice(int);"), std::string::npos);
      symbol *table
	= lookup_symbol ("g_table", nullptr, VAR_DOMAIN, nullptr).symbol;
      ASSERT_NE (table, nullptr);
      EXPECT_EQ (table->type ()->length (), 16u);
      EXPECT_EQ (table->value_address (), nm_address (program, "g_table"));
      symbol *widget
	= lookup_symbol ("g_widget", nullptr, VAR_DOMAIN, nullptr).symbol;
      ASSERT_NE (widget, nullptr);
      EXPECT_STREQ (widget->type ()->name (), "outer::inner::Widget");
      struct type *bits = lookup_struct ("Bits", nullptr);
      ASSERT_EQ (bits->num_fields (), 4);
      EXPECT_STREQ (bits->field (2).name (), "c");
      EXPECT_EQ (bits->field (2).bitsize (), 7u);
      EXPECT_EQ (console->take_stderr (), "");
      symbol_file_clear (0);
      console->take_stdout ();
    }
}

TEST_F (Dwarf2SplitTest, MissingUnitsAreWarningsNamingWhereTheyWereSought)
{
  std::string program = build ("prog", "-gdwarf-5");
  std::string dwo = "prog-dwarf-fixture.dwo";
  std::filesystem::rename (dir.path + "/" + dwo, dir.path + "/saved.dwo");

  /* The skeleton stands for the unit: a warning, no error, no names.  */
  std::string err = load (program);
  std::string warning = "Could not find DWO CU " + dwo + "(0x";
  EXPECT_NE (err.find (warning), std::string::npos) << err;
  EXPECT_NE (err.find (") referenced by CU at offset 0x0 [in module "
		       + program + "]"),
	     std::string::npos) << err;
  EXPECT_EQ (err.find ("Dwarf Error"), std::string::npos) << err;
  EXPECT_EQ (lookup_symbol ("g_widget", nullptr, VAR_DOMAIN, nullptr).symbol,
	     nullptr);
  symbol_file_clear (0);
  console->take_stderr ();

  /* A package of another program beside a copy (a file read afresh):
     the unit is sought there alone, though the DWO file is back.  */
  std::filesystem::rename (dir.path + "/saved.dwo", dir.path + "/" + dwo);
  std::filesystem::copy_file (program, program + "-copy");
  build ("other", "-gdwarf-5", "hello.cc");
  run_tool ("cd " + dir.path + " && llvm-dwp-14 -e other -o prog-copy.dwp");
  err = load (program + "-copy");
  EXPECT_NE (err.find (warning), std::string::npos) << err;
  EXPECT_NE (err.find (") [in DWP file prog-copy.dwp] referenced by CU at"
		       " offset 0x0"),
	     std::string::npos) << err;
}

/* Type units that split DWARF writes only into the DWO file, which no
   skeleton names, are indexed from the DWO file: their types are found
   by name before anything is expanded, each has one record, and an index
   that does not name them has them all loaded with their compile unit.  */
TEST_F (Dwarf2SplitTest, TypeUnitsWithoutSkeletonsAreIndexed)
{
  for (const char *flags : { "-gdwarf-5 -fdebug-types-section",
			     "-gdwarf-4 -fdebug-types-section" })
    {
      SCOPED_TRACE (flags);
      std::string program = build ("prog", flags);
      EXPECT_EQ (load (program), "");
      dwarf2_per_objfile *per_objfile
	= get_dwarf2_per_objfile (current_program_space->symfile_object_file);
      ASSERT_NE (per_objfile, nullptr);
      dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
      ASSERT_EQ (per_bfd->dwo_files.size (), 1u);
      dwo_file *file = per_bfd->dwo_files.begin ()->second.get ();
      ASSERT_NE (file, nullptr);
      size_t tus = file->tus.size ();
      EXPECT_GT (tus, 5u);
      EXPECT_EQ (per_bfd->dwo_type_units.size (), tus);

      EXPECT_NE (output_of ("info types Widget").find
		   ("\touter::inner::Widget;"), std::string::npos);
      struct type *bits = lookup_struct ("Bits", nullptr);
      ASSERT_EQ (bits->num_fields (), 4);
      EXPECT_EQ (bits->field (2).bitsize (), 7u);
      EXPECT_EQ (lookup_union ("Number", nullptr)->length (), 4u);
      /* Types read through the compile unit's signatures are the indexed
	 records.  */
      symbol *widget
	= lookup_symbol ("g_widget", nullptr, VAR_DOMAIN, nullptr).symbol;
      ASSERT_NE (widget, nullptr);
      EXPECT_EQ (per_bfd->dwo_type_units.size (), tus);

      /* The compile unit with every type unit of its DWO file.  */
      dwarf2_per_cu_data *unit = nullptr;
      for (const auto &u : per_bfd->all_units)
	if (!u->is_debug_types)
	  unit = u.get ();
      ASSERT_NE (unit, nullptr);
      per_objfile->queue.emplace ();
      dwarf2_cu *cu = load_cu (unit, per_objfile, false);
      ASSERT_NE (cu, nullptr);
      ASSERT_NE (cu->dwo_unit, nullptr);
      queue_and_load_all_dwo_tus (cu);
      ASSERT_NE (unit->imported_symtabs, nullptr);
      std::set<ULONGEST> imported;
      for (dwarf2_per_cu_data *tu : *unit->imported_symtabs)
	{
	  EXPECT_TRUE (tu->is_debug_types);
	  imported.insert (((signatured_type *) tu)->signature);
	}
      EXPECT_EQ (imported.size (), tus);
      for (const auto &[signature, tu] : file->tus)
	EXPECT_EQ (imported.count (signature), 1u);
      EXPECT_EQ (per_bfd->dwo_type_units.size (), tus);
      per_objfile->queue.reset ();
      per_objfile->remove_all_cus ();

      EXPECT_EQ (console->take_stderr (), "");
      symbol_file_clear (0);
      console->take_stdout ();
    }
}

/* The index section of a package, patched: each corruption is an error
   of the package, never a read outside its section.  */
TEST_F (Dwarf2SplitTest, CorruptPackageIndexesAreErrors)
{
  std::string v5 = build ("prog5", "-gdwarf-5");
  std::string v2 = build ("prog2", "-gdwarf-4");
  run_tool ("cd " + dir.path + " && llvm-dwp-14 -e prog5 -o good5.dwp"
	    " && dwp -e prog2 -o good2.dwp && rm *.dwo");

  /* The words of a package's .debug_cu_index.  */
  auto read_index = [&] (const std::string &package)
    {
      std::string bin = dir.path + "/index.bin";
      run_tool ("objcopy --dump-section .debug_cu_index=" + bin + " "
		+ package + " " + dir.path + "/scratch");
      std::ifstream in (bin, std::ios::binary);
      std::vector<uint32_t> words;
      uint32_t w;
      while (in.read ((char *) &w, 4))
	words.push_back (w);
      return words;
    };
  const std::vector<uint32_t> index5 = read_index (dir.path + "/good5.dwp");
  const std::vector<uint32_t> index2 = read_index (dir.path + "/good2.dwp");
  ASSERT_GE (index5.size (), 4u);
  ASSERT_GE (index2.size (), 4u);

  /* Word positions in a table: header, slots, unit indexes, section
     ids, offsets.  */
  auto slots = [] (const std::vector<uint32_t> &w) { return w[3]; };
  auto used_slot = [&] (const std::vector<uint32_t> &w)
    {
      for (uint32_t i = 0; i < slots (w); ++i)
	if (w[4 + 2 * i] != 0 || w[5 + 2 * i] != 0)
	  return i;
      return 0u;
    };
  auto unit_word = [&] (const std::vector<uint32_t> &w)
    { return 4 + 2 * slots (w) + used_slot (w); };
  auto ids_word = [&] (const std::vector<uint32_t> &w)
    { return 4 + 3 * slots (w); };
  auto offsets_word = [&] (const std::vector<uint32_t> &w)
    { return ids_word (w) + w[1]; };

  struct Case
  {
    const char *what;
    bool version5;
    std::function<void (std::vector<uint32_t> &)> patch;
    const char *expected;
  };
  const Case cases[] = {
    { "version 3", true, [] (auto &w) { w[0] = 3; },
      "Dwarf Error: unsupported DWP file version (3) [in module " },
    { "3 slots", true, [] (auto &w) { w[3] = 3; },
      "Dwarf Error: number of slots in DWP hash table (3) is not power"
      " of 2 [in module " },
    { "1 column", true, [] (auto &w) { w[1] = 1; },
      "Dwarf Error: bad DWP hash table, too few columns in section table" },
    { "8 columns", true, [] (auto &w) { w[1] = 8; },
      "Dwarf Error: bad DWP hash table, too many columns in section table" },
    { "7 columns of version 2", false, [] (auto &w) { w[1] = 7; },
      "Dwarf Error: bad DWP hash table, too many columns in section table" },
    { "section id 9", true, [&] (auto &w) { w[ids_word (w)] = 9; },
      "Dwarf Error: bad DWP hash table, bad section id 9 in section table" },
    { "a section id twice", true,
      [&] (auto &w) { w[ids_word (w) + 1] = w[ids_word (w)]; },
      "Dwarf Error: bad DWP hash table, duplicate section id" },
    { "no abbreviations", true,
      [&] (auto &w)
	{
	  for (uint32_t i = 0; i < w[1]; ++i)
	    if (w[ids_word (w) + i] == 3)
	      w[ids_word (w) + i] = 8;
	},
      "Dwarf Error: bad DWP hash table, missing DWO abbrev section" },
    { "a huge unit count", true, [] (auto &w) { w[2] = 0x10000000; },
      "Dwarf Error: DWP index section is corrupt (too small)" },
    { "huge slot count", true, [] (auto &w) { w[3] = 0x40000000; },
      "Dwarf Error: DWP index section is corrupt (too small)" },
    { "a unit index past the units", true,
      [&] (auto &w) { w[unit_word (w)] = w[2] + 1; },
      "out of range [in module " },
    { "an offset past its section", true,
      [&] (auto &w) { w[offsets_word (w)] = 0x7fffffff; },
      "Dwarf Error: Bad DWP V2 or V5 section info, doesn't fit in section" },
    { "no slots", true, [] (auto &w) { w[3] = 0; },
      "Dwarf Error: bad DWP hash table, lookup didn't terminate" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      std::vector<uint32_t> words = c.version5 ? index5 : index2;
      c.patch (words);
      std::string bin = dir.path + "/patched.bin";
      std::ofstream (bin, std::ios::binary)
	.write ((const char *) words.data (), words.size () * 4);
      /* A copy of the program per case: the package is looked for once
	 per file.  */
      std::string name = std::string (c.version5 ? "prog5" : "prog2")
			 + "-" + std::to_string (&c - cases);
      std::filesystem::copy_file (c.version5 ? v5 : v2,
				  dir.path + "/" + name);
      run_tool ("cd " + dir.path + " && objcopy --update-section"
		" .debug_cu_index=patched.bin good"
		+ std::string (c.version5 ? "5" : "2") + ".dwp " + name
		+ ".dwp");
      std::string err = load (dir.path + "/" + name);
      EXPECT_NE (err.find (c.expected), std::string::npos) << err;
      EXPECT_EQ (lookup_symbol ("g_widget", nullptr, VAR_DOMAIN,
				nullptr).symbol,
		 nullptr);
      symbol_file_clear (0);
      console->take_stdout ();
      console->take_stderr ();
    }
}

} // namespace

namespace {

/* clang's .debug_names index of the C++ fixture: the names it finds, and
   the damaged sections that are refused in favour of the debugger's own
   index.  */
class Dwarf2DebugNamesTest : public Dwarf2SplitTest
{
public:
  /* Whether each of the fixture's names is found, in the domain it is
     looked up in.  */
  std::vector<bool> found_names ()
  {
    struct Name
    {
      const char *name;
      domain_enum domain;
    };
    static const Name names[] = {
      { "main", VAR_DOMAIN },
      { "g_widget", VAR_DOMAIN },
      { "g_table", VAR_DOMAIN },
      { "twice", VAR_DOMAIN },
      { "outer::inner::helper", VAR_DOMAIN },
      { "outer::inner::Widget::count", VAR_DOMAIN },
      { "outer::inner::Widget", STRUCT_DOMAIN },
      { "outer::Mode", STRUCT_DOMAIN },
      { "Bits", STRUCT_DOMAIN },
      { "Number", STRUCT_DOMAIN },
      { "outer", VAR_DOMAIN },
    };
    std::vector<bool> found;
    for (const Name &n : names)
      found.push_back (lookup_symbol (n.name, nullptr, n.domain,
				      nullptr).symbol != nullptr);
    return found;
  }

  /* The index that PROGRAM was given.  */
  dwarf_scanner_base *index_table ()
  {
    dwarf2_per_objfile *per_objfile
      = get_dwarf2_per_objfile (current_program_space->symfile_object_file);
    return per_objfile->per_bfd->index_table.get ();
  }
};

TEST_F (Dwarf2DebugNamesTest, NamesAreFoundAsTheDebuggersOwnIndexFindsThem)
{
  EXPECT_EQ (load (test_program ("dwarf-cxx-clang5")), "");
  EXPECT_EQ (dynamic_cast<mapped_debug_names *> (index_table ()), nullptr);
  std::vector<bool> cooked = found_names ();
  EXPECT_EQ (std::count (cooked.begin (), cooked.end (), true),
	     (long) cooked.size ());
  symbol_file_clear (0);

  EXPECT_EQ (load (test_program ("dwarf-cxx-clang5-names")), "");
  mapped_debug_names *names
    = dynamic_cast<mapped_debug_names *> (index_table ());
  ASSERT_NE (names, nullptr);
  EXPECT_FALSE (names->augmentation_is_vorn);
  EXPECT_EQ (found_names (), cooked);
}

/* The section of the fixture, patched: each damage is a warning, and the
   file is read through the debugger's own index instead.  */
TEST_F (Dwarf2DebugNamesTest, DamagedSectionsAreRefused)
{
  std::string program = test_program ("dwarf-cxx-clang5-names");
  std::string bin = dir.path + "/names.bin";
  run_tool ("objcopy --dump-section .debug_names=" + bin + " " + program
	    + " " + dir.path + "/scratch");
  std::string section;
  {
    std::ifstream in (bin, std::ios::binary);
    section.assign (std::istreambuf_iterator<char> (in), {});
  }
  ASSERT_GT (section.size (), 44u);
  auto set32 = [] (std::string &s, size_t at, uint32_t v)
    { memcpy (&s[at], &v, 4); };
  auto get32 = [] (const std::string &s, size_t at)
    {
      uint32_t v;
      memcpy (&v, &s[at], 4);
      return v;
    };
  /* After the header (36 bytes) and clang's 8-byte augmentation: the CU
     list.  */
  ASSERT_EQ (get32 (section, 32), 8u);
  const size_t cu_list = 44;

  struct Case
  {
    const char *what;
    std::function<void (std::string &)> patch;
    const char *expected;
  };
  const Case cases[] = {
    { "a length one byte short",
      [&] (std::string &s) { set32 (s, 0, get32 (s, 0) - 1); },
      "does not match section length" },
    { "version 4", [&] (std::string &s) { s[4] = 4; },
      "has unsupported version 4, ignoring .debug_names." },
    { "padding", [&] (std::string &s) { s[6] = 1; },
      "has unsupported padding 1, ignoring .debug_names." },
    { "a foreign type unit", [&] (std::string &s) { set32 (s, 16, 1); },
      "has unsupported 1 foreign TUs, ignoring .debug_names." },
    { "no buckets", [&] (std::string &s) { set32 (s, 20, 0); },
      "names but no buckets, ignoring .debug_names." },
    { "a huge name count",
      [&] (std::string &s) { set32 (s, 24, 0x10000000); },
      "has tables larger than the section, ignoring .debug_names." },
    { "a huge bucket count",
      [&] (std::string &s) { set32 (s, 20, 0x40000000); },
      "has tables larger than the section, ignoring .debug_names." },
    { "a longer abbreviation table",
      [&] (std::string &s) { set32 (s, 28, get32 (s, 28) + 1); },
      "has abbreviation_table of size" },
    { "a huge abbreviation table",
      [&] (std::string &s) { set32 (s, 28, 0x7fffffff); },
      "has tables larger than the section, ignoring .debug_names." },
    { "a unit past .debug_info",
      [&] (std::string &s) { set32 (s, cu_list, 0x7fffffff); },
      "has a CU offset 2147483647 past the end of .debug_info" },
    { "an abbreviation table without its end",
      [&] (std::string &s) { set32 (s, 28, get32 (s, 28) - 1); },
      "is corrupt: Dwarf Error: " },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      std::string patched = section;
      c.patch (patched);
      std::ofstream (dir.path + "/patched.bin", std::ios::binary)
	<< patched;
      /* A file of its own per case: indexes are kept per file.  */
      std::string copy = dir.path + "/names-" + std::to_string (&c - cases);
      run_tool ("objcopy --update-section .debug_names=" + dir.path
		+ "/patched.bin " + program + " " + copy);
      std::string err = load (copy);
      EXPECT_EQ (err.find ("warning: Section .debug_names "), 0u) << err;
      EXPECT_NE (err.find (c.expected), std::string::npos) << err;
      EXPECT_EQ (dynamic_cast<mapped_debug_names *> (index_table ()),
		 nullptr);
      std::vector<bool> found = found_names ();
      EXPECT_EQ (std::count (found.begin (), found.end (), true),
		 (long) found.size ());
      symbol_file_clear (0);
      console->take_stdout ();
      console->take_stderr ();
    }
}

/* A DWARF 5 line header whose directory or file table cannot be read is
   refused with a complaint, and the file is read without its rows.  */
TEST_F (Dwarf2SplitTest, LineHeadersWithUnreadableTablesAreRefused)
{
  scoped_restore restore_complaints = make_scoped_restore (&stop_whining, 100);
  std::string program = test_program ("dwarf-c-gcc5");
  std::string bin = dir.path + "/line.bin";
  run_tool ("objcopy --dump-section .debug_line=" + bin + " " + program
	    + " " + dir.path + "/scratch");
  std::string section;
  {
    std::ifstream in (bin, std::ios::binary);
    section.assign (std::istreambuf_iterator<char> (in), {});
  }
  /* After the fixed header of 18 bytes and 12 opcode lengths: the
     directory table's one format, a path as a DW_FORM_line_strp.  */
  ASSERT_GT (section.size (), 33u);
  ASSERT_EQ (section.substr (30, 3), std::string ("\x01\x01\x1f"));

  struct Case
  {
    size_t at;
    char byte;
    const char *expected;
  };
  const Case cases[] = {
    { 30, 0, "During symbol reading: a .debug_line header's table without"
	     " an entry format counts 1 entries" },
    { 32, 0x7f, "During symbol reading: unknown form DW_FORM_<unknown: 127>"
		" in a .debug_line header's entry format" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.expected);
      std::string patched = section;
      patched[c.at] = c.byte;
      std::ofstream (dir.path + "/patched.bin", std::ios::binary)
	<< patched;
      std::string copy = dir.path + "/line-" + std::to_string (&c - cases);
      run_tool ("objcopy --update-section .debug_line=" + dir.path
		+ "/patched.bin " + program + " " + copy);
      std::string err = load (copy);
      current_program_space->symfile_object_file->expand_all_symtabs ();
      err += console->take_stderr ();
      EXPECT_NE (err.find (c.expected), std::string::npos) << err;
      EXPECT_NE (lookup_symbol ("main", nullptr, VAR_DOMAIN,
				nullptr).symbol, nullptr);
      symbol_file_clear (0);
      console->take_stdout ();
      console->take_stderr ();
    }
}

} // namespace
