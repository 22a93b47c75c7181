// The JIT interface's records as the debugger reads them from the
// inferior: layouts of several architectures and the walk of the entry
// list, which a broken list cannot send into a loop.

#include "vorn/defs.h"
#include "vorn/jit.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

/* A fake inferior memory: bytes at addresses, everything else
   unreadable.  */
struct fake_memory
{
  void put (CORE_ADDR addr, ULONGEST value, int len, bool big_endian)
  {
    for (int i = 0; i < len; ++i)
      {
	int shift = big_endian ? (len - 1 - i) * 8 : i * 8;
	bytes[addr + i] = (value >> shift) & 0xff;
      }
  }

  bool read (CORE_ADDR addr, vorn_byte *buf, size_t len) const
  {
    for (size_t i = 0; i < len; ++i)
      {
	auto it = bytes.find (addr + i);
	if (it == bytes.end ())
	  return false;
	buf[i] = it->second;
      }
    return true;
  }

  /* A code entry at ADDR in LAYOUT.  */
  void put_entry (const jit_layout &layout, CORE_ADDR addr, CORE_ADDR next,
		  CORE_ADDR prev, CORE_ADDR symfile, ULONGEST size)
  {
    /* Padding between the pointers and the size reads as zero.  */
    for (int i = 0; i < layout.code_entry_size (); ++i)
      bytes[addr + i] = 0;
    put (addr, next, layout.ptr_size, layout.big_endian);
    put (addr + layout.ptr_size, prev, layout.ptr_size, layout.big_endian);
    put (addr + 2 * layout.ptr_size, symfile, layout.ptr_size,
	 layout.big_endian);
    put (addr + layout.size_offset, size, 8, layout.big_endian);
  }

  std::map<CORE_ADDR, vorn_byte> bytes;
};

TEST (JitRecords, LayoutsOfArchitectures)
{
  struct Case
  {
    jit_layout layout;
    int descriptor_size, entry_size;
  } cases[] = {
    /* x86-64.  */
    { { 8, 24, false }, 24, 32 },
    /* 32-bit, 64-bit integers aligned to 4 bytes.  */
    { { 4, 12, false }, 16, 20 },
    /* 32-bit, 64-bit integers aligned to 8 bytes.  */
    { { 4, 16, false }, 16, 24 },
    { { 8, 24, true }, 24, 32 },
  };
  for (const Case &c : cases)
    {
      const jit_layout &l = c.layout;
      EXPECT_EQ (l.descriptor_size (), c.descriptor_size);
      EXPECT_EQ (l.code_entry_size (), c.entry_size);

      fake_memory mem;
      mem.put (0x100, 1, 4, l.big_endian);
      mem.put (0x104, JIT_REGISTER, 4, l.big_endian);
      mem.put (0x108, 0x2000, l.ptr_size, l.big_endian);
      mem.put (0x108 + l.ptr_size, 0x3000, l.ptr_size, l.big_endian);
      mem.put_entry (l, 0x3000, 0, 0, 0x4000, 0x123456789ULL);

      auto reader = [&] (CORE_ADDR a, vorn_byte *b, size_t n)
	{ return mem.read (a, b, n); };
      jit_descriptor d;
      ASSERT_TRUE (jit_read_descriptor_from (reader, l, 0x100, &d));
      EXPECT_EQ (d.version, 1u);
      EXPECT_EQ (d.action_flag, (uint32_t) JIT_REGISTER);
      EXPECT_EQ (d.relevant_entry, 0x2000u);
      EXPECT_EQ (d.first_entry, 0x3000u);

      jit_code_entry e;
      jit_read_code_entry_from (reader, l, 0x3000, &e);
      EXPECT_EQ (e.next_entry, 0u);
      EXPECT_EQ (e.symfile_addr, 0x4000u);
      EXPECT_EQ (e.symfile_size, 0x123456789ULL);

      /* One byte short of a descriptor or an entry cannot be read.  */
      mem.bytes.erase (0x100 + l.descriptor_size () - 1);
      EXPECT_FALSE (jit_read_descriptor_from (reader, l, 0x100, &d));
      mem.bytes.erase (0x3000 + l.code_entry_size () - 1);
      EXPECT_THROW (jit_read_code_entry_from (reader, l, 0x3000, &e),
		    vorn_exception_error);
    }
}

TEST (JitRecords, WalkStopsAtTheEndACycleOrTheCap)
{
  const jit_layout l = { 8, 24, false };
  fake_memory mem;
  auto reader = [&] (CORE_ADDR a, vorn_byte *b, size_t n)
    { return mem.read (a, b, n); };

  /* 0x1000 -> 0x2000 -> 0x3000 -> back to 0x2000.  */
  mem.put_entry (l, 0x1000, 0x2000, 0, 0xa000, 1);
  mem.put_entry (l, 0x2000, 0x3000, 0x1000, 0xb000, 2);
  mem.put_entry (l, 0x3000, 0x2000, 0x2000, 0xc000, 3);
  std::vector<CORE_ADDR> visited;
  auto collect = [&] (CORE_ADDR addr, const jit_code_entry &)
    { visited.push_back (addr); };
  testing::internal::CaptureStderr ();
  jit_walk_code_entries (reader, l, 0x1000, collect);
  std::string warnings = testing::internal::GetCapturedStderr ();
  EXPECT_EQ (visited, (std::vector<CORE_ADDR> { 0x1000, 0x2000, 0x3000 }));
  EXPECT_NE (warnings.find ("comes back to 0x2000"), std::string::npos)
    << warnings;

  /* A proper end.  */
  mem.put_entry (l, 0x3000, 0, 0x2000, 0xc000, 3);
  visited.clear ();
  jit_walk_code_entries (reader, l, 0x1000, collect);
  EXPECT_EQ (visited.size (), 3u);
  visited.clear ();
  jit_walk_code_entries (reader, l, 0, collect);
  EXPECT_TRUE (visited.empty ());

  /* An endless list of distinct entries stops at the cap.  */
  fake_memory endless;
  auto endless_reader = [&] (CORE_ADDR a, vorn_byte *b, size_t n)
    {
      /* Every entry points at the next one, 32 bytes on.  */
      memset (b, 0, n);
      ULONGEST next = a + 32;
      for (int i = 0; i < 8 && (size_t) i < n; ++i)
	b[i] = (next >> (i * 8)) & 0xff;
      return true;
    };
  size_t count = 0;
  testing::internal::CaptureStderr ();
  jit_walk_code_entries (endless_reader, l, 0x10000,
			 [&] (CORE_ADDR, const jit_code_entry &) { ++count; });
  warnings = testing::internal::GetCapturedStderr ();
  EXPECT_EQ (count, (size_t) JIT_MAX_CODE_ENTRIES);
  EXPECT_NE (warnings.find ("longer than 100000 entries"), std::string::npos);

  /* An entry that cannot be read ends the walk with the error.  */
  visited.clear ();
  EXPECT_THROW (jit_walk_code_entries (reader, l, 0x5000, collect),
		vorn_exception_error);
}

} /* anonymous namespace */
