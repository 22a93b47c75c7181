// Reading a .vorn_index put into a copy of a program: a table of damaged
// indexes, each refused with its own warning (or, for the obsolete and
// deprecated versions, once per process) in favour of the debugger's own
// index; damage the reader steps over with a complaint; the deprecated
// versions read on request; and every truncation survived.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "vorn/complaints.h"
#include "vorn/dwarf2/index-common.h"
#include "tests/vorn/dwarf2_index_fixture.h"

namespace {

class Dwarf2VornIndexReadTest : public Dwarf2IndexFixture
{
public:
  void SetUp () override
  {
    Dwarf2IndexFixture::SetUp ();
    /* Units in .debug_info and type units in .debug_types.  */
    program = build_multi_unit ("prog", "-gdwarf-4 -fdebug-types-section");
    EXPECT_EQ (load (program), "");
    output_of ("save vorn-index " + dir.path);
    symbol_file_clear (0);
    good = read_file (dir.path + "/prog.vorn-index");
    ASSERT_GT (good.size (), vorn_index_header_size);
  }

  static uint32_t get32 (const std::string &s, size_t at)
  {
    uint32_t v;
    memcpy (&v, s.data () + at, 4);
    return v;
  }

  static void set32 (std::string &s, size_t at, uint32_t v)
  {
    memcpy (&s[at], &v, 4);
  }

  static uint64_t get64 (const std::string &s, size_t at)
  {
    uint64_t v;
    memcpy (&v, s.data () + at, 8);
    return v;
  }

  static void set64 (std::string &s, size_t at, uint64_t v)
  {
    memcpy (&s[at], &v, 8);
  }

  /* Where the parts of the good index start.  */
  size_t part (int i) const { return get32 (good, 4 + 4 * i); }
  size_t cu_list () const { return part (0); }
  size_t tu_list () const { return part (1); }
  size_t address_area () const { return part (2); }
  size_t symbol_table () const { return part (3); }
  size_t pool () const { return part (4); }

  /* The slot of NAME in the good index, or of the first named slot for
     null; with the slot whose name ends the pool through *LAST.  */
  uint32_t slot_of (const char *name, uint32_t *last = nullptr) const
  {
    uint32_t found = UINT32_MAX, last_slot = 0, last_off = 0;
    for (uint32_t slot = 0; slot < (pool () - symbol_table ()) / 8; ++slot)
      {
	uint32_t name_off = get32 (good, symbol_table () + slot * 8);
	uint32_t vec_off = get32 (good, symbol_table () + slot * 8 + 4);
	if (name_off == 0 && vec_off == 0)
	  continue;
	if (found == UINT32_MAX
	    && (name == nullptr
		|| strcmp (good.data () + pool () + name_off, name) == 0))
	  found = slot;
	if (name_off >= last_off)
	  {
	    last_off = name_off;
	    last_slot = slot;
	  }
      }
    if (last != nullptr)
      *last = last_slot;
    EXPECT_NE (found, UINT32_MAX) << (name != nullptr ? name : "");
    return found;
  }

  /* Load a copy of the program carrying BYTES as its .vorn_index; what
     it printed on the error stream.  */
  std::string load_with_index (const std::string &bytes)
  {
    std::string section = dir.path + "/patched.bin";
    write_file (section, bytes);
    std::string copy = dir.path + "/copy-" + std::to_string (n_copies++);
    std::string err = load (with_sections (program, lbasename (copy.c_str ()),
					   { { ".vorn_index", section } }));
    last_copy = copy;
    return err;
  }

  /* Whether the program's names are found, whatever index found them.  */
  void expect_names_found ()
  {
    for (const char *name : { "shapes::scale", "tools::ratio", "use_b",
			      "g_main_counter" })
      EXPECT_NE (lookup_symbol (name, nullptr, VAR_DOMAIN, nullptr).symbol,
		 nullptr) << name;
    EXPECT_NE (lookup_symbol ("shapes::Point", nullptr, STRUCT_DOMAIN,
			      nullptr).symbol, nullptr);
  }

  std::string program;
  std::string good;
  std::string last_copy;
  int n_copies = 0;
};

TEST_F (Dwarf2VornIndexReadTest, DamagedIndexesAreRefused)
{
  uint32_t last_name_slot;
  const uint32_t first_slot = slot_of (nullptr, &last_name_slot);
  const size_t first_vec
    = pool () + get32 (good, symbol_table () + first_slot * 8 + 4);
  const std::string unusable = ": Skipping unusable .vorn_index section in ";
  auto slot_text = [] (uint32_t slot) { return std::to_string (slot); };

  struct Case
  {
    const char *what;
    std::function<void (std::string &)> patch;
    /* The warning's text after the copy's name; empty for none.  */
    std::string expected;
  };
  const Case cases[] = {
    /* The obsolete and the deprecated warnings are given once each.  */
    { "version 3", [] (std::string &s) { set32 (s, 0, 3); },
      "obsolete" },
    { "version 0, after version 3", [] (std::string &s) { set32 (s, 0, 0); },
      "" },
    { "version 5", [] (std::string &s) { set32 (s, 0, 5); },
      "deprecated" },
    { "version 4, after version 5", [] (std::string &s) { set32 (s, 0, 4); },
      "" },
    { "version 9", [] (std::string &s) { set32 (s, 0, 9); }, "" },
    { "three bytes", [] (std::string &s) { s.resize (3); },
      "the header is truncated" },
    { "a header of 20 bytes", [] (std::string &s) { s.resize (20); },
      "the header is truncated" },
    { "a CU list inside the header", [] (std::string &s) { set32 (s, 4, 16); },
      "its CU list overlaps the header" },
    { "a type-unit list before the CU list",
      [] (std::string &s) { set32 (s, 8, 20); },
      "its parts are out of order or past its end" },
    { "a symbol table past the constant pool",
      [&] (std::string &s) { set32 (s, 16, pool () + 8); },
      "its parts are out of order or past its end" },
    { "a constant pool past the end",
      [&] (std::string &s) { set32 (s, 20, s.size () + 1); },
      "its parts are out of order or past its end" },
    { "a CU list of half an entry less",
      [&] (std::string &s) { set32 (s, 8, tu_list () - 8); },
      "its CU list is not a whole number of 16-byte entries" },
    { "a type-unit list of a third of an entry less",
      [&] (std::string &s) { set32 (s, 12, address_area () - 8); },
      "its type-unit list is not a whole number of 24-byte entries" },
    { "an address area of a fifth of an entry less",
      [&] (std::string &s) { set32 (s, 16, symbol_table () - 4); },
      "its address area is not a whole number of 20-byte entries" },
    { "a symbol table of half a slot less",
      [&] (std::string &s) { set32 (s, 20, pool () - 4); },
      "its symbol table is not a whole number of 8-byte entries" },
    { "a name past the constant pool",
      [&] (std::string &s)
	{ set32 (s, symbol_table () + first_slot * 8, 0x7fffffff); },
      "symbol " + slot_text (first_slot)
      + " has a name outside the constant pool" },
    { "the last name without its NUL",
      [] (std::string &s) { s.pop_back (); },
      "symbol " + slot_text (last_name_slot)
      + " has a name outside the constant pool" },
    { "a CU vector past the constant pool",
      [&] (std::string &s)
	{ set32 (s, symbol_table () + first_slot * 8 + 4, 0x7ffffff0); },
      "symbol " + slot_text (first_slot)
      + " has a CU vector outside the constant pool" },
    { "a CU vector of a huge count",
      [&] (std::string &s) { set32 (s, first_vec, 0x40000000); },
      "symbol " + slot_text (first_slot)
      + " has a CU vector outside the constant pool" },
    { "a unit one byte longer than its header says",
      [&] (std::string &s)
	{ set64 (s, cu_list () + 8, get64 (s, cu_list () + 8) + 1); },
      "its CU 0 at offset 0x0 does not match .debug_info" },
    { "a unit past .debug_info",
      [&] (std::string &s) { set64 (s, cu_list () + 16, 0x7fffffff); },
      "its CU 1 at offset 0x7fffffff does not match .debug_info" },
    { "two units at one offset",
      [&] (std::string &s) { set64 (s, cu_list () + 16, 0); },
      "its CU 1 at offset 0x0 does not match .debug_info" },
    { "a type unit of another signature",
      [&] (std::string &s)
	{ set64 (s, tu_list () + 16, get64 (s, tu_list () + 16) + 1); },
      "its type unit 0 at offset 0x0 does not match .debug_types" },
    /* Without a constant pool there are no symbols: nothing to use.  */
    { "no constant pool", [&] (std::string &s) { s.resize (pool ()); },
      "" },
  };
  ASSERT_GT (tu_list (), cu_list ());
  ASSERT_GT (address_area (), tu_list ());
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      std::string bytes = good;
      c.patch (bytes);
      std::string err = load_with_index (bytes);
      std::string expected;
      if (c.expected == "obsolete")
	expected = ("warning: Skipping obsolete .vorn_index section in "
		    + last_copy + ".\n");
      else if (c.expected == "deprecated")
	expected = ("warning: Skipping deprecated .vorn_index section in "
		    + last_copy + ".\nDo \"set use-deprecated-index-sections"
		    " on\" before the file is read\nto use the section"
		    " anyway.\n");
      else if (!c.expected.empty ())
	expected = ("warning" + unusable + last_copy + ": " + c.expected
		    + ".\n");
      EXPECT_EQ (err, expected);
      EXPECT_NE (dynamic_cast<cooked_index_vector *> (index_table ()),
		 nullptr);
      EXPECT_EQ (per_objfile ()->per_bfd->signatured_types.size (),
		 (size_t) per_objfile ()->per_bfd->tu_stats.nr_tus);
      expect_names_found ();
      symbol_file_clear (0);
      console->take_stdout ();
      console->take_stderr ();
    }
}

/* Damage confined to one address range or one CU-vector entry: the index
   is used, the entry skipped with a complaint.  */
TEST_F (Dwarf2VornIndexReadTest, BadEntriesAreComplaints)
{
  const uint32_t scale_slot = slot_of ("shapes::scale");
  const size_t scale_vec
    = pool () + get32 (good, symbol_table () + scale_slot * 8 + 4);
  ASSERT_GT (symbol_table (), address_area ());

  struct Case
  {
    const char *what;
    std::function<void (std::string &)> patch;
    std::string complaint;
  };
  const Case cases[] = {
    { "a range that ends before it starts",
      [&] (std::string &s) { set64 (s, address_area (), ~(uint64_t) 0 - 1); },
      "During symbol reading: .vorn_index address table has invalid range"
      " (0xfffffffffffffffe - 0x" },
    { "a range of unit 99",
      [&] (std::string &s) { set32 (s, address_area () + 16, 99); },
      "During symbol reading: .vorn_index address table has invalid CU"
      " number 99\n" },
    { "a symbol of unit 0xfffff",
      [&] (std::string &s)
	{
	  set32 (s, scale_vec + 4,
		 (get32 (s, scale_vec + 4) & 0xff000000) | 0xfffff);
	},
      "During symbol reading: .vorn_index entry has bad CU index [in module " },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      stop_whining = 100;
      std::string bytes = good;
      c.patch (bytes);
      std::string err = load_with_index (bytes);
      lookup_symbol ("shapes::scale", nullptr, VAR_DOMAIN, nullptr);
      err += console->take_stderr ();
      EXPECT_NE (err.find (c.complaint), std::string::npos) << err;
      EXPECT_NE (dynamic_cast<mapped_index *> (index_table ()), nullptr);
      symbol_file_clear (0);
      stop_whining = 0;
      clear_complaints ();
      console->take_stdout ();
      console->take_stderr ();
    }
}

/* Versions 6 and 7 read as they are; versions 4 and 5 only on request.
   Before version 7 the entries carry no kind, and every unit of a name
   is expanded.  */
TEST_F (Dwarf2VornIndexReadTest, OlderVersionsAreRead)
{
  for (uint32_t version : { 4u, 5u, 6u, 7u })
    {
      SCOPED_TRACE (version);
      std::string bytes = good;
      set32 (bytes, 0, version);
      output_of ("set use-deprecated-index-sections on");
      EXPECT_EQ (load_with_index (bytes), "");
      auto *index = dynamic_cast<mapped_index *> (index_table ());
      ASSERT_NE (index, nullptr);
      EXPECT_EQ (index->version, (int) version);
      EXPECT_FALSE (index->version_check ());
      expect_names_found ();
      symbol_file_clear (0);
      output_of ("set use-deprecated-index-sections off");
    }
}

/* A .vorn_index cut at any length is refused or read, never read past
   its end (the sanitized build checks the latter).  */
TEST_F (Dwarf2VornIndexReadTest, EveryTruncationIsSurvived)
{
  for (size_t size = 0; size < good.size (); size += 1 + good.size () / 61)
    {
      SCOPED_TRACE (size);
      load_with_index (good.substr (0, size));
      expect_names_found ();
      symbol_file_clear (0);
      console->take_stdout ();
      console->take_stderr ();
    }
}

} // namespace
