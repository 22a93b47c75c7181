// The executable file of a program space and the exec target, the file
// stratum of the target stack that reads memory from the file's sections
// when no process runs.
#pragma once

#include "vorn/defs.h"
#include "vorn/symfile.h"
#include "vorn/target.h"
#include "vorn/target-section.h"

struct inferior;

/* Open executables (and core files) for writing ("set write").  */
extern bool write_files;

/* Called with the file name after an executable was attached.  */
extern void (*deprecated_exec_file_display_hook) (const char *filename);

class exec_target final : public target_ops
{
public:
  const target_info &info () const override;
  enum strata stratum () const override { return file_stratum; }

  void close () override;
  void files_info () override;
  bool has_memory () override;
  int find_memory_regions (find_memory_region_ftype func,
			   void *data) override;
  vorn::unique_xmalloc_ptr<char> make_corefile_notes (bfd *obfd,
						      int *note_size) override;
  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override;
  const target_section_table *get_section_table () override;
};

extern exec_target exec_ops;

/* One entry per allocated section of ABFD, in file order.  */
extern target_section_table build_section_table (bfd *abfd);

/* Move the entries of FILENAME's section INDEX to ADDRESS.  */
extern void exec_set_section_address (const char *filename, int index,
				      CORE_ADDR address);

extern void exec_on_vfork (inferior *vfork_child);

/* Move up to LEN bytes at MEMADDR between the buffers and the sections of
   SECTIONS accepted by MATCH_CB (all when null).  */
extern enum target_xfer_status section_table_xfer_memory_partial
  (vorn_byte *readbuf, const vorn_byte *writebuf, ULONGEST memaddr,
   ULONGEST len, ULONGEST *xfered_len, const target_section_table &sections,
   vorn::function_view<bool (const struct target_section *)> match_cb
     = nullptr);

/* Reads of the loaded read-only sections of the executable.  */
extern enum target_xfer_status exec_read_partial_read_only
  (vorn_byte *readbuf, ULONGEST offset, ULONGEST len, ULONGEST *xfered_len);
extern enum target_xfer_status section_table_read_available_memory
  (vorn_byte *readbuf, ULONGEST offset, ULONGEST len, ULONGEST *xfered_len);

/* "info files" of TABLE, ABFD's sections.  */
extern void print_section_info (const target_section_table *table,
				bfd *abfd);

extern void exec_file_attach (const char *filename, int from_tty);
extern void try_open_exec_file (const char *exec_file_host, inferior *inf,
				symfile_add_flags add_flags);
extern void exec_file_locate_attach (int pid, int defer_bp_reset,
				     int from_tty);
extern void validate_exec_file (int from_tty);

/* The executable of the current program space, or null (an error with
   ERR when there is none).  */
extern const char *get_exec_file (int err);

/* Reopen the executable when it changed on disk.  */
extern void reopen_exec_file ();
