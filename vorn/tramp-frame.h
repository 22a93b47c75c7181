// Trampoline frames: unwinders built from descriptions of fixed
// instruction sequences (such as signal-return code), claiming a frame
// when the code around its PC matches.
#pragma once

#include "vorn/defs.h"
#include "vorn/frame.h"

struct trad_frame_cache;

/* The end of a description's instruction list.  */
#define TRAMP_SENTINEL_INSN ((LONGEST) -1)

struct tramp_frame
{
  enum frame_type frame_type;
  /* Bytes per instruction, at most 8.  */
  int insn_size;
  /* An instruction matches when the word read, masked with MASK, equals
     BYTES; the list ends with TRAMP_SENTINEL_INSN.  */
  struct
  {
    ULONGEST bytes;
    ULONGEST mask;
  } insn[48];
  /* Fill the frame's saved-register table and set its id; FUNC is the
     start of the matched sequence.  */
  void (*init) (const struct tramp_frame *self, frame_info_ptr this_frame,
		struct trad_frame_cache *this_cache, CORE_ADDR func);
  /* Zero rejects the frame; may move the PC matching starts from.  */
  int (*validate) (const struct tramp_frame *self, frame_info_ptr this_frame,
		   CORE_ADDR *pc);
};

/* Make an unwinder of TRAMP_FRAME and put it in front of VORNARCH's
   table.  */
extern void tramp_frame_prepend_unwinder (struct vornarch *vornarch,
					  const struct tramp_frame *tramp);
