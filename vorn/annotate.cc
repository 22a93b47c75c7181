// Annotation writers for front ends, and the observers that announce
// changed breakpoints and exited threads.

#include "vorn/defs.h"
#include "vorn/annotate.h"

#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/inferior.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/vorntypes.h"

// Writes marker lines into the console output, gated by annotation_level at the moment of the
// call. A marker normally starts with a newline and two \032 bytes, followed by its name and
// arguments. Plain names go through annotate_name, while markers that carry a type build their
// line in pieces around print_value_flags. The two "-invalid" markers share annotate_invalid and
// have one flag apiece, which annotate_display_prompt clears to arm them again.
// _initialize_annotate connects breakpoint and thread events to the handlers here; the other
// writers are called directly.
int annotation_level = 0;

/* A "frames-invalid" annotation was written since the last prompt.  */
static int frames_invalid_emitted;
/* Likewise for "breakpoints-invalid".  */
static int breakpoints_invalid_emitted;

/* The type flag that ends some annotations: whether a value of TYPE can be
   dereferenced.  */

static void
print_value_flags (struct type *t)
{
  // Writes a single character and no newline, so the caller must already have written the name
  // with its trailing space and must end the line afterwards.
  if (can_dereference (t))
    printf_unfiltered (("*"));
  else
    printf_unfiltered (("-"));
}

/* Writers of the first group.  */

void
annotate_breakpoint (int num)
{
  // For breakpoint 3 this writes a newline, the two \032 bytes, "breakpoint 3" and a newline. The
  // leading newline puts the marker at the start of a line even when other output stopped in the
  // middle of one.
  if (annotation_level > 1)
    printf_unfiltered (("\n\032\032breakpoint %d\n"), num);
}

void
annotate_catchpoint (int num)
{
  if (annotation_level > 1)
    printf_unfiltered (("\n\032\032catchpoint %d\n"), num);
}

void
annotate_watchpoint (int num)
{
  if (annotation_level > 1)
    printf_unfiltered (("\n\032\032watchpoint %d\n"), num);
}

void
annotate_starting ()
{
  if (annotation_level > 1)
    printf_unfiltered (("\n\032\032starting\n"));
}

void
annotate_stopped ()
{
  if (annotation_level > 1)
    printf_unfiltered (("\n\032\032stopped\n"));
}

void
annotate_exited (int exitstatus)
{
  // The status is printed in decimal exactly as passed in; nothing is decoded here.
  if (annotation_level > 1)
    printf_unfiltered (("\n\032\032exited %d\n"), exitstatus);
}

void
annotate_signalled ()
{
  if (annotation_level > 1)
    printf_unfiltered (("\n\032\032signalled\n"));
}

void
annotate_signal ()
{
  if (annotation_level > 1)
    printf_unfiltered (("\n\032\032signal\n"));
}

void
annotate_new_thread ()
{
  if (annotation_level > 1)
    printf_unfiltered (("\n\032\032new-thread\n"));
}

void
annotate_thread_changed ()
{
  if (annotation_level > 1)
    printf_unfiltered (("\n\032\032thread-changed\n"));
}

void
annotate_quit ()
{
  if (annotation_level > 1)
    printf_unfiltered (("\n\032\032quit\n"));
}

void
annotate_error ()
{
  if (annotation_level > 1)
    printf_unfiltered (("\n\032\032error\n"));
}

void
annotate_error_begin ()
{
  /* On the error stream, so that it precedes the message also when
     standard output goes elsewhere.  */
  if (annotation_level > 1)
    vorn_printf (vorn_stderr, "\n\032\032error-begin\n");
}

void
annotate_frame_begin (int level, struct vornarch *arch, CORE_ADDR pc)
{
  // The architecture comes from the caller because paddress formats PC according to it, and a
  // frame's architecture need not be the current one.
  if (annotation_level > 1)
    printf_unfiltered (("\n\032\032frame-begin %d %s\n"),
		       level, paddress (arch, pc));
}

/* Writers of the second group: the name alone, at level 2 only.  */

static void
annotate_name (const char *name)
{
  // An equality test, unlike the "> 1" of the first group: at level 3 annotate_stopped still
  // writes its marker, while everything that comes through here is silent.
  if (annotation_level == 2)
    printf_unfiltered (("\n\032\032%s\n"), name);
}

void annotate_signal_name () { annotate_name ("signal-name"); }
void annotate_signal_name_end () { annotate_name ("signal-name-end"); }
void annotate_signal_string () { annotate_name ("signal-string"); }
void annotate_signal_string_end () { annotate_name ("signal-string-end"); }
void annotate_breakpoints_headers () { annotate_name ("breakpoints-headers"); }
void annotate_breakpoints_table () { annotate_name ("breakpoints-table"); }
void annotate_record () { annotate_name ("record"); }
void annotate_breakpoints_table_end ()
{
  annotate_name ("breakpoints-table-end");
}
void annotate_field_name_end () { annotate_name ("field-name-end"); }
void annotate_field_value () { annotate_name ("field-value"); }
void annotate_field_end () { annotate_name ("field-end"); }
void annotate_value_history_value ()
{
  annotate_name ("value-history-value");
}
void annotate_value_history_end () { annotate_name ("value-history-end"); }
void annotate_value_end () { annotate_name ("value-end"); }
void annotate_display_begin () { annotate_name ("display-begin"); }
void annotate_display_number_end () { annotate_name ("display-number-end"); }
void annotate_display_format () { annotate_name ("display-format"); }
void annotate_display_expression () { annotate_name ("display-expression"); }
void annotate_display_expression_end ()
{
  annotate_name ("display-expression-end");
}
void annotate_display_value () { annotate_name ("display-value"); }
void annotate_display_end () { annotate_name ("display-end"); }
void annotate_arg_begin () { annotate_name ("arg-begin"); }
void annotate_arg_name_end () { annotate_name ("arg-name-end"); }
void annotate_arg_end () { annotate_name ("arg-end"); }
void annotate_function_call () { annotate_name ("function-call"); }
void annotate_signal_handler_caller ()
{
  annotate_name ("signal-handler-caller");
}
void annotate_frame_address () { annotate_name ("frame-address"); }
void annotate_frame_address_end () { annotate_name ("frame-address-end"); }
void annotate_frame_function_name () { annotate_name ("frame-function-name"); }
void annotate_frame_args () { annotate_name ("frame-args"); }
void annotate_frame_source_begin () { annotate_name ("frame-source-begin"); }
void annotate_frame_source_file () { annotate_name ("frame-source-file"); }
void annotate_frame_source_file_end ()
{
  annotate_name ("frame-source-file-end");
}
void annotate_frame_source_line () { annotate_name ("frame-source-line"); }
void annotate_frame_source_end () { annotate_name ("frame-source-end"); }
void annotate_frame_where () { annotate_name ("frame-where"); }
void annotate_frame_end () { annotate_name ("frame-end"); }
void annotate_elt_rep_end () { annotate_name ("elt-rep-end"); }
void annotate_elt () { annotate_name ("elt"); }
void annotate_array_section_end () { annotate_name ("array-section-end"); }

/* The second group's writers with arguments or a type flag.  */

void
annotate_field (int num)
{
  // The number is part of the marker, so this one cannot go through annotate_name, but it keeps
  // the same level 2 test.
  if (annotation_level == 2)
    printf_unfiltered (("\n\032\032field %d\n"), num);
}

void
annotate_field_begin (struct type *type)
{
  // One test covers all three writes, so a marker is either complete or absent. A type that can be
  // dereferenced gives "field-begin *", another one "field-begin -".
  if (annotation_level == 2)
    {
      printf_unfiltered (("\n\032\032field-begin "));
      print_value_flags (type);
      printf_unfiltered (("\n"));
    }
}

void
annotate_value_history_begin (int histindex, struct type *type)
{
  if (annotation_level == 2)
    {
      // The index comes before the flag: entry 5 with a type that cannot be dereferenced gives
      // "value-history-begin 5 -".
      printf_unfiltered (("\n\032\032value-history-begin %d "), histindex);
      print_value_flags (type);
      printf_unfiltered (("\n"));
    }
}

void
annotate_value_begin (struct type *type)
{
  if (annotation_level == 2)
    {
      printf_unfiltered (("\n\032\032value-begin "));
      print_value_flags (type);
      printf_unfiltered (("\n"));
    }
}

void
annotate_arg_value (struct type *type)
{
  if (annotation_level == 2)
    {
      printf_unfiltered (("\n\032\032arg-value "));
      print_value_flags (type);
      printf_unfiltered (("\n"));
    }
}

void
annotate_array_section_begin (int idx, struct type *elttype)
{
  if (annotation_level == 2)
    {
      // IDX is printed as given, and the flag describes the element type, not the type of the
      // array.
      printf_unfiltered (("\n\032\032array-section-begin %d "), idx);
      print_value_flags (elttype);
      printf_unfiltered (("\n"));
    }
}

void
annotate_elt_rep (unsigned int repcount)
{
  if (annotation_level == 2)
    printf_unfiltered (("\n\032\032elt-rep %u\n"), repcount);
}

/* The "-invalid" markers: each once until the next prompt while the
   prompt is blocked (the program runs), and every time otherwise.  */

static void
annotate_invalid (const char *name, int *emitted)
{
  // While the prompt is blocked, the first call writes and sets the flag and later calls are
  // dropped: three breakpoint changes during one run give one marker. With the prompt in another
  // state the flag is ignored and all three are written.
  if (annotation_level == 2
      && (!*emitted || current_ui->prompt_state != PROMPT_BLOCKED))
    {
      // The saved state must be taken before ours_for_output switches the terminal for output. Its
      // destructor puts the terminal back at the end of this block, so a program that was using it
      // can go on.
      target_terminal::scoped_restore_terminal_state term_state;
      target_terminal::ours_for_output ();

      // The flag is set after this write and inside the level test, so a call at another level
      // does not use up the one marker allowed.
      printf_unfiltered (("\n\032\032%s\n"), name);
      *emitted = 1;
    }
}

void
annotate_frames_invalid ()
{
  // Each of the two markers passes its own flag, so a frames marker does not suppress a
  // breakpoints marker.
  annotate_invalid ("frames-invalid", &frames_invalid_emitted);
}

// Handles creation, deletion and modification alike. The marker tells neither which breakpoint
// changed nor how, just that what the front end knows of them is out of date.
static void
breakpoint_changed (struct breakpoint *b)
{
  /* Internal breakpoints are no business of the front end.  */
  if (b->number <= 0)
    return;

  // Reached with a positive number; a breakpoint numbered 0 or -4 has returned above without
  // touching the flag.
  annotate_invalid ("breakpoints-invalid", &breakpoints_invalid_emitted);
}

static void
annotate_thread_exited (thread_info *t, int silent)
{
  // SILENT is not consulted, so a quiet exit is announced too. The thread goes by its global
  // number and its inferior by "i" and its number, as in id="2",group-id="i1".
  if (annotation_level > 1)
    printf_unfiltered (("\n\032\032thread-exited,"
			"id=\"%d\",group-id=\"i%d\"\n"),
		       t->global_num, t->inf->num);
}

void
annotate_display_prompt ()
{
  // Cleared without a level test, so the flags are fresh whenever the level is raised later.
  frames_invalid_emitted = 0;
  breakpoints_invalid_emitted = 0;
}

bool
annotate_source_line (struct symtab *s, int line, bool mid_statement,
		      CORE_ADDR pc)
{
  if (annotation_level <= 0)
    return false;

  const std::vector<off_t> *offsets;
  // On success OFFSETS points to the file offsets at which the lines start; on failure it must not
  // be read.
  if (!g_source_cache.get_line_charpos (s, &offsets))
    return false;

  /* Lines are numbered from 1.  */
  if (line < 1 || (size_t) line > offsets->size ())
    return false;

  // Level 1 has a format of its own, without the leading newline and the word "source"; levels
  // from 2 up share the longer one.
  if (annotation_level == 1)
    printf_unfiltered (("\032\032"));
  else
    printf_unfiltered (("\n\032\032source "));

  // A symbol table without an object file has no architecture to format the address with, so the
  // current one stands in.
  struct objfile *objfile = s->objfile ();
  struct vornarch *arch = objfile != nullptr ? objfile->arch ()
					     : get_current_arch ();
  printf_unfiltered (("%s:%d:%d:%s:%s\n"), symtab_to_fullname (s), line,
		     (int) (*offsets)[line - 1],
		     mid_statement ? "middle" : "beg",
		     paddress (arch, pc));

  // Done after the marker is written, so the early false returns leave the current source position
  // as it was. The program space has the same fallback as the architecture above.
  symtab_and_line sal;
  sal.pspace = objfile != nullptr ? objfile->pspace : current_program_space;
  sal.symtab = s;
  sal.line = line;
  set_current_source_symtab_and_line (sal);
  return true;
}

void _initialize_annotate ();
void
_initialize_annotate ()
{
  // The observers are attached whatever the level is. The handlers test it themselves, so changing
  // the level takes effect without attaching or detaching anything.
  vorn::observers::breakpoint_created.attach (breakpoint_changed, "annotate");
  vorn::observers::breakpoint_deleted.attach (breakpoint_changed, "annotate");
  vorn::observers::breakpoint_modified.attach (breakpoint_changed,
					       "annotate");
  vorn::observers::thread_exit.attach (annotate_thread_exited, "annotate");
}
