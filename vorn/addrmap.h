// Address maps: which object (a block, a compilation unit) covers each
// address.  Objects are untyped pointers the map never owns.
#pragma once

#include "vorn/defs.h"
#include "vornsupport/function-view.h"

typedef vorn::function_view<int (CORE_ADDR start_addr, void *obj)>
  addrmap_foreach_fn;

struct addrmap
{
  virtual ~addrmap () = default;

  /* Map the addresses START to END_INCLUSIVE that map to nothing yet to
     OBJ.  */
  virtual void set_empty (CORE_ADDR start, CORE_ADDR end_inclusive,
			  void *obj) = 0;

  /* The object at ADDR, or null.  */
  virtual void *find (CORE_ADDR addr) const = 0;

  /* Move every address by OFFSET.  */
  virtual void relocate (CORE_ADDR offset) = 0;

  /* Call FN on each transition until it returns non-zero, which is then
     the result.  */
  virtual int foreach (addrmap_foreach_fn fn) = 0;
};
