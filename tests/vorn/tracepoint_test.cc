// The trace status text: reading what targets and trace files report, and
// writing it back the way trace files hold it; the status in
// machine-interface form; the definitions targets upload; and what
// tracepoints would see: info scope on a C++ program's functions, the
// static tracepoint markers a target lists, and $_sdata.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/vorn/command_output.h"
#include "tests/vorn/inferior_harness.h"
#include "tests/vorn/startup_env.h"
#include "vorn/arch-utils.h"
#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/main.h"
#include "vorn/mi/mi-out.h"
#include "vorn/parse.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/tracepoint.h"
#include "vorn/ui-file.h"
#include "vorn/ui-out.h"
#include "vornsupport/common-exceptions.h"
#include "vornsupport/rsp-low.h"

namespace {

// Each row is parsed into a fresh trace_status, so a field whose key is missing from the text must
// show its unset value: -1 frames, 0 for the stopping tracepoint, no description.
TEST (TraceStatusTest, StatusTextIsRead)
{
  struct Case
  {
    const char *text;
    int running;
    enum trace_stop_reason reason;
    // Null means stop_desc must stay unset, while "" means it must be set and empty; the two are
    // different results.
    const char *desc;
    int frames;
    int stopping;
  };
  // Numbers in the text are hex and descriptions are hex-encoded bytes: "tframes:10" is 16 frames,
  // "tpasscount:a" is tracepoint 10, and 6869 is "hi". A second colon after tstop marks a
  // description, so "tstop::5" has an empty one and "tstop:1" has none. The number after tstop is
  // not kept as a stopping tracepoint, which is why the 5 gives 0.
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
    /* Texts that end early are not read past their end.  */
    { "", 0, trace_stop_reason_unknown, nullptr, -1, 0 },
    { "0;tstop:", 0, trace_stop_command, nullptr, -1, 0 },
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
      // A failed EXPECT does not leave the test, so the optional is tested again before it is
      // dereferenced.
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
      // Reached only if the parser returned normally; without it, a parser that accepted the text
      // would let the test pass with nothing checked.
      ADD_FAILURE () << "no error";
    }
  catch (const vorn_exception_error &ex)
    {
      // The key "abc" has no colon after it. The message quotes the rest of the text from the
      // separator before that key, then the whole line.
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
  // The space is carried as 20 inside the hex, giving 646f6e65206e6f77.
  ts.stop_desc = "done now";
  ts.traceframe_count = 3;
  ts.traceframes_created = 5;
  ts.buffer_free = 250;
  ts.buffer_size = 1000;
  ts.circular_buffer = 1;
  // Times are in microseconds: 1500000 is 1.5 seconds and is written as hex 16e360.
  ts.start_time = 1500000;
  ts.stop_time = 4000001;
  // The note holds a semicolon, which also separates the fields. Hex encoding turns it into 3b, so
  // the reader does not split the note in two.
  ts.notes = "n;1";
  ts.user_name = "me";

  std::string text = trace_status_text (ts);
  // The exact text is checked before it is read back, because a mistake shared by the writer and
  // the reader would survive the round trip unnoticed.
  EXPECT_EQ (text, "0;tstop:646f6e65206e6f77:0;tframes:3;tcreated:5;"
		   "tfree:fa;tsize:3e8;circular:1;starttime:16e360;"
		   "stoptime:3d0901;notes:6e3b31;username:6d65");

  trace_status back;
  parse_trace_status (text.c_str (), &back);
  EXPECT_EQ (back.stop_reason, ts.stop_reason);
  // The "?" fallback makes a missing description fail the comparison instead of dereferencing an
  // empty optional.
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


/* A stop with no note, an empty note and a note each read back as they
   were: a saved trace shows the status the live target showed.  */
TEST (TraceStatusTest, StopNoteReadsBackAsWritten)
{
  const char *const notes[] = { nullptr, "", "x" };
  for (const char *note : notes)
    {
      trace_status ts;
      ts.stop_reason = trace_stop_command;
      if (note != nullptr)
	ts.stop_desc = std::string (note);
      std::string text = trace_status_text (ts);
      SCOPED_TRACE (text);

      trace_status back;
      parse_trace_status (text.c_str (), &back);
      EXPECT_EQ (back.stop_reason, trace_stop_command);
      // Presence is checked apart from the value, so that a null note that came back as an empty
      // one, or the reverse, is caught.
      EXPECT_EQ (back.stop_desc.has_value (), note != nullptr);
      EXPECT_EQ (back.stop_desc.value_or ("?"), note != nullptr ? note : "?");
    }
}

/* A target that knows static tracepoint markers, gives static trace data
   when it has some, and reports a trace status.  */
struct marker_target final : public target_ops
{
  const target_info &info () const override
  {
    static const target_info i = { "markers", "Static markers", "" };
    return i;
  }
  enum strata stratum () const override { return thread_stratum; }

  // The id is not used to filter: the whole list is returned for any id.
  std::vector<static_tracepoint_marker>
  static_tracepoint_markers_by_strid (const char *id) override
  {
    return markers;
  }

  // Serves one object in pieces and passes the others to the target beneath. With four bytes of
  // sdata, a request at offset 0 for 100 bytes yields 4 and OK, and the next at offset 4 yields
  // end of file.
  enum target_xfer_status xfer_partial (enum target_object object,
					const char *annex, vorn_byte *readbuf,
					const vorn_byte *writebuf,
					ULONGEST offset, ULONGEST len,
					ULONGEST *xfered_len) override
  {
    if (object != TARGET_OBJECT_STATIC_TRACE_DATA)
      return beneath ()->xfer_partial (object, annex, readbuf, writebuf,
				       offset, len, xfered_len);
    // Having no data is an error rather than an empty read; with sdata empty, $_sdata is expected
    // to print as void.
    if (sdata.empty ())
      return TARGET_XFER_E_IO;
    // This must come before the subtraction below, which is unsigned and would wrap to a huge
    // length for an offset past the end.
    if (offset >= sdata.size ())
      return TARGET_XFER_EOF;
    *xfered_len = std::min<ULONGEST> (len, sdata.size () - offset);
    // Copies by count, not as a C string, since the data may contain zero bytes.
    memcpy (readbuf, sdata.data () + offset, *xfered_len);
    return TARGET_XFER_OK;
  }

  // The text is parsed anew on each call, so a test changes what the target reports just by
  // assigning status, even after the target was pushed. Malformed text throws out of this call.
  int get_trace_status (trace_status *ts) override
  {
    parse_trace_status (status.c_str (), ts);
    return ts->running;
  }

  std::vector<static_tracepoint_marker> markers;
  std::string sdata;
  std::string status = "0;tnotrun:0";
};

class TracepointTest : public ::testing::Test
{
protected:
  // The program is loaded but not run; the tests need its symbols and static addresses only.
  void SetUp () override
  {
    std::string prog = inferior_harness::program_path ("scope-prog");
    command_output (("file " + prog).c_str ());
  }

  // The target is a member of the fixture, so it has to leave the inferior's target stack before
  // the fixture is destroyed, or the stack would keep a dangling pointer. This also runs for tests
  // that never pushed it or already removed it.
  void TearDown () override
  {
    current_inferior ()->unpush_target (&target);
  }

  marker_target target;
};

/* Addresses, frame offsets and the checkout's path vary with the build:
   they become A, N and a relative path.  */
std::string
normalised (const std::string &text)
{
  // This catches every hex number, not just addresses: a constant shown as "0 (0x0)" becomes "0
  // (A)", which the expected texts rely on.
  std::string out = std::regex_replace (text, std::regex ("0x[0-9a-f]+"),
					"A");
  out = std::regex_replace (out, std::regex ("DW_OP_fbreg -[0-9]+"),
			    "DW_OP_fbreg N");
  // Strips from a slash through tests/programs/ within a run without spaces, so
  // "/src/tests/programs/scope-prog.cc:14" becomes "scope-prog.cc:14".
  return std::regex_replace (out, std::regex ("/[^ ]*/tests/programs/"),
			     "");
}

TEST_F (TracepointTest, InfoScopeDescribesEachSymbol)
{
  /* The symbols of a function's outermost block come in the order of the
     debug information; the reader describes computed locations.  */
  struct Case
  {
    const char *args;
    // A required beginning of the output. Only the "scoped" row must match to the end; the
    // "scope-prog.cc:22" row stops partway through the description of n.
    const char *output;
  };
  const Case cases[] = {
    { "scoped",
      "Scope for scoped:\n"
      "Symbol n is a complex DWARF expression:\n"
      "     0: DW_OP_fbreg N\n"
      ", length 4.\n"
      "Symbol name is a complex DWARF expression:\n"
      "     0: DW_OP_fbreg N\n"
      ", length 8.\n"
      "Symbol done is a label at address A, length 8.\n"
      "Symbol counter_t is a typedef.\n"
      "Symbol red is a constant with value 0 (A), length 4.\n"
      "Symbol green is a constant with value 5 (A), length 4.\n"
      "Symbol colour is a typedef.\n"
      "Symbol seen is in static storage at address A, length 4.\n"
      "Symbol total is a complex DWARF expression:\n"
      "     0: DW_OP_fbreg N\n"
      ", length 8.\n" },
    { "no_locals", "Scope for no_locals contains no locals or "
		   "arguments.\n" },
    /* Inside the loop the nested blocks come first, innermost first.  */
    { "scope-prog.cc:22",
      "Scope for scope-prog.cc:22:\n"
      "Symbol twice is a complex DWARF expression:\n"
      "     0: DW_OP_fbreg N\n"
      ", length 4.\n"
      "Symbol i is a complex DWARF expression:\n"
      "     0: DW_OP_fbreg N\n"
      ", length 4.\n"
      "Symbol n is a complex DWARF expression:\n" },
    { "", "error: requires an argument (function, line or *addr) to "
	  "define a scope" },
    { "   ", "error: requires an argument (function, line or *addr) to "
	     "define a scope" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.args);
      std::string out = normalised (command_output
				      ((std::string ("info scope ")
					+ c.args).c_str ()));
      EXPECT_TRUE (out.starts_with (c.output)) << out;
      if (strcmp (c.args, "scoped") == 0)
	{
	  // The prefix check alone would miss extra symbols listed after the expected ones.
	  EXPECT_EQ (out, c.output);
	}
    }
}

TEST_F (TracepointTest, TraceframeInfoDocumentsParse)
{
  // Attribute values may be hex with 0x or plain decimal: "0x1000" is 4096 and "16" is sixteen.
  std::unique_ptr<traceframe_info> info = parse_traceframe_info
    ("<traceframe-info><memory start=\"0x1000\" length=\"16\"/>"
     "<tvar id=\"3\"/><memory start=\"0x20\" length=\"2\"/>"
     "</traceframe-info>");
  ASSERT_NE (info, nullptr);
  ASSERT_EQ (info->memory.size (), 2u);
  EXPECT_EQ (info->memory[0].start, 0x1000u);
  EXPECT_EQ (info->memory[0].length, 16);
  EXPECT_EQ (info->memory[1].start, 0x20u);
  EXPECT_EQ (info->tvars, std::vector<int> { 3 });

  // A document with no entries is valid and gives an empty object; null is kept for documents that
  // fail to parse.
  info = parse_traceframe_info ("<traceframe-info/>");
  ASSERT_NE (info, nullptr);
  EXPECT_TRUE (info->memory.empty () && info->tvars.empty ());

  // In turn: a memory element without its length, an id that is not a number, and a root element
  // that is never closed.
  for (const char *bad : { "<traceframe-info><memory start=\"1\"/>"
			   "</traceframe-info>",
			   "<traceframe-info><tvar id=\"x\"/>"
			   "</traceframe-info>",
			   "<traceframe-info>" })
    EXPECT_EQ (parse_traceframe_info (bad), nullptr) << bad;
}

TEST_F (TracepointTest, MarkerDefinitionsParse)
{
  // The ids and extra text are hex-encoded because they may contain the separator, as "ust:one"
  // does. The counts passed are the string lengths without the final zero. The result is
  // "4005d0:7573743a6f6e65:783d31,1234:74776f:".
  std::string defs = "4005d0:" + bin2hex ((const vorn_byte *) "ust:one", 7)
		     + ":" + bin2hex ((const vorn_byte *) "x=1", 3)
		     + ",1234:" + bin2hex ((const vorn_byte *) "two", 3) + ":";
  const char *p = defs.c_str ();
  static_tracepoint_marker first, second;
  // The start is passed by value and the same variable receives the place where parsing stopped,
  // so p moves on to the comma between the definitions.
  parse_static_tracepoint_marker_definition (p, &p, &first);
  // Fatal, because the next call steps over this character by starting at p + 1.
  ASSERT_EQ (*p, ',');
  parse_static_tracepoint_marker_definition (p + 1, &p, &second);
  EXPECT_EQ (*p, '\0');
  EXPECT_EQ (first.address, 0x4005d0u);
  EXPECT_EQ (first.str_id, "ust:one");
  EXPECT_EQ (first.extra, "x=1");
  EXPECT_EQ (second.address, 0x1234u);
  EXPECT_EQ (second.str_id, "two");
  EXPECT_EQ (second.extra, "");

  static_tracepoint_marker bad;
  try
    {
      // The id 6162 is not followed by the second colon, which is required even when the extra
      // text is empty, as in the "two" definition above.
      parse_static_tracepoint_marker_definition ("10:6162", nullptr, &bad);
      ADD_FAILURE () << "no error";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (), "bad marker definition: 10:6162");
    }
}

TEST_F (TracepointTest, MarkersAreListed)
{
  CORE_ADDR in_scoped = parse_and_eval_address ("scoped");
  static_tracepoint_marker m1, m2;
  m1.vornarch = m2.vornarch = target_vornarch ();
  m1.address = in_scoped;
  m1.str_id = "app:start";
  m1.extra = "n=%d";
  // This address is in none of the program's functions, so the What column of the second row is
  // expected to be blank.
  m2.address = 0x10;
  m2.str_id = "app:none";
  target.markers = { m1, m2 };
  current_inferior ()->push_target (&target);

  EXPECT_EQ (normalised (command_output ("info static-tracepoint-markers")),
	     "Cnt     ID                                       Enb Address"
	     "            What\n"
	     "1       app:start                                n     A in "
	     "scoped(int, char const*) at scope-prog.cc:14\n"
	     "         Data: \"n=%d\"\n"
	     "2       app:none                                 n     A \n"
	     "         Data: \"\"\n");

  /* Static trace data is a vector of characters, or void.  */
  EXPECT_EQ (command_output ("print $_sdata"), "$1 = void\n");
  // The explicit length keeps the byte after the embedded zero; built from the literal alone, the
  // string would end at "ab". The value numbers $1 to $3 count the prints, so a print added among
  // them shifts the later ones.
  target.sdata = std::string ("ab\0c", 4);
  EXPECT_EQ (command_output ("print $_sdata"),
	     "$2 = \"ab\\000c\"\n");
  EXPECT_EQ (command_output ("print sizeof ($_sdata)"), "$3 = 4\n");
}

TEST_F (TracepointTest, StatusInMachineInterfaceForm)
{
  current_inferior ()->push_target (&target);
  struct Case
  {
    const char *status;
    // With 1, the expected fields leave out "supported" and "running", as the passcount row shows.
    int on_stop;
    const char *fields;
  };
  // Status numbers are hex but the fields are decimal: tsize:100 becomes 256 and tfree:40 becomes
  // 64. The start time 16e360 is 1500000 microseconds, shown as 1.500000. Frame and buffer fields
  // appear only where the status gave them.
  const Case cases[] = {
    { "1;tframes:2;tcreated:3;tsize:100;tfree:40;circular:1", 0,
      ",supported=\"1\",running=\"1\",frames=\"2\",frames-created=\"3\","
      "buffer-size=\"256\",buffer-free=\"64\",disconnected=\"0\","
      "circular=\"1\",user-name=\"\",notes=\"\",start-time=\"0.000000\","
      "stop-time=\"0.000000\"" },
    { "0;tstop:0;username:6d65;starttime:16e360", 0,
      ",supported=\"1\",running=\"0\",stop-reason=\"request\","
      "disconnected=\"0\",circular=\"0\",user-name=\"me\",notes=\"\","
      "start-time=\"1.500000\",stop-time=\"0.000000\"" },
    { "0;tpasscount:3", 1,
      ",stop-reason=\"passcount\",stopping-tracepoint=\"3\","
      "disconnected=\"0\",circular=\"0\",user-name=\"\",notes=\"\","
      "start-time=\"0.000000\",stop-time=\"0.000000\"" },
    { "0;terror:626164:2", 0,
      ",supported=\"1\",running=\"0\",stop-reason=\"error\","
      "stopping-tracepoint=\"2\",error-description=\"bad\","
      "disconnected=\"0\",circular=\"0\",user-name=\"\",notes=\"\","
      "start-time=\"0.000000\",stop-time=\"0.000000\"" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.status);
      target.status = c.status;
      // A new builder for each row, so that fields from one status do not run into the next.
      std::unique_ptr<mi_ui_out> mi = mi_out_new ("mi");
      {
	// trace_status_mi writes to current_uiout, so it is redirected for this block only. It is put
	// back at the closing brace, before mi is destroyed, and also if the call throws.
	scoped_restore save = make_scoped_restore (&current_uiout,
						   (ui_out *) mi.get ());
	trace_status_mi (c.on_stop);
      }
      string_file out;
      mi->put (&out);
      EXPECT_EQ (out.string (), c.fields);
    }

  /* A target that cannot trace says so and nothing more.  */
  current_inferior ()->unpush_target (&target);
  std::unique_ptr<mi_ui_out> mi = mi_out_new ("mi");
  {
    scoped_restore save = make_scoped_restore (&current_uiout,
					       (ui_out *) mi.get ());
    trace_status_mi (0);
  }
  string_file out;
  mi->put (&out);
  EXPECT_EQ (out.string (), ",supported=\"0\"");
}

TEST_F (TracepointTest, UploadedDefinitionsParse)
{
  // Head of the list of records; it must start null, and the parser adds to it through its
  // address.
  uploaded_tp *tps = nullptr;
  // Pieces are matched to a record by number and address together. In the T2 piece, D means
  // disabled, 2 and 5 are step and pass, F5 makes it a fast tracepoint of size 5, and X3 announces
  // a condition of three bytes, so six hex digits.
  for (const char *piece : { "T1:4005d0:E:0:0",
			     "T2:4005d0:D:2:5:F5:X3,220000",
			     "T3:10:E:1:1:Q9:S",
			     "V2:4005d0:3:10", "V2:4005d0:4:20",
			     "Z2:4005d0:at:0:2:6161", "Z2:4005d0:at:0:2:6262",
			     "Z2:4005d0:cmd:0:1:78", "Z2:4005d0:cmd:0:1:79" })
    parse_tracepoint_definition (piece, &tps);

  uploaded_tp *first = get_uploaded_tp (1, 0x4005d0, &tps);
  EXPECT_EQ (first->type, bp_tracepoint);
  EXPECT_EQ (first->enabled, 1);
  EXPECT_EQ (first->step, 0);
  EXPECT_EQ (first->pass, 0);

  uploaded_tp *fast = get_uploaded_tp (2, 0x4005d0, &tps);
  EXPECT_EQ (fast->type, bp_fast_tracepoint);
  EXPECT_EQ (fast->enabled, 0);
  EXPECT_EQ (fast->orig_size, 5);
  EXPECT_EQ (fast->step, 2);
  EXPECT_EQ (fast->pass, 5);
  EXPECT_EQ (fast->cond.value_or ("-"), "220000");
  /* Status pieces add up; "at" replaces, "cmd" appends.  */
  EXPECT_EQ (fast->hit_count, 7);
  // The usage numbers are hex and are summed: 0x10 + 0x20 is 0x30, as the hit counts 3 and 4 make
  // 7.
  EXPECT_EQ (fast->traceframe_usage, 0x30u);
  EXPECT_EQ (fast->at_string.value_or ("-"), "bb");
  EXPECT_EQ (fast->cmd_strings, (std::vector<std::string> { "x", "y" }));

  /* An unknown optional part ends the parts; the record is made.  */
  uploaded_tp *third = get_uploaded_tp (3, 0x10, &tps);
  EXPECT_EQ (third->type, bp_tracepoint);
  EXPECT_EQ (third->step, 1);
  // The pointers obtained above belong to this list and dangle from here on, so all checks on them
  // come first.
  free_uploaded_tps (&tps);
  EXPECT_EQ (tps, nullptr);

  /* Unnamed variables take the first free "__tsv_N".  */
  command_output ("tvariable $__tsv_0");
  command_output ("tvariable $__tsv_1");
  uploaded_tsv *tsvs = nullptr;
  // Variable number 5 with initial value hex a, that is 10, and an empty name after the last
  // colon. The two names taken above leave "__tsv_2" as the first free one.
  parse_tsv_definition ("5:a:0:", &tsvs);
  // The merge uses up the uploaded list and leaves its head null, so the result has to be looked
  // up by name.
  merge_uploaded_trace_state_variables (&tsvs);
  EXPECT_EQ (tsvs, nullptr);
  trace_state_variable *made = find_trace_state_variable ("__tsv_2");
  ASSERT_NE (made, nullptr);
  EXPECT_EQ (made->number, 5);
  EXPECT_EQ (made->initial_value, 10);
  // These variables are not part of the fixture and would otherwise still exist for tests run
  // later in the same process.
  command_output ("delete tvariable");
}

} // namespace
