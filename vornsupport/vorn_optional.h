/* An optional value with in-place storage.  */

#ifndef VORNSUPPORT_VORN_OPTIONAL_H
#define VORNSUPPORT_VORN_OPTIONAL_H

#include <new>
#include <type_traits>
#include <utility>

#include "vornsupport/vorn_assert.h"

namespace vorn
{

struct nullopt_t
{
  constexpr explicit nullopt_t (int)
  {
  }
};

constexpr nullopt_t nullopt { 0 };

template<typename T>
class optional
{
public:
  constexpr optional () noexcept
    : m_dummy ()
  {
  }

  constexpr optional (nullopt_t) noexcept
    : m_dummy ()
  {
  }

  optional (const T &other)
  {
    emplace (other);
  }

  optional (T &&other)
  {
    emplace (std::move (other));
  }

  optional (const optional &other)
  {
    if (other.m_instantiated)
      emplace (other.get ());
  }

  optional (optional &&other)
    noexcept (std::is_nothrow_move_constructible<T> ())
  {
    if (other.m_instantiated)
      emplace (std::move (other.get ()));
  }

  ~optional ()
  {
    if (m_instantiated)
      destroy ();
  }

  optional &operator= (nullopt_t)
  {
    reset ();
    return *this;
  }

  optional &operator= (const optional &other)
  {
    if (this == &other)
      return *this;
    if (other.m_instantiated)
      {
	if (m_instantiated)
	  get () = other.get ();
	else
	  emplace (other.get ());
      }
    else
      reset ();
    return *this;
  }

  optional &operator= (optional &&other)
  {
    if (this == &other)
      return *this;
    if (other.m_instantiated)
      {
	if (m_instantiated)
	  get () = std::move (other.get ());
	else
	  emplace (std::move (other.get ()));
      }
    else
      reset ();
    return *this;
  }

  template<typename U = T,
	   typename = std::enable_if_t<!std::is_same_v<std::decay_t<U>,
							optional>>>
  optional &operator= (U &&u)
  {
    if (m_instantiated)
      get () = std::forward<U> (u);
    else
      emplace (std::forward<U> (u));
    return *this;
  }

  /* Construct a value in place, replacing any held one.  */
  template<typename... Args>
  T &emplace (Args &&... args)
  {
    reset ();
    new (&m_item) T (std::forward<Args> (args)...);
    m_instantiated = true;
    return get ();
  }

  void reset () noexcept
  {
    if (m_instantiated)
      destroy ();
  }

  constexpr bool has_value () const noexcept
  {
    return m_instantiated;
  }

  constexpr explicit operator bool () const noexcept
  {
    return m_instantiated;
  }

  T &operator* () &
  {
    return get ();
  }

  const T &operator* () const &
  {
    return get ();
  }

  T &&operator* () &&
  {
    return std::move (get ());
  }

  T *operator-> ()
  {
    return &get ();
  }

  const T *operator-> () const
  {
    return &get ();
  }

  T &value ()
  {
    return get ();
  }

  const T &value () const
  {
    return get ();
  }

  template<typename U>
  T value_or (U &&default_value) const
  {
    return m_instantiated ? get () : T (std::forward<U> (default_value));
  }

  T &get () noexcept
  {
    return m_item;
  }

  const T &get () const noexcept
  {
    return m_item;
  }

private:
  /* Run the held value's destructor.  */
  void destroy ()
  {
    vorn_assert (m_instantiated);
    m_instantiated = false;
    m_item.~T ();
  }

  union
  {
    struct
    {
    } m_dummy;
    T m_item;
  };

  bool m_instantiated = false;
};

} /* namespace vorn */

#endif /* VORNSUPPORT_VORN_OPTIONAL_H */
