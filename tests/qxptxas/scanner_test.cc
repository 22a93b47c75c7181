// Scanner: tokens, values and positions, and the fixed failure forms.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "qxptxas/src/parser/ptx_lexer.h"
#include "qxptxas/src/parser/ptx_tokens.h"
#include "qxptxas/src/utils.h"

namespace {

using namespace ptx;

struct Token {
  int code;
  std::string text;
  ptx::YYSTYPE value;
  int line;
  int column;
};

struct Scan {
  std::vector<Token> tokens;
  std::string error;  // the scanner's pending error, if any
};

Scan ScanAll(const std::string& input) {
  std::istringstream stream(input);
  parser::PTXLexer lexer(&stream, nullptr);
  Scan scan;
  for (int guard = 0; guard < 10000; ++guard) {
    ptx::YYSTYPE value;
    value.uvalue = 0xdeadbeef;
    value.text = nullptr;
    lexer.yylval = &value;
    const int code = lexer.yylexPosition();
    if (code == 0) break;
    if (code == 256) {
      scan.error = lexer.GetError();
      break;
    }
    scan.tokens.push_back(
        {code, value.text != nullptr ? value.text : "", value, lexer.lineno(), lexer.column});
  }
  return scan;
}

std::vector<int> Codes(const Scan& scan) {
  std::vector<int> codes;
  for (const Token& t : scan.tokens) codes.push_back(t.code);
  return codes;
}

TEST(ScannerTest, TokenCodesAndTexts) {
  struct Case {
    const char* input;
    std::vector<int> codes;
    std::vector<std::string> texts;  // "" where the token has no text
  };
  const Case cases[] = {
      {"add.s32", {OPCODE_ADD, TOKEN_S32}, {"add", ""}},
      {"adder", {TOKEN_IDENTIFIER}, {"adder"}},
      {"abs:", {TOKEN_LABEL}, {"abs"}},
      {"%tid.x", {TOKEN_IDENTIFIER, TOKEN_X}, {"%tid", ""}},
      {"_", {'_'}, {"_"}},
      {"_a", {TOKEN_IDENTIFIER}, {"_a"}},
      {"generic", {TOKEN_GENERIC}, {""}},
      {".generic", {TOKEN_GE, TOKEN_IDENTIFIER}, {"", "neric"}},
      {"@%p1", {TOKEN_PREDICATE_IDENTIFIER}, {"%p1"}},
      {"@!%p1", {TOKEN_INV_PREDICATE_IDENTIFIER}, {"%p1"}},
      {"[a-4]", {'[', TOKEN_IDENTIFIER, TOKEN_DECIMAL_CONSTANT, ']'}, {"[", "a", "", "]"}},
      {"a - 4", {TOKEN_IDENTIFIER, '-', TOKEN_DECIMAL_CONSTANT}, {"a", "-", ""}},
      {"-0", {'-', TOKEN_DECIMAL_CONSTANT}, {"-", ""}},
      {"-1.5", {TOKEN_DECIMAL_CONSTANT, TOKEN_DOUBLE_CONSTANT}, {"", ""}},
      {"08", {TOKEN_DECIMAL_CONSTANT, TOKEN_DECIMAL_CONSTANT}, {"", ""}},
      {"0x", {TOKEN_DECIMAL_CONSTANT, TOKEN_IDENTIFIER}, {"", "x"}},
      {"1u", {TOKEN_DECIMAL_CONSTANT, TOKEN_IDENTIFIER}, {"", "u"}},
      {"0f3F80000", {TOKEN_DECIMAL_CONSTANT, TOKEN_IDENTIFIER}, {"", "f3F80000"}},
      {"1f", {TOKEN_DECIMAL_CONSTANT, TOKEN_IDENTIFIER}, {"", "f"}},
      {"1.5e", {TOKEN_DOUBLE_CONSTANT, TOKEN_IDENTIFIER}, {"", "e"}},
      {"\"a\\\"b\"", {TOKEN_STRING}, {"a\\\"b"}},
      {"loop:", {TOKEN_LABEL}, {"loop"}},
      {"loop :", {TOKEN_LABEL}, {"loop"}},
      {"loop\t:", {TOKEN_LABEL}, {"loop"}},
      {"/* x **/", {}, {}},
      {"#  define", {PREPROCESSOR_DEFINE}, {""}},
      {".pragma", {TOKEN_PRAGMA}, {""}},
      {".nan .NaN .l .L1", {TOKEN_NAN, TOKEN_UPPER_NAN, TOKEN_L, TOKEN_L1}, {"", "", "", ""}},
      {".U32", {'.', TOKEN_IDENTIFIER}, {".", "U32"}},
      {"ABS", {TOKEN_IDENTIFIER}, {"ABS"}},
      {"@@dwarf .cc .shiftamt", {TOKEN_DWARF, TOKEN_CARRY, TOKEN_SHIFT_AMOUNT}, {"", "", ""}},
      {"WARP_SZ", {TOKEN_IDENTIFIER}, {"WARP_SZ"}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Scan scan = ScanAll(c.input);
    EXPECT_EQ(scan.error, "");
    EXPECT_EQ(Codes(scan), c.codes);
    ASSERT_EQ(scan.tokens.size(), c.texts.size());
    for (std::size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(scan.tokens[i].text, c.texts[i]);
  }
}

TEST(ScannerTest, EveryOpcodeWordIsItsOwnToken) {
  // The word of each opcode token is its name after "OPCODE_" in lower case.
  for (int code = OPCODE_ABS; code <= OPCODE_VSUB4; ++code) {
    const std::string name = parser::PTXLexer::ToString(code);
    ASSERT_EQ(name.rfind("OPCODE_", 0), 0u) << name;
    std::string word = name.substr(7);
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    SCOPED_TRACE(word);
    const Scan scan = ScanAll(word + " " + word + ".u32");
    ASSERT_EQ(scan.tokens.size(), 3u);
    EXPECT_EQ(scan.tokens[0].code, code);
    EXPECT_EQ(scan.tokens[0].text, word);
    EXPECT_EQ(scan.tokens[1].code, code);
    EXPECT_EQ(scan.tokens[1].text, word);
    EXPECT_EQ(scan.tokens[1].column, static_cast<int>(word.size()) + 2);
    // The word is known again by where it lies, not by its characters.
    EXPECT_STREQ(parser::PTXLexer::OpcodeWord(code), word.c_str());
    EXPECT_EQ(parser::PTXLexer::OpcodeToken(parser::PTXLexer::OpcodeWord(code)), code);
    EXPECT_EQ(parser::PTXLexer::OpcodeToken(word.c_str()), 0);
  }
  EXPECT_EQ(parser::PTXLexer::OpcodeWord(TOKEN_U32), nullptr);
  EXPECT_EQ(parser::PTXLexer::OpcodeToken(parser::PTXLexer::OpcodeWord(OPCODE_ADD) + 1), 0);
}

TEST(ScannerTest, KeywordsCarryTheirCode) {
  const Scan scan = ScanAll(".u32 .entry .m16n8k16 .4byte");
  ASSERT_EQ(scan.tokens.size(), 4u);
  EXPECT_EQ(scan.tokens[0].value.value, TOKEN_U32);
  EXPECT_EQ(scan.tokens[1].value.value, TOKEN_ENTRY);
  EXPECT_EQ(scan.tokens[2].value.value, TOKEN_M16N8K16);
  EXPECT_EQ(scan.tokens[3].value.value, TOKEN_4BYTE);
  EXPECT_EQ(TOKEN_S32, 415);
  EXPECT_EQ(TOKEN_U32, 421);
  EXPECT_EQ(TOKEN_F32, 431);
  EXPECT_EQ(TOKEN_F64, 432);
  EXPECT_EQ(TOKEN_PRED, 428);
  EXPECT_EQ(TOKEN_GENERIC, 579);
  EXPECT_EQ(TOKEN_DECIMAL_CONSTANT, 645);
}

TEST(ScannerTest, IntegerValues) {
  struct Case {
    const char* input;
    uint64_t bits;
  };
  const Case cases[] = {
      {"0b101", 5},
      {"0B101", 5},
      {"1U", 1},
      {"-1U", 18446744073709551615ull},
      {"-4", static_cast<uint64_t>(-4)},
      {"0", 0},
      {"0777", 511},
      {"0777U", 511},
      {"9223372036854775807", 9223372036854775807ull},
      {"-9223372036854775808", 0x8000000000000000ull},
      // Hexadecimal, octal and binary constants keep their 64-bit pattern.
      {"0xFFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull},
      {"0x8000000000000000", 0x8000000000000000ull},
      {"0xFFFFFFFFFFFFFFFFU", 18446744073709551615ull},
      {"01777777777777777777777", 0xFFFFFFFFFFFFFFFFull},
      {"0b1111111111111111111111111111111111111111111111111111111111111111",
       0xFFFFFFFFFFFFFFFFull},
      {"18446744073709551615U", 18446744073709551615ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Scan scan = ScanAll(c.input);
    EXPECT_EQ(scan.error, "");
    ASSERT_EQ(scan.tokens.size(), 1u);
    EXPECT_EQ(scan.tokens[0].code, TOKEN_DECIMAL_CONSTANT);
    EXPECT_EQ(scan.tokens[0].value.uvalue, c.bits);
  }
  const Scan binary = ScanAll("0b1012");
  ASSERT_EQ(binary.tokens.size(), 2u);
  EXPECT_EQ(binary.tokens[0].value.value, 5);
  EXPECT_EQ(binary.tokens[1].value.value, 2);
}

TEST(ScannerTest, ConstantsOutsideSixtyFourBitsAreErrors) {
  for (const char* input :
       {"9223372036854775808", "-9223372036854775809", "18446744073709551616U",
        "0x10000000000000000", "02000000000000000000000",
        "0b10000000000000000000000000000000000000000000000000000000000000000"}) {
    SCOPED_TRACE(input);
    const Scan scan = ScanAll(input);
    EXPECT_TRUE(scan.tokens.empty());
    EXPECT_NE(scan.error.find("does not fit in 64 bits"), std::string::npos) << scan.error;
  }
}

TEST(ScannerTest, FloatingValues) {
  struct Case {
    const char* input;
    int code;
    double value;
  };
  const Case cases[] = {
      {"1.", TOKEN_DOUBLE_CONSTANT, 1.0},          {".5", TOKEN_DOUBLE_CONSTANT, 0.5},
      {"1e5", TOKEN_DOUBLE_CONSTANT, 100000.0},    {"1.5f", TOKEN_DOUBLE_CONSTANT, 1.5},
      {"1.5E-3F", TOKEN_DOUBLE_CONSTANT, 0.0015},  {"0d3FF0000000000000", TOKEN_DOUBLE_CONSTANT, 1.0},
      {"1e999", TOKEN_DOUBLE_CONSTANT, 1.7976931348623157e308}, {"1e-999", TOKEN_DOUBLE_CONSTANT, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Scan scan = ScanAll(c.input);
    ASSERT_EQ(scan.tokens.size(), 1u);
    EXPECT_EQ(scan.tokens[0].code, c.code);
    EXPECT_DOUBLE_EQ(scan.tokens[0].value.double_float, c.value);
  }
  const Scan single = ScanAll("0f3F800000");
  ASSERT_EQ(single.tokens.size(), 1u);
  EXPECT_EQ(single.tokens[0].code, TOKEN_SINGLE_CONSTANT);
  EXPECT_EQ(single.tokens[0].value.single_float, 1.0f);
}

TEST(ScannerTest, LinesAndColumns) {
  struct Case {
    const char* input;
    std::vector<std::pair<int, int>> positions;  // line, column of each token
  };
  const Case cases[] = {
      {"add", {{1, 1}}},
      {"  add", {{1, 3}}},
      {"\tadd", {{1, 5}}},
      {"a\r\nb", {{1, 1}, {2, 1}}},
      {"a\n\nb", {{1, 1}, {3, 1}}},
      {"a\rb", {{1, 1}, {1, 1}}},
      {"x /* a\nbc */ y", {{1, 1}, {2, 14}}},
      {"\"a\nb\" c", {{2, 1}, {2, 7}}},
      {"add.s32 %r1, %r2;", {{1, 1}, {1, 4}, {1, 9}, {1, 12}, {1, 14}, {1, 17}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Scan scan = ScanAll(c.input);
    ASSERT_EQ(scan.tokens.size(), c.positions.size());
    for (std::size_t i = 0; i < c.positions.size(); ++i) {
      EXPECT_EQ(scan.tokens[i].line, c.positions[i].first) << i;
      EXPECT_EQ(scan.tokens[i].column, c.positions[i].second) << i;
    }
  }
}

TEST(ScannerTest, UnknownCharactersAreLocatedErrorsAndNothingIsWritten) {
  struct Case {
    const char* input;
    std::size_t tokens_before;
    const char* error;
  };
  const Case cases[] = {
      {"%%", 0, "unexpected character '%'"},
      {"@1", 0, "unexpected character '@'"},
      {"a & b", 1, "unexpected character '&'"},
      {"#pragma", 0, "unexpected character '#'"},
      {"/* a */ */", 0, "unexpected character '*'"},
      {"\"open", 0, "unexpected character '\"'"},
      {"a \x01", 1, "unexpected character 0x01"},
      {"\xff", 0, "unexpected character 0xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    testing::internal::CaptureStdout();
    const Scan scan = ScanAll(c.input);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(scan.tokens.size(), c.tokens_before);
    EXPECT_NE(scan.error.find(c.error), std::string::npos) << scan.error;
  }
  // A NUL inside the text is an error as well.
  const Scan nul = ScanAll(std::string("a\0b", 3));
  EXPECT_NE(nul.error.find("0x00"), std::string::npos);
}

TEST(ScannerTest, LongTextsAreCutButMoveTheColumn) {
  const std::string identifier = "a" + std::string(4999, 'b');
  const Scan scan = ScanAll(identifier + " c");
  ASSERT_EQ(scan.tokens.size(), 2u);
  EXPECT_EQ(scan.tokens[0].text.size(), 4095u);
  EXPECT_EQ(scan.tokens[1].column, 5002);
}

TEST(ScannerTest, TokenNames) {
  struct Case {
    int token;
    const char* name;
  };
  const Case cases[] = {
      {263, "OPCODE_ABS"},          {379, "OPCODE_VSUB4"},         {380, "TOKEN_ADDRESS_SIZE"},
      {636, "TOKEN_4BYTE"},         {637, "PREPROCESSOR_DEFINE"},  {648, "TOKEN_DOUBLE_CONSTANT"},
      {258, "TOKEN_LABEL"},         {441, "INVALID"},              {0, "INVALID"},
      {34, "INVALID"},              {649, "INVALID"},              {-1, "INVALID"},
      {46, "."},                    {95, "_"},                     {',', ","},
  };
  for (const Case& c : cases) EXPECT_EQ(parser::PTXLexer::ToString(c.token), c.name) << c.token;
}

TEST(ScannerTest, BoundedCopyAndBinaryHelpers) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof(buffer));
  Strcpy(buffer, "abcdefghij", 4);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], 'x');
  Strcpy(buffer, "ab", 8);
  EXPECT_STREQ(buffer, "ab");
  try {
    Strcpy(nullptr, "a", 4);
    FAIL();
  } catch (const util::Exception& e) {
    EXPECT_NE(std::string(e.what()).find("internal error, assert 'dest != nullptr' failed"),
              std::string::npos);
  }
  EXPECT_THROW(Strcpy(buffer, nullptr, 4), util::Exception);
  EXPECT_THROW(Strcpy(buffer, "a", 0), util::Exception);

  EXPECT_EQ(BinaryToUint("0b101U"), 5u);
  EXPECT_EQ(BinaryToUint("0b" + std::string(70, '1')), 0xFFFFFFFFFFFFFFFFull);
  for (const char* bad : {"0b", "1b01", "0x01"}) {
    EXPECT_THROW(BinaryToUint(bad), util::Exception) << bad;
  }
}

}  // namespace
