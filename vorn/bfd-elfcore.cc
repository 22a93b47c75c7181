// ELF details the object-file library keeps to itself: the program-header
// table of a file, read from the file's own headers.

#include "vorn/defs.h"
#include "vorn/bfd-elfcore.h"

#include <elf.h>

/* More headers than any real file has; a larger count is damage.  */
static constexpr unsigned max_program_headers = 65535;

vorn::byte_vector
read_elf_program_header_bytes (bfd *abfd, int *arch_size)
{
  if (bfd_get_flavour (abfd) != bfd_target_elf_flavour)
    return {};

  vorn_byte ehdr[sizeof (Elf64_Ehdr)];
  if (bfd_seek (abfd, 0, SEEK_SET) != 0
      || bfd_bread (ehdr, sizeof (ehdr), abfd) < sizeof (Elf32_Ehdr))
    return {};

  ULONGEST phoff;
  unsigned phentsize, phnum;
  if (ehdr[EI_CLASS] == ELFCLASS64)
    {
      *arch_size = 64;
      phoff = bfd_h_get_64 (abfd, ehdr + offsetof (Elf64_Ehdr, e_phoff));
      phentsize = bfd_h_get_16 (abfd,
				ehdr + offsetof (Elf64_Ehdr, e_phentsize));
      phnum = bfd_h_get_16 (abfd, ehdr + offsetof (Elf64_Ehdr, e_phnum));
      if (phentsize != sizeof (Elf64_Phdr))
	return {};
    }
  else if (ehdr[EI_CLASS] == ELFCLASS32)
    {
      *arch_size = 32;
      phoff = bfd_h_get_32 (abfd, ehdr + offsetof (Elf32_Ehdr, e_phoff));
      phentsize = bfd_h_get_16 (abfd,
				ehdr + offsetof (Elf32_Ehdr, e_phentsize));
      phnum = bfd_h_get_16 (abfd, ehdr + offsetof (Elf32_Ehdr, e_phnum));
      if (phentsize != sizeof (Elf32_Phdr))
	return {};
    }
  else
    return {};

  if (phnum == 0 || phnum >= max_program_headers)
    return {};

  vorn::byte_vector bytes (phnum * phentsize);
  if (bfd_seek (abfd, phoff, SEEK_SET) != 0
      || bfd_bread (bytes.data (), bytes.size (), abfd) != bytes.size ())
    return {};
  return bytes;
}

std::vector<elf_phdr>
decode_elf_program_headers (const vorn::byte_vector &bytes, int arch_size,
			    enum bfd_endian byte_order)
{
  bool big = byte_order == BFD_ENDIAN_BIG;
  auto get = [&] (const vorn_byte *p, int size) -> uint64_t
    {
      uint64_t v = 0;
      for (int i = 0; i < size; i++)
	v |= (uint64_t) p[big ? i : size - 1 - i] << (8 * (size - 1 - i));
      return v;
    };

  std::vector<elf_phdr> result;
  size_t entsize = arch_size == 64 ? sizeof (Elf64_Phdr) : sizeof (Elf32_Phdr);
  for (size_t off = 0; off + entsize <= bytes.size (); off += entsize)
    {
      const vorn_byte *p = bytes.data () + off;
      elf_phdr h;
      if (arch_size == 64)
	{
	  h.p_type = get (p + offsetof (Elf64_Phdr, p_type), 4);
	  h.p_flags = get (p + offsetof (Elf64_Phdr, p_flags), 4);
	  h.p_offset = get (p + offsetof (Elf64_Phdr, p_offset), 8);
	  h.p_vaddr = get (p + offsetof (Elf64_Phdr, p_vaddr), 8);
	  h.p_paddr = get (p + offsetof (Elf64_Phdr, p_paddr), 8);
	  h.p_filesz = get (p + offsetof (Elf64_Phdr, p_filesz), 8);
	  h.p_memsz = get (p + offsetof (Elf64_Phdr, p_memsz), 8);
	  h.p_align = get (p + offsetof (Elf64_Phdr, p_align), 8);
	}
      else
	{
	  h.p_type = get (p + offsetof (Elf32_Phdr, p_type), 4);
	  h.p_offset = get (p + offsetof (Elf32_Phdr, p_offset), 4);
	  h.p_vaddr = get (p + offsetof (Elf32_Phdr, p_vaddr), 4);
	  h.p_paddr = get (p + offsetof (Elf32_Phdr, p_paddr), 4);
	  h.p_filesz = get (p + offsetof (Elf32_Phdr, p_filesz), 4);
	  h.p_memsz = get (p + offsetof (Elf32_Phdr, p_memsz), 4);
	  h.p_flags = get (p + offsetof (Elf32_Phdr, p_flags), 4);
	  h.p_align = get (p + offsetof (Elf32_Phdr, p_align), 4);
	}
      result.push_back (h);
    }
  return result;
}

std::vector<elf_phdr>
read_elf_program_headers (bfd *abfd)
{
  int arch_size;
  vorn::byte_vector bytes = read_elf_program_header_bytes (abfd, &arch_size);
  if (bytes.empty ())
    return {};
  return decode_elf_program_headers (bytes, arch_size,
				     bfd_header_big_endian (abfd)
				     ? BFD_ENDIAN_BIG : BFD_ENDIAN_LITTLE);
}
