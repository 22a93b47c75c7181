// Object files: creation over an opened file, the section table, and
// removal from the program space.

#include "vorn/defs.h"
#include "vorn/objfiles.h"

#include "vorn/arch-utils.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/symtab.h"
#include "vornsupport/pathstuff.h"

CORE_ADDR
obj_section::offset () const
{
  return objfile->section_offset (the_bfd_section);
}

CORE_ADDR
obj_section::addr () const
{
  return bfd_section_vma (the_bfd_section) + offset ();
}

CORE_ADDR
obj_section::endaddr () const
{
  return addr () + bfd_section_size (the_bfd_section);
}

objfile_per_bfd_storage::~objfile_per_bfd_storage ()
{
  if (demangled_names_hash != nullptr)
    htab_delete (demangled_names_hash);
}

compunit_symtab_range::iterator &
compunit_symtab_range::iterator::operator++ ()
{
  m_cu = m_cu->next;
  return *this;
}

objfile::objfile (vorn_bfd_ref_ptr bfd, const char *name,
		  objfile_flags flags_)
  : flags (flags_),
    pspace (current_program_space),
    obfd (std::move (bfd)),
    per_bfd_storage (new objfile_per_bfd_storage)
{
  per_bfd = per_bfd_storage.get ();

  if (name == nullptr)
    {
      vorn_assert (obfd == nullptr);
      vorn_assert ((flags & OBJF_NOT_FILENAME) != 0);
      original_name = "<<anonymous objfile>>";
    }
  else if ((flags & OBJF_NOT_FILENAME) != 0 || is_target_filename (name))
    original_name = name;
  else
    original_name = vorn_abspath (name);

  if (obfd != nullptr)
    {
      int count = vorn_bfd_count_sections (obfd.get ());
      section_offsets.assign (count, 0);
      sections.resize (count);
      for (asection *sect = obfd->sections; sect != nullptr;
	   sect = sect->next)
	{
	  /* Only sections that take space at run time are loaded.  */
	  if ((bfd_section_flags (sect) & SEC_ALLOC) == 0)
	    continue;
	  obj_section &osect
	    = sections[vorn_bfd_section_index (obfd.get (), sect)];
	  osect.the_bfd_section = sect;
	  osect.objfile = this;
	}
    }
}

objfile::~objfile ()
{
  vorn::observers::free_objfile.notify (this);

  if (separate_debug_objfile_backlink != nullptr)
    {
      /* Unchain from the parent's list of separate debug files.  */
      objfile **link = &separate_debug_objfile_backlink->separate_debug_objfile;
      while (*link != nullptr && *link != this)
	link = &(*link)->separate_debug_objfile_link;
      if (*link == this)
	*link = separate_debug_objfile_link;
    }

  /* Other modules' data goes before the file it may refer to.  */
  registry_fields.clear_registry ();
}

objfile *
objfile::make (vorn_bfd_ref_ptr bfd, const char *name, objfile_flags flags,
	       objfile *parent)
{
  objfile *result = new objfile (std::move (bfd), name, flags);
  if (parent != nullptr)
    {
      result->separate_debug_objfile_backlink = parent;
      result->separate_debug_objfile_link = parent->separate_debug_objfile;
      parent->separate_debug_objfile = result;
    }
  current_program_space->add_objfile (std::unique_ptr<objfile> (result),
				      parent);
  return result;
}

void
objfile::unlink ()
{
  current_program_space->remove_objfile (this);
}

CORE_ADDR
objfile::section_offset (asection *section) const
{
  vorn_assert (section->owner == nullptr || section->owner == obfd.get ());
  int idx = vorn_bfd_section_index (obfd.get (), section);
  return idx >= 0 && (size_t) idx < section_offsets.size ()
	 ? section_offsets[idx] : 0;
}

struct vornarch *
objfile::arch () const
{
  /* The one architecture the debugger knows so far.  */
  return get_current_arch ();
}

const char *
objfile_name (const objfile *objfile)
{
  if (objfile->obfd != nullptr)
    return bfd_get_filename (objfile->obfd.get ());
  return objfile->original_name.c_str ();
}

struct obj_section *
find_pc_section (CORE_ADDR pc)
{
  for (objfile *objfile : current_program_space->objfiles ())
    for (obj_section &s : objfile->sections)
      if (s.the_bfd_section != nullptr && s.addr () <= pc
	  && pc < s.endaddr ())
	return &s;
  return nullptr;
}

void
default_iterate_over_objfiles_in_search_order
  (struct vornarch *arch, iterate_over_objfiles_in_search_order_cb_ftype cb,
   objfile *current_objfile)
{
  for (objfile *objfile : current_program_space->objfiles ())
    if (cb (objfile))
      return;
}

CORE_ADDR
entry_point_address ()
{
  /* Symbol files record no entry point yet.  */
  error (_("Entry point address is not known."));
}
