// Complaints: rate-limited reports about bad debug information, collected
// while symbols are read on worker threads and shown afterwards.
#pragma once

#include <string>
#include <unordered_set>

#include "vorn/defs.h"

/* "set complaints": how many times each complaint may be shown.  */
extern int stop_whining;

/* Show (once more, up to the limit) the complaint FMT.  Call it through
   complaint, which tests the limit first.  */
extern void complaint_internal (const char *fmt, ...)
  ATTRIBUTE_PRINTF (1, 2);

#define complaint(FMT, ...)					\
  do								\
    {								\
      if (stop_whining > 0)					\
	complaint_internal (FMT, ##__VA_ARGS__);		\
    }								\
  while (0)

/* Forget all counts: every complaint may be shown again.  */
extern void clear_complaints ();

/* Whether a complaint_interceptor is collecting.  */
extern bool complaint_interceptor_active ();

/* Collects every complaint and warning, from any thread, for its
   lifetime, and shows each distinct text once when it ends.  Made and
   destroyed on the main thread around the parallel work; only one may be
   active.  */
class complaint_interceptor
{
public:
  complaint_interceptor ();
  ~complaint_interceptor ();

  DISABLE_COPY_AND_ASSIGN (complaint_interceptor);

  /* Whether a collector is active.  */
  static bool active () { return g_complaint_interceptor != nullptr; }

private:
  /* The distinct texts collected.  */
  std::unordered_set<std::string> m_complaints;

  /* The warning hook found at construction, restored at the end.  */
  void (*m_saved_warning_hook) (const char *, va_list);

  /* The warning hook while a collector is active.  */
  static void issue_complaint (const char *fmt, va_list args)
    ATTRIBUTE_PRINTF (1, 0);

  /* The active collector, or null.  */
  static complaint_interceptor *g_complaint_interceptor;
};
