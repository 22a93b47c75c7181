// The x87, SSE and AVX state of x86 processes: the FSAVE, FXSAVE and
// XSAVE images and their layouts, the routines that move registers
// between them and a register cache, "info float", and the conversion of
// x87 registers to other floating types.
#pragma once

#include <cstdint>

#include "vorn/defs.h"
#include "vorn/frame.h"

struct regcache;
struct ui_file;
struct type;

/* Where the extended components lie in one XSAVE image (standard
   format).  The processor decides: the offsets differ between makers,
   so a live process takes them from the processor itself and a core from
   the size of its image.  An offset of 0 means the component is not in
   the image.  */
struct x86_xsave_layout
{
  int sizeof_xsave = 0;
  int avx_offset = 0;
  int bndregs_offset = 0;
  int bndcfg_offset = 0;
  int k_offset = 0;
  int zmm_h_offset = 0;
  int zmm_offset = 0;
  int pkru_offset = 0;

  bool operator== (const x86_xsave_layout &other) const = default;
};

/* The largest image of the fixed layout.  */
constexpr int X86_XSTATE_MAX_SIZE = 2696;

/* The legacy region and the XSAVE header: the smallest XSAVE image.  */
constexpr int X86_XSTATE_SSE_SIZE = 576;

/* The layout with the offsets most processors use, for the components of
   XCR0.  */
extern x86_xsave_layout i387_fixed_xsave_layout (uint64_t xcr0);

/* The layout this host's processor reports for the components of XCR0,
   or the fixed one when it reports none.  */
extern x86_xsave_layout i387_host_xsave_layout (uint64_t xcr0);

/* The layout of an image of SIZE bytes holding the components of XCR0:
   the host's when its size is that, else the known layout of that size,
   else the fixed one (whose size then differs from SIZE, which callers
   check).  */
extern x86_xsave_layout i387_guess_xsave_layout (uint64_t xcr0, size_t size);

/* The image size that XCR0 needs in LAYOUT's offsets.  */
extern int i387_xsave_layout_size (const x86_xsave_layout &layout);

/* Move registers between a register cache and an image.  REGNUM -1
   means every register the routine handles; a null image given to a
   supply routine (FSAVE and FXSAVE) marks the registers unavailable.  */
extern void i387_supply_fsave (struct regcache *regcache, int regnum,
			       const void *fsave);
extern void i387_collect_fsave (const struct regcache *regcache, int regnum,
				void *fsave);
extern void i387_supply_fxsave (struct regcache *regcache, int regnum,
				const void *fxsave);
extern void i387_collect_fxsave (const struct regcache *regcache, int regnum,
				 void *fxsave);

/* The XSAVE routines take the image's layout; without one, the host's
   layout for the architecture's components (the image of a live
   process).  GCORE set builds the image of a core file from scratch.  */
extern void i387_supply_xsave (struct regcache *regcache, int regnum,
			       const void *xsave);
extern void i387_supply_xsave (struct regcache *regcache, int regnum,
			       const void *xsave,
			       const x86_xsave_layout &layout);
extern void i387_collect_xsave (const struct regcache *regcache, int regnum,
				void *xsave, int gcore);
extern void i387_collect_xsave (const struct regcache *regcache, int regnum,
				void *xsave, int gcore,
				const x86_xsave_layout &layout);

/* The components of the architecture that the image holds in their
   initial state.  */
extern uint64_t i387_xsave_get_clear_bv (struct vornarch *vornarch,
					 const void *xsave);

/* The x87 tag (0 valid, 1 zero, 2 special) of an 80-bit value.  */
extern int i387_tag (const vorn_byte *raw);

/* "info float".  */
extern void i387_print_float_info (struct vornarch *vornarch,
				   struct ui_file *file,
				   frame_info_ptr frame, const char *args);

/* Conversion of x87 stack registers holding a value of another floating
   type.  */
extern int i387_convert_register_p (struct vornarch *vornarch, int regnum,
				    struct type *type);
extern int i387_register_to_value (frame_info_ptr frame, int regnum,
				   struct type *type, vorn_byte *to,
				   int *optimizedp, int *unavailablep);
extern void i387_value_to_register (frame_info_ptr frame, int regnum,
				    struct type *type, const vorn_byte *from);

/* Make the x87 stack look as after a return of one value in st0.  */
extern void i387_return_value (struct vornarch *vornarch,
			       struct regcache *regcache);

/* Put the MPX bound registers in their initial state.  */
extern void i387_reset_bnd_regs (struct vornarch *vornarch,
				 struct regcache *regcache);
