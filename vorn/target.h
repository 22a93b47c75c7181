// The layered target interface: the target stack of each inferior with the
// dummy target at its bottom, the registry of target kinds, terminal
// ownership and the memory entry points.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn/command.h"
#include "vorn/defs.h"
#include "vorn/ptid.h"
#include "vorn/target-section.h"
#include "vorn/target/waitstatus.h"
#include "vornsupport/array-view.h"
#include "vornsupport/fileio.h"
#include "vornsupport/refcounted-object.h"
#include "vornsupport/scoped_restore.h"
#include "vornsupport/signals.h"
#include "vornsupport/vorn_optional.h"
#include "vornsupport/vorn_ref_ptr.h"

class target_ops;
struct cmd_list_element;
struct inferior;
struct thread_info;
struct vornarch;
enum displaced_step_prepare_status : int;
enum displaced_step_finish_status : int;
enum info_proc_what : int;

/* The layers of a target stack, bottom up.  */
enum strata
{
  dummy_stratum,
  file_stratum,
  process_stratum,
  thread_stratum,
  record_stratum,
  arch_stratum,
  debug_stratum
};

/* Who owns the terminal: the inferior's modes are installed, the
   debugger may print while the inferior keeps its modes, or the debugger
   owns it.  */
enum class target_terminal_state
{
  is_inferior = 0,
  is_ours_for_output = 1,
  is_ours = 2,
};

/* The terminal's ownership between the debugger and its inferiors, as the
   main user interface sees it.  Each inferior keeps its own state too.  */
class target_terminal
{
public:
  target_terminal () = delete;

  /* Set up the terminal for a new inferior; the debugger owns it.  */
  static void init ();
  /* Give the terminal to the current inferior while a command runs in
     the foreground.  */
  static void inferior ();
  /* Give the terminal back to inferiors that lent it for output.  */
  static void restore_inferior ();
  /* Give the terminal to the debugger.  */
  static void ours ();
  /* Let the debugger write to a terminal an inferior owns.  */
  static void ours_for_output ();

  static bool is_inferior ()
  {
    return m_terminal_state == target_terminal_state::is_inferior;
  }
  static bool is_ours ()
  {
    return m_terminal_state == target_terminal_state::is_ours;
  }
  static bool is_ours_for_output ()
  {
    return m_terminal_state == target_terminal_state::is_ours_for_output;
  }

  /* "info terminal".  */
  static void info (const char *arg, int from_tty);

  /* Saves the ownership state and puts it back at the end of the scope.  */
  class scoped_restore_terminal_state
  {
  public:
    scoped_restore_terminal_state () : m_state (m_terminal_state) {}
    ~scoped_restore_terminal_state ();

    DISABLE_COPY_AND_ASSIGN (scoped_restore_terminal_state);

  private:
    target_terminal_state m_state;
  };

private:
  static target_terminal_state m_terminal_state;
};

/* Whether the current inferior's top target can hand the terminal back.  */
extern bool target_supports_terminal_ours ();

/* Pass an interrupt request to the running program.  */
extern void target_pass_ctrlc ();

/* Let a target that logs commands record the command line P.  */
extern void target_log_command (const char *p);

extern void target_dcache_invalidate ();

/* Asynchronous and non-stop control: "maintenance set target-async" and
   "maintenance set target-non-stop".  */
extern bool target_async_permitted;
extern enum auto_boolean target_non_stop_enabled;

/* Switch asynchronous mode on every target stack of the current
   inferior's connection.  */
extern void target_async (bool enable);
extern bool target_is_async_p ();
/* Whether the current stack, or T, may run asynchronously.  */
extern bool target_can_async_p ();
extern bool target_can_async_p (target_ops *t);
extern bool target_is_non_stop_p ();
extern bool target_always_non_stop_p ();
/* Whether some inferior's stack runs in non-stop mode.  */
extern bool exists_non_stop_target ();

/* Whether a target of INF's stack (the current inferior's when null) has a
   live process.  */
extern bool target_has_execution (inferior *inf = nullptr);

extern void target_detach (inferior *inf, int from_tty);
extern void target_disconnect (const char *args, int from_tty);

/* Resume the threads SCOPE_PTID selects (stepping when STEP, delivering
   SIGNAL): the data cache and their registers are discarded and they
   are marked executing.  */
extern void target_resume (ptid_t scope_ptid, int step,
			   enum vorn_signal signal);
extern void target_continue_no_signal (ptid_t ptid);
extern void target_continue (ptid_t ptid, enum vorn_signal signal);
extern void target_commit_resumed ();
extern void target_prevent_new_threads (bool prevent);
extern bool target_has_pending_events ();
extern void target_thread_events (int enable);
/* Stop PTID and wait for the stop, in non-stop mode for the while.  */
extern void target_stop_and_wait (ptid_t ptid);

/* Wait for an event of PTID, between the pre- and post-wait
   observers.  */
extern ptid_t target_wait (ptid_t ptid, struct target_waitstatus *status,
			   target_wait_flags options);
extern void target_stop (ptid_t ptid);
extern void target_mourn_inferior (ptid_t ptid);
extern void target_follow_fork (inferior *child_inf, ptid_t child_ptid,
				enum target_waitkind fork_kind,
				bool follow_child, bool detach_fork);

/* Insert or remove a breakpoint, unless "may-insert-breakpoints" is off:
   0 on success.  */
enum remove_bp_reason : int;
extern int target_insert_breakpoint (struct vornarch *vornarch,
				     struct bp_target_info *bp_tgt);
extern int target_remove_breakpoint (struct vornarch *vornarch,
				     struct bp_target_info *bp_tgt,
				     enum remove_bp_reason reason);
extern void target_kill ();

extern std::string target_pid_to_str (ptid_t ptid);

extern void noprocess () ATTRIBUTE_NORETURN;

/* The target stack.  Every inferior has one; the entry points below start
   at the current inferior's top target, and a layer passes what it does not
   handle to the layer beneath it.  */

/* What a transfer moves; the annex selects a sub-object.  Objects 1 to 4
   are memory: offsets are addresses.  */
enum target_object
{
  TARGET_OBJECT_AVR,
  TARGET_OBJECT_MEMORY,
  TARGET_OBJECT_RAW_MEMORY,
  TARGET_OBJECT_STACK_MEMORY,
  TARGET_OBJECT_CODE_MEMORY,
  TARGET_OBJECT_UNWIND_TABLE,
  TARGET_OBJECT_AUXV,
  TARGET_OBJECT_WCOOKIE,
  TARGET_OBJECT_MEMORY_MAP,
  TARGET_OBJECT_FLASH,
  TARGET_OBJECT_AVAILABLE_FEATURES,
  TARGET_OBJECT_LIBRARIES,
  TARGET_OBJECT_LIBRARIES_SVR4,
  TARGET_OBJECT_LIBRARIES_AIX,
  TARGET_OBJECT_OSDATA,
  TARGET_OBJECT_SIGNAL_INFO,
  TARGET_OBJECT_THREADS,
  TARGET_OBJECT_STATIC_TRACE_DATA,
  TARGET_OBJECT_TRACEFRAME_INFO,
  TARGET_OBJECT_FDPIC,
  TARGET_OBJECT_DARWIN_DYLD_INFO,
  TARGET_OBJECT_OPENVMS_UIB,
  TARGET_OBJECT_BTRACE,
  TARGET_OBJECT_BTRACE_CONF,
  TARGET_OBJECT_EXEC_FILE,
  TARGET_OBJECT_FREEBSD_VMMAP,
  TARGET_OBJECT_FREEBSD_PS_STRINGS,
};

/* How a transfer ended.  */
enum target_xfer_status
{
  /* Some data was transferred.  */
  TARGET_XFER_OK = 1,
  /* Nothing is left to transfer.  */
  TARGET_XFER_EOF = 0,
  /* The data exists but is not available (for example not collected in a
     trace frame); the count says how much.  */
  TARGET_XFER_UNAVAILABLE = 2,
  /* An input/output error.  */
  TARGET_XFER_E_IO = -1,
};

/* One static record per kind of target.  */
struct target_info
{
  /* The word after "target", and the name in messages.  */
  const char *shortname;
  /* One line of description.  */
  const char *longname;
  /* The help of "target SHORTNAME".  */
  const char *doc;
};

enum thread_control_capabilities
{
  tc_none = 0,
  /* The target can lock the scheduler.  */
  tc_schedlock = 1,
};

/* Types of the operations' signatures that other modules define.  */
enum bptype : int;
enum remove_bp_reason : int;
enum target_hw_bp_type : int;
enum trace_find_type : int;
enum btrace_read_type : int;
enum btrace_error : int;
enum record_method : int;
enum exec_direction_kind : int;
typedef unsigned record_print_flags;
typedef int vorn_disassembly_flags;
typedef int (*find_memory_region_ftype) (CORE_ADDR addr, unsigned long size,
					 int read, int write, int exec,
					 int modified, bool memory_tagged,
					 void *data);
struct address_space;
struct bp_location;
struct bp_target_info;
struct breakpoint;
struct btrace_config;
struct btrace_data;
struct btrace_target_info;
struct expression;
struct frame_unwind;
struct mem_region;
struct regcache;
struct static_tracepoint_marker;
struct target_desc;
struct trace_state_variable;
struct trace_status;
struct traceframe_info;
struct ui_file;
struct uploaded_tp;
struct uploaded_tsv;
typedef std::unique_ptr<traceframe_info> traceframe_info_up;
typedef struct bfd bfd;

/* A target: one virtual operation per service.  The order of the
   operations, their arguments and what answers when no layer implements
   one come from one table (target-ops.py).  */
class target_ops : public refcounted_object
{
public:
#include "vorn/target-ops-decl.h"

  /* The target in the nearest occupied slot below this one on the current
     inferior's stack; null for the dummy target.  */
  target_ops *beneath () const;

  const char *shortname () const { return info ().shortname; }
  const char *longname () const { return info ().longname; }
};

/* The counted reference of a stack slot.  At zero a process target leaves
   the connection list and the target is closed, not deleted: a target
   created per use deletes itself in its close.  */
struct target_ops_ref_policy
{
  static void incref (target_ops *t) { t->incref (); }
  static void decref (target_ops *t);
};
typedef vorn::ref_ptr<target_ops, target_ops_ref_policy> target_ops_ref;

/* The bottom of every stack: the defaults of every forwarded operation.  */
class dummy_target final : public target_ops
{
public:
  enum strata stratum () const override { return dummy_stratum; }
  const target_info &info () const override;
#include "vorn/target-delegates-decl.h"
};

/* The logging layer of "set debug target": it shows the name of the target
   beneath, and logs and forwards every forwarded operation.  */
class debug_target final : public target_ops
{
public:
  enum strata stratum () const override { return debug_stratum; }
  const target_info &info () const override;
#include "vorn/target-delegates-decl.h"
};

/* The targets of one inferior, one slot per stratum.  */
class target_stack
{
public:
  target_stack ();
  ~target_stack ();
  DISABLE_COPY_AND_ASSIGN (target_stack);

  /* Put T at its stratum, replacing the target there.  */
  void push (target_ops *t);
  /* Remove T; false when it is not in its slot.  */
  bool unpush (target_ops *t);
  bool is_pushed (const target_ops *t) const
  {
    return at (t->stratum ()) == t;
  }
  target_ops *at (enum strata stratum) const
  {
    return m_stack[stratum].get ();
  }
  target_ops *top () const { return at (m_top); }
  /* The target in the nearest occupied slot below T's stratum.  */
  target_ops *find_beneath (const target_ops *t) const;

private:
  /* The highest occupied slot; slot 0 always holds the dummy target.  */
  enum strata m_top = dummy_stratum;
  target_ops_ref m_stack[debug_stratum + 1];
};

extern dummy_target *get_dummy_target ();
extern debug_target &the_debug_target;

/* The current inferior's top target, and the one at STRATUM.  */
extern target_ops *current_inferior_top_target ();
extern target_ops *find_target_at (enum strata stratum);

/* Close TARG, which no inferior's stack holds any more.  */
extern void target_close (target_ops *targ);

/* Unpushes a target from the current inferior's stack at the end of a
   scope.  */
struct target_unpusher
{
  void operator() (target_ops *ops) const;
};
typedef std::unique_ptr<target_ops, target_unpusher> target_unpush_up;

/* Whether some layer of the current inferior's stack has memory, a stack,
   registers.  */
extern bool target_has_memory ();
extern bool target_has_registers ();
extern const char *target_shortname ();
extern bool target_can_run ();

/* "target NAME" for a kind of target.  */
typedef void target_open_ftype (const char *args, int from_tty);
extern struct cmd_list_element *add_target (const target_info &info,
					    target_open_ftype *open_fn,
					    completer_ftype *completer
					      = nullptr);
extern void add_deprecated_target_alias (const target_info &info,
					 const char *alias);

/* The process target that runs and attaches to local programs.  */
extern void set_native_target (target_ops *target);
extern target_ops *get_native_target ();

/* The layer that will attach to, or start, a program.  */
extern target_ops *find_attach_target ();
extern target_ops *find_run_target ();
extern void target_require_runnable ();

/* Before a target is opened, and before a new program is set up.  */
extern void target_preopen (int from_tty);
extern void target_pre_inferior (int from_tty);

extern void target_announce_attach (int from_tty, int pid);
extern void target_announce_detach (int from_tty);
extern void generic_mourn_inferior ();

/* "process PID".  */
extern std::string normal_pid_to_str (ptid_t ptid);

/* "You can't do that when your target is `%s'".  */
extern void tcomplain () ATTRIBUTE_NORETURN;

/* Defaults of the bottom of the stack that compute their answer.  */
extern ptid_t default_target_wait (ptid_t ptid, struct target_waitstatus *status,
				   target_wait_flags options);
extern bool default_watchpoint_addr_within_range (target_ops *target,
						  CORE_ADDR addr,
						  CORE_ADDR start, int length);
extern int default_region_ok_for_hw_watchpoint (target_ops *target,
						CORE_ADDR addr, int len);
extern void default_terminal_info (target_ops *self, const char *args,
				   int from_tty);
extern std::string default_lane_to_str (target_ops *self, thread_info *thr,
					int lane);
extern void default_target_pass_ctrlc (target_ops *ops);
extern const target_section_table *default_get_section_table ();
extern void generic_tls_error () ATTRIBUTE_NORETURN;
extern ptid_t default_get_ada_task_ptid (long lwp, ULONGEST tid);
extern int default_auxv_parse (target_ops *ops, const vorn_byte **readptr,
			       const vorn_byte *endptr, CORE_ADDR *typep,
			       CORE_ADDR *valp);
/* Search the current stack's memory for PATTERN: 1 and *FOUND_ADDRP for a
   match, 0 for none, -1 when memory could not be read (after a
   warning).  */
extern int target_search_memory (CORE_ADDR start_addr,
				 ULONGEST search_space_len,
				 const vorn_byte *pattern,
				 ULONGEST pattern_len, CORE_ADDR *found_addrp);
extern int default_search_memory (target_ops *self, CORE_ADDR start_addr,
				  ULONGEST search_space_len,
				  const vorn_byte *pattern,
				  ULONGEST pattern_len,
				  CORE_ADDR *found_addrp);
extern enum exec_direction_kind default_execution_direction
  (target_ops *self);
extern bool find_default_supports_disable_randomization (target_ops *self);
extern int default_verify_memory (target_ops *self, const vorn_byte *data,
				  CORE_ADDR memaddr, ULONGEST size);
extern bool default_supports_displaced_step (target_ops *target,
					     thread_info *thread);
extern enum displaced_step_prepare_status default_displaced_step_prepare
  (target_ops *target, thread_info *thread, CORE_ADDR &displaced_pc);
extern enum displaced_step_finish_status default_displaced_step_finish
  (target_ops *target, thread_info *thread, enum vorn_signal sig);

/* Entry points of the top target.  */
extern void target_fetch_registers (struct regcache *regcache, int regno);
extern void target_store_registers (struct regcache *regcache, int regno);
extern void target_prepare_to_store (struct regcache *regcache);
extern struct vornarch *target_thread_architecture (ptid_t ptid);
extern struct address_space *target_thread_address_space (ptid_t ptid);
extern void target_interrupt ();
extern bool target_can_execute_reverse ();
extern void target_files_info ();

/* The description T itself reads (not the top target's).  */
extern const struct target_desc *target_read_description (target_ops *t);
extern void target_update_thread_list ();

/* Whether the top target can lock the scheduler.  */
extern bool target_can_lock_scheduler ();

/* The name of one SIMD lane of THR.  */
extern std::string target_lane_to_str (thread_info *thr, int lane);

/* The target's name of INFO, a thread of the current inferior, or null;
   its extra text; the core it last ran on, or -1.  */
extern const char *target_thread_name (thread_info *info);
extern const char *target_extra_thread_info (thread_info *tp);
extern int target_core_of_thread (ptid_t ptid);

/* The positions of a GPU wave's dispatch, of the wave in its work-group
   and of one of its lanes in the work-group; empty for host threads.  */
extern std::string target_dispatch_pos_str (thread_info *thr);
extern std::string target_thread_workgroup_pos_str (thread_info *thr);
extern std::string target_lane_workgroup_pos_str (thread_info *thr,
						  int lane);

/* Target memory, through the current target stack.  */

/* Read LEN bytes of OBJECT at OFFSET through OPS: the count read (short at
   the end of the object or at the first failure after some bytes), or -1
   when nothing could be read.  */
extern LONGEST target_read (target_ops *ops, enum target_object object,
			    const char *annex, vorn_byte *buf,
			    ULONGEST offset, LONGEST len);

/* The whole of OBJECT (not memory) through OPS, or nothing when a
   transfer fails; the text form ends in a NUL.  */
extern vorn::optional<vorn::byte_vector> target_read_alloc
  (target_ops *ops, enum target_object object, const char *annex);
extern vorn::optional<std::vector<char>> target_read_stralloc
  (target_ops *ops, enum target_object object, const char *annex);

extern enum target_xfer_status target_xfer_partial
  (target_ops *ops, enum target_object object, const char *annex,
   vorn_byte *readbuf, const vorn_byte *writebuf, ULONGEST offset,
   ULONGEST len, ULONGEST *xfered_len);

/* The walk down the stack from OPS for memory, without regions, caches or
   breakpoint shadows; a write also updates the data cache.  */
extern enum target_xfer_status raw_memory_xfer_partial
  (target_ops *ops, vorn_byte *readbuf, const vorn_byte *writebuf,
   ULONGEST memaddr, LONGEST len, ULONGEST *xfered_len);

/* The section of TARGET's section table holding ADDR, or null.  */
extern const struct target_section *target_section_by_addr
  (target_ops *target, CORE_ADDR addr);

/* Write LEN units of OBJECT at OFFSET through OPS: the count written, or
   -1 after an error.  PROGRESS is called with 0 first, then with each
   piece's length.  */
extern LONGEST target_write_with_progress
  (target_ops *ops, enum target_object object, const char *annex,
   const vorn_byte *buf, ULONGEST offset, LONGEST len,
   void (*progress) (ULONGEST, void *), void *baton);
extern LONGEST target_write (target_ops *ops, enum target_object object,
			     const char *annex, const vorn_byte *buf,
			     ULONGEST offset, LONGEST len);

/* The user's permissions ("set may-write-memory" and its siblings), and
   their copy into what the "set" commands show.  */
extern bool may_write_memory;
extern bool may_write_registers;
extern bool may_insert_breakpoints;
extern bool may_insert_tracepoints;
extern bool may_insert_fast_tracepoints;
extern bool may_stop;
extern void update_target_permissions ();

/* Read LEN bytes at MEMADDR into MYADDR: 0 when all were read, else
   -1.  */
extern int target_read_memory (CORE_ADDR memaddr, vorn_byte *myaddr,
			       ssize_t len);

/* The same for raw memory (no breakpoint shadows, no cache), stack
   memory and code memory.  */
extern int target_read_raw_memory (CORE_ADDR memaddr, vorn_byte *myaddr,
				   ssize_t len);
extern int target_read_stack (CORE_ADDR memaddr, vorn_byte *myaddr,
			      ssize_t len);
extern int target_read_code (CORE_ADDR memaddr, vorn_byte *myaddr,
			     ssize_t len);

/* Write LEN bytes from MYADDR to MEMADDR: 0 when all were written, else
   -1.  */
extern int target_write_memory (CORE_ADDR memaddr, const vorn_byte *myaddr,
				ssize_t len);
extern int target_write_raw_memory (CORE_ADDR memaddr,
				    const vorn_byte *myaddr, ssize_t len);

/* Four bytes at MEMADDR in the target's byte order; 0, or -1 with
   *RESULT untouched.  */
extern int target_read_uint32 (CORE_ADDR memaddr, uint32_t *result);

/* Raw reads from OPS that raise the memory error when short.  */
extern void get_target_memory (target_ops *ops, CORE_ADDR addr,
			       vorn_byte *buf, LONGEST len);
extern ULONGEST get_target_memory_unsigned (target_ops *ops, CORE_ADDR addr,
					    int len,
					    enum bfd_endian byte_order);

/* Readers that raise the memory error at the first unreadable byte.  */
extern void read_stack (CORE_ADDR memaddr, vorn_byte *myaddr, ssize_t len);
extern void read_code (CORE_ADDR memaddr, vorn_byte *myaddr, ssize_t len);
extern LONGEST read_memory_integer (CORE_ADDR memaddr, int len,
				    enum bfd_endian byte_order);
extern ULONGEST read_memory_unsigned_integer (CORE_ADDR memaddr, int len,
					      enum bfd_endian byte_order);
extern LONGEST read_code_integer (CORE_ADDR memaddr, int len,
				  enum bfd_endian byte_order);
extern ULONGEST read_code_unsigned_integer (CORE_ADDR memaddr, int len,
					    enum bfd_endian byte_order);

/* As read_memory_integer, false instead of an error.  */
extern bool safe_read_memory_integer (CORE_ADDR memaddr, int len,
				      enum bfd_endian byte_order,
				      LONGEST *return_value);
extern bool safe_read_memory_unsigned_integer (CORE_ADDR memaddr, int len,
					       enum bfd_endian byte_order,
					       ULONGEST *return_value);

extern void write_memory_unsigned_integer (CORE_ADDR addr, int len,
					   enum bfd_endian byte_order,
					   ULONGEST value);
extern void write_memory_signed_integer (CORE_ADDR addr, int len,
					 enum bfd_endian byte_order,
					 LONGEST value);

/* One readable piece found by read_memory_robust.  */
struct memory_read_result
{
  memory_read_result (ULONGEST begin_, ULONGEST end_,
		      vorn::unique_xmalloc_ptr<vorn_byte> &&data_)
    : begin (begin_), end (end_), data (std::move (data_))
  {
  }

  ULONGEST begin;
  ULONGEST end;
  vorn::unique_xmalloc_ptr<vorn_byte> data;
};

/* The readable pieces of [OFFSET, OFFSET + LEN): regions without read
   access are skipped, holes are bracketed by bisection.  Never raises a
   memory error.  */
extern std::vector<memory_read_result> read_memory_robust
  (target_ops *ops, const ULONGEST offset, const LONGEST len);

/* As target_read_memory, raising the memory error for MEMADDR when not
   all bytes can be read.  */
extern void read_memory (CORE_ADDR memaddr, vorn_byte *myaddr, ssize_t len);

/* As target_write_memory, raising the memory error on failure; the
   notifying form then tells the memory_changed observers.  */
extern void write_memory (CORE_ADDR memaddr, const vorn_byte *myaddr,
			  ssize_t len);
extern void write_memory_with_notification (CORE_ADDR memaddr,
					    const vorn_byte *myaddr,
					    ssize_t len);

/* The text of the memory error of STATUS at MEMADDR.  */
extern std::string memory_error_message (enum target_xfer_status status,
					 struct vornarch *arch,
					 CORE_ADDR memaddr);

/* Raise the memory error of STATUS at MEMADDR: MEMORY_ERROR for an
   input/output error, NOT_AVAILABLE_ERROR for unavailable memory.  */
extern void memory_error (enum target_xfer_status status, CORE_ADDR memaddr)
  ATTRIBUTE_NORETURN;

/* Read a string of LEN characters WIDTH bytes wide at ADDR (LEN -1: up to
   and including a zero character, in chunks of at most 8 characters),
   reading at most FETCHLIMIT characters; LEN 0 reads nothing.  *BUFFER
   gets the bytes of the whole characters read, *BYTES_READ their count in
   bytes.  Returns 0, or the error of the last read that failed (none
   after a zero character).  */
extern int target_read_string (CORE_ADDR addr, int len, int width,
			       unsigned int fetchlimit,
			       vorn::unique_xmalloc_ptr<vorn_byte> *buffer,
			       int *bytes_read);

/* A string of at most LEN bytes at MEMADDR up to its zero byte, always
   terminated; null when it cannot be read.  *BYTES_READ, when given, gets
   the count of bytes read.  */
extern vorn::unique_xmalloc_ptr<char> target_read_string
  (CORE_ADDR memaddr, int len, int *bytes_read = nullptr);

/* Whether a target of the current inferior's stack has a stack.  */
extern bool target_has_stack ();

/* The value of trace state variable NUM, when the target knows it.  */
extern bool target_get_trace_state_variable_value (int num, LONGEST *val);

/* The remote protocol's reply time-out in seconds ("-l").  */
extern int remote_timeout;

/* The section table of the current inferior's top target, or null when it
   has none.  */
extern const target_section_table *target_get_section_table ();

/* Ask the current target to load ARG.  */
extern void target_load (const char *arg, int from_tty);

/* The default format of the object-file library ("set tolvtarget"), null
   for automatic recognition.  */
extern const char *tolvtarget;

/* Whether the current inferior's top target reads files from this
   machine's file system.  */
extern bool target_filesystem_is_local ();

/* File I/O on the target's file system, for targets that do not read the
   local one.  Errors are the fileio_error codes.  */
extern int target_fileio_open (inferior *inf, const char *filename,
			       int flags, int mode, bool warn_if_slow,
			       fileio_error *target_errno);
extern int target_fileio_pread (int fd, vorn_byte *read_buf, int len,
				ULONGEST offset, fileio_error *target_errno);
extern int target_fileio_fstat (int fd, struct stat *sb,
				fileio_error *target_errno);
extern int target_fileio_close (int fd, fileio_error *target_errno);
extern int target_fileio_pwrite (int fd, const vorn_byte *write_buf,
				 int len, ULONGEST offset,
				 fileio_error *target_errno);
extern int target_fileio_unlink (inferior *inf, const char *filename,
				 fileio_error *target_errno);
extern vorn::optional<std::string> target_fileio_readlink
  (inferior *inf, const char *filename, fileio_error *target_errno);

/* The whole of FILENAME on the target: its length, with *BUF_P (the
   caller's to free) set when above 0, or -1; as text, or null.  */
extern LONGEST target_fileio_read_alloc (inferior *inf, const char *filename,
					 vorn_byte **buf_p);
extern vorn::unique_xmalloc_ptr<char> target_fileio_read_stralloc
  (inferior *inf, const char *filename);

/* Cut the descriptors TARG serves off from it; they fail until
   closed.  */
extern void fileio_handles_invalidate_target (target_ops *targ);

/* One block of a write of several.  */
struct memory_write_request
{
  ULONGEST begin;
  ULONGEST end;
  vorn_byte *data;
  void *baton;
};

enum flash_preserve_mode
{
  flash_preserve,
  flash_discard
};

/* Erase LENGTH bytes of flash at ADDRESS, and end a series of flash
   writes.  */
extern void target_flash_erase (ULONGEST address, LONGEST length);
extern void target_flash_done ();

/* Write every block of REQUESTS, flash blocks by erasing and rewriting
   whole erase blocks (PRESERVE_FLASH_P: keeping the old bytes of the
   parts nothing rewrites); PROGRESS_CB sees each block's progress.  0 on
   success.  */
extern int target_write_memory_blocks
  (const std::vector<memory_write_request> &requests,
   enum flash_preserve_mode preserve_flash_p,
   void (*progress_cb) (ULONGEST, void *));

/* The target's name of process PID's executable, or null.  */
extern const char *target_pid_to_exec_file (int pid);

/* The address of the current thread's copy of the thread-local variable
   at OFFSET in OBJFILE's thread-local storage.  */
extern CORE_ADDR target_translate_tls_address (struct objfile *objfile,
					       CORE_ADDR offset);

/* "info proc" of the current process target (or the native target),
   false when no layer answers.  */
extern bool target_info_proc (const char *args, enum info_proc_what what);

/* The operating system's data table TYPE as XML text, or nothing.  */
extern vorn::optional<std::vector<char>> target_get_osdata (const char *type);

/* Send COMMAND to the target's monitor; its output goes to OUTBUF.  */
extern void target_rcmd (const char *command, struct ui_file *outbuf);

/* Whether the target keeps memory tags.  */
extern bool target_supports_memory_tagging ();

/* Whether memory reads show the debugger's inserted breakpoint
   instructions (0: the program's own bytes), for the scope.  */
extern scoped_restore_tmpl<int> make_scoped_restore_show_memory_breakpoints
  (int show);

/* The entry points that only call one operation of the top target.  */
#include "vorn/target-entry-points.h"

/* The stacks belong to the inferiors, through which callers reach them.  */
#include "vorn/inferior.h"

/* Whether TARGET knows the data address of the last watchpoint hit.  */
extern bool target_stopped_data_address (target_ops *target, CORE_ADDR *addr_p);
