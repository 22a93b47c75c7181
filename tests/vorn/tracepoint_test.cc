// The trace status text: reading what targets and trace files report, and
// writing it back the way trace files hold it.

#include <gtest/gtest.h>

#include <string>

#include "vorn/tracepoint.h"
#include "vornsupport/common-exceptions.h"

namespace {

TEST (TraceStatusTest, StatusTextIsRead)
{
  struct Case
  {
    const char *text;
    int running;
    enum trace_stop_reason reason;
    const char *desc;
    int frames;
    int stopping;
  };
  const Case cases[] = {
    { "1", 1, trace_stop_reason_unknown, nullptr, -1, 0 },
    { "0;tstop::5;tframes:3", 0, trace_stop_command, "", 3, 0 },
    { "0;tstop:6869:0", 0, trace_stop_command, "hi", -1, 0 },
    { "0;tstop:1", 0, trace_stop_command, nullptr, -1, 0 },
    /* "tf" is a prefix of "tfull", tried first.  */
    { "0;tf:1", 0, trace_buffer_full, nullptr, -1, 0 },
    { "0;tpasscount:a;tframes:10", 0, tracepoint_passcount, nullptr, 16, 10 },
    { "0;terror:6f6f7073:3", 0, tracepoint_error, "oops", -1, 3 },
    /* An unknown key does not hide the ones after it.  */
    { "0;tnotrun:0;zzz:1;tframes:7", 0, trace_never_run, nullptr, 7, 0 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      trace_status ts;
      parse_trace_status (c.text, &ts);
      EXPECT_EQ (ts.running_known, 1);
      EXPECT_EQ (ts.running, c.running);
      EXPECT_EQ (ts.stop_reason, c.reason);
      EXPECT_EQ (ts.stop_desc.has_value (), c.desc != nullptr);
      if (c.desc != nullptr && ts.stop_desc)
	{
	  EXPECT_EQ (*ts.stop_desc, c.desc);
	}
      EXPECT_EQ (ts.traceframe_count, c.frames);
      EXPECT_EQ (ts.stopping_tracepoint, c.stopping);
    }
}

TEST (TraceStatusTest, MalformedStatusIsAnError)
{
  trace_status ts;
  try
    {
      parse_trace_status ("0;abc", &ts);
      ADD_FAILURE () << "no error";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (), "Malformed trace status, at ;abc\n"
				"Status line: '0;abc'\n");
    }
}

/* What the writer writes, read back, is what was written.  */
TEST (TraceStatusTest, WrittenStatusReadsBack)
{
  trace_status ts;
  ts.running_known = 1;
  ts.stop_reason = trace_stop_command;
  ts.stop_desc = "done now";
  ts.traceframe_count = 3;
  ts.traceframes_created = 5;
  ts.buffer_free = 250;
  ts.buffer_size = 1000;
  ts.circular_buffer = 1;
  ts.start_time = 1500000;
  ts.stop_time = 4000001;
  ts.notes = "n;1";
  ts.user_name = "me";

  std::string text = trace_status_text (ts);
  EXPECT_EQ (text, "0;tstop:646f6e65206e6f77:0;tframes:3;tcreated:5;"
		   "tfree:fa;tsize:3e8;circular:1;starttime:16e360;"
		   "stoptime:3d0901;notes:6e3b31;username:6d65");

  trace_status back;
  parse_trace_status (text.c_str (), &back);
  EXPECT_EQ (back.stop_reason, ts.stop_reason);
  EXPECT_EQ (back.stop_desc.value_or ("?"), "done now");
  EXPECT_EQ (back.traceframe_count, 3);
  EXPECT_EQ (back.traceframes_created, 5);
  EXPECT_EQ (back.buffer_free, 250);
  EXPECT_EQ (back.buffer_size, 1000);
  EXPECT_EQ (back.circular_buffer, 1);
  EXPECT_EQ (back.start_time, 1500000);
  EXPECT_EQ (back.stop_time, 4000001);
  EXPECT_EQ (back.notes.value_or ("?"), "n;1");
  EXPECT_EQ (back.user_name.value_or ("?"), "me");
}

} // namespace
