// The frame around every expression parse: the context a text is parsed
// in, the parser state the grammars push operations on, the helpers the
// grammars share ("$" references, strings, template names, numbers,
// minimal symbols), completion records and the parser debug settings.

#include "vorn/defs.h"
#include "vorn/parse.h"

#include <cctype>

#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/c-exp.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/expop.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/target-float.h"
#include "vorn/target.h"
#include "vorn/vorntypes.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/value.h"

// Turns expression text into a tree of operations that callers evaluate, print or use for
// completion. The parse entry points funnel into parse_exp_in_context, which settles block, PC and
// language, builds a parser_state on the stack and runs the language's parser over it. That parser
// pushes and pops operations on the state, and the finished tree is then moved out to the caller.
// Along the way the state reports frame-dependent references to a block tracker and may leave one
// completion record. Errors leave by exception, so the caller's text pointer moves only after a
// successful parse. The remaining functions are lexical and type helpers and two debug settings.
bool parser_debug;

static void
show_expressiondebug (ui_file *file, int from_tty,
		      struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Expression debugging is %s.\n"), value);
}

static void
show_parserdebug (ui_file *file, int from_tty,
		  struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Parser debugging is %s.\n"), value);
}

/* The innermost block.  */

void
innermost_block_tracker::update (const struct block *b,
				 innermost_block_tracker_types t)
{
  // A kind outside m_types is ignored: with the default mask of 1, a register reference (2) gives
  // 1 & 2 = 0. Otherwise the record only moves inward. After an outer block and then one nested in
  // it, the nested one stays, and seeing the outer block again changes nothing.
  if ((m_types & t) != 0
      && (m_innermost_block == nullptr
	  || contained_in (b, m_innermost_block)))
    m_innermost_block = b;
}

void
innermost_block_tracker::update (const struct block_symbol &bs)
{
  update (bs.block, INNERMOST_BLOCK_FOR_SYMBOLS);
}

/* Completion records.  */

bool
expr_complete_structop::complete (struct expression *exp,
				  completion_tracker &tracker)
{
  // m_op points into the expression tree, so the expression must still be alive when this runs.
  return m_op->complete (exp, tracker);
}

bool
expr_complete_tag::complete (struct expression *exp,
			     completion_tracker &tracker)
{
  // The prefix serves as both the text and the word to complete. The result is true even if no tag
  // matched, since the request itself was of this kind.
  collect_symbol_completion_matches_type (tracker, m_name.get (),
					  m_name.get (), m_code);
  return true;
}

void
parser_state::mark_struct_expression (expr::structop_base_operation *op)
{
  // At most one record may be set per parse; a second one trips the assertion instead of silently
  // replacing the first.
  vorn_assert (parse_completion && m_completion_state == nullptr);
  m_completion_state.reset (new expr_complete_structop (op));
}

void
parser_state::mark_completion (std::unique_ptr<expr_completion_base> completer)
{
  vorn_assert (m_completion_state == nullptr);
  m_completion_state = std::move (completer);
}

void
parser_state::mark_completion_tag (enum type_code tag, const char *ptr,
				   int length)
{
  vorn_assert (parse_completion && m_completion_state == nullptr);
  vorn_assert (tag == TYPE_CODE_UNION
	       || tag == TYPE_CODE_STRUCT
	       || tag == TYPE_CODE_ENUM);
  // The name is copied because PTR points at LENGTH characters of the input, which are not
  // terminated there and need not outlive the record.
  m_completion_state.reset
    (new expr_complete_tag (tag, make_unique_xstrndup (ptr, length)));
}

void
parser_state::note_depth ()
{
  // A leaf gets depth 1, as nothing was popped before it. For 1 + 2 + 3 grouped from the left, the
  // first sum pops depths 1 and 1 and gets 2; the second pops 2 and 1 and gets 3.
  int depth = m_popped_depth + 1;
  // Cleared before the check so that the next leaf does not inherit the depth of these operands.
  m_popped_depth = 0;
  if (depth > max_depth)
    error (_("Expression nested too deeply (more than %d levels)."),
	   max_depth);
  // When the limit is exceeded, error throws before this line and before push stores the
  // operation, so m_depths and m_operations keep the same length, as pop requires.
  m_depths.push_back (depth);
}

/* Names, "$" references and strings.  */

std::string
copy_name (struct stoken token)
{
  return std::string (token.ptr, token.length);
}

void
parser_state::push_symbol (const char *name, block_symbol sym)
{
  if (sym.symbol != nullptr)
    {
      // Only a symbol whose value needs a frame narrows the tracked block; others can be read from
      // anywhere.
      if (symbol_read_needs_frame (sym.symbol))
	block_tracker->update (sym);
      push_new<expr::var_value_operation> (sym);
    }
  else
    {
      // Without a debug symbol the linker-level symbol is tried. If that fails too, the message
      // depends on whether any symbols are loaded at all.
      struct bound_minimal_symbol msymbol = lookup_bound_minimal_symbol (name);
      if (msymbol.minsym != nullptr)
	push_new<expr::var_msym_value_operation> (msymbol);
      else if (!have_full_symbols () && !have_partial_symbols ())
	error (_("No symbol table is loaded.  Use the \"file\" command."));
      else
	error (_("No symbol \"%s\" in current context."), name);
    }
}

// Resolves the token in a fixed order: history value, register, existing convenience variable,
// symbol, minimal symbol, new convenience variable. An earlier kind hides a later one of the same
// name. The last step creates the variable while parsing, even if the expression is never
// evaluated.
void
parser_state::push_dollar (struct stoken str)
{
  int negate = 0;
  int i = 1;

  /* "$" alone is the last value, "$$" the one before; "$N" is value N and
     "$$N" the one N before the last.  */
  if (str.length >= 2 && str.ptr[1] == '$')
    {
      negate = 1;
      i = 2;
    }
  // "$" has length 1 and i 1, giving index 0; "$$" has length 2 and i 2, giving -1.
  if (i == str.length)
    {
      /* "$" or "$$".  */
      push_new<expr::last_operation> (-negate);
      return;
    }

  /* "$N" or "$$N".  */
  int j;
  // j reaches the end only if all the remaining characters are digits. "$1a" stops at the "a" and
  // goes on to be tried as a name.
  for (j = i; j < str.length; j++)
    if (!(str.ptr[j] >= '0' && str.ptr[j] <= '9'))
      break;
  if (j == str.length)
    {
      /* The number is bounded so that no history index overflows.  */
      LONGEST n = 0;
      for (int k = i; k < str.length; ++k)
	{
	  n = n * 10 + (str.ptr[k] - '0');
	  // Tested after each digit, so n is at most INT_MAX before the next multiplication and cannot
	  // overflow LONGEST, however long the token. "$$12" ends with n = 12 and pushes -12.
	  if (n > INT_MAX)
	    error (_("History has not yet reached $%s."), str.ptr + i);
	}
      push_new<expr::last_operation> (negate ? -(int) n : (int) n);
      return;
    }

  /* A register of the architecture.  */
  std::string name = copy_name ({str.ptr + 1, str.length - 1});
  int regnum = user_reg_map_name_to_regnum (vornarch (), name.c_str (),
					    str.length - 1);
  if (regnum >= 0)
    {
      // A register's value depends on the frame, so the context block is reported. Trackers that
      // did not ask for registers ignore it.
      block_tracker->update (expression_context_block,
			     INNERMOST_BLOCK_FOR_REGISTERS);
      push_new<expr::register_operation> (std::move (name));
      return;
    }

  /* An existing convenience variable.  */
  internalvar *isym = lookup_only_internalvar (name.c_str ());
  if (isym != nullptr)
    {
      push_new<expr::internalvar_operation> (isym);
      return;
    }

  /* A symbol or minimal symbol whose name starts with "$".  */
  std::string whole = copy_name (str);
  // This lookup keeps the leading "$", unlike the register and convenience variable lookups above,
  // which drop it.
  struct block_symbol sym = lookup_symbol (whole.c_str (), nullptr,
					   VAR_DOMAIN, nullptr);
  if (sym.symbol != nullptr)
    {
      push_new<expr::var_value_operation> (sym);
      return;
    }
  struct bound_minimal_symbol msym
    = lookup_bound_minimal_symbol (whole.c_str ());
  if (msym.minsym != nullptr)
    {
      push_new<expr::var_msym_value_operation> (msym);
      return;
    }

  /* Otherwise a new, empty convenience variable.  */
  push_new<expr::internalvar_operation>
    (create_internalvar (name.c_str ()));
}

void
parser_state::push_c_string (int kind, struct stoken_vector *vec)
{
  // Each piece is copied by its length, so embedded null characters survive, and the operation
  // does not depend on the lexer's buffers.
  std::vector<std::string> data (vec->len);
  for (int i = 0; i < vec->len; ++i)
    data[i] = std::string (vec->tokens[i].ptr, vec->tokens[i].length);

  push_new<expr::c_string_operation> ((enum c_string_type_values) kind,
				       std::move (data));
}

/* The context parse.  */

static expression_up
parse_exp_in_context (const char **stringptr, CORE_ADDR pc,
		      const struct block *block, int comma,
		      bool void_context_p,
		      innermost_block_tracker *tracker,
		      std::unique_ptr<expr_completion_base> *completer)
{
  const struct language_defn *lang = nullptr;

  if (*stringptr == nullptr || **stringptr == '\0')
    error_no_arg (_("expression to compute"));

  // Stands in when the caller wants no tracking, so that the push methods can use block_tracker
  // without a null check.
  innermost_block_tracker local_tracker;
  if (tracker == nullptr)
    tracker = &local_tracker;

  // A given PC counts only together with a given block; without a block it is ignored in favour of
  // the selected frame's.
  const struct block *expression_context_block = block;
  CORE_ADDR expression_context_pc = 0;

  /* With a block given, the PC is its entry unless one is given too;
     else the selected frame's, else the current source file's.  */
  if (!expression_context_block)
    expression_context_block = get_selected_block (&expression_context_pc);
  else if (pc == 0)
    expression_context_pc = expression_context_block->entry_pc ();
  else
    expression_context_pc = pc;

  // With no selected block, the static block of the current source file still lets its file-local
  // names be found. If there is no such file either, the block stays null and the PC 0.
  if (!expression_context_block)
    {
      symtab_and_line cursal = get_current_source_symtab_and_line ();
      if (cursal.symtab != nullptr)
	{
	  expression_context_block
	    = cursal.symtab->compunit ()->blockvector ()->static_block ();
	  if (expression_context_block != nullptr)
	    expression_context_pc = expression_context_block->entry_pc ();
	}
    }

  /* The language of the block's function, in automatic mode only.  */
  if (block != nullptr && language_mode == language_mode_auto)
    {
      struct symbol *func = block_linkage_function (block);
      if (func != nullptr && func->language () != language_unknown)
	lang = language_def (func->language ());
    }
  if (lang == nullptr)
    lang = current_language;

  // The parser runs with current_language equal to lang. The saver restores the previous language
  // on return and when an error is thrown.
  scoped_restore_current_language lang_saver;
  set_language (lang->la_language);

  parser_state ps (lang, get_current_arch (), expression_context_block,
		   expression_context_pc, comma, *stringptr,
		   completer != nullptr, tracker, void_context_p);

  try
    {
      lang->parser (&ps);
    }
  catch (const vorn_exception_error &except)
    {
      /* A completion parse keeps what it built.  */
      if (!(completer != nullptr && ps.expout->op != nullptr))
	throw;
    }

  // The parser must have stored a tree through set_operation by now, because result->op is
  // dereferenced next. Releasing moves only the owning pointer, so a completion record pointing
  // into the tree stays valid.
  expression_up result = ps.release ();
  result->op->set_outermost ();

  if (expressiondebug)
    result->op->dump (vorn_stdlog, 0);

  if (completer != nullptr)
    *completer = std::move (ps.m_completion_state);
  *stringptr = ps.lexptr;
  return result;
}

expression_up
parse_exp_1 (const char **stringptr, CORE_ADDR pc, const struct block *block,
	     int comma, innermost_block_tracker *tracker)
{
  return parse_exp_in_context (stringptr, pc, block, comma, false, tracker,
			       nullptr);
}

expression_up
parse_expression (const char *string, innermost_block_tracker *tracker,
		  bool void_context_p)
{
  // The comma argument is 0, so a top-level comma does not end the expression. Text the grammar
  // left over is an error here, while parse_exp_1 leaves it to its caller.
  expression_up exp = parse_exp_in_context (&string, 0, nullptr, 0,
					    void_context_p, tracker, nullptr);
  if (*string)
    error (_("Junk after end of expression."));
  return exp;
}

expression_up
parse_expression_with_language (const char *string, enum language lang)
{
  // The language is switched only if it differs. No block is passed on, so parse_exp_in_context
  // picks up the current language, which is LANG by then.
  std::optional<scoped_restore_current_language> lang_saver;
  if (current_language->la_language != lang)
    lang_saver.emplace (lang);

  return parse_expression (string);
}

expression_up
parse_expression_for_completion
  (const char *string, std::unique_ptr<expr_completion_base> *completer)
{
  expression_up exp;

  try
    {
      exp = parse_exp_in_context (&string, 0, nullptr, 0, false, nullptr,
				  completer);
    }
  catch (const vorn_exception_error &except)
    {
      /* Nothing to complete when the text does not parse.  */
      return nullptr;
    }

  // A text that parses but left no completion record also yields null, so a non-null result comes
  // with a record.
  if (*completer == nullptr)
    return nullptr;
  return exp;
}

/* Helpers of the grammars.  */

const char *
find_template_name_end (const char *p)
{
  // Scans a bracketed list while counting nesting. "<a<b> >" goes to depth 2, back to 1, and
  // returns the position after the last ">"; "<a<b>>" gives null.
  if (p == nullptr || *p != '<')
    return nullptr;

  int depth = 1;
  /* The previous character was a ':' (how many in a row) or a '>'.  */
  int colons = 0;
  bool just_seen_right = false;

  while (*++p)
    {
      switch (*p)
	{
	case '<':
	  if (colons != 0 || just_seen_right)
	    return nullptr;
	  depth++;
	  break;
	case '>':
	  /* ">>" is a shift: a closing pair must be written "> >".  */
	  if (colons != 0 || just_seen_right)
	    return nullptr;
	  if (--depth == 0)
	    return p + 1;
	  just_seen_right = true;
	  // Skips the resets below the switch, so that the next character still sees this ">". Any
	  // accepted ordinary character, such as a space, clears it.
	  continue;
	case ':':
	  // One or two colons in a row pass, a third fails. A bracket directly after a colon fails as
	  // well.
	  if (++colons > 2)
	    return nullptr;
	  just_seen_right = false;
	  continue;
	default:
	  // The loop condition has already excluded the null character, which strchr would otherwise
	  // find as the terminator of its set.
	  if (!(*p == ' '
		|| (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')
		|| (*p >= '0' && *p <= '9')
		|| strchr ("_,&*()[]", *p) != nullptr))
	    return nullptr;
	  break;
	}
      colons = 0;
      just_seen_right = false;
    }
  return nullptr;
}

bool
parse_float (const char *p, int len, const struct type *type, vorn_byte *data)
{
  // The characters at P need not be terminated at LEN, hence the bounded copy.
  return target_float_from_string (data, type, std::string (p, len));
}

bool
fits_in_type (int n_sign, ULONGEST n, int type_bits, bool type_signed_p)
{
  /* Normalize -0.  */
  if (n == 0 && n_sign == -1)
    n_sign = 1;

  // Zero was made positive above, so -0 still fits an unsigned type.
  if (n_sign == -1 && !type_signed_p)
    /* Can't fit a negative number in an unsigned type.  */
    return false;

  // Any magnitude fits a type wider than ULONGEST, and the shifts below would be undefined for
  // such a width. They also need type_bits to be at least 1.
  if (type_bits > (int) sizeof (ULONGEST) * 8)
    return true;

  // For 8 bits smax is 128: -128 fits and 128 does not, while 127 does. Unsigned, 255 gives 127 >>
  // 7 = 0 and fits; 256 gives 128 >> 7 = 1 and does not.
  ULONGEST smax = (ULONGEST) 1 << (type_bits - 1);
  if (n_sign == -1)
    {
      /* Negative number, signed type.  */
      return (n <= smax);
    }
  else if (n_sign == 1 && type_signed_p)
    {
      /* Positive number, signed type.  */
      return (n < smax);
    }
  else if (n_sign == 1 && !type_signed_p)
    {
      /* Positive number, unsigned type.  Two shifts, because a shift by
	 the full width is undefined.  */
      return ((n >> 1) >> (type_bits - 1)) == 0;
    }
  else
    internal_error (_("bad sign in fits_in_type"));
}

struct type *
find_minsym_type_and_address (minimal_symbol *msymbol,
			      struct objfile *objfile,
			      CORE_ADDR *address_p)
{
  bound_minimal_symbol bound_msym = {msymbol, objfile};
  struct obj_section *section = bound_msym.obj_section ();
  enum minimal_symbol_type type = msymbol->type ();

  // Checked before the symbol kind, so a thread-local variable gets the TLS type even if its kind
  // is one of the data kinds below.
  bool is_tls = (section != nullptr
		 && (section->the_bfd_section->flags & SEC_THREAD_LOCAL) != 0);

  CORE_ADDR addr;
  if (is_tls)
    {
      /* The address of the current thread's copy.  */
      addr = target_translate_tls_address (objfile,
					   msymbol->value_raw_address ());
      *address_p = addr;
      return objfile_type (objfile)->nodebug_tls_symbol;
    }

  addr = bound_msym.value_address ();
  *address_p = addr;

  // Without debug information the kind alone selects one of the objfile's placeholder types;
  // unlisted kinds share the unknown one.
  switch (type)
    {
    case mst_text:
    case mst_file_text:
    case mst_solib_trampoline:
      return objfile_type (objfile)->nodebug_text_symbol;

    case mst_text_gnu_ifunc:
      return objfile_type (objfile)->nodebug_text_gnu_ifunc_symbol;

    case mst_data:
    case mst_file_data:
    case mst_bss:
    case mst_file_bss:
      return objfile_type (objfile)->nodebug_data_symbol;

    case mst_slot_got_plt:
      return objfile_type (objfile)->nodebug_got_plt_symbol;

    default:
      return objfile_type (objfile)->nodebug_unknown_symbol;
    }
}

bool
exp_uses_objfile (struct expression *exp, struct objfile *objfile)
{
  // Callers must pass the main objfile, not a separate debug file attached to one.
  vorn_assert (objfile->separate_debug_objfile_backlink == NULL);

  return exp->op->uses_objfile (objfile);
}

void
parser_fprintf (FILE *x, const char *y, ...)
{
  va_list args;

  va_start (args, y);
  // X is only compared, never written to. The trace goes to vorn_stderr whichever stream was
  // named, after a notice if that was not stderr.
  if (x != stderr)
    vorn_puts (" Unknown FILE used.\n", vorn_stderr);
  vorn_vprintf (vorn_stderr, y, args);
  va_end (args);
}
void _initialize_parse ();
void
_initialize_parse ()
{
  // No set hook is given for either command: the variable is simply changed, and
  // parse_exp_in_context reads expressiondebug after each successful parse.
  add_setshow_zuinteger_cmd ("expression", class_maintenance,
			     &expressiondebug,
			     _("Set expression debugging."),
			     _("Show expression debugging."),
			     _("When non-zero, the internal representation "
			       "of expressions will be printed."),
			     nullptr,
			     show_expressiondebug,
			     &setdebuglist, &showdebuglist);
  add_setshow_boolean_cmd ("parser", class_maintenance,
			   &parser_debug,
			   _("Set parser debugging."),
			   _("Show parser debugging."),
			   _("When non-zero, expression parser tracing will "
			     "be enabled."),
			   nullptr,
			   show_parserdebug,
			   &setdebuglist, &showdebuglist);
}
