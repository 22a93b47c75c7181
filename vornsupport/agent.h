/* The channel to the in-process agent, a helper library in the debugged
   program whose helper thread runs commands for the debugger.  */

#ifndef VORNSUPPORT_AGENT_H
#define VORNSUPPORT_AGENT_H

#include <cstddef>
#include <cstdint>

#include "vornsupport/common-types.h"

/* The bits of the agent's capability word.  */
enum agent_capa
{
  AGENT_CAPA_FAST_TRACE = 1,
  AGENT_CAPA_STATIC_TRACE = 2,
};

/* What the channel asks of the debugger: the program's symbols and
   memory, and resuming and stopping one of its threads.  */
class agent_target
{
public:
  virtual ~agent_target () = default;

  /* The address of the minimal symbol NAME; false when there is none.  */
  virtual bool look_up_symbol (const char *name, CORE_ADDR *addr) = 0;
  /* 0 on success.  */
  virtual int read_memory (CORE_ADDR addr, uint8_t *buf, size_t len) = 0;
  virtual int write_memory (CORE_ADDR addr, const uint8_t *buf,
			    size_t len) = 0;
  /* Let thread LWP of process PID run, the others staying stopped; then
     stop it again.  */
  virtual void resume_thread (int pid, int lwp) = 0;
  virtual void stop_thread (int pid, int lwp) = 0;
};

/* The bytes of the command buffer, sent and answered whole.  */
enum { AGENT_CMD_BUF_SIZE = 1024 };

/* Find the agent's three symbols; 0 when all are there, else -1.  */
extern int agent_look_up_symbols (agent_target *target);

/* Whether the symbols were found.  */
extern bool agent_loaded_p ();

/* Whether the debugger delegates operations to the agent: "set agent",
   as the native target accepted it.  */
extern bool use_agent;

/* Run the command CMD of LEN bytes in process PID; CMD receives the
   answer (AGENT_CMD_BUF_SIZE bytes).  0, or -1 after a warning.  */
extern int agent_run_command (agent_target *target, int pid, char *cmd,
			      int len);

/* Whether the agent offers CAPA; the capability word is read once.  */
extern bool agent_capability_check (agent_target *target,
				    enum agent_capa capa);

/* Forget the capability word and the helper thread: a new program.  */
extern void agent_capability_invalidate ();

/* How long an answer of the helper thread is waited for, in
   milliseconds.  */
extern int agent_answer_timeout_ms;

#endif /* VORNSUPPORT_AGENT_H */
