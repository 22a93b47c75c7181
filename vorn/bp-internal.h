// What the files of the breakpoint module share among themselves: the
// global location list, the settings, and the helpers one part of the
// module calls in another.
#pragma once

#include <vector>

#include "vorn/breakpoint.h"
#include "vorn/symtab.h"

// Holds declarations and no definitions: a change to one of these globals in one part of the
// module is seen at once by the others, with no function in between to check it. Location lists
// and breakpoint arguments are plain pointers that convey no ownership, while a breakpoint not yet
// in the chain travels as a breakpoint_up, which owns it until add_to_breakpoint_chain takes it
// and gives back a plain pointer. Settings are read directly as variables, and the setting hooks
// near the end have the shape that the command tables expect. Functions that return nothing have
// no result by which a caller could learn of a failure.
struct linespec_result;
struct linespec_sals;

/* The global location list (bp-insert-global.cc).  */

extern std::vector<bp_location *> bp_locations;
// Holds plain pointers, as bp_locations does, so erasing an element or clearing the vector
// destroys no location. Whoever frees a location must make sure that neither list still points to
// it.
extern std::vector<bp_location *> moribund_locations;
extern CORE_ADDR bp_locations_placed_address_before_address_max;
extern CORE_ADDR bp_locations_shadow_len_after_address_max;

/* Numbering and command state (breakpoint.cc).  */

extern int internal_breakpoint_number;
extern int rbreak_start_breakpoint_count;
extern int executing_breakpoint_commands;
extern bool breakpoint_proceeded;
extern int overlay_events_enabled;

/* The settings of the module (registered in breakpoint.cc).  */

extern int can_use_hw_watchpoints;
// An enumeration, unlike the bool settings after it, so compare it with a named enumerator instead
// of using it as a truth value.
extern enum auto_boolean pending_break_support;
extern bool automatic_hardware_breakpoints;
extern bool always_inserted_mode;
// The mode names are told apart by address, not by spelling: the breakpoint table tests the
// current mode against condition_evaluation_target with ==. A mode must therefore point at one of
// these arrays; a string of the same letters held elsewhere would not match.
extern const char condition_evaluation_auto[];
extern const char condition_evaluation_host[];
extern const char condition_evaluation_target[];
// The characters are const but the pointers are not, so a mode is changed by pointing at another
// array, without copying text.
extern const char *condition_evaluation_mode_1;
extern const char *condition_evaluation_mode;
extern const char dprintf_style_vorn[];
extern const char dprintf_style_call[];
extern const char dprintf_style_agent[];
extern const char *dprintf_style;
// The function and channel are strings that own their text, unlike dprintf_style, which just
// points at text kept elsewhere.
extern std::string dprintf_function;
extern std::string dprintf_channel;
extern bool disconnected_dprintf;

/* Link a new internal breakpoint into the chain with the next internal
   number.  */
extern breakpoint *add_to_breakpoint_chain (breakpoint_up &&b);

/* Iterate over the locations at exactly ADDR in bp_locations.  */
extern std::pair<std::vector<bp_location *>::iterator,
		 std::vector<bp_location *>::iterator>
  bp_locations_at_addr_range (CORE_ADDR addr);

/* Insertion state (bp-insert-global.cc).  */

extern bool should_be_inserted (bp_location *bl);
extern bool unduplicated_should_be_inserted (bp_location *bl);
extern int remove_breakpoint (bp_location *bl);
// A caller that leaves out the last argument gets false for it. The default is stated here alone,
// since a definition in a file that includes this header may not repeat it.
extern bool breakpoint_locations_match (const bp_location *loc1,
					const bp_location *loc2,
					bool sw_hw_bps_match = false);
// Shaped like a comparator for the standard algorithms. Used as one, it must be a strict order:
// false for a location against itself, and never true both ways round for a pair, or sorting and
// binary searching are undefined.
extern bool bp_location_is_less_than (const bp_location *a,
				      const bp_location *b);
extern void swap_insertion (bp_location *left, bp_location *right);
extern bool need_moribund_for_location_type (const bp_location *loc);
extern void force_breakpoint_reinsertion (bp_location *bl);
extern void mark_breakpoint_location_modified (bp_location *loc);
extern void mark_breakpoint_modified (breakpoint *b);
// Takes the address space together with the address, because the same number can name different
// places in two address spaces.
extern bool breakpoint_location_address_match (const bp_location *bl,
					       const address_space *aspace,
					       CORE_ADDR addr);
extern bool section_is_unmapped_overlay (const bp_location *bl);
extern const char *translate_condition_evaluation_mode (const char *mode);
extern bool target_evaluates_conditions ();

/* Locations from positions (bp-locspec.cc).  */

extern CORE_ADDR adjust_breakpoint_address (struct vornarch *arch,
					    CORE_ADDR bpaddr,
					    enum bptype bptype,
					    struct program_space *pspace);
extern void breakpoint_adjustment_warning (CORE_ADDR from_addr,
					   CORE_ADDR to_addr, int bnum,
					   bool have_bnum);
extern void set_breakpoint_location_function (bp_location *loc);
// The array views own nothing, so the arrays behind SALS and SALS_END must stay alive and
// unresized for the length of the call.
extern void update_breakpoint_locations
  (code_breakpoint *b, struct program_space *filter_pspace,
   vorn::array_view<const symtab_and_line> sals,
   vorn::array_view<const symtab_and_line> sals_end);
// Works through a pointer to the caller's own position, so that what it fills in remains there
// after the call; pass a copy if the original must be kept.
extern void resolve_sal_pc (symtab_and_line *sal);
extern void describe_other_breakpoints (struct vornarch *arch,
					struct program_space *pspace,
					CORE_ADDR pc,
					struct obj_section *section,
					int thread);
// Has two results: the positions, returned by value and owned by the caller, and an int stored
// through FOUND.
extern std::vector<symtab_and_line> location_spec_to_sals
  (code_breakpoint *b, location_spec *locspec,
   struct program_space *search_pspace, int *found);
extern void re_set_default (code_breakpoint *b);
extern void parse_breakpoint_sals (location_spec *locspec,
				   struct linespec_result *canonical);
extern void update_dprintf_command_list (breakpoint *b);
extern CORE_ADDR find_breakpoint_range_end (const symtab_and_line &sal);
extern void disable_breakpoints_in_unloaded_shlib (program_space *pspace,
						   struct so_list *solib);
extern void disable_breakpoints_in_freed_objfile (struct objfile *objfile);

/* Conditions (bp-cond.cc).  */

extern void set_breakpoint_location_condition (const char *cond_string,
					       bp_location *loc, int bp_num,
					       int loc_num);
// The condition and the rest of the input come back through owning pointers, which free the text
// when they go out of scope. A caller that keeps either string must move it into its own holder
// instead of storing the raw pointer.
extern void find_condition_and_thread_for_sals
  (const std::vector<symtab_and_line> &sals, const char *input,
   vorn::unique_xmalloc_ptr<char> *cond_string, int *thread, int *task,
   vorn::unique_xmalloc_ptr<char> *rest);
// In the breakpoint table a thread of -1 and a task of 0 stand for "none", so the two arguments
// have different neutral values.
extern void check_thread_or_task (int thread, int task);
extern void validate_commands_for_breakpoint (breakpoint *b,
					      command_line *commands);
extern void check_no_tracepoint_commands (command_line *commands);

/* Stop checking (bp-stop.cc).  */

extern void bpstat_remove_breakpoint_callback (thread_info *th,
					       breakpoint *b);
extern void breakpoint_about_to_proceed ();

/* Watchpoints (bp-watch.cc).  */

extern int hw_watchpoint_use_count (breakpoint *b);
extern bool watchpoint_locations_match (const bp_location *loc1,
					const bp_location *loc2);
extern void ensure_address_context (struct vornarch *arch, CORE_ADDR addr,
				    ptid_t *thread_ptid, int *simd_lane);
extern void watchpoint_value_print (struct value *val, struct ui_file *stream);
extern void invalidate_bp_value_on_memory_change (CORE_ADDR addr,
						  ssize_t len,
						  const vorn_byte *data);

/* Listing (bp-list.cc).  */

extern int breakpoint_1 (const char *bp_num_list, bool show_internal,
			 bool (*filter) (const breakpoint *));

/* Creation (bp-create.cc).  */

extern breakpoint_up new_breakpoint_from_type (struct vornarch *arch,
					       enum bptype type);

/* Deletion and re-set (bp-delete.cc, bp-reset.cc).  */

extern void remove_threaded_breakpoints (thread_info *tp, int silent);
extern void create_overlay_event_breakpoint ();
extern void create_longjmp_master_breakpoint ();
extern void create_std_terminate_master_breakpoint ();
extern void create_exception_master_breakpoint ();

/* The command handlers registered by _initialize_breakpoint.  */

extern void ignore_command (const char *args, int from_tty);
extern void commands_command (const char *arg, int from_tty);
extern void condition_command (const char *arg, int from_tty);
extern void hbreak_command (const char *arg, int from_tty);
extern void thbreak_command (const char *arg, int from_tty);
extern void enable_command (const char *args, int from_tty);
extern void disable_command (const char *args, int from_tty);
extern void enable_once_command (const char *args, int from_tty);
extern void enable_count_command (const char *args, int from_tty);
extern void enable_delete_command (const char *args, int from_tty);
extern void delete_command (const char *arg, int from_tty);
extern void delete_trace_command (const char *arg, int from_tty);
extern void clear_command (const char *arg, int from_tty);
// ARGS may be null or empty, and both mean that no number was given, so the listing is not
// narrowed. Otherwise the text is a list of breakpoint numbers.
extern void info_breakpoints_command (const char *args, int from_tty);
extern void info_watchpoints_command (const char *args, int from_tty);
extern void info_tracepoints_command (const char *args, int from_tty);
// Unlike the three listings before it, this one includes internal breakpoints and reads ARGS as an
// expression giving a single number, not as a list.
extern void maintenance_info_breakpoints (const char *args, int from_tty);
extern void watch_command (const char *arg, int from_tty);
extern void rwatch_command (const char *arg, int from_tty);
extern void awatch_command (const char *arg, int from_tty);
extern void trace_command (const char *arg, int from_tty);
extern void ftrace_command (const char *arg, int from_tty);
extern void strace_command (const char *arg, int from_tty);
extern void trace_pass_command (const char *args, int from_tty);
extern void save_breakpoints_command (const char *args, int from_tty);
extern void save_tracepoints_command (const char *args, int from_tty);
extern void break_range_command (const char *arg, int from_tty);
extern void dprintf_command (const char *arg, int from_tty);
extern void agent_printf_command (const char *arg, int from_tty);
// A setting hook takes a third argument, the command element, which the plain command handlers
// lack. The two kinds are therefore not interchangeable where a function pointer is registered.
extern void update_dprintf_commands (const char *args, int from_tty,
				     struct cmd_list_element *c);
extern void set_condition_evaluation_mode (const char *args, int from_tty,
					   struct cmd_list_element *c);
// A completer returns nothing; its candidates go to the caller through TRACKER.
extern void condition_completer (struct cmd_list_element *cmd,
				 completion_tracker &tracker,
				 const char *text, const char *word);
extern void watch_command_completer (struct cmd_list_element *ignore,
				     completion_tracker &tracker,
				     const char *text, const char *word);
extern cmd_list_element *enablebreaklist;


/* The Ada task of THREAD and whether TASK numbers a task (the Ada task
   list).  */
extern int ada_get_task_number (thread_info *thread);
extern int valid_task_id (int task);


// One more mode name, and the rule for the others holds for it: compare the address, not the text.
extern const char condition_evaluation_both[];
extern const char *breakpoint_condition_evaluation_mode ();
extern bool is_masked_watchpoint (const breakpoint *b);
// The caller owns the result. Letting the breakpoint_up go out of scope destroys the breakpoint,
// so it has to be moved on to whatever is to keep it.
extern breakpoint_up new_momentary_breakpoint (struct vornarch *arch,
					       enum bptype type,
					       struct program_space *pspace,
					       const struct frame_id &frame_id,
					       int thread);
// MSYM is a non-const reference, so a temporary cannot be passed. The result is a plain pointer,
// unlike that of new_momentary_breakpoint, so the caller has nothing to release through it.
extern breakpoint *create_internal_breakpoint_at_msym
  (struct vornarch *arch, bound_minimal_symbol &msym, enum bptype type);
