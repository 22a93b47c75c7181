// The type stack of the expression parsers: the pieces of a C declarator
// recorded while it is read left to right, applied inside out to the base
// type once that is known.
#pragma once

#include <memory>
#include <vector>

#include "vorn/defs.h"
#include "vorn/vorntypes.h"

struct parser_state;
struct type_stack;

/* The kinds of the stack's pieces.  A piece with an operand sits right
   above it.  */
enum type_pieces
{
  tp_end = -1,
  tp_pointer,
  tp_reference,
  tp_rvalue_reference,
  tp_array,
  tp_function,
  tp_function_with_arguments,
  tp_const,
  tp_volatile,
  tp_space_identifier,
  tp_atomic,
  tp_restrict,
  tp_type_stack,
  tp_kind
};

/* One element: a piece or the operand of the piece above it.  */
union type_stack_elt
{
  enum type_pieces piece;
  int int_val;
  struct type_stack *stack_val;
  std::vector<struct type *> *typelist_val;
};

struct type_stack
{
  type_stack () = default;
  DISABLE_COPY_AND_ASSIGN (type_stack);

  /* Insert a pointer, reference or qualifier: qualifiers just above the
     bottom element, the others at the bottom.  */
  void insert (enum type_pieces tp);

  /* Insert the address-space qualifier named STRING.  */
  void insert (struct parser_state *pstate, const char *string);

  void push (enum type_pieces tp)
  {
    type_stack_elt elt;
    elt.piece = tp;
    m_elements.push_back (elt);
  }

  void push (int n)
  {
    type_stack_elt elt;
    elt.int_val = n;
    m_elements.push_back (elt);
  }

  /* Push STACK as an element, with the piece that says so.  */
  void push (struct type_stack *stack)
  {
    type_stack_elt elt;
    elt.stack_val = stack;
    m_elements.push_back (elt);
    push (tp_type_stack);
  }

  /* Push LIST as an element, with the piece that says so.  */
  void push (std::vector<struct type *> *list)
  {
    type_stack_elt elt;
    elt.typelist_val = list;
    m_elements.push_back (elt);
    push (tp_function_with_arguments);
  }

  enum type_pieces pop ()
  {
    if (m_elements.empty ())
      return tp_end;
    type_stack_elt elt = m_elements.back ();
    m_elements.pop_back ();
    return elt.piece;
  }

  int pop_int ()
  {
    if (m_elements.empty ())
      return 0;
    type_stack_elt elt = m_elements.back ();
    m_elements.pop_back ();
    return elt.int_val;
  }

  std::vector<struct type *> *pop_typelist ()
  {
    vorn_assert (!m_elements.empty ());
    type_stack_elt elt = m_elements.back ();
    m_elements.pop_back ();
    return elt.typelist_val;
  }

  struct type_stack *pop_type_stack ()
  {
    vorn_assert (!m_elements.empty ());
    type_stack_elt elt = m_elements.back ();
    m_elements.pop_back ();
    return elt.stack_val;
  }

  /* Add the elements of TO_APPEND on top of this stack's.  */
  struct type_stack *append (struct type_stack *to_append)
  {
    m_elements.insert (m_elements.end (), to_append->m_elements.begin (),
		       to_append->m_elements.end ());
    return this;
  }

  /* A new stack holding this one's elements; this one is left empty.  */
  std::unique_ptr<struct type_stack> create ()
  {
    std::unique_ptr<struct type_stack> result (new type_stack);
    std::swap (result->m_elements, m_elements);
    return result;
  }

  /* The qualifiers on the stack, which holds nothing else.  */
  type_instance_flags follow_type_instance_flags ();

  /* The pieces applied to FOLLOW_TYPE, the innermost first.  */
  struct type *follow_types (struct type *follow_type);

private:
  std::vector<union type_stack_elt> m_elements;
};
