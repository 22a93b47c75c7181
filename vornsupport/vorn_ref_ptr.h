/* A smart pointer over an intrusive reference count, with the counting
   done by a policy class (static incref and decref of a T *).  */

#ifndef VORNSUPPORT_VORN_REF_PTR_H
#define VORNSUPPORT_VORN_REF_PTR_H

#include <cstddef>
#include <utility>

namespace vorn
{

template<typename T, typename Policy>
class ref_ptr
{
public:
  constexpr ref_ptr () : m_obj (nullptr)
  {
  }

  constexpr ref_ptr (std::nullptr_t) : m_obj (nullptr)
  {
  }

  /* Take over OBJ's reference; the count is not raised.  */
  explicit ref_ptr (T *obj) : m_obj (obj)
  {
  }

  ref_ptr (const ref_ptr &other) : m_obj (other.m_obj)
  {
    if (m_obj != nullptr)
      Policy::incref (m_obj);
  }

  ref_ptr (ref_ptr &&other) noexcept : m_obj (other.m_obj)
  {
    other.m_obj = nullptr;
  }

  ~ref_ptr ()
  {
    if (m_obj != nullptr)
      Policy::decref (m_obj);
  }

  ref_ptr &operator= (const ref_ptr &other)
  {
    if (this != &other)
      {
	reset (other.m_obj);
	if (m_obj != nullptr)
	  Policy::incref (m_obj);
      }
    return *this;
  }

  ref_ptr &operator= (ref_ptr &&other)
  {
    if (this != &other)
      {
	reset (other.m_obj);
	other.m_obj = nullptr;
      }
    return *this;
  }

  /* Drop the held reference and take over NEW_OBJ's.  */
  void reset (T *new_obj = nullptr)
  {
    if (m_obj != nullptr)
      Policy::decref (m_obj);
    m_obj = new_obj;
  }

  /* Give up the reference without dropping it.  */
  T *release ()
  {
    T *result = m_obj;
    m_obj = nullptr;
    return result;
  }

  T *get () const noexcept
  {
    return m_obj;
  }

  T *operator-> () const
  {
    return m_obj;
  }

  T &operator* () const
  {
    return *m_obj;
  }

  explicit operator bool () const noexcept
  {
    return m_obj != nullptr;
  }

  /* Raise the count of OBJ and return a pointer holding the new
     reference.  */
  static ref_ptr<T, Policy> new_reference (T *obj)
  {
    Policy::incref (obj);
    return ref_ptr<T, Policy> (obj);
  }

  friend bool operator== (const ref_ptr &a, const ref_ptr &b)
  {
    return a.m_obj == b.m_obj;
  }

  friend bool operator== (const ref_ptr &a, const T *b)
  {
    return a.m_obj == b;
  }

  friend bool operator== (const ref_ptr &a, std::nullptr_t)
  {
    return a.m_obj == nullptr;
  }

private:
  T *m_obj;
};

} /* namespace vorn */

#endif /* VORNSUPPORT_VORN_REF_PTR_H */
