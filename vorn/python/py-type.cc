// vorn.Type, vorn.Field and the iterator over a type's fields: the
// debugger's types seen from Python.

#include "vorn/python/python-internal.h"

#include <demangle.h>

#include "vorn/charset.h"
#include "vorn/block.h"
#include "vorn/cp-support.h"
#include "vorn/language.h"
#include "vorn/symtab.h"
#include "vorn/value.h"
#include "vornsupport/symbol-name-compare.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/vorntypes.h"

struct type_object
{
  PyObject_HEAD
  struct type *type;

  /* Every Type is on one list, so that those of an object file that goes
     away are given copies of their types first.  */
  struct type_object *prev;
  struct type_object *next;
};

struct field_object
{
  PyObject_HEAD

  /* Dictionary holding our attributes.  */
  PyObject *dict;
};

enum vornpy_iter_kind { iter_keys, iter_values, iter_items };

struct typy_iterator_object
{
  PyObject_HEAD
  int field;
  enum vornpy_iter_kind kind;
  type_object *source;
};

extern PyTypeObject type_object_type;
extern PyTypeObject field_object_type;
extern PyTypeObject type_iterator_object_type;

static type_object *types_in_python;

/* The type codes, in numeric order.  */

struct pyty_code
{
  int code;
  const char *name;
};

#define ENTRY(X) { X, #X }

static const struct pyty_code pyty_codes[] =
{
  ENTRY (TYPE_CODE_BITSTRING),
  ENTRY (TYPE_CODE_PTR),
  ENTRY (TYPE_CODE_ARRAY),
  ENTRY (TYPE_CODE_STRUCT),
  ENTRY (TYPE_CODE_UNION),
  ENTRY (TYPE_CODE_ENUM),
  ENTRY (TYPE_CODE_FLAGS),
  ENTRY (TYPE_CODE_FUNC),
  ENTRY (TYPE_CODE_INT),
  ENTRY (TYPE_CODE_FLT),
  ENTRY (TYPE_CODE_VOID),
  ENTRY (TYPE_CODE_SET),
  ENTRY (TYPE_CODE_RANGE),
  ENTRY (TYPE_CODE_STRING),
  ENTRY (TYPE_CODE_ERROR),
  ENTRY (TYPE_CODE_METHOD),
  ENTRY (TYPE_CODE_METHODPTR),
  ENTRY (TYPE_CODE_MEMBERPTR),
  ENTRY (TYPE_CODE_REF),
  ENTRY (TYPE_CODE_RVALUE_REF),
  ENTRY (TYPE_CODE_CHAR),
  ENTRY (TYPE_CODE_BOOL),
  ENTRY (TYPE_CODE_COMPLEX),
  ENTRY (TYPE_CODE_TYPEDEF),
  ENTRY (TYPE_CODE_NAMESPACE),
  ENTRY (TYPE_CODE_DECFLOAT),
  ENTRY (TYPE_CODE_MODULE),
  ENTRY (TYPE_CODE_INTERNAL_FUNCTION),
  ENTRY (TYPE_CODE_XMETHOD),
  ENTRY (TYPE_CODE_FIXED_POINT),
  ENTRY (TYPE_CODE_NAMELIST),
};

#undef ENTRY

static void
field_dealloc (PyObject *obj)
{
  field_object *f = (field_object *) obj;

  Py_XDECREF (f->dict);
  Py_TYPE (obj)->tp_free (obj);
}

static PyObject *
field_new (void)
{
  vornpy_ref<field_object> result (PyObject_New (field_object,
						 &field_object_type));

  if (result != nullptr)
    {
      result->dict = PyDict_New ();
      if (!result->dict)
	return nullptr;
    }
  return (PyObject *) result.release ();
}

int
vornpy_is_field (PyObject *obj)
{
  return PyObject_TypeCheck (obj, &field_object_type);
}

static PyObject *
typy_get_code (PyObject *self, void *closure)
{
  struct type *type = ((type_object *) self)->type;

  return PyLong_FromLong (type->code ());
}

/* The Field of field FIELD of TYPE.  */

static vornpy_object_ref
convert_field (struct type *type, int field)
{
  vornpy_object_ref result (field_new ());

  if (result == nullptr)
    return nullptr;

  vornpy_object_ref arg (type_to_type_object (type));
  if (arg == nullptr)
    return nullptr;
  if (PyObject_SetAttrString (result.get (), "parent_type", arg.get ()) < 0)
    return nullptr;

  if (!field_is_static (&type->field (field)))
    {
      const char *attrstring;

      if (type->code () == TYPE_CODE_ENUM)
	{
	  arg = vorn_py_object_from_longest (type->field (field).loc_enumval ());
	  attrstring = "enumval";
	}
      else
	{
	  if (type->field (field).loc_kind () == FIELD_LOC_KIND_DWARF_BLOCK)
	    arg = vornpy_object_ref::new_reference (Py_None);
	  else
	    arg = vorn_py_object_from_longest (type->field (field).loc_bitpos ());
	  attrstring = "bitpos";
	}

      if (arg == nullptr)
	return nullptr;

      if (PyObject_SetAttrString (result.get (), attrstring, arg.get ()) < 0)
	return nullptr;
    }

  arg.reset (nullptr);
  if (type->field (field).name ())
    {
      const char *field_name = type->field (field).name ();

      if (field_name[0] != '\0')
	{
	  arg.reset (PyUnicode_FromString (type->field (field).name ()));
	  if (arg == nullptr)
	    return nullptr;
	}
    }
  if (arg == nullptr)
    arg = vornpy_object_ref::new_reference (Py_None);

  if (PyObject_SetAttrString (result.get (), "name", arg.get ()) < 0)
    return nullptr;

  arg = vornpy_object_ref::new_reference
    (type->field (field).is_artificial () ? Py_True : Py_False);
  if (PyObject_SetAttrString (result.get (), "artificial", arg.get ()) < 0)
    return nullptr;

  if (type->code () == TYPE_CODE_STRUCT)
    arg = vornpy_object_ref::new_reference
      (field < TYPE_N_BASECLASSES (type) ? Py_True : Py_False);
  else
    arg = vornpy_object_ref::new_reference (Py_False);
  if (PyObject_SetAttrString (result.get (), "is_base_class", arg.get ()) < 0)
    return nullptr;

  arg.reset (PyLong_FromLong (type->field (field).bitsize ()));
  if (arg == nullptr)
    return nullptr;
  if (PyObject_SetAttrString (result.get (), "bitsize", arg.get ()) < 0)
    return nullptr;

  /* A field can have a NULL type in some situations.  */
  if (type->field (field).type () == nullptr)
    arg = vornpy_object_ref::new_reference (Py_None);
  else
    arg.reset (type_to_type_object (type->field (field).type ()));
  if (arg == nullptr)
    return nullptr;
  if (PyObject_SetAttrString (result.get (), "type", arg.get ()) < 0)
    return nullptr;

  return result;
}

/* The name of field FIELD of TYPE, or None.  */

static vornpy_object_ref
field_name (struct type *type, int field)
{
  vornpy_object_ref result;

  if (type->field (field).name ())
    result.reset (PyUnicode_FromString (type->field (field).name ()));
  else
    result = vornpy_object_ref::new_reference (Py_None);

  return result;
}

/* One item of a field walk: the name, the Field, or both.  */

static vornpy_object_ref
make_fielditem (struct type *type, int i, enum vornpy_iter_kind kind)
{
  switch (kind)
    {
    case iter_items:
      {
	vornpy_object_ref key (field_name (type, i));
	if (key == nullptr)
	  return nullptr;
	vornpy_object_ref value = convert_field (type, i);
	if (value == nullptr)
	  return nullptr;
	vornpy_object_ref item (PyTuple_New (2));
	if (item == nullptr)
	  return nullptr;
	PyTuple_SET_ITEM (item.get (), 0, key.release ());
	PyTuple_SET_ITEM (item.get (), 1, value.release ());
	return item;
      }
    case iter_keys:
      return field_name (type, i);
    case iter_values:
      return convert_field (type, i);
    }
  vorn_assert_not_reached ("invalid vornpy_iter_kind");
}

/* TYPE with its typedefs stripped, or null with a Python error.  */

static struct type *
typy_get_composite (struct type *type)
{
  for (;;)
    {
      try
	{
	  type = check_typedef (type);
	}
      catch (const vorn_exception &except)
	{
	  vornpy_convert_exception (except);
	  return nullptr;
	}

      if (!type->is_pointer_or_reference ())
	break;
      type = type->target_type ();
    }

  /* If this is not a struct, union, or enum type, raise TypeError
     exception.  */
  if (type->code () != TYPE_CODE_STRUCT
      && type->code () != TYPE_CODE_UNION
      && type->code () != TYPE_CODE_ENUM
      && type->code () != TYPE_CODE_METHOD
      && type->code () != TYPE_CODE_FUNC)
    {
      PyErr_SetString (PyExc_TypeError,
		       "Type is not a structure, union, enum, or function type.");
      return nullptr;
    }

  return type;
}

static PyObject *
typy_make_iter (PyObject *self, enum vornpy_iter_kind kind)
{
  typy_iterator_object *typy_iter_obj;

  /* Check that "self" is a structure or union type.  */
  if (typy_get_composite (((type_object *) self)->type) == nullptr)
    return nullptr;

  typy_iter_obj = PyObject_New (typy_iterator_object,
				&type_iterator_object_type);
  if (typy_iter_obj == nullptr)
      return nullptr;

  typy_iter_obj->field = 0;
  typy_iter_obj->kind = kind;
  Py_INCREF (self);
  typy_iter_obj->source = (type_object *) self;

  return (PyObject *) typy_iter_obj;
}

/* The Fields of SELF in a list; an array type has its one range.  */

static PyObject *
typy_fields_items (PyObject *self, enum vornpy_iter_kind kind)
{
  PyObject *py_type = self;
  struct type *type = ((type_object *) py_type)->type;
  struct type *checked_type = type;

  try
    {
      checked_type = check_typedef (checked_type);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  vornpy_object_ref type_holder;
  if (checked_type != type)
    {
      type_holder.reset (type_to_type_object (checked_type));
      if (type_holder == nullptr)
	return nullptr;
      py_type = type_holder.get ();
    }
  vornpy_object_ref iter (typy_make_iter (py_type, kind));
  if (iter == nullptr)
    return nullptr;

  return PySequence_List (iter.get ());
}

static PyObject *
typy_values (PyObject *self, PyObject *args)
{
  return typy_fields_items (self, iter_values);
}

static PyObject *
typy_fields (PyObject *self, PyObject *args)
{
  struct type *type = ((type_object *) self)->type;

  if (type->code () != TYPE_CODE_ARRAY)
    return typy_fields_items (self, iter_values);

  /* Array type.  Handle this as a special case because the common
     machinery wants struct or union or enum types.  Build a list of
     one entry which is the range for the array.  */
  vornpy_object_ref r = convert_field (type, 0);
  if (r == nullptr)
    return nullptr;

  return Py_BuildValue ("[O]", r.get ());
}

static PyObject *
typy_field_names (PyObject *self, PyObject *args)
{
  return typy_fields_items (self, iter_keys);
}

static PyObject *
typy_items (PyObject *self, PyObject *args)
{
  return typy_fields_items (self, iter_items);
}

static PyObject *
typy_get_name (PyObject *self, void *closure)
{
  struct type *type = ((type_object *) self)->type;

  if (type->name () == nullptr)
    Py_RETURN_NONE;
  return PyUnicode_FromString (type->name ());
}

static PyObject *
typy_get_tag (PyObject *self, void *closure)
{
  struct type *type = ((type_object *) self)->type;
  const char *tagname = nullptr;

  if (type->code () == TYPE_CODE_STRUCT
      || type->code () == TYPE_CODE_UNION
      || type->code () == TYPE_CODE_ENUM)
    tagname = type->name ();

  if (tagname == nullptr)
    Py_RETURN_NONE;
  return PyUnicode_FromString (tagname);
}

static PyObject *
typy_get_objfile (PyObject *self, void *closure)
{
  struct type *type = ((type_object *) self)->type;
  struct objfile *objfile = type->objfile_owner ();

  if (objfile == nullptr)
    Py_RETURN_NONE;
  return objfile_to_objfile_object (objfile);
}

static PyObject *
typy_get_sizeof (PyObject *self, void *closure)
{
  struct type *type = ((type_object *) self)->type;

  bool size_varies = false;
  try
    {
      check_typedef (type);

      size_varies = is_dynamic_type (type);
    }
  catch (const vorn_exception &except)
    {
    }

  /* Ignore exceptions.  */

  if (size_varies)
    Py_RETURN_NONE;
  return vorn_py_object_from_longest (type->length ()).release ();
}

static PyObject *
typy_get_alignof (PyObject *self, void *closure)
{
  struct type *type = ((type_object *) self)->type;

  ULONGEST align = 0;
  try
    {
      align = type_align (type);
    }
  catch (const vorn_exception &except)
    {
      align = 0;
    }

  /* Ignore exceptions.  */

  return vorn_py_object_from_ulongest (align).release ();
}

static PyObject *
typy_get_dynamic (PyObject *self, void *closure)
{
  struct type *type = ((type_object *) self)->type;

  bool result = false;
  try
    {
      result = is_dynamic_type (type);
    }
  catch (const vorn_exception &except)
    {
      /* Ignore exceptions.  */
    }

  if (result)
    Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

/* A new Type for the result of OP on SELF's type; debugger errors become
   Python ones.  */

template<typename F>
static PyObject *
typy_derive (PyObject *self, F op)
{
  struct type *type = ((type_object *) self)->type;

  try
    {
      type = op (type);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return type_to_type_object (type);
}

static PyObject *
typy_strip_typedefs (PyObject *self, PyObject *args)
{
  return typy_derive (self, [] (struct type *t) { return check_typedef (t); });
}

static PyObject *
typy_pointer (PyObject *self, PyObject *args)
{
  return typy_derive (self,
		      [] (struct type *t) { return lookup_pointer_type (t); });
}

static PyObject *
typy_reference (PyObject *self, PyObject *args)
{
  return typy_derive
    (self, [] (struct type *t) { return lookup_lvalue_reference_type (t); });
}

static PyObject *
typy_const (PyObject *self, PyObject *args)
{
  return typy_derive
    (self, [] (struct type *t) { return make_cv_type (1, 0, t, nullptr); });
}

static PyObject *
typy_volatile (PyObject *self, PyObject *args)
{
  return typy_derive
    (self, [] (struct type *t) { return make_cv_type (0, 1, t, nullptr); });
}

static PyObject *
typy_unqualified (PyObject *self, PyObject *args)
{
  return typy_derive
    (self, [] (struct type *t) { return make_cv_type (0, 0, t, nullptr); });
}

static PyObject *
typy_target (PyObject *self, PyObject *args)
{
  struct type *type = ((type_object *) self)->type;

  if (!type->target_type ())
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("Type does not have a target."));
      return nullptr;
    }

  return type_to_type_object (type->target_type ());
}

/* ARRAY (N1 [, N2]): an array of this type with the bounds given, or a
   vector when IS_VECTOR.  */

static PyObject *
typy_array_1 (PyObject *self, PyObject *args, int is_vector)
{
  long n1, n2;
  PyObject *n2_obj = nullptr;
  struct type *array = nullptr;
  struct type *type = ((type_object *) self)->type;

  if (! PyArg_ParseTuple (args, "l|O", &n1, &n2_obj))
    return nullptr;

  if (n2_obj)
    {
      if (!PyLong_Check (n2_obj))
	{
	  PyErr_SetString (PyExc_RuntimeError,
			   _("Array bound must be an integer"));
	  return nullptr;
	}

      if (! vorn_py_int_as_long (n2_obj, &n2))
	return nullptr;
    }
  else
    {
      n2 = n1;
      n1 = 0;
    }

  if (n2 < n1 - 1) /* Note: An empty array has n2 == n1 - 1.  */
    {
      PyErr_SetString (PyExc_ValueError,
		       _("Array length must not be negative"));
      return nullptr;
    }

  try
    {
      array = lookup_array_range_type (type, n1, n2);
      if (is_vector)
	make_vector_type (array);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return type_to_type_object (array);
}

static PyObject *
typy_array (PyObject *self, PyObject *args)
{
  return typy_array_1 (self, args, 0);
}

static PyObject *
typy_vector (PyObject *self, PyObject *args)
{
  return typy_array_1 (self, args, 1);
}

static PyObject *
typy_range (PyObject *self, PyObject *args)
{
  struct type *type = ((type_object *) self)->type;
  LONGEST low = 0, high = 0;

  if (type->code () != TYPE_CODE_ARRAY
      && type->code () != TYPE_CODE_STRING
      && type->code () != TYPE_CODE_RANGE)
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("This type does not have a range."));
      return nullptr;
    }

  switch (type->code ())
    {
    case TYPE_CODE_ARRAY:
    case TYPE_CODE_STRING:
    case TYPE_CODE_RANGE:
      if (type->bounds ()->low.is_constant ())
	low = type->bounds ()->low.const_val ();
      else
	low = 0;

      if (type->bounds ()->high.is_constant ())
	high = type->bounds ()->high.const_val ();
      else
	high = 0;
      break;
    default:
      break;
    }

  vornpy_object_ref low_bound = vorn_py_object_from_longest (low);
  if (low_bound == nullptr)
    return nullptr;

  vornpy_object_ref high_bound = vorn_py_object_from_longest (high);
  if (high_bound == nullptr)
    return nullptr;

  vornpy_object_ref result (PyTuple_New (2));
  if (result == nullptr)
    return nullptr;

  PyTuple_SET_ITEM (result.get (), 0, low_bound.release ());
  PyTuple_SET_ITEM (result.get (), 1, high_bound.release ());
  return result.release ();
}

/* The type a component of a parsed C++ name stands for, looked up in
   BLOCK.  */

static struct type *
typy_lookup_typename (const char *type_name, const struct block *block)
{
  struct type *type = nullptr;

  try
    {
      if (startswith (type_name, "struct "))
	type = lookup_struct (type_name + 7, nullptr);
      else if (startswith (type_name, "union "))
	type = lookup_union (type_name + 6, nullptr);
      else if (startswith (type_name, "enum "))
	type = lookup_enum (type_name + 5, nullptr);
      else
	type = lookup_typename (current_language, type_name, block, 0);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return type;
}

static struct type *
typy_lookup_type (struct demangle_component *demangled,
		  const struct block *block)
{
  struct type *type, *rtype = nullptr;
  enum demangle_component_type demangled_type;

  /* Looking up the inner type may reuse the component's memory.  */
  demangled_type = demangled->type;

  if (demangled_type == DEMANGLE_COMPONENT_POINTER
      || demangled_type == DEMANGLE_COMPONENT_REFERENCE
      || demangled_type == DEMANGLE_COMPONENT_RVALUE_REFERENCE
      || demangled_type == DEMANGLE_COMPONENT_CONST
      || demangled_type == DEMANGLE_COMPONENT_VOLATILE)
    {
      type = typy_lookup_type (demangled->u.s_binary.left, block);
      if (! type)
	return nullptr;

      try
	{
	  switch (demangled_type)
	    {
	    case DEMANGLE_COMPONENT_REFERENCE:
	      rtype = lookup_lvalue_reference_type (type);
	      break;
	    case DEMANGLE_COMPONENT_RVALUE_REFERENCE:
	      rtype = lookup_rvalue_reference_type (type);
	      break;
	    case DEMANGLE_COMPONENT_POINTER:
	      rtype = lookup_pointer_type (type);
	      break;
	    case DEMANGLE_COMPONENT_CONST:
	      rtype = make_cv_type (1, 0, type, nullptr);
	      break;
	    case DEMANGLE_COMPONENT_VOLATILE:
	      rtype = make_cv_type (0, 1, type, nullptr);
	      break;
	    default:
	      break;
	    }
	}
      catch (const vorn_exception &except)
	{
	  vornpy_convert_exception (except);
	  return nullptr;
	}
    }

  if (rtype)
    return rtype;

  vorn::unique_xmalloc_ptr<char> type_name = cp_comp_to_string (demangled, 10);
  if (type_name == nullptr)
    {
      PyErr_NoMemory ();
      return nullptr;
    }
  return typy_lookup_typename (type_name.get (), block);
}

/* The N-th template argument of TYPE found by parsing its name, which
   works without the debug information's template records.  */

static PyObject *
typy_legacy_template_argument (struct type *type, const struct block *block,
			       int argno)
{
  int i;
  struct demangle_component *demangled;
  std::unique_ptr<demangle_parse_info> info;
  std::string err;
  struct type *argtype;

  if (type->name () == nullptr)
    {
      PyErr_SetString (PyExc_RuntimeError, _("Null type name."));
      return nullptr;
    }

  try
    {
      info = cp_demangled_name_to_comp (type->name (), &err);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (! info)
    {
      PyErr_SetString (PyExc_RuntimeError, err.c_str ());
      return nullptr;
    }
  demangled = info->tree;

  /* The unqualified name.  */
  while (demangled->type == DEMANGLE_COMPONENT_QUAL_NAME
	 || demangled->type == DEMANGLE_COMPONENT_LOCAL_NAME)
    demangled = demangled->u.s_binary.right;

  if (demangled->type != DEMANGLE_COMPONENT_TEMPLATE)
    {
      PyErr_SetString (PyExc_RuntimeError, _("Type is not a template."));
      return nullptr;
    }

  demangled = demangled->u.s_binary.right;

  for (i = 0; demangled && i < argno; ++i)
    demangled = demangled->u.s_binary.right;

  if (! demangled)
    {
      PyErr_Format (PyExc_RuntimeError, _("No argument %d in template."),
		    argno);
      return nullptr;
    }

  argtype = typy_lookup_type (demangled->u.s_binary.left, block);
  if (! argtype)
    return nullptr;

  return type_to_type_object (argtype);
}

static PyObject *
typy_template_argument (PyObject *self, PyObject *args)
{
  int argno;
  struct type *type = ((type_object *) self)->type;
  const struct block *block = nullptr;
  PyObject *block_obj = nullptr;
  struct symbol *sym;

  if (! PyArg_ParseTuple (args, "i|O", &argno, &block_obj))
    return nullptr;

  if (argno < 0)
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("Template argument number must be non-negative"));
      return nullptr;
    }

  if (block_obj)
    {
      block = block_object_to_block (block_obj);
      if (! block)
	{
	  PyErr_SetString (PyExc_RuntimeError,
			   _("Second argument must be block."));
	  return nullptr;
	}
    }

  try
    {
      type = check_typedef (type);
      if (TYPE_IS_REFERENCE (type))
	type = check_typedef (type->target_type ());
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  /* Without the debug information's template records the name is
     parsed.  */
  if (! TYPE_N_TEMPLATE_ARGUMENTS (type))
    return typy_legacy_template_argument (type, block, argno);

  if (argno >= TYPE_N_TEMPLATE_ARGUMENTS (type))
    {
      PyErr_Format (PyExc_RuntimeError, _("No argument %d in template."),
		    argno);
      return nullptr;
    }

  sym = TYPE_TEMPLATE_ARGUMENT (type, argno);
  if (sym->aclass () == LOC_TYPEDEF)
    return type_to_type_object (sym->type ());
  else if (sym->aclass () == LOC_OPTIMIZED_OUT)
    {
      PyErr_Format (PyExc_RuntimeError,
		    _("Template argument is optimized out"));
      return nullptr;
    }

  PyObject *result = nullptr;
  try
    {
      struct value *val = value_of_variable (sym, block);
      result = value_to_value_object (val);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return result;
}

/* Whether the type is a scalar, and whether it is signed.  */

static PyObject *
typy_is_scalar (PyObject *self, void *closure)
{
  struct type *type = ((type_object *) self)->type;

  bool result = false;
  try
    {
      result = is_scalar_type (type);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (result)
    Py_RETURN_TRUE;
  else
    Py_RETURN_FALSE;
}

static PyObject *
typy_is_signed (PyObject *self, void *closure)
{
  struct type *type = ((type_object *) self)->type;

  bool scalar = false;
  try
    {
      scalar = is_scalar_type (type);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (!scalar)
    {
      PyErr_SetString (PyExc_ValueError,
		       _("Type must be a scalar type"));
      return nullptr;
    }

  if (type->is_unsigned ())
    Py_RETURN_FALSE;
  else
    Py_RETURN_TRUE;
}

/* A value of the type that is optimized out.  */

static PyObject *
typy_optimized_out (PyObject *self, PyObject *args)
{
  struct type *type = ((type_object *) self)->type;

  PyObject *result = nullptr;
  try
    {
      result = value_to_value_object (allocate_optimized_out_value (type));
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }
  return result;
}

static PyObject *
typy_str (PyObject *self)
{
  string_file thetype;

  try
    {
      current_language->print_type (type_object_to_type (self), "",
				    &thetype, -1, 0,
				    &type_print_raw_options);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return PyUnicode_Decode (thetype.c_str (), thetype.size (),
			   host_charset (), nullptr);
}

static PyObject *
typy_richcompare (PyObject *self, PyObject *other, int op)
{
  bool result = false;
  struct type *type1 = type_object_to_type (self);
  struct type *type2 = type_object_to_type (other);

  /* We can only compare ourselves to another Type object, and only
     for equality or inequality.  */
  if (type2 == nullptr || (op != Py_EQ && op != Py_NE))
    {
      Py_INCREF (Py_NotImplemented);
      return Py_NotImplemented;
    }

  if (type1 == type2)
    result = true;
  else
    {
      try
	{
	  result = types_deeply_equal (type1, type2);
	}
      catch (const vorn_exception &except)
	{
	  /* A comparison that failed part-way cannot be trusted.  */
	  vornpy_convert_exception (except);
	  return nullptr;
	}
    }

  if (op == (result ? Py_EQ : Py_NE))
    Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

/* Mapping protocol over the fields of a structure.  */

static Py_ssize_t
typy_length (PyObject *self)
{
  struct type *type = ((type_object *) self)->type;

  type = typy_get_composite (type);
  if (type == nullptr)
    return -1;

  return type->num_fields ();
}

static int
typy_nonzero (PyObject *self)
{
  return 1;
}

static PyObject *
typy_getitem (PyObject *self, PyObject *key)
{
  struct type *type = ((type_object *) self)->type;
  int i;

  vorn::unique_xmalloc_ptr<char> field = python_string_to_host_string (key);
  if (field == nullptr)
    return nullptr;

  /* We want just fields of this type, not of base types, so instead of
     using lookup_struct_elt_type, portions of that function are
     copied here.  */

  type = typy_get_composite (type);
  if (type == nullptr)
    return nullptr;

  for (i = 0; i < type->num_fields (); i++)
    {
      const char *t_field_name = type->field (i).name ();

      if (t_field_name && (strcmp_iw (t_field_name, field.get ()) == 0))
	return convert_field (type, i).release ();
    }
  PyErr_SetObject (PyExc_KeyError, key);
  return nullptr;
}

static PyObject *
typy_get (PyObject *self, PyObject *args)
{
  PyObject *key, *defval = Py_None, *result;

  if (!PyArg_UnpackTuple (args, "get", 1, 2, &key, &defval))
    return nullptr;

  result = typy_getitem (self, key);
  if (result != nullptr)
    return result;

  /* typy_getitem returned error status.  If the exception is
     KeyError, clear the exception status and return the defval
     instead.  Otherwise return the exception unchanged.  */
  if (!PyErr_ExceptionMatches (PyExc_KeyError))
    return nullptr;

  PyErr_Clear ();
  Py_INCREF (defval);
  return defval;
}

static PyObject *
typy_has_key (PyObject *self, PyObject *args)
{
  struct type *type = ((type_object *) self)->type;
  const char *field;
  int i;

  if (!PyArg_ParseTuple (args, "s", &field))
    return nullptr;

  /* We want just fields of this type, not of base types, so instead of
     using lookup_struct_elt_type, portions of that function are
     copied here.  */

  type = typy_get_composite (type);
  if (type == nullptr)
    return nullptr;

  for (i = 0; i < type->num_fields (); i++)
    {
      const char *t_field_name = type->field (i).name ();

      if (t_field_name && (strcmp_iw (t_field_name, field) == 0))
	Py_RETURN_TRUE;
    }
  Py_RETURN_FALSE;
}

static PyObject *
typy_iterkeys (PyObject *self, PyObject *args)
{
  return typy_make_iter (self, iter_keys);
}

static PyObject *
typy_iteritems (PyObject *self, PyObject *args)
{
  return typy_make_iter (self, iter_items);
}

static PyObject *
typy_itervalues (PyObject *self, PyObject *args)
{
  return typy_make_iter (self, iter_values);
}

static PyObject *
typy_iter (PyObject *self)
{
  return typy_make_iter (self, iter_keys);
}

static PyObject *
typy_iterator_iter (PyObject *self)
{
  Py_INCREF (self);
  return self;
}

static PyObject *
typy_iterator_iternext (PyObject *self)
{
  typy_iterator_object *iter_obj = (typy_iterator_object *) self;
  struct type *type = iter_obj->source->type;

  if (iter_obj->field < type->num_fields ())
    {
      vornpy_object_ref result = make_fielditem (type, iter_obj->field,
						 iter_obj->kind);
      if (result != nullptr)
	iter_obj->field++;
      return result.release ();
    }

  return nullptr;
}

static void
typy_iterator_dealloc (PyObject *obj)
{
  typy_iterator_object *iter_obj = (typy_iterator_object *) obj;

  Py_DECREF (iter_obj->source);
  Py_TYPE (obj)->tp_free (obj);
}

/* Keeping Types valid.  */

static void
set_type (type_object *obj, struct type *type)
{
  obj->type = type;
  obj->prev = nullptr;
  obj->next = types_in_python;
  if (obj->next != nullptr)
    obj->next->prev = obj;
  types_in_python = obj;
}

static void
typy_dealloc (PyObject *obj)
{
  type_object *type = (type_object *) obj;

  if (type->prev)
    type->prev->next = type->next;
  else
    types_in_python = type->next;
  if (type->next)
    type->next->prev = type->prev;

  Py_TYPE (type)->tp_free (type);
}

/* The Types of an object file that goes away get architecture-owned
   copies of their types, so that they stay usable.  */

static void
save_objfile_types (struct objfile *objfile)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py;

  htab_up copied_types;
  for (type_object *obj = types_in_python; obj != nullptr; obj = obj->next)
    if (obj->type->objfile_owner () == objfile)
      {
	if (copied_types == nullptr)
	  copied_types = create_copied_types_hash ();
	obj->type = copy_type_recursive (obj->type, copied_types.get ());
      }
}

PyObject *
type_to_type_object (struct type *type)
{
  type_object *type_obj;

  try
    {
      /* Python sees complete types where the debugger can make them.  */
      if (type->is_stub ())
	type = check_typedef (type);
    }
  catch (...)
    {
      /* Just ignore failures in check_typedef.  */
    }

  type_obj = PyObject_New (type_object, &type_object_type);
  if (type_obj)
    set_type (type_obj, type);

  return (PyObject *) type_obj;
}

struct type *
type_object_to_type (PyObject *obj)
{
  if (! PyObject_TypeCheck (obj, &type_object_type))
    return nullptr;
  return ((type_object *) obj)->type;
}

/* Implementation of vorn.lookup_type.  */

PyObject *
vornpy_lookup_type (PyObject *self, PyObject *args, PyObject *kw)
{
  static const char *keywords[] = { "name", "block", nullptr };
  const char *type_name = nullptr;
  struct type *type = nullptr;
  PyObject *block_obj = nullptr;

  const struct block *block = nullptr;

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "s|O", keywords,
					 &type_name, &block_obj))
    return nullptr;

  if (block_obj != nullptr)
    {
      block = block_object_to_block (block_obj);
      if (block == nullptr)
	{
	  PyErr_SetString (PyExc_RuntimeError,
			   _("'block' argument must be a Block."));
	  return nullptr;
	}
    }

  type = typy_lookup_typename (type_name, block);
  if (type == nullptr)
    return nullptr;

  return type_to_type_object (type);
}

int
vornpy_initialize_types ()
{
  if (PyType_Ready (&type_object_type) < 0)
    return -1;
  if (PyType_Ready (&field_object_type) < 0)
    return -1;
  if (PyType_Ready (&type_iterator_object_type) < 0)
    return -1;

  for (const auto &item : pyty_codes)
    {
      if (PyModule_AddIntConstant (vorn_module, item.name, item.code) < 0)
	return -1;
    }

  if (vorn_pymodule_addobject (vorn_module, "Type",
			       (PyObject *) &type_object_type) < 0)
    return -1;

  if (vorn_pymodule_addobject (vorn_module, "TypeIterator",
			       (PyObject *) &type_iterator_object_type) < 0)
    return -1;

  return vorn_pymodule_addobject (vorn_module, "Field",
				  (PyObject *) &field_object_type);
}

void _initialize_py_type ();
void
_initialize_py_type ()
{
  vorn::observers::free_objfile.attach (save_objfile_types, "py-type");
}

static PyGetSetDef type_object_getset[] =
{
  { "alignof", typy_get_alignof, nullptr,
    "The alignment of this type, in bytes.", nullptr },
  { "code", typy_get_code, nullptr,
    "The code for this type.", nullptr },
  { "dynamic", typy_get_dynamic, nullptr,
    "Whether this type is dynamic.", nullptr },
  { "name", typy_get_name, nullptr,
    "The name for this type, or None.", nullptr },
  { "sizeof", typy_get_sizeof, nullptr,
    "The size of this type, in bytes.", nullptr },
  { "tag", typy_get_tag, nullptr,
    "The tag name for this type, or None.", nullptr },
  { "objfile", typy_get_objfile, nullptr,
    "The objfile this type was defined in, or None.", nullptr },
  { "is_scalar", typy_is_scalar, nullptr,
    "Is this a scalar type?", nullptr },
  { "is_signed", typy_is_signed, nullptr,
    "Is this an signed type?", nullptr },
  { nullptr }
};

static PyMethodDef type_object_methods[] =
{
  { "array", typy_array, METH_VARARGS,
    "array ([LOW_BOUND,] HIGH_BOUND) -> Type\n\
Return a type which represents an array of objects of this type.\n\
The bounds of the array are [LOW_BOUND, HIGH_BOUND] inclusive.\n\
If LOW_BOUND is omitted, a value of zero is used." },
  { "vector", typy_vector, METH_VARARGS,
    "vector ([LOW_BOUND,] HIGH_BOUND) -> Type\n\
Return a type which represents a vector of objects of this type.\n\
The bounds of the array are [LOW_BOUND, HIGH_BOUND] inclusive.\n\
If LOW_BOUND is omitted, a value of zero is used.\n\
Vectors differ from arrays in that if the current language has C-style\n\
arrays, vectors don't decay to a pointer to the first element.\n\
They are first class values." },
   { "__contains__", typy_has_key, METH_VARARGS,
     "T.__contains__(k) -> True if T has a field named k, else False" },
  { "const", typy_const, METH_NOARGS,
    "const () -> Type\n\
Return a const variant of this type." },
  { "optimized_out", typy_optimized_out, METH_NOARGS,
    "optimized_out() -> Value\n\
Return optimized out value of this type." },
  { "fields", typy_fields, METH_NOARGS,
    "fields () -> list\n\
Return a list holding all the fields of this type.\n\
Each field is a vorn.Field object." },
  { "get", typy_get, METH_VARARGS,
    "T.get(k[,default]) -> returns field named k in T, if it exists;\n\
otherwise returns default, if supplied, or None if not." },
  { "has_key", typy_has_key, METH_VARARGS,
    "T.has_key(k) -> True if T has a field named k, else False" },
  { "items", typy_items, METH_NOARGS,
    "items () -> list\n\
Return a list of (name, field) pairs of this type.\n\
Each field is a vorn.Field object." },
  { "iteritems", typy_iteritems, METH_NOARGS,
    "iteritems () -> an iterator over the (name, field)\n\
pairs of this type.  Each field is a vorn.Field object." },
  { "iterkeys", typy_iterkeys, METH_NOARGS,
    "iterkeys () -> an iterator over the field names of this type." },
  { "itervalues", typy_itervalues, METH_NOARGS,
    "itervalues () -> an iterator over the fields of this type.\n\
Each field is a vorn.Field object." },
  { "keys", typy_field_names, METH_NOARGS,
    "keys () -> list\n\
Return a list holding all the fields names of this type." },
  { "pointer", typy_pointer, METH_NOARGS,
    "pointer () -> Type\n\
Return a type of pointer to this type." },
  { "range", typy_range, METH_NOARGS,
    "range () -> tuple\n\
Return a tuple containing the lower and upper range for this type."},
  { "reference", typy_reference, METH_NOARGS,
    "reference () -> Type\n\
Return a type of reference to this type." },
  { "strip_typedefs", typy_strip_typedefs, METH_NOARGS,
    "strip_typedefs () -> Type\n\
Return a type formed by stripping this type of all typedefs."},
  { "target", typy_target, METH_NOARGS,
    "target () -> Type\n\
Return the target type of this type." },
  { "template_argument", typy_template_argument, METH_VARARGS,
    "template_argument (arg, [block]) -> Type\n\
Return the type of a template argument." },
  { "unqualified", typy_unqualified, METH_NOARGS,
    "unqualified () -> Type\n\
Return a variant of this type without const or volatile attributes." },
  { "values", typy_values, METH_NOARGS,
    "values () -> list\n\
Return a list holding all the fields of this type.\n\
Each field is a vorn.Field object." },
  { "volatile", typy_volatile, METH_NOARGS,
    "volatile () -> Type\n\
Return a volatile variant of this type" },
  { nullptr }
};

static PyNumberMethods type_object_as_number = {
  nullptr,			/* nb_add */
  nullptr,			/* nb_subtract */
  nullptr,			/* nb_multiply */
  nullptr,			/* nb_remainder */
  nullptr,			/* nb_divmod */
  nullptr,			/* nb_power */
  nullptr,			/* nb_negative */
  nullptr,			/* nb_positive */
  nullptr,			/* nb_absolute */
  typy_nonzero,			/* nb_nonzero */
};

static PyMappingMethods typy_mapping = {
  typy_length,
  typy_getitem,
  nullptr			  /* no "set" method */
};

PyTypeObject type_object_type =
{
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.Type",			  /*tp_name*/
  sizeof (type_object),		  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  typy_dealloc,			  /*tp_dealloc*/
  0,				  /*tp_print*/
  0,				  /*tp_getattr*/
  0,				  /*tp_setattr*/
  0,				  /*tp_compare*/
  0,				  /*tp_repr*/
  &type_object_as_number,	  /*tp_as_number*/
  0,				  /*tp_as_sequence*/
  &typy_mapping,		  /*tp_as_mapping*/
  0,				  /*tp_hash */
  0,				  /*tp_call*/
  typy_str,			  /*tp_str*/
  0,				  /*tp_getattro*/
  0,				  /*tp_setattro*/
  0,				  /*tp_as_buffer*/
  Py_TPFLAGS_DEFAULT,		  /*tp_flags*/
  "VORN type object",		  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  typy_richcompare,		  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  typy_iter,			  /* tp_iter */
  0,				  /* tp_iternext */
  type_object_methods,		  /* tp_methods */
  0,				  /* tp_members */
  type_object_getset,		  /* tp_getset */
  0,				  /* tp_base */
  0,				  /* tp_dict */
  0,				  /* tp_descr_get */
  0,				  /* tp_descr_set */
  0,				  /* tp_dictoffset */
  0,				  /* tp_init */
  0,				  /* tp_alloc */
  0,				  /* tp_new */
};

static PyGetSetDef field_object_getset[] =
{
  { "__dict__", vorn_py_generic_dict, nullptr,
    "The __dict__ for this field.", &field_object_type },
  { nullptr }
};

PyTypeObject field_object_type =
{
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.Field",			  /*tp_name*/
  sizeof (field_object),	  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  field_dealloc,		  /*tp_dealloc*/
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
  "VORN field object",		  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  0,				  /* tp_methods */
  0,				  /* tp_members */
  field_object_getset,		  /* tp_getset */
  0,				  /* tp_base */
  0,				  /* tp_dict */
  0,				  /* tp_descr_get */
  0,				  /* tp_descr_set */
  offsetof (field_object, dict),  /* tp_dictoffset */
  0,				  /* tp_init */
  0,				  /* tp_alloc */
  0,				  /* tp_new */
};

PyTypeObject type_iterator_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.TypeIterator",		  /*tp_name*/
  sizeof (typy_iterator_object),  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  typy_iterator_dealloc,	  /*tp_dealloc*/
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
  "VORN type iterator object",	  /*tp_doc */
  0,				  /*tp_traverse */
  0,				  /*tp_clear */
  0,				  /*tp_richcompare */
  0,				  /*tp_weaklistoffset */
  typy_iterator_iter,             /*tp_iter */
  typy_iterator_iternext,	  /*tp_iternext */
  0				  /*tp_methods */
};
