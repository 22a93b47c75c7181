// Recognising GPU code objects from the ELF header, read once per file.

#include "vorn/defs.h"
#include "vorn/gpu-elf.h"

#include <elf.h>

#include "vorn/vorn_bfd.h"

namespace {

/* What the header of one file says.  */
struct gpu_elf_header
{
  bool is_gpu = false;
  unsigned int flags = 0;
};

const registry<bfd>::key<gpu_elf_header> gpu_elf_header_key;

/* The header facts of ABFD, read on first use.  */

const gpu_elf_header &
get_gpu_elf_header (bfd *abfd)
{
  gpu_elf_header *header = gpu_elf_header_key.get (abfd);
  if (header != nullptr)
    return *header;

  header = gpu_elf_header_key.emplace (abfd);
  if (bfd_get_flavour (abfd) != bfd_target_elf_flavour)
    return *header;

  /* Both ELF classes keep e_machine at offset 18 and e_flags after the
     entry point and the two table offsets, whose width is the class's.  */
  unsigned char ident[64];
  file_ptr saved = bfd_tell (abfd);
  bool ok = (bfd_seek (abfd, 0, SEEK_SET) == 0
	     && bfd_bread (ident, sizeof ident, abfd) == sizeof ident);
  bfd_seek (abfd, saved, SEEK_SET);
  if (!ok || memcmp (ident, ELFMAG, SELFMAG) != 0)
    return *header;

  bool big = ident[EI_DATA] == ELFDATA2MSB;
  auto get = [&] (int offset, int size)
    {
      unsigned int v = 0;
      for (int i = 0; i < size; ++i)
	{
	  int byte = big ? offset + i : offset + size - 1 - i;
	  v = (v << 8) | ident[byte];
	}
      return v;
    };
  int flags_offset = ident[EI_CLASS] == ELFCLASS64 ? 48 : 36;
  header->is_gpu = get (18, 2) == EM_AMDGPU_MACHINE;
  header->flags = get (flags_offset, 4);
  return *header;
}

} /* anonymous namespace */

bool
is_amdgcn_bfd (bfd *abfd)
{
  return abfd != nullptr && get_gpu_elf_header (abfd).is_gpu;
}

unsigned int
amdgcn_mach_from_elf (bfd *abfd)
{
  if (!is_amdgcn_bfd (abfd))
    return 0;
  return get_gpu_elf_header (abfd).flags & 0xff;
}

bool
gpu_elf_ident (bfd *abfd, unsigned char *ident)
{
  file_ptr saved = bfd_tell (abfd);
  bool ok = (bfd_seek (abfd, 0, SEEK_SET) == 0
	     && bfd_bread (ident, EI_NIDENT, abfd) == EI_NIDENT);
  bfd_seek (abfd, saved, SEEK_SET);
  return ok;
}

const char *
gpu_bfd_target_name ()
{
  static const char *name
    = bfd_find_target ("elf64-amdgcn", nullptr) != nullptr
      ? "elf64-amdgcn" : nullptr;
  return name;
}
