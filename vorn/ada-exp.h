// The operation classes of Ada expressions: the Ada rules of evaluation,
// the late resolution of overloaded names, and aggregate components.
#pragma once

#include "vorn/expop.h"
#include "vorn/parse.h"

// Declares the Ada evaluation functions and the expression nodes that use them. A node keeps its
// operands as operations in its m_storage tuple; evaluate computes them and, in the bodies given
// here, passes the values to a function such as ada_equal_binop. Nodes that also derive from
// ada_resolvable take part in a resolution step before evaluation, in which replace may put
// another operation in their place. Aggregates form a tree of their own: ada_aggregate_operation
// owns a root ada_component, components write into parts of a target value through assign, and a
// choices component pairs one value expression with a list of ada_association objects.
extern expr::unary_ftype ada_unop_neg;
extern expr::unary_ftype ada_atr_tag;
extern expr::unary_ftype ada_atr_size;
extern expr::unary_ftype ada_abs;
extern expr::unary_ftype ada_pos_atr;

// ARG1 is the value to test, already evaluated by the caller, and TYPE supplies the range;
// EXPECT_TYPE concerns the result of the test.
extern struct value *ada_unop_in_range (struct type *expect_type,
					struct expression *exp,
					enum noside noside, enum exp_opcode op,
					struct value *arg1, struct type *type);

extern expr::binary_ftype ada_mult_binop;
// Receives the opcode along with the two values, so ada_binop_equal_operation can pass on
// whichever comparison it stores.
extern expr::binary_ftype ada_equal_binop;
extern expr::binary_ftype ada_binop_minmax;
extern expr::binary_ftype ada_binop_exp;

// Tests ARG1 against the bounds of dimension N of ARG2. In "X in A'Range (2)", X is ARG1, A is
// ARG2 and N is 2.
extern struct value *ada_binop_in_bounds (struct expression *exp,
					  enum noside noside,
					  struct value *arg1,
					  struct value *arg2, int n);

extern struct value *ada_val_atr (enum noside noside, struct type *type,
				  struct value *arg);

namespace expr
{

/* An operation that needs resolution once it is parsed.  */
class ada_resolvable
{
public:
  /* Resolve in place; true when the operation must become a call of a
     parameterless function.  */
  virtual bool resolve (struct expression *exp, bool deprocedure_p,
			bool parse_completion,
			innermost_block_tracker *tracker,
			struct type *context_type) = 0;

  /* The operation that takes OWNER's place (OWNER is this one).  */
  virtual operation_up replace (operation_up &&owner,
				struct expression *exp,
				bool deprocedure_p,
				bool parse_completion,
				innermost_block_tracker *tracker,
				struct type *context_type);

  // This class is mixed in beside an operation base, so it needs a virtual destructor of its own
  // for deletion through an ada_resolvable pointer.
  virtual ~ada_resolvable () = default;
};

/* An operation whose result gets the Ada treatment (wrappers removed,
   literals converted to their expected type).  */
class ada_wrapped_operation
  : public tuple_holding_operation<operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  // Reports the opcode of the wrapped operation, so code that tests opcodes sees through the
  // wrapper.
  enum exp_opcode opcode () const override
  { return std::get<0> (m_storage)->opcode (); }
};

// A string literal under the Ada rules. It does not derive from ada_resolvable, so the context
// reaches it through EXPECT_TYPE at evaluation and not through a resolution step.
class ada_string_operation : public string_operation
{
public:
  using string_operation::string_operation;

  // The reference points into this node's storage and must not outlive the node.
  const std::string &get_name () const
  { return std::get<0> (m_storage); }

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;
};

/* T'(X).  */
class ada_qual_operation
  : public tuple_holding_operation<operation_up, struct type *>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // The operand X is element 0 and the type T element 1, the reverse of their order in the source
  // text.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return UNOP_QUAL; }
};

/* X in L .. H.  */
class ada_ternop_range_operation
  : public tuple_holding_operation<operation_up, operation_up, operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return TERNOP_IN_RANGE; }
};

// Addition and subtraction share this class, so the operator is data: element 0 is the opcode and
// the operands are elements 1 and 2.
class ada_binop_addsub_operation
  : public tuple_holding_operation<enum exp_opcode, operation_up, operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return std::get<0> (m_storage); }
};

/* X in T.  */
class ada_unop_range_operation
  : public tuple_holding_operation<operation_up, struct type *>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    // X is evaluated without an expected type: T is the range to test against, and EXPECT_TYPE
    // belongs to the result of the test, not to X.
    value *val = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
    return ada_unop_in_range (expect_type, exp, noside, UNOP_IN_RANGE,
			      val, std::get<1> (m_storage));
  }

  enum exp_opcode opcode () const override
  { return UNOP_IN_RANGE; }
};

// The comparison operator is stored as element 0, which shifts the operands to elements 1 and 2.
class ada_binop_equal_operation
  : public tuple_holding_operation<enum exp_opcode, operation_up, operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    // The left operand must come first, because its type becomes the expected type of the right
    // one. In C = 'x', with C of a character enumeration type, the literal is evaluated with that
    // type at hand; in 'x' = C the literal gets no such hint.
    value *arg1 = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
    value *arg2 = std::get<2> (m_storage)->evaluate (value_type (arg1),
						     exp, noside);
    return ada_equal_binop (expect_type, exp, noside, std::get<0> (m_storage),
			    arg1, arg2);
  }

  enum exp_opcode opcode () const override
  { return std::get<0> (m_storage); }
};

/* "and", "or" and "xor" of modular and boolean values.  */
template<enum exp_opcode OP>
class ada_bitwise_operation
  : public maybe_constant_operation<operation_up, operation_up>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    value *lhs = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
    value *rhs = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
    value *result = eval_op_binary (expect_type, exp, noside, OP, lhs, rhs);
    // The binary operation picks its own result type; the cast brings the result back to the type
    // of the left operand. With a modular X of 12, "X and 10" gives 8 in X's type, and two
    // Booleans give a Boolean rather than a number. The type of the right operand has no say in
    // the final type.
    return value_cast (value_type (lhs), result);
  }

  // The operator is a template argument, so it takes no room in the tuple and cannot differ
  // between nodes of one instantiation.
  enum exp_opcode opcode () const override
  { return OP; }
};

/* A (L .. H).  */
class ada_ternop_slice_operation
  : public maybe_constant_operation<operation_up, operation_up, operation_up>,
    public ada_resolvable
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return TERNOP_SLICE; }

  bool resolve (struct expression *exp, bool deprocedure_p,
		bool parse_completion, innermost_block_tracker *tracker,
		struct type *context_type) override;
};

/* X in A'Range (N).  */
class ada_binop_in_bounds_operation
  : public maybe_constant_operation<operation_up, operation_up, int>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override
  {
    // Neither operand gets an expected type, and EXPECT_TYPE goes unused because
    // ada_binop_in_bounds takes none. The dimension is a plain int fixed when the node is built,
    // so it is passed on without evaluation.
    value *arg1 = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
    value *arg2 = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
    return ada_binop_in_bounds (exp, noside, arg1, arg2,
				std::get<2> (m_storage));
  }

  enum exp_opcode opcode () const override
  { return BINOP_IN_BOUNDS; }
};

/* 'First, 'Last and 'Length.  */
class ada_unop_atr_operation
  : public maybe_constant_operation<operation_up, enum exp_opcode, int>
{
public:
  using maybe_constant_operation::maybe_constant_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  // The opcode is element 1 here, after the operand, whereas ada_binop_addsub_operation keeps it
  // in element 0. A change to the tuple's order must be matched here.
  enum exp_opcode opcode () const override
  { return std::get<1> (m_storage); }
};

// A reference to a symbol. It is resolvable because an Ada name may be overloaded, and because a
// function without parameters is called by its bare name, so the same text can mean a variable or
// a call.
class ada_var_value_operation
  : public var_value_operation, public ada_resolvable
{
public:
  using var_value_operation::var_value_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  // Used when the reference is the operand of a cast: EXPECT_TYPE is then the target type of that
  // cast, not a mere hint from the context.
  value *evaluate_for_cast (struct type *expect_type,
			    struct expression *exp,
			    enum noside noside) override;

  const block *get_block ()
  { return std::get<0> (m_storage).block; }

  bool resolve (struct expression *exp, bool deprocedure_p,
		bool parse_completion, innermost_block_tracker *tracker,
		struct type *context_type) override;
};

class ada_var_msym_value_operation
  : public var_msym_value_operation
{
public:
  using var_msym_value_operation::var_msym_value_operation;

  // A minimal symbol has no debug information and so no type of its own; a cast is what supplies
  // one. Plain evaluation is inherited unchanged.
  value *evaluate_for_cast (struct type *expect_type,
			    struct expression *exp,
			    enum noside noside) override;
};

/* T'Val (X).  */
class ada_atr_val_operation
  : public tuple_holding_operation<struct type *, operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // T is element 0 and X element 1, unlike ada_qual_operation, where the operand comes first. X is
  // a position number, not a representation: Boolean'Val (1) is True.
  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return OP_ATR_VAL; }
};

/* P.all.  */
class ada_unop_ind_operation
  : public unop_ind_base_operation
{
public:
  using unop_ind_base_operation::unop_ind_base_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;
};

/* R.F.  */
class ada_structop_operation
  : public structop_base_operation
{
public:
  using structop_base_operation::structop_base_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return STRUCTOP_STRUCT; }

  // Call this before complete, which reads the stored text; until then the prefix is an empty
  // string.
  void set_prefix (std::string &&prefix)
  { m_prefix = std::move (prefix); }

  // The qualified name is required: this override hides the overload of the base class that takes
  // a prefix. The pointer from c_str stays valid for the call because m_prefix is not changed
  // meanwhile.
  bool complete (struct expression *exp, completion_tracker &tracker) override
  { return structop_base_operation::complete (exp, tracker, m_prefix.c_str ()); }

  void dump (struct ui_file *stream, int depth) const override;

private:
  /* The text typed before the field being completed.  */
  std::string m_prefix;
};

/* A call, an index, or a conversion written Name (Args).  */
class ada_funcall_operation
  : public tuple_holding_operation<operation_up, std::vector<operation_up>>,
    public ada_resolvable
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // Syntax alone cannot tell the three forms apart, so the decision depends on what element 0
  // turns out to denote. Element 1 holds the arguments.
  bool resolve (struct expression *exp, bool deprocedure_p,
		bool parse_completion, innermost_block_tracker *tracker,
		struct type *context_type) override;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  // The opcode is the same for an index or a conversion, so it is no proof that a function will be
  // called.
  enum exp_opcode opcode () const override
  { return OP_FUNCALL; }
};

class ada_assign_operation
  : public assign_operation
{
public:
  using assign_operation::assign_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return BINOP_ASSIGN; }

  // Evaluates the left side alone, without side effects, so that its type can be learned before
  // the assignment runs. That type can serve as context for the right side: in "C := Red" it tells
  // which of several enumeration literals named Red is meant. Element 1 is not touched.
  value *eval_for_resolution (struct expression *exp)
  {
    return std::get<0> (m_storage)->evaluate (nullptr, exp,
					      EVAL_AVOID_SIDE_EFFECTS);
  }
};

/* One component of an aggregate.  */
class ada_component
{
public:
  /* Write the component into LHS, a part of CONTAINER; INDICES holds the
     intervals of the indices given so far, LOW .. HIGH those of LHS.  */
  virtual void assign (struct value *container,
		       struct value *lhs, struct expression *exp,
		       std::vector<LONGEST> &indices,
		       LONGEST low, LONGEST high) = 0;

  // Tells whether the component refers to OBJFILE; an expression that does must not be used once
  // that objfile is gone.
  virtual bool uses_objfile (struct objfile *objfile) = 0;

  virtual void dump (ui_file *stream, int depth) = 0;

  ada_component () = default;
  virtual ~ada_component () = default;
  DISABLE_COPY_AND_ASSIGN (ada_component);
};

// Owns a component through its base class, which relies on the virtual destructor above.
typedef std::unique_ptr<ada_component> ada_component_up;

// Overload for the element type of ada_aggregate_operation's tuple, so a component can be checked
// like other kinds of operand. COMP must not be null, as it is dereferenced without a test.
static inline bool
check_objfile (const ada_component_up &comp, struct objfile *objfile)
{
  return comp->uses_objfile (objfile);
}

// The counterpart of check_objfile for printing; COMP must not be null here either.
static inline void
dump_for_expression (ui_file *stream, int depth,
		     const ada_component_up &comp)
{
  comp->dump (stream, depth);
}

class ada_aggregate_operation
  : public tuple_holding_operation<ada_component_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  // The node has no operand besides its root component, so that component's answer is the answer
  // for the whole aggregate.
  bool uses_objfile (struct objfile *objfile) const override
  { return std::get<0> (m_storage)->uses_objfile (objfile); }

  void dump (struct ui_file *stream, int depth) const override;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  // Takes the target explicitly because an aggregate such as (1, 2, 3) does not tell its own type.
  // LHS is the part of CONTAINER to be filled.
  value *assign_aggregate (struct value *container,
			   struct value *lhs,
			   struct expression *exp);

  enum exp_opcode opcode () const override
  { return OP_AGGREGATE; }
};

// The inner node of the component tree, a parenthesised list. (10, 20, others => 0) corresponds to
// one of these with three children: two positional components and an others component.
class ada_aggregate_component : public ada_component
{
public:
  explicit ada_aggregate_component (std::vector<ada_component_up> &&components)
    : m_components (std::move (components))
  {
  }

  // INDICES is passed by reference, so what one component records is visible to those assigned
  // after it. Order matters for that reason: an others component needs the intervals of its
  // siblings.
  void assign (struct value *container,
	       struct value *lhs, struct expression *exp,
	       std::vector<LONGEST> &indices,
	       LONGEST low, LONGEST high) override;

  bool uses_objfile (struct objfile *objfile) override;

  void dump (ui_file *stream, int depth) override;

private:
  std::vector<ada_component_up> m_components;
};

class ada_positional_component : public ada_component
{
public:
  ada_positional_component (int index, operation_up &&op)
    : m_index (index), m_op (std::move (op))
  {
  }

  void assign (struct value *container,
	       struct value *lhs, struct expression *exp,
	       std::vector<LONGEST> &indices,
	       LONGEST low, LONGEST high) override;

  bool uses_objfile (struct objfile *objfile) override;

  void dump (ui_file *stream, int depth) override;

private:
  // A place in the aggregate's list, not an index of the target: it is fixed at construction,
  // before LOW is known.
  int m_index;
  operation_up m_op;
};

// Holds a value but no position, because what it covers follows from the rest of the aggregate. If
// LOW .. HIGH is 1 .. 5 and INDICES already covers 1 and 2, then 3 .. 5 are left for it.
class ada_others_component : public ada_component
{
public:
  explicit ada_others_component (operation_up &&op)
    : m_op (std::move (op))
  {
  }

  void assign (struct value *container,
	       struct value *lhs, struct expression *exp,
	       std::vector<LONGEST> &indices,
	       LONGEST low, LONGEST high) override;

  bool uses_objfile (struct objfile *objfile) override;

  void dump (ui_file *stream, int depth) override;

private:
  operation_up m_op;
};

/* One choice of a choices component.  */
class ada_association
{
public:
  // OP is the value expression and stays the property of the choices component. It comes as a
  // reference to the owning pointer, so an implementation must not move from it: the next choice
  // of the same component needs it too.
  virtual void assign (struct value *container,
		       struct value *lhs,
		       struct expression *exp,
		       std::vector<LONGEST> &indices,
		       LONGEST low, LONGEST high,
		       operation_up &op) = 0;

  virtual bool uses_objfile (struct objfile *objfile) = 0;

  virtual void dump (ui_file *stream, int depth) = 0;

  ada_association () = default;
  virtual ~ada_association () = default;
  DISABLE_COPY_AND_ASSIGN (ada_association);
};

typedef std::unique_ptr<ada_association> ada_association_up;

// One value given to several choices. In "1 | 3 .. 4 => 0", m_op is the 0, while m_assocs holds a
// name association for 1 and a range association for 3 .. 4.
class ada_choices_component : public ada_component
{
public:
  explicit ada_choices_component (operation_up &&op)
    : m_op (std::move (op))
  {
  }

  // The constructor takes just the value, so the choices are supplied here before the component is
  // used; without this call the list is empty. A second call replaces the earlier list.
  void set_associations (std::vector<ada_association_up> &&assoc)
  { m_assocs = std::move (assoc); }

  void assign (struct value *container,
	       struct value *lhs, struct expression *exp,
	       std::vector<LONGEST> &indices,
	       LONGEST low, LONGEST high) override;

  bool uses_objfile (struct objfile *objfile) override;

  void dump (ui_file *stream, int depth) override;

private:
  std::vector<ada_association_up> m_assocs;
  operation_up m_op;
};

class ada_discrete_range_association : public ada_association
{
public:
  ada_discrete_range_association (operation_up &&low, operation_up &&high)
    : m_low (std::move (low)), m_high (std::move (high))
  {
  }

  // LOW and HIGH are the bounds of LHS, as in ada_component::assign; the bounds of the choice
  // itself are m_low and m_high.
  void assign (struct value *container,
	       struct value *lhs, struct expression *exp,
	       std::vector<LONGEST> &indices,
	       LONGEST low, LONGEST high,
	       operation_up &op) override;

  bool uses_objfile (struct objfile *objfile) override;

  void dump (ui_file *stream, int depth) override;

private:
  // The bounds are kept as operations, not numbers, since they may be expressions whose values are
  // unknown until evaluation.
  operation_up m_low;
  operation_up m_high;
};

// A single choice before "=>". In "(X => 1)", X may name a record field or be an array index, and
// the type of the target decides which, so the choice is kept as an operation.
class ada_name_association : public ada_association
{
public:
  explicit ada_name_association (operation_up val)
    : m_val (std::move (val))
  {
  }

  void assign (struct value *container,
	       struct value *lhs, struct expression *exp,
	       std::vector<LONGEST> &indices,
	       LONGEST low, LONGEST high,
	       operation_up &op) override;

  bool uses_objfile (struct objfile *objfile) override;

  void dump (ui_file *stream, int depth) override;

private:
  operation_up m_val;
};

/* A character literal, which takes an enumeration type from context.  */
class ada_char_operation : public long_const_operation, public ada_resolvable
{
public:
  using long_const_operation::long_const_operation;

  // Defined because the function is pure in ada_resolvable and the class would otherwise be
  // abstract. error throws, so no return value is needed.
  bool resolve (struct expression *exp, bool deprocedure_p,
		bool parse_completion, innermost_block_tracker *tracker,
		struct type *context_type) override
  {
    /* Only REPLACE is used.  */
    error (_("unexpected call"));
  }

  // CONTEXT_TYPE decides the meaning: where an enumeration type with a literal 'A' is expected,
  // 'A' stands for that literal and not for the code 65. OWNER is handed over, so the caller must
  // keep the returned operation in its place.
  operation_up replace (operation_up &&owner,
			struct expression *exp,
			bool deprocedure_p,
			bool parse_completion,
			innermost_block_tracker *tracker,
			struct type *context_type) override;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;
};

// Concatenation under the Ada rules, where an operand of "&" may be a single component as well as
// an array: "ab" & 'c' gives "abc".
class ada_concat_operation : public concat_operation
{
public:
  using concat_operation::concat_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;
};

} /* namespace expr */
