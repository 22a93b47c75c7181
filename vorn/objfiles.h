// Object files of a program space.  Each one is opened through the
// object-file library and offers its name, flags, sections and data slots;
// symbols come with the symbol readers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/vorn_bfd.h"
#include "vornsupport/registry.h"

struct program_space;
struct compunit_symtab;

enum objfile_flag : unsigned
{
  OBJF_REORDERED = 1 << 0,
  OBJF_SHARED = 1 << 1,
  OBJF_READNOW = 1 << 2,
  OBJF_USERLOADED = 1 << 3,
  OBJF_PSYMTABS_READ = 1 << 4,
  OBJF_MAINLINE = 1 << 5,
  /* The name is no file name: kept as given, never made absolute.  */
  OBJF_NOT_FILENAME = 1 << 6,
  OBJF_READNEVER = 1 << 7,
};
typedef unsigned objfile_flags;

struct objfile;

/* One section of an object file as loaded.  */
struct obj_section
{
  /* Null for a slot that holds no section.  */
  asection *the_bfd_section = nullptr;
  struct objfile *objfile = nullptr;
  int ovly_mapped = 0;

  CORE_ADDR offset () const;
  CORE_ADDR addr () const;
  CORE_ADDR endaddr () const;
};

struct objfile
{
  /* The only way to make an object file: open on BFD under NAME, owned by
     the current program space, added after its other object files (or
     just before PARENT, whose separate debug file it then is).  */
  static objfile *make (vorn_bfd_ref_ptr bfd, const char *name,
			objfile_flags flags, objfile *parent = nullptr);

  ~objfile ();
  DISABLE_COPY_AND_ASSIGN (objfile);

  /* Remove it from its program space, which destroys it.  */
  void unlink ();

  /* The full symbol tables; none until the symbol readers exist.  */
  const std::vector<compunit_symtab *> &compunits () const
  {
    return m_compunits;
  }

  CORE_ADDR section_offset (asection *section) const;

  /* The architecture of the file.  */
  struct vornarch *arch () const;

  /* The name as given, made absolute unless OBJF_NOT_FILENAME or a
     "target:" name.  */
  std::string original_name;
  objfile_flags flags;
  program_space *pspace;
  vorn_bfd_ref_ptr obfd;
  registry<objfile> registry_fields;
  /* Per section index (vorn_bfd_section_index): added to its address.  */
  std::vector<CORE_ADDR> section_offsets;
  /* One slot per section index; slots of unloaded sections are empty.  */
  std::vector<obj_section> sections;
  objfile *separate_debug_objfile = nullptr;
  objfile *separate_debug_objfile_backlink = nullptr;
  objfile *separate_debug_objfile_link = nullptr;

private:
  objfile (vorn_bfd_ref_ptr bfd, const char *name, objfile_flags flags);

  std::vector<compunit_symtab *> m_compunits;
};

/* The file name of OBJFILE's file, or its original name without one.  */
extern const char *objfile_name (const objfile *objfile);
