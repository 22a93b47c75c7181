// vorn.Architecture: the architecture of a frame or an object file seen
// from Python, and the resolution of register names and numbers.

#include "vorn/python/python-internal.h"

#include "vorn/disasm.h"
#include "vorn/frame.h"
#include "vorn/ui-file.h"
#include "vorn/user-regs.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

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

bool
vornpy_is_architecture (PyObject *obj)
{
  return PyObject_TypeCheck (obj, &arch_object_type);
}

struct vornarch *
arch_object_to_vornarch (PyObject *obj)
{
  if (!vornpy_is_architecture (obj))
    return nullptr;
  return ((arch_object *) obj)->vornarch;
}

/* Require an Architecture with an architecture (one made from Python has
   none).  */
#define ARCHPY_REQUIRE_VALID(arch_obj, arch)			  do {								    arch = arch_object_to_vornarch (arch_obj);			    if (arch == nullptr)					      {									PyErr_SetString (PyExc_RuntimeError,						 _("Architecture is invalid."));		return nullptr;						      }								  } while (0)

static PyObject *
archpy_name (PyObject *self, PyObject *args)
{
  struct vornarch *vornarch = nullptr;

  ARCHPY_REQUIRE_VALID (self, vornarch);

  const char *name = vornarch_bfd_arch_info (vornarch)->printable_name;
  return PyUnicode_FromString (name);
}

/* At most COUNT instructions from START_PC to END_PC, as dicts of
   "addr", "asm" and "length".  */

static PyObject *
archpy_disassemble (PyObject *self, PyObject *args, PyObject *kw)
{
  static const char *keywords[] = { "start_pc", "end_pc", "count", nullptr };
  CORE_ADDR start = 0, end = 0;
  CORE_ADDR pc;
  long count = 0, i;
  PyObject *start_obj = nullptr, *end_obj = nullptr, *count_obj = nullptr;
  struct vornarch *vornarch = nullptr;

  ARCHPY_REQUIRE_VALID (self, vornarch);

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "O|OO", keywords,
					 &start_obj, &end_obj, &count_obj))
    return nullptr;

  if (get_addr_from_python (start_obj, &start) < 0)
    return nullptr;

  if (end_obj != nullptr)
    {
      if (get_addr_from_python (end_obj, &end) < 0)
	return nullptr;

      if (end < start)
	{
	  PyErr_SetString (PyExc_ValueError,
			   _("Argument 'end_pc' should be greater than or "
			     "equal to the argument 'start_pc'."));

	  return nullptr;
	}
    }
  if (count_obj)
    {
      count = PyLong_AsLong (count_obj);
      if (PyErr_Occurred () || count < 0)
	{
	  PyErr_Clear ();
	  PyErr_SetString (PyExc_TypeError,
			   _("Argument 'count' should be an non-negative "
			     "integer."));

	  return nullptr;
	}
    }

  vornpy_object_ref result_list (PyList_New (0));
  if (result_list == nullptr)
    return nullptr;

  for (pc = start, i = 0;
       /* Both end_pc and count are given.  */
       (end_obj && count_obj && pc <= end && i < count)
       /* Only end_pc is given.  */
       || (end_obj && count_obj == nullptr && pc <= end)
       /* Only count is given.  */
       || (end_obj == nullptr && count_obj && i < count)
       /* Both end_pc and count are not given.  */
       || (end_obj == nullptr && count_obj == nullptr && pc == start);)
    {
      int insn_len = 0;
      vornpy_object_ref insn_dict (PyDict_New ());

      if (insn_dict == nullptr)
	return nullptr;
      if (PyList_Append (result_list.get (), insn_dict.get ()))
	return nullptr;  /* PyList_Append Sets the exception.  */

      string_file stb;

      try
	{
	  insn_len = vorn_print_insn (vornarch, pc, &stb, nullptr);
	}
      catch (const vorn_exception &except)
	{
	  vornpy_convert_exception (except);
	  return nullptr;
	}

      vornpy_object_ref pc_obj (vorn_py_object_from_ulongest (pc));
      if (pc_obj == nullptr)
	return nullptr;

      vornpy_object_ref asm_obj
	(PyUnicode_FromString (!stb.empty () ? stb.c_str () : "<unknown>"));
      if (asm_obj == nullptr)
	return nullptr;

      vornpy_object_ref len_obj (vorn_py_object_from_longest (insn_len));
      if (len_obj == nullptr)
	return nullptr;

      if (PyDict_SetItemString (insn_dict.get (), "addr", pc_obj.get ())
	  || PyDict_SetItemString (insn_dict.get (), "asm", asm_obj.get ())
	  || PyDict_SetItemString (insn_dict.get (), "length", len_obj.get ()))
	return nullptr;

      pc += insn_len;
      i++;
    }

  return result_list.release ();
}

/* The architecture's integer type of SIZE bits.  */

static PyObject *
archpy_integer_type (PyObject *self, PyObject *args, PyObject *kw)
{
  static const char *keywords[] = { "size", "signed", nullptr };
  int size;
  PyObject *is_signed_obj = nullptr;

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "i|O", keywords,
					 &size, &is_signed_obj))
    return nullptr;

  /* Assume signed by default.  */
  bool is_signed = (is_signed_obj == nullptr
		    || PyObject_IsTrue (is_signed_obj));

  struct vornarch *vornarch;
  ARCHPY_REQUIRE_VALID (self, vornarch);

  const struct builtin_type *builtins = builtin_type (vornarch);
  struct type *type = nullptr;
  switch (size)
    {
    case 0:
      type = builtins->builtin_int0;
      break;
    case 8:
      type = is_signed ? builtins->builtin_int8 : builtins->builtin_uint8;
      break;
    case 16:
      type = is_signed ? builtins->builtin_int16 : builtins->builtin_uint16;
      break;
    case 24:
      type = is_signed ? builtins->builtin_int24 : builtins->builtin_uint24;
      break;
    case 32:
      type = is_signed ? builtins->builtin_int32 : builtins->builtin_uint32;
      break;
    case 64:
      type = is_signed ? builtins->builtin_int64 : builtins->builtin_uint64;
      break;
    case 128:
      type = is_signed ? builtins->builtin_int128 : builtins->builtin_uint128;
      break;

    default:
      PyErr_SetString (PyExc_ValueError,
		       _("no integer type of that size is available"));
      return nullptr;
    }

  return type_to_type_object (type);
}

static PyObject *
archpy_registers (PyObject *self, PyObject *args, PyObject *kw)
{
  static const char *keywords[] = { "reggroup", nullptr };
  struct vornarch *vornarch = nullptr;
  const char *group_name = nullptr;

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "|s", keywords,
					 &group_name))
    return nullptr;

  ARCHPY_REQUIRE_VALID (self, vornarch);

  return vornpy_new_register_descriptor_iterator (vornarch, group_name);
}

static PyObject *
archpy_register_groups (PyObject *self, PyObject *args)
{
  struct vornarch *vornarch = nullptr;

  ARCHPY_REQUIRE_VALID (self, vornarch);
  return vornpy_new_reggroup_iterator (vornarch);
}

/* Resolve PYO_REG_ID, a register name, number or descriptor, in VORNARCH
   into *REG_NUM; false with a Python error when it names no register.  */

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
  else if (vornpy_register_descriptor_regnum (pyo_reg_id, vornarch, reg_num))
    {
      if (*reg_num >= 0)
	return true;
      PyErr_SetString (PyExc_ValueError,
		       "Invalid Architecture in RegisterDescriptor");
    }
  else
    PyErr_SetString (PyExc_TypeError, "Invalid type for register");

  vorn_assert (PyErr_Occurred ());
  return false;
}

/* vorn.architecture_names.  */

PyObject *
vornpy_all_architecture_names (PyObject *self, PyObject *args)
{
  vornpy_object_ref list (PyList_New (0));
  if (list == nullptr)
    return nullptr;

  std::vector<const char *> name_list = vornarch_printable_names ();
  for (const char *name : name_list)
    {
      vornpy_object_ref py_name (PyUnicode_FromString (name));
      if (py_name == nullptr)
	return nullptr;
      if (PyList_Append (list.get (), py_name.get ()) < 0)
	return nullptr;
    }

  return list.release ();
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
  { "disassemble", (PyCFunction) archpy_disassemble,
    METH_VARARGS | METH_KEYWORDS,
    "disassemble (start_pc [, end_pc [, count]]) -> List.\n\
Return a list of at most COUNT disassembled instructions from START_PC to\n\
END_PC." },
  { "integer_type", (PyCFunction) archpy_integer_type,
    METH_VARARGS | METH_KEYWORDS,
    "integer_type (size [, signed]) -> type\n\
Return an integer Type corresponding to the given bitsize and signed-ness.\n\
If not specified, the type defaults to signed." },
  { "registers", (PyCFunction) archpy_registers,
    METH_VARARGS | METH_KEYWORDS,
    "registers ([ group-name ]) -> Iterator.\n\
Return an iterator of register descriptors for the registers in register\n\
group GROUP-NAME." },
  { "register_groups", archpy_register_groups,
    METH_NOARGS,
    "register_groups () -> Iterator.\n\
Return an iterator over all of the register groups in this architecture." },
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
