// Type predicates, type equality, class ancestry and the ranking of
// argument conversions for overload resolution.

#include <gtest/gtest.h>

#include "vorn/arch-utils.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

namespace {

// Checks how types are classified, compared and ranked as arguments, using types built on the
// current architecture. Small records are put together field by field, and the results of the
// predicates, the equality and ancestry tests and the ranking functions are compared with fixed
// tables. Ranks are turned into text first, so a failure shows both numbers. A lower rank is a
// better match, and the last test builds on this when it compares whole argument lists. The strict
// checking flag is global, so the fixture puts it back after each test.
struct CompareTest : ::testing::Test
{
  vornarch *arch = get_current_arch ();
  const struct builtin_type *bt = builtin_type (arch);

  void TearDown () override
  {
    strict_type_checking = true;
    value_free_to_mark (nullptr);
  }

  /* A class NAME with the given public bases.  */
  struct type *make_class (const char *name,
			   std::vector<struct type *> bases = {})
  {
    // Bases are appended before "m" because base classes must be the first fields: B made with { a
    // } has "A" as field 0, "m" as field 1 and a base count of 1. The count is kept in the C++
    // record, so that record is allocated before the count is set.
    struct type *t = arch_composite_type (arch, name, TYPE_CODE_STRUCT);
    for (struct type *b : bases)
      append_composite_type_field (t, b->name (), b);
    append_composite_type_field (t, "m", bt->builtin_int);
    allocate_cplus_struct_type (t);
    TYPE_N_BASECLASSES (t) = bases.size ();
    return t;
  }

  std::string rank_text (struct rank r)
  {
    return "(" + std::to_string (r.rank) + ", " + std::to_string (r.subrank)
	   + ")";
  }
};

TEST_F (CompareTest, Predicates)
{
  // Both bounds are inclusive, so 0..0 is an array of one element and 0..1 an array of two.
  struct type *arr1 = lookup_array_range_type (bt->builtin_int, 0, 0);
  struct type *arr2 = lookup_array_range_type (bt->builtin_int, 0, 1);
  struct type *one = arch_composite_type (arch, "One", TYPE_CODE_STRUCT);
  append_composite_type_field (one, "x", bt->builtin_double);
  struct type *u = arch_composite_type (arch, "U", TYPE_CODE_UNION);
  append_composite_type_field (u, "a", bt->builtin_int);
  append_composite_type_field (u, "b", arr2);

  struct Case
  {
    struct type *type;
    bool integral, floating, scalar, scalar_recursive;
  };
  // The recursive predicate looks through wrappers that hold exactly one thing. The one-element
  // array and the structure with a single double therefore count as scalar in the last column,
  // while the two-element array and the two-member union do not.
  const Case cases[] = {
    { bt->builtin_int, true, false, true, true },
    { bt->builtin_bool, true, false, true, true },
    { bt->builtin_true_char, true, false, true, true },
    { bt->builtin_double, false, true, true, true },
    { bt->builtin_decdouble, false, true, true, true },
    { lookup_pointer_type (bt->builtin_int), false, false, true, true },
    { arr1, false, false, false, true },
    { arr2, false, false, false, false },
    { one, false, false, false, true },
    { u, false, false, false, false },
  };
  for (const Case &c : cases)
    {
      // Derived types such as pointers may have a null name, so a placeholder is shown for them.
      SCOPED_TRACE (c.type->name () != nullptr ? c.type->name () : "?");
      EXPECT_EQ (is_integral_type (c.type), c.integral);
      EXPECT_EQ (is_floating_type (c.type), c.floating);
      EXPECT_EQ (is_scalar_type (c.type), c.scalar);
      EXPECT_EQ (is_scalar_type_recursive (c.type), c.scalar_recursive);
    }

  EXPECT_TRUE (can_dereference (lookup_pointer_type (bt->builtin_int)));
  // A void pointer has nothing to read at its target, and a null type is accepted and gives false.
  EXPECT_FALSE (can_dereference (bt->builtin_data_ptr));
  EXPECT_FALSE (can_dereference (nullptr));
}

TEST_F (CompareTest, Equality)
{
  // All three structures are called "S". The first two agree in every field; the third differs
  // only in the name of its member.
  struct type *s1 = arch_composite_type (arch, "S", TYPE_CODE_STRUCT);
  append_composite_type_field (s1, "x", bt->builtin_int);
  struct type *s2 = arch_composite_type (arch, "S", TYPE_CODE_STRUCT);
  append_composite_type_field (s2, "x", bt->builtin_int);
  struct type *s3 = arch_composite_type (arch, "S", TYPE_CODE_STRUCT);
  append_composite_type_field (s3, "y", bt->builtin_int);

  struct type *cchar = make_cv_type (1, 0, bt->builtin_char, nullptr);
  // The two pointers have different targets, char and const char, yet compare equal: a const on
  // the target makes no difference here.
  EXPECT_TRUE (types_equal (lookup_pointer_type (bt->builtin_char),
			    lookup_pointer_type (cchar)));
  // Plain equality goes by the structure's name, so the differing members x and y go unnoticed.
  // The deep comparison below does tell s1 and s3 apart.
  EXPECT_TRUE (types_equal (s1, s3));
  EXPECT_FALSE (types_equal (bt->builtin_int, bt->builtin_long));

  EXPECT_TRUE (types_deeply_equal (s1, s2));
  EXPECT_FALSE (types_deeply_equal (s1, s3));

  struct type *args_a[] = { bt->builtin_int };
  struct type *args_b[] = { bt->builtin_long };
  struct type *fa = lookup_function_type_with_arguments (bt->builtin_int, 1,
							  args_a);
  // Built from the same arguments as fa but as a separate record, so the equality below has to
  // come from comparing the return and argument types and not from pointer identity.
  struct type *fb = lookup_function_type_with_arguments (bt->builtin_int, 1,
							  args_a);
  struct type *fc = lookup_function_type_with_arguments (bt->builtin_int, 1,
							  args_b);
  EXPECT_TRUE (types_equal (fa, fb));
  EXPECT_FALSE (types_equal (fa, fc));

  /* A structure that points to itself compares without looping.  */
  struct type *node1 = arch_composite_type (arch, "N", TYPE_CODE_STRUCT);
  // The pointer's target is the record being built, so a naive walk would go from node to next to
  // node forever. The comparison has to remember the pairs it has already met.
  append_composite_type_field (node1, "next", lookup_pointer_type (node1));
  struct type *node2 = arch_composite_type (arch, "N", TYPE_CODE_STRUCT);
  append_composite_type_field (node2, "next", lookup_pointer_type (node2));
  EXPECT_TRUE (types_deeply_equal (node1, node2));
}

TEST_F (CompareTest, Ancestry)
{
  struct type *a = make_class ("A");
  struct type *b = make_class ("B", { a });
  struct type *c = make_class ("C", { b });
  struct type *other = make_class ("Other");

  // The base comes first and the derived class second. A is reached from C in two steps through B,
  // and a class counts as its own ancestor.
  EXPECT_TRUE (is_ancestor (a, c));
  EXPECT_TRUE (is_ancestor (c, c));
  EXPECT_FALSE (is_ancestor (c, a));
  EXPECT_FALSE (is_ancestor (other, c));

  /* A private base is no public ancestor.  */
  TYPE_FIELD_PRIVATE_BITS (b)
    = (B_TYPE *) TYPE_ZALLOC (b, B_BYTES (b->num_fields ()));
  // The bit is indexed by field, and field 0 of B is its base A because make_class puts bases
  // first. The bitmap has to be allocated before a bit is set. C still derives publicly from B, so
  // a single private step on the path is enough to make the public query fail.
  SET_TYPE_FIELD_PRIVATE (b, 0);
  EXPECT_TRUE (is_ancestor (a, c));
  EXPECT_FALSE (is_public_ancestor (a, c));
}

TEST_F (CompareTest, RankOneType)
{
  struct type *a = make_class ("RA");
  struct type *b = make_class ("RB", { a });
  struct type *c = make_class ("RC", { b });

  struct type *cint = make_cv_type (1, 0, bt->builtin_int, nullptr);
  struct type *vint = make_cv_type (0, 1, bt->builtin_int, nullptr);
  struct type *int_ref = lookup_lvalue_reference_type (bt->builtin_int);
  struct type *int_rref = lookup_rvalue_reference_type (bt->builtin_int);
  struct type *cint_ref = lookup_lvalue_reference_type (cint);

  // Zero and five have the same type, so only the value passed along can separate them when the
  // parameter is a pointer.
  value *zero = value_from_longest (bt->builtin_int, 0);
  value *five = value_from_longest (bt->builtin_int, 5);
  value *lvalue = value_from_longest (bt->builtin_int, 1);
  // This is the only difference between lvalue and temporary, which share type and contents. The
  // reference rows depend on it.
  VALUE_LVAL (lvalue) = lval_memory;
  value *temporary = value_from_longest (bt->builtin_int, 1);

  struct Case
  {
    const char *what;
    struct type *parm, *arg;
    // A null value means that the argument is ranked by its type alone.
    value *val;
    const char *rank;
  };
  // The first number is the kind of conversion and the second orders matches of the same kind. A
  // const mismatch gives subrank 1, and const and volatile together give 3. For derived classes
  // the subrank counts steps, so C to A through B gives 2. A temporary prefers int && at (2, 1) to
  // const int & at (2, 2), and is refused for int &. Rows that expect (100, 0) have no acceptable
  // conversion.
  const Case cases[] = {
    { "const int for int", cint, bt->builtin_int, nullptr, "(1, 1)" },
    { "volatile int for const int", vint, cint, nullptr, "(1, 3)" },
    { "int for long", bt->builtin_long, bt->builtin_int, nullptr,
      "(1, 0)" },
    { "long for int", bt->builtin_int, bt->builtin_long, nullptr,
      "(2, 0)" },
    { "unsigned int for int", bt->builtin_int, bt->builtin_unsigned_int,
      nullptr, "(2, 0)" },
    { "long long for long (same length)", bt->builtin_long,
      bt->builtin_long_long, nullptr, "(0, 0)" },
    { "literal 0 for a pointer", lookup_pointer_type (bt->builtin_char),
      bt->builtin_int, zero, "(2, 0)" },
    { "literal 5 for a pointer", lookup_pointer_type (bt->builtin_char),
      bt->builtin_int, five, "(100, 0)" },
    { "derived pointer for a base two levels up", lookup_pointer_type (a),
      lookup_pointer_type (c), nullptr, "(1, 2)" },
    { "derived pointer for void *", bt->builtin_data_ptr,
      lookup_pointer_type (c), nullptr, "(2, 0)" },
    { "lvalue for an rvalue reference", int_rref, bt->builtin_int, lvalue,
      "(100, 0)" },
    { "temporary for const int &", cint_ref, bt->builtin_int, temporary,
      "(2, 2)" },
    { "temporary for int &&", int_rref, bt->builtin_int, temporary,
      "(2, 1)" },
    { "temporary for int &", int_ref, bt->builtin_int, temporary,
      "(100, 0)" },
    { "int & for int", bt->builtin_int, int_ref, nullptr, "(0, 1)" },
    { "float for double", bt->builtin_double, bt->builtin_float, nullptr,
      "(1, 0)" },
    { "int for double", bt->builtin_double, bt->builtin_int, nullptr,
      "(2, 0)" },
    { "pointer for bool", bt->builtin_bool, bt->builtin_data_ptr, nullptr,
      "(3, 0)" },
    { "pointer for int", bt->builtin_int, bt->builtin_data_ptr, nullptr,
      "(10, 0)" },
    { "double for complex", bt->builtin_complex, bt->builtin_double,
      nullptr, "(1, 0)" },
    { "char for signed char", bt->builtin_signed_char, bt->builtin_char,
      nullptr, "(2, 0)" },
    { "unsigned char for char", bt->builtin_char, bt->builtin_unsigned_char,
      nullptr, "(2, 0)" },
    { "struct for int", bt->builtin_int, a, nullptr, "(100, 0)" },
    { "derived class for its base", a, c, nullptr, "(2, 2)" },
  };
  // The row variable hides the class c, which the table has already stored by this point.
  for (const Case &c : cases)
    EXPECT_EQ (rank_text (rank_one_type (c.parm, c.arg, c.val)), c.rank)
      << c.what;

  /* Without strict checking any integer converts to a pointer.  */
  strict_type_checking = false;
  // The same argument ranked (100, 0) in the table above. With the flag off it is accepted, but at
  // rank 3 it stays worse than the literal 0 at rank 2.
  EXPECT_EQ (rank_text (rank_one_type (lookup_pointer_type (bt->builtin_char),
				       bt->builtin_int, five)), "(3, 0)");
}

TEST_F (CompareTest, RankFunctionAndCompareBadness)
{
  value *i = value_from_longest (bt->builtin_int, 1);
  struct type *two[] = { bt->builtin_int, bt->builtin_long };
  value *three_args[] = { i, i, i };
  value *one_arg[] = { i };

  // Joins the ranks in order, so the comparison also checks how many entries the vector has.
  auto text = [&] (const badness_vector &bv)
    {
      std::string s;
      for (const rank &r : bv)
	s += rank_text (r);
      return s;
    };
  // Entry 0 ranks the argument count and the others rank one argument each. Three ints for (int,
  // long) give a count mismatch, an exact int, a promotion to long at (1, 0), and a refusal for
  // the extra argument. With too few arguments, only those present get an entry.
  EXPECT_EQ (text (rank_function (two, three_args)),
	     "(100, 0)(0, 0)(1, 0)(100, 0)");
  EXPECT_EQ (text (rank_function (two, one_arg)), "(100, 0)(0, 0)");

  struct Case
  {
    badness_vector a, b;
    int result;
  };
  // The result is 0 for equal vectors, 2 when a is better, 3 when b is better and 1 when neither
  // wins. In the first row a has 1 against 2, which gives 2. Vectors of different length cannot be
  // compared, nor can {1, 2} against {2, 1}, where each side wins one argument.
  const Case cases[] = {
    { { {0, 0}, {1, 0} }, { {0, 0}, {2, 0} }, 2 },
    { { {0, 0}, {2, 0} }, { {0, 0}, {1, 0} }, 3 },
    { { {0, 0}, {1, 0} }, { {0, 0}, {0, 0}, {0, 0} }, 1 },
    { { {0, 0}, {1, 0}, {2, 0} }, { {0, 0}, {2, 0}, {1, 0} }, 1 },
    { { {0, 0}, {1, 0} }, { {0, 0}, {1, 0} }, 0 },
    { { {0, 0}, {100, 0} }, { {0, 0}, {2, 0} }, 3 },
    { { {0, 0}, {2, 0} }, { {0, 0}, {100, 0} }, 2 },
  };
  for (size_t n = 0; n < ARRAY_SIZE (cases); ++n)
    EXPECT_EQ (compare_badness (cases[n].a, cases[n].b), cases[n].result)
      << "case " << n;

  // A positive result means that the first rank is better. The subrank only breaks ties: (2, 0)
  // loses to (1, 5) although its subrank is smaller. Sums are taken part by part, 1 + 3 and 2 + 4.
  EXPECT_EQ (compare_ranks ({1, 0}, {1, 1}), 1);
  EXPECT_EQ (compare_ranks ({2, 0}, {1, 5}), -1);
  EXPECT_EQ (rank_text (sum_ranks ({1, 2}, {3, 4})), "(4, 6)");
}

} // namespace
