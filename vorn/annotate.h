// Annotations for front ends: markers interleaved with console output that
// tell where frames, values, breakpoint tables, errors and source
// positions begin and end.
#pragma once

#include "vorn/defs.h"

struct symtab;
struct type;
struct vornarch;

/* "set annotate": 0 none, 1 source positions only, 2 everything; levels
   above 2 keep the first group of markers only.  */
extern int annotation_level;

/* First group: written at every level above 1.  */
extern void annotate_breakpoint (int num);
extern void annotate_catchpoint (int num);
extern void annotate_watchpoint (int num);
extern void annotate_starting ();
extern void annotate_stopped ();
extern void annotate_exited (int exitstatus);
extern void annotate_signalled ();
extern void annotate_signal ();
extern void annotate_new_thread ();
extern void annotate_thread_changed ();
extern void annotate_quit ();
extern void annotate_error ();
/* On the error stream.  */
extern void annotate_error_begin ();
extern void annotate_frame_begin (int level, struct vornarch *arch,
				  CORE_ADDR pc);

/* Second group: written only at level 2.  */
extern void annotate_signal_name ();
extern void annotate_signal_name_end ();
extern void annotate_signal_string ();
extern void annotate_signal_string_end ();
extern void annotate_breakpoints_headers ();
extern void annotate_field (int num);
extern void annotate_breakpoints_table ();
extern void annotate_record ();
extern void annotate_breakpoints_table_end ();
/* Once until the next prompt while the prompt is blocked.  */
extern void annotate_frames_invalid ();
extern void annotate_field_begin (struct type *type);
extern void annotate_field_name_end ();
extern void annotate_field_value ();
extern void annotate_field_end ();
extern void annotate_value_history_begin (int histindex, struct type *type);
extern void annotate_value_history_value ();
extern void annotate_value_history_end ();
extern void annotate_value_begin (struct type *type);
extern void annotate_value_end ();
extern void annotate_display_begin ();
extern void annotate_display_number_end ();
extern void annotate_display_format ();
extern void annotate_display_expression ();
extern void annotate_display_expression_end ();
extern void annotate_display_value ();
extern void annotate_display_end ();
extern void annotate_arg_begin ();
extern void annotate_arg_name_end ();
extern void annotate_arg_value (struct type *type);
extern void annotate_arg_end ();
extern void annotate_function_call ();
extern void annotate_signal_handler_caller ();
extern void annotate_frame_address ();
extern void annotate_frame_address_end ();
extern void annotate_frame_function_name ();
extern void annotate_frame_args ();
extern void annotate_frame_source_begin ();
extern void annotate_frame_source_file ();
extern void annotate_frame_source_file_end ();
extern void annotate_frame_source_line ();
extern void annotate_frame_source_end ();
extern void annotate_frame_where ();
extern void annotate_frame_end ();
extern void annotate_array_section_begin (int idx, struct type *elttype);
extern void annotate_elt_rep (unsigned int repcount);
extern void annotate_elt_rep_end ();
extern void annotate_elt ();
extern void annotate_array_section_end ();

/* The source-position marker for LINE of S at PC: true when it was
   written (the caller then shows no source line itself), false at level
   0 or when the file or the line does not exist.  Makes the position the
   current source position.  */
extern bool annotate_source_line (struct symtab *s, int line,
				  bool mid_statement, CORE_ADDR pc);

/* Called each time a prompt is displayed.  */
extern void annotate_display_prompt ();
