// The symbol-table builder of one compilation unit: subfiles and their
// line records, pending symbols in chunks, the scope stack, blocks and the
// blockvector, and the finished compunit symtab.

#include "vorn/defs.h"
#include "vorn/buildsym.h"
#include "vorn/stabsread.h"

#include <algorithm>

#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/complaints.h"
#include "vorn/macrotab.h"
#include "vorn/objfiles.h"
#include "vorn/symfile.h"
#include "vorn/utils.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/filenames.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"

buildsym_compunit::buildsym_compunit (struct objfile *objfile_,
				      const char *name,
				      const char *comp_dir_,
				      const char *name_for_id,
				      enum language language_,
				      CORE_ADDR last_addr)
  : m_objfile (objfile_),
    m_last_source_file (name == nullptr ? nullptr : xstrdup (name)),
    m_comp_dir (comp_dir_ == nullptr ? "" : comp_dir_),
    m_language (language_),
    m_last_source_start_addr (last_addr)
{
  /* The unit is linked into its objfile only when it is finished.  */
  m_compunit_symtab = allocate_compunit_symtab (m_objfile, name);

  start_subfile (name, name_for_id);

  m_main_subfile = m_current_subfile;
}

buildsym_compunit::buildsym_compunit (struct objfile *objfile_,
				      const char *name,
				      const char *comp_dir_,
				      enum language language_,
				      CORE_ADDR last_addr,
				      struct compunit_symtab *cust)
  : m_objfile (objfile_),
    m_last_source_file (name == nullptr ? nullptr : xstrdup (name)),
    m_comp_dir (comp_dir_ == nullptr ? "" : comp_dir_),
    m_compunit_symtab (cust),
    m_language (language_),
    m_last_source_start_addr (last_addr)
{
}

void
free_pending_list (struct pending *list)
{
  struct pending *next;
  for (struct pending *p = list; p != nullptr; p = next)
    {
      next = p->next;
      xfree (p);
    }
}

buildsym_compunit::~buildsym_compunit ()
{
  struct subfile *subfile, *nextsub;

  for (subfile = m_subfiles; subfile != nullptr; subfile = nextsub)
    {
      nextsub = subfile->next;
      delete subfile;
    }

  if (m_pending_macros != nullptr)
    free_macro_table (m_pending_macros);

  free_pending_list (m_file_symbols);
  free_pending_list (m_global_symbols);
  free_pending_list (m_local_symbols);
  /* Scopes left open by an error keep their outer scopes' symbols.  */
  for (const context_stack &context : m_context_stack)
    free_pending_list (context.locals);
}

struct macro_table *
buildsym_compunit::get_macro_table ()
{
  if (m_pending_macros == nullptr)
    m_pending_macros = new_macro_table (&m_objfile->per_bfd->storage_obstack,
					&m_objfile->per_bfd->string_cache,
					m_compunit_symtab);
  return m_pending_macros;
}

void
buildsym_compunit::set_last_source_file (const char *name)
{
  m_last_source_file.reset (name == nullptr ? nullptr : xstrdup (name));
}

void
add_symbol_to_list (struct symbol *symbol, struct pending **listhead)
{
  struct pending *link;

  /* Aliases carry a leading '#' and are found through their target.  */
  if (symbol->linkage_name () && symbol->linkage_name ()[0] == '#')
    return;

  if (*listhead == nullptr || (*listhead)->nsyms == PENDINGSIZE)
    {
      link = XNEW (struct pending);
      link->next = *listhead;
      *listhead = link;
      link->nsyms = 0;
    }

  (*listhead)->symbol[(*listhead)->nsyms++] = symbol;
}

struct symbol *
find_symbol_in_list (struct pending *list, const char *name, int length)
{
  int j;
  const char *pp;

  while (list != nullptr)
    {
      for (j = list->nsyms; --j >= 0;)
	{
	  pp = list->symbol[j]->linkage_name ();
	  if (*pp == *name && strncmp (pp, name, length) == 0
	      && pp[length] == '\0')
	    return (list->symbol[j]);
	}
      list = list->next;
    }
  return nullptr;
}

struct block *
buildsym_compunit::finish_block_internal
    (struct symbol *symbol,
     struct pending **listhead,
     struct pending_block *old_blocks,
     const struct dynamic_prop *static_link,
     CORE_ADDR start, CORE_ADDR end,
     int is_global, int expandable)
{
  struct vornarch *vornarch = m_objfile->arch ();
  struct pending_block *pblock;
  struct pending_block *opblock;

  struct block *block = (is_global
			 ? allocate_global_block (&m_objfile->objfile_obstack)
			 : allocate_block (&m_objfile->objfile_obstack));

  if (symbol != nullptr)
    {
      /* Parameters keep their order in a function's dictionary.  */
      block->set_multidict
	(mdict_create_linear (&m_objfile->objfile_obstack, *listhead));
    }
  else
    {
      if (expandable)
	{
	  block->set_multidict (mdict_create_hashed_expandable (m_language));
	  mdict_add_pending (block->multidict (), *listhead);
	}
      else
	block->set_multidict
	  (mdict_create_hashed (&m_objfile->objfile_obstack, *listhead));
    }

  block->set_start (start);
  block->set_end (end);

  if (symbol != nullptr)
    {
      struct type *ftype = symbol->type ();
      symbol->set_value_block (block);
      block->set_function (symbol);

      /* A function type without its parameters takes them from the
	 argument symbols, in their order.  */
      if (ftype != nullptr && ftype->num_fields () <= 0)
	{
	  struct mdict_iterator miter;
	  int nparams = 0;
	  for (struct symbol *sym = mdict_iterator_first (block->multidict (),
							  &miter);
	       sym != nullptr; sym = mdict_iterator_next (&miter))
	    if (sym->is_argument ())
	      nparams++;
	  if (nparams > 0)
	    {
	      ftype->alloc_fields (nparams);
	      int iparams = 0;
	      for (struct symbol *sym = mdict_iterator_first
				       (block->multidict (), &miter);
		   sym != nullptr; sym = mdict_iterator_next (&miter))
		{
		  if (iparams == nparams)
		    break;
		  if (sym->is_argument ())
		    {
		      ftype->field (iparams).set_type (sym->type ());
		      ftype->field (iparams).set_is_artificial (false);
		      iparams++;
		    }
		}
	    }
	}
    }
  else
    block->set_function (nullptr);

  if (static_link != nullptr)
    objfile_register_static_link (m_objfile, block, static_link);

  /* The block took the list's symbols; its chunks go.  */
  free_pending_list (*listhead);
  *listhead = nullptr;

  /* A block that ends before it starts ends where it starts.  */
  if (block->end () < block->start ())
    {
      if (symbol != nullptr)
	complaint (_("block end address less than block "
		     "start address in %s (patched it)"),
		   symbol->print_name ());
      else
	complaint (_("block end address %s less than block "
		     "start address %s (patched it)"),
		   paddress (vornarch, block->end ()),
		   paddress (vornarch, block->start ()));
      block->set_end (block->start ());
    }

  /* The blocks finished since the scope opened are its sub-blocks.
     Inner lexical blocks are kept inside their outer block; functions,
     nested ones too, are never moved.  */
  opblock = nullptr;
  for (pblock = m_pending_blocks;
       pblock != nullptr && pblock != old_blocks;
       pblock = pblock->next)
    {
      if (pblock->block->superblock () == nullptr)
	{
	  if (pblock->block->function () == nullptr
	      && (pblock->block->start () < block->start ()
		  || pblock->block->end () > block->end ()))
	    {
	      if (symbol != nullptr)
		complaint (_("inner block not inside outer block in %s"),
			   symbol->print_name ());
	      else
		complaint (_("inner block (%s-%s) not "
			     "inside outer block (%s-%s)"),
			   paddress (vornarch, pblock->block->start ()),
			   paddress (vornarch, pblock->block->end ()),
			   paddress (vornarch, block->start ()),
			   paddress (vornarch, block->end ()));

	      if (pblock->block->start () < block->start ())
		pblock->block->set_start (block->start ());

	      if (pblock->block->end () > block->end ())
		pblock->block->set_end (block->end ());
	    }
	  pblock->block->set_superblock (block);
	}
      opblock = pblock;
    }

  block_set_using (block,
		   (is_global
		    ? m_global_using_directives
		    : m_local_using_directives),
		   &m_objfile->objfile_obstack);
  if (is_global)
    m_global_using_directives = nullptr;
  else
    m_local_using_directives = nullptr;

  record_pending_block (block, opblock);

  return block;
}

struct block *
buildsym_compunit::finish_block (struct symbol *symbol,
				 struct pending_block *old_blocks,
				 const struct dynamic_prop *static_link,
				 CORE_ADDR start, CORE_ADDR end)
{
  return finish_block_internal (symbol, &m_local_symbols,
				old_blocks, static_link, start, end, 0, 0);
}

/* Record BLOCK right after OPBLOCK (at the head without one), so that a
   block always stands after its sub-blocks.  */

void
buildsym_compunit::record_pending_block (struct block *block,
					 struct pending_block *opblock)
{
  struct pending_block *pblock;

  pblock = XOBNEW (&m_pending_block_obstack, struct pending_block);
  pblock->block = block;
  if (opblock != nullptr)
    {
      pblock->next = opblock->next;
      opblock->next = pblock;
    }
  else
    {
      pblock->next = m_pending_blocks;
      m_pending_blocks = pblock;
    }
}

void
buildsym_compunit::record_block_range (struct block *block,
				       CORE_ADDR start,
				       CORE_ADDR end_inclusive)
{
  /* A map is only needed once a range differs from its block's own.  */
  if (start != block->start ()
      || end_inclusive + 1 != block->end ())
    m_pending_addrmap_interesting = true;

  m_pending_addrmap.set_empty (start, end_inclusive, block);
}

struct blockvector *
buildsym_compunit::make_blockvector ()
{
  struct pending_block *next;
  struct blockvector *blockvector;
  int i;

  for (next = m_pending_blocks, i = 0; next != nullptr;
       next = next->next, i++)
    ;

  blockvector = allocate_blockvector (&m_objfile->objfile_obstack, i);

  /* The head of the list goes last: outer blocks come before inner
     ones, and the global and static blocks into slots 0 and 1.  */
  for (next = m_pending_blocks; next != nullptr; next = next->next)
    blockvector->set_block (--i, next->block);

  free_pending_blocks ();

  if (m_pending_addrmap_interesting)
    blockvector->set_map
      (new (&m_objfile->objfile_obstack) addrmap_fixed
	 (&m_objfile->objfile_obstack, &m_pending_addrmap));
  else
    blockvector->set_map (nullptr);

  /* Blocks are not reordered here: an inversion is only reported.  */
  if (blockvector->num_blocks () > 1)
    {
      for (i = 1; i < blockvector->num_blocks (); i++)
	{
	  if (blockvector->block (i - 1)->start ()
	      > blockvector->block (i)->start ())
	    {
	      CORE_ADDR start = blockvector->block (i)->start ();

	      complaint (_("block at %s out of order"),
			 hex_string ((LONGEST) start));
	    }
	}
    }

  return (blockvector);
}

void
buildsym_compunit::start_subfile (const char *name, const char *name_for_id)
{
  symtab_create_debug_printf ("name = %s, name_for_id = %s", name,
			      name_for_id);

  for (subfile *subfile = m_subfiles; subfile != nullptr;
       subfile = subfile->next)
    if (filename_cmp (subfile->name_for_id.c_str (), name_for_id) == 0)
      {
	symtab_create_debug_printf ("found existing symtab with name_for_id %s",
				    subfile->name_for_id.c_str ());
	m_current_subfile = subfile;
	return;
      }

  subfile_up subfile (new struct subfile);
  subfile->name = name;
  subfile->name_for_id = name_for_id;

  m_current_subfile = subfile.get ();

  /* The language follows the file name; a file that tells nothing takes
     the language of the file started before it.  */
  subfile->language = deduce_language_from_filename (subfile->name.c_str ());
  if (subfile->language == language_unknown && m_subfiles != nullptr)
    subfile->language = m_subfiles->language;

  /* A C++ or Fortran file makes the unit's C files of its language: a C
     header included from C++ code is C++.  */
  if (!subfile->name.empty ())
    {
      enum language sublang
	= deduce_language_from_filename (subfile->name.c_str ());

      if (sublang == language_cplus || sublang == language_fortran)
	for (struct subfile *s = m_subfiles; s != nullptr; s = s->next)
	  if (s->language == language_c)
	    s->language = sublang;
    }

  /* And a C file started after them takes that language too.  */
  if (subfile->language == language_c
      && m_subfiles != nullptr
      && (m_subfiles->language == language_cplus
	  || m_subfiles->language == language_fortran))
    subfile->language = m_subfiles->language;

  subfile->next = m_subfiles;
  m_subfiles = subfile.release ();
}

void
buildsym_compunit::patch_subfile_names (struct subfile *subfile,
					const char *name)
{
  /* The first name seen was the compilation directory, with a trailing
     slash: NAME is the file's own.  */
  if (subfile != nullptr
      && m_comp_dir.empty ()
      && !subfile->name.empty ()
      && IS_DIR_SEPARATOR (subfile->name.back ()))
    {
      m_comp_dir = std::move (subfile->name);
      subfile->name = name;
      subfile->name_for_id = name;
      set_last_source_file (name);

      subfile->language = deduce_language_from_filename (subfile->name.c_str ());
      if (subfile->language == language_unknown
	  && subfile->next != nullptr)
	subfile->language = subfile->next->language;
    }
}

void
buildsym_compunit::push_subfile ()
{
  vorn_assert (m_current_subfile != NULL);
  vorn_assert (!m_current_subfile->name.empty ());
  m_subfile_stack.push_back (m_current_subfile->name.c_str ());
}

const char *
buildsym_compunit::pop_subfile ()
{
  vorn_assert (!m_subfile_stack.empty ());
  const char *name = m_subfile_stack.back ();
  m_subfile_stack.pop_back ();
  return name;
}

void
buildsym_compunit::record_line (struct subfile *subfile, int line,
				CORE_ADDR pc, linetable_entry_flags flags)
{
  m_have_line_numbers = true;

  /* An end of sequence removes the lines left without code at its end, and
     never follows another end of sequence.  */
  if (line == 0)
    {
      std::optional<int> last_line;

      while (!subfile->line_vector_entries.empty ())
	{
	  linetable_entry *last = &subfile->line_vector_entries.back ();
	  last_line = last->line;

	  if (last->pc != pc)
	    break;

	  subfile->line_vector_entries.pop_back ();
	}

      /* No marker after another marker, nor for an empty sequence.  */
      if (!last_line.has_value () || *last_line == 0)
	return;
    }

  subfile->line_vector_entries.emplace_back ();
  linetable_entry &e = subfile->line_vector_entries.back ();
  e.line = line;
  e.is_stmt = (flags & LEF_IS_STMT) != 0;
  e.pc = pc;
  e.prologue_end = (flags & LEF_PROLOGUE_END) != 0;
}

void
buildsym_compunit::watch_main_source_file_lossage ()
{
  struct subfile *mainsub = m_main_subfile;

  /* A main subfile with neither lines nor a symtab may stand for another
     subfile of the same base name that has them.  */
  if (mainsub->line_vector_entries.empty ()
      && mainsub->symtab == nullptr)
    {
      const char *mainbase = lbasename (mainsub->name.c_str ());
      int nr_matches = 0;
      struct subfile *prevsub;
      struct subfile *mainsub_alias = nullptr;
      struct subfile *prev_mainsub_alias = nullptr;

      prevsub = nullptr;
      for (struct subfile *subfile = m_subfiles;
	   subfile != nullptr;
	   subfile = subfile->next)
	{
	  if (subfile == mainsub)
	    continue;
	  if (filename_cmp (lbasename (subfile->name.c_str ()), mainbase) == 0)
	    {
	      ++nr_matches;
	      mainsub_alias = subfile;
	      prev_mainsub_alias = prevsub;
	    }
	  prevsub = subfile;
	}

      if (nr_matches == 1)
	{
	  vorn_assert (mainsub_alias != NULL && mainsub_alias != mainsub);

	  symtab_create_debug_printf ("using subfile %s as the main subfile",
				      mainsub_alias->name.c_str ());

	  mainsub->line_vector_entries
	    = std::move (mainsub_alias->line_vector_entries);
	  mainsub->symtab = mainsub_alias->symtab;

	  if (prev_mainsub_alias == nullptr)
	    m_subfiles = mainsub_alias->next;
	  else
	    prev_mainsub_alias->next = mainsub_alias->next;

	  delete mainsub_alias;
	}
    }
}

struct block *
buildsym_compunit::end_compunit_symtab_get_static_block (CORE_ADDR end_addr,
							 int expandable,
							 int required)
{
  /* Close the scope a reader left open at the end of the unit.  */
  if (!m_context_stack.empty ())
    {
      struct context_stack cstk = pop_context ();

      finish_block (cstk.name, cstk.old_blocks, nullptr,
		    cstk.start_addr, end_addr);
      /* The symbols of the scopes around it go into no block.  */
      free_pending_list (cstk.locals);

      if (!m_context_stack.empty ())
	{
	  complaint (_("Context stack not empty in end_compunit_symtab"));
	  for (const context_stack &context : m_context_stack)
	    free_pending_list (context.locals);
	  m_context_stack.clear ();
	}
    }

  /* Functions of a reordered file come in any order: order the blocks by
     start, highest first, keeping the order of blocks with one start so
     that a block stays before the blocks nested in it at its start.  */
  if ((m_objfile->flags & OBJF_REORDERED) && m_pending_blocks != nullptr)
    {
      struct pending_block *pb;

      std::vector<block *> barray;

      for (pb = m_pending_blocks; pb != nullptr; pb = pb->next)
	barray.push_back (pb->block);

      std::stable_sort (barray.begin (), barray.end (),
			[] (const block *a, const block *b)
			{
			  return a->start () > b->start ();
			});

      int i = 0;
      for (pb = m_pending_blocks; pb != nullptr; pb = pb->next)
	pb->block = barray[i++];
    }

  /* The stabs readers leave forward references and deferred globals
     to be settled before the unit's blocks are made.  */
  cleanup_undefined_stabs_types (m_objfile);
  finish_global_stabs (m_objfile);

  if (!required
      && m_pending_blocks == nullptr
      && m_file_symbols == nullptr
      && m_global_symbols == nullptr
      && !m_have_line_numbers
      && m_pending_macros == nullptr
      && m_global_using_directives == nullptr)
    {
      /* The unit yields no symbol table.  */
      return nullptr;
    }
  else
    {
      /* The static block takes every pending block without a superblock
	 as a sub-block.  */
      return finish_block_internal (nullptr, get_file_symbols (), nullptr,
				    nullptr, m_last_source_start_addr,
				    end_addr, 0, expandable);
    }
}

struct compunit_symtab *
buildsym_compunit::end_compunit_symtab_with_blockvector
  (struct block *static_block, int section, int expandable)
{
  struct compunit_symtab *cu = m_compunit_symtab;
  struct blockvector *blockvector;

  vorn_assert (static_block != NULL);
  vorn_assert (m_subfiles != NULL);

  CORE_ADDR end_addr = static_block->end ();

  /* The global block becomes the static block's superblock.  */
  finish_block_internal (nullptr, get_global_symbols (), nullptr, nullptr,
			 m_last_source_start_addr, end_addr,
			 1, expandable);
  blockvector = make_blockvector ();

  if (m_objfile->sf != nullptr && m_objfile->sf->sym_read_linetable != nullptr)
    m_objfile->sf->sym_read_linetable (m_objfile);

  watch_main_source_file_lossage ();

  /* Every subfile gets a symtab, with or without lines.  */
  for (subfile *subfile = m_subfiles;
       subfile != nullptr;
       subfile = subfile->next)
    {
      if (!subfile->line_vector_entries.empty ())
	{
	  /* Reordered functions leave lines out of address order.  At one
	     address an end of sequence goes first; other entries keep
	     their recorded order, which keeps inline calls in order.  */
	  const auto lte_is_less_than
	    = [] (const linetable_entry &ln1,
		  const linetable_entry &ln2) -> bool
	      {
		if (ln1.pc == ln2.pc
		    && ((ln1.line == 0) != (ln2.line == 0)))
		  return ln1.line == 0;

		return ln1.pc < ln2.pc;
	      };

	  if (m_objfile->flags & OBJF_REORDERED)
	    std::stable_sort (subfile->line_vector_entries.begin (),
			      subfile->line_vector_entries.end (),
			      lte_is_less_than);
	}

      if (subfile->symtab == nullptr)
	subfile->symtab = allocate_symtab (cu, subfile->name.c_str (),
					   subfile->name_for_id.c_str ());

      if (!subfile->line_vector_entries.empty ())
	{
	  /* The table is a count and the entries, on the objfile's
	     obstack.  */
	  size_t n_entries = subfile->line_vector_entries.size ();
	  size_t entry_array_size = n_entries * sizeof (struct linetable_entry);
	  int linetablesize = sizeof (struct linetable) + entry_array_size;

	  struct linetable *new_table
	    = XOBNEWVAR (&m_objfile->objfile_obstack, struct linetable,
			 linetablesize);

	  new_table->nitems = n_entries;
	  std::copy (subfile->line_vector_entries.begin (),
		     subfile->line_vector_entries.end (),
		     new_table->item);

	  subfile->symtab->set_linetable (new_table);
	}
      else
	subfile->symtab->set_linetable (nullptr);

      /* The subfile's language, not the one the allocator deduced.  */
      subfile->symtab->set_language (subfile->language);
    }

  cu->set_primary_filetab (m_main_subfile->symtab);

  if (!m_comp_dir.empty ())
    cu->set_dirname (obstack_strdup (&m_objfile->objfile_obstack,
				     m_comp_dir.c_str ()));

  cu->set_debugformat (m_debugformat);
  cu->set_producer (m_producer);

  cu->set_blockvector (blockvector);
  {
    struct block *b = blockvector->global_block ();

    set_block_compunit_symtab (b, cu);
  }

  cu->set_block_line_section (section);

  cu->set_macro_table (release_macros ());

  /* Symbols without a symtab belong to the primary one.  */
  {
    struct symtab *symtab = cu->primary_filetab ();

    for (block *block : blockvector->blocks ())
      {
	struct symbol *sym;
	struct mdict_iterator miter;

	if (block->function () != nullptr
	    && block->function ()->symtab () == nullptr)
	  block->function ()->set_symtab (symtab);

	for (sym = mdict_iterator_first (block->multidict (), &miter);
	     sym != nullptr; sym = mdict_iterator_next (&miter))
	  if (sym->symtab () == nullptr)
	    sym->set_symtab (symtab);
      }
  }

  add_compunit_symtab_to_objfile (cu);

  return cu;
}

struct compunit_symtab *
buildsym_compunit::end_compunit_symtab_from_static_block
  (struct block *static_block, int section, int expandable)
{
  struct compunit_symtab *cu;

  if (static_block == nullptr)
    {
      cu = nullptr;
    }
  else
    cu = end_compunit_symtab_with_blockvector (static_block, section,
					       expandable);

  return cu;
}

struct compunit_symtab *
buildsym_compunit::end_compunit_symtab (CORE_ADDR end_addr, int section)
{
  struct block *static_block;

  static_block = end_compunit_symtab_get_static_block (end_addr, 0, 0);
  return end_compunit_symtab_from_static_block (static_block, section, 0);
}

struct compunit_symtab *
buildsym_compunit::end_expandable_symtab (CORE_ADDR end_addr, int section)
{
  struct block *static_block;

  static_block = end_compunit_symtab_get_static_block (end_addr, 1, 0);
  return end_compunit_symtab_from_static_block (static_block, section, 1);
}

/* Give the symbols of PENDING_LIST without a symtab the primary symtab
   of CU.  */

static void
set_missing_symtab (struct pending *pending_list,
		    struct compunit_symtab *cu)
{
  struct pending *pending;
  int i;

  for (pending = pending_list; pending != nullptr; pending = pending->next)
    {
      for (i = 0; i < pending->nsyms; ++i)
	{
	  if (pending->symbol[i]->symtab () == nullptr)
	    pending->symbol[i]->set_symtab (cu->primary_filetab ());
	}
    }
}

void
buildsym_compunit::augment_type_symtab ()
{
  struct compunit_symtab *cust = m_compunit_symtab;
  const struct blockvector *blockvector = cust->blockvector ();

  if (!m_context_stack.empty ())
    complaint (_("Context stack not empty in augment_type_symtab"));
  if (m_pending_blocks != nullptr)
    complaint (_("Blocks in a type symtab"));
  if (m_pending_macros != nullptr)
    complaint (_("Macro in a type symtab"));
  if (m_have_line_numbers)
    complaint (_("Line numbers recorded in a type symtab"));

  if (m_file_symbols != nullptr || m_global_symbols != nullptr)
    note_symtab_symbols_added ();

  if (m_file_symbols != nullptr)
    {
      struct block *block
	= const_cast<struct block *> (blockvector->static_block ());

      set_missing_symtab (m_file_symbols, cust);

      mdict_add_pending (block->multidict (), m_file_symbols);
    }

  if (m_global_symbols != nullptr)
    {
      struct block *block
	= const_cast<struct block *> (blockvector->global_block ());

      set_missing_symtab (m_global_symbols, cust);

      mdict_add_pending (block->multidict (), m_global_symbols);
    }
}

struct context_stack *
buildsym_compunit::push_context (int desc, CORE_ADDR valu)
{
  m_context_stack.emplace_back ();
  struct context_stack *newobj = &m_context_stack.back ();

  newobj->depth = desc;
  newobj->locals = m_local_symbols;
  newobj->old_blocks = m_pending_blocks;
  newobj->start_addr = valu;
  newobj->local_using_directives = m_local_using_directives;
  newobj->name = nullptr;
  newobj->static_link = nullptr;
  newobj->end_addr = 0;

  m_local_symbols = nullptr;
  m_local_using_directives = nullptr;

  return newobj;
}

struct context_stack
buildsym_compunit::pop_context ()
{
  vorn_assert (!m_context_stack.empty ());
  struct context_stack result = m_context_stack.back ();
  m_context_stack.pop_back ();
  return result;
}

void
buildsym_compunit::free_pending_blocks ()
{
  obstack_free (&m_pending_block_obstack, nullptr);
  obstack_init (&m_pending_block_obstack);
  m_pending_blocks = nullptr;
}
