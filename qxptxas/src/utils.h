// Failure reporting of the PTX assembler: every check throws util::Exception
// with the site's message, the failed condition and the source position.
#ifndef QXPTXAS_SRC_UTILS_H_
#define QXPTXAS_SRC_UTILS_H_

#include <exception>
#include <sstream>
#include <string>

namespace util {

class Exception : public std::exception {
 public:
  Exception() = default;
  Exception(const Exception& other) = default;
  Exception& operator=(const Exception& other) = default;
  ~Exception() override = default;

  const char* what() const noexcept override { return message.c_str(); }

  std::string message;
};

// Builds "<message>\ninternal error, assert '<condition>' failed at <file>:<line>\n"
// (the first line only when the message is not empty) and throws it.
[[noreturn]] inline void ThrowAssertion(const std::string& message, const char* condition,
                                        const char* file, int line) {
  std::ostringstream text;
  text << message;
  if (!message.empty()) text << "\n";
  text << "internal error, assert '" << condition << "' failed"
       << " at " << file << ":" << line << "\n";
  Exception exception;
  exception.message = text.str();
  throw exception;
}

}  // namespace util

// PTX_ASSERT_MSG(cond, a << b): throws with the streamed site message when cond is false.
#define PTX_ASSERT_MSG(cond, stream_expr)                                        \
  do {                                                                           \
    if (!(cond)) {                                                               \
      std::ostringstream ptx_assert_stream_;                                     \
      ptx_assert_stream_ << stream_expr;                                         \
      ::util::ThrowAssertion(ptx_assert_stream_.str(), #cond, __FILE__, __LINE__); \
    }                                                                            \
  } while (0)

// PTX_ASSERT(cond): throws with an empty site message when cond is false.
#define PTX_ASSERT(cond)                                        \
  do {                                                          \
    if (!(cond)) ::util::ThrowAssertion("", #cond, __FILE__, __LINE__); \
  } while (0)

// PTX_FAIL(a << b): throws unconditionally; the condition text is "false".
#define PTX_FAIL(stream_expr)                                              \
  do {                                                                     \
    std::ostringstream ptx_assert_stream_;                                 \
    ptx_assert_stream_ << stream_expr;                                     \
    ::util::ThrowAssertion(ptx_assert_stream_.str(), "false", __FILE__, __LINE__); \
  } while (0)

#endif  // QXPTXAS_SRC_UTILS_H_
