// The C and C++ operations of variable objects over values built by hand:
// the children of structures, pointers, arrays and anonymous unions, their
// names, path expressions and values, and C++ access pseudo-children.

#include "vorn/varobj.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/arch-utils.h"
#include "vorn/findvar.h"
#include "vorn/language.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

#include "value_fixture.h"

namespace {

/* A root variable object for EXPRESSION of TYPE, with VAL when given.  */
struct test_root
{
  // A null value is allowed and leaves the object without one, which is enough for tests that ask
  // only about types, names and counts.
  test_root (const char *expression, struct type *type, struct value *val,
	     const struct lang_varobj_ops *ops = &c_varobj_ops)
  {
    root.lang_ops = ops;
    var.name = expression;
    var.type = type;
    if (val != nullptr)
      var.value = release_value (val);
    // The variable and its root point at each other inside this same struct, so a test_root must
    // stay where it was built: a copy would still point into the first one.
    var.root = &root;
    root.rootvar = &var;
  }

  varobj_root root;
  varobj var;
};

/* Child INDEX of PARENT, as the core makes it.  */
std::unique_ptr<varobj>
child_of (varobj *parent, int index)
{
  // The operations come from the root, so the same helper serves C and C++ objects, and children
  // of children too.
  const lang_varobj_ops *ops = parent->root->lang_ops;
  auto child = std::make_unique<varobj> ();
  child->name = ops->name_of_child (parent, index);
  child->index = index;
  // The link to the parent is a plain pointer, so the parent has to outlive the child.
  child->parent = parent;
  child->root = parent->root;
  child->type = ops->type_of_child (parent, index);
  // There may be no value, as when the parent has none; the child then keeps its name and type
  // only.
  struct value *v = ops->value_of_child (parent, index);
  if (v != nullptr)
    child->value = release_value (v);
  return child;
}

TEST (CVarobjTest, StructureChildren)
{
  struct type *int_t = builtins ()->builtin_int;
  struct type *s = make_struct ("S", { { "a", int_t }, { "b", int_t } });

  struct value *val = allocate_value (s);
  // The second int starts at offset 4, so this sets b to 7 and leaves a alone. The child at index
  // 1 must read the same bytes back.
  store_signed_integer (value_contents_raw (val).data () + 4, 4,
			BFD_ENDIAN_LITTLE, 7);
  test_root r ("s", s, val);

  EXPECT_EQ (c_varobj_ops.number_of_children (&r.var), 2);
  EXPECT_EQ (c_varobj_ops.value_of_variable (&r.var, FORMAT_NATURAL),
	     "{...}");

  std::unique_ptr<varobj> b = child_of (&r.var, 1);
  EXPECT_EQ (b->name, "b");
  // The parent's expression is put in parentheses so that the member access applies to all of it,
  // whatever operators it contains.
  EXPECT_EQ (c_varobj_ops.path_expr_of_child (b.get ()), "(s).b");
  ASSERT_NE (b->value, nullptr);
  EXPECT_EQ (value_as_long (b->value.get ()), 7);
}

TEST (CVarobjTest, PointerAndArrayChildren)
{
  struct type *int_t = builtins ()->builtin_int;

  /* A pointer to int has one child, "*p", a pointer to void none.  */
  test_root p ("p", lookup_pointer_type (int_t), nullptr);
  EXPECT_EQ (c_varobj_ops.number_of_children (&p.var), 1);
  std::unique_ptr<varobj> star = child_of (&p.var, 0);
  EXPECT_EQ (star->name, "*p");
  EXPECT_EQ (c_varobj_ops.path_expr_of_child (star.get ()), "*(p)");

  test_root v ("v", lookup_pointer_type (builtins ()->builtin_void), nullptr);
  EXPECT_EQ (c_varobj_ops.number_of_children (&v.var), 0);
  // A function cannot be shown as a child, so a pointer to one has no children, just like a
  // pointer to void.
  test_root fp ("fp", lookup_pointer_type (lookup_function_type (int_t)),
		nullptr);
  EXPECT_EQ (c_varobj_ops.number_of_children (&fp.var), 0);

  /* An array counts its elements and names them by index from its lower
     bound.  */
  struct type *arr = lookup_array_range_type (int_t, 1, 3);
  test_root a ("a", arr, allocate_value (arr));
  // The count is stored in the object before its value is asked for, as the text "[3]" shows the
  // number of children and not the elements.
  a.var.num_children = c_varobj_ops.number_of_children (&a.var);
  EXPECT_EQ (a.var.num_children, 3);
  EXPECT_EQ (c_varobj_ops.value_of_variable (&a.var, FORMAT_NATURAL), "[3]");
  std::unique_ptr<varobj> first = child_of (&a.var, 0);
  // The name is the child's index plus the lower bound: 0 + 1 gives "1", and the path uses the
  // same number.
  EXPECT_EQ (first->name, "1");
  EXPECT_EQ (c_varobj_ops.path_expr_of_child (first.get ()), "(a)[1]");
}

TEST (CVarobjTest, AnonymousUnionMembers)
{
  struct type *int_t = builtins ()->builtin_int;
  struct type *u = arch_composite_type (get_current_arch (), nullptr,
					TYPE_CODE_UNION);
  append_composite_type_field (u, "i", int_t);
  struct type *s = arch_composite_type (get_current_arch (), "T",
					TYPE_CODE_STRUCT);
  append_composite_type_field (s, "", u);

  test_root r ("t", s, allocate_value (s));
  // The label of an anonymous member is only for display. It is no valid expression, so the path
  // is empty and the child may not serve as the parent of a path.
  std::unique_ptr<varobj> anon = child_of (&r.var, 0);
  EXPECT_EQ (anon->name, "<anonymous union>");
  EXPECT_TRUE (varobj_is_anonymous_child (anon.get ()));
  EXPECT_EQ (c_varobj_ops.path_expr_of_child (anon.get ()), "");
  EXPECT_FALSE (c_varobj_ops.is_path_expr_parent (anon.get ()));

  /* Its member's path is built on the enclosing named object.  */
  std::unique_ptr<varobj> i = child_of (anon.get (), 0);
  EXPECT_EQ (i->name, "i");
  EXPECT_EQ (c_varobj_ops.path_expr_of_child (i.get ()), "(t).i");
}

TEST (CVarobjTest, CplusAccessPseudoChildren)
{
  struct type *int_t = builtins ()->builtin_int;
  struct type *c
    = make_struct ("C", { { "pub", int_t }, { "prot", int_t } });
  // The C++ part of the type has to be allocated before the protected bits can be hung on it. The
  // bits start zeroed, one for each field, so field 0 stays public and only field 1 is marked.
  ALLOCATE_CPLUS_STRUCT_TYPE (c);
  TYPE_FIELD_PROTECTED_BITS (c)
    = (unsigned char *) TYPE_ZALLOC (c, B_BYTES (c->num_fields ()));
  SET_TYPE_FIELD_PROTECTED (c, 1);

  test_root r ("c", c, allocate_value (c), &cplus_varobj_ops);
  // These two are the access groups and not the fields. No field is private, so there is no third
  // group.
  EXPECT_EQ (cplus_varobj_ops.number_of_children (&r.var), 2);

  std::unique_ptr<varobj> pub = child_of (&r.var, 0);
  std::unique_ptr<varobj> prot = child_of (&r.var, 1);
  EXPECT_EQ (pub->name, "public");
  EXPECT_EQ (prot->name, "protected");
  EXPECT_EQ (cplus_varobj_ops.value_of_variable (prot.get (), FORMAT_NATURAL),
	     "");
  EXPECT_EQ (cplus_varobj_ops.number_of_children (prot.get ()), 1);

  // The index counts within the group: child 0 of "protected" is field 1 of the class. The group
  // itself leaves no trace in the path, which is built on c directly.
  std::unique_ptr<varobj> member = child_of (prot.get (), 0);
  EXPECT_EQ (member->name, "prot");
  EXPECT_EQ (cplus_varobj_ops.path_expr_of_child (member.get ()),
	     "((c).prot)");
}

} // namespace
