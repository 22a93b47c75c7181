// Integer values with a mark chain of temporaries, and convenience
// variables that hold integers or nothing.

#include "defs.h"
#include "value.h"

#include <map>
#include <vector>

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

value *
value_from_longest (struct type *type, LONGEST num)
{
  all_values.emplace_back (new value (num));
  return all_values.back ().get ();
}

value *
value_from_ulongest (struct type *type, ULONGEST num)
{
  return value_from_longest (type, (LONGEST) num);
}

LONGEST
value_as_long (value *val)
{
  return val->m_value;
}

CORE_ADDR
value_as_address (value *val)
{
  return (CORE_ADDR) val->m_value;
}

bool
value_logical_not (value *val)
{
  return val->m_value == 0;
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

/* Convenience variables.  */

struct internalvar
{
  std::string name;
  bool has_value = false;
  LONGEST value = 0;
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

void
set_internalvar_integer (internalvar *var, LONGEST l)
{
  var->has_value = true;
  var->value = l;
}

bool
get_internalvar_integer (internalvar *var, LONGEST *l)
{
  if (!var->has_value)
    return false;
  *l = var->value;
  return true;
}

void
clear_internalvar (internalvar *var)
{
  var->has_value = false;
  var->value = 0;
}
