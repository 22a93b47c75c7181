// vorn.Function: convenience functions written in Python, called from
// expressions as $name(arguments).

#include "vorn/python/python-internal.h"

#include "vorn/value.h"

// Lets a Python subclass of vorn.Function act as a debugger function. Constructing an instance
// runs fnpy_init, which registers the given name with fnpy_call as handler and the instance itself
// as cookie. When an expression calls that name, fnpy_call converts the arguments to Python
// objects, runs the instance's "invoke" method and converts the result back.
// vornpy_initialize_functions must run first to make the type usable.
extern PyTypeObject fnpy_object_type;

/* The handler of a convenience function: COOKIE is its instance.  */

static struct value *
fnpy_call (struct vornarch *vornarch, const struct language_defn *language,
	   void *cookie, int argc, struct value **argv)
{
  // Declared before the Python references below, so it is destroyed after them and they are
  // dropped while Python is still entered.
  vornpy_enter enter_py (vornarch, language);

  vornpy_object_ref args (PyTuple_New (argc));
  if (args == nullptr)
    vornpy_handle_exception ();

  for (int i = 0; i < argc; ++i)
    {
      PyObject *item = value_to_value_object (argv[i]);
      if (item == nullptr)
	vornpy_handle_exception ();

      // The tuple takes over the reference to item, so nothing here releases it.
      PyTuple_SET_ITEM (args.get (), i, item);
    }

  PyObject *callable = (PyObject *) cookie;

  // Attribute lookup yields a method already bound to the instance, so args holds only the
  // caller's values: $f(1, 2) becomes invoke (1, 2).
  vornpy_object_ref function (PyObject_GetAttrString (callable, "invoke"));
  if (function == nullptr)
    error (_("No method named 'invoke' in object."));

  vornpy_object_ref result (PyObject_Call (function.get (), args.get (),
					   nullptr));
  if (result == nullptr)
    vornpy_handle_exception ();

  struct value *value = convert_value_from_python (result.get ());
  if (value == nullptr)
    {
      vornpy_print_stack ();
      error (_("Error while executing Python code."));
    }

  return value;
}

/* vorn.Function.__init__ (NAME): registers $NAME.  */

static int
fnpy_init (PyObject *self, PyObject *args, PyObject *kwds)
{
  const char *name;
  vorn::unique_xmalloc_ptr<char> docstring;

  if (! PyArg_ParseTuple (args, "s", &name))
    return -1;

  vornpy_object_ref self_ref = vornpy_object_ref::new_reference (self);

  if (PyObject_HasAttrString (self, "__doc__"))
    {
      vornpy_object_ref ds_obj (PyObject_GetAttrString (self, "__doc__"));
      if (ds_obj != nullptr)
	{
	  // A subclass without a docstring has None here; that is no string, so the default text below
	  // is used.
	  if (vornpy_is_string (ds_obj.get ()))
	    {
	      docstring = python_string_to_host_string (ds_obj.get ());
	      if (docstring == nullptr)
		return -1;
	    }
	}
      else
	PyErr_Clear ();
    }
  if (! docstring)
    docstring.reset (xstrdup (_("This function is not documented.")));

  try
    {
      // The released reference goes with the cookie, keeping the instance alive for later calls
      // even if Python code drops it.
      add_internal_function (make_unique_xstrdup (name), std::move (docstring),
			     fnpy_call, self_ref.release ());
    }
  catch (const vorn_exception &except)
    {
      // A C++ exception must not unwind through the Python interpreter that called this, so it
      // becomes a Python one, signalled by -1.
      vornpy_convert_exception (except);
      return -1;
    }
  return 0;
}

int
vornpy_initialize_functions ()
{
  // A static type deriving directly from object does not inherit tp_new; without this, calling the
  // class would fail.
  fnpy_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&fnpy_object_type) < 0)
    return -1;

  return vorn_pymodule_addobject (vorn_module, "Function",
				  (PyObject *) &fnpy_object_type);
}

// Instances add no C fields to PyObject, and Py_TPFLAGS_BASETYPE is what permits subclassing,
// through which "invoke" is supplied.
PyTypeObject fnpy_object_type =
{
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.Function",		  /*tp_name*/
  sizeof (PyObject),		  /*tp_basicsize*/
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
  "VORN function object",	  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  0,				  /* tp_methods */
  0,				  /* tp_members */
  0,				  /* tp_getset */
  0,				  /* tp_base */
  0,				  /* tp_dict */
  0,				  /* tp_descr_get */
  0,				  /* tp_descr_set */
  0,				  /* tp_dictoffset */
  fnpy_init,			  /* tp_init */
  0,				  /* tp_alloc */
};
