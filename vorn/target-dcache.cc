// The data cache of each address space, kept in its registry, and the
// settings that send stack and code reads through it.

#include "vorn/target-dcache.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/progspace.h"
#include "vorn/utils.h"

struct dcache_deleter
{
  void operator() (DCACHE *dcache) const { dcache_free (dcache); }
};

static const registry<address_space>::key<DCACHE, dcache_deleter>
  target_dcache_aspace_key;

static address_space *
current_aspace ()
{
  return current_program_space != nullptr ? current_program_space->aspace
					  : nullptr;
}

bool
target_dcache_init_p ()
{
  return target_dcache_get () != nullptr;
}

DCACHE *
target_dcache_get ()
{
  address_space *aspace = current_aspace ();
  return aspace != nullptr ? target_dcache_aspace_key.get (aspace) : nullptr;
}

DCACHE *
target_dcache_get_or_init ()
{
  address_space *aspace = current_aspace ();
  DCACHE *dcache = target_dcache_aspace_key.get (aspace);
  if (dcache == nullptr)
    {
      dcache = dcache_init ();
      target_dcache_aspace_key.set (aspace, dcache);
    }
  return dcache;
}

void
target_dcache_invalidate ()
{
  DCACHE *dcache = target_dcache_get ();
  if (dcache != nullptr)
    dcache_invalidate (dcache);
  memory_snapshot_invalidate ();
}

/* The settings change only after the cache was emptied, so no line read
   under the old rule survives.  */

static bool stack_cache_enabled = true;
static bool code_cache_enabled = true;

bool
stack_cache_enabled_p ()
{
  return stack_cache_enabled;
}

bool
code_cache_enabled_p ()
{
  return code_cache_enabled;
}

static void
set_cache_setting (bool *var, bool value)
{
  if (*var != value)
    target_dcache_invalidate ();
  *var = value;
}

static void
show_stack_cache (ui_file *file, int from_tty, cmd_list_element *c,
		  const char *value)
{
  vorn_printf (file, _("Cache use for stack accesses is %s.\n"), value);
}

static void
show_code_cache (ui_file *file, int from_tty, cmd_list_element *c,
		 const char *value)
{
  vorn_printf (file, _("Cache use for code accesses is %s.\n"), value);
}

static void
maint_flush_dcache_command (const char *command, int from_tty)
{
  target_dcache_invalidate ();
  if (from_tty)
    vorn_printf (_("The dcache was flushed.\n"));
}

/* Kept for old scripts; reads are cached by region and object anyway.  */
static bool remotecache_enabled;

static void
show_remotecache (ui_file *file, int from_tty, cmd_list_element *c,
		  const char *value)
{
  vorn_printf (file, _("The remotecache setting, which has no effect, is %s.\n"), value);
}

void _initialize_target_dcache ();
void
_initialize_target_dcache ()
{
  add_setshow_boolean_cmd ("stack-cache", class_support, _("\
Set cache use for stack accesses."), _("\
Show cache use for stack accesses."), _("\
When on, reads of stack memory go through the data cache whatever the\n\
memory regions say."),
			   [] (bool value)
			     {
			       set_cache_setting (&stack_cache_enabled, value);
			     },
			   [] () { return stack_cache_enabled; },
			   show_stack_cache, &setlist, &showlist);

  add_setshow_boolean_cmd ("code-cache", class_support, _("\
Set cache use for code segment access."), _("\
Show cache use for code segment access."), _("\
When on, reads of code memory go through the data cache whatever the\n\
memory regions say."),
			   [] (bool value)
			     {
			       set_cache_setting (&code_cache_enabled, value);
			     },
			   [] () { return code_cache_enabled; },
			   show_code_cache, &setlist, &showlist);

  add_setshow_boolean_cmd ("remotecache", class_support,
			   &remotecache_enabled, _("\
Set cache use for remote targets."), _("\
Show cache use for remote targets."), _("\
This setting has no effect; the memory regions and \"stack-cache\"\n\
decide what is cached."),
			   nullptr, show_remotecache,
			   &setlist, &showlist);

  add_cmd ("dcache", class_maintenance, maint_flush_dcache_command,
	   _("\
Force vorn to flush its target memory data cache."),
	   &maintenanceflushlist);
}
