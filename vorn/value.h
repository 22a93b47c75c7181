// Values as seen by the command frame: typed values with their contents,
// the mark chain of temporary values, convenience variables and the
// convenience functions callable from expressions.  Values with a place in
// target memory or in registers come with the targets and frames.
#pragma once

#include <memory>
#include <string>

#include "vorn/defs.h"
#include "vornsupport/array-view.h"
#include "vorn/vorntypes.h"

struct internalvar;
struct language_defn;
struct vornarch;

/* Where a value lives.  */
enum lval_type
{
  not_lval = 0,
  lval_memory = 1,
  lval_register = 2,
  lval_internalvar = 3,
  lval_xcallable = 4,
  lval_internalvar_component = 5,
  lval_computed = 6,
};

/* A value: a type and that type's length of bytes, and where they live.  */
struct value
{
  explicit value (struct type *type)
    : m_type (type), m_contents (check_typedef (type)->length ())
  {
  }

  enum lval_type m_lval = not_lval;
  bool m_modifiable = true;
  union
  {
    /* lval_memory.  */
    CORE_ADDR address;
    /* lval_internalvar.  */
    struct internalvar *internalvar;
  } m_location {};
  struct type *m_type;
  vorn::byte_vector m_contents;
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

/* A new temporary value of TYPE with zeroed contents.  */
extern value *allocate_value (struct type *type);

/* A new temporary value with VAL's type, contents and location.  */
extern value *value_copy (const value *val);

extern struct type *value_type (const value *val);

/* VAL's bytes, as many as its type is long.  */
extern vorn::array_view<const vorn_byte> value_contents (const value *val);
extern vorn::array_view<vorn_byte> value_contents_raw (value *val);

extern enum lval_type *deprecated_value_lval_hack (value *val);
#define VALUE_LVAL(val) (*deprecated_value_lval_hack (val))

/* The variable an lval_internalvar value belongs to.  */
extern internalvar **deprecated_value_internalvar_hack (value *val);
#define VALUE_INTERNALVAR(val) (*deprecated_value_internalvar_hack (val))

/* The target address of VAL; 0 unless it lives in memory.  */
extern CORE_ADDR value_address (const value *val);

/* A new integer value of TYPE, truncated to the type's length.  */
extern value *value_from_longest (struct type *type, LONGEST num);
extern value *value_from_ulongest (struct type *type, ULONGEST num);

/* The LEN bytes of TEXT as an array of CHAR_TYPE indexed from 0; no
   terminating zero is added.  */
extern value *value_cstring (const char *text, ssize_t len,
			     struct type *char_type);

/* The integer in the bytes of a scalar of TYPE, sign- or zero-extended.  */
extern LONGEST unpack_long (struct type *type, const vorn_byte *valaddr);

extern LONGEST value_as_long (value *val);
extern CORE_ADDR value_as_address (value *val);

/* An array that lives in the debugger turned into a pointer to a copy in
   target memory; any other value unchanged.  */
extern value *coerce_array (value *val);

/* True when VAL is zero.  */
extern bool value_logical_not (value *val);

/* Destroy every remaining value before the process exits.  */
extern void finalize_values ();

/* A value-history reference ("$", "$$", "$N", "$$N") at TEXT, or null;
   *END is set past the reference.  The history stays empty until values
   can be printed.  */
extern value *value_from_history_ref (const char *text, const char **end);

/* Convenience variables.  */

extern internalvar *create_internalvar (const char *name);
extern internalvar *lookup_internalvar (const char *name);
extern const char *internalvar_name (const internalvar *var);

/* The value of VAR: void when it holds nothing, an lval_internalvar value
   otherwise, so that an assignment to it goes back to VAR.  */
extern value *value_of_internalvar (struct vornarch *arch, internalvar *var);

/* Store a copy of VAL in VAR; a convenience function's own variable cannot
   be overwritten.  */
extern void set_internalvar (internalvar *var, value *val);
extern void set_internalvar_integer (internalvar *var, LONGEST l);

/* True with *L set when VAR holds an integer.  */
extern bool get_internalvar_integer (internalvar *var, LONGEST *l);
extern void clear_internalvar (internalvar *var);

/* Convenience functions.  */

/* What a convenience function does when called as "$NAME (ARGS)": it gets
   the architecture, the current language, its cookie and the ARGC argument
   values, and returns a value.  */
typedef value *internal_function_fn (struct vornarch *arch,
				     const struct language_defn *language,
				     void *cookie, int argc, value **argv);

/* Register the convenience function $NAME with the help text DOC, shown
   by "help function NAME".  */
extern void add_internal_function (const char *name, const char *doc,
				   internal_function_fn *handler,
				   void *cookie);

/* The name of the function FUNC holds, and calling it; FUNC is the value
   of a convenience function's variable.  */
extern const char *value_internal_function_name (value *func);
extern value *call_internal_function (struct vornarch *arch,
				      const struct language_defn *language,
				      value *func, int argc, value **argv);
