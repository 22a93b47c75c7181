// The x86-64 registers: their names, the PC and stack pointer, and the
// DWARF numbering of them, which call sites and locations of real
// programs use; and the frames of an optimised program unwound through
// its call-frame information from a snapshot it took of itself.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vorn/amd64-linux-tdep.h"
#include "vorn/amd64-tdep.h"
#include "vorn/arch-utils.h"
#include "vorn/frame-unwind.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/process-stratum-target.h"
#include "vorn/regcache.h"
#include "vorn/findvar.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"
#include "vorn/symfile.h"
#include "vorn/thread.h"
#include "vorn/vornarch.h"
#include "tests/vorn/frame_fixture.h"
#include "tests/vorn/x86_arch_fixture.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vornsupport/temp-dir.h"

namespace {

// Checks the x86-64 support against known answers in three areas: register numbering, unwinding
// through call-frame information, and the calling convention for results and arguments. The
// unwinding test runs a helper program, read_snapshot parses what that program wrote, and
// snapshot_target presents the parsed registers and stack to the frame code as a stopped process.
// The convention tests set the registers and memory of a stopped thread by hand instead, with
// make_struct building the aggregate types they pass and return.
vornarch *
amd64_arch ()
{
  vornarch_info info;
  // Only the machine and the byte order are given, no OS ABI; the register count checked in
  // DwarfRegisterNumbers shows that the lookup must still end at the Linux variant.
  info.bfd_arch_info = vorn_lookup_arch (bfd_arch_i386, bfd_mach_x86_64);
  info.byte_order = BFD_ENDIAN_LITTLE;
  return vornarch_find_by_info (info);
}

// Walks the DWARF numbers in both directions of interest: a mapped number must lead to the
// register of the expected name, an unmapped one to -1. The numbers next to the gaps (40 and 41,
// 48 and 49, 55 and 56, 66 and 67) are there to catch a range that is one too long or too short.
TEST (Amd64TdepTest, DwarfRegisterNumbers)
{
  vornarch *arch = amd64_arch ();
  ASSERT_NE (arch, nullptr);
  EXPECT_EQ (vornarch_pc_regnum (arch), AMD64_RIP_REGNUM);
  EXPECT_EQ (vornarch_sp_regnum (arch), AMD64_RSP_REGNUM);
  EXPECT_EQ (vornarch_num_regs (arch), AMD64_LINUX_NUM_REGS);

  struct Case
  {
    int dwarf;
    const char *name;
  };
  // DWARF's order is not the order of the instruction encoding: 1 is rdx and 2 is rcx, 4 is rsi
  // and 5 is rdi. A null name marks a number that has no register here.
  const Case cases[] = {
    { 0, "rax" }, { 1, "rdx" }, { 2, "rcx" }, { 3, "rbx" }, { 4, "rsi" },
    { 5, "rdi" }, { 6, "rbp" }, { 7, "rsp" }, { 8, "r8" }, { 15, "r15" },
    { 16, "rip" }, { 17, "xmm0" }, { 32, "xmm15" }, { 33, "st0" },
    { 40, "st7" }, { 41, nullptr }, { 48, nullptr }, { 49, "eflags" },
    { 50, "es" }, { 51, "cs" }, { 55, "gs" }, { 56, nullptr },
    { 64, "mxcsr" }, { 65, "fctrl" }, { 66, "fstat" }, { 67, nullptr },
    { -1, nullptr },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.dwarf);
      int regnum = vornarch_dwarf2_reg_to_regnum (arch, c.dwarf);
      if (c.name == nullptr)
	EXPECT_EQ (regnum, -1);
      else
	{
	  // Has to stop the test on a negative number, since the next line uses it to look up a name.
	  ASSERT_GE (regnum, 0);
	  EXPECT_STREQ (vornarch_register_name (arch, regnum), c.name);
	}
    }

  /* Sizes a register cache and the unwinders rely on.  */
  EXPECT_EQ (register_size (arch, AMD64_RSP_REGNUM), 8);
  EXPECT_EQ (register_size (arch, AMD64_EFLAGS_REGNUM), 4);
  EXPECT_EQ (register_size (arch, AMD64_XMM0_REGNUM), 16);
  // The x87 registers are 80 bits wide, so 10 bytes, although a long double takes 16 in memory.
  EXPECT_EQ (register_size (arch, AMD64_ST0_REGNUM), 10);
}

/* What cfi-snapshot wrote of itself: the general registers by DWARF
   number, backtrace's return addresses and the stack.  */
struct snapshot
{
  std::map<int, ULONGEST> regs;
  std::vector<CORE_ADDR> backtrace;
  CORE_ADDR stack_start = 0;
  std::vector<vorn_byte> stack;
};

// Each line starts with a word for its kind: "reg" has a decimal number and a hex value, "bt" a
// row of hex addresses, "stack" a hex start and a decimal byte count. Lines of another kind are
// skipped.
snapshot
read_snapshot (const std::string &file)
{
  snapshot s;
  std::ifstream in (file);
  std::string line;
  while (std::getline (in, line))
    {
      std::istringstream words (line);
      std::string kind;
      words >> kind;
      if (kind == "reg")
	{
	  int regnum;
	  ULONGEST value;
	  words >> std::dec >> regnum >> std::hex >> value;
	  s.regs[regnum] = value;
	}
      else if (kind == "bt")
	{
	  CORE_ADDR pc;
	  while (words >> std::hex >> pc)
	    s.backtrace.push_back (pc);
	}
      else if (kind == "stack")
	{
	  size_t len;
	  words >> std::hex >> s.stack_start >> std::dec >> len;
	  std::string hex;
	  // The stack's bytes follow on later lines, so they are read from the file and not from this
	  // line's words. Each chunk gives one byte per two digits, "1f80" giving 0x1f and 0x80, until
	  // the announced count is reached or the file ends.
	  while (s.stack.size () < len && in >> hex)
	    for (size_t i = 0; i + 1 < hex.size (); i += 2)
	      s.stack.push_back (std::stoi (hex.substr (i, 2), nullptr, 16));
	}
    }
  return s;
}

/* A stopped process whose one thread has the snapshot's registers and
   stack; every other register is unavailable.  */
class snapshot_target final : public process_stratum_target
{
public:
  // Keeps a reference to the snapshot, not a copy, so the snapshot has to outlive the target.
  snapshot_target (vornarch *arch, const snapshot &s) : m_arch (arch), m_s (s)
  {
  }

  const target_info &info () const override
  {
    static const target_info i = { "snapshot", "Stack snapshot", "" };
    return i;
  }

  bool has_execution (inferior *) override { return true; }
  vornarch *thread_architecture (ptid_t) override { return m_arch; }

  // Supplies every register whichever one was asked for. The null supplies must come first: they
  // mark all registers unavailable, and the loop after them then overwrites the ones the snapshot
  // knows.
  void fetch_registers (regcache *regcache, int) override
  {
    for (int r = 0; r < vornarch_num_regs (m_arch); r++)
      regcache->raw_supply (r, nullptr);
    for (const auto &[dwarf, value] : m_s.regs)
      {
	int regnum = vornarch_dwarf2_reg_to_regnum (m_arch, dwarf);
	// Eight bytes fit because the snapshot's registers are the general ones and rip, all 64 bits
	// wide.
	vorn_byte buf[8];
	store_unsigned_integer (buf, 8, BFD_ENDIAN_LITTLE, value);
	regcache->raw_supply (regnum, buf);
      }
  }

  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override
  {
    // A write arrives with a null read buffer and is refused, as is a read that starts outside the
    // saved stack.
    if (readbuf == nullptr
	|| offset < m_s.stack_start
	|| offset >= m_s.stack_start + m_s.stack.size ())
      return TARGET_XFER_E_IO;
    // A read that runs over the end is cut short, not refused: with a stack of 0x100 bytes at
    // 0x1000, 16 bytes asked for at 0x10f8 give 8.
    ULONGEST n = std::min<ULONGEST> (len, m_s.stack_start + m_s.stack.size ()
					  - offset);
    memcpy (readbuf, &m_s.stack[offset - m_s.stack_start], n);
    *xfered_len = n;
    return TARGET_XFER_OK;
  }

private:
  vornarch *m_arch;
  const snapshot &m_s;
};

TEST (Amd64TdepTest, OptimisedFramesUnwindThroughCallFrameInformation)
{
  dwarf_test_env ();
  std::string program = test_program ("cfi-snapshot");
  temp_dir dir;
  std::string file = dir.path + "/snapshot";
  run_tool (program + " " + file);
  snapshot s = read_snapshot (file);
  // DWARF numbers 0 to 15 are the general registers and 16 is the return address column, rip: 17
  // in all.
  ASSERT_EQ (s.regs.size (), 17u);
  ASSERT_FALSE (s.stack.empty ());

  symbol_file_add_main (program.c_str (), 0);
  vornarch *arch = amd64_arch ();
  snapshot_target target (arch, s);
  // From here on the global frame code sees the snapshot as the current thread, until
  // pop_stopped_process.
  frame_fixture::push_stopped_process (&target, 4200);

  /* The call-frame information unwinders are the architecture's.  */
  std::vector<std::string> names;
  for (const frame_unwind *u : frame_unwinders (arch))
    names.push_back (u->name);
  EXPECT_NE (std::find (names.begin (), names.end (), "dwarf2"), names.end ());

  /* Backtrace's first address is the snapshot's own call; the callers
     after it are the three levels and main, in which no function keeps a
     frame pointer.  */
  ASSERT_GE (s.backtrace.size (), 5u);
  // Level 0 comes straight from the snapshot's registers and is not compared; each later level
  // depends on the one before it, so a wrong rule at one level also spoils those above it.
  frame_info_ptr frame = get_current_frame ();
  for (size_t level = 1; level <= 4; level++)
    {
      frame = get_prev_frame (frame);
      ASSERT_NE (frame, nullptr) << level;
      EXPECT_EQ (get_frame_pc (frame), s.backtrace[level]) << level;
    }
  /* The unwinding stops at main.  */
  EXPECT_EQ (get_prev_frame (frame), nullptr);

  // The pushed process refers to a target local to this test and the symbol file is global state,
  // so both are removed before the test ends.
  frame_fixture::pop_stopped_process ();
  symbol_file_clear (0);
}

} // namespace

/* The calling convention.  */

namespace {

/* A structure of FIELDS laid out at their natural alignment, padded to
   its own alignment.  */
struct type *
make_struct (vornarch *arch, std::initializer_list<struct type *> fields,
	     enum type_code code = TYPE_CODE_STRUCT, bool packed = false)
{
  struct type *t = arch_composite_type (arch, nullptr, code);
  int align = 1;
  int i = 0;
  for (struct type *f : fields)
    {
      // A field's size serves as its alignment, capped at 16, which holds for the scalars used
      // here. Zero asks for no alignment, so a packed char and int take 5 bytes, with the int at
      // offset 1.
      int a = packed ? 0 : std::min<int> (f->length (), 16);
      append_composite_type_field_aligned (t, xstrprintf ("f%d", i++),
					   f, a);
      align = std::max (align, a);
    }
  // Tail padding: a long and an int end at 12 with alignment 8, so the length becomes 12 + 8 - 4 =
  // 16. Three floats end at 12 with alignment 4 and stay at 12.
  if (!packed && t->length () % align != 0)
    t->set_length (t->length () + align - t->length () % align);
  return t;
}

/* The psABI's return registers filled with distinct bytes; the bytes a
   return value must come from.  */
struct return_regs
{
  explicit return_regs (x86_fixture::register_target &target, vornarch *arch)
  {
    for (int r : { (int) AMD64_RAX_REGNUM, (int) AMD64_RDX_REGNUM,
		   (int) AMD64_XMM0_REGNUM,
		   AMD64_XMM0_REGNUM + 1, (int) AMD64_ST0_REGNUM,
		   AMD64_ST0_REGNUM + 1 })
      {
	// Written into the target's registers directly, so a cache filled earlier would not show it.
	std::vector<vorn_byte> &bytes = target.regs[r];
	bytes.resize (register_size (arch, r));
	for (size_t i = 0; i < bytes.size (); i++)
	  bytes[i] = (r << 4) + i;
      }
  }

  // Must stay the same formula as in the constructor. The byte's index sits in the low four bits
  // and the register number's low four bits in the high ones, so an offset error within a register
  // shows up as a wrong value.
  static vorn_byte byte (int regnum, int i) { return (regnum << 4) + i; }
};

TEST (Amd64TdepTest, ReturnValuesByClass)
{
  vornarch *arch = x86_fixture::amd64_linux (0x207);
  x86_fixture::stopped_thread thread (arch);
  return_regs regs (thread.target, arch);
  const struct builtin_type *bt = builtin_type (arch);
  struct type *ld = bt->builtin_long_double;
  struct type *int128 = arch_integer_type (arch, 128, 0, "__int128");

  /* Each expected byte: its register and the byte in it; -1 for a byte
     the convention leaves alone.  */
  struct piece { int offset, regnum, from, len; };
  // A piece says that len bytes of the value, from offset on, come from register regnum, starting
  // at its byte from.
  struct Case
  {
    const char *what;
    struct type *type;
    std::vector<piece> pieces;
  };
  // The convention classes each eight bytes separately, and integer and SSE registers are counted
  // apart: the long after a double is in rax, not rdx. Two floats share xmm0 and the third goes to
  // xmm1. Of a long double only the 10 value bytes are listed, not the 6 of padding.
  const Case cases[] = {
    { "int", bt->builtin_int, { { 0, AMD64_RAX_REGNUM, 0, 4 } } },
    { "double", bt->builtin_double, { { 0, AMD64_XMM0_REGNUM, 0, 8 } } },
    { "long double", ld, { { 0, AMD64_ST0_REGNUM, 0, 10 } } },
    { "__int128", int128,
      { { 0, AMD64_RAX_REGNUM, 0, 8 }, { 8, AMD64_RDX_REGNUM, 0, 8 } } },
    { "struct { double; long; }",
      make_struct (arch, { bt->builtin_double, bt->builtin_long }),
      { { 0, AMD64_XMM0_REGNUM, 0, 8 }, { 8, AMD64_RAX_REGNUM, 0, 8 } } },
    { "struct { float; float; float; }",
      make_struct (arch, { bt->builtin_float, bt->builtin_float,
			   bt->builtin_float }),
      { { 0, AMD64_XMM0_REGNUM, 0, 8 }, { 8, AMD64_XMM0_REGNUM + 1, 0, 4 } } },
    { "struct { long; int; }",
      make_struct (arch, { bt->builtin_long, bt->builtin_int }),
      { { 0, AMD64_RAX_REGNUM, 0, 8 }, { 8, AMD64_RDX_REGNUM, 0, 8 } } },
    { "struct { char; char; char; }",
      make_struct (arch, { bt->builtin_char, bt->builtin_char,
			   bt->builtin_char }),
      { { 0, AMD64_RAX_REGNUM, 0, 3 } } },
    { "_Complex double", init_complex_type (nullptr, bt->builtin_double),
      { { 0, AMD64_XMM0_REGNUM, 0, 8 }, { 8, AMD64_XMM0_REGNUM + 1, 0, 8 } } },
    { "_Complex float", init_complex_type (nullptr, bt->builtin_float),
      { { 0, AMD64_XMM0_REGNUM, 0, 8 } } },
    { "_Complex long double", init_complex_type (nullptr, ld),
      { { 0, AMD64_ST0_REGNUM, 0, 10 }, { 16, AMD64_ST0_REGNUM + 1, 0, 10 } } },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      // The filler makes a byte that was never written differ from the pattern expected of it.
      // Bytes outside the pieces are not compared.
      std::vector<vorn_byte> buf (c.type->length (), 0xee);
      enum return_value_convention conv
	= vornarch_return_value (arch, nullptr, c.type, thread.cache (),
				 buf.data (), nullptr);
      EXPECT_EQ (conv, RETURN_VALUE_REGISTER_CONVENTION);
      for (const piece &p : c.pieces)
	for (int i = 0; i < p.len; i++)
	  EXPECT_EQ (buf[p.offset + i], return_regs::byte (p.regnum, p.from + i))
	    << "byte " << p.offset + i;
    }

  /* What goes through memory: the address comes back in rax.  */
  struct type *large = make_struct (arch, { bt->builtin_long,
					    bt->builtin_long,
					    bt->builtin_long });
  // Five bytes would fit a register, but the int at offset 1 is misaligned, and the convention
  // puts such a structure in memory.
  struct type *packed = make_struct (arch, { bt->builtin_char,
					     bt->builtin_int }, TYPE_CODE_STRUCT,
				     true);
  // The int turns the first eight bytes from x87 to integer class, and an upper x87 half without
  // its lower one sends the whole union to memory.
  struct type *ld_union = make_struct (arch, { ld, bt->builtin_int },
				       TYPE_CODE_UNION);
  for (struct type *t : { large, packed, ld_union })
    {
      thread.target.set (AMD64_RAX_REGNUM, 0x5000);
      for (ULONGEST i = 0; i < t->length (); i++)
	thread.target.memory[0x5000 + i] = 0x40 + i;
      // rax was changed behind the register cache, which would otherwise still give the value from
      // the cases above.
      registers_changed ();
      std::vector<vorn_byte> buf (t->length ());
      EXPECT_EQ (vornarch_return_value (arch, nullptr, t, thread.cache (),
					buf.data (), nullptr),
		 RETURN_VALUE_ABI_RETURNS_ADDRESS);
      EXPECT_EQ (buf[0], 0x40);
      // First and last byte together show that the full length was read: the 24-byte structure
      // ends with 0x40 + 23 = 0x57.
      EXPECT_EQ (buf[t->length () - 1], 0x40 + t->length () - 1);
    }
}

TEST (Amd64TdepTest, WritingLongDoubleResultsPreparesTheX87Stack)
{
  vornarch *arch = x86_fixture::amd64_linux (0x207);
  x86_fixture::stopped_thread thread (arch);
  const struct builtin_type *bt = builtin_type (arch);

  // A _Complex long double: the real part at offset 0 and the imaginary part at 16, each with 10
  // bytes of value and 6 of padding.
  std::vector<vorn_byte> value (32, 0);
  value[7] = 0x80;
  value[8] = 0xff;
  value[9] = 0x3f;
  value[16 + 7] = 0x80;
  value[16 + 8] = 0x00;
  value[16 + 9] = 0x40;
  // With no read buffer but a write buffer, the same hook stores the value into the registers.
  vornarch_return_value (arch, nullptr,
			 init_complex_type (nullptr, bt->builtin_long_double),
			 thread.cache (), nullptr, value.data ());
  // The tag word has two bits per x87 register, 3 meaning empty: 0xfff is six empty registers and
  // two in use.
  EXPECT_EQ (thread.target.get (AMD64_FTAG_REGNUM), 0xfffu);
  // Bits 11 to 13 of the status word hold the top of the x87 stack.
  EXPECT_EQ ((thread.target.get (AMD64_FSTAT_REGNUM) >> 11) & 7, 7u);
  EXPECT_EQ (thread.target.regs[AMD64_ST0_REGNUM],
	     std::vector<vorn_byte> (value.begin (), value.begin () + 10));
  EXPECT_EQ (thread.target.regs[AMD64_ST0_REGNUM + 1],
	     std::vector<vorn_byte> (value.begin () + 16,
				     value.begin () + 26));
}

// Makes two calls on one thread: the first runs out of integer registers, the second has all of
// them free, and the same structure is passed in both.
TEST (Amd64TdepTest, DummyCallArguments)
{
  vornarch *arch = x86_fixture::amd64_linux (0x207);
  x86_fixture::stopped_thread thread (arch);
  const struct builtin_type *bt = builtin_type (arch);
  scoped_value_mark mark;

  auto long_value = [&] (LONGEST v)
    { return value_from_longest (bt->builtin_long, v); };
  std::vector<struct value *> args;
  for (int i = 1; i <= 7; i++)
    args.push_back (long_value (i));
  struct type *mixed = make_struct (arch, { bt->builtin_double,
					    bt->builtin_long });
  // One marker byte in each half, so that the double's part and the long's part can be told apart
  // wherever they land.
  std::vector<vorn_byte> mixed_bytes (16, 0);
  mixed_bytes[0] = 0xd0;
  mixed_bytes[8] = 0x11;
  args.push_back (value_from_contents (mixed, mixed_bytes.data ()));
  struct value *ld = allocate_value (bt->builtin_long_double);
  value_contents_raw (ld).data ()[0] = 0x1d;
  args.push_back (ld);

  CORE_ADDR sp = 0x7000;
  // A stack word that the call fails to write then reads as 0, which none of the words checked
  // below expects.
  for (CORE_ADDR a = sp - 0x100; a < sp + 0x100; a++)
    thread.target.memory[a] = 0;
  CORE_ADDR id = vornarch_push_dummy_call
    (arch, nullptr, thread.cache (), 0x401234, args.size (), args.data (),
     sp, return_method_struct, 0x6000);
  registers_changed ();

  /* The result address takes rdi, so the integers start in rsi; the
     sixth and seventh go to the stack.  */
  EXPECT_EQ (thread.target.get (AMD64_RDI_REGNUM), 0x6000u);
  EXPECT_EQ (thread.target.get (AMD64_RSI_REGNUM), 1u);
  EXPECT_EQ (thread.target.get (AMD64_R9_REGNUM), 5u);
  /* No integer register is left for the structure's long: it goes
     whole to the stack, xmm0 untouched.  */
  EXPECT_EQ (thread.target.get (AMD64_XMM0_REGNUM), 0u);
  /* al counts the SSE registers used.  */
  EXPECT_EQ (thread.target.get (AMD64_RAX_REGNUM), 0u);

  CORE_ADDR rsp = thread.target.get (AMD64_RSP_REGNUM);
  // The dummy frame's base is rsp itself, and its id lies 16 above, where a frame's address would
  // be once a return address and a saved rbp had been pushed.
  EXPECT_EQ (thread.target.get (AMD64_RBP_REGNUM), rsp);
  EXPECT_EQ (id, rsp + 16);
  auto mem = [&] (CORE_ADDR a)
    {
      // Puts a little-endian word together from the target's own memory, without going through the
      // code under test.
      ULONGEST v = 0;
      for (int i = 0; i < 8; i++)
	v |= (ULONGEST) thread.target.memory[a + i] << (8 * i);
      return v;
    };
  /* The return address, then the stack words in argument order:
     6, 7, the structure, and the long double on a 16-byte boundary.  */
  EXPECT_EQ (mem (rsp), 0x401234u);
  CORE_ADDR args_area = rsp + 8;
  // The convention wants the arguments aligned to 16 when the call is made, so rsp, with the
  // return address pushed below them, is 8 off.
  EXPECT_EQ (args_area % 16, 0u);
  EXPECT_EQ (mem (args_area), 6u);
  EXPECT_EQ (mem (args_area + 8), 7u);
  EXPECT_EQ (mem (args_area + 16), 0xd0u);
  EXPECT_EQ (mem (args_area + 24), 0x11u);
  // The four words before it take 32 bytes, so the long double needs no padding to reach its
  // boundary.
  EXPECT_EQ (mem (args_area + 32), 0x1du);

  /* With registers left, the structure is split over xmm0 and rdi, and
     al says one SSE register was used.  */
  struct value *one[] = { args[7] };
  // An ordinary return passes no hidden result address, which leaves rdi free for the structure's
  // long.
  vornarch_push_dummy_call (arch, nullptr, thread.cache (), 0x401234, 1, one,
			    sp, return_method_normal, 0);
  registers_changed ();
  EXPECT_EQ (thread.target.get (AMD64_XMM0_REGNUM), 0xd0u);
  EXPECT_EQ (thread.target.get (AMD64_RDI_REGNUM), 0x11u);
  EXPECT_EQ (thread.target.get (AMD64_RAX_REGNUM), 1u);
}

} // namespace
