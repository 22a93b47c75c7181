// The in-process agent channel against a stand-in agent: a thread of this
// test listening on the agent's socket, answering commands written into
// a memory map that stands for the program.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "vornsupport/agent.h"

namespace {

constexpr CORE_ADDR tid_addr = 0x1000, buf_addr = 0x2000, capa_addr = 0x3000;

/* The program: its symbols, its memory and its thread switches.  */
struct fake_program : public agent_target
{
  bool look_up_symbol (const char *name, CORE_ADDR *addr) override
  {
    auto it = symbols.find (name);
    if (it == symbols.end ())
      return false;
    *addr = it->second;
    return true;
  }

  int read_memory (CORE_ADDR addr, uint8_t *buf, size_t len) override
  {
    if (unreadable.count (addr) != 0)
      return -1;
    for (size_t i = 0; i < len; i++)
      buf[i] = memory[addr + i];
    return 0;
  }

  int write_memory (CORE_ADDR addr, const uint8_t *buf, size_t len) override
  {
    for (size_t i = 0; i < len; i++)
      memory[addr + i] = buf[i];
    return 0;
  }

  void resume_thread (int pid, int lwp) override
  {
    switches.push_back ("resume " + std::to_string (lwp));
  }

  void stop_thread (int pid, int lwp) override
  {
    switches.push_back ("stop " + std::to_string (lwp));
  }

  void set_u32 (CORE_ADDR addr, uint32_t v)
  {
    write_memory (addr, (const uint8_t *) &v, 4);
  }

  std::map<std::string, CORE_ADDR> symbols = {
    { "vorn_agent_helper_thread_id", tid_addr },
    { "vorn_agent_cmd_buf", buf_addr },
    { "vorn_agent_capability", capa_addr },
  };
  std::map<CORE_ADDR, uint8_t> memory;
  std::map<CORE_ADDR, bool> unreadable;
  std::vector<std::string> switches;
};

/* The agent's helper thread: on each byte it upper-cases the command
   buffer and answers, unless it is to stay silent.  */
class stand_in_agent
{
public:
  stand_in_agent (fake_program *program, int pid, bool answer)
    : m_program (program), m_answer (answer)
  {
    m_path = "/tmp/vorn_ust" + std::to_string (pid);
    unlink (m_path.c_str ());
    m_fd = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    strcpy (addr.sun_path, m_path.c_str ());
    EXPECT_EQ (bind (m_fd, (struct sockaddr *) &addr, sizeof addr), 0);
    EXPECT_EQ (listen (m_fd, 1), 0);
    m_thread = std::thread ([this] { serve (); });
  }

  ~stand_in_agent ()
  {
    shutdown (m_fd, SHUT_RDWR);
    close (m_fd);
    m_thread.join ();
    unlink (m_path.c_str ());
  }

private:
  void serve ()
  {
    while (1)
      {
	int conn = accept (m_fd, nullptr, nullptr);
	if (conn < 0)
	  return;
	char byte;
	if (read (conn, &byte, 1) == 1 && m_answer)
	  {
	    for (CORE_ADDR a = buf_addr; a < buf_addr + 16; a++)
	      m_program->memory[a] = toupper (m_program->memory[a]);
	    byte = 0;
	    if (write (conn, &byte, 1) != 1)
	      ADD_FAILURE () << "no answer written";
	  }
	/* A silent agent keeps the connection until the debugger
	   gives up.  */
	char rest;
	while (read (conn, &rest, 1) > 0)
	  ;
	close (conn);
      }
  }

  fake_program *m_program;
  bool m_answer;
  std::string m_path;
  int m_fd;
  std::thread m_thread;
};

class AgentTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    agent_capability_invalidate ();
    agent_answer_timeout_ms = 10000;
    program.set_u32 (tid_addr, 4242);
    ASSERT_EQ (agent_look_up_symbols (&program), 0);
  }

  /* Run the command TEXT; the answer's text, or "-1".  */
  std::string run (const char *text, int pid)
  {
    char cmd[AGENT_CMD_BUF_SIZE] = {};
    strcpy (cmd, text);
    if (agent_run_command (&program, pid, cmd, strlen (text) + 1) != 0)
      return "-1";
    return cmd;
  }

  fake_program program;
};

TEST_F (AgentTest, AllThreeSymbolsMakeTheChannel)
{
  EXPECT_TRUE (agent_loaded_p ());
  fake_program partial;
  partial.symbols.erase ("vorn_agent_capability");
  EXPECT_EQ (agent_look_up_symbols (&partial), -1);
  EXPECT_FALSE (agent_loaded_p ());
}

TEST_F (AgentTest, CommandsRunInTheHelperThreadOnly)
{
  stand_in_agent agent (&program, getpid (), true);
  EXPECT_EQ (run ("markers", getpid ()), "MARKERS");
  EXPECT_EQ (program.switches,
	     (std::vector<std::string> { "resume 4242", "stop 4242" }));
}

/* A helper thread that cannot be named is never resumed: resuming thread
   0 would set the whole program running.  */
TEST_F (AgentTest, NoHelperThreadNoResume)
{
  struct Case
  {
    const char *what;
    bool unreadable;
  };
  for (const Case &c : { Case { "a zero id", false },
			 Case { "an unreadable id", true } })
    {
      SCOPED_TRACE (c.what);
      agent_capability_invalidate ();
      program.switches.clear ();
      program.set_u32 (tid_addr, 0);
      program.unreadable[tid_addr] = c.unreadable;
      if (!c.unreadable)
	program.unreadable.erase (tid_addr);
      EXPECT_EQ (run ("markers", getpid ()), "-1");
      EXPECT_TRUE (program.switches.empty ());
    }
}

/* The socket's path can be taken by anyone: one held by another process
   than the program is not talked to, and an agent that does not answer
   is given up on.  */
TEST_F (AgentTest, OnlyTheProgramsOwnSocketIsTrusted)
{
  int other_pid = getpid () + 100000;
  {
    stand_in_agent squatter (&program, other_pid, true);
    EXPECT_EQ (run ("markers", other_pid), "-1");
    /* The command was not answered by the squatter.  */
    EXPECT_EQ (program.memory[buf_addr], 'm');
    EXPECT_EQ (program.switches.back (), "stop 4242");
  }

  agent_answer_timeout_ms = 200;
  stand_in_agent silent (&program, getpid (), false);
  EXPECT_EQ (run ("markers", getpid ()), "-1");
  EXPECT_EQ (program.switches.back (), "stop 4242");
}

TEST_F (AgentTest, CapabilitiesAreBits)
{
  program.set_u32 (capa_addr, AGENT_CAPA_FAST_TRACE);
  EXPECT_TRUE (agent_capability_check (&program, AGENT_CAPA_FAST_TRACE));
  EXPECT_FALSE (agent_capability_check (&program, AGENT_CAPA_STATIC_TRACE));

  /* The word is kept until the next program.  */
  program.set_u32 (capa_addr, AGENT_CAPA_STATIC_TRACE);
  EXPECT_FALSE (agent_capability_check (&program, AGENT_CAPA_STATIC_TRACE));
  agent_capability_invalidate ();
  EXPECT_TRUE (agent_capability_check (&program, AGENT_CAPA_STATIC_TRACE));
}

TEST_F (AgentTest, CommandsLongerThanTheBufferAreRefused)
{
  char cmd[AGENT_CMD_BUF_SIZE + 1] = {};
  EXPECT_EQ (agent_run_command (&program, getpid (), cmd, sizeof cmd), -1);
  EXPECT_TRUE (program.switches.empty ());
}

} // namespace
