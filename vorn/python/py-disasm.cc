// Disassemblers written in Python: the _vorn.disassembler module, the
// DisassembleInfo and DisassemblerResult types, the hook that offers
// each instruction to the package, and the built-in disassembler made
// available to Python.

#include "vorn/python/python-internal.h"

#include "vorn/arch-utils.h"
#include "vorn/charset.h"
#include "vorn/disasm.h"
#include "vorn/language.h"
#include "vorn/printcmd.h"
#include "vorn/progspace.h"
#include "vorn/vornarch.h"

/* A request to disassemble one instruction, as Python sees it.  */

struct disasm_info_object
{
  PyObject_HEAD

  struct vornarch *vornarch;
  struct program_space *program_space;
  bfd_vma address;

  /* The disassembler's record while the request is served; null once the
     object is no longer valid.  */
  disassemble_info *vorn_info;

  /* The next copy made from this object: copies are invalidated
     together.  */
  struct disasm_info_object *next;
};

extern PyTypeObject disasm_info_object_type;

/* One disassembled instruction: its length and its text.  */

struct disasm_result_object
{
  PyObject_HEAD

  int length;

  /* The text; null before the object was initialised.  */
  string_file *content;
};

extern PyTypeObject disasm_result_object_type;

/* Whether the hook calls into Python at all.  */
static bool python_print_insn_enabled = false;

/* The built-in disassembler printing into a string, with its instruction
   bytes read through the request's DisassembleInfo.  */

struct vornpy_disassembler : public vorn_printing_disassembler
{
  vornpy_disassembler (disasm_info_object *obj, PyObject *memory_source);

  const std::string &get_string () const
  { return m_string_file.string (); }

  static int read_memory_func (bfd_vma memaddr, vorn_byte *buff,
			       unsigned int len,
			       struct disassemble_info *info) noexcept;

  static void memory_error_func (int status, bfd_vma memaddr,
				 struct disassemble_info *info) noexcept;

  static void print_address_func (bfd_vma addr,
				  struct disassemble_info *info) noexcept;

  const std::optional<CORE_ADDR> &memory_error_address () const
  { return m_memory_error_address; }

  /* Restore the exception a read callback stored, if any; whether there
     was one.  */
  bool restore_exception ()
  {
    vorn_assert (!PyErr_Occurred ());
    if (m_stored_exception.has_value ())
      {
	vornpy_err_fetch ex = std::move (*m_stored_exception);
	m_stored_exception.reset ();
	ex.restore ();
	return true;
      }

    return false;
  }

private:
  string_file m_string_file;
  disasm_info_object *m_disasm_info_object;
  std::optional<CORE_ADDR> m_memory_error_address;
  /* Held as builtin_disassemble was given it; the reads go to the
     request's read_memory method.  */
  [[maybe_unused]] PyObject *m_memory_source;
  std::optional<vornpy_err_fetch> m_stored_exception;

  void store_exception (vornpy_err_fetch &&ex)
  {
    vorn_assert (!m_stored_exception.has_value ());
    m_stored_exception.emplace (std::move (ex));
  }
};

/* The DisassembleInfo and its copies are invalid once the request is
   served.  */

struct scoped_disasm_info_object
{
  scoped_disasm_info_object (struct vornarch *vornarch, CORE_ADDR memaddr,
			     disassemble_info *info);
  ~scoped_disasm_info_object ();

  disasm_info_object *get () const
  { return m_disasm_info.get (); }

private:
  vornpy_ref<disasm_info_object> m_disasm_info;
};

static bool
disasm_info_object_is_valid (disasm_info_object *obj)
{
  return obj->vorn_info != nullptr;
}

static void
disasm_info_fill (disasm_info_object *obj, struct vornarch *vornarch,
		  program_space *progspace, bfd_vma address,
		  disassemble_info *di, disasm_info_object *next)
{
  obj->vornarch = vornarch;
  obj->program_space = progspace;
  obj->address = address;
  obj->vorn_info = di;
  obj->next = next;
}

/* DisassembleInfo (INFO): a copy of INFO in its chain.  */

static int
disasm_info_init (PyObject *self, PyObject *args, PyObject *kwargs)
{
  static const char *keywords[] = { "info", nullptr };
  PyObject *info_obj;
  if (!vorn_PyArg_ParseTupleAndKeywords (args, kwargs, "O!", keywords,
					 &disasm_info_object_type,
					 &info_obj))
    return -1;

  disasm_info_object *other = (disasm_info_object *) info_obj;
  disasm_info_object *info = (disasm_info_object *) self;
  disasm_info_fill (info, other->vornarch, other->program_space,
		    other->address, other->vorn_info, other->next);
  other->next = info;

  /* The chain keeps the copy alive as long as OTHER.  */
  Py_INCREF ((PyObject *) info);
  return 0;
}

static void
disasm_info_dealloc (PyObject *self)
{
  disasm_info_object *obj = (disasm_info_object *) self;

  Py_XDECREF ((PyObject *) obj->next);

  Py_TYPE (self)->tp_free (self);
}

/* Require a valid DisassembleInfo.  */
#define DISASMPY_DISASM_INFO_REQUIRE_VALID(Info)			\
  do {									\
    if (!disasm_info_object_is_valid (Info))				\
      {									\
	PyErr_SetString (PyExc_RuntimeError,				\
			 _("DisassembleInfo is no longer valid."));	\
	return nullptr;							\
      }									\
  } while (0)

static PyObject *
disasmpy_set_enabled (PyObject *self, PyObject *args, PyObject *kw)
{
  PyObject *newstate;
  static const char *keywords[] = { "state", nullptr };
  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "O", keywords,
					 &newstate))
    return nullptr;

  if (!PyBool_Check (newstate))
    {
      PyErr_SetString (PyExc_TypeError,
		       _("The value passed to `_set_enabled' must be a boolean."));
      return nullptr;
    }

  python_print_insn_enabled = PyObject_IsTrue (newstate);
  Py_RETURN_NONE;
}

/* DisassembleInfo.read_memory (LENGTH, OFFSET): the bytes, read through
   the request's reader.  */

static PyObject *
disasmpy_info_read_memory (PyObject *self, PyObject *args, PyObject *kwargs)
{
  disasm_info_object *obj = (disasm_info_object *) self;
  DISASMPY_DISASM_INFO_REQUIRE_VALID (obj);

  LONGEST length, offset = 0;
  vorn::unique_xmalloc_ptr<vorn_byte> buffer;
  static const char *keywords[] = { "length", "offset", nullptr };

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kwargs, "L|L", keywords,
					 &length, &offset))
    return nullptr;

  /* A negative or absurd length never reaches the allocator.  */
  if (length < 0 || length > (LONGEST) PY_SSIZE_T_MAX)
    {
      PyErr_SetString (PyExc_ValueError, _("Invalid length."));
      return nullptr;
    }

  /* The bytes come through the request's reader, which need not read
     target memory.  */
  CORE_ADDR address = obj->address + offset;

  buffer.reset ((vorn_byte *) xmalloc (length != 0 ? length : 1));

  disassemble_info *info = obj->vorn_info;
  if (info->read_memory_func ((bfd_vma) address, buffer.get (),
			      (unsigned int) length, info) != 0)
    {
      vornpy_object_ref address_obj = vorn_py_object_from_ulongest (address);
      PyErr_SetObject (vornpy_vorn_memory_error, address_obj.get ());
      return nullptr;
    }

  return vornpy_buffer_to_membuf (std::move (buffer), address, length);
}

static PyObject *
disasmpy_info_address (PyObject *self, void *closure)
{
  disasm_info_object *obj = (disasm_info_object *) self;
  DISASMPY_DISASM_INFO_REQUIRE_VALID (obj);
  return vorn_py_object_from_longest (obj->address).release ();
}

static PyObject *
disasmpy_info_architecture (PyObject *self, void *closure)
{
  disasm_info_object *obj = (disasm_info_object *) self;
  DISASMPY_DISASM_INFO_REQUIRE_VALID (obj);
  return vornarch_to_arch_object (obj->vornarch);
}

static PyObject *
disasmpy_info_progspace (PyObject *self, void *closure)
{
  disasm_info_object *obj = (disasm_info_object *) self;
  DISASMPY_DISASM_INFO_REQUIRE_VALID (obj);
  return pspace_to_pspace_object (obj->program_space);
}

static PyObject *
disasmpy_info_is_valid (PyObject *self, PyObject *args)
{
  disasm_info_object *disasm_obj = (disasm_info_object *) self;

  if (disasm_info_object_is_valid (disasm_obj))
    Py_RETURN_TRUE;

  Py_RETURN_FALSE;
}

/* The read-memory callback of the built-in disassembler run from Python:
   the bytes come from the request's read_memory method.  */

int
vornpy_disassembler::read_memory_func (bfd_vma memaddr, vorn_byte *buff,
				       unsigned int len,
				       struct disassemble_info *info) noexcept
{
  vornpy_disassembler *dis
    = static_cast<vornpy_disassembler *> (info->application_data);
  disasm_info_object *obj = dis->m_disasm_info_object;

  /* After one failure in Python code, Python is not called again.  */
  if (dis->m_stored_exception.has_value ())
    return -1;

  LONGEST offset = (LONGEST) memaddr - (LONGEST) obj->address;

  /* The method, so that a subclass can supply the bytes.  */
  vornpy_object_ref result_obj (PyObject_CallMethod ((PyObject *) obj,
						     "read_memory",
						     "KL", len, offset));

  if (result_obj == nullptr)
    {
      /* A failed read; the disassembler decides whether it is an error,
	 as it may only be probing.  */
      if (PyErr_ExceptionMatches (vornpy_vorn_memory_error))
	{
	  PyErr_Clear ();
	  return -1;
	}

      /* Raised again when builtin_disassemble returns.  */
      dis->store_exception (vornpy_err_fetch ());
      return -1;
    }

  Py_buffer py_buff;
  if (!PyObject_CheckBuffer (result_obj.get ())
      || PyObject_GetBuffer (result_obj.get (), &py_buff, PyBUF_CONTIG_RO) < 0)
    {
      PyErr_Format (PyExc_TypeError,
		    _("Result from read_memory is not a buffer"));
      dis->store_exception (vornpy_err_fetch ());
      return -1;
    }

  Py_buffer_up buffer_up (&py_buff);

  if (py_buff.len != len)
    {
      PyErr_Format (PyExc_ValueError,
		    _("Buffer returned from read_memory is sized %d instead of the expected %d"),
		    (int) py_buff.len, len);
      dis->store_exception (vornpy_err_fetch ());
      return -1;
    }

  const vorn_byte *buffer = (const vorn_byte *) py_buff.buf;
  memcpy (buff, buffer, len);
  return 0;
}

static PyObject *
disasmpy_result_str (PyObject *self)
{
  disasm_result_object *obj = (disasm_result_object *) self;

  /* A result made from Python but never initialised has no text.  */
  if (obj->content == nullptr)
    {
      PyErr_SetString (PyExc_ValueError, _("Invalid DisassemblerResult."));
      return nullptr;
    }

  std::string &str = obj->content->string ();
  return PyUnicode_Decode (str.c_str (), str.size (),
			   host_charset (), nullptr);
}

static PyObject *
disasmpy_result_length (PyObject *self, void *closure)
{
  disasm_result_object *obj = (disasm_result_object *) self;
  return vorn_py_object_from_longest (obj->length).release ();
}

static PyObject *
disasmpy_result_string (PyObject *self, void *closure)
{
  return disasmpy_result_str (self);
}

/* DisassemblerResult (LENGTH, STRING).  */

static int
disasmpy_result_init (PyObject *self, PyObject *args, PyObject *kwargs)
{
  static const char *keywords[] = { "length", "string", nullptr };
  int length;
  const char *string;
  if (!vorn_PyArg_ParseTupleAndKeywords (args, kwargs, "is", keywords,
					 &length, &string))
    return -1;

  if (length <= 0)
    {
      PyErr_SetString (PyExc_ValueError,
		       _("Length must be greater than 0."));
      return -1;
    }

  if (strlen (string) == 0)
    {
      PyErr_SetString (PyExc_ValueError,
		       _("String must not be empty."));
      return -1;
    }

  disasm_result_object *obj = (disasm_result_object *) self;
  if (obj->content == nullptr)
    obj->content = new string_file;
  obj->length = length;
  obj->content->clear ();
  obj->content->puts (string);

  return 0;
}

/* The memory-error callback: the address is recorded, nothing is
   printed.  */

void
vornpy_disassembler::memory_error_func (int status, bfd_vma memaddr,
					struct disassemble_info *info) noexcept
{
  vornpy_disassembler *dis
    = static_cast<vornpy_disassembler *> (info->application_data);
  dis->m_memory_error_address.emplace (memaddr);
}

/* The print-address callback.  */

void
vornpy_disassembler::print_address_func (bfd_vma addr,
					 struct disassemble_info *info) noexcept
{
  vornpy_disassembler *dis
    = static_cast<vornpy_disassembler *> (info->application_data);
  print_address (dis->arch (), addr, dis->stream ());
}

/* builtin_disassemble (INFO, MEMORY_SOURCE).  */

static PyObject *
disasmpy_builtin_disassemble (PyObject *self, PyObject *args, PyObject *kw)
{
  PyObject *info_obj, *memory_source_obj = nullptr;
  static const char *keywords[] = { "info", "memory_source", nullptr };
  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "O!|O", keywords,
					 &disasm_info_object_type, &info_obj,
					 &memory_source_obj))
    return nullptr;

  disasm_info_object *disasm_info = (disasm_info_object *) info_obj;
  DISASMPY_DISASM_INFO_REQUIRE_VALID (disasm_info);

  vornpy_disassembler disassembler (disasm_info, memory_source_obj);

  /* The architecture's own disassembler: no hook, so no recursion.  */
  int length = vornarch_print_insn (disasm_info->vornarch, disasm_info->address,
				    disassembler.disasm_info ());

  if (disassembler.restore_exception ())
    return nullptr;

  if (length == -1)
    {
      /* Some disassemblers fail without reporting a memory error.  */
      if (disassembler.memory_error_address ().has_value ())
	{
	  CORE_ADDR addr = *disassembler.memory_error_address ();
	  vornpy_object_ref address_obj = vorn_py_object_from_ulongest (addr);
	  PyErr_SetObject (vornpy_vorn_memory_error, address_obj.get ());
	}
      else
	{
	  std::string content = disassembler.get_string ();
	  if (content.empty ())
	    PyErr_SetString (vornpy_vornerror_exc,
			     _("Unknown disassembly error."));
	  else
	    PyErr_SetString (vornpy_vornerror_exc, content.c_str ());
	}
      return nullptr;
    }

  vorn_assert (length > 0);

  vorn_assert (!disassembler.memory_error_address ().has_value ());

  std::string content = disassembler.get_string ();
  PyTypeObject *type = &disasm_result_object_type;
  vornpy_ref<disasm_result_object> res
    ((disasm_result_object *) type->tp_alloc (type, 0));
  if (res == nullptr)
    return nullptr;
  res->length = length;
  res->content = new string_file;
  res->content->puts (content.c_str ());

  return (PyObject *) res.release ();
}

vornpy_disassembler::vornpy_disassembler (disasm_info_object *obj,
					  PyObject *memory_source)
  : vorn_printing_disassembler (obj->vornarch, &m_string_file,
				read_memory_func, memory_error_func,
				print_address_func),
    m_disasm_info_object (obj),
    m_memory_source (memory_source)
{
}

scoped_disasm_info_object::scoped_disasm_info_object (struct vornarch *vornarch,
						      CORE_ADDR memaddr,
						      disassemble_info *info)
  : m_disasm_info (PyObject_New (disasm_info_object,
				 &disasm_info_object_type))
{
  /* A failed allocation is handled by the caller.  */
  if (m_disasm_info != nullptr)
    disasm_info_fill (m_disasm_info.get (), vornarch, current_program_space,
		      memaddr, info, nullptr);
}

scoped_disasm_info_object::~scoped_disasm_info_object ()
{
  for (disasm_info_object *obj = m_disasm_info.get ();
       obj != nullptr;
       obj = obj->next)
    obj->vorn_info = nullptr;
}

/* The print_insn hook of the extension-language table.  */

std::optional<int>
vornpy_print_insn (struct vornarch *vornarch, CORE_ADDR memaddr,
		   disassemble_info *info)
{
  /* Without Python disassemblers no instruction costs a Python call.  */
  if (!vorn_python_initialized || !python_print_insn_enabled)
    return {};

  vornpy_enter enter_py (get_current_arch (), current_language);

  vornpy_object_ref vorn_python_disassembler_module
    (PyImport_ImportModule ("vorn.disassembler"));
  if (vorn_python_disassembler_module == nullptr)
    {
      vornpy_print_stack ();
      return {};
    }

  vornpy_object_ref hook
    (PyObject_GetAttrString (vorn_python_disassembler_module.get (),
			     "_print_insn"));
  if (hook == nullptr)
    {
      vornpy_print_stack ();
      return {};
    }

  scoped_disasm_info_object disasm_info (vornarch, memaddr, info);
  if (disasm_info.get () == nullptr)
    {
      vornpy_print_stack ();
      return {};
    }

  PyObject *insn_disas_obj = (PyObject *) disasm_info.get ();
  vornpy_object_ref result (PyObject_CallFunctionObjArgs (hook.get (),
							  insn_disas_obj,
							  nullptr));

  if (result == nullptr)
    {
      if (PyErr_ExceptionMatches (vornpy_vorn_memory_error))
	{
	  /* The error's address when it has one, else the
	     instruction's.  */
	  vornpy_err_fetch err;
	  PyErr_Clear ();

	  CORE_ADDR addr;
	  if (err.value () != nullptr
	      && PyObject_HasAttrString (err.value (), "address"))
	    {
	      vornpy_object_ref addr_obj
		(PyObject_GetAttrString (err.value (), "address"));
	      if (addr_obj == nullptr
		  || get_addr_from_python (addr_obj.get (), &addr) < 0)
		{
		  PyErr_Clear ();
		  addr = disasm_info.get ()->address;
		}
	    }
	  else
	    addr = disasm_info.get ()->address;

	  info->memory_error_func (-1, addr, info);
	  return std::optional<int> (-1);
	}
      else if (PyErr_ExceptionMatches (vornpy_vornerror_exc))
	{
	  vornpy_err_fetch err;
	  vorn::unique_xmalloc_ptr<char> msg = err.to_string ();

	  info->fprintf_func (info->stream, "%s", msg.get ());
	  return std::optional<int> (-1);
	}
      else
	{
	  vornpy_print_stack ();
	  return std::optional<int> (-1);
	}
    }
  else if (result == Py_None)
    {
      /* The built-in disassembler does it.  */
      return {};
    }

  if (!PyObject_IsInstance (result.get (),
			    (PyObject *) &disasm_result_object_type))
    {
      PyErr_SetString (PyExc_TypeError,
		       _("Result is not a DisassemblerResult."));
      vornpy_print_stack ();
      return std::optional<int> (-1);
    }

  vornpy_object_ref length_obj (PyObject_GetAttrString (result.get (),
							"length"));
  if (length_obj == nullptr)
    {
      vornpy_print_stack ();
      return std::optional<int> (-1);
    }

  vornpy_object_ref string_obj (PyObject_GetAttrString (result.get (),
							"string"));
  if (string_obj == nullptr)
    {
      vornpy_print_stack ();
      return std::optional<int> (-1);
    }
  if (!vornpy_is_string (string_obj.get ()))
    {
      PyErr_SetString (PyExc_TypeError, _("String attribute is not a string."));
      vornpy_print_stack ();
      return std::optional<int> (-1);
    }

  vorn::unique_xmalloc_ptr<char> string
    = python_string_to_host_string (string_obj.get ());
  if (string == nullptr)
    {
      vornpy_print_stack ();
      return std::optional<int> (-1);
    }

  long length;
  if (!vorn_py_int_as_long (length_obj.get (), &length))
    {
      vornpy_print_stack ();
      return std::optional<int> (-1);
    }

  long max_insn_length = (vornarch_max_insn_length_p (vornarch) ?
			  vornarch_max_insn_length (vornarch) : INT_MAX);
  if (length <= 0)
    {
      PyErr_SetString
	(PyExc_ValueError,
	 _("Invalid length attribute: length must be greater than 0."));
      vornpy_print_stack ();
      return std::optional<int> (-1);
    }
  if (length > max_insn_length)
    {
      PyErr_Format
	(PyExc_ValueError,
	 _("Invalid length attribute: length %d greater than architecture maximum of %d"),
	 (int) length, (int) max_insn_length);
      vornpy_print_stack ();
      return std::optional<int> (-1);
    }

  if (strlen (string.get ()) == 0)
    {
      PyErr_SetString (PyExc_ValueError,
		       _("String attribute must not be empty."));
      vornpy_print_stack ();
      return std::optional<int> (-1);
    }

  info->fprintf_func (info->stream, "%s", string.get ());
  return std::optional<int> (length);
}

static void
disasmpy_dealloc_result (PyObject *self)
{
  disasm_result_object *obj = (disasm_result_object *) self;
  delete obj->content;
  Py_TYPE (self)->tp_free (self);
}

/* The methods of the _vorn.disassembler module.  */

static PyMethodDef python_disassembler_methods[] =
{
  { "builtin_disassemble", (PyCFunction) disasmpy_builtin_disassemble,
    METH_VARARGS | METH_KEYWORDS,
    "builtin_disassemble (INFO, MEMORY_SOURCE = None) -> None\n\
Disassemble using VORN's builtin disassembler.  INFO is an instance of\n\
vorn.disassembler.DisassembleInfo.  The MEMORY_SOURCE, if not None, should\n\
be an object with the read_memory method." },
  { "_set_enabled", (PyCFunction) disasmpy_set_enabled,
    METH_VARARGS | METH_KEYWORDS,
    "_set_enabled (STATE) -> None\n\
Set whether VORN should call into the Python _print_insn code or not." },
  {nullptr, nullptr, 0, nullptr}
};

static struct PyModuleDef python_disassembler_module_def =
{
  PyModuleDef_HEAD_INIT,
  "_vorn.disassembler",
  nullptr,
  -1,
  python_disassembler_methods,
  nullptr,
  nullptr,
  nullptr,
  nullptr
};

int
vornpy_initialize_disasm ()
{
  PyObject *vorn_disassembler_module;
  vorn_disassembler_module = PyModule_Create (&python_disassembler_module_def);
  if (vorn_disassembler_module == nullptr)
    return -1;
  if (vorn_pymodule_addobject (vorn_module, "disassembler",
			       vorn_disassembler_module) < 0)
    return -1;

  /* So that "import _vorn.disassembler" finds it.  */
  PyObject *dict = PyImport_GetModuleDict ();
  if (PyDict_SetItemString (dict, "_vorn.disassembler",
			    vorn_disassembler_module) < 0)
    return -1;

  disasm_info_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&disasm_info_object_type) < 0)
    return -1;

  if (vorn_pymodule_addobject (vorn_disassembler_module, "DisassembleInfo",
			       (PyObject *) &disasm_info_object_type) < 0)
    return -1;

  disasm_result_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&disasm_result_object_type) < 0)
    return -1;

  if (vorn_pymodule_addobject (vorn_disassembler_module, "DisassemblerResult",
			       (PyObject *) &disasm_result_object_type) < 0)
    return -1;

  return 0;
}

static PyMethodDef disasm_info_object_methods[] = {
  { "read_memory", (PyCFunction) disasmpy_info_read_memory,
    METH_VARARGS | METH_KEYWORDS,
    "read_memory (LEN, OFFSET = 0) -> Octets[]\n\
Read LEN octets for the instruction to disassemble." },
  { "is_valid", disasmpy_info_is_valid, METH_NOARGS,
    "is_valid () -> Boolean.\n\
Return true if this DisassembleInfo is valid, false if not." },
  {nullptr}  /* Sentinel */
};

static PyGetSetDef disasm_info_object_getset[] = {
  { "address", disasmpy_info_address, nullptr,
    "Start address of the instruction to disassemble.", nullptr },
  { "architecture", disasmpy_info_architecture, nullptr,
    "Architecture to disassemble in", nullptr },
  { "progspace", disasmpy_info_progspace, nullptr,
    "Program space to disassemble in", nullptr },
  { nullptr }   /* Sentinel */
};

PyTypeObject disasm_info_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.disassembler.DisassembleInfo",		/*tp_name*/
  sizeof (disasm_info_object),			/*tp_basicsize*/
  0,						/*tp_itemsize*/
  disasm_info_dealloc,				/*tp_dealloc*/
  0,						/*tp_print*/
  0,						/*tp_getattr*/
  0,						/*tp_setattr*/
  0,						/*tp_compare*/
  0,						/*tp_repr*/
  0,						/*tp_as_number*/
  0,						/*tp_as_sequence*/
  0,						/*tp_as_mapping*/
  0,						/*tp_hash */
  0,						/*tp_call*/
  0,						/*tp_str*/
  0,						/*tp_getattro*/
  0,						/*tp_setattro*/
  0,						/*tp_as_buffer*/
  Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,	/*tp_flags*/
  "VORN instruction disassembler object",	/* tp_doc */
  0,						/* tp_traverse */
  0,						/* tp_clear */
  0,						/* tp_richcompare */
  0,						/* tp_weaklistoffset */
  0,						/* tp_iter */
  0,						/* tp_iternext */
  disasm_info_object_methods,			/* tp_methods */
  0,						/* tp_members */
  disasm_info_object_getset,			/* tp_getset */
  0,						/* tp_base */
  0,						/* tp_dict */
  0,						/* tp_descr_get */
  0,						/* tp_descr_set */
  0,						/* tp_dictoffset */
  disasm_info_init,				/* tp_init */
  0,						/* tp_alloc */
};

static PyGetSetDef disasm_result_object_getset[] = {
  { "length", disasmpy_result_length, nullptr,
    "Length of the disassembled instruction.", nullptr },
  { "string", disasmpy_result_string, nullptr,
    "String representing the disassembled instruction.", nullptr },
  { nullptr }   /* Sentinel */
};

PyTypeObject disasm_result_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.disassembler.DisassemblerResult",	/*tp_name*/
  sizeof (disasm_result_object),		/*tp_basicsize*/
  0,						/*tp_itemsize*/
  disasmpy_dealloc_result,			/*tp_dealloc*/
  0,						/*tp_print*/
  0,						/*tp_getattr*/
  0,						/*tp_setattr*/
  0,						/*tp_compare*/
  0,						/*tp_repr*/
  0,						/*tp_as_number*/
  0,						/*tp_as_sequence*/
  0,						/*tp_as_mapping*/
  0,						/*tp_hash */
  0,						/*tp_call*/
  disasmpy_result_str,				/*tp_str*/
  0,						/*tp_getattro*/
  0,						/*tp_setattro*/
  0,						/*tp_as_buffer*/
  Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,	/*tp_flags*/
  "VORN object, representing a disassembler result",	/* tp_doc */
  0,						/* tp_traverse */
  0,						/* tp_clear */
  0,						/* tp_richcompare */
  0,						/* tp_weaklistoffset */
  0,						/* tp_iter */
  0,						/* tp_iternext */
  0,						/* tp_methods */
  0,						/* tp_members */
  disasm_result_object_getset,			/* tp_getset */
  0,						/* tp_base */
  0,						/* tp_dict */
  0,						/* tp_descr_get */
  0,						/* tp_descr_set */
  0,						/* tp_dictoffset */
  disasmpy_result_init,				/* tp_init */
  0,						/* tp_alloc */
};
