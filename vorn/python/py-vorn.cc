// The functions of the _vorn module that belong to no object type:
// running commands, reading settings, writing to the debugger's streams,
// evaluating expressions.

#include "vorn/python/python-internal.h"
#include "vorn/python/py-record.h"

#include <limits.h>

#include "vorn/charset.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-script.h"
#include "vorn/command.h"
#include "vorn/event-top.h"
#include "vorn/frame.h"
#include "vorn/interps.h"
#include "vorn/language.h"
#include "vorn/parse.h"
#include "vornsupport/run-on-main-thread.h"
#include "vorn/buildargv.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/breakpoint.h"
#include "vorn/inferior.h"
#include "vorn/minsyms.h"
#include "vorn/printcmd.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vornsupport/scope-exit.h"
#include "vornsupport/scoped_restore.h"

/* Test PYOBJ for exactly True or False, as the flags of execute need.  */

static int
truth_of_flag (PyObject *obj, bool *result)
{
  if (obj == nullptr)
    return 0;
  int cmp = PyObject_IsTrue (obj);
  if (cmp < 0)
    return -1;
  *result = cmp != 0;
  return 0;
}

static PyObject *
execute_vorn_command (PyObject *self, PyObject *args, PyObject *kw)
{
  const char *arg;
  PyObject *from_tty_obj = nullptr;
  PyObject *to_string_obj = nullptr;
  static const char *keywords[] = { "command", "from_tty", "to_string",
				    nullptr };

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "s|O!O!", keywords, &arg,
					 &PyBool_Type, &from_tty_obj,
					 &PyBool_Type, &to_string_obj))
    return nullptr;

  bool from_tty = false;
  if (truth_of_flag (from_tty_obj, &from_tty) < 0)
    return nullptr;
  bool to_string = false;
  if (truth_of_flag (to_string_obj, &to_string) < 0)
    return nullptr;

  std::string to_string_res;

  scoped_prevent_dont_repeat preventer;

  try
    {
      vornpy_allow_threads allow_threads;

      struct interp *interp;

      std::string arg_copy = arg;
      bool first = true;
      char *save_ptr = nullptr;
      auto reader
	= [&] (std::string &buffer) -> const char *
	  {
	    const char *result = strtok_r (first ? &arg_copy[0] : nullptr,
					   "\n", &save_ptr);
	    first = false;
	    return result;
	  };

      counted_command_line lines = read_command_lines_1 (reader, 1, nullptr);

      {
	scoped_restore save_async = make_scoped_restore (&current_ui->async,
							 0);

	scoped_restore save_uiout = make_scoped_restore (&current_uiout);

	/* Use the console interpreter uiout to have the same print format
	   for console or MI.  */
	interp = interp_lookup (current_ui, INTERP_CONSOLE);
	current_uiout = interp->interp_ui_out ();

	if (to_string)
	  to_string_res = execute_control_commands_to_string (lines.get (),
							      from_tty);
	else
	  execute_control_commands (lines.get (), from_tty);
      }

      /* Do any commands attached to breakpoint we stopped at.  */
      bpstat_do_actions ();
    }
  catch (const vorn_exception &except)
    {
      /* If an exception occurred then we won't hit normal_stop (), or have
	 an exception reach the top level of the event loop, which are the
	 two usual places in which stdin would be re-enabled.  So, before we
	 convert the exception and continue back in Python, we should
	 re-enable stdin here.  */
      async_enable_stdin ();
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (to_string)
    return PyUnicode_FromString (to_string_res.c_str ());
  Py_RETURN_NONE;
}

/* The Python value of setting VAR.  */

PyObject *
vornpy_parameter_value (const setting &var)
{
  switch (var.type ())
    {
    case var_string:
    case var_string_noescape:
    case var_optional_filename:
    case var_filename:
      {
	const std::string &str = var.get<std::string> ();
	return host_string_to_python_string (str.c_str ()).release ();
      }

    case var_enum:
      {
	const char *str = var.get<const char *> ();
	if (str == nullptr)
	  str = "";
	return host_string_to_python_string (str).release ();
      }

    case var_boolean:
      {
	if (var.get<bool> ())
	  Py_RETURN_TRUE;
	else
	  Py_RETURN_FALSE;
      }

    case var_auto_boolean:
      {
	enum auto_boolean ab = var.get<enum auto_boolean> ();

	if (ab == AUTO_BOOLEAN_TRUE)
	  Py_RETURN_TRUE;
	else if (ab == AUTO_BOOLEAN_FALSE)
	  Py_RETURN_FALSE;
	else
	  Py_RETURN_NONE;
      }

    case var_integer:
      {
	int val = var.get<int> ();
	if (val == INT_MAX)
	  Py_RETURN_NONE;
	return PyLong_FromLong (val);
      }

    case var_zinteger:
    case var_zuinteger_unlimited:
      return PyLong_FromLong (var.get<int> ());

    case var_uinteger:
      {
	unsigned int val = var.get<unsigned int> ();
	if (val == UINT_MAX)
	  Py_RETURN_NONE;
	return PyLong_FromUnsignedLong (val);
      }

    case var_zuinteger:
      return PyLong_FromUnsignedLong (var.get<unsigned int> ());
    }

  return PyErr_Format (PyExc_RuntimeError,
		       _("Programmer error: unhandled type."));
}

static PyObject *
vornpy_parameter (PyObject *self, PyObject *args)
{
  struct cmd_list_element *alias, *prefix, *cmd;
  const char *arg;
  bool found = false;

  if (!PyArg_ParseTuple (args, "s", &arg))
    return NULL;

  std::string newarg = std::string ("show ") + arg;

  try
    {
      found = lookup_cmd_composition (newarg.c_str (), &alias, &prefix, &cmd);
    }
  catch (const vorn_exception &ex)
    {
      vornpy_convert_exception (ex);
      return nullptr;
    }

  if (!found)
    return PyErr_Format (PyExc_RuntimeError,
			 _("Could not find parameter `%s'."), arg);

  if (!cmd->var.has_value ())
    return PyErr_Format (PyExc_RuntimeError,
			 _("`%s' is not a parameter."), arg);

  return vornpy_parameter_value (*cmd->var);
}

/* The stream STREAM_TYPE selects.  */

static struct ui_file *
stream_of (int stream_type)
{
  switch (stream_type)
    {
    case 1:
      return vorn_stderr;
    case 2:
      return vorn_stdlog;
    default:
      return vorn_stdout;
    }
}

static PyObject *
vornpy_write (PyObject *self, PyObject *args, PyObject *kw)
{
  const char *arg;
  static const char *keywords[] = { "text", "stream", NULL };
  int stream_type = 0;

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "s|i", keywords, &arg,
					 &stream_type))
    return NULL;

  try
    {
      vorn_printf (stream_of (stream_type), "%s", arg);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  Py_RETURN_NONE;
}

static PyObject *
vornpy_flush (PyObject *self, PyObject *args, PyObject *kw)
{
  static const char *keywords[] = { "stream", NULL };
  int stream_type = 0;

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "|i", keywords,
					 &stream_type))
    return NULL;

  vorn_flush (stream_of (stream_type));
  Py_RETURN_NONE;
}

static PyObject *
vornpy_parse_and_eval (PyObject *self, PyObject *args)
{
  const char *expr_str;

  if (!PyArg_ParseTuple (args, "s", &expr_str))
    return NULL;

  PyObject *result = nullptr;
  try
    {
      struct value *val;
      {
	vornpy_allow_threads allow_threads;
	val = parse_and_eval (expr_str);
      }
      result = value_to_value_object (val);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return result;
}

/* A callable queued for the main thread; the references are counted
   under the lock, so any thread may copy or drop the holder.  */

class vornpy_event
{
public:
  explicit vornpy_event (vornpy_object_ref &&func)
    : m_func (func.release ())
  {
  }

  vornpy_event (vornpy_event &&other) noexcept
    : m_func (other.m_func)
  {
    other.m_func = nullptr;
  }

  vornpy_event (const vornpy_event &other)
    : m_func (other.m_func)
  {
    PyGILState_STATE state = PyGILState_Ensure ();
    Py_XINCREF (m_func);
    PyGILState_Release (state);
  }

  ~vornpy_event ()
  {
    PyGILState_STATE state = PyGILState_Ensure ();
    Py_XDECREF (m_func);
    PyGILState_Release (state);
  }

  vornpy_event &operator= (const vornpy_event &other) = delete;

  void operator() ()
  {
    vornpy_enter enter_py;

    vornpy_object_ref call_result (PyObject_CallObject (m_func, NULL));
    if (call_result == nullptr)
      vornpy_print_stack ();
  }

private:
  PyObject *m_func;
};

static PyObject *
vornpy_post_event (PyObject *self, PyObject *args)
{
  PyObject *func;

  if (!PyArg_ParseTuple (args, "O", &func))
    return NULL;

  if (!PyCallable_Check (func))
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("Posted event is not callable"));
      return NULL;
    }

  vornpy_object_ref func_ref = vornpy_object_ref::new_reference (func);
  vornpy_event event (std::move (func_ref));
  run_on_main_thread (event);

  Py_RETURN_NONE;
}

static PyObject *
vornpy_target_charset (PyObject *self, PyObject *args)
{
  const char *cset = target_charset (vornpy_enter::get_vornarch ());
  return PyUnicode_Decode (cset, strlen (cset), host_charset (), NULL);
}

static PyObject *
vornpy_target_wide_charset (PyObject *self, PyObject *args)
{
  const char *cset = target_wide_charset (vornpy_enter::get_vornarch ());
  return PyUnicode_Decode (cset, strlen (cset), host_charset (), NULL);
}

static PyObject *
vornpy_host_charset (PyObject *self, PyObject *args)
{
  const char *cset = host_charset ();
  return PyUnicode_Decode (cset, strlen (cset), host_charset (), NULL);
}

static PyObject *
vornpy_string_to_argv (PyObject *self, PyObject *args)
{
  const char *input;

  if (!PyArg_ParseTuple (args, "s", &input))
    return NULL;

  vornpy_object_ref py_argv (PyList_New (0));
  if (py_argv == nullptr)
    return NULL;

  /* Split the string up.  */
  if (*input != '\0')
    {
      vorn_argv c_argv (input);

      for (int i = 0; i < c_argv.count (); ++i)
	{
	  const char *arg = c_argv[i];
	  vornpy_object_ref argp (PyUnicode_FromString (arg));

	  if (argp == nullptr
	      || PyList_Append (py_argv.get (), argp.get ()) < 0)
	    return NULL;
	}
    }

  return py_argv.release ();
}

static PyObject *
vornpy_current_language (PyObject *self, PyObject *args)
{
  return host_string_to_python_string (current_language->name ()).release ();
}

static PyObject *
vornpy_current_objfile_fn (PyObject *self, PyObject *args)
{
  if (vornpy_current_objfile == nullptr)
    Py_RETURN_NONE;

  return objfile_to_objfile_object (vornpy_current_objfile);
}

static PyObject *
vornpy_invalidate_cached_frames (PyObject *self, PyObject *args)
{
  reinit_frame_cache ();
  Py_RETURN_NONE;
}

/* vorn.rbreak: a breakpoint on every function whose name matches
   REGEX.  */

static PyObject *
vornpy_rbreak (PyObject *self, PyObject *args, PyObject *kw)
{
  char *regex = nullptr;
  std::vector<symbol_search> symbols;
  unsigned long count = 0;
  PyObject *symtab_list = nullptr;
  PyObject *minsyms_p_obj = nullptr;
  int minsyms_p = 0;
  unsigned int throttle = 0;
  static const char *keywords[] = { "regex", "minsyms", "throttle",
				    "symtabs", nullptr };

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "s|O!IO", keywords,
					 &regex, &PyBool_Type,
					 &minsyms_p_obj, &throttle,
					 &symtab_list))
    return nullptr;

  if (minsyms_p_obj != nullptr)
    {
      int cmp = PyObject_IsTrue (minsyms_p_obj);
      if (cmp < 0)
	return nullptr;
      minsyms_p = cmp;
    }

  global_symbol_searcher spec (FUNCTIONS_DOMAIN, regex);
  SCOPE_EXIT {
    for (const char *elem : spec.filenames)
      xfree ((void *) elem);
  };

  /* SYMTABS, any iterable of vorn.Symtab, restricts the search to their
     files; the searcher's list owns the names.  */
  if (symtab_list != nullptr)
    {
      vornpy_object_ref iter (PyObject_GetIter (symtab_list));

      if (iter == nullptr)
	return nullptr;

      while (true)
	{
	  vornpy_object_ref next (PyIter_Next (iter.get ()));

	  if (next == nullptr)
	    {
	      if (PyErr_Occurred ())
		return nullptr;
	      break;
	    }

	  vornpy_object_ref obj_name (PyObject_GetAttrString (next.get (),
							      "filename"));

	  if (obj_name == nullptr)
	    return nullptr;

	  /* An invalid symbol table.  */
	  if (obj_name == Py_None)
	    continue;

	  vorn::unique_xmalloc_ptr<char> filename =
	    python_string_to_target_string (obj_name.get ());

	  if (filename == nullptr)
	    return nullptr;

	  spec.filenames.push_back (nullptr);
	  spec.filenames.back () = filename.release ();
	}
    }

  try
    {
      symbols = spec.search ();
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  /* The throttle counts minimal symbols only when they are wanted.  */
  for (const symbol_search &p : symbols)
    {
      if (minsyms_p)
	{
	  if (p.msymbol.minsym != nullptr)
	    count++;
	}

      if (p.symbol != nullptr)
	count++;
    }

  if (throttle != 0 && count > throttle)
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("Number of breakpoints exceeds throttled maximum."));
      return nullptr;
    }

  vornpy_object_ref return_list (PyList_New (0));

  if (return_list == nullptr)
    return nullptr;

  /* One breakpoint that cannot be made does not stop the others.  */
  for (const symbol_search &p : symbols)
    {
      std::string symbol_name;

      if (minsyms_p == 0)
	if (p.msymbol.minsym != nullptr)
	  continue;

      if (p.msymbol.minsym == nullptr)
	{
	  struct symtab *symtab = p.symbol->symtab ();
	  const char *fullname = symtab_to_fullname (symtab);

	  symbol_name = fullname;
	  symbol_name  += ":";
	  symbol_name  += p.symbol->linkage_name ();
	}
      else
	symbol_name = p.msymbol.minsym->linkage_name ();

      vornpy_object_ref argList (Py_BuildValue ("(s)", symbol_name.c_str ()));
      vornpy_object_ref obj (PyObject_CallObject ((PyObject *)
						  &breakpoint_object_type,
						  argList.get ()));

      if (obj == nullptr)
	vornpy_print_stack ();
      else
	{
	  if (PyList_Append (return_list.get (), obj.get ()) == -1)
	    return nullptr;
	}
    }
  return return_list.release ();
}

/* vorn.format_address: ADDRESS as "ADDRESS <SYMBOL+OFFSET>".  */

static PyObject *
vornpy_format_address (PyObject *self, PyObject *args, PyObject *kw)
{
  static const char *keywords[] =
    {
      "address", "progspace", "architecture", nullptr
    };
  PyObject *addr_obj = nullptr, *pspace_obj = nullptr, *arch_obj = nullptr;
  CORE_ADDR addr;
  struct vornarch *vornarch = nullptr;
  struct program_space *pspace = nullptr;

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "O|OO", keywords,
					 &addr_obj, &pspace_obj, &arch_obj))
    return nullptr;

  if (get_addr_from_python (addr_obj, &addr) < 0)
    return nullptr;

  /* None is equivalent to not passing the argument at all.  */
  if (pspace_obj == Py_None)
    pspace_obj = nullptr;
  if (arch_obj == Py_None)
    arch_obj = nullptr;

  if (pspace_obj == nullptr && arch_obj == nullptr)
    {
      pspace = current_inferior ()->pspace;
      vornarch = current_inferior ()->vornarch;
    }
  else if (arch_obj == nullptr || pspace_obj == nullptr)
    {
      /* One without the other is too easily a mistake.  */
      PyErr_SetString (PyExc_ValueError,
		       _("The architecture and progspace arguments must both be supplied"));
      return nullptr;
    }
  else
    {
      if (!PyObject_TypeCheck (pspace_obj, &pspace_object_type))
	{
	  PyErr_SetString (PyExc_TypeError,
			   _("The progspace argument is not a vorn.Progspace object"));
	  return nullptr;
	}

      pspace = pspace_object_to_pspace (pspace_obj);
      if (pspace == nullptr)
	{
	  PyErr_SetString (PyExc_ValueError,
			   _("The progspace argument is not valid"));
	  return nullptr;
	}

      vornarch = arch_object_to_vornarch (arch_obj);
      if (vornarch == nullptr)
	{
	  PyErr_SetString (PyExc_TypeError,
			   _("The architecture argument is not a vorn.Architecture object"));
	  return nullptr;
	}
    }

  vorn_assert (pspace != nullptr);
  vorn_assert (vornarch != nullptr);

  /* The symbol lookup of print_address uses the current program
     space.  */
  scoped_restore_current_program_space restore_progspace;
  set_current_program_space (pspace);

  string_file buf;
  try
    {
      print_address (vornarch, addr, &buf);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }
  return PyUnicode_FromString (buf.c_str ());
}

PyMethodDef python_VornMethods[] =
{
  { "execute", (PyCFunction) execute_vorn_command,
    METH_VARARGS | METH_KEYWORDS,
    "execute (command [, from_tty] [, to_string]) -> [String]\n\
Evaluate command, a string, as a vorn CLI command.  Optionally returns\n\
a Python String containing the output of the command if to_string is\n\
set to True." },
  { "parameter", vornpy_parameter, METH_VARARGS,
    "Return a vorn parameter's value" },
  { "default_visualizer", vornpy_default_visualizer, METH_VARARGS,
    "Find the default visualizer for a Value." },
  { "progspaces", vornpy_progspaces, METH_NOARGS,
    "Return a sequence of all progspaces." },
  { "newest_frame", vornpy_newest_frame, METH_NOARGS,
    "newest_frame () -> vorn.Frame.\n\
Return the newest frame object." },
  { "selected_frame", vornpy_selected_frame, METH_NOARGS,
    "selected_frame () -> vorn.Frame.\n\
Return the selected frame object." },
  { "frame_stop_reason_string", vornpy_frame_stop_reason_string,
    METH_VARARGS, "stop_reason_string (Integer) -> String.\n\
Return a string explaining unwind stop reason." },
  { "start_recording", vornpy_start_recording, METH_VARARGS,
    "start_recording ([method] [, format]) -> vorn.Record.\n\
Start recording with the given method.  If no method is given, will fall back\n\
to the system default method.  If no format is given, will fall back to the\n\
default format for the given method." },
  { "current_recording", vornpy_current_recording, METH_NOARGS,
    "current_recording () -> vorn.Record.\n\
Return current recording object." },
  { "stop_recording", vornpy_stop_recording, METH_NOARGS,
    "stop_recording () -> None.\n\
Stop current recording." },
  { "lookup_symbol", (PyCFunction) vornpy_lookup_symbol,
    METH_VARARGS | METH_KEYWORDS,
    "lookup_symbol (name [, block] [, domain]) -> (symbol, is_field_of_this)\n\
Return a tuple with the symbol corresponding to the given name (or None) and\n\
a boolean indicating if name is a field of the current implied argument\n\
`this' (when the current language is object-oriented)." },
  { "lookup_global_symbol", (PyCFunction) vornpy_lookup_global_symbol,
    METH_VARARGS | METH_KEYWORDS,
    "lookup_global_symbol (name [, domain]) -> symbol\n\
Return the symbol corresponding to the given name (or None)." },
  { "lookup_static_symbol", (PyCFunction) vornpy_lookup_static_symbol,
    METH_VARARGS | METH_KEYWORDS,
    "lookup_static_symbol (name [, domain]) -> symbol\n\
Return the static-linkage symbol corresponding to the given name (or None)." },
  { "block_for_pc", vornpy_block_for_pc, METH_VARARGS,
    "Return the block containing the given pc value, or None." },
  { "find_pc_line", vornpy_find_pc_line, METH_VARARGS,
    "find_pc_line (pc) -> Symtab_and_line.\n\
Return the vorn.Symtab_and_line object corresponding to the pc value." },
  { "invalidate_cached_frames", vornpy_invalidate_cached_frames, METH_NOARGS,
    "invalidate_cached_frames () -> None.\n\
Invalidate any cached frame objects in vorn.\n\
Intended for internal use only." },
  { "current_objfile", vornpy_current_objfile_fn, METH_NOARGS,
    "Return the current Objfile being loaded, or None." },
  { "lookup_type", (PyCFunction) vornpy_lookup_type,
    METH_VARARGS | METH_KEYWORDS,
    "lookup_type (name [, block]) -> type\n\
Return a Type corresponding to the given name." },
  { "parse_and_eval", vornpy_parse_and_eval, METH_VARARGS,
    "parse_and_eval (String) -> Value.\n\
Parse String as an expression, evaluate it, and return the result as a Value."
  },
  { "post_event", vornpy_post_event, METH_VARARGS,
    "Post an event into vorn's event loop." },
  { "target_charset", vornpy_target_charset, METH_NOARGS,
    "target_charset () -> string.\n\
Return the name of the current target charset." },
  { "target_wide_charset", vornpy_target_wide_charset, METH_NOARGS,
    "target_wide_charset () -> string.\n\
Return the name of the current target wide charset." },
  { "host_charset", vornpy_host_charset, METH_NOARGS,
    "host_charset () -> string.\n\
Return the name of the current host charset." },
  { "string_to_argv", vornpy_string_to_argv, METH_VARARGS,
    "string_to_argv (String) -> Array.\n\
Parse String and return an argv-like array.\n\
Arguments are separate by spaces and may be quoted."
  },
  { "write", (PyCFunction)vornpy_write, METH_VARARGS | METH_KEYWORDS,
    "Write a string using vorn's filtered stream." },
  { "flush", (PyCFunction)vornpy_flush, METH_VARARGS | METH_KEYWORDS,
    "Flush vorn's filtered stdout stream." },
  { "lookup_objfile", (PyCFunction) vornpy_lookup_objfile,
    METH_VARARGS | METH_KEYWORDS,
    "lookup_objfile (name, [by_build_id]) -> objfile\n\
Look up the specified objfile.\n\
If by_build_id is True, the objfile is looked up by using name\n\
as its build id." },
  { "print_options", vornpy_print_options, METH_NOARGS,
    "print_options () -> dict\n\
Return the current print options." },
  { "current_language", vornpy_current_language, METH_NOARGS,
    "current_language () -> string\n\
Return the name of the currently selected language." },
  { "history", vornpy_history, METH_VARARGS,
    "Get a value from history" },
  { "add_history", vornpy_add_history, METH_VARARGS,
    "Add a value to the value history list" },
  { "history_count", vornpy_history_count, METH_NOARGS,
    "Return an integer, the number of values in VORN's value history" },
  { "convenience_variable", vornpy_convenience_variable, METH_VARARGS,
    "convenience_variable (NAME) -> value.\n\
Return the value of the convenience variable $NAME,\n\
or None if not set." },
  { "set_convenience_variable", vornpy_set_convenience_variable, METH_VARARGS,
    "convenience_variable (NAME, VALUE) -> None.\n\
Set the value of the convenience variable $NAME." },
  { "rbreak", (PyCFunction) vornpy_rbreak, METH_VARARGS | METH_KEYWORDS,
    "rbreak (Regex) -> List.\n\
Return a Tuple containing vorn.Breakpoint objects that match the given Regex." },
  { "format_address", (PyCFunction) vornpy_format_address,
    METH_VARARGS | METH_KEYWORDS,
    "format_address (ADDRESS, PROG_SPACE, ARCH) -> String.\n\
Format ADDRESS, an address within PROG_SPACE, a vorn.Progspace, using\n\
ARCH, a vorn.Architecture to determine the address size.  The format of\n\
the returned string is 'ADDRESS <SYMBOL+OFFSET>' without the quotes." },
  { "lookup_static_symbols", (PyCFunction) vornpy_lookup_static_symbols,
    METH_VARARGS | METH_KEYWORDS,
    "lookup_static_symbols (name [, domain]) -> symbol\n\
Return a list of all static-linkage symbols corresponding to the given name." },
  { "architecture_names", vornpy_all_architecture_names, METH_NOARGS,
    "architecture_names () -> List.\n\
Return a list of all the architecture names VORN understands." },
  { "register_window_type", (PyCFunction) vornpy_register_tui_window,
    METH_VARARGS | METH_KEYWORDS,
    "register_window_type (NAME, CONSTRUCSTOR) -> None\n\
Register a TUI window constructor." },
  { "breakpoints", vornpy_breakpoints, METH_NOARGS,
    "Return a tuple of all breakpoint objects" },
  { "selected_thread", vornpy_selected_thread, METH_NOARGS,
    "selected_thread () -> vorn.InferiorThread.\n\
Return the selected thread object." },
  { "selected_inferior", vornpy_selected_inferior, METH_NOARGS,
    "selected_inferior () -> vorn.Inferior.\n\
Return the selected inferior object." },
  { "inferiors", vornpy_inferiors, METH_NOARGS,
    "inferiors () -> (vorn.Inferior, ...).\n\
Return a tuple containing all inferiors." },
  { "connections", vornpy_connections, METH_NOARGS,
    "connections () -> List.\n\
Return a list of vorn.TargetConnection objects." },
  { NULL, NULL, 0, NULL }
};
