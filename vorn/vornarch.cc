// The architecture vector's lifetime (creation, verification, freeing and
// the dump), its header accessors, and the registry of architecture
// families with the lookup that finds or makes a vector, over BFD's
// machine table and the GPU machines of our own.

#include "vorn/defs.h"
#include "vorn/vornarch.h"
#include "vorn/gpu-elf.h"

#include "vorn/vornarch-internal.h"
#include "vorn/vornarch-record.h"
#include "vorn/target-descriptions.h"

#include <floatformat.h>

unsigned int vornarch_debug = 0;

registry<vornarch> *
registry_accessor<vornarch>::get (vornarch *arch)
{
  return &arch->registry_fields;
}

void
vornarch_debug_called_1 (const char *accessor)
{
  vorn_printf (vorn_stdlog, "%s called\n", accessor);
}

/* Dump texts.  */

const char *
pformat (struct vornarch *vornarch, const struct floatformat **pair)
{
  if (pair == nullptr)
    return "(null)";
  int index = vornarch->byte_order == BFD_ENDIAN_LITTLE ? 1 : 0;
  if (pair[index] == nullptr || pair[index]->name == nullptr)
    return "(null)";
  return pair[index]->name;
}

const char *
pstring (const char *string)
{
  return string == nullptr ? "(null)" : string;
}

const char *
pstring_ptr (char **string)
{
  if (string == nullptr || *string == nullptr)
    return "(null)";
  return *string;
}

std::string
pstring_list (const char *const *list)
{
  if (list == nullptr)
    return "(null)";

  std::string result;
  for (const char *const *p = list; *p != nullptr; ++p)
    {
      if (p != list)
	result += ", ";
      result += *p;
    }
  return result;
}

/* Lifetime.  */

struct vornarch *
vornarch_alloc (const struct vornarch_info *info, vornarch_tdep_up tdep)
{
  vornarch *arch = new vornarch;

  vornarch_init_members (arch);
  arch->tdep = std::move (tdep);
  arch->bfd_arch_info = info->bfd_arch_info;
  arch->byte_order = info->byte_order;
  arch->byte_order_for_code = info->byte_order_for_code;
  arch->osabi = info->osabi;
  arch->target_desc = info->target_desc;

  return arch;
}

void
vornarch_free (struct vornarch *arch)
{
  vorn_assert (arch != NULL);
  vorn_assert (!arch->initialized_p);
  /* The record's members free the private data, the registry slots
     (through their keys) and the pool.  */
  delete arch;
}

/* Apply the verification defaults to a new vector and fail on invalid
   members, naming each.  */

static void
verify_vornarch (struct vornarch *vornarch)
{
  std::string log;

  if (vornarch->byte_order == BFD_ENDIAN_UNKNOWN)
    log += "\n\tbyte-order";
  if (vornarch->bfd_arch_info == NULL)
    log += "\n\tbfd_arch_info";

  vornarch_verify_members (vornarch, log);

  if (!log.empty ())
    internal_error (_("verify_vornarch: the following are invalid ...%s"),
		    log.c_str ());
}

void
vornarch_dump (struct vornarch *vornarch, struct ui_file *file)
{
  vorn_printf (file, "vornarch_dump: VORN_NM_FILE = %s\n",
	       "config/nm-linux");
  vorn_printf (file, "vornarch_dump: bfd_arch_info = %s\n",
	       vornarch_bfd_arch_info (vornarch)->printable_name);
  vornarch_dump_members (vornarch, file);
  if (vornarch->dump_tdep != NULL)
    vornarch->dump_tdep (vornarch, file);
}

/* Header accessors.  */

const struct bfd_arch_info *
vornarch_bfd_arch_info (struct vornarch *vornarch)
{
  vorn_assert (vornarch != NULL);
  vornarch_debug_called ("vornarch_bfd_arch_info");
  return vornarch->bfd_arch_info;
}

enum bfd_endian
vornarch_byte_order (struct vornarch *vornarch)
{
  vorn_assert (vornarch != NULL);
  vornarch_debug_called ("vornarch_byte_order");
  return vornarch->byte_order;
}

enum bfd_endian
vornarch_byte_order_for_code (struct vornarch *vornarch)
{
  vorn_assert (vornarch != NULL);
  vornarch_debug_called ("vornarch_byte_order_for_code");
  return vornarch->byte_order_for_code;
}

enum vorn_osabi
vornarch_osabi (struct vornarch *vornarch)
{
  vorn_assert (vornarch != NULL);
  vornarch_debug_called ("vornarch_osabi");
  return vornarch->osabi;
}

const struct target_desc *
vornarch_target_desc (struct vornarch *vornarch)
{
  vorn_assert (vornarch != NULL);
  vornarch_debug_called ("vornarch_target_desc");
  return vornarch->target_desc;
}

vornarch_tdep_base *
vornarch_tdep_1 (struct vornarch *vornarch)
{
  vorn_assert (vornarch != NULL);
  vornarch_debug_called ("vornarch_tdep");
  return vornarch->tdep.get ();
}

int
vornarch_num_cooked_regs (struct vornarch *vornarch)
{
  return vornarch_num_regs (vornarch) + vornarch_num_pseudo_regs (vornarch);
}

/* The register name accessor checks the number and the answer, so it is
   written out here rather than generated.  */

const char *
vornarch_register_name (struct vornarch *vornarch, int regnr)
{
  vorn_assert (vornarch != NULL);
  vorn_assert (vornarch->register_name != NULL);
  vorn_assert (regnr >= 0);
  vorn_assert (regnr < vornarch_num_cooked_regs (vornarch));
  vornarch_debug_called ("vornarch_register_name");
  const char *result = vornarch->register_name (vornarch, regnr);
  vorn_assert (result != nullptr);
  return result;
}

CORE_ADDR
vornarch_skip_prologue_noexcept (struct vornarch *vornarch,
				 CORE_ADDR pc) noexcept
{
  CORE_ADDR new_pc = pc;

  try
    {
      new_pc = vornarch_skip_prologue (vornarch, pc);
    }
  catch (const vorn_exception_error &ex)
    {
      /* The caller did not ask to be bothered with a failed analysis.  */
    }

  return new_pc;
}

struct obstack *
vornarch_obstack (struct vornarch *vornarch)
{
  return &vornarch->obstack;
}

char *
vornarch_obstack_strdup (struct vornarch *vornarch, const char *string)
{
  size_t len = strlen (string);
  char *copy = (char *) obstack_alloc (&vornarch->obstack, len + 1);
  memcpy (copy, string, len + 1);
  return copy;
}

/* The GPU machines.  BFD here knows no amdgcn machine, so the table of
   the project's device generations stands behind the lookups, which ask
   BFD first.  */

static const bfd_arch_info_type *amdgcn_compatible
  (const bfd_arch_info_type *a, const bfd_arch_info_type *b);

static bool
amdgcn_scan (const bfd_arch_info_type *info, const char *string)
{
  /* "amdgcn:gfx906", or the machine name alone.  */
  if (strcmp (string, info->printable_name) == 0)
    return true;
  const char *colon = strchr (info->printable_name, ':');
  return colon != nullptr && strcmp (string, colon + 1) == 0;
}

#define AMDGCN_MACH(MACH, NAME, DEFAULT, NEXT)				\
  { 64, 64, 8, bfd_arch_amdgcn, MACH, "amdgcn", "amdgcn:" NAME, 3,	\
    DEFAULT, amdgcn_compatible, amdgcn_scan, nullptr, NEXT, 0 }

static const bfd_arch_info_type amdgcn_machines[] = {
  AMDGCN_MACH (bfd_mach_amdgcn_gfx900, "gfx900", true, &amdgcn_machines[1]),
  AMDGCN_MACH (bfd_mach_amdgcn_gfx904, "gfx904", false, &amdgcn_machines[2]),
  AMDGCN_MACH (bfd_mach_amdgcn_gfx906, "gfx906", false, &amdgcn_machines[3]),
  AMDGCN_MACH (bfd_mach_amdgcn_gfx908, "gfx908", false, &amdgcn_machines[4]),
  AMDGCN_MACH (bfd_mach_amdgcn_gfx90a, "gfx90a", false, &amdgcn_machines[5]),
  AMDGCN_MACH (bfd_mach_amdgcn_gfx9k1, "gfx9k1", false, &amdgcn_machines[6]),
  AMDGCN_MACH (bfd_mach_amdgcn_gfx9k2, "gfx9k2", false, &amdgcn_machines[7]),
  AMDGCN_MACH (bfd_mach_amdgcn_gfx9k3, "gfx9k3", false, &amdgcn_machines[8]),
  AMDGCN_MACH (bfd_mach_amdgcn_gfx1010, "gfx1010", false,
	       &amdgcn_machines[9]),
  AMDGCN_MACH (bfd_mach_amdgcn_gfx1011, "gfx1011", false,
	       &amdgcn_machines[10]),
  AMDGCN_MACH (bfd_mach_amdgcn_gfx1012, "gfx1012", false,
	       &amdgcn_machines[11]),
  AMDGCN_MACH (bfd_mach_amdgcn_gfx1030, "gfx1030", false,
	       &amdgcn_machines[12]),
  AMDGCN_MACH (bfd_mach_amdgcn_gfx1031, "gfx1031", false,
	       &amdgcn_machines[13]),
  AMDGCN_MACH (bfd_mach_amdgcn_gfx1032, "gfx1032", false, nullptr),
};

#undef AMDGCN_MACH

/* Two machines of the GPU run the same code only when they are the same
   generation; the default entry stands for any.  */

static const bfd_arch_info_type *
amdgcn_compatible (const bfd_arch_info_type *a, const bfd_arch_info_type *b)
{
  if (a->arch != b->arch)
    return nullptr;
  if (a->mach == b->mach)
    return a;
  if (b->the_default)
    return a;
  if (a->the_default)
    return b;
  return nullptr;
}

const struct bfd_arch_info *
vorn_lookup_arch (enum bfd_architecture arch, unsigned long machine)
{
  const bfd_arch_info_type *info = bfd_lookup_arch (arch, machine);
  if (info != nullptr || arch != bfd_arch_amdgcn)
    return info;

  for (const bfd_arch_info_type &entry : amdgcn_machines)
    if (machine == 0 ? entry.the_default : entry.mach == machine)
      return &entry;
  return nullptr;
}

const struct bfd_arch_info *
vorn_scan_arch (const char *string)
{
  const bfd_arch_info_type *info = bfd_scan_arch (string);
  if (info != nullptr)
    return info;

  for (const bfd_arch_info_type &entry : amdgcn_machines)
    if (entry.scan (&entry, string))
      return &entry;
  return nullptr;
}

std::vector<const char *>
vorn_arch_list ()
{
  std::vector<const char *> result;

  const char **bfd_list = bfd_arch_list ();
  for (const char **p = bfd_list; p != nullptr && *p != nullptr; ++p)
    result.push_back (*p);
  free (bfd_list);

  if (bfd_lookup_arch (bfd_arch_amdgcn, 0) == nullptr)
    for (const bfd_arch_info_type &entry : amdgcn_machines)
      result.push_back (entry.printable_name);

  return result;
}

/* The registry of families.  */

struct vornarch_registration
{
  enum bfd_architecture bfd_architecture;
  vornarch_init_ftype *init;
  vornarch_dump_tdep_ftype *dump_tdep;
  vornarch_supports_arch_info_ftype *supports_arch_info;
  struct vornarch_list *arches;
  struct vornarch_registration *next;
};

static struct vornarch_registration *vornarch_registry = NULL;

std::vector<const char *>
vornarch_printable_names ()
{
  std::vector<const char *> arches;

  for (vornarch_registration *rego = vornarch_registry;
       rego != nullptr;
       rego = rego->next)
    {
      const struct bfd_arch_info *ap
	= vorn_lookup_arch (rego->bfd_architecture, 0);
      if (ap == nullptr)
	internal_error (_("vornarch_architecture_names: multi-arch unknown"));
      do
	{
	  if (rego->supports_arch_info == nullptr
	      || rego->supports_arch_info (ap))
	    arches.push_back (ap->printable_name);
	  ap = ap->next;
	}
      while (ap != NULL);
    }

  return arches;
}

void
vornarch_register (enum bfd_architecture bfd_architecture,
		   vornarch_init_ftype *init,
		   vornarch_dump_tdep_ftype *dump_tdep,
		   vornarch_supports_arch_info_ftype *supports_arch_info)
{
  struct vornarch_registration **curr;
  const struct bfd_arch_info *bfd_arch_info;

  bfd_arch_info = vorn_lookup_arch (bfd_architecture, 0);
  if (bfd_arch_info == NULL)
    {
      internal_error (_("vornarch: Attempt to register "
			"unknown architecture (%d)"),
		      bfd_architecture);
    }
  for (curr = &vornarch_registry;
       (*curr) != NULL;
       curr = &(*curr)->next)
    {
      if (bfd_architecture == (*curr)->bfd_architecture)
	internal_error (_("vornarch: Duplicate registration "
			  "of architecture (%s)"),
			bfd_arch_info->printable_name);
    }
  if (vornarch_debug)
    vorn_printf (vorn_stdlog, "vornarch_register (%s, %s)\n",
		 bfd_arch_info->printable_name,
		 host_address_to_string (init));
  (*curr) = new vornarch_registration { bfd_architecture, init, dump_tdep,
					supports_arch_info, nullptr,
					nullptr };
}

struct vornarch_list *
vornarch_list_lookup_by_info (struct vornarch_list *arches,
			      const struct vornarch_info *info)
{
  for (; arches != NULL; arches = arches->next)
    {
      if (info->bfd_arch_info != arches->vornarch->bfd_arch_info)
	continue;
      if (info->byte_order != arches->vornarch->byte_order)
	continue;
      if (info->osabi != arches->vornarch->osabi)
	continue;
      if (info->target_desc != arches->vornarch->target_desc)
	continue;
      return arches;
    }
  return NULL;
}

/* Filling a description.  */

/* The user's "set architecture" and "set endian" choices, and the
   defaults filling falls back on.  */
const struct bfd_arch_info *target_architecture_user;
enum bfd_endian target_byte_order_user = BFD_ENDIAN_UNKNOWN;
static const struct bfd_arch_info *default_bfd_arch;
static enum bfd_endian default_byte_order = BFD_ENDIAN_UNKNOWN;

const struct bfd_arch_info *
vornarch_default_bfd_arch ()
{
  /* The build's default: the 64-bit x86 machine of the host.  */
  if (default_bfd_arch == nullptr)
    default_bfd_arch = vorn_lookup_arch (bfd_arch_i386, bfd_mach_x86_64);
  return default_bfd_arch;
}

void
set_vornarch_default_bfd_arch (const struct bfd_arch_info *info)
{
  default_bfd_arch = info;
}

enum bfd_endian
vornarch_default_byte_order ()
{
  return default_byte_order;
}

void
set_vornarch_default_byte_order (enum bfd_endian byte_order)
{
  default_byte_order = byte_order;
}

/* Reconcile the chosen machine SELECTED with the target description's.  */

static const struct bfd_arch_info *
choose_architecture_for_target (const struct target_desc *target_desc,
				const struct bfd_arch_info *selected)
{
  const struct bfd_arch_info *from_target = tdesc_architecture (target_desc);
  const struct bfd_arch_info *compat1, *compat2;

  if (selected == NULL)
    return from_target;

  if (from_target == NULL)
    return selected;

  /* Machine entries are unique, so pointers compare them.  */
  if (from_target == selected)
    return selected;

  /* A compatibility function gives the more capable of two compatible
     machines, or null; not every one is symmetric, so ask both.  */
  compat1 = selected->compatible (selected, from_target);
  compat2 = from_target->compatible (from_target, selected);

  if (compat1 == NULL && compat2 == NULL)
    {
      /* The description may still declare itself compatible.  */
      if (tdesc_compatible_p (target_desc, selected))
	return from_target;

      warning (_("Selected architecture %s is not compatible "
		 "with reported target architecture %s"),
	       selected->printable_name, from_target->printable_name);
      return selected;
    }

  if (compat1 == NULL)
    return compat2;
  if (compat2 == NULL)
    return compat1;
  if (compat1 == compat2)
    return compat1;

  /* Of a default machine and a specific one, the specific one wins.  */
  if (compat1->the_default)
    return compat2;
  if (compat2->the_default)
    return compat1;

  warning (_("Selected architecture %s is ambiguous with "
	     "reported target architecture %s"),
	   selected->printable_name, from_target->printable_name);
  return selected;
}

void
vornarch_info_fill (struct vornarch_info *info)
{
  /* The user's choice, then the file's machine, then the target
     description's, then the default.  */
  if (info->bfd_arch_info == NULL
      && target_architecture_user)
    info->bfd_arch_info = target_architecture_user;
  if (info->bfd_arch_info == NULL
      && info->abfd != NULL
      && bfd_get_arch (info->abfd) != bfd_arch_unknown
      && bfd_get_arch (info->abfd) != bfd_arch_obscure)
    info->bfd_arch_info = bfd_get_arch_info (info->abfd);
  /* The object-file library opens GPU code objects as generic ELF; their
     machine is in the ELF header.  */
  if (info->bfd_arch_info == NULL
      && info->abfd != NULL
      && is_amdgcn_bfd (info->abfd))
    info->bfd_arch_info = vorn_lookup_arch (bfd_arch_amdgcn,
					    amdgcn_mach_from_elf (info->abfd));
  if (info->target_desc != NULL)
    info->bfd_arch_info = choose_architecture_for_target
			   (info->target_desc, info->bfd_arch_info);
  if (info->bfd_arch_info == NULL)
    info->bfd_arch_info = vornarch_default_bfd_arch ();

  /* The byte order likewise: the user's, the file's, the last one
     used.  */
  if (info->byte_order == BFD_ENDIAN_UNKNOWN
      && target_byte_order_user != BFD_ENDIAN_UNKNOWN)
    info->byte_order = target_byte_order_user;
  if (info->byte_order == BFD_ENDIAN_UNKNOWN
      && info->abfd != NULL)
    info->byte_order = (bfd_big_endian (info->abfd) ? BFD_ENDIAN_BIG
			: bfd_little_endian (info->abfd) ? BFD_ENDIAN_LITTLE
			: BFD_ENDIAN_UNKNOWN);
  if (info->byte_order == BFD_ENDIAN_UNKNOWN)
    info->byte_order = default_byte_order;
  info->byte_order_for_code = info->byte_order;
  default_byte_order = info->byte_order;

  /* The OS ABI: the user's or the file's (both through the sniffing),
     the target description's, the build's default.  */
  if (info->osabi == VORN_OSABI_UNKNOWN)
    info->osabi = vornarch_lookup_osabi (info->abfd);
  if (info->osabi == VORN_OSABI_UNKNOWN && info->target_desc != NULL)
    info->osabi = tdesc_osabi (info->target_desc);
  if (info->osabi == VORN_OSABI_UNKNOWN)
    info->osabi = VORN_OSABI_DEFAULT;

  vorn_assert (info->bfd_arch_info != NULL);
}

static const char *
byte_order_name (enum bfd_endian byte_order)
{
  return (byte_order == BFD_ENDIAN_BIG ? "big"
	  : byte_order == BFD_ENDIAN_LITTLE ? "little"
	  : "default");
}

struct vornarch *
vornarch_find_by_info (struct vornarch_info info)
{
  struct vornarch *new_vornarch;
  struct vornarch_registration *rego;

  vornarch_info_fill (&info);
  vorn_assert (info.bfd_arch_info != nullptr);

  if (vornarch_debug)
    {
      vorn_printf (vorn_stdlog,
		   "vornarch_find_by_info: info.bfd_arch_info %s\n",
		   (info.bfd_arch_info != nullptr
		    ? info.bfd_arch_info->printable_name
		    : "(null)"));
      vorn_printf (vorn_stdlog,
		   "vornarch_find_by_info: info.byte_order %d (%s)\n",
		   info.byte_order, byte_order_name (info.byte_order));
      vorn_printf (vorn_stdlog,
		   "vornarch_find_by_info: info.osabi %d (%s)\n",
		   info.osabi, vornarch_osabi_name (info.osabi));
      vorn_printf (vorn_stdlog,
		   "vornarch_find_by_info: info.abfd %s\n",
		   host_address_to_string (info.abfd));
    }

  /* The family of the machine.  */
  for (rego = vornarch_registry;
       rego != nullptr;
       rego = rego->next)
    if (rego->bfd_architecture == info.bfd_arch_info->arch)
      break;
  if (rego == nullptr)
    {
      if (vornarch_debug)
	vorn_printf (vorn_stdlog, "vornarch_find_by_info: "
		     "No matching architecture\n");
      return nullptr;
    }

  /* The family gives an existing vector, a new one, or none.  */
  new_vornarch = rego->init (info, rego->arches);
  if (new_vornarch == nullptr)
    {
      if (vornarch_debug)
	vorn_printf (vorn_stdlog, "vornarch_find_by_info: "
		     "Target rejected architecture\n");
      return nullptr;
    }

  /* An adopted vector moves to the front of its family's list, which is
     kept in most-recently-used order.  */
  if (new_vornarch->initialized_p)
    {
      struct vornarch_list **list;
      struct vornarch_list *self;
      if (vornarch_debug)
	vorn_printf (vorn_stdlog, "vornarch_find_by_info: "
		     "Previous architecture %s (%s) selected\n",
		     host_address_to_string (new_vornarch),
		     new_vornarch->bfd_arch_info->printable_name);
      for (list = &rego->arches;
	   (*list) != nullptr && (*list)->vornarch != new_vornarch;
	   list = &(*list)->next);
      vorn_assert ((*list) != nullptr && (*list)->vornarch == new_vornarch);
      self = (*list);
      (*list) = self->next;
      self->next = rego->arches;
      rego->arches = self;
      return new_vornarch;
    }

  if (vornarch_debug)
    vorn_printf (vorn_stdlog, "vornarch_find_by_info: "
		 "New architecture %s (%s) selected\n",
		 host_address_to_string (new_vornarch),
		 new_vornarch->bfd_arch_info->printable_name);

  /* A new vector is verified and adopted.  */
  {
    struct vornarch_list *self = new vornarch_list;
    self->next = rego->arches;
    self->vornarch = new_vornarch;
    rego->arches = self;
  }

  new_vornarch->dump_tdep = rego->dump_tdep;
  verify_vornarch (new_vornarch);
  new_vornarch->initialized_p = true;

  if (vornarch_debug)
    vornarch_dump (new_vornarch, vorn_stdlog);

  return new_vornarch;
}

struct vornarch *
vornarch_from_bfd (bfd *abfd)
{
  struct vornarch_info info;

  info.abfd = abfd;
  return vornarch_find_by_info (info);
}
