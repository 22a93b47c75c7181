// Tail-call frames over a program optimised so that the compiler
// describes its tail calls (tests/programs/tail-calls.c): the innermost
// frame's registers come from a map and its stack from fake memory, and
// the call-frame unwinder of the program's own CFI finds the callers.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/dwarf2/frame-tailcall.h"
#include "vorn/dwarf2/frame.h"
#include "vorn/dwarf2/loc.h"
#include "vorn/frame-unwind.h"
#include "vorn/value.h"
#include "tests/vorn/dwarf2_fakes.h"
#include "tests/vorn/value_fixture.h"

using namespace dwarf2_fakes;

namespace {

/* Where the innermost frame's stack pointer points.  */
constexpr CORE_ADDR STACK = 0x7ff000;

class TailcallFrameTest : public value_test_base
{
protected:
  void SetUp () override
  {
    value_test_base::SetUp ();
    m_objf = program_objfile ("tail-calls");
    m_arch = m_objf->arch ();
    static bool unwinders;
    if (!unwinders)
      {
	dwarf2_append_unwinders (m_arch);
	unwinders = true;
      }
  }

  void TearDown () override
  {
    reinit_frame_cache ();
    value_test_base::TearDown ();
  }

  /* Stop in CALLEE at its entry, called by the call in CALLER of FIRST;
     the caller's own return address is 0, which ends the stack.  */
  std::unique_ptr<fake_frames> stop_in (const char *callee,
					const char *caller, const char *first)
  {
    CORE_ADDR ret = call_return_address (m_objf, caller, first);
    EXPECT_NE (ret, 0u);
    reg_map regs;
    regs[PC_REGNUM].bytes = le_bytes (msym_address (callee));
    regs[SP_REGNUM].bytes = le_bytes (STACK);
    m_memory.map (STACK, le_bytes (ret));
    m_memory.map (STACK + 8, std::vector<vorn_byte> (0x100));
    return std::make_unique<fake_frames> (m_arch, std::vector<reg_map> { regs },
					  false);
  }

  /* The return address of the tail call in CALLER of CALLEE.  */
  CORE_ADDR tail_site (const char *caller, const char *callee)
  {
    CORE_ADDR pc = call_return_address (m_objf, caller, callee);
    EXPECT_NE (pc, 0u) << caller << " " << callee;
    return pc;
  }

  struct shown
  {
    enum frame_type type;
    CORE_ADDR pc;
    int artificial_depth;
  };

  /* The first COUNT frames.  */
  std::vector<shown> backtrace (int count)
  {
    std::vector<shown> frames;
    frame_info_ptr frame = get_current_frame ();
    for (int i = 0; i < count && frame != nullptr; i++)
      {
	frames.push_back ({ get_frame_type (frame), get_frame_pc (frame),
			    get_frame_id (frame).artificial_depth });
	frame = get_prev_frame (frame);
      }
    return frames;
  }

  void expect_frames (const std::vector<shown> &expected)
  {
    std::vector<shown> got = backtrace (expected.size ());
    ASSERT_EQ (got.size (), expected.size ());
    for (size_t i = 0; i < expected.size (); i++)
      {
	SCOPED_TRACE (i);
	EXPECT_EQ (got[i].type, expected[i].type);
	EXPECT_EQ (got[i].pc, expected[i].pc);
	EXPECT_EQ (got[i].artificial_depth, expected[i].artificial_depth);
      }
  }

  objfile *m_objf = nullptr;
  vornarch *m_arch = nullptr;
  fake_memory m_memory;
};

/* main calls tc_f, which tail-calls tc_g, which tail-calls tc_h: stopped
   in tc_h, the frames of tc_g and tc_f appear between tc_h and main at
   the return addresses of their tail calls, on tc_h's stack.  */
TEST_F (TailcallFrameTest, CertainChainShowsEveryFunction)
{
  /* Twice: flushing the frames frees every cache, so that the chain is
     found again afresh.  */
  for (int round = 0; round < 2; round++)
    {
      SCOPED_TRACE (round);
      auto frames = stop_in ("tc_h", "main", "tc_f");
      CORE_ADDR ret = call_return_address (m_objf, "main", "tc_f");
      expect_frames ({ { NORMAL_FRAME, msym_address ("tc_h"), 0 },
		       { TAILCALL_FRAME, tail_site ("tc_g", "tc_h"), 2 },
		       { TAILCALL_FRAME, tail_site ("tc_f", "tc_g"), 1 },
		       { NORMAL_FRAME, ret, 0 } });

      /* The artificial frames share the stack of tc_h's frame (its CFA);
	 their stack pointer is that CFA less the entry offset, and main's
	 the one unwound from tc_h.  */
      frame_info_ptr h = get_current_frame ();
      frame_info_ptr g = get_prev_frame (h);
      frame_info_ptr f = get_prev_frame (g);
      frame_info_ptr m = get_prev_frame (f);
      EXPECT_EQ (get_frame_id (g).stack_addr, STACK + 8);
      EXPECT_EQ (get_frame_id (f).stack_addr, STACK + 8);
      EXPECT_EQ (get_frame_register_unsigned (g, SP_REGNUM), STACK);
      EXPECT_EQ (get_frame_register_unsigned (f, SP_REGNUM), STACK);
      EXPECT_EQ (get_frame_register_unsigned (m, SP_REGNUM), STACK + 8);
      EXPECT_EQ (get_frame_arch (g), m_arch);

      /* Other registers pass through the artificial frames.  */
      EXPECT_TRUE (value_entirely_unavailable
		     (frame_unwind_register_value (f, 3)));
      reinit_frame_cache ();
    }
}

/* The caller's registers and PC, unwound from the innermost frame before
   any frame above it is made (and after its id alone, as at a stop), are
   those of the last artificial frame, not of main.  */
TEST_F (TailcallFrameTest, CallerRegistersFirstSeeTheChain)
{
  for (bool id_first : { false, true })
    {
      SCOPED_TRACE (id_first);
      auto frames = stop_in ("tc_h", "main", "tc_f");
      frame_info_ptr h = get_current_frame ();
      if (id_first)
	{
	  EXPECT_EQ (get_frame_id (h).stack_addr, STACK + 8);
	}
      EXPECT_EQ (frame_unwind_register_unsigned (h, SP_REGNUM), STACK);
      EXPECT_EQ (frame_unwind_register_unsigned (h, PC_REGNUM),
		 tail_site ("tc_g", "tc_h"));
      expect_frames ({ { NORMAL_FRAME, msym_address ("tc_h"), 0 },
		       { TAILCALL_FRAME, tail_site ("tc_g", "tc_h"), 2 },
		       { TAILCALL_FRAME, tail_site ("tc_f", "tc_g"), 1 },
		       { NORMAL_FRAME,
			 call_return_address (m_objf, "main", "tc_f"), 0 } });
      frames.reset ();
      reinit_frame_cache ();
    }
}

/* Two paths from tc_a to tc_h share only their first and last tail
   calls: only those two are shown.  */
TEST_F (TailcallFrameTest, AmbiguousChainShowsItsCertainEnds)
{
  auto frames = stop_in ("tc_h", "main", "tc_a");
  expect_frames ({ { NORMAL_FRAME, msym_address ("tc_h"), 0 },
		   { TAILCALL_FRAME, tail_site ("tc_r", "tc_h"), 2 },
		   { TAILCALL_FRAME, tail_site ("tc_a", "tc_p"), 1 },
		   { NORMAL_FRAME,
		     call_return_address (m_objf, "main", "tc_a"), 0 } });
}

/* A direct call, and paths from tc_b that share nothing, show no
   artificial frames.  */
TEST_F (TailcallFrameTest, NoChainNoFrames)
{
  struct Case
  {
    const char *callee;
    const char *first;
  };
  for (const Case &c : { Case { "tc_two", "tc_two" },
			 Case { "tc_h", "tc_b" } })
    {
      SCOPED_TRACE (c.first);
      auto frames = stop_in (c.callee, "main", c.first);
      expect_frames ({ { NORMAL_FRAME, msym_address (c.callee), 0 },
		       { NORMAL_FRAME,
			 call_return_address (m_objf, "main", c.first), 0 } });
      frames.reset ();
    }
}

} // namespace
