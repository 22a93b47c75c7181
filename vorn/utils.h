// Console output services: the screen size and pager state, the print
// functions, yes/no queries, and the report of internal problems.
#pragma once

#include <chrono>

#include "vorn/defs.h"
#include "vorn/language.h"
#include "vorn/target.h"
#include "vorn/ui-file.h"
#include "vornsupport/symbol-name-compare.h"

class compiled_regex;
class completion_match_for_lcd;
struct vornarch;

/* Screen size and pager state.  UINT_MAX means unlimited.  */
extern unsigned int lines_per_page;
extern unsigned int chars_per_line;
extern bool pagination_enabled;
extern bool sevenbit_strings;

extern void init_page_info ();
extern void set_screen_width_and_height (int width, int height);
extern bool filtered_printing_initialized ();
extern int get_chars_per_line ();

/* Start a command with fresh pager counters.  */
extern void reinitialize_more_filter ();

/* Time spent waiting for the user at pager prompts and queries.  */
extern void reset_prompt_for_continue_wait_time ();
extern std::chrono::steady_clock::duration get_prompt_for_continue_wait_time ();

/* Batch mode and unlimited screen for the life of the object; the page
   information is restored afterwards.  */
class set_batch_flag_and_restore_page_info
{
public:
  set_batch_flag_and_restore_page_info ();
  ~set_batch_flag_and_restore_page_info ();

  DISABLE_COPY_AND_ASSIGN (set_batch_flag_and_restore_page_info);

private:
  unsigned m_save_lines_per_page;
  unsigned m_save_chars_per_line;
  int m_save_batch_flag;
};

/* Print functions; without a stream they write to vorn_stdout.  */
extern void vorn_puts (const char *linebuffer, ui_file *stream);
static inline void
vorn_puts (const char *s)
{
  vorn_puts (s, vorn_stdout);
}
static inline void
vorn_puts (const std::string &s, ui_file *stream = vorn_stdout)
{
  vorn_puts (s.c_str (), stream);
}
extern void vorn_putc (int c, ui_file *stream);
extern void vorn_putc (int c);
extern void vorn_printf (ui_file *stream, const char *format, ...)
  ATTRIBUTE_PRINTF (2, 3);
extern void vorn_printf (const char *format, ...) ATTRIBUTE_PRINTF (1, 2);
extern void vorn_vprintf (ui_file *stream, const char *format, va_list args)
  ATTRIBUTE_PRINTF (2, 0);
extern void vorn_vprintf (const char *format, va_list args)
  ATTRIBUTE_PRINTF (1, 0);
extern void vorn_flush (ui_file *stream);
extern void flush_streams ();
extern void printf_unfiltered (const char *format, ...)
  ATTRIBUTE_PRINTF (1, 2);
extern void fputs_styled (const char *linebuffer, const ui_file_style &style,
			  ui_file *stream);
extern void fprintf_styled (ui_file *stream, const ui_file_style &style,
			    const char *fmt, ...) ATTRIBUTE_PRINTF (3, 4);
extern void fputs_highlighted (const char *str, const compiled_regex &highlight,
			       ui_file *stream);
extern void begin_line ();
extern const char *n_spaces (int n);
extern void print_spaces (int n, ui_file *stream);
extern void puts_tabular (char *string, int width, int right);

/* Queries: 1 for yes, 0 for no.  query has no default answer, nquery
   defaults to no and yquery to yes.  */
extern int query (const char *ctlstr, ...) ATTRIBUTE_PRINTF (1, 2);
extern int nquery (const char *ctlstr, ...) ATTRIBUTE_PRINTF (1, 2);
extern int yquery (const char *ctlstr, ...) ATTRIBUTE_PRINTF (1, 2);
extern int defaulted_query (const char *ctlstr, const char defchar,
			    va_list args) ATTRIBUTE_PRINTF (1, 0);

/* A front end's replacement for queries.  */
extern int (*deprecated_query_hook) (const char *, va_list)
  ATTRIBUTE_PRINTF (1, 0);

/* Internal problems.  */
enum resource_limit_kind
{
  LIMIT_CUR,
  LIMIT_MAX
};

extern int can_dump_core (enum resource_limit_kind limit_kind);
extern void warn_cant_dump_core (const char *reason);
extern void dump_core () ATTRIBUTE_NORETURN;
extern void abort_with_message (const char *msg) ATTRIBUTE_NORETURN;

/* Let the debugger itself read a line from the console while a command
   runs (queries, the pager prompt).  */
class scoped_input_handler
{
public:
  scoped_input_handler ();
  ~scoped_input_handler ();

  DISABLE_COPY_AND_ASSIGN (scoped_input_handler);

private:
  /* Put back last, after the input handler and the quit handler.  */
  target_terminal::scoped_restore_terminal_state m_term_state;
  void (*m_quit_handler) ();
  struct ui *m_ui;
};

/* The report of an internal problem of kind KIND, installed as the support
   library's internal_problem_hook.  */
extern void internal_vproblem_hook (enum internal_problem_kind kind,
				    const char *file, int line,
				    const char *fmt, va_list ap)
  ATTRIBUTE_PRINTF (4, 0);

/* Addresses.  ADDR within its address space and limited to ARCH's address
   width, as "0x" and hex digits without leading zeros; the text lives in a
   print cell.  */
extern const char *paddress (struct vornarch *arch, CORE_ADDR addr);

/* The same with exactly 8 digits for addresses of up to 32 bits, else
   16.  */
extern const char *print_core_address (struct vornarch *arch,
				       CORE_ADDR addr);

/* The name of ADDR's address space and "#", or "" in the default space or
   one without a name.  */
extern std::string paspace (struct vornarch *arch, CORE_ADDR addr);

/* paspace followed by paddress, or by print_core_address.  */
extern std::string paspace_and_addr (struct vornarch *arch, CORE_ADDR addr);
extern std::string print_aspace_and_address (struct vornarch *arch,
					     CORE_ADDR addr);

/* The character of the backslash escape at *STRING_PTR (the text after the
   backslash), in the host's character set; *STRING_PTR moves past it.  0
   at the end of the text, -2 for an escaped newline.  */
extern int parse_escape (struct vornarch *arch, const char **string_ptr);

/* NAME on STREAM, demangled by LANG with the options ARG_MODE when "print
   demangle" is on and that succeeds; nothing for a null NAME.  */
extern void fprintf_symbol (struct ui_file *stream, const char *name,
			    enum language lang, int arg_mode);

/* Symbol-name comparison under the rules of LANG: 0 when the first
   STRING2_LEN bytes of the lookup name STRING2 match the symbol name
   STRING1.  The ranges of STRING1 that the match skipped (ABI tags,
   ignored template arguments) go to MATCH_FOR_LCD when given.  */
extern int strncmp_iw_with_mode (const char *string1, const char *string2,
				 size_t string2_len, strncmp_iw_mode mode,
				 enum language language,
				 completion_match_for_lcd *match_for_lcd,
				 bool ignore_template_params);
