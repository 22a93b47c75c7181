// Fuzz entry of the call-frame reader.  The input is a flags byte (bit 0:
// the GPU architecture), the address of .eh_frame (8 bytes, little
// endian), an .eh_frame and a .debug_frame section (each after a 4-byte
// little-endian length), and then up to four addresses of 8 bytes.  The
// sections replace those of a small object file; at each address the
// CFA rule is fetched as compiled expressions do, and a frame there is
// unwound over memory that reads as a pattern: its id, its kind, every
// register of its caller, and the caller itself.

#include "vorn/defs.h"

#include <cstddef>
#include <cstdint>

#include "vorn/dwarf2/frame.h"
#include "vorn/dwarf2/read.h"
#include "vorn/value.h"
#include "tests/vorn/dwarf2_fakes.h"
#include "tests/vorn/dwarf2_fuzz_support.h"

using namespace dwarf2_fakes;

namespace {

/* Memory where every read succeeds: the 8-byte word at A holds
   0x1000 + (A & 0xff8), so that saved return addresses land in the
   seeds' functions now and then.  */
struct pattern_memory final : public target_ops
{
  enum strata stratum () const override { return file_stratum; }
  const target_info &info () const override
  {
    static const target_info info = { "pattern", "Pattern memory", "" };
    return info;
  }
  enum target_xfer_status xfer_partial (enum target_object object,
					const char *, vorn_byte *readbuf,
					const vorn_byte *, ULONGEST offset,
					ULONGEST len,
					ULONGEST *xfered_len) override
  {
    if (object != TARGET_OBJECT_MEMORY || readbuf == nullptr)
      return TARGET_XFER_E_IO;
    for (ULONGEST i = 0; i < len; i++)
      {
	CORE_ADDR a = offset + i;
	readbuf[i] = (0x1000 + (a & 0xff8)) >> (8 * (a & 7));
      }
    *xfered_len = len;
    return TARGET_XFER_OK;
  }
};

/* The little-endian value of the 8 bytes at P.  */
ULONGEST
le64 (const uint8_t *p)
{
  ULONGEST v = 0;
  for (int i = 7; i >= 0; i--)
    v = (v << 8) | p[i];
  return v;
}

/* What is read of a frame at PC: the CFA rule, then the frame's id and
   kind, the registers of its caller and its caller.  */
void
unwind_at (vornarch *arch, CORE_ADDR pc)
{
  int regnum;
  LONGEST offset;
  CORE_ADDR text_offset;
  const vorn_byte *start, *end;
  try
    {
      dwarf2_fetch_cfa_info (arch, pc, nullptr, &regnum, &offset,
			     &text_offset, &start, &end);
    }
  catch (const vorn_exception_error &)
    {
    }

  reg_map regs;
  for (int r = 0; r < NUM_REGS; r++)
    regs[r].bytes = le_bytes (0x7ff000 + r * 0x100, 16);
  regs[PC_REGNUM].bytes = le_bytes (pc);
  fake_frames frames (arch, { regs, regs, reg_map () }, false);
  scoped_value_mark mark;
  try
    {
      frame_info_ptr frame = frames.frame ();
      get_frame_type (frame);
      get_frame_id (frame);
      for (int r = 0; r < NUM_REGS; r++)
	try
	  {
	    value_contents_for_printing (frame_unwind_register_value (frame,
								       r));
	  }
	catch (const vorn_exception_error &)
	  {
	  }
      dwarf2_frame_cfa (frame);
      get_prev_frame (frame);
    }
  catch (const vorn_exception_error &)
    {
    }
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  static vorn_bfd_ref_ptr abfd
    = dwarf2_fuzz::start (VORN_DWARF2_FRAME_FUZZ_TEMPLATE);
  static pattern_memory *memory = [] ()
    {
      auto *m = new pattern_memory;
      current_inferior ()->push_target (m);
      return m;
    } ();
  (void) memory;
  if (size < 9)
    return 0;
  vornarch *arch = cfi_arch ((data[0] & 1) != 0);
  ULONGEST eh_frame_vma = le64 (data + 1);
  dwarf2_fuzz::slices in (data + 9, size - 9);
  const dwarf2_fuzz::slice *eh_frame = in.next (), *debug_frame = in.next ();
  if (debug_frame == nullptr)
    return 0;

  objfile *objf = dwarf2_fuzz::make_objfile (abfd);
  objf->per_bfd->vornarch = arch;
  dwarf2_has_info (objf, nullptr);
  dwarf2_per_bfd *per_bfd = get_dwarf2_per_objfile (objf)->per_bfd;
  eh_frame->use (&per_bfd->eh_frame);
  debug_frame->use (&per_bfd->frame);
  bfd_set_section_vma (bfd_get_section_by_name (abfd.get (), ".eh_frame"),
		       eh_frame_vma);

  {
    fake_thread thread (1);
    for (size_t i = 0; i < 4 && i * 8 + 8 <= in.size (); i++)
      unwind_at (arch, le64 (in.data () + i * 8));
  }
  objf->unlink ();
  return 0;
}
