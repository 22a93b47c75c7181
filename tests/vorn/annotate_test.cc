// Annotation markers at each level: the two groups of writers, the type
// flags, the "-invalid" markers around prompts, the observers and the
// source-position marker.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

#include "vorn/annotate.h"
#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/observable.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/test_console.h"

void _initialize_cli_interp ();
void _initialize_annotate ();

namespace {

class AnnotateTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    _initialize_cli_interp ();
    _initialize_annotate ();
  }

  void SetUp () override
  {
    m_in = tmpfile ();
    m_out = tmpfile ();
    m_err = tmpfile ();
    m_ui = install_test_console (m_in, m_out, m_err);
  }

  void TearDown () override
  {
    annotation_level = 0;
    current_ui = main_ui = nullptr;
    fclose (m_in);
    fclose (m_out);
    fclose (m_err);
  }

  std::string take_stdout ()
  {
    vorn_stdout->flush ();
    return take_stream (m_out);
  }

  std::string take_stderr ()
  {
    vorn_stderr->flush ();
    return take_stream (m_err);
  }

  FILE *m_in, *m_out, *m_err;
  struct ui *m_ui;
};

struct type *
make_typedef (struct type *target, const char *name)
{
  struct type *t = arch_type (get_current_arch (), TYPE_CODE_TYPEDEF, 0,
			      name);
  t->set_target_type (target);
  return t;
}

/* The types the flags are asked of, made once the debugger is up.  */
struct annotated_types
{
  struct type *int_type = builtin_type (get_current_arch ())->builtin_int;
  struct type *char_type = builtin_type (get_current_arch ())->builtin_char;
  struct type *void_type = builtin_type (get_current_arch ())->builtin_void;
  struct type *char_ptr = lookup_pointer_type (char_type);
  struct type *void_ptr = lookup_pointer_type (void_type);
  struct type *int_ptr = lookup_pointer_type (int_type);
  struct type *int_ptr_typedef = make_typedef (int_ptr, "intp");
  struct type *void_typedef = make_typedef (void_type, "nothing");
  struct type *nothing_ptr = lookup_pointer_type (void_typedef);
};

const annotated_types &
types ()
{
  static const annotated_types t;
  return t;
}

TEST_F (AnnotateTest, WritersByLevel)
{
  struct Case
  {
    std::function<void ()> write;
    /* What levels 1 and 2 write; level 3 writes like 2 for the first
       group and nothing for the second.  */
    const char *at_two;
    bool first_group;
  };
  const Case cases[] = {
    { [] { annotate_breakpoint (3); }, "\n\032\032breakpoint 3\n", true },
    { [] { annotate_catchpoint (4); }, "\n\032\032catchpoint 4\n", true },
    { [] { annotate_watchpoint (5); }, "\n\032\032watchpoint 5\n", true },
    { [] { annotate_starting (); }, "\n\032\032starting\n", true },
    { [] { annotate_stopped (); }, "\n\032\032stopped\n", true },
    { [] { annotate_exited (7); }, "\n\032\032exited 7\n", true },
    { [] { annotate_signalled (); }, "\n\032\032signalled\n", true },
    { [] { annotate_signal (); }, "\n\032\032signal\n", true },
    { [] { annotate_new_thread (); }, "\n\032\032new-thread\n", true },
    { [] { annotate_thread_changed (); }, "\n\032\032thread-changed\n",
      true },
    { [] { annotate_quit (); }, "\n\032\032quit\n", true },
    { [] { annotate_error (); }, "\n\032\032error\n", true },
    { [] { annotate_frame_begin (2, get_current_arch (), 0x401000); },
      "\n\032\032frame-begin 2 0x401000\n", true },
    { [] { annotate_signal_name (); }, "\n\032\032signal-name\n", false },
    { [] { annotate_field (1); }, "\n\032\032field 1\n", false },
    { [] { annotate_record (); }, "\n\032\032record\n", false },
    { [] { annotate_frame_source_file_end (); },
      "\n\032\032frame-source-file-end\n", false },
    { [] { annotate_elt_rep (12); }, "\n\032\032elt-rep 12\n", false },
    { [] { annotate_elt (); }, "\n\032\032elt\n", false },
    { [] { annotate_array_section_end (); },
      "\n\032\032array-section-end\n", false },
    { [] { annotate_display_expression_end (); },
      "\n\032\032display-expression-end\n", false },
    /* The type flag: a pointer to something that is not void.  */
    { [] { annotate_value_begin (types ().char_ptr); },
      "\n\032\032value-begin *\n", false },
    { [] { annotate_value_begin (types ().void_ptr); },
      "\n\032\032value-begin -\n", false },
    { [] { annotate_value_begin (types ().int_ptr_typedef); },
      "\n\032\032value-begin *\n", false },
    { [] { annotate_value_begin (types ().nothing_ptr); },
      "\n\032\032value-begin -\n", false },
    { [] { annotate_value_begin (types ().int_type); },
      "\n\032\032value-begin -\n", false },
    { [] { annotate_field_begin (nullptr); },
      "\n\032\032field-begin -\n", false },
    { [] { annotate_value_history_begin (4, types ().int_ptr); },
      "\n\032\032value-history-begin 4 *\n", false },
    { [] { annotate_arg_value (types ().char_ptr); },
      "\n\032\032arg-value *\n", false },
    { [] { annotate_array_section_begin (0, types ().int_type); },
      "\n\032\032array-section-begin 0 -\n", false },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.at_two);
      for (int level : { 0, 1, 2, 3 })
	{
	  annotation_level = level;
	  c.write ();
	  std::string expected;
	  if (level == 2 || (level == 3 && c.first_group))
	    expected = c.at_two;
	  EXPECT_EQ (take_stdout (), expected) << "level " << level;
	}
    }
}

TEST_F (AnnotateTest, ErrorBeginGoesToTheErrorStream)
{
  annotation_level = 2;
  annotate_error_begin ();
  EXPECT_EQ (take_stdout (), "");
  EXPECT_EQ (take_stderr (), "\n\032\032error-begin\n");
}

TEST_F (AnnotateTest, InvalidMarkersOncePerPromptWhileBlocked)
{
  breakpoint user_bp (nullptr, bp_breakpoint);
  user_bp.number = 1;
  breakpoint internal_bp (nullptr, bp_breakpoint);
  internal_bp.number = -3;
  const char marker[] = "\n\032\032breakpoints-invalid\n";

  annotation_level = 2;
  current_ui->prompt_state = PROMPT_BLOCKED;
  annotate_display_prompt ();
  vorn::observers::breakpoint_created.notify (&user_bp);
  vorn::observers::breakpoint_modified.notify (&user_bp);
  vorn::observers::breakpoint_deleted.notify (&user_bp);
  EXPECT_EQ (take_stdout (), marker);

  /* After the next prompt, once again.  */
  annotate_display_prompt ();
  vorn::observers::breakpoint_modified.notify (&user_bp);
  vorn::observers::breakpoint_modified.notify (&user_bp);
  EXPECT_EQ (take_stdout (), marker);

  /* With a prompt due, every change.  */
  current_ui->prompt_state = PROMPT_NEEDED;
  vorn::observers::breakpoint_modified.notify (&user_bp);
  vorn::observers::breakpoint_modified.notify (&user_bp);
  EXPECT_EQ (take_stdout (), std::string (marker) + marker);

  /* Internal breakpoints never; levels other than 2 never.  */
  vorn::observers::breakpoint_created.notify (&internal_bp);
  annotation_level = 3;
  vorn::observers::breakpoint_created.notify (&user_bp);
  annotate_frames_invalid ();
  EXPECT_EQ (take_stdout (), "");

  annotation_level = 2;
  current_ui->prompt_state = PROMPT_BLOCKED;
  annotate_display_prompt ();
  annotate_frames_invalid ();
  annotate_frames_invalid ();
  EXPECT_EQ (take_stdout (), "\n\032\032frames-invalid\n");
}

TEST_F (AnnotateTest, ThreadExited)
{
  inferior inf (4);
  inf.num = 4;
  thread_info thr (&inf, ptid_t (4, 1));
  thr.global_num = 9;

  annotation_level = 1;
  vorn::observers::thread_exit.notify (&thr, 1);
  EXPECT_EQ (take_stdout (), "");
  annotation_level = 3;
  vorn::observers::thread_exit.notify (&thr, 0);
  EXPECT_EQ (take_stdout (),
	     "\n\032\032thread-exited,id=\"9\",group-id=\"i4\"\n");
}

TEST_F (AnnotateTest, SourceLineMarker)
{
  char name[] = "/tmp/vorn-annotate-XXXXXX";
  int fd = mkstemp (name);
  ASSERT_GE (fd, 0);
  const char text[] = "int x;\n\nint main () { return 0; }\n";
  ASSERT_EQ (write (fd, text, sizeof text - 1), (ssize_t) sizeof text - 1);
  close (fd);

  symtab s;
  s.filename = name;
  g_source_cache.clear ();

  struct Case
  {
    int level;
    int line;
    bool mid;
    bool written;
    std::string expected;
  };
  const std::string full = name;
  const Case cases[] = {
    { 0, 1, false, false, "" },
    { 1, 1, false, true, "\032\032" + full + ":1:0:beg:0x1000\n" },
    { 1, 3, true, true, "\032\032" + full + ":3:8:middle:0x1000\n" },
    { 2, 2, false, true, "\n\032\032source " + full + ":2:7:beg:0x1000\n" },
    { 3, 2, false, true, "\n\032\032source " + full + ":2:7:beg:0x1000\n" },
    /* Lines outside the file: the caller shows the line itself.  */
    { 2, 4, false, false, "" },
    { 2, 0, false, false, "" },
  };
  for (const Case &c : cases)
    {
      annotation_level = c.level;
      set_current_source_symtab_and_line (symtab_and_line ());
      EXPECT_EQ (annotate_source_line (&s, c.line, c.mid, 0x1000), c.written)
	<< "level " << c.level << " line " << c.line;
      EXPECT_EQ (take_stdout (), c.expected);
      symtab_and_line cur = get_current_source_symtab_and_line ();
      EXPECT_EQ (cur.symtab, c.written ? &s : nullptr);
      EXPECT_EQ (cur.line, c.written ? c.line : 0);
    }

  /* A file that cannot be read gives no marker.  */
  unlink (name);
  g_source_cache.clear ();
  annotation_level = 2;
  EXPECT_FALSE (annotate_source_line (&s, 1, false, 0x1000));
  xfree (s.fullname);
}

} // namespace
