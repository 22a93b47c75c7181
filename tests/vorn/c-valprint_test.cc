// The C value printer: strings in character arrays, characters beside
// their numbers, the type prefix of pointers, and class values with their
// members, bases and pointers to members.

#include "vorn/c-lang.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vorn/arch-utils.h"
#include "vorn/cp-valprint.h"
#include "vorn/findvar.h"
#include "vorn/language.h"
#include "vorn/ui-file.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

#include "value_fixture.h"

namespace {

/* VAL as "print" shows it, with OPTS' changes to the user's options.  */
std::string
show (struct value *val, void (*adjust) (value_print_options *) = nullptr)
{
  // The environment has to exist before the language and the options are touched. Doing this in
  // the helper lets every test run alone or in any order.
  ensure_value_test_environment ();
  set_language (language_c);
  value_print_options opts;
  // The options are copied into a local, so an adjustment lasts for one call and does not leak
  // into the next test.
  get_user_print_options (&opts);
  if (adjust != nullptr)
    adjust (&opts);
  string_file out;
  c_value_print (val, &out, &opts);
  return out.release ();
}

struct value *
bytes_value (struct type *type, const std::string &bytes)
{
  // The value is built from the type and a bare pointer, with no size passed along, so a string
  // shorter than the type would be read past its end. This check reports such a mismatch but does
  // not stop the test.
  EXPECT_EQ (bytes.size (), type->length ());
  return value_from_contents (type, (const vorn_byte *) bytes.data ());
}

TEST (CValPrintTest, Characters)
{
  struct type *uchar = builtins ()->builtin_unsigned_char;
  EXPECT_EQ (show (value_from_longest (uchar, 65)), "65 'A'");
  EXPECT_EQ (show (value_from_longest (builtins ()->builtin_char, 10)),
	     "10 '\\n'");
  // An explicit format replaces the usual pair of number and character: 65 is 0x41 and the 'A' is
  // gone.
  EXPECT_EQ (show (value_from_longest (uchar, 65),
		   [] (value_print_options *o) { o->format = 'x'; }),
	     "0x41");
  // An int8 is one byte wide like a char but counts as a number, so no character is shown.
  EXPECT_EQ (show (value_from_longest (builtins ()->builtin_int8, 65)),
	     "65");
}

TEST (CValPrintTest, CharacterArrays)
{
  struct type *array5
    = lookup_array_range_type (builtins ()->builtin_char, 0, 4);

  // The length is given to std::string because the constructor without it would stop at the first
  // zero byte. The final zero is taken as the terminator and not printed.
  EXPECT_EQ (show (bytes_value (array5, std::string ("abcd\0", 5))),
	     "\"abcd\"");
  // Only one trailing zero is dropped: of the three after "ab", two still show as \000.
  EXPECT_EQ (show (bytes_value (array5, std::string ("ab\0\0\0", 5))),
	     "\"ab\\000\\000\"");

  /* Stopping at the first zero, and at the element limit.  */
  auto null_stop_3 = [] (value_print_options *o)
    {
      o->stop_print_at_null = true;
      o->print_max = 3;
    };
  // Three characters are printed before any zero is met, so the dots tell that the limit cut the
  // string short. In the next case the zero at index 2 comes first, and there are no dots.
  EXPECT_EQ (show (bytes_value (array5, std::string ("abcd\0", 5)),
		   null_stop_3),
	     "\"abc\"...");
  EXPECT_EQ (show (bytes_value (array5, std::string ("ab\0\0\0", 5)),
		   null_stop_3),
	     "\"ab\"");

  /* Numbers are elements.  */
  struct type *ints = lookup_array_range_type (builtins ()->builtin_int, 0, 1);
  // The bytes are little-endian, four to an int: 1 0 0 0 is 1 and 2 0 0 0 is 2.
  EXPECT_EQ (show (bytes_value (ints, std::string ("\1\0\0\0\2\0\0\0", 8))),
	     "{1, 2}");
}

TEST (CValPrintTest, PointersHaveTheirTypeInFront)
{
  struct type *int_ptr = lookup_pointer_type (builtins ()->builtin_int);
  EXPECT_EQ (show (value_from_pointer (int_ptr, 0x1234)), "(int *) 0x1234");

  /* A character pointer shows its string instead; a null one nothing
     more.  */
  struct type *char_ptr = lookup_pointer_type (builtins ()->builtin_char);
  EXPECT_EQ (show (value_from_pointer (char_ptr, 0)), "0x0");
}

TEST (CValPrintTest, ClassValues)
{
  struct vornarch *arch = get_current_arch ();
  struct type *int_t = builtins ()->builtin_int;
  struct type *a = make_struct ("A", { { "x", int_t }, { "y", int_t } });
  EXPECT_EQ (show (bytes_value (a, std::string ("\1\0\0\0\2\0\0\0", 8))),
	     "{x = 1, y = 2}");
  EXPECT_EQ (show (bytes_value (a, std::string ("\1\0\0\0\2\0\0\0", 8)),
		   [] (value_print_options *o)
		   { o->prettyformat = Val_prettyformat; }),
	     "{\n  x = 1,\n  y = 2\n}");

  struct type *empty = arch_composite_type (arch, "E", TYPE_CODE_STRUCT);
  EXPECT_EQ (show (allocate_value (empty)), "{<No data fields>}");
}

TEST (CValPrintTest, BaseClassesPrintBeforeTheMembers)
{
  // The classes are laid out from ints only. D holds A twice, once through B1 and once through B2,
  // so its 12 bytes are x of the first A, y of B1 and x of the second A, here 1, 2 and 3.
  struct type *a = make_class ("A", {}, { "x" });
  struct type *b1 = make_class ("B1", { a }, { "y" });
  struct type *b2 = make_class ("B2", { a }, {});
  struct type *d = make_class ("D", { b1, b2 }, {});
  struct type *e = make_class ("E", { a }, { "z" });
  const std::string ints ("\1\0\0\0\2\0\0\0\3\0\0\0", 12);
  auto pretty = [] (value_print_options *o)
    { o->prettyformat = Val_prettyformat; };

  /* A class with bases only has no data fields of its own.  */
  EXPECT_EQ (show (bytes_value (d, ints)),
	     "{<B1> = {<A> = {x = 1}, y = 2}, "
	     "<B2> = {<A> = {x = 3}, <No data fields>}, <No data fields>}");
  // E needs only two ints, x of its base and its own z, hence the first 8 bytes. The blank after
  // the comma that ends the base is part of the expected text.
  EXPECT_EQ (show (bytes_value (e, ints.substr (0, 8)), pretty),
	     "{\n  <A> = {\n    x = 1\n  }, \n  members of E:\n  z = 2\n}");
  /* The bases count as levels of the print depth.  */
  EXPECT_EQ (show (bytes_value (d, ints),
		   [] (value_print_options *o) { o->max_depth = 1; }),
	     "{<B1> = {...}, <B2> = {...}, <No data fields>}");
}

TEST (CValPrintTest, MemberPointers)
{
  struct type *int_t = builtins ()->builtin_int;

  struct type *a = make_struct ("A", { { "x", int_t }, { "y", int_t } });
  struct type *memberptr = lookup_memberptr_type (int_t, a);

  auto print_member = [&] (LONGEST offset)
    {
      // A pointer to a data member is stored as a signed offset into the class, in as many bytes
      // as its type has.
      vorn::byte_vector bytes (memberptr->length ());
      store_signed_integer (bytes.data (), bytes.size (), BFD_ENDIAN_LITTLE,
			    offset);
      string_file out;
      cp_print_class_member (bytes.data (), memberptr, &out, "&");
      return out.release ();
    };
  // Null is -1 and not 0, because 0 is the offset of the first member, as the case of x shows.
  EXPECT_EQ (print_member (-1), "NULL");
  EXPECT_EQ (print_member (4), "&A::y");
  EXPECT_EQ (print_member (0), "&A::x");
  // Offset 3 lies inside x, which covers bytes 0 to 3, and no member starts there, so the bare
  // number is printed without the "&" prefix.
  EXPECT_EQ (print_member (3), "3");
}

TEST (CValPrintTest, VirtualTablePointerTypes)
{
  struct vornarch *arch = get_current_arch ();
  struct type *vtbl = arch_composite_type (arch, "__vtbl_ptr_type",
					   TYPE_CODE_STRUCT);
  // The structure has no fields, so its name is all that marks it as a virtual table entry.
  EXPECT_TRUE (cp_is_vtbl_ptr_type (vtbl));
  EXPECT_TRUE (cp_is_vtbl_member (lookup_pointer_type (vtbl)));
  EXPECT_TRUE (cp_is_vtbl_member
	       (lookup_pointer_type (lookup_array_range_type (vtbl, 0, 3))));
  // A member must be a pointer to such an entry or to an array of them; the entry type itself does
  // not qualify.
  EXPECT_FALSE (cp_is_vtbl_member (vtbl));
  EXPECT_FALSE (cp_is_vtbl_ptr_type (builtins ()->builtin_int));
}

} // namespace
