// The built-in x86 target descriptions: which features and registers an
// XSAVE mask and the Linux and segment flags give, with the fixed numbers
// of the core, SSE and Linux registers; the caches that share one
// description per feature combination; and the reduction of impossible
// masks.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/amd64-linux-tdep.h"
#include "vorn/amd64-tdep.h"
#include "vorn/arch/amd64.h"
#include "vorn/arch/i386.h"
#include "vorn/arch/x86-features.h"
#include "vorn/i386-linux-tdep.h"
#include "vorn/target-descriptions.h"

namespace {

/* The feature names of TDESC without the common prefix, in order.  */
std::vector<std::string>
features (const target_desc *tdesc)
{
  std::vector<std::string> names;
  for (const tdesc_feature_up &f : tdesc->features)
    names.push_back (f->name.substr (strlen ("org.tolv.vorn.i386.")));
  return names;
}

/* The register of TDESC named NAME, or null.  */
const tdesc_reg *
find_reg (const target_desc *tdesc, const char *name)
{
  for (const tdesc_feature_up &f : tdesc->features)
    for (const tdesc_reg_up &r : f->registers)
      if (r->name == name)
	return r.get ();
  return nullptr;
}

int
count_regs (const target_desc *tdesc)
{
  int n = 0;
  for (const tdesc_feature_up &f : tdesc->features)
    n += f->registers.size ();
  return n;
}

TEST (X86TdescTest, Amd64FeaturesAndNumbers)
{
  struct Case
  {
    uint64_t xcr0;
    bool x32, linux, segments;
    std::vector<std::string> features;
    int regs;
  };
  const Case cases[] = {
    { 0, false, false, false, { "core", "sse" }, 57 },
    { 0x3, false, true, true, { "core", "sse", "linux", "segments" }, 60 },
    { 0x7, false, true, true,
      { "core", "sse", "linux", "segments", "avx" }, 76 },
    /* This machine's mask.  */
    { 0x207, false, true, true,
      { "core", "sse", "linux", "segments", "avx", "pkeys" }, 77 },
    { 0x2ff, false, true, true,
      { "core", "sse", "linux", "segments", "avx", "mpx", "avx512",
	"pkeys" }, 155 },
    /* x32 has no MPX registers.  */
    { 0x21f, true, false, false, { "core", "sse", "avx", "pkeys" }, 74 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.xcr0);
      target_desc_up tdesc (amd64_create_target_description
			      (c.xcr0, c.x32, c.linux, c.segments));
      EXPECT_EQ (features (tdesc.get ()), c.features);
      EXPECT_EQ (count_regs (tdesc.get ()), c.regs);
      EXPECT_STREQ (tdesc_architecture_name (tdesc.get ()),
		    c.x32 ? "i386:x64-32" : "i386:x86-64");
      EXPECT_EQ (tdesc_osabi (tdesc.get ()),
		 c.linux ? VORN_OSABI_LINUX : VORN_OSABI_UNKNOWN);
    }

  /* With every block, the numbers continue feature after feature.  */
  target_desc_up all (amd64_create_target_description (0x2ff, false, true,
						       true));
  struct Reg { const char *name; long number; int bits; const char *type; };
  const Reg regs[] = {
    { "rax", 0, 64, "int64" }, { "rbp", 6, 64, "data_ptr" },
    { "rip", 16, 64, "code_ptr" }, { "eflags", 17, 32, "i386_eflags" },
    { "st0", 24, 80, "i387_ext" }, { "fop", 39, 32, "int" },
    { "xmm0", 40, 128, "vec128" }, { "mxcsr", 56, 32, "i386_mxcsr" },
    { "orig_rax", 57, 64, "int" }, { "fs_base", 58, 64, "int" },
    { "gs_base", 59, 64, "int" }, { "ymm0h", 60, 128, "uint128" },
    { "ymm15h", 75, 128, "uint128" }, { "bnd0raw", 76, 128, "br128" },
    { "bndstatus", 81, 64, "status" }, { "xmm16", 82, 128, "vec128" },
    { "k0", 114, 64, "uint64" }, { "zmm31h", 153, 256, "v2ui128" },
    { "pkru", 154, 32, "uint32" },
  };
  for (const Reg &r : regs)
    {
      SCOPED_TRACE (r.name);
      const tdesc_reg *reg = find_reg (all.get (), r.name);
      ASSERT_NE (reg, nullptr);
      EXPECT_EQ (reg->target_regnum, r.number);
      EXPECT_EQ (reg->bitsize, r.bits);
      EXPECT_EQ (reg->type, r.type);
      /* "int" is the architecture's integer of the register's size;
	 every other type must be found in the register's feature.  */
      if (reg->type != "int")
	{
	  EXPECT_NE (reg->tdesc_type, nullptr);
	}
      EXPECT_EQ (reg->save_restore, 1);
    }
  EXPECT_EQ (find_reg (all.get (), "mxcsr")->group, "vector");
  EXPECT_EQ (find_reg (all.get (), "fctrl")->group, "float");

  /* x32 pointers are plain integers in the core feature.  */
  target_desc_up x32 (amd64_create_target_description (0x3, true, false,
						       false));
  EXPECT_EQ (find_reg (x32.get (), "rsp")->type, "int64");
  EXPECT_EQ (find_reg (x32.get (), "rip")->type, "uint64");
}

TEST (X86TdescTest, I386FeaturesAndFixedNumbers)
{
  struct Case
  {
    uint64_t xcr0;
    bool linux, segments;
    std::vector<std::string> features;
    int regs;
  };
  const Case cases[] = {
    { 0x0, false, false, {}, 0 },
    { 0x1, true, false, { "core", "linux" }, 33 },
    { 0x3, true, false, { "core", "sse", "linux" }, 42 },
    { 0x207, true, false, { "core", "sse", "linux", "avx", "pkeys" }, 51 },
    { 0x2ff, false, true,
      { "core", "sse", "segments", "avx", "mpx", "avx512", "pkeys" }, 74 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.xcr0);
      target_desc_up tdesc (i386_create_target_description (c.xcr0, c.linux,
							      c.segments));
      EXPECT_EQ (features (tdesc.get ()), c.features);
      EXPECT_EQ (count_regs (tdesc.get ()), c.regs);
    }

  /* orig_eax keeps its number without the SSE registers before it.  */
  target_desc_up x87 (i386_create_target_description (0x1, true, false));
  EXPECT_EQ (find_reg (x87.get (), "orig_eax")->target_regnum, 41);
  EXPECT_EQ (find_reg (x87.get (), "fop")->target_regnum, 31);
  EXPECT_EQ (find_reg (x87.get (), "xmm0"), nullptr);
}

TEST (X86TdescTest, MpxBitfieldsFollowTheAddressWidth)
{
  for (bool is_64 : { true, false })
    {
      target_desc_up tdesc
	(is_64 ? amd64_create_target_description (0x1b, false, false, false)
	 : i386_create_target_description (0x1b, false, false));
      const tdesc_feature *mpx = tdesc_find_feature (tdesc.get (),
						     "org.tolv.vorn.i386.mpx");
      ASSERT_NE (mpx, nullptr);
      auto *status = (tdesc_type_with_fields *) tdesc_named_type
	(mpx, "_bndstatus");
      ASSERT_NE (status, nullptr);
      EXPECT_EQ (status->size, 8);
      ASSERT_EQ (status->fields.size (), 2u);
      EXPECT_EQ (status->fields[0].name, "bde");
      EXPECT_EQ (status->fields[0].start, 2);
      EXPECT_EQ (status->fields[0].end, is_64 ? 63 : 31);
    }
}

TEST (X86TdescTest, CachesShareOneDescriptionPerFeatureGroup)
{
  /* Masks differing inside a group share the slot's description.  */
  EXPECT_EQ (amd64_linux_read_description (0x2e7, false),
	     amd64_linux_read_description (0x2c7, false));
  EXPECT_NE (amd64_linux_read_description (0x207, false),
	     amd64_linux_read_description (0x7, false));
  EXPECT_EQ (amd64_target_description (0x8, true),
	     amd64_target_description (0x10, true));
  EXPECT_NE (amd64_linux_read_description (0x7, true),
	     amd64_linux_read_description (0x7, false));

  EXPECT_EQ (i386_linux_read_description (0), nullptr);
  EXPECT_NE (i386_linux_read_description (0x1),
	     i386_linux_read_description (0x3));
  EXPECT_EQ (i386_linux_read_description (0x3),
	     i386_linux_read_description (0x3));
  EXPECT_EQ (tdesc_osabi (i386_linux_read_description (0x3)),
	     VORN_OSABI_LINUX);
}

TEST (X86TdescTest, ImpossibleMasksAreReduced)
{
  struct Case { uint64_t in, out; };
  const Case cases[] = {
    { 0x0, 0x0 },
    { 0x207, 0x207 },
    { 0x2ff, 0x2ff },
    /* Bits the debugger does not know.  */
    { 0x602e7, 0x2e7 },
    /* The x87 bit is always set.  */
    { 0x206, 0x207 },
    /* AVX without SSE, AVX-512 without AVX or only in part, MPX in
       part.  */
    { 0x5, 0x1 },
    { 0xe3, 0x3 },
    { 0x67, 0x7 },
    { 0xb, 0x3 },
    { 0x1b, 0x1b },
  };
  for (const Case &c : cases)
    EXPECT_EQ (x86_sanitize_xcr0 (c.in), c.out) << std::hex << c.in;
}

} // namespace
