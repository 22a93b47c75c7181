// Architecture vectors for tests: the start-up's current architecture for
// programs that do not run the start-up, and a family registered only in
// test programs, on the GPU machines, that gives a request with a setup a
// new vector set up by the caller and verified like any other.
#pragma once

#include <functional>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/frame-unwind.h"
#include "vorn/inferior.h"
#include "vorn/progspace.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

void _initialize_i386_tdep ();
void _initialize_amd64_linux_tdep ();
void _initialize_i386_linux_tdep ();

namespace test_arch {

/* What the next vector gets before verification.  */
inline std::function<void (vornarch *)> &
pending_setup ()
{
  static std::function<void (vornarch *)> setup;
  return setup;
}

/* Machines the family turns down.  */
inline std::vector<unsigned long> &
rejected_machines ()
{
  static std::vector<unsigned long> machines;
  return machines;
}

/* Whether the family turns down big-endian requests.  */
inline bool &
little_endian_only ()
{
  static bool only = false;
  return only;
}

inline const char *
register_name (vornarch *, int)
{
  return "";
}

inline struct type *
register_type (vornarch *arch, int)
{
  return builtin_type (arch)->builtin_int;
}

inline CORE_ADDR
skip_prologue (vornarch *, CORE_ADDR pc)
{
  return pc;
}

inline int
breakpoint_kind_from_pc (vornarch *, CORE_ADDR *)
{
  return 1;
}

/* The members every family must set, then the caller's own.  A request
   without a setup reuses a vector made for the same description.  */
inline vornarch *
family_init (vornarch_info info, vornarch_list *arches)
{
  for (unsigned long mach : rejected_machines ())
    if (info.bfd_arch_info->mach == mach)
      return nullptr;
  if (little_endian_only () && info.byte_order == BFD_ENDIAN_BIG)
    return nullptr;
  if (!pending_setup ())
    {
      vornarch_list *known = vornarch_list_lookup_by_info (arches, &info);
      if (known != nullptr)
	return known->vornarch;
    }

  vornarch *arch = vornarch_alloc (&info, nullptr);
  set_vornarch_num_regs (arch, 0);
  set_vornarch_register_name (arch, register_name);
  set_vornarch_register_type (arch, register_type);
  set_vornarch_skip_prologue (arch, skip_prologue);
  set_vornarch_inner_than (arch, core_addr_lessthan);
  set_vornarch_breakpoint_kind_from_pc (arch, breakpoint_kind_from_pc);
  if (pending_setup ())
    pending_setup () (arch);
  return arch;
}

/* Whether the debugger's own GPU family takes the GPU machines in this
   program: a program that tests the GPU target says so before its first
   test.  */
inline bool &
gpu_machines_taken ()
{
  static bool taken = false;
  return taken;
}

/* The BFD architecture of the family: the GPU machines, unless the whole
   start-up ran first or the program tests the GPU target, so that the
   debugger's own GPU family is there; then the IAMCU entry of the x86
   library, which no family uses.  */
inline enum bfd_architecture &
family_arch ()
{
  static enum bfd_architecture arch = bfd_arch_unknown;
  return arch;
}

/* Register the family, once.  */
inline void
register_family ()
{
  if (family_arch () == bfd_arch_unknown)
    {
      family_arch () = (target_vornarch () == nullptr
			&& !gpu_machines_taken ()
			? bfd_arch_amdgcn : bfd_arch_iamcu);
      vornarch_register (family_arch (), family_init);
    }
}

/* Give a test program without the whole start-up a current inferior
   with the debugger's initial architecture, once; nothing when the
   start-up already ran.  */
inline struct vornarch *
init ()
{
  if (current_inferior () == nullptr)
    {
      initialize_progspace ();
      initialize_inferiors ();
    }
  if (target_vornarch () == nullptr)
    {
      _initialize_i386_tdep ();
      _initialize_amd64_linux_tdep ();
      _initialize_i386_linux_tdep ();
      /* Before the architecture names are collected, so that "set
	 architecture" offers the GPU machines too.  */
      register_family ();
      initialize_current_architecture ();
    }
  return target_vornarch ();
}

/* A catch-all unwinder for tests whose architecture has no other: every
   frame it claims is the outermost, its caller's registers unknown.  */
inline void
outermost_this_id (frame_info_ptr, void **, struct frame_id *this_id)
{
  *this_id = outer_frame_id;
}

inline struct value *
outermost_prev_register (frame_info_ptr this_frame, void **, int regnum)
{
  return frame_unwind_got_optimized (this_frame, regnum);
}

inline const frame_unwind outermost_unwinder = {
  "outermost", NORMAL_FRAME, default_frame_unwind_stop_reason,
  outermost_this_id, outermost_prev_register, nullptr, default_frame_sniffer,
  nullptr, nullptr,
};

/* A new verified vector of the GPU machine MACH, set up by SETUP.  */
inline vornarch *
make (std::function<void (vornarch *)> setup,
      unsigned long mach = bfd_mach_amdgcn_gfx9k2)
{
  register_family ();
  pending_setup () = std::move (setup);
  vornarch_info info;
  info.bfd_arch_info = (family_arch () == bfd_arch_amdgcn
			? vorn_lookup_arch (bfd_arch_amdgcn, mach)
			: vorn_lookup_arch (family_arch (), 0));
  info.byte_order = BFD_ENDIAN_LITTLE;
  vornarch *arch = vornarch_find_by_info (info);
  pending_setup () = nullptr;
  return arch;
}

} // namespace test_arch
