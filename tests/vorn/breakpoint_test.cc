// The breakpoint machinery without a process: the decision table of stop
// chains, the order and duplicates of the global location list, the
// shadows that hide planted instructions from memory transfers, and the
// clauses after a location.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/bp-internal.h"
#include "vorn/breakpoint.h"
#include "vorn/progspace.h"
#include "vorn/symtab.h"
#include "tests/vorn/test_errors.h"

namespace {

/* A breakpoint of any kind that is never installed.  */
struct plain_breakpoint : public breakpoint
{
  explicit plain_breakpoint (bptype t) : breakpoint (nullptr, t) {}
};

/* A record of a stop at a location of a breakpoint of kind TYPE.  */
struct one_record
{
  explicit one_record (bptype type, bp_loc_type loc_type
				      = bp_loc_software_breakpoint)
    : b (type)
  {
    // The location, the record and the breakpoint all refer to each other by address, so a
    // one_record must stay where it was built. A copy's pointers would still lead to the
    // original's breakpoint.
    loc = new bp_location (&b, loc_type);
    bs.bp_location_at = bp_location_ref_ptr (loc);
    bs.breakpoint_at = &b;
  }

  // Declared ahead of bs because members are destroyed in reverse order: the reference to the
  // location in bs goes while the breakpoint it was built with still exists.
  plain_breakpoint b;
  bp_location *loc;
  bpstat bs;
};

// The main action expected of a one-record chain for each way its flags can be set: stop and
// print, stop without print, and neither.
struct what_case
{
  bptype type;
  bpstat_what_main_action stopping_noisy;
  bpstat_what_main_action stopping_silent;
  // SINGLE means a planted instruction has to be stepped over, while the watchpoint kinds have
  // none and give KEEP. The catchpoint row gives SINGLE only because one_record defaults to a
  // software breakpoint location.
  bpstat_what_main_action not_stopping;
};

// Short names for the actions that recur, so that a row reads as noisy, silent, not stopping. The
// longjmp and step-resume actions are spelled out where they occur.
const bpstat_what_main_action KEEP = BPSTAT_WHAT_KEEP_CHECKING;
const bpstat_what_main_action SINGLE = BPSTAT_WHAT_SINGLE;
const bpstat_what_main_action NOISY = BPSTAT_WHAT_STOP_NOISY;
const bpstat_what_main_action SILENT = BPSTAT_WHAT_STOP_SILENT;

/* Every kind but the tracepoints, which never stop.  */
const what_case what_cases[] = {
  { bp_none, KEEP, KEEP, KEEP },
  { bp_breakpoint, NOISY, SILENT, SINGLE },
  { bp_hardware_breakpoint, NOISY, SILENT, SINGLE },
  { bp_single_step, NOISY, SILENT, SINGLE },
  { bp_until, NOISY, SILENT, SINGLE },
  { bp_finish, NOISY, SILENT, SINGLE },
  { bp_watchpoint, NOISY, SILENT, KEEP },
  { bp_hardware_watchpoint, NOISY, SILENT, KEEP },
  { bp_read_watchpoint, NOISY, SILENT, KEEP },
  { bp_access_watchpoint, NOISY, SILENT, KEEP },
  { bp_longjmp, BPSTAT_WHAT_SET_LONGJMP_RESUME,
    BPSTAT_WHAT_SET_LONGJMP_RESUME, SINGLE },
  { bp_longjmp_resume, BPSTAT_WHAT_CLEAR_LONGJMP_RESUME,
    BPSTAT_WHAT_CLEAR_LONGJMP_RESUME, SINGLE },
  { bp_longjmp_call_dummy, BPSTAT_WHAT_SET_LONGJMP_RESUME,
    BPSTAT_WHAT_SET_LONGJMP_RESUME, SINGLE },
  { bp_exception, BPSTAT_WHAT_SET_LONGJMP_RESUME,
    BPSTAT_WHAT_SET_LONGJMP_RESUME, SINGLE },
  { bp_exception_resume, BPSTAT_WHAT_CLEAR_LONGJMP_RESUME,
    BPSTAT_WHAT_CLEAR_LONGJMP_RESUME, SINGLE },
  { bp_step_resume, BPSTAT_WHAT_STEP_RESUME, BPSTAT_WHAT_STEP_RESUME,
    SINGLE },
  { bp_hp_step_resume, BPSTAT_WHAT_HP_STEP_RESUME,
    BPSTAT_WHAT_HP_STEP_RESUME, SINGLE },
  { bp_watchpoint_scope, SINGLE, SINGLE, SINGLE },
  { bp_call_dummy, SILENT, SILENT, SILENT },
  { bp_std_terminate, SILENT, SILENT, SILENT },
  { bp_shlib_event, NOISY, SILENT, SINGLE },
  { bp_thread_event, SINGLE, SINGLE, SINGLE },
  { bp_overlay_event, SINGLE, SINGLE, SINGLE },
  { bp_longjmp_master, SINGLE, SINGLE, SINGLE },
  { bp_std_terminate_master, SINGLE, SINGLE, SINGLE },
  { bp_exception_master, SINGLE, SINGLE, SINGLE },
  { bp_catchpoint, NOISY, SILENT, SINGLE },
  { bp_dprintf, SILENT, SILENT, SINGLE },
  { bp_jit_event, SINGLE, SINGLE, SINGLE },
  { bp_gnu_ifunc_resolver, SINGLE, SINGLE, SINGLE },
  { bp_gnu_ifunc_resolver_return, KEEP, KEEP, KEEP },
};

TEST (BpstatWhat, EveryKindDecidesByItsStopAndPrintFlags)
{
  // Each kind is tried with three flag settings. For bp_watchpoint, stop 1 print 1 must give
  // NOISY, stop 1 print 0 SILENT, and 0 0 KEEP.
  for (const what_case &c : what_cases)
    {
      SCOPED_TRACE (bptype_string (c.type));
      struct { char stop, print; bpstat_what_main_action expected; } flags[]
	= { { 1, 1, c.stopping_noisy }, { 1, 0, c.stopping_silent },
	    { 0, 0, c.not_stopping } };
      for (const auto &f : flags)
	{
	  // Built anew for each setting, so that no flag or link carries over from the one before.
	  one_record r (c.type);
	  r.bs.stop = f.stop;
	  r.bs.print = f.print;
	  EXPECT_EQ (bpstat_what (&r.bs).main_action, f.expected)
	    << "stop " << int (f.stop) << " print " << int (f.print);
	}
    }
}

TEST (BpstatWhat, TracepointsAndUnknownKindsAreInternalErrors)
{
  for (bptype t : { bp_tracepoint, bp_fast_tracepoint, bp_static_tracepoint,
		    bp_static_marker_tracepoint })
    {
      one_record r (t, bp_loc_other);
      r.bs.stop = 1;
      EXPECT_EQ (internal_error_of ([&] { bpstat_what (&r.bs); }),
		 "bpstat_what: tracepoint encountered");
    }
  // The table has 31 kinds and the loop above four more, and the value 35 belongs to none of them.
  // A new bptype enumerator could claim it; this number and the one in the bptype_string test
  // would then have to move up.
  one_record r ((bptype) 35, bp_loc_other);
  EXPECT_EQ (internal_error_of ([&] { bpstat_what (&r.bs); }),
	     "bpstat_what: unhandled bptype 35");
}

TEST (BpstatWhat, ACatchpointNotStoppingIsSteppedOverOnlyWhenPlanted)
{
  // Neither record sets stop, so only the location type differs. A software breakpoint leaves an
  // instruction to step over; bp_loc_other leaves nothing in the program, and the check just goes
  // on.
  one_record planted (bp_catchpoint, bp_loc_software_breakpoint);
  EXPECT_EQ (bpstat_what (&planted.bs).main_action, BPSTAT_WHAT_SINGLE);
  one_record other (bp_catchpoint, bp_loc_other);
  EXPECT_EQ (bpstat_what (&other.bs).main_action, BPSTAT_WHAT_KEEP_CHECKING);
}

TEST (BpstatWhat, TheChainTakesTheStrongestActionAndTheLastCallDummy)
{
  // One chain grows through the next pointers, and bpstat_what is always asked from its head. Each
  // added record tests one more step of the ranking.
  one_record silent (bp_breakpoint);
  silent.bs.stop = 1;
  one_record step_resume (bp_step_resume);
  step_resume.bs.stop = 1;
  // The head asks for STOP_SILENT and the next record for STEP_RESUME. The answer stays
  // STOP_SILENT, so a stop outranks a plain step-resume.
  silent.bs.next = &step_resume.bs;
  EXPECT_EQ (bpstat_what (&silent.bs).main_action, BPSTAT_WHAT_STOP_SILENT);

  one_record noisy (bp_breakpoint);
  noisy.bs.stop = noisy.bs.print = 1;
  // The noisy stop comes last and still wins over the silent one at the head: rank decides, not
  // position.
  step_resume.bs.next = &noisy.bs;
  EXPECT_EQ (bpstat_what (&silent.bs).main_action, BPSTAT_WHAT_STOP_NOISY);

  one_record hp (bp_hp_step_resume);
  hp.bs.stop = 1;
  // The high-priority step-resume outranks even a noisy stop, unlike the plain one above.
  noisy.bs.next = &hp.bs;
  EXPECT_EQ (bpstat_what (&silent.bs).main_action,
	     BPSTAT_WHAT_HP_STEP_RESUME);

  // Neither record sets stop, since these two kinds act without it, as their table rows show. Both
  // fill in call_dummy, and the later one in the chain, bp_std_terminate, overwrites the earlier.
  one_record dummy (bp_call_dummy);
  one_record terminate (bp_std_terminate);
  dummy.bs.next = &terminate.bs;
  EXPECT_EQ (bpstat_what (&dummy.bs).call_dummy, STOP_STD_TERMINATE);

  /* A longjmp catcher sets is_longjmp; an exception one does not.  */
  one_record lj (bp_longjmp);
  lj.bs.stop = 1;
  // Both kinds yield BPSTAT_WHAT_SET_LONGJMP_RESUME as the main action, so is_longjmp is what
  // tells the caller which of them was hit.
  EXPECT_TRUE (bpstat_what (&lj.bs).is_longjmp);
  one_record ex (bp_exception);
  ex.bs.stop = 1;
  EXPECT_FALSE (bpstat_what (&ex.bs).is_longjmp);

  /* A record whose breakpoint went away counts for nothing.  */
  one_record gone (bp_breakpoint);
  gone.bs.stop = gone.bs.print = 1;
  // With its breakpoint still there, this record would give STOP_NOISY. The location is left in
  // place, so the null breakpoint_at alone is what makes it count for nothing.
  gone.bs.breakpoint_at = nullptr;
  EXPECT_EQ (bpstat_what (&gone.bs).main_action, BPSTAT_WHAT_KEEP_CHECKING);
}

TEST (BptypeString, TheTableDescribesEveryKind)
{
  EXPECT_STREQ (bptype_string (bp_none), "?deleted?");
  EXPECT_STREQ (bptype_string (bp_hardware_breakpoint), "hw breakpoint");
  EXPECT_STREQ (bptype_string (bp_access_watchpoint), "acc watchpoint");
  EXPECT_STREQ (bptype_string (bp_static_marker_tracepoint),
		"static marker tracepoint");
  EXPECT_STREQ (bptype_string (bp_gnu_ifunc_resolver_return),
		"STT_GNU_IFUNC resolver return");
  EXPECT_EQ (internal_error_of ([] { bptype_string ((bptype) 35); }),
	     "bptypes table does not describe type #35.");
}

/* Locations planted by hand in the global list.  */

class GlobalListTest : public ::testing::Test
{
protected:
  void TearDown () override
  {
    /* Nothing is in a program: take the planted state away before the
       breakpoints leave.  */
    for (breakpoint *b : made)
      for (bp_location *loc : b->locations ())
	loc->inserted = false;
    // A separate loop, so that no location in made is still marked as inserted when the first
    // breakpoint is deleted.
    for (breakpoint *b : made)
      delete_breakpoint (b);
    made.clear ();
  }

  /* An internal breakpoint at ADDR whose location is planted with the
     program's bytes SHADOW.  */
  bp_location *planted (CORE_ADDR addr, std::vector<vorn_byte> shadow,
			CORE_ADDR placed = 0)
  {
    breakpoint *b = create_internal_breakpoint (target_vornarch (), addr,
						bp_breakpoint);
    made.push_back (b);
    bp_location *loc = b->loc;
    // Only the bookkeeping is set; no instruction is written anywhere. These fields change after
    // the breakpoint was created, so the tests call update_global_location_list before they rely
    // on the list's order or extents.
    loc->inserted = true;
    // A zero PLACED stands for "same as ADDR", so a placement at address 0 cannot be asked for
    // here.
    loc->target_info.placed_address = placed != 0 ? placed : addr;
    loc->target_info.reqstd_address = addr;
    loc->target_info.placed_address_space = current_program_space->aspace;
    loc->target_info.shadow_len = shadow.size ();
    // Nothing checks the length: SHADOW must fit in shadow_contents.
    memcpy (loc->target_info.shadow_contents, shadow.data (), shadow.size ());
    return loc;
  }

  // The breakpoints TearDown has to delete, in the order they were made. The pointers must still
  // be valid then, so a test that takes one away itself must also erase it here.
  std::vector<breakpoint *> made;
};

TEST_F (GlobalListTest, ReadsShowTheProgramsBytesUnderPlantedBreakpoints)
{
  planted (0x1004, { 0x14 });
  planted (0x2001, { 0xa1, 0xa2 }, 0x2000);
  planted (0x3000, { 0x30 });
  update_global_location_list (UGLL_DONT_INSERT);
  // How far a placed address lies below its location's address at most: 0x2001 - 0x2000 is 1, and
  // the other two are placed at their own address.
  EXPECT_EQ (bp_locations_placed_address_before_address_max, 1u);
  // How far a shadow reaches past its location's address at most: 0x1004 + 1 - 0x1004 is 1, and so
  // is 0x2000 + 2 - 0x2001.
  EXPECT_EQ (bp_locations_shadow_len_after_address_max, 1u);

  struct Case
  {
    CORE_ADDR addr;
    // What a raw read would return, with 0xcc wherever a planted breakpoint covers the byte. The
    // other bytes must come through unchanged.
    std::vector<vorn_byte> memory;
    std::vector<vorn_byte> expected;
  };
  const Case cases[] = {
    /* A 4-byte read around a 1-byte breakpoint.  */
    { 0x1002, { 1, 2, 0xcc, 4 }, { 1, 2, 0x14, 4 } },
    /* Ending just before it, or starting just after it.  */
    { 0x1000, { 1, 2, 3, 4 }, { 1, 2, 3, 4 } },
    { 0x1005, { 5, 6 }, { 5, 6 } },
    /* The second half of a 2-byte shadow: offset 1, one byte.  */
    { 0x2001, { 0xcc, 9 }, { 0xa2, 9 } },
    /* Its first half only.  */
    { 0x1fff, { 7, 0xcc }, { 7, 0xa1 } },
    /* A read over two of them.  */
    { 0x2000, { 0xcc, 0xcc, 3 }, { 0xa1, 0xa2, 3 } },
    { 0x2fff, { 0, 0xcc, 0 }, { 0, 0x30, 0 } },
  };
  for (const Case &c : cases)
    {
      std::vector<vorn_byte> buf = c.memory;
      // Null write buffers select the read direction. The call fetches nothing; it patches the
      // buffer in place. For the read at 0x1002, address 0x1004 is index 2, which turns from 0xcc
      // into 0x14.
      breakpoint_xfer_memory (buf.data (), nullptr, nullptr, c.addr,
			      buf.size ());
      EXPECT_EQ (buf, c.expected) << "read at " << std::hex << c.addr;
    }
}

TEST_F (GlobalListTest, AWriteOverABreakpointGoesIntoItsShadow)
{
  bp_location *loc = planted (0x1004, { 0x14 });
  update_global_location_list (UGLL_DONT_INSERT);

  CORE_ADDR pc = 0x1004;
  int len;
  // The address goes in by pointer because the architecture may adjust it. The length must be 1,
  // as the expectations below put a single instruction byte at 0x1004.
  const vorn_byte *insn = vornarch_breakpoint_from_pc (target_vornarch (),
						       &pc, &len);
  ASSERT_EQ (len, 1);

  const std::vector<vorn_byte> wanted = { 0xa0, 0xb0, 0xc0 };
  std::vector<vorn_byte> written = wanted;
  // The write covers 0x1003 to 0x1005, so index 1 falls on the breakpoint. Its 0xb0 goes to the
  // shadow in place of 0x14, and the outgoing buffer gets the instruction byte there, which keeps
  // the breakpoint planted.
  breakpoint_xfer_memory (nullptr, written.data (), wanted.data (), 0x1003,
			  wanted.size ());
  EXPECT_EQ (written, (std::vector<vorn_byte> { 0xa0, insn[0], 0xc0 }));
  EXPECT_EQ (loc->target_info.shadow_contents[0], 0xb0);

  /* A later read returns the written byte.  */
  std::vector<vorn_byte> buf = { 0xa0, insn[0], 0xc0 };
  breakpoint_xfer_memory (buf.data (), nullptr, nullptr, 0x1003, 3);
  EXPECT_EQ (buf, wanted);
}

TEST_F (GlobalListTest, OfTwoLocationsAtOneAddressTheLowerNumberIsPlanted)
{
  /* The later breakpoint plants first; the list hands its state to the
     first of the group.  */
  breakpoint *first = create_internal_breakpoint (target_vornarch (), 0x1004,
						  bp_breakpoint);
  made.push_back (first);
  bp_location *second = planted (0x1004, { 0x14 });
  update_global_location_list (UGLL_DONT_INSERT);

  /* Internal numbers count down: the first one has the higher one, so
     the second sorts first.  */
  EXPECT_LT (second->owner->number, first->number);
  // Exactly one of the two may count as inserted; the other is marked as its duplicate and relies
  // on it.
  EXPECT_TRUE (second->inserted);
  EXPECT_FALSE (second->duplicate);
  EXPECT_FALSE (first->loc->inserted);
  EXPECT_TRUE (first->loc->duplicate);

  /* Deleting the planted one hands the planted state over without a
     removal (which would fail here: there is no program).  */
  second->owner->loc = nullptr;
  // Index 1 is the second breakpoint: first was pushed by hand, then planted pushed this one.
  made.erase (made.begin () + 1);
  update_global_location_list (UGLL_DONT_INSERT);
  EXPECT_TRUE (first->loc->inserted);
  EXPECT_FALSE (first->loc->duplicate);
  // The first location was never given a shadow of its own, so 0x14 can only have come over with
  // the planted state. Without it the read below would show 0xcc.
  EXPECT_EQ (first->loc->target_info.shadow_contents[0], 0x14);

  std::vector<vorn_byte> buf = { 0xcc };
  breakpoint_xfer_memory (buf.data (), nullptr, nullptr, 0x1004, 1);
  EXPECT_EQ (buf[0], 0x14);
}

TEST (LocationOrder, AddressThenSpaceThenPermanenceTypeLengthAndNumber)
{
  plain_breakpoint b1 (bp_breakpoint), b2 (bp_breakpoint);
  // Except in the last case, the location expected to sort first belongs to breakpoint 2. Ordering
  // by number alone would get those wrong, so the earlier key has to decide.
  b1.number = 1;
  b2.number = 2;

  auto loc = [] (breakpoint *b, CORE_ADDR addr, bp_loc_type type,
		 bool permanent = false, int length = 0)
    {
      bp_location *l = new bp_location (b, type);
      l->address = addr;
      l->pspace = current_program_space;
      l->permanent = permanent;
      l->length = length;
      return bp_location_ref_ptr (l);
    };

  struct Case
  {
    bp_location_ref_ptr a, b;
    const char *why;
  };
  const Case cases[] = {
    { loc (&b2, 0x10, bp_loc_software_breakpoint),
      loc (&b1, 0x20, bp_loc_software_breakpoint), "lower address" },
    { loc (&b2, 0x10, bp_loc_software_breakpoint, true),
      loc (&b1, 0x10, bp_loc_software_breakpoint), "permanent first" },
    { loc (&b2, 0x10, bp_loc_software_breakpoint),
      loc (&b1, 0x10, bp_loc_hardware_breakpoint), "lower type" },
    { loc (&b2, 0x10, bp_loc_hardware_breakpoint, false, 4),
      loc (&b1, 0x10, bp_loc_hardware_breakpoint, false, 8),
      "shorter hardware range" },
    { loc (&b1, 0x10, bp_loc_software_breakpoint),
      loc (&b2, 0x10, bp_loc_software_breakpoint), "lower number" },
  };
  for (const Case &c : cases)
    {
      EXPECT_TRUE (bp_location_is_less_than (c.a.get (), c.b.get ()))
	<< c.why;
      // The reverse must be false as well, since sorting needs a strict order; a comparison that
      // returned true both ways would pass the first check.
      EXPECT_FALSE (bp_location_is_less_than (c.b.get (), c.a.get ()))
	<< c.why;
    }
}

TEST (LocationMatch, SameAddressTypeAndLengthPlantTheSameThing)
{
  plain_breakpoint b1 (bp_breakpoint), b2 (bp_hardware_breakpoint);
  plain_breakpoint t1 (bp_tracepoint), t2 (bp_tracepoint);
  auto loc = [] (breakpoint *b, CORE_ADDR addr, bp_loc_type type,
		 int length = 0)
    {
      bp_location *l = new bp_location (b, type);
      l->address = addr;
      l->pspace = current_program_space;
      l->length = length;
      return bp_location_ref_ptr (l);
    };

  auto sw = loc (&b1, 0x10, bp_loc_software_breakpoint);
  auto hw = loc (&b2, 0x10, bp_loc_hardware_breakpoint);
  EXPECT_TRUE (breakpoint_locations_match
		 (sw.get (), loc (&b1, 0x10, bp_loc_software_breakpoint).get ()));
  EXPECT_FALSE (breakpoint_locations_match (sw.get (), hw.get ()));
  // The third argument lets a software and a hardware location at one address match; without it
  // the differing types keep them apart.
  EXPECT_TRUE (breakpoint_locations_match (sw.get (), hw.get (), true));
  EXPECT_FALSE (breakpoint_locations_match
		  (sw.get (),
		   loc (&b1, 0x10, bp_loc_software_breakpoint, 4).get ()));
  /* Locations of two tracepoints never share a planting.  */
  EXPECT_FALSE (breakpoint_locations_match
		  (loc (&t1, 0x10, bp_loc_other).get (),
		   loc (&t2, 0x10, bp_loc_other).get ()));
  // For tracepoints the owner counts too: two distinct locations match here because both belong to
  // the same one.
  EXPECT_TRUE (breakpoint_locations_match
		 (loc (&t1, 0x10, bp_loc_other).get (),
		  loc (&t1, 0x10, bp_loc_other).get ()));
}

/* The clauses after a location.  */

TEST (ConditionClauses, KeywordsSplitTheTextAfterALocation)
{
  symtab_and_line sal;
  sal.pspace = current_program_space;
  std::vector<symtab_and_line> sals = { sal };

  struct Case
  {
    const char *input;
    // In cond and rest, null means the output must stay unset. An empty error means the call must
    // succeed.
    const char *cond;
    const char *rest;
    std::string error;
  };
  // In the "task 2" case the error shows where the condition ended: the task clause was reached
  // and complained, where a condition running on into "task 2" would have been a syntax error.
  const Case cases[] = {
    { "if 1 + 2 > 2", "1 + 2 > 2", nullptr, "" },
    { "i 3 == 3", "3 == 3", nullptr, "" },
    /* The format of a dprintf, or anything else, is the rest.  */
    { "\"x=%d\", 5", nullptr, "\"x=%d\", 5", "" },
    { ",\"x\"", nullptr, ",\"x\"", "" },
    /* The condition ends where a keyword starts.  */
    { "if 1 == 1 task 2", nullptr, nullptr,
      "Cannot inspect Ada tasks when program is not running" },
    { "junk here", nullptr, "junk here", "" },
    /* A condition that does not parse is stored as typed when forced.  */
    { "-force-condition if )(", ")(", nullptr, "" },
    { "if )(", nullptr, nullptr, "A syntax error in expression, near `)('." },
    { "thread", nullptr, nullptr, "Junk after thread keyword." },
    { "task", nullptr, nullptr, "Junk after task keyword." },
    { "task 3", nullptr, nullptr,
      "Cannot inspect Ada tasks when program is not running" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.input);
      vorn::unique_xmalloc_ptr<char> cond, rest;
      // Starting values that differ from the defaults, so the -1 and 0 checked below must have
      // been written by the call.
      int thread = 7, task = 7;
      std::string err = error_of ([&] {
	find_condition_and_thread_for_sals (sals, c.input, &cond, &thread,
					    &task, &rest); });
      EXPECT_EQ (err, c.error);
      // After an error only the message is checked, not the outputs.
      if (!c.error.empty ())
	continue;
      // EXPECT_STREQ takes two null pointers as equal and tells null from an empty string, so
      // unset outputs need no separate check.
      EXPECT_STREQ (cond.get (), c.cond);
      EXPECT_STREQ (rest.get (), c.rest);
      EXPECT_EQ (thread, -1);
      EXPECT_EQ (task, 0);
    }
}

} // namespace
