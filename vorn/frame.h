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
  explicit operator bool () const { return m_ptr != nullptr; }
  bool operator== (std::nullptr_t) const { return m_ptr == nullptr; }
  bool operator!= (std::nullptr_t) const { return m_ptr != nullptr; }

private:
  frame_info *m_ptr = nullptr;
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

  bool operator== (const frame_id &r) const;
  bool operator!= (const frame_id &r) const { return !(*this == r); }
};

/* The identity of no frame.  */
extern const struct frame_id null_frame_id;

/* Whether L names a frame.  */
extern bool frame_id_p (frame_id l);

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

/* The PC of FRAME in *PC, when it is known.  */
extern bool get_frame_pc_if_available (frame_info_ptr frame, CORE_ADDR *pc);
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

/* Discard every cached frame, so that frames are recomputed from the
   current symbols.  */
extern void reinit_frame_cache ();

/* Forget the position of the last printed frame.  */
extern void clear_last_displayed_sal ();
struct symtab;
extern struct symtab *get_last_displayed_symtab ();
