// The print-style commands (print, call, output, set var, x, display,
// printf, eval, info symbol, info address, memory-tag), the "/FMT" suffix
// they share, the formatted printing of scalars and the symbolic form of
// addresses.
#pragma once

#include <string>

#include "vorn/defs.h"
#include "vorn/frame.h"

struct symbol;
struct type;
struct value;
struct value_print_options;
struct vornarch;
class ui_file;
class completion_tracker;
struct cmd_list_element;

/* A parsed "/FMT" suffix.  */
struct format_data
{
  /* The repeat count; 1 when none was given, negative to examine
     backward.  */
  int count;
  /* The format letter, or 0 for the value's natural format.  */
  char format;
  /* The size letter 'b', 'h', 'w' or 'g', 'a' for the address size, or
     0.  */
  char size;
  /* The "m" modifier: print memory tags.  */
  bool print_tags;
  /* The "r" modifier: print without pretty-printers.  */
  unsigned char raw;
};

/* Parse the suffix at *STRING_PTR (just after the "/"), moving it past the
   suffix and the blanks after it; OFORMAT and OSIZE are the defaults of
   letters not given.  */
extern struct format_data decode_format (const char **string_ptr,
					 int oformat, int osize);

/* Print VAL in the format letter of OPTIONS with the size letter SIZE (0
   for none), moving the examine cursor past it.  */
extern void print_formatted (struct value *val, int size,
			     const struct value_print_options *options,
			     struct ui_file *stream);

/* Print the bytes at VALADDR of the scalar TYPE in the format letter of
   OPTIONS (never 's') with the size letter SIZE.  */
extern void print_scalar_formatted (const vorn_byte *valaddr,
				    struct type *type,
				    const struct value_print_options *options,
				    int size, struct ui_file *stream);

/* The built-in floating type as long as TYPE (half, float, double, long
   double), or TYPE itself.  */
extern struct type *float_type_from_length (struct type *type);

/* The print front end: parse a "/FMT" at *EXPP into OPTS and remember its
   letter; the value of ARGS after the print options and "/FMT".  */
extern void print_command_parse_format (const char **expp,
					const char *cmdname,
					struct value_print_options *opts);
extern struct value *process_print_command_args
  (const char *args, struct value_print_options *print_opts, bool voidprint);

/* The completer of "print": its options, then an expression.  */
extern void print_command_completer (struct cmd_list_element *ignore,
				     completion_tracker &tracker,
				     const char *text, const char *word);

/* Record VAL in the value history and print "$N = VAL".  */
extern void print_value (struct value *val,
			 const struct value_print_options &opts);

/* "NAME = VALUE" of VAR in FRAME, indented by INDENT levels.  */
extern void print_variable_and_value (const char *name, struct symbol *var,
				      frame_info_ptr frame,
				      struct ui_file *stream, int indent);

/* Where the next "x" starts, also in $_.  */
extern void set_next_address (struct vornarch *vornarch, CORE_ADDR addr);

/* "=> " when ADDR is the PC of the selected frame, else three blanks.  */
extern const char *pc_prefix (CORE_ADDR addr);

/* Symbolic addresses.  */

/* The nearest symbol before ADDR: 0 with *NAME, *OFFSET and, when known,
   *FILENAME and *LINE filled; 1 when there is none close enough.  */
extern int build_address_symbolic (struct vornarch *vornarch, CORE_ADDR addr,
				   bool do_demangle,
				   bool prefer_sym_over_minsym,
				   std::string *name, int64_t *offset,
				   std::string *filename, int *line,
				   int *unmapped);

/* LEADIN and "<SYMBOL+OFFSET>" for ADDR when it has one.  */
extern bool print_address_symbolic (struct vornarch *vornarch,
				    CORE_ADDR addr, struct ui_file *stream,
				    int do_demangle, const char *leadin);

/* ADDR and its symbolic form.  */
extern void print_address (struct vornarch *vornarch, CORE_ADDR addr,
			   struct ui_file *stream);

/* The same with an explicit demangling choice; without "print address"
   only the symbolic form.  Whether anything was printed.  */
extern int print_address_demangle (const struct value_print_options *opts,
				   struct vornarch *vornarch, CORE_ADDR addr,
				   struct ui_file *stream, int do_demangle);

/* Automatic displays.  */

/* Print every enabled display that is in scope.  */
extern void do_displays ();

/* Destroy every display.  */
extern void clear_displays ();

/* Disable display NUM, and the display being printed.  */
extern void disable_display (int num);
extern void disable_current_display ();

/* "output EXP".  */
extern void output_command (const char *exp, int from_tty);
