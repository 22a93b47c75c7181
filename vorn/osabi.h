// OS ABIs: their names, the per-machine handlers that refine a new
// architecture vector, the sniffers that tell an object file's OS ABI, and
// "set osabi".
#pragma once

#include "vorn/defs.h"

struct vornarch;
struct vornarch_info;

enum vorn_osabi
{
  VORN_OSABI_UNKNOWN = 0,
  VORN_OSABI_NONE,
  VORN_OSABI_SVR4,
  VORN_OSABI_HURD,
  VORN_OSABI_SOLARIS,
  VORN_OSABI_LINUX,
  VORN_OSABI_FREEBSD,
  VORN_OSABI_NETBSD,
  VORN_OSABI_OPENBSD,
  VORN_OSABI_WINCE,
  VORN_OSABI_GO32,
  VORN_OSABI_QNXNTO,
  VORN_OSABI_CYGWIN,
  VORN_OSABI_WINDOWS,
  VORN_OSABI_AIX,
  VORN_OSABI_DICOS,
  VORN_OSABI_DARWIN,
  VORN_OSABI_OPENVMS,
  VORN_OSABI_LYNXOS178,
  VORN_OSABI_NEWLIB,
  VORN_OSABI_SDE,
  VORN_OSABI_PIKEOS,
  VORN_OSABI_AMDGPU_HSA,
  VORN_OSABI_INVALID,
};

/* The OS ABI of this build when nothing else decides.  */
#define VORN_OSABI_DEFAULT VORN_OSABI_LINUX

/* The display name; "<invalid>" past the table.  */
extern const char *vornarch_osabi_name (enum vorn_osabi osabi);

/* The target-triplet regular expression, or null.  */
extern const char *osabi_triplet_regexp (enum vorn_osabi osabi);

/* The OS ABI named exactly NAME, or VORN_OSABI_UNKNOWN.  */
extern enum vorn_osabi osabi_from_tdesc_string (const char *name);

typedef void (vorn_osabi_init_ftype) (struct vornarch_info info,
				      struct vornarch *arch);

/* Refine new vectors of (ARCH, MACHINE) under OSABI with INIT_OSABI.  */
extern void vornarch_register_osabi (enum bfd_architecture arch,
				     unsigned long machine,
				     enum vorn_osabi osabi,
				     vorn_osabi_init_ftype *init_osabi);

/* Tell the OS ABI of files of ARCH (bfd_arch_unknown: any) and
   FLAVOUR.  */
extern void vornarch_register_osabi_sniffer
  (enum bfd_architecture arch, enum bfd_flavour flavour,
   enum vorn_osabi (*sniffer) (bfd *));

/* The user's choice, else what the sniffers tell of ABFD.  */
extern enum vorn_osabi vornarch_lookup_osabi (bfd *abfd);

extern bool has_vorn_osabi_handler (struct vornarch_info info);

/* Apply the handler of INFO's machine and OS ABI to ARCH.  */
extern void vornarch_init_osabi (struct vornarch_info info,
				 struct vornarch *arch);

/* The OS ABI an ELF note section SECT of ABFD names, into *OSABI.  */
extern void generic_elf_osabi_sniff_abi_tag_sections (bfd *abfd,
						      asection *sect,
						      enum vorn_osabi *osabi);
