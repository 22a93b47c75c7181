// Backtraces rewritten by frame filters written in Python: the package
// gives the filtered sequence of decorated frames, printed here in the
// CLI form of backtrace or the field form of the machine interface.

#include "vorn/python/python-internal.h"

#include <unordered_set>

#include "vorn/annotate.h"
#include "vorn/block.h"
#include "vorn/cli/cli-style.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/source.h"
#include "vorn/stack.h"
#include "vorn/symtab.h"
#include "vorn/typeprint.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"

// Turns the frame sequence produced by Python frame filters into backtrace output, as CLI text or
// as nested fields for the machine interface. vornpy_apply_frame_filter enters Python, obtains an
// iterator from the filter package and passes each decorated frame to py_print_frame, which calls
// itself for elided frames. Arguments and locals take the same path: an iterator from the
// decorator, then a name, symbol and optional value from each item, with the debugger reading
// whatever value the item leaves out. A helper that fails in a Python call leaves the Python error
// pending and returns EXT_LANG_BT_ERROR, so the outermost loop can report it and go on. One set of
// already printed levels is shared by the whole backtrace, including the recursive calls.
enum mi_print_types
{
  MI_PRINT_ARGS,
  MI_PRINT_LOCALS
};

/* The frames whose level was printed, so that a frame met again (as an
   elided frame) prints none.  */
typedef std::unordered_set<const void *> levels_printed_set;

/* Call the "symbol" method of OBJ: the name to print in *NAME, and the
   symbol (or none), its block and its language.  */

static enum ext_lang_bt_status
extract_sym (PyObject *obj, vorn::unique_xmalloc_ptr<char> *name,
	     struct symbol **sym, const struct block **sym_block,
	     const struct language_defn **language)
{
  vornpy_object_ref result (PyObject_CallMethod (obj, "symbol", nullptr));

  if (result == nullptr)
    return EXT_LANG_BT_ERROR;

  // The method may return a plain string or a vorn.Symbol. A string yields a name with a null
  // symbol, so the item must then bring its own value: the enumerators have nothing to read from
  // the frame.
  if (vornpy_is_string (result.get ()))
    {
      *name = python_string_to_host_string (result.get ());

      if (*name == nullptr)
	return EXT_LANG_BT_ERROR;
      /* A name without a symbol is printed in the current language.  */
      *language = current_language;
      *sym = nullptr;
      *sym_block = nullptr;
    }
  else
    {
      *sym = symbol_object_to_symbol (result.get ());
      *sym_block = nullptr;

      // Anything that is neither a string nor convertible to a symbol ends here, and the message
      // names both accepted kinds.
      if (*sym == nullptr)
	{
	  PyErr_SetString (PyExc_RuntimeError,
			   _("Unexpected value.  Expecting a "
			     "vorn.Symbol or a Python string."));
	  return EXT_LANG_BT_ERROR;
	}

      // The name is copied so that the caller owns it in both branches and frees it the same way,
      // whether it came from Python or from the symbol.
      name->reset (xstrdup ((*sym)->print_name ()));

      /* The symbol's own language, unless the user fixed one.  */
      if (language_mode == language_mode_auto)
	*language = language_def ((*sym)->language ());
      else
	*language = current_language;
    }

  return EXT_LANG_BT_OK;
}

/* Call the "value" method of OBJ, when it has one, into *VALUE.  */

static enum ext_lang_bt_status
extract_value (PyObject *obj, struct value **value)
{
  // A missing method and a method returning None both give a null *VALUE with a good status.
  // Callers must therefore take null to mean "read it from the frame", and detect failure by the
  // status alone.
  if (PyObject_HasAttrString (obj, "value"))
    {
      vornpy_object_ref vresult (PyObject_CallMethod (obj, "value", nullptr));

      if (vresult == nullptr)
	return EXT_LANG_BT_ERROR;

      /* None: the debugger reads the value itself.  */
      if (vresult == Py_None)
	{
	  *value = nullptr;
	  return EXT_LANG_BT_OK;
	}
      else
	{
	  *value = convert_value_from_python (vresult.get ());

	  if (*value == nullptr)
	    return EXT_LANG_BT_ERROR;

	  return EXT_LANG_BT_OK;
	}
    }
  else
    *value = nullptr;

  return EXT_LANG_BT_OK;
}

/* Whether SYM is printed by the machine interface as a TYPE.  */

static bool
mi_should_print (struct symbol *sym, enum mi_print_types type)
{
  bool print_me = false;

  // Storage classes that hold no readable variable are refused for both listings, and the default
  // label puts any class not named here with them. For the rest, is_argument decides, so a given
  // symbol shows up in exactly one of the two listings; a LOC_STATIC symbol that is no argument
  // counts as a local.
  switch (sym->aclass ())
    {
    default:
    case LOC_UNDEF:
    case LOC_CONST:
    case LOC_TYPEDEF:
    case LOC_LABEL:
    case LOC_BLOCK:
    case LOC_CONST_BYTES:
    case LOC_UNRESOLVED:
    case LOC_OPTIMIZED_OUT:
      print_me = false;
      break;

    case LOC_ARG:
    case LOC_REF_ARG:
    case LOC_REGPARM_ADDR:
    case LOC_LOCAL:
    case LOC_STATIC:
    case LOC_REGISTER:
    case LOC_COMPUTED:
      if (type == MI_PRINT_LOCALS)
	print_me = ! sym->is_argument ();
      else
	print_me = sym->is_argument ();
    }
  return print_me;
}

/* Print the type of VAL as field "type".  */

static void
py_print_type (struct ui_out *out, struct value *val)
{
  check_typedef (value_type (val));

  string_file stb;
  type_print (value_type (val), "", &stb, -1);
  out->field_stream ("type", stb);
}

/* Print VAL as field "value", when ARGS_TYPE asks for values of its
   kind.  */

static void
py_print_value (struct ui_out *out, struct value *val,
		const struct value_print_options *opts,
		int indent,
		enum ext_lang_frame_args args_type,
		const struct language_defn *language)
{
  int should_print = 0;

  /* The machine interface prints values by the kind ARGS_TYPE asks
     for; the CLI prints them all.  */
  if (args_type == MI_PRINT_SIMPLE_VALUES
      || args_type == MI_PRINT_ALL_VALUES)
    {
      if (args_type == MI_PRINT_ALL_VALUES)
	should_print = 1;
      else if (args_type == MI_PRINT_SIMPLE_VALUES)
	{
	  // Typedefs are resolved first, so a typedef of a struct is treated as a struct. An int or a
	  // pointer gets a "value" field under MI_PRINT_SIMPLE_VALUES; an array, struct or union gets
	  // none, and the caller's "type" field then stands alone.
	  struct type *type = check_typedef (value_type (val));

	  if (type->code () != TYPE_CODE_ARRAY
	      && type->code () != TYPE_CODE_STRUCT
	      && type->code () != TYPE_CODE_UNION)
	    should_print = 1;
	}
    }
  else if (args_type != NO_VALUES)
    should_print = 1;

  if (should_print)
    {
      string_file stb;

      common_val_print (val, &stb, indent, opts, language);
      out->field_stream ("value", stb);
    }
}

/* Print one argument: FA read from the frame, or VAL given by the
   filter under the name SYM_NAME.  */

static void
py_print_single_arg (struct ui_out *out,
		     const char *sym_name,
		     struct frame_arg *fa,
		     struct value *fv,
		     const struct value_print_options *opts,
		     enum ext_lang_frame_args args_type,
		     int print_args_field,
		     const struct language_defn *language)
{
  struct value *val;

  if (fa != nullptr)
    {
      // With neither a value nor an error there is nothing to show, so the argument is dropped
      // before any annotation or tuple is opened. The assertion further down depends on this
      // return.
      if (fa->val == nullptr && fa->error == nullptr)
	return;
      // For an argument read from the frame the symbol decides the language, which is why callers
      // pass a null LANGUAGE together with FA.
      language = language_def (fa->sym->language ());
      val = fa->val;
    }
  else
    val = fv;

  // Declared at function scope so that the tuple, if opened, stays open until the name, type and
  // value have all been written.
  std::optional<ui_out_emit_tuple> maybe_tuple;

  /* The machine interface wraps an argument in a tuple only when it has
     more than its name: a value, or the "arg" field of the variables
     listing (PRINT_ARGS_FIELD).  */
  if (out->is_mi_like_p ())
    {
      if (print_args_field || args_type != NO_VALUES)
	maybe_tuple.emplace (out, nullptr);
    }

  annotate_arg_begin ();

  if (fa != nullptr)
    {
      // The name shows which value follows. For an argument x it is "x" for the ordinary value,
      // "x@entry" for the entry value alone, and "x=x@entry" when one value serves for both; with
      // the value 5 the last reads "x=x@entry=5" in the CLI.
      string_file stb;

      stb.puts (fa->sym->print_name ());
      if (fa->entry_kind == print_entry_values_compact)
	{
	  stb.puts ("=");

	  stb.puts (fa->sym->print_name ());
	}
      if (fa->entry_kind == print_entry_values_only
	  || fa->entry_kind == print_entry_values_compact)
	stb.puts ("@entry");
      out->field_stream ("name", stb);
    }
  else
    out->field_string ("name", sym_name);

  annotate_arg_name_end ();

  out->text ("=");

  if (print_args_field)
    out->field_signed ("arg", 1);

  /* The machine interface gives the type with simple values only.  */
  if (args_type == MI_PRINT_SIMPLE_VALUES && val != nullptr)
    py_print_type (out, val);

  if (val != nullptr)
    annotate_arg_value (value_type (val));

  // Without values the CLI still marks the place, as in "x=...", while the machine interface
  // writes no value field at all.
  if (! out->is_mi_like_p () && args_type == NO_VALUES)
    out->field_string ("value", "...");
  else
    {
      if (args_type != NO_VALUES)
	{
	  if (val == nullptr)
	    {
	      // A null value can only come from FA here: the filter's own value is passed only when it
	      // is not null, and an FA lacking both value and error has already returned. The read
	      // error takes the place of the value, so one unreadable argument does not stop the
	      // others.
	      vorn_assert (fa != nullptr && fa->error != nullptr);
	      out->field_fmt ("value", metadata_style.style (),
			      _("<error reading variable: %s>"),
			      fa->error.get ());
	    }
	  else
	    py_print_value (out, val, opts, 0, args_type, language);
	}
    }
}

/* Print the arguments of the items of ITER.  */

static enum ext_lang_bt_status
enumerate_args (PyObject *iter,
		struct ui_out *out,
		enum ext_lang_frame_args args_type,
		int print_args_field,
		frame_info_ptr frame)
{
  struct value_print_options opts;

  get_user_print_options (&opts);

  if (args_type == CLI_SCALAR_VALUES)
    {
      // Only this mode switches on summary printing; the setting is made on the local copy of the
      // user's options, so it lasts for this argument list only.
      opts.summary = true;
    }

  opts.deref_ref = true;

  annotate_frame_args ();

  /* Items are taken one ahead, so that a separator follows all but the
     last.  */
  vornpy_object_ref item (PyIter_Next (iter));
  if (item == nullptr && PyErr_Occurred ())
    return EXT_LANG_BT_ERROR;

  while (item != nullptr)
    {
      const struct language_defn *language;
      vorn::unique_xmalloc_ptr<char> sym_name;
      struct symbol *sym;
      const struct block *sym_block;
      struct value *val;
      enum ext_lang_bt_status success = EXT_LANG_BT_ERROR;

      success = extract_sym (item.get (), &sym_name, &sym, &sym_block,
			     &language);
      if (success == EXT_LANG_BT_ERROR)
	return EXT_LANG_BT_ERROR;

      success = extract_value (item.get (), &val);
      if (success == EXT_LANG_BT_ERROR)
	return EXT_LANG_BT_ERROR;

      // The filter by kind applies only to items with a symbol. An item named by a string is
      // printed by the machine interface whatever it stands for, as there is no storage class to
      // test.
      if (sym && out->is_mi_like_p ()
	  && ! mi_should_print (sym, MI_PRINT_ARGS))
	{
	  // The loop condition tests the item already fetched, so the next one must be taken before
	  // continuing; otherwise the same skipped item would be examined forever.
	  item.reset (PyIter_Next (iter));
	  if (item == nullptr && PyErr_Occurred ())
	    return EXT_LANG_BT_ERROR;
	  continue;
	}

      /* Without a value, the argument is read from the frame, with its
	 entry value where there is one.  */
      if (val == nullptr)
	{
	  // One symbol can produce two printed arguments, its current value and its value on entry to
	  // the function. The two entry_kind fields filled in by read_frame_arg say which of them to
	  // print.
	  struct frame_arg arg, entryarg;

	  if (sym == nullptr)
	    {
	      PyErr_SetString (PyExc_RuntimeError,
			       _("No symbol or value provided."));
	      return EXT_LANG_BT_ERROR;
	    }

	  read_frame_arg (user_frame_print_options,
			  sym, frame, &arg, &entryarg);

	  if (arg.entry_kind != print_entry_values_only)
	    {
	      py_print_single_arg (out, nullptr, &arg,
				   nullptr, &opts,
				   args_type,
				   print_args_field,
				   nullptr);
	    }

	  if (entryarg.entry_kind != print_entry_values_no)
	    {
	      // The separator is needed only when the current value was printed just before, as in
	      // "x=1, x@entry=5". With print_entry_values_only the entry value stands first and gets
	      // no leading comma.
	      if (arg.entry_kind != print_entry_values_only)
		{
		  out->text (", ");
		  out->wrap_hint (4);
		}

	      py_print_single_arg (out, nullptr, &entryarg, nullptr,
				   &opts, args_type,
				   print_args_field, nullptr);
	    }
	}
      else
	{
	  if (val != nullptr)
	    py_print_single_arg (out, sym_name.get (), nullptr, val, &opts,
				 args_type, print_args_field,
				 language);
	}

      // Fetching the next item here, before the separator is written, is what keeps a trailing
      // comma off the last argument. A null item means either the end or a failure, and only the
      // pending Python error tells them apart.
      item.reset (PyIter_Next (iter));
      if (item != nullptr)
	out->text (", ");
      else if (PyErr_Occurred ())
	return EXT_LANG_BT_ERROR;

      annotate_arg_end ();
    }

  return EXT_LANG_BT_OK;
}

/* Print the locals of the items of ITER.  */

static enum ext_lang_bt_status
enumerate_locals (PyObject *iter,
		  struct ui_out *out,
		  int indent,
		  enum ext_lang_frame_args args_type,
		  int print_args_field,
		  frame_info_ptr frame)
{
  struct value_print_options opts;

  get_user_print_options (&opts);
  opts.deref_ref = true;

  while (true)
    {
      const struct language_defn *language;
      vorn::unique_xmalloc_ptr<char> sym_name;
      struct value *val;
      enum ext_lang_bt_status success = EXT_LANG_BT_ERROR;
      struct symbol *sym;
      const struct block *sym_block;
      // The name column moves right with the nesting of the frame: 8 spaces for a top-level frame
      // (indent 0), 16 for a frame elided under it (indent 1).
      int local_indent = 8 + (8 * indent);
      // Created anew on each pass, so that each local gets its own tuple, closed at the end of the
      // pass.
      std::optional<ui_out_emit_tuple> tuple;

      vornpy_object_ref item (PyIter_Next (iter));
      if (item == nullptr)
	break;

      success = extract_sym (item.get (), &sym_name, &sym, &sym_block,
			     &language);
      if (success == EXT_LANG_BT_ERROR)
	return EXT_LANG_BT_ERROR;

      success = extract_value (item.get (), &val);
      if (success == EXT_LANG_BT_ERROR)
	return EXT_LANG_BT_ERROR;

      if (sym != nullptr && out->is_mi_like_p ()
	  && ! mi_should_print (sym, MI_PRINT_LOCALS))
	continue;

      if (val == nullptr)
	{
	  if (sym == nullptr)
	    {
	      PyErr_SetString (PyExc_RuntimeError,
			       _("No symbol or value provided."));
	      return EXT_LANG_BT_ERROR;
	    }
	  // The block is null here, since extract_sym clears it in both of its successful branches.
	  // Reading may throw; the exception passes through the callers, whose emitters close their
	  // lists and tuples on the way, and is caught around py_print_frame in
	  // vornpy_apply_frame_filter.
	  val = read_var_value (sym, sym_block, frame);
	}

      if (out->is_mi_like_p ())
	{
	  if (print_args_field || args_type != NO_VALUES)
	    tuple.emplace (out, nullptr);
	}

      out->spaces (local_indent);
      out->field_string ("name", sym_name.get ());
      out->text (" = ");

      if (args_type == MI_PRINT_SIMPLE_VALUES)
	py_print_type (out, val);

      if (! out->is_mi_like_p ())
	{
	  // Continuation lines of a value use a step of 4, not the 8 used for names: 4 at indent 0 and
	  // 8 at indent 1.
	  int val_indent = (indent + 1) * 4;

	  py_print_value (out, val, &opts, val_indent, args_type,
			  language);
	}
      else
	{
	  if (args_type != NO_VALUES)
	    py_print_value (out, val, &opts, 0, args_type,
			    language);
	}

      out->text ("\n");
    }

  // The loop is left both at the end of the iterator and when its next step raises, so the error
  // indicator has to be checked before success is reported.
  if (!PyErr_Occurred ())
    return EXT_LANG_BT_OK;

  return EXT_LANG_BT_ERROR;
}

/* The iterator of the result of calling method FUNC of FILTER, or None
   in *RESULT; false with a Python error.  */

static bool
get_py_iter_from_func (PyObject *filter, const char *func,
		       vornpy_object_ref *result)
{
  // A decorator without the method is treated like one whose method returns None. Callers need
  // only compare the result with Py_None, and must do so before iterating.
  if (PyObject_HasAttrString (filter, func))
    {
      vornpy_object_ref py_func (PyObject_CallMethod (filter, func, nullptr));

      if (py_func == nullptr)
	return false;

      if (py_func == Py_None)
	{
	  *result = std::move (py_func);
	  return true;
	}
      // A result that cannot be iterated gives a null reference here with the Python error set,
      // which is returned as false.
      result->reset (PyObject_GetIter (py_func.get ()));
      return *result != nullptr;
    }

  *result = vornpy_object_ref::new_reference (Py_None);
  return true;
}

/* The "variables" list of -stack-list-variables.  */

static enum ext_lang_bt_status
py_mi_print_variables (PyObject *filter, struct ui_out *out,
		       struct value_print_options *opts,
		       enum ext_lang_frame_args args_type,
		       frame_info_ptr frame)
{
  // Both iterators are fetched before the list is opened, so a decorator failing in either method
  // leaves no half-filled "variables" list in the output.
  vornpy_object_ref args_iter, locals_iter;
  if (!get_py_iter_from_func (filter, "frame_args", &args_iter)
      || !get_py_iter_from_func (filter, "frame_locals", &locals_iter))
    return EXT_LANG_BT_ERROR;

  ui_out_emit_list list_emitter (out, "variables");

  if (args_iter != Py_None
      && (enumerate_args (args_iter.get (), out, args_type, 1, frame)
	  == EXT_LANG_BT_ERROR))
    return EXT_LANG_BT_ERROR;

  if (locals_iter != Py_None
      && (enumerate_locals (locals_iter.get (), out, 1, args_type, 1, frame)
	  == EXT_LANG_BT_ERROR))
    return EXT_LANG_BT_ERROR;

  return EXT_LANG_BT_OK;
}

// Writes the "locals" list of one frame. The iterator is obtained first, so a failing frame_locals
// method opens no list; a decorator that offers no locals still yields an empty one.
// PRINT_ARGS_FIELD is passed as 0, because this listing holds no arguments to be told apart from
// locals.
static enum ext_lang_bt_status
py_print_locals (PyObject *filter,
		 struct ui_out *out,
		 enum ext_lang_frame_args args_type,
		 int indent,
		 frame_info_ptr frame)
{
  vornpy_object_ref locals_iter;
  if (!get_py_iter_from_func (filter, "frame_locals", &locals_iter))
    return EXT_LANG_BT_ERROR;

  ui_out_emit_list list_emitter (out, "locals");

  if (locals_iter != Py_None
      && (enumerate_locals (locals_iter.get (), out, indent, args_type,
			    0, frame) == EXT_LANG_BT_ERROR))
    return EXT_LANG_BT_ERROR;

  return EXT_LANG_BT_OK;
}

// Writes the "args" list of one frame between parentheses, which are printed even when the
// decorator supplies no arguments.
static enum ext_lang_bt_status
py_print_args (PyObject *filter,
	       struct ui_out *out,
	       enum ext_lang_frame_args args_type,
	       frame_info_ptr frame)
{
  vornpy_object_ref args_iter;
  if (!get_py_iter_from_func (filter, "frame_args", &args_iter))
    return EXT_LANG_BT_ERROR;

  ui_out_emit_list list_emitter (out, "args");

  out->wrap_hint (3);
  annotate_frame_args ();
  out->text (" (");

  if (args_type == CLI_PRESENCE)
    {
      if (args_iter != Py_None)
	{
	  // Presence mode takes a single item only to learn whether there is one, without asking for
	  // its name or value: the result is "(...)" with arguments and "()" without.
	  vornpy_object_ref item (PyIter_Next (args_iter.get ()));

	  if (item != nullptr)
	    out->text ("...");
	  else if (PyErr_Occurred ())
	    return EXT_LANG_BT_ERROR;
	}
    }
  else if (args_iter != Py_None
	   && (enumerate_args (args_iter.get (), out, args_type, 0, frame)
	       == EXT_LANG_BT_ERROR))
    return EXT_LANG_BT_ERROR;

  out->text (")");

  return EXT_LANG_BT_OK;
}

/* Print one decorated frame FILTER, and its elided frames below it at
   INDENT + 1.  */

static enum ext_lang_bt_status
py_print_frame (PyObject *filter, frame_filter_flags flags,
		enum ext_lang_frame_args args_type,
		struct ui_out *out, int indent, levels_printed_set *levels_printed)
{
  int has_addr = 0;
  CORE_ADDR address = 0;
  struct vornarch *vornarch = nullptr;
  frame_info_ptr frame = nullptr;
  struct value_print_options opts;

  int print_level, print_frame_info, print_args, print_locals;
  /* The CLI default is the backtrace command's own, so that a filter
     that changes nothing prints what "bt -no-filters" prints.  */
  enum print_what print_what
    = out->is_mi_like_p () ? LOC_AND_ADDRESS : LOCATION;
  vorn::unique_xmalloc_ptr<char> function_to_free;

  // The flags combine into different listings: arguments and locals without frame information give
  // the variables listing, which returns early below, while locals alone skip the "frame" tuple.
  print_level = (flags & PRINT_LEVEL) ? 1 : 0;
  print_frame_info = (flags & PRINT_FRAME_INFO) ? 1 : 0;
  print_args = (flags & PRINT_ARGS) ? 1 : 0;
  print_locals = (flags & PRINT_LOCALS) ? 1 : 0;

  get_user_print_options (&opts);
  if (print_frame_info)
    {
      std::optional<enum print_what> user_frame_info_print_what;

      // The user's setting replaces the default only for the CLI. The machine interface keeps
      // LOC_AND_ADDRESS, so its set of fields does not change with a CLI preference.
      get_user_print_what_frame_info (&user_frame_info_print_what);
      if (!out->is_mi_like_p () && user_frame_info_print_what.has_value ())
	{
	  print_what = *user_frame_info_print_what;
	}
    }

  /* The frame itself, for its architecture and for reading the
     variables the filter leaves to the debugger.  */
  vornpy_object_ref py_inf_frame (PyObject_CallMethod (filter,
						       "inferior_frame",
						       nullptr));
  if (py_inf_frame == nullptr)
    return EXT_LANG_BT_ERROR;

  frame = frame_object_to_frame_info (py_inf_frame.get ());
  if (frame == nullptr)
    return EXT_LANG_BT_ERROR;

  // This location comes from the real frame, not from the decorator. It decides whether the
  // address is shown and which source line is listed, even if the filter reports another filename
  // or line.
  symtab_and_line sal = find_frame_sal (frame);

  vornarch = get_frame_arch (frame);

  /* The variables listing of the machine interface.  */
  if (print_locals && print_args && ! print_frame_info)
    return py_mi_print_variables (filter, out, &opts, args_type, frame);

  // Stays open until this function returns, so that the arguments, locals and children written
  // below are nested inside the frame's tuple.
  std::optional<ui_out_emit_tuple> tuple;

  /* The locals listing has no frame tuple.  */
  if (print_frame_info || (print_args && ! print_locals))
    tuple.emplace (out, "frame");

  if (print_frame_info)
    {
      /* Elided frames are indented under their frame.  */
      if (indent > 0)
	out->spaces (indent * 4);

      if (PyObject_HasAttrString (filter, "address"))
	{
	  // None, like a missing method, leaves has_addr at 0 and no address is printed; a returned
	  // value that cannot be converted to an address is an error instead.
	  vornpy_object_ref paddr (PyObject_CallMethod (filter, "address",
							nullptr));

	  if (paddr == nullptr)
	    return EXT_LANG_BT_ERROR;

	  if (paddr != Py_None)
	    {
	      if (get_addr_from_python (paddr.get (), &address) < 0)
		return EXT_LANG_BT_ERROR;

	      has_addr = 1;
	    }
	}
    }

  // False for the machine interface by definition, which is why the conditions below name that
  // interface separately. With SRC_LINE it is false for the CLI too, leaving only the source line
  // to print.
  bool location_print = (print_frame_info
			 && !out->is_mi_like_p ()
			 && (print_what == LOCATION
			     || print_what == SRC_AND_LOC
			     || print_what == LOC_AND_ADDRESS
			     || print_what == SHORT_LOCATION));

  /* The machine interface has no level in the locals and variables
     listings.  */
  if (print_level
      && (location_print
	  || (out->is_mi_like_p () && (print_frame_info || print_args))))
    {
      // The key is the frame object's address, so a decorator that borrows the inferior frame of
      // another one already printed matches it. The field is then skipped rather than repeating
      // the number.
      const void *frame_key = frame.get ();
      int level = frame_relative_level (frame);

      if (! levels_printed->insert (frame_key).second)
	out->field_skip ("level");
      else
	{
	  annotate_frame_begin (print_level ? level : 0,
				vornarch, address);
	  out->text ("#");
	  out->field_fmt_signed (2, ui_left, "level", level);
	}
    }

  if (location_print || (out->is_mi_like_p () && print_frame_info))
    {
      if (opts.addressprint && has_addr)
	{
	  // The address is shown when there is no source position for the frame, when
	  // frame_show_address asks for it, or when the chosen style demands it. The machine interface
	  // always meets the last condition, so there only the user's address setting and the
	  // decorator decide.
	  if (!sal.symtab
	      || frame_show_address (frame, sal)
	      || print_what == LOC_AND_ADDRESS)
	    {
	      annotate_frame_address ();
	      out->field_core_addr ("addr", vornarch, address);
	      if (get_frame_pc_masked (frame))
		out->field_string ("pac", " [PAC]");
	      annotate_frame_address_end ();
	      out->text (" in ");
	    }
	}

      if (PyObject_HasAttrString (filter, "function"))
	{
	  // Only borrows its text, from function_to_free or from the minimal symbol, so it must not be
	  // freed through this pointer.
	  const char *function = nullptr;
	  vornpy_object_ref py_func (PyObject_CallMethod (filter, "function",
							  nullptr));

	  if (py_func == nullptr)
	    return EXT_LANG_BT_ERROR;

	  if (vornpy_is_string (py_func.get ()))
	    {
	      function_to_free = python_string_to_host_string (py_func.get ());

	      if (function_to_free == nullptr)
		return EXT_LANG_BT_ERROR;

	      function = function_to_free.get ();
	    }
	  else if (PyLong_Check (py_func.get ()))
	    {
	      // An integer is taken as a code address and named after the minimal symbol found for it.
	      // When none is found the name stays null, and "func" is skipped just as it is for None.
	      CORE_ADDR addr;
	      struct bound_minimal_symbol msymbol;

	      if (get_addr_from_python (py_func.get (), &addr) < 0)
		return EXT_LANG_BT_ERROR;

	      msymbol = lookup_minimal_symbol_by_pc (addr);
	      if (msymbol.minsym != nullptr)
		function = msymbol.minsym->print_name ();
	    }
	  else if (py_func != Py_None)
	    {
	      PyErr_SetString (PyExc_RuntimeError,
			       _("FrameDecorator.function: expecting a String, integer or None."));
	      return EXT_LANG_BT_ERROR;
	    }

	  annotate_frame_function_name ();
	  if (function == nullptr)
	    out->field_skip ("func");
	  else
	    out->field_string ("func", function, function_name_style.style ());
	}
    }

  if (print_args && (location_print || out->is_mi_like_p ()))
    {
      if (py_print_args (filter, out, args_type, frame) == EXT_LANG_BT_ERROR)
	return EXT_LANG_BT_ERROR;
    }

  // SHORT_LOCATION ends after the function and its arguments; the other location styles go on with
  // file and line.
  bool print_location_source
    = ((location_print && print_what != SHORT_LOCATION)
       || (out->is_mi_like_p () && print_frame_info));
  if (print_location_source)
    {
      annotate_frame_source_begin ();

      if (PyObject_HasAttrString (filter, "filename"))
	{
	  vornpy_object_ref py_fn (PyObject_CallMethod (filter, "filename",
							nullptr));

	  if (py_fn == nullptr)
	    return EXT_LANG_BT_ERROR;

	  if (py_fn != Py_None)
	    {
	      vorn::unique_xmalloc_ptr<char>
		filename (python_string_to_host_string (py_fn.get ()));

	      if (filename == nullptr)
		return EXT_LANG_BT_ERROR;

	      out->wrap_hint (3);
	      out->text (" at ");
	      annotate_frame_source_file ();
	      out->field_string ("file", filename.get (),
				 file_name_style.style ());
	      annotate_frame_source_file_end ();
	    }
	}

      if (PyObject_HasAttrString (filter, "line"))
	{
	  vornpy_object_ref py_line (PyObject_CallMethod (filter, "line",
							  nullptr));
	  int line;

	  if (py_line == nullptr)
	    return EXT_LANG_BT_ERROR;

	  if (py_line != Py_None)
	    {
	      line = PyLong_AsLong (py_line.get ());
	      // The error indicator is tested rather than the number, since PyLong_AsLong returns -1
	      // on failure and -1 may also be a genuine result.
	      if (PyErr_Occurred ())
		return EXT_LANG_BT_ERROR;

	      out->text (":");
	      annotate_frame_source_line ();
	      out->field_signed ("line", line);
	    }
	}
      if (out->is_mi_like_p ())
	out->field_string ("arch",
			   (vornarch_bfd_arch_info (vornarch))->printable_name);
    }

  bool source_print
    = (! out->is_mi_like_p ()
       && (print_what == SRC_LINE || print_what == SRC_AND_LOC));
  if (source_print)
    {
      // Ends the location line first when there is one; with SRC_LINE nothing precedes the source
      // text and no newline is wanted. Having listed source also suppresses the newline after the
      // frame's end further down.
      if (print_location_source)
	out->text ("\n");
      print_source_lines (sal.symtab, sal.line, sal.line + 1, 0);
    }

  /* The machine interface's frame goes on with its children.  */
  if (! out->is_mi_like_p ())
    {
      annotate_frame_end ();
      if (!source_print)
	out->text ("\n");
    }

  if (print_locals)
    {
      if (py_print_locals (filter, out, args_type, indent,
			   frame) == EXT_LANG_BT_ERROR)
	return EXT_LANG_BT_ERROR;
    }

  if ((flags & PRINT_HIDE) == 0)
    {
      vornpy_object_ref elided;
      if (!get_py_iter_from_func (filter, "elided", &elided))
	return EXT_LANG_BT_ERROR;

      if (elided != Py_None)
	{
	  PyObject *item;

	  ui_out_emit_list inner_list_emiter (out, "children");

	  // Raised only now, so the frame's own locals were still printed at its own depth. A directly
	  // elided frame starts 4 spaces in, and one elided under that starts 8 spaces in.
	  indent++;

	  while ((item = PyIter_Next (elided.get ())))
	    {
	      // PyIter_Next hands over a new reference; wrapping it at once releases it on the error
	      // return as well.
	      vornpy_object_ref item_ref (item);

	      enum ext_lang_bt_status success
		= py_print_frame (item, flags, args_type, out, indent,
				  levels_printed);

	      // A failing child abandons its remaining siblings and fails the parent too. The
	      // backtrace as a whole resumes with the next top-level frame.
	      if (success == EXT_LANG_BT_ERROR)
		return EXT_LANG_BT_ERROR;
	    }
	  if (item == nullptr && PyErr_Occurred ())
	    return EXT_LANG_BT_ERROR;
	}
    }

  return EXT_LANG_BT_OK;
}

/* The iterator of the filtered, decorated frames from FRAME, or None
   when no filter applies; null with a Python error.  */

static vornpy_object_ref
bootstrap_python_frame_filters (frame_info_ptr frame,
				int frame_low, int frame_high)
{
  vornpy_object_ref frame_obj (frame_info_to_frame_object (frame));
  if (frame_obj == nullptr)
    return nullptr;

  // The filters are sorted and applied by Python code in this module, called with the frame and
  // the requested range. Each step returns a null reference on failure and leaves the Python error
  // for the caller to print.
  vornpy_object_ref module (PyImport_ImportModule ("vorn.frames"));
  if (module == nullptr)
    return nullptr;

  vornpy_object_ref sort_func (PyObject_GetAttrString (module.get (),
						       "execute_frame_filters"));
  if (sort_func == nullptr)
    return nullptr;

  vornpy_object_ref py_frame_low (PyLong_FromLong (frame_low));
  if (py_frame_low == nullptr)
    return nullptr;

  vornpy_object_ref py_frame_high (PyLong_FromLong (frame_high));
  if (py_frame_high == nullptr)
    return nullptr;

  vornpy_object_ref iterable (PyObject_CallFunctionObjArgs (sort_func.get (),
							    frame_obj.get (),
							    py_frame_low.get (),
							    py_frame_high.get (),
							    nullptr));
  if (iterable == nullptr)
    return nullptr;

  // None is handed back as it is, because it means that no filter applies and must stay distinct
  // from null, which means an error. PyObject_GetIter may also return null, which the caller
  // handles in the same way.
  if (iterable != Py_None)
    return vornpy_object_ref (PyObject_GetIter (iterable.get ()));
  else
    return iterable;
}

enum ext_lang_bt_status
vornpy_apply_frame_filter (const struct extension_language_defn *extlang,
			   frame_info_ptr frame, frame_filter_flags flags,
			   enum ext_lang_frame_args args_type,
			   struct ui_out *out, int frame_low, int frame_high)
{
  struct vornarch *vornarch = nullptr;
  enum ext_lang_bt_status success = EXT_LANG_BT_ERROR;

  if (!vorn_python_initialized)
    return EXT_LANG_BT_NO_FILTERS;

  try
    {
      // Done before entering Python because the architecture is an argument of vornpy_enter. The
      // references created later are destroyed before enter_py, as locals are destroyed in reverse
      // order.
      vornarch = get_frame_arch (frame);
    }
  catch (const vorn_exception &except)
    {
      /* The built-in backtrace may still manage.  */
      return EXT_LANG_BT_NO_FILTERS;
    }

  vornpy_enter enter_py (vornarch, current_language);

  /* A limited backtrace asks for one frame more, to tell whether more
     frames follow.  */
  int frame_countdown = -1;
  if ((flags & PRINT_MORE_FRAMES) != 0 && frame_low >= 0 && frame_high >= 0)
    {
      // For frames 0 to 2, frame_high becomes 3 and the countdown 4. Printing the three frames
      // brings it down to 1; a fourth item brings it to 0, which prints the notice in place of
      // that frame. If the stack ends after three frames, the notice never appears. With a
      // negative bound the countdown stays at -1 and is not used.
      ++frame_high;
      /* One more, as it is counted before a frame is printed.  */
      frame_countdown = frame_high - frame_low + 1;
    }

  vornpy_object_ref iterable (bootstrap_python_frame_filters (frame, frame_low,
							      frame_high));

  if (iterable == nullptr)
    {
      /* A failure before the first frame leaves the backtrace to the
	 built-in printer, after the report.  */
      vornpy_print_stack_or_quit ();
      return EXT_LANG_BT_NO_FILTERS;
    }

  if (iterable == Py_None)
    return EXT_LANG_BT_NO_FILTERS;

  levels_printed_set levels_printed;

  while (true)
    {
      vornpy_object_ref item (PyIter_Next (iterable.get ()));

      if (item == nullptr)
	{
	  if (PyErr_Occurred ())
	    {
	      vornpy_print_stack_or_quit ();
	      // Frames may already have been printed by now, so this reports an error rather than
	      // EXT_LANG_BT_NO_FILTERS, the answer used above while nothing has been written.
	      return EXT_LANG_BT_ERROR;
	    }
	  break;
	}

      if (frame_countdown != -1)
	{
	  vorn_assert ((flags & PRINT_MORE_FRAMES) != 0);
	  --frame_countdown;
	  if (frame_countdown == 0)
	    {
	      vorn_printf (_("(More stack frames follow...)\n"));
	      break;
	    }
	}

      try
	{
	  success = py_print_frame (item.get (), flags, args_type, out, 0,
				    &levels_printed);
	}
      catch (const vorn_exception &except)
	{
	  // Debugger exceptions are turned into a pending Python error, so that both kinds of failure
	  // are reported by the same call below.
	  vornpy_convert_exception (except);
	  success = EXT_LANG_BT_ERROR;
	}

      /* One bad frame does not end the backtrace.  */
      if (success == EXT_LANG_BT_ERROR)
	vornpy_print_stack_or_quit ();
    }

  return success;
}
