/* Block the signals the debugger handles on the main thread, for the life
   of a scope; threads started meanwhile inherit the mask.  */

#ifndef VORNSUPPORT_BLOCK_SIGNALS_H
#define VORNSUPPORT_BLOCK_SIGNALS_H

#include <csignal>
#include <pthread.h>

namespace vorn
{

class block_signals
{
public:
  block_signals ()
  {
    sigset_t mask;
    sigemptyset (&mask);
    sigaddset (&mask, SIGINT);
    sigaddset (&mask, SIGCHLD);
    sigaddset (&mask, SIGALRM);
    sigaddset (&mask, SIGWINCH);
    sigaddset (&mask, SIGTERM);
    pthread_sigmask (SIG_BLOCK, &mask, &m_old_mask);
  }

  ~block_signals ()
  {
    pthread_sigmask (SIG_SETMASK, &m_old_mask, nullptr);
  }

  block_signals (const block_signals &) = delete;
  block_signals &operator= (const block_signals &) = delete;

private:
  sigset_t m_old_mask;
};

} /* namespace vorn */

#endif /* VORNSUPPORT_BLOCK_SIGNALS_H */
