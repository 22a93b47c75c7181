// GPU code objects recognised from their ELF header: the object-file
// library in use knows no GPU target, so it opens them as generic ELF.
#pragma once

#include "vorn/defs.h"

/* The ELF machine number of GPU code objects.  */
#define EM_AMDGPU_MACHINE 224

/* Whether ABFD is an ELF file for the GPU.  */
extern bool is_amdgcn_bfd (bfd *abfd);

/* The GPU generation of ABFD: the low byte of its ELF header flags.  */
extern unsigned int amdgcn_mach_from_elf (bfd *abfd);

/* "elf64-amdgcn" when the object-file library knows that target, else
   null (let it recognise the format).  */
extern const char *gpu_bfd_target_name ();
