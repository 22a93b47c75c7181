// Running line-number programs into the symtab builder's line tables,
// and giving each file of a unit's line header its symtab.

#include "vorn/defs.h"

#include <bfd.h>
#include "vorn/buildsym.h"
#include "vorn/complaints.h"
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/line-header.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/objfiles.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/symfile.h"
#include "vorn/vornarch.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"

// Decodes a unit's DWARF line program into rows for the symtab builder, and gives each file entry
// of the line header a symtab. Control enters at handle_DW_AT_stmt_list, which reuses or reads a
// header, settles who owns it and passes it to dwarf_decode_lines. That runs the opcodes through
// one lnp_state_machine per sequence, then walks the file entries; the program goes first because
// it can still add entries. Both steps share the builder's current subfile:
// start_line_header_subfile switches it, and record_line compares it with the last one used to
// notice a change of file.
struct dwarf2_section_info *
get_debug_line_section (struct dwarf2_cu *cu)
{
  /* A type unit of a DWO file has its line table there; a split compile
     unit has the skeleton's.  */
  if (cu->dwo_unit != nullptr && cu->per_cu->is_debug_types)
    return &cu->dwo_unit->dwo_file->sections.line;
  if (cu->per_cu->is_dwz)
    return &dwarf2_get_dwz_file (cu->per_objfile->per_bfd, true)->line;
  return &cu->per_objfile->per_bfd->line;
}

line_header_up
dwarf_decode_line_header (sect_offset sect_off, struct dwarf2_cu *cu,
			  const char *comp_dir)
{
  struct dwarf2_section_info *section = get_debug_line_section (cu);
  dwarf2_per_objfile *per_objfile = cu->per_objfile;

  section->read (per_objfile->objfile);
  if (section->buffer == nullptr)
    {
      if (cu->dwo_unit != nullptr && cu->per_cu->is_debug_types)
	complaint (_("missing .debug_line.dwo section"));
      else
	complaint (_("missing .debug_line section"));
      // A null result makes handle_DW_AT_stmt_list return early, leaving the unit's line_header as
      // it was.
      return nullptr;
    }

  return dwarf_decode_line_header (sect_off, cu->per_cu->is_dwz,
				   per_objfile, section, &cu->header,
				   comp_dir);
}


void
start_line_header_subfile (dwarf2_cu *cu, const file_entry &fe,
			   const line_header &lh)
{
  std::string filename_holder;
  const char *filename = fe.name != nullptr ? fe.name : "";
  const char *dirname = lh.include_dir_at (fe.d_index);

  // A relative name is joined to its include directory, so "a.c" in "src" becomes "src/a.c". The
  // directory is used as the header gives it, so the result can still be relative.
  if (!IS_ABSOLUTE_PATH (filename) && dirname != nullptr)
    {
      filename_holder = path_join (dirname, filename);
      filename = filename_holder.c_str ();
    }

  // The builder gets two names: the one formed above, and this one, which identifies the file.
  std::string filename_for_id = lh.file_file_name (fe);
  cu->get_builder ()->start_subfile (filename, filename_for_id.c_str ());
}

/* The registers of one sequence of a line program.  */

class lnp_state_machine
{
public:
  lnp_state_machine (struct dwarf2_cu *cu, vornarch *arch, line_header *lh);

  file_entry *current_file ()
  {
    return m_line_header->file_name_at (m_file);
  }

  void record_line (bool end_sequence);

  void check_line_address (struct dwarf2_cu *cu, const vorn_byte *line_ptr,
			   CORE_ADDR unrelocated_lowpc, CORE_ADDR address);

  void handle_set_discriminator (unsigned int discriminator)
  {
    m_discriminator = discriminator;
    // Sticky for the current line: a later zero discriminator does not clear it. Only
    // advance_line, on a real line change, and handle_set_file compute it afresh.
    m_line_has_non_zero_discriminator |= discriminator != 0;
  }

  void handle_set_address (CORE_ADDR baseaddr, CORE_ADDR address)
  {
    m_op_index = 0;
    // The operand is an unrelocated address, so the text offset is added before the architecture
    // adjusts it.
    address += baseaddr;
    m_address = vornarch_adjust_dwarf2_line (m_vornarch, address, false);
  }

  void handle_advance_pc (CORE_ADDR adjust)
  {
    advance_op_index (adjust);
  }

  void handle_special_opcode (unsigned char op_code)
  {
    // One opcode encodes both an address and a line advance. With opcode_base 13, line_base -5 and
    // line_range 14, opcode 75 gives 62; 62 / 14 advances 4 operations and 62 % 14 = 6 moves the
    // line by -5 + 6 = 1.
    unsigned char adj_opcode = op_code - m_line_header->opcode_base;
    unsigned char adj_opcode_d = adj_opcode / m_line_header->line_range;
    unsigned char adj_opcode_r = adj_opcode % m_line_header->line_range;
    advance_op_index (adj_opcode_d);
    int line_delta = m_line_header->line_base + adj_opcode_r;
    advance_line (line_delta);
    // The row is emitted after both advances and before the resets below, since the discriminator
    // and prologue-end flag apply to this one row.
    record_line (false);
    m_discriminator = 0;
    m_flags &= ~LEF_PROLOGUE_END;
  }

  void handle_advance_line (int line_delta)
  {
    advance_line (line_delta);
  }

  void handle_set_file (file_name_index file);

  void handle_negate_stmt ()
  {
    m_flags ^= LEF_IS_STMT;
  }

  void handle_const_add_pc ();

  void handle_fixed_advance_pc (CORE_ADDR addr_adj)
  {
    // Unlike advance_op_index, the operand is added without scaling by the minimum instruction
    // length. The operation index restarts because the new address begins an instruction.
    addr_adj = vornarch_adjust_dwarf2_line (m_vornarch, addr_adj, true);
    m_address += addr_adj;
    m_op_index = 0;
  }

  void handle_copy ()
  {
    record_line (false);
    m_discriminator = 0;
    m_flags &= ~LEF_PROLOGUE_END;
  }

  void handle_end_sequence ()
  {
    // Runs before the final record_line (true), so the terminating row is passed to the builder
    // even if check_line_address had turned recording off.
    m_currently_recording_lines = true;
  }

  void handle_set_prologue_end ()
  {
    m_flags |= LEF_PROLOGUE_END;
  }

private:
  void advance_op_index (unsigned long op_index_increment)
  {
    // For instructions that bundle several operations, the address moves by whole instructions and
    // the remainder stays in m_op_index. With 3 operations per instruction, length 16 and index 2,
    // an advance of 5 gives 7: the address grows by 7 / 3 * 16 = 32 and the index becomes 1. With
    // a maximum of 1, the index stays 0.
    unsigned long max_ops = m_line_header->maximum_ops_per_instruction;
    CORE_ADDR addr_adj = (((m_op_index + op_index_increment) / max_ops)
			  * m_line_header->minimum_instruction_length);
    addr_adj = vornarch_adjust_dwarf2_line (m_vornarch, addr_adj, true);
    m_address += addr_adj;
    m_op_index = ((m_op_index + op_index_increment) % max_ops);
  }

  void advance_line (int line_delta)
  {
    // A negative delta works although m_line is unsigned, because the addition wraps: 10 plus -3
    // gives 7.
    m_line += line_delta;
    if (line_delta != 0)
      m_line_has_non_zero_discriminator = m_discriminator != 0;
  }

  struct dwarf2_cu *m_cu;
  vornarch *m_vornarch;
  line_header *m_line_header;

  unsigned char m_op_index = 0;
  file_name_index m_file = (file_name_index) 1;
  unsigned int m_line = 1;
  CORE_ADDR m_address;
  linetable_entry_flags m_flags = 0;
  unsigned int m_discriminator = 0;

  // Subfile of the last row handled, or the one handle_set_file left. Null until then, in which
  // case dwarf_finish_line does nothing.
  struct subfile *m_last_subfile = nullptr;
  CORE_ADDR m_last_address;
  // Whether a row seen at m_last_address was a statement; record_line uses it to drop weaker rows
  // at the same address.
  bool m_stmt_at_address = false;
  // While false, rows are still processed and logged, but reach dwarf_record_line_1 with a null
  // unit and so are not stored.
  bool m_currently_recording_lines = true;
  bool m_line_has_non_zero_discriminator = false;
  unsigned int m_last_line = 0;
};

void
lnp_state_machine::handle_set_file (file_name_index file)
{
  m_file = file;

  const file_entry *fe = current_file ();
  if (fe == nullptr)
    complaint (_(".debug_line section has line data without a file"));
  else
    {
      // Remember the subfile being left before the builder switches. The next record_line then
      // sees the two differ and closes the old file's range.
      m_last_subfile = m_cu->get_builder ()->get_current_subfile ();
      m_line_has_non_zero_discriminator = m_discriminator != 0;
      start_line_header_subfile (m_cu, *fe, *m_line_header);
    }
}

void
lnp_state_machine::handle_const_add_pc ()
{
  // Advances the address as special opcode 255 would, without touching the line or emitting a row.
  // With opcode_base 13 and line_range 14 that is 242 / 14 = 17 operations.
  CORE_ADDR adjust
    = (255 - m_line_header->opcode_base) / m_line_header->line_range;
  advance_op_index (adjust);
}

/* One row into the builder, unless the function it belongs to was
   discarded.  */

static void
dwarf_record_line_1 (struct vornarch *vornarch, struct subfile *subfile,
		     unsigned int line, CORE_ADDR address,
		     linetable_entry_flags flags, struct dwarf2_cu *cu)
{
  // The builder gets the address without the architecture's non-address bits, while the debug
  // output shows it as it came.
  CORE_ADDR addr = vornarch_addr_bits_remove (vornarch, address);

  if (dwarf_line_debug)
    debug_printf ("Recording line %u, file %s, address %s\n",
		  line, lbasename (subfile->name.c_str ()),
		  paddress (vornarch, address));

  if (cu != nullptr)
    cu->get_builder ()->record_line (subfile, line, addr, flags);
}

static void
dwarf_finish_line (struct vornarch *vornarch, struct subfile *subfile,
		   CORE_ADDR address, struct dwarf2_cu *cu)
{
  if (subfile == nullptr)
    return;

  if (dwarf_line_debug)
    debug_printf ("Finishing current line, file %s, address %s\n",
		  lbasename (subfile->name.c_str ()),
		  paddress (vornarch, address));

  dwarf_record_line_1 (vornarch, subfile, 0, address, LEF_IS_STMT, cu);
}

void
lnp_state_machine::record_line (bool end_sequence)
{
  if (dwarf_line_debug)
    debug_printf ("Processing actual line %u: file %u,"
		  " address %s, is_stmt %u, prologue_end %u, discrim %u%s\n",
		  m_line, (unsigned) to_underlying (m_file),
		  paddress (m_vornarch, m_address),
		  (m_flags & LEF_IS_STMT) != 0,
		  (m_flags & LEF_PROLOGUE_END) != 0, m_discriminator,
		  (end_sequence ? "\t(end sequence)" : ""));

  // The register may hold a number the header has no entry for; such a row is reported and
  // dropped.
  file_entry *fe = current_file ();

  if (fe == nullptr)
    complaint (_(".debug_line section has line data without a file"));
  else if (m_op_index == 0 || end_sequence)
    {
      bool file_changed
	= m_last_subfile != m_cu->get_builder ()->get_current_subfile ();
      bool ignore_this_line
	= ((file_changed && !end_sequence && m_last_address == m_address
	    && ((m_flags & LEF_IS_STMT) == 0)
	    && m_stmt_at_address)
	   || (!end_sequence && m_line == 0));

      // On a file change the old subfile is closed where the new one starts; at the end of a
      // sequence, at the sequence's final address.
      if ((file_changed && !ignore_this_line) || end_sequence)
	{
	  dwarf_finish_line (m_vornarch, m_last_subfile, m_address,
			     m_currently_recording_lines ? m_cu : nullptr);
	}

      if (!end_sequence && !ignore_this_line)
	{
	  // A copy, so that forcing the statement flag for one producer does not leak into the
	  // register that later rows and m_stmt_at_address use.
	  linetable_entry_flags lte_flags = m_flags;
	  if (!m_cu->checked_producer)
	    check_producer (m_cu);
	  if (m_cu->producer_is_codewarrior)
	    lte_flags |= LEF_IS_STMT;

	  if (m_last_subfile != m_cu->get_builder ()->get_current_subfile ()
	      || m_line != m_last_line
	      || !m_line_has_non_zero_discriminator)
	    {
	      buildsym_compunit *builder = m_cu->get_builder ();
	      dwarf_record_line_1 (m_vornarch,
				   builder->get_current_subfile (),
				   m_line, m_address, lte_flags,
				   m_currently_recording_lines ? m_cu : nullptr);
	    }
	  // Updated for merged rows too, but not for ignored ones, so after an ignored row a pending
	  // file change is still noticed.
	  m_last_subfile = m_cu->get_builder ()->get_current_subfile ();
	  m_last_line = m_line;
	}
    }

  // This bookkeeping also runs for rows not recorded above, including those inside an instruction.
  // A new address clears the statement mark before the current row sets it again.
  if (m_last_address != m_address)
    {
      m_stmt_at_address = false;
      m_last_address = m_address;
    }
  m_stmt_at_address |= (m_flags & LEF_IS_STMT) != 0;
}

lnp_state_machine::lnp_state_machine (struct dwarf2_cu *cu, vornarch *arch,
				      line_header *lh)
  : m_cu (cu), m_vornarch (arch), m_line_header (lh)
{
  // Address 0 goes through the same architecture hook as later addresses, so that m_address starts
  // in adjusted form.
  m_address = vornarch_adjust_dwarf2_line (arch, 0, false);
  m_last_address = m_address;
  if (lh->default_is_stmt)
    m_flags |= LEF_IS_STMT;
}

void
lnp_state_machine::check_line_address (struct dwarf2_cu *cu,
				       const vorn_byte *line_ptr,
				       CORE_ADDR unrelocated_lowpc,
				       CORE_ADDR address)
{
  // Zero is a discarded address only when the unit's code starts above it; with a low pc of 0,
  // address 0 is real code. All-ones is tested in both widths, because a 4-byte operand can arrive
  // as 0xffffffff in a wider CORE_ADDR.
  if ((address == 0 && address < unrelocated_lowpc)
      || address == (CORE_ADDR) -1
      || (cu->header.addr_size == 4 && address == 0xffffffff))
    {
      /* A function the linker discarded.  */
      if (address == 0 && address < unrelocated_lowpc)
	{
	  struct objfile *objfile = cu->per_objfile->objfile;
	  complaint (_(".debug_line address at offset 0x%lx is 0 "
		       "[in module %s]"),
		     (long) (line_ptr
			     - cu->per_objfile->per_bfd->line.buffer),
		     objfile_name (objfile));
	}
      // Stays off until DW_LNE_end_sequence, since the advances that follow build on the discarded
      // address.
      m_currently_recording_lines = false;
    }
}

static void
dwarf_decode_lines_1 (struct line_header *lh, struct dwarf2_cu *cu,
		      CORE_ADDR lowpc)
{
  const vorn_byte *line_ptr, *extended_end;
  const vorn_byte *line_end;
  unsigned int bytes_read, extended_len;
  unsigned char op_code, extended_op;
  CORE_ADDR baseaddr;
  struct objfile *objfile = cu->per_objfile->objfile;
  bfd *abfd = objfile->obfd.get ();
  struct vornarch *vornarch = objfile->arch ();

  baseaddr = objfile->text_section_offset ();

  line_ptr = lh->statement_program_start;
  line_end = lh->statement_program_end;

  // One handler covers all sequences: after a failed read the position of the next opcode is
  // unknown, so decoding stops. Rows already stored stay in the builder.
  try
    {
      while (line_ptr < line_end)
	{
	  // A fresh object per sequence resets the registers. The builder's current subfile outlives
	  // it, hence the switch back to the initial file just below.
	  lnp_state_machine state_machine (cu, vornarch, lh);
	  bool end_sequence = false;

	  const file_entry *fe = state_machine.current_file ();
	  if (fe != nullptr)
	    start_line_header_subfile (cu, *fe, *lh);

	  while (line_ptr < line_end && !end_sequence)
	    {
	      op_code = read_1_byte (abfd, line_ptr, line_end);
	      line_ptr += 1;

	      // Tested before the switch because opcode_base decides what is special. In a header with
	      // opcode_base 10, opcode 10 is a special opcode and not DW_LNS_set_prologue_end.
	      if (op_code >= lh->opcode_base)
		state_machine.handle_special_opcode (op_code);
	      else
		switch (op_code)
		  {
		  case DW_LNS_extended_op:
		    extended_len = read_unsigned_leb128 (abfd, line_ptr,
							 line_end,
							 &bytes_read);
		    line_ptr += bytes_read;
		    // The length comes from the program itself, so it is checked against line_end before
		    // extended_end is formed from it.
		    dwarf_check_bytes (line_ptr, line_end, extended_len);
		    extended_end = line_ptr + extended_len;
		    extended_op = read_1_byte (abfd, line_ptr, extended_end);
		    line_ptr += 1;
		    if (DW_LNE_lo_user <= extended_op
			&& extended_op <= DW_LNE_hi_user)
		      {
			// Vendor opcodes are stepped over by their stated length. The break leaves the outer
			// switch, skipping the length check below.
			line_ptr = extended_end;
			break;
		      }
		    switch (extended_op)
		      {
		      case DW_LNE_end_sequence:
			state_machine.handle_end_sequence ();
			end_sequence = true;
			break;
		      case DW_LNE_set_address:
			{
			  CORE_ADDR address
			    = cu->header.read_address (abfd, line_ptr,
						       extended_end,
						       &bytes_read);
			  line_ptr += bytes_read;

			  // Must precede handle_set_address. The operand is not yet relocated, so the base is
			  // taken off lowpc to compare like with like: 0x401000 with base 0x400000 gives
			  // 0x1000.
			  state_machine.check_line_address (cu, line_ptr,
							    lowpc - baseaddr,
							    address);
			  state_machine.handle_set_address (baseaddr, address);
			}
			break;
		      case DW_LNE_define_file:
			{
			  const char *cur_file;
			  unsigned int mod_time, length;
			  dir_index dindex;

			  cur_file = read_direct_string (abfd, line_ptr,
							 extended_end,
							 &bytes_read);
			  line_ptr += bytes_read;
			  dindex = (dir_index)
			    read_unsigned_leb128 (abfd, line_ptr, extended_end,
						  &bytes_read);
			  line_ptr += bytes_read;
			  mod_time = read_unsigned_leb128 (abfd, line_ptr,
							   extended_end,
							   &bytes_read);
			  line_ptr += bytes_read;
			  length = read_unsigned_leb128 (abfd, line_ptr,
							 extended_end,
							 &bytes_read);
			  line_ptr += bytes_read;
			  lh->add_file_name (cur_file, dindex, mod_time, length);
			}
			break;
		      case DW_LNE_set_discriminator:
			{
			  unsigned int discr
			    = read_unsigned_leb128 (abfd, line_ptr, extended_end,
						    &bytes_read);
			  line_ptr += bytes_read;

			  state_machine.handle_set_discriminator (discr);
			}
			break;
		      default:
			complaint (_("mangled .debug_line section"));
			return;
		      }
		    // The operands must fill the stated length exactly; otherwise the next opcode cannot
		    // be located and decoding ends.
		    if (line_ptr != extended_end)
		      {
			complaint (_("mangled .debug_line section"));
			return;
		      }
		    break;
		  case DW_LNS_copy:
		    state_machine.handle_copy ();
		    break;
		  case DW_LNS_advance_pc:
		    {
		      CORE_ADDR adjust
			= read_unsigned_leb128 (abfd, line_ptr, line_end,
						&bytes_read);
		      line_ptr += bytes_read;

		      state_machine.handle_advance_pc (adjust);
		    }
		    break;
		  case DW_LNS_advance_line:
		    {
		      int line_delta
			= read_signed_leb128 (abfd, line_ptr, line_end,
					      &bytes_read);
		      line_ptr += bytes_read;

		      state_machine.handle_advance_line (line_delta);
		    }
		    break;
		  case DW_LNS_set_file:
		    {
		      file_name_index file
			= (file_name_index) read_unsigned_leb128 (abfd, line_ptr,
								  line_end,
								  &bytes_read);
		      line_ptr += bytes_read;

		      state_machine.handle_set_file (file);
		    }
		    break;
		  case DW_LNS_set_column:
		    // Columns are not kept, but the operand has to be consumed to reach the next opcode.
		    line_ptr = skip_leb128 (abfd, line_ptr, line_end);
		    break;
		  case DW_LNS_negate_stmt:
		    state_machine.handle_negate_stmt ();
		    break;
		  case DW_LNS_set_basic_block:
		    break;
		  case DW_LNS_const_add_pc:
		    state_machine.handle_const_add_pc ();
		    break;
		  case DW_LNS_fixed_advance_pc:
		    {
		      CORE_ADDR addr_adj = read_2_bytes (abfd, line_ptr,
							 line_end);
		      line_ptr += 2;

		      state_machine.handle_fixed_advance_pc (addr_adj);
		    }
		    break;
		  case DW_LNS_set_prologue_end:
		    state_machine.handle_set_prologue_end ();
		    break;
		  default:
		    {
		      // An opcode unknown here can still be skipped, because the header states how many
		      // LEB128 operands each standard opcode takes.
		      for (int i = 0; i < lh->standard_opcode_lengths[op_code];
			   i++)
			line_ptr = skip_leb128 (abfd, line_ptr, line_end);
		    }
		  }
	    }

	  if (!end_sequence)
	    complaint (_(".debug_line section has line "
			 "program sequence without an end"));

	  // Also runs when the end opcode was missing, so that the last row's range is closed at the
	  // last address reached.
	  state_machine.record_line (true);
	}
    }
  catch (const vorn_exception_error &)
    {
      /* An operand running off the program's end.  */
      complaint (_("mangled .debug_line section"));
    }
}

/* Run LH's program (unless DECODE_FOR_PST_P is false) and give every file
   entry its symtab.  */

static void
dwarf_decode_lines (struct line_header *lh, struct dwarf2_cu *cu,
		    CORE_ADDR lowpc, int decode_mapping)
{
  if (decode_mapping)
    dwarf_decode_lines_1 (lh, cu, lowpc);

  buildsym_compunit *builder = cu->get_builder ();
  struct compunit_symtab *cust = builder->get_compunit_symtab ();

  // Taken by reference, as the symtab is stored in the entry itself. Files without any row get one
  // too.
  for (auto &fe : lh->file_names ())
    {
      start_line_header_subfile (cu, fe, *lh);
      subfile *sf = builder->get_current_subfile ();

      // Entries can share a subfile, which then keeps the symtab it already has.
      if (sf->symtab == nullptr)
	sf->symtab = allocate_symtab (cust, sf->name.c_str (),
				      sf->name_for_id.c_str ());

      fe.symtab = sf->symtab;
    }
}

void
handle_DW_AT_stmt_list (struct die_info *die, struct dwarf2_cu *cu,
			const file_and_directory &fnd, CORE_ADDR lowpc,
			bool have_code)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct attribute *attr;
  vorn_assert (!cu->per_cu->is_debug_types);

  attr = dwarf2_attr (die, DW_AT_stmt_list, cu);
  if (attr == nullptr || !attr->form_is_unsigned ())
    return;

  sect_offset line_offset = (sect_offset) attr->as_unsigned ();
  // The low bit tells the two sections apart, as equal offsets may occur in both: offset 0x40
  // gives 0x80 in the main file and 0x81 in the dwz file.
  uint64_t key = (to_underlying (line_offset) << 1) ^ cu->per_cu->is_dwz;

  // Sharing starts with the first partial unit. Compile units read before that keep their headers
  // to themselves.
  if (die->tag == DW_TAG_partial_unit)
    per_objfile->line_header_hash_created = true;

  // A compile unit does not take a shared header even when one exists; it decodes its own and runs
  // the program for its own rows.
  if (per_objfile->line_header_hash_created && die->tag == DW_TAG_partial_unit)
    {
      auto it = per_objfile->line_header_hash.find (key);
      if (it != per_objfile->line_header_hash.end ())
	{
	  cu->line_header = it->second.get ();
	  return;
	}
    }

  line_header_up lh = dwarf_decode_line_header (line_offset, cu,
						fnd.get_comp_dir ());
  if (lh == nullptr)
    return;

  // The raw pointer stays valid through the moves below, which change the owner and not the
  // object.
  cu->line_header = lh.get ();
  cu->line_header_die_owner = die;

  if (per_objfile->line_header_hash_created
      && per_objfile->line_header_hash.find (key)
	   == per_objfile->line_header_hash.end ())
    {
      per_objfile->line_header_hash[key] = std::move (lh);
      // The table now owns the header, so no DIE is recorded as its owner.
      cu->line_header_die_owner = nullptr;
    }
  else
    {
      // A partial unit cannot get here: it turned the table on above, and returned early if its
      // key was already present.
      vorn_assert (die->tag != DW_TAG_partial_unit);
      /* The unit owns the header until the DIE is processed.  */
      cu->owned_line_header = std::move (lh);
    }

  /* A partial unit records no rows (its importers do), but its files get
     their symtabs, which its DIEs' DW_AT_decl_file name.  */
  if (die->tag == DW_TAG_partial_unit)
    dwarf_decode_lines (cu->line_header, cu, lowpc, false);
  else if (have_code)
    dwarf_decode_lines (cu->line_header, cu, lowpc, true);
}
