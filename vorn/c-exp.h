// The operation classes of C-family expressions: string and character
// literals, the GPU address-space operator and the Objective-C literals.
#pragma once

#include "vorn/c-lang.h"
#include "vorn/expop.h"

namespace expr
{

/* A C string or character literal: its kind and the normalised text of
   each adjacent literal.  */
class c_string_operation
  : public tuple_holding_operation<enum c_string_type_values,
				   std::vector<std::string>>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_STRING; }
};

/* "SPACE#EXPR": an integer as a pointer into a named address space.  */
class aspace_operation
  : public maybe_constant_operation<operation_up, std::string>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_ASPACE; }
};

/* An Objective-C string literal.  */
class objc_nsstring_operation
  : public tuple_holding_operation<std::string>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_OBJC_NSSTRING; }
};

/* "@selector (NAME)".  */
class objc_selector_operation
  : public tuple_holding_operation<std::string>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    return eval_op_objc_selector (expect_type, exp, noside,
				  std::get<0> (m_storage).c_str ());
  }

  enum exp_opcode opcode () const override
  { return OP_OBJC_SELECTOR; }
};

/* An Objective-C message: selector, receiver and arguments.  */
class objc_msgcall_operation
  : public tuple_holding_operation<CORE_ADDR, operation_up,
				   std::vector<operation_up>>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_OBJC_MSGCALL; }
};

} /* namespace expr */
