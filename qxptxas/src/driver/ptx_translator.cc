// The driver object: the whole pipeline from PTX text to LLVM IR text.
#include "qxptxas/src/driver/ptx_translator.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "qxptxas/src/codegen/passes/dce_pass.h"
#include "qxptxas/src/codegen/passes/pass.h"
#include "qxptxas/src/huge_pages.h"
#include "qxptxas/src/logger.h"
#include "qxptxas/src/object_pool.h"
#include "qxptxas/src/parser/module.h"
#include "qxptxas/src/utils.h"

#include "qxptxas/src/codegen/target/llvmir/llvm_kernel.h"
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"

namespace driver {

namespace {

// The instruction objects of a translation die with its module and kernels;
// afterwards the pool lets go of the chunk they came from.
struct PoolChunkRelease {
  PoolChunkRelease() = default;
  PoolChunkRelease(const PoolChunkRelease&) = delete;
  PoolChunkRelease& operator=(const PoolChunkRelease&) = delete;
  // Runs on an exception as well, so a failed translation also retires its chunk.
  ~PoolChunkRelease() { util::PoolRetireChunk(); }
};

}  // namespace

PtxTranslator::PtxTranslator(WaveMode wave_mode) : wave_mode_(wave_mode) {}

// For " gfx90a\n" the first kept index is 1 and the last 6, so six characters from index 1 remain:
// "gfx90a". A name of blanks alone becomes empty, which CheckArchSupported refuses.
std::string PtxTranslator::GetArchName(const std::string& arch) {
  // Architecture names are compared without surrounding blanks.
  const std::size_t first = arch.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const std::size_t last = arch.find_last_not_of(" \t\r\n");
  return arch.substr(first, last - first + 1);
}

// Judges only the form of the name, not whether such an architecture exists.
bool PtxTranslator::CheckArchSupported(const std::string& arch) {
  if (arch.empty()) return false;
  // The name selects a device library file, so it must be a plain word.
  for (char c : arch) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  // Single dots pass but two in a row do not; as the loop has already refused slashes, the name
  // cannot lead to another directory.
  return arch.find("..") == std::string::npos;
}

std::string PtxTranslator::SupportedArchName(const char* arch) {
  // A null name is treated as an empty one, so both end in the same refusal below.
  const std::string name = GetArchName(arch != nullptr ? arch : "");
  PTX_ASSERT_MSG(CheckArchSupported(name),
                 "The architecture '" << (arch != nullptr ? arch : "") << "' is not supported");
  return name;
}

void PtxTranslator::TranslateText(const char* arch, const char* text) {
  // Declared first so that it is destroyed last: the module and the kernels must be gone before
  // their chunk is retired.
  const PoolChunkRelease release;
  // The former result goes before anything can fail, so a failed translation never leaves an older
  // text to be fetched.
  ClearTranslatedText();
  PTX_ASSERT_MSG(text != nullptr, "The ptx text is null");
  const std::string arch_name = SupportedArchName(arch);
  parser::Module module(wave_mode_);
  module.LoadText(text);
  Translate(arch_name, module);
}

void PtxTranslator::TranslateFile(const char* arch, const char* file) {
  const PoolChunkRelease release;
  ClearTranslatedText();
  PTX_ASSERT_MSG(file != nullptr, "The ptx file name is null");
  const std::string arch_name = SupportedArchName(arch);
  parser::Module module(wave_mode_);
  module.LoadFile(file);
  Translate(arch_name, module);
}

void PtxTranslator::Translate(const std::string& arch, parser::Module& module) {
  transforms::PassManager pass_manager;
  transforms::DcePass dce;
  // The pass manager and the translator are given addresses of locals, so these objects must live
  // until the kernel loop is done.
  pass_manager.AddPass(&dce);
  translator::PTXToLLVMTranslator llvm_translator(wave_mode_, arch, module);
  llvm_translator.SetPassManager(&pass_manager);
  // The kernels' text, in pieces, each kernel followed by an empty line.
  std::vector<translator::TextBuffer> kernels;
  for (const std::unique_ptr<parser::PTXKernel>& kernel : module.GetKernels()) {
    // The passes work on the parsed kernel itself and so must run before Translate reads it.
    pass_manager.RunOnKernel(*kernel);
    std::unique_ptr<parser::Kernel> translated(llvm_translator.Translate(kernel.get()));
    // TakeAssembly is reached through LLVMKernel, hence the cast; a null result and a kernel of
    // another type both fail the check below.
    auto* llvm_kernel = dynamic_cast<translator::LLVMKernel*>(translated.get());
    PTX_ASSERT(llvm_kernel != nullptr);
    llvm_kernel->TakeAssembly(kernels);
    kernels.emplace_back("\n");
  }
  // The module-level declarations go before the kernels.  The kernels' text
  // is the bulk: its pieces are handed over, never copied.
  std::string head = "; PTX module translated for " + arch + "\n";
  head += "target triple = \"amdgcn-amd-amdhsa\"\n\n";
  // Read only after the kernel loop, so that whatever translating a kernel adds to the
  // translator's tables is included.
  for (const auto& [name, statement] : llvm_translator.GetGlobalVariables()) {
    head += statement.ToString();
    head += "\n";
  }
  // Without global variables the empty line after the triple already separates what follows.
  if (!llvm_translator.GetGlobalVariables().empty()) head += "\n";
  for (const auto& [name, statement] : llvm_translator.GetGlobalDeclFunctions()) {
    head += statement.ToString();
    head += "\n";
  }
  // Unlike the global ones, these declarations form the last piece, after the kernels; LLVM IR
  // lets a function be declared after its use.
  std::string declarations;
  for (const auto& [name, statement] : llvm_translator.GetDeclFunctions()) {
    declarations += statement.ToString();
    declarations += "\n";
  }
  std::vector<translator::TextBuffer> pieces;
  // Two more than the kernels' pieces: the head and the closing declarations.
  pieces.reserve(kernels.size() + 2);
  pieces.emplace_back(head);
  for (translator::TextBuffer& piece : kernels) pieces.push_back(std::move(piece));
  pieces.emplace_back(declarations);
  // The copying methods rely on translated_size_ being the exact sum of the piece sizes, so the
  // two members must change together.
  translated_size_ = 0;
  for (const translator::TextBuffer& piece : pieces) translated_size_ += piece.size();
  translated_text_ = std::move(pieces);
}

std::string PtxTranslator::GetTranslatedText() const {
  std::string text;
  text.reserve(translated_size_);
  for (const translator::TextBuffer& piece : translated_text_) text += piece.view();
  return text;
}

// Copies the first `count` bytes across piece borders and writes no terminator; that is left to
// the callers. With pieces of 5 and 4 bytes and a count of 7, it takes 5 from the first and 2 from
// the second.
void PtxTranslator::CopyTranslatedText(char* out, std::size_t count) const {
  for (const translator::TextBuffer& piece : translated_text_) {
    if (count == 0) break;
    const std::size_t n = piece.size() < count ? piece.size() : count;
    std::memcpy(out, piece.data(), n);
    out += n;
    count -= n;
  }
}

void PtxTranslator::ClearTranslatedText() {
  translated_text_.clear();
  translated_size_ = 0;
}

int PtxTranslator::GetTranslatedTextSize() const {
  // One more for the terminator, so the value can be passed straight to GetTranslatedText as the
  // buffer size.
  return static_cast<int>(translated_size_) + 1;
}

void PtxTranslator::GetTranslatedText(char* buffer, int size) const {
  PTX_ASSERT_MSG(buffer != nullptr, "The buffer is null");
  // Must come before the cast below, which would turn a negative size into a huge one that seems
  // to fit.
  PTX_ASSERT_MSG(size > 0, "The buffer size " << size << " is invalid");
  // A text of 10 bytes needs a buffer of 11. With 10, nine bytes are copied and the terminator
  // goes to index 9; with 1, only the terminator is written.
  if (static_cast<std::size_t>(size) <= translated_size_) {
    // What fits goes in, always terminated, and the call still fails.
    CopyTranslatedText(buffer, static_cast<std::size_t>(size) - 1);
    buffer[size - 1] = '\0';
    PTX_FAIL("The buffer of " << size << " bytes cannot hold the translated text of "
                              << translated_size_ + 1 << " bytes");
  }
  CopyTranslatedText(buffer, translated_size_);
  buffer[translated_size_] = '\0';
}

void PtxTranslator::WriteTranslatedText(const char* out_file) const {
  PTX_ASSERT_MSG(out_file != nullptr, "The output file name is null");
  // Binary mode keeps the line ends as they are; an existing file is replaced.
  std::ofstream out(out_file, std::ios::binary | std::ios::trunc);
  PTX_ASSERT_MSG(out.is_open(), "Cannot open " << out_file);
  for (const translator::TextBuffer& piece : translated_text_) {
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  }
  // Pushes out buffered bytes first, so that a late write error shows in the check below instead
  // of being lost when the stream closes.
  out.flush();
  PTX_ASSERT_MSG(out.good(), "Cannot write " << out_file);
}

const char* PtxTranslator::TranslateTextToMemBuf(const char* arch, const char* text) {
  TranslateText(arch, text);
  // Allocated with malloc, apart from the translator's own pieces, so that the text outlives this
  // object; the caller owns it and releases it with free.
  char* copy = static_cast<char*>(std::malloc(translated_size_ + 1));
  PTX_ASSERT_MSG(copy != nullptr, "Out of memory for the translated text");
  // Given before the copy first touches the pages, since that is when they are backed by memory.
  util::AdviseHugePages(copy, translated_size_ + 1);
  CopyTranslatedText(copy, translated_size_);
  copy[translated_size_] = '\0';
  return copy;
}

}  // namespace driver
