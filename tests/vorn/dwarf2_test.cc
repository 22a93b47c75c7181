// The DWARF reader's primitives on hand-made bytes: LEB128 numbers,
// initial lengths and strings with their bounds, abbreviation tables and
// the facts the indexer takes from them, and the order of the cooked
// index's names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <bfd.h>
#include "vorn/dwarf2/abbrev.h"
#include "vorn/dwarf2/cooked-index.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/section.h"
#include "vorn/dwarf2/stringify.h"

namespace {

typedef std::vector<vorn_byte> bytes;

/* The message of the error that F throws, or "" when it throws none.  */
template<typename F>
std::string
error_of (F &&f)
{
  // Only vorn_exception_error is caught, so an exception of another type leaves the helper and
  // fails the test by itself. An error whose message is empty would look the same as no error.
  try
    {
      f ();
    }
  catch (const vorn_exception_error &e)
    {
      return e.what ();
    }
  return "";
}

TEST (Dwarf2LebTest, UnsignedAndSigned)
{
  struct Case
  {
    bytes in;
    ULONGEST unsigned_value;
    LONGEST signed_value;
    unsigned int length;
  };
  // Each byte gives seven bits, lowest group first: e5 8e 26 is 0x65 + (0x0e << 7) + (0x26 << 14)
  // = 101 + 1792 + 622592 = 624485. The signed reading extends bit 0x40 of the last byte. In c0 bb
  // 78 that bit is set, so 1973696 becomes 1973696 - 2^21 = -123456, while 0x3f has it clear and
  // stays 63 in both readings.
  const Case cases[] = {
    { { 0x00 }, 0, 0, 1 },
    { { 0x7f }, 127, -1, 1 },
    { { 0x3f }, 63, 63, 1 },
    { { 0x80, 0x01 }, 128, 128, 2 },
    { { 0xe5, 0x8e, 0x26 }, 624485, 624485, 3 },
    { { 0xc0, 0xbb, 0x78 }, 1973696, -123456, 3 },
    /* Groups above bit 63 contribute nothing.  */
    { { 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f },
      ~(ULONGEST) 0, -1, 10 },
    { { 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00 },
      0, 0, 11 },
  };
  for (const Case &c : cases)
    {
      unsigned int len = 0;
      const vorn_byte *end = c.in.data () + c.in.size ();
      EXPECT_EQ (read_unsigned_leb128 (nullptr, c.in.data (), end, &len),
		 c.unsigned_value);
      EXPECT_EQ (len, c.length);
      EXPECT_EQ (read_signed_leb128 (nullptr, c.in.data (), end, &len),
		 c.signed_value);
      EXPECT_EQ (len, c.length);
      // Each case holds one number and nothing after it, so skipping it has to land exactly on the
      // end.
      EXPECT_EQ (skip_leb128 (nullptr, c.in.data (), end), end);
      EXPECT_EQ (leb128_size (c.in.data (), end), (int) c.length);
    }
}

TEST (Dwarf2LebTest, UnterminatedNumbersStopAtTheEnd)
{
  // The empty input starts at its own end, so the bound has to be checked before the first byte is
  // read. The other two have the continuation bit set in their last byte and ask for a byte that
  // is not there.
  const bytes cases[] = { {}, { 0x80 }, { 0xff, 0xff, 0xff } };
  for (const bytes &in : cases)
    {
      unsigned int len;
      const vorn_byte *end = in.data () + in.size ();
      std::string what = "Dwarf Error: debug information runs off the end "
			 "of its section";
      EXPECT_EQ (error_of ([&] {
		   read_unsigned_leb128 (nullptr, in.data (), end, &len); }),
		 what);
      EXPECT_EQ (error_of ([&] {
		   read_signed_leb128 (nullptr, in.data (), end, &len); }),
		 what);
      EXPECT_EQ (error_of ([&] { skip_leb128 (nullptr, in.data (), end); }),
		 what);
      // This one reports an unterminated number by returning 0 instead of throwing. No real number
      // has that size, since even 0 takes one byte.
      EXPECT_EQ (leb128_size (in.data (), end), 0);
    }
}

/* A BFD for the byte order of the fixed-size readers: the test program
   itself.  */
bfd *
self_bfd ()
{
  // Opened on the first call and kept open for the rest of the run, because fake_section borrows a
  // section from it.
  static bfd *abfd;
  if (abfd == nullptr)
    {
      bfd_init ();
      abfd = bfd_openr ("/proc/self/exe", nullptr);
      // These are EXPECT checks because gtest's ASSERT macros return without a value and cannot be
      // used in a function that returns a pointer.
      EXPECT_NE (abfd, nullptr);
      // The format check is what makes BFD recognize the file and fill in its byte order and
      // section list, so it has to come before the BFD is used.
      EXPECT_TRUE (bfd_check_format (abfd, bfd_object));
    }
  return abfd;
}

TEST (Dwarf2LebTest, InitialLengthsAndOffsets)
{
  struct Case
  {
    bytes in;
    bool handle_nonstd;
    LONGEST length;
    unsigned int bytes_read;
    // An empty string means that the read succeeds; length and bytes_read are compared only in
    // that case.
    const char *error;
  };
  // Four 0xff bytes announce a 64-bit length in the next eight, so 4 + 8 = 12 bytes are consumed.
  // In the older form all eight bytes are the length itself: 0x30 in the fifth byte is 0x30 << 32
  // = 0x3000000000, and 8 bytes are consumed. The expected values assume that the test program is
  // little-endian.
  const Case cases[] = {
    { { 0x10, 0, 0, 0 }, true, 0x10, 4, "" },
    { { 0xff, 0xff, 0xff, 0xff, 0x20, 0, 0, 0, 0, 0, 0, 0 }, true, 0x20, 12,
      "" },
    /* A length of 0: the older 64-bit form only when asked for.  */
    { { 0, 0, 0, 0, 0, 0, 0, 0 }, false, 0, 4, "" },
    { { 0, 0, 0, 0, 0x30, 0, 0, 0 }, true, (LONGEST) 0x3000000000, 8, "" },
    { { 0xff, 0xff, 0xff, 0xff, 0x20 }, true, 0, 0,
      "Dwarf Error: debug information runs off the end of its section" },
    { { 0x10, 0 }, true, 0, 0,
      "Dwarf Error: debug information runs off the end of its section" },
  };
  for (const Case &c : cases)
    {
      unsigned int len = 0;
      LONGEST length = 0;
      std::string what = error_of ([&] {
	  length = read_initial_length (self_bfd (), c.in.data (),
					c.in.data () + c.in.size (), &len,
					c.handle_nonstd);
	});
      EXPECT_EQ (what, c.error);
      if (*c.error == '\0')
	{
	  EXPECT_EQ (length, c.length);
	  EXPECT_EQ (len, c.bytes_read);
	}
    }

  // The offset size given last picks how many bytes are taken: 4 stops after 0x04, 8 takes them
  // all. The byte order comes from the BFD, here least significant byte first.
  bytes off = { 1, 2, 3, 4, 5, 6, 7, 8 };
  EXPECT_EQ (read_offset (self_bfd (), off.data (), off.data () + 8, 4),
	     0x04030201);
  EXPECT_EQ (read_offset (self_bfd (), off.data (), off.data () + 8, 8),
	     0x0807060504030201);
  // With the end one byte short, an 8-byte offset has only 7 bytes left and has to throw, although
  // the vector itself holds the eighth.
  EXPECT_NE (error_of ([&] {
	       read_offset (self_bfd (), off.data (), off.data () + 7, 8); }),
	     "");
  EXPECT_EQ (read_3_bytes (self_bfd (), off.data (), off.data () + 3),
	     0x030201u);
}

TEST (Dwarf2LebTest, DirectStrings)
{
  // Three strings share the buffer: "ab" with its NUL at 0 to 2, an empty one at 3, and an 'x' at
  // 4 with no NUL before the end.
  bytes in = { 'a', 'b', 0, 0, 'x' };
  unsigned int len;
  const vorn_byte *end = in.data () + in.size ();
  EXPECT_STREQ (read_direct_string (nullptr, in.data (), end, &len), "ab");
  // The length counts the NUL, so adding it to the start gives the next item: 3 for "ab", and 1
  // for the empty string even though its pointer is null.
  EXPECT_EQ (len, 3u);
  /* An empty string reads as null.  */
  EXPECT_EQ (read_direct_string (nullptr, in.data () + 3, end, &len),
	     nullptr);
  EXPECT_EQ (len, 1u);
  /* A string without its NUL before the end is never read past it.  */
  EXPECT_NE (error_of ([&] {
	       read_direct_string (nullptr, in.data () + 4, end, &len); }),
	     "");
}

TEST (Dwarf2NamesTest, UnknownValuesAndVendorNames)
{
  // An unknown value is printed in decimal, so 0x99 comes out as 153.
  EXPECT_STREQ (dwarf_form_name (0x99), "DW_FORM_<unknown: 153>");
  EXPECT_STREQ (dwarf_tag_name (DW_TAG_GNU_call_site), "DW_TAG_GNU_call_site");
  EXPECT_STREQ (dwarf_attr_name (0x2000), "DW_AT_HP_block_index");
  EXPECT_STREQ (dwarf_attr_name (DW_AT_MIPS_linkage_name),
		"DW_AT_MIPS_linkage_name");
  EXPECT_STREQ (dwarf_op_name (0xe1), "DW_OP_LLVM_form_aspace_address");
  EXPECT_STREQ (dwarf_op_name (0xec), "DW_OP_LLVM_select_bit_piece");
  EXPECT_STREQ (dwarf_type_encoding_name (DW_ATE_UTF), "DW_ATE_UTF");
  EXPECT_STREQ (dwarf_unit_type_name (7), "DW_UT_<unknown: 7>");
  EXPECT_STREQ (dwarf_bool_name (2), "TRUE");
  EXPECT_STREQ (dwarf_bool_name (0), "FALSE");
}

/* Abbreviations.  */

/* An abbreviation section of the bytes IN, owned by a section of the
   test program's BFD.  */
struct fake_section
{
  // The bytes are copied first and info.buffer then points into that copy. The caller's vector may
  // go away, but a fake_section must not be copied itself: the copy's buffer would still point
  // into the source object.
  explicit fake_section (const bytes &in)
    : data (in)
  {
    info = {};
    // The section is borrowed from the shared BFD just to have a real owner; its own contents are
    // not what the test reads.
    info.s.section = self_bfd ()->sections;
    info.buffer = data.data ();
    info.size = data.size ();
    // Marks the contents as already loaded, so that the hand-made buffer is used and not the bytes
    // of the borrowed section.
    info.readin = true;
  }

  bytes data;
  dwarf2_section_info info;
};

/* ULEB128 of V appended to OUT.  */
void
uleb (bytes &out, ULONGEST v)
{
  // The body runs before the test so that 0 still gives one byte. For 128 the first pass has low
  // bits 0 and 1 left over, giving 0x80, and the second pass gives 0x01.
  do
    {
      vorn_byte b = v & 0x7f;
      v >>= 7;
      if (v != 0)
	b |= 0x80;
      out.push_back (b);
    }
  while (v != 0);
}

/* One abbreviation: CODE, TAG, children flag and (attribute, form)
   pairs.  */
void
abbrev (bytes &out, unsigned code, unsigned tag, bool children,
	const std::vector<std::pair<unsigned, unsigned>> &specs)
{
  uleb (out, code);
  uleb (out, tag);
  out.push_back (children);
  // Only the attribute and form numbers are written. A DW_FORM_implicit_const also needs its value
  // right after the form, which the caller has to patch in.
  for (auto &spec : specs)
    {
      uleb (out, spec.first);
      uleb (out, spec.second);
    }
  // A pair of zeros, as attribute and form, ends the list.
  out.push_back (0);
  out.push_back (0);
}

TEST (Dwarf2AbbrevTest, FactsForSkippingAndIndexing)
{
  bytes in;
  abbrev (in, 1, DW_TAG_base_type, false, {});
  abbrev (in, 2, DW_TAG_structure_type, true,
	  { { DW_AT_sibling, DW_FORM_ref4 }, { DW_AT_name, DW_FORM_strp } });
  abbrev (in, 3, DW_TAG_structure_type, true,
	  { { DW_AT_sibling, DW_FORM_ref_udata }, { DW_AT_byte_size,
						     DW_FORM_data1 } });
  // Abbreviations 4 and 5 are both variable declarations with a name; only 5 is also external, and
  // that is what makes it interesting below.
  abbrev (in, 4, DW_TAG_variable, false,
	  { { DW_AT_name, DW_FORM_string }, { DW_AT_declaration,
					       DW_FORM_flag_present } });
  abbrev (in, 5, DW_TAG_variable, false,
	  { { DW_AT_name, DW_FORM_strp }, { DW_AT_declaration,
					     DW_FORM_flag_present },
	    { DW_AT_external, DW_FORM_flag_present } });
  abbrev (in, 6, DW_TAG_variable, false,
	  { { DW_AT_name, DW_FORM_strp }, { DW_AT_type, DW_FORM_ref4 } });
  abbrev (in, 7, DW_TAG_enumeration_type, true,
	  { { DW_AT_byte_size, DW_FORM_data1 } });
  abbrev (in, 8, DW_TAG_namespace, true, {});
  /* Type units declare the namespaces their types live in.  */
  abbrev (in, 9, DW_TAG_namespace, true,
	  { { DW_AT_name, DW_FORM_string }, { DW_AT_declaration,
					       DW_FORM_flag_present } });
  abbrev (in, 10, DW_TAG_subprogram, true,
	  { { DW_AT_name, DW_FORM_string }, { DW_AT_declaration,
					       DW_FORM_flag_present } });
  /* A later abbreviation of the same code replaces the earlier one.  */
  abbrev (in, 1, DW_TAG_pointer_type, false,
	  { { DW_AT_byte_size, DW_FORM_data1 }, { DW_AT_type, DW_FORM_ref4 },
	    { DW_AT_const_value, DW_FORM_implicit_const } });
  // The last attribute is DW_FORM_implicit_const, so its value belongs before the terminating
  // pair. The two zeros are taken off, 0x7f is added, which is -1 as a signed LEB128, and the pair
  // is put back. The third zero is an abbreviation code of 0, which ends the table.
  in.pop_back ();
  in.pop_back ();
  in.push_back (0x7f);
  in.push_back (0);
  in.push_back (0);
  in.push_back (0);
  fake_section section (in);

  abbrev_table_up table = abbrev_table::read (&section.info, sect_offset (0));

  struct Case
  {
    unsigned code;
    unsigned tag;
    unsigned size_if_constant;
    unsigned sibling_offset;
    bool interesting;
    unsigned num_attrs;
  };
  // A constant size is the sum over the forms: abbreviation 1 has 1 for data1, 4 for ref4 and 0
  // for the implicit constant, which takes no room in the DIE, so 5. A size of 0 also stands for
  // "not constant". A sibling_offset of 0xffff means none: abbreviation 2 has its ref4 sibling
  // first, at offset 0, while the ref_udata sibling of 3 gives no offset.
  const Case cases[] = {
    { 1, DW_TAG_pointer_type, 5, 0xffff, false, 3 },
    /* DW_FORM_strp takes the offset size: not constant.  */
    { 2, DW_TAG_structure_type, 0, 0, true, 2 },
    { 3, DW_TAG_structure_type, 0, 0xffff, false, 2 },
    { 4, DW_TAG_variable, 0, 0xffff, false, 2 },
    { 5, DW_TAG_variable, 0, 0xffff, true, 3 },
    { 6, DW_TAG_variable, 0, 0xffff, false, 2 },
    { 7, DW_TAG_enumeration_type, 1, 0xffff, true, 1 },
    { 8, DW_TAG_namespace, 0, 0xffff, true, 0 },
    { 9, DW_TAG_namespace, 0, 0xffff, true, 2 },
    { 10, DW_TAG_subprogram, 0, 0xffff, false, 2 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.code);
      const abbrev_info *a = table->lookup_abbrev (c.code);
      ASSERT_NE (a, nullptr);
      EXPECT_EQ (a->tag, c.tag);
      EXPECT_EQ (a->size_if_constant, c.size_if_constant);
      EXPECT_EQ (a->sibling_offset, c.sibling_offset);
      EXPECT_EQ (a->interesting, c.interesting);
      EXPECT_EQ (a->num_attrs, c.num_attrs);
    }
  // The value patched in above as 0x7f, read back as signed.
  EXPECT_EQ (table->lookup_abbrev (1)->attrs[2].implicit_const, -1);
  EXPECT_EQ (table->lookup_abbrev (11), nullptr);
}

TEST (Dwarf2AbbrevTest, BadTablesAreRefused)
{
  /* More than 255 attributes do not fit a DIE's count.  */
  bytes wide;
  // 256 is the first count that is too large; kept in eight bits it would wrap to 0 and look like
  // an abbreviation without attributes.
  std::vector<std::pair<unsigned, unsigned>> specs (256, { DW_AT_name,
							   DW_FORM_data1 });
  abbrev (wide, 1, DW_TAG_variable, false, specs);
  wide.push_back (0);
  bytes unterminated;
  abbrev (unterminated, 1, DW_TAG_variable, false,
	  { { DW_AT_name, DW_FORM_data1 } });
  // Removes the zero pair that ends the attribute list, so the reader goes on looking for another
  // attribute and reaches the end of the section.
  unterminated.resize (unterminated.size () - 2);

  struct Case
  {
    bytes in;
    const char *error_start;
  };
  // In the last case the section is empty, so even offset 0 lies outside of it.
  const Case cases[] = {
    { wide, "Dwarf Error: abbreviation 1 has 256 attributes, more than 255" },
    { unterminated, "Dwarf Error: debug information runs off the end" },
    { {}, "Dwarf Error: abbreviation table offset 0x0 is outside of" },
  };
  for (const Case &c : cases)
    {
      fake_section section (c.in);
      std::string what = error_of ([&] {
	  abbrev_table::read (&section.info, sect_offset (0)); });
      // rfind with position 0 can match only at the start, so this tests for a prefix and leaves
      // the rest of the message open.
      EXPECT_EQ (what.rfind (c.error_start, 0), 0u) << what;
    }
}

TEST (Dwarf2AbbrevTest, CacheSharesOneTablePerOffset)
{
  bytes in;
  abbrev (in, 1, DW_TAG_base_type, false, {});
  in.push_back (0);
  fake_section section (in);
  abbrev_cache cache;
  EXPECT_EQ (cache.find (&section.info, sect_offset (0)), nullptr);
  cache.add (abbrev_table::read (&section.info, sect_offset (0)));
  // A null table has to be accepted and must not disturb the one already cached.
  cache.add (nullptr);
  // The cache took ownership of the table in add, so this pointer is borrowed and must not be used
  // after the cache is gone.
  abbrev_table *found = cache.find (&section.info, sect_offset (0));
  ASSERT_NE (found, nullptr);
  EXPECT_NE (found->lookup_abbrev (1), nullptr);
}

/* The cooked index's name order.  */

TEST (Dwarf2CookedIndexTest, NameOrder)
{
  typedef cooked_index_entry e;
  struct Case
  {
    const char *a, *b;
    e::comparison_mode mode;
    int sign;
  };
  // Case is ignored in each mode. MATCH lets "foo" find "foo<int>", while SORT keeps them apart.
  // COMPLETE accepts the second name as a prefix of the first, but not the reverse: "ab" against
  // "abc" is -1. In SORT '<' comes before other characters, so "a<b>" precedes "a0" although '0'
  // has the smaller ASCII code.
  const Case cases[] = {
    { "foo<int>", "foo", e::MATCH, 0 },
    { "foo<int>", "foo", e::SORT, 1 },
    { "Foobar", "foo", e::COMPLETE, 0 },
    { "foo", "FOO", e::SORT, 0 },
    { "a<b>", "a0", e::SORT, -1 },
    { "a<b>", "a_", e::SORT, -1 },
    { "abc", "abd", e::MATCH, -1 },
    { "abd", "abc", e::COMPLETE, 1 },
    { "ab", "abc", e::COMPLETE, -1 },
    { "", "", e::SORT, 0 },
  };
  for (const Case &c : cases)
    {
      int r = e::compare (c.a, c.b, c.mode);
      // Only the sign of the result is specified, so it is reduced to -1, 0 or 1 before the
      // comparison.
      EXPECT_EQ ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
}

} // namespace
