// Disassembly: the wrappers over the opcodes library's disassemble_info
// record, the one-instruction operations, and the listings of address
// ranges with or without source lines.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/ui-file.h"

#include <dis-asm.h>

class ui_out;
struct vornarch;

enum vorn_disassembly_flag
{
  /* Source and assembly in source-line order (deprecated).  */
  DISASSEMBLY_SOURCE_DEPRECATED = (0x1 << 0),
  /* The instruction bytes, grouped as the disassembler suggests.  */
  DISASSEMBLY_RAW_INSN = (0x1 << 1),
  /* No function name before the offset, and no file heading.  */
  DISASSEMBLY_OMIT_FNAME = (0x1 << 2),
  /* Source lines with their file name.  */
  DISASSEMBLY_FILENAME = (0x1 << 3),
  /* No "=> " column.  */
  DISASSEMBLY_OMIT_PC = (0x1 << 4),
  /* Source and assembly in address order.  */
  DISASSEMBLY_SOURCE = (0x1 << 5),
  /* The speculative-execution mark of an instruction history.  */
  DISASSEMBLY_SPECULATIVE = (0x1 << 6),
  /* The instruction bytes one by one in memory order.  */
  DISASSEMBLY_RAW_BYTES = (0x1 << 7),
};
typedef int vorn_disassembly_flags;

/* The callbacks of the opcodes record.  */
typedef int (*read_memory_ftype) (bfd_vma memaddr, bfd_byte *myaddr,
				  unsigned int length,
				  struct disassemble_info *info);
typedef void (*memory_error_ftype) (int status, bfd_vma memaddr,
				    struct disassemble_info *info);
typedef void (*print_address_ftype) (bfd_vma addr,
				     struct disassemble_info *info);

/* The opcodes record of one disassembler, with the callbacks that connect
   it to the debugger.  */

class vorn_disassemble_info
{
public:
  DISABLE_COPY_AND_ASSIGN (vorn_disassemble_info);

  struct vornarch *arch () { return m_vornarch; }

  struct disassemble_info *disasm_info () { return &m_di; }

protected:
  vorn_disassemble_info (struct vornarch *vornarch,
			 read_memory_ftype read_memory_func,
			 memory_error_ftype memory_error_func,
			 print_address_ftype print_address_func,
			 fprintf_ftype fprintf_func,
			 fprintf_styled_ftype fprintf_styled_func);

  virtual ~vorn_disassemble_info ();

  struct disassemble_info m_di;

private:
  struct vornarch *m_vornarch;

  /* Owns the option text handed to opcodes.  */
  std::string m_disassembler_options_holder;
};

/* A disassembler printing into a stream.  */

class vorn_printing_disassembler : public vorn_disassemble_info
{
public:
  DISABLE_COPY_AND_ASSIGN (vorn_printing_disassembler);

protected:
  vorn_printing_disassembler (struct vornarch *vornarch, ui_file *stream,
			      read_memory_ftype read_memory_func,
			      memory_error_ftype memory_error_func,
			      print_address_ftype print_address_func)
    : vorn_disassemble_info (vornarch, read_memory_func, memory_error_func,
			     print_address_func, fprintf_func,
			     fprintf_styled_func),
      m_stream (stream)
  {
    vorn_assert (stream != nullptr);
  }

  ui_file *stream () { return m_stream; }

  static int fprintf_func (void *dis_info, const char *format, ...)
    ATTRIBUTE_PRINTF (2, 3);

  static int fprintf_styled_func (void *dis_info,
				  enum disassembler_style style,
				  const char *format, ...)
    ATTRIBUTE_PRINTF (3, 4);

  static ui_file *stream_from_vorn_disassemble_info (void *dis_info);

  /* The instruction text has reached an assembler comment.  */
  bool m_in_comment = false;

private:
  ui_file *m_stream;
};

/* Reading code from target memory.  */

struct vorn_disassembler_memory_reader
{
  static int dis_asm_read_memory (bfd_vma memaddr, vorn_byte *myaddr,
				  unsigned int len,
				  struct disassemble_info *info);
};

/* The text buffer of a disassembler, whose acceptance of style escapes
   can change between two decodes of one instruction.  */

class vorn_disassembler_buffer : public string_file
{
public:
  explicit vorn_disassembler_buffer (bool styled) : m_styled (styled) {}

  bool term_out () override { return m_styled; }
  bool can_emit_style_escape () override
  { return m_styled && term_cli_styling (); }

  void set_styled (bool styled) { m_styled = styled; }

private:
  bool m_styled;
};

/* Decodes from target memory into a buffer, copied to a destination
   stream.  */

class vorn_disassembler : public vorn_printing_disassembler,
			  private vorn_disassembler_memory_reader
{
public:
  vorn_disassembler (struct vornarch *vornarch, struct ui_file *file)
    : vorn_disassembler (vornarch, file, read_memory_ahead)
  {}

  DISABLE_COPY_AND_ASSIGN (vorn_disassembler);

  /* Print the instruction at MEMADDR; its length.  */
  int print_insn (CORE_ADDR memaddr, int *branch_delay_insns = nullptr);

protected:
  vorn_disassembler (struct vornarch *vornarch, struct ui_file *file,
		     read_memory_ftype func);

private:
  /* Whether the text is styled by an extension language.  */
  bool use_ext_lang_for_styling () const;

  /* Whether the text is styled by opcodes.  */
  bool use_libopcodes_for_styling () const;

  /* Reads code in blocks: a listing asks for a few bytes at a time, and
     each read through the target stack costs far more than the copy.
     Memory does not change while one disassembler is in use.  */
  static int read_memory_ahead (bfd_vma memaddr, vorn_byte *myaddr,
				unsigned int len,
				struct disassemble_info *info);

  static void dis_asm_memory_error (int err, bfd_vma memaddr,
				    struct disassemble_info *info);
  static void dis_asm_print_address (bfd_vma addr,
				     struct disassemble_info *info);

  /* The first address whose read failed.  */
  std::optional<CORE_ADDR> m_err_memaddr;

  /* The block last read ahead, from M_AHEAD_ADDR.  */
  CORE_ADDR m_ahead_addr = 0;
  std::vector<vorn_byte> m_ahead;

  struct ui_file *m_dest;

  vorn_disassembler_buffer m_buffer;

  /* Cleared, for the rest of the session, the first time the extension
     languages fail to style an instruction.  */
  static bool use_ext_lang_colorization_p;
};

/* A disassembler that prints nothing.  */

class vorn_non_printing_disassembler : public vorn_disassemble_info
{
protected:
  vorn_non_printing_disassembler (struct vornarch *vornarch,
				  read_memory_ftype read_memory_func)
    : vorn_disassemble_info (vornarch, read_memory_func,
			     nullptr, nullptr,
			     null_fprintf_func, null_fprintf_styled_func)
  {}

private:
  static int null_fprintf_func (void *stream, const char *format, ...)
    ATTRIBUTE_PRINTF (2, 3);

  static int null_fprintf_styled_func (void *stream,
				       enum disassembler_style style,
				       const char *format, ...)
    ATTRIBUTE_PRINTF (3, 4);
};

/* Decodes from target memory, printing nothing.  */

struct vorn_non_printing_memory_disassembler
  : public vorn_non_printing_disassembler,
    private vorn_disassembler_memory_reader
{
  explicit vorn_non_printing_memory_disassembler (struct vornarch *vornarch)
    : vorn_non_printing_disassembler (vornarch, dis_asm_read_memory)
  {}
};

/* One instruction to print.  */

struct disasm_insn
{
  CORE_ADDR addr;
  /* The instruction's number in a history, or 0.  */
  unsigned int number;
  unsigned int is_speculative:1;
};

/* Prints one instruction as a tuple of fields.  */

class vorn_pretty_print_disassembler
{
public:
  explicit vorn_pretty_print_disassembler (struct vornarch *vornarch,
					   struct ui_out *uiout);

  /* Print INSN; its length, always above 0.  */
  int pretty_print_insn (const struct disasm_insn *insn,
			 vorn_disassembly_flags flags);

private:
  struct vornarch *arch () { return m_di.arch (); }

  struct ui_out *m_uiout;

  /* The instruction text.  */
  string_file m_insn_stb;

  vorn_disassembler m_di;

  /* The byte column.  */
  string_file m_opcode_stb;

  std::vector<vorn_byte> m_opcode_data;
};

/* List the instructions of [LOW, HIGH) on UIOUT, at most HOW_MANY of them
   (negative: all), as FLAGS ask.  */
extern void vorn_disassembly (struct vornarch *vornarch,
			      struct ui_out *uiout,
			      vorn_disassembly_flags flags, int how_many,
			      CORE_ADDR low, CORE_ADDR high);

/* Print the instruction at MEMADDR on STREAM; its length.
   *BRANCH_DELAY_INSNS, when given, gets the number of branch-delay
   instructions after it.  */
extern int vorn_print_insn (struct vornarch *vornarch, CORE_ADDR memaddr,
			    struct ui_file *stream, int *branch_delay_insns);

/* The length of the instruction at ADDR.  */
extern int vorn_insn_length (struct vornarch *vornarch, CORE_ADDR addr);

/* The length of the instruction held in the MAX_LEN bytes of INSN, decoded
   as if at ADDR; no target access.  */
extern int vorn_buffered_insn_length (struct vornarch *vornarch,
				      vorn_byte *insn, int max_len,
				      CORE_ADDR addr);

/* The disassembler options of VORNARCH, or null.  */
extern const char *get_disassembler_options (struct vornarch *vornarch);

/* Validate PROP and make it the current architecture's options.  */
extern void set_disassembler_options (const char *prop);
