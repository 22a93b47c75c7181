// The print-style commands and the "/FMT" suffix they share: print, call,
// output, set var, x, display, printf, eval, info symbol and info address,
// and the symbolic form of addresses.

#include "vorn/defs.h"
#include "vorn/printcmd.h"

#include <algorithm>
#include <demangle.h>
#include <cerrno>
#include <climits>
#include <memory>
#include <vector>

#include "vorn/annotate.h"
#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/c-lang.h"
#include "vorn/charset.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-option.h"
#include "vorn/cli/cli-script.h"
#include "vorn/cli/cli-style.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/disasm.h"
#include "vorn/expression.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/observable.h"
#include "vorn/overlay.h"
#include "vorn/objfiles.h"
#include "vorn/parse.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/target-float.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorn-demangle.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/format.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_obstack.h"

/* The format letter of the last print or x command that gave one; the
   default of the next.  */
static char last_format = 0;

/* The size letter, count and tag flag of the last x command.  */
static char last_size = 'w';
static int last_count;
static bool last_print_tags = false;

/* Where the next x command starts by default, and its architecture (null
   until an address has been set).  */
static struct vornarch *next_vornarch;
static CORE_ADDR next_address;

/* Branch-delay instructions after the last one printed.  */
static int branch_delay_insns;

/* The last unit x printed, for $_ and $__.  */
static CORE_ADDR last_examine_address;
static value_ref_ptr last_examine_value;

/* "set print max-symbolic-offset" and "set print symbol-filename".  */
static unsigned int max_symbolic_offset = UINT_MAX;
static bool print_symbol_filename = false;

/* The display being printed, -1 when none.  */
static int current_display_number;

/* Formats.  */

struct format_data
decode_format (const char **string_ptr, int oformat, int osize)
{
  struct format_data val;
  const char *p = *string_ptr;

  val.format = '?';
  val.size = '?';
  val.count = 1;
  val.raw = 0;
  val.print_tags = false;

  int sign = 1;
  if (*p == '-')
    {
      sign = -1;
      val.count = -1;
      p++;
    }

  if (*p >= '0' && *p <= '9')
    {
      /* A count too large for an int is the largest one.  */
      long long count = 0;
      for (; *p >= '0' && *p <= '9'; p++)
	if (count <= INT_MAX)
	  count = count * 10 + (*p - '0');
      if (count > INT_MAX)
	count = INT_MAX;
      val.count = sign * (int) count;
    }

  /* Size, modifier and format letters, in any order; a later letter of a
     kind replaces an earlier one.  */
  for (;; p++)
    {
      if (*p == 'b' || *p == 'h' || *p == 'w' || *p == 'g')
	val.size = *p;
      else if (*p == 'r')
	val.raw = 1;
      else if (*p == 'm')
	val.print_tags = true;
      else if (*p >= 'a' && *p <= 'z')
	val.format = *p;
      else
	break;
    }

  *string_ptr = skip_spaces (p);

  if (val.format == '?')
    {
      if (val.size == '?')
	{
	  /* Neither given: the defaults.  */
	  val.format = oformat;
	  val.size = osize;
	}
      else
	/* A size alone cannot examine instructions.  */
	val.format = oformat == 'i' ? 'x' : oformat;
    }
  else if (val.size == '?')
    switch (val.format)
      {
      case 'a':
	/* Addresses are as wide as the architecture's, chosen when memory
	   is examined.  */
	val.size = osize ? 'a' : osize;
	break;
      case 'f':
	/* Floating point has no 1- or 2-byte size letter.  */
	if (osize == 'w' || osize == 'g')
	  val.size = osize;
	else
	  val.size = osize ? 'g' : osize;
	break;
      case 'c':
	val.size = osize ? 'b' : osize;
	break;
      case 's':
	/* The string's own character size.  */
	val.size = '\0';
	break;
      default:
	val.size = osize;
	break;
      }

  return val;
}

struct type *
float_type_from_length (struct type *type)
{
  struct vornarch *vornarch = type->arch ();
  const struct builtin_type *builtin = builtin_type (vornarch);

  for (struct type *candidate : { builtin->builtin_half,
				  builtin->builtin_float,
				  builtin->builtin_double,
				  builtin->builtin_long_double })
    if (candidate != nullptr && type->length () == candidate->length ())
      return candidate;
  return type;
}

void
print_formatted (struct value *val, int size,
		 const struct value_print_options *options,
		 struct ui_file *stream)
{
  struct type *type = check_typedef (value_type (val));
  int len = type->length ();

  if (VALUE_LVAL (val) == lval_memory)
    next_address = value_address (val) + len;

  if (size)
    {
      switch (options->format)
	{
	case 's':
	  {
	    struct type *elttype = value_type (val);

	    next_address = (value_address (val)
			    + val_print_string (elttype, nullptr,
						value_address (val), -1,
						stream, options) * len);
	  }
	  return;

	case 'i':
	  /* The architecture's own instruction length decides where the
	     next one starts.  */
	  stream->wrap_here (4);
	  next_address = (value_address (val)
			  + vorn_print_insn (type->arch (),
					     value_address (val), stream,
					     &branch_delay_insns));
	  return;
	}
    }

  if (options->format == 0 || options->format == 's'
      || type->code () == TYPE_CODE_VOID
      || type->code () == TYPE_CODE_REF
      || type->code () == TYPE_CODE_ARRAY
      || type->code () == TYPE_CODE_STRING
      || type->code () == TYPE_CODE_STRUCT
      || type->code () == TYPE_CODE_UNION
      || type->code () == TYPE_CODE_NAMESPACE)
    value_print (val, stream, options);
  else
    /* Scalars in a format: the format decides, also for a pointer.  */
    value_print_scalar_formatted (val, options, size, stream);
}

void
print_scalar_formatted (const vorn_byte *valaddr, struct type *type,
			const struct value_print_options *options,
			int size, struct ui_file *stream)
{
  struct vornarch *arch = type->arch ();
  unsigned int len = type->length ();
  enum bfd_endian byte_order = type_byte_order (type);
  char format = options->format;

  /* Strings print through the string printer.  */
  vorn_assert (options->format != 's');

  /* The integer the bytes stand for replaces them where they are not a
     plain integer of the type's length.  The scratch bytes live to the
     end of the call.  */
  vorn::byte_vector converted_bytes;
  if ((is_fixed_point_type (type) && format != 0
       && strchr ("dotuxz", format) != nullptr)
      || (type->code () == TYPE_CODE_RANGE && type->bounds ()->bias != 0)
      || type->bit_size_differs_p ())
    {
      LONGEST val_long = unpack_long (type, valaddr);
      converted_bytes.resize (type->length ());
      store_signed_integer (converted_bytes.data (), type->length (),
			    byte_order, val_long);
      valaddr = converted_bytes.data ();
    }

  /* A pointer is as wide as the architecture's addresses.  */
  if (type->code () == TYPE_CODE_PTR)
    len = vornarch_addr_bit (arch) / 8;

  /* Of a wider value the low-order bytes print; on a big-endian target
     they are the last.  */
  if (len < type->length () && byte_order == BFD_ENDIAN_BIG
      && !(format == 'c' || (format == 'd' && !type->is_unsigned ())))
    valaddr += type->length () - len;

  static const vorn_byte zero = 0;
  if (len == 0)
    {
      len = 1;
      valaddr = &zero;
    }

  if (size != 0 && (format == 'x' || format == 't'))
    {
      unsigned int newlen;
      switch (size)
	{
	case 'b':
	  newlen = 1;
	  break;
	case 'h':
	  newlen = 2;
	  break;
	case 'w':
	  newlen = 4;
	  break;
	case 'g':
	  newlen = 8;
	  break;
	default:
	  error (_("Undefined output size \"%c\"."), size);
	}
      if (newlen < len)
	{
	  if (byte_order == BFD_ENDIAN_BIG)
	    valaddr += len - newlen;
	  len = newlen;
	}
    }

  if (format == 'f')
    {
      if (type->code () != TYPE_CODE_FLT)
	{
	  struct type *float_type = float_type_from_length (type);
	  if (float_type->code () != TYPE_CODE_FLT
	      && float_type->code () != TYPE_CODE_PTR)
	    {
	      /* No floating type of that length: the number itself.  */
	      print_decimal_chars (stream, valaddr, len, !type->is_unsigned (),
				   byte_order);
	      return;
	    }
	  type = float_type;
	}
      if (type->code () == TYPE_CODE_FLT)
	{
	  print_floating (valaddr, type, stream);
	  return;
	}
      /* A pointer of no floating length prints naturally.  */
      format = 0;
    }

  if (format == 'a')
    {
      print_address (arch, unpack_long (type, valaddr), stream);
      return;
    }

  vorn::byte_vector pointer_bytes;
  if (type->code () == TYPE_CODE_PTR)
    {
      /* The address space first, then the address within it.  */
      CORE_ADDR addr = unpack_long (type, valaddr);
      vorn_puts (paspace (arch, addr).c_str (), stream);
      addr = vornarch_segment_address_from_core_address (arch, addr);
      pointer_bytes.resize (type->length ());
      store_unsigned_integer (pointer_bytes.data (), type->length (),
			      byte_order, addr);
      valaddr = pointer_bytes.data ();
      if (byte_order == BFD_ENDIAN_BIG && len < type->length ())
	valaddr += type->length () - len;
    }

  switch (format)
    {
    case 0:
      if (type->code () == TYPE_CODE_FLT)
	print_floating (valaddr, type, stream);
      else
	print_decimal_chars (stream, valaddr, len, !type->is_unsigned (),
			     byte_order);
      break;

    case 'd':
      print_decimal_chars (stream, valaddr, len, true, byte_order);
      break;

    case 'u':
      print_decimal_chars (stream, valaddr, len, false, byte_order);
      break;

    case 'o':
      print_octal_chars (stream, valaddr, len, byte_order);
      break;

    case 't':
      print_binary_chars (stream, valaddr, len, byte_order, size > 0,
			  options);
      break;

    case 'x':
      print_hex_chars (stream, valaddr, len, byte_order, size > 0);
      break;

    case 'z':
      print_hex_chars (stream, valaddr, len, byte_order, true);
      break;

    case 'c':
      {
	struct value_print_options opts = *options;
	LONGEST val_long = unpack_long (type, valaddr);

	opts.format = 0;
	struct type *char_type
	  = (type->is_unsigned ()
	     ? builtin_type (arch)->builtin_true_unsigned_char
	     : builtin_type (arch)->builtin_true_char);
	value_print (value_from_longest (char_type, val_long), stream, &opts);
      }
      break;

    default:
      error (_("Undefined output format \"%c\"."), format);
    }
}

/* Symbolic addresses.  */

/* Whether a minimal symbol of TYPE marks code, whose addresses lose
   their non-address bits.  */

static bool
msymbol_is_text (minimal_symbol_type type)
{
  return (type == mst_text || type == mst_text_gnu_ifunc
	  || type == mst_file_text);
}

/* The name of GSYM as symbolic forms show it.  */

static const char *
symbolic_name (const general_symbol_info *gsym, bool do_demangle)
{
  if ((do_demangle || asm_demangle) && demangle)
    return gsym->print_name ();
  return gsym->linkage_name ();
}

int
build_address_symbolic (struct vornarch *vornarch, CORE_ADDR addr,
			bool do_demangle, bool prefer_sym_over_minsym,
			std::string *name, int64_t *offset,
			std::string *filename, int *line, int *unmapped)
{
  struct obj_section *section = nullptr;
  CORE_ADDR name_location = 0;
  const char *name_temp = "";

  *unmapped = 0;

  /* An address in an overlay's load range names the code it holds, which
     runs at the mapped address.  */
  if (overlay_debugging)
    {
      section = find_pc_overlay (addr);
      if (pc_in_unmapped_range (addr, section))
	{
	  *unmapped = 1;
	  addr = overlay_mapped_address (addr, section);
	}
    }

  bound_minimal_symbol msymbol
    = lookup_minimal_symbol_by_pc_section (addr, section);
  struct symbol *symbol = find_pc_sect_function (addr, section);

  if (symbol != nullptr)
    {
      addr = vornarch_addr_bits_remove (vornarch, addr);
      name_location = symbol->value_block ()->entry_pc ();
      name_temp = symbolic_name (symbol, do_demangle);
    }

  /* A data symbol of size 0 marks no range.  */
  if (msymbol.minsym != nullptr
      && msymbol.minsym->has_size () && msymbol.minsym->size () == 0
      && !msymbol_is_text (msymbol.minsym->type ()))
    msymbol = {};

  if (msymbol.minsym != nullptr
      && (symbol == nullptr
	  || (!prefer_sym_over_minsym
	      && msymbol.value_address () == addr
	      && name_location != addr)))
    {
      /* The minimal symbol names the address better than the function
	 around it.  */
      if (msymbol_is_text (msymbol.minsym->type ())
	  || msymbol.minsym->type () == mst_solib_trampoline)
	addr = vornarch_addr_bits_remove (vornarch, addr);

      symbol = nullptr;
      name_location = msymbol.value_address ();
      name_temp = symbolic_name (msymbol.minsym, do_demangle);
    }

  if (symbol == nullptr && msymbol.minsym == nullptr)
    return 1;

  /* Too far from the symbol: a plain number says more.  The unlimited
     setting is stored as the largest value but has no limit, also past
     4 GiB.  */
  if (max_symbolic_offset != UINT_MAX
      && name_location + max_symbolic_offset > name_location
      && name_location + max_symbolic_offset < addr)
    return 1;

  /* The offset keeps all 64 bits: an address 4 GiB past its symbol is not
     a small offset.  */
  *offset = (int64_t) (addr - name_location);
  *name = name_temp;

  if (print_symbol_filename)
    {
      struct symtab_and_line sal = find_pc_sect_line (addr, section, 0);
      if (sal.symtab != nullptr)
	{
	  *filename = symtab_to_filename_for_display (sal.symtab);
	  *line = sal.line;
	}
    }
  return 0;
}

bool
print_address_symbolic (struct vornarch *vornarch, CORE_ADDR addr,
			struct ui_file *stream, int do_demangle,
			const char *leadin)
{
  std::string name, filename;
  int unmapped = 0;
  int64_t offset = 0;
  int line = 0;

  if (build_address_symbolic (vornarch, addr, do_demangle, false, &name,
			      &offset, &filename, &line, &unmapped))
    return false;

  vorn_puts (leadin, stream);
  if (unmapped)
    vorn_puts ("<*", stream);
  else
    vorn_puts ("<", stream);
  fputs_styled (name.c_str (), function_name_style.style (), stream);
  if (offset != 0)
    vorn_printf (stream, "%+" PRId64, offset);

  /* The source position, when wanted and known.  */
  if (print_symbol_filename && !filename.empty ())
    {
      vorn_puts (line == -1 ? " in " : " at ", stream);
      fputs_styled (filename.c_str (), file_name_style.style (), stream);
      if (line != -1)
	vorn_printf (stream, ":%d", line);
    }
  if (unmapped)
    vorn_puts ("*>", stream);
  else
    vorn_puts (">", stream);

  return true;
}

void
print_address (struct vornarch *vornarch, CORE_ADDR addr,
	       struct ui_file *stream)
{
  fputs_styled (paspace_and_addr (vornarch, addr).c_str (),
		address_style.style (), stream);
  print_address_symbolic (vornarch, addr, stream, asm_demangle, " ");
}

int
print_address_demangle (const struct value_print_options *opts,
			struct vornarch *vornarch, CORE_ADDR addr,
			struct ui_file *stream, int do_demangle)
{
  if (opts->addressprint)
    {
      fputs_styled (paspace_and_addr (vornarch, addr).c_str (),
		    address_style.style (), stream);
      print_address_symbolic (vornarch, addr, stream, do_demangle, " ");
    }
  else
    return print_address_symbolic (vornarch, addr, stream, do_demangle, "");
  return 1;
}

/* The print, call, output and set commands.  */

/* Refuse what has no meaning for a command printing one value.  */

static void
validate_format (struct format_data fmt, const char *cmdname)
{
  if (fmt.size != 0)
    error (_("Size letters are meaningless in \"%s\" command."), cmdname);
  if (fmt.count != 1)
    error (_("Item count other than 1 is meaningless in \"%s\" command."),
	   cmdname);
  if (fmt.format == 'i')
    error (_("Format letter \"%c\" is meaningless in \"%s\" command."),
	   fmt.format, cmdname);
}

void
print_command_parse_format (const char **expp, const char *cmdname,
			    value_print_options *opts)
{
  const char *exp = *expp;

  if (exp != nullptr && *exp == '/')
    {
      format_data fmt;

      exp++;
      fmt = decode_format (&exp, last_format, 0);
      validate_format (fmt, cmdname);
      last_format = fmt.format;

      opts->format = fmt.format;
      opts->raw = opts->raw || fmt.raw;
    }
  else
    opts->format = 0;

  *expp = exp;
}

struct value *
process_print_command_args (const char *args, value_print_options *print_opts,
			    bool voidprint)
{
  get_user_print_options (print_opts);
  /* The user's settings, then the command's options over them.  */
  auto group = make_value_print_options_def_group (print_opts);
  vorn::option::process_options
    (&args, vorn::option::PROCESS_OPTIONS_REQUIRE_DELIMITER, group);

  print_command_parse_format (&args, "print", print_opts);

  const char *exp = args;

  if (exp != nullptr && *exp)
    {
      /* A void call is worth printing only for "print".  */
      expression_up expr = parse_expression (exp, nullptr, !voidprint);
      return evaluate_expression (expr.get ());
    }

  return access_value_history (0);
}

void
print_value (value *val, const value_print_options &opts)
{
  int histindex = record_latest_value (val);

  annotate_value_history_begin (histindex, value_type (val));

  vorn_printf ("$%d = ", histindex);

  annotate_value_history_value ();

  print_formatted (val, 0, &opts, vorn_stdout);
  vorn_printf ("\n");

  annotate_value_history_end ();
}

/* Whether the pointer VALUE is to be checked against its memory's
   allocation tag.  */

static bool
should_validate_memtags (struct value *value)
{
  vorn_assert (value != nullptr && value_type (value) != nullptr);

  if (!target_supports_memory_tagging ())
    return false;

  enum type_code code = value_type (value)->code ();

  /* Only pointers and lvalue references are checked.  */
  if (code != TYPE_CODE_PTR && code != TYPE_CODE_REF)
    return false;
  if (value_optimized_out (value) || !value_entirely_available (value))
    return false;

  return vornarch_tagged_address_p (target_vornarch (), value);
}

static void
print_command_1 (const char *args, int voidprint)
{
  value_print_options print_opts;

  struct value *val = process_print_command_args (args, &print_opts,
						  voidprint);

  if (voidprint || (val && value_type (val)
		    && value_type (val)->code () != TYPE_CODE_VOID))
    {
      /* A pointer whose tag differs from its memory's is worth a word
	 before its value.  */
      if (print_opts.memory_tag_violations)
	{
	  try
	    {
	      if (should_validate_memtags (val)
		  && !vornarch_memtag_matches_p (target_vornarch (), val))
		{
		  struct value *tag
		    = vornarch_get_memtag (target_vornarch (), val,
					   memtag_type::logical);
		  std::string ltag
		    = vornarch_memtag_to_string (target_vornarch (), tag);

		  tag = vornarch_get_memtag (target_vornarch (), val,
					     memtag_type::allocation);
		  std::string atag
		    = vornarch_memtag_to_string (target_vornarch (), tag);

		  vorn_printf (_("Logical tag (%s) does not match the "
				 "allocation tag (%s).\n"),
			       ltag.c_str (), atag.c_str ());
		}
	    }
	  catch (const vorn_exception_error &ex)
	    {
	      if (ex.error == TARGET_CLOSE_ERROR)
		throw;

	      vorn_printf (vorn_stderr,
			   _("Could not validate memory tag: %s\n"),
			   ex.message->c_str ());
	    }
	}

      print_value (val, print_opts);
    }
}

static void
print_command (const char *exp, int from_tty)
{
  print_command_1 (exp, true);
}

static void
call_command (const char *exp, int from_tty)
{
  print_command_1 (exp, false);
}

/* Whether ARGS begins with a "/FMT" that completion must step over; see
   the commands' completers.  */

static bool
skip_over_slash_fmt (completion_tracker &tracker, const char **args)
{
  const char *text = *args;

  if (text[0] != '/')
    return false;

  tracker.set_use_custom_word_point (true);

  if (text[1] == '\0')
    {
      /* Just "/": no format letters are offered.  */
      tracker.advance_custom_word_point_by (1);
      return true;
    }

  text = skip_to_space (text);
  if (*text == '\0')
    {
      /* Still in the format: one empty candidate.  */
      tracker.add_completion ("");
      tracker.advance_custom_word_point_by (text - *args);
      return true;
    }

  text = skip_spaces (text);
  tracker.advance_custom_word_point_by (text - *args);
  *args = text;
  return false;
}

void
print_command_completer (struct cmd_list_element *ignore,
			 completion_tracker &tracker,
			 const char *text, const char * /*word*/)
{
  value_print_options opts;
  auto group = make_value_print_options_def_group (&opts);
  if (vorn::option::complete_options
      (tracker, &text, vorn::option::PROCESS_OPTIONS_REQUIRE_DELIMITER, group))
    return;

  if (skip_over_slash_fmt (tracker, &text))
    return;

  const char *word = advance_to_expression_complete_word_point (tracker,
								text);
  expression_completer (ignore, tracker, text, word);
}

static void
display_and_x_command_completer (struct cmd_list_element *ignore,
				 completion_tracker &tracker,
				 const char *text, const char * /*word*/)
{
  if (skip_over_slash_fmt (tracker, &text))
    return;

  const char *word = advance_to_expression_complete_word_point (tracker,
								text);
  expression_completer (ignore, tracker, text, word);
}

void
output_command (const char *exp, int from_tty)
{
  char format = 0;
  struct value *val;
  struct format_data fmt;

  fmt.size = 0;
  fmt.raw = 0;

  if (exp && *exp == '/')
    {
      exp++;
      fmt = decode_format (&exp, 0, 0);
      validate_format (fmt, "output");
      format = fmt.format;
    }

  expression_up expr = parse_expression (exp);

  val = evaluate_expression (expr.get ());

  annotate_value_begin (value_type (val));

  value_print_options opts;
  get_formatted_print_options (&opts, format);
  opts.raw = fmt.raw;

  print_formatted (val, fmt.size, &opts, vorn_stdout);

  annotate_value_end ();

  vorn_flush (vorn_stdout);
}

static void
set_command (const char *exp, int from_tty)
{
  expression_up expr = parse_expression (exp);

  switch (expr->first_opcode ())
    {
    case UNOP_PREINCREMENT:
    case UNOP_POSTINCREMENT:
    case UNOP_PREDECREMENT:
    case UNOP_POSTDECREMENT:
    case BINOP_ASSIGN:
    case BINOP_ASSIGN_MODIFY:
    case BINOP_COMMA:
      break;
    default:
      warning
	(_("Expression is not an assignment (and might have no effect)"));
    }

  evaluate_expression (expr.get ());
}

void
print_variable_and_value (const char *name, struct symbol *var,
			  frame_info_ptr frame, struct ui_file *stream,
			  int indent)
{
  if (!name)
    name = var->print_name ();

  vorn_printf (stream, "%*s%ps = ", 2 * indent, "",
	       styled_string (variable_name_style.style (), name));

  try
    {
      struct value *val;
      struct value_print_options opts;

      val = read_var_value (var, nullptr, frame);
      get_user_print_options (&opts);
      opts.deref_ref = true;
      common_val_print_checked (val, stream, indent, &opts, current_language);
    }
  catch (const vorn_exception_error &except)
    {
      fprintf_styled (stream, metadata_style.style (),
		      "<error reading variable %s (%s)>", name,
		      except.what ());
    }

  vorn_printf (stream, "\n");
}

/* Examining memory.  */

/* "=> " before the instruction at the selected frame's PC.  */

const char *
pc_prefix (CORE_ADDR addr)
{
  if (has_stack_frames ())
    {
      frame_info_ptr frame = get_selected_frame (nullptr);
      CORE_ADDR pc;
      if (get_frame_pc_if_available (frame, &pc) && pc == addr)
	return "=> ";
    }
  return "   ";
}

/* Read LEN bytes ending at MEMADDR into MYADDR, from the top down as far
   as they can be read; the number of bytes read.  */

static int
read_memory_backward (struct vornarch *vornarch, CORE_ADDR memaddr,
		      vorn_byte *myaddr, int len)
{
  memaddr -= len;
  if (target_read_memory (memaddr, myaddr, len) == 0)
    return len;

  /* Byte by byte from the top, until one cannot be read.  */
  int nread = 0;
  for (memaddr += len, myaddr += len; nread < len; ++nread)
    {
      --memaddr;
      --myaddr;
      if (target_read_memory (memaddr, myaddr, 1) != 0)
	{
	  vorn_printf (_("Cannot access memory at address %s\n"),
		       paspace_and_addr (vornarch, memaddr).c_str ());
	  break;
	}
    }
  return nread;
}

/* Whether the LEN bytes at BYTES are all zero.  */

static bool
integer_is_zero (const vorn_byte *x, int len)
{
  for (int i = 0; i < len; i++)
    if (x[i] != 0)
      return false;
  return true;
}

/* The start of the COUNT-th instruction before ADDR; *INST_READ gets how
   many were found.  */

static CORE_ADDR
find_instruction_backward (struct vornarch *vornarch, CORE_ADDR addr,
			   int inst_count, int *inst_read)
{
  CORE_ADDR loop_start, loop_end, p;
  std::vector<CORE_ADDR> pcs;
  struct symtab_and_line sal;

  *inst_read = 0;
  loop_start = loop_end = addr;

  /* Instructions are collected line by line, from each line's start up
     to where the previous round began.  */
  do
    {
      pcs.clear ();
      sal = find_pc_sect_line (loop_start, nullptr, 1);
      if (sal.line <= 0)
	{
	  vorn_printf (_("No line number information available "
			 "for address "));
	  vorn_stdout->wrap_here (2);
	  print_address (vornarch, loop_start - 1, vorn_stdout);
	  vorn_printf ("\n");
	  break;
	}

      loop_end = loop_start;
      loop_start = sal.pc;

      for (p = loop_start; p < loop_end;)
	{
	  pcs.push_back (p);
	  p += vorn_insn_length (vornarch, p);
	}

      inst_count -= pcs.size ();
      *inst_read += pcs.size ();
    }
  while (inst_count > 0);

  /* An overshoot is skipped from the front of the last line's list.  */
  p = pcs.size () > 0 ? pcs[-inst_count] : loop_start;
  *inst_read += inst_count;

  return p;
}

/* The start of the earliest of COUNT strings of CHAR_SIZE-byte characters
   before ADDR; *STRINGS_COUNTED gets how many were found.  */

static CORE_ADDR
find_string_backward (struct vornarch *vornarch, CORE_ADDR addr,
		      int count, int char_size,
		      const struct value_print_options *options,
		      int *strings_counted)
{
  const int chunk_size = 0x20;
  int read_error = 0;
  int chars_read = 0;
  int chars_to_read = chunk_size;
  int chars_counted = 0;
  int count_original = count;
  CORE_ADDR string_start_addr = addr;

  vorn_assert (char_size == 1 || char_size == 2 || char_size == 4);
  vorn::byte_vector buffer (chars_to_read * char_size);
  while (count > 0 && read_error == 0)
    {
      int i;

      addr -= chars_to_read * char_size;
      chars_read = read_memory_backward (vornarch, addr, buffer.data (),
					 chars_to_read * char_size);
      chars_read /= char_size;
      read_error = (chars_read == chars_to_read) ? 0 : 1;
      unsigned int print_max_chars = options->print_max;
      /* The characters read, from the top down.  */
      for (i = 0; i < chars_read && count > 0; ++i, ++chars_counted)
	{
	  int offset = (chars_to_read - i - 1) * char_size;

	  if (integer_is_zero (&buffer[offset], char_size)
	      || (unsigned int) chars_counted == print_max_chars)
	    {
	      /* A terminator, or a string at the length limit, ends one.  */
	      --count;
	      string_start_addr = addr + offset + char_size;
	      chars_counted = 0;
	    }
	}
    }

  *strings_counted = count_original - count;

  if (read_error != 0)
    {
      /* The partly read string starts below what was read.  */
      string_start_addr -= chars_counted * char_size;
    }

  return string_start_addr;
}

/* Print COUNT units of FMT from ADDR of VORNARCH.  */

static void
do_examine (struct format_data fmt, struct vornarch *vornarch, CORE_ADDR addr)
{
  char format = 0;
  char size;
  int count = 1;
  struct type *val_type = nullptr;
  int i;
  int maxelts;
  struct value_print_options opts;
  int need_to_update_next_address = 0;
  CORE_ADDR addr_rewound = 0;

  format = fmt.format;
  size = fmt.size;
  count = fmt.count;
  next_vornarch = vornarch;
  next_address = addr;

  /* Instructions have a variable length, and strings their own character
     size.  */
  if (format == 's' || format == 'i')
    size = 'b';

  if (size == 'a')
    {
      /* The address size of the architecture.  */
      if (vornarch_ptr_bit (next_vornarch) == 64)
	size = 'g';
      else if (vornarch_ptr_bit (next_vornarch) == 32)
	size = 'w';
      else if (vornarch_ptr_bit (next_vornarch) == 16)
	size = 'h';
      else
	internal_error (_("failed internal consistency check"));
    }

  if (size == 'b')
    val_type = builtin_type (next_vornarch)->builtin_int8;
  else if (size == 'h')
    val_type = builtin_type (next_vornarch)->builtin_int16;
  else if (size == 'w')
    val_type = builtin_type (next_vornarch)->builtin_int32;
  else if (size == 'g')
    val_type = builtin_type (next_vornarch)->builtin_int64;

  if (format == 's')
    {
      struct type *char_type = nullptr;

      /* The characters of a string examine are as wide as its size letter
	 says.  */
      if (fmt.size == 'h')
	char_type = builtin_type (next_vornarch)->builtin_char16;
      else if (fmt.size == 'w')
	char_type = builtin_type (next_vornarch)->builtin_char32;
      if (char_type)
	val_type = char_type;
      else
	{
	  if (fmt.size != '\0' && fmt.size != 'b')
	    warning (_("Unable to display strings with "
		       "size '%c', using 'b' instead."), fmt.size);
	  size = 'b';
	  val_type = builtin_type (next_vornarch)->builtin_int8;
	}
    }

  maxelts = 8;
  if (size == 'w')
    maxelts = 4;
  if (size == 'g')
    maxelts = 2;
  if (format == 's' || format == 'i')
    maxelts = 1;

  get_formatted_print_options (&opts, format);

  if (count < 0)
    {
      /* Backward: find the start first.  */
      count = -count;
      if (format == 'i')
	{
	  next_address = find_instruction_backward (vornarch, addr, count,
						    &count);
	}
      else if (format == 's')
	{
	  next_address = find_string_backward (vornarch, addr, count,
					       val_type->length (),
					       &opts, &count);
	}
      else
	{
	  next_address = addr - count * val_type->length ();
	}

      /* The next backward examine starts before this one's first unit; a
	 string examine one character lower, at the terminator of the
	 string before.  */
      if (format == 's')
	addr_rewound = next_address - val_type->length ();
      else
	addr_rewound = next_address;
      need_to_update_next_address = 1;
    }

  /* Whether the tags of the next granule are still to be printed.  */
  bool print_range_tag = true;
  uint32_t vornarch_granule_size = vornarch_memtag_granule_size (vornarch);

  while (count > 0)
    {
      QUIT;

      CORE_ADDR tag_laddr = 0, tag_haddr = 0;

      if (fmt.print_tags && print_range_tag
	  && target_supports_memory_tagging ())
	{
	  tag_laddr = align_down (next_address, vornarch_granule_size);
	  tag_haddr = align_down (next_address + vornarch_granule_size,
				  vornarch_granule_size);

	  struct value *v_addr
	    = value_from_ulongest (builtin_type (vornarch)->builtin_data_ptr,
				   tag_laddr);

	  if (vornarch_tagged_address_p (target_vornarch (), v_addr))
	    {
	      /* The allocation tag of this granule, when it has one.  */
	      struct value *tag
		= vornarch_get_memtag (vornarch, v_addr,
				       memtag_type::allocation);
	      std::string atag = vornarch_memtag_to_string (vornarch, tag);

	      if (!atag.empty ())
		{
		  vorn_printf (_("<Allocation Tag %s for range [%s,%s)>\n"),
			       atag.c_str (),
			       paddress (vornarch, tag_laddr),
			       paddress (vornarch, tag_haddr));
		}
	    }
	  print_range_tag = false;
	}

      if (format == 'i')
	vorn_puts (pc_prefix (next_address));
      print_address (next_vornarch, next_address, vorn_stdout);
      vorn_printf (":");
      for (i = maxelts;
	   i > 0 && count > 0;
	   i--, count--)
	{
	  vorn_printf ("\t");
	  /* The value is lazy until printed: the address is advanced first,
	     so that a failing read leaves it past the unit.  */
	  last_examine_address = next_address;

	  last_examine_value
	    = release_value (value_at_lazy (val_type, next_address));

	  print_formatted (last_examine_value.get (), size, &opts,
			   vorn_stdout);

	  /* Branch-delay instructions belong with their branch.  */
	  if (format == 'i' && count == 1)
	    count += branch_delay_insns;

	  /* The next granule's tags once this unit reaches it.  */
	  if (fmt.print_tags && next_address >= tag_haddr)
	    print_range_tag = true;
	}
      vorn_printf ("\n");
    }

  if (need_to_update_next_address)
    next_address = addr_rewound;
}

static void
x_command (const char *exp, int from_tty)
{
  struct format_data fmt;
  struct value *val;

  fmt.format = last_format ? last_format : 'x';
  fmt.print_tags = last_print_tags;
  fmt.size = last_size;
  fmt.count = 1;
  fmt.raw = 0;

  /* A bare "x", as Enter repeats it, goes on with the last count.  */
  if (exp == nullptr && last_count > 0)
    fmt.count = last_count;

  if (exp && *exp == '/')
    {
      const char *tmp = exp + 1;

      fmt = decode_format (&tmp, last_format, last_size);
      exp = (char *) tmp;
    }

  last_count = fmt.count;

  if (exp != 0 && *exp != 0)
    {
      expression_up expr = parse_expression (exp);
      /* Enter repeats a bare "x", which goes on from where this one
	 stops.  */
      if (from_tty)
	set_repeat_arguments ("");
      val = evaluate_expression (expr.get ());
      if (TYPE_IS_REFERENCE (value_type (val)))
	val = coerce_ref (val);
      /* The address of a function is where it is; anything else is
	 converted to an address.  */
      if (value_type (val)->code () == TYPE_CODE_FUNC
	  && VALUE_LVAL (val) == lval_memory)
	next_address = value_address (val);
      else
	next_address = value_as_address (val);

      next_vornarch = expr->vornarch;
    }

  if (!next_vornarch)
    error_no_arg (_("starting display address"));

  do_examine (fmt, next_vornarch, next_address);

  /* The defaults of the next x; after strings, bytes.  */
  if (fmt.format == 's')
    last_size = 'b';
  else
    last_size = fmt.size;
  last_format = fmt.format;
  last_print_tags = fmt.print_tags;

  /* $_ and $__ follow the last unit printed.  */
  if (last_examine_value != nullptr)
    {
      struct type *pointer_type
	= lookup_pointer_type (value_type (last_examine_value.get ()));
      set_internalvar (lookup_internalvar ("_"),
		       value_from_pointer (pointer_type,
					   last_examine_address));

      /* A string or instruction was never fetched: $__ would only make
	 a memory read for nothing.  */
      if (value_lazy (last_examine_value.get ()))
	clear_internalvar (lookup_internalvar ("__"));
      else
	set_internalvar (lookup_internalvar ("__"), last_examine_value.get ());
    }
}

void
set_next_address (struct vornarch *vornarch, CORE_ADDR addr)
{
  struct type *ptr_type = builtin_type (vornarch)->builtin_data_ptr;

  next_vornarch = vornarch;
  next_address = addr;

  set_internalvar (lookup_internalvar ("_"),
		   value_from_pointer (ptr_type, addr));
}

/* Automatic display.  */

/* One expression printed at every stop.  */
struct display
{
  display (const char *exp_string_, expression_up &&exp_,
	   const struct format_data &format_, struct program_space *pspace_,
	   const struct block *block_)
    : exp_string (exp_string_), exp (std::move (exp_)),
      number (++display_number), format (format_), pspace (pspace_),
      block (block_), enabled_p (true)
  {
  }

  /* The text as typed, after the "/FMT".  */
  std::string exp_string;
  /* The parsed text; null when it must be parsed again.  */
  expression_up exp;
  /* Unique for the life of the process, from 1.  */
  int number;
  struct format_data format;
  /* The program space current at creation.  */
  struct program_space *pspace;
  /* The innermost local block the expression needs, or null.  */
  const struct block *block;
  bool enabled_p;

  /* The last number handed out.  */
  static int display_number;
};

int display::display_number = 0;

/* The displays, in creation order.  */
static std::vector<std::unique_ptr<struct display>> all_displays;

/* Examine-style displays have a size letter; the others print values.  */

static bool
display_examines_p (const struct display *d)
{
  return d->format.size != 0;
}

/* The block a display depends on: the innermost one the parse recorded,
   unless that is a global or static block.  */

static const struct block *
display_block (const innermost_block_tracker &tracker)
{
  const struct block *b = tracker.block ();
  if (b != nullptr && (b->superblock () == nullptr
		       || b->superblock ()->superblock () == nullptr))
    return nullptr;
  return b;
}

static void do_one_display (struct display *d);

static void
display_command (const char *arg, int from_tty)
{
  if (arg == nullptr)
    {
      for (auto &d : all_displays)
	do_one_display (d.get ());
      return;
    }

  struct format_data fmt {};
  const char *exp = arg;

  if (*exp == '/')
    {
      exp++;
      fmt = decode_format (&exp, 0, 0);
      /* A size alone examines hex units; instructions and strings go
	 byte by byte.  */
      if (fmt.size && fmt.format == 0)
	fmt.format = 'x';
      if (fmt.format == 'i' || fmt.format == 's')
	fmt.size = 'b';
    }

  innermost_block_tracker tracker;
  expression_up expr = parse_expression (exp, &tracker);

  all_displays.emplace_back (new display (exp, std::move (expr), fmt,
					  current_program_space,
					  display_block (tracker)));
  struct display *newobj = all_displays.back ().get ();

  if (from_tty)
    do_one_display (newobj);

  dont_repeat ();
}

void
clear_displays ()
{
  all_displays.clear ();
}

/* Remove and destroy D.  */

static void
delete_display (struct display *display)
{
  vorn_assert (display != nullptr);

  auto iter = std::find_if (all_displays.begin (), all_displays.end (),
			    [=] (const std::unique_ptr<struct display> &item)
			    {
			      return item.get () == display;
			    });
  vorn_assert (iter != all_displays.end ());
  all_displays.erase (iter);
}

/* Apply FUNCTION to every display ARGS names by number or range.  */

static void
map_display_numbers (const char *args,
		     vorn::function_view<void (struct display *)> function)
{
  if (args == nullptr)
    error_no_arg (_("one or more display numbers"));

  number_or_range_parser parser (args);

  while (!parser.finished ())
    {
      const char *p = parser.cur_tok ();

      int num = parser.get_number ();
      if (num == 0)
	warning (_("bad display number at or near '%s'"), p);
      else
	{
	  auto iter = std::find_if (all_displays.begin (),
				    all_displays.end (),
				    [=] (const std::unique_ptr<display> &item)
				    {
				      return item->number == num;
				    });
	  if (iter == all_displays.end ())
	    vorn_printf (_("No display number %d.\n"), num);
	  else
	    function (iter->get ());
	}
    }
}

static void
undisplay_command (const char *args, int from_tty)
{
  if (args == nullptr)
    {
      if (query (_("Delete all auto-display expressions? ")))
	clear_displays ();
      dont_repeat ();
      return;
    }

  map_display_numbers (args, delete_display);
  dont_repeat ();
}

/* Whether the selected frame's block lies inside the display's.  */

static bool
display_in_scope_p (const struct display *d)
{
  const struct block *selected = get_selected_block (nullptr);
  return selected != nullptr && contained_in (selected, d->block, true);
}

static void
do_one_display (struct display *d)
{
  if (!d->enabled_p)
    return;

  /* An expression parsed for another architecture is parsed again.  */
  if (d->exp != nullptr && d->exp->vornarch != get_current_arch ())
    {
      d->exp.reset ();
      d->block = nullptr;
    }

  if (d->exp == nullptr)
    {
      try
	{
	  innermost_block_tracker tracker;
	  d->exp = parse_expression (d->exp_string.c_str (), &tracker);
	  d->block = display_block (tracker);
	}
      catch (const vorn_exception &ex)
	{
	  /* Its text no longer parses (a library went away): off for good,
	     until "enable display".  */
	  d->enabled_p = false;
	  warning (_("Unable to display \"%s\": %s"),
		   d->exp_string.c_str (), ex.what ());
	  return;
	}
    }

  if (d->block != nullptr)
    {
      if (d->pspace != current_program_space || !display_in_scope_p (d))
	return;
    }

  scoped_restore save_display_number
    = make_scoped_restore (&current_display_number, d->number);

  annotate_display_begin ();
  vorn_printf ("%d", d->number);
  annotate_display_number_end ();
  vorn_printf (": ");
  if (display_examines_p (d))
    {
      annotate_display_format ();

      vorn_printf ("x/");
      if (d->format.count != 1)
	vorn_printf ("%d", d->format.count);
      vorn_printf ("%c", d->format.format);
      if (d->format.format != 'i' && d->format.format != 's')
	vorn_printf ("%c", d->format.size);
      vorn_printf (" ");

      annotate_display_expression ();

      vorn_puts (d->exp_string.c_str ());
      annotate_display_expression_end ();

      if (d->format.count != 1 || d->format.format == 'i')
	vorn_printf ("\n");
      else
	vorn_printf ("  ");

      annotate_display_value ();

      try
	{
	  struct value *val = evaluate_expression (d->exp.get ());
	  CORE_ADDR addr = value_as_address (val);
	  if (d->format.format == 'i')
	    addr = vornarch_addr_bits_remove (d->exp->vornarch, addr);
	  do_examine (d->format, d->exp->vornarch, addr);
	}
      catch (const vorn_exception_error &ex)
	{
	  vorn_printf (_("%p[<error: %s>%p]\n"),
		       metadata_style.style ().ptr (), ex.what (),
		       nullptr);
	}
    }
  else
    {
      struct value_print_options opts;

      annotate_display_format ();

      if (d->format.format)
	vorn_printf ("/%c ", d->format.format);

      annotate_display_expression ();

      vorn_puts (d->exp_string.c_str ());
      annotate_display_expression_end ();

      vorn_printf (" = ");

      annotate_display_value ();

      get_formatted_print_options (&opts, d->format.format);
      opts.raw = d->format.raw;

      try
	{
	  struct value *val = evaluate_expression (d->exp.get ());
	  print_formatted (val, d->format.size, &opts, vorn_stdout);
	}
      catch (const vorn_exception_error &ex)
	{
	  fprintf_styled (vorn_stdout, metadata_style.style (),
			  _("<error: %s>"), ex.what ());
	}

      vorn_printf ("\n");
    }

  annotate_display_end ();

  vorn_flush (vorn_stdout);
}

void
do_displays ()
{
  for (auto &d : all_displays)
    do_one_display (d.get ());
}

void
disable_display (int num)
{
  for (auto &d : all_displays)
    if (d->number == num)
      {
	d->enabled_p = false;
	return;
      }
  vorn_printf (_("No display number %d.\n"), num);
}

void
disable_current_display ()
{
  if (current_display_number >= 0)
    {
      disable_display (current_display_number);
      vorn_printf (vorn_stderr,
		   _("Disabling display %d to "
		     "avoid infinite recursion.\n"),
		   current_display_number);
    }
  current_display_number = -1;
}

static void
info_display_command (const char *ignore, int from_tty)
{
  if (all_displays.empty ())
    vorn_printf (_("There are no auto-display expressions now.\n"));
  else
    vorn_printf (_("Auto-display expressions now in effect:\n\
Num Enb Expression\n"));

  for (auto &d : all_displays)
    {
      vorn_printf ("%d:   %c  ", d->number, "ny"[(int) d->enabled_p]);
      if (display_examines_p (d.get ()))
	vorn_printf ("/%d%c%c ", d->format.count, d->format.format,
		     d->format.size);
      else if (d->format.format)
	vorn_printf ("/%c ", d->format.format);
      vorn_puts (d->exp_string.c_str ());
      if (d->block != nullptr && !display_in_scope_p (d.get ()))
	vorn_printf (_(" (cannot be evaluated in the current context)"));
      vorn_printf ("\n");
    }
}

/* Set every display ARGS names, or all of them, enabled or not.  */

static void
enable_disable_display_command (const char *args, int from_tty, bool enable)
{
  if (args == nullptr)
    {
      for (auto &d : all_displays)
	d->enabled_p = enable;
      return;
    }

  map_display_numbers (args,
		       [=] (struct display *d)
		       {
			 d->enabled_p = enable;
		       });
}

static void
enable_display_command (const char *args, int from_tty)
{
  enable_disable_display_command (args, from_tty, true);
}

static void
disable_display_command (const char *args, int from_tty)
{
  enable_disable_display_command (args, from_tty, false);
}

/* Before OBJFILE goes away, forget the parsed expressions and blocks of
   the displays that depend on it; they are parsed again when shown.  */

static void
clear_dangling_display_expressions (struct objfile *objfile)
{
  if (objfile == nullptr)
    return;

  /* A separate debug file stands for its owner.  */
  if (objfile->separate_debug_objfile_backlink != nullptr)
    objfile = objfile->separate_debug_objfile_backlink;

  struct program_space *pspace = objfile->pspace;
  for (auto &d : all_displays)
    {
      if (d->pspace != pspace)
	continue;

      struct objfile *bl_objf = nullptr;
      if (d->block != nullptr)
	{
	  bl_objf = block_objfile (d->block);
	  if (bl_objf->separate_debug_objfile_backlink != nullptr)
	    bl_objf = bl_objf->separate_debug_objfile_backlink;
	}

      if (bl_objf == objfile
	  || (d->exp != nullptr && exp_uses_objfile (d->exp.get (), objfile)))
	{
	  d->exp.reset ();
	  d->block = nullptr;
	}
    }
}

/* Formatted printing.  */

/* Print one piece of a user's format with the host's printf: the format
   splitter admitted only conversions the host knows, each with the
   argument class it takes, and none of the debugger's own directives.  */

template<typename... Args>
static void
printf_piece (struct ui_file *stream, const char *format, Args... args)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  /* The C library refuses a text longer than an int can count (a width
     past INT_MAX); that is an error, not an empty piece.  */
  if (snprintf (nullptr, 0, format, args...) < 0)
    error (_("Cannot format \"%s\": %s"), format, safe_strerror (errno));
  std::string text = string_printf (format, args...);
#pragma GCC diagnostic pop
  vorn_puts (text.c_str (), stream);
}

/* The current language's wchar_t.  */

static struct type *
wchar_type (struct vornarch *vornarch)
{
  struct type *type = language_lookup_primitive_type (current_language,
						      vornarch, "wchar_t");
  if (type == nullptr)
    error (_("No type named wchar_t."));
  return type;
}

/* A %s argument: a string in the debugger (a convenience variable) or
   target memory at the address VALUE holds.  */

static void
printf_c_string (struct ui_file *stream, const char *format,
		 struct value *value)
{
  const vorn_byte *str;

  if (value_type (value)->code () != TYPE_CODE_PTR
      && VALUE_LVAL (value) == lval_internalvar
      && c_is_string_type_p (value_type (value)))
    {
      /* The whole array, with a terminator of its own.  */
      size_t len = value_type (value)->length ();
      vorn::byte_vector copy (len + 1);
      memcpy (copy.data (), value_contents (value).data (), len);
      copy[len] = 0;
      printf_piece (stream, format, (char *) copy.data ());
      return;
    }

  CORE_ADDR tem = value_as_address (value);

  if (tem == 0)
    {
      printf_piece (stream, format, "(null)");
      return;
    }

  /* The length first, a byte at a time, then the whole string.  */
  int len;
  for (len = 0;; len++)
    {
      vorn_byte c;

      QUIT;
      read_memory (tem + len, &c, 1);
      if (c == 0)
	break;
    }

  vorn::byte_vector tem_str (len + 1);
  if (len != 0)
    read_memory (tem, tem_str.data (), len);
  tem_str[len] = 0;
  str = tem_str.data ();
  printf_piece (stream, format, (char *) str);
}

/* A %ls argument: wide characters of the language's wchar_t, converted
   from the target's wide set.  */

static void
printf_wide_c_string (struct ui_file *stream, const char *format,
		      struct value *value)
{
  const vorn_byte *str;
  size_t len;
  struct vornarch *vornarch = value_type (value)->arch ();
  struct type *wctype = wchar_type (vornarch);
  int wcwidth = wctype->length ();
  vorn::byte_vector buf;

  if (VALUE_LVAL (value) == lval_internalvar
      && c_is_string_type_p (value_type (value)))
    {
      str = value_contents (value).data ();
      len = value_type (value)->length ();
    }
  else
    {
      CORE_ADDR tem = value_as_address (value);

      if (tem == 0)
	{
	  printf_piece (stream, format, "(null)");
	  return;
	}

      enum bfd_endian byte_order = vornarch_byte_order (vornarch);
      vorn::byte_vector one (wcwidth);
      for (len = 0;; len += wcwidth)
	{
	  QUIT;
	  read_memory (tem + len, one.data (), wcwidth);
	  if (extract_unsigned_integer (one.data (), wcwidth, byte_order) == 0)
	    break;
	}

      buf.resize (len + wcwidth);
      if (len != 0)
	read_memory (tem, buf.data (), len);
      memset (buf.data () + len, 0, wcwidth);
      str = buf.data ();
    }

  auto_obstack output;

  convert_between_encodings (target_wide_charset (vornarch),
			     host_charset (),
			     str, len, wcwidth,
			     &output, translit_char);
  obstack_1grow (&output, '\0');
  printf_piece (stream, format, obstack_base (&output));
}

/* A floating-point argument of class ARGCLASS.  */

static void
printf_floating (struct ui_file *stream, const char *format,
		 struct value *value, enum argclass argclass)
{
  struct type *param_type = value_type (value);

  struct type *fmt_type;
  switch (argclass)
    {
    case double_arg:
      fmt_type = builtin_type (param_type->arch ())->builtin_double;
      break;
    case long_double_arg:
      fmt_type = builtin_type (param_type->arch ())->builtin_long_double;
      break;
    case dec32float_arg:
      fmt_type = builtin_type (param_type->arch ())->builtin_decfloat;
      break;
    case dec64float_arg:
      fmt_type = builtin_type (param_type->arch ())->builtin_decdouble;
      break;
    case dec128float_arg:
      fmt_type = builtin_type (param_type->arch ())->builtin_declong;
      break;
    default:
      vorn_assert_not_reached ("unexpected argument class");
    }

  /* An integer as long as a binary floating type is taken bit for bit as
     that type; other arguments convert by value.  */
  if (fmt_type->code () == TYPE_CODE_FLT)
    {
      param_type = float_type_from_length (param_type);
      if (param_type != value_type (value))
	value = value_from_contents (param_type,
				     value_contents (value).data ());
    }

  value = value_cast (fmt_type, value);

  std::string str
    = target_float_to_string (value_contents (value).data (), fmt_type,
			      format);
  vorn_puts (str.c_str (), stream);
}

/* A %p argument, printed as "%#llx" would, or "(nil)" in the piece's
   width.  */

static void
printf_pointer (struct ui_file *stream, const char *format,
		struct value *value)
{
  /* The host's %p has the host's pointer width, not the target's.  */
  long long val = value_as_long (value);

  /* The piece's text with the flags and width of its %p, and "#" when
     the pointer is not null.  */
  std::string fmt;
  const char *p = format;
  for (; *p != '\0'; ++p)
    {
      if (*p != '%')
	{
	  fmt += *p;
	  continue;
	}
      if (p[1] == '%')
	{
	  fmt += "%%";
	  ++p;
	  continue;
	}
      break;
    }
  fmt += '%';
  if (*p == '%')
    ++p;
  if (val != 0)
    fmt += '#';
  for (; *p == '-' || (*p >= '0' && *p <= '9'); ++p)
    fmt += *p;
  /* The splitter lets the size and decimal-float length modifiers stand
     before "p"; the pointer prints the same with them.  */
  while (*p == 'z' || *p == 'H' || *p == 'D')
    ++p;

  vorn_assert (*p == 'p' && *(p + 1) == '\0');

  if (val != 0)
    {
      fmt += "llx";
      printf_piece (stream, fmt.c_str (), val);
    }
  else
    {
      fmt += "s";
      printf_piece (stream, fmt.c_str (), "(nil)");
    }
}

/* Format ARG, a quoted format and its arguments, onto STREAM.  */

static void
ui_printf (const char *arg, struct ui_file *stream)
{
  const char *s = arg;
  std::vector<struct value *> val_args;

  if (s == nullptr)
    error_no_arg (_("format-control string and values to print"));

  s = skip_spaces (s);

  if (*s++ != '"')
    error (_("Bad format string, missing '\"'"));

  format_pieces fpieces (&s);

  if (*s++ != '"')
    error (_("Bad format string, non-terminated '\"'"));

  s = skip_spaces (s);

  if (*s != ',' && *s != 0)
    error (_("Invalid argument syntax"));

  if (*s == ',')
    s++;
  s = skip_spaces (s);

  int nargs_wanted = 0;
  for (auto &&piece : fpieces)
    if (piece.argclass != literal_piece)
      ++nargs_wanted;

  /* Each argument up to a top-level comma.  */
  while (*s != '\0')
    {
      const char *s1 = s;
      val_args.push_back (parse_to_comma_and_eval (&s1));
      s = s1;
      if (*s == ',')
	s++;
    }

  if (val_args.size () != (size_t) nargs_wanted)
    error (_("Wrong number of arguments for specified format-string"));

  int i = 0;
  for (auto &&piece : fpieces)
    {
      const char *current_substring = piece.string;
      switch (piece.argclass)
	{
	case string_arg:
	  printf_c_string (stream, current_substring, val_args[i]);
	  break;
	case wide_string_arg:
	  printf_wide_c_string (stream, current_substring, val_args[i]);
	  break;
	case wide_char_arg:
	  {
	    struct vornarch *vornarch = value_type (val_args[i])->arch ();
	    struct type *wctype = wchar_type (vornarch);
	    struct type *valtype;
	    const vorn_byte *bytes;

	    valtype = value_type (val_args[i]);
	    if (valtype->length () != wctype->length ()
		|| valtype->code () != TYPE_CODE_INT)
	      error (_("expected wchar_t argument for %%lc"));

	    bytes = value_contents (val_args[i]).data ();

	    auto_obstack output;

	    convert_between_encodings (target_wide_charset (vornarch),
				       host_charset (),
				       bytes, valtype->length (),
				       valtype->length (),
				       &output, translit_char);
	    obstack_1grow (&output, '\0');
	    printf_piece (stream, current_substring, obstack_base (&output));
	  }
	  break;
	case long_long_arg:
	case long_arg:
	case size_t_arg:
	  {
	    long long val = value_as_long (val_args[i]);
	    printf_piece (stream, current_substring, val);
	    break;
	  }
	case int_arg:
	  {
	    int val = (int) value_as_long (val_args[i]);
	    printf_piece (stream, current_substring, val);
	    break;
	  }
	case double_arg:
	case long_double_arg:
	case dec32float_arg:
	case dec64float_arg:
	case dec128float_arg:
	  printf_floating (stream, current_substring, val_args[i],
			   piece.argclass);
	  break;
	case ptr_arg:
	  printf_pointer (stream, current_substring, val_args[i]);
	  break;
	case literal_piece:
	  /* The text may hold "%%".  */
	  printf_piece (stream, current_substring, 0);
	  break;
	default:
	  internal_error (_("failed internal consistency check"));
	}
      /* Literal pieces take no argument.  */
      if (piece.argclass != literal_piece)
	++i;
    }
}

static void
printf_command (const char *arg, int from_tty)
{
  ui_printf (arg, vorn_stdout);
  vorn_stdout->reset_style ();
  vorn_stdout->wrap_here (0);
  vorn_flush (vorn_stdout);
}

static void
eval_command (const char *arg, int from_tty)
{
  string_file stb;

  ui_printf (arg, &stb);

  std::string expanded = insert_user_defined_cmd_args (stb.c_str ());

  execute_command (expanded.c_str (), from_tty);
}

/* What is at an address, and where a symbol is.  */

/* The name and address of the minimal symbol at or before ADDR in
   OSECT.  */

static bool
section_symbol_at (struct obj_section *osect, CORE_ADDR addr,
		   std::string *name, CORE_ADDR *symbol_addr)
{
  bound_minimal_symbol msymbol
    = lookup_minimal_symbol_by_pc_section (addr, osect);
  if (msymbol.minsym == nullptr)
    return false;
  *name = msymbol.minsym->print_name ();
  *symbol_addr = msymbol.value_address ();
  return true;
}

static void
info_symbol_command (const char *arg, int from_tty)
{
  if (arg == nullptr)
    error_no_arg (_("address"));

  CORE_ADDR addr = parse_and_eval_address (arg);
  bool matched = false;
  size_t nobjfiles = current_program_space->objfiles ().size ();

  for (objfile *objfile : current_program_space->objfiles ())
    {
      /* A separate debug file describes its owner's sections.  */
      if (objfile->separate_debug_objfile_backlink != nullptr)
	continue;

      for (obj_section &osect : objfile->sections)
	{
	  if (osect.the_bfd_section == nullptr)
	    continue;
	  /* An overlay's load range holds the code of its mapped range.  */
	  CORE_ADDR sect_addr = overlay_mapped_address (addr, &osect);
	  if (sect_addr < osect.addr () || sect_addr >= osect.endaddr ())
	    continue;
	  vorn_assert (osect.objfile && objfile_name (osect.objfile));

	  std::string name;
	  CORE_ADDR sym_addr;
	  if (!section_symbol_at (&osect, sect_addr, &name, &sym_addr))
	    continue;

	  matched = true;
	  const char *sec_name = osect.the_bfd_section->name;
	  const char *obj_name = objfile_name (osect.objfile);

	  /* The distance keeps all 64 bits, as the symbolic form's does.  */
	  ULONGEST offset = sect_addr - sym_addr;
	  std::string loc = (offset != 0
			     ? string_printf ("%s + %s", name.c_str (),
					      pulongest (offset))
			     : name);
	  /* "in [load address range of ][STATE overlay ]section S[ of F]".  */
	  std::string where = " in ";
	  if (pc_in_unmapped_range (addr, &osect))
	    where += "load address range of ";
	  if (section_is_overlay (&osect))
	    where += (section_is_mapped (&osect)
		      ? "mapped overlay " : "unmapped overlay ");
	  where += "section ";
	  where += sec_name;
	  if (nobjfiles > 1)
	    {
	      where += " of ";
	      where += obj_name;
	    }
	  vorn_printf ("%s%s\n", loc.c_str (), where.c_str ());
	}
    }
  if (!matched)
    vorn_printf (_("No symbol matches %s.\n"), arg);
}

/* Where an overlay section's ADDR is loaded, after info address's
   address in it.  */

static void
print_overlay_load_address (struct vornarch *vornarch, CORE_ADDR addr,
			    struct obj_section *section)
{
  if (!section_is_overlay (section))
    return;
  vorn_printf (_(",\n -- loaded at "));
  fputs_styled (paddress (vornarch, overlay_unmapped_address (addr, section)),
		address_style.style (), vorn_stdout);
  vorn_printf (_(" in overlay section %s"), section->the_bfd_section->name);
}

/* "Symbol \"NAME\"" as info address starts its answers.  */

static void
print_symbol_lead (const char *name)
{
  vorn_printf (_("Symbol \""));
  fprintf_symbol (vorn_stdout, name, current_language->la_language,
		  DMGL_ANSI);
}

/* ADDR in the address style.  */

static void
print_styled_address (struct vornarch *vornarch, CORE_ADDR addr)
{
  fputs_styled (paddress (vornarch, addr), address_style.style (),
		vorn_stdout);
}

static void
info_address_command (const char *exp, int from_tty)
{
  if (exp == nullptr)
    error (_("Argument required."));

  struct field_of_this_result is_a_field_of_this {};
  struct symbol *sym
    = lookup_symbol (exp, get_selected_block (nullptr), VAR_DOMAIN,
		     &is_a_field_of_this).symbol;

  if (sym == nullptr)
    {
      if (is_a_field_of_this.type != nullptr)
	{
	  print_symbol_lead (exp);
	  vorn_printf (_("\" is a field of the local class variable "));
	  if (current_language->la_language == language_objc)
	    vorn_printf (_("`self'\n"));
	  else
	    vorn_printf (_("`this'\n"));
	  return;
	}

      bound_minimal_symbol msymbol = lookup_bound_minimal_symbol (exp);
      if (msymbol.minsym == nullptr)
	error (_("No symbol \"%s\" in current context."), exp);

      /* A name known only to the file's symbol table.  */
      struct vornarch *vornarch = msymbol.objfile->arch ();
      print_symbol_lead (exp);
      vorn_printf (_("\" is at "));
      print_styled_address (vornarch, msymbol.value_address ());
      vorn_printf (_(" in a file compiled without debugging"));
      print_overlay_load_address (vornarch, msymbol.value_address (),
				  msymbol.obj_section ());
      vorn_printf (".\n");
      return;
    }

  struct vornarch *vornarch = (sym->is_objfile_owned ()
			       ? sym->objfile ()->arch ()
			       : get_current_arch ());

  vorn_printf (_("Symbol \""));
  vorn_puts (sym->print_name ());
  vorn_printf (_("\" is "));
  long val = sym->value_longest ();
  struct obj_section *section = (sym->is_objfile_owned ()
				 ? sym->obj_section (sym->objfile ())
				 : nullptr);

  /* A symbol whose location the debug information computes says it
     itself.  */
  if (sym->impl ().ops_computed != nullptr)
    {
      CORE_ADDR context_pc = 0;
      get_selected_block (&context_pc);
      sym->impl ().ops_computed->describe_location (sym, context_pc,
						    vorn_stdout);
      vorn_printf (".\n");
      return;
    }

  auto register_name = [&] ()
    {
      int regno = sym->impl ().ops_register->register_number (sym, vornarch);
      return vornarch_register_name (vornarch, regno);
    };

  switch (sym->aclass ())
    {
    case LOC_CONST:
    case LOC_CONST_BYTES:
      vorn_printf (_("constant"));
      break;

    case LOC_LABEL:
      vorn_printf (_("a label at address "));
      print_styled_address (vornarch, sym->value_address ());
      print_overlay_load_address (vornarch, sym->value_address (), section);
      break;

    case LOC_COMPUTED:
      internal_error (_("%s: LOC_COMPUTED variable missing a method"),
		      __func__);

    case LOC_REGISTER:
      if (sym->is_argument ())
	vorn_printf (_("an argument in register %s"), register_name ());
      else
	vorn_printf (_("a variable in register %s"), register_name ());
      break;

    case LOC_STATIC:
      vorn_printf (_("static storage at address "));
      print_styled_address (vornarch, sym->value_address ());
      print_overlay_load_address (vornarch, sym->value_address (), section);
      break;

    case LOC_REGPARM_ADDR:
      vorn_printf (_("address of an argument in register %s"),
		   register_name ());
      break;

    case LOC_ARG:
      vorn_printf (_("an argument at offset %ld"), val);
      break;

    case LOC_LOCAL:
      vorn_printf (_("a local variable at frame offset %ld"), val);
      break;

    case LOC_REF_ARG:
      vorn_printf (_("a reference argument at offset %ld"), val);
      break;

    case LOC_TYPEDEF:
      vorn_printf (_("a typedef"));
      break;

    case LOC_BLOCK:
      vorn_printf (_("a function at address "));
      print_styled_address (vornarch, sym->value_block ()->entry_pc ());
      print_overlay_load_address (vornarch, sym->value_block ()->entry_pc (),
				  section);
      break;

    case LOC_UNRESOLVED:
      {
	bound_minimal_symbol msym
	  = lookup_bound_minimal_symbol (sym->linkage_name ());
	struct obj_section *msym_section
	  = msym.minsym != nullptr ? msym.obj_section () : nullptr;
	if (msym.minsym == nullptr)
	  vorn_printf ("unresolved");
	else if (msym_section != nullptr
		 && (msym_section->the_bfd_section->flags
		     & SEC_THREAD_LOCAL) != 0)
	  vorn_printf (_("a thread-local variable at offset %s "
			 "in the thread-local storage for `%s'"),
		       paddress (vornarch, msym.minsym->value_raw_address ()),
		       objfile_name (msym.objfile));
	else
	  {
	    vorn_printf (_("static storage at address "));
	    print_styled_address (vornarch, msym.value_address ());
	    print_overlay_load_address (vornarch, msym.value_address (),
					msym_section);
	  }
      }
      break;

    case LOC_OPTIMIZED_OUT:
      vorn_printf (_("optimized out"));
      break;

    default:
      vorn_printf (_("of unknown (botched) type"));
      break;
    }
  vorn_printf (".\n");
}

/* Memory tags.  */

static struct cmd_list_element *memory_tag_list;

static void
memory_tag_command (const char *arg, int from_tty)
{
  help_list (memory_tag_list, "memory-tag ", all_commands, vorn_stdout);
}

/* Print the tag of TAG_TYPE of the pointer or address ARGS.  */

static void
memory_tag_print_tag_command (const char *args, enum memtag_type tag_type)
{
  if (!target_supports_memory_tagging ())
    show_memory_tagging_unsupported ();

  if (args == nullptr)
    error_no_arg (_("address or pointer"));

  value_print_options print_opts;
  struct value *val = process_print_command_args (args, &print_opts, true);
  struct vornarch *arch = target_vornarch ();

  /* Only memory mapped for tags has allocation tags.  */
  if (tag_type == memtag_type::allocation
      && !vornarch_tagged_address_p (arch, val))
    show_addr_not_tagged (value_as_address (val));

  struct value *tag_value = vornarch_get_memtag (arch, val, tag_type);
  std::string tag = vornarch_memtag_to_string (arch, tag_value);

  if (tag.empty ())
    vorn_printf (_("%s tag unavailable.\n"),
		 tag_type == memtag_type::logical ? "Logical" : "Allocation");
  else
    {
      struct value *v_tag = process_print_command_args (tag.c_str (),
							&print_opts, true);
      print_opts.output_format = 'x';
      print_value (v_tag, print_opts);
    }
}

static void
memory_tag_print_logical_tag_command (const char *args, int from_tty)
{
  memory_tag_print_tag_command (args, memtag_type::logical);
}

static void
memory_tag_print_allocation_tag_command (const char *args, int from_tty)
{
  memory_tag_print_tag_command (args, memtag_type::allocation);
}

/* The pointer and the tag of "with-logical-tag".  */

static void
parse_with_logical_tag_input (const char *args, struct value **val,
			      vorn::byte_vector &tags,
			      value_print_options *print_opts)
{
  std::string address_string = extract_string_maybe_quoted (&args);

  *val = process_print_command_args (address_string.c_str (), print_opts,
				     true);

  std::string tag_string = extract_string_maybe_quoted (&args);

  if (address_string.empty () || tag_string.empty ())
    error (_("Missing arguments."));

  if (tag_string.length () != 2)
    error (_("Error parsing tags argument. The tag should be 2 digits."));

  tags = hex2bin (tag_string.c_str ());
}

static void
memory_tag_with_logical_tag_command (const char *args, int from_tty)
{
  if (!target_supports_memory_tagging ())
    show_memory_tagging_unsupported ();

  if (args == nullptr)
    error_no_arg (_("<address> <tag>"));

  vorn::byte_vector tags;
  struct value *val;
  value_print_options print_opts;
  struct vornarch *arch = target_vornarch ();

  parse_with_logical_tag_input (args, &val, tags, &print_opts);

  /* A copy as a data pointer carries the new tag.  */
  val = value_cast (builtin_type (arch)->builtin_data_ptr, val);

  if (!vornarch_set_memtags (arch, val, 0, tags, memtag_type::logical))
    vorn_printf (_("Could not update the logical tag data.\n"));
  else
    {
      print_opts.output_format = 'x';
      print_value (val, print_opts);
    }
}

/* The address, length and tag bytes of "set-allocation-tag".  */

static void
parse_set_allocation_tag_input (const char *args, struct value **val,
				size_t *length, vorn::byte_vector &tags)
{
  std::string address_string = extract_string_maybe_quoted (&args);

  *val = parse_and_eval (address_string.c_str ());

  std::string length_string = extract_string_maybe_quoted (&args);
  std::string tags_string = extract_string_maybe_quoted (&args);

  if (address_string.empty () || length_string.empty ()
      || tags_string.empty ())
    error (_("Missing arguments."));

  errno = 0;
  const char *trailer = nullptr;
  LONGEST parsed_length = strtoulst (length_string.c_str (), &trailer, 10);

  if (errno != 0 || (trailer != nullptr && trailer[0] != '\0'))
    error (_("Error parsing length argument."));

  if (parsed_length <= 0)
    error (_("Invalid zero or negative length."));

  *length = parsed_length;

  if (tags_string.length () % 2)
    error (_("Error parsing tags argument. Tags should be 2 digits per byte."));

  tags = hex2bin (tags_string.c_str ());

  /* The tags go to memory mapped for them only.  */
  if (!vornarch_tagged_address_p (target_vornarch (), *val))
    show_addr_not_tagged (value_as_address (*val));
}

static void
memory_tag_set_allocation_tag_command (const char *args, int from_tty)
{
  if (!target_supports_memory_tagging ())
    show_memory_tagging_unsupported ();

  if (args == nullptr)
    error_no_arg (_("<starting address> <length> <tag bytes>"));

  vorn::byte_vector tags;
  size_t length = 0;
  struct value *val;

  parse_set_allocation_tag_input (args, &val, &length, tags);

  if (!vornarch_set_memtags (target_vornarch (), val, length, tags,
			     memtag_type::allocation))
    vorn_printf (_("Could not update the allocation tag(s).\n"));
  else
    vorn_printf (_("Allocation tag(s) updated successfully.\n"));
}

static void
memory_tag_check_command (const char *args, int from_tty)
{
  if (!target_supports_memory_tagging ())
    show_memory_tagging_unsupported ();

  if (args == nullptr)
    error (_("Argument required (address or pointer)"));

  value_print_options print_opts;
  struct value *val = process_print_command_args (args, &print_opts, true);
  struct vornarch *arch = target_vornarch ();

  CORE_ADDR addr = value_as_address (val);

  if (!vornarch_tagged_address_p (arch, val))
    show_addr_not_tagged (addr);

  std::string ltag
    = vornarch_memtag_to_string (arch, vornarch_get_memtag
				 (arch, val, memtag_type::logical));
  if (vornarch_memtag_matches_p (arch, val))
    vorn_printf (_("Memory tags for address %s match (%s).\n"),
		 paddress (arch, addr), ltag.c_str ());
  else
    {
      std::string atag
	= vornarch_memtag_to_string (arch, vornarch_get_memtag
				     (arch, val, memtag_type::allocation));
      vorn_printf (_("Logical tag (%s) does not match"
		     " the allocation tag (%s) for address %s.\n"),
		   ltag.c_str (), atag.c_str (), paddress (arch, addr));
    }
}

/* Settings and commands.  */

static void
show_max_symbolic_offset (struct ui_file *file, int from_tty,
			  struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("The largest offset that will be "
		 "printed in <symbol+1234> form is %s.\n"),
	       value);
}

static void
show_print_symbol_filename (struct ui_file *file, int from_tty,
			    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Printing of source filename and "
		       "line number with <symbol> is %s.\n"),
	       value);
}

void _initialize_printcmd ();
void
_initialize_printcmd ()
{
  struct cmd_list_element *c;

  current_display_number = -1;

  vorn::observers::free_objfile.attach (&clear_dangling_display_expressions,
					"printcmd");

  add_info ("address", info_address_command,
	    _("Describe where symbol SYM is stored.\n\
Usage: info address SYM"));

  add_info ("symbol", info_symbol_command, _("\
Describe what symbol is at location ADDR.\n\
Usage: info symbol ADDR\n\
Only for symbols with fixed locations (global or static scope)."));

  c = add_com ("x", class_vars, x_command, _("\
Examine memory: x/FMT ADDRESS.\n\
ADDRESS is an expression for the memory address to examine.\n\
FMT is a repeat count followed by a format letter and a size letter.\n\
Format letters are o(octal), x(hex), d(decimal), u(unsigned decimal),\n\
  t(binary), f(float), a(address), i(instruction), c(char), s(string)\n\
  and z(hex, zero padded on the left).\n\
Size letters are b(byte), h(halfword), w(word), g(giant, 8 bytes).\n\
The specified number of objects of the specified size are printed\n\
according to the format.  If a negative number is specified, memory is\n\
examined backward from the address.\n\n\
Defaults for format and size letters are those previously used.\n\
Default count is 1.  Default address is following last thing printed\n\
with this command or \"print\"."));
  set_cmd_completer_handle_brkchars (c, display_and_x_command_completer);

  add_info ("display", info_display_command, _("\
Expressions to display when program stops, with code numbers.\n\
Usage: info display"));
  add_info_alias ("disp", lookup_cmd_exact ("display", infolist), 1);

  add_cmd ("undisplay", class_vars, undisplay_command, _("\
Cancel some expressions to be displayed when program stops.\n\
Usage: undisplay [NUM]...\n\
Arguments are the code numbers of the expressions to stop displaying.\n\
No argument means cancel all automatic-display expressions.\n\
\"delete display\" has the same effect as this command.\n\
Do \"info display\" to see current list of code numbers."),
	   &cmdlist);

  c = add_com ("display", class_vars, display_command, _("\
Print value of expression EXP each time the program stops.\n\
Usage: display[/FMT] EXP\n\
/FMT may be used before EXP as in the \"print\" command.\n\
/FMT \"i\" or \"s\" or including a size-letter is allowed,\n\
as in the \"x\" command, and then EXP is used to get the address to examine\n\
and examining is done as in the \"x\" command.\n\n\
With no argument, display all currently requested auto-display expressions.\n\
Use \"undisplay\" to cancel display requests previously made."));
  set_cmd_completer_handle_brkchars (c, display_and_x_command_completer);
  add_com_alias ("disp", c, class_vars, 1);

  add_cmd ("display", class_vars, enable_display_command, _("\
Enable some expressions to be displayed when program stops.\n\
Usage: enable display [NUM]...\n\
Arguments are the code numbers of the expressions to resume displaying.\n\
No argument means enable all automatic-display expressions.\n\
Do \"info display\" to see current list of code numbers."), &enablelist);

  add_cmd ("display", class_vars, disable_display_command, _("\
Disable some expressions to be displayed when program stops.\n\
Usage: disable display [NUM]...\n\
Arguments are the code numbers of the expressions to stop displaying.\n\
No argument means disable all automatic-display expressions.\n\
Do \"info display\" to see current list of code numbers."), &disablelist);

  add_cmd ("display", class_vars, undisplay_command, _("\
Cancel some expressions to be displayed when program stops.\n\
Usage: delete display [NUM]...\n\
Arguments are the code numbers of the expressions to stop displaying.\n\
No argument means cancel all automatic-display expressions.\n\
Do \"info display\" to see current list of code numbers."), &deletelist);

  add_com ("printf", class_vars, printf_command, _("\
Formatted printing, like the C \"printf\" function.\n\
Usage: printf \"format string\", ARG1, ARG2, ARG3, ..., ARGN\n\
This supports most C printf format specifications, like %s, %d, etc."));

  add_com ("output", class_vars, output_command, _("\
Like \"print\" but don't put in value history and don't print newline.\n\
Usage: output EXP\n\
This is useful in user-defined commands."));

  add_prefix_cmd ("set", class_vars, set_command, _("\
Evaluate expression EXP and assign result to variable VAR.\n\
Usage: set VAR = EXP\n\
This uses assignment syntax appropriate for the current language\n\
(VAR = EXP or VAR := EXP for example).\n\
VAR may be a debugger \"convenience\" variable (names starting\n\
with $), a register (a few standard names starting with $), or an actual\n\
variable in the program being debugged.  EXP is any valid expression.\n\
Use \"set variable\" for variables with names identical to set subcommands.\n\
\n\
With a subcommand, this command modifies parts of the vorn environment.\n\
You can see these environment settings with the \"show\" command."),
		  &setlist, 1, &cmdlist);

  add_com ("call", class_vars, call_command, _("\
Call a function in the program.\n\
Usage: call EXP\n\
The argument is the function name and arguments, in the notation of the\n\
current working language.  The result is printed and saved in the value\n\
history, if it is not void."));
  set_cmd_completer_handle_brkchars (lookup_cmd_exact ("call", cmdlist),
				     print_command_completer);

  cmd_list_element *set_variable_cmd
    = add_cmd ("variable", class_vars, set_command, _("\
Evaluate expression EXP and assign result to variable VAR.\n\
Usage: set variable VAR = EXP\n\
This uses assignment syntax appropriate for the current language\n\
(VAR = EXP or VAR := EXP for example).\n\
VAR may be a debugger \"convenience\" variable (names starting\n\
with $), a register (a few standard names starting with $), or an actual\n\
variable in the program being debugged.  EXP is any valid expression.\n\
This may usually be abbreviated to simply \"set\"."),
	       &setlist);
  add_alias_cmd ("var", set_variable_cmd, class_vars, 0, &setlist);

  const auto print_opts = make_value_print_options_def_group (nullptr);

  static const std::string print_help = vorn::option::build_help (_("\
Print value of expression EXP.\n\
Usage: print [[OPTION]... --] [/FMT] [EXP]\n\
\n\
Options:\n\
%OPTIONS%\n\
\n\
Note: because this command accepts arbitrary expressions, if you\n\
specify any command option, you must use a double dash (\"--\")\n\
to mark the end of option processing.  E.g.: \"print -o -- myobj\".\n\
\n\
Variables accessible are those of the lexical environment of the selected\n\
stack frame, plus all those whose scope is global or an entire file.\n\
\n\
$NUM gets previous value number NUM.  $ and $$ are the last two values.\n\
$$NUM refers to NUM'th value back from the last one.\n\
Names starting with $ refer to registers (with the values they would have\n\
if the program were to return to the stack frame now selected, restoring\n\
all registers saved by frames farther in) or else to debugger\n\
\"convenience\" variables (any such name not a known register).\n\
Use assignment expressions to give values to convenience variables.\n\
\n\
{TYPE}ADREXP refers to a datum of data type TYPE, located at address ADREXP.\n\
@ is a binary operator for treating consecutive data objects\n\
anywhere in memory as an array.  FOO@NUM gives an array whose first\n\
element is FOO, whose second element is stored in the space following\n\
where FOO is stored, etc.  FOO must be an expression whose value\n\
resides in memory.\n\
\n\
EXP may be preceded with /FMT, where FMT is a format letter\n\
but no count or size letter (see \"x\" command)."),
					      print_opts);

  cmd_list_element *print_cmd
    = add_com ("print", class_vars, print_command, print_help.c_str ());
  set_cmd_completer_handle_brkchars (print_cmd, print_command_completer);
  add_com_alias ("p", print_cmd, class_vars, 1);
  add_com_alias ("inspect", print_cmd, class_vars, 1);

  add_setshow_uinteger_cmd ("max-symbolic-offset", no_class,
			    &max_symbolic_offset, _("\
Set the largest offset that will be printed in <SYMBOL+1234> form."), _("\
Show the largest offset that will be printed in <SYMBOL+1234> form."), _("\
Tell VORN to only display the symbolic form of an address if the\n\
offset between the closest earlier symbol and the address is less than\n\
the specified maximum offset.  The default is \"unlimited\", which tells VORN\n\
to always print the symbolic form of an address if any symbol precedes\n\
it.  Zero is equivalent to \"unlimited\"."),
			    nullptr,
			    show_max_symbolic_offset,
			    &setprintlist, &showprintlist);
  add_setshow_boolean_cmd ("symbol-filename", no_class,
			   &print_symbol_filename, _("\
Set printing of source filename and line number with <SYMBOL>."), _("\
Show printing of source filename and line number with <SYMBOL>."), nullptr,
			   nullptr,
			   show_print_symbol_filename,
			   &setprintlist, &showprintlist);

  add_com ("eval", no_class, eval_command, _("\
Construct a VORN command and then evaluate it.\n\
Usage: eval \"format string\", ARG1, ARG2, ARG3, ..., ARGN\n\
Convert the arguments to a string as \"printf\" would, but then\n\
treat this string as a command line, and evaluate it."));

  add_prefix_cmd ("memory-tag", class_vars, memory_tag_command,
		  _("Generic command for printing and manipulating memory "
		    "tag properties."),
		  &memory_tag_list, 0, &cmdlist);
  add_cmd ("print-logical-tag", class_vars,
	   memory_tag_print_logical_tag_command,
	   ("Print the logical tag from POINTER.\n\
Usage: memory-tag print-logical-tag <POINTER>.\n\
<POINTER> is an expression that evaluates to a pointer.\n\
Print the logical tag contained in POINTER.  The tag interpretation is\n\
architecture-specific."),
	   &memory_tag_list);
  add_cmd ("print-allocation-tag", class_vars,
	   memory_tag_print_allocation_tag_command,
	   _("Print the allocation tag for ADDRESS.\n\
Usage: memory-tag print-allocation-tag <ADDRESS>.\n\
<ADDRESS> is an expression that evaluates to a memory address.\n\
Print the allocation tag associated with the memory address ADDRESS.\n\
The tag interpretation is architecture-specific."),
	   &memory_tag_list);
  add_cmd ("with-logical-tag", class_vars, memory_tag_with_logical_tag_command,
	   _("Print a POINTER with a specific logical TAG.\n\
Usage: memory-tag with-logical-tag <POINTER> <TAG>\n\
<POINTER> is an expression that evaluates to a pointer.\n\
<TAG> is a sequence of hex bytes that is interpreted by the architecture\n\
as a single memory tag."),
	   &memory_tag_list);
  add_cmd ("set-allocation-tag", class_vars,
	   memory_tag_set_allocation_tag_command,
	   _("Set the allocation tag(s) for a memory range.\n\
Usage: memory-tag set-allocation-tag <ADDRESS> <LENGTH> <TAG_BYTES>\n\
<ADDRESS> is an expression that evaluates to a memory address\n\
<LENGTH> is the number of bytes that is added to <ADDRESS> to calculate\n\
the memory range.\n\
<TAG_BYTES> is a sequence of hex bytes that is interpreted by the\n\
architecture as one or more memory tags.\n\
Sets the tags of the memory range [ADDRESS, ADDRESS + LENGTH)\n\
to TAG_BYTES.\n\
\n\
If the number of tags is greater than or equal to the number of tag granules\n\
in the [ADDRESS, ADDRESS + LENGTH) range, only the tags up to the\n\
number of tag granules are updated.\n\
\n\
If the number of tags is less than the number of tag granules, then the\n\
command is a fill operation.  The TAG_BYTES are interpreted as a pattern\n\
that gets repeated until the number of tag granules in the memory range\n\
[ADDRESS, ADDRESS + LENGTH) is updated."),
	   &memory_tag_list);
  add_cmd ("check", class_vars, memory_tag_check_command,
	   _("Validate a pointer's logical tag against the allocation tag.\n\
Usage: memory-tag check <POINTER>\n\
<POINTER> is an expression that evaluates to a pointer\n\
Fetch the logical and allocation tags for POINTER and compare them\n\
for equality.  If the tags do not match, print additional information about\n\
the tag mismatch."),
	   &memory_tag_list);
}
