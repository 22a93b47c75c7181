// The frame chain of the current thread: frame identities, handles that
// survive the discarding of the frame cache, the chain's construction
// and walks, register access in frames, per-frame queries and the
// selected frame.
#pragma once

#include <optional>
#include <string>

#include "vorn/defs.h"
#include "vorn/language.h"
#include "vorn/symtab.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/array-view.h"

struct block;
struct frame_info;
struct frame_unwind;
struct program_space;
struct address_space;
struct symbol;
struct symtab;
struct value;
struct vornarch;
class readonly_detached_regcache;
class regcache;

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

/* Why the chain of callers ends at a frame; from UNWIND_FIRST_ERROR on
   the end is an error.  */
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

  UNWIND_FIRST = UNWIND_NO_REASON,
  UNWIND_LAST = UNWIND_MEMORY_ERROR,
  UNWIND_FIRST_ERROR = UNWIND_UNAVAILABLE,
};

/* The stack status of a frame id.  */
enum frame_id_stack_status
{
  FID_STACK_INVALID = 0,
  FID_STACK_VALID = 1,
  FID_STACK_SENTINEL = 2,
  FID_STACK_OUTER = 3,
  FID_STACK_UNAVAILABLE = -1,
};

/* The identity of a frame.  Absent code and special addresses are
   wildcards in comparisons.  */
struct frame_id
{
  CORE_ADDR stack_addr = 0;
  CORE_ADDR code_addr = 0;
  CORE_ADDR special_addr = 0;
  frame_id_stack_status stack_status : 3 = FID_STACK_INVALID;
  unsigned code_addr_p : 1 = 0;
  unsigned special_addr_p : 1 = 0;
  /* How many artificial (inline, tail-call) frames stand between this
     one and the real frame with the same stack address.  */
  int artificial_depth = 0;

  bool operator== (const frame_id &r) const;
  bool operator!= (const frame_id &r) const { return !(*this == r); }
  std::string to_string () const;
};

extern const struct frame_id null_frame_id;
extern const struct frame_id sentinel_frame_id;
extern const struct frame_id outer_frame_id;

extern frame_id frame_id_build (CORE_ADDR stack_addr, CORE_ADDR code_addr);
extern frame_id frame_id_build_special (CORE_ADDR stack_addr,
					CORE_ADDR code_addr,
					CORE_ADDR special_addr);
extern frame_id frame_id_build_unavailable_stack (CORE_ADDR code_addr);
extern frame_id frame_id_build_unavailable_stack_special
  (CORE_ADDR code_addr, CORE_ADDR special_addr);
extern frame_id frame_id_build_wild (CORE_ADDR stack_addr);

/* Whether L names a frame.  */
extern bool frame_id_p (frame_id l);
extern bool frame_id_artificial_p (frame_id l);

/* Whether frame L is inner to (called from) frame R.  */
extern bool frame_id_inner (struct vornarch *arch, frame_id l, frame_id r);

/* A handle to a frame that can be carried across the discarding of the
   frame cache: prepare_reinflate before, reinflate after.  Every live
   handle is on one list, which a discard walks to invalidate them.  */
class frame_info_ptr
{
public:
  static constexpr int invalid_level = -2;

  frame_info_ptr () { link (); }
  frame_info_ptr (std::nullptr_t) { link (); }
  explicit frame_info_ptr (frame_info *ptr) : m_ptr (ptr) { link (); }
  frame_info_ptr (const frame_info_ptr &other)
    : m_ptr (other.m_ptr), m_cached_id (other.m_cached_id),
      m_cached_level (other.m_cached_level)
  {
    link ();
  }
  frame_info_ptr (frame_info_ptr &&other)
    : m_ptr (other.m_ptr), m_cached_id (other.m_cached_id),
      m_cached_level (other.m_cached_level)
  {
    other.reset ();
    link ();
  }
  ~frame_info_ptr () { unlink (); }

  frame_info_ptr &operator= (const frame_info_ptr &other)
  {
    m_ptr = other.m_ptr;
    m_cached_id = other.m_cached_id;
    m_cached_level = other.m_cached_level;
    return *this;
  }
  frame_info_ptr &operator= (frame_info_ptr &&other)
  {
    if (this != &other)
      {
	m_ptr = other.m_ptr;
	m_cached_id = other.m_cached_id;
	m_cached_level = other.m_cached_level;
	other.reset ();
      }
    return *this;
  }
  frame_info_ptr &operator= (std::nullptr_t)
  {
    reset ();
    return *this;
  }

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

  /* Forget the frame, keeping what identifies it.  */
  void invalidate () { m_ptr = nullptr; }
  void prepare_reinflate ();
  void reinflate ();

  /* Invalidate every live handle.  */
  static void invalidate_all ();

private:
  void reset ()
  {
    m_ptr = nullptr;
    m_cached_id = frame_id ();
    m_cached_level = invalid_level;
  }
  void link ();
  void unlink ();

  frame_info_ptr *m_next = nullptr;
  frame_info_ptr *m_prev = nullptr;
  frame_info *m_ptr = nullptr;
  frame_id m_cached_id;
  int m_cached_level = invalid_level;
};

/* The backtrace settings the user-level unwind obeys.  */
struct set_backtrace_options
{
  bool backtrace_past_main = false;
  bool backtrace_past_entry = false;
  unsigned int backtrace_limit = UINT_MAX;
};
extern set_backtrace_options user_set_backtrace_options;

namespace vorn::option { struct option_def; }

/* The "past-main" and "past-entry" options over a set_backtrace_options,
   shared by the settings and the commands that take them.  */
extern const vorn::option::option_def set_backtrace_option_defs[2];

/* The "set debug frame" flag.  */
extern bool frame_debug;

/* Frame debug lines: "[frame] FUNCTION: TEXT".  */
#define frame_debug_printf(fmt, ...) \
  debug_prefixed_printf_cond (frame_debug, "frame", fmt, ##__VA_ARGS__)
#define FRAME_SCOPED_DEBUG_ENTER_EXIT \
  scoped_debug_enter_exit (frame_debug, "frame")

/* The chain.  */

/* Start a new frame chain of ARCH whose innermost registers
   SENTINEL_UNWIND's prev_register supplies (its cache is SENTINEL_CACHE),
   in place of the current thread's register cache; the previous chain
   is discarded.  A null SENTINEL_UNWIND returns to the thread's
   registers.  */
extern void set_frame_chain_source (struct vornarch *arch,
				    const struct frame_unwind *sentinel_unwind,
				    void *sentinel_cache);

extern void reinit_frame_cache ();
extern unsigned int get_frame_cache_generation ();
extern bool has_stack_frames ();
extern frame_info_ptr get_current_frame ();
extern frame_info_ptr get_prev_frame (frame_info_ptr frame);
extern frame_info_ptr get_prev_frame_always (frame_info_ptr frame);
extern frame_info_ptr get_next_frame (frame_info_ptr frame);
extern frame_info_ptr get_next_frame_sentinel_okay (frame_info_ptr frame);
extern int frame_relative_level (frame_info_ptr frame);
extern frame_id get_frame_id (frame_info_ptr frame);
extern enum unwind_stop_reason get_frame_unwind_stop_reason
  (frame_info_ptr frame);
/* Whether get_frame_unwind_stop_reason is UNWIND_UNAVAILABLE, told
   without unwinding FRAME's caller when it has not been.  */
extern bool frame_unwind_unavailable_p (frame_info_ptr frame);
extern const char *frame_stop_reason_string (frame_info_ptr frame);
extern const char *unwind_stop_reason_to_string (enum unwind_stop_reason);
extern const char *frame_stop_reason_symbol_string (enum unwind_stop_reason);
extern const char *frame_type_str (enum frame_type type);
extern enum frame_type get_frame_type (frame_info_ptr frame);
extern bool frame_unwinder_is (frame_info_ptr frame,
			       const struct frame_unwind *unwinder);
extern frame_info_ptr frame_find_by_id (frame_id id);
extern frame_info_ptr create_new_frame (CORE_ADDR stack_addr, CORE_ADDR pc);

/* Zeroed memory freed with the frame cache.  */
extern void *frame_obstack_zalloc (unsigned long size);

template <typename T>
T *
FRAME_OBSTACK_ZALLOC ()
{
  return static_cast<T *> (frame_obstack_zalloc (sizeof (T)));
}

/* The protocol with which unwinder selection tries a candidate.  */
extern void frame_prepare_for_sniffer (frame_info_ptr frame,
				       const struct frame_unwind *unwind);
extern void frame_cleanup_after_sniffer (frame_info_ptr frame);

/* The one-line text of FRAME for debug output.  */
extern std::string frame_info_to_string (frame_info_ptr frame);

/* Unwinder state kept in the frame record.  */
extern void **frame_prologue_cache (frame_info_ptr frame);

/* What the symbol tables said of a frame's code address: its block, as
   get_frame_block finds it, and its compunit, for the language.  Looked
   up again once clear_pc_function_cache ran.  */
struct frame_symtab_memo
{
  /* The pc_function_cache_generation the block was found in; 0 while
     unknown.  */
  unsigned int block_generation;
  /* Whether the frame's address in its block is known, and that
     address.  */
  bool pc_p;
  CORE_ADDR pc;
  const struct block *block;

  /* The same for the compunit.  */
  unsigned int cust_generation;
  struct compunit_symtab *cust;
};

extern frame_symtab_memo *frame_symtab_memo_of (frame_info_ptr frame);
extern const struct frame_unwind *frame_unwinder_of (frame_info_ptr frame);

/* Registers.  */

extern struct value *frame_unwind_register_value (frame_info_ptr next_frame,
						  int regnum);
extern struct value *get_frame_register_value (frame_info_ptr frame,
					       int regnum);
extern void frame_register_unwind (frame_info_ptr next_frame, int regnum,
				   int *optimizedp, int *unavailablep,
				   int *lvalp, CORE_ADDR *addrp,
				   int *realnump, vorn_byte *valuep);
extern void frame_register (frame_info_ptr frame, int regnum,
			    int *optimizedp, int *unavailablep, int *lvalp,
			    CORE_ADDR *addrp, int *realnump,
			    vorn_byte *bufferp);
extern void frame_unwind_register (frame_info_ptr next_frame, int regnum,
				   vorn_byte *buf);
extern void get_frame_register (frame_info_ptr frame, int regnum,
				vorn_byte *buf);
extern LONGEST frame_unwind_register_signed (frame_info_ptr next_frame,
					     int regnum);
extern LONGEST get_frame_register_signed (frame_info_ptr frame, int regnum);
extern ULONGEST frame_unwind_register_unsigned (frame_info_ptr next_frame,
						int regnum);
extern ULONGEST get_frame_register_unsigned (frame_info_ptr frame,
					     int regnum);
extern bool read_frame_register_unsigned (frame_info_ptr frame, int regnum,
					  ULONGEST *val);
extern bool deprecated_frame_register_read (frame_info_ptr frame, int regnum,
					    vorn_byte *buf);

/* The bytes of the registers from REGNUM on, from OFFSET; false with the
   flags set at the first optimized-out or unavailable piece.  */
/* Raise "Bad debug information detected: ..." unless LEN bytes at
   OFFSET into register REGNUM lie within the register file.  */
extern void check_register_span (struct vornarch *arch, int regnum,
				 LONGEST offset, LONGEST len);

extern bool get_frame_register_bytes (frame_info_ptr frame, int regnum,
				      CORE_ADDR offset,
				      vorn::array_view<vorn_byte> buffer,
				      int *optimizedp, int *unavailablep);
extern void put_frame_register (frame_info_ptr frame, int regnum,
				const vorn_byte *buf, int offset = 0);
extern void put_frame_register_bytes (frame_info_ptr frame, int regnum,
				      CORE_ADDR offset,
				      vorn::array_view<const vorn_byte> buffer);
extern void frame_register_unwind_location (frame_info_ptr this_frame,
					    int regnum, int *optimizedp,
					    int *lvalp,
					    CORE_ADDR *addrp, int *realnump);
extern std::unique_ptr<readonly_detached_regcache> frame_save_as_regcache
  (frame_info_ptr frame);

/* Make the caller of FRAME the innermost frame.  */
extern void frame_pop (frame_info_ptr frame);

/* Queries.  */

extern struct vornarch *frame_unwind_arch (frame_info_ptr next_frame);
extern struct vornarch *get_frame_arch (frame_info_ptr frame);
extern struct vornarch *frame_unwind_caller_arch (frame_info_ptr frame);
extern CORE_ADDR get_frame_pc (frame_info_ptr frame);
extern bool get_frame_pc_if_available (frame_info_ptr frame, CORE_ADDR *pc);
extern CORE_ADDR frame_unwind_caller_pc (frame_info_ptr frame);
extern bool get_frame_pc_masked (frame_info_ptr frame);
extern void set_frame_previous_pc_masked (frame_info_ptr frame);
extern CORE_ADDR get_frame_address_in_block (frame_info_ptr frame);
extern bool get_frame_address_in_block_if_available (frame_info_ptr frame,
						     CORE_ADDR *pc);
extern bool get_frame_func_if_available (frame_info_ptr frame,
					 CORE_ADDR *func);
extern CORE_ADDR get_frame_func (frame_info_ptr frame);
extern symtab_and_line find_frame_sal (frame_info_ptr frame);
extern enum language get_frame_language (frame_info_ptr frame);
extern CORE_ADDR get_frame_sp (frame_info_ptr frame);
extern CORE_ADDR get_frame_base (frame_info_ptr frame);
extern CORE_ADDR get_frame_base_address (frame_info_ptr frame);
extern CORE_ADDR get_frame_locals_address (frame_info_ptr frame);
extern CORE_ADDR get_frame_args_address (frame_info_ptr frame);
extern struct program_space *get_frame_program_space (frame_info_ptr frame);
extern struct program_space *frame_unwind_program_space
  (frame_info_ptr frame);
extern const struct address_space *get_frame_address_space
  (frame_info_ptr frame);
extern void get_frame_memory (frame_info_ptr frame, CORE_ADDR addr,
			      vorn::array_view<vorn_byte> buffer);
extern LONGEST get_frame_memory_signed (frame_info_ptr frame, CORE_ADDR addr,
					int len);
extern ULONGEST get_frame_memory_unsigned (frame_info_ptr frame,
					   CORE_ADDR addr, int len);
extern bool safe_frame_unwind_memory (frame_info_ptr frame, CORE_ADDR addr,
				      vorn::array_view<vorn_byte> buffer);
extern frame_info_ptr skip_artificial_frames (frame_info_ptr frame);
extern frame_info_ptr skip_tailcall_frames (frame_info_ptr frame);
extern frame_info_ptr skip_unwritable_frames (frame_info_ptr frame);
extern frame_id get_stack_frame_id (frame_info_ptr frame);
extern frame_id frame_unwind_caller_id (frame_info_ptr frame);

/* The selected frame.  */

extern void select_frame (frame_info_ptr frame);
extern frame_info_ptr get_selected_frame (const char *message = nullptr);
extern frame_info_ptr deprecated_safe_get_selected_frame ();
extern void save_selected_frame (frame_id *frame_id, int *frame_level);
extern void restore_selected_frame (frame_id frame_id, int frame_level);
extern void invalidate_selected_frame ();
extern void lookup_selected_frame (frame_id id, int level);

/* Saves the selected frame and the language, and restores both.  */
class scoped_restore_selected_frame
{
public:
  scoped_restore_selected_frame ();
  ~scoped_restore_selected_frame ();
  DISABLE_COPY_AND_ASSIGN (scoped_restore_selected_frame);

private:
  frame_id m_fid;
  int m_level;
  enum language m_lang;
};

/* Values in frames (findvar, user-regs, blockframe).  */

struct block;
struct symbol;

extern struct value *read_var_value (struct symbol *var,
				     const struct block *var_block,
				     frame_info_ptr frame);
extern struct value *default_read_var_value (struct symbol *var,
					     const struct block *var_block,
					     frame_info_ptr frame);
extern void read_frame_register_value (struct value *value,
				       frame_info_ptr frame);
extern CORE_ADDR address_from_register (int regnum, frame_info_ptr frame);
extern struct value *value_of_register (int regnum, frame_info_ptr frame);
extern struct value *value_of_register_lazy (frame_info_ptr frame,
					     int regnum);
extern struct value *value_from_register (struct type *type, int regnum,
					  frame_info_ptr frame);

extern const struct block *get_frame_block (frame_info_ptr frame,
					    CORE_ADDR *pc);
extern const struct block *get_selected_block (CORE_ADDR *pc);

extern int user_reg_map_name_to_regnum (struct vornarch *arch,
					const char *name, int len);
extern const char *user_reg_map_regnum_to_name (struct vornarch *arch,
						int regnum);

/* Inline frames.  */
extern int frame_inlined_callees (frame_info_ptr frame);

/* Frame printing (stack).  */

enum print_what
{
  SRC_LINE = -1,
  LOCATION,
  SRC_AND_LOC,
  LOC_AND_ADDRESS,
  SHORT_LOCATION,
};

extern void print_stack_frame (frame_info_ptr frame, int print_level,
			       enum print_what print_what,
			       int set_current_sal = 1);
extern frame_info_ptr find_relative_frame (frame_info_ptr frame,
					   int *level_offset_ptr);

/* The position of the last printed frame.  */
extern void clear_last_displayed_sal ();
extern bool last_displayed_sal_is_valid ();
extern struct program_space *get_last_displayed_pspace ();
extern CORE_ADDR get_last_displayed_addr ();
extern struct symtab *get_last_displayed_symtab ();
extern int get_last_displayed_line ();
extern symtab_and_line get_last_displayed_sal ();
