// Semantic value and location that pass between the scanner, the grammar
// and the parser state.  The value stays small (texts live in the scanner's
// string pool), so the grammar's stacks cost a few kilobytes of the calling
// thread's stack, not hundreds.
#ifndef QXPTXAS_SRC_PARSER_PTX_VALUE_H_
#define QXPTXAS_SRC_PARSER_PTX_VALUE_H_

#include <cstdint>

namespace ptx {

struct YYSTYPE {
  union {
    int64_t value;      // keyword tokens (their own code), signed integers
    uint64_t uvalue;    // unsigned integers, floating bit patterns
    float single_float;  // low four bytes of uvalue
    double double_float;
  };
  // NUL-terminated text of identifiers, labels, strings, predicates, opcode
  // words and punctuation; "" for every other token.
  const char* text;
};

struct YYLTYPE {
  int first_line;
  int first_column;
  int last_line;
  int last_column;
};

}  // namespace ptx

// The grammar's generated code uses these instead of declaring its own.
#define YYSTYPE_IS_DECLARED 1
#define YYSTYPE_IS_TRIVIAL 1
#define YYLTYPE_IS_DECLARED 1
#define YYLTYPE_IS_TRIVIAL 1

#endif  // QXPTXAS_SRC_PARSER_PTX_VALUE_H_
