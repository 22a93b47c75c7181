// The profiler samples' helper unit: its string and counter-name helpers,
// and its printers run over record buffers of the profiler stand-in with
// standard output captured.
#include "samples/helper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

using platform::profiler::RecordBuffer;

namespace {

TEST(SampleHelper, NameAndTextHelpers) {
  struct Case {
    std::string in, truncated;
  };
  // The expected name is the last identifier once trailing spaces and bracketed groups are passed
  // over, without its namespace or class. Nested brackets count as one group, so the function
  // pointer argument of "k" does not end the search early. In "int a::b::f() const" nothing
  // bracketed follows "const", so that word is the result. Text with nothing but brackets and
  // spaces gives an empty string.
  for (const Case &c : std::vector<Case>{{"void foo::bar<int>(int, float)", "bar"},
                                         {"ns::Cls<T>::fn(int, float)", "fn"},
                                         {"int a::b::f() const", "const"},
                                         {"kernelA", "kernelA"},
                                         {"void k(int (*)(int), std::vector<int>)  ", "k"},
                                         {"x<a<b>>", "x"},
                                         {"arr[3]", "arr"},
                                         {"", ""},
                                         {"  (int) <x> ", ""}})
    EXPECT_EQ(rocprofiler::truncate_name(c.in), c.truncated) << c.in;

  struct Chars {
    std::string text;
    bool special, counter;
  };
  // The two answers are independent: "A-B" has a special character and still passes as a counter,
  // whereas "--" has one and does not. Underscore, colon and space are not special; dash and dot
  // are.
  for (const Chars &c : std::vector<Chars>{{"GRBM_COUNT", false, true},
                                           {"SQ:WAVES 2", false, true},
                                           {"A-B", true, true},
                                           {"x.y", true, true},
                                           {"   ", false, false},
                                           {"", false, false},
                                           {"--", true, false}}) {
    EXPECT_EQ(rocprofiler::has_special_char(c.text), c.special) << c.text;
    EXPECT_EQ(rocprofiler::has_counter_format(c.text), c.counter) << c.text;
  }

  EXPECT_EQ(rocprofiler::left_trim(" \t\n\r\f\v"), "");
  // left_trim returns the shortened text and keeps the trailing blank and newline, while trim
  // below edits its argument in place and strips both ends.
  EXPECT_EQ(rocprofiler::left_trim("\t  pmc: A B \n"), "pmc: A B \n");
  std::string s = " \t x y \n";
  rocprofiler::trim(s);
  EXPECT_EQ(s, "x y");
  s = "\n\n";
  rocprofiler::trim(s);
  EXPECT_EQ(s, "");

  // The counting pass sizes the string exactly, past any fixed buffer.
  const std::string long_text(5000, 'q');
  EXPECT_EQ(rocprofiler::string_printf("<%s|%d>", long_text.c_str(), -7), "<" + long_text + "|-7>");
  EXPECT_EQ(rocprofiler::string_printf("%s", ""), "");

  EXPECT_EQ(rocprofiler::cxx_demangle("_ZN3foo3barIiEEvif"), "void foo::bar<int>(int, float)");
  // A name that is not mangled comes back unchanged, so callers can pass any kernel name.
  EXPECT_EQ(rocprofiler::cxx_demangle("kernelA"), "kernelA");
  EXPECT_EQ(rocprofiler::cxx_demangle(""), "");
}

TEST(SampleHelper, CounterLines) {
  struct Case {
    std::vector<std::string> before;
    std::string line;
    std::vector<std::string> after;
  };
  // Found counters are appended, so "OLD" stays in front. Dots and semicolons separate names just
  // as commas, blanks and tabs do: "a.b;c" gives three. A line that starts with "#" or lacks "pmc"
  // adds nothing. Words containing "pmc" are dropped themselves, which leaves only KEEP of "pmcx:
  // pmc_extra KEEP".
  for (const Case &c : std::vector<Case>{
           {{}, "pmc: GRBM_COUNT, X_Y", {"GRBM_COUNT", "X_Y"}},
           {{}, "   pmc:SQ_WAVES  GRBM_GUI_ACTIVE\t", {"SQ_WAVES", "GRBM_GUI_ACTIVE"}},
           {{"OLD"}, "pmc: a.b;c", {"OLD", "a", "b", "c"}},
           {{}, "# pmc: GRBM_COUNT", {}},
           {{}, "GRBM_COUNT SQ_WAVES", {}},
           {{}, "pmcx: pmc_extra KEEP", {"KEEP"}},
           {{}, "", {}},
       }) {
    std::vector<std::string> counters = c.before;
    rocprofiler::validate_counters_format(counters, c.line);
    EXPECT_EQ(counters, c.after) << c.line;
  }
  // Entries already in the vector are checked too, also for a line that adds nothing.
  std::vector<std::string> bad{"GOOD", "--"};
  // The vector's "--" is what ends the process, as has_counter_format is false for it in the table
  // above. EXPECT_DEATH runs the call in a child process, so the test itself goes on.
  EXPECT_DEATH(rocprofiler::validate_counters_format(bad, "no counters here"),
               "ROCProfiler: fatal error: Bad input metric. usage --> pmc: <counter1> <counter2>");
}

// Captures standard output from the end of SetUp until the test calls Printed, which hands over
// everything the printers wrote in between.
class SamplePrinters : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::profiler::Reset();
    prepare();
    // The base flags belong to the stream and outlast a test. A PC sample leaves them hexadecimal
    // with a prefix, so without this line a later test could print record 12 as 0xc.
    output_file << std::dec << std::noshowbase;
    // Started last, so that nothing written by the steps above ends up in the compared text.
    testing::internal::CaptureStdout();
  }
  void TearDown() override {
    // googletest allows one capture of standard output at a time. A test that returns before
    // calling Printed would otherwise leave its capture open, and the next SetUp would abort.
    if (capturing_) testing::internal::GetCapturedStdout();
  }
  // Ends the capture as well as returning its text, so a test may call it only once. Clearing the
  // flag keeps TearDown from fetching a second time.
  std::string Printed() {
    fflush(stdout);
    capturing_ = false;
    return testing::internal::GetCapturedStdout();
  }
  bool capturing_ = true;
  const rocprofiler_session_id_t session_{1};
  const rocprofiler_buffer_id_t buffer_{2};
};

// Makes a tracer record with fixed times and correlation ID, so that the expected lines differ
// only by what the arguments select. The name stays null unless given.
rocprofiler_record_tracer_t Tracer(uint64_t id, uint32_t domain, uint32_t op, uint32_t phase,
                                   const char *name = nullptr) {
  rocprofiler_record_tracer_t r{};
  r.header = {ROCPROFILER_TRACER_RECORD, id};
  r.domain = domain;
  r.operation_id = op;
  r.correlation_id = 3;
  r.begin = 1200;
  r.end = 1500;
  r.phase = phase;
  r.name = name;
  return r;
}

TEST_F(SamplePrinters, TracerLines) {
  platform::profiler::SetOperationName(ACTIVITY_DOMAIN_HIP_API, 9, "hipMalloc");
  platform::profiler::SetOperationName(ACTIVITY_DOMAIN_ROCTX, 1, "x");  // one character: not printed
  platform::profiler::SetOperationName(ACTIVITY_DOMAIN_HIP_OPS, 4, "KernelExecution");
  // Records of phase 1 and 2 print this timestamp instead of their own times: phase 1 as
  // Begin(777) and phase 2 as End(777). Phase 0 prints the record's own 1200 and 1500.
  platform::profiler::SetTimestamp(777);
  RecordBuffer records;
  records.Add(Tracer(7, ACTIVITY_DOMAIN_HIP_API, 9, 0));
  records.Add(Tracer(8, ACTIVITY_DOMAIN_HIP_API, 9, 1));
  records.Add(Tracer(9, ACTIVITY_DOMAIN_HIP_API, 9, 2));
  records.Add(Tracer(10, ACTIVITY_DOMAIN_ROCTX, 1, 0));
  // For ROCTX the text comes from the record's own name and is printed as a message, not as a
  // function.
  records.Add(Tracer(11, ACTIVITY_DOMAIN_ROCTX, 2, 0, "marker text"));
  // The operation's name becomes the function, and the record's mangled name is printed demangled
  // as the kernel.
  records.Add(Tracer(12, ACTIVITY_DOMAIN_HIP_OPS, 4, 0, "_ZN3foo3barIiEEvif"));
  records.Add(Tracer(13, ACTIVITY_DOMAIN_KFD_API, 5, 0));
  // Neither the KFD domain nor the unknown number 42 has a printed name, so both give an empty
  // Domain() and no function, but the line still appears.
  records.Add(Tracer(14, 42, 5, 0));
  WriteBufferRecords(records.begin(), records.end(), session_, buffer_);
  EXPECT_EQ(Printed(),
            "Record [7], Domain(HIP_API_DOMAIN), Begin(1200), End(1500), Correlation ID(3), Function(hipMalloc)\n"
            "Record [8], Domain(HIP_API_DOMAIN), Begin(777), Correlation ID(3), Function(hipMalloc)\n"
            "Record [9], Domain(HIP_API_DOMAIN), End(777), Correlation ID(3), Function(hipMalloc)\n"
            "Record [10], Domain(ROCTX_DOMAIN), Begin(1200), End(1500), Correlation ID(3), ROCTX ID(1)\n"
            "Record [11], Domain(ROCTX_DOMAIN), Begin(1200), End(1500), Correlation ID(3), ROCTX ID(2), "
            "ROCTX Message(marker text)\n"
            "Record [12], Domain(HIP_OPS_DOMAIN), Begin(1200), End(1500), Correlation ID(3), "
            "Function(KernelExecution), Kernel Name(void foo::bar<int>(int, float))\n"
            "Record [13], Domain(), Begin(1200), End(1500), Correlation ID(3)\n"
            "Record [14], Domain(), Begin(1200), End(1500), Correlation ID(3)\n");
}

TEST_F(SamplePrinters, DispatchLinesWithCounters) {
  platform::profiler::SetKernelName(55, "_Z7kernelCv");
  platform::profiler::SetCounterName(1, "GRBM_COUNT");
  platform::profiler::SetCounterName(3, "");  // size 1: nothing printed
  // Only the first of the four is printed. Counter 0 is skipped in spite of its value 99, counter
  // 2 was given no name, and counter 3 has an empty one.
  static const rocprofiler_record_counter_instance_t counters[] = {{1, 12.5}, {0, 99}, {2, 7}, {3, 8}};
  rocprofiler_record_profiler_t r{};
  r.header = {ROCPROFILER_PROFILER_RECORD, 4};
  r.kernel_id = 55;
  r.gpu_id = 1;
  r.queue_id = 2;
  r.begin = 1000;
  r.counters = counters;
  r.counters_count = 4;
  // Two of these print in another form: an LDS size of 1 appears as lds(512), and the signal 0xabc
  // in decimal as sig(2748). The second record's LDS size of 0 stays lds(0).
  r.kernel_properties = {64, 32, 1, 16, 8, 4, 24, 64, 0xabc};
  // Too large for a signed 32-bit number, this shows that the thread ID prints unsigned, as
  // 4294967294 and not as -2.
  r.thread_id = 0xfffffffe;
  r.queue_idx = 6;
  rocprofiler_record_profiler_t unnamed = r;
  unnamed.header.id = 5;
  unnamed.kernel_id = 56;
  unnamed.kernel_properties.lds_size = 0;
  // counters_count is still 4 from the copy, so the printer must go by the null pointer and not by
  // the count alone.
  unnamed.counters = nullptr;
  RecordBuffer records;
  records.Add(r);
  records.Add(unnamed);
  WriteBufferRecords(records.begin(), records.end(), session_, buffer_);
  // The process ID changes with each run, so the expected text has to be put together here.
  const std::string pid = std::to_string(GetPid());
  EXPECT_EQ(Printed(), "dispatch[4], gpu_id(1), queue_id(2), queue_index(6), pid(" + pid +
                           "), tid(4294967294), grd(64), wgr(32), lds(512), scr(16), arch_vgpr(8), accum_vgpr(4), "
                           "sgpr(24), wave_size(64), sig(2748), obj(55), kernel-name(\"kernelC()\"), time(1000) \n"
                           ", GRBM_COUNT (12.500000)\n"
                           "dispatch[5], gpu_id(1), queue_id(2), queue_index(6), pid(" +
                           pid +
                           "), tid(4294967294), grd(64), wgr(32), lds(0), scr(16), arch_vgpr(8), accum_vgpr(4), "
                           "sgpr(24), wave_size(64), sig(2748), obj(56), kernel-name(\"\"), time(1000) \n");
}

TEST_F(SamplePrinters, SamplesAndUnknownKinds) {
  rocprofiler_record_pc_sample_t pc{};
  pc.header = {ROCPROFILER_PC_SAMPLING_RECORD, 1};
  pc.pc_sample.dispatch_id = 10;
  pc.pc_sample.timestamp = 20;
  pc.pc_sample.pc = 0x7f00;
  pc.pc_sample.se = 12;
  pc.pc_sample.gpu_id = 3;
  // The values' indexes show the base left behind by the PC sample. Index 1 prints as 0x1, but
  // index 0 stays a bare 0, because a stream puts no prefix before zero.
  static const rocprofiler_counters_sampler_value_t values[] = {{1.25}, {2}};
  rocprofiler_record_counters_sampler_t sampler{};
  sampler.header = {ROCPROFILER_COUNTERS_SAMPLER_RECORD, 2};
  sampler.counters = values;
  sampler.num_counters = 2;
  // A bare header is enough here: the printer reports the kind as unknown and goes on to the next
  // record, so the sampler lines still follow.
  rocprofiler_record_header_t spm{ROCPROFILER_SPM_RECORD, 3};
  RecordBuffer records;
  records.Add(pc);
  records.Add(spm);
  records.Add(sampler);
  WriteBufferRecords(records.begin(), records.end(), session_, buffer_);
  // The PC leaves the stream in hexadecimal: the shader engine and the
  // sampler's counter index follow in that base.
  EXPECT_EQ(Printed(),
            "dispatch[10], timestamp(20), gpu_id(3), pc-sample(0x7f00), se(0xc)\n"
            "unknown record\n"
            ",Counter_0(1.250000)\n"
            ",Counter_0x1(2.000000)\n"
            "\n");
}

TEST_F(SamplePrinters, EmptyBuffersPrintNothing) {
  RecordBuffer records;
  records.Add(Tracer(1, ACTIVITY_DOMAIN_HIP_API, 1, 0));
  // A null start and a range whose start equals its end are both accepted as empty, even though
  // the buffer behind them holds a record.
  WriteBufferRecords(nullptr, records.end(), session_, buffer_);
  WriteBufferRecords(records.begin(), records.begin(), session_, buffer_);
  EXPECT_EQ(Printed(), "");
}

TEST_F(SamplePrinters, LibraryFailuresAreFatal) {
  // Closes the capture before the death tests, which look at standard error only; the text is not
  // needed.
  Printed();
  RecordBuffer records;
  records.Add(Tracer(1, ACTIVITY_DOMAIN_HIP_API, 1, 0));
  platform::profiler::SetFailing(true);
  // The anchors require the message to be all that reaches standard error.
  EXPECT_DEATH(WriteBufferRecords(records.begin(), records.end(), session_, buffer_),
               "^ROCProfiler: fatal error: Error: ROCProfiler API Call Error!\n$");
  rocprofiler_record_profiler_t r{};
  r.header = {ROCPROFILER_PROFILER_RECORD, 1};
  EXPECT_DEATH(FlushProfilerRecord(&r, session_, buffer_), "Error: ROCProfiler API Call Error!");
  // Switched off so that the last death is caused by the record's address and not by the failing
  // mode.
  platform::profiler::SetFailing(false);
  // A record address the library does not know ends the walk as a failure.
  rocprofiler_record_header_t loose{ROCPROFILER_SPM_RECORD, 1};
  // The range holds one record and is not empty; it fails because the header was never added to a
  // RecordBuffer.
  EXPECT_DEATH(WriteBufferRecords(&loose, &loose + 1, session_, buffer_), "ROCProfiler API Call Error");
}

TEST_F(SamplePrinters, KernelLaunches) {
  testing::internal::CaptureStderr();
  kernelCalls('A');
  kernelCalls('F');
  // "G" and "@" are the direct neighbours of the accepted letters A to F in ASCII, so both ends of
  // the range are tested. A wrong letter is reported on standard error and the call returns.
  kernelCalls('G');
  kernelCalls('@');
  EXPECT_EQ(Printed(), "\nKernel A\n\nKernel F\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: Wrong Kernel character (G) Given for kernelCalls!\n"
            "Error: Wrong Kernel character (@) Given for kernelCalls!\n");
}

}  // namespace
