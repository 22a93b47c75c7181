// vorn.Value: a debugger value seen from Python, with its conversions
// and operators.

#include "vorn/python/python-internal.h"

#include "vorn/arch-utils.h"
#include "vorn/cp-abi.h"
#include "vorn/c-lang.h"
#include "vorn/charset.h"
#include "vorn/expression.h"
#include "vorn/infcall.h"
#include "vorn/language.h"
#include "vorn/target-float.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

struct value_object
{
  PyObject_HEAD
  /* Every live Value is on one list, so that the values of an object
     file that goes away can be copied before their types are freed.  */
  struct value_object *next;
  struct value_object *prev;
  struct value *value;
  PyObject *address;
  PyObject *type;
  PyObject *dynamic_type;
};

static value_object *values_in_python;

static void
valpy_dealloc (PyObject *obj)
{
  value_object *self = (value_object *) obj;

  /* Remove SELF from the global list.  */
  if (self->prev)
    self->prev->next = self->next;
  else
    {
      vorn_assert (values_in_python == self);
      values_in_python = self->next;
    }
  if (self->next)
    self->next->prev = self->prev;

  if (self->value != nullptr)
    value_decref (self->value);

  Py_XDECREF (self->address);
  Py_XDECREF (self->type);
  Py_XDECREF (self->dynamic_type);

  Py_TYPE (self)->tp_free (self);
}

/* Put SELF on the list of live values.  */

static void
note_value (value_object *value_obj)
{
  if (value_obj->next == nullptr)
    {
      vorn_assert (value_obj->prev == nullptr);
      value_obj->next = values_in_python;
      if (value_obj->next != nullptr)
	value_obj->next->prev = value_obj;
      values_in_python = value_obj;
    }
}

PyObject *
value_to_value_object (struct value *val)
{
  value_object *val_obj = PyObject_New (value_object, &value_object_type);
  if (val_obj != nullptr)
    {
      value_incref (val);
      val_obj->value = val;
      val_obj->next = nullptr;
      val_obj->prev = nullptr;
      val_obj->address = nullptr;
      val_obj->type = nullptr;
      val_obj->dynamic_type = nullptr;
      note_value (val_obj);
    }

  return (PyObject *) val_obj;
}

struct value *
value_object_to_value (PyObject *self)
{
  if (! PyObject_TypeCheck (self, &value_object_type))
    return nullptr;
  return ((value_object *) self)->value;
}

/* A debugger value for the Python object OBJ; a Python exception and a
   null result when there is none.  */

struct value *
convert_value_from_python (PyObject *obj)
{
  struct value *value = nullptr;

  vorn_assert (obj != nullptr);

  try
    {
      struct vornarch *arch = vornpy_enter::get_vornarch ();
      const struct builtin_type *bt = builtin_type (arch);

      if (PyBool_Check (obj))
	{
	  int cmp = PyObject_IsTrue (obj);
	  if (cmp >= 0)
	    value = value_from_longest (language_bool_type (current_language,
							    arch), cmp);
	}
      else if (PyLong_Check (obj))
	{
	  LONGEST l = PyLong_AsLongLong (obj);

	  if (PyErr_Occurred ())
	    {
	      /* If the error was an overflow, we can try converting to
		 ULONGEST instead.  */
	      if (PyErr_ExceptionMatches (PyExc_OverflowError))
		{
		  vornpy_err_fetch fetched_error;
		  vornpy_object_ref zero (PyLong_FromLong (0));

		  /* Check whether obj is positive.  */
		  if (PyObject_RichCompareBool (obj, zero.get (), Py_GT) > 0)
		    {
		      ULONGEST ul;

		      ul = PyLong_AsUnsignedLongLong (obj);
		      if (! PyErr_Occurred ())
			value = value_from_ulongest
			  (bt->builtin_unsigned_long_long, ul);
		    }
		  else
		    {
		      /* There's nothing we can do.  */
		      fetched_error.restore ();
		    }
		}
	    }
	  else
	    value = value_from_longest (bt->builtin_long_long, l);
	}
      else if (PyFloat_Check (obj))
	{
	  double d = PyFloat_AsDouble (obj);

	  if (! PyErr_Occurred ())
	    value = value_from_host_double (bt->builtin_double, d);
	}
      else if (vornpy_is_string (obj))
	{
	  vorn::unique_xmalloc_ptr<char> s
	    = python_string_to_target_string (obj);
	  if (s != nullptr)
	    value = value_cstring (s.get (), strlen (s.get ()),
				   bt->builtin_char);
	}
      else if (PyObject_TypeCheck (obj, &value_object_type))
	value = value_copy (((value_object *) obj)->value);
      else
	PyErr_Format (PyExc_TypeError,
		      _("Could not convert Python object: %S."), obj);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return value;
}

static PyObject *
valpy_new (PyTypeObject *subtype, PyObject *args, PyObject *kwargs)
{
  static const char *keywords[] = { "val", "type", NULL };
  PyObject *val_obj = nullptr;
  PyObject *type_obj = nullptr;

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kwargs, "O|O", keywords,
					 &val_obj, &type_obj))
    return nullptr;

  struct value *value;
  if (type_obj != nullptr && type_obj != Py_None)
    {
      struct type *type = type_object_to_type (type_obj);
      if (type == nullptr)
	{
	  PyErr_SetString (PyExc_TypeError,
			   _("type argument must be a vorn.Type."));
	  return nullptr;
	}

      Py_buffer py_buf;
      if (!PyObject_CheckBuffer (val_obj)
	  || PyObject_GetBuffer (val_obj, &py_buf, PyBUF_SIMPLE) != 0)
	{
	  PyErr_Clear ();
	  PyErr_SetString (PyExc_TypeError,
			   _("Object must support the python buffer protocol."));
	  return nullptr;
	}
      Py_buffer_up buffer_up (&py_buf);

      if (type->length () > (ULONGEST) py_buf.len)
	{
	  PyErr_SetString (PyExc_ValueError,
			   _("Size of type is larger than that of buffer object."));
	  return nullptr;
	}

      try
	{
	  value = value_from_contents (type, (const vorn_byte *) py_buf.buf);
	}
      catch (const vorn_exception &except)
	{
	  vornpy_convert_exception (except);
	  return nullptr;
	}
      return value_to_value_object (value);
    }

  value = convert_value_from_python (val_obj);
  if (value == nullptr)
    return nullptr;

  return value_to_value_object (value);
}

/* Print SELF's value as the print command would, without its history
   number.  */

static PyObject *
valpy_str (PyObject *self)
{
  struct value_print_options opts;

  vornpy_get_print_options (&opts);
  opts.deref_ref = false;

  string_file stb;

  try
    {
      common_val_print (((value_object *) self)->value, &stb, 0,
			&opts, current_language);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return PyUnicode_Decode (stb.c_str (), stb.size (), host_charset (),
			   nullptr);
}

static PyObject *
valpy_dereference (PyObject *self, PyObject *args)
{
  PyObject *result = nullptr;

  try
    {
      struct value *res_val;
      scoped_value_mark free_values;

      res_val = value_ind (((value_object *) self)->value);
      result = value_to_value_object (res_val);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return result;
}

static PyObject *
valpy_get_address (PyObject *self, void *closure)
{
  value_object *val_obj = (value_object *) self;

  if (!val_obj->address)
    {
      try
	{
	  struct value *res_val;
	  scoped_value_mark free_values;

	  res_val = value_addr (val_obj->value);
	  val_obj->address = value_to_value_object (res_val);
	}
      catch (const vorn_exception &except)
	{
	  val_obj->address = Py_None;
	  Py_INCREF (Py_None);
	}
    }

  Py_XINCREF (val_obj->address);

  return val_obj->address;
}

static PyObject *
valpy_get_is_optimized_out (PyObject *self, void *closure)
{
  struct value *value = ((value_object *) self)->value;
  int opt = 0;

  try
    {
      opt = value_optimized_out (value);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (opt)
    Py_RETURN_TRUE;

  Py_RETURN_FALSE;
}

static PyObject *
valpy_get_is_lazy (PyObject *self, void *closure)
{
  if (value_lazy (((value_object *) self)->value))
    Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

static PyObject *
valpy_fetch_lazy (PyObject *self, PyObject *args)
{
  struct value *value = ((value_object *) self)->value;

  try
    {
      if (value_lazy (value))
	value_fetch_lazy (value);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  Py_RETURN_NONE;
}

static PyObject *
valpy_get_type (PyObject *self, void *closure)
{
  value_object *obj = (value_object *) self;

  if (!obj->type)
    {
      obj->type = type_to_type_object (value_type (obj->value));
      if (!obj->type)
	return nullptr;
    }
  Py_INCREF (obj->type);
  return obj->type;
}

static PyObject *
valpy_get_dynamic_type (PyObject *self, void *closure)
{
  value_object *obj = (value_object *) self;
  struct type *type = nullptr;

  if (obj->dynamic_type != nullptr)
    {
      Py_INCREF (obj->dynamic_type);
      return obj->dynamic_type;
    }

  try
    {
      struct value *val = obj->value;
      scoped_value_mark free_values;

      type = value_type (val);
      type = check_typedef (type);

      if (type->is_pointer_or_reference ()
	  && (type->target_type ()->code () == TYPE_CODE_STRUCT))
	{
	  struct value *target;
	  int was_pointer = type->code () == TYPE_CODE_PTR;

	  if (was_pointer)
	    target = value_ind (val);
	  else
	    target = coerce_ref (val);
	  type = value_rtti_type (target, nullptr, nullptr, nullptr);

	  if (type)
	    {
	      if (was_pointer)
		type = lookup_pointer_type (type);
	      else
		type = lookup_lvalue_reference_type (type);
	    }
	}
      else if (type->code () == TYPE_CODE_STRUCT)
	type = value_rtti_type (val, nullptr, nullptr, nullptr);
      else
	{
	  /* Re-use object's static type.  */
	  type = nullptr;
	}
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (type == nullptr)
    obj->dynamic_type = valpy_get_type (self, nullptr);
  else
    obj->dynamic_type = type_to_type_object (type);

  Py_XINCREF (obj->dynamic_type);
  return obj->dynamic_type;
}

/* A lazy string of SELF: a pointer's target, an array, or the value's
   own bytes, of LENGTH characters or up to the first zero.  */

static PyObject *
valpy_lazy_string (PyObject *self, PyObject *args, PyObject *kw)
{
  long length = -1;
  struct value *value = ((value_object *) self)->value;
  const char *user_encoding = nullptr;
  static const char *keywords[] = { "encoding", "length", nullptr };
  PyObject *str_obj = nullptr;

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "|sl", keywords,
					 &user_encoding, &length))
    return nullptr;

  if (length < -1)
    {
      PyErr_SetString (PyExc_ValueError, _("Invalid length."));
      return nullptr;
    }

  try
    {
      scoped_value_mark free_values;
      struct type *type, *realtype;
      CORE_ADDR addr;

      type = value_type (value);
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
	    else if (array_length == -1)
	      {
		type = lookup_array_range_type (realtype->target_type (),
						0, length - 1);
	      }
	    else if (length != array_length)
	      {
		/* This residual range is the only part of the array used.  */
		if (length > array_length)
		  error (_("Length is larger than array size."));
		type = lookup_array_range_type (realtype->target_type (),
						low_bound,
						low_bound + length - 1);
	      }
	    addr = value_address (value);
	    break;
	  }
	case TYPE_CODE_PTR:
	  /* If a length is specified we defer creating an array of the
	     specified width until we need to.  */
	  addr = value_as_address (value);
	  break;
	default:
	  /* Any other value is read as a string of its own type.  */
	  addr = value_address (value);
	  break;
	}

      str_obj = vornpy_create_lazy_string_object (addr, length, user_encoding,
						  type);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return str_obj;
}

/* CAST, REINTERPRET_CAST and DYNAMIC_CAST of SELF to the Type in ARGS.  */

enum valpy_cast_kind { valpy_plain_cast, valpy_reinterpret, valpy_dynamic };

static PyObject *
valpy_do_cast (PyObject *self, PyObject *args, enum valpy_cast_kind kind)
{
  PyObject *type_obj, *result = nullptr;
  struct type *type;

  if (! PyArg_ParseTuple (args, "O", &type_obj))
    return nullptr;

  type = type_object_to_type (type_obj);
  if (! type)
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("Argument must be a type."));
      return nullptr;
    }

  try
    {
      struct value *val = ((value_object *) self)->value;
      struct value *res_val;
      scoped_value_mark free_values;

      if (kind == valpy_dynamic)
	res_val = value_dynamic_cast (type, val);
      else if (kind == valpy_reinterpret)
	res_val = value_reinterpret_cast (type, val);
      else
	res_val = value_cast (type, val);

      result = value_to_value_object (res_val);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return result;
}

static PyObject *
valpy_cast (PyObject *self, PyObject *args)
{
  return valpy_do_cast (self, args, valpy_plain_cast);
}

static PyObject *
valpy_dynamic_cast (PyObject *self, PyObject *args)
{
  return valpy_do_cast (self, args, valpy_dynamic);
}

static PyObject *
valpy_reinterpret_cast (PyObject *self, PyObject *args)
{
  return valpy_do_cast (self, args, valpy_reinterpret);
}

/* A reference of kind REFCODE to SELF.  */

static PyObject *
valpy_reference_value (PyObject *self, PyObject *args, enum type_code refcode)
{
  PyObject *result = nullptr;

  try
    {
      struct value *self_val;
      scoped_value_mark free_values;

      self_val = ((value_object *) self)->value;
      result = value_to_value_object (value_ref (self_val, refcode));
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return result;
}

static PyObject *
valpy_lvalue_reference_value (PyObject *self, PyObject *args)
{
  return valpy_reference_value (self, args, TYPE_CODE_REF);
}

static PyObject *
valpy_rvalue_reference_value (PyObject *self, PyObject *args)
{
  return valpy_reference_value (self, args, TYPE_CODE_RVALUE_REF);
}

static PyObject *
valpy_const_value (PyObject *self, PyObject *args)
{
  PyObject *result = nullptr;

  try
    {
      struct value *self_val, *res_val;
      scoped_value_mark free_values;

      self_val = ((value_object *) self)->value;
      res_val = make_cv_value (1, 0, self_val);
      result = value_to_value_object (res_val);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return result;
}

/* Call SELF, a function, in the inferior with ARGS.  */

static PyObject *
valpy_call (PyObject *self, PyObject *args, PyObject *keywords)
{
  Py_ssize_t args_count;
  struct value *function = ((value_object *) self)->value;
  struct value **vargs = nullptr;
  struct type *ftype = nullptr;

  try
    {
      ftype = check_typedef (value_type (function));
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (ftype->code () != TYPE_CODE_FUNC)
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("Value is not callable (not TYPE_CODE_FUNC)."));
      return nullptr;
    }

  if (! PyTuple_Check (args))
    {
      PyErr_SetString (PyExc_TypeError,
		       _("Inferior arguments must be provided in a tuple."));
      return nullptr;
    }

  args_count = PyTuple_Size (args);
  if (args_count > 0)
    {
      int i;

      vargs = XALLOCAVEC (struct value *, args_count);
      for (i = 0; i < args_count; i++)
	{
	  PyObject *item = PyTuple_GetItem (args, i);

	  if (item == nullptr)
	    return nullptr;

	  vargs[i] = convert_value_from_python (item);
	  if (vargs[i] == nullptr)
	    return nullptr;
	}
    }

  PyObject *result = nullptr;
  try
    {
      scoped_value_mark free_values;

      value *return_value
	= call_function_by_hand (function, nullptr,
				 vorn::make_array_view (vargs, args_count));
      result = value_to_value_object (return_value);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return result;
}

static PyObject *
valpy_referenced_value (PyObject *self, PyObject *args)
{
  PyObject *result = nullptr;

  try
    {
      struct value *self_val, *res_val;
      scoped_value_mark free_values;

      self_val = ((value_object *) self)->value;
      switch (check_typedef (value_type (self_val))->code ())
	{
	case TYPE_CODE_PTR:
	  res_val = value_ind (self_val);
	  break;
	case TYPE_CODE_REF:
	case TYPE_CODE_RVALUE_REF:
	  res_val = coerce_ref (self_val);
	  break;
	default:
	  error(_("Trying to get the referenced value from a value which is "
		  "neither a pointer nor a reference."));
	}

      result = value_to_value_object (res_val);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return result;
}

/* Print SELF as the print command would, with the options of
   format_string's keywords.  */

static PyObject *
valpy_format_string (PyObject *self, PyObject *args, PyObject *kw)
{
  static const char *keywords[] =
    {
      /* Basic C/C++ options.  */
      "raw",			/* See the /r option to print.  */
      "pretty_arrays",		/* See set print array on|off.  */
      "pretty_structs",		/* See set print pretty on|off.  */
      "array_indexes",		/* See set print array-indexes on|off.  */
      "symbols",		/* See set print symbol on|off.  */
      "unions",			/* See set print union on|off.  */
      "address",		/* See set print address on|off.  */
      "styling",		/* Should we apply styling.  */
      "nibbles",		/* See set print nibbles on|off.  */
      "summary",		/* Summary mode for non-scalars.  */
      /* C++ options.  */
      "deref_refs",		/* No corresponding setting.  */
      "actual_objects",		/* See set print object on|off.  */
      "static_members",		/* See set print static-members on|off.  */
      /* C non-bool options.  */
      "max_elements",		/* See set print elements N.  */
      "max_depth",		/* See set print max-depth N.  */
      "repeat_threshold",	/* See set print repeats.  */
      "format",			/* The format passed to the print command.  */
      nullptr
    };

  /* Passing the options by position would be confusing and
     error-prone: only keywords are accepted.  */
  Py_ssize_t positional_count = PyObject_Length (args);
  if (positional_count < 0)
    return nullptr;
  else if (positional_count > 0)
    {
      PyErr_Format (PyExc_TypeError,
		    "format_string() takes 0 positional arguments but %zu were given",
		    (size_t) positional_count);
      return nullptr;
    }

  struct value_print_options opts;
  vornpy_get_print_options (&opts);
  opts.deref_ref = false;

  /* The flags are exact bools, so they are parsed as objects.  */
  PyObject *raw_obj = nullptr;
  PyObject *pretty_arrays_obj = nullptr;
  PyObject *pretty_structs_obj = nullptr;
  PyObject *array_indexes_obj = nullptr;
  PyObject *symbols_obj = nullptr;
  PyObject *unions_obj = nullptr;
  PyObject *address_obj = nullptr;
  PyObject *styling_obj = Py_False;
  PyObject *nibbles_obj = nullptr;
  PyObject *deref_refs_obj = nullptr;
  PyObject *actual_objects_obj = nullptr;
  PyObject *static_members_obj = nullptr;
  PyObject *summary_obj = nullptr;
  char *format = nullptr;
  if (!vorn_PyArg_ParseTupleAndKeywords (args,
					 kw,
					 "|O!O!O!O!O!O!O!O!O!O!O!O!O!IIIs",
					 keywords,
					 &PyBool_Type, &raw_obj,
					 &PyBool_Type, &pretty_arrays_obj,
					 &PyBool_Type, &pretty_structs_obj,
					 &PyBool_Type, &array_indexes_obj,
					 &PyBool_Type, &symbols_obj,
					 &PyBool_Type, &unions_obj,
					 &PyBool_Type, &address_obj,
					 &PyBool_Type, &styling_obj,
					 &PyBool_Type, &nibbles_obj,
					 &PyBool_Type, &summary_obj,
					 &PyBool_Type, &deref_refs_obj,
					 &PyBool_Type, &actual_objects_obj,
					 &PyBool_Type, &static_members_obj,
					 &opts.print_max,
					 &opts.max_depth,
					 &opts.repeat_count_threshold,
					 &format))
    return nullptr;

  const struct
  {
    PyObject *obj;
    bool *field;
  } flags[] =
  {
    { raw_obj, &opts.raw },
    { pretty_arrays_obj, &opts.prettyformat_arrays },
    { pretty_structs_obj, &opts.prettyformat_structs },
    { array_indexes_obj, &opts.print_array_indexes },
    { symbols_obj, &opts.symbol_print },
    { unions_obj, &opts.unionprint },
    { address_obj, &opts.addressprint },
    { nibbles_obj, &opts.nibblesprint },
    { deref_refs_obj, &opts.deref_ref },
    { actual_objects_obj, &opts.objectprint },
    { static_members_obj, &opts.static_field_print },
    { summary_obj, &opts.summary },
  };
  for (const auto &flag : flags)
    if (flag.obj != nullptr)
      {
	int cmp = PyObject_IsTrue (flag.obj);
	if (cmp < 0)
	  return nullptr;
	*flag.field = cmp;
      }

  if (format != nullptr)
    {
      if (strlen (format) == 1)
	opts.format = format[0];
      else
	{
	  PyErr_SetString (PyExc_ValueError,
			   "a single character is required");
	  return nullptr;
	}
    }

  string_file stb (PyObject_IsTrue (styling_obj));

  try
    {
      common_val_print (((value_object *) self)->value, &stb, 0,
			&opts, current_language);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return PyUnicode_Decode (stb.c_str (), stb.size (), host_charset (),
			   nullptr);
}

/* The text of a string value: a C string up to LENGTH characters, in
   ENCODING or the target's character set.  */

static PyObject *
valpy_string (PyObject *self, PyObject *args, PyObject *kw)
{
  int length = -1;
  vorn::unique_xmalloc_ptr<vorn_byte> buffer;
  struct value *value = ((value_object *) self)->value;
  const char *encoding = nullptr;
  const char *errors = nullptr;
  const char *user_encoding = nullptr;
  const char *la_encoding = nullptr;
  struct type *char_type;
  static const char *keywords[] = { "encoding", "errors", "length", NULL };

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "|ssi", keywords,
					 &user_encoding, &errors, &length))
    return nullptr;

  try
    {
      c_get_string (value, &buffer, &length, &char_type, &la_encoding);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  encoding = (user_encoding && *user_encoding) ? user_encoding : la_encoding;
  return PyUnicode_Decode ((const char *) buffer.get (),
			   length * char_type->length (),
			   encoding, errors);
}

/* Python's int and float of SELF.  */

static PyObject *
valpy_long (PyObject *self)
{
  struct value *value = ((value_object *) self)->value;
  struct type *type = value_type (value);
  LONGEST l = 0;

  try
    {
      type = check_typedef (type);

      if (!is_integral_type (type)
	  && type->code () != TYPE_CODE_PTR)
	error (_("Cannot convert value to long."));

      l = value_as_long (value);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (type->is_unsigned ())
    return vorn_py_object_from_ulongest (l).release ();
  else
    return vorn_py_object_from_longest (l).release ();
}

static PyObject *
valpy_float (PyObject *self)
{
  struct value *value = ((value_object *) self)->value;
  struct type *type = value_type (value);
  double d = 0;

  try
    {
      type = check_typedef (type);

      if (type->code () == TYPE_CODE_FLT)
	d = target_float_to_host_double (value_contents (value).data (), type);
      else if (is_integral_type (type))
	{
	  /* Note that valpy_long accepts TYPE_CODE_PTR and some
	     others here here -- but casting a pointer or bool to a
	     float seems wrong.  */
	  d = value_as_long (value);
	}
      else
	error (_("Cannot convert value to float."));
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return PyFloat_FromDouble (d);
}

static int
valpy_nonzero (PyObject *self)
{
  struct value *value = ((value_object *) self)->value;
  int nonzero = 0;

  try
    {
      struct type *type = check_typedef (value_type (value));

      if (is_integral_type (type) || type->code () == TYPE_CODE_PTR)
	nonzero = !!value_as_long (value);
      else if (type->code () == TYPE_CODE_FLT)
	nonzero = target_float_to_host_double (value_contents (value).data (),
					       type) != 0;
      else
	/* All other values are True.  */
	nonzero = 1;
    }
  catch (const vorn_exception &ex)
    {
      vornpy_convert_exception (ex);
      return -1;
    }

  return nonzero;
}

/* Arithmetic.  */

enum valpy_opcode
{
  VALPY_ADD,
  VALPY_SUB,
  VALPY_MUL,
  VALPY_DIV,
  VALPY_REM,
  VALPY_POW,
  VALPY_LSH,
  VALPY_RSH,
  VALPY_BITAND,
  VALPY_BITOR,
  VALPY_BITXOR
};

static PyObject *
valpy_binop (enum valpy_opcode opcode, PyObject *self, PyObject *other)
{
  PyObject *result = nullptr;

  try
    {
      scoped_value_mark free_values;

      struct value *arg1 = convert_value_from_python (self);
      if (arg1 == nullptr)
	return nullptr;
      struct value *arg2 = convert_value_from_python (other);
      if (arg2 == nullptr)
	return nullptr;

      struct value *res_val = nullptr;
      enum exp_opcode op = OP_NULL;
      bool handled = false;

      switch (opcode)
	{
	case VALPY_ADD:
	  {
	    struct type *ltype = check_typedef (value_type (arg1));
	    struct type *rtype = check_typedef (value_type (arg2));

	    handled = true;
	    if (ltype->code () == TYPE_CODE_PTR && is_integral_type (rtype))
	      res_val = value_ptradd (arg1, value_as_long (arg2));
	    else if (rtype->code () == TYPE_CODE_PTR
		     && is_integral_type (ltype))
	      res_val = value_ptradd (arg2, value_as_long (arg1));
	    else
	      {
		handled = false;
		op = BINOP_ADD;
	      }
	  }
	  break;
	case VALPY_SUB:
	  {
	    struct type *ltype = check_typedef (value_type (arg1));
	    struct type *rtype = check_typedef (value_type (arg2));

	    handled = true;
	    if (ltype->code () == TYPE_CODE_PTR
		&& rtype->code () == TYPE_CODE_PTR)
	      /* A ptrdiff_t for the target would be preferable here.  */
	      res_val = value_from_longest
		(builtin_type (vornpy_enter::get_vornarch ())->builtin_long,
		 value_ptrdiff (arg1, arg2));
	    else if (ltype->code () == TYPE_CODE_PTR
		     && is_integral_type (rtype))
	      res_val = value_ptradd (arg1, - value_as_long (arg2));
	    else
	      {
		handled = false;
		op = BINOP_SUB;
	      }
	  }
	  break;
	case VALPY_MUL:
	  op = BINOP_MUL;
	  break;
	case VALPY_DIV:
	  op = BINOP_DIV;
	  break;
	case VALPY_REM:
	  op = BINOP_REM;
	  break;
	case VALPY_POW:
	  op = BINOP_EXP;
	  break;
	case VALPY_LSH:
	  op = BINOP_LSH;
	  break;
	case VALPY_RSH:
	  op = BINOP_RSH;
	  break;
	case VALPY_BITAND:
	  op = BINOP_BITWISE_AND;
	  break;
	case VALPY_BITOR:
	  op = BINOP_BITWISE_IOR;
	  break;
	case VALPY_BITXOR:
	  op = BINOP_BITWISE_XOR;
	  break;
	}

      if (!handled)
	{
	  if (binop_user_defined_p (op, arg1, arg2))
	    res_val = value_x_binop (arg1, arg2, op, OP_NULL, EVAL_NORMAL);
	  else
	    res_val = value_binop (arg1, arg2, op);
	}

      if (res_val)
	result = value_to_value_object (res_val);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return result;
}

#define VALPY_BINOP(NAME, CODE)					\
  static PyObject *						\
  NAME (PyObject *self, PyObject *other)			\
  {								\
    return valpy_binop (CODE, self, other);			\
  }

VALPY_BINOP (valpy_add, VALPY_ADD)
VALPY_BINOP (valpy_subtract, VALPY_SUB)
VALPY_BINOP (valpy_multiply, VALPY_MUL)
VALPY_BINOP (valpy_divide, VALPY_DIV)
VALPY_BINOP (valpy_remainder, VALPY_REM)
VALPY_BINOP (valpy_lsh, VALPY_LSH)
VALPY_BINOP (valpy_rsh, VALPY_RSH)
VALPY_BINOP (valpy_and, VALPY_BITAND)
VALPY_BINOP (valpy_or, VALPY_BITOR)
VALPY_BINOP (valpy_xor, VALPY_BITXOR)

static PyObject *
valpy_power (PyObject *self, PyObject *other, PyObject *unused)
{
  /* We don't support the ternary form of pow.  I don't know how to
     express that, so let's just throw NotImplementedError.  */
  if (unused != Py_None)
    {
      PyErr_SetString (PyExc_NotImplementedError,
		       "Invalid operation on vorn.Value.");
      return nullptr;
    }

  return valpy_binop (VALPY_POW, self, other);
}

static PyObject *
valpy_negative (PyObject *self)
{
  PyObject *result = nullptr;

  try
    {
      /* Perhaps overkill, but consistency has some virtue.  */
      scoped_value_mark free_values;
      struct value *val;

      val = value_neg (((value_object *) self)->value);
      result = value_to_value_object (val);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return result;
}

static PyObject *
valpy_positive (PyObject *self)
{
  return value_to_value_object (((value_object *) self)->value);
}

static PyObject *
valpy_absolute (PyObject *self)
{
  struct value *value = ((value_object *) self)->value;
  int isabs = 1;

  try
    {
      scoped_value_mark free_values;

      if (value_less (value, value_zero (value_type (value), not_lval)))
	isabs = 0;
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (isabs)
    return valpy_positive (self);
  else
    return valpy_negative (self);
}

static PyObject *
valpy_invert (PyObject *self)
{
  PyObject *result = nullptr;

  try
    {
      scoped_value_mark free_values;
      struct value *val;

      val = value_complement (((value_object *) self)->value);
      result = value_to_value_object (val);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return result;
}

static PyObject *
valpy_richcompare (PyObject *self, PyObject *other, int op)
{
  int result = 0;

  if (other == Py_None)
    /* Comparing with None is special.  From what I can tell, in Python
       None is smaller than anything else.  */
    switch (op) {
      case Py_LT:
      case Py_LE:
      case Py_EQ:
	Py_RETURN_FALSE;
      case Py_NE:
      case Py_GT:
      case Py_GE:
	Py_RETURN_TRUE;
      default:
	/* Can't happen.  */
	PyErr_SetString (PyExc_NotImplementedError,
			 _("Invalid operation on vorn.Value."));
	return nullptr;
    }

  try
    {
      scoped_value_mark free_values;
      struct value *value_other = convert_value_from_python (other);
      if (value_other == nullptr)
	return nullptr;
      struct value *value_self = ((value_object *) self)->value;

      switch (op)
	{
	case Py_LT:
	  result = value_less (value_self, value_other);
	  break;
	case Py_LE:
	  result = value_less (value_self, value_other)
	    || value_equal (value_self, value_other);
	  break;
	case Py_EQ:
	  result = value_equal (value_self, value_other);
	  break;
	case Py_NE:
	  result = !value_equal (value_self, value_other);
	  break;
	case Py_GT:
	  result = value_less (value_other, value_self);
	  break;
	case Py_GE:
	  result = (value_less (value_other, value_self)
		    || value_equal (value_self, value_other));
	  break;
	default:
	  /* Can't happen.  */
	  PyErr_SetString (PyExc_NotImplementedError,
			   _("Invalid operation on vorn.Value."));
	  return nullptr;
	}
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (result)
    Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

/* The element of an array or pointer at an integer KEY, or the field of
   a structure named KEY.  */

/* Whether VALUE's type (through a pointer or reference) is the structure
   or union TYPE; -1 with a Python error.  */

static int
value_has_field (struct value *v, PyObject *field)
{
  struct type *parent_type, *val_type;
  enum type_code type_code;
  vornpy_object_ref type_object (PyObject_GetAttrString (field, "parent_type"));
  int has_field = 0;

  if (type_object == nullptr)
    return -1;

  parent_type = type_object_to_type (type_object.get ());
  type_object.reset ();
  if (parent_type == nullptr)
    {
      PyErr_SetString (PyExc_TypeError,
		       _("'parent_type' attribute of vorn.Field object is not avorn.Type object."));
      return -1;
    }

  try
    {
      val_type = value_type (v);
      val_type = check_typedef (val_type);
      if (val_type->is_pointer_or_reference ())
	val_type = check_typedef (val_type->target_type ());

      type_code = val_type->code ();
      if ((type_code == TYPE_CODE_STRUCT || type_code == TYPE_CODE_UNION)
	  && types_equal (val_type, parent_type))
	has_field = 1;
      else
	has_field = 0;
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return -1;
    }

  return has_field;
}

/* The truth of FIELD's attribute ATTR_NAME; -1 with a Python error.  */

static int
get_field_flag (PyObject *field, const char *flag_name)
{
  vornpy_object_ref flag_object (PyObject_GetAttrString (field, flag_name));

  if (flag_object == nullptr)
    return -1;

  return PyObject_IsTrue (flag_object.get ());
}

/* The vorn.Type of FIELD's "type" attribute; null with a Python
   error.  */

static struct type *
get_field_type (PyObject *field)
{
  vornpy_object_ref ftype_obj (PyObject_GetAttrString (field, "type"));
  struct type *ftype;

  if (ftype_obj == nullptr)
    return nullptr;
  ftype = type_object_to_type (ftype_obj.get ());
  if (ftype == nullptr)
    PyErr_SetString (PyExc_TypeError,
		     _("'type' attribute of vorn.Field object is not a vorn.Type object."));

  return ftype;
}

/* The element of an array or pointer at an integer KEY, the field of a
   structure named KEY, or the field KEY (a vorn.Field) of the value.  */

static PyObject *
valpy_getitem (PyObject *self, PyObject *key)
{
  value_object *self_value = (value_object *) self;
  vorn::unique_xmalloc_ptr<char> field;
  struct type *base_class_type = nullptr, *field_type = nullptr;
  long bitpos = -1;
  PyObject *result = nullptr;

  if (vornpy_is_string (key))
    {
      field = python_string_to_host_string (key);
      if (field == nullptr)
	return nullptr;
    }
  else if (vornpy_is_field (key))
    {
      int is_base_class, valid_field;

      valid_field = value_has_field (self_value->value, key);
      if (valid_field < 0)
	return nullptr;
      else if (valid_field == 0)
	{
	  PyErr_SetString (PyExc_TypeError,
			   _("Invalid lookup for a field not contained in the value."));

	  return nullptr;
	}

      is_base_class = get_field_flag (key, "is_base_class");
      if (is_base_class < 0)
	return nullptr;
      else if (is_base_class > 0)
	{
	  base_class_type = get_field_type (key);
	  if (base_class_type == nullptr)
	    return nullptr;
	}
      else
	{
	  vornpy_object_ref name_obj (PyObject_GetAttrString (key, "name"));

	  if (name_obj == nullptr)
	    return nullptr;

	  if (name_obj != Py_None)
	    {
	      field = python_string_to_host_string (name_obj.get ());
	      if (field == nullptr)
		return nullptr;
	    }
	  else
	    {
	      if (!PyObject_HasAttrString (key, "bitpos"))
		{
		  PyErr_SetString (PyExc_AttributeError,
				   _("vorn.Field object has no name and no 'bitpos' attribute."));

		  return nullptr;
		}
	      vornpy_object_ref bitpos_obj (PyObject_GetAttrString (key,
								    "bitpos"));
	      if (bitpos_obj == nullptr)
		return nullptr;
	      if (!vorn_py_int_as_long (bitpos_obj.get (), &bitpos))
		return nullptr;

	      field_type = get_field_type (key);
	      if (field_type == nullptr)
		return nullptr;
	    }
	}
    }

  try
    {
      struct value *tmp = self_value->value;
      struct value *res_val = nullptr;
      scoped_value_mark free_values;

      if (field)
	res_val = value_struct_elt (&tmp, {}, field.get (), nullptr,
				    "struct/class/union");
      else if (bitpos >= 0)
	res_val = value_struct_elt_bitpos (&tmp, bitpos, field_type,
					   "struct/class/union");
      else if (base_class_type != nullptr)
	{
	  struct type *val_type;

	  val_type = check_typedef (value_type (tmp));
	  if (val_type->code () == TYPE_CODE_PTR)
	    res_val = value_cast (lookup_pointer_type (base_class_type), tmp);
	  else if (val_type->code () == TYPE_CODE_REF)
	    res_val = value_cast (lookup_lvalue_reference_type (base_class_type),
				  tmp);
	  else if (val_type->code () == TYPE_CODE_RVALUE_REF)
	    res_val = value_cast (lookup_rvalue_reference_type (base_class_type),
				  tmp);
	  else
	    res_val = value_cast (base_class_type, tmp);
	}
      else
	{
	  /* An index: anything else is an error of the value code.  */
	  struct value *idx = convert_value_from_python (key);

	  if (idx != nullptr)
	    {
	      struct type *type;

	      tmp = coerce_ref (tmp);
	      type = check_typedef (value_type (tmp));
	      if (type->code () != TYPE_CODE_ARRAY
		  && type->code () != TYPE_CODE_PTR)
		  error (_("Cannot subscript requested type."));
	      else
		res_val = value_subscript (tmp, value_as_long (idx));
	    }
	}

      if (res_val)
	result = value_to_value_object (res_val);
    }
  catch (const vorn_exception &ex)
    {
      vornpy_convert_exception (ex);
      return nullptr;
    }

  return result;
}

static int
valpy_setitem (PyObject *self, PyObject *key, PyObject *value)
{
  PyErr_Format (PyExc_NotImplementedError,
		_("Setting of struct elements is not currently supported."));
  return -1;
}

static Py_ssize_t
valpy_length (PyObject *self)
{
  /* We don't support getting the number of elements in a struct / class.  */
  PyErr_SetString (PyExc_NotImplementedError,
		   _("Invalid operation on vorn.Value."));
  return -1;
}

static Py_hash_t
valpy_hash (PyObject *self)
{
  return (intptr_t) self;
}

/* Values of object files that go away keep their contents: their types
   are copied before the object file frees them.  */

void
vornpy_preserve_values (const struct extension_language_defn *extlang,
			struct objfile *objfile, htab_t copied_types)
{
  for (value_object *iter = values_in_python; iter; iter = iter->next)
    preserve_one_value (iter->value, objfile, copied_types);
}

/* The value history and convenience variables.  */

PyObject *
vornpy_history (PyObject *self, PyObject *args)
{
  int i;
  struct value *res_val = nullptr;

  if (!PyArg_ParseTuple (args, "i", &i))
    return nullptr;

  try
    {
      res_val = access_value_history (i);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return value_to_value_object (res_val);
}

PyObject *
vornpy_add_history (PyObject *self, PyObject *args)
{
  PyObject *value_obj;

  if (!PyArg_ParseTuple (args, "O", &value_obj))
    return nullptr;

  struct value *value = convert_value_from_python (value_obj);
  if (value == nullptr)
    return nullptr;

  try
    {
      int idx = record_latest_value (value);
      return vorn_py_object_from_longest (idx).release ();
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
    }

  return nullptr;
}

PyObject *
vornpy_history_count (PyObject *self, PyObject *args)
{
  try
    {
      return vorn_py_object_from_ulongest (value_history_count ()).release ();
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }
}

PyObject *
vornpy_convenience_variable (PyObject *self, PyObject *args)
{
  const char *varname;
  struct value *res_val = nullptr;

  if (!PyArg_ParseTuple (args, "s", &varname))
    return nullptr;

  try
    {
      struct internalvar *var = lookup_only_internalvar (varname);

      if (var != nullptr)
	{
	  res_val = value_of_internalvar (vornpy_enter::get_vornarch (), var);
	  if (value_type (res_val)->code () == TYPE_CODE_VOID)
	    res_val = nullptr;
	}
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (res_val == nullptr)
    Py_RETURN_NONE;

  return value_to_value_object (res_val);
}

PyObject *
vornpy_set_convenience_variable (PyObject *self, PyObject *args)
{
  const char *varname;
  PyObject *value_obj;
  struct value *value = nullptr;

  if (!PyArg_ParseTuple (args, "sO", &varname, &value_obj))
    return nullptr;

  /* None means to clear the variable.  */
  if (value_obj != Py_None)
    {
      value = convert_value_from_python (value_obj);
      if (value == nullptr)
	return nullptr;
    }

  try
    {
      if (value == nullptr)
	{
	  struct internalvar *var = lookup_only_internalvar (varname);

	  if (var != nullptr)
	    clear_internalvar (var);
	}
      else
	{
	  struct internalvar *var = lookup_internalvar (varname);

	  set_internalvar (var, value);
	}
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  Py_RETURN_NONE;
}

int
vornpy_initialize_values ()
{
  if (PyType_Ready (&value_object_type) < 0)
    return -1;

  return vorn_pymodule_addobject (vorn_module, "Value",
				  (PyObject *) &value_object_type);
}

static PyGetSetDef value_object_getset[] = {
  { "type", valpy_get_type, nullptr, "Type of the value.", nullptr },
  { "dynamic_type", valpy_get_dynamic_type, nullptr,
    "Dynamic type of the value.", nullptr },
  { "address", valpy_get_address, NULL, "The address of the value.",
    NULL },
  { "is_optimized_out", valpy_get_is_optimized_out, NULL,
    "Boolean telling whether the value is optimized "
    "out (i.e., not available).",
    NULL },
  { "is_lazy", valpy_get_is_lazy, NULL,
    "Boolean telling whether the value is lazy (not fetched yet\n\
from the inferior).  A lazy value is fetched when needed, or when\n\
the \"fetch_lazy()\" method is called.", NULL },
  {NULL}  /* Sentinel */
};

static PyMethodDef value_object_methods[] = {
  { "cast", valpy_cast, METH_VARARGS, "Cast the value to the supplied type." },
  { "dynamic_cast", valpy_dynamic_cast, METH_VARARGS,
    "dynamic_cast (vorn.Type) -> vorn.Value\n\
Cast the value to the supplied type, as if by the C++ dynamic_cast operator."
  },
  { "reinterpret_cast", valpy_reinterpret_cast, METH_VARARGS,
    "reinterpret_cast (vorn.Type) -> vorn.Value\n\
Cast the value to the supplied type, as if by the C++\n\
reinterpret_cast operator."
  },
  { "referenced_value", valpy_referenced_value, METH_NOARGS,
    "Return the value referenced by a TYPE_CODE_REF or TYPE_CODE_PTR value." },
  { "reference_value", valpy_lvalue_reference_value, METH_NOARGS,
    "Return a value of type TYPE_CODE_REF referencing this value." },
  { "rvalue_reference_value", valpy_rvalue_reference_value, METH_NOARGS,
    "Return a value of type TYPE_CODE_RVALUE_REF referencing this value." },
  { "const_value", valpy_const_value, METH_NOARGS,
    "Return a 'const' qualied version of the same value." },
  { "lazy_string", (PyCFunction) valpy_lazy_string,
    METH_VARARGS | METH_KEYWORDS,
    "lazy_string ([encoding]  [, length]) -> lazy_string\n\
Return a lazy string representation of the value." },
  { "format_string", (PyCFunction) valpy_format_string,
    METH_VARARGS | METH_KEYWORDS,
    "format_string (...) -> string\n\
Return a string representation of the value using the specified\n\
formatting options" },
  { "dereference", valpy_dereference, METH_NOARGS,
    "Dereferences the value." },
  { "fetch_lazy", valpy_fetch_lazy, METH_NOARGS,
    "Fetches the value from the inferior, if it was lazy." },
  { "string", (PyCFunction) valpy_string,
    METH_VARARGS | METH_KEYWORDS,
    "string ([encoding] [, errors] [, length]) -> string\n\
Return Unicode string representation of the value." },
  {NULL}  /* Sentinel */
};

static PyNumberMethods value_object_as_number = {
  valpy_add,
  valpy_subtract,
  valpy_multiply,
  valpy_remainder,
  NULL,			/* nb_divmod */
  valpy_power,		/* nb_power */
  valpy_negative,	/* nb_negative */
  valpy_positive,	/* nb_positive */
  valpy_absolute,	/* nb_absolute */
  valpy_nonzero,	/* nb_nonzero */
  valpy_invert,		/* nb_invert */
  valpy_lsh,		/* nb_lshift */
  valpy_rsh,		/* nb_rshift */
  valpy_and,		/* nb_and */
  valpy_xor,		/* nb_xor */
  valpy_or,		/* nb_or */
  valpy_long,		/* nb_int */
  NULL,			/* reserved */
  valpy_float,		/* nb_float */
  NULL,			/* nb_inplace_add */
  NULL,			/* nb_inplace_subtract */
  NULL,			/* nb_inplace_multiply */
  NULL,			/* nb_inplace_remainder */
  NULL,			/* nb_inplace_power */
  NULL,			/* nb_inplace_lshift */
  NULL,			/* nb_inplace_rshift */
  NULL,			/* nb_inplace_and */
  NULL,			/* nb_inplace_xor */
  NULL,			/* nb_inplace_or */
  NULL,			/* nb_floor_divide */
  valpy_divide,		/* nb_true_divide */
  NULL,			/* nb_inplace_floor_divide */
  NULL,			/* nb_inplace_true_divide */
  valpy_long,		/* nb_index */
};

static PyMappingMethods value_object_as_mapping = {
  valpy_length,
  valpy_getitem,
  valpy_setitem
};

PyTypeObject value_object_type = {
  PyVarObject_HEAD_INIT (NULL, 0)
  "vorn.Value",			  /*tp_name*/
  sizeof (value_object),	  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  valpy_dealloc,		  /*tp_dealloc*/
  0,				  /*tp_print*/
  0,				  /*tp_getattr*/
  0,				  /*tp_setattr*/
  0,				  /*tp_compare*/
  0,				  /*tp_repr*/
  &value_object_as_number,	  /*tp_as_number*/
  0,				  /*tp_as_sequence*/
  &value_object_as_mapping,	  /*tp_as_mapping*/
  valpy_hash,		          /*tp_hash*/
  valpy_call,			  /*tp_call*/
  valpy_str,			  /*tp_str*/
  0,				  /*tp_getattro*/
  0,				  /*tp_setattro*/
  0,				  /*tp_as_buffer*/
  Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,	/*tp_flags*/
  "VORN value object",		  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  valpy_richcompare,		  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  value_object_methods,		  /* tp_methods */
  0,				  /* tp_members */
  value_object_getset,		  /* tp_getset */
  0,				  /* tp_base */
  0,				  /* tp_dict */
  0,				  /* tp_descr_get */
  0,				  /* tp_descr_set */
  0,				  /* tp_dictoffset */
  0,				  /* tp_init */
  0,				  /* tp_alloc */
  valpy_new			  /* tp_new */
};
