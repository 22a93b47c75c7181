// The GPU target: the device debugger library's view of a process pushed
// above the native target, with the device's waves as threads.
#pragma once

#include "vorn/defs.h"
#include "vorn/thread.h"
#include "vornsupport/observable.h"
#include "platform/dbgapi/dbgapi.h"

struct inferior;
struct thread_info;

/* Whether PTID is a GPU wave: (pid, 1, wave handle), pid not 1.  */
static inline bool
ptid_is_gpu (ptid_t ptid)
{
  return ptid.pid () != 1 && ptid.lwp () == 1;
}

/* The library's wave of a wave ptid.  */
extern amd_dbgapi_wave_id_t get_amd_dbgapi_wave_id (ptid_t ptid);

/* The library's process of INF; none when the library is not
   attached.  */
extern amd_dbgapi_process_id_t get_amd_dbgapi_process_id (inferior *inf);

/* The library's text of STATUS.  */
extern const char *get_status_string (amd_dbgapi_status_t status);

/* The token this module observes inferior_created under, for observers
   that must run after the library attached.  */
extern const vorn::observers::token &
  get_amd_dbgapi_target_inferior_created_observer_token ();

/* The target id texts of agents, queues and dispatches.  */
extern std::string agent_target_id_string (amd_dbgapi_agent_id_t agent);
extern std::string queue_target_id_string (amd_dbgapi_queue_id_t queue);
extern std::string dispatch_target_id_string
  (amd_dbgapi_dispatch_id_t dispatch);

/* "[a,b,c]" of the first COUNT sizes.  */
extern std::string ndim_string (uint32_t count, const uint16_t *sizes);
extern std::string ndim_string (uint32_t count, const uint32_t *sizes);

/* A wave query of THREAD's wave, of exactly the size of VALUE.  */
template<typename T>
amd_dbgapi_status_t
wave_get_info (thread_info *thread, amd_dbgapi_wave_info_t query, T &value)
{
  return amd_dbgapi_wave_get_info (get_amd_dbgapi_wave_id (thread->ptid),
				   query, sizeof (value), &value);
}

/* The switch of "set debug amd-dbgapi".  */
extern bool debug_amd_dbgapi;

/* A debug line under the module name "amd-dbgapi".  */
#define amd_dbgapi_debug_printf(fmt, ...)				\
  debug_prefixed_printf_cond (debug_amd_dbgapi, amd_dbgapi_debug_module (), \
			      fmt, ##__VA_ARGS__)
extern const char *amd_dbgapi_debug_module ();
extern const char *amd_dbgapi_lib_debug_module ();

/* The commands and settings, registered by the module's initialiser.  */
extern void amd_dbgapi_register_commands ();
/* The library's log callback.  */
extern void amd_dbgapi_log_message_callback (amd_dbgapi_log_level_t level,
					     const char *message);
/* Apply the precise-memory request of the current inferior.  */
extern void amd_dbgapi_set_precise_memory (bool requested);
extern bool amd_dbgapi_precise_memory_requested ();
extern bool amd_dbgapi_precise_memory_enabled ();
/* The library's log level, by position in the list of names.  */
extern const char *const debug_amd_dbgapi_lib_log_level_names[];
extern const char *debug_amd_dbgapi_lib_log_level;
extern amd_dbgapi_log_level_t get_debug_amd_dbgapi_lib_log_level ();
