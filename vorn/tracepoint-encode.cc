// Encoding tracepoint actions: the registers, memory ranges and agent
// expressions each action line asks for, and the collection-list text the
// target is sent.

#include "vorn/defs.h"
#include "vorn/tracepoint-encode.h"

#include <string.h>

#include <algorithm>

#include "vorn/arch-utils.h"
#include "vorn/ax-vorn.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-script.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/expop.h"
#include "vorn/frame.h"
#include "vorn/parse.h"
#include "vorn/regcache.h"
#include "vorn/stack.h"
#include "vorn/symtab.h"
#include "vorn/top.h"
#include "vorn/tracepoint.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/rsp-low.h"

/* The longest bytecode, and the deepest stack, the target's agent
   accepts.  */
static const int max_agent_expr_len = 184;
// Both limits are inclusive: finalize_tracepoint_aexpr accepts a depth of 20 and raises an error
// at 21.
static const int max_agent_expr_height = 20;

/* The longest collection-list item the ranges are packed into before a
   new one starts.  */
static const size_t max_memrange_item_len = 157;

// The mask is sized from the highest remote register number, not from the count of registers,
// because the target numbers them its own way. A highest number of 17 gives 17 / 8 + 1 = 3 bytes.
// Even with no remote register there is one byte, and stringify relies on that when it looks at
// byte 0.
collection_list::collection_list ()
  : m_strace_data (false)
{
  struct vornarch *vornarch = target_vornarch ();
  int max_remote_regno = 0;
  for (int i = 0; i < vornarch_num_regs (vornarch); i++)
    {
      int remote_regno = vornarch_remote_register_number (vornarch, i);
      // A negative number means the target has no such register, so it must not affect the size.
      if (remote_regno >= 0 && remote_regno > max_remote_regno)
	max_remote_regno = remote_regno;
    }

  m_regs_mask.resize ((max_remote_regno / 8) + 1);
  m_memranges.reserve (128);
  m_aexprs.reserve (128);
}

// REGNO is a remote number, so callers that hold a vornarch number translate it first, as
// add_local_register does. Register 10 sets bit 2 of byte 1. Adding a register twice just sets the
// same bit again.
void
collection_list::add_remote_register (unsigned int regno)
{
  if (info_verbose)
    vorn_printf ("collect register %d\n", regno);

  /* An expression compiled for another architecture may name a register
     the target's has not; keep it rather than write past the mask.  */
  if (regno / 8 >= m_regs_mask.size ())
    m_regs_mask.resize (regno / 8 + 1);
  m_regs_mask[regno / 8] |= 1 << (regno % 8);
}

// The callers here finalize AEXPR first and read its mask afterwards. Bit 3 of byte 2 in that mask
// stands for register 2 * 8 + 3 = 19.
void
collection_list::add_ax_registers (struct agent_expr *aexpr)
{
  for (int ndx1 = 0; ndx1 < aexpr->reg_mask_len; ndx1++)
    {
      QUIT;
      if (aexpr->reg_mask[ndx1] == 0)
	continue;
      for (int ndx2 = 0; ndx2 < 8; ndx2++)
	if (aexpr->reg_mask[ndx1] & (1 << ndx2))
	  add_remote_register (ndx1 * 8 + ndx2);
    }
}

// REGNO is in the numbering of VORNARCH. A raw register goes into the mask under its remote
// number, or raises an error when the target has none; a number past the raw ones is handled as a
// pseudo register.
void
collection_list::add_local_register (struct vornarch *vornarch,
				     unsigned int regno, CORE_ADDR scope)
{
  if (regno < (unsigned) vornarch_num_regs (vornarch))
    {
      int remote_regno = vornarch_remote_register_number (vornarch, regno);
      if (remote_regno < 0)
	error (_("Can't collect register %d"), regno);
      add_remote_register (remote_regno);
      return;
    }

  /* A pseudo register is collected through its raw registers, and
     sometimes through code that computes it.  */
  agent_expr_up aexpr (new agent_expr (vornarch, scope));
  // This notes in the expression what the pseudo register needs. The expression is then checked,
  // and its registers are taken before the pointer is moved away, since it is null after that.
  ax_reg_mask (aexpr.get (), regno);
  finalize_tracepoint_aexpr (aexpr.get ());
  add_ax_registers (aexpr.get ());
  // With no bytecode the mask alone covers the register, and there is nothing for the target to
  // run.
  if (aexpr->len > 0)
    add_aexpr (std::move (aexpr));
}

// TYPE is memrange_absolute or the vornarch number of the base register, and BASE is the address
// or the offset to match.
void
collection_list::add_memrange (struct vornarch *vornarch, int type,
			       LONGEST base, ULONGEST len, CORE_ADDR scope)
{
  if (info_verbose)
    vorn_printf ("(%d,%s,%ld)\n", type, paddress (vornarch, base),
		 (long) len);

  // The range is half-open: base 0x1000 with length 16 is kept as 0x1000 to 0x1010. Overlaps and
  // duplicates may pile up here until finish merges them.
  m_memranges.emplace_back (type, base, base + len);

  // An offset says nothing without the value of its base register, so that register is collected
  // along with the bytes.
  if (type != memrange_absolute)
    add_local_register (vornarch, type, scope);
}

// Symbols with a fixed place become a register or a memory range at once. The others set
// treat_as_expr and are compiled to an agent expression after the switch. Classes that can't be
// collected only print a message, so the remaining items of the action are still encoded.
void
collection_list::collect_symbol (struct symbol *sym,
				 struct vornarch *vornarch,
				 long frame_regno, long frame_offset,
				 CORE_ADDR scope, int trace_string)
{
  ULONGEST len = check_typedef (sym->type ())->length ();
  bool treat_as_expr = false;
  LONGEST offset;
  int reg;

  switch (sym->aclass ())
    {
    default:
      vorn_printf ("%s: don't know symbol class %d\n", sym->print_name (),
		   sym->aclass ());
      break;
    case LOC_CONST:
      vorn_printf ("constant %s (value %s) will not be collected.\n",
		   sym->print_name (), plongest (sym->value_longest ()));
      break;
    case LOC_STATIC:
      offset = sym->value_address ();
      if (info_verbose)
	vorn_printf ("LOC_STATIC %s: collect %ld bytes at %s.\n",
		     sym->print_name (), (long) len,
		     paddress (vornarch, offset));
      /* A structure may have static members elsewhere, which only the
	 compiled form records.  */
      if (sym->type ()->code () == TYPE_CODE_STRUCT)
	treat_as_expr = true;
      else
	add_memrange (vornarch, memrange_absolute, offset, len, scope);
      break;
    case LOC_REGISTER:
      reg = sym->impl ().ops_register->register_number (sym, vornarch);
      if (info_verbose)
	vorn_printf ("LOC_REG[parm] %s: ", sym->print_name ());
      add_local_register (vornarch, reg, scope);
      /* A floating-point value may spill into the next register.  */
      if (sym->type ()->code () == TYPE_CODE_FLT
	  && len > (ULONGEST) register_size (vornarch, reg))
	add_local_register (vornarch, reg + 1, scope);
      break;
    case LOC_REF_ARG:
      vorn_printf ("Sorry, don't know how to do LOC_REF_ARG yet.\n");
      vorn_printf ("       (will not collect %s)\n", sym->print_name ());
      break;
    case LOC_ARG:
    case LOC_LOCAL:
      reg = frame_regno;
      // The symbol's own offset is relative to the frame, and the frame to the register: a frame
      // offset of 16 and a symbol value of -8 give offset 8 from FRAME_REGNO.
      offset = frame_offset + sym->value_longest ();
      if (info_verbose)
	vorn_printf ("LOC_LOCAL %s: Collect %ld bytes at offset %s"
		     " from frame ptr reg %d\n", sym->print_name (),
		     (long) len, paddress (vornarch, offset), reg);
      add_memrange (vornarch, reg, offset, len, scope);
      break;
    case LOC_REGPARM_ADDR:
      reg = sym->impl ().ops_register->register_number (sym, vornarch);
      // The register holds the address of the argument itself, so the range starts right at its
      // value. add_memrange collects the register too.
      offset = 0;
      if (info_verbose)
	vorn_printf ("LOC_REGPARM_ADDR %s: Collect %ld bytes at offset %s"
		     " from reg %d\n", sym->print_name (), (long) len,
		     paddress (vornarch, offset), reg);
      add_memrange (vornarch, reg, offset, len, scope);
      break;
    case LOC_UNRESOLVED:
    case LOC_COMPUTED:
      // These classes have no place that can be read off the symbol here, so bytecode has to find
      // it.
      treat_as_expr = true;
      break;
    case LOC_OPTIMIZED_OUT:
      vorn_printf ("%s has been optimized out of existence.\n",
		   sym->print_name ());
      break;
    }

  if (!treat_as_expr)
    return;

  agent_expr_up aexpr = gen_trace_for_var (scope, vornarch, sym,
					   trace_string);
  // A null result means there is no code to fetch the variable. It has to be caught before the
  // calls below dereference it.
  if (aexpr == nullptr)
    {
      vorn_printf ("%s has been optimized out of existence.\n",
		   sym->print_name ());
      return;
    }

  finalize_tracepoint_aexpr (aexpr.get ());
  add_ax_registers (aexpr.get ());
  add_aexpr (std::move (aexpr));
}

// TYPE 'L' asks for the locals, any other value for the arguments. PC picks the block to search
// and is also the scope in which expressions for the symbols are compiled.
void
collection_list::add_local_symbols (struct vornarch *vornarch, CORE_ADDR pc,
				    long frame_regno, long frame_offset,
				    int type, int trace_string)
{
  int count = 0;

  // Both walks share this callback. It counts the symbols, so that a block without any can be told
  // apart and warned about, and records each name as wholly collected.
  auto do_collect_symbol = [&] (const char *print_name, struct symbol *sym)
    {
      collect_symbol (sym, vornarch, frame_regno, frame_offset, pc,
		      trace_string);
      count++;
      add_wholly_collected (print_name);
    };

  if (type == 'L')
    {
      // The lookup uses PC itself, so the search starts from the block the tracepoint is in.
      const struct block *block = block_for_pc (pc);
      if (block == nullptr)
	{
	  warning (_("Can't collect locals; "
		     "no symbol table info available.\n"));
	  return;
	}

      iterate_over_block_local_vars (block, do_collect_symbol);
      if (count == 0)
	warning (_("No locals found in scope."));
    }
  else
    {
      // Arguments belong to the function's outermost block. Looking up the function's start finds
      // it even when PC lies in a nested block.
      const struct block *block = block_for_pc (get_pc_function_start (pc));
      if (block == nullptr)
	{
	  warning (_("Can't collect args; no symbol table info available."));
	  return;
	}

      iterate_over_block_arg_vars (block, do_collect_symbol);
      if (count == 0)
	warning (_("No args found in scope."));
    }
}

// Only a flag is set, so asking twice is the same as asking once; stringify turns it into an item.
void
collection_list::add_static_trace_data ()
{
  if (info_verbose)
    vorn_printf ("collect static trace data\n");
  m_strace_data = true;
}

// The list takes ownership of EXPR. Nothing is checked here and no registers are added: callers
// finalize first, and those that want the registers call add_ax_registers before handing the
// expression over.
void
collection_list::add_aexpr (agent_expr_up expr)
{
  m_aexprs.push_back (std::move (expr));
}

// The name is copied into a string, so PRINT_NAME need not outlive the call.
void
collection_list::add_wholly_collected (const char *print_name)
{
  m_wholly_collected.push_back (print_name);
}

// EXP is the source text of a collected expression, kept apart from the names of whole variables.
void
collection_list::append_exp (std::string exp)
{
  m_computed.push_back (std::move (exp));
}

/* Absolute ranges sort as addresses, register-based ones as offsets.  */

static bool
memrange_comp (const memrange &a, const memrange &b)
{
  // Grouping by type first puts the ranges of one base register next to each other, which finish
  // needs because it only compares neighbours.
  if (a.type != b.type)
    return a.type < b.type;
  // Addresses are stored signed but must compare unsigned: 0xffffffff80000000 would otherwise be
  // negative and sort before 0x1000. Register offsets may really be negative and keep the signed
  // order.
  if (a.type == memrange_absolute)
    return (ULONGEST) a.start < (ULONGEST) b.start;
  return a.start < b.start;
}

/* Whether B, sorted after A, starts within A or right after it.  */

static bool
memrange_joins (const memrange &a, const memrange &b)
{
  // Offsets from different registers can't be compared, so such ranges stay apart even when their
  // numbers overlap.
  if (a.type != b.type)
    return false;
  // Ends are exclusive, so equality means the two touch: 0x100 to 0x104 and 0x104 to 0x108 become
  // one range.
  if (a.type == memrange_absolute)
    return (ULONGEST) b.start <= (ULONGEST) a.end;
  return b.start <= a.end;
}

void
collection_list::finish ()
{
  // The erase at the end keeps element 0 and starts at element 1, so there must be at least one
  // range.
  if (m_memranges.empty ())
    return;

  std::sort (m_memranges.begin (), m_memranges.end (), memrange_comp);

  // A is the last range kept and B the one examined; everything up to A is already merged. Offsets
  // 0-8, 4-6, 8-12 and 16-20 from one register end up as 0-12 and 16-20.
  size_t a = 0;
  for (size_t b = 1; b < m_memranges.size (); b++)
    {
      if (memrange_joins (m_memranges[a], m_memranges[b]))
	{
	  // B may lie wholly inside A, as 4-6 does in 0-8. The end moves only when B reaches further,
	  // or the merged range would shrink.
	  bool later_end
	    = (m_memranges[a].type == memrange_absolute
	       ? (ULONGEST) m_memranges[b].end > (ULONGEST) m_memranges[a].end
	       : m_memranges[b].end > m_memranges[a].end);
	  if (later_end)
	    m_memranges[a].end = m_memranges[b].end;
	  continue;
	}
      a++;
      // While nothing has been merged the two indexes are equal and the range is already in its
      // place.
      if (a != b)
	m_memranges[a] = m_memranges[b];
    }
  m_memranges.erase (m_memranges.begin () + a + 1, m_memranges.end ());
}

// The items come in a fixed order: static trace data, the register mask, then ranges and
// expressions packed together. Ranges are written as they stand, so finish has to run first for
// them to be merged.
std::vector<std::string>
collection_list::stringify ()
{
  std::vector<std::string> str_list;

  if (m_strace_data)
    {
      if (info_verbose)
	vorn_printf ("\nCollecting static trace data\n");
      str_list.emplace_back ("L");
    }

  int i;
  // Leading zero bytes are dropped to keep the text short. The loop stops at byte 0 without
  // testing it, so the check below decides whether there is any register at all.
  for (i = m_regs_mask.size () - 1; i > 0; i--)
    if (m_regs_mask[i] != 0)
      break;
  if (m_regs_mask[i] != 0)
    {
      if (info_verbose)
	vorn_printf ("\nCollecting registers (mask): 0x");

      /* The highest byte first.  */
      std::string item = "R";
      // Every byte from the highest used one down is written, zeros included, since a byte's
      // position gives its register numbers. Registers 0 and 10 give "R0401".
      for (; i >= 0; i--)
	{
	  QUIT;
	  if (info_verbose)
	    vorn_printf ("%02X", m_regs_mask[i]);
	  item += string_printf ("%02x", m_regs_mask[i]);
	}
      if (info_verbose)
	vorn_printf ("\n");
      str_list.push_back (std::move (item));
    }

  if (!m_memranges.empty () && info_verbose)
    vorn_printf ("Collecting memranges: \n");

  // This item is carried from the ranges into the expressions, so short ones of both kinds can
  // share a string.
  std::string item;
  struct vornarch *vornarch = target_vornarch ();
  for (const memrange &r : m_memranges)
    {
      QUIT;
      // The length is tested before a range is added, so an item can pass the limit by the text of
      // one range.
      if (item.size () > max_memrange_item_len)
	{
	  str_list.push_back (std::move (item));
	  item.clear ();
	}

      ULONGEST length = r.end - r.start;
      if (info_verbose)
	vorn_printf ("(%d, %s, %ld)\n", r.type,
		     paddress (vornarch, r.start), (long) length);

      // The absolute type is spelled out as -1, because %X would print it as a large unsigned
      // number.
      if (r.type == memrange_absolute)
	item += string_printf ("M-1,%s,%lX", phex_nz (r.start, 0),
			       (long) length);
      else
	item += string_printf ("M%X,%s,%lX", r.type, phex_nz (r.start, 0),
			       (long) length);
    }

  for (const agent_expr_up &aexpr : m_aexprs)
    {
      QUIT;
      // An expression takes 10 characters for the X, eight length digits and the comma, plus two
      // per byte. With 100 characters in the item, 40 bytes of code make 100 + 10 + 80 = 190,
      // which is over 184, so a new item is begun.
      if (item.size () + 10 + 2 * aexpr->len > (size_t) max_agent_expr_len)
	{
	  str_list.push_back (std::move (item));
	  item.clear ();
	}
      item += string_printf ("X%08X,", aexpr->len);
      item += bin2hex (aexpr->buf, aexpr->len);
    }

  if (!item.empty ())
    str_list.push_back (std::move (item));

  return str_list;
}

void
finalize_tracepoint_aexpr (struct agent_expr *aexpr)
{
  // This has to come first: it works out the flaw and the stack heights that the checks below
  // read.
  ax_reqs (aexpr);

  if (aexpr->len > max_agent_expr_len)
    error (_("Expression is too complicated."));

  // Length and depth depend on what the user asked for and are ordinary errors. A flaw or a stack
  // that drops below its start means the bytecode was generated wrongly, hence the internal
  // errors.
  if (aexpr->flaw != agent_flaw_none)
    internal_error (_("expression is malformed"));

  if (aexpr->min_height < 0)
    internal_error (_("expression has min height < 0"));

  if (aexpr->max_height > max_agent_expr_height)
    error (_("Expression is too complicated."));
}

/* Finalize AEXPR, collect the registers it reads and keep it.  */

static void
add_traced_aexpr (collection_list *collect, agent_expr_up aexpr)
{
  // The registers must be read out before the move, which leaves AEXPR null.
  finalize_tracepoint_aexpr (aexpr.get ());
  collect->add_ax_registers (aexpr.get ());
  collect->add_aexpr (std::move (aexpr));
}

/* One item of a collect line, at *ACTION_EXP, which advances past it.  */

static void
encode_collect_item (const char **action_exp, struct bp_location *tloc,
		     long frame_reg, long frame_offset,
		     collection_list *collect, int trace_string)
{
  struct vornarch *target_arch = target_vornarch ();
  const char *p = *action_exp;

  // These keywords match by prefix and without regard to case, so "$reg" and "$regs" are the same.
  // They are tried before the expression parser sees the text. Each leaves *ACTION_EXP at the next
  // comma, or null when there is none.
  if (strncasecmp ("$reg", p, 4) == 0)
    {
      for (int i = 0; i < vornarch_num_regs (target_arch); i++)
	{
	  int remote_regno = vornarch_remote_register_number (target_arch, i);
	  if (remote_regno >= 0)
	    collect->add_remote_register (remote_regno);
	}
      *action_exp = strchr (p, ',');
      return;
    }
  if (strncasecmp ("$arg", p, 4) == 0 || strncasecmp ("$loc", p, 4) == 0)
    {
      collect->add_local_symbols (target_arch, tloc->address, frame_reg,
				  frame_offset,
				  strncasecmp ("$arg", p, 4) == 0 ? 'A' : 'L',
				  trace_string);
      *action_exp = strchr (p, ',');
      return;
    }
  if (strncasecmp ("$_ret", p, 5) == 0)
    {
      add_traced_aexpr (collect,
			gen_trace_for_return_address (tloc->address,
						      target_arch,
						      trace_string));
      *action_exp = strchr (p, ',');
      return;
    }
  if (strncasecmp ("$_sdata", p, 7) == 0)
    {
      collect->add_static_trace_data ();
      *action_exp = strchr (p, ',');
      return;
    }

  const char *exp_start = p;
  expression_up exp = parse_exp_1 (action_exp, tloc->address,
				   block_for_pc (tloc->address), 1);
  // The parser has moved *ACTION_EXP past the expression, so this is exactly its source text, kept
  // for append_exp.
  std::string text (exp_start, *action_exp);

  switch (exp->first_opcode ())
    {
    case OP_REGISTER:
      {
	auto *regop = dynamic_cast<expr::register_operation *> (exp->op.get ());
	const char *name = regop->get_name ().c_str ();
	int i = user_reg_map_name_to_regnum (target_arch, name, strlen (name));
	if (i == -1)
	  internal_error (_("Register $%s not available"), name);
	if (info_verbose)
	  vorn_printf ("OP_REGISTER: ");
	collect->add_local_register (target_arch, i, tloc->address);
      }
      break;

    case UNOP_MEMVAL:
    case UNOP_MEMVAL_TYPE:
      {
	/* The address is computed now; only the bytes are collected.  The
	   value is lazy, so nothing is read.  */
	struct value *tempval = evaluate_expression (exp.get ());
	CORE_ADDR addr = value_address (tempval);
	struct type *type = check_typedef (value_type (tempval));
	collect->add_memrange (target_arch, memrange_absolute, addr,
			       type->length (), tloc->address);
	collect->append_exp (text);
      }
      break;

    case OP_VAR_VALUE:
      {
	auto *vvop = dynamic_cast<expr::var_value_operation *> (exp->op.get ());
	struct symbol *sym = vvop->get_symbol ();
	collect->collect_symbol (sym, target_arch, frame_reg, frame_offset,
				 tloc->address, trace_string);
	collect->add_wholly_collected (sym->natural_name ());
      }
      break;

    default:
      add_traced_aexpr (collect,
			gen_trace_for_expr (tloc->address, exp.get (),
					    trace_string));
      collect->append_exp (text);
      break;
    }
}

// The lines go into COLLECT; only a while-stepping body goes into STEPPING_LIST. An error in any
// line ends the whole encoding.
static void
encode_actions_1 (struct command_line *action, struct bp_location *tloc,
		  long frame_reg, long frame_offset,
		  collection_list *collect, collection_list *stepping_list)
{
  for (; action != nullptr; action = action->next)
    {
      QUIT;
      const char *action_exp = skip_spaces (action->line);

      // The lookup moves action_exp past the command word, so the branches below start at its
      // arguments.
      struct cmd_list_element *cmd
	= lookup_cmd (&action_exp, cmdlist, "", nullptr, -1, 1);
      if (cmd == nullptr)
	error (_("Bad action list item: %s"), action_exp);

      if (cmd_simple_func_eq (cmd, collect_pseudocommand))
	{
	  int trace_string = 0;

	  if (*action_exp == '/')
	    action_exp = decode_agent_options (action_exp, &trace_string);

	  // After each item the loop steps over a comma and goes on. A null pointer, left by a keyword
	  // that was the last item, or any other character ends it.
	  do
	    {
	      QUIT;
	      action_exp = skip_spaces (action_exp);
	      encode_collect_item (&action_exp, tloc, frame_reg, frame_offset,
				   collect, trace_string);
	    }
	  while (action_exp != nullptr && *action_exp++ == ',');
	}
      else if (cmd_simple_func_eq (cmd, teval_pseudocommand))
	{
	  do
	    {
	      QUIT;
	      action_exp = skip_spaces (action_exp);

	      expression_up exp = parse_exp_1 (&action_exp, tloc->address,
					       block_for_pc (tloc->address),
					       1);

	      /* Only evaluated: what it reads is not collected.  */
	      agent_expr_up aexpr = gen_eval_for_expr (tloc->address,
						       exp.get ());
	      finalize_tracepoint_aexpr (aexpr.get ());
	      collect->add_aexpr (std::move (aexpr));
	    }
	  while (action_exp != nullptr && *action_exp++ == ',');
	}
      else if (cmd_simple_func_eq (cmd, while_stepping_pseudocommand))
	{
	  /* A stepping body has no stepping list of its own.  */
	  vorn_assert (stepping_list != nullptr);
	  // The body uses the same frame base, as it belongs to the same location. The null list makes
	  // a nested while-stepping fail the assertion above.
	  encode_actions_1 (action->body_list_0.get (), tloc, frame_reg,
			    frame_offset, stepping_list, nullptr);
	}
      else
	error (_("Invalid tracepoint command '%s'"), action->line);
    }
}

void
encode_actions (struct bp_location *tloc, collection_list *tracepoint_list,
		collection_list *stepping_list)
{
  int frame_reg;
  LONGEST frame_offset;

  // The frame base is found once for the tracepoint's address; arguments and locals in all its
  // actions are placed relative to it.
  vornarch_virtual_frame_pointer (tloc->vornarch, tloc->address, &frame_reg,
				  &frame_offset);

  tracepoint *t = (tracepoint *) tloc->owner;
  for (const std::string &line : all_tracepoint_actions (t))
    {
      // encode_actions_1 walks command lines, so each default action is wrapped in one of its own.
      // They are encoded before the tracepoint's own commands.
      command_line_up default_action
	(new command_line (simple_control, xstrdup (line.c_str ())));
      encode_actions_1 (default_action.get (), tloc, frame_reg, frame_offset,
			tracepoint_list, stepping_list);
    }

  encode_actions_1 (breakpoint_commands (tloc->owner).get (), tloc,
		    frame_reg, frame_offset, tracepoint_list, stepping_list);

  // Merging waits until every action has been added, since ranges from different lines may
  // overlap.
  tracepoint_list->finish ();
  stepping_list->finish ();
}

void
encode_actions_rsp (struct bp_location *tloc,
		    std::vector<std::string> *tdp_actions,
		    std::vector<std::string> *stepping_actions)
{
  collection_list tracepoint_list, stepping_list;

  // An error in an action leaves through here, before either output vector is assigned.
  encode_actions (tloc, &tracepoint_list, &stepping_list);

  *tdp_actions = tracepoint_list.stringify ();
  *stepping_actions = stepping_list.stringify ();
}
