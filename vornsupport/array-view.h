/* A non-owning view of contiguous elements.  */

#ifndef VORNSUPPORT_ARRAY_VIEW_H
#define VORNSUPPORT_ARRAY_VIEW_H

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "vornsupport/vorn_assert.h"

namespace vorn
{

template<typename T>
class array_view
{
  /* True when a view of U elements can be seen as a view of T.  */
  template<typename From, typename To>
  using IsCompatibleArray
    = std::is_convertible<From (*)[], To (*)[]>;

  template<typename Container,
	   typename Data = decltype (std::declval<Container &> ().data ())>
  using IsCompatibleContainer
    = std::is_convertible<std::remove_pointer_t<Data> (*)[], T (*)[]>;

public:
  using value_type = T;
  using reference = T &;
  using const_reference = const T &;
  using size_type = size_t;

  constexpr array_view () noexcept
    : m_array (nullptr), m_size (0)
  {
  }

  /* A view of one element.  */
  template<typename U,
	   typename = std::enable_if_t<IsCompatibleArray<U, T>::value>>
  constexpr array_view (U &elem) noexcept
    : m_array (&elem), m_size (1)
  {
  }

  template<typename U,
	   typename = std::enable_if_t<IsCompatibleArray<U, T>::value>>
  constexpr array_view (U *array, size_t size) noexcept
    : m_array (array), m_size (size)
  {
  }

  template<typename U,
	   typename = std::enable_if_t<IsCompatibleArray<U, T>::value>>
  constexpr array_view (U *begin, U *end) noexcept
    : m_array (begin), m_size (end - begin)
  {
  }

  template<typename U, size_t Size>
  constexpr array_view (U (&array)[Size]) noexcept
    : m_array (array), m_size (Size)
  {
  }

  template<typename Container,
	   typename = std::enable_if_t<!std::is_same_v<
	     std::decay_t<Container>, array_view>>,
	   typename = std::enable_if_t<
	     IsCompatibleContainer<Container>::value>>
  constexpr array_view (Container &&c) noexcept
    : m_array (c.data ()), m_size (c.size ())
  {
  }

  /* A view of const elements from a view of mutable ones.  */
  template<typename U,
	   typename = std::enable_if_t<IsCompatibleArray<U, T>::value
				       && !std::is_same_v<U, T>>>
  constexpr array_view (const array_view<U> &other) noexcept
    : m_array (other.data ()), m_size (other.size ())
  {
  }

  constexpr T *begin () const noexcept
  {
    return m_array;
  }

  constexpr T *end () const noexcept
  {
    return m_array + m_size;
  }

  constexpr T &operator[] (size_t index) const noexcept
  {
    return m_array[index];
  }

  constexpr T *data () const noexcept
  {
    return m_array;
  }

  constexpr size_t size () const noexcept
  {
    return m_size;
  }

  constexpr bool empty () const noexcept
  {
    return m_size == 0;
  }

  /* The SIZE elements starting at START.  */
  constexpr array_view<T> slice (size_t start, size_t size) const noexcept
  {
    return { m_array + start, size };
  }

  /* The elements from START to the end.  */
  constexpr array_view<T> slice (size_t start) const noexcept
  {
    return { m_array + start, size () - start };
  }

private:
  T *m_array;
  size_t m_size;
};

/* Copy the elements of SRC into DEST, which must be as large.  Overlapping
   views give the result of a copy through a temporary buffer.  */

template<typename U, typename T>
void
copy (array_view<U> src, array_view<T> dest)
{
  vorn_assert (dest.size () == src.size ());
  if (dest.data () < src.data ())
    std::copy (src.begin (), src.end (), dest.begin ());
  else if (dest.data () > src.data ())
    std::copy_backward (src.begin (), src.end (), dest.end ());
}

template<typename U>
constexpr array_view<U>
make_array_view (U *array, size_t size) noexcept
{
  return { array, size };
}

template<typename U>
bool
operator== (const array_view<U> &lhs, const array_view<U> &rhs)
{
  return lhs.size () == rhs.size ()
	 && std::equal (lhs.begin (), lhs.end (), rhs.begin ());
}

} /* namespace vorn */

#endif /* VORNSUPPORT_ARRAY_VIEW_H */
