// Values as seen by the command frame: integers with a mark of temporary
// values, and convenience variables.  Typed values with contents and
// locations come with the type system; until then every value is an
// integer.
#pragma once

#include <memory>
#include <string>

#include "defs.h"

struct type;
struct vornarch;

/* A value.  */
struct value
{
  explicit value (LONGEST v) : m_value (v) {}
  LONGEST m_value;
};

typedef std::unique_ptr<value> value_up;

/* The chain of temporary values: values made after a mark are freed by
   value_free_to_mark.  */
extern const value *value_mark ();
extern void value_free_to_mark (const value *mark);

/* Frees the values made during its lifetime.  */
class scoped_value_mark
{
public:
  scoped_value_mark () : m_value (value_mark ()) {}
  ~scoped_value_mark () { free_to_mark (); }
  scoped_value_mark (scoped_value_mark &&other) = default;
  DISABLE_COPY_AND_ASSIGN (scoped_value_mark);

  void free_to_mark ()
  {
    if (!m_freed)
      {
	value_free_to_mark (m_value);
	m_freed = true;
      }
  }

private:
  const value *m_value;
  bool m_freed = false;
};

/* A new temporary value.  */
extern value *value_from_longest (struct type *type, LONGEST num);
extern value *value_from_ulongest (struct type *type, ULONGEST num);

extern LONGEST value_as_long (value *val);
extern CORE_ADDR value_as_address (value *val);

/* True when VAL is zero.  */
extern bool value_logical_not (value *val);

/* Destroy every remaining value before the process exits.  */
extern void finalize_values ();

/* A value-history reference ("$", "$$", "$N", "$$N") at TEXT, or null;
   *END is set past the reference.  The history stays empty until values
   can be printed.  */
extern value *value_from_history_ref (const char *text, const char **end);

/* Convenience variables.  */
struct internalvar;

extern internalvar *create_internalvar (const char *name);
extern internalvar *lookup_internalvar (const char *name);
extern void set_internalvar_integer (internalvar *var, LONGEST l);
extern bool get_internalvar_integer (internalvar *var, LONGEST *l);
extern void clear_internalvar (internalvar *var);
