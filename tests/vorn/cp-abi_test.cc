// The C++ ABIs: the registry and "set cp-abi", the fallbacks of an ABI
// without an operation, the method pointers of the common ABI, passing
// classes by reference, and the name tests of the older ABI.

#include "vorn/cp-abi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vorn/value_fixture.h"
#include "vorn/arch-utils.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

namespace {

/* One method of a test class.  */
struct method
{
  // Serves as both the list's name and the physname, and marks a constructor when it equals the
  // class's name. make_class stores the pointer itself, so the text must outlive the type; string
  // literals do.
  const char *name;
  /* The type of the second parameter (after "this"), or null for none.  */
  struct type *param;
  bool artificial;
  bool deleted;
  bool is_virtual;
};

/* A class NAME with one int member and METHODS, each in a list of its
   own.  */
struct type *
make_class (const char *name, std::vector<method> methods)
{
  struct type *t = arch_composite_type (get_current_arch (), name,
					TYPE_CODE_STRUCT);
  append_composite_type_field (t, "m", builtins ()->builtin_int);
  // Gives the type C++ data of its own, where the method lists are hung at the end. A type that
  // skips this step, like plain_s further down, counts as having none.
  allocate_cplus_struct_type (t);

  // XCNEWVEC returns zeroed memory, so whatever is not set below stays 0.
  fn_fieldlist *lists = XCNEWVEC (fn_fieldlist, methods.size ());
  for (size_t i = 0; i < methods.size (); i++)
    {
      const method &m = methods[i];
      struct type *mtype = alloc_type_copy (t);
      // Slot 0 is always "this", so a method has one parameter, or two when param is given.
      int nparams = m.param != nullptr ? 2 : 1;
      struct field *params = XCNEWVEC (struct field, nparams);
      params[0].set_type (lookup_pointer_type (t));
      // Marks "this" as supplied by the compiler and not written in the source.
      params[0].set_is_artificial (true);
      if (m.param != nullptr)
	params[1].set_type (m.param);
      smash_to_method_type (mtype, t, builtins ()->builtin_void, params,
			    nparams, 0);

      fn_field *f = XCNEWVEC (fn_field, 1);
      f->physname = m.name;
      f->type = mtype;
      f->is_artificial = m.artificial;
      f->is_deleted = m.deleted;
      // Takes an exact match: "moved_s" in class moved_s is a constructor, "~nodtor_s" in nodtor_s
      // is not.
      f->is_constructor = strcmp (m.name, name) == 0;
      // Zero stands for a method that is not virtual. A virtual one gets 2 whatever its place in
      // METHODS, so two of them in one class would share the value.
      f->voffset = m.is_virtual ? 2 : 0;
      lists[i].name = m.name;
      lists[i].length = 1;
      lists[i].fn_fields = f;
    }
  // The count must match the array. As each method has a list to itself, overloads would show up
  // as several lists with the same name, not as one longer list.
  TYPE_NFN_FIELDS (t) = methods.size ();
  TYPE_FN_FIELDLISTS (t) = lists;
  return t;
}

class CpAbiTest : public value_test_base
{
protected:
  // The selected ABI is global and would leak into later tests. It is reset first, while what the
  // base fixture set up still stands.
  void TearDown () override
  {
    execute_command ("set cp-abi auto", 0);
    value_test_base::TearDown ();
  }
};

TEST_F (CpAbiTest, TheRegistryListsAndSelects)
{
  // Without an argument the command lists the choices and changes nothing: the "show" that follows
  // still reports auto.
  EXPECT_EQ (command_output ("set cp-abi"),
	     "The available C++ ABIs are:\n"
	     "  auto          Automatically selected; currently \"gnu-v3\"\n"
	     "  gnu-v2        G++ Version 2 ABI\n"
	     "  gnu-v3        G++ Version 3 ABI\n");
  EXPECT_EQ (command_output ("show cp-abi"),
	     "The currently selected C++ ABI is \"auto\" (currently "
	     "\"gnu-v3\").\n");

  // An unknown name raises an error and leaves the earlier choice alone, which the second "show"
  // confirms.
  EXPECT_EQ (error_of ([] { execute_command ("set cp-abi gnu-v9", 0); }),
	     "Could not find \"gnu-v9\" in ABI list");
  EXPECT_EQ (command_output ("show cp-abi"),
	     "The currently selected C++ ABI is \"auto\" (currently "
	     "\"gnu-v3\").\n");

  // A choice made by name is shown with the ABI's description, where auto shows the ABI it
  // currently stands for.
  execute_command ("set cp-abi gnu-v2", 0);
  EXPECT_EQ (command_output ("show cp-abi"),
	     "The currently selected C++ ABI is \"gnu-v2\" (GNU G++ Version 2 "
	     "ABI).\n");
}

TEST_F (CpAbiTest, MissingOperationsHaveTheirFallbacks)
{
  // This ABI lacks the operations called below, so each call ends in its fallback: an error where
  // no answer is possible, 0 for the trampoline, and true for the properties of passing by
  // reference.
  execute_command ("set cp-abi gnu-v2", 0);
  value *v = value_from_longest (builtins ()->builtin_int, 1);
  struct type *cls = make_class ("fb_s", {});
  vorn_byte bytes[16] = {};

  EXPECT_EQ (error_of ([&] { cplus_typeid (v); }),
	     "VORN cannot find the typeid on this target");
  EXPECT_EQ (error_of ([&] { cplus_typeid_type (get_current_arch ()); }),
	     "VORN cannot find the type for 'typeid' on this target");
  EXPECT_EQ (error_of ([&] { cplus_print_vtable (v); }),
	     "VORN cannot print the vtable on this target");
  EXPECT_EQ (error_of ([&] { cplus_make_method_ptr (cls, bytes, 0, 0); }),
	     "VORN does not support pointers to methods on this target");
  EXPECT_EQ (error_of ([&] { cplus_type_from_type_info (v); }),
	     "VORN cannot find the type from a std::type_info on this "
	     "target");
  EXPECT_EQ (cplus_skip_trampoline (nullptr, 0x1000), 0u);
  language_pass_by_ref_info info = cp_pass_by_reference (cls);
  EXPECT_TRUE (info.trivially_copyable && info.copy_constructible
	       && info.destructible);

  /* A class without C++ data of its own has no run-time type, whatever
     the ABI.  */
  int full = 0, using_enc = 0;
  LONGEST top = 0;
  // Built by hand because make_class would call allocate_cplus_struct_type and so give the type
  // C++ data.
  struct type *plain = arch_composite_type (get_current_arch (), "plain_s",
					    TYPE_CODE_STRUCT);
  append_composite_type_field (plain, "a", builtins ()->builtin_int);
  EXPECT_EQ (value_rtti_type (allocate_value (plain), &full, &top,
			      &using_enc), nullptr);
}

TEST_F (CpAbiTest, OlderAbiNameTests)
{
  execute_command ("set cp-abi gnu-v2", 0);
  struct Case
  {
    const char *name;
    bool ctor, dtor, vtable;
  };
  // "__dt__3foo" and "__vt_foo" begin with the same two underscores as the constructor "__3foo",
  // yet must not pass as constructors. A bare "__" does pass.
  const Case cases[] = {
    { "__3foo", true, false, false },
    { "__ct__3foo", true, false, false },
    { "__Q2", true, false, false },
    { "__", true, false, false },
    { "_$_3foo", false, true, false },
    { "__dt__3foo", false, true, false },
    { "_vt$foo", false, false, true },
    { "_vt.foo", false, false, true },
    { "__vt_foo", false, false, true },
    { "foo", false, false, false },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.name);
      // The comparison with 0 turns any nonzero result into true, so that it can be checked
      // against a bool.
      EXPECT_EQ (is_constructor_name (c.name) != 0, c.ctor);
      EXPECT_EQ (is_destructor_name (c.name) != 0, c.dtor);
      EXPECT_EQ (is_vtable_name (c.name) != 0, c.vtable);
    }
  EXPECT_TRUE (is_operator_name ("operator+"));

  // The same functions now answer by other rules: "_vt$foo" was a table name a moment ago and no
  // longer is, so an answer must not be kept across a change of ABI.
  execute_command ("set cp-abi gnu-v3", 0);
  EXPECT_TRUE (is_vtable_name ("_ZTV1A"));
  EXPECT_FALSE (is_vtable_name ("_vt$foo"));
}

TEST_F (CpAbiTest, MethodPointersHoldAddressOrTableOffset)
{
  struct type *cls = make_class ("mp_s", {});
  // The pointer type is made in steps: the class, a method type whose only parameter is "this",
  // then the pointer to that method type.
  struct type *mtype = alloc_type_copy (cls);
  struct field *params = XCNEWVEC (struct field, 1);
  params[0].set_type (lookup_pointer_type (cls));
  smash_to_method_type (mtype, cls, builtins ()->builtin_void, params, 1, 0);
  struct type *mptr = lookup_methodptr_type (mtype);
  // Two words of 8 bytes: the method, then the adjustment of "this".
  EXPECT_EQ (cplus_method_ptr_size (mtype), 16);

  struct Case
  {
    // For a virtual method this is an index into the table: index 1 gives 1 * 8 = 8, and the
    // virtual mark adds 1, so the first word holds 9. Otherwise it is the address itself, and 0
    // makes the null pointer.
    CORE_ADDR value;
    int is_virtual;
    // The first eight bytes expected, least significant first.
    std::vector<vorn_byte> word0;
    const char *printed;
  };
  const Case cases[] = {
    /* Index 1 of the table: offset 8, marked virtual.  */
    { 1, 1, {9, 0, 0, 0, 0, 0, 0, 0}, "&virtual table offset 8" },
    { 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}, "NULL" },
  };
  for (const Case &c : cases)
    {
      vorn_byte bytes[16];
      // Filled with a nonzero pattern, so that the zeros found in the second word must have been
      // written by cplus_make_method_ptr.
      memset (bytes, 0xaa, sizeof bytes);
      cplus_make_method_ptr (mptr, bytes, c.value, c.is_virtual);
      EXPECT_EQ (std::vector<vorn_byte> (bytes, bytes + 8), c.word0);
      EXPECT_EQ (std::vector<vorn_byte> (bytes + 8, bytes + 16),
		 std::vector<vorn_byte> (8, 0));
      string_file out;
      cplus_print_method_ptr (bytes, mptr, &out);
      EXPECT_EQ (out.string (), c.printed);
    }

  /* A this adjustment follows the method.  */
  vorn_byte adjusted[16] = {9, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
  string_file out;
  cplus_print_method_ptr (adjusted, mptr, &out);
  // The second word is printed as it stands, 8. When it is 0, as in the loop above, the text does
  // not mention it.
  EXPECT_EQ (out.string (), "&virtual table offset 8, this adjustment 8");
}

TEST_F (CpAbiTest, ClassesPassByReferenceByTheirMembers)
{
  struct type *int_type = builtins ()->builtin_int;
  // Made twice, because the constructor's parameter needs a type to refer to before its class
  // exists. The second class starts out with a parameter that refers to the first and is then
  // pointed at itself; otherwise the constructor would seem to take some other class.
  struct type *moved = make_class ("moved_s", {});
  struct type *moved_ref = lookup_rvalue_reference_type (moved);
  moved = make_class ("moved_s", {{"moved_s", moved_ref, false, false,
				    false}});
  /* The move constructor's parameter refers to the class itself.  */
  TYPE_FN_FIELDLIST1 (moved, 0)[0].type->field (1)
    .set_type (lookup_rvalue_reference_type (moved));

  struct type *virt = make_class ("virt_s", {{"f", nullptr, false, false,
					      true}});
  struct type *nodtor = make_class ("nodtor_s", {{"~nodtor_s", nullptr,
						  false, true, false}});
  // Has no methods and no C++ data of its own, so any restriction found must come from the member.
  struct type *holder = arch_composite_type (get_current_arch (), "holder_s",
					     TYPE_CODE_STRUCT);
  append_composite_type_field (holder, "inner", nodtor);

  struct Case
  {
    struct type *type;
    bool trivially_copyable, trivially_copy_constructible, copy_constructible,
      destructible;
  };
  // The columns are separate answers. nodtor_s is trivially copy constructible, since only its
  // destructor is at fault, but not trivially copyable, which takes the destructor into account.
  // moved_s keeps the second column true beside a false third, so a caller that wants to copy has
  // to look at copy_constructible too.
  const Case cases[] = {
    { int_type, true, true, true, true },
    { make_class ("plain_c", {}), true, true, true, true },
    /* A user move constructor and no copy constructor: not copyable.  */
    { moved, false, true, false, true },
    /* A virtual method makes the copy non-trivial.  */
    { virt, false, false, true, true },
    /* A deleted destructor is no trivial one.  */
    { nodtor, false, true, true, false },
    /* A member passes its restrictions on.  */
    { holder, false, true, true, false },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.type->name () != nullptr ? c.type->name () : "int");
      language_pass_by_ref_info info = cp_pass_by_reference (c.type);
      EXPECT_EQ (info.trivially_copyable, c.trivially_copyable);
      EXPECT_EQ (info.trivially_copy_constructible,
		 c.trivially_copy_constructible);
      EXPECT_EQ (info.copy_constructible, c.copy_constructible);
      EXPECT_EQ (info.destructible, c.destructible);
    }
}

} /* namespace */
