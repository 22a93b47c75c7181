// The x86 architecture family: every x86 vector (i386 and, through its
// OS ABI, amd64) is built here from a target description, with the
// register families, pseudo registers, register groups, debugging-format
// register numbers, register sets and the family's settings.

#include "vorn/defs.h"
#include "vorn/i386-tdep.h"

#include <unordered_map>

#include "vorn/arch-utils.h"
#include "vorn/arch/i386.h"
#include "vorn/arch/x86-features.h"
#include "vorn/ax.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/dwarf2/frame.h"
#include "vorn/findvar.h"
#include "vorn/frame-base.h"
#include "vorn/frame-unwind.h"
#include "vorn/i386-tdep-internal.h"
#include "vorn/i387-tdep.h"
#include "vorn/minsyms.h"
#include "vorn/osabi.h"
#include "vorn/regcache.h"
#include "vorn/reggroups.h"
#include "vorn/regset.h"
#include "vorn/target-descriptions.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

/* Name tables.  */

const char *const i386_register_names[] = {
  "eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi",
  "eip", "eflags", "cs", "ss", "ds", "es", "fs", "gs",
  "st0", "st1", "st2", "st3", "st4", "st5", "st6", "st7",
  "fctrl", "fstat", "ftag", "fiseg", "fioff", "foseg", "fooff", "fop",
  "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7",
  "mxcsr",
};

static const char *const i386_zmm_names[] = {
  "zmm0", "zmm1", "zmm2", "zmm3", "zmm4", "zmm5", "zmm6", "zmm7",
};

static const char *const i386_zmmh_names[] = {
  "zmm0h", "zmm1h", "zmm2h", "zmm3h", "zmm4h", "zmm5h", "zmm6h", "zmm7h",
};

static const char *const i386_k_names[] = {
  "k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7",
};

static const char *const i386_ymm_names[] = {
  "ymm0", "ymm1", "ymm2", "ymm3", "ymm4", "ymm5", "ymm6", "ymm7",
};

static const char *const i386_ymmh_names[] = {
  "ymm0h", "ymm1h", "ymm2h", "ymm3h", "ymm4h", "ymm5h", "ymm6h", "ymm7h",
};

static const char *const i386_mpx_names[] = {
  "bnd0raw", "bnd1raw", "bnd2raw", "bnd3raw", "bndcfgu", "bndstatus",
};

static const char *const i386_pkeys_names[] = { "pkru" };

static const char *const i386_bnd_names[] = {
  "bnd0", "bnd1", "bnd2", "bnd3",
};

static const char *const i386_mmx_names[] = {
  "mm0", "mm1", "mm2", "mm3", "mm4", "mm5", "mm6", "mm7",
};

static const char *const i386_byte_names[] = {
  "al", "cl", "dl", "bl", "ah", "ch", "dh", "bh",
};

/* The stack pointer has no 16-bit view of its own name.  */
static const char *const i386_word_names[] = {
  "ax", "cx", "dx", "bx", "", "bp", "si", "di",
};

/* zmm registers below this take their low 128 bits from the xmm block,
   the others from the AVX-512 xmm16 block.  */
static const int num_lower_zmm_regs = 16;

/* The instruction recorder's map: eax .. edi, eight slots of the
   64-bit-only registers, then eip, eflags and the segment registers.  */
const int i386_record_regmap[] = {
  I386_EAX_REGNUM, I386_ECX_REGNUM, I386_EDX_REGNUM, I386_EBX_REGNUM,
  I386_ESP_REGNUM, I386_EBP_REGNUM, I386_ESI_REGNUM, I386_EDI_REGNUM,
  0, 0, 0, 0, 0, 0, 0, 0,
  I386_EIP_REGNUM, I386_EFLAGS_REGNUM, I386_CS_REGNUM, I386_SS_REGNUM,
  I386_DS_REGNUM, I386_ES_REGNUM, I386_FS_REGNUM, I386_GS_REGNUM,
};

/* The user groups of the family.  */
static const reggroup *i386_sse_reggroup;
static const reggroup *i386_mmx_reggroup;

/* Register families.  */

bool
i386_byte_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  int al = tdep->al_regnum;
  return regnum >= al && regnum < al + tdep->num_byte_regs;
}

bool
i386_word_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  int ax = tdep->ax_regnum;
  return regnum >= ax && regnum < ax + tdep->num_word_regs;
}

bool
i386_dword_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  int eax = tdep->eax_regnum;
  if (eax < 0)
    return false;
  return regnum >= eax && regnum < eax + tdep->num_dword_regs;
}

/* Whether REGNUM is in [FIRST, FIRST + COUNT), FIRST not negative.  */

static bool
in_family (int regnum, int first, int count)
{
  return first >= 0 && regnum >= first && regnum < first + count;
}

bool
i386_mmx_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  return in_family (regnum, tdep->mm0_regnum, tdep->num_mmx_regs);
}

bool
i386_xmm_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  if (I387_NUM_XMM_REGS (tdep) == 0)
    return false;
  return in_family (regnum, I387_XMM0_REGNUM (tdep), I387_NUM_XMM_REGS (tdep));
}

bool
i386_xmm_avx512_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  if (tdep->num_xmm_avx512_regs == 0)
    return false;
  return in_family (regnum, tdep->xmm16_regnum, tdep->num_xmm_avx512_regs);
}

bool
i386_mxcsr_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  if (I387_NUM_XMM_REGS (tdep) == 0)
    return false;
  return regnum == I387_MXCSR_REGNUM (tdep);
}

bool
i386_ymm_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  return in_family (regnum, tdep->ymm0_regnum, tdep->num_ymm_regs);
}

bool
i386_ymmh_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  return in_family (regnum, tdep->ymm0h_regnum, tdep->num_ymm_regs);
}

bool
i386_ymm_avx512_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  return in_family (regnum, tdep->ymm16_regnum, tdep->num_ymm_avx512_regs);
}

bool
i386_ymmh_avx512_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  return in_family (regnum, tdep->ymm16h_regnum, tdep->num_ymm_avx512_regs);
}

bool
i386_bnd_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  return in_family (regnum, tdep->bnd0_regnum, 4);
}

bool
i386_bndr_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  return in_family (regnum, tdep->bnd0r_regnum, 4);
}

bool
i386_mpx_ctrl_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  return in_family (regnum, tdep->bndcfgu_regnum, 2);
}

bool
i386_k_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  return in_family (regnum, tdep->k0_regnum, 8);
}

bool
i386_zmm_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  return in_family (regnum, tdep->zmm0_regnum, tdep->num_zmm_regs);
}

bool
i386_zmmh_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  return in_family (regnum, tdep->zmm0h_regnum, tdep->num_zmm_regs);
}

bool
i386_pkru_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  return tdep->pkru_regnum >= 0 && regnum == tdep->pkru_regnum;
}

bool
i386_fp_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  if (I387_ST0_REGNUM (tdep) < 0)
    return false;
  return (I387_ST0_REGNUM (tdep) <= regnum
	  && regnum < I387_FCTRL_REGNUM (tdep));
}

bool
i386_fpc_regnum_p (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  if (I387_ST0_REGNUM (tdep) < 0)
    return false;
  return (I387_FCTRL_REGNUM (tdep) <= regnum
	  && regnum < I387_XMM0_REGNUM (tdep));
}

/* Register names and types.  */

const char *
i386_register_name (struct vornarch *vornarch, int regnum)
{
  /* The upper halves are shown only as parts of their full
     registers.  */
  if (i386_ymmh_regnum_p (vornarch, regnum)
      || i386_ymmh_avx512_regnum_p (vornarch, regnum)
      || i386_zmmh_regnum_p (vornarch, regnum))
    return "";
  return tdesc_register_name (vornarch, regnum);
}

const char *
i386_pseudo_register_name (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  if (i386_bnd_regnum_p (vornarch, regnum))
    return i386_bnd_names[regnum - tdep->bnd0_regnum];
  if (i386_mmx_regnum_p (vornarch, regnum))
    return i386_mmx_names[regnum - tdep->mm0_regnum];
  if (i386_ymm_regnum_p (vornarch, regnum))
    return i386_ymm_names[regnum - tdep->ymm0_regnum];
  if (i386_zmm_regnum_p (vornarch, regnum))
    return i386_zmm_names[regnum - tdep->zmm0_regnum];
  if (i386_byte_regnum_p (vornarch, regnum))
    return i386_byte_names[regnum - tdep->al_regnum];
  if (i386_word_regnum_p (vornarch, regnum))
    return i386_word_names[regnum - tdep->ax_regnum];

  internal_error (_("invalid regnum"));
}

/* The vector union NAME of the element types ELEMENTS (type, count,
   field name) with the vector flag.  */

struct vector_member
{
  struct type *element;
  int count;
  const char *name;
};

static struct type *
i386_vector_union (struct vornarch *vornarch, const char *name,
		   const char *type_name,
		   std::initializer_list<vector_member> members)
{
  struct type *t = arch_composite_type (vornarch, name, TYPE_CODE_UNION);
  for (const vector_member &m : members)
    append_composite_type_field
      (t, m.name, m.count == 0 ? m.element
       : init_vector_type (m.element, m.count));
  t->set_is_vector (true);
  t->set_name (type_name);
  return t;
}

/* The 64-bit MMX type.  */

static struct type *
i386_mmx_type (struct vornarch *vornarch)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  if (tdep->i386_mmx_type == nullptr)
    {
      const struct builtin_type *bt = builtin_type (vornarch);
      tdep->i386_mmx_type = i386_vector_union
	(vornarch, "__vorn_builtin_type_vec64i", "builtin_type_vec64i",
	 { { bt->builtin_int64, 0, "uint64" },
	   { bt->builtin_int32, 2, "v2_int32" },
	   { bt->builtin_int16, 4, "v4_int16" },
	   { bt->builtin_int8, 8, "v8_int8" } });
    }
  return tdep->i386_mmx_type;
}

/* The 256-bit ymm type.  */

static struct type *
i386_ymm_type (struct vornarch *vornarch)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  if (tdep->i386_ymm_type == nullptr)
    {
      const struct builtin_type *bt = builtin_type (vornarch);
      tdep->i386_ymm_type = i386_vector_union
	(vornarch, "__vorn_builtin_type_vec256i", "builtin_type_vec256i",
	 { { bt->builtin_bfloat16, 16, "v16_bfloat16" },
	   { bt->builtin_half, 16, "v16_half" },
	   { bt->builtin_float, 8, "v8_float" },
	   { bt->builtin_double, 4, "v4_double" },
	   { bt->builtin_int8, 32, "v32_int8" },
	   { bt->builtin_int16, 16, "v16_int16" },
	   { bt->builtin_int32, 8, "v8_int32" },
	   { bt->builtin_int64, 4, "v4_int64" },
	   { bt->builtin_int128, 2, "v2_int128" } });
    }
  return tdep->i386_ymm_type;
}

/* The 512-bit zmm type.  */

static struct type *
i386_zmm_type (struct vornarch *vornarch)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  if (tdep->i386_zmm_type == nullptr)
    {
      const struct builtin_type *bt = builtin_type (vornarch);
      tdep->i386_zmm_type = i386_vector_union
	(vornarch, "__vorn_builtin_type_vec512i", "builtin_type_vec512i",
	 { { bt->builtin_bfloat16, 32, "v32_bfloat16" },
	   { bt->builtin_half, 32, "v32_half" },
	   { bt->builtin_float, 16, "v16_float" },
	   { bt->builtin_double, 8, "v8_double" },
	   { bt->builtin_int8, 64, "v64_int8" },
	   { bt->builtin_int16, 32, "v32_int16" },
	   { bt->builtin_int32, 16, "v16_int32" },
	   { bt->builtin_int64, 8, "v8_int64" },
	   { bt->builtin_int128, 4, "v4_int128" } });
    }
  return tdep->i386_zmm_type;
}

/* The bound-register type: lower and upper bound as pointers.  */

static struct type *
i386_bnd_type (struct vornarch *vornarch)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  if (tdep->i386_bnd_type == nullptr)
    {
      const struct builtin_type *bt = builtin_type (vornarch);
      struct type *t = arch_composite_type
	(vornarch, "__vorn_builtin_type_bound128", TYPE_CODE_STRUCT);
      append_composite_type_field (t, "lbound", bt->builtin_data_ptr);
      append_composite_type_field (t, "ubound", bt->builtin_data_ptr);
      t->set_name ("builtin_type_bound128");
      tdep->i386_bnd_type = t;
    }
  return tdep->i386_bnd_type;
}

struct type *
i386_pseudo_register_type (struct vornarch *vornarch, int regnum)
{
  const struct builtin_type *bt = builtin_type (vornarch);
  if (i386_bnd_regnum_p (vornarch, regnum))
    return i386_bnd_type (vornarch);
  if (i386_mmx_regnum_p (vornarch, regnum))
    return i386_mmx_type (vornarch);
  if (i386_ymm_regnum_p (vornarch, regnum)
      || i386_ymm_avx512_regnum_p (vornarch, regnum))
    return i386_ymm_type (vornarch);
  if (i386_zmm_regnum_p (vornarch, regnum))
    return i386_zmm_type (vornarch);
  if (i386_byte_regnum_p (vornarch, regnum))
    return bt->builtin_int8;
  if (i386_word_regnum_p (vornarch, regnum))
    return bt->builtin_int16;
  if (i386_dword_regnum_p (vornarch, regnum))
    return bt->builtin_int32;
  if (i386_k_regnum_p (vornarch, regnum))
    return bt->builtin_int64;

  internal_error (_("invalid regnum"));
}

struct type *
i387_ext_type (struct vornarch *vornarch)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  if (tdep->i387_ext_type == nullptr)
    {
      tdep->i387_ext_type = tdesc_find_type (vornarch, "i387_ext");
      /* The description's types are made on first use; st0's is the
	 one.  */
      if (tdep->i387_ext_type == nullptr && tdep->st0_regnum >= 0)
	tdep->i387_ext_type = register_type (vornarch, tdep->st0_regnum);
      vorn_assert (tdep->i387_ext_type != NULL);
    }
  return tdep->i387_ext_type;
}

/* Pseudo registers.  */

int
i386_mmx_regnum_to_fp_regnum (readable_regcache *regcache, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (regcache->arch ());
  ULONGEST fstat;
  int tos;

  /* An unavailable status word counts as TOS 0.  */
  if (regcache->raw_read (I387_FSTAT_REGNUM (tdep), &fstat) != REG_VALID)
    fstat = 0;
  tos = (fstat >> 11) & 0x7;
  /* mmN is the physical x87 register N, which is st((N - TOS) mod 8)
     in the stack order the raw registers keep.  */
  int fpreg = (regnum - tdep->mm0_regnum - tos + 8) % 8;
  return I387_ST0_REGNUM (tdep) + fpreg;
}

/* Read LEN bytes of raw register RAW from OFFSET into the value's
   contents at POS, or mark them unavailable.  */

static void
read_part_into_value (readable_regcache *regcache, int raw, int offset,
		      int len, struct value *result, int pos)
{
  vorn_byte buf[I386_MAX_REGISTER_SIZE];
  if (regcache->raw_read (raw, buf) != REG_VALID)
    mark_value_bytes_unavailable (result, pos, len);
  else
    memcpy (value_contents_raw (result).data () + pos, buf + offset, len);
}

void
i386_pseudo_register_read_into_value (struct vornarch *vornarch,
				      readable_regcache *regcache, int regnum,
				      struct value *result)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  vorn_byte raw_buf[I386_MAX_REGISTER_SIZE];
  vorn_byte *buf = value_contents_raw (result).data ();
  int len = value_type (result)->length ();

  if (i386_mmx_regnum_p (vornarch, regnum))
    {
      int fpnum = i386_mmx_regnum_to_fp_regnum (regcache, regnum);
      read_part_into_value (regcache, fpnum, 0, 8, result, 0);
    }
  else if (i386_bnd_regnum_p (vornarch, regnum))
    {
      regnum -= tdep->bnd0_regnum;
      if (regcache->raw_read (tdep->bnd0r_regnum + regnum, raw_buf)
	  != REG_VALID)
	mark_value_bytes_unavailable (result, 0, len);
      else
	{
	  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
	  int size = builtin_type (vornarch)->builtin_data_ptr->length ();
	  ULONGEST lower = extract_unsigned_integer (raw_buf, 8, byte_order);
	  ULONGEST upper = ~extract_unsigned_integer (raw_buf + 8, 8,
						      byte_order);
	  store_unsigned_integer (buf, size, byte_order, lower);
	  store_unsigned_integer (buf + size, size, byte_order, upper);
	}
    }
  else if (i386_k_regnum_p (vornarch, regnum))
    read_part_into_value (regcache, regnum, 0, 8, result, 0);
  else if (i386_zmm_regnum_p (vornarch, regnum))
    {
      regnum -= tdep->zmm0_regnum;
      if (regnum < num_lower_zmm_regs)
	{
	  read_part_into_value (regcache, I387_XMM0_REGNUM (tdep) + regnum,
				0, 16, result, 0);
	  read_part_into_value (regcache, tdep->ymm0h_regnum + regnum,
				0, 16, result, 16);
	}
      else
	{
	  int i = regnum - num_lower_zmm_regs;
	  read_part_into_value (regcache, tdep->xmm16_regnum + i, 0, 16,
				result, 0);
	  read_part_into_value (regcache, tdep->ymm16h_regnum + i, 0, 16,
				result, 16);
	}
      read_part_into_value (regcache, tdep->zmm0h_regnum + regnum, 0, 32,
			    result, 32);
    }
  else if (i386_ymm_regnum_p (vornarch, regnum))
    {
      regnum -= tdep->ymm0_regnum;
      read_part_into_value (regcache, I387_XMM0_REGNUM (tdep) + regnum, 0,
			    16, result, 0);
      read_part_into_value (regcache, tdep->ymm0h_regnum + regnum, 0, 16,
			    result, 16);
    }
  else if (i386_ymm_avx512_regnum_p (vornarch, regnum))
    {
      regnum -= tdep->ymm16_regnum;
      read_part_into_value (regcache, tdep->xmm16_regnum + regnum, 0, 16,
			    result, 0);
      read_part_into_value (regcache, tdep->ymm16h_regnum + regnum, 0, 16,
			    result, 16);
    }
  else if (i386_word_regnum_p (vornarch, regnum))
    read_part_into_value (regcache, regnum - tdep->ax_regnum, 0, 2, result,
			  0);
  else if (i386_byte_regnum_p (vornarch, regnum))
    {
      int gpnum = regnum - tdep->al_regnum;
      read_part_into_value (regcache, gpnum % 4, gpnum >= 4 ? 1 : 0, 1,
			    result, 0);
    }
  else
    internal_error (_("invalid regnum"));
}

struct value *
i386_pseudo_register_read_value (struct vornarch *vornarch,
				 readable_regcache *regcache, int regnum)
{
  struct value *result
    = allocate_value (register_type (vornarch, regnum));
  VALUE_LVAL (result) = lval_register;
  VALUE_REGNUM (result) = regnum;
  i386_pseudo_register_read_into_value (vornarch, regcache, regnum, result);
  return result;
}

/* Replace LEN bytes at OFFSET of raw register RAW with BUF.  */

static void
write_part_of_raw (struct regcache *regcache, int raw, int offset, int len,
		   const vorn_byte *buf)
{
  vorn_byte raw_buf[I386_MAX_REGISTER_SIZE];
  regcache->raw_read (raw, raw_buf);
  memcpy (raw_buf + offset, buf, len);
  regcache->raw_write (raw, raw_buf);
}

void
i386_pseudo_register_write (struct vornarch *vornarch,
			    struct regcache *regcache, int regnum,
			    const vorn_byte *buf)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  if (i386_mmx_regnum_p (vornarch, regnum))
    {
      int fpnum = i386_mmx_regnum_to_fp_regnum (regcache, regnum);
      write_part_of_raw (regcache, fpnum, 0, 8, buf);
    }
  else if (i386_bnd_regnum_p (vornarch, regnum))
    {
      enum bfd_endian byte_order = vornarch_byte_order (vornarch);
      int size = builtin_type (vornarch)->builtin_data_ptr->length ();
      ULONGEST lower = extract_unsigned_integer (buf, size, byte_order);
      ULONGEST upper = extract_unsigned_integer (buf + size, size,
						 byte_order);
      vorn_byte raw_buf[16];
      int raw = tdep->bnd0r_regnum + (regnum - tdep->bnd0_regnum);
      regcache->raw_read (raw, raw_buf);
      store_unsigned_integer (raw_buf, 8, byte_order, lower);
      store_unsigned_integer (raw_buf + 8, 8, byte_order, ~upper);
      regcache->raw_write (raw, raw_buf);
    }
  else if (i386_k_regnum_p (vornarch, regnum))
    regcache->raw_write (regnum, buf);
  else if (i386_zmm_regnum_p (vornarch, regnum))
    {
      regnum -= tdep->zmm0_regnum;
      if (regnum < num_lower_zmm_regs)
	{
	  regcache->raw_write (I387_XMM0_REGNUM (tdep) + regnum, buf);
	  regcache->raw_write (tdep->ymm0h_regnum + regnum, buf + 16);
	}
      else
	{
	  int i = regnum - num_lower_zmm_regs;
	  regcache->raw_write (tdep->xmm16_regnum + i, buf);
	  regcache->raw_write (tdep->ymm16h_regnum + i, buf + 16);
	}
      regcache->raw_write (tdep->zmm0h_regnum + regnum, buf + 32);
    }
  else if (i386_ymm_regnum_p (vornarch, regnum))
    {
      regnum -= tdep->ymm0_regnum;
      regcache->raw_write (I387_XMM0_REGNUM (tdep) + regnum, buf);
      regcache->raw_write (tdep->ymm0h_regnum + regnum, buf + 16);
    }
  else if (i386_ymm_avx512_regnum_p (vornarch, regnum))
    {
      regnum -= tdep->ymm16_regnum;
      regcache->raw_write (tdep->xmm16_regnum + regnum, buf);
      regcache->raw_write (tdep->ymm16h_regnum + regnum, buf + 16);
    }
  else if (i386_word_regnum_p (vornarch, regnum))
    write_part_of_raw (regcache, regnum - tdep->ax_regnum, 0, 2, buf);
  else if (i386_byte_regnum_p (vornarch, regnum))
    {
      int gpnum = regnum - tdep->al_regnum;
      write_part_of_raw (regcache, gpnum % 4, gpnum >= 4 ? 1 : 0, 1, buf);
    }
  else
    internal_error (_("invalid regnum"));
}

int
i386_ax_pseudo_register_collect (struct vornarch *vornarch,
				 struct agent_expr *ax, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  if (i386_mmx_regnum_p (vornarch, regnum))
    {
      /* The top of the stack is not known when the expression is
	 compiled.  */
      ax_reg_mask (ax, I387_FSTAT_REGNUM (tdep));
      for (int i = 0; i < 8; i++)
	ax_reg_mask (ax, I387_ST0_REGNUM (tdep) + i);
    }
  else if (i386_bnd_regnum_p (vornarch, regnum))
    ax_reg_mask (ax, tdep->bnd0r_regnum + (regnum - tdep->bnd0_regnum));
  else if (i386_k_regnum_p (vornarch, regnum))
    ax_reg_mask (ax, regnum);
  else if (i386_zmm_regnum_p (vornarch, regnum))
    {
      regnum -= tdep->zmm0_regnum;
      if (regnum < num_lower_zmm_regs)
	{
	  ax_reg_mask (ax, I387_XMM0_REGNUM (tdep) + regnum);
	  ax_reg_mask (ax, tdep->ymm0h_regnum + regnum);
	}
      else
	{
	  ax_reg_mask (ax, tdep->xmm16_regnum + regnum - num_lower_zmm_regs);
	  ax_reg_mask (ax, tdep->ymm16h_regnum + regnum - num_lower_zmm_regs);
	}
      ax_reg_mask (ax, tdep->zmm0h_regnum + regnum);
    }
  else if (i386_ymm_regnum_p (vornarch, regnum))
    {
      regnum -= tdep->ymm0_regnum;
      ax_reg_mask (ax, I387_XMM0_REGNUM (tdep) + regnum);
      ax_reg_mask (ax, tdep->ymm0h_regnum + regnum);
    }
  else if (i386_ymm_avx512_regnum_p (vornarch, regnum))
    {
      regnum -= tdep->ymm16_regnum;
      ax_reg_mask (ax, tdep->xmm16_regnum + regnum);
      ax_reg_mask (ax, tdep->ymm16h_regnum + regnum);
    }
  else if (i386_word_regnum_p (vornarch, regnum))
    ax_reg_mask (ax, regnum - tdep->ax_regnum);
  else if (i386_byte_regnum_p (vornarch, regnum))
    ax_reg_mask (ax, (regnum - tdep->al_regnum) % 4);
  else
    internal_error (_("invalid regnum"));
  return 0;
}

/* Register groups.  */

int
i386_register_reggroup_p (struct vornarch *vornarch, int regnum,
			  const struct reggroup *group)
{
  const i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  /* The byte, word and dword views belong to no group.  */
  if (i386_byte_regnum_p (vornarch, regnum)
      || i386_word_regnum_p (vornarch, regnum)
      || i386_dword_regnum_p (vornarch, regnum))
    return 0;

  bool mmx_regnum_p = i386_mmx_regnum_p (vornarch, regnum);
  if (group == i386_mmx_reggroup)
    return mmx_regnum_p;

  bool xmm_regnum_p = i386_xmm_regnum_p (vornarch, regnum);
  bool xmm_avx512_regnum_p = i386_xmm_avx512_regnum_p (vornarch, regnum);
  bool mxcsr_regnum_p = i386_mxcsr_regnum_p (vornarch, regnum);
  if (group == i386_sse_reggroup)
    return xmm_regnum_p || xmm_avx512_regnum_p || mxcsr_regnum_p;

  bool ymm_regnum_p = i386_ymm_regnum_p (vornarch, regnum);
  bool ymm_avx512_regnum_p = i386_ymm_avx512_regnum_p (vornarch, regnum);
  bool zmm_regnum_p = i386_zmm_regnum_p (vornarch, regnum);

  uint64_t masked = tdep->xcr0 & X86_XSTATE_AVX_AVX512_MASK;
  bool avx512_p = masked == X86_XSTATE_AVX_AVX512_MASK;
  bool avx_p = masked == X86_XSTATE_AVX_MASK;
  bool sse_p = masked == X86_XSTATE_SSE_MASK;

  if (group == vector_reggroup)
    return (mmx_regnum_p
	    || (zmm_regnum_p && avx512_p)
	    || ((ymm_regnum_p || ymm_avx512_regnum_p) && avx_p)
	    || ((xmm_regnum_p || xmm_avx512_regnum_p) && sse_p)
	    || mxcsr_regnum_p);

  bool fp_regnum_p = (i386_fp_regnum_p (vornarch, regnum)
		      || i386_fpc_regnum_p (vornarch, regnum));
  if (group == float_reggroup)
    return fp_regnum_p;

  /* "info all-registers" shows each vector once, in its widest form,
     and never the upper halves on their own.  */
  bool ymmh_regnum_p = i386_ymmh_regnum_p (vornarch, regnum);
  bool ymmh_avx512_regnum_p = i386_ymmh_avx512_regnum_p (vornarch, regnum);
  bool zmmh_regnum_p = i386_zmmh_regnum_p (vornarch, regnum);
  if (group == all_reggroup
      && (((xmm_regnum_p || xmm_avx512_regnum_p) && !sse_p)
	  || ((ymm_regnum_p || ymm_avx512_regnum_p) && !avx_p)
	  || ymmh_regnum_p
	  || ymmh_avx512_regnum_p
	  || zmmh_regnum_p))
    return 0;

  /* The bounds are shown as lower and upper bound, not raw.  */
  bool bnd_regnum_p = i386_bnd_regnum_p (vornarch, regnum);
  bool mpx_ctrl_regnum_p = i386_mpx_ctrl_regnum_p (vornarch, regnum);
  bool bndr_regnum_p = i386_bndr_regnum_p (vornarch, regnum);
  if (group == all_reggroup
      && (tdep->xcr0 & (X86_XSTATE_MPX | X86_XSTATE_SSE_MASK)) != 0)
    {
      if (bnd_regnum_p || mpx_ctrl_regnum_p)
	return 1;
      if (bndr_regnum_p)
	return 0;
    }

  bool pkru_regnum_p = i386_pkru_regnum_p (vornarch, regnum);
  if (group == general_reggroup)
    return (!fp_regnum_p
	    && !mmx_regnum_p
	    && !mxcsr_regnum_p
	    && !xmm_regnum_p
	    && !xmm_avx512_regnum_p
	    && !ymm_regnum_p
	    && !ymmh_regnum_p
	    && !ymm_avx512_regnum_p
	    && !ymmh_avx512_regnum_p
	    && !bndr_regnum_p
	    && !bnd_regnum_p
	    && !mpx_ctrl_regnum_p
	    && !zmm_regnum_p
	    && !zmmh_regnum_p
	    && !pkru_regnum_p);

  return default_register_reggroup_p (vornarch, regnum, group);
}

/* Debugging-format register numbers.  */

int
i386_dbx_reg_to_regnum (struct vornarch *vornarch, int reg)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  int nregs = vornarch_num_regs (vornarch) + vornarch_num_pseudo_regs
						(vornarch);

  if (reg >= 0 && reg <= 7)
    {
      /* The compiler's map swaps ebp and esp.  */
      if (reg == 4)
	return 5;
      if (reg == 5)
	return 4;
      return reg;
    }
  if (reg >= 12 && reg <= 19)
    return reg - 12 + I387_ST0_REGNUM (tdep);
  if (reg >= 21 && reg <= 28)
    {
      int ymm0_regnum = tdep->ymm0_regnum;
      if (ymm0_regnum >= 0 && i386_xmm_regnum_p (vornarch, reg - 21
						 + I387_XMM0_REGNUM (tdep)))
	return reg - 21 + ymm0_regnum;
      return reg - 21 + I387_XMM0_REGNUM (tdep);
    }
  if (reg >= 29 && reg <= 36)
    return reg - 29 + tdep->mm0_regnum;

  /* A number that matches no register.  */
  return nregs;
}

/* The SVR4 map, -1 for numbers it has no register for.  */

static int
i386_svr4_dwarf_reg (struct vornarch *vornarch, int reg)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  if (reg >= 0 && reg <= 9)
    return reg;
  if (reg >= 11 && reg <= 18)
    return reg - 11 + I387_ST0_REGNUM (tdep);
  if (reg >= 21 && reg <= 36)
    return i386_dbx_reg_to_regnum (vornarch, reg);

  switch (reg)
    {
    case 37: return I387_FCTRL_REGNUM (tdep);
    case 38: return I387_FSTAT_REGNUM (tdep);
    case 39: return I387_MXCSR_REGNUM (tdep);
    case 40: return I386_ES_REGNUM;
    case 41: return I386_CS_REGNUM;
    case 42: return I386_SS_REGNUM;
    case 43: return I386_DS_REGNUM;
    case 44: return I386_FS_REGNUM;
    case 45: return I386_GS_REGNUM;
    }
  return -1;
}

int
i386_svr4_dwarf_reg_to_regnum (struct vornarch *vornarch, int reg)
{
  return i386_svr4_dwarf_reg (vornarch, reg);
}

int
i386_svr4_reg_to_regnum (struct vornarch *vornarch, int reg)
{
  int regnum = i386_svr4_dwarf_reg (vornarch, reg);
  if (regnum == -1)
    return vornarch_num_regs (vornarch) + vornarch_num_pseudo_regs (vornarch);
  return regnum;
}

/* Floating formats and alignment.  */

const struct floatformat **
i386_floatformat_for_type (struct vornarch *vornarch, const char *name,
			   int len)
{
  if (len == 128 && name != nullptr)
    for (const char *quad : { "__float128", "_Float128", "complex _Float128",
			      "complex(kind=16)", "complex*32", "COMPLEX*32",
			      "quad complex", "real(kind=16)", "real*16",
			      "REAL*16" })
      if (strcmp (name, quad) == 0)
	return floatformats_ieee_quad;

  return default_floatformat_for_type (vornarch, name, len);
}

ULONGEST
i386_type_align (struct vornarch *vornarch, struct type *type)
{
  type = check_typedef (type);

  if (vornarch_ptr_bit (vornarch) == 32)
    {
      if ((type->code () == TYPE_CODE_INT || type->code () == TYPE_CODE_FLT)
	  && type->length () > 4)
	return 4;

      /* long double, 12 bytes on i386.  */
      if (type->code () == TYPE_CODE_FLT
	  && type->length () * 8 == (ULONGEST) vornarch_long_double_bit
					       (vornarch))
	return 4;
    }

  return 0;
}

/* Register sets.  */

void
i386_supply_gregset (const struct regset *regset, struct regcache *regcache,
		     int regnum, const void *gregs, size_t len)
{
  struct vornarch *vornarch = regcache->arch ();
  const i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  const vorn_byte *regs = (const vorn_byte *) gregs;

  vorn_assert (len >= tdep->sizeof_gregset);

  for (int i = 0; i < tdep->gregset_num_regs; i++)
    if ((regnum == i || regnum == -1) && tdep->gregset_reg_offset[i] != -1)
      regcache->raw_supply (i, regs + tdep->gregset_reg_offset[i]);
}

void
i386_collect_gregset (const struct regset *regset,
		      const struct regcache *regcache, int regnum,
		      void *gregs, size_t len)
{
  struct vornarch *vornarch = regcache->arch ();
  const i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  vorn_byte *regs = (vorn_byte *) gregs;

  vorn_assert (len >= tdep->sizeof_gregset);

  for (int i = 0; i < tdep->gregset_num_regs; i++)
    if ((regnum == i || regnum == -1) && tdep->gregset_reg_offset[i] != -1)
      regcache->raw_collect (i, regs + tdep->gregset_reg_offset[i]);
}

/* A 512-byte set is an FXSAVE area whatever the vector's own size.  */

static void
i386_supply_fpregset (const struct regset *regset, struct regcache *regcache,
		      int regnum, const void *fpregs, size_t len)
{
  const i386_vornarch_tdep *tdep = i386_tdep (regcache->arch ());

  if (len == 512)
    {
      i387_supply_fxsave (regcache, regnum, fpregs);
      return;
    }

  vorn_assert (len >= tdep->sizeof_fpregset);
  i387_supply_fsave (regcache, regnum, fpregs);
}

static void
i386_collect_fpregset (const struct regset *regset,
		       const struct regcache *regcache, int regnum,
		       void *fpregs, size_t len)
{
  const i386_vornarch_tdep *tdep = i386_tdep (regcache->arch ());

  if (len == 512)
    {
      i387_collect_fxsave (regcache, regnum, fpregs);
      return;
    }

  vorn_assert (len >= tdep->sizeof_fpregset);
  i387_collect_fsave (regcache, regnum, fpregs);
}

const struct regset i386_gregset = {
  nullptr, i386_supply_gregset, i386_collect_gregset, 0
};

const struct regset i386_fpregset = {
  nullptr, i386_supply_fpregset, i386_collect_fpregset, 0
};

void
i386_iterate_over_regset_sections (struct vornarch *vornarch,
				   iterate_over_regset_sections_cb *cb,
				   void *cb_data,
				   const struct regcache *regcache)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  cb (".reg", tdep->sizeof_gregset, tdep->sizeof_gregset, &i386_gregset,
      nullptr, cb_data);
  if (tdep->sizeof_fpregset)
    cb (".reg2", tdep->sizeof_fpregset, tdep->sizeof_fpregset,
	tdep->fpregset, nullptr, cb_data);
}

/* Target descriptions.  */

const struct target_desc *
i386_target_description (uint64_t mask, bool segments)
{
  /* One per combination of SSE, AVX, MPX, AVX-512, PKRU and segment
     bases, made on first use and kept for the life of the program.  */
  static target_desc *tdescs[2][2][2][2][2][2] = {};
  target_desc **tdesc = &tdescs[(mask & X86_XSTATE_SSE) ? 1 : 0]
			       [(mask & X86_XSTATE_AVX) ? 1 : 0]
			       [(mask & X86_XSTATE_MPX) ? 1 : 0]
			       [(mask & X86_XSTATE_AVX512) ? 1 : 0]
			       [(mask & X86_XSTATE_PKRU) ? 1 : 0]
			       [segments ? 1 : 0];

  if (*tdesc == nullptr)
    *tdesc = i386_create_target_description (mask, false, segments);
  return *tdesc;
}

/* Check the description in TDEP against the x86 feature set and number
   its registers in TDESC_DATA; false when it does not describe x86
   registers.  */

static bool
i386_validate_tdesc_p (i386_vornarch_tdep *tdep,
		       struct tdesc_arch_data *tdesc_data)
{
  const struct target_desc *tdesc = tdep->tdesc;

  if (!tdesc_has_registers (tdesc))
    return false;

  const struct tdesc_feature *feature_core
    = tdesc_find_feature (tdesc, "org.tolv.vorn.i386.core");
  if (feature_core == nullptr)
    return false;

  const struct tdesc_feature *feature_sse
    = tdesc_find_feature (tdesc, "org.tolv.vorn.i386.sse");
  const struct tdesc_feature *feature_avx
    = tdesc_find_feature (tdesc, "org.tolv.vorn.i386.avx");
  const struct tdesc_feature *feature_mpx
    = tdesc_find_feature (tdesc, "org.tolv.vorn.i386.mpx");
  const struct tdesc_feature *feature_avx512
    = tdesc_find_feature (tdesc, "org.tolv.vorn.i386.avx512");
  const struct tdesc_feature *feature_segments
    = tdesc_find_feature (tdesc, "org.tolv.vorn.i386.segments");
  const struct tdesc_feature *feature_pkeys
    = tdesc_find_feature (tdesc, "org.tolv.vorn.i386.pkeys");

  int valid_p = 1;

  if (feature_avx512 != nullptr)
    {
      /* The AVX-512 registers extend the AVX ones.  */
      if (feature_avx == nullptr)
	return false;

      tdep->xcr0 = X86_XSTATE_AVX_AVX512_MASK;

      if (tdep->k0_regnum < 0)
	{
	  tdep->k_register_names = i386_k_names;
	  tdep->k0_regnum = I386_K0_REGNUM;
	}
      for (int i = 0; i < I387_NUM_K_REGS; i++)
	valid_p &= tdesc_numbered_register (feature_avx512, tdesc_data,
					    tdep->k0_regnum + i,
					    i386_k_names[i]);

      if (tdep->num_zmm_regs == 0)
	{
	  tdep->zmmh_register_names = i386_zmmh_names;
	  tdep->num_zmm_regs = 8;
	  tdep->zmm0h_regnum = I386_ZMM0H_REGNUM;
	}
      for (int i = 0; i < tdep->num_zmm_regs; i++)
	valid_p &= tdesc_numbered_register (feature_avx512, tdesc_data,
					    tdep->zmm0h_regnum + i,
					    tdep->zmmh_register_names[i]);

      for (int i = 0; i < tdep->num_xmm_avx512_regs; i++)
	valid_p &= tdesc_numbered_register (feature_avx512, tdesc_data,
					    tdep->xmm16_regnum + i,
					    tdep->xmm_avx512_register_names[i]);
      for (int i = 0; i < tdep->num_ymm_avx512_regs; i++)
	valid_p &= tdesc_numbered_register (feature_avx512, tdesc_data,
					    tdep->ymm16h_regnum + i,
					    tdep->ymm16h_register_names[i]);
    }

  if (feature_avx != nullptr)
    {
      /* The AVX registers extend the SSE ones.  */
      if (feature_sse == nullptr)
	return false;

      if (feature_avx512 == nullptr)
	tdep->xcr0 = X86_XSTATE_AVX_MASK;

      if (tdep->num_ymm_regs == 0)
	{
	  tdep->ymmh_register_names = i386_ymmh_names;
	  tdep->num_ymm_regs = 8;
	  tdep->ymm0h_regnum = I386_YMM0H_REGNUM;
	}
      for (int i = 0; i < tdep->num_ymm_regs; i++)
	valid_p &= tdesc_numbered_register (feature_avx, tdesc_data,
					    tdep->ymm0h_regnum + i,
					    tdep->ymmh_register_names[i]);
    }
  else if (feature_sse != nullptr)
    tdep->xcr0 = X86_XSTATE_SSE_MASK;
  else
    {
      tdep->xcr0 = X86_XSTATE_X87_MASK;
      tdep->num_xmm_regs = 0;
    }

  int num_regs = tdep->num_core_regs;
  for (int i = 0; i < num_regs; i++)
    valid_p &= tdesc_numbered_register (feature_core, tdesc_data, i,
					tdep->register_names[i]);

  if (feature_sse != nullptr)
    {
      /* The xmm registers and mxcsr.  */
      num_regs += tdep->num_xmm_regs + 1;
      for (int i = tdep->num_core_regs; i < num_regs; i++)
	valid_p &= tdesc_numbered_register (feature_sse, tdesc_data, i,
					    tdep->register_names[i]);
    }

  if (feature_mpx != nullptr)
    {
      tdep->xcr0 |= X86_XSTATE_MPX | X86_XSTATE_SSE_MASK;

      if (tdep->bnd0r_regnum < 0)
	{
	  tdep->mpx_register_names = i386_mpx_names;
	  tdep->bnd0r_regnum = I386_BND0R_REGNUM;
	  tdep->bndcfgu_regnum = I386_BNDCFGU_REGNUM;
	}
      for (int i = 0; i < 6; i++)
	valid_p &= tdesc_numbered_register (feature_mpx, tdesc_data,
					    tdep->bnd0r_regnum + i,
					    tdep->mpx_register_names[i]);
    }

  if (feature_segments != nullptr)
    {
      if (tdep->fsbase_regnum < 0)
	tdep->fsbase_regnum = I386_FSBASE_REGNUM;
      valid_p &= tdesc_numbered_register (feature_segments, tdesc_data,
					  tdep->fsbase_regnum, "fs_base");
      valid_p &= tdesc_numbered_register (feature_segments, tdesc_data,
					  tdep->fsbase_regnum + 1, "gs_base");
    }

  if (feature_pkeys != nullptr)
    {
      tdep->xcr0 |= X86_XSTATE_PKRU;
      if (tdep->pkru_regnum < 0)
	{
	  tdep->pkeys_register_names = i386_pkeys_names;
	  tdep->pkru_regnum = I386_PKRU_REGNUM;
	  tdep->num_pkeys_regs = 1;
	}
      for (int i = 0; i < I387_NUM_PKEYS_REGS; i++)
	valid_p &= tdesc_numbered_register (feature_pkeys, tdesc_data,
					    tdep->pkru_regnum + i,
					    tdep->pkeys_register_names[i]);
    }

  return valid_p != 0;
}

/* The family's settings.  */

static const char att_flavor[] = "att";
static const char intel_flavor[] = "intel";
static const char *const valid_flavors[] = { att_flavor, intel_flavor,
					     nullptr };
static const char *disassembly_flavor = att_flavor;

const char *
i386_disassembly_flavor ()
{
  return disassembly_flavor;
}

static const char default_struct_convention[] = "default";
static const char pcc_struct_convention[] = "pcc";
static const char reg_struct_convention[] = "reg";
static const char *const valid_conventions[] = {
  default_struct_convention, pcc_struct_convention, reg_struct_convention,
  nullptr
};
static const char *struct_convention = default_struct_convention;

enum struct_return
i386_struct_convention (struct vornarch *vornarch)
{
  if (struct_convention == pcc_struct_convention)
    return pcc_struct_return;
  if (struct_convention == reg_struct_convention)
    return reg_struct_return;
  return i386_tdep (vornarch)->struct_return;
}

const char *
i386_gnu_triplet_regexp (struct vornarch *vornarch)
{
  return "(x86_64|i.86)";
}

/* An integer used as an address of a 32-bit program: its bits, not its
   sign-extension, so that stack addresses above 2 GiB (computed by DWARF
   expressions in a signed type) stay in the program's address space.  */

static CORE_ADDR
i386_integer_to_address (struct vornarch *vornarch, struct type *type,
			 const vorn_byte *buf, arch_addr_space_id aspace)
{
  return extract_unsigned_integer (buf, type->length (),
				   type_byte_order (type));
}

/* Creating a vector.  */

static struct vornarch *
i386_vornarch_init (struct vornarch_info info, struct vornarch_list *arches)
{
  /* An existing vector that fits.  */
  arches = vornarch_list_lookup_by_info (arches, &info);
  if (arches != nullptr)
    return arches->vornarch;

  i386_vornarch_tdep *tdep = new i386_vornarch_tdep;
  struct vornarch *vornarch = vornarch_alloc (&info, vornarch_tdep_up (tdep));

  /* The defaults of the i386 SVR4 ABI.  */
  tdep->record_regmap = i386_record_regmap;
  tdep->sigtramp_p = i386_sigtramp_p;
  tdep->register_reggroup_p = i386_register_reggroup_p;
  tdep->fpregset = &i386_fpregset;

  set_vornarch_type_align (vornarch, i386_type_align);
  set_vornarch_long_double_format (vornarch, floatformats_i387_ext);
  set_vornarch_long_double_bit (vornarch, 96);
  set_vornarch_bfloat16_format (vornarch, floatformats_bfloat16);
  set_vornarch_floatformat_for_type (vornarch, i386_floatformat_for_type);

  set_vornarch_sp_regnum (vornarch, I386_ESP_REGNUM);
  set_vornarch_pc_regnum (vornarch, I386_EIP_REGNUM);
  set_vornarch_ps_regnum (vornarch, I386_EFLAGS_REGNUM);
  set_vornarch_fp0_regnum (vornarch, I386_ST0_REGNUM);

  /* The compiler's default numbering for stabs and SDB, the SVR4 one
     for DWARF.  */
  set_vornarch_stab_reg_to_regnum (vornarch, i386_dbx_reg_to_regnum);
  set_vornarch_sdb_reg_to_regnum (vornarch, i386_dbx_reg_to_regnum);
  set_vornarch_dwarf2_reg_to_regnum (vornarch, i386_svr4_dwarf_reg_to_regnum);

  set_vornarch_print_float_info (vornarch, i387_print_float_info);
  set_vornarch_get_longjmp_target (vornarch, i386_get_longjmp_target);

  /* The call dummy's return breakpoint lives on the stack.  */
  set_vornarch_call_dummy_location (vornarch, ON_STACK);
  set_vornarch_push_dummy_code (vornarch, i386_push_dummy_code);
  set_vornarch_push_dummy_call (vornarch, i386_push_dummy_call);
  set_vornarch_frame_align (vornarch, i386_frame_align);

  set_vornarch_convert_register_p (vornarch, i386_convert_register_p);
  set_vornarch_register_to_value (vornarch, i386_register_to_value);
  set_vornarch_value_to_register (vornarch, i386_value_to_register);
  set_vornarch_return_value (vornarch, i386_return_value);

  set_vornarch_skip_prologue (vornarch, i386_skip_prologue);

  set_vornarch_inner_than (vornarch, core_addr_lessthan);
  set_vornarch_breakpoint_kind_from_pc (vornarch,
					i386_breakpoint_kind_from_pc);
  set_vornarch_sw_breakpoint_from_kind (vornarch,
					i386_sw_breakpoint_from_kind);
  set_vornarch_decr_pc_after_break (vornarch, 1);
  set_vornarch_max_insn_length (vornarch, I386_MAX_INSN_LEN);
  set_vornarch_frame_args_skip (vornarch, 8);
  set_vornarch_print_insn (vornarch, i386_print_insn);

  set_vornarch_dummy_id (vornarch, i386_dummy_id);
  set_vornarch_unwind_pc (vornarch, i386_unwind_pc);

  reggroup_add (vornarch, i386_sse_reggroup);
  reggroup_add (vornarch, i386_mmx_reggroup);

  set_vornarch_fetch_pointer_argument (vornarch, i386_fetch_pointer_argument);

  /* The epilogue unwinder comes before the call-frame information ones:
     an epilogue leaves the frame its CFI no longer describes.  */
  frame_unwind_append_unwinder (vornarch, &i386_epilogue_frame_unwind);
  dwarf2_append_unwinders (vornarch);
  frame_base_set_default (vornarch, &i386_frame_base);

  set_vornarch_pseudo_register_read_value (vornarch,
					   i386_pseudo_register_read_value);
  set_vornarch_pseudo_register_write (vornarch, i386_pseudo_register_write);
  set_vornarch_ax_pseudo_register_collect (vornarch,
					   i386_ax_pseudo_register_collect);
  set_tdesc_pseudo_register_type (vornarch, i386_pseudo_register_type);
  set_tdesc_pseudo_register_name (vornarch, i386_pseudo_register_name);

  set_vornarch_register_name (vornarch, i386_register_name);
  set_vornarch_num_regs (vornarch, I386_NUM_REGS);
  set_vornarch_gnu_triplet_regexp (vornarch, i386_gnu_triplet_regexp);

  const struct target_desc *tdesc = info.target_desc;
  if (!tdesc_has_registers (tdesc))
    tdesc = i386_target_description (X86_XSTATE_SSE_MASK, false);
  tdep->tdesc = tdesc;

  /* No register blocks until the description or the OS ABI says.  */
  tdep->num_core_regs = I386_NUM_GREGS + I387_NUM_REGS;
  tdep->register_names = i386_register_names;
  tdep->num_byte_regs = 8;
  tdep->num_word_regs = 8;
  tdep->num_dword_regs = 0;
  tdep->num_mmx_regs = 8;
  tdep->num_ymm_regs = 0;
  tdep->num_zmm_regs = 0;
  tdep->num_xmm_avx512_regs = 0;
  tdep->num_ymm_avx512_regs = 0;
  tdep->num_pkeys_regs = 0;

  tdesc_arch_data_up tdesc_data = tdesc_data_alloc ();

  set_vornarch_relocate_instruction (vornarch, i386_relocate_instruction);
  set_vornarch_gen_return_address (vornarch, i386_gen_return_address);
  set_vornarch_insn_is_call (vornarch, i386_insn_is_call);
  set_vornarch_insn_is_ret (vornarch, i386_insn_is_ret);
  set_vornarch_insn_is_jump (vornarch, i386_insn_is_jump);

  /* The OS ABI may change any of the above; amd64 does.  */
  info.tdesc_data = tdesc_data.get ();
  vornarch_init_osabi (info, vornarch);

  if (!i386_validate_tdesc_p (tdep, tdesc_data.get ()))
    {
      vornarch_free (vornarch);
      return nullptr;
    }

  int bnd_count = tdep->bnd0r_regnum > 0 ? I387_NUM_BND_REGS : 0;
  set_vornarch_num_pseudo_regs (vornarch, (tdep->num_byte_regs
					   + tdep->num_word_regs
					   + tdep->num_dword_regs
					   + tdep->num_mmx_regs
					   + tdep->num_ymm_regs
					   + bnd_count
					   + tdep->num_ymm_avx512_regs
					   + tdep->num_zmm_regs));

  tdesc_use_registers (vornarch, tdep->tdesc, std::move (tdesc_data));

  /* The family's group rules, not the description's.  */
  set_vornarch_register_reggroup_p (vornarch, tdep->register_reggroup_p);

  /* The pseudo registers follow the raw ones, block after block.  */
  int next = vornarch_num_regs (vornarch);
  tdep->al_regnum = next;
  next += tdep->num_byte_regs;
  tdep->ax_regnum = next;
  next += tdep->num_word_regs;
  if (tdep->num_dword_regs != 0)
    {
      tdep->eax_regnum = next;
      next += tdep->num_dword_regs;
    }
  else
    tdep->eax_regnum = -1;
  if (tdep->num_ymm_regs != 0)
    {
      tdep->ymm0_regnum = next;
      next += tdep->num_ymm_regs;
    }
  else
    tdep->ymm0_regnum = -1;
  if (tdep->num_ymm_avx512_regs != 0)
    {
      tdep->ymm16_regnum = next;
      next += tdep->num_ymm_avx512_regs;
    }
  else
    tdep->ymm16_regnum = -1;
  if (tdep->num_zmm_regs != 0)
    {
      tdep->zmm0_regnum = next;
      next += tdep->num_zmm_regs;
    }
  else
    tdep->zmm0_regnum = -1;
  if (tdep->num_mmx_regs != 0)
    {
      tdep->mm0_regnum = next;
      next += tdep->num_mmx_regs;
    }
  else
    tdep->mm0_regnum = -1;
  if (bnd_count != 0)
    {
      tdep->bnd0_regnum = next;
      next += bnd_count;
    }
  else
    tdep->bnd0_regnum = -1;

  /* The last resorts after the OS ABI's and the call-frame information
     unwinders.  */
  frame_unwind_append_unwinder (vornarch, &i386_stack_tramp_frame_unwind);
  frame_unwind_append_unwinder (vornarch, &i386_sigtramp_frame_unwind);
  frame_unwind_append_unwinder (vornarch, &i386_frame_unwind);

  if (tdep->gregset_reg_offset != nullptr
      && !vornarch_iterate_over_regset_sections_p (vornarch))
    set_vornarch_iterate_over_regset_sections
      (vornarch, i386_iterate_over_regset_sections);

  set_vornarch_fast_tracepoint_valid_at (vornarch,
					 i386_fast_tracepoint_valid_at);

  if (vornarch_ptr_bit (vornarch) == 32)
    set_vornarch_integer_to_address (vornarch, i386_integer_to_address);

  return vornarch;
}

/* OS ABIs of the family.  */

void
i386_elf_init_abi (struct vornarch_info info, struct vornarch *vornarch)
{
  /* The ELF stabs numbering is the SVR4 one.  */
  set_vornarch_stab_reg_to_regnum (vornarch, i386_svr4_reg_to_regnum);

  /* SystemTap probe operands in the assembler's syntax.  */
  static const char *const stap_integer_prefixes[] = { "$", nullptr };
  static const char *const stap_register_prefixes[] = { "%", nullptr };
  static const char *const stap_register_indirection_prefixes[]
    = { "(", nullptr };
  static const char *const stap_register_indirection_suffixes[]
    = { ")", nullptr };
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
  set_vornarch_stap_adjust_register (vornarch, i386_stap_adjust_register);

  set_vornarch_in_indirect_branch_thunk (vornarch,
					 i386_in_indirect_branch_thunk);
}

void
i386_svr4_init_abi (struct vornarch_info info, struct vornarch *vornarch)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  i386_elf_init_abi (info, vornarch);

  set_vornarch_skip_trampoline_code (vornarch, find_solib_trampoline_target);

  tdep->sigtramp_p = i386_svr4_sigtramp_p;
  tdep->sigcontext_addr = i386_svr4_sigcontext_addr;
  tdep->sc_pc_offset = 36 + 14 * 4;
  tdep->sc_sp_offset = 36 + 17 * 4;

  tdep->jb_pc_offset = 20;
}

void _initialize_i386_tdep ();
void
_initialize_i386_tdep ()
{
  vornarch_register (bfd_arch_i386, i386_vornarch_init);

  add_setshow_enum_cmd ("disassembly-flavor", no_class, valid_flavors,
			&disassembly_flavor, _("\
Set the disassembly flavor."), _("\
Show the disassembly flavor."), _("\
The valid values are \"att\" and \"intel\", and the default value is \"att\"."),
			nullptr, nullptr, &setlist, &showlist);

  add_setshow_enum_cmd ("struct-convention", no_class, valid_conventions,
			&struct_convention, _("\
Set the convention for returning small structs."), _("\
Show the convention for returning small structs."), _("\
Valid values are \"default\", \"pcc\" and \"reg\", and the default value\n\
is \"default\"."),
			nullptr, nullptr, &setlist, &showlist);

  i386_mpx_add_commands ();

  vornarch_register_osabi (bfd_arch_i386, 0, VORN_OSABI_SVR4,
			   i386_svr4_init_abi);

  i386_sse_reggroup = reggroup_new ("sse", USER_REGGROUP);
  i386_mmx_reggroup = reggroup_new ("mmx", USER_REGGROUP);
}
