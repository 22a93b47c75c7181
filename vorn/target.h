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

struct inferior;
struct thread_info;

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

/* Target memory, through the current target stack.  */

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

/* Raise the MEMORY_ERROR "Cannot access memory at address ADDR".  */
extern void memory_error (CORE_ADDR memaddr) ATTRIBUTE_NORETURN;

/* The remote protocol's reply time-out in seconds ("-l").  */
extern int remote_timeout;

/* One entry of a target's section table: where a section of an object
   file is mapped.  */
struct target_section
{
  CORE_ADDR addr;
  CORE_ADDR endaddr;
  struct bfd_section *the_bfd_section;
  /* Identifies who added the entry.  */
  void *owner;
};

/* The section table of the current inferior's top target, or null when it
   has none (the dummy target).  */
extern const std::vector<target_section> *target_get_section_table ();

/* Whether memory reads show the debugger's inserted breakpoint
   instructions (0: the program's own bytes), for the scope.  */
extern scoped_restore_tmpl<int> make_scoped_restore_show_memory_breakpoints
  (int show);
