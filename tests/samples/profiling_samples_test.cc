// sample, sample-async, sample-kernprof and sample-devprof run end to end
// over the profiler and runtime stand-ins, with the profiler's clock
// scripted: their whole output, the failures of the library and the
// runtime, and their arguments.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "tests/support/tool_run.h"

namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

// Every reading of the profiler's clock goes up by 10 from 1000.
const char kClock[] = "QX_PROFILER_CLOCK=1000,10";
// The text doesn't name the failing call, so one constant serves every library failure below. It
// is compared with the whole of standard error, so a second message would fail the case.
const char kFatal[] = "ROCProfiler: fatal error: Error: ROCProfiler API Call Error!\n";
// RunTool reports a program ended by a signal as 128 plus the signal's number, and SIGABRT is 6,
// so an abort shows up as 134.
constexpr int kAborted = 128 + 6;

// The dispatch lines carry the process id, and the launching thread is
// the main one: both become P when they agree.
std::string Normalized(const std::string &out) {
  // \1 must repeat the digits caught for the pid, and the parenthesis after it stops a mere prefix
  // from matching. So pid(812), tid(812) becomes pid(P), tid(P), while pid(812), tid(8125) stays
  // as printed and then fails the comparison with the expected text.
  return std::regex_replace(out, std::regex(R"(pid\((\d+)\), tid\(\1\))"), "pid(P), tid(P)");
}

// Runs one sample under the scripted clock and normalises only its standard output. args holds
// what follows the program's name; it is taken by value because the name is put in front of it and
// the caller's vector must stay as it was.
ToolRun RunSample(const std::string &program, const std::vector<std::string> &env = {},
            std::vector<std::string> args = {}) {
  args.insert(args.begin(), program);
  // The clock goes into every run, because the timestamps in the expected texts, and the counter
  // values derived from them, depend on it. The entries of a case, such as the name of the call
  // that is to fail, come after it.
  std::vector<std::string> full_env{kClock};
  full_env.insert(full_env.end(), env.begin(), env.end());
  ToolRun r = RunTool(args, "", full_env);
  r.out = Normalized(r.out);
  return r;
}

// Kernels A and B run before the session starts and leave no record.
// Every traced call is printed as it is entered and left; the dispatch
// lines come from the buffer at the flush.
const char kSampleOutput[] =
    "\n"
    "Kernel A\n"
    "\n"
    "Kernel B\n"
    "Record [1], Domain(HIP_API_DOMAIN), Begin(1010), Correlation ID(14), Function(hipLaunchKernel)\n"
    "Record [2], Domain(HSA_API_DOMAIN), Begin(1030), Correlation ID(15), Function(hsa_queue_add_write_index_screlease)\n"
    "Record [3], Domain(HSA_API_DOMAIN), End(1050), Correlation ID(15), Function(hsa_queue_add_write_index_screlease)\n"
    "Record [4], Domain(HSA_API_DOMAIN), Begin(1070), Correlation ID(16), Function(hsa_signal_store_screlease)\n"
    "Record [5], Domain(HSA_API_DOMAIN), End(1090), Correlation ID(16), Function(hsa_signal_store_screlease)\n"
    "\n"
    "Kernel C\n"
    "Record [6], Domain(HIP_OPS_DOMAIN), Begin(1100), End(1110), Correlation ID(14), Function(KernelDispatch), Kernel Name(kernelC())\n"
    "Record [7], Domain(HSA_API_DOMAIN), Begin(1130), Correlation ID(17), Function(hsa_signal_wait_scacquire)\n"
    "Record [8], Domain(HSA_API_DOMAIN), End(1150), Correlation ID(17), Function(hsa_signal_wait_scacquire)\n"
    "Record [9], Domain(HIP_API_DOMAIN), End(1170), Correlation ID(14), Function(hipLaunchKernel)\n"
    "Record [10], Domain(HIP_API_DOMAIN), Begin(1190), Correlation ID(18), Function(hipLaunchKernel)\n"
    "Record [11], Domain(HSA_API_DOMAIN), Begin(1210), Correlation ID(19), Function(hsa_queue_add_write_index_screlease)\n"
    "Record [12], Domain(HSA_API_DOMAIN), End(1230), Correlation ID(19), Function(hsa_queue_add_write_index_screlease)\n"
    "Record [13], Domain(HSA_API_DOMAIN), Begin(1250), Correlation ID(20), Function(hsa_signal_store_screlease)\n"
    "Record [14], Domain(HSA_API_DOMAIN), End(1270), Correlation ID(20), Function(hsa_signal_store_screlease)\n"
    "\n"
    "Kernel D\n"
    "Record [15], Domain(HIP_OPS_DOMAIN), Begin(1280), End(1290), Correlation ID(18), Function(KernelDispatch), Kernel Name(kernelD())\n"
    "Record [16], Domain(HSA_API_DOMAIN), Begin(1310), Correlation ID(21), Function(hsa_signal_wait_scacquire)\n"
    "Record [17], Domain(HSA_API_DOMAIN), End(1330), Correlation ID(21), Function(hsa_signal_wait_scacquire)\n"
    "Record [18], Domain(HIP_API_DOMAIN), End(1350), Correlation ID(18), Function(hipLaunchKernel)\n"
    "Record [19], Domain(HIP_API_DOMAIN), Begin(1370), Correlation ID(22), Function(hipLaunchKernel)\n"
    "Record [20], Domain(HSA_API_DOMAIN), Begin(1390), Correlation ID(23), Function(hsa_queue_add_write_index_screlease)\n"
    "Record [21], Domain(HSA_API_DOMAIN), End(1410), Correlation ID(23), Function(hsa_queue_add_write_index_screlease)\n"
    "Record [22], Domain(HSA_API_DOMAIN), Begin(1430), Correlation ID(24), Function(hsa_signal_store_screlease)\n"
    "Record [23], Domain(HSA_API_DOMAIN), End(1450), Correlation ID(24), Function(hsa_signal_store_screlease)\n"
    "\n"
    "Kernel E\n"
    "Record [24], Domain(HIP_OPS_DOMAIN), Begin(1460), End(1470), Correlation ID(22), Function(KernelDispatch), Kernel Name(kernelE())\n"
    "Record [25], Domain(HSA_API_DOMAIN), Begin(1490), Correlation ID(25), Function(hsa_signal_wait_scacquire)\n"
    "Record [26], Domain(HSA_API_DOMAIN), End(1510), Correlation ID(25), Function(hsa_signal_wait_scacquire)\n"
    "Record [27], Domain(HIP_API_DOMAIN), End(1530), Correlation ID(22), Function(hipLaunchKernel)\n"
    "Record [28], Domain(HIP_API_DOMAIN), Begin(1550), Correlation ID(26), Function(hipLaunchKernel)\n"
    "Record [29], Domain(HSA_API_DOMAIN), Begin(1570), Correlation ID(27), Function(hsa_queue_add_write_index_screlease)\n"
    "Record [30], Domain(HSA_API_DOMAIN), End(1590), Correlation ID(27), Function(hsa_queue_add_write_index_screlease)\n"
    "Record [31], Domain(HSA_API_DOMAIN), Begin(1610), Correlation ID(28), Function(hsa_signal_store_screlease)\n"
    "Record [32], Domain(HSA_API_DOMAIN), End(1630), Correlation ID(28), Function(hsa_signal_store_screlease)\n"
    "\n"
    "Kernel F\n"
    "Record [33], Domain(HIP_OPS_DOMAIN), Begin(1640), End(1650), Correlation ID(26), Function(KernelDispatch), Kernel Name(kernelF())\n"
    "Record [34], Domain(HSA_API_DOMAIN), Begin(1670), Correlation ID(29), Function(hsa_signal_wait_scacquire)\n"
    "Record [35], Domain(HSA_API_DOMAIN), End(1690), Correlation ID(29), Function(hsa_signal_wait_scacquire)\n"
    "Record [36], Domain(HIP_API_DOMAIN), End(1710), Correlation ID(26), Function(hipLaunchKernel)\n"
    "Record [37], Domain(HIP_API_DOMAIN), Begin(1730), Correlation ID(30), Function(hipFree)\n"
    "Record [38], Domain(HSA_API_DOMAIN), Begin(1750), Correlation ID(31), Function(hsa_memory_free)\n"
    "Record [39], Domain(HSA_API_DOMAIN), End(1770), Correlation ID(31), Function(hsa_memory_free)\n"
    "Record [40], Domain(HIP_API_DOMAIN), End(1790), Correlation ID(30), Function(hipFree)\n"
    "dispatch[1], gpu_id(0), queue_id(1), queue_index(2), pid(P), tid(P), grd(1), wgr(1), lds(0), scr(0), arch_vgpr(0), accum_vgpr(0), sgpr(0), wave_size(64), sig(1), obj(3), kernel-name(\"kernelC()\"), time(1100) \n"
    "dispatch[2], gpu_id(0), queue_id(1), queue_index(3), pid(P), tid(P), grd(1), wgr(1), lds(0), scr(0), arch_vgpr(0), accum_vgpr(0), sgpr(0), wave_size(64), sig(1), obj(4), kernel-name(\"kernelD()\"), time(1280) \n"
    "dispatch[3], gpu_id(0), queue_id(1), queue_index(4), pid(P), tid(P), grd(1), wgr(1), lds(0), scr(0), arch_vgpr(0), accum_vgpr(0), sgpr(0), wave_size(64), sig(1), obj(5), kernel-name(\"kernelE()\"), time(1460) \n"
    "dispatch[4], gpu_id(0), queue_id(1), queue_index(5), pid(P), tid(P), grd(1), wgr(1), lds(0), scr(0), arch_vgpr(0), accum_vgpr(0), sgpr(0), wave_size(64), sig(1), obj(6), kernel-name(\"kernelF()\"), time(1640) \n";

// The same records, one per finished call or dispatch, in the order they
// finished, all from the buffer.
const char kSampleAsyncOutput[] =
    "\n"
    "Kernel A\n"
    "\n"
    "Kernel B\n"
    "\n"
    "Kernel C\n"
    "\n"
    "Kernel D\n"
    "\n"
    "Kernel E\n"
    "\n"
    "Kernel F\n"
    "Record [1], Domain(HSA_API_DOMAIN), Begin(1010), End(1020), Correlation ID(15), Function(hsa_queue_add_write_index_screlease)\n"
    "Record [2], Domain(HSA_API_DOMAIN), Begin(1030), End(1040), Correlation ID(16), Function(hsa_signal_store_screlease)\n"
    "Record [3], Domain(HIP_OPS_DOMAIN), Begin(1050), End(1060), Correlation ID(14), Function(KernelDispatch), Kernel Name(kernelC())\n"
    "dispatch[1], gpu_id(0), queue_id(1), queue_index(2), pid(P), tid(P), grd(1), wgr(1), lds(0), scr(0), arch_vgpr(0), accum_vgpr(0), sgpr(0), wave_size(64), sig(1), obj(3), kernel-name(\"kernelC()\"), time(1050) \n"
    "Record [4], Domain(HSA_API_DOMAIN), Begin(1070), End(1080), Correlation ID(17), Function(hsa_signal_wait_scacquire)\n"
    "Record [5], Domain(HIP_API_DOMAIN), Begin(1000), End(1090), Correlation ID(14), Function(hipLaunchKernel)\n"
    "Record [6], Domain(HSA_API_DOMAIN), Begin(1110), End(1120), Correlation ID(19), Function(hsa_queue_add_write_index_screlease)\n"
    "Record [7], Domain(HSA_API_DOMAIN), Begin(1130), End(1140), Correlation ID(20), Function(hsa_signal_store_screlease)\n"
    "Record [8], Domain(HIP_OPS_DOMAIN), Begin(1150), End(1160), Correlation ID(18), Function(KernelDispatch), Kernel Name(kernelD())\n"
    "dispatch[2], gpu_id(0), queue_id(1), queue_index(3), pid(P), tid(P), grd(1), wgr(1), lds(0), scr(0), arch_vgpr(0), accum_vgpr(0), sgpr(0), wave_size(64), sig(1), obj(4), kernel-name(\"kernelD()\"), time(1150) \n"
    "Record [9], Domain(HSA_API_DOMAIN), Begin(1170), End(1180), Correlation ID(21), Function(hsa_signal_wait_scacquire)\n"
    "Record [10], Domain(HIP_API_DOMAIN), Begin(1100), End(1190), Correlation ID(18), Function(hipLaunchKernel)\n"
    "Record [11], Domain(HSA_API_DOMAIN), Begin(1210), End(1220), Correlation ID(23), Function(hsa_queue_add_write_index_screlease)\n"
    "Record [12], Domain(HSA_API_DOMAIN), Begin(1230), End(1240), Correlation ID(24), Function(hsa_signal_store_screlease)\n"
    "Record [13], Domain(HIP_OPS_DOMAIN), Begin(1250), End(1260), Correlation ID(22), Function(KernelDispatch), Kernel Name(kernelE())\n"
    "dispatch[3], gpu_id(0), queue_id(1), queue_index(4), pid(P), tid(P), grd(1), wgr(1), lds(0), scr(0), arch_vgpr(0), accum_vgpr(0), sgpr(0), wave_size(64), sig(1), obj(5), kernel-name(\"kernelE()\"), time(1250) \n"
    "Record [14], Domain(HSA_API_DOMAIN), Begin(1270), End(1280), Correlation ID(25), Function(hsa_signal_wait_scacquire)\n"
    "Record [15], Domain(HIP_API_DOMAIN), Begin(1200), End(1290), Correlation ID(22), Function(hipLaunchKernel)\n"
    "Record [16], Domain(HSA_API_DOMAIN), Begin(1310), End(1320), Correlation ID(27), Function(hsa_queue_add_write_index_screlease)\n"
    "Record [17], Domain(HSA_API_DOMAIN), Begin(1330), End(1340), Correlation ID(28), Function(hsa_signal_store_screlease)\n"
    "Record [18], Domain(HIP_OPS_DOMAIN), Begin(1350), End(1360), Correlation ID(26), Function(KernelDispatch), Kernel Name(kernelF())\n"
    "dispatch[4], gpu_id(0), queue_id(1), queue_index(5), pid(P), tid(P), grd(1), wgr(1), lds(0), scr(0), arch_vgpr(0), accum_vgpr(0), sgpr(0), wave_size(64), sig(1), obj(6), kernel-name(\"kernelF()\"), time(1350) \n"
    "Record [19], Domain(HSA_API_DOMAIN), Begin(1370), End(1380), Correlation ID(29), Function(hsa_signal_wait_scacquire)\n"
    "Record [20], Domain(HIP_API_DOMAIN), Begin(1300), End(1390), Correlation ID(26), Function(hipLaunchKernel)\n"
    "Record [21], Domain(HSA_API_DOMAIN), Begin(1410), End(1420), Correlation ID(31), Function(hsa_memory_free)\n"
    "Record [22], Domain(HIP_API_DOMAIN), Begin(1400), End(1430), Correlation ID(30), Function(hipFree)\n";

// One counter per dispatch: GRBM_COUNT counts the ticks the kernel ran.
const char kSampleKernprofOutput[] =
    "\n"
    "Kernel A\n"
    "\n"
    "Kernel B\n"
    "\n"
    "Kernel C\n"
    "\n"
    "Kernel D\n"
    "\n"
    "Kernel E\n"
    "\n"
    "Kernel F\n"
    "dispatch[1], gpu_id(0), queue_id(1), queue_index(2), pid(P), tid(P), grd(1), wgr(1), lds(0), scr(0), arch_vgpr(0), accum_vgpr(0), sgpr(0), wave_size(64), sig(1), obj(3), kernel-name(\"kernelC()\"), time(1000) \n"
    ", GRBM_COUNT (10.000000)\n"
    "dispatch[2], gpu_id(0), queue_id(1), queue_index(3), pid(P), tid(P), grd(1), wgr(1), lds(0), scr(0), arch_vgpr(0), accum_vgpr(0), sgpr(0), wave_size(64), sig(1), obj(4), kernel-name(\"kernelD()\"), time(1020) \n"
    ", GRBM_COUNT (10.000000)\n"
    "dispatch[3], gpu_id(0), queue_id(1), queue_index(4), pid(P), tid(P), grd(1), wgr(1), lds(0), scr(0), arch_vgpr(0), accum_vgpr(0), sgpr(0), wave_size(64), sig(1), obj(5), kernel-name(\"kernelE()\"), time(1040) \n"
    ", GRBM_COUNT (10.000000)\n"
    "dispatch[4], gpu_id(0), queue_id(1), queue_index(5), pid(P), tid(P), grd(1), wgr(1), lds(0), scr(0), arch_vgpr(0), accum_vgpr(0), sgpr(0), wave_size(64), sig(1), obj(6), kernel-name(\"kernelF()\"), time(1060) \n"
    ", GRBM_COUNT (10.000000)\n";

// Compares three samples with their full text, twice each: without arguments and with -x 7, which
// must change nothing. Equality covers the timestamps too, so one more or one fewer clock reading
// in a program shifts the later numbers and fails the case.
TEST(ProfilingSamples, WholeOutput) {
  struct Case {
    const char *program;
    const char *out;
  };
  // The three texts differ in when the clock is read. In the first, hipLaunchKernel for kernel C
  // begins at 1010 and the next call at 1030, two steps later; in the second they begin at 1000
  // and 1010, one step apart. In the third only the dispatches use up readings, so they start at
  // 1000, 1020, 1040 and 1060: each takes one reading for its start and one for its end, and the
  // difference is the GRBM_COUNT of 10.
  for (const Case &c : std::vector<Case>{{QXT_SAMPLE, kSampleOutput},
                                         {QXT_SAMPLE_ASYNC, kSampleAsyncOutput},
                                         {QXT_SAMPLE_KERNPROF, kSampleKernprofOutput}}) {
    const ToolRun r = RunSample(c.program);
    EXPECT_EQ(r.status, 0) << c.program << r.err;
    EXPECT_EQ(r.out, c.out) << c.program;
    // A sample that succeeds must also be silent on standard error, so a warning there fails the
    // test even when status and output are right.
    EXPECT_EQ(r.err, "") << c.program;
    // Arguments are ignored.
    EXPECT_EQ(RunSample(c.program, {}, {"-x", "7"}).out, c.out) << c.program;
  }
}

// Rebuilds the expected text from the number of polls that the arguments should lead to. The last
// line holds an elapsed time that can't be predicted, so the output is checked in two parts: a
// fixed beginning that must match exactly, and a tail that must have the right form and a large
// enough value.
TEST(ProfilingSamples, DeviceProfilingPolls) {
  struct Case {
    std::vector<std::string> args;
    int polls;
  };
  // Without an argument five polls are made, and 2 gives two. 0, -3 and abc give one each, so a
  // count below one or a text that is no number still leads to a single poll.
  for (const Case &c : std::vector<Case>{{{}, 5}, {{"0"}, 1}, {{"-3"}, 1}, {{"abc"}, 1}, {{"2"}, 2}}) {
    const ToolRun r = RunSample(QXT_SAMPLE_DEVPROF, {}, c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // For two polls this grows to the three opening lines, then polling, GRBM_COUNT: 10, polling
    // and GRBM_COUNT: 20: the counter runs on from the start of the session and isn't reset by a
    // poll. The space after start is part of the program's output.
    std::string expected = "initialize\nsession create\nsession start \n";
    // The session starts at 1000; each poll reads the clock once.
    for (int i = 1; i <= c.polls; ++i) expected += "polling\nGRBM_COUNT: " + std::to_string(10 * i) + "\n";
    // substr(0, n) accepts an output shorter than n, so a short output fails here instead of
    // throwing. Past this point the output is known to be at least as long as expected, which the
    // next substr needs, since it throws when its start lies beyond the end.
    ASSERT_EQ(r.out.substr(0, expected.size()), expected) << r.out;
    // m keeps iterators into the string it was matched against, so tail has to be a named string
    // that lives as long as m is used.
    std::smatch m;
    const std::string tail = r.out.substr(expected.size());
    // regex_match must take in the whole tail, so a single line such as 7ms is accepted, while a
    // sixth poll after an expected five would fail.
    ASSERT_TRUE(std::regex_match(tail, m, std::regex(R"((\d+)ms\n)"))) << tail;
    // A millisecond's sleep after each poll.
    EXPECT_GE(std::stoll(m[1]), c.polls);
  }
}

// Makes one library call fail in each run and checks that the program aborts with kFatal,
// whichever call and thread it happens on. Standard output is compared with a complete run of the
// same program, so the cases need no expected text of their own.
TEST(ProfilingSamples, LibraryFailuresAreFatal) {
  struct Case {
    const char *program;
    // A library function's name, with an optional colon and number that picks which of its calls
    // fails: with rocprofiler_device_profiling_session_poll:3 two polls succeed and the third ends
    // the program.
    std::string failing;  // QX_PROFILER_FAIL
  };
  // The first entries follow a session from initialize to finalize, so failures are tried during
  // set-up as well as shutdown. A new entry needs its program in the list that fills complete
  // below, or its output is compared with an empty string.
  const std::vector<Case> cases{
      {QXT_SAMPLE, "rocprofiler_initialize"},
      {QXT_SAMPLE, "rocprofiler_create_session"},
      {QXT_SAMPLE, "rocprofiler_create_buffer"},
      {QXT_SAMPLE, "rocprofiler_create_filter:2"},
      {QXT_SAMPLE, "rocprofiler_set_filter_buffer"},
      {QXT_SAMPLE, "rocprofiler_set_api_trace_sync_callback"},
      {QXT_SAMPLE, "rocprofiler_start_session"},
      {QXT_SAMPLE, "rocprofiler_terminate_session"},
      {QXT_SAMPLE, "rocprofiler_flush_data"},
      {QXT_SAMPLE, "rocprofiler_destroy_session"},
      {QXT_SAMPLE, "rocprofiler_finalize"},
      // Inside the printers: on the traced thread and on the delivery thread.
      {QXT_SAMPLE, "rocprofiler_query_tracer_operation_name:7"},
      {QXT_SAMPLE, "rocprofiler_get_timestamp:3"},
      {QXT_SAMPLE, "rocprofiler_query_kernel_info_size:2"},
      {QXT_SAMPLE_ASYNC, "rocprofiler_next_record:5"},
      {QXT_SAMPLE_ASYNC, "rocprofiler_query_kernel_info"},
      {QXT_SAMPLE_KERNPROF, "rocprofiler_create_filter"},
      {QXT_SAMPLE_KERNPROF, "rocprofiler_query_counter_info_size:3"},
      {QXT_SAMPLE_KERNPROF, "rocprofiler_query_counter_info"},
      {QXT_SAMPLE_DEVPROF, "rocprofiler_initialize"},
      {QXT_SAMPLE_DEVPROF, "rocprofiler_device_profiling_session_create"},
      {QXT_SAMPLE_DEVPROF, "rocprofiler_device_profiling_session_start"},
      {QXT_SAMPLE_DEVPROF, "rocprofiler_device_profiling_session_poll:3"},
      {QXT_SAMPLE_DEVPROF, "rocprofiler_device_profiling_session_stop"},
      {QXT_SAMPLE_DEVPROF, "rocprofiler_device_profiling_session_destroy"},
  };
  // The elapsed time of sample-devprof varies from run to run.
  auto without_time = [](const std::string &out) { return std::regex_replace(out, std::regex(R"(\n\d+ms\n$)"), "\nNms\n"); };
  // The key is a std::string and not a const char *, so that a path is looked up by its
  // characters; equal literals need not share one address.
  std::map<std::string, std::string> complete;
  // One complete run per program is enough as a reference, since the scripted clock makes its
  // output repeatable once the elapsed time is masked. The two tests above already check the
  // status and text of such runs.
  for (const char *program : {QXT_SAMPLE, QXT_SAMPLE_ASYNC, QXT_SAMPLE_KERNPROF, QXT_SAMPLE_DEVPROF})
    complete[program] = without_time(RunSample(program).out);
  for (const Case &c : cases) {
    const ToolRun r = RunSample(c.program, {"QX_PROFILER_FAIL=" + c.failing});
    // EXPECT lets the loop go on after a mismatch, so one run of the test shows each case that is
    // wrong.
    EXPECT_EQ(r.status, kAborted) << c.failing;
    EXPECT_EQ(r.err, kFatal) << c.failing;
    // What reached standard output before the end is what a complete run
    // prints first.
    const std::string out = without_time(r.out);
    // Compares out with as many leading characters of the complete output: if out is a newline,
    // Kernel A and a newline, the first 10 are compared. An out longer than the complete text
    // can't compare equal, and an empty one always does, which suits a failure before anything is
    // printed. abort need not flush open streams, so the text may also stop short of how far the
    // program had got.
    EXPECT_EQ(complete[c.program].compare(0, out.size(), out), 0) << c.failing << "\n" << out;
  }
  // A poll that fails is the third: two were printed, and the third's line.
  EXPECT_EQ(RunSample(QXT_SAMPLE_DEVPROF, {"QX_PROFILER_FAIL=rocprofiler_device_profiling_session_poll:3"}).out,
            "initialize\nsession create\nsession start \npolling\nGRBM_COUNT: 10\npolling\nGRBM_COUNT: 20\n"
            "polling\n");
}

// A failing runtime call must also end in an abort, but standard error then holds the runtime's
// description of the error and not kFatal. The status is the same in both tests, so that text is
// what tells the two kinds of failure apart.
TEST(ProfilingSamples, RuntimeFailuresAbortWithTheirText) {
  struct Case {
    const char *program;
    const char *failing;  // QX_HIP_FAIL
    const char *err;
  };
  for (const Case &c : std::vector<Case>{{QXT_SAMPLE, "hipGetDeviceProperties", "invalid device ordinal\n"},
                                         {QXT_SAMPLE_ASYNC, "hipMalloc", "out of memory\n"},
                                         {QXT_SAMPLE_KERNPROF, "hipFree", "invalid argument\n"},
                                         {QXT_SAMPLE_DEVPROF, "hipGetDeviceProperties", "invalid device ordinal\n"}}) {
    // failing is a const char * here, so the prefix is made a std::string first; two character
    // pointers can't be added.
    const ToolRun r = RunSample(c.program, {std::string("QX_HIP_FAIL=") + c.failing});
    EXPECT_EQ(r.status, kAborted) << c.program << " " << c.failing;
    EXPECT_EQ(r.err, c.err) << c.program << " " << c.failing;
    // In the complete output of QXT_SAMPLE_KERNPROF the dispatch lines come after Kernel F, so
    // their absence when hipFree fails shows that the program ended before it delivered its
    // results.
    EXPECT_EQ(r.out.find("dispatch["), std::string::npos) << c.program;
  }
}

}  // namespace
