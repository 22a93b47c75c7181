// vorn.Architecture: the architecture of a frame or an object file seen
// from Python, and the resolution of register names and numbers.

#include "vorn/python/python-internal.h"

#include "vorn/frame.h"
#include "vorn/vornarch.h"

struct arch_object
{
  PyObject_HEAD
  struct vornarch *vornarch;
};

extern PyTypeObject arch_object_type;

/* One Architecture per architecture, kept with it; architectures live as
   long as the process.  */

struct arch_object_deleter
{
  void operator() (arch_object *obj)
  {
    /* The process is ending: the interpreter may already be gone.  */
  }
};

static const registry<vornarch>::key<arch_object, arch_object_deleter>
  arch_object_data;

PyObject *
vornarch_to_arch_object (struct vornarch *vornarch)
{
  arch_object *obj = arch_object_data.get (vornarch);
  if (obj == nullptr)
    {
      obj = PyObject_New (arch_object, &arch_object_type);
      if (obj == nullptr)
	return nullptr;
      obj->vornarch = vornarch;
      arch_object_data.set (vornarch, obj);
    }

  Py_INCREF (obj);
  return (PyObject *) obj;
}

struct vornarch *
arch_object_to_vornarch (PyObject *obj)
{
  if (!PyObject_TypeCheck (obj, &arch_object_type))
    return nullptr;
  return ((arch_object *) obj)->vornarch;
}

static PyObject *
archpy_name (PyObject *self, PyObject *args)
{
  struct vornarch *vornarch = arch_object_to_vornarch (self);
  const char *name = vornarch_bfd_arch_info (vornarch)->printable_name;
  return PyUnicode_FromString (name);
}

/* Resolve PYO_REG_ID, a register name or number, in VORNARCH into
   *REG_NUM; false with a Python error when it names no register.  */

bool
vornpy_parse_register_id (struct vornarch *vornarch, PyObject *pyo_reg_id,
			  int *reg_num)
{
  vorn_assert (pyo_reg_id != nullptr);

  if (vornpy_is_string (pyo_reg_id))
    {
      vorn::unique_xmalloc_ptr<char> reg_name
	(python_string_to_target_string (pyo_reg_id));

      if (reg_name != nullptr)
	{
	  *reg_num = user_reg_map_name_to_regnum (vornarch, reg_name.get (),
						  strlen (reg_name.get ()));
	  if (*reg_num >= 0)
	    return true;
	  PyErr_SetString (PyExc_ValueError, "Bad register");
	}
    }
  else if (PyLong_Check (pyo_reg_id))
    {
      long value;
      if (vorn_py_int_as_long (pyo_reg_id, &value) && (int) value == value)
	{
	  if (user_reg_map_regnum_to_name (vornarch, value) != nullptr)
	    {
	      *reg_num = (int) value;
	      return true;
	    }
	}
      PyErr_SetString (PyExc_ValueError, "Bad register");
    }
  else
    PyErr_SetString (PyExc_TypeError, "Invalid type for register");

  vorn_assert (PyErr_Occurred ());
  return false;
}

int
vornpy_initialize_arch ()
{
  arch_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&arch_object_type) < 0)
    return -1;

  return vorn_pymodule_addobject (vorn_module, "Architecture",
				  (PyObject *) &arch_object_type);
}

static PyMethodDef arch_object_methods [] = {
  { "name", archpy_name, METH_NOARGS,
    "name () -> String.\n\
Return the name of the architecture as a string value." },
  {nullptr}  /* Sentinel */
};

PyTypeObject arch_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.Architecture",		  /* tp_name */
  sizeof (arch_object),		  /* tp_basicsize */
  0,				  /* tp_itemsize */
  0,				  /* tp_dealloc */
  0,				  /* tp_print */
  0,				  /* tp_getattr */
  0,				  /* tp_setattr */
  0,				  /* tp_compare */
  0,				  /* tp_repr */
  0,				  /* tp_as_number */
  0,				  /* tp_as_sequence */
  0,				  /* tp_as_mapping */
  0,				  /* tp_hash  */
  0,				  /* tp_call */
  0,				  /* tp_str */
  0,				  /* tp_getattro */
  0,				  /* tp_setattro */
  0,				  /* tp_as_buffer */
  Py_TPFLAGS_DEFAULT,		  /* tp_flags */
  "VORN architecture object",	  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  arch_object_methods,		  /* tp_methods */
  0,				  /* tp_members */
  0,				  /* tp_getset */
};
