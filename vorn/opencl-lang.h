// The OpenCL C language: its vector types, the OpenCL cast, and the
// element-wise meaning of the C operators on vectors.
#pragma once

#include "vorn/defs.h"
#include "vorn/expop.h"
#include "vorn/vorntypes.h"

struct value;

/* The built-in vector of N elements of code CODE, EL_LENGTH bytes and
   signedness FLAG_UNSIGNED, or null.  */
extern struct type *lookup_opencl_vector_type (struct vornarch *vornarch,
					       enum type_code code,
					       unsigned int el_length,
					       unsigned int flag_unsigned,
					       int n);

/* ARG cast to TO; a scalar cast to a vector fills every element.  */
extern struct value *opencl_value_cast (struct type *type, struct value *arg);

/* LEFT OP RIGHT for a comparison or "&&"/"||": element-wise on vectors
   (a vector of -1 and 0), a boolean on scalars.  */
extern struct value *opencl_relop (struct type *expect_type,
				   struct expression *exp, enum noside noside,
				   enum exp_opcode op, struct value *left,
				   struct value *right);

/* !ARG, element-wise on a vector.  */
extern struct value *opencl_logical_not (struct type *expect_type,
					 struct expression *exp,
					 enum noside noside, enum exp_opcode op,
					 struct value *arg);

/* LHS = RHS, a scalar right side replicated into a vector left side.  */
extern struct value *eval_opencl_assign (struct type *expect_type,
					 struct expression *exp,
					 enum noside noside, enum exp_opcode op,
					 struct value *lhs, struct value *rhs);

namespace expr
{

/* EXPR.NAME: a member, or components of a vector ("v.xy", "v.s01",
   "v.lo").  */
class opencl_structop_operation
  : public structop_base_operation
{
public:
  using structop_base_operation::structop_base_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return STRUCTOP_STRUCT; }
};

/* "&&" and "||": short-circuit on scalars, element-wise on vectors.  */
class opencl_logical_binop_operation
  : public tuple_holding_operation<enum exp_opcode, operation_up,
				   operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return std::get<0> (m_storage); }
};

/* "?:" with a scalar or an element-wise vector condition.  */
class opencl_ternop_cond_operation
  : public tuple_holding_operation<operation_up, operation_up, operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return TERNOP_COND; }
};

typedef comparison_operation<BINOP_EQUAL, opencl_relop>
  opencl_equal_operation;
typedef comparison_operation<BINOP_NOTEQUAL, opencl_relop>
  opencl_notequal_operation;
typedef comparison_operation<BINOP_LESS, opencl_relop> opencl_less_operation;
typedef comparison_operation<BINOP_GTR, opencl_relop> opencl_gtr_operation;
typedef comparison_operation<BINOP_GEQ, opencl_relop> opencl_geq_operation;
typedef comparison_operation<BINOP_LEQ, opencl_relop> opencl_leq_operation;
typedef unop_operation<UNOP_LOGICAL_NOT, opencl_logical_not>
  opencl_not_operation;
typedef binop_operation<BINOP_ASSIGN, eval_opencl_assign>
  opencl_assign_operation;

} /* namespace expr */
