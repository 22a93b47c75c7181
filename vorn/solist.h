// Shared-library lists: one entry per loaded library, and the operations a
// kind of list (the dynamic linker's, the target's, GPU code objects) uses
// to read it, relocate it and follow its changes.
#pragma once

#include "vorn/defs.h"
#include "vorn/target-section.h"
#include "vorn/vorn_bfd.h"

struct objfile;
struct program_space;
struct target_section;

/* The size of a library name, its terminator included.  */
#define SO_NAME_MAX_PATH_SIZE 512

/* The data the operations of a list keep per entry.  */
struct lm_info_base
{
  virtual ~lm_info_base () = default;
};

struct so_list
{
  /* The next entry, in the order the list's operations reported them.  */
  struct so_list *next;

  /* Owned; freed by the operations' free_so.  */
  lm_info_base *lm_info;

  /* The name as the target reported it; never changed.  */
  char so_original_name[SO_NAME_MAX_PATH_SIZE];

  /* The host file in use: the reported name until a file is opened.  */
  char so_name[SO_NAME_MAX_PATH_SIZE];

  struct program_space *pspace;

  /* The opened file; the entry holds one reference.  */
  bfd *abfd;

  /* Symbols are read, or an existing objfile was adopted.  */
  char symbols_loaded;

  /* Not owned.  */
  struct objfile *objfile;

  /* The file's sections at their process addresses; owned.  */
  target_section_table *sections;

  /* The range of the library's text, 0 and 0 until known.  */
  CORE_ADDR addr_low, addr_high;
};

/* The operations of one kind of list, looked up on the current target
   architecture at every call.  */
struct target_so_ops
{
  /* Turn the file addresses of SEC into process addresses.  */
  void (*relocate_section_addresses) (struct so_list *so,
				      struct target_section *sec);

  /* Free the entry's lm_info.  */
  void (*free_so) (struct so_list *so);

  /* Reset the operations' data of an entry being cleared; may be null.  */
  void (*clear_so) (struct so_list *so);

  /* Reset the per-program-space state.  */
  void (*clear_solib) ();

  /* Set up tracking of a new, attached or exec'd process.  */
  void (*solib_create_inferior_hook) (int from_tty);

  /* A fresh list of what the target has loaded; the caller owns it.  */
  struct so_list *(*current_sos) ();

  /* Load the main program's symbols of an attached process without
     them.  */
  int (*open_symbol_file_object) (int from_tty);

  /* Whether PC lies in the dynamic linker's symbol resolution.  */
  int (*in_dynsym_resolve_code) (CORE_ADDR pc);

  /* Find and open a library file.  */
  vorn_bfd_ref_ptr (*bfd_open) (const char *pathname);

  /* A search of the operations' own, after the search path; may be
     null.  */
  int (*find_and_open_solib) (const char *soname, unsigned o_flags,
			      vorn::unique_xmalloc_ptr<char> *temp_pathname);

  /* Whether two entries are the same library; may be null, when the
     reported names are compared.  */
  int (*same) (struct so_list *known, struct so_list *reported);

  /* Whether a core-file data range must come from the core; may be
     null.  */
  int (*keep_data_in_core) (CORE_ADDR vaddr, unsigned long size);

  /* Re-evaluate the event breakpoints; may be null.  */
  void (*update_breakpoints) ();

  /* A library event breakpoint was hit; may be null.  */
  void (*handle_event) ();
};

/* Free SO: its clear, then the operations' free_so, then the entry.  */
extern void free_so (struct so_list *so);

/* Return SO to its just-made state, but for lm_info.  */
extern void clear_so (struct so_list *so);

/* Find and open the file of the library PATHNAME, checking its format and
   architecture; null when it is not found.  */
extern vorn_bfd_ref_ptr solib_bfd_open (const char *in_pathname);

/* Open PATHNAME (a path found by solib_find, with its descriptor FD).  */
extern vorn_bfd_ref_ptr solib_bfd_fopen (const char *pathname, int fd);

/* The host path of the library IN_PATHNAME, opened read-only with *FD
   set when FD is given; null when it is not found.  */
extern vorn::unique_xmalloc_ptr<char> solib_find (const char *in_pathname,
						  int *fd);
