// Lazy strings: a string in the program's memory that the debugger reads
// only when it prints it.

#include "vorn/python/python-internal.h"

#include "vorn/ui-file.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

struct lazy_string_object
{
  PyObject_HEAD

  /* The address of the first character, or of the array.  */
  CORE_ADDR address;

  /* The encoding the user gave, or null for the language's default.  */
  char *encoding;

  /* A count of characters, or -1 for "up to the first zero".  */
  long length;

  /* The vorn.Type of the string: a pointer to characters, an array of
     them, or the value's own type.  */
  PyObject *type;
};

extern PyTypeObject lazy_string_object_type;

static PyObject *
stpy_get_address (PyObject *self, void *closure)
{
  lazy_string_object *self_string = (lazy_string_object *) self;

  return vorn_py_object_from_ulongest (self_string->address).release ();
}

static PyObject *
stpy_get_encoding (PyObject *self, void *closure)
{
  lazy_string_object *self_string = (lazy_string_object *) self;

  /* An encoding can be set to NULL by the user, so check before
     attempting a Python FromString call.  If NULL return Py_None.  */
  if (self_string->encoding)
    return PyUnicode_FromString (self_string->encoding);

  Py_RETURN_NONE;
}

static PyObject *
stpy_get_length (PyObject *self, void *closure)
{
  lazy_string_object *self_string = (lazy_string_object *) self;

  return PyLong_FromLong (self_string->length);
}

static PyObject *
stpy_get_type (PyObject *self, void *closure)
{
  lazy_string_object *str_obj = (lazy_string_object *) self;

  Py_INCREF (str_obj->type);
  return str_obj->type;
}

static PyObject *
stpy_convert_to_value (PyObject *self, PyObject *args)
{
  lazy_string_object *self_string = (lazy_string_object *) self;

  if (self_string->address == 0)
    {
      PyErr_SetString (vornpy_vorn_memory_error,
		       _("Cannot create a value from NULL."));
      return nullptr;
    }

  PyObject *result = nullptr;
  try
    {
      struct type *type = type_object_to_type (self_string->type);
      struct type *realtype;

      vorn_assert (type != nullptr);
      realtype = check_typedef (type);
      struct value *val;
      if (realtype->code () == TYPE_CODE_PTR)
	{
	  /* A counted string is an array of that many characters; an
	     empty one has the bounds 0 to -1.  */
	  if (self_string->length != -1)
	    {
	      type = lookup_array_range_type (realtype->target_type (),
					      0, self_string->length - 1);
	      val = value_at_lazy (type, self_string->address);
	    }
	  else
	    val = value_from_pointer (type, self_string->address);
	}
      else
	val = value_at_lazy (type, self_string->address);

      result = value_to_value_object (val);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return result;
}

static void
stpy_dealloc (PyObject *self)
{
  lazy_string_object *self_string = (lazy_string_object *) self;

  xfree (self_string->encoding);
  Py_XDECREF (self_string->type);
  Py_TYPE (self)->tp_free (self);
}

PyObject *
vornpy_create_lazy_string_object (CORE_ADDR address, long length,
				  const char *encoding, struct type *type)
{
  lazy_string_object *str_obj = nullptr;
  struct type *realtype;

  if (length < -1)
    {
      PyErr_SetString (PyExc_ValueError, _("Invalid length."));
      return nullptr;
    }

  if (address == 0 && length != 0)
    {
      PyErr_SetString (vornpy_vorn_memory_error,
		       _("Cannot create a lazy string with address 0x0, " \
			 "and a non-zero length."));
      return nullptr;
    }

  if (!type)
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("A lazy string's type cannot be NULL."));
      return nullptr;
    }

  realtype = check_typedef (type);
  switch (realtype->code ())
    {
    case TYPE_CODE_ARRAY:
      {
	LONGEST array_length = -1;
	LONGEST low_bound, high_bound;

	if (get_array_bounds (realtype, &low_bound, &high_bound))
	  array_length = high_bound - low_bound + 1;
	if (length == -1)
	  length = array_length;
	else if (length != array_length)
	  {
	    PyErr_SetString (PyExc_ValueError, _("Invalid length."));
	    return nullptr;
	  }
	break;
      }
    default:
      break;
    }

  str_obj = PyObject_New (lazy_string_object, &lazy_string_object_type);
  if (!str_obj)
    return nullptr;

  str_obj->address = address;
  str_obj->length = length;
  if (encoding == nullptr || !strcmp (encoding, ""))
    str_obj->encoding = nullptr;
  else
    str_obj->encoding = xstrdup (encoding);
  str_obj->type = type_to_type_object (type);
  if (str_obj->type == nullptr)
    {
      Py_DECREF (str_obj);
      return nullptr;
    }

  return (PyObject *) str_obj;
}

int
vornpy_initialize_lazy_string ()
{
  if (PyType_Ready (&lazy_string_object_type) < 0)
    return -1;

  Py_INCREF (&lazy_string_object_type);
  return 0;
}

int
vornpy_is_lazy_string (PyObject *result)
{
  return PyObject_TypeCheck (result, &lazy_string_object_type);
}

/* The type of the characters of the lazy string LAZY.  */

static struct type *
stpy_lazy_string_elt_type (lazy_string_object *lazy)
{
  struct type *type = type_object_to_type (lazy->type);
  struct type *realtype;

  vorn_assert (type != nullptr);
  realtype = check_typedef (type);

  switch (realtype->code ())
    {
    case TYPE_CODE_PTR:
    case TYPE_CODE_ARRAY:
      return realtype->target_type ();
    default:
      /* A lazy string of a value of another type reads that type's
	 units.  */
      return realtype;
    }
}

void
vornpy_extract_lazy_string (PyObject *string, CORE_ADDR *addr,
			    struct type **str_elt_type,
			    long *length,
			    vorn::unique_xmalloc_ptr<char> *encoding)
{
  lazy_string_object *lazy;

  vorn_assert (vornpy_is_lazy_string (string));

  lazy = (lazy_string_object *) string;

  *addr = lazy->address;
  *str_elt_type = stpy_lazy_string_elt_type (lazy);
  *length = lazy->length;
  encoding->reset (lazy->encoding ? xstrdup (lazy->encoding) : nullptr);
}

static PyObject *
stpy_str (PyObject *self)
{
  lazy_string_object *str = (lazy_string_object *) self;

  struct value_print_options opts;
  vornpy_get_print_options (&opts);
  opts.addressprint = false;

  string_file stream;
  try
    {
      struct type *type = stpy_lazy_string_elt_type (str);
      val_print_string (type, str->encoding, str->address, str->length,
			&stream, &opts);
    }
  catch (const vorn_exception &exc)
    {
      vornpy_convert_exception (exc);
      return nullptr;
    }

  return host_string_to_python_string (stream.c_str ()).release ();
}

static PyMethodDef lazy_string_object_methods[] = {
  { "value", stpy_convert_to_value, METH_NOARGS,
    "Create a (lazy) value that contains a pointer to the string." },
  {NULL}  /* Sentinel */
};

static PyGetSetDef lazy_string_object_getset[] = {
  { "address", stpy_get_address, NULL, "Address of the string.", NULL },
  { "encoding", stpy_get_encoding, NULL, "Encoding of the string.", NULL },
  { "length", stpy_get_length, NULL, "Length of the string.", NULL },
  { "type", stpy_get_type, NULL, "Type associated with the string.", NULL },
  { NULL }  /* Sentinel */
};

PyTypeObject lazy_string_object_type = {
  PyVarObject_HEAD_INIT (NULL, 0)
  "vorn.LazyString",		  /*tp_name*/
  sizeof (lazy_string_object),	  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  stpy_dealloc,                   /*tp_dealloc*/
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
  stpy_str,			  /*tp_str*/
  0,				  /*tp_getattro*/
  0,				  /*tp_setattro*/
  0,				  /*tp_as_buffer*/
  Py_TPFLAGS_DEFAULT,		  /*tp_flags*/
  "VORN lazy string object",	  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,			          /* tp_iter */
  0,				  /* tp_iternext */
  lazy_string_object_methods,	  /* tp_methods */
  0,				  /* tp_members */
  lazy_string_object_getset	  /* tp_getset */
};
