# The operations of target_ops, in their order of declaration.
#
# Each row: name, result type, parameters ("type name" joined by ", "),
# and what answers when no layer implements the operation:
#   BASE(body)  target_ops answers itself and never forwards;
#   otherwise   the body of dummy_target's operation; target_ops forwards
#               the call to the target beneath, and debug_target logs it.
# target-delegates-gen.py turns this table into the declarations, the
# forwarders, the bottom defaults and the logging wrappers.

NOTHING = ""
FALSE = "return false;"
TRUE = "return true;"
ZERO = "return 0;"
ONE = "return 1;"
MINUS_ONE = "return -1;"
NULL = "return nullptr;"
NOPROCESS = "noprocess ();"
TCOMPLAIN = "tcomplain ();"
ENOSYS = "*target_errno = FILEIO_ENOSYS;\n  return -1;"


class BASE:
    def __init__(self, body):
        self.body = body


ops = [
    # Identity, opening and attaching.
    ("stratum", "enum strata", "", None),
    ("info", "const target_info &", "", None),
    ("close", "void", "", BASE(NOTHING)),
    ("can_attach", "bool", "", BASE(FALSE)),
    ("attach", "void", "const char *args, int from_tty",
     BASE('internal_error (_("%s: target_ops::attach called"), "attach");')),
    ("post_attach", "void", "int pid", NOTHING),
    ("detach", "void", "inferior *inf, int from_tty", NOTHING),
    ("disconnect", "void", "const char *args, int from_tty", TCOMPLAIN),
    # Running and waiting.
    ("resume", "void", "ptid_t scope_ptid, int step, enum vorn_signal signo",
     NOPROCESS),
    ("commit_resumed", "void", "", NOTHING),
    ("prevent_new_threads", "void", "bool prevent", NOTHING),
    ("wait", "ptid_t",
     "ptid_t ptid, struct target_waitstatus *status, "
     "target_wait_flags options",
     "return default_target_wait (ptid, status, options);"),
    # Registers and file information.
    ("fetch_registers", "void", "struct regcache *regcache, int regno",
     NOTHING),
    ("store_registers", "void", "struct regcache *regcache, int regno",
     NOPROCESS),
    ("prepare_to_store", "void", "struct regcache *regcache", NOPROCESS),
    ("files_info", "void", "", NOTHING),
    # Breakpoints, watchpoints and single-stepping.
    ("insert_breakpoint", "int",
     "struct vornarch *vornarch, struct bp_target_info *bp_tgt", NOPROCESS),
    ("remove_breakpoint", "int",
     "struct vornarch *vornarch, struct bp_target_info *bp_tgt, "
     "enum remove_bp_reason reason", NOPROCESS),
    ("stopped_by_sw_breakpoint", "bool", "", FALSE),
    ("supports_stopped_by_sw_breakpoint", "bool", "", FALSE),
    ("stopped_by_hw_breakpoint", "bool", "", FALSE),
    ("supports_stopped_by_hw_breakpoint", "bool", "", FALSE),
    ("can_use_hw_breakpoint", "int",
     "enum bptype type, int cnt, int othertype", ZERO),
    ("ranged_break_num_registers", "int", "", MINUS_ONE),
    ("insert_hw_breakpoint", "int",
     "struct vornarch *vornarch, struct bp_target_info *bp_tgt", MINUS_ONE),
    ("remove_hw_breakpoint", "int",
     "struct vornarch *vornarch, struct bp_target_info *bp_tgt", MINUS_ONE),
    ("remove_watchpoint", "int",
     "CORE_ADDR addr, int len, enum target_hw_bp_type type, "
     "struct expression *cond", MINUS_ONE),
    ("insert_watchpoint", "int",
     "CORE_ADDR addr, int len, enum target_hw_bp_type type, "
     "struct expression *cond", MINUS_ONE),
    ("insert_mask_watchpoint", "int",
     "CORE_ADDR addr, CORE_ADDR mask, enum target_hw_bp_type rw", ONE),
    ("remove_mask_watchpoint", "int",
     "CORE_ADDR addr, CORE_ADDR mask, enum target_hw_bp_type rw", ONE),
    ("stopped_by_watchpoint", "bool", "", FALSE),
    ("have_steppable_watchpoint", "bool", "", FALSE),
    ("stopped_data_address", "bool", "CORE_ADDR *addr_p", FALSE),
    ("watchpoint_addr_within_range", "bool",
     "CORE_ADDR addr, CORE_ADDR start, int length",
     "return default_watchpoint_addr_within_range (this, addr, start, "
     "length);"),
    ("region_ok_for_hw_watchpoint", "int", "CORE_ADDR addr, int len",
     "return default_region_ok_for_hw_watchpoint (this, addr, len);"),
    ("can_accel_watchpoint_condition", "bool",
     "CORE_ADDR addr, int len, int type, struct expression *cond", FALSE),
    ("masked_watch_num_registers", "int", "CORE_ADDR addr, CORE_ADDR mask",
     MINUS_ONE),
    ("can_do_single_step", "int", "", MINUS_ONE),
    # Terminal.
    ("supports_terminal_ours", "bool", "", FALSE),
    ("terminal_init", "void", "", NOTHING),
    ("terminal_inferior", "void", "", NOTHING),
    ("terminal_save_inferior", "void", "", NOTHING),
    ("terminal_ours_for_output", "void", "", NOTHING),
    ("terminal_ours", "void", "", NOTHING),
    ("terminal_info", "void", "const char *args, int from_tty",
     "default_terminal_info (this, args, from_tty);"),
    # Killing, loading and creating processes.
    ("kill", "void", "", NOPROCESS),
    ("load", "void", "const char *name, int from_tty", TCOMPLAIN),
    ("can_create_inferior", "bool", "", BASE(FALSE)),
    ("create_inferior", "void",
     "const char *exec_file, const std::string &allargs, char **env, "
     "int from_tty",
     BASE('internal_error (_("%s: target_ops::create_inferior called"), '
          '"create_inferior");')),
    # Fork, exec and system-call catchpoints.
    ("insert_fork_catchpoint", "int", "int pid", ONE),
    ("remove_fork_catchpoint", "int", "int pid", ONE),
    ("insert_vfork_catchpoint", "int", "int pid", ONE),
    ("remove_vfork_catchpoint", "int", "int pid", ONE),
    ("follow_fork", "void",
     "inferior *child_inf, ptid_t child_ptid, enum target_waitkind fork_kind, "
     "bool follow_child, bool detach_fork",
     'internal_error (_("could not find a target to follow fork"));'),
    ("insert_exec_catchpoint", "int", "int pid", ONE),
    ("remove_exec_catchpoint", "int", "int pid", ONE),
    ("follow_exec", "void",
     "inferior *follow_inf, ptid_t ptid, const char *execd_pathname",
     NOTHING),
    ("set_syscall_catchpoint", "int",
     "int pid, bool needed, int any_count, "
     "vorn::array_view<const int> syscall_counts", ONE),
    # Process end and signals.
    ("mourn_inferior", "void", "",
     'internal_error (_("could not find a target to follow mourn '
     'inferior"));'),
    ("can_run", "bool", "", BASE(FALSE)),
    ("pass_signals", "void",
     "vorn::array_view<const unsigned char> pass_signals", NOTHING),
    ("program_signals", "void",
     "vorn::array_view<const unsigned char> signals", NOTHING),
    # Threads and GPU lanes.
    ("thread_alive", "bool", "ptid_t ptid", FALSE),
    ("update_thread_list", "void", "", NOTHING),
    ("pid_to_str", "std::string", "ptid_t ptid",
     "return normal_pid_to_str (ptid);"),
    ("extra_thread_info", "const char *", "thread_info *tp", NULL),
    ("thread_name", "const char *", "thread_info *tp", NULL),
    ("lane_to_str", "std::string", "thread_info *thr, int lane",
     "return default_lane_to_str (this, thr, lane);"),
    ("dispatch_pos_str", "std::string", "thread_info *thr",
     "return std::string ();"),
    ("thread_workgroup_pos_str", "std::string", "thread_info *thr",
     "return std::string ();"),
    ("lane_workgroup_pos_str", "std::string", "thread_info *thr, int lane",
     "return std::string ();"),
    ("thread_handle_to_thread_info", "thread_info *",
     "const vorn_byte *thread_handle, int handle_len, inferior *inf", NULL),
    ("thread_info_to_thread_handle", "vorn::byte_vector", "thread_info *tp",
     "return vorn::byte_vector ();"),
    # Stopping, interrupting and monitor commands.
    ("stop", "void", "ptid_t ptid", NOTHING),
    ("interrupt", "void", "", NOTHING),
    ("pass_ctrlc", "void", "", "default_target_pass_ctrlc (this);"),
    ("rcmd", "void", "const char *command, struct ui_file *outbuf",
     'error (_("\\"monitor\\" command not supported by this target."));'),
    # Executable file, command log and sections.
    ("pid_to_exec_file", "const char *", "int pid", NULL),
    ("log_command", "void", "const char *cmd", NOTHING),
    ("get_section_table", "const target_section_table *", "",
     "return default_get_section_table ();"),
    # State queries.
    ("has_all_memory", "bool", "", BASE(FALSE)),
    ("has_memory", "bool", "", BASE(FALSE)),
    ("has_stack", "bool", "", BASE(FALSE)),
    ("has_registers", "bool", "", BASE(FALSE)),
    ("has_execution", "bool", "inferior *inf", BASE(FALSE)),
    ("get_thread_control_capabilities", "enum thread_control_capabilities",
     "", "return tc_none;"),
    ("attach_no_wait", "bool", "", FALSE),
    # Asynchronous and non-stop execution.
    ("can_async_p", "bool", "", FALSE),
    ("is_async_p", "bool", "", FALSE),
    ("async", "void", "bool enable", TCOMPLAIN),
    ("async_wait_fd", "int", "", NOPROCESS),
    ("has_pending_events", "bool", "", FALSE),
    ("thread_events", "void", "int enable", NOTHING),
    ("supports_non_stop", "bool", "", FALSE),
    ("always_non_stop_p", "bool", "", FALSE),
    # Core files and bookmarks.
    ("find_memory_regions", "int", "find_memory_region_ftype func, void *data",
     'error (_("Command not implemented for this target."));'),
    ("make_corefile_notes", "vorn::unique_xmalloc_ptr<char>",
     "bfd *obfd, int *note_size",
     'error (_("Command not implemented for this target."));'),
    ("get_bookmark", "vorn_byte *", "const char *args, int from_tty",
     TCOMPLAIN),
    ("goto_bookmark", "void", "const vorn_byte *raw_bookmark, int from_tty",
     TCOMPLAIN),
    # Thread-local storage.
    ("get_thread_local_address", "CORE_ADDR",
     "ptid_t ptid, CORE_ADDR lm, CORE_ADDR offset", "generic_tls_error ();"),
    # Memory, objects and descriptions.
    ("xfer_partial", "enum target_xfer_status",
     "enum target_object object, const char *annex, vorn_byte *readbuf, "
     "const vorn_byte *writebuf, ULONGEST offset, ULONGEST len, "
     "ULONGEST *xfered_len", "return TARGET_XFER_E_IO;"),
    ("get_memory_xfer_limit", "ULONGEST", "", "return ~(ULONGEST) 0;"),
    ("memory_map", "std::vector<mem_region>", "",
     "return std::vector<mem_region> ();"),
    ("flash_erase", "void", "ULONGEST address, LONGEST length", TCOMPLAIN),
    ("flash_done", "void", "", TCOMPLAIN),
    ("read_description", "const struct target_desc *", "", NULL),
    ("get_ada_task_ptid", "ptid_t", "long lwp, ULONGEST thread",
     "return default_get_ada_task_ptid (lwp, thread);"),
    ("auxv_parse", "int",
     "const vorn_byte **readptr, const vorn_byte *endptr, CORE_ADDR *typep, "
     "CORE_ADDR *valp",
     "return default_auxv_parse (this, readptr, endptr, typep, valp);"),
    ("search_memory", "int",
     "CORE_ADDR start_addr, ULONGEST search_space_len, "
     "const vorn_byte *pattern, ULONGEST pattern_len, CORE_ADDR *found_addrp",
     "return default_search_memory (this, start_addr, search_space_len, "
     "pattern, pattern_len, found_addrp);"),
    # Reverse execution and capability queries.
    ("can_execute_reverse", "bool", "", FALSE),
    ("execution_direction", "enum exec_direction_kind", "",
     "return default_execution_direction (this);"),
    ("supports_multi_process", "bool", "", FALSE),
    ("supports_enable_disable_tracepoint", "bool", "", FALSE),
    ("supports_disable_randomization", "bool", "",
     "return find_default_supports_disable_randomization (this);"),
    ("supports_string_tracing", "bool", "", FALSE),
    ("supports_evaluation_of_breakpoint_conditions", "bool", "", FALSE),
    ("supports_dumpcore", "bool", "", FALSE),
    ("dumpcore", "void", "const char *filename", NOTHING),
    ("can_run_breakpoint_commands", "bool", "", FALSE),
    # Thread architecture and address space.
    ("thread_architecture", "struct vornarch *", "ptid_t ptid", NULL),
    ("thread_address_space", "struct address_space *", "ptid_t ptid", NULL),
    # Files on the target and process information.
    ("filesystem_is_local", "bool", "", TRUE),
    ("fileio_open", "int",
     "inferior *inf, const char *filename, int flags, int mode, "
     "int warn_if_slow, fileio_error *target_errno", BASE(ENOSYS)),
    ("fileio_pwrite", "int",
     "int fd, const vorn_byte *write_buf, int len, ULONGEST offset, "
     "fileio_error *target_errno", BASE(ENOSYS)),
    ("fileio_pread", "int",
     "int fd, vorn_byte *read_buf, int len, ULONGEST offset, "
     "fileio_error *target_errno", BASE(ENOSYS)),
    ("fileio_fstat", "int",
     "int fd, struct stat *sb, fileio_error *target_errno", BASE(ENOSYS)),
    ("fileio_close", "int", "int fd, fileio_error *target_errno",
     BASE(ENOSYS)),
    ("fileio_unlink", "int",
     "inferior *inf, const char *filename, fileio_error *target_errno",
     BASE(ENOSYS)),
    ("fileio_readlink", "vorn::optional<std::string>",
     "inferior *inf, const char *filename, fileio_error *target_errno",
     BASE("*target_errno = FILEIO_ENOSYS;\n  return {};")),
    ("info_proc", "bool", "const char *args, enum info_proc_what request",
     BASE(FALSE)),
    # Tracepoints.
    ("trace_init", "void", "", TCOMPLAIN),
    ("download_tracepoint", "void", "struct bp_location *location",
     TCOMPLAIN),
    ("can_download_tracepoint", "bool", "", FALSE),
    ("download_trace_state_variable", "void",
     "const struct trace_state_variable &tsv", TCOMPLAIN),
    ("enable_tracepoint", "void", "struct bp_location *location", TCOMPLAIN),
    ("disable_tracepoint", "void", "struct bp_location *location", TCOMPLAIN),
    ("trace_set_readonly_regions", "void", "", TCOMPLAIN),
    ("trace_start", "void", "", TCOMPLAIN),
    ("get_trace_status", "int", "struct trace_status *ts", MINUS_ONE),
    ("get_tracepoint_status", "void",
     "struct breakpoint *tp, struct uploaded_tp *utp", TCOMPLAIN),
    ("trace_stop", "void", "", TCOMPLAIN),
    ("trace_find", "int",
     "enum trace_find_type type, int num, CORE_ADDR addr1, CORE_ADDR addr2, "
     "int *tpp", MINUS_ONE),
    ("get_trace_state_variable_value", "bool", "int tsv, LONGEST *val",
     FALSE),
    ("save_trace_data", "int", "const char *filename", TCOMPLAIN),
    ("upload_tracepoints", "int", "struct uploaded_tp **utpp", ZERO),
    ("upload_trace_state_variables", "int", "struct uploaded_tsv **utsvp",
     ZERO),
    ("get_raw_trace_data", "LONGEST",
     "vorn_byte *buf, ULONGEST offset, LONGEST len", TCOMPLAIN),
    ("get_min_fast_tracepoint_insn_len", "int", "", MINUS_ONE),
    ("set_disconnected_tracing", "void", "int val", NOTHING),
    ("set_circular_trace_buffer", "void", "int val", NOTHING),
    ("set_trace_buffer_size", "void", "LONGEST val", NOTHING),
    ("set_trace_notes", "bool",
     "const char *user, const char *notes, const char *stopnotes", FALSE),
    # Cores, memory verification, thread information block, permissions.
    ("core_of_thread", "int", "ptid_t ptid", MINUS_ONE),
    ("verify_memory", "int",
     "const vorn_byte *data, CORE_ADDR memaddr, ULONGEST size",
     "return default_verify_memory (this, data, memaddr, size);"),
    ("get_tib_address", "bool", "ptid_t ptid, CORE_ADDR *addr", TCOMPLAIN),
    ("set_permissions", "void", "", NOTHING),
    # Static tracepoint markers, trace frames and the in-process agent.
    ("static_tracepoint_marker_at", "bool",
     "CORE_ADDR addr, struct static_tracepoint_marker *marker", FALSE),
    ("static_tracepoint_markers_by_strid",
     "std::vector<static_tracepoint_marker>", "const char *id", TCOMPLAIN),
    ("traceframe_info", "traceframe_info_up", "", TCOMPLAIN),
    ("use_agent", "bool", "bool use", TCOMPLAIN),
    ("can_use_agent", "bool", "", FALSE),
    # Branch trace and recording.
    ("enable_btrace", "struct btrace_target_info *",
     "thread_info *tp, const struct btrace_config *conf", TCOMPLAIN),
    ("disable_btrace", "void", "struct btrace_target_info *tinfo", TCOMPLAIN),
    ("teardown_btrace", "void", "struct btrace_target_info *tinfo",
     TCOMPLAIN),
    ("read_btrace", "enum btrace_error",
     "struct btrace_data *data, struct btrace_target_info *btinfo, "
     "enum btrace_read_type type", TCOMPLAIN),
    ("btrace_conf", "const struct btrace_config *",
     "const struct btrace_target_info *tinfo", NULL),
    ("record_method", "enum record_method", "ptid_t ptid",
     "return RECORD_METHOD_NONE;"),
    ("stop_recording", "void", "", NOTHING),
    ("info_record", "void", "", NOTHING),
    ("save_record", "void", "const char *filename", TCOMPLAIN),
    ("supports_delete_record", "bool", "", FALSE),
    ("delete_record", "void", "", TCOMPLAIN),
    ("record_is_replaying", "bool", "ptid_t ptid", FALSE),
    ("record_will_replay", "bool", "ptid_t ptid, int dir", FALSE),
    ("record_stop_replaying", "void", "", NOTHING),
    ("goto_record_begin", "void", "", TCOMPLAIN),
    ("goto_record_end", "void", "", TCOMPLAIN),
    ("goto_record", "void", "ULONGEST insn", TCOMPLAIN),
    ("insn_history", "void", "int size, vorn_disassembly_flags flags",
     TCOMPLAIN),
    ("insn_history_from", "void",
     "ULONGEST from, int size, vorn_disassembly_flags flags", TCOMPLAIN),
    ("insn_history_range", "void",
     "ULONGEST begin, ULONGEST end, vorn_disassembly_flags flags",
     TCOMPLAIN),
    ("call_history", "void", "int size, record_print_flags flags",
     TCOMPLAIN),
    ("call_history_from", "void",
     "ULONGEST begin, int size, record_print_flags flags", TCOMPLAIN),
    ("call_history_range", "void",
     "ULONGEST begin, ULONGEST end, record_print_flags flags", TCOMPLAIN),
    # Libraries, unwinders and core-file generation.
    ("augmented_libraries_svr4_read", "bool", "", FALSE),
    ("get_unwinder", "const struct frame_unwind *", "", NULL),
    ("get_tailcall_unwinder", "const struct frame_unwind *", "", NULL),
    ("prepare_to_generate_core", "void", "", NOTHING),
    ("done_generating_core", "void", "", NOTHING),
    # Memory tags.
    ("supports_memory_tagging", "bool", "", FALSE),
    ("fetch_memtags", "bool",
     "CORE_ADDR address, size_t len, vorn::byte_vector &tags, int type",
     TCOMPLAIN),
    ("store_memtags", "bool",
     "CORE_ADDR address, size_t len, const vorn::byte_vector &tags, "
     "int type", TCOMPLAIN),
    # Displaced stepping.
    ("supports_displaced_step", "bool", "thread_info *thread",
     "return default_supports_displaced_step (this, thread);"),
    ("displaced_step_prepare", "enum displaced_step_prepare_status",
     "thread_info *thread, CORE_ADDR &displaced_pc",
     "return default_displaced_step_prepare (this, thread, displaced_pc);"),
    ("displaced_step_finish", "enum displaced_step_finish_status",
     "thread_info *thread, enum vorn_signal sig",
     "return default_displaced_step_finish (this, thread, sig);"),
]

# The entry points that only call one operation of the current inferior's
# top target: target_NAME calls NAME, or ("target_name", "op") names a
# different operation.  The entry points with rules of their own are
# written in target.cc.
entry_points = [
    # Events and processes.
    "attach_no_wait", "post_attach", "insert_fork_catchpoint",
    "remove_fork_catchpoint", "insert_vfork_catchpoint",
    "remove_vfork_catchpoint", "insert_exec_catchpoint",
    "remove_exec_catchpoint", "set_syscall_catchpoint", "pass_signals",
    "program_signals", "execution_direction", "supports_multi_process",
    "supports_disable_randomization", "get_ada_task_ptid",
    "supports_dumpcore", "dumpcore", "make_corefile_notes",
    "find_memory_regions", "prepare_to_generate_core",
    "done_generating_core", "get_unwinder", "get_tailcall_unwinder",
    "get_bookmark", "goto_bookmark", "augmented_libraries_svr4_read",
    "use_agent", "can_use_agent", "get_tib_address", "thread_alive",
    "thread_handle_to_thread_info", "thread_info_to_thread_handle",
    "follow_exec",
    # Watchpoints and hardware breakpoints.
    "stopped_by_watchpoint", "stopped_by_sw_breakpoint",
    "supports_stopped_by_sw_breakpoint", "stopped_by_hw_breakpoint",
    "supports_stopped_by_hw_breakpoint", "have_steppable_watchpoint",
    ("can_use_hardware_watchpoint", "can_use_hw_breakpoint"),
    "region_ok_for_hw_watchpoint", "can_do_single_step",
    "insert_watchpoint", "remove_watchpoint", "insert_mask_watchpoint",
    "remove_mask_watchpoint", "masked_watch_num_registers",
    "ranged_break_num_registers", "insert_hw_breakpoint",
    "remove_hw_breakpoint", "can_accel_watchpoint_condition",
    "supports_evaluation_of_breakpoint_conditions",
    "can_run_breakpoint_commands",
    # Tracepoints.
    "trace_init", "download_tracepoint", "can_download_tracepoint",
    "download_trace_state_variable", "enable_tracepoint",
    "disable_tracepoint", "supports_enable_disable_tracepoint",
    "supports_string_tracing", "trace_start", "trace_set_readonly_regions",
    "get_trace_status", "get_tracepoint_status", "trace_stop", "trace_find",
    "save_trace_data", "upload_tracepoints", "upload_trace_state_variables",
    "get_raw_trace_data", "get_min_fast_tracepoint_insn_len",
    "set_disconnected_tracing", "set_circular_trace_buffer",
    "set_trace_buffer_size", "set_trace_notes", "set_permissions",
    "static_tracepoint_marker_at", "static_tracepoint_markers_by_strid",
    "traceframe_info",
    # Branch trace and record.
    "enable_btrace", "disable_btrace", "teardown_btrace", "read_btrace",
    "btrace_conf", "stop_recording", "save_record", "supports_delete_record",
    "delete_record", "record_method", "record_is_replaying",
    "record_will_replay", "record_stop_replaying", "goto_record_begin",
    "goto_record_end", "goto_record", "insn_history", "insn_history_from",
    "insn_history_range", "call_history", "call_history_from",
    "call_history_range",
    # Memory tags.
    "fetch_memtags", "store_memtags",
]
