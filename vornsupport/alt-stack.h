/* An alternate signal stack for the current thread, so that a handler of a
   fatal signal can run after a stack overflow.  */

#ifndef VORNSUPPORT_ALT_STACK_H
#define VORNSUPPORT_ALT_STACK_H

#include <csignal>
#include <memory>

namespace vorn
{

class alternate_signal_stack
{
public:
  /* Bytes of the stack.  */
  static constexpr size_t size = 8192;

  alternate_signal_stack ()
    : m_stack (new char[size])
  {
    stack_t stack;
    stack.ss_sp = m_stack.get ();
    stack.ss_size = size;
    stack.ss_flags = 0;
    if (sigaltstack (&stack, &m_old_stack) != 0)
      {
	/* Without a stack of its own the thread just uses the old
	   setting.  */
	m_stack.reset ();
      }
  }

  ~alternate_signal_stack ()
  {
    if (m_stack != nullptr)
      sigaltstack (&m_old_stack, nullptr);
  }

  alternate_signal_stack (const alternate_signal_stack &) = delete;
  alternate_signal_stack &operator= (const alternate_signal_stack &)
    = delete;

private:
  std::unique_ptr<char[]> m_stack;
  stack_t m_old_stack;
};

} /* namespace vorn */

#endif /* VORNSUPPORT_ALT_STACK_H */
