/* The real GPU target over the device library's stand-in, for tests of
   run control and threads whose host process is a target of their own.
   The stand-in attaches to the test program itself, a process whose
   runtime is loaded, and the waves are its scripted waves: they run no
   instruction, and stop where the test says with the lanes it says.
   Host threads get a one-register architecture of their own.  */
#ifndef TESTS_VORN_GPU_WAVES_H
#define TESTS_VORN_GPU_WAVES_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/dbgapi/qxsim.h"
#include "platform/dbgapi/rt_debug.h"
#include "vorn/amd-dbgapi-target.h"
#include "vorn/frame-unwind.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/observable.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/test_arch.h"

void _initialize_amdgpu_tdep ();
void _initialize_amd_dbgapi_target ();

namespace gpu_waves {

/* The GPU machines belong to the debugger's GPU family here, which the
   test architectures must know before the first test starts.  */
[[maybe_unused]] static const bool gpu_machines_claimed
  = (test_arch::gpu_machines_taken () = true);

/* The GPU architecture and target, once.  */
inline void
initialize ()
{
  static bool done = false;
  if (!done)
    {
      _initialize_amdgpu_tdep ();
      _initialize_amd_dbgapi_target ();
    }
  done = true;
}

inline bool
attached (inferior *inf)
{
  return get_amd_dbgapi_process_id (inf).handle
    != AMD_DBGAPI_PROCESS_NONE.handle;
}

/* Attach the library to INF, whose process target must be the native
   target and whose pid this program's, as a new process would be: the
   library finds its runtime loaded and the GPU target is pushed.  */
inline void
attach (inferior *inf)
{
  ASSERT_EQ (inf->process_target (), get_native_target ());
  ASSERT_EQ (inf->pid, getpid ());
  vorn::observers::inferior_created.notify (inf);
  ASSERT_TRUE (attached (inf));
  ASSERT_STREQ (inf->top_target ()->shortname (), "amd-dbgapi");
}

/* Detach the library from INF as its exit does, so that the next test
   attaches afresh.  */
inline void
detach (inferior *inf)
{
  if (attached (inf))
    vorn::observers::inferior_exit.notify (inf);
}

/* Instructions the scripted waves stand at ("v_mov_b32 v1, v0"), in this
   program's memory, which is the GPU's global memory here.  */
inline CORE_ADDR
code (int index = 0)
{
  alignas (8) static const uint32_t words[16] = {
    0xb3212000, 0xb3212000, 0xb3212000, 0xb3212000,
    0xb3212000, 0xb3212000, 0xb3212000, 0xb3212000,
    0xb3212000, 0xb3212000, 0xb3212000, 0xb3212000,
    0xb3212000, 0xb3212000, 0xb3212000, 0xb3212000,
  };
  return reinterpret_cast<CORE_ADDR> (&words[index]);
}

/* Where a wave is and what its group looks like.  */
struct wave_setup
{
  simd_lanes_mask_t exec = ~(simd_lanes_mask_t) 0;
  uint32_t group_items = 64;
  uint32_t wave_number = 0;
  CORE_ADDR pc = code ();
  uint32_t machine = RT_DEBUG_MACHINE_WAVE64;
};

/* A stopped wave of INF's process with its thread.  */
inline thread_info *
add (inferior *inf, const wave_setup &setup = {})
{
  uint64_t handle = qxsim_dbgapi_add_wave (inf->pid, setup.machine,
					   setup.group_items,
					   setup.wave_number, setup.pc,
					   setup.exec);
  EXPECT_NE (handle, 0u);
  return add_thread_silent (inf->process_target (),
			    ptid_t (inf->pid, 1, handle));
}

/* Stop the resumed wave TP at PC with the lanes EXEC active.  */
inline void
stop (thread_info *tp, CORE_ADDR pc, simd_lanes_mask_t exec,
      uint32_t reasons = AMD_DBGAPI_WAVE_STOP_REASON_SINGLE_STEP)
{
  ASSERT_EQ (qxsim_dbgapi_stop_wave (tp->ptid.tid (), pc, exec, reasons), 0)
    << "wave " << tp->ptid.tid () << " is not resumed";
}

/* How often the client resumed TP.  */
inline int
resumes (thread_info *tp)
{
  return qxsim_dbgapi_wave_resumes (tp->ptid.tid (), nullptr);
}

/* "A:Q:D:W" of TP's wave, from the library's own answers.  */
inline std::string
handles (thread_info *tp)
{
  amd_dbgapi_agent_id_t agent {};
  amd_dbgapi_queue_id_t queue {};
  amd_dbgapi_dispatch_id_t dispatch {};
  wave_get_info (tp, AMD_DBGAPI_WAVE_INFO_AGENT, agent);
  wave_get_info (tp, AMD_DBGAPI_WAVE_INFO_QUEUE, queue);
  wave_get_info (tp, AMD_DBGAPI_WAVE_INFO_DISPATCH, dispatch);
  return string_printf ("%ld:%ld:%ld:%ld", (long) agent.handle,
			(long) queue.handle, (long) dispatch.handle,
			(long) tp->ptid.tid ());
}

/* The one-register architecture of host threads, whose frame 0 is the
   outermost one.  */

inline const char *
pc_register_name (vornarch *, int regnum)
{
  return regnum == 0 ? "pc" : "";
}

inline struct type *
pc_register_type (vornarch *arch, int)
{
  return builtin_type (arch)->builtin_data_ptr;
}

inline void
host_this_id (frame_info_ptr, void **, struct frame_id *this_id)
{
  *this_id = frame_id_build (0x7000, 0x1000);
}

inline const struct frame_unwind *
host_unwinder ()
{
  static const struct frame_unwind unwinder = {
    "host-outermost", NORMAL_FRAME, default_frame_unwind_stop_reason,
    host_this_id, test_arch::outermost_prev_register, nullptr,
    default_frame_sniffer, nullptr, nullptr,
  };
  return &unwinder;
}

inline vornarch *
host_arch ()
{
  static vornarch *arch = test_arch::make ([] (vornarch *a)
    {
      set_vornarch_num_regs (a, 1);
      set_vornarch_pc_regnum (a, 0);
      set_vornarch_register_name (a, pc_register_name);
      set_vornarch_register_type (a, pc_register_type);
      frame_unwind_append_unwinder (a, host_unwinder ());
    });
  return arch;
}

} // namespace gpu_waves

#endif
