// The built-in target descriptions of 32-bit x86 processes: one feature
// per register block, numbered in a fixed order from an XSAVE feature
// mask.

#include "vorn/defs.h"
#include "vorn/arch/i386.h"

#include "vorn/arch/x86-features.h"
#include "vorn/target-descriptions.h"

/* The numbers the core, SSE and Linux registers keep whichever blocks
   come before them.  */
enum
{
  // The core block fills 0 to 31 (10 general, 6 selectors, 8 x87 stack, 8 x87 control), so SSE
  // starts at 32 with or without it.
  I386_TDESC_SSE_FIRST = 32,
  // Eight xmm registers and mxcsr fill 32 to 40, which leaves 41 for orig_eax. A register added to
  // the core or SSE block would collide with these constants unless they change too.
  I386_TDESC_LINUX_FIRST = 41,
};

static int
create_feature_32bit_core (target_desc *tdesc, int regnum)
{
  tdesc_feature *feature = tdesc_create_feature (tdesc,
						 "org.tolv.vorn.i386.core");
  x86_create_eflags_type (feature);

  // The row gives the register number: esp is 4, eip 8 and eflags 9. The order differs from the
  // 64-bit list, where rbx comes second, so the two tables can't be swapped or merged.
  static const struct { const char *name; const char *type; } gprs[] = {
    { "eax", "int32" }, { "ecx", "int32" }, { "edx", "int32" },
    { "ebx", "int32" }, { "esp", "data_ptr" }, { "ebp", "data_ptr" },
    { "esi", "int32" }, { "edi", "int32" }, { "eip", "code_ptr" },
    { "eflags", "i386_eflags" },
  };
  for (const auto &r : gprs)
    tdesc_create_reg (feature, r.name, regnum++, 1, nullptr, 32, r.type);
  for (const char *name : { "cs", "ss", "ds", "es", "fs", "gs" })
    tdesc_create_reg (feature, name, regnum++, 1, nullptr, 32, "int32");
  for (int i = 0; i < 8; i++)
    tdesc_create_reg (feature, string_printf ("st%d", i).c_str (), regnum++,
		      1, nullptr, 80, "i387_ext");
  for (const char *name : { "fctrl", "fstat", "ftag", "fiseg", "fioff",
			    "foseg", "fooff", "fop" })
    tdesc_create_reg (feature, name, regnum++, 1, "float", 32, "int");
  return regnum;
}

// Returns 41 when started at I386_TDESC_SSE_FIRST, which is the same number as
// I386_TDESC_LINUX_FIRST.
static int
create_feature_32bit_sse (target_desc *tdesc, int regnum)
{
  tdesc_feature *feature = tdesc_create_feature (tdesc,
						 "org.tolv.vorn.i386.sse");
  x86_create_vec128_types (feature);
  x86_create_mxcsr_type (feature);
  for (int i = 0; i < 8; i++)
    tdesc_create_reg (feature, string_printf ("xmm%d", i).c_str (), regnum++,
		      1, nullptr, 128, "vec128");
  tdesc_create_reg (feature, "mxcsr", regnum++, 1, "vector", 32,
		    "i386_mxcsr");
  return regnum;
}

static int
create_feature_32bit_linux (target_desc *tdesc, int regnum)
{
  tdesc_feature *feature = tdesc_create_feature (tdesc,
						 "org.tolv.vorn.i386.linux");
  tdesc_create_reg (feature, "orig_eax", regnum++, 1, nullptr, 32, "int");
  return regnum;
}

static int
create_feature_32bit_segments (target_desc *tdesc, int regnum)
{
  tdesc_feature *feature = tdesc_create_feature (tdesc,
						 "org.tolv.vorn.i386.segments");
  tdesc_create_reg (feature, "fs_base", regnum++, 1, nullptr, 32, "int");
  tdesc_create_reg (feature, "gs_base", regnum++, 1, nullptr, 32, "int");
  return regnum;
}

// Holds the upper 128 bits of ymm0 to ymm7; the lower halves are the xmm registers of the SSE
// block.
static int
create_feature_32bit_avx (target_desc *tdesc, int regnum)
{
  tdesc_feature *feature = tdesc_create_feature (tdesc,
						 "org.tolv.vorn.i386.avx");
  for (int i = 0; i < 8; i++)
    tdesc_create_reg (feature, string_printf ("ymm%dh", i).c_str (),
		      regnum++, 1, nullptr, 128, "uint128");
  return regnum;
}

// The bound registers stay 128 bits wide and the two control registers 64 bits, as in the 64-bit
// block. Just the bit ranges inside the types depend on the 32 passed here.
static int
create_feature_32bit_mpx (target_desc *tdesc, int regnum)
{
  tdesc_feature *feature = tdesc_create_feature (tdesc,
						 "org.tolv.vorn.i386.mpx");
  x86_create_mpx_types (feature, 32);
  for (int i = 0; i < 4; i++)
    tdesc_create_reg (feature, string_printf ("bnd%draw", i).c_str (),
		      regnum++, 1, nullptr, 128, "br128");
  tdesc_create_reg (feature, "bndcfgu", regnum++, 1, nullptr, 64, "cfgu");
  tdesc_create_reg (feature, "bndstatus", regnum++, 1, nullptr, 64, "status");
  return regnum;
}

// 32-bit code reaches just eight vector registers, so there are no xmm16 or ymm16h groups as in
// the 64-bit block, and no vec128 type is needed. The block adds 16 registers: k0 to k7, then
// zmm0h to zmm7h.
static int
create_feature_32bit_avx512 (target_desc *tdesc, int regnum)
{
  tdesc_feature *feature = tdesc_create_feature (tdesc,
						 "org.tolv.vorn.i386.avx512");
  tdesc_create_vector (feature, "v2ui128",
		       tdesc_named_type (feature, "uint128"), 2);
  for (int i = 0; i < 8; i++)
    tdesc_create_reg (feature, string_printf ("k%d", i).c_str (), regnum++,
		      1, nullptr, 64, "uint64");
  for (int i = 0; i < 8; i++)
    tdesc_create_reg (feature, string_printf ("zmm%dh", i).c_str (),
		      regnum++, 1, nullptr, 256, "v2ui128");
  return regnum;
}

// Unlike the 64-bit builder, this one makes the core and SSE blocks depend on XCR0, so a zero mask
// gives at most the Linux and segment registers. With every block present, fs_base is 42, ymm0h
// 44, bnd0raw 52, k0 58, zmm0h 66 and pkru 74.
target_desc *
i386_create_target_description (uint64_t xcr0, bool is_linux, bool segments)
{
  target_desc_up tdesc = allocate_target_description ();
  set_tdesc_architecture (tdesc.get (), "i386");
  if (is_linux)
    set_tdesc_osabi (tdesc.get (), "GNU/Linux");

  int regnum = 0;
  if ((xcr0 & X86_XSTATE_X87) != 0)
    regnum = create_feature_32bit_core (tdesc.get (), regnum);
  // Passes the fixed start instead of REGNUM: without the core block REGNUM is still 0, yet xmm0
  // must be 32.
  if ((xcr0 & X86_XSTATE_SSE) != 0)
    regnum = create_feature_32bit_sse (tdesc.get (), I386_TDESC_SSE_FIRST);
  if (is_linux)
    regnum = create_feature_32bit_linux (tdesc.get (),
					 I386_TDESC_LINUX_FIRST);
  // From here on the numbers float. After orig_eax fs_base is 42; without Linux but with SSE it is
  // 41.
  if (segments)
    regnum = create_feature_32bit_segments (tdesc.get (), regnum);
  if ((xcr0 & X86_XSTATE_AVX) != 0)
    regnum = create_feature_32bit_avx (tdesc.get (), regnum);
  if ((xcr0 & X86_XSTATE_MPX) != 0)
    regnum = create_feature_32bit_mpx (tdesc.get (), regnum);
  if ((xcr0 & X86_XSTATE_AVX512) != 0)
    regnum = create_feature_32bit_avx512 (tdesc.get (), regnum);
  if ((xcr0 & X86_XSTATE_PKRU) != 0)
    regnum = x86_create_feature_pkeys (tdesc.get (), regnum);

  // The caller takes ownership and must keep or free the description.
  return tdesc.release ();
}
