// The GPU architecture's pieces that need no device: the register type
// language and its debugger types, address spaces in core addresses, and
// the code-object URIs of the GPU library list.
#include <gtest/gtest.h>

#include <string>

#include "vorn/amdgpu-tdep.h"
#include "vorn/solib-vede.h"
#include "vorn/typeprint.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"
#include "tests/vorn/test_arch.h"
#include "tests/vorn/test_errors.h"

namespace {

class AmdgpuTdepTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    test_arch::register_family ();
    test_arch::init ();
  }

  static vornarch *arch ()
  {
    static vornarch *a = test_arch::make ([] (vornarch *v)
      {
	set_vornarch_ptr_bit (v, 64);
	set_vornarch_addr_bit (v, 64);
      });
    return a;
  }
};

/* A summary of a debugger type: code, byte length, name and fields
   (name@bitpos:bitsize for flags, name=value for enumerations).  */
std::string
describe (struct type *t)
{
  std::string s;
  switch (t->code ())
    {
    case TYPE_CODE_INT: s = "int"; break;
    case TYPE_CODE_FLT: s = "float"; break;
    case TYPE_CODE_PTR: s = "ptr"; break;
    case TYPE_CODE_ARRAY: s = "array"; break;
    case TYPE_CODE_FLAGS: s = "flags"; break;
    case TYPE_CODE_ENUM: s = "enum"; break;
    default: s = "other"; break;
    }
  s += "/" + std::to_string (t->length ());
  if (t->name () != nullptr)
    s += " " + std::string (t->name ());
  if (t->code () == TYPE_CODE_ARRAY)
    s += " of " + describe (check_typedef (t->target_type ()));
  for (int i = 0; i < t->num_fields (); ++i)
    {
      const struct field &f = t->field (i);
      if (t->code () == TYPE_CODE_ENUM)
	s += string_printf (" %s=%s", f.name (),
			    pulongest (f.loc_enumval ()));
      else if (t->code () == TYPE_CODE_FLAGS)
	s += string_printf (" %s@%s:%u", f.name (), plongest (f.loc_bitpos ()),
			    f.bitsize () == 0 ? 1 : f.bitsize ());
    }
  return s;
}

TEST_F (AmdgpuTdepTest, RegisterTypeStrings)
{
  struct
  {
    const char *text;
    const char *expected;
  } cases[] = {
    { "uint32_t", "int/4 uint32_t" },
    { "int64_t", "int/8 int64_t" },
    { "float", "float/4 float" },
    { "double", "float/8 double" },
    { "void (*)()", "ptr/8" },
    { "uint32_t[64]", "array/256 of int/4 uint32_t" },
    { "uint64_t[4][8]", "array/256 of array/32 of int/8 uint64_t" },
    { "flags32_t mode { bool EN @0; uint32_t LEVEL @1-3; }",
      "flags/4 mode EN@0:1 LEVEL@1:3" },
    { "flags64_t f {}", "flags/8 f" },
    { "flags32_t m { enum e { A = 1, B = 2 } K @4-5; }", "flags/4 m K@4:2" },
    { "enum status { RUNNING = 0, HALTED = 1, TRAPPED = 2 }",
      "enum/4 status RUNNING=0 HALTED=1 TRAPPED=2" },
    /* Octal with a leading zero; a value above 32 bits widens the
       enumeration.  */
    { "enum e { A = 010, B = 4294967296 }", "enum/8 e A=8 B=4294967296" },
  };
  for (const auto &c : cases)
    EXPECT_EQ (describe (amdgpu_register_type_from_string (arch (), c.text)),
	       c.expected) << c.text;
}

TEST_F (AmdgpuTdepTest, RegisterTypeErrors)
{
  struct
  {
    const char *text;
    const char *message;
  } cases[] = {
    { "int16_t", "unknown type int16_t" },
    { "", "unknown type " },
    { "flags32_t mode", "reference to unknown type mode." },
    { "enum e", "reference to unknown type e" },
    { "flags32_t", "Failed to parse flags type string" },
    { "flags32_t m { uint64_t X @0-7; }",
      "Failed to parse flags type fields string" },
    { "flags32_t m { uint32_t X @3; }", "Missing end bit position" },
    /* Bit ranges are checked: backwards, or beyond the register.  */
    { "flags32_t m { uint32_t X @5-2; }",
      "Failed to parse flags type fields string" },
    { "flags32_t m { uint32_t X @30-32; }",
      "Failed to parse flags type fields string" },
    { "flags32_t m { bool X @32; }",
      "Failed to parse flags type fields string" },
    { "enum e { A = x }", "Failed to parse enum fields" },
    { "enum e { A = 99999999999999999999 }", "Failed to parse integer." },
    { "uint32_t[]", "Failed to parse integer." },
    { "flags32_t m { enum e { A = 1 } K @0-1; enum e { B = 2 } L @2-3; }",
      "re-definition of type e" },
  };
  for (const auto &c : cases)
    EXPECT_EQ (error_of ([&] { amdgpu_register_type_from_string (arch (),
								 c.text); }),
	       c.message) << c.text;
}

TEST_F (AmdgpuTdepTest, CoreAddresses)
{
  struct
  {
    arch_addr_space_id space;
    CORE_ADDR segment;
    CORE_ADDR core;
  } cases[] = {
    { 5, 0x10, 0x0500000000000010ull },
    { 0, 0x7ffff7fbd004ull, 0x7ffff7fbd004ull },
    /* Bits above the segment's 56 are lost.  */
    { 3, 0xAB00000000000020ull, 0x0300000000000020ull },
  };
  for (const auto &c : cases)
    {
      CORE_ADDR core = amdgpu_segment_address_to_core_address (c.space,
							       c.segment);
      EXPECT_EQ (core, c.core);
      EXPECT_EQ (amdgpu_address_space_id_from_core_address (core), c.space);
      EXPECT_EQ (amdgpu_segment_address_from_core_address (core),
		 c.segment & 0x00FFFFFFFFFFFFFFull);
    }
}

TEST_F (AmdgpuTdepTest, CodeObjectUris)
{
  struct
  {
    const char *uri;
    const char *protocol;
    const char *path;
    const char *offset;
    const char *size;
  } cases[] = {
    { "file:///tmp/a.co#offset=4096&size=100", "file", "/tmp/a.co", "4096",
      "100" },
    { "FiLe:///tmp/a.co", "file", "/tmp/a.co", nullptr, nullptr },
    { "file:///tmp/code%20obj.bin?offset=0x10", "file", "/tmp/code obj.bin",
      "0x10", nullptr },
    /* A percent sign without two hexadecimal digits stays.  */
    { "file:///tmp/x%2", "file", "/tmp/x%2", nullptr, nullptr },
    { "file:///tmp/x%zz", "file", "/tmp/x%zz", nullptr, nullptr },
    /* The first of a parameter given twice counts; tokens without "="
       are ignored.  */
    { "memory://123#offset=0x1000&offset=0x2000&junk&size=64", "memory",
      "123", "0x1000", "64" },
    { "https://example/x", "https", "example/x", nullptr, nullptr },
  };
  for (const auto &c : cases)
    {
      vede_uri uri = vede_parse_uri (c.uri);
      EXPECT_EQ (uri.protocol, c.protocol) << c.uri;
      EXPECT_EQ (uri.path, c.path) << c.uri;
      auto param = [&] (const char *name) -> std::string
	{
	  auto it = uri.params.find (name);
	  return it == uri.params.end () ? "<none>" : it->second;
	};
      EXPECT_EQ (param ("offset"), c.offset != nullptr ? c.offset : "<none>")
	<< c.uri;
      EXPECT_EQ (param ("size"), c.size != nullptr ? c.size : "<none>")
	<< c.uri;
    }
}

} // namespace
