// Pretty-printers written in Python: finding the printer of a value and
// printing its string form and its children in the debugger's layout.

#include "vorn/python/python-internal.h"

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-style.h"
#include "vorn/language.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"
#include "vornsupport/scoped_restore.h"

/* The print options of the print in progress, for the printers it calls
   and the values they print.  */
const struct value_print_options *vornpy_current_print_options;

/* What the string form of a printer gave.  */
enum string_repr_result
{
  string_repr_none,
  string_repr_error,
  string_repr_ok
};

/* Search the lookup functions in LIST for a printer of VALUE: a new
   reference to it, None, or null with a Python error.  */

static vornpy_object_ref
search_pp_list (PyObject *list, PyObject *value)
{
  Py_ssize_t pp_list_size = PyList_Size (list);

  for (Py_ssize_t list_index = 0; list_index < pp_list_size; list_index++)
    {
      PyObject *function = PyList_GetItem (list, list_index);
      if (! function)
	return nullptr;

      /* Skip if disabled.  */
      if (PyObject_HasAttr (function, vornpy_enabled_cst))
	{
	  vornpy_object_ref attr (PyObject_GetAttr (function,
						    vornpy_enabled_cst));
	  int cmp;

	  if (attr == nullptr)
	    return nullptr;
	  cmp = PyObject_IsTrue (attr.get ());
	  if (cmp == -1)
	    return nullptr;

	  if (!cmp)
	    continue;
	}

      vornpy_object_ref printer (PyObject_CallFunctionObjArgs (function, value,
							       nullptr));
      if (printer == nullptr)
	return nullptr;
      else if (printer != Py_None)
	return printer;
    }

  return vornpy_object_ref::new_reference (Py_None);
}

/* Search the object files of the current program space.  */

static PyObject *
find_pretty_printer_from_objfiles (PyObject *value)
{
  for (objfile *obj : current_program_space->objfiles ())
    {
      vornpy_object_ref objf (objfile_to_objfile_object (obj));
      if (objf == nullptr)
	{
	  /* Ignore the error and continue.  */
	  PyErr_Clear ();
	  continue;
	}

      vornpy_object_ref pp_list (objfpy_get_printers (objf.get (), nullptr));
      if (pp_list == nullptr)
	return nullptr;
      vornpy_object_ref function = search_pp_list (pp_list.get (), value);

      /* If there is an error in any objfile list, abort the search and exit.  */
      if (function == nullptr)
	return nullptr;

      if (function != Py_None)
	return function.release ();
    }

  Py_RETURN_NONE;
}

static vornpy_object_ref
find_pretty_printer_from_progspace (PyObject *value)
{
  vornpy_object_ref obj (pspace_to_pspace_object (current_program_space));

  if (obj == nullptr)
    return nullptr;
  vornpy_object_ref pp_list (pspy_get_printers (obj.get (), nullptr));
  if (pp_list == nullptr)
    return nullptr;
  return search_pp_list (pp_list.get (), value);
}

static vornpy_object_ref
find_pretty_printer_from_vorn (PyObject *value)
{
  /* Fetch the global pretty printer list.  */
  if (vorn_python_module == nullptr
      || ! PyObject_HasAttrString (vorn_python_module, "pretty_printers"))
    return vornpy_object_ref::new_reference (Py_None);
  vornpy_object_ref pp_list (PyObject_GetAttrString (vorn_python_module,
						     "pretty_printers"));
  if (pp_list == nullptr || ! PyList_Check (pp_list.get ()))
    return vornpy_object_ref::new_reference (Py_None);

  return search_pp_list (pp_list.get (), value);
}

/* The printer of VALUE: the object files' lists first, then the program
   space's, then the global one.  */

static vornpy_object_ref
find_pretty_printer (PyObject *value)
{
  vornpy_object_ref function (find_pretty_printer_from_objfiles (value));
  if (function == nullptr || function != Py_None)
    return function;
  function = find_pretty_printer_from_progspace (value);
  if (function == nullptr || function != Py_None)
    return function;

  return find_pretty_printer_from_vorn (value);
}

/* Call the printer's to_string: a str, a lazy string or None is returned
   as it is; anything else is converted to a value in *OUT_VALUE and null
   is returned.  */

static vornpy_object_ref
pretty_print_one_value (PyObject *printer, struct value **out_value)
{
  vornpy_object_ref result;

  *out_value = nullptr;
  try
    {
      if (!PyObject_HasAttr (printer, vornpy_to_string_cst))
	result = vornpy_object_ref::new_reference (Py_None);
      else
	{
	  result.reset (PyObject_CallMethodObjArgs (printer,
						    vornpy_to_string_cst,
						    nullptr));
	  if (result != nullptr)
	    {
	      if (! vornpy_is_string (result.get ())
		  && ! vornpy_is_lazy_string (result.get ())
		  && result != Py_None)
		{
		  *out_value = convert_value_from_python (result.get ());
		  if (PyErr_Occurred ())
		    *out_value = nullptr;
		  result = nullptr;
		}
	    }
	}
    }
  catch (const vorn_exception &except)
    {
    }

  return result;
}

vorn::unique_xmalloc_ptr<char>
vornpy_get_display_hint (PyObject *printer)
{
  vorn::unique_xmalloc_ptr<char> result;

  if (! PyObject_HasAttr (printer, vornpy_display_hint_cst))
    return nullptr;

  vornpy_object_ref hint (PyObject_CallMethodObjArgs (printer,
						      vornpy_display_hint_cst,
						      nullptr));
  if (hint != nullptr)
    {
      if (vornpy_is_string (hint.get ()))
	{
	  result = python_string_to_host_string (hint.get ());
	  if (result == nullptr)
	    vornpy_print_stack ();
	}
    }
  else
    vornpy_print_stack ();

  return result;
}

/* Print the pending Python error: a memory error as the marker of an
   unreadable variable, any other as print-stack asks.  */

static void
print_stack_unless_memory_error (struct ui_file *stream)
{
  if (PyErr_ExceptionMatches (vornpy_vorn_memory_error))
    {
      vornpy_err_fetch fetched_error;
      vorn::unique_xmalloc_ptr<char> msg = fetched_error.to_string ();

      if (msg == nullptr || *msg == '\0')
	fprintf_styled (stream, metadata_style.style (),
			_("<error reading variable>"));
      else
	fprintf_styled (stream, metadata_style.style (),
			_("<error reading variable: %s>"), msg.get ());
    }
  else
    vornpy_print_stack ();
}

/* Print a lazy string OBJ.  */

static void
print_lazy_string (PyObject *obj, struct ui_file *stream,
		   const struct value_print_options *options)
{
  CORE_ADDR addr;
  long length;
  struct type *type;
  vorn::unique_xmalloc_ptr<char> encoding;
  struct value_print_options local_opts = *options;

  vornpy_extract_lazy_string (obj, &addr, &type, &length, &encoding);

  local_opts.addressprint = false;
  val_print_string (type, encoding.get (), addr, (int) length, stream,
		    &local_opts);
}

/* Print the string form of PRINTER.  */

static enum string_repr_result
print_string_repr (PyObject *printer, const char *hint,
		   struct ui_file *stream, int recurse,
		   const struct value_print_options *options,
		   const struct language_defn *language,
		   struct vornarch *vornarch)
{
  struct value *replacement = nullptr;
  enum string_repr_result result = string_repr_ok;

  vornpy_object_ref py_str = pretty_print_one_value (printer, &replacement);
  if (py_str != nullptr)
    {
      if (py_str == Py_None)
	result = string_repr_none;
      else if (vornpy_is_lazy_string (py_str.get ()))
	print_lazy_string (py_str.get (), stream, options);
      else
	{
	  vornpy_object_ref string
	    = python_string_to_target_python_string (py_str.get ());
	  if (string != nullptr)
	    {
	      char *output;
	      Py_ssize_t length;
	      struct type *type;

	      output = PyBytes_AS_STRING (string.get ());
	      length = PyBytes_GET_SIZE (string.get ());
	      type = builtin_type (vornarch)->builtin_char;

	      if (hint && !strcmp (hint, "string"))
		language->printstr (stream, type, (vorn_byte *) output,
				    length, nullptr, 0, options);
	      else
		stream->write (output, length);
	    }
	  else
	    {
	      result = string_repr_error;
	      print_stack_unless_memory_error (stream);
	    }
	}
    }
  else if (replacement)
    {
      struct value_print_options opts = *options;

      opts.addressprint = false;
      common_val_print (replacement, stream, recurse, &opts, language);
    }
  else
    {
      result = string_repr_error;
      print_stack_unless_memory_error (stream);
    }

  return result;
}

/* Print the children of PRINTER.  */

static void
print_children (PyObject *printer, const char *hint,
		struct ui_file *stream, int recurse,
		const struct value_print_options *options,
		const struct language_defn *language,
		int is_py_none)
{
  int is_map, is_array, done_flag, pretty;
  unsigned int i;

  if (! PyObject_HasAttr (printer, vornpy_children_cst))
    return;

  /* If we are printing a map or an array, we want some special
     treatment.  */
  is_map = hint && ! strcmp (hint, "map");
  is_array = hint && ! strcmp (hint, "array");

  vornpy_object_ref children (PyObject_CallMethodObjArgs (printer,
							  vornpy_children_cst,
							  nullptr));
  if (children == nullptr)
    {
      print_stack_unless_memory_error (stream);
      return;
    }

  vornpy_object_ref iter (PyObject_GetIter (children.get ()));
  if (iter == nullptr)
    {
      print_stack_unless_memory_error (stream);
      return;
    }

  /* Use the prettyformat_arrays option if we are printing an array,
     and the pretty option otherwise.  */
  if (is_array)
    pretty = options->prettyformat_arrays;
  else
    {
      if (options->prettyformat == Val_prettyformat)
	pretty = 1;
      else
	pretty = options->prettyformat_structs;
    }

  /* Items that were skipped as bad count towards the limit but open no
     brace and need no separator: PRINTED counts those printed.  */
  unsigned int printed = 0;
  done_flag = 0;
  for (i = 0; i < options->print_max; ++i)
    {
      PyObject *py_v;
      const char *name;

      vornpy_object_ref item (PyIter_Next (iter.get ()));
      if (item == nullptr)
	{
	  if (PyErr_Occurred ())
	    print_stack_unless_memory_error (stream);
	  /* Set a flag so we can know whether we printed all the
	     available elements.  */
	  else
	    done_flag = 1;
	  break;
	}

      if (! PyTuple_Check (item.get ()) || PyTuple_Size (item.get ()) != 2)
	{
	  PyErr_SetString (PyExc_TypeError,
			   _("Result of children iterator not a tuple"
			     " of two elements."));
	  vornpy_print_stack ();
	  continue;
	}
      if (! PyArg_ParseTuple (item.get (), "sO", &name, &py_v))
	{
	  /* The user won't necessarily get a stack trace here, so provide
	     more context.  */
	  if (vornpy_print_python_errors_p ())
	    vorn_printf (vorn_stderr,
			 _("Bad result from children iterator.\n"));
	  vornpy_print_stack ();
	  continue;
	}

      /* Print initial "=" to separate print_string_repr output and
	 children.  For other elements, there are three cases:
	 1. Maps.  Print a "," after each value element.
	 2. Arrays.  Always print a ",".
	 3. Other.  Always print a ",".  */
      if (printed == 0)
	{
	  if (!is_py_none)
	    vorn_puts (" = ", stream);
	}
      else if (! is_map || i % 2 == 0)
	vorn_puts (pretty ? "," : ", ", stream);

      /* Skip printing children if max_depth has been reached.  This check
	 is performed after print_string_repr and the "=" separator so that
	 these steps are not skipped if the variable is located within the
	 permitted depth.  */
      if (val_print_check_max_depth (stream, recurse, options, language))
	return;
      else if (printed == 0)
	/* Print initial "{" to complete the "= " separator.  */
	vorn_puts ("{", stream);
      ++printed;

      /* In summary mode, we just want to print "= {...}" if there is
	 a value.  */
      if (options->summary)
	{
	  /* Only the elision follows; the brace is closed below.  */
	  pretty = 0;
	  break;
	}

      if (! is_map || i % 2 == 0)
	{
	  if (pretty)
	    {
	      vorn_puts ("\n", stream);
	      print_spaces (2 + 2 * recurse, stream);
	    }
	  else
	    stream->wrap_here (2 + 2 *recurse);
	}

      if (is_map && i % 2 == 0)
	vorn_puts ("[", stream);
      else if (is_array)
	{
	  /* We print the index, not whatever the child method
	     returned as the name.  */
	  if (options->print_array_indexes)
	    vorn_printf (stream, "[%d] = ", i);
	}
      else if (! is_map)
	{
	  vorn_puts (name, stream);
	  vorn_puts (" = ", stream);
	}

      if (vornpy_is_lazy_string (py_v))
	print_lazy_string (py_v, stream, options);
      else if (vornpy_is_string (py_v))
	{
	  vorn::unique_xmalloc_ptr<char> output;

	  output = python_string_to_host_string (py_v);
	  if (!output)
	    vornpy_print_stack ();
	  else
	    vorn_puts (output.get (), stream);
	}
      else
	{
	  struct value *value = convert_value_from_python (py_v);

	  if (value == nullptr)
	    {
	      vornpy_print_stack ();
	      error (_("Error while executing Python code."));
	    }
	  else
	    {
	      /* When printing the key of a map we allow one additional
		 level of depth.  This means the key will print before the
		 value does.  */
	      struct value_print_options opt = *options;
	      if (is_map && i % 2 == 0
		  && opt.max_depth != -1
		  && opt.max_depth < INT_MAX)
		++opt.max_depth;
	      common_val_print (value, stream, recurse + 1, &opt, language);
	    }
	}

      if (is_map && i % 2 == 0)
	vorn_puts ("] = ", stream);
    }

  /* A printer with exactly as many children as the limit allows needs
     no ellipsis: look one item further.  */
  if (!done_flag && !options->summary && i == options->print_max)
    {
      vornpy_object_ref next (PyIter_Next (iter.get ()));
      if (next == nullptr)
	{
	  if (PyErr_Occurred ())
	    print_stack_unless_memory_error (stream);
	  else
	    done_flag = 1;
	}
    }

  if (printed)
    {
      if (!done_flag)
	{
	  if (pretty)
	    {
	      vorn_puts ("\n", stream);
	      print_spaces (2 + 2 * recurse, stream);
	    }
	  vorn_puts ("...", stream);
	}
      if (pretty)
	{
	  vorn_puts ("\n", stream);
	  print_spaces (2 * recurse, stream);
	}
      vorn_puts ("}", stream);
    }
}

enum ext_lang_rc
vornpy_apply_val_pretty_printer (const struct extension_language_defn *extlang,
				 struct value *value,
				 struct ui_file *stream, int recurse,
				 const struct value_print_options *options,
				 const struct language_defn *language)
{
  struct type *type = value_type (value);
  struct vornarch *vornarch = type->arch ();
  enum string_repr_result print_result;

  if (value_lazy (value))
    value_fetch_lazy (value);

  /* No pretty-printer support for unavailable values.  */
  if (!value_bytes_available (value, 0, type->length ()))
    return EXT_LANG_RC_NOP;

  if (!vorn_python_initialized)
    return EXT_LANG_RC_NOP;

  vornpy_enter enter_py (vornarch, language);

  vornpy_object_ref val_obj (value_to_value_object (value));
  if (val_obj == nullptr)
    {
      print_stack_unless_memory_error (stream);
      return EXT_LANG_RC_ERROR;
    }

  /* Find the constructor.  */
  vornpy_object_ref printer (find_pretty_printer (val_obj.get ()));
  if (printer == nullptr)
    {
      print_stack_unless_memory_error (stream);
      return EXT_LANG_RC_ERROR;
    }

  if (printer == Py_None)
    return EXT_LANG_RC_NOP;

  scoped_restore set_options = make_scoped_restore
    (&vornpy_current_print_options, options);

  /* If we are printing a map, we want some special treatment.  */
  vorn::unique_xmalloc_ptr<char> hint (vornpy_get_display_hint (printer.get ()));

  /* Print the section */
  print_result = print_string_repr (printer.get (), hint.get (), stream,
				    recurse, options, language, vornarch);
  if (print_result != string_repr_error)
    print_children (printer.get (), hint.get (), stream, recurse, options,
		    language, print_result == string_repr_none);

  if (PyErr_Occurred ())
    print_stack_unless_memory_error (stream);
  return EXT_LANG_RC_OK;
}

/* For the variable objects of the machine interface.  */

PyObject *
apply_varobj_pretty_printer (PyObject *printer_obj,
			     struct value **replacement,
			     struct ui_file *stream,
			     const value_print_options *opts)
{
  scoped_restore set_options = make_scoped_restore
    (&vornpy_current_print_options, opts);

  *replacement = nullptr;
  vornpy_object_ref py_str = pretty_print_one_value (printer_obj, replacement);

  if (*replacement == nullptr && py_str == nullptr)
    print_stack_unless_memory_error (stream);

  return py_str.release ();
}

vornpy_object_ref
vornpy_get_varobj_pretty_printer (struct value *value)
{
  try
    {
      value = value_copy (value);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  vornpy_object_ref val_obj (value_to_value_object (value));
  if (val_obj == nullptr)
    return nullptr;

  return find_pretty_printer (val_obj.get ());
}

PyObject *
vornpy_default_visualizer (PyObject *self, PyObject *args)
{
  PyObject *val_obj;

  if (! PyArg_ParseTuple (args, "O", &val_obj))
    return nullptr;
  if (value_object_to_value (val_obj) == nullptr)
    {
      PyErr_SetString (PyExc_TypeError, _("Argument must be a vorn.Value."));
      return nullptr;
    }

  return find_pretty_printer (val_obj).release ();
}

void
vornpy_get_print_options (value_print_options *opts)
{
  if (vornpy_current_print_options)
    *opts = *vornpy_current_print_options;
  else
    get_user_print_options (opts);
}

PyObject *
vornpy_print_options (PyObject *unused1, PyObject *unused2)
{
  vornpy_object_ref result (PyDict_New ());
  if (result == nullptr)
    return nullptr;

  value_print_options opts;
  vornpy_get_print_options (&opts);

  const struct
  {
    const char *name;
    bool value;
  } flags[] =
  {
    { "raw", opts.raw },
    { "pretty_arrays", opts.prettyformat_arrays },
    { "pretty_structs", opts.prettyformat_structs },
    { "array_indexes", opts.print_array_indexes },
    { "symbols", opts.symbol_print },
    { "unions", opts.unionprint },
    { "address", opts.addressprint },
    { "deref_refs", opts.deref_ref },
    { "actual_objects", opts.objectprint },
    { "static_members", opts.static_field_print },
    { "nibbles", opts.nibblesprint },
    { "summary", opts.summary },
  };
  for (const auto &flag : flags)
    if (PyDict_SetItemString (result.get (), flag.name,
			      flag.value ? Py_True : Py_False) < 0)
      return nullptr;

  const struct
  {
    const char *name;
    unsigned int value;
  } numbers[] =
  {
    { "max_elements", opts.print_max },
    { "max_depth", (unsigned int) opts.max_depth },
    { "repeat_threshold", opts.repeat_count_threshold },
  };
  for (const auto &number : numbers)
    {
      vornpy_object_ref val (PyLong_FromUnsignedLong (number.value));
      if (val == nullptr
	  || PyDict_SetItemString (result.get (), number.name, val.get ()) < 0)
	return nullptr;
    }

  if (opts.format != 0)
    {
      char str[2] = { (char) opts.format, 0 };
      vornpy_object_ref string = host_string_to_python_string (str);
      if (string == nullptr)
	return nullptr;
      if (PyDict_SetItemString (result.get (), "format", string.get ()) < 0)
	return nullptr;
    }

  return result.release ();
}
