/* Intrusive doubly linked list: the links live in the elements, and the
   list does not own them.  */

#ifndef VORNSUPPORT_INTRUSIVE_LIST_H
#define VORNSUPPORT_INTRUSIVE_LIST_H

#include <cstdint>
#include <iterator>
#include <utility>

#include "vornsupport/vorn_assert.h"

/* The link value of an element that is in no list: all bits set, so that
   it differs from null.  */
#define INTRUSIVE_LIST_UNLINKED_VALUE ((T *) -1)

/* The links, embedded in each element.  */

template<typename T>
class intrusive_list_node
{
public:
  /* The last element of a list has a null next, so testing for null would not do: only the special
     value means "in no list". */
  bool is_linked () const
  {
    return next != INTRUSIVE_LIST_UNLINKED_VALUE;
  }

private:
  /* Each link is in one of three states: the unlinked value, null at an end of the list, or a
     neighbour. Both take and lose the unlinked value together. */
  T *next = INTRUSIVE_LIST_UNLINKED_VALUE;
  T *prev = INTRUSIVE_LIST_UNLINKED_VALUE;

  template<typename T2, typename AsNode, bool Reverse>
  friend struct intrusive_list_step_iterator;

  template<typename T2, typename AsNode>
  friend class intrusive_list;
};

/* The element type derives from intrusive_list_node<T>: one list per
   element.  */

template<typename T>
struct intrusive_base_node
{
  /* The implicit conversion to the base class finds the node, so T must derive from it. */
  static intrusive_list_node<T> *as_node (T *elem)
  {
    return elem;
  }
};

/* The node is the member MemberNode of T, so that an element can also sit
   in other lists.  */

template<typename T, intrusive_list_node<T> T::*MemberNode>
struct intrusive_member_node
{
  static intrusive_list_node<T> *as_node (T *elem)
  {
    return &(elem->*MemberNode);
  }
};

/* Iterators hold one element pointer; the end position is null.  */

template<typename T, typename AsNode>
struct intrusive_list_base_iterator
{
  using self_type = intrusive_list_base_iterator;
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = T;
  using pointer = T *;
  using const_pointer = const T *;
  using reference = T &;
  using const_reference = const T &;
  using difference_type = ptrdiff_t;
  using size_type = size_t;
  using node_type = intrusive_list_node<T>;

  /* The iterator knows its element but not its list, so it costs one pointer and stays usable
     while other elements come and go. */
  explicit intrusive_list_base_iterator (T *elem)
    : m_elem (elem)
  {
  }

  intrusive_list_base_iterator ()
    : m_elem (nullptr)
  {
  }

  reference operator* () const
  {
    return *m_elem;
  }

  pointer operator-> () const
  {
    return m_elem;
  }

  bool operator== (const self_type &other) const
  {
    /* End positions are all null, so even those of different lists compare equal. */
    return m_elem == other.m_elem;
  }

  bool operator!= (const self_type &other) const
  {
    return m_elem != other.m_elem;
  }

protected:
  static node_type *as_node (T *elem)
  {
    return AsNode::as_node (elem);
  }

  /* Must not be followed once the element has been unlinked, as its links then hold the unlinked
     value. */
  T *m_elem;
};

/* Forward and reverse iteration differ only in which link ++ follows.  */

template<typename T, typename AsNode, bool Reverse>
struct intrusive_list_step_iterator
  : public intrusive_list_base_iterator<T, AsNode>
{
  using base = intrusive_list_base_iterator<T, AsNode>;

  using base::base;

  intrusive_list_step_iterator &operator++ ()
  {
    /* Forward iterators follow next and reverse ones prev. From the last element in either
       direction the link is null, which is the end position. */
    this->m_elem = step (!Reverse);
    return *this;
  }

  intrusive_list_step_iterator operator++ (int)
  {
    intrusive_list_step_iterator temp = *this;
    ++*this;
    return temp;
  }

  intrusive_list_step_iterator &operator-- ()
  {
    /* The end position holds no element, so it cannot be decremented; to walk backwards, start
       from rbegin. */
    this->m_elem = step (Reverse);
    return *this;
  }

  intrusive_list_step_iterator operator-- (int)
  {
    intrusive_list_step_iterator temp = *this;
    --*this;
    return temp;
  }

private:
  T *step (bool to_next) const
  {
    /* M_ELEM must not be null here, since the node is found through the element. */
    intrusive_list_node<T> *node = base::as_node (this->m_elem);
    return to_next ? node->next : node->prev;
  }
};

template<typename T, typename AsNode = intrusive_base_node<T>>
using intrusive_list_iterator = intrusive_list_step_iterator<T, AsNode, false>;

template<typename T, typename AsNode = intrusive_base_node<T>>
using intrusive_list_reverse_iterator
  = intrusive_list_step_iterator<T, AsNode, true>;

/* The list is just the two end pointers; everything else lives in the elements. Both pointers are
   null when it is empty; otherwise the front's prev and the back's next are null. The list can be
   moved but not copied, since an element has room for one pair of links per node. Elements must
   stay alive as long as they are linked. */
template<typename T, typename AsNode = intrusive_base_node<T>>
class intrusive_list
{
public:
  using value_type = T;
  using pointer = T *;
  using const_pointer = const T *;
  using reference = T &;
  using const_reference = const T &;
  using difference_type = ptrdiff_t;
  using size_type = size_t;
  using iterator = intrusive_list_iterator<T, AsNode>;
  using reverse_iterator = intrusive_list_reverse_iterator<T, AsNode>;
  using const_iterator = const intrusive_list_iterator<T, AsNode>;
  using const_reverse_iterator
    = const intrusive_list_reverse_iterator<T, AsNode>;
  using node_type = intrusive_list_node<T>;

  intrusive_list () = default;

  ~intrusive_list ()
  {
    /* Resets the links of the remaining elements so that they can join another list. They must
       therefore still exist when the list is destroyed. */
    clear ();
  }

  intrusive_list (intrusive_list &&other)
    : m_front (other.m_front),
      m_back (other.m_back)
  {
    /* The elements link to one another and not to the list, so handing over the two ends is
       enough. OTHER must forget them, or its destructor would unlink elements that now belong
       here. */
    other.m_front = nullptr;
    other.m_back = nullptr;
  }

  intrusive_list &operator= (intrusive_list &&other)
  {
    /* The elements held so far are unlinked first; otherwise they would still look linked and
       could not be pushed again. */
    clear ();
    m_front = other.m_front;
    m_back = other.m_back;
    other.m_front = nullptr;
    other.m_back = nullptr;
    return *this;
  }

  void swap (intrusive_list &other)
  {
    std::swap (m_front, other.m_front);
    std::swap (m_back, other.m_back);
  }

  iterator iterator_to (reference value)
  {
    /* Takes constant time, without a search; it is up to the caller that VALUE is in this list. */
    return iterator (&value);
  }

  const_iterator iterator_to (const_reference value)
  {
    return const_iterator (&value);
  }

  reference front ()
  {
    vorn_assert (!this->empty ());
    return *m_front;
  }

  const_reference front () const
  {
    vorn_assert (!this->empty ());
    return *m_front;
  }

  reference back ()
  {
    vorn_assert (!this->empty ());
    return *m_back;
  }

  const_reference back () const
  {
    vorn_assert (!this->empty ());
    return *m_back;
  }

  void push_front (reference elem)
  {
    intrusive_list_node<T> *elem_node = as_node (&elem);

    /* An element that already sits in a list through this node is rejected, because relinking it
       would break that list's chain. */
    vorn_assert (elem_node->next == INTRUSIVE_LIST_UNLINKED_VALUE);
    vorn_assert (elem_node->prev == INTRUSIVE_LIST_UNLINKED_VALUE);

    if (this->empty ())
      this->push_empty (elem);
    else
      this->push_front_non_empty (elem);
  }

  void push_back (reference elem)
  {
    intrusive_list_node<T> *elem_node = as_node (&elem);

    vorn_assert (elem_node->next == INTRUSIVE_LIST_UNLINKED_VALUE);
    vorn_assert (elem_node->prev == INTRUSIVE_LIST_UNLINKED_VALUE);

    if (this->empty ())
      this->push_empty (elem);
    else
      this->push_back_non_empty (elem);
  }

  /* Insert ELEM before POS.  */
  void insert (const_iterator pos, reference elem)
  {
    /* Must come first: in an empty list begin and end are equal, and the two helpers below need an
       existing neighbour. */
    if (this->empty ())
      return this->push_empty (elem);

    if (pos == this->begin ())
      return this->push_front_non_empty (elem);

    /* The end position has no element to read a prev link from, so it is handled before POS is
       dereferenced. */
    if (pos == this->end ())
      return this->push_back_non_empty (elem);

    intrusive_list_node<T> *elem_node = as_node (&elem);
    T *pos_elem = &*pos;
    intrusive_list_node<T> *pos_node = as_node (pos_elem);
    T *prev_elem = pos_node->prev;
    intrusive_list_node<T> *prev_node = as_node (prev_elem);

    vorn_assert (elem_node->next == INTRUSIVE_LIST_UNLINKED_VALUE);
    vorn_assert (elem_node->prev == INTRUSIVE_LIST_UNLINKED_VALUE);

    /* Both neighbours exist at this point. Inserting B before C in A, C sets B.prev = A, A.next =
       B, B.next = C and C.prev = B; the end pointers do not change. */
    elem_node->prev = prev_elem;
    prev_node->next = &elem;
    elem_node->next = pos_elem;
    pos_node->prev = &elem;
  }

  /* Move the elements of OTHER to the end of this list.  */
  void splice (intrusive_list &&other)
  {
    if (other.empty ())
      return;

    /* Without a back element there is nothing to join to, so the whole list is taken over instead. */
    if (this->empty ())
      {
	*this = std::move (other);
	return;
      }

    T *other_front = other.m_front;
    intrusive_list_node<T> *other_front_node = as_node (other_front);
    intrusive_list_node<T> *back_node = as_node (m_back);

    /* Only the seam is rewritten, so the cost does not depend on the lengths. Joining A, B and C,
       D sets B.next = C, C.prev = B and the back to D. */
    back_node->next = other_front;
    other_front_node->prev = m_back;
    m_back = other.m_back;

    /* OTHER drops its ends without unlinking the elements, which are still linked, now in this
       list. */
    other.m_front = nullptr;
    other.m_back = nullptr;
  }

  void pop_front ()
  {
    vorn_assert (!this->empty ());
    erase_element (*m_front);
  }

  void pop_back ()
  {
    vorn_assert (!this->empty ());
    erase_element (*m_back);
  }

private:
  /* Push ELEM in the list, knowing the list is empty.  */
  void push_empty (T &elem)
  {
    vorn_assert (this->empty ());

    intrusive_list_node<T> *elem_node = as_node (&elem);

    vorn_assert (elem_node->next == INTRUSIVE_LIST_UNLINKED_VALUE);
    vorn_assert (elem_node->prev == INTRUSIVE_LIST_UNLINKED_VALUE);

    m_front = &elem;
    m_back = &elem;
    /* Null, not the unlinked value: a sole element has no neighbours, yet is_linked must be true
       for it. */
    elem_node->prev = nullptr;
    elem_node->next = nullptr;
  }

  void push_front_non_empty (T &elem)
  {
    vorn_assert (!this->empty ());

    intrusive_list_node<T> *elem_node = as_node (&elem);
    intrusive_list_node<T> *front_node = as_node (m_front);

    vorn_assert (elem_node->next == INTRUSIVE_LIST_UNLINKED_VALUE);
    vorn_assert (elem_node->prev == INTRUSIVE_LIST_UNLINKED_VALUE);

    /* The old front has to be read before M_FRONT is overwritten below. */
    elem_node->next = m_front;
    front_node->prev = &elem;
    elem_node->prev = nullptr;
    m_front = &elem;
  }

  void push_back_non_empty (T &elem)
  {
    vorn_assert (!this->empty ());

    intrusive_list_node<T> *elem_node = as_node (&elem);
    intrusive_list_node<T> *back_node = as_node (m_back);

    vorn_assert (elem_node->next == INTRUSIVE_LIST_UNLINKED_VALUE);
    vorn_assert (elem_node->prev == INTRUSIVE_LIST_UNLINKED_VALUE);

    /* Mirrors push_front_non_empty: the old back becomes the new element's prev before M_BACK
       moves on. */
    elem_node->prev = m_back;
    back_node->next = &elem;
    elem_node->next = nullptr;
    m_back = &elem;
  }

public:
  /* Unlink ELEM, so that it can be linked again.  */
  void erase_element (T &elem)
  {
    intrusive_list_node<T> *elem_node = as_node (&elem);

    /* ELEM must be in this list. Erasing an element twice stops here, because the first erase left
       the unlinked value in both links. */
    vorn_assert (elem_node->prev != INTRUSIVE_LIST_UNLINKED_VALUE);
    vorn_assert (elem_node->next != INTRUSIVE_LIST_UNLINKED_VALUE);

    /* The two ends are treated separately, so a sole element takes both "is the end" branches and
       leaves both pointers null. Removing B from A, B, C takes neither and sets A.next = C and
       C.prev = A. */
    if (m_front == &elem)
      {
	vorn_assert (elem_node->prev == nullptr);
	m_front = elem_node->next;
      }
    else
      {
	vorn_assert (elem_node->prev != nullptr);
	as_node (elem_node->prev)->next = elem_node->next;
      }

    if (m_back == &elem)
      {
	vorn_assert (elem_node->next == nullptr);
	m_back = elem_node->prev;
      }
    else
      {
	vorn_assert (elem_node->next != nullptr);
	as_node (elem_node->next)->prev = elem_node->prev;
      }

    /* Done last, since the steps above still read these links. */
    elem_node->next = INTRUSIVE_LIST_UNLINKED_VALUE;
    elem_node->prev = INTRUSIVE_LIST_UNLINKED_VALUE;
  }

  /* Remove the element at I and return the position after it.  */
  iterator erase (const_iterator i)
  {
    /* Step on before erasing: afterwards the element's next holds the unlinked value, not its
       successor. Erasing the last element returns the end position. */
    iterator ret = i;
    ++ret;

    erase_element (*i);

    return ret;
  }

  /* Unlink every element, front first; the elements are not destroyed.  */
  void clear ()
  {
    while (!this->empty ())
      pop_front ();
  }

  /* Unlink every element, front first, and pass each to DISPOSER.  */
  template<typename Disposer>
  void clear_and_dispose (Disposer disposer)
  {
    while (!this->empty ())
      {
	/* The element is unlinked before DISPOSER sees it, so DISPOSER may delete it or push it onto
	   another list; P is not used afterwards. */
	pointer p = &front ();
	pop_front ();
	disposer (p);
      }
  }

  bool empty () const
  {
    /* Testing one end is enough, as both become null together. */
    return m_front == nullptr;
  }

  iterator begin () noexcept
  {
    return iterator (m_front);
  }

  const_iterator begin () const noexcept
  {
    return const_iterator (m_front);
  }

  const_iterator cbegin () const noexcept
  {
    return const_iterator (m_front);
  }

  iterator end () noexcept
  {
    /* A default-made iterator holds null, the value that ++ reaches after the last element. */
    return {};
  }

  const_iterator end () const noexcept
  {
    return {};
  }

  const_iterator cend () const noexcept
  {
    return {};
  }

  reverse_iterator rbegin () noexcept
  {
    /* Starts at the back and follows prev links, ending at null like forward iteration. */
    return reverse_iterator (m_back);
  }

  const_reverse_iterator rbegin () const noexcept
  {
    return const_reverse_iterator (m_back);
  }

  const_reverse_iterator crbegin () const noexcept
  {
    return const_reverse_iterator (m_back);
  }

  reverse_iterator rend () noexcept
  {
    return {};
  }

  const_reverse_iterator rend () const noexcept
  {
    return {};
  }

  const_reverse_iterator crend () const noexcept
  {
    return {};
  }

private:
  static node_type *as_node (T *elem)
  {
    /* Every access to an element's links goes through AsNode, so the same code serves base-class
       and member nodes. */
    return AsNode::as_node (elem);
  }

  T *m_front = nullptr;
  T *m_back = nullptr;
};

#endif /* VORNSUPPORT_INTRUSIVE_LIST_H */
