// Type records and construction: variant caches, qualifiers, ranges,
// arrays and strides, functions, complex types, alignment, bounds and the
// standard type table.

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-setshow.h"
#include "vorn/command.h"
#include "vorn/language.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/symtab_fixture.h"

// Checks how types are built, cached, measured and looked up. The first group of tests creates
// types owned by a test architecture and compares their sizes, flags, bounds and layout with
// worked values. The second group uses a fixture with an object file and symbols, and looks up
// members, named types and method signatures, including the exact error texts. It calls the
// initializer declared here once for the whole suite, ahead of the test that reads the setting
// commands. Many checks compare type pointers, because asking twice for the same derived type must
// give the same record.
void _initialize_vorntypes ();
#include "tests/vorn/test_arch.h"

namespace {

// The order of the members matters: they are initialized as declared, and bt is obtained from
// arch.
struct TypesTest : ::testing::Test
{
  vornarch *arch = test_arch::init ();
  const struct builtin_type *bt = builtin_type (arch);
};

// The target type remembers its pointer and reference types, so identity is checked with pointer
// comparison. Lvalue and rvalue references are remembered separately. Pointers are unsigned;
// references are not.
TEST_F (TypesTest, DerivedTypeCaches)
{
  struct type *p1 = lookup_pointer_type (bt->builtin_int);
  EXPECT_EQ (lookup_pointer_type (bt->builtin_int), p1);
  EXPECT_EQ (p1->code (), TYPE_CODE_PTR);
  EXPECT_EQ (p1->length (), 8u);
  EXPECT_TRUE (p1->is_unsigned ());

  struct type *r = lookup_lvalue_reference_type (bt->builtin_int);
  EXPECT_EQ (lookup_lvalue_reference_type (bt->builtin_int), r);
  EXPECT_NE (lookup_rvalue_reference_type (bt->builtin_int), r);
  EXPECT_FALSE (r->is_unsigned ());

  /* Function types are never cached.  */
  EXPECT_NE (lookup_function_type (bt->builtin_int),
	     lookup_function_type (bt->builtin_int));
  // A function type has a nominal length of 1, not the size of any code.
  EXPECT_EQ (lookup_function_type (bt->builtin_int)->length (), 1u);
}

TEST_F (TypesTest, QualifiedVariants)
{
  // A type of its own keeps the count of variants below exact. Variants that other code makes of
  // the shared int would otherwise be counted too.
  struct type *t = arch_integer_type (arch, 32, 0, "qint");
  struct type *c = make_cv_type (1, 0, t, nullptr);
  struct type *v = make_cv_type (0, 1, t, nullptr);

  /* Variants share the main type and sit on one chain.  */
  EXPECT_EQ (c->main_type, t->main_type);
  EXPECT_EQ (make_cv_type (1, 0, t, nullptr), c);
  // Asking for const on a type that is already const gives the same variant back, not a second
  // one.
  EXPECT_EQ (make_cv_type (1, 0, c, nullptr), c);
  /* Both qualifiers are replaced by the arguments.  */
  EXPECT_EQ (make_cv_type (1, 0, v, nullptr), c);
  struct type *cv = make_cv_type (1, 1, v, nullptr);
  EXPECT_EQ (cv->instance_flags (),
	     TYPE_INSTANCE_FLAG_CONST | TYPE_INSTANCE_FLAG_VOLATILE);
  // Clearing both qualifiers leads back to the type the variants started from.
  EXPECT_EQ (make_cv_type (0, 0, cv, nullptr), t);

  struct type *atomic_const = make_cv_type (1, 0, make_atomic_type (t),
					    nullptr);
  // Removing the qualifiers drops const but keeps atomic, so the result is the atomic variant and
  // not t.
  EXPECT_EQ (make_unqualified_type (atomic_const)->instance_flags (),
	     TYPE_INSTANCE_FLAG_ATOMIC);

  /* The chain is circular over every variant made.  */
  int n = 0;
  // The walk starts and ends at t, so the test has to follow the step; a plain while loop would
  // stop at once.
  struct type *it = t;
  do
    {
      ++n;
      it = it->chain;
    }
  while (it != t);
  // The six are t itself, const, volatile, const volatile, atomic and const atomic. The repeated
  // requests above found existing variants and added nothing.
  EXPECT_EQ (n, 6);

  /* A new variant starts with no derived-type caches.  */
  lookup_pointer_type (t);
  // The call before this fills the pointer cache of t, so a null here shows that the cache was not
  // copied. The restrict variant is made after the count because it adds a seventh link to the
  // chain.
  EXPECT_EQ (make_restrict_type (t)->pointer_type, nullptr);

  // The second address space replaces the first instead of being added to it, and the const of c
  // survives both steps.
  struct type *data = make_type_with_address_space
    (make_type_with_address_space (c, TYPE_INSTANCE_FLAG_CODE_SPACE),
     TYPE_INSTANCE_FLAG_DATA_SPACE);
  EXPECT_EQ (data->instance_flags (),
	     TYPE_INSTANCE_FLAG_CONST | TYPE_INSTANCE_FLAG_DATA_SPACE);
}

TEST_F (TypesTest, AddressSpaceNames)
{
  EXPECT_EQ (address_space_name_to_type_instance_flags (arch, "code"),
	     TYPE_INSTANCE_FLAG_CODE_SPACE);
  EXPECT_EQ (address_space_name_to_type_instance_flags (arch, "data"),
	     TYPE_INSTANCE_FLAG_DATA_SPACE);
  try
    {
      // Names are matched with regard to case, so "Code" is unknown although "code" is accepted.
      // If no error is raised, the next line fails the test and returns.
      address_space_name_to_type_instance_flags (arch, "Code");
      FAIL ();
    }
  catch (const vorn_exception_error &e)
    {
      EXPECT_STREQ (e.what (), "Unknown address space specifier: \"Code\"");
    }
  EXPECT_STREQ (address_space_type_instance_flags_to_name
		  (arch, TYPE_INSTANCE_FLAG_CODE_SPACE), "code");
  EXPECT_STREQ (address_space_type_instance_flags_to_name
		  (arch, TYPE_INSTANCE_FLAG_DATA_SPACE), "data");
  // Const is not an address space, so there is no name to give and the result is null.
  EXPECT_EQ (address_space_type_instance_flags_to_name
	       (arch, TYPE_INSTANCE_FLAG_CONST), nullptr);
}

TEST_F (TypesTest, RangeSignedness)
{
  struct Case
  {
    LONGEST low, high;
    bool is_unsigned;
  };
  // A range is unsigned here only when neither bound is negative. The empty range 0..-1 has a low
  // bound of 0 but stays signed because of its high bound.
  const Case cases[] = {
    { -1, 5, false },
    { 0, 5, true },
    { 0, -1, false },
    { 3, 3, true },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (std::to_string (c.low) + ".." + std::to_string (c.high));
      struct type *r = create_static_range_type (nullptr, bt->builtin_int,
						 c.low, c.high);
      EXPECT_EQ (r->code (), TYPE_CODE_RANGE);
      EXPECT_EQ (r->is_unsigned (), c.is_unsigned);
      // The range takes its size from the index type, not from the number of values it spans.
      EXPECT_EQ (r->length (), bt->builtin_int->length ());
      EXPECT_EQ (r->bounds ()->low.const_val (), c.low);
      // A range made without a stride has a constant stride of 0.
      EXPECT_EQ (r->bounds ()->stride.const_val (), 0);
    }

  /* An unsigned index type makes any range unsigned.  */
  EXPECT_TRUE (create_static_range_type (nullptr, bt->builtin_unsigned_int,
					 0, -1)->is_unsigned ());
}

TEST_F (TypesTest, ArrayLengths)
{
  // A high bound just below the low one describes an empty array. Its length of 0 goes with a set
  // target_is_stub flag, which the array of three below leaves clear.
  struct type *empty = lookup_array_range_type (bt->builtin_int, 0, -1);
  EXPECT_EQ (empty->length (), 0u);
  EXPECT_TRUE (empty->target_is_stub ());

  struct type *three = lookup_array_range_type (bt->builtin_int, 0, 2);
  // Three elements of 4 bytes each.
  EXPECT_EQ (three->length (), 12u);
  EXPECT_FALSE (three->target_is_stub ());
  EXPECT_EQ (three->index_type ()->code (), TYPE_CODE_RANGE);

  /* A bit stride of 12 packs 3 elements into 36 bits.  */
  struct type *range = create_static_range_type (nullptr, bt->builtin_int,
						 0, 2);
  struct type *packed = create_array_type_with_stride
    (nullptr, bt->builtin_int, range, nullptr, 12);
  // 36 bits do not fill whole bytes, so the length is rounded up from 4.5 to 5.
  EXPECT_EQ (packed->length (), 5u);
  EXPECT_EQ (packed->bit_stride (), 12u);

  /* A constant byte stride becomes a bit stride.  */
  dynamic_prop byte_stride;
  byte_stride.set_const_val (6);
  struct type *strided = create_array_type_with_stride
    (nullptr, bt->builtin_short, range, &byte_stride, 0);
  // The stride and not the element size decides the length: 3 * 6 gives 18 bytes, where packed
  // shorts would take 6.
  EXPECT_EQ (strided->length (), 18u);
  EXPECT_EQ (strided->field (0).bitsize (), 48u);
  // The constant stride is now in the field's bit size, 6 * 8 = 48, so no property is left on the
  // type.
  EXPECT_EQ (strided->dyn_prop (DYN_PROP_BYTE_STRIDE), nullptr);

  /* The bounds of a two-dimensional array are the outer ones.  */
  struct type *two_d = lookup_array_range_type (three, 1, 4);
  // Four rows, 1 to 4, of 12 bytes each.
  EXPECT_EQ (two_d->length (), 48u);
  EXPECT_EQ (two_d->bounds ()->low.const_val (), 1);
  EXPECT_EQ (two_d->bounds ()->high.const_val (), 4);

  struct type *str = lookup_string_range_type (bt->builtin_char, 0, 9);
  EXPECT_EQ (str->code (), TYPE_CODE_STRING);
  EXPECT_EQ (str->length (), 10u);

  struct type *set = create_set_type
    (nullptr, create_static_range_type (nullptr, bt->builtin_int, 0, 9));
  // A set needs one bit for each possible member: 0..9 gives 10 bits, rounded up to 2 bytes.
  EXPECT_EQ (set->length (), 2u);
  EXPECT_TRUE (set->is_unsigned ());
}

TEST_F (TypesTest, FunctionsWithArguments)
{
  // A single void stands for an empty parameter list. It gives a prototype with no fields and is
  // not counted as a parameter.
  struct type *void_only[] = { bt->builtin_void };
  struct type *f = lookup_function_type_with_arguments (bt->builtin_int, 1,
							 void_only);
  EXPECT_TRUE (f->is_prototyped ());
  EXPECT_FALSE (f->has_varargs ());
  EXPECT_EQ (f->num_fields (), 0);

  // A null as the last entry stands for the ellipsis. Of the three entries only two become fields;
  // the last one sets the varargs flag.
  struct type *with_dots[] = { bt->builtin_int, bt->builtin_char, nullptr };
  struct type *g = lookup_function_type_with_arguments (bt->builtin_int, 3,
							 with_dots);
  EXPECT_TRUE (g->has_varargs ());
  EXPECT_EQ (g->num_fields (), 2);
  EXPECT_EQ (g->field (1).type (), bt->builtin_char);
  EXPECT_EQ (TYPE_SPECIFIC_FIELD (g), TYPE_SPECIFIC_FUNC);

  // With no entries at all nothing is known about the parameters, so the function is not
  // prototyped, unlike the one given void. The array may be null because it has no entries to
  // read.
  struct type *h = lookup_function_type_with_arguments (bt->builtin_int, 0,
							 nullptr);
  EXPECT_FALSE (h->is_prototyped ());
}

TEST_F (TypesTest, ComplexTypes)
{
  // A bit size of -1 takes the size from the float format, here 32 bits.
  struct type *f = arch_float_type (arch, -1, "myfloat",
				    floatformats_ieee_single);
  EXPECT_EQ (f->length (), 4u);
  // With a null name, one is made by putting "_Complex " before the element's name.
  struct type *c = init_complex_type (nullptr, f);
  EXPECT_STREQ (c->name (), "_Complex myfloat");
  EXPECT_EQ (c->length (), 8u);
  EXPECT_EQ (c->target_type (), f);
  // The complex type is remembered on its element type, so the second call returns the first
  // record and the name "other" is ignored.
  EXPECT_EQ (init_complex_type ("other", f), c);

  EXPECT_STREQ (bt->builtin_complex->name (), "complex");
  EXPECT_EQ (bt->builtin_complex->target_type (), bt->builtin_float);
  EXPECT_TRUE (can_create_complex_type (bt->builtin_int));
  EXPECT_FALSE (can_create_complex_type (bt->builtin_bool));
}

TEST_F (TypesTest, Alignment)
{
  struct Case
  {
    struct type *type;
    unsigned align;
  };

  struct type *statics_only = arch_composite_type (arch, "S",
						   TYPE_CODE_STRUCT);
  // The raw append returns the new field, which is then located by a physical name and so becomes
  // static. A structure without instance members has alignment 1.
  append_composite_type_field_raw (statics_only, "s", bt->builtin_int)
    ->set_loc_physname ("S::s");

  // The alignment is that of the strictest member, here the 8 of the double.
  struct type *mixed = arch_composite_type (arch, "M", TYPE_CODE_STRUCT);
  append_composite_type_field (mixed, "c", bt->builtin_char);
  append_composite_type_field (mixed, "d", bt->builtin_double);

  /* A 12-byte long double has no power-of-two alignment.  */
  struct type *ld12 = arch_float_type (arch, 96, "ld12",
				       floatformats_i387_ext);

  const Case cases[] = {
    { bt->builtin_int, 4 },
    { bt->builtin_char, 1 },
    { bt->builtin_double, 8 },
    { bt->builtin_void, 1 },
    { lookup_pointer_type (bt->builtin_char), 8 },
    { lookup_array_range_type (bt->builtin_short, 0, 2), 2 },
    { statics_only, 1 },
    { mixed, 8 },
    { ld12, 0 },
    { bt->builtin_string, 0 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.type->name () != nullptr ? c.type->name () : "?");
      EXPECT_EQ (type_align (c.type), c.align);
    }

  // Alignment is stored on the type, so a private one is changed and the shared int keeps its own.
  // The explicit 16 wins over the natural 4, and setting 0 removes it again.
  struct type *t = arch_integer_type (arch, 32, 0, "aligned");
  EXPECT_TRUE (set_type_align (t, 16));
  EXPECT_EQ (type_raw_align (t), 16u);
  EXPECT_EQ (type_align (t), 16u);
  EXPECT_TRUE (set_type_align (t, 0));
  EXPECT_EQ (type_raw_align (t), 0u);
}

TEST_F (TypesTest, CompositeLayout)
{
  struct type *s = arch_composite_type (arch, "L", TYPE_CODE_STRUCT);
  append_composite_type_field (s, "a", bt->builtin_char);
  // After the char the next free byte is 1, which alignment 4 moves to byte 4, or bit 32. The
  // short then follows at byte 8, and the length ends at 8 + 2 = 10 with no padding at the tail.
  append_composite_type_field_aligned (s, "b", bt->builtin_int, 4);
  append_composite_type_field (s, "c", bt->builtin_short);
  EXPECT_EQ (s->field (0).loc_bitpos (), 0);
  EXPECT_EQ (s->field (1).loc_bitpos (), 32);
  EXPECT_EQ (s->field (2).loc_bitpos (), 64);
  EXPECT_EQ (s->length (), 10u);

  struct type *u = arch_composite_type (arch, "U", TYPE_CODE_UNION);
  append_composite_type_field (u, "a", bt->builtin_char);
  append_composite_type_field (u, "b", bt->builtin_double);
  // Union members share their start, so the length is that of the largest one.
  EXPECT_EQ (u->length (), 8u);

  struct type *flags = arch_flags_type (arch, "F", 8);
  append_flags_type_flag (flags, 0, "ZERO");
  // The field starts at bit 2 and is 3 bits wide, so it covers bits 2 to 4. A plain flag is stored
  // as a bool field instead.
  append_flags_type_field (flags, 2, 3, bt->builtin_uint8, "MODE");
  EXPECT_EQ (flags->num_fields (), 2);
  EXPECT_EQ (flags->field (0).type (), bt->builtin_bool);
  EXPECT_EQ (flags->field (1).loc_bitpos (), 2);
  EXPECT_EQ (flags->field (1).bitsize (), 3u);
}

TEST_F (TypesTest, FieldsAndProperties)
{
  // Whether a field is static follows from how it is located. A fixed address makes it static; a
  // bit position or a DWARF block still depends on the object.
  struct field fields[3] = {};
  fields[0].set_loc_bitpos (8);
  fields[1].set_loc_physaddr (0x1000);
  dwarf2_locexpr_baton baton = {};
  fields[2].set_loc_dwarf_block (&baton);
  EXPECT_FALSE (field_is_static (&fields[0]));
  EXPECT_TRUE (field_is_static (&fields[1]));
  EXPECT_FALSE (field_is_static (&fields[2]));

  dynamic_prop a, b;
  a.set_const_val (3);
  b.set_const_val (3);
  EXPECT_TRUE (a == b);
  // Equality needs the same kind as well as the same contents. A constant never equals a location
  // expression, and two expressions are equal here because they share one baton.
  b.set_locexpr (&baton);
  EXPECT_FALSE (a == b);
  a.set_locexpr (&baton);
  EXPECT_TRUE (a == b);
}

TEST_F (TypesTest, StandardTable)
{
  // The table belongs to the architecture, so asking again returns the same one. Pointer
  // comparison with its entries depends on that.
  EXPECT_EQ (builtin_type (arch), bt);

  struct Case
  {
    struct type *type;
    enum type_code code;
    ULONGEST length;
    const char *name;
    bool is_unsigned;
  };
  // Lengths are in bytes and hold for the test architecture. Function types have length 1, while
  // the internal function and xmethod types have 0. Pointer and function types have no name.
  const Case cases[] = {
    { bt->builtin_void, TYPE_CODE_VOID, 1, "void", false },
    { bt->builtin_char, TYPE_CODE_INT, 1, "char", false },
    { bt->builtin_short, TYPE_CODE_INT, 2, "short", false },
    { bt->builtin_int, TYPE_CODE_INT, 4, "int", false },
    { bt->builtin_long, TYPE_CODE_INT, 8, "long", false },
    { bt->builtin_unsigned_long_long, TYPE_CODE_INT, 8,
      "unsigned long long", true },
    { bt->builtin_half, TYPE_CODE_FLT, 2, "half", false },
    { bt->builtin_long_double, TYPE_CODE_FLT, 16, "long double", false },
    { bt->builtin_double_complex, TYPE_CODE_COMPLEX, 16, "double complex",
      false },
    { bt->builtin_bool, TYPE_CODE_BOOL, 1, "bool", true },
    { bt->builtin_declong, TYPE_CODE_DECFLOAT, 16, "_Decimal128", false },
    { bt->builtin_true_unsigned_char, TYPE_CODE_CHAR, 1, "true character",
      true },
    { bt->builtin_int0, TYPE_CODE_INT, 0, "int0_t", false },
    { bt->builtin_uint24, TYPE_CODE_INT, 3, "uint24_t", true },
    { bt->builtin_int128, TYPE_CODE_INT, 16, "int128_t", false },
    { bt->builtin_char32, TYPE_CODE_INT, 4, "char32_t", true },
    { bt->builtin_wchar, TYPE_CODE_INT, 4, "wchar_t", false },
    { bt->builtin_data_ptr, TYPE_CODE_PTR, 8, nullptr, true },
    { bt->builtin_func_func, TYPE_CODE_FUNC, 1, nullptr, false },
    { bt->internal_fn, TYPE_CODE_INTERNAL_FUNCTION, 0,
      "<internal function>", false },
    { bt->xmethod, TYPE_CODE_XMETHOD, 0, "<xmethod>", false },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.name != nullptr ? c.name : "(unnamed)");
      EXPECT_EQ (c.type->code (), c.code);
      EXPECT_EQ (c.type->length (), c.length);
      if (c.name == nullptr)
	EXPECT_EQ (c.type->name (), nullptr);
      else
	EXPECT_STREQ (c.type->name (), c.name);
      EXPECT_EQ (c.type->is_unsigned (), c.is_unsigned);
      EXPECT_EQ (c.type->arch (), arch);
    }

  EXPECT_TRUE (bt->builtin_char->has_no_signedness ());
  // The 8-bit integer is marked as a number and not text, since its size alone would not tell it
  // from a character. The 16-bit one carries no such mark.
  EXPECT_TRUE (bt->builtin_uint8->is_nottext ());
  EXPECT_FALSE (bt->builtin_int16->is_nottext ());
  EXPECT_EQ (bt->builtin_func_ptr->target_type ()->code (), TYPE_CODE_FUNC);
  EXPECT_EQ (bt->builtin_func_func->target_type (), bt->builtin_func_ptr);
}

TEST_F (TypesTest, DiscreteBounds)
{
  // The values are out of order, 3, -1 and 7, so the bounds have to come from a scan of all fields
  // and not from the first and last.
  struct type *e = arch_type (arch, TYPE_CODE_ENUM, 32, "E");
  e->alloc_fields (3);
  e->field (0).set_loc_enumval (3);
  e->field (1).set_loc_enumval (-1);
  e->field (2).set_loc_enumval (7);

  struct type *pos = arch_type (arch, TYPE_CODE_ENUM, 32, "P");
  pos->alloc_fields (2);
  pos->field (0).set_loc_enumval (1);
  pos->field (1).set_loc_enumval (2);

  struct type *none = arch_type (arch, TYPE_CODE_ENUM, 32, "N");

  struct Case
  {
    struct type *type;
    bool has_bounds;
    LONGEST low, high;
  };
  // The maximum of the unsigned 64-bit type does not fit a signed LONGEST, so its bits read back
  // as -1. An enumeration with no fields gives the empty range 0..-1. The 16-byte and zero-length
  // integers report no bounds.
  const Case cases[] = {
    { bt->builtin_int64, true, INT64_MIN, INT64_MAX },
    { bt->builtin_uint32, true, 0, 4294967295LL },
    { bt->builtin_uint64, true, 0, -1 },
    { bt->builtin_true_char, true, 0, 255 },
    { bt->builtin_true_unsigned_char, true, 0, 255 },
    { bt->builtin_char, true, -128, 127 },
    { bt->builtin_bool, true, 0, 1 },
    { e, true, -1, 7 },
    { pos, true, 1, 2 },
    { none, true, 0, -1 },
    { bt->builtin_int128, false, 0, 0 },
    { bt->builtin_int0, false, 0, 0 },
    { bt->builtin_float, false, 0, 0 },
    { create_static_range_type (nullptr, bt->builtin_int, -2, 9),
      true, -2, 9 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.type->name () != nullptr ? c.type->name () : "range");
      // The value 42 stays in place when a type has no bounds, which shows that a failed call
      // leaves its outputs alone.
      LONGEST low = 42, high = 42;
      ASSERT_EQ (get_discrete_bounds (c.type, &low, &high), c.has_bounds);
      if (c.has_bounds)
	{
	  EXPECT_EQ (low, c.low);
	  EXPECT_EQ (high, c.high);
	}
      else
	EXPECT_TRUE (low == 42 && high == 42);
    }

  /* Asking for the low bound marks a non-negative enumeration unsigned.  */
  EXPECT_FALSE (e->is_unsigned ());
  // This relies on the loop above, which has already asked for the bounds. The enumeration e holds
  // -1 and so stays signed.
  EXPECT_TRUE (pos->is_unsigned ());

  // The position in an enumeration is the index of the field: the value 7 is field 2. The value 4
  // belongs to no field and gives an empty result. For an integer the position is the value
  // itself.
  EXPECT_EQ (discrete_position (e, 7), 2);
  EXPECT_FALSE (discrete_position (e, 4).has_value ());
  EXPECT_EQ (discrete_position (bt->builtin_int, 4), 4);
}

TEST_F (TypesTest, TypedefsKeepTheirQualifiers)
{
  struct type *s = arch_composite_type (arch, "T", TYPE_CODE_STRUCT);
  append_composite_type_field (s, "x", bt->builtin_int);

  struct type *inner = arch_type (arch, TYPE_CODE_TYPEDEF, 0, "ct");
  inner->set_target_type (s);
  // Qualifying returns a variant and does not change the typedef in place, so the result has to be
  // assigned back.
  inner = make_cv_type (1, 0, inner, nullptr);
  struct type *outer = arch_type (arch, TYPE_CODE_TYPEDEF, 0, "vt");
  outer->set_target_type (inner);
  outer = make_cv_type (0, 1, outer, nullptr);

  struct type *resolved = check_typedef (outer);
  // The result is a const volatile variant of the structure, not s itself, so the main types are
  // compared. The two qualifiers come from different typedefs along the way.
  EXPECT_EQ (resolved->main_type, s->main_type);
  EXPECT_EQ (resolved->instance_flags (),
	     TYPE_INSTANCE_FLAG_CONST | TYPE_INSTANCE_FLAG_VOLATILE);
  // The typedef was made with length 0; resolving it also stored the target's length in it.
  EXPECT_EQ (outer->length (), s->length ());

  /* An address space of the typedef wins over the target's.  */
  struct type *code_int = make_type_with_address_space
    (bt->builtin_int, TYPE_INSTANCE_FLAG_CODE_SPACE);
  struct type *td = arch_type (arch, TYPE_CODE_TYPEDEF, 0, "dt");
  td->set_target_type (code_int);
  td = make_type_with_address_space (td, TYPE_INSTANCE_FLAG_DATA_SPACE);
  EXPECT_EQ (check_typedef (td)->instance_flags (),
	     TYPE_INSTANCE_FLAG_DATA_SPACE);
}

} // namespace

namespace {

// Adds one compilation unit to the symbol fixture, together with helpers that build object-file
// types and turn raised errors into text. The commands are set up once for the suite, while the
// unit is made anew for each test after the base fixture is ready.
class LookupTest : public SymtabFixture
{
protected:
  static void SetUpTestSuite () { _initialize_vorntypes (); }

  void SetUp () override
  {
    SymtabFixture::SetUp ();
    m_unit = &unit ("lookups.c", 0x1000, 0x2000);
  }

  /* A structure or union NAME of the fixture's object file with the
     members (name, type, bit position; -1 for a static member).  */
  struct type *composite (enum type_code code, const char *name,
			  std::vector<std::tuple<const char *, struct type *,
						 LONGEST>> members,
			  int n_baseclasses = 0)
  {
    // The length is a fixed 8 bytes whatever the members are, and some lie beyond it. The lookups
    // below use names and positions, not the length.
    struct type *t = init_type (m_objfile, code, 8 * 8, name);
    t->alloc_fields (members.size ());
    for (size_t i = 0; i < members.size (); ++i)
      {
	auto [fname, ftype, bitpos] = members[i];
	t->field (i).set_name (fname);
	t->field (i).set_type (ftype);
	// A static member has no place in the object, so it is located by name instead of by a bit
	// position.
	if (bitpos < 0)
	  t->field (i).set_loc_physname (fname);
	else
	  t->field (i).set_loc_bitpos (bitpos);
      }
    // The bases must be the first entries of members, because only their count is recorded. The
    // C++ record has to exist before the count can be written to it.
    if (n_baseclasses > 0)
      {
	allocate_cplus_struct_type (t);
	TYPE_N_BASECLASSES (t) = n_baseclasses;
      }
    return t;
  }

  /* The error FN raises, or "".  */
  template<typename F>
  std::string error_of (F fn)
  {
    // The message is copied into the returned string before the exception ends. An empty result
    // means that nothing was raised, so a missing error shows up as a text mismatch. Other kinds
    // of exception are not caught.
    try
      {
	fn ();
      }
    catch (const vorn_exception_error &e)
      {
	return e.what ();
      }
    return "";
  }

  test_unit *m_unit;
};

TEST_F (LookupTest, MembersByName)
{
  struct type *int_t = objfile_type (m_objfile)->builtin_int;
  struct type *inner = composite (TYPE_CODE_UNION, nullptr,
				  { { "u1", int_t, 0 }, { "u2", int_t, 0 } });
  struct type *base = composite (TYPE_CODE_STRUCT, "Base",
				 { { "b", int_t, 32 } });
  // Field 0 is the base, as the count of 1 requires. Its position of 64 lets the table show
  // whether that offset is added: "b" is expected at 32, not at 96. The unnamed union at 160 does
  // have its offset added.
  struct type *s = composite (TYPE_CODE_STRUCT, "S",
			      { { "Base", base, 64 },
				{ "a", int_t, 128 },
				{ nullptr, inner, 160 },
				{ "count", int_t, -1 } },
			      1);

  struct Case
  {
    const char *name;
    LONGEST offset;
  };
  const Case cases[] = {
    { "a", 128 },
    /* A member of an anonymous member: its offset is added.  */
    { "u2", 160 },
    /* A base's member keeps the base's own offset.  */
    { "b", 32 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.name);
      struct_elt elt = lookup_struct_elt (s, c.name, 0);
      // The checks below read through the field, so the test stops here if it is null.
      ASSERT_NE (elt.field, nullptr);
      EXPECT_STREQ (elt.field->name (), c.name);
      EXPECT_EQ (elt.offset, c.offset);
    }

  /* Through a pointer and a typedef.  */
  struct type *td = init_type (m_objfile, TYPE_CODE_TYPEDEF, 0, "S_t");
  // Two layers have to be removed before the structure is reached, the typedef and then the
  // pointer.
  td->set_target_type (lookup_pointer_type (s));
  EXPECT_EQ (lookup_struct_elt_type (td, "a", 0), int_t);

  /* A static member has a type, but no offset to give.  */
  EXPECT_EQ (lookup_struct_elt_type (s, "count", 0), int_t);
  EXPECT_EQ (error_of ([&] { lookup_struct_elt (s, "count", 0); }),
	     "count is a static member of " + type_to_string (s)
	     + " and has no offset in the object.");

  // A last argument of 1 turns a missing member into a null field; 0 raises an error instead.
  EXPECT_EQ (lookup_struct_elt (s, "zz", 1).field, nullptr);
  EXPECT_EQ (error_of ([&] { lookup_struct_elt (s, "zz", 0); }),
	     "Type " + type_to_string (s) + " has no component named zz.");
  EXPECT_EQ (error_of ([&] { lookup_struct_elt (int_t, "a", 0); }),
	     "Type " + type_to_string (int_t)
	     + " is not a structure or union type.");
}

TEST_F (LookupTest, NamedTypes)
{
  const struct objfile_type *ot = objfile_type (m_objfile);
  add_symbol (*m_unit, m_unit->global, "unsigned int", VAR_DOMAIN,
	      LOC_TYPEDEF, ot->builtin_unsigned_int);
  add_symbol (*m_unit, m_unit->global, "signed char", VAR_DOMAIN,
	      LOC_TYPEDEF, ot->builtin_signed_char);
  // A variable in the same domain as the type names. The lookup below must not take it for a type
  // just because the name matches.
  add_symbol (*m_unit, m_unit->global, "counter", VAR_DOMAIN, LOC_STATIC,
	      ot->builtin_int);
  struct type *u = composite (TYPE_CODE_UNION, "U", { { "x", ot->builtin_int,
							0 } });
  add_symbol (*m_unit, m_unit->global, "U", STRUCT_DOMAIN, LOC_TYPEDEF, u);

  const language_defn *c = language_def (language_c);
  /* The language's own types or the file's, by their full names.  */
  struct type *ui = lookup_unsigned_typename (c, "int");
  EXPECT_STREQ (ui->name (), "unsigned int");
  EXPECT_TRUE (ui->is_unsigned ());
  struct type *sc = lookup_signed_typename (c, "char");
  EXPECT_STREQ (sc->name (), "signed char");
  EXPECT_FALSE (sc->has_no_signedness ());
  EXPECT_EQ (lookup_typename (c, "counter", nullptr, 1), nullptr);
  EXPECT_EQ (error_of ([&] { lookup_typename (c, "nope_t", nullptr, 0); }),
	     "No type named nope_t.");

  EXPECT_EQ (lookup_union ("U", nullptr), u);
  struct Case
  {
    std::function<void ()> lookup;
    const char *error;
  };
  // A tag that exists with the wrong kind gives a different message from one that does not exist.
  // U is found but is a union, so asking for a struct or an enum complains about the context.
  const Case cases[] = {
    { [] { lookup_struct ("U", nullptr); },
      "This context has class, union or enum U, not a struct." },
    { [] { lookup_enum ("U", nullptr); },
      "This context has class, struct or union U, not an enum." },
    { [] { lookup_union ("Nope", nullptr); }, "No union type named Nope." },
    { [] { lookup_struct ("Nope", nullptr); },
      "No struct type named Nope." },
  };
  for (const Case &k : cases)
    EXPECT_EQ (error_of (k.lookup), k.error);

  struct type *anon = init_type (m_objfile, TYPE_CODE_STRUCT, 0, nullptr);
  EXPECT_EQ (error_of ([&] { type_name_or_error (anon); }),
	     "Invalid anonymous type <anonymous> [in module test-objfile], "
	     "GCC PR debug/47510 bug?");
  EXPECT_STREQ (type_name_or_error (u), "U");
}

TEST_F (LookupTest, StubMethodsGetTheirSignatures)
{
  const struct objfile_type *ot = objfile_type (m_objfile);
  struct type *s = composite (TYPE_CODE_STRUCT, "S",
			      { { "x", ot->builtin_int, 0 } });
  allocate_cplus_struct_type (s);

  /* Group "f" with f(), f(int, ...) and the static g-like f(); group "h"
     whose name cannot be demangled.  */
  struct Overload
  {
    const char *physname;
    unsigned voffset;
  };
  // In the mangled names v is an empty list, iz is an int followed by an ellipsis and c is a char.
  // The voffset of 1 in the last row marks a static method.
  const Overload f_overloads[] = {
    { "_ZN1S1fEv", 0 }, { "_ZN1S1fEiz", 0 }, { "_ZN1S1fEc", 1 },
  };
  // The lists are allocated with the structure they describe and start zeroed, so fields that are
  // not set below read as 0.
  fn_fieldlist *lists = (fn_fieldlist *)
    TYPE_ZALLOC (s, 2 * sizeof (fn_fieldlist));
  TYPE_FN_FIELDLISTS (s) = lists;
  TYPE_NFN_FIELDS (s) = 2;
  lists[0].name = "f";
  lists[0].length = 3;
  lists[0].fn_fields = (fn_field *) TYPE_ZALLOC (s, 3 * sizeof (fn_field));
  for (int i = 0; i < 3; ++i)
    {
      fn_field &fn = lists[0].fn_fields[i];
      fn.physname = f_overloads[i].physname;
      fn.voffset = f_overloads[i].voffset;
      fn.is_stub = 1;
      // The stub knows only its return type. The parameters are filled in later from the mangled
      // name.
      fn.type = allocate_stub_method (ot->builtin_void);
    }
  lists[1].name = "h";
  lists[1].length = 1;
  lists[1].fn_fields = (fn_field *) TYPE_ZALLOC (s, sizeof (fn_field));
  lists[1].fn_fields[0].physname = "_Zbogus";
  lists[1].fn_fields[0].is_stub = 1;
  lists[1].fn_fields[0].type = allocate_stub_method (ot->builtin_void);

  // The number is the index in the list of groups, so only "f" is completed here. The group with
  // the bad name is left for the end of the test.
  check_stub_method_group (s, 0);
  struct Case
  {
    int nargs;
    bool varargs;
    bool has_this;
  };
  // Non-static methods get a hidden pointer to the object as their first field. So f() has 1
  // field, f(int, ...) has 2 plus the varargs flag, and the static f(char) has 1, which is the
  // char itself.
  const Case cases[] = {
    { 1, false, true },
    { 2, true, true },
    { 1, false, false },
  };
  for (int i = 0; i < 3; ++i)
    {
      SCOPED_TRACE (f_overloads[i].physname);
      fn_field &fn = lists[0].fn_fields[i];
      EXPECT_FALSE (fn.is_stub);
      EXPECT_STREQ (fn.physname, f_overloads[i].physname);
      // Read only after the group has been completed, because that step fills in the type or
      // replaces it.
      struct type *m = fn.type;
      EXPECT_EQ (m->code (), TYPE_CODE_METHOD);
      EXPECT_FALSE (m->is_stub ());
      EXPECT_EQ (m->num_fields (), cases[i].nargs);
      EXPECT_EQ (m->has_varargs (), cases[i].varargs);
      EXPECT_EQ (TYPE_SELF_TYPE (m), s);
      EXPECT_EQ (m->target_type (), ot->builtin_void);
      if (cases[i].has_this)
	{
	  EXPECT_EQ (m->field (0).type (), lookup_pointer_type (s));
	}
    }

  EXPECT_EQ (error_of ([&] { check_stub_method_group (s, 1); }),
	     "Internal: Cannot demangle mangled name `_Zbogus'.");
}

TEST_F (LookupTest, SettingTexts)
{
  struct Case
  {
    cmd_list_element **list;
    const char *name;
    const char *text;
  };
  const Case cases[] = {
    { &showdebuglist, "overload",
      "Debugging of C++ overloading is 0.\n" },
    { &showlist, "opaque-type-resolution",
      "Resolution of opaque struct/class/union types (if set before "
      "loading symbols) is on.\n" },
    { &showchecklist, "type", "Strict type checking is on.\n" },
  };
  for (const Case &c : cases)
    {
      // The lookup moves this pointer along the text, so it works on a copy and c.name stays whole
      // for the failure message.
      const char *p = c.name;
      cmd_list_element *cmd = lookup_cmd (&p, *c.list, "", nullptr, 0, 1);
      ASSERT_NE (cmd, nullptr) << c.name;
      string_file out;
      // The show function is called directly with the current value as text and writes to a
      // string. The expected texts hold only while the settings have their defaults, so a test
      // that changes one must put it back.
      cmd->show_value_func (&out, 0, cmd,
			    get_setshow_command_value_string (*cmd->var)
			      .c_str ());
      EXPECT_EQ (out.string (), c.text);
    }
}

} // namespace
