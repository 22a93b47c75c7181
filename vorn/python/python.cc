// The embedded Python interpreter as an extension language: its start-up
// and shutdown, the entry guard, the python commands and script files.

#include "vorn/python/python-internal.h"
#include "vorn/python/py-instruction.h"
#include "vorn/python/py-record.h"

#include <locale.h>
#include <signal.h>

#include "vorn/arch-utils.h"
#include "vorn/auto-load.h"
#include "vorn/bt-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-script.h"
#include "vorn/command.h"
#include "vorn/dcache.h"
#include "vorn/event-top.h"
#include "vorn/language.h"
#include "vorn/main.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/version.h"
#include "vornsupport/scoped_restore.h"

/* Start-up state; the objects are strong references kept until the
   interpreter is finalised.  */

int vorn_python_initialized;
PyObject *vorn_module;
PyObject *vorn_python_module;
PyObject *vornpy_vorn_error;
PyObject *vornpy_vorn_memory_error;
PyObject *vornpy_vornerror_exc;
PyObject *vornpy_to_string_cst;
PyObject *vornpy_children_cst;
PyObject *vornpy_display_hint_cst;
PyObject *vornpy_doc_cst;
PyObject *vornpy_enabled_cst;
PyObject *vornpy_value_cst;
struct objfile *vornpy_current_objfile;

/* The interpreter keeps this pointer for the life of the process.  */
static wchar_t *progname_copy;

/* The settings.  */

const char python_excp_none[] = "none";
const char python_excp_full[] = "full";
const char python_excp_message[] = "message";

static const char *const python_excp_enums[] =
{
  python_excp_none,
  python_excp_full,
  python_excp_message,
  nullptr
};

const char *vornpy_should_print_stack = python_excp_message;

static bool python_ignore_environment = false;
static enum auto_boolean python_dont_write_bytecode = AUTO_BOOLEAN_AUTO;

static bool auto_load_python_scripts = true;

/* The hooks; those of other units are declared there.  */

static void vornpy_initialize (const struct extension_language_defn *);
static int vornpy_initialized (const struct extension_language_defn *);
static void vornpy_eval_from_control_command
  (const struct extension_language_defn *, struct command_line *cmd);
static void vornpy_start_type_printers (const struct extension_language_defn *,
					struct ext_lang_type_printers *);
static enum ext_lang_rc vornpy_apply_type_printers
  (const struct extension_language_defn *,
   const struct ext_lang_type_printers *, struct type *, char **);
static void vornpy_free_type_printers (const struct extension_language_defn *,
				       struct ext_lang_type_printers *);
static void vornpy_set_quit_flag (const struct extension_language_defn *);
/* An interrupt was given to the interpreter and may not be seen yet.  Set
   from signal handlers.  */
static volatile sig_atomic_t vornpy_interrupt_sent;
static int vornpy_check_quit_flag (const struct extension_language_defn *);
static enum ext_lang_rc vornpy_before_prompt_hook
  (const struct extension_language_defn *, const char *current_vorn_prompt);
static std::optional<std::string> vornpy_colorize
  (const std::string &filename, const std::string &contents);
static std::optional<std::string> vornpy_colorize_disasm
  (const std::string &content, vornarch *arch);

static void vornpy_source_script (const struct extension_language_defn *,
				  FILE *file, const char *filename);
static void vornpy_source_objfile_script
  (const struct extension_language_defn *, struct objfile *, FILE *file,
   const char *filename);
static void vornpy_execute_objfile_script
  (const struct extension_language_defn *, struct objfile *,
   const char *name, const char *script);
static bool vornpy_auto_load_enabled (const struct extension_language_defn *);

static const struct extension_language_script_ops python_extension_script_ops =
{
  vornpy_source_script,
  vornpy_source_objfile_script,
  vornpy_execute_objfile_script,
  vornpy_auto_load_enabled
};

static const struct extension_language_ops python_extension_ops =
{
  vornpy_initialize,
  vornpy_initialized,
  vornpy_eval_from_control_command,
  vornpy_start_type_printers,
  vornpy_apply_type_printers,
  vornpy_free_type_printers,
  vornpy_apply_val_pretty_printer,
  vornpy_apply_frame_filter,
  vornpy_preserve_values,
  vornpy_breakpoint_has_cond,
  vornpy_breakpoint_cond_says_stop,
  vornpy_set_quit_flag,
  vornpy_check_quit_flag,
  vornpy_before_prompt_hook,
  vornpy_get_matching_xmethod_workers,
  vornpy_colorize,
  vornpy_colorize_disasm,
  vornpy_print_insn,
};

const struct extension_language_defn extension_language_python =
{
  EXT_LANG_PYTHON,
  "python",
  "Python",
  ".py",
  "-vorn.py",
  python_control,
  &python_extension_script_ops,
  &python_extension_ops
};

/* Entering and leaving Python.  */

struct vornarch *vornpy_enter::python_vornarch;

vornpy_enter::vornpy_enter (struct vornarch *arch,
			    const language_defn *language)
  : m_vornarch (python_vornarch),
    m_language (language == nullptr ? nullptr : current_language)
{
  /* We should not ever enter Python unless initialized.  */
  if (!vorn_python_initialized)
    error (_("Python not initialized"));

  /* Code of the scripting layer may change anything an evaluation sees,
     and answer differently each time.  */
  state_epoch_bump ();

  m_previous_active = set_active_ext_lang (&extension_language_python);

  m_state = PyGILState_Ensure ();

  python_vornarch = arch;
  if (language != nullptr)
    set_language (language->la_language);

  /* Save it and ensure ! PyErr_Occurred () afterwards.  */
  m_error.emplace ();
}

vornpy_enter::~vornpy_enter ()
{
  /* Leftover Python error is forbidden by Python Exception Handling.  */
  if (PyErr_Occurred ())
    {
      /* This order is similar to the one calling error afterwards. */
      vornpy_print_stack ();
      warning (_("internal error: Unhandled Python exception"));
    }

  m_error->restore ();

  python_vornarch = m_vornarch;
  if (m_language != nullptr)
    set_language (m_language->la_language);

  restore_active_ext_lang (m_previous_active);
  PyGILState_Release (m_state);
}

struct vornarch *
vornpy_enter::get_vornarch ()
{
  if (python_vornarch != nullptr)
    return python_vornarch;
  return get_current_arch ();
}

void
vornpy_enter::finalize ()
{
  python_vornarch = target_vornarch ();
}

vornpy_allow_threads::vornpy_allow_threads ()
  : m_save (PyEval_SaveThread ())
{
  vorn_assert (m_save != nullptr);
}

vornpy_allow_threads::~vornpy_allow_threads ()
{
  PyEval_RestoreThread (m_save);
}

/* Ctrl-C.  */

static void
vornpy_set_quit_flag (const struct extension_language_defn *extlang)
{
  PyErr_SetInterrupt ();
  vornpy_interrupt_sent = 1;
}

static int
vornpy_check_quit_flag (const struct extension_language_defn *extlang)
{
  /* Quit checks run many times per step and per instruction listed:
     only an interrupt sent above can be pending, so the lock is taken
     only then.  Cleared first, so that one sent meanwhile is seen by
     the next check.  */
  if (!vorn_python_initialized || !vornpy_interrupt_sent)
    return 0;
  vornpy_interrupt_sent = 0;

  PyGILState_STATE state = PyGILState_Ensure ();
  int result = PyOS_InterruptOccurred ();
  PyGILState_Release (state);
  return result;
}

/* Running Python text.  */

/* Run COMMAND in __main__, the interpreter printing any exception; a
   failure becomes a debugger error.  */

static void
python_run_simple_string (const char *command)
{
  if (PyRun_SimpleString (command) != 0)
    error (_("Error while executing Python code."));
}

/* Run FILE, named FILENAME.  Whether it raised is returned, the
   interpreter having printed the exception.  */

static bool
python_run_simple_file (FILE *file, const char *filename)
{
  /* The interpreter reads the file through its own stream so that the
     name in tracebacks is the one given.  */
  vornpy_object_ref name (PyUnicode_DecodeFSDefault (filename));
  if (name == nullptr)
    {
      vornpy_print_stack ();
      return false;
    }

  PyObject *main_mod = PyImport_AddModule ("__main__");
  if (main_mod == nullptr)
    {
      vornpy_print_stack ();
      return false;
    }
  PyObject *globals = PyModule_GetDict (main_mod);
  bool set_file = PyDict_GetItemString (globals, "__file__") == nullptr;
  if (set_file && PyDict_SetItemString (globals, "__file__", name.get ()) < 0)
    {
      vornpy_print_stack ();
      return false;
    }

  vornpy_object_ref result
    (PyRun_FileExFlags (file, filename, Py_file_input, globals, globals, 0,
			nullptr));
  bool ok = result != nullptr;
  if (!ok)
    PyErr_Print ();

  if (set_file && PyDict_DelItemString (globals, "__file__") < 0)
    PyErr_Clear ();
  return ok;
}

static std::string
compute_python_string (struct command_line *l)
{
  std::string script;

  for (struct command_line *iter = l; iter; iter = iter->next)
    {
      script += iter->line;
      script += '\n';
    }
  return script;
}

static void
vornpy_eval_from_control_command (const struct extension_language_defn *extlang,
				  struct command_line *cmd)
{
  if (cmd->body_list_1 != nullptr)
    error (_("Invalid \"python\" block structure."));

  vornpy_enter enter_py;

  std::string script = compute_python_string (cmd->body_list_0.get ());
  python_run_simple_string (script.c_str ());
}

static void
python_command (const char *arg, int from_tty)
{
  vornpy_enter enter_py;

  scoped_restore save_async = make_scoped_restore (&current_ui->async, 0);

  arg = skip_spaces (arg);
  if (arg && *arg)
    python_run_simple_string (arg);
  else
    {
      counted_command_line l = get_command_line (python_control, "");

      execute_control_command_untraced (l.get ());
    }
}

static void
python_interactive_command (const char *arg, int from_tty)
{
  struct ui *ui = current_ui;
  int err;

  scoped_restore save_async = make_scoped_restore (&current_ui->async, 0);

  arg = skip_spaces (arg);

  vornpy_enter enter_py;

  if (arg && *arg)
    {
      std::string script = std::string (arg) + "\n";
      err = 1;
      PyObject *main_mod = PyImport_AddModule ("__main__");
      if (main_mod != nullptr)
	{
	  PyObject *globals = PyModule_GetDict (main_mod);
	  if (globals != nullptr)
	    {
	      vornpy_object_ref result
		(PyRun_StringFlags (script.c_str (), Py_single_input, globals,
				    globals, nullptr));
	      err = result == nullptr;
	    }
	}
    }
  else
    {
      err = PyRun_InteractiveLoop (ui->instream, "<stdin>");
      dont_repeat ();
    }

  if (err)
    {
      vornpy_print_stack ();
      error (_("Error while executing Python code."));
    }
}

/* Script files.  */

static void
vornpy_source_script (const struct extension_language_defn *extlang,
		      FILE *file, const char *filename)
{
  vornpy_enter enter_py;

  /* A script that raises is a failed command, so that a batch run that
     sources it reports the failure.  */
  if (!python_run_simple_file (file, filename))
    error (_("Error while executing Python code."));
}

static void
vornpy_source_objfile_script (const struct extension_language_defn *extlang,
			      struct objfile *objfile, FILE *file,
			      const char *filename)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py (objfile->arch ());
  scoped_restore restire_current_objfile
    = make_scoped_restore (&vornpy_current_objfile, objfile);

  python_run_simple_file (file, filename);
}

static void
vornpy_execute_objfile_script (const struct extension_language_defn *extlang,
			       struct objfile *objfile, const char *name,
			       const char *script)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py (objfile->arch ());
  scoped_restore restire_current_objfile
    = make_scoped_restore (&vornpy_current_objfile, objfile);

  PyRun_SimpleString (script);
}

static bool
vornpy_auto_load_enabled (const struct extension_language_defn *extlang)
{
  return auto_load_python_scripts;
}

static void
show_auto_load_python_scripts (struct ui_file *file, int from_tty,
			       struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Auto-loading of Python scripts is %s.\n"), value);
}

static void
info_auto_load_python_scripts (const char *pattern, int from_tty)
{
  auto_load_info_scripts (pattern, from_tty, &extension_language_python);
}

int
vornpy_initialize_auto_load ()
{
  add_setshow_boolean_cmd ("python-scripts", class_support,
			   &auto_load_python_scripts, _("\
Set the debugger's behaviour regarding auto-loaded Python scripts."), _("\
Show the debugger's behaviour regarding auto-loaded Python scripts."), _("\
If enabled, auto-loaded Python scripts are loaded when the debugger reads\n\
an executable or shared library.\n\
This options has security implications for untrusted inferiors."),
			   nullptr, show_auto_load_python_scripts,
			   auto_load_set_cmdlist_get (),
			   auto_load_show_cmdlist_get ());

  set_show_commands auto_load_scripts_cmds
    = add_setshow_boolean_cmd ("auto-load-scripts", class_support,
			       &auto_load_python_scripts, _("\
Set the debugger's behaviour regarding auto-loaded Python scripts, "
								 "deprecated."),
			       _("\
Show the debugger's behaviour regarding auto-loaded Python scripts, "
								 "deprecated."),
			       nullptr, nullptr, show_auto_load_python_scripts,
			       &setlist, &showlist);
  deprecate_cmd (auto_load_scripts_cmds.set, "set auto-load python-scripts");
  deprecate_cmd (auto_load_scripts_cmds.show, "show auto-load python-scripts");

  add_cmd ("python-scripts", class_info, info_auto_load_python_scripts,
	   _("Print the list of automatically loaded Python scripts.\n\
Usage: info auto-load python-scripts [REGEXP]"),
	   auto_load_info_cmdlist_get ());

  cmd_list_element *info_auto_load_scripts_cmd
    = add_info ("auto-load-scripts", info_auto_load_python_scripts, _("\
Print the list of automatically loaded Python scripts, deprecated."));
  deprecate_cmd (info_auto_load_scripts_cmd, "info auto-load python-scripts");

  return 0;
}

/* The interpreter's interactive lines come through the debugger's own
   line reader.  */

static char *
vornpy_readline_wrapper (FILE *sys_stdin, FILE *sys_stdout,
			 const char *prompt)
{
  std::string buffer;
  const char *p;

  try
    {
      p = command_line_input (buffer, prompt, "python");
    }
  catch (const vorn_exception &except)
    {
      /* Detect user interrupt (Ctrl-C).  */
      if (except.reason == RETURN_QUIT)
	return NULL;

      /* This readline callback is called without the GIL held.  */
      PyEval_RestoreThread (vornpy_readline_thread_state ());
      vornpy_convert_exception (except);
      PyEval_SaveThread ();
      return NULL;
    }

  /* Detect EOF (Ctrl-D).  */
  if (p == nullptr)
    {
      char *q = (char *) PyMem_RawMalloc (1);
      if (q != nullptr)
	q[0] = '\0';
      return q;
    }

  size_t n = strlen (p);
  char *q = (char *) PyMem_RawMalloc (n + 2);
  if (q != nullptr)
    {
      memcpy (q, p, n);
      q[n] = '\n';
      q[n + 1] = '\0';
    }
  return q;
}

void
vornpy_initialize_vorn_readline ()
{
  if (vornpy_install_readline_blocker ())
    PyOS_ReadlineFunctionPointer = vornpy_readline_wrapper;
}

/* Hooks that live in the package.  */

static enum ext_lang_rc
vornpy_before_prompt_hook (const struct extension_language_defn *extlang,
			   const char *current_vorn_prompt)
{
  if (!vorn_python_initialized)
    return EXT_LANG_RC_NOP;

  vornpy_enter enter_py;

  if (!evregpy_no_listeners_p (vorn_py_events.before_prompt)
      && evpy_emit_event (nullptr, vorn_py_events.before_prompt) < 0)
    return EXT_LANG_RC_ERROR;

  if (vorn_python_module != nullptr
      && PyObject_HasAttrString (vorn_python_module, "prompt_hook"))
    {
      vornpy_object_ref hook (PyObject_GetAttrString (vorn_python_module,
						      "prompt_hook"));
      if (hook == nullptr)
	{
	  vornpy_print_stack ();
	  return EXT_LANG_RC_ERROR;
	}

      if (PyCallable_Check (hook.get ()))
	{
	  vornpy_object_ref current_prompt
	    (PyUnicode_FromString (current_vorn_prompt));
	  if (current_prompt == nullptr)
	    {
	      vornpy_print_stack ();
	      return EXT_LANG_RC_ERROR;
	    }

	  vornpy_object_ref result
	    (PyObject_CallFunctionObjArgs (hook.get (), current_prompt.get (),
					   NULL));
	  if (result == nullptr)
	    {
	      vornpy_print_stack ();
	      return EXT_LANG_RC_ERROR;
	    }

	  /* Return type should be None, or a String.  If it is None,
	     fall through, we will not set a prompt.  If it is a string,
	     set PROMPT.  Anything else, set an exception.  */
	  if (result != Py_None && !PyUnicode_Check (result.get ()))
	    {
	      PyErr_Format (PyExc_RuntimeError,
			    _("Return from prompt_hook must " \
			      "be either a Python string, or None"));
	      vornpy_print_stack ();
	      return EXT_LANG_RC_ERROR;
	    }

	  if (result != Py_None)
	    {
	      vorn::unique_xmalloc_ptr<char>
		prompt (python_string_to_host_string (result.get ()));

	      if (prompt == nullptr)
		{
		  vornpy_print_stack ();
		  return EXT_LANG_RC_ERROR;
		}

	      set_prompt (prompt.get ());
	      return EXT_LANG_RC_OK;
	    }
	}
    }

  return EXT_LANG_RC_NOP;
}

static void
vornpy_start_type_printers (const struct extension_language_defn *extlang,
			    struct ext_lang_type_printers *ext_printers)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py;

  vornpy_object_ref type_module (PyImport_ImportModule ("vorn.types"));
  if (type_module == nullptr)
    {
      vornpy_print_stack ();
      return;
    }

  vornpy_object_ref func (PyObject_GetAttrString (type_module.get (),
						  "get_type_recognizers"));
  if (func == nullptr)
    {
      vornpy_print_stack ();
      return;
    }

  PyObject *printers_obj = PyObject_CallFunctionObjArgs (func.get (),
							 (char *) NULL);
  if (printers_obj == nullptr)
    vornpy_print_stack ();
  else
    ext_printers->py_type_printers = printers_obj;
}

static enum ext_lang_rc
vornpy_apply_type_printers (const struct extension_language_defn *extlang,
			    const struct ext_lang_type_printers *ext_printers,
			    struct type *type, char **prettied_type)
{
  PyObject *printers_obj = (PyObject *) ext_printers->py_type_printers;

  if (printers_obj == nullptr)
    return EXT_LANG_RC_NOP;

  if (!vorn_python_initialized)
    return EXT_LANG_RC_NOP;

  vornpy_enter enter_py;

  vornpy_object_ref type_obj (type_to_type_object (type));
  if (type_obj == nullptr)
    {
      vornpy_print_stack ();
      return EXT_LANG_RC_ERROR;
    }

  vornpy_object_ref type_module (PyImport_ImportModule ("vorn.types"));
  if (type_module == nullptr)
    {
      vornpy_print_stack ();
      return EXT_LANG_RC_ERROR;
    }

  vornpy_object_ref func (PyObject_GetAttrString (type_module.get (),
						  "apply_type_recognizers"));
  if (func == nullptr)
    {
      vornpy_print_stack ();
      return EXT_LANG_RC_ERROR;
    }

  vornpy_object_ref result_obj (PyObject_CallFunctionObjArgs (func.get (),
							      printers_obj,
							      type_obj.get (),
							      (char *) NULL));
  if (result_obj == nullptr)
    {
      vornpy_print_stack ();
      return EXT_LANG_RC_ERROR;
    }

  if (result_obj == Py_None)
    return EXT_LANG_RC_NOP;

  vorn::unique_xmalloc_ptr<char> result
    = python_string_to_host_string (result_obj.get ());
  if (result == nullptr)
    {
      vornpy_print_stack ();
      return EXT_LANG_RC_ERROR;
    }

  *prettied_type = result.release ();
  return EXT_LANG_RC_OK;
}

static void
vornpy_free_type_printers (const struct extension_language_defn *extlang,
			   struct ext_lang_type_printers *ext_printers)
{
  PyObject *printers = (PyObject *) ext_printers->py_type_printers;

  if (printers == nullptr)
    return;

  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py;
  Py_DECREF (printers);
  ext_printers->py_type_printers = nullptr;
}

/* Call ATTR of vorn.styling with ARGS; the bytes it returns, or nothing.
   BAD_RESULT is the complaint about a result of another kind.  */

static std::optional<std::string>
vornpy_call_styling (const char *attr, PyObject *args, const char *bad_result)
{
  vornpy_object_ref module (PyImport_ImportModule ("vorn.styling"));
  if (module == nullptr)
    {
      /* The module is optional, like its hooks: without it nothing is
	 styled, and nothing is said on every line printed.  */
      if (PyErr_ExceptionMatches (PyExc_ModuleNotFoundError))
	PyErr_Clear ();
      else
	vornpy_print_stack ();
      return {};
    }

  if (!PyObject_HasAttrString (module.get (), attr))
    return {};
  vornpy_object_ref hook (PyObject_GetAttrString (module.get (), attr));
  if (hook == nullptr)
    {
      vornpy_print_stack ();
      return {};
    }

  if (!PyCallable_Check (hook.get ()) || args == nullptr)
    {
      if (args == nullptr)
	vornpy_print_stack ();
      return {};
    }

  vornpy_object_ref result (PyObject_CallObject (hook.get (), args));
  if (result == nullptr)
    {
      vornpy_print_stack ();
      return {};
    }

  if (result == Py_None)
    return {};
  else if (!PyBytes_Check (result.get ()))
    {
      PyErr_SetString (PyExc_TypeError, bad_result);
      vornpy_print_stack ();
      return {};
    }

  return std::string (PyBytes_AsString (result.get ()));
}

static std::optional<std::string>
vornpy_colorize (const std::string &filename, const std::string &contents)
{
  if (!vorn_python_initialized)
    return {};

  vornpy_enter enter_py;

  vornpy_object_ref args (Py_BuildValue ("(sy#)", filename.c_str (),
					 contents.c_str (),
					 (Py_ssize_t) contents.size ()));
  return vornpy_call_styling
    ("colorize", args.get (),
     _("Return value from vorn.colorize should be a bytes object or None."));
}

static std::optional<std::string>
vornpy_colorize_disasm (const std::string &content, vornarch *arch)
{
  if (!vorn_python_initialized)
    return {};

  vornpy_enter enter_py;

  vornpy_object_ref arch_obj (vornarch_to_arch_object (arch));
  if (arch_obj == nullptr)
    {
      vornpy_print_stack ();
      return {};
    }
  vornpy_object_ref args (Py_BuildValue ("(yO)", content.c_str (),
					 arch_obj.get ()));
  return vornpy_call_styling
    ("colorize_disasm", args.get (),
     _("Return value from vorn.colorize_disasm should be a bytes object or "
       "None."));
}

/* Shutdown.  */

static void
vornpy_vorn_exiting (int exit_code)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py;

  if (evregpy_no_listeners_p (vorn_py_events.vorn_exiting))
    return;

  vornpy_object_ref event
    = create_event_object (&vorn_exiting_event_object_type);
  vornpy_object_ref code (PyLong_FromLong (exit_code));
  if (event == nullptr || code == nullptr
      || evpy_add_attribute (event.get (), "exit_code", code.get ()) < 0
      || evpy_emit_event (event.get (), vorn_py_events.vorn_exiting) < 0)
    vornpy_print_stack ();
}

static void
finalize_python (void *ignore)
{
  struct active_ext_lang_state *previous_active;

  /* We don't use vornpy_enter here because we must not leave the lock
     held, and the interpreter is going away anyway.  */
  previous_active = set_active_ext_lang (&extension_language_python);

  (void) PyGILState_Ensure ();
  vornpy_finalize_micommands ();
  vornpy_enter::finalize ();

  /* A quit that ended the session may have been passed to Python; it
     must not interrupt the interpreter's own clean-up.  */
  (void) PyOS_InterruptOccurred ();
  PyErr_Clear ();

  Py_Finalize ();
  vorn_python_initialized = false;

  restore_active_ext_lang (previous_active);
}

/* Start-up.  */

static struct PyModuleDef python_VornModuleDef =
{
  PyModuleDef_HEAD_INIT,
  "_vorn",
  NULL,
  -1,
  python_VornMethods,
  NULL,
  NULL,
  NULL,
  NULL
};

static PyObject *
init__vorn_module (void)
{
  return PyModule_Create (&python_VornModuleDef);
}

/* The initialisers of the object types, in the order the module needs
   them; each returns a negative value on failure.  */

static int (*const python_type_initializers[]) () =
{
  vornpy_initialize_auto_load,
  vornpy_initialize_values,
  vornpy_initialize_disasm,
  vornpy_initialize_frames,
  vornpy_initialize_commands,
  vornpy_initialize_instruction,
  vornpy_initialize_record,
  vornpy_initialize_btrace,
  vornpy_initialize_symbols,
  vornpy_initialize_symtabs,
  vornpy_initialize_blocks,
  vornpy_initialize_functions,
  vornpy_initialize_parameters,
  vornpy_initialize_types,
  vornpy_initialize_pspace,
  vornpy_initialize_objfile,
  vornpy_initialize_breakpoints,
  vornpy_initialize_breakpoint_locations,
  vornpy_initialize_finishbreakpoints,
  vornpy_initialize_lazy_string,
  vornpy_initialize_linetable,
  vornpy_initialize_thread,
  vornpy_initialize_inferior,
  vornpy_initialize_eventregistry,
  vornpy_initialize_event,
  vornpy_initialize_arch,
  vornpy_initialize_registers,
  vornpy_initialize_xmethods,
  vornpy_initialize_unwind,
  vornpy_initialize_membuf,
  vornpy_initialize_connection,
  vornpy_initialize_tui,
  vornpy_initialize_micommands,
};

static bool
do_start_initialization ()
{
  if (PyImport_AppendInittab ("_vorn", init__vorn_module) < 0
      || PyImport_AppendInittab ("_vornevents", vornpy_events_mod_func) < 0)
    return false;

  /* The interpreter finds its standard library from the program name:
     the library directory's parent, "bin", "python".  */
  std::string libdir_parent = python_libdir;
  size_t slash = libdir_parent.find_last_of ('/');
  if (slash != std::string::npos)
    libdir_parent.resize (slash);
  std::string progname = libdir_parent + "/bin/python";

  {
    std::string oldloc = setlocale (LC_ALL, NULL);
    setlocale (LC_ALL, "");
    size_t progsize = progname.size ();
    progname_copy = XNEWVEC (wchar_t, progsize + 1);
    size_t count = mbstowcs (progname_copy, progname.c_str (), progsize + 1);
    setlocale (LC_ALL, oldloc.c_str ());
    if (count == (size_t) -1)
      {
	fprintf (stderr, "Could not convert python path to string\n");
	return false;
      }
  }

  bool dont_write_bytecode;
  if (python_dont_write_bytecode == AUTO_BOOLEAN_AUTO)
    {
      const char *e = getenv ("PYTHONDONTWRITEBYTECODE");
      dont_write_bytecode = (!python_ignore_environment
			     && e != nullptr && *e != '\0');
    }
  else
    dont_write_bytecode = python_dont_write_bytecode == AUTO_BOOLEAN_TRUE;

  if (!vornpy_start_interpreter (progname_copy, python_ignore_environment,
				 dont_write_bytecode))
    return false;

  vorn_module = PyImport_ImportModule ("_vorn");
  if (vorn_module == nullptr)
    return false;

  if (PyModule_AddStringConstant (vorn_module, "VERSION", VORN_VERSION) < 0
      || PyModule_AddStringConstant (vorn_module, "HOST_CONFIG",
				     VORN_HOST_NAME) < 0
      || PyModule_AddStringConstant (vorn_module, "TARGET_CONFIG",
				     VORN_TARGET_NAME) < 0
      || PyModule_AddIntConstant (vorn_module, "STDOUT", 0) < 0
      || PyModule_AddIntConstant (vorn_module, "STDERR", 1) < 0
      || PyModule_AddIntConstant (vorn_module, "STDLOG", 2) < 0)
    return false;

  vornpy_vorn_error = PyErr_NewException ("vorn.error", PyExc_RuntimeError,
					  NULL);
  if (vornpy_vorn_error == nullptr
      || vorn_pymodule_addobject (vorn_module, "error", vornpy_vorn_error) < 0)
    return false;

  vornpy_vorn_memory_error = PyErr_NewException ("vorn.MemoryError",
						 vornpy_vorn_error, NULL);
  if (vornpy_vorn_memory_error == nullptr
      || vorn_pymodule_addobject (vorn_module, "MemoryError",
				  vornpy_vorn_memory_error) < 0)
    return false;

  vornpy_vornerror_exc = PyErr_NewException ("vorn.VornError", NULL, NULL);
  if (vornpy_vornerror_exc == nullptr
      || vorn_pymodule_addobject (vorn_module, "VornError",
				  vornpy_vornerror_exc) < 0)
    return false;

  vornpy_initialize_vorn_readline ();

  for (auto init : python_type_initializers)
    if (init () < 0)
      return false;

  if (vornpy_initialize_event_types () < 0)
    return false;

  vornpy_to_string_cst = PyUnicode_FromString ("to_string");
  vornpy_children_cst = PyUnicode_FromString ("children");
  vornpy_display_hint_cst = PyUnicode_FromString ("display_hint");
  vornpy_doc_cst = PyUnicode_FromString ("__doc__");
  vornpy_enabled_cst = PyUnicode_FromString ("enabled");
  vornpy_value_cst = PyUnicode_FromString ("value");
  if (vornpy_to_string_cst == nullptr || vornpy_children_cst == nullptr
      || vornpy_display_hint_cst == nullptr || vornpy_doc_cst == nullptr
      || vornpy_enabled_cst == nullptr || vornpy_value_cst == nullptr)
    return false;

  vorn::observers::vorn_exiting.attach (vornpy_vorn_exiting, "python");

  /* Release the GIL while the debugger runs.  */
  PyEval_SaveThread ();

  make_final_cleanup (finalize_python, NULL);

  /* Only set this when initialization has succeeded.  */
  vorn_python_initialized = 1;
  return true;
}

static bool
do_initialize ()
{
  std::string vorn_pythondir = vorn_datadir + "/python";

  PyObject *sys_path = PySys_GetObject ("path");
  if (sys_path == nullptr || !PyList_Check (sys_path))
    {
      if (vornpy_set_empty_path () < 0)
	return false;
      sys_path = PySys_GetObject ("path");
    }
  if (sys_path == nullptr || !PyList_Check (sys_path))
    return false;

  vornpy_object_ref pythondir (PyUnicode_FromString (vorn_pythondir.c_str ()));
  if (pythondir == nullptr || PyList_Insert (sys_path, 0, pythondir.get ()))
    return false;

  PyObject *m = PyImport_AddModule ("__main__");
  if (m == nullptr)
    return false;

  vorn_python_module = PyImport_ImportModule ("vorn");
  if (vorn_python_module == nullptr)
    {
      vornpy_print_stack ();
      /* This is passed in one call to warning so that blank lines aren't
	 inserted between each line of text.  */
      warning (_("\n"
		 "Could not load the Python vorn module from `%s'.\n"
		 "Limited Python support is available from the _vorn module.\n"
		 "Suggest passing --data-directory=/path/to/vorn/data-directory."),
	       vorn_pythondir.c_str ());
      /* We return "success" here as we've already emitted the
	 warning.  */
      return true;
    }

  return vorn_pymodule_addobject (m, "vorn", vorn_python_module) >= 0;
}

static void
vornpy_initialize (const struct extension_language_defn *extlang)
{
  if (!do_start_initialization () && PyErr_Occurred ())
    vornpy_print_stack ();

  vornpy_enter enter_py;

  if (!do_initialize ())
    {
      vornpy_print_stack ();
      warning (_("internal error: Unhandled Python exception"));
    }
}

static int
vornpy_initialized (const struct extension_language_defn *extlang)
{
  return vorn_python_initialized;
}

/* The settings of the interpreter's flags.  */

/* Whether the interpreter should not write byte code, as "auto" reads
   the environment.  */

static bool
env_python_dont_write_bytecode ()
{
  if (python_ignore_environment)
    return false;
  const char *e = getenv ("PYTHONDONTWRITEBYTECODE");
  return e != nullptr && *e != '\0';
}

static void
show_python_ignore_environment (struct ui_file *file, int from_tty,
				struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Python's ignore-environment setting is %s.\n"),
	       value);
}

static void
show_python_dont_write_bytecode (struct ui_file *file, int from_tty,
				 struct cmd_list_element *c, const char *value)
{
  if (python_dont_write_bytecode == AUTO_BOOLEAN_AUTO)
    vorn_printf (file,
		 _("Python's dont-write-bytecode setting is %s (currently %s).\n"),
		 value, env_python_dont_write_bytecode () ? "on" : "off");
  else
    vorn_printf (file, _("Python's dont-write-bytecode setting is %s.\n"),
		 value);
}

static struct cmd_list_element *user_set_python_list;
static struct cmd_list_element *user_show_python_list;

void _initialize_python ();
void
_initialize_python ()
{
  cmd_list_element *python_interactive_cmd
    = add_com ("python-interactive", class_obscure,
	       python_interactive_command,
	       _("\
Start an interactive Python prompt.\n\
\n\
To return to VORN, type the EOF character (e.g., Ctrl-D on an empty\n\
prompt).\n\
\n\
Alternatively, a single-line Python command can be given as an\n\
argument, and if the command is an expression, the result will be\n\
printed.  For example:\n\
\n\
    (vorn) python-interactive 2 + 3\n\
    5"));
  add_com_alias ("pi", python_interactive_cmd, class_obscure, 1);

  python_cmd_element = add_com ("python", class_obscure, python_command,
				_("\
Evaluate a Python command.\n\
\n\
The command can be given as an argument, for instance:\n\
\n\
    python print (23)\n\
\n\
If no argument is given, the following lines are read and used\n\
as the Python commands.  Type a line containing \"end\" to indicate\n\
the end of the command."));
  add_com_alias ("py", python_cmd_element, class_obscure, 1);

  /* Add set/show python print-stack.  */
  add_setshow_prefix_cmd ("python", no_class,
			  _("Prefix command for python preference settings."),
			  _("Prefix command for python preference settings."),
			  &user_set_python_list, &user_show_python_list,
			  &setlist, &showlist);

  add_setshow_enum_cmd ("print-stack", no_class, python_excp_enums,
			&vornpy_should_print_stack, _("\
Set mode for Python stack dump on error."), _("\
Show the mode of Python stack printing on error."), _("\
none  == no stack or message will be printed.\n\
full == a message and a stack will be printed.\n\
message == an error message without a stack will be printed."),
			NULL, NULL,
			&user_set_python_list,
			&user_show_python_list);

  add_setshow_boolean_cmd ("ignore-environment", no_class,
			   &python_ignore_environment, _("\
Set whether the Python interpreter should ignore environment variables."), _("\
Show whether the Python interpreter should ignore environment variables."), _("\
When enabled VORN's Python interpreter will ignore any Python related\n\
flags in the environment.  This is equivalent to passing `-E' to a\n\
python executable."),
			   nullptr,
			   show_python_ignore_environment,
			   &user_set_python_list,
			   &user_show_python_list);

  add_setshow_auto_boolean_cmd ("dont-write-bytecode", no_class,
				&python_dont_write_bytecode, _("\
Set whether the Python interpreter should avoid byte-compiling python modules."), _("\
Show whether the Python interpreter should avoid byte-compiling python modules."), _("\
When enabled, VORN's embedded Python interpreter won't byte-compile python\n\
modules.  In order to take effect, this setting must be enabled in an early\n\
initialization file, i.e. those run via the --early-init-eval-command or\n\
-eix command line options.  A 'set python dont-write-bytecode on' command\n\
can also be issued directly from the VORN command line via the\n\
--early-init-eval-command or -eiex command line options.\n\
\n\
This setting defaults to 'auto'.  In this mode, provided the 'python\n\
ignore-environment' setting is 'off', the environment variable\n\
PYTHONDONTWRITEBYTECODE is examined to determine whether or not to\n\
byte-compile python modules.  PYTHONDONTWRITEBYTECODE is considered to be\n\
off/disabled either when set to the empty string or when the\n\
environment variable doesn't exist.  All other settings, including those\n\
which don't seem to make sense, indicate that it's on/enabled."),
				nullptr,
				show_python_dont_write_bytecode,
				&user_set_python_list,
				&user_show_python_list);
}
