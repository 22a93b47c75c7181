// zmureg over simulated machines: listing, register reads and writes
// through the register BAR (direct and through the indirect window) and
// through the driver's register files, dumps and exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/qxflash/support/flash_machine.h"

namespace {

using namespace flashtest;

// Runs the real tool as a separate process, with QXSIM_ROOT pointing it at the files of this
// simulated machine. Anything a later run sees of an earlier one has therefore been kept outside
// the process.
testsupport::ToolRun Zmureg(const Machine &m, const std::vector<std::string> &args) {
  std::vector<std::string> argv = {QXT_ZMUREG};
  argv.insert(argv.end(), args.begin(), args.end());
  return testsupport::RunTool(argv, m.root(), {"QXSIM_ROOT=" + m.root()});
}

// The kernel driver drives function 0: its register files at DRM minor 0.
void AddDriver(const Machine &m, bool pcie_file) {
  std::filesystem::create_directories(m.root() + "/sys/bus/pci/drivers/qxzmu");
  const std::string dri = m.root() + "/sys/kernel/debug/dri/0";
  std::filesystem::create_directories(dri);
  testsupport::WriteFileText(dri + "/name", "qxzmu dev=" + m.Bus(0) + " unique=" + m.Bus(0) + "\n");
  // The plain register file ends at 0x100, so offset 0x80000 lies outside it and can only be
  // served by the pcie file. That one is sized to reach just past 0x80000, and the two hold
  // different values so a test can tell which was read.
  Bytes regs(0x100, 0);
  PutU32(regs, 0x10, 0xD00D);
  m.WriteFile("sys/kernel/debug/dri/0/amdgpu_regs", regs);
  if (pcie_file) {
    Bytes pcie(0x80010, 0);
    PutU32(pcie, 0x80000, 0xFACE);
    m.WriteFile("sys/kernel/debug/dri/0/amdgpu_regs_pcie", pcie);
  }
}

TEST(Zmureg, ListsTheAccelerators) {
  Machine m;
  m.AddBoard(OrvikBoard());
  m.AddBoard(VqlBoard());
  const auto run = Zmureg(m, {"-l"});
  EXPECT_EQ(run.status, 0);
  // Devices are numbered from 0 in bus order; these indexes are what -i takes in the other tests.
  EXPECT_EQ(run.out, "0 0000:10:00.0\n1 0000:11:00.0\n");
}

TEST(Zmureg, BarRegistersDirectAndIndirect) {
  Machine m;
  // The smn lines preset registers: 0x10 lies inside the BAR, 0x80004 beyond its 0x80000 bytes, so
  // the two reads take different routes.
  m.AddBoard(OrvikBoard(0x8180, "smn 0x10 0xCAFE\nsmn 0x80004 0xBEEF\n"));
  auto run = Zmureg(m, {"-s", "10:00.0", "-r", "0x10"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "0xcafe\n");
  // BAR 5 is 0x80000 bytes: its size and beyond go through the window.
  run = Zmureg(m, {"-s", "0000:10:00.0", "-r", "0x80004"});
  EXPECT_EQ(run.out, "0xbeef\n");
  run = Zmureg(m, {"-s", "10:00.0", "-w", "0x80000", "0x1234"});
  EXPECT_EQ(run.status, 0);
  // 524288 is 0x80000 in decimal, the register just written. The read checks both number forms and
  // that the indirect write reached the machine.
  run = Zmureg(m, {"-s", "10:00.0", "-r", "524288"});
  EXPECT_EQ(run.out, "0x1234\n");
  struct stat st;
  ASSERT_EQ(stat((m.root() + "/run/.0000:10:00.0.lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "only root may hold the window's lock";
}

TEST(Zmureg, DriverRegisterFiles) {
  for (bool pcie : {true, false}) {
    Machine m;
    m.AddBoard(OrvikBoard());
    AddDriver(m, pcie);
    auto run = Zmureg(m, {"-i", "0", "-r", "0x10"});
    EXPECT_EQ(run.out, "0xd00d\n");
    run = Zmureg(m, {"-i", "0", "-r", "0x80000"});
    // Without the pcie file the read prints 0xffffffed, which is -19 as a 32-bit value.
    EXPECT_EQ(run.out, pcie ? "0xface\n" : "0xffffffed\n");
  }
}

TEST(Zmureg, DumpLayouts) {
  // Register r sits at 0x100 + 4 * r and holds r, so a printed value tells its own position. The
  // last one, r = 50, is at 0x1c8.
  Machine m;
  std::string conf;
  // Registers from 0x100 on (0x30-0x3C are the BAR's windows).
  for (int r = 0; r <= 50; ++r)
    conf += "smn " + std::to_string(0x100 + 4 * r) + " " + std::to_string(r) + "\n";
  m.AddBoard(OrvikBoard(0x8180, conf));
  // Twenty registers at eight to a row give rows of 8, 8 and 4, each row starting 0x20 bytes after
  // the previous one.
  auto run = Zmureg(m, {"-s", "10:00.0", "dump", "-s", "0x100", "-n", "20"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "0x00000100: 0x00000000 0x00000001 0x00000002 0x00000003 0x00000004 0x00000005 0x00000006 0x00000007 \n"
            "0x00000120: 0x00000008 0x00000009 0x0000000a 0x0000000b 0x0000000c 0x0000000d 0x0000000e 0x0000000f \n"
            "0x00000140: 0x00000010 0x00000011 0x00000012 0x00000013 \n");
  // Start 0x100, end 0x100 + 200, regions of 4 registers every 10.
  run = Zmureg(m, {"-s", "10:00.0", "dump", "-s", "256", "-e", "456", "-o", "10", "-n", "4"});
  // The end address 456 is 0x1c8 and is included: the sixth region starts exactly there and prints
  // one register instead of four.
  EXPECT_EQ(run.out,
            "0x00000100: 0x00000000 0x00000001 0x00000002 0x00000003 \n"
            "0x00000128: 0x0000000a 0x0000000b 0x0000000c 0x0000000d \n"
            "0x00000150: 0x00000014 0x00000015 0x00000016 0x00000017 \n"
            "0x00000178: 0x0000001e 0x0000001f 0x00000020 0x00000021 \n"
            "0x000001a0: 0x00000028 0x00000029 0x0000002a 0x0000002b \n"
            "0x000001c8: 0x00000032 \n");
}

TEST(Zmureg, ExitStatuses) {
  // One machine serves all the cases, which works because the writes among them are expected to be
  // refused.
  Machine m;
  m.AddBoard(OrvikBoard());
  // Expected texts are looked for as substrings, while the status must match exactly. An exit
  // status keeps eight bits, so 237, 234 and 255 are -19, -22 and -1 modulo 256.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char *err;
    const char *out;
  } cases[] = {
      {{"-i", "5", "-r", "0"}, 237, "No device found\n", ""},
      {{"-s", "10:00.0", "-w", "0x10"}, 234, "more args needed\n", ""},
      {{"-s", "10:00.0", "-r", "zz"}, 1, "convert [zz] to long fail\n", ""},
      {{"-s", "10:00.0", "peek"}, 1, "", "[option]:"},
      {{"-s", "10:00.0", "dump", "-s", "4"}, 1, "", "mode0: dump -s 0 -n 20"},
      {{"-s", "1-2"}, 1, "", "BDF ERR. e.g. 12:23:45.0"},
      {{"-s", "10:00.0"}, 255, "", ""},
      {{"-s", "20:00.0", "-r", "0"}, 237, "No valid zmu found, check args or device\n", ""},
      // Numbers beyond 32 bits, negative or with trailing text are refused
      // before any register is touched.
      {{"-s", "10:00.0", "-w", "0x100000000", "0x77"}, 1, "[0x100000000] is out of range", ""},
      {{"-s", "10:00.0", "-w", "0x1000", "0x1FFFFFFFF"}, 1, "[0x1FFFFFFFF] is out of range", ""},
      {{"-s", "10:00.0", "-r", "-5"}, 1, "convert [-5] to long fail\n", ""},
      {{"-s", "10:00.0", "-r", "0x10zz"}, 1, "convert [0x10zz] to long fail\n", ""},
      {{"-s", "10:00.0", "-r", "99999999999999999999999"}, 1, "is out of range", ""},
      {{"-h"}, 1, "", "use to access registers of zmu."},
  };
  for (const Case &c : cases) {
    const auto run = Zmureg(m, c.args);
    EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args.back();
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
  }
}

// A function whose regions cannot be read fails its probe: the driver's
// path gives the status, the BAR path the system's text.
TEST(Zmureg, FailedProbeSaysWhichWay) {
  for (bool driver : {false, true}) {
    Machine m;
    m.AddBoard(OrvikBoard());
    if (driver)
      AddDriver(m, false);
    // Removed after the setup, so the device is still found by index and the failure comes from
    // the probe. Each pass builds a new machine because this one is now damaged.
    std::filesystem::remove(m.root() + "/sys/bus/pci/devices/" + m.Bus(0) + "/resource");
    const auto run = Zmureg(m, {"-i", "0", "-r", "0x10"});
    EXPECT_NE(run.status, 0);
    const char *text = driver ? "probe device fail, ret=19\n" : "probe device fail. No such device\n";
    EXPECT_NE(run.err.find(text), std::string::npos) << driver << "\n" << run.err;
  }
}

}  // namespace
