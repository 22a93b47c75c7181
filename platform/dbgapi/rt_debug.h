/* The fake GPU runtime's record of what it has loaded and dispatched,
   kept in the program's memory at the symbol rt_debug_record.  The
   runtime changes one thing at a time and then calls the empty function
   rt_debug_notify, where the device debugger library asks the debugger
   for a breakpoint and reads the record again.  C, so that test programs
   built with gcc link the runtime.  */
#ifndef PLATFORM_DBGAPI_RT_DEBUG_H
#define PLATFORM_DBGAPI_RT_DEBUG_H

#include <stdint.h>

#define RT_DEBUG_VERSION 1
#define RT_DEBUG_MAX_CODE_OBJECTS 16
#define RT_DEBUG_MAX_DISPATCHES 64
#define RT_DEBUG_AGENTS 2
#define RT_DEBUG_PATH_MAX 256

/* The two agents of the simulated machine, by the ELF machine of the
   code objects they run.  */
#define RT_DEBUG_MACHINE_WAVE64 0x2f
#define RT_DEBUG_MACHINE_WAVE32 0x36

struct rt_debug_code_object
{
  uint32_t live;
  uint32_t from_memory;           /* 1: IMAGE/SIZE name the bytes in memory */
  uint64_t load_address;          /* where its segments were placed */
  uint64_t image, size;           /* a memory code object */
  uint64_t file_offset, file_size;/* a file code object; size 0 is the rest */
  char path[RT_DEBUG_PATH_MAX];   /* absolute */
};

struct rt_debug_queue
{
  uint64_t address, size;
};

struct rt_debug_dispatch
{
  uint32_t live;
  uint32_t agent;                 /* 0 or 1 */
  uint64_t packet_id;             /* counts up from 1 per queue */
  uint64_t entry, kernarg, completion, descriptor;
  uint32_t grid[3];
  uint16_t workgroup[3];
  uint16_t dimensions;
  uint32_t barrier, acquire_fence, release_fence;
  uint32_t group_segment_size, private_segment_size;
};

struct rt_debug
{
  uint32_t version;
  uint32_t loaded;
  struct rt_debug_queue queues[RT_DEBUG_AGENTS];
  struct rt_debug_code_object code_objects[RT_DEBUG_MAX_CODE_OBJECTS];
  struct rt_debug_dispatch dispatches[RT_DEBUG_MAX_DISPATCHES];
};

#endif
