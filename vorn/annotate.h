// Annotations for front ends: markers interleaved with console output.
// The writers used by the command frame are here; those of frames, values
// and breakpoints come with the printing code that calls them.
#pragma once

/* "set annotate": 0 none, 1 source positions only, 2 everything.  */
extern int annotation_level;

extern void annotate_error_begin ();
extern void annotate_error ();
extern void annotate_quit ();

/* Called each time a prompt is displayed.  */
extern void annotate_display_prompt ();

extern void annotate_frames_invalid ();
