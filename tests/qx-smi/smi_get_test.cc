// The getters of the query layer over simulated machines: sysfs, debugfs
// and KFD fixtures, the system-management stand-in and the simulated
// /dev/mkfd.
#include "qx-smi/smi/smi_get.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "qx-smi/common/qxmgr_client.h"
#include "qx-smi/mkfd/dmkfd.h"
#include "qx-smi/smi/smi_optional.h"
#include "qx-smi/smi/smi_show.h"
#include "tests/qx-smi/support/capture.h"
#include "tests/qx-smi/support/smi_machine.h"
#include "tests/qx-smi/support/test_server.h"

namespace {

namespace sim = platform::sim;
using qxtest::Capture;
// Errors are compared with their red ANSI escape included, so the tests below also pin the colour
// codes and the space after the colon.
const std::string kErr = "\033[31mError\033[0m: ";
const std::string kTopo = "/sys/devices/virtual/kfd/kfd/topology/nodes";

// Adds only the topology path helper to the simulated machine. Node numbers are not device
// indexes: node 0 has gpu id 0, so device 0 sits at node 1 and device 1 at node 2, as TopologyMaps
// checks.
class Getters : public qxtest::SmiMachine {
 protected:
  // Node n's directory under the topology.
  std::string Node(int n) const { return kTopo + "/" + std::to_string(n); }
};

// GetCardPath has to pair a library device with a DRM card by comparing PCI addresses, since
// neither card numbers nor directory order follow the device index. On failure the caller's string
// must stay as it was.
TEST_F(Getters, CardsAreMatchedByBusId) {
  // Four cards named out of order: the library's device 0 sits behind card10
  // and device 1 behind card2, a card of another vendor lies between.
  sim::SimMachineSpec spec = sim::UniformMachine(2);
  spec.gpus[0].drm_card = 10;
  spec.gpus[1].drm_card = 2;
  // The machine is rebuilt in the root the fixture has already filled, so the links of card0 and
  // card1 from the first build have to go. Left in place they would still lead to the two devices
  // and could win the match.
  ASSERT_TRUE(sim::BuildMachine(root_, Host(spec)));
  ::unlink(Path("/sys/class/drm/card0/device").c_str());
  ::unlink(Path("/sys/class/drm/card1/device").c_str());
  // With its link gone, card1 becomes a plain directory holding only a foreign vendor id, which
  // the search has to step over.
  Write("/sys/class/drm/card1/device/vendor", "0x10de\n");
  std::string card;
  EXPECT_EQ(GetCardPath(0, &card), SMI_STATUS_SUCCESS);
  EXPECT_EQ(card, "card10");
  EXPECT_EQ(GetCardPath(1, &card), SMI_STATUS_SUCCESS);
  EXPECT_EQ(card, "card2");
  // A card whose link names no device of the library is never chosen.
  Set(1, "pci_id", 0x990000);
  card = "unchanged";
  // Device 1 now reports an address that no card link carries, so the search ends without a match.
  // Index 7 below fails the same way because the machine has two devices.
  EXPECT_EQ(GetCardPath(1, &card), SMI_STATUS_ERROR);
  EXPECT_EQ(card, "unchanged");
  EXPECT_EQ(GetCardPath(7, &card), SMI_STATUS_ERROR);
}

// Covers the text getters: the formatting of bus ids, the buffer limit, and the order of sources
// where a value can come from a sysfs file or from the library.
TEST_F(Getters, IdentityValues) {
  struct BusCase {
    uint64_t id;
    std::string text;
  };
  // The id packs the domain from bit 32, the bus from bit 8, the device from bit 3 and the
  // function in the low three bits. In the last row 0x1f << 3 | 7 is 0xff, which prints as 1f.7,
  // and the domain 0x12345 keeps all five digits because four is only the minimum width.
  const BusCase buses[] = {{(1ull << 32) | (0x3 << 8) | 1, "0001:03:00.1"},
                           {0, "0000:00:00.0"},
                           {(0x12345ull << 32) | (0xc3 << 8) | (0x1f << 3) | 7, "12345:c3:1f.7"}};
  for (const BusCase &c : buses) {
    Set(0, "pci_id", Json::Value::UInt64(c.id));
    std::string text;
    EXPECT_EQ(GetBusIdString(0, &text), SMI_STATUS_SUCCESS);
    EXPECT_EQ(text, c.text);
  }
  // Puts device 0 back on bus 0x10, the address 0000:10:00.0. The vendor check further down relies
  // on it, since GetMemVendor reads the file in that device's directory.
  Set(0, "pci_id", 0x1000);
  std::string vbios, serial = "x";
  EXPECT_EQ(GetVbiosVersion(1, &vbios), SMI_STATUS_SUCCESS);
  EXPECT_EQ(vbios, "113-Z100-01");
  // A failed text call leaves the buffer's empty text.
  Set(1, "serial", Json::Value());
  // At info level a debug message is not printed, so the empty capture shows that the failure was
  // reported at debug level or not at all.
  utils::SetLogLevel(utils::kLogInfo);
  auto out = Capture([&] { EXPECT_EQ(GetSerialNum(1, &serial), SMI_STATUS_NOT_SUPPORTED); });
  EXPECT_EQ(serial, "");
  EXPECT_EQ(out.err + out.out, "") << "serial failures are debug output";
  // A name longer than the 36-byte buffer is cut, never overrun.
  Set(0, "vbios", std::string(100, 'v'));
  // Of the 100 characters 35 fit, with the last byte left for the terminator. The cut text is
  // still handed out together with the failing status.
  EXPECT_EQ(GetVbiosVersion(0, &vbios), SMI_STATUS_INSUFFICIENT_SIZE);
  EXPECT_EQ(vbios, std::string(35, 'v'));
  std::string version;
  EXPECT_EQ(GetDriverVersion(version), SMI_STATUS_SUCCESS);
  EXPECT_EQ(version, "6.3.1");
  ::unlink(Path("/sys/module/qxzmu/version").c_str());
  // Index -1 addresses a value of the whole machine instead of one device. The library's version
  // is used only now that the module's version file is gone; before that the file's 6.3.1 won.
  Set(-1, "driver_version", "6.2.0-lib");
  EXPECT_EQ(GetDriverVersion(version), SMI_STATUS_SUCCESS);
  EXPECT_EQ(version, "6.2.0-lib");
  std::string vendor;
  EXPECT_EQ(GetMemVendor(0, &vendor), SMI_STATUS_SUCCESS);
  EXPECT_EQ(vendor, "hynix");
  ::unlink(Path("/sys/devices/pci0000:00/0000:10:00.0/mem_info_vram_vendor").c_str());
  // The vendor has no second source: without the sysfs file the getter fails, and its notice goes
  // to standard output rather than to the error stream.
  out = Capture([&] { EXPECT_EQ(GetMemVendor(0, &vendor), SMI_STATUS_FILE_ERROR); });
  EXPECT_NE(out.out.find("mem_info_vram_vendor is not available! \n"), std::string::npos);
}

// GetDeviceName prefers the marketing name from the driver node and turns to the library's name
// when /dev/mkfd cannot be opened.
TEST_F(Getters, DeviceNameFallsBackToTheLibrary) {
  std::string name;
  EXPECT_EQ(GetDeviceName(0, &name), SMI_STATUS_SUCCESS);
  // The expected name is read straight from the driver interface, in the order init, open, query,
  // close, shut down. The session is closed again before the second GetDeviceName call, which runs
  // without the device node.
  dmkfdNodeProperties props{};
  dmkfdInit();
  dmkfdOpenMkfd();
  dmkfdGetNodeProperties(0, &props);
  dmkfdCloseMkfd();
  dmkfdShutDown();
  EXPECT_EQ(name, props.MarketingName);
  ::unlink(Path("/dev/mkfd").c_str());
  // The call still succeeds without the device node; only the source of the name changes.
  EXPECT_EQ(GetDeviceName(0, &name), SMI_STATUS_SUCCESS);
  EXPECT_EQ(name, "Zmu Z100");
}

// Sensor values are scaled on the way out, and the getters differ in what a failure leaves behind:
// GetFan and GetLowPower keep the caller's value, while GetTemp overwrites it with 0.
TEST_F(Getters, SensorsAndLevels) {
  Set(0, "fan_speed", 128);
  int64_t level = 0;
  uint64_t pct = 99;
  EXPECT_EQ(GetFan(0, &level, &pct), SMI_STATUS_SUCCESS);
  EXPECT_EQ(pct, 50u);
  // A null maximum and a maximum of 0 are treated alike: the level is still a success, but the
  // percentage is not written, which also avoids a division by zero. The preset 99 makes an
  // unwanted write visible.
  for (const Json::Value &max : {Json::Value(), Json::Value(0)}) {
    Set(0, "fan_max", max);
    pct = 99;
    EXPECT_EQ(GetFan(0, &level, &pct), SMI_STATUS_SUCCESS);
    EXPECT_EQ(pct, 99u) << "no maximum, no percentage";
  }
  // The library counts in thousandths of a degree, so -5500 becomes -5.5. The negative value also
  // shows that the sign survives the conversion.
  Set(0, "temp.1", -5500);
  float t = 0;
  EXPECT_EQ(GetTemp(0, RSMI_TEMP_TYPE_JUNCTION, RSMI_TEMP_CURRENT, &t), SMI_STATUS_SUCCESS);
  EXPECT_FLOAT_EQ(t, -5.5f);
  Set(0, "temp.10", 61000);
  EXPECT_EQ(GetTemp(0, RSMI_TEMP_TYPE_HBM_3, RSMI_TEMP_CURRENT, &t), SMI_STATUS_SUCCESS);
  EXPECT_FLOAT_EQ(t, 61.0f);
  Set(0, "temp.2", "hot");
  // A value of the wrong type is reported as unexpected data, and t drops from the 61.0 of the
  // previous read to 0.
  EXPECT_EQ(GetTemp(0, RSMI_TEMP_TYPE_MEMORY, RSMI_TEMP_CURRENT, &t), SMI_STATUS_UNEXPECTED_DATA);
  EXPECT_FLOAT_EQ(t, 0.0f);
  float w = 0;
  EXPECT_EQ(GetPower(0, &w), SMI_STATUS_SUCCESS);
  EXPECT_FLOAT_EQ(w, 75.5f);
  struct Mode {
    std::string text;
    smiStatus status;
    int mode;
  };
  // The text must match exactly apart from the line end. One trailing space, another runtime state
  // or an empty file is a file error, and mode keeps its preset 7 in each of these rows.
  const Mode modes[] = {{"suspended\n", SMI_STATUS_SUCCESS, 1},
                        {"active\n", SMI_STATUS_SUCCESS, 0},
                        {"active \n", SMI_STATUS_FILE_ERROR, 7},
                        {"resuming\n", SMI_STATUS_FILE_ERROR, 7},
                        {"", SMI_STATUS_FILE_ERROR, 7}};
  for (const Mode &m : modes) {
    Write("/sys/devices/pci0000:00/0000:10:00.0/power/runtime_status", m.text);
    int mode = 7;
    EXPECT_EQ(GetLowPower(0, &mode), m.status) << m.text;
    EXPECT_EQ(mode, m.mode) << m.text;
  }
  // A level without an entry in the name table gets the text "unknown" instead of a null pointer
  // or a read past the table.
  EXPECT_STREQ(GetPerfLevelString(RSMI_DEV_PERF_LEVEL_STABLE_PEAK), "unknown");
  EXPECT_STREQ(GetPerfLevelString(RSMI_DEV_PERF_LEVEL_MANUAL), "manual");
  std::string help;
  // Names of performance levels are matched with their case, unlike clock names, so "Manual" is
  // refused although "manual" exists. The refusal also fills help with the accepted names.
  auto out = Capture([&] { EXPECT_EQ(GetPerfLevelByString("Manual", &help), RSMI_DEV_PERF_LEVEL_UNKNOWN); });
  EXPECT_EQ(help, "Supported Blocks: auto  high  low  manual  \n");
  EXPECT_EQ(out.err, kErr + "Invalid Performance level: Manual\n");
}

// Memory percentages and sums, including a total of 0 and a value the library does not support.
TEST_F(Getters, MemoryShares) {
  Set(0, "memory.vram.used", Json::Value::UInt64(1ull << 30));
  Set(0, "memory.vram.total", Json::Value::UInt64(4ull << 30));
  float pct = 0;
  EXPECT_EQ(GetMemUse(0, &pct), SMI_STATUS_SUCCESS);
  EXPECT_FLOAT_EQ(pct, 25.0f);
  // A total of 0 yields 0 percent with success, so no division takes place. The value stays set
  // and is counted again in the sum at the end of the test.
  Set(0, "memory.vram.total", 0);
  EXPECT_EQ(GetMemUse(0, &pct), SMI_STATUS_SUCCESS);
  EXPECT_FLOAT_EQ(pct, 0.0f);
  uint64_t used = 1, total = 2;
  Set(1, "memory.gtt.used", Json::Value());
  // The used value is null here, so the call fails and total keeps its preset 2.
  EXPECT_EQ(GetMemInfo(1, RSMI_MEM_TYPE_GTT, &used, &total), SMI_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(total, 2u);
  // The keys of the map are the device indexes to add up; the process records themselves can be
  // empty. Device 0 now contributes 0 and device 1 its 16 GiB.
  std::map<int, process_info_t> procs = {{0, {}}, {1, {}}};
  uint64_t sum = 0;
  EXPECT_EQ(GetMemTotalByProc(procs, sum), SMI_STATUS_SUCCESS);
  EXPECT_EQ(sum, 16ull << 30) << "device 0 reports 0 now";
}

// There are two sources: the driver's own figure while /dev/mkfd exists, and total minus used from
// the library once it does not.
TEST_F(Getters, AvailableMemory) {
  uint64_t size = 0;
  // The simulated driver is addressed by KFD gpu id, not by device index, hence the translation
  // with SpecGpuId.
  ASSERT_TRUE(sim::SetAvailableMemory(root_, sim::SpecGpuId(spec_, 1), 5ull << 30));
  EXPECT_EQ(GetAvailableMemSize(1, &size), SMI_STATUS_SUCCESS);
  EXPECT_EQ(size, 5ull << 30);
  ASSERT_TRUE(sim::InjectFault(root_, "GET_AVAILABLE_MEM_SIZE", "EIO"));
  // A failing ioctl is an error of the call. It does not lead to the library's figures, which are
  // used only when the device node is absent.
  auto out = Capture([&] { EXPECT_NE(GetAvailableMemSize(1, &size), SMI_STATUS_SUCCESS); });
  EXPECT_EQ(out.err, kErr + "Get available memory size failed\n");
  ::unlink(Path("/dev/mkfd").c_str());
  Set(0, "memory.vram.total", Json::Value::UInt64(16ull << 30));
  Set(0, "memory.vram.used", Json::Value::UInt64(6ull << 30));
  EXPECT_EQ(GetAvailableMemSize(0, &size), SMI_STATUS_SUCCESS);
  // 16 GiB total less 6 GiB used leaves 10 GiB.
  EXPECT_EQ(size, 10ull << 30);
}

// Clock names, the numbering behind them, and the lookup of the current frequency through the
// level index.
TEST_F(Getters, ClockNamesAndCurrentLevels) {
  struct Case {
    std::string name;
    rsmi_clk_type_t type;
  };
  // Names are compared without regard to case. "ALL" and "gfxclk" are no clock types and give
  // RSMI_CLK_INVALID.
  const Case cases[] = {{"SCLK", RSMI_CLK_TYPE_SYS}, {"Sclk", RSMI_CLK_TYPE_SYS}, {"pcie", RSMI_CLK_TYPE_PCIE},
                        {"ALL", RSMI_CLK_INVALID},   {"gfxclk", RSMI_CLK_INVALID}};
  for (const Case &c : cases)
    EXPECT_EQ(GetClockType(c.name), c.type) << c.name;
  std::string name = "keep";
  auto out = Capture([&] { EXPECT_EQ(GetClockStr(6, &name), SMI_STATUS_INVALID_ARGUMENTS); });
  EXPECT_EQ(out.err, kErr + "Invalid clock type!\n");
  EXPECT_EQ(GetClockStr(-1, &name), SMI_STATUS_INVALID_ARGUMENTS);
  EXPECT_EQ(name, "keep");
  // Types 0 to 5 are the valid range; 6 and -1 above are its two outer neighbours. Each name must
  // map back to its number, so the two tables cannot drift apart unnoticed.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(GetClockStr(i, &name), SMI_STATUS_SUCCESS);
    EXPECT_EQ(clk_type_map.at(name), i);
  }
  Set(0, "clocks.sclk.freqs", Json::Value(Json::arrayValue));
  Json::Value freqs(Json::arrayValue);
  freqs.append(Json::Value::UInt64(300000000));
  freqs.append(Json::Value::UInt64(1499999900));
  Set(0, "clocks.sclk.freqs", freqs);
  // The current value is an index into the frequency list, not a frequency. Level 1 is 1499999900
  // Hz, which gives 1499 MHz because the division cuts instead of rounding.
  Set(0, "clocks.sclk.current", 1);
  uint32_t levl = 9;
  int mhz = 0;
  EXPECT_EQ(GetClock(0, RSMI_CLK_TYPE_SYS, &levl, &mhz), SMI_STATUS_SUCCESS);
  EXPECT_EQ(levl, 1u);
  EXPECT_EQ(mhz, 1499);
  // Index 2 lies just past a list of two entries. The level is stored before the bounds check
  // fails, so levl becomes 2 while mhz keeps -1.
  Set(0, "clocks.sclk.current", 2);
  mhz = -1;
  out = Capture([&] { EXPECT_EQ(GetClock(0, RSMI_CLK_TYPE_SYS, &levl, &mhz), SMI_STATUS_UNEXPECTED_SIZE); });
  EXPECT_EQ(levl, 2u);
  EXPECT_EQ(mhz, -1);
  EXPECT_EQ(out.err, kErr + "ZMU[0]\t\t: Current sclk clock frequency not found!\n");
  out = Capture([&] { EXPECT_EQ(GetClock(0, RSMI_CLK_TYPE_DCEF, &levl, &mhz), SMI_STATUS_INVALID_ARGUMENTS); });
  EXPECT_EQ(out.err, kErr + "ZMU[0]\t\t: dcefclk clock is unsupported!\n");
  // A probe that succeeds says the clock is unsupported.
  sim::SmiForceStatus(root_, 0, "rsmi_dev_gpu_clk_freq_get", RSMI_STATUS_SUCCESS);
  EXPECT_EQ(GetClock(0, RSMI_CLK_TYPE_MEM, &levl, &mhz), SMI_STATUS_INVALID_ARGUMENTS);
}

// Each line of the file reads as an index, a rate ended by a comma and a lane text of two words,
// optionally followed by a star on the current level. The table fixes which part of a malformed
// line still has an effect.
TEST_F(Getters, PcieLevelFile) {
  const std::string file = "/sys/devices/pci0000:00/0000:10:00.0/pp_dpm_pcie";
  struct Case {
    std::string text;
    uint32_t num, current;
    std::vector<std::pair<std::string, std::string>> levels;
  };
  // In the second row the star is taken as the second word of the lane text, so no level is marked
  // and current keeps 99. In the last row 40 and -3 are outside the 32 slots, "nonsense" has no
  // index, and the other two lines lack one or both lane words; all five still count towards num.
  const Case cases[] = {
      {"0: 2.5GT/s, x8 619Mhz\n1: 8.0GT/s, x16 619Mhz *\n", 2, 1, {{"2.5GT/s", "x8 619Mhz"}, {"8.0GT/s", "x16 619Mhz"}}},
      {"0: 2.5GT/s, x16 *\n", 1, 99, {{"2.5GT/s", "x16 *"}}},
      {"", 0, 99, {}},
      // Lines that name no usable level are counted but stored nowhere.
      {"40: 2.5GT/s, x16 1Mhz *\n-3: 1GT/s, x1 1Mhz *\nnonsense\n0: 5GT/s\n1: 9GT/s, x4\n", 5, 99, {}},
  };
  for (const Case &c : cases) {
    Write(file, c.text);
    // The getter is handed bare arrays and relies on 32 entries each; nothing in the call passes
    // the size.
    std::string fr[32], lane[32];
    uint32_t current = 99, num = 77;
    EXPECT_EQ(GetPcieClockList(0, fr, lane, &current, &num), SMI_STATUS_SUCCESS) << c.text;
    EXPECT_EQ(num, c.num) << c.text;
    EXPECT_EQ(current, c.current) << c.text;
    // All 32 slots are compared, not just the filled ones, so a level stored under a wrong index
    // is noticed.
    for (size_t i = 0; i < 32; ++i) {
      EXPECT_EQ(fr[i], i < c.levels.size() ? c.levels[i].first : "") << c.text << i;
      EXPECT_EQ(lane[i], i < c.levels.size() ? c.levels[i].second : "") << c.text << i;
    }
  }
  Write(file, "0: 2.5GT/s, x8 619Mhz\n");
  uint32_t current = 0;
  std::string fr, lane;
  // No line carries a star here and current starts at 0, so the result is level 0.
  EXPECT_EQ(GetPcieClock(0, &current, &fr, &lane), SMI_STATUS_SUCCESS);
  EXPECT_EQ(fr + "|" + lane, "2.5GT/s|x8 619Mhz");
  Write(file, "");
  // An empty file can be read but holds no level to return, which is reported as an unexpected
  // size and not as a file error.
  EXPECT_EQ(GetPcieClock(0, &current, &fr, &lane), SMI_STATUS_UNEXPECTED_SIZE);
  ::unlink(Path(file).c_str());
  std::string frs[32], lanes[32];
  uint32_t num = 0;
  auto out = Capture([&] { EXPECT_EQ(GetPcieClockList(0, frs, lanes, &current, &num), SMI_STATUS_FILE_ERROR); });
  EXPECT_NE(out.err.find("pp_dpm_pcie cannot access!\n"), std::string::npos);
  struct Trace {
    std::string text, mhz;
  };
  // The number is divided by 1000 without rounding: 1500000 gives 1500 and 999 gives 0. Text that
  // is no number also gives 0, so the caller cannot tell the two apart.
  for (const Trace &t : {Trace{"1500000\n", "1500"}, Trace{"999\n", "0"}, Trace{"fast\n", "0"}}) {
    Write("/sys/devices/pci0000:00/0000:10:00.0/pp_sclk_trace", t.text);
    EXPECT_EQ(GetCurrentSclkTrace(0), t.mhz);
  }
}

// State numbers become names, and ECC state is looked up through the KFD topology instead of the
// library.
TEST_F(Getters, RasAndEccState) {
  std::string ras = "keep";
  Set(0, "ras.GFX.state", 2);
  EXPECT_EQ(GetRasStatus(0, RSMI_GPU_BLOCK_GFX, "GFX", &ras), SMI_STATUS_SUCCESS);
  EXPECT_EQ(ras, "ERROR UNKNOWN");
  Set(0, "ras.GFX.state", 42);
  // 42 is far outside the name table and must end in the fixed text "UNKNOWN", which differs from
  // the table's own entry "ERROR UNKNOWN" for state 2.
  EXPECT_EQ(GetRasStatus(0, RSMI_GPU_BLOCK_GFX, "GFX", &ras), SMI_STATUS_SUCCESS);
  EXPECT_EQ(ras, "UNKNOWN") << "states outside the table read nothing past it";
  ras = "keep";
  utils::SetLogLevel(utils::kLogDebug);
  // No state is configured for this block, so the call reports not supported and leaves the string
  // alone. The reason appears only at debug level, on standard output.
  auto out = Capture([&] { EXPECT_EQ(GetRasStatus(0, RSMI_GPU_BLOCK_HDP, "HDP", &ras), SMI_STATUS_NOT_SUPPORTED); });
  EXPECT_EQ(ras, "keep");
  EXPECT_NE(out.out.find("DEBUG: Get HDP RAS status failed: "), std::string::npos);
  utils::SetLogLevel(utils::kLogInfo);
  // The KFD node of a device is found by its bus id, whatever the order.
  Write(Node(1) + "/mem_banks/0/properties", "heap_type 1\necc_status 3\n");
  // The two nodes get different values, 3 and 5, so that reading the wrong node cannot pass:
  // device 1 belongs to node 2 and must yield 5.
  Write(Node(2) + "/mem_banks/0/properties", "heap_type 1\necc_status 5\n");
  uint64_t ecc = 0;
  EXPECT_EQ(GetEccInfo(1, &ecc), SMI_STATUS_SUCCESS);
  EXPECT_EQ(ecc, 5u);
  // With an address that no KFD node has, the lookup finds no node to read and ends in an unknown
  // error.
  Set(1, "pci_id", 0x7700);
  EXPECT_EQ(GetEccInfo(1, &ecc), SMI_STATUS_UNKNOWN_ERROR);
  uint16_t mode = 9;
  Write("/sys/module/qxzmu/parameters/memory_mode", "1\n");
  EXPECT_EQ(GetCtrlMemType(&mode), SMI_STATUS_SUCCESS);
  EXPECT_EQ(mode, 1);
  ::unlink(Path("/sys/module/qxzmu/parameters/memory_mode").c_str());
  EXPECT_EQ(GetCtrlMemType(&mode), SMI_STATUS_FILE_ERROR);
}

// The topology ties four names of one device together: node number, gpu id, bus address and
// library index. These helpers translate between them, mostly by matching bus addresses, and the
// maps built early in the test feed the later lookups.
TEST_F(Getters, TopologyMaps) {
  std::map<std::string, std::string> nodes;
  EXPECT_EQ(GetNodeMap(nodes), SMI_STATUS_SUCCESS);
  const std::string g0 = std::to_string(sim::SpecGpuId(spec_, 0)), g1 = std::to_string(sim::SpecGpuId(spec_, 1));
  // The key is the gpu id as text and the value the node number. The CPU node has gpu id 0, which
  // is why "0" appears beside the two devices.
  EXPECT_EQ(nodes, (std::map<std::string, std::string>{{"0", "0"}, {g0, "1"}, {g1, "2"}}));
  EXPECT_EQ(GetBusByNode("1"), "0000:10:00.0");
  // A node that does not exist gives the text "None", whereas an existing node without a
  // location_id gives an empty string, as checked below.
  EXPECT_EQ(GetBusByNode("9"), "None");
  // 1544 is 0x608: bus 6, and the low byte 8 is device 1, function 0, hence 0000:06:01.0. The
  // repeated device_id shows that GetDevByNode keeps the last value, 200, and GetDeviceByNode the
  // first, 100.
  Write(Node(2) + "/properties", "device_id 100\nvendor_id 4098\ndevice_id 200\nlocation_id 1544\n");
  EXPECT_EQ(GetBusByNode("2"), "0000:06:01.0");
  uint64_t id = 0;
  EXPECT_EQ(GetDevByNode("2", &id), SMI_STATUS_SUCCESS);
  EXPECT_EQ(id, 200u);
  EXPECT_EQ(GetDeviceByNode("2"), 100u);
  // Neither a device_id nor a location_id remains, and a line without a value and an empty line
  // are added for the parser to step over. The failing GetDevByNode resets id to 0 instead of
  // keeping 7.
  Write(Node(2) + "/properties", "vendor_id 4098\nname\n\n");
  id = 7;
  EXPECT_EQ(GetDevByNode("2", &id), SMI_STATUS_FILE_ERROR);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(GetBusByNode("2"), "");
  ::mkdir(Path(kTopo + "/10").c_str(), 0755);
  ::mkdir(Path(kTopo + "/x").c_str(), 0755);
  // Node names must be compared as numbers, since as text "2" would come after "10". The directory
  // "x" is no number and is ignored.
  uint16_t max = 0;
  EXPECT_EQ(GetMaxNode(&max), SMI_STATUS_SUCCESS);
  EXPECT_EQ(max, 10);
  std::map<unsigned int, std::string> bus_map;
  EXPECT_EQ(GetZmuIndBusMap(2, bus_map), SMI_STATUS_SUCCESS);
  EXPECT_EQ(bus_map, (std::map<unsigned int, std::string>{{0, "0000:10:00.0"}, {1, "0000:20:00.0"}}));
  uint32_t zmu = 99;
  // The way goes from the gpu id to its node, from there to the bus address, and then to the index
  // in bus_map. The last argument is the number of devices to search.
  EXPECT_EQ(GetZmuIdByGpuId(sim::SpecGpuId(spec_, 0), bus_map, zmu, 2), SMI_STATUS_SUCCESS);
  EXPECT_EQ(zmu, 0u);
  // With a count of 0 the gpu id is known but no index is tried, which returns 1 and its own
  // message. An unknown gpu id, checked next, fails earlier with SMI_STATUS_ERROR.
  auto out = Capture([&] { EXPECT_EQ(GetZmuIdByGpuId(sim::SpecGpuId(spec_, 0), bus_map, zmu, 0), 1); });
  EXPECT_NE(out.err.find("Failed to find match zmu id for gpu"), std::string::npos);
  out = Capture([&] { EXPECT_EQ(GetZmuIdByGpuId(12345, bus_map, zmu, 2), SMI_STATUS_ERROR); });
  EXPECT_EQ(out.err, kErr + "Failed to find gpu id!\n");
  std::map<int, std::string> gpu_bus;
  // The reverse direction joins two maps on the bus address: index to bus from bus_map, bus to gpu
  // id from gpu_bus. Index 5 has no entry in bus_map and is an error.
  EXPECT_EQ(GetGpuIdBusMap(gpu_bus), SMI_STATUS_SUCCESS);
  int32_t gpu = 0;
  EXPECT_EQ(GetGpuIdByZmuId(gpu_bus, bus_map, 0, gpu), SMI_STATUS_SUCCESS);
  EXPECT_EQ(gpu, static_cast<int32_t>(sim::SpecGpuId(spec_, 0)));
  EXPECT_EQ(GetGpuIdByZmuId(gpu_bus, bus_map, 5, gpu), SMI_STATUS_ERROR);
  sim::RemoveTree(Path(kTopo));
  EXPECT_EQ(GetNodeMap(nodes), SMI_STATUS_FILE_ERROR);
  // The notice about the unreadable directory is written to standard output, not to the error
  // stream.
  out = Capture([&] { EXPECT_EQ(GetMaxNode(&max), SMI_STATUS_FILE_ERROR); });
  EXPECT_NE(out.out.find("Unable to open node directory\n"), std::string::npos);
}

// Fakes entries under the KFD proc directory, where each process is a directory named by its pid.
// Tests pass relative file names, so nested ones such as queues/0/gpuid work too.
class Processes : public Getters {
 protected:
  void Proc(int pid, const std::map<std::string, std::string> &files) {
    for (const auto &[name, text] : files)
      Write("/sys/devices/virtual/kfd/kfd/proc/" + std::to_string(pid) + "/" + name, text);
  }
};

// Follows one process from its files to usage sums, to the devices of its queues and on to their
// memory size. The text built by GetZmuByPid is the input format of GetMemTotalByPid.
TEST_F(Processes, UsageAndDevicesOfProcesses) {
  uint32_t n = 9;
  // A null list asks only for the number of processes. The preset 9 shows that 0 is written when
  // there are none.
  EXPECT_EQ(GetPidList(&n, nullptr), SMI_STATUS_SUCCESS);
  EXPECT_EQ(n, 0u);
  const std::string g0 = std::to_string(sim::SpecGpuId(spec_, 0)), g1 = std::to_string(sim::SpecGpuId(spec_, 1));
  // Queues 0 and 2 name the same device to test the removal of duplicates, and gpu id 777 belongs
  // to no node.
  Proc(4321, {{"pasid", "32770\n"},
              {"vram_1234", "1048576\n"},
              {"vram_5678", "2097152\n"},
              {"vram", "1\n"},
              {"sdma_1234", "10\n"},
              {"stats_1234/cu_occupancy", "3\n"},
              {"stats_5678/cu_occupancy", "4\n"},
              {"queues/0/gpuid", g1 + "\n"},
              {"queues/1/gpuid", g0 + "\n"},
              {"queues/2/gpuid", g1 + "\n"},
              {"queues/3/gpuid", "777\n"}});
  uint64_t v = 0;
  EXPECT_EQ(GetUsageByPid("vram", "4321", &v), SMI_STATUS_SUCCESS);
  // Every file whose name starts with "vram" is added up, the bare "vram" too: 1048576 + 2097152 +
  // 1 = 3145729. The sdma file must not count.
  EXPECT_EQ(v, 3145729u);
  EXPECT_EQ(GetUsageByPid("stats", "4321", &v), SMI_STATUS_SUCCESS);
  // For "stats" the numbers lie one level deeper, in cu_occupancy of each stats directory: 3 + 4 =
  // 7.
  EXPECT_EQ(v, 7u);
  EXPECT_EQ(GetUsageByPid("vram", "999", &v), SMI_STATUS_FILE_ERROR);
  EXPECT_EQ(GetPidList(&n, nullptr), SMI_STATUS_SUCCESS);
  ASSERT_EQ(n, 1u);
  // A process that appears between the two calls is not written past the
  // array.
  Proc(4322, {{"pasid", "1\n"}});
  // On entry n is the capacity of the list, here 1, although two processes exist by now. Which of
  // them is returned depends on the directory order, so either pid is accepted.
  rsmi_process_info_t list[1] = {};
  EXPECT_EQ(GetPidList(&n, list), SMI_STATUS_SUCCESS);
  EXPECT_EQ(n, 1u);
  EXPECT_TRUE(list[0].process_id == 4321 || list[0].process_id == 4322);
  std::string zmus, gpuid, pcibus;
  EXPECT_EQ(GetZmuByPid("4321", zmus, gpuid, pcibus), SMI_STATUS_SUCCESS);
  // gpuid follows the queues in directory order, each device once.
  std::string expected;
  std::set<std::string> seen;
  // The order of readdir is not fixed, so the expected text is built from the same directory at
  // run time instead of being written out.
  DIR *d = ::opendir(Path("/sys/devices/virtual/kfd/kfd/proc/4321/queues").c_str());
  while (dirent *e = ::readdir(d)) {
    std::string q = e->d_name;
    if (q == "." || q == "..")
      continue;
    std::string id = Read("/sys/devices/virtual/kfd/kfd/proc/4321/queues/" + q + "/gpuid");
    // Removes the line end, which must not become part of the quoted id.
    id.pop_back();
    if (seen.insert(id).second)
      expected += "['" + id + "'] ";
  }
  ::closedir(d);
  EXPECT_EQ(gpuid, expected);
  // The list holds node numbers, sorted and without repeats. Gpu id 777 has no node and appears as
  // the empty name, which sorts first.
  EXPECT_EQ(zmus, "[''] ['1'] ['2'] ");
  // The addresses follow the order of the nodes and are not sorted themselves: "None" for the
  // empty node name comes before the two real addresses.
  EXPECT_EQ(pcibus, "['None'] ['0000:10:00.0'] ['0000:20:00.0'] ");
  uint64_t total = 0;
  Write(Node(2) + "/mem_banks/1/properties", "size_in_bytes 8589934592\n");
  Write(Node(2) + "/mem_banks/0/properties", "size_in_bytes 8589934592\n");
  ::mkdir(Path(Node(2) + "/mem_banks/extra").c_str(), 0755);
  // The sizes of all banks of the node are added: 2 * 8589934592 = 17179869184. The directory
  // "extra" has no properties file and adds nothing.
  EXPECT_EQ(GetMemTotalByPid("['2'] ", &total), SMI_STATUS_SUCCESS);
  EXPECT_EQ(total, 17179869184u);
  // A process without devices is a success with a total of 0. A quoted empty name or text without
  // the brackets leads to no readable node and is a file error.
  EXPECT_EQ(GetMemTotalByPid("", &total), SMI_STATUS_SUCCESS);
  EXPECT_EQ(total, 0u);
  EXPECT_EQ(GetMemTotalByPid("[''] ", &total), SMI_STATUS_FILE_ERROR);
  EXPECT_EQ(GetMemTotalByPid("garbage ", &total), SMI_STATUS_FILE_ERROR);
}

// The debug file of a process names the pid on the host followed by the pid inside its container.
// GetPidInDocker replaces one pid in place, and GetDockerPidMap collects all processes.
TEST_F(Processes, ContainerPids) {
  const std::string dir = "/sys/kernel/debug/kfd/process/";
  struct Case {
    std::string line;
    smiStatus status;
    int32_t pid;
  };
  // The number is read after the host pid and a comma, with the base taken from its prefix: 017 is
  // octal and gives 15. Without the comma the key is not found and the pid stays 4321. A container
  // pid of 0 is a valid result.
  const Case cases[] = {{"pid 4321, 17) PASID : 5", SMI_STATUS_SUCCESS, 17},
                        {"pid 4321, 0)", SMI_STATUS_SUCCESS, 0},
                        {"pid 4321, 017)", SMI_STATUS_SUCCESS, 15},
                        {"pid 4321 17)", SMI_STATUS_ERROR, 4321}};
  for (const Case &c : cases) {
    Write(dir + "4321/proc_info", c.line + "\n");
    int32_t pid = 4321;
    EXPECT_EQ(GetPidInDocker(pid), c.status) << c.line;
    EXPECT_EQ(pid, c.pid) << c.line;
  }
  int32_t missing = 55;
  EXPECT_EQ(GetPidInDocker(missing), SMI_STATUS_ERROR);
  Write(dir + "4321/proc_info", "4321, 17)\n");
  Write(dir + "99/proc_info", "99, 0x20)\n");
  std::map<int, int> map;
  EXPECT_EQ(GetDockerPidMap(map), SMI_STATUS_SUCCESS);
  // The map goes from the container pid to the host pid. 0x20 is read as hexadecimal and gives 32.
  EXPECT_EQ(map, (std::map<int, int>{{17, 4321}, {32, 99}}));
  // A single process without the key makes the whole call fail, even though the two others can be
  // read.
  Write(dir + "100/proc_info", "no key\n");
  auto out = Capture([&] { EXPECT_EQ(GetDockerPidMap(map), SMI_STATUS_ERROR); });
  EXPECT_EQ(out.err, kErr + "Pid 100 is not found in docker\n");
  Write("/proc/77/status", "Name:\tworker%n%s\nState: R\n");
  // The name is returned as it stands. Percent signs are not doubled here, unlike in the log texts
  // below, so callers must not use it as a format.
  EXPECT_EQ(GetProcessName(77), "worker%n%s");
  EXPECT_EQ(GetProcessName(0), "UNKNOWN");
  EXPECT_EQ(GetProcessName(78), "UNKNOWN");
  Write("/proc/79/status", "Name:\n");
  // An empty name is treated like a process that does not exist: both give "UNKNOWN".
  EXPECT_EQ(GetProcessName(79), "UNKNOWN");
}

// A link counts as down only when the device's configuration space can be read and shows it. Each
// dead link is then turned into an exception line or a health entry.
TEST_F(Getters, PcieLinkHealth) {
  EXPECT_TRUE(CheckPcieLinkByBus("0000:10:00.0"));
  EXPECT_TRUE(CheckPcieLinkByBus("")) << "an untestable device is never down";
  EXPECT_TRUE(CheckPcieLinkByBus("../../../etc"));
  std::string msgs = "keep\n";
  // The second argument is the number of the first line. With no link down nothing is appended and
  // the text already there is kept.
  EXPECT_EQ(GetPcieExceptionMsg(&msgs, 3), SMI_STATUS_SUCCESS);
  EXPECT_EQ(msgs, "keep\n");
  // Both devices go down; the exception list numbers them in gpu id text
  // order and passes over a device whose id is not of the 0x62x0 family.
  std::string config(64, '\xff');
  // Reads from a PCI device that no longer answers return all ones, so 64 bytes of 0xff stand for
  // a dead link.
  std::ofstream(Path("/sys/bus/pci/devices/0000:10:00.0/config")) << config;
  std::ofstream(Path("/sys/bus/pci/devices/0000:20:00.0/config")) << config;
  EXPECT_FALSE(CheckPcieLinkByBus("0000:20:00.0"));
  msgs.clear();
  EXPECT_EQ(GetPcieExceptionMsg(&msgs, 3), SMI_STATUS_SUCCESS);
  const std::string g0 = std::to_string(sim::SpecGpuId(spec_, 0)), g1 = std::to_string(sim::SpecGpuId(spec_, 1));
  // Numbering starts at the given 3 and goes on without a gap.
  EXPECT_EQ(msgs, "3: gpu_id " + g0 + ", xid 1001, pcie link down\n4: gpu_id " + g1 + ", xid 1001, pcie link down\n");
  std::string props = Read(Node(2) + "/properties");
  // The new device_id is put in front of the old properties, so it is the first one found. Its
  // last hex digit is not 0, which takes node 2 out of the family, and only the line of device 0
  // remains.
  Write(Node(2) + "/properties", "device_id 25105\n" + props);  // 0x6211
  msgs.clear();
  EXPECT_EQ(GetPcieExceptionMsg(&msgs, 0), SMI_STATUS_SUCCESS);
  EXPECT_EQ(msgs, "0: gpu_id " + g0 + ", xid 1001, pcie link down\n");
  std::map<uint32_t, int32_t> health = {{sim::SpecGpuId(spec_, 0), 5}};
  EXPECT_EQ(GetPcieHealthStatus(health), SMI_STATUS_SUCCESS);
  // An entry that is already in the map keeps its value, 5, although that link is down as well.
  // Only the device without an entry gets -1.
  EXPECT_EQ(health, (std::map<uint32_t, int32_t>{{sim::SpecGpuId(spec_, 0), 5}, {sim::SpecGpuId(spec_, 1), -1}}));
}

// The debugfs instance of a device is found by the bus address in its name file. Instance numbers
// need not equal device indexes, so several decoys are added.
TEST_F(Getters, DebugfsInstances) {
  std::string instance = "keep";
  EXPECT_TRUE(GetInstance(1, instance));
  EXPECT_EQ(instance, "1");
  // A second instance with the same bus but no register file, names of one
  // word or without "=", and upper-case bus text are passed over.
  Write("/sys/kernel/debug/dri/64/name", "qxzmu dev=0000:20:00.0\n");
  Write("/sys/kernel/debug/dri/65/name", "qxzmu\n");
  Write("/sys/kernel/debug/dri/66/name", "qxzmu dev\n");
  EXPECT_EQ(GetInstanceByBus("0000:20:00.0", instance), SMI_STATUS_SUCCESS);
  EXPECT_EQ(instance, "1");
  auto out = Capture([&] { EXPECT_EQ(GetInstanceByBus("0000:2A:00.0", instance), SMI_STATUS_ERROR); });
  EXPECT_EQ(out.err, kErr + "Failed to match the dri instance\n");
  Set(0, "pci_id", Json::Value());
  // Without a bus id from the library there is nothing to match, and the lookup returns false.
  EXPECT_FALSE(GetInstance(0, instance));
  sim::RemoveTree(Path("/sys/kernel/debug/dri"));
  EXPECT_EQ(GetInstanceByBus("0000:20:00.0", instance), SMI_STATUS_FILE_ERROR);
}

// Link values between two devices come from the library, the NUMA affinity from the sysfs file of
// the device.
TEST_F(Getters, LinksAndNuma) {
  uint64_t weight = 0, hops = 0, type = 0;
  EXPECT_EQ(GetLinkWeight(0, 1, &weight), SMI_STATUS_SUCCESS);
  EXPECT_EQ(weight, 15u);
  EXPECT_EQ(GetLinkHopsAndType(0, 1, &hops, &type), SMI_STATUS_SUCCESS);
  // Checks two values in one number: 1 hop and link type 2 give 12.
  EXPECT_EQ(hops * 10 + type, 12u);
  EXPECT_EQ(GetLinkWeight(0, 5, &weight), SMI_STATUS_INVALID_ARGUMENTS);
  uint32_t numa = 9;
  EXPECT_EQ(GetNumaNum(1, &numa), SMI_STATUS_SUCCESS);
  EXPECT_EQ(numa, 0u);
  int affinity = 5;
  Write("/sys/devices/pci0000:00/0000:20:00.0/numa_node", "-1\n");
  // -1 is what the kernel reports for a device without a NUMA node. It is a value to pass on, not
  // a failure, so callers must look at the status to tell the two apart.
  EXPECT_EQ(GetNumaAffinity(1, &affinity), SMI_STATUS_SUCCESS);
  EXPECT_EQ(affinity, -1);
  ::unlink(Path("/sys/devices/pci0000:00/0000:20:00.0/numa_node").c_str());
  affinity = 5;
  EXPECT_EQ(GetNumaAffinity(1, &affinity), SMI_STATUS_FILE_ERROR);
  EXPECT_EQ(affinity, 5);
  EXPECT_EQ(GetNumaAffinity(9, &affinity), SMI_STATUS_ERROR);
}

// Two scanners that build text sections: the application logs of the current user, and the error
// lines of the service log. Both order files by the time in their names, so the order of creation
// here does not matter.
TEST_F(Getters, LogScanners) {
  std::string user = GetUName();
  ASSERT_FALSE(user.empty());
  // Seven logs of the user over both folders, one of another user, one that
  // splits into four pieces.
  const char *names[] = {"_app_20240101_100000.000001_11.log", "_my_app_20240103_090000.000005_12.log",
                         "_app_20240103_090000.000009_13.log", "_app_20231231_235959.999999_14.log",
                         "_app_20240102_120000.000000_15.log", "_app_20240104_000000.000000_16.log",
                         "_app_20240105_000000.000000_17.log"};
  for (int i = 0; i < 7; ++i)
    Write((i % 2 ? "/tmp/qxlog/" : "/var/log/qxlog/") + user + names[i], "x");
  // This log and the next are dated 2099 and would head the list if they were accepted: one has
  // the user name only after other letters, the other has no application name and pid.
  Write("/var/log/qxlog/zz" + user + "_app_20990101_000000.000000_1.log", "x");
  Write("/var/log/qxlog/" + user + "_20990101_000000.000000.log", "x");
  std::string show;
  EXPECT_EQ(GetCurrentQxlog(&show), SMI_STATUS_SUCCESS);
  std::string bar = std::string(31, '=') + " Application Error Log " + std::string(32, '=') + "\n";
  // The newest five of the seven are listed across both folders, and the closing line tells that
  // more exist. Entries 0 and 3 are the oldest and drop out.
  EXPECT_EQ(show, bar + "2024-01-05 00:00:00 /var/log/qxlog/" + user + names[6] + "\n" +
                      "2024-01-04 00:00:00 /tmp/qxlog/" + user + names[5] + "\n" +
                      "2024-01-03 09:00:00 /var/log/qxlog/" + user + names[2] + "\n" +
                      "2024-01-03 09:00:00 /tmp/qxlog/" + user + names[1] + "\n" +
                      "2024-01-02 12:00:00 /var/log/qxlog/" + user + names[4] + "\n" +
                      "--- More log files in /var/log/qxlog/ or /tmp/qxlog/ ---\n\n");
  // Any user names a log file: its percent signs are doubled for the text
  // writer, never read as a format.
  sim::RemoveTree(Path("/var/log/qxlog"));
  sim::RemoveTree(Path("/tmp/qxlog"));
  Write("/tmp/qxlog/" + user + "_%n%s_20200101_000000.000000_9.log", "x");
  show.clear();
  EXPECT_EQ(GetCurrentQxlog(&show), SMI_STATUS_SUCCESS);
  // With a single log there is no line about further files, only the empty line that ends the
  // section.
  EXPECT_EQ(show, bar + "2020-01-01 00:00:00 /tmp/qxlog/" + user + "_%%n%%s_20200101_000000.000000_9.log\n\n");
  // The service section: the newest log by its name's time, its error lines
  // only, and nothing when the service does not run.
  Write("/var/log/qxmgr/qxmgr.20240101_100000.1.host.11.log", "[t 1 error x.cc:1] old\n");
  Write("/var/log/qxmgr/qxmgr.20240102_100000.1.host.12.log",
        "[t 1 error x.cc:1] bad %n\n[t 1 info y.cc:2] an error here\n\nno bracket error\n");
  // The dot in the host name adds one piece to the file name. Although it carries the newest date,
  // it is passed over and the log of 2024-01-02 is used.
  Write("/var/log/qxmgr/qxmgr.20250102_100000.1.host.name.12.log", "[t 1 error x.cc:1] dotted host\n");
  show.clear();
  EXPECT_EQ(GetQxmgrErr(&show), SMI_STATUS_SUCCESS);
  std::string title = std::string(33, '=') + " Service Error Info " + std::string(33, '=') + "\n";
  // No process of that name exists yet, so the section holds only this note, whatever the logs
  // contain.
  EXPECT_EQ(show, title + "Qxmgr service not started\n\n");
  // From here on the service counts as running, because its name is found in the comm file of a
  // process.
  Write("/proc/300/comm", "qxmgr\n");
  show.clear();
  EXPECT_EQ(GetQxmgrErr(&show), SMI_STATUS_SUCCESS);
  // A line with a bracket counts by the level inside it, so the info line is left out although its
  // text says "error". A line without a bracket counts when it contains the word.
  EXPECT_EQ(show, title + "[t 1 error x.cc:1] bad %%n\nno bracket error\n\n") << "percent signs doubled";
  Write("/var/log/qxmgr/qxmgr.20240103_100000.1.host.13.log", "[t 1 info y.cc:2] fine\n");
  show.clear();
  EXPECT_EQ(GetQxmgrErr(&show), SMI_STATUS_SUCCESS);
  // The newest log has no error line, so the title is left out too, and the errors of older logs
  // are not shown.
  EXPECT_EQ(show, "");
}

// Runs without the machine fixture, on a root that holds nothing but one process. Names are
// compared in full: "qxmgr" does not match "qxmgr-helper", and text with shell characters is just
// another name that no process has.
TEST(SmiProcessName, RunningProcessesAreFoundByExactName) {
  std::string root = sim::MakeTempRoot("qxsmi-comm");
  setenv(platform::kSimRootEnv, root.c_str(), 1);
  ::mkdir((root + "/proc").c_str(), 0755);
  ::mkdir((root + "/proc/12").c_str(), 0755);
  std::ofstream(root + "/proc/12/comm") << "qxmgr-helper\n";
  EXPECT_FALSE(IsProcessRunning("qxmgr"));
  EXPECT_FALSE(IsProcessRunning("qxmgr; rm -rf /"));
  std::ofstream(root + "/proc/12/comm") << "qxmgr\n";
  EXPECT_TRUE(IsProcessRunning("qxmgr"));
  // The variable belongs to the whole test program. It is cleared before the directory is removed,
  // so that later tests do not look into a deleted root.
  unsetenv(platform::kSimRootEnv);
  sim::RemoveTree(root);
}

}  // namespace

namespace {

class ServiceGetters : public qxtest::SmiMachine {
 protected:
  // Only errors are printed, so captured output is not mixed with messages of lower levels.
  utils::LogLevel Level() override { return utils::kLogError; }
  // Serves one reply (the same for every request) and connects to it.
  int Serve(qxtest::Reply reply) {
    server_.reset();  // one listener on the name at a time
    // The process id in the name keeps test programs that run at the same time apart. The handler
    // holds its own copy of the reply, since it runs after Serve has returned.
    server_ = std::make_unique<qxtest::TestServer>("qxsmi-query-" + std::to_string(getpid()),
                                                   [reply](const qxtest::Request &) { return reply; });
    EXPECT_TRUE(server_->ok());
    int fd = -1;
    // The caller owns the descriptor and has to disconnect it. A failed connection is recorded as
    // a test failure and does not throw.
    EXPECT_EQ(ConnectServerQuiet(&fd, false, true), 0);
    return fd;
  }
  void TearDown() override {
    // The server is stopped before the base class takes down the machine it runs beside.
    server_.reset();
    qxtest::SmiMachine::TearDown();
  }
  std::unique_ptr<qxtest::TestServer> server_;
};

// Joins 32-bit values into a payload in the order given, which is how the replies below carry
// their fields.
std::string Words(std::initializer_list<int32_t> words) {
  std::string out;
  for (int32_t w : words)
    out += qxtest::Int32(w);
  return out;
}

// GetEccMode and GetEccStatus send the same request but accept different ranges, so each reply is
// served once to either of them.
TEST_F(ServiceGetters, EccModeAndStatusValues) {
  using qxtest::Frame;
  struct Case {
    const char *what;
    qxtest::Reply reply;
    smiStatus mode_status, status_status;
    int stored;  // what both out-parameters hold afterwards
  };
  // Mode 3 is valid as a mode but not as a status. A complete number is stored before its range is
  // checked, so 4 and -1 reach the caller together with an error; with a short, refused or absent
  // reply the preset 77 stays.
  const Case cases[] = {
      {"mode 0", {Frame(CTYPE_GET_ECC_MODE, Words({0}))}, SMI_STATUS_SUCCESS, SMI_STATUS_SUCCESS, 0},
      {"mode 1", {Frame(CTYPE_GET_ECC_MODE, Words({1}))}, SMI_STATUS_SUCCESS, SMI_STATUS_SUCCESS, 1},
      {"mode 3", {Frame(CTYPE_GET_ECC_MODE, Words({3}))}, SMI_STATUS_SUCCESS, SMI_STATUS_ERROR, 3},
      {"mode 4", {Frame(CTYPE_GET_ECC_MODE, Words({4}))}, SMI_STATUS_QXMGR_RECV_ERROR, SMI_STATUS_ERROR, 4},
      {"mode -1", {Frame(CTYPE_GET_ECC_MODE, Words({-1}))}, SMI_STATUS_QXMGR_RECV_ERROR, SMI_STATUS_ERROR, -1},
      {"short reply", {Frame(CTYPE_GET_ECC_MODE, "\x01\x00")}, SMI_STATUS_QXMGR_RECV_ERROR, SMI_STATUS_ERROR, 77},
      {"refused", {Frame(CTYPE_ERROR_COMMAND, Words({SRV_STATUS_UNSUPPORT_OPERATION}))},
       SMI_STATUS_QXMGR_RECV_ERROR, SMI_STATUS_ERROR, 77},
      {"closed", {}, SMI_STATUS_QXMGR_RECV_ERROR, SMI_STATUS_ERROR, 77},
  };
  for (const Case &c : cases) {
    int mode = 77, status = 77;
    int fd = Serve(c.reply);
    Capture([&] { EXPECT_EQ(GetEccMode(&mode, fd), c.mode_status) << c.what; });
    DisconnectServer(&fd);
    fd = Serve(c.reply);
    Capture([&] { EXPECT_EQ(GetEccStatus(&status, fd), c.status_status) << c.what; });
    DisconnectServer(&fd);
    EXPECT_EQ(mode, c.stored) << c.what;
    EXPECT_EQ(status, c.stored) << c.what;
  }
  int v = 5;
  auto cap = Capture([&] {
    // A descriptor of -1 means that there is no connection. The getters report it and leave the
    // value untouched.
    EXPECT_EQ(GetEccMode(&v, -1), SMI_STATUS_ERROR);
    EXPECT_EQ(GetEccStatus(&v, -1), SMI_STATUS_ERROR);
  });
  EXPECT_NE(cap.err.find("Failed to connect service!\n"), std::string::npos);
  EXPECT_EQ(v, 5);
}

// Builds one record as the service sends it. The text is cut to the field and the rest stays zero;
// a text that fills the field has no terminator, so a reader must stop at the field's size.
ExceptionMsg Exception(uint32_t gpu_id, int32_t xid, const std::string &msg) {
  ExceptionMsg m{};
  m.gpu_id = gpu_id;
  m.xid = xid;
  std::memcpy(m.msg, msg.data(), std::min(msg.size(), sizeof m.msg));
  return m;
}

// The payload is a plain row of fixed-size records without a count. GetExceptionInfoFromQxmgr
// turns them into numbered lines and adds the dead links found locally.
TEST_F(ServiceGetters, ExceptionRecordsAndLinkDownLines) {
  const std::string banner = std::string(35, '=') + " Exception Info " + std::string(35, '=') + "\n";
  ExceptionMsg a = Exception(1, 31, "page fault in %n%s process"), b = Exception(0xffffffffu, -1, std::string(128, 'x'));
  std::string two = std::string(reinterpret_cast<char *>(&a), sizeof a) + std::string(reinterpret_cast<char *>(&b), sizeof b);
  // Two records of 136 bytes: 4 for the gpu id, 4 for the xid and 128 for the text. The second
  // record fills its text completely to test reading without a terminator.
  ASSERT_EQ(two.size(), 272u);
  struct Case {
    const char *what;
    std::string payload;
    std::string lines;
  };
  // 200 bytes hold one whole record and 64 bytes of the next, and the incomplete part is dropped.
  // An empty payload is a success.
  const Case cases[] = {
      // Percent signs of the message are doubled for the text writer.
      {"two records", two, "0: gpu_id 1, xid 31, page fault in %%n%%s process\n1: gpu_id 4294967295, xid -1, " +
                               std::string(128, 'x') + "\n"},
      {"a record and a part", two.substr(0, 200), "0: gpu_id 1, xid 31, page fault in %%n%%s process\n"},
      {"nothing", "", ""},
  };
  for (const Case &c : cases) {
    int fd = Serve({qxtest::Frame(CTYPE_GET_EXCEPTION_INFO, c.payload)});
    std::string out = "before\n";
    EXPECT_EQ(GetExceptionInfoFromQxmgr(fd, &out), SMI_STATUS_SUCCESS) << c.what;
    DisconnectServer(&fd);
    // The section is appended to the text already there. Without a line neither the banner nor the
    // closing empty line is written.
    EXPECT_EQ(out, c.lines.empty() ? "before\n" : "before\n" + banner + c.lines + "\n") << c.what;
  }
  // A dead link is numbered on after the service's records.
  std::ofstream(Path("/sys/bus/pci/devices/0000:20:00.0/config")) << std::string(64, '\xff');
  int fd = Serve({qxtest::Frame(CTYPE_GET_EXCEPTION_INFO, two)});
  std::string out;
  EXPECT_EQ(GetExceptionInfoFromQxmgr(fd, &out), SMI_STATUS_SUCCESS);
  DisconnectServer(&fd);
  EXPECT_NE(out.find("\n2: gpu_id " + std::to_string(sim::SpecGpuId(spec_, 1)) + ", xid 1001, pcie link down\n\n"),
            std::string::npos)
      << out;
  // Device 1's link is still dead here, yet a refused request and a missing connection add
  // nothing: the links are reported only along with an answer from the service.
  fd = Serve({qxtest::Frame(CTYPE_ERROR_COMMAND, Words({SRV_STATUS_TOPO_NOT_INIT}))});
  out.clear();
  Capture([&] { EXPECT_EQ(GetExceptionInfoFromQxmgr(fd, &out), SMI_STATUS_QXMGR_RECV_ERROR); });
  DisconnectServer(&fd);
  EXPECT_EQ(GetExceptionInfoFromQxmgr(-1, &out), SMI_STATUS_ERROR);
  EXPECT_EQ(out, "");
}

// Decoding of two replies made of 32-bit words: a fixed set of three for a process, and a counted
// list of pairs for the voltages.
TEST_F(ServiceGetters, ProcessPartitionsAndVoltages) {
  ProcessInfo info{9, 9, 9};
  int fd = Serve({qxtest::Frame(CTYPE_GET_PROCESS_INFO, Words({3, 1, 2}))});
  EXPECT_EQ(GetProcessInfo(77, info, fd), SMI_STATUS_SUCCESS);
  DisconnectServer(&fd);
  // The request carries the pid as its only word.
  EXPECT_EQ(server_->requests().at(0).payload, Words({77}));
  EXPECT_EQ(std::vector<int>({info.gpu_id, info.gi_id, info.ci_id}), std::vector<int>({3, 1, 2}));
  // Two words instead of three and an error reply are both refused before anything is stored, so
  // the 3 of the earlier success remains.
  for (const qxtest::Reply &bad : {qxtest::Reply{qxtest::Frame(CTYPE_GET_PROCESS_INFO, Words({3, 1}))},
                                   qxtest::Reply{qxtest::Frame(CTYPE_ERROR_COMMAND, Words({SRV_STATUS_NOT_FOUND_PROCESS}))}}) {
    fd = Serve(bad);
    Capture([&] { EXPECT_EQ(GetProcessInfo(77, info, fd), SMI_STATUS_ERROR); });
    DisconnectServer(&fd);
    EXPECT_EQ(info.gpu_id, 3) << "kept on failure";
  }
  struct Case {
    const char *what;
    std::string payload;
    std::map<int, int> vol;
  };
  // The first word is the number of pairs, each an index and a voltage code. The pairs present
  // limit the loop, so a count of 1000 reads just the one there is and a negative count reads
  // none. Code 7 has no voltage and becomes -1.
  const Case cases[] = {
      {"two pairs", Words({2, 0, MEMIO_1350MV, 1, 7}), {{0, 1350}, {1, -1}}},
      {"repeated index keeps the first", Words({3, 0, MEMIO_1250MV, 0, MEMIO_1350MV, 2, MEMIO_DEFAULT}),
       {{0, 1250}, {2, 255}}},
      {"count beyond the pairs", Words({1000, 1, MEMIO_1250MV}), {{1, 1250}}},
      {"negative count", Words({-5, 1, 1}), {}},
      {"empty", "", {}},
  };
  for (const Case &c : cases) {
    std::map<int, int> vol;
    fd = Serve({qxtest::Frame(CTYPE_GET_MEMIO_VOLTAGE, c.payload)});
    EXPECT_EQ(GetMemioVol(-1, fd, vol), SMI_STATUS_SUCCESS) << c.what;
    DisconnectServer(&fd);
    // The device index is sent as given; -1 is not checked or translated on this side.
    EXPECT_EQ(server_->requests().at(0).payload, Words({-1}));
    EXPECT_EQ(vol, c.vol) << c.what;
  }
}

// Both settings are asked from the service when a descriptor is given and read from the
// configuration file when it is -1.
TEST_F(ServiceGetters, DriverSettingsFromServiceOrFile) {
  std::string params = "keep";
  // The six bytes have no terminator, so the length of the text must come from the size of the
  // payload.
  int fd = Serve({qxtest::Frame(CTYPE_GET_DRIVER_PARAMS, std::string("vm=1 x", 6))});
  EXPECT_EQ(GetDriverParams(&params, fd), SMI_STATUS_SUCCESS);
  DisconnectServer(&fd);
  EXPECT_EQ(params, "vm=1 x");
  std::string auto_load;
  fd = Serve({qxtest::Frame(CTYPE_GET_AUTO_LOAD_DRIVER, Words({0}))});
  EXPECT_EQ(GetDriverAutoLoad(&auto_load, fd), SMI_STATUS_SUCCESS);
  DisconnectServer(&fd);
  EXPECT_EQ(auto_load, "off");
  fd = Serve({qxtest::Frame(CTYPE_GET_AUTO_LOAD_DRIVER, Words({3}))});
  // Only known values are translated; 3 is neither on nor off and is an error.
  Capture([&] { EXPECT_EQ(GetDriverAutoLoad(&auto_load, fd), SMI_STATUS_ERROR); });
  DisconnectServer(&fd);
  fd = Serve({qxtest::Frame(CTYPE_ERROR_COMMAND, Words({SRV_STATUS_LOAD_CFG_ERROR}))});
  Capture([&] { EXPECT_EQ(GetDriverParams(&params, fd), SMI_STATUS_ERROR); });
  DisconnectServer(&fd);
  EXPECT_EQ(params, "vm=1 x");
  // Without the service the configuration file answers; values of the
  // wrong type count as absent.
  EXPECT_EQ(GetDriverAutoLoad(&auto_load, -1), SMI_STATUS_SUCCESS);
  EXPECT_EQ(auto_load, "on") << "no file: the service's default";
  Write("/etc/qxmgr/qxmgr.cfg", "{\"AutoLoadDriver\": 0, \"DriverParams\": \"a=%s\"}");
  EXPECT_EQ(GetDriverAutoLoad(&auto_load, -1), SMI_STATUS_SUCCESS);
  EXPECT_EQ(auto_load, "off");
  EXPECT_EQ(GetDriverParams(&params, -1), SMI_STATUS_SUCCESS);
  // The parameters are returned raw, with the percent sign not doubled, so they must not be used
  // as a format.
  EXPECT_EQ(params, "a=%s");
  Write("/etc/qxmgr/qxmgr.cfg", "{\"AutoLoadDriver\": \"0\", \"DriverParams\": 7}");
  Capture([&] { EXPECT_EQ(GetDriverParams(&params, -1), SMI_STATUS_SUCCESS); });
  // The number 7 counts as an absent entry: the call succeeds and replaces the old text with an
  // empty one.
  EXPECT_EQ(params, "");
}

}  // namespace

namespace {

// One device of 60 CUs of the family whose VGPR file is three times larger.
class DeviceUse : public qxtest::SmiMachine {
 protected:
  // Replaces the default machine by a single device, so index 0 and topology node 1 are used
  // throughout these tests.
  sim::SimMachineSpec Spec() override {
    sim::SimGpuSpec gpu;
    gpu.cu_count = 60;
    gpu.device_id = 0x6410;
    return sim::UniformMachine(1, gpu);
  }
  utils::LogLevel Level() override { return utils::kLogError; }
  uint32_t Gpu() const { return sim::SpecGpuId(spec_, 0); }
  std::string Properties() const { return "/sys/devices/virtual/kfd/kfd/topology/nodes/1/properties"; }
  // Replaces the value of one property and leaves the other lines as they are. The first match
  // counts, so the name must not be the tail of an earlier property's name. An assertion that
  // fails here ends only this helper, not the calling test.
  void SetProperty(const std::string &name, const std::string &value) {
    std::string text = Read(Properties());
    size_t at = text.find(name + " ");
    ASSERT_NE(at, std::string::npos) << name;
    text.replace(at, text.find('\n', at) - at, name + " " + value);
    Write(Properties(), text);
  }
  // Packs the fields at their register positions: the VMID from bit 20, the VGPR size from bit 8,
  // the SGPR size from bit 24 and the LDS size from bit 12. Sizes are raw field values, not
  // registers or bytes, and nothing is masked, so a value too large would spill into its
  // neighbour.
  static sim::SimWave Wave(int vmid, int sgpr_size, int vgpr_size, int lds_size) {
    sim::SimWave w;
    w.status = 1;
    w.hw_id = static_cast<uint32_t>(vmid) << 20;
    w.gpr_alloc = static_cast<uint32_t>(vgpr_size) << 8 | static_cast<uint32_t>(sgpr_size) << 24;
    w.lds_alloc = static_cast<uint32_t>(lds_size) << 12;
    return w;
  }
};

// Capacities grow with the number of CUs. Per CU the expected values are 40 waves, 3200 SGPRs and
// 65536 of LDS; 60 CUs then give 2400, 192000 and 3932160.
TEST_F(DeviceUse, Capacities) {
  struct Case {
    const char *what;
    std::string device_id, dp4x;
    int grain, vgpr;
  };
  // Per CU the VGPR totals are 196608, 131072 and 65536. The large family thus has three times the
  // plain size with granule 4, but only twice with granule 8.
  const Case cases[] = {
      {"large VGPR family", "25616", "0", 4, 11796480},  // 0x6410
      {"granule 8", "25616", "1", 8, 7864320},
      {"other family", "25104", "0", 4, 3932160},  // 0x6210
  };
  for (const Case &c : cases) {
    SetProperty("device_id", c.device_id);
    SetProperty("dp4x_status", c.dp4x);
    int grain = 0, sgpr = 0, waves = 0, lds = 0, vgpr = 0, cus = 0;
    ASSERT_EQ(GetZMUTotalInfo(0, grain, sgpr, waves, lds, vgpr, cus), 0) << c.what;
    EXPECT_EQ(cus, 60);
    EXPECT_EQ(grain, c.grain) << c.what;
    EXPECT_EQ(vgpr, c.vgpr) << c.what;
    EXPECT_EQ(sgpr, 192000);
    EXPECT_EQ(waves, 2400);
    EXPECT_EQ(lds, 3932160);
  }
  // A node without SIMDs per CU has no CUs and no capacity; nothing divides.
  SetProperty("simd_per_cu", "0");
  // The outputs start at 1, so the zeros below prove that they were written.
  int grain = 0, sgpr = 1, waves = 1, lds = 1, vgpr = 1, cus = 1;
  ASSERT_EQ(GetZMUTotalInfo(0, grain, sgpr, waves, lds, vgpr, cus), 0);
  EXPECT_EQ(cus, 0);
  EXPECT_EQ(sgpr + waves + lds + vgpr, 0);
  float percent = -1;
  EXPECT_EQ(GetZmuUseCoarseGrain(0, percent), 0);
  EXPECT_EQ(percent, 0.0f);
}

// Fine use is the largest share among the waves and their registers and memory; coarse use is the
// share of busy CUs. The presets of -1 separate a written 0 from an untouched value.
TEST_F(DeviceUse, FineAndCoarseUse) {
  // No process with a PASID: success and a use of 0.
  float percent = -1;
  EXPECT_EQ(GetZmuUseFineGrain(0, percent), 0);
  EXPECT_EQ(percent, 0.0f);
  ASSERT_TRUE(sim::SetPasid(root_, Gpu(), 1, 0x8001));
  // 120 small waves: 5 % of the wave slots is the largest share.
  ASSERT_TRUE(sim::SetWaves(root_, Gpu(), std::vector<sim::SimWave>(120, Wave(1, 0, 0, 0))));
  EXPECT_EQ(GetZmuUseFineGrain(0, percent), 0);
  // 120 of 2400 wave slots are 5 percent.
  EXPECT_FLOAT_EQ(percent, 5.0f);
  // SGPRs past the device's total cap at 100.
  ASSERT_TRUE(sim::SetWaves(root_, Gpu(), std::vector<sim::SimWave>(1200, Wave(1, 15, 0, 0))));
  EXPECT_EQ(GetZmuUseFineGrain(0, percent), 0);
  EXPECT_FLOAT_EQ(percent, 100.0f);
  // Busy masks: bits outside the 16 CUs of an engine do not count.
  const uint32_t masks[8] = {0x3, 0x10000, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(sim::SetBusyMask(root_, Gpu(), masks));
  EXPECT_EQ(GetZmuUseCoarseGrain(0, percent), 0);
  EXPECT_NEAR(percent, 3.333f, 0.001f);
}

// All three sources are given different values beforehand, 5 from the waves, 16 of 60 CUs from the
// masks and 42 from the library, so the result tells which method ran.
TEST_F(DeviceUse, DriverVersionChoosesTheMethod) {
  ASSERT_TRUE(sim::SetPasid(root_, Gpu(), 1, 0x8001));
  ASSERT_TRUE(sim::SetWaves(root_, Gpu(), std::vector<sim::SimWave>(120, Wave(1, 0, 0, 0))));
  const uint32_t masks[8] = {0xffff, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(sim::SetBusyMask(root_, Gpu(), masks));
  ASSERT_TRUE(Set(0, "busy_percent", 42));
  struct Case {
    std::string version;
    bool finegrain;
    int status;
    float percent;
  };
  // Fine use needs at least 6.2.22; one patch level below it is refused and percent keeps -1.
  // Coarse use reads the masks from 5.16.0 on and the library before that. Parts compare as
  // numbers, and a version of two parts such as 6.3 is accepted.
  const Case cases[] = {
      {"6.2.22", true, 0, 5.0f},         {"6.2.21", true, SMI_STATUS_NOT_SUPPORTED, -1.0f},
      {"5.16.0", false, 0, 16.0f / 60 * 100}, {"5.15.99", false, 0, 42.0f},
      {"6.3", false, 0, 16.0f / 60 * 100},
  };
  for (const Case &c : cases) {
    Write("/sys/module/qxzmu/version", c.version + "\n");
    float percent = -1;
    smiStatus got = SMI_STATUS_SUCCESS;
    auto cap = Capture([&] { got = static_cast<smiStatus>(GetZmuUse(0, c.finegrain, percent)); });
    EXPECT_EQ(got, c.status) << c.version;
    EXPECT_NEAR(percent, c.percent, 0.001f) << c.version;
    if (c.status != 0) {
      EXPECT_NE(cap.err.find("Fine grain usage is supported from driver version 6.2.22\n"), std::string::npos);
    }
  }
}

// Waves are credited to a process in steps: the VMID of a wave gives a PASID, and the PASID gives
// the pid through the debugfs text. The result is keyed by pid first and by device second.
TEST_F(DeviceUse, ProcessUsage) {
  ASSERT_TRUE(sim::SetPasid(root_, Gpu(), 1, 0x8001));
  ASSERT_TRUE(sim::SetPasid(root_, Gpu(), 2, 0x8002));
  Write("/sys/kernel/debug/kfd/process/501/proc_info", "PASID : 0x8001 (501, 3)\nProcess vram usage : 100\n");
  Write("/sys/kernel/debug/kfd/process/502/proc_info", "PASID : 0x8002 (502, 0)\nProcess vram usage : 200\n");
  // All four waves run on VMID 1, so they belong to process 501. Process 502 has a PASID but no
  // wave.
  std::vector<sim::SimWave> waves(4, Wave(1, 3, 7, 4));  // one thread group would be flagged in status
  ASSERT_TRUE(sim::SetWaves(root_, Gpu(), waves));
  std::map<int, std::map<int, process_info_t>> usage;
  usage[502][0].wave_usage = 99;  // an earlier record stays
  ASSERT_EQ(GetProcUsageList(0, usage), 0);
  ASSERT_EQ(usage.count(501), 1u);
  const process_info_t &p = usage[501][0];
  EXPECT_EQ(p.pid, 501);
  EXPECT_EQ(p.pasid, 0x8001);
  // The second number in the brackets of the debugfs line is the pid inside the container.
  EXPECT_EQ(p.docker_pid, 3);
  EXPECT_EQ(p.wave_usage, 4);
  EXPECT_EQ(p.sgpr_usage, 4 * 80);
  EXPECT_EQ(p.vgpr_usage, 4 * 2048);
  EXPECT_EQ(p.lds_usage, 4 * 1024) << "waves outside a thread group each count";
  EXPECT_EQ(usage[502][0].wave_usage, 99);
  // Without any PASID nothing is added.
  std::map<int, std::map<int, process_info_t>> none;
  // Building the machine again clears the PASIDs set above, while the map starts empty, so an
  // entry made without a PASID would show.
  sim::BuildMachine(root_, spec_);  // resets the driver state
  ASSERT_EQ(GetProcUsageList(0, none), 0);
  EXPECT_TRUE(none.empty());
}

}  // namespace

namespace {

// Attribute and property files that are empty, binary, huge or missing:
// every reader answers with a status or a sane value, and the tables show
// "N/A" where a value could not be read.
class BadFiles : public qxtest::SmiMachine {
 protected:
  // Logging is off because these files provoke large numbers of messages that the tests do not
  // look at.
  utils::LogLevel Level() override { return utils::kLogNone; }
};

// Pairs each file with the getters that read it and runs them over every shape of content. Most
// results are ignored: the test is that each call returns, with checks only where an output has a
// limit or must stay unchanged.
TEST_F(BadFiles, ReadersSurviveEveryShape) {
  const std::string dev = "/sys/devices/pci0000:00/0000:10:00.0";
  struct Reader {
    std::string file;
    std::function<void()> read;
  };
  const Reader readers[] = {
      {dev + "/pp_dpm_pcie",
       [] {
         std::string rates[32], lanes[32], fr, lane;
         uint32_t current = 0, num = 0;
         GetPcieClockList(0, rates, lanes, &current, &num);
         // The count must never exceed the 32 slots of the arrays, or a caller looping over it
         // would read past them.
         EXPECT_LE(num, 32u);
         GetPcieClock(0, &current, &fr, &lane);
       }},
      {dev + "/pp_sclk_trace", [] { GetCurrentSclkTrace(0); }},
      {dev + "/mem_info_vram_vendor",
       [] {
         std::string v;
         GetMemVendor(0, &v);
       }},
      {dev + "/numa_node",
       [] {
         int n = 0;
         GetNumaAffinity(0, &n);
       }},
      {dev + "/power/runtime_status",
       [] {
         int mode = 7;
         // A failure has to leave the preset alone, while a success may set any mode.
         if (GetLowPower(0, &mode) != SMI_STATUS_SUCCESS) {
           EXPECT_EQ(mode, 7);
         }
       }},
      {"/sys/module/qxzmu/version",
       [] {
         std::string v;
         GetDriverVersion(v);
         float p = 0;
         GetZmuUse(0, false, p);
       }},
      {"/sys/devices/virtual/kfd/kfd/topology/nodes/1/properties",
       [] {
         uint64_t id = 0;
         GetDevByNode("1", &id);
         std::map<std::string, std::string> nodes;
         GetNodeMap(nodes);
         std::map<unsigned int, std::string> bus;
         GetZmuIndBusMap(2, bus);
       }},
      {"/sys/kernel/debug/dri/0/name",
       [] {
         std::string inst;
         GetInstance(0, inst);
       }},
      {"/sys/kernel/debug/kfd/fault_isolation", [] { SmiCheckDrm(true); }},
      {dev + "/config",
       [] {
         std::string info;
         GetDeviceStatus(0, &info);
         CheckPcieLinkByBus("0000:10:00.0");
       }},
  };
  std::string binary;
  // Steps of 37, an odd number, pass through all 256 byte values before repeating. The text thus
  // holds each value twice, zero bytes and line ends among them.
  for (int i = 0; i < 512; ++i)
    binary += static_cast<char>(i * 37);
  // The huge shape is 4 MiB of digits without a line end, which tests line buffers and number
  // conversion together. The last shape holds numbers beyond 64 bits and a level index of 40, past
  // the 32 slots.
  const std::pair<const char *, std::string> shapes[] = {
      {"empty", ""},
      {"binary", binary},
      {"huge", std::string(4 << 20, '9')},
      {"long lines", std::string(300, ' ') + "\n" + std::string(70000, 'x') + " 5\n"},
      {"numbers out of range", "99999999999999999999999999 -99999999999999999999\n40: x\n"},
  };
  // A file is deleted after its last shape and not restored, so each later reader also runs on a
  // machine that lacks the files before it.
  for (const Reader &r : readers) {
    for (const auto &[shape, text] : shapes) {
      Write(r.file, text);
      // The checks sit inside shared lambdas, so a failure could not be placed without the file
      // and the shape named here.
      SCOPED_TRACE(r.file + " " + shape);
      r.read();
    }
    ::unlink(Path(r.file).c_str());
    SCOPED_TRACE(r.file + " missing");
    r.read();
  }
}

// Values that cannot be read must show as "N/A" in their column while the table call itself still
// succeeds.
TEST_F(BadFiles, TablesShowNotAvailable) {
  const std::string dev = "/sys/devices/pci0000:00/0000:10:00.0";
  Write(dev + "/power/runtime_status", std::string("\x01\x02", 2));
  ASSERT_TRUE(Set(0, "temp", Json::Value()));
  ASSERT_TRUE(Set(0, "power_cap", "300"));  // the wrong type
  std::string out;
  EXPECT_EQ(SmiForChip(0, -1, false, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
  // Skips the header line, so the offsets below count from the start of the first device row.
  std::string line = out.substr(out.find('\n') + 1);
  // The padding is compared too, because a text of the wrong width would shift every column after
  // it.
  EXPECT_EQ(line.substr(8, 9), "N/A      ") << line;   // temperature
  EXPECT_EQ(line.substr(37, 11), "N/A        ") << line;  // power cap
  EXPECT_EQ(line.substr(line.size() - 10), "N/A      \n") << line;  // mode
  // A library fixture that is no document: every getter fails cleanly.
  ASSERT_TRUE(sim::SmiWriteRaw(root_, "\x89PNG\r\n\x1a\n"));
  out.clear();
  EXPECT_EQ(SmiShowHardwareDetails(0, PRINT_NORMAL, &out), SMI_STATUS_SUCCESS);
  // The row is still printed with its device number, and the line ends on both sides make sure
  // that nothing else stands in it.
  EXPECT_NE(out.find("\n0    N/A  N/A   N/A      N/A       N/A      N/A    N/A  \n"), std::string::npos) << out;
}

}  // namespace
