// The user's switch for the in-process agent, and the search for the
// agent's symbols in each object file the program loads.

#include "vorn/defs.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/target.h"
#include "vorn/utils.h"
#include "vornsupport/agent.h"

static const char can_use_agent_on[] = "on";
static const char can_use_agent_off[] = "off";
static const char *const can_use_agent_enum[] =
{
  can_use_agent_on,
  can_use_agent_off,
  nullptr,
};

static const char *can_use_agent = can_use_agent_off;

/* The agent's symbols as one object file holds them; the channel asks
   nothing else of it.  */

class objfile_agent_symbols : public agent_target
{
public:
  explicit objfile_agent_symbols (struct objfile *objfile)
    : m_objfile (objfile)
  {
  }

  bool look_up_symbol (const char *name, CORE_ADDR *addr) override
  {
    bound_minimal_symbol msym
      = lookup_minimal_symbol (name, nullptr, m_objfile);
    if (msym.minsym == nullptr)
      return false;
    *addr = msym.value_address ();
    return true;
  }

  int read_memory (CORE_ADDR addr, uint8_t *buf, size_t len) override
  {
    return -1;
  }

  int write_memory (CORE_ADDR addr, const uint8_t *buf, size_t len) override
  {
    return -1;
  }

  void resume_thread (int pid, int lwp) override
  {
  }

  void stop_thread (int pid, int lwp) override
  {
  }

private:
  struct objfile *m_objfile;
};

static int
agent_look_up_symbols_in (struct objfile *objfile)
{
  objfile_agent_symbols symbols (objfile);
  return agent_look_up_symbols (&symbols);
}

static void
show_can_use_agent (struct ui_file *file, int from_tty,
		    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Debugger's willingness to use agent in inferior "
		 "as a helper is %s.\n"), value);
}

static void
set_can_use_agent (const char *args, int from_tty, struct cmd_list_element *c)
{
  bool can_use = (can_use_agent == can_use_agent_on);

  if (can_use && !agent_loaded_p ())
    for (objfile *objfile : current_program_space->objfiles ())
      if (agent_look_up_symbols_in (objfile) == 0)
	break;

  /* A target that cannot use the agent turns the setting off again.  */
  if (!target_use_agent (can_use))
    can_use_agent = can_use_agent_off;
}

static void
agent_new_objfile (struct objfile *objfile)
{
  if (objfile == nullptr || agent_loaded_p ())
    return;

  if (can_use_agent == can_use_agent_off)
    return;

  agent_look_up_symbols_in (objfile);
}

void _initialize_agent ();
void
_initialize_agent ()
{
  vorn::observers::new_objfile.attach (agent_new_objfile, "agent");

  add_setshow_enum_cmd ("agent", class_run,
			can_use_agent_enum,
			&can_use_agent, _("\
Set debugger's willingness to use agent as a helper."), _("\
Show debugger's willingness to use agent as a helper."), _("\
If on, VORN will delegate some of the debugging operations to the\n\
agent, if the target supports it.  This will speed up those\n\
operations that are supported by the agent.\n\
If off, VORN will not use agent, even if such is supported by the\n\
target."),
			set_can_use_agent,
			show_can_use_agent,
			&setlist, &showlist);
}
