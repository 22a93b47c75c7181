// Printing values: digits in every radix and width, enumerations and
// flags, the markers of unprintable values, strings with repeats, limits
// and bad sequences, strings read from memory, and the print settings.

#include "vorn/valprint.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/vorn/value_fixture.h"
#include "vorn/arch-utils.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

namespace {

// Checks the value printers by comparing the text they write with literal expected strings. Cases
// are mostly kept in local tables that one loop walks: printed () captures what a printer writes
// to a stream, error_of () catches the error text, and command_output () captures a show command.
// Printer options start as a copy of the user's settings, which a test then adjusts, so those
// adjustments stay local. SettingsAndRadices instead changes the process-wide settings through
// commands, which is why its cases depend on their order and it ends with commands that set values
// back.
const struct generic_val_print_decorations test_decorations =
{
  "", " + ", "i", "true", "false", "void", "{", "}"
};

// The base points vorn_stderr at a string during a test and frees the value chain afterwards, so
// tests allocate values without releasing them.
class ValprintTest : public value_test_base
{
protected:
  // Returns the options by value, so a test may change fields without touching user_print_options.
  // The copy still starts from whatever the settings are at that moment, so a setting left changed
  // by an earlier test shows up here.
  value_print_options opts () const
  {
    value_print_options o;
    get_user_print_options (&o);
    return o;
  }
};

TEST_F (ValprintTest, DigitsOfAnyWidth)
{
  struct Case
  {
    std::vector<vorn_byte> bytes;
    enum bfd_endian order;
    // Selects the printer in the switch below. A letter other than x, o or d would print nothing,
    // and the case would compare an empty string.
    char kind;
    // Means two things: for 'x' it is passed as the zero-padding argument, for 'd' as the
    // signedness argument. The 'o' branch ignores it.
    bool flag;
    const char *expected;
  };
  // The same bytes recur with another order or flag to show what each one changes. Little-endian
  // {0x00, 0x01, 0x00, 0x00} is 0x100, and padding widens it to two digits per byte, 0x00000100.
  // Little-endian {0xff, 0xff, 0x80} is 0x80ffff, or 8454143; its top bit is set, so as a signed
  // 24-bit number it is 8454143 - 16777216 = -8323073.
  const Case cases[] = {
    { {0x00, 0x01, 0x00, 0x00}, BFD_ENDIAN_LITTLE, 'x', false, "0x100" },
    { {0x00, 0x01, 0x00, 0x00}, BFD_ENDIAN_LITTLE, 'x', true, "0x00000100" },
    { {0, 0, 0, 0}, BFD_ENDIAN_LITTLE, 'x', false, "0x0" },
    { {0x12, 0x34}, BFD_ENDIAN_BIG, 'x', false, "0x1234" },
    { {0x08}, BFD_ENDIAN_LITTLE, 'o', false, "010" },
    { {0x00}, BFD_ENDIAN_LITTLE, 'o', false, "0" },
    { {0xff, 0xff}, BFD_ENDIAN_LITTLE, 'o', false, "0177777" },
    { {0x00, 0x80}, BFD_ENDIAN_BIG, 'o', false, "0200" },
    { {0xff, 0xff}, BFD_ENDIAN_LITTLE, 'd', true, "-1" },
    { {0xff, 0xff}, BFD_ENDIAN_LITTLE, 'd', false, "65535" },
    { {0x80, 0x00}, BFD_ENDIAN_BIG, 'd', true, "-32768" },
    { {0x00, 0x80}, BFD_ENDIAN_BIG, 'd', true, "128" },
    { {0, 0, 0, 0}, BFD_ENDIAN_LITTLE, 'd', true, "0" },
    { {0xff, 0xff, 0x80}, BFD_ENDIAN_LITTLE, 'd', true, "-8323073" },
    { {0, 0, 0, 0, 0, 0, 0, 0x80}, BFD_ENDIAN_LITTLE, 'd', true,
      "-9223372036854775808" },
    { std::vector<vorn_byte> (8, 0xff), BFD_ENDIAN_BIG, 'd', false,
      "18446744073709551615" },
    { std::vector<vorn_byte> (8, 0xff), BFD_ENDIAN_BIG, 'd', true, "-1" },
    /* More than 64 bits.  */
    { std::vector<vorn_byte> (16, 0xff), BFD_ENDIAN_LITTLE, 'd', false,
      "340282366920938463463374607431768211455" },
    { {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80},
      BFD_ENDIAN_LITTLE, 'd', true,
      "-170141183460469231731687303715884105728" },
    { {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
      BFD_ENDIAN_LITTLE, 'x', false, "0x10000000000000000" },
  };

  for (size_t i = 0; i < ARRAY_SIZE (cases); i++)
    {
      // Cases have no names, so a failure reports the index in the table.
      SCOPED_TRACE (i);
      const Case &c = cases[i];
      std::string text = printed ([&] (ui_file *f)
	{
	  switch (c.kind)
	    {
	    case 'x':
	      print_hex_chars (f, c.bytes.data (), c.bytes.size (), c.order,
			       c.flag);
	      break;
	    case 'o':
	      print_octal_chars (f, c.bytes.data (), c.bytes.size (), c.order);
	      break;
	    case 'd':
	      print_decimal_chars (f, c.bytes.data (), c.bytes.size (), c.flag,
				   c.order);
	      break;
	    }
	});
      EXPECT_EQ (text, c.expected);
    }
}

TEST_F (ValprintTest, BinaryDigitsGroupByNibbles)
{
  // Padding is an argument of the printer, while grouping comes from the options, so the two are
  // separate columns.
  struct Case
  {
    std::vector<vorn_byte> bytes;
    bool zero_pad;
    bool nibbles;
    const char *expected;
  };
  // Leading zeros are dropped bit by bit without grouping, but by whole nibbles with it. {0x01,
  // 0x05} is 0000 0001 0000 0101: the first nibble goes, while the second keeps its zeros because
  // it holds the first one bit. Zero still prints a single "0", even when grouped.
  const Case cases[] = {
    { {0x05}, false, false, "101" },
    { {0x05}, false, true, "0101" },
    { {0x01, 0x05}, false, true, "0001 0000 0101" },
    { {0x01, 0x05}, true, false, "0000000100000101" },
    { {0x00}, false, false, "0" },
    { {0x00}, false, true, "0" },
    { {0xa0}, false, true, "1010 0000" },
  };

  for (const Case &c : cases)
    {
      value_print_options o = opts ();
      o.nibblesprint = c.nibbles;
      EXPECT_EQ (printed ([&] (ui_file *f)
		   {
		     print_binary_chars (f, c.bytes.data (), c.bytes.size (),
					 BFD_ENDIAN_BIG, c.zero_pad, &o);
		   }), c.expected);
    }
}

TEST_F (ValprintTest, LongestFormats)
{
  struct Case
  {
    int format;
    int use_c_format;
    LONGEST val;
    const char *expected;
  };
  // The C-format flag decides whether 'x' and 'o' get a prefix: 255 is "0xff" or "ff". The sizes
  // 'b', 'h', 'w' and 'g' print "0x" even with the flag at 0, padded to 1, 2, 4 and 8 bytes. With
  // 'u', -1 is read as its 64-bit pattern, 2^64 - 1.
  const Case cases[] = {
    { 'd', 0, -5, "-5" },
    { 'u', 0, -1, "18446744073709551615" },
    { 'x', 1, 255, "0xff" },
    { 'x', 0, 255, "ff" },
    { 'o', 1, 8, "010" },
    { 'o', 0, 8, "10" },
    { 'b', 0, 5, "0x05" },
    { 'h', 0, 5, "0x0005" },
    { 'w', 0, 5, "0x00000005" },
    { 'g', 0, 5, "0x0000000000000005" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (printed ([&] (ui_file *f)
		 { print_longest (f, c.format, c.use_c_format, c.val); }),
	       c.expected);

  EXPECT_EQ (longest_to_int (INT_MIN), INT_MIN);
  // The cast comes before the addition so that the sum is formed in LONGEST; adding 1 to INT_MAX
  // as an int would overflow before the call.
  EXPECT_EQ (error_of ([] { longest_to_int ((LONGEST) INT_MAX + 1); }),
	     "Value out of range.");
}

TEST_F (ValprintTest, EnumerationsPrintNamesOrFlags)
{
  struct type *flag_enum = arch_type (get_current_arch (), TYPE_CODE_ENUM, 32,
				      "flags_e");
  flag_enum->set_is_flag_enum (true);
  struct field *fields = XCNEWVEC (struct field, 2);
  fields[0].set_name ("A");
  fields[0].set_loc_enumval (1);
  fields[1].set_name ("B");
  fields[1].set_loc_enumval (4);
  flag_enum->set_num_fields (2);
  flag_enum->set_fields (fields);

  // Copied after the fields are set, so both types know A = 1 and B = 4 and differ only in the
  // flag cleared next.
  struct type *plain_enum = copy_type (flag_enum);
  plain_enum->set_is_flag_enum (false);

  struct Case
  {
    struct type *type;
    LONGEST val;
    const char *expected;
  };
  // A flag enumeration splits the value into known bits and a remainder: 9 is 1 + 8, so A is named
  // and 0x8 is reported as unknown. Zero has no bits to name and prints as a number. The plain
  // enumeration needs an exact match, so 4 is B, but 7 stays "7" although it contains the bits of
  // both A and B.
  const Case cases[] = {
    { flag_enum, 1, "A" },
    { flag_enum, 5, "(A | B)" },
    { flag_enum, 9, "(A | unknown: 0x8)" },
    { flag_enum, 8, "(unknown: 0x8)" },
    { flag_enum, 0, "0" },
    { plain_enum, 4, "B" },
    { plain_enum, 7, "7" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (printed ([&] (ui_file *f)
		 { generic_val_print_enum_1 (c.type, c.val, f); }),
	       c.expected);
}

TEST_F (ValprintTest, ScalarsPrintGenerically)
{
  const struct builtin_type *b = builtins ();
  // Bit 0 is ZF, bit 3 is CF, and MODE takes the three bits from 4 to 6. The value 0x29 is binary
  // 0101001: bits 0 and 3 are set, and (0x29 >> 4) & 7 gives MODE=2. A clear single-bit flag is
  // left out, whereas a field is printed even when it is 0.
  struct type *flags = arch_flags_type (get_current_arch (), "fl_t", 32);
  append_flags_type_flag (flags, 0, "ZF");
  append_flags_type_flag (flags, 3, "CF");
  append_flags_type_field (flags, 4, 3, b->builtin_uint32, "MODE");

  struct Case
  {
    value *v;
    // Zero leaves the type's natural format in place; a letter overrides it, so -1 as an int under
    // 'x' shows its four bytes.
    int format;
    const char *expected;
  };
  // A boolean other than 0 or 1 has no name among the decorations and falls back to its number, as
  // the case with 2 shows.
  const Case cases[] = {
    { value_from_longest (b->builtin_int, -5), 0, "-5" },
    { value_from_longest (b->builtin_int, -1), 'x', "0xffffffff" },
    { value_from_longest (b->builtin_unsigned_char, 200), 0, "200" },
    { value_from_longest (b->builtin_bool, 1), 0, "true" },
    { value_from_longest (b->builtin_bool, 0), 0, "false" },
    { value_from_longest (b->builtin_bool, 2), 0, "2" },
    { value_from_longest (flags, 0x29), 0, "[ ZF CF MODE=2 ]" },
    { value_from_longest (flags, 0), 0, "[ MODE=0 ]" },
    { allocate_value (b->builtin_void), 0, "void" },
    { value_from_host_double (b->builtin_double, 2.5), 0, "2.5" },
  };
  for (size_t i = 0; i < ARRAY_SIZE (cases); i++)
    {
      SCOPED_TRACE (i);
      value_print_options o = opts ();
      o.format = cases[i].format;
      EXPECT_EQ (printed ([&] (ui_file *f)
		   {
		     generic_value_print (cases[i].v, f, 0, &o,
					  &test_decorations);
		   }), cases[i].expected);
    }

  // Integer parts are given to a complex type over double; the " + " and "i" in the result come
  // from test_decorations.
  struct type *ctype = init_complex_type (nullptr, b->builtin_double);
  value *c = value_literal_complex (value_from_longest (b->builtin_int, 1),
				    value_from_longest (b->builtin_int, 2),
				    ctype);
  value_print_options o = opts ();
  EXPECT_EQ (printed ([&] (ui_file *f)
	       { generic_value_print (c, f, 0, &o, &test_decorations); }),
	     "1 + 2i");
}

TEST_F (ValprintTest, UnprintableValuesShowMarkers)
{
  const struct builtin_type *b = builtins ();
  value_print_options o = opts ();

  // Three degrees of missing contents: all of it optimized out, all four bytes unavailable, and
  // only the first two bytes unavailable.
  value *out = allocate_optimized_out_value (b->builtin_int);
  value *gone = allocate_value (b->builtin_int);
  mark_value_bytes_unavailable (gone, 0, 4);
  value *half = allocate_value (b->builtin_int);
  mark_value_bytes_unavailable (half, 0, 2);
  value *fn = value_of_internalvar (get_current_arch (),
				    lookup_internalvar ("_isvoid"));
  struct Case
  {
    value *v;
    const char *expected;
    int printable;
  };
  // The partly unavailable value counts as printable and writes nothing here, because this check
  // rejects only values that are missing entirely. The scalar formatter further down is what
  // refuses it.
  const Case cases[] = {
    { nullptr, "<address of value unknown>", 0 },
    { out, "<optimized out>", 0 },
    { gone, "<unavailable>", 0 },
    { fn, "<internal function _isvoid>", 0 },
    { half, "", 1 },
  };
  for (const Case &c : cases)
    {
      // Set from inside the lambda, so the text comparison has to run before the result is
      // checked.
      int printable = 0;
      EXPECT_EQ (printed ([&] (ui_file *f)
		   { printable = value_check_printable (c.v, f, &o); }),
		 c.expected);
      EXPECT_EQ (printable, c.printable);
    }

  /* A scalar with some bits missing.  */
  EXPECT_EQ (printed ([&] (ui_file *f)
	       { value_print_scalar_formatted (half, &o, 0, f); }),
	     "<unavailable>");
  value *partly_out = allocate_value (b->builtin_int);
  // One missing bit, bit 3, is enough to replace the whole scalar with the marker, since no
  // correct number could be shown.
  mark_value_bits_optimized_out (partly_out, 3, 1);
  EXPECT_EQ (printed ([&] (ui_file *f)
	       { value_print_scalar_formatted (partly_out, &o, 0, f); }),
	     "<optimized out>");
  EXPECT_EQ (printed ([&] (ui_file *f)
	       { valprint_check_validity (f, b->builtin_int, 0, partly_out); }),
	     "<optimized out>");

  /* A summary prints aggregates as "...".  */
  struct type *s = arch_composite_type (get_current_arch (), "sum_s",
					TYPE_CODE_STRUCT);
  append_composite_type_field (s, "a", b->builtin_int);
  // Turned on only now because the checks above share these options. The structure is entirely
  // optimized out, yet the summary form wins over the "<optimized out>" marker.
  o.summary = true;
  EXPECT_EQ (printed ([&] (ui_file *f)
	       {
		 value_check_printable (allocate_optimized_out_value (s), f,
					&o);
	       }), "...");
}

/* The characters of TEXT as a string of ELT_TYPE, printed.  */
std::string
printed_string (const std::string &text, unsigned print_max,
		unsigned repeats, int force_ellipses = 0, int length = -2)
{
  // Repeats the steps of opts (), which is a protected member of the fixture and out of reach for
  // a free function.
  value_print_options o;
  get_user_print_options (&o);
  o.print_max = print_max;
  o.repeat_count_threshold = repeats;
  return printed ([&] (ui_file *f)
    {
      // A LENGTH of -2 stands for the size of TEXT, which leaves -1 free to be passed on as a
      // length. In ISO-8859-1 every byte is one character, so no input here can form a bad
      // sequence.
      generic_printstr (f, builtin_type (get_current_arch ())->builtin_char,
			(const vorn_byte *) text.data (),
			length == -2 ? text.size () : length, "ISO-8859-1",
			force_ellipses, '"', 1, &o);
    });
}

TEST_F (ValprintTest, StringsCollapseRepeatsAndStopAtTheLimit)
{
  struct Case
  {
    std::string text;
    unsigned print_max, repeats;
    const char *expected;
  };
  // A run collapses only when it is longer than the threshold: 11 letters do, 10 do not. In the q,
  // 298 r, q case UINT_MAX keeps the run from collapsing; it starts within the limit of 200 and is
  // printed whole, and the last q is what the ellipsis stands for.
  const Case cases[] = {
    { "hi", 200, 10, "\"hi\"" },
    { "", 200, 10, "\"\"" },
    { std::string (20, 'a') + "b", 200, 10,
      "'a' <repeats 20 times>, \"b\"" },
    { "x" + std::string (11, 'a') + "y", 200, 10,
      "\"x\", 'a' <repeats 11 times>, \"y\"" },
    /* A run of exactly the threshold prints inline.  */
    { std::string (10, 'a'), 200, 10, "\"aaaaaaaaaa\"" },
    /* Runs are collected whole, so a long run passes the limit.  */
    { std::string (300, 'q').replace (1, 298, std::string (298, 'r')), 200,
      UINT_MAX, nullptr },
    { "abcdef", 3, 10, "\"abc\"..." },
    /* Escapes: control characters, quotes, backslashes, bytes.  */
    { "a\nb\"c\\", 200, 10, "\"a\\nb\\\"c\\\\\"" },
    { "\x01z", 200, 10, "\"\\001z\"" },
    /* A trailing zero is the terminator.  */
    { std::string ("ab\0", 3), 200, 10, "\"ab\"" },
  };
  for (size_t i = 0; i < ARRAY_SIZE (cases); i++)
    {
      SCOPED_TRACE (i);
      const Case &c = cases[i];
      std::string text = printed_string (c.text, c.print_max, c.repeats);
      // A null expectation marks the case whose text is too long for a literal. It must not reach
      // the comparison with a std::string, so the expected text is built here.
      if (c.expected != nullptr)
	EXPECT_EQ (text, c.expected);
      else
	EXPECT_EQ (text, "\"q" + std::string (298, 'r') + "\"...");
    }

  /* Without runs the limit cuts the string.  */
  std::string distinct;
  // Cycling through the alphabet keeps neighbours different, so there is no run to carry the
  // output past the limit.
  for (int i = 0; i < 300; i++)
    distinct += 'a' + i % 26;
  EXPECT_EQ (printed_string (distinct, 200, 10),
	     "\"" + distinct.substr (0, 200) + "\"...");

  // With the ellipsis forced, the dots appear although both characters were printed.
  EXPECT_EQ (printed_string ("ab", 200, 10, 1), "\"ab\"...");
}

TEST_F (ValprintTest, StringsFromMemoryStopAtTheTerminatorOrTheError)
{
  // Constructing this pushes it as a target of the current inferior, and its destructor removes
  // it, so the mapping lasts only for this test.
  fake_memory memory;
  memory.map (0x8000, {'h', 'e', 'y', 0, 'z', 'z'});
  // No zero follows these bytes and 0x9003 is unmapped, so a search for the terminator runs into a
  // read error.
  memory.map (0x9000, {'a', 'b', 'c'});
  struct type *char_type = builtins ()->builtin_char;
  value_print_options o = opts ();

  /* The current language prints the characters; here only the counts and
     the error texts are checked.  */
  vorn::unique_xmalloc_ptr<vorn_byte> buffer;
  int bytes_read = 0;
  // A length of -1 reads up to the terminator, which is counted: 'h', 'e', 'y' and the zero make
  // 4.
  EXPECT_EQ (target_read_string (0x8000, -1, 1, 200, &buffer, &bytes_read),
	     0);
  EXPECT_EQ (bytes_read, 4);
  EXPECT_EQ (target_read_string (0x8000, 2, 1, 200, &buffer, &bytes_read),
	     0);
  EXPECT_EQ (bytes_read, 2);
  // The read fails, but the count still reports the three bytes obtained before the hole.
  EXPECT_NE (target_read_string (0x9000, -1, 1, 200, &buffer, &bytes_read),
	     0);
  EXPECT_EQ (bytes_read, 3);
  // Reaching the fetch limit of 2 before any terminator is a success, not an error.
  EXPECT_EQ (target_read_string (0x8000, -1, 1, 2, &buffer, &bytes_read), 0);
  EXPECT_EQ (bytes_read, 2);

  // Starts at -1 so that the 0 expected below must come from the call.
  int count = -1;
  std::string text = printed ([&] (ui_file *f)
    { count = val_print_string (char_type, nullptr, 0xa000, -1, f, &o); });
  EXPECT_EQ (count, 0);
  EXPECT_EQ (text, "<error: Cannot access memory at address 0xa000>");
}

TEST_F (ValprintTest, SettingsAndRadices)
{
  struct Case
  {
    const char *command;
    const char *show;
    const char *expected;
    // Null for commands that must succeed; the loop turns it into the empty string.
    const char *error = nullptr;
  };
  // Settings persist from one case to the next. The rejected radix 7 is expected to show 16
  // because the case before it set that, and the rejected input radix shows the untouched 10.
  // Reordering cases changes the expected texts.
  const Case cases[] = {
    { "set print elements 0", "show print elements",
      "Limit on string chars or array elements to print is unlimited.\n" },
    { "set print elements 7", "show print elements",
      "Limit on string chars or array elements to print is 7.\n" },
    { "set print repeats unlimited", "show print repeats",
      "Threshold for repeated print elements is unlimited.\n" },
    { "set print max-depth -1", "show print max-depth",
      "Maximum print depth is unlimited.\n" },
    { "set print pretty on", "show print pretty",
      "Pretty formatting of structures is on.\n" },
    { "set output-radix 16", "show output-radix",
      "Default output radix for printing of values is 16.\n" },
    { "set output-radix 7", "show output-radix",
      "Default output radix for printing of values is 16.\n",
      "Unsupported output radix ``decimal 7''; output radix unchanged." },
    { "set input-radix 1", "show input-radix",
      "Default input radix for entering numbers is 10.\n",
      "Nonsense input radix ``decimal 1''; input radix unchanged." },
    { "set print type hex on", "show print type hex",
      "Display of struct members offsets and sizes in hexadecimal is on\n" },
    { "set print type nested-type-limit 0",
      "show print type nested-type-limit",
      "Will not print nested types defined in a class\n" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.command);
      EXPECT_EQ (error_of ([&] { execute_command (c.command, 0); }),
		 c.error != nullptr ? c.error : "");
      EXPECT_EQ (command_output (c.show), c.expected);
    }
  // The last accepted element limit was 7, and radix 16 is held as the format letter 'x'; the
  // rejected radix 7 disturbed neither.
  EXPECT_EQ (user_print_options.print_max, 7u);
  EXPECT_EQ (user_print_options.output_format, 'x');

  /* "set radix" without an argument goes back to ten.  */
  execute_command ("set radix", 0);
  EXPECT_EQ (output_radix, 10u);
  EXPECT_EQ (input_radix, 10u);
  // Radix ten is stored as 0, which means the natural format, not as the letter 'd'.
  EXPECT_EQ (user_print_options.output_format, 0);

  // These settings outlive the test. Without this, a later test in the same process would start
  // from a limit of 7 elements, unlimited repeats and pretty printing.
  execute_command ("set print elements 200", 0);
  execute_command ("set print repeats 10", 0);
  execute_command ("set print max-depth 20", 0);
  execute_command ("set print pretty off", 0);
  execute_command ("set print type hex off", 0);
}

} /* namespace */
