// The compile commands and their driver: the plug-in context of each
// command, the temporary files, the compiler's arguments and the chain
// from the user's text to the code running in the program.

#include "vorn/defs.h"
#include "vorn/compile/compile.h"

#include <signal.h>
#include <time.h>

#include <filesystem>

#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/bt-utils.h"
#include "vorn/buildargv.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-option.h"
#include "vorn/cli/cli-script.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/compile/compile-internal.h"
#include "vorn/compile/compile-object-load.h"
#include "vorn/compile/compile-object-run.h"
#include "vorn/completer.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/osabi.h"
#include "vorn/printcmd.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/scope-exit.h"

/* "set debug compile".  */
bool compile_debug;

/* "set compile-args" and its split.  */
static std::string compile_args
  = "-O0 -gdwarf-4 -fPIE -Wall  -Wno-unused-but-set-variable"
    " -Wno-unused-variable -fno-stack-protector";
static vorn_argv compile_args_argv;

/* "set compile-trell".  */
static std::string compile_trell;

/* The temporary directory of this debugger run, made on first use.  */
static vorn::unique_xmalloc_ptr<char> tempdir_name;

/* Compilations of this debugger run.  */
static int seq;

/* The sub-commands of "compile"; the prefix itself is
   compile_cmd_element, which the script reader knows.  */
static cmd_list_element *compile_command_list;

/* The prefix every temporary directory name starts with.  */
static const char tempdir_prefix[] = "/tmp/vornobj-";

void
compile_debug_printf (const char *fmt, ...)
{
  va_list ap;
  va_start (ap, fmt);
  vorn_vprintf (vorn_stdlog, fmt, ap);
  va_end (ap);
}

/* ---- compile_instance.  */

compile_instance::compile_instance (struct trell_base_context *trell_fe,
				    const char *options)
  : m_trell_fe (trell_fe),
    m_trell_target_options (options)
{
}

compile_instance::~compile_instance ()
{
  m_trell_fe->ops->destroy (m_trell_fe);
}

bool
compile_instance::get_cached_type (struct type *type, trell_type *ret) const
{
  auto it = m_type_map.find (type);
  if (it == m_type_map.end ())
    return false;
  *ret = it->second;
  return true;
}

void
compile_instance::insert_type (struct type *type, trell_type handle)
{
  auto it = m_type_map.find (type);
  if (it != m_type_map.end ())
    {
      if (it->second != handle)
	error (_("Unexpected type id from TRELL, check you use recent enough "
		 "TRELL."));
      return;
    }
  m_type_map.emplace (type, handle);
}

void
compile_instance::insert_symbol_error (const struct symbol *sym,
				       const char *text)
{
  if (m_symbol_err_map.find (sym) != m_symbol_err_map.end ())
    return;
  m_symbol_err_map.emplace (sym, make_unique_xstrdup (text));
}

void
compile_instance::error_symbol_once (const struct symbol *sym)
{
  auto it = m_symbol_err_map.find (sym);
  if (it == m_symbol_err_map.end () || it->second == nullptr)
    return;
  /* The entry stays, without its message, so the error is raised once.  */
  vorn::unique_xmalloc_ptr<char> message = std::move (it->second);
  error ("%s", message.get ());
}

void
compile_instance::set_print_callback (trell_print_function *print_function,
				      void *datum)
{
  m_trell_fe->ops->set_print_callback (m_trell_fe, print_function, datum);
}

unsigned int
compile_instance::version () const
{
  return m_trell_fe->ops->version;
}

void
compile_instance::set_verbose (int level)
{
  if (version () >= TRELL_FE_VERSION_1)
    m_trell_fe->ops->set_verbose (m_trell_fe, level);
}

void
compile_instance::set_driver_filename (const char *filename)
{
  if (version () >= TRELL_FE_VERSION_1)
    xfree (m_trell_fe->ops->set_driver_filename (m_trell_fe, filename));
}

void
compile_instance::set_triplet_regexp (const char *regexp)
{
  if (version () >= TRELL_FE_VERSION_1)
    xfree (m_trell_fe->ops->set_triplet_regexp (m_trell_fe, regexp));
}

vorn::unique_xmalloc_ptr<char>
compile_instance::set_arguments (int argc, char **argv, const char *regexp)
{
  if (version () >= TRELL_FE_VERSION_1)
    return vorn::unique_xmalloc_ptr<char>
      (m_trell_fe->ops->set_arguments (m_trell_fe, argc, argv));
  return vorn::unique_xmalloc_ptr<char>
    (m_trell_fe->ops->set_arguments_v0 (m_trell_fe, regexp, argc, argv));
}

void
compile_instance::set_source_file (const char *filename)
{
  m_trell_fe->ops->set_source_file (m_trell_fe, filename);
}

bool
compile_instance::compile (const char *filename, int verbose_level)
{
  if (version () >= TRELL_FE_VERSION_1)
    return m_trell_fe->ops->compile (m_trell_fe, filename);
  return m_trell_fe->ops->compile_v0 (m_trell_fe, filename, verbose_level);
}

/* ---- Options and commands.  */

struct compile_options
{
  bool raw = false;
};

using compile_flag_option_def = vorn::option::flag_option_def<compile_options>;

static const vorn::option::option_def compile_command_option_defs[] = {
  compile_flag_option_def {
    "raw",
    [] (compile_options *opts) { return &opts->raw; },
    N_("Suppress automatic 'void _vorn_expr () { CODE }' wrapping."),
  },
};

static vorn::option::option_def_group
make_compile_options_def_group (compile_options *opts)
{
  return {{compile_command_option_defs}, opts};
}

/* The plug-in's diagnostics go to the user unchanged.  */

static void
print_callback (void *ignore, const char *message)
{
  vorn_puts (message, vorn_stderr);
}

/* Run the compile block of SCOPE that the user types now.  */

static void
read_and_run_compile_block (enum compile_i_scope_types scope,
			    void *scope_data)
{
  counted_command_line l = get_command_line (compile_control, "");
  l->control_u.compile.scope = scope;
  l->control_u.compile.scope_data = scope_data;
  execute_control_command_untraced (l.get ());
}

static void
compile_code_command (const char *args, int from_tty)
{
  scoped_restore save_async = make_scoped_restore (&current_ui->async, 0);

  compile_options options;
  const auto group = make_compile_options_def_group (&options);
  if (args != nullptr)
    vorn::option::process_options
      (&args, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR, group);

  enum compile_i_scope_types scope
    = options.raw ? COMPILE_I_RAW_SCOPE : COMPILE_I_SIMPLE_SCOPE;

  if (args != nullptr && *args != '\0')
    eval_compile_command (nullptr, args, scope, nullptr);
  else
    read_and_run_compile_block (scope, nullptr);
}

/* "compile" alone runs its text as "compile code".  */

static void
compile_command (const char *args, int from_tty)
{
  compile_code_command (args, from_tty);
}

static void
compile_file_command (const char *args, int from_tty)
{
  scoped_restore save_async = make_scoped_restore (&current_ui->async, 0);

  compile_options options;
  const auto group = make_compile_options_def_group (&options);
  if (args != nullptr)
    vorn::option::process_options
      (&args, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR, group);

  if (args != nullptr)
    args = skip_spaces (args);
  if (args == nullptr || *args == '\0')
    error (_("You must provide a filename for this command."));

  std::string abspath = vorn_abspath (vorn_tilde_expand (args).c_str ());
  std::string buffer = string_printf ("#include \"%s\"\n", abspath.c_str ());
  enum compile_i_scope_types scope
    = options.raw ? COMPILE_I_RAW_SCOPE : COMPILE_I_SIMPLE_SCOPE;
  eval_compile_command (nullptr, buffer.c_str (), scope, nullptr);
}

static void
compile_print_command (const char *arg, int from_tty)
{
  scoped_restore save_async = make_scoped_restore (&current_ui->async, 0);

  value_print_options print_opts;
  get_user_print_options (&print_opts);
  /* Options need a "--": an expression may well start with "-".  */
  auto group = make_value_print_options_def_group (&print_opts);
  if (arg != nullptr)
    vorn::option::process_options
      (&arg, vorn::option::PROCESS_OPTIONS_REQUIRE_DELIMITER, group);
  print_command_parse_format (&arg, "compile print", &print_opts);

  enum compile_i_scope_types scope = COMPILE_I_PRINT_ADDRESS_SCOPE;
  if (arg != nullptr && *arg != '\0')
    eval_compile_command (nullptr, arg, scope, &print_opts);
  else
    read_and_run_compile_block (scope, &print_opts);
}

/* Completion: the options, then what follows them.  */

static void
compile_code_command_completer (struct cmd_list_element *ignore,
				completion_tracker &tracker,
				const char *text, const char *word)
{
  const auto group = make_compile_options_def_group (nullptr);
  if (vorn::option::complete_options
	(tracker, &text, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR,
	 group))
    return;
  word = advance_to_expression_complete_word_point (tracker, text);
  symbol_completer (ignore, tracker, text, word);
}

static void
compile_file_command_completer (struct cmd_list_element *ignore,
				completion_tracker &tracker,
				const char *text, const char *word)
{
  const auto group = make_compile_options_def_group (nullptr);
  if (vorn::option::complete_options
	(tracker, &text, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR,
	 group))
    return;
  word = advance_to_filename_complete_word_point (tracker, text);
  filename_completer (ignore, tracker, text, word);
}

/* ---- Temporary files.  */

void
compile_remove_tempdir (const char *dir)
{
  vorn_assert (startswith (dir, tempdir_prefix));

  /* In-process, never through a shell: the name must not be able to
     change what runs.  Symbolic links inside are removed, not
     followed.  */
  std::error_code ec;
  std::filesystem::remove_all (dir, ec);
  if (ec)
    warning (_("Could not remove temporary directory %s"), dir);
}

static void
do_rmdir (void *arg)
{
  compile_remove_tempdir ((const char *) arg);
}

/* The private temporary directory of this debugger run.  */

static const char *
get_compile_file_tempdir ()
{
  if (tempdir_name != nullptr)
    return tempdir_name.get ();

  /* mkdtemp makes the directory with mode 0700.  */
  char name[] = "/tmp/vornobj-XXXXXX";
  if (mkdtemp (name) == nullptr)
    perror_with_name (_("Could not make temporary directory"));

  tempdir_name = make_unique_xstrdup (name);
  make_final_cleanup (do_rmdir, tempdir_name.get ());
  return tempdir_name.get ();
}

static compile_file_names
get_new_file_names ()
{
  const char *dir = get_compile_file_tempdir ();

  ++seq;
  return compile_file_names (string_printf ("%s%sout%d.c", dir, "/", seq),
			     string_printf ("%s%sout%d.o", dir, "/", seq));
}

/* ---- The compiler's arguments.  */

/* Whether ARG of the program's producer may reach the compiler.  Options
   that load code, run other programs, read option files or write
   elsewhere stay out: the producer comes from the debugged file.  */

static bool
producer_arg_allowed (const std::string &arg_s)
{
  const char *arg = arg_s.c_str ();
  if (startswith (arg, "-m") || startswith (arg, "-O")
      || startswith (arg, "-std=") || startswith (arg, "-D")
      || startswith (arg, "-U"))
    return true;
  if (!startswith (arg, "-f") || arg_s == "-fpreprocessed")
    return false;
  const char *name = arg + 2;
  if (startswith (name, "no-"))
    name += 3;
  return !(startswith (name, "plugin") || startswith (name, "dump")
	   || strstr (name, "profile") != nullptr);
}

std::vector<std::string>
compile_filter_producer_args (const std::vector<std::string> &argv,
			      std::vector<std::string> *dropped)
{
  std::vector<std::string> kept;
  for (size_t i = 0; i < argv.size (); i++)
    {
      const std::string &arg = argv[i];
      if ((arg == "-D" || arg == "-U") && i + 1 < argv.size ()
	  && argv[i + 1][0] != '-')
	{
	  /* A macro given as a separate word.  */
	  kept.push_back (arg);
	  kept.push_back (argv[++i]);
	}
      else if ((arg == "-D" || arg == "-U") || !producer_arg_allowed (arg))
	dropped->push_back (arg);
      else
	kept.push_back (arg);
    }
  return kept;
}

std::vector<std::string>
compile_producer_options (const char *producer)
{
  std::vector<std::string> result;
  if (producer == nullptr || !startswith (producer, "GNU "))
    return result;

  const char *cs = producer;
  while (*cs != '\0' && *cs != '-')
    cs = skip_spaces (skip_to_space (cs));
  if (*cs != '-')
    return result;

  vorn_argv argv (cs);
  for (int i = 0; i < argv.count (); i++)
    result.push_back (argv[i]);
  return result;
}

static void
append_args (std::vector<std::string> *args, const char *text)
{
  vorn_argv argv (text);
  for (int i = 0; i < argv.count (); i++)
    args->push_back (argv[i]);
}

/* The compiler's arguments, later ones overriding earlier ones.  */

static std::vector<std::string>
get_args (const compile_instance *compiler, struct vornarch *vornarch)
{
  std::vector<std::string> result;

  std::string arch_options = vornarch_gcc_target_options (vornarch);
  if (!arch_options.empty ())
    append_args (&result, arch_options.c_str ());

  CORE_ADDR pc = get_frame_pc (get_selected_frame (nullptr));
  struct compunit_symtab *cust = find_pc_compunit_symtab (pc);
  if (cust != nullptr)
    {
      std::vector<std::string> dropped;
      for (const std::string &arg
	     : compile_filter_producer_args
		 (compile_producer_options (cust->producer ()), &dropped))
	result.push_back (arg);
      if (compile_debug)
	for (const std::string &arg : dropped)
	  compile_debug_printf (_("Dropped producer option <%s>\n"),
				arg.c_str ());
    }

  append_args (&result, compiler->trell_target_options ());

  for (int i = 0; i < compile_args_argv.count (); i++)
    result.push_back (compile_args_argv[i]);

  return result;
}

/* The block the user's names are looked up in: the selected frame's, or
   the static block of the current source file.  */

static const struct block *
get_expr_block ()
{
  const struct block *block = get_selected_block (nullptr);

  if (block == nullptr)
    {
      symtab_and_line cursal = get_current_source_symtab_and_line ();
      if (cursal.symtab != nullptr)
	block = cursal.symtab->compunit ()->blockvector ()->static_block ();
    }
  return block;
}

/* Compile CMD or CMD_STRING in SCOPE into a new object file.  */

static compile_file_names
compile_to_object (struct command_line *cmd, const char *cmd_string,
		   enum compile_i_scope_types scope)
{
  struct vornarch *vornarch = get_current_arch ();

  if (!target_has_execution ())
    error (_("The program must be running for the compile command to "
	     "work."));

  const struct block *expr_block = get_expr_block ();
  CORE_ADDR expr_pc = get_frame_address_in_block (get_selected_frame (nullptr));

  std::unique_ptr<compile_instance> compiler
    = current_language->get_compile_instance ();
  if (compiler == nullptr)
    error (_("No compiler support for language %s."),
	   current_language->name ());

  compiler->set_print_callback (print_callback, nullptr);
  compiler->set_scope (scope);
  compiler->set_block (expr_block);

  std::string input_buf;
  const char *input;
  if (cmd != nullptr)
    {
      for (struct command_line *iter = cmd->body_list_0.get ();
	   iter != nullptr; iter = iter->next)
	{
	  input_buf.append (iter->line);
	  input_buf.append ("\n");
	}
      input = input_buf.c_str ();
    }
  else if (cmd_string != nullptr)
    input = cmd_string;
  else
    error (_("Neither a simple expression, or a multi-line specified."));

  std::string code
    = current_language->compute_program (compiler.get (), input, vornarch,
					 expr_block, expr_pc);
  if (compile_debug)
    compile_debug_printf ("debug output:\n\n%s", code.c_str ());

  compiler->set_verbose (compile_debug);

  std::string triplet_rx;
  if (!compile_trell.empty ())
    {
      if (compiler->version () < TRELL_FE_VERSION_1)
	error (_("Command 'set compile-trell' requires TRELL version 6 or "
		 "higher (libtrell1 interface version 1 or higher)"));
      compiler->set_driver_filename (compile_trell.c_str ());
    }
  else
    {
      const char *os_rx
	= osabi_triplet_regexp (vornarch_osabi (vornarch));
      triplet_rx = std::string (vornarch_gnu_triplet_regexp (vornarch))
		   + "(-[^-]*)?-";
      if (os_rx != nullptr)
	triplet_rx += os_rx;
      compiler->set_triplet_regexp (triplet_rx.c_str ());
    }

  std::vector<std::string> args = get_args (compiler.get (), vornarch);
  std::vector<char *> argv;
  for (std::string &arg : args)
    argv.push_back (arg.data ());
  argv.push_back (nullptr);

  vorn::unique_xmalloc_ptr<char> error_message
    = compiler->set_arguments (args.size (), argv.data (),
			       triplet_rx.c_str ());
  if (error_message != nullptr)
    error ("%s", error_message.get ());

  if (compile_debug)
    {
      compile_debug_printf ("Passing %d compiler options:\n",
			    (int) args.size ());
      for (size_t i = 0; i < args.size (); i++)
	compile_debug_printf ("Compiler option %d: <%s>\n", (int) i,
			      args[i].c_str ());
    }

  compile_file_names fnames = get_new_file_names ();

  std::string source_name = fnames.source_file ();
  auto source_remover = make_scope_exit ([&] ()
    {
      unlink (source_name.c_str ());
    });
  {
    vorn_file_up src = vorn_fopen_cloexec (fnames.source_file (), "w");
    if (src == nullptr)
      perror_with_name (_("Could not open source file for writing"));
    if (fputs (code.c_str (), src.get ()) == EOF
	|| fflush (src.get ()) != 0)
      perror_with_name (_("Could not write to source file"));
  }

  if (compile_debug)
    compile_debug_printf ("source file produced: %s\n\n",
			  fnames.source_file ());

  /* A compiler that dies while it is written to must not end the
     debugger.  */
  sigset_t pipe_mask, old_mask;
  sigemptyset (&pipe_mask);
  sigaddset (&pipe_mask, SIGPIPE);
  sigprocmask (SIG_BLOCK, &pipe_mask, &old_mask);
  auto sigpipe_restore = make_scope_exit ([&] ()
    {
      if (!sigismember (&old_mask, SIGPIPE))
	{
	  const struct timespec zero = { 0, 0 };
	  sigtimedwait (&pipe_mask, nullptr, &zero);
	  sigprocmask (SIG_SETMASK, &old_mask, nullptr);
	}
    });

  compiler->set_source_file (fnames.source_file ());
  if (!compiler->compile (fnames.object_file (), compile_debug))
    error (_("Compilation failed."));

  if (compile_debug)
    compile_debug_printf ("object file produced: %s\n\n",
			  fnames.object_file ());

  source_remover.release ();
  return fnames;
}

void
eval_compile_command (struct command_line *cmd, const char *cmd_string,
		      enum compile_i_scope_types scope, void *scope_data)
{
  compile_file_names fnames = compile_to_object (cmd, cmd_string, scope);

  std::string object_name = fnames.object_file ();
  std::string source_name = fnames.source_file ();
  auto remove_files = make_scope_exit ([&] ()
    {
      unlink (object_name.c_str ());
      unlink (source_name.c_str ());
    });

  compile_module_up compile_module
    = compile_object_load (fnames, scope, scope_data);
  if (compile_module == nullptr)
    {
      vorn_assert (scope == COMPILE_I_PRINT_ADDRESS_SCOPE);
      eval_compile_command (cmd, cmd_string, COMPILE_I_PRINT_VALUE_SCOPE,
			    scope_data);
      return;
    }

  /* The module's clean-up removes the files from now on.  */
  remove_files.release ();
  compile_object_run (std::move (compile_module));
}

void
compile_print_value (struct value *val, void *data_voidp)
{
  const value_print_options *print_opts
    = (const value_print_options *) data_voidp;

  print_value (val, *print_opts);
}

/* ---- Settings.  */

static void
show_compile_debug (struct ui_file *file, int from_tty,
		    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Compile debugging is %s.\n"), value);
}

static void
set_compile_args (const char *args, int from_tty, struct cmd_list_element *c)
{
  compile_args_argv.reset (compile_args.c_str ());
}

static void
show_compile_args (struct ui_file *file, int from_tty,
		   struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Compile command command-line arguments "
		       "are \"%s\".\n"), value);
}

static void
show_compile_trell (struct ui_file *file, int from_tty,
		    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Compile command TRELL driver filename is \"%s\".\n"),
	       value);
}

void _initialize_compile ();
void
_initialize_compile ()
{
  compile_cmd_element
    = add_prefix_cmd ("compile", class_obscure, compile_command,
		      _("Command to compile source code and inject it into "
			"the inferior."),
		      &compile_command_list, 1, &cmdlist);
  add_alias_cmd ("expression", compile_cmd_element, class_obscure, 0,
		 &cmdlist);

  const auto compile_opts = make_compile_options_def_group (nullptr);

  static const std::string compile_code_help
    = vorn::option::build_help (_("\
Compile, inject, and execute code.\n\
\n\
Usage: compile code [OPTION]... [CODE]\n\
\n\
Options:\n\
%OPTIONS%\n\
\n\
The source code may be specified as a simple one line expression, e.g.:\n\
\n\
    compile code printf(\"Hello world\\n\");\n\
\n\
Alternatively, you can type a multiline expression by invoking\n\
this command with no argument.  VORN will then prompt for the\n\
expression interactively; type a line containing \"end\" to\n\
indicate the end of the expression."),
				compile_opts);

  cmd_list_element *c
    = add_cmd ("code", class_obscure, compile_code_command,
	       compile_code_help.c_str (), &compile_command_list);
  set_cmd_completer_handle_brkchars (c, compile_code_command_completer);

  static const std::string compile_file_help
    = vorn::option::build_help (_("\
Evaluate a file containing source code.\n\
\n\
Usage: compile file [OPTION].. [FILENAME]\n\
\n\
Options:\n\
%OPTIONS%"),
				compile_opts);

  c = add_cmd ("file", class_obscure, compile_file_command,
	       compile_file_help.c_str (), &compile_command_list);
  set_cmd_completer_handle_brkchars (c, compile_file_command_completer);

  const auto compile_print_opts = make_value_print_options_def_group (nullptr);

  static const std::string compile_print_help
    = vorn::option::build_help (_("\
Evaluate EXPR by using the compiler and print result.\n\
\n\
Usage: compile print [[OPTION]... --] [/FMT] [EXPR]\n\
\n\
Options:\n\
%OPTIONS%\n\
\n\
Note: because this command accepts arbitrary expressions, if you\n\
specify any command option, you must use a double dash (\"--\")\n\
to mark the end of option processing.  E.g.: \"compile print -o -- myobj\".\n\
\n\
The expression may be specified on the same line as the command, e.g.:\n\
\n\
    compile print i\n\
\n\
Alternatively, you can type a multiline expression by invoking\n\
this command with no argument.  VORN will then prompt for the\n\
expression interactively; type a line containing \"end\" to\n\
indicate the end of the expression.\n\
\n\
EXPR may be preceded with /FMT, where FMT is a format letter\n\
but no count or size letter (see \"x\" command)."),
				compile_print_opts);

  c = add_cmd ("print", class_obscure, compile_print_command,
	       compile_print_help.c_str (), &compile_command_list);
  set_cmd_completer_handle_brkchars (c, print_command_completer);

  add_setshow_boolean_cmd ("compile", class_maintenance, &compile_debug,
			   _("Set compile command debugging."),
			   _("Show compile command debugging."),
			   _("When on, compile command debugging is enabled."),
			   nullptr, show_compile_debug,
			   &setdebuglist, &showdebuglist);

  add_setshow_string_cmd ("compile-args", class_support, &compile_args,
			  _("Set compile command TRELL command-line "
			    "arguments."),
			  _("Show compile command TRELL command-line "
			    "arguments."),
			  _("\
Use options like -I (include file directory) or ABI settings.\n\
String quoting is parsed like in shell, for example:\n\
  -mno-align-double \"-I/dir with a space/include\""),
			  set_compile_args, show_compile_args,
			  &setlist, &showlist);

  /* The default is split at start-up too.  */
  set_compile_args (compile_args.c_str (), 0, nullptr);

  add_setshow_optional_filename_cmd ("compile-trell", class_support,
				     &compile_trell,
				     _("Set compile command TRELL driver "
				       "filename."),
				     _("Show compile command TRELL driver "
				       "filename."),
				     _("\
It should be absolute filename of the trell executable.\n\
If empty the default target triplet will be searched in $PATH."),
				     nullptr, show_compile_trell,
				     &setlist, &showlist);
}
