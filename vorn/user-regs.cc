// User registers: a built-in list copied into each architecture's own
// list on first use, registers numbered after the cooked ones, and the
// name lookups that find architecture registers first.

#include "vorn/defs.h"
#include "vorn/user-regs.h"

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"

struct user_reg
{
  const char *name;
  user_reg_read_ftype *xread;
  const void *baton;
};

static std::vector<user_reg> &
builtin_user_regs ()
{
  static std::vector<user_reg> regs;
  return regs;
}

/* Architectures live as long as the debugger.  */
static std::vector<user_reg> &
arch_user_regs (struct vornarch *arch)
{
  static std::map<vornarch *, std::vector<user_reg>> lists;
  auto it = lists.find (arch);
  if (it == lists.end ())
    it = lists.emplace (arch, builtin_user_regs ()).first;
  return it->second;
}

void
user_reg_add_builtin (const char *name, user_reg_read_ftype *xread,
		      const void *baton)
{
  builtin_user_regs ().push_back ({ name, xread, baton });
}

void
user_reg_add (struct vornarch *arch, const char *name,
	      user_reg_read_ftype *xread, const void *baton)
{
  arch_user_regs (arch).push_back ({ name, xread, baton });
}

/* The architecture's register names, each mapped to the first register
   that bears it.  An architecture's registers never change, so the map is
   made on the first lookup; it keeps its own copies of the names.  */

struct string_hash
{
  using is_transparent = void;
  size_t operator() (std::string_view s) const
  { return std::hash<std::string_view> {} (s); }
};

using register_name_map
  = std::unordered_map<std::string, int, string_hash, std::equal_to<>>;

static const register_name_map &
arch_register_names (struct vornarch *arch)
{
  static std::map<vornarch *, register_name_map> maps;
  auto it = maps.find (arch);
  if (it != maps.end ())
    return it->second;

  register_name_map names;
  int maxregs = vornarch_num_cooked_regs (arch);
  for (int i = 0; i < maxregs; i++)
    names.emplace (vornarch_register_name (arch, i), i);
  return maps.emplace (arch, std::move (names)).first->second;
}

int
user_reg_map_name_to_regnum (struct vornarch *arch, const char *name, int len)
{
  if (len < 0)
    len = strlen (name);
  std::string_view key (name, len);

  /* An architecture register hides a user register of the same name.  */
  const register_name_map &names = arch_register_names (arch);
  auto found = names.find (key);
  if (found != names.end ())
    return found->second;

  int maxregs = vornarch_num_cooked_regs (arch);
  const std::vector<user_reg> &regs = arch_user_regs (arch);
  for (size_t nr = 0; nr < regs.size (); nr++)
    if (key == regs[nr].name)
      return maxregs + nr;
  return -1;
}

const char *
user_reg_map_regnum_to_name (struct vornarch *arch, int regnum)
{
  int maxregs = vornarch_num_cooked_regs (arch);
  if (regnum < 0)
    return nullptr;
  if (regnum < maxregs)
    return vornarch_register_name (arch, regnum);
  const std::vector<user_reg> &regs = arch_user_regs (arch);
  if ((size_t) (regnum - maxregs) < regs.size ())
    return regs[regnum - maxregs].name;
  return nullptr;
}

struct value *
value_of_user_reg (int regnum, frame_info_ptr frame)
{
  struct vornarch *arch = get_frame_arch (frame);
  int maxregs = vornarch_num_cooked_regs (arch);
  const std::vector<user_reg> &regs = arch_user_regs (arch);
  vorn_assert (regnum >= maxregs
	       && (size_t) (regnum - maxregs) < regs.size ());
  const user_reg &reg = regs[regnum - maxregs];
  return reg.xread (frame, reg.baton);
}

static void
maintenance_print_user_registers (const char *args, int from_tty)
{
  struct vornarch *arch = get_current_arch ();
  int maxregs = vornarch_num_cooked_regs (arch);
  const std::vector<user_reg> &regs = arch_user_regs (arch);
  vorn_printf (" %-11s %3s\n", "Name", "Nr");
  for (size_t nr = 0; nr < regs.size (); nr++)
    vorn_printf (" %-11s %3d\n", regs[nr].name, (int) (maxregs + nr));
}

void _initialize_user_regs ();
void
_initialize_user_regs ()
{
  add_cmd ("user-registers", class_maintenance,
	   maintenance_print_user_registers,
	   _("List the names of the current user registers."),
	   &maintenanceprintlist);
}
