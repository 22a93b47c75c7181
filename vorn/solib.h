// The shared-library list of each program space: bringing it in line with
// the target, mapping and reading each library, the library commands and
// settings, and the questions other modules ask about libraries.
#pragma once

#include "vorn/defs.h"
#include "vorn/symfile.h"
#include "vorn/vorn_bfd.h"

struct cmd_list_element;
struct program_space;
struct so_list;
struct target_so_ops;

/* "set debug solib".  */
extern bool debug_solib;

/* "set auto-solib-add".  */
extern bool auto_solib_add;

/* "set solib-search-path".  */
extern std::string solib_search_path;

/* Debug output under "solib".  */
#define solib_debug_printf(fmt, ...) \
  debug_prefixed_printf_cond (debug_solib, "solib", fmt, ##__VA_ARGS__)
#define SOLIB_SCOPED_DEBUG_START_END(fmt, ...) \
  scoped_debug_start_end (debug_solib, "solib", fmt, ##__VA_ARGS__)

/* The operations of the current target architecture.  */
extern const struct target_so_ops *solib_ops ();

/* Bring the current program space's list in line with the target.  */
extern void update_solib_list (int from_tty);

/* Update the list and read the symbols of the libraries matching PATTERN
   (all without one) when READSYMS is non-zero.  */
extern void solib_add (const char *pattern, int from_tty, int readsyms);

/* Read the symbols of SO; false when they were read already or it has no
   file, true otherwise (errors are printed).  */
extern bool solib_read_symbols (struct so_list *so, symfile_add_flags flags);

/* Open and relocate SO's file; 0 when no file was found.  */
extern int solib_map_sections (struct so_list *so);

/* Discard every entry of the current program space.  */
extern void clear_solib ();

/* "nosharedlibrary": discard every entry, then the libraries'
   objfiles.  */
extern void no_shared_libraries (const char *ignored, int from_tty);

/* Reopen the libraries after a search setting changed.  */
extern void reload_shared_libraries (const char *ignored, int from_tty,
				     struct cmd_list_element *e);

/* A library event breakpoint was hit, or the target's list changed.  */
extern void handle_solib_event ();

/* The operations' hook for a new, attached or exec'd process.  */
extern void solib_create_inferior_hook (int from_tty);

/* Re-evaluate the library event breakpoints.  */
extern void update_solib_breakpoints ();

/* Whether PC lies in the dynamic linker's symbol resolution.  */
extern bool in_solib_dynsym_resolve_code (CORE_ADDR pc);

/* Whether core-file data at [VADDR, VADDR + SIZE) must come from the
   core.  */
extern bool solib_keep_data_in_core (CORE_ADDR vaddr, unsigned long size);

/* The host file name of SO, for modules that do not see its record.  */
extern const char *so_list_name (struct so_list *so);

/* Whether one of SO's sections holds ADDRESS.  */
extern bool solib_contains_address_p (const struct so_list *so,
				      CORE_ADDR address);

/* The name of the shared library of PSPACE that contains ADDRESS, or
   null.  */
extern const char *solib_name_from_address (struct program_space *pspace,
					    CORE_ADDR address);

/* Which build id the core recorded for a soname.  */
extern void set_cbfd_soname_build_id (vorn_bfd_ref_ptr abfd,
				      const char *soname,
				      const struct bfd_build_id *build_id);
extern vorn::unique_xmalloc_ptr<char> get_cbfd_soname_build_id
  (vorn_bfd_ref_ptr abfd, const char *soname);

/* Find the entry of DESIRED_DYNTAG in ABFD's dynamic section: 1 with *PTR
   (its value, from process memory when readable) and *PTR_ADDR (the
   entry's address) set when given, else 0.  */
extern int vorn_bfd_scan_elf_dyntag (int desired_dyntag, bfd *abfd,
				     CORE_ADDR *ptr, CORE_ADDR *ptr_addr);

/* The DT_SONAME of the file FILENAME, or null.  */
extern vorn::unique_xmalloc_ptr<char> vorn_bfd_read_elf_soname
  (const char *filename);

/* The address of the first symbol of ABFD that MATCH_SYM accepts, from
   the symbol table, or from the dynamic symbol table; 0 when none.  */
extern CORE_ADDR vorn_bfd_lookup_symbol_from_symtab
  (bfd *abfd, int (*match_sym) (const asymbol *, const void *),
   const void *data);
extern CORE_ADDR vorn_bfd_lookup_symbol
  (bfd *abfd, int (*match_sym) (const asymbol *, const void *),
   const void *data);

/* Whether NAME is the path of the thread library or the C library.  */
extern bool libpthread_name_p (const char *name);

/* The host path of the executable IN_PATHNAME after the system-root rules,
   opened with *FD set when found; null in, null out.  */
extern vorn::unique_xmalloc_ptr<char> exec_file_find (const char *in_pathname,
						      int *fd);
