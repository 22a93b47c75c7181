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

/* The HSA OS ABI of GPU code objects.  */
#ifndef ELFOSABI_AMDGPU_HSA
#define ELFOSABI_AMDGPU_HSA 64
#endif

/* The first EI_NIDENT (16) bytes of ABFD's ELF header, read from its
   stream; false when they cannot be read.  */
extern bool gpu_elf_ident (bfd *abfd, unsigned char *ident);

/* "elf64-amdgcn" when the object-file library knows that target, else
   null (let it recognise the format).  */
extern const char *gpu_bfd_target_name ();
