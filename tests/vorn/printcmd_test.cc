// The "/FMT" suffix: counts, letters, modifiers and the defaults of the
// letters not given; scalars in each format; addresses as <symbol+offset>.

#include "vorn/printcmd.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "vorn/arch-utils.h"
#include "vorn/language.h"
#include "vorn/ui-file.h"
#include "vorn/valprint.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

#include "symtab_fixture.h"

namespace {

struct decode_case
{
  const char *text;
  int oformat, osize;
  int count;
  char format, size;
  bool print_tags;
  unsigned char raw;
  /* What is left of the text after the suffix.  */
  const char *rest;
};

TEST (PrintcmdTest, DecodeFormat)
{
  const decode_case cases[] = {
    /* A later letter of a kind replaces an earlier one.  */
    { "xd", 0, 0, 1, 'd', 0, false, 0, "" },
    { "2xw", 0, 0, 2, 'x', 'w', false, 0, "" },
    { "wx2", 0, 0, 1, 'x', 'w', false, 0, "2" },
    { "-3x", 0, 0, -3, 'x', 0, false, 0, "" },
    { "-x", 0, 0, -1, 'x', 0, false, 0, "" },
    { "xr", 0, 0, 1, 'x', 0, false, 1, "" },
    { "xm", 0, 0, 1, 'x', 0, true, 0, "" },
    { "bh", 'd', 'w', 1, 'd', 'h', false, 0, "" },
    { "x   rest", 0, 0, 1, 'x', 0, false, 0, "rest" },
    { "q", 0, 0, 1, 'q', 0, false, 0, "" },
    { "X", 'x', 'w', 1, 'x', 'w', false, 0, "X" },
    /* Neither letter given: the defaults.  */
    { "", 'x', 'w', 1, 'x', 'w', false, 0, "" },
    { "5", 'd', 'g', 5, 'd', 'g', false, 0, "" },
    /* A size alone after an instruction examine is hex.  */
    { "b", 'i', 'w', 1, 'x', 'b', false, 0, "" },
    { "g", 's', 'w', 1, 's', 'g', false, 0, "" },
    /* A format alone takes the size its letter allows.  */
    { "f", 'x', 'w', 1, 'f', 'w', false, 0, "" },
    { "f", 'x', 'b', 1, 'f', 'g', false, 0, "" },
    { "f", 'x', 0, 1, 'f', 0, false, 0, "" },
    { "a", 'x', 'w', 1, 'a', 'a', false, 0, "" },
    { "a", 'x', 0, 1, 'a', 0, false, 0, "" },
    { "c", 'x', 'w', 1, 'c', 'b', false, 0, "" },
    { "c", 'x', 0, 1, 'c', 0, false, 0, "" },
    { "s", 'x', 'w', 1, 's', 0, false, 0, "" },
    { "x", 'd', 'h', 1, 'x', 'h', false, 0, "" },
    /* Counts beyond an int saturate.  */
    { "99999999999999999999x", 0, 0, INT_MAX, 'x', 0, false, 0, "" },
    { "-99999999999999999999x", 0, 0, -INT_MAX, 'x', 0, false, 0, "" },
  };
  for (const decode_case &c : cases)
    {
      SCOPED_TRACE (c.text);
      const char *p = c.text;
      format_data fmt = decode_format (&p, c.oformat, c.osize);
      EXPECT_EQ (fmt.count, c.count);
      EXPECT_EQ (fmt.format, c.format);
      EXPECT_EQ (fmt.size, c.size);
      EXPECT_EQ (fmt.print_tags, c.print_tags);
      EXPECT_EQ (fmt.raw, c.raw);
      EXPECT_STREQ (p, c.rest);
    }
}

} // namespace

namespace {

/* BYTES of TYPE printed in FORMAT with SIZE, or the error message.  */
std::string
scalar (struct type *type, const std::string &bytes, char format,
	char size = 0)
{
  value_print_options opts;
  get_formatted_print_options (&opts, format);
  string_file out;
  try
    {
      print_scalar_formatted ((const vorn_byte *) bytes.data (), type, &opts,
			      size, &out);
    }
  catch (const vorn_exception_error &ex)
    {
      return std::string ("error: ") + ex.what ();
    }
  return out.release ();
}

TEST (PrintcmdTest, ScalarFormats)
{
  set_language (language_c);
  const struct builtin_type *bt = builtin_type (get_current_arch ());
  const std::string minus1 ("\xff\xff\xff\xff", 4);
  const std::string five ("\x05\x00", 2);
  const std::string one_f ("\x00\x00\x80\x3f", 4);

  struct
  {
    struct type *type;
    std::string bytes;
    char format, size;
    const char *expected;
  } cases[] = {
    { bt->builtin_int, minus1, 'u', 0, "4294967295" },
    { bt->builtin_int, minus1, 'd', 0, "-1" },
    { bt->builtin_int, minus1, 'x', 0, "0xffffffff" },
    { bt->builtin_int, minus1, 'x', 'b', "0xff" },
    { bt->builtin_int, minus1, 'o', 0, "037777777777" },
    { bt->builtin_int, minus1, 't', 'b', "11111111" },
    { bt->builtin_int, minus1, 0, 0, "-1" },
    { bt->builtin_unsigned_int, minus1, 0, 0, "4294967295" },
    { bt->builtin_short, five, 'z', 0, "0x0005" },
    { bt->builtin_short, five, 'x', 0, "0x5" },
    { bt->builtin_short, five, 't', 0, "101" },
    { bt->builtin_short, five, 't', 'h', "0000000000000101" },
    /* A 4-byte integer in float format is its bits as a float.  */
    { bt->builtin_int, one_f, 'f', 0, "1" },
    { bt->builtin_float, one_f, 0, 0, "1" },
    { bt->builtin_char, std::string ("A", 1), 'c', 0, "65 'A'" },
    { bt->builtin_int, minus1, 'y', 0, "error: Undefined output format \"y\"." },
    { bt->builtin_int, minus1, 'x', 'q', "error: Undefined output size \"q\"." },
  };
  for (const auto &c : cases)
    EXPECT_EQ (scalar (c.type, c.bytes, c.format, c.size), c.expected)
      << c.expected;

  /* No floating type is 3 bytes long: the number by value.  */
  struct type *int24 = arch_integer_type (get_current_arch (), 24, 0,
					  "int24");
  EXPECT_EQ (scalar (int24, std::string ("\x01\x00\x00", 3), 'f'), "1");
}

} // namespace

namespace {

class SymbolicTest : public SymtabFixture
{
};

/* The symbolic form of ADDR as print_address_symbolic writes it.  */
std::string
symbolic (CORE_ADDR addr)
{
  string_file out;
  print_address_symbolic (get_current_arch (), addr, &out, 1, " ");
  return out.release ();
}

TEST_F (SymbolicTest, OffsetsFromTheFunction)
{
  set_language (language_c);
  test_unit &u = unit ("big.c", 0x1000, 0x400000000);
  add_function (u, "big", 0x1000, 0x400000000);

  EXPECT_EQ (symbolic (0x1000), " <big>");
  EXPECT_EQ (symbolic (0x1010), " <big+16>");
  /* Offsets past 4 GiB keep their high bits.  */
  EXPECT_EQ (symbolic (0x1000 + 0x100000010ULL), " <big+4294967312>");

  std::string name, filename;
  int64_t offset = 0;
  int line = 0, unmapped = 0;
  ASSERT_EQ (build_address_symbolic (get_current_arch (),
				     0x1000 + 0x300000000ULL, true, false,
				     &name, &offset, &filename, &line,
				     &unmapped), 0);
  EXPECT_EQ (name, "big");
  EXPECT_EQ (offset, (int64_t) 0x300000000LL);

  /* Outside every function there is no name.  */
  EXPECT_EQ (symbolic (0x500000000ULL), "");
  EXPECT_EQ (build_address_symbolic (get_current_arch (), 0x10, true, false,
				     &name, &offset, &filename, &line,
				     &unmapped), 1);
}

} // namespace
