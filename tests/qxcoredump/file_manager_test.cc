// The reader's file, text and memory helpers, and its process-memory reads.
#include "qxcoredump/src/file_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "qxcoredump/src/core_dump_info.h"
#include "qxcoredump/src/utils.h"
#include "tests/qxcoredump/support/core_writer.h"
#include "tests/support/tool_run.h"

namespace {

using testsupport::FileExists;
using testsupport::FileText;
using testsupport::TempDir;

// Checks text splitting and formatting, the directory, file and mapping calls, and then
// CoreDumpInfo lookups and memory reads on generated cores. Tests that touch the disk work in a
// TempDir of their own, so they share no files. ProcessMemory tests call Load first, which writes
// an allocation index and a standard core and runs init; they then add memory files where needed
// and read through getMemInfo. The lookup test alters a standard core before building it, to get
// an unknown agent handle and a repeated kernel address.
TEST(SplitStr, Parts) {
  // Blanks around the text go, so " x " gives "x", but an empty part between two separators stays:
  // "a  b" gives three parts. An empty text or an empty separator gives none.
  struct Case {
    std::string text, separator;
    std::vector<std::string> parts;
  } cases[] = {
      {"a  b", " ", {"a", "", "b"}},
      {" x ", ",", {"x"}},
      {"", ",", {}},
      {"/tmp/a", "/", {"", "tmp", "a"}},
      {"a", "", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> parts;
    SplitStr(c.text, c.separator, parts);
    EXPECT_EQ(parts, c.parts);
  }
}

TEST(StrFormat, LongTexts) {
  const std::string long_text(5000, 'q');
  EXPECT_EQ(StrFormat("<%s>", long_text.c_str()), "<" + long_text + ">");
}

TEST(Files, CreateDirectoryKeepsRelativePathsRelative) {
  TempDir dir;
  ASSERT_TRUE(CreateDirectory(dir / "a/b"));
  EXPECT_TRUE(IsDirectoryExist(dir / "a/b"));
  EXPECT_TRUE(CreateDirectory(dir / "a/b"));
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  // Both results are kept in variables so that the working directory, which the whole process
  // shares, is restored before they are checked.
  const bool made = CreateDirectory("rel/inner");
  const bool here = IsDirectoryExist(dir / "rel/inner");
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_TRUE(made);
  EXPECT_TRUE(here);
  EXPECT_FALSE(IsDirectoryExist("/rel"));
}

TEST(Files, WriteModes) {
  TempDir dir;
  ASSERT_TRUE(WriteTextFile(dir / "d", "t", "one\n", false));
  ASSERT_TRUE(WriteTextFile(dir / "d", "t", "two\n", true));
  EXPECT_EQ(FileText(dir / "d/t"), "one\ntwo\n");
  ASSERT_TRUE(WriteTextFile(dir / "d", "t", "three\n", false));
  EXPECT_EQ(FileText(dir / "d/t"), "three\n");
  EXPECT_TRUE(WriteTextFile(dir / "d", "empty", "", false));
  EXPECT_TRUE(FileExists(dir / "d/empty"));
  EXPECT_FALSE(WriteTextFile("", "t", "x", false));
  EXPECT_FALSE(WriteTextFile(dir / "d", "", "x", false));
  // No data: false and no file, though the directory is made.
  EXPECT_FALSE(WriteBinFile(dir / "bin", "b", "x", 0));
  EXPECT_TRUE(IsDirectoryExist(dir / "bin"));
  EXPECT_FALSE(FileExists(dir / "bin/b"));
  EXPECT_TRUE(WriteBinFile(dir / "bin", "b", "x\0y", 3));
  EXPECT_EQ(FileText(dir / "bin/b"), std::string("x\0y", 3));
  // The destination comes first and the source second.
  EXPECT_TRUE(CopyFile(dir / "copy", dir / "bin/b"));
  std::string read;
  EXPECT_TRUE(ReadFile(dir / "copy", read));
  EXPECT_EQ(read, "x");  // a chunk ends at its first NUL
  EXPECT_FALSE(ReadFile(dir / "none", read));
}

TEST(Files, MemoryMapRefusesEmptyFiles) {
  TempDir dir;
  testsupport::WriteFileText(dir / "empty", "");
  testsupport::WriteFileText(dir / "full", "abc");
  void *address = nullptr;
  size_t length = 0;
  EXPECT_FALSE(MemoryMapFile(dir / "empty", &address, &length));
  EXPECT_FALSE(MemoryMapFile(dir / "none", &address, &length));
  EXPECT_FALSE(MemoryMapFile(dir / "full", nullptr, &length));
  ASSERT_TRUE(MemoryMapFile(dir / "full", &address, &length));
  EXPECT_EQ(length, 3u);
  EXPECT_TRUE(MemoryUnmapFile(address, length));
}

// Process memory through a loaded reader.
class ProcessMemory : public ::testing::Test {
 protected:
  void Load(const std::string &index) {
    std::filesystem::create_directories(dir_ / "mems");
    testsupport::WriteFileText(dir_ / "mems/process_mem_info", index);
    spec_ = coretest::StandardCore(1, 1, {0x7F, 'E', 'L', 'F'});
    core_ = coretest::BuildCoreFile(spec_);
    const std::string out = dir_ / "out", mems = dir_ / "mems";
    ASSERT_TRUE(info_.init(core_.data(), core_.size(), out.c_str(), nullptr, mems.c_str(), false));
  }
  TempDir dir_;
  coretest::CoreSpec spec_;
  std::vector<uint8_t> core_;
  // Declared last and so destroyed first, while the core bytes and the directory it was loaded
  // from still exist.
  CoreDumpInfo info_;
};

TEST_F(ProcessMemory, ReadsStayInsideOneAllocation) {
  // The second line repeats start 0x1000 with size 1; it must not shrink the allocation, or the
  // 8-byte read at 0x1000 would come up short. The "short alloc" line has no address and must not
  // keep the line after it from being read.
  Load("[0x1000 0x2000 alloc rw 7\n"
       "[0x1000 0x1 a b c 5 gpu:\n"
       "short alloc\n"
       "[0x9000 0x100 alloc rw 1\n");
  std::string bytes(0x2000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 7);
  // The name is start, end and decimal size, with upper-case hex: 0x1000 plus 0x2000 gives
  // 0X1000-0X3000-8192. Writing it after Load works because the file is needed only when
  // getMemInfo reads.
  testsupport::WriteFileText(dir_ / "mems/0X1000-0X3000-8192", bytes);
  testsupport::WriteFileText(dir_ / "mems/0X9000-0X9100-256", "short");
  struct Case {
    uint64_t address, length, expect;
  } cases[] = {
      {0x2FF0, 64, 16},  // cut at the end of the allocation
      {0x3000, 4, 0},    // the end is not inside
      {0x1000, 8, 8},
      {0x0FFF, 8, 0},
      {0x9002, 64, 3},   // a memory file shorter than its allocation
      {0x9010, 4, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.address);
    // The spare byte keeps out[c.expect] inside the buffer even when the whole length is read; its
    // 0xEE shows that nothing was written just past the returned count.
    std::vector<uint8_t> out(c.length + 1, 0xEE);
    EXPECT_EQ(info_.getMemInfo(out.data(), c.length, c.address), c.expect);
    // Only the first allocation holds the times-7 pattern. At 0x2FF0 the offset is 0x1FF0, and
    // 0x1FF0 * 7 ends in byte 0x90.
    if (c.address >= 0x1000 && c.address < 0x3000 && c.expect > 0) {
      EXPECT_EQ(out[0], static_cast<uint8_t>((c.address - 0x1000) * 7));
    }
    EXPECT_EQ(out[c.expect], 0xEE);
  }
  EXPECT_EQ(info_.getMemInfo(nullptr, 4, 0x1000), 0u);
}

TEST_F(ProcessMemory, LaterAllocationLineWins) {
  // Both lines start at 0x1000, but only the second size leads to the file name ending in
  // 0X1020-32; a reader that kept 0x10 would find no file.
  Load("[0x1000 0x10 alloc rw 1\n[0x1000 0x20 alloc rw 2\n");
  testsupport::WriteFileText(dir_ / "mems/0X1000-0X1020-32", std::string(32, 'z'));
  char out[64];
  EXPECT_EQ(info_.getMemInfo(out, sizeof out, 0x1000), 32u);
}

TEST_F(ProcessMemory, EmptyIndex) {
  Load("");
  char out[4];
  EXPECT_EQ(info_.getMemInfo(out, sizeof out, 0x1000), 0u);
}

TEST(CoreDumpInfoLookups, Tables) {
  EXPECT_EQ(CoreDumpInfo::FindGfxIp(0x6210), 0x90208u);
  EXPECT_EQ(CoreDumpInfo::FindGfxIp(0x58B7), 0x90106u);
  EXPECT_EQ(CoreDumpInfo::FindGfxIp(0x1234), 0u);
  TempDir dir;
  auto spec = coretest::StandardCore(1, 2, {0x7F, 'E', 'L', 'F'});
  spec.patch = 3;
  // No agent of the standard core has this handle, so the second code object gets a null
  // AgentInfo.
  spec.code_objects[1].record.agent.handle = 0xDEAD;
  spec.code_objects[1].kernels = {coretest::MakeKernel(coretest::kKernelAdd, "again")};
  auto core = coretest::BuildCoreFile(spec);
  CoreDumpInfo info;
  const std::string out = dir / "out";
  ASSERT_TRUE(info.init(core.data(), core.size(), out.c_str(), nullptr, nullptr, false));
  EXPECT_EQ(info.version(), 0x10203u);
  EXPECT_EQ(info.GetQueueIdByRing(coretest::kAqlRingAddress), 3u);
  EXPECT_EQ(info.GetQueueIdByRing(1), 0xFFFFFFFFu);
  EXPECT_EQ(info.code_objects()[1]->AgentInfo, nullptr);
  EXPECT_EQ(info.code_objects()[0]->AgentInfo, info.agents()[0].get());
  // The earlier code object's kernel wins.
  EXPECT_STREQ(info.GetKernelFromList(coretest::kKernelAdd)->name, "add");
  EXPECT_EQ(info.GetCodeObjectFromList(coretest::kKernelAdd), info.code_objects()[0].get());
  // The loaded range is half open: 0x4000 bytes from kCodeBase end with offset 0x3FFF.
  EXPECT_EQ(info.GetCodeObjectByPC(coretest::kCodeBase + 0x4000), nullptr);
  EXPECT_EQ(info.GetCodeObjectByPC(coretest::kCodeBase + 0x3FFF), info.code_objects()[0].get());
  info.AddErrorCodeObject(info.code_objects()[0].get());
  info.AddErrorCodeObject(info.code_objects()[0].get());
  info.AddErrorCodeObject(nullptr);
  EXPECT_EQ(info.error_code_objects().size(), 1u);
}

}  // namespace
