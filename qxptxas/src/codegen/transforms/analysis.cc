// Base of the analyses a pass can ask for.
#include "qxptxas/src/codegen/transforms/analysis.h"

namespace transforms {

Analysis::Analysis(const std::string& name, const StringArray& required)
    : name_(name), required_(required) {}

Analysis& Analysis::operator=(const Analysis& other) {
  if (this != &other) {
    name_ = other.name_;
    required_ = other.required_;
  }
  return *this;
}

}  // namespace transforms
