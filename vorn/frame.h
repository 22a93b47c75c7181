// Frames as seen by the command frame.  Without a live program there are
// no stack frames.
#pragma once

#include "vorn/defs.h"
#include "vorn/language.h"

struct frame_info;
struct vornarch;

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

/* The architecture of FRAME's code.  */
extern struct vornarch *get_frame_arch (frame_info_ptr frame);
