// Types as seen by the command frame: the type codes, and the few
// properties the annotations ask of a type.  The type system proper comes
// with the values.
#pragma once

#include "defs.h"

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

struct type
{
  type (enum type_code code, struct type *target = nullptr,
	const char *name = nullptr)
    : m_code (code), m_target_type (target), m_name (name)
  {
  }

  enum type_code code () const { return m_code; }

  /* What a pointer points to, a typedef names, an array holds.  */
  struct type *target_type () const { return m_target_type; }

  const char *name () const { return m_name; }

private:
  enum type_code m_code;
  struct type *m_target_type;
  const char *m_name;
};

/* TYPE with its typedefs resolved.  */
extern struct type *check_typedef (struct type *type);

/* Whether T, after resolving typedefs, is a pointer whose target is not
   void; false for a null type.  */
extern bool can_dereference (struct type *t);
