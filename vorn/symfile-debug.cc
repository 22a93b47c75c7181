// The objfile methods that ask a file's indexes and combine their
// answers, the same over the current program space, and the call logging
// of "set debug symfile", which swaps an objfile's reader table for a
// table of logging wrappers.

#include "vorn/defs.h"
#include "vorn/symfile.h"

#include "vorn/block.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/objfiles.h"
#include "vorn/probe.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/filenames.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"

bool debug_symfile = false;

/* One log line on the debug log stream.  */
#define symfile_log(...) vorn_printf (vorn_stdlog, __VA_ARGS__)

/* The file name shown for a result unit, or "NULL".  */

static const char *
debug_symtab_name (struct symtab *symtab)
{
  if (symtab == nullptr)
    return "NULL";
  return symtab->filename != nullptr ? symtab->filename : "NULL";
}

static const char *
debug_compunit_name (struct compunit_symtab *cust)
{
  if (cust == nullptr)
    return "NULL";
  return cust->name != nullptr ? cust->name : "NULL";
}

static const char *
domain_text (domain_enum domain)
{
  static const char *const names[] = {
    "UNDEF_DOMAIN", "VAR_DOMAIN", "STRUCT_DOMAIN", "MODULE_DOMAIN",
    "LABEL_DOMAIN", "COMMON_BLOCK_DOMAIN",
  };
  return (unsigned) domain < ARRAY_SIZE (names) ? names[domain] : "?";
}

static const char *
search_domain_text (enum search_domain kind)
{
  static const char *const names[] = {
    "VARIABLES_DOMAIN", "FUNCTIONS_DOMAIN", "TYPES_DOMAIN",
    "MODULES_DOMAIN", "ALL_DOMAIN",
  };
  return (unsigned) kind < ARRAY_SIZE (names) ? names[kind] : "?";
}

bool
objfile::has_partial_symbols ()
{
  bool retval = false;

  /* A lazily read index that was not read yet counts as having symbols,
     without being read.  */
  for (const auto &qf_item : qf)
    {
      if ((flags & OBJF_PSYMTABS_READ) == 0
	  && qf_item->can_lazily_read_symbols ())
	retval = true;
      else
	retval = qf_item->has_symbols (this);
      if (retval)
	break;
    }

  if (debug_symfile)
    symfile_log ("qf->has_symbols (%s) = %d\n",
		 objfile_debug_name (this), retval);

  return retval;
}

bool
objfile::has_unexpanded_symtabs ()
{
  if (debug_symfile)
    symfile_log ("qf->has_unexpanded_symtabs (%s)\n",
		 objfile_debug_name (this));

  require_partial_symbols (true);

  bool result = false;
  for (const auto &iter : qf)
    if (iter->has_unexpanded_symtabs (this))
      {
	result = true;
	break;
      }

  if (debug_symfile)
    symfile_log ("qf->has_unexpanded_symtabs (%s) = %d\n",
		 objfile_debug_name (this), (result ? 1 : 0));

  return result;
}

struct symtab *
objfile::find_last_source_symtab ()
{
  struct symtab *retval = nullptr;

  if (debug_symfile)
    symfile_log ("qf->find_last_source_symtab (%s)\n",
		 objfile_debug_name (this));

  require_partial_symbols (true);

  for (const auto &iter : qf)
    {
      retval = iter->find_last_source_symtab (this);
      if (retval != nullptr)
	break;
    }

  if (debug_symfile)
    symfile_log ("qf->find_last_source_symtab (...) = %s\n",
		 debug_symtab_name (retval));

  return retval;
}

void
objfile::forget_cached_source_info ()
{
  if (debug_symfile)
    symfile_log ("qf->forget_cached_source_info (%s)\n",
		 objfile_debug_name (this));

  require_partial_symbols (true);

  for (const auto &iter : qf)
    iter->forget_cached_source_info (this);
}

bool
objfile::map_symtabs_matching_filename (const char *name,
					const char *real_path,
					symtab_callback_ftype callback)
{
  if (debug_symfile)
    symfile_log ("qf->map_symtabs_matching_filename (%s, \"%s\", "
		 "\"%s\", %s)\n",
		 objfile_debug_name (this), name,
		 real_path ? real_path : nullptr,
		 host_address_to_string (&callback));

  require_partial_symbols (true);

  bool retval = true;
  const char *name_basename = lbasename (name);

  auto match_one_filename = [&] (const char *filename, bool basenames)
  {
    if (compare_filenames_for_search (filename, name))
      return true;
    if (basenames && filename_cmp (name_basename, filename) == 0)
      return true;
    if (real_path != nullptr && IS_ABSOLUTE_PATH (filename)
	&& IS_ABSOLUTE_PATH (real_path))
      return filename_cmp (filename, real_path) == 0;
    return false;
  };

  compunit_symtab *last_made = this->compunit_symtabs;

  auto on_expansion = [&] (compunit_symtab *symtab)
  {
    /* The units made since the last call are searched.  */
    bool result = iterate_over_some_symtabs (name, real_path,
					     this->compunit_symtabs,
					     last_made, callback);
    last_made = this->compunit_symtabs;
    return !result;
  };

  expand_symtabs_file_matcher_ftype file_matcher (match_one_filename);
  expand_symtabs_exp_notify_ftype notify (on_expansion);
  for (const auto &iter : qf)
    {
      if (!iter->expand_symtabs_matching (this, file_matcher, nullptr,
					  nullptr, notify,
					  (SEARCH_GLOBAL_BLOCK
					   | SEARCH_STATIC_BLOCK),
					  UNDEF_DOMAIN, ALL_DOMAIN))
	{
	  retval = false;
	  break;
	}
    }

  if (debug_symfile)
    symfile_log ("qf->map_symtabs_matching_filename (...) = %d\n",
		 retval);

  /* Returns true when the callback stopped the search.  */
  return !retval;
}

struct compunit_symtab *
objfile::lookup_symbol (block_enum kind, const char *name, domain_enum domain)
{
  struct compunit_symtab *retval = nullptr;

  if (debug_symfile)
    symfile_log ("qf->lookup_symbol (%s, %d, \"%s\", %s)\n",
		 objfile_debug_name (this), kind, name, domain_text (domain));

  require_partial_symbols (true);

  lookup_name_info lookup_name (name, symbol_name_match_type::FULL);

  auto search_one_symtab = [&] (compunit_symtab *stab)
  {
    struct symbol *sym, *with_opaque = nullptr;
    const struct blockvector *bv = stab->blockvector ();
    const struct block *block = bv->block (kind);

    sym = block_find_symbol (block, name, domain,
			     block_find_non_opaque_type_preferred,
			     &with_opaque);

    /* A complete definition ends the search; an opaque one is kept
       while a later unit may still define the type.  */
    if (sym != nullptr
	&& symbol_matches_search_name (sym, lookup_name))
      {
	retval = stab;
	return false;
      }
    if (with_opaque != nullptr
	&& symbol_matches_search_name (with_opaque, lookup_name))
      retval = stab;

    return true;
  };

  expand_symtabs_exp_notify_ftype notify (search_one_symtab);
  for (const auto &iter : qf)
    {
      if (!iter->expand_symtabs_matching (this, nullptr, &lookup_name,
					  nullptr, notify,
					  kind == GLOBAL_BLOCK
					  ? SEARCH_GLOBAL_BLOCK
					  : SEARCH_STATIC_BLOCK,
					  domain, ALL_DOMAIN))
	break;
    }

  if (debug_symfile)
    symfile_log ("qf->lookup_symbol (...) = %s\n",
		 debug_compunit_name (retval));

  return retval;
}

void
objfile::print_stats (bool print_bcache)
{
  if (debug_symfile)
    symfile_log ("qf->print_stats (%s, %d)\n",
		 objfile_debug_name (this), print_bcache);

  require_partial_symbols (true);

  for (const auto &iter : qf)
    iter->print_stats (this, print_bcache);
}

void
objfile::dump ()
{
  if (debug_symfile)
    symfile_log ("qf->dump (%s)\n", objfile_debug_name (this));

  for (const auto &iter : qf)
    iter->dump (this);
}

void
objfile::expand_symtabs_for_function (const char *func_name)
{
  if (debug_symfile)
    symfile_log ("qf->expand_symtabs_for_function (%s, \"%s\")\n",
		 objfile_debug_name (this), func_name);

  require_partial_symbols (true);

  lookup_name_info base_lookup (func_name, symbol_name_match_type::FULL);
  lookup_name_info lookup_name = base_lookup.make_ignore_params ();

  for (const auto &iter : qf)
    iter->expand_symtabs_matching (this, nullptr, &lookup_name,
				   nullptr, nullptr,
				   (SEARCH_GLOBAL_BLOCK
				    | SEARCH_STATIC_BLOCK),
				   VAR_DOMAIN, ALL_DOMAIN);
}

void
objfile::expand_all_symtabs ()
{
  if (debug_symfile)
    symfile_log ("qf->expand_all_symtabs (%s)\n",
		 objfile_debug_name (this));

  require_partial_symbols (true);

  for (const auto &iter : qf)
    iter->expand_all_symtabs (this);
}

void
objfile::expand_symtabs_with_fullname (const char *fullname)
{
  if (debug_symfile)
    symfile_log ("qf->expand_symtabs_with_fullname (%s, \"%s\")\n",
		 objfile_debug_name (this), fullname);

  require_partial_symbols (true);

  const char *basename = lbasename (fullname);
  auto file_matcher = [&] (const char *filename, bool basenames)
  {
    return filename_cmp (basenames ? basename : fullname, filename) == 0;
  };

  expand_symtabs_file_matcher_ftype matcher (file_matcher);
  for (const auto &iter : qf)
    iter->expand_symtabs_matching (this, matcher, nullptr, nullptr,
				   nullptr,
				   (SEARCH_GLOBAL_BLOCK
				    | SEARCH_STATIC_BLOCK),
				   UNDEF_DOMAIN, ALL_DOMAIN);
}

void
objfile::expand_matching_symbols (const lookup_name_info &name,
				  domain_enum domain, int global,
				  symbol_compare_ftype *ordered_compare)
{
  if (debug_symfile)
    symfile_log ("qf->expand_matching_symbols (%s, %s, %d, %s)\n",
		 objfile_debug_name (this), domain_text (domain), global,
		 host_address_to_string ((void *) ordered_compare));

  require_partial_symbols (true);

  for (const auto &iter : qf)
    iter->expand_matching_symbols (this, name, domain, global,
				   ordered_compare);
}

bool
objfile::expand_symtabs_matching
  (expand_symtabs_file_matcher_ftype file_matcher,
   const lookup_name_info *lookup_name,
   expand_symtabs_symbol_matcher_ftype symbol_matcher,
   expand_symtabs_exp_notify_ftype expansion_notify,
   block_search_flags search_flags,
   domain_enum domain,
   enum search_domain kind)
{
  /* A symbol matcher needs a name to go with.  */
  vorn_assert (lookup_name != nullptr || symbol_matcher == nullptr);

  if (debug_symfile)
    symfile_log ("qf->expand_symtabs_matching (%s, %s, %s, %s, %s)\n",
		 objfile_debug_name (this),
		 host_address_to_string (&file_matcher),
		 host_address_to_string (&symbol_matcher),
		 host_address_to_string (&expansion_notify),
		 search_domain_text (kind));

  require_partial_symbols (true);

  for (const auto &iter : qf)
    if (!iter->expand_symtabs_matching (this, file_matcher, lookup_name,
					symbol_matcher, expansion_notify,
					search_flags, domain, kind))
      return false;
  return true;
}

struct compunit_symtab *
objfile::find_pc_sect_compunit_symtab (bound_minimal_symbol msymbol,
				       CORE_ADDR pc,
				       struct obj_section *section,
				       int warn_if_readin)
{
  struct compunit_symtab *retval = nullptr;

  if (debug_symfile)
    symfile_log ("qf->find_pc_sect_compunit_symtab (%s, %s, %s, %s, %d)\n",
		 objfile_debug_name (this),
		 host_address_to_string (msymbol.minsym),
		 hex_string (pc),
		 host_address_to_string (section),
		 warn_if_readin);

  require_partial_symbols (true);

  for (const auto &iter : qf)
    {
      retval = iter->find_pc_sect_compunit_symtab (this, msymbol, pc, section,
						   warn_if_readin);
      if (retval != nullptr)
	break;
    }

  if (debug_symfile)
    symfile_log ("qf->find_pc_sect_compunit_symtab (...) = %s\n",
		 debug_compunit_name (retval));

  return retval;
}

void
objfile::map_symbol_filenames (symbol_filename_ftype fun, bool need_fullname)
{
  if (debug_symfile)
    symfile_log ("qf->map_symbol_filenames (%s, ..., %d)\n",
		 objfile_debug_name (this), need_fullname);

  require_partial_symbols (true);

  for (const auto &iter : qf)
    iter->map_symbol_filenames (this, fun, need_fullname);
}

struct compunit_symtab *
objfile::find_compunit_symtab_by_address (CORE_ADDR address)
{
  if (debug_symfile)
    symfile_log ("qf->find_compunit_symtab_by_address (%s, %s)\n",
		 objfile_debug_name (this), hex_string (address));

  require_partial_symbols (true);

  struct compunit_symtab *result = nullptr;
  for (const auto &iter : qf)
    {
      result = iter->find_compunit_symtab_by_address (this, address);
      if (result != nullptr)
	break;
    }

  if (debug_symfile)
    symfile_log ("qf->find_compunit_symtab_by_address (...) = %s\n",
		 debug_compunit_name (result));

  return result;
}

enum language
objfile::lookup_global_symbol_language (const char *name,
					domain_enum domain,
					bool *symbol_found_p)
{
  enum language result = language_unknown;
  *symbol_found_p = false;

  require_partial_symbols (true);

  for (const auto &iter : qf)
    {
      result = iter->lookup_global_symbol_language (this, name, domain,
						    symbol_found_p);
      if (*symbol_found_p)
	break;
    }

  return result;
}

void
objfile::require_partial_symbols (bool verbose)
{
  if ((flags & OBJF_PSYMTABS_READ) != 0)
    return;

  /* Set first: a lookup made while reading must not start a second
     read.  */
  flags |= OBJF_PSYMTABS_READ;

  bool printed = false;
  for (const auto &iter : qf)
    {
      if (iter->can_lazily_read_symbols ())
	{
	  if (verbose && !printed)
	    {
	      vorn_printf (_("Reading symbols from %s...\n"),
			   objfile_name (this));
	      printed = true;
	    }
	  iter->read_partial_symbols (this);
	}
    }
  if (printed && !objfile_has_symbols (this)
      && per_bfd->minimal_symbol_count <= 0)
    vorn_printf (_("(No debugging symbols found in %s)\n"),
		 objfile_name (this));
}

bool
expand_symtabs_matching (expand_symtabs_file_matcher_ftype file_matcher,
			 const lookup_name_info &lookup_name,
			 expand_symtabs_symbol_matcher_ftype symbol_matcher,
			 expand_symtabs_exp_notify_ftype expansion_notify,
			 block_search_flags search_flags,
			 enum search_domain kind)
{
  for (objfile *objfile : current_program_space->objfiles ())
    if (!objfile->expand_symtabs_matching (file_matcher,
					   &lookup_name,
					   symbol_matcher,
					   expansion_notify,
					   search_flags,
					   UNDEF_DOMAIN,
					   kind))
      return false;
  return true;
}

void
map_symbol_filenames (symbol_filename_ftype fun, bool need_fullname)
{
  for (objfile *objfile : current_program_space->objfiles ())
    objfile->map_symbol_filenames (fun, need_fullname);
}

/* The logging of the reader tables.  */

/* An objfile's own table and the logging table standing in for it.  */
struct debug_sym_fns_data
{
  const struct sym_fns *real_sf = nullptr;
  struct sym_fns debug_sf {};
};

static const registry<objfile>::key<debug_sym_fns_data>
  symfile_debug_objfile_data_key;

bool
symfile_debug_installed (struct objfile *objfile)
{
  return (objfile->sf != nullptr
	  && symfile_debug_objfile_data_key.get (objfile) != nullptr);
}

static const struct sym_fns *
real_sym_fns (struct objfile *objfile)
{
  return symfile_debug_objfile_data_key.get (objfile)->real_sf;
}

static void
debug_sym_new_init (struct objfile *objfile)
{
  symfile_log ("sf->sym_new_init (%s)\n", objfile_debug_name (objfile));
  real_sym_fns (objfile)->sym_new_init (objfile);
}

static void
debug_sym_init (struct objfile *objfile)
{
  symfile_log ("sf->sym_init (%s)\n", objfile_debug_name (objfile));
  real_sym_fns (objfile)->sym_init (objfile);
}

static void
debug_sym_read (struct objfile *objfile, symfile_add_flags symfile_flags)
{
  symfile_log ("sf->sym_read (%s, 0x%x)\n",
	       objfile_debug_name (objfile), (unsigned) symfile_flags);
  real_sym_fns (objfile)->sym_read (objfile, symfile_flags);
}

static void
debug_sym_finish (struct objfile *objfile)
{
  symfile_log ("sf->sym_finish (%s)\n", objfile_debug_name (objfile));
  real_sym_fns (objfile)->sym_finish (objfile);
}

static void
debug_sym_offsets (struct objfile *objfile, const section_addr_info &info)
{
  symfile_log ("sf->sym_offsets (%s, %s)\n",
	       objfile_debug_name (objfile),
	       host_address_to_string (&info));
  real_sym_fns (objfile)->sym_offsets (objfile, info);
}

static symfile_segment_data_up
debug_sym_segments (bfd *abfd)
{
  /* Segments are asked of the reader by file, never through an
     objfile's table.  */
  internal_error (_("%s: debug_sym_segments called"), __func__);
}

static void
debug_sym_read_linetable (struct objfile *objfile)
{
  symfile_log ("sf->sym_read_linetable (%s)\n",
	       objfile_debug_name (objfile));
  real_sym_fns (objfile)->sym_read_linetable (objfile);
}

static bfd_byte *
debug_sym_relocate (struct objfile *objfile, asection *sectp, bfd_byte *buf)
{
  bfd_byte *retval
    = real_sym_fns (objfile)->sym_relocate (objfile, sectp, buf);

  symfile_log ("sf->sym_relocate (%s, %s, %s) = %s\n",
	       objfile_debug_name (objfile),
	       host_address_to_string (sectp),
	       host_address_to_string (buf),
	       host_address_to_string (retval));

  return retval;
}

static const std::vector<std::unique_ptr<probe>> &
debug_sym_get_probes (struct objfile *objfile)
{
  const std::vector<std::unique_ptr<probe>> &retval
    = real_sym_fns (objfile)->sym_probe_fns->sym_get_probes (objfile);

  symfile_log ("probes->sym_get_probes (%s) = %s\n",
	       objfile_debug_name (objfile),
	       host_address_to_string (retval.data ()));

  return retval;
}

static const struct sym_probe_fns debug_sym_probe_fns =
{
  debug_sym_get_probes,
};

void
install_symfile_debug_logging (struct objfile *objfile)
{
  vorn_assert (!symfile_debug_installed (objfile));

  const struct sym_fns *real_sf = objfile->sf;
  debug_sym_fns_data *debug_data
    = symfile_debug_objfile_data_key.emplace (objfile);

  debug_data->real_sf = real_sf;

#define COPY_SF_PTR(from, to, name, func)	\
  do {						\
    if ((from)->name)				\
      (to)->debug_sf.name = func;		\
  } while (0)

  COPY_SF_PTR (real_sf, debug_data, sym_new_init, debug_sym_new_init);
  COPY_SF_PTR (real_sf, debug_data, sym_init, debug_sym_init);
  COPY_SF_PTR (real_sf, debug_data, sym_read, debug_sym_read);
  COPY_SF_PTR (real_sf, debug_data, sym_finish, debug_sym_finish);
  COPY_SF_PTR (real_sf, debug_data, sym_offsets, debug_sym_offsets);
  COPY_SF_PTR (real_sf, debug_data, sym_segments, debug_sym_segments);
  COPY_SF_PTR (real_sf, debug_data, sym_read_linetable,
	       debug_sym_read_linetable);
  COPY_SF_PTR (real_sf, debug_data, sym_relocate, debug_sym_relocate);
  if (real_sf->sym_probe_fns)
    debug_data->debug_sf.sym_probe_fns = &debug_sym_probe_fns;

#undef COPY_SF_PTR

  objfile->sf = &debug_data->debug_sf;
}

void
uninstall_symfile_debug_logging (struct objfile *objfile)
{
  vorn_assert (symfile_debug_installed (objfile));

  objfile->sf = real_sym_fns (objfile);
  symfile_debug_objfile_data_key.clear (objfile);
}

/* Install or remove the logging on every objfile as the setting says.  */

static void
set_debug_symfile (const char *args, int from_tty, struct cmd_list_element *c)
{
  for (struct program_space *pspace : program_spaces)
    for (objfile *objfile : pspace->objfiles ())
      {
	if (debug_symfile)
	  {
	    if (objfile->sf != nullptr && !symfile_debug_installed (objfile))
	      install_symfile_debug_logging (objfile);
	  }
	else
	  {
	    if (symfile_debug_installed (objfile))
	      uninstall_symfile_debug_logging (objfile);
	  }
      }
}

static void
show_debug_symfile (struct ui_file *file, int from_tty,
		    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Symfile debugging is %s.\n"), value);
}

void _initialize_symfile_debug ();
void
_initialize_symfile_debug ()
{
  add_setshow_boolean_cmd ("symfile", no_class, &debug_symfile, _("\
Set debugging of the symfile functions."), _("\
Show debugging of the symfile functions."), _("\
When enabled, all calls to the symfile functions are logged."),
			   set_debug_symfile, show_debug_symfile,
			   &setdebuglist, &showdebuglist);
}
