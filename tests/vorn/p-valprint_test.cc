// The Pascal value printer on shapes a compiler's program seldom holds:
// sets over an open range, runs of members, character arrays without a
// terminator, and the type codes it refuses.

#include "vorn/p-lang.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/arch-utils.h"
#include "vorn/language.h"
#include "vorn/ui-file.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

#include "value_fixture.h"

namespace {

std::string
show (struct value *val, void (*adjust) (value_print_options *) = nullptr)
{
  ensure_value_test_environment ();
  set_language (language_pascal);
  value_print_options opts;
  get_user_print_options (&opts);
  if (adjust != nullptr)
    adjust (&opts);
  string_file out;
  current_language->value_print (val, &out, &opts);
  return out.release ();
}

struct value *
bytes_value (struct type *type, const std::string &bytes)
{
  EXPECT_EQ (bytes.size (), type->length ());
  return value_from_contents (type, (const vorn_byte *) bytes.data ());
}

/* A set over LOW..HIGH of integers, LENGTH bytes long.  */
struct type *
set_of (LONGEST low, LONGEST high, int length)
{
  struct type *range
    = create_static_range_type (nullptr, builtins ()->builtin_int, low, high);
  struct type *set = create_set_type (nullptr, range);
  set->set_length (length);
  return set;
}

TEST (PascalValPrintTest, Sets)
{
  struct
  {
    LONGEST low, high;
    std::string bytes;
    const char *expected;
  } cases[] = {
    /* Members 1, 2, 3 and 6 of 0..7.  */
    { 0, 7, std::string ("\x4e", 1), "[1..3, 6]" },
    { 0, 7, std::string ("\x00", 1), "[]" },
    { 0, 7, std::string ("\x05", 1), "[0, 2]" },
    /* An open range (0..-1) spans the set's 32 bits.  */
    { 0, -1, std::string ("\x01\x00\x00\x80", 4), "[0, 31]" },
  };
  for (const auto &c : cases)
    {
      SCOPED_TRACE (c.expected);
      struct type *set = set_of (c.low, c.high, c.bytes.size ());
      EXPECT_EQ (show (bytes_value (set, c.bytes)), c.expected);
    }
}

TEST (PascalValPrintTest, CharacterArrays)
{
  /* A character type of its own, as the compilers describe it.  */
  struct type *char_t = arch_character_type (get_current_arch (), 8, 1, "CHAR");
  struct type *arr = lookup_array_range_type (char_t, 0, 5);
  struct value *val = bytes_value (arr, std::string ("ab\0de'", 6));

  EXPECT_EQ (show (val), "'ab'#0'de'''");
  EXPECT_EQ (show (val, [] (value_print_options *o)
		   { o->stop_print_at_null = true; }), "'ab'");

  /* No terminator inside the array: every element, and no more.  */
  struct value *full = bytes_value (arr, "abcdef");
  EXPECT_EQ (show (full, [] (value_print_options *o)
		   { o->stop_print_at_null = true; }), "'abcdef'");
}

TEST (PascalValPrintTest, RefusedTypeCodes)
{
  /* Pascal has no complex numbers: the value printer refuses the code,
     and the shared printer shows why in place of the value.  */
  struct value *val = value_zero (builtins ()->builtin_complex, not_lval);
  EXPECT_EQ (show (val),
	     string_printf ("<error reading variable: Invalid pascal type "
			    "code %d in symbol table.>", TYPE_CODE_COMPLEX));
}

} // namespace
