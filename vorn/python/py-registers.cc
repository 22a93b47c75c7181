// Register descriptors and register groups of an architecture, and the
// iterators that walk them, one object per register and per group.

#include "vorn/python/python-internal.h"

#include <unordered_map>
#include <vector>

#include "vorn/reggroups.h"
#include "vorn/user-regs.h"
#include "vorn/vornarch.h"

/* One descriptor per register of each architecture, by number.  */

struct register_descriptor_deleter
{
  void operator() (std::vector<vornpy_object_ref> *vec)
  {
    /* The architecture goes with the process; the interpreter may be
       gone by then, so the references are left alone.  */
    for (vornpy_object_ref &ref : *vec)
      (void) ref.release ();
    delete vec;
  }
};

static const registry<vornarch>::key<std::vector<vornpy_object_ref>,
				     register_descriptor_deleter>
     vornpy_register_object_data;

struct register_descriptor_object
{
  PyObject_HEAD
  /* The register number.  */
  int regnum;
  /* Its architecture; null for an object made from Python.  */
  struct vornarch *vornarch;
};

extern PyTypeObject register_descriptor_object_type;

struct register_descriptor_iterator_object
{
  PyObject_HEAD
  /* The group walked; null for an object made from Python.  */
  const struct reggroup *reggroup;
  /* The next register number to test.  */
  int regnum;
  struct vornarch *vornarch;
};

extern PyTypeObject register_descriptor_iterator_object_type;

struct reggroup_object
{
  PyObject_HEAD
  /* The group; null for an object made from Python.  */
  const struct reggroup *reggroup;
};

extern PyTypeObject reggroup_object_type;

struct reggroup_iterator_object
{
  PyObject_HEAD
  /* The next position in the architecture's group list.  */
  size_t index;
  struct vornarch *vornarch;
};

extern PyTypeObject reggroup_iterator_object_type;

/* The Python object of REGGROUP, one for the whole program.  */

static vornpy_object_ref
vornpy_get_reggroup (const reggroup *reggroup)
{
  static std::unordered_map<const struct reggroup *, vornpy_object_ref>
    vornpy_reggroup_object_map;

  auto existing = vornpy_reggroup_object_map.find (reggroup);
  if (existing == vornpy_reggroup_object_map.end ())
    {
      vornpy_object_ref group
	((PyObject *) PyObject_New (reggroup_object, &reggroup_object_type));
      if (group == nullptr)
	return nullptr;
      ((reggroup_object *) group.get ())->reggroup = reggroup;
      vornpy_reggroup_object_map[reggroup] = group;
      return group;
    }

  return existing->second;
}

static PyObject *
vornpy_reggroup_to_string (PyObject *self)
{
  reggroup_object *group = (reggroup_object *) self;
  if (group->reggroup == nullptr)
    {
      PyErr_SetString (PyExc_RuntimeError, _("Register group is invalid."));
      return nullptr;
    }

  return PyUnicode_FromString (group->reggroup->name ());
}

static PyObject *
vornpy_reggroup_name (PyObject *self, void *closure)
{
  return vornpy_reggroup_to_string (self);
}

/* The descriptor of REGNUM in VORNARCH, made once.  */

static vornpy_object_ref
vornpy_get_register_descriptor (struct vornarch *vornarch, int regnum)
{
  std::vector<vornpy_object_ref> *vecp
    = vornpy_register_object_data.get (vornarch);
  if (vecp == nullptr)
    vecp = vornpy_register_object_data.emplace (vornarch);
  std::vector<vornpy_object_ref> &vec = *vecp;

  /* Ensure that VEC is big enough to hold a descriptor for REGNUM.  */
  if (regnum >= (int) vec.size ())
    vec.resize (regnum + 1);

  if (vec[regnum] != nullptr)
    return vec[regnum];

  vornpy_object_ref reg
    ((PyObject *) PyObject_New (register_descriptor_object,
				&register_descriptor_object_type));
  if (reg == nullptr)
    return nullptr;
  ((register_descriptor_object *) reg.get ())->regnum = regnum;
  ((register_descriptor_object *) reg.get ())->vornarch = vornarch;

  vec[regnum] = reg;
  return reg;
}

static PyObject *
vornpy_register_descriptor_to_string (PyObject *self)
{
  register_descriptor_object *reg = (register_descriptor_object *) self;
  if (reg->vornarch == nullptr)
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("Register descriptor is invalid."));
      return nullptr;
    }

  const char *name = user_reg_map_regnum_to_name (reg->vornarch, reg->regnum);
  return PyUnicode_FromString (name != nullptr ? name : "");
}

static PyObject *
vornpy_register_descriptor_name (PyObject *self, void *closure)
{
  return vornpy_register_descriptor_to_string (self);
}

bool
vornpy_register_descriptor_regnum (PyObject *obj, struct vornarch *vornarch,
				   int *reg_num)
{
  if (!PyObject_TypeCheck (obj, &register_descriptor_object_type))
    return false;

  register_descriptor_object *reg = (register_descriptor_object *) obj;
  *reg_num = reg->vornarch == vornarch ? reg->regnum : -1;
  return true;
}

/* The register groups iterator.  */

static PyObject *
vornpy_reggroup_iter (PyObject *self)
{
  Py_INCREF (self);
  return self;
}

static PyObject *
vornpy_reggroup_iter_next (PyObject *self)
{
  reggroup_iterator_object *iter_obj = (reggroup_iterator_object *) self;

  if (iter_obj->vornarch == nullptr)
    {
      PyErr_SetString (PyExc_StopIteration, _("No more groups"));
      return nullptr;
    }

  const std::vector<const reggroup *> &groups
    = vornarch_reggroups (iter_obj->vornarch);
  if (iter_obj->index >= groups.size ())
    {
      PyErr_SetString (PyExc_StopIteration, _("No more groups"));
      return nullptr;
    }

  const reggroup *group = groups[iter_obj->index];
  iter_obj->index++;
  return vornpy_get_reggroup (group).release ();
}

PyObject *
vornpy_new_reggroup_iterator (struct vornarch *vornarch)
{
  vorn_assert (vornarch != nullptr);

  /* Create a new object and fill in its internal state.  */
  reggroup_iterator_object *iter
    = PyObject_New (reggroup_iterator_object,
		    &reggroup_iterator_object_type);
  if (iter == nullptr)
    return nullptr;
  iter->index = 0;
  iter->vornarch = vornarch;
  return (PyObject *) iter;
}

/* The register descriptors iterator.  */

PyObject *
vornpy_new_register_descriptor_iterator (struct vornarch *vornarch,
					 const char *group_name)
{
  const reggroup *grp = nullptr;

  /* Lookup the requested register group, or find the default.  */
  if (group_name == nullptr || *group_name == '\0')
    grp = all_reggroup;
  else
    {
      grp = reggroup_find (vornarch, group_name);
      if (grp == nullptr)
	{
	  PyErr_SetString (PyExc_ValueError,
			   _("Unknown register group name."));
	  return nullptr;
	}
    }
  /* Create a new iterator object initialised for this architecture and
     fill in all of the details.  */
  register_descriptor_iterator_object *iter
    = PyObject_New (register_descriptor_iterator_object,
		    &register_descriptor_iterator_object_type);
  if (iter == nullptr)
    return nullptr;
  iter->regnum = 0;
  iter->vornarch = vornarch;
  vorn_assert (grp != nullptr);
  iter->reggroup = grp;

  return (PyObject *) iter;
}

static PyObject *
vornpy_register_descriptor_iter (PyObject *self)
{
  Py_INCREF (self);
  return self;
}

static PyObject *
vornpy_register_descriptor_iter_next (PyObject *self)
{
  register_descriptor_iterator_object *iter_obj
    = (register_descriptor_iterator_object *) self;
  struct vornarch *vornarch = iter_obj->vornarch;

  if (vornarch != nullptr && iter_obj->reggroup != nullptr)
    {
      while (iter_obj->regnum < vornarch_num_cooked_regs (vornarch))
	{
	  const char *name = vornarch_register_name (vornarch,
						     iter_obj->regnum);
	  int regnum = iter_obj->regnum;
	  bool member = vornarch_register_reggroup_p (vornarch, regnum,
						      iter_obj->reggroup);
	  iter_obj->regnum++;
	  if (member && name != nullptr && *name != '\0')
	    return vornpy_get_register_descriptor (vornarch, regnum).release ();
	}
    }

  PyErr_SetString (PyExc_StopIteration, _("No more registers"));
  return nullptr;
}

/* The descriptor of the register NAME, or None.  */

static PyObject *
register_descriptor_iter_find (PyObject *self, PyObject *args, PyObject *kw)
{
  static const char *keywords[] = { "name", nullptr };
  register_descriptor_iterator_object *iter_obj
    = (register_descriptor_iterator_object *) self;
  struct vornarch *vornarch = iter_obj->vornarch;
  const char *register_name;

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "s", keywords,
					 &register_name))
    return nullptr;

  if (vornarch != nullptr && register_name != nullptr
      && strlen (register_name) > 0)
    {
      int regnum = user_reg_map_name_to_regnum (vornarch, register_name,
						strlen (register_name));
      if (regnum >= 0)
	return vornpy_get_register_descriptor (vornarch, regnum).release ();
    }

  Py_RETURN_NONE;
}

int
vornpy_initialize_registers ()
{
  register_descriptor_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&register_descriptor_object_type) < 0)
    return -1;
  if (vorn_pymodule_addobject
      (vorn_module, "RegisterDescriptor",
       (PyObject *) &register_descriptor_object_type) < 0)
    return -1;

  reggroup_iterator_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&reggroup_iterator_object_type) < 0)
    return -1;
  if (vorn_pymodule_addobject
      (vorn_module, "RegisterGroupsIterator",
       (PyObject *) &reggroup_iterator_object_type) < 0)
    return -1;

  reggroup_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&reggroup_object_type) < 0)
    return -1;
  if (vorn_pymodule_addobject
      (vorn_module, "RegisterGroup",
       (PyObject *) &reggroup_object_type) < 0)
    return -1;

  register_descriptor_iterator_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&register_descriptor_iterator_object_type) < 0)
    return -1;
  return (vorn_pymodule_addobject
	  (vorn_module, "RegisterDescriptorIterator",
	   (PyObject *) &register_descriptor_iterator_object_type));
}

static PyMethodDef register_descriptor_iterator_object_methods [] = {
  { "find", (PyCFunction) register_descriptor_iter_find,
    METH_VARARGS | METH_KEYWORDS,
    "registers (name) -> vorn.RegisterDescriptor.\n\
Return a register descriptor for the register NAME, or None if no register\n\
with that name exists in this iterator." },
  {nullptr}  /* Sentinel */
};

PyTypeObject register_descriptor_iterator_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.RegisterDescriptorIterator",	  	/*tp_name*/
  sizeof (register_descriptor_iterator_object),	/*tp_basicsize*/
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
  Py_TPFLAGS_DEFAULT,		  /*tp_flags*/
  "VORN architecture register descriptor iterator object",	/*tp_doc */
  0,				  /*tp_traverse */
  0,				  /*tp_clear */
  0,				  /*tp_richcompare */
  0,				  /*tp_weaklistoffset */
  vornpy_register_descriptor_iter,	  /*tp_iter */
  vornpy_register_descriptor_iter_next,  /*tp_iternext */
  register_descriptor_iterator_object_methods		/*tp_methods */
};

static PyGetSetDef vornpy_register_descriptor_getset[] = {
  { "name", vornpy_register_descriptor_name, nullptr,
    "The name of this register.", nullptr },
  { nullptr }  /* Sentinel */
};

PyTypeObject register_descriptor_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.RegisterDescriptor",	  /*tp_name*/
  sizeof (register_descriptor_object),	/*tp_basicsize*/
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
  vornpy_register_descriptor_to_string,			/*tp_str*/
  0,				  /*tp_getattro*/
  0,				  /*tp_setattro*/
  0,				  /*tp_as_buffer*/
  Py_TPFLAGS_DEFAULT,		  /*tp_flags*/
  "VORN architecture register descriptor object",	/*tp_doc */
  0,				  /*tp_traverse */
  0,				  /*tp_clear */
  0,				  /*tp_richcompare */
  0,				  /*tp_weaklistoffset */
  0,				  /*tp_iter */
  0,				  /*tp_iternext */
  0,				  /*tp_methods */
  0,				  /*tp_members */
  vornpy_register_descriptor_getset			/*tp_getset */
};

PyTypeObject reggroup_iterator_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.RegisterGroupsIterator",	  /*tp_name*/
  sizeof (reggroup_iterator_object),		/*tp_basicsize*/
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
  Py_TPFLAGS_DEFAULT,		  /*tp_flags*/
  "VORN register groups iterator object",	/*tp_doc */
  0,				  /*tp_traverse */
  0,				  /*tp_clear */
  0,				  /*tp_richcompare */
  0,				  /*tp_weaklistoffset */
  vornpy_reggroup_iter,		  /*tp_iter */
  vornpy_reggroup_iter_next,	  /*tp_iternext */
  0				  /*tp_methods */
};

static PyGetSetDef vornpy_reggroup_getset[] = {
  { "name", vornpy_reggroup_name, nullptr,
    "The name of this register group.", nullptr },
  { nullptr }  /* Sentinel */
};

PyTypeObject reggroup_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.RegisterGroup",		  /*tp_name*/
  sizeof (reggroup_object),	  /*tp_basicsize*/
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
  vornpy_reggroup_to_string,	  /*tp_str*/
  0,				  /*tp_getattro*/
  0,				  /*tp_setattro*/
  0,				  /*tp_as_buffer*/
  Py_TPFLAGS_DEFAULT,		  /*tp_flags*/
  "VORN register group object",	  /*tp_doc */
  0,				  /*tp_traverse */
  0,				  /*tp_clear */
  0,				  /*tp_richcompare */
  0,				  /*tp_weaklistoffset */
  0,				  /*tp_iter */
  0,				  /*tp_iternext */
  0,				  /*tp_methods */
  0,				  /*tp_members */
  vornpy_reggroup_getset	  /*tp_getset */
};
