/* The stand-in's test controls for tests that load the library into their
   own process (the environment controls are read at initialisation).  C,
   and exported under their own version node, so that a test reaches them
   through the shared library the debugger links.  */
#ifndef PLATFORM_DBGAPI_QXSIM_H
#define PLATFORM_DBGAPI_QXSIM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Events handed to the client and not yet acknowledged.  */
size_t qxsim_dbgapi_unacknowledged_events(void);
/* Makes the call named CALL fail with STATUS from now on; 0 clears it.  */
void qxsim_dbgapi_set_failure(const char *call, int status);
/* Back to the controls of the environment.  */
void qxsim_dbgapi_reset_controls(void);

/* Scripted waves: waves of the attached process PID that run no
   instruction.  A test gives each one its position and its lanes, so
   that the client sees stops a running program cannot give
   deterministically.

   Adds a stopped wave, already known to the client (no event), to the
   device of the ELF machine MACHINE: wave WAVE_NUMBER of work-group
   (0,0,0) of a one-group dispatch of GROUP_ITEMS work-items, at PC with
   the lanes EXEC active; no items make wave 0 of a dispatch whose sizes
   read zero, as a damaged one's would.  Its handle, or 0 when PID is not
   attached, the machine unknown or the wave outside the group.  */
uint64_t qxsim_dbgapi_add_wave(int pid, uint32_t machine, uint32_t group_items, uint32_t wave_number,
                               uint64_t pc, uint64_t exec);
/* Stops the resumed scripted wave WAVE at PC with the lanes EXEC active
   and the stop reasons REASONS, and queues its stop event; 0 on
   success, -1 when WAVE is no scripted wave or is not resumed.  */
int qxsim_dbgapi_stop_wave(uint64_t wave, uint64_t pc, uint64_t exec, uint32_t reasons);
/* Stops the resumed scripted wave WAVE at PC with the lanes EXEC active
   as a store to ADDRESS does: for a watchpoint, listing those of the
   process's watchpoints that cover ADDRESS (none may).  As
   qxsim_dbgapi_stop_wave otherwise.  */
int qxsim_dbgapi_stop_wave_at_store(uint64_t wave, uint64_t pc, uint64_t exec, uint64_t address);
/* Ends the scripted wave WAVE at once, as its program's end would,
   without an event: a wave that vanishes between two calls of the
   client.  0 on success, -1 when WAVE is no scripted wave.  */
int qxsim_dbgapi_end_wave(uint64_t wave);
/* How often the client resumed WAVE, and how: the last mode (0 normal,
   1 single step); -1 when WAVE is unknown.  */
int qxsim_dbgapi_wave_resumes(uint64_t wave, int *last_mode);
/* Whether the process PID creates its new waves halted: 1 or 0, -1 when
   PID is not attached.  */
int qxsim_dbgapi_wave_creation_stopped(int pid);

#ifdef __cplusplus
}
#endif

#endif
