// The stack commands: printing a frame (its line, arguments, source
// line), backtrace, frame selection (frame, select-frame, up, down and
// the frame specifications), info locals and info args, frame apply and
// faas, the info frame report, and return.

#include "vorn/defs.h"
#include "vorn/stack.h"

#include "vorn/annotate.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/buildargv.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-option.h"
#include "vorn/cli/cli-style.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/cp-support.h"
#include "vorn/disasm.h"
#include "vorn/expression.h"
#include "vorn/extension.h"
#include "vorn/findvar.h"
#include "vorn/frame-unwind.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/inline-frame.h"
#include "vorn/interps.h"
#include "vorn/language.h"
#include "vorn/linespec.h"
#include "vorn/minsyms.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/printcmd.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/reggroups.h"
#include "vorn/solib.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/vorn_regex.h"

#include <libiberty/demangle.h>

/* The frame printing options.  */

static const char print_frame_arguments_all[] = "all";
static const char print_frame_arguments_scalars[] = "scalars";
static const char print_frame_arguments_none[] = "none";
static const char print_frame_arguments_presence[] = "presence";

static const char *const print_frame_arguments_choices[] = {
  print_frame_arguments_all,
  print_frame_arguments_scalars,
  print_frame_arguments_none,
  print_frame_arguments_presence,
  nullptr,
};

static const char print_frame_info_auto[] = "auto";
static const char print_frame_info_source_line[] = "source-line";
static const char print_frame_info_location[] = "location";
static const char print_frame_info_source_and_location[]
  = "source-and-location";
static const char print_frame_info_location_and_address[]
  = "location-and-address";
static const char print_frame_info_short_location[] = "short-location";

static const char *const print_frame_info_choices[] = {
  print_frame_info_auto,
  print_frame_info_source_line,
  print_frame_info_location,
  print_frame_info_source_and_location,
  print_frame_info_location_and_address,
  print_frame_info_short_location,
  nullptr,
};

/* What each "print frame-info" choice shows; "auto" leaves it to the
   caller.  */
static const std::optional<enum print_what> print_frame_info_print_what[] = {
  {},
  SRC_LINE,
  LOCATION,
  SRC_AND_LOC,
  LOC_AND_ADDRESS,
  SHORT_LOCATION,
};

const char print_entry_values_no[] = "no";
const char print_entry_values_only[] = "only";
const char print_entry_values_preferred[] = "preferred";
const char print_entry_values_if_needed[] = "if-needed";
const char print_entry_values_both[] = "both";
const char print_entry_values_compact[] = "compact";
const char print_entry_values_default[] = "default";

static const char *const print_entry_values_choices[] = {
  print_entry_values_no,
  print_entry_values_only,
  print_entry_values_preferred,
  print_entry_values_if_needed,
  print_entry_values_both,
  print_entry_values_compact,
  print_entry_values_default,
  nullptr,
};

frame_print_options user_frame_print_options = {
  print_frame_arguments_scalars,
  print_frame_info_auto,
  print_entry_values_default,
  false,
};

static auto_boolean disassemble_next_line = AUTO_BOOLEAN_FALSE;

/* The options of "set print" and "backtrace" for frame printing.  */

using boolean_option_def
  = vorn::option::boolean_option_def<frame_print_options>;
using enum_option_def = vorn::option::enum_option_def<frame_print_options>;

static const vorn::option::option_def frame_print_option_defs[] = {
  enum_option_def {
    "entry-values",
    print_entry_values_choices,
    [] (frame_print_options *opt) { return &opt->print_entry_values; },
    nullptr,
    N_("Set printing of function arguments at function entry."),
    N_("Show printing of function arguments at function entry."),
    N_("VORN can sometimes determine the values of function arguments at "
       "entry,\n"
       "in addition to their current values.  This option tells VORN "
       "whether\n"
       "to print the current value, the value at entry (marked as "
       "val@entry),\n"
       "or both.  Note that one or both of these values may be <optimized "
       "out>."),
  },
  enum_option_def {
    "frame-arguments",
    print_frame_arguments_choices,
    [] (frame_print_options *opt) { return &opt->print_frame_arguments; },
    nullptr,
    N_("Set printing of non-scalar frame arguments."),
    N_("Show printing of non-scalar frame arguments."),
    nullptr,
  },
  boolean_option_def {
    "raw-frame-arguments",
    [] (frame_print_options *opt) { return &opt->print_raw_frame_arguments; },
    nullptr,
    N_("Set whether to print frame arguments in raw form."),
    N_("Show whether to print frame arguments in raw form."),
    N_("If set, frame arguments are printed in raw form, bypassing any\n"
       "pretty-printers for that value."),
  },
  enum_option_def {
    "frame-info",
    print_frame_info_choices,
    [] (frame_print_options *opt) { return &opt->print_frame_info; },
    nullptr,
    N_("Set printing of frame information."),
    N_("Show printing of frame information."),
    nullptr,
  },
};

/* The options of the backtrace command itself.  */
struct backtrace_cmd_options
{
  bool full = false;
  bool no_filters = false;
  bool hide = false;
};

using bt_flag_option_def
  = vorn::option::flag_option_def<backtrace_cmd_options>;

static const vorn::option::option_def backtrace_command_option_defs[] = {
  bt_flag_option_def {
    "full",
    [] (backtrace_cmd_options *opt) { return &opt->full; },
    N_("Print values of local variables."),
  },
  bt_flag_option_def {
    "no-filters",
    [] (backtrace_cmd_options *opt) { return &opt->no_filters; },
    N_("Prohibit frame filters from executing on a backtrace."),
  },
  bt_flag_option_def {
    "hide",
    [] (backtrace_cmd_options *opt) { return &opt->hide; },
    N_("Causes Python frame filter elided frames to not be printed."),
  },
};

/* The last displayed source position.  */

class last_displayed_symtab_info_type
{
public:
  bool is_valid () const { return m_valid; }
  struct program_space *pspace () const { return m_pspace; }
  CORE_ADDR address () const { return m_address; }
  struct symtab *symtab () const { return m_symtab; }
  int line () const { return m_line; }

  void invalidate ()
  {
    m_valid = false;
    m_pspace = nullptr;
    m_address = 0;
    m_symtab = nullptr;
    m_line = 0;
  }

  void set (struct program_space *pspace, CORE_ADDR address,
	    struct symtab *symtab, int line)
  {
    vorn_assert (pspace != nullptr);
    m_valid = true;
    m_pspace = pspace;
    m_address = address;
    m_symtab = symtab;
    m_line = line;
  }

private:
  bool m_valid = false;
  struct program_space *m_pspace = nullptr;
  CORE_ADDR m_address = 0;
  struct symtab *m_symtab = nullptr;
  int m_line = 0;
};

static last_displayed_symtab_info_type last_displayed_symtab_info;

void
clear_last_displayed_sal ()
{
  last_displayed_symtab_info.invalidate ();
}

bool
last_displayed_sal_is_valid ()
{
  return last_displayed_symtab_info.is_valid ();
}

struct program_space *
get_last_displayed_pspace ()
{
  return last_displayed_symtab_info.pspace ();
}

CORE_ADDR
get_last_displayed_addr ()
{
  return last_displayed_symtab_info.address ();
}

struct symtab *
get_last_displayed_symtab ()
{
  return last_displayed_symtab_info.symtab ();
}

int
get_last_displayed_line ()
{
  return last_displayed_symtab_info.line ();
}

symtab_and_line
get_last_displayed_sal ()
{
  symtab_and_line sal;
  if (last_displayed_symtab_info.is_valid ())
    {
      sal.pspace = last_displayed_symtab_info.pspace ();
      sal.pc = last_displayed_symtab_info.address ();
      sal.symtab = last_displayed_symtab_info.symtab ();
      sal.line = last_displayed_symtab_info.line ();
    }
  return sal;
}

/* Frame printing.  */

bool
frame_show_address (frame_info_ptr frame, struct symtab_and_line sal)
{
  /* The caller of an inlined call: its position has a line but no
     address range.  */
  if (sal.symtab != nullptr && sal.pc == 0 && sal.end == 0)
    {
      if (get_next_frame (frame) == nullptr)
	vorn_assert (inline_skipped_frames (inferior_thread ()) > 0);
      else
	vorn_assert (get_frame_type (get_next_frame (frame)) == INLINE_FRAME);
      return false;
    }
  return get_frame_pc (frame) != sal.pc || !sal.is_stmt;
}

static void
print_pc (struct ui_out *uiout, struct vornarch *arch, frame_info_ptr frame,
	  CORE_ADDR pc)
{
  uiout->field_core_addr ("addr", arch, pc);
  std::string flags = vornarch_get_pc_address_flags (arch, frame, pc);
  if (!flags.empty ())
    {
      uiout->text (" [");
      uiout->field_string ("addr_flags", flags);
      uiout->text ("]");
    }
}

void
get_user_print_what_frame_info (std::optional<enum print_what> *what)
{
  *what = {};
  for (int i = 0; print_frame_info_choices[i] != nullptr; i++)
    if (print_frame_info_choices[i] == user_frame_print_options.print_frame_info)
      {
	*what = print_frame_info_print_what[i];
	return;
      }
}

static void
print_frame_arg (const frame_print_options &fp_opts, const frame_arg *arg)
{
  struct ui_out *uiout = current_uiout;
  string_file stb;

  vorn_assert (!arg->val || !arg->error);
  vorn_assert (arg->entry_kind == print_entry_values_no
	       || arg->entry_kind == print_entry_values_only
	       || (!uiout->is_mi_like_p ()
		   && arg->entry_kind == print_entry_values_compact));

  annotate_arg_begin ();
  ui_out_emit_tuple tuple_emitter (uiout, nullptr);
  fprintf_symbol (&stb, arg->sym->print_name (),
			   arg->sym->language (), DMGL_PARAMS | DMGL_ANSI);
  if (arg->entry_kind == print_entry_values_compact)
    {
      stb.puts ("=");
      fprintf_symbol (&stb, arg->sym->print_name (),
			       arg->sym->language (),
			       DMGL_PARAMS | DMGL_ANSI);
    }
  if (arg->entry_kind == print_entry_values_only
      || arg->entry_kind == print_entry_values_compact)
    stb.puts ("@entry");
  uiout->field_stream ("name", stb, variable_name_style.style ());
  annotate_arg_name_end ();
  uiout->text ("=");

  ui_file_style style;
  if (!arg->val && !arg->error)
    uiout->text ("...");
  else
    {
      if (arg->error)
	{
	  stb.printf (_("<error reading variable: %s>"), arg->error.get ());
	  style = metadata_style.style ();
	}
      else
	{
	  try
	    {
	      const struct language_defn *language;
	      struct value_print_options vp_opts;

	      annotate_arg_value (value_type (arg->val));
	      if (language_mode == language_mode_auto)
		language = language_def (arg->sym->language ());
	      else
		language = current_language;

	      get_no_prettyformat_print_options (&vp_opts);
	      vp_opts.deref_ref = true;
	      vp_opts.raw = fp_opts.print_raw_frame_arguments;
	      vp_opts.summary
		= fp_opts.print_frame_arguments == print_frame_arguments_scalars;
	      common_val_print_checked (arg->val, &stb, 2, &vp_opts, language);
	    }
	  catch (const vorn_exception_error &except)
	    {
	      stb.printf (_("<error reading variable: %s>"), except.what ());
	      style = metadata_style.style ();
	    }
	}
    }
  uiout->field_stream ("value", stb, style);
  annotate_arg_end ();
}

void
read_frame_local (struct symbol *sym, frame_info_ptr frame,
		  struct frame_arg *argp)
{
  argp->sym = sym;
  argp->val = nullptr;
  argp->error.reset (nullptr);
  try
    {
      argp->val = read_var_value (sym, nullptr, frame);
    }
  catch (const vorn_exception_error &except)
    {
      argp->error.reset (xstrdup (except.what ()));
    }
}

void
read_frame_arg (const frame_print_options &fp_opts, symbol *sym,
		frame_info_ptr frame, struct frame_arg *argp,
		struct frame_arg *entryargp)
{
  struct value *val = nullptr, *entryval = nullptr;
  char *val_error = nullptr, *entryval_error = nullptr;
  bool val_equal = false;
  const char *mode = fp_opts.print_entry_values;

  if (mode != print_entry_values_only && mode != print_entry_values_preferred)
    {
      try
	{
	  val = read_var_value (sym, nullptr, frame);
	}
      catch (const vorn_exception_error &except)
	{
	  val_error = (char *) alloca (strlen (except.what ()) + 1);
	  strcpy (val_error, except.what ());
	}
    }

  const symbol_computed_ops *ops = sym->impl ().ops_computed;
  if (ops != nullptr && ops->read_variable_at_entry != nullptr
      && mode != print_entry_values_no
      && (mode != print_entry_values_if_needed || val == nullptr
	  || value_optimized_out (val)))
    {
      try
	{
	  entryval = ops->read_variable_at_entry (sym, &frame);
	}
      catch (const vorn_exception_error &except)
	{
	  if (except.error != NO_ENTRY_VALUE_ERROR)
	    {
	      entryval_error = (char *) alloca (strlen (except.what ()) + 1);
	      strcpy (entryval_error, except.what ());
	    }
	}

      if (entryval != nullptr && value_optimized_out (entryval))
	entryval = nullptr;

      if (mode == print_entry_values_compact
	  || mode == print_entry_values_default)
	{
	  if (val && entryval && !current_uiout->is_mi_like_p ())
	    {
	      struct type *type = value_type (val);
	      if (value_lazy (val))
		value_fetch_lazy (val);
	      if (value_lazy (entryval))
		value_fetch_lazy (entryval);

	      if (value_contents_eq (val, 0, entryval, 0, type->length ()))
		{
		  /* References are equal when their targets are.  */
		  try
		    {
		      struct type *type_deref;
		      val_equal = true;
		      struct value *val_deref = coerce_ref (val);
		      if (value_lazy (val_deref))
			value_fetch_lazy (val_deref);
		      type_deref = value_type (val_deref);
		      struct value *entryval_deref = coerce_ref (entryval);
		      if (value_lazy (entryval_deref))
			value_fetch_lazy (entryval_deref);
		      if (val != val_deref
			  && !value_contents_eq (val_deref, 0, entryval_deref,
						 0, type_deref->length ()))
			val_equal = false;
		    }
		  catch (const vorn_exception_error &except)
		    {
		      if (except.error == NO_ENTRY_VALUE_ERROR)
			val_equal = true;
		      else if (except.message != nullptr)
			{
			  entryval_error
			    = (char *) alloca (strlen (except.what ()) + 1);
			  strcpy (entryval_error, except.what ());
			}
		    }
		  if (val_equal)
		    entryval = nullptr;
		}
	    }

	  if (val_error && entryval_error
	      && strcmp (val_error, entryval_error) == 0)
	    entryval_error = nullptr;
	}
    }

  if (entryval == nullptr)
    {
      if (mode == print_entry_values_preferred)
	{
	  vorn_assert (val == nullptr);
	  try
	    {
	      val = read_var_value (sym, nullptr, frame);
	    }
	  catch (const vorn_exception_error &except)
	    {
	      val_error = (char *) alloca (strlen (except.what ()) + 1);
	      strcpy (val_error, except.what ());
	    }
	}
      if (mode == print_entry_values_only || mode == print_entry_values_both
	  || (mode == print_entry_values_preferred
	      && (!val || value_optimized_out (val))))
	{
	  entryval = allocate_optimized_out_value (sym->type ());
	  entryval_error = nullptr;
	}
    }
  if ((mode == print_entry_values_compact
       || mode == print_entry_values_if_needed
       || mode == print_entry_values_preferred)
      && (!val || value_optimized_out (val)) && entryval != nullptr)
    {
      val = nullptr;
      val_error = nullptr;
    }

  argp->sym = sym;
  argp->val = val;
  argp->error.reset (val_error ? xstrdup (val_error) : nullptr);
  if (!val && !val_error)
    argp->entry_kind = print_entry_values_only;
  else if ((mode == print_entry_values_compact
	    || mode == print_entry_values_default) && val_equal)
    {
      argp->entry_kind = print_entry_values_compact;
      vorn_assert (!current_uiout->is_mi_like_p ());
    }
  else
    argp->entry_kind = print_entry_values_no;

  entryargp->sym = sym;
  entryargp->val = entryval;
  entryargp->error.reset (entryval_error ? xstrdup (entryval_error) : nullptr);
  if (!entryval && !entryval_error)
    entryargp->entry_kind = print_entry_values_no;
  else
    entryargp->entry_kind = print_entry_values_only;
}

/* Print the arguments of FUNC in FRAME; NUM is the architecture's
   argument count, or -1.  */

static void
print_frame_args (const frame_print_options &fp_opts, struct symbol *func,
		  frame_info_ptr frame, int num, struct ui_file *stream)
{
  struct ui_out *uiout = current_uiout;
  int first = 1;
  /* Offset of the next stack argument beyond the named ones.  */
  long highest_offset = -1;
  /* Words of arguments printed so far.  */
  int args_printed = 0;
  bool print_args
    = (fp_opts.print_frame_arguments != print_frame_arguments_none);

  /* Code relying on the selected frame sees this one.  */
  scoped_restore_selected_frame restore_selected_frame;
  select_frame (frame);
  frame.prepare_reinflate ();

  if (func != nullptr)
    {
      const struct block *b = func->value_block ();
      struct block_iterator iter;
      struct symbol *sym;

      ALL_BLOCK_SYMBOLS (b, iter, sym)
	{
	  struct frame_arg arg, entryarg;

	  QUIT;

	  if (!sym->is_argument ())
	    continue;

	  if (fp_opts.print_frame_arguments == print_frame_arguments_presence)
	    {
	      uiout->text ("...");
	      first = 0;
	      break;
	    }

	  switch (sym->aclass ())
	    {
	    case LOC_ARG:
	    case LOC_REF_ARG:
	      {
		long current_offset = sym->value_longest ();
		int arg_size = sym->type ()->length ();

		current_offset
		  = ((current_offset + arg_size + sizeof (int) - 1)
		     & ~(sizeof (int) - 1));
		if (highest_offset == -1 || current_offset > highest_offset)
		  highest_offset = current_offset;
		args_printed += (arg_size + sizeof (int) - 1) / sizeof (int);
	      }
	      [[fallthrough]];
	    default:
	      break;
	    }

	  /* Prefer the local copy a prologue made of a stack argument.  */
	  if (*sym->linkage_name ())
	    {
	      struct symbol *nsym
		= lookup_symbol_search_name (sym->search_name (), b,
					     VAR_DOMAIN).symbol;
	      vorn_assert (nsym != nullptr);
	      if (nsym->aclass () == LOC_REGISTER && !nsym->is_argument ())
		;
	      else
		sym = nsym;
	    }

	  if (!first)
	    uiout->text (", ");
	  uiout->wrap_hint (4);

	  if (!print_args)
	    {
	      arg.sym = sym;
	      arg.entry_kind = print_entry_values_no;
	      entryarg.sym = sym;
	      entryarg.entry_kind = print_entry_values_no;
	    }
	  else
	    read_frame_arg (fp_opts, sym, frame, &arg, &entryarg);

	  if (arg.entry_kind != print_entry_values_only)
	    print_frame_arg (fp_opts, &arg);

	  if (entryarg.entry_kind != print_entry_values_no)
	    {
	      if (arg.entry_kind != print_entry_values_only)
		{
		  uiout->text (", ");
		  uiout->wrap_hint (4);
		}
	      print_frame_arg (fp_opts, &entryarg);
	    }

	  frame.reinflate ();
	  first = 0;
	}
    }

  /* Words beyond the named arguments, for architectures that count
     them.  */
  if (num != -1)
    {
      long start = highest_offset;
      if (start == -1)
	start = vornarch_frame_args_skip (get_frame_arch (frame));
      int remaining = num - args_printed;
      CORE_ADDR args_addr = get_frame_args_address (frame);
      for (; remaining > 0 && args_addr != 0; remaining--, start += 4)
	{
	  QUIT;
	  ULONGEST word
	    = get_frame_memory_unsigned (frame, args_addr + start, 4);
	  if (!first)
	    vorn_printf (stream, ", ");
	  vorn_printf (stream, "%ld", (long) word);
	  first = 0;
	}
    }
}

void
set_current_sal_from_frame (frame_info_ptr frame)
{
  symtab_and_line sal = find_frame_sal (frame);
  if (sal.symtab != nullptr)
    set_current_source_symtab_and_line (sal);
}

vorn::unique_xmalloc_ptr<char>
find_frame_funname (frame_info_ptr frame, enum language *funlang,
		    struct symbol **funcp)
{
  vorn::unique_xmalloc_ptr<char> funname;
  *funlang = language_unknown;
  if (funcp != nullptr)
    *funcp = nullptr;

  struct symbol *func = get_frame_function (frame);
  if (func != nullptr)
    {
      const char *print_name = func->print_name ();
      *funlang = func->language ();
      if (funcp != nullptr)
	*funcp = func;
      if (*funlang == language_cplus)
	funname = cp_remove_params (print_name);
      if (funname == nullptr)
	funname.reset (xstrdup (print_name));
    }
  else
    {
      CORE_ADDR pc;
      if (!get_frame_address_in_block_if_available (frame, &pc))
	return funname;
      bound_minimal_symbol msymbol = lookup_minimal_symbol_by_pc (pc);
      if (msymbol.minsym != nullptr)
	{
	  funname.reset (xstrdup (msymbol.minsym->print_name ()));
	  *funlang = msymbol.minsym->language ();
	}
    }
  return funname;
}

static void
print_frame (const frame_print_options &fp_opts, frame_info_ptr frame,
	     int print_level, enum print_what print_what, int print_args,
	     struct symtab_and_line sal)
{
  struct vornarch *arch = get_frame_arch (frame);
  struct ui_out *uiout = current_uiout;
  enum language funlang = language_unknown;
  struct symbol *func;

  CORE_ADDR pc = 0;
  bool pc_p = get_frame_pc_if_available (frame, &pc);
  vorn::unique_xmalloc_ptr<char> funname
    = find_frame_funname (frame, &funlang, &func);

  annotate_frame_begin (print_level ? frame_relative_level (frame) : 0, arch,
			pc);

  {
    ui_out_emit_tuple tuple_emitter (uiout, "frame");

    if (print_level)
      {
	uiout->text ("#");
	uiout->field_fmt_signed (2, ui_left, "level",
				 frame_relative_level (frame));
      }
    struct value_print_options opts;
    get_user_print_options (&opts);
    if (opts.addressprint)
      if (sal.symtab == nullptr || frame_show_address (frame, sal)
	  || print_what == LOC_AND_ADDRESS)
	{
	  annotate_frame_address ();
	  if (pc_p)
	    print_pc (uiout, arch, frame, pc);
	  else
	    uiout->field_string ("addr", "<unavailable>",
				 metadata_style.style ());
	  annotate_frame_address_end ();
	  uiout->text (" in ");
	}
    annotate_frame_function_name ();

    string_file stb;
    stb.puts (funname ? funname.get () : "??");
    uiout->field_stream ("func", stb, function_name_style.style ());
    uiout->wrap_hint (3);
    annotate_frame_args ();

    uiout->text (" (");
    if (print_args)
      {
	int numargs;
	if (func == nullptr || !vornarch_frame_num_args_p (arch))
	  numargs = -1;
	else
	  {
	    numargs = vornarch_frame_num_args (arch, frame);
	    vorn_assert (numargs >= 0);
	  }
	{
	  ui_out_emit_list list_emitter (uiout, "args");
	  try
	    {
	      print_frame_args (fp_opts, func, frame, numargs, vorn_stdout);
	    }
	  catch (const vorn_exception_error &e)
	    {
	    }
	}
	QUIT;
      }
    uiout->text (")");
    if (print_what != SHORT_LOCATION && sal.symtab != nullptr)
      {
	const char *filename_display = symtab_to_filename_for_display
	  (sal.symtab);
	annotate_frame_source_begin ();
	uiout->wrap_hint (3);
	uiout->text (" at ");
	annotate_frame_source_file ();
	uiout->field_string ("file", filename_display,
			     file_name_style.style ());
	if (uiout->is_mi_like_p ())
	  uiout->field_string ("fullname", symtab_to_fullname (sal.symtab));
	annotate_frame_source_file_end ();
	uiout->text (":");
	annotate_frame_source_line ();
	uiout->field_signed ("line", sal.line);
	annotate_frame_source_end ();
      }

    if (print_what != SHORT_LOCATION && pc_p
	&& (funname == nullptr || sal.symtab == nullptr))
      {
	const char *lib = solib_name_from_address
	  (get_frame_program_space (frame), get_frame_address_in_block
					      (frame));
	if (lib != nullptr)
	  {
	    annotate_frame_where ();
	    uiout->wrap_hint (2);
	    uiout->text (" from ");
	    uiout->field_string ("from", lib, file_name_style.style ());
	  }
      }
    if (uiout->is_mi_like_p ())
      uiout->field_string ("arch",
			   vornarch_bfd_arch_info (arch)->printable_name);
  }

  uiout->text ("\n");
}

/* Disassemble HOW_MANY instructions of [LOW, HIGH); errors are shown,
   not raised.  */

static void
do_vorn_disassembly (struct vornarch *arch, int how_many, CORE_ADDR low,
		     CORE_ADDR high)
{
  try
    {
      vorn_disassembly (arch, current_uiout, DISASSEMBLY_RAW_INSN, how_many,
			low, high);
    }
  catch (const vorn_exception_error &exception)
    {
      exception_print (vorn_stderr, exception);
    }
}

void
print_frame_info (const frame_print_options &fp_opts, frame_info_ptr frame,
		  int print_level, enum print_what print_what, int print_args,
		  int set_current_sal)
{
  struct vornarch *arch = get_frame_arch (frame);
  struct ui_out *uiout = current_uiout;

  frame.prepare_reinflate ();

  if (!current_uiout->is_mi_like_p ()
      && fp_opts.print_frame_info != print_frame_info_auto)
    {
      int i;
      for (i = 0; print_frame_info_choices[i] != nullptr; i++)
	if (print_frame_info_choices[i] == fp_opts.print_frame_info)
	  break;
      if (print_frame_info_choices[i] == nullptr)
	internal_error (_("Unexpected print frame-info value `%s'."),
			fp_opts.print_frame_info);
      print_what = *print_frame_info_print_what[i];
    }

  enum frame_type type = get_frame_type (frame);
  if (type == DUMMY_FRAME || type == SIGTRAMP_FRAME || type == ARCH_FRAME)
    {
      ui_out_emit_tuple tuple_emitter (uiout, "frame");
      annotate_frame_begin (print_level ? frame_relative_level (frame) : 0,
			    arch, get_frame_pc (frame));

      if (print_level)
	{
	  uiout->text ("#");
	  uiout->field_fmt_signed (2, ui_left, "level",
				   frame_relative_level (frame));
	}
      if (uiout->is_mi_like_p ())
	{
	  annotate_frame_address ();
	  print_pc (uiout, arch, frame, get_frame_pc (frame));
	  annotate_frame_address_end ();
	}

      if (type == DUMMY_FRAME)
	{
	  annotate_function_call ();
	  uiout->field_string ("func", "<function called from vorn>",
			       metadata_style.style ());
	}
      else if (type == SIGTRAMP_FRAME)
	{
	  annotate_signal_handler_caller ();
	  uiout->field_string ("func", "<signal handler called>",
			       metadata_style.style ());
	}
      else
	uiout->field_string ("func", "<cross-architecture call>",
			     metadata_style.style ());
      uiout->text ("\n");
      annotate_frame_end ();

      if (disassemble_next_line == AUTO_BOOLEAN_AUTO
	  || disassemble_next_line == AUTO_BOOLEAN_TRUE)
	do_vorn_disassembly (get_frame_arch (frame), 1, get_frame_pc (frame),
			     get_frame_pc (frame) + 1);
      return;
    }

  symtab_and_line sal = find_frame_sal (frame);

  int location_print = (print_what == LOCATION || print_what == SRC_AND_LOC
			|| print_what == LOC_AND_ADDRESS
			|| print_what == SHORT_LOCATION);
  if (location_print || sal.symtab == nullptr)
    print_frame (fp_opts, frame, print_level, print_what, print_args, sal);

  int source_print = (print_what == SRC_LINE || print_what == SRC_AND_LOC);

  if (source_print && sal.symtab == nullptr
      && (disassemble_next_line == AUTO_BOOLEAN_AUTO
	  || disassemble_next_line == AUTO_BOOLEAN_TRUE))
    do_vorn_disassembly (get_frame_arch (frame), 1, get_frame_pc (frame),
			 get_frame_pc (frame) + 1);

  if (source_print && sal.symtab != nullptr)
    {
      int mid_statement
	= (print_what == SRC_LINE) && frame_show_address (frame, sal);
      if (annotation_level > 0
	  && annotate_source_line (sal.symtab, sal.line, mid_statement,
				   get_frame_pc (frame)))
	;
      else if (deprecated_print_frame_info_listing_hook != nullptr)
	deprecated_print_frame_info_listing_hook (sal.symtab, sal.line,
						  sal.line + 1, 0);
      else
	{
	  struct value_print_options opts;
	  get_user_print_options (&opts);
	  if (opts.addressprint && mid_statement)
	    {
	      print_pc (uiout, get_frame_arch (frame), frame,
			get_frame_pc (frame));
	      uiout->text ("\t");
	    }
	  print_source_lines (sal.symtab, sal.line, sal.line + 1, 0);
	}

      frame.reinflate ();

      if (disassemble_next_line == AUTO_BOOLEAN_TRUE)
	do_vorn_disassembly (get_frame_arch (frame), -1, sal.pc, sal.end);
    }

  if (set_current_sal)
    {
      CORE_ADDR pc;
      if (get_frame_pc_if_available (frame, &pc))
	last_displayed_symtab_info.set (sal.pspace, pc, sal.symtab, sal.line);
      else
	last_displayed_symtab_info.invalidate ();
    }

  annotate_frame_end ();
  vorn_flush (vorn_stdout);
}

void
print_stack_frame (frame_info_ptr frame, int print_level,
		   enum print_what print_what, int set_current_sal)
{
  /* A broken frame never aborts the caller.  */
  try
    {
      frame.prepare_reinflate ();
      print_frame_info (user_frame_print_options, frame, print_level,
			current_uiout->is_mi_like_p () ? LOC_AND_ADDRESS
						       : print_what,
			1, set_current_sal);
      frame.reinflate ();
      if (set_current_sal)
	set_current_sal_from_frame (frame);
    }
  catch (const vorn_exception_error &e)
    {
    }
}

void
print_stack_frame_to_uiout (struct ui_out *uiout, frame_info_ptr frame,
			    int print_level, enum print_what print_what,
			    int set_current_sal)
{
  scoped_restore save_uiout = make_scoped_restore (&current_uiout, uiout);
  print_stack_frame (frame, print_level, print_what, set_current_sal);
}

frame_info_ptr
find_relative_frame (frame_info_ptr frame, int *level_offset_ptr)
{
  while (*level_offset_ptr > 0)
    {
      frame_info_ptr prev = get_prev_frame (frame);
      if (prev == nullptr)
	break;
      (*level_offset_ptr)--;
      frame = prev;
    }
  while (*level_offset_ptr < 0)
    {
      frame_info_ptr next = get_next_frame (frame);
      if (next == nullptr)
	break;
      (*level_offset_ptr)++;
      frame = next;
    }
  return frame;
}

/* Locals and arguments.  */

void
iterate_over_block_local_vars (const struct block *block,
			       iterate_over_block_arg_local_vars_cb cb)
{
  while (block != nullptr)
    {
      struct block_iterator iter;
      struct symbol *sym;
      ALL_BLOCK_SYMBOLS (block, iter, sym)
	{
	  switch (sym->aclass ())
	    {
	    case LOC_CONST:
	    case LOC_LOCAL:
	    case LOC_REGISTER:
	    case LOC_STATIC:
	    case LOC_COMPUTED:
	    case LOC_OPTIMIZED_OUT:
	      if (sym->is_argument ())
		break;
	      if (sym->domain () == COMMON_BLOCK_DOMAIN)
		break;
	      cb (sym->print_name (), sym);
	      break;
	    default:
	      break;
	    }
	}

      /* File-level symbols are never listed.  */
      if (block->function () != nullptr)
	break;
      block = block->superblock ();
    }
}

void
iterate_over_block_arg_vars (const struct block *b,
			     iterate_over_block_arg_local_vars_cb cb)
{
  struct block_iterator iter;
  struct symbol *sym;
  ALL_BLOCK_SYMBOLS (b, iter, sym)
    {
      if (sym->is_argument ())
	{
	  /* An argument the function keeps in a local copy prints from the
	     copy.  */
	  struct symbol *sym2
	    = lookup_symbol_search_name (sym->search_name (), b,
					 VAR_DOMAIN).symbol;
	  cb (sym->print_name (), sym2);
	}
    }
}

/* The state of one listing of variables.  */
struct print_variable_and_value_data
{
  std::optional<compiled_regex> preg;
  std::optional<compiled_regex> treg;
  struct frame_id frame_id;
  int num_tabs;
  struct ui_file *stream;
  int values_printed;

  void operator() (const char *print_name, struct symbol *sym);
};

void
print_variable_and_value_data::operator() (const char *print_name,
					   struct symbol *sym)
{
  if (preg.has_value ()
      && preg->exec (sym->natural_name (), 0, nullptr, 0) != 0)
    return;
  if (treg.has_value () && !treg_matches_sym_type_name (*treg, sym))
    return;
  if (language_def (sym->language ())->symbol_printing_suppressed (sym))
    return;

  frame_info_ptr frame = frame_find_by_id (frame_id);
  if (frame == nullptr)
    {
      warning (_("Unable to restore previously selected frame."));
      return;
    }

  print_variable_and_value (print_name, sym, frame, stream, num_tabs);
  values_printed = 1;
}

/* Compile REGEXP into *REG, when given.  */

static void
prepare_reg (const char *regexp, std::optional<compiled_regex> *reg)
{
  if (regexp != nullptr)
    {
      int cflags = REG_NOSUB;
      cflags |= (case_sensitivity == case_sensitive_off ? REG_ICASE : 0);
      reg->emplace (regexp, cflags, _("Invalid regexp"));
    }
  else
    reg->reset ();
}

void
print_frame_local_vars (frame_info_ptr frame, bool quiet, const char *regexp,
			const char *t_regexp, int num_tabs,
			struct ui_file *stream)
{
  CORE_ADDR pc;
  if (!get_frame_pc_if_available (frame, &pc))
    {
      if (!quiet)
	vorn_printf (stream, _("PC unavailable, cannot determine locals.\n"));
      return;
    }

  const struct block *block = get_frame_block (frame, nullptr);
  if (block == nullptr)
    {
      if (!quiet)
	vorn_printf (stream, "No symbol table info available.\n");
      return;
    }

  print_variable_and_value_data cb_data;
  prepare_reg (regexp, &cb_data.preg);
  prepare_reg (t_regexp, &cb_data.treg);
  cb_data.frame_id = get_frame_id (frame);
  cb_data.num_tabs = 4 * num_tabs;
  cb_data.stream = stream;
  cb_data.values_printed = 0;

  {
    scoped_restore_selected_frame restore_selected_frame;
    select_frame (frame);
    iterate_over_block_local_vars (block, cb_data);
  }

  if (!cb_data.values_printed && !quiet)
    {
      if (regexp == nullptr && t_regexp == nullptr)
	vorn_printf (stream, _("No locals.\n"));
      else
	vorn_printf (stream, _("No matching locals.\n"));
    }
}

/* The options of "info locals" and "info args".  */
struct info_print_options
{
  bool quiet = false;
  std::string type_regexp;
};

static const vorn::option::option_def info_print_options_defs[] = {
  vorn::option::boolean_option_def<info_print_options> {
    "q",
    [] (info_print_options *opt) { return &opt->quiet; },
    nullptr,
    nullptr,
  },
  vorn::option::string_option_def<info_print_options> {
    "t",
    [] (info_print_options *opt) { return &opt->type_regexp; },
    nullptr,
    nullptr,
  },
};

static vorn::option::option_def_group
make_info_print_options_def_group (info_print_options *opts)
{
  return { { info_print_options_defs }, opts };
}

/* Parse the options of "info locals"/"info args" from *ARGS; the rest is
   the name pattern.  */

static void
extract_info_print_options (info_print_options *opts, const char **args)
{
  auto grp = make_info_print_options_def_group (opts);
  vorn::option::process_options
    (args, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, grp);
  if (*args != nullptr && **args == '\0')
    *args = nullptr;
}

static void
info_print_command_completer (struct cmd_list_element *ignore,
			      completion_tracker &tracker,
			      const char *text, const char *word)
{
  info_print_options opts;
  const auto group = make_info_print_options_def_group (&opts);
  if (vorn::option::complete_options
	(tracker, &text, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND,
	 group))
    return;
  const char *w = advance_to_expression_complete_word_point (tracker, text);
  symbol_completer (ignore, tracker, text, w);
}

void
info_locals_command (const char *args, int from_tty)
{
  info_print_options opts;
  extract_info_print_options (&opts, &args);
  print_frame_local_vars (get_selected_frame (_("No frame selected.")),
			  opts.quiet, args,
			  opts.type_regexp.empty ()
			    ? nullptr : opts.type_regexp.c_str (),
			  0, vorn_stdout);
}

static void
print_frame_arg_vars (frame_info_ptr frame, bool quiet, const char *regexp,
		      const char *t_regexp, struct ui_file *stream)
{
  CORE_ADDR pc;
  if (!get_frame_pc_if_available (frame, &pc))
    {
      if (!quiet)
	vorn_printf (stream, _("PC unavailable, cannot determine args.\n"));
      return;
    }

  struct symbol *func = get_frame_function (frame);
  if (func == nullptr)
    {
      if (!quiet)
	vorn_printf (stream, _("No symbol table info available.\n"));
      return;
    }

  print_variable_and_value_data cb_data;
  prepare_reg (regexp, &cb_data.preg);
  prepare_reg (t_regexp, &cb_data.treg);
  cb_data.frame_id = get_frame_id (frame);
  cb_data.num_tabs = 0;
  cb_data.stream = stream;
  cb_data.values_printed = 0;

  iterate_over_block_arg_vars (func->value_block (), cb_data);

  if (!cb_data.values_printed && !quiet)
    {
      if (regexp == nullptr && t_regexp == nullptr)
	vorn_printf (stream, _("No arguments.\n"));
      else
	vorn_printf (stream, _("No matching arguments.\n"));
    }
}

void
info_args_command (const char *args, int from_tty)
{
  info_print_options opts;
  extract_info_print_options (&opts, &args);
  print_frame_arg_vars (get_selected_frame (_("No frame selected.")),
			opts.quiet, args,
			opts.type_regexp.empty ()
			  ? nullptr : opts.type_regexp.c_str (),
			vorn_stdout);
}

/* Backtrace.  */

frame_info_ptr
trailing_outermost_frame (int count)
{
  vorn_assert (count > 0);
  frame_info_ptr trailing = get_current_frame ();
  frame_info_ptr current = trailing;
  while (current != nullptr && count--)
    {
      QUIT;
      current = get_prev_frame (current);
    }
  /* Both move out in step until the leading one runs out.  */
  while (current != nullptr)
    {
      QUIT;
      trailing = get_prev_frame (trailing);
      current = get_prev_frame (current);
    }
  return trailing;
}

static void
backtrace_command_1 (const frame_print_options &fp_opts,
		     const backtrace_cmd_options &bt_opts,
		     const char *count_exp, int from_tty)
{
  frame_info_ptr fi;
  int count;
  int py_start = 0, py_end = 0;
  enum ext_lang_bt_status result = EXT_LANG_BT_ERROR;

  if (!target_has_stack ())
    error (_("No stack."));

  if (count_exp != nullptr)
    {
      count = parse_and_eval_long (count_exp);
      if (count < 0)
	py_start = count;
      else
	{
	  py_start = 0;
	  py_end = count - 1;
	}
    }
  else
    {
      py_end = -1;
      count = -1;
    }

  frame_filter_flags flags = 0;
  if (bt_opts.full)
    flags |= PRINT_LOCALS;
  if (bt_opts.hide)
    flags |= PRINT_HIDE;

  if (!bt_opts.no_filters)
    {
      enum ext_lang_frame_args arg_type;
      flags |= PRINT_LEVEL | PRINT_FRAME_INFO | PRINT_ARGS;
      if (from_tty)
	flags |= PRINT_MORE_FRAMES;

      if (fp_opts.print_frame_arguments == print_frame_arguments_scalars)
	arg_type = CLI_SCALAR_VALUES;
      else if (fp_opts.print_frame_arguments == print_frame_arguments_all)
	arg_type = CLI_ALL_VALUES;
      else if (fp_opts.print_frame_arguments
	       == print_frame_arguments_presence)
	arg_type = CLI_PRESENCE;
      else if (fp_opts.print_frame_arguments == print_frame_arguments_none)
	arg_type = NO_VALUES;
      else
	vorn_assert_not_reached ("invalid print_frame_arguments");

      result = apply_ext_lang_frame_filter (get_current_frame (), flags,
					    arg_type, current_uiout,
					    py_start, py_end);
    }

  if (bt_opts.no_filters || result == EXT_LANG_BT_NO_FILTERS)
    {
      if (count_exp != nullptr && count < 0)
	{
	  fi = trailing_outermost_frame (-count);
	  count = -1;
	}
      else
	fi = get_current_frame ();

      frame_info_ptr last = nullptr;
      for (; fi != nullptr && count--; fi = get_prev_frame (fi))
	{
	  QUIT;
	  fi.prepare_reinflate ();
	  print_frame_info (fp_opts, fi, 1, LOCATION, 1, 0);
	  if ((flags & PRINT_LOCALS) != 0)
	    print_frame_local_vars (fi, false, nullptr, nullptr, 1,
				    vorn_stdout);
	  fi.reinflate ();
	  last = fi;
	}

      if (fi != nullptr && from_tty)
	vorn_printf (_("(More stack frames follow...)\n"));

      /* The reason the chain ended, when it ended in an error.  */
      if (fi == nullptr && last != nullptr)
	{
	  enum unwind_stop_reason reason
	    = get_frame_unwind_stop_reason (last);
	  if (reason >= UNWIND_FIRST_ERROR)
	    vorn_printf (_("Backtrace stopped: %s\n"),
			 frame_stop_reason_string (last));
	}
    }
}

/* The option groups of "backtrace".  */

static std::array<vorn::option::option_def_group, 3>
make_backtrace_options_def_group (frame_print_options *fp_opts,
				  backtrace_cmd_options *bt_cmd_opts,
				  set_backtrace_options *set_bt_opts)
{
  return {{
    { {frame_print_option_defs}, fp_opts },
    { {set_backtrace_option_defs}, set_bt_opts },
    { {backtrace_command_option_defs}, bt_cmd_opts }
  }};
}

/* Take the legacy qualifiers off *ARG; what follows starts the
   count.  */

static const char *
parse_backtrace_qualifiers (const char *arg, backtrace_cmd_options *bt_cmd_opts)
{
  while (true)
    {
      const char *save_arg = arg;
      std::string this_arg = extract_arg (&arg);
      if (this_arg.empty ())
	return arg;

      if (startswith ("no-filters", this_arg.c_str ()))
	{
	  if (bt_cmd_opts != nullptr)
	    bt_cmd_opts->no_filters = true;
	}
      else if (startswith ("full", this_arg.c_str ()))
	{
	  if (bt_cmd_opts != nullptr)
	    bt_cmd_opts->full = true;
	}
      else if (startswith ("hide", this_arg.c_str ()))
	{
	  if (bt_cmd_opts != nullptr)
	    bt_cmd_opts->hide = true;
	}
      else
	return save_arg;
    }
}

static void
backtrace_command (const char *arg, int from_tty)
{
  frame_print_options fp_opts = user_frame_print_options;
  backtrace_cmd_options bt_cmd_opts;
  set_backtrace_options set_bt_opts = user_set_backtrace_options;

  auto grp
    = make_backtrace_options_def_group (&fp_opts, &bt_cmd_opts, &set_bt_opts);
  vorn::option::process_options
    (&arg, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, grp);

  if (arg != nullptr)
    {
      arg = parse_backtrace_qualifiers (arg, &bt_cmd_opts);
      if (*arg == '\0')
	arg = nullptr;
    }

  /* The unwinder reads the settings from the global.  */
  scoped_restore restore_set_backtrace_options
    = make_scoped_restore (&user_set_backtrace_options, set_bt_opts);

  backtrace_command_1 (fp_opts, bt_cmd_opts, arg, from_tty);
}

static void
backtrace_command_completer (struct cmd_list_element *ignore,
			     completion_tracker &tracker,
			     const char *text, const char *word)
{
  const auto group
    = make_backtrace_options_def_group (nullptr, nullptr, nullptr);
  if (vorn::option::complete_options
	(tracker, &text, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND,
	 group))
    return;

  if (*text != '\0')
    {
      const char *p = skip_to_space (text);
      if (*p == '\0')
	{
	  static const char *const backtrace_cmd_qualifier_choices[] = {
	    "full", "no-filters", "hide", nullptr,
	  };
	  complete_on_enum (tracker, backtrace_cmd_qualifier_choices,
			    text, text);
	  if (tracker.have_completions ())
	    return;
	}
      else
	{
	  const char *cmd = parse_backtrace_qualifiers (text, nullptr);
	  tracker.advance_custom_word_point_by (cmd - text);
	  text = cmd;
	}
    }

  const char *word_point = advance_to_expression_complete_word_point (tracker,
								      text);
  expression_completer (ignore, tracker, text, word_point);
}

/* Frame selection.  */

const struct block *
get_selected_block (CORE_ADDR *addr_in_block)
{
  if (!has_stack_frames ())
    return nullptr;
  return get_frame_block (get_selected_frame (nullptr), addr_in_block);
}

/* The outermost of the frames whose stack address is ADDRESS.  */

static frame_info_ptr
find_frame_for_address (CORE_ADDR address)
{
  struct frame_id id = frame_id_build_wild (address);

  for (frame_info_ptr fid = get_current_frame (); fid != nullptr;
       fid = get_prev_frame (fid))
    if (id == get_frame_id (fid))
      {
	frame_info_ptr prev_frame;
	while (true)
	  {
	    prev_frame = get_prev_frame (fid);
	    if (prev_frame == nullptr || id != get_frame_id (prev_frame))
	      break;
	    fid = prev_frame;
	  }
	return fid;
      }
  return nullptr;
}

/* The innermost frame running function FUNCTION_NAME.  */

static frame_info_ptr
find_frame_for_function (const char *function_name)
{
  struct function_bounds
  {
    CORE_ADDR low, high;
  };

  vorn_assert (function_name != nullptr);
  frame_info_ptr frame = get_current_frame ();
  std::vector<symtab_and_line> sals
    = decode_line_with_current_source (function_name,
				       DECODE_LINE_FUNFIRSTLINE);
  std::vector<function_bounds> func_bounds (sals.size ());
  for (size_t i = 0; i < sals.size (); i++)
    {
      if (sals[i].pspace != current_program_space)
	func_bounds[i].low = func_bounds[i].high = 0;
      else if (sals[i].pc == 0
	       || find_pc_partial_function (sals[i].pc, nullptr,
					    &func_bounds[i].low,
					    &func_bounds[i].high) == 0)
	func_bounds[i].low = func_bounds[i].high = 0;
    }

  bool found = false;
  int level = 1;
  do
    {
      for (size_t i = 0; i < sals.size () && !found; i++)
	found = (get_frame_pc (frame) >= func_bounds[i].low
		 && get_frame_pc (frame) < func_bounds[i].high);
      if (!found)
	{
	  level = 1;
	  frame = find_relative_frame (frame, &level);
	}
    }
  while (!found && level == 0);

  if (!found)
    frame = nullptr;
  return frame;
}

/* The frame specifications shared by "frame", "select-frame" and "info
   frame"; FPTR is what each does with the frame it finds.  */

template <void (*FPTR) (frame_info_ptr fi, bool selected_frame_p)>
class frame_command_helper
{
public:
  static void level (const char *arg, int from_tty)
  {
    int level = value_as_long (parse_and_eval (arg));
    frame_info_ptr fid
      = find_relative_frame (get_current_frame (), &level);
    if (level != 0)
      error (_("No frame at level %s."), arg);
    FPTR (fid, false);
  }

  static void address (const char *arg, int from_tty)
  {
    CORE_ADDR addr = value_as_address (parse_and_eval (arg));
    frame_info_ptr fid = find_frame_for_address (addr);
    if (fid == nullptr)
      error (_("No frame at address %s."), arg);
    FPTR (fid, false);
  }

  static void view (const char *args, int from_tty)
  {
    if (args == nullptr)
      error (_("Missing address argument to view a frame"));

    vorn_argv argv (args);
    frame_info_ptr fid;
    if (argv.count () == 2)
      {
	CORE_ADDR addr[2];
	addr[0] = value_as_address (parse_and_eval (argv[0]));
	addr[1] = value_as_address (parse_and_eval (argv[1]));
	fid = create_new_frame (addr[0], addr[1]);
      }
    else
      {
	CORE_ADDR addr = value_as_address (parse_and_eval (argv[0]));
	fid = create_new_frame (addr, false);
      }
    FPTR (fid, false);
  }

  static void function (const char *arg, int from_tty)
  {
    if (arg == nullptr)
      error (_("Missing function name argument"));
    frame_info_ptr fid = find_frame_for_function (arg);
    if (fid == nullptr)
      error (_("No frame for function \"%s\"."), arg);
    FPTR (fid, false);
  }

  static void base_command (const char *arg, int from_tty)
  {
    if (arg == nullptr)
      FPTR (get_selected_frame (_("No stack.")), true);
    else
      level (arg, from_tty);
  }
};

static void
select_frame_command_core (frame_info_ptr fi, bool ignored)
{
  frame_info_ptr prev_frame = get_selected_frame ();
  select_frame (fi);
  if (get_selected_frame () != prev_frame)
    vorn::observers::user_selected_context_changed.notify
      (USER_SELECTED_FRAME);
}

static void
frame_command_core (frame_info_ptr fi, bool ignored)
{
  frame_info_ptr prev_frame = get_selected_frame ();
  select_frame (fi);
  if (get_selected_frame () != prev_frame)
    vorn::observers::user_selected_context_changed.notify
      (USER_SELECTED_FRAME);
  else
    print_selected_thread_frame (current_uiout, USER_SELECTED_FRAME);
}

static void info_frame_command_core (frame_info_ptr fi,
				     bool selected_frame_p);


static void
up_silently_base (const char *count_exp)
{
  int count = 1;
  if (count_exp != nullptr)
    count = parse_and_eval_long (count_exp);

  frame_info_ptr frame
    = find_relative_frame (get_selected_frame (_("No stack.")), &count);
  if (count != 0 && count_exp == nullptr)
    error (_("Initial frame selected; you cannot go up."));
  select_frame (frame);
}

static void
up_silently_command (const char *count_exp, int from_tty)
{
  up_silently_base (count_exp);
}

static void
up_command (const char *count_exp, int from_tty)
{
  up_silently_base (count_exp);
  vorn::observers::user_selected_context_changed.notify (USER_SELECTED_FRAME);
}

static void
down_silently_base (const char *count_exp)
{
  int count = -1;
  if (count_exp != nullptr)
    count = -parse_and_eval_long (count_exp);

  frame_info_ptr frame
    = find_relative_frame (get_selected_frame (_("No stack.")), &count);
  if (count != 0 && count_exp == nullptr)
    error (_("Bottom (innermost) frame selected; you cannot go down."));
  select_frame (frame);
}

static void
down_silently_command (const char *count_exp, int from_tty)
{
  down_silently_base (count_exp);
}

static void
down_command (const char *count_exp, int from_tty)
{
  down_silently_base (count_exp);
  vorn::observers::user_selected_context_changed.notify (USER_SELECTED_FRAME);
}

static void
frame_selection_by_function_completer (struct cmd_list_element *ignore,
				       completion_tracker &tracker,
				       const char *text, const char *word)
{
  collect_symbol_completion_matches (tracker, complete_symbol_mode::EXPRESSION,
				     symbol_name_match_type::EXPRESSION,
				     text, word);
}

/* The frame report.  */

static void
info_frame_command_core (frame_info_ptr fi, bool selected_frame_p)
{
  struct vornarch *arch = get_frame_arch (fi);
  CORE_ADDR frame_pc = 0;
  bool frame_pc_p = get_frame_pc_if_available (fi, &frame_pc);
  const char *pc_regname = (vornarch_pc_regnum (arch) >= 0
			    ? vornarch_register_name (arch,
						      vornarch_pc_regnum (arch))
			    : "pc");

  symtab_and_line sal = find_frame_sal (fi);
  struct symtab *s = sal.symtab;
  struct symbol *func = get_frame_function (fi);
  vorn::unique_xmalloc_ptr<char> func_only;
  const char *funname = nullptr;
  enum language funlang = language_unknown;
  if (func != nullptr)
    {
      funname = func->print_name ();
      funlang = func->language ();
      if (funlang == language_cplus)
	{
	  func_only = cp_remove_params (funname);
	  if (func_only != nullptr)
	    funname = func_only.get ();
	}
    }
  else if (frame_pc_p)
    {
      bound_minimal_symbol msymbol = lookup_minimal_symbol_by_pc (frame_pc);
      if (msymbol.minsym != nullptr)
	{
	  funname = msymbol.minsym->print_name ();
	  funlang = msymbol.minsym->language ();
	}
    }
  frame_info_ptr calling_frame_info = get_prev_frame (fi);

  if (selected_frame_p && frame_relative_level (fi) >= 0)
    vorn_printf (_("Stack level %d, frame at "), frame_relative_level (fi));
  else
    vorn_printf (_("Stack frame at "));
  vorn_puts (paspace_and_addr (arch, get_frame_base (fi)).c_str ());
  vorn_printf (":\n");
  vorn_printf (" %s = ", pc_regname);
  if (frame_pc_p)
    vorn_puts (paddress (arch, get_frame_pc (fi)));
  else
    fputs_styled ("<unavailable>", metadata_style.style (), vorn_stdout);

  current_uiout->wrap_hint (3);
  if (funname != nullptr)
    {
      vorn_printf (" in ");
      vorn_puts (funname);
    }
  current_uiout->wrap_hint (3);
  if (sal.symtab != nullptr)
    vorn_printf (" (%ps:%d)",
		 styled_string (file_name_style.style (),
				symtab_to_filename_for_display (sal.symtab)),
		 sal.line);
  vorn_puts ("; ");
  current_uiout->wrap_hint (4);
  vorn_printf ("saved %s = ", pc_regname);

  if (!frame_id_p (frame_unwind_caller_id (fi)))
    val_print_not_saved (vorn_stdout);
  else
    {
      try
	{
	  CORE_ADDR caller_pc = frame_unwind_caller_pc (fi);
	  vorn_puts (paddress (arch, caller_pc));
	}
      catch (const vorn_exception_error &ex)
	{
	  switch (ex.error)
	    {
	    case NOT_AVAILABLE_ERROR:
	      val_print_unavailable (vorn_stdout);
	      break;
	    case OPTIMIZED_OUT_ERROR:
	      val_print_not_saved (vorn_stdout);
	      break;
	    default:
	      fprintf_styled (vorn_stdout, metadata_style.style (),
			      _("<error: %s>"), ex.what ());
	      break;
	    }
	}
    }
  vorn_printf ("\n");

  if (calling_frame_info == nullptr)
    {
      enum unwind_stop_reason reason = get_frame_unwind_stop_reason (fi);
      if (reason != UNWIND_NO_REASON)
	vorn_printf (_(" Outermost frame: %s\n"),
		     frame_stop_reason_string (fi));
    }
  else if (get_frame_type (fi) == TAILCALL_FRAME)
    vorn_puts (" tail call frame");
  else if (get_frame_type (fi) == INLINE_FRAME)
    vorn_printf (" inlined into frame %d",
		 frame_relative_level (get_prev_frame (fi)));
  else
    {
      vorn_printf (" called by frame at ");
      vorn_puts (paspace_and_addr (arch, get_frame_base (calling_frame_info))
		   .c_str ());
    }
  if (get_next_frame (fi) != nullptr && calling_frame_info != nullptr)
    vorn_puts (",");
  current_uiout->wrap_hint (3);
  if (get_next_frame (fi) != nullptr)
    {
      vorn_printf (" caller of frame at ");
      vorn_puts (paspace_and_addr (arch, get_frame_base (get_next_frame (fi)))
		   .c_str ());
    }
  if (get_next_frame (fi) != nullptr || calling_frame_info != nullptr)
    vorn_puts ("\n");

  if (s != nullptr)
    vorn_printf (" source language %s.\n",
		 language_str (s->compunit ()->language ()));

  {
    CORE_ADDR arg_list = get_frame_args_address (fi);
    if (arg_list == 0)
      vorn_printf (" Arglist at unknown address.\n");
    else
      {
	vorn_printf (" Arglist at ");
	vorn_puts (paspace_and_addr (arch, arg_list).c_str ());
	vorn_printf (",");

	int numargs;
	if (!vornarch_frame_num_args_p (arch))
	  {
	    numargs = -1;
	    vorn_puts (" args: ");
	  }
	else
	  {
	    numargs = vornarch_frame_num_args (arch, fi);
	    vorn_assert (numargs >= 0);
	    if (numargs == 0)
	      vorn_puts (" no args.");
	    else if (numargs == 1)
	      vorn_puts (" 1 arg: ");
	    else
	      vorn_printf (" %d args: ", numargs);
	  }

	fi.prepare_reinflate ();
	print_frame_args (user_frame_print_options, func, fi, numargs,
			  vorn_stdout);
	fi.reinflate ();
	vorn_puts ("\n");
      }
  }
  {
    CORE_ADDR arg_list = get_frame_locals_address (fi);
    if (arg_list == 0)
      vorn_printf (" Locals at unknown address,");
    else
      {
	vorn_printf (" Locals at ");
	vorn_puts (paspace_and_addr (arch, arg_list).c_str ());
	vorn_printf (",");
      }
  }

  /* Where the caller's stack pointer is; the register list follows.  */
  bool need_nl = true;
  int sp_regnum = vornarch_sp_regnum (arch);
  if (sp_regnum >= 0)
    {
      struct value *value
	= frame_unwind_register_value (fi, sp_regnum);
      vorn_assert (value != nullptr);

      if (!value_optimized_out (value) && value_entirely_available (value))
	{
	  if (VALUE_LVAL (value) == not_lval)
	    {
	      enum bfd_endian byte_order = vornarch_byte_order (arch);
	      int sp_size = register_size (arch, sp_regnum);
	      CORE_ADDR sp
		= extract_unsigned_integer (value_contents_all (value).data (),
					    sp_size, byte_order);
	      vorn_printf (" Previous frame's sp is ");
	      vorn_puts (paddress (arch, sp));
	      vorn_printf ("\n");
	    }
	  else if (VALUE_LVAL (value) == lval_memory)
	    {
	      vorn_printf (" Previous frame's sp at ");
	      vorn_puts (paspace_and_addr (arch, value_address (value))
			   .c_str ());
	      vorn_printf ("\n");
	    }
	  else if (VALUE_LVAL (value) == lval_register)
	    vorn_printf (" Previous frame's sp in %s\n",
			 vornarch_register_name (arch, VALUE_REGNUM (value)));

	  release_value (value);
	  need_nl = false;
	}
    }

  int count = 0;
  int numregs = vornarch_num_cooked_regs (arch);
  for (int i = 0; i < numregs; i++)
    if (i != sp_regnum && vornarch_register_reggroup_p (arch, i, all_reggroup))
      {
	int optimized, unavailable, realnum, lval;
	CORE_ADDR addr;
	frame_register_unwind (fi, i, &optimized, &unavailable, &lval, &addr,
			       &realnum, nullptr);
	if (!optimized && !unavailable && lval == lval_memory)
	  {
	    if (count == 0)
	      vorn_puts (" Saved registers:\n ");
	    else
	      vorn_puts (",");
	    current_uiout->wrap_hint (1);
	    vorn_printf (" %s at ", vornarch_register_name (arch, i));
	    vorn_puts (paspace_and_addr (arch, addr).c_str ());
	    count++;
	  }
      }
  if (count || need_nl)
    vorn_puts ("\n");
}

/* Return.  */

void
return_command (const char *retval_exp, int from_tty)
{
  frame_info_ptr thisframe = get_selected_frame (_("No selected frame."));
  struct symbol *thisfun = get_frame_function (thisframe);
  struct vornarch *arch = get_frame_arch (thisframe);
  struct value *return_value = nullptr;
  struct value *function = nullptr;
  std::string query_prefix;

  if (get_frame_type (get_current_frame ()) == INLINE_FRAME)
    error (_("Can not force return from an inlined function."));

  /* Everything that can fail happens before a frame is popped.  */
  if (retval_exp != nullptr)
    {
      expression_up retval_expr = parse_expression (retval_exp);
      struct type *return_type = nullptr;

      return_value = evaluate_expression (retval_expr.get ());

      if (thisfun != nullptr)
	return_type = thisfun->type ()->target_type ();
      if (return_type == nullptr)
	{
	  if (retval_expr->first_opcode () != UNOP_CAST
	      && retval_expr->first_opcode () != UNOP_CAST_TYPE)
	    error (_("Return value type not available for selected "
		     "stack frame.\n"
		     "Please use an explicit cast of the value to return."));
	  return_type = value_type (return_value);
	}
      return_type = check_typedef (return_type);
      return_value = value_cast (return_type, return_value);

      if (value_lazy (return_value))
	value_fetch_lazy (return_value);

      if (thisfun != nullptr)
	function = read_var_value (thisfun, nullptr, thisframe);

      enum return_value_convention rv_conv = RETURN_VALUE_REGISTER_CONVENTION;
      if (return_type->code () == TYPE_CODE_VOID)
	return_value = nullptr;
      else if (thisfun != nullptr)
	{
	  if (is_nocall_function (check_typedef (value_type (function))))
	    query_prefix
	      = string_printf ("Function '%s' does not follow the target "
			       "calling convention.\n"
			       "If you continue, setting the return value "
			       "will probably lead to unpredictable "
			       "behaviors.\n",
			       thisfun->print_name ());

	  rv_conv = struct_return_convention (arch, function, return_type);
	  if (rv_conv == RETURN_VALUE_STRUCT_CONVENTION
	      || rv_conv == RETURN_VALUE_ABI_RETURNS_ADDRESS)
	    {
	      query_prefix = "The location at which to store the "
			     "function's return value is unknown.\n"
			     "If you continue, the return value "
			     "that you specified will be ignored.\n";
	      return_value = nullptr;
	    }
	}
    }

  if (from_tty)
    {
      int confirmed;
      if (thisfun == nullptr)
	confirmed = query (_("%sMake selected stack frame return now? "),
			   query_prefix.c_str ());
      else
	{
	  if (TYPE_NO_RETURN (thisfun->type ()))
	    warning (_("Function does not return normally to caller."));
	  confirmed = query (_("%sMake %s return now? "),
			     query_prefix.c_str (), thisfun->print_name ());
	}
      if (!confirmed)
	error (_("Not confirmed"));
    }

  frame_pop (get_selected_frame ());

  if (return_value != nullptr)
    {
      struct type *return_type = value_type (return_value);
      struct vornarch *cache_arch = get_current_regcache ()->arch ();
      vornarch_return_value (cache_arch, function, return_type,
			     get_current_regcache (), nullptr,
			     value_contents (return_value).data ());
    }

  /* A function the debugger called returns to where the call started.  */
  if (get_frame_type (get_current_frame ()) == DUMMY_FRAME)
    frame_pop (get_current_frame ());

  select_frame (get_current_frame ());
  if (from_tty)
    print_stack_frame (get_selected_frame (), 1, SRC_AND_LOC);
}

/* Frame apply.  */

static const std::array<vorn::option::option_def, 3> fr_qcs_flags_option_defs
  = vorn::option::make_qcs_option_defs
      (N_("Disables printing the frame location information."));

static std::array<vorn::option::option_def_group, 2>
make_frame_apply_options_def_group (qcs_flags *flags,
				    set_backtrace_options *set_bt_opts)
{
  return {{
    { {fr_qcs_flags_option_defs}, flags },
    { {set_backtrace_option_defs}, set_bt_opts },
  }};
}

static void
frame_apply_command_count (const char *which_command, const char *cmd,
			   int from_tty, frame_info_ptr trailing, int count)
{
  qcs_flags flags;
  set_backtrace_options set_bt_opts = user_set_backtrace_options;

  auto group = make_frame_apply_options_def_group (&flags, &set_bt_opts);
  vorn::option::process_options
    (&cmd, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, group);

  validate_flags_qcs (which_command, &flags);

  if (cmd == nullptr || *cmd == '\0')
    error (_("Please specify a command to apply on the selected frames"));

  scoped_restore_current_thread restore_fi_current_frame;
  scoped_restore restore_set_backtrace_options
    = make_scoped_restore (&user_set_backtrace_options, set_bt_opts);

  for (frame_info_ptr fi = trailing; fi && count--; fi = get_prev_frame (fi))
    {
      QUIT;
      select_frame (fi);
      try
	{
	  std::string cmd_result;
	  {
	    /* A command that changes the selection leaves no trace.  */
	    scoped_restore_current_thread restore_fi_current_frame;
	    execute_command_to_string (cmd_result, cmd, from_tty,
				       vorn_stdout->term_out ());
	  }
	  fi = get_selected_frame (_("frame apply "
				     "unable to get selected frame."));
	  if (!flags.silent || cmd_result.length () > 0)
	    {
	      if (!flags.quiet)
		print_stack_frame (fi, 1, LOCATION, 0);
	      vorn_printf ("%s", cmd_result.c_str ());
	    }
	}
      catch (const vorn_exception_error &ex)
	{
	  fi = get_selected_frame (_("frame apply "
				     "unable to get selected frame."));
	  if (!flags.silent)
	    {
	      if (!flags.quiet)
		print_stack_frame (fi, 1, LOCATION, 0);
	      if (flags.cont)
		vorn_printf ("%s\n", ex.what ());
	      else
		throw;
	    }
	}
    }
}

static void
frame_apply_completer (completion_tracker &tracker, const char *text)
{
  vorn::option::complete_options_and_command
    (tracker, text, make_frame_apply_options_def_group (nullptr, nullptr));
}

static void
frame_apply_level_cmd_completer (struct cmd_list_element *ignore,
				 completion_tracker &tracker,
				 const char *text, const char *)
{
  const char *cmd = text;

  number_or_range_parser levels (cmd);
  try
    {
      while (!levels.finished ())
	{
	  levels.get_number ();
	  cmd = levels.cur_tok ();
	}
    }
  catch (const vorn_exception_error &ex)
    {
      /* A seemingly negative number may be an option.  */
    }

  if (cmd == text)
    return;
  if (levels.finished () && cmd > text && cmd[-1] != ' ' && cmd[-1] != '\t')
    return;

  tracker.advance_custom_word_point_by (cmd - text);
  frame_apply_completer (tracker, cmd);
}

void
frame_apply_all_cmd_completer (struct cmd_list_element *ignore,
			       completion_tracker &tracker,
			       const char *text, const char *)
{
  frame_apply_completer (tracker, text);
}

static void
frame_apply_cmd_completer (struct cmd_list_element *ignore,
			   completion_tracker &tracker,
			   const char *text, const char *)
{
  const char *cmd = text;
  int count = get_number_trailer (&cmd, 0);
  if (count == 0)
    return;
  if (cmd > text && cmd[-1] != ' ' && cmd[-1] != '\t')
    return;
  tracker.advance_custom_word_point_by (cmd - text);
  frame_apply_completer (tracker, cmd);
}

static void
frame_apply_level_command (const char *cmd, int from_tty)
{
  if (!target_has_stack ())
    error (_("No stack."));

  bool level_found = false;
  const char *levels_str = cmd;
  number_or_range_parser levels (levels_str);

  while (!levels.finished ())
    {
      levels.get_number ();
      level_found = true;
      if (levels.in_range ())
	levels.skip_range ();
    }

  if (!level_found)
    error (_("Missing or invalid LEVEL... argument"));

  cmd = levels.cur_tok ();

  levels.init (levels_str);
  while (!levels.finished ())
    {
      int level_beg = levels.get_number ();
      int n_frames;
      if (levels.in_range ())
	{
	  n_frames = levels.end_value () - level_beg + 1;
	  levels.skip_range ();
	}
      else
	n_frames = 1;

      frame_info_ptr trailing = get_current_frame ();
      for (int i = 0; i < level_beg && trailing != nullptr; i++)
	{
	  QUIT;
	  trailing = get_prev_frame (trailing);
	}
      if (trailing != nullptr)
	frame_apply_command_count ("frame apply level", cmd, from_tty,
				   trailing, n_frames);
    }
}

static void
frame_apply_all_command (const char *cmd, int from_tty)
{
  if (!target_has_stack ())
    error (_("No stack."));
  frame_apply_command_count ("frame apply all", cmd, from_tty,
			     get_current_frame (), INT_MAX);
}

static void
frame_apply_command (const char *cmd, int from_tty)
{
  if (!target_has_stack ())
    error (_("No stack."));
  if (cmd == nullptr)
    error (_("Missing COUNT argument."));

  int count = get_number_trailer (&cmd, 0);
  if (count == 0)
    error (_("Invalid COUNT argument."));

  frame_info_ptr trailing;
  if (count < 0)
    {
      trailing = trailing_outermost_frame (-count);
      count = -1;
    }
  else
    trailing = get_current_frame ();

  frame_apply_command_count ("frame apply", cmd, from_tty, trailing, count);
}

static void
faas_command (const char *cmd, int from_tty)
{
  if (cmd == nullptr || *cmd == '\0')
    error (_("Please specify a command to apply on all frames"));
  std::string expanded = std::string ("frame apply all -s ") + cmd;
  execute_command (expanded.c_str (), from_tty);
}

/* Settings.  */

static void
show_disassemble_next_line (struct ui_file *file, int from_tty,
			    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Debugger's willingness to use "
		 "disassemble-next-line is %s.\n"),
	       value);
}

static cmd_list_element *frame_cmd_list;
static cmd_list_element *select_frame_cmd_list;
static cmd_list_element *info_frame_cmd_list;
static cmd_list_element *frame_apply_cmd_list;

/* Register the four frame-specification sub-commands of one command.  */

template <void (*FPTR) (frame_info_ptr, bool)>
static void
add_frame_specification_cmds (const char *prefix,
			      const char *const docs[4],
			      cmd_list_element **list,
			      bool *suppress_notification,
			      bool with_completer)
{
  using helper = frame_command_helper<FPTR>;
  std::string usage = std::string ("\nUsage: ") + prefix;
  struct
  {
    const char *name;
    cmd_simple_func_ftype *fun;
    const char *usage;
  } subcommands[] = {
    { "address", helper::address, " address STACK-ADDRESS" },
    { "view", helper::view, nullptr },
    { "function", helper::function, " function NAME" },
    { "level", helper::level, " level LEVEL" },
  };
  for (int i = 0; i < 4; i++)
    {
      std::string doc = docs[i];
      if (subcommands[i].usage != nullptr)
	doc += usage + subcommands[i].usage;
      else
	doc += usage + " view STACK-ADDRESS\n       " + prefix
	       + " view STACK-ADDRESS PC-ADDRESS";
      if (i == 2)
	doc = std::string (docs[i]);
      char *text = xstrdup (doc.c_str ());
      cmd_list_element *c
	= (suppress_notification != nullptr
	   ? add_cmd_suppress_notification (subcommands[i].name, class_stack,
					    subcommands[i].fun, text, list,
					    suppress_notification)
	   : add_cmd (subcommands[i].name, class_stack, subcommands[i].fun,
		      text, list));
      c->doc_allocated = 1;
      if (i == 2 && with_completer)
	set_cmd_completer (c, frame_selection_by_function_completer);
    }
}

void _initialize_stack ();
void
_initialize_stack ()
{
  add_com ("return", class_stack, return_command, _("\
Make selected stack frame return to its caller.\n\
Control remains in the debugger, but when you continue\n\
execution will resume in the frame above the one now selected.\n\
If an argument is given, it is an expression for the value to return."));

  add_com ("up", class_stack, up_command, _("\
Select and print stack frame that called this one.\n\
An argument says how many frames up to go."));
  add_com_suppress_notification ("up-silently", class_support,
				 up_silently_command, _("\
Same as the `up' command, but does not print anything.\n\
This is useful in command scripts."),
				 &cli_suppress_notification.user_selected_context);

  cmd_list_element *cmd = add_com ("down", class_stack, down_command, _("\
Select and print stack frame called by this one.\n\
An argument says how many frames down to go."));
  add_com_alias ("do", cmd, class_stack, 1);
  add_com_alias ("dow", cmd, class_stack, 1);
  add_com_suppress_notification ("down-silently", class_support,
				 down_silently_command, _("\
Same as the `down' command, but does not print anything.\n\
This is useful in command scripts."),
				 &cli_suppress_notification.user_selected_context);

  cmd_list_element *frame_cmd_el
    = add_prefix_cmd ("frame", class_stack,
		      &frame_command_helper<frame_command_core>::base_command,
		      _("\
Select and print a stack frame.\n\
With no argument, print the selected stack frame.  (See also \"info frame\").\n\
A single numerical argument specifies the frame to select."),
		      &frame_cmd_list, 1, &cmdlist);
  add_com_alias ("f", frame_cmd_el, class_stack, 1);

#define FRAME_APPLY_OPTION_HELP "\
Prints the frame location information followed by COMMAND output.\n\
\n\
By default, an error raised during the execution of COMMAND\n\
aborts \"frame apply\".\n\
\n\
Options:\n\
%OPTIONS%"

  const auto frame_apply_opts
    = make_frame_apply_options_def_group (nullptr, nullptr);

  static std::string frame_apply_cmd_help = vorn::option::build_help (_("\
Apply a command to a number of frames.\n\
Usage: frame apply COUNT [OPTION]... COMMAND\n\
With a negative COUNT argument, applies the command on outermost -COUNT frames.\n"
				  FRAME_APPLY_OPTION_HELP),
			       frame_apply_opts);

  cmd = add_prefix_cmd ("apply", class_stack, frame_apply_command,
			frame_apply_cmd_help.c_str (),
			&frame_apply_cmd_list, 1,
			&frame_cmd_list);
  set_cmd_completer_handle_brkchars (cmd, frame_apply_cmd_completer);

  static std::string frame_apply_all_cmd_help = vorn::option::build_help (_("\
Apply a command to all frames.\n\
\n\
Usage: frame apply all [OPTION]... COMMAND\n"
				  FRAME_APPLY_OPTION_HELP),
			       frame_apply_opts);

  cmd = add_cmd ("all", class_stack, frame_apply_all_command,
		 frame_apply_all_cmd_help.c_str (),
		 &frame_apply_cmd_list);
  set_cmd_completer_handle_brkchars (cmd, frame_apply_all_cmd_completer);

  static std::string frame_apply_level_cmd_help = vorn::option::build_help
    (_("\
Apply a command to a list of frames.\n\
\n\
Usage: frame apply level LEVEL... [OPTION]... COMMAND\n\
LEVEL is a space-separated list of levels of frames to apply COMMAND on.\n"
       FRAME_APPLY_OPTION_HELP),
     frame_apply_opts);

  cmd = add_cmd ("level", class_stack, frame_apply_level_command,
		 frame_apply_level_cmd_help.c_str (),
		 &frame_apply_cmd_list);
  set_cmd_completer_handle_brkchars (cmd, frame_apply_level_cmd_completer);

  cmd = add_com ("faas", class_stack, faas_command, _("\
Apply a command to all frames (ignoring errors and empty output).\n\
Usage: faas [OPTION]... COMMAND\n\
shortcut for 'frame apply all -s [OPTION]... COMMAND'\n\
See \"help frame apply all\" for available options."));
  set_cmd_completer_handle_brkchars (cmd, frame_apply_all_cmd_completer);

  static const char *const frame_docs[4] = {
    N_("Select and print a stack frame by stack address."),
    N_("View a stack frame that might be outside the current backtrace."),
    N_("Select and print a stack frame by function name.\n\
Usage: frame function NAME\n\
\n\
The innermost frame that visited function NAME is selected."),
    N_("Select and print a stack frame by level."),
  };
  add_frame_specification_cmds<frame_command_core>
    ("frame", frame_docs, &frame_cmd_list, nullptr, true);

  cmd = add_prefix_cmd_suppress_notification
    ("select-frame", class_stack,
     &frame_command_helper<select_frame_command_core>::base_command, _("\
Select a stack frame without printing anything.\n\
A single numerical argument specifies the frame to select."),
     &select_frame_cmd_list, 1, &cmdlist,
     &cli_suppress_notification.user_selected_context);

  static const char *const select_frame_docs[4] = {
    N_("Select a stack frame by stack address."),
    N_("Select a stack frame that might be outside the current backtrace."),
    N_("Select a stack frame by function name.\n\
Usage: select-frame function NAME"),
    N_("Select a stack frame by level."),
  };
  add_frame_specification_cmds<select_frame_command_core>
    ("select-frame", select_frame_docs, &select_frame_cmd_list,
     &cli_suppress_notification.user_selected_context, true);

  const auto backtrace_opts
    = make_backtrace_options_def_group (nullptr, nullptr, nullptr);

  static std::string backtrace_help
    = vorn::option::build_help (_("\
Print backtrace of all stack frames, or innermost COUNT frames.\n\
Usage: backtrace [OPTION]... [QUALIFIER]... [COUNT | -COUNT]\n\
\n\
Options:\n\
%OPTIONS%\n\
\n\
For backward compatibility, the following qualifiers are supported:\n\
\n\
   full       - same as -full option.\n\
   no-filters - same as -no-filters option.\n\
   hide       - same as -hide.\n\
\n\
With a negative COUNT, print outermost -COUNT frames."),
				backtrace_opts);

  cmd_list_element *backtrace_cmd
    = add_com ("backtrace", class_stack, backtrace_command,
	       backtrace_help.c_str ());
  set_cmd_completer_handle_brkchars (backtrace_cmd,
				     backtrace_command_completer);

  add_com_alias ("bt", backtrace_cmd, class_stack, 0);
  add_com_alias ("where", backtrace_cmd, class_stack, 0);
  cmd_list_element *info_stack_cmd
    = add_info ("stack", backtrace_command,
		_("Backtrace of the stack, or innermost COUNT frames."));
  add_info_alias ("s", info_stack_cmd, 1);

  cmd_list_element *info_frame_cmd_el
    = add_prefix_cmd ("frame", class_info,
		      &frame_command_helper<info_frame_command_core>
			::base_command,
		      _("All about the selected stack frame.\n\
With no arguments, displays information about the currently selected stack\n\
frame.  Alternatively a frame specification may be provided (See \"frame\")\n\
the information is then printed about the specified frame."),
		      &info_frame_cmd_list, 1, &infolist);
  add_info_alias ("f", info_frame_cmd_el, 1);

  static const char *const info_frame_docs[4] = {
    N_("Print information about a stack frame selected by stack address."),
    N_("Print information about a stack frame outside the current "
       "backtrace."),
    N_("Print information about a stack frame selected by function name.\n\
Usage: info frame function NAME"),
    N_("Print information about a stack frame selected by level."),
  };
  add_frame_specification_cmds<info_frame_command_core>
    ("info frame", info_frame_docs, &info_frame_cmd_list, nullptr, false);

  cmd = add_info ("locals", info_locals_command,
		  info_print_args_help (_("\
All local variables of current stack frame or those matching REGEXPs.\n\
Usage: info locals [-q] [-t TYPEREGEXP] [NAMEREGEXP]\n\
Prints the local variables of the current stack frame.\n"),
					_("local variables"),
					false));
  set_cmd_completer_handle_brkchars (cmd, info_print_command_completer);
  cmd = add_info ("args", info_args_command,
		  info_print_args_help (_("\
All argument variables of current stack frame or those matching REGEXPs.\n\
Usage: info args [-q] [-t TYPEREGEXP] [NAMEREGEXP]\n\
Prints the argument variables of the current stack frame.\n"),
					_("argument variables"),
					false));
  set_cmd_completer_handle_brkchars (cmd, info_print_command_completer);

  /* The frame printing options as settings.  */
  vorn::option::add_setshow_cmds_for_options
    (class_stack, &user_frame_print_options, frame_print_option_defs,
     &setprintlist, &showprintlist);

  add_setshow_boolean_cmd ("frame-arguments", no_class,
			   &user_frame_print_options.print_raw_frame_arguments,
			   _("\
Set whether to print frame arguments in raw form."), _("\
Show whether to print frame arguments in raw form."), _("\
If set, frame arguments are printed in raw form, bypassing any\n\
pretty-printers for that value."),
			   nullptr, nullptr,
			   &setprintrawlist, &showprintrawlist);
  deprecate_cmd (lookup_cmd_exact ("frame-arguments", setprintrawlist),
		 "set print raw-frame-arguments");

  add_setshow_auto_boolean_cmd ("disassemble-next-line", class_stack,
				&disassemble_next_line, _("\
Set whether to disassemble next source line or insn when execution stops."),
				_("\
Show whether to disassemble next source line or insn when execution stops."),
				_("\
If ON, the debugger displays disassembly of the next source line, in addition\n\
to displaying the source line itself.  If the next source line cannot\n\
be displayed (e.g., source is unavailable or there's no line info), the\n\
debugger will display disassembly of the next instruction instead of\n\
showing the source line.\n\
If AUTO, the debugger will display disassembly of the next instruction only\n\
if the source line cannot be displayed.\n\
If OFF (which is the default), the debugger will not display disassembly\n\
of the next source line."),
				nullptr, show_disassemble_next_line,
				&setlist, &showlist);
  disassemble_next_line = AUTO_BOOLEAN_FALSE;
}
