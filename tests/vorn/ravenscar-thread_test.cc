// The task thread layer of bare-board Ada programs, over a simulated run
// time: the symbols and record types come from a real program, its memory
// and its CPUs from a process target whose threads are CPUs, as a board's
// debugging stub reports them.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "tests/programs/ravenscar-rts.h"
#include "tests/vorn/command_output.h"
#include "tests/vorn/frame_fixture.h"
#include "tests/vorn/startup_env.h"
#include "vorn/ada-lang.h"
#include "vorn/amd64-tdep.h"
#include "vorn/arch-utils.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/minsyms.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/vornarch.h"

namespace {

constexpr int PID = 4200;

/* A board of two CPUs: threads (PID, CPU, 0), registers per CPU, memory
   from a sparse map.  */
class board_target final : public process_stratum_target
{
public:
  const target_info &info () const override
  {
    static const target_info i = { "board", "Simulated board", "" };
    return i;
  }

  bool has_execution (inferior *) override { return true; }
  bool thread_alive (ptid_t) override { return true; }

  void fetch_registers (regcache *regcache, int regno) override
  {
    fetched_for.push_back (regcache->ptid ());
    vornarch *arch = regcache->arch ();
    for (int r = 0; r < vornarch_num_regs (arch); r++)
      if (regno == -1 || regno == r)
	{
	  std::vector<vorn_byte> buf (register_size (arch, r));
	  ULONGEST v = cpu_regs[regcache->ptid ().lwp ()][r];
	  memcpy (buf.data (), &v, std::min<size_t> (8, buf.size ()));
	  regcache->raw_supply (r, buf.data ());
	}
  }

  void store_registers (regcache *, int) override {}
  void prepare_to_store (regcache *) override {}

  void resume (ptid_t ptid, int, enum vorn_signal) override
  {
    resumed = ptid;
  }

  ptid_t wait (ptid_t, target_waitstatus *status, target_wait_flags) override
  {
    status->set_stopped (VORN_SIGNAL_TRAP);
    return ptid_t (PID, event_cpu, 0);
  }

  std::string pid_to_str (ptid_t ptid) override
  {
    return string_printf ("CPU %ld", ptid.lwp ());
  }

  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override
  {
    return frame_fixture::sparse_memory_xfer (memory, object, readbuf,
					      writebuf, offset, len,
					      xfered_len);
  }

  void put (CORE_ADDR addr, const void *data, size_t size)
  {
    for (size_t i = 0; i < size; i++)
      memory[addr + i] = static_cast<const vorn_byte *> (data)[i];
  }

  void put_word (CORE_ADDR addr, ULONGEST value)
  {
    put (addr, &value, 8);
  }

  std::map<CORE_ADDR, vorn_byte> memory;
  std::map<long, std::map<int, ULONGEST>> cpu_regs;
  std::vector<ptid_t> fetched_for;
  ptid_t resumed = null_ptid;
  int event_cpu = 1;
};

/* Task control blocks and the thread descriptors (saved contexts) of the
   tasks, at fixed addresses of the board's memory.  */
constexpr CORE_ADDR ATCB_A = 0x10000;
constexpr CORE_ADDR ATCB_B = 0x20000;
constexpr CORE_ADDR CTX_A = 0x30000;
constexpr CORE_ADDR CTX_B = 0x402a0;

class RavenscarThreadTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    set_up ("ravenscar-rts");
  }

  /* The board running the program NAME of the test programs.  */
  void set_up (const char *name)
  {
    std::string cmd = "file " + program (name);
    command_output (cmd.c_str ());
    ASSERT_NE (lookup_bound_minimal_symbol ("system__bb__threads__initialize")
	       .minsym, nullptr);

    inf = current_inferior ();
    inf->pid = PID;
    inf->push_target (&board);
    switch_to_thread (add_thread_silent (&board, ptid_t (PID, 1, 0)));
  }

  void TearDown () override
  {
    switch_to_no_thread ();
    registers_changed ();
    reinit_frame_cache ();
    inf->clear_thread_list (true);
    inf->pop_all_targets ();
    inf->pid = 0;
    command_output ("file");
  }

  static std::string program (const char *name)
  {
    const char *dir = getenv ("VORN_TEST_PROGRAMS");
    return std::string (dir != nullptr ? dir : ".") + "/" + name;
  }

  static CORE_ADDR symbol_address (const char *name)
  {
    return lookup_bound_minimal_symbol (name).value_address ();
  }

  /* A task control block at ADDR, chained to NEXT, running in the thread
     descriptor CTX on CPU.  */
  void put_task (CORE_ADDR addr, const char *name, int state, CORE_ADDR next,
		 CORE_ADDR ctx, int cpu)
  {
    system__tasking__ada_task_control_block tcb {};
    tcb.common.state = state;
    tcb.common.base_priority = 10;
    tcb.common.base_cpu = cpu;
    tcb.common.task_image_len = strlen (name);
    memcpy (tcb.common.task_image, name, strlen (name));
    tcb.common.activation_link
      = (system__tasking__ada_task_control_block *) next;
    tcb.common.ll.thread = ctx;
    board.put (addr, &tcb, sizeof tcb);
  }

  /* Make the name of the task at ADDR the fat string TEXT, its bounds
     record and text at BOUNDS and BOUNDS + 0x100, in the field order
     P_ARRAY, P_BOUNDS or (BOUNDS_FIRST) the other way round.  */
  void put_fat_name (CORE_ADDR addr, const char *text, CORE_ADDR bounds,
		     bool bounds_first)
  {
    const CORE_ADDR image
      = addr + offsetof (system__tasking__ada_task_control_block,
			 common.task_image);
    const CORE_ADDR data = bounds + 0x100;
    board.put_word (image + (bounds_first ? 8 : 0), data);
    board.put_word (image + (bounds_first ? 0 : 8), bounds);
    const int bounds_rec[2] = { 1, (int) strlen (text) };
    board.put (bounds, bounds_rec, sizeof bounds_rec);
    board.put (data, text, strlen (text));
  }

  /* Two tasks on CPU 1, A running and B suspended, B's context holding
   rip and rsp; CPU 2 idle.  */
  void put_runtime (CORE_ADDR running_on_cpu1)
  {
    CORE_ADDR table = symbol_address ("__gnat_running_thread_table");
    board.put_word (table, running_on_cpu1);
    board.put_word (table + 8, 0);
    board.put_word (symbol_address ("system__tasking__debug__first_task"),
		    ATCB_A);
    put_task (ATCB_A, "main_task", 1, ATCB_B, CTX_A, 1);
    put_task (ATCB_B, "worker", 7, 0, CTX_B, 1);
    /* rip, eflags and rsp of the saved context.  */
    board.put_word (CTX_B + 0, 0x401106);
    board.put_word (CTX_B + 8, 0x246);
    board.put_word (CTX_B + 16, 0x7000);
    board.cpu_regs[1][AMD64_RIP_REGNUM] = 0x401111;
    board.cpu_regs[1][AMD64_RAX_REGNUM] = 0xaaaa;
  }

  ULONGEST read_register (ptid_t ptid, int regnum, register_status *status)
  {
    regcache *rc = get_thread_regcache (&board, ptid);
    ULONGEST v = 0;
    *status = rc->cooked_read (regnum, &v);
    return v;
  }

  board_target board;
  inferior *inf = nullptr;
};

TEST_F (RavenscarThreadTest, TasksBecomeThreadsWithTheirRegisters)
{
  put_runtime (CTX_A);
  vorn::observers::inferior_created.notify (inf);

  ASSERT_STREQ (inf->top_target ()->shortname (), "ravenscar");
  const ptid_t task_a (PID, 0, CTX_A), task_b (PID, 0, CTX_B);
  EXPECT_EQ (inferior_ptid, task_a);

  EXPECT_EQ (target_pid_to_str (task_b), "Ravenscar Thread 0x402a0");
  /* CPU threads are named by the board.  */
  EXPECT_EQ (target_pid_to_str (ptid_t (PID, 0, 0)), "CPU 0");
  EXPECT_EQ (target_pid_to_str (ptid_t (PID, 1, 0)), "CPU 1");

  target_update_thread_list ();
  ASSERT_NE (find_thread_ptid (inf, task_b), nullptr);

  /* The running task's registers are the CPU's, fetched through CPU 1.  */
  register_status status;
  registers_changed ();
  board.fetched_for.clear ();
  EXPECT_EQ (read_register (task_a, AMD64_RIP_REGNUM, &status), 0x401111u);
  EXPECT_EQ (status, REG_VALID);
  ASSERT_FALSE (board.fetched_for.empty ());
  EXPECT_EQ (board.fetched_for.back (), ptid_t (PID, 1, 0));

  /* The suspended task's come from its context; what the context does not
     save stays unavailable.  */
  registers_changed ();
  board.fetched_for.clear ();
  EXPECT_EQ (read_register (task_b, AMD64_RIP_REGNUM, &status), 0x401106u);
  EXPECT_EQ (read_register (task_b, AMD64_RSP_REGNUM, &status), 0x7000u);
  EXPECT_EQ (status, REG_VALID);
  read_register (task_b, AMD64_RAX_REGNUM, &status);
  EXPECT_EQ (status, REG_UNAVAILABLE);
  EXPECT_TRUE (board.fetched_for.empty ());

  EXPECT_EQ (command_output ("info tasks"),
	     "   ID       TID P-ID Pri State                  Name\n"
	     "*   1     10000       10 Runnable               main_task\n"
	     "    2     20000       10 Delay Sleep            worker\n");
}

/* The task list as the run time's chain gives it: a name longer than the
   kept 256 characters, a terminated task, and a chain that damaged memory
   links back to its start.  */
TEST_F (RavenscarThreadTest, TaskListOfAChain)
{
  put_runtime (CTX_A);
  const std::string long_name (300, 'n');
  put_task (ATCB_B, long_name.c_str (), 2, ATCB_A, CTX_B, 1);
  vorn::observers::inferior_created.notify (inf);
  ASSERT_STREQ (inf->top_target ()->shortname (), "ravenscar");

  ASSERT_EQ (ada_build_task_list (), 2);
  EXPECT_TRUE (valid_task_id (2));
  EXPECT_FALSE (valid_task_id (3));
  EXPECT_FALSE (valid_task_id (0));

  int live = 0;
  iterate_over_live_ada_tasks ([&] (ada_task_info *) { live++; });
  EXPECT_EQ (live, 1);
  target_update_thread_list ();
  EXPECT_EQ (find_thread_ptid (inf, ptid_t (PID, 0, CTX_B)), nullptr);

  EXPECT_EQ (command_output ("info tasks 2"),
	     "Ada Task: 0x20000\n"
	     "Name: " + long_name.substr (0, 256) + "\n"
	     "Thread: 0x0\n"
	     "LWP: 0\n"
	     "Base CPU: 1\n"
	     "No parent\n"
	     "Base Priority: 10\n"
	     "State: Terminated\n");
  EXPECT_EQ (command_output ("task 2"),
	     "error: Cannot switch to task 2 \"" + long_name.substr (0, 256)
	     + "\": Task is no longer running");
}

/* Names kept as fat strings, by two programs whose run times order the
   fields of the fat string differently: each program's names are read
   with its own layout.  */
TEST_F (RavenscarThreadTest, FatStringNamesFollowEachProgram)
{
  const struct
  {
    const char *program;
    bool bounds_first;
    const char *names[2];
  } programs[] = {
    { "ravenscar-rts-fat1", false, { "alpha", "beta" } },
    { "ravenscar-rts-fat2", true, { "gamma", "delta" } },
    { "ravenscar-rts-fat1", false, { "one", "two" } },
  };
  for (const auto &p : programs)
    {
      SCOPED_TRACE (p.program);
      TearDown ();
      set_up (p.program);
      put_runtime (CTX_A);
      put_fat_name (ATCB_A, p.names[0], 0x50000, p.bounds_first);
      put_fat_name (ATCB_B, p.names[1], 0x60000, p.bounds_first);
      vorn::observers::inferior_created.notify (inf);
      ASSERT_STREQ (inf->top_target ()->shortname (), "ravenscar");

      ASSERT_EQ (ada_build_task_list (), 2);
      EXPECT_EQ (command_output ("task"),
		 std::string ("[Current task is 1 \"") + p.names[0]
		 + "\"]\n");
      ada_task_info *b = ada_get_task_info_from_ptid (ptid_t (PID, 0, CTX_B));
      ASSERT_NE (b, nullptr);
      EXPECT_STREQ (b->name, p.names[1]);
    }
}

/* States the run time names no text for, and a caller that is not in
   the list, in the table and the detail view.  */
TEST_F (RavenscarThreadTest, UnknownStatesAndCallers)
{
  put_runtime (CTX_A);
  put_task (ATCB_B, "worker", 11, 0, CTX_B, 1);
  /* B is in rendezvous with a caller the list does not hold.  */
  system__tasking__entry_call_record call {};
  call.self = (system__tasking__ada_task_control_block *) 0x70000;
  board.put (0x71000, &call, sizeof call);
  board.put_word (ATCB_B + offsetof (system__tasking__ada_task_control_block,
				     common.call), 0x71000);
  put_task (ATCB_A, "main_task", 11, ATCB_B, CTX_A, 1);
  vorn::observers::inferior_created.notify (inf);
  ASSERT_STREQ (inf->top_target ()->shortname (), "ravenscar");

  EXPECT_EQ (command_output ("info tasks"),
	     "   ID       TID P-ID Pri State                  Name\n"
	     "*   1     10000       10 Unknown task state: 11 main_task\n"
	     "    2     20000       10 Accepting RV with 0    worker\n");
  EXPECT_EQ (command_output ("info tasks 1"),
	     "Ada Task: 0x10000\n"
	     "Name: main_task\n"
	     "Thread: 0x30000\n"
	     "LWP: 0\n"
	     "Base CPU: 1\n"
	     "No parent\n"
	     "Base Priority: 10\n"
	     "State: Unknown task state: 11\n");
  EXPECT_EQ (command_output ("info tasks 2"),
	     "Ada Task: 0x20000\n"
	     "Name: worker\n"
	     "Thread: 0x402a0\n"
	     "LWP: 0\n"
	     "Base CPU: 1\n"
	     "No parent\n"
	     "Base Priority: 10\n"
	     "State: Accepting rendezvous with 0\n");
}

TEST_F (RavenscarThreadTest, RunControlTalksToTheCpus)
{
  put_runtime (CTX_A);
  vorn::observers::inferior_created.notify (inf);
  ASSERT_STREQ (inf->top_target ()->shortname (), "ravenscar");
  target_ops *top = inf->top_target ();

  /* The whole process resumes every CPU; a task resumes its CPU.  */
  top->resume (ptid_t (PID), 0, VORN_SIGNAL_0);
  EXPECT_EQ (board.resumed, minus_one_ptid);
  top->resume (ptid_t (PID, 0, CTX_B), 1, VORN_SIGNAL_0);
  EXPECT_EQ (board.resumed, ptid_t (PID, 1, 0));

  /* An event on a CPU reports the task that CPU runs.  */
  target_waitstatus ws;
  EXPECT_EQ (top->wait (minus_one_ptid, &ws, 0), ptid_t (PID, 0, CTX_A));
}

TEST_F (RavenscarThreadTest, RunTimeNotYetStarted)
{
  put_runtime (0);
  vorn::observers::inferior_created.notify (inf);
  ASSERT_STREQ (inf->top_target ()->shortname (), "ravenscar");

  /* No task runs: the CPU stays the thread, registers come from it.  */
  EXPECT_EQ (inferior_ptid, ptid_t (PID, 1, 0));
  target_waitstatus ws;
  EXPECT_EQ (inf->top_target ()->wait (minus_one_ptid, &ws, 0),
	     ptid_t (PID, 1, 0));
  register_status status;
  EXPECT_EQ (read_register (ptid_t (PID, 1, 0), AMD64_RAX_REGNUM, &status),
	     0xaaaau);
}

TEST_F (RavenscarThreadTest, TaskSwitchingOffLeavesTheCpus)
{
  put_runtime (CTX_A);
  EXPECT_EQ (command_output ("show ravenscar task-switching"),
	     "Support for Ravenscar task/thread switching is enabled\n");
  command_output ("set ravenscar task-switching off");
  vorn::observers::inferior_created.notify (inf);
  command_output ("set ravenscar task-switching on");

  EXPECT_STREQ (inf->top_target ()->shortname (), "board");
  EXPECT_EQ (inferior_ptid, ptid_t (PID, 1, 0));
}

} // namespace
