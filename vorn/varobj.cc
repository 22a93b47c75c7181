// Variable objects: the language-independent services their languages'
// operations use.  The machine interface that creates them comes later;
// until then there are no roots.

#include "vorn/defs.h"
#include "vorn/varobj.h"

#include "vorn/ui-file.h"
#include "vorn/valprint.h"
#include "vorn/vorntypes.h"

void
all_root_varobjs (vorn::function_view<void (varobj *var)> func)
{
}

/* Whether VAR is a C++ access pseudo-child: no type and no value.  */

static bool
fake_child_p (const struct varobj *var)
{
  return var->type == nullptr && var->value == nullptr;
}

bool
varobj_default_value_is_changeable_p (const struct varobj *var)
{
  if (fake_child_p (var))
    return false;

  struct type *type = varobj_get_value_type (var);
  switch (type->code ())
    {
    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
    case TYPE_CODE_ARRAY:
      return false;
    default:
      return true;
    }
}

bool
varobj_value_is_changeable_p (const struct varobj *var)
{
  return var->root->lang_ops->value_is_changeable_p (var);
}

struct type *
varobj_get_vorn_type (const struct varobj *var)
{
  return var->type;
}

struct type *
varobj_get_value_type (const struct varobj *var)
{
  struct type *type;

  if (var->value != nullptr)
    type = value_type (var->value.get ());
  else
    type = var->type;

  type = check_typedef (type);
  if (TYPE_IS_REFERENCE (type))
    type = check_typedef (type->target_type ());
  return type;
}

const struct varobj *
varobj_get_path_expr_parent (const struct varobj *var)
{
  const struct varobj *parent = var;

  while (parent->parent != nullptr
	 && !parent->root->lang_ops->is_path_expr_parent (parent))
    parent = parent->parent;
  return parent;
}

std::string
varobj_get_path_expr (const struct varobj *var)
{
  if (var->path_expr.empty ())
    {
      /* A root's path is its expression; a child's comes from its
	 language.  The cache is not part of the object's state.  */
      struct varobj *mutable_var = (struct varobj *) var;
      if (var->parent == nullptr)
	mutable_var->path_expr = var->name;
      else
	mutable_var->path_expr
	  = var->root->lang_ops->path_expr_of_child (var);
    }
  return var->path_expr;
}

std::string
varobj_value_get_print_value (struct value *value,
			      enum varobj_display_formats format,
			      const struct varobj *var)
{
  static const char format_letters[] = { 0, 't', 'd', 'x', 'o', 'z' };

  if (value == nullptr)
    return "";

  string_file stb;
  struct value_print_options opts;
  get_formatted_print_options (&opts, format_letters[format]);
  opts.deref_ref = false;
  opts.raw = true;
  common_val_print (value, &stb, 0, &opts, current_language);
  return stb.release ();
}

bool
varobj_is_anonymous_child (const struct varobj *child)
{
  return (child->name == "<anonymous struct>"
	  || child->name == "<anonymous union>");
}
