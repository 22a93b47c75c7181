// Target descriptions in use: the search of the current inferior's
// description (file, target XML, target hook), "set tdesc filename", and
// architectures whose registers come from a description: numbering, gaps,
// names, remote numbers, groups and types.

#include "vorn/target-descriptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "vorn/arch-utils.h"
#include "vorn/inferior.h"
#include "vorn/main.h"
#include "vorn/process-stratum-target.h"
#include "vorn/reggroups.h"
#include "vorn/top.h"
#include "vorn/vorntypes.h"
#include "vorn/xml-tdesc.h"
#include "tests/vorn/command_output.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vorn/test_arch.h"
#include "tests/vorn/test_errors.h"

void _initialize_printcmd ();
void _initialize_target_descriptions ();
void _initialize_infcmd ();

namespace {

const char *const description
  = "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE target SYSTEM \"vorn-target.dtd\">\n"
    "<target>\n"
    "  <feature name=\"org.test.core\">\n"
    "    <flags id=\"fl\" size=\"4\">\n"
    "      <field name=\"Z\" start=\"6\" end=\"6\"/>\n"
    "    </flags>\n"
    "    <vector id=\"v4\" type=\"int32\" count=\"4\"/>\n"
    "    <union id=\"vu\">\n"
    "      <field name=\"a\" type=\"v4\"/>\n"
    "      <field name=\"b\" type=\"v4\"/>\n"
    "    </union>\n"
    "    <reg name=\"PC\" bitsize=\"64\" type=\"code_ptr\" regnum=\"10\"/>\n"
    "    <reg name=\"r8\" bitsize=\"8\" group=\"special\"/>\n"
    "    <reg name=\"r64\" bitsize=\"64\" save-restore=\"no\"/>\n"
    "    <reg name=\"r24\" bitsize=\"24\" group=\"special\"/>\n"
    "    <reg name=\"flags\" bitsize=\"32\" type=\"fl\"/>\n"
    "    <reg name=\"vec\" bitsize=\"128\" type=\"vu\"/>\n"
    "    <reg name=\"f32\" bitsize=\"32\" type=\"float\"/>\n"
    "  </feature>\n"
    "</target>\n";

class TargetDescriptionsTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    static bool initialized = false;
    symbol_test_env ();
    if (!initialized)
      {
	_initialize_printcmd ();
	_initialize_infcmd ();
	_initialize_target_descriptions ();
      }
    initialized = true;
  }

  void SetUp () override
  {
    batch_flag = 1;
    console = &symbol_test_env ();
    console->take_stderr ();
  }

  void TearDown () override
  {
    run ("unset tdesc filename");
    current_inferior ()->pop_all_targets ();
    target_clear_description ();
  }

  std::string run (const char *command)
  {
    return command_output (command) + console->take_stderr ();
  }

  symbol_test_console *console;
};

/* An architecture whose registers come from DESCRIPTION: the early data
   numbers "pc" as 0 and "sp" (absent) as 1.  */

const struct target_desc *the_description;

vornarch *
described_arch ()
{
  static vornarch *arch = test_arch::make ([] (vornarch *a)
    {
      the_description = string_read_description_xml (description);
      ASSERT_NE (the_description, nullptr);
      const tdesc_feature *feature = tdesc_find_feature (the_description,
							 "org.test.core");
      tdesc_arch_data_up early = tdesc_data_alloc ();
      EXPECT_EQ (tdesc_numbered_register (feature, early.get (), 0, "pc"),
		 1);
      EXPECT_EQ (tdesc_numbered_register (feature, early.get (), 1, "sp"),
		 0);
      EXPECT_FALSE (tdesc_found_register (early.get (), 1));
      EXPECT_TRUE (tdesc_found_register (early.get (), 0));
      EXPECT_EQ (tdesc_register_bitsize (feature, "r24"), 24);
      set_vornarch_num_regs (a, 2);
      tdesc_use_registers (a, the_description, std::move (early));
    });
  return arch;
}

TEST_F (TargetDescriptionsTest, RegistersAreNumberedNamedAndTyped)
{
  vornarch *arch = described_arch ();
  ASSERT_EQ (vornarch_num_regs (arch), 8);

  struct Case
  {
    int regnum;
    const char *name;
    int remote;
    int size;
    const char *type_name;
  };
  static const Case cases[] = {
    /* The test machine's pointers and longs are 32 bits wide.  */
    { 0, "PC", 10, 4, nullptr },
    /* The gap the architecture left: unnamed, of no size.  */
    { 1, "", -1, 0, nullptr },
    { 2, "r8", 11, 1, "char" },
    { 3, "r64", 12, 8, "long long" },
    { 4, "r24", 13, 4, "long" },
    { 5, "flags", 14, 4, "fl" },
    { 6, "vec", 15, 16, "vu" },
    { 7, "f32", 16, 4, "float" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.regnum);
      EXPECT_STREQ (vornarch_register_name (arch, c.regnum), c.name);
      EXPECT_EQ (vornarch_remote_register_number (arch, c.regnum), c.remote);
      struct type *t = tdesc_register_type (arch, c.regnum);
      EXPECT_EQ (t->length (), (ULONGEST) c.size);
      if (c.type_name != nullptr)
	{
	  EXPECT_STREQ (t->name (), c.type_name);
	}
    }
  EXPECT_EQ (console->take_stderr (),
	     "warning: Register \"r24\" has an unsupported size (24 bits)\n");

  /* A union of vectors is a vector, and a type is made once per name.  */
  EXPECT_TRUE (tdesc_register_type (arch, 6)->is_vector ());
  EXPECT_EQ (tdesc_find_type (arch, "vu"), tdesc_register_type (arch, 6));
  EXPECT_EQ (tdesc_find_type (arch, "nosuch"), nullptr);

  /* The description's groups, the save and restore flags, and a user
     group made for "special".  */
  const reggroup *special = reggroup_find (arch, "special");
  ASSERT_NE (special, nullptr);
  EXPECT_EQ (tdesc_register_in_reggroup_p (arch, 2, special), 1);
  EXPECT_EQ (tdesc_register_in_reggroup_p (arch, 3, special), -1);
  EXPECT_EQ (tdesc_register_in_reggroup_p (arch, 3, save_reggroup), 0);
  EXPECT_EQ (tdesc_register_in_reggroup_p (arch, 2, restore_reggroup), 1);
  EXPECT_EQ (tdesc_register_in_reggroup_p (arch, 1, save_reggroup), -1);
}

/* A process target that offers DOC as "target.xml" and HOOK through its
   own operation.  */
class described_target final : public process_stratum_target
{
public:
  const target_info &info () const override
  {
    static const target_info i = { "described", "Described target", "" };
    return i;
  }

  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override
  {
    if (object != TARGET_OBJECT_AVAILABLE_FEATURES || doc.empty ()
	|| annex == nullptr || strcmp (annex, "target.xml") != 0)
      return TARGET_XFER_E_IO;
    if (offset >= doc.size ())
      return TARGET_XFER_EOF;
    *xfered_len = std::min<ULONGEST> (len, doc.size () - offset);
    memcpy (readbuf, doc.data () + offset, *xfered_len);
    return TARGET_XFER_OK;
  }

  const struct target_desc *read_description () override
  {
    hook_calls++;
    return hook;
  }

  std::string doc;
  const struct target_desc *hook = nullptr;
  int hook_calls = 0;
};

const char *const plain
  = "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE target SYSTEM \"vorn-target.dtd\">\n"
    "<target><architecture>i386:x86-64</architecture></target>\n";

TEST_F (TargetDescriptionsTest, TheSearchTriesFileTargetXmlAndHookInTurn)
{
  EXPECT_EQ (run ("show tdesc filename"),
	     "The target description will be read from the target.\n");
  EXPECT_EQ (run ("maint print xml-tdesc"),
	     "error: There is no target description to print.");

  described_target target;
  current_inferior ()->push_target (&target);
  target_desc_up built = allocate_target_description ();
  set_tdesc_architecture (built.get (), "i386:x86-64");
  target.hook = built.get ();

  /* An unreadable file falls through to the target's own hook.  */
  EXPECT_EQ (run ("set tdesc filename /nonexistent/t.xml"),
	     "warning: Could not open \"/nonexistent/t.xml\"\n");
  EXPECT_EQ (target_current_description (), built.get ());
  EXPECT_EQ (target.hook_calls, 1);

  /* A second search does nothing until the description is cleared.  */
  target_find_description ();
  EXPECT_EQ (target.hook_calls, 1);

  /* The target's XML comes before its hook.  */
  target.doc = plain;
  target_clear_description ();
  EXPECT_EQ (target_current_description (), nullptr);
  target_find_description ();
  EXPECT_EQ (console->take_stderr (),
	     "warning: Could not open \"/nonexistent/t.xml\"\n");
  const target_desc *from_xml = target_current_description ();
  ASSERT_NE (from_xml, nullptr);
  EXPECT_NE (from_xml, built.get ());
  EXPECT_EQ (target.hook_calls, 1);

  /* The user's file comes first; a description the architecture cannot
     take (x86 wants its core feature) is reported.  */
  std::string path = "/tmp/vorn-tdesc-select-" + std::to_string (getpid ())
		     + ".xml";
  std::ofstream (path) << description;
  EXPECT_EQ (run (("set tdesc filename " + path).c_str ()),
	     "warning: Architecture rejected target-supplied description\n");
  EXPECT_EQ (run ("show tdesc filename"),
	     "The target description will be read from \"" + path + "\".\n");
  EXPECT_NE (run ("maint print xml-tdesc").find ("<reg name=\"r24\""),
	     std::string::npos);
  unlink (path.c_str ());

  EXPECT_EQ (run ("unset tdesc filename"), "");
  EXPECT_EQ (target_current_description (), from_xml);
  EXPECT_EQ (run ("maint check xml-descriptions"),
	     "error: Missing dir name");
  EXPECT_EQ (run ("maint check xml-descriptions /tmp"),
	     "Tested 0 XML files, 0 failed\n");

  target_clear_description ();
  current_inferior ()->pop_all_targets ();
}

} // namespace
