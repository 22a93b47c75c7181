// The table of MI commands: MI handlers and plain command lines by name,
// with the notifications each suppresses while it runs.
#pragma once

#include <functional>
#include <memory>

#include "vorn/mi/mi-parse.h"
#include "vornsupport/scoped_restore.h"
#include "vornsupport/vorn_optional.h"

class frame_info_ptr;

/* The long forms of the print-values levels.  */
extern const char mi_no_values[];
extern const char mi_simple_values[];
extern const char mi_all_values[];

/* An MI command handler: (command name, arguments, argument count).  */
typedef void mi_cmd_argv_ftype (const char *command, const char *const *argv,
				int argc);

/* Flags set while a command that reports a change itself runs, so that
   the notification observers stay quiet.  */
struct mi_suppress_notification
{
  int breakpoint;
  int cmd_param_changed;
  int traceframe;
  int memory;
  int user_selected_context;
};
extern struct mi_suppress_notification mi_suppress_notification;

/* One entry of the command table.  */
struct mi_command
{
  mi_command (const char *name, int *suppress_notification);
  virtual ~mi_command () = default;

  DISABLE_COPY_AND_ASSIGN (mi_command);

  const char *name () const { return m_name; }

  /* Run the command parsed in PARSE.  */
  virtual void invoke (struct mi_parse *parse) const = 0;

  /* Set the command's notification flag, when it has one, for as long as
     the returned object lives.  */
  vorn::optional<scoped_restore_tmpl<int>> do_suppress_notification () const;

  /* False for the commands whose job is changing the user's selection.  */
  bool preserve_user_selected_context () const
  {
    return m_suppress_notification
	   != &::mi_suppress_notification.user_selected_context;
  }

private:
  const char *m_name;
  int *m_suppress_notification;
};

struct mi_command_mi : public mi_command
{
  mi_command_mi (const char *name, mi_cmd_argv_ftype func,
		 int *suppress_notification);

  void invoke (struct mi_parse *parse) const override;

private:
  mi_cmd_argv_ftype *m_argv_function;
};

struct mi_command_cli : public mi_command
{
  mi_command_cli (const char *name, const char *cli_name, bool args_p,
		  int *suppress_notification);

  void invoke (struct mi_parse *parse) const override;

private:
  const char *m_cli_name;
  bool m_args_p;
};

typedef std::unique_ptr<mi_command> mi_command_up;

extern bool insert_mi_cmd_entry (mi_command_up command);
extern bool remove_mi_cmd_entry (const std::string &name);
extern void remove_mi_cmd_entries
  (std::function<bool (mi_command *)> predicate);

/* The command named NAME, or null.  */
extern mi_command *mi_cmd_lookup (const char *name);

/* Call FUNC with every command, in name order.  */
extern void mi_cmd_iterate (std::function<void (mi_command *)> func);

/* The handlers of the table's MI rows.  */
extern mi_cmd_argv_ftype mi_cmd_enable_timings;
extern mi_cmd_argv_ftype mi_cmd_interpreter_exec;

extern mi_cmd_argv_ftype mi_cmd_data_evaluate_expression;
extern mi_cmd_argv_ftype mi_cmd_data_list_changed_registers;
extern mi_cmd_argv_ftype mi_cmd_data_list_register_names;
extern mi_cmd_argv_ftype mi_cmd_data_list_register_values;
extern mi_cmd_argv_ftype mi_cmd_data_read_memory;
extern mi_cmd_argv_ftype mi_cmd_data_read_memory_bytes;
extern mi_cmd_argv_ftype mi_cmd_data_write_memory;
extern mi_cmd_argv_ftype mi_cmd_data_write_memory_bytes;
extern mi_cmd_argv_ftype mi_cmd_data_write_register_values;

/* Write each named register of FRAME as a tuple of number and value in
   FORMAT (a "-data-list-register-values" format letter); with
   SKIP_UNAVAILABLE, those not wholly available are left out.  */
extern void output_named_registers (frame_info_ptr frame, int format,
				    int skip_unavailable);

extern mi_cmd_argv_ftype mi_cmd_ada_task_info;
extern mi_cmd_argv_ftype mi_cmd_trace_define_variable;
extern mi_cmd_argv_ftype mi_cmd_trace_find;
extern mi_cmd_argv_ftype mi_cmd_trace_frame_collected;
extern mi_cmd_argv_ftype mi_cmd_trace_list_variables;
extern mi_cmd_argv_ftype mi_cmd_trace_save;
extern mi_cmd_argv_ftype mi_cmd_trace_start;
extern mi_cmd_argv_ftype mi_cmd_trace_status;
extern mi_cmd_argv_ftype mi_cmd_trace_stop;
extern mi_cmd_argv_ftype mi_cmd_add_inferior;
extern mi_cmd_argv_ftype mi_cmd_complete;
extern mi_cmd_argv_ftype mi_cmd_fix_breakpoint_script_output;
extern mi_cmd_argv_ftype mi_cmd_fix_multi_location_breakpoint_output;
extern mi_cmd_argv_ftype mi_cmd_vorn_exit;
extern mi_cmd_argv_ftype mi_cmd_list_features;
extern mi_cmd_argv_ftype mi_cmd_list_target_features;
extern mi_cmd_argv_ftype mi_cmd_list_thread_groups;
extern mi_cmd_argv_ftype mi_cmd_remove_inferior;

extern mi_cmd_argv_ftype mi_cmd_env_cd;
extern mi_cmd_argv_ftype mi_cmd_env_dir;
extern mi_cmd_argv_ftype mi_cmd_env_path;
extern mi_cmd_argv_ftype mi_cmd_env_pwd;
extern mi_cmd_argv_ftype mi_cmd_file_list_exec_source_file;
extern mi_cmd_argv_ftype mi_cmd_file_list_exec_source_files;
extern mi_cmd_argv_ftype mi_cmd_file_list_shared_libraries;
extern mi_cmd_argv_ftype mi_cmd_target_file_delete;
extern mi_cmd_argv_ftype mi_cmd_target_file_get;
extern mi_cmd_argv_ftype mi_cmd_target_file_put;
extern mi_cmd_argv_ftype mi_cmd_inferior_tty_set;
extern mi_cmd_argv_ftype mi_cmd_inferior_tty_show;
extern mi_cmd_argv_ftype mi_cmd_info_ada_exceptions;
extern mi_cmd_argv_ftype mi_cmd_info_vorn_mi_command;
extern mi_cmd_argv_ftype mi_cmd_info_os;

/* Report the breakpoints created into the current command's result until
   the returned object ends.  */
extern scoped_restore_tmpl<int> setup_breakpoint_reporting ();

extern mi_cmd_argv_ftype mi_cmd_break_commands;
extern mi_cmd_argv_ftype mi_cmd_break_condition;
extern mi_cmd_argv_ftype mi_cmd_break_insert;
extern mi_cmd_argv_ftype mi_cmd_break_passcount;
extern mi_cmd_argv_ftype mi_cmd_break_watch;
extern mi_cmd_argv_ftype mi_cmd_dprintf_insert;

extern mi_cmd_argv_ftype mi_cmd_catch_assert;
extern mi_cmd_argv_ftype mi_cmd_catch_catch;
extern mi_cmd_argv_ftype mi_cmd_catch_exception;
extern mi_cmd_argv_ftype mi_cmd_catch_handlers;
extern mi_cmd_argv_ftype mi_cmd_catch_load;
extern mi_cmd_argv_ftype mi_cmd_catch_rethrow;
extern mi_cmd_argv_ftype mi_cmd_catch_throw;
extern mi_cmd_argv_ftype mi_cmd_catch_unload;

extern mi_cmd_argv_ftype mi_cmd_disassemble;
extern mi_cmd_argv_ftype mi_cmd_symbol_info_functions;
extern mi_cmd_argv_ftype mi_cmd_symbol_info_module_functions;
extern mi_cmd_argv_ftype mi_cmd_symbol_info_module_variables;
extern mi_cmd_argv_ftype mi_cmd_symbol_info_modules;
extern mi_cmd_argv_ftype mi_cmd_symbol_info_types;
extern mi_cmd_argv_ftype mi_cmd_symbol_info_variables;
extern mi_cmd_argv_ftype mi_cmd_symbol_list_lines;

extern mi_cmd_argv_ftype mi_cmd_enable_frame_filters;
extern mi_cmd_argv_ftype mi_cmd_enable_pretty_printing;
extern mi_cmd_argv_ftype mi_cmd_var_assign;
extern mi_cmd_argv_ftype mi_cmd_var_create;
extern mi_cmd_argv_ftype mi_cmd_var_delete;
extern mi_cmd_argv_ftype mi_cmd_var_evaluate_expression;
extern mi_cmd_argv_ftype mi_cmd_var_info_expression;
extern mi_cmd_argv_ftype mi_cmd_var_info_num_children;
extern mi_cmd_argv_ftype mi_cmd_var_info_path_expression;
extern mi_cmd_argv_ftype mi_cmd_var_info_type;
extern mi_cmd_argv_ftype mi_cmd_var_list_children;
extern mi_cmd_argv_ftype mi_cmd_var_set_format;
extern mi_cmd_argv_ftype mi_cmd_var_set_frozen;
extern mi_cmd_argv_ftype mi_cmd_var_set_update_range;
extern mi_cmd_argv_ftype mi_cmd_var_set_visualizer;
extern mi_cmd_argv_ftype mi_cmd_var_show_attributes;
extern mi_cmd_argv_ftype mi_cmd_var_show_format;
extern mi_cmd_argv_ftype mi_cmd_var_update;

extern mi_cmd_argv_ftype mi_cmd_exec_continue;
extern mi_cmd_argv_ftype mi_cmd_exec_finish;
extern mi_cmd_argv_ftype mi_cmd_exec_interrupt;
extern mi_cmd_argv_ftype mi_cmd_exec_jump;
extern mi_cmd_argv_ftype mi_cmd_exec_next;
extern mi_cmd_argv_ftype mi_cmd_exec_next_instruction;
extern mi_cmd_argv_ftype mi_cmd_exec_return;
extern mi_cmd_argv_ftype mi_cmd_exec_run;
extern mi_cmd_argv_ftype mi_cmd_exec_step;
extern mi_cmd_argv_ftype mi_cmd_exec_step_instruction;
extern mi_cmd_argv_ftype mi_cmd_target_detach;
extern mi_cmd_argv_ftype mi_cmd_target_flash_erase;
extern mi_cmd_argv_ftype mi_cmd_thread_info;
extern mi_cmd_argv_ftype mi_cmd_lane_info;
extern mi_cmd_argv_ftype mi_cmd_thread_list_ids;
extern mi_cmd_argv_ftype mi_cmd_thread_select;
extern mi_cmd_argv_ftype mi_cmd_stack_info_depth;
extern mi_cmd_argv_ftype mi_cmd_stack_info_frame;
extern mi_cmd_argv_ftype mi_cmd_stack_list_args;
extern mi_cmd_argv_ftype mi_cmd_stack_list_frames;
extern mi_cmd_argv_ftype mi_cmd_stack_list_locals;
extern mi_cmd_argv_ftype mi_cmd_stack_list_variables;
extern mi_cmd_argv_ftype mi_cmd_stack_select_frame;

