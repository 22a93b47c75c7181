// Start-up, discovery, status checks, helpers, output templates, settings
// files and reset, over a simulated machine.
#include "qx-smi/smi/smi_optional.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "qx-smi/smi/smi_get.h"
#include "tests/qx-smi/support/capture.h"
#include "tests/qx-smi/support/smi_machine.h"
#include "tests/qx-smi/support/test_server.h"

namespace {

namespace sim = platform::sim;
using qxtest::Capture;
const std::string kErr = "\033[31mError\033[0m: ";

TEST(SmiHelpers, TextHelpers) {
  struct SplitCase {
    std::string text;
    char delim;
    std::vector<std::string> pieces;
  };
  const SplitCase splits[] = {{"a||b|", '|', {"a", "b"}}, {"", '|', {}}, {"|||", '|', {}}, {"abc", '|', {"abc"}},
                              {"\t\tpcie\t2", '\t', {"pcie", "2"}}};
  for (const SplitCase &c : splits)
    EXPECT_EQ(Split(c.text, c.delim), c.pieces) << c.text;
  struct NumberCase {
    std::string text;
    bool number;
  };
  const NumberCase numbers[] = {{"", false}, {"-1", false}, {"007", true}, {"12 ", false}, {"1.5", false}, {"0", true}};
  for (const NumberCase &c : numbers)
    EXPECT_EQ(IsNumber(c.text), c.number) << c.text;
  EXPECT_EQ(GetUpperOrLower("Sclk", false), "sclk");
  EXPECT_EQ(GetUpperOrLower("gfx\xc3\xa9", true), "GFX\xc3\xa9");
}

TEST(SmiHelpers, CheckReturnMapsAndReports) {
  struct Case {
    rsmi_status_t ret;
    bool prt_err;
    utils::LogLevel level;
    smiStatus result;
    bool printed;
  };
  const Case cases[] = {
      {RSMI_STATUS_SUCCESS, true, utils::kLogTrace, SMI_STATUS_SUCCESS, false},
      {RSMI_STATUS_NOT_YET_IMPLEMENTED, true, utils::kLogError, SMI_STATUS_DEVICE_NOT_SUPPORT, true},
      {RSMI_STATUS_UNKNOWN_ERROR, false, utils::kLogInfo, SMI_STATUS_UNKNOWN_ERROR, false},
      {RSMI_STATUS_UNKNOWN_ERROR, false, utils::kLogDebug, SMI_STATUS_UNKNOWN_ERROR, true},
      {RSMI_STATUS_INVALID_ARGS, false, utils::kLogInfo, SMI_STATUS_INVALID_ARGUMENTS, false},
      {RSMI_STATUS_BUSY, true, utils::kLogInfo, SMI_STATUS_SMI_BUSY, true},
      {RSMI_STATUS_SETTING_UNAVAILABLE, true, utils::kLogInfo, SMI_STATUS_UNKNOWN_ERROR, true},
  };
  for (const Case &c : cases) {
    utils::SetLogLevel(c.level);
    smiStatus got = SMI_STATUS_SUCCESS;
    auto out = Capture([&] { got = CheckReturn(c.ret, "Get device count failed", c.prt_err); });
    EXPECT_EQ(got, c.result) << c.ret;
    std::string all = out.out + out.err;
    EXPECT_EQ(all.find("Get device count failed: ") != std::string::npos, c.printed) << c.ret << all;
    if (c.printed && !c.prt_err) {
      EXPECT_NE(out.out.find("DEBUG: Get device count failed: "), std::string::npos);
    }
  }
  utils::SetLogLevel(utils::kLogInfo);
}

TEST(SmiTemplates, TextJsonAndCsv) {
  EXPECT_EQ(PrintShow(12u, "VBIOS version:", std::string("abc"), "", false), "ZMU[12]\t\t: VBIOS version: abc\n");
  EXPECT_EQ(PrintShow(0u, "Device ID:", static_cast<unsigned short>(26273), "", true),
            "ZMU[0]\t\t: Device ID: 0x66a1\n");
  EXPECT_EQ(PrintShow(2u, "3:", 1500ul, "Mhz", false), "ZMU[2]\t\t: 3: 1500Mhz\n");
  EXPECT_EQ(PrintShow(0u, "x", 0, "", true), "ZMU[0]\t\t: x 0x0\n");
  EXPECT_EQ(PrintShow(0u, "x", -1, "", true), "ZMU[0]\t\t: x 0xffffffff\n");
  EXPECT_EQ(PrintShow(0u, "x", -1L, "", true), "ZMU[0]\t\t: x 0xffffffffffffffff\n");
  EXPECT_EQ(PrintShow(0u, "", std::string(), "", false), "ZMU[0]\t\t:  \n");
  std::string label = "Device ID";
  unsigned short id = 26273;
  EXPECT_EQ(PrintCsv(0u, &label, &id, true, 1), ",Device ID||,0x66a1");
  EXPECT_EQ(PrintJson(0u, &label, &id, true, 1), "\"Device ID\": \"0x66a1\"");
  EXPECT_EQ(PrintCsv(0u, &label, &id, true, 0), "||");
  EXPECT_EQ(PrintJson(0u, &label, &id, true, 0), "");
  std::string three[3] = {"a", "b", "c"};
  long values[3] = {1, -2, 3};
  EXPECT_EQ(PrintCsv(0u, three, values, true, 3), ",a,b,c||,0x1,0xfffffffffffffffe,0x3");
  std::string json = PrintJson(0u, three, values, false, 3);
  EXPECT_EQ(json, "\"a\": \"1\", \"b\": \"-2\", \"c\": \"3\"");
  // Values from devices and users hold quotes, commas, percent signs and
  // control bytes: JSON readers and CSV readers get them back unchanged.
  std::string labels[2] = {"Card \"Series\"", "Vendor, Inc"};
  std::string data[2] = {"Z100 \"max\", 50%% \\ \x01", "a\"b,c\nd||e"};
  Json::Value parsed = qxtest::ParseMembers(PrintJson(0u, labels, data, false, 2));
  EXPECT_EQ(parsed["Card \"Series\""].asString(), data[0]);
  EXPECT_EQ(parsed["Vendor, Inc"].asString(), data[1]);
  auto [head, cells] = qxtest::CsvFragment(PrintCsv(0u, labels, data, false, 2));
  EXPECT_EQ(head, std::vector<std::string>(labels, labels + 2));
  EXPECT_EQ(cells, std::vector<std::string>(data, data + 2));
}

class Discovery : public qxtest::SmiMachine {};

TEST_F(Discovery, CardsAreTheMakersOnly) {
  EXPECT_EQ(SmiCheckDrm(true), SMI_STATUS_SUCCESS);
  EXPECT_TRUE(IsMaravelDevice("card0"));
  // Another vendor's card, an upper-case id and misnamed folders do not count.
  Write("/sys/class/drm/card0/device/vendor", "0x10de\n");
  Write("/sys/class/drm/card1/device/vendor", "0X7A5C\n");
  Write("/sys/class/drm/card/device/vendor", "0x7a5c\n");
  Write("/sys/class/drm/card1-DP-1/device/vendor", "0x7a5c\n");
  std::string all;
  auto out = Capture([&] { EXPECT_EQ(SmiCheckDrm(true), SMI_STATUS_SYS_NODE_NOT_EXIST); });
  EXPECT_EQ(out.out + out.err, "");
  Write("/sys/class/drm/card1/device/vendor", "0x1002\n");
  EXPECT_EQ(SmiCheckDrm(true), SMI_STATUS_SUCCESS);
  sim::RemoveTree(Path("/dev/dri"));
  out = Capture([&] { EXPECT_EQ(SmiCheckDrm(true), SMI_STATUS_FILE_ERROR); });
  EXPECT_EQ(out.err, kErr + "Unable to get devices, /dev/dri is empty or missing\n");
}

TEST_F(Discovery, IsolatedDevicesAreReported) {
  Write("/sys/kernel/debug/kfd/fault_isolation", "header line\na b | isolation | since boot\nc | ok\n");
  auto out = Capture([&] { EXPECT_EQ(SmiCheckDrm(true), SMI_STATUS_SUCCESS); });
  EXPECT_EQ(out.err, kErr + "Device ab is isolation\n");
  utils::SetLogLevel(utils::kLogDebug);
  out = Capture([&] { EXPECT_EQ(CheckIsolation("/sys/kernel/debug/kfd/fault_isolation", false), 0); });
  EXPECT_EQ(out.out, "DEBUG: Device ab is isolation\n");
  EXPECT_EQ(CheckIsolation("/sys/kernel/debug/kfd/none", false), SMI_STATUS_FILE_ERROR);
}

TEST_F(Discovery, DeviceIdsAndCount) {
  uint32_t count = 0;
  EXPECT_EQ(SmiGetDeviceCount(&count), SMI_STATUS_SUCCESS);
  EXPECT_EQ(count, 2u);
  struct Case {
    uint32_t id;
    int count;
    bool ok;
    std::string err;
  };
  const Case cases[] = {{0, 2, true, ""},
                        {1, 2, true, ""},
                        {2, 2, false, "The device id must in [0,1]!\n"},
                        {0, 0, false, "The device id must in [0,-1]!\n"},
                        {0x80000000u, 2, false, "The device id must > 0\n"}};
  for (const Case &c : cases) {
    auto out = Capture([&] { EXPECT_EQ(CheckDeviceId(c.id, c.count), c.ok); });
    EXPECT_EQ(out.err, c.err.empty() ? "" : kErr + c.err);
  }
  platform::sim::SmiForceStatus(root_, -1, "rsmi_num_monitor_devices", RSMI_STATUS_PERMISSION);
  auto out = Capture([&] { EXPECT_EQ(SmiGetDeviceCount(&count), SMI_STATUS_PERMISSION); });
  EXPECT_NE(out.err.find("Get device count failed: RSMI_STATUS_PERMISSION"), std::string::npos);
}

TEST_F(Discovery, LostDevicesAreNotAvailable) {
  struct Case {
    const char *what;
    std::function<void()> change;
    bool available;
  };
  const Case cases[] = {
      {"answers", [] {}, true},
      {"link down", [&] { std::ofstream(Path("/sys/bus/pci/devices/0000:10:00.0/config")) << std::string(64, '\xff'); },
       false},
      {"gone", [&] { ::unlink(Path("/sys/bus/pci/devices/0000:10:00.0").c_str()); }, false},
      {"no bus id", [&] { Set(0, "pci_id", Json::Value()); }, false},
  };
  for (const Case &c : cases) {
    c.change();
    bool available = true;
    EXPECT_EQ(SmiCheckDeviceStatus(0, &available), SMI_STATUS_SUCCESS);
    EXPECT_EQ(available, c.available) << c.what;
    bool preset_false = false;
    SmiCheckDeviceStatus(1, &preset_false);
    EXPECT_FALSE(preset_false) << "never set to true";
  }
}

TEST_F(Discovery, ConnectChecksTheVersion) {
  int fd = 7;
  EXPECT_EQ(SmiConnectQxmgr(&fd, "abc"), SMI_STATUS_QXMGR_CONNECT_FAILED);
  EXPECT_EQ(fd, -1);
  std::string name = "qxsmi-query-" + std::to_string(getpid());
  const std::string kSha(40, 'a');
  qxtest::TestServer server(name, [&](const qxtest::Request &r) -> qxtest::Reply {
    if (r.payload == kSha + std::string(1, '\0'))
      return {qxtest::Frame(CTYPE_CHECK_VERSION, "")};
    return {qxtest::Frame(CTYPE_ERROR_COMMAND, qxtest::Int32(SRV_STATUS_VERSION_MISMATCH))};
  });
  ASSERT_TRUE(server.ok());
  EXPECT_EQ(SmiConnectQxmgr(&fd, kSha), SMI_STATUS_SUCCESS);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(SmiDisConnectQxmgr(&fd), SMI_STATUS_SUCCESS);
  EXPECT_EQ(fd, -1);
  auto out = Capture([&] { EXPECT_EQ(SmiConnectQxmgr(&fd, ""), SMI_STATUS_QXMGR_RECV_ERROR); });
  EXPECT_EQ(out.err, "") << "a mismatch is told at debug level only";
  EXPECT_GE(fd, 0) << "the connection stays open";
  SmiDisConnectQxmgr(&fd);
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].header.cmd_type, CTYPE_CHECK_VERSION);
  EXPECT_EQ(requests[0].payload.size(), 41u);
  EXPECT_EQ(requests[1].payload, std::string(1, '\0'));
}

TEST_F(Discovery, ResetAppendsOneLine) {
  std::string out;
  EXPECT_EQ(SmiResetZmuById(0, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, "ZMU[0]\t\t: ZMU reset was successful \n");
  EXPECT_EQ(Calls(), std::vector<std::string>{"rsmi_dev_gpu_reset 0"});
  platform::sim::SmiForceStatus(root_, 1, "rsmi_dev_gpu_reset", RSMI_STATUS_PERMISSION);
  utils::SetLogLevel(utils::kLogError);
  out.clear();
  auto cap = Capture([&] { EXPECT_EQ(SmiResetZmuById(1, &out), SMI_STATUS_PERMISSION); });
  EXPECT_EQ(out, "");
  EXPECT_NE(cap.err.find("ZMU Reset Failed: "), std::string::npos);
}

class Settings : public qxtest::SmiMachine {
 protected:
  std::string File(const std::string &name) { return root_ + "/" + name; }
};

TEST_F(Settings, SaveWritesOneBlockPerDevice) {
  std::string out;
  std::string file = File("s.txt");
  EXPECT_EQ(SmiSaveSettingToFile(1, file, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, "ZMU[1]\t\t: Current settings successfully saved to " + file + "\n");
  std::ifstream in(file);
  std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(text,
            "card\t1\n\tclocks\n\t\tpcie\t1\n\t\tfclk\t2\n\t\tmclk\t3\n\t\tsclk\t1\n\t\tsocclk\t0\n"
            "\tfan\t120\n\toverdrivesclk\t0\n\tperflevel\tauto\n");
  out.clear();
  EXPECT_EQ(SmiSaveSettingToFile(-1, file, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, "ZMU[1]\t\t: Current settings successfully saved to " + file + "\n");
  std::ifstream again(file);
  std::string all(std::istreambuf_iterator<char>(again), {});
  EXPECT_EQ(all.substr(text.size(), 7), "card\t0\n");
  EXPECT_EQ(SmiSaveSettingToFile(0, root_ + "/no/such/dir/s.txt", &out), SMI_STATUS_FILE_ERROR);
}

TEST_F(Settings, SavedFileLoadsBack) {
  std::string out, file = File("round.txt");
  ASSERT_EQ(SmiSaveSettingToFile(0, file, &out), SMI_STATUS_SUCCESS);
  out.clear();
  EXPECT_EQ(SmiLoadSettingFromFile(file, 2, &out), SMI_STATUS_SUCCESS) << out;
  // The PCIe level saved as index 1 is loaded as the mask of level 1.
  std::vector<std::string> calls = Calls();
  EXPECT_EQ(calls.front(), "rsmi_dev_pci_bandwidth_set 0 0x2");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "rsmi_dev_gpu_clk_freq_set 0 sclk 0x2"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "rsmi_dev_fan_speed_set 0 0 120"), calls.end());
  EXPECT_NE(out.find("ZMU[0]\t\t: Successfully set pcie frequency mask to Level 1\n"), std::string::npos);
  EXPECT_NE(out.find("ZMU[0]\t\t: Successfully set current Performance Level to auto\n"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.rfind("ZMU[0]")), "ZMU[0]\t\t: Successfully loaded values from " + file + "\n");
}

TEST_F(Settings, LoadRefusesBadFilesBeforeApplyingTheirLines) {
  struct Case {
    const char *what;
    std::string text;
    smiStatus result;
    size_t calls;
  };
  const Case cases[] = {
      {"not a number", "card\tx\n", SMI_STATUS_UNEXPECTED_DATA, 0},
      {"index out of range", "card\t2\n", SMI_STATUS_INVALID_ARGUMENTS, 0},
      {"huge index", "card\t99999999999999999999\n", SMI_STATUS_UNEXPECTED_DATA, 0},
      {"carriage return", "card\t0\n\tfan\t12\r\n", SMI_STATUS_UNEXPECTED_DATA, 0},
      {"unknown key", "card\t0\n\tturbo\t1\n", SMI_STATUS_UNEXPECTED_DATA, 0},
      {"no card line", "\t\tsclk\t1\n", SMI_STATUS_UNEXPECTED_DATA, 0},
      {"stops at the error", "card\t0\n\tfan\t10\n\tfan\tx\n\tfan\t20\n", SMI_STATUS_UNEXPECTED_DATA, 1},
      {"case of keys", "CARD\t1\n\t\tSCLK\t7\n\tPerfLevel\tHIGH\n", SMI_STATUS_SUCCESS, 3},
  };
  for (const Case &c : cases) {
    std::string file = File("load.txt");
    std::ofstream(file, std::ios::trunc) << c.text;
    ::unlink(Path("/sim/rsmi.calls").c_str());
    std::string out;
    auto cap = Capture([&] { EXPECT_EQ(SmiLoadSettingFromFile(file, 2, &out), c.result) << c.what; });
    EXPECT_EQ(Calls().size(), c.calls) << c.what;
    if (c.result == SMI_STATUS_UNEXPECTED_DATA) {
      EXPECT_NE(cap.err.find("Please check the format of the loading file!\n"), std::string::npos) << c.what;
    }
  }
  std::string out;
  auto cap = Capture([&] { EXPECT_EQ(SmiLoadSettingFromFile(File("missing.txt"), 2, &out), SMI_STATUS_FILE_ERROR); });
  EXPECT_EQ(cap.err, kErr + "No settings file found at " + File("missing.txt") + "\n");
  // A file without any card's settings, or a directory, loads nothing: it is
  // refused instead of reported as loaded.
  std::ofstream(File("empty.txt"), std::ios::trunc);
  cap = Capture([&] { EXPECT_EQ(SmiLoadSettingFromFile(File("empty.txt"), 2, &out), SMI_STATUS_FILE_ERROR); });
  EXPECT_EQ(cap.err, kErr + "No settings of any card in " + File("empty.txt") + "\n");
  cap = Capture([&] { EXPECT_EQ(SmiLoadSettingFromFile(root_, 2, &out), SMI_STATUS_FILE_ERROR); });
  EXPECT_EQ(cap.err, kErr + "No settings file found at " + root_ + "\n");
  EXPECT_EQ(out, "");
}

TEST_F(Settings, PcieLevelOutsideTheMaskIsRefused) {
  std::string file = File("pcie.txt");
  std::ofstream(file) << "card\t0\n\t\tpcie\t40\n";
  std::string out;
  auto cap = Capture([&] { EXPECT_EQ(SmiLoadSettingFromFile(file, 2, &out), SMI_STATUS_SUCCESS); });
  EXPECT_EQ(cap.err, kErr + "Set pcie clk failed!\n");
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
