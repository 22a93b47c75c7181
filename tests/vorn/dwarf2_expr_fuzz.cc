// Fuzzing the DWARF expression evaluator.  The first byte chooses the
// address size (bits 0-1: 2, 4 or 8 bytes), whether the result is a
// location (bit 2) and the GPU architecture (bit 3); the rest is the
// expression, evaluated in a frame of known registers with a thread and
// lane in focus.  An evaluation is interrupted, as a user's interrupt
// would, after a budget of steps far below the evaluator's own limits
// (which the unit tests reach): a looping input then costs milliseconds
// instead of seconds under the sanitizers.

#include "vorn/defs.h"

#include <cstddef>
#include <cstdint>

#include "vorn/dwarf2/expr.h"
#include "vorn/dwarf2/read.h"
#include "vorn/value.h"
#include "tests/vorn/dwarf2_fakes.h"

using namespace dwarf2_fakes;

namespace {

/* The evaluator checks for an interrupt at each operation.  */
constexpr int step_budget = 4096;
int steps_left;

void
count_step ()
{
  if (--steps_left < 0)
    throw_quit ("Quit");
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  if (size < 1)
    return 0;

  static bool initialised = false;
  if (!initialised)
    {
      test_arch::init ();
      quit_handler = count_step;
      initialised = true;
    }

  static const int addr_sizes[] = { 2, 4, 8, 8 };
  int addr_size = addr_sizes[data[0] & 3];
  bool as_lval = (data[0] & 4) != 0;
  vornarch *arch = (data[0] & 8) != 0 ? gpu_arch () : host_arch ();
  dwarf2_per_objfile *per_objfile
    = get_dwarf2_per_objfile (self_objfile (arch, 0));

  reg_map regs;
  for (int r = 0; r < NUM_REGS; r++)
    regs[r].bytes = le_bytes (0x1000 * r, 16);
  fake_frames frames (arch, { regs, regs });
  fake_thread thread (2);

  scoped_value_mark mark;
  steps_left = step_budget;
  try
    {
      struct value *v = dwarf2_evaluate (data + 1, size - 1, as_lval,
					 per_objfile, nullptr,
					 frames.frame (), addr_size, nullptr,
					 nullptr);
      value_contents_for_printing (v);
    }
  catch (const vorn_exception &)
    {
    }
  return 0;
}
