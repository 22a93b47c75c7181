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

const char vorn_tdesc_note_owner[] = "VORN";

std::vector<std::pair<unsigned, vorn::byte_vector>>
parse_elf_notes (const vorn::byte_vector &contents, enum bfd_endian byte_order)
{
  std::vector<std::pair<unsigned, vorn::byte_vector>> notes;
  bool big = byte_order == BFD_ENDIAN_BIG;
  auto word = [&] (size_t off) -> uint32_t
    {
      const vorn_byte *p = contents.data () + off;
      return (big
	      ? ((uint32_t) p[0] << 24 | (uint32_t) p[1] << 16
		 | (uint32_t) p[2] << 8 | p[3])
	      : ((uint32_t) p[3] << 24 | (uint32_t) p[2] << 16
		 | (uint32_t) p[1] << 8 | p[0]));
    };
  auto align4 = [] (uint64_t n) { return (n + 3) & ~(uint64_t) 3; };

  size_t off = 0;
  while (off + 12 <= contents.size ())
    {
      uint64_t namesz = word (off);
      uint64_t descsz = word (off + 4);
      unsigned type = word (off + 8);
      uint64_t desc_off = off + 12 + align4 (namesz);
      /* Sizes from the file: compared in 64 bits, so they cannot wrap.  */
      if (desc_off > contents.size () || descsz > contents.size () - desc_off)
	break;
      notes.emplace_back (type,
			  vorn::byte_vector (contents.begin () + desc_off,
					     contents.begin () + desc_off
					     + descsz));
      off = desc_off + align4 (descsz);
    }
  return notes;
}

std::string
read_core_tdesc_note (bfd *cbfd)
{
  for (asection *sect = cbfd->sections; sect != nullptr; sect = sect->next)
    {
      if (strncmp (bfd_section_name (sect), "note", 4) != 0)
	continue;
      bfd_size_type size = bfd_section_size (sect);
      if (size == 0)
	continue;
      vorn::byte_vector contents (size);
      if (!bfd_get_section_contents (cbfd, sect, contents.data (), 0, size))
	continue;
      enum bfd_endian order = (bfd_header_big_endian (cbfd)
			       ? BFD_ENDIAN_BIG : BFD_ENDIAN_LITTLE);
      for (auto &note : parse_elf_notes (contents, order))
	if (note.first == (unsigned) NT_VORN_TDESC && !note.second.empty ())
	  {
	    std::string text (note.second.begin (), note.second.end ());
	    size_t nul = text.find ('\0');
	    if (nul != std::string::npos)
	      text.resize (nul);
	    return text;
	  }
    }
  return "";
}
