// The translation unit generated around the user's text: the exact program
// of each scope kind for C and C++, the register structure of registers of
// each kind, and the names the compile units share.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vorn/test_errors.h"
#include "tests/vorn/x86_arch_fixture.h"
#include "vorn/compile/compile-internal.h"
#include "vorn/ui-file.h"

namespace {

vornarch *
amd64 ()
{
  return x86_fixture::amd64_linux (0x207);
}

// The one callback fake_ops supplies. It has nothing to release, because the context it is given
// is a local variable of program ().
void
no_destroy (trell_base_context *)
{
}

/* A plug-in context that is never asked to compile: the program is
   generated before the plug-in sees it.  */
trell_base_vtable fake_ops = { TRELL_FE_VERSION_1, nullptr, nullptr,
			       nullptr, nullptr, no_destroy, nullptr,
			       nullptr, nullptr, nullptr, nullptr };

std::string
program (bool cplus, enum compile_i_scope_types scope, const char *input)
{
  // Declared before the instance that points to it, so it is destroyed after that instance.
  trell_base_context context = { &fake_ops };
  compile_instance inst (&context, "");
  // The scope must be set before the program is computed, since it selects the wrapper put around
  // the input.
  inst.set_scope (scope);
  /* No block: code at no function's scope, with no local variables.  */
  if (cplus)
    return cplus_compute_program (&inst, input, amd64 (), nullptr, 0);
  return c_compute_program (&inst, input, amd64 (), nullptr, 0);
}

// Everything that precedes the function in the scopes other than raw. No block is given, so no
// register is used and the register structure holds only its dummy member. The raw cases leave
// this prefix out altogether.
const char typedefs[]
  = "typedef unsigned int __attribute__ ((__mode__(__pointer__))) __vorn_uintptr;\n"
    "typedef int __attribute__ ((__mode__(__pointer__))) __vorn_intptr;\n"
    "typedef int __attribute__ ((__mode__(__QI__))) __vorn_int_QI;\n"
    "typedef int __attribute__ ((__mode__(__HI__))) __vorn_int_HI;\n"
    "typedef int __attribute__ ((__mode__(__SI__))) __vorn_int_SI;\n"
    "typedef int __attribute__ ((__mode__(__DI__))) __vorn_int_DI;\n"
    "struct __vorn_regs {\n"
    "  char _dummy;\n"
    "};\n"
    "\n";

TEST (CompileCSupport, EachScopeWrapsTheInputInItsProgram)
{
  // The text after the input depends on whether the input itself has a line break. "x = 1" has
  // none and is followed by a line with ";", while "x = 1;\ny = 2;\n" gets only an empty line. The
  // print scopes follow the same rule: "a + b" has no line break, so the ";" line appears although
  // the wrapped text spans several lines. The #line directive makes compiler messages count from
  // the user's first line.
  struct
  {
    const char *what;
    bool cplus;
    // The two print scopes differ in the source of the memcpy. With "arr" an array, __auto_type
    // makes __vorn_expr_val a pointer to its first element, so the value scope copies from that
    // pointer; taking its address would copy the pointer's own bytes. The size comes from typeof
    // (arr), which does not decay and keeps the full array size. The pointer declared for this is
    // used only inside sizeof, so it needs no value.
    enum compile_i_scope_types scope;
    const char *input;
    // A std::string and not a char pointer, because the shared typedefs are joined to the rest at
    // run time.
    std::string expected;
  } cases[] = {
    { "a one-line statement gets its own \";\" line", false,
      COMPILE_I_SIMPLE_SCOPE, "x = 1",
      std::string (typedefs)
      + "void _vorn_expr (struct __vorn_regs *__regs) {\n"
	"#pragma TRELL user_expression\n"
	"{\n"
	"#line 1 \"vorn command line\"\n"
	"x = 1\n"
	";\n"
	"}\n"
	"}\n" },
    { "several lines are left as they are", false, COMPILE_I_SIMPLE_SCOPE,
      "x = 1;\ny = 2;\n",
      std::string (typedefs)
      + "void _vorn_expr (struct __vorn_regs *__regs) {\n"
	"#pragma TRELL user_expression\n"
	"{\n"
	"#line 1 \"vorn command line\"\n"
	"x = 1;\ny = 2;\n"
	"\n"
	"}\n"
	"}\n" },
    { "raw code is the input alone", false, COMPILE_I_RAW_SCOPE,
      "void _vorn_expr (void) {}",
      "#line 1 \"vorn command line\"\n"
      "void _vorn_expr (void) {}\n"
      ";\n" },
    { "the address scope copies the value through its address", false,
      COMPILE_I_PRINT_ADDRESS_SCOPE, "a + b",
      std::string (typedefs)
      + "#include <string.h>\n"
	"void _vorn_expr (struct __vorn_regs *__regs, void * __vorn_out_param) {\n"
	"#pragma TRELL user_expression\n"
	"{\n"
	"#line 1 \"vorn command line\"\n"
	"__auto_type __vorn_expr_val = a + b;\n"
	"typeof (a + b) *__vorn_expr_ptr_type;\n"
	"memcpy (__vorn_out_param, &__vorn_expr_val,\n"
	"sizeof (*__vorn_expr_ptr_type));\n"
	"\n"
	";\n"
	"}\n"
	"}\n" },
    { "the value scope copies from the value itself", false,
      COMPILE_I_PRINT_VALUE_SCOPE, "arr",
      std::string (typedefs)
      + "#include <string.h>\n"
	"void _vorn_expr (struct __vorn_regs *__regs, void * __vorn_out_param) {\n"
	"#pragma TRELL user_expression\n"
	"{\n"
	"#line 1 \"vorn command line\"\n"
	"__auto_type __vorn_expr_val = arr;\n"
	"typeof (arr) *__vorn_expr_ptr_type;\n"
	"memcpy (__vorn_out_param, __vorn_expr_val,\n"
	"sizeof (*__vorn_expr_ptr_type));\n"
	"\n"
	";\n"
	"}\n"
	"}\n" },
    { "C++ pushes and pops the user expression", true,
      COMPILE_I_SIMPLE_SCOPE, "x = 1",
      std::string (typedefs)
      + "void _vorn_expr (struct __vorn_regs *__regs) {\n"
	"#pragma TRELL push_user_expression\n"
	"{\n"
	"#line 1 \"vorn command line\"\n"
	"x = 1\n"
	";\n"
	"}\n"
	"#pragma TRELL pop_user_expression\n"
	"}\n" },
    { "C++ prints through the value's real address", true,
      COMPILE_I_PRINT_ADDRESS_SCOPE, "v",
      std::string (typedefs)
      + "#include <cstring>\n"
	"#include <bits/move.h>\n"
	"void _vorn_expr (struct __vorn_regs *__regs, void * __vorn_out_param) {\n"
	"#pragma TRELL push_user_expression\n"
	"{\n"
	"#line 1 \"vorn command line\"\n"
	"auto __vorn_expr_val = v;\n"
	"typedef std::add_pointer<std::remove_cv<decltype (v)>::type>::type  __vorn_expr_ptr;\n"
	"__vorn_expr_ptr __vorn_expr_ptr_type;\n"
	"std::memcpy (__vorn_out_param, __builtin_addressof (__vorn_expr_val),\n"
	"\tsizeof (*__vorn_expr_ptr_type));\n"
	"\n"
	";\n"
	"}\n"
	"#pragma TRELL pop_user_expression\n"
	"}\n" },
    { "C++ raw code is the input alone", true, COMPILE_I_RAW_SCOPE,
      "int y;\n", "#line 1 \"vorn command line\"\nint y;\n\n" },
  };

  for (auto &c : cases)
    {
      SCOPED_TRACE (c.what);
      EXPECT_EQ (program (c.cplus, c.scope, c.input), c.expected);
    }
}

TEST (CompileCSupport, InvalidScopeIsAnInternalError)
{
  // The bad scope is reported as an internal error and not an ordinary one, hence
  // internal_error_of here and error_of in the register name test.
  EXPECT_EQ (internal_error_of ([] ()
	       {
		 program (false, COMPILE_I_INVALID_SCOPE, "x");
	       }),
	     "c_add_code_header: Unknown compiler scope reached.");
}

TEST (CompileCSupport, RegisterStructureFieldsFollowTheRegisterTypes)
{
  vornarch *arch = amd64 ();
  // One flag per register number, all false at first; the numbers are looked up by name so that
  // the test does not depend on their values.
  std::vector<bool> used (vornarch_num_regs (arch));
  int rax = compile_register_name_demangle (arch, "__rax");
  int rbp = compile_register_name_demangle (arch, "__rbp");
  int eflags = compile_register_name_demangle (arch, "__eflags");
  int xmm0 = compile_register_name_demangle (arch, "__xmm0");
  used[rax] = used[rbp] = used[eflags] = used[xmm0] = true;

  string_file out;
  generate_register_struct (&out, arch, used);
  // The field follows the register's type and not just its size. An integer such as rax becomes an
  // int with a mode of its size, and the pointer rbp becomes __vorn_uintptr. The others become
  // byte arrays with the largest alignment: eflags does so although its 4 bytes would fit mode SI,
  // and xmm0 takes 16 bytes.
  EXPECT_EQ (out.string (),
	     "struct __vorn_regs {\n"
	     "  int __rax __attribute__ ((__mode__(__DI__)));\n"
	     "  __vorn_uintptr __rbp;\n"
	     "    unsigned char __eflags[4] __attribute__((__aligned__(__BIGGEST_ALIGNMENT__)));\n"
	     "    unsigned char __xmm0[16] __attribute__((__aligned__(__BIGGEST_ALIGNMENT__)));\n"
	     "};\n\n");

  string_file none;
  // The vector may be shorter than the number of registers, here empty. That counts as no register
  // used, and the dummy member keeps the structure from being empty.
  generate_register_struct (&none, arch, std::vector<bool> ());
  EXPECT_EQ (none.string (), "struct __vorn_regs {\n  char _dummy;\n};\n\n");
}

TEST (CompileCSupport, RegisterNamesGoBothWays)
{
  vornarch *arch = amd64 ();
  // Each number must survive the round trip: the mangled name is the register name with "__" in
  // front, and demangling it gives the number back.
  for (int regnum : { 0, 7, 16 })
    {
      std::string name = compile_register_name_mangled (arch, regnum);
      EXPECT_EQ (name, std::string ("__") + vornarch_register_name (arch,
								     regnum));
      EXPECT_EQ (compile_register_name_demangle (arch, name.c_str ()),
		 regnum);
    }
  // A real register name is still refused when the "__" prefix is missing. In the next check the
  // prefix is there, so it is stripped first and the failed lookup reports "r99" without it.
  EXPECT_EQ (error_of ([&] ()
	       {
		 compile_register_name_demangle (arch, "rsp");
	       }),
	     "Invalid register name \"rsp\".");
  EXPECT_EQ (error_of ([&] ()
	       {
		 compile_register_name_demangle (arch, "__r99");
	       }),
	     "Cannot find vornarch register \"r99\".");
}

TEST (CompileCSupport, ModesHaveFourSizes)
{
  struct
  {
    int size;
    const char *mode;
  } cases[] = {
    { 1, "QI" }, { 2, "HI" }, { 4, "SI" }, { 8, "DI" }, { 3, nullptr },
    { 16, nullptr }, { 0, nullptr },
  };
  for (auto &c : cases)
    {
      SCOPED_TRACE (c.size);
      const char *mode = c_get_mode_for_size (c.size);
      if (c.mode == nullptr)
	EXPECT_EQ (mode, nullptr);
      else
	EXPECT_STREQ (mode, c.mode);
    }
}

TEST (CompileCSupport, RangeNamesNameTheRecord)
{
  // Both records have the same contents and are alive together, so only their addresses can tell
  // the names apart. The name is built from the address, which makes it repeatable for one record
  // but different from run to run.
  dynamic_prop a {}, b {};
  std::string name_a = c_get_range_decl_name (&a);
  EXPECT_EQ (name_a, c_get_range_decl_name (&a));
  EXPECT_NE (name_a, c_get_range_decl_name (&b));
  EXPECT_EQ (name_a, string_printf ("__vorn_prop_%p", (void *) &a));
}

} // namespace
