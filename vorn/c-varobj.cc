// The C and C++ operations of variable objects: the children of arrays,
// structures, unions and pointers, their names, values, types and path
// expressions; in C++ the children of a class are its bases and one
// pseudo-child per access level.

#include "vorn/defs.h"

#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/varobj.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* Whether VAR is a C++ access pseudo-child.  */

static bool
varobj_is_fake_child (const struct varobj *var)
{
  return var->type == nullptr && var->value == nullptr;
}

/* The value FETCH gives, or null when reading it fails: a child that
   cannot be read is shown without a value.  */

template<typename F>
static struct value *
value_or_null (F fetch)
{
  try
    {
      return fetch ();
    }
  catch (const vorn_exception_error &)
    {
      return nullptr;
    }
}

/* Prepare a parent for child access: typedefs are stripped, and a pointer
   to a structure or union stands for the object it points to (*WAS_PTR
   says so).  With LOOKUP_ACTUAL_TYPE the value's run-time type is
   used.  */

static void
adjust_value_for_child_access (struct value **value, struct type **type,
			       int *was_ptr, bool lookup_actual_type)
{
  vorn_assert (type && *type);

  if (was_ptr)
    *was_ptr = 0;

  *type = check_typedef (*type);

  /* Callers strip references first.  */
  vorn_assert (!TYPE_IS_REFERENCE (*type));

  if ((*type)->code () == TYPE_CODE_PTR)
    {
      struct type *target_type = check_typedef ((*type)->target_type ());
      if (target_type->code () == TYPE_CODE_STRUCT
	  || target_type->code () == TYPE_CODE_UNION)
	{
	  if (value && *value)
	    *value = value_or_null ([&] { return value_ind (*value); });
	  *type = target_type;
	  if (was_ptr)
	    *was_ptr = 1;
	}
    }

  if (lookup_actual_type && value != nullptr && *value != nullptr)
    {
      int real_type_found = 0;
      struct type *enclosing_type
	= value_actual_type (*value, 1, &real_type_found);
      if (real_type_found)
	{
	  *type = enclosing_type;
	  *value = value_cast (enclosing_type, *value);
	}
    }
}

/* Whether TYPE is an anonymous structure or union.  */

static bool
is_anonymous_aggregate (struct type *type)
{
  return ((type->code () == TYPE_CODE_STRUCT
	   || type->code () == TYPE_CODE_UNION)
	  && type->name () == nullptr);
}

/* The name of an unnamed member of TYPE.  */

static const char *
anonymous_member_name (struct type *type)
{
  return (type->code () == TYPE_CODE_STRUCT
	  ? "<anonymous struct>" : "<anonymous union>");
}

static bool
c_is_path_expr_parent (const struct varobj *var)
{
  if (varobj_is_fake_child (var))
    return false;

  struct type *type = varobj_get_vorn_type (var);

  /* Only anonymous structures and unions are in question.  */
  if (!is_anonymous_aggregate (type))
    return true;

  const struct varobj *parent = var->parent;
  while (parent != nullptr && varobj_is_fake_child (parent))
    parent = parent->parent;
  if (parent == nullptr)
    return false;

  struct value *parent_value = parent->value.get ();
  struct type *parent_type = varobj_get_value_type (parent);
  adjust_value_for_child_access (&parent_value, &parent_type, nullptr,
				 false);

  if (parent_type->code () != TYPE_CODE_STRUCT
      && parent_type->code () != TYPE_CODE_UNION)
    return false;

  vorn_assert (var->index < parent_type->num_fields ());
  const char *field_name = parent_type->field (var->index).name ();
  return field_name != nullptr && *field_name != '\0';
}

static int
c_number_of_children (const struct varobj *var)
{
  struct type *type = varobj_get_value_type (var);
  int children = 0;
  struct type *target;

  adjust_value_for_child_access (nullptr, &type, nullptr, false);
  target = (type->target_type () != nullptr
	    ? check_typedef (type->target_type ()) : nullptr);

  switch (type->code ())
    {
    case TYPE_CODE_ARRAY:
      if (type->length () > 0 && target->length () > 0
	  && type->bounds ()->high.kind () != PROP_UNDEFINED)
	children = type->length () / target->length ();
      else
	/* An array of unknown extent shows no children.  */
	children = 0;
      break;

    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
      children = type->num_fields ();
      break;

    case TYPE_CODE_PTR:
      /* Pointers to functions and to void have nothing to look into.  */
      if (target->code () == TYPE_CODE_FUNC
	  || target->code () == TYPE_CODE_VOID)
	children = 0;
      else
	children = 1;
      break;

    default:
      children = 0;
      break;
    }

  return children;
}

static std::string
c_name_of_variable (const struct varobj *parent)
{
  return parent->name;
}

/* The value of field INDEX of the structure or union VALUE, or null when
   it cannot be read.  */

static struct value *
value_struct_element_index (struct value *value, int type_index)
{
  struct type *type = check_typedef (value_type (value));

  vorn_assert (type->code () == TYPE_CODE_STRUCT
	       || type->code () == TYPE_CODE_UNION);

  return value_or_null ([&]
    {
      if (field_is_static (&type->field (type_index)))
	return value_static_field (type, type_index);
      return value_primitive_field (value, 0, type_index, type);
    });
}

/* Compute the asked-for parts of child INDEX of PARENT: its name, value,
   type and path expression.  */

static void
c_describe_child (const struct varobj *parent, int index,
		  std::string *cname, struct value **cvalue,
		  struct type **ctype, std::string *cfull_expression)
{
  struct value *value = parent->value.get ();
  struct type *type = varobj_get_value_type (parent);
  std::string parent_expression;
  int was_ptr;

  if (cname)
    *cname = std::string ();
  if (cvalue)
    *cvalue = nullptr;
  if (ctype)
    *ctype = nullptr;
  if (cfull_expression)
    {
      *cfull_expression = std::string ();
      parent_expression
	= varobj_get_path_expr (varobj_get_path_expr_parent (parent));
    }
  adjust_value_for_child_access (&value, &type, &was_ptr, false);

  switch (type->code ())
    {
    case TYPE_CODE_ARRAY:
      {
	LONGEST real_index
	  = index + type->bounds ()->low.const_val ();

	if (cname)
	  *cname = plongest (real_index);

	if (cvalue && value)
	  *cvalue = value_or_null ([&]
	    { return value_subscript (value, real_index); });

	if (ctype)
	  *ctype = check_typedef (type->target_type ());

	if (cfull_expression)
	  *cfull_expression = string_printf ("(%s)[%s]",
					     parent_expression.c_str (),
					     plongest (real_index));
      }
      break;

    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
      {
	const char *field_name;

	field_name = type->field (index).name ();
	if (cname)
	  {
	    if (field_name == nullptr || *field_name == '\0')
	      *cname = anonymous_member_name (type->field (index).type ());
	    else
	      *cname = field_name;
	  }

	if (cfull_expression)
	  {
	    const char *join = was_ptr ? "->" : ".";

	    /* An unnamed member has no path of its own.  */
	    if (field_name != nullptr && *field_name != '\0')
	      *cfull_expression = string_printf ("(%s)%s%s",
						 parent_expression.c_str (),
						 join, field_name);
	  }

	if (cvalue && value)
	  *cvalue = value_struct_element_index (value, index);

	if (ctype)
	  *ctype = type->field (index).type ();
      }
      break;

    case TYPE_CODE_PTR:
      if (cname)
	*cname = string_printf ("*%s", parent->name.c_str ());

      if (cvalue && value)
	*cvalue = value_or_null ([&] { return value_ind (value); });

      /* The declared target type, typedefs kept.  */
      if (ctype)
	*ctype = type->target_type ();

      if (cfull_expression)
	*cfull_expression = string_printf ("*(%s)",
					   parent_expression.c_str ());
      break;

    default:
      if (cname)
	*cname = "???";
      if (cfull_expression)
	*cfull_expression = "???";
      break;
    }
}

/* The accessors of one result of a language's describe function.  */

typedef void describe_child_ftype (const struct varobj *parent, int index,
				   std::string *cname, struct value **cvalue,
				   struct type **ctype,
				   std::string *cfull_expression);

template<describe_child_ftype *describe>
static std::string
name_of_child (const struct varobj *parent, int index)
{
  std::string name;
  describe (parent, index, &name, nullptr, nullptr, nullptr);
  return name;
}

template<describe_child_ftype *describe>
static std::string
path_expr_of_child (const struct varobj *child)
{
  std::string path_expr;
  describe (child->parent, child->index, nullptr, nullptr, nullptr,
	    &path_expr);
  return path_expr;
}

template<describe_child_ftype *describe>
static struct value *
value_of_child (const struct varobj *parent, int index)
{
  struct value *value = nullptr;
  describe (parent, index, nullptr, &value, nullptr, nullptr);
  return value;
}

template<describe_child_ftype *describe>
static struct type *
type_of_child (const struct varobj *parent, int index)
{
  struct type *type = nullptr;
  describe (parent, index, nullptr, nullptr, &type, nullptr);
  return type;
}

static std::string
c_value_of_variable (const struct varobj *var,
		     enum varobj_display_formats format)
{
  /* Through every level of reference.  */
  struct type *type = check_typedef (var->type);
  while (TYPE_IS_REFERENCE (type))
    type = check_typedef (type->target_type ());

  switch (type->code ())
    {
    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
      return "{...}";

    case TYPE_CODE_ARRAY:
      return string_printf ("[%d]", var->num_children);

    default:
      {
	if (var->value == nullptr)
	  {
	    /* A value that could not be read shows nothing.  */
	    return std::string ();
	  }

	if (var->not_fetched && value_lazy (var->value.get ()))
	  /* Frozen and never read: nothing to show yet.  */
	  return std::string ();

	vorn_assert (varobj_value_is_changeable_p (var));
	vorn_assert (!value_lazy (var->value.get ()));

	/* The text made in the varobj's own format is kept.  */
	if (format == var->format)
	  return var->print_value;
	return varobj_value_get_print_value (var->value.get (), format, var);
      }
    }
}

/* C++.  */

/* The access of field INDEX of TYPE.  */

enum accessibility
{
  public_field,
  private_field,
  protected_field
};

static enum accessibility
field_access (struct type *type, int index)
{
  if (TYPE_FIELD_PROTECTED (type, index))
    return protected_field;
  if (TYPE_FIELD_PRIVATE (type, index))
    return private_field;
  return public_field;
}

/* Whether field INDEX of TYPE is listed: not the class's own
   virtual-table pointer, not artificial.  */

static bool
listed_field_p (struct type *type, int index)
{
  struct type *basetype = nullptr;
  int vptr_fieldno = get_vptr_fieldno (type, &basetype);

  if (type == basetype && index == vptr_fieldno)
    return false;
  return !type->field (index).is_artificial ();
}

/* The number of listed fields of TYPE of each access.  */

static void
cplus_class_num_children (struct type *type, int children[3])
{
  children[public_field] = 0;
  children[private_field] = 0;
  children[protected_field] = 0;

  for (int i = TYPE_N_BASECLASSES (type); i < type->num_fields (); i++)
    if (listed_field_p (type, i))
      children[field_access (type, i)]++;
}

/* Whether children of VAR show the run-time type of what it points
   to.  */

static bool
lookup_dynamic_type_p (const struct varobj *var)
{
  struct value_print_options opts;
  get_user_print_options (&opts);
  if (!opts.objectprint)
    return false;

  enum type_code code = varobj_get_vorn_type (var)->code ();
  return code == TYPE_CODE_PTR || TYPE_IS_REFERENCE (var->type);
}

static int
cplus_number_of_children (const struct varobj *var)
{
  struct value *value = nullptr;
  struct type *type;
  int children, dont_know;
  int lookup_actual_type = 0;

  dont_know = 1;
  children = 0;

  if (!varobj_is_fake_child (var))
    {
      type = varobj_get_value_type (var);
      value = var->value.get ();
      lookup_actual_type = lookup_dynamic_type_p (var);
      adjust_value_for_child_access (&value, &type, nullptr,
				     lookup_actual_type);

      if (((type->code ()) == TYPE_CODE_STRUCT)
	  || ((type->code ()) == TYPE_CODE_UNION))
	{
	  int kids[3];

	  cplus_class_num_children (type, kids);
	  for (int level : { public_field, private_field, protected_field })
	    if (kids[level] != 0)
	      children++;

	  children += TYPE_N_BASECLASSES (type);
	  dont_know = 0;
	}
    }
  else
    {
      int kids[3];

      type = varobj_get_value_type (var->parent);
      value = var->parent->value.get ();
      lookup_actual_type = lookup_dynamic_type_p (var->parent);
      adjust_value_for_child_access (&value, &type, nullptr,
				     lookup_actual_type);

      cplus_class_num_children (type, kids);
      if (var->name == "public")
	children = kids[public_field];
      else if (var->name == "private")
	children = kids[private_field];
      else
	children = kids[protected_field];
      dont_know = 0;
    }

  if (dont_know)
    children = c_number_of_children (var);

  return children;
}

static std::string
cplus_name_of_variable (const struct varobj *parent)
{
  return c_name_of_variable (parent);
}

static void
cplus_describe_child (const struct varobj *parent, int index,
		      std::string *cname, struct value **cvalue,
		      struct type **ctype, std::string *cfull_expression)
{
  struct value *value;
  struct type *type;
  int was_ptr;
  int lookup_actual_type = 0;
  const char *parent_expression = nullptr;
  std::string parent_expression_holder;
  const struct varobj *var;

  if (cname)
    *cname = std::string ();
  if (cvalue)
    *cvalue = nullptr;
  if (ctype)
    *ctype = nullptr;
  if (cfull_expression)
    *cfull_expression = std::string ();

  /* A pseudo-child stands for its class's value.  */
  var = (varobj_is_fake_child (parent)) ? parent->parent : parent;
  lookup_actual_type = lookup_dynamic_type_p (var);
  value = var->value.get ();
  type = varobj_get_value_type (var);
  if (cfull_expression)
    {
      parent_expression_holder
	= varobj_get_path_expr (varobj_get_path_expr_parent (var));
      parent_expression = parent_expression_holder.c_str ();
    }
  adjust_value_for_child_access (&value, &type, &was_ptr,
				 lookup_actual_type);

  if (type->code () != TYPE_CODE_STRUCT && type->code () != TYPE_CODE_UNION)
    {
      c_describe_child (parent, index, cname, cvalue, ctype,
			cfull_expression);
      return;
    }

  const char *join = was_ptr ? "->" : ".";

  if (varobj_is_fake_child (parent))
    {
      /* The INDEX-th listed field of the access the pseudo-child names.  */
      enum accessibility acc
	= (parent->name == "private" ? private_field
	   : parent->name == "protected" ? protected_field : public_field);

      int type_index = TYPE_N_BASECLASSES (type);
      for (; type_index < type->num_fields (); ++type_index)
	{
	  if (!listed_field_p (type, type_index)
	      || field_access (type, type_index) != acc)
	    continue;
	  if (index == 0)
	    break;
	  --index;
	}
      vorn_assert (type_index < type->num_fields ());

      const char *field_name = type->field (type_index).name ();
      bool named = field_name != nullptr && *field_name != '\0';

      if (cname)
	{
	  if (named)
	    *cname = field_name;
	  else if (is_anonymous_aggregate (type->field (type_index).type ())
		   || type->field (type_index).type ()->code ()
		      == TYPE_CODE_STRUCT
		   || type->field (type_index).type ()->code ()
		      == TYPE_CODE_UNION)
	    *cname = anonymous_member_name (type->field (type_index).type ());
	}

      if (cfull_expression && named)
	*cfull_expression = string_printf ("((%s)%s%s)", parent_expression,
					   join, field_name);

      if (cvalue && value)
	*cvalue = value_struct_element_index (value, type_index);

      if (ctype)
	*ctype = type->field (type_index).type ();
    }
  else if (index < TYPE_N_BASECLASSES (type))
    {
      /* A base class.  */
      if (cname)
	*cname = type->field (index).name ();

      if (cvalue && value)
	*cvalue = value_cast (type->field (index).type (), value);

      if (ctype)
	*ctype = type->field (index).type ();

      if (cfull_expression)
	{
	  const char *ptr = was_ptr ? "*" : "";

	  /* "class" keeps the base's name from reading as a constructor
	     in the class's scope.  */
	  *cfull_expression = string_printf ("(%s(class %s%s) %s)",
					     ptr,
					     type->field (index).name (),
					     ptr,
					     parent_expression);
	}
    }
  else
    {
      /* An access pseudo-child, in the order public, private,
	 protected, leaving out empty levels.  */
      const char *access = nullptr;
      int children[3];
      cplus_class_num_children (type, children);

      index -= TYPE_N_BASECLASSES (type);
      switch (index)
	{
	case 0:
	  if (children[public_field] > 0)
	    access = "public";
	  else if (children[private_field] > 0)
	    access = "private";
	  else
	    access = "protected";
	  break;
	case 1:
	  if (children[public_field] > 0)
	    {
	      if (children[private_field] > 0)
		access = "private";
	      else
		access = "protected";
	    }
	  else if (children[private_field] > 0)
	    access = "protected";
	  break;
	case 2:
	  access = "protected";
	  break;
	default:
	  break;
	}

      vorn_assert (access);
      if (cname)
	*cname = access;
    }
}

static std::string
cplus_value_of_variable (const struct varobj *var,
			 enum varobj_display_formats format)
{
  if (varobj_is_fake_child (var))
    return std::string ();

  return c_value_of_variable (var, format);
}

const struct lang_varobj_ops c_varobj_ops =
{
  c_number_of_children,
  c_name_of_variable,
  name_of_child<c_describe_child>,
  path_expr_of_child<c_describe_child>,
  value_of_child<c_describe_child>,
  type_of_child<c_describe_child>,
  c_value_of_variable,
  varobj_default_value_is_changeable_p,
  nullptr,
  c_is_path_expr_parent,
};

const struct lang_varobj_ops cplus_varobj_ops =
{
  cplus_number_of_children,
  cplus_name_of_variable,
  name_of_child<cplus_describe_child>,
  path_expr_of_child<cplus_describe_child>,
  value_of_child<cplus_describe_child>,
  type_of_child<cplus_describe_child>,
  cplus_value_of_variable,
  varobj_default_value_is_changeable_p,
  nullptr,
  c_is_path_expr_parent,
};
