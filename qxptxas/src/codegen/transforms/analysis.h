// An analysis computed for one kernel, found by name through the pass manager.
#ifndef QXPTXAS_SRC_CODEGEN_TRANSFORMS_ANALYSIS_H_
#define QXPTXAS_SRC_CODEGEN_TRANSFORMS_ANALYSIS_H_

#include <string>
#include <vector>

namespace parser {
class PTXKernel;
}

namespace transforms {

class Analysis {
 public:
  using StringArray = std::vector<std::string>;

  Analysis(const std::string& name, const StringArray& required);
  Analysis(const Analysis& other) = default;
  Analysis& operator=(const Analysis& other);
  virtual ~Analysis() = default;

  const std::string& GetName() const { return name_; }
  const StringArray& GetRequired() const { return required_; }

  virtual void Analyze(parser::PTXKernel& kernel) = 0;

 protected:
  std::string name_;
  StringArray required_;
};

}  // namespace transforms

#endif  // QXPTXAS_SRC_CODEGEN_TRANSFORMS_ANALYSIS_H_
