/* The fake GPU runtime that test programs link: it loads code objects
   into the program's memory, from a file or from memory, and dispatches
   their kernels to the simulated device, which runs inside the device
   debugger library of the debugger that debugs the program.  Without a
   debugger nothing runs a dispatch, and rt_wait gives up after its time
   limit.  */
#ifndef PLATFORM_DBGAPI_RT_H
#define PLATFORM_DBGAPI_RT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct { uint32_t x, y, z; } rt_dim3;

/* 0 on success, -1 with errno set on failure.  */
int rt_load (void);
void rt_unload (void);

/* A code object's number, or -1.  SIZE 0 reads to the end of the file.  */
int rt_load_code_object_file (const char *path, uint64_t offset, uint64_t size);
int rt_load_code_object_memory (const void *image, size_t size);
void rt_unload_code_object (int code_object);

/* Dispatches the kernel named KERNEL of CODE_OBJECT over GRID work-items
   in work-groups of WORKGROUP; its waves find KERNARG in s0.  The
   dispatch's number, or -1.  */
int rt_dispatch (int code_object, const char *kernel, rt_dim3 grid, rt_dim3 workgroup,
                 void *kernarg);

/* Waits for the dispatch to complete: 0, or -1 after the time limit
   (RT_WAIT_SECONDS, 30 by default).  */
int rt_wait (int dispatch);

/* Called after each change of the runtime's record; does nothing.  */
void rt_debug_notify (void);

#ifdef __cplusplus
}
#endif

#endif
