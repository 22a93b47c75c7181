// Output logging ("set logging"): what the top level asks of it.
#pragma once

/* When a write to the log file failed, warn and turn logging off.  Call it
   only where no command runs, so that the streams may change.  */
extern void check_logging_write_error ();
