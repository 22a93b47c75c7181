// Ada exceptions: the catchpoints that stop where the GNAT run time
// raises or handles an exception or fails an assertion, and the list of
// the exceptions a program defines.

#include "vorn/defs.h"

#include <string.h>

#include <algorithm>

#include "vorn/ada-lang.h"
#include "vorn/annotate.h"
#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/breakpoint.h"
#include "vorn/bp-internal.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/expression.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/location.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/parse.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/stack.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vornsupport/vorn_regex.h"


/* The run-time functions of one GNAT run-time version.  */
struct exception_support_info
{
  const char *catch_exception_sym;
  const char *catch_exception_unhandled_sym;
  const char *catch_assert_sym;
  const char *catch_handlers_sym;
  CORE_ADDR (*unhandled_exception_name_addr) ();
};

static CORE_ADDR ada_unhandled_exception_name_addr ();
static CORE_ADDR ada_unhandled_exception_name_addr_from_raise ();

static const struct exception_support_info default_exception_support_info =
{
  "__gnat_debug_raise_exception",
  "__gnat_unhandled_exception",
  "__gnat_debug_raise_assert_failure",
  "__gnat_begin_handler_v1",
  ada_unhandled_exception_name_addr
};

static const struct exception_support_info exception_support_info_v0 =
{
  "__gnat_debug_raise_exception",
  "__gnat_unhandled_exception",
  "__gnat_debug_raise_assert_failure",
  "__gnat_begin_handler",
  ada_unhandled_exception_name_addr
};

static const struct exception_support_info exception_support_info_fallback =
{
  "__gnat_raise_nodefer_with_msg",
  "__gnat_unhandled_exception",
  "system__assertions__raise_assert_failure",
  "__gnat_begin_handler",
  ada_unhandled_exception_name_addr_from_raise
};

/* The exceptions of the run time's package Standard: their units have
   no debug information.  */
static const char *const standard_exc[] =
{
  "constraint_error",
  "program_error",
  "storage_error",
  "tasking_error"
};

/* The support of the current inferior.  */

static const struct exception_support_info *&
current_exception_info ()
{
  return *ada_inferior_exception_info (current_inferior ());
}

/* Whether the run-time function NAME can carry a catchpoint: true when
   it is a function with debug information; errors when it lacks them.  */
static bool
ada_has_this_exception_support (const struct exception_support_info *einfo)
{
  for (const char *name : { einfo->catch_exception_sym,
			    einfo->catch_handlers_sym })
    {
      struct symbol *sym = standard_lookup (name, nullptr, VAR_DOMAIN);
      if (sym == nullptr)
	{
	  bound_minimal_symbol msym = lookup_minimal_symbol (name, nullptr,
							     nullptr);
	  if (msym.minsym != nullptr
	      && msym.minsym->type () != mst_solib_trampoline)
	    error (_("Your Ada runtime appears to be missing some debugging "
		     "information.\nCannot insert Ada exception catchpoint "
		     "in this configuration."));
	  return false;
	}

      if (sym->aclass () != LOC_BLOCK)
	error (_("Symbol \"%s\" is not a function (class = %d)"),
	       sym->linkage_name (), (int) sym->aclass ());
    }
  return true;
}

static void
ada_exception_support_info_sniffer ()
{
  if (current_exception_info () != nullptr)
    return;

  for (const struct exception_support_info *einfo
	 : { &default_exception_support_info, &exception_support_info_v0,
	     &exception_support_info_fallback })
    if (ada_has_this_exception_support (einfo))
      {
	current_exception_info () = einfo;
	return;
      }

  if (lookup_minimal_symbol ("adainit", nullptr, nullptr).minsym == nullptr)
    error (_("Unable to insert catchpoint.  Is this an Ada main program?"));
  if (current_inferior ()->pid == 0)
    error (_("Unable to insert catchpoint. Try to start the program first."));
  error (_("Cannot insert Ada exception catchpoints in this configuration."));
}

/* Support routines of the run time and the C library: the first frame
   outside them is the user's.  */

static bool
is_known_support_routine (frame_info_ptr frame)
{
  static const char *const known_runtime_file_name_patterns[] =
  {
    "^[agis]-.*\\.ad[bs]$",
    "/lib.*/libpthread\\.so[.0-9]*$",
    "/lib.*/libpthread\\.a$",
    "/lib.*/libc\\.so[.0-9]*$",
    "/lib.*/libc\\.a$",
  };
  static const char *const known_auxiliary_function_name_patterns[] =
  {
    "___clean[.$a-zA-Z0-9_]*$",
    "___finalizer[.$a-zA-Z0-9_]*$",
  };

  symtab_and_line sal = find_frame_sal (frame);
  if (sal.symtab == nullptr)
    return true;

  const char *fullname = symtab_to_fullname (sal.symtab);
  if (access (fullname, R_OK) != 0)
    return true;

  for (const char *pattern : known_runtime_file_name_patterns)
    {
      compiled_regex re (pattern, REG_NOSUB, _("runtime file pattern"));
      if (re.exec (lbasename (sal.symtab->filename), 0, nullptr, 0) == 0)
	return true;
      if (sal.symtab->compunit ()->objfile () != nullptr
	  && re.exec (objfile_name (sal.symtab->compunit ()->objfile ()),
		      0, nullptr, 0) == 0)
	return true;
    }

  enum language func_lang;
  vorn::unique_xmalloc_ptr<char> func_name
    = find_frame_funname (frame, &func_lang, nullptr);
  if (func_name == nullptr)
    return true;

  for (const char *pattern : known_auxiliary_function_name_patterns)
    {
      compiled_regex re (pattern, REG_NOSUB, _("auxiliary function pattern"));
      if (re.exec (func_name.get (), 0, nullptr, 0) == 0)
	return true;
    }

  return false;
}

void
ada_find_printable_frame (frame_info_ptr fi)
{
  while (fi != nullptr)
    {
      if (!is_known_support_routine (fi))
	{
	  select_frame (fi);
	  return;
	}
      fi = get_prev_frame (fi);
    }
}

/* The address of the name of the exception being raised, at the
   run-time function's frame.  */
static CORE_ADDR
ada_unhandled_exception_name_addr ()
{
  return parse_and_eval_address ("e.full_name");
}

static CORE_ADDR
ada_unhandled_exception_name_addr_from_raise ()
{
  const struct exception_support_info *info = current_exception_info ();

  /* The raise function is at least three levels up.  */
  frame_info_ptr fi = get_current_frame ();
  for (int i = 0; fi != nullptr && i < 3; i += 1)
    fi = get_prev_frame (fi);

  while (fi != nullptr)
    {
      enum language func_lang;
      vorn::unique_xmalloc_ptr<char> func_name
	= find_frame_funname (fi, &func_lang, nullptr);
      if (func_name != nullptr
	  && strcmp (func_name.get (), info->catch_exception_sym) == 0)
	break;
      fi = get_prev_frame (fi);
    }

  if (fi == nullptr)
    return 0;

  select_frame (fi);
  return parse_and_eval_address ("id.full_name");
}

/* The catchpoints.  */

struct ada_catchpoint_location : public bp_location
{
  explicit ada_catchpoint_location (breakpoint *owner)
    : bp_location (owner, bp_loc_software_breakpoint)
  {}

  /* The condition comparing the raised exception with the one asked
     for; null when there is none at this location.  */
  expression_up excep_cond_expr;
};

struct ada_catchpoint : public code_breakpoint
{
  ada_catchpoint (struct vornarch *vornarch_,
		  enum ada_exception_catchpoint_kind kind,
		  const char *where_function, bool tempflag, bool enabled,
		  std::string &&excep_string_)
    : code_breakpoint (vornarch_, bp_catchpoint, tempflag),
      excep_string (std::move (excep_string_)),
      m_kind (kind)
  {
    const char *text = where_function;
    locspec = string_to_location_spec (&text, language_def (language_ada),
				       symbol_name_match_type::WILD);
    language = language_def (language_ada);
    enable_state = enabled ? bp_enabled : bp_disabled;
    disposition = tempflag ? disp_del : disp_donttouch;
  }

  bp_location *allocate_location () override
  { return new ada_catchpoint_location (this); }

  void re_set () override;
  void check_status (struct bpstat *bs) override;
  enum print_stop_action print_it (const bpstat *bs) const override;
  bool print_one (bp_location **) const override;
  void print_mention () const override;
  void print_recreate (struct ui_file *fp) const override;

  /* Build the condition expressions of the locations.  */
  void create_excep_cond_exprs ();

  /* The exception name as typed; empty for every exception.  */
  std::string excep_string;

  enum ada_exception_catchpoint_kind m_kind;

private:
  /* The "what" text of this catchpoint.  */
  std::string what () const;
};

/* The text that compares the raised exception with EXCEP_STRING.  */
static std::string
ada_exception_catchpoint_cond_string (const char *excep_string,
				      enum ada_exception_catchpoint_kind ex)
{
  const char *lhs = (ex == ada_catch_handlers
		     ? ("long_integer (GNAT_GCC_exception_Access"
			"(gcc_exception).all.occurrence.id)")
		     : "long_integer (e)");

  for (const char *std_exc : standard_exc)
    if (strcmp (std_exc, excep_string) == 0)
      return string_printf ("%s = long_integer (&standard.%s)", lhs,
			    excep_string);

  return string_printf ("%s = long_integer (&%s)", lhs, excep_string);
}

void
ada_catchpoint::create_excep_cond_exprs ()
{
  if (excep_string.empty () || loc == nullptr)
    return;

  std::string cond_string
    = ada_exception_catchpoint_cond_string (excep_string.c_str (), m_kind);

  for (bp_location *bl : locations ())
    {
      ada_catchpoint_location *ada_loc
	= static_cast<ada_catchpoint_location *> (bl);
      expression_up exp;

      if (!bl->shlib_disabled)
	{
	  const char *s = cond_string.c_str ();
	  const struct block *block = block_for_pc (bl->address);
	  try
	    {
	      /* The condition names the run-time function's parameters.
		 A copy of the function without debugging information has
		 none, and parsing the names outside it would find
		 unrelated globals (or ask the user to choose among
		 them).  */
	      if (block == nullptr)
		error (_("no debugging information at this location"));
	      exp = parse_exp_1 (&s, bl->address, block, 0);
	    }
	  catch (const vorn_exception_error &e)
	    {
	      warning (_("failed to reevaluate internal exception condition "
			 "for catchpoint %d: %s"),
		       number, e.what ());
	    }
	}

      ada_loc->excep_cond_expr = std::move (exp);
    }
}

void
ada_catchpoint::re_set ()
{
  code_breakpoint::re_set ();
  create_excep_cond_exprs ();
}

void
ada_catchpoint::check_status (struct bpstat *bs)
{
  breakpoint::check_status (bs);
  if (!bs->stop)
    return;

  /* $_ada_exception: the identity of the exception being raised or
     handled.  */
  struct internalvar *var = lookup_internalvar ("_ada_exception");
  /* Without debugging information at the stop the parameter that holds
     the exception cannot be named.  */
  if (m_kind == ada_catch_assert
      || block_for_pc (bs->bp_location_at->address) == nullptr)
    clear_internalvar (var);
  else
    {
      try
	{
	  const char *expr = (m_kind == ada_catch_handlers
			      ? ("GNAT_GCC_exception_Access(gcc_exception)"
				 ".all.occurrence.id")
			      : "e");
	  struct value *exc = parse_and_eval (expr);
	  set_internalvar (var, exc);
	}
      catch (const vorn_exception_error &ex)
	{
	  clear_internalvar (var);
	}
    }

  if (excep_string.empty ())
    return;

  const ada_catchpoint_location *ada_loc
    = static_cast<const ada_catchpoint_location *> (bs->bp_location_at.get ());
  if (ada_loc->excep_cond_expr == nullptr)
    return;

  bool stop = true;
  try
    {
      scoped_value_mark mark;
      stop = !value_logical_not
	(evaluate_expression (ada_loc->excep_cond_expr.get ()));
    }
  catch (const vorn_exception_error &ex)
    {
      exception_fprintf (vorn_stderr, ex,
			 _("Error in testing exception condition:\n"));
    }
  bs->stop = stop;
}

enum print_stop_action
ada_catchpoint::print_it (const bpstat *bs) const
{
  struct ui_out *uiout = current_uiout;

  annotate_catchpoint (number);

  if (uiout->is_mi_like_p ())
    {
      uiout->field_string ("reason",
			   async_reason_lookup (EXEC_ASYNC_BREAKPOINT_HIT));
      uiout->field_string ("disp", bpdisp_text (disposition));
    }

  uiout->text (disposition == disp_del
	       ? "\nTemporary catchpoint " : "\nCatchpoint ");
  print_num_locno (bs, uiout);
  uiout->text (", ");

  /* The expressions below are evaluated in the selected frame.  */
  select_frame (get_current_frame ());

  switch (m_kind)
    {
    case ada_catch_exception:
    case ada_catch_exception_unhandled:
    case ada_catch_handlers:
      {
	CORE_ADDR addr = 0;
	try
	  {
	    if (m_kind == ada_catch_exception)
	      addr = parse_and_eval_address ("e.full_name");
	    else if (m_kind == ada_catch_exception_unhandled)
	      addr = current_exception_info ()->unhandled_exception_name_addr ();
	  }
	catch (const vorn_exception_error &e)
	  {
	    warning (_("failed to get exception name: %s"), e.what ());
	    addr = 0;
	  }

	char exception_name[256];
	if (addr != 0)
	  {
	    read_memory (addr, (vorn_byte *) exception_name,
			 sizeof (exception_name) - 1);
	    exception_name[sizeof (exception_name) - 1] = '\0';
	  }
	else
	  strcpy (exception_name, "exception");

	if (m_kind == ada_catch_exception_unhandled)
	  uiout->text ("unhandled ");
	uiout->field_string ("exception-name", exception_name);
      }
      break;
    case ada_catch_assert:
      uiout->text ("failed assertion");
      break;
    }

  /* The message the exception was raised with, when there is one.  */
  std::string message;
  try
    {
      struct value *e_msg_val = parse_and_eval ("message");
      e_msg_val = ada_coerce_to_simple_array (e_msg_val);
      vorn_assert (e_msg_val != nullptr);
      int e_msg_len = value_type (e_msg_val)->length ();
      if (e_msg_len > 0)
	{
	  message.resize (e_msg_len);
	  read_memory (value_address (e_msg_val), (vorn_byte *) &message[0],
		       e_msg_len);
	  message.resize (strlen (message.c_str ()));
	}
    }
  catch (const vorn_exception_error &e)
    {
      message.clear ();
    }
  if (!message.empty ())
    {
      uiout->text (" (");
      uiout->field_string ("exception-message", message);
      uiout->text (")");
    }

  uiout->text (" at ");
  ada_find_printable_frame (get_current_frame ());

  return PRINT_SRC_AND_LOC;
}

std::string
ada_catchpoint::what () const
{
  switch (m_kind)
    {
    case ada_catch_exception:
      if (!excep_string.empty ())
	return string_printf (_("`%s' Ada exception"), excep_string.c_str ());
      return _("all Ada exceptions");
    case ada_catch_exception_unhandled:
      return _("unhandled Ada exceptions");
    case ada_catch_handlers:
      if (!excep_string.empty ())
	return string_printf (_("`%s' Ada exception handlers"),
			      excep_string.c_str ());
      return _("all Ada exceptions handlers");
    case ada_catch_assert:
      return _("failed Ada assertions");
    }
  internal_error (_("unexpected catchpoint type"));
}

bool
ada_catchpoint::print_one (bp_location **last_loc) const
{
  struct ui_out *uiout = current_uiout;
  struct value_print_options opts;

  get_user_print_options (&opts);
  if (opts.addressprint)
    uiout->field_skip ("addr");
  annotate_field (5);
  uiout->field_string ("what", what ());
  return true;
}

void
ada_catchpoint::print_mention () const
{
  struct ui_out *uiout = current_uiout;

  uiout->text (disposition == disp_del ? _("Temporary catchpoint ")
					: _("Catchpoint "));
  uiout->field_signed ("bkptno", number);
  uiout->text (": ");
  uiout->text (what ());
}

void
ada_catchpoint::print_recreate (struct ui_file *fp) const
{
  switch (m_kind)
    {
    case ada_catch_exception:
      vorn_printf (fp, "catch exception");
      if (!excep_string.empty ())
	vorn_printf (fp, " %s", excep_string.c_str ());
      break;
    case ada_catch_exception_unhandled:
      vorn_printf (fp, "catch exception unhandled");
      break;
    case ada_catch_handlers:
      vorn_printf (fp, "catch handlers");
      break;
    case ada_catch_assert:
      vorn_printf (fp, "catch assert");
      break;
    }
  print_recreate_thread (fp);
}

bool
is_ada_exception_catchpoint (breakpoint *bp)
{
  return bp != nullptr && dynamic_cast<ada_catchpoint *> (bp) != nullptr;
}

/* The run-time function of catchpoints of kind EX.  */
static const char *
ada_exception_sym_name (enum ada_exception_catchpoint_kind ex)
{
  const struct exception_support_info *data = current_exception_info ();
  vorn_assert (data != nullptr);

  switch (ex)
    {
    case ada_catch_exception:
      return data->catch_exception_sym;
    case ada_catch_exception_unhandled:
      return data->catch_exception_unhandled_sym;
    case ada_catch_assert:
      return data->catch_assert_sym;
    case ada_catch_handlers:
      return data->catch_handlers_sym;
    }
  internal_error (_("unexpected catchpoint kind (%d)"), ex);
}

void
create_ada_exception_catchpoint
  (struct vornarch *vornarch, enum ada_exception_catchpoint_kind ex_kind,
   std::string &&excep_string, const std::string &cond_string,
   bool tempflag, bool enabled, bool from_tty)
{
  ada_exception_support_info_sniffer ();
  const char *sym_name = ada_exception_sym_name (ex_kind);
  struct symbol *sym = standard_lookup (sym_name, nullptr, VAR_DOMAIN);
  if (sym == nullptr)
    error (_("Catchpoint symbol not found: %s"), sym_name);
  if (sym->aclass () != LOC_BLOCK)
    error (_("Unable to insert catchpoint. %s is not a function."), sym_name);

  symtab_and_line sal = find_function_start_sal (sym, true);

  std::unique_ptr<ada_catchpoint> c
    (new ada_catchpoint (vornarch, ex_kind, sym_name, tempflag, enabled,
			 std::move (excep_string)));
  vorn_assert (sal.pspace != nullptr);
  c->pspace = sal.pspace;
  c->add_location (sal);
  if (from_tty)
    {
      struct vornarch *loc_arch = c->loc->vornarch;
      if (loc_arch == nullptr)
	loc_arch = c->vornarch;
      describe_other_breakpoints (loc_arch, sal.pspace, sal.pc, sal.section,
				  -1);
    }
  c->create_excep_cond_exprs ();
  if (!cond_string.empty ())
    set_breakpoint_condition (c.get (), cond_string.c_str (), from_tty,
			      false);
  install_breakpoint (0, breakpoint_up (c.release ()), 1);
}

/* Split the arguments of "catch exception" and "catch handlers".  */
static void
catch_ada_exception_command_split (const char *args,
				   bool is_catch_handlers_cmd,
				   enum ada_exception_catchpoint_kind *ex,
				   std::string *excep_string,
				   std::string *cond_string)
{
  std::string exception_name = extract_arg (&args);
  if (exception_name == "if")
    {
      /* Not a name: the condition starts here.  */
      exception_name.clear ();
      args -= 2;
    }

  args = skip_spaces (args);
  if (startswith (args, "if")
      && (isspace ((unsigned char) args[2]) || args[2] == '\0'))
    {
      args += 2;
      args = skip_spaces (args);
      if (args[0] == '\0')
	error (_("Condition missing after `if' keyword"));
      *cond_string = args;
      args += strlen (args);
    }

  if (args[0] != '\0')
    error (_("Junk at end of expression"));

  if (is_catch_handlers_cmd)
    {
      *ex = ada_catch_handlers;
      *excep_string = exception_name;
    }
  else if (exception_name.empty ())
    {
      *ex = ada_catch_exception;
      excep_string->clear ();
    }
  else if (exception_name == "unhandled")
    {
      *ex = ada_catch_exception_unhandled;
      excep_string->clear ();
    }
  else
    {
      *ex = ada_catch_exception;
      *excep_string = exception_name;
    }
}

static void
catch_ada_exception_command (const char *arg_entry, int from_tty,
			     struct cmd_list_element *command)
{
  const char *arg = arg_entry == nullptr ? "" : arg_entry;
  bool tempflag = get_cmd_context (command) == CATCH_TEMPORARY;
  enum ada_exception_catchpoint_kind ex_kind;
  std::string excep_string;
  std::string cond_string;

  catch_ada_exception_command_split (arg, false, &ex_kind, &excep_string,
				     &cond_string);
  create_ada_exception_catchpoint (get_current_arch (), ex_kind,
				     std::move (excep_string), cond_string,
				     tempflag, true, from_tty);
}

static void
catch_ada_handlers_command (const char *arg_entry, int from_tty,
			    struct cmd_list_element *command)
{
  const char *arg = arg_entry == nullptr ? "" : arg_entry;
  bool tempflag = get_cmd_context (command) == CATCH_TEMPORARY;
  enum ada_exception_catchpoint_kind ex_kind;
  std::string excep_string;
  std::string cond_string;

  catch_ada_exception_command_split (arg, true, &ex_kind, &excep_string,
				     &cond_string);
  create_ada_exception_catchpoint (get_current_arch (), ex_kind,
				     std::move (excep_string), cond_string,
				     tempflag, true, from_tty);
}

static void
catch_assert_command (const char *arg_entry, int from_tty,
		      struct cmd_list_element *command)
{
  const char *arg = arg_entry == nullptr ? "" : arg_entry;
  bool tempflag = get_cmd_context (command) == CATCH_TEMPORARY;
  std::string cond_string;

  arg = skip_spaces (arg);
  if (startswith (arg, "if")
      && (isspace ((unsigned char) arg[2]) || arg[2] == '\0'))
    {
      arg += 2;
      arg = skip_spaces (arg);
      if (arg[0] == '\0')
	error (_("condition missing after `if' keyword"));
      cond_string = arg;
      arg += strlen (arg);
    }
  if (arg[0] != '\0')
    error (_("Junk at end of arguments."));

  create_ada_exception_catchpoint (get_current_arch (), ada_catch_assert,
				     std::string (), cond_string, tempflag,
				     true, from_tty);
}

/* The exception list.  */

bool
ada_exc_info::operator< (const ada_exc_info &other) const
{
  int result = strcmp (name, other.name);
  if (result < 0)
    return true;
  if (result == 0 && addr < other.addr)
    return true;
  return false;
}

bool
ada_exc_info::operator== (const ada_exc_info &other) const
{
  return addr == other.addr && strcmp (name, other.name) == 0;
}

static void
sort_remove_dups_ada_exceptions_list (std::vector<ada_exc_info> *exceptions,
				      int skip)
{
  std::sort (exceptions->begin () + skip, exceptions->end ());
  exceptions->erase (std::unique (exceptions->begin () + skip,
				  exceptions->end ()),
		     exceptions->end ());
}

static bool
ada_is_exception_sym (struct symbol *sym)
{
  const char *type_name = sym->type ()->name ();
  return (sym->aclass () != LOC_TYPEDEF
	  && sym->aclass () != LOC_BLOCK
	  && sym->aclass () != LOC_CONST
	  && sym->aclass () != LOC_UNRESOLVED
	  && type_name != nullptr && strcmp (type_name, "exception") == 0);
}

/* Whether SYM is an exception of the library level that the standard
   section does not list already.  */
static bool
ada_is_non_standard_exception_sym (struct symbol *sym)
{
  if (!ada_is_exception_sym (sym))
    return false;
  for (const char *std_exc : standard_exc)
    if (strcmp (sym->linkage_name (), std_exc) == 0)
      return false;
  return strcmp (sym->linkage_name (), "numeric_error") != 0;
}

static void
ada_add_standard_exceptions (compiled_regex *preg,
			     std::vector<ada_exc_info> *exceptions)
{
  for (const char *name : standard_exc)
    {
      if (preg != nullptr && preg->exec (name, 0, nullptr, 0) != 0)
	continue;

      symbol_name_match_type match_type = name_match_type_from_name (name);
      lookup_name_info lookup_name (name, match_type);
      symbol_name_matcher_ftype *match_name
	= ada_get_symbol_name_matcher (lookup_name);

      for (objfile *objfile : current_program_space->objfiles ())
	for (minimal_symbol &msymbol : objfile->msymbols ())
	  if (match_name (msymbol.linkage_name (), lookup_name, nullptr)
	      && msymbol.type () != mst_solib_trampoline)
	    {
	      ada_exc_info info
		= { name, msymbol.value_address (objfile) };
	      exceptions->push_back (info);
	    }
    }
}

static void
ada_add_exceptions_from_frame (compiled_regex *preg, frame_info_ptr frame,
			       std::vector<ada_exc_info> *exceptions)
{
  const struct block *block = get_frame_block (frame, 0);

  while (block != nullptr)
    {
      struct block_iterator iter;
      struct symbol *sym;

      ALL_BLOCK_SYMBOLS (block, iter, sym)
	if (ada_is_exception_sym (sym)
	    && name_matches_regex (sym->natural_name (), preg))
	  {
	    ada_exc_info info = { sym->print_name (), sym->value_address () };
	    exceptions->push_back (info);
	  }

      if (block->function () != nullptr)
	break;
      block = block->superblock ();
    }
}

static void
ada_add_global_exceptions (compiled_regex *preg,
			   std::vector<ada_exc_info> *exceptions)
{
  expand_symtabs_matching (nullptr, lookup_name_info::match_any (),
			   [&] (const char *search_name)
			   {
			     std::string decoded = ada_decode (search_name);
			     return name_matches_regex (decoded.c_str (),
							preg);
			   },
			   nullptr,
			   SEARCH_GLOBAL_BLOCK | SEARCH_STATIC_BLOCK,
			   VARIABLES_DOMAIN);

  for (objfile *objfile : current_program_space->objfiles ())
    for (compunit_symtab *s : objfile->compunits ())
      {
	const struct blockvector *bv = s->blockvector ();
	for (int i : { GLOBAL_BLOCK, STATIC_BLOCK })
	  {
	    const struct block *b = bv->block (i);
	    struct block_iterator iter;
	    struct symbol *sym;

	    ALL_BLOCK_SYMBOLS (b, iter, sym)
	      if (ada_is_non_standard_exception_sym (sym)
		  && name_matches_regex (sym->natural_name (), preg))
		{
		  ada_exc_info info
		    = { sym->print_name (), sym->value_address () };
		  exceptions->push_back (info);
		}
	  }
      }
}

static std::vector<ada_exc_info>
ada_exceptions_list_1 (compiled_regex *preg)
{
  std::vector<ada_exc_info> result;
  int prev_len;

  ada_add_standard_exceptions (preg, &result);

  if (has_stack_frames ())
    {
      prev_len = result.size ();
      ada_add_exceptions_from_frame (preg, get_selected_frame (nullptr),
				     &result);
      if ((int) result.size () > prev_len)
	sort_remove_dups_ada_exceptions_list (&result, prev_len);
    }

  prev_len = result.size ();
  ada_add_global_exceptions (preg, &result);
  if ((int) result.size () > prev_len)
    sort_remove_dups_ada_exceptions_list (&result, prev_len);

  return result;
}

std::vector<ada_exc_info>
ada_exceptions_list (const char *regexp)
{
  if (regexp == nullptr)
    return ada_exceptions_list_1 (nullptr);

  compiled_regex reg (regexp, REG_NOSUB, _("invalid regular expression"));
  return ada_exceptions_list_1 (&reg);
}

static void
info_exceptions_command (const char *regexp, int from_tty)
{
  struct vornarch *vornarch = get_current_arch ();

  std::vector<ada_exc_info> exceptions = ada_exceptions_list (regexp);

  if (regexp != nullptr)
    vorn_printf
      (_("All Ada exceptions matching regular expression \"%s\":\n"), regexp);
  else
    vorn_printf (_("All defined Ada exceptions:\n"));

  for (const ada_exc_info &info : exceptions)
    vorn_printf ("%s: %s\n", info.name, paddress (vornarch, info.addr));
}

static void
catch_ada_completer (struct cmd_list_element *cmd, completion_tracker &tracker,
		     const char *text, const char *word)
{
  std::vector<ada_exc_info> exceptions = ada_exceptions_list (nullptr);

  for (const ada_exc_info &info : exceptions)
    if (startswith (info.name, word))
      tracker.add_completion (std::string (info.name));
}

void
ada_register_exception_commands ()
{
  add_catch_command ("exception", _("\
Catch Ada exceptions, when raised.\n\
Usage: catch exception [ARG] [if CONDITION]\n\
Without any argument, stop when any Ada exception is raised.\n\
If ARG is \"unhandled\" (without the quotes), only stop when the exception\n\
being raised does not have a handler (and will therefore lead to the task's\n\
termination).\n\
Otherwise, the catchpoint only stops when the name of the exception being\n\
raised is the same as ARG.\n\
CONDITION is a boolean expression that is evaluated to see whether the\n\
exception should cause a stop."),
		     catch_ada_exception_command,
		     catch_ada_completer,
		     CATCH_PERMANENT,
		     CATCH_TEMPORARY);

  add_catch_command ("handlers", _("\
Catch Ada exceptions, when handled.\n\
Usage: catch handlers [ARG] [if CONDITION]\n\
Without any argument, stop when any Ada exception is handled.\n\
With an argument, catch only exceptions with the given name.\n\
CONDITION is a boolean expression that is evaluated to see whether the\n\
exception should cause a stop."),
		     catch_ada_handlers_command,
		     catch_ada_completer,
		     CATCH_PERMANENT,
		     CATCH_TEMPORARY);
  add_catch_command ("assert", _("\
Catch failed Ada assertions, when raised.\n\
Usage: catch assert [if CONDITION]\n\
CONDITION is a boolean expression that is evaluated to see whether the\n\
exception should cause a stop."),
		     catch_assert_command,
		     nullptr,
		     CATCH_PERMANENT,
		     CATCH_TEMPORARY);

  add_info ("exceptions", info_exceptions_command,
	    _("\
List all Ada exception names.\n\
Usage: info exceptions [REGEXP]\n\
If a regular expression is passed as an argument, only those matching\n\
the regular expression are listed."));
}
