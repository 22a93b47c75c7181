// What the parts of the x86-64 module share: the hooks the set-up
// installs from the frame, call and instruction parts.
#pragma once

#include "vorn/amd64-tdep.h"
#include "vorn/frame.h"

// Forward declarations are enough here: the unwinder and base objects are only declared extern and
// the functions take pointers, so an includer needs the full types just where it looks inside
// them.
struct frame_unwind;
struct frame_base;
struct agent_expr;
struct axs_value;

/* Frames (amd64-tdep-frame.cc).  */
extern const struct frame_unwind amd64_frame_unwind;
extern const struct frame_unwind amd64_sigtramp_frame_unwind;
// Set-up prepends this unwinder and appends the other two, sigtramp before the plain one, so the
// order of attempts differs from the order of these declarations.
extern const struct frame_unwind amd64_epilogue_frame_unwind;
extern const struct frame_base amd64_frame_base;
extern CORE_ADDR amd64_skip_prologue (struct vornarch *vornarch,
				      CORE_ADDR start_pc);
extern struct frame_id amd64_dummy_id (struct vornarch *vornarch,
				       frame_info_ptr this_frame);
extern int amd64_get_longjmp_target (frame_info_ptr frame, CORE_ADDR *pc);
extern CORE_ADDR amd64_frame_align (struct vornarch *vornarch, CORE_ADDR sp);
extern bool amd64_in_indirect_branch_thunk (struct vornarch *vornarch,
					    CORE_ADDR pc);

/* Calls (amd64-tdep-call.cc).  */
extern enum return_value_convention amd64_return_value
  (struct vornarch *vornarch, struct value *function, struct type *type,
   struct regcache *regcache, vorn_byte *readbuf, const vorn_byte *writebuf);
// SP is the stack pointer the call is built from, and the result is an address too, so the caller
// goes on with the returned value and not with the SP it passed.
extern CORE_ADDR amd64_push_dummy_call
  (struct vornarch *vornarch, struct value *function,
   struct regcache *regcache, CORE_ADDR bp_addr, int nargs,
   struct value **args, CORE_ADDR sp,
   function_call_return_method return_method, CORE_ADDR struct_addr);

/* Instructions (amd64-tdep-insn.cc).  */
extern void amd64_relocate_instruction (struct vornarch *vornarch,
					CORE_ADDR *to, CORE_ADDR oldloc);
extern void amd64_gen_return_address (struct vornarch *vornarch,
				      struct agent_expr *ax,
				      struct axs_value *value,
				      CORE_ADDR scope);
// These three take the address of an instruction, not its bytes, and amd64_init_abi installs them
// side by side.
extern int amd64_insn_is_call (struct vornarch *vornarch, CORE_ADDR addr);
extern int amd64_insn_is_ret (struct vornarch *vornarch, CORE_ADDR addr);
extern int amd64_insn_is_jump (struct vornarch *vornarch, CORE_ADDR addr);
