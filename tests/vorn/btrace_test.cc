// Raw branch trace: appending a newly read piece to what a thread holds,
// the branch-trace and configuration documents stubs send, and the
// iterators over a history of function segments.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/btrace.h"
#include "vornsupport/common-exceptions.h"

namespace {

// Builds traces and histories by hand, without a running program, and checks what the trace
// functions make of them. The data tests wrap blocks or packet bytes in a btrace_data, then
// append, move and clear it. The document tests parse short XML texts, with parse_error turning
// the outcome into a string so that success and failure are compared alike. The iterator tests
// fill a btrace_thread_info directly, so the number of each instruction and segment is known
// before the iterators walk it.
btrace_data
bts (std::vector<btrace_block> blocks)
{
  btrace_data data;
  data.format = BTRACE_FORMAT_BTS;
  // The variant holds a pointer, so the blocks are copied to the heap; the parameter itself dies
  // with the call.
  data.variant.bts.blocks = new std::vector<btrace_block> (blocks);
  return data;
}

btrace_data
pt (std::vector<uint8_t> bytes)
{
  btrace_data data;
  data.format = BTRACE_FORMAT_PT;
  data.variant.pt.config.cpu = { CV_UNKNOWN, 0, 0, 0 };
  // The size is kept apart from the raw array, so the two must be set together: readers have no
  // other way to find the end.
  data.variant.pt.data = new uint8_t[bytes.size ()];
  std::copy (bytes.begin (), bytes.end (), data.variant.pt.data);
  data.variant.pt.size = bytes.size ();
  return data;
}

// Reads the BTS member without looking at the format, so the caller must know that DATA holds
// blocks.
std::vector<CORE_ADDR>
begins (const btrace_data &data)
{
  std::vector<CORE_ADDR> out;
  for (const btrace_block &b : *data.variant.bts.blocks)
    out.push_back (b.begin);
  return out;
}

TEST (BtraceDataTest, AppendingKeepsTheOrderAndTheFormat)
{
  /* The newest block of the source comes last.  */
  btrace_data dst;
  btrace_data src = bts ({ { 0xa, 0xa1 }, { 0xb, 0xb1 }, { 0xc, 0xc1 } });
  // An empty destination takes the format of its source. The source is read from back to front: a,
  // b, c arrives as c, b, a, and below e, d is added behind them as d, e.
  EXPECT_EQ (btrace_data_append (&dst, &src), 0);
  EXPECT_EQ (dst.format, BTRACE_FORMAT_BTS);
  EXPECT_EQ (begins (dst), (std::vector<CORE_ADDR> { 0xc, 0xb, 0xa }));

  btrace_data more = bts ({ { 0xe, 0xe1 }, { 0xd, 0xd1 } });
  EXPECT_EQ (btrace_data_append (&dst, &more), 0);
  EXPECT_EQ (begins (dst),
	     (std::vector<CORE_ADDR> { 0xc, 0xb, 0xa, 0xd, 0xe }));

  /* Formats that differ change nothing.  */
  btrace_data packets = pt ({ 1, 2, 3 });
  // The mismatch is refused in both directions, and each side keeps its content: 3 + 2 blocks in
  // one, 3 bytes in the other.
  EXPECT_EQ (btrace_data_append (&dst, &packets), -1);
  EXPECT_EQ (dst.variant.bts.blocks->size (), 5u);
  EXPECT_EQ (btrace_data_append (&packets, &dst), -1);
  EXPECT_EQ (packets.variant.pt.size, 3u);

  /* Packet bytes follow the old ones.  */
  btrace_data five = pt ({ 1, 2, 3, 4, 5 });
  btrace_data three = pt ({ 6, 7, 8 });
  EXPECT_EQ (btrace_data_append (&five, &three), 0);
  // The end of the range is 5 + 3, so the comparison also reads the bytes that the append had to
  // make room for.
  EXPECT_EQ (std::vector<uint8_t> (five.variant.pt.data,
				   five.variant.pt.data + 8),
	     (std::vector<uint8_t> { 1, 2, 3, 4, 5, 6, 7, 8 }));

  /* Nothing to append, and a move, leave no format behind.  */
  btrace_data none;
  // A source without a format is no mismatch: the result is 0, not the -1 that blocks appended to
  // packets give.
  EXPECT_EQ (btrace_data_append (&five, &none), 0);
  btrace_data moved = std::move (five);
  // Looking at the moved-from object is intended: it must give up its format with the bytes, or
  // two objects would claim one array.
  EXPECT_EQ (five.format, BTRACE_FORMAT_NONE);
  EXPECT_EQ (moved.variant.pt.size, 8u);
  EXPECT_TRUE (none.empty ());
  moved.clear ();
  EXPECT_TRUE (moved.empty ());
}

TEST (BtraceDataTest, FormatNames)
{
  EXPECT_STREQ (btrace_format_string (BTRACE_FORMAT_BTS),
		"Branch Trace Store");
  EXPECT_STREQ (btrace_format_string (BTRACE_FORMAT_PT),
		"Intel Processor Trace");
  EXPECT_STREQ (btrace_format_string (BTRACE_FORMAT_NONE),
		"No or unknown format");
  EXPECT_STREQ (btrace_format_short_string (BTRACE_FORMAT_BTS), "bts");
  EXPECT_STREQ (btrace_format_short_string (BTRACE_FORMAT_NONE), "unknown");
}

/* The message of the error DOCUMENT's parse ends with, or "".  */
std::string
parse_error (const char *document, btrace_data *data)
{
  // Only vorn_exception_error becomes a string; another exception leaves the helper and fails the
  // test. An error with an empty message would pass for success.
  try
    {
      parse_xml_btrace (data, document);
    }
  catch (const vorn_exception_error &ex)
    {
      return ex.what ();
    }
  return "";
}

TEST (BtraceXmlTest, DocumentsGiveBlocksOrPackets)
{
  // One object serves all three parses, so each document must replace what the one before left:
  // blocks, then packets, then nothing.
  btrace_data data;
  EXPECT_EQ (parse_error ("<btrace version=\"1.0\">"
			  "<block begin=\"0x401000\" end=\"0x40100a\"/>"
			  "<block begin=\"0x400f00\" end=\"0x400f10\"/>"
			  "</btrace>", &data), "");
  ASSERT_EQ (data.format, BTRACE_FORMAT_BTS);
  // Blocks stay in document order here, unlike in an append, which reverses its source.
  EXPECT_EQ (begins (data), (std::vector<CORE_ADDR> { 0x401000, 0x400f00 }));
  EXPECT_EQ ((*data.variant.bts.blocks)[0].end, 0x40100au);

  EXPECT_EQ (parse_error ("<btrace version=\"1.0\"><pt><pt-config>"
			  "<cpu vendor=\"GenuineIntel\" family=\"6\" "
			  "model=\"0x13f\" stepping=\"4\"/></pt-config>"
			  "<raw>0a1B</raw></pt></btrace>", &data), "");
  ASSERT_EQ (data.format, BTRACE_FORMAT_PT);
  EXPECT_EQ (data.variant.pt.config.cpu.vendor, CV_INTEL);
  EXPECT_EQ (data.variant.pt.config.cpu.family, 6);
  /* Truncated to its eight bits.  */
  EXPECT_EQ (data.variant.pt.config.cpu.model, 0x3f);
  // Two hex digits make a byte, in either case: the four digits 0a1B give 0x0a and 0x1b.
  ASSERT_EQ (data.variant.pt.size, 2u);
  EXPECT_EQ (data.variant.pt.data[0], 0x0a);
  EXPECT_EQ (data.variant.pt.data[1], 0x1b);

  EXPECT_EQ (parse_error ("<btrace version=\"1.0\"/>", &data), "");
  EXPECT_EQ (data.format, BTRACE_FORMAT_NONE);
  EXPECT_TRUE (data.empty ());
}

TEST (BtraceXmlTest, BadDocumentsLeaveTheTraceAlone)
{
  // In order: an unsupported version, an odd number of hex digits, a character that is no hex
  // digit, an address that is no number, a block without its end, and an unclosed element without
  // a version.
  const char *bad[] = {
    "<btrace version=\"1.1\"/>",
    "<btrace version=\"1.0\"><pt><raw>0a1</raw></pt></btrace>",
    "<btrace version=\"1.0\"><pt><raw>0g</raw></pt></btrace>",
    "<btrace version=\"1.0\"><block begin=\"x\" end=\"1\"/></btrace>",
    "<btrace version=\"1.0\"><block begin=\"1\"/></btrace>",
    "<btrace>",
  };
  for (const char *doc : bad)
    {
      SCOPED_TRACE (doc);
      // Each document meets a new trace of one block, so a parser that stored something before it
      // failed would show in the format or the count.
      btrace_data data = bts ({ { 1, 2 } });
      EXPECT_EQ (parse_error (doc, &data), "Error parsing branch trace.");
      ASSERT_EQ (data.format, BTRACE_FORMAT_BTS);
      EXPECT_EQ (data.variant.bts.blocks->size (), 1u);
    }
}

TEST (BtraceXmlTest, ConfigurationDocuments)
{
  struct Case
  {
    const char *doc;
    enum btrace_format format;
    unsigned int size;
  };
  // A missing size reads as 0, and sizes may be hexadecimal or decimal.
  const Case cases[] = {
    { "<btrace-conf version=\"1.0\"><bts/></btrace-conf>",
      BTRACE_FORMAT_BTS, 0 },
    { "<btrace-conf version=\"1.0\"><bts size=\"0x10000\"/></btrace-conf>",
      BTRACE_FORMAT_BTS, 0x10000 },
    { "<btrace-conf version=\"1.0\"><pt size=\"4096\"/></btrace-conf>",
      BTRACE_FORMAT_PT, 4096 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.doc);
      btrace_config conf {};
      parse_xml_btrace_conf (&conf, c.doc);
      EXPECT_EQ (conf.format, c.format);
      // Each format keeps its size in its own part of the configuration, so the format decides
      // which one to compare.
      EXPECT_EQ (c.format == BTRACE_FORMAT_BTS ? conf.bts.size
					       : conf.pt.size, c.size);
    }

  btrace_config conf {};
  try
    {
      parse_xml_btrace_conf (&conf, "<btrace-conf version=\"1.0\"><bts size="
				    "\"big\"/></btrace-conf>");
      ADD_FAILURE () << "no error";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (), "Error parsing branch trace configuration.");
    }
}

/* A history of segments holding SIZES instructions each, numbered as
   the computation numbers them; a size of 0 is a gap.  */
void
make_history (btrace_thread_info &btinfo, std::vector<unsigned> sizes)
{
  // OFFSET is the number of the next instruction and NUMBER that of the next segment, both counted
  // from 1. A gap holds no instruction but uses up one number: sizes 3, 0, 2 give the offsets 1, 4
  // and 5.
  unsigned int offset = 1, number = 1;
  for (unsigned size : sizes)
    {
      btinfo.functions.emplace_back (nullptr, nullptr, number++, offset, 0);
      btrace_function &f = btinfo.functions.back ();
      if (size == 0)
	f.errcode = BDE_BTS_OVERFLOW;
      // NUMBER has already moved on, so the first segment's addresses begin at 0x1200. They stay
      // distinct between segments of up to 0x100 instructions.
      for (unsigned i = 0; i < size; i++)
	f.insn.push_back ({ 0x1000 + 0x100 * number + i, 1,
			    BTRACE_INSN_OTHER, 0 });
      offset += size == 0 ? 1 : size;
    }
}

/* [A: 3][gap][B: 2]: numbers 1-3, 4 for the gap, 5-6; the end is the
   current instruction, number 6.  */
TEST (BtraceIteratorTest, InstructionsAcrossAGap)
{
  btrace_thread_info btinfo;
  make_history (btinfo, { 3, 0, 2 });

  btrace_insn_iterator it, end;
  btrace_insn_begin (&it, &btinfo);
  btrace_insn_end (&end, &btinfo);
  EXPECT_EQ (btrace_insn_number (&it), 1u);
  EXPECT_EQ (btrace_insn_number (&end), 6u);

  // Moves stop at either end of the history and return the steps really made. From 1 to 6 there
  // are five, the gap counting as one.
  EXPECT_EQ (btrace_insn_next (&it, 10), 5u);
  EXPECT_EQ (btrace_insn_cmp (&it, &end), 0);
  EXPECT_EQ (btrace_insn_prev (&it, 10), 5u);
  EXPECT_EQ (btrace_insn_number (&it), 1u);

  /* A single step over the gap lands on it; the next one leaves it.  */
  btrace_insn_next (&it, 3);
  // Three steps from 1 reach 4, the gap: there is no instruction to return, and the segment's
  // error code tells why.
  EXPECT_EQ (btrace_insn_get (&it), nullptr);
  EXPECT_EQ (btrace_insn_get_error (&it), BDE_BTS_OVERFLOW);
  EXPECT_EQ (btrace_insn_next (&it, 1), 1u);
  EXPECT_EQ (btrace_insn_number (&it), 5u);
  EXPECT_EQ (btrace_insn_prev (&it, 1), 1u);
  EXPECT_EQ (btrace_insn_number (&it), 4u);

  struct Case
  {
    unsigned number;
    int found;
    bool gap;
  };
  // Valid numbers run from 1 to 6. The gap's number 4 is found like the others, but without an
  // instruction.
  const Case cases[] = {
    { 0, 0, false }, { 1, 1, false }, { 3, 1, false }, { 4, 1, true },
    { 5, 1, false }, { 6, 1, false }, { 7, 0, false },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.number);
      btrace_insn_iterator found;
      ASSERT_EQ (btrace_find_insn_by_number (&found, &btinfo, c.number),
		 c.found);
      // After a failed lookup the iterator may hold nothing useful, so it is not read.
      if (c.found == 0)
	continue;
      EXPECT_EQ (btrace_insn_number (&found), c.number);
      EXPECT_EQ (btrace_insn_get (&found) == nullptr, c.gap);
    }

  EXPECT_FALSE (btrace_ends_with_single_insn (&btinfo));
}

/* The last segment is hidden from the call history when it holds only
   the current instruction.  */
TEST (BtraceIteratorTest, CallsHideALastSegmentOfOneInstruction)
{
  // LAST_SIZE is the size of the third segment, NEXT_MOVED the steps from the first segment to the
  // end, and END_NUMBER the call number reported there.
  struct Case
  {
    unsigned last_size;
    unsigned next_moved;
    unsigned end_number;
  };
  const Case cases[] = {
    { 1, 2, 3 },
    { 2, 3, 4 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.last_size);
      btrace_thread_info btinfo;
      make_history (btinfo, { 2, 2, c.last_size });
      EXPECT_EQ (btrace_ends_with_single_insn (&btinfo), c.last_size == 1);

      btrace_call_iterator it;
      btrace_call_begin (&it, &btinfo);
      // With a last segment of one instruction the index goes 0, 1, 3, which is two moves;
      // otherwise it goes 0, 1, 2, 3, which is three.
      EXPECT_EQ (btrace_call_next (&it, 5), c.next_moved);
      EXPECT_EQ (it.index, 3u);
      EXPECT_EQ (btrace_call_number (&it), c.end_number);

      EXPECT_EQ (btrace_call_prev (&it, 1), 1u);
      // Going back from the end passes over the hidden segment too, landing on index 1 instead of
      // 2.
      EXPECT_EQ (it.index, c.last_size == 1 ? 1u : 2u);

      btrace_call_iterator by_number;
      EXPECT_EQ (btrace_find_call_by_number (&by_number, &btinfo, 0), 0);
      EXPECT_EQ (btrace_find_call_by_number (&by_number, &btinfo, 4), 0);
      // Lookup by number ignores the hiding: segment 3 is found in both cases, while 4 is not,
      // even where it is the number of the end.
      ASSERT_EQ (btrace_find_call_by_number (&by_number, &btinfo, 3), 1);
      EXPECT_EQ (btrace_call_get (&by_number)->number, 3u);
    }

  btrace_thread_info none;
  btrace_insn_iterator it;
  try
    {
      btrace_insn_begin (&it, &none);
      ADD_FAILURE () << "an empty history has a beginning";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (), "No trace.");
    }
}

TEST (BtraceIteratorTest, DecodeErrors)
{
  EXPECT_STREQ (btrace_decode_error (BTRACE_FORMAT_BTS, BDE_BTS_OVERFLOW),
		"instruction overflow");
  EXPECT_STREQ (btrace_decode_error (BTRACE_FORMAT_BTS, BDE_BTS_INSN_SIZE),
		"unknown instruction");
  // A code without a text under its format gives "unknown", not a null pointer.
  EXPECT_STREQ (btrace_decode_error (BTRACE_FORMAT_BTS, 3), "unknown");
  EXPECT_STREQ (btrace_decode_error (BTRACE_FORMAT_PT, 1), "unknown");
}

} // namespace
