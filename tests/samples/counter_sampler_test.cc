// sample-xgmi and sample-pcie run end to end over the profiler and runtime
// stand-ins.  Each sampling run sleeps out its 6 s, so the runs go in
// parallel.
#include <gtest/gtest.h>

#include <future>

#include "tests/support/tool_run.h"

namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

// Builds the whole expected standard output for one counter. Five value lines follow Kernel F, one
// for each 1000 ms of the 5000 ms duration; k runs from 0 to 4, so the third line reads
// ",Counter_0(2.000000)".
std::string SamplingOutput(const std::string &counter) {
  std::string out = "\nKernel A\n\nKernel B\nCollecting samples for: " + counter +
                    " ; sampling rate: 1000 ms; duration: 5000 ms\n\nKernel C\n\nKernel D\n\nKernel E\n\nKernel F\n";
  for (int k = 0; k < 5; ++k) out += ",Counter_0(" + std::to_string(k) + ".000000)\n\n";
  return out;
}

TEST(CounterSamplerSamples, SampleTheChosenCounter) {
  struct Case {
    std::vector<std::string> argv;
    std::string counter;
  };
  // Text that is no number counts as index 0 for both programs ("abc", "x1"). Without an argument
  // sample-xgmi also takes link 0, while sample-pcie prints its list, which the next test checks.
  const std::vector<Case> cases{
      {{QXT_SAMPLE_XGMI}, "xgmi_link0_data_outbound"},
      {{QXT_SAMPLE_XGMI, "6"}, "xgmi_link6_data_outbound"},
      {{QXT_SAMPLE_XGMI, "abc"}, "xgmi_link0_data_outbound"},
      {{QXT_SAMPLE_PCIE, "4"}, "CI_PERF_slv_totalTx"},
      {{QXT_SAMPLE_PCIE, "x1"}, "CI_PERF_slv_MemRd_Bandwidth0"},
  };
  std::vector<std::future<ToolRun>> runs;
  // launch::async gives each run its own thread at once; a deferred run would wait for get() and
  // the sleeps would add up. The lambda keeps a reference into cases, which is declared before
  // runs and so outlives the futures.
  for (const Case &c : cases) runs.push_back(std::async(std::launch::async, [&c] { return RunTool(c.argv); }));
  for (size_t i = 0; i < cases.size(); ++i) {
    const ToolRun r = runs[i].get();
    EXPECT_EQ(r.status, 0) << cases[i].argv.back() << r.err;
    EXPECT_EQ(r.out, SamplingOutput(cases[i].counter)) << cases[i].argv.back();
    EXPECT_EQ(r.err, "");
  }
}

TEST(CounterSamplerSamples, ListAndBadIndexes) {
  const ToolRun list = RunTool({QXT_SAMPLE_PCIE});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out,
            "Please provide one of the counter index options as argument:\n"
            "[0]: CI_PERF_slv_MemRd_Bandwidth0\n"
            "[1]: CI_PERF_slv_MemWr_Bandwidth0\n"
            "[2]: CI_PERF_slv_totalMemRdTx\n"
            "[3]: CI_PERF_slv_totalMemWrTx\n"
            "[4]: CI_PERF_slv_totalTx\n"
            "Example:\n ./sample-pcie 1\n");
  // An index outside the list is refused before anything runs.
  for (const std::vector<std::string> &argv : std::vector<std::vector<std::string>>{
           {QXT_SAMPLE_PCIE, "5"}, {QXT_SAMPLE_XGMI, "7"}, {QXT_SAMPLE_XGMI, "-1"}}) {
    const ToolRun r = RunTool(argv);
    EXPECT_EQ(r.status, 1) << argv[1];
    EXPECT_EQ(r.out, "") << argv[1];
    // The match stops before the upper bound, because it differs between the two programs.
    EXPECT_NE(r.err.find("Error: counter index " + argv[1] + " is not one of 0 to"), std::string::npos) << r.err;
  }
}

}  // namespace
