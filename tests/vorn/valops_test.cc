// Casts, values in memory, pointers and references, repetition, slices,
// debugger-made arrays and assignment, over a fake memory.

#include "vorn/value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vorn/value_fixture.h"
#include "vorn/arch-utils.h"
#include "vorn/target-float.h"
#include "vorn/ui-file.h"
#include "vorn/vorntypes.h"

namespace {

// Adds nothing to the shared base; it gives these tests a suite name of their own.
class ValopsTest : public value_test_base
{
};

TEST_F (ValopsTest, ScalarCasts)
{
  const struct builtin_type *b = builtins ();
  struct type *int_ptr = lookup_pointer_type (b->builtin_int);
  struct type *memberptr = lookup_memberptr_type (b->builtin_int,
						  make_struct ("mp_s", {}));
  struct Case
  {
    value *from;
    struct type *to;
    LONGEST expected;
  };
  // Narrowing keeps the low bits: 300 is 256 + 44, so the char is 44, and -1 leaves 0xffff in an
  // unsigned short. Widening follows the source's sign: the char -1 fills an unsigned int with
  // ones, while the unsigned char 255 stays 255. Floats lose their fraction towards zero, hence 3
  // and -3.
  const Case cases[] = {
    { value_from_longest (b->builtin_int, 5), b->builtin_bool, 1 },
    { value_from_longest (b->builtin_int, 0), b->builtin_bool, 0 },
    { value_from_longest (b->builtin_int, 300), b->builtin_char, 44 },
    { value_from_longest (b->builtin_int, -1), b->builtin_unsigned_short,
      0xffff },
    { value_from_longest (b->builtin_char, -1), b->builtin_unsigned_int,
      0xffffffff },
    { value_from_longest (b->builtin_unsigned_char, 255), b->builtin_int,
      255 },
    /* A pointer's bits, whatever the pointer-to-address conversion.  */
    { value_from_pointer (int_ptr, 0x1234), b->builtin_long, 0x1234 },
    { value_from_longest (b->builtin_long, 0x5678), int_ptr, 0x5678 },
    /* The null member pointer is -1.  */
    { value_from_longest (b->builtin_int, 0), memberptr, -1 },
    { value_from_host_double (b->builtin_double, 3.75), b->builtin_int, 3 },
    { value_from_host_double (b->builtin_double, -3.75), b->builtin_int, -3 },
    /* A float is true when it is not zero.  */
    { value_from_host_double (b->builtin_double, 0.5), b->builtin_bool, 1 },
    { value_from_host_double (b->builtin_double, -0.0), b->builtin_bool, 0 },
  };

  for (size_t i = 0; i < ARRAY_SIZE (cases); i++)
    {
      SCOPED_TRACE (i);
      const Case &c = cases[i];
      // The type is compared by pointer, so the result must carry the very type asked for and not
      // an equivalent one.
      value *r = value_cast (c.to, c.from);
      EXPECT_EQ (value_type (r), c.to);
      EXPECT_EQ (value_as_long (r), c.expected);
    }

  /* Integers convert to floats by their signedness.  */
  value *r = value_cast (b->builtin_double,
			 value_from_longest (b->builtin_unsigned_int, -1));
  // The unsigned int holds 0xffffffff, which is 4294967295. Read as signed, it would have come out
  // as -1.0.
  EXPECT_DOUBLE_EQ (target_float_to_host_double (value_contents (r).data (),
						 b->builtin_double),
		    4294967295.0);
  EXPECT_EQ (warnings (), "");
}

TEST_F (ValopsTest, CastsThatKeepOrChangeTheShape)
{
  fake_memory memory;
  // Three little-endian ints, 1, 2 and 3, and two more bytes. The 12-byte and 10-byte structs
  // below both fit in this range.
  memory.map (0x4000, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0});
  const struct builtin_type *b = builtins ();

  /* Equal lengths reinterpret in place: still assignable.  */
  value *v = value_at_lazy (b->builtin_int, 0x4000);
  value *f = value_cast (b->builtin_float, v);
  // Int to float converts the number and so makes a new value, even though the two types have the
  // same length. Just the cast to a struct below keeps the place in memory.
  EXPECT_EQ (VALUE_LVAL (f), not_lval);
  struct type *s4 = make_struct ("s4", {{"x", b->builtin_int}});
  value *as_struct = value_cast (s4, v);
  EXPECT_EQ (VALUE_LVAL (as_struct), lval_memory);
  EXPECT_EQ (value_address (as_struct), 0x4000u);

  /* An array without an upper bound takes as many elements as fit.  */
  dynamic_prop low, high;
  // The lower bound is known and the upper one is left undefined, so the cast has to work it out
  // from the size of the object.
  low.set_const_val (0);
  high.set_undefined ();
  struct type *range = create_range_type (nullptr, b->builtin_int, &low,
					  &high, 0);
  struct type *open_array = create_array_type (nullptr, b->builtin_int, range);
  struct type *s12 = make_struct ("s12", {{"a", b->builtin_int},
					  {"b", b->builtin_int},
					  {"c", b->builtin_int}});
  // 12 bytes over 4-byte ints give three elements, so the bounds become 0 to 2 with nothing left
  // over and no warning.
  value *arr = value_cast (open_array, value_at (s12, 0x4000));
  EXPECT_EQ (value_type (arr)->length (), 12u);
  EXPECT_EQ (value_type (arr)->bounds ()->high.const_val (), 2);
  EXPECT_EQ (warnings (), "");
  // Ten bytes hold two whole ints, so the upper bound is 1. The two bytes left over cause the
  // warning. The struct needs no fields, as the cast looks at its length.
  struct type *s10 = arch_composite_type (get_current_arch (), "s10",
					  TYPE_CODE_STRUCT);
  s10->set_length (10);
  arr = value_cast (open_array, value_at (s10, 0x4000));
  EXPECT_EQ (value_type (arr)->bounds ()->high.const_val (), 1);
  EXPECT_EQ (warnings (), "warning: array element type size does not divide "
			  "object size in cast\n");

  /* An integer widens as a number; an object in memory is read anew as
     a type of another length.  */
  value *wide = value_cast (b->builtin_long, value_at (b->builtin_int,
						      0x4000));
  // Had the cast read eight bytes from memory, it would have picked up the next int as well and
  // given 0x200000001, as the struct below does.
  EXPECT_EQ (value_as_long (wide), 1);
  value *view = value_cast (b->builtin_long, value_at (s12, 0x4000));
  EXPECT_EQ (VALUE_LVAL (view), lval_memory);
  // The first eight bytes are the ints 1 and 2, so in little-endian order the long is 1 + (2 <<
  // 32).
  EXPECT_EQ (value_as_long (view), 0x200000001);

  /* Void is a zero that is not an lvalue.  */
  value *nothing = value_cast (b->builtin_void, v);
  EXPECT_EQ (VALUE_LVAL (nothing), not_lval);

  /* No place and no relation: no cast.  */
  value *copy = value_from_contents (s12, value_contents (value_at (s12,
								    0x4000))
					     .data ());
  // This copy has the bytes of s12 but no address to read again from, and its 12 bytes do not
  // match the long's 8, so neither way of viewing it as a long applies.
  EXPECT_EQ (error_of ([&] { value_cast (b->builtin_long, copy); }),
	     "Invalid cast.");

  struct type *v4 = init_vector_type (b->builtin_char, 4);
  struct type *v8 = init_vector_type (b->builtin_char, 8);
  // Large enough for either vector; v4 uses the first four bytes.
  vorn_byte bytes[8] = {};
  EXPECT_EQ (error_of ([&] { value_cast (v8, value_from_contents (v4,
								   bytes)); }),
	     "Cannot convert between vector values of different sizes");
  // The int has four bytes and the vector eight. The message differs from the one above because
  // the source is a scalar.
  EXPECT_EQ (error_of ([&] {
      value_cast (v8, value_from_longest (b->builtin_int, 1));
    }), "can only cast scalar to vector of same size");
}

TEST_F (ValopsTest, ComplexCastsKeepTheRequestedType)
{
  const struct builtin_type *b = builtins ();
  struct type *ctype = init_complex_type (nullptr, b->builtin_double);
  // The size given here is provisional: set_length below replaces it with that of the complex
  // type, so the typedef and its target agree.
  struct type *typedef_type = arch_type (get_current_arch (),
					 TYPE_CODE_TYPEDEF, 8, "cplx_t");
  typedef_type->set_target_type (ctype);
  typedef_type->set_length (ctype->length ());

  // A scalar becomes the real part and the imaginary part is zero. The result keeps the typedef
  // itself and not the complex type it names.
  value *r = value_cast (typedef_type, value_from_longest (b->builtin_int, 2));
  EXPECT_EQ (value_type (r), typedef_type);
  EXPECT_DOUBLE_EQ (target_float_to_host_double
		      (value_contents (value_real_part (r)).data (),
		       b->builtin_double), 2.0);
  EXPECT_DOUBLE_EQ (target_float_to_host_double
		      (value_contents (value_imaginary_part (r)).data (),
		       b->builtin_double), 0.0);

  // A struct has no numeric value to use as a real part, so the cast fails whatever its bytes are.
  struct type *s = make_struct ("nc_s", {{"a", b->builtin_int}});
  vorn_byte bytes[4] = {};
  EXPECT_EQ (error_of ([&] { value_cast (ctype, value_from_contents (s,
								      bytes)); }),
	     "cannot cast non-number to complex");
}

TEST_F (ValopsTest, CppCastsCheckTheirOperands)
{
  const struct builtin_type *b = builtins ();
  struct type *cls = make_struct ("dc_s", {{"a", b->builtin_int}});
  struct type *cls_ptr = lookup_pointer_type (cls);
  struct Case
  {
    struct type *to;
    value *from;
    const char *error = nullptr;
  };
  // The first two cases fail on the target type, so their operand is a good class pointer. The
  // last two have a good target and fail on the operand: first an int, then a pointer to something
  // that is no class.
  const Case cases[] = {
    { b->builtin_int, value_from_pointer (cls_ptr, 0x10),
      "Argument to dynamic_cast must be a pointer or reference type" },
    { lookup_pointer_type (b->builtin_int), value_from_pointer (cls_ptr, 0x10),
      "Argument to dynamic_cast must be pointer to class or `void *'" },
    { cls_ptr, value_from_longest (b->builtin_int, 3),
      "Argument to dynamic_cast does not have pointer type" },
    { cls_ptr, value_from_pointer (lookup_pointer_type (b->builtin_int), 8),
      "Argument to dynamic_cast does not have pointer to class type" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (error_of ([&] { value_dynamic_cast (c.to, c.from); }),
	       c.error);

  /* A null pointer gives a null pointer without reading memory.  */
  value *null_cast = value_dynamic_cast (cls_ptr,
					 value_from_pointer (cls_ptr, 0));
  // The null pointer still has the type of a valid operand, so it passes the checks tested above
  // before it is turned into a null result.
  EXPECT_EQ (value_as_address (null_cast), 0u);
  /* The same class is a plain cast.  */
  EXPECT_EQ (value_as_address (value_dynamic_cast
				 (cls_ptr, value_from_pointer (cls_ptr,
							       0x20))),
	     0x20u);

  // An integer turns into a pointer with the same bits. A floating operand is refused below, where
  // a plain value_cast to int would convert it.
  value *p = value_reinterpret_cast (cls_ptr,
				     value_from_longest (b->builtin_long,
							 0x30));
  EXPECT_EQ (value_as_address (p), 0x30u);
  EXPECT_EQ (error_of ([&] {
      value_reinterpret_cast (b->builtin_int,
			      value_from_host_double (b->builtin_double, 1));
    }), "Invalid reinterpret_cast");
}

TEST_F (ValopsTest, PointersAndReferences)
{
  fake_memory memory;
  // The tests use the second int, at 0x5004, so that reading from the start of the range would
  // give 7 and be noticed.
  memory.map (0x5000, {7, 0, 0, 0, 9, 0, 0, 0});
  const struct builtin_type *b = builtins ();

  value *v = value_at_lazy (b->builtin_int, 0x5004);
  value *p = value_addr (v);
  // Comparing the types by pointer works because lookup_pointer_type gives the same type object
  // for the same target.
  EXPECT_EQ (value_type (p), lookup_pointer_type (b->builtin_int));
  EXPECT_EQ (value_as_address (p), 0x5004u);
  EXPECT_EQ (value_as_long (value_ind (p)), 9);

  value *ref = value_ref (v, TYPE_CODE_REF);
  EXPECT_EQ (check_typedef (value_type (ref))->code (), TYPE_CODE_REF);
  EXPECT_EQ (value_as_long (coerce_ref (ref)), 9);
  // The address of a reference is that of the object it refers to, as in C++, and not of the
  // reference value itself.
  EXPECT_EQ (value_as_address (value_addr (ref)), 0x5004u);

  // A generic pointer does not say what type of object to read, so it has to be cast before it can
  // be followed.
  EXPECT_EQ (error_of ([&] {
      value_ind (value_from_pointer (b->builtin_data_ptr, 0x5000));
    }), "Attempt to dereference a generic pointer.");
  EXPECT_EQ (error_of ([&] {
      value_ind (value_from_longest (b->builtin_int, 1));
    }), "Attempt to take contents of a non-pointer value.");
  EXPECT_EQ (error_of ([&] {
      // A number made by the debugger has no place in memory and hence no address to take.
      value_addr (value_from_longest (b->builtin_int, 1));
    }), "Attempt to take address of value not located in memory.");
}

TEST_F (ValopsTest, RepetitionsReadConsecutiveObjects)
{
  fake_memory memory;
  // Three little-endian shorts: 1, 2 and 3.
  memory.map (0x6000, {1, 0, 2, 0, 3, 0});
  struct type *short_type = builtins ()->builtin_short;
  value *first = value_at_lazy (short_type, 0x6000);

  value *three = value_repeat (first, 3);
  // Unlike the slice below, a repetition is fetched at once: three shorts, six bytes, in one array
  // value.
  EXPECT_FALSE (value_lazy (three));
  EXPECT_EQ (value_type (three)->length (), 6u);
  EXPECT_EQ (value_as_long (value_subscript (three, 2)), 3);

  // Zero is refused just like a negative count, so a repetition has at least one element.
  for (int count : { 0, -1 })
    EXPECT_EQ (error_of ([&] { value_repeat (first, count); }),
	       "Invalid number " + std::to_string (count)
	       + " of repetitions.");
  EXPECT_EQ (error_of ([&] {
      value_repeat (value_from_longest (short_type, 1), 2);
    }), "Only values in memory can be extended with '@'.");

  /* A lazy slice stays lazy and refers to the array's memory.  */
  memory.bytes_read = 0;
  struct type *arr = lookup_array_range_type (short_type, 0, 2);
  // Start 1 and length 2 select elements 1 and 2. The address moves on by one short, to 0x6002,
  // and the counter reset above shows that no memory was read for it.
  value *slice = value_slice (value_at_lazy (arr, 0x6000), 1, 2);
  EXPECT_TRUE (value_lazy (slice));
  EXPECT_EQ (memory.bytes_read, 0u);
  EXPECT_EQ (value_address (slice), 0x6002u);
  // The slice keeps the array's own indexes, so the last element is still 2 and not 1.
  EXPECT_EQ (value_as_long (value_subscript (slice, 2)), 3);
  // Two elements from index 2 would need index 3, but the array ends at 2.
  EXPECT_EQ (error_of ([&] { value_slice (value_at_lazy (arr, 0x6000), 2,
					  2); }),
	     "slice out of range");
}

TEST_F (ValopsTest, DebuggerArraysAndStrings)
{
  const struct builtin_type *b = builtins ();
  value *elems[] = { value_from_longest (b->builtin_int, 1),
		     value_from_longest (b->builtin_int, 2) };
  value *arr = value_array (0, 1, elems);
  EXPECT_EQ (bytes_of (value_contents (arr)),
	     (std::vector<vorn_byte> { 1, 0, 0, 0, 2, 0, 0, 0 }));
  // Bounds 1 and 0 would describe an array of no elements, which this function does not make.
  EXPECT_EQ (error_of ([&] { value_array (1, 0, elems); }),
	     "bad array bounds (1, 0)");
  // An int and a char differ in length, and the elements are laid end to end with one common size.
  value *mixed[] = { value_from_longest (b->builtin_int, 1),
		     value_from_longest (b->builtin_char, 2) };
  EXPECT_EQ (error_of ([&] { value_array (0, 1, mixed); }),
	     "array elements must all be the same size");

  value *str = value_string ("hi", 2, b->builtin_char);
  EXPECT_EQ (value_type (str)->code (), TYPE_CODE_STRING);
  // The length is that of the two characters given; no terminating zero is added.
  EXPECT_EQ (value_type (str)->length (), 2u);

  /* The same literal made again shares its type; other bounds, codes and
     element types do not.  */
  EXPECT_EQ (value_type (value_array (0, 1, elems)), value_type (arr));
  // The text is different but the length and element type are the same, and those are what the
  // type depends on.
  EXPECT_EQ (value_type (value_string ("ok", 2, b->builtin_char)),
	     value_type (str));
  value *cstr = value_cstring ("hi", 2, b->builtin_char);
  // A C string is a plain array type with its own code, so it cannot share the type of the string
  // value above, even for the same text.
  EXPECT_EQ (value_type (cstr)->code (), TYPE_CODE_ARRAY);
  EXPECT_EQ (value_type (value_cstring ("no", 2, b->builtin_char)),
	     value_type (cstr));
  // Three characters need another upper bound, and so another type.
  EXPECT_NE (value_type (value_cstring ("hi!", 3, b->builtin_char)),
	     value_type (cstr));
  value *bytes[] = { value_from_longest (b->builtin_char, 1),
		     value_from_longest (b->builtin_char, 2) };
  // The bounds are those of arr, but the elements are chars and not ints.
  EXPECT_NE (value_type (value_array (0, 1, bytes)), value_type (arr));
}

TEST_F (ValopsTest, AssignmentWritesBackToItsPlace)
{
  fake_memory memory;
  memory.map (0x7000, {0, 0, 0, 0, 0, 0, 0, 0});
  const struct builtin_type *b = builtins ();

  value *v = value_at_lazy (b->builtin_int, 0x7000);
  // The value is first converted to the type of the target, so -2.5 becomes the int -2. Its bytes
  // are fe ff ff ff in little-endian order, which the checks on the first and last byte confirm.
  value *r = value_assign (v, value_from_host_double (b->builtin_double,
						      -2.5));
  EXPECT_EQ (value_as_long (r), -2);
  EXPECT_EQ (memory.at (0x7000), 0xfe);
  EXPECT_EQ (memory.at (0x7003), 0xff);

  /* A 5-bit field at bit 3 of an aligned int moves as the whole int.  */
  struct type *s = arch_composite_type (get_current_arch (), "bf_s",
					TYPE_CODE_STRUCT);
  // The raw form leaves the layout to the caller, so position, width and the struct's length are
  // set by hand.
  struct field *f = append_composite_type_field_raw (s, "f", b->builtin_int);
  f->set_loc_bitpos (3);
  f->set_bitsize (5);
  s->set_length (4);
  value *field = value_field (value_at_lazy (s, 0x7004), 0);
  // Counting starts here, so that the check sees just the reads made by the assignment.
  memory.bytes_read = 0;
  value_assign (field, value_from_longest (b->builtin_int, 3));
  // The rest of the int has to be kept, so the old four bytes are read before the field is put in
  // place. The value 3 lands at bits 3 to 7 of the first byte, which gives 24.
  EXPECT_EQ (memory.bytes_read, 4u);
  EXPECT_EQ (memory.at (0x7004), 3 << 3);

  EXPECT_EQ (error_of ([&] {
      value_assign (value_from_longest (b->builtin_int, 1),
		    value_from_longest (b->builtin_int, 2));
    }), "Left operand of assignment is not an lvalue.");

  // The memory still holds the -2 assigned above, and this is what gets recorded. The entry refers
  // to a place in memory, so it is an lvalue, but one that may not be changed.
  int num = record_latest_value (value_at (b->builtin_int, 0x7000));
  EXPECT_EQ (error_of ([&] {
      value_assign (access_value_history (num),
		    value_from_longest (b->builtin_int, 2));
    }), "Left operand of assignment is not a modifiable lvalue.");
  /* The history keeps what it recorded.  */
  value_assign (value_at_lazy (b->builtin_int, 0x7000),
		value_from_longest (b->builtin_int, 11));
  // The memory now holds 11, so the -2 can come just from the recorded copy.
  EXPECT_EQ (value_as_long (access_value_history (num)), -2);
}

} /* namespace */

namespace {

TEST_F (ValopsTest, MembersAreFoundThroughBasesAndAnonymousUnions)
{
  fake_memory memory;
  // Every fourth byte is set, so the range reads as the little-endian ints 1, 2, 3 and 4, and the
  // value of a member tells its offset.
  std::vector<vorn_byte> bytes (16);
  for (size_t i = 0; i < bytes.size (); i += 4)
    bytes[i] = 1 + i / 4;
  memory.map (0x9000, bytes);

  struct type *a = make_class ("A", {}, {"x"});
  struct type *b1 = make_class ("B1", {a}, {"y"});
  struct type *b2 = make_class ("B2", {a}, {});
  struct type *d = make_class ("D", {b1, b2}, {});

  // B1 starts with its base A, so x is the int 1 at offset 0 and y the int 2 at offset 4.
  value *obj = value_at_lazy (b1, 0x9000);
  EXPECT_EQ (value_as_long (search_struct_field ("y", obj, b1, 0)), 2);
  EXPECT_EQ (value_as_long (search_struct_field ("x", obj, b1, 0)), 1);
  // A name that is not found gives null and no error, which leaves the message to the caller.
  EXPECT_EQ (search_struct_field ("z", obj, b1, 0), nullptr);
  // With 1 as the last argument the name is matched against base classes and not against data
  // members.
  value *base = search_struct_field ("A", obj, b1, 1);
  ASSERT_NE (base, nullptr);
  EXPECT_EQ (value_type (base), a);

  /* Two non-virtual copies of A make x ambiguous.  */
  value *dobj = value_at_lazy (d, 0x9000);
  // Each candidate is listed with its path through the bases. Both paths end in the same class A,
  // but in separate copies of it, so the search cannot pick one.
  EXPECT_EQ (error_of ([&] { search_struct_field ("x", dobj, d, 0); }),
	     "Request for member 'x' is ambiguous in type 'D'. Candidates "
	     "are:\n  'int A::x' (D -> B1 -> A)\n  'int A::x' (D -> B2 -> A)");

  /* A member of an anonymous union is found by its own name.  */
  struct type *u = arch_composite_type (get_current_arch (), nullptr,
					TYPE_CODE_UNION);
  append_composite_type_field (u, "ua", builtins ()->builtin_int);
  append_composite_type_field (u, "ub", builtins ()->builtin_short);
  struct type *s = arch_composite_type (get_current_arch (), "anon_s",
					TYPE_CODE_STRUCT);
  append_composite_type_field (s, "first", builtins ()->builtin_int);
  // The empty field name is what marks the union as anonymous, so that the search goes on into its
  // members.
  append_composite_type_field (s, "", u);
  value *sobj = value_at_lazy (s, 0x9000);
  value *ub = search_struct_field ("ub", sobj, s, 0);
  ASSERT_NE (ub, nullptr);
  // The union follows the int "first", at offset 4, and its members share that start. The short
  // there reads the low bytes of the int 2.
  EXPECT_EQ (value_address (ub), 0x9004u);
  EXPECT_EQ (value_as_long (ub), 2);
}

TEST_F (ValopsTest, MemberAccessNeedsAStructure)
{
  struct type *a = make_class ("A2", {}, {"x"});
  value *obj = allocate_value (a);
  struct Case
  {
    value *v;
    const char *name;
    const char *error;
  };
  const Case cases[] = {
    { obj, "nope", "There is no member named nope." },
    { value_from_longest (builtins ()->builtin_int, 1), "x",
      "Attempt to extract a component of a value that is not a structure." },
  };
  for (const Case &c : cases)
    {
      // The call takes the address of the value and may replace it, so it gets a local copy and
      // the const table stays as it is.
      value *v = c.v;
      EXPECT_EQ (error_of ([&] {
	  value_struct_elt (&v, {}, c.name, nullptr, "structure");
	}), c.error);
    }

  // No fake memory exists yet, and none is needed: the object holds its own contents. The pointer
  // below does need it.
  value *v = obj;
  EXPECT_EQ (value_type (value_struct_elt (&v, {}, "x", nullptr,
					   "structure")),
	     builtins ()->builtin_int);
  /* A pointer is followed.  */
  fake_memory memory;
  memory.map (0x9100, {5, 0, 0, 0});
  // The sole member x lies at offset 0, so following the pointer reads the 5 at 0x9100.
  value *p = value_from_pointer (lookup_pointer_type (a), 0x9100);
  EXPECT_EQ (value_as_long (value_struct_elt (&p, {}, "x", nullptr,
					      "structure")), 5);
}

TEST_F (ValopsTest, QualifiedNamesOfScopedEnumsAndDestructors)
{
  struct type *e = arch_type (get_current_arch (), TYPE_CODE_ENUM, 32, "E");
  // A scoped enum stores its constants under qualified names such as "E::b", while the lookup
  // below asks for the bare "b".
  e->set_is_declared_class (true);
  struct field *fields = XCNEWVEC (struct field, 2);
  fields[0].set_name ("E::a");
  fields[0].set_loc_enumval (1);
  // The value 7 differs from the index 1, so a lookup that returned the position would fail.
  fields[1].set_name ("E::b");
  fields[1].set_loc_enumval (7);
  e->set_num_fields (2);
  e->set_fields (fields);

  EXPECT_EQ (value_as_long (value_aggregate_elt (e, "b", nullptr, 0,
						 EVAL_NORMAL)), 7);
  EXPECT_EQ (error_of ([&] {
      value_aggregate_elt (e, "c", nullptr, 0, EVAL_NORMAL);
    }), "no constant named \"c\" in enum \"E\"");

  // The template arguments are not part of a destructor's name, so "~A" has to match "A<int>".
  struct type *tmpl = make_class ("A<int>", {}, {});
  struct type *plain = make_class ("A", {}, {});
  EXPECT_EQ (destructor_name_p ("~A", tmpl), 1);
  // Without a tilde the name is no destructor and the answer is 0. A tilde with the wrong class
  // name is an error instead.
  EXPECT_EQ (destructor_name_p ("f", plain), 0);
  EXPECT_EQ (error_of ([&] { destructor_name_p ("~B", plain); }),
	     "name of destructor must equal name of class");
}

} /* namespace */
