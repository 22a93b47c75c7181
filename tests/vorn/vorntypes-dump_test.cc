// Copying object-file types onto their architecture, and the raw type
// dump.

#include <gtest/gtest.h>

#include <regex>

#include "vorn/arch-utils.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/symtab_fixture.h"
#include "tests/vorn/test_console.h"

void _initialize_cli_interp ();

namespace {

class DumpTest : public SymtabFixture
{
protected:
  static void SetUpTestSuite () { _initialize_cli_interp (); }

  void SetUp () override
  {
    SymtabFixture::SetUp ();
    m_in = tmpfile ();
    m_out = tmpfile ();
    m_err = tmpfile ();
    install_test_console (m_in, m_out, m_err);
  }

  void TearDown () override
  {
    current_ui = main_ui = nullptr;
    fclose (m_in);
    fclose (m_out);
    fclose (m_err);
    SymtabFixture::TearDown ();
  }

  /* The dump of TYPE with host addresses replaced.  */
  std::string dump (struct type *type)
  {
    recursive_dump_type (type, 0);
    vorn_stdout->flush ();
    return std::regex_replace (take_stream (m_out),
			       std::regex ("0x[0-9a-f]{6,}"), "ADDR");
  }

  /* A structure "node" of OBJ with an int and a pointer to itself.  */
  struct type *list_node (objfile *obj)
  {
    struct type *t = init_type (obj, TYPE_CODE_STRUCT, 16 * 8, "node");
    t->alloc_fields (2);
    t->field (0).set_name ("value");
    t->field (0).set_type (objfile_type (obj)->builtin_int);
    t->field (0).set_loc_bitpos (0);
    t->field (1).set_name ("next");
    t->field (1).set_type (lookup_pointer_type (t));
    t->field (1).set_loc_bitpos (64);
    return t;
  }

  FILE *m_in, *m_out, *m_err;
};

TEST_F (DumpTest, CopiesReachEverythingOnce)
{
  struct type *node = list_node (m_objfile);
  htab_up table = create_copied_types_hash ();
  struct type *copy = copy_type_recursive (node, table.get ());

  EXPECT_FALSE (copy->is_objfile_owned ());
  EXPECT_STREQ (copy->name (), "node");
  EXPECT_NE (copy->name (), node->name ());
  ASSERT_EQ (copy->num_fields (), 2);
  EXPECT_EQ (copy->field (1).loc_bitpos (), 64);
  struct type *next = copy->field (1).type ();
  EXPECT_EQ (next->code (), TYPE_CODE_PTR);
  EXPECT_FALSE (next->is_objfile_owned ());
  /* The copied pointer points back at the copy, not at the object
     file's record.  */
  EXPECT_EQ (next->target_type (), copy);
  EXPECT_FALSE (copy->field (0).type ()->is_objfile_owned ());
  EXPECT_EQ (copy->field (0).type ()->bit_size (), 32);

  /* The same table gives the same copy; another table another one.  */
  EXPECT_EQ (copy_type_recursive (node, table.get ()), copy);
  htab_up table2 = create_copied_types_hash ();
  EXPECT_NE (copy_type_recursive (node, table2.get ()), copy);

  /* Architecture types are their own copies.  */
  struct type *int_type = builtin_type (get_current_arch ())->builtin_int;
  EXPECT_EQ (copy_type_recursive (int_type, table.get ()), int_type);

  /* A class loses its C++ record but keeps its members.  */
  struct type *cls = init_type (m_objfile, TYPE_CODE_STRUCT, 8 * 8, "C");
  allocate_cplus_struct_type (cls);
  cls->alloc_fields (1);
  cls->field (0).set_name ("m");
  cls->field (0).set_type (objfile_type (m_objfile)->builtin_long);
  cls->field (0).set_loc_bitpos (0);
  TYPE_N_BASECLASSES (cls) = 0;
  set_type_vptr_fieldno (cls, 0);
  struct type *cls_copy = copy_type_recursive (cls, table.get ());
  EXPECT_FALSE (HAVE_CPLUS_STRUCT (cls_copy));
  EXPECT_EQ (cls_copy->num_fields (), 1);

  /* A range has bounds of its own.  */
  struct type *range = create_static_range_type
    (nullptr, objfile_type (m_objfile)->builtin_int, 2, 7);
  struct type *range_copy = copy_type_recursive (range, table.get ());
  EXPECT_NE (range_copy->bounds (), range->bounds ());
  EXPECT_EQ (range_copy->bounds ()->high.const_val (), 7);
}

TEST_F (DumpTest, SeenTypesPrintOnce)
{
  std::string text = dump (list_node (m_objfile));
  /* The node, then its member types; the pointer's target is the node
     again, named only.  */
  EXPECT_NE (text.find ("type node ADDR\nname 'node' (ADDR)\n"
			"code 0x3 (TYPE_CODE_STRUCT)\nlength 16\n"),
	     std::string::npos) << text;
  EXPECT_NE (text.find ("nfields 2 ADDR\n"), std::string::npos) << text;
  EXPECT_NE (text.find ("  [1] bitpos 64 bitsize 0 type ADDR name 'next'"),
	     std::string::npos) << text;
  EXPECT_NE (text.find ("      type node ADDR <same as already seen type>\n"),
	     std::string::npos) << text;
  EXPECT_EQ (text.find ("<same as already seen type>"),
	     text.rfind ("<same as already seen type>"));
}

TEST_F (DumpTest, FlagsBitSizesAndStaticMembers)
{
  const struct objfile_type *ot = objfile_type (m_objfile);

  /* A 32-bit int has no bit-size line; 3 bits in a byte have one.  */
  std::string plain = dump (ot->builtin_int);
  EXPECT_EQ (plain.find ("bit size"), std::string::npos);
  EXPECT_NE (plain.find ("flags\n"), std::string::npos) << plain;
  struct type *narrow = init_integer_type (m_objfile, 8, 1, "narrow");
  TYPE_MAIN_TYPE (narrow)->type_specific.int_stuff.bit_size = 3;
  EXPECT_NE (dump (narrow).find (" bit size = 3, bit offset = 0\n"),
	     std::string::npos);

  struct type *cv = make_cv_type (1, 1, ot->builtin_unsigned_int, nullptr);
  EXPECT_NE (dump (cv).find ("instance_flags 0x3 TYPE_CONST TYPE_VOLATILE\n"
			     "flags TYPE_UNSIGNED\n"),
	     std::string::npos);

  /* Static members print how they are located, and the dump goes on.  */
  struct type *s = init_type (m_objfile, TYPE_CODE_STRUCT, 4 * 8, "S");
  s->alloc_fields (3);
  s->field (0).set_name ("counter");
  s->field (0).set_type (ot->builtin_int);
  s->field (0).set_loc_physname ("S::counter");
  s->field (1).set_name ("table");
  s->field (1).set_type (ot->builtin_int);
  s->field (1).set_loc_physaddr (0x4010);
  s->field (2).set_name ("x");
  s->field (2).set_type (ot->builtin_int);
  s->field (2).set_loc_bitpos (0);
  std::string text = dump (s);
  EXPECT_NE (text.find ("  [0] physname S::counter bitsize 0 type ADDR "
			"name 'counter'"), std::string::npos) << text;
  EXPECT_NE (text.find ("  [1] physaddr 0x4010 bitsize 0 type ADDR "
			"name 'table'"), std::string::npos) << text;
  EXPECT_NE (text.find ("  [2] bitpos 0 bitsize 0 type ADDR name 'x'"),
	     std::string::npos) << text;

  /* A range prints its bounds, a float its format.  */
  struct type *range = create_static_range_type (nullptr, ot->builtin_int,
						 -1, 5);
  EXPECT_NE (dump (range).find ("low -1  high 5\n"), std::string::npos);
  EXPECT_NE (dump (ot->builtin_double)
	       .find ("floatformat floatformat_ieee_double_little\n"),
	     std::string::npos);
}

} // namespace
