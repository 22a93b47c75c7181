/* Scope guards that put a variable's saved value back on exit.  */

#ifndef VORNSUPPORT_SCOPED_RESTORE_H
#define VORNSUPPORT_SCOPED_RESTORE_H

#include <utility>

/* Base class so that "const scoped_restore &" can hold any
   scoped_restore_tmpl returned by make_scoped_restore.  */

struct scoped_restore_base
{
  /* Keep the current value of the variable instead of restoring it.  */
  void release () const
  {
    m_saved_var = nullptr;
  }

protected:
  scoped_restore_base (void *saved_var)
    : m_saved_var (saved_var)
  {
  }

  mutable void *m_saved_var;
};

/* The guard does its work by living to the end of its scope, never by
   being named again.  */
typedef const scoped_restore_base &scoped_restore __attribute__ ((unused));

template<typename T>
class scoped_restore_tmpl : public scoped_restore_base
{
public:
  /* Save *VAR; restore it on destruction.  */
  explicit scoped_restore_tmpl (T *var)
    : scoped_restore_base (var),
      m_saved_value (*var)
  {
  }

  /* Save *VAR and set it to VALUE.  */
  template<typename T2>
  scoped_restore_tmpl (T *var, T2 &&value)
    : scoped_restore_base (var),
      m_saved_value (*var)
  {
    *var = std::forward<T2> (value);
  }

  scoped_restore_tmpl (scoped_restore_tmpl<T> &&other)
    : scoped_restore_base (other.m_saved_var),
      m_saved_value (std::move (other.m_saved_value))
  {
    other.m_saved_var = nullptr;
  }

  ~scoped_restore_tmpl ()
  {
    if (m_saved_var != nullptr)
      *static_cast<T *> (m_saved_var) = std::move (m_saved_value);
  }

  scoped_restore_tmpl &operator= (const scoped_restore_tmpl &) = delete;

private:
  T m_saved_value;
};

template<typename T>
scoped_restore_tmpl<T>
make_scoped_restore (T *var)
{
  return scoped_restore_tmpl<T> (var);
}

template<typename T, typename T2>
scoped_restore_tmpl<T>
make_scoped_restore (T *var, T2 &&value)
{
  return scoped_restore_tmpl<T> (var, std::forward<T2> (value));
}

#endif /* VORNSUPPORT_SCOPED_RESTORE_H */
