/* Maintenance settings that exercise the settings framework: one setting
   of each of the twelve kinds under "maintenance set test-settings".  */

#include "vorn/defs.h"

#include <string>

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"

// Registers a family of dummy settings, each backed by a file-level static variable that nothing
// else here reads, so changing one has no effect beyond what its show command prints. The
// initializer first creates the set and show prefixes, then hangs every setting on the two lists
// below, which tie the prefixes to their subcommands. The variables have static storage because
// the registered commands keep using their addresses after the initializer returns.
static cmd_list_element *maintenance_set_test_settings_list;
static cmd_list_element *maintenance_show_test_settings_list;

static bool maintenance_test_settings_boolean;

// Needs an explicit start value, unlike the plain numbers and the boolean, which static storage
// sets to zero and false.
static enum auto_boolean maintenance_test_settings_auto_boolean
  = AUTO_BOOLEAN_AUTO;

static unsigned int maintenance_test_settings_uinteger;

static int maintenance_test_settings_integer;

static int maintenance_test_settings_zinteger;

static unsigned int maintenance_test_settings_zuinteger;

static int maintenance_test_settings_zuinteger_unlimited;

static std::string maintenance_test_settings_string;

static std::string maintenance_test_settings_string_noescape;

static std::string maintenance_test_settings_optional_filename;

static std::string maintenance_test_settings_filename;

// The array is registered without a count, so the closing nullptr is what marks its end; new
// values go before it.
static const char *const maintenance_test_settings_enums[] = {
  "xxx", "yyy", "zzz", nullptr
};

// Points at an element of the array rather than at a separate copy of the text; the setting starts
// as "xxx".
static const char *maintenance_test_settings_enum
  = maintenance_test_settings_enums[0];

/* Showing one setting prints only its value.  */

static void
maintenance_show_test_settings_value_cmd (ui_file *file, int from_tty,
					  cmd_list_element *c,
					  const char *value)
{
  // The value arrives already formatted as text, so this one callback can serve settings of every
  // type.
  vorn_printf (file, "%s\n", value);
}

void _initialize_maint_test_settings ();
void
_initialize_maint_test_settings ()
{
  // Gives this setting a non-empty value from the start, while the other std::string settings
  // begin empty.
  maintenance_test_settings_filename = "/foo/bar";

  add_setshow_prefix_cmd ("test-settings", class_maintenance,
			  "Set VORN internal variables used for set/show "
			  "command infrastructure testing.",
			  "Show VORN internal variables used for set/show "
			  "command infrastructure testing.",
			  &maintenance_set_test_settings_list,
			  &maintenance_show_test_settings_list,
			  &maintenance_set_cmdlist, &maintenance_show_cmdlist);

  // One literal serves as both the set and the show text of each setting; being a literal, it
  // outlives this function.
  const char *doc = "command used for internal testing.";
  cmd_list_element **set_list = &maintenance_set_test_settings_list;
  cmd_list_element **show_list = &maintenance_show_test_settings_list;
  show_value_ftype *show = maintenance_show_test_settings_value_cmd;

  // The two nullptrs, here and below, stand for the longer help text and the set callback: a set
  // command only stores the value, with no follow-up action.
  add_setshow_boolean_cmd ("boolean", class_maintenance,
			   &maintenance_test_settings_boolean, doc, doc,
			   nullptr, nullptr, show, set_list, show_list);

  add_setshow_auto_boolean_cmd ("auto-boolean", class_maintenance,
				&maintenance_test_settings_auto_boolean,
				doc, doc, nullptr, nullptr, show, set_list,
				show_list);

  add_setshow_uinteger_cmd ("uinteger", class_maintenance,
			    &maintenance_test_settings_uinteger, doc, doc,
			    nullptr, nullptr, show, set_list, show_list);

  add_setshow_integer_cmd ("integer", class_maintenance,
			   &maintenance_test_settings_integer, doc, doc,
			   nullptr, nullptr, show, set_list, show_list);

  add_setshow_zinteger_cmd ("zinteger", class_maintenance,
			    &maintenance_test_settings_zinteger, doc, doc,
			    nullptr, nullptr, show, set_list, show_list);

  add_setshow_zuinteger_cmd ("zuinteger", class_maintenance,
			     &maintenance_test_settings_zuinteger, doc, doc,
			     nullptr, nullptr, show, set_list, show_list);

  // The same kind as "maintenance set worker-threads", where -1 stands for unlimited.
  add_setshow_zuinteger_unlimited_cmd
    ("zuinteger-unlimited", class_maintenance,
     &maintenance_test_settings_zuinteger_unlimited, doc, doc, nullptr,
     nullptr, show, set_list, show_list);

  add_setshow_string_cmd ("string", class_maintenance,
			  &maintenance_test_settings_string, doc, doc,
			  nullptr, nullptr, show, set_list, show_list);

  add_setshow_string_noescape_cmd
    ("string-noescape", class_maintenance,
     &maintenance_test_settings_string_noescape, doc, doc, nullptr,
     nullptr, show, set_list, show_list);

  add_setshow_optional_filename_cmd
    ("optional-filename", class_maintenance,
     &maintenance_test_settings_optional_filename, doc, doc, nullptr,
     nullptr, show, set_list, show_list);

  add_setshow_filename_cmd ("filename", class_maintenance,
			    &maintenance_test_settings_filename, doc, doc,
			    nullptr, nullptr, show, set_list, show_list);

  // Takes the list of permitted words ahead of the variable's address.
  add_setshow_enum_cmd ("enum", class_maintenance,
			maintenance_test_settings_enums,
			&maintenance_test_settings_enum, doc, doc, nullptr,
			nullptr, show, set_list, show_list);
}
