// The x86-64 and x32 machines of the x86 family: the register numbering
// and names, the optional register blocks a description brings, the
// byte, word and double-word views of the general registers, the DWARF
// numbering, the 64-bit FXSAVE and XSAVE forms, and the set-up that OS
// ABIs apply to make a vector for them.

#include "vorn/defs.h"
#include "vorn/amd64-tdep.h"

#include "vorn/amd64-tdep-internal.h"
#include "vorn/arch-utils.h"
#include "vorn/arch/amd64.h"
#include "vorn/arch/x86-features.h"
#include "vorn/ax.h"
#include "vorn/findvar.h"
#include "vorn/frame-base.h"
#include "vorn/frame-unwind.h"
#include "vorn/i386-tdep.h"
#include "vorn/i387-tdep.h"
#include "vorn/osabi.h"
#include "vorn/regcache.h"
#include "vorn/regset.h"
#include "vorn/target-descriptions.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

/* Register names.  */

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

// Ties the table's length to the raw numbering, so a name added or dropped stops the build. Only
// the length is checked: two names that changed places would still pass.
static_assert (ARRAY_SIZE (amd64_register_names) == AMD64_MXCSR_REGNUM + 1);

static const char *const amd64_ymm_names[] = {
  "ymm0", "ymm1", "ymm2", "ymm3", "ymm4", "ymm5", "ymm6", "ymm7",
  "ymm8", "ymm9", "ymm10", "ymm11", "ymm12", "ymm13", "ymm14", "ymm15",
};

// Kept apart from ymm0-ymm15 because this block has its own base, ymm16_regnum: entry 0 here is
// ymm16.
static const char *const amd64_ymm_avx512_names[] = {
  "ymm16", "ymm17", "ymm18", "ymm19", "ymm20", "ymm21", "ymm22", "ymm23",
  "ymm24", "ymm25", "ymm26", "ymm27", "ymm28", "ymm29", "ymm30", "ymm31",
};

// The upper halves of ymm0-ymm15 are raw registers. amd64_init_abi hands this table out only when
// the description has the AVX feature.
static const char *const amd64_ymmh_names[] = {
  "ymm0h", "ymm1h", "ymm2h", "ymm3h", "ymm4h", "ymm5h", "ymm6h", "ymm7h",
  "ymm8h", "ymm9h", "ymm10h", "ymm11h", "ymm12h", "ymm13h", "ymm14h",
  "ymm15h",
};

static const char *const amd64_ymmh_avx512_names[] = {
  "ymm16h", "ymm17h", "ymm18h", "ymm19h", "ymm20h", "ymm21h", "ymm22h",
  "ymm23h", "ymm24h", "ymm25h", "ymm26h", "ymm27h", "ymm28h", "ymm29h",
  "ymm30h", "ymm31h",
};

static const char *const amd64_mpx_names[] = {
  "bnd0raw", "bnd1raw", "bnd2raw", "bnd3raw", "bndcfgu", "bndstatus",
};

static const char *const amd64_k_names[] = {
  "k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7",
};

static const char *const amd64_zmmh_names[] = {
  "zmm0h", "zmm1h", "zmm2h", "zmm3h", "zmm4h", "zmm5h", "zmm6h", "zmm7h",
  "zmm8h", "zmm9h", "zmm10h", "zmm11h", "zmm12h", "zmm13h", "zmm14h",
  "zmm15h", "zmm16h", "zmm17h", "zmm18h", "zmm19h", "zmm20h", "zmm21h",
  "zmm22h", "zmm23h", "zmm24h", "zmm25h", "zmm26h", "zmm27h", "zmm28h",
  "zmm29h", "zmm30h", "zmm31h",
};

// Used only by amd64_pseudo_register_name. Unlike the ymm names this is a single run of 32, since
// all the zmm views are counted from one base, zmm0_regnum.
static const char *const amd64_zmm_names[] = {
  "zmm0", "zmm1", "zmm2", "zmm3", "zmm4", "zmm5", "zmm6", "zmm7",
  "zmm8", "zmm9", "zmm10", "zmm11", "zmm12", "zmm13", "zmm14", "zmm15",
  "zmm16", "zmm17", "zmm18", "zmm19", "zmm20", "zmm21", "zmm22", "zmm23",
  "zmm24", "zmm25", "zmm26", "zmm27", "zmm28", "zmm29", "zmm30", "zmm31",
};

static const char *const amd64_xmm_avx512_names[] = {
  "xmm16", "xmm17", "xmm18", "xmm19", "xmm20", "xmm21", "xmm22", "xmm23",
  "xmm24", "xmm25", "xmm26", "xmm27", "xmm28", "xmm29", "xmm30", "xmm31",
};

static const char *const amd64_pkeys_names[] = { "pkru" };

/* The views of the general registers, indexed like the raw registers;
   the second bytes of rax .. rdx follow the first bytes.  */
static const char *const amd64_byte_names[] = {
  "al", "bl", "cl", "dl", "sil", "dil", "bpl", "spl",
  "r8l", "r9l", "r10l", "r11l", "r12l", "r13l", "r14l", "r15l",
  "ah", "bh", "ch", "dh",
};

/* The index of "ah", the first high byte.  */
constexpr int AMD64_NUM_LOWER_BYTE_REGS = 16;

/* The word view of the stack pointer has no name: it stays out of
   listings.  */
static const char *const amd64_word_names[] = {
  "ax", "bx", "cx", "dx", "si", "di", "bp", "",
  "r8w", "r9w", "r10w", "r11w", "r12w", "r13w", "r14w", "r15w",
};

/* x32 has an eip view too.  */
static const char *const amd64_dword_names[] = {
  "eax", "ebx", "ecx", "edx", "esi", "edi", "ebp", "esp",
  "r8d", "r9d", "r10d", "r11d", "r12d", "r13d", "r14d", "r15d", "eip",
};

/* Register maps.  */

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

// Valid DWARF numbers are thus 0 to 66: 0-15 general, 16 the return address, 17-32 SSE, 33-40 x87,
// 41-48 MMX, 49 eflags, 50-55 segments, 56-63 a gap, then mxcsr, fctrl and fstat.
static_assert (ARRAY_SIZE (amd64_dwarf_regmap) == 67);

// General registers in the order in which instructions encode them. The three numberings differ:
// number 1 is rcx here, rdx in the DWARF map and rbx among the raw registers, so a number must go
// through the map that belongs to its source.
const int amd64_arch_regmap[16] = {
  AMD64_RAX_REGNUM, AMD64_RCX_REGNUM, AMD64_RDX_REGNUM, AMD64_RBX_REGNUM,
  AMD64_RSP_REGNUM, AMD64_RBP_REGNUM, AMD64_RSI_REGNUM, AMD64_RDI_REGNUM,
  AMD64_R8_REGNUM, AMD64_R9_REGNUM, AMD64_R10_REGNUM, AMD64_R11_REGNUM,
  AMD64_R12_REGNUM, AMD64_R13_REGNUM, AMD64_R14_REGNUM, AMD64_R15_REGNUM,
};

// The first sixteen entries repeat amd64_arch_regmap; rip, eflags and the six segment registers
// follow. tdep->record_regmap gets it as a bare pointer with no length, so entries must keep their
// positions.
const int amd64_record_regmap[] = {
  AMD64_RAX_REGNUM, AMD64_RCX_REGNUM, AMD64_RDX_REGNUM, AMD64_RBX_REGNUM,
  AMD64_RSP_REGNUM, AMD64_RBP_REGNUM, AMD64_RSI_REGNUM, AMD64_RDI_REGNUM,
  AMD64_R8_REGNUM, AMD64_R9_REGNUM, AMD64_R10_REGNUM, AMD64_R11_REGNUM,
  AMD64_R12_REGNUM, AMD64_R13_REGNUM, AMD64_R14_REGNUM, AMD64_R15_REGNUM,
  AMD64_RIP_REGNUM, AMD64_EFLAGS_REGNUM, AMD64_CS_REGNUM, AMD64_SS_REGNUM,
  AMD64_DS_REGNUM, AMD64_ES_REGNUM, AMD64_FS_REGNUM, AMD64_GS_REGNUM,
};

// Looks REG up in the DWARF map and, when the vector has ymm views, moves an SSE result to the
// view of the same index. DWARF 18 is xmm1, for example: it comes back as ymm0_regnum + 1 with AVX
// and as the raw xmm1 without.
int
amd64_dwarf_reg_to_regnum (struct vornarch *vornarch, int reg)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  // The number may come straight from debug information, so it is checked before it indexes the
  // table. A caller sees the same -1 for a number out of range as for an MMX register.
  if (reg < 0 || reg >= (int) ARRAY_SIZE (amd64_dwarf_regmap))
    return -1;

  int regnum = amd64_dwarf_regmap[reg];

  /* A location in an SSE register shows the full AVX register.  */
  if (tdep->ymm0_regnum >= 0
      && i386_xmm_regnum_p (vornarch, regnum))
    regnum += tdep->ymm0_regnum - I387_XMM0_REGNUM (tdep);

  return regnum;
}

/* Pseudo registers.  */

static const char *
amd64_pseudo_register_name (struct vornarch *vornarch, int regnum)
{
  // Each table is indexed by the distance from the first register of its block, so it must list
  // its names in numbering order: al_regnum + 16 gives "ah", and ax_regnum + 7 gives the empty
  // name. Blocks not handled here fall through to the i386 routine.
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  if (i386_byte_regnum_p (vornarch, regnum))
    return amd64_byte_names[regnum - tdep->al_regnum];
  else if (i386_zmm_regnum_p (vornarch, regnum))
    return amd64_zmm_names[regnum - tdep->zmm0_regnum];
  else if (i386_ymm_regnum_p (vornarch, regnum))
    return amd64_ymm_names[regnum - tdep->ymm0_regnum];
  else if (i386_ymm_avx512_regnum_p (vornarch, regnum))
    return amd64_ymm_avx512_names[regnum - tdep->ymm16_regnum];
  else if (i386_word_regnum_p (vornarch, regnum))
    return amd64_word_names[regnum - tdep->ax_regnum];
  else if (i386_dword_regnum_p (vornarch, regnum))
    return amd64_dword_names[regnum - tdep->eax_regnum];
  else
    return i386_pseudo_register_name (vornarch, regnum);
}

// Builds a value for a view by reading the raw register beneath it. Byte and double-word views are
// handled here because their layout is particular to 64-bit registers; the rest, word views
// included, go to the i386 routine, which fills the same value.
static struct value *
amd64_pseudo_register_read_value (struct vornarch *vornarch,
				  readable_regcache *regcache, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  struct value *value = allocate_value (register_type (vornarch, regnum));
  // Marks the value as living in register REGNUM, the view's number and not the raw one, so an
  // assignment to it names the view.
  VALUE_LVAL (value) = lval_register;
  VALUE_REGNUM (value) = regnum;
  // BUF points into the value itself, so the copies below need no further step to store their
  // result.
  vorn_byte *buf = value_contents_raw (value).data ();

  if (i386_byte_regnum_p (vornarch, regnum))
    {
      // View 17 is "bh", for example: it is past the sixteen low bytes, so raw becomes 1, which is
      // rbx, and offset becomes 1. View 5, "dil", stays raw 5 with offset 0.
      int gpnum = regnum - tdep->al_regnum;
      vorn_byte raw_buf[8];

      /* The high bytes of rax .. rdx come after the low bytes of all
	 sixteen registers.  */
      int raw = gpnum >= AMD64_NUM_LOWER_BYTE_REGS
		? gpnum - AMD64_NUM_LOWER_BYTE_REGS : gpnum;
      int offset = gpnum >= AMD64_NUM_LOWER_BYTE_REGS ? 1 : 0;
      // The register is stored low byte first, so offset 1 picks bits 8-15. If the raw register
      // can't be read, the whole value is marked unavailable instead of showing stale bytes.
      if (regcache->raw_read (raw, raw_buf) == REG_VALID)
	memcpy (buf, raw_buf + offset, 1);
      else
	mark_value_bytes_unavailable (value, 0,
				      value_type (value)->length ());
    }
  else if (i386_dword_regnum_p (vornarch, regnum))
    {
      // Double-word views are numbered in raw order, so the index is the raw number itself. This
      // holds for eip on x32 too: its index 16 is that of rip.
      int gpnum = regnum - tdep->eax_regnum;
      vorn_byte raw_buf[8];

      if (regcache->raw_read (gpnum, raw_buf) == REG_VALID)
	memcpy (buf, raw_buf, 4);
      else
	mark_value_bytes_unavailable (value, 0,
				      value_type (value)->length ());
    }
  else
    i386_pseudo_register_read_into_value (vornarch, regcache, regnum,
					  value);

  return value;
}

// The counterpart of the read routine: a byte or double-word view covers part of a raw register,
// so the register is read, patched and written back whole.
static void
amd64_pseudo_register_write (struct vornarch *vornarch,
			     struct regcache *regcache, int regnum,
			     const vorn_byte *buf)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  if (i386_byte_regnum_p (vornarch, regnum))
    {
      // This mapping must stay the same as the one in amd64_pseudo_register_read_value, or a value
      // written through a view would not read back.
      int gpnum = regnum - tdep->al_regnum;
      int raw = gpnum >= AMD64_NUM_LOWER_BYTE_REGS
		? gpnum - AMD64_NUM_LOWER_BYTE_REGS : gpnum;
      int offset = gpnum >= AMD64_NUM_LOWER_BYTE_REGS ? 1 : 0;
      vorn_byte raw_buf[8];

      // raw_write takes all eight bytes, so the ones outside the view have to be fetched first.
      regcache->raw_read (raw, raw_buf);
      // With rax at 0x1122334455667788, writing 0xAB to ah replaces the second byte and gives
      // 0x112233445566AB88.
      memcpy (raw_buf + offset, buf, 1);
      regcache->raw_write (raw, raw_buf);
    }
  else if (i386_dword_regnum_p (vornarch, regnum))
    {
      int gpnum = regnum - tdep->eax_regnum;
      vorn_byte raw_buf[8];

      /* The upper half stays: a write through the view is no 32-bit
	 instruction.  */
      regcache->raw_read (gpnum, raw_buf);
      // Only the low four bytes change: writing 0x99AABBCC to eax turns 0x1122334455667788 into
      // 0x1122334499AABBCC.
      memcpy (raw_buf, buf, 4);
      regcache->raw_write (gpnum, raw_buf);
    }
  else
    i386_pseudo_register_write (vornarch, regcache, regnum, buf);
}

// Adds the raw register beneath a view to the mask of registers AX collects. The mask works by
// whole registers, so al, ah and eax all ask for rax, and the view is cut out later from the
// collected contents. Returns 0 for the views handled here.
static int
amd64_ax_pseudo_register_collect (struct vornarch *vornarch,
				  struct agent_expr *ax, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  if (i386_byte_regnum_p (vornarch, regnum))
    {
      int gpnum = regnum - tdep->al_regnum;
      if (gpnum >= AMD64_NUM_LOWER_BYTE_REGS)
	ax_reg_mask (ax, gpnum - AMD64_NUM_LOWER_BYTE_REGS);
      else
	ax_reg_mask (ax, gpnum);
      return 0;
    }
  else if (i386_dword_regnum_p (vornarch, regnum))
    {
      ax_reg_mask (ax, regnum - tdep->eax_regnum);
      return 0;
    }
  else
    return i386_ax_pseudo_register_collect (vornarch, ax, regnum);
}

/* x32: ebp and esp are data pointers, eip a code pointer.  */

static struct type *
amd64_x32_pseudo_register_type (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  // The cases can use raw numbers because the double-word views follow raw order from eax_regnum.
  // The views are four bytes wide, which matches the pointer size that amd64_x32_init_abi sets; a
  // 64-bit vector does not install this hook.
  switch (regnum - tdep->eax_regnum)
    {
    case AMD64_RBP_REGNUM:
    case AMD64_RSP_REGNUM:
      return builtin_type (vornarch)->builtin_data_ptr;
    case AMD64_RIP_REGNUM:
      return builtin_type (vornarch)->builtin_func_ptr;
    }

  return i386_pseudo_register_type (vornarch, regnum);
}

/* The 64-bit FXSAVE and XSAVE forms: the x87 pointers' upper halves are
   the fiseg and foseg registers.  */

static bool
amd64_64bit_p (const struct regcache *regcache)
{
  // The regcache's own architecture decides. In the 32-bit form the same bytes hold segment
  // selectors, so there the result of the generic routine has to stand.
  return vornarch_bfd_arch_info (regcache->arch ())->bits_per_word == 64;
}

/* Supply fiseg and foseg from bytes 12-15 and 20-23 of REGS.  */

static void
amd64_supply_fpu_pointers (struct regcache *regcache, int regnum,
			   const vorn_byte *regs)
{
  i386_vornarch_tdep *tdep = i386_tdep (regcache->arch ());

  // A REGNUM of -1 stands for all registers. The instruction pointer fills bytes 8-15 of the area:
  // for 0x00007FFF12345678, bytes 12-15 hold 0x00007FFF, and that half goes to fiseg. The operand
  // pointer at bytes 16-23 is split the same way into foseg.
  if (regnum == -1 || regnum == I387_FISEG_REGNUM (tdep))
    regcache->raw_supply (I387_FISEG_REGNUM (tdep), regs + 12);
  if (regnum == -1 || regnum == I387_FOSEG_REGNUM (tdep))
    regcache->raw_supply (I387_FOSEG_REGNUM (tdep), regs + 20);
}

// The mirror of amd64_supply_fpu_pointers. The offsets in the two must agree, or a register set
// that is collected and supplied again would come back with other pointers.
static void
amd64_collect_fpu_pointers (const struct regcache *regcache, int regnum,
			    vorn_byte *regs)
{
  i386_vornarch_tdep *tdep = i386_tdep (regcache->arch ());

  if (regnum == -1 || regnum == I387_FISEG_REGNUM (tdep))
    regcache->raw_collect (I387_FISEG_REGNUM (tdep), regs + 12);
  if (regnum == -1 || regnum == I387_FOSEG_REGNUM (tdep))
    regcache->raw_collect (I387_FOSEG_REGNUM (tdep), regs + 20);
}

void
amd64_supply_fxsave (struct regcache *regcache, int regnum,
		     const void *fxsave)
{
  // Runs first: it treats fiseg and foseg as selectors, and the 64-bit step below then replaces
  // them with the pointers' upper halves. In the reverse order the generic result would win.
  i387_supply_fxsave (regcache, regnum, fxsave);

  // With a null FXSAVE there is no area to take the pointers from, so the outcome of the generic
  // routine is left as it is.
  if (fxsave != nullptr && amd64_64bit_p (regcache))
    amd64_supply_fpu_pointers (regcache, regnum,
			       (const vorn_byte *) fxsave);
}

// For an image laid out as this host lays out the features in the vector's xcr0. A caller whose
// image has another arrangement must pass its own layout to the overload below.
void
amd64_supply_xsave (struct regcache *regcache, int regnum, const void *xsave)
{
  amd64_supply_xsave (regcache, regnum, xsave,
		      i387_host_xsave_layout (i386_tdep (regcache->arch ())
					      ->xcr0));
}

void
amd64_supply_xsave (struct regcache *regcache, int regnum, const void *xsave,
		    const x86_xsave_layout &layout)
{
  // As with FXSAVE, the generic routine goes first and the pointer halves are laid over its
  // result. LAYOUT matters only to this call: the x87 area is at the start of the image, so its
  // offsets are fixed.
  i387_supply_xsave (regcache, regnum, xsave, layout);

  if (xsave != nullptr && amd64_64bit_p (regcache))
    {
      /* The x87 state in its initial form has zero pointers, which the
	 generic routine has supplied.  */
      uint64_t clear_bv = i387_xsave_get_clear_bv (regcache->arch (), xsave);
      // A set bit means that the image does not carry the x87 state, so its bytes 12-15 and 20-23
      // need not mean anything and must not be read as pointers.
      if ((clear_bv & X86_XSTATE_X87) == 0)
	amd64_supply_fpu_pointers (regcache, regnum,
				   (const vorn_byte *) xsave);
    }
}

void
amd64_collect_fxsave (const struct regcache *regcache, int regnum,
		      void *fxsave)
{
  // Writes the area first, with fiseg and foseg as selectors; for a 64-bit architecture the next
  // step stores the full upper halves over them.
  i387_collect_fxsave (regcache, regnum, fxsave);

  if (amd64_64bit_p (regcache))
    amd64_collect_fpu_pointers (regcache, regnum, (vorn_byte *) fxsave);
}

void
amd64_collect_xsave (const struct regcache *regcache, int regnum,
		     void *xsave, int gcore)
{
  amd64_collect_xsave (regcache, regnum, xsave, gcore,
		       i387_host_xsave_layout (i386_tdep (regcache->arch ())
					       ->xcr0));
}

void
amd64_collect_xsave (const struct regcache *regcache, int regnum,
		     void *xsave, int gcore, const x86_xsave_layout &layout)
{
  // The pointer halves are again stored after the generic routine, which would otherwise overwrite
  // them. GCORE and LAYOUT are only passed through to it.
  i387_collect_xsave (regcache, regnum, xsave, gcore, layout);

  if (amd64_64bit_p (regcache))
    amd64_collect_fpu_pointers (regcache, regnum, (vorn_byte *) xsave);
}

static void
amd64_supply_fpregset (const struct regset *regset, struct regcache *regcache,
		       int regnum, const void *fpregs, size_t len)
{
  i386_vornarch_tdep *tdep = i386_tdep (regcache->arch ());

  // A buffer longer than the set is accepted and its tail ignored; a shorter one stops here,
  // before anything reads past its end. sizeof_fpregset is 512 once amd64_init_abi has run.
  vorn_assert (len >= tdep->sizeof_fpregset);
  amd64_supply_fxsave (regcache, regnum, fpregs);
}

static void
amd64_collect_fpregset (const struct regset *regset,
			const struct regcache *regcache, int regnum,
			void *fpregs, size_t len)
{
  i386_vornarch_tdep *tdep = i386_tdep (regcache->arch ());

  vorn_assert (len >= tdep->sizeof_fpregset);
  amd64_collect_fxsave (regcache, regnum, fpregs);
}

// Neither handler looks at the regset it is given: the size to check comes from the regcache's
// tdep. One constant object can therefore serve every vector.
const struct regset amd64_fpregset = {
  nullptr, amd64_supply_fpregset, amd64_collect_fpregset, 0
};

/* Target descriptions.  */

const target_desc *
amd64_target_description (uint64_t xcr0, bool segments)
{
  /* Indexed by AVX, MPX, AVX-512, PKRU and segments; filled on first
     use and kept for the life of the program.  */
  static target_desc *tdescs[2][2][2][2][2] = {};
  // Picks one of 32 slots. An xcr0 with AVX and PKRU but neither MPX nor AVX-512, with segments,
  // leads to tdescs[1][0][0][1][1]. Taking the slot's address lets the test and the store below
  // share the lookup.
  target_desc **tdesc = &tdescs[(xcr0 & X86_XSTATE_AVX) ? 1 : 0]
			       [(xcr0 & X86_XSTATE_MPX) ? 1 : 0]
			       [(xcr0 & X86_XSTATE_AVX512) ? 1 : 0]
			       [(xcr0 & X86_XSTATE_PKRU) ? 1 : 0]
			       [segments ? 1 : 0];

  // Later calls with the same five choices get the same pointer, so callers share the description
  // and must not free it. Bits of xcr0 outside the four masks do not select a slot: the first
  // caller's xcr0 decides what is built.
  if (*tdesc == nullptr)
    *tdesc = amd64_create_target_description (xcr0, false, false, segments);
  return *tdesc;
}

/* The set-up of an x86-64 vector.  */

void
amd64_init_abi (struct vornarch_info info, struct vornarch *vornarch,
		const target_desc *default_tdesc)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  // These lists end with nullptr in place of a length, and they are static so that pointers to
  // them stay valid after the set-up returns.
  static const char *const stap_integer_prefixes[] = { "$", nullptr };
  static const char *const stap_register_prefixes[] = { "%", nullptr };
  static const char *const stap_register_indirection_prefixes[] = { "(",
								     nullptr };
  static const char *const stap_register_indirection_suffixes[] = { ")",
								     nullptr };

  /* The floating-point set is in the FXSAVE format.  */
  tdep->sizeof_fpregset = 512;
  tdep->fpregset = &amd64_fpregset;

  const target_desc *tdesc = info.target_desc;
  // Settles the description before the feature tests below, which decide from it which register
  // blocks the vector gets. A description without registers would otherwise leave only the core
  // ones.
  if (!tdesc_has_registers (tdesc))
    tdesc = default_tdesc;
  tdep->tdesc = tdesc;

  tdep->num_core_regs = AMD64_NUM_CORE_REGS;
  tdep->register_names = amd64_register_names;

  // Each optional block follows the same pattern: its names, counts and first register numbers are
  // set only if the description has the feature. Without it the fields keep what they held before
  // this call.
  if (tdesc_find_feature (tdesc, "org.tolv.vorn.i386.avx512") != nullptr)
    {
      tdep->zmmh_register_names = amd64_zmmh_names;
      tdep->k_register_names = amd64_k_names;
      tdep->xmm_avx512_register_names = amd64_xmm_avx512_names;
      tdep->ymm16h_register_names = amd64_ymmh_avx512_names;

      // All 32 zmm registers need an upper half, but only xmm16-xmm31 and ymm16-ymm31 are new with
      // AVX-512, hence 32 against 16 and 16.
      tdep->num_zmm_regs = 32;
      tdep->num_xmm_avx512_regs = 16;
      tdep->num_ymm_avx512_regs = 16;

      // The raw numbers are constants of the x86-64 numbering, so a block has the same numbers
      // whichever other features are present.
      tdep->zmm0h_regnum = AMD64_ZMM0H_REGNUM;
      tdep->k0_regnum = AMD64_K0_REGNUM;
      tdep->xmm16_regnum = AMD64_XMM16_REGNUM;
      tdep->ymm16h_regnum = AMD64_YMM16H_REGNUM;
    }

  if (tdesc_find_feature (tdesc, "org.tolv.vorn.i386.avx") != nullptr)
    {
      tdep->ymmh_register_names = amd64_ymmh_names;
      tdep->num_ymm_regs = 16;
      tdep->ymm0h_regnum = AMD64_YMM0H_REGNUM;
    }

  if (tdesc_find_feature (tdesc, "org.tolv.vorn.i386.mpx") != nullptr)
    {
      tdep->mpx_register_names = amd64_mpx_names;
      tdep->bndcfgu_regnum = AMD64_BNDCFGU_REGNUM;
      tdep->bnd0r_regnum = AMD64_BND0R_REGNUM;
    }

  if (tdesc_find_feature (tdesc, "org.tolv.vorn.i386.segments") != nullptr)
    tdep->fsbase_regnum = AMD64_FSBASE_REGNUM;

  if (tdesc_find_feature (tdesc, "org.tolv.vorn.i386.pkeys") != nullptr)
    {
      tdep->pkeys_register_names = amd64_pkeys_names;
      tdep->pkru_regnum = AMD64_PKRU_REGNUM;
      tdep->num_pkeys_regs = 1;
    }

  // Sixteen low bytes plus ah, bh, ch and dh. The count must match amd64_byte_names, which is
  // indexed without a bounds check.
  tdep->num_byte_regs = 20;
  tdep->num_word_regs = 16;
  // Leaves out the seventeenth name, eip, which only x32 shows; amd64_x32_init_abi raises the
  // count.
  tdep->num_dword_regs = 16;
  /* No MMX pseudo registers.  */
  tdep->num_mmx_regs = 0;

  // These handlers take the place of plain i386 ones for the views that differ in 64-bit mode and
  // pass the others on, so read, write and collect must agree on which views they handle.
  set_vornarch_pseudo_register_read_value (vornarch,
					   amd64_pseudo_register_read_value);
  set_vornarch_pseudo_register_write (vornarch, amd64_pseudo_register_write);
  set_vornarch_ax_pseudo_register_collect (vornarch,
					   amd64_ax_pseudo_register_collect);
  set_tdesc_pseudo_register_name (vornarch, amd64_pseudo_register_name);

  /* The x87 block and the sixteen SSE registers.  */
  tdep->st0_regnum = AMD64_ST0_REGNUM;
  tdep->num_xmm_regs = 16;

  /* The LP64 sizes; long double is the x87 format in 16 bytes.  */
  set_vornarch_long_bit (vornarch, 64);
  set_vornarch_long_long_bit (vornarch, 64);
  set_vornarch_ptr_bit (vornarch, 64);
  // Only ten of the sixteen bytes carry the x87 number; the rest is padding, so this is a storage
  // size and not a precision.
  set_vornarch_long_double_bit (vornarch, 128);

  set_vornarch_num_regs (vornarch, AMD64_NUM_REGS);
  set_vornarch_sp_regnum (vornarch, AMD64_RSP_REGNUM);
  set_vornarch_pc_regnum (vornarch, AMD64_RIP_REGNUM);
  set_vornarch_ps_regnum (vornarch, AMD64_EFLAGS_REGNUM);
  set_vornarch_fp0_regnum (vornarch, AMD64_ST0_REGNUM);

  /* stabs and DWARF number registers the same.  */
  set_vornarch_stab_reg_to_regnum (vornarch, amd64_dwarf_reg_to_regnum);
  set_vornarch_dwarf2_reg_to_regnum (vornarch, amd64_dwarf_reg_to_regnum);

  set_vornarch_push_dummy_call (vornarch, amd64_push_dummy_call);
  set_vornarch_frame_align (vornarch, amd64_frame_align);
  // The System V ABI lets a function keep data in the 128 bytes below rsp without moving it. A
  // call made from the debugger has to start below that area, or it would overwrite the data of
  // the interrupted function.
  set_vornarch_frame_red_zone_size (vornarch, 128);

  set_vornarch_convert_register_p (vornarch, i387_convert_register_p);
  set_vornarch_register_to_value (vornarch, i387_register_to_value);
  set_vornarch_value_to_register (vornarch, i387_value_to_register);

  set_vornarch_return_value (vornarch, amd64_return_value);

  set_vornarch_skip_prologue (vornarch, amd64_skip_prologue);

  tdep->record_regmap = amd64_record_regmap;

  set_vornarch_dummy_id (vornarch, amd64_dummy_id);

  /* The epilogue unwinder is tried before the OS ABI's and the
     call-frame information ones; the others are the last resorts.  */
  frame_unwind_prepend_unwinder (vornarch, &amd64_epilogue_frame_unwind);
  // Appended unwinders are tried in the order they are added, so the signal trampoline one must
  // come before the general one, which would otherwise claim its frames.
  frame_unwind_append_unwinder (vornarch, &amd64_sigtramp_frame_unwind);
  frame_unwind_append_unwinder (vornarch, &amd64_frame_unwind);
  frame_base_set_default (vornarch, &amd64_frame_base);

  set_vornarch_get_longjmp_target (vornarch, amd64_get_longjmp_target);

  set_vornarch_relocate_instruction (vornarch, amd64_relocate_instruction);

  set_vornarch_gen_return_address (vornarch, amd64_gen_return_address);

  // The operand forms are those of AT&T syntax: $5 for a constant, %rax for a register and (%rax)
  // for the memory it points to.
  set_vornarch_stap_integer_prefixes (vornarch, stap_integer_prefixes);
  set_vornarch_stap_register_prefixes (vornarch, stap_register_prefixes);
  set_vornarch_stap_register_indirection_prefixes
    (vornarch, stap_register_indirection_prefixes);
  set_vornarch_stap_register_indirection_suffixes
    (vornarch, stap_register_indirection_suffixes);
  set_vornarch_stap_is_single_operand (vornarch,
				       i386_stap_is_single_operand);
  set_vornarch_stap_parse_special_token (vornarch,
					 i386_stap_parse_special_token);

  set_vornarch_insn_is_call (vornarch, amd64_insn_is_call);
  set_vornarch_insn_is_ret (vornarch, amd64_insn_is_ret);
  set_vornarch_insn_is_jump (vornarch, amd64_insn_is_jump);

  set_vornarch_in_indirect_branch_thunk (vornarch,
					 amd64_in_indirect_branch_thunk);

  register_amd64_ravenscar_ops (vornarch);
}

void
amd64_x32_init_abi (struct vornarch_info info, struct vornarch *vornarch,
		    const target_desc *default_tdesc)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  // Has to come first: it sets 64-bit long and pointer sizes and sixteen double-word views, which
  // the lines below override. Registers, calls and unwinders stay as for x86-64.
  amd64_init_abi (info, vornarch, default_tdesc);

  /* eip exists as a view.  */
  tdep->num_dword_regs = 17;
  set_tdesc_pseudo_register_type (vornarch, amd64_x32_pseudo_register_type);

  // Only long and pointers shrink to 32 bits; long long stays at the 64 bits set by the common
  // part, and the raw registers keep their full width.
  set_vornarch_long_bit (vornarch, 32);
  set_vornarch_ptr_bit (vornarch, 32);
}

/* Programs without an OS ABI.  */

static void
amd64_none_init_abi (struct vornarch_info info, struct vornarch *arch)
{
  // The description passed here is a fallback with just the SSE state and the segment bases. One
  // in INFO that has registers takes precedence.
  amd64_init_abi (info, arch,
		  amd64_target_description (X86_XSTATE_SSE_MASK, true));
}

static void
amd64_x32_none_init_abi (struct vornarch_info info, struct vornarch *arch)
{
  // The same fallback as for x86-64, and from the cache the same object: x32 code runs on the
  // 64-bit register set, and only the views and type sizes differ.
  amd64_x32_init_abi (info, arch,
		      amd64_target_description (X86_XSTATE_SSE_MASK, true));
}

void _initialize_amd64_tdep ();
void
_initialize_amd64_tdep ()
{
  // Both machines belong to the i386 architecture in BFD, so the machine number is what tells
  // x86-64 from x32 and selects the right set-up.
  vornarch_register_osabi (bfd_arch_i386, bfd_mach_x86_64, VORN_OSABI_NONE,
			   amd64_none_init_abi);
  vornarch_register_osabi (bfd_arch_i386, bfd_mach_x64_32, VORN_OSABI_NONE,
			   amd64_x32_none_init_abi);
}
