// The Pascal type printer on the shapes a compiler's debug information
// rarely shows (bit fields, unnamed enumerations, pointers to void and to
// unnamed arrays, procedures), and the recognition of string records.

#include "vorn/p-lang.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/arch-utils.h"
#include "vorn/language.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

namespace {

// Builds types by hand in the current architecture and checks what the Pascal support makes of
// them. One test sends types through declare, which prints into a string, and compares the exact
// text, spaces and line breaks included. The other lays out records field by field and checks the
// positions, sizes and names that pascal_is_string_type reports.
struct vornarch *
arch ()
{
  return get_current_arch ();
}

const struct builtin_type *
builtins ()
{
  return builtin_type (arch ());
}

// Fetches the Pascal definition directly, so the result does not depend on which language is
// current. NAME may be empty, which prints the type without a variable.
std::string
declare (struct type *type, const char *name, int show = 1)
{
  string_file out;
  language_def (language_pascal)->print_type (type, name, &out, show, 0,
					      &type_print_raw_options);
  return out.release ();
}

// Makes a 32-bit enumeration whose enumerators are named in order from a fixed table, so VALUES
// may hold at most four numbers. A null NAME leaves the type unnamed.
struct type *
enum_of (const char *name, std::initializer_list<LONGEST> values)
{
  static const char *const names[] = { "a", "b", "c", "d" };
  struct type *e = arch_type (arch (), TYPE_CODE_ENUM, 32, name);
  e->alloc_fields (values.size ());
  int i = 0;
  for (LONGEST v : values)
    {
      e->field (i).set_name (names[i]);
      e->field (i).set_loc_enumval (v);
      i++;
    }
  return e;
}

TEST (PascalTypePrintTest, Declarations)
{
  struct type *int_t = builtins ()->builtin_int;
  struct type *arr = lookup_array_range_type (int_t, 1, 10);

  struct type *bits = arch_composite_type (arch (), "TBits",
					   TYPE_CODE_STRUCT);
  append_composite_type_field (bits, "whole", int_t);
  append_composite_type_field (bits, "part", int_t);
  // A bit size other than zero is what makes the printer add the width, giving "part : int : 3".
  bits->field (1).set_bitsize (3);

  struct type *empty = arch_composite_type (arch (), nullptr,
					    TYPE_CODE_STRUCT);
  struct type *stub = arch_composite_type (arch (), nullptr,
					   TYPE_CODE_STRUCT);
  // Both unnamed records have no fields; this flag alone turns "<no data fields>" into
  // "<incomplete type>".
  stub->set_is_stub (true);

  // An enumerator's value is printed where it departs from a count that starts at 0 and goes on
  // from the last value. For 0, 1, 5 the third should be 2, so "c := 5" appears; for 1, 2, 3 the
  // first is written "a := 1" and the others follow from it.
  struct
  {
    struct type *type;
    const char *name;
    const char *expected;
  } cases[] = {
    { arr, "x", "x : array [1..10] of int" },
    { lookup_pointer_type (arr), "p", "p : ^(array [1..10] of int)" },
    { lookup_pointer_type (builtins ()->builtin_void), "v", "v : pointer" },
    { lookup_function_type_with_arguments (int_t, 1, &int_t), "",
      "function  (int) : int" },
    { lookup_function_type (builtins ()->builtin_void), "", "procedure " },
    { enum_of (nullptr, { 0, 1, 5 }), "", " = (a, b, c := 5)" },
    { enum_of (nullptr, { 1, 2, 3 }), "", " = (a := 1, b, c)" },
    { bits, "", "TBits = record \n    whole : int;\n    part : int : 3;\nend" },
    { empty, "", "record \n    <no data fields>\nend" },
    { stub, "", "record \n    <incomplete type>\nend" },
  };
  for (const auto &c : cases)
    {
      SCOPED_TRACE (c.expected);
      EXPECT_EQ (declare (c.type, c.name), c.expected);
    }
}

TEST (PascalTypePrintTest, StringRecords)
{
  struct type *char_t = builtins ()->builtin_char;
  struct type *byte_t = builtins ()->builtin_unsigned_char;
  // Characters have an alignment of one byte, so in the records below this array starts at offset
  // 1, right after the length byte.
  struct type *chars = lookup_array_range_type (char_t, 1, 255);

  struct type *shortstr = arch_composite_type (arch (), nullptr,
					       TYPE_CODE_STRUCT);
  append_composite_type_field (shortstr, "length", byte_t);
  append_composite_type_field (shortstr, "st", chars);

  /* A third field makes it no short string, and the schema test wants
     "Capacity" first.  */
  struct type *longer = arch_composite_type (arch (), nullptr,
					     TYPE_CODE_STRUCT);
  append_composite_type_field (longer, "length", byte_t);
  append_composite_type_field (longer, "st", chars);
  append_composite_type_field (longer, "extra", byte_t);

  /* A schema string's characters may be an array of arrays of char.  */
  struct type *schema = arch_composite_type (arch (), nullptr,
					     TYPE_CODE_STRUCT);
  append_composite_type_field (schema, "Capacity",
			       builtins ()->builtin_int);
  append_composite_type_field (schema, "length", builtins ()->builtin_int);
  // Two rows of 255 characters: the element type of this field is itself an array, so the
  // character type lies two levels down.
  append_composite_type_field (schema, "chars",
			       lookup_array_range_type (chars, 0, 1));

  // The starting values are ones no successful call reports, so an output left unwritten fails the
  // checks.
  int length_pos = -1, length_size = -1, string_pos = -1;
  struct type *char_type = nullptr;
  const char *arrayname = nullptr;

  // The result doubles as a yes and as the one-based number of the field with the characters: 2
  // for "st" here, 3 for "chars" in the schema record.
  EXPECT_EQ (pascal_is_string_type (shortstr, &length_pos, &length_size,
				    &string_pos, &char_type, &arrayname), 2);
  EXPECT_EQ (length_pos, 0);
  EXPECT_EQ (length_size, 1);
  EXPECT_EQ (string_pos, 1);
  EXPECT_EQ (char_type, char_t);
  EXPECT_STREQ (arrayname, "st");

  // The outputs are optional, and null pointers are accepted for them.
  EXPECT_EQ (pascal_is_string_type (longer, nullptr, nullptr, nullptr,
				    nullptr, nullptr), 0);

  EXPECT_EQ (pascal_is_string_type (schema, &length_pos, &length_size,
				    &string_pos, &char_type, &arrayname), 3);
  // Two 4-byte integers come first, so "length" is at 4 and "chars" at 8.
  EXPECT_EQ (length_pos, 4);
  EXPECT_EQ (length_size, 4);
  EXPECT_EQ (string_pos, 8);
  EXPECT_EQ (char_type, char_t);
  EXPECT_STREQ (arrayname, "chars");

  // A null type is answered with 0 and is not an error.
  EXPECT_EQ (pascal_is_string_type (nullptr, nullptr, nullptr, nullptr,
				    nullptr, nullptr), 0);
}

} // namespace
