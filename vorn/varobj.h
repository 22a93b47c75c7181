// Variable objects: the handles front ends keep on an expression and,
// recursively, on its parts, each with a name, value, type and a path
// expression that evaluates it from scratch.  The per-language parts are
// tables of operations; the machine interface creates and updates them.
#pragma once

#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/value.h"
#include "vornsupport/function-view.h"

struct type;
struct varobj;
struct varobj_root;

/* The formats a variable object's value is shown in.  */
enum varobj_display_formats
{
  FORMAT_NATURAL,
  FORMAT_BINARY,
  FORMAT_DECIMAL,
  FORMAT_HEXADECIMAL,
  FORMAT_OCTAL,
  FORMAT_ZHEXADECIMAL
};

/* What a language supplies for its variable objects.  */
struct lang_varobj_ops
{
  int (*number_of_children) (const struct varobj *);
  std::string (*name_of_variable) (const struct varobj *);
  std::string (*name_of_child) (const struct varobj *parent, int index);
  std::string (*path_expr_of_child) (const struct varobj *child);
  struct value *(*value_of_child) (const struct varobj *parent, int index);
  struct type *(*type_of_child) (const struct varobj *parent, int index);
  std::string (*value_of_variable) (const struct varobj *var,
				    enum varobj_display_formats format);
  bool (*value_is_changeable_p) (const struct varobj *var);
  bool (*value_has_mutated) (const struct varobj *var,
			     struct value *new_value,
			     struct type *new_type);
  bool (*is_path_expr_parent) (const struct varobj *var);
};

/* The root of a tree of variable objects.  */
struct varobj_root
{
  /* The expression's language operations.  */
  const struct lang_varobj_ops *lang_ops = nullptr;
  /* The root variable object.  */
  struct varobj *rootvar = nullptr;
};

/* One variable object.  */
struct varobj
{
  /* The display name: the expression of a root, the part's name of a
     child.  */
  std::string name;

  /* The full path expression, once computed.  */
  std::string path_expr;

  /* The position among the parent's children; -1 for a root.  */
  int index = -1;

  /* Its declared type (null for a C++ access pseudo-child), and its value
     (none when it could not be read).  */
  struct type *type = nullptr;
  value_ref_ptr value;

  /* The number of children, -1 until known.  */
  int num_children = -1;

  struct varobj *parent = nullptr;
  struct varobj_root *root = nullptr;

  /* The format print_value was made in, and that text.  */
  enum varobj_display_formats format = FORMAT_NATURAL;
  std::string print_value;

  /* The value has not been read yet.  */
  bool not_fetched = false;
};

/* Call FUNC with every root variable object.  */
extern void all_root_varobjs (vorn::function_view<void (varobj *var)> func);

/* The C operations, the default of every language, and C++'s.  */
extern const struct lang_varobj_ops c_varobj_ops;
extern const struct lang_varobj_ops cplus_varobj_ops;

/* False for a C++ access pseudo-child; otherwise whether the value is no
   array, structure or union.  */
extern bool varobj_default_value_is_changeable_p (const struct varobj *var);

/* VAR's full path expression, computed once.  */
extern std::string varobj_get_path_expr (const struct varobj *var);

/* The nearest of VAR and its ancestors on which a child's path
   expression may be built.  */
extern const struct varobj *varobj_get_path_expr_parent
  (const struct varobj *var);

/* The type of VAR's value (its stored type without one), typedefs and
   one level of reference removed.  */
extern struct type *varobj_get_value_type (const struct varobj *var);

/* VAR's stored type.  */
extern struct type *varobj_get_vorn_type (const struct varobj *var);

/* The text of VALUE in FORMAT.  */
extern std::string varobj_value_get_print_value
  (struct value *value, enum varobj_display_formats format,
   const struct varobj *var);

/* Whether VAR's value can change, as its language says.  */
extern bool varobj_value_is_changeable_p (const struct varobj *var);

/* Whether CHILD is named "<anonymous struct>" or "<anonymous union>".  */
extern bool varobj_is_anonymous_child (const struct varobj *child);
