// Complaints about bad debug information: counting per message format,
// the "set complaints" limit, and the collector used during parallel
// symbol reading.

#include "vorn/defs.h"
#include "vorn/complaints.h"

#include <mutex>
#include <unordered_map>

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/utils.h"
#include "vornsupport/run-on-main-thread.h"

/* Guards the counts and the collector's set; nothing is printed while it
   is held.  */
static std::mutex complaint_mutex;

/* How often each complaint format (by its address) was issued.  */
static std::unordered_map<const char *, int> counters;

int stop_whining = 0;

complaint_interceptor *complaint_interceptor::g_complaint_interceptor;

typedef void warning_hook_ftype (const char *fmt, va_list args);

/* Show the finished complaint TEXT on the main thread: through HOOK, the
   warning hook of a front end, when there is one, else on the error
   stream.  */

static void
show_complaint_text (const std::string &text, warning_hook_ftype *hook)
{
  if (hook != nullptr)
    {
      auto call_hook = [hook] (const char *fmt, ...)
	{
	  va_list args;
	  va_start (args, fmt);
	  hook (fmt, args);
	  va_end (args);
	};
      call_hook ("%s", text.c_str ());
    }
  else
    vorn_printf (vorn_stderr, _("During symbol reading: %s\n"),
		 text.c_str ());
}

void
complaint_internal (const char *fmt, ...)
{
  {
    std::lock_guard<std::mutex> guard (complaint_mutex);
    if (++counters[fmt] > stop_whining)
      return;
  }

  va_list args;
  va_start (args, fmt);
  SCOPE_EXIT { va_end (args); };

  if (complaint_interceptor_active ())
    {
      /* The collector's hook is safe on any thread.  */
      deprecated_warning_hook (fmt, args);
      return;
    }

  std::string text = message_vprintf (fmt, args);
  if (is_main_thread ())
    show_complaint_text (text, deprecated_warning_hook);
  else
    /* The streams, the pager and a front end's hook belong to the main
       thread.  */
    run_on_main_thread ([text] ()
      {
	show_complaint_text (text, deprecated_warning_hook);
      });
}

void
clear_complaints ()
{
  std::lock_guard<std::mutex> guard (complaint_mutex);
  counters.clear ();
}

bool
complaint_interceptor_active ()
{
  return complaint_interceptor::active ();
}

complaint_interceptor::complaint_interceptor ()
  : m_saved_warning_hook (deprecated_warning_hook)
{
  vorn_assert (g_complaint_interceptor == nullptr);
  g_complaint_interceptor = this;
  deprecated_warning_hook = issue_complaint;
}

void
complaint_interceptor::issue_complaint (const char *fmt, va_list args)
{
  std::string text = message_vprintf (fmt, args);
  std::lock_guard<std::mutex> guard (complaint_mutex);
  g_complaint_interceptor->m_complaints.insert (std::move (text));
}

complaint_interceptor::~complaint_interceptor ()
{
  for (const std::string &str : m_complaints)
    show_complaint_text (str, m_saved_warning_hook);

  g_complaint_interceptor = nullptr;
  deprecated_warning_hook = m_saved_warning_hook;
}

static void
complaints_show_value (struct ui_file *file, int from_tty,
		       struct cmd_list_element *cmd, const char *value)
{
  vorn_printf (file, _("Max number of complaints about incorrect"
		       " symbols is %s.\n"),
	       value);
}

void _initialize_complaints ();
void
_initialize_complaints ()
{
  add_setshow_zinteger_cmd ("complaints", class_support,
			    &stop_whining, _("\
Set max number of complaints about incorrect symbols."), _("\
Show max number of complaints about incorrect symbols."), NULL,
			    NULL, complaints_show_value,
			    &setlist, &showlist);
}
