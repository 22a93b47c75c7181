// The x86 debug-register model over a recording low level: the split of
// regions into aligned pieces, the sharing of registers by reference
// counts, DR7's bits, failures that change nothing, and which register a
// stop reports.

#include <gtest/gtest.h>

#include <vector>

#include "vorn/breakpoint.h"
#include "vorn/nat/x86-dregs.h"

namespace {

/* What the low level was asked, and the hardware it pretends to be.  */
struct fake_low
{
  std::vector<int> set_addr_calls;
  int set_control_calls = 0;
  int get_status_calls = 0;
  CORE_ADDR addr[DR_NADDR] = {};
  unsigned long control = 0;
  unsigned long status = 0;
};

fake_low *low;

class X86DregsTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    low = &m_low;
    saved = x86_dr_low;
    x86_dr_low.set_control = [] (unsigned long v)
      {
	low->control = v;
	low->set_control_calls++;
      };
    x86_dr_low.set_addr = [] (int i, CORE_ADDR a)
      {
	low->addr[i] = a;
	low->set_addr_calls.push_back (i);
      };
    x86_dr_low.get_addr = [] (int i) { return low->addr[i]; };
    x86_dr_low.get_status = [] ()
      {
	low->get_status_calls++;
	return low->status;
      };
    x86_dr_low.get_control = [] () { return low->control; };
    x86_dr_low.debug_register_length = 8;
    x86_low_init_dregs (&state);
  }

  void TearDown () override { x86_dr_low = saved; }

  /* The number of registers in use.  */
  int used () const
  {
    int n = 0;
    for (int i = 0; i < DR_NADDR; i++)
      n += state.dr_ref_count[i] > 0;
    return n;
  }

  fake_low m_low;
  x86_dr_low_type saved;
  x86_debug_reg_state state;
};

TEST_F (X86DregsTest, RegionSplits)
{
  struct Case
  {
    CORE_ADDR addr;
    int len;
    /* The pieces, as (address, DR7 field), in register order.  */
    std::vector<std::pair<CORE_ADDR, unsigned>> pieces;
  } cases[] = {
    { 0x1000, 4, { { 0x1000, DR_LEN_4 | DR_RW_WRITE } } },
    { 0x1002, 4, { { 0x1002, DR_LEN_2 | DR_RW_WRITE },
		   { 0x1004, DR_LEN_2 | DR_RW_WRITE } } },
    { 0x1000, 8, { { 0x1000, DR_LEN_8 | DR_RW_WRITE } } },
    { 0x1000, 10, { { 0x1000, DR_LEN_8 | DR_RW_WRITE },
		    { 0x1008, DR_LEN_2 | DR_RW_WRITE } } },
    { 0x1007, 10, { { 0x1007, DR_LEN_1 | DR_RW_WRITE },
		    { 0x1008, DR_LEN_8 | DR_RW_WRITE },
		    { 0x1010, DR_LEN_1 | DR_RW_WRITE } } },
    { 0x1001, 3, { { 0x1001, DR_LEN_1 | DR_RW_WRITE },
		   { 0x1002, DR_LEN_2 | DR_RW_WRITE } } },
    { 0x1000, 32, { { 0x1000, DR_LEN_8 | DR_RW_WRITE },
		    { 0x1008, DR_LEN_8 | DR_RW_WRITE },
		    { 0x1010, DR_LEN_8 | DR_RW_WRITE },
		    { 0x1018, DR_LEN_8 | DR_RW_WRITE } } },
  };

  for (const Case &c : cases)
    {
      x86_low_init_dregs (&state);
      ASSERT_EQ (x86_dr_insert_watchpoint (&state, hw_write, c.addr, c.len),
		 0) << c.addr << "+" << c.len;
      ASSERT_EQ (used (), (int) c.pieces.size ());
      unsigned dr7 = DR_LOCAL_SLOWDOWN;
      for (size_t i = 0; i < c.pieces.size (); i++)
	{
	  EXPECT_EQ (state.dr_mirror[i], c.pieces[i].first);
	  dr7 |= 1u << (2 * i);
	  dr7 |= c.pieces[i].second << (16 + 4 * i);
	}
      EXPECT_EQ (state.dr_control_mirror, dr7) << c.addr << "+" << c.len;
      EXPECT_EQ (x86_dr_region_ok_for_watchpoint (&state, c.addr, c.len), 1);

      ASSERT_EQ (x86_dr_remove_watchpoint (&state, hw_write, c.addr, c.len),
		 0);
      EXPECT_EQ (state.dr_control_mirror, 0u);
      EXPECT_EQ (used (), 0);
    }
}

TEST_F (X86DregsTest, RegionFits)
{
  struct Case
  {
    CORE_ADDR addr;
    int len;
    int ok;
  } cases[] = {
    { 0x1000, 32, 1 }, { 0x1000, 33, 0 }, { 0x1001, 29, 0 },
    { 0x1000, 0, 1 }, { 0x1000, -4, 1 }, { 0x1003, 1, 1 },
  };
  for (const Case &c : cases)
    EXPECT_EQ (x86_dr_region_ok_for_watchpoint (&state, c.addr, c.len), c.ok)
      << c.addr << "+" << c.len;
}

TEST_F (X86DregsTest, SharedRegistersCountReferences)
{
  ASSERT_EQ (x86_dr_insert_watchpoint (&state, hw_write, 0x2000, 4), 0);
  ASSERT_EQ (x86_dr_insert_watchpoint (&state, hw_write, 0x2000, 4), 0);
  EXPECT_EQ (used (), 1);
  EXPECT_EQ (state.dr_ref_count[0], 2);
  /* Shared, so the hardware was told once.  */
  EXPECT_EQ (m_low.set_addr_calls.size (), 1u);

  /* Another type at the same address needs a register of its own.  */
  ASSERT_EQ (x86_dr_insert_watchpoint (&state, hw_access, 0x2000, 4), 0);
  EXPECT_EQ (used (), 2);

  ASSERT_EQ (x86_dr_remove_watchpoint (&state, hw_write, 0x2000, 4), 0);
  EXPECT_EQ (state.dr_ref_count[0], 1);
  EXPECT_NE (state.dr_control_mirror & 1, 0u);

  ASSERT_EQ (x86_dr_remove_watchpoint (&state, hw_write, 0x2000, 4), 0);
  ASSERT_EQ (x86_dr_remove_watchpoint (&state, hw_access, 0x2000, 4), 0);
  EXPECT_EQ (state.dr_control_mirror, 0u);
  EXPECT_EQ (m_low.control, 0u);

  /* Nothing left to remove.  */
  EXPECT_EQ (x86_dr_remove_watchpoint (&state, hw_write, 0x2000, 4), -1);
}

TEST_F (X86DregsTest, FailuresChangeNothing)
{
  for (int i = 0; i < 4; i++)
    ASSERT_EQ (x86_dr_insert_watchpoint (&state, hw_write, 0x3000 + 8 * i, 8),
	       0);
  x86_debug_reg_state before = state;
  int calls = m_low.set_control_calls;

  /* A fifth piece, and a region that fits only partly.  */
  EXPECT_EQ (x86_dr_insert_watchpoint (&state, hw_write, 0x4000, 1), -1);
  EXPECT_EQ (memcmp (&before, &state, sizeof state), 0);
  EXPECT_EQ (m_low.set_control_calls, calls);

  x86_low_init_dregs (&state);
  ASSERT_EQ (x86_dr_insert_watchpoint (&state, hw_write, 0x3000, 24), 0);
  before = state;
  EXPECT_EQ (x86_dr_insert_watchpoint (&state, hw_write, 0x5001, 9), -1);
  EXPECT_EQ (memcmp (&before, &state, sizeof state), 0);

  /* The processor cannot watch reads alone.  */
  EXPECT_EQ (x86_dr_insert_watchpoint (&state, hw_read, 0x6000, 4), 1);
  EXPECT_EQ (memcmp (&before, &state, sizeof state), 0);
}

TEST_F (X86DregsTest, StopReportsFromTheHardware)
{
  ASSERT_EQ (x86_dr_insert_watchpoint (&state, hw_execute, 0x7000, 1), 0);
  ASSERT_EQ (x86_dr_insert_watchpoint (&state, hw_write, 0x8000, 4), 0);
  /* The hardware got the mirror's values when they were committed.  */
  ASSERT_EQ (m_low.addr[0], 0x7000u);
  ASSERT_EQ (m_low.addr[1], 0x8000u);

  struct Case
  {
    unsigned long dr6;
    bool data;
    CORE_ADDR data_addr;
    bool execute;
  } cases[] = {
    { 0x0, false, 0, false },
    { 0x1, false, 0, true },
    { 0x2, true, 0x8000, false },
    /* Both at once: the data watchpoint ignores the execute register.  */
    { 0x3, true, 0x8000, true },
  };
  for (const Case &c : cases)
    {
      m_low.status = c.dr6;
      CORE_ADDR addr = 0xdead;
      EXPECT_EQ (x86_dr_stopped_data_address (&state, &addr), c.data)
	<< c.dr6;
      EXPECT_EQ (addr, c.data ? c.data_addr : 0xdead) << c.dr6;
      EXPECT_EQ (x86_dr_stopped_by_watchpoint (&state), c.data) << c.dr6;
      EXPECT_EQ (x86_dr_stopped_by_hw_breakpoint (&state), c.execute)
	<< c.dr6;
    }
}

/* DR6 is only worth reading once DR7 has enabled something; from then on
   it is always read, since a hit may be pending in a thread after its
   register is gone from the mirror.  */
TEST_F (X86DregsTest, StatusReadOnlyOnceARegisterWasEnabled)
{
  m_low.status = 0x1;
  CORE_ADDR addr = 0;
  EXPECT_FALSE (x86_dr_stopped_by_watchpoint (&state));
  EXPECT_FALSE (x86_dr_stopped_by_hw_breakpoint (&state));
  EXPECT_FALSE (x86_dr_stopped_data_address (&state, &addr));
  EXPECT_EQ (m_low.get_status_calls, 0);

  ASSERT_EQ (x86_dr_insert_watchpoint (&state, hw_write, 0x8000, 4), 0);
  ASSERT_EQ (x86_dr_remove_watchpoint (&state, hw_write, 0x8000, 4), 0);
  ASSERT_EQ (state.dr_control_mirror, 0u);
  m_low.control = 0x1 | (0x1u << 16) | (0x3u << 18);
  m_low.addr[0] = 0x8000;
  EXPECT_TRUE (x86_dr_stopped_data_address (&state, &addr));
  EXPECT_EQ (addr, 0x8000u);
  EXPECT_GT (m_low.get_status_calls, 0);
}

} // namespace
