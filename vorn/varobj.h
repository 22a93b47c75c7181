// Variable objects: the values front ends watch.  Only the records that
// outlive object files are known here; the machine interface makes them.
#pragma once

#include <string>

#include "vorn/defs.h"
#include "vorn/value.h"
#include "vornsupport/function-view.h"

struct type;

/* One variable object.  */
struct varobj
{
  /* The name the front end gave it.  */
  std::string name;

  /* Its type, and its value (none when it could not be read).  */
  struct type *type = nullptr;
  value_ref_ptr value;
};

/* Call FUNC with every root variable object.  */
extern void all_root_varobjs (vorn::function_view<void (varobj *var)> func);
