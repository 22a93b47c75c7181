// The older C++ ABI of the 2.x compilers: objects find their virtual table
// through a pointer field their class declares, virtual bases through
// hidden pointer fields, and the run-time class through the table's
// linkage name.  Selected only with "set cp-abi gnu-v2".

#include "vorn/defs.h"

#include <demangle.h>

#include "vorn/cp-abi.h"
#include "vorn/cp-support.h"
#include "vorn/minsyms.h"
#include "vorn/symtab.h"
#include "vorn/vorn-demangle.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

static struct cp_abi_ops gnu_v2_abi_ops;

/* Name tests.  */

static enum dtor_kinds
gnuv2_is_destructor_name (const char *name)
{
  if ((name[0] == '_' && is_cplus_marker (name[1]) && name[2] == '_')
      || startswith (name, "__dt__"))
    return complete_object_dtor;
  return (enum dtor_kinds) 0;
}

static enum ctor_kinds
gnuv2_is_constructor_name (const char *name)
{
  if ((name[0] == '_' && name[1] == '_'
       && (isdigit ((unsigned char) name[2]) || strchr ("Qt", name[2])))
      || startswith (name, "__ct__"))
    return complete_object_ctor;
  return (enum ctor_kinds) 0;
}

static int
gnuv2_is_vtable_name (const char *name)
{
  return (((name)[0] == '_'
	   && (((name)[1] == 'V' && (name)[2] == 'T')
	       || ((name)[1] == 'v' && (name)[2] == 't'))
	   && is_cplus_marker ((name)[3]))
	  || ((name)[0] == '_' && (name)[1] == '_'
	      && (name)[2] == 'v' && (name)[3] == 't' && (name)[4] == '_'));
}

static int
gnuv2_is_operator_name (const char *name)
{
  return startswith (name, CP_OPERATOR_STR);
}

/* Virtual functions.  */

static struct value *
gnuv2_virtual_fn_field (struct value **arg1p, struct fn_field *f, int j,
			struct type *type, int offset)
{
  struct value *arg1 = *arg1p;
  struct type *type1 = check_typedef (value_type (arg1));
  struct type *entry_type;
  struct value *entry;
  struct value *vfn;
  struct value *vtbl;
  LONGEST vi = TYPE_FN_FIELD_VOFFSET (f, j);
  struct type *fcontext = TYPE_FN_FIELD_FCONTEXT (f, j);
  struct type *context;
  struct type *context_vptr_basetype;
  int context_vptr_fieldno;

  /* The class that introduced the method holds the table pointer.  */
  if (fcontext == nullptr)
    fcontext = TYPE_VPTR_BASETYPE (type);
  context = lookup_pointer_type (fcontext);

  /* The object is viewed as that class.  */
  if (check_typedef (context->target_type ()) != type1)
    {
      struct value *tmp = value_cast (context, value_addr (arg1));

      arg1 = value_ind (tmp);
      type1 = check_typedef (value_type (arg1));
    }

  context = type1;
  context_vptr_fieldno = get_vptr_fieldno (context, &context_vptr_basetype);

  vtbl = value_primitive_field (arg1, 0, context_vptr_fieldno,
				context_vptr_basetype);

  /* The table is an array the field points to, or entries the field
     points at.  */
  struct type *vtbl_target = check_typedef (value_type (vtbl))->target_type ();
  if (vtbl_target != nullptr
      && check_typedef (vtbl_target)->code () == TYPE_CODE_ARRAY)
    entry = value_subscript (value_ind (vtbl), vi);
  else
    entry = value_ind (value_ptradd (vtbl, vi));

  entry_type = check_typedef (value_type (entry));

  if (entry_type->code () == TYPE_CODE_STRUCT)
    {
      /* An entry is {this adjustment, ..., function pointer}: the object
	 moves by the adjustment.  */
      set_value_offset (arg1, value_offset (arg1)
			      + value_as_long (value_field (entry, 0)));

      if (!value_lazy (arg1))
	{
	  set_value_lazy (arg1, 1);
	  value_fetch_lazy (arg1);
	}

      vfn = value_field (entry, 2);
    }
  else if (entry_type->code () == TYPE_CODE_PTR)
    vfn = entry;
  else
    error (_("I'm confused:  virtual function table has bad type"));

  /* The entry is typed as a pointer to the method.  */
  deprecated_set_value_type (vfn,
			     lookup_pointer_type (TYPE_FN_FIELD_TYPE (f, j)));

  *arg1p = arg1;
  return vfn;
}

/* Run-time types.  */

static struct type *
gnuv2_value_rtti_type (struct value *v, int *full, LONGEST *top,
		       int *using_enc)
{
  struct type *known_type;
  struct type *rtti_type;
  CORE_ADDR vtbl;
  struct bound_minimal_symbol minsym;
  char *p;
  const char *linkage_name;
  struct type *btype;
  struct type *known_type_vptr_basetype;
  int known_type_vptr_fieldno;

  if (full)
    *full = 0;
  if (top)
    *top = -1;
  if (using_enc)
    *using_enc = 0;

  /* Only a class with a table pointer field has a run-time type.  */
  known_type = value_type (v);
  known_type = check_typedef (known_type);
  if (known_type->code () != TYPE_CODE_STRUCT)
    return nullptr;

  known_type_vptr_fieldno = get_vptr_fieldno (known_type,
					      &known_type_vptr_basetype);

  if (known_type_vptr_fieldno < 0)
    return nullptr;

  /* The field may be declared by a base.  */
  btype = known_type_vptr_basetype;
  btype = check_typedef (btype);
  if (btype != known_type)
    {
      v = value_cast (btype, v);
      if (using_enc)
	*using_enc = 1;
    }

  /* The table's address names the class through its linkage name.  */
  vtbl = value_as_address (value_field (v, known_type_vptr_fieldno));

  if (vtbl == 0)
    return nullptr;

  minsym = lookup_minimal_symbol_by_pc (vtbl);
  if (minsym.minsym == nullptr
      || (linkage_name = minsym.minsym->linkage_name ()) == nullptr
      || !is_vtable_name (linkage_name))
    return nullptr;

  /* The demangled name is "CLASS virtual table"; the class is its first
     word.  */
  vorn::unique_xmalloc_ptr<char> demangled_name
    = vorn_demangle (linkage_name, DMGL_ANSI | DMGL_PARAMS);
  if (demangled_name == nullptr)
    return nullptr;
  p = strchr (demangled_name.get (), ' ');
  if (p)
    *p = '\0';

  rtti_type = cp_lookup_rtti_type (demangled_name.get (), nullptr);
  if (rtti_type == nullptr)
    return nullptr;

  if (TYPE_N_BASECLASSES (rtti_type) > 1 && full && (*full) != 1)
    {
      if (top)
	*top = rtti_type->field (TYPE_VPTR_FIELDNO (rtti_type)).loc_bitpos ()
	       / 8;
      if (top && ((*top) > 0))
	{
	  if (rtti_type->length () > known_type->length ())
	    {
	      if (full)
		*full = 0;
	    }
	  else
	    {
	      if (full)
		*full = 1;
	    }
	}
    }
  else
    {
      if (full)
	*full = 1;
    }

  return rtti_type;
}

/* Virtual bases.  */

/* Whether field FIELDNO of TYPE is the pointer to the virtual base BASETYPE
   ("_vb" MARKER NAME, or "__vb_" NAME).  */

static int
vb_match (struct type *type, int index, struct type *basetype)
{
  struct type *fieldtype;
  const char *name = type->field (index).name ();
  const char *field_class_name = nullptr;

  if (name == nullptr || *name != '_')
    return 0;
  if (name[1] == 'v' && name[2] == 'b' && is_cplus_marker (name[3]))
    field_class_name = name + 4;
  if (name[1] == '_' && name[2] == 'v' && name[3] == 'b' && name[4] == '_')
    field_class_name = name + 5;

  if (field_class_name == nullptr)
    return 0;

  /* The field must point to the base: the same type, or (for nameless
     copies of a type) one of the same name.  */
  fieldtype = type->field (index).type ();
  if (fieldtype == nullptr
      || fieldtype->code () != TYPE_CODE_PTR)
    return 0;

  if (fieldtype->target_type () == basetype)
    return 1;

  if (basetype->name () != nullptr
      && fieldtype->target_type ()->name () != nullptr
      && strcmp (basetype->name (),
		 fieldtype->target_type ()->name ()) == 0)
    return 1;
  return 0;
}

static int
gnuv2_baseclass_offset (struct type *type, int index,
			const vorn_byte *valaddr, LONGEST embedded_offset,
			CORE_ADDR address, const struct value *val)
{
  struct type *basetype = TYPE_BASECLASS (type, index);

  if (BASETYPE_VIA_VIRTUAL (type, index))
    {
      int i, len = type->num_fields ();
      int n_baseclasses = TYPE_N_BASECLASSES (type);

      /* The base's pointer among the fields.  */
      for (i = n_baseclasses; i < len; i++)
	{
	  if (vb_match (type, i, basetype))
	    {
	      struct type *field_type;
	      LONGEST field_offset;
	      int field_length;
	      CORE_ADDR addr;

	      field_type = check_typedef (type->field (i).type ());
	      field_offset = type->field (i).loc_bitpos () / 8;
	      field_length = field_type->length ();

	      if (!value_bytes_available (val, embedded_offset + field_offset,
					  field_length))
		throw_error (NOT_AVAILABLE_ERROR,
			     _("Virtual baseclass pointer is not available"));

	      addr = unpack_pointer (field_type,
				     valaddr + embedded_offset + field_offset);

	      return addr - (LONGEST) address + embedded_offset;
	    }
	}
      /* Else through the later bases; called directly so that an error
	 is not wrapped twice by the dispatch.  */
      for (i = index + 1; i < n_baseclasses; i++)
	{
	  int boffset =
	    gnuv2_baseclass_offset (type, i, valaddr,
				    embedded_offset, address, val);

	  if (boffset)
	    return boffset;
	}

      error (_("Baseclass offset not found"));
    }

  return TYPE_BASECLASS_BITPOS (type, index) / 8;
}

static void
init_gnuv2_ops ()
{
  gnu_v2_abi_ops.shortname = "gnu-v2";
  gnu_v2_abi_ops.longname = "GNU G++ Version 2 ABI";
  gnu_v2_abi_ops.doc = "G++ Version 2 ABI";
  gnu_v2_abi_ops.is_destructor_name = gnuv2_is_destructor_name;
  gnu_v2_abi_ops.is_constructor_name = gnuv2_is_constructor_name;
  gnu_v2_abi_ops.is_vtable_name = gnuv2_is_vtable_name;
  gnu_v2_abi_ops.is_operator_name = gnuv2_is_operator_name;
  gnu_v2_abi_ops.virtual_fn_field = gnuv2_virtual_fn_field;
  gnu_v2_abi_ops.rtti_type = gnuv2_value_rtti_type;
  gnu_v2_abi_ops.baseclass_offset = gnuv2_baseclass_offset;
}

void _initialize_gnu_v2_abi ();
void
_initialize_gnu_v2_abi ()
{
  init_gnuv2_ops ();
  register_cp_abi (&gnu_v2_abi_ops);
}
