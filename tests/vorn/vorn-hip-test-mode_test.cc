// The HIP test mode's substitution of host and device names.

#include "vorn/defs.h"
#include "vorn/vorn-hip-test-mode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sets the global mode for one scope and puts the old one back on exit, so a failed assertion
// cannot leave it changed for other tests.
struct mode_guard
{
  explicit mode_guard (int mode) : m_saved (vorn_hip_test_mode)
  {
    vorn_hip_test_mode = mode;
  }
  ~mode_guard () { vorn_hip_test_mode = m_saved; }
  int m_saved;
};

TEST (HipTestMode, HostNamesAreSubstitutedOnlyWhenOn)
{
  // Whole names are matched, so "mainx" and the shortened "vorn_hip_test_mai" stay as they are. In
  // the long mangled name only a letter's case changes, which keeps the length prefix 4 correct.
  struct Case
  {
    int mode;
    const char *name;
    const char *expected;
  } cases[] = {
    { 0, "main", "main" },
    { 0, "_Z18vorn_hip_test_mainv", "_Z18vorn_hip_test_mainv" },
    { 1, "main", "__vorn_host_Main" },
    { 1, "mainx", "mainx" },
    { 1, "_Z18vorn_hip_test_mainv", "main" },
    { 1, "vorn_hip_test_main", "main" },
    { 1, "vorn_hip_test_mai", "vorn_hip_test_mai" },
    { 1, "_ZN3lld3elf12LinkerDriver4mainEN4llvm8ArrayRefIPKcEE",
      "_ZN3lld3elf12LinkerDriver4MainEN4llvm8ArrayRefIPKcEE" },
    { 1, "other", "other" },
  };
  for (const Case &c : cases)
    {
      mode_guard guard (c.mode);
      // The C string and string_view overloads must agree on each row.
      EXPECT_STREQ (vorn_hip_test_mode_frob_names (nullptr, c.name),
		    c.expected) << c.mode << " " << c.name;
      std::string_view view
	= vorn_hip_test_mode_frob_names (nullptr, std::string_view (c.name));
      EXPECT_EQ (std::string (view), c.expected);
    }

  /* An unchanged name is the caller's own text, and a null name stays
     null.  */
  mode_guard guard (1);
  const char *name = "kept";
  // Compares pointers, not text.
  EXPECT_EQ (vorn_hip_test_mode_frob_names (nullptr, name), name);
  // The cast picks the C string overload.
  EXPECT_EQ (vorn_hip_test_mode_frob_names (nullptr, (const char *) nullptr),
	     nullptr);
}

TEST (HipTestMode, EnvironmentValueIsADecimalNumber)
{
  // Parsing stops at the first character that is no digit, so "2x" gives 2; text without leading
  // digits gives 0.
  struct { const char *text; int mode; } cases[] = {
    { nullptr, 0 }, { "", 0 }, { "abc", 0 }, { "1", 1 }, { "2x", 2 },
    { "-3", -3 }, { "+4", 4 },
  };
  for (const auto &c : cases)
    EXPECT_EQ (vorn_hip_test_mode_parse (c.text), c.mode)
      << (c.text ? c.text : "(null)");
}

} /* anonymous namespace */
