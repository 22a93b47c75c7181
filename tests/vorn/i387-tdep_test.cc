// The x87, SSE and XSAVE images: the layouts by processor and by image
// size, the tag word rebuilt from the abridged one, the components in
// their initial state on supply and on collect (XSTATE_BV kept right),
// core-file images, and the 64-bit FPU pointer halves.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <cpuid.h>

#include <cstring>
#include <vector>

#include "tests/vorn/x86_arch_fixture.h"
#include "vorn/amd64-tdep.h"
#include "vorn/arch/x86-features.h"
#include "vorn/findvar.h"
#include "vorn/i386-tdep.h"
#include "vorn/i387-tdep.h"
#include "vorn/regcache.h"

namespace {

using x86_fixture::amd64_linux;

/* An image of SIZE bytes with XSTATE_BV.  */
std::vector<vorn_byte>
xsave_image (uint64_t xstate_bv, size_t size = X86_XSTATE_MAX_SIZE)
{
  std::vector<vorn_byte> image (size, 0);
  store_unsigned_integer (&image[512], 8, BFD_ENDIAN_LITTLE, xstate_bv);
  return image;
}

ULONGEST
reg_value (regcache &rc, int regnum)
{
  ULONGEST value;
  EXPECT_EQ (regcache_raw_read_unsigned (&rc, regnum, &value), REG_VALID);
  return value;
}

/* The bytes of register REGNUM.  */
std::vector<vorn_byte>
reg_bytes (regcache &rc, int regnum)
{
  std::vector<vorn_byte> bytes (register_size (rc.arch (), regnum));
  rc.raw_collect (regnum, bytes.data ());
  return bytes;
}

TEST (I387TdepTest, LayoutsByMaskAndImageSize)
{
  struct Case { uint64_t xcr0; int size; };
  const Case fixed[] = {
    { 0x3, 576 }, { 0x7, 832 }, { 0x1f, 1088 }, { 0xe7, 2688 },
    { 0x2e7, 2696 }, { 0x207, 2696 },
  };
  for (const Case &c : fixed)
    EXPECT_EQ (i387_fixed_xsave_layout (c.xcr0).sizeof_xsave, c.size)
      << std::hex << c.xcr0;

  /* Makers that leave no room for MPX put PKRU right after AVX-512's
     place: an image of 2440 bytes holds it at 2432.  */
  x86_xsave_layout compact = i387_guess_xsave_layout (0x207, 2440);
  EXPECT_EQ (compact.sizeof_xsave, 2440);
  EXPECT_EQ (compact.avx_offset, 576);
  EXPECT_EQ (compact.pkru_offset, 2432);
  x86_xsave_layout compact512 = i387_guess_xsave_layout (0x2e7, 2440);
  EXPECT_EQ (compact512.k_offset, 832);
  EXPECT_EQ (compact512.zmm_h_offset, 896);
  EXPECT_EQ (compact512.zmm_offset, 1408);

  /* The fixed layout for its own size, and as the answer for sizes that
     match nothing (the caller sees the size differ).  */
  EXPECT_EQ (i387_guess_xsave_layout (0x207, 2696),
	     i387_fixed_xsave_layout (0x207));
  EXPECT_EQ (i387_guess_xsave_layout (0x207, 1000).sizeof_xsave, 2696);
  EXPECT_EQ (i387_guess_xsave_layout (0x207, 4096).pkru_offset, 2688);

  /* A live process uses what this processor reports.  */
  unsigned eax, ebx, ecx, edx;
  if (__get_cpuid_max (0, nullptr) >= 0xd)
    {
      __cpuid_count (0xd, 0, eax, ebx, ecx, edx);
      uint64_t host_xcr0 = x86_sanitize_xcr0 (((uint64_t) edx << 32) | eax);
      x86_xsave_layout host = i387_host_xsave_layout (host_xcr0);
      EXPECT_EQ (i387_guess_xsave_layout (host_xcr0, host.sizeof_xsave), host);
      if ((host_xcr0 & X86_XSTATE_PKRU) != 0)
	{
	  __cpuid_count (0xd, 9, eax, ebx, ecx, edx);
	  EXPECT_EQ (host.pkru_offset, (int) ebx);
	}
      if ((host_xcr0 & X86_XSTATE_AVX) != 0)
	{
	  EXPECT_EQ (host.avx_offset, 576);
	}
    }
}

TEST (I387TdepTest, TagOfValues)
{
  struct Case { std::vector<vorn_byte> raw; int tag; };
  const Case cases[] = {
    /* 1.0, 0.0, infinity, a NaN, a denormal, an unnormal.  */
    { { 0, 0, 0, 0, 0, 0, 0, 0x80, 0xff, 0x3f }, 0 },
    { { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 1 },
    { { 0, 0, 0, 0, 0, 0, 0, 0x80, 0xff, 0x7f }, 2 },
    { { 0, 0, 0, 0, 0, 0, 0, 0xc0, 0xff, 0xff }, 2 },
    { { 1, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 2 },
    { { 0, 0, 0, 0, 0, 0, 0, 0x40, 0xff, 0x3f }, 2 },
  };
  for (const Case &c : cases)
    EXPECT_EQ (i387_tag (c.raw.data ()), c.tag);
}

TEST (I387TdepTest, FxsaveTagWordAndFop)
{
  vornarch *arch = amd64_linux (0x3);
  regcache rc (nullptr, arch, nullptr);

  struct Case { vorn_byte st0_exp_hi; vorn_byte st0_int; unsigned ftag; };
  const Case cases[] = {
    { 0x3f, 0x80, 0x3fff },	/* st0 = 1.0 in physical register 7 */
    { 0x00, 0x00, 0x7fff },	/* st0 = 0.0 */
  };
  for (const Case &c : cases)
    {
      std::vector<vorn_byte> fx (512, 0);
      fx[3] = 7 << 3;		/* fstat: TOP 7 */
      fx[4] = 0x80;		/* abridged tag: register 7 in use */
      fx[32 + 7] = c.st0_int;
      fx[32 + 8] = c.st0_exp_hi == 0 ? 0 : 0xff;
      fx[32 + 9] = c.st0_exp_hi;
      fx[6] = 0xe8;		/* fop 0x1e8, with junk above 11 bits */
      fx[7] = 0xf9;
      amd64_supply_fxsave (&rc, -1, fx.data ());
      EXPECT_EQ (reg_value (rc, AMD64_FTAG_REGNUM), c.ftag);
      EXPECT_EQ (reg_value (rc, AMD64_FCTRL_REGNUM + 7), 0x1e8u);

      /* Collecting writes the abridged tag and keeps fop's upper five
	 bits.  */
      std::vector<vorn_byte> out (512, 0);
      out[7] = 0xf8;
      amd64_collect_fxsave (&rc, -1, out.data ());
      EXPECT_EQ (out[4], 0x80);
      EXPECT_EQ (out[5], 0);
      EXPECT_EQ (out[6], 0xe8);
      EXPECT_EQ (out[7], 0xf9);
    }
}

TEST (I387TdepTest, FsaveHasNoSseState)
{
  vornarch *arch = amd64_linux (0x3);
  regcache rc (nullptr, arch, nullptr);
  std::vector<vorn_byte> fsave (108, 0);
  fsave[0] = 0x7f;
  fsave[1] = 0x03;
  i387_supply_fsave (&rc, -1, fsave.data ());
  EXPECT_EQ (reg_value (rc, AMD64_FCTRL_REGNUM), 0x37fu);
  EXPECT_EQ (rc.get_register_status (AMD64_XMM0_REGNUM), REG_UNAVAILABLE);
  EXPECT_EQ (reg_value (rc, AMD64_MXCSR_REGNUM), 0x1f80u);

  /* A missing image makes the registers unavailable.  */
  i387_supply_fxsave (&rc, -1, nullptr);
  EXPECT_EQ (rc.get_register_status (AMD64_ST0_REGNUM), REG_UNAVAILABLE);
  EXPECT_EQ (rc.get_register_status (AMD64_MXCSR_REGNUM), REG_UNAVAILABLE);
}

TEST (I387TdepTest, InitialComponentsOnSupply)
{
  vornarch *arch = amd64_linux (0x207);
  i386_vornarch_tdep *tdep = i386_tdep (arch);
  x86_xsave_layout layout = i387_fixed_xsave_layout (tdep->xcr0);
  regcache rc (nullptr, arch, nullptr);

  /* Stale bytes in every component.  */
  std::vector<vorn_byte> image = xsave_image (0);
  for (size_t i = 0; i < image.size (); i++)
    if (i < 512 || i >= 576)
      image[i] = 0xaa;

  struct Case
  {
    uint64_t xstate_bv;
    bool x87_initial, sse_initial, avx_initial, pkru_initial;
  };
  const Case cases[] = {
    { 0x3, false, false, true, true },
    { 0x206, true, false, false, false },
    { 0x201, false, true, true, false },
    { 0x207, false, false, false, false },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.xstate_bv);
      store_unsigned_integer (&image[512], 8, BFD_ENDIAN_LITTLE,
			      c.xstate_bv);
      i387_supply_xsave (&rc, -1, image.data (), layout);

      std::vector<vorn_byte> ymm0h = reg_bytes (rc, tdep->ymm0h_regnum);
      EXPECT_EQ (ymm0h[0], c.avx_initial ? 0 : 0xaa);
      EXPECT_EQ (reg_value (rc, tdep->pkru_regnum),
		 c.pkru_initial ? 0 : 0xaaaaaaaa);
      EXPECT_EQ (reg_bytes (rc, AMD64_XMM0_REGNUM)[5],
		 c.sse_initial ? 0 : 0xaa);
      EXPECT_EQ (reg_bytes (rc, AMD64_ST0_REGNUM)[9],
		 c.x87_initial ? 0 : 0xaa);
      if (c.x87_initial)
	{
	  EXPECT_EQ (reg_value (rc, AMD64_FCTRL_REGNUM), 0x37fu);
	  EXPECT_EQ (reg_value (rc, AMD64_FTAG_REGNUM), 0xffffu);
	  EXPECT_EQ (reg_value (rc, AMD64_FSTAT_REGNUM), 0u);
	}
      EXPECT_EQ (reg_value (rc, AMD64_MXCSR_REGNUM),
		 c.sse_initial && c.avx_initial ? 0x1f80u : 0xaaaaaaaau);

      /* One register alone follows the same rule.  */
      rc.invalidate (tdep->ymm0h_regnum);
      i387_supply_xsave (&rc, tdep->ymm0h_regnum, image.data (), layout);
      EXPECT_EQ (reg_bytes (rc, tdep->ymm0h_regnum)[15],
		 c.avx_initial ? 0 : 0xaa);
    }
}

TEST (I387TdepTest, CollectKeepsXstateBvRight)
{
  vornarch *arch = amd64_linux (0x207);
  i386_vornarch_tdep *tdep = i386_tdep (arch);
  x86_xsave_layout layout = i387_fixed_xsave_layout (tdep->xcr0);
  regcache rc (nullptr, arch, nullptr);

  auto xstate_bv = [] (const std::vector<vorn_byte> &image)
    { return extract_unsigned_integer (&image[512], 8, BFD_ENDIAN_LITTLE); };

  /* Writing a non-zero ymm0h into an image whose AVX state is initial
     marks AVX in use and clears the other upper halves' stale bytes.  */
  std::vector<vorn_byte> image = xsave_image (0x3);
  memset (&image[layout.avx_offset], 0xaa, 256);
  i387_supply_xsave (&rc, -1, image.data (), layout);
  std::vector<vorn_byte> one (16, 0);
  one[0] = 1;
  rc.raw_supply (tdep->ymm0h_regnum, one.data ());
  i387_collect_xsave (&rc, tdep->ymm0h_regnum, image.data (), 0, layout);
  EXPECT_EQ (xstate_bv (image), 0x7u);
  EXPECT_EQ (image[layout.avx_offset], 1);
  EXPECT_EQ (image[layout.avx_offset + 16], 0);
  EXPECT_EQ (image[layout.avx_offset + 255], 0);

  /* Collecting the values just supplied changes nothing.  */
  std::vector<vorn_byte> same = xsave_image (0x203);
  same[layout.pkru_offset] = 0x54;
  i387_supply_xsave (&rc, -1, same.data (), layout);
  std::vector<vorn_byte> before = same;
  i387_collect_xsave (&rc, -1, same.data (), 0, layout);
  EXPECT_EQ (same, before);

  /* mxcsr alone marks the component whose bit was set, else SSE.  */
  struct Case { uint64_t bv; uint64_t after; };
  const Case cases[] = { { 0x4, 0x4 }, { 0x0, 0x2 }, { 0x2, 0x2 } };
  for (const Case &c : cases)
    {
      std::vector<vorn_byte> img = xsave_image (c.bv);
      i387_supply_xsave (&rc, -1, img.data (), layout);
      vorn_byte mxcsr[4] = { 0x80, 0x3f, 0, 0 };
      rc.raw_supply (AMD64_MXCSR_REGNUM, mxcsr);
      i387_collect_xsave (&rc, AMD64_MXCSR_REGNUM, img.data (), 0, layout);
      EXPECT_EQ (xstate_bv (img), c.after) << c.bv;
    }

  /* PKRU goes where the layout says: an image of this maker's compact
     layout is read and written at 2432, not 2688.  */
  x86_xsave_layout compact = i387_guess_xsave_layout (0x207, 2440);
  std::vector<vorn_byte> small = xsave_image (0x207, 2440);
  store_unsigned_integer (&small[2432], 4, BFD_ENDIAN_LITTLE, 0x55555554);
  i387_supply_xsave (&rc, -1, small.data (), compact);
  EXPECT_EQ (reg_value (rc, tdep->pkru_regnum), 0x55555554u);
  vorn_byte pkru[4] = { 0x0c, 0, 0, 0 };
  rc.raw_supply (tdep->pkru_regnum, pkru);
  i387_collect_xsave (&rc, tdep->pkru_regnum, small.data (), 0, compact);
  EXPECT_EQ (extract_unsigned_integer (&small[2432], 4, BFD_ENDIAN_LITTLE),
	     0xcu);
}

TEST (I387TdepTest, CoreFileImage)
{
  vornarch *arch = amd64_linux (0x207);
  i386_vornarch_tdep *tdep = i386_tdep (arch);
  regcache rc (nullptr, arch, nullptr);

  for (const x86_xsave_layout &layout : { i387_fixed_xsave_layout (0x207),
					  i387_guess_xsave_layout (0x207,
								   2440) })
    {
      std::vector<vorn_byte> src = xsave_image (0x207, layout.sizeof_xsave);
      src[layout.avx_offset] = 0x11;
      src[layout.pkru_offset] = 0x22;
      amd64_supply_xsave (&rc, -1, src.data (), layout);

      std::vector<vorn_byte> core (layout.sizeof_xsave, 0xee);
      amd64_collect_xsave (&rc, -1, core.data (), 1, layout);
      EXPECT_EQ (extract_unsigned_integer (&core[512], 8, BFD_ENDIAN_LITTLE),
		 0x207u);
      EXPECT_EQ (extract_unsigned_integer (&core[tdep->xsave_xcr0_offset], 8,
					   BFD_ENDIAN_LITTLE), 0x207u);
      EXPECT_EQ (core[layout.avx_offset], 0x11);
      EXPECT_EQ (core[layout.pkru_offset], 0x22);
    }
}

TEST (I387TdepTest, Amd64FpuPointerHalves)
{
  vornarch *arch = amd64_linux (0x3);
  regcache rc (nullptr, arch, nullptr);
  std::vector<vorn_byte> fx (512, 0);
  store_unsigned_integer (&fx[8], 8, BFD_ENDIAN_LITTLE, 0x1122334455667788);
  store_unsigned_integer (&fx[16], 8, BFD_ENDIAN_LITTLE, 0x99aabbccddeeff00);
  amd64_supply_fxsave (&rc, -1, fx.data ());
  EXPECT_EQ (reg_value (rc, AMD64_FCTRL_REGNUM + 4), 0x55667788u);
  EXPECT_EQ (reg_value (rc, AMD64_FCTRL_REGNUM + 3), 0x11223344u);
  EXPECT_EQ (reg_value (rc, AMD64_FCTRL_REGNUM + 6), 0xddeeff00u);
  EXPECT_EQ (reg_value (rc, AMD64_FCTRL_REGNUM + 5), 0x99aabbccu);

  std::vector<vorn_byte> out (512, 0);
  amd64_collect_fxsave (&rc, -1, out.data ());
  EXPECT_EQ (std::vector<vorn_byte> (out.begin () + 8, out.begin () + 24),
	     std::vector<vorn_byte> (fx.begin () + 8, fx.begin () + 24));
}

} // namespace
