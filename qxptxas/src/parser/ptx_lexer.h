// The PTX scanner: cuts PTX text into tokens with values, lines and columns.
#ifndef QXPTXAS_SRC_PARSER_PTX_LEXER_H_
#define QXPTXAS_SRC_PARSER_PTX_LEXER_H_

#include <cstdint>
#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#if !defined(yyFlexLexerOnce)
#undef yyFlexLexer
#define yyFlexLexer ptxFlexLexer
#include <FlexLexer.h>
#endif

#include "qxptxas/src/parser/ptx_value.h"

// Bounded copy into a text buffer: at most `length` bytes including the NUL.
void Strcpy(char* dest, const char* src, int length);
// The value of a binary literal "0b..." (an optional trailing "U" ends it).
uint64_t BinaryToUint(const std::string& string);

namespace parser {

class PTXLexer : public ptxFlexLexer {
 public:
  // Texts longer than this are cut (the whole text still moves the column).
  static constexpr int kMaxTextLength = 4095;

  PTXLexer(std::istream* in, std::ostream* out);
  ~PTXLexer() override;

  int yylex() override;
  // yylex(), then the token's column and the next one.
  int yylexPosition();
  std::istream* GetInputStream() { return intput; }
  static std::string ToString(int token);
  // The text the scanner gives an opcode token, or null for another token.
  static const char* OpcodeWord(int token);
  // The opcode token whose text `text` is, found by its place in the
  // scanner's table of opcode words (not by its characters), or 0.
  static int OpcodeToken(const char* text);

  // The scanner never writes to an output stream and never ends the process:
  // a character no rule accepts and an internal scanner failure become a
  // pending error, reported by the grammar with its position.
  bool HasError() const { return !error_.empty(); }
  const std::string& GetError() const { return error_; }
  int GetErrorLine() const { return error_line_; }
  int GetErrorColumn() const { return error_column_; }

  int column;
  int next_column;
  ptx::YYSTYPE* yylval;
  std::istream* intput;

 protected:
  void LexerOutput(const char* buf, int size) override;
  void LexerError(const char* msg) override;

 private:
  int Text(int token);
  int Text(int token, const char* text, int length);
  // A one-character token whose text is the character itself.
  int Punctuation(int token);
  int Keyword(int token);
  // An opcode word: its text is one of a constant table, not a copy.
  int Opcode(int token);
  int Signed(int token, int base, bool is_unsigned);
  int Binary(int token, bool is_unsigned);
  int FloatBits(int token);
  int Double(int token);
  int Fail(const std::string& message);
  // Counts the line feeds of the current match into yylineno: the rules that
  // can match one call it, instead of the scanner checking every match.
  void CountLines();
  // The grammar's error token.
  static constexpr int kErrorToken = 256;
  const char* Pool(const char* text, int length);

  // Token texts, packed into chunks that live as long as the scanner.
  static constexpr std::size_t kPoolChunk = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> pool_;
  char* pool_next_ = nullptr;
  std::size_t pool_free_ = 0;
  std::string error_;
  int error_line_ = 0;
  int error_column_ = 0;
};

}  // namespace parser

#endif  // QXPTXAS_SRC_PARSER_PTX_LEXER_H_
