// vorn.Symtab and vorn.Symtab_and_line: source files of the debug
// information and positions in them.

#include "vorn/python/python-internal.h"

#include "vorn/block.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/source.h"
#include "vorn/symtab.h"

struct symtab_object
{
  PyObject_HEAD
  /* The symtab, null once its object file is gone.  */
  struct symtab *symtab;
  symtab_object *prev;
  symtab_object *next;
};

struct sal_object
{
  PyObject_HEAD
  /* The source file of the position, as a Symtab, or None.  */
  PyObject *symtab;
  /* The position, null once its object file is gone.  */
  struct symtab_and_line *sal;
  sal_object *prev;
  sal_object *next;
};

extern PyTypeObject symtab_object_type;
extern PyTypeObject sal_object_type;

static symtab_object *symtabs_in_python;
static sal_object *sals_in_python;

/* Require a valid symbol table.  All access to symtab_object->symtab
   should be gated by this call.  */
#define STPY_REQUIRE_VALID(symtab_obj, symtab)		 \
  do {							 \
    symtab = symtab_object_to_symtab (symtab_obj);	 \
    if (symtab == nullptr)				 \
      {							 \
	PyErr_SetString (PyExc_RuntimeError,		 \
			 _("Symbol Table is invalid."));	 \
	return nullptr;					 \
      }							 \
  } while (0)

/* Require a valid symbol table and line object.  All access to
   sal_object->sal should be gated by this call.  */
#define SALPY_REQUIRE_VALID(sal_obj, sal)				\
  do {									\
    sal = sal_object_to_symtab_and_line (sal_obj);			\
    if (sal == nullptr)							\
      {									\
	  PyErr_SetString (PyExc_RuntimeError,				\
			   _("Symbol Table and Line is invalid."));	\
	  return nullptr;						\
	}								\
  } while (0)

static PyObject *
stpy_str (PyObject *self)
{
  struct symtab *symtab = nullptr;

  STPY_REQUIRE_VALID (self, symtab);

  return PyUnicode_FromString (symtab_to_filename_for_display (symtab));
}

static PyObject *
stpy_get_producer (PyObject *self, void *closure)
{
  struct symtab *symtab = nullptr;

  STPY_REQUIRE_VALID (self, symtab);
  struct compunit_symtab *cust = symtab->compunit ();
  if (cust->producer () != nullptr)
    {
      const char *producer = cust->producer ();

      return host_string_to_python_string (producer).release ();
    }

  Py_RETURN_NONE;
}

static PyObject *
stpy_get_filename (PyObject *self, void *closure)
{
  struct symtab *symtab = nullptr;

  STPY_REQUIRE_VALID (self, symtab);
  const char *filename = symtab_to_filename_for_display (symtab);

  return host_string_to_python_string (filename).release ();
}

static PyObject *
stpy_get_objfile (PyObject *self, void *closure)
{
  struct symtab *symtab = nullptr;

  STPY_REQUIRE_VALID (self, symtab);

  return objfile_to_objfile_object (symtab->compunit ()->objfile ());
}

static PyObject *
stpy_fullname (PyObject *self, PyObject *args)
{
  const char *fullname;
  struct symtab *symtab = nullptr;

  STPY_REQUIRE_VALID (self, symtab);

  try
    {
      fullname = symtab_to_fullname (symtab);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return host_string_to_python_string (fullname).release ();
}

static PyObject *
stpy_is_valid (PyObject *self, PyObject *args)
{
  if (symtab_object_to_symtab (self) == nullptr)
    Py_RETURN_FALSE;

  Py_RETURN_TRUE;
}

/* The global (or static) block of the symtab SELF.  */

static PyObject *
stpy_block (PyObject *self, enum block_enum which)
{
  struct symtab *symtab = nullptr;

  STPY_REQUIRE_VALID (self, symtab);

  const struct blockvector *blockvector = symtab->compunit ()->blockvector ();
  const struct block *block = blockvector->block (which);
  return block_to_block_object (block, symtab->compunit ()->objfile ());
}

static PyObject *
stpy_global_block (PyObject *self, PyObject *args)
{
  return stpy_block (self, GLOBAL_BLOCK);
}

static PyObject *
stpy_static_block (PyObject *self, PyObject *args)
{
  return stpy_block (self, STATIC_BLOCK);
}

static PyObject *
stpy_linetable (PyObject *self, PyObject *args)
{
  struct symtab *symtab = nullptr;

  STPY_REQUIRE_VALID (self, symtab);

  return symtab_to_linetable_object (self);
}

static PyObject *
stpy_repr (PyObject *self)
{
  const auto symtab = symtab_object_to_symtab (self);
  if (symtab == nullptr)
    return PyUnicode_FromString ("<vorn.Symtab (invalid)>");

  return PyUnicode_FromFormat ("<vorn.Symtab filename=%s>",
			       symtab_to_filename_for_display (symtab));
}

static void
stpy_unlink (symtab_object *obj)
{
  if (obj->prev)
    obj->prev->next = obj->next;
  else if (symtabs_in_python == obj)
    symtabs_in_python = obj->next;
  if (obj->next)
    obj->next->prev = obj->prev;
  obj->prev = obj->next = nullptr;
}

static void
stpy_dealloc (PyObject *obj)
{
  stpy_unlink ((symtab_object *) obj);
  Py_TYPE (obj)->tp_free (obj);
}

static PyObject *
salpy_get_pc (PyObject *self, void *closure)
{
  struct symtab_and_line *sal = nullptr;

  SALPY_REQUIRE_VALID (self, sal);

  return vorn_py_object_from_ulongest (sal->pc).release ();
}

static PyObject *
salpy_get_last (PyObject *self, void *closure)
{
  struct symtab_and_line *sal = nullptr;

  SALPY_REQUIRE_VALID (self, sal);

  if (sal->end > 0)
    return vorn_py_object_from_ulongest (sal->end - 1).release ();
  else
    Py_RETURN_NONE;
}

static PyObject *
salpy_get_line (PyObject *self, void *closure)
{
  struct symtab_and_line *sal = nullptr;

  SALPY_REQUIRE_VALID (self, sal);

  return PyLong_FromLong (sal->line);
}

static PyObject *
salpy_get_symtab (PyObject *self, void *closure)
{
  struct symtab_and_line *sal;
  sal_object *self_sal = (sal_object *) self;

  SALPY_REQUIRE_VALID (self, sal);

  Py_INCREF (self_sal->symtab);

  return (PyObject *) self_sal->symtab;
}

static PyObject *
salpy_is_valid (PyObject *self, PyObject *args)
{
  if (sal_object_to_symtab_and_line (self) == nullptr)
    Py_RETURN_FALSE;

  Py_RETURN_TRUE;
}

static PyObject *
salpy_str (PyObject *self)
{
  const char *filename;
  sal_object *sal_obj;
  struct symtab_and_line *sal = nullptr;

  SALPY_REQUIRE_VALID (self, sal);

  sal_obj = (sal_object *) self;
  if (sal_obj->symtab == Py_None)
    filename = "<unknown>";
  else
    {
      symtab *symtab = symtab_object_to_symtab (sal_obj->symtab);
      filename = symtab_to_filename_for_display (symtab);
    }

  return PyUnicode_FromFormat ("symbol and line for %s, line %d", filename,
			       sal->line);
}

static void
salpy_unlink (sal_object *obj)
{
  if (obj->prev)
    obj->prev->next = obj->next;
  else if (sals_in_python == obj)
    sals_in_python = obj->next;
  if (obj->next)
    obj->next->prev = obj->prev;
  obj->prev = obj->next = nullptr;
}

static void
salpy_dealloc (PyObject *self)
{
  sal_object *self_sal = (sal_object *) self;

  salpy_unlink (self_sal);
  Py_XDECREF (self_sal->symtab);
  xfree (self_sal->sal);
  Py_TYPE (self)->tp_free (self);
}

PyObject *
symtab_to_symtab_object (struct symtab *symtab)
{
  symtab_object *symtab_obj;

  /* Python has no symtab of nothing; None stands for it.  */
  if (symtab == nullptr)
    Py_RETURN_NONE;

  symtab_obj = PyObject_New (symtab_object, &symtab_object_type);
  if (symtab_obj == nullptr)
    return nullptr;

  symtab_obj->symtab = symtab;
  symtab_obj->prev = nullptr;
  symtab_obj->next = symtabs_in_python;
  if (symtab_obj->next)
    symtab_obj->next->prev = symtab_obj;
  symtabs_in_python = symtab_obj;

  return (PyObject *) symtab_obj;
}

PyObject *
symtab_and_line_to_sal_object (struct symtab_and_line sal)
{
  vornpy_ref<sal_object> sal_obj (PyObject_New (sal_object,
						&sal_object_type));
  if (sal_obj == nullptr)
    return nullptr;

  PyObject *symtab_obj = symtab_to_symtab_object (sal.symtab);
  if (symtab_obj == nullptr)
    {
      /* The allocation failed; the object is dropped without its
	 fields set, so give it what the deallocation reads.  */
      sal_obj->symtab = nullptr;
      sal_obj->sal = nullptr;
      sal_obj->prev = sal_obj->next = nullptr;
      return nullptr;
    }

  sal_obj->symtab = symtab_obj;
  sal_obj->sal = ((struct symtab_and_line *)
		  xmemdup (&sal, sizeof (struct symtab_and_line),
			   sizeof (struct symtab_and_line)));
  sal_obj->prev = nullptr;
  sal_obj->next = nullptr;
  if (sal.symtab != nullptr)
    {
      sal_obj->next = sals_in_python;
      if (sal_obj->next)
	sal_obj->next->prev = sal_obj.get ();
      sals_in_python = sal_obj.get ();
    }

  return (PyObject *) sal_obj.release ();
}

struct symtab_and_line *
sal_object_to_symtab_and_line (PyObject *obj)
{
  if (! PyObject_TypeCheck (obj, &sal_object_type))
    return nullptr;
  return ((sal_object *) obj)->sal;
}

struct symtab *
symtab_object_to_symtab (PyObject *obj)
{
  if (! PyObject_TypeCheck (obj, &symtab_object_type))
    return nullptr;
  return ((symtab_object *) obj)->symtab;
}

/* Symtabs and positions of an object file that goes away become
   invalid.  */

static void
stpy_invalidate_objfile (struct objfile *objfile)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py;
  for (symtab_object *obj = symtabs_in_python; obj != nullptr; )
    {
      symtab_object *next = obj->next;
      if (obj->symtab != nullptr
	  && obj->symtab->compunit ()->objfile () == objfile)
	{
	  obj->symtab = nullptr;
	  stpy_unlink (obj);
	}
      obj = next;
    }
  for (sal_object *obj = sals_in_python; obj != nullptr; )
    {
      sal_object *next = obj->next;
      if (obj->sal != nullptr && obj->sal->symtab != nullptr
	  && obj->sal->symtab->compunit ()->objfile () == objfile)
	{
	  xfree (obj->sal);
	  obj->sal = nullptr;
	  salpy_unlink (obj);
	}
      obj = next;
    }
}

/* vorn.find_pc_line: the position of PC.  */

PyObject *
vornpy_find_pc_line (PyObject *self, PyObject *args)
{
  PyObject *pc_obj;
  CORE_ADDR pc;

  if (!PyArg_ParseTuple (args, "O", &pc_obj))
    return nullptr;
  if (get_addr_from_python (pc_obj, &pc) < 0)
    return nullptr;

  try
    {
      struct symtab_and_line sal = find_pc_line (pc, 0);
      return symtab_and_line_to_sal_object (sal);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }
}

int
vornpy_initialize_symtabs ()
{
  symtab_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&symtab_object_type) < 0)
    return -1;

  sal_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&sal_object_type) < 0)
    return -1;

  if (vorn_pymodule_addobject (vorn_module, "Symtab",
			       (PyObject *) &symtab_object_type) < 0)
    return -1;

  return vorn_pymodule_addobject (vorn_module, "Symtab_and_line",
				  (PyObject *) &sal_object_type);
}

void _initialize_py_symtab ();
void
_initialize_py_symtab ()
{
  vorn::observers::free_objfile.attach (stpy_invalidate_objfile,
					"py-symtab");
}

static PyGetSetDef symtab_object_getset[] = {
  { "filename", stpy_get_filename, nullptr,
    "The symbol table's source filename.", nullptr },
  { "objfile", stpy_get_objfile, nullptr, "The symtab's objfile.",
    nullptr },
  { "producer", stpy_get_producer, nullptr,
    "The name/version of the program that compiled this symtab.", nullptr },
  {nullptr}  /* Sentinel */
};

static PyMethodDef symtab_object_methods[] = {
  { "is_valid", stpy_is_valid, METH_NOARGS,
    "is_valid () -> Boolean.\n\
Return true if this symbol table is valid, false if not." },
  { "fullname", stpy_fullname, METH_NOARGS,
    "fullname () -> String.\n\
Return the symtab's full source filename." },
  { "global_block", stpy_global_block, METH_NOARGS,
    "global_block () -> vorn.Block.\n\
Return the global block of the symbol table." },
  { "static_block", stpy_static_block, METH_NOARGS,
    "static_block () -> vorn.Block.\n\
Return the static block of the symbol table." },
  { "linetable", stpy_linetable, METH_NOARGS,
    "linetable () -> vorn.LineTable.\n\
Return the LineTable associated with this symbol table" },
  {nullptr}  /* Sentinel */
};

PyTypeObject symtab_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.Symtab",		  /*tp_name*/
  sizeof (symtab_object),	  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  stpy_dealloc,                   /*tp_dealloc*/
  0,				  /*tp_print*/
  0,				  /*tp_getattr*/
  0,				  /*tp_setattr*/
  0,				  /*tp_compare*/
  stpy_repr,                     /*tp_repr*/
  0,				  /*tp_as_number*/
  0,				  /*tp_as_sequence*/
  0,				  /*tp_as_mapping*/
  0,				  /*tp_hash */
  0,				  /*tp_call*/
  stpy_str,			  /*tp_str*/
  0,				  /*tp_getattro*/
  0,				  /*tp_setattro*/
  0,				  /*tp_as_buffer*/
  Py_TPFLAGS_DEFAULT,		  /*tp_flags*/
  "VORN symtab object",		  /*tp_doc */
  0,				  /*tp_traverse */
  0,				  /*tp_clear */
  0,				  /*tp_richcompare */
  0,				  /*tp_weaklistoffset */
  0,				  /*tp_iter */
  0,				  /*tp_iternext */
  symtab_object_methods,	  /*tp_methods */
  0,				  /*tp_members */
  symtab_object_getset		  /*tp_getset */
};

static PyGetSetDef sal_object_getset[] = {
  { "symtab", salpy_get_symtab, nullptr, "Symtab object.", nullptr },
  { "pc", salpy_get_pc, nullptr, "Return the symtab_and_line's pc.", nullptr },
  { "last", salpy_get_last, nullptr,
    "Return the symtab_and_line's last address.", nullptr },
  { "line", salpy_get_line, nullptr,
    "Return the symtab_and_line's line.", nullptr },
  {nullptr}  /* Sentinel */
};

static PyMethodDef sal_object_methods[] = {
  { "is_valid", salpy_is_valid, METH_NOARGS,
    "is_valid () -> Boolean.\n\
Return true if this symbol table and line is valid, false if not." },
  {nullptr}  /* Sentinel */
};

PyTypeObject sal_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.Symtab_and_line",	  /*tp_name*/
  sizeof (sal_object),		  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  salpy_dealloc,                  /*tp_dealloc*/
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
  salpy_str,			  /*tp_str*/
  0,				  /*tp_getattro*/
  0,				  /*tp_setattro*/
  0,				  /*tp_as_buffer*/
  Py_TPFLAGS_DEFAULT,		  /*tp_flags*/
  "VORN symtab_and_line object",  /*tp_doc */
  0,				  /*tp_traverse */
  0,				  /*tp_clear */
  0,				  /*tp_richcompare */
  0,				  /*tp_weaklistoffset */
  0,				  /*tp_iter */
  0,				  /*tp_iternext */
  sal_object_methods,		  /*tp_methods */
  0,				  /*tp_members */
  sal_object_getset		  /*tp_getset */
};
