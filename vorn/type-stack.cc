// The type stack of the expression parsers.

#include "vorn/defs.h"
#include "vorn/type-stack.h"

#include "vorn/parse.h"

// Collects the pieces of a declarator and folds them onto a base type. The start of m_elements is
// the bottom of the stack, so a piece inserted there is applied after those above it. The follow
// methods use the stack up, popping pieces until tp_end: follow_types wraps the given type step by
// step, and follow_type_instance_flags gathers bare qualifiers into a mask.
void
type_stack::insert (enum type_pieces tp)
{
  vorn_assert (tp == tp_pointer || tp == tp_reference
	       || tp == tp_rvalue_reference || tp == tp_const
	       || tp == tp_volatile || tp == tp_restrict
	       || tp == tp_atomic);

  /* A qualifier read after a pointer qualifies that pointer: it goes just
     above the bottom element, which the pointer's insertion put there.  */
  bool slot_1 = (tp == tp_const || tp == tp_volatile || tp == tp_restrict);
  // Inserting "*", "const", "*" in turn gives pointer; pointer, const; pointer, pointer, const.
  // Popped from the end, const comes just before the first pointer and qualifies it, and the
  // second pointer is built last.
  size_t position = slot_1 && !m_elements.empty () ? 1 : 0;

  type_stack_elt element;
  element.piece = tp;
  m_elements.insert (m_elements.begin () + position, element);
}

void
type_stack::insert (struct parser_state *pstate, const char *string)
{
  size_t position = m_elements.empty () ? 0 : 1;

  type_stack_elt element;
  element.piece = tp_space_identifier;
  m_elements.insert (m_elements.begin () + position, element);
  element.int_val
    = address_space_name_to_type_instance_flags (pstate->vornarch (),
						 string);
  // Inserted at the same position, the value ends up below its tp_space_identifier, so
  // follow_types pops the marker first and then reads the value with pop_int.
  m_elements.insert (m_elements.begin () + position, element);
}

// Accepts qualifiers alone; a pointer, an array or an address space on the stack is an internal
// error. Repeating a qualifier changes nothing.
type_instance_flags
type_stack::follow_type_instance_flags ()
{
  type_instance_flags flags = 0;

  for (;;)
    switch (pop ())
      {
      case tp_end:
	return flags;
      case tp_const:
	flags |= TYPE_INSTANCE_FLAG_CONST;
	break;
      case tp_volatile:
	flags |= TYPE_INSTANCE_FLAG_VOLATILE;
	break;
      case tp_atomic:
	flags |= TYPE_INSTANCE_FLAG_ATOMIC;
	break;
      case tp_restrict:
	flags |= TYPE_INSTANCE_FLAG_RESTRICT;
	break;
      default:
	internal_error (_("%s: unrecognized tp_ value in follow_types"),
			__func__);
      }
}

// Qualifiers are popped before the pointer or reference they belong to, so they wait in the flags
// until it is built; those left at tp_end go to the finished type.
struct type *
type_stack::follow_types (struct type *follow_type)
{
  bool make_const = false;
  bool make_volatile = false;
  type_instance_flags make_addr_space = 0;
  bool make_restrict = false;
  bool make_atomic = false;

  /* The qualifiers met so far apply to the type built so far.  */
  auto apply_qualifiers = [&] ()
    {
      // The other qualifier is passed as the type already has it, so adding const does not drop
      // volatile.
      if (make_const)
	follow_type = make_cv_type (make_const, follow_type->is_volatile (),
				    follow_type, nullptr);
      if (make_volatile)
	follow_type = make_cv_type (follow_type->is_const (), make_volatile,
				    follow_type, nullptr);
      if (make_addr_space != 0)
	follow_type = make_type_with_address_space (follow_type,
						    make_addr_space);
      if (make_restrict)
	follow_type = make_restrict_type (follow_type);
      if (make_atomic)
	follow_type = make_atomic_type (follow_type);
      // Without this reset, one pointer's qualifiers would carry over to the next.
      make_const = make_volatile = make_restrict = make_atomic = false;
      make_addr_space = 0;
    };

  for (;;)
    switch (pop ())
      {
      case tp_end:
	apply_qualifiers ();
	return follow_type;
      case tp_const:
	make_const = true;
	break;
      case tp_volatile:
	make_volatile = true;
	break;
      case tp_space_identifier:
	make_addr_space = (type_instance_flags) pop_int ();
	break;
      case tp_atomic:
	make_atomic = true;
	break;
      case tp_restrict:
	make_restrict = true;
	break;
      case tp_pointer:
	follow_type = lookup_pointer_type (follow_type);
	apply_qualifiers ();
	break;
      case tp_reference:
	follow_type = lookup_lvalue_reference_type (follow_type);
	apply_qualifiers ();
	break;
      case tp_rvalue_reference:
	follow_type = lookup_rvalue_reference_type (follow_type);
	apply_qualifiers ();
	break;
      case tp_array:
	{
	  // A size of 10 gives bounds 0 to 9. A negative size means unknown, and its upper bound of 0
	  // just holds the place until set_undefined.
	  int array_size = pop_int ();
	  /* An unknown size makes an array whose upper bound is
	     undefined.  */
	  follow_type
	    = lookup_array_range_type (follow_type, 0,
				       array_size >= 0 ? array_size - 1 : 0);
	  if (array_size < 0)
	    follow_type->bounds ()->high.set_undefined ();
	}
	break;
      case tp_function:
	follow_type = lookup_function_type (follow_type);
	break;
      case tp_function_with_arguments:
	{
	  std::vector<struct type *> *args = pop_typelist ();
	  follow_type
	    = lookup_function_type_with_arguments (follow_type, args->size (),
						   args->data ());
	}
	break;
      case tp_type_stack:
	{
	  // The nested stack is folded up to its own tp_end, starting from the type built so far, and
	  // its result carries on here.
	  struct type_stack *stack = pop_type_stack ();
	  follow_type = stack->follow_types (follow_type);
	}
	break;
      default:
	internal_error (_("%s: unrecognized tp_ value in follow_types"),
			__func__);
      }
}
