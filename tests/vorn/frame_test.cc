// The frame layer over a synthetic stack: the chain and its stop reasons,
// identities and handles across a discarded cache, the backtrace limit,
// the selected frame, register access in frames and popping, unwinder
// selection, dummy frames, saved-register tables, trampoline frames,
// frame bases, user registers and the integer conversions.

#include "vorn/frame.h"

#include <gtest/gtest.h>

#include "vorn/dummy-frame.h"
#include "vorn/findvar.h"
#include "vorn/frame-base.h"
#include "vorn/frame-unwind.h"
#include "vorn/infrun.h"
#include "vorn/inline-frame.h"
#include "vorn/regcache.h"
#include "vorn/regset.h"
#include "vorn/top.h"
#include "vorn/trad-frame.h"
#include "vorn/tramp-frame.h"
#include "vorn/user-regs.h"
#include "vorn/value.h"
#include "tests/vorn/frame_fixture.h"
#include "tests/vorn/startup_env.h"
#include "tests/vorn/test_errors.h"

using namespace frame_fixture;

namespace {

// Builds small synthetic stacks of linked frame pointers and checks what the frame layer makes of
// them. Most tests call build_stack, which lays out the words and registers, and then walk, look
// up, write or pop frames through the public functions. Expected values come from bp_of and pc_of
// for a level. Tests change target.regs and stack words directly, so they drop cached registers or
// frames before asking again. Those that install another architecture in target.frame_arch put
// arch () back at their end.
class FrameTest : public frames_test
{
};

TEST_F (FrameTest, TheChainFollowsTheSavedFramePointers)
{
  build_stack (4);
  frame_info_ptr f = get_current_frame ();
  for (int level = 0; level < 4; level++)
    {
      ASSERT_NE (f, nullptr) << level;
      EXPECT_EQ (frame_relative_level (f), level);
      EXPECT_EQ (get_frame_pc (f), pc_of (level));
      EXPECT_EQ (get_frame_type (f), NORMAL_FRAME);
      // The outermost frame has no identity built from its frame pointer; it carries the fixed
      // outer_frame_id. With four frames this applies to level 3, and levels 0 to 2 have a stack
      // address 16 above their frame pointer.
      if (level < 3)
	EXPECT_EQ (get_frame_id (f), frame_id_build (bp_of (level) + 16, 0));
      else
	EXPECT_EQ (get_frame_id (f), outer_frame_id);
      f = get_prev_frame (f);
    }
  EXPECT_EQ (f, nullptr);

  frame_info_ptr outermost = frame (3);
  EXPECT_EQ (get_frame_unwind_stop_reason (outermost), UNWIND_OUTERMOST);
  EXPECT_STREQ (frame_stop_reason_string (outermost), "outermost");

  /* Unwinding again returns the record made the first time.  */
  EXPECT_EQ (get_prev_frame_always (frame (1)).get (), frame (2).get ());
  EXPECT_EQ (get_prev_frame_always (outermost), nullptr);

  /* The address in the block of a caller is just before its return
     address; the innermost frame's is its PC.  */
  EXPECT_EQ (get_frame_address_in_block (frame (0)), pc_of (0));
  EXPECT_EQ (get_frame_address_in_block (frame (2)), pc_of (2) - 1);
  /* No symbols: the function is unknown, which is an answer.  */
  EXPECT_EQ (get_frame_func (frame (1)), 0u);
  // A caller's stack pointer is its value once the callee has returned: the saved frame pointer
  // and the return address, 8 bytes each, are gone, which gives the callee's frame pointer plus
  // 16.
  EXPECT_EQ (get_frame_sp (frame (1)), bp_of (0) + 16);
}

TEST_F (FrameTest, FramesAreFoundAgainByIdentity)
{
  build_stack (5);
  frame_info_ptr third = frame (3);
  frame_id third_id = get_frame_id (third);
  EXPECT_EQ (frame_find_by_id (third_id).get (), third.get ());
  // The null identity compares unequal even to itself, so a search for it cannot match a frame.
  EXPECT_EQ (frame_find_by_id (null_frame_id), nullptr);
  EXPECT_EQ (frame_find_by_id (frame_id_build (0x12345, 0)), nullptr);

  /* A prepared handle of level 3 finds its frame in the new chain; one of
     level 0 finds the new innermost frame even though its stack moved.  */
  frame_info_ptr inner = get_current_frame ();
  // Both handles must be prepared while their frames still exist, because reinflate has only what
  // was recorded here to search the new chain with.
  third.prepare_reinflate ();
  inner.prepare_reinflate ();
  unsigned int generation = get_frame_cache_generation ();
  target.regs[SP] -= 0x40;
  registers_changed ();
  reinit_frame_cache ();
  EXPECT_GT (get_frame_cache_generation (), generation);
  // Discarding the cache clears outstanding handles. Until reinflate runs, the handle compares
  // equal to null instead of pointing at a freed record.
  EXPECT_EQ (third, nullptr);
  third.reinflate ();
  inner.reinflate ();
  EXPECT_EQ (get_frame_id (third), third_id);
  EXPECT_EQ (frame_relative_level (third), 3);
  EXPECT_EQ (frame_relative_level (inner), 0);

  /* A wild id matches whatever the code address.  */
  EXPECT_EQ (frame_find_by_id (frame_id_build_wild (bp_of (2) + 16)).get (),
	     frame (2).get ());
}

TEST_F (FrameTest, BrokenStacksEndWithTheirReason)
{
  struct Case
  {
    const char *what;
    /* Changes the built 6-frame stack.  */
    std::function<void (stack_target &)> corrupt;
    // Depth of the chain after the damage. The frame at level frames - 1 is the one that carries
    // the stop reason.
    int frames;
    enum unwind_stop_reason reason;
    const char *text;
  };
  // The count shows which frame notices the damage. A frame 3 identical to frame 2 is not added,
  // so frame 2 is last and 3 frames remain. With a wrong but different saved pointer, frame 3 is
  // created and is itself the last, which gives 4. In the unmapped case frame 3 has frame pointer
  // 0x7f9000 and its return address is looked for 8 bytes higher, hence 0x7f9008 in the message.
  const Case cases[] = {
    { "frame 2 links to itself", [] (stack_target &t)
      {
	// Frame 2 now names its own frame pointer and PC as its caller's, so the next unwind would
	// produce frame 2's identity once more and, without a check, never end.
	t.put (bp_of (2), bp_of (2));
	t.put (bp_of (2) + 8, pc_of (2));
      },
      3, UNWIND_SAME_ID,
      "previous frame identical to this frame (corrupt stack?)" },
    { "frame 2's caller lies below it", [] (stack_target &t)
      { t.put (bp_of (2), bp_of (0) - 0x100); },
      4, UNWIND_INNER_ID,
      "previous frame inner to this frame (corrupt stack?)" },
    { "frame 3's frame pointer is unmapped", [] (stack_target &t)
      { t.put (bp_of (2), 0x7f9000); },
      4, UNWIND_MEMORY_ERROR, "Cannot access memory at address 0x7f9008" },
    { "intact", [] (stack_target &) {}, 6, UNWIND_OUTERMOST, "outermost" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      build_stack (6);
      c.corrupt (target);
      // The words were changed behind the frame layer's back, so frames cached from the intact
      // stack must go before the chain is counted.
      reinit_frame_cache ();
      // This has to be fatal: the next line asks for the frame at level frames - 1, which exists
      // only if the depth is right.
      ASSERT_EQ (depth (), c.frames);
      frame_info_ptr last = frame (c.frames - 1);
      EXPECT_EQ (get_frame_unwind_stop_reason (last), c.reason);
      EXPECT_STREQ (frame_stop_reason_string (last), c.text);
    }
}

TEST_F (FrameTest, TheBacktraceLimitBoundsTheUserLevelUnwind)
{
  build_stack (6);
  struct Case
  {
    unsigned int limit;
    int frames;
  };
  // The limit counts the innermost frame too, so 3 leaves levels 0, 1 and 2. From 6 upwards the
  // stack itself is the bound, and the largest unsigned value behaves like any other generous
  // limit.
  const Case cases[] = { { 1, 1 }, { 3, 3 }, { 6, 6 }, { 100, 6 },
			 { UINT_MAX, 6 } };
  for (const Case &c : cases)
    {
      // Declared inside the loop body, so the previous limit comes back at the end of each case.
      scoped_restore restore = make_scoped_restore
	(&user_set_backtrace_options.backtrace_limit, c.limit);
      reinit_frame_cache ();
      EXPECT_EQ (depth (), c.frames) << c.limit;
    }
  /* The real caller is still there.  */
  scoped_restore restore = make_scoped_restore
    (&user_set_backtrace_options.backtrace_limit, 1u);
  // Only the user-level function applies the limit. With a limit of 1 it stops at the innermost
  // frame, while get_prev_frame_always still reaches level 1.
  EXPECT_EQ (get_prev_frame (get_current_frame ()), nullptr);
  EXPECT_NE (get_prev_frame_always (get_current_frame ()), nullptr);
}

TEST_F (FrameTest, NoFramesWithoutAStoppedThread)
{
  build_stack (2);
  EXPECT_TRUE (has_stack_frames ());
  // A running thread has no registers to read, so there are no frames even though the thread is
  // still selected.
  thread->set_executing (true);
  EXPECT_FALSE (has_stack_frames ());
  thread->set_executing (false);

  switch_to_no_thread ();
  EXPECT_FALSE (has_stack_frames ());
  EXPECT_EQ (deprecated_safe_get_selected_frame (), nullptr);
  // With nothing selected, the message passed by the caller becomes the error text, whereas the
  // function checked just before reports the same state as null.
  EXPECT_EQ (error_of ([] { get_selected_frame ("No frame selected"); }),
	     "No frame selected");
  inf->pop_all_targets ();
  EXPECT_EQ (error_of ([] { get_current_frame (); }), "No registers.");
  // Undoes the pop above, so the inferior has its target again when the test ends.
  inf->push_target (&target);
}

TEST (FrameIdTest, ComparisonsAndTexts)
{
  frame_id a = frame_id_build (0x100, 0x10);
  struct Case
  {
    frame_id l, r;
    bool equal;
  };
  // Stack addresses must agree. A code or special address that is absent on one side matches
  // whatever the other side has, so special 5 equals no special, but 4 and 5 differ. The null
  // identity equals nothing, and an unavailable stack does not match a known one.
  const Case cases[] = {
    { a, a, true },
    { a, frame_id_build (0x100, 0x20), false },
    { a, frame_id_build_wild (0x100), true },
    { a, frame_id_build (0x200, 0x10), false },
    { a, frame_id_build_special (0x100, 0x10, 5), true },
    { frame_id_build_special (0x100, 0x10, 4),
      frame_id_build_special (0x100, 0x10, 5), false },
    { null_frame_id, null_frame_id, false },
    { outer_frame_id, outer_frame_id, true },
    { sentinel_frame_id, outer_frame_id, false },
    { frame_id_build_unavailable_stack (0x10), a, false },
  };
  for (const Case &c : cases)
    EXPECT_EQ (c.l == c.r, c.equal) << c.l.to_string () << " "
				    << c.r.to_string ();

  // An exclamation mark means the field is absent. The outer identity does have a special address,
  // whose value happens to be zero, so it is printed in full.
  EXPECT_EQ (outer_frame_id.to_string (),
	     "{stack=<outer>,!code,special=0x0000000000000000}");
  EXPECT_EQ (null_frame_id.to_string (), "{!stack,!code,!special}");
  frame_id inl = a;
  inl.artificial_depth = 2;
  EXPECT_EQ (inl.to_string (),
	     "{stack=0x100,code=0x0000000000000010,!special,artificial=2}");
  // The outer identity counts as valid although it has no numeric stack address; the null one does
  // not.
  EXPECT_TRUE (frame_id_p (outer_frame_id));
  EXPECT_FALSE (frame_id_p (null_frame_id));
  EXPECT_TRUE (frame_id_artificial_p (inl));
}

TEST_F (FrameTest, TheSelectedFrameSurvivesADiscard)
{
  build_stack (5);
  select_frame (frame (2));
  frame_id id2 = get_frame_id (frame (2));

  /* By level, when nothing moved.  */
  reinit_frame_cache ();
  frame_info_ptr sel = get_selected_frame ();
  // Nothing was saved before the discard, so the selection of level 2 is gone and the innermost
  // frame is selected by default.
  EXPECT_EQ (frame_relative_level (sel), 0);

  select_frame (frame (2));
  frame_id saved_id;
  int saved_level;
  // The identity and level are plain data and outlive the cache, which a frame handle does not.
  // They must be taken before the discard below.
  save_selected_frame (&saved_id, &saved_level);
  EXPECT_EQ (saved_level, 2);
  reinit_frame_cache ();
  restore_selected_frame (saved_id, saved_level);
  EXPECT_EQ (frame_relative_level (get_selected_frame ()), 2);

  /* The stack grew by one frame under it: found by identity.  */
  target.put (bp_of (0) - 0x100, bp_of (0));
  // Together with the word before it, this forms a new innermost frame that returns to the old
  // frame 0. Each old level goes up by one: the frame saved as level 2 is now level 3, and level 2
  // is a different frame. Restoring by level alone would therefore select the wrong one.
  target.put (bp_of (0) - 0x100 + 8, pc_of (0));
  target.regs[BP] = bp_of (0) - 0x100;
  target.regs[IP] = 0x5000;
  registers_changed ();
  restore_selected_frame (saved_id, saved_level);
  sel = get_selected_frame ();
  EXPECT_EQ (frame_relative_level (sel), 3);
  EXPECT_EQ (get_frame_id (sel), id2);

  /* Innermost selected: level -1, no identity.  */
  select_frame (get_current_frame ());
  save_selected_frame (&saved_id, &saved_level);
  EXPECT_EQ (saved_level, -1);
  EXPECT_FALSE (frame_id_p (saved_id));
}

TEST_F (FrameTest, RegistersOfFramesComeFromWhereTheirCalleeSavedThem)
{
  build_stack (4);
  /* Frame 0's registers are the thread's; frame 2's r3 is on frame 1's
     stack.  */
  EXPECT_EQ (get_frame_register_unsigned (frame (0), R3),
	     0x3333444455556666u);
  // E3 is the low half of R3, so 0x3333444455556666 reads as 0x55556666.
  EXPECT_EQ (get_frame_register_unsigned (frame (0), E3), 0x55556666u);
  EXPECT_EQ (get_frame_register_unsigned (frame (2), R3), 0x302u);
  struct value *r3 = get_frame_register_value (frame (2), R3);
  EXPECT_EQ (VALUE_LVAL (r3), lval_memory);
  EXPECT_EQ (value_address (r3), bp_of (1) - 8);

  int optimized, lval, realnum;
  CORE_ADDR addr;
  // This function takes the callee and describes its caller's register. Asking frame 1 about r3
  // therefore gives the slot 8 bytes below frame 1's frame pointer, the same address that frame
  // 2's own value reported above.
  frame_register_unwind_location (frame (1), R3, &optimized, &lval, &addr,
				  &realnum);
  EXPECT_EQ (lval, lval_memory);
  EXPECT_EQ (addr, bp_of (1) - 8);

  /* A run of bytes across registers, from inside the first.  */
  struct Case
  {
    int regnum;
    CORE_ADDR offset;
    size_t len;
    std::vector<vorn_byte> bytes;
  };
  // Each byte has a distinct value, and in little-endian order they lie in memory as 1 to 8 and
  // 0x11 to 0x18, so a wrong offset or register shows in the result.
  target.regs[BP] = 0x0807060504030201;
  target.regs[R3] = 0x1817161514131211;
  registers_changed ();
  // The first read takes the last 4 bytes of BP and goes on into all 8 of R3. An offset beyond the
  // named register moves on to later ones: offset 10 from the 8-byte SP is offset 2 in BP, which
  // starts with byte 3.
  const Case cases[] = {
    { BP, 4, 12, { 5, 6, 7, 8, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
		   0x18 } },
    { SP, 10, 4, { 3, 4, 5, 6 } },
    { R3, 0, 2, { 0x11, 0x12 } },
  };
  for (const Case &c : cases)
    {
      std::vector<vorn_byte> buf (c.len);
      int opt, unavail;
      EXPECT_TRUE (get_frame_register_bytes (get_current_frame (), c.regnum,
					     c.offset, buf, &opt, &unavail));
      EXPECT_EQ (buf, c.bytes) << c.regnum << "+" << c.offset;
    }
  // From BP to the last register there are 8 bytes of BP, 8 of R3 and 4 of E3. One more than these
  // 20 makes the request run off the register file.
  std::vector<vorn_byte> too_long (8 + 8 + 4 + 1);
  int opt, unavail;
  EXPECT_EQ (error_of ([&]
    {
      get_frame_register_bytes (get_current_frame (), BP, 0, too_long, &opt,
				&unavail);
    }),
    "Bad debug information detected: Attempt to read 21 bytes from "
    "registers.");
}

TEST_F (FrameTest, WritesGoWhereTheRegisterLives)
{
  build_stack (4);
  vorn_byte buf[8];

  /* Frame 2's r3 lives on frame 1's stack.  */
  store_unsigned_integer (buf, 8, BFD_ENDIAN_LITTLE, 0xabcd);
  // The write goes to the stack slot where frame 1 saved the register. Frame 2 sees the new value,
  // and the thread's current r3 is not the target.
  put_frame_register (frame (2), R3, buf);
  EXPECT_EQ (target.get (bp_of (1) - 8), 0xabcdu);

  /* Frame 0's r3 is the thread's.  */
  store_unsigned_integer (buf, 8, BFD_ENDIAN_LITTLE, 0x1234);
  put_frame_register (frame (0), R3, buf);
  EXPECT_EQ (target.regs[R3], 0x1234u);

  /* The pseudo register writes the low half of r3 only.  */
  target.regs[R3] = 0x1111111122222222;
  registers_changed ();
  store_unsigned_integer (buf, 4, BFD_ENDIAN_LITTLE, 0x99);
  put_frame_register_bytes (get_current_frame (), E3, 0, { buf, 4 });
  EXPECT_EQ (target.regs[R3], 0x1111111100000099u);

  /* The caller's stack pointer is a computed constant.  */
  EXPECT_EQ (error_of ([&] { put_frame_register (frame (1), SP, buf); }),
	     "Attempt to assign to an unmodifiable value.");
}

TEST_F (FrameTest, PoppingAFrameMakesItsCallerInnermost)
{
  build_stack (4);
  // Popping writes the caller's unwound registers into the thread. R3 becomes 0x301, the value
  // frame 0 had saved for frame 1, and the chain shrinks from 4 frames to 3.
  frame_pop (get_current_frame ());
  EXPECT_EQ (target.regs[IP], pc_of (1));
  EXPECT_EQ (target.regs[BP], bp_of (1));
  EXPECT_EQ (target.regs[R3], 0x301u);
  EXPECT_EQ (get_frame_pc (get_current_frame ()), pc_of (1));
  EXPECT_EQ (depth (), 3);

  build_stack (1);
  EXPECT_EQ (error_of ([] { frame_pop (get_current_frame ()); }),
	     "Cannot pop the initial frame.");
}

/* Sniffers for the selection tests, by name.  */
std::vector<std::string> sniffed;

// Returning 0 declines the frame, so the search goes on to the next unwinder.
int
record_sniffer (const frame_unwind *self, frame_info_ptr, void **)
{
  sniffed.push_back (self->name);
  return 0;
}

// Throws the one kind of error that the search treats as a refusal, so unwinders after this one
// still get their turn.
int
unavailable_sniffer (const frame_unwind *self, frame_info_ptr, void **)
{
  sniffed.push_back (self->name);
  throw_error (NOT_AVAILABLE_ERROR, "PC not available");
}

// Throws an ordinary error, which ends the search and reaches whoever asked for the frame.
int
failing_sniffer (const frame_unwind *self, frame_info_ptr, void **)
{
  sniffed.push_back (self->name);
  error ("cannot read the code");
}

// Entries differ only in name and sniffer. They share the frame-pointer identity and register
// functions, so whichever one claims a frame can unwind the synthetic stack.
#define TEST_UNWINDER(NAME, SNIFFER) \
  { NAME, NORMAL_FRAME, default_frame_unwind_stop_reason, fp_this_id, \
    fp_prev_register, nullptr, SNIFFER, nullptr, nullptr }

const frame_unwind unwinder_a = TEST_UNWINDER ("A", record_sniffer);
const frame_unwind unwinder_b = TEST_UNWINDER ("B", record_sniffer);
const frame_unwind unwinder_x = TEST_UNWINDER ("X", unavailable_sniffer);
const frame_unwind unwinder_y = TEST_UNWINDER ("Y", failing_sniffer);
// Its sniffer accepts whatever frame it is offered, so this one serves as the catch-all.
const frame_unwind unwinder_z = TEST_UNWINDER ("Z", default_frame_sniffer);

TEST_F (FrameTest, UnwindersAreTriedInTableOrder)
{
  vornarch *a = make_arch ();
  // Prepending places an unwinder after the built-in ones but before those already added. A
  // followed by B therefore gives the order B, A, while X and Y keep the order in which they were
  // appended.
  frame_unwind_prepend_unwinder (a, &unwinder_a);
  frame_unwind_append_unwinder (a, &unwinder_x);
  frame_unwind_prepend_unwinder (a, &unwinder_b);
  frame_unwind_append_unwinder (a, &unwinder_y);
  std::vector<std::string> names;
  for (const frame_unwind *u : frame_unwinders (a))
    names.push_back (u->name);
  EXPECT_EQ (names, (std::vector<std::string> { "dummy", "dwarf2 tailcall",
						"inline", "B", "A", "X",
						"Y" }));

  /* A refusal for lack of registers passes on; a plain error stops the
     search, and the next request searches again.  */
  target.frame_arch = a;
  build_stack (2);
  sniffed.clear ();
  EXPECT_EQ (error_of ([] { get_frame_type (get_current_frame ()); }),
	     "cannot read the code");
  // Y is present although X threw before it, which shows that the availability error did not end
  // the search.
  EXPECT_EQ (sniffed, (std::vector<std::string> { "B", "A", "X", "Y" }));
  sniffed.clear ();
  EXPECT_EQ (error_of ([] { get_frame_type (get_current_frame ()); }),
	     "cannot read the code");
  // The failed search left no half-chosen unwinder on the frame: all four sniffers were asked
  // again, starting from B.
  EXPECT_EQ (sniffed.size (), 4u);

  /* Nothing claims: the architecture lacks its catch-all.  */
  vornarch *bare = make_arch ();
  target.frame_arch = bare;
  registers_changed ();
  reinit_frame_cache ();
  EXPECT_NE (internal_error_of ([] { get_frame_type (get_current_frame ()); })
	       .find ("frame_unwind_find_by_frame failed"), std::string::npos);
  // An unwinder may be added after a failed search; dropping the cached frame makes the next
  // request use the longer table.
  frame_unwind_append_unwinder (bare, &unwinder_z);
  reinit_frame_cache ();
  EXPECT_TRUE (frame_unwinder_is (get_current_frame (), &unwinder_z));
  target.frame_arch = arch ();
}

TEST_F (FrameTest, ValueBuildersUseTheCallersRegisterLayout)
{
  build_stack (2);
  frame_info_ptr f = get_current_frame ();
  /* Five significant bytes in a four-byte register keep the low four.  */
  struct value *v = frame_unwind_got_constant (f, E3, 0x1122334455);
  EXPECT_EQ (VALUE_LVAL (v), not_lval);
  EXPECT_EQ (extract_unsigned_integer (value_contents (v).data (), 4,
				       BFD_ENDIAN_LITTLE), 0x22334455u);
  // Says that the caller's IP is held in this frame's R3. The value refers to R3, the register to
  // be read, not to IP, and its contents are fetched only when value_as_long needs them.
  v = frame_unwind_got_register (f, IP, R3);
  EXPECT_TRUE (value_lazy (v));
  EXPECT_EQ (VALUE_REGNUM (v), R3);
  EXPECT_EQ (value_as_long (v), 0x3333444455556666);
  EXPECT_TRUE (value_optimized_out (frame_unwind_got_optimized (f, R3)));
}

TEST_F (FrameTest, DummyFramesUnwindToTheRegistersSavedAtTheCall)
{
  build_stack (3);
  /* A call pushed at frame 0: the saved state is the thread's now; then
     the thread runs the called function at a new PC, with a stack whose
     innermost frame is the dummy frame.  */
  infcall_suspend_state *state = save_infcall_suspend_state ().release ();
  target.regs[IP] = 0x9000;
  target.regs[SP] = 0x6f0000;
  registers_changed ();
  frame_id dummy_id = frame_id_build (0x6f0000, 0x9000);
  dummy_frame_push (state, &dummy_id, thread);

  std::vector<std::string> order;
  // The destructors are passed as plain function pointers, so their lambdas cannot capture
  // anything. A static pointer lets them reach the local log.
  static std::vector<std::string> *log;
  log = &order;
  auto dtor_a = [] (void *, int popped)
    { log->push_back (std::string ("A") + (popped ? "1" : "0")); };
  auto dtor_b = [] (void *, int popped)
    { log->push_back (std::string ("B") + (popped ? "1" : "0")); };
  register_dummy_frame_dtor (dummy_id, thread, dtor_a, nullptr);
  register_dummy_frame_dtor (dummy_id, thread, dtor_b, nullptr);
  EXPECT_EQ (find_dummy_frame_dtor (dtor_a, nullptr), 1);

  // The dummy frame is recognised because the thread's stack pointer and PC equal the pair in the
  // pushed identity.
  frame_info_ptr f = get_current_frame ();
  EXPECT_EQ (get_frame_type (f), DUMMY_FRAME);
  EXPECT_EQ (get_frame_id (f), dummy_id);
  EXPECT_EQ (get_frame_base_address (f), 0u);
  frame_info_ptr caller = get_prev_frame (f);
  ASSERT_NE (caller, nullptr);
  EXPECT_EQ (get_frame_pc (caller), pc_of (0));

  std::string listing = run ("maintenance print dummy-frames");
  EXPECT_NE (listing.find (": id={stack=0x6f0000,code=0x0000000000009000,"
			   "!special}, ptid=4100.4100.0\n"),
	     std::string::npos) << listing;

  // Popping a dummy frame puts the saved registers back, runs its destructors with popped set to
  // 1, the latest registered first, and removes the entry, so the listing is empty afterwards.
  frame_pop (get_current_frame ());
  EXPECT_EQ (order, (std::vector<std::string> { "B1", "A1" }));
  EXPECT_EQ (find_dummy_frame_dtor (dtor_a, nullptr), 0);
  EXPECT_EQ (target.regs[IP], pc_of (0));
  EXPECT_EQ (get_frame_type (get_current_frame ()), NORMAL_FRAME);
  EXPECT_EQ (run ("maintenance print dummy-frames"), "");

  /* Discarding runs the clean-ups with 0 and restores nothing; an
     unknown key is no error.  */
  order.clear ();
  dummy_frame_push (save_infcall_suspend_state ().release (), &dummy_id, thread);
  register_dummy_frame_dtor (dummy_id, thread, dtor_a, nullptr);
  target.regs[IP] = 0x9000;
  dummy_frame_discard (frame_id_build (1, 2), thread);
  dummy_frame_discard (dummy_id, thread);
  // Only the A registered for this second push runs. The earlier destructors went with the popped
  // entry, although the identity is the same.
  EXPECT_EQ (order, (std::vector<std::string> { "A0" }));
  EXPECT_EQ (target.regs[IP], 0x9000u);
}

TEST_F (FrameTest, SavedRegisterMaps)
{
  build_stack (2);
  // Slot i is 8 bytes wide and holds 0xa0 + i, so a value read through a map tells which slot it
  // came from.
  for (int i = 0; i < 8; i++)
    target.put (0x5000 + 8 * i, 0xa0 + i);
  struct Case
  {
    const char *what;
    // Entries give a count, a first register and a slot size, and a zero count ends the map. A
    // skip entry moves the offset without describing a register.
    std::vector<regcache_map_entry> map;
    size_t size;
    /* The rule each register ends with: 'r' unchanged, 'a' at the
       address, 'v' a value.  */
    std::string rules;
    std::vector<CORE_ADDR> where;
  };
  // In the first map IP and SP take offsets 0 and 8, the gap covers 16 to 23, and R3 would start
  // at 24, the end of the block, so it is left alone. In the third, a 4-byte slot cannot stand for
  // an 8-byte register, so it is read and widened; the second slot at 0x5004 holds the zero upper
  // half of the first word.
  const Case cases[] = {
    { "a gap between runs, the last beyond the block",
      { { 2, IP, 8 }, { 1, REGCACHE_MAP_SKIP, 8 }, { 1, R3, 8 }, { 0, 0, 0 } },
      24, "aarr", { 0x5000, 0x5008 } },
    { "a run that starts inside the block is mapped whole",
      { { 4, IP, 8 }, { 0, 0, 0 } }, 16, "aaaa",
      { 0x5000, 0x5008, 0x5010, 0x5018 } },
    { "narrow slots are read as values",
      { { 2, IP, 4 }, { 0, 0, 0 } }, 8, "vv", { 0xa0, 0 } },
    { "narrow slots in unreadable memory stay as they were",
      { { 1, REGCACHE_MAP_SKIP, 0x1000 }, { 1, IP, 4 }, { 0, 0, 0 } }, 0x2000,
      "r", {} },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      reinit_frame_cache ();
      frame_info_ptr f = get_current_frame ();
      trad_frame_cache *cache = trad_frame_cache_zalloc (f);
      trad_frame_set_reg_regmap (cache, c.map.data (), 0x5000, c.size);
      for (size_t r = 0; r < c.rules.size (); r++)
	{
	  struct value *v = trad_frame_get_register (cache, f, r);
	  switch (c.rules[r])
	    {
	    case 'r':
	      EXPECT_EQ (VALUE_LVAL (v), lval_register) << r;
	      EXPECT_EQ (VALUE_REGNUM (v), (int) r);
	      break;
	    case 'a':
	      EXPECT_EQ (VALUE_LVAL (v), lval_memory) << r;
	      EXPECT_EQ (value_address (v), c.where[r]);
	      break;
	    case 'v':
	      EXPECT_EQ (VALUE_LVAL (v), not_lval) << r;
	      if (r == 0)
		{
		  // Reads all 8 bytes, so the check also covers the zero extension of the 4-byte slot.
		  EXPECT_EQ (extract_unsigned_integer
			       (value_contents (v).data (), 8,
				BFD_ENDIAN_LITTLE), 0xa0u);
		}
	      break;
	    }
	}
    }

  reinit_frame_cache ();
  frame_info_ptr f = get_current_frame ();
  trad_frame_cache *cache = trad_frame_cache_zalloc (f);
  trad_frame_set_reg_value (cache, R3, 77);
  vorn_byte bytes[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
  trad_frame_set_reg_value_bytes (cache, BP, bytes);
  // Changes the caller's buffer after the call; the 1 expected below proves that the cache kept
  // its own copy.
  bytes[0] = 0;
  struct value *r3 = trad_frame_get_register (cache, f, R3);
  EXPECT_EQ (value_as_long (r3), 77);
  struct value *bp = trad_frame_get_register (cache, f, BP);
  EXPECT_EQ (value_contents (bp)[0], 1);
  trad_frame_saved_reg *regs = trad_frame_alloc_saved_regs (f);
  regs[SP].set_unknown ();
  EXPECT_TRUE (value_optimized_out (trad_frame_get_prev_register (f, regs,
								  SP)));
}

/* A trampoline of three 4-byte instructions, the middle one's low byte
   any register.  */
int tramp_inits;

// The identity uses the address where the trampoline starts, passed as func, so it is the same
// wherever in the trampoline the thread stopped. The caller's PC is to be read from memory at
// 0x6008.
void
tramp_init (const struct tramp_frame *, frame_info_ptr this_frame,
	    trad_frame_cache *cache, CORE_ADDR func)
{
  tramp_inits++;
  trad_frame_set_id (cache, frame_id_build (0x6000, func));
  trad_frame_set_reg_addr (cache, IP, 0x6008);
}

// Each pair is an instruction and the mask of bits that must match. Under 0xffffff00 the word
// 0x22222217 becomes 0x22222200 and is accepted. The sentinel ends the pattern.
const tramp_frame test_tramp = {
  SIGTRAMP_FRAME, 4,
  { { 0x11111111, 0xffffffff }, { 0x22222200, 0xffffff00 },
    { 0x33333333, 0xffffffff }, { (ULONGEST) TRAMP_SENTINEL_INSN, 0 } },
  tramp_init, nullptr,
};

TEST_F (FrameTest, TrampolinesAreRecognisedByTheirCode)
{
  vornarch *a = make_arch ();
  // The trampoline unwinder has to come before the frame-pointer one, which would otherwise claim
  // these frames as normal.
  tramp_frame_prepend_unwinder (a, &test_tramp);
  frame_unwind_append_unwinder (a, &fp_unwinder);
  target.frame_arch = a;
  target.put (0x8000, 0x11111111, 4);
  target.put (0x8004, 0x22222217, 4);
  target.put (0x8008, 0x33333333, 4);
  target.put (0x6008, pc_of (1));

  struct Case
  {
    CORE_ADDR pc;
    enum frame_type type;
  };
  // The PC may be at any of the three instructions, so matching also tries starts before it:
  // 0x8004 belongs to the trampoline at 0x8000. The address just past the last instruction does
  // not match.
  const Case cases[] = {
    { 0x8004, SIGTRAMP_FRAME }, { 0x8000, SIGTRAMP_FRAME },
    { 0x8008, SIGTRAMP_FRAME }, { 0x800c, NORMAL_FRAME },
    /* Straddling unreadable memory is no error.  */
    { 0x7ffc, NORMAL_FRAME },
  };
  for (const Case &c : cases)
    {
      build_stack (2);
      target.regs[IP] = c.pc;
      registers_changed ();
      EXPECT_EQ (get_frame_type (get_current_frame ()), c.type) << c.pc;
    }

  build_stack (2);
  target.regs[IP] = 0x8004;
  registers_changed ();
  // The cases above have already run the initialiser, so counting starts again here.
  tramp_inits = 0;
  frame_info_ptr f = get_current_frame ();
  EXPECT_EQ (get_frame_id (f), frame_id_build (0x6000, 0x8000));
  EXPECT_EQ (get_frame_pc (get_prev_frame_always (f)), pc_of (1));
  // Asks for a second register after the identity and the PC; the count stays at 1 because all
  // three use the same cache.
  get_frame_register_unsigned (get_prev_frame_always (f), R3);
  EXPECT_EQ (tramp_inits, 1);
  target.frame_arch = arch ();
}

CORE_ADDR
base_of_ten (frame_info_ptr, void **)
{
  return 10;
}

const frame_base ten_base = { nullptr, base_of_ten, base_of_ten,
			      base_of_ten };
const frame_base *
offer_nothing (frame_info_ptr)
{
  return nullptr;
}
const frame_base *
offer_ten (frame_info_ptr)
{
  return &ten_base;
}

TEST_F (FrameTest, FrameBasesComeFromSniffersOrTheDefault)
{
  build_stack (3);
  frame_info_ptr f = frame (1);
  // With no sniffer the three base addresses fall back to the stack address of the frame's
  // identity, the frame pointer plus 16.
  EXPECT_EQ (get_frame_base_address (f), bp_of (1) + 16);
  EXPECT_EQ (get_frame_locals_address (f), bp_of (1) + 16);
  EXPECT_EQ (get_frame_args_address (f), bp_of (1) + 16);

  vornarch *a = make_arch ();
  frame_unwind_append_unwinder (a, &fp_unwinder);
  // The first sniffer returns null, which passes the question to the next one. The 10 expected
  // below can only come from the second.
  frame_base_append_sniffer (a, offer_nothing);
  frame_base_append_sniffer (a, offer_ten);
  target.frame_arch = a;
  build_stack (3);
  EXPECT_EQ (get_frame_args_address (frame (1)), 10u);
  target.frame_arch = arch ();
}

TEST_F (FrameTest, UserRegistersFollowTheCookedOnes)
{
  build_stack (3);
  vornarch *a = arch ();
  struct Case
  {
    const char *name;
    int len;
    int regnum;
  };
  // Numbers from NREGS on are the user registers. A length of -1 takes the whole string, while 2
  // makes "spx" match as "sp". The match is case-sensitive, so "PC" is unknown.
  const Case cases[] = {
    { "sp", -1, SP },	/* The architecture's register hides "sp".  */
    { "spx", 2, SP },
    { "fp", -1, NREGS },
    { "pc", -1, NREGS + 1 },
    { "ps", -1, NREGS + 3 },
    { "e3", -1, E3 },
    { "PC", -1, -1 },
    { "nothing", -1, -1 },
  };
  for (const Case &c : cases)
    EXPECT_EQ (user_reg_map_name_to_regnum (a, c.name, c.len), c.regnum)
      << c.name;
  EXPECT_STREQ (user_reg_map_regnum_to_name (a, NREGS + 1), "pc");
  EXPECT_EQ (user_reg_map_regnum_to_name (a, NREGS + 4), nullptr);
  EXPECT_EQ (user_reg_map_regnum_to_name (a, -1), nullptr);

  /* "fp" without such a register is the frame base; "pc" is the PC
     register.  */
  frame_info_ptr f = frame (1);
  EXPECT_EQ ((CORE_ADDR) value_as_address (value_of_register (NREGS, f)),
	     bp_of (1) + 16);
  EXPECT_EQ ((CORE_ADDR) value_as_address (value_of_register (NREGS + 1, f)),
	     pc_of (1));
  EXPECT_EQ (error_of ([&] { value_of_register (NREGS + 3, f); }),
	     "Standard register ``$ps'' is not available for this target");
  // Only the architecture's own registers, 0 to 4, have an address form here; NREGS is 5, the
  // first user register, and is refused.
  EXPECT_EQ (error_of ([&] { address_from_register (NREGS, f); }),
	     "Invalid register #5, expecting 0 <= # < 5");
}

TEST (IntegerConversionTest, ExtractStoreAndCopy)
{
  // One byte more than the widest supported integer, so the same array serves the valid reads and
  // the refused one.
  const vorn_byte ff[9] = { 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
			    0xff };
  EXPECT_EQ (extract_signed_integer (ff, 8, BFD_ENDIAN_LITTLE), -1);
  EXPECT_EQ (extract_unsigned_integer (ff, 8, BFD_ENDIAN_BIG),
	     18446744073709551615u);
  EXPECT_EQ (error_of ([&] { extract_unsigned_integer (ff, 9,
						       BFD_ENDIAN_BIG); }),
	     "That operation is not available on integers of more than 8 "
	     "bytes.");

  struct Case
  {
    std::vector<vorn_byte> source;
    int dest_size;
    bool is_signed;
    enum bfd_endian order;
    std::vector<vorn_byte> dest;
  };
  // The sign comes from the most significant byte, which is last in little-endian order: 00 80 is
  // negative and is filled with ff, 80 00 is not. Narrowing keeps the low-order bytes, the first
  // two in little-endian order and the last two in big-endian order.
  const Case cases[] = {
    { { 0x00, 0x80 }, 4, true, BFD_ENDIAN_LITTLE, { 0x00, 0x80, 0xff, 0xff } },
    { { 0x80, 0x00 }, 4, true, BFD_ENDIAN_LITTLE, { 0x80, 0x00, 0x00, 0x00 } },
    { { 0x80, 0x00 }, 4, true, BFD_ENDIAN_BIG, { 0xff, 0xff, 0x80, 0x00 } },
    { { 0x00, 0x80 }, 4, false, BFD_ENDIAN_LITTLE,
      { 0x00, 0x80, 0x00, 0x00 } },
    { { 1, 2, 3, 4 }, 2, false, BFD_ENDIAN_LITTLE, { 1, 2 } },
    { { 1, 2, 3, 4 }, 2, false, BFD_ENDIAN_BIG, { 3, 4 } },
  };
  for (const Case &c : cases)
    {
      // The filler differs from every expected byte, so a byte that the copy failed to write would
      // show.
      std::vector<vorn_byte> dest (c.dest_size, 0xee);
      copy_integer_to_size (dest.data (), c.dest_size, c.source.data (),
			    c.source.size (), c.is_signed, c.order);
      EXPECT_EQ (dest, c.dest);
    }

  std::vector<vorn_byte> big (16, 0);
  big[15] = 7;
  LONGEST val = 0;
  EXPECT_EQ (extract_long_unsigned_integer (big.data (), 16, BFD_ENDIAN_BIG,
					    &val), 1);
  EXPECT_EQ (val, 7);
  // Byte 3 lies in the upper half of the 16 bytes, so the number no longer fits in 64 bits and the
  // function returns 0 instead of a truncated value.
  big[3] = 1;
  EXPECT_EQ (extract_long_unsigned_integer (big.data (), 16, BFD_ENDIAN_BIG,
					    &val), 0);

  vorn_byte out[12];
  store_signed_integer (out, 12, BFD_ENDIAN_LITTLE, -1);
  EXPECT_EQ (std::vector<vorn_byte> (out, out + 12),
	     std::vector<vorn_byte> (12, 0xff));
  // The argument is 64 one bits, but the destination has 12 bytes. An unsigned store fills the
  // extra high-order bytes with zeros, and in big-endian order those are the first four.
  store_unsigned_integer (out, 12, BFD_ENDIAN_BIG, (ULONGEST) -1);
  EXPECT_EQ (std::vector<vorn_byte> (out, out + 4),
	     std::vector<vorn_byte> (4, 0));
}

TEST_F (FrameTest, DebugOutputTracesTheUnwind)
{
  build_stack (2);
  scoped_restore restore = make_scoped_restore (&frame_debug, true);
  // Frames cached with tracing off would be returned without being unwound again, and the log
  // would lack the lines looked for.
  reinit_frame_cache ();
  string_file out;
  {
    // The inner scope puts the old log stream back before the text is read, and well before the
    // string file it points to is destroyed.
    scoped_restore save = make_scoped_restore (&vorn_stdlog,
					      (ui_file *) &out);
    get_current_frame ();
    get_prev_frame (get_current_frame ());
  }
  frame_debug = false;
  std::string text = out.string ();
  EXPECT_NE (text.find ("[frame] get_prev_frame_always_1: this_frame=0"),
	     std::string::npos) << text;
  EXPECT_NE (text.find ("trying unwinder \"dummy\""), std::string::npos);
  EXPECT_NE (text.find ("trying unwinder \"fp\""), std::string::npos);
  EXPECT_NE (text.find ("  -> {stack=<outer>,!code,special="),
	     std::string::npos) << text;
}

} // namespace
