// The "maintenance print" register tables over a fake architecture of
// three raw registers (one unnamed) and a pseudo register, without a
// process and with a thread whose registers a fake target supplies.

#include "vorn/regcache-dump.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/findvar.h"
#include "vorn/inferior.h"
#include "vorn/main.h"
#include "vorn/process-stratum-target.h"
#include "vorn/regcache.h"
#include "vorn/reggroups.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "tests/vorn/command_output.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vorn/test_arch.h"

// Runs the register table commands and compares their printed text, first with no process and then
// with one live thread. Both halves use the single architecture from dump_arch, so the layout
// columns agree and the value columns differ. In the second half the values come from dump_target
// through the thread's register cache, and the pseudo register is computed from the pc held there.
// The test changes the current inferior in place, so its last lines have to undo each change.
void _initialize_regcache_dump ();

namespace {

// Indexed by register number with no bounds check, so it needs an entry for each register declared
// in dump_arch: three raw ones, then the pseudo one.
const char *const names[] = { "pc", "", "sp", "lo" };

const char *
dump_register_name (vornarch *, int regnum)
{
  return names[regnum];
}

// The sizes fix the Offset column of the expected tables: 8, 4, 8 and 4 bytes put the registers at
// 0, 8, 12 and 20.
struct type *
dump_register_type (vornarch *arch, int regnum)
{
  return (regnum == 1 || regnum == 3 ? builtin_type (arch)->builtin_int32
	  : builtin_type (arch)->builtin_int64);
}

enum register_status
dump_pseudo_read (vornarch *, readable_regcache *regcache, int regnum,
		  vorn_byte *buf)
{
  // The pc is held in little-endian order, so its first four bytes are its low half:
  // 0x1122334455667788 gives 0x55667788. The status of the raw read is passed on, so lo is valid
  // only when the pc is.
  vorn_byte pc[8];
  enum register_status status = regcache->raw_read (0, pc);
  memcpy (buf, pc, 4);
  return status;
}

vornarch *
dump_arch ()
{
  static vornarch *arch = test_arch::make ([] (vornarch *a)
    {
      set_vornarch_num_regs (a, 3);
      set_vornarch_num_pseudo_regs (a, 1);
      set_vornarch_register_name (a, dump_register_name);
      set_vornarch_register_type (a, dump_register_type);
      set_vornarch_pseudo_register_read (a, dump_pseudo_read);
      set_vornarch_pc_regnum (a, 0);
      /* The dump's thread has frames: the commands look at them.  */
      frame_unwind_append_unwinder (a, &test_arch::outermost_unwinder);
    });
  return arch;
}

/* The pc is 0x1122334455667788 and sp is unavailable.  */
class dump_target final : public process_stratum_target
{
public:
  const target_info &info () const override
  {
    static const target_info i = { "dumped", "Dumped registers", "" };
    return i;
  }

  void fetch_registers (regcache *regcache, int regno) override
  {
    vorn_byte pc[8];
    store_unsigned_integer (pc, 8, BFD_ENDIAN_LITTLE, 0x1122334455667788);
    regcache->raw_supply (0, pc);
    vorn_byte r1[4] = { 1, 0, 0, 0 };
    regcache->raw_supply (1, r1);
    // A null buffer supplies sp as unavailable, with no contents.
    regcache->raw_supply (2, nullptr);
  }

  vornarch *thread_architecture (ptid_t) override { return dump_arch (); }
};

class RegcacheDumpTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    // gtest calls this again when tests are repeated in one run; the flag keeps the initializer to
    // a single call.
    static bool initialized = false;
    symbol_test_env ();
    if (!initialized)
      _initialize_regcache_dump ();
    initialized = true;
  }

  std::string run (const char *command)
  {
    return command_output (command);
  }
};

TEST_F (RegcacheDumpTest, TablesWithAndWithoutAProcess)
{
  /* Without a process: the layout of the target architecture.  */
  vornarch *saved = current_inferior ()->vornarch;
  current_inferior ()->vornarch = dump_arch ();
  struct Case
  {
    const char *command;
    const char *output;
  };
  // Rel restarts at 0 with the pseudo register, number 3 - 3. With no thread to fetch from, values
  // are <invalid>, but the raw table prints <cooked> for lo in any case, as it has no raw
  // contents. The last case passes a file name, and the failure to open it comes back as text.
  static const Case no_process[] = {
    { "maint print registers",
      " Name         Nr  Rel Offset    Size  Type            \n"
      " pc            0    0      0       8 int64_t         \n"
      " ''            1    1      8       4 int32_t         \n"
      " sp            2    2     12       8 int64_t         \n"
      " lo            3    0     20       4 int32_t         \n" },
    { "maint print raw-registers",
      " Name         Nr  Rel Offset    Size  Type            Raw value\n"
      " pc            0    0      0       8 int64_t         <invalid>\n"
      " ''            1    1      8       4 int32_t         <invalid>\n"
      " sp            2    2     12       8 int64_t         <invalid>\n"
      " lo            3    0     20       4 int32_t         <cooked>\n" },
    { "maint print cooked-registers",
      " Name         Nr  Rel Offset    Size  Type            Cooked value\n"
      " pc            0    0      0       8 int64_t         <invalid>\n"
      " ''            1    1      8       4 int32_t         <invalid>\n"
      " sp            2    2     12       8 int64_t         <invalid>\n"
      " lo            3    0     20       4 int32_t         <invalid>\n" },
    { "maint print remote-registers",
      " Name         Nr  Rel Offset    Size  Type            "
      "Rmt Nr  g/G Offset\n"
      " pc            0    0      0       8 int64_t         \n"
      " ''            1    1      8       4 int32_t         \n"
      " sp            2    2     12       8 int64_t         \n"
      " lo            3    0     20       4 int32_t         \n" },
    { "maint print registers /nonexistent/dir/out",
      "error: maintenance print architecture: No such file or directory." },
  };
  for (const Case &c : no_process)
    EXPECT_EQ (run (c.command), c.output) << c.command;

  std::string groups = run ("maint print register-groups");
  EXPECT_NE (groups.find (" pc            0    0      0       8 int64_t"
			  "         general,all,save,restore\n"),
	     std::string::npos) << groups;

  /* With a thread: its registers, fetched for the table.  */
  dump_target target;
  inferior *inf = current_inferior ();
  // The pid is the one in the ptid of the thread added below, which ties that thread to this
  // inferior.
  inf->pid = 9;
  inf->push_target (&target);
  thread_info *tp = add_thread_silent (&target, ptid_t (9, 9));
  switch_to_thread (tp);

  // The two tables differ only in lo, which the cooked one computes. It needs just the pc, so the
  // unavailable sp does not affect it.
  static const Case with_process[] = {
    { "maint print raw-registers",
      " Name         Nr  Rel Offset    Size  Type            Raw value\n"
      " pc            0    0      0       8 int64_t         "
      "0x1122334455667788\n"
      " ''            1    1      8       4 int32_t         0x00000001\n"
      " sp            2    2     12       8 int64_t         <unavailable>\n"
      " lo            3    0     20       4 int32_t         <cooked>\n" },
    { "maint print cooked-registers",
      " Name         Nr  Rel Offset    Size  Type            Cooked value\n"
      " pc            0    0      0       8 int64_t         "
      "0x1122334455667788\n"
      " ''            1    1      8       4 int32_t         0x00000001\n"
      " sp            2    2     12       8 int64_t         <unavailable>\n"
      " lo            3    0     20       4 int32_t         0x55667788\n" },
  };
  for (const Case &c : with_process)
    EXPECT_EQ (run (c.command), c.output) << c.command;

  // The thread is deselected before it is deleted, and the target is popped before the local
  // object goes out of scope. EXPECT checks do not return early, so this runs after a mismatch
  // too.
  switch_to_no_thread ();
  registers_changed ();
  inf->clear_thread_list (true);
  inf->pop_all_targets ();
  inf->pid = 0;
  current_inferior ()->vornarch = saved;
}

} // namespace
