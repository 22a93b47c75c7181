// The "pipe" transport: a command run through the user's shell whose
// standard input and output are the connection and whose error output
// is shown to the user.

#include "vorn/defs.h"

#include "vorn/ser-base.h"
#include "vorn/ser-tcp.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/pathstuff.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

struct pipe_state
{
  int pid;
};

/* How long closing waits for the command to exit by itself, and then
   after SIGTERM, before it kills the command outright.  */
static const int pipe_close_wait = 5;
static const int pipe_term_wait = 2;

/* The command of connection string NAME: what follows the bar and its
   blanks.  */

static const char *
pipe_command (const char *name)
{
  if (*name == '|')
    {
      name++;
      while (isspace ((unsigned char) *name))
	name++;
    }
  return name;
}

static int
pipe_open (serial *scb, const char *name)
{
  int pdes[2];
  int err_pdes[2];
  const char *const command = pipe_command (name);

  if (vorn_socketpair_cloexec (AF_UNIX, SOCK_STREAM, 0, pdes) < 0)
    return -1;
  if (vorn_socketpair_cloexec (AF_UNIX, SOCK_STREAM, 0, err_pdes) < 0)
    {
      close (pdes[0]);
      close (pdes[1]);
      return -1;
    }

  const char *shell = get_shell ();

  /* fork rather than vfork: the child sets up descriptors and signals,
     which must not touch the debugger's own state.  */
  int pid = fork ();
  if (pid == -1)
    {
      close (pdes[0]);
      close (pdes[1]);
      close (err_pdes[0]);
      close (err_pdes[1]);
      return -1;
    }

  if (fcntl (err_pdes[0], F_SETFL, O_NONBLOCK) == -1)
    {
      close (err_pdes[0]);
      close (err_pdes[1]);
      err_pdes[0] = err_pdes[1] = -1;
    }

  if (pid == 0)
    {
      /* Ctrl-C at the debugger must not kill the command.  */
      if (setsid () == -1)
	signal (SIGINT, SIG_IGN);

      close (pdes[0]);
      if (pdes[1] != STDOUT_FILENO)
	{
	  dup2 (pdes[1], STDOUT_FILENO);
	  close (pdes[1]);
	}
      dup2 (STDOUT_FILENO, STDIN_FILENO);

      if (err_pdes[0] != -1)
	{
	  close (err_pdes[0]);
	  dup2 (err_pdes[1], STDERR_FILENO);
	  close (err_pdes[1]);
	}

      close_most_fds ();
      execl (shell, shell, "-c", command, (char *) nullptr);
      _exit (127);
    }

  close (pdes[1]);
  if (err_pdes[1] != -1)
    close (err_pdes[1]);

  scb->fd = pdes[0];
  scb->error_fd = err_pdes[0];
  scb->state = new pipe_state { pid };

  signal (SIGPIPE, SIG_IGN);
  return 0;
}

static void
pipe_close (serial *scb)
{
  auto *state = static_cast<pipe_state *> (scb->state);

  close (scb->fd);
  scb->fd = -1;

  if (state != nullptr)
    {
      int wait_result, status;

      /* A command that ignores the closed connection, or even SIGTERM,
	 must not hang the debugger.  */
      wait_result = wait_to_die_with_timeout (state->pid, &status,
					      pipe_close_wait);
      if (wait_result == -1)
	{
	  kill (state->pid, SIGTERM);
	  wait_result = wait_to_die_with_timeout (state->pid, &status,
						  pipe_term_wait);
	}
      if (wait_result == -1)
	{
	  kill (state->pid, SIGKILL);
	  waitpid (state->pid, &status, 0);
	}

      if (scb->error_fd != -1)
	close (scb->error_fd);
      scb->error_fd = -1;
      delete state;
      scb->state = nullptr;
    }
}

int
vorn_pipe (int pdes[2])
{
  if (vorn_socketpair_cloexec (AF_UNIX, SOCK_STREAM, 0, pdes) < 0)
    return -1;

  signal (SIGPIPE, SIG_IGN);
  return 0;
}

static const serial_ops pipe_ops =
{
  "pipe",
  pipe_open,
  pipe_close,
  nullptr,
  ser_base_readchar,
  ser_base_write,
  ser_base_flush_output,
  ser_base_flush_input,
  ser_base_send_break,
  ser_base_raw,
  ser_base_get_tty_state,
  ser_base_copy_tty_state,
  ser_base_set_tty_state,
  ser_base_print_tty_state,
  ser_base_setbaudrate,
  ser_base_setstopbits,
  ser_base_setparity,
  ser_base_drain_output,
  ser_base_async,
  ser_unix_read_prim,
  ser_unix_write_prim,
  nullptr,
};

void _initialize_ser_pipe ();
void
_initialize_ser_pipe ()
{
  serial_add_interface (&pipe_ops);
}
