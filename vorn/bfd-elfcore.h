// The object-file library's ELF core-note writers and readers.  The library
// exports them but installs no header for them, so they are declared here
// with the library's own signatures and records.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "vorn/defs.h"

/* The process-information record of the Linux NT_PRPSINFO writers.  */
struct elf_internal_linux_prpsinfo
{
  char pr_state;
  char pr_sname;
  char pr_zomb;
  char pr_nice;
  unsigned long pr_flag;
  unsigned int pr_uid;
  unsigned int pr_gid;
  int pr_pid, pr_ppid, pr_pgrp, pr_sid;
  char pr_fname[16 + 1];
  char pr_psargs[80 + 1];
};

extern "C" {

/* Each appends one note to the buffer BUF of *BUFSIZ bytes (allocated with
   malloc) and returns the grown buffer, or null on failure.  */
extern char *elfcore_write_note (bfd *abfd, char *buf, int *bufsiz,
				 const char *name, int type,
				 const void *input, int size);
extern char *elfcore_write_prstatus (bfd *abfd, char *buf, int *bufsiz,
				     long pid, int cursig,
				     const void *gregs);
extern char *elfcore_write_register_note (bfd *abfd, char *buf,
					  int *bufsiz, const char *section,
					  const void *data, int size);
extern char *elfcore_write_file_note (bfd *abfd, char *buf, int *bufsiz,
				      const void *data, int size);
extern char *elfcore_write_linux_prpsinfo32
  (bfd *abfd, char *buf, int *bufsiz,
   const struct elf_internal_linux_prpsinfo *prpsinfo);
extern char *elfcore_write_linux_prpsinfo64
  (bfd *abfd, char *buf, int *bufsiz,
   const struct elf_internal_linux_prpsinfo *prpsinfo);

/* Look for an ELF header at OFFSET of the core ABFD; when one with a
   build-id note is found, ABFD's build id is set to it.  */
extern bool _bfd_elf32_core_find_build_id (bfd *abfd, bfd_vma offset);
extern bool _bfd_elf64_core_find_build_id (bfd *abfd, bfd_vma offset);

}

/* One ELF program header, whatever the file's class.  */
struct elf_phdr
{
  uint32_t p_type;
  uint32_t p_flags;
  uint64_t p_offset;
  uint64_t p_vaddr;
  uint64_t p_paddr;
  uint64_t p_filesz;
  uint64_t p_memsz;
  uint64_t p_align;
};

/* The raw program-header table of the ELF file ABFD, in the file's byte
   order, with *ARCH_SIZE set to 32 or 64; empty when the file is not ELF
   or its table cannot be read.  */
extern vorn::byte_vector read_elf_program_header_bytes (bfd *abfd,
							 int *arch_size);

/* The program headers of ABFD decoded; empty as above.  */
extern std::vector<elf_phdr> read_elf_program_headers (bfd *abfd);

/* Decode the program-header table BYTES of a file of ARCH_SIZE bits in
   BYTE_ORDER.  */
extern std::vector<elf_phdr> decode_elf_program_headers
  (const vorn::byte_vector &bytes, int arch_size, enum bfd_endian byte_order);

/* The note of a core this debugger wrote that holds the target
   description as XML text, with its owner name.  */
constexpr int NT_VORN_TDESC = 0xff000000;
extern const char vorn_tdesc_note_owner[];

/* The target-description text of the core CBFD, or empty when it has
   none.  */
extern std::string read_core_tdesc_note (bfd *cbfd);

/* The notes of one note section: each note's type and its descriptor's
   bytes, in order; a damaged note ends the list.  */
extern std::vector<std::pair<unsigned, vorn::byte_vector>>
  parse_elf_notes (const vorn::byte_vector &contents,
		   enum bfd_endian byte_order);
