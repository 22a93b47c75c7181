// The x86-64 machines of the x86 family: the names, types and DWARF
// numbers of their core registers.  Prologue analysis, calling
// conventions and the optional register blocks come with the x86
// support.

#include "vorn/defs.h"
#include "vorn/amd64-tdep.h"

#include <unordered_map>

#include "vorn/arch-utils.h"
#include "vorn/dwarf2/frame.h"
#include "vorn/frame-unwind.h"
#include "vorn/frame.h"
#include "vorn/vorntypes.h"

static const char *const amd64_register_names[] = {
  "rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp", "rsp",
  "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15",
  "rip", "eflags", "cs", "ss", "ds", "es", "fs", "gs",
  "st0", "st1", "st2", "st3", "st4", "st5", "st6", "st7",
  "fctrl", "fstat", "ftag", "fiseg", "fioff", "foseg", "fooff", "fop",
  "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7",
  "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15",
  "mxcsr",
};

static_assert (ARRAY_SIZE (amd64_register_names) == AMD64_NUM_CORE_REGS);

/* DWARF register numbers to raw ones; -1 where there is none.  */
static const int amd64_dwarf_regmap[] = {
  /* rax, rdx, rcx, rbx, rsi, rdi, rbp, rsp.  */
  AMD64_RAX_REGNUM, AMD64_RDX_REGNUM, AMD64_RCX_REGNUM, AMD64_RBX_REGNUM,
  AMD64_RSI_REGNUM, AMD64_RDI_REGNUM, AMD64_RBP_REGNUM, AMD64_RSP_REGNUM,
  /* r8-r15.  */
  AMD64_R8_REGNUM + 0, AMD64_R8_REGNUM + 1, AMD64_R8_REGNUM + 2,
  AMD64_R8_REGNUM + 3, AMD64_R8_REGNUM + 4, AMD64_R8_REGNUM + 5,
  AMD64_R8_REGNUM + 6, AMD64_R8_REGNUM + 7,
  /* The return-address column.  */
  AMD64_RIP_REGNUM,
  /* xmm0-xmm15.  */
  AMD64_XMM0_REGNUM + 0, AMD64_XMM0_REGNUM + 1, AMD64_XMM0_REGNUM + 2,
  AMD64_XMM0_REGNUM + 3, AMD64_XMM0_REGNUM + 4, AMD64_XMM0_REGNUM + 5,
  AMD64_XMM0_REGNUM + 6, AMD64_XMM0_REGNUM + 7, AMD64_XMM0_REGNUM + 8,
  AMD64_XMM0_REGNUM + 9, AMD64_XMM0_REGNUM + 10, AMD64_XMM0_REGNUM + 11,
  AMD64_XMM0_REGNUM + 12, AMD64_XMM0_REGNUM + 13, AMD64_XMM0_REGNUM + 14,
  AMD64_XMM0_REGNUM + 15,
  /* st0-st7.  */
  AMD64_ST0_REGNUM + 0, AMD64_ST0_REGNUM + 1, AMD64_ST0_REGNUM + 2,
  AMD64_ST0_REGNUM + 3, AMD64_ST0_REGNUM + 4, AMD64_ST0_REGNUM + 5,
  AMD64_ST0_REGNUM + 6, AMD64_ST0_REGNUM + 7,
  /* The MMX registers have no raw registers of their own.  */
  -1, -1, -1, -1, -1, -1, -1, -1,
  AMD64_EFLAGS_REGNUM,
  /* es, cs, ss, ds, fs, gs.  */
  AMD64_ES_REGNUM, AMD64_CS_REGNUM, AMD64_SS_REGNUM, AMD64_DS_REGNUM,
  AMD64_FS_REGNUM, AMD64_GS_REGNUM,
  -1, -1, -1, -1, -1, -1, -1, -1,
  AMD64_MXCSR_REGNUM, AMD64_FCTRL_REGNUM, AMD64_FSTAT_REGNUM,
};

static_assert (ARRAY_SIZE (amd64_dwarf_regmap) == 67);

int
amd64_dwarf_reg_to_regnum (struct vornarch *vornarch, int reg)
{
  if (reg < 0 || reg >= (int) ARRAY_SIZE (amd64_dwarf_regmap))
    return -1;
  return amd64_dwarf_regmap[reg];
}

static const char *
amd64_register_name (struct vornarch *vornarch, int regnum)
{
  if (regnum < 0 || regnum >= AMD64_NUM_CORE_REGS)
    return "";
  return amd64_register_names[regnum];
}

static struct type *
amd64_register_type (struct vornarch *vornarch, int regnum)
{
  const struct builtin_type *bt = builtin_type (vornarch);
  if (regnum == AMD64_RBP_REGNUM || regnum == AMD64_RSP_REGNUM)
    return bt->builtin_data_ptr;
  if (regnum == AMD64_RIP_REGNUM)
    return bt->builtin_func_ptr;
  if (regnum <= AMD64_R15_REGNUM)
    return bt->builtin_int64;
  if (regnum >= AMD64_ST0_REGNUM && regnum < AMD64_FCTRL_REGNUM)
    {
      /* Architectures live as long as the debugger.  */
      static std::unordered_map<struct vornarch *, struct type *> i387_ext;
      struct type *&type = i387_ext[vornarch];
      if (type == nullptr)
	type = arch_float_type (vornarch, 80, "i387_ext",
				floatformats_i387_ext);
      return type;
    }
  if (regnum >= AMD64_XMM0_REGNUM && regnum < AMD64_MXCSR_REGNUM)
    return bt->builtin_uint128;
  return bt->builtin_int32;
}

/* The last resort for code without call-frame information (a library
   whose symbols are not loaded): the frame is taken as the outermost, so
   a backtrace ends there instead of guessing.  */

static void
amd64_no_cfi_frame_this_id (frame_info_ptr this_frame, void **this_cache,
			    struct frame_id *this_id)
{
  *this_id = outer_frame_id;
}

static struct value *
amd64_no_cfi_frame_prev_register (frame_info_ptr this_frame,
				  void **this_cache, int regnum)
{
  return frame_unwind_got_optimized (this_frame, regnum);
}

static const struct frame_unwind amd64_no_cfi_frame_unwind = {
  "amd64 no-cfi",
  NORMAL_FRAME,
  default_frame_unwind_stop_reason,
  amd64_no_cfi_frame_this_id,
  amd64_no_cfi_frame_prev_register,
  nullptr,
  default_frame_sniffer,
  nullptr,
  nullptr,
};

void
amd64_init_abi (struct vornarch_info info, struct vornarch *vornarch)
{
  set_vornarch_num_regs (vornarch, AMD64_NUM_CORE_REGS);
  set_vornarch_register_name (vornarch, amd64_register_name);
  set_vornarch_register_type (vornarch, amd64_register_type);
  set_vornarch_pc_regnum (vornarch, AMD64_RIP_REGNUM);
  set_vornarch_sp_regnum (vornarch, AMD64_RSP_REGNUM);
  set_vornarch_dwarf2_reg_to_regnum (vornarch, amd64_dwarf_reg_to_regnum);
}

void
amd64_append_unwinders (struct vornarch *vornarch)
{
  dwarf2_append_unwinders (vornarch);
  frame_unwind_append_unwinder (vornarch, &amd64_no_cfi_frame_unwind);
}
