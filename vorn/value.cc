// Typed values with a mark chain of temporaries, convenience variables and
// convenience functions.

#include "vorn/defs.h"
#include "vorn/value.h"

#include <map>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/target.h"

/* Temporary values, oldest first.  */
static std::vector<value_up> all_values;

const value *
value_mark ()
{
  if (all_values.empty ())
    return nullptr;
  return all_values.back ().get ();
}

void
value_free_to_mark (const value *mark)
{
  if (mark == nullptr)
    {
      all_values.clear ();
      return;
    }
  while (!all_values.empty () && all_values.back ().get () != mark)
    all_values.pop_back ();
}

/* Put VAL on the chain of temporaries.  */

static value *
record_value (value_up val)
{
  all_values.push_back (std::move (val));
  return all_values.back ().get ();
}

value *
allocate_value (struct type *type)
{
  vorn_assert (type != nullptr);
  return record_value (value_up (new value (type)));
}

value *
value_copy (const value *val)
{
  return record_value (value_up (new value (*val)));
}

struct type *
value_type (const value *val)
{
  return val->m_type;
}

vorn::array_view<const vorn_byte>
value_contents (const value *val)
{
  return val->m_contents;
}

vorn::array_view<vorn_byte>
value_contents_raw (value *val)
{
  return val->m_contents;
}

enum lval_type *
deprecated_value_lval_hack (value *val)
{
  return &val->m_lval;
}

internalvar **
deprecated_value_internalvar_hack (value *val)
{
  vorn_assert (val->m_lval == lval_internalvar);
  return &val->m_location.internalvar;
}

CORE_ADDR
value_address (const value *val)
{
  if (val->m_lval != lval_memory)
    return 0;
  return val->m_location.address;
}

/* Integers are stored little-endian, the order of every architecture of
   this system.  */

static void
store_integer (vorn::array_view<vorn_byte> bytes, ULONGEST num)
{
  for (size_t i = 0; i < bytes.size (); i++)
    bytes[i] = i < sizeof (num) ? (vorn_byte) (num >> (8 * i)) : 0;
}

value *
value_from_longest (struct type *type, LONGEST num)
{
  return value_from_ulongest (type, (ULONGEST) num);
}

value *
value_from_ulongest (struct type *type, ULONGEST num)
{
  value *val = allocate_value (type);
  store_integer (value_contents_raw (val), num);
  return val;
}

value *
value_cstring (const char *text, ssize_t len, struct type *char_type)
{
  ULONGEST char_length = check_typedef (char_type)->length ();
  vorn_assert (char_length > 0 && len >= 0);

  /* Arrays of the C family are indexed from 0.  */
  struct type *array_type
    = lookup_array_range_type (char_type, 0, len / char_length - 1);
  value *val = allocate_value (array_type);
  if (len > 0)
    memcpy (value_contents_raw (val).data (), text, len);
  return val;
}

LONGEST
unpack_long (struct type *type, const vorn_byte *valaddr)
{
  type = check_typedef (type);
  if (!is_integral_type (type) && type->code () != TYPE_CODE_PTR)
    error (_("Value can't be converted to integer."));

  ULONGEST len = type->length ();
  if (len > sizeof (ULONGEST))
    error (_("That operation is not available on integers of more "
	     "than %d bytes."), (int) sizeof (ULONGEST));

  ULONGEST num = 0;
  for (ULONGEST i = len; i > 0; i--)
    num = (num << 8) | valaddr[i - 1];

  /* Sign-extend a signed integer narrower than LONGEST.  */
  if (!type->is_unsigned () && type->code () != TYPE_CODE_PTR
      && len > 0 && len < sizeof (ULONGEST)
      && (num & ((ULONGEST) 1 << (len * 8 - 1))) != 0)
    num |= ~(ULONGEST) 0 << (len * 8);
  return (LONGEST) num;
}

LONGEST
value_as_long (value *val)
{
  return unpack_long (value_type (val), value_contents (val).data ());
}

CORE_ADDR
value_as_address (value *val)
{
  return (CORE_ADDR) value_as_long (val);
}

/* Whether VAL must be copied into target memory before it can be used as
   an address: an array or string kept by the debugger.  */

static bool
value_must_coerce_to_target (value *val)
{
  if (val->m_lval != not_lval && val->m_lval != lval_internalvar
      && val->m_lval != lval_xcallable)
    return false;

  enum type_code code = check_typedef (value_type (val))->code ();
  return code == TYPE_CODE_ARRAY || code == TYPE_CODE_STRING;
}

value *
coerce_array (value *val)
{
  if (!value_must_coerce_to_target (val))
    return val;

  /* The copy is made in space from the program's own allocator, which is
     found among its symbols; without a process there is no memory to
     copy to.  */
  if (!target_has_execution ())
    error (_("evaluation of this expression requires the target program "
	     "to be active"));
  error (_("evaluation of this expression requires the program to have a "
	   "function \"%s\"."), "malloc");
}

bool
value_logical_not (value *val)
{
  val = coerce_array (val);

  /* A void value, such as a convenience variable that holds nothing, has
     no truth.  */
  if (check_typedef (value_type (val))->code () == TYPE_CODE_VOID)
    error (_("Argument to arithmetic operation not a number or boolean."));

  for (vorn_byte b : value_contents (val))
    if (b != 0)
      return false;
  return true;
}

void
finalize_values ()
{
  all_values.clear ();
}

value *
value_from_history_ref (const char *text, const char **end)
{
  const char *p = text;

  if (*p != '$')
    return nullptr;
  ++p;
  bool relative = false;
  if (*p == '$')
    {
      relative = true;
      ++p;
    }
  const char *digits = p;
  while (*p >= '0' && *p <= '9')
    ++p;
  if (isalpha ((unsigned char) *p) || *p == '_')
    return nullptr;

  /* No command records values in the history yet, so every reference
     points outside it.  */
  int num = p == digits ? 0 : atoi (digits);
  if (p == digits || (!relative && num == 0))
    error (_("The history is empty."));
  if (relative)
    error (_("History does not go back to $$%d."), num);
  error (_("History has not yet reached $%d."), num);
}

/* Convenience functions.  */

struct internal_function
{
  std::string name;
  internal_function_fn *handler;
  void *cookie;
};

/* Every function ever registered; a variable only points to one.  */
static std::vector<std::unique_ptr<internal_function>> internal_functions;

/* Holds the help texts of the functions.  */
static cmd_list_element *functionlist;

/* Convenience variables.  */

enum internalvar_kind
{
  INTERNALVAR_VOID,
  INTERNALVAR_VALUE,
  INTERNALVAR_FUNCTION,
  INTERNALVAR_INTEGER,
};

struct internalvar
{
  std::string name;
  enum internalvar_kind kind = INTERNALVAR_VOID;

  /* INTERNALVAR_VALUE: a value of its own, not on the chain of
     temporaries.  */
  value_up val;

  /* INTERNALVAR_FUNCTION; CANONICAL when this is the function's own
     variable, which cannot be overwritten.  */
  internal_function *function = nullptr;
  bool canonical = false;

  /* INTERNALVAR_INTEGER, of type int.  */
  LONGEST integer = 0;
};

static std::map<std::string, std::unique_ptr<internalvar>> internalvars;

internalvar *
create_internalvar (const char *name)
{
  auto &slot = internalvars[name];
  slot.reset (new internalvar);
  slot->name = name;
  return slot.get ();
}

internalvar *
lookup_internalvar (const char *name)
{
  auto it = internalvars.find (name);
  if (it != internalvars.end ())
    return it->second.get ();
  return create_internalvar (name);
}

const char *
internalvar_name (const internalvar *var)
{
  return var->name.c_str ();
}

value *
value_of_internalvar (struct vornarch *arch, internalvar *var)
{
  const struct builtin_type *builtin = builtin_type (arch);
  value *val;

  switch (var->kind)
    {
    case INTERNALVAR_VOID:
      val = allocate_value (builtin->builtin_void);
      break;
    case INTERNALVAR_VALUE:
      val = value_copy (var->val.get ());
      break;
    case INTERNALVAR_FUNCTION:
      val = allocate_value (builtin->internal_fn);
      break;
    case INTERNALVAR_INTEGER:
      val = value_from_longest (builtin->builtin_int, var->integer);
      break;
    default:
      internal_error (_("bad kind"));
    }

  val->m_lval = lval_internalvar;
  val->m_location.internalvar = var;
  return val;
}

void
set_internalvar (internalvar *var, value *val)
{
  if (var->kind == INTERNALVAR_FUNCTION && var->canonical)
    error (_("Cannot overwrite convenience function %s"), var->name.c_str ());

  enum internalvar_kind kind;
  value_up copy;
  internal_function *function = nullptr;

  switch (check_typedef (value_type (val))->code ())
    {
    case TYPE_CODE_VOID:
      kind = INTERNALVAR_VOID;
      break;

    case TYPE_CODE_INTERNAL_FUNCTION:
      /* An alias of the function, which may be overwritten later.  */
      vorn_assert (VALUE_LVAL (val) == lval_internalvar);
      function = val->m_location.internalvar->function;
      kind = function != nullptr ? INTERNALVAR_FUNCTION : INTERNALVAR_VOID;
      break;

    default:
      copy.reset (new value (*val));
      copy->m_modifiable = true;
      copy->m_lval = not_lval;
      kind = INTERNALVAR_VALUE;
      break;
    }

  clear_internalvar (var);
  var->kind = kind;
  var->val = std::move (copy);
  var->function = function;
  var->canonical = false;
}

void
set_internalvar_integer (internalvar *var, LONGEST l)
{
  clear_internalvar (var);
  var->kind = INTERNALVAR_INTEGER;
  var->integer = l;
}

bool
get_internalvar_integer (internalvar *var, LONGEST *l)
{
  switch (var->kind)
    {
    case INTERNALVAR_INTEGER:
      *l = var->integer;
      return true;

    case INTERNALVAR_VALUE:
      if (check_typedef (value_type (var->val.get ()))->code ()
	  == TYPE_CODE_INT)
	{
	  *l = value_as_long (var->val.get ());
	  return true;
	}
      return false;

    default:
      return false;
    }
}

void
clear_internalvar (internalvar *var)
{
  var->val.reset ();
  var->function = nullptr;
  var->canonical = false;
  var->integer = 0;
  var->kind = INTERNALVAR_VOID;
}

/* The function the convenience-function value FUNC names.  */

static internal_function *
function_of_value (value *func)
{
  vorn_assert (VALUE_LVAL (func) == lval_internalvar);
  internalvar *var = func->m_location.internalvar;
  vorn_assert (var->kind == INTERNALVAR_FUNCTION);
  return var->function;
}

const char *
value_internal_function_name (value *func)
{
  return function_of_value (func)->name.c_str ();
}

value *
call_internal_function (struct vornarch *arch,
			const struct language_defn *language,
			value *func, int argc, value **argv)
{
  internal_function *ifn = function_of_value (func);
  return ifn->handler (arch, language, ifn->cookie, argc, argv);
}

/* "function NAME" only carries the help of a convenience function.  */

static void
function_command (const char *command, int from_tty)
{
}

void
add_internal_function (const char *name, const char *doc,
		       internal_function_fn *handler, void *cookie)
{
  internal_functions.emplace_back (new internal_function {name, handler,
							   cookie});
  internalvar *var = lookup_internalvar (name);
  clear_internalvar (var);
  var->kind = INTERNALVAR_FUNCTION;
  var->function = internal_functions.back ().get ();
  var->canonical = true;

  add_cmd (name, no_class, function_command, doc, &functionlist);
}

void _initialize_values ();
void
_initialize_values ()
{
  add_prefix_cmd ("function", no_class, function_command, _("\
Placeholder command for showing help on convenience functions."),
		  &functionlist, 0, &cmdlist);
}
