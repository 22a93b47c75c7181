// The x86 architecture family: the private data every x86 vector carries
// (i386 and amd64 alike), the i386 raw register numbering, the register
// families and their pseudo registers, register sets, and the i386
// prologue, call, instruction and probe-operand hooks.
#pragma once

#include "vorn/defs.h"
#include "vorn/expression.h"
#include "vorn/frame.h"
#include "vorn/vornarch.h"

struct regcache;
struct regset;
struct reggroup;
struct target_desc;
struct type;
struct agent_expr;
struct axs_value;
struct stap_parse_info;
struct ui_file;

/* Raw register numbers of 32-bit x86.  */
enum i386_regnum
{
  I386_EAX_REGNUM,
  I386_ECX_REGNUM,
  I386_EDX_REGNUM,
  I386_EBX_REGNUM,
  I386_ESP_REGNUM,
  I386_EBP_REGNUM,
  I386_ESI_REGNUM,
  I386_EDI_REGNUM,
  I386_EIP_REGNUM,
  I386_EFLAGS_REGNUM,
  I386_CS_REGNUM,
  I386_SS_REGNUM,
  I386_DS_REGNUM,
  I386_ES_REGNUM,
  I386_FS_REGNUM,
  I386_GS_REGNUM,
  I386_ST0_REGNUM,
  I386_MXCSR_REGNUM = 40,
  I386_YMM0H_REGNUM,
  I386_YMM7H_REGNUM = I386_YMM0H_REGNUM + 7,
  I386_BND0R_REGNUM,
  I386_BND3R_REGNUM = I386_BND0R_REGNUM + 3,
  I386_BNDCFGU_REGNUM,
  I386_BNDSTATUS_REGNUM,
  I386_K0_REGNUM,
  I386_K7_REGNUM = I386_K0_REGNUM + 7,
  I386_ZMM0H_REGNUM,
  I386_ZMM7H_REGNUM = I386_ZMM0H_REGNUM + 7,
  I386_PKRU_REGNUM,
  I386_FSBASE_REGNUM,
  I386_GSBASE_REGNUM
};

/* The raw registers of the i386 set.  */
constexpr int I386_NUM_REGS = I386_GSBASE_REGNUM + 1;

/* Registers a prologue or signal context may save: eax .. gs.  */
constexpr int I386_NUM_SAVED_REGS = 16;

/* The longest instruction the pattern matcher reads.  */
constexpr int I386_MAX_MATCHED_INSN_LEN = 6;

/* The widest x86 register, zmm.  */
constexpr int I386_MAX_REGISTER_SIZE = 64;

/* The longest x86 instruction the hooks read.  */
constexpr int I386_MAX_INSN_LEN = 16;

/* The x87 block relative to st0.  */
#define I387_ST0_REGNUM(tdep) ((tdep)->st0_regnum)
#define I387_FCTRL_REGNUM(tdep) (I387_ST0_REGNUM (tdep) + 8)
#define I387_FSTAT_REGNUM(tdep) (I387_FCTRL_REGNUM (tdep) + 1)
#define I387_FTAG_REGNUM(tdep) (I387_FCTRL_REGNUM (tdep) + 2)
#define I387_FISEG_REGNUM(tdep) (I387_FCTRL_REGNUM (tdep) + 3)
#define I387_FIOFF_REGNUM(tdep) (I387_FCTRL_REGNUM (tdep) + 4)
#define I387_FOSEG_REGNUM(tdep) (I387_FCTRL_REGNUM (tdep) + 5)
#define I387_FOOFF_REGNUM(tdep) (I387_FCTRL_REGNUM (tdep) + 6)
#define I387_FOP_REGNUM(tdep) (I387_FCTRL_REGNUM (tdep) + 7)
#define I387_XMM0_REGNUM(tdep) (I387_ST0_REGNUM (tdep) + 16)
#define I387_NUM_XMM_REGS(tdep) ((tdep)->num_xmm_regs)
#define I387_MXCSR_REGNUM(tdep) \
  (I387_XMM0_REGNUM (tdep) + I387_NUM_XMM_REGS (tdep))

/* The small-structure return convention.  */
enum struct_return
{
  pcc_struct_return,
  reg_struct_return,
};

/* The private record of every x86 architecture vector.  It owns
   nothing: the pointers lead to static tables, to types of the vector,
   or to functions.  */
struct i386_vornarch_tdep : vornarch_tdep_base
{
  /* The general-register set: byte offset per register, -1 where
     absent.  */
  const int *gregset_reg_offset = nullptr;
  int gregset_num_regs = 16;
  size_t sizeof_gregset = 0;

  /* The floating-point set.  */
  size_t sizeof_fpregset = 108;

  /* st0; negative: no FPU.  */
  int st0_regnum = I386_ST0_REGNUM;

  int num_mmx_regs = 8;
  int mm0_regnum = -1;

  int num_ymm_regs = 0;
  int ymm0_regnum = -1;

  int num_k_regs = 0;
  int k0_regnum = -1;

  int num_zmm_regs = 0;
  int zmm0_regnum = -1;

  int num_byte_regs = 8;
  int al_regnum = -1;

  int num_word_regs = 8;
  int ax_regnum = -1;

  int num_dword_regs = 0;
  int eax_regnum = -1;

  /* Registers of the core feature.  */
  int num_core_regs = 32;

  /* xmm registers, mxcsr not counted.  */
  int num_xmm_regs = 8;

  int num_xmm_avx512_regs = 0;
  int xmm16_regnum = -1;

  int num_ymm_avx512_regs = 0;
  int ymm16_regnum = -1;

  /* The XSAVE feature mask the description implies.  */
  uint64_t xcr0 = 0;

  /* Where the OS keeps a copy of XCR0 in an XSAVE area, -1 nowhere.  */
  int xsave_xcr0_offset = -1;

  /* Names of the core and SSE registers.  */
  const char *const *register_names = nullptr;

  int ymm0h_regnum = -1;
  const char *const *ymmh_register_names = nullptr;

  int ymm16h_regnum = -1;
  const char *const *ymm16h_register_names = nullptr;

  int bnd0r_regnum = -1;
  int bnd0_regnum = -1;
  int bndcfgu_regnum = -1;
  const char *const *mpx_register_names = nullptr;

  int zmm0h_regnum = -1;
  const char *const *k_register_names = nullptr;
  const char *const *zmmh_register_names = nullptr;
  const char *const *xmm_avx512_register_names = nullptr;
  const char *const *ymm_avx512_register_names = nullptr;

  int num_pkeys_regs = 0;
  int pkru_regnum = -1;
  const char *const *pkeys_register_names = nullptr;

  /* fs_base; gs_base follows it.  */
  int fsbase_regnum = -1;

  const struct target_desc *tdesc = nullptr;

  vornarch_register_reggroup_p_ftype *register_reggroup_p = nullptr;

  /* Offset of the pc in a jmp_buf, -1 unknown.  */
  int jb_pc_offset = -1;

  enum struct_return struct_return = pcc_struct_return;

  /* A signal trampoline's pc range, 0 when unknown.  */
  CORE_ADDR sigtramp_start = 0;
  CORE_ADDR sigtramp_end = 0;

  int (*sigtramp_p) (frame_info_ptr) = nullptr;
  CORE_ADDR (*sigcontext_addr) (frame_info_ptr) = nullptr;

  /* Offsets of the registers in the signal context.  */
  const int *sc_reg_offset = nullptr;
  int sc_num_regs = 0;
  int sc_pc_offset = -1;
  int sc_sp_offset = -1;

  /* Types made on first use.  */
  struct type *i386_mmx_type = nullptr;
  struct type *i386_ymm_type = nullptr;
  struct type *i386_zmm_type = nullptr;
  struct type *i387_ext_type = nullptr;
  struct type *i386_bnd_type = nullptr;

  /* The instruction recorder's register map.  */
  const int *record_regmap = nullptr;

  /* System-call recording.  */
  int (*i386_intx80_record) (struct regcache *regcache) = nullptr;
  int (*i386_sysenter_record) (struct regcache *regcache) = nullptr;
  int (*i386_syscall_record) (struct regcache *regcache) = nullptr;

  const struct regset *fpregset = nullptr;
};

/* The private data of VORNARCH, an x86 vector.  Every register access
   asks for it, so the check is that of the family (whose vectors all
   carry this record) rather than a dynamic cast.  */
inline i386_vornarch_tdep *
i386_tdep (struct vornarch *vornarch)
{
  vorn_assert (vornarch_bfd_arch_info (vornarch)->arch == bfd_arch_i386);
  return static_cast<i386_vornarch_tdep *> (vornarch_tdep_1 (vornarch));
}

/* The instruction recorder's map of the i386 registers.  */
extern const int i386_record_regmap[];

/* Register names of the i386 family, and the common pseudo-register
   names.  */
extern const char *const i386_register_names[];

/* The built-in description for MASK with or without segment bases.  */
extern const struct target_desc *i386_target_description (uint64_t mask,
							   bool segments);

/* The family's OS-ABI pieces for ELF and SVR4 programs.  */
extern void i386_elf_init_abi (struct vornarch_info info,
			       struct vornarch *vornarch);
extern void i386_svr4_init_abi (struct vornarch_info info,
				struct vornarch *vornarch);

extern const char *i386_gnu_triplet_regexp (struct vornarch *vornarch);

/* The vector's name of raw register REGNUM (upper halves hidden).  */
extern const char *i386_register_name (struct vornarch *vornarch,
				       int regnum);

/* Register families.  */
extern bool i386_byte_regnum_p (struct vornarch *vornarch, int regnum);
extern bool i386_word_regnum_p (struct vornarch *vornarch, int regnum);
extern bool i386_dword_regnum_p (struct vornarch *vornarch, int regnum);
extern bool i386_mmx_regnum_p (struct vornarch *vornarch, int regnum);
extern bool i386_xmm_regnum_p (struct vornarch *vornarch, int regnum);
extern bool i386_xmm_avx512_regnum_p (struct vornarch *vornarch, int regnum);
extern bool i386_mxcsr_regnum_p (struct vornarch *vornarch, int regnum);
extern bool i386_ymm_regnum_p (struct vornarch *vornarch, int regnum);
extern bool i386_ymmh_regnum_p (struct vornarch *vornarch, int regnum);
extern bool i386_ymm_avx512_regnum_p (struct vornarch *vornarch,
				      int regnum);
extern bool i386_ymmh_avx512_regnum_p (struct vornarch *vornarch,
				       int regnum);
extern bool i386_bnd_regnum_p (struct vornarch *vornarch, int regnum);
extern bool i386_bndr_regnum_p (struct vornarch *vornarch, int regnum);
extern bool i386_mpx_ctrl_regnum_p (struct vornarch *vornarch, int regnum);
extern bool i386_k_regnum_p (struct vornarch *vornarch, int regnum);
extern bool i386_zmm_regnum_p (struct vornarch *vornarch, int regnum);
extern bool i386_zmmh_regnum_p (struct vornarch *vornarch, int regnum);
extern bool i386_pkru_regnum_p (struct vornarch *vornarch, int regnum);
extern bool i386_fp_regnum_p (struct vornarch *vornarch, int regnum);
extern bool i386_fpc_regnum_p (struct vornarch *vornarch, int regnum);

/* Register groups: which registers "info registers" and its variants
   show.  */
extern int i386_register_reggroup_p (struct vornarch *vornarch, int regnum,
				     const struct reggroup *group);

/* Debugging-format register numbers.  */
extern int i386_dbx_reg_to_regnum (struct vornarch *vornarch, int reg);
extern int i386_svr4_dwarf_reg_to_regnum (struct vornarch *vornarch,
					  int reg);
extern int i386_svr4_reg_to_regnum (struct vornarch *vornarch, int reg);

extern const struct floatformat **i386_floatformat_for_type
  (struct vornarch *vornarch, const char *name, int len);
extern ULONGEST i386_type_align (struct vornarch *vornarch, struct type *type);

/* The i387 80-bit extended type of the description.  */
extern struct type *i387_ext_type (struct vornarch *vornarch);

/* Register sets.  */
extern const struct regset i386_gregset;
extern const struct regset i386_fpregset;
extern void i386_supply_gregset (const struct regset *regset,
				 struct regcache *regcache, int regnum,
				 const void *gregs, size_t len);
extern void i386_collect_gregset (const struct regset *regset,
				  const struct regcache *regcache,
				  int regnum, void *gregs, size_t len);
extern void i386_iterate_over_regset_sections
  (struct vornarch *vornarch, iterate_over_regset_sections_cb *cb,
   void *cb_data, const struct regcache *regcache);

/* Pseudo registers.  */
extern const char *i386_pseudo_register_name (struct vornarch *vornarch,
					      int regnum);
extern struct type *i386_pseudo_register_type (struct vornarch *vornarch,
					       int regnum);
extern struct value *i386_pseudo_register_read_value
  (struct vornarch *vornarch, readable_regcache *regcache, int regnum);
extern void i386_pseudo_register_read_into_value
  (struct vornarch *vornarch, readable_regcache *regcache, int regnum,
   struct value *result);
extern void i386_pseudo_register_write (struct vornarch *vornarch,
					struct regcache *regcache, int regnum,
					const vorn_byte *buf);
extern int i386_ax_pseudo_register_collect (struct vornarch *vornarch,
					    struct agent_expr *ax,
					    int regnum);
extern int i386_mmx_regnum_to_fp_regnum (readable_regcache *regcache,
					 int regnum);

/* Full recording: add to the record every register and memory range the
   instruction at INPUT_ADDR may change, then its end.  0 when recorded,
   -1 when it cannot be; a system-call recorder's own result otherwise.  */
extern int i386_process_record (struct vornarch *vornarch,
				struct regcache *regcache,
				CORE_ADDR input_addr);

/* Frames.  */
extern CORE_ADDR i386_skip_prologue (struct vornarch *vornarch,
				     CORE_ADDR start_pc);
extern CORE_ADDR i386_skip_main_prologue (struct vornarch *vornarch,
					  CORE_ADDR pc);
extern int i386_sigtramp_p (frame_info_ptr this_frame);
extern int i386_svr4_sigtramp_p (frame_info_ptr this_frame);
extern CORE_ADDR i386_svr4_sigcontext_addr (frame_info_ptr this_frame);

/* Calls.  */
extern CORE_ADDR i386_push_dummy_call
  (struct vornarch *vornarch, struct value *function,
   struct regcache *regcache, CORE_ADDR bp_addr, int nargs,
   struct value **args, CORE_ADDR sp,
   function_call_return_method return_method, CORE_ADDR struct_addr);
extern CORE_ADDR i386_thiscall_push_dummy_call
  (struct vornarch *vornarch, struct value *function,
   struct regcache *regcache, CORE_ADDR bp_addr, int nargs,
   struct value **args, CORE_ADDR sp,
   function_call_return_method return_method, CORE_ADDR struct_addr,
   bool thiscall);
extern bool i386_16_byte_align_p (struct type *type);

/* Instructions.  */
extern const vorn_byte *i386_skip_prefixes (const vorn_byte *insn,
					    size_t max_len);
extern displaced_step_copy_insn_closure_up i386_displaced_step_copy_insn
  (struct vornarch *vornarch, CORE_ADDR from, CORE_ADDR to,
   struct regcache *regs);
extern void i386_displaced_step_fixup
  (struct vornarch *vornarch, struct displaced_step_copy_insn_closure *closure,
   CORE_ADDR from, CORE_ADDR to, struct regcache *regs);
extern bool i386_in_indirect_branch_thunk (struct vornarch *vornarch,
					   CORE_ADDR pc);

/* SystemTap probe operands.  */
extern int i386_stap_is_single_operand (struct vornarch *vornarch,
					const char *s);
extern expr::operation_up i386_stap_parse_special_token
  (struct vornarch *vornarch, struct stap_parse_info *p);

/* Memory protection extensions.  */
extern bool i386_mpx_enabled ();
