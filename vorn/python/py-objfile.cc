// vorn.Objfile: one loaded object file seen from Python, with the
// collections of printers, filters and unwinders registered for it.

#include "vorn/python/python-internal.h"

#include "vorn/build-id.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vornsupport/rsp-low.h"

struct objfile_object
{
  PyObject_HEAD

  /* The corresponding objfile; null once it is gone.  */
  struct objfile *objfile;

  /* Dictionary holding user-added attributes.  */
  PyObject *dict;

  /* The pretty-printer list of functions.  */
  PyObject *printers;

  /* The frame filter list of functions.  */
  PyObject *frame_filters;

  /* The list of frame unwinders.  */
  PyObject *frame_unwinders;

  /* The type-printer list.  */
  PyObject *type_printers;

  /* The debug method matcher list.  */
  PyObject *xmethods;
};

extern PyTypeObject objfile_object_type;

/* Clearing the slot of an object file that goes away leaves its object
   invalid; Python code may still hold it.  */

struct objfpy_deleter
{
  void operator() (objfile_object *obj)
  {
    if (!vorn_python_initialized)
      return;

    vornpy_enter enter_py;
    vornpy_ref<objfile_object> object (obj);
    object->objfile = nullptr;
  }
};

static const registry<objfile>::key<objfile_object, objfpy_deleter>
     objfpy_objfile_data_key;

/* Require that OBJF be a valid objfile.  */
#define OBJFPY_REQUIRE_VALID(obj)				\
  do {								\
    if (!(obj)->objfile)					\
      {								\
	PyErr_SetString (PyExc_RuntimeError,			\
			 _("Objfile no longer exists."));	\
	return NULL;						\
      }								\
  } while (0)

static PyObject *
objfpy_get_filename (PyObject *self, void *closure)
{
  objfile_object *obj = (objfile_object *) self;

  if (obj->objfile)
    return (host_string_to_python_string (objfile_name (obj->objfile))
	    .release ());
  Py_RETURN_NONE;
}

static PyObject *
objfpy_get_username (PyObject *self, void *closure)
{
  objfile_object *obj = (objfile_object *) self;

  if (obj->objfile)
    {
      const char *username = obj->objfile->original_name.c_str ();

      return host_string_to_python_string (username).release ();
    }

  Py_RETURN_NONE;
}

static PyObject *
objfpy_get_owner (PyObject *self, void *closure)
{
  objfile_object *obj = (objfile_object *) self;
  struct objfile *objfile = obj->objfile;
  struct objfile *owner;

  OBJFPY_REQUIRE_VALID (obj);

  owner = objfile->separate_debug_objfile_backlink;
  if (owner != nullptr)
    return objfile_to_objfile_object (owner);
  Py_RETURN_NONE;
}

static PyObject *
objfpy_get_build_id (PyObject *self, void *closure)
{
  objfile_object *obj = (objfile_object *) self;
  struct objfile *objfile = obj->objfile;
  const struct bfd_build_id *build_id = NULL;

  OBJFPY_REQUIRE_VALID (obj);

  try
    {
      build_id = build_id_bfd_get (objfile->obfd.get ());
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return NULL;
    }

  if (build_id != nullptr)
    {
      std::string hex_form = bin2hex (build_id->data, build_id->size);

      return host_string_to_python_string (hex_form.c_str ()).release ();
    }

  Py_RETURN_NONE;
}

static PyObject *
objfpy_get_progspace (PyObject *self, void *closure)
{
  objfile_object *obj = (objfile_object *) self;

  if (obj->objfile)
    return pspace_to_pspace_object (obj->objfile->pspace);

  Py_RETURN_NONE;
}

static void
objfpy_dealloc (PyObject *o)
{
  objfile_object *self = (objfile_object *) o;

  Py_XDECREF (self->dict);
  Py_XDECREF (self->printers);
  Py_XDECREF (self->frame_filters);
  Py_XDECREF (self->frame_unwinders);
  Py_XDECREF (self->type_printers);
  Py_XDECREF (self->xmethods);
  Py_TYPE (self)->tp_free (self);
}

/* Initialize an objfile_object.  Return false on failure.  */

static bool
objfpy_initialize (objfile_object *self)
{
  self->objfile = NULL;

  self->dict = PyDict_New ();
  if (self->dict == nullptr)
    return false;

  self->printers = PyList_New (0);
  if (self->printers == nullptr)
    return false;

  self->frame_filters = PyDict_New ();
  if (self->frame_filters == nullptr)
    return false;

  self->frame_unwinders = PyList_New (0);
  if (self->frame_unwinders == nullptr)
    return false;

  self->type_printers = PyList_New (0);
  if (self->type_printers == nullptr)
    return false;

  self->xmethods = PyList_New (0);
  if (self->xmethods == nullptr)
    return false;

  return true;
}

static PyObject *
objfpy_new (PyTypeObject *type, PyObject *args, PyObject *keywords)
{
  vornpy_ref<objfile_object> self ((objfile_object *) type->tp_alloc (type, 0));

  if (self != nullptr)
    {
      if (!objfpy_initialize (self.get ()))
	return NULL;
    }

  return (PyObject *) self.release ();
}

PyObject *
objfpy_get_printers (PyObject *o, void *ignore)
{
  objfile_object *self = (objfile_object *) o;

  Py_INCREF (self->printers);
  return self->printers;
}

/* Replace the list of SELF held in *SLOT by VALUE, a list (or a dict
   when WANT_DICT); the messages name the attribute.  */

static int
objfpy_set_collection (PyObject **slot, PyObject *value, bool want_dict,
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

  /* Take care in case the LHS and RHS are related somehow.  */
  PyObject *tmp = *slot;
  Py_INCREF (value);
  *slot = value;
  Py_XDECREF (tmp);

  return 0;
}

static int
objfpy_set_printers (PyObject *o, PyObject *value, void *ignore)
{
  return objfpy_set_collection
    (&((objfile_object *) o)->printers, value, false,
     _("Cannot delete the pretty_printers attribute."),
     _("The pretty_printers attribute must be a list."));
}

static PyObject *
objfpy_get_frame_filters (PyObject *o, void *ignore)
{
  objfile_object *self = (objfile_object *) o;

  Py_INCREF (self->frame_filters);
  return self->frame_filters;
}

static int
objfpy_set_frame_filters (PyObject *o, PyObject *filters, void *ignore)
{
  return objfpy_set_collection
    (&((objfile_object *) o)->frame_filters, filters, true,
     _("Cannot delete the frame filters attribute."),
     _("The frame_filters attribute must be a dictionary."));
}

static PyObject *
objfpy_get_frame_unwinders (PyObject *o, void *ignore)
{
  objfile_object *self = (objfile_object *) o;

  Py_INCREF (self->frame_unwinders);
  return self->frame_unwinders;
}

static int
objfpy_set_frame_unwinders (PyObject *o, PyObject *unwinders, void *ignore)
{
  return objfpy_set_collection
    (&((objfile_object *) o)->frame_unwinders, unwinders, false,
     _("Cannot delete the frame unwinders attribute."),
     _("The frame_unwinders attribute must be a list."));
}

static PyObject *
objfpy_get_type_printers (PyObject *o, void *ignore)
{
  objfile_object *self = (objfile_object *) o;

  Py_INCREF (self->type_printers);
  return self->type_printers;
}

static PyObject *
objfpy_get_xmethods (PyObject *o, void *ignore)
{
  objfile_object *self = (objfile_object *) o;

  Py_INCREF (self->xmethods);
  return self->xmethods;
}

static int
objfpy_set_type_printers (PyObject *o, PyObject *value, void *ignore)
{
  return objfpy_set_collection
    (&((objfile_object *) o)->type_printers, value, false,
     _("Cannot delete the type_printers attribute."),
     _("The type_printers attribute must be a list."));
}

static PyObject *
objfpy_is_valid (PyObject *self, PyObject *args)
{
  objfile_object *obj = (objfile_object *) self;

  if (! obj->objfile)
    Py_RETURN_FALSE;

  Py_RETURN_TRUE;
}

static PyObject *
objfpy_get_is_file (PyObject *o, void *ignore)
{
  objfile_object *self = (objfile_object *) o;

  if (self->objfile != nullptr)
    {
      if ((self->objfile->flags & OBJF_NOT_FILENAME) == 0)
	Py_RETURN_TRUE;
      else
	Py_RETURN_FALSE;
    }
  Py_RETURN_NONE;
}

static PyObject *
objfpy_repr (PyObject *self_)
{
  objfile_object *self = (objfile_object *) self_;
  objfile *obj = self->objfile;

  if (obj == nullptr)
    return PyUnicode_FromString ("<vorn.Objfile (invalid)>");

  return PyUnicode_FromFormat ("<vorn.Objfile filename=%s>",
			       objfile_name (obj));
}

/* Whether OBJFILE's name, or its file name without directories when
   NAME has none, is NAME.  */

static int
objfpy_lookup_objfile_by_name (struct objfile *objfile, const char *name)
{
  const char *filename;

  if ((objfile->flags & OBJF_NOT_FILENAME) != 0)
    return 0;
  /* Don't return separate debug files.  */
  if (objfile->separate_debug_objfile_backlink != nullptr)
    return 0;

  filename = objfile_name (objfile);
  return compare_filenames_for_search (filename, name);
}

/* Whether OBJFILE's build id, in hex, is BUILD_ID.  */

static int
objfpy_lookup_objfile_by_build_id (struct objfile *objfile,
				   const char *build_id)
{
  const struct bfd_build_id *obfd_build_id;

  if (objfile->obfd == nullptr)
    return 0;
  /* Don't return separate debug files.  */
  if (objfile->separate_debug_objfile_backlink != nullptr)
    return 0;
  obfd_build_id = build_id_bfd_get (objfile->obfd.get ());
  if (obfd_build_id == nullptr)
    return 0;
  std::string hex = bin2hex (obfd_build_id->data, obfd_build_id->size);
  return strcasecmp (hex.c_str (), build_id) == 0;
}

PyObject *
vornpy_lookup_objfile (PyObject *self, PyObject *args, PyObject *kw)
{
  static const char *keywords[] = { "name", "by_build_id", NULL };
  const char *name;
  PyObject *by_build_id_obj = NULL;
  int by_build_id;

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "s|O!", keywords,
					 &name, &PyBool_Type, &by_build_id_obj))
    return NULL;

  by_build_id = 0;
  if (by_build_id_obj != nullptr)
    {
      int cmp = PyObject_IsTrue (by_build_id_obj);

      if (cmp < 0)
	return NULL;
      by_build_id = cmp;
    }

  if (by_build_id)
    {
      for (const char *p = name; *p != '\0'; ++p)
	if (!isxdigit ((unsigned char) *p))
	  {
	    PyErr_SetString (PyExc_TypeError, _("Not a valid build id."));
	    return NULL;
	  }
    }

  struct objfile *objfile = nullptr;
  for (struct objfile *o : current_program_space->objfiles ())
    if (by_build_id ? objfpy_lookup_objfile_by_build_id (o, name)
		    : objfpy_lookup_objfile_by_name (o, name))
      {
	objfile = o;
	break;
      }

  if (objfile != nullptr)
    return objfile_to_objfile_object (objfile);

  PyErr_SetString (PyExc_ValueError, _("Objfile not found."));
  return NULL;
}

/* The one Objfile of OBJFILE, made on first use.  */

PyObject *
objfile_to_objfile_object (struct objfile *objfile)
{
  PyObject *result
    = (PyObject *) objfpy_objfile_data_key.get (objfile);
  if (result == nullptr)
    {
      vornpy_ref<objfile_object> object
	((objfile_object *) PyObject_New (objfile_object, &objfile_object_type));
      if (object == nullptr)
	return NULL;
      if (!objfpy_initialize (object.get ()))
	return NULL;

      object->objfile = objfile;
      objfpy_objfile_data_key.set (objfile, object.get ());
      result = (PyObject *) object.release ();
    }

  Py_INCREF (result);
  return result;
}

PyObject *
vornpy_objfile_frame_unwinders (struct objfile *objfile)
{
  objfile_object *object = objfpy_objfile_data_key.get (objfile);
  return object == nullptr ? nullptr : object->frame_unwinders;
}

struct objfile *
objfile_object_to_objfile (PyObject *obj)
{
  if (! PyObject_TypeCheck (obj, &objfile_object_type))
    return nullptr;
  return ((objfile_object *) obj)->objfile;
}

/* Add FILE_NAME as a separate debug file of the object file.  */

static PyObject *
objfpy_add_separate_debug_file (PyObject *self, PyObject *args, PyObject *kw)
{
  static const char *keywords[] = { "file_name", NULL };
  objfile_object *obj = (objfile_object *) self;
  const char *file_name;

  OBJFPY_REQUIRE_VALID (obj);

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "s", keywords, &file_name))
    return NULL;

  try
    {
      vorn_bfd_ref_ptr abfd (symfile_bfd_open (file_name));

      symbol_file_add_separate (abfd, file_name, 0, obj->objfile);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return NULL;
    }

  Py_RETURN_NONE;
}

/* The symbol NAME of the object file's global (or, with STATIC_P,
   static) block, or None.  */

static PyObject *
objfpy_lookup_symbol_in_block (PyObject *self, PyObject *args, PyObject *kw,
			       enum block_enum block_index)
{
  static const char *keywords[] = { "name", "domain", NULL };
  objfile_object *obj = (objfile_object *) self;
  const char *symbol_name;
  int domain = VAR_DOMAIN;

  OBJFPY_REQUIRE_VALID (obj);

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "s|i", keywords,
					 &symbol_name, &domain))
    return nullptr;

  try
    {
      struct symbol *sym = lookup_global_symbol_from_objfile
	(obj->objfile, block_index, symbol_name, (domain_enum) domain).symbol;
      if (sym == nullptr)
	Py_RETURN_NONE;

      return symbol_to_symbol_object (sym);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }
}

static PyObject *
objfpy_lookup_global_symbol (PyObject *self, PyObject *args, PyObject *kw)
{
  return objfpy_lookup_symbol_in_block (self, args, kw, GLOBAL_BLOCK);
}

static PyObject *
objfpy_lookup_static_symbol (PyObject *self, PyObject *args, PyObject *kw)
{
  return objfpy_lookup_symbol_in_block (self, args, kw, STATIC_BLOCK);
}

int
vornpy_initialize_objfile ()
{
  if (PyType_Ready (&objfile_object_type) < 0)
    return -1;

  return vorn_pymodule_addobject (vorn_module, "Objfile",
				  (PyObject *) &objfile_object_type);
}

static PyMethodDef objfile_object_methods[] =
{
  { "is_valid", objfpy_is_valid, METH_NOARGS,
    "is_valid () -> Boolean.\n\
Return true if this object file is valid, false if not." },
  { "add_separate_debug_file", (PyCFunction) objfpy_add_separate_debug_file,
    METH_VARARGS | METH_KEYWORDS,
    "add_separate_debug_file (file_name).\n\
Add FILE_NAME to the list of files containing debug info for the objfile." },
  { "lookup_global_symbol", (PyCFunction) objfpy_lookup_global_symbol,
    METH_VARARGS | METH_KEYWORDS,
    "lookup_global_symbol (name [, domain]).\n\
Look up a global symbol in this objfile and return it." },
  { "lookup_static_symbol", (PyCFunction) objfpy_lookup_static_symbol,
    METH_VARARGS | METH_KEYWORDS,
    "lookup_static_symbol (name [, domain]).\n\
Look up a static-linkage global symbol in this objfile and return it." },
  { NULL }
};

static PyGetSetDef objfile_getset[] =
{
  { "__dict__", vorn_py_generic_dict, NULL,
    "The __dict__ for this objfile.", &objfile_object_type },
  { "filename", objfpy_get_filename, NULL,
    "The objfile's filename, or None.", NULL },
  { "username", objfpy_get_username, NULL,
    "The name of the objfile as provided by the user, or None.", NULL },
  { "owner", objfpy_get_owner, NULL,
    "The objfile owner of separate debug info objfiles, or None.",
    NULL },
  { "build_id", objfpy_get_build_id, NULL,
    "The objfile's build id, or None.", NULL },
  { "progspace", objfpy_get_progspace, NULL,
    "The objfile's progspace, or None.", NULL },
  { "pretty_printers", objfpy_get_printers, objfpy_set_printers,
    "Pretty printers.", NULL },
  { "frame_filters", objfpy_get_frame_filters,
    objfpy_set_frame_filters, "Frame Filters.", NULL },
  { "frame_unwinders", objfpy_get_frame_unwinders,
    objfpy_set_frame_unwinders, "Frame Unwinders", NULL },
  { "type_printers", objfpy_get_type_printers, objfpy_set_type_printers,
    "Type printers.", NULL },
  { "xmethods", objfpy_get_xmethods, NULL,
    "Debug methods.", NULL },
  { "is_file", objfpy_get_is_file, nullptr,
    "Whether this objfile came from a file.", nullptr },
  { NULL }
};

PyTypeObject objfile_object_type =
{
  PyVarObject_HEAD_INIT (NULL, 0)
  "vorn.Objfile",		  /*tp_name*/
  sizeof (objfile_object),	  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  objfpy_dealloc,		  /*tp_dealloc*/
  0,				  /*tp_print*/
  0,				  /*tp_getattr*/
  0,				  /*tp_setattr*/
  0,				  /*tp_compare*/
  objfpy_repr,			  /*tp_repr*/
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
  "VORN objfile object",	  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  objfile_object_methods,	  /* tp_methods */
  0,				  /* tp_members */
  objfile_getset,		  /* tp_getset */
  0,				  /* tp_base */
  0,				  /* tp_dict */
  0,				  /* tp_descr_get */
  0,				  /* tp_descr_set */
  offsetof (objfile_object, dict), /* tp_dictoffset */
  0,				  /* tp_init */
  0,				  /* tp_alloc */
  objfpy_new,			  /* tp_new */
};
