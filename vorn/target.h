// The target stack as seen by the command frame: terminal ownership and the
// few target services that start-up, command execution and quitting use.
// Until process targets exist only the dummy target is present: it has no
// execution, no memory and never owns the terminal.
#pragma once

#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/ptid.h"
#include "vornsupport/scoped_restore.h"
#include "vorn/target-section.h"
#include "vorn/command.h"

struct inferior;
struct thread_info;
struct cmd_list_element;
struct vornarch;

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

class target_terminal
{
public:
  target_terminal () = delete;

  /* Give the terminal to the debugger.  */
  static void ours ();
  /* Let the debugger write to a terminal the inferior owns.  */
  static void ours_for_output ();
  /* Give the terminal back to inferiors that lent it for output.  */
  static void restore_inferior ();

  static bool is_inferior () { return m_terminal_state == is_inferior_state; }
  static bool is_ours () { return m_terminal_state == is_ours_state; }
  static bool is_ours_for_output ()
  {
    return m_terminal_state == is_ours_for_output_state;
  }

  enum terminal_state
  {
    is_inferior_state = 0,
    is_ours_for_output_state = 1,
    is_ours_state = 2,
  };

  /* Saves the ownership state and puts it back at the end of the scope.  */
  class scoped_restore_terminal_state
  {
  public:
    scoped_restore_terminal_state () : m_state (m_terminal_state) {}
    ~scoped_restore_terminal_state ();

    DISABLE_COPY_AND_ASSIGN (scoped_restore_terminal_state);

  private:
    terminal_state m_state;
  };

private:
  friend class scoped_restore_terminal_state;
  static terminal_state m_terminal_state;
};

/* Whether the current inferior's top target can hand the terminal back.  */
extern bool target_supports_terminal_ours ();

/* Pass an interrupt request to the running program.  */
extern void target_pass_ctrlc ();

/* Let a target that logs commands record the command line P.  */
extern void target_log_command (const char *p);

extern void target_dcache_invalidate ();

extern bool target_is_async_p ();
extern void target_async (bool enable);

/* Whether a target of INF's stack (the current inferior's when null) has a
   live process.  */
extern bool target_has_execution (inferior *inf = nullptr);

extern void target_detach (inferior *inf, int from_tty);
extern void target_kill ();

extern std::string target_pid_to_str (ptid_t ptid);

/* The current thread; an internal error when there is none.  */
extern thread_info *inferior_thread ();
extern thread_info *any_thread_of_inferior (inferior *inf);
extern void switch_to_thread (thread_info *thr);

extern void noprocess () ATTRIBUTE_NORETURN;

/* The target stack.  Until process targets exist a stack holds the dummy
   target and at most the exec target above it.  */

/* What a transfer moves.  */
enum target_object
{
  /* Plain memory.  */
  TARGET_OBJECT_MEMORY,
  /* Memory of the stack, which a target may cache apart.  */
  TARGET_OBJECT_STACK_MEMORY,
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

struct target_info
{
  const char *shortname;
  const char *longname;
  const char *doc;
};

struct target_ops
{
  virtual ~target_ops () = default;

  /* The target's names; a target that is never listed need not give
     them.  */
  virtual const target_info &info () const;
  virtual enum strata stratum () const = 0;

  const char *shortname () const { return info ().shortname; }
  const char *longname () const { return info ().longname; }

  /* Called when the target leaves the last stack that held it.  */
  virtual void close () {}
  virtual void files_info () {}
  virtual bool has_memory () { return false; }
  /* Whether the target has a stack (registers and frames).  */
  virtual bool has_stack () { return false; }

  /* Move up to LEN bytes of OBJECT at OFFSET; *XFERED_LEN says how many
     moved when the result is TARGET_XFER_OK or TARGET_XFER_UNAVAILABLE.
     Exactly one of READBUF and WRITEBUF is given.  */
  virtual enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len);

  /* The sections this target maps, or null.  */
  virtual const target_section_table *get_section_table ();

  /* Load the file named by ARGS into the target; targets that cannot
     refuse.  */
  virtual void load (const char *args, int from_tty);
};


/* Target memory, through the current target stack.  */

extern enum target_xfer_status target_xfer_partial
  (target_ops *ops, enum target_object object, const char *annex,
   vorn_byte *readbuf, const vorn_byte *writebuf, ULONGEST offset,
   ULONGEST len, ULONGEST *xfered_len);

/* Read LEN bytes at MEMADDR into MYADDR: 0 when all were read, else
   -1.  */
extern int target_read_memory (CORE_ADDR memaddr, vorn_byte *myaddr,
			       ssize_t len);

/* Write LEN bytes from MYADDR to MEMADDR: 0 when all were written, else
   EIO.  */
extern int target_write_memory (CORE_ADDR memaddr, const vorn_byte *myaddr,
				ssize_t len);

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
   reading at most FETCHLIMIT characters.  *BUFFER gets the bytes of the
   whole characters read, *BYTES_READ their count.  Returns 0 on success,
   else the error number.  */
extern int target_read_string (CORE_ADDR addr, int len, int width,
			       unsigned int fetchlimit,
			       vorn::unique_xmalloc_ptr<vorn_byte> *buffer,
			       int *bytes_read);

/* Whether a target of the current inferior's stack has a stack.  */
extern bool target_has_stack ();

/* The value of trace state variable NUM, when the target knows it.  */
extern bool target_get_trace_state_variable_value (int num, LONGEST *val);

/* The remote protocol's reply time-out in seconds ("-l").  */
extern int remote_timeout;

/* The section table of the current inferior's top target, or null when it
   has none.  */
extern const target_section_table *target_get_section_table ();

/* The targets of one inferior, by stratum.  */
class target_stack
{
public:
  target_stack ();

  /* TARGET at its stratum, replacing one already there.  */
  void push (target_ops *target);
  /* Whether TARGET was on the stack.  */
  bool unpush (target_ops *target);
  bool is_pushed (const target_ops *target) const
  {
    return m_stack[target->stratum ()] == target;
  }
  target_ops *top () const;
  /* The first target below STRATUM, or null.  */
  target_ops *find_beneath (enum strata stratum) const;
  target_ops *at (enum strata stratum) const { return m_stack[stratum]; }

private:
  target_ops *m_stack[debug_stratum + 1] = {};
};

/* The current inferior's top target; never null.  */
extern target_ops *current_inferior_top_target ();

/* Register "target NAME" for a target opened with OPEN_FN.  */
typedef void target_open_ftype (const char *args, int from_tty);
extern void add_target (const target_info &info, target_open_ftype *open_fn,
			completer_ftype *completer = nullptr);

/* Prepare the current inferior's stack for a new target.  */
extern void target_preopen (int from_tty);

/* The default format of the object-file library ("set tolvtarget"), null
   for automatic recognition.  */
extern const char *tolvtarget;

/* Whether the current inferior's top target reads files from this
   machine's file system.  */
extern bool target_filesystem_is_local ();

/* File I/O on the target's file system, for targets that do not read the
   local one.  Errors are the fileio_error codes.  */
enum fileio_error
{
  FILEIO_SUCCESS = 0,
  FILEIO_EPERM = 1,
  FILEIO_ENOENT = 2,
  FILEIO_EIO = 5,
  FILEIO_EBADF = 9,
  FILEIO_EACCES = 13,
  FILEIO_ENOSYS = 88,
};
extern int fileio_error_to_host (fileio_error errnum);
extern int target_fileio_open (inferior *inf, const char *filename,
			       int flags, int mode, bool warn_if_slow,
			       fileio_error *target_errno);
extern int target_fileio_pread (int fd, vorn_byte *read_buf, int len,
				ULONGEST offset, fileio_error *target_errno);
extern int target_fileio_fstat (int fd, struct stat *sb,
				fileio_error *target_errno);
extern int target_fileio_close (int fd, fileio_error *target_errno);

/* Ask the current target to load ARG.  */
extern void target_load (const char *arg, int from_tty);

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

/* Write every block of REQUESTS, calling PROGRESS_CB with 0 bytes before
   a block and with the size of each chunk written; 0 on success.  */
extern int target_write_memory_blocks
  (const std::vector<memory_write_request> &requests,
   enum flash_preserve_mode preserve_flash_p,
   void (*progress_cb) (ULONGEST, void *));

/* The target's name of process PID's executable, or null.  */
extern const char *target_pid_to_exec_file (int pid);

/* Whether memory reads show the debugger's inserted breakpoint
   instructions (0: the program's own bytes), for the scope.  */
extern scoped_restore_tmpl<int> make_scoped_restore_show_memory_breakpoints
  (int show);

/* The address of the current thread's copy of the thread-local variable
   at OFFSET in OBJFILE's thread-local storage.  */
extern CORE_ADDR target_translate_tls_address (struct objfile *objfile,
					       CORE_ADDR offset);

/* Whether the target keeps memory tags.  No target of this system tags
   memory yet.  */
extern bool target_supports_memory_tagging ();

/* The stacks belong to the inferiors, through which callers reach them.  */
#include "vorn/inferior.h"
