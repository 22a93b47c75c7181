// sample-codeprint run end to end over the profiler, runtime and device
// debugger stand-ins: its command line, the workload's report, the -D
// listings of its own kernels and the -P sample lines.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <regex>

#include "tests/support/tool_run.h"

namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

const char kUsage[] =
    "usage: sample-codeprint [OPTION]... MIN [SEED]\n"
    "  -d DEV\tHIP device number\n"
    "  -n LEN\tLength of random integer array\n"
    "  -D\t\tPrint kernel disassembly\n"
    "  -P\t\tPrint source and disassembly of sampled PC locations\n"
    "where\n"
    "  DEV : i32\n"
    "  MIN : u64\n"
    "  LEN : u64\n"
    "  SEED : u64\n";

ToolRun Codeprint(std::vector<std::string> args, const std::vector<std::string> &env = {}) {
  args.insert(args.begin(), QXT_SAMPLE_CODEPRINT);
  return RunTool(args, "", env);
}

// The count of the report line, or -1 without one.
long long Count(const std::string &out) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(R"(count\(rands, gt\) = (\d+)\n)"))) return -1;
  return std::stoll(m[1]);
}

TEST(SampleCodeprint, CommandLineErrors) {
  for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
           {}, {"1", "2", "3"}, {"-x", "1"}, {"-c", "1"}, {"1", "-n"}, {"-D"},
           // Numbers that are none, or negative for an unsigned kind.
           {"abc"}, {"--", "-5"}, {"1", "2x"}, {"-n", "-1", "1"}, {"-d", "x", "1"}, {"99999999999999999999999"}}) {
    const ToolRun r = Codeprint(args);
    EXPECT_EQ(r.status, 1) << args.size();
    // After the option parser's own diagnostic, if any.
    ASSERT_GE(r.err.size(), sizeof kUsage - 1);
    EXPECT_EQ(r.err.substr(r.err.size() - (sizeof kUsage - 1)), kUsage);
    EXPECT_EQ(r.out, "");
  }
}

TEST(SampleCodeprint, Workload) {
  const ToolRun a = Codeprint({"-n", "5000", "9223372036854775808", "42"});
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.err, "");
  EXPECT_TRUE(std::regex_match(a.out, std::regex("seed = 42\n"
                                                 "len\\(rands\\) = 5000; gt = 9223372036854775808; "
                                                 "count\\(rands, gt\\) = \\d+\n"
                                                 "main kernel time elapsed: \\d+\\.\\d{17}\n"
                                                 "full time elapsed: \\d+\\.\\d{17}\n")))
      << a.out;
  // Half of the values lie above the middle of the range, about.
  EXPECT_GT(Count(a.out), 2200);
  EXPECT_LT(Count(a.out), 2800);
  EXPECT_EQ(Count(Codeprint({"-n", "5000", "9223372036854775808", "42"}).out), Count(a.out));
  EXPECT_NE(Count(Codeprint({"-n", "5000", "9223372036854775808", "43"}).out), Count(a.out));
  // The last, partial block of 256 counts too; nothing lies above the maximum.
  EXPECT_EQ(Count(Codeprint({"-n", "1000", "0", "1"}).out), 1000);
  EXPECT_EQ(Count(Codeprint({"-n", "1000", "18446744073709551615", "1"}).out), 0);
  // An empty array makes an empty grid, which the runtime refuses.
  const ToolRun empty = Codeprint({"-n", "0", "0", "1"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(Count(empty.out), -1);
  EXPECT_NE(empty.err.find("HIP error: invalid argument\n"), std::string::npos) << empty.err;

  // Without SEED the clock seeds the array.
  std::smatch m1, m2;
  const std::string o1 = Codeprint({"-n", "1", "0"}).out, o2 = Codeprint({"-n", "1", "0"}).out;
  ASSERT_TRUE(std::regex_search(o1, m1, std::regex("^seed = (\\d+)\n")));
  ASSERT_TRUE(std::regex_search(o2, m2, std::regex("^seed = (\\d+)\n")));
  EXPECT_NE(m1[1], m2[1]);
}

TEST(SampleCodeprint, RuntimeFailureSkipsTheWorkloadAndFails) {
  const ToolRun r = Codeprint({"-d", "3", "-n", "10", "0", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "seed = 1\n");
  EXPECT_TRUE(std::regex_match(
      r.err, std::regex("sample-codeprint: Assertion failed at .*main\\.cc:\\d+, HIP error: invalid device ordinal\n")))
      << r.err;
}

TEST(SampleCodeprint, ListsItsOwnKernels) {
  const std::vector<std::string> env{"QX_DBGAPI_CODE_OBJECTS=exe"};
  const ToolRun r = Codeprint({"-D", "-n", "10", "0", "1"}, env);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Count(r.out), 10);
  // The listing is of the program's own memory, from the kernel's entry.
  EXPECT_TRUE(std::regex_search(r.err, std::regex("Dump of assembler code for function "
                                                  "\\(anonymous namespace\\)::kernel::count_gpu\\(void\\*\\*, "
                                                  "hipThreadIdx const&\\):\n"
                                                  "    code object: file://.*sample-codeprint\n"
                                                  "    loaded at: \\[0x[0-9a-f]+-0x[0-9a-f]+\\]\n"
                                                  "    0x[0-9a-f]+ <\\+0>:    s_op 0x[0-9a-f]{8}\n")))
      << r.err.substr(0, 2000);
  EXPECT_EQ(r.err.find("Cannot access memory"), std::string::npos);
  // Without -D nothing is listed.
  EXPECT_EQ(Codeprint({"-n", "10", "0", "1"}, env).err, "");
}

TEST(SampleCodeprint, PrintsPcSamples) {
  testsupport::TempDir dir;
  // One sample outside every code object: its line, and no listing.
  ASSERT_TRUE(testsupport::WriteFileText(dir / "samples", "3 9 2 0x10 1\n"));
  const std::vector<std::string> env{"QX_PROFILER_PC_SAMPLES=" + dir / "samples", "QX_DBGAPI_CODE_OBJECTS=exe"};
  const ToolRun r = Codeprint({"-P", "-n", "10", "0", "1"}, env);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Count(r.out), 10);
  const std::string tail = "dispatch[3] timestamp(9) gpu_id(0x2) pc-sample(0x10) se(1)\n";
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  EXPECT_EQ(r.err, "");
  // Without -P no session is made and no sample printed.
  EXPECT_EQ(Codeprint({"-n", "10", "0", "1"}, env).out.find("pc-sample"), std::string::npos);
}

// A failed call of the device debugger ends the listing with the call as
// the source writes it, so a user can find the step.
TEST(SampleCodeprint, FailedDebuggerCallNamesTheCall) {
  // The abort leaves no core file behind.
  const rlimit no_core{0, 0};
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0);
  struct Case {
    const char *failing;
    const char *call;
  };
  const Case cases[] = {
      {"amd_dbgapi_initialize", "amd_dbgapi_initialize(&dbgapi_callbacks)"},
      {"amd_dbgapi_process_attach",
       "amd_dbgapi_process_attach((amd_dbgapi_client_process_id_t)&process_id, &process_id)"},
      {"amd_dbgapi_process_next_pending_event",
       "amd_dbgapi_process_next_pending_event(process_id, &event_id, &event_kind)"},
      {"amd_dbgapi_process_code_object_list",
       "amd_dbgapi_process_code_object_list(process_id, &code_object_count, &code_objects_id, nullptr)"},
  };
  for (const Case &c : cases) {
    testsupport::TempDir dir;
    const std::vector<std::string> env{"QX_DBGAPI_CODE_OBJECTS=exe",
                                       std::string("QXSIM_DBGAPI_FAIL=") + c.failing + "=-2"};
    const ToolRun r = RunTool({QXT_SAMPLE_CODEPRINT, "-D", "-n", "10", "0", "1"}, dir.path(), env);
    EXPECT_EQ(r.status, 128 + SIGABRT) << c.failing;
    EXPECT_TRUE(std::regex_search(r.err, std::regex("vede-debug-agent: error: \\S*main\\.cc:\\d+: " +
                                                    std::regex_replace(c.call, std::regex(R"([()&*.])"), R"(\$&)") +
                                                    " failed \\(rc=-2\\)\n")))
        << c.failing << "\n" << r.err;
  }
}

}  // namespace
