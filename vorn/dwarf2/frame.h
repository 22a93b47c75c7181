// Call-frame information: the CIE and FDE reader, the CFA-program
// interpreter, the CFI unwinders of normal and signal frames, and the
// architecture hooks of the unwinder.
#pragma once

#include "vorn/defs.h"
#include "vorn/frame.h"

struct dwarf2_per_cu_data;
struct dwarf2_per_objfile;
struct dwarf2_frame_state;
struct frame_base;
struct frame_unwind;
struct objfile;
struct value;
struct vornarch;

/* The rules of a register column.  */
enum dwarf2_frame_reg_rule
{
  DWARF2_FRAME_REG_UNSPECIFIED = 0,
  DWARF2_FRAME_REG_UNDEFINED,
  DWARF2_FRAME_REG_SAVED_OFFSET,
  DWARF2_FRAME_REG_SAVED_REG,
  DWARF2_FRAME_REG_SAVED_EXP,
  DWARF2_FRAME_REG_SAME_VALUE,
  DWARF2_FRAME_REG_SAVED_VAL_OFFSET,
  DWARF2_FRAME_REG_SAVED_VAL_EXP,
  DWARF2_FRAME_REG_FN,
  DWARF2_FRAME_REG_RA,
  DWARF2_FRAME_REG_RA_OFFSET,
  DWARF2_FRAME_REG_CFA,
  DWARF2_FRAME_REG_CFA_OFFSET,
};

/* The rule of one register; a zero-filled record is UNSPECIFIED.  */
struct dwarf2_frame_state_reg
{
  union
  {
    LONGEST offset;
    ULONGEST reg;
    struct
    {
      const vorn_byte *start;
      ULONGEST len;
    } exp;
    struct value *(*fn) (frame_info_ptr this_frame, void **this_cache,
			 int regnum);
  } loc;
  enum dwarf2_frame_reg_rule how;
  bool evaluated;
};

/* Architecture hooks.  */

typedef void dwarf2_frame_init_reg_ftype (struct vornarch *arch, int regnum,
					  struct dwarf2_frame_state_reg *reg,
					  const frame_info_ptr &this_frame);
typedef int dwarf2_frame_signal_frame_p_ftype (struct vornarch *arch,
					       frame_info_ptr this_frame);
typedef int dwarf2_frame_adjust_regnum_ftype (struct vornarch *arch,
					      int regnum, int eh_frame_p);

extern void dwarf2_frame_set_init_reg (struct vornarch *arch,
				       dwarf2_frame_init_reg_ftype *init_reg);
extern void dwarf2_frame_set_signal_frame_p
  (struct vornarch *arch, dwarf2_frame_signal_frame_p_ftype *signal_frame_p);
extern void dwarf2_frame_set_adjust_regnum
  (struct vornarch *arch, dwarf2_frame_adjust_regnum_ftype *adjust_regnum);

/* The PC unwinds as the return address, the stack pointer as the CFA.  */
extern void dwarf2_frame_default_init_reg (struct vornarch *arch, int regnum,
					   struct dwarf2_frame_state_reg *reg,
					   const frame_info_ptr &this_frame);

/* Append the CFI unwinders of normal and signal frames to ARCH's
   unwinders.  */
extern void dwarf2_append_unwinders (struct vornarch *arch);

/* The "maintenance set dwarf unwinders" setting.  */
extern bool dwarf2_frame_unwinders_enabled_p;

extern const struct frame_unwind dwarf2_frame_unwind;
extern const struct frame_unwind dwarf2_signal_frame_unwind;
extern const struct frame_base dwarf2_frame_base;

/* The frame-base record when CFI covers THIS_FRAME, else null.  */
extern const struct frame_base *dwarf2_frame_base_sniffer
  (frame_info_ptr this_frame);

/* THIS_FRAME's canonical frame address.  */
extern CORE_ADDR dwarf2_frame_cfa (frame_info_ptr this_frame);

/* The CFA rule at PC: 1 with the register and offset when it is register
   plus offset, 0 with the expression bytes when it is an expression.  */
extern int dwarf2_fetch_cfa_info (struct vornarch *arch, CORE_ADDR pc,
				  dwarf2_per_cu_data *per_cu, int *regnum_out,
				  LONGEST *offset_out,
				  CORE_ADDR *text_offset_out,
				  const vorn_byte **cfa_start_out,
				  const vorn_byte **cfa_end_out);

/* Data an architecture's FN rule keeps per frame under COOKIE.  */
extern void *dwarf2_frame_get_fn_data (frame_info_ptr this_frame,
				       void **this_cache, void *cookie);
extern void *dwarf2_frame_allocate_fn_data (frame_info_ptr this_frame,
					    void **this_cache, void *cookie,
					    unsigned long size);
