// Source lines and PCs: the compilation unit of a PC, the line of a PC and
// where its code ends, the PCs of a line, the end of a function's prologue
// and the location of its start; and symtabs by file name.

#include "vorn/defs.h"
#include "vorn/symtab.h"

#include <algorithm>

#include "vorn/addrmap.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/symfile.h"
#include "vorn/symtab-internal.h"
#include "vorn/vornarch.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/symbol-name-compare.h"

#include <fnmatch.h>

/* Whether MSYMBOL is a data symbol, which has no compilation unit.  */

static bool
msymbol_is_data (const bound_minimal_symbol &msymbol)
{
  return msymbol.minsym != nullptr && msymbol.minsym->data_p ();
}

/* The last units found by PC.  A stop asks about the same few PCs many
   times (its line, its block, its function, the call site it returns
   to), and stepping through a loop asks the same again at every stop;
   each search looks up a minimal symbol and walks every unit.  The
   entries hold while the symbols do: every change of objfiles, units,
   minimal symbols or offsets clears them.  */

struct pc_compunit_entry
{
  CORE_ADDR pc;
  struct obj_section *section;
  /* Null: the entry is empty.  */
  struct program_space *pspace;
  struct compunit_symtab *cust;
};

/* Searched whole, and refilled in turn: PCs a few bytes apart (a loop's
   and its caller's) must not take each other's place, as they would in
   a table indexed by their bits.  */
static pc_compunit_entry pc_compunit_cache[16];
static unsigned int pc_compunit_next;

void
clear_pc_compunit_cache ()
{
  for (pc_compunit_entry &entry : pc_compunit_cache)
    entry.pspace = nullptr;
}

static struct compunit_symtab *
find_pc_sect_compunit_symtab_1 (CORE_ADDR pc, struct obj_section *section);

struct compunit_symtab *
find_pc_sect_compunit_symtab (CORE_ADDR pc, struct obj_section *section)
{
  for (const pc_compunit_entry &entry : pc_compunit_cache)
    if (entry.pc == pc && entry.pspace == current_program_space
	&& entry.section == section)
      return entry.cust;

  struct compunit_symtab *cust
    = find_pc_sect_compunit_symtab_1 (pc, section);

  /* The search may have read units, which clears the cache: the entry is
     filled only now.  */
  pc_compunit_entry &entry
    = pc_compunit_cache[pc_compunit_next++ % ARRAY_SIZE (pc_compunit_cache)];
  entry.pc = pc;
  entry.section = section;
  entry.pspace = current_program_space;
  entry.cust = cust;
  return cust;
}

static struct compunit_symtab *
find_pc_sect_compunit_symtab_1 (CORE_ADDR pc, struct obj_section *section)
{
  struct compunit_symtab *best_cust = nullptr;
  CORE_ADDR best_cust_range = 0;

  bound_minimal_symbol msymbol = lookup_minimal_symbol_by_pc_section (pc,
								     section);
  if (msymbol_is_data (msymbol))
    return nullptr;

  for (objfile *obj_file : current_program_space->objfiles ())
    {
      for (compunit_symtab *cust : obj_file->compunits ())
	{
	  const struct blockvector *bv = cust->blockvector ();
	  if (bv == nullptr)
	    continue;
	  const struct block *global_block = bv->global_block ();
	  CORE_ADDR start = global_block->start ();
	  CORE_ADDR end = global_block->end ();
	  bool in_range_p = start <= pc && pc < end;
	  if (!in_range_p)
	    continue;

	  if (bv->map () != nullptr)
	    {
	      if (bv->map ()->find (pc) == nullptr)
		continue;
	      return cust;
	    }

	  CORE_ADDR range = end - start;
	  if (best_cust != nullptr && range >= best_cust_range)
	    /* The smallest enclosing unit wins; an equal one stays.  */
	    continue;

	  /* The functions of a reordered file are not in address order, so
	     its index knows better.  */
	  if ((obj_file->flags & OBJF_REORDERED) != 0)
	    {
	      struct compunit_symtab *result
		= obj_file->find_pc_sect_compunit_symtab (msymbol, pc,
							  section, 0);
	      if (result != nullptr)
		return result;
	    }

	  if (section != nullptr)
	    {
	      struct symbol *found_sym = nullptr;

	      for (int i = GLOBAL_BLOCK; i <= STATIC_BLOCK; i++)
		{
		  const struct block *b = bv->block (i);
		  struct block_iterator iter;
		  struct symbol *sym;

		  ALL_BLOCK_SYMBOLS (b, iter, sym)
		    {
		      fixup_symbol_section (sym, obj_file);
		      if (matching_obj_sections (sym->obj_section (obj_file),
						 section))
			{
			  found_sym = sym;
			  break;
			}
		    }
		  if (found_sym != nullptr)
		    break;
		}
	      if (found_sym == nullptr)
		continue;
	    }

	  best_cust = cust;
	  best_cust_range = range;
	}
    }

  if (best_cust != nullptr)
    return best_cust;

  /* Not found in the expanded units; ask the indexes, warning about units
     they name that were already expanded.  */
  for (objfile *objf : current_program_space->objfiles ())
    {
      struct compunit_symtab *result
	= objf->find_pc_sect_compunit_symtab (msymbol, pc, section, 1);
      if (result != nullptr)
	return result;
    }

  return nullptr;
}

struct compunit_symtab *
find_pc_compunit_symtab (CORE_ADDR pc)
{
  return find_pc_sect_compunit_symtab (pc, find_pc_mapped_section (pc));
}

void
expand_symtab_containing_pc (CORE_ADDR pc, struct obj_section *section)
{
  bound_minimal_symbol msymbol = lookup_minimal_symbol_by_pc_section (pc,
								     section);
  if (msymbol_is_data (msymbol))
    return;

  for (objfile *objfile : current_program_space->objfiles ())
    {
      struct compunit_symtab *cust
	= objfile->find_pc_sect_compunit_symtab (msymbol, pc, section, 0);
      if (cust != nullptr)
	return;
    }
}

bool
matching_obj_sections (struct obj_section *obj_first,
		       struct obj_section *obj_second)
{
  asection *first = obj_first ? obj_first->the_bfd_section : nullptr;
  asection *second = obj_second ? obj_second->the_bfd_section : nullptr;

  if (first == second)
    return true;

  if (first == nullptr || second == nullptr)
    return false;

  /* Otherwise they may be one section seen through a separate debug
     file: same size, same place relative to the file start, same
     name.  */
  if (first->owner == nullptr || second->owner == nullptr)
    return false;

  if (first->owner == second->owner)
    return false;

  if (bfd_section_size (first) != bfd_section_size (second))
    return false;

  if (bfd_section_vma (first) - bfd_get_start_address (first->owner)
      != bfd_section_vma (second) - bfd_get_start_address (second->owner))
    return false;

  if (bfd_section_name (first) == nullptr
      || bfd_section_name (second) == nullptr
      || strcmp (bfd_section_name (first), bfd_section_name (second)) != 0)
    return false;

  struct objfile *obj = nullptr;
  for (objfile *objfile : current_program_space->objfiles ())
    if (objfile->obfd.get () == first->owner)
      {
	obj = objfile;
	break;
      }
  vorn_assert (obj != nullptr);

  if (obj->separate_debug_objfile != nullptr
      && obj->separate_debug_objfile->obfd.get () == second->owner)
    return true;
  if (obj->separate_debug_objfile_backlink != nullptr
      && obj->separate_debug_objfile_backlink->obfd.get () == second->owner)
    return true;

  return false;
}

struct symtab_and_line
find_pc_sect_line (CORE_ADDR pc, struct obj_section *section, int notcurrent)
{
  struct compunit_symtab *cust;
  const linetable *l;
  int len;
  const linetable_entry *item;
  const struct blockvector *bv;

  /* The best entry so far, its file table, and where its line ends.  */
  const linetable_entry *best = nullptr;
  CORE_ADDR best_end = 0;
  struct symtab *best_symtab = nullptr;

  /* The earliest line-table start of another file after PC.  */
  const linetable_entry *alt = nullptr;

  /* A return address is after its call; the call's line is meant.  */
  if (notcurrent)
    pc -= 1;

  /* A PLT stub has no line; the function it calls may.  */
  bound_minimal_symbol msymbol = lookup_minimal_symbol_by_pc (pc);
  if (msymbol.minsym != nullptr)
    if (msymbol.minsym->type () == mst_solib_trampoline)
      {
	bound_minimal_symbol mfunsym
	  = lookup_minimal_symbol_text (msymbol.minsym->linkage_name (),
					nullptr);

	if (mfunsym.minsym != nullptr)
	  {
	    if (mfunsym.value_address () == msymbol.value_address ())
	      internal_error (_("Infinite recursion detected in "
				"find_pc_sect_line;please file a bug report"));

	    return find_pc_line (mfunsym.value_address (), 0);
	  }
      }

  symtab_and_line value;
  value.pspace = current_program_space;

  cust = find_pc_sect_compunit_symtab (pc, section);
  if (cust == nullptr)
    {
      /* The PC as passed, not as decremented.  */
      if (notcurrent)
	pc++;
      value.pc = pc;
      return value;
    }

  bv = cust->blockvector ();

  for (symtab *iter_s : cust->filetabs ())
    {
      l = iter_s->linetable ();
      if (l == nullptr)
	continue;
      len = l->nitems;
      if (len <= 0)
	continue;

      item = l->item;
      if (item->pc > pc && (alt == nullptr || item->pc < alt->pc))
	alt = item;

      auto pc_compare = [] (const CORE_ADDR &comp_pc,
			    const struct linetable_entry &lhs) -> bool
	{
	  return comp_pc < lhs.pc;
	};

      const linetable_entry *first = item;
      const linetable_entry *last = item + len;
      item = std::upper_bound (first, last, pc, pc_compare);
      const linetable_entry *prev = nullptr;
      if (item != first)
	prev = item - 1;

      if (prev != nullptr && prev->line
	  && (best == nullptr || prev->pc > best->pc))
	{
	  best = prev;
	  best_symtab = iter_s;

	  /* A non-statement entry defers to an earlier statement entry at
	     the same PC.  */
	  if (!best->is_stmt)
	    {
	      const linetable_entry *tmp = best;
	      while (tmp > first && (tmp - 1)->pc == tmp->pc
		     && (tmp - 1)->line != 0 && !tmp->is_stmt)
		--tmp;
	      if (tmp->is_stmt)
		best = tmp;
	    }

	  if (best_end <= best->pc)
	    best_end = 0;
	}

      if (best != nullptr && item != last && item->pc > best->pc
	  && (best_end == 0 || best_end > item->pc))
	best_end = item->pc;
    }

  if (best_symtab == nullptr || best->line == 0)
    {
      /* A gap between sequences.  */
      value.pc = pc;
    }
  else
    {
      value.is_stmt = best->is_stmt;
      value.symtab = best_symtab;
      value.line = best->line;
      value.pc = best->pc;
      if (best_end != 0 && (alt == nullptr || best_end < alt->pc))
	value.end = best_end;
      else if (alt != nullptr)
	value.end = alt->pc;
      else
	value.end = bv->global_block ()->end ();
    }
  value.section = section;
  return value;
}

struct symtab_and_line
find_pc_line (CORE_ADDR pc, int notcurrent)
{
  struct obj_section *section = find_pc_overlay (pc);

  if (!pc_in_unmapped_range (pc, section))
    return find_pc_sect_line (pc, section, notcurrent);

  /* An overlay's load address: look the line up where it runs.  */
  pc = overlay_mapped_address (pc, section);
  symtab_and_line sal = find_pc_sect_line (pc, section, notcurrent);
  sal.pc = overlay_unmapped_address (sal.pc, section);
  sal.end = overlay_unmapped_address (sal.end, section);
  return sal;
}

struct symtab *
find_pc_line_symtab (CORE_ADDR pc)
{
  return find_pc_line (pc, 0).symtab;
}

bool
find_pc_line_pc_range (CORE_ADDR pc, CORE_ADDR *startptr, CORE_ADDR *endptr)
{
  struct symtab_and_line sal = find_pc_line (pc, 0);
  *startptr = sal.pc;
  *endptr = sal.end;
  return sal.symtab != nullptr;
}

int
find_line_common (const linetable *l, int lineno, int *exact_match, int start)
{
  *exact_match = 0;

  if (lineno <= 0 || l == nullptr)
    return -1;

  int best_index = -1;
  int best = 0;
  int len = l->nitems;

  for (int i = start; i < len; i++)
    {
      const linetable_entry *item = &(l->item[i]);

      /* Only statements are places to stop at.  */
      if (!item->is_stmt)
	continue;

      if (item->line == lineno)
	{
	  *exact_match = 1;
	  return i;
	}

      if (item->line > lineno && (best == 0 || item->line < best))
	{
	  best = item->line;
	  best_index = i;
	}
    }

  return best_index;
}

struct symtab *
find_line_symtab (struct symtab *sym_tab, int line, int *index,
		  bool *exact_match)
{
  int exact = 0;
  int best_index;
  const struct linetable *best_linetable;
  struct symtab *best_symtab;

  best_linetable = sym_tab->linetable ();
  best_index = find_line_common (best_linetable, line, &exact, 0);
  best_symtab = sym_tab;
  if (best_index < 0 || !exact)
    {
      /* Another symtab of the same file may implement the line.  */
      int best;

      if (best_index >= 0)
	best = best_linetable->item[best_index].line;
      else
	best = 0;

      for (objfile *objfile : current_program_space->objfiles ())
	objfile->expand_symtabs_with_fullname (symtab_to_fullname (sym_tab));

      for (objfile *objfile : current_program_space->objfiles ())
	for (compunit_symtab *cu : objfile->compunits ())
	  for (symtab *s : cu->filetabs ())
	    {
	      const struct linetable *l;
	      int ind;

	      if (filename_cmp (sym_tab->filename, s->filename) != 0)
		continue;
	      if (filename_cmp (symtab_to_fullname (sym_tab),
				symtab_to_fullname (s)) != 0)
		continue;
	      l = s->linetable ();
	      ind = find_line_common (l, line, &exact, 0);
	      if (ind >= 0)
		{
		  if (exact)
		    {
		      best_index = ind;
		      best_linetable = l;
		      best_symtab = s;
		      goto done;
		    }
		  if (best == 0 || l->item[ind].line < best)
		    {
		      best = l->item[ind].line;
		      best_index = ind;
		      best_linetable = l;
		      best_symtab = s;
		    }
		}
	    }
    }
done:
  if (best_index < 0)
    return nullptr;

  if (index)
    *index = best_index;
  if (exact_match)
    *exact_match = (exact != 0);

  return best_symtab;
}

bool
find_line_pc (struct symtab *symtab, int line, CORE_ADDR *pc)
{
  const struct linetable *l;
  int ind;

  *pc = 0;
  if (symtab == nullptr)
    return false;

  symtab = find_line_symtab (symtab, line, &ind, nullptr);
  if (symtab != nullptr)
    {
      l = symtab->linetable ();
      *pc = l->item[ind].pc;
      return true;
    }
  else
    return false;
}

bool
find_line_pc_range (struct symtab_and_line sal, CORE_ADDR *startptr,
		    CORE_ADDR *endptr)
{
  CORE_ADDR startaddr;
  struct symtab_and_line found_sal;

  startaddr = sal.pc;
  if (startaddr == 0 && !find_line_pc (sal.symtab, sal.line, &startaddr))
    return false;

  found_sal = find_pc_sect_line (startaddr, sal.section, 0);
  *startptr = found_sal.pc;
  if (found_sal.line != sal.line)
    /* The line has no code of its own.  */
    *endptr = found_sal.pc;
  else
    *endptr = found_sal.end;
  return true;
}

std::vector<CORE_ADDR>
find_pcs_for_symtab_line (struct symtab *symtab, int line,
			  const linetable_entry **best_item)
{
  int start = 0;
  std::vector<CORE_ADDR> result;

  for (;;)
    {
      int was_exact;
      int idx;

      idx = find_line_common (symtab->linetable (), line, &was_exact, start);
      if (idx < 0)
	break;

      if (!was_exact)
	{
	  const linetable_entry *item = &symtab->linetable ()->item[idx];

	  if (*best_item == nullptr
	      || (item->line < (*best_item)->line && item->is_stmt))
	    *best_item = item;

	  break;
	}

      result.push_back (symtab->linetable ()->item[idx].pc);
      start = idx + 1;
    }

  return result;
}

/* Prologues and function starts.  */

/* Whether SYMTAB holds assembler code.  */

static bool
symtab_is_asm (const struct symtab *symtab)
{
  return symtab != nullptr && symtab->language () == language_asm;
}

CORE_ADDR
skip_prologue_using_sal (struct vornarch *vornarch, CORE_ADDR func_addr)
{
  struct symtab_and_line prologue_sal;
  CORE_ADDR start_pc;
  CORE_ADDR end_pc;
  const struct block *bl;

  /* The function's range.  */
  find_pc_partial_function (func_addr, nullptr, &start_pc, &end_pc);
  start_pc += vornarch_deprecated_function_start_offset (vornarch);

  prologue_sal = find_pc_line (start_pc, 0);
  if (prologue_sal.line != 0)
    {
      /* Two line entries at the function's first address: the second
	 starts the body.  */
      if (!symtab_is_asm (prologue_sal.symtab))
	{
	  const linetable *linetable = prologue_sal.symtab->linetable ();
	  int idx = 0;

	  /* The first entry at the PC of the line.  */
	  while (idx + 1 < linetable->nitems
		 && (linetable->item[idx].pc != prologue_sal.pc
		     || linetable->item[idx].line == 0))
	    idx++;

	  if (idx + 1 < linetable->nitems
	      && linetable->item[idx+1].line != 0
	      && linetable->item[idx+1].pc == start_pc)
	    return start_pc;
	}

      /* One line covering the whole function says nothing.  */
      if (prologue_sal.end >= end_pc)
	return 0;

      while (prologue_sal.end < end_pc)
	{
	  struct symtab_and_line sal;

	  sal = find_pc_line (prologue_sal.end, 0);
	  /* An earlier line than the prologue's is code the optimiser moved
	     into the prologue; any other line starts the body.  */
	  if (sal.line == 0 || sal.line >= prologue_sal.line
	      || sal.symtab != prologue_sal.symtab)
	    break;

	  /* Inlined code says nothing about this function's lines.  */
	  bl = block_for_pc (prologue_sal.end);
	  bool inlined = false;
	  while (bl != nullptr)
	    {
	      if (block_inlined_p (bl))
		{
		  inlined = true;
		  break;
		}
	      if (bl->function () != nullptr)
		break;
	      bl = bl->superblock ();
	    }
	  if (inlined)
	    break;

	  prologue_sal = sal;
	}
    }

  if (prologue_sal.end < end_pc)
    return prologue_sal.end;
  else
    return prologue_sal.pc;
}

/* The PC after the prologue of the function at START_PC from the line
   table's prologue-end markers, or nullopt.  */

static std::optional<CORE_ADDR>
skip_prologue_using_linetable (CORE_ADDR func_addr)
{
  CORE_ADDR start_pc, end_pc;

  if (!find_pc_partial_function (func_addr, nullptr, &start_pc, &end_pc))
    return {};

  const struct symtab_and_line prologue_sal = find_pc_line (start_pc, 0);
  if (prologue_sal.symtab != nullptr
      && !symtab_is_asm (prologue_sal.symtab))
    {
      const linetable *linetable = prologue_sal.symtab->linetable ();
      if (linetable == nullptr || linetable->nitems == 0)
	return {};

      auto it = std::lower_bound
	(linetable->item, linetable->item + linetable->nitems, start_pc,
	 [] (const linetable_entry &lte, CORE_ADDR pc) -> bool
	 {
	   return lte.pc < pc;
	 });

      for (;
	   it < linetable->item + linetable->nitems && it->pc < end_pc;
	   it++)
	if (it->prologue_end)
	  return {it->pc};
    }

  return {};
}

static CORE_ADDR skip_prologue_using_lineinfo (CORE_ADDR func_addr,
					       struct symtab *symtab);

void
skip_prologue_sal (struct symtab_and_line *sal)
{
  struct symtab_and_line start_sal;
  CORE_ADDR pc, saved_pc;
  struct obj_section *section;
  const char *name;
  struct objfile *objfile;
  struct vornarch *vornarch;
  const struct block *b, *function_block;
  int force_skip, skip;

  /* An explicit address, or an explicit line of assembler code, is taken
     as given.  */
  if (sal->explicit_pc)
    return;
  if (sal->symtab != nullptr && sal->explicit_line
      && symtab_is_asm (sal->symtab))
    return;

  /* The location's program space is current meanwhile; without
     processes it has no thread to select.  */
  scoped_restore_tmpl<program_space *> restore_pspace
    = make_scoped_restore (&current_program_space,
			   (sal->pspace != nullptr ? sal->pspace
			    : current_program_space));

  symbol *sym = find_pc_sect_function (sal->pc, sal->section);
  if (sym != nullptr)
    {
      fixup_symbol_section (sym, nullptr);

      objfile = sym->objfile ();
      pc = sym->value_block ()->entry_pc ();
      section = sym->obj_section (objfile);
      name = sym->linkage_name ();
    }
  else
    {
      bound_minimal_symbol msymbol
	= lookup_minimal_symbol_by_pc_section (sal->pc, sal->section);

      if (msymbol.minsym == nullptr)
	return;

      objfile = msymbol.objfile;
      pc = msymbol.value_address ();
      section = msymbol.obj_section ();
      name = msymbol.minsym->linkage_name ();
    }

  vornarch = objfile->arch ();

  /* With trustworthy locations everywhere, the first instruction will
     do; otherwise the prologue must be passed.  */
  skip = 1;
  force_skip = 1;

  if (sym != nullptr
      && sym->symtab ()->compunit ()->locations_valid ())
    force_skip = 0;

  saved_pc = pc;
  do
    {
      pc = saved_pc;

      /* The compiler's own marker of the prologue's end.  */
      if (!ignore_prologue_end_flag && skip)
	{
	  std::optional<CORE_ADDR> linetable_pc
	    = skip_prologue_using_linetable (pc);
	  if (linetable_pc)
	    {
	      pc = *linetable_pc;
	      start_sal = find_pc_sect_line (pc, section, 0);
	      force_skip = 1;
	      continue;
	    }
	}

      /* An overlay that is not mapped is analysed at its load address.  */
      if (section_is_overlay (section) && !section_is_mapped (section))
	pc = overlay_unmapped_address (pc, section);

      pc += vornarch_deprecated_function_start_offset (vornarch);
      if (vornarch_skip_entrypoint_p (vornarch))
	pc = vornarch_skip_entrypoint (vornarch, pc);
      if (skip)
	pc = vornarch_skip_prologue_noexcept (vornarch, pc);

      pc = overlay_mapped_address (pc, section);

      start_sal = find_pc_sect_line (pc, section, 0);

      /* In the middle of a line that continues inside the function: the
	 next line starts the body.  */
      if (skip && start_sal.pc != pc
	  && (sym != nullptr
	      ? (sym->value_block ()->entry_pc () <= start_sal.end
		 && start_sal.end < sym->value_block()->end ())
	      : (lookup_minimal_symbol_by_pc_section (start_sal.end, section).minsym
		 == lookup_minimal_symbol_by_pc_section (pc, section).minsym)))
	{
	  pc = start_sal.end;
	  start_sal = find_pc_sect_line (pc, section, 0);
	}

      /* The architecture knows how main starts.  */
      if (vornarch_skip_main_prologue_p (vornarch)
	  && name != nullptr && strcmp_iw (name, "main") == 0)
	{
	  pc = vornarch_skip_main_prologue (vornarch, pc);
	  start_sal = find_pc_sect_line (pc, section, 0);
	  force_skip = 1;
	}
    }
  while (!force_skip && skip--);

  /* Without a line at the computed PC, the first line of the function's
     symtab inside its range.  */
  if (!force_skip && sym != nullptr && start_sal.symtab == nullptr)
    {
      pc = skip_prologue_using_lineinfo (pc, sym->symtab ());
      start_sal = find_pc_sect_line (pc, section, 0);
    }

  /* An address the user gave past the prologue stays.  */
  if (sal->pc > pc)
    return;

  sal->pc = pc;
  sal->section = section;
  sal->symtab = start_sal.symtab;
  sal->line = start_sal.line;
  sal->end = start_sal.end;

  /* A body that starts with inlined code reports the call site.  */
  b = block_for_pc_sect (sal->pc, sal->section);
  function_block = nullptr;
  while (b != nullptr)
    {
      if (b->function () != nullptr && block_inlined_p (b))
	function_block = b;
      else if (b->function () != nullptr)
	break;
      b = b->superblock ();
    }
  if (function_block != nullptr
      && function_block->function ()->line () != 0)
    {
      sal->line = function_block->function ()->line ();
      sal->symtab = function_block->function ()->symtab ();
    }
}

/* The first line-table PC of SYMTAB with a positive line inside the
   function containing FUNC_ADDR, or FUNC_ADDR.  */

static CORE_ADDR
skip_prologue_using_lineinfo (CORE_ADDR func_addr, struct symtab *symtab)
{
  CORE_ADDR func_start, func_end;
  const struct linetable *l;
  int i;

  l = symtab->linetable ();
  if (l == nullptr)
    return func_addr;

  if (!find_pc_partial_function (func_addr, nullptr, &func_start, &func_end))
    return func_addr;

  for (i = 0; i < l->nitems; i++)
    {
      const linetable_entry *item = &(l->item[i]);

      if (item->line > 0 && func_start <= item->pc && item->pc < func_end)
	return item->pc;
    }

  return func_addr;
}

/* The location of FUNC_ADDR, past the prologue when FUNFIRSTLINE.  */

static symtab_and_line
find_function_start_sal_1 (CORE_ADDR func_addr, obj_section *section,
			   bool funfirstline)
{
  symtab_and_line sal = find_pc_sect_line (func_addr, section, 0);

  if (funfirstline && sal.symtab != nullptr
      && (sal.symtab->compunit ()->locations_valid ()
	  || symtab_is_asm (sal.symtab)))
    {
      struct vornarch *vornarch = sal.symtab->compunit ()->objfile ()->arch ();

      sal.pc = func_addr;
      if (vornarch_skip_entrypoint_p (vornarch))
	sal.pc = vornarch_skip_entrypoint (vornarch, sal.pc);
      return sal;
    }

  /* The line began before the function: only the address is known.  */
  if (sal.pc < func_addr)
    {
      sal = {};
      sal.pspace = current_program_space;
      sal.pc = func_addr;
      sal.section = section;
    }

  if (funfirstline)
    skip_prologue_sal (&sal);

  return sal;
}

symtab_and_line
find_function_start_sal (CORE_ADDR func_addr, obj_section *section,
			 bool funfirstline)
{
  symtab_and_line sal
    = find_function_start_sal_1 (func_addr, section, funfirstline);

  sal.symbol = find_pc_sect_containing_function (sal.pc, sal.section);
  return sal;
}

symtab_and_line
find_function_start_sal (symbol *sym, bool funfirstline)
{
  fixup_symbol_section (sym, nullptr);
  symtab_and_line sal
    = find_function_start_sal_1 (sym->value_block ()->entry_pc (),
				 sym->obj_section (sym->objfile ()),
				 funfirstline);
  sal.symbol = sym;
  return sal;
}

/* Symtabs by file name.  */

bool
compare_filenames_for_search (const char *filename, const char *search_name)
{
  size_t len = strlen (filename);
  size_t search_len = strlen (search_name);

  if (len < search_len)
    return false;

  /* The tail of FILENAME must be SEARCH_NAME.  */
  if (filename_cmp (filename + len - search_len, search_name) != 0)
    return false;

  /* It must start at a directory separator, unless SEARCH_NAME is
     absolute (then it must be all of FILENAME).  */
  return (len == search_len
	  || (!IS_ABSOLUTE_PATH (search_name)
	      && IS_DIR_SEPARATOR (filename[len - search_len - 1])));
}

bool
compare_glob_filenames_for_search (const char *filename,
				   const char *search_name)
{
  int file_path_elements = count_path_elements (filename);
  int search_path_elements = count_path_elements (search_name);

  if (search_path_elements > file_path_elements)
    return false;

  if (IS_ABSOLUTE_PATH (search_name))
    {
      return (search_path_elements == file_path_elements
	      && vorn_filename_fnmatch (search_name, filename,
					FNM_FILE_NAME | FNM_NOESCAPE) == 0);
    }

  {
    const char *file_to_compare
      = strip_leading_path_elements (filename,
				     file_path_elements - search_path_elements);

    return vorn_filename_fnmatch (search_name, file_to_compare,
				  FNM_FILE_NAME | FNM_NOESCAPE) == 0;
  }
}

bool
file_matches (const char *file, const std::vector<const char *> &filenames,
	      bool basenames)
{
  if (filenames.empty ())
    return true;

  for (const char *name : filenames)
    {
      name = (basenames ? lbasename (name) : name);
      if (compare_filenames_for_search (file, name))
	return true;
    }

  return false;
}

bool
iterate_over_some_symtabs (const char *name, const char *real_path,
			   struct compunit_symtab *first,
			   struct compunit_symtab *after_last,
			   vorn::function_view<bool (symtab *)> callback)
{
  const char *base_name = lbasename (name);

  for (compunit_symtab *cust = first; cust != nullptr && cust != after_last;
       cust = cust->next)
    {
      for (symtab *s : cust->filetabs ())
	{
	  if (compare_filenames_for_search (s->filename, name))
	    {
	      if (callback (s))
		return true;
	      continue;
	    }

	  /* Without canonicalisation two names of one file share their
	     base name, which saves computing most full names.  */
	  if (!basenames_may_differ
	      && filename_cmp (base_name, lbasename (s->filename)) != 0)
	    continue;

	  if (compare_filenames_for_search (symtab_to_fullname (s), name))
	    {
	      if (callback (s))
		return true;
	      continue;
	    }

	  if (real_path != nullptr)
	    {
	      const char *fullname = symtab_to_fullname (s);

	      vorn_assert (IS_ABSOLUTE_PATH (real_path));
	      vorn_assert (IS_ABSOLUTE_PATH (name));
	      vorn::unique_xmalloc_ptr<char> fullname_real_path
		= vorn_realpath (fullname);
	      fullname = fullname_real_path.get ();
	      if (filename_cmp (real_path, fullname) == 0)
		{
		  if (callback (s))
		    return true;
		  continue;
		}
	    }
	}
    }

  return false;
}

void
iterate_over_symtabs (const char *name,
		      vorn::function_view<bool (symtab *)> callback)
{
  vorn::unique_xmalloc_ptr<char> real_path;

  if (IS_ABSOLUTE_PATH (name))
    {
      real_path = vorn_realpath (name);
      vorn_assert (IS_ABSOLUTE_PATH (real_path.get ()));
    }

  const char *real = real_path.get ();

  for (objfile *objfile : current_program_space->objfiles ())
    if (iterate_over_some_symtabs (name, real, objfile->compunit_symtabs,
				   nullptr, callback))
      return;

  /* The units that only an index knows are expanded as they match.  */
  for (objfile *objfile : current_program_space->objfiles ())
    if (objfile->map_symtabs_matching_filename (name, real, callback))
      return;
}

struct symtab *
lookup_symtab (const char *name)
{
  struct symtab *result = nullptr;

  iterate_over_symtabs (name, [&] (symtab *symtab)
    {
      result = symtab;
      return true;
    });

  return result;
}
