// Thread-library debugging of the native target.  Until the thread
// library is consulted, the native target adds the threads it sees
// itself.

#include "vorn/defs.h"
#include "vorn/linux-thread-db.h"

bool
thread_db_notice_clone (ptid_t parent, ptid_t child)
{
  return false;
}
