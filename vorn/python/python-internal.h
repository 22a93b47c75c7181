// What the units of the Python layer share: the owning reference, the
// entry guard, conversions and error translation.
#pragma once

/* The interpreter's header must come before any system header: it sets
   the feature macros the rest of the system headers are read with.  */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "vorn/defs.h"

#include <memory>
#include <optional>
#include <string>

#include "vorn/extension.h"
#include "vorn/ptid.h"
#include "vornsupport/signals.h"
#include "vornsupport/common-exceptions.h"

struct vornarch;
struct language_defn;
struct objfile;
struct value;
struct type;

/* One strong reference to a Python object.  Constructing from a pointer
   takes over a reference the caller owns.  */

template<typename T = PyObject>
class vornpy_ref
{
public:
  vornpy_ref () = default;
  vornpy_ref (std::nullptr_t) {}
  explicit vornpy_ref (T *obj) : m_obj (obj) {}
  vornpy_ref (vornpy_ref &&other) noexcept : m_obj (other.release ()) {}
  vornpy_ref (const vornpy_ref &other) : m_obj (other.m_obj)
  {
    Py_XINCREF ((PyObject *) m_obj);
  }
  ~vornpy_ref () { Py_XDECREF ((PyObject *) m_obj); }

  vornpy_ref &operator= (vornpy_ref &&other) noexcept
  {
    if (this != &other)
      reset (other.release ());
    return *this;
  }
  vornpy_ref &operator= (const vornpy_ref &other)
  {
    if (this != &other)
      {
	Py_XINCREF ((PyObject *) other.m_obj);
	reset (other.m_obj);
      }
    return *this;
  }

  /* A new holder of the borrowed OBJ.  */
  static vornpy_ref new_reference (T *obj)
  {
    Py_XINCREF ((PyObject *) obj);
    return vornpy_ref (obj);
  }

  void reset (T *obj = nullptr)
  {
    T *old = m_obj;
    m_obj = obj;
    Py_XDECREF ((PyObject *) old);
  }
  T *release ()
  {
    T *obj = m_obj;
    m_obj = nullptr;
    return obj;
  }
  T *get () const { return m_obj; }
  T *operator-> () const { return m_obj; }
  explicit operator bool () const { return m_obj != nullptr; }
  bool operator== (std::nullptr_t) const { return m_obj == nullptr; }
  bool operator!= (std::nullptr_t) const { return m_obj != nullptr; }
  bool operator== (const T *other) const { return m_obj == other; }
  bool operator!= (const T *other) const { return m_obj != other; }

private:
  T *m_obj = nullptr;
};

typedef vornpy_ref<> vornpy_object_ref;

/* A snapshot of the pending Python exception; taking it clears it.  */

class vornpy_err_fetch
{
public:
  vornpy_err_fetch ();

  /* Make the snapshot the pending exception again.  */
  void restore ();

  vorn::unique_xmalloc_ptr<char> to_string () const;
  vorn::unique_xmalloc_ptr<char> type_to_string () const;
  bool type_matches (PyObject *type) const
  {
    return PyErr_GivenExceptionMatches (m_error_type.get (), type);
  }

  PyObject *value () const { return m_error_value.get (); }

private:
  vornpy_object_ref m_error_type;
  vornpy_object_ref m_error_value;
  vornpy_object_ref m_error_traceback;
};

/* Every call from the debugger into Python runs inside one of these: it
   takes the interpreter lock, makes Python the active extension
   language and keeps the caller's pending Python error aside.  */

class vornpy_enter
{
public:
  explicit vornpy_enter (struct vornarch *arch = nullptr,
			 const language_defn *language = nullptr);
  ~vornpy_enter ();
  DISABLE_COPY_AND_ASSIGN (vornpy_enter);

  /* The architecture Python code should use.  */
  static struct vornarch *get_vornarch ();

  /* Used only at shutdown.  */
  static void finalize ();

private:
  static struct vornarch *python_vornarch;

  struct active_ext_lang_state *m_previous_active;
  PyGILState_STATE m_state;
  struct vornarch *m_vornarch;
  const language_defn *m_language;
  std::optional<vornpy_err_fetch> m_error;
};

/* Releases the interpreter lock around a long debugger operation called
   from Python.  */

class vornpy_allow_threads
{
public:
  vornpy_allow_threads ();
  ~vornpy_allow_threads ();
  DISABLE_COPY_AND_ASSIGN (vornpy_allow_threads);

private:
  PyThreadState *m_save;
};

/* Start-up state.  */
extern int vorn_python_initialized;
extern PyObject *vorn_module;
extern PyObject *vorn_python_module;
extern PyObject *vornpy_vorn_error;
extern PyObject *vornpy_vorn_memory_error;
extern PyObject *vornpy_vornerror_exc;
extern PyObject *vornpy_to_string_cst;
extern PyObject *vornpy_children_cst;
extern PyObject *vornpy_display_hint_cst;
extern PyObject *vornpy_doc_cst;
extern PyObject *vornpy_enabled_cst;
extern PyObject *vornpy_value_cst;
extern struct objfile *vornpy_current_objfile;
extern const struct extension_language_defn extension_language_python;

/* What differs between interpreter versions, kept in one place.  */
extern bool vornpy_start_interpreter (const wchar_t *progname,
				      bool ignore_environment,
				      bool dont_write_bytecode);
extern bool vornpy_install_readline_blocker ();
extern PyThreadState *vornpy_readline_thread_state ();
extern int vornpy_set_empty_path ();

/* Conversions.  All need the interpreter lock; a null or negative
   result means a Python exception is pending.  */
extern vornpy_object_ref python_string_to_unicode (PyObject *obj);
extern vorn::unique_xmalloc_ptr<char> unicode_to_target_string
  (PyObject *unicode_str);
extern vorn::unique_xmalloc_ptr<char> python_string_to_target_string
  (PyObject *obj);
extern vornpy_object_ref python_string_to_target_python_string
  (PyObject *obj);
extern vorn::unique_xmalloc_ptr<char> python_string_to_host_string
  (PyObject *obj);
extern vornpy_object_ref host_string_to_python_string (const char *s);
extern int vornpy_is_string (PyObject *obj);
extern vorn::unique_xmalloc_ptr<char> vornpy_obj_to_string (PyObject *obj);
extern int get_addr_from_python (PyObject *obj, CORE_ADDR *addr);
extern vornpy_object_ref vorn_py_object_from_longest (LONGEST l);
extern vornpy_object_ref vorn_py_object_from_ulongest (ULONGEST l);
extern int vorn_py_int_as_long (PyObject *obj, long *result);
extern PyObject *vorn_py_generic_dict (PyObject *self, void *closure);
extern int vorn_pymodule_addobject (PyObject *module, const char *name,
				    PyObject *object);

/* Errors.  */
extern void vornpy_convert_exception (const struct vorn_exception &exception);
extern void vornpy_error (const char *fmt, ...)
  ATTRIBUTE_NORETURN ATTRIBUTE_PRINTF (1, 2);
extern void vornpy_handle_exception () ATTRIBUTE_NORETURN;
extern void vornpy_print_stack ();
extern void vornpy_print_stack_or_quit ();
extern int vornpy_print_python_errors_p ();
extern vorn::unique_xmalloc_ptr<char> vornpy_fix_doc_string_indentation
  (vorn::unique_xmalloc_ptr<char> doc);
extern int vorn_PyArg_ParseTupleAndKeywords (PyObject *args, PyObject *kw,
					     const char *format,
					     const char **keywords, ...);

/* The print-stack setting, read by the error printer.  */
extern const char *vornpy_should_print_stack;
extern const char python_excp_none[];
extern const char python_excp_full[];
extern const char python_excp_message[];

/* The module's method table, made by the unit of module functions.  */
extern PyMethodDef python_VornMethods[];

/* Type and module initialisers, run in a fixed order at start-up; each
   returns a negative value on failure.  */
extern void vornpy_initialize_vorn_readline ();
extern int vornpy_initialize_auto_load ();
extern int vornpy_initialize_values ();
extern int vornpy_initialize_types ();
extern int vornpy_initialize_commands ();
extern int vornpy_initialize_frames ();
extern int vornpy_initialize_symbols ();
extern int vornpy_initialize_symtabs ();
extern int vornpy_initialize_blocks ();
extern int vornpy_initialize_linetable ();
extern int vornpy_initialize_arch ();
extern int vornpy_initialize_parameters ();
extern int vornpy_initialize_functions ();
extern int vornpy_initialize_lazy_string ();
extern int vornpy_initialize_objfile ();
extern int vornpy_initialize_pspace ();

/* Values between the debugger and Python.  */
extern PyObject *value_to_value_object (struct value *v);
extern struct value *value_object_to_value (PyObject *self);
extern struct value *convert_value_from_python (PyObject *obj);
extern PyTypeObject value_object_type;
extern void vornpy_preserve_values (const struct extension_language_defn *,
				    struct objfile *objfile,
				    htab_t copied_types);

/* Types between the debugger and Python.  */
extern PyObject *type_to_type_object (struct type *type);
extern struct type *type_object_to_type (PyObject *obj);
extern int vornpy_is_field (PyObject *obj);
extern PyObject *vornpy_lookup_type (PyObject *self, PyObject *args,
				     PyObject *kw);

/* Lazy strings.  */
extern PyObject *vornpy_create_lazy_string_object (CORE_ADDR address,
						   long length,
						   const char *encoding,
						   struct type *type);
extern int vornpy_is_lazy_string (PyObject *result);
extern void vornpy_extract_lazy_string (PyObject *string, CORE_ADDR *addr,
					struct type **str_type, long *length,
					vorn::unique_xmalloc_ptr<char> *encoding);

/* Pretty-printers.  */
struct value_print_options;
extern enum ext_lang_rc vornpy_apply_val_pretty_printer
  (const struct extension_language_defn *, struct value *value,
   struct ui_file *stream, int recurse,
   const struct value_print_options *options,
   const struct language_defn *language);
extern vorn::unique_xmalloc_ptr<char> vornpy_get_display_hint
  (PyObject *printer);
extern PyObject *apply_varobj_pretty_printer
  (PyObject *printer, struct value **replacement, struct ui_file *stream,
   const struct value_print_options *opts);
extern vornpy_object_ref vornpy_get_varobj_pretty_printer (struct value *value);
extern void vornpy_get_print_options (struct value_print_options *opts);
extern PyObject *vornpy_default_visualizer (PyObject *self, PyObject *args);
extern PyObject *vornpy_print_options (PyObject *self, PyObject *args);

/* Object files and program spaces.  */
struct program_space;
extern PyObject *objfile_to_objfile_object (struct objfile *objfile);
extern PyObject *pspace_to_pspace_object (struct program_space *pspace);
extern PyObject *objfpy_get_printers (PyObject *self, void *closure);
extern PyObject *pspy_get_printers (PyObject *self, void *closure);
extern struct objfile *objfile_object_to_objfile (PyObject *obj);
extern struct program_space *pspace_object_to_pspace (PyObject *obj);
/* The frame unwinder list of the Python object of OBJFILE (of PSPACE), a
   borrowed reference, or NULL when there is no object yet; neither makes
   the object.  */
extern PyObject *vornpy_objfile_frame_unwinders (struct objfile *objfile);
extern PyObject *vornpy_pspace_frame_unwinders (struct program_space *pspace);
extern PyObject *vornpy_progspaces (PyObject *self, PyObject *args);
extern PyObject *vornpy_lookup_objfile (PyObject *self, PyObject *args,
					PyObject *kw);

/* Commands and parameters.  */
struct cmd_list_element;
extern vorn::unique_xmalloc_ptr<char> vornpy_parse_command_name
  (const char *name, struct cmd_list_element ***base_list,
   struct cmd_list_element **start_list);
struct setting;
extern PyObject *vornpy_parameter_value (const setting &var);

/* Frames, symbols, blocks and source positions.  */
struct block;
struct symbol;
struct symtab;
struct symtab_and_line;
class frame_info_ptr;
extern PyTypeObject frame_object_type;
extern PyTypeObject symbol_object_type;
extern PyTypeObject block_object_type;
extern PyObject *frame_info_to_frame_object (frame_info_ptr frame);
extern frame_info_ptr frame_object_to_frame_info (PyObject *obj);
extern PyObject *symbol_to_symbol_object (struct symbol *sym);
extern struct symbol *symbol_object_to_symbol (PyObject *obj);
extern PyObject *block_to_block_object (const struct block *block,
					struct objfile *objfile);
extern const struct block *block_object_to_block (PyObject *obj);
extern PyObject *symtab_to_symtab_object (struct symtab *symtab);
extern struct symtab *symtab_object_to_symtab (PyObject *obj);
extern PyObject *symtab_and_line_to_sal_object (struct symtab_and_line sal);
extern struct symtab_and_line *sal_object_to_symtab_and_line (PyObject *obj);
extern PyObject *symtab_to_linetable_object (PyObject *symtab);
extern PyObject *vornarch_to_arch_object (struct vornarch *vornarch);
extern struct vornarch *arch_object_to_vornarch (PyObject *obj);
extern bool vornpy_parse_register_id (struct vornarch *vornarch,
				      PyObject *pyo_reg_id, int *reg_num);
extern PyObject *vornpy_newest_frame (PyObject *self, PyObject *args);
extern PyObject *vornpy_selected_frame (PyObject *self, PyObject *args);
extern PyObject *vornpy_frame_stop_reason_string (PyObject *self,
						  PyObject *args);
extern PyObject *vornpy_lookup_symbol (PyObject *self, PyObject *args,
				       PyObject *kw);
extern PyObject *vornpy_lookup_global_symbol (PyObject *self, PyObject *args,
					      PyObject *kw);
extern PyObject *vornpy_lookup_static_symbol (PyObject *self, PyObject *args,
					      PyObject *kw);
extern PyObject *vornpy_block_for_pc (PyObject *self, PyObject *args);
extern PyObject *vornpy_find_pc_line (PyObject *self, PyObject *args);

/* Frame filters.  */
extern enum ext_lang_bt_status vornpy_apply_frame_filter
  (const struct extension_language_defn *, frame_info_ptr frame,
   frame_filter_flags flags, enum ext_lang_frame_args args_type,
   struct ui_out *out, int frame_low, int frame_high);

/* Event registries and events.  */
struct bpstat;
struct inferior;
struct thread_info;
struct breakpoint;
struct eventregistry_object
{
  PyObject_HEAD
  /* The connected callables, in the order they were connected.  */
  PyObject *callbacks;
};

struct event_object
{
  PyObject_HEAD
  /* Every attribute of the event.  */
  PyObject *dict;
};

struct events_object
{
  eventregistry_object *stop;
  eventregistry_object *cont;
  eventregistry_object *exited;
  eventregistry_object *new_objfile;
  eventregistry_object *free_objfile;
  eventregistry_object *clear_objfiles;
  eventregistry_object *new_inferior;
  eventregistry_object *inferior_deleted;
  eventregistry_object *new_thread;
  eventregistry_object *inferior_call;
  eventregistry_object *memory_changed;
  eventregistry_object *register_changed;
  eventregistry_object *breakpoint_created;
  eventregistry_object *breakpoint_deleted;
  eventregistry_object *breakpoint_modified;
  eventregistry_object *before_prompt;
  eventregistry_object *vorn_exiting;
  eventregistry_object *connection_removed;
  PyObject *module;
};

extern events_object vorn_py_events;

enum inferior_call_kind
{
  INFERIOR_CALL_PRE,
  INFERIOR_CALL_POST,
};

extern PyTypeObject event_object_type;
extern PyTypeObject new_thread_event_object_type;
extern PyTypeObject new_inferior_event_object_type;
extern PyTypeObject inferior_deleted_event_object_type;
extern PyTypeObject vorn_exiting_event_object_type;
extern PyTypeObject connection_event_object_type;

extern PyObject *vornpy_events_mod_func ();
extern int vornpy_initialize_eventregistry ();
extern int vornpy_initialize_event ();
extern int vornpy_initialize_event_generic (PyTypeObject *type,
					    const char *name);
extern int vornpy_initialize_event_types ();
extern vornpy_object_ref create_event_object (PyTypeObject *py_type);
extern vornpy_object_ref create_thread_event_object (PyTypeObject *py_type,
						     PyObject *thread);
extern vornpy_object_ref py_get_event_thread (ptid_t ptid);
extern int evpy_add_attribute (PyObject *event, const char *name,
			       PyObject *attr);
extern bool evregpy_no_listeners_p (eventregistry_object *registry);
extern int evpy_emit_event (PyObject *event, eventregistry_object *registry);
extern int emit_stop_event (struct bpstat *bs, enum vorn_signal stop_signal);
extern int emit_continue_event (ptid_t ptid);
extern int emit_exited_event (const LONGEST *exit_code, struct inferior *inf);
extern int emit_new_objfile_event (struct objfile *objfile);
extern int emit_free_objfile_event (struct objfile *objfile);
extern int emit_clear_objfiles_event ();
extern int emit_inferior_call_event (inferior_call_kind flag, ptid_t thread,
				     CORE_ADDR addr);
extern int emit_memory_changed_event (CORE_ADDR addr, ssize_t len);
extern int emit_register_changed_event (frame_info_ptr frame, int regnum);

/* Inferiors and threads.  */
struct inferior_object;
struct thread_object
{
  PyObject_HEAD
  /* The thread, null once it has exited or been deleted.  */
  struct thread_info *thread;
  /* The vorn.Inferior of its inferior, held for the object's life.  */
  PyObject *inf_obj;
};

extern PyTypeObject thread_object_type;
extern PyObject *inferior_to_inferior_object (struct inferior *inf);
extern PyObject *thread_to_thread_object (struct thread_info *thr);
extern vornpy_ref<thread_object> create_thread_object
  (struct thread_info *tp);
extern vornpy_object_ref vornpy_create_ptid_object (ptid_t ptid);
extern PyObject *vornpy_buffer_to_membuf
  (vorn::unique_xmalloc_ptr<vorn_byte> buffer, CORE_ADDR address,
   ULONGEST length);
extern PyObject *vornpy_inferiors (PyObject *self, PyObject *args);
extern PyObject *vornpy_selected_inferior (PyObject *self, PyObject *args);
extern PyObject *vornpy_selected_thread (PyObject *self, PyObject *args);
extern int vornpy_initialize_thread ();
extern int vornpy_initialize_inferior ();
extern int vornpy_initialize_membuf ();

/* A buffer view taken with PyObject_GetBuffer, released on every path.  */
struct Py_buffer_deleter
{
  void operator() (Py_buffer *b) const { PyBuffer_Release (b); }
};
typedef std::unique_ptr<Py_buffer, Py_buffer_deleter> Py_buffer_up;

/* Target connections.  */
class process_stratum_target;
extern vornpy_object_ref target_to_connection_object
  (process_stratum_target *target);
extern PyObject *vornpy_connections (PyObject *self, PyObject *args);
extern int vornpy_initialize_connection ();

/* Breakpoints.  */
struct vornpy_breakpoint_object
{
  PyObject_HEAD

  /* The breakpoint's number, kept after it is deleted; -1 while a
     creation is under way.  */
  int number;

  /* The breakpoint, null while the object is not bound.  */
  struct breakpoint *bp;

  /* 1 for a vorn.FinishBreakpoint.  */
  int is_finish_bp;

  /* The instance's attributes, so that a stop method can be given to a
     vorn.Breakpoint itself.  */
  PyObject *dict;
};

/* The name of the method that makes a breakpoint conditional.  */
#define stop_func "stop"

extern PyTypeObject breakpoint_object_type;
extern vornpy_breakpoint_object *bppy_pending_object;
extern bool vornpy_breakpoint_init_breakpoint_type ();
extern int vornpy_initialize_breakpoints ();
extern int vornpy_initialize_breakpoint_locations ();
extern int vornpy_initialize_finishbreakpoints ();
extern PyObject *vornpy_breakpoints (PyObject *self, PyObject *args);
extern int vornpy_breakpoint_has_cond
  (const struct extension_language_defn *extlang, struct breakpoint *b);
extern enum ext_lang_bp_stop vornpy_breakpoint_cond_says_stop
  (const struct extension_language_defn *extlang, struct breakpoint *b);
extern void bpfinishpy_pre_stop_hook (vornpy_breakpoint_object *bp_obj);
extern void bpfinishpy_post_stop_hook (vornpy_breakpoint_object *bp_obj);

/* Unwinders.  */
extern int vornpy_initialize_unwind ();

/* Xmethods.  */
extern int vornpy_initialize_xmethods ();
extern enum ext_lang_rc vornpy_get_matching_xmethod_workers
  (const struct extension_language_defn *extlang, struct type *obj_type,
   const char *method_name, std::vector<xmethod_worker_up> *dm_vec);

/* The value history and convenience variables.  */
extern PyObject *vornpy_history (PyObject *self, PyObject *args);
extern PyObject *vornpy_add_history (PyObject *self, PyObject *args);
extern PyObject *vornpy_history_count (PyObject *self, PyObject *args);
extern PyObject *vornpy_convenience_variable (PyObject *self, PyObject *args);
extern PyObject *vornpy_set_convenience_variable (PyObject *self,
						  PyObject *args);

extern PyObject *vornpy_lookup_static_symbols (PyObject *self, PyObject *args,
					       PyObject *kw);
extern PyObject *vornpy_all_architecture_names (PyObject *self,
						PyObject *args);
extern PyTypeObject pspace_object_type;

/* MI commands.  */
extern int vornpy_initialize_micommands ();
extern void vornpy_finalize_micommands ();

/* Register descriptors and groups.  */
extern bool vornpy_is_architecture (PyObject *obj);
extern PyObject *vornpy_new_register_descriptor_iterator
  (struct vornarch *vornarch, const char *group_name);
extern PyObject *vornpy_new_reggroup_iterator (struct vornarch *vornarch);
/* Whether OBJ is a RegisterDescriptor; *REG_NUM its number, or -1 when
   it belongs to another architecture than VORNARCH.  */
extern bool vornpy_register_descriptor_regnum (PyObject *obj,
					       struct vornarch *vornarch,
					       int *reg_num);
extern int vornpy_initialize_registers ();

/* The print options of the printing under way, or null for the user's.  */
extern const struct value_print_options *vornpy_current_print_options;

/* Pretty-printed children of variable objects.  */
struct varobj;
struct varobj_iter;
extern std::unique_ptr<varobj_iter> py_varobj_get_iterator
  (struct varobj *var, PyObject *printer,
   const value_print_options *opts);

/* Enter Python for variable object VAR: its root's architecture and
   language.  */
class vornpy_enter_varobj : public vornpy_enter
{
public:
  explicit vornpy_enter_varobj (const struct varobj *var);
};

/* Disassemblers.  */
struct disassemble_info;
extern int vornpy_initialize_disasm ();
extern std::optional<int> vornpy_print_insn (struct vornarch *vornarch,
					     CORE_ADDR address,
					     struct disassemble_info *info);

/* TUI windows.  */
extern int vornpy_initialize_tui ();
extern PyObject *vornpy_register_tui_window (PyObject *self, PyObject *args,
					     PyObject *kw);
