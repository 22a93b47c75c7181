// Test fixture that installs recording versions of the support library's
// hooks and restores the previous ones afterwards.

#ifndef TESTS_VORNSUPPORT_HOOKS_FIXTURE_H
#define TESTS_VORNSUPPORT_HOOKS_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vornsupport/common-utils.h"
#include "vornsupport/errors.h"

class hooks_fixture : public ::testing::Test
{
protected:
  // Text written to the error stream.
  static inline std::string stderr_text;
  // Each internal problem as "KIND|FILE|MESSAGE".
  static inline std::vector<std::string> problems;

  void SetUp () override
  {
    stderr_text.clear ();
    problems.clear ();
    m_saved_stderr = vorn_stderr_vprintf_hook;
    m_saved_problem = internal_problem_hook;
    m_saved_pre_print = warning_pre_print;
    m_saved_warning = deprecated_warning_hook;
    vorn_stderr_vprintf_hook = record_stderr;
    internal_problem_hook = record_problem;
  }

  void TearDown () override
  {
    vorn_stderr_vprintf_hook = m_saved_stderr;
    internal_problem_hook = m_saved_problem;
    warning_pre_print = m_saved_pre_print;
    deprecated_warning_hook = m_saved_warning;
  }

  // The message of the only internal problem reported so far.
  static std::string last_problem_message ()
  {
    if (problems.empty ())
      return "<none>";
    // "KIND|FILE|MESSAGE": the message itself may hold '|'.
    const std::string &p = problems.back ();
    return p.substr (p.find ('|', p.find ('|') + 1) + 1);
  }

  // Runs BODY and returns the message of the internal error it raised
  // (which must end in the quit "Command aborted."), or a marker text.
  template<typename F>
  static std::string internal_error_message (F &&body)
  {
    problems.clear ();
    try
      {
	body ();
      }
    catch (const vorn_exception_quit &ex)
      {
	if (std::string (ex.what ()) != "Command aborted.")
	  return std::string ("<unexpected quit: ") + ex.what () + ">";
	return last_problem_message ();
      }
    return "<no internal error>";
  }

  static void record_stderr (const char *fmt, va_list args)
  {
    string_vappendf (stderr_text, fmt, args);
  }

  static void record_problem (internal_problem_kind kind, const char *file,
			      int line, const char *fmt, va_list args)
  {
    static const char *const names[]
      = { "internal-error", "internal-warning", "demangler-warning" };
    problems.push_back (std::string (names[kind]) + "|" + file + "|"
			+ string_vprintf (fmt, args));
  }

private:
  void (*m_saved_stderr) (const char *, va_list) = nullptr;
  void (*m_saved_problem) (internal_problem_kind, const char *, int,
			   const char *, va_list) = nullptr;
  const char *m_saved_pre_print = nullptr;
  void (*m_saved_warning) (const char *, va_list) = nullptr;
};

#endif
