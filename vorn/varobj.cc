// Variable objects: none exist before the machine interface makes them.

#include "vorn/defs.h"
#include "vorn/varobj.h"

void
all_root_varobjs (vorn::function_view<void (varobj *var)> func)
{
}
