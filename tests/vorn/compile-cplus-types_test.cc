// The traced C++ operation table of the compiler plug-in, over a fake
// table: every argument printed the way its parameter type says, the
// result after it, the labelled calls, and plain forwarding with tracing
// off.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vorn/compile/compile-cplus.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"

namespace {

/* What the fake operations saw last.  */
const trell_vbase_array *seen_bases;
std::string seen_name;

int
fake_push_namespace (trell_cp_context *, const char *name)
{
  seen_name = name == nullptr ? "(null)" : name;
  return 1;
}

int
fake_pop_binding_level (trell_cp_context *)
{
  return 1;
}

trell_decl
fake_build_decl (trell_cp_context *, const char *name,
		 enum trell_cp_symbol_kind, trell_type, const char *,
		 trell_address, const char *, unsigned int)
{
  seen_name = name;
  return 7;
}

trell_type
fake_start_class_type (trell_cp_context *, trell_decl,
		       const trell_vbase_array *bases, const char *,
		       unsigned int)
{
  seen_bases = bases;
  return 8;
}

trell_expr
fake_build_dependent_expr (trell_cp_context *, trell_decl,
			   enum trell_cp_symbol_kind, const char *,
			   trell_type, const trell_cp_template_args *)
{
  return 9;
}

trell_type
fake_get_nullptr_type (trell_cp_context *)
{
  return 2;
}

int
fake_add_static_assert (trell_cp_context *, trell_expr, const char *,
			const char *, unsigned int)
{
  return 1;
}

trell_cp_context *
fake_context ()
{
  static trell_cp_fe_vtable ops = [] {
    trell_cp_fe_vtable o {};
    o.push_namespace = fake_push_namespace;
    o.pop_binding_level = fake_pop_binding_level;
    o.build_decl = fake_build_decl;
    o.start_class_type = fake_start_class_type;
    o.build_dependent_expr = fake_build_dependent_expr;
    o.get_nullptr_type = fake_get_nullptr_type;
    o.add_static_assert = fake_add_static_assert;
    return o;
  } ();
  static trell_cp_context context { {}, &ops };
  return &context;
}

/* The debug log of CALL with type tracing on or off, and its result.  */
std::string
traced (bool tracing, const std::function<ULONGEST ()> &call,
	ULONGEST *result)
{
  string_file log;
  scoped_restore restore_stdlog
    = make_scoped_restore (current_ui_vorn_stdlog_ptr (), (ui_file *) &log);
  scoped_restore restore_debug
    = make_scoped_restore (&debug_compile_cplus_types, tracing);
  *result = call ();
  return log.string ();
}

TEST (CompileCplusTypes, EveryOperationIsTracedWithItsArgumentsAndResult)
{
  trell_cp_plugin plugin (fake_context ());
  trell_vbase_array bases { 0, nullptr, nullptr };
  trell_cp_template_args targs { 0, nullptr, nullptr };

  struct Case
  {
    std::function<ULONGEST ()> call;
    const char *log;
    ULONGEST result;
  } cases[] = {
    /* A null name reaches the plug-in as null and prints as NULL.  */
    { [&] { return plugin.push_namespace (nullptr); },
      "push_namespace NULL : 1 \n", 1 },
    { [&] { return plugin.get_nullptr_type (); },
      "get_nullptr_type : 2 \n", 2 },
    /* Kinds print as numbers, records as their blank only.  */
    { [&] {
	return plugin.build_dependent_expr
	  (3, (enum trell_cp_symbol_kind) (TRELL_CP_SYMBOL_FUNCTION
					   | TRELL_CP_ACCESS_PUBLIC),
	   "f", 5, &targs);
      },
      "build_dependent_expr 3 32 f 5  : 9 \n", 9 },
    { [&] { return plugin.add_static_assert (4, "msg", "f.cc", 12); },
      "add_static_assert 4 msg f.cc 12 : 1 \n", 1 },
    { [&] {
	return plugin.build_decl ("A",
				  TRELL_CP_SYMBOL_CLASS, 0, nullptr, 0,
				  nullptr, 0);
      },
      "build_decl A 4 0 NULL 0 NULL 0 : 7 \n", 7 },
    /* The labelled calls print their label first.  */
    { [&] {
	return plugin.build_decl ("struct", "B", TRELL_CP_SYMBOL_CLASS, 0,
				  nullptr, 0, nullptr, 0);
      },
      "<struct> build_decl B 4 0 NULL 0 NULL 0 : 7 \n", 7 },
    { [&] { return plugin.start_class_type ("B", 7, &bases, nullptr, 0); },
      "<B> start_class_type 7  NULL 0 : 8 \n", 8 },
    { [&] { return plugin.pop_binding_level (""); },
      "<> pop_binding_level : 1 \n", 1 },
  };

  for (const Case &c : cases)
    {
      ULONGEST result;
      EXPECT_EQ (traced (true, c.call, &result), c.log);
      EXPECT_EQ (result, c.result) << c.log;

      /* Without tracing the same call only forwards.  */
      EXPECT_EQ (traced (false, c.call, &result), "") << c.log;
      EXPECT_EQ (result, c.result) << c.log;
    }

  EXPECT_EQ (seen_bases, &bases);
  EXPECT_EQ (seen_name, "B");
}

}  // namespace
