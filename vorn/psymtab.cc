// Partial symbol tables: building them (interned symbols, sorted
// globals), expanding them, the index over them, and the maintenance
// commands that show and check them.

#include "vorn/defs.h"
#include "vorn/psymtab.h"

#include <algorithm>
#include <readline/tilde.h>

#include "vorn/block.h"
#include "vorn/buildargv.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/parse.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/filenames.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/symbol-name-compare.h"

extern "C" const char *xre_comp (const char *);
extern "C" int xre_exec (const char *);

/* The storage.  */

psymtab_storage::~psymtab_storage ()
{
  partial_symtab *iter = psymtabs;
  while (iter != nullptr)
    {
      partial_symtab *next = iter->next;
      delete iter;
      iter = next;
    }
}

void
psymtab_storage::install_psymtab (partial_symtab *pst)
{
  pst->next = psymtabs;
  psymtabs = pst;
}

void
psymtab_storage::discard_psymtab (struct partial_symtab *pst)
{
  struct partial_symtab **prev_pst;

  prev_pst = &psymtabs;
  while ((*prev_pst) != pst)
    {
      vorn_assert (*prev_pst != nullptr);
      prev_pst = &((*prev_pst)->next);
    }
  (*prev_pst) = pst->next;
  delete pst;
}

/* Interning: the value, language, domain and class, and the name pointer
   (names are shared, so the pointer stands for the text).  */

unsigned long
psymbol_bcache::hash (const void *addr, int length)
{
  unsigned long h = 0;
  struct partial_symbol *psymbol = (struct partial_symbol *) addr;
  unsigned int lang = psymbol->ginfo.language ();
  unsigned int domain = psymbol->domain;
  unsigned int theclass = psymbol->aclass;

  h = iterative_hash (&psymbol->ginfo.m_value, sizeof (psymbol->ginfo.m_value),
		      h);
  h = iterative_hash (&lang, sizeof (unsigned int), h);
  h = iterative_hash (&domain, sizeof (unsigned int), h);
  h = iterative_hash (&theclass, sizeof (unsigned int), h);
  /* The name's address, not its text.  */
  h = iterative_hash (&psymbol->ginfo.m_name, sizeof (psymbol->ginfo.m_name),
		      h);

  return h;
}

int
psymbol_bcache::compare (const void *addr1, const void *addr2, int length)
{
  struct partial_symbol *sym1 = (struct partial_symbol *) addr1;
  struct partial_symbol *sym2 = (struct partial_symbol *) addr2;

  return (memcmp (&sym1->ginfo.m_value, &sym2->ginfo.m_value,
		  sizeof (sym1->ginfo.m_value)) == 0
	  && sym1->ginfo.language () == sym2->ginfo.language ()
	  && sym1->domain == sym2->domain
	  && sym1->aclass == sym2->aclass
	  /* The names are shared: their addresses compare.  */
	  && sym1->ginfo.linkage_name () == sym2->ginfo.linkage_name ());
}

/* Partial symbols and psymtabs.  */

CORE_ADDR
partial_symbol::address (const struct objfile *objfile) const
{
  CORE_ADDR addr = unrelocated_address ();
  int idx = ginfo.section_index ();
  if (idx >= 0 && (size_t) idx < objfile->section_offsets.size ())
    addr += objfile->section_offsets[idx];
  return addr;
}

partial_symtab::partial_symtab (const char *filename_,
				psymtab_storage *partial_symtabs,
				objfile_per_bfd_storage *objfile_per_bfd)
  : searched_flag (PST_NOT_SEARCHED),
    text_low_valid (0),
    text_high_valid (0)
{
  partial_symtabs->install_psymtab (this);

  filename = objfile_per_bfd->intern (filename_);

  if (symtab_create_debug >= 1)
    {
      /* The objfile is named once per run of psymtabs of one file.  */
      static std::string last_bfd_name;
      const char *this_bfd_name
	= bfd_get_filename (objfile_per_bfd->get_bfd ());

      if (last_bfd_name.empty () || last_bfd_name != this_bfd_name)
	{
	  last_bfd_name = this_bfd_name;

	  symtab_create_debug_printf ("creating one or more psymtabs for %s",
				      this_bfd_name);
	}

      symtab_create_debug_printf ("created psymtab %s for module %s",
				  host_address_to_string (this), filename);
    }
}

partial_symtab::partial_symtab (const char *filename,
				psymtab_storage *partial_symtabs,
				objfile_per_bfd_storage *objfile_per_bfd,
				CORE_ADDR textlow)
  : partial_symtab (filename, partial_symtabs, objfile_per_bfd)
{
  set_text_low (textlow);
  set_text_high (raw_text_low ());
}

CORE_ADDR
partial_symtab::text_low (struct objfile *objfile) const
{
  return m_text_low + objfile->text_section_offset ();
}

CORE_ADDR
partial_symtab::text_high (struct objfile *objfile) const
{
  return m_text_high + objfile->text_section_offset ();
}

void
partial_symtab::add_psymbol (const partial_symbol &psymbol,
			     psymbol_placement where,
			     psymtab_storage *partial_symtabs,
			     struct objfile *objfile)
{
  bool added;

  partial_symbol *psym
    = ((struct partial_symbol *)
       partial_symtabs->psymbol_cache.insert
	 (&psymbol, sizeof (struct partial_symbol), &added));

  /* A global seen before is not repeated.  */
  if (where == psymbol_placement::GLOBAL && !added)
    return;

  std::vector<partial_symbol *> &list
    = (where == psymbol_placement::STATIC
       ? static_psymbols
       : global_psymbols);
  list.push_back (psym);
}

void
partial_symtab::add_psymbol (std::string_view name, bool copy_name,
			     domain_enum domain,
			     enum address_class theclass,
			     short section,
			     psymbol_placement where,
			     CORE_ADDR coreaddr,
			     enum language language,
			     psymtab_storage *partial_symtabs,
			     struct objfile *objfile)
{
  struct partial_symbol psymbol;
  memset ((void *) &psymbol, 0, sizeof (psymbol));

  psymbol.set_unrelocated_address (coreaddr);
  psymbol.ginfo.set_section_index (section);
  psymbol.domain = domain;
  psymbol.aclass = theclass;
  psymbol.ginfo.set_language (language, partial_symtabs->obstack ());
  psymbol.ginfo.compute_and_set_names (name, copy_name, objfile->per_bfd);

  add_psymbol (psymbol, where, partial_symtabs, objfile);
}

void
partial_symtab::end ()
{
  global_psymbols.shrink_to_fit ();
  static_psymbols.shrink_to_fit ();

  /* Sorted for the binary searches of the look-ups.  */
  std::sort (global_psymbols.begin (),
	     global_psymbols.end (),
	     [] (partial_symbol *s1, partial_symbol *s2)
	     {
	       return strcmp_iw_ordered (s1->ginfo.search_name (),
					 s2->ginfo.search_name ()) < 0;
	     });
}

void
partial_symtab::expand_dependencies (struct objfile *objfile)
{
  for (int i = 0; i < number_of_dependencies; ++i)
    {
      if (!dependencies[i]->readin_p (objfile)
	  && dependencies[i]->user == nullptr)
	{
	  if (info_verbose)
	    {
	      vorn_puts (" ");
	      vorn_stdout->wrap_here (0);
	      vorn_puts ("and ");
	      vorn_stdout->wrap_here (0);
	      vorn_printf ("%s...", dependencies[i]->filename);
	      vorn_flush (vorn_stdout);
	    }
	  dependencies[i]->expand_psymtab (objfile);
	}
    }
}

/* Expand PST (through a user when it is shared) and return its unit.  */

static struct compunit_symtab *
psymtab_to_symtab (struct objfile *objfile, struct partial_symtab *pst)
{
  /* A shared psymtab is expanded through a psymtab that includes it.  */
  while (pst->user != nullptr)
    pst = pst->user;

  struct compunit_symtab *cust = pst->get_compunit_symtab (objfile);
  if (cust != nullptr)
    return cust;

  if (!pst->readin_p (objfile))
    {
      scoped_restore decrementer = increment_reading_symtab ();

      if (info_verbose)
	{
	  vorn_printf (_("Reading in symbols for %s...\n"), pst->filename);
	  vorn_flush (vorn_stdout);
	}

      pst->read_symtab (objfile);
    }

  return pst->get_compunit_symtab (objfile);
}

const char *
psymtab_to_fullname (struct partial_symtab *ps)
{
  vorn_assert (!ps->anonymous);

  if (ps->fullname == nullptr)
    {
      /* No source search is done here: the name joined to its
	 directory.  */
      std::string fullname;
      if (IS_ABSOLUTE_PATH (ps->filename) || ps->dirname == nullptr)
	fullname = ps->filename;
      else
	fullname = path_join (ps->dirname, ps->filename);
      ps->fullname = xstrdup (fullname.c_str ());
    }

  return ps->fullname;
}

/* The index.  */

struct partial_symtab *
psymbol_functions::partial_symbols (struct objfile *objfile)
{
  vorn_assert ((objfile->flags & OBJF_PSYMTABS_READ) != 0);
  return m_partial_symtabs->psymtabs;
}

bool
psymbol_functions::has_symbols (struct objfile *objfile)
{
  return m_partial_symtabs->psymtabs != nullptr;
}

bool
psymbol_functions::has_unexpanded_symtabs (struct objfile *objfile)
{
  for (partial_symtab *psymtab = partial_symbols (objfile);
       psymtab != nullptr; psymtab = psymtab->next)
    if (!psymtab->readin_p (objfile))
      return true;
  return false;
}

/* Whether PSYM of OBJFILE lies in SECTION.  */

static bool
psym_in_section (struct objfile *objfile, partial_symbol *psym,
		 struct obj_section *section)
{
  return (section == nullptr
	  || matching_obj_sections (psym->obj_section (objfile), section));
}

/* Of the psymtabs from PST on that hold PC, the one whose function
   starting before PC starts last; the first candidate wins ties.  */

static struct partial_symtab *
find_pc_sect_psymtab_closer (struct objfile *objfile,
			     CORE_ADDR pc, struct obj_section *section,
			     struct partial_symtab *pst,
			     bound_minimal_symbol msymbol)
{
  struct partial_symtab *tpst;
  struct partial_symtab *best_pst = pst;
  CORE_ADDR best_addr = pst->text_low (objfile);

  for (tpst = pst; tpst != nullptr; tpst = tpst->next)
    {
      if (pc >= tpst->text_low (objfile) && pc < tpst->text_high (objfile))
	{
	  struct partial_symbol *p;
	  CORE_ADDR this_addr;

	  /* The best function of this psymtab for PC.  */
	  p = nullptr;
	  CORE_ADDR best_so_far = (tpst->text_low (objfile) != 0
				   ? tpst->text_low (objfile) - 1 : 0);
	  for (const auto &list : { &tpst->global_psymbols,
				    &tpst->static_psymbols })
	    for (partial_symbol *sym : *list)
	      {
		if (sym->domain == VAR_DOMAIN
		    && sym->aclass == LOC_BLOCK
		    && pc >= sym->address (objfile)
		    && (sym->address (objfile) > best_so_far
			|| (tpst->text_low (objfile) == 0
			    && best_so_far == 0
			    && sym->address (objfile) == 0))
		    && psym_in_section (objfile, sym, section))
		  {
		    best_so_far = sym->address (objfile);
		    p = sym;
		  }
	      }

	  /* The function of the minimal symbol is the answer.  */
	  if (p != nullptr
	      && msymbol.minsym != nullptr
	      && p->address (objfile) == msymbol.value_address ())
	    return tpst;

	  this_addr = p != nullptr ? p->address (objfile)
				   : tpst->text_low (objfile);

	  if (this_addr > best_addr)
	    {
	      best_addr = this_addr;
	      best_pst = tpst;
	    }
	}
    }
  return best_pst;
}

struct partial_symtab *
psymbol_functions::find_pc_sect_psymtab (struct objfile *objfile,
					 CORE_ADDR pc,
					 struct obj_section *section,
					 bound_minimal_symbol msymbol)
{
  for (partial_symtab *pst = partial_symbols (objfile);
       pst != nullptr; pst = pst->next)
    if (pc >= pst->text_low (objfile) && pc < pst->text_high (objfile))
      {
	/* Functions of a reordered file are in no order: look closer.  */
	if ((objfile->flags & OBJF_REORDERED) == 0 && section == nullptr)
	  return pst;
	if (msymbol.minsym == nullptr)
	  return pst;

	return find_pc_sect_psymtab_closer (objfile, pc, section, pst,
					    msymbol);
      }

  return nullptr;
}

struct compunit_symtab *
psymbol_functions::find_pc_sect_compunit_symtab
  (struct objfile *objfile, bound_minimal_symbol msymbol, CORE_ADDR pc,
   struct obj_section *section, int warn_if_readin)
{
  struct partial_symtab *ps = find_pc_sect_psymtab (objfile, pc, section,
						    msymbol);
  if (ps != nullptr)
    {
      if (warn_if_readin && ps->readin_p (objfile))
	warning (_("(Internal error: pc %s in read in psymtab, but not in "
		   "symtab.)\n"),
		 paddress (objfile->arch (), pc));

      return psymtab_to_symtab (objfile, ps);
    }
  return nullptr;
}

/* Binary search of the sorted globals of PST for the first one not
   below NAME by COMPARE.  */

template<typename Compare>
static std::vector<partial_symbol *>::const_iterator
psymbol_lower_bound (const std::vector<partial_symbol *> &globals,
		     Compare compare)
{
  auto bottom = globals.begin ();
  auto top = globals.end () - 1;
  while (top > bottom)
    {
      auto center = bottom + (top - bottom) / 2;
      vorn_assert (center < top);
      if (compare (*center) >= 0)
	top = center;
      else
	bottom = center + 1;
    }
  vorn_assert (top == bottom);
  return top;
}

enum language
psymbol_functions::lookup_global_symbol_language (struct objfile *objfile,
						  const char *name,
						  domain_enum domain,
						  bool *symbol_found_p)
{
  *symbol_found_p = false;
  if (objfile->sf == nullptr)
    return language_unknown;

  lookup_name_info lookup_name (name, symbol_name_match_type::FULL);

  for (partial_symtab *ps = partial_symbols (objfile);
       ps != nullptr; ps = ps->next)
    {
      if (ps->readin_p (objfile) || ps->global_psymbols.empty ())
	continue;

      const std::vector<partial_symbol *> &globals = ps->global_psymbols;
      auto top = psymbol_lower_bound
	(globals, [&] (partial_symbol *p)
	 {
	   return strcmp_iw_ordered (p->ginfo.search_name (),
				     lookup_name.c_str ());
	 });

      /* Back to the first symbol of the run that matches.  */
      while (top > globals.begin ()
	     && symbol_matches_search_name (&(*(top - 1))->ginfo,
					    lookup_name))
	top--;

      for (; top != globals.end ()
	     && symbol_matches_search_name (&(*top)->ginfo, lookup_name);
	   ++top)
	if (symbol_matches_domain ((*top)->ginfo.language (),
				   (*top)->domain, domain))
	  {
	    *symbol_found_p = true;
	    return (*top)->ginfo.language ();
	  }
    }

  return language_unknown;
}

struct symtab *
psymbol_functions::find_last_source_symtab (struct objfile *ofp)
{
  struct partial_symtab *cs_pst = nullptr;

  for (partial_symtab *ps = partial_symbols (ofp); ps != nullptr;
       ps = ps->next)
    {
      const char *name = ps->filename;
      int len = strlen (name);

      if (!(len > 2 && (strcmp (&name[len - 2], ".h") == 0
			|| strcmp (name, "<<C++-namespaces>>") == 0)))
	cs_pst = ps;
    }

  if (cs_pst != nullptr)
    {
      if (cs_pst->readin_p (ofp))
	internal_error (_("select_source_symtab: "
			  "readin pst found and no symtabs."));
      else
	{
	  struct compunit_symtab *cust = psymtab_to_symtab (ofp, cs_pst);

	  if (cust == nullptr)
	    return nullptr;
	  return cust->primary_filetab ();
	}
    }
  return nullptr;
}

void
psymbol_functions::forget_cached_source_info (struct objfile *objfile)
{
  for (partial_symtab *pst = partial_symbols (objfile); pst != nullptr;
       pst = pst->next)
    {
      xfree (pst->fullname);
      pst->fullname = nullptr;
    }
}

int
psymbol_functions::count_psyms ()
{
  int count = 0;
  for (partial_symtab *pst = m_partial_symtabs->psymtabs; pst != nullptr;
       pst = pst->next)
    count += pst->global_psymbols.size () + pst->static_psymbols.size ();
  return count;
}

void
psymbol_functions::print_stats (struct objfile *objfile, bool print_bcache)
{
  int i;

  if (!print_bcache)
    {
      int n_psyms = count_psyms ();
      if (n_psyms > 0)
	vorn_printf (_("  Number of \"partial\" symbols read: %d\n"),
		     n_psyms);

      i = 0;
      for (partial_symtab *ps = partial_symbols (objfile); ps != nullptr;
	   ps = ps->next)
	if (!ps->readin_p (objfile))
	  i++;
      vorn_printf (_("  Number of psym tables (not yet expanded): %d\n"),
		   i);
      vorn_printf (_("  Total memory used for psymbol cache: %d\n"),
		   m_partial_symtabs->psymbol_cache.memory_used ());
    }
  else
    {
      vorn_printf (_("Psymbol byte cache statistics:\n"));
      m_partial_symtabs->psymbol_cache.print_statistics
	("partial symbol cache");
    }
}

void
psymbol_functions::dump (struct objfile *objfile)
{
  struct partial_symtab *psymtab;

  if (m_partial_symtabs->psymtabs != nullptr)
    {
      vorn_printf ("Psymtabs:\n");
      for (psymtab = m_partial_symtabs->psymtabs;
	   psymtab != nullptr;
	   psymtab = psymtab->next)
	vorn_printf ("%s at %s\n", psymtab->filename,
		     host_address_to_string (psymtab));
      vorn_printf ("\n\n");
    }
}

void
psymbol_functions::expand_all_symtabs (struct objfile *objfile)
{
  for (partial_symtab *psymtab = partial_symbols (objfile);
       psymtab != nullptr; psymtab = psymtab->next)
    psymtab_to_symtab (objfile, psymtab);
}

/* Whether a symbol of class ACLASS in domain DOMAIN is what a search of
   KIND looks for.  */

static bool
search_domain_accepts (enum search_domain kind, domain_enum domain,
		       enum address_class aclass)
{
  switch (kind)
    {
    case VARIABLES_DOMAIN:
      return aclass != LOC_TYPEDEF && aclass != LOC_BLOCK;
    case FUNCTIONS_DOMAIN:
      return aclass == LOC_BLOCK;
    case TYPES_DOMAIN:
      return aclass == LOC_TYPEDEF;
    case MODULES_DOMAIN:
      return domain == MODULE_DOMAIN;
    case ALL_DOMAIN:
      return true;
    }
  return false;
}

/* Whether PSYM of LIST matches a lookup of LOOKUP_NAME in DOMAIN, by its
   language's matcher.  */

static bool
psymbol_name_matches (partial_symbol *psym,
		      const lookup_name_info &lookup_name)
{
  const language_defn *lang = language_def (psym->ginfo.language ());
  symbol_name_matcher_ftype *name_match
    = lang->get_symbol_name_matcher (lookup_name);
  return name_match (psym->ginfo.search_name (), lookup_name, nullptr);
}

void
psymbol_functions::expand_matching_symbols
  (struct objfile *objfile,
   const lookup_name_info &name, domain_enum domain,
   int global,
   symbol_compare_ftype *ordered_compare)
{
  for (partial_symtab *ps = partial_symbols (objfile); ps != nullptr;
       ps = ps->next)
    {
      QUIT;
      if (ps->readin_p (objfile))
	continue;

      const std::vector<partial_symbol *> &list
	= global ? ps->global_psymbols : ps->static_psymbols;
      if (list.empty ())
	continue;

      bool found = false;
      if (global && ordered_compare != nullptr)
	{
	  auto iter = psymbol_lower_bound
	    (list, [&] (partial_symbol *p)
	     {
	       return ordered_compare
		 (p->ginfo.search_name (),
		  name.language_lookup_name (p->ginfo.language ()));
	     });
	  for (; iter != list.end () && psymbol_name_matches (*iter, name);
	       ++iter)
	    if (symbol_matches_domain ((*iter)->ginfo.language (),
				       (*iter)->domain, domain))
	      {
		found = true;
		break;
	      }
	}
      else
	for (partial_symbol *p : list)
	  if (symbol_matches_domain (p->ginfo.language (), p->domain, domain)
	      && psymbol_name_matches (p, name))
	    {
	      found = true;
	      break;
	    }

      if (found)
	psymtab_to_symtab (objfile, ps);
    }
}

/* Whether PS, or a shared psymtab it includes, has a symbol the search
   wants; the answer is kept in searched_flag for this search.  */

static bool
recursively_search_psymtabs
  (struct partial_symtab *ps,
   struct objfile *objfile,
   block_search_flags search_flags,
   domain_enum domain,
   enum search_domain search,
   const lookup_name_info &lookup_name,
   expand_symtabs_symbol_matcher_ftype sym_matcher)
{
  int keep_going = 1;
  enum psymtab_search_status result = PST_SEARCHED_AND_NOT_FOUND;
  int i;

  if (ps->searched_flag != PST_NOT_SEARCHED)
    return ps->searched_flag == PST_SEARCHED_AND_FOUND;

  /* Shared psymtabs this one includes are searched first.  */
  for (i = 0; i < ps->number_of_dependencies; ++i)
    {
      if (ps->dependencies[i]->user == nullptr)
	continue;

      int r = recursively_search_psymtabs (ps->dependencies[i],
					   objfile, search_flags, domain,
					   search, lookup_name, sym_matcher);
      if (r != 0)
	{
	  ps->searched_flag = PST_SEARCHED_AND_FOUND;
	  return true;
	}
    }

  partial_symbol **gbound = (ps->global_psymbols.data ()
			     + ps->global_psymbols.size ());
  partial_symbol **sbound = (ps->static_psymbols.data ()
			     + ps->static_psymbols.size ());
  partial_symbol **bound = gbound;

  /* The globals, then the statics, in one walk.  */
  partial_symbol **psym = ps->global_psymbols.data ();

  if ((search_flags & SEARCH_GLOBAL_BLOCK) == 0)
    {
      if (ps->static_psymbols.empty ())
	keep_going = 0;
      else
	{
	  psym = ps->static_psymbols.data ();
	  bound = sbound;
	}
    }

  while (keep_going)
    {
      if (psym >= bound)
	{
	  if (bound == gbound && !ps->static_psymbols.empty ()
	      && (search_flags & SEARCH_STATIC_BLOCK) != 0)
	    {
	      psym = ps->static_psymbols.data ();
	      bound = sbound;
	    }
	  else
	    keep_going = 0;
	  continue;
	}
      else
	{
	  QUIT;

	  if ((domain == UNDEF_DOMAIN
	       || symbol_matches_domain ((*psym)->ginfo.language (),
					 (*psym)->domain, domain))
	      && search_domain_accepts (search, (*psym)->domain,
					(*psym)->aclass)
	      && psymbol_name_matches (*psym, lookup_name)
	      && (sym_matcher == nullptr
		  || sym_matcher ((*psym)->ginfo.search_name ())))
	    {
	      result = PST_SEARCHED_AND_FOUND;
	      keep_going = 0;
	    }
	}
      psym++;
    }

  ps->searched_flag = result;
  return result == PST_SEARCHED_AND_FOUND;
}

bool
psymbol_functions::expand_symtabs_matching
  (struct objfile *objfile,
   expand_symtabs_file_matcher_ftype file_matcher,
   const lookup_name_info *lookup_name,
   expand_symtabs_symbol_matcher_ftype symbol_matcher,
   expand_symtabs_exp_notify_ftype expansion_notify,
   block_search_flags search_flags,
   domain_enum domain,
   enum search_domain search)
{
  /* Each psymtab is searched at most once per call.  */
  for (partial_symtab *ps = partial_symbols (objfile); ps != nullptr;
       ps = ps->next)
    ps->searched_flag = PST_NOT_SEARCHED;

  std::optional<lookup_name_info> psym_lookup_name;
  if (lookup_name != nullptr)
    psym_lookup_name = lookup_name->make_ignore_params ();

  /* A symbol matcher needs a name to go with.  */
  vorn_assert (lookup_name != nullptr || symbol_matcher == nullptr);

  for (partial_symtab *ps = partial_symbols (objfile); ps != nullptr;
       ps = ps->next)
    {
      QUIT;

      if (ps->readin_p (objfile))
	continue;

      if (file_matcher != nullptr)
	{
	  bool match;

	  if (ps->anonymous)
	    continue;

	  match = file_matcher (ps->filename, false);
	  if (!match)
	    {
	      /* Base names first: the full name searches the file
		 system.  */
	      if (basenames_may_differ
		  || file_matcher (lbasename (ps->filename), true))
		match = file_matcher (psymtab_to_fullname (ps), false);
	    }
	  if (!match)
	    continue;
	}

      if (lookup_name == nullptr
	  || recursively_search_psymtabs (ps, objfile, search_flags,
					  domain, search,
					  *psym_lookup_name,
					  symbol_matcher))
	{
	  compunit_symtab *cust = psymtab_to_symtab (objfile, ps);

	  if (cust != nullptr && expansion_notify != nullptr)
	    if (!expansion_notify (cust))
	      return false;
	}
    }

  return true;
}

void
psymbol_functions::fill_psymbol_map
  (struct objfile *objfile,
   struct partial_symtab *psymtab,
   std::set<CORE_ADDR> *seen_addrs,
   const std::vector<partial_symbol *> &symbols)
{
  for (partial_symbol *psym : symbols)
    {
      if (psym->aclass == LOC_STATIC)
	{
	  CORE_ADDR addr = psym->address (objfile);
	  if (seen_addrs->find (addr) == seen_addrs->end ())
	    {
	      seen_addrs->insert (addr);
	      m_psymbol_map.emplace_back (addr, psymtab);
	    }
	}
    }
}

struct compunit_symtab *
psymbol_functions::find_compunit_symtab_by_address (struct objfile *objfile,
						    CORE_ADDR address)
{
  if (m_psymbol_map.empty ())
    {
      std::set<CORE_ADDR> seen_addrs;

      for (partial_symtab *pst = partial_symbols (objfile); pst != nullptr;
	   pst = pst->next)
	{
	  fill_psymbol_map (objfile, pst, &seen_addrs, pst->global_psymbols);
	  fill_psymbol_map (objfile, pst, &seen_addrs, pst->static_psymbols);
	}

      m_psymbol_map.shrink_to_fit ();

      std::sort (m_psymbol_map.begin (), m_psymbol_map.end (),
		 [] (const std::pair<CORE_ADDR, partial_symtab *> &a,
		     const std::pair<CORE_ADDR, partial_symtab *> &b)
		 {
		   return a.first < b.first;
		 });
    }

  auto iter = std::lower_bound
    (m_psymbol_map.begin (), m_psymbol_map.end (), address,
     [] (const std::pair<CORE_ADDR, partial_symtab *> &a,
	 CORE_ADDR b)
     {
       return a.first < b;
     });

  if (iter == m_psymbol_map.end () || iter->first != address)
    return nullptr;

  return psymtab_to_symtab (objfile, iter->second);
}

void
psymbol_functions::map_symbol_filenames (struct objfile *objfile,
					 symbol_filename_ftype fun,
					 bool need_fullname)
{
  for (partial_symtab *ps = partial_symbols (objfile); ps != nullptr;
       ps = ps->next)
    {
      const char *fullname;

      QUIT;

      if (ps->readin_p (objfile))
	continue;

      /* A shared psymtab's files are listed through its users.  */
      if (ps->user != nullptr)
	continue;

      if (ps->anonymous)
	continue;

      if (need_fullname)
	fullname = psymtab_to_fullname (ps);
      else
	fullname = nullptr;
      fun (ps->filename, fullname);
    }
}

/* The maintenance commands.  */

static const char *
psymbol_domain_text (domain_enum domain)
{
  switch (domain)
    {
    case VAR_DOMAIN: return "";
    case UNDEF_DOMAIN: return "undefined domain, ";
    case STRUCT_DOMAIN: return "struct domain, ";
    case MODULE_DOMAIN: return "module domain, ";
    case LABEL_DOMAIN: return "label domain, ";
    case COMMON_BLOCK_DOMAIN: return "common block domain, ";
    default: return "<invalid domain>, ";
    }
}

static const char *
psymbol_class_text (enum address_class aclass)
{
  static const char *const names[] =
  {
    "undefined", "constant int", "static", "register", "pass by value",
    "pass by reference", "register address parameter", "stack parameter",
    "type", "label", "function", "constant bytes", "unresolved",
    "optimized out", "computed at runtime",
  };
  return (unsigned) aclass < ARRAY_SIZE (names) ? names[aclass]
						: "<invalid location>";
}

static void
print_partial_symbols (struct vornarch *vornarch, struct objfile *objfile,
		       const std::vector<partial_symbol *> &symbols,
		       const char *what, struct ui_file *outfile)
{
  vorn_printf (outfile, "  %s partial symbols:\n", what);
  for (partial_symbol *p : symbols)
    {
      QUIT;
      vorn_printf (outfile, "    `%s'", p->ginfo.linkage_name ());
      if (p->ginfo.demangled_name () != nullptr)
	vorn_printf (outfile, "  `%s'", p->ginfo.demangled_name ());
      vorn_puts (", ", outfile);
      vorn_puts (psymbol_domain_text (p->domain), outfile);
      vorn_puts (psymbol_class_text (p->aclass), outfile);
      vorn_puts (", ", outfile);
      vorn_puts (paddress (vornarch, p->unrelocated_address ()), outfile);
      vorn_printf (outfile, "\n");
    }
}

static void
dump_psymtab (struct objfile *objfile, struct partial_symtab *psymtab,
	      struct ui_file *outfile)
{
  struct vornarch *vornarch = objfile->arch ();
  int i;

  if (psymtab->anonymous)
    vorn_printf (outfile, "\nAnonymous partial symtab (%s) ",
		 psymtab->filename);
  else
    vorn_printf (outfile, "\nPartial symtab for source file %s ",
		 psymtab->filename);
  vorn_printf (outfile, "(object %s)\n\n",
	       host_address_to_string (psymtab));
  vorn_printf (outfile, "  Read from object file %s (%s)\n",
	       objfile_name (objfile),
	       host_address_to_string (objfile));

  if (psymtab->readin_p (objfile))
    vorn_printf (outfile, "  Full symtab was read (at %s)\n",
		 host_address_to_string (psymtab->get_compunit_symtab
					   (objfile)));

  vorn_printf (outfile, "  Symbols cover text addresses ");
  vorn_puts (paddress (vornarch, psymtab->text_low (objfile)), outfile);
  vorn_printf (outfile, "-");
  vorn_puts (paddress (vornarch, psymtab->text_high (objfile)), outfile);
  vorn_printf (outfile, "\n");
  vorn_printf (outfile, "  Depends on %d other partial symtabs.\n",
	       psymtab->number_of_dependencies);
  for (i = 0; i < psymtab->number_of_dependencies; i++)
    vorn_printf (outfile, "    %d %s\n", i,
		 host_address_to_string (psymtab->dependencies[i]));
  if (psymtab->user != nullptr)
    vorn_printf (outfile, "  Shared partial symtab with user %s\n",
		 host_address_to_string (psymtab->user));
  if (!psymtab->global_psymbols.empty ())
    print_partial_symbols (vornarch, objfile, psymtab->global_psymbols,
			   "Global", outfile);
  if (!psymtab->static_psymbols.empty ())
    print_partial_symbols (vornarch, objfile, psymtab->static_psymbols,
			   "Static", outfile);
  vorn_printf (outfile, "\n");
}

/* The partial-symbol indexes of OBJFILE.  */

static std::vector<psymbol_functions *>
psymbol_indexes (struct objfile *objfile)
{
  std::vector<psymbol_functions *> result;
  for (const auto &iter : objfile->qf)
    if (psymbol_functions *psf = dynamic_cast<psymbol_functions *> (iter.get ()))
      result.push_back (psf);
  return result;
}

static void
maintenance_print_psymbols (const char *args, int from_tty)
{
  struct ui_file *outfile = vorn_stdout;
  char *address_arg = nullptr, *source_arg = nullptr, *objfile_arg = nullptr;
  int i, outfile_idx, found;
  CORE_ADDR pc = 0;
  struct obj_section *section = nullptr;

  dont_repeat ();

  vorn_argv argv (args);

  for (i = 0; argv.get () != nullptr && argv[i] != nullptr; ++i)
    {
      if (strcmp (argv[i], "-pc") == 0)
	{
	  if (argv[i + 1] == nullptr)
	    error (_("Missing pc value"));
	  address_arg = argv[++i];
	}
      else if (strcmp (argv[i], "-source") == 0)
	{
	  if (argv[i + 1] == nullptr)
	    error (_("Missing source file"));
	  source_arg = argv[++i];
	}
      else if (strcmp (argv[i], "-objfile") == 0)
	{
	  if (argv[i + 1] == nullptr)
	    error (_("Missing objfile name"));
	  objfile_arg = argv[++i];
	}
      else if (strcmp (argv[i], "--") == 0)
	{
	  ++i;
	  break;
	}
      else if (argv[i][0] == '-')
	error (_("Unknown option: %s"), argv[i]);
      else
	break;
    }
  outfile_idx = i;

  if (address_arg != nullptr && source_arg != nullptr)
    error (_("Must specify at most one of -pc and -source"));

  stdio_file arg_outfile;

  if (argv.get () != nullptr && argv[outfile_idx] != nullptr)
    {
      if (argv[outfile_idx + 1] != nullptr)
	error (_("Junk at end of command"));
      vorn::unique_xmalloc_ptr<char> outfile_name
	(tilde_expand (argv[outfile_idx]));
      if (!arg_outfile.open (outfile_name.get (), "w"))
	perror_with_name (outfile_name.get ());
      outfile = &arg_outfile;
    }

  if (address_arg != nullptr)
    {
      pc = parse_and_eval_address (address_arg);
      section = find_pc_section (pc);
    }

  found = 0;
  for (objfile *objfile : current_program_space->objfiles ())
    {
      int printed_objfile_header = 0;
      int print_for_objfile = 1;

      QUIT;
      if (objfile_arg != nullptr)
	print_for_objfile
	  = compare_filenames_for_search (objfile_name (objfile),
					  objfile_arg);
      if (!print_for_objfile)
	continue;

      for (psymbol_functions *psf : psymbol_indexes (objfile))
	{
	  if (address_arg != nullptr)
	    {
	      bound_minimal_symbol msymbol;

	      /* Every objfile is asked: a PC may be in several.  */
	      struct partial_symtab *ps
		= psf->find_pc_sect_psymtab (objfile, pc, section, msymbol);
	      if (ps != nullptr)
		{
		  if (!printed_objfile_header)
		    {
		      outfile->printf ("\nPartial symtabs for objfile %s\n",
				       objfile_name (objfile));
		      printed_objfile_header = 1;
		    }
		  dump_psymtab (objfile, ps, outfile);
		  found = 1;
		}
	    }
	  else
	    {
	      for (partial_symtab *ps = psf->partial_symbols (objfile);
		   ps != nullptr; ps = ps->next)
		{
		  int print_for_source = 0;

		  QUIT;
		  if (source_arg != nullptr)
		    {
		      print_for_source
			= compare_filenames_for_search (ps->filename,
							source_arg);
		      if (print_for_source)
			found = 1;
		    }
		  if (source_arg == nullptr || print_for_source)
		    {
		      if (!printed_objfile_header)
			{
			  outfile->printf ("\nPartial symtabs for objfile %s\n",
					   objfile_name (objfile));
			  printed_objfile_header = 1;
			}
		      dump_psymtab (objfile, ps, outfile);
		    }
		}
	    }
	}
    }

  if (!found)
    {
      if (address_arg != nullptr)
	error (_("No partial symtab for address: %s"), address_arg);
      if (source_arg != nullptr)
	error (_("No partial symtab for source file: %s"), source_arg);
    }
}

static void
maintenance_info_psymtabs (const char *regexp, int from_tty)
{
  if (regexp != nullptr)
    xre_comp (regexp);

  for (struct program_space *pspace : program_spaces)
    for (objfile *objfile : pspace->objfiles ())
      {
	struct vornarch *vornarch = objfile->arch ();

	/* An objfile is shown only once one of its psymtabs matches.  */
	int printed_objfile_start = 0;

	for (psymbol_functions *psf : psymbol_indexes (objfile))
	  {
	    for (partial_symtab *psymtab = psf->get_partial_symtabs ()->psymtabs;
		 psymtab != nullptr; psymtab = psymtab->next)
	      {
		QUIT;

		if (regexp == nullptr || xre_exec (psymtab->filename))
		  {
		    if (! printed_objfile_start)
		      {
			vorn_printf ("{ objfile %s ", objfile_name (objfile));
			vorn_stdout->wrap_here (2);
			vorn_printf ("((struct objfile *) %s)\n",
				     host_address_to_string (objfile));
			printed_objfile_start = 1;
		      }

		    vorn_printf ("  { psymtab %s ", psymtab->filename);
		    vorn_stdout->wrap_here (4);
		    vorn_printf ("((struct partial_symtab *) %s)\n",
				 host_address_to_string (psymtab));

		    vorn_printf ("    readin %s\n",
				 psymtab->readin_p (objfile) ? "yes" : "no");
		    vorn_printf ("    fullname %s\n",
				 psymtab->fullname
				 ? psymtab->fullname : "(null)");
		    vorn_printf ("    text addresses ");
		    vorn_puts (paddress (vornarch,
					 psymtab->text_low (objfile)));
		    vorn_printf (" -- ");
		    vorn_puts (paddress (vornarch,
					 psymtab->text_high (objfile)));
		    vorn_printf ("\n");
		    vorn_printf ("    globals ");
		    if (!psymtab->global_psymbols.empty ())
		      vorn_printf
			("(* (struct partial_symbol **) %s @ %d)\n",
			 host_address_to_string
			   (psymtab->global_psymbols.data ()),
			 (int) psymtab->global_psymbols.size ());
		    else
		      vorn_printf ("(none)\n");
		    vorn_printf ("    statics ");
		    if (!psymtab->static_psymbols.empty ())
		      vorn_printf
			("(* (struct partial_symbol **) %s @ %d)\n",
			 host_address_to_string
			   (psymtab->static_psymbols.data ()),
			 (int) psymtab->static_psymbols.size ());
		    else
		      vorn_printf ("(none)\n");
		    if (psymtab->user)
		      vorn_printf ("    user %s "
				   "((struct partial_symtab *) %s)\n",
				   psymtab->user->filename,
				   host_address_to_string (psymtab->user));
		    vorn_printf ("    dependencies ");
		    if (psymtab->number_of_dependencies)
		      {
			int i;

			vorn_printf ("{\n");
			for (i = 0; i < psymtab->number_of_dependencies; i++)
			  {
			    struct partial_symtab *dep
			      = psymtab->dependencies[i];

			    vorn_printf ("      psymtab %s "
					 "((struct partial_symtab *) %s)\n",
					 dep->filename,
					 host_address_to_string (dep));
			  }
			vorn_printf ("    }\n");
		      }
		    else
		      vorn_printf ("(none)\n");
		    vorn_printf ("  }\n");
		  }
	      }
	  }

	if (printed_objfile_start)
	  vorn_printf ("}\n");
      }
}

static void
maintenance_check_psymtabs (const char *ignore, int from_tty)
{
  struct symbol *sym;
  struct compunit_symtab *cust = nullptr;
  const struct blockvector *bv;
  const struct block *b;

  for (objfile *objfile : current_program_space->objfiles ())
    {
      for (psymbol_functions *psf : psymbol_indexes (objfile))
	{
	  struct vornarch *vornarch = objfile->arch ();

	  for (partial_symtab *ps = psf->get_partial_symtabs ()->psymtabs;
	       ps != nullptr; ps = ps->next)
	    {
	      /* Nothing is expanded by the check.  */
	      if (ps->text_high (objfile) < ps->text_low (objfile))
		{
		  vorn_printf ("Psymtab ");
		  vorn_puts (ps->filename);
		  vorn_printf (" covers bad range ");
		  vorn_puts (paddress (vornarch, ps->text_low (objfile)));
		  vorn_printf (" - ");
		  vorn_puts (paddress (vornarch, ps->text_high (objfile)));
		  vorn_printf ("\n");
		  continue;
		}

	      if (!ps->readin_p (objfile))
		continue;

	      cust = ps->get_compunit_symtab (objfile);
	      if (cust == nullptr)
		continue;
	      bv = cust->blockvector ();
	      b = bv->static_block ();
	      for (partial_symbol *psym : ps->static_psymbols)
		{
		  /* A function without code (inlined everywhere) has no
		     block to look in.  */
		  if (psym->aclass == LOC_BLOCK
		      && psym->ginfo.value_address () == 0)
		    continue;

		  sym = block_lookup_symbol (b, psym->ginfo.search_name (),
					     symbol_name_match_type::SEARCH_NAME,
					     psym->domain);
		  if (!sym)
		    {
		      vorn_printf ("Static symbol `");
		      vorn_puts (psym->ginfo.linkage_name ());
		      vorn_printf ("' only found in ");
		      vorn_puts (ps->filename);
		      vorn_printf (" psymtab\n");
		    }
		}
	      b = bv->global_block ();
	      for (partial_symbol *psym : ps->global_psymbols)
		{
		  sym = block_lookup_symbol (b, psym->ginfo.search_name (),
					     symbol_name_match_type::SEARCH_NAME,
					     psym->domain);
		  if (!sym)
		    {
		      vorn_printf ("Global symbol `");
		      vorn_puts (psym->ginfo.linkage_name ());
		      vorn_printf ("' only found in ");
		      vorn_puts (ps->filename);
		      vorn_printf (" psymtab\n");
		    }
		}
	      if (ps->raw_text_high () != 0
		  && (ps->text_low (objfile) < b->start ()
		      || ps->text_high (objfile) > b->end ()))
		{
		  vorn_printf ("Psymtab ");
		  vorn_puts (ps->filename);
		  vorn_printf (" covers ");
		  vorn_puts (paddress (vornarch, ps->text_low (objfile)));
		  vorn_printf (" - ");
		  vorn_puts (paddress (vornarch, ps->text_high (objfile)));
		  vorn_printf (" but symtab covers only ");
		  vorn_puts (paddress (vornarch, b->start ()));
		  vorn_printf (" - ");
		  vorn_puts (paddress (vornarch, b->end ()));
		  vorn_printf ("\n");
		}
	    }
	}
    }
}

void _initialize_psymtab ();
void
_initialize_psymtab ()
{
  add_cmd ("psymbols", class_maintenance, maintenance_print_psymbols, _("\
Print dump of current partial symbol definitions.\n\
Usage: mt print psymbols [-objfile OBJFILE] [-pc ADDRESS] [--] [OUTFILE]\n\
       mt print psymbols [-objfile OBJFILE] [-source SOURCE] [--] [OUTFILE]\n\
Entries in the partial symbol table are dumped to file OUTFILE,\n\
or the terminal if OUTFILE is unspecified.\n\
If ADDRESS is provided, dump only the file for that address.\n\
If SOURCE is provided, dump only that file's symbols.\n\
If OBJFILE is provided, dump only that file's minimal symbols."),
	   &maintenanceprintlist);

  add_cmd ("psymtabs", class_maintenance, maintenance_info_psymtabs, _("\
List the partial symbol tables for all object files.\n\
This does not include information about individual partial symbols,\n\
just the symbol table structures themselves."),
	   &maintenanceinfolist);

  add_cmd ("check-psymtabs", class_maintenance, maintenance_check_psymtabs,
	   _("\
Check consistency of currently expanded psymtabs versus symtabs."),
	   &maintenancelist);
}
