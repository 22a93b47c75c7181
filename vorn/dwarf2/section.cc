// Debug sections read on first use.

#include "vorn/dwarf2/section.h"

#include <cstring>

#include <bfd.h>
#include "vorn/complaints.h"
#include "vorn/objfiles.h"
#include "vorn/symfile.h"
#include "vorn/vorn_bfd.h"

bool
dwarf2_section_names::matches (const char *name) const
{
  if (this->normal != nullptr && strcmp (this->normal, name) == 0)
    return true;
  if (this->compressed != nullptr && strcmp (this->compressed, name) == 0)
    return true;
  return false;
}

struct dwarf2_section_info *
dwarf2_section_info::get_containing_section () const
{
  vorn_assert (is_virtual);
  return s.containing_section;
}

asection *
dwarf2_section_info::get_bfd_section () const
{
  if (is_virtual)
    {
      const dwarf2_section_info *containing = s.containing_section;
      vorn_assert (!containing->is_virtual);
      return containing->s.section;
    }
  return s.section;
}

bfd *
dwarf2_section_info::get_bfd_owner () const
{
  asection *section = get_bfd_section ();
  vorn_assert (section != nullptr);
  return section->owner;
}

const char *
dwarf2_section_info::get_name () const
{
  asection *section = get_bfd_section ();
  vorn_assert (section != nullptr);
  return bfd_section_name (section);
}

const char *
dwarf2_section_info::get_file_name () const
{
  return bfd_get_filename (get_bfd_owner ());
}

int
dwarf2_section_info::get_id () const
{
  asection *section = get_bfd_section ();
  if (section == nullptr)
    return 0;
  return section->id;
}

int
dwarf2_section_info::get_flags () const
{
  asection *section = get_bfd_section ();
  vorn_assert (section != nullptr);
  return bfd_section_flags (section);
}

bool
dwarf2_section_info::empty () const
{
  if (is_virtual)
    return size == 0;
  return s.section == nullptr || size == 0;
}

void
dwarf2_section_info::read (struct objfile *objfile)
{
  if (readin)
    return;
  buffer = nullptr;
  readin = true;

  if (empty ())
    return;

  if (is_virtual)
    {
      dwarf2_section_info *containing = get_containing_section ();
      vorn_assert (containing->s.section != nullptr);
      if ((containing->get_flags () & SEC_RELOC) != 0)
	error (_("Dwarf Error: DWP format V2 with relocations is not"
		 " supported in section %s [in module %s]"),
	       get_name (), get_file_name ());
      containing->read (objfile);
      vorn_assert (virtual_offset + size <= containing->size);
      vorn_assert (containing->buffer != nullptr);
      buffer = containing->buffer + virtual_offset;
      return;
    }

  asection *sectp = s.section;
  if ((sectp->flags & SEC_RELOC) == 0)
    {
      buffer = vorn_bfd_map_section (sectp, &size);
      return;
    }

  vorn_byte *buf = (vorn_byte *) obstack_alloc (&objfile->objfile_obstack,
						 size);
  vorn_byte *relocated = symfile_relocate_debug_section (objfile, sectp, buf);
  if (relocated != nullptr)
    {
      buffer = relocated;
      return;
    }

  bfd *abfd = sectp->owner;
  if (bfd_seek (abfd, sectp->filepos, SEEK_SET) != 0
      || bfd_bread (buf, size, abfd) != size)
    error (_("Dwarf Error: Can't read DWARF data in section %s [in module %s]"),
	   bfd_section_name (sectp), bfd_get_filename (abfd));
  buffer = buf;
}

void
dwarf2_section_info::overflow_complaint () const
{
  complaint (_("debug info runs off end of %s section [in module %s]"),
	     get_name (), get_file_name ());
}

const char *
dwarf2_section_info::read_string (struct objfile *objfile, LONGEST offset,
				  const char *form_name)
{
  read (objfile);
  if (buffer == nullptr)
    {
      if (get_bfd_section () == nullptr)
	error (_("Dwarf Error: %s used without required section"), form_name);
      error (_("Dwarf Error: %s used without %s section [in module %s]"),
	     form_name, get_name (), get_file_name ());
    }
  /* A string must end inside its section; one that runs off the end is
     reported like an offset outside it.  */
  if (offset < 0 || (ULONGEST) offset >= size
      || memchr (buffer + offset, '\0', size - offset) == nullptr)
    error (_("%s pointing outside of %s section [in module %s]"),
	   form_name, get_name (), get_file_name ());
  if (buffer[offset] == '\0')
    return nullptr;
  return (const char *) (buffer + offset);
}
