// The dispatch table of extension languages: the command language for
// script files, and the hooks of the scripting languages, asked in order.

#include "vorn/defs.h"
#include "vorn/extension.h"

#include <signal.h>

#include "vorn/auto-load.h"
#include "vorn/cli/cli-script.h"
#include "vorn/event-top.h"
#include "vorn/observable.h"
#include "vorn/target.h"

/* Source a command-language script file.  */

static void
source_vorn_script (const struct extension_language_defn *extlang,
		    FILE *stream, const char *file)
{
  script_from_file (stream, file);
}

static void
source_vorn_objfile_script (const struct extension_language_defn *extlang,
			    struct objfile *objfile, FILE *stream,
			    const char *file)
{
  script_from_file (stream, file);
}

static const struct extension_language_script_ops
  extension_language_vorn_script_ops =
{
  source_vorn_script,
  source_vorn_objfile_script,
  NULL, /* objfile_script_executor */
  auto_load_vorn_scripts_enabled
};

const struct extension_language_defn extension_language_vorn =
{
  EXT_LANG_VORN,
  "vorn",
  "VORN",

  /* Files of no other language are read as command scripts too; the
     suffix is for symmetry with the other languages.  */
  ".vorn",
  "-vorn.vorn",

  commands_control,

  &extension_language_vorn_script_ops,

  /* The rest of the extension language interface doesn't apply to the
     command language.  */
  NULL
};

/* The scripting languages.  Python's record lives with the interpreter
   when it is built in; a language that is not has no script operations
   and no hooks.  */

#ifdef HAVE_PYTHON
extern const struct extension_language_defn extension_language_python;
#else
static const struct extension_language_defn extension_language_python =
{
  EXT_LANG_PYTHON,
  "python",
  "Python",
  ".py",
  "-vorn.py",
  python_control,
  NULL,
  NULL
};
#endif

static const struct extension_language_defn extension_language_guile =
{
  EXT_LANG_GUILE,
  "guile",
  "Guile",
  ".scm",
  "-vorn.scm",
  guile_control,
  NULL,
  NULL
};

/* The languages whose hooks are asked, in order.  The command language has
   no hooks.  */
static const struct extension_language_defn * const extension_languages[] =
{
  &extension_language_python,
  &extension_language_guile,
};

#define ALL_EXTENSION_LANGUAGES(i, extlang) \
  for (int i = 0; i < (int) ARRAY_SIZE (extension_languages); ++i) \
    if (const struct extension_language_defn *extlang \
	  = extension_languages[i]; true)

const struct extension_language_defn *
get_ext_lang_defn (enum extension_language lang)
{
  vorn_assert (lang != EXT_LANG_NONE);

  switch (lang)
    {
    case EXT_LANG_VORN:
      return &extension_language_vorn;
    case EXT_LANG_PYTHON:
      return &extension_language_python;
    case EXT_LANG_GUILE:
      return &extension_language_guile;
    default:
      break;
    }

  internal_error (_("%s: unable to find extension_language_defn"), __func__);
}

/* Return TRUE if FILE has extension EXTENSION.  */

static bool
has_extension (const char *file, const char *extension)
{
  int file_len = strlen (file);
  int extension_len = strlen (extension);

  return (file_len > extension_len
	  && strcmp (&file[file_len - extension_len], extension) == 0);
}

const struct extension_language_defn *
get_ext_lang_of_file (const char *file)
{
  if (has_extension (file, extension_language_vorn.suffix))
    return &extension_language_vorn;

  ALL_EXTENSION_LANGUAGES (i, extlang)
    {
      if (has_extension (file, extlang->suffix))
	return extlang;
    }

  return NULL;
}

int
ext_lang_present_p (const struct extension_language_defn *extlang)
{
  return extlang->script_ops != NULL;
}

int
ext_lang_initialized_p (const struct extension_language_defn *extlang)
{
  if (extlang->ops != NULL)
    {
      /* This method is required.  */
      vorn_assert (extlang->ops->initialized != NULL);
      return extlang->ops->initialized (extlang);
    }

  return 0;
}

void
throw_ext_lang_unsupported (const struct extension_language_defn *extlang)
{
  error (_("Scripting in the \"%s\" language is not supported"
	   " in this copy of VORN."),
	 ext_lang_capitalized_name (extlang));
}

const char *
ext_lang_name (const struct extension_language_defn *extlang)
{
  return extlang->name;
}

const char *
ext_lang_capitalized_name (const struct extension_language_defn *extlang)
{
  return extlang->capitalized_name;
}

const char *
ext_lang_suffix (const struct extension_language_defn *extlang)
{
  return extlang->suffix;
}

const char *
ext_lang_auto_load_suffix (const struct extension_language_defn *extlang)
{
  return extlang->auto_load_suffix;
}

script_sourcer_func *
ext_lang_script_sourcer (const struct extension_language_defn *extlang)
{
  if (extlang->script_ops == NULL)
    return NULL;

  /* The extension language is required to implement this function.  */
  vorn_assert (extlang->script_ops->script_sourcer != NULL);

  return extlang->script_ops->script_sourcer;
}

objfile_script_sourcer_func *
ext_lang_objfile_script_sourcer (const struct extension_language_defn *extlang)
{
  if (extlang->script_ops == NULL)
    return NULL;

  /* The extension language is required to implement this function.  */
  vorn_assert (extlang->script_ops->objfile_script_sourcer != NULL);

  return extlang->script_ops->objfile_script_sourcer;
}

objfile_script_executor_func *
ext_lang_objfile_script_executor
  (const struct extension_language_defn *extlang)
{
  if (extlang->script_ops == NULL)
    return NULL;

  /* Languages without script texts in object files have none.  */
  return extlang->script_ops->objfile_script_executor;
}

bool
ext_lang_auto_load_enabled (const struct extension_language_defn *extlang)
{
  if (extlang->script_ops == NULL)
    return false;

  /* The extension language is required to implement this function.  */
  vorn_assert (extlang->script_ops->auto_load_enabled != NULL);

  return extlang->script_ops->auto_load_enabled (extlang);
}

void
ext_lang_initialization ()
{
  ALL_EXTENSION_LANGUAGES (i, extlang)
    {
      if (extlang->ops != nullptr
	  && extlang->ops->initialize != NULL)
	{
	  /* The language starts with the default SIGINT disposition, as
	     its runtime expects.  */
	  struct sigaction dfl, saved;
	  memset (&dfl, 0, sizeof dfl);
	  dfl.sa_handler = SIG_DFL;
	  sigaction (SIGINT, &dfl, &saved);
	  try
	    {
	      extlang->ops->initialize (extlang);
	    }
	  catch (...)
	    {
	      sigaction (SIGINT, &saved, nullptr);
	      throw;
	    }
	  sigaction (SIGINT, &saved, nullptr);
	}
    }
}

void
eval_ext_lang_from_control_command (struct command_line *cmd)
{
  ALL_EXTENSION_LANGUAGES (i, extlang)
    {
      if (extlang->cli_control_type == cmd->control_type)
	{
	  if (extlang->ops != NULL
	      && extlang->ops->eval_from_control_command != NULL)
	    {
	      extlang->ops->eval_from_control_command (extlang, cmd);
	      return;
	    }
	  /* The requested extension language is not supported in this
	     build.  */
	  throw_ext_lang_unsupported (extlang);
	}
    }

  internal_error (_("%s: unknown extension language in command_line"),
		  __func__);
}

void
auto_load_ext_lang_scripts_for_objfile (struct objfile *objfile)
{
  const struct extension_language_defn *extlang;

  extlang = &extension_language_vorn;
  if (ext_lang_auto_load_enabled (extlang))
    auto_load_objfile_script (objfile, extlang);

  extlang = &extension_language_python;
  if (ext_lang_auto_load_enabled (extlang))
    auto_load_objfile_script (objfile, extlang);
}

ext_lang_type_printers::ext_lang_type_printers ()
  : py_type_printers (nullptr)
{
  ALL_EXTENSION_LANGUAGES (i, extlang)
    {
      if (extlang->ops
	  && extlang->ops->start_type_printers != NULL)
	extlang->ops->start_type_printers (extlang, this);
    }
}

char *
apply_ext_lang_type_printers (struct ext_lang_type_printers *printers,
			      struct type *type)
{
  ALL_EXTENSION_LANGUAGES (i, extlang)
    {
      char *result = NULL;
      enum ext_lang_rc rc;

      if (extlang->ops == nullptr
	  || extlang->ops->apply_type_printers == NULL)
	continue;
      rc = extlang->ops->apply_type_printers (extlang, printers, type,
					      &result);
      switch (rc)
	{
	case EXT_LANG_RC_OK:
	  vorn_assert (result != NULL);
	  return result;
	case EXT_LANG_RC_ERROR:
	  return NULL;
	case EXT_LANG_RC_NOP:
	  break;
	default:
	  internal_error (_("%s: bad return from apply_type_printers"),
			  __func__);
	}
    }

  return NULL;
}

ext_lang_type_printers::~ext_lang_type_printers ()
{
  ALL_EXTENSION_LANGUAGES (i, extlang)
    {
      if (extlang->ops
	  && extlang->ops->free_type_printers != NULL)
	extlang->ops->free_type_printers (extlang, this);
    }
}

bool
apply_ext_lang_val_pretty_printer (struct value *val,
				   struct ui_file *stream, int recurse,
				   const struct value_print_options *options,
				   const struct language_defn *language)
{
  ALL_EXTENSION_LANGUAGES (i, extlang)
    {
      if (extlang->ops == nullptr
	  || extlang->ops->apply_val_pretty_printer == NULL)
	continue;
      switch (extlang->ops->apply_val_pretty_printer (extlang, val, stream,
						      recurse, options,
						      language))
	{
	case EXT_LANG_RC_OK:
	  return true;
	case EXT_LANG_RC_ERROR:
	  return false;
	case EXT_LANG_RC_NOP:
	  break;
	default:
	  internal_error (_("%s: bad return from apply_val_pretty_printer"),
			  __func__);
	}
    }

  return false;
}

enum ext_lang_bt_status
apply_ext_lang_frame_filter (frame_info_ptr frame, int flags,
			     enum ext_lang_frame_args args_type,
			     struct ui_out *out,
			     int frame_low, int frame_high)
{
  ALL_EXTENSION_LANGUAGES (i, extlang)
    {
      enum ext_lang_bt_status status;

      if (extlang->ops == nullptr
	  || extlang->ops->apply_frame_filter == NULL)
	continue;
      status = extlang->ops->apply_frame_filter (extlang, frame, flags,
						 args_type, out,
						 frame_low, frame_high);
      /* We use the filters from the first extension language that has
	 applicable filters.  Also, an error is reported immediately
	 rather than continue trying.  */
      if (status != EXT_LANG_BT_NO_FILTERS)
	return status;
    }

  return EXT_LANG_BT_NO_FILTERS;
}

void
preserve_ext_lang_values (struct objfile *objfile, htab_t copied_types)
{
  ALL_EXTENSION_LANGUAGES (i, extlang)
    {
      if (extlang->ops
	  && extlang->ops->preserve_values != NULL)
	extlang->ops->preserve_values (extlang, objfile, copied_types);
    }
}

const struct extension_language_defn *
get_breakpoint_cond_ext_lang (struct breakpoint *b,
			      enum extension_language skip_lang)
{
  ALL_EXTENSION_LANGUAGES (i, extlang)
    {
      if (extlang->ops
	  && extlang->language != skip_lang
	  && extlang->ops->breakpoint_has_cond != NULL
	  && extlang->ops->breakpoint_has_cond (extlang, b))
	return extlang;
    }

  return NULL;
}

bool
breakpoint_ext_lang_cond_says_stop (struct breakpoint *b)
{
  enum ext_lang_bp_stop stop = EXT_LANG_BP_STOP_UNSET;

  ALL_EXTENSION_LANGUAGES (i, extlang)
    {
      /* A language may act on a stop even without a stop condition of
	 its own, so every language is asked.  */
      if (extlang->ops != nullptr
	  && extlang->ops->breakpoint_cond_says_stop != NULL)
	{
	  enum ext_lang_bp_stop this_stop
	    = extlang->ops->breakpoint_cond_says_stop (extlang, b);

	  if (this_stop != EXT_LANG_BP_STOP_UNSET)
	    {
	      /* Even though we have to check every extension language,
		 only one of them can return yes or no.  */
	      if (this_stop == EXT_LANG_BP_STOP_NO)
		stop = this_stop;
	      else if (stop == EXT_LANG_BP_STOP_UNSET)
		stop = this_stop;
	    }
	}
    }

  return stop != EXT_LANG_BP_STOP_NO;
}

/* Interrupts.  */

/* The language that is running now.  */
static const struct extension_language_defn *active_ext_lang
  = &extension_language_vorn;

/* The debugger's own pending-interrupt flag.  */
static int quit_flag;

struct signal_handler
{
  /* Whether HANDLER is to be reinstalled.  */
  int handler_saved;
  void (*handler) (int);
};

struct active_ext_lang_state
{
  /* The language that was active before.  */
  const struct extension_language_defn *ext_lang;
  /* Its SIGINT handler.  */
  struct signal_handler sigint_handler;
};

const struct extension_language_defn *
get_active_ext_lang ()
{
  return active_ext_lang;
}

/* Install a SIGINT handler, saving the previous one in PREVIOUS.  */

static void
install_ext_sigint_handler (const struct signal_handler *handler_state)
{
  vorn_assert (handler_state->handler_saved);

  install_sigint_handler (handler_state->handler);
}

/* Install the debugger's SIGINT handler, saving the current one in
   PREVIOUS when it differs.  */

static void
install_vorn_sigint_handler (struct signal_handler *previous)
{
  /* Save here to simplify comparison.  */
  c_c_handler_ftype *handle_sigint_for_compare = handle_sigint;

  previous->handler = install_sigint_handler (handle_sigint);
  if (previous->handler != handle_sigint_for_compare)
    previous->handler_saved = 1;
  else
    previous->handler_saved = 0;
}

struct active_ext_lang_state *
set_active_ext_lang (const struct extension_language_defn *now_active)
{
  struct active_ext_lang_state *previous
    = XCNEW (struct active_ext_lang_state);

  previous->ext_lang = active_ext_lang;
  previous->sigint_handler.handler_saved = 0;
  active_ext_lang = now_active;

  if (target_terminal::is_ours ())
    {
      /* If the newly active extension language uses cooperative SIGINT
	 handling then ensure the debugger's handler is installed.  */
      if (now_active->language == EXT_LANG_VORN
	  || (now_active->ops != nullptr
	      && now_active->ops->check_quit_flag != NULL))
	install_vorn_sigint_handler (&previous->sigint_handler);

      /* If there's a SIGINT recorded in the cooperative extension
	 languages, move it to the new language, or save it in the
	 debugger's global flag if the newly active extension language
	 doesn't use cooperative SIGINT handling.  */
      if (check_quit_flag ())
	set_quit_flag ();
    }

  return previous;
}

void
restore_active_ext_lang (struct active_ext_lang_state *previous)
{
  active_ext_lang = previous->ext_lang;

  if (target_terminal::is_ours ())
    {
      /* Restore the previous SIGINT handler if one was saved.  */
      if (previous->sigint_handler.handler_saved)
	install_ext_sigint_handler (&previous->sigint_handler);

      /* If there's a SIGINT recorded in the cooperative extension
	 languages, move it to the new language, or save it in the
	 debugger's global flag if the newly active extension language
	 doesn't use cooperative SIGINT handling.  */
      if (check_quit_flag ())
	set_quit_flag ();
    }
  xfree (previous);
}

void
set_quit_flag ()
{
  if (active_ext_lang->ops != NULL
      && active_ext_lang->ops->set_quit_flag != NULL)
    active_ext_lang->ops->set_quit_flag (active_ext_lang);
  else
    {
      quit_flag = 1;

      /* Wake the event loop and any interruptible_select only after the
	 flag is set, so that a woken reader always finds it.  */
      quit_serial_event_set ();
    }
}

int
check_quit_flag ()
{
  int result = 0;

  ALL_EXTENSION_LANGUAGES (i, extlang)
    {
      if (extlang->ops
	  && extlang->ops->check_quit_flag != NULL)
	if (extlang->ops->check_quit_flag (extlang) != 0)
	  result = 1;
    }

  /* Clear the wake-up before the flag: an interrupt arriving in between
     sets both again.  */
  if (quit_flag)
    {
      quit_serial_event_clear ();
      quit_flag = 0;
      result = 1;
    }

  return result;
}

void
get_matching_xmethod_workers (struct type *type, const char *method_name,
			      std::vector<xmethod_worker_up> *workers)
{
  ALL_EXTENSION_LANGUAGES (i, extlang)
    {
      enum ext_lang_rc rc;

      /* If an extension language does not support xmethods, ignore
	 it.  */
      if (extlang->ops == nullptr
	  || extlang->ops->get_matching_xmethod_workers == NULL)
	continue;

      rc = extlang->ops->get_matching_xmethod_workers (extlang,
						       type, method_name,
						       workers);
      if (rc == EXT_LANG_RC_ERROR)
	error (_("Error while looking for matching xmethod workers "
		 "defined in %s."), extlang->capitalized_name);
    }
}

std::vector<type *>
xmethod_worker::get_arg_types ()
{
  std::vector<type *> type_array;

  ext_lang_rc rc = do_get_arg_types (&type_array);
  if (rc == EXT_LANG_RC_ERROR)
    error (_("Error while looking for arg types of a xmethod worker "
	     "defined in %s."), m_extlang->capitalized_name);

  return type_array;
}

type *
xmethod_worker::get_result_type (value *object, std::vector<value *> args)
{
  type *result_type;

  ext_lang_rc rc = do_get_result_type (object, args, &result_type);
  if (rc == EXT_LANG_RC_ERROR)
    {
      error (_("Error while fetching result type of an xmethod worker "
	       "defined in %s."), m_extlang->capitalized_name);
    }

  return result_type;
}

std::optional<std::string>
ext_lang_colorize (const std::string &filename, const std::string &contents)
{
  std::optional<std::string> result;

  ALL_EXTENSION_LANGUAGES (i, extlang)
    {
      if (extlang->ops == nullptr
	  || extlang->ops->colorize == nullptr)
	continue;
      result = extlang->ops->colorize (filename, contents);
      if (result.has_value ())
	return result;
    }

  return result;
}

std::optional<std::string>
ext_lang_colorize_disasm (const std::string &content, vornarch *arch)
{
  std::optional<std::string> result;

  ALL_EXTENSION_LANGUAGES (i, extlang)
    {
      if (extlang->ops == nullptr
	  || extlang->ops->colorize_disasm == nullptr)
	continue;
      result = extlang->ops->colorize_disasm (content, arch);
      if (result.has_value ())
	return result;
    }

  return result;
}

std::optional<int>
ext_lang_print_insn (struct vornarch *arch, CORE_ADDR address,
		     struct disassemble_info *info)
{
  ALL_EXTENSION_LANGUAGES (i, extlang)
    {
      if (extlang->ops == nullptr
	  || extlang->ops->print_insn == nullptr)
	continue;
      std::optional<int> length
	= extlang->ops->print_insn (arch, address, info);
      if (length.has_value ())
	return length;
    }

  return {};
}

/* Called via an observer before the prompt is shown.  */

static void
ext_lang_before_prompt (const char *current_vorn_prompt)
{
  ALL_EXTENSION_LANGUAGES (i, extlang)
    {
      enum ext_lang_rc rc;

      if (extlang->ops == nullptr
	  || extlang->ops->before_prompt == NULL)
	continue;
      rc = extlang->ops->before_prompt (extlang, current_vorn_prompt);
      switch (rc)
	{
	case EXT_LANG_RC_OK:
	case EXT_LANG_RC_ERROR:
	  return;
	case EXT_LANG_RC_NOP:
	  break;
	default:
	  internal_error (_("%s: bad return from before_prompt"), __func__);
	}
    }
}

void _initialize_extension ();
void
_initialize_extension ()
{
  vorn::observers::before_prompt.attach (ext_lang_before_prompt, "extension");
}
