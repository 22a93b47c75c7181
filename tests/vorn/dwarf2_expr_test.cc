// The DWARF expression evaluator on hand-assembled expressions, one table
// per family of operations, over the fake architectures, frames, thread
// and memory.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/expr.h"
#include "vorn/dwarf2/loc.h"
#include "vorn/dwarf2/read.h"
#include "vorn/observable.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "tests/vorn/dwarf2_fakes.h"
#include "tests/vorn/test_errors.h"
#include "tests/vorn/value_fixture.h"

using namespace dwarf2_fakes;

namespace {

// Expressions, operands, register contents and expected memory all have this one type, so a braced
// list such as { 1, 0 } can stand as raw operand bytes between two opcodes.
typedef std::vector<vorn_byte> bytes;

/* Operands of expressions.  */
bytes
uleb (uint64_t v)
{
  // Seven bits go out at a time, lowest first. 300 is 0x12c: the low seven bits 0x2c get the
  // continuation bit and become 0xac, and the rest, 2, is the last byte.
  bytes out;
  // The body runs before the test, so that zero still gives one byte, 0x00, and not an empty
  // operand.
  do
    {
      vorn_byte b = v & 0x7f;
      v >>= 7;
      // V is already shifted here: the top bit says that more bytes follow, so it depends on what
      // is left and not on the byte just taken.
      if (v != 0)
	b |= 0x80;
      out.push_back (b);
    }
  while (v != 0);
  return out;
}

// Signed counterpart of uleb, where bit 6 of the last byte is the sign. -7 is the single byte
// 0x79, while 64 needs two, 0xc0 0x00, because 0x40 alone would be read as -64.
bytes
sleb (int64_t v)
{
  bytes out;
  bool more = true;
  while (more)
    {
      vorn_byte b = v & 0x7f;
      // The shift has to keep the sign: a negative V then settles at -1, which the end test below
      // looks for. With zeros shifted in, -7 would take ten bytes.
      v >>= 7;
      // The number ends when the remaining bits merely repeat bit 6 of this byte: all zero with
      // the bit clear, or all ones with it set.
      if ((v == 0 && !(b & 0x40)) || (v == -1 && (b & 0x40)))
	more = false;
      else
	b |= 0x80;
      out.push_back (b);
    }
  return out;
}

/* An expression from pieces: opcodes, operands and raw bytes.  */
bytes
ops (std::initializer_list<bytes> parts)
{
  // The parts are joined in order and nothing is checked, so the same helper builds the malformed
  // expressions: a cut-off operand is simply a shorter list.
  bytes out;
  for (const bytes &p : parts)
    out.insert (out.end (), p.begin (), p.end ());
  return out;
}

// One opcode as a sequence of its own, so that it can be mixed with operands in the list given to
// ops. The cast is needed because braces do not allow an unsigned to narrow to a byte.
bytes
op (unsigned opcode)
{
  return { (vorn_byte) opcode };
}

// An operand of fixed width 8, for DW_OP_const8u and for DW_OP_addr under the default address size
// of 8. An expression evaluated with another address size would need a DW_OP_addr operand of that
// size.
bytes
addr8 (ULONGEST a)
{
  return le_bytes (a, 8);
}

// Start of the 64 bytes of memory that the fixture maps. It fits in 4 bytes, so expressions can
// push it with DW_OP_const4u.
constexpr CORE_ADDR MEM = 0x10000;

// Common ground of the tests: a host architecture, its object file and 64 known bytes of memory.
// Frames and threads are left to the tests, since many check what happens without them. Evaluation
// has no compilation unit, so operations that need one end in an error.
class DwarfExprTest : public value_test_base
{
protected:
  void SetUp () override
  {
    value_test_base::SetUp ();
    use_arch (host_arch ());
    // The byte at MEM + n is 0xa0 + n, up to 0xdf at the end, so a value read tells which address
    // it came from: 0xb0 can only be MEM + 16.
    std::vector<vorn_byte> data (64);
    for (size_t i = 0; i < data.size (); i++)
      data[i] = 0xa0 + i;
    memory.map (MEM, data);
  }

  // The three members belong together and are replaced together. Frames made earlier keep the
  // architecture they were given, so a test that switches does it before it makes its frames.
  void use_arch (vornarch *arch)
  {
    m_arch = arch;
    m_objfile = self_objfile (arch, 0);
    m_per_objfile = get_dwarf2_per_objfile (m_objfile);
  }

  /* EXPR's result: a value of TYPE (the generic type when null) or, with
     AS_LVAL, the location it describes.  */
  struct value *eval (const bytes &expr, bool as_lval = false,
		      frame_info_ptr frame = nullptr,
		      struct type *type = nullptr, int addr_size = 8,
		      struct type *subobj_type = nullptr,
		      LONGEST subobj_offset = 0,
		      const property_addr_info *addr_info = nullptr)
  {
    // The first null is the compilation unit and the one after ADDR_SIZE the list of initial
    // values; a test that needs initial values calls dwarf2_evaluate itself. The value returned
    // may still be lazy, so a failing read can show up later than this call.
    return dwarf2_evaluate (expr.data (), expr.size (), as_lval,
			    m_per_objfile, nullptr, frame, addr_size, nullptr,
			    addr_info, type, subobj_type, subobj_offset);
  }

  LONGEST eval_long (const bytes &expr, int addr_size = 8)
  {
    // There is no frame here, so this suits expressions that work on constants and the stack. The
    // result comes back signed: all ones in the generic type is -1.
    return value_as_long (eval (expr, false, nullptr, nullptr, addr_size));
  }

  /* The error code and text of evaluating EXPR in FRAME.  */
  std::pair<int, std::string> eval_error (const bytes &expr,
					  frame_info_ptr frame = nullptr,
					  bool as_lval = false)
  {
    try
      {
	struct value *v = eval (expr, as_lval, frame);
	// Evaluation may return a lazy value, and asking for its contents forces the read. Without
	// this, errors that come from reading a register or memory would be missed.
	value_contents (v);
      }
    catch (const vorn_exception_error &ex)
      {
	return { ex.error, ex.what () };
      }
    // Code 0 with an empty text stands for success, so a test can expect "" where an expression
    // must evaluate without an error.
    return { 0, "" };
  }

  // Looked up at each call rather than stored, so that the types follow a change made by use_arch.
  const struct builtin_type *bt () { return builtin_type (m_arch); }

  // Part of the fixture object, which GoogleTest makes anew for each test: bytes written or marked
  // unavailable by one test do not reach the next.
  fake_memory memory;
  vornarch *m_arch = nullptr;
  objfile *m_objfile = nullptr;
  dwarf2_per_objfile *m_per_objfile = nullptr;
};

/* Frames whose level 0 has registers 0-6 holding 0x100 * n, register 6
   pointing into the memory, the 4-byte and 16-byte registers, and whose
   caller has other values.  */
std::vector<reg_map>
two_levels ()
{
  reg_map inner, outer;
  // The registers have distinct values, so that a wrong register number is seen in the result:
  // register 3 holds 0x300, in bytes 0x00 0x03 and then zeros.
  for (int r = 0; r <= 5; r++)
    inner[r].bytes = le_bytes (0x100 * r);
  // Replaces the pattern of registers 0-5 with a usable address: DW_OP_breg6 with offset 16 is MEM
  // + 16.
  inner[6].bytes = le_bytes (MEM);
  inner[SP_REGNUM].bytes = le_bytes (MEM + 32);
  inner[PC_REGNUM].bytes = le_bytes (0x401000);
  inner[REG32].bytes = le_bytes (0x11223344, 4);
  inner[REG128].bytes = bytes (16, 0x55);
  // Register 8 is known but optimized out, whereas register 9 gets no entry in this function. The
  // two cases give different errors when an address is computed from them.
  inner[8].optimized_out = true;
  // No value here equals one of the inner level: register 3 is 0x9003 here and 0x300 there, which
  // tells a read in the caller from one in the frame itself.
  for (int r = 0; r <= 6; r++)
    outer[r].bytes = le_bytes (0x9000 + r);
  outer[PC_REGNUM].bytes = le_bytes (0x402000);
  return { inner, outer };
}

// Constants and stack operations need neither frame nor thread, so eval_long is enough. For a
// binary operation the entry pushed first is the left operand: 1, 2, minus gives -1.
TEST_F (DwarfExprTest, ArithmeticAndStack)
{
  struct Case
  {
    const char *what;
    bytes expr;
    LONGEST expected;
  };
  // -7 taken as unsigned is 2^64 - 7, which is odd, so its remainder by 2 is 1 and not -1. Branch
  // offsets count from the byte after the two-byte operand: { 1, 0 } jumps over one opcode, and a
  // target past the end, as with 0x40, ends the expression. In the loop 0xfff6 is -10, which leads
  // from byte 12 back to the first swap at byte 2; the accumulator goes 5, 10, 15 while the
  // counter falls from 3 to 0.
  const Case cases[] = {
    { "lt", ops ({ op (DW_OP_lit1), op (DW_OP_lit2), op (DW_OP_lt) }), 1 },
    { "gt", ops ({ op (DW_OP_lit1), op (DW_OP_lit2), op (DW_OP_gt) }), 0 },
    { "le", ops ({ op (DW_OP_lit2), op (DW_OP_lit2), op (DW_OP_le) }), 1 },
    { "ge", ops ({ op (DW_OP_lit1), op (DW_OP_lit2), op (DW_OP_ge) }), 0 },
    { "eq", ops ({ op (DW_OP_lit3), op (DW_OP_lit3), op (DW_OP_eq) }), 1 },
    { "ne", ops ({ op (DW_OP_lit3), op (DW_OP_lit3), op (DW_OP_ne) }), 0 },
    { "minus is signed",
      ops ({ op (DW_OP_lit1), op (DW_OP_lit2), op (DW_OP_minus) }), -1 },
    { "all ones is negative",
      ops ({ op (DW_OP_const8u), addr8 (~0ULL), op (DW_OP_lit0),
	     op (DW_OP_lt) }), 1 },
    { "mod is unsigned",
      ops ({ op (DW_OP_consts), sleb (-7), op (DW_OP_lit2), op (DW_OP_mod) }),
      1 },
    { "shr is logical",
      ops ({ op (DW_OP_consts), sleb (-8), op (DW_OP_lit1), op (DW_OP_shr) }),
      0x7ffffffffffffffcLL },
    { "shra is arithmetic",
      ops ({ op (DW_OP_consts), sleb (-8), op (DW_OP_lit1),
	     op (DW_OP_shra) }), -4 },
    { "constants are generic",
      ops ({ op (DW_OP_const1u), { 4 }, op (DW_OP_lit1), op (DW_OP_plus) }),
      5 },
    { "const1s", ops ({ op (DW_OP_const1s), { 0xfe } }), -2 },
    { "const2s", ops ({ op (DW_OP_const2s), { 0x00, 0x80 } }), -32768 },
    { "const4u", ops ({ op (DW_OP_const4u), { 0xff, 0xff, 0xff, 0xff } }),
      0xffffffffLL },
    { "constu", ops ({ op (DW_OP_constu), uleb (300) }), 300 },
    { "mul", ops ({ op (DW_OP_lit6), op (DW_OP_lit7), op (DW_OP_mul) }), 42 },
    { "div", ops ({ op (DW_OP_consts), sleb (-9), op (DW_OP_lit2),
		    op (DW_OP_div) }), -4 },
    { "and or xor",
      ops ({ op (DW_OP_lit12), op (DW_OP_lit10), op (DW_OP_and),
	     op (DW_OP_lit1), op (DW_OP_or), op (DW_OP_lit15),
	     op (DW_OP_xor) }), 6 },
    { "shl", ops ({ op (DW_OP_lit3), op (DW_OP_lit4), op (DW_OP_shl) }), 48 },
    { "abs", ops ({ op (DW_OP_consts), sleb (-5), op (DW_OP_abs) }), 5 },
    { "neg", ops ({ op (DW_OP_lit5), op (DW_OP_neg) }), -5 },
    { "not", ops ({ op (DW_OP_lit0), op (DW_OP_not) }), -1 },
    { "plus_uconst", ops ({ op (DW_OP_lit2), op (DW_OP_plus_uconst),
			    uleb (1000) }), 1002 },
    { "dup", ops ({ op (DW_OP_lit4), op (DW_OP_dup), op (DW_OP_plus) }), 8 },
    { "drop", ops ({ op (DW_OP_lit4), op (DW_OP_lit9), op (DW_OP_drop) }),
      4 },
    { "over", ops ({ op (DW_OP_lit4), op (DW_OP_lit9), op (DW_OP_over) }),
      4 },
    { "pick", ops ({ op (DW_OP_lit1), op (DW_OP_lit2), op (DW_OP_lit3),
		     op (DW_OP_pick), { 2 } }), 1 },
    { "swap", ops ({ op (DW_OP_lit1), op (DW_OP_lit2), op (DW_OP_swap),
		     op (DW_OP_minus) }), 1 },
    { "rot", ops ({ op (DW_OP_lit1), op (DW_OP_lit2), op (DW_OP_lit3),
		    op (DW_OP_rot), op (DW_OP_drop), op (DW_OP_drop) }), 3 },
    { "bra taken", ops ({ op (DW_OP_lit1), op (DW_OP_bra), { 1, 0 },
			  op (DW_OP_lit5), op (DW_OP_lit7) }), 7 },
    { "bra not taken", ops ({ op (DW_OP_lit0), op (DW_OP_bra), { 1, 0 },
			      op (DW_OP_lit5) }), 5 },
    { "skip to the end", ops ({ op (DW_OP_lit3), op (DW_OP_skip),
				{ 0x40, 0 }, op (DW_OP_lit5) }), 3 },
    { "a backward loop that ends",
      /* 3 times: decrement the counter below an accumulator.  */
      ops ({ op (DW_OP_lit0), op (DW_OP_lit3),
	     op (DW_OP_swap), op (DW_OP_lit5), op (DW_OP_plus), op (DW_OP_swap),
	     op (DW_OP_lit1), op (DW_OP_minus), op (DW_OP_dup),
	     op (DW_OP_bra), { 0xf6, 0xff }, op (DW_OP_drop) }), 15 },
    { "nop", ops ({ op (DW_OP_lit2), op (DW_OP_nop) }), 2 },
    { "convert to the generic type",
      ops ({ op (DW_OP_lit9), op (DW_OP_convert), uleb (0) }), 9 },
  };
  // A failed expectation does not stop the loop, so the text with the name of the case is what
  // tells the failures apart.
  for (const Case &c : cases)
    EXPECT_EQ (eval_long (c.expr), c.expected) << c.what;

  /* A 4-byte address size makes the generic type 4 bytes wide.  */
  EXPECT_EQ (eval_long (ops ({ op (DW_OP_const4u), { 0xff, 0xff, 0xff, 0xff },
			       op (DW_OP_lit0), op (DW_OP_lt) }), 4), 1);
  // The width is checked on the type as well, because a small constant such as 1 reads the same in
  // 4 and in 8 bytes.
  EXPECT_EQ (value_type (eval (op (DW_OP_lit1), false, nullptr, nullptr,
			       4))->length (), 4u);
}

TEST_F (DwarfExprTest, StepsLeaveNoValues)
{
  /* 1000 times: add 5 to an accumulator below a counter, decrement the
     counter.  */
  bytes loop = ops ({ op (DW_OP_lit0), op (DW_OP_const2u), { 0xe8, 0x03 },
		      op (DW_OP_swap), op (DW_OP_lit5), op (DW_OP_plus),
		      op (DW_OP_swap), op (DW_OP_lit1), op (DW_OP_minus),
		      op (DW_OP_dup), op (DW_OP_bra), { 0xf6, 0xff },
		      op (DW_OP_drop), op (DW_OP_lit1), op (DW_OP_neg),
		      op (DW_OP_lit0), op (DW_OP_lt), op (DW_OP_plus) });
  // The mark is taken before the evaluation, so that the values made since then can be counted
  // afterwards.
  struct value *mark = value_mark ();
  // 1000 rounds of 5 make 5000. The tail then computes -1 < 0, which is 1, and adds it: 5001 shows
  // that the comparison is signed after the long loop too.
  EXPECT_EQ (eval_long (loop), 5001);
  /* The result, not the values of every step.  */
  EXPECT_LE (value_release_to_mark (mark).size (), 2u);
}

// These expressions run without frame, thread and unit, and only the text of the error is
// compared. MissingContexts checks the error codes.
TEST_F (DwarfExprTest, ErrorTexts)
{
  struct Case
  {
    bytes expr;
    const char *expected;
  };
  // An empty expression fails when its result is fetched, not while it runs. The lone DW_OP_skip
  // has offset -3, back to its own opcode, so it runs until the operation limit; the offset -16
  // leads before the start and is refused at once. In the first DW_OP_entry_value case the block
  // is well formed, but its register offset is 4 where 0 is required.
  const Case cases[] = {
    { {}, "Asked for position 0 of stack, stack only has 0 elements on it." },
    { op (DW_OP_drop), "dwarf expression stack underflow" },
    { ops ({ op (DW_OP_lit1), op (DW_OP_pick), { 1 } }),
      "Asked for position 1 of stack, stack only has 1 elements on it." },
    { ops ({ op (DW_OP_lit1), op (DW_OP_swap) }),
      "Not enough elements for DW_OP_swap.  Need 2, have 1." },
    { ops ({ op (DW_OP_lit1), op (DW_OP_lit1), op (DW_OP_rot) }),
      "Not enough elements for DW_OP_rot.  Need 3, have 2." },
    { op (0x18), "Unhandled dwarf expression opcode 0x18" },
    { op (0xe9), "Unhandled dwarf expression opcode 0xe9" },
    { ops ({ op (DW_OP_constu), { 0x80 } }),
      "DWARF expression error: ran off end of buffer reading uleb128 value" },
    { ops ({ op (DW_OP_consts), { 0xff } }),
      "DWARF expression error: ran off end of buffer reading sleb128 value" },
    { ops ({ op (DW_OP_const4u), { 1, 2 } }), "Ill-formed DWARF expression" },
    { ops ({ op (DW_OP_lit1), op (DW_OP_skip), { 0xf0, 0xff } }),
      "Ill-formed DWARF expression" },
    { ops ({ op (DW_OP_skip), { 0xfd, 0xff } }),
      "DWARF expression error: more than 1000000 operations; the expression "
      "loops." },
    { ops ({ op (DW_OP_implicit_value), uleb (8), bytes (7, 1) }),
      "DW_OP_implicit_value: too few bytes available." },
    { ops ({ op (DW_OP_lit1), op (DW_OP_GNU_uninit), op (DW_OP_nop) }),
      "DWARF-2 expression error: DW_OP_GNU_uninit must always be the very "
      "last op." },
    { ops ({ op (DW_OP_lit1), op (DW_OP_GNU_uninit) }),
      "Ill-formed DWARF expression" },
    { ops ({ op (DW_OP_lit1), op (DW_OP_lit0), op (DW_OP_div) }),
      "Division by zero" },
    /* Without a unit a base type is int, 4 bytes.  */
    { ops ({ op (DW_OP_const_type), uleb (0x30), { 2, 1, 2 } }),
      "DW_OP_const_type has different sizes for type and data" },
    { ops ({ op (DW_OP_const_type), uleb (0x30), { 4, 1, 0, 0, 0 },
	     op (DW_OP_lit1), op (DW_OP_plus) }),
      "Incompatible types on DWARF stack" },
    { ops ({ op (DW_OP_const_type), uleb (0x30), { 4, 1, 0, 0, 0 },
	     op (DW_OP_reinterpret), uleb (0) }),
      "DW_OP_reinterpret has wrong size" },
    { ops ({ op (DW_OP_implicit_pointer), { 0, 0, 0, 0 }, sleb (0) }),
      "DW_OP_implicit_pointer evaluation requires a compilation unit." },
    { ops ({ op (DW_OP_addrx), uleb (0) }),
      "DW_OP_addrx evaluation requires a compilation unit." },
    { ops ({ op (DW_OP_call2), { 0, 0 } }),
      "DW_OP_call evaluation requires a compilation unit." },
    { op (DW_OP_push_object_address), "Location address is not set." },
    { ops ({ op (DW_OP_entry_value), uleb (3), op (DW_OP_breg2), sleb (4),
	     op (DW_OP_deref) }),
      "DWARF-2 expression error: DW_OP_entry_value is supported only for "
      "single DW_OP_reg* or for DW_OP_breg*(0)+DW_OP_deref*" },
    { ops ({ op (DW_OP_entry_value), uleb (1), op (DW_OP_reg2) }),
      "DW_OP_entry_value evaluation requires a compilation unit." },
    { ops ({ op (DW_OP_entry_value), uleb (4), op (DW_OP_reg2) }),
      "DW_OP_entry_value: too few bytes available." },
    { ops ({ op (DW_OP_lit1), op (DW_OP_LLVM_piece_end) }),
      "Ill-formed DWARF expression" },
    { ops ({ op (DW_OP_LLVM_extend), uleb (32), uleb (0) }),
      "Ill-formed DWARF expression" },
    /* Copies of a composite copy its pieces: 2 + 2 * 50000 is too many,
       and so are the pieces of two extensions together.  */
    { ops ({ op (DW_OP_lit0), op (DW_OP_LLVM_extend), uleb (8), uleb (2),
	     op (DW_OP_LLVM_extend), uleb (8), uleb (50000) }),
      "Ill-formed DWARF expression" },
    { ops ({ op (DW_OP_lit0), op (DW_OP_LLVM_extend), uleb (8), uleb (60000),
	     op (DW_OP_lit0), op (DW_OP_LLVM_extend), uleb (8), uleb (60000) }),
      "Ill-formed DWARF expression" },
  };
  // The size is printed before the stream turns to hexadecimal. The conditional keeps an empty
  // expression from being indexed, and makes the byte an int, so that it is printed as a number
  // and not as a character.
  for (const Case &c : cases)
    EXPECT_EQ (eval_error (c.expr).second, c.expected)
      << "expression of " << c.expr.size () << " bytes, first 0x" << std::hex
      << (c.expr.empty () ? 0 : c.expr[0]);

  // 3 bytes are 24 bits, the figure in the message. eval_error has no parameter for the address
  // size, so the call goes through error_of.
  EXPECT_EQ (error_of ([&] { eval (op (DW_OP_lit1), false, nullptr, nullptr,
				    3); }),
	     "Unsupported address size in DWARF expressions: 24 bits");
}

// Frame and thread are withheld separately, because each has its own error code. A caller that
// looks at the code can tell which context an expression lacked.
TEST_F (DwarfExprTest, MissingContexts)
{
  struct Case
  {
    bytes expr;
    bool with_frame;
    bool with_thread;
    int code;
    const char *expected;
  };
  // Where a frame is reported missing a thread is given, and the other way round for registers, so
  // that the error cannot come from the wrong check. DW_OP_form_tls_address with a thread passes
  // the context check and then fails in the target, hence its generic code.
  const Case cases[] = {
    { op (DW_OP_reg3), false, true, DWARF2_FRAME_CONTEXT_MISSING,
      "DW_OP_reg evaluation requires a frame." },
    { op (DW_OP_reg3), true, false, DWARF2_THREAD_CONTEXT_MISSING,
      "DW_OP_reg evaluation requires a thread to be in focus." },
    { ops ({ op (DW_OP_breg6), sleb (16) }), false, true,
      DWARF2_FRAME_CONTEXT_MISSING, "DW_OP_breg evaluation requires a frame." },
    { ops ({ op (DW_OP_regx), uleb (3) }), false, true,
      DWARF2_FRAME_CONTEXT_MISSING, "DW_OP_regx evaluation requires a frame." },
    { ops ({ op (DW_OP_bregx), uleb (3), sleb (0) }), true, false,
      DWARF2_THREAD_CONTEXT_MISSING,
      "DW_OP_bregx evaluation requires a thread to be in focus." },
    { op (DW_OP_call_frame_cfa), false, true, DWARF2_FRAME_CONTEXT_MISSING,
      "DW_OP_call_frame_cfa evaluation requires a frame." },
    { ops ({ op (DW_OP_regval_type), uleb (3), uleb (0) }), false, true,
      DWARF2_FRAME_CONTEXT_MISSING,
      "DW_OP_regval_type evaluation requires a frame." },
    { ops ({ op (DW_OP_LLVM_call_frame_entry_reg), uleb (3) }), false, true,
      DWARF2_FRAME_CONTEXT_MISSING,
      "DW_OP_LLVM_call_frame_entry_reg evaluation requires a frame." },
    { ops ({ op (DW_OP_lit0), op (DW_OP_LLVM_aspace_bregx), uleb (3),
	     sleb (0) }), false, true, DWARF2_FRAME_CONTEXT_MISSING,
      "DW_OP_LLVM_aspace_bregx evaluation requires a frame." },
    { ops ({ op (DW_OP_fbreg), sleb (0) }), false, true,
      DWARF2_FRAME_CONTEXT_MISSING,
      "DW_OP_fbreg evaluation requires a frame." },
    /* A TLS offset is taken as it stands, and needs a thread.  */
    { ops ({ op (DW_OP_addr), addr8 (0x10), op (DW_OP_GNU_push_tls_address) }),
      false, false, DWARF2_THREAD_CONTEXT_MISSING,
      "DW_OP_form_tls_address evaluation requires a thread to be in focus." },
    { ops ({ op (DW_OP_lit0), op (DW_OP_form_tls_address) }), false, true,
      GENERIC_ERROR, "Cannot find thread-local variables on this target" },
    { op (DW_OP_LLVM_push_lane), false, false, DWARF2_THREAD_CONTEXT_MISSING,
      "DW_OP_LLVM_push_lane evaluation requires a thread to be in focus." },
  };
  // One set of frames serves all cases: a case without a frame passes null to the evaluator while
  // the frames still exist.
  fake_frames frames (m_arch, two_levels ());
  for (const Case &c : cases)
    {
      // Owned by the loop body, so the thread is gone before the next case starts. One that lasted
      // longer would give a thread to the cases that must run without it.
      std::unique_ptr<fake_thread> thread;
      if (c.with_thread)
	thread.reset (new fake_thread ());
      std::pair<int, std::string> err
	= eval_error (c.expr, c.with_frame ? frames.frame () : nullptr);
      /* A target's own failure comes after the name of the module whose
	 storage was looked for.  */
      if (c.code == GENERIC_ERROR)
	EXPECT_TRUE (err.second.ends_with (c.expected)) << err.second;
      else
	EXPECT_EQ (err.second, c.expected);
      EXPECT_EQ (err.first, c.code) << c.expected;
    }
}

TEST_F (DwarfExprTest, MemoryAndRegisters)
{
  fake_frames frames (m_arch, two_levels ());
  fake_thread thread;
  // The innermost level of two_levels. Expected values of the form 0x100 * n come from it, and
  // those from 0x9000 on from its caller.
  frame_info_ptr frame = frames.frame ();

  /* A register-based address is a memory location, also as a result.  */
  struct value *v = eval (ops ({ op (DW_OP_breg6), sleb (16) }), true, frame);
  // As a location the result is not dereferenced: the sum of register 6 and 16 becomes the address
  // of the value.
  EXPECT_EQ (VALUE_LVAL (v), lval_memory);
  EXPECT_EQ (value_address (v), MEM + 16);
  // The bytes from MEM + 16 are 0xb0 to 0xb7, lowest first. The top bit of the result is set, so
  // the expected number is cast to the signed type that value_as_long returns.
  EXPECT_EQ (value_as_long (eval (ops ({ op (DW_OP_breg6), sleb (16),
					op (DW_OP_deref) }), false, frame)),
	     (LONGEST) 0xb7b6b5b4b3b2b1b0ULL);
  // Register 6 plus 1 is MEM + 1, where the bytes are 0xa1 and 0xa2: 0xa2a1 in little-endian
  // order.
  EXPECT_EQ (value_as_long (eval (ops ({ op (DW_OP_bregx), uleb (6), sleb (1),
					op (DW_OP_deref_size), { 2 } }),
				  false, frame)), 0xa2a1);
  /* A 4-byte register fills the low end of the generic value; a 16-byte
     one does not fit it.  */
  EXPECT_EQ (value_as_long (eval (ops ({ op (DW_OP_bregx), uleb (REG32),
					sleb (0) }), false, frame)),
	     0x11223344);
  EXPECT_EQ (eval_error (ops ({ op (DW_OP_bregx), uleb (REG128), sleb (0) }),
			 frame).second, "Ill-formed DWARF expression");

  /* A register location reads the register in the frame, and its value
     keeps the frame it was read in.  */
  v = eval (op (DW_OP_reg3), true, frame, bt ()->builtin_int64);
  EXPECT_EQ (VALUE_LVAL (v), lval_register);
  EXPECT_EQ (value_as_long (v), 0x300);
  // The value records the frame next to the one it was read in. The frame is the innermost, so
  // that next one is the sentinel.
  EXPECT_EQ (value_context (v).next_frame_id, sentinel_frame_id);
  EXPECT_EQ (value_context (v).thread_ptid, inferior_ptid);
  EXPECT_EQ (value_as_long (eval (ops ({ op (DW_OP_regx), uleb (5) }), true,
				  frame, bt ()->builtin_int64)), 0x500);
  /* On entry to the frame is in the caller.  */
  EXPECT_EQ (value_as_long (eval (ops ({ op (DW_OP_LLVM_call_frame_entry_reg),
					uleb (3) }), true, frame,
				  bt ()->builtin_int64)), 0x9003);
  /* Without a unit the base type is int.  */
  EXPECT_EQ (value_as_long (eval (ops ({ op (DW_OP_regval_type), uleb (2),
					uleb (0) }), false, frame,
				  bt ()->builtin_int)), 0x200);

  /* Registers without contents.  */
  v = eval (op (DW_OP_reg8), true, frame, bt ()->builtin_int64);
  // A location in a register without contents is still a valid result: the value carries the mark,
  // and no error is raised.
  EXPECT_TRUE (value_optimized_out (v));
  // DW_OP_breg needs the register's number at once to compute an address, so missing contents are
  // an error here. The code tells an unavailable register from one that is optimized out.
  EXPECT_EQ (eval_error (ops ({ op (DW_OP_breg9), sleb (0) }), frame),
	     std::make_pair ((int) NOT_AVAILABLE_ERROR,
			     std::string ("Can't dereference update bitfield; "
					  "containing word is unavailable")));
  EXPECT_EQ (eval_error (ops ({ op (DW_OP_breg8), sleb (0) }), frame),
	     std::make_pair ((int) OPTIMIZED_OUT_ERROR,
			     std::string ("Can't do read-modify-write to update "
					  "bitfield; containing word has been "
					  "optimized out")));
  EXPECT_EQ (eval_error (op (DW_OP_reg31), frame, true).second,
	     "Unable to access DWARF register number 31");
  // 2^31 is one more than a signed 32-bit integer holds. The text must show the number as it was
  // written, not a negative one.
  EXPECT_EQ (eval_error (ops ({ op (DW_OP_regx), uleb (1ULL << 31) }), frame,
			 true).second,
	     "Unable to access DWARF register number 2147483648");

  /* Memory the target cannot read or has not collected.  */
  memory.mark_unavailable (MEM + 48, 8);
  // The 8 bytes marked lie inside the mapped block, which ends at MEM + 64, while 0x20000 is
  // outside it. The first read is refused as unavailable and the second as a memory error.
  EXPECT_EQ (eval_error (ops ({ op (DW_OP_const4u), le_bytes (MEM + 48, 4),
				op (DW_OP_deref) })).first,
	     NOT_AVAILABLE_ERROR);
  EXPECT_EQ (eval_error (ops ({ op (DW_OP_const4u), le_bytes (0x20000, 4),
				op (DW_OP_deref) })).first, MEMORY_ERROR);

  /* A register written through its location changes in the frame.  */
  v = eval (op (DW_OP_reg4), true, frame, bt ()->builtin_int64);
  // The value has the register as its place, so the assignment goes through to the frame that the
  // location was evaluated in.
  value_assign (v, value_from_longest (bt ()->builtin_int64, 0x4444));
  // Compared in the fake's own registers and not through V, whose contents could show the new
  // number even if the frame had not changed.
  EXPECT_EQ (frames.level (0)[4].bytes, le_bytes (0x4444));
}

TEST_F (DwarfExprTest, LocationOffsetsAndCopies)
{
  fake_frames frames (m_arch, two_levels ());
  fake_thread thread;

  /* A copy is a separate location: the offset moves the copy only.  */
  bytes expr = ops ({ op (DW_OP_reg0), op (DW_OP_pick), { 0 },
		      op (DW_OP_LLVM_offset_constu), uleb (4) });
  // The context is used directly, because eval returns the result alone and this test needs the
  // entry below it on the stack.
  dwarf_expr_context ctx (m_per_objfile, 8);
  // The type has 4 bytes, so with the offset of 4 the result ends exactly at the end of the 8-byte
  // register 0.
  ctx.evaluate (expr.data (), expr.size (), true, nullptr, frames.frame (),
		nullptr, nullptr, bt ()->builtin_int32, nullptr, 0);
  auto top = std::dynamic_pointer_cast<dwarf_location> (ctx.fetch (0));
  auto below = std::dynamic_pointer_cast<dwarf_location> (ctx.fetch (1));
  // The cast gives null for an entry that is not a location. The assertions stop the test before
  // such a pointer is used below.
  ASSERT_NE (top, nullptr);
  ASSERT_NE (below, nullptr);
  EXPECT_EQ (top->offset (), 4);
  EXPECT_EQ (below->offset (), 0);
  EXPECT_TRUE (top->initialised ());

  /* The last operation may mark the location uninitialised.  */
  bytes uninit = ops ({ op (DW_OP_reg0), op (DW_OP_GNU_uninit) });
  dwarf_expr_context ctx2 (m_per_objfile, 8);
  ctx2.evaluate (uninit.data (), uninit.size (), true, nullptr,
		 frames.frame (), nullptr, nullptr, bt ()->builtin_int64,
		 nullptr, 0);
  EXPECT_FALSE (std::dynamic_pointer_cast<dwarf_location> (ctx2.fetch (0))
		  ->initialised ());

  struct Case
  {
    const char *what;
    bytes expr;
    LONGEST expected;
  };
  // Four bits into 0xa0 0xa1 the next eight are the high half of the first byte, 0xa, as the low
  // digit and the low half of the second, 1, as the high one: 0x1a. DW_OP_LLVM_offset_constu has
  // its offset as an operand, while DW_OP_LLVM_offset and DW_OP_LLVM_bit_offset take theirs from
  // the stack. Byte 1 of register 3, 0x300, is 0x03.
  const Case cases[] = {
    { "offset_constu",
      ops ({ op (DW_OP_const4u), le_bytes (MEM, 4), op (DW_OP_LLVM_offset_constu),
	     uleb (4), op (DW_OP_deref_size), { 1 } }), 0xa4 },
    { "offset",
      ops ({ op (DW_OP_const4u), le_bytes (MEM, 4), op (DW_OP_lit3),
	     op (DW_OP_LLVM_offset), op (DW_OP_deref_size), { 1 } }), 0xa3 },
    { "bit_offset",
      ops ({ op (DW_OP_const4u), le_bytes (MEM, 4), op (DW_OP_lit4),
	     op (DW_OP_LLVM_bit_offset), op (DW_OP_deref_size), { 1 } }),
      0x1a },
    { "register offset",
      ops ({ op (DW_OP_reg3), op (DW_OP_LLVM_offset_constu), uleb (1),
	     op (DW_OP_deref_size), { 1 } }), 0x03 },
  };
  for (const Case &c : cases)
    EXPECT_EQ (value_as_long (eval (c.expr, false, frames.frame ())),
	       c.expected) << c.what;

  /* A memory location a negative number of bits into a byte is read from
     the byte before, as a value too.  */
  bytes back = ops ({ op (DW_OP_const4u), le_bytes (MEM + 1, 4),
		      op (DW_OP_consts), sleb (-4),
		      op (DW_OP_LLVM_bit_offset) });
  // MEM + 1 less 4 bits is bit 4 of MEM, the same place as in the bit_offset case, so the byte is
  // again 0x1a.
  EXPECT_EQ (value_as_long (eval (back, true, frames.frame (),
				  bt ()->builtin_uint8)), 0x1a);

  /* Slices add bits with truncating division.  */
  dwarf_register reg (m_arch, 0);
  // 12 bits are one byte and 4 bits.
  dwarf_location_sp s1 = reg.slice (12, 8);
  EXPECT_EQ (std::make_pair (s1->offset (), s1->bit_suboffset ()),
	     std::make_pair ((LONGEST) 1, (LONGEST) 4));
  // Only the bit part is added and divided: 4 - 8 is -4, which is 0 bytes and -4 bits, so the byte
  // offset stays 1. The place is still right, since 8 - 4 is bit 4, the same as 12 - 8.
  dwarf_location_sp s2 = s1->slice (-8, 8);
  EXPECT_EQ (std::make_pair (s2->offset (), s2->bit_suboffset ()),
	     std::make_pair ((LONGEST) 1, (LONGEST) -4));
  // Rounding down would give byte -1 and bit 5, the same place in another form. Code that uses a
  // bit suboffset must therefore accept negative ones.
  dwarf_location_sp s3 = reg.slice (-3, 8);
  EXPECT_EQ (std::make_pair (s3->offset (), s3->bit_suboffset ()),
	     std::make_pair ((LONGEST) 0, (LONGEST) -3));

  /* A 4-byte register read into the 8-byte generic type.  */
  dwarf_register r32 (m_arch, REG32);
  dwarf_value_sp d = r32.deref (frames.frame (), nullptr,
				address_type (m_arch, 8), 4);
  // The register's 4 bytes fill the low end, and the upper half of the wider type has to be zero
  // rather than left unset.
  EXPECT_EQ (bytes (d->contents (), d->contents () + 8),
	     (bytes { 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0 }));
  /* Beyond the register's end it is unavailable.  */
  dwarf_register r0 (m_arch, 0, false, 6);
  // Offset 6 plus 4 bytes is 10, two more than the 8 bytes of register 0.
  EXPECT_THROW (r0.deref (frames.frame (), nullptr, address_type (m_arch, 8),
			  4), vorn_exception_error);
}

TEST_F (DwarfExprTest, MemoryBits)
{
  /* Reads and writes touch the bytes the bits are in, no more.  */
  dwarf_memory loc (m_arch, MEM);
  vorn_byte buf[16] = {};
  int optimized, unavailable;
  // SKIP is the number of bits passed over before the BITS that are read, and bytes_read the
  // number of bytes the target may be asked for.
  struct Case
  {
    LONGEST skip;
    size_t bits;
    ULONGEST bytes_read;
  };
  // Bits 5-7 lie in one byte and bits 6-8 in two. With a skip of 8 the first byte is not needed at
  // all, so 16 bits cost two bytes and not three.
  for (const Case &c : { Case { 5, 3, 1 }, Case { 6, 3, 2 },
			 Case { 8, 16, 2 } })
    {
      // The fake adds up the bytes of all reads, so the count starts again for each case.
      memory.bytes_read = 0;
      loc.read (nullptr, buf, 0, c.bits, c.skip, 0, false, &optimized,
		&unavailable);
      EXPECT_EQ (memory.bytes_read, c.bytes_read) << c.skip;
      EXPECT_FALSE (optimized || unavailable);
    }
  /* Bits 5-7 of 0xa0 are 0b101.  */
  loc.read (nullptr, buf, 0, 3, 5, 0, false, &optimized, &unavailable);
  // Three bits were asked for, so the rest of the byte is masked off: it may still hold bits of
  // the reads above.
  EXPECT_EQ (buf[0] & 7, 5);

  /* A 12-byte write at bit 4 keeps the other bits of its first and last
     bytes, reading only those two.  */
  std::vector<CORE_ADDR> notified;
  vorn::observers::token token;
  // Address and length go into one list, two entries for a notification, so the final comparison
  // also shows that there was exactly one.
  vorn::observers::memory_changed.attach
    ([&] (CORE_ADDR addr, ssize_t len, const vorn_byte *)
     { notified.push_back (addr); notified.push_back (len); }, token, "test");
  vorn_byte src[12];
  memset (src, 0xff, sizeof src);
  memory.bytes_read = 0;
  // 96 bits from bit 4 end at bit 99, so 13 bytes are touched, and the 11 in the middle are
  // replaced whole and need no read.
  loc.write (nullptr, src, 0, 96, 4, 0, false, &optimized, &unavailable);
  // The observer holds a reference to the local list, so it has to be detached before the test
  // returns.
  vorn::observers::memory_changed.detach (token);
  EXPECT_EQ (memory.bytes_read, 2u);
  // The low half of 0xa0 is kept and the high half set, giving 0xf0. At the other end 0xac keeps
  // its high half and becomes 0xaf.
  EXPECT_EQ (memory.at (MEM), 0xf0);
  EXPECT_EQ (memory.at (MEM + 6), 0xff);
  EXPECT_EQ (memory.at (MEM + 12), 0xaf);
  EXPECT_EQ (notified, (std::vector<CORE_ADDR> { MEM, 13 }));

  /* The object being described is read from its known contents.  */
  vorn_byte contents[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
  // The address 0x5000 is not in the mapped block, so a read that went to the target instead of
  // CONTENTS would fail.
  property_addr_info info { bt ()->builtin_int64, { contents, 8 }, 0x5000,
			    nullptr };
  memory.bytes_read = 0;
  struct value *v = eval (ops ({ op (DW_OP_push_object_address),
				 op (DW_OP_LLVM_offset_constu), uleb (2),
				 op (DW_OP_deref_size), { 2 } }),
			  false, nullptr, nullptr, 8, nullptr, 0, &info);
  // Bytes 2 and 3 of the contents are 3 and 4, which is 0x0403 in little-endian order. The read
  // count that follows shows that the target was not asked.
  EXPECT_EQ (value_as_long (v), 0x0403);
  EXPECT_EQ (memory.bytes_read, 0u);

  /* Stack memory is read as such, through the data cache, so that a
     second read does not reach the target; it marks its values.  */
  dwarf_memory stack (m_arch, MEM, true);
  {
    fake_thread thread;
    // This first read fills the cache, so the count is reset after it and not before.
    stack.read (nullptr, buf, 0, 8, 0, 0, false, &optimized, &unavailable);
    memory.bytes_read = 0;
    stack.read (nullptr, buf, 0, 8, 0, 0, false, &optimized, &unavailable);
    EXPECT_EQ (memory.bytes_read, 0u);
    // The cache does not end with this block. It is emptied so that later reads do not get the
    // bytes kept here.
    target_dcache_invalidate ();
  }
  v = stack.to_vorn_value (nullptr, bt ()->builtin_int32, nullptr, 0);
  EXPECT_TRUE (value_stack (v));
  EXPECT_EQ (value_address (v), MEM);
}

TEST_F (DwarfExprTest, ImplicitAndUndefined)
{
  /* Implicit bytes read at a subobject.  */
  bytes four = ops ({ op (DW_OP_implicit_value), uleb (4), { 1, 2, 3, 4 } });
  // The subobject is 2 bytes wide and starts at byte 2 of the 4 data bytes, so the value is made
  // of 3 and 4.
  struct value *v = eval (four, true, nullptr, bt ()->builtin_int32,
			  8, bt ()->builtin_int16, 2);
  EXPECT_EQ (bytes_of (value_contents (v)), (bytes { 3, 4 }));
  dwarf_implicit imp (m_arch, (const vorn_byte *) "\1\2\3\4", 4,
		      BFD_ENDIAN_UNKNOWN);
  vorn_byte buf[4];
  int optimized, unavailable;
  // Skipping 32 bits leads to the first bit after the 4 bytes of data. The read reports this
  // through its flag and does not throw.
  imp.read (nullptr, buf, 0, 8, 32, 0, false, &optimized, &unavailable);
  EXPECT_TRUE (unavailable);

  /* Big-endian data sits at its end: a 2-byte piece of a 4-byte value.  */
  dwarf_implicit big (m_arch, (const vorn_byte *) "\1\2\3\4", 4,
		      BFD_ENDIAN_BIG);
  // The last 16 is the size in bits of the piece within the location. A big-endian piece of 16
  // bits in 32 starts at bit 16, so the bytes are 3 and 4, where little-endian order would give 1
  // and 2.
  big.read (nullptr, buf, 0, 16, 0, 16, true, &optimized, &unavailable);
  EXPECT_EQ (bytes (buf, buf + 2), (bytes { 3, 4 }));

  /* A computed value: it cannot be written.  */
  v = eval (ops ({ op (DW_OP_lit5), op (DW_OP_stack_value) }), true, nullptr,
	    bt ()->builtin_int64);
  EXPECT_EQ (value_as_long (v), 5);
  struct value *one = value_from_longest (bt ()->builtin_int32, 1);
  // ONE is the source and the implicit location the target. Its bytes belong to the expression and
  // have no storage behind them, so the write is refused with the error for optimized-out
  // contents.
  EXPECT_EQ (error_of ([&] { imp.read_from_vorn_value (nullptr, one, 0, 0,
							32, 0); }),
	     "Can't do read-modify-write to update bitfield; containing word "
	     "has been optimized out");

  /* Bytes beyond the data are not read.  */
  v = eval (four, true, nullptr, bt ()->builtin_int64);
  EXPECT_TRUE (value_bytes_available (v, 0, 4));
  // The type has 8 bytes and the data 4, so bits 32-63 have no source. In the finished value they
  // count as optimized out, although a direct read of the location reports them as unavailable.
  EXPECT_TRUE (value_bits_any_optimized_out (v, 32, 32));

  /* Undefined: all bytes optimized out, also for a subobject.  */
  v = eval (op (DW_OP_LLVM_undefined), true, nullptr, bt ()->builtin_int64);
  EXPECT_TRUE (value_entirely_optimized_out (v));
  v = eval (op (DW_OP_LLVM_undefined), true, nullptr, bt ()->builtin_int64, 8,
	    bt ()->builtin_int16, 4);
  EXPECT_TRUE (value_entirely_optimized_out (v));
  // The value has the type of the subobject, 2 bytes, and not that of the 8-byte object around it.
  EXPECT_EQ (value_type (v)->length (), 2u);

  /* A subobject beyond a value is out of bounds.  */
  EXPECT_EQ (error_of ([&] { eval (ops ({ op (DW_OP_lit1),
					   op (DW_OP_stack_value) }), true,
				    nullptr, bt ()->builtin_int32, 8,
				    bt ()->builtin_int32, 2); }),
	     "access outside bounds of object referenced via synthetic "
	     "pointer");
}

TEST_F (DwarfExprTest, Pieces)
{
  fake_frames frames (m_arch, two_levels ());
  fake_thread thread;
  frame_info_ptr frame = frames.frame ();
  // The upper bound of a range is included: 0 to 11 is 12 bytes, three pieces of 4, and 0 to 15 is
  // four.
  struct type *t12 = lookup_array_range_type (bt ()->builtin_uint8, 0, 11);
  struct type *t16 = lookup_array_range_type (bt ()->builtin_uint8, 0, 15);

  /* Register, optimized out, register.  */
  struct value *v = eval (ops ({ op (DW_OP_reg1), op (DW_OP_piece), uleb (4),
				 op (DW_OP_piece), uleb (4), op (DW_OP_reg2),
				 op (DW_OP_piece), uleb (4) }),
			  true, frame, t12);
  EXPECT_EQ (VALUE_LVAL (v), lval_computed);
  // Fetched by hand and read through the raw contents, because the middle piece is optimized out
  // and value_contents would raise an error for it.
  value_fetch_lazy (v);
  bytes got = bytes_of (value_contents_raw (v));
  EXPECT_EQ (bytes (got.begin (), got.begin () + 4),
	     (bytes { 0x00, 0x01, 0, 0 }));
  EXPECT_EQ (bytes (got.begin () + 8, got.end ()),
	     (bytes { 0x00, 0x02, 0, 0 }));
  // The 32-bit ranges are the three pieces in order. DW_OP_piece with no location before it makes
  // the empty one, and its mark must not spread to its neighbours.
  EXPECT_FALSE (value_bits_any_optimized_out (v, 0, 32));
  EXPECT_TRUE (value_bits_any_optimized_out (v, 32, 32));
  EXPECT_FALSE (value_bits_any_optimized_out (v, 64, 32));

  /* Extend: every piece a copy of the same memory.  */
  v = eval (ops ({ op (DW_OP_const4u), le_bytes (MEM, 4), op (DW_OP_LLVM_extend),
		   uleb (32), uleb (4) }), true, frame, t16);
  got = bytes_of (value_contents (v));
  for (int i = 0; i < 4; i++)
    EXPECT_EQ (bytes (got.begin () + 4 * i, got.begin () + 4 * i + 4),
	       (bytes { 0xa0, 0xa1, 0xa2, 0xa3 })) << i;

  /* Select by a mask: L1 where a bit is set, L0 where it is clear.  */
  v = eval (ops ({ op (DW_OP_const4u), le_bytes (MEM, 4),
		   op (DW_OP_const4u), le_bytes (MEM + 16, 4),
		   op (DW_OP_lit5), op (DW_OP_LLVM_select_bit_piece), uleb (32),
		   uleb (4) }), true, frame, t16);
  // The mask 5 has bits 0 and 2 set, so lanes 0 and 2 come from the upper location, MEM + 16, and
  // lanes 1 and 3 from MEM. A lane keeps its own position in the source: lane 1 is read at MEM +
  // 4, and lane 2 at MEM + 16 + 8, which gives 0xb8.
  got = bytes_of (value_contents (v));
  EXPECT_EQ (got, (bytes { 0xb0, 0xb1, 0xb2, 0xb3, 0xa4, 0xa5, 0xa6, 0xa7,
			   0xb8, 0xb9, 0xba, 0xbb, 0xac, 0xad, 0xae, 0xaf }));

  struct Case
  {
    const char *what;
    bytes expr;
    const char *expected;
  };
  // The mask is a generic value of 64 bits, so 65 lanes cannot be chosen by it.
  // DW_OP_LLVM_piece_end needs an open composite on top of the stack: a plain register is none,
  // and one that is already finished is refused too.
  const Case cases[] = {
    { "more lanes than the mask has bits",
      ops ({ op (DW_OP_lit0), op (DW_OP_lit0), op (DW_OP_lit5),
	     op (DW_OP_LLVM_select_bit_piece), uleb (32), uleb (65) }),
      "Ill-formed DWARF expression" },
    { "no locations below the mask",
      ops ({ op (DW_OP_lit5), op (DW_OP_LLVM_select_bit_piece), uleb (32),
	     uleb (4) }), "Ill-formed DWARF expression" },
    { "piece_end twice",
      ops ({ op (DW_OP_reg0), op (DW_OP_piece), uleb (4),
	     op (DW_OP_LLVM_piece_end), op (DW_OP_LLVM_piece_end) }),
      "Ill-formed DWARF expression" },
    { "piece_end of a register", ops ({ op (DW_OP_reg0),
					op (DW_OP_LLVM_piece_end) }),
      "Ill-formed DWARF expression" },
    { "a dereference of an unfinished composite",
      ops ({ op (DW_OP_const4u), le_bytes (MEM, 4), op (DW_OP_piece), uleb (8),
	     op (DW_OP_deref) }), "Ill-formed DWARF expression" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (eval_error (c.expr, frame, true).second, c.expected) << c.what;

  /* The same composite as a result is finished by the conversion.  */
  v = eval (ops ({ op (DW_OP_const4u), le_bytes (MEM, 4), op (DW_OP_piece),
		   uleb (8) }), true, frame, bt ()->builtin_int64);
  EXPECT_EQ (value_as_long (v), (LONGEST) 0xa7a6a5a4a3a2a1a0ULL);
  /* Finished, a dereference reads it.  */
  EXPECT_EQ (value_as_long (eval (ops ({ op (DW_OP_const4u), le_bytes (MEM, 4),
					op (DW_OP_piece), uleb (8),
					op (DW_OP_LLVM_piece_end),
					op (DW_OP_deref_size), { 2 } }),
				  false, frame)), 0xa1a0);

  /* Pieces of 40 bits do not fit a 4-byte variable.  */
  EXPECT_EQ (eval_error (ops ({ op (DW_OP_reg0), op (DW_OP_piece), uleb (5) }),
			 frame, true).second, "");
  // 40 bits are within the 8 bytes of the generic type, so the same expression passes when no type
  // is given. Against the 32 bits of this type the piece is too wide.
  EXPECT_EQ (error_of ([&] { eval (ops ({ op (DW_OP_reg0), op (DW_OP_piece),
					   uleb (5) }), true, frame,
				    bt ()->builtin_int32); }),
	     "access outside bounds of object referenced via synthetic "
	     "pointer");

  /* Assigning to the optimized-out middle fails and changes nothing.  */
  v = eval (ops ({ op (DW_OP_piece), uleb (4), op (DW_OP_reg1),
		   op (DW_OP_piece), uleb (4) }), true, frame,
	    bt ()->builtin_int64);
  // The piece without a location comes before register 1, and the new value would set all bits of
  // both. The error has to be raised before the register is written.
  EXPECT_EQ (error_of ([&] { value_assign
      (v, value_from_longest (bt ()->builtin_int64, -1)); }),
	     "Can't do read-modify-write to update bitfield; containing word "
	     "has been optimized out");
  // Register 1 still holds its first value, so the failed assignment was not carried out in part.
  EXPECT_EQ (frames.level (0)[1].bytes, le_bytes (0x100));
}

TEST_F (DwarfExprTest, CompositeBits)
{
  fake_frames frames (m_arch, two_levels ());
  fake_thread thread;
  frame_info_ptr frame = frames.frame ();

  /* [register 32 bits, memory 32 bits] from bit 16 for 32 bits.  */
  auto comp = std::make_shared<dwarf_composite> (m_arch, nullptr);
  comp->add_piece (std::make_shared<dwarf_register> (m_arch, REG32), 32);
  comp->add_piece (std::make_shared<dwarf_memory> (m_arch, MEM), 32);
  // No expression is run here to finish the composite, so it is marked by hand before it is read.
  comp->set_completed (true);
  vorn_byte buf[4] = {};
  int optimized, unavailable;
  // REG32 has the bytes 0x44 0x33 0x22 0x11. From bit 16 its last two are left, and the other 16
  // bits come from the start of the memory piece.
  comp->read (frame, buf, 0, 32, 16, 0, false, &optimized, &unavailable);
  EXPECT_EQ (bytes (buf, buf + 4), (bytes { 0x22, 0x11, 0xa0, 0xa1 }));

  /* The first piece answers for its bits, whatever follows.  */
  auto half = std::make_shared<dwarf_composite> (m_arch, nullptr);
  half->add_piece (std::make_shared<dwarf_register> (m_arch, REG32), 32);
  half->add_piece (std::make_shared<dwarf_undefined> (m_arch), 32);
  EXPECT_FALSE (half->is_optimized_out (frame, false, 0, 32, 0));
  // Bits 16 to 47 take half from the register and half from the undefined piece; one part without
  // a source is enough for the answer to be true.
  EXPECT_TRUE (half->is_optimized_out (frame, false, 16, 32, 0));

  /* A slice across two pieces is a composite that reads; within one piece
     it is that piece's location.  */
  dwarf_location_sp across = comp->slice (16, 32);
  ASSERT_NE (std::dynamic_pointer_cast<dwarf_composite> (across), nullptr);
  // The buffer already holds the expected bytes from the read above. Cleared, it shows that the
  // slice itself filled it.
  memset (buf, 0, sizeof buf);
  across->read (frame, buf, 0, 32, 0, 0, false, &optimized, &unavailable);
  EXPECT_EQ (bytes (buf, buf + 4), (bytes { 0x22, 0x11, 0xa0, 0xa1 }));
  // Bit 40 is 8 bits into the second piece, so the slice lies wholly in memory and no composite is
  // needed.
  EXPECT_NE (std::dynamic_pointer_cast<dwarf_memory> (comp->slice (40, 8)),
	     nullptr);

  /* Memory ranges: wholly in memory, or not.  */
  auto two_mem = std::make_shared<dwarf_composite> (m_arch, nullptr);
  two_mem->add_piece (std::make_shared<dwarf_memory> (m_arch, MEM), 32);
  two_mem->add_piece (std::make_shared<dwarf_memory> (m_arch, MEM + 32), 32);
  std::vector<addr_range> ranges;
  // The range is given in bytes: 8 cover both pieces of 4 bytes. The pieces do not adjoin, so
  // there are two ranges.
  EXPECT_TRUE (two_mem->mem_addr_ranges (0, 8, &ranges));
  ASSERT_EQ (ranges.size (), 2u);
  EXPECT_EQ (ranges[1].start, MEM + 32);
  ranges.clear ();
  // The first piece is a register, so the bytes as a whole have no description as memory ranges,
  // even though the second half has one.
  EXPECT_FALSE (comp->mem_addr_ranges (0, 8, &ranges));

  /* Copies of a computed value share its closure.  */
  struct value *v = two_mem->to_vorn_value (frame, bt ()->builtin_int64,
					    nullptr, 0);
  // The copy is held by a reference for as long as its functions are called with it.
  value_ref_ptr copy = value_ref_ptr::new_reference (value_copy (v));
  ranges.clear ();
  EXPECT_TRUE (value_computed_funcs (copy.get ())->mem_addr_ranges
		 (copy.get (), &ranges));
  EXPECT_EQ (ranges.size (), 2u);
}

TEST_F (DwarfExprTest, AddressSpacesAndLanes)
{
  // Comes before the frames are made, since they take their architecture from m_arch.
  use_arch (gpu_arch ());
  fake_frames frames (m_arch, two_levels ());

  // The offset, 16, is pushed first and the number of the address space, 5, on top of it.
  bytes private16 = ops ({ op (DW_OP_lit16), op (DW_OP_lit5),
			   op (DW_OP_LLVM_form_aspace_address) });
  // Has to run before the thread below exists, because it checks the error for a missing thread.
  EXPECT_EQ (eval_error (private16, nullptr, true),
	     std::make_pair ((int) DWARF2_THREAD_CONTEXT_MISSING,
			     std::string ("DW_OP_LLVM_form_aspace_address "
					  "evaluation requires a thread to be "
					  "in focus.")));
  fake_thread thread (3);
  struct value *v = eval (private16, true, nullptr, bt ()->builtin_int32);
  // The space number goes into the top byte of the address, and the offset stays in the low bits.
  EXPECT_EQ (value_address (v), (5ULL << 56) | 16);
  EXPECT_EQ (value_context (v).simd_lane, 3);
  EXPECT_EQ (value_context (v).thread_ptid, thread.thread ().ptid);
  // No register took part in this address, so the value names a thread and a lane but no frame.
  EXPECT_FALSE (frame_id_p (value_context (v).next_frame_id));

  /* Per-wave memory records the thread only, process memory nothing.  */
  v = eval (ops ({ op (DW_OP_lit16), op (DW_OP_lit3),
		   op (DW_OP_LLVM_form_aspace_address) }), true, nullptr,
	    bt ()->builtin_int32);
  // A lane of -1 means that none was recorded: memory of space 3 depends on the thread alone.
  EXPECT_EQ (value_context (v).simd_lane, -1);
  EXPECT_EQ (value_context (v).thread_ptid, thread.thread ().ptid);
  v = eval (ops ({ op (DW_OP_lit16), op (DW_OP_lit1),
		   op (DW_OP_LLVM_form_aspace_address) }), true, nullptr,
	    bt ()->builtin_int32);
  EXPECT_EQ (value_context (v).thread_ptid, null_ptid);

  /* An address in a segment is no integer.  */
  EXPECT_EQ (eval_error (ops ({ private16, op (DW_OP_lit1), op (DW_OP_plus) }))
	     .second, "Ill-formed DWARF expression");

  // The lane in focus is the 3 given to the fake thread.
  EXPECT_EQ (eval_long (op (DW_OP_LLVM_push_lane)), 3);

  /* A register-based address in a space: the frame, thread and lane.  */
  v = eval (ops ({ op (DW_OP_lit5), op (DW_OP_LLVM_aspace_bregx), uleb (1),
		   sleb (8) }), true, frames.frame (), bt ()->builtin_int32);
  // Register 1 holds 0x100, and with the offset 8 this is 0x108. The space, 5, was taken from the
  // stack.
  EXPECT_EQ (value_address (v), (5ULL << 56) | 0x108);
  EXPECT_EQ (value_context (v).simd_lane, 3);
  EXPECT_EQ (value_context (v).next_frame_id, sentinel_frame_id);

  /* Debugger values of a space become memory locations in it.  */
  dwarf_entry_sp entry
    = vorn_value_to_dwarf_entry (m_arch, value_at_lazy (bt ()->builtin_int32,
							 (5ULL << 56) | 64));
  auto mem = std::dynamic_pointer_cast<dwarf_memory> (entry);
  ASSERT_NE (mem, nullptr);
  // The conversion takes the address apart again: the top byte becomes the address space, and the
  // offset is left as the plain 64.
  EXPECT_EQ (mem->address_space (), ASPACE_PRIVATE);
  EXPECT_EQ (mem->offset (), 64);
}

TEST_F (DwarfExprTest, BlockRecognisers)
{
  // A register of -1 means that the block does not have the form looked for. DEREF is the size
  // expected from a block that has it.
  struct Case
  {
    bytes block;
    int reg;
    CORE_ADDR deref;
  };
  // DW_OP_deref names no size, which is reported as -1, the largest CORE_ADDR since the type is
  // unsigned; DW_OP_deref_size reports its operand. A nonzero offset, a missing dereference or one
  // more operation at the end, even a DW_OP_nop, makes the block unsuitable.
  const Case deref_cases[] = {
    { ops ({ op (DW_OP_breg5), sleb (0), op (DW_OP_deref) }), 5,
      (CORE_ADDR) -1 },
    { ops ({ op (DW_OP_bregx), uleb (5), sleb (0), op (DW_OP_deref_size),
	     { 4 } }), 5, 4 },
    { ops ({ op (DW_OP_breg5), sleb (8), op (DW_OP_deref) }), -1, 0 },
    { ops ({ op (DW_OP_breg5), sleb (0) }), -1, 0 },
    { ops ({ op (DW_OP_breg5), sleb (0), op (DW_OP_deref), op (DW_OP_nop) }),
      -1, 0 },
  };
  for (const Case &c : deref_cases)
    {
      CORE_ADDR size = 0;
      EXPECT_EQ (dwarf_block_to_dwarf_reg_deref
		   (c.block.data (), c.block.data () + c.block.size (), &size),
		 c.reg);
      if (c.reg != -1)
	{
	  // Checked for recognised blocks alone: the table makes no promise about the size after a
	  // refusal.
	  EXPECT_EQ (size, c.deref);
	}
    }

  // The block must be a register operation and nothing else. The type operand of DW_OP_regval_type
  // has to be read past but does not change the answer, and a number cut off in the middle, 0x80,
  // is refused without an error.
  const std::pair<bytes, int> reg_cases[] = {
    { op (DW_OP_reg3), 3 },
    { ops ({ op (DW_OP_regx), uleb (40) }), 40 },
    { ops ({ op (DW_OP_regval_type), uleb (7), uleb (0x30) }), 7 },
    { ops ({ op (DW_OP_regx), { 0x80 } }), -1 },
    { ops ({ op (DW_OP_reg3), op (DW_OP_nop) }), -1 },
    { {}, -1 },
  };
  for (const auto &c : reg_cases)
    EXPECT_EQ (dwarf_block_to_dwarf_reg (c.first.data (),
					 c.first.data () + c.first.size ()),
	       c.second);

  bytes fb = ops ({ op (DW_OP_fbreg), sleb (-24) });
  CORE_ADDR offset;
  EXPECT_TRUE (dwarf_block_to_fb_offset (fb.data (), fb.data () + fb.size (),
					 &offset));
  // CORE_ADDR is unsigned, so the negative frame offset comes back wrapped and is compared after a
  // cast to a signed type.
  EXPECT_EQ ((LONGEST) offset, -24);
  bytes sp = ops ({ op (DW_OP_breg7), sleb (16) });
  EXPECT_TRUE (dwarf_block_to_sp_offset (m_arch, sp.data (),
					 sp.data () + sp.size (), &offset));
  EXPECT_EQ (offset, 16u);
  // Both opcodes are one byte and have the same operand, so this changes the register and leaves
  // the rest of the block valid. Register 6 is not the stack pointer.
  sp[0] = DW_OP_breg6;
  EXPECT_FALSE (dwarf_block_to_sp_offset (m_arch, sp.data (),
					  sp.data () + sp.size (), &offset));

  /* Composition of the operations compiled to other forms.  */
  bytes reg_then_plus = ops ({ op (DW_OP_reg3), op (DW_OP_plus) });
  // The range starts after DW_OP_reg3, at the operation that follows it. DW_OP_plus is not one of
  // the piece operations allowed there.
  EXPECT_EQ (error_of ([&] { dwarf_expr_require_composition
      (reg_then_plus.data () + 1, reg_then_plus.data () + 2, "DW_OP_reg"); }),
	     "DWARF-2 expression error: `DW_OP_reg' operations must be used "
	     "either alone or in conjunction with DW_OP_piece or "
	     "DW_OP_bit_piece.");
}

TEST_F (DwarfExprTest, InitialValuesAndStackLimit)
{
  /* Initial values are pushed first, the last on top.  */
  struct type *generic = address_type (m_arch, 8);
  // These are lazy values at the addresses 30 and 12, where the fixture maps no memory. The
  // evaluator takes their addresses as the operands and does not read them.
  std::vector<struct value *> init
    = { value_at_lazy (generic, 30), value_at_lazy (generic, 12) };
  bytes minus = op (DW_OP_minus);
  // Called directly, because eval has no parameter for initial values.
  struct value *v = dwarf2_evaluate (minus.data (), minus.size (), false,
				     m_per_objfile, nullptr, nullptr, 8,
				     &init, nullptr);
  // 30 - 12: the first value of the list is the left operand, so the order of the list is the
  // order of pushing.
  EXPECT_EQ (value_as_long (v), 18);

  /* A loop that pushes without end stops at the stack limit.  */
  bytes grow = ops ({ op (DW_OP_lit1), op (DW_OP_dup), op (DW_OP_skip),
		      { 0xfc, 0xff } });
  // The offset -4 leads from byte 5 back to DW_OP_dup at byte 1, so a round is two operations and
  // adds one entry. The stack is full after about 200000 operations, well before the limit of
  // 1000000 that would give the other error.
  EXPECT_EQ (eval_error (grow).second,
	     "DWARF expression error: the stack grows beyond 100000 entries.");
}

} // namespace
