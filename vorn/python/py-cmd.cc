// vorn.Command: debugger commands written in Python, run through their
// invoke method and completed through their complete method.

#include "vorn/python/python-internal.h"

#include "vorn/charset.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/top.h"

/* The completers a command may name, by their constant.  */

struct cmdpy_completer
{
  const char *name;
  completer_ftype *completer;
};

static const struct cmdpy_completer completers[] =
{
  { "COMPLETE_NONE", noop_completer },
  { "COMPLETE_FILENAME", filename_completer },
  { "COMPLETE_LOCATION", location_completer },
  { "COMPLETE_COMMAND", command_completer },
  { "COMPLETE_SYMBOL", symbol_completer },
  { "COMPLETE_EXPRESSION", expression_completer },
};

#define N_COMPLETERS (sizeof (completers) / sizeof (completers[0]))

struct cmdpy_object
{
  PyObject_HEAD

  /* The corresponding debugger command, null before initialisation and
     after the command went away.  */
  struct cmd_list_element *command;

  /* For a prefix command, the head of its list of sub-commands.  */
  struct cmd_list_element *sub_list;
};

extern PyTypeObject cmdpy_object_type;

/* Constants used by this module.  */
static PyObject *invoke_cst;
static PyObject *complete_cst;

static PyObject *
cmdpy_dont_repeat (PyObject *self, PyObject *args)
{
  dont_repeat ();
  Py_RETURN_NONE;
}

/* Called if the command is deleted.  */

static void
cmdpy_destroyer (struct cmd_list_element *self, void *context)
{
  vornpy_enter enter_py;

  /* Release our hold on the command object.  */
  vornpy_ref<cmdpy_object> cmd ((cmdpy_object *) context);
  cmd->command = nullptr;
}

/* Called by the debugger to invoke the command.  */

static void
cmdpy_function (const char *args, int from_tty, cmd_list_element *command)
{
  cmdpy_object *obj = (cmdpy_object *) command->context ();

  vornpy_enter enter_py;

  if (obj == nullptr)
    error (_("Invalid invocation of Python command object."));

  /* If we have sub-commands, 'invoke' is not optional.  */
  if (! PyObject_HasAttr ((PyObject *) obj, invoke_cst))
    {
      if (obj->command->is_prefix ())
	return;
      error (_("Python command object missing 'invoke' method."));
    }

  if (args == nullptr)
    args = "";
  vornpy_object_ref argobj (PyUnicode_Decode (args, strlen (args),
					      host_charset (), nullptr));
  if (argobj == nullptr)
    {
      vornpy_print_stack ();
      error (_("Could not convert arguments to Python string."));
    }

  vornpy_object_ref ttyobj = vornpy_object_ref::new_reference
    (from_tty ? Py_True : Py_False);
  vornpy_object_ref result (PyObject_CallMethodObjArgs ((PyObject *) obj,
							invoke_cst,
							argobj.get (),
							ttyobj.get (),
							nullptr));

  if (result == nullptr)
    vornpy_handle_exception ();
}

/* Call the complete method of the command of COMMAND with TEXT and WORD;
   its result, or null with no Python error pending when there is none.  */

static vornpy_object_ref
cmdpy_completer_helper (struct cmd_list_element *command,
			const char *text, const char *word)
{
  cmdpy_object *obj = (cmdpy_object *) command->context ();

  if (obj == nullptr)
    error (_("Invalid invocation of Python command object."));
  if (!PyObject_HasAttr ((PyObject *) obj, complete_cst))
    {
      /* If there is no complete method, don't error.  */
      return nullptr;
    }

  vornpy_object_ref textobj (PyUnicode_Decode (text, strlen (text),
					       host_charset (), nullptr));
  if (textobj == nullptr)
    {
      PyErr_Clear ();
      error (_("Could not convert argument to Python string."));
    }

  vornpy_object_ref wordobj;
  if (word == nullptr)
    {
      /* "brkchars" phase.  */
      wordobj = vornpy_object_ref::new_reference (Py_None);
    }
  else
    {
      wordobj.reset (PyUnicode_Decode (word, strlen (word), host_charset (),
				       nullptr));
      if (wordobj == nullptr)
	{
	  PyErr_Clear ();
	  error (_("Could not convert argument to Python string."));
	}
    }

  vornpy_object_ref resultobj (PyObject_CallMethodObjArgs ((PyObject *) obj,
							   complete_cst,
							   textobj.get (),
							   wordobj.get (),
							   nullptr));

  /* Check if an exception was raised by the Command.complete method.  */
  if (resultobj == nullptr)
    {
      PyErr_Clear ();
      return nullptr;
    }

  return resultobj;
}

/* The completer row an int result names, or -1.  */

static int
cmdpy_completer_row (PyObject *resultobj)
{
  long value;

  if (!vorn_py_int_as_long (resultobj, &value))
    {
      /* Ignore.  */
      PyErr_Clear ();
      return -1;
    }
  if (value >= 0 && value < (long) N_COMPLETERS)
    return value;
  return -1;
}

static void
cmdpy_completer_handle_brkchars (struct cmd_list_element *command,
				 completion_tracker &tracker,
				 const char *text, const char *word)
{
  vornpy_enter enter_py;

  vornpy_object_ref resultobj = cmdpy_completer_helper (command, text, word);

  /* Check if there was an error.  */
  if (resultobj == nullptr)
    return;

  if (PyLong_Check (resultobj.get ()))
    {
      /* User code may also return one of the completion constants,
	 thus requesting that sort of completion.  */
      int row = cmdpy_completer_row (resultobj.get ());
      if (row >= 0)
	{
	  completer_handle_brkchars_ftype *brkchars_fn;

	  /* The break characters are those of the completer named.  */
	  brkchars_fn = (completer_handle_brkchars_func_for_completer
			 (completers[row].completer));
	  brkchars_fn (command, tracker, text, word);
	}
    }
}

static void
cmdpy_completer (struct cmd_list_element *command,
		 completion_tracker &tracker,
		 const char *text, const char *word)
{
  vornpy_enter enter_py;

  vornpy_object_ref resultobj = cmdpy_completer_helper (command, text, word);

  if (resultobj == nullptr)
    return;

  if (PyLong_Check (resultobj.get ()))
    {
      /* User code may also return one of the completion constants,
	 thus requesting that sort of completion.  */
      int row = cmdpy_completer_row (resultobj.get ());
      if (row >= 0)
	completers[row].completer (command, tracker, text, word);
    }
  else
    {
      vornpy_object_ref iter (PyObject_GetIter (resultobj.get ()));

      if (iter == nullptr)
	return;

      bool got_matches = false;
      while (true)
	{
	  vornpy_object_ref elt (PyIter_Next (iter.get ()));
	  if (elt == nullptr)
	    break;

	  if (! vornpy_is_string (elt.get ()))
	    {
	      /* Skip problem elements.  */
	      continue;
	    }
	  vorn::unique_xmalloc_ptr<char>
	    item (python_string_to_host_string (elt.get ()));
	  if (item == nullptr)
	    {
	      /* Skip problem elements.  */
	      PyErr_Clear ();
	      continue;
	    }
	  tracker.add_completion (std::string (item.get ()));
	  got_matches = true;
	}

      /* If we got some results, ignore problems.  Otherwise, report
	 the problem.  */
      if (got_matches && PyErr_Occurred ())
	PyErr_Clear ();
    }
}

/* Split NAME, a command name of one or more words, into the list its
   last word belongs in (*BASE_LIST, from START_LIST) and that word (a
   heap copy); null with a Python error when it cannot be placed.  */

vorn::unique_xmalloc_ptr<char>
vornpy_parse_command_name (const char *name,
			   struct cmd_list_element ***base_list,
			   struct cmd_list_element **start_list)
{
  struct cmd_list_element *elt;
  int len = strlen (name);
  int i, lastchar;
  const char *prefix_text2;

  /* Skip trailing whitespace.  */
  for (i = len - 1; i >= 0 && (name[i] == ' ' || name[i] == '\t'); --i)
    ;
  if (i < 0)
    {
      PyErr_SetString (PyExc_RuntimeError, _("No command name found."));
      return nullptr;
    }
  lastchar = i;

  /* Find first character of the final word.  */
  for (; i > 0 && valid_cmd_char_p (name[i - 1]); --i)
    ;

  vorn::unique_xmalloc_ptr<char> result
    ((char *) xmalloc (lastchar - i + 2));
  memcpy (result.get (), &name[i], lastchar - i + 1);
  result.get ()[lastchar - i + 1] = '\0';

  /* Skip whitespace again.  */
  for (--i; i >= 0 && (name[i] == ' ' || name[i] == '\t'); --i)
    ;
  if (i < 0)
    {
      *base_list = start_list;
      return result;
    }

  std::string prefix_text (name, i + 1);

  prefix_text2 = prefix_text.c_str ();
  elt = lookup_cmd_1 (&prefix_text2, *start_list, nullptr, nullptr, 1);
  if (elt == nullptr || elt == CMD_LIST_AMBIGUOUS)
    {
      PyErr_Format (PyExc_RuntimeError, _("Could not find command prefix %s."),
		    prefix_text.c_str ());
      return nullptr;
    }

  if (elt->is_prefix ())
    {
      *base_list = elt->subcommands;
      return result;
    }

  PyErr_Format (PyExc_RuntimeError, _("'%s' is not a prefix command."),
		prefix_text.c_str ());
  return nullptr;
}

static int
cmdpy_init (PyObject *self, PyObject *args, PyObject *kw)
{
  cmdpy_object *obj = (cmdpy_object *) self;
  const char *name;
  int cmdtype;
  int completetype = -1;
  struct cmd_list_element **cmd_list;
  static const char *keywords[] = { "name", "command_class", "completer_class",
				    "prefix", nullptr };
  PyObject *is_prefix_obj = nullptr;
  bool is_prefix = false;

  if (obj->command)
    {
      PyErr_Format (PyExc_RuntimeError,
		    _("Command object already initialized."));
      return -1;
    }

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "si|iO",
					 keywords, &name, &cmdtype,
					 &completetype, &is_prefix_obj))
    return -1;

  if (cmdtype != no_class && cmdtype != class_run
      && cmdtype != class_vars && cmdtype != class_breakpoint
      && cmdtype != class_trace && cmdtype != class_obscure
      && cmdtype != class_maintenance && cmdtype != class_user
      && cmdtype != class_info && cmdtype != class_stack
      && cmdtype != class_files && cmdtype != class_support
      && cmdtype != class_tui)
    {
      PyErr_Format (PyExc_RuntimeError, _("Invalid command class argument."));
      return -1;
    }

  if (completetype < -1 || completetype >= (int) N_COMPLETERS)
    {
      PyErr_Format (PyExc_RuntimeError,
		    _("Invalid completion type argument."));
      return -1;
    }

  vorn::unique_xmalloc_ptr<char> cmd_name
    = vornpy_parse_command_name (name, &cmd_list, &cmdlist);
  if (cmd_name == nullptr)
    return -1;

  if (is_prefix_obj != nullptr)
    {
      int cmp = PyObject_IsTrue (is_prefix_obj);
      if (cmp < 0)
	return -1;

      is_prefix = cmp > 0;
    }

  vorn::unique_xmalloc_ptr<char> docstring = nullptr;
  if (PyObject_HasAttr (self, vornpy_doc_cst))
    {
      vornpy_object_ref ds_obj (PyObject_GetAttr (self, vornpy_doc_cst));

      if (ds_obj != nullptr && vornpy_is_string (ds_obj.get ()))
	{
	  docstring = python_string_to_host_string (ds_obj.get ());
	  if (docstring == nullptr)
	    return -1;
	  docstring = vornpy_fix_doc_string_indentation (std::move (docstring));
	}
      else
	PyErr_Clear ();
    }
  if (docstring == nullptr)
    docstring = make_unique_xstrdup (_("This command is not documented."));

  vornpy_object_ref self_ref = vornpy_object_ref::new_reference (self);

  try
    {
      struct cmd_list_element *cmd;

      if (is_prefix)
	{
	  int allow_unknown;

	  /* If we have our own "invoke" method, then allow unknown
	     sub-commands.  */
	  allow_unknown = PyObject_HasAttr (self, invoke_cst);
	  cmd = add_prefix_cmd (cmd_name.get (),
				(enum command_class) cmdtype,
				nullptr, docstring.release (), &obj->sub_list,
				allow_unknown, cmd_list);
	}
      else
	cmd = add_cmd (cmd_name.get (), (enum command_class) cmdtype,
		       docstring.release (), cmd_list);

      /* The command owns its name and documentation from here on.  */
      cmd_name.release ();

      cmd->func = cmdpy_function;
      cmd->destroyer = cmdpy_destroyer;
      cmd->doc_allocated = 1;
      cmd->name_allocated = 1;

      obj->command = cmd;
      cmd->set_context (self_ref.release ());
      set_cmd_completer (cmd, ((completetype == -1) ? cmdpy_completer
			       : completers[completetype].completer));
      if (completetype == -1)
	set_cmd_completer_handle_brkchars (cmd,
					   cmdpy_completer_handle_brkchars);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return -1;
    }

  return 0;
}

int
vornpy_initialize_commands ()
{
  int i;

  cmdpy_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&cmdpy_object_type) < 0)
    return -1;

  /* The alias and bookmark classes are not offered.  */
  if (PyModule_AddIntConstant (vorn_module, "COMMAND_NONE", no_class) < 0
      || PyModule_AddIntConstant (vorn_module, "COMMAND_RUNNING", class_run) < 0
      || PyModule_AddIntConstant (vorn_module, "COMMAND_DATA", class_vars) < 0
      || PyModule_AddIntConstant (vorn_module, "COMMAND_STACK", class_stack) < 0
      || PyModule_AddIntConstant (vorn_module, "COMMAND_FILES", class_files) < 0
      || PyModule_AddIntConstant (vorn_module, "COMMAND_SUPPORT",
				  class_support) < 0
      || PyModule_AddIntConstant (vorn_module, "COMMAND_STATUS", class_info) < 0
      || PyModule_AddIntConstant (vorn_module, "COMMAND_BREAKPOINTS",
				  class_breakpoint) < 0
      || PyModule_AddIntConstant (vorn_module, "COMMAND_TRACEPOINTS",
				  class_trace) < 0
      || PyModule_AddIntConstant (vorn_module, "COMMAND_OBSCURE",
				  class_obscure) < 0
      || PyModule_AddIntConstant (vorn_module, "COMMAND_MAINTENANCE",
				  class_maintenance) < 0
      || PyModule_AddIntConstant (vorn_module, "COMMAND_USER",
				  class_user) < 0
      || PyModule_AddIntConstant (vorn_module, "COMMAND_TUI",
				  class_tui) < 0)
    return -1;

  for (i = 0; i < (int) N_COMPLETERS; ++i)
    {
      if (PyModule_AddIntConstant (vorn_module, completers[i].name, i) < 0)
	return -1;
    }

  if (vorn_pymodule_addobject (vorn_module, "Command",
			       (PyObject *) &cmdpy_object_type) < 0)
    return -1;

  invoke_cst = PyUnicode_FromString ("invoke");
  if (invoke_cst == nullptr)
    return -1;
  complete_cst = PyUnicode_FromString ("complete");
  if (complete_cst == nullptr)
    return -1;

  return 0;
}

static PyMethodDef cmdpy_object_methods[] =
{
  { "dont_repeat", cmdpy_dont_repeat, METH_NOARGS,
    "Prevent command repetition when user enters empty line." },

  { nullptr }
};

PyTypeObject cmdpy_object_type =
{
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.Command",		  /*tp_name*/
  sizeof (cmdpy_object),	  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  0,				  /*tp_dealloc*/
  0,				  /*tp_print*/
  0,				  /*tp_getattr*/
  0,				  /*tp_setattr*/
  0,				  /*tp_compare*/
  0,				  /*tp_repr*/
  0,				  /*tp_as_number*/
  0,				  /*tp_as_sequence*/
  0,				  /*tp_as_mapping*/
  0,				  /*tp_hash */
  0,				  /*tp_call*/
  0,				  /*tp_str*/
  0,				  /*tp_getattro*/
  0,				  /*tp_setattro*/
  0,				  /*tp_as_buffer*/
  Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE, /*tp_flags*/
  "VORN command object",	  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  cmdpy_object_methods,		  /* tp_methods */
  0,				  /* tp_members */
  0,				  /* tp_getset */
  0,				  /* tp_base */
  0,				  /* tp_dict */
  0,				  /* tp_descr_get */
  0,				  /* tp_descr_set */
  0,				  /* tp_dictoffset */
  cmdpy_init,			  /* tp_init */
  0,				  /* tp_alloc */
};
