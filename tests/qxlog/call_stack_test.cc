// The call-stack dump: frames resolved to this test's own source by
// llvm-addr2line, bare frames when the tool is missing, and the dump as one
// record of its own.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "qxlog/call_stack.h"
#include "qxlog/runtime_logger.h"

namespace {

using namespace QxLogInternal;

__attribute__((noinline)) std::string DumpFromHere() {
  std::string text = callStackText();
  asm volatile("" ::: "memory");  // keeps the call from becoming a tail call
  return text;
}

TEST(CallStack, NamesTheCallersSourceLines) {
  std::string dump = DumpFromHere();
  ASSERT_EQ(dump.rfind("Call Stack:\n", 0), 0u) << dump;
  EXPECT_EQ(dump.substr(dump.size() - 2), "\n\n");
  EXPECT_NE(dump.find("call_stack_test.cc"), std::string::npos) << dump;
  // Resolved frames are indented and carry the tool's answer after the text.
  EXPECT_NE(dump.find("\n    "), std::string::npos) << dump;
}

TEST(CallStack, WithoutTheToolFramesStayBare) {
  const char *old = std::getenv("PATH");
  std::string saved = old ? old : "";
  setenv("PATH", "/nonexistent", 1);
  std::string dump = DumpFromHere();
  setenv("PATH", saved.c_str(), 1);
  ASSERT_EQ(dump.rfind("Call Stack:\n", 0), 0u);
  EXPECT_EQ(dump.find("\n    "), std::string::npos) << dump;
  EXPECT_EQ(dump.find("call_stack_test.cc"), std::string::npos) << dump;
  EXPECT_NE(dump.find("["), std::string::npos);
}

TEST(CallStack, FormatsLikePrintf) {
  EXPECT_EQ(strFormat("%d-%s", 4, "x"), "4-x");
  EXPECT_EQ(strFormat("%s", std::string(5000, 'a').c_str()).size(), 5000u);
}

}  // namespace
