// Object files: creation over an opened file, per-BFD storage, separate
// debug objfiles, relocation, destruction, the small queries over
// objfiles, and the section map from PCs to sections.

#include "vorn/defs.h"
#include "vorn/objfiles.h"
#include "vorn/blockframe.h"

#include <algorithm>

#include "vorn/arch-utils.h"
#include "vorn/vornarch.h"
#include "vorn/addrmap.h"
#include "vorn/block.h"
#include "vorn/breakpoint.h"
#include "vorn/btrace.h"
#include "vorn/dictionary.h"
#include "vorn/complaints.h"
#include "vorn/exec.h"
#include "vorn/frame.h"
#include "vorn/jit.h"
#include "vorn/minsyms.h"
#include "vorn/observable.h"
#include "vorn/overlay.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/symfile.h"
#include "vorn/utils.h"
#include "vorn/vorntypes.h"
#include "vornsupport/pathstuff.h"

/* The section-map state of a program space.  */
struct objfile_pspace_info
{
  // Frees just the array of pointers; the obj_section objects it points at belong to their
  // objfiles.
  ~objfile_pspace_info () { xfree (sections); }

  /* Sorted by address; null when empty.  */
  struct obj_section **sections = nullptr;
  // Zero exactly when sections is null; find_pc_section asserts this pairing.
  int num_sections = 0;
  /* Objfiles were created since the last rebuild.  */
  int new_objfiles_available = 0;
  /* Objfiles were destroyed or relocated since the last rebuild.  */
  int section_map_dirty = 0;
  /* Rebuilds caused only by new objfiles wait.  */
  int inhibit_updates = 0;
};

// One record per program space, created on demand by get_objfile_pspace_data and released together
// with the program space.
static const registry<program_space>::key<objfile_pspace_info>
  objfiles_pspace_data;

/* The per-BFD storage shared by the objfiles of one file.  */
static const registry<bfd>::key<objfile_per_bfd_storage> objfiles_bfd_data;

static objfile_pspace_info *
get_objfile_pspace_data (struct program_space *pspace)
{
  // A program space seen for the first time gets a record with null map and cleared flags, so
  // callers need no null check on the result.
  objfile_pspace_info *info = objfiles_pspace_data.get (pspace);
  if (info == nullptr)
    info = objfiles_pspace_data.emplace (pspace);
  return info;
}

objfile_per_bfd_storage::objfile_per_bfd_storage (bfd *abfd)
  : m_bfd (abfd)
{
}

objfile_per_bfd_storage::~objfile_per_bfd_storage ()
{
  // The hash table is a heap table outside storage_obstack, so it needs its own delete. It stays
  // null until someone builds it, and htab_delete takes no null table.
  if (demangled_names_hash != nullptr)
    htab_delete (demangled_names_hash);
}

compunit_symtab_range::iterator &
compunit_symtab_range::iterator::operator++ ()
{
  m_cu = m_cu->next;
  return *this;
}

void
obj_section::set_offset (CORE_ADDR offset)
{
  objfile->set_section_offset (the_bfd_section, offset);
}

/* The storage for OBJFILE on ABFD: the BFD's shared one, a new shared
   one, or a private one for files that need relocations.  */

objfile_per_bfd_storage *
get_objfile_bfd_data (struct objfile *objfile, bfd *abfd)
{
  // Ownership follows the branch taken below: storage registered under the BFD lives as long as
  // the BFD, while private storage is held by the objfile's per_bfd_storage. The returned raw
  // pointer owns nothing in either case.
  objfile_per_bfd_storage *storage = nullptr;

  // A BFD that needs relocations is never registered here, so this lookup misses for it and each
  // of its objfiles gets storage of its own.
  if (abfd != nullptr)
    storage = objfiles_bfd_data.get (abfd);

  if (storage == nullptr)
    {
      storage = new objfile_per_bfd_storage (abfd);
      /* Relocated sections differ between objfiles of one file, and so do
	 the data computed from them.  */
      if (abfd != nullptr && !vorn_bfd_requires_relocations (abfd))
	objfiles_bfd_data.set (abfd, storage);
      else
	objfile->per_bfd_storage.reset (storage);

      /* A file without a BFD (JIT code) gets its architecture from its
	 creator; until then the current one serves.  */
      if (abfd != nullptr)
	storage->vornarch = vornarch_from_bfd (abfd);
      // Also covers a BFD for which no architecture was found, so storage created here starts with
      // the current architecture instead of none.
      if (storage->vornarch == nullptr)
	storage->vornarch = get_current_arch ();
    }

  return storage;
}

void
objfile::build_objfile_section_table ()
{
  // Slots are addressed by vorn_bfd_section_index, so the vector has room for each index,
  // including those of sections that get no entry. Such slots keep a null the_bfd_section, which
  // is why loops over sections test for it.
  int count = vorn_bfd_count_sections (obfd.get ());
  sections.assign (count, obj_section ());

  auto add_section = [&] (asection *asect)
    {
      obj_section &osect
	= sections[vorn_bfd_section_index (obfd.get (), asect)];
      osect.objfile = this;
      osect.the_bfd_section = asect;
      osect.ovly_mapped = 0;
    };

  // Only sections with SEC_ALLOC occupy memory in the running program. Debug sections, for
  // example, are passed over and leave their slots empty.
  for (asection *asect = obfd->sections; asect != nullptr;
       asect = asect->next)
    if ((bfd_section_flags (asect) & SEC_ALLOC) != 0)
      add_section (asect);

  // The common, undefined, absolute and indirect sections are global objects of the BFD library
  // and not in the BFD's own list, so they are added by hand. Their owner is null, which is what
  // the owner assertions in section_offset and set_section_offset allow for.
  add_section (bfd_com_section_ptr);
  add_section (bfd_und_section_ptr);
  add_section (bfd_abs_section_ptr);
  add_section (bfd_ind_section_ptr);
}

objfile::objfile (vorn_bfd_ref_ptr bfd, const char *name,
		  objfile_flags flags_)
  : flags (flags_),
    pspace (current_program_space),
    obfd (std::move (bfd))
{
  // An objfile without a name must also have no BFD and must carry OBJF_NOT_FILENAME; it gets a
  // fixed placeholder name. Target file names stay as given, since making them absolute would
  // resolve them against the local directory.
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
      mtime = bfd_get_mtime (obfd.get ());
      build_objfile_section_table ();
    }

  // Comes last because it may store private storage in this objfile and reads the BFD already
  // moved into obfd.
  per_bfd = get_objfile_bfd_data (this, obfd.get ());
}

objfile *
objfile::make (vorn_bfd_ref_ptr bfd, const char *name, objfile_flags flags,
	       objfile *parent)
{
  // BFD is moved from here on, so the parameter must not be used again in this function.
  objfile *result = new objfile (std::move (bfd), name, flags);
  if (parent != nullptr)
    {
      // Separate debug files nest one level deep here: the new file must have no links yet, and
      // the parent must not itself be a debug file of another objfile.
      vorn_assert (result->separate_debug_objfile_backlink == nullptr);
      vorn_assert (result->separate_debug_objfile_link == nullptr);
      vorn_assert (result->separate_debug_objfile == nullptr);
      vorn_assert (parent->separate_debug_objfile_backlink == nullptr);
      vorn_assert (parent->separate_debug_objfile_link == nullptr);

      // The new file goes to the front of the parent's chain. If the parent already has D1 and D2
      // is added, the chain reads D2, D1, and D2 becomes the one that separate_debug_pair_p sees.
      result->separate_debug_objfile_backlink = parent;
      result->separate_debug_objfile_link = parent->separate_debug_objfile;
      parent->separate_debug_objfile = result;
    }

  // The program space takes ownership here. The raw pointer stays usable afterwards because the
  // object itself is not moved.
  current_program_space->add_objfile (std::unique_ptr<objfile> (result),
				      parent);

  // A new file leaves no dangling pointers in the map, so this sets the flag whose rebuild can be
  // held back by inhibit_updates, and not section_map_dirty.
  get_objfile_pspace_data (current_program_space)->new_objfiles_available = 1;

  /* A PC that was in no file may be in this one.  */
  clear_pc_function_cache ();

  return result;
}

// Removal destroys the object, so neither this pointer nor any section or symbol of the file may
// be used after the call.
void
objfile::unlink ()
{
  current_program_space->remove_objfile (this);
}

void
free_objfile_separate_debug (struct objfile *objfile)
{
  struct objfile *child;

  for (child = objfile->separate_debug_objfile; child != nullptr;)
    {
      // Fetched before unlink, which destroys the child and with it the link. The child's
      // destructor also takes it out of the parent's chain, so the chain is empty when the loop
      // ends.
      struct objfile *next_child = child->separate_debug_objfile_link;
      child->unlink ();
      child = next_child;
    }
}

// Members are still intact while this body runs; obfd, the obstack and the private storage go only
// after it. The steps therefore first tell others to drop their references, then unhook the file,
// and clear attached data and heap dictionaries at the end.
objfile::~objfile ()
{
  vorn::observers::free_objfile.notify (this);

  /* Branch-trace histories point at the symbols of this file.  */
  btrace_free_objfile (this);

  /* Separate debug files go with their parent.  */
  free_objfile_separate_debug (this);

  // A debug file takes itself out of its parent's chain, whether it dies alone or through
  // free_objfile_separate_debug. The head needs a change in the parent; any other position needs a
  // change in the preceding sibling. With the chain D2, D1, removing D1 sets D2's link to null.
  if (separate_debug_objfile_backlink != nullptr)
    {
      objfile *child = separate_debug_objfile_backlink->separate_debug_objfile;
      if (child == this)
	separate_debug_objfile_backlink->separate_debug_objfile
	  = separate_debug_objfile_link;
      else
	{
	  while (true)
	    {
	      // Reaching the end of the chain would mean that the backlink names a parent that does
	      // not list this file.
	      vorn_assert (child != nullptr);
	      if (child->separate_debug_objfile_link == this)
		{
		  child->separate_debug_objfile_link
		    = separate_debug_objfile_link;
		  break;
		}
	      child = child->separate_debug_objfile_link;
	    }
	}
    }

  forget_cached_source_info_for_objfile (this);
  breakpoint_free_objfile (this);

  // No reader may have been attached yet, in which case there is nothing for it to finish.
  if (sf != nullptr)
    sf->sym_finish (this);

  /* The last function found by PC may be one of this file's.  */
  clear_pc_function_cache ();

  /* A source position or a frame position inside this objfile goes.  */
  symtab_and_line cursal = get_current_source_symtab_and_line ();
  // These two checks keep the source listing and the last displayed position from holding a symtab
  // that is about to be freed.
  if (cursal.symtab != nullptr && cursal.symtab->objfile () == this)
    clear_current_source_symtab_and_line ();
  symtab *last = get_last_displayed_symtab ();
  if (last != nullptr && last->objfile () == this)
    clear_last_displayed_sal ();

  // The map holds pointers into this objfile's sections vector. Marking it dirty forces a rebuild
  // before the next lookup, even while inhibit_updates is set. It uses the objfile's own program
  // space, which need not be the current one.
  get_objfile_pspace_data (pspace)->section_map_dirty = 1;

  /* Other modules' data before the file it may refer to.  */
  registry_fields.clear_registry ();
  // Must run while objfile_obstack is alive, since the blocks that lead to the dictionaries are
  // allocated there.
  free_compunit_dictionaries ();
}

/* The blocks live on the obstack, but an expandable dictionary lives on
   the heap; the objfile is its one owner.  */

void
objfile::free_compunit_dictionaries ()
{
  for (compunit_symtab *cust : compunits ())
    {
      const blockvector *bv = cust->blockvector ();
      if (bv == nullptr)
	continue;
      for (const block *b : bv->blocks ())
	if (b != nullptr && b->multidict () != nullptr)
	  mdict_free (b->multidict ());
    }
}

std::vector<objfile *>
objfile::separate_debug_objfiles ()
{
  // Walks the tree depth first without recursion: down to the first child, else to the next
  // sibling, else up through the backlink. For a file A with the chain B, C the result is A, B, C.
  // The result is a snapshot, so callers may change the chain while looping over it, but must not
  // use destroyed entries.
  std::vector<objfile *> result;
  objfile *root = this;
  objfile *cur = root;
  while (cur != nullptr)
    {
      result.push_back (cur);
      if (cur->separate_debug_objfile != nullptr)
	{
	  cur = cur->separate_debug_objfile;
	  continue;
	}
      // A root without children ends here, before its own sibling link is looked at. Asking a
      // debug file for its list thus gives that file alone and not its siblings.
      if (cur == root)
	break;
      /* Next sibling, or climb towards the root.  */
      while (true)
	{
	  if (cur->separate_debug_objfile_link != nullptr)
	    {
	      cur = cur->separate_debug_objfile_link;
	      break;
	    }
	  // All children at this level are done. Coming back to the root ends the walk; leaving the
	  // tree without meeting it would be a broken backlink.
	  cur = cur->separate_debug_objfile_backlink;
	  vorn_assert (cur != nullptr);
	  if (cur == root)
	    {
	      cur = nullptr;
	      break;
	    }
	}
    }
  return result;
}

void
objfile::set_section_offset (asection *section, CORE_ADDR offset)
{
  // A null owner is accepted for the BFD library's global sections; any other section must come
  // from this objfile's own BFD.
  vorn_assert (section->owner == nullptr || section->owner == obfd.get ());
  // Growing the vector fills the gap with zeros: with two entries and index 4 the size becomes 5,
  // and entries 2 and 3 read as 0. Only the offset is stored here. Symbols do not move and the
  // section map is not marked, which objfile_relocate does for a file already in use.
  int idx = vorn_bfd_section_index (obfd.get (), section);
  if ((size_t) idx >= section_offsets.size ())
    section_offsets.resize (idx + 1);
  section_offsets[idx] = offset;
}

CORE_ADDR
objfile::text_section_offset () const
{
  // Raises an internal error while the text section index is still -1. The offsets must also have
  // been filled in up to that index, because this access has no bounds check, unlike
  // section_offset.
  return section_offsets[SECT_OFF_TEXT (this)];
}

CORE_ADDR
objfile::data_section_offset () const
{
  return section_offsets[SECT_OFF_DATA (this)];
}

/* Static links of nested functions, by block.  */

struct static_link_htab_entry
{
  const struct block *block;
  const struct dynamic_prop *static_link;
};

static hashval_t
static_link_htab_entry_hash (const void *p)
{
  // Hash and equality look at the block alone, so a lookup entry with a null static link finds the
  // stored one.
  const static_link_htab_entry *e = (const static_link_htab_entry *) p;
  return htab_hash_pointer (e->block);
}

static int
static_link_htab_entry_eq (const void *p1, const void *p2)
{
  const static_link_htab_entry *e1 = (const static_link_htab_entry *) p1;
  const static_link_htab_entry *e2 = (const static_link_htab_entry *) p2;
  return e1->block == e2->block;
}

void
objfile_register_static_link (struct objfile *objfile,
			      const struct block *block,
			      const struct dynamic_prop *static_link)
{
  // The table has no delete function because its entries live on objfile_obstack. Only the table
  // itself is freed, when static_links is destroyed.
  if (objfile->static_links == nullptr)
    objfile->static_links.reset (htab_create_alloc
      (1, &static_link_htab_entry_hash, static_link_htab_entry_eq, nullptr,
       xcalloc, xfree));

  static_link_htab_entry lookup_entry { block, nullptr };
  void **slot = htab_find_slot (objfile->static_links.get (), &lookup_entry,
				INSERT);
  // Each block may be registered once; a second registration for the same block is an internal
  // error, not a replacement.
  vorn_assert (*slot == nullptr);

  static_link_htab_entry *entry
    = XOBNEW (&objfile->objfile_obstack, static_link_htab_entry);
  // Only the pointers are kept, so the block and the property must live at least as long as the
  // objfile.
  entry->block = block;
  entry->static_link = static_link;
  *slot = (void *) entry;
}

const struct dynamic_prop *
objfile_lookup_static_link (struct objfile *objfile,
			    const struct block *block)
{
  // The table is made by the first registration, so a file without static links has none and the
  // answer is null.
  if (objfile->static_links == nullptr)
    return nullptr;

  static_link_htab_entry lookup_entry { block, nullptr };
  static_link_htab_entry *entry = (static_link_htab_entry *)
    htab_find (objfile->static_links.get (), &lookup_entry);
  if (entry == nullptr)
    return nullptr;

  vorn_assert (entry->block == block);
  return entry->static_link;
}

void
set_objfile_main_name (struct objfile *objfile, const char *name,
		       enum language lang)
{
  // An unchanged name is not copied again, as memory on the obstack is not returned until the
  // whole storage goes. The name is per BFD, so objfiles sharing the storage see the change too.
  if (objfile->per_bfd->name_of_main == nullptr
      || strcmp (objfile->per_bfd->name_of_main, name) != 0)
    objfile->per_bfd->name_of_main
      = obstack_strdup (&objfile->per_bfd->storage_obstack, name);
  objfile->per_bfd->language_of_main = lang;
}

bool
entry_point_address_query (CORE_ADDR *entry_p)
{
  objfile *objf = current_program_space->symfile_object_file;
  // On failure *ENTRY_P is left untouched, so callers must check the result before reading it.
  if (objf == nullptr || !objf->per_bfd->ei.entry_point_p)
    return false;

  // The stored entry point is unrelocated and moves with its section: entry point 0x1040 with
  // section offset 0x555555554000 gives 0x555555555040. A section index beyond the known offsets
  // counts as offset 0.
  int idx = objf->per_bfd->ei.the_bfd_section_index;
  *entry_p = objf->per_bfd->ei.entry_point
	     + ((size_t) idx < objf->section_offsets.size ()
		? objf->section_offsets[idx] : 0);
  return true;
}

CORE_ADDR
entry_point_address ()
{
  CORE_ADDR retval;

  // error does not return, so retval is set whenever the return below is reached.
  if (!entry_point_address_query (&retval))
    error (_("Entry point address is not known."));

  return retval;
}

/* Relocation.  */

/* Move SYM of OBJFILE by DELTA of its section, when it is a static
   variable or a label with a section.  */

static void
relocate_one_symbol (struct symbol *sym, struct objfile *objfile,
		     const section_offsets &delta)
{
  // Gives the symbol its section index if it has none yet, as the lines below pick the delta by
  // it. A symbol that still has a negative index stays where it is.
  fixup_symbol_section (sym, objfile);

  if ((sym->aclass () == LOC_LABEL || sym->aclass () == LOC_STATIC)
      && sym->section_index () >= 0)
    sym->set_value_address (sym->value_address ()
			    + delta[sym->section_index ()]);
}

/* Move OBJFILE's sections to NEW_OFFSETS; false when nothing changed.  */

static bool
objfile_relocate1 (struct objfile *objfile,
		   const section_offsets &new_offsets)
{
  // NEW_OFFSETS must have an entry for each present offset. The loop turns the absolute offsets
  // into distances to move: old 0x1000 and new 0x5000 give 0x4000. Addresses in the symbol tables
  // already include the old offset, so only the difference may be added to them.
  section_offsets delta (objfile->section_offsets.size ());

  bool something_changed = false;
  for (size_t i = 0; i < objfile->section_offsets.size (); ++i)
    {
      delta[i] = new_offsets[i] - objfile->section_offsets[i];
      if (delta[i] != 0)
	something_changed = true;
    }
  // Leaves before any cache is cleared or the map is marked, and lets the caller skip resetting
  // breakpoints.
  if (!something_changed)
    return false;

  /* Line tables, blocks and their symbols move by the offset of their
     unit's block-line section.  */
  for (compunit_symtab *cust : objfile->compunits ())
    for (symtab *s : cust->filetabs ())
      {
	// Line tables are handed out as const; the cast is there because relocation edits them in
	// place.
	struct linetable *l = (struct linetable *) s->linetable ();
	if (l == nullptr)
	  continue;
	for (int i = 0; i < l->nitems; ++i)
	  l->item[i].pc += delta[cust->block_line_section ()];
      }

  for (compunit_symtab *cust : objfile->compunits ())
    {
      struct blockvector *bv
	= const_cast<struct blockvector *> (cust->blockvector ());
      if (bv == nullptr)
	continue;
      // Code moves by this section's delta, while each symbol moves by that of its own section.
      // With deltas of 0x1000 for text and 0x2000 for data, a function's block moves by 0x1000 and
      // a static variable in it by 0x2000.
      int block_line_section = cust->block_line_section ();

      if (bv->map () != nullptr)
	const_cast<addrmap *> (bv->map ())->relocate
	  (delta[block_line_section]);

      for (block *b : bv->blocks ())
	{
	  b->set_start (b->start () + delta[block_line_section]);
	  b->set_end (b->end () + delta[block_line_section]);

	  // A block made of several pieces keeps each piece's bounds separately from its overall start
	  // and end, so both must move.
	  for (blockrange &r : b->ranges ())
	    {
	      r.set_start (r.start () + delta[block_line_section]);
	      r.set_end (r.end () + delta[block_line_section]);
	    }

	  struct mdict_iterator miter;
	  for (struct symbol *sym = mdict_iterator_first (b->multidict (),
							 &miter);
	       sym != nullptr; sym = mdict_iterator_next (&miter))
	    relocate_one_symbol (sym, objfile, delta);
	}
    }

  /* The indexes are told.  */
  for (const auto &iter : objfile->qf)
    iter->relocated ();

  // Template symbols hang on the objfile's own list, chained through hash_next, and are moved from
  // there.
  for (struct symbol *iter = objfile->template_symbols; iter != nullptr;
       iter = iter->hash_next)
    relocate_one_symbol (iter, objfile, delta);

  // From here on addr and endaddr give the new addresses. The update of the executable's table
  // below depends on this having happened.
  objfile->section_offsets = new_offsets;

  // The map is sorted by address and had overlaps removed at the old addresses, so it must be
  // rebuilt even though its pointers are still valid.
  get_objfile_pspace_data (objfile->pspace)->section_map_dirty = 1;
  /* What was found by PC moved with the file.  */
  clear_pc_function_cache ();

  /* The executable's table follows the objfile's sections.  */
  for (size_t idx = 0; idx < objfile->sections.size (); idx++)
    {
      obj_section &s = objfile->sections[idx];
      // Empty slots have no address; calling addr on one would use a null section.
      if (s.the_bfd_section == nullptr)
	continue;
      exec_set_section_address (bfd_get_filename (objfile->obfd.get ()), idx,
				s.addr ());
    }

  return true;
}

void
objfile_relocate (struct objfile *objfile,
		  const section_offsets &new_offsets)
{
  // The main file moves first, because the offsets of its debug files are worked out from its
  // section addresses below.
  bool changed = objfile_relocate1 (objfile, new_offsets);

  // The parameter named objfile hides the type, hence the leading colons. The list starts with the
  // file itself, which has already been moved.
  for (::objfile *debug_objfile : objfile->separate_debug_objfiles ())
    {
      if (debug_objfile == objfile)
	continue;

      section_addr_info objfile_addrs
	= build_section_addr_info_from_objfile (objfile);

      /* Match the main objfile's sections to the debug file's by name.  */
      addr_info_make_relative (&objfile_addrs, debug_objfile->obfd.get ());

      // The conversion fills new_debug_offsets by section index, so the debug file's offsets must
      // already cover all its sections.
      vorn_assert (debug_objfile->section_offsets.size ()
		   == (size_t) vorn_bfd_count_sections
				 (debug_objfile->obfd.get ()));
      section_offsets new_debug_offsets
	(debug_objfile->section_offsets.size ());
      relative_addr_info_to_section_offsets (new_debug_offsets,
					     objfile_addrs);

      changed |= objfile_relocate1 (debug_objfile, new_debug_offsets);
    }

  // Done once after all files have moved, so that breakpoints are not looked up again while main
  // and debug files disagree.
  if (changed)
    breakpoint_re_set ();
}

/* Every section of OBJFILE at SLIDE.  */

static bool
objfile_rebase1 (struct objfile *objfile, CORE_ADDR slide)
{
  // SLIDE is a total offset from the addresses in the file, not a step from the present position.
  // Calling with the same slide twice changes nothing the second time.
  section_offsets new_offsets (objfile->section_offsets.size (), slide);
  return objfile_relocate1 (objfile, new_offsets);
}

void
objfile_rebase (struct objfile *objfile, CORE_ADDR slide)
{
  bool changed = false;

  // The operator does not short-circuit, so each file is moved even after an earlier one reported
  // a change.
  for (::objfile *debug_objfile : objfile->separate_debug_objfiles ())
    changed |= objfile_rebase1 (debug_objfile, slide);

  if (changed)
    breakpoint_re_set ();
}

bool
objfile_has_full_symbols (struct objfile *objfile)
{
  return objfile->compunit_symtabs != nullptr;
}

bool
objfile_has_symbols (struct objfile *objfile)
{
  // Symbols in a separate debug file count for the main file, and either partial or full symbols
  // are enough.
  for (::objfile *o : objfile->separate_debug_objfiles ())
    if (o->has_partial_symbols () || objfile_has_full_symbols (o))
      return true;
  return false;
}

bool
have_partial_symbols ()
{
  for (objfile *ofp : current_program_space->objfiles ())
    if (ofp->has_partial_symbols ())
      return true;
  return false;
}

bool
have_full_symbols ()
{
  for (objfile *ofp : current_program_space->objfiles ())
    if (objfile_has_full_symbols (ofp))
      return true;
  return false;
}

bool
have_minimal_symbols ()
{
  for (objfile *ofp : current_program_space->objfiles ())
    if (ofp->per_bfd->minimal_symbol_count > 0)
      return true;
  return false;
}

void
objfile_purge_solibs ()
{
  // unlink destroys the objfile being visited, so the walk needs the variant that tolerates
  // removal.
  for (objfile *objf : current_program_space->objfiles_safe ())
    {
      /* The user loaded it explicitly: it stays.  */
      if ((objf->flags & OBJF_SHARED) != 0
	  && (objf->flags & OBJF_USERLOADED) == 0)
	objf->unlink ();
    }
}

bool
is_addr_in_objfile (CORE_ADDR addr, const struct objfile *objfile)
{
  if (objfile == nullptr)
    return false;

  // Scans the file's own sections and not the section map, so it also works for a program space
  // that is not current and causes no rebuild. Ranges are half open: for a section [0x1000,
  // 0x2000), 0x1fff is inside and 0x2000 is not.
  for (const obj_section &osect : objfile->sections)
    {
      if (osect.the_bfd_section == nullptr)
	continue;
      // Overlay sections can share one run-time range; an unmapped one is not what is in memory
      // there now.
      if (section_is_overlay (&osect) && !section_is_mapped (&osect))
	continue;
      if (osect.addr () <= addr && addr < osect.endaddr ())
	return true;
    }
  return false;
}

bool
shared_objfile_contains_address_p (struct program_space *pspace,
				   CORE_ADDR address)
{
  for (objfile *objfile : pspace->objfiles ())
    if ((objfile->flags & OBJF_SHARED) != 0
	&& is_addr_in_objfile (address, objfile))
      return true;
  return false;
}

void
default_iterate_over_objfiles_in_search_order
  (struct vornarch *arch, iterate_over_objfiles_in_search_order_cb_ftype cb,
   struct objfile *current_objfile)
{
  // Search order here is plain list order; ARCH and CURRENT_OBJFILE have no influence on it.
  for (objfile *objfile : current_program_space->objfiles ())
    if (cb (objfile))
      return;
}

const char *
objfile_name (const struct objfile *objfile)
{
  if (objfile->obfd != nullptr)
    return bfd_get_filename (objfile->obfd.get ());
  return objfile->original_name.c_str ();
}

const char *
objfile_filename (const struct objfile *objfile)
{
  if (objfile->obfd != nullptr)
    return bfd_get_filename (objfile->obfd.get ());
  return nullptr;
}

const char *
objfile_debug_name (const struct objfile *objfile)
{
  // Points into original_name, so it is valid only while the objfile lives and its name is
  // unchanged.
  return lbasename (objfile->original_name.c_str ());
}

const char *
objfile_flavour_name (struct objfile *objfile)
{
  if (objfile->obfd != nullptr)
    return bfd_flavour_name (bfd_get_flavour (objfile->obfd.get ()));
  return nullptr;
}

struct type *
objfile_int_type (struct objfile *objfile, int size_in_bytes,
		  bool unsigned_p)
{
  const struct objfile_type *t = objfile_type (objfile);
  // Tried from char up to long long and the first of the right length wins. Where long and long
  // long are both 8 bytes, a request for 8 gives long. A size that matches none, such as 3, is an
  // internal error.
  struct type *const candidates[2][5] = {
    { t->builtin_char, t->builtin_short, t->builtin_int, t->builtin_long,
      t->builtin_long_long },
    { t->builtin_unsigned_char, t->builtin_unsigned_short,
      t->builtin_unsigned_int, t->builtin_unsigned_long,
      t->builtin_unsigned_long_long },
  };
  for (struct type *candidate : candidates[unsigned_p])
    if (candidate->length () == (ULONGEST) size_in_bytes)
      return candidate;
  internal_error (_("%s: unable to find suitable integer type"),
		  __func__);
}

/* The section map.  */

/* Whether OBJFILE's first separate debug objfile is OTHER or the other
   way round.  */

static bool
separate_debug_pair_p (const struct objfile *objfile,
		       const struct objfile *other)
{
  return (objfile->separate_debug_objfile == other
	  || other->separate_debug_objfile == objfile);
}

/* Strict order of the map: by address, then by slot within one objfile,
   then by objfile-list order.  A section and its twin in the first
   separate debug file are neither before the other.  */

static bool
sort_cmp (const struct obj_section *sect1, const obj_section *sect2)
{
  const CORE_ADDR sect1_addr = sect1->addr ();
  const CORE_ADDR sect2_addr = sect2->addr ();

  if (sect1_addr < sect2_addr)
    return true;
  else if (sect1_addr > sect2_addr)
    return false;

  const struct objfile *const objfile1 = sect1->objfile;
  const struct objfile *const objfile2 = sect2->objfile;

  // The order of twins does not matter, as filter_debuginfo_sections keeps only one of the two.
  if (separate_debug_pair_p (objfile1, objfile2))
    return false;

  if (objfile1 == objfile2)
    {
      // Whichever section is met first in the slots comes first. SECT2 is tested first, so
      // comparing a section with itself gives false, as a strict order requires.
      for (const obj_section &osect : objfile1->sections)
	{
	  if (osect.the_bfd_section == nullptr)
	    continue;
	  if (&osect == sect2)
	    return false;
	  else if (&osect == sect1)
	    return true;
	}
      internal_error (_("%s: section not found"), __func__);
    }
  else
    {
      // Both objfiles must be in the current program space, otherwise the search falls through to
      // the internal error. find_pc_section meets this by rebuilding only the current program
      // space's map.
      for (objfile *objfile : current_program_space->objfiles ())
	if (objfile == objfile1)
	  return true;
	else if (objfile == objfile2)
	  return false;
      internal_error (_("%s: objfile not found"), __func__);
    }
}

/* Of a section and its twin in a separate debug file, the main file's.  */

static struct obj_section *
preferred_obj_section (struct obj_section *a, struct obj_section *b)
{
  vorn_assert (a->addr () == b->addr ());
  vorn_assert ((a->objfile->separate_debug_objfile == b->objfile)
	       || (b->objfile->separate_debug_objfile == a->objfile));
  vorn_assert ((a->objfile->separate_debug_objfile_backlink == b->objfile)
	       || (b->objfile->separate_debug_objfile_backlink == a->objfile));

  // The assertions above leave one parent and one debug file, and the parent is the one with a
  // separate debug file attached.
  if (a->objfile->separate_debug_objfile != nullptr)
    return a;
  return b;
}

/* Whether SECTION belongs in the map.  */

static bool
insert_section_p (const struct bfd *abfd, const struct bfd_section *section)
{
  const bfd_vma lma = bfd_section_lma (section);

  // With overlay debugging on, a section loaded at 0x8000 but run at 0x1000 is left out. A load
  // address of 0 is not taken as a sign of an overlay, and files held in memory are exempt.
  if (overlay_debugging && lma != 0 && lma != bfd_section_vma (section)
      && (bfd_get_file_flags (abfd) & BFD_IN_MEMORY) == 0)
    /* An overlay section: found through the overlay layer.  */
    return false;
  if ((bfd_section_flags (section) & SEC_THREAD_LOCAL) != 0)
    /* Its addresses are offsets into each thread's block.  */
    return false;
  // An empty section contains no PC, since its start equals its end.
  if (bfd_section_size (section) == 0)
    return false;

  return true;
}

/* Keep one of each pair of a section and its separate-debug twin; the
   new count.  */

static int
filter_debuginfo_sections (struct obj_section **map, int map_size)
{
  int i, j;

  // The map is compacted in place; j never passes i, so entries not yet read are not overwritten.
  // With main text and debug text at 0x1000 and main data at 0x3000, the first step keeps main
  // text and skips both, then the tail below keeps the data: three entries become two.
  for (i = 0, j = 0; i < map_size - 1; i++)
    {
      struct obj_section *const sect1 = map[i];
      struct obj_section *const sect2 = map[i + 1];
      const struct objfile *const objfile1 = sect1->objfile;
      const struct objfile *const objfile2 = sect2->objfile;
      const CORE_ADDR sect1_addr = sect1->addr ();
      const CORE_ADDR sect2_addr = sect2->addr ();

      if (sect1_addr == sect2_addr
	  && separate_debug_pair_p (objfile1, objfile2))
	{
	  map[j++] = preferred_obj_section (sect1, sect2);
	  ++i;
	}
      else
	map[j++] = sect1;
    }

  // Reached when the last entry was not consumed as the second half of a pair; the loop stops
  // early because it reads map[i + 1].
  if (i < map_size)
    {
      vorn_assert (i == map_size - 1);
      map[j++] = map[i];
    }

  vorn_assert (map_size / 2 <= j);

  return j;
}

/* Drop each section that overlaps an earlier one, with a complaint; the
   new count.  */

static int
filter_overlapping_sections (struct obj_section **map, int map_size)
{
  int i, j;

  // Later entries are compared with the kept one until one starts at or after its end. For
  // [0x1000, 0x2000), [0x1800, 0x1900) and [0x2000, 0x3000) the second is dropped, the third ends
  // the inner loop, and the count is 2.
  for (i = 0, j = 0; i < map_size - 1; )
    {
      int k;

      map[j++] = map[i];
      for (k = i + 1; k < map_size; k++)
	{
	  struct obj_section *const sect1 = map[i];
	  struct obj_section *const sect2 = map[k];
	  const CORE_ADDR sect1_addr = sect1->addr ();
	  const CORE_ADDR sect2_addr = sect2->addr ();
	  const CORE_ADDR sect1_endaddr = sect1->endaddr ();

	  vorn_assert (sect1_addr <= sect2_addr);

	  if (sect1_endaddr <= sect2_addr)
	    break;
	  else
	    {
	      /* A PC in the overlap belongs to the first one only.  */
	      struct vornarch *const arch = sect1->objfile->arch ();

	      complaint (_("unexpected overlap between:\n"
			   " (A) section `%s' from `%s' [%s, %s)\n"
			   " (B) section `%s' from `%s' [%s, %s).\n"
			   "Will ignore section B"),
			 bfd_section_name (sect1->the_bfd_section),
			 objfile_name (sect1->objfile),
			 paddress (arch, sect1_addr),
			 paddress (arch, sect1_endaddr),
			 bfd_section_name (sect2->the_bfd_section),
			 objfile_name (sect2->objfile),
			 paddress (arch, sect2_addr),
			 paddress (arch, sect2->endaddr ()));
	    }
	}
      // Continues at the first entry that did not overlap; dropped entries are never themselves
      // used to drop others.
      i = k;
    }

  if (i < map_size)
    {
      vorn_assert (i == map_size - 1);
      map[j++] = map[i];
    }

  return j;
}

static void
update_section_map (struct program_space *pspace,
		    struct obj_section ***pmap, int *pmap_size)
{
  struct objfile_pspace_info *pspace_info
    = get_objfile_pspace_data (pspace);
  // Rebuilding is costly, so callers must have seen one of the two flags set; clearing them is
  // left to the caller.
  vorn_assert (pspace_info->section_map_dirty != 0
	       || pspace_info->new_objfiles_available != 0);

  xfree (*pmap);
  *pmap = nullptr;
  *pmap_size = 0;

  // Counts first, then fills. Both passes must use the same test, or the second would overrun the
  // array or leave entries unset.
  int alloc_size = 0;
  for (objfile *objfile : pspace->objfiles ())
    for (obj_section &s : objfile->sections)
      if (s.the_bfd_section != nullptr
	  && insert_section_p (objfile->obfd.get (), s.the_bfd_section))
	alloc_size += 1;

  if (alloc_size == 0)
    return;

  struct obj_section **map = XNEWVEC (struct obj_section *, alloc_size);

  int i = 0;
  for (objfile *objfile : pspace->objfiles ())
    for (obj_section &s : objfile->sections)
      if (s.the_bfd_section != nullptr
	  && insert_section_p (objfile->obfd.get (), s.the_bfd_section))
	map[i++] = &s;

  // Both filters rely on the sorted order. Twins are removed first, because the overlap filter
  // would otherwise complain about each section and its debug copy.
  std::sort (map, map + alloc_size, sort_cmp);
  int map_size = filter_debuginfo_sections (map, alloc_size);
  map_size = filter_overlapping_sections (map, map_size);

  if (map_size < alloc_size)
    map = XRESIZEVEC (struct obj_section *, map, map_size);
  else
    vorn_assert (alloc_size == map_size);

  *pmap = map;
  *pmap_size = map_size;
}

struct obj_section *
find_pc_section (CORE_ADDR pc)
{
  /* A mapped overlay section takes precedence.  */
  struct obj_section *s = find_pc_mapped_section (pc);
  if (s != nullptr)
    return s;

  struct objfile_pspace_info *pspace_info
    = get_objfile_pspace_data (current_program_space);
  // A dirty map may hold dangling pointers or old addresses and is rebuilt regardless. If only new
  // files were added, the old map is still usable, and while updates are inhibited a PC in a new
  // file may not be found.
  if (pspace_info->section_map_dirty
      || (pspace_info->new_objfiles_available
	  && !pspace_info->inhibit_updates))
    {
      update_section_map (current_program_space,
			  &pspace_info->sections,
			  &pspace_info->num_sections);

      pspace_info->new_objfiles_available = 0;
      pspace_info->section_map_dirty = 0;
    }

  // No section qualified for the map, for instance before any file is loaded.
  if (pspace_info->sections == nullptr)
    {
      vorn_assert (pspace_info->num_sections == 0);
      return nullptr;
    }

  struct obj_section **lo = pspace_info->sections;
  struct obj_section **hi = lo + pspace_info->num_sections;
  // Binary search, which needs sections sorted and free of overlaps. With [0x1000, 0x2000),
  // [0x3000, 0x4000) and [0x5000, 0x6000), PC 0x2800 is below the middle one, then past the first,
  // and the search ends with null: gaps belong to no section.
  while (lo < hi)
    {
      struct obj_section **mid = lo + (hi - lo) / 2;
      if (pc < (*mid)->addr ())
	hi = mid;
      else if (pc >= (*mid)->endaddr ())
	lo = mid + 1;
      else
	return *mid;
    }
  return nullptr;
}

bool
pc_in_section (CORE_ADDR pc, const char *name)
{
  struct obj_section *s = find_pc_section (pc);
  return (s != nullptr
	  && s->the_bfd_section->name != nullptr
	  && strcmp (s->the_bfd_section->name, name) == 0);
}

void
objfiles_changed ()
{
  // Sets the dirty flag and not new_objfiles_available, so inhibit_section_map_updates cannot
  // delay this rebuild.
  get_objfile_pspace_data (current_program_space)->section_map_dirty = 1;
  clear_pc_function_cache ();
}

scoped_restore_tmpl<int>
inhibit_section_map_updates (struct program_space *pspace)
{
  // The caller must keep the returned object; dropping it ends the inhibition at once. It puts
  // back the previous value, so nested uses work, and it points into PSPACE's record, so PSPACE
  // must outlive it.
  return scoped_restore_tmpl<int>
    (&get_objfile_pspace_data (pspace)->inhibit_updates, 1);
}
