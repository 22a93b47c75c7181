// One debug section of an object file (or a slice of one inside a package
// file), read on first use and kept for the life of the reader's per-file
// data.
#pragma once

#include "vorn/defs.h"

struct objfile;

/* The two names a debug section may have; either may be null.  */
struct dwarf2_section_names
{
  const char *normal;
  const char *compressed;

  /* Whether NAME is one of the two.  */
  bool matches (const char *name) const;
};

struct dwarf2_section_info
{
  /* The object-file section's name (the containing section's for a
     virtual one).  */
  const char *get_name () const;

  /* The containing section of a virtual section.  */
  struct dwarf2_section_info *get_containing_section () const;

  bfd *get_bfd_owner () const;
  asection *get_bfd_section () const;
  const char *get_file_name () const;
  int get_id () const;
  int get_flags () const;

  /* Whether the section is absent or empty.  */
  bool empty () const;

  /* Read the contents once.  */
  void read (struct objfile *objfile);

  /* Complain that data runs off the end of this section.  */
  void overflow_complaint () const;

  /* The NUL-terminated string at OFFSET of this string section; null for
     an empty string.  FORM_NAME labels the messages.  */
  const char *read_string (struct objfile *objfile, LONGEST offset,
			   const char *form_name);

  /* The end of the contents.  */
  const vorn_byte *end () const { return buffer + size; }

  union
  {
    /* A real section: the object-file section, or null.  */
    asection *section;
    /* A virtual section: the section it is a slice of.  */
    struct dwarf2_section_info *containing_section;
  } s;
  const vorn_byte *buffer;
  bfd_size_type size;
  /* For a virtual section: where it starts inside its container.  */
  bfd_size_type virtual_offset;
  /* A read was attempted.  */
  bool readin;
  bool is_virtual;
};
