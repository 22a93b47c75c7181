// vorn.LineTable: the line table of a source file, as entries of a line
// and an address.

#include "vorn/python/python-internal.h"

#include <set>

#include "vorn/symtab.h"

struct linetable_entry_object
{
  PyObject_HEAD
  /* The line number in the source file.  */
  int line;
  /* The pc associated with the line.  */
  CORE_ADDR pc;
};

extern PyTypeObject linetable_entry_object_type;

struct linetable_object
{
  PyObject_HEAD
  /* The symtab of this line table, as a Symtab.  */
  PyObject *symtab;
};

extern PyTypeObject linetable_object_type;

struct ltpy_iterator_object
{
  PyObject_HEAD
  /* The current entry in the line table for the iterator.  */
  int current_index;
  /* The line table walked; its symtab tells whether the walk is still
     valid.  */
  PyObject *source;
};

extern PyTypeObject ltpy_iterator_object_type;

/* The symtab of the line table SELF, or null with a Python error.  */

static struct symtab *
ltpy_get_symtab (PyObject *self)
{
  linetable_object *lt = (linetable_object *) self;
  struct symtab *symtab = symtab_object_to_symtab (lt->symtab);
  if (symtab == nullptr)
    PyErr_SetString (PyExc_RuntimeError, _("Symbol Table in line table is invalid."));
  return symtab;
}

PyObject *
symtab_to_linetable_object (PyObject *symtab)
{
  linetable_object *ltable = PyObject_New (linetable_object,
					   &linetable_object_type);
  if (ltable != nullptr)
    {
      ltable->symtab = symtab;
      Py_INCREF (symtab);
    }
  return (PyObject *) ltable;
}

static PyObject *
build_linetable_entry (int line, CORE_ADDR address)
{
  linetable_entry_object *obj = PyObject_New (linetable_entry_object,
					      &linetable_entry_object_type);
  if (obj != nullptr)
    {
      obj->line = line;
      obj->pc = address;
    }
  return (PyObject *) obj;
}

static PyObject *
ltpy_get_pcs_for_line (PyObject *self, PyObject *args)
{
  struct symtab *symtab;
  long py_line;
  const struct linetable_entry *best_entry = nullptr;
  std::vector<CORE_ADDR> pcs;

  symtab = ltpy_get_symtab (self);
  if (symtab == nullptr)
    return nullptr;

  if (! PyArg_ParseTuple (args, "l", &py_line))
    return nullptr;

  try
    {
      pcs = find_pcs_for_symtab_line (symtab, py_line, &best_entry);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (pcs.empty ())
    Py_RETURN_NONE;

  vornpy_object_ref tuple (PyTuple_New (pcs.size ()));
  if (tuple == nullptr)
    return nullptr;

  for (size_t i = 0; i < pcs.size (); ++i)
    {
      PyObject *obj = build_linetable_entry (py_line, pcs[i]);
      if (obj == nullptr)
	return nullptr;
      PyTuple_SET_ITEM (tuple.get (), i, obj);
    }

  return tuple.release ();
}

static PyObject *
ltpy_has_line (PyObject *self, PyObject *args)
{
  struct symtab *symtab;
  long py_line;

  symtab = ltpy_get_symtab (self);
  if (symtab == nullptr)
    return nullptr;

  if (! PyArg_ParseTuple (args, "l", &py_line))
    return nullptr;

  const struct linetable *lt = symtab->linetable ();
  if (lt == nullptr)
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("Linetable information not found in symbol table"));
      return nullptr;
    }

  for (int index = 0; index < lt->nitems; index++)
    if (lt->item[index].line == py_line)
      Py_RETURN_TRUE;

  Py_RETURN_FALSE;
}

static PyObject *
ltpy_get_all_source_lines (PyObject *self, PyObject *args)
{
  struct symtab *symtab = ltpy_get_symtab (self);
  if (symtab == nullptr)
    return nullptr;

  const struct linetable *lt = symtab->linetable ();
  if (lt == nullptr)
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("Linetable information not found in symbol table"));
      return nullptr;
    }

  std::set<int> lines;
  for (int index = 0; index < lt->nitems; index++)
    if (lt->item[index].line > 0)
      lines.insert (lt->item[index].line);

  vornpy_object_ref source_list (PyList_New (0));
  if (source_list == nullptr)
    return nullptr;
  for (int line : lines)
    {
      vornpy_object_ref line_obj (PyLong_FromLong (line));
      if (line_obj == nullptr
	  || PyList_Append (source_list.get (), line_obj.get ()) < 0)
	return nullptr;
    }

  return source_list.release ();
}

static PyObject *
ltpy_is_valid (PyObject *self, PyObject *args)
{
  linetable_object *lt = (linetable_object *) self;

  if (symtab_object_to_symtab (lt->symtab) == nullptr)
    Py_RETURN_FALSE;

  Py_RETURN_TRUE;
}

static void
ltpy_dealloc (PyObject *self)
{
  linetable_object *obj = (linetable_object *) self;

  Py_DECREF (obj->symtab);
  Py_TYPE (self)->tp_free (self);
}

static PyObject *
ltpy_entry_get_line (PyObject *self, void *closure)
{
  linetable_entry_object *obj = (linetable_entry_object *) self;

  return PyLong_FromLong (obj->line);
}

static PyObject *
ltpy_entry_get_pc (PyObject *self, void *closure)
{
  linetable_entry_object *obj = (linetable_entry_object *) self;

  return vorn_py_object_from_ulongest (obj->pc).release ();
}

static PyObject *
ltpy_iter (PyObject *self)
{
  if (ltpy_get_symtab (self) == nullptr)
    return nullptr;

  ltpy_iterator_object *ltpy_iter_obj
    = PyObject_New (ltpy_iterator_object, &ltpy_iterator_object_type);
  if (ltpy_iter_obj == nullptr)
    return nullptr;

  ltpy_iter_obj->current_index = 0;
  ltpy_iter_obj->source = self;

  Py_INCREF (self);
  return (PyObject *) ltpy_iter_obj;
}

static void
ltpy_iterator_dealloc (PyObject *obj)
{
  ltpy_iterator_object *iter_obj = (ltpy_iterator_object *) obj;

  Py_DECREF (iter_obj->source);
  Py_TYPE (obj)->tp_free (obj);
}

static PyObject *
ltpy_iterator (PyObject *self)
{
  Py_INCREF (self);
  return self;
}

static PyObject *
ltpy_iternext (PyObject *self)
{
  ltpy_iterator_object *iter_obj = (ltpy_iterator_object *) self;
  struct symtab *symtab = ltpy_get_symtab (iter_obj->source);
  if (symtab == nullptr)
    return nullptr;

  const struct linetable *lt = symtab->linetable ();
  if (lt == nullptr || iter_obj->current_index >= lt->nitems)
    {
      PyErr_SetNone (PyExc_StopIteration);
      return nullptr;
    }

  const struct linetable_entry *item = &lt->item[iter_obj->current_index];

  /* Skip over the ends of sequences.  */
  while (item->line < 1)
    {
      iter_obj->current_index++;

      if (iter_obj->current_index >= lt->nitems)
	{
	  PyErr_SetNone (PyExc_StopIteration);
	  return nullptr;
	}
      item = &lt->item[iter_obj->current_index];
    }

  PyObject *obj = build_linetable_entry (item->line, item->pc);
  iter_obj->current_index++;

  return obj;
}

static PyObject *
ltpy_iter_is_valid (PyObject *self, PyObject *args)
{
  ltpy_iterator_object *iter_obj = (ltpy_iterator_object *) self;

  return ltpy_is_valid (iter_obj->source, args);
}

int
vornpy_initialize_linetable ()
{
  if (PyType_Ready (&linetable_object_type) < 0)
    return -1;
  if (PyType_Ready (&linetable_entry_object_type) < 0)
    return -1;
  if (PyType_Ready (&ltpy_iterator_object_type) < 0)
    return -1;

  if (vorn_pymodule_addobject (vorn_module, "LineTable",
			       (PyObject *) &linetable_object_type) < 0)
    return -1;

  if (vorn_pymodule_addobject (vorn_module, "LineTableEntry",
			       (PyObject *) &linetable_entry_object_type) < 0)
    return -1;

  return vorn_pymodule_addobject (vorn_module, "LineTableIterator",
				  (PyObject *) &ltpy_iterator_object_type);
}

static PyMethodDef linetable_object_methods[] = {
  { "line", ltpy_get_pcs_for_line, METH_VARARGS,
    "line (lineno) -> Tuple\n\
Return executable locations for a given source line." },
  { "has_line", ltpy_has_line, METH_VARARGS,
    "has_line (lineno) -> Boolean\n\
Return TRUE if this line has executable information, FALSE if not." },
  { "source_lines", ltpy_get_all_source_lines, METH_NOARGS,
    "source_lines () -> List\n\
Return a list of all executable source lines." },
  { "is_valid", ltpy_is_valid, METH_NOARGS,
    "is_valid () -> Boolean.\n\
Return True if this LineTable is valid, False if not." },
  {nullptr}  /* Sentinel */
};

PyTypeObject linetable_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.LineTable",		  /*tp_name*/
  sizeof (linetable_object),	  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  ltpy_dealloc,                   /*tp_dealloc*/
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
  "VORN line table object",	  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  ltpy_iter,			  /* tp_iter */
  0,				  /* tp_iternext */
  linetable_object_methods,	  /* tp_methods */
  0,				  /* tp_members */
  0,	                          /* tp_getset */
};

static PyMethodDef ltpy_iterator_methods[] = {
  { "is_valid", ltpy_iter_is_valid, METH_NOARGS,
    "is_valid () -> Boolean.\n\
Return True if this LineTable iterator is valid, False if not." },
  {nullptr}  /* Sentinel */
};

PyTypeObject ltpy_iterator_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.LineTableIterator",	  /*tp_name*/
  sizeof (ltpy_iterator_object),  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  ltpy_iterator_dealloc,	  /*tp_dealloc*/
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
  "VORN line table iterator object",	      /*tp_doc */
  0,				  /*tp_traverse */
  0,				  /*tp_clear */
  0,				  /*tp_richcompare */
  0,				  /*tp_weaklistoffset */
  ltpy_iterator,                  /*tp_iter */
  ltpy_iternext,	          /*tp_iternext */
  ltpy_iterator_methods           /*tp_methods */
};

static PyGetSetDef linetable_entry_object_getset[] = {
  { "line", ltpy_entry_get_line, nullptr,
    "The line number in the source file.", nullptr },
  { "pc", ltpy_entry_get_pc, nullptr,
    "The memory address for this line number.", nullptr },
  { nullptr }  /* Sentinel */
};

PyTypeObject linetable_entry_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.LineTableEntry",	  /*tp_name*/
  sizeof (linetable_entry_object), /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  0,                              /*tp_dealloc*/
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
  "VORN line table entry object", /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,			          /* tp_iter */
  0,				  /* tp_iternext */
  0,                              /* tp_methods */
  0,				  /* tp_members */
  linetable_entry_object_getset,  /* tp_getset */
};
