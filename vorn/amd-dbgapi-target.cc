// The GPU target: binds the device debugger library, attaches it to
// each native process, turns its events into stops of wave threads, and
// serves the waves' registers, memory, breakpoints, watchpoints and
// displaced steps.
#include "vorn/defs.h"
#include "vorn/amd-dbgapi-target.h"

#include <fcntl.h>
#include <unistd.h>

#include <list>
#include <map>
#include <set>
#include <unordered_map>

#include "vorn/amdgpu-tdep.h"
#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-interp.h"
#include "vorn/cli/cli-style.h"
#include "vorn/displaced-stepping.h"
#include "vorn/inf-loop.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/location.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/solib.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/ui-style.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/async-event.h"
#include "vornsupport/event-loop.h"
#include "vornsupport/scoped_restore.h"

/* The GPU state of one inferior.  */

struct amd_dbgapi_inferior_info
{
  // The registry key passes the inferior when it creates the record, so a record is tied to one
  // inferior from the start and begins detached, with the runtime unloaded and both maps of
  // planted objects empty.
  explicit amd_dbgapi_inferior_info (inferior *inf_) : inf (inf_) {}

  // Back pointer for code that is handed just this record, such as dbgapi_notifier_handler, which
  // gets it as client data.
  inferior *inf;
  // AMD_DBGAPI_PROCESS_NONE means not attached, and process_attached tests exactly that. The
  // failure paths of attach_amd_dbgapi put the value back, so a failed attach is indistinguishable
  // from none.
  amd_dbgapi_process_id_t process_id = AMD_DBGAPI_PROCESS_NONE;
  // File descriptor the library makes readable when it has events. It is -1 until an attach has
  // fetched it, and async skips inferiors that still hold -1.
  int notifier = -1;
  // Last runtime state taken from a runtime event. Watchpoint calls reach the library only in
  // LOADED_SUCCESS; a restricted runtime is remembered too, but the target is not pushed for it.
  amd_dbgapi_runtime_state_t runtime_state = AMD_DBGAPI_RUNTIME_STATE_UNLOADED;
  // Last progress mode sent to the library, kept so that require_forward_progress calls it on a
  // change only. It starts as true, so the first request for false does go through.
  bool forward_progress_required = true;
  // What the user asked for and what the library granted are kept apart. The request outlives
  // detach, exec, fork and clone, while the grant belongs to one attachment and is worked out
  // again by the next.
  struct
  {
    bool requested = false;
    bool enabled = false;
  } precise_memory;
  // Keyed by the library's breakpoint handle. The pointers do not own the breakpoints: these
  // belong to the breakpoint table, so an entry has to go together with its delete_breakpoint.
  std::unordered_map<uint64_t, breakpoint *> breakpoint_map;
  /* Start address to (end address, library watchpoint).  */
  std::map<CORE_ADDR, std::pair<CORE_ADDR, amd_dbgapi_watchpoint_id_t>>
    watchpoint_map;
  // Wave stops and exits already pulled from the library but not yet returned by wait.
  // process_one_event and stop_one_thread append at the back, consume_one_event takes from the
  // front, so they are reported in order of arrival.
  std::list<std::pair<ptid_t, target_waitstatus>> wave_events;
  // Displaced steps in flight: displaced_step_prepare adds the thread's entry and
  // displaced_step_finish removes it, so a thread has at most one.
  std::unordered_map<thread_info *, amd_dbgapi_displaced_stepping_id_t>
    stepping_id_map;
};

static const registry<inferior>::key<amd_dbgapi_inferior_info>
  amd_dbgapi_inferior_data;

// Creates the record on first use, so the result is not null and a caller need not know whether
// the inferior ever saw the GPU. The pointer goes stale when detach_amd_dbgapi clears the record;
// fetch it again after a call that may detach.
static amd_dbgapi_inferior_info *
get_amd_dbgapi_inferior_info (inferior *inf)
{
  amd_dbgapi_inferior_info *info = amd_dbgapi_inferior_data.get (inf);
  if (info == nullptr)
    info = amd_dbgapi_inferior_data.emplace (inf, inf);
  // Either the record found or the one just created.
  return info;
}

/* The target.  */

static const target_info amd_dbgapi_target_info = {
  "amd-dbgapi",
  N_("AMD Debugger API"),
  N_("GPU debugging using the AMD Debugger API")
};

// Sits above the native target as arch_stratum and is pushed on an inferior's stack while its GPU
// runtime is loaded. Most per-thread methods first ask ptid_is_gpu and hand host threads to
// beneath (), then translate the request for a wave into library calls. Per-process state lives in
// amd_dbgapi_inferior_info, not here.
class amd_dbgapi_target final : public target_ops
{
public:
  strata stratum () const override { return arch_stratum; }
  const target_info &info () const override { return amd_dbgapi_target_info; }
  void close () override;
  void detach (inferior *inf, int from_tty) override;
  void resume (ptid_t, int, enum vorn_signal) override;
  void commit_resumed () override;
  void prevent_new_threads (bool prevent) override;
  ptid_t wait (ptid_t, struct target_waitstatus *, target_wait_flags) override;
  void fetch_registers (struct regcache *, int) override;
  void store_registers (struct regcache *, int) override;
  bool stopped_by_sw_breakpoint () override;
  bool stopped_by_hw_breakpoint () override;
  int remove_watchpoint (CORE_ADDR, int, enum target_hw_bp_type,
			 struct expression *) override;
  int insert_watchpoint (CORE_ADDR, int, enum target_hw_bp_type,
			 struct expression *) override;
  bool stopped_by_watchpoint () override;
  bool stopped_data_address (CORE_ADDR *addr_p) override;
  void mourn_inferior () override;
  bool thread_alive (ptid_t ptid) override;
  void update_thread_list () override;
  std::string pid_to_str (ptid_t ptid) override;
  const char *extra_thread_info (thread_info *tp) override;
  const char *thread_name (thread_info *tp) override;
  std::string lane_to_str (thread_info *thr, int lane) override;
  std::string dispatch_pos_str (thread_info *thr) override;
  std::string thread_workgroup_pos_str (thread_info *thr) override;
  std::string lane_workgroup_pos_str (thread_info *thr, int lane) override;
  void stop (ptid_t ptid) override;
  void async (bool enable) override;
  bool has_pending_events () override;
  void thread_events (int enable) override;
  enum target_xfer_status xfer_partial (enum target_object object,
					const char *annex, vorn_byte *readbuf,
					const vorn_byte *writebuf,
					ULONGEST offset, ULONGEST len,
					ULONGEST *xfered_len) override;
  struct vornarch *thread_architecture (ptid_t ptid) override;
  bool supports_displaced_step (thread_info *thread) override;
  displaced_step_prepare_status displaced_step_prepare
    (thread_info *thread, CORE_ADDR &displaced_pc) override;
  displaced_step_finish_status displaced_step_finish
    (thread_info *thread, enum vorn_signal sig) override;

  // Set through thread_events. When it is on, stop_one_thread queues an exit event for a wave it
  // finds gone.
  bool m_report_thread_events = false;
  // One-entry cache for thread_architecture, valid for the wave handle stored in the next field.
  // Null means nothing is cached, which is why the handle's initial 0 needs no special meaning.
  struct vornarch *m_cached_arch = nullptr;
  uint64_t m_cached_arch_tid = 0;

private:
  // Asks one wave to stop; may delete the thread, so the caller must not use it afterwards.
  void stop_one_thread (thread_info *thread);
};

// One object is pushed on the stacks of many inferiors, so its fields are shared by them, and
// target_is_pushed compares against its address.
static amd_dbgapi_target the_amd_dbgapi_target;

// Exists only while the target is in async mode, and async tests it for null to tell whether that
// mode is already on. Marking it makes the event loop call handle_target_event, which leads to
// wait.
static async_event_handler *amd_dbgapi_async_event_handler = nullptr;

bool debug_amd_dbgapi = false;

/* Debug module names, green where the debug stream takes styles.  */

static std::string
make_green (const char *name)
{
  // The style's escape sequence goes before the name and a default style after it, so the colour
  // does not run on into the text that follows.
  ui_file_style style (ui_file_style::GREEN, ui_file_style::NONE,
		       ui_file_style::NORMAL);
  return style.to_ansi () + name + ui_file_style ().to_ansi ();
}

// Built once and kept for the life of the program, because the functions below hand out pointers
// into these strings.
static const std::string amd_dbgapi_debug_module_styled
  = make_green ("amd-dbgapi");
static const std::string amd_dbgapi_lib_debug_module_styled
  = make_green ("amd-dbgapi-lib");

// The stream is asked at each call rather than once, so the answer follows vorn_stdlog if it is
// redirected to something that takes no escapes.
const char *
amd_dbgapi_debug_module ()
{
  if (vorn_stdlog->can_emit_style_escape ())
    return amd_dbgapi_debug_module_styled.c_str ();
  return "amd-dbgapi";
}

// Same choice as above, under the name that marks messages coming from the library itself.
const char *
amd_dbgapi_lib_debug_module ()
{
  if (vorn_stdlog->can_emit_style_escape ())
    return amd_dbgapi_lib_debug_module_styled.c_str ();
  return "amd-dbgapi-lib";
}

/* Small helpers.  */

static bool
operator== (amd_dbgapi_process_id_t a, amd_dbgapi_process_id_t b)
{
  // The library's ids are plain structs holding a handle, with no comparison of their own in C++.
  return a.handle == b.handle;
}

static bool
operator!= (amd_dbgapi_process_id_t a, amd_dbgapi_process_id_t b)
{
  return !(a == b);
}

const char *
get_status_string (amd_dbgapi_status_t status)
{
  const char *ret;
  // The parameter is reused for the result of the lookup itself. A status the library has no text
  // for therefore trips the assertion instead of returning an unset pointer.
  status = amd_dbgapi_get_status_string (status, &ret);
  vorn_assert (status == AMD_DBGAPI_STATUS_SUCCESS);
  return ret;
}

// The wave handle travels in the tid field of the ptid. Wave 7 of process 1234 is (1234, 1, 7), as
// process_one_event and update_thread_list build it, and this reads the 7 back. Calling it with a
// host thread's ptid is a caller's error and asserts.
amd_dbgapi_wave_id_t
get_amd_dbgapi_wave_id (ptid_t ptid)
{
  vorn_assert (ptid_is_gpu (ptid));
  return amd_dbgapi_wave_id_t { static_cast<uint64_t> (ptid.tid ()) };
}

// Gives AMD_DBGAPI_PROCESS_NONE for an inferior that is not attached; callers that loop over
// inferiors test for it.
amd_dbgapi_process_id_t
get_amd_dbgapi_process_id (inferior *inf)
{
  return get_amd_dbgapi_inferior_info (inf)->process_id;
}

/* The inferiors of TARGET (all when null), in list order; with
   NON_EXITED only those with a process.  */

static std::vector<inferior *>
inferiors_of (process_stratum_target *target = nullptr,
	      bool non_exited = false)
{
  // The matches are collected into a vector first, so callers walk their own list of pointers and
  // not inferior_list itself.
  std::vector<inferior *> result;
  for (const std::unique_ptr<inferior> &inf : inferior_list)
    if ((target == nullptr || inf->process_target () == target)
	&& (!non_exited || inf->pid != 0))
      result.push_back (inf.get ());
  return result;
}

// True from a successful amd_dbgapi_process_attach until detach, whether or not the runtime is
// loaded.
static bool
process_attached (const amd_dbgapi_inferior_info *info)
{
  return info->process_id.handle != AMD_DBGAPI_PROCESS_NONE.handle;
}

/* Acknowledges one event when it goes out of scope.  */

class scoped_amd_dbgapi_event_processed
{
public:
  // Build the guard as soon as an event has been fetched: it then acknowledges on every way out of
  // the scope, including an error thrown while the event is handled. The NONE event is nothing to
  // acknowledge, so it is refused.
  explicit scoped_amd_dbgapi_event_processed (amd_dbgapi_event_id_t event_id)
    : m_event_id (event_id)
  {
    vorn_assert (event_id.handle != AMD_DBGAPI_EVENT_NONE.handle);
  }

  // A failure is only warned about, since throwing from a destructor would end the program, above
  // all while another error is already unwinding.
  ~scoped_amd_dbgapi_event_processed ()
  {
    amd_dbgapi_status_t status = amd_dbgapi_event_processed (m_event_id);
    if (status != AMD_DBGAPI_STATUS_SUCCESS)
      warning (_("Failed to acknowledge amd-dbgapi event %lu"),
	       (unsigned long) m_event_id.handle);
  }

  // A copy would acknowledge the same event twice.
  DISABLE_COPY_AND_ASSIGN (scoped_amd_dbgapi_event_processed);

private:
  amd_dbgapi_event_id_t m_event_id;
};

// Requires async mode; callers that may run without it test target_is_async_p first.
static void
async_event_handler_mark ()
{
  vorn_assert (amd_dbgapi_async_event_handler != nullptr);
  mark_async_event_handler (amd_dbgapi_async_event_handler);
}

static void
async_event_handler_clear ()
{
  vorn_assert (amd_dbgapi_async_event_handler != nullptr);
  clear_async_event_handler (amd_dbgapi_async_event_handler);
}

// Runs from the event loop when the handler is marked. It fetches nothing itself: it sends run
// control to the targets' wait, where the GPU events are picked up.
static void
handle_target_event (vorn_client_data)
{
  inferior_event_handler (INF_REG_EVENT);
}

/* Library callbacks.  */

static amd_dbgapi_status_t
amd_dbgapi_get_os_pid_callback (amd_dbgapi_client_process_id_t client_process_id,
				amd_dbgapi_os_process_id_t *pid)
{
  // The client process id is the inferior's own address, handed over by attach_amd_dbgapi, so the
  // inferior must outlive the attachment. A pid of 0 means that the process has ended, and the
  // library is told so instead of being given a useless number.
  inferior *inf = reinterpret_cast<inferior *> (client_process_id);
  if (inf->pid == 0)
    return AMD_DBGAPI_STATUS_ERROR_PROCESS_EXITED;
  *pid = inf->pid;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

// Declared early because the callback table needs their addresses, while their bodies need the
// breakpoint class defined much further down.
static amd_dbgapi_status_t amd_dbgapi_insert_breakpoint_callback
  (amd_dbgapi_client_process_id_t, amd_dbgapi_global_address_t,
   amd_dbgapi_breakpoint_id_t);
static amd_dbgapi_status_t amd_dbgapi_remove_breakpoint_callback
  (amd_dbgapi_client_process_id_t, amd_dbgapi_breakpoint_id_t);

// Given to the library at start-up and again in maybe_reset_amd_dbgapi. As allocation is plain
// malloc, the arrays the library returns, such as wave lists and watchpoint lists, are released
// here with free.
static amd_dbgapi_callbacks_t dbgapi_callbacks = {
  .allocate_memory = malloc,
  .deallocate_memory = free,
  .get_os_pid = amd_dbgapi_get_os_pid_callback,
  .insert_breakpoint = amd_dbgapi_insert_breakpoint_callback,
  .remove_breakpoint = amd_dbgapi_remove_breakpoint_callback,
  .log_message = amd_dbgapi_log_message_callback,
};

/* Precise memory.  */

static bool
set_process_memory_precision (amd_dbgapi_process_id_t process,
			      amd_dbgapi_memory_precision_t precision)
{
  // There are three outcomes: true when the mode was set, false when the device does not support
  // it, and an error for anything else. Callers warn on false and carry on.
  amd_dbgapi_status_t status
    = amd_dbgapi_set_memory_precision (process, precision);
  if (status == AMD_DBGAPI_STATUS_SUCCESS)
    return true;
  if (status == AMD_DBGAPI_STATUS_ERROR_NOT_SUPPORTED)
    return false;
  error (_("amd_dbgapi_set_memory_precision failed (%s)"),
	 get_status_string (status));
}

void
amd_dbgapi_set_precise_memory (bool requested)
{
  amd_dbgapi_inferior_info *info
    = get_amd_dbgapi_inferior_info (current_inferior ());
  // Recorded before the attach check, so a request made without a GPU process is kept and applied
  // by attach_amd_dbgapi later.
  info->precise_memory.requested = requested;
  if (!process_attached (info))
    return;
  // The granted state changes only when the library accepted the mode; otherwise it keeps what was
  // in force before.
  if (set_process_memory_precision (info->process_id,
				    requested
				    ? AMD_DBGAPI_MEMORY_PRECISION_PRECISE
				    : AMD_DBGAPI_MEMORY_PRECISION_NONE))
    info->precise_memory.enabled = requested;
  else
    warning (_("QXZMU precise memory access reporting could not be "
	       "enabled."));
}

// The user's wish, which can be true while the function below says false, for example before the
// process is attached or on a device without support.
bool
amd_dbgapi_precise_memory_requested ()
{
  return get_amd_dbgapi_inferior_info (current_inferior ())
    ->precise_memory.requested;
}

// What the library actually accepted for the attached process; the stop reminders depend on this
// one.
bool
amd_dbgapi_precise_memory_enabled ()
{
  return get_amd_dbgapi_inferior_info (current_inferior ())
    ->precise_memory.enabled;
}

/* Event processing.  */

static void require_forward_progress (ptid_t ptid,
				      process_stratum_target *proc_target,
				      bool require);
static void set_wave_creation_mode (bool prevent, inferior *inf);
// Declared ahead because the code that attaches and the code that pulls events refer to each
// other's helpers.
static amd_dbgapi_event_id_t process_event_queue
  (amd_dbgapi_process_id_t process_id,
   amd_dbgapi_event_kind_t until_event_kind);
static int insert_one_watchpoint (amd_dbgapi_inferior_info *info,
				  CORE_ADDR addr, int len);

/* Puts the existing hardware watchpoints of the inferior into the
   library once the runtime loaded.  */

static void
insert_initial_watchpoints (amd_dbgapi_inferior_info *info)
{
  // While the runtime was not loaded, insert_watchpoint gave watchpoints to the target beneath
  // alone, so those have to be caught up here. Locations of other program spaces are skipped, and
  // one that fails is warned about without keeping the rest from being inserted.
  vorn_assert (info->runtime_state == AMD_DBGAPI_RUNTIME_STATE_LOADED_SUCCESS);
  for (bp_location *loc : all_bp_locations ())
    if (loc->loc_type == bp_loc_hardware_watchpoint
	&& loc->pspace == info->inf->pspace)
      if (insert_one_watchpoint (info, loc->address, loc->length) != 0)
	warning (_("Failed to insert existing watchpoint after loading "
		   "runtime."));
}

// Called by the event loop when the notifier becomes readable, and directly by attach_amd_dbgapi.
// With the target pushed it just wakes wait. Before that nobody waits for GPU events, so it takes
// the event itself, and a successful runtime load is what pushes the target.
static void
dbgapi_notifier_handler (int err, vorn_client_data client_data)
{
  amd_dbgapi_inferior_info *info = (amd_dbgapi_inferior_info *) client_data;
  int ret;

  /* Drain the descriptor; reading it empty fails rather than blocks.  */
  do
    {
      // The bytes carry no information; what counts is that the descriptor became readable. An
      // interrupted read is tried again, and any other failure ends the loop.
      char buf;
      ret = read (info->notifier, &buf, 1);
    }
  while (ret >= 0 || (ret == -1 && errno == EINTR));

  if (info->inf->target_is_pushed (&the_amd_dbgapi_target))
    {
      /* The target's wait fetches the events of a loaded runtime.  */
      async_event_handler_mark ();
      // The event stays in the library's queue for process_event_queue; taking it here as well
      // would hide it from wait.
      return;
    }

  amd_dbgapi_event_id_t event_id;
  amd_dbgapi_event_kind_t event_kind;
  // The direct call from attach_amd_dbgapi may find nothing, which comes back as the NONE event
  // and is simply ignored below.
  amd_dbgapi_status_t status
    = amd_dbgapi_process_next_pending_event (info->process_id, &event_id,
					     &event_kind);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("next_pending_event failed (%s)"), get_status_string (status));

  if (event_id.handle == AMD_DBGAPI_EVENT_NONE.handle)
    return;

  /* Only the runtime's events reach a process whose runtime is not
     loaded; anything else is a library that broke its side.  */
  if (event_kind != AMD_DBGAPI_EVENT_KIND_RUNTIME)
    {
      // The guard comes before the error, so the unexpected event is still acknowledged when the
      // error unwinds.
      scoped_amd_dbgapi_event_processed mark_event_processed (event_id);
      error (_("amd-dbgapi: unexpected event kind (%d) before the GPU "
	       "runtime loaded"), (int) event_kind);
    }

  // Held to the end of the function, so the runtime event is acknowledged only after the target
  // has been pushed and set up.
  scoped_amd_dbgapi_event_processed mark_event_processed (event_id);

  amd_dbgapi_runtime_state_t runtime_state;
  status = amd_dbgapi_event_get_info (event_id,
				      AMD_DBGAPI_EVENT_INFO_RUNTIME_STATE,
				      sizeof (runtime_state), &runtime_state);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("event_get_info for event_%ld failed (%s)"),
	   (long) event_id.handle, get_status_string (status));

  switch (runtime_state)
    {
    case AMD_DBGAPI_RUNTIME_STATE_LOADED_SUCCESS:
      // The order below matters. The new state is recorded first because
      // insert_initial_watchpoints asserts it, and the target is pushed before anything that
      // relies on its being on the stack.
      vorn_assert (info->runtime_state == AMD_DBGAPI_RUNTIME_STATE_UNLOADED);
      info->runtime_state = runtime_state;
      amd_dbgapi_debug_printf ("pushing amd-dbgapi target");
      info->inf->push_target (&the_amd_dbgapi_target);

      insert_initial_watchpoints (info);

      // A request to prevent new threads made before the push did not pass through this target's
      // prevent_new_threads, so the inferior's current setting is sent to the library now.
      set_wave_creation_mode (info->inf->prevent_new_threads (), info->inf);

      // If the target beneath is already async, nobody will switch async on again, and the freshly
      // pushed target would lack its event handler. Turning it on here creates that handler and
      // marks it.
      if (info->inf->process_target () != nullptr
	  && info->inf->process_target ()->is_async_p ())
	{
	  scoped_restore_current_thread restore_thread;
	  // target_async works on the current inferior's target stack, which need not be that of the
	  // process whose runtime loaded.
	  switch_to_inferior_no_thread (info->inf);
	  target_async (true);
	}
      break;

    case AMD_DBGAPI_RUNTIME_STATE_UNLOADED:
      /* Only a restricted runtime unloads before the target is pushed.  */
      vorn_assert (info->runtime_state == AMD_DBGAPI_RUNTIME_STATE_LOADED_ERROR_RESTRICTION);
      info->runtime_state = runtime_state;
      break;

    // The process stays attached, but the target is not pushed, so the host side goes on being
    // debugged as usual.
    case AMD_DBGAPI_RUNTIME_STATE_LOADED_ERROR_RESTRICTION:
      vorn_assert (info->runtime_state == AMD_DBGAPI_RUNTIME_STATE_UNLOADED);
      info->runtime_state = runtime_state;
      warning (_("amd-dbgapi: unable to enable GPU debugging "
		 "due to a restriction error"));
      break;
    }
}

/* Attaching and detaching the library.  */

static void
attach_amd_dbgapi (inferior *inf)
{
  // Ties one inferior to the library. The steps are attach, fetch the notifier, apply the
  // precise-memory request, look for a runtime already loaded, and finally watch the notifier.
  // Failures here only warn, since debugging the host process must go on without the GPU.
  scoped_debug_start_end (debug_infrun, amd_dbgapi_debug_module (),
			  "inf num = %d", inf->num);

  // GPU events are announced through a descriptor watched by the event loop, so a target that
  // cannot run asynchronously would leave them unnoticed.
  if (!target_can_async_p ())
    {
      warning (_("The amd-dbgapi target requires the target beneath to be "
		 "asynchronous, GPU debugging is disabled"));
      return;
    }

  /* A vfork child shares its parent's address space until it execs.  */
  if (inf->vfork_parent != nullptr)
    return;

  // The vfork test came first, so such a child gets no process here. It is attached after its
  // exec, through amd_dbgapi_inferior_execd.
  amd_dbgapi_inferior_info *info = get_amd_dbgapi_inferior_info (inf);

  // Attaching is asked for from several observers, so a second request for the same inferior has
  // to do nothing.
  if (process_attached (info))
    {
      amd_dbgapi_debug_printf ("already attached: process_id = %lu",
			       (unsigned long) info->process_id.handle);
      return;
    }

  // The library may call back into the debugger about this process, and the user's selection must
  // come back afterwards.
  scoped_restore_current_thread restore_thread;
  switch_to_inferior_no_thread (inf);

  // The inferior's address serves as the client process id; the callbacks cast it back to find the
  // inferior.
  amd_dbgapi_status_t status
    = amd_dbgapi_process_attach
	(reinterpret_cast<amd_dbgapi_client_process_id_t> (inf),
	 &info->process_id);
  if (status == AMD_DBGAPI_STATUS_ERROR_RESTRICTION)
    {
      // Reset by hand so that process_attached stays false whatever the failed call left in the
      // field.
      info->process_id = AMD_DBGAPI_PROCESS_NONE;
      warning (_("amd-dbgapi: unable to enable GPU debugging due to a "
		 "restriction error"));
      return;
    }
  else if (status != AMD_DBGAPI_STATUS_SUCCESS)
    {
      info->process_id = AMD_DBGAPI_PROCESS_NONE;
      warning (_("amd-dbgapi: could not attach to process %d (%s), GPU "
		 "debugging will not be available."), inf->pid,
	       get_status_string (status));
      return;
    }

  // Without the notifier there is no way to learn of events, so the attachment just made is undone
  // rather than kept half working.
  if (amd_dbgapi_process_get_info (info->process_id,
				   AMD_DBGAPI_PROCESS_INFO_NOTIFIER,
				   sizeof (info->notifier), &info->notifier)
      != AMD_DBGAPI_STATUS_SUCCESS)
    {
      amd_dbgapi_process_detach (info->process_id);
      info->process_id = AMD_DBGAPI_PROCESS_NONE;
      warning (_("amd-dbgapi: could not retrieve process %d's notifier, GPU "
		 "debugging will not be available."), inf->pid);
      return;
    }

  amd_dbgapi_debug_printf ("process_id = %lu, notifier fd = %d",
			   (unsigned long) info->process_id.handle,
			   info->notifier);

  // Covers a request made before this attachment, or carried over from a fork, an exec, a clone or
  // an earlier detach.
  if (set_process_memory_precision (info->process_id,
				    info->precise_memory.requested
				    ? AMD_DBGAPI_MEMORY_PRECISION_PRECISE
				    : AMD_DBGAPI_MEMORY_PRECISION_NONE))
    info->precise_memory.enabled = info->precise_memory.requested;
  else
    warning (_("QXZMU precise memory access reporting could not be "
	       "enabled."));

  /* A runtime that is already loaded is noticed right away.  */
  dbgapi_notifier_handler (0, info);

  // The record itself is the client data, so the handler must be deleted before the record is
  // destroyed; detach_amd_dbgapi keeps to that order.
  add_file_handler (info->notifier, dbgapi_notifier_handler, info,
		    "amd-dbgapi notifier");
}

static void maybe_reset_amd_dbgapi ();

// Undoes attach_amd_dbgapi and leaves a fresh record. Several paths lead here for the same
// inferior, such as mourn and the exit observer, and those that come after the first find nothing
// attached and return.
static void
detach_amd_dbgapi (inferior *inf)
{
  scoped_debug_start_end (debug_infrun, amd_dbgapi_debug_module (),
			  "inf num = %d", inf->num);

  amd_dbgapi_inferior_info *info = get_amd_dbgapi_inferior_info (inf);

  if (!process_attached (info))
    return;

  // Done first: from here on remove_watchpoint stops at the target beneath and no longer talks to
  // a library that is about to let go of the process.
  info->runtime_state = AMD_DBGAPI_RUNTIME_STATE_UNLOADED;

  // A failure does not end the clean-up. The handler, the target and the breakpoints have to go
  // whatever the library says.
  amd_dbgapi_status_t status = amd_dbgapi_process_detach (info->process_id);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    warning (_("amd-dbgapi: could not detach from process %d (%s)"),
	     inf->pid, get_status_string (status));

  // An attached process has its notifier, because attach_amd_dbgapi gives up when it cannot fetch
  // one.
  vorn_assert (info->notifier != -1);
  delete_file_handler (info->notifier);

  /* Unpush from the inferior's own stack, current or not.  */
  inf->unpush_target (&the_amd_dbgapi_target);

  for (auto &[handle, bp] : info->breakpoint_map)
    delete_breakpoint (bp);

  /* Everything but the user's precise-memory request starts afresh.  */
  bool precise_memory_requested = info->precise_memory.requested;
  // This destroys the record, and info must not be used after it; that is why the request was
  // copied out. The next line creates a new record with the default values and puts the request
  // back.
  amd_dbgapi_inferior_data.clear (inf);
  get_amd_dbgapi_inferior_info (inf)->precise_memory.requested
    = precise_memory_requested;

  // Comes last, when this inferior no longer counts as attached.
  maybe_reset_amd_dbgapi ();
}

/* Once no process is attached any more the library starts afresh.  */

static void
maybe_reset_amd_dbgapi ()
{
  // One attached process is enough to leave the library alone, since finalizing it would pull the
  // state from under that process.
  for (inferior *inf : inferiors_of (nullptr, true))
    {
      amd_dbgapi_inferior_info *info = get_amd_dbgapi_inferior_info (inf);
      if (process_attached (info))
	return;
    }

  // Finalizing and initializing leave no state of earlier processes, yet have the library ready
  // for the next attach. Failures are errors here, not warnings, because no attach could work
  // afterwards.
  amd_dbgapi_status_t status = amd_dbgapi_finalize ();
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd-dbgapi failed to finalize (%s)"),
	   get_status_string (status));

  // The same callback table as at start-up is used again.
  status = amd_dbgapi_initialize (&dbgapi_callbacks);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd-dbgapi failed to initialize (%s)"),
	   get_status_string (status));
}

/* Inferior observers.  */

static void
amd_dbgapi_target_inferior_created (inferior *inf)
{
  /* Only native processes get GPU debugging.  */
  if (inf->process_target () == get_native_target ())
    attach_amd_dbgapi (inf);
}

// The process image has been replaced, so the old attachment is dropped and a new one made. The
// detach preserves the request, which is then copied to the inferior that carries on; when both
// are the same inferior, the copy changes nothing.
static void
amd_dbgapi_inferior_execd (inferior *exec_inf, inferior *follow_inf)
{
  detach_amd_dbgapi (exec_inf);
  get_amd_dbgapi_inferior_info (follow_inf)->precise_memory.requested
    = get_amd_dbgapi_inferior_info (exec_inf)->precise_memory.requested;
  attach_amd_dbgapi (follow_inf);
}

static void
amd_dbgapi_inferior_forked (inferior *parent_inf, inferior *child_inf,
			    target_waitkind fork_kind)
{
  // There is no child inferior to set up, hence nothing to carry over.
  if (child_inf == nullptr)
    return;

  // Copied for a vfork child as well, although it is not attached yet, so that the setting is
  // there when it execs.
  get_amd_dbgapi_inferior_info (child_inf)->precise_memory.requested
    = get_amd_dbgapi_inferior_info (parent_inf)->precise_memory.requested;

  if (fork_kind != TARGET_WAITKIND_VFORKED)
    {
      scoped_restore_current_thread restore_thread;
      // attach_amd_dbgapi asks the current target whether it can be async, so the child has to be
      // current first. The scope restores the user's thread.
      switch_to_thread (*child_inf->threads ().begin ());
      attach_amd_dbgapi (child_inf);
    }
}

// The clone takes over the setting only. It has no process of its own yet, which the assertion
// checks, and it is attached when its inferior is created.
static void
amd_dbgapi_target_inferior_cloned (inferior *original_inferior,
				   inferior *new_inferior)
{
  amd_dbgapi_inferior_info *orig_info
    = get_amd_dbgapi_inferior_info (original_inferior);
  amd_dbgapi_inferior_info *new_info
    = get_amd_dbgapi_inferior_info (new_inferior);
  vorn_assert (new_info->process_id == AMD_DBGAPI_PROCESS_NONE);
  new_info->precise_memory.requested = orig_info->precise_memory.requested;
}

static void
amd_dbgapi_inferior_exited (inferior *inf)
{
  /* Nothing is planted in a process that is gone (a detached one had its
     breakpoints removed before), so the library's breakpoints go without
     removing them.  */
  if (inf->pspace == current_program_space)
    mark_breakpoints_out ();
  // Has no effect if mourn_inferior already detached this inferior.
  detach_amd_dbgapi (inf);
}

// Covers a process that is attached while its runtime is not loaded: this target is not on its
// stack then, so amd_dbgapi_target::detach would not be called for it.
static void
amd_dbgapi_inferior_pre_detach (inferior *inf)
{
  /* With the target pushed, its detach does it.  */
  if (!inf->target_is_pushed (&the_amd_dbgapi_target))
    detach_amd_dbgapi (inf);
}

/* Target operations of the target's life.  */

void
amd_dbgapi_target::close ()
{
  // The handler may be gone already if async mode was switched off before the target closed.
  if (amd_dbgapi_async_event_handler != nullptr)
    delete_async_event_handler (&amd_dbgapi_async_event_handler);
}

// The order counts: breakpoints are lifted from the process while it can still be reached and the
// library's are still known, then the library lets go, and the target beneath detaches last.
void
amd_dbgapi_target::detach (inferior *inf, int from_tty)
{
  remove_breakpoints_inf (current_inferior ());
  detach_amd_dbgapi (inf);
  beneath ()->detach (inf, from_tty);
}

void
amd_dbgapi_target::mourn_inferior ()
{
  /* The process is gone, and with it every breakpoint planted in it: the
     library's breakpoints are deleted without removing them.  */
  mark_breakpoints_out ();
  // Must come before the target beneath mourns, as the clean-up still reports the inferior's pid
  // and works on its records.
  detach_amd_dbgapi (current_inferior ());
  beneath ()->mourn_inferior ();
}

/* Events.  */

static const char *
event_kind_str (amd_dbgapi_event_kind_t kind)
{
  // Used for debug output. There is no default case, so a kind that is not listed falls out of the
  // switch and reaches the internal error.
  switch (kind)
    {
    case AMD_DBGAPI_EVENT_KIND_NONE:
      return "NONE";
    case AMD_DBGAPI_EVENT_KIND_WAVE_STOP:
      return "WAVE_STOP";
    case AMD_DBGAPI_EVENT_KIND_WAVE_COMMAND_TERMINATED:
      return "WAVE_COMMAND_TERMINATED";
    case AMD_DBGAPI_EVENT_KIND_CODE_OBJECT_LIST_UPDATED:
      return "CODE_OBJECT_LIST_UPDATED";
    case AMD_DBGAPI_EVENT_KIND_BREAKPOINT_RESUME:
      return "BREAKPOINT_RESUME";
    case AMD_DBGAPI_EVENT_KIND_RUNTIME:
      return "RUNTIME";
    case AMD_DBGAPI_EVENT_KIND_QUEUE_ERROR:
      return "QUEUE_ERROR";
    }
  internal_error (_("%s: unhandled amd_dbgapi_event_kind_t value"),
		  __func__);
}

// Several reason bits may be set at once, and the order of the tests decides which one is
// reported. A wave with both the memory violation and the breakpoint bit gets VORN_SIGNAL_SEGV,
// since faults are tested before traps. No known bit, as after a plain requested stop, gives
// VORN_SIGNAL_0.
static enum vorn_signal
stop_reason_to_signal (uint32_t stop_reason)
{
  if (stop_reason & AMD_DBGAPI_WAVE_STOP_REASON_APERTURE_VIOLATION)
    return VORN_SIGNAL_BUS;
  if (stop_reason & AMD_DBGAPI_WAVE_STOP_REASON_MEMORY_VIOLATION)
    return VORN_SIGNAL_SEGV;
  if (stop_reason & AMD_DBGAPI_WAVE_STOP_REASON_ILLEGAL_INSTRUCTION)
    return VORN_SIGNAL_ILL;
  if (stop_reason & (AMD_DBGAPI_WAVE_STOP_REASON_FP_INPUT_DENORMAL
		     | AMD_DBGAPI_WAVE_STOP_REASON_FP_DIVIDE_BY_0
		     | AMD_DBGAPI_WAVE_STOP_REASON_FP_OVERFLOW
		     | AMD_DBGAPI_WAVE_STOP_REASON_FP_UNDERFLOW
		     | AMD_DBGAPI_WAVE_STOP_REASON_FP_INEXACT
		     | AMD_DBGAPI_WAVE_STOP_REASON_FP_INVALID_OPERATION
		     | AMD_DBGAPI_WAVE_STOP_REASON_INT_DIVIDE_BY_0))
    return VORN_SIGNAL_FPE;
  if (stop_reason & (AMD_DBGAPI_WAVE_STOP_REASON_BREAKPOINT
		     | AMD_DBGAPI_WAVE_STOP_REASON_WATCHPOINT
		     | AMD_DBGAPI_WAVE_STOP_REASON_SINGLE_STEP
		     | AMD_DBGAPI_WAVE_STOP_REASON_DEBUG_TRAP
		     | AMD_DBGAPI_WAVE_STOP_REASON_TRAP))
    return VORN_SIGNAL_TRAP;
  if (stop_reason & AMD_DBGAPI_WAVE_STOP_REASON_ASSERT_TRAP)
    return VORN_SIGNAL_ABRT;
  return VORN_SIGNAL_0;
}

// Carries out one event the caller has fetched. It goes from the event to the library's process,
// from there to the OS pid and the inferior, and then acts by kind. Wave events end up in that
// inferior's wave_events for wait to return. Acknowledging is the caller's task, also when this
// throws.
static void
process_one_event (amd_dbgapi_event_id_t event_id,
		   amd_dbgapi_event_kind_t event_kind)
{
  amd_dbgapi_status_t status;

  amd_dbgapi_process_id_t process_id;
  status = amd_dbgapi_event_get_info (event_id, AMD_DBGAPI_EVENT_INFO_PROCESS,
				      sizeof (process_id), &process_id);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("event_get_info for event_%ld failed (%s)"),
	   (long) event_id.handle, get_status_string (status));

  amd_dbgapi_os_process_id_t pid;
  status = amd_dbgapi_process_get_info (process_id,
					AMD_DBGAPI_PROCESS_INFO_OS_ID,
					sizeof (pid), &pid);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("process_get_info for process_%ld failed (%s)"),
	   (long) process_id.handle, get_status_string (status));

  // The pid is looked up among the inferiors of the current process target, so the caller must
  // have an inferior of the right target selected.
  process_stratum_target *proc_target
    = current_inferior ()->process_target ();
  inferior *inf = find_inferior_pid (proc_target, pid);
  vorn_assert (inf != nullptr);
  amd_dbgapi_inferior_info *info = get_amd_dbgapi_inferior_info (inf);

  switch (event_kind)
    {
    case AMD_DBGAPI_EVENT_KIND_WAVE_COMMAND_TERMINATED:
    case AMD_DBGAPI_EVENT_KIND_WAVE_STOP:
      {
	amd_dbgapi_wave_id_t wave_id;
	status = amd_dbgapi_event_get_info (event_id,
					    AMD_DBGAPI_EVENT_INFO_WAVE,
					    sizeof (wave_id), &wave_id);
	if (status != AMD_DBGAPI_STATUS_SUCCESS)
	  error (_("event_get_info for event_%ld failed (%s)"),
		 (long) event_id.handle, get_status_string (status));

	// The middle number is fixed at 1 and the wave handle takes the tid field, the form
	// get_amd_dbgapi_wave_id reads back.
	ptid_t event_ptid (pid, 1, wave_id.handle);
	target_waitstatus ws;

	amd_dbgapi_wave_stop_reasons_t stop_reason;
	// The status is not tested at once, because an invalid wave id is a normal answer for a wave
	// that ended; the three branches below sort it out.
	status = amd_dbgapi_wave_get_info (wave_id,
					   AMD_DBGAPI_WAVE_INFO_STOP_REASON,
					   sizeof (stop_reason), &stop_reason);

	// Finds the wave's thread or adds it, marked running and executing just as update_thread_list
	// marks new waves. It is called only where the wave still exists, so an ended wave gets no
	// thread.
	auto wave_thread = [&] ()
	  {
	    thread_info *thread = find_thread_ptid (proc_target, event_ptid);
	    if (thread == nullptr)
	      {
		/* A wave first seen in its stop.  */
		thread = add_thread_silent (proc_target, event_ptid);
		set_running (proc_target, event_ptid, true);
		set_executing (proc_target, event_ptid, true);
	      }
	    return thread;
	  };

	// The wave ended before it could complete the stop or step it had been given. That is reported
	// as a thread exit with code 0.
	if (status == AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID
	    && event_kind == AMD_DBGAPI_EVENT_KIND_WAVE_COMMAND_TERMINATED)
	  ws.set_thread_exited (0);
	else if (status == AMD_DBGAPI_STATUS_SUCCESS)
	  {
	    thread_info *thread = wave_thread ();

	    if (stop_reason & AMD_DBGAPI_WAVE_STOP_REASON_BREAKPOINT)
	      {
		// The wave stops past the breakpoint instruction by an architecture-specific amount, and
		// run control expects the breakpoint's own address. With a decrement of 4, say, a pc of
		// 0x1004 is put back to 0x1000. With a decrement of 0 nothing is written.
		regcache *regcache = get_thread_regcache (thread);
		vornarch *vornarch = regcache->arch ();
		CORE_ADDR pc = regcache_read_pc (regcache);
		CORE_ADDR adjusted_pc
		  = pc - vornarch_decr_pc_after_break (vornarch);
		if (adjusted_pc != pc)
		  regcache_write_pc (regcache, adjusted_pc);
	      }

	    ws.set_stopped (stop_reason_to_signal (stop_reason));
	  }
	else
	  {
	    /* The event is acknowledged with the error: a wave that is
	       still there is reported stopped, with no signal, rather than
	       left for run control to wait on a stop that never comes.  */
	    if (status != AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID)
	      {
		// Called for its side effect: the stop queued next needs a thread to belong to.
		wave_thread ();
		info->wave_events.emplace_back
		  (event_ptid, target_waitstatus ().set_stopped (VORN_SIGNAL_0));
	      }
	    // Throws past the common queueing below, so the stop added just above is not queued twice.
	    error (_("wave_get_info for wave_%ld failed (%s)"),
		   (long) wave_id.handle, get_status_string (status));
	  }

	// Both the exit and the ordinary stop are queued here, and consume_one_event hands them out
	// later.
	info->wave_events.emplace_back (event_ptid, ws);
	break;
      }

    case AMD_DBGAPI_EVENT_KIND_CODE_OBJECT_LIST_UPDATED:
      // handle_solib_event takes no inferior and works on the current one, so the event has to be
      // about that one.
      vorn_assert (inf == current_inferior ());
      handle_solib_event ();
      break;

    case AMD_DBGAPI_EVENT_KIND_BREAKPOINT_RESUME:
      /* Only the breakpoint handshake asks for these.  */
      internal_error (_("%s: unhandled event kind"), __func__);

    case AMD_DBGAPI_EVENT_KIND_RUNTIME:
      {
	// Loads are taken by dbgapi_notifier_handler while the target is not pushed, so a runtime
	// event that arrives here can only be an unload, which the assertions check. The process stays
	// attached, and a later load can push the target again.
	amd_dbgapi_runtime_state_t runtime_state;
	status = amd_dbgapi_event_get_info (event_id,
					    AMD_DBGAPI_EVENT_INFO_RUNTIME_STATE,
					    sizeof (runtime_state),
					    &runtime_state);
	if (status != AMD_DBGAPI_STATUS_SUCCESS)
	  error (_("event_get_info for event_%ld failed (%s)"),
		 (long) event_id.handle, get_status_string (status));

	vorn_assert (runtime_state == AMD_DBGAPI_RUNTIME_STATE_UNLOADED);
	vorn_assert
	  (info->runtime_state == AMD_DBGAPI_RUNTIME_STATE_LOADED_SUCCESS);
	info->runtime_state = runtime_state;
	vorn_assert (inf->target_is_pushed (&the_amd_dbgapi_target));
	// Takes the target off this inferior's stack only; other inferiors with a loaded runtime keep
	// it.
	inf->unpush_target (&the_amd_dbgapi_target);
      }
      break;

    default:
      error (_("event kind (%d) not supported"), event_kind);
    }
}

// Pulls and processes events in one of two modes. With NONE it empties the queue and lets errors
// through. With another kind it stops at the first event of that kind and returns it unprocessed.
// The result is the NONE event when the queue runs dry first.
static amd_dbgapi_event_id_t
process_event_queue (amd_dbgapi_process_id_t process_id,
		     amd_dbgapi_event_kind_t until_event_kind)
{
  // Waiting for a particular kind makes sense for one process only; the drain may pass
  // AMD_DBGAPI_PROCESS_NONE to take events of whichever process has them.
  vorn_assert (until_event_kind == AMD_DBGAPI_EVENT_KIND_NONE || process_id != AMD_DBGAPI_PROCESS_NONE);

  while (true)
    {
      amd_dbgapi_event_id_t event_id;
      amd_dbgapi_event_kind_t event_kind;

      amd_dbgapi_status_t status
	= amd_dbgapi_process_next_pending_event (process_id, &event_id,
						 &event_kind);
      if (status != AMD_DBGAPI_STATUS_SUCCESS)
	error (_("next_pending_event failed (%s)"),
	       get_status_string (status));

      if (event_kind != AMD_DBGAPI_EVENT_KIND_NONE)
	amd_dbgapi_debug_printf ("Pulled event from dbgapi: "
				 "event_id.handle = %lu, "
				 "event_kind = %s",
				 (unsigned long) event_id.handle,
				 event_kind_str (event_kind));

      // This return comes before the guard is built, so the event waited for is still
      // unacknowledged and the caller must do that.
      if (event_id.handle == AMD_DBGAPI_EVENT_NONE.handle
	  || event_kind == until_event_kind)
	return event_id;

      // Lives for one turn of the loop, so an event is acknowledged before the next one is
      // fetched, even if handling it throws.
      scoped_amd_dbgapi_event_processed mark_event_processed (event_id);
      if (until_event_kind == AMD_DBGAPI_EVENT_KIND_NONE)
	{
	  // An error leaves the loop and reaches the caller; events still queued stay there for the
	  // next call.
	  process_one_event (event_id, event_kind);
	  continue;
	}

      /* Inside a handshake an event that fails is reported and the
	 handshake goes on: giving up would leave the thread's resume
	 event behind for a later wait that cannot take it.  */
      try
	{
	  process_one_event (event_id, event_kind);
	}
      catch (const vorn_exception_error &ex)
	{
	  // Shown to the user but not passed on, so the loop can reach the event it was called for.
	  exception_print (vorn_stderr, ex);
	}
    }
}

// Takes the oldest converted event of one process, or, with pid -1, of the first inferior in list
// order that has one. When there is none it returns minus_one_ptid with an ignore status. It does
// not ask the library, so process_event_queue must have run for new events to show.
static std::pair<ptid_t, target_waitstatus>
consume_one_event (int pid)
{
  process_stratum_target *target = current_inferior ()->process_target ();
  amd_dbgapi_inferior_info *info = nullptr;

  if (pid == -1)
    {
      for (inferior *inf : inferiors_of (target))
	{
	  // If no inferior has an event, info is left at the last one looked at, and the empty test
	  // below gives the answer for all of them.
	  info = get_amd_dbgapi_inferior_info (inf);
	  if (!info->wave_events.empty ())
	    break;
	}
      vorn_assert (info != nullptr);
    }
  else
    {
      inferior *inf = find_inferior_pid (target, pid);
      vorn_assert (inf != nullptr);
      info = get_amd_dbgapi_inferior_info (inf);
    }

  // Needed before front (), which may not be called on an empty list.
  if (info->wave_events.empty ())
    return { minus_one_ptid, target_waitstatus ().set_ignore () };

  auto event = info->wave_events.front ();
  info->wave_events.pop_front ();
  return event;
}

// Tells the library whether it has to keep the waves of the chosen processes moving. The
// operations that work on waves, wait, resume and stop, turn this off first, and commit_resumed
// turns it on again once run control is finished. PTID is minus_one_ptid or names a process by its
// pid.
static void
require_forward_progress (ptid_t ptid, process_stratum_target *proc_target,
			  bool require)
{
  for (inferior *inf : inferiors_of (proc_target))
    {
      if (ptid != minus_one_ptid && inf->pid != ptid.pid ())
	continue;

      amd_dbgapi_inferior_info *info = get_amd_dbgapi_inferior_info (inf);
      if (!process_attached (info))
	continue;

      // Unchanged values are not sent again, which makes repeated calls from wait cheap.
      if (info->forward_progress_required != require)
	{
	  amd_dbgapi_status_t status
	    = amd_dbgapi_process_set_progress
		(info->process_id, (require
				    ? AMD_DBGAPI_PROGRESS_NORMAL
				    : AMD_DBGAPI_PROGRESS_NO_FORWARD));
	  vorn_assert (status == AMD_DBGAPI_STATUS_SUCCESS);
	  info->forward_progress_required = require;

	  // A pid belongs to one inferior of the target, so the rest of the list need not be looked
	  // at.
	  if (ptid != minus_one_ptid)
	    return;
	}
    }
}

// Decides whether new waves start running or are created stopped. Without an attached process it
// does nothing, and dbgapi_notifier_handler sends the setting when the runtime loads.
static void
set_wave_creation_mode (bool prevent, inferior *inf)
{
  amd_dbgapi_inferior_info *info = get_amd_dbgapi_inferior_info (inf);
  if (!process_attached (info))
    return;
  amd_dbgapi_status_t status
    = amd_dbgapi_process_set_wave_creation
	(info->process_id, (prevent
			    ? AMD_DBGAPI_WAVE_CREATION_STOP
			    : AMD_DBGAPI_WAVE_CREATION_NORMAL));
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd-dbgapi failed to set wave creation mode (%s)"),
	   get_status_string (status));
}

// Asks the target beneath first and the library only when that has nothing to report. GPU events
// are taken from the converted ones first; just if none fits is the library's queue emptied. The
// result is one event, and the async handler is left marked so that the next one is fetched too.
ptid_t
amd_dbgapi_target::wait (ptid_t ptid, struct target_waitstatus *ws,
			 target_wait_flags target_options)
{
  // Run control must not have committed resumptions while events are pulled, because the code
  // below turns forward progress off and relies on a later commit_resumed to restore it.
  vorn_assert (!current_inferior ()->process_target ()->commit_resumed_state);
  // A wait for a single thread is not supported, as events are queued by process.
  vorn_assert (ptid == minus_one_ptid || ptid.is_pid ());

  amd_dbgapi_debug_printf ("ptid = %s", ptid.to_string ().c_str ());

  ptid_t event_ptid = beneath ()->wait (ptid, ws, target_options);
  if (event_ptid != minus_one_ptid)
    {
      if (ws->kind () == TARGET_WAITKIND_EXITED
	  || ws->kind () == TARGET_WAITKIND_SIGNALLED)
	{
	  /* The process is gone, and its waves with it.  */
	  while (consume_one_event (event_ptid.pid ()).first
		 != minus_one_ptid)
	    ;
	}
      // The host event wins. GPU events already queued stay where they are for the next call.
      return event_ptid;
    }

  // With no event the target beneath can only have said that nothing is resumed or that there is
  // nothing yet.
  vorn_assert (ws->kind () == TARGET_WAITKIND_NO_RESUMED || ws->kind () == TARGET_WAITKIND_IGNORE);

  /* Every way out re-marks the handler while more may come, but for the
     answer that nothing at all is left.  */
  if (target_is_async_p ())
    async_event_handler_clear ();
  // The marker was cleared above, before the queue is read, so news arriving meanwhile marks it
  // anew. Since one call returns at most one event, the exit scope marks it again, also when an
  // error is thrown.
  bool remark = true;
  SCOPE_EXIT
    {
      if (remark && target_is_async_p ())
	async_event_handler_mark ();
    };

  // No wave has to make progress while the library's events are being collected.
  require_forward_progress (ptid, current_inferior ()->process_target (),
			    false);

  target_waitstatus gpu_waitstatus;
  std::tie (event_ptid, gpu_waitstatus) = consume_one_event (ptid.pid ());
  if (event_ptid == minus_one_ptid)
    {
      // Pulls events of all processes, whatever PTID asks for. Those of other processes go to
      // their own inferior's wave_events and wait there, so none is lost by a narrow request.
      process_event_queue (AMD_DBGAPI_PROCESS_NONE,
			   AMD_DBGAPI_EVENT_KIND_NONE);
      std::tie (event_ptid, gpu_waitstatus) = consume_one_event (ptid.pid ());
    }

  if (event_ptid == minus_one_ptid)
    {
      // Only a wait for everything that found nothing shows that the queues are empty. After a
      // wait for one process, another may still have events, so the handler is marked again.
      if (ptid == minus_one_ptid)
	remark = false;

      /* A loaded runtime may still have waves to report.  */
      if (ws->kind () == TARGET_WAITKIND_NO_RESUMED)
	for (inferior *inf : inferiors_of ())
	  if (inf->target_is_pushed (&the_amd_dbgapi_target)
	      && get_amd_dbgapi_inferior_info (inf)->runtime_state
		   == AMD_DBGAPI_RUNTIME_STATE_LOADED_SUCCESS)
	    {
	      // Otherwise the answer from beneath, that nothing is resumed, would make run control
	      // believe the program had no running threads, although waves may still be running.
	      ws->set_ignore ();
	      break;
	    }
      return minus_one_ptid;
    }

  *ws = gpu_waitstatus;
  return event_ptid;
}

void
amd_dbgapi_target::resume (ptid_t scope_ptid, int step,
			   enum vorn_signal signo)
{
  // A request may cover host threads, waves or both. The signal is translated first, then the host
  // part goes beneath, and the waves in scope are resumed one by one through the library.
  amd_dbgapi_debug_printf ("scope_ptid = %s", scope_ptid.to_string ().c_str ());

  // A wave takes an exception code instead of a signal. The translation comes before anything is
  // resumed, so an unsupported signal raises its error with every thread still where it was.
  amd_dbgapi_exceptions_t exception = AMD_DBGAPI_EXCEPTION_NONE;
  if (ptid_is_gpu (inferior_ptid))
    {
      switch (signo)
	{
	case VORN_SIGNAL_0:
	  break;
	case VORN_SIGNAL_ILL:
	  exception = AMD_DBGAPI_EXCEPTION_WAVE_ILLEGAL_INSTRUCTION;
	  break;
	case VORN_SIGNAL_TRAP:
	  exception = AMD_DBGAPI_EXCEPTION_WAVE_TRAP;
	  break;
	case VORN_SIGNAL_ABRT:
	  exception = AMD_DBGAPI_EXCEPTION_WAVE_ABORT;
	  break;
	case VORN_SIGNAL_FPE:
	  exception = AMD_DBGAPI_EXCEPTION_WAVE_MATH_ERROR;
	  break;
	case VORN_SIGNAL_BUS:
	  exception = AMD_DBGAPI_EXCEPTION_WAVE_APERTURE_VIOLATION;
	  break;
	case VORN_SIGNAL_SEGV:
	  exception = AMD_DBGAPI_EXCEPTION_WAVE_MEMORY_VIOLATION;
	  break;
	default:
	  error (_("Resuming with signal %s is not supported by this agent."),
		 vorn_signal_to_name (signo));
	}
    }

  // Skipped only when the request is for the current wave alone. If the scope is minus_one_ptid
  // while a wave is current, the host threads are resumed here and the waves below; if the scope
  // is the current host thread, this is all there is to do.
  if (!ptid_is_gpu (inferior_ptid) || scope_ptid != inferior_ptid)
    {
      beneath ()->resume (scope_ptid, step, signo);
      if (scope_ptid == inferior_ptid)
	return;
    }

  process_stratum_target *proc_target = current_inferior ()->process_target ();
  // Stays off until commit_resumed, so waves resumed one after another need not get going
  // separately.
  require_forward_progress (scope_ptid, proc_target, false);

  for (thread_info *thread : all_non_exited_threads (proc_target, scope_ptid))
    {
      if (!ptid_is_gpu (thread->ptid))
	continue;

      // The step request and the exception are meant for the current wave; the others in scope
      // just continue.
      bool current = thread->ptid == inferior_ptid;
      amd_dbgapi_status_t status
	= amd_dbgapi_wave_resume (get_amd_dbgapi_wave_id (thread->ptid),
				  (current && step
				   ? AMD_DBGAPI_RESUME_MODE_SINGLE_STEP
				   : AMD_DBGAPI_RESUME_MODE_NORMAL),
				  current ? exception
				  : AMD_DBGAPI_EXCEPTION_NONE);
      if (status != AMD_DBGAPI_STATUS_SUCCESS
	  /* The wave may have gone already.  */
	  && status != AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID)
	error (_("wave_resume for wave_%ld failed (%s)"),
	       (long) thread->ptid.tid (), get_status_string (status));
    }
}

// Run control has finished its batch of resumes and stops, so the waves of all attached processes
// of this target must now make progress again.
void
amd_dbgapi_target::commit_resumed ()
{
  amd_dbgapi_debug_printf ("called");
  beneath ()->commit_resumed ();
  require_forward_progress (minus_one_ptid,
			    current_inferior ()->process_target (), true);
}

// Requests the stop and returns; the stop itself arrives later as an event through wait. A wave
// the library no longer knows is deleted as a thread, and with thread events on an exit is queued
// for it.
void
amd_dbgapi_target::stop_one_thread (thread_info *thread)
{
  amd_dbgapi_wave_id_t wave_id = get_amd_dbgapi_wave_id (thread->ptid);
  amd_dbgapi_wave_state_t state;
  amd_dbgapi_status_t status
    = amd_dbgapi_wave_get_info (wave_id, AMD_DBGAPI_WAVE_INFO_STATE,
				sizeof (state), &state);
  if (status == AMD_DBGAPI_STATUS_SUCCESS)
    {
      // Nothing to request for a wave that has stopped already.
      if (state == AMD_DBGAPI_WAVE_STATE_STOP)
	return;
      status = amd_dbgapi_wave_stop (wave_id);
      if (status == AMD_DBGAPI_STATUS_SUCCESS)
	return;
      // The wave may end between the two calls, so an invalid id is accepted here just as it is
      // for the first query and leads to the same clean-up below.
      if (status != AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID)
	error (_("wave_stop for wave_%ld failed (%s)"),
	       (long) wave_id.handle, get_status_string (status));
    }
  else if (status != AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID)
    error (_("wave_get_info for wave_%ld failed (%s)"),
	   (long) wave_id.handle, get_status_string (status));

  /* The wave is gone: tell run control, which waits for its stop.  */
  if (m_report_thread_events)
    {
      // Queued directly, because the library will send no event for this wave. Marking the handler
      // makes the event loop come to wait and find it.
      get_amd_dbgapi_inferior_info (thread->inf)->wave_events.emplace_back
	(thread->ptid, target_waitstatus ().set_thread_exited (0));
      if (target_is_async_p ())
	async_event_handler_mark ();
    }
  // Last, because the lines above still read the thread's inferior and ptid.
  delete_thread_silent (thread);
}

// Works on three kinds of request: everything or one process covers host threads and waves, a wave
// goes to the library alone, and a host thread goes beneath alone.
void
amd_dbgapi_target::stop (ptid_t ptid)
{
  amd_dbgapi_debug_printf ("ptid = %s", ptid.to_string ().c_str ());

  process_stratum_target *proc_target = current_inferior ()->process_target ();

  if (ptid == minus_one_ptid || ptid.is_pid ())
    {
      beneath ()->stop (ptid);
      // Turned off before the waves are asked, so that the stops are gathered without the library
      // having to keep the waves going in between.
      require_forward_progress (ptid, proc_target, false);
      for (inferior *inf : inferiors_of (proc_target))
	{
	  if (ptid != minus_one_ptid && inf->pid != ptid.pid ())
	    continue;
	  /* A wave found gone is deleted as the walk passes it.  */
	  for (thread_info *thread : inf->threads_safe ())
	    if (thread->state != THREAD_EXITED && ptid_is_gpu (thread->ptid))
	      stop_one_thread (thread);
	}
    }
  else if (ptid_is_gpu (ptid))
    {
      require_forward_progress (ptid, proc_target, false);
      // Run control asks to stop a thread it knows, so the lookup must succeed.
      thread_info *thread = find_thread_ptid (proc_target, ptid);
      vorn_assert (thread != nullptr);
      stop_one_thread (thread);
    }
  else
    beneath ()->stop (ptid);
}

// Keeps the notifiers in the event loop and the async handler in step with the target beneath. The
// handler's existence is the record of the current mode, so asking for the mode already in force
// changes nothing here.
void
amd_dbgapi_target::async (bool enable)
{
  amd_dbgapi_debug_printf ("enable=%d", enable);

  beneath ()->async (enable);

  if (enable)
    {
      if (amd_dbgapi_async_event_handler != nullptr)
	return;

      for (inferior *inf : inferiors_of
	     (current_inferior ()->process_target (), true))
	{
	  amd_dbgapi_inferior_info *info = get_amd_dbgapi_inferior_info (inf);
	  // An inferior that is not attached has no descriptor to watch.
	  if (info->notifier != -1)
	    add_file_handler (info->notifier, dbgapi_notifier_handler, info,
			      string_printf ("amd-dbgapi notifier for pid %d",
					     inf->pid));
	}

      amd_dbgapi_async_event_handler
	= create_async_event_handler (handle_target_event, nullptr,
				      "amd-dbgapi");
      /* Events may be queued already.  */
      mark_async_event_handler (amd_dbgapi_async_event_handler);
    }
  else
    {
      if (amd_dbgapi_async_event_handler == nullptr)
	return;

      // Walks every inferior, not those of the current target alone, because the one handler
      // deleted below serves them all.
      for (inferior *inf : inferiors_of ())
	{
	  amd_dbgapi_inferior_info *info = get_amd_dbgapi_inferior_info (inf);
	  if (info->notifier != -1)
	    delete_file_handler (info->notifier);
	}

      // Also leaves the pointer null, which the test at the head of each branch relies on.
      delete_async_event_handler (&amd_dbgapi_async_event_handler);
    }
}

// A marked handler means that wait has something to look at, even if the target beneath is idle.
// Without this test, run control could miss queued wave events.
bool
amd_dbgapi_target::has_pending_events ()
{
  if (amd_dbgapi_async_event_handler != nullptr
      && async_event_handler_marked (amd_dbgapi_async_event_handler))
    return true;
  return beneath ()->has_pending_events ();
}

// The library is told about the current inferior's process only; host threads are the business of
// the target beneath.
void
amd_dbgapi_target::prevent_new_threads (bool prevent)
{
  beneath ()->prevent_new_threads (prevent);
  set_wave_creation_mode (prevent, current_inferior ());
}

void
amd_dbgapi_target::thread_events (int enable)
{
  // Kept here as well as passed down, since exits of waves found by stop_one_thread are reported
  // by this target.
  m_report_thread_events = enable;
  beneath ()->thread_events (enable);
}

/* Precise-memory reminders.  */

static bool
precise_memory_reminder_applies ()
{
  // Shared by both reminders: the process is attached, precise memory is not in force, and the
  // current thread is a wave. Host threads stop precisely, so the hint would mislead there.
  amd_dbgapi_inferior_info *info
    = get_amd_dbgapi_inferior_info (current_inferior ());
  return (process_attached (info) && !info->precise_memory.enabled
	  && ptid_is_gpu (inferior_ptid));
}

static void
amd_dbgapi_target_normal_stop (bpstat *bs_list, int print_frame)
{
  // Nothing was hit or nothing is printed, so there is no location to warn about.
  if (bs_list == nullptr || !print_frame || !precise_memory_reminder_applies ())
    return;

  for (bpstat *bs = bs_list; bs != nullptr; bs = bs->next)
    {
      // The breakpoint may have been deleted since the stop, which leaves this pointer null.
      if (bs->breakpoint_at == nullptr
	  || bs->breakpoint_at->type != bp_hardware_watchpoint)
	continue;
      vorn_printf (_("Warning: precise memory signal reporting is not "
		     "enabled, watchpoint stop\nlocation may not be "
		     "accurate.  See \"show amdgpu precise-memory\".\n"));
      // One reminder per stop, however many watchpoints were hit.
      return;
    }
}

// Only the two signals that stop_reason_to_signal gives for memory faults are of interest here.
static void
amd_dbgapi_target_signal_received (enum vorn_signal sig)
{
  if ((sig == VORN_SIGNAL_BUS || sig == VORN_SIGNAL_SEGV)
      && precise_memory_reminder_applies ())
    vorn_printf (_("Warning: precise memory violation signal reporting is "
		   "not enabled, reported\nlocation may not be accurate.  See "
		   "\"show amdgpu precise-memory\".\n"));
}

/* Waves as threads.  */

void
amd_dbgapi_target::update_thread_list ()
{
  // Brings the wave threads of each attached process in line with the library's list, then lets
  // the target beneath do the same for host threads.
  for (inferior *inf : inferiors_of ())
    {
      amd_dbgapi_process_id_t process_id = get_amd_dbgapi_process_id (inf);
      if (process_id.handle == AMD_DBGAPI_PROCESS_NONE.handle)
	continue;

      size_t count;
      amd_dbgapi_wave_id_t *wave_list;
      int changed;
      amd_dbgapi_status_t status
	= amd_dbgapi_process_wave_list (process_id, &count, &wave_list,
					&changed);
      if (status != AMD_DBGAPI_STATUS_SUCCESS)
	error (_("amd_dbgapi_wave_list failed (%s)"),
	       get_status_string (status));

      // The library reports whether the list changed since it was last asked for; if not, the
      // threads here are still right.
      if (!changed)
	continue;

      // Starts as the set of live waves and is reduced to the new ones. If the library lists 5, 6
      // and 8 and threads exist for 5 and 7, then 7 is deleted, 5 is taken out of the set, and
      // threads are added for 6 and 8.
      std::set<uint64_t> threads;
      for (size_t i = 0; i < count; ++i)
	threads.insert (wave_list[i].handle);
      free (wave_list);

      /* Waves that are gone are deleted as the walk passes them.  */
      for (thread_info *tp : inf->threads_safe ())
	if (tp->state != THREAD_EXITED && ptid_is_gpu (tp->ptid))
	  {
	    auto it = threads.find (tp->ptid.tid ());
	    if (it == threads.end ())
	      delete_thread_silent (tp);
	    else
	      threads.erase (it);
	  }

      process_stratum_target *proc_target = inf->process_target ();
      for (uint64_t tid : threads)
	{
	  // Same form of ptid as in process_one_event, so a later stop of this wave finds the thread.
	  ptid_t wave_ptid (inf->pid, 1, tid);
	  add_thread_silent (proc_target, wave_ptid);
	  set_running (proc_target, wave_ptid, true);
	  set_executing (proc_target, wave_ptid, true);
	}
    }

  beneath ()->update_thread_list ();
}

bool
amd_dbgapi_target::thread_alive (ptid_t ptid)
{
  if (!ptid_is_gpu (ptid))
    return beneath ()->thread_alive (ptid);

  // The state's value does not matter: the library answers for waves that exist and fails for
  // those that are gone.
  amd_dbgapi_wave_state_t state;
  return amd_dbgapi_wave_get_info (get_amd_dbgapi_wave_id (ptid),
				   AMD_DBGAPI_WAVE_INFO_STATE, sizeof (state),
				   &state) == AMD_DBGAPI_STATUS_SUCCESS;
}

// Query whose failure is an ordinary answer. The size passed to the library comes from T, so VALUE
// must have exactly the type that belongs to QUERY. On false, VALUE must not be read.
template<typename T>
static bool
wave_info (amd_dbgapi_wave_id_t wave, amd_dbgapi_wave_info_t query, T *value)
{
  return amd_dbgapi_wave_get_info (wave, query, sizeof (*value), value)
    == AMD_DBGAPI_STATUS_SUCCESS;
}

// Builds agent, queue, dispatch and wave, then the work-group and the wave's number in it, for
// example "QXZMU Wave 1:2:3:4 (0,0,1)/5". A part the library cannot tell becomes a question mark
// instead of an error, so a wave can be named whatever its state.
std::string
amd_dbgapi_target::pid_to_str (ptid_t ptid)
{
  if (!ptid_is_gpu (ptid))
    return beneath ()->pid_to_str (ptid);

  amd_dbgapi_wave_id_t wave_id = get_amd_dbgapi_wave_id (ptid);
  std::string str = "QXZMU Wave";

  amd_dbgapi_agent_id_t agent_id;
  str += wave_info (wave_id, AMD_DBGAPI_WAVE_INFO_AGENT, &agent_id)
    ? string_printf (" %ld", (long) agent_id.handle) : " ?";

  amd_dbgapi_queue_id_t queue_id;
  str += wave_info (wave_id, AMD_DBGAPI_WAVE_INFO_QUEUE, &queue_id)
    ? string_printf (":%ld", (long) queue_id.handle) : ":?";

  amd_dbgapi_dispatch_id_t dispatch_id;
  str += wave_info (wave_id, AMD_DBGAPI_WAVE_INFO_DISPATCH, &dispatch_id)
    ? string_printf (":%ld", (long) dispatch_id.handle) : ":?";

  // The wave's own handle needs no query, as it comes from the ptid.
  str += string_printf (":%ld", (long) wave_id.handle);

  uint32_t group_ids[3];
  str += wave_info (wave_id, AMD_DBGAPI_WAVE_INFO_WORKGROUP_COORD, &group_ids)
    ? string_printf (" (%d,%d,%d)", group_ids[0], group_ids[1], group_ids[2])
    : " (?,?,?)";

  uint32_t wave_in_group;
  str += wave_info (wave_id, AMD_DBGAPI_WAVE_INFO_WAVE_NUMBER_IN_WORKGROUP,
		    &wave_in_group)
    ? string_printf ("/%d", wave_in_group) : "/?";

  return str;
}

const char *
amd_dbgapi_target::extra_thread_info (thread_info *thread)
{
  if (!ptid_is_gpu (thread->ptid))
    return beneath ()->extra_thread_info (thread);
  // Null tells the caller that there is nothing more to show for a wave.
  return nullptr;
}

const char *
amd_dbgapi_target::thread_name (thread_info *thread)
{
  // A wave has no name of its own, so it shows that of its process, read from /proc. Null is
  // returned when the file cannot be read, for instance because the process has ended.
  if (!ptid_is_gpu (thread->ptid))
    return beneath ()->thread_name (thread);

  /* One buffer for all calls: the text lives until the next call.  */
  static char comm[16];
  std::string path = string_printf ("/proc/%ld/comm",
				    (long) thread->ptid.pid ());
  int fd = open (path.c_str (), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return nullptr;
  // One byte is held back for the terminator, so at most 15 characters are read and the write at
  // index n below stays within the buffer.
  ssize_t n = read (fd, comm, sizeof (comm) - 1);
  ::close (fd);
  if (n <= 0)
    return nullptr;
  comm[n] = '\0';
  // The kernel ends the name with a newline, which would break up a thread listing.
  if (char *nl = strchr (comm, '\n'))
    *nl = '\0';
  return comm;
}

/* The lane's position in its work-group, "[?,?,?]" when the dispatch is
   unknown.  A zero size of the grid or the group leaves the position
   unknown as well rather than dividing by it.  */

static std::string
lane_workgroup_pos_string (thread_info *tp, int lane)
{
  // The position comes from counting lanes: the waves of a group are taken as filling it in order,
  // x first, then y, then z. A group at the edge of the grid may be smaller than the nominal size,
  // so the real extent is worked out first.
  amd_dbgapi_wave_id_t wave_id = get_amd_dbgapi_wave_id (tp->ptid);

  amd_dbgapi_dispatch_id_t dispatch_id;
  // A missing dispatch is expected and gives the placeholder. Once the dispatch is known, the
  // remaining queries should succeed, and a failure there is an error.
  if (!wave_info (wave_id, AMD_DBGAPI_WAVE_INFO_DISPATCH, &dispatch_id))
    return "[?,?,?]";

  auto wave_failed = [&] (amd_dbgapi_status_t status)
    {
      error (_("amd_dbgapi_wave_get_info for wave_%ld failed: %s"),
	     (long) wave_id.handle, get_status_string (status));
    };
  auto dispatch_failed = [&] (amd_dbgapi_status_t status)
    {
      error (_("amd_dbgapi_dispatch_get_info for dispatch_%ld failed: %s"),
	     (long) dispatch_id.handle, get_status_string (status));
    };

  amd_dbgapi_status_t status;
  uint32_t grid_sizes[3];
  status = amd_dbgapi_dispatch_get_info (dispatch_id,
					 AMD_DBGAPI_DISPATCH_INFO_GRID_SIZES,
					 sizeof (grid_sizes), grid_sizes);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    dispatch_failed (status);
  uint16_t work_group_sizes[3];
  status = amd_dbgapi_dispatch_get_info
    (dispatch_id, AMD_DBGAPI_DISPATCH_INFO_WORKGROUP_SIZES,
     sizeof (work_group_sizes), work_group_sizes);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    dispatch_failed (status);

  uint32_t work_group_ids[3];
  status = amd_dbgapi_wave_get_info (wave_id,
				     AMD_DBGAPI_WAVE_INFO_WORKGROUP_COORD,
				     sizeof (work_group_ids), work_group_ids);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    wave_failed (status);
  uint32_t wave_in_group;
  status = amd_dbgapi_wave_get_info
    (wave_id, AMD_DBGAPI_WAVE_INFO_WAVE_NUMBER_IN_WORKGROUP,
     sizeof (wave_in_group), &wave_in_group);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    wave_failed (status);
  size_t lane_count;
  status = amd_dbgapi_wave_get_info (wave_id, AMD_DBGAPI_WAVE_INFO_LANE_COUNT,
				     sizeof (lane_count), &lane_count);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    wave_failed (status);

  // The extent of this group in each dimension, cut off at the edge of the grid. With a group size
  // of 64, a grid of 100 and group number 1, start is 64, end is min (128, 100) = 100 and the
  // extent is 36. The products are taken in 64 bits so that they do not wrap.
  uint64_t partial[3];
  for (int i = 0; i < 3; i++)
    {
      uint64_t start = (uint64_t) work_group_sizes[i] * work_group_ids[i];
      uint64_t end = std::min<uint64_t> (start + work_group_sizes[i],
					 grid_sizes[i]);
      partial[i] = end > start ? end - start : 0;
    }
  // Only the first two extents are used as divisors below, so the third may be zero without harm.
  if (partial[0] == 0 || partial[1] == 0)
    return "[?,?,?]";

  // The lane's number within the group. For an extent of 8 by 4 and waves of 32 lanes, lane 5 of
  // wave 1 is number 37: x is 37 % 8 = 5, y is (37 % 32) / 8 = 0 and z is 37 / 32 = 1, giving
  // "[5,0,1]".
  uint64_t flat = (uint64_t) wave_in_group * lane_count + lane;
  uint64_t x = flat % partial[0];
  uint64_t y = (flat % (partial[0] * partial[1])) / partial[0];
  uint64_t z = flat / (partial[0] * partial[1]);
  return string_printf ("[%d,%d,%d]", (int) x, (int) y, (int) z);
}

// Like pid_to_str, but the lane number follows the wave's handle, and the lane's position in its
// work-group closes the text. Unknown ids become question marks, yet lane_workgroup_pos_string may
// still throw once the dispatch is known.
std::string
amd_dbgapi_target::lane_to_str (thread_info *thread, int lane)
{
  if (!ptid_is_gpu (thread->ptid))
    return beneath ()->lane_to_str (thread, lane);

  amd_dbgapi_wave_id_t wave_id = get_amd_dbgapi_wave_id (thread->ptid);
  std::string str = "QXZMU Lane ";

  amd_dbgapi_agent_id_t agent_id;
  str += wave_info (wave_id, AMD_DBGAPI_WAVE_INFO_AGENT, &agent_id)
    ? string_printf ("%ld", (long) agent_id.handle) : "?";

  amd_dbgapi_queue_id_t queue_id;
  str += wave_info (wave_id, AMD_DBGAPI_WAVE_INFO_QUEUE, &queue_id)
    ? string_printf (":%ld", (long) queue_id.handle) : ":?";

  amd_dbgapi_dispatch_id_t dispatch_id;
  str += wave_info (wave_id, AMD_DBGAPI_WAVE_INFO_DISPATCH, &dispatch_id)
    ? string_printf (":%ld", (long) dispatch_id.handle) : ":?";

  str += string_printf (":%ld/%d", (long) wave_id.handle, lane);

  uint32_t group_ids[3];
  str += wave_info (wave_id, AMD_DBGAPI_WAVE_INFO_WORKGROUP_COORD, &group_ids)
    ? string_printf (" (%d,%d,%d)", group_ids[0], group_ids[1], group_ids[2])
    : " (?,?,?)";

  str += " " + lane_workgroup_pos_string (thread, lane);
  return str;
}

std::string
amd_dbgapi_target::dispatch_pos_str (thread_info *thread)
{
  if (!ptid_is_gpu (thread->ptid))
    return beneath ()->dispatch_pos_str (thread);

  // A wave without known work-group coordinates gets the placeholder. If the coordinates are known
  // but the wave's number in the group cannot be read, that is an error.
  amd_dbgapi_wave_id_t wave_id = get_amd_dbgapi_wave_id (thread->ptid);
  uint32_t group_ids[3];
  if (!wave_info (wave_id, AMD_DBGAPI_WAVE_INFO_WORKGROUP_COORD, &group_ids))
    return "(?,?,?)/?";

  uint32_t wave_in_group;
  amd_dbgapi_status_t status
    = amd_dbgapi_wave_get_info (wave_id,
				AMD_DBGAPI_WAVE_INFO_WAVE_NUMBER_IN_WORKGROUP,
				sizeof (wave_in_group), &wave_in_group);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_wave_get_info for wave_%ld failed: %s"),
	   (long) wave_id.handle, get_status_string (status));

  return string_printf ("(%d,%d,%d)/%d", group_ids[0], group_ids[1],
			group_ids[2], wave_in_group);
}

std::string
amd_dbgapi_target::thread_workgroup_pos_str (thread_info *thread)
{
  if (!ptid_is_gpu (thread->ptid))
    return beneath ()->thread_workgroup_pos_str (thread);

  // Just the wave's number within its work-group; a failed query gives a question mark.
  uint32_t wave_in_group;
  if (!wave_info (get_amd_dbgapi_wave_id (thread->ptid),
		  AMD_DBGAPI_WAVE_INFO_WAVE_NUMBER_IN_WORKGROUP,
		  &wave_in_group))
    return "?";
  return string_printf ("%u", wave_in_group);
}

std::string
amd_dbgapi_target::lane_workgroup_pos_str (thread_info *thread, int lane)
{
  if (!ptid_is_gpu (thread->ptid))
    return beneath ()->lane_workgroup_pos_str (thread, lane);
  // The same text that ends lane_to_str, without the ids before it.
  return lane_workgroup_pos_string (thread, lane);
}

// Derives a wave's architecture from the machine number the library gives for it, and remembers
// the last result, since the same wave tends to be asked about many times in a row.
struct vornarch *
amd_dbgapi_target::thread_architecture (ptid_t ptid)
{
  if (!ptid_is_gpu (ptid))
    return beneath ()->thread_architecture (ptid);

  amd_dbgapi_wave_id_t wave_id = get_amd_dbgapi_wave_id (ptid);
  // The handle must match as well: waves of different agents may have different architectures.
  if (wave_id.handle == m_cached_arch_tid && m_cached_arch != nullptr)
    return m_cached_arch;

  amd_dbgapi_architecture_id_t architecture_id;
  if (!wave_info (wave_id, AMD_DBGAPI_WAVE_INFO_ARCHITECTURE,
		  &architecture_id))
    error (_("Couldn't get architecture for wave_%ld"),
	   (long) wave_id.handle);

  uint32_t elf_amdgpu_machine;
  if (amd_dbgapi_architecture_get_info
	(architecture_id, AMD_DBGAPI_ARCHITECTURE_INFO_ELF_AMDGPU_MACHINE,
	 sizeof (elf_amdgpu_machine), &elf_amdgpu_machine)
      != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("Couldn't get elf_amdgpu_machine for architecture_%ld"),
	   (long) architecture_id.handle);

  // The machine number selects the entry in the architecture table, and the other fields are the
  // same for every wave. An unknown number gives no entry, in which case the lookup by info is not
  // attempted and the error below is raised.
  struct vornarch_info info;
  info.bfd_arch_info = vorn_lookup_arch (bfd_arch_amdgcn, elf_amdgpu_machine);
  info.byte_order = BFD_ENDIAN_LITTLE;
  info.byte_order_for_code = BFD_ENDIAN_UNKNOWN;
  info.osabi = VORN_OSABI_AMDGPU_HSA;

  struct vornarch *arch = (info.bfd_arch_info != nullptr
			   ? vornarch_find_by_info (info) : nullptr);
  if (arch == nullptr)
    error (_("Couldn't get elf_amdgpu_machine (%#x)"), elf_amdgpu_machine);

  // Stored only after success, so a failed lookup leaves the earlier entry usable.
  m_cached_arch = arch;
  m_cached_arch_tid = wave_id.handle;
  return arch;
}

/* The value of $_wave_id: "(x,y,z)/n" of the current wave, void
   otherwise.  */

static struct value *
amd_dbgapi_wave_id_make_value (struct vornarch *arch, struct internalvar *var,
			       void *data)
{
  // There may be no thread selected at all, which is tested before asking what kind of thread it
  // is. If either query fails, control falls through to the void value, so reading the variable
  // raises no error.
  if (inferior_ptid != null_ptid && ptid_is_gpu (inferior_ptid))
    {
      amd_dbgapi_wave_id_t wave_id = get_amd_dbgapi_wave_id (inferior_ptid);
      uint32_t group_ids[3], wave_in_group;
      if (wave_info (wave_id, AMD_DBGAPI_WAVE_INFO_WORKGROUP_COORD,
		     &group_ids)
	  && wave_info (wave_id, AMD_DBGAPI_WAVE_INFO_WAVE_NUMBER_IN_WORKGROUP,
			&wave_in_group))
	{
	  std::string wave_id_str
	    = string_printf ("(%d,%d,%d)/%d", group_ids[0], group_ids[1],
			     group_ids[2], wave_in_group);
	  // The length includes the terminating zero: "(0,0,1)/5" has 9 characters, and 10 are passed.
	  return value_cstring (wave_id_str.data (), wave_id_str.size () + 1,
				builtin_type (arch)->builtin_char);
	}
    }
  return allocate_value (builtin_type (arch)->builtin_void);
}

// The function is called when the variable is read, so its value follows the selected thread.
static const struct internalvar_funcs amd_dbgapi_wave_id_funcs = {
  amd_dbgapi_wave_id_make_value,
  nullptr,
};

/* Target ids of agents, queues and dispatches.  */

std::string
agent_target_id_string (amd_dbgapi_agent_id_t agent)
{
  // Unlike the wave strings above, these ids are asked for by commands that list existing objects,
  // so a failed query is an error and not a question mark.
  amd_dbgapi_os_agent_id_t os_id;
  amd_dbgapi_status_t status
    = amd_dbgapi_agent_get_info (agent, AMD_DBGAPI_AGENT_INFO_OS_ID,
				 sizeof (os_id), &os_id);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_agent_get_info failed to get OS agent id for "
	     "agent_%ld: %s"), (long) agent.handle,
	   get_status_string (status));
  return string_printf ("QXZMU Agent (GPUID %ld)", (long) os_id);
}

std::string
queue_target_id_string (amd_dbgapi_queue_id_t queue)
{
  // The text names the agent as well as the queue, so the agent is fetched first; the QID is the
  // number the operating system uses.
  amd_dbgapi_agent_id_t agent;
  amd_dbgapi_status_t status
    = amd_dbgapi_queue_get_info (queue, AMD_DBGAPI_QUEUE_INFO_AGENT,
				 sizeof (agent), &agent);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_queue_get_info failed to get agent id for "
	     "queue_%ld: %s"), (long) queue.handle, get_status_string (status));

  amd_dbgapi_os_queue_id_t os_id;
  status = amd_dbgapi_queue_get_info (queue, AMD_DBGAPI_QUEUE_INFO_OS_ID,
				      sizeof (os_id), &os_id);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_queue_get_info failed to get OS queue id for "
	     "queue_%ld: %s"), (long) queue.handle, get_status_string (status));

  return string_printf ("QXZMU Queue %ld:%ld (QID %ld)", (long) agent.handle,
			(long) queue.handle, (long) os_id);
}

std::string
dispatch_target_id_string (amd_dbgapi_dispatch_id_t dispatch)
{
  // A dispatch is shown with the whole chain of agent, queue and dispatch, in the order pid_to_str
  // uses, so that the ids can be matched with those of the waves.
  amd_dbgapi_queue_id_t queue;
  amd_dbgapi_status_t status
    = amd_dbgapi_dispatch_get_info (dispatch, AMD_DBGAPI_DISPATCH_INFO_QUEUE,
				    sizeof (queue), &queue);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_dispatch_get_info failed to get queue id for "
	     "dispatch_%ld: %s"), (long) dispatch.handle,
	   get_status_string (status));

  amd_dbgapi_agent_id_t agent;
  status = amd_dbgapi_dispatch_get_info (dispatch,
					 AMD_DBGAPI_DISPATCH_INFO_AGENT,
					 sizeof (agent), &agent);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_dispatch_get_info failed to get agent id for "
	     "dispatch_%ld: %s"), (long) dispatch.handle,
	   get_status_string (status));

  amd_dbgapi_os_queue_packet_id_t os_id;
  status = amd_dbgapi_dispatch_get_info
    (dispatch, AMD_DBGAPI_DISPATCH_INFO_OS_QUEUE_PACKET_ID, sizeof (os_id),
     &os_id);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_dispatch_get_info failed to get OS queue packet id "
	     "for dispatch_%ld: %s"), (long) dispatch.handle,
	   get_status_string (status));

  return string_printf ("QXZMU Dispatch %ld:%ld:%ld (PKID %ld)",
			(long) agent.handle, (long) queue.handle,
			(long) dispatch.handle, (long) os_id);
}

// Shared by the two overloads, as the library gives grid sizes in 32 bits and work-group sizes in
// 16. Sizes 8, 4 and 1 become "[8,4,1]", and a count of 0 gives "[]".
template<typename T>
static std::string
ndim_string_1 (uint32_t count, const T *sizes)
{
  std::string str = "[";
  for (uint32_t i = 0; i < count; i++)
    {
      if (i != 0)
	str += ",";
      str += std::to_string (sizes[i]);
    }
  return str + "]";
}

std::string
ndim_string (uint32_t count, const uint16_t *sizes)
{
  return ndim_string_1 (count, sizes);
}

std::string
ndim_string (uint32_t count, const uint32_t *sizes)
{
  return ndim_string_1 (count, sizes);
}

/* Registers.  */

void
amd_dbgapi_target::fetch_registers (struct regcache *regcache, int regno)
{
  // The register cache may belong to a thread other than the current one, so its own ptid decides,
  // not inferior_ptid.
  if (!ptid_is_gpu (regcache->ptid ()))
    {
      beneath ()->fetch_registers (regcache, regno);
      return;
    }

  struct vornarch *vornarch = regcache->arch ();
  vorn_assert (is_amdgpu_arch (vornarch));

  /* A request for every register is served one by one.  */
  if (regno == -1)
    {
      // Each call goes through this function again with a number that is not -1, so the recursion
      // is one level deep.
      for (int i = 0; i < vornarch_num_regs (vornarch); i++)
	fetch_registers (regcache, i);
      return;
    }

  // Maps the debugger's register numbers to the library's ids; the vectors in it are indexed by
  // regno.
  amdgpu_vornarch_tdep *tdep = get_amdgpu_vornarch_tdep (vornarch);
  amd_dbgapi_wave_id_t wave_id = get_amd_dbgapi_wave_id (regcache->ptid ());
  std::vector<vorn_byte> buffer (register_size (vornarch, regno));

  // A register the wave does not have is no fault: nothing is supplied and no warning given. Other
  // failures warn and leave the register unsupplied, so that a full fetch still gets the remaining
  // ones.
  amd_dbgapi_status_t status
    = amd_dbgapi_read_register (wave_id, tdep->register_ids[regno], 0,
				buffer.size (), buffer.data ());
  if (status == AMD_DBGAPI_STATUS_SUCCESS)
    regcache->raw_supply (regno, buffer.data ());
  else if (status != AMD_DBGAPI_STATUS_ERROR_REGISTER_NOT_AVAILABLE)
    warning (_("Couldn't read register %s (#%d) (%s)."),
	     vornarch_register_name (vornarch, regno), regno,
	     get_status_string (status));
}

void
amd_dbgapi_target::store_registers (struct regcache *regcache, int regno)
{
  // As for fetching, the cache's own ptid tells whether this is a wave.
  if (!ptid_is_gpu (regcache->ptid ()))
    {
      beneath ()->store_registers (regcache, regno);
      return;
    }

  struct vornarch *vornarch = regcache->arch ();
  vorn_assert (is_amdgpu_arch (vornarch));

  if (regno == -1)
    {
      for (int i = 0; i < vornarch_num_regs (vornarch); i++)
	store_registers (regcache, i);
      return;
    }

  amdgpu_vornarch_tdep *tdep = get_amdgpu_vornarch_tdep (vornarch);
  amd_dbgapi_wave_id_t wave_id = get_amd_dbgapi_wave_id (regcache->ptid ());
  std::vector<vorn_byte> buffer (register_size (vornarch, regno));
  // The value is taken out of the cache before the invalidations below, which would discard it.
  regcache->raw_collect (regno, buffer.data ());

  // What a write to this register does to the cache: a register with read-only bits is dropped
  // itself, since the device may hold something other than what was written, and one with side
  // effects drops all registers marked volatile. They are fetched again when next needed.
  amd_dbgapi_register_properties_t properties
    = tdep->register_properties[regno];

  /* The device may keep some bits as they were, or change others.  */
  if (properties & AMD_DBGAPI_REGISTER_PROPERTY_READONLY_BITS)
    regcache->invalidate (regno);
  if (properties & AMD_DBGAPI_REGISTER_PROPERTY_INVALIDATE_VOLATILE)
    for (size_t r = 0; r < tdep->register_properties.size (); ++r)
      if (tdep->register_properties[r] & AMD_DBGAPI_REGISTER_PROPERTY_VOLATILE)
	regcache->invalidate (r);

  // Comes after the cache entries were dropped, so that even a failed write does not leave a
  // doubtful value behind for those registers.
  amd_dbgapi_status_t status
    = amd_dbgapi_write_register (wave_id, tdep->register_ids[regno], 0,
				 buffer.size (), buffer.data ());
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    warning (_("Couldn't write register %s (#%d)."),
	     vornarch_register_name (vornarch, regno), regno);
}

/* Memory.  */

enum target_xfer_status
amd_dbgapi_target::xfer_partial (enum target_object object, const char *annex,
				 vorn_byte *readbuf, const vorn_byte *writebuf,
				 ULONGEST offset, ULONGEST requested_len,
				 ULONGEST *xfered_len)
{
  // The current thread decides who reads, even for ordinary memory. Null is tested first, as
  // transfers also happen with no thread selected.
  if (inferior_ptid == null_ptid || !ptid_is_gpu (inferior_ptid))
    return beneath ()->xfer_partial (object, annex, readbuf, writebuf, offset,
				     requested_len, xfered_len);

  vorn_assert (requested_len > 0);
  vorn_assert (xfered_len != nullptr);

  // Waves serve memory only; the other kinds of object are refused here and not passed to the
  // target beneath.
  if (object != TARGET_OBJECT_MEMORY)
    return TARGET_XFER_E_IO;

  amd_dbgapi_process_id_t process_id
    = get_amd_dbgapi_process_id (current_inferior ());
  amd_dbgapi_wave_id_t wave_id = get_amd_dbgapi_wave_id (inferior_ptid);

  // A CORE_ADDR of a wave carries two things, the address space and the address within it. They
  // are separated here because the library takes them as two arguments.
  arch_addr_space_id dwarf_address_space
    = amdgpu_address_space_id_from_core_address (offset);
  amd_dbgapi_segment_address_t segment_address
    = amdgpu_segment_address_from_core_address (offset);

  // The DWARF number of the address space means something only for a given architecture, so the
  // wave's architecture is needed to translate it.
  amd_dbgapi_architecture_id_t architecture_id;
  amd_dbgapi_address_space_id_t address_space_id;
  if (!wave_info (wave_id, AMD_DBGAPI_WAVE_INFO_ARCHITECTURE, &architecture_id)
      || amd_dbgapi_dwarf_address_space_to_address_space
	   (architecture_id, dwarf_address_space, &address_space_id)
	 != AMD_DBGAPI_STATUS_SUCCESS)
    return TARGET_XFER_E_IO;

  // Some address spaces differ from lane to lane, so the access is made as the lane the user has
  // selected.
  amd_dbgapi_lane_id_t lane = inferior_thread ()->current_simd_lane ();
  // Goes in as the wanted length and comes back as the length done. If 64 bytes were wanted and 16
  // moved, the call still succeeds and reports 16, and the caller asks again for the rest.
  size_t len = requested_len;
  amd_dbgapi_status_t status;
  if (readbuf != nullptr)
    status = amd_dbgapi_read_memory (process_id, wave_id, lane,
				     address_space_id, segment_address, &len,
				     readbuf);
  else
    status = amd_dbgapi_write_memory (process_id, wave_id, lane,
				      address_space_id, segment_address, &len,
				      writebuf);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    return TARGET_XFER_E_IO;

  *xfered_len = len;
  return TARGET_XFER_OK;
}

/* Breakpoints the library asks for.  */

struct amd_dbgapi_target_breakpoint : public code_breakpoint
{
  // Has a single location at the given address in the current program space. The caller must
  // therefore have switched to the right inferior, as the insert callback does.
  amd_dbgapi_target_breakpoint (struct vornarch *vornarch, CORE_ADDR address)
    : code_breakpoint (vornarch, bp_breakpoint)
  {
    symtab_and_line sal;
    sal.pc = address;
    sal.section = find_pc_overlay (sal.pc);
    sal.pspace = current_program_space;
    add_location (sal);

    pspace = current_program_space;
    // The breakpoint must survive its hits; only the library or the detach removes it.
    disposition = disp_donttouch;
  }

  /* The library put it where it is; symbols do not move it.  */
  void re_set () override {}
  void check_status (struct bpstat *bs) override;
};

// Runs when a host thread hits one of the library's breakpoints. The library is told of the hit
// and says whether the thread may go on. If it says halt, its events are processed until the
// matching resume event arrives, and then whatever is still queued. The user-visible stop is
// suppressed in either case.
void
amd_dbgapi_target_breakpoint::check_status (struct bpstat *bs)
{
  inferior *inf = current_inferior ();
  amd_dbgapi_inferior_info *info = get_amd_dbgapi_inferior_info (inf);
  amd_dbgapi_status_t status;

  /* The user never sees these stops.  */
  bs->stop = 0;
  bs->print_it = print_it_noop;

  // The map is keyed by the library's handle, but here only the breakpoint is known, so it is
  // searched by value.
  auto it = std::find_if (info->breakpoint_map.begin (),
			  info->breakpoint_map.end (),
			  [this] (const auto &value)
			  { return value.second == this; });
  if (it == info->breakpoint_map.end ())
    error (_("Could not find breakpoint_id for breakpoint at %s"),
	   paddress (vornarch, bs->bp_location_at->address));

  amd_dbgapi_breakpoint_id_t breakpoint_id { it->first };
  amd_dbgapi_breakpoint_action_t action;
  // The thread's address serves as the client thread id, in the same way as the inferior's address
  // serves as the process id.
  status = amd_dbgapi_report_breakpoint_hit
    (breakpoint_id,
     reinterpret_cast<amd_dbgapi_client_thread_id_t> (inferior_thread ()),
     &action);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_report_breakpoint_hit failed for breakpoint %ld "
	     "at %s (%s)"), (long) breakpoint_id.handle,
	   paddress (vornarch, bs->bp_location_at->address),
	   get_status_string (status));

  // The library needs nothing done, and the thread goes on at once.
  if (action == AMD_DBGAPI_BREAKPOINT_ACTION_RESUME)
    return;

  /* HALT: the library's events until it lets the thread go.  */
  amd_dbgapi_event_id_t resume_event_id
    = process_event_queue (info->process_id,
			   AMD_DBGAPI_EVENT_KIND_BREAKPOINT_RESUME);
  // The queue ran dry although the library asked for a halt, so there is no event that would
  // release the thread.
  if (resume_event_id.handle == AMD_DBGAPI_EVENT_NONE.handle)
    error (_("amd-dbgapi: no breakpoint resume event for breakpoint %ld"),
	   (long) breakpoint_id.handle);

  // The destructor runs when the function returns, which is after the drain at its end. That is
  // what delays the release of the thread until then.
  scoped_amd_dbgapi_event_processed mark_event_processed (resume_event_id);

  amd_dbgapi_breakpoint_id_t resume_breakpoint_id;
  status = amd_dbgapi_event_get_info (resume_event_id,
				      AMD_DBGAPI_EVENT_INFO_BREAKPOINT,
				      sizeof (resume_breakpoint_id),
				      &resume_breakpoint_id);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_event_get_info failed (%s)"),
	   get_status_string (status));

  // The handshake is about one breakpoint at a time, and a resume for another one would mean that
  // the two sides are out of step.
  if (resume_breakpoint_id.handle != breakpoint_id.handle)
    error (_("breakpoint resume event is not for this breakpoint. "
	     "Expected breakpoint_%ld, got breakpoint_%ld"),
	   (long) breakpoint_id.handle, (long) resume_breakpoint_id.handle);

  /* The library may queue the news of this stop (a code object list
     update) behind the resume event.  The thread is let go only once
     those are taken too: it may start the new code objects' kernels at
     once, and their breakpoints must be in place by then, not wait for
     an event loop that finds the thread's next stop first.  */
  try
    {
      process_event_queue (info->process_id, AMD_DBGAPI_EVENT_KIND_NONE);
    }
  catch (const vorn_exception_error &ex)
    {
      // An error in one of these later events is shown but not thrown, as the handshake itself has
      // succeeded.
      exception_print (vorn_stderr, ex);
    }
}

// Called by the library to plant a breakpoint in the host process. CLIENT_PROCESS_ID is the
// inferior's address, and BREAKPOINT_ID is the name under which the library will refer to it
// later. Problems are returned as a status and not thrown.
static amd_dbgapi_status_t
amd_dbgapi_insert_breakpoint_callback
  (amd_dbgapi_client_process_id_t client_process_id,
   amd_dbgapi_global_address_t address,
   amd_dbgapi_breakpoint_id_t breakpoint_id)
{
  inferior *inf = reinterpret_cast<inferior *> (client_process_id);
  amd_dbgapi_inferior_info *info = get_amd_dbgapi_inferior_info (inf);

  // A handle that is already in use is refused before anything is created, since the map can hold
  // one breakpoint for it.
  if (info->breakpoint_map.find (breakpoint_id.handle)
      != info->breakpoint_map.end ())
    return AMD_DBGAPI_STATUS_ERROR_INVALID_BREAKPOINT_ID;

  scoped_restore_current_thread restore_thread;
  // The breakpoint's constructor and the section lookup below use the current program space.
  switch_to_inferior_no_thread (inf);

  // The address must lie in a loaded object file, because the breakpoint takes its architecture
  // from there.
  struct obj_section *section = find_pc_section (address);
  if (section == nullptr || section->objfile == nullptr)
    return AMD_DBGAPI_STATUS_ERROR;

  breakpoint_up bp (new amd_dbgapi_target_breakpoint
		      (section->objfile->arch (), address));
  // Ownership passes to the breakpoint table. The plain pointer is kept so that the remove
  // callback and the detach can delete the breakpoint.
  breakpoint *bp_ptr = install_breakpoint (true, std::move (bp), 1);
  info->breakpoint_map.emplace (breakpoint_id.handle, bp_ptr);
  return AMD_DBGAPI_STATUS_SUCCESS;
}

// Counterpart of the insert callback: the handle must be one that was inserted and not yet
// removed, otherwise the library gets an error status.
static amd_dbgapi_status_t
amd_dbgapi_remove_breakpoint_callback
  (amd_dbgapi_client_process_id_t client_process_id,
   amd_dbgapi_breakpoint_id_t breakpoint_id)
{
  inferior *inf = reinterpret_cast<inferior *> (client_process_id);
  amd_dbgapi_inferior_info *info = get_amd_dbgapi_inferior_info (inf);

  auto it = info->breakpoint_map.find (breakpoint_id.handle);
  if (it == info->breakpoint_map.end ())
    return AMD_DBGAPI_STATUS_ERROR_INVALID_BREAKPOINT_ID;

  // The breakpoint is deleted through the iterator first, and only then is the entry dropped.
  delete_breakpoint (it->second);
  info->breakpoint_map.erase (it);
  return AMD_DBGAPI_STATUS_SUCCESS;
}

/* A breakpoint set by address in GPU code takes the GPU architecture.  */

static void
amd_dbgapi_target_breakpoint_fixup (struct breakpoint *b)
{
  // Only breakpoints given as a bare address are of interest, and they need a location with an
  // architecture to take it from.
  if (b->locspec == nullptr
      || b->locspec->type () != ADDRESS_LOCATION_SPEC
      || b->loc == nullptr || b->loc->vornarch == nullptr)
    return;

  // The location's architecture comes from the code at that address. If it is a GPU one and the
  // breakpoint's is missing or not, the breakpoint follows its location; otherwise it is left
  // alone.
  if (is_amdgpu_arch (b->loc->vornarch)
      && (b->vornarch == nullptr || !is_amdgpu_arch (b->vornarch)))
    b->vornarch = b->loc->vornarch;
}

/* Watchpoints.  */

static int
insert_one_watchpoint (amd_dbgapi_inferior_info *info, CORE_ADDR addr,
		       int len)
{
  // Returns 0 on success and 1 on failure, like the target methods. It sets the watchpoint first
  // and then checks what range the library really covers, because hardware may only watch aligned
  // blocks.
  amd_dbgapi_watchpoint_id_t watch_id;
  if (amd_dbgapi_set_watchpoint (info->process_id, addr, len,
				 AMD_DBGAPI_WATCHPOINT_KIND_STORE_AND_RMW,
				 &watch_id) != AMD_DBGAPI_STATUS_SUCCESS)
    return 1;

  amd_dbgapi_global_address_t adjusted_address;
  amd_dbgapi_size_t adjusted_size;
  // Asking for 4 bytes at 0x1004 and getting 8 bytes from 0x1000 is accepted: 0x1000 is not above
  // 0x1004, and both ranges end at 0x1008. A range that starts later or ends earlier would miss
  // writes. A second watchpoint at the same start address is refused too, as the map is keyed by
  // it.
  bool refused
    = (amd_dbgapi_watchpoint_get_info (watch_id,
				       AMD_DBGAPI_WATCHPOINT_INFO_ADDRESS,
				       sizeof (adjusted_address),
				       &adjusted_address)
       != AMD_DBGAPI_STATUS_SUCCESS
       || amd_dbgapi_watchpoint_get_info (watch_id,
					  AMD_DBGAPI_WATCHPOINT_INFO_SIZE,
					  sizeof (adjusted_size),
					  &adjusted_size)
	  != AMD_DBGAPI_STATUS_SUCCESS
       /* The library may widen the range, never narrow or move it.  */
       || adjusted_address > addr
       || adjusted_address + adjusted_size < addr + len
       || info->watchpoint_map.find (addr) != info->watchpoint_map.end ());
  if (refused)
    {
      // It is already set in the library at this point, so a refusal has to take it back.
      amd_dbgapi_remove_watchpoint (watch_id);
      return 1;
    }

  // Stores the range asked for, not the widened one, since remove_watchpoint and
  // stopped_data_address compare with what the user set.
  info->watchpoint_map.emplace (addr, std::make_pair (addr + len, watch_id));
  return 0;
}

int
amd_dbgapi_target::insert_watchpoint (CORE_ADDR addr, int len,
				      enum target_hw_bp_type type,
				      struct expression *cond)
{
  // A watchpoint must work for host threads and waves alike, so it is set in both places or in
  // neither. Before the runtime is loaded the host part is enough, and insert_initial_watchpoints
  // adds the device part later.
  amd_dbgapi_inferior_info *info
    = get_amd_dbgapi_inferior_info (current_inferior ());
  bool loaded
    = info->runtime_state == AMD_DBGAPI_RUNTIME_STATE_LOADED_SUCCESS;

  /* The device watches writes only.  */
  if (loaded && type != hw_write)
    return 1;

  // The host side goes first; if it refuses, the library is not touched.
  int ret = beneath ()->insert_watchpoint (addr, len, type, cond);
  if (ret || !loaded)
    return ret;

  if (insert_one_watchpoint (info, addr, len) != 0)
    {
      // Takes back the host half, so that a failure leaves nothing behind.
      beneath ()->remove_watchpoint (addr, len, type, cond);
      return 1;
    }
  return 0;
}

int
amd_dbgapi_target::remove_watchpoint (CORE_ADDR addr, int len,
				      enum target_hw_bp_type type,
				      struct expression *cond)
{
  // Done whatever the library says afterwards, so the host side does not keep a watchpoint because
  // the device side failed.
  int ret = beneath ()->remove_watchpoint (addr, len, type, cond);

  amd_dbgapi_inferior_info *info
    = get_amd_dbgapi_inferior_info (current_inferior ());
  if (info->runtime_state != AMD_DBGAPI_RUNTIME_STATE_LOADED_SUCCESS)
    return ret;

  // Finds the last entry that starts at or before ADDR by stepping back from the first one that
  // starts after it. With an entry for 0x1000 to 0x1008, removing 4 bytes at 0x1004 steps back to
  // it and fits, as 0x1008 is not beyond its end. Being at begin () means that there is no such
  // entry, which covers an empty map.
  auto it = info->watchpoint_map.upper_bound (addr);
  if (it == info->watchpoint_map.begin ())
    return 1;
  std::advance (it, -1);
  if (addr + len > it->second.first)
    return 1;

  // With the runtime loaded, insert_watchpoint lets no other type through to the library.
  vorn_assert (type == hw_write);

  // Copied out because erasing the entry makes the iterator invalid.
  amd_dbgapi_watchpoint_id_t watch_id = it->second.second;
  info->watchpoint_map.erase (it);
  if (amd_dbgapi_remove_watchpoint (watch_id) != AMD_DBGAPI_STATUS_SUCCESS)
    return 1;
  return ret;
}

bool
amd_dbgapi_target::stopped_by_watchpoint ()
{
  // Each wave keeps its own list of triggered watchpoints, so the answer concerns the current wave
  // only.
  if (!ptid_is_gpu (inferior_ptid))
    return beneath ()->stopped_by_watchpoint ();

  amd_dbgapi_watchpoint_list_t watchpoints;
  if (!wave_info (get_amd_dbgapi_wave_id (inferior_ptid),
		  AMD_DBGAPI_WAVE_INFO_WATCHPOINTS, &watchpoints))
    return false;
  // The array was allocated through the malloc callback and is ours to release. The count is a
  // member of the local struct, so it can still be read afterwards.
  free (watchpoints.watchpoint_ids);
  return watchpoints.count != 0;
}

/* The range where the triggered watchpoints overlap.  Only a listed
   watchpoint that is ours counts: without one there is no data
   address.  */

bool
amd_dbgapi_target::stopped_data_address (CORE_ADDR *addr_p)
{
  if (!ptid_is_gpu (inferior_ptid))
    return beneath ()->stopped_data_address (addr_p);

  amd_dbgapi_inferior_info *info
    = get_amd_dbgapi_inferior_info (current_inferior ());

  amd_dbgapi_watchpoint_list_t watchpoints;
  if (!wave_info (get_amd_dbgapi_wave_id (inferior_ptid),
		  AMD_DBGAPI_WAVE_INFO_WATCHPOINTS, &watchpoints))
    return false;

  // Begins as the whole address range and is narrowed by each match. Watchpoints 0x1000 to 0x1010
  // and 0x1008 to 0x1020 leave 0x1008 to 0x1010, so 0x1008 is reported.
  CORE_ADDR start = 0, end = ~(CORE_ADDR) 0;
  bool matched = false;
  for (size_t i = 0; i < watchpoints.count; ++i)
    {
      amd_dbgapi_watchpoint_id_t watchpoint = watchpoints.watchpoint_ids[i];
      auto it = std::find_if (info->watchpoint_map.begin (),
			      info->watchpoint_map.end (),
			      [watchpoint] (const auto &value)
			      {
				return value.second.second.handle
				  == watchpoint.handle;
			      });
      // A watchpoint the map does not know has no range to narrow by, so it is passed over.
      if (it == info->watchpoint_map.end ())
	continue;
      start = std::max (start, it->first);
      end = std::min (end, it->second.first);
      matched = true;
    }
  free (watchpoints.watchpoint_ids);

  // No match leaves the initial full range, which is no answer, and ranges that do not overlap
  // give an empty one. ADDR_P is written only on success.
  if (!matched || start >= end)
    return false;
  *addr_p = start;
  return true;
}

bool
amd_dbgapi_target::stopped_by_sw_breakpoint ()
{
  if (!ptid_is_gpu (inferior_ptid))
    return beneath ()->stopped_by_sw_breakpoint ();

  // Reads the same stop reason from which process_one_event made the signal, so run control can
  // tell a breakpoint from other traps.
  amd_dbgapi_wave_stop_reasons_t stop_reason;
  return (wave_info (get_amd_dbgapi_wave_id (inferior_ptid),
		     AMD_DBGAPI_WAVE_INFO_STOP_REASON, &stop_reason)
	  && (stop_reason & AMD_DBGAPI_WAVE_STOP_REASON_BREAKPOINT) != 0);
}

bool
amd_dbgapi_target::stopped_by_hw_breakpoint ()
{
  if (!ptid_is_gpu (inferior_ptid))
    return beneath ()->stopped_by_hw_breakpoint ();
  // Breakpoints in waves are reported as software ones by the method above.
  return false;
}

/* Displaced stepping.  */

bool
amd_dbgapi_target::supports_displaced_step (thread_info *thread)
{
  if (!ptid_is_gpu (thread->ptid))
    return beneath ()->supports_displaced_step (thread);
  // Displaced stepping of waves is left to the library, which provides the buffers for it.
  return true;
}

// Moves the wave to a copy of its instruction, so it can step past a breakpoint without lifting it
// for the other waves. The library chooses the buffer and moves the pc; this supplies the original
// instruction, remembers the stepping id for displaced_step_finish and returns the new pc in
// DISPLACED_PC.
displaced_step_prepare_status
amd_dbgapi_target::displaced_step_prepare (thread_info *thread,
					   CORE_ADDR &displaced_pc)
{
  if (!ptid_is_gpu (thread->ptid))
    return beneath ()->displaced_step_prepare (thread, displaced_pc);

  vorn_assert (!thread->displaced_step_state.in_progress ());

  amd_dbgapi_inferior_info *info = get_amd_dbgapi_inferior_info (thread->inf);
  amd_dbgapi_wave_id_t wave_id = get_amd_dbgapi_wave_id (thread->ptid);
  amd_dbgapi_status_t status;

  /* The instruction the breakpoint covers, as memory reads show it.  */
  regcache *regcache = get_thread_regcache (thread);
  // Read before the library moves the wave, after which the pc points into the buffer.
  CORE_ADDR original_pc = regcache_read_pc (regcache);
  amdgpu_vornarch_tdep *tdep = get_amdgpu_vornarch_tdep (regcache->arch ());
  std::vector<vorn_byte> bytes (tdep->breakpoint_instruction_size);
  if (int err = target_read_memory (original_pc, bytes.data (), bytes.size ()))
    throw_error (MEMORY_ERROR, _("Error accessing memory address %s (%s)."),
		 paddress (regcache->arch (), original_pc),
		 safe_strerror (err));

  amd_dbgapi_displaced_stepping_id_t stepping_id;
  status = amd_dbgapi_displaced_stepping_start (wave_id, bytes.data (),
						&stepping_id);
  // The two expected refusals are told apart: no free buffer now, which may change once another
  // step finishes, and an instruction that cannot be stepped this way at all.
  if (status == AMD_DBGAPI_STATUS_ERROR_DISPLACED_STEPPING_BUFFER_NOT_AVAILABLE)
    return DISPLACED_STEP_PREPARE_STATUS_UNAVAILABLE;
  else if (status == AMD_DBGAPI_STATUS_ERROR_ILLEGAL_INSTRUCTION)
    return DISPLACED_STEP_PREPARE_STATUS_CANT;
  else if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_displaced_stepping_start failed (%s)"),
	   get_status_string (status));

  // The insertion fails if the thread already has a step recorded. The step just started is then
  // completed again, so that its buffer is not lost.
  if (!info->stepping_id_map.emplace (thread, stepping_id).second)
    {
      amd_dbgapi_displaced_stepping_complete (wave_id, stepping_id);
      error (_("Could not insert the displaced stepping id in the map"));
    }

  // Asked of the library directly, because the register cache may still hold the old pc.
  status = amd_dbgapi_wave_get_info (wave_id, AMD_DBGAPI_WAVE_INFO_PC,
				     sizeof (displaced_pc), &displaced_pc);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    {
      // Undoes both the map entry and the library's step, leaving the thread as if nothing had
      // been prepared.
      info->stepping_id_map.erase (thread);
      amd_dbgapi_displaced_stepping_complete (wave_id, stepping_id);
      error (_("amd_dbgapi_wave_get_info failed (%s)"),
	     get_status_string (status));
    }

  displaced_debug_printf ("selected buffer at %#lx",
			  (unsigned long) displaced_pc);

  // The library changed the wave's registers behind the cache, so cached values must be dropped.
  registers_changed_thread (thread);
  return DISPLACED_STEP_PREPARE_STATUS_OK;
}

// Ends the step begun by displaced_step_prepare: the library puts the wave back at its place in
// the original code and releases the buffer. The result tells run control whether the instruction
// was executed or has to be stepped again.
displaced_step_finish_status
amd_dbgapi_target::displaced_step_finish (thread_info *thread,
					  enum vorn_signal sig)
{
  if (!ptid_is_gpu (thread->ptid))
    return beneath ()->displaced_step_finish (thread, sig);

  vorn_assert (thread->displaced_step_state.in_progress ());

  amd_dbgapi_inferior_info *info = get_amd_dbgapi_inferior_info (thread->inf);
  auto it = info->stepping_id_map.find (thread);
  // Every wave with a step in progress has its id recorded, since a failure to record it makes the
  // prepare fail.
  vorn_assert (it != info->stepping_id_map.end ());
  amd_dbgapi_displaced_stepping_id_t stepping_id = it->second;
  info->stepping_id_map.erase (it);

  amd_dbgapi_wave_id_t wave_id = get_amd_dbgapi_wave_id (thread->ptid);

  // Read while the step is still open, as it is what decides the result below.
  amd_dbgapi_wave_stop_reasons_t stop_reason;
  amd_dbgapi_status_t status
    = amd_dbgapi_wave_get_info (wave_id, AMD_DBGAPI_WAVE_INFO_STOP_REASON,
				sizeof (stop_reason), &stop_reason);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("wave_get_info for wave_%ld failed (%s)"),
	   (long) wave_id.handle, get_status_string (status));

  status = amd_dbgapi_displaced_stepping_complete (wave_id, stepping_id);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_displaced_stepping_complete failed (%s)"),
	   get_status_string (status));

  // Completing the step changes the registers too, the pc among them, so the cache is dropped here
  // as in the prepare.
  registers_changed_thread (thread);

  // The single-step bit is set when the wave stopped because it completed the instruction. A wave
  // that stopped for another reason before that has not executed it.
  return ((stop_reason & AMD_DBGAPI_WAVE_STOP_REASON_SINGLE_STEP) != 0
	  ? DISPLACED_STEP_FINISH_STATUS_OK
	  : DISPLACED_STEP_FINISH_STATUS_NOT_EXECUTED);
}

/* Start-up.  */

static const vorn::observers::token amd_dbgapi_target_inferior_created_token;

// An observer can be attached with tokens of others it must follow, as the two reminders below
// are. This makes ours available to code that has to run after the attach on inferior creation.
const vorn::observers::token &
get_amd_dbgapi_target_inferior_created_observer_token ()
{
  return amd_dbgapi_target_inferior_created_token;
}

void _initialize_amd_dbgapi_target ();
void
_initialize_amd_dbgapi_target ()
{
  // The major number must be 0 and the minor at least 70: 0.69 and 1.0 are both refused, 0.70 and
  // 0.77 are accepted. The check precedes the other calls to the library.
  uint32_t major, minor, patch;
  amd_dbgapi_get_version (&major, &minor, &patch);
  if (major != 0 || minor < 70)
    error (_("amd-dbgapi library version mismatch, got %d.%d.%d, need "
	     "%d.%d+"), major, minor, patch, 0, 70);

  // From here until the first process is attached the library stands ready but idle;
  // maybe_reset_amd_dbgapi brings it back to this state later.
  amd_dbgapi_status_t status = amd_dbgapi_initialize (&dbgapi_callbacks);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd-dbgapi failed to initialize (%s)"),
	   get_status_string (status));

  amd_dbgapi_set_log_level (get_debug_amd_dbgapi_lib_log_level ());

  // Nothing below attaches a process by itself. The observers react to the life of inferiors:
  // creation, exec and fork lead to attach_amd_dbgapi, exit and detach lead to detach_amd_dbgapi,
  // and cloning copies the setting.
  vorn::observers::breakpoint_created.attach
    (amd_dbgapi_target_breakpoint_fixup, "amd-dbgapi");
  vorn::observers::inferior_cloned.attach
    (amd_dbgapi_target_inferior_cloned, "amd-dbgapi");
  /* The reminders follow the stop they are about.  */
  vorn::observers::signal_received.attach
    (amd_dbgapi_target_signal_received, "amd-dbgapi",
     { &cli_interp_base_observer_token () });
  vorn::observers::normal_stop.attach
    (amd_dbgapi_target_normal_stop, "amd-dbgapi",
     { &cli_interp_base_observer_token () });
  // Attached under its own token, the one handed out by the accessor above.
  vorn::observers::inferior_created.attach
    (amd_dbgapi_target_inferior_created,
     amd_dbgapi_target_inferior_created_token, "amd-dbgapi");
  vorn::observers::inferior_execd.attach
    (amd_dbgapi_inferior_execd, "amd-dbgapi");
  vorn::observers::inferior_forked.attach
    (amd_dbgapi_inferior_forked, "amd-dbgapi");
  vorn::observers::inferior_exit.attach
    (amd_dbgapi_inferior_exited, "amd-dbgapi");
  vorn::observers::inferior_pre_detach.attach
    (amd_dbgapi_inferior_pre_detach, "amd-dbgapi");

  // Made lazily, so the value is computed from the selected wave when the variable is read.
  create_internalvar_type_lazy ("_wave_id", &amd_dbgapi_wave_id_funcs,
				nullptr);

  amd_dbgapi_register_commands ();
}
