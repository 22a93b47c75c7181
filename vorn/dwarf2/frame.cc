// Call-frame information: CIEs and FDEs read from .eh_frame and
// .debug_frame into a sorted table per object file, the CFA programs that
// give one row of register rules, and the unwinders that use them.

#include "vorn/defs.h"
#include "vorn/dwarf2/frame.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include <bfd.h>
#include "vorn/cli/cli-decode.h"
#include "vorn/command.h"
#include "vorn/complaints.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/expr.h"
#include "vorn/dwarf2/frame-tailcall.h"
#include "vorn/dwarf2/loc.h"
#include "vorn/dwarf2/read.h"
#include "vorn/findvar.h"
#include "vorn/frame-base.h"
#include "vorn/frame-unwind.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/record-btrace.h"
#include "vorn/regcache.h"
#include "vorn/symtab.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vorn_bfd.h"
#include "vorn/vornarch.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_obstack.h"

/* The address-space form of DW_CFA_def_cfa, in the vendor range.  */
constexpr vorn_byte DW_CFA_def_aspace_cfa = 0x30;

/* The most register columns one row may have: more than any
   architecture's DWARF registers (the GPU has about 4k), so a corrupt
   column cannot make a row of billions of entries.  */
constexpr ULONGEST DWARF2_FRAME_MAX_COLUMNS = 65536;

struct comp_unit;

/* One Common Information Entry.  */
struct dwarf2_cie
{
  comp_unit *unit;
  ULONGEST cie_pointer;
  ULONGEST code_alignment_factor;
  LONGEST data_alignment_factor;
  ULONGEST return_address_register;
  const vorn_byte *initial_instructions;
  const vorn_byte *end;
  const char *augmentation;
  vorn_byte encoding;
  int addr_size;
  int ptr_size;
  unsigned char saw_z_augmentation;
  unsigned char signal_frame;
  unsigned char version;
  unsigned char segment_size;
};

/* One Frame Description Entry.  */
struct dwarf2_fde
{
  dwarf2_cie *cie;
  CORE_ADDR initial_location;
  CORE_ADDR address_range;
  const vorn_byte *instructions;
  const vorn_byte *end;
  unsigned char eh_frame_p;
};

typedef std::vector<dwarf2_fde *> dwarf2_fde_table;
typedef std::unordered_map<ULONGEST, dwarf2_cie *> dwarf2_cie_table;

/* The frame information of one object file.  */
struct comp_unit
{
  explicit comp_unit (struct objfile *objf) : abfd (objf->obfd.get ()) {}

  bfd *abfd;
  const vorn_byte *dwarf_frame_buffer = nullptr;
  bfd_size_type dwarf_frame_size = 0;
  asection *dwarf_frame_section = nullptr;
  CORE_ADDR dbase = 0;
  CORE_ADDR tbase = 0;
  dwarf2_fde_table fde_table;
  auto_obstack obstack;
};

static const registry<bfd>::key<comp_unit> dwarf2_frame_bfd_data;
static const registry<objfile>::key<comp_unit> dwarf2_frame_objfile_data;

enum eh_frame_type
{
  EH_CIE_TYPE_ID = 1 << 0,
  EH_FDE_TYPE_ID = 1 << 1,
  EH_CIE_OR_FDE_TYPE_ID = EH_CIE_TYPE_ID | EH_FDE_TYPE_ID,
};

/* Architecture hooks.  */

struct dwarf2_frame_ops
{
  dwarf2_frame_init_reg_ftype *init_reg = dwarf2_frame_default_init_reg;
  dwarf2_frame_signal_frame_p_ftype *signal_frame_p = nullptr;
  dwarf2_frame_adjust_regnum_ftype *adjust_regnum = nullptr;
};

static const registry<vornarch>::key<dwarf2_frame_ops> dwarf2_frame_data;

bool dwarf2_frame_unwinders_enabled_p = true;

static dwarf2_frame_ops *
get_frame_ops (struct vornarch *arch)
{
  dwarf2_frame_ops *ops = dwarf2_frame_data.get (arch);
  if (ops == nullptr)
    ops = dwarf2_frame_data.emplace (arch);
  return ops;
}

void
dwarf2_frame_default_init_reg (struct vornarch *arch, int regnum,
			       struct dwarf2_frame_state_reg *reg,
			       const frame_info_ptr &this_frame)
{
  if (regnum == vornarch_pc_regnum (arch))
    reg->how = DWARF2_FRAME_REG_RA;
  else if (regnum == vornarch_sp_regnum (arch))
    reg->how = DWARF2_FRAME_REG_CFA;
}

void
dwarf2_frame_set_init_reg (struct vornarch *arch,
			   dwarf2_frame_init_reg_ftype *init_reg)
{
  get_frame_ops (arch)->init_reg = init_reg;
}

void
dwarf2_frame_set_signal_frame_p
  (struct vornarch *arch, dwarf2_frame_signal_frame_p_ftype *signal_frame_p)
{
  get_frame_ops (arch)->signal_frame_p = signal_frame_p;
}

void
dwarf2_frame_set_adjust_regnum
  (struct vornarch *arch, dwarf2_frame_adjust_regnum_ftype *adjust_regnum)
{
  get_frame_ops (arch)->adjust_regnum = adjust_regnum;
}

static ULONGEST
dwarf2_frame_adjust_regnum (struct vornarch *arch, ULONGEST regnum,
			    int eh_frame_p)
{
  dwarf2_frame_ops *ops = get_frame_ops (arch);
  if (ops->adjust_regnum == nullptr)
    return regnum;
  return ops->adjust_regnum (arch, regnum, eh_frame_p);
}

/* Rows of register rules.  */

enum cfa_how_kind
{
  CFA_UNSET,
  CFA_REG_OFFSET,
  CFA_EXP,
};

struct dwarf2_frame_state_reg_info
{
  dwarf2_frame_state_reg_info () = default;

  /* A copy of the rules and the CFA, without the remembered rows.  */
  dwarf2_frame_state_reg_info (const dwarf2_frame_state_reg_info &src)
    : reg (src.reg), cfa_offset (src.cfa_offset), cfa_reg (src.cfa_reg),
      cfa_aspace (src.cfa_aspace), cfa_how (src.cfa_how),
      cfa_exp (src.cfa_exp)
  {
  }

  dwarf2_frame_state_reg_info &
  operator= (const dwarf2_frame_state_reg_info &src)
  {
    reg = src.reg;
    cfa_offset = src.cfa_offset;
    cfa_reg = src.cfa_reg;
    cfa_aspace = src.cfa_aspace;
    cfa_how = src.cfa_how;
    cfa_exp = src.cfa_exp;
    return *this;
  }

  /* Make room for column REGNUM; new columns are UNSPECIFIED.  */
  void alloc_regs (ULONGEST regnum)
  {
    if (regnum >= DWARF2_FRAME_MAX_COLUMNS)
      error (_("Invalid CFI: register column %s is out of range."),
	     pulongest (regnum));
    if (regnum >= reg.size ())
      reg.resize (regnum + 1);
  }

  std::vector<dwarf2_frame_state_reg> reg;
  LONGEST cfa_offset = 0;
  ULONGEST cfa_reg = 0;
  ULONGEST cfa_aspace = 0;
  enum cfa_how_kind cfa_how = CFA_UNSET;
  const vorn_byte *cfa_exp = nullptr;

  /* The next older remembered row.  */
  std::unique_ptr<dwarf2_frame_state_reg_info> prev;
};

/* The state of the CFA-program interpreter.  */
struct dwarf2_frame_state
{
  dwarf2_frame_state (CORE_ADDR pc_, struct dwarf2_cie *cie)
    : pc (pc_), data_align (cie->data_alignment_factor),
      code_align (cie->code_alignment_factor),
      retaddr_column (cie->return_address_register)
  {
  }

  dwarf2_frame_state_reg_info regs;
  CORE_ADDR pc;
  dwarf2_frame_state_reg_info initial;
  LONGEST data_align;
  ULONGEST code_align;
  ULONGEST retaddr_column;
  bool armcc_cfa_offsets_sf = false;
  bool armcc_cfa_offsets_reversed = false;
};

/* Pointer encodings.  */

static CORE_ADDR
read_encoded_value (comp_unit *unit, vorn_byte encoding, int ptr_len,
		    const vorn_byte *buf, const vorn_byte *buf_end,
		    unsigned int *bytes_read_ptr, CORE_ADDR func_base)
{
  ptrdiff_t offset;
  CORE_ADDR base;

  if (encoding & DW_EH_PE_indirect)
    error (_("Unsupported encoding: DW_EH_PE_indirect"));

  *bytes_read_ptr = 0;

  switch (encoding & 0x70)
    {
    case DW_EH_PE_absptr:
      base = 0;
      break;
    case DW_EH_PE_pcrel:
      base = bfd_section_vma (unit->dwarf_frame_section);
      base += (buf - unit->dwarf_frame_buffer);
      break;
    case DW_EH_PE_datarel:
      base = unit->dbase;
      break;
    case DW_EH_PE_textrel:
      base = unit->tbase;
      break;
    case DW_EH_PE_funcrel:
      base = func_base;
      break;
    case DW_EH_PE_aligned:
      base = 0;
      offset = buf - unit->dwarf_frame_buffer;
      if ((offset % ptr_len) != 0)
	{
	  *bytes_read_ptr = ptr_len - (offset % ptr_len);
	  buf += *bytes_read_ptr;
	}
      break;
    default:
      error (_("Invalid or unsupported encoding"));
    }

  if ((encoding & 0x07) == 0x00)
    {
      encoding |= (ptr_len == 2 ? DW_EH_PE_udata2
		   : ptr_len == 4 ? DW_EH_PE_udata4
		   : ptr_len == 8 ? DW_EH_PE_udata8 : 0xff);
      if ((encoding & 0x07) == 0x07)
	error (_("Unsupported address size"));
      if (bfd_get_sign_extend_vma (unit->abfd))
	encoding |= DW_EH_PE_signed;
    }

  /* Bounded like every read of the section.  */
  auto need = [&] (ptrdiff_t n)
  {
    if (buf > buf_end || buf_end - buf < n)
      error (_("Corrupt data: an encoded pointer runs past its entry"));
  };

  switch (encoding & 0x0f)
    {
    case DW_EH_PE_uleb128:
    case DW_EH_PE_sleb128:
      {
	const vorn_byte *end_buf = buf + std::min<ptrdiff_t> (10, buf_end - buf);
	uint64_t value;
	const vorn_byte *after
	  = (encoding & 0x0f) == DW_EH_PE_uleb128
	    ? safe_read_uleb128 (buf, end_buf, &value)
	    : safe_read_sleb128 (buf, end_buf, (int64_t *) &value);
	*bytes_read_ptr += after - buf;
	return base + value;
      }
    default:
      break;
    }

  static const struct
  {
    int format;
    int size;
    bool is_signed;
  } fixed_formats[] = {
    { DW_EH_PE_udata2, 2, false }, { DW_EH_PE_udata4, 4, false },
    { DW_EH_PE_udata8, 8, false }, { DW_EH_PE_sdata2, 2, true },
    { DW_EH_PE_sdata4, 4, true }, { DW_EH_PE_sdata8, 8, true },
  };
  enum bfd_endian order
    = bfd_big_endian (unit->abfd) ? BFD_ENDIAN_BIG : BFD_ENDIAN_LITTLE;
  for (const auto &f : fixed_formats)
    if (f.format == (encoding & 0x0f))
      {
	need (f.size);
	*bytes_read_ptr += f.size;
	if (f.is_signed)
	  return base + extract_signed_integer (buf, f.size, order);
	return base + extract_unsigned_integer (buf, f.size, order);
      }
  error (_("Invalid or unsupported encoding"));
}

/* CFA programs.  */

static void
dwarf2_restore_rule (struct vornarch *arch, ULONGEST reg_num,
		     struct dwarf2_frame_state *fs, int eh_frame_p)
{
  ULONGEST reg = dwarf2_frame_adjust_regnum (arch, reg_num, eh_frame_p);
  fs->regs.alloc_regs (reg);

  if (reg < fs->initial.reg.size ())
    fs->regs.reg[reg] = fs->initial.reg[reg];
  else
    fs->regs.reg[reg].how = DWARF2_FRAME_REG_UNSPECIFIED;

  if (fs->regs.reg[reg].how == DWARF2_FRAME_REG_UNSPECIFIED)
    {
      int regnum = reg <= INT_MAX ? dwarf_reg_to_regnum (arch, reg) : -1;
      if (regnum >= 0)
	complaint (_("incomplete CFI data; DW_CFA_restore unspecified\n"
		     "register %s (#%d) at %s"),
		   vornarch_register_name (arch, regnum), regnum,
		   paddress (arch, fs->pc));
    }
}

/* Set column REG of the current row to HOW, growing the row.  */

static dwarf2_frame_state_reg &
set_rule (dwarf2_frame_state *fs, ULONGEST reg,
	  enum dwarf2_frame_reg_rule how)
{
  fs->regs.alloc_regs (reg);
  dwarf2_frame_state_reg &rule = fs->regs.reg[reg];
  rule.how = how;
  return rule;
}

static const vorn_byte *
execute_cfa_program (struct dwarf2_fde *fde, const vorn_byte *insn_ptr,
		     const vorn_byte *insn_end, struct vornarch *arch,
		     CORE_ADDR pc, struct dwarf2_frame_state *fs,
		     CORE_ADDR text_offset)
{
  int eh_frame_p = fde->eh_frame_p;
  unsigned int bytes_read;
  enum bfd_endian byte_order = vornarch_byte_order (arch);

  auto fixed = [&] (int size) -> ULONGEST
  {
    if (insn_end - insn_ptr < size)
      error (_("Corrupt CFI: an operand runs past the program"));
    ULONGEST value = extract_unsigned_integer (insn_ptr, size, byte_order);
    insn_ptr += size;
    return value;
  };
  auto uleb = [&] () -> uint64_t
  {
    uint64_t value;
    insn_ptr = safe_read_uleb128 (insn_ptr, insn_end, &value);
    return value;
  };
  auto sleb = [&] () -> int64_t
  {
    int64_t value;
    insn_ptr = safe_read_sleb128 (insn_ptr, insn_end, &value);
    return value;
  };
  /* An offset of V data-alignment factors; a corrupt operand wraps
     instead of overflowing.  */
  auto factored = [&] (ULONGEST v) -> LONGEST
  {
    return (LONGEST) (v * (ULONGEST) fs->data_align);
  };
  /* A block of LEN bytes must lie within the program.  */
  auto block = [&] (uint64_t len) -> const vorn_byte *
  {
    if ((uint64_t) (insn_end - insn_ptr) < len)
      error (_("Corrupt CFI: an expression runs past the program"));
    const vorn_byte *start = insn_ptr;
    insn_ptr += len;
    return start;
  };

  while (insn_ptr < insn_end && fs->pc <= pc)
    {
      vorn_byte insn = *insn_ptr++;
      uint64_t utmp, reg;
      int64_t offset;

      if ((insn & 0xc0) == DW_CFA_advance_loc)
	fs->pc += (insn & 0x3f) * fs->code_align;
      else if ((insn & 0xc0) == DW_CFA_offset)
	{
	  reg = dwarf2_frame_adjust_regnum (arch, insn & 0x3f, eh_frame_p);
	  utmp = uleb ();
	  set_rule (fs, reg, DWARF2_FRAME_REG_SAVED_OFFSET).loc.offset
	    = factored (utmp);
	}
      else if ((insn & 0xc0) == DW_CFA_restore)
	dwarf2_restore_rule (arch, insn & 0x3f, fs, eh_frame_p);
      else
	{
	  switch (insn)
	    {
	    case DW_CFA_set_loc:
	      fs->pc = read_encoded_value (fde->cie->unit, fde->cie->encoding,
					   fde->cie->ptr_size, insn_ptr,
					   insn_end, &bytes_read,
					   fde->initial_location);
	      fs->pc += text_offset;
	      insn_ptr += bytes_read;
	      break;

	    case DW_CFA_advance_loc1:
	      fs->pc += fixed (1) * fs->code_align;
	      break;
	    case DW_CFA_advance_loc2:
	      fs->pc += fixed (2) * fs->code_align;
	      break;
	    case DW_CFA_advance_loc4:
	      fs->pc += fixed (4) * fs->code_align;
	      break;

	    case DW_CFA_offset_extended:
	      reg = dwarf2_frame_adjust_regnum (arch, uleb (), eh_frame_p);
	      utmp = uleb ();
	      set_rule (fs, reg, DWARF2_FRAME_REG_SAVED_OFFSET).loc.offset
		= factored (utmp);
	      break;

	    case DW_CFA_restore_extended:
	      dwarf2_restore_rule (arch, uleb (), fs, eh_frame_p);
	      break;

	    case DW_CFA_undefined:
	      reg = dwarf2_frame_adjust_regnum (arch, uleb (), eh_frame_p);
	      set_rule (fs, reg, DWARF2_FRAME_REG_UNDEFINED);
	      break;

	    case DW_CFA_same_value:
	      reg = dwarf2_frame_adjust_regnum (arch, uleb (), eh_frame_p);
	      set_rule (fs, reg, DWARF2_FRAME_REG_SAME_VALUE);
	      break;

	    case DW_CFA_register:
	      {
		reg = dwarf2_frame_adjust_regnum (arch, uleb (), eh_frame_p);
		ULONGEST other
		  = dwarf2_frame_adjust_regnum (arch, uleb (), eh_frame_p);
		set_rule (fs, reg, DWARF2_FRAME_REG_SAVED_REG).loc.reg = other;
	      }
	      break;

	    case DW_CFA_remember_state:
	      {
		auto new_rs
		  = std::make_unique<dwarf2_frame_state_reg_info> (fs->regs);
		new_rs->prev = std::move (fs->regs.prev);
		fs->regs.prev = std::move (new_rs);
	      }
	      break;

	    case DW_CFA_restore_state:
	      {
		std::unique_ptr<dwarf2_frame_state_reg_info> old_rs
		  = std::move (fs->regs.prev);
		if (old_rs == nullptr)
		  complaint (_("bad CFI data; mismatched DW_CFA_restore_state "
			       "at %s"), paddress (arch, fs->pc));
		else
		  {
		    fs->regs = *old_rs;
		    fs->regs.prev = std::move (old_rs->prev);
		  }
	      }
	      break;

	    case DW_CFA_def_cfa:
	      fs->regs.cfa_reg = uleb ();
	      utmp = uleb ();
	      if (fs->armcc_cfa_offsets_sf)
		utmp *= fs->data_align;
	      fs->regs.cfa_offset = utmp;
	      fs->regs.cfa_how = CFA_REG_OFFSET;
	      break;

	    case DW_CFA_def_cfa_register:
	      fs->regs.cfa_reg
		= dwarf2_frame_adjust_regnum (arch, uleb (), eh_frame_p);
	      fs->regs.cfa_how = CFA_REG_OFFSET;
	      break;

	    case DW_CFA_def_cfa_offset:
	      utmp = uleb ();
	      if (fs->armcc_cfa_offsets_sf)
		utmp *= fs->data_align;
	      fs->regs.cfa_offset = utmp;
	      break;

	    case DW_CFA_nop:
	      break;

	    case DW_CFA_def_cfa_expression:
	      utmp = uleb ();
	      fs->regs.cfa_exp = block (utmp);
	      fs->regs.cfa_reg = utmp;
	      fs->regs.cfa_how = CFA_EXP;
	      break;

	    case DW_CFA_expression:
	      {
		reg = dwarf2_frame_adjust_regnum (arch, uleb (), eh_frame_p);
		utmp = uleb ();
		const vorn_byte *start = block (utmp);
		dwarf2_frame_state_reg &rule
		  = set_rule (fs, reg, DWARF2_FRAME_REG_SAVED_EXP);
		rule.loc.exp.start = start;
		rule.loc.exp.len = utmp;
	      }
	      break;

	    case DW_CFA_offset_extended_sf:
	      reg = dwarf2_frame_adjust_regnum (arch, uleb (), eh_frame_p);
	      offset = sleb ();
	      set_rule (fs, reg, DWARF2_FRAME_REG_SAVED_OFFSET).loc.offset
		= factored (offset);
	      break;

	    case DW_CFA_val_offset:
	      reg = uleb ();
	      utmp = uleb ();
	      set_rule (fs, reg, DWARF2_FRAME_REG_SAVED_VAL_OFFSET).loc.offset
		= factored (utmp);
	      break;

	    case DW_CFA_val_offset_sf:
	      reg = uleb ();
	      offset = sleb ();
	      set_rule (fs, reg, DWARF2_FRAME_REG_SAVED_VAL_OFFSET).loc.offset
		= factored (offset);
	      break;

	    case DW_CFA_val_expression:
	      {
		reg = uleb ();
		utmp = uleb ();
		const vorn_byte *start = block (utmp);
		dwarf2_frame_state_reg &rule
		  = set_rule (fs, reg, DWARF2_FRAME_REG_SAVED_VAL_EXP);
		rule.loc.exp.start = start;
		rule.loc.exp.len = utmp;
	      }
	      break;

	    case DW_CFA_def_cfa_sf:
	      fs->regs.cfa_reg
		= dwarf2_frame_adjust_regnum (arch, uleb (), eh_frame_p);
	      fs->regs.cfa_offset = factored (sleb ());
	      fs->regs.cfa_how = CFA_REG_OFFSET;
	      break;

	    case DW_CFA_def_cfa_offset_sf:
	      fs->regs.cfa_offset = factored (sleb ());
	      break;

	    case DW_CFA_GNU_args_size:
	      uleb ();
	      break;

	    case DW_CFA_GNU_negative_offset_extended:
	      reg = dwarf2_frame_adjust_regnum (arch, uleb (), eh_frame_p);
	      utmp = uleb ();
	      set_rule (fs, reg, DWARF2_FRAME_REG_SAVED_OFFSET).loc.offset
		= factored (-utmp);
	      break;

	    case DW_CFA_def_aspace_cfa:
	      fs->regs.cfa_reg = uleb ();
	      utmp = uleb ();
	      if (fs->armcc_cfa_offsets_sf)
		utmp *= fs->data_align;
	      fs->regs.cfa_offset = utmp;
	      fs->regs.cfa_aspace = uleb ();
	      fs->regs.cfa_how = CFA_REG_OFFSET;
	      break;

	    default:
	      if (insn >= DW_CFA_lo_user && insn <= DW_CFA_hi_user)
		{
		  if (!vornarch_execute_dwarf_cfa_vendor_op (arch, insn, fs))
		    error (_("Call Frame Instruction op %d in vendor extension "
			     "space is not handled on this architecture."),
			   insn);
		}
	      else
		error (_("Unknown CFI encountered."));
	    }
	}
    }

  /* Rows a CIE's program remembers are not the FDE program's to
     restore.  */
  if (fs->initial.reg.empty ())
    fs->regs.prev.reset ();

  return insn_ptr;
}

static void
dwarf2_frame_find_quirks (struct dwarf2_frame_state *fs,
			  struct dwarf2_fde *fde)
{
  struct compunit_symtab *cust = find_pc_compunit_symtab (fs->pc);
  if (cust == nullptr)
    return;

  if (producer_is_realview (cust->producer ()))
    {
      if (fde->cie->version == 1)
	fs->armcc_cfa_offsets_sf = true;

      if (fde->cie->version == 1)
	fs->armcc_cfa_offsets_reversed = true;

      /* The RealView compiler of version 3 and later says how its offsets
	 go in the augmentation: "armcc+" marks the fixed form.  */
      if (fde->cie->version == 3
	  && (strncmp (fde->cie->augmentation, "armcc", 5) != 0
	      || strchr (fde->cie->augmentation + 5, '+') == nullptr))
	fs->armcc_cfa_offsets_reversed = true;
    }
}

/* Reading the frame sections.  */

static dwarf2_cie *
find_cie (const dwarf2_cie_table &cie_table, ULONGEST cie_pointer)
{
  auto iter = cie_table.find (cie_pointer);
  return iter != cie_table.end () ? iter->second : nullptr;
}

/* The initial length at BUF: the unit length and *BYTES_READ of 4 or 12,
   or 0 bytes when it does not fit before END.  */

static ULONGEST
read_frame_initial_length (bfd *abfd, const vorn_byte *buf,
			   const vorn_byte *end, unsigned int *bytes_read)
{
  *bytes_read = 0;
  if (end - buf < 4)
    return 0;
  ULONGEST length = bfd_get_32 (abfd, buf);
  if (length == 0xffffffff)
    {
      if (end - buf < 12)
	return 0;
      *bytes_read = 12;
      return bfd_get_64 (abfd, buf + 4);
    }
  *bytes_read = 4;
  return length;
}

static const vorn_byte *decode_frame_entry (struct vornarch *arch,
					    comp_unit *unit,
					    const vorn_byte *start,
					    int eh_frame_p,
					    dwarf2_cie_table &cie_table,
					    dwarf2_fde_table *fde_table,
					    enum eh_frame_type entry_type);

/* Read the length of a 'z' augmentation's data at *BUF (left after the
   length); the end of the data, or null when it does not fit before
   END.  */

static const vorn_byte *
skip_augmentation_data (const vorn_byte **buf, const vorn_byte *end)
{
  uint64_t length;
  try
    {
      *buf = safe_read_uleb128 (*buf, end, &length);
    }
  catch (const vorn_exception_error &)
    {
      return nullptr;
    }
  if (length > (uint64_t) (end - *buf))
    return nullptr;
  return *buf + length;
}

/* One entry at START; null when it is corrupt.  */

static const vorn_byte *
decode_frame_entry_1 (struct vornarch *arch, comp_unit *unit,
		      const vorn_byte *start, int eh_frame_p,
		      dwarf2_cie_table &cie_table, dwarf2_fde_table *fde_table,
		      enum eh_frame_type entry_type)
{
  const vorn_byte *buf = start;
  const vorn_byte *section_end
    = unit->dwarf_frame_buffer + unit->dwarf_frame_size;
  unsigned int bytes_read;
  ULONGEST length
    = read_frame_initial_length (unit->abfd, buf, section_end, &bytes_read);
  if (bytes_read == 0)
    return nullptr;
  buf += bytes_read;

  /* A zero length is a terminator.  */
  if (length == 0)
    return buf;

  int dwarf64_p = bytes_read == 12;
  if (length > (ULONGEST) (section_end - buf))
    return nullptr;
  const vorn_byte *end = buf + length;

  ULONGEST cie_id;
  if (eh_frame_p)
    cie_id = 0;
  else if (dwarf64_p)
    cie_id = ~(ULONGEST) 0;
  else
    cie_id = 0xffffffff;

  ULONGEST cie_pointer;
  int id_size = dwarf64_p ? 8 : 4;
  if (end - buf < id_size)
    return nullptr;
  cie_pointer = dwarf64_p ? bfd_get_64 (unit->abfd, buf)
			  : bfd_get_32 (unit->abfd, buf);
  buf += id_size;

  if (cie_pointer == cie_id)
    {
      if (!(entry_type & EH_CIE_TYPE_ID))
	error (_("Found a CIE when not expecting it."));

      cie_pointer = start - unit->dwarf_frame_buffer;
      if (find_cie (cie_table, cie_pointer) != nullptr)
	return end;

      dwarf2_cie *cie = XOBNEW (&unit->obstack, dwarf2_cie);
      memset (cie, 0, sizeof (*cie));
      cie->initial_instructions = nullptr;
      cie->cie_pointer = cie_pointer;
      cie->end = end;
      cie->encoding = DW_EH_PE_absptr;
      cie->signal_frame = 0;

      if (buf >= end)
	return nullptr;
      cie->version = *buf++;
      if (cie->version != 1 && cie->version != 3 && cie->version != 4)
	return nullptr;

      cie->augmentation = (const char *) buf;
      const vorn_byte *nul
	= (const vorn_byte *) memchr (buf, '\0', end - buf);
      if (nul == nullptr)
	return nullptr;
      const char *augmentation = cie->augmentation;
      buf = nul + 1;

      /* Old producers that do not follow the augmentation rules.  */
      if (strncmp (augmentation, "armcc", 5) == 0)
	augmentation = "";

      if (augmentation[0] == 'e' && augmentation[1] == 'h')
	{
	  buf += vornarch_ptr_bit (arch) / TARGET_CHAR_BIT;
	  augmentation += 2;
	  if (buf > end)
	    return nullptr;
	}

      if (cie->version >= 4)
	{
	  if (end - buf < 2)
	    return nullptr;
	  cie->addr_size = *buf++;
	  cie->segment_size = *buf++;
	}
      else
	{
	  cie->addr_size = vornarch_dwarf2_addr_size (arch);
	  cie->segment_size = 0;
	}
      cie->ptr_size = eh_frame_p ? vornarch_ptr_bit (arch) / TARGET_CHAR_BIT
				 : cie->addr_size;

      uint64_t uhigh;
      int64_t shigh;
      try
	{
	  buf = safe_read_uleb128 (buf, end, &uhigh);
	  cie->code_alignment_factor = uhigh;
	  buf = safe_read_sleb128 (buf, end, &shigh);
	  cie->data_alignment_factor = shigh;
	  if (cie->version == 1)
	    {
	      if (buf >= end)
		return nullptr;
	      cie->return_address_register = *buf++;
	    }
	  else
	    {
	      buf = safe_read_uleb128 (buf, end, &uhigh);
	      cie->return_address_register = uhigh;
	    }
	}
      catch (const vorn_exception_error &)
	{
	  return nullptr;
	}
      cie->return_address_register
	= dwarf2_frame_adjust_regnum (arch, cie->return_address_register,
				      eh_frame_p);

      if (augmentation[0] == 'z')
	{
	  const vorn_byte *after = skip_augmentation_data (&buf, end);
	  if (after == nullptr)
	    return nullptr;
	  cie->initial_instructions = after;
	  cie->saw_z_augmentation = 1;
	  augmentation++;
	}

      while (*augmentation)
	{
	  if (*augmentation == 'L')
	    {
	      buf++;
	      augmentation++;
	    }
	  else if (*augmentation == 'R')
	    {
	      if (buf >= end)
		return nullptr;
	      cie->encoding = *buf++;
	      augmentation++;
	    }
	  else if (*augmentation == 'P')
	    {
	      if (buf >= end)
		return nullptr;
	      vorn_byte encoding = (*buf++) & ~DW_EH_PE_indirect;
	      unsigned int n;
	      read_encoded_value (unit, encoding, cie->ptr_size, buf, end, &n,
				  0);
	      buf += n;
	      augmentation++;
	    }
	  else if (*augmentation == 'S')
	    {
	      cie->signal_frame = 1;
	      augmentation++;
	    }
	  else
	    {
	      /* An unknown letter: the 'z' length says where the program
		 is.  */
	      if (cie->initial_instructions == nullptr)
		return end;
	      buf = cie->initial_instructions;
	      break;
	    }
	}

      if (buf > end)
	return nullptr;
      cie->initial_instructions = buf;
      cie->end = end;
      cie->unit = unit;

      cie_table[cie->cie_pointer] = cie;
      return end;
    }
  else
    {
      if (!(entry_type & EH_FDE_TYPE_ID))
	error (_("Found an FDE when not expecting it."));

      if (eh_frame_p)
	cie_pointer = buf - id_size - unit->dwarf_frame_buffer - cie_pointer;

      if (cie_pointer >= unit->dwarf_frame_size)
	return nullptr;

      dwarf2_fde *fde = XOBNEW (&unit->obstack, dwarf2_fde);
      memset (fde, 0, sizeof (*fde));
      fde->cie = find_cie (cie_table, cie_pointer);
      if (fde->cie == nullptr)
	{
	  decode_frame_entry (arch, unit,
			      unit->dwarf_frame_buffer + cie_pointer,
			      eh_frame_p, cie_table, fde_table,
			      EH_CIE_TYPE_ID);
	  fde->cie = find_cie (cie_table, cie_pointer);
	}
      if (fde->cie == nullptr)
	return nullptr;

      unsigned int n;
      CORE_ADDR addr = read_encoded_value (unit, fde->cie->encoding,
					   fde->cie->ptr_size, buf, end, &n,
					   0);
      fde->initial_location = vornarch_adjust_dwarf2_addr (arch, addr);
      buf += n;

      CORE_ADDR range = read_encoded_value (unit, fde->cie->encoding & 0x0f,
					    fde->cie->ptr_size, buf, end, &n,
					    0);
      CORE_ADDR end_addr = vornarch_adjust_dwarf2_addr (arch, addr + range);
      fde->address_range = end_addr - fde->initial_location;
      buf += n;

      if (fde->cie->saw_z_augmentation)
	{
	  buf = skip_augmentation_data (&buf, end);
	  if (buf == nullptr)
	    return nullptr;
	}

      fde->instructions = buf;
      fde->end = end;
      fde->eh_frame_p = eh_frame_p;

      if (fde->address_range != 0)
	fde_table->push_back (fde);
      return end;
    }
}

static const vorn_byte *
decode_frame_entry (struct vornarch *arch, comp_unit *unit,
		    const vorn_byte *start, int eh_frame_p,
		    dwarf2_cie_table &cie_table, dwarf2_fde_table *fde_table,
		    enum eh_frame_type entry_type)
{
  enum { NONE, ALIGN4, ALIGN8, FAIL } workaround = NONE;
  const vorn_byte *ret;
  const vorn_byte *section_end
    = unit->dwarf_frame_buffer + unit->dwarf_frame_size;

  while (true)
    {
      ret = decode_frame_entry_1 (arch, unit, start, eh_frame_p, cie_table,
				  fde_table, entry_type);
      if (ret != nullptr)
	break;

      /* Some producers pad the section with zeros: try again at the next
	 4- and 8-aligned positions.  */
      ptrdiff_t start_offset = start - unit->dwarf_frame_buffer;
      if (workaround < ALIGN4 && (start_offset & 3) != 0)
	{
	  start += 4 - (start_offset & 3);
	  workaround = ALIGN4;
	  continue;
	}
      if (workaround < ALIGN8 && (start_offset & 7) != 0)
	{
	  start += 8 - (start_offset & 7);
	  workaround = ALIGN8;
	  continue;
	}

      workaround = FAIL;
      break;
    }

  switch (workaround)
    {
    case NONE:
      break;
    case ALIGN4:
      complaint (_("Corrupt data in %s:%s; align 4 workaround apparently "
		   "succeeded"),
		 bfd_get_filename (unit->dwarf_frame_section->owner),
		 bfd_section_name (unit->dwarf_frame_section));
      break;
    case ALIGN8:
      complaint (_("Corrupt data in %s:%s; align 8 workaround apparently "
		   "succeeded"),
		 bfd_get_filename (unit->dwarf_frame_section->owner),
		 bfd_section_name (unit->dwarf_frame_section));
      break;
    default:
      complaint (_("Corrupt data in %s:%s"),
		 bfd_get_filename (unit->dwarf_frame_section->owner),
		 bfd_section_name (unit->dwarf_frame_section));
      break;
    }

  return ret != nullptr ? ret : section_end;
}

static bool
fde_is_less_than (const dwarf2_fde *aa, const dwarf2_fde *bb)
{
  if (aa->initial_location == bb->initial_location)
    {
      if (aa->address_range != bb->address_range
	  && aa->eh_frame_p == 0 && bb->eh_frame_p == 0)
	/* Keep the order in which .debug_frame lists them.  */
	return false;
      /* .debug_frame before .eh_frame.  */
      return aa->eh_frame_p < bb->eh_frame_p;
    }
  return aa->initial_location < bb->initial_location;
}

/* Read one frame section of OBJFILE into UNIT and FDE_TABLE.  */

static void
read_frame_section (struct objfile *objfile, comp_unit *unit,
		    enum dwarf2_section_enum which, int eh_frame_p,
		    dwarf2_cie_table &cie_table, dwarf2_fde_table *fde_table)
{
  struct vornarch *arch = objfile->arch ();
  dwarf2_get_section_info (objfile, which, &unit->dwarf_frame_section,
			   &unit->dwarf_frame_buffer, &unit->dwarf_frame_size);
  if (unit->dwarf_frame_size == 0)
    return;

  if (eh_frame_p)
    {
      asection *got = bfd_get_section_by_name (unit->abfd, ".got");
      if (got != nullptr)
	unit->dbase = bfd_section_vma (got);
      asection *txt = bfd_get_section_by_name (unit->abfd, ".text");
      if (txt != nullptr)
	unit->tbase = bfd_section_vma (txt);
    }

  size_t num_old_fde_entries = fde_table->size ();
  try
    {
      const vorn_byte *frame_ptr = unit->dwarf_frame_buffer;
      while (frame_ptr < unit->dwarf_frame_buffer + unit->dwarf_frame_size)
	frame_ptr = decode_frame_entry (arch, unit, frame_ptr, eh_frame_p,
					cie_table, fde_table,
					EH_CIE_OR_FDE_TYPE_ID);
    }
  catch (const vorn_exception_error &e)
    {
      warning (eh_frame_p ? _("skipping .eh_frame info of %s: %s")
			  : _("skipping .debug_frame info of %s: %s"),
	       objfile_name (objfile), e.what ());
      fde_table->resize (num_old_fde_entries);
    }
}

static void
dwarf2_build_frame_info (struct objfile *objfile)
{
  auto unit = std::make_unique<comp_unit> (objfile);
  dwarf2_cie_table cie_table;
  dwarf2_fde_table fde_table;

  /* A separate debug file's .eh_frame duplicates its main file's.  */
  if (objfile->separate_debug_objfile_backlink == nullptr)
    read_frame_section (objfile, unit.get (), DWARF2_EH_FRAME, 1, cie_table,
			&fde_table);
  cie_table.clear ();
  read_frame_section (objfile, unit.get (), DWARF2_DEBUG_FRAME, 0, cie_table,
		      &fde_table);

  std::stable_sort (fde_table.begin (), fde_table.end (), fde_is_less_than);

  /* Code the linker dropped leaves FDEs at 0 that overlap real code.  */
  dwarf2_fde *first_non_zero_fde = nullptr;
  for (dwarf2_fde *fde : fde_table)
    if (fde->initial_location != 0)
      {
	first_non_zero_fde = fde;
	break;
      }

  dwarf2_fde *last = nullptr;
  for (dwarf2_fde *fde : fde_table)
    {
      if (fde->initial_location == 0 && first_non_zero_fde != nullptr
	  && (first_non_zero_fde->initial_location
	      < fde->initial_location + fde->address_range))
	continue;
      if (last != nullptr && last->initial_location == fde->initial_location)
	continue;
      unit->fde_table.push_back (fde);
      last = fde;
    }
  unit->fde_table.shrink_to_fit ();

  if (vorn_bfd_requires_relocations (objfile->obfd.get ()))
    dwarf2_frame_objfile_data.set (objfile, unit.release ());
  else
    dwarf2_frame_bfd_data.set (objfile->obfd.get (), unit.release ());
}

static comp_unit *
find_comp_unit (struct objfile *objfile)
{
  bfd *abfd = objfile->obfd.get ();
  if (vorn_bfd_requires_relocations (abfd))
    return dwarf2_frame_objfile_data.get (objfile);
  return dwarf2_frame_bfd_data.get (abfd);
}

/* The FDE covering *PC; *PC becomes its relocated start.  */

static dwarf2_fde *
dwarf2_frame_find_fde (CORE_ADDR *pc, dwarf2_per_objfile **out_per_objfile)
{
  for (objfile *objfile : current_program_space->objfiles ())
    {
      if (objfile->obfd == nullptr)
	continue;

      comp_unit *unit = find_comp_unit (objfile);
      if (unit == nullptr)
	{
	  dwarf2_build_frame_info (objfile);
	  unit = find_comp_unit (objfile);
	}
      vorn_assert (unit != nullptr);

      dwarf2_fde_table &table = unit->fde_table;
      if (table.empty ())
	continue;

      CORE_ADDR offset = objfile->text_section_offset ();
      if (*pc < offset + table[0]->initial_location)
	continue;

      CORE_ADDR seek_pc = *pc - offset;
      auto it = std::lower_bound (table.begin (), table.end (), seek_pc,
				  [] (const dwarf2_fde *fde, CORE_ADDR pc)
				  {
				    return fde->initial_location
					   + fde->address_range <= pc;
				  });
      if (it != table.end () && (*it)->initial_location <= seek_pc)
	{
	  *pc = (*it)->initial_location + offset;
	  if (out_per_objfile != nullptr)
	    {
	      *out_per_objfile = get_dwarf2_per_objfile (objfile);
	      vorn_assert (*out_per_objfile != nullptr);
	    }
	  return *it;
	}
    }
  return nullptr;
}

/* The unwinder.  */

struct dwarf2_frame_fn_data
{
  void *cookie;
  void *data;
  dwarf2_frame_fn_data *next;
};

struct dwarf2_frame_cache
{
  CORE_ADDR cfa;
  int unavailable_retaddr;
  int undefined_retaddr;
  dwarf2_frame_state_reg *reg;
  dwarf2_frame_state_reg retaddr_reg;
  int addr_size;
  dwarf2_per_objfile *per_objfile;
  void *tailcall_cache;
  /* The tail calls between the frame and its caller are still to be
     looked for, with the CFA's offset from the stack pointer at the
     function's entry when ENTRY_CFA_SP_OFFSET_P.  */
  bool tailcalls_pending;
  bool entry_cfa_sp_offset_p;
  LONGEST entry_cfa_sp_offset;
  dwarf2_frame_fn_data *fn_data;
};

/* The frame whose CFA expression is being evaluated, or null.  */
static frame_info *cfa_being_computed;

/* The frame whose id is being computed while the tail-call sniffer
   unwinds its caller's registers, or null.  */
static frame_info *id_being_computed;

/* Evaluate a CFA or register-rule expression, with INITIAL on the
   stack.  */

static struct value *
execute_stack_op (const vorn_byte *exp, ULONGEST len, int addr_size,
		  frame_info_ptr this_frame, CORE_ADDR initial,
		  int initial_in_stack_memory,
		  dwarf2_per_objfile *per_objfile, struct type *type = nullptr,
		  bool as_lval = true)
{
  scoped_value_mark free_values;
  struct type *type_initial
    = address_type (per_objfile->objfile->arch (), addr_size);

  struct value *init_value = value_at_lazy (type_initial, initial);
  std::vector<struct value *> init_values;
  set_value_stack (init_value, initial_in_stack_memory);
  init_values.push_back (init_value);

  struct value *result_val
    = dwarf2_evaluate (exp, len, as_lval, per_objfile, nullptr, this_frame,
		       addr_size, &init_values, nullptr, type);

  /* The result outlives the evaluation's temporaries.  */
  value_ref_ptr holder = value_ref_ptr::new_reference (result_val);
  free_values.free_to_mark ();
  return value_copy (result_val);
}

/* What the CFI says of a frame at one PC of a function, before any
   register is read: the rule of the CFA, the rule of each register and
   of the return address.  */

struct dwarf2_frame_row
{
  /* The key: the frame's architecture, FDE, address in its block and the
     text offset of its objfile, and the function's entry PC when
     known.  */
  struct vornarch *arch = nullptr;
  const dwarf2_fde *fde = nullptr;
  CORE_ADDR pc = 0;
  CORE_ADDR text_offset = 0;
  bool entry_pc_p = false;
  CORE_ADDR entry_pc = 0;

  enum cfa_how_kind cfa_how = CFA_UNSET;
  LONGEST cfa_offset = 0;
  ULONGEST cfa_reg = 0;
  ULONGEST cfa_aspace = 0;
  const vorn_byte *cfa_exp = nullptr;
  bool armcc_cfa_offsets_reversed = false;

  bool entry_cfa_sp_offset_p = false;
  LONGEST entry_cfa_sp_offset = 0;

  /* By register number, every cooked register.  */
  std::vector<dwarf2_frame_state_reg> reg;
  dwarf2_frame_state_reg retaddr_reg {};
  bool undefined_retaddr = false;
};

/* The rows made last.  Every stop makes the innermost frame's cache, and
   stepping through a loop comes back to the same few PCs, where running
   the CFI programs again would give the same rows.  A row holds while
   its FDE does: the rows go whenever an objfile goes.  */
static dwarf2_frame_row dwarf2_frame_rows[8];
static unsigned int dwarf2_frame_rows_next;

static void
dwarf2_frame_clear_rows ()
{
  for (dwarf2_frame_row &row : dwarf2_frame_rows)
    row.fde = nullptr;
}

/* Fill ROW, whose key but the FDE is set, for THIS_FRAME from FDE,
   whose address range starts at FDE_START.  */

static void
dwarf2_frame_make_row (frame_info_ptr this_frame, dwarf2_fde *fde,
		       CORE_ADDR fde_start, dwarf2_frame_row &row)
{
  struct vornarch *arch = row.arch;
  const int num_regs = vornarch_num_cooked_regs (arch);

  dwarf2_frame_state fs (fde_start, fde->cie);
  dwarf2_frame_find_quirks (&fs, fde);

  execute_cfa_program (fde, fde->cie->initial_instructions, fde->cie->end,
		       arch, row.pc, &fs, row.text_offset);
  fs.initial = fs.regs;

  /* The CFA stack-pointer offset at the function's entry, for the
     tail-call frames.  */
  row.entry_cfa_sp_offset = 0;
  row.entry_cfa_sp_offset_p = false;
  const vorn_byte *instr;
  if (row.entry_pc_p
      && fde->initial_location + row.text_offset <= row.entry_pc
      && row.entry_pc < (fde->initial_location + row.text_offset
			 + fde->address_range))
    {
      instr = execute_cfa_program (fde, fde->instructions, fde->end, arch,
				   row.entry_pc, &fs, row.text_offset);
      if (fs.regs.cfa_how == CFA_REG_OFFSET
	  && fs.regs.cfa_reg <= INT_MAX
	  && (dwarf_reg_to_regnum (arch, fs.regs.cfa_reg)
	      == vornarch_sp_regnum (arch)))
	{
	  row.entry_cfa_sp_offset = fs.regs.cfa_offset;
	  row.entry_cfa_sp_offset_p = true;
	}
    }
  else
    instr = fde->instructions;

  execute_cfa_program (fde, instr, fde->end, arch, row.pc, &fs,
		       row.text_offset);

  row.cfa_how = fs.regs.cfa_how;
  row.cfa_offset = fs.regs.cfa_offset;
  row.cfa_reg = fs.regs.cfa_reg;
  row.cfa_aspace = fs.regs.cfa_aspace;
  row.cfa_exp = fs.regs.cfa_exp;
  row.armcc_cfa_offsets_reversed = fs.armcc_cfa_offsets_reversed;

  row.reg.assign (num_regs, dwarf2_frame_state_reg {});
  row.retaddr_reg = dwarf2_frame_state_reg {};
  row.undefined_retaddr = false;

  /* The zeroed rules are unspecified and unevaluated; the default
     initialisation specifies only the PC and the stack pointer.  */
  const auto *ops = get_frame_ops (arch);
  if (ops->init_reg == dwarf2_frame_default_init_reg)
    {
      for (int regnum : { vornarch_pc_regnum (arch),
			  vornarch_sp_regnum (arch) })
	if (regnum >= 0 && regnum < num_regs)
	  ops->init_reg (arch, regnum, &row.reg[regnum], this_frame);
    }
  else
    for (int regnum = 0; regnum < num_regs; regnum++)
      ops->init_reg (arch, regnum, &row.reg[regnum], this_frame);

  /* Go through the columns of the row and give every register that has a
     rule that rule.  */
  for (ULONGEST column = 0; column < fs.regs.reg.size (); column++)
    {
      int regnum = column <= INT_MAX ? dwarf_reg_to_regnum (arch, column) : -1;
      if (regnum < 0 || regnum >= num_regs)
	continue;

      if (fs.regs.reg[column].how == DWARF2_FRAME_REG_UNSPECIFIED)
	{
	  if (row.reg[regnum].how == DWARF2_FRAME_REG_UNSPECIFIED)
	    complaint (_("incomplete CFI data; unspecified registers "
			 "(e.g., %s) at %s"),
		       vornarch_register_name (arch, regnum),
		       paddress (arch, fs.pc));
	}
      else
	row.reg[regnum] = fs.regs.reg[column];
    }

  /* The return-address column gives the rule of the registers that hold
     the return address.  */
  bool have_ra_rule = fs.retaddr_column < fs.regs.reg.size ()
		      && fs.regs.reg[fs.retaddr_column].how
			 != DWARF2_FRAME_REG_UNSPECIFIED
		      && fs.regs.reg[fs.retaddr_column].how
			 != DWARF2_FRAME_REG_SAME_VALUE;
  for (int regnum = 0; regnum < num_regs; regnum++)
    {
      if (row.reg[regnum].how == DWARF2_FRAME_REG_RA
	  || row.reg[regnum].how == DWARF2_FRAME_REG_RA_OFFSET)
	{
	  if (have_ra_rule)
	    {
	      const dwarf2_frame_state_reg &retaddr_reg
		= fs.regs.reg[fs.retaddr_column];
	      if (row.reg[regnum].how == DWARF2_FRAME_REG_RA)
		row.reg[regnum] = retaddr_reg;
	      else
		row.retaddr_reg = retaddr_reg;
	    }
	  else if (row.reg[regnum].how == DWARF2_FRAME_REG_RA)
	    {
	      row.reg[regnum].loc.reg = fs.retaddr_column;
	      row.reg[regnum].how = DWARF2_FRAME_REG_SAVED_REG;
	    }
	  else
	    {
	      row.retaddr_reg.loc.reg = fs.retaddr_column;
	      row.retaddr_reg.how = DWARF2_FRAME_REG_SAVED_REG;
	    }
	}
    }

  if (fs.retaddr_column < fs.regs.reg.size ()
      && fs.regs.reg[fs.retaddr_column].how == DWARF2_FRAME_REG_UNDEFINED)
    row.undefined_retaddr = true;
}

static struct dwarf2_frame_cache *
dwarf2_frame_cache (frame_info_ptr this_frame, void **this_cache)
{
  struct vornarch *arch = get_frame_arch (this_frame);
  const int num_regs = vornarch_num_cooked_regs (arch);

  if (*this_cache != nullptr)
    return (struct dwarf2_frame_cache *) *this_cache;

  auto *cache = FRAME_OBSTACK_ZALLOC<struct dwarf2_frame_cache> ();
  cache->reg = static_cast<dwarf2_frame_state_reg *>
    (frame_obstack_zalloc (num_regs * sizeof (dwarf2_frame_state_reg)));
  *this_cache = cache;

  CORE_ADDR get_frame_address_in_block_pc
    = get_frame_address_in_block (this_frame);
  CORE_ADDR fde_start = get_frame_address_in_block_pc;
  dwarf2_fde *fde = dwarf2_frame_find_fde (&fde_start, &cache->per_objfile);
  vorn_assert (fde != nullptr);
  vorn_assert (cache->per_objfile != nullptr);

  cache->addr_size = fde->cie->addr_size;
  CORE_ADDR text_offset = cache->per_objfile->objfile->text_section_offset ();
  CORE_ADDR entry_pc = 0;
  bool entry_pc_p = get_frame_func_if_available (this_frame, &entry_pc);

  /* A rule set by an architecture's own initialisation may depend on the
     frame: only the default one is kept.  */
  bool keep = get_frame_ops (arch)->init_reg == dwarf2_frame_default_init_reg;
  const dwarf2_frame_row *row = nullptr;
  if (keep)
    for (const dwarf2_frame_row &kept : dwarf2_frame_rows)
      if (kept.fde == fde && kept.pc == get_frame_address_in_block_pc
	  && kept.arch == arch && kept.text_offset == text_offset
	  && kept.entry_pc_p == entry_pc_p
	  && (!entry_pc_p || kept.entry_pc == entry_pc))
	{
	  row = &kept;
	  break;
	}

  dwarf2_frame_row fresh;
  if (row == nullptr)
    {
      dwarf2_frame_row &made
	= (keep
	   ? dwarf2_frame_rows[dwarf2_frame_rows_next++
			       % ARRAY_SIZE (dwarf2_frame_rows)]
	   : fresh);
      /* Unusable until it is complete: making it may throw.  */
      made.fde = nullptr;
      made.arch = arch;
      made.pc = get_frame_address_in_block_pc;
      made.text_offset = text_offset;
      made.entry_pc_p = entry_pc_p;
      made.entry_pc = entry_pc;
      dwarf2_frame_make_row (this_frame, fde, fde_start, made);
      made.fde = fde;
      row = &made;
    }

  /* The rules are taken before the CFA is computed, which may unwind
     other frames and make rows again.  */
  std::copy (row->reg.begin (), row->reg.end (), cache->reg);
  const dwarf2_frame_state_reg retaddr_reg = row->retaddr_reg;
  const bool undefined_retaddr = row->undefined_retaddr;
  const bool entry_cfa_sp_offset_p = row->entry_cfa_sp_offset_p;
  const LONGEST entry_cfa_sp_offset = row->entry_cfa_sp_offset;
  const enum cfa_how_kind cfa_how = row->cfa_how;
  const LONGEST cfa_offset = row->cfa_offset;
  const ULONGEST cfa_reg = row->cfa_reg;
  const ULONGEST cfa_aspace = row->cfa_aspace;
  const vorn_byte *cfa_exp = row->cfa_exp;
  const bool cfa_offsets_reversed = row->armcc_cfa_offsets_reversed;
  row = nullptr;

  try
    {
      switch (cfa_how)
	{
	case CFA_REG_OFFSET:
	  {
	    CORE_ADDR cfa = address_from_register
	      (dwarf_reg_to_regnum_or_error (arch, cfa_reg), this_frame);
	    if (cfa_offsets_reversed)
	      cfa -= cfa_offset;
	    else
	      cfa += cfa_offset;
	    cache->cfa = vornarch_segment_address_to_core_address
	      (arch, cfa_aspace, cfa);
	  }
	  break;

	case CFA_EXP:
	  {
	    /* The CFA is the expression's value: a register location
	       would need the frame id being computed, and so would the
	       CFA itself.  */
	    scoped_restore computing
	      = make_scoped_restore (&cfa_being_computed, this_frame.get ());
	    cache->cfa = value_as_address
	      (execute_stack_op (cfa_exp, cfa_reg, cache->addr_size,
				 this_frame, 0, 0, cache->per_objfile,
				 nullptr, false));
	  }
	  break;

	default:
	  error (_("Unknown CFA rule."));
	}
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error == NOT_AVAILABLE_ERROR)
	{
	  /* Without a CFA no rule can be followed.  */
	  memset (cache->reg, 0, num_regs * sizeof (dwarf2_frame_state_reg));
	  cache->unavailable_retaddr = 1;
	  return cache;
	}
      throw;
    }

  cache->retaddr_reg = retaddr_reg;
  cache->undefined_retaddr = undefined_retaddr;

  if (cache->undefined_retaddr)
    return cache;

  /* Looking for tail calls reads the caller's PC from the stack: only
     the caller's registers and frames need them, and a stop asks for
     the id and the CFA of the innermost frame alone.  */
  cache->tailcalls_pending = true;
  cache->entry_cfa_sp_offset_p = entry_cfa_sp_offset_p;
  cache->entry_cfa_sp_offset = entry_cfa_sp_offset;
  return cache;
}

/* Look for the tail calls above THIS_FRAME, whose cache is CACHE, unless
   that was done.  */

static void
dwarf2_frame_find_tailcalls_1 (frame_info_ptr this_frame,
			       struct dwarf2_frame_cache *cache)
{
  if (!cache->tailcalls_pending)
    return;
  cache->tailcalls_pending = false;

  /* The caller's registers are read as while the frame's id is computed:
     those whose rules need the frame's id are not known yet.  */
  scoped_restore computing
    = make_scoped_restore (&id_being_computed, this_frame.get ());
  dwarf2_tailcall_sniffer_first (this_frame, &cache->tailcall_cache,
				 cache->entry_cfa_sp_offset_p
				 ? &cache->entry_cfa_sp_offset : nullptr);
}

void
dwarf2_frame_find_tailcalls (frame_info_ptr frame)
{
  const struct frame_unwind *unwind = frame_unwinder_of (frame);
  if (unwind != &dwarf2_frame_unwind && unwind != &dwarf2_signal_frame_unwind)
    return;

  void *cache = *frame_prologue_cache (frame);
  if (cache != nullptr)
    dwarf2_frame_find_tailcalls_1
      (frame, static_cast<struct dwarf2_frame_cache *> (cache));
}

static enum unwind_stop_reason
dwarf2_frame_unwind_stop_reason (frame_info_ptr this_frame, void **this_cache)
{
  struct dwarf2_frame_cache *cache = dwarf2_frame_cache (this_frame,
							 this_cache);
  if (cache->unavailable_retaddr)
    return UNWIND_UNAVAILABLE;
  if (cache->undefined_retaddr)
    return UNWIND_OUTERMOST;
  return UNWIND_NO_REASON;
}

static void
dwarf2_frame_this_id (frame_info_ptr this_frame, void **this_cache,
		      struct frame_id *this_id)
{
  struct dwarf2_frame_cache *cache = dwarf2_frame_cache (this_frame,
							 this_cache);
  if (cache->unavailable_retaddr)
    *this_id = frame_id_build_unavailable_stack (get_frame_func (this_frame));
  else
    *this_id = frame_id_build (cache->cfa, get_frame_func (this_frame));
}

static struct value *
dwarf2_frame_prev_register (frame_info_ptr this_frame, void **this_cache,
			    int regnum)
{
  struct vornarch *arch = get_frame_arch (this_frame);
  struct dwarf2_frame_cache *cache = dwarf2_frame_cache (this_frame,
							 this_cache);

  dwarf2_frame_find_tailcalls_1 (this_frame, cache);
  if (cache->tailcall_cache != nullptr)
    {
      struct value *val
	= dwarf2_tailcall_prev_register_first (this_frame,
					       &cache->tailcall_cache, regnum);
      if (val != nullptr)
	return val;
    }

  dwarf2_frame_state_reg &rule = cache->reg[regnum];
  if (rule.evaluated)
    error (_("Cyclic register dependency detected. Possibly caused by an "
	     "ill formed DWARF expression"));

  switch (rule.how)
    {
    case DWARF2_FRAME_REG_UNDEFINED:
      return frame_unwind_got_optimized (this_frame, regnum);

    case DWARF2_FRAME_REG_SAVED_OFFSET:
      return frame_unwind_got_memory (this_frame, regnum,
				      cache->cfa + rule.loc.offset);

    case DWARF2_FRAME_REG_SAVED_REG:
      {
	int realnum = dwarf_reg_to_regnum_or_error (arch, rule.loc.reg);
	/* The caller's register is read whole from the one that saves
	   it.  */
	if (register_size (arch, realnum) != register_size (arch, regnum))
	  error (_("Invalid CFI: register %s is saved in %s, a register of "
		   "another size."), vornarch_register_name (arch, regnum),
		 vornarch_register_name (arch, realnum));
	return frame_unwind_got_register (this_frame, regnum, realnum);
      }

    case DWARF2_FRAME_REG_SAVED_EXP:
    case DWARF2_FRAME_REG_SAVED_VAL_EXP:
      {
	/* An expression may name this frame's registers or CFA, which
	   need the frame's id: while the tail-call sniffer looks at the
	   caller during the id's computation, the register is not
	   known.  */
	if (this_frame.get () == id_being_computed)
	  throw_error (NOT_AVAILABLE_ERROR,
		       _("register %s of the caller is not known while the "
			 "frame's id is computed"),
		       vornarch_register_name (arch, regnum));
	scoped_restore evaluating = make_scoped_restore (&rule.evaluated,
							 true);
	return execute_stack_op
	  (rule.loc.exp.start, rule.loc.exp.len, cache->addr_size,
	   this_frame, cache->cfa, 1, cache->per_objfile,
	   register_type (arch, regnum),
	   rule.how == DWARF2_FRAME_REG_SAVED_EXP);
      }

    case DWARF2_FRAME_REG_SAVED_VAL_OFFSET:
      return frame_unwind_got_constant (this_frame, regnum,
					cache->cfa + rule.loc.offset);

    case DWARF2_FRAME_REG_UNSPECIFIED:
    case DWARF2_FRAME_REG_SAME_VALUE:
      return frame_unwind_got_register (this_frame, regnum, regnum);

    case DWARF2_FRAME_REG_FN:
      return rule.loc.fn (this_frame, this_cache, regnum);

    case DWARF2_FRAME_REG_RA_OFFSET:
      {
	int realnum
	  = dwarf_reg_to_regnum_or_error (arch, cache->retaddr_reg.loc.reg);
	CORE_ADDR addr = rule.loc.offset
			 + get_frame_register_unsigned (this_frame, realnum);
	return frame_unwind_got_address (this_frame, realnum, addr);
      }

    case DWARF2_FRAME_REG_CFA:
      return frame_unwind_got_address (this_frame, regnum, cache->cfa);

    case DWARF2_FRAME_REG_CFA_OFFSET:
      return frame_unwind_got_address (this_frame, regnum,
				       cache->cfa + rule.loc.offset);

    default:
      internal_error (_("Unknown register rule."));
    }
}

static void
dwarf2_frame_dealloc_cache (frame_info *self, void *this_cache)
{
  auto *cache = static_cast<struct dwarf2_frame_cache *> (this_cache);
  if (cache != nullptr && cache->tailcall_cache != nullptr)
    dwarf2_tailcall_frame_unwind.dealloc_cache (self, cache->tailcall_cache);
}

static int
dwarf2_frame_sniffer (const struct frame_unwind *self,
		      frame_info_ptr this_frame, void **this_cache)
{
  if (!dwarf2_frame_unwinders_enabled_p)
    return 0;

  CORE_ADDR block_addr = get_frame_address_in_block (this_frame);
  dwarf2_fde *fde = dwarf2_frame_find_fde (&block_addr, nullptr);
  if (fde == nullptr)
    return 0;

  /* A signal trampoline is either marked in its CIE or recognised by the
     architecture.  */
  dwarf2_frame_signal_frame_p_ftype *signal_frame_p
    = get_frame_ops (get_frame_arch (this_frame))->signal_frame_p;
  if (fde->cie->signal_frame
      || (signal_frame_p != nullptr
	  && signal_frame_p (get_frame_arch (this_frame), this_frame)))
    return self->type == SIGTRAMP_FRAME;

  return self->type != SIGTRAMP_FRAME;
}

const struct frame_unwind dwarf2_frame_unwind = {
  "dwarf2",
  NORMAL_FRAME,
  dwarf2_frame_unwind_stop_reason,
  dwarf2_frame_this_id,
  dwarf2_frame_prev_register,
  nullptr,
  dwarf2_frame_sniffer,
  dwarf2_frame_dealloc_cache,
  nullptr,
};

const struct frame_unwind dwarf2_signal_frame_unwind = {
  "dwarf2 signal",
  SIGTRAMP_FRAME,
  dwarf2_frame_unwind_stop_reason,
  dwarf2_frame_this_id,
  dwarf2_frame_prev_register,
  nullptr,
  dwarf2_frame_sniffer,
  nullptr,
  nullptr,
};

void
dwarf2_append_unwinders (struct vornarch *arch)
{
  frame_unwind_append_unwinder (arch, &dwarf2_frame_unwind);
  frame_unwind_append_unwinder (arch, &dwarf2_signal_frame_unwind);
}

static CORE_ADDR
dwarf2_frame_base_address (frame_info_ptr this_frame, void **this_cache)
{
  struct dwarf2_frame_cache *cache = dwarf2_frame_cache (this_frame,
							 this_cache);
  return cache->cfa;
}

const struct frame_base dwarf2_frame_base = {
  &dwarf2_frame_unwind,
  dwarf2_frame_base_address,
  dwarf2_frame_base_address,
  dwarf2_frame_base_address,
};

const struct frame_base *
dwarf2_frame_base_sniffer (frame_info_ptr this_frame)
{
  CORE_ADDR block_addr = get_frame_address_in_block (this_frame);
  if (dwarf2_frame_find_fde (&block_addr, nullptr) != nullptr)
    return &dwarf2_frame_base;
  return nullptr;
}

CORE_ADDR
dwarf2_frame_cfa (frame_info_ptr this_frame)
{
  if (frame_unwinder_is (this_frame, &record_btrace_tailcall_frame_unwind)
      || frame_unwinder_is (this_frame, &record_btrace_frame_unwind))
    throw_error (NOT_AVAILABLE_ERROR,
		 _("cfa not available for record btrace target"));

  while (get_frame_type (this_frame) == INLINE_FRAME)
    this_frame = get_prev_frame (this_frame);
  if (this_frame.get () == cfa_being_computed)
    error (_("DW_OP_call_frame_cfa in the expression of the CFA itself"));
  /* A condition on a local variable needs no unwinding past its frame.  */
  if (frame_unwind_unavailable_p (this_frame))
    throw_error (NOT_AVAILABLE_ERROR,
		 _("can't compute CFA for this frame: "
		   "required registers or memory are unavailable"));

  if (get_frame_id (this_frame).stack_status != FID_STACK_VALID)
    throw_error (NOT_AVAILABLE_ERROR,
		 _("can't compute CFA for this frame: "
		   "frame base not available"));

  return get_frame_base (this_frame);
}

int
dwarf2_fetch_cfa_info (struct vornarch *arch, CORE_ADDR pc,
		       dwarf2_per_cu_data *per_cu, int *regnum_out,
		       LONGEST *offset_out, CORE_ADDR *text_offset_out,
		       const vorn_byte **cfa_start_out,
		       const vorn_byte **cfa_end_out)
{
  dwarf2_per_objfile *per_objfile = nullptr;
  CORE_ADDR pc1 = pc;
  dwarf2_fde *fde = dwarf2_frame_find_fde (&pc1, &per_objfile);
  if (fde == nullptr)
    error (_("Could not compute CFA; needed to translate this expression"));
  vorn_assert (per_objfile != nullptr);

  dwarf2_frame_state fs (pc1, fde->cie);
  dwarf2_frame_find_quirks (&fs, fde);
  CORE_ADDR text_offset = per_objfile->objfile->text_section_offset ();

  execute_cfa_program (fde, fde->cie->initial_instructions, fde->cie->end,
		       arch, pc, &fs, text_offset);
  fs.initial = fs.regs;
  execute_cfa_program (fde, fde->instructions, fde->end, arch, pc, &fs,
		       text_offset);

  switch (fs.regs.cfa_how)
    {
    case CFA_REG_OFFSET:
      {
	int regnum = dwarf_reg_to_regnum_or_error (arch, fs.regs.cfa_reg);
	*regnum_out = regnum;
	if (fs.armcc_cfa_offsets_reversed)
	  *offset_out = -fs.regs.cfa_offset;
	else
	  *offset_out = fs.regs.cfa_offset;
	return 1;
      }

    case CFA_EXP:
      *text_offset_out = text_offset;
      *cfa_start_out = fs.regs.cfa_exp;
      *cfa_end_out = fs.regs.cfa_exp + fs.regs.cfa_reg;
      return 0;

    default:
      error (_("Unknown CFA rule."));
    }
}

void *
dwarf2_frame_get_fn_data (frame_info_ptr this_frame, void **this_cache,
			  void *cookie)
{
  struct dwarf2_frame_cache *cache = dwarf2_frame_cache (this_frame,
							 this_cache);
  for (dwarf2_frame_fn_data *fn_data = cache->fn_data; fn_data != nullptr;
       fn_data = fn_data->next)
    if (fn_data->cookie == cookie)
      return fn_data->data;
  return nullptr;
}

void *
dwarf2_frame_allocate_fn_data (frame_info_ptr this_frame, void **this_cache,
			       void *cookie, unsigned long size)
{
  struct dwarf2_frame_cache *cache = dwarf2_frame_cache (this_frame,
							 this_cache);
  vorn_assert (dwarf2_frame_get_fn_data (this_frame, this_cache, cookie)
	       == nullptr);

  auto *fn_data = FRAME_OBSTACK_ZALLOC<dwarf2_frame_fn_data> ();
  fn_data->next = cache->fn_data;
  fn_data->cookie = cookie;
  fn_data->data = frame_obstack_zalloc (size);
  cache->fn_data = fn_data;
  return fn_data->data;
}

/* Settings.  */

static void
show_dwarf_unwinders_enabled_p (struct ui_file *file, int from_tty,
				struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("The DWARF stack unwinders are currently %s.\n"),
	       value);
}

void _initialize_dwarf2_frame ();
void
_initialize_dwarf2_frame ()
{
  add_setshow_boolean_cmd ("unwinders", class_obscure,
			   &dwarf2_frame_unwinders_enabled_p, _("\
Set whether the DWARF stack frame unwinders are used."), _("\
Show whether the DWARF stack frame unwinders are used."), _("\
When enabled the DWARF stack frame unwinders can be used for architectures\n\
that support the DWARF unwinders.  Enabling the DWARF unwinders for an\n\
architecture that doesn't support them will have no effect."),
			   nullptr, show_dwarf_unwinders_enabled_p,
			   &set_dwarf_cmdlist, &show_dwarf_cmdlist);

  vorn::observers::free_objfile.attach
    ([] (struct objfile *) { dwarf2_frame_clear_rows (); }, "dwarf2-frame");
}
