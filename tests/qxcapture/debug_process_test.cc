// qxcapture end to end: its command line, the ring and context-save-area
// file decoders (which need no device), and the process capture with a
// stand-in debugger on a fake driver tree.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "tests/qxcapture/support/fake_tree.h"
#include "tests/qxcoredump/support/core_writer.h"
#include "tests/support/tool_run.h"

namespace {

using testsupport::FileExists;
using testsupport::FileText;
using testsupport::RunTool;
using testsupport::TempDir;

bool Has(const std::string &text, const std::string &piece) {
  return text.find(piece) != std::string::npos;
}

class CaptureTool : public ::testing::Test {
 protected:
  testsupport::ToolRun Run(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), QXT_QXCAPTURE);
    env.push_back("QXSIM_ROOT=" + dir_.path() + "/root");
    return RunTool(args, dir_.path(), env);
  }
  TempDir dir_;
};

TEST_F(CaptureTool, CommandLine) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char *out;
  } cases[] = {
      {{"waves"}, 0, ""},
      {{"--top"}, 1, "Unsupported option '--top'"},
      {{"waves", "-p", "12"}, 1, "Unsupported option '-p'"},
      {{"waves", "--top", "--zmu-num", "-1"}, 1, "Unsupported option '--zmu-num -1'"},
      {{"--help", "waves"}, 1, "Unsupported option 'waves'"},
      {{"--bogus"}, 1, "Unsupported option '--bogus'"},
      {{"--version", "--help"}, 0, "Version 1.0.0 ("},
      {{"waves", "--help"}, 0, "The qxcapture is maravel zmu debugger capture tool."},
      // A run that would capture nothing, or name no process, fails.
      {{}, 1, "Nothing to capture: give --dump-all, --address,"},
      {{"-p", "1"}, 1, "Nothing to capture"},
      {{"-p", "abc", "-a"}, 1, "Invalid process id 'abc': give the number of a GPU process."},
      {{"-p", "-5", "-a"}, 1, "Unsupported option '-p -5'"},
      {{"-p", "12x", "-a"}, 1, "Invalid process id '12x'"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const auto run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_TRUE(Has(run.out + run.err, c.out)) << run.out << run.err;
    if (c.status == 0 && *c.out == '\0') {
      EXPECT_EQ(run.out, "");
    }
  }
  const auto help = Run({"-h"});
  EXPECT_TRUE(Has(help.out, "--no-driver")) << help.out;
  EXPECT_FALSE(Has(help.out, "--top"));
  EXPECT_FALSE(Has(Run({"--version", "--help"}).out, "Generic options"));
}

TEST_F(CaptureTool, FileDecodersNeedNoDevice) {
  // A ring file: a 12-byte prefix, then two AQL slots.
  std::string aql(12 + 128, '\0');
  aql[12] = 2;  // kernel dispatch
  testsupport::WriteFileText(dir_ / "aql", aql);
  std::string sdma(12, '\0');
  const uint32_t trap[2] = {6, 5};
  sdma.append(reinterpret_cast<const char *>(trap), 8);
  testsupport::WriteFileText(dir_ / "sdma", sdma);
  coretest::CsaEntry state(coretest::CsaEntry::kState);
  coretest::CsaEntry wave;
  wave.wave.hw_id = 0xE000;  // SE 7 with three SE bits
  const auto area = coretest::BuildContextSaveArea({state, wave}, 8);
  testsupport::WriteFileText(dir_ / "cwsr", std::string(area.begin(), area.end()));
  testsupport::WriteFileText(dir_ / "empty", "");

  auto run = Run({"--aql-ring", dir_ / "aql"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "\npacket index: 0\nheader format: KERNEL_DISPATCH\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "\npacket index: 1\nheader format: VENDOR_SPECIFIC\n"));
  run = Run({"-sr", dir_ / "sdma"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "packet sub index: 0\nop: TRAP (6)\nsubop: 0\nint_ctx: 5\n\n\n\n");
  run = Run({"-cwsr", dir_ / "cwsr", "-vg", "8"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Has(run.out, "se7.sh0.cu0.simd0.wave0\n")) << run.out;
  run = Run({"-cwsr", dir_ / "cwsr"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Has(run.out + run.err, "Context save size check fail")) << run.out << run.err;
  run = Run({"-ar", dir_ / "empty"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.out + run.err, "Map: " + dir_ / "empty" + " failed.")) << run.err;
  // The other process modes need a device.
  run = Run({"-ms"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.out + run.err, "No device found.")) << run.out << run.err;
}

TEST_F(CaptureTool, ProcessCaptureArchive) {
  const std::string root = dir_ / "root";
  capturetest::AddGpuNode(root, 0, 4321, 0x1002, 0x66A1, 0x3B);
  capturetest::AddDriInstance(root, 0, 0x3B, 0x100000);
  capturetest::WriteTreeFile(root, "sys/devices/virtual/kfd/kfd/proc/777/pasid", "1\n");
  capturetest::WriteTreeFile(root, "sys/kernel/debug/kfd/process/777/proc_info", "PASID : 1\n");
  capturetest::WriteTreeFile(root, "var/log/qxmgr/qxmgr.log", "service log\n");
  capturetest::WriteTreeFile(root, "opt/qxhal/.info/version", "1.2.3\n");
  // The machine's kernel log comes from its own tool, not the host's.
  capturetest::WriteTreeFile(root, "sbin/dmesg", "#!/bin/sh\necho machine kernel log\n");
  chmod((root + "/sbin/dmesg").c_str(), 0755);
  // The debugger stand-in prints its arguments, one per line.
  const std::string bin = dir_ / "bin";
  std::filesystem::create_directories(bin);
  testsupport::WriteFileText(bin + "/vorn", "#!/bin/sh\nfor a in \"$@\"; do echo \"arg: $a\"; done\n");
  chmod((bin + "/vorn").c_str(), 0755);
  const std::string path = "PATH=" + bin + ":" + std::getenv("PATH");

  // A process the driver does not know is refused before anything is written.
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"-p", "999999", "-a"}, {"-p", "1", "-addr", "0x10"}}) {
    const auto refused = Run(args, {path});
    EXPECT_EQ(refused.status, 1) << args[1];
    EXPECT_TRUE(Has(refused.err, "Process " + args[1] + " is not a GPU process")) << refused.out << refused.err;
  }
  for (const auto &e : std::filesystem::directory_iterator(dir_.path()))
    EXPECT_NE(e.path().filename().string().rfind("qxcapture_", 0), 0u) << e.path();

  const auto run = Run({"-a"}, {path});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::string name;
  for (const auto &e : std::filesystem::directory_iterator(dir_.path()))
    if (e.is_directory() && e.path().filename().string().rfind("qxcapture_", 0) == 0)
      name = e.path().filename().string();
  ASSERT_FALSE(name.empty());
  const std::string capture = dir_ / name;
  const std::string bt = FileText(capture + "/back_trace/777.bt");
  EXPECT_TRUE(Has(bt, "arg: --batch\narg: --quiet\narg: -nx\narg: -ex\narg: set width 0\n")) << bt;
  EXPECT_TRUE(Has(bt, "arg: -p\narg: 777\narg: -ex\narg: thread apply all bt\n")) << bt;
  EXPECT_TRUE(FileExists(capture + "/topology/nodes/0/properties"));
  EXPECT_TRUE(FileExists(capture + "/kfd_process/process/777/proc_info"));
  EXPECT_EQ(FileText(capture + "/qxmgr/qxmgr.log"), "service log\n");
  EXPECT_EQ(FileText(capture + "/version"), "1.2.3\n");
  EXPECT_EQ(FileText(capture + "/dmesg.txt"), "machine kernel log\n");
  EXPECT_TRUE(Has(FileText(capture + "/mec_info/node0"), ">>>>>>>>>> CpcF32mtCheck: <<<<<<<<<<\n"));
  EXPECT_TRUE(Has(FileText(capture + "/sdma_info/node0"), "SDMA - 1\n"));
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(Has(FileText(capture + "/waves/node0_top" + std::to_string(k)), "|SIMD| 0 1 2 3 |"));
    EXPECT_TRUE(Has(FileText(capture + "/waves/node0_register" + std::to_string(k)),
                    "No active waves!"));
  }
  const auto list = RunTool({"/bin/tar", "-tzf", capture + ".tar.gz"}, dir_.path());
  EXPECT_EQ(list.status, 0);
  EXPECT_TRUE(Has(list.out, name + "/back_trace/777.bt")) << list.out;
  for (const std::string &line : {std::string("/"), std::string("..")})
    EXPECT_FALSE(Has(list.out, "\n" + line)) << list.out;

  // A memory read passes the address text as one argument.
  const auto mem = Run({"-p", "777", "-addr", "$pc; shell touch x", "-size", "10"}, {path});
  EXPECT_EQ(mem.status, 0) << mem.err;
  EXPECT_TRUE(Has(mem.out, "arg: x/2wx $pc; shell touch x\n")) << mem.out;
  EXPECT_FALSE(FileExists(dir_ / "x"));
}

}  // namespace
