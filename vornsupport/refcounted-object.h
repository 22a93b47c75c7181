/* Base of objects shared through reference-counting smart pointers.  What
   happens at zero is left to the owner's reference policy.  */

#ifndef VORNSUPPORT_REFCOUNTED_OBJECT_H
#define VORNSUPPORT_REFCOUNTED_OBJECT_H

#include "vornsupport/vorn_assert.h"

class refcounted_object
{
public:
  refcounted_object () = default;

  refcounted_object (const refcounted_object &) = delete;
  refcounted_object &operator= (const refcounted_object &) = delete;

  void incref ()
  {
    vorn_assert (m_refcount >= 0);
    ++m_refcount;
  }

  void decref ()
  {
    --m_refcount;
    vorn_assert (m_refcount >= 0);
  }

  int refcount () const
  {
    return m_refcount;
  }

private:
  int m_refcount = 0;
};

/* Reference policy for vorn::ref_ptr that only counts.  */

struct refcounted_object_ref_policy
{
  static void incref (refcounted_object *ptr)
  {
    ptr->incref ();
  }

  static void decref (refcounted_object *ptr)
  {
    ptr->decref ();
  }
};

#endif /* VORNSUPPORT_REFCOUNTED_OBJECT_H */
