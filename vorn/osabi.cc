// OS ABIs: the names table, the handlers that refine new architecture
// vectors per machine, the sniffers that read an object file's OS ABI (the
// generic ELF one included), and "set osabi" / "show osabi".

#include "vorn/defs.h"
#include "vorn/osabi.h"

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"

/* The names, indexed by vorn_osabi, and their target-triplet regexps.  */
struct osabi_names
{
  const char *pretty;
  const char *regexp;
};

static const struct osabi_names vorn_osabi_names[] =
{
  { "unknown", nullptr },
  { "none", nullptr },
  { "SVR4", nullptr },
  { "GNU/Hurd", nullptr },
  { "Solaris", nullptr },
  { "GNU/Linux", "linux(-gnu[^-]*)?" },
  { "FreeBSD", nullptr },
  { "NetBSD", nullptr },
  { "OpenBSD", nullptr },
  { "WindowsCE", nullptr },
  { "DJGPP", nullptr },
  { "QNX-Neutrino", nullptr },
  { "Cygwin", nullptr },
  { "Windows", nullptr },
  { "AIX", nullptr },
  { "DICOS", nullptr },
  { "Darwin", nullptr },
  { "OpenVMS", nullptr },
  { "LynxOS178", nullptr },
  { "Newlib", nullptr },
  { "SDE", nullptr },
  { "PikeOS", nullptr },
  { "AMD HSA Runtime", nullptr },
  { "<invalid>", nullptr },
};
static_assert (ARRAY_SIZE (vorn_osabi_names) == VORN_OSABI_INVALID + 1);

const char *
vornarch_osabi_name (enum vorn_osabi osabi)
{
  if (osabi >= VORN_OSABI_UNKNOWN && osabi < VORN_OSABI_INVALID)
    return vorn_osabi_names[osabi].pretty;
  return vorn_osabi_names[VORN_OSABI_INVALID].pretty;
}

const char *
osabi_triplet_regexp (enum vorn_osabi osabi)
{
  if (osabi >= VORN_OSABI_UNKNOWN && osabi < VORN_OSABI_INVALID)
    return vorn_osabi_names[osabi].regexp;
  return nullptr;
}

enum vorn_osabi
osabi_from_tdesc_string (const char *name)
{
  for (int i = 0; i < VORN_OSABI_INVALID; i++)
    if (strcmp (name, vorn_osabi_names[i].pretty) == 0)
      return (enum vorn_osabi) i;
  return VORN_OSABI_UNKNOWN;
}

/* The handlers, in registration order.  */
struct vorn_osabi_handler
{
  struct vorn_osabi_handler *next;
  const struct bfd_arch_info *arch_info;
  enum vorn_osabi osabi;
  vorn_osabi_init_ftype *init_osabi;
};

static struct vorn_osabi_handler *vorn_osabi_handler_list;

/* The choices of "set osabi": "auto", "default", "none" and the name of
   every OS ABI some handler serves.  */
static const char *vorn_osabi_available_names[VORN_OSABI_INVALID + 3] = {
  "auto",
  "default",
  "none",
  nullptr
};

void
vornarch_register_osabi (enum bfd_architecture arch, unsigned long machine,
			 enum vorn_osabi osabi,
			 vorn_osabi_init_ftype *init_osabi)
{
  const struct bfd_arch_info *arch_info = vorn_lookup_arch (arch, machine);

  if (osabi == VORN_OSABI_UNKNOWN)
    {
      internal_error
	(_("vornarch_register_osabi: An attempt to register a handler for "
	   "OS ABI \"%s\" for architecture %s was made.  The handler will "
	   "not be registered"),
	 vornarch_osabi_name (osabi),
	 arch_info != nullptr ? arch_info->printable_name : "?");
      return;
    }

  vorn_assert (arch_info);

  struct vorn_osabi_handler **handler_p;
  for (handler_p = &vorn_osabi_handler_list; *handler_p != nullptr;
       handler_p = &(*handler_p)->next)
    {
      if ((*handler_p)->arch_info == arch_info
	  && (*handler_p)->osabi == osabi)
	{
	  internal_error
	    (_("vornarch_register_osabi: A handler for OS ABI \"%s\" "
	       "has already been registered for architecture %s"),
	     vornarch_osabi_name (osabi), arch_info->printable_name);
	  return;
	}
    }

  *handler_p = new vorn_osabi_handler { nullptr, arch_info, osabi,
					init_osabi };

  /* Offer the name in "set osabi", once.  */
  const char *name = vornarch_osabi_name (osabi);
  const char **name_ptr;
  for (name_ptr = vorn_osabi_available_names; *name_ptr; name_ptr++)
    if (*name_ptr == name)
      return;
  *name_ptr++ = name;
  *name_ptr = nullptr;
}

/* The sniffers, newest first.  */
struct vorn_osabi_sniffer
{
  struct vorn_osabi_sniffer *next;
  enum bfd_architecture arch;
  enum bfd_flavour flavour;
  enum vorn_osabi (*sniffer) (bfd *);
};

static struct vorn_osabi_sniffer *vorn_osabi_sniffer_list;

void
vornarch_register_osabi_sniffer (enum bfd_architecture arch,
				 enum bfd_flavour flavour,
				 enum vorn_osabi (*sniffer_fn) (bfd *))
{
  vorn_osabi_sniffer_list
    = new vorn_osabi_sniffer { vorn_osabi_sniffer_list, arch, flavour,
			       sniffer_fn };
}

/* "set osabi" state.  */
enum osabi_mode
{
  osabi_auto,
  osabi_user,
};

static enum osabi_mode user_osabi_state;
static enum vorn_osabi user_selected_osabi;
static const char *set_osabi_string;

enum vorn_osabi
vornarch_lookup_osabi (bfd *abfd)
{
  if (user_osabi_state == osabi_user)
    return user_selected_osabi;

  if (abfd == nullptr)
    return VORN_OSABI_UNKNOWN;

  enum vorn_osabi match = VORN_OSABI_UNKNOWN;
  bool match_specific = false;

  for (vorn_osabi_sniffer *sniffer = vorn_osabi_sniffer_list;
       sniffer != nullptr; sniffer = sniffer->next)
    {
      if ((sniffer->arch == bfd_arch_unknown
	   || sniffer->arch == bfd_get_arch (abfd))
	  && sniffer->flavour == bfd_get_flavour (abfd))
	{
	  enum vorn_osabi osabi = sniffer->sniffer (abfd);
	  if (osabi < VORN_OSABI_UNKNOWN || osabi >= VORN_OSABI_INVALID)
	    internal_error
	      (_("vornarch_lookup_osabi: invalid OS ABI (%d) from sniffer "
		 "for architecture %s flavour %d"),
	       (int) osabi, bfd_printable_arch_mach (bfd_get_arch (abfd), 0),
	       (int) bfd_get_flavour (abfd));
	  else if (osabi != VORN_OSABI_UNKNOWN)
	    {
	      bool specific = sniffer->arch != bfd_arch_unknown;
	      if (match == VORN_OSABI_UNKNOWN)
		{
		  match = osabi;
		  match_specific = specific;
		}
	      else if (specific == match_specific)
		internal_error
		  (_("vornarch_lookup_osabi: multiple %sspecific OS ABI "
		     "match for architecture %s flavour %d: first match "
		     "\"%s\", second match \"%s\""),
		   match_specific ? "" : "non-",
		   bfd_printable_arch_mach (bfd_get_arch (abfd), 0),
		   (int) bfd_get_flavour (abfd),
		   vornarch_osabi_name (match),
		   vornarch_osabi_name (osabi));
	      else if (specific)
		{
		  /* An architecture's own sniffer knows better than the
		     generic ones.  */
		  match = osabi;
		  match_specific = true;
		}
	    }
	}
    }

  return match;
}

/* The handler for INFO: same OS ABI, and a machine INFO's machine can run
   code of.  */

static struct vorn_osabi_handler *
find_osabi_handler (const struct vornarch_info &info)
{
  for (vorn_osabi_handler *handler = vorn_osabi_handler_list;
       handler != nullptr; handler = handler->next)
    {
      if (handler->osabi != info.osabi)
	continue;

      if (info.bfd_arch_info == handler->arch_info
	  || (info.bfd_arch_info->compatible (info.bfd_arch_info,
					      handler->arch_info)
	      == info.bfd_arch_info))
	return handler;
    }
  return nullptr;
}

bool
has_vorn_osabi_handler (struct vornarch_info info)
{
  return (info.osabi > VORN_OSABI_UNKNOWN && info.osabi < VORN_OSABI_INVALID
	  && info.bfd_arch_info != nullptr
	  && find_osabi_handler (info) != nullptr);
}

void
vornarch_init_osabi (struct vornarch_info info, struct vornarch *arch)
{
  vorn_assert (info.osabi != VORN_OSABI_UNKNOWN);

  vorn_osabi_handler *handler = find_osabi_handler (info);
  if (handler != nullptr)
    {
      handler->init_osabi (info, arch);
      return;
    }

  if (info.osabi == VORN_OSABI_NONE)
    return;

  warning
    ("A handler for the OS ABI \"%s\" is not built into this configuration\n"
     "of VORN.  Attempting to continue with the default %s settings.\n",
     vornarch_osabi_name (info.osabi),
     info.bfd_arch_info->printable_name);
}

/* The generic ELF sniffer.  */

/* Limit on the size of a note read by the note test.  */
#define MAX_NOTESZ 128

/* Whether the note at the start of NOTE (SECTSIZE bytes of section data)
   is named NAME with a DESCSZ-byte descriptor and type 1.  */

static bool
check_note (bfd *abfd, asection *sect, vorn_byte *note, unsigned int *sectsize,
	    const char *name, unsigned long descsz, unsigned long type)
{
  unsigned long notesz;

  if (*sectsize)
    {
      if (!bfd_get_section_contents (abfd, sect, note, 0, *sectsize))
	return false;
      *sectsize = 0;
    }

  /* Calculate the size of this note.  */
  notesz = strlen (name) + 1;
  notesz = ((notesz + 3) & ~3);
  notesz += descsz;
  notesz = ((notesz + 3) & ~3);

  /* If this assertion triggers, increase MAX_NOTESZ.  */
  vorn_assert (notesz <= MAX_NOTESZ);

  /* Check whether SECT is big enough to contain the complete note.  */
  if (notesz > bfd_section_size (sect))
    return false;

  /* Check the note name.  */
  if (bfd_h_get_32 (abfd, note) != (strlen (name) + 1)
      || strcmp ((const char *) note + 12, name) != 0)
    return false;

  /* Check the descriptor size.  */
  if (bfd_h_get_32 (abfd, note + 4) != descsz)
    return false;

  /* Check the note type.  */
  if (bfd_h_get_32 (abfd, note + 8) != type)
    return false;

  return true;
}

void
generic_elf_osabi_sniff_abi_tag_sections (bfd *abfd, asection *sect,
					  enum vorn_osabi *osabi)
{
  const char *name;
  unsigned int sectsize;
  vorn_byte note[MAX_NOTESZ];

  name = bfd_section_name (sect);
  sectsize = bfd_section_size (sect);

  /* The section is read at most once; the buffer holds a whole note.  */
  if (sectsize > MAX_NOTESZ)
    sectsize = MAX_NOTESZ;

  /* .note.ABI-tag notes, used by GNU/Linux and FreeBSD.  */
  if (strcmp (name, ".note.ABI-tag") == 0)
    {
      /* GNU.  */
      if (check_note (abfd, sect, note, &sectsize, "GNU", 16, 1))
	{
	  unsigned int abi_tag = bfd_h_get_32 (abfd, note + 16);

	  switch (abi_tag)
	    {
	    case 0:
	      *osabi = VORN_OSABI_LINUX;
	      break;

	    case 1:
	      *osabi = VORN_OSABI_HURD;
	      break;

	    case 2:
	      *osabi = VORN_OSABI_SOLARIS;
	      break;

	    case 3:
	      *osabi = VORN_OSABI_FREEBSD;
	      break;

	    case 4:
	      *osabi = VORN_OSABI_NETBSD;
	      break;

	    default:
	      warning (_("GNU ABI tag value %u unrecognized."), abi_tag);
	      break;
	    }
	  return;
	}

      /* FreeBSD.  */
      if (check_note (abfd, sect, note, &sectsize, "FreeBSD", 4, 1))
	{
	  *osabi = VORN_OSABI_FREEBSD;
	  return;
	}

      return;
    }

  /* .note.netbsd.ident notes, used by NetBSD.  */
  if (strcmp (name, ".note.netbsd.ident") == 0
      && check_note (abfd, sect, note, &sectsize, "NetBSD", 4, 1))
    {
      *osabi = VORN_OSABI_NETBSD;
      return;
    }

  /* .note.openbsd.ident notes, used by OpenBSD.  */
  if (strcmp (name, ".note.openbsd.ident") == 0
      && check_note (abfd, sect, note, &sectsize, "OpenBSD", 4, 1))
    {
      *osabi = VORN_OSABI_OPENBSD;
      return;
    }

  /* .note.netbsdcore.procinfo notes, used by NetBSD.  */
  if (strcmp (name, ".note.netbsdcore.procinfo") == 0)
    {
      *osabi = VORN_OSABI_NETBSD;
      return;
    }
}

/* The first 16 bytes of ABFD's ELF header, or false.  */

static bool
read_elf_ident (bfd *abfd, vorn_byte ident[16])
{
  file_ptr where = bfd_tell (abfd);
  bool ok = (bfd_seek (abfd, 0, SEEK_SET) == 0
	     && bfd_bread (ident, 16, abfd) == 16);
  bfd_seek (abfd, where, SEEK_SET);
  return ok;
}

static enum vorn_osabi
generic_elf_osabi_sniffer (bfd *abfd)
{
  enum vorn_osabi osabi = VORN_OSABI_UNKNOWN;
  vorn_byte ident[16];

  if (!read_elf_ident (abfd, ident))
    return VORN_OSABI_UNKNOWN;

  switch (ident[7 /* EI_OSABI */])
    {
    case 0:	/* System V or none.  */
    case 1:	/* HP-UX.  */
    case 3:	/* GNU/Linux.  */
      /* The notes of the file decide; later sections override earlier
	 ones.  */
      for (asection *sect = abfd->sections; sect != nullptr;
	   sect = sect->next)
	generic_elf_osabi_sniff_abi_tag_sections (abfd, sect, &osabi);
      break;

    case 2:	/* NetBSD.  */
      osabi = VORN_OSABI_NETBSD;
      break;

    case 6:	/* Solaris.  */
      osabi = VORN_OSABI_SOLARIS;
      break;

    case 9:	/* FreeBSD.  */
      osabi = VORN_OSABI_FREEBSD;
      break;

    case 13:	/* OpenVMS.  */
      osabi = VORN_OSABI_OPENVMS;
      break;
    }

  if (osabi == VORN_OSABI_UNKNOWN)
    {
      /* The old-style FreeBSD brand in the padding of the ident.  */
      if (memcmp (&ident[8], "FreeBSD", sizeof ("FreeBSD")) == 0)
	osabi = VORN_OSABI_FREEBSD;
    }

  return osabi;
}

/* "set osabi" / "show osabi".  */

static void
set_osabi (const char *args, int from_tty, struct cmd_list_element *c)
{
  if (strcmp (set_osabi_string, "auto") == 0)
    user_osabi_state = osabi_auto;
  else if (strcmp (set_osabi_string, "default") == 0)
    {
      user_selected_osabi = VORN_OSABI_DEFAULT;
      user_osabi_state = osabi_user;
    }
  else
    {
      int i;

      for (i = 1; i < VORN_OSABI_INVALID; i++)
	{
	  enum vorn_osabi osabi = (enum vorn_osabi) i;

	  if (strcmp (set_osabi_string, vornarch_osabi_name (osabi)) == 0)
	    {
	      user_selected_osabi = osabi;
	      user_osabi_state = osabi_user;
	      break;
	    }
	}
      if (i == VORN_OSABI_INVALID)
	internal_error (_("Invalid OS ABI \"%s\" passed to command handler."),
			set_osabi_string);
    }

  /* The current architecture is rebuilt under the new OS ABI.  */
  struct vornarch_info info;
  if (!vornarch_update_p (info))
    internal_error (_("Updating OS ABI failed."));
}

static void
show_osabi (struct ui_file *file, int from_tty, struct cmd_list_element *c,
	    const char *value)
{
  if (user_osabi_state == osabi_auto)
    vorn_printf (file,
		 _("The current OS ABI is \"auto\" (currently \"%s\").\n"),
		 vornarch_osabi_name (vornarch_osabi (get_current_arch ())));
  else
    vorn_printf (file, _("The current OS ABI is \"%s\".\n"),
		 vornarch_osabi_name (user_selected_osabi));

  vorn_printf (file, _("The default OS ABI is \"%s\".\n"),
	       vornarch_osabi_name (VORN_OSABI_DEFAULT));
}

void _initialize_vorn_osabi ();
void
_initialize_vorn_osabi ()
{
  /* Register a generic sniffer for ELF flavoured files.  */
  vornarch_register_osabi_sniffer (bfd_arch_unknown,
				   bfd_target_elf_flavour,
				   generic_elf_osabi_sniffer);

  /* Register the "set osabi" command.  */
  user_osabi_state = osabi_auto;
  set_osabi_string = vorn_osabi_available_names[0];
  vorn_assert (strcmp (set_osabi_string, "auto") == 0);
  add_setshow_enum_cmd ("osabi", class_support, vorn_osabi_available_names,
			&set_osabi_string,
			_("Set OS ABI of target."),
			_("Show OS ABI of target."),
			NULL, set_osabi, show_osabi,
			&setlist, &showlist);
}
