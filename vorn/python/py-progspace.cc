// vorn.Progspace: one program space seen from Python, with its own
// collections of printers, filters and unwinders.

#include "vorn/python/python-internal.h"

#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/solib.h"

struct pspace_object
{
  PyObject_HEAD

  /* The corresponding pspace; null once it is gone.  */
  struct program_space *pspace;

  /* Dictionary holding user-added attributes.  */
  PyObject *dict;

  /* The pretty-printer list of functions.  */
  PyObject *printers;

  /* The frame filter list of functions.  */
  PyObject *frame_filters;

  /* The frame unwinder list.  */
  PyObject *frame_unwinders;

  /* The type-printer list.  */
  PyObject *type_printers;

  /* The debug method list.  */
  PyObject *xmethods;
};

extern PyTypeObject pspace_object_type;

struct pspy_deleter
{
  void operator() (pspace_object *obj)
  {
    if (!vorn_python_initialized)
      return;

    vornpy_enter enter_py;
    vornpy_ref<pspace_object> object (obj);
    object->pspace = nullptr;
  }
};

static const registry<program_space>::key<pspace_object, pspy_deleter>
     pspy_pspace_data_key;

/* Require that PSPACE_OBJ be a valid program space.  */
#define PSPY_REQUIRE_VALID(pspace_obj)				\
  do {								\
    if (pspace_obj->pspace == nullptr)				\
      {								\
	PyErr_SetString (PyExc_RuntimeError,			\
			 _("Program space no longer exists."));	\
	return NULL;						\
      }								\
  } while (0)

static PyObject *
pspy_get_filename (PyObject *o, void *ignore)
{
  pspace_object *obj = (pspace_object *) o;

  if (obj->pspace)
    {
      struct objfile *objfile = obj->pspace->symfile_object_file;

      if (objfile)
	return (host_string_to_python_string (objfile_name (objfile))
		.release ());
    }
  Py_RETURN_NONE;
}

static void
pspy_dealloc (PyObject *self)
{
  pspace_object *ps_self = (pspace_object *) self;

  Py_XDECREF (ps_self->dict);
  Py_XDECREF (ps_self->printers);
  Py_XDECREF (ps_self->frame_filters);
  Py_XDECREF (ps_self->frame_unwinders);
  Py_XDECREF (ps_self->type_printers);
  Py_XDECREF (ps_self->xmethods);
  Py_TYPE (self)->tp_free (self);
}

static int
pspy_initialize (pspace_object *self)
{
  self->pspace = NULL;

  self->dict = PyDict_New ();
  if (self->dict == nullptr)
    return 0;

  self->printers = PyList_New (0);
  if (self->printers == nullptr)
    return 0;

  self->frame_filters = PyDict_New ();
  if (self->frame_filters == nullptr)
    return 0;

  self->frame_unwinders = PyList_New (0);
  if (self->frame_unwinders == nullptr)
    return 0;

  self->type_printers = PyList_New (0);
  if (self->type_printers == nullptr)
    return 0;

  self->xmethods = PyList_New (0);
  if (self->xmethods == nullptr)
    return 0;

  return 1;
}

PyObject *
pspy_get_printers (PyObject *o, void *ignore)
{
  pspace_object *self = (pspace_object *) o;

  Py_INCREF (self->printers);
  return self->printers;
}

/* Replace *SLOT by VALUE, a list (or a dict when WANT_DICT).  */

static int
pspy_set_collection (PyObject **slot, PyObject *value, bool want_dict,
		     const char *delete_msg, const char *type_msg)
{
  if (! value)
    {
      PyErr_SetString (PyExc_TypeError, delete_msg);
      return -1;
    }

  if (want_dict ? ! PyDict_Check (value) : ! PyList_Check (value))
    {
      PyErr_SetString (PyExc_TypeError, type_msg);
      return -1;
    }

  PyObject *tmp = *slot;
  Py_INCREF (value);
  *slot = value;
  Py_XDECREF (tmp);
  return 0;
}

static int
pspy_set_printers (PyObject *o, PyObject *value, void *ignore)
{
  return pspy_set_collection
    (&((pspace_object *) o)->printers, value, false,
     _("cannot delete the pretty_printers attribute"),
     _("the pretty_printers attribute must be a list"));
}

static PyObject *
pspy_get_frame_filters (PyObject *o, void *ignore)
{
  pspace_object *self = (pspace_object *) o;

  Py_INCREF (self->frame_filters);
  return self->frame_filters;
}

static int
pspy_set_frame_filters (PyObject *o, PyObject *frame, void *ignore)
{
  return pspy_set_collection
    (&((pspace_object *) o)->frame_filters, frame, true,
     _("cannot delete the frame filter attribute"),
     _("the frame filter attribute must be a dictionary"));
}

static PyObject *
pspy_get_frame_unwinders (PyObject *o, void *ignore)
{
  pspace_object *self = (pspace_object *) o;

  Py_INCREF (self->frame_unwinders);
  return self->frame_unwinders;
}

static int
pspy_set_frame_unwinders (PyObject *o, PyObject *unwinders, void *ignore)
{
  return pspy_set_collection
    (&((pspace_object *) o)->frame_unwinders, unwinders, false,
     _("cannot delete the frame unwinders list"),
     _("the frame unwinders attribute must be a list"));
}

static PyObject *
pspy_get_type_printers (PyObject *o, void *ignore)
{
  pspace_object *self = (pspace_object *) o;

  Py_INCREF (self->type_printers);
  return self->type_printers;
}

static PyObject *
pspy_get_xmethods (PyObject *o, void *ignore)
{
  pspace_object *self = (pspace_object *) o;

  Py_INCREF (self->xmethods);
  return self->xmethods;
}

static int
pspy_set_type_printers (PyObject *o, PyObject *value, void *ignore)
{
  return pspy_set_collection
    (&((pspace_object *) o)->type_printers, value, false,
     _("cannot delete the type_printers attribute"),
     _("the type_printers attribute must be a list"));
}

static PyObject *
pspy_get_objfiles (PyObject *self_, PyObject *args)
{
  pspace_object *self = (pspace_object *) self_;

  PSPY_REQUIRE_VALID (self);

  vornpy_object_ref list (PyList_New (0));
  if (list == nullptr)
    return NULL;

  if (self->pspace != nullptr)
    {
      for (objfile *objf : self->pspace->objfiles ())
	{
	  vornpy_object_ref item (objfile_to_objfile_object (objf));

	  if (item == nullptr
	      || PyList_Append (list.get (), item.get ()) == -1)
	    return NULL;
	}
    }

  return list.release ();
}

static PyObject *
pspy_solib_name (PyObject *o, PyObject *args)
{
  CORE_ADDR pc;
  PyObject *pc_obj;

  pspace_object *self = (pspace_object *) o;

  PSPY_REQUIRE_VALID (self);

  if (!PyArg_ParseTuple (args, "O", &pc_obj))
    return NULL;
  if (get_addr_from_python (pc_obj, &pc) < 0)
    return nullptr;

  const char *soname = nullptr;
  try
    {
      soname = solib_name_from_address (self->pspace, pc);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }
  if (soname == nullptr)
    Py_RETURN_NONE;
  return host_string_to_python_string (soname).release ();
}

static PyObject *
pspy_is_valid (PyObject *o, PyObject *args)
{
  pspace_object *self = (pspace_object *) o;

  if (self->pspace == nullptr)
    Py_RETURN_FALSE;

  Py_RETURN_TRUE;
}

/* The one Progspace of PSPACE, made on first use.  */

PyObject *
pspace_to_pspace_object (struct program_space *pspace)
{
  PyObject *result = (PyObject *) pspy_pspace_data_key.get (pspace);
  if (result == nullptr)
    {
      vornpy_ref<pspace_object> object
	((pspace_object *) PyObject_New (pspace_object, &pspace_object_type));
      if (object == nullptr)
	return NULL;
      if (!pspy_initialize (object.get ()))
	return NULL;

      object->pspace = pspace;
      pspy_pspace_data_key.set (pspace, object.get ());
      result = (PyObject *) object.release ();
    }

  Py_INCREF (result);
  return result;
}

PyObject *
vornpy_pspace_frame_unwinders (struct program_space *pspace)
{
  pspace_object *object = pspy_pspace_data_key.get (pspace);
  return object == nullptr ? nullptr : object->frame_unwinders;
}

struct program_space *
pspace_object_to_pspace (PyObject *obj)
{
  if (! PyObject_TypeCheck (obj, &pspace_object_type))
    return nullptr;
  return ((pspace_object *) obj)->pspace;
}

PyObject *
vornpy_progspaces (PyObject *unused1, PyObject *unused2)
{
  vornpy_object_ref list (PyList_New (0));
  if (list == nullptr)
    return NULL;

  for (struct program_space *ps : program_spaces)
    {
      vornpy_object_ref item (pspace_to_pspace_object (ps));

      if (item == nullptr || PyList_Append (list.get (), item.get ()) == -1)
	return NULL;
    }

  return list.release ();
}

static PyObject *
vornpy_current_progspace (PyObject *unused1, PyObject *unused2)
{
  return pspace_to_pspace_object (current_program_space);
}

static PyMethodDef current_progspace_method =
{
  "current_progspace", vornpy_current_progspace, METH_NOARGS,
  "Return the current Progspace."
};

int
vornpy_initialize_pspace ()
{
  if (PyType_Ready (&pspace_object_type) < 0)
    return -1;

  vornpy_object_ref fn (PyCFunction_New (&current_progspace_method, nullptr));
  if (fn == nullptr
      || vorn_pymodule_addobject (vorn_module, "current_progspace",
				  fn.get ()) < 0)
    return -1;

  return vorn_pymodule_addobject (vorn_module, "Progspace",
				  (PyObject *) &pspace_object_type);
}

static PyGetSetDef pspace_getset[] =
{
  { "__dict__", vorn_py_generic_dict, NULL,
    "The __dict__ for this progspace.", &pspace_object_type },
  { "filename", pspy_get_filename, NULL,
    "The progspace's main filename, or None.", NULL },
  { "pretty_printers", pspy_get_printers, pspy_set_printers,
    "Pretty printers.", NULL },
  { "frame_filters", pspy_get_frame_filters, pspy_set_frame_filters,
    "Frame filters.", NULL },
  { "frame_unwinders", pspy_get_frame_unwinders, pspy_set_frame_unwinders,
    "Frame unwinders.", NULL },
  { "type_printers", pspy_get_type_printers, pspy_set_type_printers,
    "Type printers.", NULL },
  { "xmethods", pspy_get_xmethods, NULL,
    "Debug methods.", NULL },
  { NULL }
};

static PyMethodDef progspace_object_methods[] =
{
  { "objfiles", pspy_get_objfiles, METH_NOARGS,
    "Return a sequence of objfiles associated to this program space." },
  { "solib_name", pspy_solib_name, METH_VARARGS,
    "solib_name (Long) -> String.\n\
Return the name of the shared library holding a given address, or None." },
  { "is_valid", pspy_is_valid, METH_NOARGS,
    "is_valid () -> Boolean.\n\
Return true if this program space is valid, false if not." },
  { NULL }
};

PyTypeObject pspace_object_type =
{
  PyVarObject_HEAD_INIT (NULL, 0)
  "vorn.Progspace",		  /*tp_name*/
  sizeof (pspace_object),	  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  pspy_dealloc,			  /*tp_dealloc*/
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
  Py_TPFLAGS_DEFAULT,		  /*tp_flags*/
  "VORN progspace object",	  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  progspace_object_methods,	  /* tp_methods */
  0,				  /* tp_members */
  pspace_getset,		  /* tp_getset */
  0,				  /* tp_base */
  0,				  /* tp_dict */
  0,				  /* tp_descr_get */
  0,				  /* tp_descr_set */
  offsetof (pspace_object, dict), /* tp_dictoffset */
  0,				  /* tp_init */
  0,				  /* tp_alloc */
  0,				  /* tp_new */
};
