// The code-printing sample's code-object reader and listings: a real -g
// shared object read through file and memory URIs, its symbols, ranges and
// line table, and the listing framing over the device debugger stand-in.
#include "samples/pcsampler/sample-codeprint/code_printing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/tool_run.h"

namespace {

using amd::debug_agent::code_object_t;

// Reads the whole object in binary mode through stream-buffer iterators, which skip no whitespace.
// If the file can't be opened the result is an empty vector, not an error.
std::vector<char> ObjectBytes() {
  std::ifstream f(QXT_CODEOBJ, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class CodePrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    amd::debug_agent::prepare_agent_out();
    // The registered code objects outlive a fixture, so they are cleared here to keep one test's
    // entries out of the next.
    platform::dbgapi::ClearCodeObjects();
  }
  // A code object of this URI and load address, opened; the reader's
  // messages (on standard error) are returned in `messages`.
  code_object_t Open(const std::string &uri, uint64_t load = 0) {
    platform::dbgapi::AddCodeObject(uri.c_str(), load);
    testing::internal::CaptureStderr();
    // The counter is raised before use, so the first object opened in a test gets handle 1,
    // matching the first one registered after the clear.
    code_object_t object({++handles_});
    object.open();
    // The flush must come before the capture ends, or buffered messages would be missing from this
    // result.
    amd::debug_agent::agent_out.flush();
    messages = testing::internal::GetCapturedStderr();
    return object;
  }
  uint64_t handles_ = 0;
  std::string messages;
};

TEST_F(CodePrinting, FileUriWithEscapesAndRange) {
  testsupport::TempDir dir;
  const std::vector<char> bytes = ObjectBytes();
  // The object sits 4096 bytes into a file whose name holds a blank.
  std::ofstream(dir / "code obj.bin", std::ios::binary)
      .write(std::string(4096, 'x').data(), 4096)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const std::string path = dir.path() + "/code%20obj.bin";
  // The offset skips exactly the 4096 filler bytes. Opening succeeds only if `%20` is decoded to
  // the blank in the real file name.
  code_object_t object = Open("file://" + path + "#offset=4096&size=" + std::to_string(bytes.size()));
  ASSERT_TRUE(object.is_open()) << messages;
  EXPECT_GT(object.mem_size(), 0u);
  object.load_symbol_map();
  bool found = false;
  // The load address is 0, so the scan starts there. A lookup matches any address within a symbol,
  // and going upwards makes the first hit its start, hence the check of `m_value` against `a`.
  for (uint64_t a = 0; a < object.mem_size() && !found; ++a)
    if (auto s = object.find_symbol(a); s && s->m_name == "codeobj_add") {
      found = true;
      EXPECT_EQ(s->m_value, a);
      // Another symbol may begin right at the end address, so a hit is allowed as long as it has a
      // different name.
      EXPECT_FALSE(object.find_symbol(a + s->m_size) && object.find_symbol(a + s->m_size)->m_name == "codeobj_add")
          << "one past the end is not the symbol";
    }
  EXPECT_TRUE(found);
  object.load_debug_info();
  ASSERT_FALSE(object.line_number_map().empty());
  EXPECT_NE(object.line_number_map().begin()->second.first.find("codeobj.c"), std::string::npos);
  EXPECT_FALSE(object.pc_ranges_map().empty());
  // The saved copy has the URI's name with its separators replaced.
  ASSERT_TRUE(object.save(dir.path()));
  std::string name = "file://" + path + "#offset=4096&size=" + std::to_string(bytes.size());
  for (char &c : name)
    if (std::string("/:?#=&").find(c) != std::string::npos)
      c = '_';
  // The copy holds just the selected range, without the 4096 bytes of filler.
  EXPECT_EQ(std::filesystem::file_size(dir / name), bytes.size());
}

TEST_F(CodePrinting, UriForms) {
  // The memory URIs carry the address of this buffer, so it must stay alive and unmoved while they
  // are opened.
  static const std::vector<char> bytes = ObjectBytes();
  char hex[80];
  snprintf(hex, sizeof hex, "#offset=0x%lx&size=0x%zx", reinterpret_cast<unsigned long>(bytes.data()), bytes.size());
  struct Case {
    std::string uri;
    bool open;
    // The full expected text. An explicit size of 0 fails silently, while a missing offset gives a
    // warning.
    const char *message;
  } cases[] = {
      {std::string("memory://1") + hex, true, ""},
      {std::string("MEMORY://1") + hex, true, ""},
      {"memory://1#offset=0x1000&size=0", false, ""},
      {"memory://1#size=16", false, "vede-debug-agent: warning: invalid uri `memory://1#size=16' (offset and size must be != 0\n"},
      {"http://host/x", false, "vede-debug-agent: warning: \"http\" protocol not supported\n"},
      {"file:///nonexistent/obj", false, "vede-debug-agent: warning: could not open `/nonexistent/obj'\n"},
      {"memory://1#offset=16&size=16", false, "vede-debug-agent: warning: could not read memory at 0x10\n"},
  };
  for (const Case &c : cases) {
    code_object_t object = Open(c.uri);
    EXPECT_EQ(object.is_open(), c.open) << c.uri << ": " << messages;
    // Compared for equality, so the successful cases also prove that nothing was printed.
    EXPECT_EQ(messages, c.message) << c.uri;
  }
}

TEST_F(CodePrinting, Listings) {
  static const std::vector<char> bytes = ObjectBytes();
  // Using the buffer's own address as load address makes symbol values absolute, so the search
  // below starts at `load` rather than 0.
  const uint64_t load = reinterpret_cast<uintptr_t>(bytes.data());
  char uri[96];
  snprintf(uri, sizeof uri, "memory://1#offset=0x%lx&size=0x%zx", static_cast<unsigned long>(load), bytes.size());
  code_object_t object = Open(uri, load);
  ASSERT_TRUE(object.is_open()) << messages;
  object.load_symbol_map();
  uint64_t loop = 0, loop_size = 0;
  for (uint64_t a = load; a < load + object.mem_size(); ++a)
    if (auto s = object.find_symbol(a); s && s->m_name == "codeobj_loop") {
      loop = s->m_value, loop_size = s->m_size;
      break;
    }
  ASSERT_NE(loop, 0u);
  testing::internal::CaptureStderr();
  object.disassemble_kernel({1}, loop, false);
  // The load address is the start of the ELF header, which no symbol covers; this call produces
  // the "No symbol found" text checked below.
  object.disassemble_kernel({1}, load, false);
  amd::debug_agent::agent_out.flush();
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("\nDump of assembler code for function codeobj_loop:\n    code object: " + std::string(uri)), std::string::npos) << out;
  EXPECT_NE(out.find("    0x" + [&] { std::ostringstream s; s << std::hex << loop; return s.str(); }() + " <+0>:    s_op 0x"),
            std::string::npos) << out;
  EXPECT_NE(out.find("\nEnd of assembler dump.\n"), std::string::npos);
  size_t instructions = 0;
  for (size_t at = 0; (at = out.find(":    s_op", at)) != std::string::npos; ++at)
    ++instructions;
  // One instruction is listed per four bytes, with a partial last word counted: 42 bytes would
  // give (42 + 3) / 4 = 11.
  EXPECT_EQ(instructions, (loop_size + 3) / 4);
  EXPECT_NE(out.find("\nNo symbol found at address 0x"), std::string::npos);

  // Around a PC inside the loop: source lines from the file, the PC marked.
  testing::internal::CaptureStderr();
  // An offset of 16 falls on a four-byte boundary, at the fifth instruction. Debug info was not
  // loaded explicitly here, so the call has to obtain the line table itself.
  object.disassemble_around({1}, loop + 16);
  amd::debug_agent::agent_out.flush();
  out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("\nDisassembly for function codeobj_loop:\n"), std::string::npos) << out;
  EXPECT_NE(out.find("codeobj.c:\n"), std::string::npos) << out;
  EXPECT_NE(out.find("9       int codeobj_loop(int n) {"), std::string::npos) << out;
  EXPECT_NE(out.find(" => 0x"), std::string::npos) << out;
  EXPECT_NE(out.find("\nEnd of disassembly.\n"), std::string::npos);
}

}  // namespace
