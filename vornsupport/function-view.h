/* A non-owning reference to any callable, cheap to pass by value.  The
   callable must outlive the view.  */

#ifndef VORNSUPPORT_FUNCTION_VIEW_H
#define VORNSUPPORT_FUNCTION_VIEW_H

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace vorn
{

/* Erases the type of a callable into two pointers: one to the callable and one to a small function
   that knows its real type. The converting constructor checks that the signature fits and lets
   bind fill both, and operator() then passes the first to the second along with the arguments. A
   view made from nullptr has both null. */
template<typename Signature>
class function_view;

template<typename Res, typename... Args>
class function_view<Res (Args...)>
{
  template<typename From, typename To>
  using CompatibleReturnType
    = std::disjunction<std::is_void<To>, std::is_same<From, To>,
		       std::is_convertible<From, To>>;

  /* Tests the callable as an lvalue, which is how the view calls it. One that cannot take ARGS
     drops out of overload resolution. */
  template<typename Callable,
	   typename Res2 = std::invoke_result_t<Callable &, Args...>>
  struct IsCompatibleCallable : CompatibleReturnType<Res2, Res>
  {
  };

  /* Keeps the converting constructor away from function_view itself; otherwise copying a non-const
     view would make a view of that view, which could dangle. */
  template<typename Callable>
  using IsFunctionView
    = std::is_same<function_view, std::decay_t<Callable>>;

public:
  constexpr function_view (const function_view &) = default;
  constexpr function_view &operator= (const function_view &) = default;

  /* A view of CALLABLE.  */
  template<typename Callable,
	   typename = std::enable_if_t<!IsFunctionView<Callable>::value>,
	   typename = std::enable_if_t<IsCompatibleCallable<Callable>::value>>
  function_view (Callable &&callable) noexcept
  {
    bind (callable);
  }

  /* A null view.  */
  constexpr function_view (std::nullptr_t) noexcept
    : m_erased_callable (nullptr), m_invoker (nullptr)
  {
  }

  Res operator() (Args... args) const
  {
    /* The view must not be null: M_INVOKER is called without a test. */
    return m_invoker (m_erased_callable, std::forward<Args> (args)...);
  }

  constexpr explicit operator bool () const noexcept
  {
    return m_invoker != nullptr;
  }

private:
  template<typename Callable>
  void bind (Callable &callable) noexcept
  {
    /* The cast discards const, and the invoker restores it, because Callable is deduced with its
       qualifiers. */
    m_erased_callable = (void *) std::addressof (callable);
    m_invoker = [] (void *ecall, Args... args) -> Res
      {
	auto &restored = *static_cast<Callable *> (ecall);
	return std::invoke (restored, std::forward<Args> (args)...);
      };
  }

  template<typename Res2, typename... Args2>
  void bind (Res2 (*fn) (Args2...)) noexcept
  {
    /* Keeps the function pointer's value, not the address of the variable holding it, so that
       variable may go away before the view does. */
    m_erased_callable = reinterpret_cast<void *> (fn);
    m_invoker = [] (void *ecall, Args... args) -> Res
      {
	auto restored = reinterpret_cast<Res2 (*) (Args2...)> (ecall);
	return std::invoke (restored, std::forward<Args> (args)...);
      };
  }

  void *m_erased_callable;
  Res (*m_invoker) (void *, Args...);
};

template<typename Res, typename... Args>
constexpr bool
operator== (const function_view<Res (Args...)> &f, std::nullptr_t) noexcept
{
  return !static_cast<bool> (f);
}

} /* namespace vorn */

#endif /* VORNSUPPORT_FUNCTION_VIEW_H */
