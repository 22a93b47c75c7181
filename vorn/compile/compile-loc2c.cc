// DWARF location expressions translated into C statements that run inside
// the injected code: an evaluation stack in C, registers read from the
// register block, branches as labelled gotos.

#include "vorn/defs.h"

#include "vorn/block.h"
#include "vorn/compile/compile-internal.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/expr.h"
#include "vorn/dwarf2/frame.h"
#include "vorn/dwarf2/loc.h"
#include "vorn/dwarf2/read.h"
#include "vorn/dwarf2/stringify.h"
#include "vorn/frame.h"
#include "vorn/objfiles.h"
#include "vorn/symtab.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vornsupport/print-utils.h"

/* What the analysis knows of the operator at one byte offset.  */

struct insn_info
{
  /* The stack depth on entry.  */
  unsigned int depth;
  unsigned int visited : 1;
  /* Some branch jumps here.  */
  unsigned int label : 1;
  unsigned int is_tls : 1;
};

/* The label number of each translation, unique over the debugger run so
   that labels of nested translations never collide.  */
static unsigned int scope;

static const char *
op_name (unsigned int op)
{
  const char *name = get_DW_OP_name (op);
  return name != nullptr ? name : "(unknown)";
}

/* Record DEPTH at OP_PTR, or check it against what is recorded.  */

static void
compute_stack_depth_worker (int start, int *need_tempvar,
			    std::vector<struct insn_info> *info,
			    std::vector<int> *to_do,
			    enum bfd_endian byte_order, unsigned int addr_size,
			    const vorn_byte *op_ptr, const vorn_byte *op_end)
{
  const vorn_byte * const base = op_ptr;
  int stack_depth;

  op_ptr += start;
  vorn_assert ((*info)[start].visited);
  stack_depth = (*info)[start].depth;

  auto check_depth = [&] (int offset)
    {
      if ((*info)[offset].visited)
	{
	  if ((*info)[offset].depth != (unsigned) stack_depth)
	    error (_("inconsistent stack depths"));
	}
      else
	{
	  (*info)[offset].visited = 1;
	  (*info)[offset].depth = stack_depth;
	}
    };

  /* The generated code would reach below its stack array: a write
     there lands in the program's own stack.  */
  auto needs = [&] (int count)
    {
      if (stack_depth < count)
	error (_("DWARF expression stack underflow"));
    };

  op_reader in { op_ptr, op_end, byte_order };

  while (in.ptr < op_end)
    {
      enum dwarf_location_atom op = (enum dwarf_location_atom) *in.ptr;
      int ndx = in.ptr - base;

      check_depth (ndx);

      ++in.ptr;

      switch (op)
	{
	case DW_OP_lit0: case DW_OP_lit1: case DW_OP_lit2: case DW_OP_lit3:
	case DW_OP_lit4: case DW_OP_lit5: case DW_OP_lit6: case DW_OP_lit7:
	case DW_OP_lit8: case DW_OP_lit9: case DW_OP_lit10: case DW_OP_lit11:
	case DW_OP_lit12: case DW_OP_lit13: case DW_OP_lit14:
	case DW_OP_lit15: case DW_OP_lit16: case DW_OP_lit17:
	case DW_OP_lit18: case DW_OP_lit19: case DW_OP_lit20:
	case DW_OP_lit21: case DW_OP_lit22: case DW_OP_lit23:
	case DW_OP_lit24: case DW_OP_lit25: case DW_OP_lit26:
	case DW_OP_lit27: case DW_OP_lit28: case DW_OP_lit29:
	case DW_OP_lit30: case DW_OP_lit31:
	  ++stack_depth;
	  break;

	case DW_OP_addr:
	  in.ptr += addr_size;
	  ++stack_depth;
	  break;

	case DW_OP_const1u:
	case DW_OP_const1s:
	  in.ptr += 1;
	  ++stack_depth;
	  break;
	case DW_OP_const2u:
	case DW_OP_const2s:
	  in.ptr += 2;
	  ++stack_depth;
	  break;
	case DW_OP_const4u:
	case DW_OP_const4s:
	  in.ptr += 4;
	  ++stack_depth;
	  break;
	case DW_OP_const8u:
	case DW_OP_const8s:
	  in.ptr += 8;
	  ++stack_depth;
	  break;
	case DW_OP_constu:
	case DW_OP_consts:
	  in.uleb ();
	  ++stack_depth;
	  break;

	case DW_OP_reg0: case DW_OP_reg1: case DW_OP_reg2: case DW_OP_reg3:
	case DW_OP_reg4: case DW_OP_reg5: case DW_OP_reg6: case DW_OP_reg7:
	case DW_OP_reg8: case DW_OP_reg9: case DW_OP_reg10: case DW_OP_reg11:
	case DW_OP_reg12: case DW_OP_reg13: case DW_OP_reg14:
	case DW_OP_reg15: case DW_OP_reg16: case DW_OP_reg17:
	case DW_OP_reg18: case DW_OP_reg19: case DW_OP_reg20:
	case DW_OP_reg21: case DW_OP_reg22: case DW_OP_reg23:
	case DW_OP_reg24: case DW_OP_reg25: case DW_OP_reg26:
	case DW_OP_reg27: case DW_OP_reg28: case DW_OP_reg29:
	case DW_OP_reg30: case DW_OP_reg31:
	  ++stack_depth;
	  break;

	case DW_OP_regx:
	  in.uleb ();
	  ++stack_depth;
	  break;

	case DW_OP_breg0: case DW_OP_breg1: case DW_OP_breg2:
	case DW_OP_breg3: case DW_OP_breg4: case DW_OP_breg5:
	case DW_OP_breg6: case DW_OP_breg7: case DW_OP_breg8:
	case DW_OP_breg9: case DW_OP_breg10: case DW_OP_breg11:
	case DW_OP_breg12: case DW_OP_breg13: case DW_OP_breg14:
	case DW_OP_breg15: case DW_OP_breg16: case DW_OP_breg17:
	case DW_OP_breg18: case DW_OP_breg19: case DW_OP_breg20:
	case DW_OP_breg21: case DW_OP_breg22: case DW_OP_breg23:
	case DW_OP_breg24: case DW_OP_breg25: case DW_OP_breg26:
	case DW_OP_breg27: case DW_OP_breg28: case DW_OP_breg29:
	case DW_OP_breg30: case DW_OP_breg31:
	  in.sleb ();
	  ++stack_depth;
	  break;
	case DW_OP_bregx:
	  in.uleb ();
	  in.sleb ();
	  ++stack_depth;
	  break;
	case DW_OP_fbreg:
	  in.sleb ();
	  ++stack_depth;
	  break;

	case DW_OP_dup:
	  needs (1);
	  ++stack_depth;
	  break;

	case DW_OP_drop:
	  needs (1);
	  --stack_depth;
	  break;

	case DW_OP_pick:
	  if (in.ptr < op_end)
	    needs (*in.ptr + 1);
	  ++in.ptr;
	  ++stack_depth;
	  break;

	case DW_OP_rot:
	  needs (3);
	  *need_tempvar = 1;
	  break;

	case DW_OP_swap:
	  needs (2);
	  *need_tempvar = 1;
	  break;

	case DW_OP_over:
	  needs (2);
	  ++stack_depth;
	  break;

	case DW_OP_abs:
	case DW_OP_neg:
	case DW_OP_not:
	case DW_OP_deref:
	  needs (1);
	  break;

	case DW_OP_deref_size:
	  needs (1);
	  ++in.ptr;
	  break;

	case DW_OP_plus_uconst:
	  needs (1);
	  in.uleb ();
	  break;

	case DW_OP_div:
	case DW_OP_shra:
	case DW_OP_and:
	case DW_OP_minus:
	case DW_OP_mod:
	case DW_OP_mul:
	case DW_OP_or:
	case DW_OP_plus:
	case DW_OP_shl:
	case DW_OP_shr:
	case DW_OP_xor:
	case DW_OP_le:
	case DW_OP_ge:
	case DW_OP_eq:
	case DW_OP_lt:
	case DW_OP_gt:
	case DW_OP_ne:
	  needs (2);
	  --stack_depth;
	  break;

	case DW_OP_call_frame_cfa:
	  ++stack_depth;
	  break;

	case DW_OP_GNU_push_tls_address:
	case DW_OP_form_tls_address:
	  (*info)[ndx].is_tls = 1;
	  break;

	case DW_OP_skip:
	  {
	    int64_t offset = in.read_signed (2);
	    int64_t target = (in.ptr - base) + offset;
	    if (target < 0 || target >= (int64_t) info->size ())
	      error (_("inconsistent stack depths"));
	    if (!(*info)[target].visited)
	      to_do->push_back (target);
	    check_depth (target);
	    (*info)[target].label = 1;
	    /* What follows is reached only by a branch.  */
	    return;
	  }

	case DW_OP_bra:
	  {
	    int64_t offset = in.read_signed (2);
	    int64_t target = (in.ptr - base) + offset;
	    needs (1);
	    --stack_depth;
	    if (target < 0 || target >= (int64_t) info->size ())
	      error (_("inconsistent stack depths"));
	    if (!(*info)[target].visited)
	      to_do->push_back (target);
	    check_depth (target);
	    (*info)[target].label = 1;
	  }
	  break;

	case DW_OP_nop:
	  break;

	default:
	  error (_("unhandled DWARF op: %s"), op_name (op));
	}
    }

  vorn_assert (in.ptr == op_end);
  /* The result is the top of the stack.  */
  needs (1);
}

/* The stack size the expression needs; sets *NEED_TEMPVAR and *IS_TLS and
   fills INFO.  */

static int
compute_stack_depth (enum bfd_endian byte_order, unsigned int addr_size,
		     int *need_tempvar, int *is_tls,
		     const vorn_byte *op_ptr, const vorn_byte *op_end,
		     int initial_depth,
		     std::vector<struct insn_info> *info)
{
  std::vector<int> to_do;
  int stack_depth;

  info->resize (op_end - op_ptr);

  /* An empty expression has no operator to start the walk from, and
     no result unless it starts with one.  */
  if (op_ptr == op_end && initial_depth == 0)
    error (_("DWARF expression stack underflow"));
  if (op_ptr != op_end)
    {
      to_do.push_back (0);
      (*info)[0].depth = initial_depth;
      (*info)[0].visited = 1;
    }

  while (!to_do.empty ())
    {
      int ndx = to_do.back ();
      to_do.pop_back ();

      compute_stack_depth_worker (ndx, need_tempvar, info, &to_do,
				  byte_order, addr_size, op_ptr, op_end);
    }

  stack_depth = 0;
  *is_tls = 0;
  for (size_t i = 0; i < info->size (); ++i)
    {
      if ((*info)[i].depth > (unsigned) stack_depth)
	stack_depth = (*info)[i].depth;
      if ((*info)[i].is_tls)
	*is_tls = 1;
    }

  return stack_depth + 1;
}

/* ---- Emission.  */

/* The C text of each binary operator.  The stack holds unsigned words, so
   division, the arithmetic shift and the comparisons cast their operands
   to signed; the others keep them unsigned.  */

struct binary_operator
{
  enum dwarf_location_atom op;
  const char *text;
};

static const binary_operator binary_operators[] = {
  { DW_OP_div, "((__vorn_intptr) __vorn_stack[__vorn_tos-1]) / "
	       "((__vorn_intptr) __vorn_stack[__vorn_tos])" },
  { DW_OP_shra, "((__vorn_intptr) __vorn_stack[__vorn_tos-1]) >> "
		"__vorn_stack[__vorn_tos]" },
  { DW_OP_and, "__vorn_stack[__vorn_tos-1] & __vorn_stack[__vorn_tos]" },
  { DW_OP_minus, "__vorn_stack[__vorn_tos-1] - __vorn_stack[__vorn_tos]" },
  { DW_OP_mod, "__vorn_stack[__vorn_tos-1] % __vorn_stack[__vorn_tos]" },
  { DW_OP_mul, "__vorn_stack[__vorn_tos-1] * __vorn_stack[__vorn_tos]" },
  { DW_OP_or, "__vorn_stack[__vorn_tos-1] | __vorn_stack[__vorn_tos]" },
  { DW_OP_plus, "__vorn_stack[__vorn_tos-1] + __vorn_stack[__vorn_tos]" },
  { DW_OP_shl, "__vorn_stack[__vorn_tos-1] << __vorn_stack[__vorn_tos]" },
  { DW_OP_shr, "__vorn_stack[__vorn_tos-1] >> __vorn_stack[__vorn_tos]" },
  { DW_OP_xor, "__vorn_stack[__vorn_tos-1] ^ __vorn_stack[__vorn_tos]" },
  { DW_OP_le, "(((__vorn_intptr) __vorn_stack[__vorn_tos-1]) <= "
	      "((__vorn_intptr) __vorn_stack[__vorn_tos]))" },
  { DW_OP_ge, "(((__vorn_intptr) __vorn_stack[__vorn_tos-1]) >= "
	      "((__vorn_intptr) __vorn_stack[__vorn_tos]))" },
  { DW_OP_eq, "(((__vorn_intptr) __vorn_stack[__vorn_tos-1]) == "
	      "((__vorn_intptr) __vorn_stack[__vorn_tos]))" },
  { DW_OP_lt, "(((__vorn_intptr) __vorn_stack[__vorn_tos-1]) < "
	      "((__vorn_intptr) __vorn_stack[__vorn_tos]))" },
  { DW_OP_gt, "(((__vorn_intptr) __vorn_stack[__vorn_tos-1]) > "
	      "((__vorn_intptr) __vorn_stack[__vorn_tos]))" },
  { DW_OP_ne, "(((__vorn_intptr) __vorn_stack[__vorn_tos-1]) != "
	      "((__vorn_intptr) __vorn_stack[__vorn_tos]))" },
};

static const char *
binary_operator_text (enum dwarf_location_atom op)
{
  for (const binary_operator &b : binary_operators)
    if (b.op == op)
      return b.text;
  vorn_assert_not_reached ("not a binary DWARF operator");
}


#define VORN_UINTPTR "__vorn_uintptr"

static void
push (int indent, string_file *stream, ULONGEST l)
{
  vorn_printf (stream,
	       "%*s__vorn_stack[++__vorn_tos] = (__vorn_uintptr) %s;\n",
	       indent, "", hex_string (l));
}

static void pushf (int indent, string_file *stream, const char *format, ...)
  ATTRIBUTE_PRINTF (3, 4);

static void
pushf (int indent, string_file *stream, const char *format, ...)
{
  va_list args;

  vorn_printf (stream, "%*s__vorn_stack[__vorn_tos + 1] = ", indent, "");
  va_start (args, format);
  stream->vprintf (format, args);
  va_end (args);
  stream->puts (";\n");

  vorn_printf (stream, "%*s++__vorn_tos;\n", indent, "");
}

static void unary (int indent, string_file *stream, const char *format, ...)
  ATTRIBUTE_PRINTF (3, 4);

static void
unary (int indent, string_file *stream, const char *format, ...)
{
  va_list args;

  vorn_printf (stream, "%*s__vorn_stack[__vorn_tos] = ", indent, "");
  va_start (args, format);
  stream->vprintf (format, args);
  va_end (args);
  stream->puts (";\n");
}

static void binary (int indent, string_file *stream, const char *format,
		    ...)
  ATTRIBUTE_PRINTF (3, 4);

static void
binary (int indent, string_file *stream, const char *format, ...)
{
  va_list args;

  vorn_printf (stream, "%*s__vorn_stack[__vorn_tos - 1] = ", indent, "");
  va_start (args, format);
  stream->vprintf (format, args);
  va_end (args);
  stream->puts (";\n");
  vorn_printf (stream, "%*s--__vorn_tos;\n", indent, "");
}

static void
print_label (string_file *stream, unsigned int label_scope, int target)
{
  stream->printf ("__label_%u_%s", label_scope, pulongest (target));
}

static void
note_register (int regnum, std::vector<bool> &registers_used)
{
  vorn_assert (regnum >= 0);
  /* A pseudo register has no field in the register block.  */
  if (regnum >= (int) registers_used.size ())
    error (_("Expression uses \"cooked\" register and cannot be compiled."));
  registers_used[regnum] = true;
}

static void
pushf_register_address (int indent, string_file *stream,
			std::vector<bool> &registers_used,
			struct vornarch *vornarch, int regnum)
{
  std::string regname = compile_register_name_mangled (vornarch, regnum);

  note_register (regnum, registers_used);
  pushf (indent, stream,
	 "(__vorn_uintptr) &" COMPILE_I_SIMPLE_REGISTER_ARG_NAME "->%s",
	 regname.c_str ());
}

static void
pushf_register (int indent, string_file *stream,
		std::vector<bool> &registers_used,
		struct vornarch *vornarch, int regnum, uint64_t offset)
{
  std::string regname = compile_register_name_mangled (vornarch, regnum);

  note_register (regnum, registers_used);
  if (offset == 0)
    pushf (indent, stream, COMPILE_I_SIMPLE_REGISTER_ARG_NAME "->%s",
	   regname.c_str ());
  else
    pushf (indent, stream,
	   COMPILE_I_SIMPLE_REGISTER_ARG_NAME "->%s + (__vorn_uintptr) %s",
	   regname.c_str (), hex_string (offset));
}

/* Translate [OP_PTR, OP_END) into C computing RESULT_NAME of TYPE_NAME;
   INITIAL, when given, is pushed first.  */

static void
do_compile_dwarf_expr_to_c (int indent, string_file *stream,
			    const char *type_name,
			    const char *result_name,
			    struct symbol *sym, CORE_ADDR pc,
			    struct vornarch *arch,
			    std::vector<bool> &registers_used,
			    unsigned int addr_size,
			    const vorn_byte *op_ptr, const vorn_byte *op_end,
			    CORE_ADDR *initial,
			    dwarf2_per_cu_data *per_cu,
			    dwarf2_per_objfile *per_objfile)
{
  /* The label number of this translation, fixed before nested ones move
     the counter on.  */
  unsigned int my_scope = ++scope;

  const vorn_byte * const base = op_ptr;
  enum bfd_endian byte_order = vornarch_byte_order (arch);
  int need_tempvar = 0;
  int is_tls = 0;
  std::vector<struct insn_info> info;
  int stack_depth;

  vorn_printf (stream, "%*s__attribute__ ((unused)) %s %s;\n",
	       indent, "", type_name, result_name);
  vorn_printf (stream, "%*s{\n", indent, "");
  indent += 2;

  stack_depth = compute_stack_depth (byte_order, addr_size,
				     &need_tempvar, &is_tls,
				     op_ptr, op_end, initial != nullptr,
				     &info);

  /* A thread-local variable: its address in the current thread, computed
     here.  */
  if (is_tls)
    {
      if (!has_stack_frames ())
	error (_("Symbol \"%s\" cannot be used because "
		 "there is no selected frame"),
	       sym->print_name ());
      frame_info_ptr frame = get_selected_frame (nullptr);

      struct value *val = read_var_value (sym, nullptr, frame);
      if (VALUE_LVAL (val) != lval_memory)
	error (_("Symbol \"%s\" cannot be used for compilation evaluation "
		 "as its address has not been found."),
	       sym->print_name ());

      compile_warn_thread_local (sym);

      vorn_printf (stream, "%*s%s = %s;\n",
		   indent, "", result_name,
		   core_addr_to_string (value_address (val)));
      vorn_printf (stream, "%*s}\n", indent - 2, "");
      return;
    }

  vorn_printf (stream, "%*s__vorn_uintptr __vorn_stack[%d];\n",
	       indent, "", stack_depth);

  if (need_tempvar)
    vorn_printf (stream, "%*s__vorn_uintptr __vorn_tmp;\n", indent, "");
  vorn_printf (stream, "%*sint __vorn_tos = -1;\n", indent, "");

  if (initial != nullptr)
    pushf (indent, stream, "%s", core_addr_to_string (*initial));

  op_reader in { op_ptr, op_end, byte_order };

  while (in.ptr < op_end)
    {
      enum dwarf_location_atom op = (enum dwarf_location_atom) *in.ptr;
      uint64_t uoffset, reg;
      int64_t offset;

      vorn_printf (stream, "%*s", indent - 2, "");
      if (info[in.ptr - base].label)
	{
	  print_label (stream, my_scope, in.ptr - base);
	  stream->puts (":;");
	}
      stream->printf ("/* %s */\n", op_name (op));

      ++in.ptr;

      switch (op)
	{
	case DW_OP_lit0: case DW_OP_lit1: case DW_OP_lit2: case DW_OP_lit3:
	case DW_OP_lit4: case DW_OP_lit5: case DW_OP_lit6: case DW_OP_lit7:
	case DW_OP_lit8: case DW_OP_lit9: case DW_OP_lit10: case DW_OP_lit11:
	case DW_OP_lit12: case DW_OP_lit13: case DW_OP_lit14:
	case DW_OP_lit15: case DW_OP_lit16: case DW_OP_lit17:
	case DW_OP_lit18: case DW_OP_lit19: case DW_OP_lit20:
	case DW_OP_lit21: case DW_OP_lit22: case DW_OP_lit23:
	case DW_OP_lit24: case DW_OP_lit25: case DW_OP_lit26:
	case DW_OP_lit27: case DW_OP_lit28: case DW_OP_lit29:
	case DW_OP_lit30: case DW_OP_lit31:
	  push (indent, stream, op - DW_OP_lit0);
	  break;

	case DW_OP_addr:
	  uoffset = in.read_unsigned (addr_size);
	  /* The address moves with the program, except the module offset
	     of a thread-local variable.  */
	  if (in.ptr >= op_end || *in.ptr != DW_OP_GNU_push_tls_address)
	    uoffset += per_objfile->objfile->text_section_offset ();
	  push (indent, stream, uoffset);
	  break;

	case DW_OP_const1u:
	  push (indent, stream, in.read_unsigned (1));
	  break;
	case DW_OP_const1s:
	  push (indent, stream, in.read_signed (1));
	  break;
	case DW_OP_const2u:
	  push (indent, stream, in.read_unsigned (2));
	  break;
	case DW_OP_const2s:
	  push (indent, stream, in.read_signed (2));
	  break;
	case DW_OP_const4u:
	  push (indent, stream, in.read_unsigned (4));
	  break;
	case DW_OP_const4s:
	  push (indent, stream, in.read_signed (4));
	  break;
	case DW_OP_const8u:
	  push (indent, stream, in.read_unsigned (8));
	  break;
	case DW_OP_const8s:
	  push (indent, stream, in.read_signed (8));
	  break;
	case DW_OP_constu:
	  push (indent, stream, in.uleb ());
	  break;
	case DW_OP_consts:
	  push (indent, stream, in.sleb ());
	  break;

	case DW_OP_reg0: case DW_OP_reg1: case DW_OP_reg2: case DW_OP_reg3:
	case DW_OP_reg4: case DW_OP_reg5: case DW_OP_reg6: case DW_OP_reg7:
	case DW_OP_reg8: case DW_OP_reg9: case DW_OP_reg10: case DW_OP_reg11:
	case DW_OP_reg12: case DW_OP_reg13: case DW_OP_reg14:
	case DW_OP_reg15: case DW_OP_reg16: case DW_OP_reg17:
	case DW_OP_reg18: case DW_OP_reg19: case DW_OP_reg20:
	case DW_OP_reg21: case DW_OP_reg22: case DW_OP_reg23:
	case DW_OP_reg24: case DW_OP_reg25: case DW_OP_reg26:
	case DW_OP_reg27: case DW_OP_reg28: case DW_OP_reg29:
	case DW_OP_reg30: case DW_OP_reg31:
	  dwarf_expr_require_composition (in.ptr, op_end, "DW_OP_regx");
	  pushf_register_address (indent, stream, registers_used, arch,
				  dwarf_reg_to_regnum_or_error
				    (arch, op - DW_OP_reg0));
	  break;

	case DW_OP_regx:
	  reg = in.uleb ();
	  dwarf_expr_require_composition (in.ptr, op_end, "DW_OP_regx");
	  pushf_register_address (indent, stream, registers_used, arch,
				  dwarf_reg_to_regnum_or_error (arch, reg));
	  break;

	case DW_OP_breg0: case DW_OP_breg1: case DW_OP_breg2:
	case DW_OP_breg3: case DW_OP_breg4: case DW_OP_breg5:
	case DW_OP_breg6: case DW_OP_breg7: case DW_OP_breg8:
	case DW_OP_breg9: case DW_OP_breg10: case DW_OP_breg11:
	case DW_OP_breg12: case DW_OP_breg13: case DW_OP_breg14:
	case DW_OP_breg15: case DW_OP_breg16: case DW_OP_breg17:
	case DW_OP_breg18: case DW_OP_breg19: case DW_OP_breg20:
	case DW_OP_breg21: case DW_OP_breg22: case DW_OP_breg23:
	case DW_OP_breg24: case DW_OP_breg25: case DW_OP_breg26:
	case DW_OP_breg27: case DW_OP_breg28: case DW_OP_breg29:
	case DW_OP_breg30: case DW_OP_breg31:
	  offset = in.sleb ();
	  pushf_register (indent, stream, registers_used, arch,
			  dwarf_reg_to_regnum_or_error (arch,
							op - DW_OP_breg0),
			  offset);
	  break;
	case DW_OP_bregx:
	  reg = in.uleb ();
	  offset = in.sleb ();
	  pushf_register (indent, stream, registers_used, arch,
			  dwarf_reg_to_regnum_or_error (arch, reg), offset);
	  break;
	case DW_OP_fbreg:
	  {
	    const vorn_byte *datastart;
	    size_t datalen;
	    const struct block *b;
	    struct symbol *framefunc;
	    char fb_name[50];

	    b = block_for_pc (pc);

	    if (!b)
	      error (_("No block found for address"));

	    framefunc = block_linkage_function (b);

	    if (!framefunc)
	      error (_("No function found for block"));

	    func_get_frame_base_dwarf_block (framefunc, pc,
					     &datastart, &datalen);

	    offset = in.sleb ();

	    /* The frame base is a nested translation of its own.  */
	    xsnprintf (fb_name, sizeof (fb_name), "__frame_base_%ld",
		       (long) (in.ptr - base));

	    do_compile_dwarf_expr_to_c (indent, stream,
					VORN_UINTPTR, fb_name,
					sym, pc,
					arch, registers_used, addr_size,
					datastart, datastart + datalen,
					nullptr, per_cu, per_objfile);

	    pushf (indent, stream, "%s + %s", fb_name, hex_string (offset));
	  }
	  break;

	case DW_OP_dup:
	  pushf (indent, stream, "__vorn_stack[__vorn_tos]");
	  break;

	case DW_OP_drop:
	  vorn_printf (stream, "%*s--__vorn_tos;\n", indent, "");
	  break;

	case DW_OP_pick:
	  offset = *in.ptr++;
	  pushf (indent, stream, "__vorn_stack[__vorn_tos - %s]",
		 plongest (offset));
	  break;

	case DW_OP_swap:
	  vorn_printf (stream,
		       "%*s__vorn_tmp = __vorn_stack[__vorn_tos - 1];\n",
		       indent, "");
	  vorn_printf (stream,
		       "%*s__vorn_stack[__vorn_tos - 1] = "
		       "__vorn_stack[__vorn_tos];\n",
		       indent, "");
	  vorn_printf (stream, ("%*s__vorn_stack[__vorn_tos] = "
				"__vorn_tmp;\n"),
		       indent, "");
	  break;

	case DW_OP_over:
	  pushf (indent, stream, "__vorn_stack[__vorn_tos - 1]");
	  break;

	case DW_OP_rot:
	  vorn_printf (stream, ("%*s__vorn_tmp = "
				"__vorn_stack[__vorn_tos];\n"),
		       indent, "");
	  vorn_printf (stream,
		       "%*s__vorn_stack[__vorn_tos] = "
		       "__vorn_stack[__vorn_tos - 1];\n",
		       indent, "");
	  vorn_printf (stream,
		       "%*s__vorn_stack[__vorn_tos - 1] = "
		       "__vorn_stack[__vorn_tos -2];\n",
		       indent, "");
	  vorn_printf (stream, "%*s__vorn_stack[__vorn_tos - 2] = "
		       "__vorn_tmp;\n",
		       indent, "");
	  break;

	case DW_OP_deref:
	case DW_OP_deref_size:
	  {
	    int size;
	    const char *mode;

	    if (op == DW_OP_deref_size)
	      size = *in.ptr++;
	    else
	      size = addr_size;

	    mode = c_get_mode_for_size (size);
	    if (mode == nullptr)
	      error (_("Unsupported size %d in %s"),
		     size, op_name (op));

	    /* A signed load of that width.  */
	    vorn_printf (stream,
			 "%*s__vorn_stack[__vorn_tos] = "
			 "*((__vorn_int_%s *) "
			 "__vorn_stack[__vorn_tos]);\n",
			 indent, "", mode);
	  }
	  break;

	case DW_OP_abs:
	  unary (indent, stream,
		 "((__vorn_intptr) __vorn_stack[__vorn_tos]) < 0 ? "
		 "-__vorn_stack[__vorn_tos] : __vorn_stack[__vorn_tos]");
	  break;

	case DW_OP_neg:
	  unary (indent, stream, "-__vorn_stack[__vorn_tos]");
	  break;

	case DW_OP_not:
	  unary (indent, stream, "~__vorn_stack[__vorn_tos]");
	  break;

	case DW_OP_plus_uconst:
	  unary (indent, stream, "__vorn_stack[__vorn_tos] + %s",
		 hex_string (in.uleb ()));
	  break;

	case DW_OP_div:
	case DW_OP_shra:
	case DW_OP_and:
	case DW_OP_minus:
	case DW_OP_mod:
	case DW_OP_mul:
	case DW_OP_or:
	case DW_OP_plus:
	case DW_OP_shl:
	case DW_OP_shr:
	case DW_OP_xor:
	case DW_OP_le:
	case DW_OP_ge:
	case DW_OP_eq:
	case DW_OP_lt:
	case DW_OP_gt:
	case DW_OP_ne:
	  binary (indent, stream, "%s", binary_operator_text (op));
	  break;

	case DW_OP_call_frame_cfa:
	  {
	    int regnum;
	    CORE_ADDR text_offset;
	    LONGEST off;
	    const vorn_byte *cfa_start, *cfa_end;

	    if (dwarf2_fetch_cfa_info (arch, pc, per_cu,
				       &regnum, &off,
				       &text_offset, &cfa_start, &cfa_end))
	      {
		/* Register plus offset.  */
		pushf_register (indent, stream, registers_used, arch, regnum,
				off);
	      }
	    else
	      {
		/* An expression, translated on its own.  */
		char cfa_name[50];

		xsnprintf (cfa_name, sizeof (cfa_name), "__cfa_%ld",
			   (long) (in.ptr - base));

		do_compile_dwarf_expr_to_c (indent, stream,
					    VORN_UINTPTR, cfa_name,
					    sym, pc, arch, registers_used,
					    addr_size,
					    cfa_start, cfa_end,
					    &text_offset, per_cu, per_objfile);
		pushf (indent, stream, "%s", cfa_name);
	      }
	  }

	  break;

	case DW_OP_skip:
	  offset = in.read_signed (2);
	  vorn_printf (stream, "%*sgoto ", indent, "");
	  print_label (stream, my_scope, in.ptr - base + offset);
	  stream->puts (";\n");
	  break;

	case DW_OP_bra:
	  offset = in.read_signed (2);
	  vorn_printf (stream,
		       "%*sif ((( __vorn_intptr) __vorn_stack[__vorn_tos--]) != 0) goto ",
		       indent, "");
	  print_label (stream, my_scope, in.ptr - base + offset);
	  stream->puts (";\n");
	  break;

	case DW_OP_nop:
	  break;

	default:
	  error (_("unhandled DWARF op: %s"), op_name (op));
	}
    }

  vorn_printf (stream, "%*s%s = __vorn_stack[__vorn_tos];\n",
	       indent, "", result_name);
  vorn_printf (stream, "%*s}\n", indent - 2, "");
}

void
compile_dwarf_expr_to_c (string_file *stream, const char *result_name,
			 struct symbol *sym, CORE_ADDR pc,
			 struct vornarch *arch,
			 std::vector<bool> &registers_used,
			 unsigned int addr_size,
			 const vorn_byte *op_ptr, const vorn_byte *op_end,
			 dwarf2_per_cu_data *per_cu,
			 dwarf2_per_objfile *per_objfile)
{
  do_compile_dwarf_expr_to_c (2, stream, VORN_UINTPTR, result_name, sym, pc,
			      arch, registers_used, addr_size, op_ptr, op_end,
			      nullptr, per_cu, per_objfile);
}

void
compile_dwarf_bounds_to_c (string_file *stream,
			   const char *result_name,
			   const struct dynamic_prop *prop,
			   struct symbol *sym, CORE_ADDR pc,
			   struct vornarch *arch,
			   std::vector<bool> &registers_used,
			   unsigned int addr_size,
			   const vorn_byte *op_ptr, const vorn_byte *op_end,
			   dwarf2_per_cu_data *per_cu,
			   dwarf2_per_objfile *per_objfile)
{
  do_compile_dwarf_expr_to_c (2, stream, "unsigned long ", result_name,
			      sym, pc, arch, registers_used,
			      addr_size, op_ptr, op_end, nullptr, per_cu,
			      per_objfile);
}
