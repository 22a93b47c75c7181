// Prints a parsed statement list back as PTX text that parses again.
#include "tests/qxptxas/ptx_printer.h"

#include <fstream>
#include <sstream>

namespace ptxtest {

using parser::PTXStatement;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string PrintModule(const std::vector<PTXStatement>& statements) {
  std::ostringstream out;
  bool in_list = false;
  bool first_in_list = true;
  for (const PTXStatement& s : statements) {
    std::string text = s.ToString();
    switch (s.directive) {
      case PTXStatement::Entry:
        if (s.attribute != PTXStatement::NoAttribute) {
          out << "." << PTXStatement::ToString(s.attribute) << " ";
        }
        out << text << " ";
        continue;
      case PTXStatement::Func:
      case PTXStatement::FunctionName:
        out << text << " ";
        continue;
      case PTXStatement::StartParam:
        in_list = true;
        first_in_list = true;
        out << "(";
        continue;
      case PTXStatement::EndParam:
        in_list = false;
        out << ") ";
        continue;
      case PTXStatement::Maxnreg:
      case PTXStatement::Maxntid:
      case PTXStatement::Maxnctapersm:
      case PTXStatement::Minnctapersm:
        // Performance directives of an entry take no semicolon.
        text.pop_back();
        out << "\n" << text << "\n";
        continue;
      case PTXStatement::BranchTargets: {
        out << s.name << ": .branchtargets ";
        for (std::size_t i = 0; i < s.branch_target_lists().size(); ++i) {
          out << (i ? ", " : "") << s.branch_target_lists()[i];
        }
        out << ";\n";
        continue;
      }
      default:
        break;
    }
    if (in_list) {
      if (!text.empty() && text.back() == ';') text.pop_back();
      out << (first_in_list ? "" : ", ") << text;
      first_in_list = false;
      continue;
    }
    // Parameter-space variables of a body end with a semicolon.
    if (s.directive == PTXStatement::Param) text += ";";
    out << text << "\n";
  }
  return out.str();
}

}  // namespace ptxtest
