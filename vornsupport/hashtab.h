/* Owning handles of libiberty's hash tables.  */

#ifndef VORNSUPPORT_HASHTAB_H
#define VORNSUPPORT_HASHTAB_H

#include <memory>

#include <hashtab.h>

/* Deletes a hash table with its entries' free function.  */
struct htab_deleter
{
  void operator() (htab_t htab) const
  {
    htab_delete (htab);
  }
};

/* A hash table owned by its handle.  */
typedef std::unique_ptr<htab, htab_deleter> htab_up;

#endif /* VORNSUPPORT_HASHTAB_H */
