// Register groups: the built-in groups, the ordered list of each
// architecture, the default membership rule and their listing.

#include "vorn/defs.h"
#include "vorn/reggroups.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/arch-utils.h"
#include "vorn/regcache.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/registry.h"
#include "vornsupport/vorn_obstack.h"

const reggroup *
reggroup_new (const char *name, enum reggroup_type type)
{
  return new reggroup (name, type);
}

const reggroup *
reggroup_vornarch_new (struct vornarch *arch, const char *name,
		       enum reggroup_type type)
{
  name = vornarch_obstack_strdup (arch, name);
  void *mem = obstack_alloc (vornarch_obstack (arch), sizeof (reggroup));
  return new (mem) reggroup (name, type);
}

static const reggroup general_group { "general", USER_REGGROUP };
static const reggroup float_group { "float", USER_REGGROUP };
static const reggroup system_group { "system", USER_REGGROUP };
static const reggroup vector_group { "vector", USER_REGGROUP };
static const reggroup all_group { "all", USER_REGGROUP };
static const reggroup save_group { "save", INTERNAL_REGGROUP };
static const reggroup restore_group { "restore", INTERNAL_REGGROUP };

const reggroup *const general_reggroup = &general_group;
const reggroup *const float_reggroup = &float_group;
const reggroup *const system_reggroup = &system_group;
const reggroup *const vector_reggroup = &vector_group;
const reggroup *const all_reggroup = &all_group;
const reggroup *const save_reggroup = &save_group;
const reggroup *const restore_reggroup = &restore_group;

/* The groups of one architecture.  */
struct reggroups
{
  reggroups ()
  {
    for (const reggroup *group : { general_reggroup, float_reggroup,
				   system_reggroup, vector_reggroup,
				   all_reggroup, save_reggroup,
				   restore_reggroup })
      add (group);
  }

  void add (const reggroup *group)
  {
    vorn_assert (group != nullptr);
    for (const reggroup *g : m_groups)
      vorn_assert (strcmp (g->name (), group->name ()) != 0);
    m_groups.push_back (group);
  }

  std::vector<const reggroup *> m_groups;
};

static const registry<vornarch>::key<reggroups> reggroups_data;

static reggroups *
get_reggroups (struct vornarch *arch)
{
  reggroups *groups = reggroups_data.get (arch);
  if (groups == nullptr)
    groups = reggroups_data.emplace (arch);
  return groups;
}

void
reggroup_add (struct vornarch *arch, const reggroup *group)
{
  get_reggroups (arch)->add (group);
}

const std::vector<const reggroup *> &
vornarch_reggroups (struct vornarch *arch)
{
  reggroups *groups = get_reggroups (arch);
  vorn_assert (!groups->m_groups.empty ());
  return groups->m_groups;
}

const reggroup *
reggroup_find (struct vornarch *arch, const char *name)
{
  for (const reggroup *group : vornarch_reggroups (arch))
    if (strcmp (name, group->name ()) == 0)
      return group;
  return nullptr;
}

int
default_register_reggroup_p (struct vornarch *vornarch, int regnum,
			     const struct reggroup *group)
{
  const char *name = vornarch_register_name (vornarch, regnum);
  if (name == nullptr || *name == '\0')
    return 0;
  if (group == all_reggroup)
    return 1;

  struct type *type = register_type (vornarch, regnum);
  bool vector_p = type->is_vector ();
  bool float_p = (type->code () == TYPE_CODE_FLT
		  || type->code () == TYPE_CODE_DECFLOAT);
  bool raw_p = regnum < vornarch_num_regs (vornarch);

  if (group == float_reggroup)
    return float_p;
  if (group == vector_reggroup)
    return vector_p;
  if (group == general_reggroup)
    return !float_p && !vector_p;
  if (group == save_reggroup || group == restore_reggroup)
    return raw_p;
  return 0;
}

/* "maintenance print reggroups [FILE]".  */

static void
maintenance_print_reggroups (const char *args, int from_tty)
{
  struct vornarch *vornarch = get_current_arch ();

  stdio_file file;
  ui_file *out = vorn_stdout;
  if (args != nullptr)
    {
      if (!file.open (args, "w"))
	perror_with_name (_("maintenance print reggroups"));
      out = &file;
    }

  vorn_printf (out, " %-10s %-10s\n", "Group", "Type");
  for (const reggroup *group : vornarch_reggroups (vornarch))
    {
      const char *type;
      switch (group->type ())
	{
	case USER_REGGROUP:
	  type = "user";
	  break;
	case INTERNAL_REGGROUP:
	  type = "internal";
	  break;
	default:
	  internal_error (_("bad switch"));
	}
      vorn_printf (out, " %-10s %-10s\n", group->name (), type);
    }
}

void _initialize_reggroup ();
void
_initialize_reggroup ()
{
  add_cmd ("reggroups", class_maintenance, maintenance_print_reggroups, _("\
Print the internal register group names.\n\
Takes an optional file parameter."),
	   &maintenanceprintlist);
}
