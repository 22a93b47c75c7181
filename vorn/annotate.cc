// Annotation writers of the command frame: errors, quits and the state
// reset at each prompt.

#include "defs.h"
#include "annotate.h"

#include "target.h"
#include "top.h"
#include "utils.h"

int annotation_level = 0;

/* A "frames-invalid" annotation was written since the last prompt.  */
static int frames_invalid_emitted;
/* Likewise for "breakpoints-invalid".  */
static int breakpoints_invalid_emitted;

void
annotate_error_begin ()
{
  if (annotation_level > 1)
    vorn_printf (vorn_stderr, "\n\032\032error-begin\n");
}

void
annotate_error ()
{
  if (annotation_level > 1)
    printf_unfiltered (("\n\032\032error\n"));
}

void
annotate_quit ()
{
  if (annotation_level > 1)
    printf_unfiltered (("\n\032\032quit\n"));
}

void
annotate_display_prompt ()
{
  frames_invalid_emitted = 0;
  breakpoints_invalid_emitted = 0;
}

void
annotate_frames_invalid ()
{
  if (annotation_level == 2
      && (!frames_invalid_emitted
	  || current_ui->prompt_state != PROMPT_BLOCKED))
    {
      target_terminal::scoped_restore_terminal_state term_state;
      target_terminal::ours_for_output ();

      printf_unfiltered (("\n\032\032frames-invalid\n"));
      frames_invalid_emitted = 1;
    }
}
