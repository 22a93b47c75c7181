// The driver object behind a C API handle: parse, build graphs, run the
// passes, translate every kernel and keep the joined LLVM IR text.
#ifndef QXPTXAS_SRC_DRIVER_PTX_TRANSLATOR_H_
#define QXPTXAS_SRC_DRIVER_PTX_TRANSLATOR_H_

#include <cstddef>
#include <string>
#include <vector>

#include "qxptxas/src/codegen/target/llvmir/text_buffer.h"
#include "qxptxas/src/driver/ptx_driver.h"

namespace parser {
class Module;
}

namespace driver {

class PtxTranslator {
 public:
  explicit PtxTranslator(WaveMode wave_mode);
  PtxTranslator(const PtxTranslator&) = delete;
  PtxTranslator& operator=(const PtxTranslator&) = delete;
  ~PtxTranslator() = default;

  // Each translation replaces the previous text; a failed one leaves no text.
  void TranslateText(const char* arch, const char* text);
  void TranslateFile(const char* arch, const char* file);
  // Bytes of the text including its terminating NUL.
  int GetTranslatedTextSize() const;
  // Copies the text and its NUL; when the buffer is too small it receives
  // the first size - 1 characters and a NUL, and the call throws.
  void GetTranslatedText(char* buffer, int size) const;
  void WriteTranslatedText(const char* out_file) const;
  // The text in a malloc'd block that the caller releases with free().
  const char* TranslateTextToMemBuf(const char* arch, const char* text);

  // The whole text, joined.
  std::string GetTranslatedText() const;

 protected:
  std::string GetArchName(const std::string& arch);
  bool CheckArchSupported(const std::string& arch);

 private:
  // The trimmed architecture name; throws when it is not supported.
  std::string SupportedArchName(const char* arch);
  void Translate(const std::string& arch, parser::Module& module);
  // Copies the first `count` bytes of the text (at most its size) to `out`.
  void CopyTranslatedText(char* out, std::size_t count) const;
  void ClearTranslatedText();

  WaveMode wave_mode_;
  // The text in the pieces it was made in (a big kernel's text is never
  // joined into a second copy); translated_size_ bytes in all.
  std::vector<translator::TextBuffer> translated_text_;
  std::size_t translated_size_ = 0;
};

}  // namespace driver

#endif  // QXPTXAS_SRC_DRIVER_PTX_TRANSLATOR_H_
