// The expression nodes with Fortran meaning that the Fortran parser
// builds: a name with an argument list (a call, a subscript or a slice),
// subscript ranges, component selection, and the intrinsics.
#pragma once

#include <vector>

#include "vorn/expop.h"

// Each intrinsic is split in two: a node that holds the operands and passes on their values, and
// an eval_op_f_* function that checks those values and computes the result. The typedefs join the
// two, and the argument count of the node selects the overload. Array access works differently:
// fortran_undetermined evaluates the name first, then either prepares call arguments or hands the
// subscripts over unevaluated. That is needed because a range has no value of its own;
// fortran_value_subarray asks the range node for its flags and then for the bounds that are
// present.
extern struct value *eval_op_f_abs (struct type *expect_type,
				    struct expression *exp,
				    enum noside noside,
				    enum exp_opcode opcode,
				    struct value *arg1);
// Truncates toward zero, so the result takes the sign of the first argument: MOD (-7, 3) is -1.
// Both arguments must have the same type code, and an integer divisor of 0 is an error.
extern struct value *eval_op_f_mod (struct type *expect_type,
				    struct expression *exp,
				    enum noside noside,
				    enum exp_opcode opcode,
				    struct value *arg1, struct value *arg2);
// Starts from the truncated remainder and adds the divisor when the remainder is nonzero and the
// arguments differ in sign: for (-7, 3), -1 becomes 2; for (7, -3), 1 becomes -2.
extern struct value *eval_op_f_modulo (struct type *expect_type,
				       struct expression *exp,
				       enum noside noside,
				       enum exp_opcode opcode,
				       struct value *arg1, struct value *arg2);
// Takes a float argument only and returns the default integer type; CEILING (-2.1) is -2.
extern struct value *eval_op_f_ceil (struct type *expect_type,
				     struct expression *exp,
				     enum noside noside,
				     enum exp_opcode opcode,
				     struct value *arg1);
extern struct value *eval_op_f_ceil (struct type *expect_type,
				     struct expression *exp,
				     enum noside noside,
				     enum exp_opcode opcode,
				     struct value *arg1,
				     struct type *kind_arg);
extern struct value *eval_op_f_floor (struct type *expect_type,
				      struct expression *exp,
				      enum noside noside,
				      enum exp_opcode opcode,
				      struct value *arg1);
// KIND_ARG must already be an integer type, which is asserted rather than reported as a user
// error. FLOOR (-2.1) is -3.
extern struct value *eval_op_f_floor (struct type *expect_type,
				      struct expression *exp,
				      enum noside noside,
				      enum exp_opcode opcode,
				      struct value *arg1,
				      struct type *kind_arg);
// A complex argument is cast to the default complex type; another argument becomes the real part,
// with a zero imaginary part.
extern struct value *eval_op_f_cmplx (struct type *expect_type,
				      struct expression *exp,
				      enum noside noside,
				      enum exp_opcode opcode,
				      struct value *arg1);
extern struct value *eval_op_f_cmplx (struct type *expect_type,
				      struct expression *exp,
				      enum noside noside,
				      enum exp_opcode opcode,
				      struct value *arg1, struct value *arg2);
// KIND_ARG is the complex result type itself, not the type of its parts; this is asserted. Neither
// value may be complex.
extern struct value *eval_op_f_cmplx (struct type *expect_type,
				      struct expression *exp,
				      enum noside noside,
				      enum exp_opcode opcode,
				      struct value *arg1, struct value *arg2,
				      struct type *kind_arg);
// The answer is a length in bytes, taken from the target type when there is one, so a complex
// value reports the size of one part. Structures, unions, modules and functions are rejected.
extern struct value *eval_op_f_kind (struct type *expect_type,
				     struct expression *exp,
				     enum noside noside,
				     enum exp_opcode opcode,
				     struct value *arg1);
extern struct value *eval_op_f_associated (struct type *expect_type,
					   struct expression *exp,
					   enum noside noside,
					   enum exp_opcode opcode,
					   struct value *arg1);
// True only when both designate the same address and, for array pointers, every dimension agrees
// in bounds and stride. A target that is not in memory gives false.
extern struct value *eval_op_f_associated (struct type *expect_type,
					   struct expression *exp,
					   enum noside noside,
					   enum exp_opcode opcode,
					   struct value *arg1,
					   struct value *arg2);
extern struct value *eval_op_f_allocated (struct type *expect_type,
					  struct expression *exp,
					  enum noside noside,
					  enum exp_opcode op,
					  struct value *arg1);
// The result type follows the pointer width of the architecture: integer*2 for 16 bits, integer*4
// for 32 and integer*8 otherwise.
extern struct value *eval_op_f_loc (struct type *expect_type,
				    struct expression *exp,
				    enum noside noside,
				    enum exp_opcode op,
				    struct value *arg1);
// Anything but an array, a string included, has rank 0.
extern struct value *eval_op_f_rank (struct type *expect_type,
				     struct expression *exp,
				     enum noside noside,
				     enum exp_opcode op,
				     struct value *arg1);
extern struct value *eval_op_f_array_size (struct type *expect_type,
					   struct expression *exp,
					   enum noside noside,
					   enum exp_opcode opcode,
					   struct value *arg1);
// ARG2 is the dimension, counted from 1 and checked against the rank. For a(2,3), dimension 1
// gives 2, while the form without it multiplies the extents to 6.
extern struct value *eval_op_f_array_size (struct type *expect_type,
					   struct expression *exp,
					   enum noside noside,
					   enum exp_opcode opcode,
					   struct value *arg1,
					   struct value *arg2);
extern struct value *eval_op_f_array_size (struct type *expect_type,
					   struct expression *exp,
					   enum noside noside,
					   enum exp_opcode opcode,
					   struct value *arg1,
					   struct value *arg2,
					   struct type *kind_arg);
// Yields a one-dimensional integer array, first dimension first: (2, 3) for a(2,3), and an empty
// array for a scalar. An unallocated or unassociated array is an error.
extern struct value *eval_op_f_array_shape (struct type *expect_type,
					    struct expression *exp,
					    enum noside noside,
					    enum exp_opcode op,
					    struct value *arg1);

/* The argument ARG_NUM (from 0) of a call of a function of FUNC_TYPE,
   evaluated from SUBEXP: by reference unless it is artificial.  */
extern struct value *fortran_prepare_argument (struct expression *exp,
					       expr::operation *subexp,
					       int arg_num,
					       bool is_internal_call_p,
					       struct type *func_type,
					       enum noside noside);
// An artificial argument is returned unchanged. Otherwise the result is an address, and a value
// outside the program's memory is first written to space allocated there, so the call can change
// the program's state.
extern struct value *fortran_argument_convert (struct value *value,
					       bool is_artificial);

namespace expr
{

typedef unop_operation<UNOP_ABS, eval_op_f_abs> fortran_abs_operation;
typedef unop_operation<UNOP_FORTRAN_KIND, eval_op_f_kind>
  fortran_kind_operation;
typedef unop_operation<UNOP_FORTRAN_ALLOCATED, eval_op_f_allocated>
  fortran_allocated_operation;
typedef unop_operation<UNOP_FORTRAN_RANK, eval_op_f_rank>
  fortran_rank_operation;
typedef unop_operation<UNOP_FORTRAN_SHAPE, eval_op_f_array_shape>
  fortran_array_shape_operation;
typedef unop_operation<UNOP_FORTRAN_LOC, eval_op_f_loc>
  fortran_loc_operation;
typedef unop_operation<FORTRAN_CEILING, eval_op_f_ceil>
  fortran_ceil_operation_1arg;
typedef unop_operation<FORTRAN_FLOOR, eval_op_f_floor>
  fortran_floor_operation_1arg;
typedef unop_operation<FORTRAN_ASSOCIATED, eval_op_f_associated>
  fortran_associated_1arg;
typedef unop_operation<FORTRAN_CMPLX, eval_op_f_cmplx>
  fortran_cmplx_operation_1arg;
typedef unop_operation<FORTRAN_ARRAY_SIZE, eval_op_f_array_size>
  fortran_array_size_1arg;

typedef binop_operation<BINOP_MOD, eval_op_f_mod> fortran_mod_operation;
typedef binop_operation<BINOP_FORTRAN_MODULO, eval_op_f_modulo>
  fortran_modulo_operation;
typedef binop_operation<FORTRAN_ASSOCIATED, eval_op_f_associated>
  fortran_associated_2arg;
typedef binop_operation<FORTRAN_CMPLX, eval_op_f_cmplx>
  fortran_cmplx_operation_2arg;
typedef binop_operation<FORTRAN_ARRAY_SIZE, eval_op_f_array_size>
  fortran_array_size_2arg;

/* The signatures of the intrinsics that take a result kind.  */
typedef struct value *kind_2arg_ftype (struct type *, struct expression *,
				       enum noside, enum exp_opcode,
				       struct value *, struct type *);
// This and the two-argument form are function types, and as template parameters they pick the one
// matching overload of an eval_op_f_* name.
typedef struct value *kind_3arg_ftype (struct type *, struct expression *,
				       enum noside, enum exp_opcode,
				       struct value *, struct value *,
				       struct type *);

/* An intrinsic of one argument and a result kind type.  */
template<exp_opcode OP, kind_2arg_ftype FUNC>
class fortran_kind_2arg
  : public tuple_holding_operation<operation_up, struct type *>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // The operand gets no expected type, so it keeps its own; the kind is a stored type and needs no
  // evaluation.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    value *arg1 = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
    struct type *kind_arg = std::get<1> (m_storage);
    return FUNC (expect_type, exp, noside, OP, arg1, kind_arg);
  }

  enum exp_opcode opcode () const override
  { return OP; }
};

/* An intrinsic of two arguments and a result kind type.  */
template<exp_opcode OP, kind_3arg_ftype FUNC>
class fortran_kind_3arg
  : public tuple_holding_operation<operation_up, operation_up, struct type *>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    value *arg1 = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
    value *arg2 = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
    struct type *kind_arg = std::get<2> (m_storage);
    return FUNC (expect_type, exp, noside, OP, arg1, arg2, kind_arg);
  }

  enum exp_opcode opcode () const override
  { return OP; }
};

typedef fortran_kind_2arg<FORTRAN_CEILING, eval_op_f_ceil>
  fortran_ceil_operation_2arg;
typedef fortran_kind_2arg<FORTRAN_FLOOR, eval_op_f_floor>
  fortran_floor_operation_2arg;
typedef fortran_kind_3arg<FORTRAN_CMPLX, eval_op_f_cmplx>
  fortran_cmplx_operation_3arg;
typedef fortran_kind_3arg<FORTRAN_ARRAY_SIZE, eval_op_f_array_size>
  fortran_array_size_3arg;

/* A subscript range: flags, then low, high and stride (each may be
   missing).  */
class fortran_range_operation
  : public tuple_holding_operation<enum range_flag, operation_up,
				   operation_up, operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // Raises an error, since a range has meaning only inside a subscript list, where its parts are
  // read one by one.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  // Skips missing bounds, which are null operands; dump does the same.
  bool uses_objfile (struct objfile *objfile) const override;
  void dump (ui_file *stream, int depth) const override;

  enum exp_opcode opcode () const override
  { return OP_RANGE; }

  // Check these before calling the evaluators below, which dereference their operand without a
  // null test. In a(:5) the low bound is flagged as default, so the array's own lower bound is
  // used.
  enum range_flag get_flags () const
  { return std::get<0> (m_storage); }

  value *evaluate0 (struct expression *exp, enum noside noside) const
  { return std::get<1> (m_storage)->evaluate (nullptr, exp, noside); }

  value *evaluate1 (struct expression *exp, enum noside noside) const
  { return std::get<2> (m_storage)->evaluate (nullptr, exp, noside); }

  // Call only when RANGE_HAS_STRIDE is set; otherwise the stride counts as 1.
  value *evaluate2 (struct expression *exp, enum noside noside) const
  { return std::get<3> (m_storage)->evaluate (nullptr, exp, noside); }
};

/* NAME (ARGS): a call, a subscript or a slice, decided by NAME's type
   when evaluated.  */
class fortran_undetermined
  : public tuple_holding_operation<operation_up, std::vector<operation_up>>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // Looks through a pointer to an array, string or function before deciding. If side effects are
  // to be avoided but the type is dynamic, the name is evaluated again normally, as its bounds
  // need real data.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_F77_UNDETERMINED_ARGLIST; }

private:
  // Takes one subscript per dimension. For integer*4 a(10), a(2:6:2) starts at byte offset 4 and
  // has 3 elements 8 bytes apart, renumbered from 1.
  value *value_subarray (value *array, struct expression *exp,
			 enum noside noside);
};

/* LBOUND and UBOUND with one, two and three arguments.  */
class fortran_bound_1arg
  : public tuple_holding_operation<exp_opcode, operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // Returns the bounds of all dimensions as an integer array, first dimension first: for a(2:4,5),
  // LBOUND gives (2, 1) and UBOUND gives (4, 5).
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  // The opcode is stored in the node, not fixed by the class, and evaluate reads it to tell LBOUND
  // from UBOUND.
  enum exp_opcode opcode () const override
  { return std::get<0> (m_storage); }
};

class fortran_bound_2arg
  : public tuple_holding_operation<exp_opcode, operation_up, operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // The second operand must be an integer from 1 to the rank. As the outermost array type is the
  // last dimension, lower dimensions are reached by stepping inwards.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return std::get<0> (m_storage); }
};

class fortran_bound_3arg
  : public tuple_holding_operation<exp_opcode, operation_up, operation_up,
				   struct type *>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return std::get<0> (m_storage); }
};

/* OBJECT % COMPONENT.  */
class fortran_structop_operation : public structop_base_operation
{
public:
  using structop_base_operation::structop_base_operation;

  // When side effects are to be avoided, the result is a zero value of the component's type. A
  // dynamic component still needs the object evaluated normally, because its type is resolved from
  // the real contents and address.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return STRUCTOP_STRUCT; }
};

} /* namespace expr */

/* The element, section or substring of ARRAY that the subscripts ARGS
   select.  */
extern struct value *fortran_value_subarray
  (struct value *array, const std::vector<expr::operation_up> &args,
   struct expression *exp, enum noside noside);
