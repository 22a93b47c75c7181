// The device library scan against the full bitcode reader: for every file
// the scan reads, the same functions with the same types in the same order;
// for a file it does not read, no result (the translator then uses the full
// reader), never a partial one.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <llvm/Bitcode/BitcodeReader.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Module.h>
#include <llvm/Support/Error.h>
#include <llvm/Support/MemoryBuffer.h>
#include <llvm/Support/raw_ostream.h>

#include "qxptxas/include/qxptxas/ptx_driver.h"
#include "qxptxas/src/codegen/target/llvmir/device_library.h"

namespace {

std::string Print(const llvm::Type* type) {
  std::string text;
  llvm::raw_string_ostream out(text);
  type->print(out);
  return out.str();
}

// "name: type" per function, or nothing when the scan declines.
std::optional<std::vector<std::string>> Scanned(llvm::MemoryBufferRef bitcode) {
  llvm::LLVMContext context;
  const auto functions = translator::ScanBitcodeFunctions(bitcode, context);
  if (!functions) return {};
  std::vector<std::string> lines;
  for (const translator::LibraryFunction& function : *functions) {
    lines.push_back(function.name.str() + ": " + Print(function.type));
  }
  return lines;
}

std::optional<std::vector<std::string>> Loaded(llvm::MemoryBufferRef bitcode) {
  llvm::LLVMContext context;
  auto module = llvm::parseBitcodeFile(bitcode, context);
  if (!module) {
    llvm::consumeError(module.takeError());
    return {};
  }
  std::vector<std::string> lines;
  for (const llvm::Function& function : **module) {
    lines.push_back(function.getName().str() + ": " + Print(function.getFunctionType()));
  }
  return lines;
}

std::unique_ptr<llvm::MemoryBuffer> Read(const std::string& path) {
  auto buffer = llvm::MemoryBuffer::getFile(path);
  EXPECT_TRUE(buffer) << path;
  return buffer ? std::move(*buffer) : llvm::MemoryBuffer::getMemBuffer("");
}

TEST(DeviceLibraryScan, ReadsWhatTheFullReaderReads) {
  for (const std::string& path : {std::string(QXPTXAS_SCAN_TYPES), std::string(QXPTXAS_MINIMAL_LIBRARY),
                                 std::string(QXPTXAS_DEVLIB_DIR) + "/qxptxas-device-gfx906.bc"}) {
    const auto buffer = Read(path);
    const auto scanned = Scanned(buffer->getMemBufferRef());
    const auto loaded = Loaded(buffer->getMemBufferRef());
    ASSERT_TRUE(loaded) << path;
    ASSERT_TRUE(scanned) << path;
    EXPECT_EQ(*scanned, *loaded) << path;
  }
}

// The same module behind the wrapper header some systems put before bitcode:
// magic, version, offset and size of the bitcode, processor type.
TEST(DeviceLibraryScan, ReadsWrappedBitcode) {
  const auto buffer = Read(QXPTXAS_SCAN_TYPES);
  const llvm::StringRef bitcode = buffer->getBuffer();
  std::string wrapped;
  for (const std::uint32_t word : {0x0B17C0DEu, 0u, 20u, static_cast<std::uint32_t>(bitcode.size()), 0u}) {
    for (int shift = 0; shift < 32; shift += 8) wrapped.push_back(static_cast<char>((word >> shift) & 0xff));
  }
  wrapped += bitcode.str();
  const auto copy = llvm::MemoryBuffer::getMemBufferCopy(wrapped);
  const auto scanned = Scanned(copy->getMemBufferRef());
  const auto loaded = Loaded(copy->getMemBufferRef());
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(scanned);
  EXPECT_EQ(*scanned, *loaded);
  EXPECT_EQ(*scanned, *Loaded(buffer->getMemBufferRef()));
}

TEST(DeviceLibraryScan, TypesOfEveryKind) {
  const auto buffer = Read(QXPTXAS_SCAN_TYPES);
  const auto scanned = Scanned(buffer->getMemBufferRef());
  ASSERT_TRUE(scanned);
  const std::vector<std::string> some = {
      "__qxd_spaces: i32 addrspace(1)* (i8*, i16 addrspace(3)*, i32 addrspace(4)*, i64 addrspace(5)*)",
      "__qxd_list: %struct.node* (%struct.node*)",
      "__qxd_structs: void (%struct.later*, %struct.opaque addrspace(1)*, %struct.packed*, { i32, float }*)",
      "__qxd_vectors: <4 x float> (<2 x i32>, <8 x half>, <3 x i64>, <vscale x 2 x i64>)",
      "__qxd_varargs: i32 (i32, ...)",
      "__qxd_defined: i32 (i32)",
      "other_prefix: void (i32)",
  };
  for (const std::string& line : some) {
    EXPECT_NE(std::find(scanned->begin(), scanned->end(), line), scanned->end()) << line;
  }
}

// Cut anywhere, a file is either declined or, where the cut left every part
// the scan reads, read exactly as the full reader reads the whole file.
TEST(DeviceLibraryScan, TruncatedFilesAreDeclined) {
  const auto buffer = Read(QXPTXAS_SCAN_TYPES);
  const llvm::StringRef whole = buffer->getBuffer();
  const auto complete = Loaded(buffer->getMemBufferRef());
  ASSERT_TRUE(complete);
  for (std::size_t size = 0; size < whole.size(); size += 7) {
    const auto cut = llvm::MemoryBuffer::getMemBufferCopy(whole.take_front(size));
    const auto scanned = Scanned(cut->getMemBufferRef());
    if (scanned) {
      EXPECT_EQ(*scanned, *complete) << size;
    }
  }
}

TEST(DeviceLibraryScan, FormsItDoesNotReadAreDeclined) {
  const auto opaque = Read(QXPTXAS_OPAQUE_LIBRARY);
  EXPECT_FALSE(Scanned(opaque->getMemBufferRef()));
  for (const char* text : {"", "not bitcode", "BC\xc0\xde", "BC\xc0\xde\x35\x14\x00\x00\x05\x00\x00\x00"}) {
    const auto buffer = llvm::MemoryBuffer::getMemBuffer(text, "", false);
    EXPECT_FALSE(Scanned(buffer->getMemBufferRef())) << text;
  }
}

// Translations on several threads at once share the library read once and
// the helper declarations they first ask for: every one gets the same text.
TEST(DeviceLibraryScan, TranslationsOnThreadsShareTheLibrary) {
  const char kernel[] =
      ".version 7.0\n.target sm_80\n.address_size 64\n"
      ".visible .entry bits (.param .u64 out)\n{\n"
      "  .reg .b32 %r<5>;\n  .reg .b64 %rd<2>;\n"
      "  ld.param.u64 %rd1, [out];\n  ld.global.u32 %r1, [%rd1];\n"
      "  bfe.u32 %r2, %r1, 8, 4;\n  prmt.b32 %r3, %r1, %r2, 12816;\n"
      "  lop3.b32 %r4, %r1, %r2, %r3, 150;\n  st.global.u32 [%rd1], %r4;\n  ret;\n}\n";
  // A first translation without helpers leaves the library read and none of
  // its declarations made, so the threads below make them, racing.
  const char plain[] =
      ".version 7.0\n.target sm_80\n.address_size 64\n"
      ".visible .entry plain (.param .u64 out)\n{\n  ret;\n}\n";
  const char* warm = nullptr;
  ASSERT_TRUE(ptx2LLVMIR("gfx906", plain, Wave64, &warm, nullptr)) << PtxGetDiagMessage();
  std::free(const_cast<char*>(warm));
  constexpr int kThreads = 8;
  std::vector<std::string> texts(kThreads);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      const char* text = nullptr;
      char diag[1024] = {};
      if (ptx2LLVMIR("gfx906", kernel, Wave64, &text, diag)) {
        texts[t] = text;
        std::free(const_cast<char*>(text));
      } else {
        texts[t] = std::string("failed: ") + diag;
      }
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();
  for (const char* helper : {"declare i32 @__qxd_bfe_b32(", "declare i32 @__qxd_prmt(", "@__qxd_lop3_b32_150("}) {
    EXPECT_NE(texts[0].find(helper), std::string::npos) << helper << "\n" << texts[0];
  }
  for (int t = 1; t < kThreads; ++t) EXPECT_EQ(texts[t], texts[0]) << t;
}

}  // namespace
