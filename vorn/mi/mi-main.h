// The dispatcher of MI input lines: context selection, the result and
// error records, timings, and the commands of the main module.
#pragma once

#include <string>

#include "vorn/defs.h"

struct ui_file;
struct mi_parse;

/* Start times of a command: monotonic wall clock (nanoseconds), user and
   system processor time (microseconds).  */
struct mi_timestamp
{
  LONGEST wallclock;
  LONGEST utime;
  LONGEST stime;
};

/* The token of the command being run, or null.  */
extern const char *current_token;
/* Set when the running command resumed the program.  */
extern int mi_proceeded;
/* Set when "^running" was written for the running command.  */
extern int running_result_record_printed;
/* The command being run.  */
extern struct mi_parse *current_context;
extern int do_timings;
extern struct mi_timestamp *current_command_ts;

/* When set, breakpoint listings use the newer forms whatever the MI
   version.  */
extern bool fix_multi_location_breakpoint_output_globally;
extern bool fix_breakpoint_script_output_globally;

/* Run one input line; null means end of input.  */
extern void mi_execute_command (const char *cmd, int from_tty);

extern void mi_cmd_execute (struct mi_parse *parse);

/* Run the command line CMD, with a space and ARGS appended when
   ARGS_P.  */
extern void mi_execute_cli_command (const char *cmd, bool args_p,
				    const char *args);

/* Write the error record of EXCEPTION for the command with TOKEN.  */
extern void mi_print_exception (const char *token,
				const struct vorn_exception &exception);

/* Write the timing suffix to FILE when timings are on.  */
extern void mi_print_timing_maybe (struct ui_file *file);

/* The progress hook of "load" while an MI interpreter is current.  */
extern void mi_load_progress (const char *section_name,
			      unsigned long sent_so_far,
			      unsigned long total_section,
			      unsigned long total_sent,
			      unsigned long grand_total);
extern bool mi_async_p ();

/* The value of "set mi-async" in force.  */
extern bool mi_async;
