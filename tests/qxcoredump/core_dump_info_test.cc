// qxcoredump end to end: generated core files of both versions in, the
// report tree and its key texts out; the command line; malformed files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "tests/qxcoredump/support/core_writer.h"
#include "tests/support/tool_run.h"

namespace {

using namespace coretest;
using testsupport::FileExists;
using testsupport::FileText;
using testsupport::RunTool;
using testsupport::TempDir;

// Runs the real qxcoredump program on core files generated in a temporary directory and compares
// its exit status, printed text and report files with what was put in. Elf supplies the code
// object bytes, read once and shared by the tests. Most tests take a StandardCore, change one
// thing in it, write it and run the tool through CoreDump::Run. MalformedFiles instead damages
// finished bytes, to reach states the writer would not produce. Where one test runs several cases,
// the output directory is removed between them.
const std::vector<uint8_t> &Elf() {
  static const std::vector<uint8_t> elf = ReadBytes(QXT_KERNELS_CO);
  return elf;
}

bool Has(const std::string &text, const std::string &piece) {
  return text.find(piece) != std::string::npos;
}

// The files below `root`, relative to it.
std::set<std::string> Tree(const std::string &root) {
  // Directories are not listed, so an empty one would go unnoticed; a set makes the comparison
  // independent of the order in which they are walked.
  std::set<std::string> files;
  for (const auto &e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file())
      files.insert(std::filesystem::relative(e.path(), root).string());
  return files;
}

class CoreDump : public ::testing::Test {
 protected:
  // The tool looks for its disassembler below the directory given with -r, so a small tree with a
  // link to the real llvm-objdump is enough. The memory directory stands in for the process memory
  // from which kernel arguments are copied.
  void SetUp() override {
    vede_ = dir_ / "vede";
    std::filesystem::create_directories(vede_ + "/llvm/bin");
    std::filesystem::create_symlink(QXT_LLVM_OBJDUMP, vede_ + "/llvm/bin/llvm-objdump");
    WriteMemoryDirectory(dir_ / "mems");
    out_ = dir_ / "out";
  }
  // Writes the core, then runs the tool with the directories from SetUp. The extra arguments come
  // last, and the working directory is the temporary one, so stray relative output stays inside
  // it.
  testsupport::ToolRun Run(CoreSpec &spec, std::vector<std::string> extra = {}) {
    EXPECT_TRUE(WriteCoreFile(spec, dir_ / "core"));
    std::vector<std::string> argv = {QXT_QXCOREDUMP, "-i", dir_ / "core", "-o", out_,
                                     "-r", vede_, "-m", dir_ / "mems"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return RunTool(argv, dir_.path());
  }
  std::string Out(const std::string &name) { return FileText(out_ + "/" + name); }

  TempDir dir_;
  std::string vede_, out_;
};

TEST_F(CoreDump, QueueErrorReportTree) {
  for (auto [version, minor] : {std::pair{1, 1}, std::pair{1, 0}, std::pair{0, 0}}) {
    SCOPED_TRACE(std::to_string(version) + "." + std::to_string(minor));
    // The file list is compared exactly below, so anything left by the version before would count
    // as an unexpected file.
    std::filesystem::remove_all(out_);
    CoreSpec spec = StandardCore(version, minor, Elf());
    const auto run = Run(spec);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // Without --dis_all, only the code object holding the fault wave has an .asm file here. Queue
    // 4 has neither packets nor a ring file.
    const std::set<std::string> expected = {
        "environment", "fault_info", "agent_1", "agent_2",
        "codes/code_object_0", "codes/code_object_0.info", "codes/code_object_0.asm",
        "codes/code_object_1", "codes/code_object_1.info",
        "queues/3/cwsr", "queues/3/waves", "queues/3/queue", "queues/3/packets",
        "queues/3/aql_rb", "queues/3/add_args", "queues/10/queue", "queues/10/packets",
        "queues/10/sdma_rb", "queues/4/queue"};
    EXPECT_EQ(Tree(out_), expected);

    EXPECT_EQ(Out("environment"), spec.environment);
    EXPECT_EQ(Out("codes/code_object_0.info"),
              "Object load addr: 0x7f0000000000\nObject load size: 0x4000\n"
              "add:\n\tkernel loaded addr: 0x7f0000001800\n"
              "mul:\n\tkernel loaded addr: 0x7f0000001900\n");
    EXPECT_EQ(ReadBytes(out_ + "/codes/code_object_0"), Elf());

    const std::string fault = Out("fault_info");
    EXPECT_EQ(fault.substr(0, fault.find("1 wavefronts")),
              "Queue error in GPU agent: ZmuGpu-906 first\nGPU Node: 1\n"
              "Queue ID: 3 (Out of scratch;)\n\n");
    // The fault PC 0x7F0000001808 minus the load address 0x7F0000000000 is the offset 0x1808
    // checked next. It lies 8 bytes into add, which is loaded at 0x7F0000001800.
    EXPECT_TRUE(Has(fault, "1 wavefronts found error.\n\nAgent 1, Queue ID 3: fault wave PC: "
                           "0X00007F0000001808\n-----"));
    EXPECT_TRUE(Has(fault, "Code Object: code_object_0\nPC offset: 0X1808\nse3.sh0.cu15.simd1"));
    // The disassembler's window around the fault, then its framing.
    EXPECT_TRUE(Has(fault, "Code Object:\n")) << fault;
    EXPECT_TRUE(Has(fault, "<add>")) << fault;
    EXPECT_TRUE(Has(fault, "kernels.cl:")) << fault;
    EXPECT_TRUE(Has(fault, "\nPC offset: 0X1808\n\n")) << fault;

    const std::string agent = Out("agent_1");
    EXPECT_EQ(agent.substr(0, agent.find("-----")),
              "Gpu id: 1001\nNode id: 1\nChip id: 0X66A1\nDrm id: 0X81\n"
              "Agent name: ZmuGpu-906 first\npci_busid: 0000:3B:00.0\nIs dp4x: 0\nNum SEs: 4\n"
              "Num CUs: 64\nNum simds per cu: 4\nWaves per cu: 40\nMax engine freq: 1700\n"
              "Max memory freq: 1000\n\n");
    EXPECT_TRUE(Has(agent, "CU  |    8    |    9    |   10    |")) << agent;
    // Each cell has one place per SIMD. The wave at se0.sh0.cu1.simd2 appears as the 1 in the
    // third place of the second cell, and the one at se3.sh0.cu15.simd1 in the second place of the
    // very last cell.
    EXPECT_TRUE(Has(agent, "S0H0| - - - - | - - 1 - | - - - - |")) << agent;
    EXPECT_TRUE(Has(agent, "| - 1 - - |\n=====")) << agent;
    // 64 CUs with 40 waves each hold 2560 waves, and 2 / 2560 is 0.078 %.
    EXPECT_TRUE(Has(agent, "     2               2               2                   2"
                           "               0.078 %\n"))
        << agent;

    const std::string waves = Out("queues/3/waves");
    EXPECT_EQ(waves.rfind("Total waves count: 2\n", 0), 0u);
    // This wave's PC belongs to no code object, so a message replaces the name and offset, and the
    // wave's state follows all the same.
    EXPECT_TRUE(Has(waves, "Code Object: \nNot fount code object!!\nse0.sh0.cu1.simd2.wave1"))
        << waves;

    const std::string packets = Out("queues/3/packets");
    EXPECT_TRUE(Has(packets, "\npacket index: 0\nheader format: KERNEL_DISPATCH\n"));
    EXPECT_TRUE(Has(packets, "kernel_object: 0X7F0000001800\nkernarg_address: 0X7F0000200010\n"
                             "completion_signal: 0X0\nkernel_name: add\nobject_name: code_object_0\n"));
    EXPECT_TRUE(Has(packets, "\npacket index: 1\nheader format: BARRIER_AND (complete)\n"
                             "header barrier: 0\n"));
    // The ring is 4096 bytes and an AQL packet is 64, so 63 is the index of the last packet.
    EXPECT_TRUE(Has(packets, "\npacket index: 63\nheader format: INVALID\n"));
    EXPECT_EQ(ReadBytes(out_ + "/queues/3/aql_rb").size(), 4096u);
    // The kernel arguments: process bytes from the dispatch's address on.
    const auto args = ReadBytes(out_ + "/queues/3/add_args");
    ASSERT_EQ(args.size(), 4096u);
    EXPECT_EQ(args[0], 0x10);
    EXPECT_EQ(args[1], 0x11);

    // The trap takes two words and the timestamp three, so sub index 2 starts at byte 20.
    EXPECT_EQ(Out("queues/10/packets"),
              "packet sub index: 0\nop: TRAP (6)\nsubop: 0\nint_ctx: 5\n\n"
              "packet sub index: 1\nop: TIMESTAMP (13)\nsubop: 0\naddr_lo: 0X0\naddr_hi: 0X0\n\n"
              "packet sub index: 2\nInvalid sdma packet\n\n");
    EXPECT_TRUE(Has(Out("queues/3/queue"),
                    "Queue id: 0X3\nGpu id: 1001\nQueue type: compute_aql\nQueue format: AQL\n"));
    EXPECT_TRUE(Has(Out("queues/3/queue"), "Queue context info: \n"));
    EXPECT_FALSE(Has(Out("queues/10/queue"), "context"));
  }
}

TEST_F(CoreDump, SignalDumpReportsActiveWaves) {
  CoreSpec spec = StandardCore(1, 1, Elf());
  spec.reason.reason = CORE_DUMP_SIGNAL;
  // 10 is the number of SIGUSR1 on x86 Linux.
  spec.reason.sig = 10;
  for (uint32_t i = 0; i < 3; ++i) {
    auto wave = std::make_unique<WaveInfo>();
    *wave = WaveInfo{};
    // The CU number starts at bit 8, so the three waves sit on CU 0, 1 and 2. The text checked
    // below is that of the third.
    wave->hw_id = 0x100 * i;
    wave->pc_lo = static_cast<uint32_t>(kFaultPc);
    wave->pc_hi = static_cast<uint32_t>(kFaultPc >> 32);
    // Only the first agent receives waves, which is why no active-wave file is expected for agent
    // 2.
    spec.agents[0].waves.push_back(std::move(wave));
  }
  const auto run = Run(spec);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Out("fault_info"),
            "Dumping info due to SIGUSR1: the cp might be in an unrecoverable state\n\n");
  const std::string active = Out("agent_1_active_waves");
  EXPECT_EQ(active.rfind("Total active waves count: 3\n----", 0), 0u) << active;
  EXPECT_TRUE(Has(active, "Code Object: code_object_0\nPC offset: 0X1808\nse0.sh0.cu2.simd0"));
  // Three waves out of 64 * 40 = 2560 are 0.117 %.
  EXPECT_TRUE(Has(Out("agent_1"), "     3               0.117 %\n")) << Out("agent_1");
  EXPECT_FALSE(FileExists(out_ + "/agent_2_active_waves"));
  // The queue still has its context save area in the core, but a signal dump reports the live
  // waves and leaves the saved ones alone.
  EXPECT_FALSE(FileExists(out_ + "/queues/3/waves"));
  EXPECT_FALSE(FileExists(out_ + "/queues/3/cwsr"));
  EXPECT_FALSE(FileExists(out_ + "/codes/code_object_0.asm"));
}

TEST_F(CoreDump, FaultReasons) {
  // For memory faults the last three hex digits, the offset in a 4 KiB page, are shown as xxx:
  // 0x7F1234567ABC becomes 0X7F1234567xxx. Each set bit of the mask adds one text, so 0x80000060
  // with bits 5, 6 and 31 gives three. For queue errors the id is found by ring address; 0x999
  // matches no queue and gives -1.
  struct Case {
    uint32_t reason, mask, status;
    uint64_t address, ring;
    int32_t sig;
    const char *expect;
  } cases[] = {
      {1, 0x3, 0, 0x7F1234567ABC, 0, 0,
       "Memory access fault in GPU agent: ZmuGpu-906 first\nGPU Node: 1\n"
       "Address: 0X7F1234567xxx (page not present;write access to a read-only page;)\n\n"},
      {1, 0x80000060, 0, 0x1000, 0, 0,
       "Memory access fault in GPU agent: ZmuGpu-906 first\nGPU Node: 1\nAddress: 0X1xxx ("
       "can't determine the exact fault address;SRAM ECC failure;"
       "GPU reset following unspecified hang;)\n\n"},
      {0, 0, 0, 0, 0x999, 0,
       "Queue error in GPU agent: ZmuGpu-906 first\nGPU Node: 1\nQueue ID: -1 (Undefined code;)\n\n"},
      {0, 0, 0x1016, 0, kAqlRingAddress, 0,
       "Queue error in GPU agent: ZmuGpu-906 first\nGPU Node: 1\nQueue ID: 3 (Debug trap;)\n\n"},
      {2, 0, 0, 0, 0, 15, "Dumping info due to SIGTERM: kill -15\n\n"},
      {7, 0, 0, 0, 0, 0, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expect != nullptr ? c.expect : "no reason");
    std::filesystem::remove_all(out_);
    CoreSpec spec = StandardCore(1, 1, Elf());
    spec.reason.reason = c.reason;
    spec.reason.fault_reason_mask = c.mask;
    spec.reason.status = c.status;
    spec.reason.virtual_address = c.address;
    spec.reason.ring_addr = c.ring;
    spec.reason.sig = c.sig;
    const auto run = Run(spec);
    EXPECT_EQ(run.status, 0);
    // Reason 7 is unknown. That is reported on stderr, but the run goes on and still ends with
    // status 0.
    if (c.expect == nullptr) {
      EXPECT_TRUE(Has(run.err, "dump reason info failed\n")) << run.err;
      // The fault waves are still appended.
      EXPECT_EQ(Out("fault_info").rfind("1 wavefronts found error.", 0), 0u);
    } else {
      // Only the beginning is compared, because a fault-wave section may follow the reason.
      EXPECT_EQ(Out("fault_info").substr(0, strlen(c.expect)), c.expect);
    }
  }
}

TEST_F(CoreDump, DisassembleAllOnWorkers) {
  CoreSpec spec = StandardCore(1, 1, Elf());
  spec.code_objects.push_back(spec.code_objects[0]);
  // The copy needs its own load address, or the two objects would cover the same range. It is the
  // third object in the list and therefore code_object_2.
  spec.code_objects.back().record.addr_loaded = 0x7F2000000000;
  const auto run = Run(spec, {"--dis_all", "-l", "debug"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char *name : {"code_object_0.asm", "code_object_2.asm"}) {
    const std::string asm_text = Out(std::string("codes/") + name);
    EXPECT_EQ(asm_text.rfind("Code Object:\n", 0), 0u) << name;
    EXPECT_TRUE(Has(asm_text, "<add>:")) << name;
    EXPECT_TRUE(Has(asm_text, "<mul>:")) << name;
  }
  // Code object 1 can't be disassembled. With --dis_all it still gets an .asm file, with a message
  // in place of the listing.
  EXPECT_EQ(Out("codes/code_object_1.asm"),
            "Code Object:\n" + out_ + "/codes/code_object_1\n\n(Disassembly unavailable - "
            "is amdgcn-capable llvm-objdump available ?)\n\n");
  EXPECT_TRUE(Has(run.out, "CoreDump disassemble thread count: ")) << run.out;
  EXPECT_TRUE(Has(run.out, "] Debug: CoreDump init dis_all_code_object: 1\n"));
}

TEST_F(CoreDump, MissingDisassembler) {
  CoreSpec spec = StandardCore(1, 1, Elf());
  // This removes the link made in SetUp, not the real program behind it.
  std::filesystem::remove(vede_ + "/llvm/bin/llvm-objdump");
  const auto run = Run(spec);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Has(run.err, "Error: Can't find llvm-objdump in path: " + vede_)) << run.err;
  // The agent's wave report stops at the fault wave; the queue reports go on.
  EXPECT_FALSE(FileExists(out_ + "/queues/3/waves"));
  EXPECT_TRUE(FileExists(out_ + "/queues/3/packets"));
}

TEST_F(CoreDump, KernelArgumentFileNamesStayInTheQueueDirectory) {
  // Slashes become underscores and leading dots are dropped: ../../../escape turns into
  // .._.._.._escape and then _.._.._escape. For a name made of dots nothing is left, and the file
  // name falls back to kernel.
  struct Case {
    const char *kernel, *file;
  } cases[] = {{"../../../escape", "_.._.._escape_args"},
               {"ns/inner", "ns_inner_args"},
               {"...", "kernel_args"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kernel);
    std::filesystem::remove_all(out_);
    CoreSpec spec = StandardCore(1, 1, Elf());
    std::strcpy(spec.code_objects[0].kernels[0].name, c.kernel);
    ASSERT_EQ(Run(spec).status, 0);
    EXPECT_TRUE(FileExists(out_ + "/queues/3/" + c.file));
    // Only the file name is changed; the packet text keeps the kernel name as recorded.
    EXPECT_TRUE(Has(Out("queues/3/packets"), std::string("kernel_name: ") + c.kernel + "\n"));
  }
  // Going up three times from out/queues/3 ends in the test directory, so the walk starts there.
  // One walk after the loop covers all cases, because the cleanup between them removes just the
  // output directory.
  const std::set<std::string> above = Tree(dir_.path());
  for (const std::string &f : above)
    EXPECT_FALSE(Has(f, "escape") && !Has(f, "out/queues/3/")) << f;
}

TEST_F(CoreDump, CommandLine) {
  // The out and err entries are pieces that must occur in the stream; an empty one matches
  // everything and so checks nothing. Options are handled from left to right, so -v prints the
  // version and ends the run before -x is looked at. Status 255 is how a return of -1 reaches the
  // caller.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char *out, *err;
  } cases[] = {
      {{}, 255, "", "Error: Get file handle failed: core_0\n"},
      {{"-i"}, 1, "error: Bad input argument\n", ""},
      {{"-o"}, 1, "error: Bad output argument\n", ""},
      {{"-l"}, 1, "error: Bad log level argument\n", ""},
      {{"-x"}, 1, "error: Bad argument '-x'\n", ""},
      {{"-v", "-x"}, 0, "version: 1.1.0\n", ""},
      {{" ", "--version"}, 0, "version: 1.1.0\n", ""},
      {{"-l", "warning", "-i", "nothing"}, 255, "", "Get file handle failed: nothing\n"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> argv = {QXT_QXCOREDUMP};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "no arguments");
    const auto run = RunTool(argv, dir_.path());
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(Has(run.out, c.out)) << run.out;
    EXPECT_TRUE(Has(run.err, c.err)) << run.err;
    EXPECT_FALSE(Has(run.out, "Invalid log level"));
  }
  const auto help = RunTool({QXT_QXCOREDUMP, "-h"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: qxcoredump [OPTIONS]\n  --input, -i         : Input core file. "
                           "Default file: 'core_0'.\n", 0), 0u);
}

TEST_F(CoreDump, DefaultsToTheWorkingDirectory) {
  CoreSpec spec = StandardCore(0, 0, Elf());
  ASSERT_TRUE(WriteCoreFile(spec, dir_ / "core_0"));
  // With no options the input is core_0 and the report goes into the working directory itself,
  // hence the paths directly below dir_.
  const auto run = RunTool({QXT_QXCOREDUMP}, dir_.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(FileExists(dir_ / "fault_info"));
  // Process memory came from "mems" below the working directory.
  EXPECT_TRUE(FileExists(dir_ / "queues/3/add_args"));
}

TEST_F(CoreDump, MalformedFiles) {
  CoreSpec spec = StandardCore(1, 1, Elf());
  const std::vector<uint8_t> good = BuildCoreFile(spec);
  // A mutant either overwrites eight bytes at offset, or cuts the file to length, with SIZE_MAX
  // and 0 switching the respective step off.
  struct Mutant {
    const char *name;
    size_t offset;  // where a u64 is overwritten (SIZE_MAX: no change)
    uint64_t value;
    size_t length;  // bytes kept (0: all)
    const char *message;
  };
  // The header keeps the offsets of the agent and queue tables at bytes 32 and 48. They are read
  // from the good file because the mutants below aim at fields inside the tables.
  const size_t agent_table = *reinterpret_cast<const uint64_t *>(good.data() + 32);
  const size_t queue_table = *reinterpret_cast<const uint64_t *>(good.data() + 48);
  // Some values are chosen to upset the arithmetic of a range check: a count of 1 << 60 overflows
  // 64 bits when multiplied by a record size of 16 bytes or more, and an offset of ~0 - 8 wraps
  // past zero once a table size is added.
  const Mutant mutants[] = {
      {"other magic", 0, 0x12345678, 0, "[init] not supprt magic: 0x12345678\n"},
      {"header cut", SIZE_MAX, 0, 100, "has no header"},
      {"three bytes", SIZE_MAX, 0, 3, "has no header"},
      {"agent count", 40, 1ull << 60, 0, "agent table lies outside"},
      {"queue offset", 48, ~0ull - 8, 0, "queue table lies outside"},
      {"fault offset", 16, good.size(), 0, "fault record lies outside"},
      {"env offset", 80, good.size() + 1, 0, "environment lies outside"},
      {"code objects", 72, 1000, 0, "code-object table lies outside"},
      {"wave array", agent_table + 1104, 5, 0, "waves of agent ZmuGpu-906 first lie outside"},
      {"ring offset", queue_table + 104, good.size() - 100, 0, "ring of queue 3 lies outside"},
      {"context size", queue_table + 120, 1ull << 40, 0,
       "context save area of queue 3 lies outside"},
      {"file cut in the tables", SIZE_MAX, 0, good.size() - 200, "lies outside"},
      // The environment is the last part the writer lays out: a file cut
      // by a byte or by the whole text loses its end.
      {"file cut by one byte", SIZE_MAX, 0, good.size() - 1, "environment is cut short"},
      {"file cut by 12 bytes", SIZE_MAX, 0, good.size() - 12, "environment is cut short"},
  };
  for (const Mutant &m : mutants) {
    SCOPED_TRACE(m.name);
    // Every mutant starts from a fresh copy, so damage doesn't add up from one to the next.
    std::vector<uint8_t> bytes = good;
    if (m.offset != SIZE_MAX)
      std::memcpy(bytes.data() + m.offset, &m.value, sizeof m.value);
    if (m.length != 0)
      bytes.resize(m.length);
    testsupport::WriteFileText(dir_ / "bad", std::string(bytes.begin(), bytes.end()));
    const auto run = RunTool({QXT_QXCOREDUMP, "-i", dir_ / "bad", "-o", dir_ / "bad_out"});
    // A file that fails these checks stops the tool at start, unlike the broken context areas in
    // the next test, which cost one queue its waves.
    EXPECT_EQ(run.status, 255);
    EXPECT_TRUE(Has(run.err, m.message)) << run.err;
    EXPECT_TRUE(Has(run.err, "CoreDumpManager init failed.\n")) << run.err;
  }
}

TEST_F(CoreDump, BrokenContextSaveAreas) {
  struct Case {
    const char *name;
    size_t header_field;  // which u32 of the header changes
    uint32_t value;
    const char *message;
  } cases[] = {
      {"inconsistent header", 0, 20, "Ctrl stack / context save address check fail\n"},
      {"short records", 3, 0, "Ctrl stack / context save address check fail\n"},
      {"area past its size", 2, 0x100000, "Ctrl stack / context save address check fail\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(out_);
    CoreSpec spec = StandardCore(1, 1, Elf());
    auto &context = spec.queues[0].context;
    // Header fields are four bytes wide, so field 2 starts at byte 8. The area keeps its size;
    // only what its header claims about it changes.
    std::memcpy(context.data() + 4 * c.header_field, &c.value, 4);
    const auto run = Run(spec);
    // The damage stays with this queue's wave report, and the run as a whole still succeeds.
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Has(run.err, c.message)) << run.err;
    EXPECT_TRUE(Has(run.err, "get queue wave states failed\n"));
    // The area is saved before it is checked.
    EXPECT_EQ(ReadBytes(out_ + "/queues/3/cwsr"), context);
    EXPECT_FALSE(FileExists(out_ + "/queues/3/waves"));
  }
}

}  // namespace

namespace {

// Doubled-VGPR agents: granularity 8 for the saved waves of most chips; on
// the one chip whose save records hold half the VGPRs, the other half is read
// from the block far behind the record, and only as far as the file holds it.
TEST_F(CoreDump, DoubledVgprAgents) {
  // The granularity is the one the save area is built with, so it decides how large each wave
  // record is. The file size pads the core, which decides whether the block far behind the record
  // can be read.
  struct Case {
    const char *name;
    uint32_t chip;
    unsigned granularity;
    uint64_t file_size;  // 0: as laid out
    bool second_half, size_fail;
  } cases[] = {
      {"granularity 8", 0x66A1, 8, 0, false, false},
      {"granularity 4 is refused", 0x66A1, 4, 0, false, true},
      {"second half inside the file", 0x58B7, 4, 0x1600000, true, false},
      {"second half beyond the file", 0x58B7, 4, 0, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(out_);
    CoreSpec spec = StandardCore(1, 1, Elf());
    spec.agents[0].record.is_dp4x = 1;
    spec.agents[0].record.chip_id = c.chip;
    CsaEntry state(CsaEntry::kState);
    CsaEntry wave;
    // 0x10 places the wave on SIMD 1.
    wave.wave.hw_id = 0x10;
    spec.queues[0].context = BuildContextSaveArea({state, wave}, c.granularity);
    // Run has no way to pass a file size, so the core is written and the tool started by hand
    // here.
    ASSERT_TRUE(WriteCoreFile(spec, dir_ / "core", c.file_size));
    const auto run = RunTool({QXT_QXCOREDUMP, "-i", dir_ / "core", "-o", out_, "-r", vede_},
                             dir_.path());
    EXPECT_EQ(run.status, 0);
    if (c.size_fail) {
      EXPECT_TRUE(Has(run.err, "Context save size check fail\n")) << run.err;
      // The size check stops the wave report, so there is no text to examine.
      continue;
    }
    const std::string waves = Out("queues/3/waves");
    EXPECT_EQ(waves.rfind("Total waves count: 1\n", 0), 0u) << run.err;
    // Field 0 stands for (0 + 1) * granularity registers: v7 is the last one for granularity 8 and
    // v3 for 4.
    const unsigned per_lane = c.granularity;  // the state entry's VGPR field is 0
    EXPECT_TRUE(Has(waves, "v" + std::to_string(per_lane - 1) + ": "));
    // The first register past the record, v4 for granularity 4, appears only when the file is long
    // enough to hold the second block. Otherwise the first half is still printed.
    EXPECT_EQ(Has(waves, "v" + std::to_string(per_lane) + ": "), c.second_half) << waves.size();
  }
}

}  // namespace
