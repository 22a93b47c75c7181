// The built-in target descriptions of x86-64 and x32 processes: one
// feature per register block, numbered in a fixed order from an XSAVE
// feature mask.

#include "vorn/defs.h"
#include "vorn/arch/amd64.h"

#include "vorn/arch/x86-features.h"
#include "vorn/target-descriptions.h"

/* The general registers, the segment selectors and the x87 stack.  */

static int
create_feature_64bit_core (target_desc *tdesc, int regnum, bool is_x32)
{
  // With REGNUM 0 the registers take 0 to 39: sixteen general registers, rip at 16, eflags at 17,
  // the selectors from 18, st0 at 24 and fctrl at 32. The position in each list decides the
  // number, so reordering a list renumbers registers.
  tdesc_feature *feature = tdesc_create_feature (tdesc,
						 "org.tolv.vorn.i386.core");
  // The eflags register below refers to i386_eflags by name, so the type is put in the feature
  // first.
  x86_create_eflags_type (feature);

  static const char *const gprs[] = {
    "rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp", "rsp",
    "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15",
  };
  for (const char *name : gprs)
    {
      bool pointer = (strcmp (name, "rbp") == 0 || strcmp (name, "rsp") == 0);
      // An x32 pointer is 32 bits wide while the register stays 64, so rbp and rsp are typed as
      // pointers for x86-64 and as plain integers for x32.
      tdesc_create_reg (feature, name, regnum++, 1, nullptr, 64,
			pointer && !is_x32 ? "data_ptr" : "int64");
    }
  tdesc_create_reg (feature, "rip", regnum++, 1, nullptr, 64,
		    is_x32 ? "uint64" : "code_ptr");
  tdesc_create_reg (feature, "eflags", regnum++, 1, nullptr, 32,
		    "i386_eflags");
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

// Started at 40, where the core block ends, xmm0 to xmm15 take 40 to 55, mxcsr takes 56 and the
// result is 57, the next free number.
static int
create_feature_64bit_sse (target_desc *tdesc, int regnum)
{
  tdesc_feature *feature = tdesc_create_feature (tdesc,
						 "org.tolv.vorn.i386.sse");
  x86_create_vec128_types (feature);
  x86_create_mxcsr_type (feature);
  for (int i = 0; i < 16; i++)
    tdesc_create_reg (feature, string_printf ("xmm%d", i).c_str (), regnum++,
		      1, nullptr, 128, "vec128");
  tdesc_create_reg (feature, "mxcsr", regnum++, 1, "vector", 32,
		    "i386_mxcsr");
  return regnum;
}

static int
create_feature_64bit_linux (target_desc *tdesc, int regnum)
{
  tdesc_feature *feature = tdesc_create_feature (tdesc,
						 "org.tolv.vorn.i386.linux");
  tdesc_create_reg (feature, "orig_rax", regnum++, 1, nullptr, 64, "int");
  return regnum;
}

static int
create_feature_64bit_segments (target_desc *tdesc, int regnum)
{
  tdesc_feature *feature = tdesc_create_feature (tdesc,
						 "org.tolv.vorn.i386.segments");
  tdesc_create_reg (feature, "fs_base", regnum++, 1, nullptr, 64, "int");
  tdesc_create_reg (feature, "gs_base", regnum++, 1, nullptr, 64, "int");
  return regnum;
}

// Adds just the upper 128 bits of the ymm registers. The lower halves are xmm0 to xmm15 of the SSE
// block, so this block is no use without that one.
static int
create_feature_64bit_avx (target_desc *tdesc, int regnum)
{
  tdesc_feature *feature = tdesc_create_feature (tdesc,
						 "org.tolv.vorn.i386.avx");
  for (int i = 0; i < 16; i++)
    tdesc_create_reg (feature, string_printf ("ymm%dh", i).c_str (),
		      regnum++, 1, nullptr, 128, "uint128");
  return regnum;
}

static int
create_feature_64bit_mpx (target_desc *tdesc, int regnum)
{
  tdesc_feature *feature = tdesc_create_feature (tdesc,
						 "org.tolv.vorn.i386.mpx");
  x86_create_mpx_types (feature, 64);
  for (int i = 0; i < 4; i++)
    tdesc_create_reg (feature, string_printf ("bnd%draw", i).c_str (),
		      regnum++, 1, nullptr, 128, "br128");
  tdesc_create_reg (feature, "bndcfgu", regnum++, 1, nullptr, 64, "cfgu");
  tdesc_create_reg (feature, "bndstatus", regnum++, 1, nullptr, 64, "status");
  return regnum;
}

// Adds 72 registers: xmm16 and ymm16h upwards, where the SSE and AVX blocks stop, then the masks
// and the upper 256 bits of all 32 zmm registers. Started at 82, the four groups begin at 82, 98,
// 114 and 122, and the result is 154.
static int
create_feature_64bit_avx512 (target_desc *tdesc, int regnum)
{
  tdesc_feature *feature = tdesc_create_feature (tdesc,
						 "org.tolv.vorn.i386.avx512");
  // The new xmm registers use vec128, so this feature defines the type again, as the SSE feature
  // does for its own.
  x86_create_vec128_types (feature);
  tdesc_create_vector (feature, "v2ui128",
		       tdesc_named_type (feature, "uint128"), 2);
  for (int i = 16; i < 32; i++)
    tdesc_create_reg (feature, string_printf ("xmm%d", i).c_str (), regnum++,
		      1, nullptr, 128, "vec128");
  for (int i = 16; i < 32; i++)
    tdesc_create_reg (feature, string_printf ("ymm%dh", i).c_str (),
		      regnum++, 1, nullptr, 128, "uint128");
  for (int i = 0; i < 8; i++)
    tdesc_create_reg (feature, string_printf ("k%d", i).c_str (), regnum++,
		      1, nullptr, 64, "uint64");
  for (int i = 0; i < 32; i++)
    tdesc_create_reg (feature, string_printf ("zmm%dh", i).c_str (),
		      regnum++, 1, nullptr, 256, "v2ui128");
  return regnum;
}

// Passes the next free number from block to block, so leaving one out moves down those after it.
// With every block present, orig_rax is 57, fs_base 58, ymm0h 60, bnd0raw 76, xmm16 82 and pkru
// 154.
target_desc *
amd64_create_target_description (uint64_t xcr0, bool is_x32, bool is_linux,
				 bool segments)
{
  target_desc_up tdesc = allocate_target_description ();
  set_tdesc_architecture (tdesc.get (), is_x32 ? "i386:x64-32"
			  : "i386:x86-64");
  if (is_linux)
    set_tdesc_osabi (tdesc.get (), "GNU/Linux");

  /* The core, SSE and Linux registers keep their numbers; the optional
     blocks follow in a fixed order.  */
  int regnum = create_feature_64bit_core (tdesc.get (), 0, is_x32);
  regnum = create_feature_64bit_sse (tdesc.get (), regnum);
  if (is_linux)
    regnum = create_feature_64bit_linux (tdesc.get (), regnum);
  if (segments)
    regnum = create_feature_64bit_segments (tdesc.get (), regnum);
  if ((xcr0 & X86_XSTATE_AVX) != 0)
    regnum = create_feature_64bit_avx (tdesc.get (), regnum);
  // x32 gets no MPX block even when XCR0 asks for it. The later blocks then start six numbers
  // lower: xmm16 at 76 instead of 82.
  if ((xcr0 & X86_XSTATE_MPX) != 0 && !is_x32)
    regnum = create_feature_64bit_mpx (tdesc.get (), regnum);
  // One set bit of the mask is enough to add the whole block. Incomplete masks are cleared by
  // x86_sanitize_xcr0, not here.
  if ((xcr0 & X86_XSTATE_AVX512) != 0)
    regnum = create_feature_64bit_avx512 (tdesc.get (), regnum);
  if ((xcr0 & X86_XSTATE_PKRU) != 0)
    regnum = x86_create_feature_pkeys (tdesc.get (), regnum);

  // Ownership passes to the caller here; until then the smart pointer frees a half-built
  // description if a step throws.
  return tdesc.release ();
}
