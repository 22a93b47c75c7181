// The MI stack commands: frame lists, depth, arguments and locals of
// frames, and the selection and description of a frame.

#include "vorn/defs.h"

#include "vorn/block.h"
#include "vorn/extension.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/mi/mi-cmds.h"
#include "vorn/mi/mi-getopt.h"
#include "vorn/mi/mi-parse.h"
#include "vorn/parse.h"
#include "vorn/stack.h"
#include "vorn/symtab.h"
#include "vorn/typeprint.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

// Walks the stack from the innermost frame outward and reports frames, their depth, or their
// arguments and locals. The listing commands parse their options, then offer the job to the
// extension language's frame filters, and run the built-in listing when that step declines.
// Filters take part once -enable-frame-filters has set a static flag that nothing here clears. For
// variables, list_args_or_locals walks the blocks of a frame and hands each chosen symbol to
// list_arg_or_local, which writes its fields. The range commands start from the current frame, the
// locals and variables commands use the selected one.
enum what_to_list { locals, arguments, all };

/* Whether the frame filters are tried first.  */
static bool frame_filters = false;

void
mi_cmd_enable_frame_filters (const char *command, const char *const *argv,
			     int argc)
{
  if (argc != 0)
    error (_("-enable-frame-filters: no arguments allowed"));
  frame_filters = true;
}

/* A number of a frame range or depth; text that is no number reads as
   0.  */
static int
mi_atoi (const char *text)
{
  // strtol stops at the first character that does not fit, so "12x" gives 12. "-1" gives -1, which
  // the callers take as no limit.
  return (int) strtol (text, nullptr, 10);
}

/* The frame FRAME_LOW levels out from the innermost one, or the
   innermost frame for -1; PREFIX names the command in the error.  */
static frame_info_ptr
walk_to_frame_low (int frame_low, const char *prefix)
{
  frame_info_ptr fi;
  int i;

  // For -1 or 0 the condition fails at once and the innermost frame is kept. On a stack of 3
  // frames, 2 ends on the outermost frame, while 3 steps past it and leaves fi null.
  for (i = 0, fi = get_current_frame ();
       fi != nullptr && i < frame_low;
       i++, fi = get_prev_frame (fi))
    ;

  // A start beyond the stack is an error, whereas a FRAME_HIGH beyond it just lets the caller's
  // listing end at the last frame.
  if (fi == nullptr)
    error (_("%s: Not enough frames in stack."), prefix);

  return fi;
}

/* Whether the frame filters did the job (or failed); false when the
   built-in listing is to be produced.  */
static bool
frame_filters_done (bool raw_arg, frame_info_ptr frame, int flags,
		    enum print_values print_values, int frame_low,
		    int frame_high)
{
  if (raw_arg || !frame_filters)
    return false;

  // Any level other than all or simple values becomes NO_VALUES.
  enum ext_lang_frame_args args_type
    = (print_values == PRINT_ALL_VALUES ? MI_PRINT_ALL_VALUES
       : print_values == PRINT_SIMPLE_VALUES ? MI_PRINT_SIMPLE_VALUES
       : NO_VALUES);
  enum ext_lang_bt_status result
    = apply_ext_lang_frame_filter (frame, flags, args_type, current_uiout,
				   frame_low, frame_high);
  // A failed filter also counts as done: it was given current_uiout and may have written part of
  // the result, which a built-in listing would then repeat.
  return result != EXT_LANG_BT_NO_FILTERS;
}

void
mi_cmd_stack_list_frames (const char *command, const char *const *argv,
			  int argc)
{
  int frame_low;
  int frame_high;
  frame_info_ptr fi;
  bool raw_arg = false;
  int oind = 0;
  enum opt
  {
    NO_FRAME_FILTERS
  };
  static const struct mi_opt opts[] =
    {
      {"-no-frame-filters", NO_FRAME_FILTERS, 0},
      { 0, 0, 0 }
    };

  while (1)
    {
      const char *oarg;
      int opt = mi_getopt ("-stack-list-frames", argc, argv,
			   opts, &oind, &oarg);
      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case NO_FRAME_FILTERS:
	  raw_arg = true;
	  break;
	}
    }

  // The range is given whole or not at all; a lone FRAME_LOW is refused.
  if (argc - oind != 0 && argc - oind != 2)
    error (_("-stack-list-frames: Usage: [--no-frame-filters] "
	     "[FRAME_LOW FRAME_HIGH]"));

  if (argc - oind == 2)
    {
      frame_low = mi_atoi (argv[0 + oind]);
      frame_high = mi_atoi (argv[1 + oind]);
    }
  else
    {
      // -1 in both marks an open range, from the innermost frame to the outermost.
      frame_low = -1;
      frame_high = -1;
    }

  // Found before the list is opened, so a FRAME_LOW that is too large fails without leaving an
  // empty "stack" behind.
  fi = walk_to_frame_low (frame_low, "-stack-list-frames");

  ui_out_emit_list list_emitter (current_uiout, "stack");

  // The -1 marker is no frame level, so the start is passed as 0; FRAME_HIGH keeps its -1.
  if (frame_filters_done (raw_arg, fi, PRINT_LEVEL | PRINT_FRAME_INFO,
			  PRINT_NO_VALUES, frame_low < 0 ? 0 : frame_low,
			  frame_high))
    return;

  /* Only FRAME_HIGH limits the walk; -1 goes to the outermost frame.  */
  for (int i = frame_low < 0 ? 0 : frame_low;
       fi != nullptr && (i <= frame_high || frame_high == -1);
       i++, fi = get_prev_frame (fi))
    {
      // Lets the user interrupt a long walk, such as one through a deep recursion.
      QUIT;
      // The loop counter starts at the level where fi already stands, and both ends count: the
      // range 2 4 prints levels 2, 3 and 4.
      print_frame_info (user_frame_print_options, fi, 1, LOC_AND_ADDRESS,
			0, 0);
    }
}

void
mi_cmd_stack_info_depth (const char *command, const char *const *argv,
			 int argc)
{
  int frame_high;
  int i;
  frame_info_ptr fi;

  if (argc > 1)
    error (_("-stack-info-depth: Usage: [MAX_DEPTH]"));

  if (argc == 1)
    frame_high = mi_atoi (argv[0]);
  else
    frame_high = -1;

  // The walk counts the frames it passes and stops at the limit. With 10 frames and MAX_DEPTH 3 it
  // ends with i at 3, so the answer is the smaller of the two numbers.
  for (i = 0, fi = get_current_frame ();
       fi != nullptr && (i < frame_high || frame_high == -1);
       i++, fi = get_prev_frame (fi))
    QUIT;

  current_uiout->field_signed ("depth", i);
}

/* Write one argument or local ARG.  */
static void
list_arg_or_local (const struct frame_arg *arg, enum what_to_list what,
		   enum print_values values, int skip_unavailable)
{
  struct ui_out *uiout = current_uiout;

  // A value and an error exclude each other, but both may be missing.
  vorn_assert (!arg->val || !arg->error);
  // Simple values admit every combination, because list_args_or_locals reads nothing for a type
  // that is not simple.
  vorn_assert ((values == PRINT_NO_VALUES && arg->val == nullptr
		&& arg->error == nullptr)
	       || values == PRINT_SIMPLE_VALUES
	       || (values == PRINT_ALL_VALUES
		   && (arg->val != nullptr || arg->error != nullptr)));
  vorn_assert (arg->entry_kind == print_entry_values_no
	       || (arg->entry_kind == print_entry_values_only
		   && (arg->val || arg->error)));

  // This comes before a tuple is opened, so a skipped variable leaves no empty record. A variable
  // whose read failed has an error and no val, and is therefore still listed.
  if (skip_unavailable && arg->val != nullptr
      && (value_entirely_unavailable (arg->val)
	  /* A scalar object that does not have all bits available is
	     also considered unavailable, because all bits contribute to
	     its representation.  */
	  || (val_print_scalar_type_p (value_type (arg->val))
	      && !value_bytes_available (arg->val,
					 value_embedded_offset (arg->val),
					 value_type (arg->val)->length ()))))
    return;

  // A bare name needs no tuple. One is opened when values or types were asked for, and in the
  // combined listing, where "arg" can follow the name. It closes when the function returns.
  vorn::optional<ui_out_emit_tuple> tuple_emitter;
  if (values != PRINT_NO_VALUES || what == all)
    tuple_emitter.emplace (uiout, nullptr);

  string_file stb;

  stb.puts (arg->sym->print_name ());
  // The current value and the value at function entry can both be listed for one symbol; the
  // suffix tells them apart.
  if (arg->entry_kind == print_entry_values_only)
    stb.puts ("@entry");
  // The same buffer is filled again for the type and the value, which relies on field_stream
  // leaving it empty.
  uiout->field_stream ("name", stb);

  if (what == all && arg->sym->is_argument ())
    uiout->field_signed ("arg", 1);

  if (values == PRINT_SIMPLE_VALUES)
    {
      check_typedef (arg->sym->type ());
      // The show level of -1 prints a struct by its name, without its members.
      type_print (arg->sym->type (), "", &stb, -1);
      uiout->field_stream ("type", stb);
    }

  // Under simple values a type that is not simple has neither, so its record ends after the type.
  if (arg->val || arg->error)
    {
      if (arg->error)
	stb.printf (_("<error reading variable: %s>"), arg->error.get ());
      else
	{
	  // An error while printing becomes part of the value text, so that one unreadable variable
	  // does not end the whole listing. Text already put in stb stays in front of the message.
	  try
	    {
	      struct value_print_options opts;

	      get_no_prettyformat_print_options (&opts);
	      // Follow references, so that the value referred to is printed as well.
	      opts.deref_ref = 1;
	      common_val_print (arg->val, &stb, 0, &opts,
				language_def (arg->sym->language ()));
	    }
	  catch (const vorn_exception_error &except)
	    {
	      stb.printf (_("<error reading variable: %s>"),
			  except.what ());
	    }
	}
      uiout->field_stream ("value", stb);
    }
}

/* List the arguments, locals or both of frame FI, with VALUES.  */
static void
list_args_or_locals (const frame_print_options &fp_opts,
		     enum what_to_list what, enum print_values values,
		     frame_info_ptr fi, int skip_unavailable)
{
  const struct block *block;
  struct symbol *sym;
  struct block_iterator iter;
  const char *name_of_result;
  struct ui_out *uiout = current_uiout;

  // Without block information this is null; the loop below is then skipped and the list comes out
  // empty.
  block = get_frame_block (fi, 0);

  switch (what)
    {
    case locals:
      name_of_result = "locals";
      break;
    case arguments:
      name_of_result = "args";
      break;
    case all:
      name_of_result = "variables";
      break;
    default:
      internal_error ("unexpected what_to_list: %d", (int) what);
    }

  ui_out_emit_list list_emitter (uiout, name_of_result);

  // From the innermost scope outward: a local that hides another of the same name is listed first,
  // and the hidden one follows.
  while (block != nullptr)
    {
      ALL_BLOCK_SYMBOLS (block, iter, sym)
	{
	  int print_me = 0;

	  switch (sym->aclass ())
	    {
	    // A class that is not named below is left out as well.
	    default:
	    case LOC_UNDEF:	/* catches errors        */
	    case LOC_CONST:	/* constant              */
	    case LOC_TYPEDEF:	/* local typedef         */
	    case LOC_LABEL:	/* local label           */
	    case LOC_BLOCK:	/* local function        */
	    case LOC_CONST_BYTES:	/* loc. byte seq.        */
	    case LOC_UNRESOLVED:	/* unresolved static     */
	    case LOC_OPTIMIZED_OUT:	/* optimized out         */
	      print_me = 0;
	      break;

	    case LOC_ARG:	/* argument              */
	    case LOC_REF_ARG:	/* reference arg         */
	    case LOC_REGPARM_ADDR:	/* indirect register arg */
	    case LOC_LOCAL:	/* stack local           */
	    case LOC_STATIC:	/* static                */
	    case LOC_REGISTER:	/* register              */
	    case LOC_COMPUTED:	/* computed location     */
	      // The class alone does not tell arguments from locals, since an argument can also live
	      // in a register or at a computed location. The symbol's own argument mark decides.
	      if (what == all)
		print_me = 1;
	      else if (what == locals)
		print_me = !sym->is_argument ();
	      else
		print_me = sym->is_argument ();
	      break;
	    }
	  if (print_me)
	    {
	      struct symbol *sym2;
	      struct frame_arg arg, entryarg;

	      // A block can hold more than one symbol for an argument, so the name is looked up again,
	      // and the symbol found there is the one that is read and shown.
	      if (sym->is_argument ())
		sym2 = (lookup_symbol_search_name
			(sym->search_name (), block, VAR_DOMAIN).symbol);
	      else
		sym2 = sym;
	      vorn_assert (sym2 != nullptr);

	      // Both records start empty and without an entry value. Unless read_frame_arg changes
	      // entryarg, its kind stays as set here and it is not listed.
	      arg.sym = sym2;
	      arg.entry_kind = print_entry_values_no;
	      entryarg.sym = sym2;
	      entryarg.entry_kind = print_entry_values_no;

	      switch (values)
		{
		case PRINT_SIMPLE_VALUES:
		  // The braces of this test reach into the next case. A simple type falls through to the
		  // read it shares with PRINT_ALL_VALUES, any other type skips to the break, and
		  // PRINT_ALL_VALUES enters below the test, so it reads regardless of type.
		  if (mi_simple_type_p (sym2->type ()))
		    {
		case PRINT_ALL_VALUES:
		  // An argument may have an entry value besides its current one, so both records are
		  // passed; a local fills just the first.
		  if (sym->is_argument ())
		    read_frame_arg (fp_opts, sym2, fi, &arg, &entryarg);
		  else
		    read_frame_local (sym2, fi, &arg);
		    }
		  break;
		case PRINT_NO_VALUES:
		  break;
		}

	      // The first record is dropped when it stands for an entry value only, the second when
	      // there is no entry value, so one argument can give two entries.
	      if (arg.entry_kind != print_entry_values_only)
		list_arg_or_local (&arg, what, values, skip_unavailable);
	      if (entryarg.entry_kind != print_entry_values_no)
		list_arg_or_local (&entryarg, what, values, skip_unavailable);
	    }
	}

      // The block that carries the function is the last one wanted. Its superblocks hold
      // file-level symbols, which are no locals of the frame.
      if (block->function ())
	break;
      else
	block = block->superblock ();
    }
}

void
mi_cmd_stack_list_args (const char *command, const char *const *argv,
			int argc)
{
  int frame_low;
  int frame_high;
  frame_info_ptr fi;
  enum print_values print_values;
  struct ui_out *uiout = current_uiout;
  bool raw_arg = false;
  int oind = 0;
  int skip_unavailable = 0;
  enum opt
  {
    NO_FRAME_FILTERS,
    SKIP_UNAVAILABLE,
  };
  static const struct mi_opt opts[] =
    {
      {"-no-frame-filters", NO_FRAME_FILTERS, 0},
      {"-skip-unavailable", SKIP_UNAVAILABLE, 0},
      { 0, 0, 0 }
    };

  while (1)
    {
      const char *oarg;
      // PRINT_VALUES may itself begin with dashes, as in --all-values. Unknown options are
      // therefore let through, and the word stays at argv[oind] as the first operand.
      int opt = mi_getopt_allow_unknown ("-stack-list-args", argc, argv,
					 opts, &oind, &oarg);

      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case NO_FRAME_FILTERS:
	  raw_arg = true;
	  break;
	case SKIP_UNAVAILABLE:
	  skip_unavailable = 1;
	  break;
	}
    }

  if (argc - oind != 1 && argc - oind != 3)
    error (_("-stack-list-arguments: Usage: "
	     "[--no-frame-filters] [--skip-unavailable] "
	     "PRINT_VALUES [FRAME_LOW FRAME_HIGH]"));

  if (argc - oind == 3)
    {
      // argv[oind] is PRINT_VALUES, so the range starts one place later.
      frame_low = mi_atoi (argv[1 + oind]);
      frame_high = mi_atoi (argv[2 + oind]);
    }
  else
    {
      frame_low = -1;
      frame_high = -1;
    }

  print_values = mi_parse_print_values (argv[oind]);

  fi = walk_to_frame_low (frame_low, "-stack-list-arguments");

  ui_out_emit_list list_emitter (uiout, "stack-args");

  if (frame_filters_done (raw_arg, fi, PRINT_LEVEL | PRINT_ARGS,
			  print_values, frame_low < 0 ? 0 : frame_low,
			  frame_high))
    return;

  for (int i = frame_low < 0 ? 0 : frame_low;
       fi != nullptr && (i <= frame_high || frame_high == -1);
       i++, fi = get_prev_frame (fi))
    {
      QUIT;
      ui_out_emit_tuple tuple_emitter (uiout, "frame");
      // i is the true frame level, since the loop starts at FRAME_LOW and not at 0.
      uiout->field_signed ("level", i);
      list_args_or_locals (user_frame_print_options,
			   arguments, print_values, fi, skip_unavailable);
    }
}

/* -stack-list-locals and -stack-list-variables: WHAT of the selected
   frame.  */
static void
stack_list_locals_or_variables (const char *prefix, enum what_to_list what,
				int flags, const char *const *argv, int argc)
{
  frame_info_ptr frame;
  bool raw_arg = false;
  enum print_values print_value;
  int oind = 0;
  int skip_unavailable = 0;

  // A single argument has to be PRINT_VALUES, so there are no options to look for.
  if (argc > 1)
    {
      enum opt
      {
	NO_FRAME_FILTERS,
	SKIP_UNAVAILABLE,
      };
      static const struct mi_opt opts[] =
	{
	  {"-no-frame-filters", NO_FRAME_FILTERS, 0},
	  {"-skip-unavailable", SKIP_UNAVAILABLE, 0},
	  { 0, 0, 0 }
	};

      // argc - 1 hides the last word from mi_getopt. For "--skip-unavailable --all-values" argc is
      // 2, one word is parsed, oind ends at 1, and 2 - 1 leaves the one operand required below.
      while (1)
	{
	  const char *oarg;
	  /* Don't parse 'print-values' as an option.  */
	  int opt = mi_getopt (prefix, argc - 1, argv, opts, &oind, &oarg);

	  if (opt < 0)
	    break;
	  switch ((enum opt) opt)
	    {
	    case NO_FRAME_FILTERS:
	      raw_arg = true;
	      break;
	    case SKIP_UNAVAILABLE:
	      skip_unavailable = 1;
	      break;
	    }
	}
    }

  if (argc - oind != 1)
    error (_("%s: Usage: [--no-frame-filters] [--skip-unavailable] "
	     "PRINT_VALUES"), prefix);

  frame = get_selected_frame (nullptr);
  print_value = mi_parse_print_values (argv[oind]);

  // The range 0 to 0 confines the filters to the one frame passed in.
  if (frame_filters_done (raw_arg, frame, flags, print_value, 0, 0))
    return;

  list_args_or_locals (user_frame_print_options, what, print_value, frame,
		       skip_unavailable);
}

void
mi_cmd_stack_list_locals (const char *command, const char *const *argv,
			  int argc)
{
  stack_list_locals_or_variables ("-stack-list-locals", locals,
				  PRINT_LEVEL | PRINT_LOCALS, argv, argc);
}

void
mi_cmd_stack_list_variables (const char *command, const char *const *argv,
			     int argc)
{
  stack_list_locals_or_variables ("-stack-list-variables", all,
				  PRINT_LEVEL | PRINT_ARGS | PRINT_LOCALS,
				  argv, argc);
}

void
mi_cmd_stack_select_frame (const char *command, const char *const *argv,
			   int argc)
{
  if (argc == 0 || argc > 1)
    error (_("-stack-select-frame: Usage: FRAME_SPEC"));

  // The argument is evaluated once as an expression, and the same value is read first as a level
  // and then as an address.
  struct value *val = parse_and_eval (argv[0]);
  LONGEST level = value_as_long (val);

  /* A level first: the frame that many levels out (or in).  */
  int count = (int) level;
  // count comes back as the distance that could not be covered. On a stack of 5 frames, 3 leaves 0
  // and is accepted, while 9 leaves a remainder and is tried as an address.
  frame_info_ptr fid = find_relative_frame (get_current_frame (), &count);
  if (count == 0)
    {
      select_frame (fid);
      return;
    }

  /* Otherwise the stack address of a frame.  */
  CORE_ADDR stack_addr = value_as_address (val);
  // A wild id holds the stack address alone, so the comparison below does not look at the code
  // address.
  frame_id id = frame_id_build_wild (stack_addr);

  for (frame_info_ptr fi = get_current_frame ();
       fi != nullptr;
       fi = get_prev_frame (fi))
    {
      if (id == get_frame_id (fi))
	{
	  frame_info_ptr prev_frame;

	  // Neighbouring frames can share a stack address and thus all match; go on to the outermost
	  // of them.
	  while (1)
	    {
	      prev_frame = get_prev_frame (fi);
	      if (prev_frame == nullptr
		  || !(id == get_frame_id (prev_frame)))
		break;
	      fi = prev_frame;
	    }
	  select_frame (fi);
	  return;
	}
    }

  // No frame on the stack has this address, so one is made there, with a code address of 0.
  select_frame (create_new_frame (stack_addr, 0));
}

void
mi_cmd_stack_info_frame (const char *command, const char *const *argv,
			 int argc)
{
  if (argc > 0)
    error (_("-stack-info-frame: No arguments allowed"));

  print_frame_info (user_frame_print_options,
		    get_selected_frame (nullptr), 1, LOC_AND_ADDRESS, 0, 1);
}
