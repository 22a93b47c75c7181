// The "maintenance print" register tables: the layout alone, with raw or
// cooked contents, with register groups, or with remote numbers.

#include "vorn/regcache-dump.h"

#include <memory>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/regcache.h"
#include "vorn/reggroups.h"
#include "vorn/target.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/vornarch.h"

/* The contents of a live register cache.  */

class register_dump_regcache : public register_dump
{
public:
  register_dump_regcache (regcache *regcache, bool dump_pseudo)
    : register_dump (regcache->arch ()), m_regcache (regcache),
      m_dump_pseudo (dump_pseudo)
  {
  }

protected:
  void dump_reg (ui_file *file, int regnum) override
  {
    if (regnum < 0)
      {
	vorn_printf (file, m_dump_pseudo ? "Cooked value" : "Raw value");
	return;
      }

    if (regnum < vornarch_num_regs (m_vornarch) || m_dump_pseudo)
      {
	int size = register_size (m_vornarch, regnum);
	if (size == 0)
	  return;

	std::vector<vorn_byte> buf (size);
	auto status = m_regcache->cooked_read (regnum, buf.data ());

	if (status == REG_UNKNOWN)
	  vorn_printf (file, "<invalid>");
	else if (status == REG_UNAVAILABLE)
	  vorn_printf (file, "<unavailable>");
	else
	  print_hex_chars (file, buf.data (), size,
			   vornarch_byte_order (m_vornarch), true);
      }
    else
      vorn_printf (file, "<cooked>");
  }

private:
  regcache *m_regcache;
  /* Pseudo registers are computed too.  */
  bool m_dump_pseudo;
};

/* The statuses of an empty buffer of the target architecture: the
   layout without a process.  */

class register_dump_reg_buffer : public register_dump, reg_buffer
{
public:
  register_dump_reg_buffer (vornarch *vornarch, bool dump_pseudo)
    : register_dump (vornarch), reg_buffer (vornarch, dump_pseudo)
  {
  }

protected:
  void dump_reg (ui_file *file, int regnum) override
  {
    if (regnum < 0)
      {
	vorn_printf (file, m_has_pseudo ? "Cooked value" : "Raw value");
	return;
      }

    if (regnum < vornarch_num_regs (m_vornarch) || m_has_pseudo)
      {
	int size = register_size (m_vornarch, regnum);
	if (size == 0)
	  return;

	auto status = get_register_status (regnum);
	vorn_assert (status != REG_VALID);

	if (status == REG_UNAVAILABLE)
	  vorn_printf (file, "<unavailable>");
	else
	  vorn_printf (file, "<invalid>");
      }
    else
      vorn_printf (file, "<cooked>");
  }
};

/* The layout alone.  */

class register_dump_none : public register_dump
{
public:
  explicit register_dump_none (vornarch *arch) : register_dump (arch) {}

protected:
  void dump_reg (ui_file *file, int regnum) override
  {
  }
};

/* The remote protocol's numbers: none without a remote connection, so
   the column has its header only.  */

class register_dump_remote : public register_dump
{
public:
  explicit register_dump_remote (vornarch *arch) : register_dump (arch) {}

protected:
  void dump_reg (ui_file *file, int regnum) override
  {
    if (regnum < 0)
      vorn_printf (file, "Rmt Nr  g/G Offset");
  }
};

/* The groups each register is in.  */

class register_dump_groups : public register_dump
{
public:
  explicit register_dump_groups (vornarch *arch) : register_dump (arch) {}

protected:
  void dump_reg (ui_file *file, int regnum) override
  {
    if (regnum < 0)
      {
	vorn_printf (file, "Groups");
	return;
      }

    const char *sep = "";
    for (const struct reggroup *group : vornarch_reggroups (m_vornarch))
      if (vornarch_register_reggroup_p (m_vornarch, regnum, group))
	{
	  vorn_printf (file, "%s%s", sep, group->name ());
	  sep = ",";
	}
  }
};

enum regcache_dump_what
{
  regcache_dump_none,
  regcache_dump_raw,
  regcache_dump_cooked,
  regcache_dump_groups,
  regcache_dump_remote,
};

static void
regcache_print (const char *args, enum regcache_dump_what what_to_dump)
{
  /* Where to send output.  */
  stdio_file file;
  ui_file *out;

  if (args == nullptr)
    out = vorn_stdout;
  else
    {
      if (!file.open (args, "w"))
	perror_with_name (_("maintenance print architecture"));
      out = &file;
    }

  std::unique_ptr<register_dump> dump;
  vornarch *vornarch;

  if (target_has_registers ())
    vornarch = get_current_regcache ()->arch ();
  else
    vornarch = target_vornarch ();

  switch (what_to_dump)
    {
    case regcache_dump_none:
      dump.reset (new register_dump_none (vornarch));
      break;
    case regcache_dump_remote:
      dump.reset (new register_dump_remote (vornarch));
      break;
    case regcache_dump_groups:
      dump.reset (new register_dump_groups (vornarch));
      break;
    case regcache_dump_raw:
    case regcache_dump_cooked:
      {
	bool dump_pseudo = (what_to_dump == regcache_dump_cooked);

	if (target_has_registers ())
	  dump.reset (new register_dump_regcache (get_current_regcache (),
						  dump_pseudo));
	else
	  /* No process: the layout of the target architecture.  */
	  dump.reset (new register_dump_reg_buffer (target_vornarch (),
						    dump_pseudo));
      }
      break;
    }

  dump->dump (out);
}

static void
maintenance_print_registers (const char *args, int from_tty)
{
  regcache_print (args, regcache_dump_none);
}

static void
maintenance_print_raw_registers (const char *args, int from_tty)
{
  regcache_print (args, regcache_dump_raw);
}

static void
maintenance_print_cooked_registers (const char *args, int from_tty)
{
  regcache_print (args, regcache_dump_cooked);
}

static void
maintenance_print_register_groups (const char *args, int from_tty)
{
  regcache_print (args, regcache_dump_groups);
}

static void
maintenance_print_remote_registers (const char *args, int from_tty)
{
  regcache_print (args, regcache_dump_remote);
}

void _initialize_regcache_dump ();
void
_initialize_regcache_dump ()
{
  add_cmd ("registers", class_maintenance, maintenance_print_registers,
	   _("Print the internal register configuration.\n\
Takes an optional file parameter."), &maintenanceprintlist);
  add_cmd ("raw-registers", class_maintenance,
	   maintenance_print_raw_registers,
	   _("Print the internal register configuration "
	     "including raw values.\n\
Takes an optional file parameter."), &maintenanceprintlist);
  add_cmd ("cooked-registers", class_maintenance,
	   maintenance_print_cooked_registers,
	   _("Print the internal register configuration "
	     "including cooked values.\n\
Takes an optional file parameter."), &maintenanceprintlist);
  add_cmd ("register-groups", class_maintenance,
	   maintenance_print_register_groups,
	   _("Print the internal register configuration "
	     "including each register's group.\n\
Takes an optional file parameter."),
	   &maintenanceprintlist);
  add_cmd ("remote-registers", class_maintenance,
	   maintenance_print_remote_registers, _("\
Print the internal register configuration including remote register number "
"and g/G packets offset.\n\
Takes an optional file parameter."),
	   &maintenanceprintlist);
}
