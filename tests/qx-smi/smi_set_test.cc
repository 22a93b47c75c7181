// The setters of the query layer over simulated machines: what the
// system-management stand-in recorded, what the attribute files hold, what
// the service was sent, and that refused values touch nothing.
#include "qx-smi/smi/smi_set.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <set>

#include "qx-smi/common/qxmgr_client.h"
#include "qx-smi/smi/smi_get.h"
#include "qx-smi/smi/smi_optional.h"
#include "tests/qx-smi/support/capture.h"
#include "tests/qx-smi/support/smi_machine.h"
#include "tests/qx-smi/support/test_server.h"

namespace {

namespace sim = platform::sim;
using qxtest::Capture;
using Lines = std::vector<std::string>;

// Base fixture for the setter tests, on the simulated machine that SmiMachine builds. A test
// plants device state with Set, calls a setter inside Capture, then checks the returned status,
// the appended output text, the error text and the logged library calls.
class Setters : public qxtest::SmiMachine {
 protected:
  // Error level lets the refusal messages through, which the tests look for in cap.err. Tests that
  // need more output raise the level themselves.
  utils::LogLevel Level() override { return utils::kLogError; }
  // The number is the DRM card number, not the device index. On this fixture's machine the tests
  // use the same number for both; RasSetters below makes them differ.
  std::string Card(int card, const std::string &piece) const {
    return Read("/sys/class/drm/card" + std::to_string(card) + piece);
  }
};

TEST_F(Setters, ClockMasks) {
  // An empty calls list means the library must not be called, and an empty first_line means the
  // output must stay empty. first_line is otherwise compared only as a prefix of the output.
  struct Case {
    const char *what;
    std::string type;
    std::vector<uint32_t> levels;
    smiStatus status;
    Lines calls;
    std::string first_line;
    std::string err;
  };
  // The mask has one bit per level: levels 0 and 7 give 1 + 128 = 0x81, level 3 gives 0x8, pcie
  // levels 0 and 2 give 1 + 4 = 0x5. Each successful row first moves the performance level to 3,
  // the manual level. Refused rows expect no call at all, so the levels must be checked before the
  // device is switched to manual.
  const Case cases[] = {
      {"lowest and highest level", "SCLK", {0, 7}, SMI_STATUS_SUCCESS,
       {"rsmi_dev_perf_level_set_v1 0 3", "rsmi_dev_gpu_clk_freq_set 0 sclk 0x81"},
       "ZMU[0]\t\t: Successfully set sclk frequency mask to Level 0 7 \n", ""},
      {"one past the highest", "sclk", {1, 8}, SMI_STATUS_INPUT_OUT_OF_BOUNDS, {}, "",
       "ZMU[0]\t\t: Unable to set clock level\n"},
      {"memory clock", "mclk", {3}, SMI_STATUS_SUCCESS,
       {"rsmi_dev_perf_level_set_v1 0 3", "rsmi_dev_gpu_clk_freq_set 0 mclk 0x8"},
       "ZMU[0]\t\t: Successfully set mclk frequency mask to Level 3 \n", ""},
      {"pcie levels of the level file", "pcie", {0, 2}, SMI_STATUS_SUCCESS,
       {"rsmi_dev_perf_level_set_v1 0 3", "rsmi_dev_pci_bandwidth_set 0 0x5"},
       "ZMU[0]\t\t: Successfully set pcie frequency mask to Level 0 2 \n", ""},
      {"pcie past the level file", "pcie", {3}, SMI_STATUS_INPUT_OUT_OF_BOUNDS, {}, "",
       "ZMU[0]\t\t: Max clock level is 2\n"},
      {"all is no clock", "all", {0}, SMI_STATUS_INVALID_ARGUMENTS, {}, "", "The given type all is invalid\n"},
      {"unknown name as typed", "Foo", {0}, SMI_STATUS_INVALID_ARGUMENTS, {}, "", "The given type Foo is invalid\n"},
      {"a clock the device lacks", "dcefclk", {0}, SMI_STATUS_DEVICE_NOT_SUPPORT, {}, "",
       "ZMU[0]\t\t: dcefclk clock is unsupported\n"},
  };
  for (const Case &c : cases) {
    // Calls() reads the log file, which keeps growing, so it is removed to leave only this row's
    // calls.
    std::remove(sim::SmiCallLogPath().c_str());
    // An earlier row leaves the device at the manual level, and then the setter skips the
    // perf_level call that the successful rows expect.
    ASSERT_TRUE(Set(0, "perf_level", 0));
    std::string out;
    std::vector<uint32_t> levels = c.levels;
    smiStatus got = SMI_STATUS_SUCCESS;
    auto cap = Capture(
        [&] { got = SmiSetClocks(0, c.type, levels.data(), static_cast<int>(levels.size()), &out); });
    EXPECT_EQ(got, c.status) << c.what;
    EXPECT_EQ(Calls(), c.calls) << c.what;
    EXPECT_EQ(out.substr(0, c.first_line.size()), c.first_line) << c.what;
    // With an empty first_line the prefix comparison above holds for whatever was written, so the
    // empty output has to be checked on its own.
    if (c.first_line.empty()) {
      EXPECT_EQ(out, "") << c.what;
    }
    // Searching for an empty string succeeds at position 0, so rows with an empty err accept
    // whatever was printed.
    EXPECT_NE(cap.err.find(c.err), std::string::npos) << c.what << ": " << cap.err;
  }
}

TEST_F(Setters, ClockMaskKeepsTheManualLevelAndReportsRefusals) {
  // With the manual level already in place the setter has nothing to switch, so only the mask call
  // is expected: level 2 gives 1 << 2 = 0x4.
  ASSERT_TRUE(Set(0, "perf_level", RSMI_DEV_PERF_LEVEL_MANUAL));
  std::string out;
  uint32_t level = 2;
  // Debug level is the most talkative one used here, so a message about switching to manual would
  // show up in cap.out if the setter printed one.
  utils::SetLogLevel(utils::kLogDebug);
  auto cap = Capture([&] { EXPECT_EQ(SmiSetClocks(0, "fclk", &level, 1, &out), SMI_STATUS_SUCCESS); });
  EXPECT_EQ(Calls(), Lines{"rsmi_dev_gpu_clk_freq_set 0 fclk 0x4"});
  EXPECT_EQ(cap.out.find("manual"), std::string::npos) << cap.out;
  // A refused mask is a failure with nothing appended, not a success.
  ASSERT_TRUE(sim::SmiForceStatus(root_, 0, "rsmi_dev_gpu_clk_freq_set", RSMI_STATUS_PERMISSION));
  out.clear();
  utils::SetLogLevel(utils::kLogError);
  // The level is still manual from the start of the test, so the refused call is the mask itself
  // and the error text names the level asked for.
  cap = Capture([&] { EXPECT_EQ(SmiSetClocks(0, "fclk", &level, 1, &out), SMI_STATUS_PERMISSION); });
  EXPECT_EQ(out, "");
  EXPECT_NE(cap.err.find("Unable to set fclk frequency mask to: 2 \n"), std::string::npos) << cap.err;
  // Back at level 0 the setter has to switch to manual first, and that is the call refused next.
  // The mask call is still forced to fail with the same status, so only the error text shows which
  // step stopped the setter.
  ASSERT_TRUE(Set(0, "perf_level", 0));
  ASSERT_TRUE(sim::SmiForceStatus(root_, 0, "rsmi_dev_perf_level_set_v1", RSMI_STATUS_PERMISSION));
  cap = Capture([&] { EXPECT_EQ(SmiSetClocks(0, "fclk", &level, 1, &out), SMI_STATUS_PERMISSION); });
  EXPECT_EQ(out, "");
  EXPECT_NE(cap.err.find("Unable to set performance level to manual\n"), std::string::npos) << cap.err;
}

TEST_F(Setters, ClockRange) {
  struct Case {
    std::string type, side;
    // Held as an int and cast at the call, so that a row can pass 7, which is none of the formats
    // used here.
    int format;
    smiStatus status;
    std::string out;
    std::string err;
  };
  // The clock name is matched in any case and printed in lower case, while the side is matched
  // exactly: "SCLK" works, "MAX" is refused. JSON gives a bare member without braces, and CSV
  // gives the header and the value with "||" between them. An unknown format prints an error and
  // leaves the output empty, yet the status is still success.
  const Case cases[] = {
      {"sclk", "max", PRINT_NORMAL, SMI_STATUS_SUCCESS, "ZMU[1]\t\t: max sclk is 1600\n", ""},
      {"SCLK", "min", PRINT_NORMAL, SMI_STATUS_SUCCESS, "ZMU[1]\t\t: min sclk is 300\n", ""},
      {"mclk", "max", PRINT_JSON, SMI_STATUS_SUCCESS, "\"max mclk\": \"1200\"", ""},
      {"fclk", "min", PRINT_CSV, SMI_STATUS_SUCCESS, ",min fclk||,550", ""},
      {"sclk", "MAX", PRINT_NORMAL, SMI_STATUS_INVALID_ARGUMENTS, "", "Can not get MAX sclk!\n"},
      {"pcie", "max", PRINT_NORMAL, SMI_STATUS_INVALID_ARGUMENTS, "", "Invalid clock type!\n"},
      {"sclk", "max", 7, SMI_STATUS_SUCCESS, "", "Invalid print format!\n"},
      {"dcefclk", "max", PRINT_NORMAL, SMI_STATUS_DEVICE_NOT_SUPPORT, "", ""},
  };
  for (const Case &c : cases) {
    std::string out;
    smiStatus got = SMI_STATUS_SUCCESS;
    auto cap = Capture(
        [&] { got = SmiGetClockRange(1, c.type, c.side, static_cast<print_format_t>(c.format), &out); });
    EXPECT_EQ(got, c.status) << c.type << " " << c.side;
    // The whole output is compared, so a stray separator or line end in the JSON and CSV fragments
    // would fail here.
    EXPECT_EQ(out, c.out) << c.type << " " << c.side;
    EXPECT_NE(cap.err.find(c.err), std::string::npos) << cap.err;
  }
  // A clock without levels has no range; nothing outside the list is read.
  ASSERT_TRUE(Set(1, "clocks.socclk.freqs", Json::Value(Json::arrayValue)));
  std::string out;
  // Only failure is required, not a particular status; the empty list was planted just above.
  Capture([&] { EXPECT_NE(SmiGetClockRange(1, "socclk", "max", PRINT_NORMAL, &out), SMI_STATUS_SUCCESS); });
  EXPECT_EQ(out, "");
  // The log is not cleared in this test, so this covers the rows above as well: asking for a range
  // must not leave a logged call.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(Setters, ClockReset) {
  // A nonzero overdrive selects the "reset to 0" wording. The second reset below finds it at 0 and
  // says "set to 0" instead.
  ASSERT_TRUE(Set(0, "overdrive", 5));
  std::string out;
  EXPECT_EQ(SmiResetClocks(0, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, "ZMU[0]\t\t: OverDrive reset to 0 \nZMU[0]\t\t: Successfully reset clocks \n");
  // The order matters: overdrive goes to 0 before the performance level returns to 0, and the
  // level is written twice.
  EXPECT_EQ(Calls(), (Lines{"rsmi_dev_overdrive_level_set_v1 0 0", "rsmi_dev_perf_level_set_v1 0 0",
                            "rsmi_dev_perf_level_set_v1 0 0"}));
  out.clear();
  EXPECT_EQ(SmiResetClocks(0, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, "ZMU[0]\t\t: OverDrive set to 0 \nZMU[0]\t\t: Successfully reset clocks \n");
  ASSERT_TRUE(sim::SmiForceStatus(root_, 1, "rsmi_dev_perf_level_set_v1", RSMI_STATUS_PERMISSION));
  out.clear();
  auto cap = Capture([&] { EXPECT_EQ(SmiResetClocks(1, &out), SMI_STATUS_PERMISSION); });
  // The overdrive line is appended before the performance level is refused and is not taken back,
  // so a failed reset can still leave text in the output.
  EXPECT_EQ(out, "ZMU[1]\t\t: OverDrive set to 0 \n");
  EXPECT_NE(cap.err.find("Unable to reset clocks: "), std::string::npos) << cap.err;
}

TEST_F(Setters, FanLevels) {
  struct Case {
    std::string level;
    smiStatus status;
    std::string call;  // "" when nothing may reach the library
  };
  // A percentage is scaled to the 0 to 255 range and rounded down: 50% is 127.5 and becomes 127,
  // 100% becomes 255. Without a percent sign the number is passed on as it is and must be a whole
  // number from 0 to 255. The refused rows cover both sides of the limits, a bare "%", a value
  // that overflows a double, a NaN, and digits too long for 64 bits.
  const Case cases[] = {
      {"50%", SMI_STATUS_SUCCESS, "rsmi_dev_fan_speed_set 0 0 127"},
      {"100%", SMI_STATUS_SUCCESS, "rsmi_dev_fan_speed_set 0 0 255"},
      {"0", SMI_STATUS_SUCCESS, "rsmi_dev_fan_speed_set 0 0 0"},
      {"200", SMI_STATUS_SUCCESS, "rsmi_dev_fan_speed_set 0 0 200"},
      {"255", SMI_STATUS_SUCCESS, "rsmi_dev_fan_speed_set 0 0 255"},
      {"256", SMI_STATUS_INVALID_ARGUMENTS, ""},
      {"300", SMI_STATUS_INVALID_ARGUMENTS, ""},
      {"12.5", SMI_STATUS_INVALID_ARGUMENTS, ""},
      {"-5", SMI_STATUS_INVALID_ARGUMENTS, ""},
      {"", SMI_STATUS_INVALID_ARGUMENTS, ""},
      {"abc%", SMI_STATUS_INVALID_ARGUMENTS, ""},
      {"%", SMI_STATUS_INVALID_ARGUMENTS, ""},
      {"101%", SMI_STATUS_INVALID_ARGUMENTS, ""},
      {"-1%", SMI_STATUS_INVALID_ARGUMENTS, ""},
      {"1e999%", SMI_STATUS_INVALID_ARGUMENTS, ""},
      {"nan%", SMI_STATUS_INVALID_ARGUMENTS, ""},
      {"99999999999999999999", SMI_STATUS_INVALID_ARGUMENTS, ""},
  };
  for (const Case &c : cases) {
    // Without this, the calls of earlier rows would be compared along with this one's.
    std::remove(sim::SmiCallLogPath().c_str());
    std::string out;
    smiStatus got = SMI_STATUS_SUCCESS;
    auto cap = Capture([&] { got = SmiSetFan(0, c.level, &out); });
    EXPECT_EQ(got, c.status) << c.level;
    // A refused level must leave the log empty, which shows that the text is checked before the
    // library is reached.
    EXPECT_EQ(Calls(), c.call.empty() ? Lines{} : Lines{c.call}) << c.level;
    if (c.status == SMI_STATUS_SUCCESS) {
      // The level as typed; percent signs doubled for the printing front end.
      std::string shown = c.level;
      // "50%" is therefore expected as "50%%", while "200" is unchanged.
      if (!shown.empty() && shown.back() == '%')
        shown += "%";
      EXPECT_EQ(out, "ZMU[0]\t\t: Successfully set fan speed to Level " + shown + "\n");
    } else {
      EXPECT_EQ(out, "");
      EXPECT_NE(cap.err.find("Invalid fan speed value\n"), std::string::npos) << c.level << cap.err;
    }
  }
  // A level the device refuses comes back as the library's status.
  ASSERT_TRUE(sim::SmiForceStatus(root_, 0, "rsmi_dev_fan_speed_set", RSMI_STATUS_INPUT_OUT_OF_BOUNDS));
  std::string out;
  // 200 passes the setter's own check, so this status can only come from the library call.
  auto cap = Capture([&] { EXPECT_EQ(SmiSetFan(0, "200", &out), SMI_STATUS_INPUT_OUT_OF_BOUNDS); });
  EXPECT_NE(cap.err.find("Set fan speed to Level 200 failed!\n"), std::string::npos) << cap.err;
  EXPECT_EQ(SmiResetFans(1, &out), SMI_STATUS_SUCCESS);
  // The same string went through the refused call above, so the exact match also shows that the
  // refusal appended nothing. Device 1 is not touched by the status forced on device 0.
  EXPECT_EQ(out, "ZMU[1]\t\t: Successfully reset fan speed to driver control \n");
  // The log may still hold earlier calls, so only the last entry is compared.
  EXPECT_EQ(Calls().back(), "rsmi_dev_fan_reset 1 0");
}

// Level names are accepted in any case and printed in lower case. In the library's numbering
// "high" is 2.
TEST_F(Setters, PerformanceLevels) {
  std::string out;
  EXPECT_EQ(SmiSetPerf(0, "HIGH", &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(SmiSetPerf(1, "high", &out), SMI_STATUS_SUCCESS);
  // Both calls share one string, so this also shows that the setter appends to the output and does
  // not replace it.
  EXPECT_EQ(out, "ZMU[0]\t\t: Successfully set current Performance Level to high\n"
                 "ZMU[1]\t\t: Successfully set current Performance Level to high\n");
  EXPECT_EQ(Calls(), (Lines{"rsmi_dev_perf_level_set_v1 0 2", "rsmi_dev_perf_level_set_v1 1 2"}));
  out.clear();
  // An unknown name is refused with the help text placed in the output, unlike most refusals in
  // these tests, which leave it empty. The error line repeats the name as typed.
  auto cap = Capture([&] { EXPECT_EQ(SmiSetPerf(0, "turbo", &out), SMI_STATUS_INVALID_ARGUMENTS); });
  EXPECT_NE(out.find("auto"), std::string::npos) << "the help text: " << out;
  EXPECT_NE(cap.err.find("ZMU[0]\t\t: Unable to set current Performance Level to turbo\n"), std::string::npos);
  // Still the two calls from above: the unknown name did not reach the library.
  EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(Setters, PowerCap) {
  struct Case {
    // Wide enough for the 1 << 40 row, which does not fit in 32 bits.
    long watt;
    smiStatus status;
    std::string out;
    std::string err;
  };
  // Both limits are inclusive: 100 and 350 are accepted, 99 and 351 are not. Zero passes the first
  // input check and is stopped by the lower limit, while -1 and 1 << 40 fail the input check, so
  // the status and the text differ.
  const Case cases[] = {
      {100, SMI_STATUS_SUCCESS, "ZMU[0]\t\t: Successfully set Power Overdrive to 100W\n", ""},
      {350, SMI_STATUS_SUCCESS, "ZMU[0]\t\t: Successfully set Power Overdrive to 350W\n", ""},
      {99, SMI_STATUS_INPUT_OUT_OF_BOUNDS, "", "ZMU[0]\t\t: power cap cannot be less than: 100W\n"},
      {351, SMI_STATUS_INPUT_OUT_OF_BOUNDS, "", "ZMU[0]\t\t: power cap cannot be greater than: 350W\n"},
      {0, SMI_STATUS_INPUT_OUT_OF_BOUNDS, "", "less than"},
      {-1, SMI_STATUS_INVALID_ARGUMENTS, "", "Your input number must > 0!\n"},
      {1L << 40, SMI_STATUS_INVALID_ARGUMENTS, "", "Your input number must > 0!\n"},
  };
  for (const Case &c : cases) {
    std::remove(sim::SmiCallLogPath().c_str());
    std::string out;
    smiStatus got = SMI_STATUS_SUCCESS;
    auto cap = Capture([&] { got = SmiSetPowerOverdrive(0, c.watt, &out); });
    EXPECT_EQ(got, c.status) << c.watt;
    EXPECT_EQ(out, c.out) << c.watt;
    EXPECT_NE(cap.err.find(c.err), std::string::npos) << c.watt << cap.err;
    // The caller speaks in watts and the library in microwatts, so 100 becomes 100000000. Rows
    // with no output must not have called the library.
    EXPECT_EQ(Calls(), c.out.empty() ? Lines{}
                                     : Lines{"rsmi_dev_power_cap_set 0 0 " + std::to_string(c.watt * 1000000)});
  }
  // A refused cap and a cap the device does not keep are failures.
  std::string out;
  // This forced status stays in place to the end of the test; the last reset, on device 1, depends
  // on it.
  ASSERT_TRUE(sim::SmiForceStatus(root_, 1, "rsmi_dev_power_cap_set", RSMI_STATUS_PERMISSION));
  auto cap = Capture([&] { EXPECT_EQ(SmiSetPowerOverdrive(1, 200, &out), SMI_STATUS_PERMISSION); });
  EXPECT_NE(cap.err.find("Unable to set power overdrive to 200W\n"), std::string::npos) << cap.err;
  ASSERT_TRUE(Set(0, "power_cap_fixed", true));
  // No status is forced on device 0, so this failure does not come from a refused call but from
  // the device not holding 200 W afterwards.
  cap = Capture([&] { EXPECT_EQ(SmiSetPowerOverdrive(0, 200, &out), SMI_STATUS_UNKNOWN_ERROR); });
  EXPECT_NE(cap.err.find("Set power to: 200W failed!\n"), std::string::npos) << cap.err;
  EXPECT_EQ(out, "");
  // Back to the default cap; without a default the library is given 0.
  ASSERT_TRUE(Set(0, "power_cap_fixed", Json::Value()));
  // Leaves only the two resets below for the call comparison.
  std::remove(sim::SmiCallLogPath().c_str());
  EXPECT_EQ(SmiResetPowerOverdrive(0, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, "ZMU[0]\t\t: Successfully reset Power OverDrive \n");
  // A null JSON value takes the default away. The first reset sent the default of 300 W as
  // 300000000; this one sends 0 and still counts as a success.
  ASSERT_TRUE(Set(0, "power_cap_default", Json::Value()));
  EXPECT_EQ(SmiResetPowerOverdrive(0, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(Calls(), (Lines{"rsmi_dev_power_cap_set 0 0 300000000", "rsmi_dev_power_cap_set 0 0 0"}));
  out.clear();
  // The default is given back through the same library call as a chosen cap, so the refusal forced
  // on device 1 earlier applies here too.
  cap = Capture([&] { EXPECT_EQ(SmiResetPowerOverdrive(1, &out), SMI_STATUS_PERMISSION); });
  EXPECT_NE(cap.err.find("Unable to set power overdrive to default\n"), std::string::npos);
  EXPECT_EQ(out, "");
}

TEST_F(Setters, LowPowerAttributes) {
  std::string out;
  auto cap = Capture([&] { EXPECT_EQ(SmiEnableLowPower(0, 2, &out), SMI_STATUS_INVALID_ARGUMENTS); });
  EXPECT_NE(cap.err.find("Your input number must be 0 or 1!\n"), std::string::npos);
  // The refused value 2 must leave the attribute as it was.
  EXPECT_EQ(Card(0, "/device/power/control"), "on\n");
  // In the kernel's runtime power management "auto" lets the device suspend when idle and "on"
  // keeps it awake, so enabling low power writes "auto" and disabling it writes "on".
  EXPECT_EQ(SmiEnableLowPower(1, 1, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(Card(1, "/device/power/control"), "auto\n");
  // Only the chosen device may change; card 0 keeps its starting value.
  EXPECT_EQ(Card(0, "/device/power/control"), "on\n");
  EXPECT_EQ(SmiEnableLowPower(1, 0, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(Card(1, "/device/power/control"), "on\n");
  cap = Capture([&] { EXPECT_EQ(SmiSetLowPowerDelay(0, -1, &out), SMI_STATUS_INVALID_ARGUMENTS); });
  EXPECT_EQ(Card(0, "/device/power/autosuspend_delay_ms"), "1000\n");
  // Zero is a valid delay; only the negative value above is refused.
  EXPECT_EQ(SmiSetLowPowerDelay(0, 0, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(Card(0, "/device/power/autosuspend_delay_ms"), "0\n");
  // One string serves all the calls so far, so it holds three successes in order and nothing from
  // the two refused values.
  EXPECT_EQ(out, "ZMU[1]\t\t: Successfully enable the auto low power mode\n"
                 "ZMU[1]\t\t: Successfully disable the auto low power mode\n"
                 "ZMU[0]\t\t: Successfully Set the delay time of low power mode\n");
  // A missing attribute is a file error without a message of its own.
  ::unlink(Path("/sys/class/drm/card0/device/power/control").c_str());
  out.clear();
  cap = Capture([&] { EXPECT_EQ(SmiEnableLowPower(0, 1, &out), SMI_STATUS_FILE_ERROR); });
  // Compared exactly, because a search for an empty string could not fail.
  EXPECT_EQ(cap.err, "");
  EXPECT_EQ(out, "");
  // One that cannot be opened names its path.
  if (::geteuid() != 0) {
    ::chmod(Path("/sys/class/drm/card0/device/power/autosuspend_delay_ms").c_str(), 0444);
    // Mode 0444 removes write permission, but root may write regardless, which is why this part is
    // skipped for root. The message shows the plain /sys path, not the one below the test's own
    // root.
    cap = Capture([&] { EXPECT_EQ(SmiSetLowPowerDelay(0, 5, &out), SMI_STATUS_FILE_ERROR); });
    EXPECT_NE(cap.err.find("Open file /sys/class/drm/card0/device/power/autosuspend_delay_ms error!\n"),
              std::string::npos)
        << cap.err;
  }
}

TEST_F(Setters, CustomerTable) {
  const std::string index_file = "/sys/class/drm/card1/device/pp_table_index";
  struct Case {
    std::string name;
    smiStatus status;
    // The expected start of the file, compared as raw bytes; on a refused row it is the planted
    // text.
    std::string written;
  };
  // The name is matched in any case: normal writes the digit 1, customer the digit 2, each
  // followed by three NUL bytes. The length is given explicitly because a string built from the
  // literal alone would end at the first NUL.
  const Case cases[] = {
      {"NORMAL", SMI_STATUS_SUCCESS, std::string("1\0\0\0", 4)},
      {"Normal", SMI_STATUS_SUCCESS, std::string("1\0\0\0", 4)},
      {"CUSTOMER", SMI_STATUS_SUCCESS, std::string("2\0\0\0", 4)},
      {"default", SMI_STATUS_INVALID_ARGUMENTS, "untouched"},
      {"", SMI_STATUS_INVALID_ARGUMENTS, "untouched"},
  };
  for (const Case &c : cases) {
    // Planting a text the setter does not write makes an untouched file distinguishable from one
    // written with the value it already had.
    Write(index_file, "untouched");
    std::string out;
    smiStatus got = SMI_STATUS_SUCCESS;
    auto cap = Capture([&] { got = SmiCustomerSet(1, c.name, &out); });
    EXPECT_EQ(got, c.status) << c.name;
    // What follows the first four bytes is not checked, so the test does not say whether the old
    // content is cut off.
    EXPECT_EQ(Read(index_file).substr(0, c.written.size()), c.written) << c.name;
    EXPECT_EQ(out, c.status == SMI_STATUS_SUCCESS ? "ZMU[1]\t\t: Successfully Set \n" : "") << c.name;
    if (c.status != SMI_STATUS_SUCCESS) {
      EXPECT_NE(cap.err.find("Invalid customer: " + c.name + "!\n"), std::string::npos) << cap.err;
    }
  }
  ::unlink(Path(index_file).c_str());
  std::string out;
  // The name is valid here, so the failure comes from the removed attribute file.
  auto cap = Capture([&] { EXPECT_EQ(SmiCustomerSet(1, "normal", &out), SMI_STATUS_FILE_ERROR); });
  EXPECT_NE(cap.err.find("Unable to set customer function!\n"), std::string::npos);
}

TEST_F(Setters, CustomerTableIsNotSetOnVega20) {
  ::unlink(Path("/dev/mkfd").c_str());  // the name then comes from the library
  ASSERT_TRUE(Set(0, "name", "Vega 20"));
  std::string out;
  // "whatever" is not a valid table name, yet the call succeeds: on this model the setter returns
  // before it checks the name.
  EXPECT_EQ(SmiCustomerSet(0, "whatever", &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, "Set customer type is not surpported on Vega 20\n");
  // The index file keeps its starting value, so the success above means nothing was written.
  EXPECT_EQ(Card(0, "/device/pp_table_index"), "1\n");
}

// Gives device 1 the card number 12, so the device index and the debugfs folder differ. A setter
// that used the index as the folder number would miss dri/12.
class RasSetters : public Setters {
 protected:
  sim::SimMachineSpec Spec() override {
    sim::SimMachineSpec spec = sim::UniformMachine(2);
    spec.gpus[1].drm_card = 12;
    return spec;
  }
};

TEST_F(RasSetters, ControlLines) {
  // The order and the trailing blank belong to the expected message, where a line end follows
  // directly.
  const std::string kAll = "ATHUB DF FUSE GFX HDP MMHUB MP0 MP1 PCIE_BIF SDMA SEM SMN UMC XGMI_WAFL ";
  struct Case {
    std::string action, block, type;
    uint16_t device_id;
    smiStatus status;
    std::string line;  // what the control file holds afterwards
    std::string text;  // the output line or the error text
  };
  // Block and error type are matched in any case, written to the driver in lower case and shown in
  // upper case. The exact word "inject" adds three hex arguments, with values of their own for
  // pcie_bif, and allows only UMC, GFX and PCIE_BIF. UMC further depends on the device id: 0x6210
  // and 0x51B7 pass, 0x66A1 does not. Enable and disable take a block from the longer list.
  const Case cases[] = {
      {"enable", "gfx", "ce", 0x6210, SMI_STATUS_SUCCESS, "enable gfx ce\n",
       "ZMU[1]\t\t: Successfully set ras GFX CE:  enable\n"},
      {"disable", "Umc", "UE", 0x6210, SMI_STATUS_SUCCESS, "disable umc ue\n",
       "ZMU[1]\t\t: Successfully set ras UMC UE:  disable\n"},
      {"inject", "PCIE_BIF", "ue", 0x6210, SMI_STATUS_SUCCESS, "inject pcie_bif ue 0x7 0x00001800 0x00020006\n",
       "ZMU[1]\t\t: Successfully set ras PCIE_BIF UE:  inject\n"},
      {"inject", "pcie_bif", "CE", 0x6210, SMI_STATUS_SUCCESS, "inject pcie_bif ce 0x0 0x00001800 0x00020006\n", ""},
      {"inject", "gfx", "CE", 0x6210, SMI_STATUS_SUCCESS, "inject gfx ce 0x0 0x0 0x0\n", ""},
      {"inject", "UMC", "UE", 0x51B7, SMI_STATUS_SUCCESS, "inject umc ue 0x0 0x0 0x0\n", ""},
      // Capital I is not the injection: no arguments, any block of the map.
      {"Inject", "SEM", "ue", 0x6210, SMI_STATUS_SUCCESS, "inject sem ue\n", ""},
      {"inject", "UMC", "UE", 0x66A1, SMI_STATUS_ERROR, "", "The given block UMC only support ORVIK!\n"},
      {"inject", "SDMA", "UE", 0x6210, SMI_STATUS_INVALID_ARGUMENTS, "",
       "The given block SDMA is invalid!\nSupported Blocks:\n    UMC(ORVIK ONLY)  GFX  PCIE_BIF\n"},
      {"enable", "MCA", "ue", 0x6210, SMI_STATUS_INVALID_ARGUMENTS, "",
       "The given block MCA is invalid!\nSupported Blocks:\n    " + kAll + "\n"},
      {"enable", "gfx", "POISON", 0x6210, SMI_STATUS_INVALID_ARGUMENTS, "",
       "The given errtype POISON is invalid!\nSupported Blocks:\n    UE  CE\n"},
      // Only whole known action words reach the driver: a blank or a line
      // end would add commands of their own.
      {"enable gfx ue\ndisable", "gfx", "ce", 0x6210, SMI_STATUS_INVALID_ARGUMENTS, "", "is invalid"},
      {"disable umc", "gfx", "ce", 0x6210, SMI_STATUS_INVALID_ARGUMENTS, "", "is invalid"},
      {"reset", "gfx", "ce", 0x6210, SMI_STATUS_INVALID_ARGUMENTS, "", "is invalid"},
      {"", "gfx", "ce", 0x6210, SMI_STATUS_INVALID_ARGUMENTS, "", "is invalid"},
  };
  const std::string ctrl = "/sys/kernel/debug/dri/12/ras/ras_ctrl";
  for (const Case &c : cases) {
    // Emptied for each row, so a refused row can prove that nothing was written by finding the
    // file still empty.
    Write(ctrl, "");
    // Planted for each row because the UMC injection is decided by the device id.
    ASSERT_TRUE(Set(1, "id", c.device_id));
    std::string out;
    smiStatus got = SMI_STATUS_SUCCESS;
    auto cap = Capture([&] { got = SmiSetRasStatus(1, c.action, c.block, c.type, &out); });
    EXPECT_EQ(got, c.status) << c.action << " " << c.block;
    EXPECT_EQ(Read(ctrl), c.line) << c.action << " " << c.block;
    if (c.status == SMI_STATUS_SUCCESS) {
      // Some successful rows check only the control file and leave the text empty.
      if (!c.text.empty()) {
        EXPECT_EQ(out, c.text);
      }
    } else {
      EXPECT_EQ(out, "");
      EXPECT_NE(cap.err.find(c.text), std::string::npos) << c.action << ": " << cap.err;
    }
  }
  // Device 0's file is looked at once, after all rows, so a write to the wrong device in an
  // earlier row is caught too.
  EXPECT_EQ(Read("/sys/kernel/debug/dri/0/ras/ras_ctrl"), "");
  // Without the control file the action fails with its note.
  ::unlink(Path(ctrl).c_str());
  std::string out;
  // The note is not an error, so the fixture's error level is raised to info for it to be printed.
  utils::SetLogLevel(utils::kLogInfo);
  auto cap = Capture([&] { EXPECT_EQ(SmiSetRasStatus(1, "inject", "gfx", "ue", &out), SMI_STATUS_FILE_ERROR); });
  EXPECT_NE(cap.err.find("Set ras failed!\n"), std::string::npos) << cap.err;
  // The two streams are joined because it does not matter which one carries the note.
  EXPECT_NE((cap.out + cap.err).find("Note: Inject poison only works on unsecure boards!\n"), std::string::npos);
}

TEST_F(Setters, XgmiErrorReset) {
  // This call takes no output string, so success shows only in the status and the call log.
  EXPECT_EQ(ResetXgmiErr(1), SMI_STATUS_SUCCESS);
  EXPECT_EQ(Calls(), Lines{"rsmi_dev_xgmi_error_reset 1"});
  // The library's status must come back as the matching status of the query layer, not as a
  // general error.
  ASSERT_TRUE(sim::SmiForceStatus(root_, 0, "rsmi_dev_xgmi_error_reset", RSMI_STATUS_NOT_SUPPORTED));
  smiStatus got = SMI_STATUS_SUCCESS;
  auto cap = Capture([&] { got = ResetXgmiErr(0); });
  EXPECT_EQ(got, SMI_STATUS_NOT_SUPPORTED) << cap.out << cap.err;
  EXPECT_NE(cap.err.find("Unable to reset XGMI error count: "), std::string::npos) << cap.err;
}

// A plain TEST, since these helpers need no simulated machine. Zero is accepted without a message
// and -1 is refused.
TEST(SetterInput, CheckInput) {
  auto cap = Capture([] { EXPECT_TRUE(CheckInput(0)); });
  EXPECT_EQ(cap.out + cap.err, "");
  cap = Capture([] { EXPECT_FALSE(CheckInput(-1)); });
  EXPECT_NE(cap.err.find("Your input number must > 0!\n"), std::string::npos);
  // Percent signs are doubled blindly, even where they are already doubled: "100%%" becomes
  // "100%%%%". Text must therefore go through this exactly once before it is printed.
  EXPECT_EQ(DoublePercent("50% of 100%%"), "50%% of 100%%%%");
}

class Config : public Setters {
 protected:
  // Parses the file anew at each call, so every check sees what is on disk. A parse error is
  // reported as a test failure but does not stop the test.
  Json::Value Cfg() const {
    Json::Value v;
    Json::CharReaderBuilder b;
    std::istringstream in(Read("/etc/qxmgr/qxmgr.cfg"));
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(b, in, &v, &errors)) << errors;
    return v;
  }
};

// WriteConfig rewrites one key of a shared JSON file, so the other keys must come through each
// write with their values and types.
TEST_F(Config, OneKeyChangesTheOthersStay) {
  Write("/etc/qxmgr/qxmgr.cfg", "{\"Version\": \"x\", \"AutoLoadDriver\": 0, \"EccMode\": 2}\n");
  EXPECT_TRUE(WriteConfig(CFG_DRIVER_AUTO_LOAD, "1"));
  Json::Value v = Cfg();
  EXPECT_EQ(v["Version"].asString(), "x");
  EXPECT_EQ(v["EccMode"].asInt(), 2);
  // The value is passed as text but has to be stored as a JSON number.
  ASSERT_TRUE(v["AutoLoadDriver"].isInt());
  EXPECT_EQ(v["AutoLoadDriver"].asInt(), 1);
  // Text that is no number is stored as 0 and the write still reports success.
  EXPECT_TRUE(WriteConfig(CFG_DRIVER_AUTO_LOAD, "abc"));
  EXPECT_EQ(Cfg()["AutoLoadDriver"].asInt(), 0);
  EXPECT_TRUE(WriteConfig(CFG_DRIVER_PARAMS, ""));
  // An empty parameter string keeps the key, with an empty string as its value.
  ASSERT_TRUE(Cfg()["DriverParams"].isString());
  EXPECT_EQ(Cfg()["DriverParams"].asString(), "");
  // Quotes, a backslash and a percent sign must survive the trip through JSON escaping unchanged.
  EXPECT_TRUE(WriteConfig(CFG_DRIVER_PARAMS, "a=\"1\" b=%n\\"));
  EXPECT_EQ(Cfg()["DriverParams"].asString(), "a=\"1\" b=%n\\");
  EXPECT_EQ(Cfg()["Version"].asString(), "x");
  // Nothing but the file and its lock is left in the folder.
  std::set<std::string> names;
  if (DIR *d = ::opendir(Path("/etc/qxmgr").c_str())) {
    // Skips "." and ".." but keeps longer dot names, since the lock file starts with a dot and a
    // forgotten temporary file might as well.
    while (dirent *e = ::readdir(d))
      if (e->d_name[0] != '.' || std::strlen(e->d_name) > 2)
        names.insert(e->d_name);
    ::closedir(d);
  }
  EXPECT_EQ(names, (std::set<std::string>{".qxmgr.cfg.lock", "qxmgr.cfg"}));
  // 7 is not one of the keys used here; it must be refused, not written under some other key.
  EXPECT_EQ(WriteConfig(static_cast<cfg_t>(7), "1"), false);
}

TEST_F(Config, MissingFolderIsCreatedAndBrokenFilesAreKept) {
  std::string out;
  EXPECT_TRUE(WriteConfig(CFG_DRIVER_PARAMS, "x=1"));
  // Only the key just written is there, so a new file is not filled with defaults.
  Json::Value v = Cfg();
  EXPECT_EQ(v.getMemberNames(), std::vector<std::string>{"DriverParams"});
  // In order: an object cut short, an empty file, bytes that are no text, valid JSON that is not
  // an object, and nesting deep enough to exceed a recursive parser's limit. Each must end in a
  // plain failure.
  const std::string broken[] = {"{\"Version\": ", "", "\x01\x02\xff", "[1, 2]", std::string(100000, '[')};
  for (const std::string &text : broken) {
    Write("/etc/qxmgr/qxmgr.cfg", text);
    auto cap = Capture([] { EXPECT_FALSE(WriteConfig(CFG_DRIVER_AUTO_LOAD, "1")); });
    EXPECT_NE(cap.err.find("Parse config file '/etc/qxmgr/qxmgr.cfg' filed\n"), std::string::npos) << cap.err;
    // The broken file must stay byte for byte, so that its content is not lost by a write that
    // could not merge it.
    EXPECT_EQ(Read("/etc/qxmgr/qxmgr.cfg"), text);
    // Preset, to show that a failed read leaves the caller's value alone.
    std::string value = "kept";
    Capture([&] { EXPECT_FALSE(GetDriverCfg("DriverParams", &value)); });
    EXPECT_EQ(value, "kept");
  }
}

TEST_F(Config, ConcurrentWritersKeepEachOthersKeys) {
  Write("/etc/qxmgr/qxmgr.cfg", "{\"Version\": \"x\"}");
  const int kRounds = 40;
  // The child writes one key and the parent the other, at the same time. Each write reads the
  // whole file and puts it back, so without a lock held across both steps one process could
  // restore the other's old value.
  pid_t child = ::fork();
  if (child == 0) {
    // The child gathers its results in a flag and reports them through its exit code, because test
    // failures recorded in a forked process do not reach the parent. It leaves with _exit so that
    // the fixture's cleanup does not run twice.
    bool ok = true;
    for (int i = 0; i < kRounds; ++i)
      ok &= WriteConfig(CFG_DRIVER_PARAMS, "p" + std::to_string(i));
    ::_exit(ok ? 0 : 1);
  }
  for (int i = 0; i < kRounds; ++i)
    EXPECT_TRUE(WriteConfig(CFG_DRIVER_AUTO_LOAD, std::to_string(i % 2)));
  int status = 0;
  ::waitpid(child, &status, 0);
  // Checking for a normal exit first keeps a crashed child from passing as a success.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Json::Value v = Cfg();
  EXPECT_EQ(v["Version"].asString(), "x");
  // Each process's last value must stand: the child ends with "p39", the parent with 39 % 2 = 1.
  EXPECT_EQ(v["DriverParams"].asString(), "p" + std::to_string(kRounds - 1));
  EXPECT_EQ(v["AutoLoadDriver"].asInt(), (kRounds - 1) % 2);
}

class ServiceSetters : public Setters {
 protected:
  // The process id in the name keeps test processes that run side by side on separate servers.
  std::string Name() const { return "qxsmi-query-" + std::to_string(getpid()); }
  // The caller owns the descriptor and closes it with DisconnectServer. A failed connection is
  // recorded but does not stop the test.
  int Connect() {
    int fd = -1;
    EXPECT_EQ(ConnectServerQuiet(&fd, false, true), 0);
    return fd;
  }
};

TEST_F(ServiceSetters, RequestsAndReplies) {
  // Each row holds one setter call, the command type and payload bytes the service must receive,
  // and the text appended on success.
  struct Case {
    const char *what;
    std::function<smiStatus(int, std::string *)> call;
    int type;
    std::string payload;
    std::string out;
  };
  auto i32 = [](int32_t v) { return qxtest::Int32(v); };
  // Parameters travel in a fixed field of 128 bytes, padded with NULs; the text "vm=1 %n" fills
  // the first 7.
  std::string params(128, '\0');
  std::memcpy(params.data(), "vm=1 %n", 7);
  // Clearing the parameters sends an empty payload, not 128 NULs. The percent sign is doubled only
  // in the printed text, while the request carries it as typed. The ECC mode is one request for
  // the whole machine, but its text has a line for each device.
  const Case cases[] = {
      {"unload", [](int fd, std::string *o) { return SmiUnloadDriver(fd, o); }, CTYPE_UNLOAD_DRIVER, "",
       "Successfully unload driver\n"},
      {"auto-load", [](int fd, std::string *o) { return SmiSetDriverAutoLoad(1, fd, o); },
       CTYPE_SET_AUTO_LOAD_DRIVER, i32(1), "Successfully set driver auto-load: \ton\n"},
      {"params", [](int fd, std::string *o) { return SmiSetDriverParams("vm=1 %n", fd, o); },
       CTYPE_SET_DRIVER_PARAMS, params, "Successfully set parameters: \tvm=1 %%n\n"},
      {"clear params", [](int fd, std::string *o) { return SmiSetDriverParams("", fd, o); },
       CTYPE_SET_DRIVER_PARAMS, "", "Successfully clear parameters\n"},
      {"process limit", [](int fd, std::string *o) { return SmiSetMaxProcNum(16, fd, o); },
       CTYPE_SET_MAX_PROCESS_COUNT, i32(16), "Successfully set the maximum number of processes to 16\n"},
      {"ecc status", [](int fd, std::string *o) { return SmiSetEccStatus(0, fd, o); }, CTYPE_SET_ECC_STATUS,
       i32(0), "Successfully set ecc status to: \tDisable\n"},
      {"ecc mode", [](int fd, std::string *o) { return SmiSetEccMode("stable", fd, o); }, CTYPE_SET_ECC_MODE,
       i32(ECC_OFF_STABLE),
       "ZMU[0]\t\t: Successfully set to  ecc off and stable\nZMU[1]\t\t: Successfully set to  ecc off and "
       "stable\nPlease restart the system.\n"},
  };
  for (const Case &c : cases) {
    // The handler captures this flag by reference, so it is declared before the server and
    // outlives it. Changing it switches the same server from accepting to refusing.
    bool refuse = false;
    qxtest::TestServer server(Name(), [&](const qxtest::Request &r) -> qxtest::Reply {
      if (refuse)
        return {qxtest::Frame(CTYPE_ERROR_COMMAND, qxtest::Int32(SRV_STATUS_UNSUPPORT_OPERATION))};
      // Success is a frame with the same command type as the request and no payload.
      return {qxtest::Frame(r.header.cmd_type, "")};
    });
    ASSERT_TRUE(server.ok());
    int fd = Connect();
    std::string out;
    EXPECT_EQ(c.call(fd, &out), SMI_STATUS_SUCCESS) << c.what;
    EXPECT_EQ(out, c.out) << c.what;
    DisconnectServer(&fd);
    auto requests = server.requests();
    // Exactly one request per setter call; a second one would mean the setter asked twice.
    ASSERT_EQ(requests.size(), 1u) << c.what;
    EXPECT_EQ(requests[0].header.cmd_type, c.type) << c.what;
    EXPECT_EQ(requests[0].payload, c.payload) << c.what;
    // A refusal is a failure with nothing appended.
    refuse = true;
    // The first connection was closed above, so the refused call starts on a fresh one.
    fd = Connect();
    out.clear();
    smiStatus got = SMI_STATUS_SUCCESS;
    Capture([&] { got = c.call(fd, &out); });
    EXPECT_NE(got, SMI_STATUS_SUCCESS) << c.what;
    EXPECT_EQ(out, "") << c.what;
    DisconnectServer(&fd);
  }
}

TEST_F(ServiceSetters, RefusedValuesAndNoConnection) {
  qxtest::TestServer server(Name(), [](const qxtest::Request &r) -> qxtest::Reply {
    return {qxtest::Frame(r.header.cmd_type, "")};
  });
  ASSERT_TRUE(server.ok());
  int fd = Connect();
  std::string out;
  // Every value here must be refused before anything is sent, although the connection is good. In
  // the last call "0" is a usable device, but "x1" beside it makes the whole list fail.
  Capture([&] {
    EXPECT_EQ(SmiSetDriverAutoLoad(2, fd, &out), SMI_STATUS_ERROR);
    EXPECT_EQ(SmiSetMaxProcNum(0, fd, &out), SMI_STATUS_ERROR);
    EXPECT_EQ(SmiSetEccStatus(3, fd, &out), SMI_STATUS_ERROR);
    EXPECT_EQ(SmiSetEccMode("maybe", fd, &out), SMI_STATUS_ERROR);
    EXPECT_EQ(SmiSetMemioVol(1300, {}, fd, &out), SMI_STATUS_ERROR);
    EXPECT_EQ(SmiSetMemioVol(1250, {"0", "x1"}, fd, &out), SMI_STATUS_ERROR);
  });
  DisconnectServer(&fd);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(out, "");
  // A descriptor of -1 stands for no connection. These setters cannot do their work without the
  // service, so they fail.
  auto cap = Capture([&] {
    EXPECT_EQ(SmiUnloadDriver(-1, &out), SMI_STATUS_ERROR);
    EXPECT_EQ(SmiLoadDriver(-1, &out), SMI_STATUS_ERROR);
    EXPECT_EQ(SmiSetMaxProcNum(4, -1, &out), SMI_STATUS_ERROR);
    EXPECT_EQ(SmiSetEccMode("on", -1, &out), SMI_STATUS_ERROR);
  });
  EXPECT_NE(cap.err.find("Failed to connect service!\n"), std::string::npos);
  EXPECT_EQ(out, "");
  // Without the service the two configuration setters write the file.
  EXPECT_EQ(SmiSetDriverAutoLoad(0, -1, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(SmiSetDriverParams("a=1", -1, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, "Successfully set driver auto-load: \toff\nSuccessfully set parameters: \ta=1\n");
  EXPECT_NE(Read("/etc/qxmgr/qxmgr.cfg").find("\"a=1\""), std::string::npos);
}

TEST_F(ServiceSetters, LongDriverParametersAreCutInTheRequestOnly) {
  qxtest::TestServer server(Name(), [](const qxtest::Request &r) -> qxtest::Reply {
    return {qxtest::Frame(r.header.cmd_type, "")};
  });
  int fd = Connect();
  std::string params(200, 'p');
  // Placed behind the cut, so this percent sign can show up only in the message and not in the
  // request.
  params[130] = '%';
  std::string out;
  EXPECT_EQ(SmiSetDriverParams(params, fd, &out), SMI_STATUS_SUCCESS);
  DisconnectServer(&fd);
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  // 127 characters and a closing NUL make up the 128-byte field, so the text is always terminated.
  EXPECT_EQ(requests[0].payload, std::string(127, 'p') + std::string(1, '\0'));
  // The message shows all 200 characters, with the percent sign at index 130 doubled.
  EXPECT_EQ(out, "Successfully set parameters: \t" + params.substr(0, 130) + "%%" + params.substr(131) + "\n");
}

TEST_F(ServiceSetters, EccModeSendAndReceiveFailures) {
  std::string out;
  {
    qxtest::TestServer server(Name(), [](const qxtest::Request &) -> qxtest::Reply {
      return {qxtest::Frame(CTYPE_ERROR_COMMAND, qxtest::Int32(SRV_STATUS_ECC_NOT_SUPPORT))};
    });
    int fd = Connect();
    // The request does arrive here; the service's error reply is what counts as a receive error.
    auto cap = Capture([&] { EXPECT_EQ(SmiSetEccMode("on", fd, &out), SMI_STATUS_QXMGR_RECV_ERROR); });
    DisconnectServer(&fd);
  }
  {
    qxtest::TestServer server(Name(), [](const qxtest::Request &) -> qxtest::Reply { return {}; });
    int fd = Connect();
    ::shutdown(fd, SHUT_WR);
    Capture([&] {
      smiStatus s = SmiSetEccMode("off", fd, &out);
      // With the sending side shut down, the failure may be noticed while sending or while waiting
      // for the reply, so both statuses are accepted.
      EXPECT_TRUE(s == SMI_STATUS_QXMGR_SEND_ERROR || s == SMI_STATUS_QXMGR_RECV_ERROR) << s;
    });
    DisconnectServer(&fd);
  }
  // Both blocks share this string, so neither failure may have appended anything.
  EXPECT_EQ(out, "");
}

TEST_F(ServiceSetters, MemioVoltageRequests) {
  qxtest::TestServer server(Name(), [](const qxtest::Request &r) -> qxtest::Reply {
    return {qxtest::Frame(r.header.cmd_type, "")};
  });
  int fd = Connect();
  std::string out;
  // The status is not checked here; the test looks at the request and at the first output line
  // only.
  Capture([&] { SmiSetMemioVol(1350, {"1"}, fd, &out); });
  DisconnectServer(&fd);
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_EQ(requests[0].payload.size(), sizeof(memio_voltage_args));
  // Copied out of the payload, since the string's bytes need not be aligned for the struct.
  memio_voltage_args args{};
  std::memcpy(&args, requests[0].payload.data(), sizeof args);
  EXPECT_EQ(args.dev_index, 1);
  // The voltage travels as an enum constant, while the output shows it in millivolts.
  EXPECT_EQ(args.voltage, MEMIO_1350MV);
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), "ZMU[1]\t\t: Successfully set memio voltage to 1350 mV\n");
}

}  // namespace
