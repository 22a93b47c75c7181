// Parsed expressions: the operator codes, the evaluation modes, the
// expression record and the abstract node of its operation tree.  The node
// classes are in expop.h.
#pragma once

#include <memory>
#include <vector>

#include "vorn/defs.h"

struct agent_expr;
struct axs_value;
struct expression;
struct language_defn;
struct objfile;
struct type;
class ui_file;
struct value;
struct vornarch;

/* The operator codes; the dumps print their names.  */
enum exp_opcode : uint8_t
{
#define OP(name) name,
#include "vorn/expop.def"
#undef OP
};

/* Which bounds of a range expression are given, whether the high one is
   excluded and whether a stride follows: a bit set.  */
enum range_flag : unsigned
{
  RANGE_STANDARD = 0,
  RANGE_LOW_BOUND_DEFAULT = 1 << 0,
  RANGE_HIGH_BOUND_DEFAULT = 1 << 1,
  RANGE_HIGH_BOUND_EXCLUSIVE = 1 << 2,
  RANGE_HAS_STRIDE = 1 << 3,
};

/* How to evaluate.  */
enum noside
{
  /* Compute the value, with every side effect.  */
  EVAL_NORMAL,
  /* Compute a value of the right type only: no assignment, no inferior
     call and no memory read that can be avoided.  */
  EVAL_AVOID_SIDE_EFFECTS,
};

namespace expr
{

class operation;
typedef std::unique_ptr<operation> operation_up;

/* One node of an expression tree.  A node owns its operand nodes; the
   types, symbols and variables it refers to live on their own pools.  */
class operation
{
protected:
  operation () = default;
  DISABLE_COPY_AND_ASSIGN (operation);

public:
  virtual ~operation () = default;

  virtual value *evaluate (struct type *expect_type, struct expression *exp,
			   enum noside noside) = 0;

  /* The value with arrays and functions decayed to pointers where the
     language asks for it.  */
  virtual value *evaluate_with_coercion (struct expression *exp,
					 enum noside noside)
  {
    return evaluate (nullptr, exp, noside);
  }

  /* The value as the operand of a cast to TO_TYPE.  */
  virtual value *evaluate_for_cast (struct type *to_type,
				    struct expression *exp,
				    enum noside noside);

  /* A value whose type "sizeof" measures.  */
  virtual value *evaluate_for_sizeof (struct expression *exp,
				      enum noside noside);

  /* The address of the node's value (the operand of "&").  */
  virtual value *evaluate_for_address (struct expression *exp,
				       enum noside noside);

  /* The value of calling the node with the unevaluated ARGS.  */
  virtual value *evaluate_funcall (struct type *expect_type,
				   struct expression *exp,
				   enum noside noside,
				   const std::vector<operation_up> &args)
  {
    return evaluate_funcall (expect_type, exp, noside, nullptr, args);
  }

  /* Whether the value cannot change while the program runs.  */
  virtual bool constant_p () const
  { return false; }

  /* Whether the node refers to anything that OBJFILE owns.  */
  virtual bool uses_objfile (struct objfile *objfile) const
  { return false; }

  virtual enum exp_opcode opcode () const = 0;

  /* Print the node and its operands at indentation DEPTH.  */
  virtual void dump (ui_file *stream, int depth) const = 0;

  /* Called on the root once the parse is complete.  */
  virtual void set_outermost ()
  {
  }

  /* Compile the node to agent bytecode.  */
  void generate_ax (struct expression *exp, struct agent_expr *ax,
		    struct axs_value *value,
		    struct type *cast_type = nullptr);

protected:
  virtual void do_generate_ax (struct expression *exp,
			       struct agent_expr *ax,
			       struct axs_value *value,
			       struct type *cast_type);

public:
  /* The call of the node, FUNCTION_NAME naming it in messages when not
     null.  */
  value *evaluate_funcall (struct type *expect_type, struct expression *exp,
			   enum noside noside, const char *function_name,
			   const std::vector<operation_up> &args);
};

/* A new node of class T made from ARGS.  */
template<typename T, typename... Arg>
operation_up
make_operation (Arg... args)
{
  return operation_up (new T (std::forward<Arg> (args)...));
}

} /* namespace expr */

/* One parsed expression.  */
struct expression
{
  expression (const struct language_defn *lang, struct vornarch *arch)
    : language_defn (lang), vornarch (arch)
  {
  }

  DISABLE_COPY_AND_ASSIGN (expression);

  /* The code of the root, OP_NULL when there is none.  */
  enum exp_opcode first_opcode () const
  {
    return op == nullptr ? OP_NULL : op->opcode ();
  }

  /* Evaluate the root expecting EXPECT_TYPE.  */
  struct value *evaluate (struct type *expect_type = nullptr,
			  enum noside noside = EVAL_NORMAL);

  /* The language the text was parsed in.  */
  const struct language_defn *language_defn;
  /* The architecture current at parse time.  */
  struct vornarch *vornarch;
  expr::operation_up op;
};

typedef std::unique_ptr<expression> expression_up;

/* The name of OPCODE.  */
extern const char *op_name (enum exp_opcode opcode);

/* Dump EXP to the debug log.  */
extern void debug_exp (struct expression *exp);

/* The "set debug expression" level.  */
extern unsigned int expressiondebug;
