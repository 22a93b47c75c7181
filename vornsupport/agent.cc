/* The in-process agent channel: a command written into the program's
   buffer, one byte exchanged with the helper thread over a Unix socket to
   hand over control and get it back, and the answer read back.  */

#include "vornsupport/agent.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "vornsupport/common-utils.h"
#include "vornsupport/errors.h"
#include "vornsupport/filestuff.h"

/* The addresses of the agent's symbols in the program.  */
struct ipa_sym_addresses_common
{
  CORE_ADDR addr_helper_thread_id;
  CORE_ADDR addr_cmd_buf;
  CORE_ADDR addr_capability;
};

static struct ipa_sym_addresses_common ipa_sym_addrs;
static bool all_agent_symbols_looked_up;

bool use_agent = false;

/* The helper thread's id, 0 until read.  */
static unsigned int helper_thread_id;
/* The capability word, 0 until read.  */
static uint32_t agent_capability;

int agent_answer_timeout_ms = 10000;

struct ipa_sym_name
{
  const char *name;
  CORE_ADDR ipa_sym_addresses_common::*field;
};

static const struct ipa_sym_name symbol_list[] = {
  { "vorn_agent_helper_thread_id",
    &ipa_sym_addresses_common::addr_helper_thread_id },
  { "vorn_agent_cmd_buf", &ipa_sym_addresses_common::addr_cmd_buf },
  { "vorn_agent_capability", &ipa_sym_addresses_common::addr_capability },
};

bool
agent_loaded_p ()
{
  return all_agent_symbols_looked_up;
}

int
agent_look_up_symbols (agent_target *target)
{
  all_agent_symbols_looked_up = false;

  for (const ipa_sym_name &sym : symbol_list)
    {
      CORE_ADDR addr;
      if (!target->look_up_symbol (sym.name, &addr))
	return -1;
      ipa_sym_addrs.*sym.field = addr;
    }

  all_agent_symbols_looked_up = true;
  return 0;
}

/* Read the helper thread's id once; 0 when it is not known.  */
static unsigned int
agent_get_helper_thread_id (agent_target *target)
{
  if (helper_thread_id == 0)
    {
      uint8_t buf[4];
      if (target->read_memory (ipa_sym_addrs.addr_helper_thread_id, buf,
			       sizeof buf) != 0)
	warning ("Error reading helper thread's id in lib");
      else
	memcpy (&helper_thread_id, buf, sizeof buf);
    }

  return helper_thread_id;
}

/* Connect to the helper thread's socket for process PID; -1 after a
   warning.  The path lies in a directory everyone may write to, so the
   socket is only trusted when the program itself holds it as our
   user.  */
static int
connect_sync_socket (int pid)
{
  struct sockaddr_un addr = {};
  char path[sizeof (addr.sun_path)];

  int len = snprintf (path, sizeof path, "%s/vorn_ust%d", "/tmp", pid);
  if (len < 0 || (size_t) len >= sizeof path)
    return -1;

  int fd = vorn_socket_cloexec (PF_UNIX, SOCK_STREAM, 0);
  if (fd == -1)
    {
      warning ("error opening sync socket: %s", safe_strerror (errno));
      return -1;
    }

  addr.sun_family = AF_UNIX;
  if (strlen (path) >= sizeof (addr.sun_path))
    {
      warning ("string overflow allocating socket name");
      close (fd);
      return -1;
    }
  strcpy (addr.sun_path, path);

  if (connect (fd, (struct sockaddr *) &addr, sizeof (addr)) == -1)
    {
      warning ("error connecting sync socket (%s): %s. "
	       "Make sure the directory exists and that it is writable.",
	       path, safe_strerror (errno));
      close (fd);
      return -1;
    }

  struct ucred cred;
  socklen_t cred_len = sizeof cred;
  if (getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &cred, &cred_len) != 0
      || cred.pid != pid || cred.uid != geteuid ())
    {
      warning ("the sync socket %s is not held by process %d", path, pid);
      close (fd);
      return -1;
    }

  return fd;
}

/* Hand control to the helper thread over FD and wait for it to hand it
   back; false after a warning when it does not answer in time.  */
static bool
exchange_sync_byte (int fd)
{
  char buf[1] = { 0 };
  ssize_t ret;

  do
    ret = write (fd, buf, 1);
  while (ret == -1 && errno == EINTR);
  if (ret != 1)
    {
      warning ("error writing to the sync socket: %s",
	       safe_strerror (errno));
      return false;
    }

  struct pollfd pfd = { fd, POLLIN, 0 };
  do
    ret = poll (&pfd, 1, agent_answer_timeout_ms);
  while (ret == -1 && errno == EINTR);
  if (ret <= 0)
    {
      warning ("the in-process agent did not answer");
      return false;
    }

  do
    ret = read (fd, buf, 1);
  while (ret == -1 && errno == EINTR);
  if (ret != 1)
    {
      warning ("the in-process agent did not answer");
      return false;
    }

  return true;
}

int
agent_run_command (agent_target *target, int pid, char *cmd, int len)
{
  unsigned int tid = agent_get_helper_thread_id (target);

  /* Without the helper thread's id nothing may run: resuming thread 0
     would resume the whole process.  */
  if (tid == 0)
    return -1;

  /* The buffer in the program holds no more.  */
  if (len < 0 || len > AGENT_CMD_BUF_SIZE)
    {
      warning ("unable to write");
      return -1;
    }

  if (target->write_memory (ipa_sym_addrs.addr_cmd_buf, (uint8_t *) cmd,
			    len) != 0)
    {
      warning ("unable to write");
      return -1;
    }

  target->resume_thread (pid, tid);

  int fd = connect_sync_socket (pid);
  bool answered = false;
  if (fd >= 0)
    {
      answered = exchange_sync_byte (fd);
      close (fd);
    }

  /* Need to read response with the inferior stopped.  */
  if (pid != 0)
    target->stop_thread (pid, tid);

  if (!answered)
    return -1;

  if (target->read_memory (ipa_sym_addrs.addr_cmd_buf, (uint8_t *) cmd,
			   AGENT_CMD_BUF_SIZE) != 0)
    {
      warning ("Error reading command response");
      return -1;
    }

  return 0;
}

bool
agent_capability_check (agent_target *target, enum agent_capa agent_capa)
{
  if (agent_capability == 0)
    {
      uint8_t buf[4];
      if (target->read_memory (ipa_sym_addrs.addr_capability, buf,
			       sizeof buf) != 0)
	warning ("Error reading capability of agent");
      else
	memcpy (&agent_capability, buf, sizeof buf);
    }
  return (agent_capability & agent_capa) != 0;
}

/* A new program has another helper thread too.  */
void
agent_capability_invalidate ()
{
  agent_capability = 0;
  helper_thread_id = 0;
}
