// Expression dumps: every node prints itself as an indented outline, one
// line per node and per operand, for "set debug expression".

#include "vorn/defs.h"

#include "vorn/c-lang.h"
#include "vorn/expop.h"
#include "vorn/objfiles.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vornsupport/print-utils.h"

// Prints expression trees as indented text. Overload resolution picks the dump_for_expression that
// suits an operand's static type, and a composite operand calls further overloads one level
// deeper. debug_exp starts at the root with depth 0. Depth is the field width of an empty string
// printed with %*s, so each level adds one space.
unsigned int expressiondebug;

const char *
op_name (enum exp_opcode opcode)
{
  // This table and enum exp_opcode expand the same expop.def, so an opcode's value is the index of
  // its name.
  static const char *const names[] = {
#define OP(name) #name,
#include "vorn/expop.def"
#undef OP
  };

  if ((size_t) opcode < ARRAY_SIZE (names))
    return names[opcode];

  // Static, so the returned pointer outlives the call; the next unknown opcode overwrites the
  // text. Opcodes are 8 bits wide, so the longest result is "<unknown 255>", 13 characters.
  static char buf[30];
  xsnprintf (buf, sizeof (buf), "<unknown %d>", (int) opcode);
  return buf;
}

void
debug_exp (struct expression *exp)
{
  // EXP must have a root node here.
  exp->op->dump (vorn_stdlog, 0);
  vorn_flush (vorn_stdlog);
}

namespace expr
{

void
dump_for_expression (ui_file *stream, int depth, enum exp_opcode op)
{
  vorn_printf (stream, _("%*sOperation: %s\n"), depth, "", op_name (op));
}

void
dump_for_expression (ui_file *stream, int depth, const std::string &str)
{
  vorn_printf (stream, _("%*sString: %s\n"), depth, "", str.c_str ());
}

void
dump_for_expression (ui_file *stream, int depth, struct type *type)
{
  vorn_printf (stream, _("%*sType: "), depth, "");
  type_print (type, "", stream, 0);
  vorn_printf (stream, "\n");
}

void
dump_for_expression (ui_file *stream, int depth, ULONGEST val)
{
  vorn_printf (stream, _("%*sConstant: %s\n"), depth, "",
	       core_addr_to_string (val));
}

void
dump_for_expression (ui_file *stream, int depth, internalvar *ivar)
{
  vorn_printf (stream, _("%*sInternalvar: $%s\n"), depth, "",
	       internalvar_name (ivar));
}

void
dump_for_expression (ui_file *stream, int depth, struct symbol *sym)
{
  vorn_printf (stream, _("%*sSymbol: %s\n"), depth, "", sym->print_name ());
}

void
dump_for_expression (ui_file *stream, int depth,
		     const bound_minimal_symbol &msym)
{
  vorn_printf (stream, _("%*sMinsym %s in objfile %s\n"), depth, "",
	       msym.minsym->print_name (), objfile_name (msym.objfile));
}

void
dump_for_expression (ui_file *stream, int depth, const struct block *bl)
{
  // The address only identifies the block within this run.
  vorn_printf (stream, _("%*sBlock: %p\n"), depth, "", (const void *) bl);
}

void
dump_for_expression (ui_file *stream, int depth, const block_symbol &sym)
{
  // At depth 2 this heading gets two spaces, and the symbol and block lines below it three.
  vorn_printf (stream, _("%*sBlock symbol:\n"), depth, "");
  dump_for_expression (stream, depth + 1, sym.symbol);
  dump_for_expression (stream, depth + 1, sym.block);
}

void
dump_for_expression (ui_file *stream, int depth, c_string_type_values flags)
{
  vorn_printf (stream, _("%*sC string flags: "), depth, "");
  // C_CHAR is a separate bit on top of the width, so it is masked off to choose the width:
  // C_WIDE_STRING | C_CHAR prints "wide char".
  switch (flags & ~C_CHAR)
    {
    case C_WIDE_STRING:
      vorn_puts (_("wide "), stream);
      break;
    case C_STRING_16:
      vorn_puts (_("u16 "), stream);
      break;
    case C_STRING_32:
      vorn_puts (_("u32 "), stream);
      break;
    default:
      vorn_puts (_("ordinary "), stream);
      break;
    }

  if ((flags & C_CHAR) != 0)
    vorn_puts (_("char"), stream);
  else
    vorn_puts (_("string"), stream);
  vorn_puts ("\n", stream);
}

// Prints the heading only; the caller prints the elements one level deeper.
void
dump_vector_line (ui_file *stream, int depth)
{
  vorn_printf (stream, _("%*sVector:\n"), depth, "");
}

void
dump_for_expression (ui_file *stream, int depth, type_instance_flags flags)
{
  vorn_printf (stream, _("%*sType flags: "), depth, "");
  // Other instance flags are not shown, so the line can end after its label.
  if ((flags & TYPE_INSTANCE_FLAG_CONST) != 0)
    vorn_puts ("const ", stream);
  if ((flags & TYPE_INSTANCE_FLAG_VOLATILE) != 0)
    vorn_puts ("volatile", stream);
  vorn_printf (stream, "\n");
}

void
dump_for_expression (ui_file *stream, int depth, enum range_flag flags)
{
  vorn_printf (stream, _("%*sRange:"), depth, "");
  // The bits are independent: flags of 5 print "low-default high-exclusive", and RANGE_STANDARD,
  // being 0, prints no words.
  if ((flags & RANGE_LOW_BOUND_DEFAULT) != 0)
    vorn_puts ("low-default ", stream);
  if ((flags & RANGE_HIGH_BOUND_DEFAULT) != 0)
    vorn_puts ("high-default ", stream);
  if ((flags & RANGE_HIGH_BOUND_EXCLUSIVE) != 0)
    vorn_puts ("high-exclusive ", stream);
  if ((flags & RANGE_HAS_STRIDE) != 0)
    vorn_puts ("has-stride", stream);
  vorn_puts ("\n", stream);
}

void
type_instance_operation::dump (ui_file *stream, int depth) const
{
  // Nested operands can make dumps recurse as deep as the expression, so the stack is checked on
  // entry.
  check_stack_space ();
  dump_for_expression (stream, depth, opcode ());
  dump_for_expression (stream, depth + 1, std::get<0> (m_storage));
  // With the node at depth 0, this heading is at 1, the types at 2 and the last operand back at 1.
  dump_vector_line (stream, depth + 1);
  for (struct type *type : std::get<1> (m_storage))
    dump_for_expression (stream, depth + 2, type);
  dump_for_expression (stream, depth + 1, std::get<2> (m_storage));
}

void
float_const_operation::dump (ui_file *stream, int depth) const
{
  vorn_printf (stream, _("%*sFloat: "), depth, "");
  // The raw bytes in m_data are read according to m_type, so the two must agree.
  print_floating (m_data.data (), m_type, stream);
  vorn_printf (stream, "\n");
}

} /* namespace expr */
