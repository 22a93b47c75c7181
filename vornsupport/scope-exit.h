/* Run a callable when a scope is left, unless released first.  */

#ifndef VORNSUPPORT_SCOPE_EXIT_H
#define VORNSUPPORT_SCOPE_EXIT_H

#include <functional>
#include <type_traits>
#include <utility>

template<typename EF>
class scope_exit
{
public:
  template<typename EFP,
	   typename = std::enable_if_t<!std::is_same_v<std::decay_t<EFP>,
							scope_exit>>>
  explicit scope_exit (EFP &&f)
    : m_exit_function (std::forward<EFP> (f))
  {
  }

  scope_exit (scope_exit &&rhs)
    : m_exit_function (std::move (rhs.m_exit_function)),
      m_released (rhs.m_released)
  {
    rhs.release ();
  }

  ~scope_exit ()
  {
    if (!m_released)
      m_exit_function ();
  }

  scope_exit (const scope_exit &) = delete;
  scope_exit &operator= (const scope_exit &) = delete;
  scope_exit &operator= (scope_exit &&) = delete;

  /* Do not run the callable.  */
  void release () noexcept
  {
    m_released = true;
  }

private:
  EF m_exit_function;
  bool m_released = false;
};

template<typename EF>
scope_exit<std::decay_t<EF>>
make_scope_exit (EF &&f)
{
  return scope_exit<std::decay_t<EF>> (std::forward<EF> (f));
}

namespace vorn::detail
{
  enum class scope_exit_lhs {};

  template<typename EF>
  scope_exit<std::decay_t<EF>>
  operator+ (scope_exit_lhs, EF &&rhs)
  {
    return scope_exit<std::decay_t<EF>> (std::forward<EF> (rhs));
  }
}

#ifndef CONCAT
#define CONCAT_1(a, b) a##b
#define CONCAT(a, b) CONCAT_1 (a, b)
#endif

/* SCOPE_EXIT { ... }; runs the block when the enclosing scope is left.  */
#define SCOPE_EXIT							\
  auto CONCAT (scope_exit_, __LINE__)					\
    = ::vorn::detail::scope_exit_lhs () + [&] ()

#endif /* VORNSUPPORT_SCOPE_EXIT_H */
