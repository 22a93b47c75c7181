// Typed values and their contents, the built-in and array types,
// convenience variables and convenience functions.

#include "vorn/value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/command.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/test_errors.h"

void _initialize_values ();

namespace {

const struct builtin_type *
builtins ()
{
  return builtin_type (get_current_arch ());
}

class ValueTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite () { _initialize_values (); }

  void TearDown () override { value_free_to_mark (nullptr); }
};

TEST_F (ValueTest, IntegersArePackedInTheirTypesLength)
{
  struct Case
  {
    struct type *type;
    LONGEST num;
    std::vector<vorn_byte> bytes;
    LONGEST as_long;
  };
  const struct builtin_type *b = builtins ();
  const Case cases[] = {
    { b->builtin_int, -1, { 0xff, 0xff, 0xff, 0xff }, -1 },
    { b->builtin_unsigned_int, -1, { 0xff, 0xff, 0xff, 0xff }, 0xffffffff },
    { b->builtin_int, 0x123456789, { 0x89, 0x67, 0x45, 0x23 }, 0x23456789 },
    { b->builtin_char, 200, { 200 }, -56 },
    { b->builtin_long, -2, { 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff },
      -2 },
    { b->builtin_unsigned_long, 0x0102030405060708,
      { 8, 7, 6, 5, 4, 3, 2, 1 }, 0x0102030405060708 },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (std::string (c.type->name ()) + " "
		    + std::to_string (c.num));
      value *v = value_from_longest (c.type, c.num);
      EXPECT_EQ (value_type (v), c.type);
      EXPECT_EQ (VALUE_LVAL (v), not_lval);
      vorn::array_view<const vorn_byte> contents = value_contents (v);
      EXPECT_EQ (std::vector<vorn_byte> (contents.begin (), contents.end ()),
		 c.bytes);
      EXPECT_EQ (value_as_long (v), c.as_long);
      EXPECT_EQ (value_logical_not (v), c.as_long == 0);
    }
}

TEST_F (ValueTest, CStringsAreCharArraysWithoutATerminatingZero)
{
  struct type *char_type = builtins ()->builtin_char;

  value *v = value_cstring ("abc", 3, char_type);
  struct type *t = value_type (v);
  EXPECT_EQ (t->code (), TYPE_CODE_ARRAY);
  EXPECT_EQ (t->target_type (), char_type);
  EXPECT_EQ (t->length (), 3u);
  EXPECT_EQ (t->bounds ()->low.const_val (), 0);
  EXPECT_EQ (t->bounds ()->high.const_val (), 2);
  EXPECT_EQ (std::string ((const char *) value_contents (v).data (), 3),
	     "abc");

  /* The bounds follow the length.  */
  EXPECT_EQ (value_type (value_cstring ("xy", 2, char_type))
	       ->bounds ()->high.const_val (), 1);

  value *empty = value_cstring ("", 0, char_type);
  EXPECT_EQ (value_type (empty)->length (), 0u);
  EXPECT_EQ (value_contents (empty).size (), 0u);
}

TEST_F (ValueTest, ValuesWithoutAnIntegerOrATruth)
{
  struct Case
  {
    value *(*make) ();
    const char *as_long_error;
    const char *logical_not_error;
  };
  static const Case cases[] = {
    { [] { return value_cstring ("ab", 2, builtins ()->builtin_char); },
      "Value can't be converted to integer.",
      "evaluation of this expression requires the target program to be "
      "active" },
    { [] { return allocate_value (builtins ()->builtin_void); },
      "Value can't be converted to integer.",
      "Argument to arithmetic operation not a number or boolean." },
  };

  for (const Case &c : cases)
    {
      value *v = c.make ();
      EXPECT_EQ (error_of ([&] { value_as_long (v); }), c.as_long_error);
      EXPECT_EQ (error_of ([&] { value_logical_not (v); }),
		 c.logical_not_error);
    }
}

TEST_F (ValueTest, MarkFreesOnlyLaterValues)
{
  value *kept = value_from_longest (builtins ()->builtin_int, 1);
  {
    scoped_value_mark mark;
    value_from_longest (builtins ()->builtin_int, 2);
    value_from_longest (builtins ()->builtin_int, 3);
  }
  EXPECT_EQ (value_mark (), kept);
}

TEST_F (ValueTest, ConvenienceVariablesKeepACopyOfTheirValue)
{
  internalvar *var = create_internalvar ("tst_copy");
  LONGEST l;

  /* Void at first.  */
  value *v = value_of_internalvar (get_current_arch (), var);
  EXPECT_EQ (value_type (v)->code (), TYPE_CODE_VOID);
  EXPECT_EQ (VALUE_LVAL (v), lval_internalvar);
  EXPECT_EQ (VALUE_INTERNALVAR (v), var);
  EXPECT_FALSE (get_internalvar_integer (var, &l));

  /* The stored copy outlives the temporaries it was made from.  */
  set_internalvar (var, value_from_longest (builtins ()->builtin_unsigned_int,
					    42));
  value_free_to_mark (nullptr);
  ASSERT_TRUE (get_internalvar_integer (var, &l));
  EXPECT_EQ (l, 42);
  v = value_of_internalvar (get_current_arch (), var);
  EXPECT_EQ (value_type (v), builtins ()->builtin_unsigned_int);
  EXPECT_EQ (value_as_long (v), 42);
  EXPECT_EQ (VALUE_LVAL (v), lval_internalvar);

  /* A string is a value, but not an integer.  */
  set_internalvar (var, value_cstring ("ab", 2, builtins ()->builtin_char));
  EXPECT_FALSE (get_internalvar_integer (var, &l));
  v = value_of_internalvar (get_current_arch (), var);
  EXPECT_EQ (std::string ((const char *) value_contents (v).data (), 2),
	     "ab");

  set_internalvar_integer (var, -7);
  ASSERT_TRUE (get_internalvar_integer (var, &l));
  EXPECT_EQ (l, -7);
  EXPECT_EQ (value_type (value_of_internalvar (get_current_arch (), var)),
	     builtins ()->builtin_int);

  set_internalvar (var, allocate_value (builtins ()->builtin_void));
  EXPECT_FALSE (get_internalvar_integer (var, &l));

  set_internalvar_integer (var, 1);
  clear_internalvar (var);
  EXPECT_FALSE (get_internalvar_integer (var, &l));
  EXPECT_EQ (lookup_internalvar ("tst_copy"), var);
  EXPECT_STREQ (internalvar_name (var), "tst_copy");
}

/* What the test function was called with.  */
struct call_record
{
  int calls = 0;
  int argc = -1;
  std::vector<LONGEST> args;
};

value *
tst_function (vornarch *arch, const language_defn *language, void *cookie,
	      int argc, value **argv)
{
  call_record *record = (call_record *) cookie;
  record->calls++;
  record->argc = argc;
  record->args.clear ();
  for (int i = 0; i < argc; i++)
    record->args.push_back (value_as_long (argv[i]));
  return value_from_longest (builtin_type (arch)->builtin_int, argc * 10);
}

TEST_F (ValueTest, ConvenienceFunctionsAreCalledWithTheirCookie)
{
  static call_record record;
  add_internal_function ("tst_fn", "Test function.\nMore help.",
			 tst_function, &record);

  internalvar *var = lookup_internalvar ("tst_fn");
  value *fn = value_of_internalvar (get_current_arch (), var);
  EXPECT_EQ (value_type (fn)->code (), TYPE_CODE_INTERNAL_FUNCTION);
  EXPECT_STREQ (value_internal_function_name (fn), "tst_fn");

  value *args[] = { value_from_longest (builtins ()->builtin_int, 5),
		    value_from_longest (builtins ()->builtin_char, 'a') };
  value *result = call_internal_function (get_current_arch (), nullptr, fn,
					  2, args);
  EXPECT_EQ (value_as_long (result), 20);
  EXPECT_EQ (record.argc, 2);
  EXPECT_EQ (record.args, (std::vector<LONGEST> { 5, 'a' }));

  /* The function's own variable cannot be overwritten; a copy can.  */
  EXPECT_EQ (error_of ([&] {
      set_internalvar (var, value_from_longest (builtins ()->builtin_int, 1));
    }), "Cannot overwrite convenience function tst_fn");
  internalvar *alias = create_internalvar ("tst_alias");
  set_internalvar (alias, fn);
  value *alias_fn = value_of_internalvar (get_current_arch (), alias);
  EXPECT_STREQ (value_internal_function_name (alias_fn), "tst_fn");
  call_internal_function (get_current_arch (), nullptr, alias_fn, 0, nullptr);
  EXPECT_EQ (record.argc, 0);
  EXPECT_EQ (record.calls, 2);
  set_internalvar_integer (alias, 3);

  /* The help text is that of "function tst_fn".  */
  const char *line = "function tst_fn";
  cmd_list_element *c = lookup_cmd (&line, cmdlist, "", nullptr, 0, 0);
  EXPECT_STREQ (c->doc, "Test function.\nMore help.");
}

} /* namespace */
