/* A process with host threads and GPU waves for the thread and lane
   tests: a process target whose threads have a one-register host
   architecture, and above it a GPU layer at the architecture stratum
   that answers for its waves (ptid PID.1.WAVE): a GPU architecture with
   an active-lane mask and lane counts, lane and position texts, private
   memory per lane, the wave-creation requests of run control, and
   displaced steps of waves.  */
#ifndef TESTS_VORN_FAKE_GPU_TARGET_H
#define TESTS_VORN_FAKE_GPU_TARGET_H

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "vorn/findvar.h"
#include "vorn/frame-unwind.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/process-stratum-target.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/test_arch.h"

namespace fake_gpu {

/* What each wave's architecture reports, by wave number.  */
struct wave_lanes
{
  simd_lanes_mask_t active = ~(simd_lanes_mask_t) 0;
  int supported = 64;
  int used = 64;
};

inline std::map<ULONGEST, wave_lanes> &
waves ()
{
  static std::map<ULONGEST, wave_lanes> w;
  return w;
}

inline simd_lanes_mask_t
active_lanes_mask (vornarch *, thread_info *tp)
{
  return waves ()[tp->ptid.tid ()].active;
}

inline int
supported_lanes_count (vornarch *, thread_info *tp)
{
  return waves ()[tp->ptid.tid ()].supported;
}

inline int
used_lanes_count (vornarch *, thread_info *tp)
{
  return waves ()[tp->ptid.tid ()].used;
}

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

/* Frame 0 only: the outermost frame, with the registers of the thread.  */
inline void
outermost_this_id (frame_info_ptr, void **, struct frame_id *this_id)
{
  *this_id = frame_id_build (0x7000, 0x1000);
}

inline struct value *
outermost_prev_register (frame_info_ptr this_frame, void **, int regnum)
{
  return frame_unwind_got_optimized (this_frame, regnum);
}

inline int
outermost_sniffer (const struct frame_unwind *, frame_info_ptr, void **)
{
  return 1;
}

inline const struct frame_unwind *
outermost_unwinder ()
{
  static const struct frame_unwind unwinder = {
    "fake-outermost", NORMAL_FRAME, default_frame_unwind_stop_reason,
    outermost_this_id, outermost_prev_register, nullptr, outermost_sniffer,
    nullptr, nullptr,
  };
  return &unwinder;
}

inline void
pc_register_setup (vornarch *a)
{
  set_vornarch_num_regs (a, 1);
  set_vornarch_pc_regnum (a, 0);
  set_vornarch_register_name (a, pc_register_name);
  set_vornarch_register_type (a, pc_register_type);
  frame_unwind_append_unwinder (a, outermost_unwinder ());
}

/* The architecture of host threads: no lanes.  */
inline vornarch *
host_arch ()
{
  static vornarch *arch = test_arch::make (pc_register_setup,
					   bfd_mach_amdgcn_gfx900);
  return arch;
}

/* The architecture of waves.  */
inline vornarch *
gpu_arch ()
{
  static vornarch *arch = test_arch::make ([] (vornarch *a)
    {
      pc_register_setup (a);
      set_vornarch_active_lanes_mask (a, active_lanes_mask);
      set_vornarch_supported_lanes_count (a, supported_lanes_count);
      set_vornarch_used_lanes_count (a, used_lanes_count);
    });
  return arch;
}

inline bool
is_wave (ptid_t ptid)
{
  return ptid.lwp () == 1 && ptid.tid () != 0;
}

class process_target final : public process_stratum_target
{
public:
  const target_info &info () const override
  {
    static const target_info i = { "fakehost", "Fake host process", "" };
    return i;
  }

  void fetch_registers (regcache *regcache, int regno) override
  {
    vorn_byte buf[8] = { 0x00, 0x10 };
    regcache->raw_supply (0, buf);
  }

  vornarch *thread_architecture (ptid_t) override { return host_arch (); }
  bool thread_alive (ptid_t) override { return true; }

  std::string pid_to_str (ptid_t ptid) override
  {
    if (ptid.lwp () != 0)
      return string_printf ("Thread %d.%ld", ptid.pid (), ptid.lwp ());
    return normal_pid_to_str (ptid);
  }

  const char *extra_thread_info (thread_info *tp) override
  {
    auto it = extra.find (tp->ptid.lwp ());
    return it == extra.end () ? nullptr : it->second.c_str ();
  }

  const char *thread_name (thread_info *tp) override
  {
    auto it = names.find (tp->ptid.lwp ());
    return it == names.end () ? nullptr : it->second.c_str ();
  }

  std::map<long, std::string> extra;
  std::map<long, std::string> names;
};

/* Private memory: ADDR reads LANE * 0x10 + the offset in its line.  */
class gpu_target final : public target_ops
{
public:
  const target_info &info () const override
  {
    static const target_info i = { "fakegpu", "Fake GPU layer", "" };
    return i;
  }
  enum strata stratum () const override { return arch_stratum; }

  vornarch *thread_architecture (ptid_t ptid) override
  {
    if (is_wave (ptid))
      return gpu_arch ();
    return beneath ()->thread_architecture (ptid);
  }

  std::string pid_to_str (ptid_t ptid) override
  {
    if (is_wave (ptid))
      return string_printf ("AMDGPU Wave 1:%ld", (long) ptid.tid ());
    return beneath ()->pid_to_str (ptid);
  }

  std::string lane_to_str (thread_info *thr, int lane) override
  {
    if (is_wave (thr->ptid))
      return string_printf ("AMDGPU Lane 1:%ld/%d",
			    (long) thr->ptid.tid (), lane);
    return beneath ()->lane_to_str (thr, lane);
  }

  std::string dispatch_pos_str (thread_info *thr) override
  {
    return is_wave (thr->ptid) ? "(0,0,0)/1" : "";
  }

  std::string thread_workgroup_pos_str (thread_info *thr) override
  {
    return is_wave (thr->ptid) ? "[1,0,0]" : "";
  }

  std::string lane_workgroup_pos_str (thread_info *thr, int lane) override
  {
    return is_wave (thr->ptid) ? string_printf ("[%d,0,0]", lane) : "";
  }

  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override
  {
    if (object != TARGET_OBJECT_MEMORY || readbuf == nullptr
	|| inferior_ptid == null_ptid || !is_wave (inferior_ptid))
      return beneath ()->xfer_partial (object, annex, readbuf, writebuf,
				       offset, len, xfered_len);
    private_reads++;
    int lane = inferior_thread ()->current_simd_lane ();
    for (ULONGEST i = 0; i < len; i++)
      readbuf[i] = lane * 0x10 + ((offset + i) & 0xf);
    *xfered_len = len;
    return TARGET_XFER_OK;
  }

  /* Run control's requests to stop or resume creating waves, in
     order.  */
  void prevent_new_threads (bool prevent) override
  {
    prevent_calls.push_back (prevent);
    beneath ()->prevent_new_threads (prevent);
  }

  /* Waves are displaced-stepped by the device: the layer claims them and
     records each prepare and finish.  */
  bool supports_displaced_step (thread_info *thread) override
  {
    if (is_wave (thread->ptid))
      return true;
    return beneath ()->supports_displaced_step (thread);
  }

  enum displaced_step_prepare_status
  displaced_step_prepare (thread_info *thread, CORE_ADDR &displaced_pc) override
  {
    if (!is_wave (thread->ptid))
      return beneath ()->displaced_step_prepare (thread, displaced_pc);
    displaced_prepares.push_back (thread->ptid);
    displaced_pc = regcache_read_pc (get_thread_regcache (thread));
    return DISPLACED_STEP_PREPARE_STATUS_OK;
  }

  enum displaced_step_finish_status
  displaced_step_finish (thread_info *thread, enum vorn_signal sig) override
  {
    if (!is_wave (thread->ptid))
      return beneath ()->displaced_step_finish (thread, sig);
    displaced_finishes.push_back (thread->ptid);
    return DISPLACED_STEP_FINISH_STATUS_OK;
  }

  int private_reads = 0;
  std::vector<bool> prevent_calls;
  std::vector<ptid_t> displaced_prepares;
  std::vector<ptid_t> displaced_finishes;
};

} // namespace fake_gpu

#endif
