// Address texts with address spaces, backslash escapes, symbol printing and
// the language-aware symbol-name comparison.

#include <gtest/gtest.h>

#include <string>

#include "vorn/arch-utils.h"
#include "vorn/completer.h"
#include "vorn/language.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vorn-demangle.h"
#include "tests/vorn/test_arch.h"

#include <demangle.h>

namespace {

/* An architecture with 32-bit addresses.  */
vornarch *
make_arch32 ()
{
  return test_arch::make ([] (vornarch *arch)
    {
      set_vornarch_ptr_bit (arch, 32);
    });
}

/* One that keeps an address-space identifier in the top byte, with names
   for spaces 1 and 2 (space 3 has none).  */
vornarch *
make_spaces_arch ()
{
  return test_arch::make ([] (vornarch *arch)
    {
      set_vornarch_ptr_bit (arch, 64);
      set_vornarch_address_space_id_from_core_address
	(arch, [] (CORE_ADDR addr) -> arch_addr_space_id
	       { return addr >> 56; });
      set_vornarch_segment_address_from_core_address
	(arch, [] (CORE_ADDR addr) -> CORE_ADDR
	       { return addr & 0x00ffffffffffffffULL; });
      set_vornarch_address_spaces
	(arch, [] (vornarch *) -> vorn::array_view<const arch_addr_space>
	 {
	   static const std::vector<arch_addr_space> spaces
	     = { { 1, "global" }, { 2, "private" } };
	   return spaces;
	 });
    });
}


TEST (UtilsTest, AddressTexts)
{
  vornarch *arch32 = make_arch32 ();
  vornarch *spaces_arch = make_spaces_arch ();

  struct Case
  {
    vornarch *arch;
    CORE_ADDR addr;
    const char *paddress;
    const char *core_address;
    const char *aspace;
  };
  const Case cases[] = {
    { get_current_arch (), 0x401000, "0x401000", "0x0000000000401000", "" },
    { get_current_arch (), 0, "0x0", "0x0000000000000000", "" },
    /* Bits above the address width do not show.  */
    { arch32, 0x1234567887654321ULL, "0x87654321", "0x87654321", "" },
    { arch32, 0x10, "0x10", "0x00000010", "" },
    /* The space is named before the address within it.  */
    { spaces_arch, 0x0200000000001000ULL, "0x1000", "0x0000000000001000",
      "private#" },
    { spaces_arch, 0x0100000000000010ULL, "0x10", "0x0000000000000010",
      "global#" },
    /* The default space and spaces without a name have no prefix.  */
    { spaces_arch, 0x20, "0x20", "0x0000000000000020", "" },
    { spaces_arch, 0x0300000000000020ULL, "0x20", "0x0000000000000020",
      "" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.paddress);
      EXPECT_STREQ (paddress (c.arch, c.addr), c.paddress);
      EXPECT_STREQ (print_core_address (c.arch, c.addr), c.core_address);
      EXPECT_EQ (paspace (c.arch, c.addr), c.aspace);
      EXPECT_EQ (paspace_and_addr (c.arch, c.addr),
		 std::string (c.aspace) + c.paddress);
      EXPECT_EQ (print_aspace_and_address (c.arch, c.addr),
		 std::string (c.aspace) + c.core_address);
    }
}

TEST (UtilsTest, Escapes)
{
  struct Case
  {
    const char *text;		/* After the backslash.  */
    int value;
    int consumed;
  };
  const Case cases[] = {
    { "101", 65, 3 },
    { "0", 0, 1 },
    { "1234", 0123, 3 },
    /* 8 and 9 are no octal digits.  */
    { "18", 1, 1 },
    { "9", '9', 1 },
    { "n", '\n', 1 },
    { "a", '\a', 1 },
    { "b", '\b', 1 },
    { "f", '\f', 1 },
    { "r", '\r', 1 },
    { "t", '\t', 1 },
    { "v", '\v', 1 },
    { "\\", '\\', 1 },
    { "\"x", '"', 1 },
    { "\n", -2, 1 },
    { "", 0, 0 },
  };
  for (const Case &c : cases)
    {
      const char *p = c.text;
      EXPECT_EQ (parse_escape (get_current_arch (), &p), c.value) << c.text;
      EXPECT_EQ (p - c.text, c.consumed) << c.text;
    }
}

TEST (UtilsTest, SymbolNames)
{
  struct Case
  {
    const char *name;
    enum language lang;
    bool demangle_on;
    const char *printed;
  };
  const Case cases[] = {
    { "_Z3fooi", language_cplus, true, "foo(int)" },
    { "_Z3fooi", language_cplus, false, "_Z3fooi" },
    /* C does not demangle; an unmangled name stays as it is.  */
    { "_Z3fooi", language_c, true, "_Z3fooi" },
    { "main", language_cplus, true, "main" },
    { nullptr, language_cplus, true, "" },
  };
  for (const Case &c : cases)
    {
      string_file out;
      demangle = c.demangle_on;
      fprintf_symbol (&out, c.name, c.lang, DMGL_PARAMS | DMGL_ANSI);
      EXPECT_EQ (out.string (), c.printed);
    }
  demangle = true;
}

TEST (UtilsTest, LanguageAwareNameComparison)
{
  struct Case
  {
    const char *symbol;
    const char *lookup;
    strncmp_iw_mode mode;
    enum language lang;
    bool ignore_templates;
    int result;
    /* The symbol name without the ranges the match skipped.  */
    const char *lcd;
  };
  const auto normal = strncmp_iw_mode::NORMAL;
  const auto params = strncmp_iw_mode::MATCH_PARAMS;
  const Case cases[] = {
    { "ns::func[abi:cxx11](int)", "ns::func(int)", params, language_cplus,
      false, 0, "ns::func(int)" },
    { "func<int>(char)", "func(char)", params, language_cplus, true, 0,
      "func(char)" },
    /* Without ignoring them, template arguments must be typed.  */
    { "func<int>(char)", "func(char)", params, language_cplus, false, 1,
      "func<int>(char)" },
    { "func<int>(char)", "func<int>(char)", params, language_cplus, true, 0,
      "func<int>(char)" },
    /* Operator names are C++ only: there the "(" of "operator()" is no
       parameter list.  */
    { "operator()", "operator", params, language_cplus, false, 1,
      "operator()" },
    { "operator()", "operator", params, language_c, false, 0,
      "operator()" },
    /* "::" is a scope in C++, Rust and Fortran: a lookup may end at it.  */
    { "ns::x", "ns:", normal, language_rust, false, 0, "ns::x" },
    { "ns::x", "ns: :x", normal, language_fortran, false, 1, "ns::x" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (std::string (c.symbol) + " / " + c.lookup);
      completion_match_for_lcd lcd;
      lcd.set_match (c.symbol);
      EXPECT_EQ (strncmp_iw_with_mode (c.symbol, c.lookup, strlen (c.lookup),
				       c.mode, c.lang, &lcd,
				       c.ignore_templates),
		 c.result);
      if (c.result == 0)
	{
	  EXPECT_STREQ (lcd.finish (), c.lcd);
	}
      /* The same without a match record.  */
      EXPECT_EQ (strncmp_iw_with_mode (c.symbol, c.lookup, strlen (c.lookup),
				       c.mode, c.lang, nullptr,
				       c.ignore_templates),
		 c.result);
    }

  /* "set case-sensitive off" holds for every comparison.  */
  case_sensitivity = case_sensitive_off;
  EXPECT_EQ (strncmp_iw_with_mode ("Foo", "fOO", 3, normal, language_c,
				   nullptr, false), 0);
  EXPECT_EQ (strcmp_iw ("Foo", "fOO"), 0);
  case_sensitivity = case_sensitive_on;
  EXPECT_EQ (strncmp_iw_with_mode ("Foo", "fOO", 3, normal, language_c,
				   nullptr, false), 1);
  EXPECT_EQ (strcmp_iw ("Foo", "fOO"), 1);
}

} // namespace
