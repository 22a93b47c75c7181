// The x87, SSE and AVX state of x86 processes: the FSAVE, FXSAVE and
// XSAVE images, their layouts (from the processor for a live process, from
// the image size for a core), the register transfers that honour the
// XSAVE record of components in their initial state, "info float" and
// the x87 register conversions.

#include "vorn/defs.h"
#include "vorn/i387-tdep.h"

#include <cpuid.h>

#include <algorithm>
#include <optional>

#include "vorn/arch/x86-features.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/i386-tdep.h"
#include "vorn/regcache.h"
#include "vorn/target-float.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* Layouts.  */

/* Sizes of the extended components in bytes.  */
enum
{
  // These sizes match the slots that xsave_places computes: 16 upper ymm halves of 16 bytes make
  // 256, 8 mask registers of 8 bytes make 64, 16 upper zmm halves of 32 bytes make 512, and 16
  // slots of 64 bytes make 1024. host_xsave_info compares them with the processor's own figures
  // and gives up the host offsets on a mismatch.
  XSAVE_AVX_SIZE = 256,
  XSAVE_BNDREGS_SIZE = 64,
  XSAVE_BNDCFG_SIZE = 64,
  XSAVE_K_SIZE = 64,
  XSAVE_ZMM_H_SIZE = 512,
  XSAVE_ZMM_SIZE = 1024,
  XSAVE_PKRU_SIZE = 8,
};

/* Offset of the XSAVE header, whose first eight bytes are XSTATE_BV.  */
constexpr int XSAVE_XSTATE_BV_OFFSET = 512;

/* One extended component: its XCR0 bit, its size and its offset
   member.  */
struct xsave_component
{
  uint64_t bit;
  // The subleaf of CPUID leaf 0xd that describes the component; it has to name the same component
  // as BIT.
  int number;
  int size;
  // A pointer to member lets one loop over the table read, clear or fill the matching offset of
  // whichever layout object it is given.
  int x86_xsave_layout::*offset;
};

// x87 and SSE have no entry because they sit at fixed places in the legacy region, which
// fxsave_offset describes. A new component needs an entry here as well as an offset in the
// functions that build layouts.
static const xsave_component xsave_components[] = {
  { X86_XSTATE_AVX, 2, XSAVE_AVX_SIZE, &x86_xsave_layout::avx_offset },
  { X86_XSTATE_BNDREGS, 3, XSAVE_BNDREGS_SIZE,
    &x86_xsave_layout::bndregs_offset },
  { X86_XSTATE_BNDCFG, 4, XSAVE_BNDCFG_SIZE,
    &x86_xsave_layout::bndcfg_offset },
  { X86_XSTATE_K, 5, XSAVE_K_SIZE, &x86_xsave_layout::k_offset },
  { X86_XSTATE_ZMM_H, 6, XSAVE_ZMM_H_SIZE, &x86_xsave_layout::zmm_h_offset },
  { X86_XSTATE_ZMM, 7, XSAVE_ZMM_SIZE, &x86_xsave_layout::zmm_offset },
  { X86_XSTATE_PKRU, 9, XSAVE_PKRU_SIZE, &x86_xsave_layout::pkru_offset },
};

// The size is the end of the furthest component present, not the sum of the sizes, so gaps between
// components count. An offset of zero marks an absent component; a real one cannot be there, since
// the legacy region starts at zero. With AVX alone at 576 the result is 576 + 256 = 832.
int
i387_xsave_layout_size (const x86_xsave_layout &layout)
{
  int size = X86_XSTATE_SSE_SIZE;
  for (const xsave_component &c : xsave_components)
    if (layout.*c.offset != 0)
      size = std::max (size, layout.*c.offset + c.size);
  return size;
}

/* LAYOUT with the offsets of the components not in XCR0 cleared and its
   size computed.  */

static x86_xsave_layout
restrict_layout (x86_xsave_layout layout, uint64_t xcr0)
{
  for (const xsave_component &c : xsave_components)
    if ((xcr0 & c.bit) == 0)
      layout.*c.offset = 0;
  // The size can only be computed once the absent offsets are zero; otherwise a component outside
  // XCR0 would still stretch the image.
  layout.sizeof_xsave = i387_xsave_layout_size (layout);
  return layout;
}

x86_xsave_layout
i387_fixed_xsave_layout (uint64_t xcr0)
{
  // A component missing from XCR0 leaves a hole and does not move the later ones down. With only
  // AVX and PKRU enabled, PKRU stays at 2688 and the image is 2688 + 8 = 2696 bytes long.
  x86_xsave_layout layout;
  layout.avx_offset = 576;
  layout.bndregs_offset = 960;
  layout.bndcfg_offset = 1024;
  layout.k_offset = 1088;
  layout.zmm_h_offset = 1152;
  layout.zmm_offset = 1664;
  layout.pkru_offset = 2688;
  return restrict_layout (layout, xcr0);
}

/* The layout of processors that keep no room for MPX and put the
   AVX-512 and PKRU components right after AVX.  */

static x86_xsave_layout
compact_maker_layout (uint64_t xcr0)
{
  // Each offset here is the end of the previous component: 576 + 256 = 832, 832 + 64 = 896, 896 +
  // 512 = 1408 and 1408 + 1024 = 2432. With PKRU the image ends at 2440, against 2696 in the fixed
  // layout, which is how i387_guess_xsave_layout tells them apart. The MPX offsets are not set, so
  // the caller first checks that XCR0 has no MPX.
  x86_xsave_layout layout;
  layout.avx_offset = 576;
  layout.k_offset = 832;
  layout.zmm_h_offset = 896;
  layout.zmm_offset = 1408;
  layout.pkru_offset = 2432;
  return restrict_layout (layout, xcr0);
}

/* What the processor reports, read once: the components it supports and
   their offsets; none without the XSAVE leaf.  */

struct cpuid_xsave_info
{
  // The mask of components from EDX:EAX of leaf 0xd, subleaf 0. i387_host_xsave_layout checks a
  // requested XCR0 against it before using the offsets below.
  uint64_t supported = 0;
  x86_xsave_layout layout;
};

// The lambda runs once, on the first call, and the static keeps its answer, including an empty
// one. An empty optional makes i387_host_xsave_layout fall back to the fixed layout.
static const std::optional<cpuid_xsave_info> &
host_xsave_info ()
{
  static const std::optional<cpuid_xsave_info> info
    = [] () -> std::optional<cpuid_xsave_info>
      {
	unsigned eax, ebx, ecx, edx;
	// Leaf 0xd may only be queried if the processor's highest basic leaf reaches it; asking beyond
	// the maximum would return unrelated data.
	if (__get_cpuid_max (0, nullptr) < 0xd)
	  return {};
	__cpuid_count (1, 0, eax, ebx, ecx, edx);
	/* OSXSAVE: the operating system uses XSAVE.  */
	if ((ecx & (1u << 27)) == 0)
	  return {};

	cpuid_xsave_info result;
	__cpuid_count (0xd, 0, eax, ebx, ecx, edx);
	result.supported = ((uint64_t) edx << 32) | eax;
	// The offset and size of a component come from its own subleaf, size in EAX and offset in EBX.
	// Components the processor lacks are skipped and keep whatever offset the layout starts with,
	// which is why callers must check the supported mask.
	for (const xsave_component &c : xsave_components)
	  if ((result.supported & c.bit) != 0)
	    {
	      __cpuid_count (0xd, c.number, eax, ebx, ecx, edx);
	      /* A component whose size is not the one the debugger
		 knows would be read wrongly: keep away from the host's
		 offsets altogether then.  */
	      if ((int) eax != c.size || ebx == 0)
		return {};
	      result.layout.*c.offset = ebx;
	    }
	return result;
      } ();
  return info;
}

// The processor's offsets are used only if it supports each extended component that XCR0 names; a
// single unsupported one switches the whole layout to the fixed offsets, so that the two sources
// are never mixed. The result is returned by value, so a later call with another mask cannot
// change a layout the caller holds.
x86_xsave_layout
i387_host_xsave_layout (uint64_t xcr0)
{
  /* Every fetch of a live thread's registers asks, nearly always for the
     same mask: the layout of the last one is kept.  */
  static std::optional<std::pair<uint64_t, x86_xsave_layout>> last;
  if (last.has_value () && last->first == xcr0)
    return last->second;

  const std::optional<cpuid_xsave_info> &info = host_xsave_info ();
  // x87 and SSE are masked out because their place does not depend on the processor. A mask with
  // nothing beyond them therefore passes the support test below.
  uint64_t extended = xcr0 & X86_XSTATE_ALL_MASK & ~X86_XSTATE_SSE_MASK;
  x86_xsave_layout layout
    = (!info.has_value () || (extended & ~info->supported) != 0
       ? i387_fixed_xsave_layout (xcr0)
       : restrict_layout (info->layout, xcr0));
  last.emplace (xcr0, layout);
  return layout;
}

// The size of a core's register note is the only clue to its layout, so candidates are tried until
// one has exactly that size. The host comes first, so it wins where two layouts have equal sizes.
// For example, AVX, AVX-512 and PKRU without MPX take 2696 bytes in the fixed layout and 2440 in
// the compact one.
x86_xsave_layout
i387_guess_xsave_layout (uint64_t xcr0, size_t size)
{
  x86_xsave_layout host = i387_host_xsave_layout (xcr0);
  if ((size_t) host.sizeof_xsave == size)
    return host;

  x86_xsave_layout fixed = i387_fixed_xsave_layout (xcr0);
  if ((size_t) fixed.sizeof_xsave == size)
    return fixed;

  // The compact layout has no room for MPX, so it cannot describe an image whose XCR0 includes it.
  if ((xcr0 & X86_XSTATE_MPX) == 0)
    {
      x86_xsave_layout compact = compact_maker_layout (xcr0);
      if ((size_t) compact.sizeof_xsave == size)
	return compact;
    }

  // No candidate has the requested size. The fixed layout is returned all the same, so its
  // sizeof_xsave can differ from SIZE here.
  return fixed;
}

/* Offsets of the x87 and SSE registers in the images.  */

/* In the FSAVE image, for st0 .. fop.  */
static const int fsave_offset[] = {
  28 + 0 * 10, 28 + 1 * 10, 28 + 2 * 10, 28 + 3 * 10,
  28 + 4 * 10, 28 + 5 * 10, 28 + 6 * 10, 28 + 7 * 10,
  0,			/* fctrl */
  4,			/* fstat */
  8,			/* ftag */
  16,			/* fiseg */
  12,			/* fioff */
  24,			/* foseg */
  20,			/* fooff */
  18,			/* fop */
};

/* In the FXSAVE image (and the legacy region of an XSAVE one), for st0
   .. fop and xmm0 .. xmm15.  */
static const int fxsave_offset[] = {
  32, 48, 64, 80, 96, 112, 128, 144,
  0,			/* fctrl */
  2,			/* fstat */
  4,			/* ftag */
  12,			/* fiseg */
  8,			/* fioff */
  20,			/* foseg */
  16,			/* fooff */
  6,			/* fop */
  160 + 0 * 16, 160 + 1 * 16, 160 + 2 * 16, 160 + 3 * 16,
  160 + 4 * 16, 160 + 5 * 16, 160 + 6 * 16, 160 + 7 * 16,
  160 + 8 * 16, 160 + 9 * 16, 160 + 10 * 16, 160 + 11 * 16,
  160 + 12 * 16, 160 + 13 * 16, 160 + 14 * 16, 160 + 15 * 16,
};

// mxcsr is not in fxsave_offset, whose entries stop at xmm15. The transfer loops therefore end
// before I387_MXCSR_REGNUM and mxcsr is handled separately after them.
constexpr int FXSAVE_MXCSR_OFFSET = 24;

/* Initial values.  */
constexpr unsigned I387_FCTRL_INIT_VAL = 0x037f;
// Two bits for each of the eight registers, all of them 3, which means empty.
constexpr unsigned I387_FTAG_INIT_VAL = 0xffff;
constexpr unsigned I387_MXCSR_INIT_VAL = 0x1f80;

/* The source of zero values: large enough for the widest register.  */
static const vorn_byte zero[64] = { 0 };

/* Whether REGNUM is one of the 16-bit fields of the x87 control block
   (fioff and fooff are full words).  */

static bool
i387_short_field_p (const i386_vornarch_tdep *tdep, int regnum)
{
  // The test only excludes the two full-word registers, so it also returns true for st and xmm
  // registers. Callers must first make sure that REGNUM lies between fctrl and fop.
  return (regnum != I387_FIOFF_REGNUM (tdep)
	  && regnum != I387_FOOFF_REGNUM (tdep));
}

// Classifies a 10-byte register value as the full tag word does: 0 for valid, 1 for zero and 2 for
// special. The fourth value, 3 for empty, cannot be seen from the contents; i387_full_tag takes it
// from the abridged tag.
int
i387_tag (const vorn_byte *raw)
{
  // Bytes 8 and 9 hold the 15-bit exponent below the sign bit, and the top bit of byte 7 is the
  // explicit integer bit. For 1.0 the exponent is 0x3fff and the integer bit is set, so the tag is
  // 0.
  unsigned exponent = ((raw[9] & 0x7f) << 8) | raw[8];
  bool integer = (raw[7] & 0x80) != 0;
  bool fraction_zero = ((raw[7] & 0x7f) == 0 && raw[6] == 0 && raw[5] == 0
			&& raw[4] == 0 && raw[3] == 0 && raw[2] == 0
			&& raw[1] == 0 && raw[0] == 0);

  // Infinities and NaNs.
  if (exponent == 0x7fff)
    return 2;
  // Only a value with no bit set apart from the sign counts as zero; denormals and
  // pseudo-denormals are special.
  if (exponent == 0)
    return (!integer && fraction_zero) ? 1 : 2;
  // A normal exponent without the integer bit is not a valid extended value, hence special.
  return integer ? 0 : 2;
}

/* The full tag word rebuilt from the abridged one at TAG_BYTE, with TOP
   from the image's fstat and the st registers read through ST_AT.  */

template<typename StAt>
static unsigned
i387_full_tag (unsigned abridged, unsigned fstat, StAt st_at)
{
  // The tag bits are in physical register order while the image stores the registers in stack
  // order, so TOP is needed to translate. Physical register R is st((R + 8 - TOP) % 8): with TOP
  // 7, R7 is st0 and R0 is st1. Adding 8 keeps the operand of % from going negative.
  int top = (fstat >> 11) & 7;
  unsigned tag = 0;
  for (int fpreg = 7; fpreg >= 0; fpreg--)
    {
      // A clear abridged bit means empty, and the stale contents of that register are not looked
      // at.
      int t = 3;
      if ((abridged & (1u << fpreg)) != 0)
	t = i387_tag (st_at ((fpreg + 8 - top) % 8));
      tag |= t << (2 * fpreg);
    }
  return tag;
}

/* The abridged tag byte of a full tag word.  */

static unsigned
i387_abridged_tag (unsigned full)
{
  // The inverse of i387_full_tag as far as one bit allows: valid, zero and special all become 1
  // and only empty becomes 0. For 0x3fff, R7 has tag 0 and the others 3, giving 0x80. The lost
  // detail is worked out again from the register contents when the image is next supplied.
  unsigned abridged = 0;
  for (int fpreg = 7; fpreg >= 0; fpreg--)
    if (((full >> (2 * fpreg)) & 3) != 3)
      abridged |= 1u << fpreg;
  return abridged;
}

/* Supply a 16-bit control field at P (zero-extended; fop keeps its low
   11 bits).  */

static void
supply_short_field (struct regcache *regcache, const i386_vornarch_tdep *tdep,
		    int regnum, const vorn_byte *p)
{
  // Only two bytes are taken from the image because the next two can belong to another field: in
  // the FSAVE image fiseg is at 16 and fop at 18. The register itself is supplied as four bytes,
  // so the upper half has to be zeroed here.
  vorn_byte val[4] = { p[0], p[1], 0, 0 };
  if (regnum == I387_FOP_REGNUM (tdep))
    val[1] &= 0x7;
  regcache->raw_supply (regnum, val);
}

static void
supply_integer (struct regcache *regcache, int regnum, unsigned value)
{
  /* Little-endian, as every x86 register; spelled out, as every fetch of
     a thread's registers supplies the control registers through here.  */
  vorn_byte val[4] = {
    (vorn_byte) value, (vorn_byte) (value >> 8), (vorn_byte) (value >> 16),
    (vorn_byte) (value >> 24),
  };
  regcache->raw_supply (regnum, val);
}

/* Collect the 16-bit control field REGNUM into P; fop keeps the upper
   five bits of the image, the tag word is written abridged.  */

static void
collect_short_field (const struct regcache *regcache,
		     const i386_vornarch_tdep *tdep, int regnum, vorn_byte *p,
		     bool abridge_tag)
{
  // raw_collect fills the whole four-byte register, so it goes to a buffer first. Collecting
  // straight into P would overwrite the neighbouring field.
  vorn_byte buf[4];
  regcache->raw_collect (regnum, buf);

  if (regnum == I387_FOP_REGNUM (tdep))
    {
      p[0] = buf[0];
      // P is read as well as written here, so the image must hold defined bytes before fop is
      // collected.
      p[1] = (p[1] & ~0x07) | (buf[1] & 0x07);
      return;
    }
  if (abridge_tag && regnum == I387_FTAG_REGNUM (tdep))
    {
      // The FXSAVE and XSAVE images keep one tag byte; the byte after it is stored as zero. FSAVE
      // callers pass false for ABRIDGE_TAG, as that image has the full 16-bit word.
      p[0] = i387_abridged_tag (extract_unsigned_integer (buf, 2,
							   BFD_ENDIAN_LITTLE));
      p[1] = 0;
      return;
    }
  p[0] = buf[0];
  p[1] = buf[1];
}

/* FSAVE.  */

void
i387_supply_fsave (struct regcache *regcache, int regnum, const void *fsave)
{
  struct vornarch *vornarch = regcache->arch ();
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  const vorn_byte *regs = (const vorn_byte *) fsave;

  vorn_assert (tdep->st0_regnum >= I386_ST0_REGNUM);

  // REGNUM -1 stands for all registers, here and in the other transfer routines. The loop relies
  // on st0 to st7 and fctrl to fop being numbered consecutively in the order of fsave_offset.
  for (int i = I387_ST0_REGNUM (tdep); i < I387_XMM0_REGNUM (tdep); i++)
    if (regnum == -1 || regnum == i)
      {
	if (regs == nullptr)
	  {
	    // With no image the null pointer is passed on as it is; the offset must not be added to
	    // it.
	    regcache->raw_supply (i, nullptr);
	    continue;
	  }
	// The FSAVE registers are packed 10 bytes apart after a 28-byte environment, so st3 is at 28 +
	// 3 * 10 = 58. The tag word is already in full form here and is copied like the other short
	// fields.
	const vorn_byte *p = regs + fsave_offset[i - I387_ST0_REGNUM (tdep)];
	if (i >= I387_FCTRL_REGNUM (tdep) && i387_short_field_p (tdep, i))
	  supply_short_field (regcache, tdep, i, p);
	else
	  regcache->raw_supply (i, p);
      }

  /* The image has no SSE state.  */
  if (I387_NUM_XMM_REGS (tdep) > 0)
    {
      for (int i = I387_XMM0_REGNUM (tdep); i < I387_MXCSR_REGNUM (tdep); i++)
	if (regnum == -1 || regnum == i)
	  regcache->raw_supply (i, nullptr);
      // mxcsr gets its initial value instead of a null pointer, unlike the xmm registers above.
      if (regnum == -1 || regnum == I387_MXCSR_REGNUM (tdep))
	supply_integer (regcache, I387_MXCSR_REGNUM (tdep),
			I387_MXCSR_INIT_VAL);
    }
}

void
i387_collect_fsave (const struct regcache *regcache, int regnum, void *fsave)
{
  i386_vornarch_tdep *tdep = i386_tdep (regcache->arch ());
  vorn_byte *regs = (vorn_byte *) fsave;

  vorn_assert (tdep->st0_regnum >= I386_ST0_REGNUM);

  for (int i = I387_ST0_REGNUM (tdep); i < I387_XMM0_REGNUM (tdep); i++)
    if (regnum == -1 || regnum == i)
      {
	// Only the bytes of the requested registers are written, so the reserved upper halves of the
	// short fields in FSAVE keep their previous contents.
	vorn_byte *p = regs + fsave_offset[i - I387_ST0_REGNUM (tdep)];
	if (i >= I387_FCTRL_REGNUM (tdep) && i387_short_field_p (tdep, i))
	  collect_short_field (regcache, tdep, i, p, false);
	else
	  regcache->raw_collect (i, p);
      }
}

/* FXSAVE.  */

void
i387_supply_fxsave (struct regcache *regcache, int regnum, const void *fxsave)
{
  i386_vornarch_tdep *tdep = i386_tdep (regcache->arch ());
  const vorn_byte *regs = (const vorn_byte *) fxsave;

  vorn_assert (tdep->st0_regnum >= I386_ST0_REGNUM);
  vorn_assert (tdep->num_xmm_regs > 0);

  int st0 = I387_ST0_REGNUM (tdep);
  // The loop runs from st0 through the last xmm register in the order of fxsave_offset. The ranges
  // inside separate the control fields, which need widening, from the st and xmm registers, which
  // are copied as they are.
  for (int i = st0; i < I387_MXCSR_REGNUM (tdep); i++)
    if (regnum == -1 || regnum == i)
      {
	if (regs == nullptr)
	  {
	    regcache->raw_supply (i, nullptr);
	    continue;
	  }
	const vorn_byte *p = regs + fxsave_offset[i - st0];
	if (i == I387_FTAG_REGNUM (tdep))
	  {
	    // The tag word depends on other parts of the image: fstat for TOP and the register
	    // contents for the tags. These are read from the image and not from REGCACHE, which may
	    // not hold them yet when the tag register is requested alone.
	    unsigned fstat = extract_unsigned_integer
	      (regs + fxsave_offset[I387_FSTAT_REGNUM (tdep) - st0], 2,
	       BFD_ENDIAN_LITTLE);
	    supply_integer (regcache, i, i387_full_tag
			    (p[0], fstat, [&] (int st)
			     { return regs + fxsave_offset[st]; }));
	  }
	else if (i >= I387_FCTRL_REGNUM (tdep) && i < I387_XMM0_REGNUM (tdep)
		 && i387_short_field_p (tdep, i))
	  supply_short_field (regcache, tdep, i, p);
	else
	  regcache->raw_supply (i, p);
      }

  if (regnum == -1 || regnum == I387_MXCSR_REGNUM (tdep))
    regcache->raw_supply (I387_MXCSR_REGNUM (tdep),
			  regs == nullptr ? nullptr
			  : regs + FXSAVE_MXCSR_OFFSET);
}

void
i387_collect_fxsave (const struct regcache *regcache, int regnum,
		     void *fxsave)
{
  i386_vornarch_tdep *tdep = i386_tdep (regcache->arch ());
  vorn_byte *regs = (vorn_byte *) fxsave;

  vorn_assert (tdep->st0_regnum >= I386_ST0_REGNUM);
  vorn_assert (tdep->num_xmm_regs > 0);

  int st0 = I387_ST0_REGNUM (tdep);
  for (int i = st0; i < I387_MXCSR_REGNUM (tdep); i++)
    if (regnum == -1 || regnum == i)
      {
	vorn_byte *p = regs + fxsave_offset[i - st0];
	// The tag word goes through here too and is stored abridged, so a full tag of 0x3fff is
	// written as the bytes 0x80 and 0x00.
	if (i >= I387_FCTRL_REGNUM (tdep) && i < I387_XMM0_REGNUM (tdep)
	    && i387_short_field_p (tdep, i))
	  collect_short_field (regcache, tdep, i, p, true);
	else
	  regcache->raw_collect (i, p);
      }

  if (regnum == -1 || regnum == I387_MXCSR_REGNUM (tdep))
    regcache->raw_collect (I387_MXCSR_REGNUM (tdep),
			   regs + FXSAVE_MXCSR_OFFSET);
}

/* XSAVE.  */

/* The register families of the XSAVE image, in the order the routines
   visit them.  */
enum i387_xsave_class
{
  // No known register. i387_supply_xsave ignores it, while i387_collect_xsave treats it as an
  // internal error.
  XSAVE_CLASS_NONE,
  // The x87 control registers and mxcsr. The switches do nothing for them; the code after the
  // switches, shared with XSAVE_CLASS_ALL, does the transfer.
  XSAVE_CLASS_CTRL,
  XSAVE_CLASS_ALL,
  XSAVE_CLASS_PKRU,
  XSAVE_CLASS_ZMM_H,
  XSAVE_CLASS_K,
  XSAVE_CLASS_YMMH_AVX512,
  XSAVE_CLASS_XMM_AVX512,
  XSAVE_CLASS_YMMH,
  XSAVE_CLASS_MPX,
  XSAVE_CLASS_SSE,
  XSAVE_CLASS_X87,
};

/* Where each register family of a vector lies in an image of LAYOUT.  */

struct xsave_places
{
  const i386_vornarch_tdep *tdep;
  // A reference, so the layout has to outlive this object. In the transfer routines both last for
  // one call.
  const x86_xsave_layout &layout;

  /* The first zmm upper half that lives in the Hi16_ZMM component.  */
  int zmm_endlo () const
  {
    // The minimum matters when there are fewer than 16 zmm registers: with 8 of them the bound is
    // zmm0h + 8, and loops from here to the end of the zmm registers are empty.
    return tdep->zmm0h_regnum + std::min (tdep->num_zmm_regs, 16);
  }

  // The low halves of these ymm registers are the xmm registers of the legacy region; this
  // component holds only the upper 16 bytes of each.
  int avxh (int regnum) const
  { return layout.avx_offset + 16 * (regnum - tdep->ymm0h_regnum); }
  // Registers 16 to 31 are stored whole in 64-byte slots: bytes 0 to 15 are the xmm part, 16 to 31
  // the upper ymm half and 32 to 63 the upper zmm half. This function, xmm_avx512 and the second
  // half of zmmh address those three parts.
  int ymmh_avx512 (int regnum) const
  { return layout.zmm_offset + 16 + 64 * (regnum - tdep->ymm16h_regnum); }
  int xmm_avx512 (int regnum) const
  { return layout.zmm_offset + 64 * (regnum - tdep->xmm16_regnum); }
  int k (int regnum) const
  { return layout.k_offset + 8 * (regnum - tdep->k0_regnum); }
  int zmmh (int regnum) const
  {
    // The upper halves are split over two components. For i = 3 the offset is zmm_h_offset + 96;
    // for i = 17 it is zmm_offset + 32 + 64 * 1 = zmm_offset + 96.
    int i = regnum - tdep->zmm0h_regnum;
    if (regnum < zmm_endlo ())
      return layout.zmm_h_offset + 32 * i;
    return layout.zmm_offset + 32 + 64 * (i - 16);
  }
  int mpx (int regnum) const
  {
    // Four bound registers of 16 bytes come first, then two configuration registers of 8 bytes in
    // a component of their own: i = 5 gives bndcfg_offset + 8.
    int i = regnum - tdep->bnd0r_regnum;
    if (i < 4)
      return layout.bndregs_offset + 16 * i;
    return layout.bndcfg_offset + 8 * (i - 4);
  }
  int pkru () const { return layout.pkru_offset; }
};

// Each optional family is tested for a non-negative first register number before its range,
// because a negative number marks a family the architecture lacks. Without that test the range
// check could match unrelated registers.
static enum i387_xsave_class
i387_classify_xsave_regnum (struct vornarch *vornarch, int regnum)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  if (regnum == -1)
    return XSAVE_CLASS_ALL;
  if (tdep->pkru_regnum >= 0 && regnum == tdep->pkru_regnum)
    return XSAVE_CLASS_PKRU;
  if (tdep->zmm0h_regnum >= 0 && regnum >= tdep->zmm0h_regnum
      && regnum < tdep->zmm0h_regnum + tdep->num_zmm_regs)
    return XSAVE_CLASS_ZMM_H;
  if (tdep->k0_regnum >= 0 && regnum >= tdep->k0_regnum
      && regnum < tdep->k0_regnum + 8)
    return XSAVE_CLASS_K;
  if (tdep->ymm16h_regnum >= 0 && regnum >= tdep->ymm16h_regnum
      && regnum < tdep->ymm16h_regnum + tdep->num_ymm_avx512_regs)
    return XSAVE_CLASS_YMMH_AVX512;
  if (tdep->xmm16_regnum >= 0 && regnum >= tdep->xmm16_regnum
      && regnum < tdep->xmm16_regnum + tdep->num_xmm_avx512_regs)
    return XSAVE_CLASS_XMM_AVX512;
  if (tdep->ymm0h_regnum >= 0 && regnum >= tdep->ymm0h_regnum
      && regnum < tdep->ymm0h_regnum + tdep->num_ymm_regs)
    return XSAVE_CLASS_YMMH;
  if (tdep->bnd0r_regnum >= 0 && regnum >= tdep->bnd0r_regnum
      && regnum < tdep->bnd0r_regnum + 6)
    return XSAVE_CLASS_MPX;
  // This must stay before the control test below, whose range from fctrl to mxcsr also spans the
  // xmm registers.
  if (regnum >= I387_XMM0_REGNUM (tdep) && regnum < I387_MXCSR_REGNUM (tdep))
    return XSAVE_CLASS_SSE;
  if (regnum >= I387_ST0_REGNUM (tdep) && regnum < I387_FCTRL_REGNUM (tdep))
    return XSAVE_CLASS_X87;
  if (regnum >= I387_FCTRL_REGNUM (tdep) && regnum <= I387_MXCSR_REGNUM (tdep))
    return XSAVE_CLASS_CTRL;
  return XSAVE_CLASS_NONE;
}

// Returns the components that XCR0 enables but whose XSTATE_BV bit is clear. The processor need
// not write the bytes of such a component, so their contents must not be taken for register
// values. With XCR0 = 7 and XSTATE_BV = 3, the result is 4: AVX is in its initial state.
uint64_t
i387_xsave_get_clear_bv (struct vornarch *vornarch, const void *xsave)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  const vorn_byte *regs = (const vorn_byte *) xsave;
  ULONGEST xstate_bv
    = extract_unsigned_integer (regs + XSAVE_XSTATE_BV_OFFSET, 8,
				vornarch_byte_order (vornarch));
  return ~xstate_bv & tdep->xcr0;
}

/* The layout of a live process's image for VORNARCH.  */

static x86_xsave_layout
default_layout (struct vornarch *vornarch)
{
  return i387_host_xsave_layout (i386_tdep (vornarch)->xcr0);
}

void
i387_supply_xsave (struct regcache *regcache, int regnum, const void *xsave)
{
  // The temporary layout lives until the call returns, which is as long as the other overload
  // refers to it.
  i387_supply_xsave (regcache, regnum, xsave,
		     default_layout (regcache->arch ()));
}

void
i387_supply_xsave (struct regcache *regcache, int regnum, const void *xsave,
		   const x86_xsave_layout &layout)
{
  struct vornarch *vornarch = regcache->arch ();
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  const vorn_byte *regs = (const vorn_byte *) xsave;
  // The cases for a single register below do not test XCR0, so the register's component must be in
  // LAYOUT: an absent component has offset zero and the address would fall in the legacy region.
  const xsave_places at = { tdep, layout };

  vorn_assert (regs != NULL);
  vorn_assert (tdep->st0_regnum >= I386_ST0_REGNUM);
  vorn_assert (tdep->num_xmm_regs > 0);

  enum i387_xsave_class regclass
    = i387_classify_xsave_regnum (vornarch, regnum);
  uint64_t clear_bv = i387_xsave_get_clear_bv (vornarch, xsave);
  int st0 = I387_ST0_REGNUM (tdep);

  /* Supply register I from offset OFF of the image, or zeros when
     component BIT is in its initial state.  */
  auto supply = [&] (int i, uint64_t bit, int off)
    {
      // Zeros are the initial value of the registers that go through here. The control registers
      // and mxcsr do not, as some of them start with a non-zero value.
      regcache->raw_supply (i, (clear_bv & bit) != 0 ? zero : regs + off);
    };
  auto enabled = [&] (uint64_t bit) { return (tdep->xcr0 & bit) != 0; };

  switch (regclass)
    {
    // Leaves the switch to reach the control register code below. The cases for a single vector or
    // st register return instead, having nothing left to do.
    case XSAVE_CLASS_NONE:
    case XSAVE_CLASS_CTRL:
      break;

    case XSAVE_CLASS_PKRU:
      supply (regnum, X86_XSTATE_PKRU, at.pkru ());
      return;
    case XSAVE_CLASS_ZMM_H:
      // The component to test for the initial state must be the one the bytes come from, so the
      // same boundary that zmmh uses picks the bit.
      supply (regnum, regnum < at.zmm_endlo () ? X86_XSTATE_ZMM_H
	      : X86_XSTATE_ZMM, at.zmmh (regnum));
      return;
    case XSAVE_CLASS_K:
      supply (regnum, X86_XSTATE_K, at.k (regnum));
      return;
    case XSAVE_CLASS_YMMH_AVX512:
      supply (regnum, X86_XSTATE_ZMM, at.ymmh_avx512 (regnum));
      return;
    case XSAVE_CLASS_XMM_AVX512:
      supply (regnum, X86_XSTATE_ZMM, at.xmm_avx512 (regnum));
      return;
    case XSAVE_CLASS_YMMH:
      supply (regnum, X86_XSTATE_AVX, at.avxh (regnum));
      return;
    case XSAVE_CLASS_MPX:
      /* The configuration registers are their own component.  */
      supply (regnum, regnum < tdep->bnd0r_regnum + 4 ? X86_XSTATE_BNDREGS
	      : X86_XSTATE_BNDCFG, at.mpx (regnum));
      return;
    case XSAVE_CLASS_SSE:
      supply (regnum, X86_XSTATE_SSE, fxsave_offset[regnum - st0]);
      return;
    case XSAVE_CLASS_X87:
      supply (regnum, X86_XSTATE_X87, fxsave_offset[regnum - st0]);
      return;

    // Each component is tested against XCR0 and, if its registers are optional, against their
    // presence in the architecture, because neither implies the other. The ZMM loops over the ymm
    // and xmm parts need no presence test, as a count of zero makes them empty.
    case XSAVE_CLASS_ALL:
      if (enabled (X86_XSTATE_PKRU) && tdep->pkru_regnum >= 0)
	supply (tdep->pkru_regnum, X86_XSTATE_PKRU, at.pkru ());
      if (enabled (X86_XSTATE_ZMM_H) && tdep->zmm0h_regnum >= 0)
	for (int i = tdep->zmm0h_regnum; i < at.zmm_endlo (); i++)
	  supply (i, X86_XSTATE_ZMM_H, at.zmmh (i));
      if (enabled (X86_XSTATE_K) && tdep->k0_regnum >= 0)
	for (int i = tdep->k0_regnum; i < tdep->k0_regnum + 8; i++)
	  supply (i, X86_XSTATE_K, at.k (i));
      if (enabled (X86_XSTATE_ZMM))
	{
	  // These are the upper halves from register 16 on, which share their slots with the ymm and
	  // xmm parts supplied next.
	  if (tdep->zmm0h_regnum >= 0)
	    for (int i = at.zmm_endlo ();
		 i < tdep->zmm0h_regnum + tdep->num_zmm_regs; i++)
	      supply (i, X86_XSTATE_ZMM, at.zmmh (i));
	  for (int i = 0; i < tdep->num_ymm_avx512_regs; i++)
	    supply (tdep->ymm16h_regnum + i, X86_XSTATE_ZMM,
		    at.ymmh_avx512 (tdep->ymm16h_regnum + i));
	  for (int i = 0; i < tdep->num_xmm_avx512_regs; i++)
	    supply (tdep->xmm16_regnum + i, X86_XSTATE_ZMM,
		    at.xmm_avx512 (tdep->xmm16_regnum + i));
	}
      if (enabled (X86_XSTATE_AVX) && tdep->ymm0h_regnum >= 0)
	for (int i = 0; i < tdep->num_ymm_regs; i++)
	  supply (tdep->ymm0h_regnum + i, X86_XSTATE_AVX,
		  at.avxh (tdep->ymm0h_regnum + i));
      if (enabled (X86_XSTATE_BNDREGS) && tdep->bnd0r_regnum >= 0)
	for (int i = tdep->bnd0r_regnum; i < tdep->bnd0r_regnum + 4; i++)
	  supply (i, X86_XSTATE_BNDREGS, at.mpx (i));
      if (enabled (X86_XSTATE_BNDCFG) && tdep->bnd0r_regnum >= 0)
	for (int i = tdep->bnd0r_regnum + 4; i < tdep->bnd0r_regnum + 6; i++)
	  supply (i, X86_XSTATE_BNDCFG, at.mpx (i));
      if (enabled (X86_XSTATE_SSE))
	for (int i = I387_XMM0_REGNUM (tdep); i < I387_MXCSR_REGNUM (tdep);
	     i++)
	  supply (i, X86_XSTATE_SSE, fxsave_offset[i - st0]);
      if (enabled (X86_XSTATE_X87))
	for (int i = st0; i < I387_FCTRL_REGNUM (tdep); i++)
	  supply (i, X86_XSTATE_X87, fxsave_offset[i - st0]);
      break;
    }

  /* The control registers.  */
  for (int i = I387_FCTRL_REGNUM (tdep); i < I387_XMM0_REGNUM (tdep); i++)
    if (regnum == -1 || regnum == i)
      {
	if ((clear_bv & X86_XSTATE_X87) != 0)
	  {
	    // fctrl starts at 0x037f and the tag word at 0xffff; the other control registers start at
	    // zero. The image's bytes are not consulted, not even for the tag word.
	    unsigned value = 0;
	    if (i == I387_FCTRL_REGNUM (tdep))
	      value = I387_FCTRL_INIT_VAL;
	    else if (i == I387_FTAG_REGNUM (tdep))
	      value = I387_FTAG_INIT_VAL;
	    supply_integer (regcache, i, value);
	    continue;
	  }
	const vorn_byte *p = regs + fxsave_offset[i - st0];
	if (i == I387_FTAG_REGNUM (tdep))
	  {
	    unsigned fstat = extract_unsigned_integer
	      (regs + fxsave_offset[I387_FSTAT_REGNUM (tdep) - st0], 2,
	       BFD_ENDIAN_LITTLE);
	    supply_integer (regcache, i, i387_full_tag
			    (p[0], fstat, [&] (int st)
			     { return regs + fxsave_offset[st]; }));
	  }
	else if (i387_short_field_p (tdep, i))
	  supply_short_field (regcache, tdep, i, p);
	else
	  regcache->raw_supply (i, p);
      }

  if (regnum == -1 || regnum == I387_MXCSR_REGNUM (tdep))
    {
      // mxcsr belongs to AVX as well as SSE, so one of the two being in use is enough to take it
      // from the image.
      if ((clear_bv & (X86_XSTATE_AVX | X86_XSTATE_SSE))
	  == (X86_XSTATE_AVX | X86_XSTATE_SSE))
	supply_integer (regcache, I387_MXCSR_REGNUM (tdep),
			I387_MXCSR_INIT_VAL);
      else
	regcache->raw_supply (I387_MXCSR_REGNUM (tdep),
			      regs + FXSAVE_MXCSR_OFFSET);
    }
}

/* The size of an XSAVE image of XCR0 built for a core file.  */

void
i387_collect_xsave (const struct regcache *regcache, int regnum, void *xsave,
		    int gcore)
{
  // As in the supply wrapper, the layout is that of a live process on this host. A caller with an
  // image from elsewhere has to pass its own layout.
  i387_collect_xsave (regcache, regnum, xsave, gcore,
		      default_layout (regcache->arch ()));
}

// Merges registers into an existing image in four steps: prepare the header if GCORE, put initial
// components into their initial form, copy the registers that differ while noting their
// components, and finally add those components to XSTATE_BV. The comparison keeps untouched
// components initial, so the order of the steps matters.
void
i387_collect_xsave (const struct regcache *regcache, int regnum, void *xsave,
		    int gcore, const x86_xsave_layout &layout)
{
  struct vornarch *vornarch = regcache->arch ();
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  vorn_byte *regs = (vorn_byte *) xsave;
  const xsave_places at = { tdep, layout };
  int st0 = I387_ST0_REGNUM (tdep);

  vorn_assert (tdep->st0_regnum >= I386_ST0_REGNUM);
  vorn_assert (tdep->num_xmm_regs > 0);

  enum i387_xsave_class regclass
    = i387_classify_xsave_regnum (vornarch, regnum);
  if (regclass == XSAVE_CLASS_NONE)
    internal_error (_("invalid i387 regnum %d"), regnum);

  if (gcore)
    {
      // A core image starts from nothing, so it is zeroed first. XSTATE_BV is then set to the
      // whole of XCR0, which makes clear_bv zero below and skips the reset step; a register that
      // is zero already matches the cleared bytes and need not be copied.
      memset (regs, 0, layout.sizeof_xsave);
      // An offset of -1 means that the image has no place for XCR0.
      if (tdep->xsave_xcr0_offset != -1)
	store_unsigned_integer (regs + tdep->xsave_xcr0_offset, 8, byte_order,
				tdep->xcr0);
      store_unsigned_integer (regs + XSAVE_XSTATE_BV_OFFSET, 8, byte_order,
			      tdep->xcr0);
    }

  // The value before any change. It is kept until the end, when the changed components are added
  // to it.
  ULONGEST initial = extract_unsigned_integer (regs + XSAVE_XSTATE_BV_OFFSET,
					       8, byte_order);
  uint64_t clear_bv = ~initial & tdep->xcr0;
  auto enabled = [&] (uint64_t bit) { return (tdep->xcr0 & bit) != 0; };

  /* Components in their initial state hold stale bytes: put them in
     their initial form before comparing, so that a register written
     with a component's initial value keeps the component initial.  */
  if (clear_bv != 0)
    {
      auto clear = [&] (int off, int len) { memset (regs + off, 0, len); };
      // The same conditions and offsets as in the copy below must be used here: a register
      // compared against bytes that were not reset would look changed and mark its component as in
      // use. For instance, an upper ymm half of zero over stale bytes would set the AVX bit.
      if ((clear_bv & X86_XSTATE_PKRU) != 0 && tdep->pkru_regnum >= 0)
	clear (at.pkru (), 4);
      if ((clear_bv & X86_XSTATE_BNDREGS) != 0 && tdep->bnd0r_regnum >= 0)
	for (int i = tdep->bnd0r_regnum; i < tdep->bnd0r_regnum + 4; i++)
	  clear (at.mpx (i), 16);
      if ((clear_bv & X86_XSTATE_BNDCFG) != 0 && tdep->bnd0r_regnum >= 0)
	for (int i = tdep->bnd0r_regnum + 4; i < tdep->bnd0r_regnum + 6; i++)
	  clear (at.mpx (i), 8);
      if ((clear_bv & X86_XSTATE_ZMM_H) != 0 && tdep->zmm0h_regnum >= 0)
	for (int i = tdep->zmm0h_regnum; i < at.zmm_endlo (); i++)
	  clear (at.zmmh (i), 32);
      if ((clear_bv & X86_XSTATE_K) != 0 && tdep->k0_regnum >= 0)
	for (int i = tdep->k0_regnum; i < tdep->k0_regnum + 8; i++)
	  clear (at.k (i), 8);
      if ((clear_bv & X86_XSTATE_ZMM) != 0)
	{
	  // The loop covers just the 32-byte upper halves; the two loops after it clear the remaining
	  // 32 bytes of each slot.
	  if (tdep->zmm0h_regnum >= 0)
	    for (int i = at.zmm_endlo ();
		 i < tdep->zmm0h_regnum + tdep->num_zmm_regs; i++)
	      clear (at.zmmh (i), 32);
	  for (int i = 0; i < tdep->num_ymm_avx512_regs; i++)
	    clear (at.ymmh_avx512 (tdep->ymm16h_regnum + i), 16);
	  for (int i = 0; i < tdep->num_xmm_avx512_regs; i++)
	    clear (at.xmm_avx512 (tdep->xmm16_regnum + i), 16);
	}
      if ((clear_bv & X86_XSTATE_AVX) != 0 && tdep->ymm0h_regnum >= 0)
	for (int i = 0; i < tdep->num_ymm_regs; i++)
	  clear (at.avxh (tdep->ymm0h_regnum + i), 16);
      if ((clear_bv & X86_XSTATE_SSE) != 0)
	for (int i = I387_XMM0_REGNUM (tdep); i < I387_MXCSR_REGNUM (tdep);
	     i++)
	  clear (fxsave_offset[i - st0], 16);
      if ((clear_bv & (X86_XSTATE_AVX | X86_XSTATE_SSE))
	  == (X86_XSTATE_AVX | X86_XSTATE_SSE))
	store_unsigned_integer (regs + FXSAVE_MXCSR_OFFSET, 2, byte_order,
				I387_MXCSR_INIT_VAL);
      if ((clear_bv & X86_XSTATE_X87) != 0)
	{
	  // Only the 10 bytes of each st register are cleared; the rest of its 16-byte slot is not
	  // register data.
	  for (int i = st0; i < I387_FCTRL_REGNUM (tdep); i++)
	    clear (fxsave_offset[i - st0], 10);
	  for (int i = I387_FCTRL_REGNUM (tdep); i < I387_XMM0_REGNUM (tdep);
	       i++)
	    {
	      // The lengths stop each clear at the end of its field, so no neighbour is touched. The
	      // abridged tag becomes zero, meaning all empty, which agrees with the full initial value
	      // 0xffff. fctrl is the only one here that needs a non-zero value afterwards.
	      int len = i387_short_field_p (tdep, i) ? 2 : 4;
	      clear (fxsave_offset[i - st0], len);
	      if (i == I387_FCTRL_REGNUM (tdep))
		store_unsigned_integer (regs + fxsave_offset[i - st0], 2,
					byte_order, I387_FCTRL_INIT_VAL);
	    }
	}
    }

  uint64_t changed = 0;

  /* Copy register I (LEN bytes) to offset OFF when it differs, adding
     BITS to the changed components.  */
  auto update = [&] (int i, int off, int len, uint64_t bits)
    {
      // raw_collect writes the full register whatever LEN is, so the buffer has to hold the widest
      // register and not just LEN bytes.
      vorn_byte raw[64];
      regcache->raw_collect (i, raw);
      if (memcmp (raw, regs + off, len) != 0)
	{
	  memcpy (regs + off, raw, len);
	  changed |= bits;
	}
    };

  switch (regclass)
    {
    case XSAVE_CLASS_NONE:
    case XSAVE_CLASS_CTRL:
      break;

    case XSAVE_CLASS_ALL:
      if (enabled (X86_XSTATE_PKRU) && tdep->pkru_regnum >= 0)
	update (tdep->pkru_regnum, at.pkru (), 4, X86_XSTATE_PKRU);
      if (enabled (X86_XSTATE_ZMM_H | X86_XSTATE_ZMM)
	  && tdep->zmm0h_regnum >= 0)
	for (int i = tdep->zmm0h_regnum;
	     i < tdep->zmm0h_regnum + tdep->num_zmm_regs; i++)
	  update (i, at.zmmh (i), 32, X86_XSTATE_ZMM_H | X86_XSTATE_ZMM);
      if (enabled (X86_XSTATE_K) && tdep->k0_regnum >= 0)
	for (int i = tdep->k0_regnum; i < tdep->k0_regnum + 8; i++)
	  update (i, at.k (i), 8, X86_XSTATE_K);
      if (enabled (X86_XSTATE_ZMM))
	{
	  for (int i = 0; i < tdep->num_ymm_avx512_regs; i++)
	    update (tdep->ymm16h_regnum + i,
		    at.ymmh_avx512 (tdep->ymm16h_regnum + i), 16,
		    X86_XSTATE_ZMM);
	  for (int i = 0; i < tdep->num_xmm_avx512_regs; i++)
	    update (tdep->xmm16_regnum + i,
		    at.xmm_avx512 (tdep->xmm16_regnum + i), 16,
		    X86_XSTATE_ZMM);
	}
      if (enabled (X86_XSTATE_BNDREGS) && tdep->bnd0r_regnum >= 0)
	for (int i = tdep->bnd0r_regnum; i < tdep->bnd0r_regnum + 4; i++)
	  update (i, at.mpx (i), 16, X86_XSTATE_BNDREGS);
      if (enabled (X86_XSTATE_BNDCFG) && tdep->bnd0r_regnum >= 0)
	for (int i = tdep->bnd0r_regnum + 4; i < tdep->bnd0r_regnum + 6; i++)
	  update (i, at.mpx (i), 8, X86_XSTATE_BNDCFG);
      if (enabled (X86_XSTATE_AVX) && tdep->ymm0h_regnum >= 0)
	for (int i = 0; i < tdep->num_ymm_regs; i++)
	  update (tdep->ymm0h_regnum + i, at.avxh (tdep->ymm0h_regnum + i),
		  16, X86_XSTATE_AVX);
      if (enabled (X86_XSTATE_SSE))
	for (int i = I387_XMM0_REGNUM (tdep); i < I387_MXCSR_REGNUM (tdep);
	     i++)
	  update (i, fxsave_offset[i - st0], 16, X86_XSTATE_SSE);
      // True if either component is enabled, since both of them use mxcsr.
      if (enabled (X86_XSTATE_AVX | X86_XSTATE_SSE))
	{
	  vorn_byte raw[4];
	  regcache->raw_collect (I387_MXCSR_REGNUM (tdep), raw);
	  if (memcmp (raw, regs + FXSAVE_MXCSR_OFFSET, 4) != 0)
	    {
	      // If a vector register has already marked SSE or AVX, mxcsr is covered by that.
	      // Otherwise SSE is marked, so that the new value is not ignored as part of an initial
	      // component.
	      if ((changed & (X86_XSTATE_AVX | X86_XSTATE_SSE)) == 0)
		changed |= X86_XSTATE_SSE;
	      memcpy (regs + FXSAVE_MXCSR_OFFSET, raw, 4);
	    }
	}
      if (enabled (X86_XSTATE_X87))
	for (int i = st0; i < I387_FCTRL_REGNUM (tdep); i++)
	  update (i, fxsave_offset[i - st0], 10, X86_XSTATE_X87);
      break;

    case XSAVE_CLASS_PKRU:
      // The cases for a single register end with break and not return, unlike those in
      // i387_supply_xsave: the header still has to be updated at the end.
      update (regnum, at.pkru (), 4, X86_XSTATE_PKRU);
      break;
    case XSAVE_CLASS_ZMM_H:
      update (regnum, at.zmmh (regnum), 32,
	      X86_XSTATE_ZMM_H | X86_XSTATE_ZMM);
      break;
    case XSAVE_CLASS_K:
      update (regnum, at.k (regnum), 8, X86_XSTATE_K);
      break;
    case XSAVE_CLASS_YMMH_AVX512:
      update (regnum, at.ymmh_avx512 (regnum), 16, X86_XSTATE_ZMM);
      break;
    case XSAVE_CLASS_XMM_AVX512:
      update (regnum, at.xmm_avx512 (regnum), 16, X86_XSTATE_ZMM);
      break;
    case XSAVE_CLASS_YMMH:
      update (regnum, at.avxh (regnum), 16, X86_XSTATE_AVX);
      break;
    case XSAVE_CLASS_MPX:
      if (regnum < tdep->bnd0r_regnum + 4)
	update (regnum, at.mpx (regnum), 16, X86_XSTATE_BNDREGS);
      else
	{
	  // The configuration registers are stored without a comparison, so writing one marks the
	  // component as in use even if the value is unchanged.
	  regcache->raw_collect (regnum, regs + at.mpx (regnum));
	  changed |= X86_XSTATE_BNDCFG;
	}
      break;
    case XSAVE_CLASS_SSE:
      update (regnum, fxsave_offset[regnum - st0], 16, X86_XSTATE_SSE);
      break;
    case XSAVE_CLASS_X87:
      update (regnum, fxsave_offset[regnum - st0], 10, X86_XSTATE_X87);
      break;
    default:
      internal_error (_("invalid i387 regclass"));
    }

  if (regnum == I387_MXCSR_REGNUM (tdep))
    {
      vorn_byte raw[4];
      regcache->raw_collect (regnum, raw);
      if (memcmp (raw, regs + FXSAVE_MXCSR_OFFSET, 2) != 0)
	{
	  // Components already in use keep their bits, which leaves the header as it was. If neither
	  // SSE nor AVX is in use, SSE is chosen: with both bits clear, i387_supply_xsave would give
	  // back the initial value in place of the one written.
	  uint64_t bits = initial & (X86_XSTATE_AVX | X86_XSTATE_SSE);
	  changed |= bits != 0 ? bits : X86_XSTATE_SSE;
	  memcpy (regs + FXSAVE_MXCSR_OFFSET, raw, 2);
	}
    }

  /* The control registers other than mxcsr.  */
  for (int i = I387_FCTRL_REGNUM (tdep); i < I387_XMM0_REGNUM (tdep); i++)
    if (regnum == -1 || regnum == i)
      {
	vorn_byte *p = regs + fxsave_offset[i - st0];
	if (!i387_short_field_p (tdep, i))
	  {
	    // fioff and fooff are copied at their full register size, without the narrowing the other
	    // control fields need.
	    update (i, fxsave_offset[i - st0], register_size (vornarch, i),
		    X86_XSTATE_X87);
	    continue;
	  }
	// The old bytes are saved because the new ones are known only after collect_short_field has
	// merged fop or abridged the tag. Comparing the register with the image directly would report
	// a difference for a full tag word that abridges to the same byte.
	vorn_byte old[2] = { p[0], p[1] };
	collect_short_field (regcache, tdep, i, p, true);
	if (memcmp (old, p, 2) != 0)
	  changed |= X86_XSTATE_X87;
      }

  // Bits are only added and never cleared, so a component that was in use stays so even if its
  // registers now hold their initial values. With nothing changed the header is left alone.
  if (changed != 0)
    store_unsigned_integer (regs + XSAVE_XSTATE_BV_OFFSET, 8, byte_order,
			    initial | changed);
}

/* "info float".  */

/* Print the 80-bit value RAW with its description after the hex
   bytes.  */

static void
print_i387_value (struct vornarch *vornarch, const vorn_byte *raw,
		  struct ui_file *file)
{
  struct type *type = i387_ext_type (vornarch);
  std::string str = target_float_to_string (raw, type, " %-+27.19g");
  vorn_printf (file, "%s", str.c_str ());
}

static void
print_i387_ext (struct vornarch *vornarch, const vorn_byte *raw,
		struct ui_file *file)
{
  int sign = raw[9] & 0x80;
  int integer = raw[7] & 0x80;
  // The parts are those i387_tag looks at: a 15-bit exponent and the explicit integer bit. The
  // fraction is split into the 31 bits below the integer bit and the low 32 bits.
  unsigned exponent = ((raw[9] & 0x7f) << 8) | raw[8];
  unsigned long fraction_hi = extract_unsigned_integer (raw + 4, 4,
							BFD_ENDIAN_LITTLE)
			      & 0x7fffffff;
  unsigned long fraction_lo = extract_unsigned_integer (raw, 4,
							BFD_ENDIAN_LITTLE);

  // Infinities and NaNs need the integer bit. The top fraction bit, 0x40000000 here, separates
  // quiet from signalling NaNs, and the indefinite value is the negative quiet NaN with no other
  // fraction bit set, so it has to be tested before the general QNaN case.
  if (exponent == 0x7fff && integer)
    {
      if (fraction_hi == 0 && fraction_lo == 0)
	vorn_printf (file, " %cInf", sign ? '-' : '+');
      else if (sign && fraction_hi == 0x40000000 && fraction_lo == 0)
	vorn_puts (" Real Indefinite (QNaN)", file);
      else if ((fraction_hi & 0x40000000) != 0)
	vorn_puts (" QNaN", file);
      else
	vorn_puts (" SNaN", file);
    }
  else if (exponent < 0x7fff && exponent > 0 && integer)
    print_i387_value (vornarch, raw, file);
  else if (exponent == 0)
    {
      // The value is printed for zeros too, which get no further label.
      print_i387_value (vornarch, raw, file);
      if (integer)
	vorn_puts (" Pseudo-denormal", file);
      else if (fraction_hi != 0 || fraction_lo != 0)
	vorn_puts (" Denormal", file);
    }
  else
    vorn_puts (" Unsupported", file);
}

/* A control value, or "<unavailable>".  */

static void
print_hex_or_unavailable (struct ui_file *file, bool available,
			  ULONGEST value, int digits)
{
  if (available)
    vorn_puts (hex_string_custom (value, digits), file);
  else
    vorn_puts ("<unavailable>", file);
}

static void
print_i387_status_word (bool available, unsigned status,
			struct ui_file *file)
{
  vorn_puts ("Status Word:         ", file);
  if (!available)
    {
      vorn_puts ("<unavailable>\n", file);
      return;
    }

  vorn_printf (file, "%s", hex_string_custom (status, 4));
  vorn_puts ("  ", file);
  static const char *const exceptions[] = { "IE", "DE", "ZE", "OE", "UE",
					    "PE" };
  // A flag that is clear prints as two blanks so that the columns stay aligned. Bits 0 to 5 are
  // the exception flags in the order of the table.
  for (int i = 0; i < 6; i++)
    vorn_printf (file, " %s", (status & (1u << i)) ? exceptions[i] : "  ");
  vorn_puts ("  ", file);
  vorn_printf (file, " %s", (status & 0x0080) ? "ES" : "  ");
  vorn_puts ("  ", file);
  vorn_printf (file, " %s", (status & 0x0040) ? "SF" : "  ");
  vorn_puts ("  ", file);
  vorn_printf (file, " %s", (status & 0x0100) ? "C0" : "  ");
  vorn_printf (file, " %s", (status & 0x0200) ? "C1" : "  ");
  vorn_printf (file, " %s", (status & 0x0400) ? "C2" : "  ");
  vorn_printf (file, " %s", (status & 0x4000) ? "C3" : "  ");
  vorn_puts ("\n", file);
  // TOP is bits 11 to 13: a status word of 0x3800 shows as TOP 7.
  vorn_printf (file, "                       TOP: %d\n",
	       (int) ((status >> 11) & 7));
}

static void
print_i387_control_word (bool available, unsigned control,
			 struct ui_file *file)
{
  vorn_puts ("Control Word:        ", file);
  if (!available)
    {
      vorn_puts ("<unavailable>\n", file);
      return;
    }

  vorn_printf (file, "%s", hex_string_custom (control, 4));
  vorn_puts ("  ", file);
  static const char *const masks[] = { "IM", "DM", "ZM", "OM", "UM", "PM" };
  for (int i = 0; i < 6; i++)
    vorn_printf (file, " %s", (control & (1u << i)) ? masks[i] : "  ");
  vorn_puts ("\n", file);

  vorn_puts ("                       PC: ", file);
  static const char *const precision[] = {
    "Single Precision (24-bits)\n", "Reserved\n",
    "Double Precision (53-bits)\n", "Extended Precision (64-bits)\n",
  };
  // Bits 8 and 9 select the precision and bits 10 and 11 the rounding. The initial control word
  // 0x037f thus shows all six masks, extended precision and round to nearest.
  vorn_puts (precision[(control >> 8) & 3], file);

  vorn_puts ("                       RC: ", file);
  static const char *const rounding[] = {
    "Round to nearest\n", "Round down\n", "Round up\n",
    "Round toward zero\n",
  };
  vorn_puts (rounding[(control >> 10) & 3], file);
}

void
i387_print_float_info (struct vornarch *vornarch, struct ui_file *file,
		       frame_info_ptr frame, const char *args)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  vorn_assert (vornarch == get_frame_arch (frame));

  // Pairs a value with whether it could be read, so that one missing register prints as
  // unavailable and the rest of the report still appears.
  struct control_value
  {
    ULONGEST value = 0;
    bool available = false;
  };
  auto read = [&] (int regnum)
    {
      control_value v;
      v.available = read_frame_register_unsigned (frame, regnum, &v.value);
      return v;
    };
  control_value fctrl = read (I387_FCTRL_REGNUM (tdep));
  control_value fstat = read (I387_FSTAT_REGNUM (tdep));
  control_value ftag = read (I387_FTAG_REGNUM (tdep));
  control_value fiseg = read (I387_FISEG_REGNUM (tdep));
  control_value fioff = read (I387_FIOFF_REGNUM (tdep));
  control_value foseg = read (I387_FOSEG_REGNUM (tdep));
  control_value fooff = read (I387_FOOFF_REGNUM (tdep));
  control_value fop = read (I387_FOP_REGNUM (tdep));

  // Without fstat there is no TOP, and physical registers cannot be matched to st numbers, so the
  // register list is left out and only the control values below are printed.
  if (fstat.available)
    {
      int top = (fstat.value >> 11) & 7;

      for (int fpreg = 7; fpreg >= 0; fpreg--)
	{
	  // -1 means that the tag word is unavailable. The raw bytes are still shown then, but not
	  // decoded.
	  int tag = -1;

	  vorn_printf (file, "%sR%d: ", fpreg == top ? "=>" : "  ", fpreg);

	  if (ftag.available)
	    {
	      tag = (ftag.value >> (fpreg * 2)) & 3;
	      static const char *const tags[] = { "Valid   ", "Zero    ",
						  "Special ", "Empty   " };
	      vorn_puts (tags[tag], file);
	    }
	  else
	    vorn_puts ("Unknown ", file);

	  // The same translation as in i387_full_tag: the list is in physical order from R7 down,
	  // while the frame's registers are numbered relative to TOP. With TOP 5, R6 is st1.
	  int regnum = (fpreg + 8 - top) % 8 + I387_ST0_REGNUM (tdep);
	  struct value *regval = value_of_register (regnum, frame);
	  if (value_entirely_available (regval))
	    {
	      const vorn_byte *raw = value_contents (regval).data ();
	      vorn_puts ("0x", file);
	      // The bytes are little-endian, so they are printed from the last one down to read as one
	      // number.
	      for (int i = 9; i >= 0; i--)
		vorn_printf (file, "%02x", raw[i]);
	      // An empty register can hold leftovers, so only its raw bytes are printed.
	      if (tag != -1 && tag != 3)
		print_i387_ext (vornarch, raw, file);
	    }
	  else
	    vorn_puts ("<unavailable>", file);

	  vorn_puts ("\n", file);
	}
    }

  vorn_puts ("\n", file);
  print_i387_status_word (fstat.available, fstat.value, file);
  print_i387_control_word (fctrl.available, fctrl.value, file);

  vorn_puts ("Tag Word:            ", file);
  print_hex_or_unavailable (file, ftag.available, ftag.value, 4);
  vorn_puts ("\n", file);

  vorn_puts ("Instruction Pointer: ", file);
  print_hex_or_unavailable (file, fiseg.available, fiseg.value, 2);
  vorn_puts (":", file);
  print_hex_or_unavailable (file, fioff.available, fioff.value, 8);
  vorn_puts ("\n", file);

  vorn_puts ("Operand Pointer:     ", file);
  print_hex_or_unavailable (file, foseg.available, foseg.value, 2);
  vorn_puts (":", file);
  print_hex_or_unavailable (file, fooff.available, fooff.value, 8);
  vorn_puts ("\n", file);

  vorn_puts ("Opcode:              ", file);
  // The register holds only the low 11 bits of the opcode, so the fixed upper bits 11011 are put
  // back: 0x1c0 prints as 0xd9c0. Zero is printed as zero and not as 0xd800.
  print_hex_or_unavailable (file, fop.available,
			    fop.value ? (fop.value | 0xd800) : 0, 4);
  vorn_puts ("\n", file);
}

/* Conversions.  */

int
i387_convert_register_p (struct vornarch *vornarch, int regnum,
			 struct type *type)
{
  // The types are compared by address, so only the architecture's own i387_ext_type object counts
  // as the hardware type.
  if (i386_fp_regnum_p (vornarch, regnum))
    {
      /* Floating point registers must be converted unless we are
	 accessing them in their hardware type or TYPE is not float.  */
      if (type == i387_ext_type (vornarch)
	  || type->code () != TYPE_CODE_FLT)
	return 0;
      return 1;
    }
  return 0;
}

int
i387_register_to_value (frame_info_ptr frame, int regnum, struct type *type,
			vorn_byte *to, int *optimizedp, int *unavailablep)
{
  struct vornarch *vornarch = get_frame_arch (frame);
  vorn_assert (i386_fp_regnum_p (vornarch, regnum));

  // Both flags are cleared before the early return, since the caller may look at them when the
  // result is 0. TO is not written in that case.
  if (type->code () != TYPE_CODE_FLT)
    {
      warning (_("Cannot convert floating-point register value "
		 "to non-floating-point type."));
      *optimizedp = *unavailablep = 0;
      return 0;
    }

  vorn_byte from[I386_MAX_REGISTER_SIZE];
  // The buffer has room for the largest register, but the view is cut to this register's size so
  // that only its own bytes are requested. On failure the flags are left as this call set them.
  if (!get_frame_register_bytes (frame, regnum, 0,
				 vorn::make_array_view (from,
							register_size
							  (vornarch, regnum)),
				 optimizedp, unavailablep))
    return 0;

  // The conversion goes from the 80-bit format to TYPE, so a narrower type such as double can lose
  // precision.
  target_float_convert (from, i387_ext_type (vornarch), to, type);
  *optimizedp = *unavailablep = 0;
  return 1;
}

void
i387_value_to_register (frame_info_ptr frame, int regnum, struct type *type,
			const vorn_byte *from)
{
  struct vornarch *vornarch = get_frame_arch (frame);
  vorn_assert (i386_fp_regnum_p (vornarch, regnum));

  // Nothing is written to the register in this case.
  if (type->code () != TYPE_CODE_FLT)
    {
      warning (_("Cannot convert non-floating-point type "
		 "to floating-point register value."));
      return;
    }

  vorn_byte to[I386_MAX_REGISTER_SIZE];
  // The value is widened to the full register format first, because put_frame_register stores the
  // whole register.
  target_float_convert (from, type, to, i387_ext_type (vornarch));
  put_frame_register (frame, regnum, to);
}

void
i387_return_value (struct vornarch *vornarch, struct regcache *regcache)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  ULONGEST fstat;

  /* TOP 7, st0 valid and every other register empty, as after a
     return of one value from a function that found the stack
     empty.  */
  regcache_raw_read_unsigned (regcache, I387_FSTAT_REGNUM (tdep), &fstat);
  // An OR is enough to set TOP to 7, as all three of its bits are ones; the other status bits keep
  // their values.
  fstat |= (7 << 11);
  regcache_raw_write_unsigned (regcache, I387_FSTAT_REGNUM (tdep), fstat);
  // Bits 14 and 15 are the tag of R7, which is st0 with TOP 7. They are 0 for valid, and the other
  // seven registers have 3 for empty. The contents of st0 are not written here.
  regcache_raw_write_unsigned (regcache, I387_FTAG_REGNUM (tdep), 0x3fff);
}

void
i387_reset_bnd_regs (struct vornarch *vornarch, struct regcache *regcache)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  // Only the four bound registers are zeroed; the two configuration registers that follow them are
  // left as they are.
  if (tdep->bnd0r_regnum > 0)
    for (int i = 0; i < 4; i++)
      regcache->raw_write (tdep->bnd0r_regnum + i, zero);
}
