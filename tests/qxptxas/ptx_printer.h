// Prints a parsed statement list back as PTX text that parses again.
#ifndef QXPTXAS_TESTS_PTX_PRINTER_H_
#define QXPTXAS_TESTS_PTX_PRINTER_H_

#include <string>
#include <vector>

#include "qxptxas/src/parser/ptx_statement.h"

namespace ptxtest {

std::string PrintModule(const std::vector<parser::PTXStatement>& statements);
std::string ReadFile(const std::string& path);

}  // namespace ptxtest

#endif  // QXPTXAS_TESTS_PTX_PRINTER_H_
