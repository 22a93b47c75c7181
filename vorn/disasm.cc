// Disassembly: the disassemble_info wrappers (target memory, symbolic
// addresses, styled text), the disassembler options, and the listings of
// an address range, alone or with source lines.

#include "vorn/defs.h"
#include "vorn/disasm.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/extension.h"
#include "vorn/objfiles.h"
#include "vorn/printcmd.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/vorn-demangle.h"
#include "vorn/vornarch.h"

/* "maint set libopcodes-styling enabled" and its visible copy.  */
static bool use_libopcodes_styling = true;
static bool use_libopcodes_styling_option = use_libopcodes_styling;

/* The prospective text of "set disassembler-options".  */
static std::string prospective_options;

bool vorn_disassembler::use_ext_lang_colorization_p = true;

/* The info record.  */

vorn_disassemble_info::vorn_disassemble_info
  (struct vornarch *vornarch, read_memory_ftype read_memory_func,
   memory_error_ftype memory_error_func,
   print_address_ftype print_address_func, fprintf_ftype fprintf_func,
   fprintf_styled_ftype fprintf_styled_func)
  : m_vornarch (vornarch)
{
  vorn_assert (fprintf_func != nullptr);
  vorn_assert (fprintf_styled_func != nullptr);
  init_disassemble_info (&m_di, (void *) this, fprintf_func,
			 fprintf_styled_func);
  m_di.flavour = bfd_target_unknown_flavour;

  if (memory_error_func != nullptr)
    m_di.memory_error_func = memory_error_func;
  if (print_address_func != nullptr)
    m_di.print_address_func = print_address_func;
  if (read_memory_func != nullptr)
    m_di.read_memory_func = read_memory_func;

  m_di.arch = vornarch_bfd_arch_info (vornarch)->arch;
  m_di.mach = vornarch_bfd_arch_info (vornarch)->mach;
  m_di.endian = vornarch_byte_order (vornarch);
  m_di.endian_code = vornarch_byte_order_for_code (vornarch);
  m_di.application_data = this;

  const char *implicit = vornarch_disassembler_options_implicit (vornarch);
  const char *user = get_disassembler_options (vornarch);
  if (implicit != nullptr && user != nullptr)
    m_disassembler_options_holder = std::string (implicit) + "," + user;
  else if (implicit != nullptr)
    m_disassembler_options_holder = implicit;
  else if (user != nullptr)
    m_disassembler_options_holder = user;
  if (!m_disassembler_options_holder.empty ())
    m_di.disassembler_options = m_disassembler_options_holder.c_str ();

  disassemble_init_for_target (&m_di);
}

vorn_disassemble_info::~vorn_disassemble_info ()
{
  disassemble_free_target (&m_di);
}

/* Printing into a stream.  */

ui_file *
vorn_printing_disassembler::stream_from_vorn_disassemble_info
  (void *dis_info)
{
  /* Only printing disassemblers install the print callbacks that pass
     this record.  */
  vorn_printing_disassembler *dis
    = static_cast<vorn_printing_disassembler *> (dis_info);
  vorn_assert (dis != nullptr);
  ui_file *stream = dis->stream ();
  vorn_assert (stream != nullptr);
  return stream;
}

int
vorn_printing_disassembler::fprintf_func (void *dis_info,
					  const char *format, ...)
{
  ui_file *stream = stream_from_vorn_disassemble_info (dis_info);

  va_list args;
  va_start (args, format);
  vorn_vprintf (stream, format, args);
  va_end (args);

  return 0;
}

int
vorn_printing_disassembler::fprintf_styled_func
  (void *dis_info, enum disassembler_style style, const char *format, ...)
{
  ui_file *stream = stream_from_vorn_disassemble_info (dis_info);
  vorn_printing_disassembler *dis
    = (vorn_printing_disassembler *) dis_info;

  va_list args;
  va_start (args, format);
  std::string content = string_vprintf (format, args);
  va_end (args);

  /* Once in a comment, the rest of the instruction is comment.  */
  if (style == dis_style_comment_start)
    dis->m_in_comment = true;

  if (dis->m_in_comment)
    fputs_styled (content.c_str (), disasm_comment_style.style (), stream);
  else
    {
      switch (style)
	{
	case dis_style_mnemonic:
	case dis_style_sub_mnemonic:
	case dis_style_assembler_directive:
	  fputs_styled (content.c_str (), disasm_mnemonic_style.style (),
			stream);
	  break;

	case dis_style_register:
	  fputs_styled (content.c_str (), disasm_register_style.style (),
			stream);
	  break;

	case dis_style_immediate:
	case dis_style_address_offset:
	  fputs_styled (content.c_str (), disasm_immediate_style.style (),
			stream);
	  break;

	case dis_style_address:
	  fputs_styled (content.c_str (), address_style.style (), stream);
	  break;

	case dis_style_symbol:
	  fputs_styled (content.c_str (), function_name_style.style (),
			stream);
	  break;

	default:
	  vorn_puts (content.c_str (), stream);
	  break;
	}
    }

  return 0;
}

/* Reading target memory.  */

int
vorn_disassembler_memory_reader::dis_asm_read_memory
  (bfd_vma memaddr, vorn_byte *myaddr, unsigned int len,
   struct disassemble_info *info)
{
  return target_read_code (memaddr, myaddr, len);
}

/* The disassembler of listings.  */

int
vorn_disassembler::read_memory_ahead (bfd_vma memaddr, vorn_byte *myaddr,
				      unsigned int len,
				      struct disassemble_info *info)
{
  vorn_disassembler *self
    = static_cast<vorn_disassembler *> (info->application_data);
  std::vector<vorn_byte> &ahead = self->m_ahead;

  if (memaddr >= self->m_ahead_addr
      && memaddr - self->m_ahead_addr <= ahead.size ()
      && len <= ahead.size () - (memaddr - self->m_ahead_addr))
    {
      memcpy (myaddr, ahead.data () + (memaddr - self->m_ahead_addr), len);
      return 0;
    }

  /* A block that runs into unreadable memory is not an error of the
     bytes asked for: those are then read alone.  */
  const unsigned int block = 256;
  if (len < block)
    {
      ahead.resize (block);
      if (target_read_code (memaddr, ahead.data (), block) == 0)
	{
	  self->m_ahead_addr = memaddr;
	  memcpy (myaddr, ahead.data (), len);
	  return 0;
	}
      ahead.clear ();
    }
  return target_read_code (memaddr, myaddr, len);
}

void
vorn_disassembler::dis_asm_memory_error (int err, bfd_vma memaddr,
					 struct disassemble_info *info)
{
  vorn_disassembler *self
    = static_cast<vorn_disassembler *> (info->application_data);

  /* The error is raised once decoding is over, after the partial text
     was printed.  */
  self->m_err_memaddr.emplace (memaddr);
}

void
vorn_disassembler::dis_asm_print_address (bfd_vma addr,
					  struct disassemble_info *info)
{
  vorn_disassembler *self
    = static_cast<vorn_disassembler *> (info->application_data);

  if (self->m_in_comment)
    {
      /* The comment style covers the address as well.  */
      string_file tmp (false);
      print_address (self->arch (), addr, &tmp);
      self->stream ()->puts (tmp.c_str ());
    }
  else
    print_address (self->arch (), addr, self->stream ());
}

bool
vorn_disassembler::use_ext_lang_for_styling () const
{
  return (disassembler_styling
	  && (!m_di.created_styled_output || !use_libopcodes_styling)
	  && use_ext_lang_colorization_p
	  && m_dest->can_emit_style_escape ());
}

bool
vorn_disassembler::use_libopcodes_for_styling () const
{
  return (disassembler_styling
	  && m_di.created_styled_output
	  && use_libopcodes_styling
	  && m_dest->can_emit_style_escape ());
}

vorn_disassembler::vorn_disassembler (struct vornarch *vornarch,
				      struct ui_file *file,
				      read_memory_ftype read_memory_func)
  : vorn_printing_disassembler (vornarch, &m_buffer, read_memory_func,
				dis_asm_memory_error, dis_asm_print_address),
    m_dest (file),
    m_buffer (!use_ext_lang_for_styling () && use_libopcodes_for_styling ())
{
}

/* Decode one instruction: an extension language first, else the
   architecture's decoder.  */

static int
vorn_print_insn_1 (struct vornarch *vornarch, CORE_ADDR vma,
		   struct disassemble_info *info)
{
  std::optional<int> length = ext_lang_print_insn (vornarch, vma, info);
  if (length.has_value ())
    return *length;

  return vornarch_print_insn (vornarch, vma, info);
}

int
vorn_disassembler::print_insn (const CORE_ADDR memaddr,
			       int *branch_delay_insns)
{
  m_err_memaddr.reset ();
  m_buffer.clear ();
  m_in_comment = false;

  int length = vorn_print_insn_1 (arch (), memaddr, &m_di);

  if (length > 0 && use_ext_lang_for_styling ())
    {
      std::optional<std::string> ext_contents
	= ext_lang_colorize_disasm (m_buffer.string (), arch ());
      if (ext_contents.has_value ())
	m_buffer.string () = std::move (*ext_contents);
      else
	{
	  /* Not asked again; decode once more, styled by opcodes when it
	     can.  */
	  use_ext_lang_colorization_p = false;
	  m_in_comment = false;
	  vorn_assert (!m_buffer.term_out ());
	  m_buffer.clear ();
	  m_buffer.set_styled (use_libopcodes_for_styling ());
	  length = vorn_print_insn_1 (arch (), memaddr, &m_di);
	  vorn_assert (length > 0);
	}
    }

  /* The partial text of a failed decode too.  */
  m_dest->puts (m_buffer.c_str ());

  if (length < 0)
    {
      if (m_err_memaddr.has_value ())
	memory_error (TARGET_XFER_E_IO, *m_err_memaddr);
      else
	error (_("unknown disassembler error (error = %d)"), length);
    }

  if (branch_delay_insns != nullptr)
    {
      if (m_di.insn_info_valid)
	*branch_delay_insns = m_di.branch_delay_insns;
      else
	*branch_delay_insns = 0;
    }

  return length;
}

/* Printing nothing.  */

int
vorn_non_printing_disassembler::null_fprintf_func (void *stream,
						   const char *format, ...)
{
  return 0;
}

int
vorn_non_printing_disassembler::null_fprintf_styled_func
  (void *stream, enum disassembler_style style, const char *format, ...)
{
  return 0;
}

/* Decodes a caller's buffer, printing nothing.  */

struct vorn_non_printing_buffer_disassembler
  : public vorn_non_printing_disassembler
{
  vorn_non_printing_buffer_disassembler (struct vornarch *vornarch,
					 vorn_byte *buffer, size_t len,
					 CORE_ADDR addr)
    : vorn_non_printing_disassembler (vornarch, nullptr)
  {
    m_di.buffer = buffer;
    m_di.buffer_length = len;
    m_di.buffer_vma = addr;
  }
};

int
vorn_print_insn (struct vornarch *vornarch, CORE_ADDR memaddr,
		 struct ui_file *stream, int *branch_delay_insns)
{
  vorn_disassembler di (vornarch, stream);
  return di.print_insn (memaddr, branch_delay_insns);
}

int
vorn_insn_length (struct vornarch *vornarch, CORE_ADDR addr)
{
  return vorn_print_insn (vornarch, addr, &null_stream, nullptr);
}

int
vorn_buffered_insn_length (struct vornarch *vornarch, vorn_byte *insn,
			   int max_len, CORE_ADDR addr)
{
  vorn_non_printing_buffer_disassembler dis (vornarch, insn, max_len, addr);
  return vorn_print_insn_1 (vornarch, addr, dis.disasm_info ());
}

/* One instruction as a tuple.  */

vorn_pretty_print_disassembler::vorn_pretty_print_disassembler
  (struct vornarch *vornarch, struct ui_out *uiout)
  : m_uiout (uiout),
    m_insn_stb (uiout->can_emit_style_escape ()),
    m_di (vornarch, &m_insn_stb)
{
}

int
vorn_pretty_print_disassembler::pretty_print_insn
  (const struct disasm_insn *insn, vorn_disassembly_flags flags)
{
  /* The text may be empty when the decoder failed; the fields are still
     written.  */
  int size;
  CORE_ADDR pc;
  struct vornarch *vornarch = arch ();

  {
    ui_out_emit_tuple tuple_emitter (m_uiout, nullptr);
    pc = insn->addr;

    if (insn->number != 0)
      {
	m_uiout->field_unsigned ("insn-number", insn->number);
	m_uiout->text ("\t");
      }

    if ((flags & DISASSEMBLY_SPECULATIVE) != 0)
      {
	if (insn->is_speculative)
	  {
	    m_uiout->field_string ("is-speculative", "?");

	    /* The speculative mark stands in the marker's first column.  */
	    if ((flags & DISASSEMBLY_OMIT_PC) == 0)
	      m_uiout->text (pc_prefix (pc) + 1);
	    else
	      m_uiout->text ("  ");
	  }
	else if ((flags & DISASSEMBLY_OMIT_PC) == 0)
	  m_uiout->text (pc_prefix (pc));
	else
	  m_uiout->text ("   ");
      }
    else if ((flags & DISASSEMBLY_OMIT_PC) == 0)
      m_uiout->text (pc_prefix (pc));
    m_uiout->field_core_addr ("address", vornarch, pc);

    std::string name, filename;
    bool omit_fname = ((flags & DISASSEMBLY_OMIT_FNAME) != 0);
    int64_t offset;
    int line;
    int unmapped;
    if (!build_address_symbolic (vornarch, pc, asm_demangle, omit_fname,
				 &name, &offset, &filename, &line, &unmapped))
      {
	m_uiout->text (" <");
	if (!omit_fname)
	  m_uiout->field_string ("func-name", name.c_str (),
				 function_name_style.style ());
	/* A negative offset carries its own sign.  */
	if (offset >= 0)
	  m_uiout->text ("+");
	m_uiout->field_signed ("offset", offset);
	m_uiout->text (">:\t");
      }
    else
      m_uiout->text (":\t");

    m_insn_stb.clear ();

    if (flags & (DISASSEMBLY_RAW_INSN | DISASSEMBLY_RAW_BYTES))
      {
	try
	  {
	    size = m_di.print_insn (pc);
	  }
	catch (const vorn_exception &)
	  {
	    /* The partial text, then the error.  */
	    m_uiout->field_stream ("inst", m_insn_stb);
	    m_uiout->text ("\n");
	    throw;
	  }
	vorn_assert (size > 0);

	m_opcode_data.resize (size);
	read_code (pc, m_opcode_data.data (), size);

	/* Chunks of bytes per the disassembler's suggestion; one byte per
	   chunk for /b, or when the length is no multiple of the chunk.  */
	int bytes_per_line = std::max (m_di.disasm_info ()->bytes_per_line,
				       size);
	int bytes_per_chunk = std::max (m_di.disasm_info ()->bytes_per_chunk,
					1);
	if ((flags & DISASSEMBLY_RAW_BYTES) != 0
	    || (size % bytes_per_chunk) != 0)
	  bytes_per_chunk = 1;

	const char *spacer = "";
	m_opcode_stb.clear ();
	for (int i = 0; i < size; i += bytes_per_chunk)
	  {
	    m_opcode_stb.puts (spacer);
	    if (m_di.disasm_info ()->display_endian == BFD_ENDIAN_LITTLE)
	      for (int k = bytes_per_chunk; k-- != 0; )
		m_opcode_stb.printf ("%02x",
				     (unsigned) m_opcode_data[i + k]);
	    else
	      for (int k = 0; k < bytes_per_chunk; k++)
		m_opcode_stb.printf ("%02x",
				     (unsigned) m_opcode_data[i + k]);
	    spacer = " ";
	  }

	m_uiout->field_stream ("opcodes", m_opcode_stb);

	/* Line the text column up with a full line of bytes.  */
	for (int i = size; i < bytes_per_line; i += bytes_per_chunk)
	  {
	    if (i == size)
	      m_uiout->spaces (2 * bytes_per_chunk);
	    else
	      m_uiout->spaces (1 + 2 * bytes_per_chunk);
	  }

	m_uiout->text ("\t");
      }
    else
      {
	try
	  {
	    size = m_di.print_insn (pc);
	  }
	catch (const vorn_exception &)
	  {
	    m_uiout->field_stream ("inst", m_insn_stb);
	    m_uiout->text ("\n");
	    throw;
	  }
	vorn_assert (size > 0);
      }

    m_uiout->field_stream ("inst", m_insn_stb);
  }
  m_uiout->text ("\n");

  return size;
}

/* Print the instructions from LOW while below HIGH, at most HOW_MANY (when
   not negative); *END gets the address after the last one.  */

static int
dump_insns (struct vornarch *vornarch, struct ui_out *uiout, CORE_ADDR low,
	    CORE_ADDR high, int how_many, vorn_disassembly_flags flags,
	    CORE_ADDR *end)
{
  struct disasm_insn insn;
  int num_displayed = 0;

  memset (&insn, 0, sizeof (insn));
  insn.addr = low;

  vorn_pretty_print_disassembler disasm (vornarch, uiout);

  while (insn.addr < high && (how_many < 0 || num_displayed < how_many))
    {
      int size = disasm.pretty_print_insn (&insn, flags);
      if (size <= 0)
	break;

      ++num_displayed;
      insn.addr += size;

      QUIT;
    }

  if (end != nullptr)
    *end = insn.addr;
  return num_displayed;
}

/* Source and assembly in line order (deprecated).  */

struct deprecated_dis_line_entry
{
  int line;
  CORE_ADDR start_pc;
  CORE_ADDR end_pc;
};

static bool
line_is_less_than (const deprecated_dis_line_entry &mle1,
		   const deprecated_dis_line_entry &mle2)
{
  /* A line-0 entry orders by address, then line.  */
  if (mle1.line == mle2.line)
    {
      if (mle1.start_pc != mle2.start_pc)
	return mle1.start_pc < mle2.start_pc;
      return false;
    }
  if (mle1.line == 0 || mle2.line == 0)
    {
      if (mle1.start_pc != mle2.start_pc)
	return mle1.start_pc < mle2.start_pc;
      return mle1.line < mle2.line;
    }
  return mle1.line < mle2.line;
}

static void
do_mixed_source_and_assembly_deprecated
  (struct ui_out *uiout, struct vornarch *vornarch, struct symtab *symtab,
   CORE_ADDR low, CORE_ADDR high, int how_many, vorn_disassembly_flags flags)
{
  vorn_assert (symtab != nullptr && symtab->linetable () != nullptr);

  const struct linetable *table = symtab->linetable ();
  int nlines = table->nitems;
  const struct linetable_entry *le = table->item;
  int newlines = 0;
  int out_of_order = 0;
  int num_displayed = 0;
  print_source_lines_flags psl_flags = 0;

  if (flags & DISASSEMBLY_FILENAME)
    psl_flags |= PRINT_SOURCE_LINES_FILENAME;

  std::vector<deprecated_dis_line_entry> mle (nlines);

  int i;
  for (i = 0; i < nlines - 1 && le[i].pc < low; i++)
    continue;

  /* Drop duplicates and end-of-sequence markers.  */
  for (; i < nlines - 1 && le[i].pc < high; i++)
    {
      if (le[i].line == le[i + 1].line && le[i].pc == le[i + 1].pc)
	continue;
      if (le[i].line == 0)
	continue;

      mle[newlines].line = le[i].line;
      if (le[i].line > le[i + 1].line)
	out_of_order = 1;
      mle[newlines].start_pc = le[i].pc;
      mle[newlines].end_pc = le[i + 1].pc;
      newlines++;
    }

  /* The last line of the table ends where its source line does.  */
  if (i == nlines - 1 && le[i].pc < high)
    {
      mle[newlines].line = le[i].line;
      mle[newlines].start_pc = le[i].pc;
      symtab_and_line sal = find_pc_line (le[i].pc, 0);
      mle[newlines].end_pc = sal.end;
      newlines++;
    }

  if (out_of_order)
    std::sort (mle.begin (), mle.begin () + newlines, line_is_less_than);

  int next_line = 0;

  /* The outer list is declared first so that it closes last, also when
     an error leaves.  */
  ui_out_emit_list asm_insns_list (uiout, "asm_insns");
  std::unique_ptr<ui_out_emit_tuple> outer_tuple_emitter;
  std::unique_ptr<ui_out_emit_list> inner_list_emitter;

  for (i = 0; i < newlines; i++)
    {
      if (mle[i].line >= next_line)
	{
	  if (next_line != 0)
	    {
	      /* Lines without code before this one, as empty groups.  */
	      if (next_line == mle[i].line)
		{
		  outer_tuple_emitter.reset ();
		  outer_tuple_emitter.reset (new ui_out_emit_tuple (uiout,
		                                                       "src_and_asm_line"));
		  print_source_lines (symtab, next_line, mle[i].line + 1,
				      psl_flags);
		}
	      else
		{
		  for (; next_line < mle[i].line; next_line++)
		    {
		      ui_out_emit_tuple tuple_emitter (uiout,
						       "src_and_asm_line");
		      print_source_lines (symtab, next_line, next_line + 1,
					  psl_flags);
		      ui_out_emit_list temp_list_emitter (uiout,
							  "line_asm_insn");
		    }
		  outer_tuple_emitter.reset ();
		  outer_tuple_emitter.reset (new ui_out_emit_tuple (uiout,
		                                                       "src_and_asm_line"));
		  print_source_lines (symtab, next_line, mle[i].line + 1,
				      psl_flags);
		}
	    }
	  else
	    {
	      outer_tuple_emitter.reset ();
	      outer_tuple_emitter.reset (new ui_out_emit_tuple (uiout,
	                                                           "src_and_asm_line"));
	      print_source_lines (symtab, mle[i].line, mle[i].line + 1,
				  psl_flags);
	    }

	  next_line = mle[i].line + 1;
	  inner_list_emitter.reset ();
	  inner_list_emitter.reset (new ui_out_emit_list (uiout,
	                                                     "line_asm_insn"));
	}

      num_displayed += dump_insns (vornarch, uiout, mle[i].start_pc,
				   mle[i].end_pc, how_many, flags, nullptr);

      /* The group ends before a later line.  */
      if (i == (newlines - 1) || mle[i + 1].line > mle[i].line)
	{
	  inner_list_emitter.reset ();
	  outer_tuple_emitter.reset ();
	  uiout->text ("\n");
	}
      if (how_many >= 0 && num_displayed >= how_many)
	break;
    }

  /* The open group closes before the outer list.  */
  inner_list_emitter.reset ();
  outer_tuple_emitter.reset ();
}

/* A line with code in the range: its symtab and line.  */

struct dis_line_entry
{
  struct symtab *symtab;
  int line;

  bool operator== (const dis_line_entry &other) const
  { return symtab == other.symtab && line == other.line; }
};

struct dis_line_entry_hash
{
  size_t operator() (const dis_line_entry &e) const
  {
    return std::hash<const void *> () (e.symtab) + e.line;
  }
};

/* Source and assembly in address order.  */

static void
do_mixed_source_and_assembly (struct vornarch *vornarch,
			      struct ui_out *uiout,
			      struct symtab *main_symtab,
			      CORE_ADDR low, CORE_ADDR high,
			      int how_many, vorn_disassembly_flags flags)
{
  const struct linetable_entry *le, *first_le;
  int i, nlines;
  int num_displayed = 0;
  print_source_lines_flags psl_flags = 0;
  CORE_ADDR pc;
  struct symtab *last_symtab;
  int last_line;

  vorn_assert (main_symtab != nullptr && main_symtab->linetable () != nullptr);

  std::unordered_set<dis_line_entry, dis_line_entry_hash> dis_line_table (41);

  /* The first entry of the range; its line may come before the line of
     LOW (an opening brace whose code went away).  */
  nlines = main_symtab->linetable ()->nitems;
  le = main_symtab->linetable ()->item;
  first_le = nullptr;

  for (i = 0; i < nlines && le[i].pc < low; i++)
    continue;

  if (i < nlines && le[i].pc < high)
    first_le = &le[i];

  /* The lines that have code in the range.  */
  pc = low;
  while (pc < high)
    {
      int length;

      symtab_and_line sal = find_pc_line (pc, 0);
      length = vorn_insn_length (vornarch, pc);
      pc += length;

      if (sal.symtab != nullptr)
	dis_line_table.insert ({sal.symtab, sal.line});

      if (length <= 0)
	break;
    }

  last_symtab = nullptr;
  last_line = 0;
  pc = low;

  /* The outer list is declared first so that it closes last, also when
     an error leaves.  */
  ui_out_emit_list asm_insns_emitter (uiout, "asm_insns");
  std::unique_ptr<ui_out_emit_tuple> tuple_emitter;
  std::unique_ptr<ui_out_emit_list> list_emitter;

  while (pc < high)
    {
      struct symtab_and_line sal;
      CORE_ADDR end_pc;
      int start_preceding_line_to_display = 0;
      int end_preceding_line_to_display = 0;
      int new_source_line = 0;

      sal = find_pc_line (pc, 0);

      if (sal.symtab != last_symtab)
	{
	  /* A new source file.  */
	  new_source_line = 1;

	  /* The opening lines before the first line of the range.  */
	  if (last_line == 0
	      && first_le != nullptr
	      && first_le->line < sal.line)
	    {
	      start_preceding_line_to_display = first_le->line;
	      end_preceding_line_to_display = sal.line;
	    }
	}
      else
	{
	  /* Same source file as last time.  */
	  if (sal.symtab != nullptr)
	    {
	      if (sal.line > last_line + 1 && last_line != 0)
		{
		  int l;

		  /* Lines without code anywhere in the range are shown.  */
		  for (l = sal.line - 1; l > last_line; --l)
		    {
		      if (dis_line_table.find ({sal.symtab, l})
			  != dis_line_table.end ())
			break;
		    }
		  if (l < sal.line - 1)
		    {
		      start_preceding_line_to_display = l + 1;
		      end_preceding_line_to_display = sal.line;
		    }
		}
	      if (sal.line != last_line)
		new_source_line = 1;
	      else
		{
		  /* Same source line as last time.  */
		}
	    }
	}

      if (new_source_line)
	{
	  /* Skip the newline if this is the first instruction.  */
	  if (pc > low)
	    uiout->text ("\n");
	  if (tuple_emitter != nullptr)
	    {
	      vorn_assert (list_emitter != nullptr);
	      list_emitter.reset ();
	      tuple_emitter.reset ();
	    }
	  if (sal.symtab != last_symtab
	      && !(flags & DISASSEMBLY_OMIT_FNAME))
	    {
	      /* The file heading.  */
	      if (sal.symtab != nullptr)
		uiout->text (symtab_to_filename_for_display (sal.symtab));
	      else
		uiout->text ("unknown");
	      uiout->text (":\n");
	    }
	  if (start_preceding_line_to_display > 0
	      && end_preceding_line_to_display > 0)
	    {
	      /* Several lines, each in a tuple of its own with an empty
		 list of instructions.  */
	      int l;

	      vorn_assert (sal.symtab != nullptr);
	      for (l = start_preceding_line_to_display;
		   l < end_preceding_line_to_display;
		   ++l)
		{
		  ui_out_emit_tuple line_tuple_emitter (uiout,
							"src_and_asm_line");
		  print_source_lines (sal.symtab, l, l + 1, psl_flags);
		  ui_out_emit_list chain_line_emitter (uiout,
						       "line_asm_insn");
		}
	    }
	  tuple_emitter.reset ();
	  tuple_emitter.reset (new ui_out_emit_tuple (uiout,
	                                                 "src_and_asm_line"));
	  if (sal.symtab != nullptr)
	    print_source_lines (sal.symtab, sal.line, sal.line + 1, psl_flags);
	  else
	    uiout->text (_("--- no source info for this pc ---\n"));
	  list_emitter.reset ();
	  list_emitter.reset (new ui_out_emit_list (uiout,
	                                               "line_asm_insn"));
	}
      else
	{
	  /* Same line: the open list goes on.  */
	  vorn_assert (tuple_emitter != nullptr);
	  vorn_assert (list_emitter != nullptr);
	}

      if (sal.end != 0)
	end_pc = std::min (sal.end, high);
      else
	end_pc = pc + 1;
      num_displayed += dump_insns (vornarch, uiout, pc, end_pc,
				   how_many, flags, &end_pc);
      pc = end_pc;

      if (how_many >= 0 && num_displayed >= how_many)
	break;

      last_symtab = sal.symtab;
      last_line = sal.line;
    }

  /* The open group closes before the outer list.  */
  list_emitter.reset ();
  tuple_emitter.reset ();
}

static void
do_assembly_only (struct vornarch *vornarch, struct ui_out *uiout,
		  CORE_ADDR low, CORE_ADDR high,
		  int how_many, vorn_disassembly_flags flags)
{
  ui_out_emit_list list_emitter (uiout, "asm_insns");

  dump_insns (vornarch, uiout, low, high, how_many, flags, nullptr);
}

void
vorn_disassembly (struct vornarch *vornarch, struct ui_out *uiout,
		  vorn_disassembly_flags flags, int how_many,
		  CORE_ADDR low, CORE_ADDR high)
{
  struct symtab *symtab = find_pc_line_symtab (low);
  int nlines = -1;

  if (symtab != nullptr && symtab->linetable () != nullptr)
    nlines = symtab->linetable ()->nitems;

  if (!(flags & (DISASSEMBLY_SOURCE_DEPRECATED | DISASSEMBLY_SOURCE))
      || nlines <= 0)
    do_assembly_only (vornarch, uiout, low, high, how_many, flags);

  else if (flags & DISASSEMBLY_SOURCE)
    do_mixed_source_and_assembly (vornarch, uiout, symtab, low, high,
				  how_many, flags);

  else if (flags & DISASSEMBLY_SOURCE_DEPRECATED)
    do_mixed_source_and_assembly_deprecated (uiout, vornarch, symtab,
					     low, high, how_many, flags);

  vorn_flush (vorn_stdout);
}

/* Disassembler options.  */

const char *
get_disassembler_options (struct vornarch *vornarch)
{
  char **disassembler_options = vornarch_disassembler_options (vornarch);
  if (disassembler_options == nullptr)
    return nullptr;
  return *disassembler_options;
}

void
set_disassembler_options (const char *prop)
{
  struct vornarch *vornarch = get_current_arch ();
  char **disassembler_options = vornarch_disassembler_options (vornarch);
  const disasm_options_and_args_t *valid_options_and_args;
  const disasm_options_t *valid_options;
  vorn::unique_xmalloc_ptr<char> prospective_options_local
    = make_unique_xstrdup (prop);
  char *options = remove_whitespace_and_extra_commas
    (prospective_options_local.get ());
  const char *opt;

  /* Nothing left: the options are cleared, on any architecture.  */
  if (options == nullptr || *options == '\0')
    {
      if (disassembler_options != nullptr)
	{
	  xfree (*disassembler_options);
	  *disassembler_options = nullptr;
	}
      return;
    }

  valid_options_and_args = vornarch_valid_disassembler_options (vornarch);
  if (valid_options_and_args == nullptr || disassembler_options == nullptr)
    {
      vorn_printf (vorn_stderr, _("\
'set disassembler-options ...' is not supported on this architecture.\n"));
      return;
    }

  valid_options = &valid_options_and_args->options;

  /* Every option must be valid, else nothing changes.  */
  FOR_EACH_DISASSEMBLER_OPTION (opt, options)
    {
      size_t i;
      for (i = 0; valid_options->name[i] != nullptr; i++)
	if (valid_options->arg != nullptr && valid_options->arg[i] != nullptr)
	  {
	    size_t len = strlen (valid_options->name[i]);
	    bool found = false;
	    const char *arg;
	    size_t j;

	    if (memcmp (opt, valid_options->name[i], len) != 0)
	      continue;
	    arg = opt + len;
	    if (valid_options->arg[i]->values == nullptr)
	      break;
	    for (j = 0; valid_options->arg[i]->values[j] != nullptr; j++)
	      if (disassembler_options_cmp
		    (arg, valid_options->arg[i]->values[j]) == 0)
		{
		  found = true;
		  break;
		}
	    if (found)
	      break;
	  }
	else if (disassembler_options_cmp (opt, valid_options->name[i]) == 0)
	  break;
      if (valid_options->name[i] == nullptr)
	{
	  vorn_printf (vorn_stderr,
		       _("Invalid disassembler option value: '%s'.\n"),
		       opt);
	  return;
	}
    }

  xfree (*disassembler_options);
  *disassembler_options = xstrdup (options);
}

static void
set_disassembler_options_sfunc (const char *args, int from_tty,
				struct cmd_list_element *c)
{
  set_disassembler_options (prospective_options.c_str ());
}

static void
show_disassembler_options_sfunc (struct ui_file *file, int from_tty,
				 struct cmd_list_element *c, const char *value)
{
  struct vornarch *vornarch = get_current_arch ();
  const disasm_options_and_args_t *valid_options_and_args;
  const disasm_option_arg_t *valid_args;
  const disasm_options_t *valid_options;

  const char *options = get_disassembler_options (vornarch);
  if (options == nullptr)
    options = "";

  vorn_printf (file, _("The current disassembler options are '%s'\n\n"),
	       options);

  valid_options_and_args = vornarch_valid_disassembler_options (vornarch);

  if (valid_options_and_args == nullptr)
    {
      vorn_puts (_("There are no disassembler options available "
		   "for this architecture.\n"),
		 file);
      return;
    }

  valid_options = &valid_options_and_args->options;

  vorn_printf (file, _("\
The following disassembler options are supported for use with the\n\
'set disassembler-options OPTION [,OPTION]...' command:\n"));

  if (valid_options->description != nullptr)
    {
      size_t i, max_len = 0;

      vorn_printf (file, "\n");

      /* The descriptions start in one column.  */
      for (i = 0; valid_options->name[i] != nullptr; i++)
	{
	  size_t len = strlen (valid_options->name[i]);

	  if (valid_options->arg != nullptr && valid_options->arg[i] != nullptr)
	    len += strlen (valid_options->arg[i]->name);
	  if (max_len < len)
	    max_len = len;
	}

      for (i = 0, max_len++; valid_options->name[i] != nullptr; i++)
	{
	  vorn_printf (file, "  %s", valid_options->name[i]);
	  if (valid_options->arg != nullptr && valid_options->arg[i] != nullptr)
	    vorn_printf (file, "%s", valid_options->arg[i]->name);
	  if (valid_options->description[i] != nullptr)
	    {
	      size_t len = strlen (valid_options->name[i]);

	      if (valid_options->arg != nullptr
		  && valid_options->arg[i] != nullptr)
		len += strlen (valid_options->arg[i]->name);
	      vorn_printf (file, "%*c %s", (int) (max_len - len), ' ',
			   valid_options->description[i]);
	    }
	  vorn_printf (file, "\n");
	}
    }
  else
    {
      size_t i;
      vorn_printf (file, "  ");
      for (i = 0; valid_options->name[i] != nullptr; i++)
	{
	  vorn_printf (file, "%s", valid_options->name[i]);
	  if (valid_options->arg != nullptr && valid_options->arg[i] != nullptr)
	    vorn_printf (file, "%s", valid_options->arg[i]->name);
	  if (valid_options->name[i + 1] != nullptr)
	    vorn_printf (file, ", ");
	  file->wrap_here (2);
	}
      vorn_printf (file, "\n");
    }

  valid_args = valid_options_and_args->args;
  if (valid_args != nullptr)
    {
      size_t i, j;

      for (i = 0; valid_args[i].name != nullptr; i++)
	{
	  if (valid_args[i].values == nullptr)
	    continue;
	  vorn_printf (file, _("\n\
  For the options above, the following values are supported for \"%s\":\n\
   "),
		       valid_args[i].name);
	  for (j = 0; valid_args[i].values[j] != nullptr; j++)
	    {
	      vorn_printf (file, " %s", valid_args[i].values[j]);
	      file->wrap_here (3);
	    }
	  vorn_printf (file, "\n");
	}
    }
}

/* The option names valid after the last comma.  */

static void
disassembler_options_completer (struct cmd_list_element *ignore,
				completion_tracker &tracker,
				const char *text, const char *word)
{
  struct vornarch *vornarch = get_current_arch ();
  const disasm_options_and_args_t *opts_and_args
    = vornarch_valid_disassembler_options (vornarch);

  if (opts_and_args != nullptr)
    {
      const disasm_options_t *opts = &opts_and_args->options;

      /* Only the option being typed counts.  */
      const char *separator = strrchr (text, ',');
      if (separator != nullptr)
	text = separator + 1;
      text = skip_spaces (text);
      complete_on_enum (tracker, opts->name, text, word);
    }
}

/* The opcodes styling switch.  */

/* Whether opcodes styles the current architecture.  */

static bool
libopcodes_styling_supported ()
{
  vorn_non_printing_memory_disassembler dis (target_vornarch ());
  return dis.disasm_info ()->created_styled_output;
}

static void
show_use_libopcodes_styling (struct ui_file *file, int from_tty,
			     struct cmd_list_element *c, const char *value)
{
  bool supported = libopcodes_styling_supported ();

  if (!supported && use_libopcodes_styling)
    vorn_printf (file, _("Use of libopcodes styling support is \"off\" (not "
			 "supported on architecture \"%s\")\n"),
		 vornarch_bfd_arch_info (target_vornarch ())->printable_name);
  else
    vorn_printf (file, _("Use of libopcodes styling support is \"%s\".\n"),
		 value);
}

static void
set_use_libopcodes_styling (const char *args, int from_tty,
			    struct cmd_list_element *c)
{
  bool supported = libopcodes_styling_supported ();

  if (!supported && use_libopcodes_styling_option)
    {
      use_libopcodes_styling_option = use_libopcodes_styling;
      error (_("Use of libopcodes styling not supported on architecture "
	       "\"%s\"."),
	     vornarch_bfd_arch_info (target_vornarch ())->printable_name);
    }
  else
    use_libopcodes_styling = use_libopcodes_styling_option;
}

void _initialize_disasm ();
void
_initialize_disasm ()
{
  set_show_commands set_show_disas_opts
    = add_setshow_string_noescape_cmd ("disassembler-options", no_class,
				       &prospective_options, _("\
Set the disassembler options.\n\
Usage: set disassembler-options OPTION [,OPTION]...\n\n\
See: 'show disassembler-options' for valid option values."), _("\
Show the disassembler options."), nullptr,
					 set_disassembler_options_sfunc,
					 show_disassembler_options_sfunc,
					 &setlist, &showlist);
  set_cmd_completer (set_show_disas_opts.set,
		     disassembler_options_completer);

  static struct cmd_list_element *maint_set_libopcodes_styling_cmdlist;
  static struct cmd_list_element *maint_show_libopcodes_styling_cmdlist;

  add_setshow_prefix_cmd ("libopcodes-styling", class_maintenance,
			  _("Set libopcodes-styling specific variables."),
			  _("Show libopcodes-styling specific variables."),
			  &maint_set_libopcodes_styling_cmdlist,
			  &maint_show_libopcodes_styling_cmdlist,
			  &maintenance_set_cmdlist,
			  &maintenance_show_cmdlist);

  add_setshow_boolean_cmd ("enabled", class_maintenance,
			   &use_libopcodes_styling_option, _("\
Set whether the libopcodes styling support should be used."), _("\
Show whether the libopcodes styling support should be used."), _("\
When enabled, the disassembler's own styling is used where it has one;\n\
when disabled, an extension language may style the output instead.\n\
All disassembler styling can be disabled with:\n\
\n\
  set style disassembler enabled off"),
			   set_use_libopcodes_styling,
			   show_use_libopcodes_styling,
			   &maint_set_libopcodes_styling_cmdlist,
			   &maint_show_libopcodes_styling_cmdlist);
}
