// Functions and blocks at a PC: the function containing a PC, its start
// and end (from full symbols, else minimal symbols) with a one-entry
// cache, and the blocks and functions of frames.
#pragma once

#include "vorn/defs.h"
#include "vorn/frame.h"

struct block;
struct general_symbol_info;
struct obj_section;
struct symbol;
struct type;

extern struct symbol *find_pc_function (CORE_ADDR pc);
extern struct symbol *find_pc_sect_function (CORE_ADDR pc,
					     struct obj_section *section);
extern struct symbol *find_pc_sect_containing_function
  (CORE_ADDR pc, struct obj_section *section);

/* The entry PC of the function containing PC, or 0.  */
extern CORE_ADDR get_pc_function_start (CORE_ADDR pc);

/* The symbol, start, end (exclusive) and block of the function containing
   PC; false with the outputs cleared when nothing is known.  Every output
   is optional.  */
extern bool find_pc_partial_function_sym (CORE_ADDR pc,
					  const general_symbol_info **sym,
					  CORE_ADDR *address,
					  CORE_ADDR *endaddr,
					  const struct block **block = nullptr);
extern bool find_pc_partial_function (CORE_ADDR pc, const char **name,
				      CORE_ADDR *address, CORE_ADDR *endaddr,
				      const struct block **block = nullptr);

/* As find_pc_partial_function, with the range holding the entry PC of a
   non-contiguous function.  */
extern bool find_function_entry_range_from_pc (CORE_ADDR pc,
					       const char **name,
					       CORE_ADDR *address,
					       CORE_ADDR *endaddr);

/* The type of the function entered exactly at PC, or null.  */
extern struct type *find_function_type (CORE_ADDR pc);

/* The function type of the target of the indirect-function resolver
   entered at RESOLVER_FUNADDR, or null.  */
extern struct type *find_gnu_ifunc_target_type (CORE_ADDR resolver_funaddr);

extern void clear_pc_function_cache ();

/* Changes at each clear_pc_function_cache, and never is 0: what was
   found by PC under another generation may be gone.  */
extern unsigned int pc_function_cache_generation ();

extern struct symbol *get_frame_function (frame_info_ptr frame);
extern frame_info_ptr block_innermost_frame (const struct block *block);
