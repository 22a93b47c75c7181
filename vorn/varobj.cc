// Variable objects: the registry of named objects and their roots,
// creation of roots from expressions and frames, the installation and
// display of values, children, updates after stops, assignment, and the
// invalidation and re-creation of roots when object files change.

#include "vorn/defs.h"
#include "vorn/varobj.h"

#include <list>
#include <unordered_map>

#include "vorn/block.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-setshow.h"
#include "vorn/command.h"
#include "vorn/dcache.h"
#include "vorn/expression.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/thread.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/scoped_restore.h"

#if HAVE_PYTHON
#include "vorn/python/py-varobj.h"
#endif

const char *const varobj_format_string[] =
  { "natural", "binary", "decimal", "hexadecimal", "octal",
    "zero-hexadecimal" };

/* The print-format letter of each format.  */
static const char format_code[] = { 0, 't', 'd', 'x', 'o', 'z' };

/* "set debug varobj".  */
unsigned int varobjdebug = 0;

/* Set by -enable-pretty-printing.  */
static bool pretty_printing = false;

/* The installed objects by name, roots and children alike.  */
static std::unordered_map<std::string, varobj *> varobj_table;

/* The roots, most recently installed first.  */
static std::list<struct varobj_root *> rootlist;

/* The counter of generated names.  */
static int varobj_name_counter = 0;

/* Records.  */

static bool
is_root_p (const struct varobj *var)
{
  return var->root->rootvar == var;
}

/* Whether VAR is a C++ access pseudo-child: neither type nor value.  */
static bool
fake_child_p (const struct varobj *var)
{
  return var->type == nullptr && var->value == nullptr;
}

/* A new object with no root yet.  */
static struct varobj *
new_variable ()
{
  return new varobj ();
}

/* A new root object with its root record.  */
static struct varobj *
new_root_variable ()
{
  struct varobj *var = new_variable ();
  var->root = new varobj_root ();
  var->root->rootvar = nullptr;
  return var;
}

/* Destroy VAR, and its root record when it is a root.  */
static void
free_variable (struct varobj *var)
{
#if HAVE_PYTHON
  vornpy_varobj_release (var);
#endif

  if (var->root != nullptr && is_root_p (var))
    delete var->root;
  delete var;
}

/* Registry.  */

/* Put VAR in the registry under its name; the root record of a root
   goes to the front of the root list.  */
static void
install_variable (struct varobj *var)
{
  if (varobj_table.find (var->obj_name) != varobj_table.end ())
    error (_("Duplicate variable object name"));

  varobj_table[var->obj_name] = var;

  if (is_root_p (var))
    rootlist.push_front (var->root);
}

/* Take VAR out of the registry, and its root out of the root list.  */
static void
uninstall_variable (struct varobj *var)
{
  varobj_table.erase (var->obj_name);

  if (varobjdebug)
    vorn_printf (vorn_stdlog, "Deleting %s\n", var->obj_name.c_str ());

  if (is_root_p (var))
    rootlist.remove (var->root);
}

std::string
varobj_gen_name ()
{
  varobj_name_counter++;
  return string_printf ("var%d", varobj_name_counter);
}

struct varobj *
varobj_get_handle (const char *objname)
{
  auto it = varobj_table.find (objname);
  if (it == varobj_table.end ())
    error (_("Variable object not found"));
  return it->second;
}

/* Deletion.  */

/* Delete VAR's children and, unless ONLY_CHILDREN, VAR itself;
   REMOVE_FROM_PARENT leaves a null in the parent's slot.  */
static void
delete_variable_1 (int *delcountp, struct varobj *var, bool only_children,
		   bool remove_from_parent)
{
  /* Each subtree goes before its own root.  */
  for (varobj *child : var->children)
    if (child != nullptr)
      delete_variable_1 (delcountp, child, false, false);
  var->children.clear ();

  if (only_children)
    return;

  if (!var->obj_name.empty ())
    {
      *delcountp = *delcountp + 1;
      uninstall_variable (var);
    }

  if (remove_from_parent && var->parent != nullptr
      && var->index >= 0
      && (size_t) var->index < var->parent->children.size ())
    var->parent->children[var->index] = nullptr;

  free_variable (var);
}

int
varobj_delete (struct varobj *var, bool only_children)
{
  int delcount = 0;

  delete_variable_1 (&delcount, var, only_children, true);

  return delcount;
}

/* Values.  */

void
varobj_formatted_print_options (struct value_print_options *opts,
				enum varobj_display_formats format)
{
  get_formatted_print_options (opts, format_code[format]);
  opts->deref_ref = false;
  opts->raw = !pretty_printing;
}

std::string
varobj_value_get_print_value (struct value *value,
			      enum varobj_display_formats format,
			      const struct varobj *var)
{
  if (value == nullptr)
    return "";

  string_file stb;
  struct value_print_options opts;
  varobj_formatted_print_options (&opts, format);

#if HAVE_PYTHON
  std::string printed;
  if (vornpy_varobj_print_value (var, &value, &opts, &printed))
    return printed;
#endif

  common_val_print (value, &stb, 0, &opts, current_language);
  return stb.release ();
}

/* Whether VALUE, new for VAR, prints as VAR's present value did: text
   made from the same bytes of the same scalar type, in the same format,
   language and settings, and with no printer of an extension language
   that could show anything.  */
static bool
prints_as_before (const struct varobj *var, struct value *value)
{
  const struct value *old = var->value.get ();
  if (old == nullptr || value_lazy (old) || pretty_printing
      || var->print_generation != settings_generation ()
      || var->print_language != current_language
      || var->print_format != var->format
      || value_type (old) != value_type (value)
      || value_bitpos (old) != value_bitpos (value)
      || value_bitsize (old) != value_bitsize (value))
    return false;

  /* Pointers may print what they point to, or a symbol.  */
  struct type *type = check_typedef (value_type (value));
  switch (type->code ())
    {
    case TYPE_CODE_INT:
    case TYPE_CODE_CHAR:
    case TYPE_CODE_BOOL:
    case TYPE_CODE_FLT:
    case TYPE_CODE_ENUM:
      break;
    default:
      return false;
    }
  return value_contents_eq (old, 0, value, 0, type->length ());
}

/* Whether VAR or an ancestor is frozen.  */
static bool
frozen_in_ancestry (const struct varobj *var)
{
  for (const struct varobj *v = var; v != nullptr; v = v->parent)
    if (v->frozen)
      return true;
  return false;
}

/* Read the lazy VALUE of VAR in the thread and lane its root was made in;
   null when that thread is gone or the read fails.  */
static struct value *
fetch_value_in_context (struct varobj *var, struct value *value)
{
  try
    {
      int thread_id = var->root->thread_id;

      if (thread_id >= 1)
	{
	  thread_info *thr = find_thread_global_id (thread_id);
	  if (thr == nullptr)
	    return nullptr;

	  /* An update reads its roots with their thread and lane current
	     already.  */
	  if (is_current_thread (thr)
	      && (var->root->lane == -1
		  || thr->current_simd_lane () == var->root->lane))
	    {
	      value_fetch_lazy (value);
	      return value;
	    }

	  scoped_restore_current_thread restore_thread;
	  switch_to_thread (thr);
	  vorn::optional<scoped_restore_current_simd_lane> restore_lane;
	  if (var->root->lane != -1)
	    {
	      restore_lane.emplace (thr);
	      thr->set_current_simd_lane (var->root->lane);
	    }
	  value_fetch_lazy (value);
	}
      else
	value_fetch_lazy (value);
    }
  catch (const vorn_exception_error &)
    {
      note_impure_evaluation ();
      return nullptr;
    }
  return value;
}

/* The serial number of the value installed last, over all objects.  */
static unsigned long long value_serial_count = 0;

/* Install VALUE as VAR's value; whether VAR changed.  INITIAL for the
   first value, which is compared with nothing.  */
static bool
install_new_value (struct varobj *var, struct value *value, bool initial)
{
  bool changeable;
  bool need_to_fetch;
  bool changed = false;
  bool intentionally_not_fetched = false;

  /* Only pseudo-children have no type.  */
  vorn_assert (var->type != nullptr || fake_child_p (var));

  /* An object with a printer always is: the printer may show anything.  */
  changeable = (varobj_value_is_changeable_p (var)
		|| var->dynamic.pretty_printer != nullptr);

  need_to_fetch = changeable;

  /* A union's members are read through one value; read it.  */
  if (var->type != nullptr
      && check_typedef (var->type)->code () == TYPE_CODE_UNION)
    need_to_fetch = true;

  if (value != nullptr)
    value = coerce_ref (value);

  if (need_to_fetch && value != nullptr && value_lazy (value))
    {
      if (initial && frozen_in_ancestry (var))
	intentionally_not_fetched = true;
      else
	value = fetch_value_in_context (var, value);
    }

  std::string print_value;
  bool printed = false;
  if (value != nullptr && !value_lazy (value)
      && var->dynamic.pretty_printer == nullptr)
    {
      if (!initial && prints_as_before (var, value))
	print_value = var->print_value;
      else
	print_value = varobj_value_get_print_value (value, var->format, var);
      printed = true;
    }

  if (!initial && changeable)
    {
      if (var->updated)
	changed = true;
      else if (var->dynamic.pretty_printer == nullptr)
	{
	  if (var->not_fetched && var->value != nullptr
	      && value_lazy (var->value.get ()))
	    changed = true;
	  else if (var->value == nullptr && value == nullptr)
	    ;
	  else if (var->value == nullptr || value == nullptr)
	    changed = true;
	  else
	    {
	      vorn_assert (!value_lazy (var->value.get ()));
	      vorn_assert (!value_lazy (value));

	      if (var->print_value != print_value)
		changed = true;
	    }
	}
    }

  /* Coming into scope or going out of it is a change of anything.  */
  if (!initial && !changeable)
    {
      if ((var->value == nullptr) != (value == nullptr))
	changed = true;
    }

  var->value = value != nullptr ? release_value (value) : value_ref_ptr ();
  var->value_serial = ++value_serial_count;
  var->not_fetched = (value != nullptr && value_lazy (value)
		      && intentionally_not_fetched);
  var->updated = false;

#if HAVE_PYTHON
  /* The printer follows the value: the client's constructor builds it
     again, or the default one is looked up.  */
  vornpy_varobj_update_visualizer (var, pretty_printing);
#endif

  if (var->dynamic.pretty_printer != nullptr)
    {
      print_value = varobj_value_get_print_value (var->value.get (),
						  var->format, var);
      if (var->print_value != print_value)
	changed = true;
      printed = false;
    }

  var->print_value = std::move (print_value);
  var->print_generation = printed ? settings_generation () : 0;
  var->print_language = current_language;
  var->print_format = var->format;

  return changed;
}

/* Roots.  */

/* The frame whose base address is FRAME_ADDR, or null.  */
static frame_info_ptr
find_frame_addr_in_frame_chain (CORE_ADDR frame_addr)
{
  frame_info_ptr frame = nullptr;

  if (frame_addr == (CORE_ADDR) 0)
    return nullptr;

  for (frame = get_current_frame ();
       frame != nullptr;
       frame = get_prev_frame (frame))
    {
      /* Addresses of narrow architectures compare without their unused
	 high bits.  */
      struct vornarch *arch = get_frame_arch (frame);
      CORE_ADDR frame_base = get_frame_base_address (frame);
      int addr_bit = vornarch_addr_bit (arch);

      if (addr_bit < (int) (sizeof (ULONGEST) * HOST_CHAR_BIT))
	frame_base &= ((CORE_ADDR) 1 << addr_bit) - 1;

      if (frame_base == frame_addr)
	return frame;
    }

  return nullptr;
}

/* The type VALUE really has, as the print settings ask, and VALUE cast
   to it when it differs.  */
static struct type *
actual_type_of (struct value **value)
{
  struct value_print_options opts;
  get_user_print_options (&opts);

  int real_type_found = 0;
  struct type *type = value_actual_type (*value, opts.objectprint,
					 &real_type_found);
  if (real_type_found)
    *value = value_cast (type, *value);
  return type;
}

struct varobj *
varobj_create (const char *objname, const char *expression, CORE_ADDR frame,
	       enum varobj_type type)
{
  std::unique_ptr<varobj, void (*) (varobj *)> var (new_root_variable (),
						    free_variable);

  if (expression != nullptr)
    {
      frame_info_ptr fi;
      struct frame_id old_id = null_frame_id;
      const struct block *block;
      const char *p;
      struct value *value = nullptr;
      CORE_ADDR pc;

      if (has_stack_frames ())
	{
	  if ((type == USE_CURRENT_FRAME) || (type == USE_SELECTED_FRAME))
	    fi = get_selected_frame (nullptr);
	  else
	    fi = find_frame_addr_in_frame_chain (frame);
	}
      else
	fi = nullptr;

      if (type == USE_SELECTED_FRAME)
	var->root->floating = true;

      pc = 0;
      block = nullptr;
      if (fi != nullptr)
	{
	  block = get_frame_block (fi, 0);
	  pc = get_frame_pc (fi);
	}

      p = expression;

      innermost_block_tracker tracker (INNERMOST_BLOCK_FOR_SYMBOLS
				       | INNERMOST_BLOCK_FOR_REGISTERS);
      /* An error of the parse only means no object.  */
      try
	{
	  var->root->exp = parse_exp_1 (&p, pc, block, 0, &tracker);
	}
      catch (const vorn_exception_error &except)
	{
	  return nullptr;
	}

      var->root->vornarch = var->root->exp->vornarch;
      var->root->language_defn = var->root->exp->language_defn;

      /* A type is no object.  */
      enum exp_opcode opcode = var->root->exp->first_opcode ();
      if (opcode == OP_TYPE
	  || opcode == OP_TYPEOF
	  || opcode == OP_DECLTYPE)
	{
	  vorn_printf (vorn_stderr, "Attempt to use a type name"
		       " as an expression.\n");
	  return nullptr;
	}

      var->format = FORMAT_NATURAL;
      var->root->valid_block =
	var->root->floating ? nullptr : tracker.block ();
      var->root->global
	= var->root->floating ? false : var->root->valid_block == nullptr;
      var->name = expression;
      var->path_expr = expression;

      /* A frame-bound expression is evaluated in its frame, and later
	 updates need that frame and its thread.  */
      if (var->root->valid_block)
	{
	  if (fi == nullptr)
	    error (_("Failed to find the specified frame"));

	  var->root->frame = get_frame_id (fi);
	  var->root->thread_id = inferior_thread ()->global_num;
	  if (inferior_thread ()->has_simd_lanes ())
	    var->root->lane = inferior_thread ()->current_simd_lane ();
	  old_id = get_frame_id (get_selected_frame (nullptr));
	  select_frame (fi);
	}

      /* An evaluation error leaves an object with a type and no
	 value.  */
      try
	{
	  value = var->root->exp->evaluate ();
	}
      catch (const vorn_exception_error &except)
	{
	  struct value *type_only_value
	    = var->root->exp->evaluate (nullptr, EVAL_AVOID_SIDE_EFFECTS);

	  var->type = value_type (type_only_value);
	}

      if (value != nullptr)
	var->type = actual_type_of (&value);

      var->root->lang_ops = var->root->exp->language_defn->varobj_ops ();

      install_new_value (var.get (), value, true);

      var->root->rootvar = var.get ();

      if (frame_id_p (old_id))
	select_frame (frame_find_by_id (old_id));
    }
  else
    var->root->rootvar = var.get ();

  /* Temporary objects have no name and stay out of the registry.  */
  if (objname != nullptr)
    {
      var->obj_name = objname;
      install_variable (var.get ());
    }

  return var.release ();
}

/* Accessors.  */

const std::string &
varobj_get_objname (const struct varobj *var)
{
  return var->obj_name;
}

std::string
varobj_get_expression (const struct varobj *var)
{
  return var->root->lang_ops->name_of_variable (var);
}

enum varobj_display_formats
varobj_set_display_format (struct varobj *var,
			   enum varobj_display_formats format)
{
  switch (format)
    {
    case FORMAT_NATURAL:
    case FORMAT_BINARY:
    case FORMAT_DECIMAL:
    case FORMAT_HEXADECIMAL:
    case FORMAT_OCTAL:
    case FORMAT_ZHEXADECIMAL:
      var->format = format;
      break;

    default:
      var->format = FORMAT_NATURAL;
    }
  state_epoch_bump ();

  if (varobj_value_is_changeable_p (var)
      && var->value != nullptr && !value_lazy (var->value.get ()))
    var->print_value = varobj_value_get_print_value (var->value.get (),
						     var->format, var);

  return var->format;
}

enum varobj_display_formats
varobj_get_display_format (const struct varobj *var)
{
  return var->format;
}

vorn::unique_xmalloc_ptr<char>
varobj_get_display_hint (const struct varobj *var)
{
#if HAVE_PYTHON
  return vornpy_varobj_display_hint (var);
#else
  return nullptr;
#endif
}

bool
varobj_is_dynamic_p (const struct varobj *var)
{
  return var->dynamic.pretty_printer != nullptr;
}

int
varobj_get_thread_id (const struct varobj *var)
{
  if (var->root->valid_block && var->root->thread_id > 0)
    return var->root->thread_id;
  else
    return -1;
}

int
varobj_get_lane (const struct varobj *var)
{
  if (var->root->valid_block && var->root->thread_id > 0)
    return var->root->lane >= 0 ? var->root->lane : -1;
  else
    return -1;
}

void
varobj_set_frozen (struct varobj *var, bool frozen)
{
  /* Nothing is read: an object unfrozen keeps its unread value until the
     next update.  */
  var->frozen = frozen;
  state_epoch_bump ();
}

bool
varobj_get_frozen (const struct varobj *var)
{
  return var->frozen;
}

bool
varobj_floating_p (const struct varobj *var)
{
  return var->root->floating;
}

std::string
varobj_get_type (struct varobj *var)
{
  if (fake_child_p (var) || !var->root->is_valid)
    return std::string ();

  return type_to_string (var->type);
}

const struct language_defn *
varobj_get_language (const struct varobj *var)
{
  if (var->root->exp != nullptr)
    return var->root->exp->language_defn;
  return var->root->language_defn;
}

bool
varobj_editable_p (const struct varobj *var)
{
  struct type *type;

  if (!(var->root->is_valid && var->value != nullptr
	&& VALUE_LVAL (var->value.get ())))
    return false;

  type = varobj_get_value_type (var);

  switch (type->code ())
    {
    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
    case TYPE_CODE_ARRAY:
    case TYPE_CODE_FUNC:
    case TYPE_CODE_METHOD:
      return false;
      break;

    default:
      return true;
      break;
    }
}

int
varobj_get_attributes (const struct varobj *var)
{
  int attributes = 0;

  if (varobj_editable_p (var))
    attributes |= 0x00000001;	/* Editable */

  return attributes;
}

std::string
varobj_get_formatted_value (struct varobj *var,
			    enum varobj_display_formats format)
{
  if (!var->root->is_valid)
    return std::string ();

  /* A dynamic object shows what its printer gives, in its own format.  */
  if (var->dynamic.pretty_printer != nullptr)
    return varobj_value_get_print_value (var->value.get (), var->format,
					 var);

  return var->root->lang_ops->value_of_variable (var, format);
}

std::string
varobj_get_value (struct varobj *var)
{
  return varobj_get_formatted_value (var, var->format);
}

bool
varobj_set_value (struct varobj *var, const char *expression)
{
  struct value *val = nullptr;
  struct value *value = nullptr;

  /* The expression is read in decimal whatever the input radix.  */
  scoped_restore save_input_radix
    = make_scoped_restore (&input_radix, (unsigned) 10);

  vorn_assert (varobj_editable_p (var));

  const char *s = expression;
  expression_up exp = parse_exp_1 (&s, 0, 0, 0);
  try
    {
      value = exp->evaluate ();
    }
  catch (const vorn_exception_error &except)
    {
      return false;
    }

  /* An editable object is changeable, so its value was read.  */
  vorn_assert (varobj_value_is_changeable_p (var));
  vorn_assert (!value_lazy (var->value.get ()));

  /* An array assigned to a pointer stands for its first element, as the
     comparison with the old value needs.  */
  value = coerce_array (value);

  try
    {
      val = value_assign (var->value.get (), value);
    }
  catch (const vorn_exception_error &except)
    {
      return false;
    }

  /* The next update reports the change even when a later assignment put
     the old value back.  */
  var->updated = install_new_value (var, val, false);
  return true;
}

/* Children.  */

/* A new child of PARENT at INDEX named NAME with VALUE (may be null).  */
static struct varobj *
create_child_with_value (struct varobj *parent, int index,
			 const std::string &name, struct value *value)
{
  std::unique_ptr<varobj> child (new_variable ());

  child->name = name;
  child->index = index;
  child->parent = parent;
  child->root = parent->root;

  if (varobj_is_anonymous_child (child.get ()))
    child->obj_name = string_printf ("%s.%d_anonymous",
				     parent->obj_name.c_str (), index);
  else
    child->obj_name = string_printf ("%s.%s",
				     parent->obj_name.c_str (),
				     child->name.c_str ());

  install_variable (child.get ());

  /* The type is needed before the value is installed.  */
  if (value != nullptr)
    child->type = actual_type_of (&value);
  else
    child->type = (*child->root->lang_ops->type_of_child) (child->parent,
							   child->index);
  install_new_value (child.get (), value, true);

  return child.release ();
}

static bool update_type_if_necessary (struct varobj *var,
				      struct value *new_value);

#if HAVE_PYTHON
/* Install ITEM as the dynamic child INDEX of VAR, reporting it in the
   lists when they are given.  */
static void
install_dynamic_child (struct varobj *var,
		       std::vector<varobj *> *changed,
		       std::vector<varobj *> *type_changed,
		       std::vector<varobj *> *newobj,
		       std::vector<varobj *> *unchanged,
		       bool *cchanged, int index, struct varobj_item *item)
{
  if ((int) var->children.size () < index + 1)
    {
      struct varobj *child
	= create_child_with_value (var, var->children.size (), item->name,
				   item->value.get ());
      var->children.push_back (child);

      if (newobj != nullptr)
	{
	  newobj->push_back (child);
	  *cchanged = true;
	}
    }
  else
    {
      varobj *existing = var->children[index];
      bool type_updated = update_type_if_necessary (existing,
						    item->value.get ());

      if (type_updated)
	{
	  if (type_changed != nullptr)
	    type_changed->push_back (existing);
	}
      if (install_new_value (existing, item->value.get (), false))
	{
	  if (!type_updated && changed != nullptr)
	    changed->push_back (existing);
	}
      else if (!type_updated && unchanged != nullptr)
	unchanged->push_back (existing);
    }
}

#endif

/* Fetch the children of VAR, a dynamic object, from FROM to TO (all when
   TO is negative) from its printer, reporting in the lists when they are
   given; UPDATE_CHILDREN restarts the iterator.  False when the printer
   has no children method.  */
static bool
update_dynamic_varobj_children (struct varobj *var,
				std::vector<varobj *> *changed,
				std::vector<varobj *> *type_changed,
				std::vector<varobj *> *newobj,
				std::vector<varobj *> *unchanged,
				bool *cchanged,
				bool update_children,
				int from,
				int to)
{
  *cchanged = false;

#if HAVE_PYTHON
  int i;

  if (update_children || var->dynamic.child_iter == nullptr)
    {
      struct value_print_options opts;
      varobj_formatted_print_options (&opts, var->format);
      var->dynamic.child_iter = vornpy_varobj_get_iterator (var, &opts);
      var->dynamic.saved_item.reset (nullptr);

      i = 0;

      if (var->dynamic.child_iter == nullptr)
	return false;
    }
  else
    i = var->children.size ();

  /* One item beyond the window is asked for, to tell whether more
     exist.  */
  for (; to < 0 || i < to + 1; ++i)
    {
      std::unique_ptr<varobj_item> item;

      if (var->dynamic.saved_item != nullptr)
	item = std::move (var->dynamic.saved_item);
      else
	item = var->dynamic.child_iter->next ();

      if (item == nullptr)
	{
	  var->dynamic.child_iter.reset (nullptr);
	  break;
	}
      /* The item beyond the window is kept, not reported.  */
      if (to < 0 || i < to)
	{
	  bool can_mention = from < 0 || i >= from;

	  install_dynamic_child (var, can_mention ? changed : nullptr,
				 can_mention ? type_changed : nullptr,
				 can_mention ? newobj : nullptr,
				 can_mention ? unchanged : nullptr,
				 can_mention ? cchanged : nullptr, i,
				 item.get ());
	}
      else
	{
	  var->dynamic.saved_item = std::move (item);

	  break;
	}
    }

  if (i < (int) var->children.size ())
    {
      *cchanged = true;
      for (int j = i; j < (int) var->children.size (); ++j)
	if (var->children[j] != nullptr)
	  varobj_delete (var->children[j], false);

      var->children.resize (i);
    }

  if (to >= 0 && (int) var->children.size () < to)
    *cchanged = true;

  var->num_children = var->children.size ();

  return true;
#else
  vorn_assert_not_reached ("dynamic variable objects need Python");
#endif
}

int
varobj_get_num_children (struct varobj *var)
{
  if (var->num_children == -1)
    {
      if (varobj_is_dynamic_p (var))
	{
	  bool dummy;

	  /* Without a window no child is made, and at most one item is
	     read ahead.  */
	  if (update_dynamic_varobj_children (var, nullptr, nullptr, nullptr,
					      nullptr, &dummy, false, 0, 0))
	    return var->num_children;
	}
      var->num_children = var->root->lang_ops->number_of_children (var);
    }

  return var->num_children >= 0 ? var->num_children : 0;
}

void
varobj_restrict_range (const std::vector<varobj *> &children,
		       int *from, int *to)
{
  int len = children.size ();

  if (*from < 0 || *to < 0)
    {
      *from = 0;
      *to = len;
    }
  else
    {
      if (*from > len)
	*from = len;
      if (*to > len)
	*to = len;
      if (*from > *to)
	*from = *to;
    }
}

const std::vector<varobj *> &
varobj_list_children (struct varobj *var, int *from, int *to)
{
  var->dynamic.children_requested = true;

  if (varobj_is_dynamic_p (var))
    {
      bool children_changed;

      update_dynamic_varobj_children (var, nullptr, nullptr, nullptr,
				      nullptr, &children_changed, false, 0,
				      *to);
      varobj_restrict_range (var->children, from, to);
      return var->children;
    }

  if (var->num_children == -1)
    var->num_children = var->root->lang_ops->number_of_children (var);

  if (var->num_children == -1)
    return var->children;

  while ((int) var->children.size () < var->num_children)
    var->children.push_back (nullptr);

  for (int i = 0; i < var->num_children; i++)
    {
      if (var->children[i] == nullptr)
	{
	  /* Never created, or deleted by the client since.  */
	  std::string name = var->root->lang_ops->name_of_child (var, i);
	  struct value *value = var->root->lang_ops->value_of_child (var, i);
	  var->children[i] = create_child_with_value (var, i, name, value);
	}
    }

  varobj_restrict_range (var->children, from, to);
  return var->children;
}

bool
varobj_has_more (const struct varobj *var, int to)
{
  if ((size_t) to < var->children.size ())
    return true;

  /* Only dynamic objects read ahead.  */
  return (((int) var->children.size () == to || to == -1)
	  && var->dynamic.saved_item != nullptr);
}

void
varobj_set_child_range (struct varobj *var, int from, int to)
{
  var->from = from;
  var->to = to;
  state_epoch_bump ();
}

void
varobj_get_child_range (const struct varobj *var, int *from, int *to)
{
  *from = var->from;
  *to = var->to;
}

void
varobj_set_visualizer (struct varobj *var, const char *visualizer)
{
#if HAVE_PYTHON
  vornpy_varobj_set_visualizer (var, visualizer);

  /* The children come from the new printer, or from the type; an item
     read ahead from the old printer is no child of the new one.  */
  varobj_delete (var, true);
  var->dynamic.saved_item.reset (nullptr);
  var->num_children = -1;
#endif
  state_epoch_bump ();
}

void
varobj_enable_pretty_printing ()
{
  pretty_printing = true;
  state_epoch_bump ();
}

bool
varobj_default_is_path_expr_parent (const struct varobj *var)
{
  return true;
}

/* Updates.  */

/* The context an evaluation starts in now, at the present epoch.  */
static varobj_pure_update
pure_update_now ()
{
  varobj_pure_update now;
  now.epoch = state_epoch ();
  now.frame_cache_generation = get_frame_cache_generation ();
  if (inferior_ptid != null_ptid)
    {
      now.proc_target = current_inferior ()->process_target ();
      now.ptid = inferior_ptid;
      now.lane = inferior_thread ()->current_simd_lane ();
    }
  save_selected_frame (&now.frame, &now.frame_level);
  now.language = current_language;
  return now;
}

/* Whether frame ids L and R are alike in every field, null ones too.  */
static bool
frame_id_identical (const frame_id &l, const frame_id &r)
{
  return (l.stack_addr == r.stack_addr && l.code_addr == r.code_addr
	  && l.special_addr == r.special_addr
	  && l.stack_status == r.stack_status
	  && l.code_addr_p == r.code_addr_p
	  && l.special_addr_p == r.special_addr_p
	  && l.artificial_depth == r.artificial_depth);
}

/* Whether an update of VAR may keep its value without evaluating at all:
   nothing it shows may come from anything but one evaluation of its
   expression.  */
static bool
pure_update_allowed (const struct varobj *var)
{
  return (var->root->is_valid && !var->root->floating
	  && !pretty_printing && var->dynamic.pretty_printer == nullptr
	  && var->from == -1 && var->to == -1
	  && !frozen_in_ancestry (var));
}

/* The object whose value the children of VAR (null for none) are read
   from: an access pseudo-child stands for its class's value, and has
   none of its own.  */
static const struct varobj *
children_value_source (const struct varobj *var)
{
  if (var != nullptr && fake_child_p (var) && var->parent != nullptr)
    return var->parent;
  return var;
}

/* Whether the last update of VAR found its value by a pure evaluation at
   the epoch and in the context of NOW, and nothing made since, but for
   the memory it read, could show otherwise.  */
static bool
pure_context_holds (const struct varobj *var, const varobj_pure_update &now)
{
  const varobj_pure_update &last = var->pure;
  if (last.epoch == 0 || last.epoch != now.epoch
      || last.frame_cache_generation != now.frame_cache_generation
      || last.proc_target != now.proc_target || last.ptid != now.ptid
      || last.lane != now.lane || last.frame_level != now.frame_level
      || !frame_id_identical (last.frame, now.frame)
      || last.language != now.language
      || var->value == nullptr || var->updated || var->not_fetched
      || var->print_format != var->format || !pure_update_allowed (var)
      || (last.value_lazy && !value_lazy (var->value.get ())))
    return false;

  /* A child is read from its parent's value: the same one, as it was.  */
  const struct varobj *source = children_value_source (var->parent);
  return (source == nullptr
	  || (source->value_serial == last.parent_value_serial
	      && (!last.parent_value_lazy
		  || (source->value != nullptr
		      && value_lazy (source->value.get ())))));
}

/* Whether evaluating VAR again in the context of NOW would change
   nothing: its last update was pure in that context, and each range of
   memory that evaluation read outside the stack gives the same bytes.  */
static bool
unchanged_since_pure_update (const struct varobj *var,
			     const varobj_pure_update &now)
{
  return pure_context_holds (var, now) && var->pure_reads.unchanged ();
}

/* Remember of VAR, just updated by an evaluation that began in the
   context of NOW, whether that evaluation was pure given its reads, and
   so need not be made again while they read the same.  */
static void
note_pure_update (struct varobj *var, const varobj_pure_update &now,
		  const scoped_pure_evaluation &evaluation)
{
  var->pure = varobj_pure_update ();
  var->pure_reads.clear ();
  if (!evaluation.pure () || var->value == nullptr || var->not_fetched
      || !pure_update_allowed (var))
    return;
  var->pure = now;
  var->pure.value_lazy = value_lazy (var->value.get ());
  if (const struct varobj *source = children_value_source (var->parent))
    {
      const value *source_value = source->value.get ();
      var->pure.parent_value_serial = source->value_serial;
      var->pure.parent_value_lazy
	= source_value != nullptr && value_lazy (source_value);
    }
  var->pure_reads = evaluation.reads ();
  /* The context itself must not have moved while evaluating.  */
  if (!pure_context_holds (var, pure_update_now ()))
    {
      var->pure = varobj_pure_update ();
      var->pure_reads.clear ();
    }
}

/* Give VAR the run-time type of NEW_VALUE when printing by run-time type
   is on and the type differs; its children are then dropped.  */
static bool
update_type_if_necessary (struct varobj *var, struct value *new_value)
{
  if (new_value != nullptr)
    {
      struct value_print_options opts;

      get_user_print_options (&opts);
      if (opts.objectprint)
	{
	  struct type *new_type = value_actual_type (new_value, 0, 0);
	  std::string new_type_str = type_to_string (new_type);
	  std::string curr_type_str = varobj_get_type (var);

	  if (curr_type_str != new_type_str)
	    {
	      var->type = new_type;
	      varobj_delete (var, true);
	      var->children.clear ();
	      var->num_children = -1;
	      return true;
	    }
	}
    }

  return false;
}

/* Whether VAR's children no longer fit NEW_VALUE of NEW_TYPE.  */
static bool
varobj_value_has_mutated (const struct varobj *var, struct value *new_value,
			  struct type *new_type)
{
  /* Children never counted cannot have become wrong.  */
  if (var->num_children < 0)
    return false;

  if (var->root->lang_ops->value_has_mutated != nullptr)
    {
      /* Installed values have their references stripped; compare
	 alike.  */
      if (new_value != nullptr)
	new_value = coerce_ref (new_value);
      return var->root->lang_ops->value_has_mutated (var, new_value,
						     new_type);
    }
  else
    return false;
}

/* Whether VAR's frame is still on the stack with its PC in the root's
   block; when it is, that frame is selected.  */
static bool
check_scope (const struct varobj *var)
{
  frame_info_ptr fi;
  bool scope;

  fi = frame_find_by_id (var->root->frame);
  scope = fi != nullptr;

  if (fi)
    {
      CORE_ADDR pc = get_frame_pc (fi);

      if (pc < var->root->valid_block->start ()
	  || pc >= var->root->valid_block->end ())
	scope = false;
      else
	select_frame (fi);
    }
  return scope;
}

/* The value of ROOT's expression now, or null when out of scope.  */
static struct value *
value_of_root_1 (struct varobj **var_handle)
{
  struct value *new_val = nullptr;
  struct varobj *var = *var_handle;
  bool within_scope = false;

  if (!is_root_p (var))
    return nullptr;

  scoped_restore_current_thread restore_thread;
  vorn::optional<scoped_restore_current_simd_lane> restore_lane;

  if (var->root->valid_block == nullptr || var->root->floating)
    within_scope = true;
  else if (var->root->thread_id == 0)
    within_scope = check_scope (var);
  else
    {
      thread_info *thread = find_thread_global_id (var->root->thread_id);

      if (thread != nullptr)
	{
	  switch_to_thread (thread);
	  if (var->root->lane != -1)
	    {
	      restore_lane.emplace (thread);
	      thread->set_current_simd_lane (var->root->lane);
	    }
	  within_scope = check_scope (var);
	}
    }

  if (within_scope)
    {
      /* An expression that cannot be evaluated is out of scope.  */
      try
	{
	  new_val = var->root->exp->evaluate ();
	}
      catch (const vorn_exception_error &except)
	{
	  note_impure_evaluation ();
	}
    }

  return new_val;
}

/* Re-evaluate the root *VAR_HANDLE: its new value; *TYPE_CHANGED when a
   floating root was replaced by an object of another type or the value
   mutated.  */
static struct value *
value_of_root (struct varobj **var_handle, bool *type_changed)
{
  struct varobj *var;

  if (var_handle == nullptr)
    return nullptr;

  var = *var_handle;

  if (!is_root_p (var))
    return nullptr;

  if (var->root->floating)
    {
      struct varobj *tmp_var;

      tmp_var = varobj_create (nullptr, var->name.c_str (), (CORE_ADDR) 0,
			       USE_SELECTED_FRAME);
      if (tmp_var == nullptr)
	{
	  return nullptr;
	}
      std::string old_type = varobj_get_type (var);
      std::string new_type = varobj_get_type (tmp_var);
      if (old_type == new_type)
	{
	  /* The new parse binds the symbols of the selected frame.  */
	  std::swap (var->root->exp, tmp_var->root->exp);

	  varobj_delete (tmp_var, false);
	  *type_changed = false;
	}
      else
	{
	  tmp_var->obj_name = var->obj_name;
	  tmp_var->from = var->from;
	  tmp_var->to = var->to;
	  varobj_delete (var, false);

	  install_variable (tmp_var);
	  *var_handle = tmp_var;
	  var = *var_handle;
	  *type_changed = true;
	}
    }
  else
    {
      *type_changed = false;
    }

  {
    struct value *value;

    value = value_of_root_1 (var_handle);
    /* A root without a value is out of scope; its children stay.  */
    if (var->value != nullptr && value != nullptr
	&& varobj_value_has_mutated (var, value, value_type (value)))
      {
	varobj_delete (var, true);
	var->num_children = -1;
	var->to = -1;
	var->from = -1;
	*type_changed = true;
      }
    return value;
  }
}

/* The value of child INDEX of PARENT, or null.  */
static struct value *
value_of_child (const struct varobj *parent, int index)
{
  return parent->root->lang_ops->value_of_child (parent, index);
}

std::vector<varobj_update_result>
varobj_update (struct varobj **varp, bool is_explicit)
{
  bool type_changed = false;
  struct value *newobj;
  std::vector<varobj_update_result> stack;
  std::vector<varobj_update_result> result;

  /* A frozen object keeps its old value until the client names it.  */
  if (!is_explicit && (*varp)->frozen)
    return result;

  if (!(*varp)->root->is_valid)
    {
      result.emplace_back (*varp, VAROBJ_INVALID);
      return result;
    }

  const varobj_pure_update now = pure_update_now ();

  if ((*varp)->root->rootvar == *varp)
    {
      varobj_update_result r (*varp);

      if (unchanged_since_pure_update (*varp, now))
	{
	  /* A root kept as it was, with no children, has nothing to
	     report.  */
	  if ((*varp)->children.empty () && !varobj_is_dynamic_p (*varp))
	    return result;
	  newobj = (*varp)->value.get ();
	}
      else
	{
	  scoped_pure_evaluation evaluation;

	  /* A null value means the root went out of scope; a floating
	     root may be replaced.  */
	  newobj = value_of_root (varp, &type_changed);
	  if (newobj == nullptr)
	    note_impure_evaluation ();
	  if (update_type_if_necessary (*varp, newobj))
	    type_changed = true;
	  r.varobj = *varp;
	  r.type_changed = type_changed;
	  if (install_new_value ((*varp), newobj, type_changed))
	    r.changed = true;
	  note_pure_update (*varp, now, evaluation);
	}

      if (newobj == nullptr)
	r.status = VAROBJ_NOT_IN_SCOPE;
      r.value_installed = true;

      if (r.status == VAROBJ_NOT_IN_SCOPE)
	{
	  if (r.type_changed || r.changed)
	    result.push_back (std::move (r));

	  return result;
	}

      stack.push_back (std::move (r));
    }
  else
    stack.emplace_back (*varp);

  while (!stack.empty ())
    {
      varobj_update_result r = std::move (stack.back ());
      stack.pop_back ();
      struct varobj *v = r.varobj;

      if (!r.value_installed && !unchanged_since_pure_update (v, now))
	{
	  struct type *new_type;
	  scoped_pure_evaluation evaluation;

	  newobj = value_of_child (v->parent, v->index);
	  if (newobj == nullptr)
	    note_impure_evaluation ();
	  if (update_type_if_necessary (v, newobj))
	    r.type_changed = true;
	  if (newobj != nullptr)
	    new_type = value_type (newobj);
	  else
	    new_type = v->root->lang_ops->type_of_child (v->parent, v->index);

	  if (varobj_value_has_mutated (v, newobj, new_type))
	    {
	      varobj_delete (v, true);
	      v->num_children = -1;
	      v->to = -1;
	      v->from = -1;
	      v->type = new_type;
	      r.type_changed = true;
	    }

	  if (install_new_value (v, newobj, r.type_changed))
	    {
	      r.changed = true;
	      v->updated = false;
	    }
	  note_pure_update (v, now, evaluation);
	}

      /* A dynamic object's children come from its printer.  */
      if (varobj_is_dynamic_p (v))
	{
	  std::vector<varobj *> changed, type_changed_vec, unchanged, newobj_vec;
	  bool children_changed = false;

	  if (v->frozen)
	    continue;

	  if (!v->dynamic.children_requested)
	    {
	      bool dummy;

	      /* The client never listed the children: all that counts is
		 whether there are any now.  */
	      if (v->children.empty () && v->dynamic.saved_item == nullptr)
		{
		  update_dynamic_varobj_children (v, nullptr, nullptr,
						  nullptr, nullptr, &dummy,
						  false, 0, 0);
		  if (!v->children.empty ()
		      || v->dynamic.saved_item != nullptr)
		    r.changed = true;
		}
	      if (r.changed)
		result.push_back (std::move (r));
	      continue;
	    }

	  if (update_dynamic_varobj_children (v, &changed, &type_changed_vec,
					      &newobj_vec, &unchanged,
					      &children_changed, true,
					      v->from, v->to))
	    {
	      if (children_changed || !newobj_vec.empty ())
		{
		  r.children_changed = true;
		  r.newobj = newobj_vec;
		}

	      /* Pushed last to first, so that the results come in index
		 order.  */
	      for (int i = type_changed_vec.size () - 1; i >= 0; --i)
		{
		  varobj_update_result item (type_changed_vec[i]);
		  item.type_changed = true;
		  item.value_installed = true;
		  item.changed = true;
		  stack.push_back (std::move (item));
		}
	      for (int i = changed.size () - 1; i >= 0; --i)
		{
		  varobj_update_result item (changed[i]);
		  item.changed = true;
		  item.value_installed = true;
		  stack.push_back (std::move (item));
		}
	      for (int i = unchanged.size () - 1; i >= 0; --i)
		{
		  if (!unchanged[i]->frozen)
		    {
		      varobj_update_result item (unchanged[i]);
		      item.value_installed = true;
		      stack.push_back (std::move (item));
		    }
		}
	      if (r.changed || r.children_changed)
		result.push_back (std::move (r));

	      continue;
	    }
	}

      /* Pushed last to first, so that the results come in index
	 order.  */
      for (int i = v->children.size () - 1; i >= 0; --i)
	{
	  varobj *c = v->children[i];

	  if (c != nullptr && !c->frozen)
	    stack.emplace_back (c);
	}

      if (r.changed || r.type_changed)
	result.push_back (std::move (r));
    }

  return result;
}

/* Object files.  */

/* Invalidate the roots that depend on OBJFILE, which is going away.  */
static void
varobj_invalidate_if_uses_objfile (struct objfile *objfile)
{
  if (objfile->separate_debug_objfile_backlink != nullptr)
    objfile = objfile->separate_debug_objfile_backlink;

  for (struct varobj_root *root : rootlist)
    {
      if (root->valid_block != nullptr)
	{
	  struct objfile *bl_objfile = block_objfile (root->valid_block);
	  if (bl_objfile->separate_debug_objfile_backlink != nullptr)
	    bl_objfile = bl_objfile->separate_debug_objfile_backlink;

	  if (bl_objfile == objfile)
	    {
	      /* The block the root depended on is gone: the root cannot
		 come back into scope.  */
	      root->is_valid = false;
	      root->valid_block = nullptr;
	    }
	}

      if (root->exp != nullptr && root->exp->op != nullptr
	  && root->exp->op->uses_objfile (objfile))
	{
	  /* A floating root is parsed anew at its next update.  */
	  if (!root->floating)
	    root->is_valid = false;

	  root->exp.reset (nullptr);
	}
    }
}

void
varobj_re_set ()
{
  /* The list changes as roots are replaced; take each next entry before
     the current one may go away.  New roots enter at the front, so the
     walk does not visit them.  */
  for (auto it = rootlist.begin (); it != rootlist.end (); )
    {
      struct varobj_root *root = *it;
      ++it;

      if (root->is_valid || !root->global)
	continue;

      struct varobj *var = root->rootvar;
      struct varobj *tmp_var
	= varobj_create (nullptr, var->name.c_str (), (CORE_ADDR) 0,
			 USE_CURRENT_FRAME);
      if (tmp_var != nullptr && tmp_var->root->global)
	{
	  tmp_var->obj_name = var->obj_name;
	  varobj_delete (var, false);
	  install_variable (tmp_var);
	}
      else if (tmp_var != nullptr)
	varobj_delete (tmp_var, false);
    }
}

void
all_root_varobjs (vorn::function_view<void (varobj *var)> func)
{
  /* FUNC may delete the object it is given.  */
  for (auto iter = rootlist.begin (); iter != rootlist.end ();)
    {
      auto self = iter++;
      func ((*self)->rootvar);
    }
}

/* The language-independent services of the language tables.  */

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

  /* The children of a printer have no expression of their own.  */
  if (varobj_is_dynamic_p (parent))
    error (_("Invalid variable object (child of a dynamic varobj)"));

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

bool
varobj_is_anonymous_child (const struct varobj *child)
{
  return (child->name == "<anonymous struct>"
	  || child->name == "<anonymous union>");
}

static void
show_varobjdebug (struct ui_file *file, int from_tty,
		  struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Varobj debugging is %s.\n"), value);
}

void _initialize_varobj ();
void
_initialize_varobj ()
{
  add_setshow_zuinteger_cmd ("varobj", class_maintenance,
			     &varobjdebug,
			     _("Set varobj debugging."),
			     _("Show varobj debugging."),
			     _("When non-zero, varobj debugging is enabled."),
			     nullptr, show_varobjdebug,
			     &setdebuglist, &showdebuglist);

  vorn::observers::free_objfile.attach (varobj_invalidate_if_uses_objfile,
					"varobj");
}
