// Frame unwinders: the record an unwinder fills in, the per-architecture
// list the frame chain sniffs in order, the helpers unwinders build the
// caller's register values with, and the architecture vector's default
// unwinding of the caller's PC and stack pointer.
#pragma once

#include <vector>

#include "vorn/defs.h"
#include "vorn/frame.h"

struct frame_data;
struct frame_info;
struct value;
struct vornarch;

typedef enum unwind_stop_reason (frame_unwind_stop_reason_ftype)
  (frame_info_ptr this_frame, void **this_prologue_cache);
typedef void (frame_this_id_ftype) (frame_info_ptr this_frame,
				    void **this_prologue_cache,
				    struct frame_id *this_id);
typedef struct value *(frame_prev_register_ftype)
  (frame_info_ptr this_frame, void **this_prologue_cache, int regnum);
typedef int (frame_sniffer_ftype) (const struct frame_unwind *self,
				   frame_info_ptr this_frame,
				   void **this_prologue_cache);
typedef void (frame_dealloc_cache_ftype) (frame_info *self,
					  void *this_cache);
typedef struct vornarch *(frame_prev_arch_ftype)
  (frame_info_ptr this_frame, void **this_prologue_cache);

/* An unwinder: how to find a frame's identity and its caller's
   registers.  */
struct frame_unwind
{
  const char *name;
  enum frame_type type;
  frame_unwind_stop_reason_ftype *stop_reason;
  frame_this_id_ftype *this_id;
  frame_prev_register_ftype *prev_register;
  const struct frame_data *unwind_data;
  frame_sniffer_ftype *sniffer;
  frame_dealloc_cache_ftype *dealloc_cache;
  frame_prev_arch_ftype *prev_arch;
};

/* The stop reason of unwinders without one of their own: outermost for
   a frame whose id is outer_frame_id, else none.  */
extern enum unwind_stop_reason default_frame_unwind_stop_reason
  (frame_info_ptr this_frame, void **this_cache);

/* A sniffer that claims every frame.  */
extern int default_frame_sniffer (const struct frame_unwind *self,
				  frame_info_ptr this_frame,
				  void **this_prologue_cache);

/* Add UNWINDER to ARCH's table: in front of every unwinder added before
   (but behind the built-in ones), or at the end.  */
extern void frame_unwind_prepend_unwinder (struct vornarch *arch,
					   const struct frame_unwind *unwinder);
extern void frame_unwind_append_unwinder (struct vornarch *arch,
					  const struct frame_unwind *unwinder);

/* ARCH's unwinders, in the order they are tried.  */
extern const std::vector<const frame_unwind *> &frame_unwinders
  (struct vornarch *arch);

/* Choose THIS_FRAME's unwinder: the target stack's, then the table's in
   order; the frame keeps the first that claims it, and *THIS_CACHE what
   its sniffer stored.  */
extern void frame_unwind_find_by_frame (frame_info_ptr this_frame,
					void **this_cache);

/* Values of the caller's register REGNUM: the value of register
   NEW_REGNUM in THIS_FRAME, an optimized-out one, the one in memory at
   ADDR, a constant, bytes, an address.  Types come from the caller's
   architecture.  */
extern struct value *frame_unwind_got_register (frame_info_ptr this_frame,
						int regnum, int new_regnum);
extern struct value *frame_unwind_got_optimized (frame_info_ptr this_frame,
						 int regnum);
extern struct value *frame_unwind_got_memory (frame_info_ptr this_frame,
					      int regnum, CORE_ADDR addr);
extern struct value *frame_unwind_got_constant (frame_info_ptr this_frame,
						int regnum, ULONGEST val);
extern struct value *frame_unwind_got_bytes (frame_info_ptr this_frame,
					     int regnum, const vorn_byte *buf);
extern struct value *frame_unwind_got_address (frame_info_ptr this_frame,
					       int regnum, CORE_ADDR addr);

extern CORE_ADDR default_unwind_pc (struct vornarch *vornarch,
				    frame_info_ptr next_frame);
extern CORE_ADDR default_unwind_sp (struct vornarch *vornarch,
				    frame_info_ptr next_frame);
