// What the parts of the x86 family module share: the hooks the vector's
// creation installs from the frame, call, instruction, probe and MPX
// parts, and the family's counts and settings.
#pragma once

#include <string>

#include "vorn/i386-tdep.h"

struct frame_unwind;
struct frame_base;
struct disassemble_info;

/* Register counts of the i386 set.  */
constexpr int I386_NUM_GREGS = 16;
constexpr int I387_NUM_REGS = 16;
constexpr int I387_NUM_K_REGS = 8;
constexpr int I387_NUM_BND_REGS = 4;
constexpr int I387_NUM_PKEYS_REGS = 1;

/* The "disassembly-flavor" setting: "att" or "intel".  */
extern const char *i386_disassembly_flavor ();

/* The small-structure convention the "struct-convention" setting selects
   for VORNARCH.  */
extern enum struct_return i386_struct_convention (struct vornarch *vornarch);

/* Frames (i386-tdep-frame.cc).  */
extern const struct frame_unwind i386_frame_unwind;
extern const struct frame_unwind i386_epilogue_frame_unwind;
extern const struct frame_unwind i386_stack_tramp_frame_unwind;
extern const struct frame_unwind i386_sigtramp_frame_unwind;
extern const struct frame_base i386_frame_base;
extern CORE_ADDR i386_unwind_pc (struct vornarch *vornarch,
				 frame_info_ptr next_frame);
extern struct frame_id i386_dummy_id (struct vornarch *vornarch,
				      frame_info_ptr this_frame);
extern CORE_ADDR i386_fetch_pointer_argument (frame_info_ptr frame, int argi,
					      struct type *type);
extern int i386_get_longjmp_target (frame_info_ptr frame, CORE_ADDR *pc);
extern CORE_ADDR i386_frame_align (struct vornarch *vornarch, CORE_ADDR sp);

/* Calls (i386-tdep-call.cc).  */
extern CORE_ADDR i386_push_dummy_code (struct vornarch *vornarch,
				       CORE_ADDR sp, CORE_ADDR funaddr,
				       struct value **args, int nargs,
				       struct type *value_type,
				       CORE_ADDR *real_pc, CORE_ADDR *bp_addr,
				       struct regcache *regcache);
extern enum return_value_convention i386_return_value
  (struct vornarch *vornarch, struct value *function, struct type *type,
   struct regcache *regcache, vorn_byte *readbuf, const vorn_byte *writebuf);
extern int i386_convert_register_p (struct vornarch *vornarch, int regnum,
				    struct type *type);
extern int i386_register_to_value (frame_info_ptr frame, int regnum,
				   struct type *type, vorn_byte *to,
				   int *optimizedp, int *unavailablep);
extern void i386_value_to_register (frame_info_ptr frame, int regnum,
				    struct type *type, const vorn_byte *from);

/* Instructions (i386-tdep-insn.cc).  */
extern int i386_breakpoint_kind_from_pc (struct vornarch *vornarch,
					 CORE_ADDR *pcptr);
extern const vorn_byte *i386_sw_breakpoint_from_kind
  (struct vornarch *vornarch, int kind, int *size);
extern int i386_print_insn (bfd_vma pc, struct disassemble_info *info);
extern void i386_relocate_instruction (struct vornarch *vornarch,
				       CORE_ADDR *to, CORE_ADDR oldloc);
extern void i386_gen_return_address (struct vornarch *vornarch,
				     struct agent_expr *ax,
				     struct axs_value *value,
				     CORE_ADDR scope);
extern int i386_insn_is_call (struct vornarch *vornarch, CORE_ADDR addr);
extern int i386_insn_is_ret (struct vornarch *vornarch, CORE_ADDR addr);
extern int i386_insn_is_jump (struct vornarch *vornarch, CORE_ADDR addr);
extern int i386_fast_tracepoint_valid_at (struct vornarch *vornarch,
					  CORE_ADDR addr, std::string *msg);

/* Probe operands (i386-tdep-stap.cc).  */
extern std::string i386_stap_adjust_register (struct vornarch *vornarch,
					      struct stap_parse_info *p,
					      const std::string &regname,
					      int regnum);

/* MPX (i386-tdep-mpx.cc): the "mpx" prefix and its "bound" commands.  */
extern void i386_mpx_add_commands ();
