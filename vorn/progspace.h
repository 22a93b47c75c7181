// Program spaces as seen by the command frame: the current program space
// with its executable.  Object files and symbols come with the symbol
// tables.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/vorn_bfd.h"
#include "vornsupport/registry.h"

struct objfile;
typedef struct bfd bfd;

struct program_space
{
  program_space ();
  ~program_space ();
  DISABLE_COPY_AND_ASSIGN (program_space);

  /* The object files, in load order.  */
  const std::vector<objfile *> &objfiles () const { return m_objfiles; }

  /* Take OBJFILE, placed just before BEFORE when given, else last.  */
  void add_objfile (std::unique_ptr<objfile> &&objfile, struct objfile *before);

  /* Remove and destroy OBJFILE.  */
  void remove_objfile (struct objfile *objfile);

  /* Destroy every object file, then tell the new-object-file observers
     that the symbols are gone (with a null object file).  */
  void free_all_objfiles ();

  /* The main symbol file, or null.  */
  struct objfile *symfile_object_file = nullptr;

  registry<program_space> registry_fields;

  bfd *exec_bfd () const { return m_exec_bfd.get (); }
  void set_exec_bfd (vorn_bfd_ref_ptr &&abfd, const char *filename);
  const char *exec_filename () const
  {
    return m_exec_filename.empty () ? nullptr : m_exec_filename.c_str ();
  }

  bfd *core_bfd () const { return nullptr; }

  /* The main symbol file, once one was named.  */
  std::string symfile_name;

private:
  /* Owned; kept as plain pointers for the accessor above.  */
  std::vector<objfile *> m_objfiles;
  vorn_bfd_ref_ptr m_exec_bfd;
  std::string m_exec_filename;
};

extern struct program_space *current_program_space;

extern void initialize_progspace ();

/* Whether NAME starts with "target:".  */
extern bool is_target_filename (const char *name);

/* Symbol files.  */
typedef int symfile_add_flags;
enum symfile_add_flag
{
  SYMFILE_VERBOSE = 1 << 1,
};

extern void exec_file_attach (const char *filename, int from_tty);
extern void symbol_file_add_main (const char *args,
				  symfile_add_flags add_flags);

extern int readnow_symbol_files;
extern int readnever_symbol_files;
extern bool write_files;
extern std::string debug_file_directory;

extern bool have_full_symbols ();
extern bool have_partial_symbols ();
