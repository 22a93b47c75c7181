// Variable objects: the handles front ends keep on an expression and,
// recursively, on its parts, each with a name, value, type and a path
// expression that evaluates it from scratch.  The per-language parts are
// tables of operations; the machine interface creates and updates them.
#pragma once

#include <string>
#include <vector>

#include "vorn/dcache.h"
#include "vorn/defs.h"
#include "vorn/expression.h"
#include "vorn/frame.h"
#include "vorn/value.h"
#include "vorn/varobj-iter.h"
#include "vornsupport/function-view.h"

struct type;
struct varobj;
struct varobj_root;
struct block;
struct language_defn;
struct objfile;
class process_stratum_target;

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

/* The names of the formats, in their order.  */
extern const char *const varobj_format_string[];

/* The frame a root is created in.  */
enum varobj_type
{
  USE_SPECIFIED_FRAME,
  USE_CURRENT_FRAME,
  USE_SELECTED_FRAME
};

/* What an update found of an object's scope.  */
enum varobj_scope_status
{
  VAROBJ_IN_SCOPE = 0,
  VAROBJ_NOT_IN_SCOPE = 1,
  VAROBJ_INVALID = 2,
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
  /* The root's expression; dropped when an object file it refers to goes
     away.  */
  expression_up exp;

  /* The expression's architecture and language at creation, kept when
     the expression is dropped.  */
  struct vornarch *vornarch = nullptr;
  const struct language_defn *language_defn = nullptr;

  /* The innermost block the expression depends on; null for a global or
     floating root.  */
  const struct block *valid_block = nullptr;

  /* The frame, thread and lane a frame-bound root was made in; thread 0
     and lane -1 when none was recorded.  */
  struct frame_id frame = null_frame_id;
  int thread_id = 0;
  int lane = -1;

  /* Evaluated anew in the selected frame at each update.  */
  bool floating = false;

  /* False once the expression or its block went away.  */
  bool is_valid = true;

  /* Neither floating nor bound to a block.  */
  bool global = false;

  /* The expression's language operations.  */
  const struct lang_varobj_ops *lang_ops = nullptr;
  /* The root variable object.  */
  struct varobj *rootvar = nullptr;
};

/* A Python object, for the visualizers.  */
struct _object;

/* What the client chose and a pretty-printer gives of an object.  Without
   the scripting layer no object has a printer.  */
struct varobj_dynamic
{
  /* The client listed the children at least once.  */
  bool children_requested = false;

  /* The visualizer constructor the client chose; Python's None for no
     printer at all, not even the default one; null for no choice.  */
  struct _object *constructor = nullptr;

  /* The printer in force: an object is dynamic exactly while it has
     one.  */
  struct _object *pretty_printer = nullptr;

  /* The printer's children iterator, kept between listings.  */
  std::unique_ptr<varobj_iter> child_iter;

  /* An item read ahead from the iterator, not yet made a child.  */
  std::unique_ptr<varobj_item> saved_item;
};

/* Where and at which state epoch an update found an object's value by a
   pure evaluation; epoch 0 for none.  */
struct varobj_pure_update
{
  unsigned long long epoch = 0;
  unsigned int frame_cache_generation = 0;
  process_stratum_target *proc_target = nullptr;
  ptid_t ptid = null_ptid;
  int lane = -1;
  /* The selected frame, as save_selected_frame gives it.  */
  struct frame_id frame = null_frame_id;
  int frame_level = -1;
  const struct language_defn *language = nullptr;
  /* Whether the value was still unread.  A value read since holds bytes
     of a later time than the evaluation, which a new one may not find.  */
  bool value_lazy = false;
  /* Which value of the parent (of the class, under an access
     pseudo-child) a child was read from, and whether it was unread
     then.  */
  unsigned long long parent_value_serial = 0;
  bool parent_value_lazy = false;
};

/* One variable object.  */
struct varobj
{
  /* The display name: the expression of a root, the part's name of a
     child.  */
  std::string name;

  /* The full path expression, once computed.  */
  std::string path_expr;

  /* The name in the registry; empty for a temporary object.  */
  std::string obj_name;

  /* The position among the parent's children; -1 for a root.  */
  int index = -1;

  /* Its declared type (null for a C++ access pseudo-child), and its value
     (none when it could not be read).  */
  struct type *type = nullptr;
  value_ref_ptr value;

  /* The number of children, -1 until known.  */
  int num_children = -1;

  struct varobj *parent = nullptr;

  /* One slot per child index; null while not created, or after the
     child was deleted by itself.  */
  std::vector<varobj *> children;

  struct varobj_root *root = nullptr;

  /* The format print_value was made in, and that text.  */
  enum varobj_display_formats format = FORMAT_NATURAL;

  /* An assignment changed the value since the last update.  */
  bool updated = false;

  std::string print_value;

  /* What print_value was made under, for an update to keep it when the
     value has not changed: a generation of the settings (0 for none),
     the language and the format.  */
  unsigned int print_generation = 0;
  const struct language_defn *print_language = nullptr;
  enum varobj_display_formats print_format = FORMAT_NATURAL;

  /* Which value is installed: a count that moves on with each new one,
     over all objects.  */
  unsigned long long value_serial = 0;

  /* The last update's value needs no new evaluation while this holds
     and its reads of memory outside the stack give the same bytes: an
     evaluation would find the same.  */
  varobj_pure_update pure;
  evaluation_reads pure_reads;

  /* Set and cleared by the client.  */
  bool frozen = false;

  /* The value has not been read yet.  */
  bool not_fetched = false;

  /* The window of children updates report; -1 and -1 mean all.  */
  int from = -1;
  int to = -1;

  varobj_dynamic dynamic;
};

/* One object an update reports.  */
struct varobj_update_result
{
  varobj_update_result (struct varobj *varobj_,
			varobj_scope_status status_ = VAROBJ_IN_SCOPE)
    : varobj (varobj_), status (status_)
  {
  }

  struct varobj *varobj;
  bool type_changed = false;
  bool children_changed = false;
  bool changed = false;
  enum varobj_scope_status status;
  /* The new value is installed already.  */
  bool value_installed = false;
  /* Children this update created.  */
  std::vector<struct varobj *> newobj;
};

/* "set debug varobj".  */
extern unsigned int varobjdebug;

/* Creation, lookup and deletion.  */

/* A root object on EXPRESSION in the frame TYPE chooses (FRAME is the
   frame address for USE_SPECIFIED_FRAME), installed as OBJNAME when not
   null; null when the expression cannot be parsed or names a type.  */
extern struct varobj *varobj_create (const char *objname,
				     const char *expression, CORE_ADDR frame,
				     enum varobj_type type);

/* A fresh name "varN".  */
extern std::string varobj_gen_name ();

/* The installed object OBJNAME, or an error.  */
extern struct varobj *varobj_get_handle (const char *objname);

/* Delete VAR's descendants, and VAR unless ONLY_CHILDREN; the number of
   named objects deleted.  */
extern int varobj_delete (struct varobj *var, bool only_children);

/* Accessors.  */

extern const std::string &varobj_get_objname (const struct varobj *var);
extern std::string varobj_get_expression (const struct varobj *var);
extern enum varobj_display_formats varobj_get_display_format
  (const struct varobj *var);
extern enum varobj_display_formats varobj_set_display_format
  (struct varobj *var, enum varobj_display_formats format);
extern std::string varobj_get_type (struct varobj *var);
extern const struct language_defn *varobj_get_language
  (const struct varobj *var);
extern int varobj_get_thread_id (const struct varobj *var);
extern int varobj_get_lane (const struct varobj *var);
extern void varobj_set_frozen (struct varobj *var, bool frozen);
extern bool varobj_get_frozen (const struct varobj *var);
extern bool varobj_floating_p (const struct varobj *var);
extern bool varobj_is_dynamic_p (const struct varobj *var);
extern vorn::unique_xmalloc_ptr<char> varobj_get_display_hint
  (const struct varobj *var);
extern int varobj_get_attributes (const struct varobj *var);
extern bool varobj_editable_p (const struct varobj *var);

/* The display string of VAR, in its own format or in FORMAT.  */
extern std::string varobj_get_value (struct varobj *var);
extern std::string varobj_get_formatted_value
  (struct varobj *var, enum varobj_display_formats format);

/* Assign the value of EXPRESSION to VAR; whether it was done.  */
extern bool varobj_set_value (struct varobj *var, const char *expression);

/* Children.  */

extern int varobj_get_num_children (struct varobj *var);
extern const std::vector<varobj *> &varobj_list_children (struct varobj *var,
							  int *from,
							  int *to);
extern void varobj_restrict_range (const std::vector<varobj *> &children,
				   int *from, int *to);
extern bool varobj_has_more (const struct varobj *var, int to);
extern void varobj_set_child_range (struct varobj *var, int from, int to);
extern void varobj_get_child_range (const struct varobj *var, int *from,
				    int *to);

/* Set the visualizer from the text of a scripting-layer expression.  */
extern void varobj_set_visualizer (struct varobj *var,
				   const char *visualizer);

/* Update *VARP (replaced when a floating root changes type); the objects
   that changed.  IS_EXPLICIT when the client named the object.  */
extern std::vector<varobj_update_result> varobj_update (struct varobj **varp,
							bool is_explicit);

/* Re-create the invalid global roots after a new main symbol file.  */
extern void varobj_re_set ();

/* Turn on pretty-printing of variable objects.  */
extern void varobj_enable_pretty_printing ();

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

/* VAR's value, its language's display, in FORMAT's print options.  */
extern void varobj_formatted_print_options (struct value_print_options *opts,
					    enum varobj_display_formats format);

/* The text of VALUE in FORMAT.  */
extern std::string varobj_value_get_print_value
  (struct value *value, enum varobj_display_formats format,
   const struct varobj *var);

/* Whether VAR's value can change, as its language says.  */
extern bool varobj_value_is_changeable_p (const struct varobj *var);

/* Always true: any object's path expression can prefix its children's.  */
extern bool varobj_default_is_path_expr_parent (const struct varobj *var);

/* Whether CHILD is named "<anonymous struct>" or "<anonymous union>".  */
extern bool varobj_is_anonymous_child (const struct varobj *child);
