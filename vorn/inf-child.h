// The native target as a whole: "target native", terminal handling
// through the inferior's terminal module, host file I/O, and leaving the
// stack when the last process is gone.
#pragma once

#include "vorn/mem-break.h"
#include "vorn/process-stratum-target.h"

class inf_child_target
  : public memory_breakpoint_target<process_stratum_target>
{
public:
  inf_child_target () = default;
  ~inf_child_target () override = 0;

  const target_info &info () const override;

  void close () override;

  bool can_attach () override { return true; }
  void post_attach (int pid) override {}
  void disconnect (const char *args, int from_tty) override;

  void prepare_to_store (struct regcache *regcache) override {}

  bool supports_terminal_ours () override { return true; }
  void terminal_init () override;
  void terminal_inferior () override;
  void terminal_save_inferior () override;
  void terminal_ours_for_output () override;
  void terminal_ours () override;
  void terminal_info (const char *args, int from_tty) override;

  bool can_create_inferior () override { return true; }
  void follow_exec (inferior *follow_inf, ptid_t ptid,
		    const char *execd_pathname) override;

  void mourn_inferior () override;

  bool can_run () override { return true; }

  void interrupt () override;
  void pass_ctrlc () override;

  const char *pid_to_exec_file (int pid) override { return nullptr; }

  int fileio_open (inferior *inf, const char *filename, int flags, int mode,
		   int warn_if_slow, fileio_error *target_errno) override;
  int fileio_pwrite (int fd, const vorn_byte *write_buf, int len,
		     ULONGEST offset, fileio_error *target_errno) override;
  int fileio_pread (int fd, vorn_byte *read_buf, int len, ULONGEST offset,
		    fileio_error *target_errno) override;
  int fileio_fstat (int fd, struct stat *sb,
		    fileio_error *target_errno) override;
  int fileio_close (int fd, fileio_error *target_errno) override;
  int fileio_unlink (inferior *inf, const char *filename,
		     fileio_error *target_errno) override;
  vorn::optional<std::string> fileio_readlink
    (inferior *inf, const char *filename,
     fileio_error *target_errno) override;

  bool use_agent (bool use) override;
  bool can_use_agent () override;

protected:
  /* Unless "target native" opened it, leave the current inferior's
     stack.  */
  void maybe_unpush_target ();
};

/* Make TARGET the native target and register "target native".  */
extern void add_inf_child_target (inf_child_target *target);

/* HOSTSTATUS, a waitpid status, as a wait status.  */
extern target_waitstatus host_status_to_waitstatus (int hoststatus);
