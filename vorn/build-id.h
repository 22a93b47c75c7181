// Build-ids: the identifier the linker stores in an ELF note, used to find
// a file's separate debug file or executable under the debug directories'
// ".build-id" trees and to verify files found otherwise.
#pragma once

#include <string>

#include "vorn/defs.h"
#include "vorn/vorn_bfd.h"

struct objfile;

/* ABFD's build-id when ABFD is an object or core file that has one.  */
extern const struct bfd_build_id *build_id_bfd_get (bfd *abfd);

/* Whether ABFD's build-id is the CHECK_LEN bytes at CHECK; warns when
   not.  */
extern bool build_id_verify (bfd *abfd, size_t check_len,
			     const bfd_byte *check);

/* The debug file (".debug") or executable (no suffix) of a build-id.  */
extern vorn_bfd_ref_ptr build_id_to_debug_bfd (size_t build_id_len,
					       const bfd_byte *build_id);
extern vorn_bfd_ref_ptr build_id_to_exec_bfd (size_t build_id_len,
					      const bfd_byte *build_id);

/* The name of OBJFILE's separate debug file, or "".  */
extern std::string find_separate_debug_file_by_buildid
  (struct objfile *objfile);
