// vorn.Block: a lexical block of the program's debug information, and
// the iterator over its symbols.

#include "vorn/python/python-internal.h"

#include "vorn/block.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/symtab.h"

struct block_object
{
  PyObject_HEAD
  /* The block, null once its object file is gone.  */
  const struct block *block;
  /* The object file that owns the block.  */
  struct objfile *objfile;
  /* Every Block is on one list, for that invalidation.  */
  block_object *prev;
  block_object *next;
};

struct block_syms_iterator_object
{
  PyObject_HEAD
  /* The block being walked, held by the Block it came from.  */
  block_object *source;
  struct block_iterator iter;
  /* Whether the walk has begun.  */
  int initialized_p;
};

extern PyTypeObject block_syms_iterator_object_type;

static block_object *blocks_in_python;

/* Require a valid block.  All access to block_object->block should be
   gated by this call.  */
#define BLPY_REQUIRE_VALID(block_obj, block)		\
  do {							\
    block = block_object_to_block (block_obj);		\
    if (block == nullptr)				\
      {							\
	PyErr_SetString (PyExc_RuntimeError,		\
			 _("Block is invalid."));	\
	return nullptr;					\
      }							\
  } while (0)

static PyObject *
blpy_iter (PyObject *self)
{
  const struct block *block;

  BLPY_REQUIRE_VALID (self, block);

  block_syms_iterator_object *block_iter_obj
    = PyObject_New (block_syms_iterator_object,
		    &block_syms_iterator_object_type);
  if (block_iter_obj == nullptr)
    return nullptr;

  block_iter_obj->initialized_p = 0;
  Py_INCREF (self);
  block_iter_obj->source = (block_object *) self;

  return (PyObject *) block_iter_obj;
}

static PyObject *
blpy_get_start (PyObject *self, void *closure)
{
  const struct block *block;

  BLPY_REQUIRE_VALID (self, block);

  return vorn_py_object_from_ulongest (block->entry_pc ()).release ();
}

static PyObject *
blpy_get_end (PyObject *self, void *closure)
{
  const struct block *block;

  BLPY_REQUIRE_VALID (self, block);

  return vorn_py_object_from_ulongest (block->end ()).release ();
}

static PyObject *
blpy_get_function (PyObject *self, void *closure)
{
  struct symbol *sym;
  const struct block *block;

  BLPY_REQUIRE_VALID (self, block);

  sym = block->function ();
  if (sym)
    return symbol_to_symbol_object (sym);

  Py_RETURN_NONE;
}

static PyObject *
blpy_get_superblock (PyObject *self, void *closure)
{
  const struct block *block;
  const struct block *super_block;
  block_object *self_obj  = (block_object *) self;

  BLPY_REQUIRE_VALID (self, block);

  super_block = block->superblock ();
  if (super_block)
    return block_to_block_object (super_block, self_obj->objfile);

  Py_RETURN_NONE;
}

static PyObject *
blpy_get_global_block (PyObject *self, void *closure)
{
  const struct block *block;
  block_object *self_obj  = (block_object *) self;

  BLPY_REQUIRE_VALID (self, block);

  return block_to_block_object (block_global_block (block),
				self_obj->objfile);
}

static PyObject *
blpy_get_static_block (PyObject *self, void *closure)
{
  const struct block *block;
  block_object *self_obj  = (block_object *) self;

  BLPY_REQUIRE_VALID (self, block);

  if (block->superblock () == nullptr)
    Py_RETURN_NONE;

  return block_to_block_object (block_static_block (block),
				self_obj->objfile);
}

static PyObject *
blpy_is_global (PyObject *self, void *closure)
{
  const struct block *block;

  BLPY_REQUIRE_VALID (self, block);

  if (block->superblock ())
    Py_RETURN_FALSE;

  Py_RETURN_TRUE;
}

static PyObject *
blpy_is_static (PyObject *self, void *closure)
{
  const struct block *block;

  BLPY_REQUIRE_VALID (self, block);

  if (block->superblock () != nullptr
     && block->superblock ()->superblock () == nullptr)
    Py_RETURN_TRUE;

  Py_RETURN_FALSE;
}

static PyObject *
blpy_is_valid (PyObject *self, PyObject *args)
{
  if (block_object_to_block (self) == nullptr)
    Py_RETURN_FALSE;

  Py_RETURN_TRUE;
}

static void
blpy_unlink (block_object *obj)
{
  if (obj->prev)
    obj->prev->next = obj->next;
  else if (blocks_in_python == obj)
    blocks_in_python = obj->next;
  if (obj->next)
    obj->next->prev = obj->prev;
  obj->prev = obj->next = nullptr;
}

static void
blpy_dealloc (PyObject *obj)
{
  blpy_unlink ((block_object *) obj);
  Py_TYPE (obj)->tp_free (obj);
}

static PyObject *
blpy_repr (PyObject *self)
{
  const auto block = block_object_to_block (self);
  if (block == nullptr)
    return PyUnicode_FromString ("<vorn.Block (invalid)>");

  const auto name = block->function () ?
    block->function ()->print_name () : "<anonymous>";

  return PyUnicode_FromFormat ("<vorn.Block %s>", name);
}

PyObject *
block_to_block_object (const struct block *block, struct objfile *objfile)
{
  block_object *block_obj = PyObject_New (block_object, &block_object_type);
  if (block_obj == nullptr)
    return nullptr;

  block_obj->block = block;
  block_obj->objfile = objfile;
  block_obj->prev = nullptr;
  block_obj->next = blocks_in_python;
  if (block_obj->next)
    block_obj->next->prev = block_obj;
  blocks_in_python = block_obj;

  return (PyObject *) block_obj;
}

const struct block *
block_object_to_block (PyObject *obj)
{
  if (! PyObject_TypeCheck (obj, &block_object_type))
    return nullptr;
  return ((block_object *) obj)->block;
}

static PyObject *
blpy_block_syms_iter (PyObject *self)
{
  Py_INCREF (self);
  return self;
}

static PyObject *
blpy_block_syms_iternext (PyObject *self)
{
  block_syms_iterator_object *iter_obj = (block_syms_iterator_object *) self;
  struct symbol *sym;

  if (iter_obj->source->block == nullptr)
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("Source block for iterator is invalid."));
      return nullptr;
    }

  if (!iter_obj->initialized_p)
    {
      sym = block_iterator_first (iter_obj->source->block, &(iter_obj->iter));
      iter_obj->initialized_p = 1;
    }
  else
    sym = block_iterator_next (&(iter_obj->iter));

  if (sym == nullptr)
    {
      PyErr_SetString (PyExc_StopIteration, _("Symbol is null."));
      return nullptr;
    }

  return symbol_to_symbol_object (sym);
}

static void
blpy_block_syms_dealloc (PyObject *obj)
{
  block_syms_iterator_object *iter_obj = (block_syms_iterator_object *) obj;

  Py_XDECREF (iter_obj->source);
  Py_TYPE (obj)->tp_free (obj);
}

static PyObject *
blpy_iter_is_valid (PyObject *self, PyObject *args)
{
  block_syms_iterator_object *iter_obj = (block_syms_iterator_object *) self;

  if (iter_obj->source->block == nullptr)
    Py_RETURN_FALSE;

  Py_RETURN_TRUE;
}

/* Blocks of an object file that goes away become invalid.  */

static void
blpy_invalidate_objfile (struct objfile *objfile)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py;
  for (block_object *obj = blocks_in_python; obj != nullptr; )
    {
      block_object *next = obj->next;
      if (obj->objfile == objfile)
	{
	  obj->block = nullptr;
	  obj->objfile = nullptr;
	  blpy_unlink (obj);
	}
      obj = next;
    }
}

/* vorn.block_for_pc: the innermost block at PC, or None.  */

PyObject *
vornpy_block_for_pc (PyObject *self, PyObject *args)
{
  PyObject *pc_obj;
  CORE_ADDR pc;

  if (!PyArg_ParseTuple (args, "O", &pc_obj))
    return nullptr;
  if (get_addr_from_python (pc_obj, &pc) < 0)
    return nullptr;

  try
    {
      const struct block *block = block_for_pc (pc);
      if (block != nullptr)
	return block_to_block_object (block, block_objfile (block));
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  Py_RETURN_NONE;
}

int
vornpy_initialize_blocks ()
{
  block_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&block_object_type) < 0)
    return -1;

  block_syms_iterator_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&block_syms_iterator_object_type) < 0)
    return -1;

  if (vorn_pymodule_addobject (vorn_module, "Block",
			       (PyObject *) &block_object_type) < 0)
    return -1;

  return vorn_pymodule_addobject (vorn_module, "BlockIterator",
				  (PyObject *) &block_syms_iterator_object_type);
}

void _initialize_py_block ();
void
_initialize_py_block ()
{
  vorn::observers::free_objfile.attach (blpy_invalidate_objfile, "py-block");
}

static PyMethodDef block_object_methods[] = {
  { "is_valid", blpy_is_valid, METH_NOARGS,
    "is_valid () -> Boolean.\n\
Return true if this block is valid, false if not." },
  {nullptr}  /* Sentinel */
};

static PyGetSetDef block_object_getset[] = {
  { "start", blpy_get_start, nullptr, "Start address of the block.", nullptr },
  { "end", blpy_get_end, nullptr, "End address of the block.", nullptr },
  { "function", blpy_get_function, nullptr,
    "Symbol that names the block, or None.", nullptr },
  { "superblock", blpy_get_superblock, nullptr,
    "Block containing the block, or None.", nullptr },
  { "global_block", blpy_get_global_block, nullptr,
    "Block containing the global block.", nullptr },
  { "static_block", blpy_get_static_block, nullptr,
    "Block containing the static block.", nullptr },
  { "is_static", blpy_is_static, nullptr,
    "Whether this block is a static block.", nullptr },
  { "is_global", blpy_is_global, nullptr,
    "Whether this block is a global block.", nullptr },
  { nullptr }  /* Sentinel */
};

PyTypeObject block_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.Block",			  /*tp_name*/
  sizeof (block_object),	  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  blpy_dealloc,                   /*tp_dealloc*/
  0,				  /*tp_print*/
  0,				  /*tp_getattr*/
  0,				  /*tp_setattr*/
  0,				  /*tp_compare*/
  blpy_repr,                     /*tp_repr*/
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
  "VORN block object",		  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  blpy_iter,			  /* tp_iter */
  0,				  /* tp_iternext */
  block_object_methods,		  /* tp_methods */
  0,				  /* tp_members */
  block_object_getset		  /* tp_getset */
};

static PyMethodDef block_iterator_object_methods[] = {
  { "is_valid", blpy_iter_is_valid, METH_NOARGS,
    "is_valid () -> Boolean.\n\
Return true if this block iterator is valid, false if not." },
  {nullptr}  /* Sentinel */
};

PyTypeObject block_syms_iterator_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.BlockIterator",		  /*tp_name*/
  sizeof (block_syms_iterator_object),	      /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  blpy_block_syms_dealloc,	  /*tp_dealloc*/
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
  "VORN block syms iterator object",	      /*tp_doc */
  0,				  /*tp_traverse */
  0,				  /*tp_clear */
  0,				  /*tp_richcompare */
  0,				  /*tp_weaklistoffset */
  blpy_block_syms_iter,           /*tp_iter */
  blpy_block_syms_iternext,	  /*tp_iternext */
  block_iterator_object_methods   /*tp_methods */
};
