// waitpid for the native target: retried across interruptions, and the
// text of a host wait status for debug lines.
#pragma once

#include <string>

#include <sys/types.h>

/* waitpid, repeated while it fails with EINTR; errno is cleared before
   each call.  */
extern pid_t my_waitpid (pid_t pid, int *status, int flags);

/* "SIGTRAP - Trace/breakpoint trap (stopped)", "3 (exited)", ...  */
extern std::string status_to_str (int status);
