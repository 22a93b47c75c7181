// An ELF image built in memory, opened as a file through the object-file
// library's callbacks: the fuzz harnesses hand their inputs to the
// readers this way without writing files.
#pragma once

#include <elf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "vorn/vorn_bfd.h"

namespace fuzz_image {

// The header of a little-endian x86-64 executable with the sizes of its
// own and of a section header set; the caller places the sections.
inline Elf64_Ehdr
elf_header ()
{
  Elf64_Ehdr ehdr {};
  memcpy (ehdr.e_ident, ELFMAG, SELFMAG);
  ehdr.e_ident[EI_CLASS] = ELFCLASS64;
  ehdr.e_ident[EI_DATA] = ELFDATA2LSB;
  ehdr.e_ident[EI_VERSION] = EV_CURRENT;
  ehdr.e_type = ET_EXEC;
  ehdr.e_machine = EM_X86_64;
  ehdr.e_version = EV_CURRENT;
  ehdr.e_ehsize = sizeof (Elf64_Ehdr);
  ehdr.e_shentsize = sizeof (Elf64_Shdr);
  return ehdr;
}

// The image the file reads.
struct stream
{
  std::string bytes;
};

inline void *
open_stream (bfd *, void *closure)
{
  return closure;
}

inline file_ptr
read_stream (bfd *, void *s, void *buf, file_ptr nbytes, file_ptr offset)
{
  const std::string &bytes = ((stream *) s)->bytes;
  if (offset < 0 || (size_t) offset >= bytes.size ())
    return 0;
  size_t n = std::min<size_t> (nbytes, bytes.size () - offset);
  memcpy (buf, bytes.data () + offset, n);
  return n;
}

inline int
stat_stream (bfd *, void *s, struct stat *sb)
{
  memset (sb, 0, sizeof *sb);
  sb->st_size = ((stream *) s)->bytes.size ();
  return 0;
}

// The image of S opened as a file named NAME.
inline vorn_bfd_ref_ptr
open_image (const char *name, stream &s)
{
  return vorn_bfd_openr_iovec (name, nullptr, open_stream, &s, read_stream,
			       nullptr, stat_stream);
}

}  // namespace fuzz_image
