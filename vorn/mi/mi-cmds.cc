// The MI command table: every built-in row, the two kinds of command, and
// insertion and removal of rows by other layers.

#include "vorn/defs.h"
#include "vorn/mi/mi-cmds.h"

#include <map>

#include "vorn/mi/mi-main.h"

// Keeps the table that maps each MI command name to an object able to run it. _initialize_mi_cmds
// fills it at startup through two small helpers that go through insert_mi_cmd_entry, and other
// layers can add or drop rows later. A caller finds a row with mi_cmd_lookup, holds the result of
// do_suppress_notification, and calls invoke, which either splits the arguments for a handler
// function or passes the text to a CLI command. The table owns its commands, so a pointer it hands
// out is good only until that row is removed.
const char mi_no_values[] = "--no-values";
const char mi_simple_values[] = "--simple-values";
const char mi_all_values[] = "--all-values";

// The initialisers follow the field order: breakpoint, cmd_param_changed, traceframe, memory,
// user_selected_context. All start at 0, so nothing is suppressed until a command raises its flag.
// Rows keep pointers to these fields, so the object has to live as long as the table.
struct mi_suppress_notification mi_suppress_notification =
  {
    0,
    0,
    0,
    0,
    0,
  };

/* Ordered by name; lookups compare whole names.  */
static std::map<std::string, mi_command_up> mi_cmd_table;

// Both pointers are stored as given, so the name text must outlive the command; the built-in rows
// use string literals. A null SUPPRESS_NOTIFICATION means that the command raises no flag.
mi_command::mi_command (const char *name, int *suppress_notification)
  : m_name (name),
    m_suppress_notification (suppress_notification)
{
  // The null test comes first so that the empty test never reads through a null pointer.
  // insert_mi_cmd_entry later builds its key from this name.
  vorn_assert (m_name != nullptr && m_name[0] != '\0');
}

// The scoped restore writes 1 to the flag and puts the old value back when it is destroyed. The
// caller must keep the result until invoke returns, since dropping it at once would end the
// suppression before the command runs. Nesting works: an inner command finds 1 and restores 1, and
// the outer one restores 0.
vorn::optional<scoped_restore_tmpl<int>>
mi_command::do_suppress_notification () const
{
  if (m_suppress_notification != nullptr)
    return scoped_restore_tmpl<int> (m_suppress_notification, 1);
  else
    return {};
}

mi_command_mi::mi_command_mi (const char *name, mi_cmd_argv_ftype func,
			      int *suppress_notification)
  : mi_command (name, suppress_notification),
    m_argv_function (func)
{
  // invoke calls this pointer without testing it, so a null handler has to be stopped when the row
  // is built.
  vorn_assert (func != nullptr);
}

// Splits the raw argument text into argc and argv inside PARSE, then hands them to the handler.
// PARSE is changed by this, although the command itself is const.
void
mi_command_mi::invoke (struct mi_parse *parse) const
{
  mi_parse_argv (parse->args.c_str (), parse);

  // A null argv marks text that could not be split, and is reported here so that the handler need
  // not test for it.
  if (parse->argv == nullptr)
    error (_("Problem parsing arguments: %s %s"), parse->command.c_str (),
	   parse->args.c_str ());

  /* Handlers name themselves as the front end types them.  */
  std::string name = std::string ("-") + parse->command;
  // The name is a local string, so the handler may use the pointer only during this call. For the
  // row "exec-run" it reads "-exec-run".
  this->m_argv_function (name.c_str (), parse->argv, parse->argc);
}

// CLI_NAME is kept by pointer and must outlive the command, just as NAME must.
mi_command_cli::mi_command_cli (const char *name, const char *cli_name,
				bool args_p, int *suppress_notification)
  : mi_command (name, suppress_notification),
    m_cli_name (cli_name),
    m_args_p (args_p)
{
}

void
mi_command_cli::invoke (struct mi_parse *parse) const
{
  // The argument text goes on unsplit, leaving its parsing to the CLI side. When m_args_p is false
  // a null pointer replaces it, so whatever the user typed after the command is dropped.
  mi_execute_cli_command (this->m_cli_name, this->m_args_p,
			  m_args_p ? parse->args.c_str () : nullptr);
}

// Takes ownership of COMMAND whatever the outcome. If the name is taken, the old row stays, the
// new command is destroyed on return and the result is false. To replace a row, remove the old one
// first.
bool
insert_mi_cmd_entry (mi_command_up command)
{
  vorn_assert (command != nullptr);

  const std::string name (command->name ());

  // Without this test the assignment below would overwrite the existing row and destroy its
  // command, leaving pointers from earlier lookups dangling.
  if (mi_cmd_table.find (name) != mi_cmd_table.end ())
    return false;

  mi_cmd_table[name] = std::move (command);
  return true;
}

// The command is destroyed with its row. An unknown name changes nothing and gives false.
bool
remove_mi_cmd_entry (const std::string &name)
{
  return mi_cmd_table.erase (name) > 0;
}

// Destroys every command that PREDICATE accepts. PREDICATE must not remove rows itself, as that
// could invalidate the iterator held here.
void
remove_mi_cmd_entries (std::function<bool (mi_command *)> predicate)
{
  // The loop header has no step because erasing invalidates the iterator. With rows a, b and c,
  // erasing b yields the iterator to c, while a kept row is passed with ++it.
  for (auto it = mi_cmd_table.cbegin (); it != mi_cmd_table.cend (); )
    {
      if (predicate (it->second.get ()))
	it = mi_cmd_table.erase (it);
      else
	++it;
    }
}

// NAME comes without the leading dash: "break-insert" finds a built-in row, "-break-insert" does
// not. The table still owns the result, so the caller must not delete it.
mi_command *
mi_cmd_lookup (const char *name)
{
  // The lookup converts NAME to a std::string, which must not be built from a null pointer.
  vorn_assert (name != nullptr);

  const auto it = mi_cmd_table.find (name);
  if (it == mi_cmd_table.end ())
    return nullptr;
  return it->second.get ();
}

// FUNC borrows each pointer and must not remove the row it is given, since the loop still needs
// that row to advance.
void
mi_cmd_iterate (std::function<void (mi_command *)> func)
{
  for (const auto &entry : mi_cmd_table)
    func (entry.second.get ());
}

/* Add a row NAME running the MI handler FUNCTION.  */
static void
add_mi_cmd_mi (const char *name, mi_cmd_argv_ftype function,
	       int *suppress_notification = nullptr)
{
  mi_command_up command (new mi_command_mi (name, function,
					    suppress_notification));

  // A false result here means two rows share a name, which is an error in the table itself and so
  // is asserted.
  bool success = insert_mi_cmd_entry (std::move (command));
  vorn_assert (success);
}

/* Add a row NAME running the command line CLI_NAME, with the argument
   text appended when ARGS_P.  */
static void
add_mi_cmd_cli (const char *name, const char *cli_name, int args_p,
		int *suppress_notification = nullptr)
{
  // ARGS_P is written as 0 or 1 in the rows and becomes a bool here.
  mi_command_up command (new mi_command_cli (name, cli_name, args_p != 0,
					     suppress_notification));

  bool success = insert_mi_cmd_entry (std::move (command));
  vorn_assert (success);
}

// Must run only once, as a second run would find "ada-task-info" already present and fail the
// assertion. The order of the rows does not matter, because the map sorts them.
void _initialize_mi_cmds ();
void
_initialize_mi_cmds ()
{
  // The struct keyword is needed because the variable of the same name hides the type. Taking
  // &s.breakpoint gives the address inside the global, so the rows stay valid after this reference
  // is gone.
  struct mi_suppress_notification &s = mi_suppress_notification;

  add_mi_cmd_mi ("ada-task-info", mi_cmd_ada_task_info);
  add_mi_cmd_cli ("agent-info", "info agents", 1);
  add_mi_cmd_cli ("break-after", "ignore", 1, &s.breakpoint);
  add_mi_cmd_mi ("break-commands", mi_cmd_break_commands, &s.breakpoint);
  add_mi_cmd_mi ("break-condition", mi_cmd_break_condition, &s.breakpoint);
  add_mi_cmd_cli ("break-delete", "delete breakpoint", 1, &s.breakpoint);
  add_mi_cmd_cli ("break-disable", "disable breakpoint", 1, &s.breakpoint);
  add_mi_cmd_cli ("break-enable", "enable breakpoint", 1, &s.breakpoint);
  // Shares its CLI command with break-list below, but forwards its arguments: the text "3" goes
  // along with "info break", while break-list drops it.
  add_mi_cmd_cli ("break-info", "info break", 1);
  add_mi_cmd_mi ("break-insert", mi_cmd_break_insert, &s.breakpoint);
  add_mi_cmd_cli ("break-list", "info break", 0);
  add_mi_cmd_mi ("break-passcount", mi_cmd_break_passcount, &s.breakpoint);
  add_mi_cmd_mi ("break-watch", mi_cmd_break_watch, &s.breakpoint);
  add_mi_cmd_mi ("catch-assert", mi_cmd_catch_assert, &s.breakpoint);
  add_mi_cmd_mi ("catch-catch", mi_cmd_catch_catch, &s.breakpoint);
  add_mi_cmd_mi ("catch-exception", mi_cmd_catch_exception, &s.breakpoint);
  add_mi_cmd_mi ("catch-handlers", mi_cmd_catch_handlers, &s.breakpoint);
  add_mi_cmd_mi ("catch-load", mi_cmd_catch_load, &s.breakpoint);
  add_mi_cmd_mi ("catch-rethrow", mi_cmd_catch_rethrow, &s.breakpoint);
  add_mi_cmd_mi ("catch-throw", mi_cmd_catch_throw, &s.breakpoint);
  add_mi_cmd_mi ("catch-unload", mi_cmd_catch_unload, &s.breakpoint);
  add_mi_cmd_mi ("data-disassemble", mi_cmd_disassemble);
  add_mi_cmd_mi ("data-evaluate-expression", mi_cmd_data_evaluate_expression);
  add_mi_cmd_mi ("data-list-changed-registers",
		 mi_cmd_data_list_changed_registers);
  add_mi_cmd_mi ("data-list-register-names",
		 mi_cmd_data_list_register_names);
  add_mi_cmd_mi ("data-list-register-values",
		 mi_cmd_data_list_register_values);
  add_mi_cmd_mi ("data-read-memory", mi_cmd_data_read_memory);
  add_mi_cmd_mi ("data-read-memory-bytes", mi_cmd_data_read_memory_bytes);
  // The memory writing rows raise a flag; the reading rows above leave the pointer null, so
  // do_suppress_notification returns an empty optional for them.
  add_mi_cmd_mi ("data-write-memory", mi_cmd_data_write_memory, &s.memory);
  add_mi_cmd_mi ("data-write-memory-bytes", mi_cmd_data_write_memory_bytes,
		 &s.memory);
  add_mi_cmd_mi ("data-write-register-values",
		 mi_cmd_data_write_register_values);
  add_mi_cmd_cli ("dispatch-info", "info dispatches -full", 1);
  add_mi_cmd_mi ("dprintf-insert", mi_cmd_dprintf_insert, &s.breakpoint);
  add_mi_cmd_mi ("enable-frame-filters", mi_cmd_enable_frame_filters);
  add_mi_cmd_mi ("enable-pretty-printing", mi_cmd_enable_pretty_printing);
  add_mi_cmd_mi ("enable-timings", mi_cmd_enable_timings);
  add_mi_cmd_mi ("environment-cd", mi_cmd_env_cd);
  add_mi_cmd_mi ("environment-directory", mi_cmd_env_dir);
  add_mi_cmd_mi ("environment-path", mi_cmd_env_path);
  add_mi_cmd_mi ("environment-pwd", mi_cmd_env_pwd);
  add_mi_cmd_cli ("exec-arguments", "set args", 1, &s.cmd_param_changed);
  add_mi_cmd_mi ("exec-continue", mi_cmd_exec_continue);
  add_mi_cmd_mi ("exec-finish", mi_cmd_exec_finish);
  add_mi_cmd_mi ("exec-jump", mi_cmd_exec_jump);
  add_mi_cmd_mi ("exec-interrupt", mi_cmd_exec_interrupt);
  add_mi_cmd_mi ("exec-next", mi_cmd_exec_next);
  add_mi_cmd_mi ("exec-next-instruction", mi_cmd_exec_next_instruction);
  add_mi_cmd_mi ("exec-return", mi_cmd_exec_return);
  add_mi_cmd_mi ("exec-run", mi_cmd_exec_run);
  add_mi_cmd_mi ("exec-step", mi_cmd_exec_step);
  add_mi_cmd_mi ("exec-step-instruction", mi_cmd_exec_step_instruction);
  add_mi_cmd_cli ("exec-until", "until", 1);
  add_mi_cmd_cli ("file-exec-and-symbols", "file", 1);
  add_mi_cmd_cli ("file-exec-file", "exec-file", 1);
  add_mi_cmd_mi ("file-list-exec-source-file",
		 mi_cmd_file_list_exec_source_file);
  add_mi_cmd_mi ("file-list-exec-source-files",
		 mi_cmd_file_list_exec_source_files);
  add_mi_cmd_mi ("file-list-shared-libraries",
		 mi_cmd_file_list_shared_libraries);
  add_mi_cmd_cli ("file-symbol-file", "symbol-file", 1);
  add_mi_cmd_mi ("fix-breakpoint-script-output",
		 mi_cmd_fix_breakpoint_script_output);
  add_mi_cmd_mi ("fix-multi-location-breakpoint-output",
		 mi_cmd_fix_multi_location_breakpoint_output);
  add_mi_cmd_mi ("add-inferior", mi_cmd_add_inferior);
  add_mi_cmd_mi ("complete", mi_cmd_complete);
  add_mi_cmd_mi ("vorn-exit", mi_cmd_vorn_exit);
  add_mi_cmd_cli ("vorn-set", "set", 1, &s.cmd_param_changed);
  add_mi_cmd_cli ("vorn-show", "show", 1);
  add_mi_cmd_cli ("vorn-version", "show version", 0);
  add_mi_cmd_mi ("inferior-tty-set", mi_cmd_inferior_tty_set);
  add_mi_cmd_mi ("inferior-tty-show", mi_cmd_inferior_tty_show);
  add_mi_cmd_mi ("info-ada-exceptions", mi_cmd_info_ada_exceptions);
  add_mi_cmd_mi ("info-vorn-mi-command", mi_cmd_info_vorn_mi_command);
  add_mi_cmd_mi ("info-os", mi_cmd_info_os);
  add_mi_cmd_mi ("interpreter-exec", mi_cmd_interpreter_exec);
  add_mi_cmd_mi ("lane-info", mi_cmd_lane_info);
  add_mi_cmd_mi ("list-features", mi_cmd_list_features);
  add_mi_cmd_mi ("list-target-features", mi_cmd_list_target_features);
  add_mi_cmd_mi ("list-thread-groups", mi_cmd_list_thread_groups);
  add_mi_cmd_cli ("queue-info", "info queues", 1);
  add_mi_cmd_mi ("remove-inferior", mi_cmd_remove_inferior);
  add_mi_cmd_mi ("stack-info-depth", mi_cmd_stack_info_depth);
  add_mi_cmd_mi ("stack-info-frame", mi_cmd_stack_info_frame);
  add_mi_cmd_mi ("stack-list-arguments", mi_cmd_stack_list_args);
  add_mi_cmd_mi ("stack-list-frames", mi_cmd_stack_list_frames);
  add_mi_cmd_mi ("stack-list-locals", mi_cmd_stack_list_locals);
  add_mi_cmd_mi ("stack-list-variables", mi_cmd_stack_list_variables);
  // This flag has a second use: preserve_user_selected_context compares against its address, so it
  // returns false for this row and for thread-select.
  add_mi_cmd_mi ("stack-select-frame", mi_cmd_stack_select_frame,
		 &s.user_selected_context);
  add_mi_cmd_mi ("symbol-info-functions", mi_cmd_symbol_info_functions);
  add_mi_cmd_mi ("symbol-info-module-functions",
		 mi_cmd_symbol_info_module_functions);
  add_mi_cmd_mi ("symbol-info-module-variables",
		 mi_cmd_symbol_info_module_variables);
  add_mi_cmd_mi ("symbol-info-modules", mi_cmd_symbol_info_modules);
  add_mi_cmd_mi ("symbol-info-types", mi_cmd_symbol_info_types);
  add_mi_cmd_mi ("symbol-info-variables", mi_cmd_symbol_info_variables);
  add_mi_cmd_mi ("symbol-list-lines", mi_cmd_symbol_list_lines);
  add_mi_cmd_cli ("target-attach", "attach", 1);
  add_mi_cmd_mi ("target-detach", mi_cmd_target_detach);
  add_mi_cmd_cli ("target-disconnect", "disconnect", 0);
  add_mi_cmd_cli ("target-download", "load", 1);
  add_mi_cmd_mi ("target-file-delete", mi_cmd_target_file_delete);
  add_mi_cmd_mi ("target-file-get", mi_cmd_target_file_get);
  add_mi_cmd_mi ("target-file-put", mi_cmd_target_file_put);
  add_mi_cmd_mi ("target-flash-erase", mi_cmd_target_flash_erase);
  add_mi_cmd_cli ("target-select", "target", 1);
  add_mi_cmd_mi ("thread-info", mi_cmd_thread_info);
  add_mi_cmd_mi ("thread-list-ids", mi_cmd_thread_list_ids);
  add_mi_cmd_mi ("thread-select", mi_cmd_thread_select,
		 &s.user_selected_context);
  add_mi_cmd_mi ("trace-define-variable", mi_cmd_trace_define_variable);
  add_mi_cmd_mi ("trace-find", mi_cmd_trace_find, &s.traceframe);
  add_mi_cmd_mi ("trace-frame-collected", mi_cmd_trace_frame_collected);
  add_mi_cmd_mi ("trace-list-variables", mi_cmd_trace_list_variables);
  add_mi_cmd_mi ("trace-save", mi_cmd_trace_save);
  add_mi_cmd_mi ("trace-start", mi_cmd_trace_start);
  add_mi_cmd_mi ("trace-status", mi_cmd_trace_status);
  add_mi_cmd_mi ("trace-stop", mi_cmd_trace_stop);
  add_mi_cmd_mi ("var-assign", mi_cmd_var_assign);
  add_mi_cmd_mi ("var-create", mi_cmd_var_create);
  add_mi_cmd_mi ("var-delete", mi_cmd_var_delete);
  add_mi_cmd_mi ("var-evaluate-expression", mi_cmd_var_evaluate_expression);
  add_mi_cmd_mi ("var-info-expression", mi_cmd_var_info_expression);
  add_mi_cmd_mi ("var-info-num-children", mi_cmd_var_info_num_children);
  add_mi_cmd_mi ("var-info-path-expression",
		 mi_cmd_var_info_path_expression);
  add_mi_cmd_mi ("var-info-type", mi_cmd_var_info_type);
  add_mi_cmd_mi ("var-list-children", mi_cmd_var_list_children);
  add_mi_cmd_mi ("var-set-format", mi_cmd_var_set_format);
  add_mi_cmd_mi ("var-set-frozen", mi_cmd_var_set_frozen);
  add_mi_cmd_mi ("var-set-update-range", mi_cmd_var_set_update_range);
  add_mi_cmd_mi ("var-set-visualizer", mi_cmd_var_set_visualizer);
  add_mi_cmd_mi ("var-show-attributes", mi_cmd_var_show_attributes);
  add_mi_cmd_mi ("var-show-format", mi_cmd_var_show_format);
  add_mi_cmd_mi ("var-update", mi_cmd_var_update);
}
