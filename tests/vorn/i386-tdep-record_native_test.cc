// The x86 recorder against the processor: a real program is stepped one
// instruction at a time through a run of instructions of many kinds, and
// every register and every byte of its data and stack that an instruction
// changed must be among what the recorder said it would change.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/vorn/command_output.h"
#include "tests/vorn/inferior_harness.h"
#include "tests/vorn/startup_env.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/i386-tdep.h"
#include "vorn/inferior.h"
#include "vorn/minsyms.h"
#include "vorn/record.h"
#include "vorn/regcache.h"
#include "vorn/target-descriptions.h"
#include "vorn/target.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"

namespace {

using inferior_harness::program_path;

class RecordNativeTest : public inferior_harness::InferiorTest
{
protected:
  void TearDown () override
  {
    if (current_inferior ()->pid != 0)
      {
	try
	  {
	    target_kill ();
	  }
	catch (const vorn_exception &)
	  {
	  }
      }
    InferiorTest::TearDown ();
  }
};

CORE_ADDR
symbol_address (const char *name)
{
  bound_minimal_symbol msym = lookup_minimal_symbol (name, nullptr, nullptr);
  EXPECT_NE (msym.minsym, nullptr) << name;
  return msym.minsym != nullptr ? msym.value_address () : 0;
}

/* What the recorder says the instruction at the current PC changes.  */
struct claim
{
  std::set<int> regs;
  std::vector<std::pair<CORE_ADDR, int>> mems;

  bool covers (CORE_ADDR addr) const
  {
    for (const auto &m : mems)
      if (addr >= m.first && addr < m.first + m.second)
	return true;
    return false;
  }
};

claim
record_here (int *result)
{
  string_file log;
  scoped_restore save_log
    = make_scoped_restore (current_ui_vorn_stdlog_ptr (), (ui_file *) &log);
  scoped_restore save_debug = make_scoped_restore (&record_debug, 2u);
  regcache *cache = get_current_regcache ();
  *result = i386_process_record (cache->arch (), cache,
				 regcache_read_pc (cache));

  claim c;
  std::istringstream lines (log.string ());
  std::string line;
  while (std::getline (lines, line))
    {
      int num, len;
      uint64_t addr;
      if (sscanf (line.c_str (), "Process record: add register num = %d",
		  &num) == 1)
	c.regs.insert (num);
      else if (sscanf (line.c_str (),
		       "Process record: add mem addr = 0x%" SCNx64 " len = %d",
		       &addr, &len) == 2)
	c.mems.emplace_back (addr, len);
    }
  return c;
}

/* The thread's registers (those it has) and the watched memory.  */
struct snapshot
{
  std::vector<std::vector<vorn_byte>> regs;
  std::vector<vorn_byte> mem;
};

snapshot
take (const std::vector<std::pair<CORE_ADDR, int>> &ranges)
{
  snapshot s;
  regcache *cache = get_current_regcache ();
  vornarch *arch = cache->arch ();
  for (int r = 0; r < vornarch_num_regs (arch); r++)
    {
      std::vector<vorn_byte> bytes (register_size (arch, r));
      if (*vornarch_register_name (arch, r) != '\0')
	cache->raw_read (r, bytes.data ());
      s.regs.push_back (bytes);
    }
  for (const auto &range : ranges)
    {
      std::vector<vorn_byte> bytes (range.second);
      EXPECT_EQ (target_read_memory (range.first, bytes.data (),
				     bytes.size ()), 0);
      s.mem.insert (s.mem.end (), bytes.begin (), bytes.end ());
    }
  return s;
}

/* Step PROGRAM from mix_start to mix_end, checking each instruction;
   the number of steps taken.  */
int
check_run (const char *program)
{
  std::string loaded
    = command_output (("file " + program_path (program)).c_str ());
  EXPECT_EQ (loaded.find ("error"), std::string::npos) << loaded;
  command_output ("break mix_start");
  std::string out = command_output ("run");
  EXPECT_NE (out.find ("Breakpoint "), std::string::npos) << out;
  command_output ("delete");

  CORE_ADDR end = symbol_address ("mix_end");
  regcache *cache = get_current_regcache ();
  ULONGEST sp;
  regcache_raw_read_unsigned (cache, vornarch_sp_regnum (cache->arch ()),
			      &sp);
  int long_size = (int) vornarch_long_bit (cache->arch ()) / 8;
  vorn_byte tls_addr[8] = {};
  EXPECT_EQ (target_read_memory (symbol_address ("tls_addr"), tls_addr,
				 long_size), 0);
  const std::vector<std::pair<CORE_ADDR, int>> ranges = {
    { symbol_address ("data"), 16 * long_size },
    { symbol_address ("bytes"), 64 },
    { sp - 256, 320 },
    { extract_unsigned_integer (tls_addr, long_size, BFD_ENDIAN_LITTLE),
      long_size },
  };
  vornarch *arch = cache->arch ();

  int steps = 0;
  for (; regcache_read_pc (get_current_regcache ()) != end && steps < 500;
       steps++)
    {
      CORE_ADDR pc = regcache_read_pc (get_current_regcache ());
      SCOPED_TRACE (paddress (arch, pc));
      int result;
      claim c = record_here (&result);
      EXPECT_EQ (result, 0);
      if (result != 0)
	break;
      snapshot before = take (ranges);
      command_output ("stepi");
      snapshot after = take (ranges);

      std::string unrecorded;
      for (size_t r = 0; r < before.regs.size (); r++)
	if (before.regs[r] != after.regs[r] && c.regs.count (r) == 0)
	  unrecorded += std::string (" ") + vornarch_register_name (arch, r);
      size_t offset = 0;
      for (const auto &range : ranges)
	{
	  for (int i = 0; i < range.second; i++)
	    if (before.mem[offset + i] != after.mem[offset + i]
		&& !c.covers (range.first + i))
	      unrecorded += std::string (" ")
			    + paddress (arch, range.first + i);
	  offset += range.second;
	}
      EXPECT_EQ (unrecorded, "");
    }
  target_kill ();
  /* The next program may be of the other width: the killed process's
     description must not select its architecture, as the next run would
     clear it anyway.  */
  target_clear_description ();
  return steps;
}

TEST_F (RecordNativeTest, RecordedChangesCoverWhatEachInstructionChanged)
{
  /* Every instruction of the run, the repeated string instructions once
     per element.  */
  const struct
  {
    const char *program;
    int steps;
  } cases[] = {
    { "x86-record-mix", 85 },
    { "x86-record-mix-32", 69 },
  };
  for (const auto &c : cases)
    {
      SCOPED_TRACE (c.program);
      EXPECT_EQ (check_run (c.program), c.steps);
    }
}

} // namespace
