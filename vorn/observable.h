// The debugger's observables: one global per kind of event that more than
// one module cares about, notified synchronously in dependency order.
#pragma once

#include <sys/types.h>

#include "vorn/defs.h"
#include "vorn/frame.h"
#include "vorn/ptid.h"
#include "vorn/thread.h"
#include "vornsupport/observable.h"
#include "vornsupport/signals.h"

struct bpstat;
struct so_list;
struct objfile;
struct thread_info;
struct inferior;
struct process_stratum_target;
struct target_ops;
struct trace_state_variable;
struct vornarch;
struct breakpoint;
enum target_waitkind : int;

namespace vorn
{

namespace observers
{

/* normal_stop (struct bpstat *bs, int print_frame).  */
extern observable<struct bpstat *, int> normal_stop;

/* signal_received (enum vorn_signal siggnal).  */
extern observable<enum vorn_signal> signal_received;

/* end_stepping_range (no arguments).  */
extern observable<> end_stepping_range;

/* signal_exited (enum vorn_signal siggnal).  */
extern observable<enum vorn_signal> signal_exited;

/* exited (int exitstatus).  */
extern observable<int> exited;

/* no_history (no arguments).  */
extern observable<> no_history;

/* sync_execution_done (no arguments).  */
extern observable<> sync_execution_done;

/* command_error (no arguments).  */
extern observable<> command_error;

/* target_changed (struct target_ops *target).  */
extern observable<struct target_ops *> target_changed;

/* executable_changed (no arguments).  */
extern observable<> executable_changed;

/* inferior_created (inferior *inf).  */
extern observable<inferior *> inferior_created;

/* inferior_execd (inferior *exec_inf, inferior *follow_inf).  */
extern observable<inferior *, inferior *> inferior_execd;

/* inferior_forked (inferior *parent_inf, inferior *child_inf, target_waitkind fork_kind).  */
extern observable<inferior *, inferior *, target_waitkind> inferior_forked;

/* record_changed (struct inferior *inferior, int started, const char *method, const char *format).  */
extern observable<struct inferior *, int, const char *, const char *> record_changed;

/* solib_loaded (struct so_list *solib).  */
extern observable<struct so_list *> solib_loaded;

/* solib_unloaded (struct so_list *solib).  */
extern observable<struct so_list *> solib_unloaded;

/* new_objfile (struct objfile *objfile).  */
extern observable<struct objfile *> new_objfile;

/* free_objfile (struct objfile *objfile).  */
extern observable<struct objfile *> free_objfile;

/* new_thread (struct thread_info *t).  */
extern observable<struct thread_info *> new_thread;

/* thread_exit (struct thread_info *t, int silent).  */
extern observable<struct thread_info *, int> thread_exit;

/* thread_stop_requested (ptid_t ptid).  */
extern observable<ptid_t> thread_stop_requested;

/* target_resumed (ptid_t ptid).  */
extern observable<ptid_t> target_resumed;

/* about_to_proceed (no arguments).  */
extern observable<> about_to_proceed;

/* breakpoint_created (struct breakpoint *b).  */
extern observable<struct breakpoint *> breakpoint_created;

/* breakpoint_deleted (struct breakpoint *b).  */
extern observable<struct breakpoint *> breakpoint_deleted;

/* breakpoint_modified (struct breakpoint *b).  */
extern observable<struct breakpoint *> breakpoint_modified;

/* traceframe_changed (int tfnum, int tpnum).  */
extern observable<int, int> traceframe_changed;

/* architecture_changed (struct vornarch *newarch).  */
extern observable<struct vornarch *> architecture_changed;

/* thread_ptid_changed (process_stratum_target *target, ptid_t old_ptid, ptid_t new_ptid).  */
extern observable<process_stratum_target *, ptid_t, ptid_t> thread_ptid_changed;

/* inferior_added (struct inferior *inf).  */
extern observable<struct inferior *> inferior_added;

/* inferior_appeared (struct inferior *inf).  */
extern observable<struct inferior *> inferior_appeared;

/* inferior_pre_detach (struct inferior *inf).  */
extern observable<struct inferior *> inferior_pre_detach;

/* inferior_exit (struct inferior *inf).  */
extern observable<struct inferior *> inferior_exit;

/* inferior_removed (struct inferior *inf).  */
extern observable<struct inferior *> inferior_removed;

/* inferior_cloned (inferior *orig_inf, inferior *new_inf).  */
extern observable<inferior *, inferior *> inferior_cloned;

/* memory_changed (CORE_ADDR memaddr, ssize_t len, const vorn_byte *myaddr).  */
extern observable<CORE_ADDR, ssize_t, const vorn_byte *> memory_changed;

/* before_prompt (const char *current_vorn_prompt).  */
extern observable<const char *> before_prompt;

/* vorn_datadir_changed (no arguments).  */
extern observable<> vorn_datadir_changed;

/* command_param_changed (const char *param, const char *value).  */
extern observable<const char *, const char *> command_param_changed;

/* tsv_created (const struct trace_state_variable *tsv).  */
extern observable<const struct trace_state_variable *> tsv_created;

/* tsv_deleted (const struct trace_state_variable *tsv).  */
extern observable<const struct trace_state_variable *> tsv_deleted;

/* tsv_modified (const struct trace_state_variable *tsv).  */
extern observable<const struct trace_state_variable *> tsv_modified;

/* inferior_call_pre (ptid_t thread, CORE_ADDR address).  */
extern observable<ptid_t, CORE_ADDR> inferior_call_pre;

/* inferior_call_post (ptid_t thread, CORE_ADDR address).  */
extern observable<ptid_t, CORE_ADDR> inferior_call_post;

/* register_changed (frame_info_ptr frame, int regnum).  */
extern observable<frame_info_ptr, int> register_changed;

/* user_selected_context_changed (user_selected_what selection).  */
extern observable<user_selected_what> user_selected_context_changed;

/* styling_changed (no arguments).  */
extern observable<> styling_changed;

/* current_source_symtab_and_line_changed (no arguments).  */
extern observable<> current_source_symtab_and_line_changed;

/* vorn_exiting (int exit_code).  */
extern observable<int> vorn_exiting;

/* connection_removed (process_stratum_target *target).  */
extern observable<process_stratum_target *> connection_removed;

/* target_pre_wait (ptid_t ptid).  */
extern observable<ptid_t> target_pre_wait;

/* target_post_wait (ptid_t ptid).  */
extern observable<ptid_t> target_post_wait;

} /* namespace observers */

} /* namespace vorn */
