// Types as seen by the command frame: the type codes, the integer, character
// and array types that expressions build, the architecture's built-in
// types, and the few properties the annotations ask of a type.  Structures,
// pointers to data and floating types come with the type system proper.
#pragma once

#include "vorn/defs.h"

struct vornarch;

enum type_code
{
  TYPE_CODE_BITSTRING = -1,
  TYPE_CODE_UNDEF = 0,
  TYPE_CODE_PTR,
  TYPE_CODE_ARRAY,
  TYPE_CODE_STRUCT,
  TYPE_CODE_UNION,
  TYPE_CODE_ENUM,
  TYPE_CODE_FLAGS,
  TYPE_CODE_FUNC,
  TYPE_CODE_INT,
  TYPE_CODE_FLT,
  TYPE_CODE_VOID,
  TYPE_CODE_SET,
  TYPE_CODE_RANGE,
  TYPE_CODE_STRING,
  TYPE_CODE_ERROR,
  TYPE_CODE_METHOD,
  TYPE_CODE_METHODPTR,
  TYPE_CODE_MEMBERPTR,
  TYPE_CODE_REF,
  TYPE_CODE_RVALUE_REF,
  TYPE_CODE_CHAR,
  TYPE_CODE_BOOL,
  TYPE_CODE_COMPLEX,
  TYPE_CODE_TYPEDEF,
  TYPE_CODE_NAMESPACE,
  TYPE_CODE_DECFLOAT,
  TYPE_CODE_MODULE,
  TYPE_CODE_INTERNAL_FUNCTION,
  TYPE_CODE_XMETHOD,
  TYPE_CODE_FIXED_POINT,
  TYPE_CODE_NAMELIST,
};

/* The index bounds of an array type, both inclusive.  */
struct array_bounds
{
  LONGEST low = 0;
  LONGEST high = -1;
};

struct type
{
  type (enum type_code code, struct type *target = nullptr,
	const char *name = nullptr, ULONGEST length = 0,
	bool is_unsigned = false)
    : m_code (code), m_target_type (target), m_name (name),
      m_length (length), m_is_unsigned (is_unsigned)
  {
  }

  enum type_code code () const { return m_code; }

  /* What a pointer points to, a typedef names, an array holds.  */
  struct type *target_type () const { return m_target_type; }

  const char *name () const { return m_name; }

  /* The size of an object of this type in bytes.  */
  ULONGEST length () const { return m_length; }

  bool is_unsigned () const { return m_is_unsigned; }

  /* The index range of an array type.  */
  const array_bounds &bounds () const { return m_bounds; }
  void set_bounds (const array_bounds &bounds) { m_bounds = bounds; }

private:
  enum type_code m_code;
  struct type *m_target_type;
  const char *m_name;
  ULONGEST m_length;
  bool m_is_unsigned;
  array_bounds m_bounds;
};

/* The C types every architecture has.  */
struct builtin_type
{
  struct type *builtin_void;
  struct type *builtin_char;
  struct type *builtin_int;
  struct type *builtin_unsigned_int;
  struct type *builtin_long;
  struct type *builtin_unsigned_long;

  /* The type of a convenience function's value.  */
  struct type *internal_fn;
};

extern const struct builtin_type *builtin_type (struct vornarch *arch);

/* The array of ELEMENT_TYPE indexed LOW_BOUND..HIGH_BOUND; the same type
   for the same arguments.  */
extern struct type *lookup_array_range_type (struct type *element_type,
					     LONGEST low_bound,
					     LONGEST high_bound);

/* TYPE with its typedefs resolved.  */
extern struct type *check_typedef (struct type *type);

/* Whether TYPE holds an integer: integer, character, enumeration, flags,
   boolean or range.  */
extern bool is_integral_type (struct type *type);

/* Whether T, after resolving typedefs, is a pointer whose target is not
   void; false for a null type.  */
extern bool can_dereference (struct type *t);
