// Symbol files: how object files' symbols are read and kept in step with
// the program, and overlays (code sections mapped to one run address in
// turn).
#pragma once

#include "vorn/defs.h"
#include "vornsupport/function-view.h"

struct obj_section;
struct compunit_symtab;
class lookup_name_info;
enum search_domain : int;

/* The arguments of the index searches.  */

/* Whether a source file FILENAME (a base name only when BASENAMES) is
   wanted.  */
typedef vorn::function_view<bool (const char *filename, bool basenames)>
  expand_symtabs_file_matcher_ftype;

/* Whether a symbol's SEARCH_NAME is wanted.  */
typedef vorn::function_view<bool (const char *search_name)>
  expand_symtabs_symbol_matcher_ftype;

/* Told of each unit a search expanded; false stops the search.  */
typedef vorn::function_view<bool (compunit_symtab *symtab)>
  expand_symtabs_exp_notify_ftype;

/* Called with the file names an index knows.  */
typedef vorn::function_view<void (const char *filename, const char *fullname)>
  symbol_filename_ftype;

/* Which blocks a search looks at.  */
enum block_search_flag_values
{
  SEARCH_GLOBAL_BLOCK = 1,
  SEARCH_STATIC_BLOCK = 2,
};
typedef unsigned int block_search_flags;

/* The index searches of every object file of the current program space:
   each object file's expand_symtabs_matching (domain UNDEF_DOMAIN) until
   one returns false.  */
extern bool expand_symtabs_matching
  (expand_symtabs_file_matcher_ftype file_matcher,
   const lookup_name_info &lookup_name,
   expand_symtabs_symbol_matcher_ftype symbol_matcher,
   expand_symtabs_exp_notify_ftype expansion_notify,
   block_search_flags search_flags, enum search_domain kind);

/* Each object file's map_symbol_filenames.  */
extern void map_symbol_filenames (symbol_filename_ftype fun,
				  bool need_fullname);

/* Overlays.  Without overlay debugging no section is an overlay, every
   address is its own mapped and unmapped address.  */

/* The mapped overlay section containing PC, or null.  */
extern struct obj_section *find_pc_mapped_section (CORE_ADDR pc);

/* The overlay section containing PC (mapped or not), or null.  */
extern struct obj_section *find_pc_overlay (CORE_ADDR pc);

/* Whether PC lies in SECTION's load range while it is not mapped.  */
extern bool pc_in_unmapped_range (CORE_ADDR pc, struct obj_section *section);

/* PC translated between SECTION's load and run addresses.  */
extern CORE_ADDR overlay_mapped_address (CORE_ADDR pc,
					 struct obj_section *section);
extern CORE_ADDR overlay_unmapped_address (CORE_ADDR pc,
					   struct obj_section *section);

/* Whether SECTION is an overlay section, and whether it is mapped.  */
extern bool section_is_overlay (struct obj_section *section);
extern bool section_is_mapped (struct obj_section *section);

/* Non-zero while symbol tables are being read: completing types by name
   waits until then.  */
extern int currently_reading_symtab;
