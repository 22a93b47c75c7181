// The exported C interface: handles, failure paths, per-thread diagnostics
// and the one-shot translation.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qxptxas/include/qxptxas/ptx_driver.h"

namespace {

const char kArch[] = "gfx90a";

// A minimal valid kernel that stores 7 through its pointer parameter. Tests look for its name,
// store, in the translated text.
const char kGood[] =
    ".version 7.0\n"
    ".target sm_80\n"
    ".address_size 64\n"
    ".visible .entry store (.param .u64 out)\n"
    "{\n"
    "  .reg .b32 %r<2>;\n"
    "  .reg .b64 %rd<2>;\n"
    "  ld.param.u64 %rd1, [out];\n"
    "  mov.u32 %r1, 7;\n"
    "  st.global.u32 [%rd1], %r1;\n"
    "  ret;\n"
    "}\n";

const char kSyntaxError[] = ".version 7.0\n.entry k()\n{ .reg .s32 %r1;\n  add.s32 %r1, ;\n}\n";

// An unset or empty TMPDIR falls back to /tmp, and the process id keeps test runs going on at the
// same time from sharing files.
std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/qxptxas_c_api_" +
         std::to_string(getpid()) + "_" + name;
}

TEST(CApiTest, NullHandles) {
  EXPECT_FALSE(PtxDestroyDriver(0));
  EXPECT_STREQ(PtxGetDiagMessage(), "The ptx driver is invalid");
  // The size is a signed int so that -1 can report failure.
  EXPECT_EQ(PtxGetTranslatedTextSize(0), -1);
  EXPECT_STREQ(PtxGetDiagMessage(), "The ptx driver is illegal");
  // Destroying handle 0 again sets the "invalid" text. The "illegal" text checked next must then
  // come from the call under test and cannot be left over from an earlier one. The same step is
  // repeated before each entry below.
  EXPECT_FALSE(PtxDestroyDriver(0));
  EXPECT_FALSE(PtxTranslateText(0, kArch, kGood));
  EXPECT_STREQ(PtxGetDiagMessage(), "The ptx driver is illegal");
  PtxDestroyDriver(0);
  EXPECT_FALSE(PtxTranslateFile(0, kArch, "x.ptx"));
  EXPECT_STREQ(PtxGetDiagMessage(), "The ptx driver is illegal");
  char buffer[4];
  PtxDestroyDriver(0);
  EXPECT_FALSE(PtxGetTranslatedText(0, buffer, sizeof(buffer)));
  EXPECT_STREQ(PtxGetDiagMessage(), "The ptx driver is illegal");
  PtxDestroyDriver(0);
  EXPECT_FALSE(PtxWriteTranslatedText(0, "out.ll"));
  EXPECT_STREQ(PtxGetDiagMessage(), "The ptx driver is illegal");
}

TEST(CApiTest, FailuresReportTheirTextAndKeepTheDriverUsable) {
  const PtxDriver driver = PtxCreateDriver(Wave64);
  ASSERT_NE(driver, 0);
  EXPECT_FALSE(PtxTranslateText(driver, kArch, kSyntaxError));
  const std::string first = PtxGetDiagMessage();
  EXPECT_NE(first.find("<ptx>:4:16: syntax error, unexpected ';'"), std::string::npos) << first;
  // Bad arguments are refused as ordinary failures: a null text, an empty architecture, one shaped
  // like a path, and a file that cannot be opened.
  EXPECT_FALSE(PtxTranslateText(driver, kArch, nullptr));
  EXPECT_FALSE(PtxTranslateText(driver, "", kGood));
  EXPECT_FALSE(PtxTranslateText(driver, "../x", kGood));
  EXPECT_FALSE(PtxTranslateFile(driver, kArch, "/nonexistent/input.ptx"));
  EXPECT_NE(std::string(PtxGetDiagMessage()).find("Cannot open the PTX file"), std::string::npos);

  // A failed call leaves the text of the last failure; success keeps it.
  EXPECT_FALSE(PtxTranslateText(driver, kArch, kSyntaxError));
  const bool translated = PtxTranslateText(driver, kArch, kGood);
  // Both sides are bools. On success the earlier syntax error must still be there. Should the
  // translation fail, its own message replaces that text, both sides are false, and the assertion
  // below reports the real reason.
  EXPECT_EQ(std::string(PtxGetDiagMessage()).find("syntax error") != std::string::npos, translated)
      << PtxGetDiagMessage();
  ASSERT_TRUE(translated) << PtxGetDiagMessage();
  // The size counts the terminating zero, so an empty translation would give 1 and strlen gives
  // size - 1.
  const int size = PtxGetTranslatedTextSize(driver);
  ASSERT_GT(size, 1);
  std::vector<char> text(static_cast<std::size_t>(size), 'x');
  ASSERT_TRUE(PtxGetTranslatedText(driver, text.data(), size));
  EXPECT_EQ(std::strlen(text.data()), static_cast<std::size_t>(size - 1));
  EXPECT_NE(std::string(text.data()).find("store"), std::string::npos);

  // Too small a buffer: as much as fits, always terminated, and a failure.
  std::vector<char> small(8, 'x');
  // The guard character sits just past the 8 bytes the call is told about, so a write beyond the
  // stated size would show. Seven characters and the terminator fill the buffer.
  small.push_back('#');
  EXPECT_FALSE(PtxGetTranslatedText(driver, small.data(), 8));
  EXPECT_EQ(small[7], '\0');
  EXPECT_EQ(small[8], '#');
  EXPECT_EQ(std::string(small.data()), std::string(text.data(), 7));
  // The closest miss: all characters fit but the terminator does not, so the last one is dropped
  // for it and the call still fails.
  std::vector<char> one_short(static_cast<std::size_t>(size - 1));
  EXPECT_FALSE(PtxGetTranslatedText(driver, one_short.data(), size - 1));
  EXPECT_EQ(one_short.back(), '\0');
  EXPECT_FALSE(PtxGetTranslatedText(driver, nullptr, size));
  EXPECT_FALSE(PtxGetTranslatedText(driver, one_short.data(), 0));

  const std::string path = TempPath("out.ll");
  ASSERT_TRUE(PtxWriteTranslatedText(driver, path.c_str()));
  std::ifstream written(path);
  std::stringstream contents;
  contents << written.rdbuf();
  // The file holds the text alone, without the terminating zero.
  EXPECT_EQ(contents.str(), std::string(text.data()));
  std::remove(path.c_str());
  EXPECT_FALSE(PtxWriteTranslatedText(driver, "/nonexistent/dir/out.ll"));

  // From a file, and a failure between two successes.
  const std::string input = TempPath("in.ptx");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the driver opens it.
  std::ofstream(input) << kGood;
  EXPECT_TRUE(PtxTranslateFile(driver, kArch, input.c_str())) << PtxGetDiagMessage();
  // Whatever the failed translation had built up must not leak into the next one on the same
  // driver.
  EXPECT_FALSE(PtxTranslateText(driver, kArch, ".entry k() { vadd.u32 %r1, %r2, %r3; }"));
  EXPECT_TRUE(PtxTranslateText(driver, kArch, kGood)) << PtxGetDiagMessage();
  std::remove(input.c_str());
  EXPECT_TRUE(PtxDestroyDriver(driver));
}

// Handle values PtxCreateDriver did not return, or that were destroyed, are
// refused by every entry instead of being followed.
TEST(CApiTest, StaleAndForeignHandles) {
  const PtxDriver destroyed = PtxCreateDriver(Wave64);
  ASSERT_NE(destroyed, 0);
  ASSERT_TRUE(PtxDestroyDriver(destroyed));
  const PtxDriver live = PtxCreateDriver(Wave64);
  ASSERT_NE(live, 0);
  int on_stack = 0;
  const PtxDriver foreign = reinterpret_cast<PtxDriver>(&on_stack);
  // The allocator may hand the destroyed driver's address to the live one. That value would then
  // be a valid handle and the loop would destroy the live driver, so the foreign address takes its
  // place. live + 8 is close to a real handle without being one.
  for (PtxDriver handle : {destroyed == live ? foreign : destroyed, foreign, live + 8, PtxDriver(-1)}) {
    SCOPED_TRACE(handle);
    EXPECT_FALSE(PtxTranslateText(handle, kArch, kGood));
    EXPECT_STREQ(PtxGetDiagMessage(), "The ptx driver is illegal");
    EXPECT_EQ(PtxGetTranslatedTextSize(handle), -1);
    char buffer[4];
    EXPECT_FALSE(PtxGetTranslatedText(handle, buffer, sizeof(buffer)));
    EXPECT_FALSE(PtxWriteTranslatedText(handle, "/nonexistent/out.ll"));
    EXPECT_FALSE(PtxTranslateFile(handle, kArch, "x.ptx"));
    EXPECT_STREQ(PtxGetDiagMessage(), "The ptx driver is illegal");
    // Ending each round with the "invalid" text means the first "illegal" check of the next round
    // cannot pass on an old message.
    EXPECT_FALSE(PtxDestroyDriver(handle));
    EXPECT_STREQ(PtxGetDiagMessage(), "The ptx driver is invalid");
  }
  // The live driver is untouched by all of that.
  EXPECT_TRUE(PtxTranslateText(live, kArch, kGood)) << PtxGetDiagMessage();
  EXPECT_TRUE(PtxDestroyDriver(live));
  // The first destroy ends the handle's validity, so a second one is refused and does not free
  // anything twice.
  EXPECT_FALSE(PtxDestroyDriver(live));
  EXPECT_STREQ(PtxGetDiagMessage(), "The ptx driver is invalid");
}

TEST(CApiTest, WaveModesOutsideTheDefinedValuesAreRefused) {
  for (unsigned int mode : {0u, 1u, 2u, 5u, 64u, 0xffffffffu}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(PtxCreateDriver(static_cast<WaveMode>(mode)), 0);
    // The mode prints as an unsigned number: 0xffffffff must appear as 4294967295, not -1.
    EXPECT_EQ(std::string(PtxGetDiagMessage()), "Invalid wave mode: " + std::to_string(mode));
    const char* text = nullptr;
    char diag[1024] = "";
    EXPECT_FALSE(ptx2LLVMIR(kArch, kGood, mode, &text, diag));
    // The one-shot call refuses the same modes and leaves the out-pointer as it was.
    EXPECT_EQ(text, nullptr);
    EXPECT_NE(std::string(diag).find("Invalid wave mode: " + std::to_string(mode)), std::string::npos) << diag;
  }
}

TEST(CApiTest, UnsupportedInstructionKeepsTheDriverUsable) {
  // This test uses the other wave mode, so translation is exercised in both.
  const PtxDriver driver = PtxCreateDriver(DoubleWave32OnWave64);
  ASSERT_NE(driver, 0);
  // The instruction is well-formed PTX that the translator does not handle. It has to come back as
  // a diagnostic, after which the same driver still translates.
  EXPECT_FALSE(PtxTranslateText(driver, kArch,
                                ".version 7.0\n.target sm_80\n.entry k()\n{\n"
                                "  .reg .f32 %f<5>; .reg .b64 %rd1;\n"
                                "  tld4.r.2d.v4.f32.f32 {%f1, %f2, %f3, %f4}, [%rd1, {%f1, %f2}];\n"
                                "  ret;\n}\n"));
  EXPECT_NE(std::string(PtxGetDiagMessage()).find("not supported"), std::string::npos)
      << PtxGetDiagMessage();
  EXPECT_TRUE(PtxTranslateText(driver, kArch, kGood)) << PtxGetDiagMessage();
  EXPECT_TRUE(PtxDestroyDriver(driver));
}

TEST(CApiTest, FreshThreadHasNoDiagnostic) {
  // This gives the calling thread a diagnostic first, so an empty result in the new thread shows
  // that the text is not shared.
  EXPECT_FALSE(PtxDestroyDriver(0));
  // The starting value differs from the expected empty string, so the check fails if the thread
  // never assigns it.
  std::string fresh = "unset";
  std::thread([&] { fresh = PtxGetDiagMessage(); }).join();
  EXPECT_EQ(fresh, "");
}

TEST(CApiTest, DiagnosticsArePerThread) {
  constexpr int kThreads = 8;
  std::vector<std::string> seen(kThreads);
  // One byte per thread: a vector<bool> would pack the flags into shared words.
  std::vector<char> ok(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while threads run. The vectors can be
    // captured by reference: they are fully sized beforehand, each thread writes only its own
    // element, and the joins come before they go out of scope.
    threads.emplace_back([t, &seen, &ok] {
      const PtxDriver driver = PtxCreateDriver(Wave64);
      bool all = true;
      for (int round = 0; round < 20; ++round) {
        // Each thread fails on its own line, then succeeds.
        std::string bad = ".entry k()\n{ .reg .s32 %r1;\n";
        for (int line = 0; line < t; ++line) bad += "\n";
        bad += "  add.s32 %r1, ;\n}\n";
        all = all && !PtxTranslateText(driver, kArch, bad.c_str());
        seen[t] = PtxGetDiagMessage();
        all = all && PtxTranslateText(driver, kArch, kGood);
        // The success just before must not have cleared the text, and no other thread may have
        // replaced it.
        all = all && seen[t] == PtxGetDiagMessage();
      }
      ok[t] = all;
      PtxDestroyDriver(driver);
    });
  }
  // The results are read only after every thread has finished.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_TRUE(ok[t]) << t;
    EXPECT_NE(seen[t].find("<ptx>:" + std::to_string(3 + t) + ":16: syntax error"),
              std::string::npos)
        << seen[t];
  }
}

TEST(CApiTest, SmallThreadStacksAreEnough) {
  // The parser's stacks must not need hundreds of kilobytes of the caller's
  // stack: translate on a thread with a 256 KiB stack.
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // The attribute must be set before pthread_create, which takes the stack size from it.
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  struct Result {
    bool failed_as_expected = false;
  } result;
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* argument) -> void* {
                  auto* out = static_cast<Result*>(argument);
                  const PtxDriver driver = PtxCreateDriver(Wave64);
                  std::string text = ".entry k() { .reg .b32 %r; ";
                  // Four hundred blocks are opened and none is closed, so the parser's stack grows
                  // deep before the text ends in an error. The point is that this returns a
                  // failure and does not overflow the small stack.
                  for (int i = 0; i < 400; ++i) text += "{ ";
                  out->failed_as_expected = !PtxTranslateText(driver, kArch, text.c_str());
                  PtxDestroyDriver(driver);
                  return nullptr;
                },
                &result),
            0);
  // The join comes before result is read and keeps it alive for as long as the thread uses it. Its
  // flag starts out false, so a thread that stops early fails the test.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_TRUE(result.failed_as_expected);
}

TEST(CApiTest, OneShotTranslation) {
  const char* text = nullptr;
  char diag[1024];
  std::memset(diag, 'x', sizeof(diag));
  ASSERT_TRUE(ptx2LLVMIR(kArch, kGood, Wave64, &text, diag)) << diag;
  ASSERT_NE(text, nullptr);
  EXPECT_NE(std::string(text).find("store"), std::string::npos);
  // The caller owns the text and releases it with free().
  std::free(const_cast<char*>(text));
}

TEST(CApiTest, OneShotFailures) {
  char diag[1024];
  // A failure leaves the out-pointer alone and its text in the buffer and
  // in the thread's diagnostic, with or without a buffer.
  PtxDestroyDriver(0);
  // A recognisable value that is only compared and never followed.
  const char* untouched = reinterpret_cast<const char*>(0x1234);
  EXPECT_FALSE(ptx2LLVMIR(kArch, kSyntaxError, Wave64, &untouched, diag));
  EXPECT_EQ(untouched, reinterpret_cast<const char*>(0x1234));
  EXPECT_NE(std::string(diag).find("syntax error, unexpected ';'"), std::string::npos) << diag;
  EXPECT_STREQ(PtxGetDiagMessage(), diag);
  // This overwrites the thread's diagnostic, so the text found next must come from the call
  // without a buffer.
  PtxDestroyDriver(0);
  EXPECT_FALSE(ptx2LLVMIR(kArch, kSyntaxError, Wave64, &untouched, nullptr));
  EXPECT_NE(std::string(PtxGetDiagMessage()).find("syntax error, unexpected ';'"), std::string::npos)
      << PtxGetDiagMessage();
  // Without an out-pointer there is nowhere to return the text, so even a valid program is
  // refused.
  EXPECT_FALSE(ptx2LLVMIR(kArch, kGood, Wave64, nullptr, diag));

  // A long failure text arrives cut to 1023 characters and terminated.
  const std::string name(3000, 'q');
  const std::string bad = ".entry k() { .reg .u32 %r; mov.u32 %r, " + name + "; }";
  // The buffer is filled with non-zero bytes, so a length of exactly 1023 shows that the call
  // itself wrote the terminator into the last of the 1024 bytes.
  std::memset(diag, 'x', sizeof(diag));
  EXPECT_FALSE(ptx2LLVMIR(kArch, bad.c_str(), Wave64, &untouched, diag));
  EXPECT_EQ(std::strlen(diag), 1023u);
  // The cut takes the end of the message, so the start of the 3000-character name survives.
  EXPECT_NE(std::string(diag).find("Undefined identifier qqq"), std::string::npos);
}

TEST(CApiTest, LogLevelByName) {
  // Runs one failing translation with stdout captured and returns what was printed. Each run makes
  // its own driver, so a level set between runs has to hold beyond any single driver.
  auto debug_output = [] {
    testing::internal::CaptureStdout();
    const PtxDriver driver = PtxCreateDriver(Wave64);
    PtxTranslateText(driver, kArch, kSyntaxError);
    PtxDestroyDriver(driver);
    return testing::internal::GetCapturedStdout();
  };
  EXPECT_EQ(debug_output(), "");
  // The cast gives the list one element type, which a bare nullptr would prevent. None of these
  // names is accepted, so output stays off.
  for (const char* ignored : {static_cast<const char*>(nullptr), "", "Debug", "none"}) {
    PtxSetLogLevel(ignored);
    // Streaming a null char pointer is undefined, hence the substitute word.
    EXPECT_EQ(debug_output(), "") << (ignored ? ignored : "null");
  }
  PtxSetLogLevel("trace");
  // Token names are right-aligned in 25 columns: TOKEN_VERSION has 13 characters, so 12 spaces
  // come before it.
  const std::string lexer_line =
      " Lexer (001,001): " + std::string(25 - 13, ' ') + "TOKEN_VERSION => \".version\"";
  EXPECT_NE(debug_output().find(lexer_line), std::string::npos);
  // An unknown name leaves the current level alone. With trace still in force there is output; a
  // fall back to the default would give none.
  PtxSetLogLevel("Debug");
  EXPECT_NE(debug_output(), "");
  // A known name can lower the level again, which also leaves later tests without debug output.
  PtxSetLogLevel("info");
  EXPECT_EQ(debug_output(), "");
}

}  // namespace
