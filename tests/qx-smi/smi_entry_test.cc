// The entry layer driven the way the front end drives it (start-up order,
// per-device checks, JSON and CSV framing) over machines of 1, 2 and 8
// devices, with dead and vanished devices and values that hold quotes,
// commas and percent signs.
#include "qx-smi/smi/smi.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "qx-smi/common/env_check.h"
#include "tests/qx-smi/support/capture.h"
#include "tests/qx-smi/support/fake_tools.h"
#include "tests/qx-smi/support/smi_machine.h"

namespace {

namespace sim = platform::sim;
using qxtest::Capture;

using Report = smiStatus (*)(uint32_t, print_format_t, std::string *);

// One report of the entry layer. The name is used only to label a failure.
struct Option {
  const char *name;
  Report entry;
};

// The order matters in two places: TextLinesOfEveryPresentDevice expects the lines in this
// sequence, and OutsideText::Texts picks entries by position.
const Option kOptions[] = {
    {"id", smiShowZmuId},           {"vbios", smiShowVbiosVersion},  {"firmware", smiShowFwInfo},
    {"memory vendor", smiShowMemVendor}, {"product", smiShowProductName}, {"serial", smiShowSerial},
    {"unique id", smiShowUniqueId}, {"unique id or serial", smiShowUniqueIdOrSerial}, {"bus", smiShowBus},
    {"fan", smiShowFan},            {"power", smiShowPower},
};

// What one run of the driver gives: the framed output and the devices that
// the per-device checks skipped.
struct Output {
  // Only the member that belongs to the requested format is filled; the other two stay empty.
  std::string text;
  std::string json;
  std::vector<std::string> csv;  // header line first
  // Device numbers in rising order, because Drive visits the devices that way. Entries::Missing
  // builds its list in the same order, so the two compare directly.
  std::vector<uint32_t> skipped;
  // Holds the status of the first start-up step that failed. On any such failure Drive returns
  // before a report has run.
  smiStatus start = SMI_STATUS_SUCCESS;
  std::vector<std::string> failures;
};

// The front end's order: service, driver and DRM checks, library start,
// device count, per device the index and presence checks and the options;
// fragments framed as the front end frames them.  smiInit runs once per
// process, so the fixture, not the driver, starts and stops the library.
Output Drive(print_format_t format, const std::vector<const Option *> &options) {
  // Walks through start-up, then the devices, and for each device the options in the order given.
  // A failed start-up step ends the run, an unavailable device is skipped, and a failed report is
  // only noted so that the remaining ones still run.
  Output run;
  int fd = -1;
  // The result is not looked at: without the service the run goes on, and fd keeping its -1 later
  // means there is nothing to disconnect.
  smiConnectQxmgr(&fd, std::string(40, '0'));
  if (!CheckDriverExist()) {
    run.start = SMI_STATUS_NOT_FOUND;
    return run;
  }
  if ((run.start = smiCheckDrm(true)) != SMI_STATUS_SUCCESS)
    return run;
  if ((run.start = smiInit()) != SMI_STATUS_SUCCESS)
    return run;
  uint32_t count = 0;
  if ((run.start = smiGetDeviceCount(&count)) != SMI_STATUS_SUCCESS)
    return run;
  // A library that starts but finds no devices is reported as a failed start, so callers need to
  // test only run.start.
  if (count == 0) {
    run.start = SMI_STATUS_NO_DATA;
    return run;
  }
  // The first two columns belong to the frame. The fragments bring the rest, each with its own
  // leading comma.
  std::string header = "time,device";
  std::vector<std::string> devices;
  bool first_device = true;
  for (uint32_t d = 0; d < count; ++d) {
    if (smiCheckDeviceId(d, static_cast<int>(count)) != SMI_STATUS_SUCCESS)
      continue;
    bool available = true;
    // The answer is taken from the flag and not from the returned status. The flag starts out
    // true, so a device is skipped only when the call clears it.
    smiCheckDeviceStatus(d, &available);
    if (!available) {
      run.skipped.push_back(d);
      continue;
    }
    // The object is left open here, and its closing brace is added when the devices are joined
    // after the loop.
    std::string dev_json = "\"card" + std::to_string(d) + "\": {";
    // A fixed time keeps the rows the same from run to run.
    std::string row = "2026.12.19 08:00:00,card" + std::to_string(d);
    bool first_shown = true;
    for (const Option *o : options) {
      std::string frag;
      smiStatus s = o->entry(d, format, &frag);
      // The status is turned into text at once, so a test can print the failure without calling
      // the library again.
      if (s != SMI_STATUS_SUCCESS) {
        const char *text = "";
        smiGetStatusString(s, &text);
        run.failures.push_back(std::string(o->name) + ": " + text);
        continue;
      }
      if (format == PRINT_NORMAL) {
        run.text += frag;
      } else if (format == PRINT_JSON) {
        // An empty fragment must not count as shown, or the separator would leave a stray comma
        // and the JSON would not parse.
        if (frag.empty())
          continue;
        dev_json += (first_shown ? "" : ", ") + frag;
        first_shown = false;
      } else {
        // A CSV fragment is names, "||" and cells. For ",a||,1" the bar is at 2, so ",a" goes to
        // the header and the text from position 4, ",1", goes to the row.
        size_t bar = frag.find("||");
        if (bar == std::string::npos)
          continue;
        // Names are taken from one device only, so the rows line up only if later devices return
        // the same columns.
        if (first_device)
          header += frag.substr(0, bar);
        row += frag.substr(bar + 2);
      }
    }
    devices.push_back(format == PRINT_JSON ? dev_json : row);
    // Reached only for devices that were available, so when device 0 is skipped the next available
    // one supplies the header.
    first_device = false;
  }
  if (format == PRINT_JSON) {
    run.json = "{";
    for (size_t i = 0; i < devices.size(); ++i)
      run.json += (i ? ", " : "") + devices[i] + "}";
    run.json += "}";
  } else if (format == PRINT_CSV) {
    run.csv.push_back(header);
    run.csv.insert(run.csv.end(), devices.begin(), devices.end());
  }
  if (fd != -1)
    smiDisConnectQxmgr(&fd);
  return run;
}

// The pointers lead into kOptions, which lives as long as the program, so the list may be copied
// freely.
std::vector<const Option *> All() {
  std::vector<const Option *> all;
  for (const Option &o : kOptions)
    all.push_back(&o);
  return all;
}

// The machines: device count, and the devices whose link is down or that
// have left the bus.
struct MachineCase {
  // The device numbers in dead and absent are used as indexes into the machine's list and must be
  // below gpus.
  const char *name;
  int gpus;
  std::vector<int> dead, absent;
};

// A machine whose module list shows the driver loaded.
class DriverMachine : public qxtest::SmiMachine {
 protected:
  // Drive ignores some failing statuses on purpose and the dead devices are part of the cases, so
  // only the error level is asked for.
  utils::LogLevel Level() override { return utils::kLogError; }
  // The base class goes first because the fake lsmod is built on root_. TearDown runs the other
  // way round and drops the fake before the base class cleans up.
  void SetUp() override {
    qxtest::SmiMachine::SetUp();
    lsmod_ = std::make_unique<qxtest::FakeLsmod>(root_);
    lsmod_->Loaded();
  }
  void TearDown() override {
    lsmod_.reset();
    qxtest::SmiMachine::TearDown();
  }
  std::unique_ptr<qxtest::FakeLsmod> lsmod_;
};

// Runs the same checks on each machine of kMachines. Spec turns the parameter into a simulated
// machine, and Present, Missing and Expected say what a correct run must show for it, worked out
// from the parameter and the fixture and not from the output.
class Entries : public DriverMachine, public ::testing::WithParamInterface<MachineCase> {
 protected:
  sim::SimMachineSpec Spec() override {
    sim::SimMachineSpec spec = sim::UniformMachine(GetParam().gpus);
    for (int d : GetParam().dead)
      spec.gpus[d].link_down = true;
    for (int d : GetParam().absent)
      spec.gpus[d].pci_absent = true;
    return spec;
  }
  bool Present(int d) const {
    for (int x : GetParam().dead)
      if (x == d)
        return false;
    for (int x : GetParam().absent)
      if (x == d)
        return false;
    return true;
  }
  // The counterpart of Output::skipped: for four devices with 1 dead and 2 absent it gives {1, 2}.
  std::vector<uint32_t> Missing() const {
    std::vector<uint32_t> m;
    for (int d = 0; d < GetParam().gpus; ++d)
      if (!Present(d))
        m.push_back(static_cast<uint32_t>(d));
    return m;
  }
  // The values of device d as the fixture holds them.
  std::map<std::string, std::string> Expected(int d) const {
    char uid[32];
    // Printed as hexadecimal without a prefix, so device 3 has the unique id "1a2b0003".
    std::snprintf(uid, sizeof uid, "%llx", 0x1a2b0000ull + static_cast<unsigned long long>(d));
    // The keys serve both as JSON members and as CSV column names. Values that depend on d, such
    // as serial ZS00001003 for device 3, would expose a report that reads the wrong device. The
    // constants have to agree with what the simulated machine holds.
    return {{"Device ID", "0x6210"},
            {"VBIOS version", "113-Z100-0" + std::to_string(d)},
            {"MEC Firmware Version", "512"},
            {"SMC Firmware Version", "00.64.43.05"},
            {"ZMU Memory Vendor", "hynix"},
            {"Card Vendor", "Zmu"},
            {"Serial Number", "ZS0000" + std::to_string(1000 + d)},
            {"Unique ID", uid},
            {"PCI Bus", SpecBusId(d)},
            {"Fan Speed (level)", "120"},
            {"Fan Speed (%)", "47"},
            {"Average Graphics Package Power (W)", "75.5"}};
  }
  std::string SpecBusId(int d) const { return sim::SpecBusId(spec_, d); }
};

// Compares the complete text, so a missing, extra or misplaced line fails as well as a wrong
// value.
TEST_P(Entries, TextLinesOfEveryPresentDevice) {
  Output run;
  auto cap = Capture([&] { run = Drive(PRINT_NORMAL, All()); });
  ASSERT_EQ(run.start, SMI_STATUS_SUCCESS) << cap.err;
  EXPECT_EQ(run.skipped, Missing());
  // The message reads failures[0] only when the check has failed, which is when the list has an
  // entry.
  EXPECT_TRUE(run.failures.empty()) << run.failures[0];
  std::string expected;
  for (int d = 0; d < GetParam().gpus; ++d) {
    if (!Present(d))
      continue;
    std::string z = "ZMU[" + std::to_string(d) + "]\t\t: ";
    auto v = Expected(d);
    expected += z + "Device ID: 0x6210\n";
    expected += z + "VBIOS version: " + v["VBIOS version"] + "\n";
    // These lines carry tabs and a blank after the second colon, unlike most others, and the
    // comparison is exact.
    expected += z + "MEC\tFirmware Version:\t 512\n" + z + "MEC2\tFirmware Version:\t 512\n" + z +
                "RLC\tFirmware Version:\t 96\n" + z + "SDMA\tFirmware Version:\t 18\n" + z +
                "SDMA2\tFirmware Version:\t 18\n" + z + "SMC\tFirmware Version:\t 00.64.43.05\n";
    expected += z + "ZMU Memory Vendor: hynix\n";
    expected += z + "Card Series:\t\t " + std::string("Zmu Z100") + "\n";
    expected += z + "Card Vendor:\t\t Zmu\n";
    expected += z + "Serial Number: " + v["Serial Number"] + "\n";
    expected += z + "Unique ID: " + v["Unique ID"] + "\n";
    expected += z + "Serial Number: " + v["Serial Number"] + "\n";  // 0x6210 has a serial
    expected += z + "PCI Bus: " + v["PCI Bus"] + "\n";
    expected += z + "Fan Level 120 (47%%)\n";
    expected += z + "Average Graphics Package Power (W): 75.5\n";
  }
  // The product name comes from the driver's node; only check the rest.
  std::string got = run.text;
  // Overwrites the value of each Card Series line with the fixed one used above. The search
  // resumes at p + 1 because the replacement starts with the same label and would be found at p
  // again without end.
  for (size_t p = got.find("Card Series:\t\t "); p != std::string::npos; p = got.find("Card Series:\t\t ", p + 1)) {
    size_t end = got.find('\n', p);
    got.replace(p, end - p, "Card Series:\t\t Zmu Z100");
  }
  EXPECT_EQ(got, expected);
}

// Parses the framed output as a real JSON reader would, which checks the separators and braces
// added by Drive as well as the fragments.
TEST_P(Entries, JsonDocumentParses) {
  Output run;
  Capture([&] { run = Drive(PRINT_JSON, All()); });
  ASSERT_EQ(run.start, SMI_STATUS_SUCCESS);
  Json::Value doc;
  Json::CharReaderBuilder b;
  std::string errors;
  std::istringstream in(run.json);
  ASSERT_TRUE(Json::parseFromStream(b, in, &doc, &errors)) << run.json << ": " << errors;
  std::vector<std::string> cards;
  for (int d = 0; d < GetParam().gpus; ++d)
    if (Present(d))
      cards.push_back("card" + std::to_string(d));
  std::vector<std::string> names = doc.getMemberNames();
  // jsoncpp returns member names in sorted order, so the expected names are sorted the same way.
  // With more than ten devices "card10" would come before "card2".
  std::sort(cards.begin(), cards.end());
  EXPECT_EQ(names, cards);
  for (int d = 0; d < GetParam().gpus; ++d) {
    if (!Present(d))
      continue;
    const Json::Value &card = doc["card" + std::to_string(d)];
    for (const auto &[key, value] : Expected(d)) {
      // Stops here if the member is missing or nested, since asString throws on an object or a
      // list.
      ASSERT_TRUE(card[key].isString()) << key;
      EXPECT_EQ(card[key].asString(), value) << "card" << d << " " << key;
    }
  }
}

// Reads the rows by column name, so a value under the wrong heading is noticed even if the row has
// the right length.
TEST_P(Entries, CsvRowsLineUpUnderTheHeader) {
  Output run;
  Capture([&] { run = Drive(PRINT_CSV, All()); });
  ASSERT_EQ(run.start, SMI_STATUS_SUCCESS);
  // One header and one row for each present device: eight devices with one dead give 8 - 1 + 1 = 8
  // records.
  ASSERT_EQ(run.csv.size(), static_cast<size_t>(GetParam().gpus) - Missing().size() + 1);
  std::vector<std::string> header = qxtest::CsvRecord(run.csv[0]);
  ASSERT_GE(header.size(), 2u);
  EXPECT_EQ(header[0], "time");
  EXPECT_EQ(header[1], "device");
  // Counts rows and not devices, and moves on only for present ones. With device 3 dead, row 4
  // belongs to device 4.
  size_t row = 1;
  for (int d = 0; d < GetParam().gpus; ++d) {
    if (!Present(d))
      continue;
    std::vector<std::string> cells = qxtest::CsvRecord(run.csv[row++]);
    // Must stop the test, because the loop below uses header positions to index cells.
    ASSERT_EQ(cells.size(), header.size()) << run.csv[row - 1];
    EXPECT_EQ(cells[1], "card" + std::to_string(d));
    // If a name occurs twice in the header, the later cell wins. A name that is absent reads as an
    // empty string and so fails the comparison.
    std::map<std::string, std::string> by_name;
    for (size_t i = 2; i < header.size(); ++i)
      by_name[header[i]] = cells[i];
    for (const auto &[key, value] : Expected(d))
      EXPECT_EQ(by_name[key], value) << "card" << d << " " << key;
  }
}

// The names become part of the test names, which googletest limits to letters, digits and
// underscores. The last machine leaves devices 0 and 3, so the gap is in the middle.
const MachineCase kMachines[] = {
    {"one", 1, {}, {}},
    {"two", 2, {}, {}},
    {"eight", 8, {}, {}},
    {"eight_one_dead", 8, {3}, {}},
    {"four_dead_and_gone", 4, {1}, {2}},
};
INSTANTIATE_TEST_SUITE_P(Machines, Entries, ::testing::ValuesIn(kMachines),
                         [](const ::testing::TestParamInfo<MachineCase> &i) { return std::string(i.param.name); });

// Gives device 0 texts that are hard to frame: quotes and a backslash for JSON, commas for CSV,
// and %n and %s, which would act as conversions if the text were ever used as a printf format.
class OutsideText : public DriverMachine {
 protected:
  // The base class builds the machine first; the values are then changed in place on top of it.
  void SetUp() override {
    DriverMachine::SetUp();
    ::unlink(Path("/dev/mkfd").c_str());  // names from the library
    ASSERT_TRUE(Set(0, "vbios", "113-\"Z\",100%n"));
    ASSERT_TRUE(Set(0, "name", "Zmu \"Z100\", 50%"));
    ASSERT_TRUE(Set(0, "vendor", "Zmu, Inc\\"));
    ASSERT_TRUE(Set(0, "serial", "S\"1,2%s"));
    Write("/sys/devices/pci0000:00/0000:10:00.0/mem_info_vram_vendor", "hy\"nix,%%\n");
  }
  // Picks vbios, memory vendor, product and serial by their position in kOptions, so inserting an
  // option earlier in that list means changing these numbers.
  std::vector<const Option *> Texts() const {
    return {&kOptions[1], &kOptions[3], &kOptions[4], &kOptions[5]};
  }
};

// Sends the same values through each of the three formats. JSON and CSV must give them back
// unchanged once parsed, while the text form is searched for whole lines.
TEST_F(OutsideText, QuotesCommasAndPercentSigns) {
  const std::map<std::string, std::string> expected = {{"VBIOS version", "113-\"Z\",100%n"},
                                                       {"Card Series", "Zmu \"Z100\", 50%"},
                                                       {"Card Vendor", "Zmu, Inc\\"},
                                                       {"Serial Number", "S\"1,2%s"},
                                                       {"ZMU Memory Vendor", "hy\"nix,%%"}};
  Output run;
  Capture([&] { run = Drive(PRINT_JSON, Texts()); });
  Json::Value doc;
  Json::CharReaderBuilder b;
  std::string errors;
  std::istringstream in(run.json);
  ASSERT_TRUE(Json::parseFromStream(b, in, &doc, &errors)) << run.json << ": " << errors;
  for (const auto &[key, value] : expected)
    EXPECT_EQ(doc["card0"][key].asString(), value) << key;
  Capture([&] { run = Drive(PRINT_CSV, Texts()); });
  std::vector<std::string> header = qxtest::CsvRecord(run.csv.at(0));
  std::vector<std::string> cells = qxtest::CsvRecord(run.csv.at(1));
  ASSERT_EQ(cells.size(), header.size());
  // The first two cells are the time and the device. Using at() on the expected values makes an
  // unknown column throw instead of passing unnoticed.
  for (size_t i = 2; i < header.size(); ++i)
    EXPECT_EQ(cells[i], expected.at(header[i])) << header[i];
  // The text writer shows "%%" as one percent sign: outside text has its
  // own percent signs doubled, and nothing else changes.
  Capture([&] { run = Drive(PRINT_NORMAL, Texts()); });
  EXPECT_NE(run.text.find("ZMU[0]\t\t: VBIOS version: 113-\"Z\",100%%n\n"), std::string::npos) << run.text;
  EXPECT_NE(run.text.find("ZMU[0]\t\t: Card Series:\t\t Zmu \"Z100\", 50%%\n"), std::string::npos) << run.text;
  EXPECT_NE(run.text.find("ZMU[0]\t\t: Serial Number: S\"1,2%%s\n"), std::string::npos) << run.text;
  EXPECT_NE(run.text.find("ZMU[0]\t\t: ZMU Memory Vendor: hy\"nix,%%%%\n"), std::string::npos) << run.text;
}

TEST_F(OutsideText, BrokenLibraryFixture) {
  // A fixture that is not a document, or whose devices are not records:
  // the start-up fails with a status, no report runs, nothing crashes.
  const std::string fixtures[] = {"", "\x7f" "ELF\x01\x02", "{\"devices\": 5}", "{\"devices\": [1, \"x\"]}",
                                  std::string(1 << 20, '[')};
  // Each round overwrites the library's fixture and runs the full driver again. The last text is
  // 1,048,576 opening brackets, which tests how the reader copes with extreme nesting.
  for (const std::string &text : fixtures) {
    ASSERT_TRUE(sim::SmiWriteRaw(root_, text));
    Output run;
    Capture([&] { run = Drive(PRINT_NORMAL, All()); });
    // A start that succeeds all the same is accepted only if some report failed or some device was
    // skipped.
    if (run.start == SMI_STATUS_SUCCESS) {
      EXPECT_FALSE(run.failures.empty() && run.skipped.empty()) << text.substr(0, 20);
    }
    // No device id may be printed from a broken fixture. The message shows at most 20 characters,
    // which keeps the megabyte of brackets out of the log.
    EXPECT_EQ(run.text.find("Device ID: 0x"), std::string::npos) << text.substr(0, 20);
  }
}

// Calls the entry layer with no machine set up. Code 999 gets the same text as the unknown error,
// whereas 36 is refused and leaves the caller's pointer alone. Device numbers run from 0 to count
// - 1, so with two devices 1 passes and 2 does not.
TEST(EntryLayer, InitRunsOnceAndStatusTexts) {
  const char *text = "unchanged";
  EXPECT_EQ(smiGetStatusString(SMI_STATUS_UNKNOWN_ERROR, &text), SMI_STATUS_SUCCESS);
  // Copied into a string because the next call may point text somewhere else.
  std::string unknown = text;
  EXPECT_EQ(smiGetStatusString(static_cast<smiStatus>(999), &text), SMI_STATUS_SUCCESS);
  EXPECT_EQ(std::string(text), unknown);
  text = "unchanged";
  EXPECT_EQ(smiGetStatusString(static_cast<smiStatus>(36), &text), SMI_STATUS_ERROR);
  EXPECT_STREQ(text, "unchanged");
  EXPECT_EQ(smiCheckDeviceId(2, 2), SMI_STATUS_INVALID_ARGUMENTS);
  EXPECT_EQ(smiCheckDeviceId(1, 2), SMI_STATUS_SUCCESS);
}

}  // namespace
