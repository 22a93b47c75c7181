// Files of the object-file library as the debugger holds them: counted
// references, sharing of unchanged files, opens through the target and
// over target memory, section contents read once, the file's CRC, and
// per-file data slots.
#pragma once

#include <sys/stat.h>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vornsupport/function-view.h"
#include "vornsupport/registry.h"
#include "vornsupport/vorn_unique_ptr.h"
#include "vornsupport/vorn_ref_ptr.h"

/* The debugger's record of a file it holds, in the file's user-data
   pointer.  */
struct vorn_bfd_data
{
  vorn_bfd_data (bfd *abfd, const struct stat *st);
  ~vorn_bfd_data ();

  int refc = 1;

  /* The file's identity when opened through the sharing cache, else
     zeros.  Times keep their nanoseconds, and the change time is part of
     the identity, so a file rewritten within a second is not taken for
     the old one.  */
  struct timespec mtime {};
  struct timespec ctime {};
  off_t size = 0;
  ino_t inode = 0;
  dev_t device_id = 0;

  unsigned int relocation_computed : 1;
  unsigned int needs_relocations : 1;
  unsigned int crc_computed : 1;
  unsigned long crc = 0;

  /* The archive a member came from; holds a reference.  */
  bfd *archive_bfd = nullptr;

  /* Files kept alive because this one includes them.  */
  std::vector<vorn::ref_ptr<bfd, struct vorn_bfd_ref_policy>> included_bfds;

  registry<bfd> registry_fields;
};

template<>
struct registry_accessor<bfd>
{
  static registry<bfd> *get (bfd *abfd);
};

/* Add a reference to ABFD (nothing for null), starting to track a file
   opened elsewhere.  */
extern void vorn_bfd_ref (bfd *abfd);
/* Drop one; the last one closes the file.  */
extern void vorn_bfd_unref (bfd *abfd);

struct vorn_bfd_ref_policy
{
  static void incref (bfd *abfd) { vorn_bfd_ref (abfd); }
  static void decref (bfd *abfd) { vorn_bfd_unref (abfd); }
};

typedef vorn::ref_ptr<bfd, vorn_bfd_ref_policy> vorn_bfd_ref_ptr;

/* Whether NAME names a file on the target's file system ("target:").  */
extern bool is_target_filename (const char *name);
extern bool is_target_filename (const std::string &name);
extern bool vorn_bfd_has_target_filename (bfd *abfd);

/* NAME opened for reading in format TARGET (null: recognise it), shared
   with an earlier open of the same unchanged file.  FD, when not -1, is an
   open descriptor of the file and passes to the call.  Empty on failure,
   with the library's error set.  */
extern vorn_bfd_ref_ptr vorn_bfd_open (const char *name, const char *target,
				       int fd = -1, bool warn_if_slow = true);

/* Opens outside the sharing cache.  */
extern vorn_bfd_ref_ptr vorn_bfd_fopen (const char *filename,
					const char *target, const char *mode,
					int fd);
extern vorn_bfd_ref_ptr vorn_bfd_openr (const char *filename,
					const char *target);
extern vorn_bfd_ref_ptr vorn_bfd_openw (const char *filename,
					const char *target);
/* FILENAME for writing over the open descriptor FD, which the library
   owns from then on (it is closed on failure too).  */
/* Drop the only reference to ABFD, closing it now (a file being written
   is written then); false when the library failed, with its error kept
   for the caller.  */
extern bool vorn_bfd_close (vorn_bfd_ref_ptr &&abfd);

extern vorn_bfd_ref_ptr vorn_bfd_fdopenw (const char *filename,
					  const char *target, int fd);

/* A file whose bytes come from callbacks.  The callbacks may throw: the
   exception is held while the library unwinds and raised again when the
   library returns (see vorn_bfd_rethrow_pending).  OPEN_FUNC returns the
   stream (null with errno set on failure); PREAD_FUNC returns the bytes
   read, 0 at the end, -1 on error.  */
typedef void *vorn_bfd_iovec_open_ftype (bfd *abfd, void *open_closure);
typedef file_ptr vorn_bfd_iovec_pread_ftype (bfd *abfd, void *stream,
					     void *buf, file_ptr nbytes,
					     file_ptr offset);
typedef int vorn_bfd_iovec_close_ftype (bfd *abfd, void *stream);
typedef int vorn_bfd_iovec_stat_ftype (bfd *abfd, void *stream,
				       struct stat *sb);

extern vorn_bfd_ref_ptr vorn_bfd_openr_iovec
  (const char *filename, const char *target,
   vorn_bfd_iovec_open_ftype *open_func, void *open_closure,
   vorn_bfd_iovec_pread_ftype *pread_func,
   vorn_bfd_iovec_close_ftype *close_func,
   vorn_bfd_iovec_stat_ftype *stat_func);

/* Raise the exception a callback threw inside the library, if any.
   Callers of library functions on callback-driven files call it after the
   library returns.  */
extern void vorn_bfd_rethrow_pending ();

/* SIZE bytes of the current inferior's memory at ADDR, as a file named
   "<in-memory@0x...>".  */
extern vorn_bfd_ref_ptr vorn_bfd_open_from_target_memory
  (CORE_ADDR addr, ULONGEST size, const char *target);

/* Archive members, with a new reference, knowing their archive.  */
extern vorn_bfd_ref_ptr vorn_bfd_openr_next_archived_file (bfd *archive,
							   bfd *previous);
extern void vorn_bfd_mark_parent (bfd *child, bfd *parent);

/* INCLUDER keeps INCLUDEE alive until INCLUDER is released.  */
extern void vorn_bfd_record_inclusion (bfd *includer, bfd *includee);

/* The whole contents of SECTP (decompressed), read or mapped once and kept
   until the file closes; null with *SIZE 0 when it cannot be read.  */
extern const vorn_byte *vorn_bfd_map_section (asection *sectp,
					      bfd_size_type *size);

/* The debug-link CRC of the whole file, computed once.  */
extern bool vorn_bfd_crc (bfd *abfd, unsigned long *crc_out);

extern bool vorn_bfd_get_full_section_contents
  (bfd *abfd, asection *section, std::vector<vorn_byte> *contents);

/* The file name held in ABFD's ".gnu_debuglink" section, with the CRC
   stored after it in *CRC32_OUT; null when the file has no such section or
   it is damaged (no NUL within it, or no room for the CRC after the name
   padded to four bytes).  */
extern vorn::unique_xmalloc_ptr<char> vorn_bfd_get_debug_link
  (bfd *abfd, unsigned long *crc32_out);

/* The library's message for ERROR, listing MATCHING (which is freed) for
   an ambiguous format.  */
extern std::string vorn_bfd_errmsg (bfd_error_type error_tag,
				    char **matching);

/* Sections of ABFD counting the library's four special sections (common,
   undefined, absolute, indirect) after the file's own; the index of
   SECTION in that count, -1 for null.  */
extern int vorn_bfd_count_sections (bfd *abfd);

inline int
vorn_bfd_section_index (bfd *abfd, asection *section)
{
  if (section == nullptr)
    return -1;
  else if (section == bfd_com_section_ptr)
    return bfd_count_sections (abfd);
  else if (section == bfd_und_section_ptr)
    return bfd_count_sections (abfd) + 1;
  else if (section == bfd_abs_section_ptr)
    return bfd_count_sections (abfd) + 2;
  else if (section == bfd_ind_section_ptr)
    return bfd_count_sections (abfd) + 3;
  return section->index;
}

/* Whether some section of ABFD carries relocations; computed once.  */
extern bool vorn_bfd_requires_relocations (bfd *abfd);

/* Every file the debugger holds, for tests and maintenance.  */
extern void vorn_bfd_iterate_all
  (vorn::function_view<void (bfd *abfd, const vorn_bfd_data *data)> fn);
