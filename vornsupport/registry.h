/* Per-object data slots: a module declares one static typed key per kind
   of data it hangs off an owner type (object files, program spaces,
   address spaces, inferiors, architectures, BFDs).  */

#ifndef VORNSUPPORT_REGISTRY_H
#define VORNSUPPORT_REGISTRY_H

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template<typename T> class registry;

/* How to find the registry of an owner.  Most owners hold it as their
   member registry_fields; others (BFDs) specialise this.  */

template<typename T>
struct registry_accessor
{
  static registry<T> *get (T *obj)
  {
    return &obj->registry_fields;
  }
};

/* A deleter that leaves the data alone, for data the owner's own storage
   frees.  */

template<typename T>
struct noop_deleter
{
  void operator() (T *) const
  {
  }
};

template<typename T>
class registry
{
public:
  registry ()
    : m_fields (get_registrations ().size ())
  {
  }

  ~registry ()
  {
    clear_registry ();
  }

  registry (const registry &) = delete;
  registry &operator= (const registry &) = delete;

  /* The free function of a key.  */
  typedef void (*registry_data_callback) (void *);

  /* A typed key: slot m_key of every owner of type T.  */

  template<typename DATA, typename Deleter = std::default_delete<DATA>>
  class key
  {
  public:
    key ()
      : m_key (registry<T>::new_key (cleanup))
    {
    }

    key (const key &) = delete;
    key &operator= (const key &) = delete;

    /* The data of OBJ under this key, or null.  */
    DATA *get (T *obj) const
    {
      registry<T> *reg_obj = registry_accessor<T>::get (obj);
      return (DATA *) reg_obj->get (m_key);
    }

    /* Store DATA; a value already there is not freed.  */
    void set (T *obj, DATA *data) const
    {
      registry<T> *reg_obj = registry_accessor<T>::get (obj);
      reg_obj->set (m_key, (void *) data);
    }

    /* Create a DATA from ARGS, store it and return it.  */
    template<typename... Args>
    DATA *emplace (T *obj, Args &&...args) const
    {
      DATA *result = new DATA (std::forward<Args> (args)...);
      set (obj, result);
      return result;
    }

    /* Free the data of OBJ, if any, and empty its slot.  */
    void clear (T *obj) const
    {
      DATA *datum = get (obj);
      if (datum != nullptr)
	{
	  cleanup (datum);
	  set (obj, nullptr);
	}
    }

  private:
    static void cleanup (void *arg)
    {
      DATA *datum = (DATA *) arg;
      Deleter d;
      d (datum);
    }

    const unsigned m_key;
  };

  /* Free all data of this owner, in ascending key order.  */
  void clear_registry ()
  {
    std::vector<registry_data_callback> &registrations
      = get_registrations ();
    /* Slots of keys created after this owner were never allocated.  */
    size_t n = std::min (registrations.size (), m_fields.size ());
    for (size_t i = 0; i < n; ++i)
      {
	void *elt = m_fields[i];
	if (elt != nullptr)
	  {
	    registrations[i] (elt);
	    m_fields[i] = nullptr;
	  }
      }
  }

private:
  /* Register FREE_FN and return the index of its slot.  */
  static unsigned new_key (registry_data_callback free_fn)
  {
    std::vector<registry_data_callback> &registrations
      = get_registrations ();
    unsigned result = registrations.size ();
    registrations.push_back (free_fn);
    return result;
  }

  /* A key made after this owner has no slot here yet: read it as empty,
     and grow the vector when it is written.  */

  void *get (unsigned key) const
  {
    return key < m_fields.size () ? m_fields[key] : nullptr;
  }

  void set (unsigned key, void *datum)
  {
    if (key >= m_fields.size ())
      m_fields.resize (key + 1);
    m_fields[key] = datum;
  }

  /* The free functions of all keys of T, by slot.  */
  static std::vector<registry_data_callback> &get_registrations ()
  {
    static std::vector<registry_data_callback> registrations;
    return registrations;
  }

  std::vector<void *> m_fields;
};

#endif /* VORNSUPPORT_REGISTRY_H */
