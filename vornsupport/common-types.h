/* Integer types of target values shared by the debugger and this
   library.  */

#ifndef VORNSUPPORT_COMMON_TYPES_H
#define VORNSUPPORT_COMMON_TYPES_H

#include <cstdint>
#include <vector>

typedef uint64_t CORE_ADDR;
typedef int64_t LONGEST;
typedef uint64_t ULONGEST;
typedef unsigned char vorn_byte;

namespace vorn
{
  typedef std::vector<vorn_byte> byte_vector;
}

#endif /* VORNSUPPORT_COMMON_TYPES_H */
