// Iterators over the children of a dynamic variable object, which come
// from a pretty-printer one at a time.
#pragma once

#include <memory>
#include <string>

#include "vorn/value.h"

/* One child: its name and its value (empty when it cannot be had).  */
struct varobj_item
{
  std::string name;
  value_ref_ptr value;
};

/* The children of one variable object, taken in order.  */
struct varobj_iter
{
public:
  virtual ~varobj_iter () = default;

  /* The next child, or null at the end.  */
  virtual std::unique_ptr<varobj_item> next () = 0;
};
