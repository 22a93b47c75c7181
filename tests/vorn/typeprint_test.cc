// Printing types: the flags of "ptype" and "whatis", the offset and size
// columns of "ptype /o" with holes and padding, the typedef table and the
// scalars of type printers.

#include "vorn/typeprint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vorn/value_fixture.h"
#include "vorn/arch-utils.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

namespace {

/* A structure NAME of LENGTH bytes with the given (name, type, bit
   position, bit size) fields.  */
struct type *
make_layout (const char *name, ULONGEST length,
	     std::vector<std::tuple<const char *, struct type *, int, int>>
	       fields,
	     enum type_code code = TYPE_CODE_STRUCT)
{
  struct type *t = arch_composite_type (get_current_arch (), name, code);
  for (const auto &f : fields)
    {
      struct field *fld
	= append_composite_type_field_raw (t, std::get<0> (f),
					   std::get<1> (f));
      fld->set_loc_bitpos (std::get<2> (f));
      fld->set_bitsize (std::get<3> (f));
    }
  t->set_length (length);
  return t;
}

/* The "ptype /o" lines of the members of TYPE and its closing lines.  */
std::string
layout_of (struct type *type, bool hex)
{
  type_print_options flags = default_ptype_flags;
  flags.print_in_hex = hex;
  print_offset_data podata (&flags);
  return printed ([&] (ui_file *f)
    {
      for (int i = 0; i < type->num_fields (); i++)
	{
	  podata.update (type, i, f);
	  vorn_printf (f, "%s\n", type->field (i).name ());
	}
      podata.finish (type, 0, f);
    });
}

class TypeprintTest : public value_test_base
{
};

TEST_F (TypeprintTest, FlagsAreCheckedBeforeTheExpression)
{
  struct Case
  {
    const char *command;
    const char *error = nullptr;
  };
  const Case cases[] = {
    { "ptype/z x", "unrecognized flag 'z'" },
    { "ptype/o", "expected space after format" },
    { "ptype/", "flag expected" },
    { "whatis/q int", "unrecognized flag 'q'" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (error_of ([&] { execute_command (c.command, 0); }), c.error)
      << c.command;

  /* Without an argument the last history value is described.  */
  if (value_history_count () == 0)
    {
      EXPECT_EQ (error_of ([] { execute_command ("whatis", 0); }),
		 "The history is empty.");
    }
}

TEST_F (TypeprintTest, OffsetsShowHolesAndPadding)
{
  const struct builtin_type *b = builtins ();

  /* A char followed by an int: a 3-byte hole; the struct is 8 bytes.  */
  struct type *s = make_layout ("s1", 8, {{"c", b->builtin_char, 0, 0},
					  {"i", b->builtin_int, 32, 0}});
  EXPECT_EQ (layout_of (s, false),
	     "/*      0      |       1 */c\n"
	     "/* XXX  3-byte hole      */\n"
	     "/*      4      |       4 */i\n"
	     "\n"
	     "                               /* total size (bytes):    8 */\n");
  EXPECT_EQ (layout_of (s, true),
	     "/* 0x0000      |  0x0001 */c\n"
	     "/* XXX  3-byte hole      */\n"
	     "/* 0x0004      |  0x0004 */i\n"
	     "\n"
	     "                               /* total size (bytes):    8 */\n");

  /* An int followed by a char: 3 bytes of padding at the end.  */
  struct type *p = make_layout ("s2", 8, {{"i", b->builtin_int, 0, 0},
					  {"c", b->builtin_char, 32, 0}});
  EXPECT_EQ (layout_of (p, false),
	     "/*      0      |       4 */i\n"
	     "/*      4      |       1 */c\n"
	     "/* XXX  3-byte padding   */\n"
	     "\n"
	     "                               /* total size (bytes):    8 */\n");

  /* Bit fields show the bit; a gap of bits is a bit hole.  */
  struct type *bits = make_layout ("s3", 4, {{"a", b->builtin_int, 0, 3},
					     {"b", b->builtin_int, 5, 4}});
  EXPECT_EQ (layout_of (bits, false),
	     "/*      0: 0   |       4 */a\n"
	     "/* XXX  2-bit hole       */\n"
	     "/*      0: 5   |       4 */b\n"
	     "/* XXX  7-bit padding    */\n"
	     "/* XXX  2-byte padding   */\n"
	     "\n"
	     "                               /* total size (bytes):    4 */\n");

  /* Union members only show their sizes.  */
  struct type *u = make_layout ("u1", 8, {{"i", b->builtin_int, 0, 0},
					  {"l", b->builtin_long, 0, 0}},
				TYPE_CODE_UNION);
  EXPECT_EQ (layout_of (u, false),
	     "/*                     4 */i\n"
	     "/*                     8 */l\n"
	     "\n"
	     "                               /* total size (bytes):    8 */\n");
}

TEST_F (TypeprintTest, ScalarsOfTypePrinters)
{
  const struct builtin_type *b = builtins ();
  struct type *e = arch_type (get_current_arch (), TYPE_CODE_ENUM, 32, "e");
  struct field *fields = XCNEWVEC (struct field, 1);
  fields[0].set_name ("RED");
  fields[0].set_loc_enumval (3);
  e->set_num_fields (1);
  e->set_fields (fields);
  struct type *s = make_layout ("sc", 4, {{"a", b->builtin_int, 0, 0}});

  struct Case
  {
    struct type *type;
    LONGEST val;
    const char *expected;
    const char *error = nullptr;
  };
  const Case cases[] = {
    { e, 3, "RED" },
    { e, 4, "4" },
    { b->builtin_int, -2, "-2" },
    { b->builtin_unsigned_long, -1, "18446744073709551615" },
    { b->builtin_bool, 2, "TRUE" },
    { b->builtin_bool, 0, "FALSE" },
    { s, 0, "", "internal error: unhandled type in print_type_scalar" },
    { b->builtin_double, 0, "",
      "internal error: unhandled type in print_type_scalar" },
    { init_complex_type (nullptr, b->builtin_double), 0, "",
      "Invalid type code in symbol table." },
  };
  for (const Case &c : cases)
    {
      std::string error;
      std::string text = printed ([&] (ui_file *f)
	{ error = error_of ([&] { print_type_scalar (c.type, c.val, f); }); });
      EXPECT_EQ (text, c.expected);
      EXPECT_EQ (error, c.error != nullptr ? c.error : "");
    }
}

TEST_F (TypeprintTest, TypeTextsNeverFail)
{
  /* A type the language cannot print gives an empty text, not an
     error.  */
  struct type *s = make_layout ("tt", 4, {{"a", builtins ()->builtin_int,
					   0, 0}});
  std::string text;
  EXPECT_EQ (error_of ([&] { text = type_to_string (s); }), "");

  EXPECT_EQ (printed ([] (ui_file *f) { type_print_unknown_return_type (f); }),
	     "<unknown return type>");
  EXPECT_EQ (error_of ([] { error_unknown_type ("x"); }),
	     "'x' has unknown type; cast it to its declared type");
}

} /* namespace */
