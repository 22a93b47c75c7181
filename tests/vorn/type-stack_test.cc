// The type stack: where qualifiers are inserted and how the pieces apply
// to a base type, the innermost first.

#include <gtest/gtest.h>

#include "vorn/arch-utils.h"
#include "vorn/type-stack.h"
#include "vorn/vorntypes.h"

namespace {

struct type *
char_type ()
{
  return builtin_type (get_current_arch ())->builtin_char;
}

TEST (TypeStackTest, QualifiersBeforeOrAfterAPointerQualifyIt)
{
  /* [pointer, const] and [const, pointer] both give a const pointer.  */
  for (bool const_first : { false, true })
    {
      type_stack stack;
      if (const_first)
	{
	  stack.push (tp_const);
	  stack.push (tp_pointer);
	}
      else
	{
	  stack.push (tp_pointer);
	  stack.push (tp_const);
	}
      struct type *t = stack.follow_types (char_type ());
      EXPECT_EQ (t->code (), TYPE_CODE_PTR);
      EXPECT_TRUE (t->is_const ());
      EXPECT_FALSE (t->target_type ()->is_const ());
    }

  /* Inserting const into [pointer] puts it above the pointer.  */
  type_stack stack;
  stack.push (tp_pointer);
  stack.insert (tp_const);
  EXPECT_EQ (stack.pop (), tp_const);
  EXPECT_EQ (stack.pop (), tp_pointer);
  EXPECT_EQ (stack.pop (), tp_end);
}

TEST (TypeStackTest, Arrays)
{
  struct Case
  {
    bool push_size;
    int size;
    LONGEST high;
    bool high_defined;
  };
  const Case cases[] = {
    { true, 4, 3, true },
    /* A negative size: the upper bound is unknown.  */
    { true, -1, 0, false },
    /* Nothing below the piece: no elements.  */
    { false, 0, -1, true },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.size);
      type_stack stack;
      if (c.push_size)
	stack.push (c.size);
      stack.push (tp_array);
      struct type *t = stack.follow_types (char_type ());
      ASSERT_EQ (t->code (), TYPE_CODE_ARRAY);
      EXPECT_EQ (t->bounds ()->low.const_val (), 0);
      if (c.high_defined)
	EXPECT_EQ (t->bounds ()->high.const_val (), c.high);
      else
	EXPECT_EQ (t->bounds ()->high.kind (), PROP_UNDEFINED);
    }
}

TEST (TypeStackTest, EmptyStacksAndSubStacks)
{
  type_stack empty;
  EXPECT_EQ (empty.follow_types (char_type ()), char_type ());
  EXPECT_EQ (empty.pop_int (), 0);

  /* A sub-stack applies in its place, the top first: an array of two
     pointers to char.  */
  type_stack inner;
  inner.push (tp_pointer);
  type_stack outer;
  outer.push (2);
  outer.push (tp_array);
  outer.push (&inner);
  struct type *t = outer.follow_types (char_type ());
  ASSERT_EQ (t->code (), TYPE_CODE_ARRAY);
  EXPECT_EQ (t->target_type ()->code (), TYPE_CODE_PTR);

  /* create moves the elements and leaves the stack empty.  */
  type_stack source;
  source.push (tp_pointer);
  std::unique_ptr<type_stack> made = source.create ();
  EXPECT_EQ (source.pop (), tp_end);
  EXPECT_EQ (made->pop (), tp_pointer);
}

TEST (TypeStackTest, InstanceFlags)
{
  type_stack stack;
  stack.push (tp_restrict);
  stack.push (tp_const);
  type_instance_flags flags = stack.follow_type_instance_flags ();
  EXPECT_EQ (flags, (type_instance_flags) (TYPE_INSTANCE_FLAG_CONST
					   | TYPE_INSTANCE_FLAG_RESTRICT));
}

} // namespace
