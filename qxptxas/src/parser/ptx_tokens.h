// Token codes of the grammar (yytokentype), the grammar's entry points
// ptx::yyparse, ptx::yylex, ptx::yyerror and ptx::yydebug.
#ifndef QXPTXAS_SRC_PARSER_PTX_TOKENS_H_
#define QXPTXAS_SRC_PARSER_PTX_TOKENS_H_

#include "qxptxas/src/parser/ptx_lexer.h"
#include "qxptxas/src/parser/ptx_parser.h"
#include "qxptxas/src/parser/ptx_value.h"

namespace ptx {
#include "ptx.tab.h"
}  // namespace ptx

#endif  // QXPTXAS_SRC_PARSER_PTX_TOKENS_H_
