// The reports over simulated machines: sensors, firmware, fan and power edge
// cases, the chip overview and hardware details tables, and the partition
// usage table with the service answering the system mode.
#include "qx-smi/smi/smi_show.h"

#include <unistd.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <functional>
#include <tuple>

#include "qx-smi/common/qxmgr_client.h"
#include "qx-smi/mig/mig_manager.h"
#include "qx-smi/smi/smi_get.h"
#include "qx-smi/smi/smi_optional.h"
#include "tests/qx-smi/support/capture.h"
#include "tests/qx-smi/support/smi_machine.h"
#include "tests/qx-smi/support/test_server.h"

namespace {

namespace sim = platform::sim;
using qxtest::Capture;

// Tests here change the simulated machine first and then compare what a report appends to a
// string. Set replaces one entry of a device, where a null value makes that entry unreadable,
// Write replaces a system file, and SmiForceStatus makes one library call return a chosen status
// for one device. Failures are forced mostly on one device or late in a test, because such changes
// stay in force until the test ends. Messages go to the captured streams, not to the report
// string, so the two are checked apart.
class Reports : public qxtest::SmiMachine {
 protected:
  // Only errors are logged by default, which the checks on captured stderr rely on. A test that
  // needs an info message has to raise the level itself, as FanAndPower does.
  utils::LogLevel Level() override { return utils::kLogError; }
  // The process id keeps test processes that run at the same time from using one name for their
  // service.
  std::string Name() const { return "qxsmi-query-" + std::to_string(getpid()); }
};

TEST_F(Reports, FirmwareBlocks) {
  std::string out;
  EXPECT_EQ(SmiShowFwInfo(0, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
  const std::string z = "ZMU[0]\t\t: ";
  // The SMC version is one number shown as four dotted bytes, highest byte first, each with at
  // least two decimal digits. The other blocks are shown as plain numbers.
  EXPECT_EQ(out, z + "MEC\tFirmware Version:\t 512\n" + z + "MEC2\tFirmware Version:\t 512\n" + z +
                     "RLC\tFirmware Version:\t 96\n" + z + "SDMA\tFirmware Version:\t 18\n" + z +
                     "SDMA2\tFirmware Version:\t 18\n" + z + "SMC\tFirmware Version:\t 00.64.43.05\n");
  // An unreadable block leaves no text line but keeps its JSON and CSV
  // position, so rows of all devices line up.
  ASSERT_TRUE(Set(0, "firmware.SDMA2", Json::Value()));
  // The bytes c8, ff, 0a and 01 must read 200.255.10.01. The highest bit is set, so the case also
  // shows that the value is not treated as negative, and 255 shows that a byte may take three
  // digits.
  ASSERT_TRUE(Set(0, "firmware.SMC", Json::Value::UInt64(0xc8ff0a01)));
  out.clear();
  SmiShowFwInfo(0, PRINT_NORMAL, &out);
  EXPECT_EQ(out.find("SDMA2"), std::string::npos);
  EXPECT_NE(out.find(z + "SMC\tFirmware Version:\t 200.255.10.01\n"), std::string::npos) << out;
  out.clear();
  SmiShowFwInfo(0, PRINT_CSV, &out);
  // CsvFragment gives back the label cells and the value cells of one fragment, so that labels and
  // values can be compared by position.
  auto [head, cells] = qxtest::CsvFragment(out);
  EXPECT_EQ(head, (std::vector<std::string>{"MEC Firmware Version", "MEC2 Firmware Version", "RLC Firmware Version",
                                            "SDMA Firmware Version", "", "SMC Firmware Version"}));
  EXPECT_EQ(cells, (std::vector<std::string>{"512", "512", "96", "18", "", "200.255.10.01"}));
  out.clear();
  SmiShowFwInfo(0, PRINT_JSON, &out);
  // The raw text is searched because the position of the empty member matters here, and a parsed
  // object would not keep the order of its members.
  EXPECT_NE(out.find(", \"\": \"\", \"SMC Firmware Version\""), std::string::npos) << out;
  // Nothing readable: success with nothing in the text output.
  ASSERT_TRUE(sim::SmiForceStatus(root_, 1, "rsmi_dev_firmware_version_get", RSMI_STATUS_NOT_SUPPORTED));
  out.clear();
  EXPECT_EQ(SmiShowFwInfo(1, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, "");
  // The value 5 is none of the three formats. The call still returns success, but it leaves the
  // string alone and reports the format on stderr.
  auto cap = Capture([&] { EXPECT_EQ(SmiShowFwInfo(0, static_cast<print_format_t>(5), &out), SMI_STATUS_SUCCESS); });
  EXPECT_NE(cap.err.find("Invalid print format!\n"), std::string::npos);
  EXPECT_EQ(out, "");
}

// The sensor reports in the three formats: a failed or absent sensor, the
// percent labels of text and of JSON and CSV, and the decimals of each value.
TEST_F(Reports, SensorReports) {
  // Sensor 1 is unreadable and sensor 2 reads 0, and both are expected as N/A. Sensor 0 is in
  // thousandths of a degree: 40640 is 40.64, shown as 40.6.
  ASSERT_TRUE(Set(0, "temp.1", Json::Value()));
  ASSERT_TRUE(Set(0, "temp.2", 0));
  ASSERT_TRUE(Set(0, "temp.0", 40640));
  // 426 of 1000 bytes is 42.6 %, so the expected 43 proves rounding; cutting off the decimals
  // would give 42.
  ASSERT_TRUE(Set(0, "memory.vram.total", 1000));
  ASSERT_TRUE(Set(0, "memory.vram.used", 426));
  // With this old driver version the use report is expected to show the busy_percent set next, 42,
  // as 42.0.
  Write("/sys/module/qxzmu/version", "5.15.0\n");
  ASSERT_TRUE(Set(0, "busy_percent", 42));
  using Report = std::function<smiStatus(print_format_t, std::string *)>;
  // One row drives all three formats. The text output has its own expected string, while labels
  // and values serve both CSV and JSON and must therefore have the same length and order.
  struct Case {
    const char *name;
    Report report;
    std::string text;
    std::vector<std::string> labels, values;
  };
  const std::string z = "ZMU[0]\t\t: ";
  // Text output carries a doubled percent sign, but the CSV and JSON labels have a single one. The
  // temperature row also shows that a sensor without a reading loses its text line and yet keeps
  // its label with N/A.
  const Case cases[] = {
      {"temp", [](print_format_t f, std::string *o) { return SmiShowTemp(0, f, o); },
       z + "Temperature (Sensor edge) (C): 40.6\n",
       {"Temperature (Sensor edge) (C)", "Temperature (Sensor junction) (C)", "Temperature (Sensor mem) (C)"},
       {"40.6", "N/A", "N/A"}},
      {"use", [](print_format_t f, std::string *o) { return SmiShowUse(0, f, false, o); },
       z + "ZMU use (%%): 42.0\n", {"ZMU use (%)"}, {"42.0"}},
      {"memuse", [](print_format_t f, std::string *o) { return SmiShowMemUse(0, f, o); },
       z + "ZMU memory use (%%): 43\n", {"ZMU memory use (%)"}, {"43"}},
      {"voltage", [](print_format_t f, std::string *o) { return SmiShowVoltage(0, f, o); },
       z + "Voltage (mV): 850\n", {"Voltage (mV)"}, {"850"}},
      {"bandwidth", [](print_format_t f, std::string *o) { return SmiShowBandwidth(0, f, o); },
       z + "Estimated maximum PCIe bandwidth over the last second (MB/s): 0.366\n",
       {"Estimated maximum PCIe bandwidth over the last second (MB/s)"}, {"0.366"}},
  };
  for (const Case &c : cases) {
    // Starting from a filled string proves that a report appends to its output and does not
    // replace it.
    std::string out = "kept";
    EXPECT_EQ(c.report(PRINT_NORMAL, &out), SMI_STATUS_SUCCESS) << c.name;
    EXPECT_EQ(out, "kept" + c.text) << c.name;
    out.clear();
    EXPECT_EQ(c.report(PRINT_CSV, &out), SMI_STATUS_SUCCESS) << c.name;
    auto [head, cells] = qxtest::CsvFragment(out);
    EXPECT_EQ(head, c.labels) << c.name;
    EXPECT_EQ(cells, c.values) << c.name;
    out.clear();
    EXPECT_EQ(c.report(PRINT_JSON, &out), SMI_STATUS_SUCCESS) << c.name;
    Json::Value members = qxtest::ParseMembers(out);
    // The size is checked before the members are looked up, because the lookup below would quietly
    // create a missing label as null. With equal sizes and every label matching, no unexpected
    // member can be left.
    ASSERT_EQ(members.size(), c.labels.size()) << out;
    for (size_t i = 0; i < c.labels.size(); ++i)
      EXPECT_EQ(members[c.labels[i]].asString(), c.values[i]) << c.name;
    out.clear();
    // 3 is the first number past the valid formats, so an off-by-one in the format check would
    // show here.
    auto cap = Capture([&] { EXPECT_EQ(c.report(static_cast<print_format_t>(3), &out), SMI_STATUS_SUCCESS); });
    EXPECT_EQ(out, "") << c.name;
    EXPECT_NE(cap.err.find("Invalid print format!\n"), std::string::npos) << c.name;
  }
}

TEST_F(Reports, SensorFailuresAppendNothing) {
  std::string out;
  ASSERT_TRUE(sim::SmiForceStatus(root_, 0, "rsmi_dev_volt_metric_get", RSMI_STATUS_NOT_SUPPORTED));
  // The string is not cleared between this failure and the bandwidth failure below, so the single
  // check for an empty string covers both.
  auto cap = Capture([&] { EXPECT_EQ(SmiShowVoltage(0, PRINT_JSON, &out), SMI_STATUS_NOT_SUPPORTED); });
  EXPECT_NE(cap.err.find("ZMU voltage not supported: "), std::string::npos) << cap.err;
  ASSERT_TRUE(sim::SmiForceStatus(root_, 0, "rsmi_dev_pci_throughput_get", RSMI_STATUS_NOT_SUPPORTED));
  cap = Capture([&] { EXPECT_EQ(SmiShowBandwidth(0, PRINT_NORMAL, &out), SMI_STATUS_NOT_SUPPORTED); });
  EXPECT_NE(cap.err.find("ZMU PCIe bandwidth usage not supported: "), std::string::npos) << cap.err;
  EXPECT_EQ(out, "");
  // Counters near the top of their range give a large figure, not a wrapped one.
  Json::Value big;
  // Sent plus received is 2^63, and times the packet size of 4096 (2^12) that makes 2^75, far
  // beyond 64 bits. Divided by 2^20 for MB, the result is 2^55. An integer product in 64 bits
  // would wrap to 0.
  big["sent"] = Json::Value::UInt64(1ull << 62);
  big["received"] = Json::Value::UInt64(1ull << 62);
  big["max_pkt"] = 4096;
  ASSERT_TRUE(Set(1, "pci_throughput", big));
  EXPECT_EQ(SmiShowBandwidth(1, PRINT_CSV, &out), SMI_STATUS_SUCCESS);
  // The exponent is spelled out as 63 + 12 - 20 to follow the calculation. A power of two converts
  // to float exactly, so the expected text has no rounding of its own.
  EXPECT_EQ(qxtest::CsvFragment(out).second, (std::vector<std::string>{GetFloatString(
                                                 static_cast<float>(std::ldexp(1.0, 63 + 12 - 20)), 3)}));
  out.clear();
  Json::Value zero;
  // All counters at zero are a valid reading of no traffic and must give 0.000, not a failure.
  zero["sent"] = zero["received"] = zero["max_pkt"] = 0;
  ASSERT_TRUE(Set(1, "pci_throughput", zero));
  EXPECT_EQ(SmiShowBandwidth(1, PRINT_JSON, &out), SMI_STATUS_SUCCESS);
  EXPECT_NE(out.find("\": \"0.000\""), std::string::npos) << out;
  out.clear();
  // Fine-grained use needs driver 6.2.22.
  Write("/sys/module/qxzmu/version", "6.2.21\n");
  // 6.2.21 is one step below the limit, which tests the comparison at its edge. The third argument
  // asks for the fine-grained figure.
  cap = Capture([&] { EXPECT_EQ(SmiShowUse(0, PRINT_NORMAL, true, &out), SMI_STATUS_NOT_SUPPORTED); });
  EXPECT_NE(cap.err.find("Fine grain usage is supported from driver version 6.2.22\n"), std::string::npos);
  // Text in place of a number makes the used memory unreadable. Only a failure is required here,
  // not a particular status.
  ASSERT_TRUE(Set(0, "memory.vram.used", "many"));
  Capture([&] { EXPECT_NE(SmiShowMemUse(0, PRINT_CSV, &out), SMI_STATUS_SUCCESS); });
  // Every sensor failing still succeeds, with no text line.
  ASSERT_TRUE(sim::SmiForceStatus(root_, 0, "rsmi_dev_temp_metric_get", RSMI_STATUS_NOT_SUPPORTED));
  // The string was last cleared before the fine-grained case, so the check after this call also
  // proves that the refused use report and the failed memory report appended nothing.
  Capture([&] { EXPECT_EQ(SmiShowTemp(0, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS); });
  EXPECT_EQ(out, "");
}

TEST_F(Reports, RetiredPages) {
  const std::string z = "ZMU[0]\t\t: ";
  std::string out;
  // An empty list is a successful answer with no pages. It has its own message, different from the
  // one for a device that cannot give a list at all, tested at the end.
  ASSERT_TRUE(Set(0, "retired_pages", Json::Value(Json::arrayValue)));
  EXPECT_EQ(SmiShowPages(0, "all", PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, z + "No Bad Page! (Type:  all)\n");
  Json::Value pages(Json::arrayValue);
  // The first entry names std::tuple so that the element type can be deduced; the other braces
  // then convert to it. The entries are address, size and status, and status 7 stands for a number
  // the report has no name for.
  for (auto [address, size, status] : {std::tuple{4096, 4096, 0}, {0x2a000, 8192, 1}, {0x3000, 4096, 7}}) {
    Json::Value p;
    p["address"] = address;
    p["size"] = size;
    p["status"] = status;
    pages.append(p);
  }
  ASSERT_TRUE(Set(0, "retired_pages", pages));
  // Addresses and sizes are expected in hexadecimal without a prefix, so 8192 appears as 2000 and
  // 4096 as 1000.
  const std::string head = "ZMU 0\t:\t\n";
  const std::string reserved = "\t| Page address: 1000\t| Page size: 1000\t| Status: RESERVED\n";
  const std::string pending = "\t| Page address: 2a000\t| Page size: 2000\t| Status: PENDING\n";
  const std::string unknown = "\t| Page address: 3000\t| Page size: 1000\t| Status: UNKNOWN\n";
  struct Case {
    const char *state;
    smiStatus status;
    std::string text;
  };
  // The state is matched in any letter case. A valid state that fits no page, as unreservable does
  // here, still gives the heading line, and the page with status 7 appears only when all pages are
  // asked for. An unknown state gives no output.
  const Case cases[] = {
      {"all", SMI_STATUS_SUCCESS, head + reserved + pending + unknown},
      {"ALL", SMI_STATUS_SUCCESS, head + reserved + pending + unknown},
      {"pending", SMI_STATUS_SUCCESS, head + pending},
      {"Pending", SMI_STATUS_SUCCESS, head + pending},
      {"RESERVED", SMI_STATUS_SUCCESS, head + reserved},
      {"unreservable", SMI_STATUS_SUCCESS, head},
      {"bad", SMI_STATUS_INVALID_ARGUMENTS, ""},
  };
  for (const Case &c : cases) {
    out.clear();
    auto cap = Capture([&] { EXPECT_EQ(SmiShowPages(0, c.state, PRINT_NORMAL, &out), c.status) << c.state; });
    EXPECT_EQ(out, c.text) << c.state;
    if (c.status != SMI_STATUS_SUCCESS) {
      // The message repeats the level in upper case, whatever case the caller used.
      EXPECT_NE(cap.err.find("Invalid page level BAD\n"), std::string::npos) << cap.err;
    }
  }
  // A device whose library keeps no page list.
  ASSERT_TRUE(sim::SmiForceStatus(root_, 1, "rsmi_dev_memory_reserved_pages_get", RSMI_STATUS_NOT_SUPPORTED));
  out.clear();
  // A missing page list counts as success with a remark, so a loop over several devices need not
  // treat it as an error.
  EXPECT_EQ(SmiShowPages(1, "all", PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, "ZMU[1]\t\t: Show pages is not supported on this ZMU! \n");
}

TEST_F(Reports, MemoryReports) {
  const std::string z = "ZMU[0]\t\t: ";
  // The gtt total is exactly 16368 MiB. The used figure is 1.5 MiB and must be shown as 2, which
  // proves rounding to the nearest MiB and not cutting off.
  ASSERT_TRUE(Set(0, "memory.gtt.total", Json::Value::UInt64(17163091968ull)));
  ASSERT_TRUE(Set(0, "memory.gtt.used", 1572864));
  ASSERT_TRUE(Set(0, "memory.vis_vram.total", Json::Value::UInt64(8ull << 30)));
  ASSERT_TRUE(Set(0, "memory.vis_vram.used", Json::Value::UInt64(1ull << 30)));
  ASSERT_TRUE(Set(0, "memory.vram.total", Json::Value::UInt64(16ull << 30)));
  ASSERT_TRUE(Set(0, "memory.vram.used", Json::Value::UInt64(2ull << 30)));
  // Builds the two text lines that one memory type gives, with the type in lower case as the
  // report prints it.
  auto lines = [&](const std::string &type, const char *total, const char *used) {
    return z + type + " Total Memory (MiB): " + total + "\n" + z + type + " Total Used Memory (MiB): " + used + "\n";
  };
  std::string out;
  // The type may be given in any letter case, and the label stays in lower case for all of them.
  for (const char *type : {"VRAM", "Vram", "vram"}) {
    out.clear();
    EXPECT_EQ(SmiShowMemInfo(0, type, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
    EXPECT_EQ(out, lines("vram", "16384", "2048")) << type;
  }
  out.clear();
  EXPECT_EQ(SmiShowMemInfo(0, "all", PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, lines("gtt", "16368", "2") + lines("vis_vram", "8192", "1024") + lines("vram", "16384", "2048"));

  // A failing type of "all": its text lines are missing and its JSON and
  // CSV slots come last, empty; the status is that of vram, the last type.
  ASSERT_TRUE(Set(0, "memory.gtt", Json::Value()));
  out.clear();
  Capture([&] { EXPECT_EQ(SmiShowMemInfo(0, "all", PRINT_CSV, &out), SMI_STATUS_SUCCESS); });
  auto [head, cells] = qxtest::CsvFragment(out);
  EXPECT_EQ(head, (std::vector<std::string>{"vis_vram Total Memory (MiB)", "vis_vram Total Used Memory (MiB)",
                                            "vram Total Memory (MiB)", "vram Total Used Memory (MiB)", "", ""}));
  EXPECT_EQ(cells, (std::vector<std::string>{"8192", "1024", "16384", "2048", "", ""}));
  ASSERT_TRUE(Set(0, "memory.vram", Json::Value()));
  out.clear();
  // Now gtt and vram both fail. The lines of vis_vram are still appended although the call returns
  // a failure, so a caller can get partial text together with an error status.
  Capture([&] { EXPECT_NE(SmiShowMemInfo(0, "all", PRINT_NORMAL, &out), SMI_STATUS_SUCCESS); });
  EXPECT_EQ(out, lines("vis_vram", "8192", "1024"));
  out.clear();
  // When a single type is asked for and fails, no empty slot is left, unlike in the view of all
  // types.
  auto cap = Capture([&] { EXPECT_NE(SmiShowMemInfo(0, "vram", PRINT_JSON, &out), SMI_STATUS_SUCCESS); });
  EXPECT_NE(cap.err.find("Get memory info of vram failed!\n"), std::string::npos) << cap.err;
  EXPECT_EQ(out, "");

  // An unknown type: the help goes to the text output only.
  for (print_format_t f : {PRINT_NORMAL, PRINT_JSON, PRINT_CSV}) {
    out.clear();
    // The %n must reach the message as plain text, which shows that the type is passed as an
    // argument and not used as a printf format. The message gives the type in lower case.
    cap = Capture([&] { EXPECT_EQ(SmiShowMemInfo(0, "HBM%n", f, &out), SMI_STATUS_INVALID_ARGUMENTS); });
    EXPECT_NE(cap.err.find("The given type hbm%n is invalid!\n"), std::string::npos) << cap.err;
    EXPECT_EQ(out, f == PRINT_NORMAL ? "Supported Blocks:\n    ALL, gtt, vis_vram, vram\n" : "");
  }
}

TEST_F(Reports, MemoryEccAndAvailable) {
  // This file belongs to the topology node of device 0. Its ecc_status line decides the answer: 2
  // is expected as ON and 0 as OFF.
  const std::string node = "/sys/devices/virtual/kfd/kfd/topology/nodes/1/mem_banks/0/properties";
  Write(node, "heap_type 1\necc_status 2\n");
  std::string out;
  EXPECT_EQ(SmiShowMemEccInfo(0, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, "ZMU[0]\t\t: Vram memory ECC status: ON\n");
  Write(node, "heap_type 1\necc_status 0\n");
  out.clear();
  EXPECT_EQ(SmiShowMemEccInfo(0, PRINT_JSON, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(qxtest::ParseMembers(out)["Vram memory ECC status"].asString(), "OFF");
  // Unknown to the topology: a text line in text output, a value in JSON.
  ASSERT_TRUE(Set(0, "pci_id", 0x7700));
  out.clear();
  EXPECT_EQ(SmiShowMemEccInfo(0, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, "ZMU[0]\t\t: Show mem ecc info is not supported on this ZMU! \n");
  out.clear();
  EXPECT_EQ(SmiShowMemEccInfo(0, PRINT_JSON, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(qxtest::ParseMembers(out)["Vram memory ECC status"].asString(), "not supported");

  // Available memory is stored under the GPU id and not under the device index, hence SpecGpuId. 5
  // GiB is 5 * 1024 = 5120 MiB.
  ASSERT_TRUE(sim::SetAvailableMemory(root_, sim::SpecGpuId(spec_, 1), 5ull << 30));
  out.clear();
  EXPECT_EQ(SmiShowMemAvailable(1, PRINT_CSV, &out), SMI_STATUS_SUCCESS);
  auto [head, cells] = qxtest::CsvFragment(out);
  EXPECT_EQ(head, std::vector<std::string>{"Available memory size (MiB)"});
  EXPECT_EQ(cells, std::vector<std::string>{"5120"});
  // From here on the memory query fails with an I/O error, and the failure must leave the string
  // empty.
  ASSERT_TRUE(sim::InjectFault(root_, "GET_AVAILABLE_MEM_SIZE", "EIO"));
  out.clear();
  Capture([&] { EXPECT_NE(SmiShowMemAvailable(1, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS); });
  EXPECT_EQ(out, "");
}

TEST_F(Reports, PowerCapAndPerformanceLevel) {
  std::string out;
  EXPECT_EQ(SmiShowMaxPower(0, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, "ZMU[0]\t\t: Max Graphics Package Power (W): 300.0\n");
  struct Level {
    int value;
    const char *name;
  };
  // The first entry names Level so that the list type can be deduced. The number 9 has no name and
  // must read unknown, with the call still succeeding.
  for (auto [value, name] : {Level{0, "auto"}, {1, "low"}, {2, "high"}, {3, "manual"}, {9, "unknown"}}) {
    ASSERT_TRUE(Set(0, "perf_level", value));
    out.clear();
    EXPECT_EQ(SmiShowPerformanceLevel(0, PRINT_JSON, &out), SMI_STATUS_SUCCESS);
    EXPECT_EQ(qxtest::ParseMembers(out)["Performance Level"].asString(), name) << value;
  }
  ASSERT_TRUE(sim::SmiForceStatus(root_, 1, "rsmi_dev_power_cap_get", RSMI_STATUS_NOT_SUPPORTED));
  ASSERT_TRUE(sim::SmiForceStatus(root_, 1, "rsmi_dev_perf_level_get", RSMI_STATUS_NOT_SUPPORTED));
  out.clear();
  // Both failing reports run in one capture and share the string, so one check shows that neither
  // appended anything, and both messages can be found in the same error text.
  auto cap = Capture([&] {
    EXPECT_EQ(SmiShowMaxPower(1, PRINT_CSV, &out), SMI_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(SmiShowPerformanceLevel(1, PRINT_NORMAL, &out), SMI_STATUS_NOT_SUPPORTED);
  });
  EXPECT_EQ(out, "");
  EXPECT_NE(cap.err.find("ZMU[1]\t\t: Unable to get maximum Graphics Package Power\n"), std::string::npos) << cap.err;
  EXPECT_NE(cap.err.find("ZMU[1]\t\t: Performance Level Unsupported\n"), std::string::npos) << cap.err;
}

TEST_F(Reports, Clocks) {
  const std::string z = "ZMU[0]\t\t: ";
  std::string out;
  // A single clock type is accepted in upper case, while the word for all clocks is not: ALL is
  // refused further down.
  EXPECT_EQ(SmiShowClocks(0, "SCLK", PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, z + "sclk clock level: 1 (600Mhz)\n");
  out.clear();
  EXPECT_EQ(SmiShowClocks(0, "pcie", PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, z + "pcie clock level: 1 (8.0GT/s, x16 619Mhz)\n") << out;
  // Every domain in a fixed order; dcefclk is not there and shows N/A.
  out.clear();
  EXPECT_EQ(SmiShowClocks(0, "all", PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
  // The pcie line of this view has no colon after "level", unlike the line printed when pcie is
  // asked for alone. The text also leaves out dcefclk, whose N/A appears only in the CSV and JSON
  // forms.
  EXPECT_EQ(out, z + "fclk clock level: 2 (1200Mhz)\n" + z + "mclk clock level: 3 (1200Mhz)\n" + z +
                     "sclk clock level: 1 (600Mhz)\n" + z + "socclk clock level: 0 (300Mhz)\n" + z +
                     "pcie clock level 1 (8.0GT/s, x16 619Mhz)\n");
  out.clear();
  EXPECT_EQ(SmiShowClocks(0, "all", PRINT_CSV, &out), SMI_STATUS_SUCCESS);
  auto [head, cells] = qxtest::CsvFragment(out);
  // Each domain fills two cells, level and speed. An absent domain keeps both of them with N/A, so
  // that the columns of different devices stay aligned.
  EXPECT_EQ(head, (std::vector<std::string>{"fclk clock level", "fclk clock speed", "mclk clock level",
                                            "mclk clock speed", "sclk clock level", "sclk clock speed",
                                            "socclk clock level", "socclk clock speed", "dcefclk clock level",
                                            "dcefclk clock speed", "pcie clock level", "pcie clock speed"}));
  EXPECT_EQ(cells, (std::vector<std::string>{"2", "1200Mhz", "3", "1200Mhz", "1", "600Mhz", "0", "300Mhz", "N/A",
                                             "N/A", "1", "8.0GT/s, x16 619Mhz"}));
  // Without the link levels the view holds ten pairs.
  ASSERT_TRUE(Set(0, "pci_bandwidth", Json::Value()));
  // Two kinds of absence are compared: a missing socclk keeps its pair of members with N/A, while
  // missing link levels drop the pcie pair altogether. That leaves five domains with two members
  // each, ten in all.
  ASSERT_TRUE(Set(0, "clocks.socclk", Json::Value()));
  out.clear();
  EXPECT_EQ(SmiShowClocks(0, "all", PRINT_JSON, &out), SMI_STATUS_SUCCESS);
  Json::Value members = qxtest::ParseMembers(out);
  EXPECT_EQ(members.size(), 10u) << out;
  EXPECT_EQ(members["socclk clock speed"].asString(), "N/A");
  struct Bad {
    const char *type;
    smiStatus status;
    const char *err;
  };
  // Unknown types are refused with the name as it was given, and the %s must come out unchanged.
  // The socclk row depends on the entry removed above: the type is valid, so the answer is "not
  // supported" and not "invalid".
  for (const Bad &b : {Bad{"ALL", SMI_STATUS_INVALID_ARGUMENTS, "The given type ALL is invalid\n"},
                       Bad{"hclk%s", SMI_STATUS_INVALID_ARGUMENTS, "The given type hclk%s is invalid\n"},
                       Bad{"socclk", SMI_STATUS_NOT_SUPPORTED, "ZMU[0]\t\t: socclk clock is unsupported\n"}}) {
    out.clear();
    auto cap = Capture([&] { EXPECT_EQ(SmiShowClocks(0, b.type, PRINT_NORMAL, &out), b.status) << b.type; });
    EXPECT_NE(cap.err.find(b.err), std::string::npos) << cap.err;
    EXPECT_EQ(out, "") << b.type;
  }
}

TEST_F(Reports, ClockFrequencyLists) {
  std::string out;
  EXPECT_EQ(SmiShowClockFreq(0, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
  const std::string z = "ZMU[0]\t\t: ";
  // fclk first, mclk shows only its current level, sclk ends with its fixed line.
  size_t fclk = out.find(z + "Supported fclk frequencies on ZMU 0\n");
  size_t mclk = out.find(z + "Supported mclk frequencies on ZMU 0\n" + z + "3: 1200Mhz *\n" + z + " \n");
  size_t sclk = out.find(z + "*: 1600Mhz\n");
  size_t socclk = out.find(z + "Supported socclk frequencies on ZMU 0\n" + z + "0: 300Mhz *\n");
  // A piece that is not found gives npos, the largest size_t. The rising chain together with the
  // last test therefore proves that all four pieces are present and in order, with fclk at the
  // very start.
  EXPECT_TRUE(fclk == 0 && fclk < mclk && mclk < sclk && sclk < socclk && socclk != std::string::npos) << out;
  EXPECT_EQ(out.find("dcefclk"), std::string::npos);
}

TEST_F(Reports, IdentityFailuresAppendNothing) {
  struct Case {
    const char *call;
    // A plain function pointer is enough because the four reports share one signature.
    smiStatus (*report)(uint32_t, print_format_t, std::string *);
  };
  const Case cases[] = {
      {"rsmi_dev_id_get", SmiShowZmuId},
      {"rsmi_dev_vbios_version_get", SmiShowVbiosVersion},
      {"rsmi_dev_pci_id_get", SmiShowBus},
      {"rsmi_dev_fan_speed_get", SmiShowFan},
  };
  for (const Case &c : cases) {
    // The status is forced on device 1 only, which keeps device 0 readable for the checks after
    // the loop. The reports must hand the library's refusal on as a permission error in every
    // format.
    ASSERT_TRUE(sim::SmiForceStatus(root_, 1, c.call, RSMI_STATUS_PERMISSION));
    for (print_format_t f : {PRINT_NORMAL, PRINT_JSON, PRINT_CSV}) {
      std::string out;
      Capture([&] { EXPECT_EQ(c.report(1, f, &out), SMI_STATUS_PERMISSION) << c.call; });
      EXPECT_EQ(out, "") << c.call;
    }
  }
  std::string out;
  EXPECT_EQ(SmiShowZmuId(0, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
  // A device id of 0 is a valid reading and must be printed as 0x0. The string is not cleared
  // between the three calls, so the expected text also shows the raw shape of a CSV fragment:
  // labels, then ||, then values, each with a comma before it.
  ASSERT_TRUE(Set(0, "id", 0));
  EXPECT_EQ(SmiShowZmuId(0, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(SmiShowZmuId(0, PRINT_CSV, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, "ZMU[0]\t\t: Device ID: 0x6210\nZMU[0]\t\t: Device ID: 0x0\n,Device ID||,0x0");
  out.clear();
  // The driver belongs to the whole machine, so this report takes no device and its line has no
  // device prefix.
  EXPECT_EQ(SmiShowDriverVersion(PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
  EXPECT_EQ(out, "Driver Version: 6.3.1\n");
}

TEST_F(Reports, FanAndPower) {
  struct Case {
    const char *what;
    int64_t level;
    uint64_t max;
    std::string text;
  };
  // The percentage is the level over the maximum, rounded: 120 of 255 is 47.06 and shows 47, 127
  // of 255 is 49.8 and shows 50. 1 of 255 is 0.39 and rounds to 0, which is treated like a stopped
  // fan. A maximum of 0 must not be divided by.
  const Case fans[] = {
      {"level and percentage", 120, 255, "ZMU[0]\t\t: Fan Level 120 (47%%)\n"},
      {"level 0", 0, 255, "ZMU[0]\t\t: Display current fan speed is not supported on this ZMU! \n"},
      {"rounds to 0", 1, 255, "ZMU[0]\t\t: Display current fan speed is not supported on this ZMU! \n"},
      // The percentage is rounded, so one set as 50% (raw 127) reads 50%.
      {"rounds up", 127, 255, "ZMU[0]\t\t: Fan Level 127 (50%%)\n"},
      {"no maximum", 120, 0, "ZMU[0]\t\t: Display current fan speed is not supported on this ZMU! \n"},
  };
  for (const Case &c : fans) {
    ASSERT_TRUE(Set(0, "fan_speed", Json::Value::Int64(c.level)));
    ASSERT_TRUE(Set(0, "fan_max", Json::Value::UInt64(c.max)));
    std::string out;
    EXPECT_EQ(SmiShowFan(0, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS) << c.what;
    EXPECT_EQ(out, c.text) << c.what;
    // Without a percentage the remark is text only: JSON and CSV get nothing.
    if (c.text.find("not supported") != std::string::npos) {
      for (print_format_t f : {PRINT_JSON, PRINT_CSV}) {
        out.clear();
        EXPECT_EQ(SmiShowFan(0, f, &out), SMI_STATUS_SUCCESS) << c.what;
        EXPECT_EQ(out, "") << c.what;
      }
    }
  }
  // Power is given in microwatts and shown in watts with one decimal, so 86500000 becomes 86.5. A
  // reading of 0 is still shown as 0.0 as long as the power caps are not zero.
  const std::pair<uint64_t, std::string> powers[] = {{86500000, "86.5"}, {87000000, "87.0"}, {0, "0.0"}};
  for (const auto &[uw, shown] : powers) {
    ASSERT_TRUE(Set(1, "power_ave", Json::Value::UInt64(uw)));
    std::string out;
    EXPECT_EQ(SmiShowPower(1, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
    EXPECT_EQ(out, "ZMU[1]\t\t: Average Graphics Package Power (W): " + shown + "\n");
  }
  // A secondary die reads 0 for cap, default cap and power: "N/A" and a
  // note, whatever the power query said.
  for (const char *key : {"power_cap", "power_cap_default", "power_ave"})
    ASSERT_TRUE(Set(1, key, 0));
  ASSERT_TRUE(sim::SmiForceStatus(root_, 1, "rsmi_dev_power_ave_get", RSMI_STATUS_SUCCESS));
  std::string out;
  // The note about the secondary die is logged at info level, which the fixture's error level
  // would hide.
  utils::SetLogLevel(utils::kLogInfo);
  auto cap = Capture([&] { EXPECT_EQ(SmiShowPower(1, PRINT_JSON, &out), SMI_STATUS_SUCCESS); });
  EXPECT_EQ(out, "\"Average Graphics Package Power (W)\": \"N/A(Secondary die)\"");
  // Both streams are joined because the test does not fix which of them carries the note.
  EXPECT_NE((cap.out + cap.err).find("shows total (primary + secondary) socket power information.\n"),
            std::string::npos);
  // No secondary die and no power: the failure, nothing appended.
  ASSERT_TRUE(sim::SmiForceStatus(root_, 0, "rsmi_dev_power_ave_get", RSMI_STATUS_PERMISSION));
  out.clear();
  // Device 0 still has its power cap, so it does not pass for a secondary die and the refusal of
  // the power query is returned as it is.
  cap = Capture([&] { EXPECT_EQ(SmiShowPower(0, PRINT_NORMAL, &out), SMI_STATUS_PERMISSION); });
  EXPECT_NE(cap.err.find("Unable to get Average Graphics Package Power Consumption.\n"), std::string::npos);
  EXPECT_EQ(out, "");
}

// Cells of the chip overview: each value padded to its column width.
std::string ChipLine(const std::vector<std::string> &values) {
  // One width for each of the eight columns, in header order. A row passed in must have no more
  // than eight values.
  const size_t widths[] = {8, 9, 11, 9, 11, 11, 10, 9};
  std::string line;
  for (size_t i = 0; i < values.size(); ++i) {
    // A value that ends in a percent sign is written with "%%" and gets one more character, so 6%%
    // is padded to 12 in a column of 11. Once the pair is reduced to a single sign, the column has
    // its normal width again. The value must not be empty, because its last character is read.
    size_t w = widths[i] + (values[i].back() == '%' ? 1 : 0);
    line += values[i] + std::string(values[i].size() < w ? w - values[i].size() : 0, ' ');
  }
  return line + "\n";
}

TEST_F(Reports, ChipOverview) {
  // Device 1 gets an odd value for several cells: an unnamed performance level, 7500 thousandths
  // of a degree for 7.5C, a suspended PCI device for Low Power, and a refused power query for N/A.
  ASSERT_TRUE(Set(1, "perf_level", 77));
  ASSERT_TRUE(Set(1, "temp.1", 7500));
  Write("/sys/devices/pci0000:00/0000:20:00.0/power/runtime_status", "suspended\n");
  ASSERT_TRUE(sim::SmiForceStatus(root_, 1, "rsmi_dev_power_ave_get", RSMI_STATUS_PERMISSION));
  std::string out;
  // Device 0 is shown twice, to prove that the header is printed once for the whole string and
  // that a row does not depend on the rows before it.
  for (uint32_t d : {0u, 1u, 0u})
    Capture([&] { EXPECT_EQ(SmiForChip(d, -1, false, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS); });
  std::vector<std::string> lines;
  // Splits the output into lines that keep their newline, so that they can be compared directly
  // with what ChipLine returns.
  for (size_t p = 0; p < out.size();) {
    size_t e = out.find('\n', p);
    lines.push_back(out.substr(p, e - p + 1));
    p = e + 1;
  }
  ASSERT_EQ(lines.size(), 4u) << out;
  EXPECT_EQ(lines[0], "ZMU     Temp     AvgPwr     Perf     PwrCap     VRAM%%      ZMU%%      Mode     \n");
  // Use comes from the driver's busy masks; take that cell as it is.
  auto use = [](const std::string &line) { return line.substr(8 + 9 + 11 + 9 + 11 + 12, 11); };
  std::string use0 = use(lines[1]);
  // The padding is removed and then added again by ChipLine, so the comparison still checks the
  // width of this column although its value is taken from the output.
  while (!use0.empty() && use0.back() == ' ')
    use0.pop_back();
  EXPECT_EQ(lines[1], ChipLine({"0", "45.0C", "75.5W", "auto", "300.0W", "6%%", use0, "Normal"}));
  std::string use1 = use(lines[2]);
  while (!use1.empty() && use1.back() == ' ')
    use1.pop_back();
  EXPECT_EQ(lines[2], ChipLine({"1", "7.5C", "N/A", "unknown", "300.0W", "6%%", use1, "Low Power"}));
  // "Low Power" fills the last column of 9 exactly, so no blank may stand before the newline.
  EXPECT_EQ(lines[2].substr(lines[2].size() - 10), "Low Power\n");
  EXPECT_EQ(lines[3], lines[1]);
  // Any "ZMU" already in the output suppresses the header.
  out = "ZMU[0]\t\t: Device ID: 0x6210\n";
  Capture([&] { SmiForChip(0, -1, false, PRINT_NORMAL, &out); });
  EXPECT_EQ(out, "ZMU[0]\t\t: Device ID: 0x6210\n" + lines[1]);
}

TEST_F(Reports, HardwareDetails) {
  ASSERT_TRUE(Set(0, "vbios", "113-Z100-LONG-VERSION"));
  // The three RAS cells cover three cases: state 3 is expected as SINGLE, CORRECTABLE, the removed
  // SDMA block as N/A, and the untouched UMC block as ENABLED.
  ASSERT_TRUE(Set(0, "ras.GFX.state", 3));
  ASSERT_TRUE(Set(0, "ras.SDMA", Json::Value()));
  std::string out;
  Capture([&] { EXPECT_EQ(SmiShowHardwareDetails(0, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS); });
  // Each column is as wide as its longest cell or heading plus two blanks. The long VBIOS text of
  // 21 characters therefore moves the BUS column to the right, and the ids appear in hexadecimal
  // without a prefix.
  EXPECT_EQ(out,
            "ZMU  DID   SSID  GFX RAS              SDMA RAS  UMC RAS  VBIOS                  BUS           \n"
            "0    6210  c34   SINGLE, CORRECTABLE  N/A       ENABLED  113-Z100-LONG-VERSION  0000:10:00.0  \n");
  // Every getter failing: "N/A" everywhere but the index.
  for (const char *call : {"rsmi_dev_id_get", "rsmi_dev_subsystem_id_get", "rsmi_dev_ecc_status_get",
                           "rsmi_dev_vbios_version_get", "rsmi_dev_pci_id_get"})
    ASSERT_TRUE(sim::SmiForceStatus(root_, 1, call, RSMI_STATUS_PERMISSION));
  out.clear();
  Capture([&] { EXPECT_EQ(SmiShowHardwareDetails(1, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS); });
  // Column widths are worked out anew for each call: with N/A in the cells the table shrinks back
  // to its headings.
  EXPECT_EQ(out,
            "ZMU  DID  SSID  GFX RAS  SDMA RAS  UMC RAS  VBIOS  BUS  \n"
            "1    N/A  N/A   N/A      N/A       N/A      N/A    N/A  \n");
}

// Adds partition devices and a stand-alone service to the simulated machine. The partitions are
// put straight into the MigManager singleton, which outlives a single test, so its list is emptied
// both before and after each one.
class Partitions : public Reports {
 protected:
  void SetUp() override {
    Reports::SetUp();
    MigManager::Instance()->mig_devices_.clear();
  }
  void TearDown() override {
    // The manager's entries point into the three lists below, so they are removed before the
    // records they refer to. The machine itself is taken down last.
    MigManager::Instance()->mig_devices_.clear();
    gpus_.clear();
    gis_.clear();
    cis_.clear();
    Reports::TearDown();
  }
  // A service that answers the system mode and the process partitions.
  std::unique_ptr<qxtest::TestServer> Service(int mode) {
    // The mode is captured by value because the handler is called after this method has returned.
    // Every request other than the system mode is answered as a process that was not found, so no
    // process counts in any partition.
    auto server = std::make_unique<qxtest::TestServer>(Name(), [mode](const qxtest::Request &r) -> qxtest::Reply {
      if (r.header.cmd_type == CTYPE_GET_SYSTEM_MODE)
        return {qxtest::Frame(CTYPE_GET_SYSTEM_MODE, qxtest::Int32(mode))};
      return {qxtest::Frame(CTYPE_ERROR_COMMAND, qxtest::Int32(SRV_STATUS_NOT_FOUND_PROCESS))};
    });
    EXPECT_TRUE(server->ok());
    return server;
  }
  // A partition device with the records behind it, which the test keeps.
  void AddPartition(int index, int gpu, int bus, int gi, int ci, int cu, uint64_t mib) {
    // Each call creates a fresh record for the device, the GPU instance and the compute instance,
    // even when two partitions share a device, and links them the way the report follows them.
    dmiGpuDevice_struct &g = gpus_.emplace_back();
    g.index = static_cast<uint32_t>(gpu);
    g.pci_bus = static_cast<uint32_t>(bus);
    dmiGpuInstance_struct &i = gis_.emplace_back();
    i.gpu_device = &g;
    i.id = static_cast<uint32_t>(gi);
    dmiComputeInstance_struct &c = cis_.emplace_back();
    c.gpu_device = &g;
    c.gpu_instance = &i;
    c.id = static_cast<uint32_t>(ci);
    c.cu_count = static_cast<uint32_t>(cu);
    dmiMigDevice_struct &d = MigManager::Instance()->mig_devices_.emplace_back();
    d.index = static_cast<uint32_t>(index);
    d.global_mem_size_MB = mib;
    d.is_mig_device = true;
    d.gpu_device = &g;
    d.gpu_instance = &i;
    d.compute_instance = &c;
  }
  // These are lists because their elements stay in place when more are added. The partition
  // devices keep pointers to them, which a growing vector would leave dangling.
  std::list<dmiGpuDevice_struct> gpus_;
  std::list<dmiGpuInstance_struct> gis_;
  std::list<dmiComputeInstance_struct> cis_;
};

TEST_F(Partitions, TableAndModes) {
  const std::string title = "\n" + std::string(40, '=') + " MIG " + std::string(41, '=') + "\n";
  {
    // The service lives only as long as its block, so the next block can start another one under
    // the same name and the last check runs with none.
    auto server = Service(SYSTEM_MODE_NONE);
    std::string out;
    // No open connection is passed in (-1), so the report has to reach the service by itself. On
    // an unpartitioned system not even the title is printed.
    Capture([&] { EXPECT_EQ(SmiShowMigUsage(-1, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS); });
    EXPECT_EQ(out, "");
  }
  {
    auto server = Service(SYSTEM_MODE_MIG);
    std::string out;
    Capture([&] { EXPECT_EQ(SmiShowMigUsage(-1, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS); });
    // The table is shown to root only, so the expected output depends on the user who runs the
    // tests. The branch for other users is checked after the partitions are added.
    if (::geteuid() == 0) {
      EXPECT_EQ(out, title + "No mig device found\n");
    }
    // The buses 0x10 and 0x20 are those of the two simulated devices. The second partition has
    // different instance ids and sizes, so mixed-up columns would be noticed.
    AddPartition(0, 0, 0x10, 1, 0, 32, 16368);
    AddPartition(1, 1, 0x20, 2, 1, 16, 8184);
    out.clear();
    auto cap = Capture([&] { EXPECT_EQ(SmiShowMigUsage(-1, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS); });
    // Without root the call still succeeds, with an empty string and the reason on stderr.
    if (::geteuid() != 0) {
      EXPECT_EQ(out, "");
      EXPECT_NE(cap.err.find("Root permission is required to display MIG information.\n"), std::string::npos);
    } else {
      EXPECT_EQ(out, title +
                         "ZMU    GI    CI    MIG DEV    BUS              CU    VRAM USED/TOTAL(MiB)    ZMU(%%)    \n"
                         "0      1     0     0          0000:10:00.0     32    0/16368 (0.0%%)          0.0        \n"
                         "1      2     1     1          0000:20:00.0     16    0/8184 (0.0%%)           0.0        \n");
    }
    // The overview shows no memory or device use of a partitioned system.
    out.clear();
    Capture([&] { SmiForChip(0, -1, false, PRINT_NORMAL, &out); });
    // The first line is skipped because the header may hold a doubled percent sign of its own;
    // only the row must be free of one.
    EXPECT_EQ(out.substr(out.find('\n') + 1).find("%%"), std::string::npos) << out;
  }
  // No service: not partitioned, nothing shown.
  std::string out;
  Capture([&] { EXPECT_EQ(SmiShowMigUsage(-1, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS); });
  EXPECT_EQ(out, "");
}

TEST_F(Partitions, ProcessesCountInTheirPartition) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "the partition table is shown to root only";
  // The simulated driver files and wave data are keyed by this GPU id, not by the device index 0.
  const uint32_t gpu = sim::SpecGpuId(spec_, 0);
  // Two processes on device 0 (64 CUs): 512 and 896 small waves, 512 MiB
  // of VRAM each, both in GPU instance 1, compute instance 0.
  ASSERT_TRUE(sim::SetPasid(root_, gpu, 1, 0x8001));
  // A wave is traced to its process in steps: the number in its hw_id (1 or 2) leads to a PASID,
  // and proc_info links that PASID to a process, 0x8001 to 501 and 0x8002 to 502. The three places
  // must agree, or the waves count for nobody.
  ASSERT_TRUE(sim::SetPasid(root_, gpu, 2, 0x8002));
  Write("/sys/kernel/debug/kfd/process/501/proc_info", "PASID : 0x8001 (501, 0)\nProcess vram usage : 1\n");
  Write("/sys/kernel/debug/kfd/process/502/proc_info", "PASID : 0x8002 (502, 0)\nProcess vram usage : 1\n");
  // 536870912 bytes are 512 MiB, so the two processes together use the 1024 MiB expected in the
  // table.
  for (int pid : {501, 502})
    Write("/sys/class/kfd/kfd/proc/" + std::to_string(pid) + "/vram_" + std::to_string(gpu), "536870912\n");
  std::vector<sim::SimWave> waves;
  for (int i = 0; i < 512 + 896; ++i) {
    sim::SimWave w;
    w.status = 1;
    // The first 512 waves carry number 1 and the remaining 896 carry number 2, starting at bit 20.
    w.hw_id = (i < 512 ? 1u : 2u) << 20;
    waves.push_back(w);
  }
  ASSERT_TRUE(sim::SetWaves(root_, gpu, waves));
  qxtest::TestServer server(Name(), [gpu](const qxtest::Request &r) -> qxtest::Reply {
    if (r.header.cmd_type == CTYPE_GET_SYSTEM_MODE)
      return {qxtest::Frame(CTYPE_GET_SYSTEM_MODE, qxtest::Int32(SYSTEM_MODE_MIG))};
    // The answer gives the GPU id, then GPU instance 1 and compute instance 0. It is the same for
    // both processes, which places them in one partition.
    return {qxtest::Frame(CTYPE_GET_PROCESS_INFO, qxtest::Int32(static_cast<int32_t>(gpu)) + qxtest::Int32(1) +
                                                      qxtest::Int32(0))};
  }, true);  // the report asks everything on one connection
  ASSERT_TRUE(server.ok());
  AddPartition(0, 0, 0x10, 1, 0, 32, 16368);
  // This partition shares the device with the first and differs in its GPU instance, so its zeros
  // prove that usage is matched by instance and not merely by device.
  AddPartition(1, 0, 0x10, 2, 0, 32, 16368);  // no process runs here
  std::string out;
  int fd = -1;
  // The connection is opened here and handed to the report, and it stays the test's to close.
  ASSERT_EQ(ConnectServerQuiet(&fd, false, true), 0);
  Capture([&] { EXPECT_EQ(SmiShowMigUsage(fd, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS); });
  DisconnectServer(&fd);
  // 40 % and 70 % of the partition's wave slots add up, uncapped.
  EXPECT_NE(out.find("\n0      1     0     0          0000:10:00.0     32    1024/16368 (6.3%%)       110.0      \n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n0      2     0     1          0000:10:00.0     32    0/16368 (0.0%%)          0.0        \n"),
            std::string::npos)
      << out;
}

}  // namespace

namespace {

TEST(MonitorOptions, DefaultsAndRefusals) {
  // The first fields are the options as given, and those starting with out_ are the options after
  // the call. The latter are compared only for accepted rows, so in refused rows they have no
  // effect.
  struct Case {
    int id, num, dst;
    std::string show, date;
    bool ok;
    std::string err;  // part of the error line
    int out_id, out_num, out_dst;
    std::string out_show, out_date;
  };
  // -1 and an empty string mean that an option was not given, and the first row shows the defaults
  // filled in. Letters are folded, CP to cp and dt to DT. The rows on either side of each limit
  // show that four show letters and two date letters pass while one more is refused, and that a
  // count or interval of 0 is refused. Unknown letters are reported by character code: x is 120
  // and X is 88.
  const Case cases[] = {
      {-1, -1, -1, "", "", true, "", 1, 500, 1, "cpu", ""},
      {0, 20, 3, "CP", "dt", true, "", 0, 20, 3, "cp", "DT"},
      {-1, -1, -1, "cpfu", "T", true, "", 1, 500, 1, "cpfu", "T"},
      {-1, -1, -1, "cpfuc", "", false, "Sdmon parameter error!\n", 1, -1, -1, "cpfuc", ""},
      {-1, -1, -1, "cx", "", false, "Invalid sdmon type 120!\n", 1, -1, -1, "cx", ""},
      {-1, -1, -1, "c", "DTD", false, "Odmon parameter error!\n", 1, 500, 1, "c", "DTD"},
      {-1, -1, -1, "c", "DX", false, "Invalid odmon type 88!\n", 1, 500, 1, "c", "DX"},
      {-1, 0, -1, "c", "", false, "Cdmon parameter error!\n", 1, 0, -1, "c", ""},
      {-1, 5, 0, "c", "", false, "Ddmon parameter error!\n", 1, 5, 0, "c", ""},
      {4, -1, -1, "", "", false, "The device id must in [0,1]!\n", 4, -1, -1, "", ""},
  };
  for (const Case &c : cases) {
    // The call writes its results through pointers, so it works on copies and the table keeps the
    // original input.
    int id = c.id, num = c.num, dst = c.dst;
    std::string show = c.show, date = c.date;
    bool ok = false;
    auto cap = Capture([&] { ok = GetRealDmonValue(&id, &show, &num, &dst, &date, 1, 2); });
    EXPECT_EQ(ok, c.ok) << c.show << "/" << c.date;
    // For accepted rows the expected error is empty, and an empty string is found in any text, so
    // this line checks only the refused rows.
    EXPECT_NE(cap.err.find(c.err), std::string::npos) << c.show << "/" << c.date << ": " << cap.err;
    if (c.ok) {
      EXPECT_EQ(std::vector<int>({id, num, dst}), std::vector<int>({c.out_id, c.out_num, c.out_dst}));
      EXPECT_EQ(show, c.out_show);
      EXPECT_EQ(date, c.out_date);
    }
  }
}

TEST_F(Reports, ConsoleSamples) {
  ASSERT_TRUE(Set(0, "temp.1", 40500));
  ASSERT_TRUE(sim::SmiForceStatus(root_, 0, "rsmi_dev_power_ave_get", RSMI_STATUS_PERMISSION));
  ASSERT_TRUE(Set(0, "temp.2", Json::Value()));
  // console_header is a global map to which each sample appends a cell. The copy serves as the
  // starting point for the comparisons and is put back at the end, so that other tests find the
  // map as it was.
  std::map<console_header_t, std::string> before = console_header;
  // The junction maximum starts equal to the simulated 40500 thousandths of a degree, which tests
  // the comparison at its edge.
  float max_junction = 40.5f, max_mem = 0;
  Capture([&] { GetConsoleValue(0, 1, &max_junction, &max_mem, 1); });
  // An equal temperature is not higher; the power row's N/A has a blank.
  EXPECT_FLOAT_EQ(max_junction, 40.5f);
  EXPECT_EQ(console_header[CONSOLE_HEADER_TEMP_JUNCTION], before[CONSOLE_HEADER_TEMP_JUNCTION] + "40.5c\t");
  EXPECT_EQ(console_header[CONSOLE_HEADER_PWR], before[CONSOLE_HEADER_PWR] + " N/A\t");
  EXPECT_EQ(console_header[CONSOLE_HEADER_TEMP_MEM], before[CONSOLE_HEADER_TEMP_MEM] + "N/A\t");
  // A sensor that cannot be read must not change the maximum seen so far.
  EXPECT_EQ(max_mem, 0.0f);
  EXPECT_EQ(console_header[CONSOLE_HEADER_SCLK], before[CONSOLE_HEADER_SCLK] + "600Mhz\t");
  console_header = before;
}

}  // namespace
