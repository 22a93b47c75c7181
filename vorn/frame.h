// Frames as seen by the command frame.  Without a live program there are
// no stack frames.
#pragma once

#include "vorn/defs.h"
#include "vorn/language.h"
#include "vornsupport/array-view.h"

struct frame_info;
struct symbol;
struct value;
struct vornarch;

class frame_info_ptr
{
public:
  frame_info_ptr () = default;
  frame_info_ptr (std::nullptr_t) {}
  explicit frame_info_ptr (frame_info *ptr) : m_ptr (ptr) {}
  explicit operator bool () const { return m_ptr != nullptr; }
  bool operator== (std::nullptr_t) const { return m_ptr == nullptr; }
  bool operator!= (std::nullptr_t) const { return m_ptr != nullptr; }
  bool operator== (const frame_info_ptr &other) const
  {
    return m_ptr == other.m_ptr;
  }
  bool operator!= (const frame_info_ptr &other) const
  {
    return m_ptr != other.m_ptr;
  }
  frame_info *get () const { return m_ptr; }
  frame_info *operator-> () const { return m_ptr; }

private:
  frame_info *m_ptr = nullptr;
};

/* What kind of code a frame runs.  */
enum frame_type
{
  NORMAL_FRAME,
  DUMMY_FRAME,
  INLINE_FRAME,
  TAILCALL_FRAME,
  SIGTRAMP_FRAME,
  ARCH_FRAME,
  SENTINEL_FRAME,
};

/* Why the chain of callers ends at a frame.  */
enum unwind_stop_reason
{
  UNWIND_NO_REASON,
  UNWIND_NULL_ID,
  UNWIND_OUTERMOST,
  UNWIND_UNAVAILABLE,
  UNWIND_INNER_ID,
  UNWIND_SAME_ID,
  UNWIND_NO_SAVED_PC,
  UNWIND_MEMORY_ERROR,
};

/* The stack status of a frame id.  */
enum frame_id_stack_status : unsigned
{
  FID_STACK_INVALID = 0,
  FID_STACK_VALID = 1,
  FID_STACK_UNAVAILABLE = 2,
  FID_STACK_SENTINEL = 3,
};

/* The identity of a frame: its stack and code addresses.  */
struct frame_id
{
  CORE_ADDR stack_addr = 0;
  CORE_ADDR code_addr = 0;
  CORE_ADDR special_addr = 0;
  /* Whether the stack address is known (0 means no frame).  */
  unsigned stack_status = 0;
  unsigned code_addr_p : 1 = 0;
  unsigned special_addr_p : 1 = 0;
  /* How many artificial (tail-call) frames stand between this one and the
     real frame with the same stack address.  */
  int artificial_depth = 0;

  bool operator== (const frame_id &r) const;
  bool operator!= (const frame_id &r) const { return !(*this == r); }
};

/* The identity of no frame.  */
extern const struct frame_id null_frame_id;

/* Whether L names a frame.  */
extern bool frame_id_p (frame_id l);

/* The id of the sentinel frame below the innermost one.  */
extern const struct frame_id sentinel_frame_id;

/* A frame id from a stack and a code address; one whose stack address is
   not known.  */
extern frame_id frame_id_build (CORE_ADDR stack_addr, CORE_ADDR code_addr);
extern frame_id frame_id_build_unavailable_stack (CORE_ADDR code_addr);

struct frame_unwind;

/* Start a new frame chain of ARCH whose innermost registers
   SENTINEL_UNWIND's prev_register supplies (its cache is SENTINEL_CACHE);
   the previous chain is discarded.  A null SENTINEL_UNWIND ends the
   chain: there are no frames.  */
extern void set_frame_chain_source (struct vornarch *arch,
				    const struct frame_unwind *sentinel_unwind,
				    void *sentinel_cache);

/* Drop every frame, calling the unwinders' dealloc_cache; the chain is
   built again from its source on demand.  */
extern void reinit_frame_cache ();

/* The innermost frame; "No stack." without one.  */
extern frame_info_ptr get_current_frame ();

extern enum frame_type get_frame_type (frame_info_ptr frame);

/* The younger frame of FRAME: the sentinel for the innermost one.  */
extern frame_info_ptr get_next_frame_sentinel_okay (frame_info_ptr frame);

/* The next (inner) frame of FRAME, or null for the innermost frame.  */
extern frame_info_ptr get_next_frame (frame_info_ptr frame);

/* The architecture of FRAME's caller.  */
extern struct vornarch *frame_unwind_arch (frame_info_ptr frame);

extern CORE_ADDR get_frame_pc (frame_info_ptr frame);
extern bool get_frame_pc_if_available (frame_info_ptr frame, CORE_ADDR *pc);

/* An address inside FRAME's code block: for a frame that made a call, the
   return address minus one.  */
extern CORE_ADDR get_frame_address_in_block (frame_info_ptr frame);

/* The start of FRAME's function, 0 or false when it is not known.  */
extern CORE_ADDR get_frame_func (frame_info_ptr frame);
extern bool get_frame_func_if_available (frame_info_ptr frame,
					 CORE_ADDR *func);

/* The stack address of FRAME's id.  */
extern CORE_ADDR get_frame_base (frame_info_ptr frame);

extern enum unwind_stop_reason get_frame_unwind_stop_reason
  (frame_info_ptr frame);

/* Whether FRAME is unwound by UNWINDER.  */
extern bool frame_unwinder_is (frame_info_ptr frame,
			       const struct frame_unwind *unwinder);

/* Register REGNUM as FRAME sees it: *LVALP is an lval_type.  */
extern void frame_register (frame_info_ptr frame, int regnum,
			    int *optimizedp, int *unavailablep, int *lvalp,
			    CORE_ADDR *addrp, int *realnump,
			    vorn_byte *bufferp);
extern void put_frame_register (frame_info_ptr frame, int regnum,
				const vorn_byte *buf);

/* Fill the lval_register VALUE from FRAME's registers.  */
extern void read_frame_register_value (struct value *value,
				       frame_info_ptr frame);

/* Register REGNUM of the caller of NEXT_FRAME / of FRAME as a number.  */
extern ULONGEST frame_unwind_register_unsigned (frame_info_ptr next_frame,
						int regnum);
extern ULONGEST get_frame_register_unsigned (frame_info_ptr frame,
					     int regnum);

/* Register REGNUM of FRAME read as an address.  */
extern CORE_ADDR address_from_register (int regnum, frame_info_ptr frame);

/* Zeroed memory freed with the frame cache.  */
extern void *frame_obstack_zalloc (unsigned long size);

template <typename T>
T *
FRAME_OBSTACK_ZALLOC ()
{
  return static_cast<T *> (frame_obstack_zalloc (sizeof (T)));
}

extern frame_id get_frame_id (frame_info_ptr frame);
extern frame_info_ptr frame_find_by_id (frame_id id);
extern frame_info_ptr get_prev_frame_always (frame_info_ptr frame);
extern void select_frame (frame_info_ptr frame);
extern struct vornarch *get_frame_arch (frame_info_ptr frame);
extern int frame_relative_level (frame_info_ptr frame);

/* The value register REGNUM has in the frame that calls NEXT_FRAME.  */
extern struct value *frame_unwind_register_value (frame_info_ptr next_frame,
						  int regnum);

/* Read or write the bytes of the registers from REGNUM on, from OFFSET;
   a read that finds optimized-out or unavailable bytes returns false
   with the flags set.  */
extern bool get_frame_register_bytes (frame_info_ptr frame, int regnum,
				      CORE_ADDR offset,
				      vorn::array_view<vorn_byte> buffer,
				      int *optimizedp, int *unavailablep);
extern void put_frame_register_bytes (frame_info_ptr frame, int regnum,
				      CORE_ADDR offset,
				      vorn::array_view<const vorn_byte> buffer);

/* The value of VAR of VAR_BLOCK in FRAME (null without one), lazy where
   possible; a variable that needs a frame is an error without one.  */
extern struct value *read_var_value (struct symbol *var,
				     const struct block *var_block,
				     frame_info_ptr frame);

/* Remember the selected frame by id and level, and select it again.  */
extern void save_selected_frame (frame_id *frame_id, int *frame_level);
extern void restore_selected_frame (frame_id frame_id, int frame_level);

/* The "set debug frame" flag.  */
extern bool frame_debug;

/* The name of register REGNUM of ARCH.  */
extern const char *user_reg_map_regnum_to_name (struct vornarch *arch,
						int regnum);

struct block;

/* The PC to look symbols up for in FRAME (the address of the call in a
   caller frame); false when it is not available.  */
extern bool get_frame_address_in_block_if_available (frame_info_ptr frame,
						     CORE_ADDR *pc);

/* The number of inlined bodies below FRAME at its PC.  */
extern int frame_inlined_callees (frame_info_ptr frame);

/* The caller of FRAME, or a null frame.  */
extern frame_info_ptr get_prev_frame (frame_info_ptr frame);

extern bool has_stack_frames ();
extern frame_info_ptr deprecated_safe_get_selected_frame ();
extern enum language get_frame_language (frame_info_ptr frame);
extern frame_info_ptr get_selected_frame (const char *message);

struct block;
struct symbol;
struct value;
struct vornarch;

/* The value of VAR of VAR_BLOCK in FRAME, by its address class.  */
extern struct value *default_read_var_value (struct symbol *var,
					     const struct block *var_block,
					     frame_info_ptr frame);

/* The innermost block of FRAME's code, with its PC in *PC when given.  */
extern const struct block *get_frame_block (frame_info_ptr frame,
					    CORE_ADDR *pc);

/* The block of the selected frame, or null without frames.  */
extern const struct block *get_selected_block (CORE_ADDR *pc);

/* The register number of NAME (raw, pseudo or user register) in ARCH, or
   -1.  */
extern int user_reg_map_name_to_regnum (struct vornarch *arch,
					const char *name, int len);

/* The value of register REGNUM in FRAME.  */
extern struct value *value_of_register (int regnum, frame_info_ptr frame);

/* Forget the position of the last printed frame.  */
extern void clear_last_displayed_sal ();
struct symtab;
extern struct symtab *get_last_displayed_symtab ();
