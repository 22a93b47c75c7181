// Extension languages: one dispatch table through which the debugger
// reaches its scripting languages, asking them in a fixed order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vorn/defs.h"

// Connects the debugger to its scripting languages. An extension_language_defn record describes a
// language and points to two tables of functions, one for running script files and one for hooks;
// either pointer may be null, and the dispatchers test for that. Many dispatchers stop at the
// first language that gives an answer, while others, such as preserve_ext_lang_values, ask each
// language that has the hook. The interrupt functions share the active language and a
// pending-interrupt flag, so switches of language must be undone in reverse order.
struct breakpoint;
struct command_line;
struct objfile;
struct type;
struct value;
struct ui_file;
class ui_out;
struct language_defn;
struct value_print_options;
struct vornarch;
struct disassemble_info;
class frame_info_ptr;
typedef struct htab *htab_t;
struct extension_language_defn;
struct ext_lang_type_printers;

enum extension_language
{
  // Has no record: get_ext_lang_defn asserts that it is not given this value.
  EXT_LANG_NONE,
  EXT_LANG_VORN,
  EXT_LANG_PYTHON,
  EXT_LANG_GUILE
};

// For the printing hooks, OK ends the search with a result, ERROR ends it without one, and NOP
// passes the request to the next language.
enum ext_lang_rc
{
  EXT_LANG_RC_OK,
  EXT_LANG_RC_NOP,
  EXT_LANG_RC_ERROR
};

enum ext_lang_bt_status
{
  EXT_LANG_BT_ERROR = -1,
  EXT_LANG_BT_OK = 1,
  // The one status that lets the search go on; an error from one language is returned at once.
  EXT_LANG_BT_NO_FILTERS = 2,
};

/* What a frame filter is asked to print.  */
enum frame_filter_flag
{
  PRINT_LEVEL = 1 << 0,
  PRINT_FRAME_INFO = 1 << 1,
  PRINT_ARGS = 1 << 2,
  PRINT_LOCALS = 1 << 3,
  PRINT_MORE_FRAMES = 1 << 4,
  PRINT_HIDE = 1 << 5,
};

// A plain int, because combining enumerators with | yields an int: PRINT_LEVEL | PRINT_ARGS is 5.
typedef int frame_filter_flags;

enum ext_lang_frame_args
{
  NO_VALUES,
  MI_PRINT_ALL_VALUES,
  MI_PRINT_SIMPLE_VALUES,
  CLI_SCALAR_VALUES,
  CLI_ALL_VALUES,
  CLI_PRESENCE
};

// UNSET means the language has no opinion. NO outweighs YES whatever the order, and if all answers
// are UNSET the breakpoint stops.
enum ext_lang_bp_stop
{
  EXT_LANG_BP_STOP_UNSET,
  EXT_LANG_BP_STOP_NO,
  EXT_LANG_BP_STOP_YES
};

typedef void script_sourcer_func (const struct extension_language_defn *,
				  FILE *stream, const char *filename);
typedef void objfile_script_sourcer_func
  (const struct extension_language_defn *, struct objfile *, FILE *stream,
   const char *filename);
typedef void objfile_script_executor_func
  (const struct extension_language_defn *, struct objfile *,
   const char *name, const char *script);

struct extension_language_script_ops
{
  // Required, like objfile_script_sourcer and auto_load_enabled, once a language has this table;
  // the accessors assert it.
  script_sourcer_func *script_sourcer;
  objfile_script_sourcer_func *objfile_script_sourcer;
  // May be null, as it is for the command language; callers of ext_lang_objfile_script_executor
  // must check.
  objfile_script_executor_func *objfile_script_executor;
  bool (*auto_load_enabled) (const struct extension_language_defn *);
};

/* One candidate implementation of a C++ method, supplied by an extension
   language.  */
struct xmethod_worker
{
  explicit xmethod_worker (const extension_language_defn *extlang)
    : m_extlang (extlang)
  {
  }
  // Virtual because xmethod_worker_up deletes workers through this base type.
  virtual ~xmethod_worker () = default;

  virtual value *invoke (value *obj, std::vector<value *> args) = 0;

  // The public getters call the private virtual ones and turn EXT_LANG_RC_ERROR into an error
  // naming the language.
  std::vector<type *> get_arg_types ();
  type *get_result_type (value *object, std::vector<value *> args);

private:
  virtual ext_lang_rc do_get_arg_types (std::vector<type *> *type_args) = 0;
  // Unless it returns EXT_LANG_RC_ERROR, an implementation must set *RESULT_TYPE_PTR:
  // get_result_type passes an uninitialized pointer and returns what it finds there.
  virtual ext_lang_rc do_get_result_type (value *obj,
					  std::vector<value *> args,
					  type **result_type_ptr) = 0;

protected:
  // Not owned, so the record must outlive the worker.
  const extension_language_defn *m_extlang;
};

typedef std::unique_ptr<xmethod_worker> xmethod_worker_up;

// A null hook means the language lacks that feature and is passed over, except that initialized is
// required.
struct extension_language_ops
{
  // Runs with the default SIGINT action in place; the previous one is put back afterwards, even if
  // this throws.
  void (*initialize) (const struct extension_language_defn *);
  int (*initialized) (const struct extension_language_defn *);
  // If null, a matching script block raises the "not supported" error.
  void (*eval_from_control_command) (const struct extension_language_defn *,
				     struct command_line *cmd);
  // Called from the ext_lang_type_printers constructor; free_type_printers is its counterpart in
  // the destructor.
  void (*start_type_printers) (const struct extension_language_defn *,
			       struct ext_lang_type_printers *);
  // On EXT_LANG_RC_OK, *PRETTIED_TYPE must be non-null, which the caller asserts.
  enum ext_lang_rc (*apply_type_printers)
    (const struct extension_language_defn *,
     const struct ext_lang_type_printers *, struct type *,
     char **prettied_type);
  void (*free_type_printers) (const struct extension_language_defn *,
			      struct ext_lang_type_printers *);
  enum ext_lang_rc (*apply_val_pretty_printer)
    (const struct extension_language_defn *, struct value *val,
     struct ui_file *stream, int recurse,
     const struct value_print_options *options,
     const struct language_defn *language);
  enum ext_lang_bt_status (*apply_frame_filter)
    (const struct extension_language_defn *, frame_info_ptr frame,
     int flags, enum ext_lang_frame_args args_type, struct ui_out *out,
     int frame_low, int frame_high);
  void (*preserve_values) (const struct extension_language_defn *,
			   struct objfile *objfile, htab_t copied_types);
  int (*breakpoint_has_cond) (const struct extension_language_defn *,
			      struct breakpoint *);
  enum ext_lang_bp_stop (*breakpoint_cond_says_stop)
    (const struct extension_language_defn *, struct breakpoint *);
  void (*set_quit_flag) (const struct extension_language_defn *);
  // Expected to clear the flag it reports, since a language switch moves a pending interrupt by
  // checking and then setting it again. Having this hook also makes set_active_ext_lang install
  // the debugger's SIGINT handler when the terminal is ours.
  int (*check_quit_flag) (const struct extension_language_defn *);
  enum ext_lang_rc (*before_prompt) (const struct extension_language_defn *,
				     const char *current_vorn_prompt);
  // The languages share one vector, so add to DM_VEC and keep what is already there.
  enum ext_lang_rc (*get_matching_xmethod_workers)
    (const struct extension_language_defn *extlang, struct type *obj_type,
     const char *method_name, std::vector<xmethod_worker_up> *dm_vec);
  std::optional<std::string> (*colorize) (const std::string &name,
					  const std::string &contents);
  std::optional<std::string> (*colorize_disasm) (const std::string &content,
						 vornarch *arch);
  // Any length ends the search, even 0; only an empty optional passes the instruction on.
  std::optional<int> (*print_insn) (struct vornarch *arch, CORE_ADDR address,
				    struct disassemble_info *info);
};

struct extension_language_defn
{
  enum extension_language language;
  const char *name;
  const char *capitalized_name;
  // Includes the dot. A file name must be longer than the suffix, so "a.py" matches ".py" but a
  // file named just ".py" does not.
  const char *suffix;
  const char *auto_load_suffix;
  /* The control type of the language's block in command scripts.  */
  int cli_control_type;
  // Null when the language is not built in; ext_lang_present_p tests just this.
  const struct extension_language_script_ops *script_ops;
  const struct extension_language_ops *ops;
};

/* One printing's type-printer state.  */
struct ext_lang_type_printers
{
  ext_lang_type_printers ();
  ~ext_lang_type_printers ();
  // A copy would make two destructors release the same state.
  DISABLE_COPY_AND_ASSIGN (ext_lang_type_printers);

  void *py_type_printers;
};

/* The active language's state, saved while another one runs.  */
struct active_ext_lang_state;

extern const struct extension_language_defn extension_language_vorn;

extern const struct extension_language_defn *get_ext_lang_defn
  (enum extension_language lang);
// Returns null when no suffix matches, unlike get_ext_lang_defn, which raises an internal error
// for an unknown language.
extern const struct extension_language_defn *get_ext_lang_of_file
  (const char *file);
extern int ext_lang_present_p (const struct extension_language_defn *);
extern int ext_lang_initialized_p (const struct extension_language_defn *);
extern void throw_ext_lang_unsupported
  (const struct extension_language_defn *) ATTRIBUTE_NORETURN;
extern const char *ext_lang_name (const struct extension_language_defn *);
extern const char *ext_lang_capitalized_name
  (const struct extension_language_defn *);
extern const char *ext_lang_suffix (const struct extension_language_defn *);
extern const char *ext_lang_auto_load_suffix
  (const struct extension_language_defn *);
extern script_sourcer_func *ext_lang_script_sourcer
  (const struct extension_language_defn *);
extern objfile_script_sourcer_func *ext_lang_objfile_script_sourcer
  (const struct extension_language_defn *);
extern objfile_script_executor_func *ext_lang_objfile_script_executor
  (const struct extension_language_defn *);
extern bool ext_lang_auto_load_enabled
  (const struct extension_language_defn *);

extern void ext_lang_initialization ();
extern void eval_ext_lang_from_control_command (struct command_line *cmd);
// Tries the command language first, then Python; Guile is not asked.
extern void auto_load_ext_lang_scripts_for_objfile (struct objfile *);

extern char *apply_ext_lang_type_printers (struct ext_lang_type_printers *,
					   struct type *);
extern bool apply_ext_lang_val_pretty_printer
  (struct value *value, struct ui_file *stream, int recurse,
   const struct value_print_options *options,
   const struct language_defn *language);
extern enum ext_lang_bt_status apply_ext_lang_frame_filter
  (frame_info_ptr frame, int flags, enum ext_lang_frame_args args_type,
   struct ui_out *out, int frame_low, int frame_high);
extern void preserve_ext_lang_values (struct objfile *, htab_t copied_types);
extern const struct extension_language_defn *get_breakpoint_cond_ext_lang
  (struct breakpoint *b, enum extension_language skip_lang);
extern bool breakpoint_ext_lang_cond_says_stop (struct breakpoint *);
extern void get_matching_xmethod_workers
  (struct type *type, const char *method_name,
   std::vector<xmethod_worker_up> *workers);
extern std::optional<std::string> ext_lang_colorize
  (const std::string &filename, const std::string &contents);
extern std::optional<std::string> ext_lang_colorize_disasm
  (const std::string &content, vornarch *arch);
extern std::optional<int> ext_lang_print_insn
  (struct vornarch *arch, CORE_ADDR address, struct disassemble_info *info);

/* Interrupts.  */
extern void set_quit_flag ();
// Asks every language that has the hook, without stopping at the first hit, and clears the
// debugger's own flag, so a second call does not report that interrupt again.
extern int check_quit_flag ();
extern const struct extension_language_defn *get_active_ext_lang ();
// The result is heap-allocated; pass it once to restore_active_ext_lang, which frees it.
extern struct active_ext_lang_state *set_active_ext_lang
  (const struct extension_language_defn *);
extern void restore_active_ext_lang (struct active_ext_lang_state *previous);
