// The "maintenance" command and its sub-prefixes, the commands that provoke
// internal problems for testing, and the per-command statistics.

#include "vorn/defs.h"
#include "vorn/maint.h"

#include "vorn/block.h"
#include "vorn/symtab.h"

#include <ctime>
#include <signal.h>
#include <sys/gmon.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-setshow.h"
#include "vorn/cli/cli-option.h"
#include "vorn/cli/cli-style.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/arch-utils.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/parse.h"
#include "vorn/progspace.h"
#include "vorn/symmisc.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/typeprint.h"
#include "vorn/utils.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/run-time-clock.h"
#include "vornsupport/thread-pool.h"

static cmd_list_element *per_command_setlist;
static cmd_list_element *per_command_showlist;

void *lim_at_start;

static void
maintenance_dump_me (const char *args, int from_tty)
{
  if (query (_("Should VORN dump core? ")))
    {
      signal (SIGQUIT, SIG_DFL);
      kill (getpid (), SIGQUIT);
    }
}

/* Provoke the report of an internal problem, to test it (or to write a
   core file without leaving the debugger).  */

static void
maintenance_internal_error (const char *args, int from_tty)
{
  internal_error ("%s", (args == NULL ? "" : args));
}

static void
maintenance_internal_warning (const char *args, int from_tty)
{
  internal_warning ("%s", (args == NULL ? "" : args));
}

static void
maintenance_demangler_warning (const char *args, int from_tty)
{
  demangler_warning (__FILE__, __LINE__, "%s", (args == NULL ? "" : args));
}

/* A deprecated command kept for its old users.  */

static void
maintenance_demangle (const char *args, int from_tty)
{
  vorn_printf (_("This command has been moved to \"demangle\".\n"));
}

/* "maintenance info sections".  */

/* The section flags that are printed and can be filtered on, in the
   order they are printed.  */

static const struct
{
  const char *name;
  flagword value;
} bfd_flag_info[] = {
  { "ALLOC", SEC_ALLOC },
  { "LOAD", SEC_LOAD },
  { "RELOC", SEC_RELOC },
  { "READONLY", SEC_READONLY },
  { "CODE", SEC_CODE },
  { "DATA", SEC_DATA },
  { "ROM", SEC_ROM },
  { "CONSTRUCTOR", SEC_CONSTRUCTOR },
  { "HAS_CONTENTS", SEC_HAS_CONTENTS },
  { "NEVER_LOAD", SEC_NEVER_LOAD },
  { "COFF_SHARED_LIBRARY", SEC_COFF_SHARED_LIBRARY },
  { "IS_COMMON", SEC_IS_COMMON },
};

/* Whether STRING holds SUBSTR as a whole word (delimited by its ends,
   blanks or tabs).  */

static bool
match_substring (const char *string, const char *substr)
{
  size_t substr_len = strlen (substr);
  const char *tok;

  while ((tok = strstr (string, substr)) != NULL)
    {
      /* A word starts at the beginning or after a blank ...  */
      if (tok == string || tok[-1] == ' ' || tok[-1] == '\t')
	{
	  /* ... and ends at the end or before a blank.  */
	  if (tok[substr_len] == ' ' || tok[substr_len] == '\t'
	      || tok[substr_len] == '\0')
	    return true;
	}
      string = tok + 1;
    }
  return false;
}

/* Whether STRING names one of the flags of FLAGS.  */

static bool
match_bfd_flags (const char *string, flagword flags)
{
  for (const auto &f : bfd_flag_info)
    if ((flags & f.value) != 0 && match_substring (string, f.name))
      return true;
  return false;
}

static void
print_bfd_flags (flagword flags)
{
  for (const auto &f : bfd_flag_info)
    if ((flags & f.value) != 0)
      vorn_printf (" %s", f.name);
}

/* The rest of one section line: addresses padded to ADDR_SIZE digits.  */

static void
maint_print_section_info (const char *name, flagword flags,
			  CORE_ADDR addr, CORE_ADDR endaddr,
			  unsigned long filepos, int addr_size)
{
  vorn_printf ("    %s", hex_string_custom (addr, addr_size));
  vorn_printf ("->%s", hex_string_custom (endaddr, addr_size));
  vorn_printf (" at %s", hex_string_custom ((unsigned long) filepos, 8));
  vorn_printf (": %s", name);
  print_bfd_flags (flags);
  vorn_printf ("\n");
}

/* The number of decimal digits of the section count of ABFD.  */

static int
maint_print_section_index_width (bfd *abfd)
{
  int count = bfd_count_sections (abfd);
  int digits = 1;
  while (count >= 10)
    {
      count /= 10;
      digits++;
    }
  return digits;
}

static void
print_section_index (bfd *abfd, asection *asect, int index_digits)
{
  std::string result
    = string_printf (" [%d] ", vorn_bfd_section_index (abfd, asect));
  /* The extra 4 are the blanks and brackets around the number.  */
  vorn_printf ("%-*s", (index_digits + 4), result.c_str ());
}

/* One section line of a file without an object file (the core file), or
   of a section the object file does not load: the address in the
   file.  */

static void
print_bfd_section_info (bfd *abfd, asection *asect, const char *arg,
			int index_digits)
{
  flagword flags = bfd_section_flags (asect);
  const char *name = bfd_section_name (asect);

  if (arg == NULL || *arg == '\0'
      || match_substring (arg, name)
      || match_bfd_flags (arg, flags))
    {
      int addr_size = bfd_arch_bits_per_address (abfd) / 8;
      CORE_ADDR addr = bfd_section_vma (asect);
      CORE_ADDR endaddr = addr + bfd_section_size (asect);

      print_section_index (abfd, asect, index_digits);
      maint_print_section_info (name, flags, addr, endaddr,
				asect->filepos, addr_size);
    }
}

/* One section line of an object file: the address where it is loaded.  */

static void
print_objfile_section_info (bfd *abfd, struct obj_section *asect,
			    const char *string, int index_digits)
{
  flagword flags = bfd_section_flags (asect->the_bfd_section);
  const char *name = bfd_section_name (asect->the_bfd_section);

  if (string == NULL || *string == '\0'
      || match_substring (string, name)
      || match_bfd_flags (string, flags))
    {
      int addr_size = bfd_arch_bits_per_address (abfd) / 8;

      print_section_index (abfd, asect->the_bfd_section, index_digits);
      maint_print_section_info (name, flags,
				asect->addr (), asect->endaddr (),
				asect->the_bfd_section->filepos,
				addr_size);
    }
}

/* The sections of ABFD under HEADER; OBJFILE gives the load addresses
   when it is not null.  */

static void
maint_print_all_sections (const char *header, bfd *abfd, objfile *objfile,
			  const char *arg)
{
  vorn_puts (header);
  vorn_stdout->wrap_here (8);
  vorn_printf ("`%s', ", bfd_get_filename (abfd));
  vorn_stdout->wrap_here (8);
  vorn_printf (_("file type %s.\n"), bfd_get_target (abfd));

  int section_count = maint_print_section_index_width (abfd);

  for (asection *sect = abfd->sections; sect != NULL; sect = sect->next)
    {
      obj_section *osect = nullptr;

      if (objfile != nullptr)
	{
	  int idx = vorn_bfd_section_index (abfd, sect);
	  if (idx >= 0 && (size_t) idx < objfile->sections.size ()
	      && objfile->sections[idx].the_bfd_section != nullptr)
	    osect = &objfile->sections[idx];
	}

      if (osect == nullptr)
	print_bfd_section_info (abfd, sect, arg, section_count);
      else
	print_objfile_section_info (abfd, osect, arg, section_count);
    }
}

struct maint_info_sections_opts
{
  bool all_objects = false;
};

static const vorn::option::option_def maint_info_sections_option_defs[] = {

  vorn::option::flag_option_def<maint_info_sections_opts> {
    "all-objects",
    [] (maint_info_sections_opts *opts) { return &opts->all_objects; },
    N_("Display information from all loaded object files."),
  },
};

static inline vorn::option::option_def_group
make_maint_info_sections_options_def_group (maint_info_sections_opts *opts)
{
  return {{maint_info_sections_option_defs}, opts};
}

static void
maint_info_sections_completer (struct cmd_list_element *cmd,
			       completion_tracker &tracker,
			       const char *text, const char * /* word */)
{
  const auto group = make_maint_info_sections_options_def_group (nullptr);
  if (vorn::option::complete_options
      (tracker, &text, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR, group))
    return;

  /* Then the flag names; section names are not offered.  */
  const char *word = advance_to_expression_complete_word_point (tracker,
								text);
  size_t len = strlen (word);
  for (const auto &f : bfd_flag_info)
    if (strncmp (word, f.name, len) == 0)
      tracker.add_completion (f.name);
}

static void
maintenance_info_sections (const char *arg, int from_tty)
{
  maint_info_sections_opts opts;
  auto group = make_maint_info_sections_options_def_group (&opts);
  vorn::option::process_options
    (&arg, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR, group);

  for (objfile *ofile : current_program_space->objfiles ())
    {
      if (ofile->obfd == nullptr)
	continue;
      if (ofile->obfd.get () == current_program_space->exec_bfd ())
	maint_print_all_sections (_("Exec file: "), ofile->obfd.get (),
				  ofile, arg);
      else if (opts.all_objects)
	maint_print_all_sections (_("Object file: "), ofile->obfd.get (),
				  ofile, arg);
    }

  if (current_program_space->core_bfd () != nullptr)
    maint_print_all_sections (_("Core file: "),
			      current_program_space->core_bfd (), nullptr,
			      arg);
}

/* "maintenance info target-sections".  */

static void
maintenance_info_target_sections (const char *arg, int from_tty)
{
  const std::vector<target_section> *table = target_get_section_table ();
  if (table == nullptr)
    return;

  /* One index width for all, that of the file with most sections.  */
  int digits = 0;
  for (const target_section &sec : *table)
    if (sec.the_bfd_section != nullptr && sec.the_bfd_section->owner != nullptr)
      digits = std::max (digits, maint_print_section_index_width
				   (sec.the_bfd_section->owner));

  bfd *abfd = nullptr;
  for (const target_section &sec : *table)
    {
      if (abfd == nullptr || sec.the_bfd_section->owner != abfd)
	{
	  abfd = sec.the_bfd_section->owner;
	  vorn_printf (_("From '%s', file type %s:\n"),
		       bfd_get_filename (abfd), bfd_get_target (abfd));
	}
      print_bfd_section_info (abfd, sec.the_bfd_section, nullptr, digits);
      /* The section line padded the index to DIGITS + 4; align under
	 its addresses.  */
      int addr_size = bfd_arch_bits_per_address (abfd) / 8;
      vorn_printf ("%*sStart: %s, End: %s, Owner token: %p\n",
		   digits + 8, "",
		   hex_string_custom (sec.addr, addr_size),
		   hex_string_custom (sec.endaddr, addr_size),
		   sec.owner);
    }
}

/* "maintenance print" commands.  */

static void
maintenance_print_statistics (const char *args, int from_tty)
{
  print_objfile_statistics ();
}

static void
maintenance_print_architecture (const char *args, int from_tty)
{
  struct vornarch *arch = get_current_arch ();

  if (args == NULL)
    vornarch_dump (arch, vorn_stdout);
  else
    {
      stdio_file file;

      if (!file.open (args, "w"))
	perror_with_name (_("maintenance print architecture"));
      vornarch_dump (arch, &file);
    }
}

/* "maintenance translate-address [SECTION] ADDRESS".  */

static void
maintenance_translate_address (const char *arg, int from_tty)
{
  CORE_ADDR address;
  struct obj_section *sect = nullptr;
  const char *p;

  if (arg == NULL || *arg == 0)
    error (_("requires argument (address or section + address)"));

  p = arg;

  if (!isdigit ((unsigned char) *p))
    {
      /* A section name first.  */
      while (*p && !isspace ((unsigned char) *p))
	p++;
      if (*p == '\0')
	error (_("Need to specify section name and address"));

      size_t arg_len = p - arg;
      p = skip_spaces (p + 1);

      for (objfile *objfile : current_program_space->objfiles ())
	{
	  for (obj_section &iter : objfile->sections)
	    if (iter.the_bfd_section != nullptr
		&& strncmp (bfd_section_name (iter.the_bfd_section), arg,
			    arg_len) == 0)
	      {
		sect = &iter;
		break;
	      }
	  if (sect != nullptr)
	    break;
	}

      if (sect == nullptr)
	error (_("Unknown section %s."), arg);
    }

  address = parse_and_eval_address (p);

  bound_minimal_symbol sym;
  if (sect != nullptr)
    sym = lookup_minimal_symbol_by_pc_section (address, sect);
  else
    sym = lookup_minimal_symbol_by_pc (address);

  if (sym.minsym != nullptr)
    {
      const char *symbol_name = sym.minsym->print_name ();
      const char *symbol_offset
	= pulongest (address - sym.value_address ());

      sect = sym.obj_section ();
      if (sect != nullptr)
	{
	  vorn_assert (sect->the_bfd_section != nullptr
		       && bfd_section_name (sect->the_bfd_section) != nullptr);
	  const char *section_name = bfd_section_name (sect->the_bfd_section);

	  vorn_assert (sect->objfile != nullptr
		       && objfile_name (sect->objfile) != nullptr);
	  const char *obj_name = objfile_name (sect->objfile);

	  if (current_program_space->objfiles ().size () > 1)
	    vorn_printf (_("%s + %s in section %s of %s\n"),
			 symbol_name, symbol_offset, section_name, obj_name);
	  else
	    vorn_printf (_("%s + %s in section %s\n"),
			 symbol_name, symbol_offset, section_name);
	}
      else
	vorn_printf (_("%s + %s\n"), symbol_name, symbol_offset);
    }
  else if (sect != nullptr)
    vorn_printf (_("no symbol at %s:%s\n"),
		 bfd_section_name (sect->the_bfd_section),
		 hex_string (address));
  else
    vorn_printf (_("no symbol at %s\n"), hex_string (address));
}

/* "maintenance deprecate" and "maintenance undeprecate", for tests of
   the deprecation messages.  */

static void
maintenance_do_deprecate (const char *text, int deprecate)
{
  struct cmd_list_element *alias = NULL;
  struct cmd_list_element *prefix_cmd = NULL;
  struct cmd_list_element *cmd = NULL;

  if (!lookup_cmd_composition (text, &alias, &prefix_cmd, &cmd))
    {
      vorn_printf (_("Can't find command '%s' to deprecate.\n"), text);
      return;
    }

  char *replacement = NULL;
  if (deprecate)
    {
      /* The text between the first quote and the last one after it.  */
      const char *start = strchr (text, '"');
      if (start != NULL)
	{
	  start++;
	  const char *end = strrchr (start, '"');
	  if (end != NULL)
	    replacement = xstrndup (start, end - start);
	}
    }

  /* Only the alias when the name is one.  */
  struct cmd_list_element *target = alias != NULL ? alias : cmd;
  if (target == NULL)
    {
      xfree (replacement);
      return;
    }

  target->deprecated_warn_user = deprecate ? 1 : 0;
  target->cmd_deprecated = deprecate ? 1 : 0;
  if (target->malloced_replacement)
    xfree ((char *) target->replacement);
  target->replacement = replacement;
  target->malloced_replacement = 1;
}

static void
maintenance_deprecate (const char *args, int from_tty)
{
  if (args == NULL || *args == '\0')
    {
      vorn_printf (_("\"maintenance deprecate\" takes an argument,\n\
the command you want to deprecate, and optionally the replacement command\n\
enclosed in quotes.\n"));
      return;
    }

  maintenance_do_deprecate (args, 1);
}

static void
maintenance_undeprecate (const char *args, int from_tty)
{
  if (args == NULL || *args == '\0')
    {
      vorn_printf (_("\"maintenance undeprecate\" takes an argument, \n\
the command you want to undeprecate.\n"));
      return;
    }

  maintenance_do_deprecate (args, 0);
}

/* "maintenance with": "with" over the maintenance settings.  */

static void
maintenance_with_cmd (const char *args, int from_tty)
{
  with_command_1 ("maintenance set ", maintenance_set_cmdlist, args,
		  from_tty);
}

static void
maintenance_with_cmd_completer (struct cmd_list_element *ignore,
				completion_tracker &tracker,
				const char *text, const char * /*word*/)
{
  with_command_completer_1 ("maintenance set ", tracker,  text);
}

/* Self tests: none are built in.  */

struct maintenance_selftest_options
{
  bool verbose = false;
} user_maintenance_selftest_options;

static const vorn::option::option_def maintenance_selftest_option_defs[] = {
  vorn::option::boolean_option_def<maintenance_selftest_options> {
    "verbose",
    [] (maintenance_selftest_options *opts) { return &opts->verbose; },
    nullptr,
    N_("Set whether selftests run in verbose mode."),
    N_("Show whether selftests run in verbose mode."),
    N_("\
When on, selftests may print verbose information."),
  },
};

static vorn::option::option_def_group
make_maintenance_selftest_option_group (maintenance_selftest_options *opts)
{
  return {{maintenance_selftest_option_defs}, opts};
}

static void
maintenance_selftest (const char *args, int from_tty)
{
  vorn_printf (_("\
Selftests have been disabled for this build.\n"));
}

static void
maintenance_selftest_completer (cmd_list_element *cmd,
				completion_tracker &tracker,
				const char *text,
				const char *word)
{
  auto grp = make_maintenance_selftest_option_group (nullptr);
  vorn::option::complete_options
    (tracker, &text, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR, grp);
}

static void
maintenance_info_selftests (const char *arg, int from_tty)
{
  vorn_printf (_("\
Selftests have been disabled for this build.\n"));
}

/* "maintenance set profile": the C library's execution profiling of the
   debugger itself.  */

static bool maintenance_profile_p;
static int profiling_state;

/* The start of the program's image and the end of its text, from the
   linker.  */
extern "C" char __executable_start;
extern "C" char etext;

static void
mcleanup_wrapper ()
{
  if (profiling_state)
    _mcleanup ();
}

static void
maintenance_set_profile_cmd (const char *args, int from_tty,
			     struct cmd_list_element *c)
{
  if (maintenance_profile_p == profiling_state)
    return;

  profiling_state = maintenance_profile_p;

  if (maintenance_profile_p)
    {
      static int profiling_initialized;

      if (!profiling_initialized)
	{
	  atexit (mcleanup_wrapper);
	  profiling_initialized = 1;
	}

      /* The whole of the text, main and every function around it.  */
      monstartup ((unsigned long) &__executable_start,
		  (unsigned long) &etext);
    }
  else
    _mcleanup ();
}

static void
show_maintenance_profile_p (struct ui_file *file, int from_tty,
			    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Internal profiling is %s.\n"), value);
}

/* "maintenance set worker-threads": the size of the worker pool;
   unlimited (-1) means one per hardware thread.  */

static int n_worker_threads = -1;

static void
update_thread_pool_size ()
{
  int n_threads = n_worker_threads;

  if (n_threads < 0)
    n_threads = std::thread::hardware_concurrency ();

  vorn::thread_pool::g_thread_pool->set_thread_count (n_threads);
}

static void
maintenance_set_worker_threads (const char *args, int from_tty,
				struct cmd_list_element *c)
{
  update_thread_pool_size ();
}

static void
maintenance_show_worker_threads (struct ui_file *file, int from_tty,
				 struct cmd_list_element *c,
				 const char *value)
{
  if (n_worker_threads == -1)
    {
      vorn_printf (file, _("The number of worker threads VORN "
			   "can use is unlimited (currently %zu).\n"),
		   vorn::thread_pool::g_thread_pool->thread_count ());
      return;
    }

  vorn_printf (file, _("The number of worker threads VORN "
		       "can use is %d.\n"),
	       n_worker_threads);
}

/* Per-command statistics.  */

static bool per_command_time;
static bool per_command_space;
static bool per_command_symtab;

void
set_per_command_time (int new_value)
{
  per_command_time = new_value != 0;
}

void
set_per_command_space (int new_value)
{
  per_command_space = new_value != 0;
}

/* "maintenance time NUMBER".  */

static void
maintenance_time_display (const char *args, int from_tty)
{
  if (args == NULL || *args == '\0')
    vorn_printf (_("\"maintenance time\" takes a numeric argument.\n"));
  else
    set_per_command_time (strtol (args, NULL, 10));
}

/* "maintenance space NUMBER".  */

static void
maintenance_space_display (const char *args, int from_tty)
{
  if (args == NULL || *args == '\0')
    vorn_printf ("\"maintenance space\" takes a numeric argument.\n");
  else
    set_per_command_space (strtol (args, NULL, 10));
}

/* "maintenance set per-command [on/off]" switches all three displays.  */

static void
set_per_command_cmd (const char *args, int from_tty)
{
  struct cmd_list_element *list;
  int val;

  val = parse_cli_boolean_value (args);
  if (val < 0)
    error (_("Bad value for 'mt set per-command no'."));

  for (list = per_command_setlist; list != NULL; list = list->next)
    if (list->var->type () == var_boolean)
      {
	vorn_assert (list->type == set_cmd);
	do_set_command (args, from_tty, list);
      }
}

/* The heap size: the current program break less the one at start.  */

static long
current_space ()
{
  return (long) ((char *) sbrk (0) - (char *) lim_at_start);
}

void
count_symtabs_and_blocks (int *nr_symtabs_ptr, int *nr_compunit_symtabs_ptr,
			  int *nr_blocks_ptr)
{
  int nr_symtabs = 0;
  int nr_compunit_symtabs = 0;
  int nr_blocks = 0;

  /* Early in start-up there is no program space yet.  */
  if (current_program_space != NULL)
    for (objfile *o : current_program_space->objfiles ())
      for (compunit_symtab *cu : o->compunits ())
	{
	  ++nr_compunit_symtabs;
	  if (cu->blockvector () != nullptr)
	    nr_blocks += cu->blockvector ()->num_blocks ();
	  for (symtab *s ATTRIBUTE_UNUSED : cu->filetabs ())
	    ++nr_symtabs;
	}

  *nr_symtabs_ptr = nr_symtabs;
  *nr_compunit_symtabs_ptr = nr_compunit_symtabs;
  *nr_blocks_ptr = nr_blocks;
}

scoped_command_stats::scoped_command_stats (bool msg_type)
  : m_msg_type (msg_type)
{
  if (!m_msg_type || per_command_space)
    {
      m_start_space = current_space ();
      m_space_enabled = 1;
    }
  else
    m_space_enabled = 0;

  if (msg_type == 0 || per_command_time)
    {
      using namespace std::chrono;

      m_start_cpu_time = duration_cast<microseconds>
	(run_time_clock::now ().time_since_epoch ());
      m_start_wall_time = steady_clock::now ();
      m_time_enabled = 1;

      if (per_command_time)
	print_time (_("command started"));
    }
  else
    m_time_enabled = 0;

  if (msg_type == 0 || per_command_symtab)
    {
      count_symtabs_and_blocks (&m_start_nr_symtabs,
				&m_start_nr_compunit_symtabs,
				&m_start_nr_blocks);
      m_symtab_enabled = 1;
    }
  else
    m_symtab_enabled = 0;

  /* Time spent waiting for the user is left out of the wall time.  */
  reset_prompt_for_continue_wait_time ();
}

scoped_command_stats::~scoped_command_stats ()
{
  /* A command reports only what a display asks for; start-up took every
     reading because the settings were not known yet.  */
  if (m_msg_type && !per_command_time && !per_command_space
      && !per_command_symtab)
    return;

  if (m_time_enabled && per_command_time)
    {
      print_time (_("command finished"));

      using namespace std::chrono;

      run_time_clock::duration cmd_time
	= run_time_clock::now ().time_since_epoch () - m_start_cpu_time;

      steady_clock::duration wall_time
	= steady_clock::now () - m_start_wall_time;
      wall_time -= get_prompt_for_continue_wait_time ();

      vorn_printf (vorn_stdlog,
		   !m_msg_type
		   ? _("Startup time: %.6f (cpu), %.6f (wall)\n")
		   : _("Command execution time: %.6f (cpu), %.6f (wall)\n"),
		   duration<double> (cmd_time).count (),
		   duration<double> (wall_time).count ());
    }

  if (m_space_enabled && per_command_space)
    {
      long space_now = current_space ();
      long space_diff = space_now - m_start_space;

      vorn_printf (vorn_stdlog,
		   !m_msg_type
		   ? _("Space used: %ld (%s%ld during startup)\n")
		   : _("Space used: %ld (%s%ld for this command)\n"),
		   space_now,
		   (space_diff >= 0 ? "+" : ""),
		   space_diff);
    }

  if (m_symtab_enabled && per_command_symtab)
    {
      int nr_symtabs, nr_compunit_symtabs, nr_blocks;

      count_symtabs_and_blocks (&nr_symtabs, &nr_compunit_symtabs,
				&nr_blocks);

      vorn_printf (vorn_stdlog,
		   _("#symtabs: %d (+%d),"
		     " #compunits: %d (+%d),"
		     " #blocks: %d (+%d)\n"),
		   nr_symtabs,
		   nr_symtabs - m_start_nr_symtabs,
		   nr_compunit_symtabs,
		   (nr_compunit_symtabs
		    - m_start_nr_compunit_symtabs),
		   nr_blocks,
		   nr_blocks - m_start_nr_blocks);
    }
}

void
scoped_command_stats::print_time (const char *msg)
{
  using namespace std::chrono;

  auto now = system_clock::now ();
  auto ticks = now.time_since_epoch ().count () / (1000 * 1000);
  auto millis = ticks % 1000;

  std::time_t as_time = system_clock::to_time_t (now);
  struct tm tm;
  localtime_r (&as_time, &tm);

  char out[100];
  strftime (out, sizeof (out), "%F %H:%M:%S", &tm);

  vorn_printf (vorn_stdlog, "%s.%03d - %s\n", out, (int) millis, msg);
}

void _initialize_maint_cmds ();
void
_initialize_maint_cmds ()
{
  struct cmd_list_element *cmd;

  cmd_list_element *maintenance_cmd
    = add_basic_prefix_cmd ("maintenance", class_maintenance, _("\
Commands for use by VORN maintainers.\n\
Includes commands to dump specific internal VORN structures in\n\
a human readable form, to cause VORN to deliberately dump core, etc."),
			    &maintenancelist, 0,
			    &cmdlist);

  add_com_alias ("mt", maintenance_cmd, class_maintenance, 1);

  cmd_list_element *maintenance_info_cmd
    = add_basic_prefix_cmd ("info", class_maintenance, _("\
Commands for showing internal info about the program being debugged."),
			    &maintenanceinfolist, 0,
			    &maintenancelist);
  add_alias_cmd ("i", maintenance_info_cmd, class_maintenance, 1,
		 &maintenancelist);

  const auto opts = make_maint_info_sections_options_def_group (nullptr);
  static std::string maint_info_sections_command_help
    = vorn::option::build_help (_("\
List the BFD sections of the exec and core files.\n\
\n\
Usage: maintenance info sections [-all-objects] [FILTERS]\n\
\n\
FILTERS is a list of words.  A section is listed when a word is its name\n\
or one of its flags; without FILTERS every section is listed.  The flags\n\
are ALLOC, LOAD, RELOC, READONLY, CODE, DATA, ROM, CONSTRUCTOR,\n\
HAS_CONTENTS, NEVER_LOAD, COFF_SHARED_LIBRARY and IS_COMMON.\n\
\n\
Options:\n\
%OPTIONS%"), opts);

  cmd = add_cmd ("sections", class_maintenance, maintenance_info_sections,
		 maint_info_sections_command_help.c_str (),
		 &maintenanceinfolist);
  set_cmd_completer_handle_brkchars (cmd, maint_info_sections_completer);

  add_cmd ("target-sections", class_maintenance,
	   maintenance_info_target_sections, _("\
List VORN's internal section table.\n\
\n\
Print the current targets section list.  This is a sub-set of all\n\
sections, from all objects currently loaded.  Usually the ALLOC\n\
sectoins."),
	   &maintenanceinfolist);

  add_basic_prefix_cmd ("print", class_maintenance,
			_("Maintenance command for printing VORN internal state."),
			&maintenanceprintlist, 0,
			&maintenancelist);

  add_basic_prefix_cmd ("flush", class_maintenance,
			_("Maintenance command for flushing VORN internal caches."),
			&maintenanceflushlist, 0,
			&maintenancelist);

  add_basic_prefix_cmd ("set", class_maintenance, _("\
Set VORN internal variables used by the VORN maintainer.\n\
Configure variables internal to VORN that aid in VORN's maintenance"),
			&maintenance_set_cmdlist,
			0/*allow-unknown*/,
			&maintenancelist);

  add_show_prefix_cmd ("show", class_maintenance, _("\
Show VORN internal variables used by the VORN maintainer.\n\
Configure variables internal to VORN that aid in VORN's maintenance"),
		       &maintenance_show_cmdlist,
		       0/*allow-unknown*/,
		       &maintenancelist);


  cmd = add_cmd ("with", class_maintenance, maintenance_with_cmd, _("\
Like \"with\", but works with \"maintenance set\" variables.\n\
Usage: maintenance with SETTING [VALUE] [-- COMMAND]\n\
Runs COMMAND (without one, the previous command again) with the\n\
\"maintenance set\" setting SETTING changed to VALUE, and changes it\n\
back afterwards."),
		 &maintenancelist);
  set_cmd_completer_handle_brkchars (cmd, maintenance_with_cmd_completer);

  add_cmd ("dump-me", class_maintenance, maintenance_dump_me, _("\
Get fatal error; make debugger dump its core.\n\
VORN sets its handling of SIGQUIT back to SIG_DFL and then sends\n\
itself a SIGQUIT signal."),
	   &maintenancelist);

  add_cmd ("internal-error", class_maintenance,
	   maintenance_internal_error, _("\
Give VORN an internal error.\n\
Cause VORN to behave as if an internal error was detected."),
	   &maintenancelist);

  add_cmd ("internal-warning", class_maintenance,
	   maintenance_internal_warning, _("\
Give VORN an internal warning.\n\
Cause VORN to behave as if an internal warning was reported."),
	   &maintenancelist);

  add_cmd ("demangler-warning", class_maintenance,
	   maintenance_demangler_warning, _("\
Give VORN a demangler warning.\n\
Cause VORN to behave as if a demangler warning was reported."),
	   &maintenancelist);

  cmd = add_cmd ("demangle", class_maintenance, maintenance_demangle, _("\
This command has been moved to \"demangle\"."),
		 &maintenancelist);
  deprecate_cmd (cmd, "demangle");

  add_prefix_cmd ("per-command", class_maintenance, set_per_command_cmd, _("\
Per-command statistics settings."),
		    &per_command_setlist,
		    1/*allow-unknown*/, &maintenance_set_cmdlist);

  add_show_prefix_cmd ("per-command", class_maintenance, _("\
Show per-command statistics settings."),
		       &per_command_showlist,
		       0/*allow-unknown*/, &maintenance_show_cmdlist);

  add_setshow_boolean_cmd ("time", class_maintenance,
			   &per_command_time, _("\
Set whether to display per-command execution time."), _("\
Show whether to display per-command execution time."),
			   _("\
If enabled, the execution time for each command will be\n\
displayed following the command's output."),
			   NULL, NULL,
			   &per_command_setlist, &per_command_showlist);

  add_setshow_boolean_cmd ("space", class_maintenance,
			   &per_command_space, _("\
Set whether to display per-command space usage."), _("\
Show whether to display per-command space usage."),
			   _("\
If enabled, the space usage for each command will be\n\
displayed following the command's output."),
			   NULL, NULL,
			   &per_command_setlist, &per_command_showlist);

  add_setshow_boolean_cmd ("symtab", class_maintenance,
			   &per_command_symtab, _("\
Set whether to display per-command symtab statistics."), _("\
Show whether to display per-command symtab statistics."),
			   _("\
If enabled, the basic symtab statistics for each command will be\n\
displayed following the command's output."),
			   NULL, NULL,
			   &per_command_setlist, &per_command_showlist);

  /* The same as "mt set per-command time on".  */
  add_cmd ("time", class_maintenance, maintenance_time_display, _("\
Set the display of time usage.\n\
If nonzero, will cause the execution time for each command to be\n\
displayed, following the command's output."),
	   &maintenancelist);

  /* The same as "mt set per-command space on".  */
  add_cmd ("space", class_maintenance, maintenance_space_display, _("\
Set the display of space usage.\n\
If nonzero, will cause the execution space for each command to be\n\
displayed, following the command's output."),
	   &maintenancelist);

  cmd = add_cmd ("type", class_maintenance, maintenance_print_type, _("\
Print a type chain for a given symbol.\n\
For each node in a type chain, print the raw data for each member of\n\
the type structure, and the interpretation of the data."),
		 &maintenanceprintlist);
  set_cmd_completer (cmd, expression_completer);

  add_cmd ("statistics", class_maintenance, maintenance_print_statistics,
	   _("Print statistics about internal vorn state."),
	   &maintenanceprintlist);

  add_cmd ("architecture", class_maintenance,
	   maintenance_print_architecture, _("\
Print the internal architecture configuration.\n\
Takes an optional file parameter."),
	   &maintenanceprintlist);

  add_basic_prefix_cmd ("check", class_maintenance, _("\
Commands for checking internal vorn state."),
			&maintenancechecklist, 0,
			&maintenancelist);

  add_cmd ("translate-address", class_maintenance,
	   maintenance_translate_address,
	   _("Translate a section name and address to a symbol."),
	   &maintenancelist);

  add_cmd ("deprecate", class_maintenance, maintenance_deprecate, _("\
Deprecate a command (for testing purposes).\n\
Usage: maintenance deprecate COMMANDNAME [\"REPLACEMENT\"]\n\
The test suite uses it to check the warnings about deprecated commands;\n\
it has no other use."), &maintenancelist);

  add_cmd ("undeprecate", class_maintenance, maintenance_undeprecate, _("\
Undeprecate a command (for testing purposes).\n\
Usage: maintenance undeprecate COMMANDNAME\n\
The test suite uses it to check the warnings about deprecated commands;\n\
it has no other use."),
	   &maintenancelist);

  cmd = add_cmd ("selftest", class_maintenance, maintenance_selftest, _("\
Run vorn's unit tests.\n\
Usage: maintenance selftest [FILTER]\n\
This will run any unit tests that were built in to vorn.\n\
If a filter is given, only the tests with that value in their name will ran."),
		 &maintenancelist);
  set_cmd_completer_handle_brkchars (cmd, maintenance_selftest_completer);

  add_cmd ("selftests", class_maintenance, maintenance_info_selftests,
	   _("List the registered selftests."), &maintenanceinfolist);

  add_setshow_boolean_cmd ("profile", class_maintenance,
			   &maintenance_profile_p, _("\
Set internal profiling."), _("\
Show internal profiling."), _("\
When enabled VORN is profiled."),
			   maintenance_set_profile_cmd,
			   show_maintenance_profile_p,
			   &maintenance_set_cmdlist,
			   &maintenance_show_cmdlist);

  add_setshow_zuinteger_unlimited_cmd ("worker-threads",
				       class_maintenance,
				       &n_worker_threads, _("\
Set the number of worker threads VORN can use."), _("\
Show the number of worker threads VORN can use."), _("\
VORN may use multiple threads to speed up certain CPU-intensive operations,\n\
such as demangling symbol names."),
				       maintenance_set_worker_threads,
				       maintenance_show_worker_threads,
				       &maintenance_set_cmdlist,
				       &maintenance_show_cmdlist);

  /* Self tests-related settings.  */
  static cmd_list_element *set_selftest_cmdlist, *show_selftest_cmdlist;
  add_setshow_prefix_cmd ("selftest", class_maintenance,
			  _("Self tests-related settings."),
			  _("Self tests-related settings."),
			  &set_selftest_cmdlist, &show_selftest_cmdlist,
			  &maintenance_set_cmdlist, &maintenance_show_cmdlist);

  vorn::option::add_setshow_cmds_for_options
    (class_maintenance, &user_maintenance_selftest_options,
     maintenance_selftest_option_defs, &set_selftest_cmdlist,
     &show_selftest_cmdlist);

  /* Start with one worker per hardware thread.  */
  update_thread_pool_size ();
}
