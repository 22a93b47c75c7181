/* Typed, synchronous publish-and-subscribe: an observable calls its
   observers in an order that honours their declared dependencies.  */

#ifndef VORNSUPPORT_OBSERVABLE_H
#define VORNSUPPORT_OBSERVABLE_H

#include <algorithm>
#include <functional>
#include <vector>

#include "vornsupport/common-debug.h"
#include "vornsupport/vorn_assert.h"

namespace vorn
{

namespace observers
{

/* Turns on the debug lines of attach, detach and notify.  */
extern bool observer_debug;

/* Identifies an observer, so that it can be detached and depended on.
   Only its address matters; it must outlive the observers attached with
   it.  */

struct token
{
  token () = default;
  token (const token &) = delete;
  token &operator= (const token &) = delete;
};

namespace detail
{
  /* Working state of the ordering step.  */
  enum class visit_state
  {
    NOT_VISITED,
    VISITING,
    VISITED,
  };
}

template<typename... T>
class observable
{
public:
  typedef std::function<void (T...)> func_type;

private:
  struct observer
  {
    observer (const struct token *token, func_type func, const char *name,
	      const std::vector<const struct token *> &dependencies)
      : token (token), func (func), name (name), dependencies (dependencies)
    {
    }

    const struct token *token;
    func_type func;
    const char *name;
    std::vector<const struct token *> dependencies;
  };

public:
  explicit observable (const char *name)
    : m_name (name)
  {
  }

  observable (const observable &) = delete;
  observable &operator= (const observable &) = delete;

  /* Attach F, which cannot be detached or depended on.  NAME (not owned)
     names it in debug lines.  */
  void attach (const func_type &f, const char *name,
	       const std::vector<const struct token *> &dependencies = {})
  {
    attach (f, nullptr, name, dependencies);
  }

  /* Attach F, identified by T.  */
  void attach (const func_type &f, const token &t, const char *name,
	       const std::vector<const struct token *> &dependencies = {})
  {
    attach (f, &t, name, dependencies);
  }

  /* Remove every observer attached with T.  */
  void detach (const token &t)
  {
    auto iter = std::remove_if (m_observers.begin (), m_observers.end (),
				[&] (const observer &o)
				{
				  return o.token == &t;
				});

    if (observer_debug)
      for (auto it = iter; it != m_observers.end (); ++it)
	debug_prefixed_printf ("observer", "detach",
			       "Detaching observable %s from observer %s",
			       it->name, m_name);

    m_observers.erase (iter, m_observers.end ());
  }

  /* Call every observer in order with ARGS.  An exception an observer
     throws ends the notification.  Observers must not attach to or
     detach from this observable meanwhile.  */
  void notify (T... args) const
  {
    auto outer = make_scoped_debug_start_end (observer_debug, "observer",
					      "notify", "start", "end",
					      "observable %s notify() called",
					      m_name);

    for (auto &&e : m_observers)
      {
	auto inner = make_scoped_debug_start_end
	  (observer_debug, "observer", "notify", "start", "end",
	   "calling observer %s of observable %s", e.name, m_name);
	e.func (args...);
      }
  }

private:
  std::vector<observer> m_observers;
  const char *m_name;

  /* Depth-first topological sort that keeps the current order wherever
     dependencies do not force a change.  */
  void sort_observers ()
  {
    std::vector<observer> sorted_observers;
    std::vector<detail::visit_state> visit_states
      (m_observers.size (), detail::visit_state::NOT_VISITED);

    for (size_t i = 0; i < m_observers.size (); i++)
      visit_for_sorting (sorted_observers, visit_states, i);

    m_observers = std::move (sorted_observers);
  }

  void visit_for_sorting (std::vector<observer> &sorted_observers,
			  std::vector<detail::visit_state> &visit_states,
			  size_t index)
  {
    if (visit_states[index] == detail::visit_state::VISITED)
      return;

    /* A cycle in the dependencies.  */
    vorn_assert (visit_states[index] != detail::visit_state::VISITING);

    visit_states[index] = detail::visit_state::VISITING;

    for (const token *dep : m_observers[index].dependencies)
      {
	auto it_dep = std::find_if (m_observers.begin (), m_observers.end (),
				    [&] (const observer &o)
				    {
				      return o.token == dep;
				    });
	if (it_dep != m_observers.end ())
	  visit_for_sorting (sorted_observers, visit_states,
			     it_dep - m_observers.begin ());
      }

    visit_states[index] = detail::visit_state::VISITED;
    sorted_observers.push_back (m_observers[index]);
  }

  void attach (const func_type &f, const token *t, const char *name,
	       const std::vector<const struct token *> &dependencies)
  {
    if (observer_debug)
      debug_prefixed_printf ("observer", "attach",
			     "Attaching observable %s to observer %s",
			     name, m_name);

    m_observers.emplace_back (t, f, name, dependencies);

    /* Without a token nothing can depend on this observer, and at the end
       of the list it already follows everything it may depend on.  */
    if (t != nullptr)
      sort_observers ();
  }
};

} /* namespace observers */

} /* namespace vorn */

#endif /* VORNSUPPORT_OBSERVABLE_H */
