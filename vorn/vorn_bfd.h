// Files of the object-file library as the debugger holds them: counted
// references, per-file data slots, and section counting that includes the
// library's special sections.
#pragma once

#include "vorn/defs.h"

#include "vornsupport/registry.h"
#include "vornsupport/vorn_ref_ptr.h"

/* The debugger's record of a file it opened, kept in the file's user-data
   pointer.  */
struct vorn_bfd_data
{
  int refc = 1;
  registry<bfd> registry_fields;
};

template<>
struct registry_accessor<bfd>
{
  static registry<bfd> *get (bfd *abfd);
};

extern void vorn_bfd_ref (bfd *abfd);
extern void vorn_bfd_unref (bfd *abfd);

struct vorn_bfd_ref_policy
{
  static void incref (bfd *abfd) { vorn_bfd_ref (abfd); }
  static void decref (bfd *abfd) { vorn_bfd_unref (abfd); }
};

typedef vorn::ref_ptr<bfd, vorn_bfd_ref_policy> vorn_bfd_ref_ptr;

/* A new reference to FILENAME opened for reading (close-on-exec) or for
   writing, with library target TARGET (null: let the library recognise
   the format).  Null when the file cannot be opened, with the library's
   error set.  Dropping the last reference closes the file, which writes a
   file opened for writing.  */
extern vorn_bfd_ref_ptr vorn_bfd_openr (const char *filename,
					const char *target);
extern vorn_bfd_ref_ptr vorn_bfd_openw (const char *filename,
					const char *target);

/* Sections of ABFD counting the library's four special sections (common,
   undefined, absolute, indirect) after the file's own; the index of
   SECTION in that count.  */
extern int vorn_bfd_count_sections (bfd *abfd);
extern int vorn_bfd_section_index (bfd *abfd, asection *section);
