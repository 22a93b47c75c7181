// The expression nodes with Rust meaning that the Rust parser builds:
// ranges, indexing and slicing, field access by name and position,
// dereference through trait objects, address-of, struct literals and
// array repetition.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "vorn/expop.h"

extern struct value *eval_op_rust_complement (struct type *expect_type,
					      struct expression *exp,
					      enum noside noside,
					      enum exp_opcode opcode,
					      struct value *value);
extern struct value *eval_op_rust_array (struct type *expect_type,
					 struct expression *exp,
					 enum noside noside,
					 enum exp_opcode opcode,
					 struct value *ncopies,
					 struct value *elt);

/* The element of LHS at RHS, its address when FOR_ADDR, or the slice of
   LHS that the range RHS selects (which needs FOR_ADDR).  */
extern struct value *rust_subscript (struct type *expect_type,
				     struct expression *exp,
				     enum noside noside, bool for_addr,
				     struct value *lhs, struct value *rhs);

/* A range value of KIND over LOW and HIGH (either may be null).  */
extern struct value *rust_range (struct type *expect_type,
				 struct expression *exp, enum noside noside,
				 enum range_flag kind, struct value *low,
				 struct value *high);

namespace expr
{

typedef unop_operation<UNOP_COMPLEMENT, eval_op_rust_complement>
  rust_complement_operation;
typedef binop_operation<OP_RUST_ARRAY, eval_op_rust_array>
  rust_array_operation;

/* "*", which sees through trait objects.  */
class rust_unop_ind_operation : public unop_ind_operation
{
public:
  using unop_ind_operation::unop_ind_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;
};

class rust_subscript_operation
  : public tuple_holding_operation<operation_up, operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  /* The element's address, or the slice of a range index.  */
  value *slice (struct type *expect_type, struct expression *exp,
		enum noside noside);

  enum exp_opcode opcode () const override
  { return BINOP_SUBSCRIPT; }
};

/* "&": a slice when the operand indexes with a range.  */
class rust_unop_addr_operation
  : public tuple_holding_operation<operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return UNOP_ADDR; }
};

class rust_range_operation
  : public tuple_holding_operation<enum range_flag, operation_up,
				   operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  /* Either bound may be missing.  */
  bool uses_objfile (struct objfile *objfile) const override;
  void dump (ui_file *stream, int depth) const override;

  enum exp_opcode opcode () const override
  { return OP_RANGE; }
};

/* "(E)": kept so that "(s.f)(args)" calls the field's function value.  */
class rust_parenthesized_operation
  : public tuple_holding_operation<operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    return std::get<0> (m_storage)->evaluate (expect_type, exp, noside);
  }

  enum exp_opcode opcode () const override
  { return UNOP_PLUS; }
};

/* "X.N": a tuple field.  */
class rust_struct_anon : public tuple_holding_operation<int, operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return STRUCTOP_ANONYMOUS; }
};

/* "X.NAME", and the method call "X.NAME (ARGS)".  */
class rust_structop : public structop_base_operation
{
public:
  using structop_base_operation::structop_base_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  using operation::evaluate_funcall;
  value *evaluate_funcall (struct type *expect_type, struct expression *exp,
			   enum noside noside,
			   const std::vector<operation_up> &args) override;

  enum exp_opcode opcode () const override
  { return STRUCTOP_STRUCT; }
};

typedef std::pair<std::string, operation_up> rust_aggregate_field;

static inline bool
check_objfile (const rust_aggregate_field &item, struct objfile *objfile)
{
  return item.second->uses_objfile (objfile);
}

static inline void
dump_for_expression (ui_file *stream, int depth,
		     const rust_aggregate_field &item)
{
  dump_for_expression (stream, depth, item.first);
  item.second->dump (stream, depth + 1);
}

/* "T { NAME: E, ..BASE }" and "T (E, ...)".  */
class rust_aggregate_operation
  : public tuple_holding_operation<struct type *, operation_up,
				   std::vector<rust_aggregate_field>>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  /* The base may be missing.  */
  bool uses_objfile (struct objfile *objfile) const override;
  void dump (ui_file *stream, int depth) const override;

  enum exp_opcode opcode () const override
  { return OP_AGGREGATE; }
};

} /* namespace expr */
