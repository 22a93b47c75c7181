// The debugger's types described to the C plug-in: every type is built in
// the plug-in once per command and cached, records before their members so
// that a member pointing back at its record finds it.

#include "vorn/defs.h"
#include "vorn/compile/compile-c.h"

#include "vorn/objfiles.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

/* The options every C compilation starts from.  */
const char *compile_c_instance::m_default_cflags
  = "-std=gnu11"
    /* Otherwise the plug-in may try to set up exception tables.  */
    " -fno-exceptions"
    " -Wno-implicit-function-declaration";

compile_c_instance::compile_c_instance (trell_c_context *trell_c)
  : compile_instance (&trell_c->base, m_default_cflags),
    m_plugin (trell_c)
{
  m_plugin.set_callbacks (trell_convert_symbol, trell_symbol_address, this);
}

/* The int type of the architecture or object file that owns TYPE.  */

static struct type *
owner_builtin_int (struct type *type)
{
  // The int must be the target's, not the debugger's own, so its size comes from whichever of the
  // two owners TYPE has.
  if (type->is_objfile_owned ())
    return objfile_type (type->objfile_owner ())->builtin_int;
  return builtin_type (type->arch_owner ())->builtin_int;
}

// The target is converted first, which recurses for int **. A struct node with a member struct
// node *next still ends: convert_struct_or_union caches the node before its members, so
// convert_type returns it here at once.
static trell_type
convert_pointer (compile_c_instance *context, struct type *type)
{
  trell_type target = context->convert_type (type->target_type ());

  return context->plugin ().build_pointer_type (target);
}

static trell_type
convert_array (compile_c_instance *context, struct type *type)
{
  struct type *range = type->index_type ();
  trell_type element_type = context->convert_type (type->target_type ());

  // The kind is tested before const_val is read below, since only a constant bound has one. What
  // error returns is handed on as the type.
  if (range->bounds ()->low.kind () != PROP_CONST)
    return context->plugin ().error (_("array type with non-constant"
				       " lower bound is not supported"));
  if (range->bounds ()->low.const_val () != 0)
    return context->plugin ().error (_("cannot convert array type with "
				       "non-zero lower bound to C"));

  if (range->bounds ()->high.kind () == PROP_LOCEXPR
      || range->bounds ()->high.kind () == PROP_LOCLIST)
    {
      if (type->is_vector ())
	return context->plugin ().error (_("variably-sized vector type"
					   " is not supported"));

      // The length is known only at run time, so the plug-in gets a name for the upper bound
      // instead of a number.
      std::string upper_bound
	= c_get_range_decl_name (&range->bounds ()->high);
      return context->plugin ().build_vla_array_type (element_type,
						      upper_bound.c_str ());
    }

  LONGEST low_bound, high_bound, count;
  // An array without known bounds, such as int a[], gets a count of -1. Otherwise the count is one
  // more than the highest index: 0..9 gives 10.
  if (!get_array_bounds (type, &low_bound, &high_bound))
    count = -1;
  else
    {
      vorn_assert (low_bound == 0);
      count = high_bound + 1;
    }

  if (type->is_vector ())
    return context->plugin ().build_vector_type (element_type, count);
  return context->plugin ().build_array_type (element_type, count);
}

static trell_type
convert_struct_or_union (compile_c_instance *context, struct type *type)
{
  trell_type result;

  if (type->code () == TYPE_CODE_STRUCT)
    result = context->plugin ().build_record_type ();
  else
    {
      vorn_assert (type->code () == TYPE_CODE_UNION);
      result = context->plugin ().build_union_type ();
    }
  /* Members that point back at the record find it from now on.  */
  context->insert_type (type, result);

  for (int i = 0; i < type->num_fields (); ++i)
    {
      struct type *field_type = type->field (i).type ();
      trell_type field = context->convert_type (field_type);
      unsigned long bitsize = type->field (i).bitsize ();
      // A bitsize of 0 marks an ordinary member, whose width comes from its type behind any
      // typedef: a 4-byte int gives 32, while a 3-bit bit-field keeps its 3.
      if (bitsize == 0)
	bitsize = 8 * check_typedef (field_type)->length ();
      context->plugin ().build_add_field (result, type->field (i).name (),
					  field, bitsize,
					  type->field (i).loc_bitpos ());
    }

  // This total is in bytes, while the sizes and positions of the members above are in bits.
  context->plugin ().finish_record_or_union (result, type->length ());
  return result;
}

static trell_type
convert_enum (compile_c_instance *context, struct type *type)
{
  trell_type int_type
    = context->plugin ().int_type_v0 (type->is_unsigned (), type->length ());
  trell_type result = context->plugin ().build_enum_type (int_type);

  for (int i = 0; i < type->num_fields (); ++i)
    context->plugin ().build_add_enum_constant
      (result, type->field (i).name (), type->field (i).loc_enumval ());

  context->plugin ().finish_enum_type (result);
  return result;
}

static trell_type
convert_func (compile_c_instance *context, struct type *type)
{
  // A function declared without a prototype, as in int f (), may be called with any arguments, so
  // it is passed as varargs to keep the compiler from rejecting such calls.
  int is_varargs = type->has_varargs () || !type->is_prototyped ();
  struct type *target_type = type->target_type ();

  /* The debug information says nothing of the return type here; int is
     what C assumes.  */
  if (target_type == nullptr)
    {
      target_type = owner_builtin_int (type);
      warning (_("function has unknown return type; assuming int"));
    }

  trell_type return_type = context->convert_type (target_type);
  std::vector<trell_type> params (type->num_fields ());
  for (int i = 0; i < type->num_fields (); ++i)
    params[i] = context->convert_type (type->field (i).type ());

  // The array only borrows the storage of params, which must therefore outlive the call.
  struct trell_type_array array = { (int) params.size (), params.data () };
  return context->plugin ().build_function_type (return_type, &array,
						 is_varargs);
}

static trell_type
convert_int (compile_c_instance *context, struct type *type)
{
  if (context->plugin ().version () >= TRELL_C_FE_VERSION_1)
    {
      // C keeps plain char apart from signed char and unsigned char, so a type with no stated
      // signedness goes through char_type; only a one-byte type may be like that.
      if (type->has_no_signedness ())
	{
	  vorn_assert (type->length () == 1);
	  return context->plugin ().char_type ();
	}
      // The name can tell apart types of equal size, such as long and long long where both have 8
      // bytes; int_type_v0 below gets no name.
      return context->plugin ().int_type (type->is_unsigned (),
					  type->length (), type->name ());
    }
  return context->plugin ().int_type_v0 (type->is_unsigned (),
					 type->length ());
}

static trell_type
convert_float (compile_c_instance *context, struct type *type)
{
  if (context->plugin ().version () >= TRELL_C_FE_VERSION_1)
    return context->plugin ().float_type (type->length (), type->name ());
  return context->plugin ().float_type_v0 (type->length ());
}

static trell_type
convert_qualified (compile_c_instance *context, struct type *type)
{
  // The bare type is converted through the cache, so const int and volatile int share one int. All
  // three qualifiers must be off here, or convert_type_basic would come back to this function
  // without end.
  struct type *unqual = make_unqualified_type (type);
  trell_type unqual_converted = context->convert_type (unqual);
  unsigned quals = 0;

  if (type->is_const ())
    quals |= TRELL_QUALIFIER_CONST;
  if (type->is_volatile ())
    quals |= TRELL_QUALIFIER_VOLATILE;
  if (type->is_restrict ())
    quals |= TRELL_QUALIFIER_RESTRICT;

  return context->plugin ().build_qualified_type
    (unqual_converted, (enum trell_qualifiers) quals);
}

static trell_type
convert_type_basic (compile_c_instance *context, struct type *type)
{
  // Qualifiers are tested before the code, because a const int still has TYPE_CODE_INT and the
  // switch would drop the const.
  if (type->is_const () || type->is_volatile () || type->is_restrict ())
    return convert_qualified (context, type);

  switch (type->code ())
    {
    case TYPE_CODE_PTR:
      return convert_pointer (context, type);

    case TYPE_CODE_ARRAY:
      return convert_array (context, type);

    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
      return convert_struct_or_union (context, type);

    case TYPE_CODE_ENUM:
      return convert_enum (context, type);

    case TYPE_CODE_FUNC:
      return convert_func (context, type);

    case TYPE_CODE_INT:
      return convert_int (context, type);

    case TYPE_CODE_FLT:
      return convert_float (context, type);

    case TYPE_CODE_VOID:
      return context->plugin ().void_type ();

    case TYPE_CODE_BOOL:
      return context->plugin ().bool_type ();

    case TYPE_CODE_COMPLEX:
      return context->plugin ().build_complex_type
	(context->convert_type (type->target_type ()));

    case TYPE_CODE_ERROR:
      {
	/* The debug information has no usable type; C's default is
	   int.  */
	warning (_("variable has unknown type; assuming int"));
	// convert_type caches this int under TYPE, so the warning is not repeated when the same type
	// is met again.
	return convert_int (context, owner_builtin_int (type));
      }

    default:
      break;
    }

  return context->plugin ().error (_("cannot convert vorn type "
				     "to trell type"));
}

trell_type
compile_c_instance::convert_type (struct type *type)
{
  /* Typedef names reach the plug-in only as the typedef symbols
     themselves.  */
  type = check_typedef (type);

  trell_type result;
  // Typedefs were stripped above, so a typedef and its target share one cache entry.
  if (get_cached_type (type, &result))
    return result;

  result = convert_type_basic (this, type);
  // For a struct or union this repeats the insertion made before its members were converted, with
  // the same result.
  insert_type (type, result);
  return result;
}

std::unique_ptr<compile_instance>
c_get_compile_context ()
{
  // Version 0 is what is asked for; convert_int and convert_float check the version the plug-in
  // reports before they use the newer calls.
  return get_compile_context
    <compile_c_instance, trell_c_fe_context_function, trell_c_context,
     enum trell_base_api_version, enum trell_c_api_version>
    (TRELL_PLUGIN_LIBRARY, TRELL_C_FE_CONTEXT_NAME, TRELL_FE_VERSION_0,
     TRELL_C_FE_VERSION_0);
}
