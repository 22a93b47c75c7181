// The x86 instruction recorder's rules for the x87, MMX, 3DNow!, SSE and AVX
// instructions: which floating-point, vector and general registers and
// which memory they change.

#include "vorn/defs.h"
#include "vorn/i386-tdep-record.h"

#include "vorn/record-full.h"
#include "vorn/regcache.h"
#include "vorn/vornarch.h"

/* The x87 state.  */

static int
record_fp_reg (i386_record_s *ir, int regnum)
{
  return record_full_arch_list_add_reg (ir->regcache, regnum) != 0 ? -1 : 0;
}

int
i386_record_floats (struct vornarch *vornarch, i386_record_s *ir,
		    uint32_t selector)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  int st0 = I387_ST0_REGNUM (tdep);
  int fctrl = I387_FCTRL_REGNUM (tdep);

  auto range = [&] (int first, int last)
    {
      for (int r = first; r <= last; r++)
	if (record_fp_reg (ir, r) != 0)
	  return -1;
      return 0;
    };

  if (selector == 0xfffd)
    {
      if (range (st0, st0 + 7) != 0)
	return -1;
    }
  else if (selector == 0xffff)
    {
      if (range (st0, st0 + 15) != 0)
	return -1;
    }
  else if (selector >= (uint32_t) st0 && selector <= (uint32_t) st0 + 15)
    {
      if (record_fp_reg (ir, selector) != 0)
	return -1;
    }
  else if (selector != 0xfffe)
    return -1;

  return range (fctrl, fctrl + 7);
}

/* Memory the x87 instruction stores: LEN bytes at ADDR.  An override
   of a segment whose base is unknown is taken as the flat segment.  */
static int
record_fp_mem (i386_record_s *ir, uint64_t addr, int len)
{
  uint64_t base;
  if (i386_record_segment_base (ir, &base))
    return i386_record_mem (ir, addr, len);
  return record_full_arch_list_add_mem (addr, len) != 0 ? -1 : 0;
}

/* The memory forms, by the index reg | (escape & 7) << 3.  */
static int
record_x87_memory (i386_record_s *ir, uint32_t opcode)
{
  struct vornarch *vornarch = ir->vornarch;
  int st0 = I387_ST0_REGNUM (i386_tdep (vornarch));
  int index = ir->reg | ((opcode & 7) << 3);
  int env_size = ir->dflag == 0 ? 14 : 28;
  uint64_t addr;

  if (i386_record_lea_modrm_addr (ir, &addr) != 0)
    return -1;

  /* A store of LEN bytes, then the popped or pushed stack when POP.  */
  auto store = [&] (int len, bool pop)
    {
      if (record_fp_mem (ir, addr, len) != 0)
	return -1;
      return pop ? i386_record_floats (vornarch, ir, 0xfffd) : 0;
    };

  switch (index)
    {
    case 0x02: case 0x12: case 0x22: case 0x32:	/* fcom, ficom */
      return 0;
    case 0x03: case 0x13: case 0x23: case 0x33:	/* fcomp, ficomp */
      return i386_record_floats (vornarch, ir, 0xfffd);
    case 0x00: case 0x01: case 0x04: case 0x05: case 0x06: case 0x07:
    case 0x10: case 0x11: case 0x14: case 0x15: case 0x16: case 0x17:
    case 0x20: case 0x21: case 0x24: case 0x25: case 0x26: case 0x27:
    case 0x30: case 0x31: case 0x34: case 0x35: case 0x36: case 0x37:
      return i386_record_floats (vornarch, ir, st0);
    case 0x08: case 0x18: case 0x28: case 0x38:	/* fld, fild */
    case 0x3c:			/* fbld */
    case 0x3d:			/* fild m64 */
      return i386_record_floats (vornarch, ir, 0xfffd);
    case 0x0a:			/* fst m32 */
    case 0x1a:			/* fist m32 */
      return store (4, false);
    case 0x0b:			/* fstp m32 */
    case 0x1b:			/* fistp m32 */
    case 0x1d:			/* fld m80 */
    case 0x19:			/* fisttp m32 */
      return store (4, true);
    case 0x2a:			/* fst m64 */
      return store (8, false);
    case 0x2b:			/* fstp m64 */
    case 0x29:			/* fisttp m64 */
    case 0x3f:			/* fistp m64 */
      return store (8, true);
    case 0x3a:			/* fist m16 */
      return store (2, false);
    case 0x39:			/* fisttp m16 */
    case 0x3b:			/* fistp m16 */
      return store (2, true);
    case 0x1f:			/* fstp m80 */
    case 0x3e:			/* fbstp */
      return store (10, true);
    case 0x0c:			/* fldenv */
    case 0x2c:			/* frstor */
      return i386_record_floats (vornarch, ir, 0xffff);
    case 0x0d:			/* fldcw */
      return i386_record_floats (vornarch, ir,
				 I387_FCTRL_REGNUM (i386_tdep (vornarch)));
    case 0x0e:			/* fnstenv */
      return record_fp_mem (ir, addr, env_size);
    case 0x0f:			/* fnstcw */
    case 0x2f:			/* fnstsw */
      return store (2, true);
    case 0x2e:			/* fnsave */
      if (record_fp_mem (ir, addr, env_size) != 0
	  || record_fp_mem (ir, addr + env_size, 80) != 0)
	return -1;
      return i386_record_floats (vornarch, ir, 0xffff);
    default:			/* reserved */
      return i386_record_no_support (ir, (opcode << 8) | ir->modrm);
    }
}

/* The register forms, by escape and ModRM.  */
static int
record_x87_register (i386_record_s *ir, uint32_t opcode)
{
  struct vornarch *vornarch = ir->vornarch;
  int st0 = I387_ST0_REGNUM (i386_tdep (vornarch));
  int i = ir->modrm & 7;
  int sti = st0 + i;
  uint8_t m = ir->modrm;

  auto st0_and_sti = [&] ()
    {
      if (i386_record_floats (vornarch, ir, st0) != 0)
	return -1;
      return i != 0 ? i386_record_floats (vornarch, ir, sti) : 0;
    };
  auto with_eflags = [&] (uint32_t selector)
    {
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return i386_record_floats (vornarch, ir, selector);
    };

  switch (opcode)
    {
    case 0xd8:
      return i386_record_floats (vornarch, ir, st0);

    case 0xd9:
      if (m <= 0xc7)		/* fld st(i) */
	return i386_record_floats (vornarch, ir, 0xfffd);
      if (m <= 0xcf)		/* fxch */
	return st0_and_sti ();
      if (m <= 0xdf)
	return 0;
      switch (m)
	{
	case 0xe0: case 0xe1: case 0xf0: case 0xf5: case 0xf8:
	case 0xfa: case 0xfc: case 0xfe: case 0xff:
	  return i386_record_floats (vornarch, ir, st0);
	case 0xe4:		/* ftst */
	case 0xe5:		/* fxam */
	  /* Only the condition codes of the status word change.  */
	  return i386_record_floats (vornarch, ir, 0xfffe);
	case 0xfd:		/* fscale */
	  if (i386_record_floats (vornarch, ir, st0) != 0)
	    return -1;
	  return i386_record_floats (vornarch, ir, st0 + 1);
	default:
	  if ((m >= 0xe8 && m <= 0xee) || (m >= 0xf1 && m <= 0xf4)
	      || m == 0xf6 || m == 0xf7 || m == 0xf9 || m == 0xfb)
	    return i386_record_floats (vornarch, ir, 0xfffd);
	  return 0;
	}

    case 0xda:
      if (m == 0xe9)		/* fucompp */
	return i386_record_floats (vornarch, ir, 0xfffd);
      if (m <= 0xdf)		/* fcmov */
	return st0_and_sti ();
      return 0;

    case 0xdb:
      if (m == 0xe3)		/* fninit */
	return i386_record_floats (vornarch, ir, 0xfffe);
      if (m == 0xe2)		/* fnclex */
	return i386_record_floats (vornarch, ir, 0xfffe);
      if (m <= 0xdf)		/* fcmovn */
	return st0_and_sti ();
      if (m >= 0xe8 && m <= 0xf7)	/* fucomi, fcomi */
	return with_eflags (0xfffe);
      return 0;

    case 0xdc:
      /* Every register form writes st(i).  */
      return i386_record_floats (vornarch, ir, sti);

    case 0xdd:
      if (m <= 0xcf)		/* ffree */
	return i386_record_floats (vornarch, ir,
				   I387_FTAG_REGNUM (i386_tdep (vornarch)));
      if ((m >= 0xd0 && m <= 0xd7) || (m >= 0xe0 && m <= 0xe7))
	return i386_record_floats (vornarch, ir, sti);
      if ((m >= 0xd8 && m <= 0xdf) || (m >= 0xe8 && m <= 0xef))
	return i386_record_floats (vornarch, ir, 0xfffd);
      return 0;

    case 0xde:
      if (m <= 0xcf || m == 0xd9 || m >= 0xe0)
	return i386_record_floats (vornarch, ir, 0xfffd);
      return 0;

    case 0xdf:
      if (m == 0xe0)		/* fnstsw ax */
	{
	  i386_record_reg (ir, X86_RECORD_REAX_REGNUM);
	  return 0;
	}
      if (m >= 0xe8 && m <= 0xf7)	/* fucomip, fcomip */
	return with_eflags (0xfffd);
      if (m >= 0xe1)
	return i386_record_floats (vornarch, ir, 0xfffd);
      return 0;
    }
  return 0;
}

int
i386_record_x87 (i386_record_s *ir, uint32_t opcode)
{
  if (i386_record_modrm (ir) != 0)
    return -1;
  if (ir->mod != 3)
    return record_x87_memory (ir, opcode);
  return record_x87_register (ir, opcode);
}

/* MMX and SSE.  */

/* One inclusive range of widened opcode values.  */
struct opcode_range
{
  uint32_t lo, hi;
};

template<size_t N>
static bool
in_ranges (uint32_t value, const opcode_range (&ranges)[N])
{
  for (const opcode_range &r : ranges)
    if (value >= r.lo && value <= r.hi)
      return true;
  return false;
}

/* Destination XMM(reg).  */
static const opcode_range sse_xmm_dest[] = {
  { 0x0f10, 0x0f10 }, { 0x0f12, 0x0f12 }, { 0x0f14, 0x0f16 },
  { 0x0f28, 0x0f28 }, { 0x0f2a, 0x0f2a }, { 0x0f2c, 0x0f2d },
  { 0x0f51, 0x0f5f }, { 0x0fc2, 0x0fc2 }, { 0x0fc6, 0x0fc6 },
  { 0x660f10, 0x660f10 }, { 0x660f12, 0x660f12 }, { 0x660f14, 0x660f16 },
  { 0x660f28, 0x660f28 }, { 0x660f2a, 0x660f2a }, { 0x660f2c, 0x660f2d },
  { 0x660f51, 0x660f51 }, { 0x660f54, 0x660f70 }, { 0x660f74, 0x660f76 },
  { 0x660f7c, 0x660f7d }, { 0x660fc2, 0x660fc2 }, { 0x660fc4, 0x660fc4 },
  { 0x660fc6, 0x660fc6 }, { 0x660fd0, 0x660fd5 }, { 0x660fd8, 0x660fe6 },
  { 0x660fe8, 0x660fef }, { 0x660ff1, 0x660ff6 }, { 0x660ff8, 0x660ffe },
  { 0xf20f10, 0xf20f10 }, { 0xf20f12, 0xf20f12 }, { 0xf20f2a, 0xf20f2a },
  { 0xf20f51, 0xf20f51 }, { 0xf20f58, 0xf20f5a }, { 0xf20f5c, 0xf20f5f },
  { 0xf20f70, 0xf20f70 }, { 0xf20f7c, 0xf20f7d }, { 0xf20fc2, 0xf20fc2 },
  { 0xf20fd0, 0xf20fd0 }, { 0xf20fe6, 0xf20fe6 }, { 0xf20ff0, 0xf20ff0 },
  { 0xf30f10, 0xf30f10 }, { 0xf30f12, 0xf30f12 }, { 0xf30f16, 0xf30f16 },
  { 0xf30f2a, 0xf30f2a }, { 0xf30f51, 0xf30f53 }, { 0xf30f58, 0xf30f5f },
  { 0xf30f6f, 0xf30f70 }, { 0xf30f7e, 0xf30f7e }, { 0xf30fc2, 0xf30fc2 },
  { 0xf30fd6, 0xf30fd6 }, { 0xf30fe6, 0xf30fe6 },
  { 0x660f3800, 0x660f380b }, { 0x660f3810, 0x660f3810 },
  { 0x660f3814, 0x660f3815 }, { 0x660f381c, 0x660f381e },
  { 0x660f3820, 0x660f3825 }, { 0x660f3828, 0x660f382a },
  { 0x660f3a08, 0x660f3a0f }, { 0x660f3a20, 0x660f3a22 },
  { 0x660f3a40, 0x660f3a42 }, { 0x660f3a60, 0x660f3a63 },
};

/* Stores to XMM(rm) or memory.  */
static const opcode_range sse_store[] = {
  { 0x0f11, 0x0f11 }, { 0x0f13, 0x0f13 }, { 0x0f17, 0x0f17 },
  { 0x0f29, 0x0f29 }, { 0x660f11, 0x660f11 }, { 0x660f13, 0x660f13 },
  { 0x660f17, 0x660f17 }, { 0x660f29, 0x660f29 }, { 0x660f7f, 0x660f7f },
  { 0xf20f11, 0xf20f11 }, { 0xf30f11, 0xf30f11 }, { 0xf30f7f, 0xf30f7f },
  { 0x660f3a14, 0x660f3a17 },
};

/* Non-temporal stores.  */
static const opcode_range sse_nt_store[] = {
  { 0x0f2b, 0x0f2b }, { 0x0fe7, 0x0fe7 }, { 0x660f2b, 0x660f2b },
  { 0x660fe7, 0x660fe7 },
};

/* Compares that set eflags only.  */
static const opcode_range sse_eflags[] = {
  { 0x0f2e, 0x0f2f }, { 0x660f2e, 0x660f2f }, { 0x660f3817, 0x660f3817 },
};

/* Destination general register G.  */
static const opcode_range sse_gpr_dest[] = {
  { 0x0f50, 0x0f50 }, { 0x0fc5, 0x0fc5 }, { 0x0fd7, 0x0fd7 },
  { 0x660f50, 0x660f50 }, { 0x660fc5, 0x660fc5 }, { 0x660fd7, 0x660fd7 },
  { 0xf20f2c, 0xf20f2d }, { 0xf30f2c, 0xf30f2d },
  { 0xf20f38f0, 0xf20f38f1 },
};

/* Destination MM(reg).  */
static const opcode_range sse_mm_dest[] = {
  { 0x0f60, 0x0f6b }, { 0x0f6e, 0x0f70 }, { 0x0f74, 0x0f76 },
  { 0x0fc4, 0x0fc4 }, { 0x0fd1, 0x0fd5 }, { 0x0fd8, 0x0fe5 },
  { 0x0fe8, 0x0fef }, { 0x0ff1, 0x0ff6 }, { 0x0ff8, 0x0ffe },
  { 0x0f3800, 0x0f380b }, { 0x0f381c, 0x0f381e }, { 0x0f382b, 0x0f382b },
  { 0x0f3830, 0x0f3835 }, { 0x0f3837, 0x0f3841 }, { 0x0f3a0f, 0x0f3a0f },
  { 0xf20fd6, 0xf20fd6 },
};

/* The 3DNow! suffixes that write MM(reg).  */
static const uint8_t amd3dnow_suffixes[] = {
  0x0c, 0x0d, 0x1c, 0x1d, 0x8a, 0x8e, 0x90, 0x94, 0x96, 0x97, 0x9a, 0x9e,
  0xa0, 0xa4, 0xa6, 0xa7, 0xaa, 0xae, 0xb0, 0xb4, 0xb6, 0xb7, 0xbb, 0xbf,
};

/* XMM(N), refused when the architecture has no such register.  */
static int
record_xmm (i386_record_s *ir, int n, uint64_t value)
{
  i386_vornarch_tdep *tdep = i386_tdep (ir->vornarch);
  int regnum = I387_XMM0_REGNUM (tdep) + n;
  if (!i386_xmm_regnum_p (ir->vornarch, regnum))
    return i386_record_no_support (ir, value);
  record_full_arch_list_add_reg (ir->regcache, regnum);
  return 0;
}

/* MM(N), refused when the architecture has no such register.  An MMX
   register is a view of one x87 register, which is recorded instead with
   the control registers: an MMX instruction also empties the tag word
   and the stack top.  */
static int
record_mm (i386_record_s *ir, int n, uint64_t value)
{
  i386_vornarch_tdep *tdep = i386_tdep (ir->vornarch);
  int regnum = tdep->mm0_regnum + n;
  if (tdep->mm0_regnum < 0 || !i386_mmx_regnum_p (ir->vornarch, regnum))
    return i386_record_no_support (ir, value);
  int fpnum = i386_mmx_regnum_to_fp_regnum (ir->regcache, regnum);
  return i386_record_floats (ir->vornarch, ir, fpnum);
}

/* A masked move of LEN bytes to the address in edi or rdi.  */
static int
record_masked_move (i386_record_s *ir, int len)
{
  ULONGEST di = 0;
  regcache_raw_read_unsigned (ir->regcache,
			      ir->regmap[X86_RECORD_REDI_REGNUM], &di);
  if (ir->aflag != 2)
    di &= ir->aflag == 0 && !i386_record_is64 (ir) ? 0xffff : 0xffffffff;
  if (record_full_arch_list_add_mem (di, len) != 0)
    return -1;
  return 0;
}

/* The memory operand at 1 << OT bytes.  */
static int
record_mem_ot (i386_record_s *ir, int ot)
{
  ir->ot = ot;
  return i386_record_lea_modrm (ir);
}

int
i386_record_sse (i386_record_s *ir, uint32_t opcode)
{
  struct vornarch *vornarch = ir->vornarch;
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  uint8_t byte;

  /* The state-clearing instructions.  */
  if (opcode == 0x0f0e || opcode == 0x0f77)
    {
      if (!i386_fpc_regnum_p (vornarch, I387_FTAG_REGNUM (tdep)))
	return i386_record_no_support (ir, opcode);
      record_full_arch_list_add_reg (ir->regcache, I387_FTAG_REGNUM (tdep));
      return 0;
    }

  if (opcode == 0x0f0f)
    {
      if (i386_record_modrm (ir) != 0)
	return -1;
      /* The suffix follows the whole operand.  */
      if (ir->mod != 3)
	{
	  uint64_t addr;
	  if (i386_record_lea_modrm_addr (ir, &addr) != 0)
	    return -1;
	}
      if (i386_record_read_byte (ir, &byte) != 0)
	return -1;
      uint64_t value = (0x0f0f << 8) | byte;
      for (uint8_t s : amd3dnow_suffixes)
	if (s == byte)
	  return record_mm (ir, ir->reg, value);
      return i386_record_no_support (ir, value);
    }

  /* Widen by the mandatory prefix.  */
  uint64_t value = opcode;
  switch (ir->prefixes & ~I386_PREFIX_ADDR)
    {
    case I386_PREFIX_REPNZ: value |= 0xf20000; break;
    case I386_PREFIX_DATA: value |= 0x660000; break;
    case I386_PREFIX_REPZ: value |= 0xf30000; break;
    default: break;
    }
  if (value == 0x0f38 || value == 0x660f38 || value == 0xf20f38
      || value == 0x0f3a || value == 0x660f3a)
    {
      if (i386_record_read_byte (ir, &byte) != 0)
	return -1;
      value = (value << 8) | byte;
    }
  if (value > 0xffffffff)
    return i386_record_no_support (ir, value);
  uint32_t v = value;

  if (i386_record_modrm (ir) != 0)
    return -1;
  if ((v & 0xffff00) == 0x0f3a00 || (v & 0xffffff00) == 0x660f3a00)
    ir->rip_offset = 1;
  int xmm_reg = ir->reg | ir->rex_r;
  int xmm_rm = ir->rm | ir->rex_b;

  if (in_ranges (v, sse_xmm_dest))
    {
      if (record_xmm (ir, xmm_reg, v) != 0)
	return -1;
      if (v >= 0x660f3a60 && v <= 0x660f3a63)
	i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;
    }

  if (in_ranges (v, sse_store))
    {
      bool extract = v >= 0x660f3a14 && v <= 0x660f3a17;
      if (ir->mod == 3)
	{
	  if (v == 0x0f13 || v == 0x0f17 || v == 0x660f13 || v == 0x660f17)
	    return i386_record_no_support (ir, v);
	  /* The extracts write a general register.  */
	  if (extract)
	    {
	      i386_record_reg (ir, xmm_rm);
	      return 0;
	    }
	  return record_xmm (ir, xmm_rm, v);
	}
      switch (v)
	{
	case 0x660f3a14: return record_mem_ot (ir, OT_BYTE);
	case 0x660f3a15: return record_mem_ot (ir, OT_WORD);
	case 0x660f3a16:
	  return record_mem_ot (ir, ir->rex_w == 1 ? OT_QUAD : OT_LONG);
	case 0x660f3a17: return record_mem_ot (ir, OT_LONG);
	default: return record_mem_ot (ir, OT_DQUAD);
	}
    }

  if (in_ranges (v, sse_nt_store))
    {
      if (ir->mod == 3)
	return i386_record_no_support (ir, v);
      return record_mem_ot (ir, v == 0x0fe7 ? OT_QUAD : OT_DQUAD);
    }

  if (in_ranges (v, sse_eflags))
    {
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;
    }

  if (in_ranges (v, sse_gpr_dest))
    {
      i386_record_reg (ir, ir->reg | ir->rex_r);
      return 0;
    }

  if (in_ranges (v, sse_mm_dest))
    return record_mm (ir, ir->reg, v);

  switch (v)
    {
    case 0x0f71: case 0x0f72: case 0x0f73:	/* MMX shifts */
      return record_mm (ir, ir->rm, v);

    case 0x0f7e: case 0x660f7e:	/* move to r/m */
      if (ir->mod == 3)
	{
	  i386_record_reg (ir, xmm_rm);
	  return 0;
	}
      return record_mem_ot (ir, ir->dflag == 2 ? OT_QUAD : OT_LONG);

    case 0x0f7f:
      if (ir->mod == 3)
	return record_mm (ir, ir->rm, v);
      return record_mem_ot (ir, OT_QUAD);

    case 0x0ff7:		/* maskmovq */
    case 0x660ff7:		/* maskmovdqu */
      return record_masked_move (ir, v == 0x0ff7 ? 8 : 16);

    case 0x660f71: case 0x660f72: case 0x660f73:
      return record_xmm (ir, xmm_rm, v);

    case 0x660fd6:		/* movq to r/m */
      if (ir->mod == 3)
	return record_xmm (ir, xmm_rm, v);
      return record_mem_ot (ir, OT_QUAD);

    case 0xf30fb8:		/* popcnt */
      i386_record_reg (ir, ir->reg | ir->rex_r);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    default:
      return i386_record_no_support (ir, v);
    }
}

/* AVX (VEX-encoded) instructions.  */

/* What a VEX instruction's fields say beside the ModRM operands.  */
struct vex_fields
{
  /* The second source register, or the destination of some forms.  */
  int vvvv;
  /* 256-bit vectors.  */
  bool l256;
};

/* Vector register N as a VEX instruction writes it: the XMM register and
   the upper halves above it, which a 128-bit form clears.  */
static int
record_vex_vector (i386_record_s *ir, int n, uint64_t value)
{
  i386_vornarch_tdep *tdep = i386_tdep (ir->vornarch);
  if (record_xmm (ir, n, value) != 0)
    return -1;
  if (tdep->ymm0h_regnum >= 0)
    record_full_arch_list_add_reg (ir->regcache, tdep->ymm0h_regnum + n);
  if (tdep->zmm0h_regnum >= 0)
    record_full_arch_list_add_reg (ir->regcache, tdep->zmm0h_regnum + n);
  return 0;
}

/* The destinations ModRM.reg names, by map (1 0f, 2 0f38, 3 0f3a) and
   opcode byte; the stores, compares and general-register forms are
   picked out before these are consulted.  */
static const opcode_range vex_reg_dest[] = {
  { 0x0110, 0x0110 }, { 0x0112, 0x0112 }, { 0x0114, 0x0116 },
  { 0x0128, 0x0128 }, { 0x012a, 0x012a }, { 0x0151, 0x0170 },
  { 0x0174, 0x0176 }, { 0x017c, 0x017d }, { 0x01c2, 0x01c2 },
  { 0x01c4, 0x01c4 }, { 0x01c6, 0x01c6 }, { 0x01d0, 0x01d5 },
  { 0x01d8, 0x01e6 }, { 0x01e8, 0x01f6 }, { 0x01f8, 0x01fe },
  { 0x0200, 0x020d }, { 0x0213, 0x0213 }, { 0x0216, 0x0216 },
  { 0x0218, 0x021a }, { 0x021c, 0x021e }, { 0x0220, 0x0225 },
  { 0x0228, 0x022d }, { 0x0230, 0x0240 }, { 0x0245, 0x0247 },
  { 0x0258, 0x025a }, { 0x0278, 0x0279 }, { 0x028c, 0x028c },
  { 0x0296, 0x02bf }, { 0x02db, 0x02df },
  { 0x0300, 0x030f }, { 0x0318, 0x0318 }, { 0x0320, 0x0322 },
  { 0x0338, 0x0338 }, { 0x0340, 0x0342 }, { 0x0344, 0x0344 },
  { 0x0346, 0x0346 }, { 0x034a, 0x034c },
};

/* A store of a vector register to ModRM.rm, SIZE bytes in memory form;
   REGISTER_FORM false when that form does not exist.  */
static int
record_vex_store (i386_record_s *ir, int size, bool register_form,
		  uint64_t value)
{
  if (ir->mod == 3)
    {
      if (!register_form)
	return i386_record_no_support (ir, value);
      return record_vex_vector (ir, ir->rm | ir->rex_b, value);
    }
  uint64_t addr;
  if (i386_record_lea_modrm_addr (ir, &addr) != 0)
    return -1;
  return i386_record_mem (ir, addr, size);
}

/* An extract to a general register (ModRM.rm) or to SIZE bytes of
   memory.  */
static int
record_vex_extract (i386_record_s *ir, int size)
{
  if (ir->mod == 3)
    {
      i386_record_reg (ir, ir->rm | ir->rex_b);
      return 0;
    }
  uint64_t addr;
  if (i386_record_lea_modrm_addr (ir, &addr) != 0)
    return -1;
  return i386_record_mem (ir, addr, size);
}

/* The general-register instructions of map 0f38 (BMI): BYTE, with its
   mandatory prefix PP.  */
static int
record_vex_bmi (i386_record_s *ir, uint8_t byte, int pp,
		const vex_fields &vex, uint64_t value)
{
  int g = ir->reg | ir->rex_r;
  switch (byte)
    {
    case 0xf2:			/* andn */
      if (pp != 0)
	break;
      i386_record_reg (ir, g);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;
    case 0xf3:			/* blsr, blsmsk, blsi */
      if (pp != 0 || ir->reg < 1 || ir->reg > 3)
	break;
      i386_record_reg (ir, vex.vvvv);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;
    case 0xf5:			/* bzhi; pext, pdep */
      if (pp == 1)
	break;
      i386_record_reg (ir, g);
      if (pp == 0)
	i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;
    case 0xf6:			/* mulx */
      if (pp != 3)
	break;
      i386_record_reg (ir, g);
      i386_record_reg (ir, vex.vvvv);
      return 0;
    case 0xf7:			/* bextr; shlx, sarx, shrx */
      i386_record_reg (ir, g);
      if (pp == 0)
	i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;
    default:
      break;
    }
  return i386_record_no_support (ir, value);
}

int
i386_record_vex (i386_record_s *ir, uint8_t first)
{
  bool is64 = i386_record_is64 (ir);
  uint8_t p1, p2 = 0;
  if (i386_record_read_byte (ir, &p1) != 0)
    return -1;
  if (first == 0xc4 && i386_record_read_byte (ir, &p2) != 0)
    return -1;

  /* The two-byte form implies map 0f, W 0 and no REX.X or REX.B; its one
     byte has the layout of the three-byte form's second.  */
  int map = first == 0xc5 ? 1 : p1 & 0x1f;
  uint8_t wvvvvlpp = first == 0xc5 ? p1 & 0x7f : p2;
  if (is64)
    {
      ir->rex_r = (~p1 & 0x80) ? 8 : 0;
      if (first == 0xc4)
	{
	  ir->rex_x = (~p1 & 0x40) ? 8 : 0;
	  ir->rex_b = (~p1 & 0x20) ? 8 : 0;
	  ir->rex_w = wvvvvlpp >> 7;
	  if (ir->rex_w == 1)
	    ir->dflag = 2;
	}
    }
  vex_fields vex;
  vex.vvvv = (~wvvvvlpp >> 3) & (is64 ? 15 : 7);
  vex.l256 = (wvvvvlpp >> 2) & 1;
  int pp = wvvvvlpp & 3;

  uint8_t byte;
  if (i386_record_read_byte (ir, &byte) != 0)
    return -1;

  static const uint32_t prefix_of_pp[4] = { 0, 0x66, 0xf3, 0xf2 };
  static const uint32_t escape_of_map[4] = { 0, 0x0f, 0x0f38, 0x0f3a };
  if (map < 1 || map > 3)
    return i386_record_no_support (ir, ((uint64_t) first << 8) | p1);
  uint32_t escape = escape_of_map[map];
  uint64_t value = (((uint64_t) prefix_of_pp[pp] << (map == 1 ? 8 : 16)
		     | escape) << 8) | byte;
  uint32_t key = (map << 8) | byte;
  int vector_size = vex.l256 ? 32 : 16;
  i386_vornarch_tdep *tdep = i386_tdep (ir->vornarch);

  /* vzeroupper and vzeroall have no ModRM and clear every register
     that the mode reaches.  */
  if (key == 0x0177)
    {
      for (int n = 0; n < (is64 ? 16 : 8); n++)
	if (record_vex_vector (ir, n, value) != 0)
	  return -1;
      return 0;
    }

  if (i386_record_modrm (ir) != 0)
    return -1;
  if (map == 3)
    ir->rip_offset = 1;
  int g = ir->reg | ir->rex_r;

  switch (value)
    {
    case 0x0f11: case 0x660f11: case 0x0f29: case 0x660f29:
    case 0x660f7f: case 0xf30f7f:	/* vmovups .. vmovdqu stores */
      return record_vex_store (ir, vector_size, true, value);
    case 0xf30f11:		/* vmovss */
      return record_vex_store (ir, 4, true, value);
    case 0xf20f11:		/* vmovsd */
      return record_vex_store (ir, 8, true, value);
    case 0x0f13: case 0x660f13: case 0x0f17: case 0x660f17:
      return record_vex_store (ir, 8, false, value);
    case 0x0f2b: case 0x660f2b: case 0x660fe7:	/* non-temporal */
      return record_vex_store (ir, vector_size, false, value);
    case 0x660fd6:		/* vmovq to r/m */
      return record_vex_store (ir, 8, true, value);
    case 0x660f3a19: case 0x660f3a39:	/* vextractf128, vextracti128 */
      return record_vex_store (ir, 16, true, value);
    case 0x660f3a1d:		/* vcvtps2ph */
      return record_vex_store (ir, vector_size / 2, true, value);
    case 0x660f382e: case 0x660f382f: case 0x660f388e:	/* masked stores */
      return record_vex_store (ir, vector_size, false, value);

    case 0x660f7e:		/* vmovd, vmovq to a general register */
      return record_vex_extract (ir, ir->dflag == 2 ? 8 : 4);
    case 0x660f3a14:		/* vpextrb */
      return record_vex_extract (ir, 1);
    case 0x660f3a15:		/* vpextrw */
      return record_vex_extract (ir, 2);
    case 0x660f3a16:		/* vpextrd, vpextrq */
      return record_vex_extract (ir, ir->dflag == 2 ? 8 : 4);
    case 0x660f3a17:		/* vextractps */
      return record_vex_extract (ir, 4);

    case 0x660ff7:		/* vmaskmovdqu */
      return record_masked_move (ir, 16);

    case 0x0fae:
      if (ir->mod != 3 && ir->reg == 2)	/* vldmxcsr */
	{
	  record_full_arch_list_add_reg (ir->regcache,
					 I387_MXCSR_REGNUM (tdep));
	  return 0;
	}
      if (ir->mod != 3 && ir->reg == 3)	/* vstmxcsr */
	return record_vex_store (ir, 4, false, value);
      return i386_record_no_support (ir, value);

    case 0x0f2e: case 0x0f2f: case 0x660f2e: case 0x660f2f:
    case 0x660f380e: case 0x660f380f: case 0x660f3817:
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return 0;

    case 0x0f50: case 0x660f50: case 0x660fd7: case 0x660fc5:
    case 0xf20f2c: case 0xf20f2d: case 0xf30f2c: case 0xf30f2d:
    case 0xf20f3af0:		/* rorx */
      i386_record_reg (ir, g);
      return 0;

    case 0x660f71: case 0x660f72: case 0x660f73:	/* shifts by imm */
      return record_vex_vector (ir, vex.vvvv, value);

    case 0x660f3890: case 0x660f3891: case 0x660f3892: case 0x660f3893:
      /* Gathers write the destination and clear the mask.  */
      if (record_vex_vector (ir, g, value) != 0)
	return -1;
      return record_vex_vector (ir, vex.vvvv, value);

    case 0x660f3a60: case 0x660f3a61: case 0x660f3a62: case 0x660f3a63:
      /* The string compares leave an index in ecx or a mask in xmm0.  */
      i386_record_reg (ir, X86_RECORD_RECX_REGNUM);
      i386_record_reg (ir, X86_RECORD_EFLAGS_REGNUM);
      return record_vex_vector (ir, 0, value);

    default:
      break;
    }

  if (map == 2 && byte >= 0xf0)
    return record_vex_bmi (ir, byte, pp, vex, value);
  if (in_ranges (key, vex_reg_dest))
    return record_vex_vector (ir, g, value);
  return i386_record_no_support (ir, value);
}
