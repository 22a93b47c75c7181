// The stack commands and frame printing: frame lines with their
// arguments, backtraces, frame selection, locals and arguments listings,
// frame apply, the frame report and return.
#pragma once

#include <optional>

#include "vorn/defs.h"
#include "vorn/frame.h"

struct symbol;
struct ui_file;
class ui_out;

/* The choices of "print entry-values" and "print frame-arguments".  */
extern const char print_entry_values_no[];
extern const char print_entry_values_only[];
extern const char print_entry_values_preferred[];
extern const char print_entry_values_if_needed[];
extern const char print_entry_values_both[];
extern const char print_entry_values_compact[];
extern const char print_entry_values_default[];

/* How frames are printed; commands work on copies.  */
struct frame_print_options
{
  const char *print_frame_arguments;
  const char *print_frame_info;
  const char *print_entry_values;
  bool print_raw_frame_arguments;
};

extern frame_print_options user_frame_print_options;

/* One argument or local read for printing.  */
struct frame_arg
{
  struct symbol *sym = nullptr;
  struct value *val = nullptr;
  vorn::unique_xmalloc_ptr<char> error;
  /* print_entry_values_no, _only or _compact.  */
  const char *entry_kind = nullptr;
};

extern void print_frame_info (const frame_print_options &fp_opts,
			      frame_info_ptr frame, int print_level,
			      enum print_what print_what, int print_args,
			      int set_current_sal);
extern void print_stack_frame_to_uiout (ui_out *uiout, frame_info_ptr frame,
					int print_level,
					enum print_what print_what,
					int set_current_sal);
extern void set_current_sal_from_frame (frame_info_ptr frame);
extern vorn::unique_xmalloc_ptr<char> find_frame_funname
  (frame_info_ptr frame, enum language *funlang, struct symbol **funcp);
extern bool frame_show_address (frame_info_ptr frame,
				struct symtab_and_line sal);
extern void read_frame_arg (const frame_print_options &fp_opts,
			    struct symbol *sym, frame_info_ptr frame,
			    struct frame_arg *argp,
			    struct frame_arg *entryargp);
extern void read_frame_local (struct symbol *sym, frame_info_ptr frame,
			      struct frame_arg *argp);
extern void get_user_print_what_frame_info
  (std::optional<enum print_what> *what);

/* The first of the COUNT outermost frames.  */
extern frame_info_ptr trailing_outermost_frame (int count);

/* List the locals of FRAME matching REGEXP and T_REGEXP (may be null).  */
extern void print_frame_local_vars (frame_info_ptr frame, bool quiet,
				    const char *regexp, const char *t_regexp,
				    int num_tabs, struct ui_file *stream);

typedef vorn::function_view<void (const char *print_name, struct symbol *sym)>
  iterate_over_block_arg_local_vars_cb;
extern void iterate_over_block_local_vars
  (const struct block *block, iterate_over_block_arg_local_vars_cb cb);
extern void iterate_over_block_arg_vars
  (const struct block *block, iterate_over_block_arg_local_vars_cb cb);

extern void info_locals_command (const char *args, int from_tty);
extern void info_args_command (const char *args, int from_tty);
extern void return_command (const char *retval_exp, int from_tty);

/* The completer of "frame apply all": its options, then the nested
   command line.  */
struct cmd_list_element;
class completion_tracker;
extern void frame_apply_all_cmd_completer (struct cmd_list_element *ignore,
					   completion_tracker &tracker,
					   const char *text, const char *word);
