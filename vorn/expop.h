// The node classes of expression trees: the operand-holding templates,
// the operator templates and the general classes the parsers build, with
// the evaluation routines their templates call.
#pragma once

#include <array>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "vorn/defs.h"
#include "vorn/ax-vorn.h"
#include "vorn/expression.h"
#include "vorn/minsyms.h"
#include "vorn/symtab.h"
#include "vorn/value.h"
#include "vornsupport/array-view.h"
#include "vornsupport/stack-guard.h"

// Defines the nodes of expression trees and how one tree can be evaluated, dumped, tested for
// constancy, searched for references to an object file and compiled to agent bytecode. Most nodes
// keep their operands in a tuple, and the shared templates answer the structural questions by
// folding overloaded helper functions over it. Evaluation runs from the root down: a node
// evaluates its operands through virtual calls, then gives the values to a worker routine together
// with the noside mode. Address-of, sizeof, cast and call nodes ask their operand through a
// special entry point instead, so the operand decides what that context means for it.
struct block;
struct internalvar;
class completion_tracker;
enum c_string_type_values : int;

namespace expr
{

/* Per operand kind: whether it refers to OBJFILE, whether it is constant,
   and its dump line.  */

static inline bool
check_objfile (const operation_up &op, struct objfile *objfile)
{
  // The operand answers for its whole subtree, so a question put to the root reaches every node
  // held in a tuple. The pointer is dereferenced without a test and must not be null.
  return op->uses_objfile (objfile);
}

// These operand kinds can point into data owned by an object file. Pointers do not match the
// arithmetic template below, so a new pointer operand needs its own overload. It must be declared
// above the templates that call it: for a global type such as struct type, argument-dependent
// lookup does not search namespace expr.
extern bool check_objfile (struct type *type, struct objfile *objfile);
extern bool check_objfile (struct symbol *sym, struct objfile *objfile);
extern bool check_objfile (const struct block *block,
			   struct objfile *objfile);
extern bool check_objfile (const block_symbol &sym, struct objfile *objfile);
extern bool check_objfile (const bound_minimal_symbol &minsym,
			   struct objfile *objfile);

// The answer is false whatever value the variable currently holds; only the reference to the
// variable itself is considered.
static inline bool
check_objfile (internalvar *var, struct objfile *objfile)
{
  return false;
}

static inline bool
check_objfile (const std::string &str, struct objfile *objfile)
{
  return false;
}

// The enable_if limits this catch-all to numbers and enumerations. Without it, the template would
// also accept pointers as exact matches and could silently answer false for one that does belong
// to an object file.
template<typename T>
static inline std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>,
			       bool>
check_objfile (T val, struct objfile *objfile)
{
  return false;
}

// An empty vector refers to nothing and gives false; otherwise the first match ends the search.
// For a vector of operations each call goes back to the overload for nodes, so argument lists are
// searched to their full depth.
template<typename T>
static inline bool
check_objfile (const std::vector<T> &collection, struct objfile *objfile)
{
  for (const auto &item : collection)
    if (check_objfile (item, objfile))
      return true;
  return false;
}

// Constancy is asked recursively too: the operand node combines the answers of its own operands
// before this one is used.
static inline bool
check_constant (const operation_up &op)
{
  return op->constant_p ();
}

// This answer alone decides the constancy of var_value_operation, whose single operand is a
// block_symbol.
extern bool check_constant (const block_symbol &sym);

// This makes var_msym_value_operation non-constant in all cases, although it derives from
// maybe_constant_operation.
static inline bool
check_constant (const bound_minimal_symbol &minsym)
{
  return false;
}

// A type operand never stands in the way of constancy, so a cast to a fixed type is constant
// exactly when the value being cast is.
static inline bool
check_constant (struct type *type)
{
  return true;
}

// Strings count as constant because they are fixed text in the node, usually a name. A node made
// only of types and strings, such as scope_operation, therefore reports itself constant, while
// string_operation does not use this check because its base is tuple_holding_operation.
static inline bool
check_constant (const std::string &str)
{
  return true;
}

// Numbers, flags and opcodes stored in a node do not change after construction, so they leave the
// decision to the other operands.
template<typename T>
static inline std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>,
			       bool>
check_constant (T val)
{
  return true;
}

// A bare symbol is taken as non-constant without looking at it; only a symbol paired with its
// block gets the closer test of the block_symbol overload.
static inline bool
check_constant (struct symbol *sym)
{
  return false;
}

// A convenience variable can be assigned between two evaluations, so a result computed from it
// must not be treated as fixed.
static inline bool
check_constant (internalvar *var)
{
  return false;
}

// One non-constant element settles the answer. An empty vector is constant, the neutral result for
// the "and" fold in maybe_constant_operation.
template<typename T>
static inline bool
check_constant (const std::vector<T> &collection)
{
  for (const auto &item : collection)
    if (!check_constant (item))
      return false;
  return true;
}

// A child node prints itself at the depth chosen by its parent, which is how the indentation
// follows the shape of the tree.
static inline void
dump_for_expression (ui_file *stream, int depth, const operation_up &op)
{
  op->dump (stream, depth);
}

// tuple_holding_operation::dump uses this overload for the heading of each node, passing the
// result of opcode (), before the operands are printed.
extern void dump_for_expression (ui_file *stream, int depth,
				 enum exp_opcode op);
extern void dump_for_expression (ui_file *stream, int depth,
				 const std::string &str);
extern void dump_for_expression (ui_file *stream, int depth,
				 struct type *type);
// This is also the end point of the integral template below, which converts its argument and calls
// here.
extern void dump_for_expression (ui_file *stream, int depth,
				 ULONGEST val);
extern void dump_for_expression (ui_file *stream, int depth,
				 internalvar *ivar);
extern void dump_for_expression (ui_file *stream, int depth,
				 struct symbol *sym);
extern void dump_for_expression (ui_file *stream, int depth,
				 const bound_minimal_symbol &msym);
extern void dump_for_expression (ui_file *stream, int depth,
				 const struct block *bl);
extern void dump_for_expression (ui_file *stream, int depth,
				 const block_symbol &sym);
// Enumerations are not integral types for std::is_integral_v, so the integer template does not
// take them; the flag types get overloads of their own.
extern void dump_for_expression (ui_file *stream, int depth,
				 c_string_type_values flags);
extern void dump_for_expression (ui_file *stream, int depth,
				 type_instance_flags flags);
extern void dump_for_expression (ui_file *stream, int depth,
				 enum range_flag flags);

/* Every integer operand dumps as a 64-bit constant.  */
template<typename T>
static inline std::enable_if_t<std::is_integral_v<T>>
dump_for_expression (ui_file *stream, int depth, T val)
{
  // The cast selects the non-template overload. For a ULONGEST argument overload resolution
  // already prefers that one, so the template does not call itself. Negative values wrap: the
  // history index -2 of a last_operation arrives as 18446744073709551614.
  dump_for_expression (stream, depth, (ULONGEST) val);
}

/* A vector: its line, then each element one level deeper.  */
extern void dump_vector_line (ui_file *stream, int depth);

// For a call dumped at depth 0, the opcode is at depth 0, the callee and the vector line at depth
// 1, and each argument at depth 2.
template<typename T>
static inline void
dump_for_expression (ui_file *stream, int depth, const std::vector<T> &vals)
{
  // The line is written before looking at the elements, so a call without arguments still shows
  // its empty list.
  dump_vector_line (stream, depth);
  for (const auto &item : vals)
    dump_for_expression (stream, depth + 1, item);
}

/* A node whose operands are held in one tuple, operand 0 first.  */
template<typename... Arg>
class tuple_holding_operation : public operation
{
public:
  // The arguments are forwarded into the tuple in the order given. An operation_up can only be
  // moved, so the caller passes it with std::move and the node owns the child from then on. Raw
  // pointers such as types and symbols are merely stored and not freed by the node.
  template<typename... Ts>
  explicit tuple_holding_operation (Ts &&... args)
    : m_storage (std::forward<Ts> (args)...)
  {
  }

  // Child nodes have a single owner. Copying is also turned off for nodes whose operands could be
  // copied, such as one holding just a type pointer, so the rule is the same for the whole tree.
  DISABLE_COPY_AND_ASSIGN (tuple_holding_operation);

  bool uses_objfile (struct objfile *objfile) const override
  {
    return std::apply ([&] (const auto &... item)
      {
	// The fold stops at the first operand that refers to OBJFILE. The leading false gives the
	// result for a node without operands.
	return (false || ... || check_objfile (item, objfile));
      }, m_storage);
  }

  void dump (ui_file *stream, int depth) const override
  {
    // Dumping recurses once per tree level, so a deeply nested expression uses a lot of stack. The
    // check comes before the recursion, where an error can still be raised instead of overflowing.
    // The evaluate methods below use it for the same reason.
    check_stack_space ();
    // opcode () is virtual, so the heading names the concrete node although this code is shared by
    // all tuple nodes.
    dump_for_expression (stream, depth, opcode ());
    std::apply ([&] (const auto &... item)
      {
	(dump_for_expression (stream, depth + 1, item), ...);
      }, m_storage);
  }

protected:
  // The index of an operand is its position in the class's template arguments, which is also the
  // constructor and dump order. Subclasses read operands by number, so reordering the template
  // arguments requires changing each std::get in the subclass and each place that constructs the
  // node.
  std::tuple<Arg...> m_storage;
};

/* A node that is constant when every operand is.  */
template<typename... Arg>
class maybe_constant_operation : public tuple_holding_operation<Arg...>
{
public:
  using tuple_holding_operation<Arg...>::tuple_holding_operation;

  // The base class depends on the template arguments, so m_storage must be reached through
  // "this->". Classes that derive from an instance with a fixed operand list can name it directly.
  bool constant_p () const override
  {
    return std::apply ([] (const auto &... item)
      {
	// Without operands the fold yields true, so a node with an empty list that is not constant
	// must derive from tuple_holding_operation instead, as op_this_operation does.
	return (true && ... && check_constant (item));
      }, this->m_storage);
  }
};

/* The signature of the workers of the unary and binary templates.  */
typedef value *unary_ftype (struct type *expect_type, struct expression *exp,
			    enum noside noside, enum exp_opcode op,
			    value *arg1);
// A worker must have exactly this signature to be a template argument. Routines without the opcode
// parameter, such as eval_op_add and eval_op_sub, do not fit, and their operators have classes of
// their own.
typedef value *binary_ftype (struct type *expect_type,
			     struct expression *exp, enum noside noside,
			     enum exp_opcode op, value *arg1, value *arg2);

// The opcode and the worker are fixed at compile time, so the node stores only its operand. OP
// serves twice: as the answer of opcode () and as the argument that tells a shared worker which
// operator it is computing.
template<enum exp_opcode OP, unary_ftype FUNC>
class unop_operation : public maybe_constant_operation<operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    check_stack_space ();
    // The operand gets no expected type, because the type wanted for the result says nothing
    // certain about the type of the operand. EXPECT_TYPE goes to the worker instead.
    value *val = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
    return FUNC (expect_type, exp, noside, OP, val);
  }

  enum exp_opcode opcode () const override
  { return OP; }
};

/* A unary operator that also compiles to agent bytecode.  */
template<enum exp_opcode OP, unary_ftype FUNC>
class usual_ax_unop_operation : public unop_operation<OP, FUNC>
{
public:
  using unop_operation<OP, FUNC>::unop_operation;

protected:
  // The operand is passed as an unevaluated node, since its bytecode has to be generated before
  // that of the operator. The raw pointer is only lent; the tuple keeps ownership. CAST_TYPE is
  // not used here.
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override
  {
    gen_expr_unop (exp, OP, std::get<0> (this->m_storage).get (), ax,
		   value);
  }
};

template<enum exp_opcode OP, binary_ftype FUNC>
class binop_operation
  : public maybe_constant_operation<operation_up, operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    check_stack_space ();
    // Two separate statements fix the order, left before right. Written as arguments of one call,
    // the operands could be evaluated in either order, which matters when they have side effects.
    value *lhs = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
    value *rhs = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
    return FUNC (expect_type, exp, noside, OP, lhs, rhs);
  }

  enum exp_opcode opcode () const override
  { return OP; }
};

/* A binary operator that also compiles to agent bytecode.  */
template<enum exp_opcode OP, binary_ftype FUNC>
class usual_ax_binop_operation : public binop_operation<OP, FUNC>
{
public:
  using binop_operation<OP, FUNC>::binop_operation;

protected:
  // Both operands are lent as nodes, and gen_expr_binop receives the opcode to tell the operators
  // apart.
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override
  {
    gen_expr_binop (exp, OP, std::get<0> (this->m_storage).get (),
		    std::get<1> (this->m_storage).get (), ax, value);
  }
};

/* A comparison: the right operand is expected to have the left's
   type.  */
template<enum exp_opcode OP, binary_ftype FUNC>
class comparison_operation : public usual_ax_binop_operation<OP, FUNC>
{
public:
  using usual_ax_binop_operation<OP, FUNC>::usual_ax_binop_operation;

  // This replaces the evaluation inherited from binop_operation, which gives both operands no
  // expected type. Bytecode generation is still the inherited one and does not pass such a hint.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    check_stack_space ();
    value *lhs
      = std::get<0> (this->m_storage)->evaluate (nullptr, exp, noside);
    // The left operand has to be evaluated first, because its type is the hint for the right one.
    // A right operand whose meaning depends on context, such as a brace literal, can then take the
    // form that the comparison needs.
    value *rhs
      = std::get<1> (this->m_storage)->evaluate
	  (value_type (lhs), exp, noside);
    return FUNC (expect_type, exp, noside, OP, lhs, rhs);
  }
};

/* Increments and decrements: never constant.  */
template<enum exp_opcode OP, unary_ftype FUNC>
class unop_incr_operation : public tuple_holding_operation<operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    check_stack_space ();
    // Unlike in unop_operation, the expected type is handed down to the operand, because the
    // result of an increment or decrement has the type of the object it modifies.
    value *val
      = std::get<0> (m_storage)->evaluate (expect_type, exp, noside);
    return FUNC (expect_type, exp, noside, OP, val);
  }

  enum exp_opcode opcode () const override
  { return OP; }
};

// There is no noside parameter: the mode has already been applied when the operand was evaluated,
// and the worker sees only the target type and the resulting value.
typedef value *cxx_cast_ftype (struct type *, value *);

/* A C++ cast: operand 0 gives the type, operand 1 the value.  */
template<enum exp_opcode OP, cxx_cast_ftype FUNC>
class cxx_cast_operation
  : public maybe_constant_operation<operation_up, operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    check_stack_space ();
    // Only the type of this operand matters, so it is evaluated without side effects whatever
    // NOSIDE says. This is also required when operand 0 is a type_operation, which has a value
    // only in that mode.
    value *type_val = std::get<0> (m_storage)->evaluate
      (nullptr, exp, EVAL_AVOID_SIDE_EFFECTS);
    struct type *to_type = value_type (type_val);
    // The target type doubles as the expected type of the value, so an operand that depends on
    // context can already produce it. The EXPECT_TYPE of the cast itself is not used: the cast
    // decides the type.
    value *val = std::get<1> (m_storage)->evaluate (to_type, exp, noside);
    return FUNC (to_type, val);
  }

  enum exp_opcode opcode () const override
  { return OP; }
};

/* The evaluation routines.  */

extern value *eval_op_scope (struct type *expect_type, struct expression *exp,
			     enum noside noside, struct type *type,
			     const char *string);
extern value *eval_op_var_msym_value (struct type *expect_type,
				      struct expression *exp,
				      enum noside noside, bool outermost_p,
				      bound_minimal_symbol msymbol);
extern value *eval_op_var_entry_value (struct type *expect_type,
				       struct expression *exp,
				       enum noside noside, symbol *sym);
extern value *eval_op_func_static_var (struct type *expect_type,
				       struct expression *exp,
				       enum noside noside,
				       value *func, const char *var);
extern value *eval_op_register (struct type *expect_type,
				struct expression *exp, enum noside noside,
				const char *name);
// Despite its name this is the worker of the slice node, not of "?:". It receives three finished
// values, which would be too late for a conditional that must evaluate only one branch.
extern value *eval_op_ternop (struct type *expect_type,
			      struct expression *exp, enum noside noside,
			      value *array, value *low, value *upper);
// The object is already evaluated, while the member is still just a name to be looked up in the
// object's type.
extern value *eval_op_structop_struct (struct type *expect_type,
				       struct expression *exp,
				       enum noside noside,
				       value *arg1, const char *string);
extern value *eval_op_structop_ptr (struct type *expect_type,
				    struct expression *exp,
				    enum noside noside,
				    value *arg1, const char *string);
// Both ".*" and "->*" end here. ARG1 is a pointer to the object in either case: the first form
// takes the address of its left operand, the second evaluates a left operand that already is a
// pointer.
extern value *eval_op_member (struct type *expect_type,
			      struct expression *exp, enum noside noside,
			      value *arg1, value *arg2);
extern value *eval_op_add (struct type *expect_type, struct expression *exp,
			   enum noside noside, value *arg1, value *arg2);
extern value *eval_op_sub (struct type *expect_type, struct expression *exp,
			   enum noside noside, value *arg1, value *arg2);
// One worker serves all the arithmetic, shift and bitwise operators declared with it below. OP is
// the only thing that distinguishes them, so it must be the opcode of the calling node.
extern value *eval_op_binary (struct type *expect_type,
			      struct expression *exp, enum noside noside,
			      enum exp_opcode op, value *arg1, value *arg2);
extern value *eval_op_subscript (struct type *expect_type,
				 struct expression *exp, enum noside noside,
				 enum exp_opcode op, value *arg1,
				 value *arg2);
// The comparison workers are template arguments of comparison_operation, so each has to keep the
// binary_ftype signature, including the opcode parameter.
extern value *eval_op_equal (struct type *expect_type, struct expression *exp,
			     enum noside noside, enum exp_opcode op,
			     value *arg1, value *arg2);
extern value *eval_op_notequal (struct type *expect_type,
				struct expression *exp, enum noside noside,
				enum exp_opcode op, value *arg1, value *arg2);
extern value *eval_op_less (struct type *expect_type, struct expression *exp,
			    enum noside noside, enum exp_opcode op,
			    value *arg1, value *arg2);
extern value *eval_op_gtr (struct type *expect_type, struct expression *exp,
			   enum noside noside, enum exp_opcode op,
			   value *arg1, value *arg2);
extern value *eval_op_geq (struct type *expect_type, struct expression *exp,
			   enum noside noside, enum exp_opcode op,
			   value *arg1, value *arg2);
extern value *eval_op_leq (struct type *expect_type, struct expression *exp,
			   enum noside noside, enum exp_opcode op,
			   value *arg1, value *arg2);
extern value *eval_op_repeat (struct type *expect_type,
			      struct expression *exp, enum noside noside,
			      enum exp_opcode op, value *arg1, value *arg2);
// The unary workers from here through eval_op_postdec match unary_ftype and are plugged into the
// unary templates by the typedefs below.
extern value *eval_op_plus (struct type *expect_type, struct expression *exp,
			    enum noside noside, enum exp_opcode op,
			    value *arg1);
extern value *eval_op_neg (struct type *expect_type, struct expression *exp,
			   enum noside noside, enum exp_opcode op,
			   value *arg1);
extern value *eval_op_complement (struct type *expect_type,
				  struct expression *exp,
				  enum noside noside, enum exp_opcode op,
				  value *arg1);
extern value *eval_op_lognot (struct type *expect_type,
			      struct expression *exp,
			      enum noside noside, enum exp_opcode op,
			      value *arg1);
extern value *eval_op_preinc (struct type *expect_type,
			      struct expression *exp,
			      enum noside noside, enum exp_opcode op,
			      value *arg1);
extern value *eval_op_predec (struct type *expect_type,
			      struct expression *exp,
			      enum noside noside, enum exp_opcode op,
			      value *arg1);
extern value *eval_op_postinc (struct type *expect_type,
			       struct expression *exp,
			       enum noside noside, enum exp_opcode op,
			       value *arg1);
extern value *eval_op_postdec (struct type *expect_type,
			       struct expression *exp,
			       enum noside noside, enum exp_opcode op,
			       value *arg1);
// Without an opcode parameter this does not match unary_ftype, so the dereference has a class of
// its own rather than a typedef.
extern value *eval_op_ind (struct type *expect_type, struct expression *exp,
			   enum noside noside, value *arg1);
extern value *eval_op_type (struct type *expect_type, struct expression *exp,
			    enum noside noside, struct type *type);
extern value *eval_op_alignof (struct type *expect_type,
			       struct expression *exp,
			       enum noside noside, value *arg1);
extern value *eval_op_memval (struct type *expect_type,
			      struct expression *exp,
			      enum noside noside, value *arg1,
			      struct type *type);
extern value *eval_op_objc_selector (struct type *expect_type,
				     struct expression *exp,
				     enum noside noside, const char *sel);
extern value *eval_binop_assign_modify (struct type *expect_type,
					struct expression *exp,
					enum noside noside, enum exp_opcode op,
					value *arg1, value *arg2);

/* The value of VAR of BLK, or a zero value of its type when reading it
   fails under EVAL_AVOID_SIDE_EFFECTS.  */
extern value *evaluate_var_value (enum noside noside, const struct block *blk,
				  symbol *var);

/* The value of the minimal symbol MSYMBOL of OBJFILE.  */
extern value *evaluate_var_msym_value (enum noside noside,
				       struct objfile *objfile,
				       minimal_symbol *msymbol);

/* Call CALLEE with ARGVEC, or compute the type of the result.  */
extern value *evaluate_subexp_do_call (struct expression *exp,
				       enum noside noside, value *callee,
				       vorn::array_view<value *> argvec,
				       const char *function_name,
				       struct type *default_return_type);

/* The classes.  */

/* An integer constant of a type.  */
class long_const_operation
  : public tuple_holding_operation<struct type *, LONGEST>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_LONG; }

  // Stated explicitly because the base is tuple_holding_operation, which does not derive constancy
  // from its operands.
  bool constant_p () const override
  { return true; }

  // The constructor takes the type first and the value second, in the order in which these two
  // accessors read them.
  struct type *get_type () const { return std::get<0> (m_storage); }
  LONGEST as_longest () const { return std::get<1> (m_storage); }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

/* The bytes of a floating-point literal in its type's target format.  */
typedef std::array<vorn_byte, 16> float_data;

// This node derives from operation directly, because the helpers have no overload for the byte
// array. It therefore supplies its own uses_objfile and dump, which tuple nodes inherit.
class float_const_operation : public operation
{
public:
  // The bytes must already be encoded for TYPE; nothing is converted here. Both arguments are
  // stored as given, the array by value.
  float_const_operation (struct type *type, float_data data)
    : m_type (type), m_data (data)
  {
  }

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_FLOAT; }

  bool constant_p () const override
  { return true; }

  // Only the type can belong to an object file; the bytes are the node's own copy and need no
  // check.
  bool uses_objfile (struct objfile *objfile) const override
  { return check_objfile (m_type, objfile); }

  void dump (ui_file *stream, int depth) const override;

private:
  // The node does not own the type. uses_objfile is how a holder of the expression learns that
  // this pointer depends on a particular object file.
  struct type *m_type;
  // The array has 16 bytes whatever the type is, so it must be read together with m_type, and a
  // format longer than 16 bytes does not fit.
  float_data m_data;
};

class bool_operation : public tuple_holding_operation<bool>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_BOOL; }

  bool constant_p () const override
  { return true; }
};

/* The bytes of a string as an array of the language's characters.  */
class string_operation : public tuple_holding_operation<std::string>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_STRING; }
};

/* A value-history entry: 0 and negative indexes count back from the
   last value, positive ones are absolute.  */
class last_operation : public tuple_holding_operation<int>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // The index is resolved at evaluation, so one node can give different results over time. With 10
  // values recorded, index -2 means entry 8; after one more value the same node means entry 9. An
  // absolute index such as 5 keeps naming the same entry.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_LAST; }
};

// The node holds the variable itself and not a value, so an expression that is evaluated
// repeatedly, such as a condition, sees later assignments.
class internalvar_operation : public tuple_holding_operation<internalvar *>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  internalvar *get_internalvar () const
  { return std::get<0> (m_storage); }

  enum exp_opcode opcode () const override
  { return OP_INTERNALVAR; }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

/* A register, named without the "$".  */
class register_operation : public tuple_holding_operation<std::string>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // Only the name is stored, so the register has to be found each time the node is evaluated or
  // compiled, for the architecture in use then.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_REGISTER; }

  // The reference points into the node and is valid only as long as the node lives.
  const std::string &get_name () const
  { return std::get<0> (m_storage); }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

// A variable together with the block it was found in. It overrides the special entry points
// because sizeof, "&", a cast and a call each need something other than the plain value of the
// variable. Its constancy comes from the check_constant overload for block_symbol.
class var_value_operation : public maybe_constant_operation<block_symbol>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;
  value *evaluate_with_coercion (struct expression *exp,
				 enum noside noside) override;
  // Called by unop_sizeof_operation in place of evaluate. The size depends on the type, so the
  // contents of the variable are normally not needed.
  value *evaluate_for_sizeof (struct expression *exp,
			      enum noside noside) override;
  // Called by unop_cast_operation, with the target of the cast as EXPECT_TYPE. The variable is
  // told the type before it is read, which matters when its own type is unknown.
  value *evaluate_for_cast (struct type *expect_type, struct expression *exp,
			    enum noside noside) override;
  // Called by unop_addr_operation. The address has to come from the variable itself, since a value
  // that was already computed may no longer be tied to a memory location.
  value *evaluate_for_address (struct expression *exp,
			       enum noside noside) override;

  using operation::evaluate_funcall;
  // Called by funcall_operation when the callee is a variable. ARGS are still unevaluated nodes,
  // so overloads can be resolved and parameter types used as hints. The using-declaration above is
  // needed because this override would otherwise hide any other evaluate_funcall overloads of the
  // base.
  value *evaluate_funcall (struct type *expect_type, struct expression *exp,
			   enum noside noside,
			   const std::vector<operation_up> &args) override;

  enum exp_opcode opcode () const override
  { return OP_VAR_VALUE; }

  symbol *get_symbol () const
  { return std::get<0> (m_storage).symbol; }

  // The block gives the scope of the symbol, which is needed to find the right frame when the
  // symbol is a local variable.
  const struct block *get_block () const
  { return std::get<0> (m_storage).block; }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

// A symbol known only from the linker-level symbol table, which records an address but no full
// type. The context-specific overrides matter here because a cast can supply the missing type and
// "&" needs none.
class var_msym_value_operation
  : public maybe_constant_operation<bound_minimal_symbol>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;
  value *evaluate_for_address (struct expression *exp,
			       enum noside noside) override;
  value *evaluate_for_sizeof (struct expression *exp,
			      enum noside noside) override;
  value *evaluate_for_cast (struct type *to_type, struct expression *exp,
			    enum noside noside) override;

  using operation::evaluate_funcall;
  value *evaluate_funcall (struct type *expect_type, struct expression *exp,
			   enum noside noside,
			   const std::vector<operation_up> &args) override;

  enum exp_opcode opcode () const override
  { return OP_VAR_MSYM_VALUE; }

  // The flag starts false and can only be set, not cleared. It is not a constructor argument, so
  // it has to be set on the finished node before evaluation for it to have an effect.
  void set_outermost () override
  { m_outermost = true; }

private:
  /* The node is the whole expression.  */
  bool m_outermost = false;

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

/* The value a parameter had on entry to its function.  */
class var_entry_value_operation : public tuple_holding_operation<symbol *>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // The operand is a bare symbol without a block, and the base is tuple_holding_operation, so no
  // constancy is derived from it.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_VAR_ENTRY_VALUE; }
};

/* FUNCTION::VARIABLE.  */
class func_static_var_operation
  : public maybe_constant_operation<operation_up, std::string>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  // Operand 0 yields the function and operand 1 is the name of the variable inside it. The name
  // always counts as constant, so constancy depends on the function operand alone.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_FUNC_STATIC_VAR; }
};

/* TYPE::NAME.  */
class scope_operation
  : public maybe_constant_operation<struct type *, std::string>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;
  // This needs its own method because in C++ "&TYPE::NAME" can be a pointer to member. That
  // meaning is lost if the member is evaluated first and its address taken afterwards.
  value *evaluate_for_address (struct expression *exp,
			       enum noside noside) override;

  using operation::evaluate_funcall;
  // A call through a qualified name may have several overloads to choose from, so the argument
  // nodes come in here before a function has been selected.
  value *evaluate_funcall (struct type *expect_type, struct expression *exp,
			   enum noside noside,
			   const std::vector<operation_up> &args) override;

  enum exp_opcode opcode () const override
  { return OP_SCOPE; }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

/* A type used as an expression: its value only in EVAL_AVOID_SIDE_EFFECTS
   (sizeof, ptype).  */
class type_operation : public tuple_holding_operation<struct type *>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_TYPE; }

  // A type is constant as an operand, even though the node has no value in normal evaluation. This
  // lets the casts and other operators that take a type as a node still be constant.
  bool constant_p () const override
  { return true; }

  struct type *get_type () const
  { return std::get<0> (m_storage); }
};

// The operand tuple is empty, so a dump shows just the opcode and uses_objfile is false. The base
// must remain tuple_holding_operation: maybe_constant_operation reports an empty operand list as
// constant, but "this" changes with the selected frame.
class op_this_operation : public tuple_holding_operation<>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_THIS; }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

class typeof_operation : public maybe_constant_operation<operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_TYPEOF; }
};

// Separate from typeof because in C++ the form of the operand counts: for an int variable X,
// "decltype (X)" is int but "decltype ((X))" is a reference to int.
class decltype_operation : public maybe_constant_operation<operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_DECLTYPE; }
};

// Unlike typeof and decltype, the node does not become constant through its operand, because its
// base is tuple_holding_operation.
class typeid_operation : public tuple_holding_operation<operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_TYPEID; }
};

/* Unary operators.  */

typedef usual_ax_unop_operation<UNOP_NEG, eval_op_neg> unary_neg_operation;
// The usual_ax template gives these operators evaluation and bytecode generation at once, so a
// typedef naming the opcode and the worker is enough.
typedef usual_ax_unop_operation<UNOP_COMPLEMENT, eval_op_complement>
  unary_complement_operation;
typedef usual_ax_unop_operation<UNOP_LOGICAL_NOT, eval_op_lognot>
  unary_logical_not_operation;
typedef usual_ax_unop_operation<UNOP_PLUS, eval_op_plus>
  unary_plus_operation;

// These four use unop_incr_operation, which adds no bytecode generation of its own. The prefix and
// postfix forms differ only in opcode and worker; the worker determines whether the new or the old
// value is the result.
typedef unop_incr_operation<UNOP_PREINCREMENT, eval_op_preinc>
  preinc_operation;
typedef unop_incr_operation<UNOP_PREDECREMENT, eval_op_predec>
  predec_operation;
typedef unop_incr_operation<UNOP_POSTINCREMENT, eval_op_postinc>
  postinc_operation;
typedef unop_incr_operation<UNOP_POSTDECREMENT, eval_op_postdec>
  postdec_operation;

/* "*": a dereference.  */
class unop_ind_base_operation : public tuple_holding_operation<operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // The result lies in target memory, so the node does not derive its constancy from the pointer:
  // "*P" can change while P is a constant.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;
  // Reached for "&*P", where the address node asks its operand for an address. The value of P
  // already is that address, so the memory it points to is not needed.
  value *evaluate_for_address (struct expression *exp,
			       enum noside noside) override;
  // Reached for "sizeof (*P)", which needs the type that P points to but not the object.
  value *evaluate_for_sizeof (struct expression *exp,
			      enum noside noside) override;

  enum exp_opcode opcode () const override
  { return UNOP_IND; }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override
  {
    gen_expr_unop (exp, UNOP_IND, std::get<0> (m_storage).get (), ax,
		   value);
  }
};

// Adds nothing to its base, which holds the whole implementation and can also serve other
// dereference nodes.
class unop_ind_operation : public unop_ind_base_operation
{
public:
  using unop_ind_base_operation::unop_ind_base_operation;
};

/* "&".  */
class unop_addr_operation : public maybe_constant_operation<operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    // The operand is not evaluated here but asked for its address, so each kind of node can answer
    // in its own way or refuse. EXPECT_TYPE is dropped, because the type of the address follows
    // from the operand.
    return std::get<0> (m_storage)->evaluate_for_address (exp, noside);
  }

  enum exp_opcode opcode () const override
  { return UNOP_ADDR; }

  /* The operand whose address is taken.  */
  const operation_up &get_expression () const
  { return std::get<0> (m_storage); }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override
  {
    gen_expr_unop (exp, UNOP_ADDR, std::get<0> (m_storage).get (), ax,
		   value);
  }
};

// Constancy follows the operand even though the size mostly depends on its type, so the sizeof of
// a non-constant variable is not reported as constant.
class unop_sizeof_operation : public maybe_constant_operation<operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    // The operand computes the size itself, which lets it avoid fetching its value. Nodes with a
    // cheaper way to find their type override evaluate_for_sizeof.
    return std::get<0> (m_storage)->evaluate_for_sizeof (exp, noside);
  }

  enum exp_opcode opcode () const override
  { return UNOP_SIZEOF; }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

class unop_alignof_operation : public maybe_constant_operation<operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return UNOP_ALIGNOF; }
};

/* "{TYPE} ADDRESS" with the type given directly.  */
class unop_memval_operation
  : public tuple_holding_operation<operation_up, struct type *>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // Operand 0 is the address and operand 1 the type, the reverse of the order in which they are
  // written. The result is target memory, so a constant address does not make the node constant.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;
  value *evaluate_for_sizeof (struct expression *exp,
			      enum noside noside) override;
  // Reached for "&{TYPE} ADDRESS"; the address is operand 0, so the memory need not be read.
  value *evaluate_for_address (struct expression *exp,
			       enum noside noside) override;

  enum exp_opcode opcode () const override
  { return UNOP_MEMVAL; }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

/* "{TYPE} ADDRESS" with the type given by operand 0.  */
class unop_memval_type_operation
  : public tuple_holding_operation<operation_up, operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // Here the type expression is operand 0 and the address operand 1, the opposite of
  // unop_memval_operation. Code must not be copied between the two classes without swapping the
  // indexes.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;
  value *evaluate_for_sizeof (struct expression *exp,
			      enum noside noside) override;
  value *evaluate_for_address (struct expression *exp,
			       enum noside noside) override;

  enum exp_opcode opcode () const override
  { return UNOP_MEMVAL_TYPE; }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

/* A cast to a type given directly.  */
class unop_cast_operation
  : public maybe_constant_operation<operation_up, struct type *>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    check_stack_space ();
    // The operand performs the cast, so a variable without a known type can be read directly as
    // the target type. EXPECT_TYPE is ignored in favor of the type named in the cast.
    return std::get<0> (m_storage)->evaluate_for_cast
      (std::get<1> (m_storage), exp, noside);
  }

  enum exp_opcode opcode () const override
  { return UNOP_CAST; }

  struct type *get_type () const
  { return std::get<1> (m_storage); }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

/* A cast to the type of operand 0.  */
class unop_cast_type_operation
  : public maybe_constant_operation<operation_up, operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  // The type is operand 0 and the value operand 1, while unop_cast_operation stores the value
  // first and the type second.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return UNOP_CAST_TYPE; }

  /* The type operand, or null.  */
  struct type *get_type () const;

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

// These workers have the cxx_cast_ftype signature, with the type before the value, so that they
// can be template arguments of cxx_cast_operation.
extern value *value_dynamic_cast_worker (struct type *type, value *arg);
extern value *value_reinterpret_cast_worker (struct type *type, value *arg);

typedef cxx_cast_operation<UNOP_DYNAMIC_CAST, value_dynamic_cast_worker>
  dynamic_cast_operation;
typedef cxx_cast_operation<UNOP_REINTERPRET_CAST,
			   value_reinterpret_cast_worker>
  reinterpret_cast_operation;

/* The leading bytes of a value as a value of a shorter type.  */
class unop_extract_operation
  : public maybe_constant_operation<operation_up, struct type *>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  // Operand 0 is the value to take the bytes from and operand 1 the shorter type, the same order
  // as in unop_cast_operation.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return UNOP_EXTRACT; }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

/* Binary operators.  */

/* "+", with pointer arithmetic.  */
class add_operation : public maybe_constant_operation<operation_up,
						       operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  // This is a class and not a typedef of the binary template because its worker eval_op_add takes
  // no opcode.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return BINOP_ADD; }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override
  {
    // The opcode is written out both here and in opcode () and has to be the same in the two
    // places, since the generator selects the operation from this argument.
    gen_expr_binop (exp, BINOP_ADD, std::get<0> (m_storage).get (),
		    std::get<1> (m_storage).get (), ax, value);
  }
};

/* "-", with pointer arithmetic.  */
class sub_operation : public maybe_constant_operation<operation_up,
						       operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return BINOP_SUB; }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override
  {
    gen_expr_binop (exp, BINOP_SUB, std::get<0> (m_storage).get (),
		    std::get<1> (m_storage).get (), ax, value);
  }
};

// All of these share eval_op_binary, so the opcode in the typedef is what selects the operation,
// and a wrong one here would evaluate, dump and compile consistently as the wrong operator.
typedef usual_ax_binop_operation<BINOP_MUL, eval_op_binary> mul_operation;
typedef usual_ax_binop_operation<BINOP_DIV, eval_op_binary> div_operation;
typedef usual_ax_binop_operation<BINOP_REM, eval_op_binary> rem_operation;
typedef usual_ax_binop_operation<BINOP_MOD, eval_op_binary> mod_operation;
typedef usual_ax_binop_operation<BINOP_LSH, eval_op_binary> lsh_operation;
typedef usual_ax_binop_operation<BINOP_RSH, eval_op_binary> rsh_operation;
typedef usual_ax_binop_operation<BINOP_BITWISE_AND, eval_op_binary>
  bitwise_and_operation;
typedef usual_ax_binop_operation<BINOP_BITWISE_IOR, eval_op_binary>
  bitwise_ior_operation;
typedef usual_ax_binop_operation<BINOP_BITWISE_XOR, eval_op_binary>
  bitwise_xor_operation;
// These four use plain binop_operation: they evaluate like the operators above, but the template
// gives them no bytecode generation.
typedef binop_operation<BINOP_EXP, eval_op_binary> exp_operation;
typedef binop_operation<BINOP_INTDIV, eval_op_binary> intdiv_operation;
typedef binop_operation<BINOP_MIN, eval_op_binary> min_operation;
typedef binop_operation<BINOP_MAX, eval_op_binary> max_operation;

class subscript_operation
  : public usual_ax_binop_operation<BINOP_SUBSCRIPT, eval_op_subscript>
{
public:
  using usual_ax_binop_operation::usual_ax_binop_operation;

  // "sizeof (A[I])" depends only on the element type, so this path can avoid fetching the element,
  // which evaluate would go through eval_op_subscript to obtain.
  value *evaluate_for_sizeof (struct expression *exp,
			      enum noside noside) override;
};

/* "==".  */
class equal_operation
  : public comparison_operation<BINOP_EQUAL, eval_op_equal>
{
public:
  using comparison_operation::comparison_operation;
};

// Like "==", these give the right operand the type of the left one as a hint, so swapping the
// operands of a comparison can change how the right-hand one is interpreted.
typedef comparison_operation<BINOP_NOTEQUAL, eval_op_notequal>
  notequal_operation;
typedef comparison_operation<BINOP_LESS, eval_op_less> less_operation;
typedef comparison_operation<BINOP_GTR, eval_op_gtr> gtr_operation;
typedef comparison_operation<BINOP_GEQ, eval_op_geq> geq_operation;
typedef comparison_operation<BINOP_LEQ, eval_op_leq> leq_operation;

/* "@": an artificial array.  */
class repeat_operation
  : public binop_operation<BINOP_REPEAT, eval_op_repeat>
{
public:
  using binop_operation::binop_operation;

protected:
  // Evaluation comes from binop_operation, which has no bytecode generation, so the node provides
  // its own instead of using usual_ax_binop_operation.
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

class concat_operation
  : public maybe_constant_operation<operation_up, operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return BINOP_CONCAT; }
};

// This cannot be a binop_operation, since that template evaluates both operands before calling the
// worker. "&&" must leave the right operand alone when the left is false, as in "P && P->X" with a
// null P.
class logical_and_operation
  : public maybe_constant_operation<operation_up, operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return BINOP_LOGICAL_AND; }

protected:
  // The generic gen_expr_binop is not used because the bytecode also has to jump past the right
  // operand when the left one already decides the result.
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

// The mirror image of "&&": the right operand must not be evaluated when the left is true. The
// node is constant only if both operands are, even when a constant left operand would settle the
// result.
class logical_or_operation
  : public maybe_constant_operation<operation_up, operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return BINOP_LOGICAL_OR; }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

// The left operand is evaluated only for its side effects and the right one gives the result. For
// constancy both count, so a constant right operand alone is not enough.
class comma_operation
  : public maybe_constant_operation<operation_up, operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return BINOP_COMMA; }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

// Based on tuple_holding_operation because an assignment has a side effect: it must not pass for a
// constant, even when both of its operands would.
class assign_operation
  : public tuple_holding_operation<operation_up, operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return BINOP_ASSIGN; }

  /* The left-hand side.  */
  operation *get_lhs () const
  { return std::get<0> (m_storage).get (); }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

/* "OP=": operand 0 is the binary operator.  */
class assign_modify_operation
  : public tuple_holding_operation<exp_opcode, operation_up, operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // For "X += 3" the tuple holds BINOP_ADD, X and 3, so the left side is operand 1 and the right
  // side operand 2, one higher than in assign_operation.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  // This is the opcode of the node itself; the arithmetic operator is operand 0 and appears in a
  // dump on the line below it.
  enum exp_opcode opcode () const override
  { return BINOP_ASSIGN_MODIFY; }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

/* A member by name: "." and "->".  */
class structop_base_operation
  : public tuple_holding_operation<operation_up, std::string>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  const std::string &get_string () const
  { return std::get<1> (m_storage); }

  using operation::evaluate_funcall;
  // A method call has to keep the object, which becomes "this", and needs the arguments to choose
  // among overloads. The member is therefore not evaluated on its own before the call.
  value *evaluate_funcall (struct type *expect_type, struct expression *exp,
			   enum noside noside,
			   const std::vector<operation_up> &args) override;

  /* Offer the member names that start with the typed name.  */
  virtual bool complete (struct expression *exp, completion_tracker &tracker)
  {
    return complete (exp, tracker, "");
  }

protected:
  // The implementation behind the public form. It is protected and takes PREFIX so that derived
  // nodes can override complete and offer names with text in front of them.
  bool complete (struct expression *exp, completion_tracker &tracker,
		 const char *prefix);
};

class structop_operation : public structop_base_operation
{
public:
  using structop_base_operation::structop_base_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    check_stack_space ();
    value *val = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
    // The character pointer belongs to the string in the tuple and is valid while the node exists,
    // which covers this call.
    return eval_op_structop_struct (expect_type, exp, noside, val,
				    std::get<1> (m_storage).c_str ());
  }

  enum exp_opcode opcode () const override
  { return STRUCTOP_STRUCT; }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override
  {
    // The object is passed as a node and the member by name, so the generator can work from the
    // object's type and location instead of a finished value.
    gen_expr_structop (exp, STRUCTOP_STRUCT,
		       std::get<0> (this->m_storage).get (),
		       std::get<1> (this->m_storage).c_str (), ax, value);
  }
};

class structop_ptr_operation : public structop_base_operation
{
public:
  using structop_base_operation::structop_base_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    check_stack_space ();
    // For "->" the pointer is evaluated as it is, without being dereferenced here; following it is
    // left to the worker. That and the opcode are the only differences from the "." node.
    value *val = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
    return eval_op_structop_ptr (expect_type, exp, noside, val,
				 std::get<1> (m_storage).c_str ());
  }

  enum exp_opcode opcode () const override
  { return STRUCTOP_PTR; }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override
  {
    gen_expr_structop (exp, STRUCTOP_PTR,
		       std::get<0> (this->m_storage).get (),
		       std::get<1> (this->m_storage).c_str (), ax, value);
  }
};

/* A member through a member pointer: ".*" and "->*".  */
class structop_member_base
  : public tuple_holding_operation<operation_up, operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  using operation::evaluate_funcall;
  // Shared by ".*" and "->*" for calls such as "(OBJ.*PMF) (ARGS)", where the object has to be
  // kept and passed as "this" along with the arguments.
  value *evaluate_funcall (struct type *expect_type, struct expression *exp,
			   enum noside noside,
			   const std::vector<operation_up> &args) override;
};

class structop_member_operation : public structop_member_base
{
public:
  using structop_member_base::structop_member_base;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    // Taking the address turns the object into a pointer, so that eval_op_member gets the same
    // kind of first argument as for "->*". The left operand must therefore be something that has
    // an address.
    value *lhs
      = std::get<0> (m_storage)->evaluate_for_address (exp, noside);
    value *rhs = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
    return eval_op_member (expect_type, exp, noside, lhs, rhs);
  }

  enum exp_opcode opcode () const override
  { return STRUCTOP_MEMBER; }
};

class structop_mptr_operation : public structop_member_base
{
public:
  using structop_member_base::structop_member_base;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    // The left operand already is a pointer to the object, so it is evaluated normally, not for
    // its address.
    value *lhs = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
    value *rhs = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
    return eval_op_member (expect_type, exp, noside, lhs, rhs);
  }

  enum exp_opcode opcode () const override
  { return STRUCTOP_MPTR; }
};

/* A complex literal from its real and imaginary parts.  */
class complex_operation
  : public maybe_constant_operation<operation_up, operation_up,
				    struct type *>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  // The operands are the real part, the imaginary part and the complex type, in that order. A type
  // always counts as constant, so the literal is constant when both parts are.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_COMPLEX; }
};

/* An array slice.  */
class ternop_slice_operation
  : public maybe_constant_operation<operation_up, operation_up, operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    // All three operands are evaluated in every case, the array first and then the bounds, so any
    // side effects happen in that order.
    value *array = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
    value *low = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
    value *upper = std::get<2> (m_storage)->evaluate (nullptr, exp, noside);
    return eval_op_ternop (expect_type, exp, noside, array, low, upper);
  }

  enum exp_opcode opcode () const override
  { return TERNOP_SLICE; }
};

/* "?:".  */
class ternop_cond_operation
  : public maybe_constant_operation<operation_up, operation_up, operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  // Only the condition and the chosen branch may be evaluated, so this cannot work like the slice
  // node, which computes its three operands up front. Constancy still requires all three operands
  // to be constant.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return TERNOP_COND; }

protected:
  void do_generate_ax (struct expression *exp, struct agent_expr *ax,
		       struct axs_value *value,
		       struct type *cast_type) override;
};

/* Several subscripts at once.  */
class multi_subscript_operation
  : public tuple_holding_operation<operation_up, std::vector<operation_up>>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return MULTI_SUBSCRIPT; }
};

/* A call: the callee decides how it is called.  */
class funcall_operation
  : public tuple_holding_operation<operation_up, std::vector<operation_up>>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    check_stack_space ();
    // The arguments are passed as nodes, not values, so a callee can resolve overloads, add an
    // object argument or use parameter types as hints before evaluating them. This is where the
    // evaluate_funcall overrides of the variable, scope and member nodes are entered.
    return std::get<0> (m_storage)->evaluate_funcall
      (expect_type, exp, noside, std::get<1> (m_storage));
  }

  enum exp_opcode opcode () const override
  { return OP_FUNCALL; }
};

/* A call found by argument-dependent lookup.  */
class adl_func_operation
  : public tuple_holding_operation<std::string, const struct block *,
				   std::vector<operation_up>>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // There is no callee node, just a name and the block to search from. The function can be
  // determined only once the argument types are known, because their namespaces take part in the
  // lookup.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_ADL_FUNC; }
};

/* A brace literal: first index, last index and the elements.  */
class array_operation
  : public tuple_holding_operation<int, int, std::vector<operation_up>>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // The bounds are inclusive: a literal with indexes 0 and 2 has three elements. The indexes are
  // stored apart from the vector, so whoever builds the node has to keep them in agreement with
  // its length.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_ARRAY; }

private:
  value *evaluate_struct_tuple (value *struct_val, struct expression *exp,
				enum noside noside, int nargs);
};

/* "F (TYPES) QUALIFIERS": the operand (a name with overloads) evaluated
   as the method of these parameter types and qualifiers.  */
class type_instance_operation
  : public tuple_holding_operation<type_instance_flags,
				   std::vector<struct type *>, operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // The operand comes last here, at index 2, after the qualifier flags and the parameter types.
  // The types are stored as plain pointers, and the inherited uses_objfile checks each of them.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return TYPE_INSTANCE; }

  void dump (ui_file *stream, int depth) const override;
};

/* Add the member names of TYPE that start with the NAMELEN characters of
   FIELDNAME to OUTPUT, each after PREFIX.  */
extern void add_struct_fields (struct type *type,
			       std::vector<vorn::unique_xmalloc_ptr<char>> &output,
			       const char *fieldname, int namelen,
			       const char *prefix);

} /* namespace expr */

/* The promotions before unary and binary arithmetic.  */
extern void unop_promote (const struct language_defn *language,
			  struct vornarch *vornarch, struct value **arg1);
// The arguments are pointers to the caller's value pointers, so the promoted values replace the
// originals in place. A value pointer that was copied before the call still refers to the
// unpromoted operand.
extern void binop_promote (const struct language_defn *language,
			   struct vornarch *vornarch,
			   struct value **arg1, struct value **arg2);

/* Whether a value of TYPE takes part in pointer arithmetic.  */
extern bool ptrmath_type_p (const struct language_defn *lang,
			    struct type *type);

extern bool is_integral_or_integral_reference (struct type *type);
