/* A program carrying the three symbols of the in-process agent, without
   its helper thread: enough for the debugger to know the agent is
   there.  */

unsigned int vorn_agent_helper_thread_id;
char vorn_agent_cmd_buf[1024];
unsigned int vorn_agent_capability;

int
main (void)
{
  return vorn_agent_capability;
}
