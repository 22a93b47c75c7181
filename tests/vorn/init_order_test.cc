// The generated table of module initialisers: the fixed order, and its
// reversal through the environment.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// Checks the list of names that initialize_all_files_order returns, once against a table of
// neighbouring pairs and once against its own reversal. Both tests steer the call through
// VORN_REVERSE_INIT_FUNCTIONS, which is state of the whole process, so each sets or clears it
// before calling.
extern std::vector<const char *> initialize_all_files_order ();

namespace {

/* Position of NAME in ORDER, or -1.  */
int
position (const std::vector<const char *> &order, const char *name)
{
  for (size_t i = 0; i < order.size (); i++)
    if (std::string (order[i]) == name)
      return i;
  return -1;
}

/* Pairs of initialisers in the order the table fixes.  */
const char *const ordered_pairs[][2] = {
  { "auto_load", "event_top" },
  { "event_top", "interpreter" },
  { "interpreter", "language" },
  { "language", "maint_cmds" },
  { "printcmd", "run_on_main_thread" },
  { "source", "top" },
  { "top", "ui_style" },
  { "ui_style", "utils" },
  { "utils", "cli_cmds" },
  { "cli_cmds", "cli_interp" },
  { "cli_interp", "cli_script" },
  { "cli_script", "cli_style" },
};

TEST (InitOrderTest, FollowsTheFixedList)
{
  // An inherited value, even an empty one, could turn the order round and fail the pairs.
  unsetenv ("VORN_REVERSE_INIT_FUNCTIONS");
  std::vector<const char *> order = initialize_all_files_order ();
  for (const auto &pair : ordered_pairs)
    {
      int first = position (order, pair[0]);
      int second = position (order, pair[1]);
      // Without these two checks a missing first name, at -1, would pass as coming before the
      // second.
      ASSERT_GE (first, 0) << pair[0];
      ASSERT_GE (second, 0) << pair[1];
      EXPECT_LT (first, second) << pair[0] << " before " << pair[1];
    }
  /* Each initialiser appears once.  */
  std::vector<std::string> names (order.begin (), order.end ());
  // adjacent_find compares neighbours only, so equal names must first be brought together.
  std::sort (names.begin (), names.end ());
  EXPECT_EQ (std::adjacent_find (names.begin (), names.end ()), names.end ());
}

TEST (InitOrderTest, EmptyEnvironmentVariableReverses)
{
  unsetenv ("VORN_REVERSE_INIT_FUNCTIONS");
  std::vector<const char *> forward = initialize_all_files_order ();
  setenv ("VORN_REVERSE_INIT_FUNCTIONS", "", 1);
  std::vector<const char *> backward = initialize_all_files_order ();
  // Cleared before the assertions, since a failing ASSERT_EQ returns at once and would leave the
  // variable set for later tests.
  unsetenv ("VORN_REVERSE_INIT_FUNCTIONS");
  std::reverse (backward.begin (), backward.end ());
  // The loop indexes both vectors by the size of forward, so unequal sizes must stop the test
  // here.
  ASSERT_EQ (forward.size (), backward.size ());
  for (size_t i = 0; i < forward.size (); i++)
    EXPECT_STREQ (forward[i], backward[i]);
}

} // namespace
