// MI commands written in Python: vorn.MICommand objects installed in the
// MI command table, their invoke methods called with the arguments and
// their results turned into the fields of the result record.

#include "vorn/python/python-internal.h"

#include <string>

#include "vorn/charset.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/mi/mi-cmds.h"
#include "vorn/mi/mi-parse.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vornsupport/common-debug.h"

/* "set debug py-micmd".  */
static bool pymicmd_debug;

static void
show_pymicmd_debug (struct ui_file *file, int from_tty,
		    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Python MI command debugging is %s.\n"), value);
}

#define pymicmd_debug_printf(fmt, ...) \
  debug_prefixed_printf_cond (pymicmd_debug, "py-micmd", fmt, ##__VA_ARGS__)

#define PYMICMD_SCOPED_DEBUG_ENTER_EXIT \
  scoped_debug_enter_exit (pymicmd_debug, "py-micmd")

struct mi_command_py;

struct micmdpy_object
{
  PyObject_HEAD

  /* The installed command, or null while the object is not installed.  */
  mi_command_py *mi_command;

  /* The command's name without its "-"; null before the first successful
     __init__.  The installed command uses this very string as its
     name.  */
  char *mi_command_name;
};

extern PyTypeObject micmdpy_object_type;

/* The name of the method an MI command object runs.  */
static PyObject *invoke_cst;

/* An MI command whose work is done by a vorn.MICommand object.  */

struct mi_command_py : public mi_command
{
  mi_command_py (const char *name, micmdpy_object *object)
    : mi_command (name, nullptr),
      m_pyobj (vornpy_ref<micmdpy_object>::new_reference (object))
  {
    pymicmd_debug_printf ("this = %p", this);
    m_pyobj->mi_command = this;
  }

  ~mi_command_py ()
  {
    /* The Python object may outlive this command; it must no longer
       think it is installed.  */
    pymicmd_debug_printf ("this = %p", this);
    m_pyobj->mi_command = nullptr;
  }

  /* Check the invariants of an installed command.  */
  void validate_installation (micmdpy_object *cmd_obj)
  {
    vorn_assert (cmd_obj != nullptr);
    mi_command_py *cmd = cmd_obj->mi_command;
    vorn_assert (cmd != nullptr);
    const char *name = cmd_obj->mi_command_name;
    vorn_assert (name != nullptr);
    vorn_assert (name == cmd->name ());
    mi_command *mi_cmd = mi_cmd_lookup (name);
    vorn_assert (mi_cmd == cmd);
    vorn_assert (cmd->m_pyobj == cmd_obj);
  }

  /* Hand this command over to NEW_PYOBJ: the old object is no longer
     installed, and takes the new object's name string in exchange for
     its own, which the command keeps using.  */
  void swap_python_object (micmdpy_object *new_pyobj)
  {
    micmdpy_object *old_pyobj = this->m_pyobj.get ();
    vorn_assert (strcmp (new_pyobj->mi_command_name,
			 old_pyobj->mi_command_name) == 0);

    std::swap (new_pyobj->mi_command_name, old_pyobj->mi_command_name);
    old_pyobj->mi_command = nullptr;
    new_pyobj->mi_command = this;
    this->m_pyobj = vornpy_ref<micmdpy_object>::new_reference (new_pyobj);
  }

protected:
  void invoke (struct mi_parse *parse) const override;

private:
  /* The object, kept alive while the command is installed.  */
  vornpy_ref<micmdpy_object> m_pyobj;
};

typedef std::unique_ptr<mi_command_py> mi_command_py_up;

/* KEY as an MI field name; fails through vornpy_error or
   vornpy_handle_exception.  */

static vorn::unique_xmalloc_ptr<char>
py_object_to_mi_key (PyObject *key_obj)
{
  if (!PyUnicode_Check (key_obj))
    {
      vornpy_object_ref key_repr (PyObject_Repr (key_obj));
      vorn::unique_xmalloc_ptr<char> key_repr_string;
      if (key_repr != nullptr)
	key_repr_string = python_string_to_target_string (key_repr.get ());
      if (key_repr_string == nullptr)
	vornpy_handle_exception ();

      vornpy_error (_("non-string object used as key: %s"),
		    key_repr_string.get ());
    }

  vorn::unique_xmalloc_ptr<char> key_string
    = python_string_to_target_string (key_obj);
  if (key_string == nullptr)
    vornpy_handle_exception ();

  /* A letter first, then letters, digits, "_" and "-".  */
  auto is_valid_key_name = [] (const char *name) -> bool
  {
    vorn_assert (name != nullptr);

    if (*name == '\0' || !isalpha (*name))
      return false;

    for (; *name != '\0'; ++name)
      if (!isalnum (*name) && *name != '_' && *name != '-')
	return false;

    return true;
  };

  if (!is_valid_key_name (key_string.get ()))
    {
      if (*key_string.get () == '\0')
	vornpy_error (_("Invalid empty key in MI result"));
      else
	vornpy_error (_("Invalid key in MI result: %s"), key_string.get ());
    }

  return key_string;
}

/* Write RESULT to the current ui_out, as a field named FIELD_NAME (none
   for a list item).  */

static void
serialize_mi_result_1 (PyObject *result, const char *field_name)
{
  struct ui_out *uiout = current_uiout;

  if (PyDict_Check (result))
    {
      PyObject *key, *value;
      Py_ssize_t pos = 0;
      ui_out_emit_tuple tuple_emitter (uiout, field_name);
      while (PyDict_Next (result, &pos, &key, &value))
	{
	  vorn::unique_xmalloc_ptr<char> key_string
	    (py_object_to_mi_key (key));
	  serialize_mi_result_1 (value, key_string.get ());
	}
    }
  else if (PySequence_Check (result) && !PyUnicode_Check (result))
    {
      ui_out_emit_list list_emitter (uiout, field_name);
      Py_ssize_t len = PySequence_Size (result);
      if (len == -1)
	vornpy_handle_exception ();
      for (Py_ssize_t i = 0; i < len; ++i)
	{
	  vornpy_object_ref item (PySequence_ITEM (result, i));
	  if (item == nullptr)
	    vornpy_handle_exception ();
	  serialize_mi_result_1 (item.get (), nullptr);
	}
    }
  else if (PyIter_Check (result))
    {
      vornpy_object_ref item;
      ui_out_emit_list list_emitter (uiout, field_name);
      while (true)
	{
	  item.reset (PyIter_Next (result));
	  if (item == nullptr)
	    {
	      if (PyErr_Occurred () != nullptr)
		vornpy_handle_exception ();
	      break;
	    }
	  serialize_mi_result_1 (item.get (), nullptr);
	}
    }
  else
    {
      vorn::unique_xmalloc_ptr<char> string (vornpy_obj_to_string (result));
      if (string == nullptr)
	vornpy_handle_exception ();
      uiout->field_string (field_name, string.get ());
    }
}

/* The fields of RESULT, a dict or None.  */

static void
serialize_mi_result (PyObject *result)
{
  if (!PyDict_Check (result))
    vornpy_error (_("Result from invoke must be a dictionary"));

  PyObject *key, *value;
  Py_ssize_t pos = 0;
  while (PyDict_Next (result, &pos, &key, &value))
    {
      vorn::unique_xmalloc_ptr<char> key_string
	(py_object_to_mi_key (key));
      serialize_mi_result_1 (value, key_string.get ());
    }
}

void
mi_command_py::invoke (struct mi_parse *parse) const
{
  PYMICMD_SCOPED_DEBUG_ENTER_EXIT;

  pymicmd_debug_printf ("this = %p, name = %s", this, name ());

  mi_parse_argv (parse->args.c_str (), parse);

  if (parse->argv == nullptr)
    error (_("Problem parsing arguments: %s %s"), parse->command.c_str (),
	   parse->args.c_str ());


  vornpy_enter enter_py;

  vorn_assert (this->m_pyobj != nullptr);
  vorn_assert (PyErr_Occurred () == nullptr);
  vornpy_object_ref argobj (PyList_New (parse->argc));
  if (argobj == nullptr)
    vornpy_handle_exception ();

  for (int i = 0; i < parse->argc; ++i)
    {
      vornpy_object_ref str (PyUnicode_Decode (parse->argv[i],
					       strlen (parse->argv[i]),
					       host_charset (), nullptr));
      if (str == nullptr)
	vornpy_handle_exception ();
      if (PyList_SetItem (argobj.get (), i, str.release ()) < 0)
	vornpy_handle_exception ();
    }

  vornpy_object_ref result (PyObject_CallMethodObjArgs
			    ((PyObject *) this->m_pyobj.get (), invoke_cst,
			     argobj.get (), nullptr));
  if (result == nullptr)
    vornpy_handle_exception ();

  if (result != Py_None)
    serialize_mi_result (result.get ());
}

/* Install CMD_OBJ under its name, taking over a Python command of the
   same name; -1 with a Python error.  */

static int
micmdpy_install_command (micmdpy_object *obj)
{
  PYMICMD_SCOPED_DEBUG_ENTER_EXIT;

  vorn_assert (obj->mi_command == nullptr);
  vorn_assert (obj->mi_command_name != nullptr);

  pymicmd_debug_printf ("name = %s", obj->mi_command_name);

  mi_command *cmd = mi_cmd_lookup (obj->mi_command_name);
  mi_command_py *cmd_py = dynamic_cast<mi_command_py *> (cmd);

  if (cmd != nullptr && cmd_py == nullptr)
    {
      /* Built-in commands cannot be replaced.  */
      PyErr_SetString (PyExc_RuntimeError,
		       _("unable to add command, name is already in use"));
      return -1;
    }

  if (cmd_py != nullptr)
    {
      cmd_py->swap_python_object (obj);
    }
  else
    {
      mi_command_py_up mi_cmd (new mi_command_py (obj->mi_command_name, obj));

      bool result = insert_mi_cmd_entry (std::move (mi_cmd));
      vorn_assert (result);
    }

  return 0;
}

/* vorn.MICommand.__init__.  */

static int
micmdpy_init (PyObject *self, PyObject *args, PyObject *kwargs)
{
  PYMICMD_SCOPED_DEBUG_ENTER_EXIT;

  micmdpy_object *cmd = (micmdpy_object *) self;

  static const char *keywords[] = { "name", nullptr };
  const char *name;

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kwargs, "s", keywords,
					 &name))
    return -1;

  const int name_len = strlen (name);
  if (name_len == 0)
    {
      PyErr_SetString (PyExc_ValueError, _("MI command name is empty."));
      return -1;
    }
  else if ((name_len < 2) || (name[0] != '-') || !isalnum (name[1]))
    {
      PyErr_SetString (PyExc_ValueError,
		       _("MI command name does not start with '-'"
			 " followed by at least one letter or digit."));
      return -1;
    }
  else
    {
      for (int i = 2; i < name_len; i++)
	{
	  if (!isalnum (name[i]) && name[i] != '-')
	    {
	      PyErr_Format
		(PyExc_ValueError,
		 _("MI command name contains invalid character: %c."),
		 name[i]);
	      return -1;
	    }
	}

      ++name;
    }

  /* A second __init__.  */
  if (cmd->mi_command_name != nullptr)
    {
          /* The name cannot change: the command under the old name might be
	 the one running this very call.  */
      if (strcmp (cmd->mi_command_name, name) != 0)
	{
	  PyErr_SetString
	    (PyExc_ValueError,
	     _("can't reinitialize object with a different command name"));
	  return -1;
	}

      if (cmd->mi_command != nullptr)
	{
	  cmd->mi_command->validate_installation (cmd);
	  return 0;
	}
    }
  else
    cmd->mi_command_name = xstrdup (name);

  return micmdpy_install_command (cmd);
}

/* Take OBJ out of the MI command table.  */

static void
micmdpy_uninstall_command (micmdpy_object *obj)
{
  PYMICMD_SCOPED_DEBUG_ENTER_EXIT;

  vorn_assert (obj->mi_command != nullptr);
  vorn_assert (obj->mi_command_name != nullptr);

  pymicmd_debug_printf ("name = %s", obj->mi_command_name);

  /* Deleting the command clears OBJ's link to it.  */
  bool removed = remove_mi_cmd_entry (obj->mi_command_name);
  vorn_assert (removed);
  vorn_assert (obj->mi_command == nullptr);
}

static void
micmdpy_dealloc (PyObject *obj)
{
  PYMICMD_SCOPED_DEBUG_ENTER_EXIT;

  micmdpy_object *cmd = (micmdpy_object *) obj;

  pymicmd_debug_printf ("obj = %p, name = %s", cmd,
			(cmd->mi_command_name == nullptr
			 ? "(null)" : cmd->mi_command_name));

  /* An installed command holds a reference: it is gone by now.  */
  vorn_assert (cmd->mi_command == nullptr);

  xfree (cmd->mi_command_name);
  cmd->mi_command_name = nullptr;

  Py_TYPE (obj)->tp_free (obj);
}

static PyObject *
micmdpy_get_name (PyObject *self, void *closure)
{
  struct micmdpy_object *micmd_obj = (struct micmdpy_object *) self;

  /* An object whose __init__ never succeeded has no name.  */
  if (micmd_obj->mi_command_name == nullptr)
    {
      PyErr_SetString (PyExc_RuntimeError, _("MI command has no name."));
      return nullptr;
    }

  std::string name_str = string_printf ("-%s", micmd_obj->mi_command_name);
  return PyUnicode_FromString (name_str.c_str ());
}

static PyObject *
micmdpy_get_installed (PyObject *self, void *closure)
{
  struct micmdpy_object *micmd_obj = (struct micmdpy_object *) self;

  if (micmd_obj->mi_command == nullptr)
    Py_RETURN_FALSE;
  Py_RETURN_TRUE;
}

static int
micmdpy_set_installed (PyObject *self, PyObject *newvalue, void *closure)
{
  struct micmdpy_object *micmd_obj = (struct micmdpy_object *) self;

  if (newvalue == nullptr)
    {
      PyErr_SetString (PyExc_TypeError,
		       _("Cannot delete `installed' attribute."));
      return -1;
    }

  bool installed_p = PyObject_IsTrue (newvalue);
  if (installed_p == (micmd_obj->mi_command != nullptr))
    return 0;

  if (installed_p)
    {
      /* An object never initialised has no name to install under.  */
      if (micmd_obj->mi_command_name == nullptr)
	{
	  PyErr_SetString (PyExc_RuntimeError, _("MI command has no name."));
	  return -1;
	}
      return micmdpy_install_command (micmd_obj);
    }
  else
    micmdpy_uninstall_command (micmd_obj);

  return 0;
}

int
vornpy_initialize_micommands ()
{
  micmdpy_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&micmdpy_object_type) < 0)
    return -1;

  if (vorn_pymodule_addobject (vorn_module, "MICommand",
			       (PyObject *) &micmdpy_object_type)
      < 0)
    return -1;

  invoke_cst = PyUnicode_FromString ("invoke");
  if (invoke_cst == nullptr)
    return -1;

  return 0;
}

void
vornpy_finalize_micommands ()
{
  /* The commands hold references to Python objects, which must go
     before the interpreter does.  */
  remove_mi_cmd_entries ([] (mi_command *cmd)
    {
      return dynamic_cast<mi_command_py *> (cmd) != nullptr;
    });
}

void _initialize_py_micmd ();
void
_initialize_py_micmd ()
{
  add_setshow_boolean_cmd
    ("py-micmd", class_maintenance, &pymicmd_debug,
     _("Set Python micmd debugging."),
     _("Show Python micmd debugging."),
     _("When on, Python micmd debugging is enabled."),
     nullptr,
     show_pymicmd_debug,
     &setdebuglist, &showdebuglist);
}

static PyGetSetDef micmdpy_object_getset[] = {
  { "name", micmdpy_get_name, nullptr, "The command's name.", nullptr },
  { "installed", micmdpy_get_installed, micmdpy_set_installed,
    "Is this command installed for use.", nullptr },
  { nullptr }	/* Sentinel.  */
};

PyTypeObject micmdpy_object_type =
{
  PyVarObject_HEAD_INIT (nullptr, 0) "vorn.MICommand", /*tp_name */
  sizeof (micmdpy_object),			       /*tp_basicsize */
  0,						       /*tp_itemsize */
  micmdpy_dealloc,				       /*tp_dealloc */
  0,						       /*tp_print */
  0,						       /*tp_getattr */
  0,						       /*tp_setattr */
  0,						       /*tp_compare */
  0,						       /*tp_repr */
  0,						       /*tp_as_number */
  0,						       /*tp_as_sequence */
  0,						       /*tp_as_mapping */
  0,						       /*tp_hash */
  0,						       /*tp_call */
  0,						       /*tp_str */
  0,						       /*tp_getattro */
  0,						       /*tp_setattro */
  0,						       /*tp_as_buffer */
  Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,	       /*tp_flags */
  "VORN mi-command object",			       /* tp_doc */
  0,						       /* tp_traverse */
  0,						       /* tp_clear */
  0,						       /* tp_richcompare */
  0,						       /* tp_weaklistoffset */
  0,						       /* tp_iter */
  0,						       /* tp_iternext */
  0,						       /* tp_methods */
  0,						       /* tp_members */
  micmdpy_object_getset,			       /* tp_getset */
  0,						       /* tp_base */
  0,						       /* tp_dict */
  0,						       /* tp_descr_get */
  0,						       /* tp_descr_set */
  0,						       /* tp_dictoffset */
  micmdpy_init,					       /* tp_init */
  0,						       /* tp_alloc */
};
