// Overload resolution over hand-built classes and symbol tables: the
// champion among a class's methods, data members that shadow methods, the
// errors of a missing or incompatible method with the hint about
// incomplete argument types, C-style functions, and the setting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vorn/symtab_fixture.h"
#include "tests/vorn/value_fixture.h"
#include "vorn/language.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

namespace {

/* One overload of a test class: its physical name, the type of its one
   parameter (none when null) and whether it is static.  */
struct overload
{
  // The same string names the fn_field in make_class and the symbol in define_functions, and that
  // match ties a method to an address. The pointer is stored as it is, so the string has to
  // outlive the class; the literals used here do.
  const char *physname;
  struct type *param;
  bool is_static;
};

// A test that expects an address calls define_functions and make_class with the same overloads,
// then resolve. The language is C++ while a test body runs, whatever it was before.
class OverloadTest : public SymtabFixture
{
protected:
  static void SetUpTestSuite () { ensure_value_test_environment (); }

  void SetUp () override
  {
    SymtabFixture::SetUp ();
    // Read before the switch to C++, so that TearDown can put back what the process had before
    // this test.
    m_saved_language = current_language->la_language;
    set_language (language_cplus);
  }

  void TearDown () override
  {
    // Undoes SetUp in reverse order, with the base fixture last.
    set_language (m_saved_language);
    value_free_to_mark (nullptr);
    SymtabFixture::TearDown ();
  }

  /* A class NAME with an int member "m" and one method list "f" of
     OVERLOADS; each overload's function lives in its own unit block.  */
  struct type *make_class (const char *name,
			   const std::vector<overload> &overloads)
  {
    struct type *t = arch_composite_type (get_current_arch (), name,
					  TYPE_CODE_STRUCT);
    append_composite_type_field (t, "m", builtins ()->builtin_int);
    allocate_cplus_struct_type (t);

    fn_field *fns = XCNEWVEC (fn_field, overloads.size ());
    for (size_t i = 0; i < overloads.size (); i++)
      {
	const overload &o = overloads[i];
	// A non-static overload with a parameter has two, the object pointer and its own; a static one
	// has just its own. The count must agree with the entries filled in below, since it is also
	// passed on as the length of the array.
	int nparams = (o.is_static ? 0 : 1) + (o.param != nullptr ? 1 : 0);
	struct field *params = XCNEWVEC (struct field, nparams);
	int n = 0;
	// The object pointer comes first and is marked artificial, as a C++ compiler describes "this".
	// It pairs with the address that resolve puts in front of the arguments.
	if (!o.is_static)
	  {
	    params[n].set_type (lookup_pointer_type (t));
	    params[n++].set_is_artificial (true);
	  }
	if (o.param != nullptr)
	  params[n++].set_type (o.param);
	// Each overload needs a type object of its own, because smash_to_method_type overwrites the
	// one it is given. The result is a method of T that returns int and takes no variable
	// arguments.
	struct type *mtype = alloc_type_copy (t);
	smash_to_method_type (mtype, t, builtins ()->builtin_int, params,
			      nparams, 0);
	fns[i].physname = o.physname;
	fns[i].type = mtype;
	// Being static is recorded here and not in the method's type, so this mark has to agree with
	// the object pointer left out above.
	fns[i].voffset = o.is_static ? VOFFSET_STATIC : 0;
      }
    // One list holds the overloads in the order given. That order decides which of two equal
    // candidates comes first and so stays the champion.
    fn_fieldlist *list = XCNEW (fn_fieldlist);
    list->name = "f";
    list->length = overloads.size ();
    list->fn_fields = fns;
    TYPE_NFN_FIELDS (t) = 1;
    TYPE_FN_FIELDLISTS (t) = list;
    return t;
  }

  /* Functions named by the physical names of OVERLOADS, the I-th at
     0x1000 + 0x10 * I, in a C++ unit.  */
  void define_functions (const std::vector<overload> &overloads)
  {
    // The unit has room for 256 functions of 16 bytes. The index here is the one in OVERLOADS, so
    // the fourth function covers 0x1030 up to 0x1040.
    test_unit &u = unit ("ov.cc", 0x1000, 0x2000, language_cplus);
    for (size_t i = 0; i < overloads.size (); i++)
      add_function (u, overloads[i].physname, 0x1000 + 0x10 * i,
		    0x1000 + 0x10 * i + 0x10);
  }

  /* An object of TYPE in no memory.  */
  static value *object (struct type *type)
  {
    return allocate_value (type);
  }

  /* Resolve method "f" of OBJ for ARGS (after the object's address);
     the address of the chosen function, or 0 when none has one.  */
  static CORE_ADDR resolve (value *obj, std::vector<value *> args,
			    int *result = nullptr, int *staticp = nullptr)
  {
    // OBJECT makes values without an address, so a null pointer of the right type takes the place
    // of "this". ARGS is a copy, and the caller's vector stays as it was.
    args.insert (args.begin (), value_from_pointer
		   (lookup_pointer_type (value_type (obj)), 0));
    value *valp = nullptr;
    // Neither 0 nor 1, so a caller can tell that the resolver really set it.
    int is_static = -1;
    int r = find_overload_match (args, "f", METHOD, &obj, nullptr, &valp,
				 nullptr, &is_static, 0, EVAL_NORMAL);
    if (result != nullptr)
      *result = r;
    if (staticp != nullptr)
      *staticp = is_static;
    return valp != nullptr ? value_address (valp) : 0;
  }

private:
  enum language m_saved_language = language_c;
};

TEST_F (OverloadTest, TheExactOverloadWins)
{
  const struct builtin_type *b = builtins ();
  const std::vector<overload> methods = {
    { "S::f(int)", b->builtin_int, false },
    { "S::f(double)", b->builtin_double, false },
    /* The same parameter again: the earlier one stays the champion.  */
    { "S::f(int) const", b->builtin_int, false },
  };
  /* Static methods rank their arguments without the object.  */
  const std::vector<overload> statics = {
    { "U::f(char)", b->builtin_char, true },
    { "U::f(double)", b->builtin_double, true },
  };
  // Both classes share one run of addresses: the three methods of S take 0x1000 to 0x1020, and the
  // two of U follow at 0x1030 and 0x1040.
  std::vector<overload> all = methods;
  all.insert (all.end (), statics.begin (), statics.end ());
  define_functions (all);
  struct type *s = make_class ("S", methods);
  struct type *u = make_class ("U", statics);

  struct Case
  {
    struct type *type;
    value *arg;
    CORE_ADDR expected;
    int is_static;
  };
  // Each argument has exactly the type of one overload's parameter. The int case expects 0x1000
  // and not 0x1020, the address of the later overload with the same parameter.
  const Case cases[] = {
    { s, value_from_longest (b->builtin_int, 1), 0x1000, 0 },
    { s, value_from_host_double (b->builtin_double, 1.5), 0x1010, 0 },
    { u, value_from_longest (b->builtin_char, 'c'), 0x1030, 1 },
    { u, value_from_host_double (b->builtin_double, 2.5), 0x1040, 1 },
  };
  for (size_t i = 0; i < ARRAY_SIZE (cases); i++)
    {
      SCOPED_TRACE (i);
      int result = -1, is_static = -1;
      CORE_ADDR addr = 0;
      EXPECT_EQ (error_of ([&] {
		   addr = resolve (object (cases[i].type), { cases[i].arg },
				   &result, &is_static);
		 }), "");
      EXPECT_EQ (addr, cases[i].expected);
      // Zero is the result for a match that needs no conversion.
      EXPECT_EQ (result, 0);
      EXPECT_EQ (is_static, cases[i].is_static);
    }
}

TEST_F (OverloadTest, DebuggingPrintsEveryCandidate)
{
  const struct builtin_type *b = builtins ();
  const std::vector<overload> methods = {
    { "W::f(int)", b->builtin_int, false },
    { "W::f(int) const", b->builtin_int, false },
  };
  define_functions (methods);
  struct type *w = make_class ("W", methods);

  string_file err;
  ui_file *saved = vorn_stderr;
  // The debug output goes to the string just for this one call; both globals are put back before
  // the text is compared, so a failed check leaves them restored.
  vorn_stderr = &err;
  overload_debug = 1;
  resolve (object (w), { value_from_longest (b->builtin_int, 1) });
  overload_debug = 0;
  vorn_stderr = saved;
  // There are two parameters, the object pointer and the int. The first candidate becomes champion
  // 0. The second ranks just as well, which raises the ambiguous flag but leaves the champion at
  // 0.
  EXPECT_EQ (err.string (),
	     "Overloaded method instance W::f(int), # of parms 2\n"
	     "...Badness of length : {0, 0}\n"
	     "...Badness of arg 1 : {0, 0}\n"
	     "...Badness of arg 2 : {0, 0}\n"
	     "Overload resolution champion is 0, ambiguous? 0\n"
	     "Overloaded method instance W::f(int) const, # of parms 2\n"
	     "...Badness of length : {0, 0}\n"
	     "...Badness of arg 1 : {0, 0}\n"
	     "...Badness of arg 2 : {0, 0}\n"
	     "Overload resolution champion is 0, ambiguous? 1\n");
}

TEST_F (OverloadTest, ADataMemberOfTheNameIsTheResult)
{
  struct type *s = make_struct ("D", { { "f", builtins ()->builtin_int } });
  value *obj = value_zero (s, not_lval);
  std::vector<value *> args;
  value *valp = nullptr;
  // Starts at 0 so that the 1 expected below must have been written by the lookup.
  int is_static = 0;
  EXPECT_EQ (find_overload_match (args, "f", METHOD, &obj, nullptr, &valp,
				  nullptr, &is_static, 0, EVAL_NORMAL), 0);
  ASSERT_NE (valp, nullptr);
  EXPECT_EQ (value_type (valp), builtins ()->builtin_int);
  EXPECT_EQ (is_static, 1);
}

TEST_F (OverloadTest, MissingAndIncompatibleMethodsAreErrors)
{
  const struct builtin_type *b = builtins ();
  const std::vector<overload> overloads = {
    { "T::f(int)", b->builtin_int, false },
  };
  define_functions (overloads);
  struct type *t = make_class ("T", overloads);
  struct type *other = make_struct ("other_s", { { "x", b->builtin_int } });

  /* A declared but undefined class.  */
  struct type *opaque = arch_composite_type (get_current_arch (), "opaque_s",
					     TYPE_CODE_STRUCT);
  // The stub flag and zero length make this type incomplete. That is what adds the hint to the
  // second error below, while the complete other_s gives the plain message.
  opaque->set_is_stub (true);
  opaque->set_length (0);

  std::vector<value *> none;
  value *obj = object (t);
  value *valp = nullptr;
  struct Case
  {
    std::vector<value *> args;
    const char *error;
  };
  const Case cases[] = {
    { { value_zero (other, not_lval) },
      "Cannot resolve method T::f to any overloaded instance" },
    { { allocate_value (opaque) },
      "Cannot resolve method T::f to any overloaded instance\n"
      "The type: 'opaque_s' isn't fully known to VORN. Please cast it "
      "directly to the desired typed in the function call." },
  };
  for (size_t i = 0; i < ARRAY_SIZE (cases); i++)
    {
      SCOPED_TRACE (i);
      EXPECT_EQ (error_of ([&] { resolve (object (t), cases[i].args); }),
		 cases[i].error);
    }

  // No method list is called "g", so the lookup fails on the name, and the empty argument list
  // plays no part.
  EXPECT_EQ (error_of ([&] {
	       find_overload_match (none, "g", METHOD, &obj, nullptr, &valp,
				    nullptr, nullptr, 0, EVAL_NORMAL);
	     }),
	     "Couldn't find method T::g");
  // An int has no members to search, so the error is about the object itself and not about "f".
  value *number = value_from_longest (b->builtin_int, 1);
  EXPECT_EQ (error_of ([&] {
	       find_overload_match (none, "f", METHOD, &number, nullptr,
				    &valp, nullptr, nullptr, 0, EVAL_NORMAL);
	     }),
	     "Attempt to extract a component of a value that is not a struct "
	     "or union");
}

TEST_F (OverloadTest, FunctionsByName)
{
  test_unit &u = unit ("fn.c", 0x3000, 0x4000, language_c);
  symbol *c_function = add_function (u, "plain", 0x3000, 0x3010);

  // With NON_METHOD there is no object, so no address is put in front of the arguments.
  std::vector<value *> args = { value_from_longest (builtins ()->builtin_int,
						    1) };
  symbol *symp = nullptr;
  value *valp = nullptr;

  /* A C-style function is taken as it is.  */
  EXPECT_EQ (find_overload_match (args, nullptr, NON_METHOD, nullptr,
				  c_function, &valp, &symp, nullptr, 0,
				  EVAL_NORMAL), 0);
  EXPECT_EQ (symp, c_function);

  /* No name and no symbol: nothing to choose.  */
  symp = c_function;
  EXPECT_EQ (find_overload_match (args, nullptr, NON_METHOD, nullptr,
				  nullptr, &valp, &symp, nullptr, 0,
				  EVAL_NORMAL), 0);
  // The variable held c_function before the call, so null here shows that the output was cleared
  // and not just left alone.
  EXPECT_EQ (symp, nullptr);

  // A name without any symbol is an error, unlike the call above with neither name nor symbol,
  // which returns quietly.
  EXPECT_EQ (error_of ([&] {
	       find_overload_match (args, "nosuch_fn", NON_METHOD, nullptr,
				    nullptr, &valp, &symp, nullptr, 0,
				    EVAL_NORMAL);
	     }),
	     "No symbol \"nosuch_fn\" in current context.");
}

TEST_F (OverloadTest, TheSettingShowsItsState)
{
  EXPECT_EQ (command_output ("show overload-resolution"),
	     "Overload resolution in evaluating C++ functions is on.\n");
  execute_command ("set overload-resolution off", 0);
  EXPECT_EQ (command_output ("show overload-resolution"),
	     "Overload resolution in evaluating C++ functions is off.\n");
  // The setting is global to the process, so it goes back to the "on" that the first check
  // expects.
  execute_command ("set overload-resolution on", 0);
}

} /* namespace */
