// Symbols and symbol tables: the records, symbol names and lookup names,
// symbol lookup through blocks and object files with its cache, the main
// function's name, and the module's commands and settings.

#include "vorn/defs.h"
#include "vorn/symtab.h"
#include "vorn/ada-lang.h"
#include "vorn/d-lang.h"
#include "vorn/go-lang.h"
#include "vorn/p-lang.h"

#include "vorn/language.h"

#include <demangle.h>
#include <safe-ctype.h>
#include <algorithm>
#include <map>
#include <unordered_map>

#include "vorn/arch-utils.h"
#include "vorn/vornarch.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/cp-support.h"
#include "vorn/dictionary.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/symfile.h"
#include "vorn/symtab-internal.h"
#include "vorn/utils.h"
#include "vorn/vorn-demangle.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/print-utils.h"

unsigned int symbol_lookup_debug = 0;
unsigned int symtab_create_debug = 0;

#define SYMBOL_LOOKUP_SCOPED_DEBUG_ENTER_EXIT \
  scoped_debug_enter_exit (symbol_lookup_debug_enabled, "symbol-lookup")

/* The records.  */

/* The plain classes hold their own index from the start, so that
   symbols made before the module's initialiser runs have a class.  */
static struct symbol_impl symbol_impl[MAX_SYMBOL_IMPLS] =
{
  { LOC_UNDEF }, { LOC_CONST }, { LOC_STATIC }, { LOC_REGISTER },
  { LOC_ARG }, { LOC_REF_ARG }, { LOC_REGPARM_ADDR }, { LOC_LOCAL },
  { LOC_TYPEDEF }, { LOC_LABEL }, { LOC_BLOCK }, { LOC_CONST_BYTES },
  { LOC_UNRESOLVED }, { LOC_OPTIMIZED_OUT }, { LOC_COMPUTED },
  { LOC_COMMON_BLOCK },
};
const struct symbol_impl *symbol_impls = &symbol_impl[0];

/* The next free index of the implementation table.  */
static int next_aclass_value = LOC_FINAL_VALUE;

static int
next_symbol_impl_index ()
{
  int result = next_aclass_value++;
  vorn_assert (result < MAX_SYMBOL_IMPLS);
  return result;
}

int
register_symbol_computed_impl (enum address_class aclass,
			       const struct symbol_computed_ops *ops)
{
  vorn_assert (aclass == LOC_COMPUTED);
  vorn_assert (ops != NULL);
  vorn_assert (ops->tracepoint_var_ref != NULL);
  vorn_assert (ops->describe_location != NULL);
  vorn_assert (ops->read_variable != NULL);

  int result = next_symbol_impl_index ();
  symbol_impl[result].aclass = aclass;
  symbol_impl[result].ops_computed = ops;
  return result;
}

int
register_symbol_block_impl (enum address_class aclass,
			    const struct symbol_block_ops *ops)
{
  vorn_assert (aclass == LOC_BLOCK);
  vorn_assert (ops != NULL);
  vorn_assert (ops->find_frame_base_location != NULL);

  int result = next_symbol_impl_index ();
  symbol_impl[result].aclass = aclass;
  symbol_impl[result].ops_block = ops;
  return result;
}

int
register_symbol_register_impl (enum address_class aclass,
			       const struct symbol_register_ops *ops)
{
  vorn_assert (aclass == LOC_REGISTER || aclass == LOC_REGPARM_ADDR);

  int result = next_symbol_impl_index ();
  symbol_impl[result].aclass = aclass;
  symbol_impl[result].ops_register = ops;
  return result;
}

void
initialize_ordinary_address_classes ()
{
  for (int i = 0; i < LOC_FINAL_VALUE; ++i)
    symbol_impl[i].aclass = (enum address_class) i;
}

const char *
domain_name (domain_enum e)
{
  switch (e)
    {
    case UNDEF_DOMAIN: return "UNDEF_DOMAIN";
    case VAR_DOMAIN: return "VAR_DOMAIN";
    case STRUCT_DOMAIN: return "STRUCT_DOMAIN";
    case MODULE_DOMAIN: return "MODULE_DOMAIN";
    case LABEL_DOMAIN: return "LABEL_DOMAIN";
    case COMMON_BLOCK_DOMAIN: return "COMMON_BLOCK_DOMAIN";
    default: internal_error ("%s: bad domain_enum", __func__);
    }
}

const char *
search_domain_name (enum search_domain e)
{
  switch (e)
    {
    case VARIABLES_DOMAIN: return "VARIABLES_DOMAIN";
    case FUNCTIONS_DOMAIN: return "FUNCTIONS_DOMAIN";
    case TYPES_DOMAIN: return "TYPES_DOMAIN";
    case MODULES_DOMAIN: return "MODULES_DOMAIN";
    case ALL_DOMAIN: return "ALL_DOMAIN";
    default: internal_error ("%s: bad search_domain", __func__);
    }
}

/* Whether symbols of LANGUAGE carry a demangled name.  */

static bool
language_keeps_demangled_name (enum language language)
{
  switch (language)
    {
    case language_cplus:
    case language_d:
    case language_go:
    case language_objc:
    case language_fortran:
    case language_rust:
      return true;
    default:
      return false;
    }
}

const char *
general_symbol_info::natural_name () const
{
  if (language () == language_ada)
    return ada_decode_symbol (this);
  if (language_keeps_demangled_name (language ())
      && language_specific.demangled_name != nullptr)
    return language_specific.demangled_name;
  return linkage_name ();
}

const char *
general_symbol_info::demangled_name () const
{
  if (language_keeps_demangled_name (language ()))
    return language_specific.demangled_name;
  if (language () == language_ada)
    return ada_decode_symbol (this);
  return nullptr;
}

const char *
general_symbol_info::search_name () const
{
  if (language () == language_ada)
    return linkage_name ();
  return natural_name ();
}

const char *
general_symbol_info::print_name () const
{
  return demangle ? natural_name () : linkage_name ();
}

void
general_symbol_info::set_demangled_name (const char *name,
					 struct obstack *obstack)
{
  if (language () == language_ada)
    {
      if (name == nullptr)
	{
	  ada_mangled = 0;
	  language_specific.obstack = obstack;
	}
      else
	{
	  ada_mangled = 1;
	  language_specific.demangled_name = name;
	}
    }
  else
    language_specific.demangled_name = name;
}

void
general_symbol_info::set_language (enum language language,
				   struct obstack *obstack)
{
  m_language = language;
  if (language == language_ada)
    {
      vorn_assert (ada_mangled == 0);
      language_specific.obstack = obstack;
    }
  else
    language_specific.demangled_name = nullptr;
}

struct obj_section *
general_symbol_info::obj_section (const struct objfile *objfile) const
{
  /* An objfile without sections leaves its symbols at index 0.  */
  if (section_index () >= 0
      && (size_t) section_index () < objfile->sections.size ())
    return const_cast<struct obj_section *>
      (&objfile->sections[section_index ()]);
  return nullptr;
}

struct objfile *
symbol::objfile () const
{
  vorn_assert (is_objfile_owned ());
  return owner.symtab->compunit ()->objfile ();
}

struct vornarch *
symbol::arch () const
{
  if (!is_objfile_owned ())
    return owner.arch;
  return owner.symtab->compunit ()->objfile ()->arch ();
}

struct symtab *
symbol::symtab () const
{
  vorn_assert (is_objfile_owned ());
  return owner.symtab;
}

void
symbol::set_symtab (struct symtab *symtab)
{
  vorn_assert (is_objfile_owned ());
  owner.symtab = symtab;
}

CORE_ADDR
symbol::value_address () const
{
  if (this->maybe_copied)
    return get_symbol_address (this);
  return m_value.address;
}

struct objfile *
symtab::objfile () const
{
  return m_compunit != nullptr ? m_compunit->objfile () : nullptr;
}

void
compunit_symtab::add_filetab (symtab *filetab)
{
  if (m_filetabs == nullptr)
    {
      m_filetabs = filetab;
      m_last_filetab = filetab;
    }
  else
    {
      m_last_filetab->next = filetab;
      m_last_filetab = filetab;
    }
}

symtab *
compunit_symtab::primary_filetab () const
{
  vorn_assert (m_filetabs != nullptr);
  return m_filetabs;
}

void
compunit_symtab::set_primary_filetab (symtab *primary_filetab)
{
  symtab *prev_filetab = nullptr;

  /* Move PRIMARY_FILETAB to the head of the file tables.  */
  for (symtab *filetab : this->filetabs ())
    {
      if (filetab == primary_filetab)
	{
	  if (prev_filetab != nullptr)
	    {
	      prev_filetab->next = primary_filetab->next;
	      if (m_last_filetab == primary_filetab)
		m_last_filetab = prev_filetab;
	      primary_filetab->next = m_filetabs;
	      m_filetabs = primary_filetab;
	    }
	  break;
	}
      prev_filetab = filetab;
    }

  vorn_assert (primary_filetab == m_filetabs);
}

enum language
compunit_symtab::language () const
{
  return this->primary_filetab ()->language ();
}

void
compunit_symtab::set_call_site_htab (htab_t call_site_htab)
{
  vorn_assert (m_call_site_htab == nullptr);
  m_call_site_htab = call_site_htab;
}

struct call_site *
compunit_symtab::find_call_site (CORE_ADDR pc) const
{
  /* Call sites are recorded by the DWARF reader, which installs the table
     with its own keys; without a table there is none.  */
  if (m_call_site_htab == nullptr)
    return nullptr;
  CORE_ADDR delta = this->objfile ()->section_offsets[m_block_line_section];
  CORE_ADDR unrelocated_pc = pc - delta;
  return (struct call_site *) htab_find_with_hash
    (m_call_site_htab, &unrelocated_pc, (hashval_t) unrelocated_pc);
}

bool
symbol_is_function_or_method (symbol *sym)
{
  switch (sym->type ()->code ())
    {
    case TYPE_CODE_FUNC:
    case TYPE_CODE_METHOD:
      return true;
    default:
      return false;
    }
}

bool
producer_is_realview (const char *producer)
{
  static const char *const arm_idents[] = {
    "ARM C Compiler, ADS",
    "Thumb C Compiler, ADS",
    "ARM C++ Compiler, ADS",
    "Thumb C++ Compiler, ADS",
    "ARM/Thumb C/C++ Compiler, RVCT",
    "ARM C/C++ Compiler, RVCT"
  };

  if (producer == nullptr)
    return false;

  for (const char *ident : arm_idents)
    if (startswith (producer, ident))
      return true;

  return false;
}

/* Names.  */

demangle_for_lookup_info::demangle_for_lookup_info
  (const lookup_name_info &lookup_name, language lang)
{
  std::string storage;

  if (lookup_name.ignore_parameters () && lang == language_cplus)
    {
      vorn::unique_xmalloc_ptr<char> without_params
	= cp_remove_params_if_any (lookup_name.c_str (),
				   lookup_name.completion_mode ());

      if (without_params != nullptr)
	{
	  if (lookup_name.match_type () != symbol_name_match_type::SEARCH_NAME)
	    m_demangled_name = demangle_for_lookup (without_params.get (),
						    lang, storage);
	  return;
	}
    }

  if (lookup_name.match_type () == symbol_name_match_type::SEARCH_NAME)
    m_demangled_name = lookup_name.c_str ();
  else
    m_demangled_name = demangle_for_lookup (lookup_name.c_str (), lang,
					    storage);
}

const ada_lookup_name_info &
lookup_name_info::ada () const
{
  if (!m_ada.has_value ())
    m_ada.emplace (*this);
  return *m_ada;
}

const demangle_for_lookup_info &
lookup_name_info::cplus () const
{
  if (!m_cplus.has_value ())
    m_cplus.emplace (*this, language_cplus);
  return *m_cplus;
}

const demangle_for_lookup_info &
lookup_name_info::d () const
{
  if (!m_d.has_value ())
    m_d.emplace (*this, language_d);
  return *m_d;
}

const demangle_for_lookup_info &
lookup_name_info::go () const
{
  if (!m_go.has_value ())
    m_go.emplace (*this, language_go);
  return *m_go;
}

const char *
lookup_name_info::language_lookup_name (language lang) const
{
  switch (lang)
    {
    case language_cplus:
      return cplus ().lookup_name ().c_str ();
    case language_d:
      return d ().lookup_name ().c_str ();
    case language_go:
      return go ().lookup_name ().c_str ();
    case language_ada:
      return ada ().lookup_name ().c_str ();
    default:
      return m_name.data ();
    }
}

unsigned int
lookup_name_info::search_name_hash (language lang) const
{
  if (!m_demangled_hashes_p[lang])
    {
      m_demangled_hashes[lang]
	= ::search_name_hash (lang, language_lookup_name (lang));
      m_demangled_hashes_p[lang] = true;
    }
  return m_demangled_hashes[lang];
}

const lookup_name_info &
lookup_name_info::match_any ()
{
  /* An empty name, but a string: its matchers read it as one.  */
  static const lookup_name_info lookup_name ("", symbol_name_match_type::FULL,
					     true /* completion_mode */);
  return lookup_name;
}

unsigned int
search_name_hash (enum language language, const char *search_name)
{
  return language_def (language)->search_name_hash (search_name);
}

bool
symbol_matches_search_name (const struct general_symbol_info *gsymbol,
			    const lookup_name_info &name)
{
  symbol_name_matcher_ftype *name_match
    = language_def (gsymbol->language ())->get_symbol_name_matcher (name);
  return name_match (gsymbol->search_name (), name, nullptr);
}

const char *
demangle_for_lookup (const char *name, enum language lang,
		     std::string &storage)
{
  /* The parsers cannot produce mangled names, so they are demangled
     here.  */
  if (lang == language_cplus)
    {
      vorn::unique_xmalloc_ptr<char> demangled_name
	= vorn_demangle (name, DMGL_ANSI | DMGL_PARAMS);
      if (demangled_name != nullptr)
	{
	  storage = demangled_name.get ();
	  return storage.c_str ();
	}

      /* The symbols are stored under the canonical spelling.  */
      vorn::unique_xmalloc_ptr<char> canon = cp_canonicalize_string (name);
      if (canon != nullptr)
	{
	  storage = canon.get ();
	  return storage.c_str ();
	}
    }
  else if (lang == language_d || lang == language_go)
    {
      vorn::unique_xmalloc_ptr<char> demangled_name
	= language_def (lang)->demangle_symbol (name, 0);
      if (demangled_name != nullptr)
	{
	  storage = demangled_name.get ();
	  return storage.c_str ();
	}
    }

  return name;
}

vorn::unique_xmalloc_ptr<char>
symbol_find_demangled_name (struct general_symbol_info *gsymbol,
			    const char *mangled)
{
  vorn::unique_xmalloc_ptr<char> demangled;

  if (gsymbol->language () == language_unknown)
    gsymbol->m_language = language_auto;

  if (gsymbol->language () != language_auto)
    {
      const struct language_defn *lang = language_def (gsymbol->language ());
      lang->sniff_from_mangled_name (mangled, &demangled);
      return demangled;
    }

  static_assert (nr_languages == 15);
  for (int i = language_unknown; i < nr_languages; ++i)
    {
      enum language l = (enum language) i;
      const struct language_defn *lang = language_def (l);
      /* Languages not built yet answer as the unknown language.  */
      if (lang->la_language != l)
	continue;

      if (lang->sniff_from_mangled_name (mangled, &demangled))
	{
	  gsymbol->m_language = l;
	  return demangled;
	}
    }

  return nullptr;
}

/* Whether NAME names a C++ operator: "operator" not followed by a
   character of an identifier.  */

static bool
name_is_operator (const char *name)
{
  return (startswith (name, "operator")
	  && !ISALNUM (name[8]) && name[8] != '_' && name[8] != '$');
}

char *
vorn_mangle_name (struct type *type, int method_id, int signature_id)
{
  int mangled_name_len;
  char *mangled_name;
  struct fn_field *f = TYPE_FN_FIELDLIST1 (type, method_id);
  struct fn_field *method = &f[signature_id];
  const char *field_name = TYPE_FN_FIELDLIST_NAME (type, method_id);
  const char *physname = TYPE_FN_FIELD_PHYSNAME (f, signature_id);
  const char *newname = type->name ();

  /* A constructor is named after its class.  */
  int is_constructor = newname != nullptr && strcmp (field_name, newname) == 0;
  /* A full mangled name, an operator, a constructor or destructor are
     physical names already.  */
  int is_full_physname_constructor
    = (is_gnu_v3_mangled_ctor (physname) != 0
       || is_gnu_v3_mangled_dtor (physname) != 0
       || (physname[0] == '_' && physname[1] == '_'
	   && physname[2] == 'd' && physname[3] == 't'));
  if (startswith (physname, "_Z") || name_is_operator (field_name)
      || is_full_physname_constructor)
    return xstrdup (physname);

  const char *const_prefix = method->is_const ? "C" : "";
  const char *volatile_prefix = method->is_volatile ? "V" : "";
  char buf[20];
  int len = (newname == nullptr ? 0 : strlen (newname));

  /* A template or qualified class is already encoded in the physical
     name.  */
  if (len == 0)
    xsnprintf (buf, sizeof (buf), "__%s%s", const_prefix, volatile_prefix);
  else if (physname[0] == 't' || physname[0] == 'Q')
    {
      xsnprintf (buf, sizeof (buf), "__%s%s", const_prefix, volatile_prefix);
      newname = nullptr;
      len = 0;
    }
  else
    xsnprintf (buf, sizeof (buf), "__%s%s%d", const_prefix,
	       volatile_prefix, len);
  mangled_name_len = ((is_constructor ? 0 : strlen (field_name))
		      + strlen (buf) + len + strlen (physname) + 1);

  mangled_name = (char *) xmalloc (mangled_name_len);
  if (is_constructor)
    mangled_name[0] = '\0';
  else
    strcpy (mangled_name, field_name);

  strcat (mangled_name, buf);
  if (newname != nullptr)
    strcat (mangled_name, newname);

  strcat (mangled_name, physname);
  return mangled_name;
}

/* The demangled-name table.  */

static hashval_t
hash_demangled_name_entry (const void *data)
{
  const struct demangled_name_entry *e
    = (const struct demangled_name_entry *) data;
  return iterative_hash (e->mangled.data (), e->mangled.length (), 0);
}

static int
eq_demangled_name_entry (const void *a, const void *b)
{
  const struct demangled_name_entry *da
    = (const struct demangled_name_entry *) a;
  const struct demangled_name_entry *db
    = (const struct demangled_name_entry *) b;
  return da->mangled == db->mangled;
}

static void
free_demangled_name_entry (void *data)
{
  struct demangled_name_entry *e = (struct demangled_name_entry *) data;
  e->~demangled_name_entry ();
}

static void
create_demangled_names_hash (objfile_per_bfd_storage *per_bfd)
{
  /* Sized so that installing the minimal symbols need not grow it.  */
  int count = per_bfd->minimal_symbol_count;
  per_bfd->demangled_names_hash
    = htab_create_alloc (std::max (count, (count + 2) / 3 * 4),
			 hash_demangled_name_entry, eq_demangled_name_entry,
			 free_demangled_name_entry, xcalloc, xfree);
}

void
general_symbol_info::compute_and_set_names (std::string_view linkage_name,
					    bool copy_name,
					    objfile_per_bfd_storage *per_bfd,
					    std::optional<hashval_t> hash)
{
  struct demangled_name_entry **slot;

  if (language () == language_ada)
    {
      /* Ada names are decoded on demand, not through the table.  */
      if (!copy_name)
	m_name = linkage_name.data ();
      else
	m_name = obstack_strndup (&per_bfd->storage_obstack,
				  linkage_name.data (),
				  linkage_name.length ());
      set_demangled_name (nullptr, &per_bfd->storage_obstack);
      return;
    }

  if (per_bfd->demangled_names_hash == nullptr)
    create_demangled_names_hash (per_bfd);

  struct demangled_name_entry entry (linkage_name);
  if (!hash.has_value ())
    hash = hash_demangled_name_entry (&entry);
  slot = ((struct demangled_name_entry **)
	  htab_find_slot_with_hash (per_bfd->demangled_names_hash,
				    &entry, *hash, INSERT));

  /* A demangled name computed beforehand (on a worker thread) is taken
     over; it is freed at the end when the table already has one.  */
  vorn::unique_xmalloc_ptr<char> demangled_name_ptr
    (language_specific.demangled_name != nullptr
     && language_keeps_demangled_name (language ())
     ? const_cast<char *> (language_specific.demangled_name) : nullptr);
  language_specific.demangled_name = nullptr;

  /* A Go name first entered by a symbol of another language is demangled
     again.  */
  if (*slot == nullptr
      || (language () == language_go && (*slot)->demangled == nullptr))
    {
      /* The demangler needs a NUL-terminated name.  */
      std::string alloc_name;
      const char *linkage_name_copy;
      if (copy_name)
	{
	  alloc_name = linkage_name;
	  linkage_name_copy = alloc_name.c_str ();
	}
      else
	linkage_name_copy = linkage_name.data ();

      if (demangled_name_ptr.get () == nullptr)
	demangled_name_ptr
	  = symbol_find_demangled_name (this, linkage_name_copy);

      if (!copy_name)
	{
	  *slot = ((struct demangled_name_entry *)
		   obstack_alloc (&per_bfd->storage_obstack,
				  sizeof (demangled_name_entry)));
	  new (*slot) demangled_name_entry (linkage_name);
	}
      else
	{
	  /* The entry and the copy of the name are allocated together.  */
	  *slot = ((struct demangled_name_entry *)
		   obstack_alloc (&per_bfd->storage_obstack,
				  sizeof (demangled_name_entry)
				  + linkage_name.length () + 1));
	  char *mangled_ptr = reinterpret_cast<char *> (*slot + 1);
	  memcpy (mangled_ptr, linkage_name.data (), linkage_name.length ());
	  mangled_ptr[linkage_name.length ()] = '\0';
	  new (*slot) demangled_name_entry
	    (std::string_view (mangled_ptr, linkage_name.length ()));
	}
      (*slot)->demangled = std::move (demangled_name_ptr);
      (*slot)->language = language ();
    }
  else if (language () == language_unknown || language () == language_auto)
    m_language = (*slot)->language;

  m_name = (*slot)->mangled.data ();
  set_demangled_name ((*slot)->demangled.get (), &per_bfd->storage_obstack);
}

/* Sections of symbols.  */

CORE_ADDR
get_symbol_address (const struct symbol *sym)
{
  vorn_assert (sym->maybe_copied);
  vorn_assert (sym->aclass () == LOC_STATIC);

  const char *linkage_name = sym->linkage_name ();

  for (objfile *objfile : current_program_space->objfiles ())
    {
      if (objfile->separate_debug_objfile_backlink != nullptr)
	continue;

      bound_minimal_symbol minsym
	= lookup_minimal_symbol_linkage (linkage_name, objfile);
      if (minsym.minsym != nullptr)
	return minsym.value_address ();
    }
  return sym->m_value.address;
}

void
fixup_section (struct general_symbol_info *ginfo, CORE_ADDR addr,
	       struct objfile *objfile)
{
  /* A minimal symbol of the same name at ADDR knows its section.  */
  minimal_symbol *msym
    = lookup_minimal_symbol_by_pc_name (addr, ginfo->linkage_name (),
					objfile);
  if (msym != nullptr)
    {
      ginfo->set_section_index (msym->section_index ());
      return;
    }

  /* Otherwise the section whose unrelocated range holds ADDR, else the
     first section.  */
  int fallback = -1;
  for (const obj_section &s : objfile->sections)
    {
      if (s.the_bfd_section == nullptr)
	continue;
      int idx = &s - objfile->sections.data ();
      CORE_ADDR start = bfd_section_vma (s.the_bfd_section);
      CORE_ADDR end = start + bfd_section_size (s.the_bfd_section);
      if (start <= addr && addr < end)
	{
	  ginfo->set_section_index (idx);
	  return;
	}
      if (fallback == -1)
	fallback = idx;
    }

  ginfo->set_section_index (fallback == -1 ? 0 : fallback);
}

struct symbol *
fixup_symbol_section (struct symbol *sym, struct objfile *objfile)
{
  if (sym == nullptr)
    return nullptr;

  if (!sym->is_objfile_owned ())
    return sym;

  /* The reader already gave it its section.  */
  if (sym->section_index () >= 0)
    return sym;

  vorn_assert (objfile != nullptr || sym->symtab () != nullptr);
  if (objfile == nullptr)
    objfile = sym->objfile ();

  CORE_ADDR addr;
  switch (sym->aclass ())
    {
    case LOC_STATIC:
    case LOC_LABEL:
      addr = sym->value_address ();
      break;
    case LOC_BLOCK:
      addr = sym->value_block ()->entry_pc ();
      break;
    default:
      return sym;
    }

  fixup_section (sym, addr, objfile);
  return sym;
}

CORE_ADDR
get_msymbol_address (struct objfile *objf, const struct minimal_symbol *minsym)
{
  vorn_assert (minsym->maybe_copied);
  vorn_assert ((objf->flags & OBJF_MAINLINE) == 0);

  const char *linkage_name = minsym->linkage_name ();

  for (objfile *objfile : current_program_space->objfiles ())
    {
      if (objfile->separate_debug_objfile_backlink == nullptr
	  && (objfile->flags & OBJF_MAINLINE) != 0)
	{
	  bound_minimal_symbol found
	    = lookup_minimal_symbol_linkage (linkage_name, objfile);
	  if (found.minsym != nullptr)
	    return found.value_address ();
	}
    }

  CORE_ADDR addr = minsym->m_value.address;
  if (minsym->section_index () >= 0
      && (size_t) minsym->section_index () < objf->section_offsets.size ())
    addr += objf->section_offsets[minsym->section_index ()];
  return addr;
}

/* The program spaces and their numbers as the listings show them.  */

static std::vector<program_space *>
all_program_spaces ()
{
  if (current_program_space == nullptr)
    return {};
  return { current_program_space };
}

static int
program_space_number (struct program_space *pspace)
{
  return 1;
}

/* The symbol cache: per program space, one direct-mapped table each for
   global and static lookups, remembering hits and misses.  */

#define DEFAULT_SYMBOL_CACHE_SIZE 1021
#define MAX_SYMBOL_CACHE_SIZE (1024*1024)

/* The value of "maint set symbol-cache-size" as the command stores it,
   and the size in force.  */
static unsigned int new_symbol_cache_size = DEFAULT_SYMBOL_CACHE_SIZE;
static unsigned int symbol_cache_size = DEFAULT_SYMBOL_CACHE_SIZE;

enum symbol_cache_slot_state
{
  SYMBOL_SLOT_UNUSED,
  SYMBOL_SLOT_NOT_FOUND,
  SYMBOL_SLOT_FOUND
};

struct symbol_cache_slot
{
  enum symbol_cache_slot_state state;

  /* The object file the lookup was restricted to, or null.  */
  const struct objfile *objfile_context;

  union
  {
    struct block_symbol found;
    struct
    {
      char *name;
      domain_enum domain;
    } not_found;
  } value;
};

/* The answer of a lookup that the cache knows to fail.  */
static const struct block_symbol symbol_cache_not_found_marker
  = { (struct symbol *) 1, nullptr };

#define SYMBOL_LOOKUP_FAILED_P(result) \
  ((result).symbol == symbol_cache_not_found_marker.symbol)

struct block_symbol_cache
{
  unsigned int hits;
  unsigned int misses;
  unsigned int collisions;

  /* The number of slots.  */
  unsigned int size;

  struct symbol_cache_slot symbols[1];
};

struct symbol_cache
{
  symbol_cache () = default;

  ~symbol_cache ()
  {
    destroy_block_symbol_cache (global_symbols);
    destroy_block_symbol_cache (static_symbols);
  }

  static void destroy_block_symbol_cache (struct block_symbol_cache *bsc);

  struct block_symbol_cache *global_symbols = nullptr;
  struct block_symbol_cache *static_symbols = nullptr;
};

static const registry<program_space>::key<symbol_cache> symbol_cache_key;

static void
symbol_cache_clear_slot (struct symbol_cache_slot *slot)
{
  if (slot->state == SYMBOL_SLOT_NOT_FOUND)
    xfree (slot->value.not_found.name);
  slot->state = SYMBOL_SLOT_UNUSED;
}

void
symbol_cache::destroy_block_symbol_cache (struct block_symbol_cache *bsc)
{
  if (bsc == nullptr)
    return;
  for (unsigned int i = 0; i < bsc->size; i++)
    symbol_cache_clear_slot (&bsc->symbols[i]);
  xfree (bsc);
}

/* Slot choice: a tag also answers a variable lookup, so both hash alike.  */

static unsigned int
hash_symbol_entry (const struct objfile *objfile_context,
		   const char *name, domain_enum domain)
{
  unsigned int hash = (uintptr_t) objfile_context;

  if (name != nullptr)
    hash += htab_hash_string (name);

  if (domain == STRUCT_DOMAIN)
    hash += VAR_DOMAIN * 7;
  else
    hash += domain * 7;

  return hash;
}

static int
eq_symbol_entry (const struct symbol_cache_slot *slot,
		 const struct objfile *objfile_context,
		 const char *name, domain_enum domain)
{
  const char *slot_name;
  domain_enum slot_domain;

  if (slot->state == SYMBOL_SLOT_UNUSED)
    return 0;

  if (slot->objfile_context != objfile_context)
    return 0;

  if (slot->state == SYMBOL_SLOT_NOT_FOUND)
    {
      slot_name = slot->value.not_found.name;
      slot_domain = slot->value.not_found.domain;
    }
  else
    {
      slot_name = slot->value.found.symbol->search_name ();
      slot_domain = slot->value.found.symbol->domain ();
    }

  if (slot_name == nullptr && name == nullptr)
    {
      if (slot_domain != domain)
	return 0;
    }
  else if (slot_name != nullptr && name != nullptr)
    {
      if (slot->state == SYMBOL_SLOT_NOT_FOUND)
	{
	  if (strcmp (slot_name, name) != 0)
	    return 0;
	  if (slot_domain != domain)
	    return 0;
	}
      else
	{
	  struct symbol *sym = slot->value.found.symbol;
	  lookup_name_info lookup_name (name, symbol_name_match_type::FULL);

	  if (!symbol_matches_search_name (sym, lookup_name))
	    return 0;

	  if (!symbol_matches_domain (sym->language (), slot_domain, domain))
	    return 0;
	}
    }
  else
    return 0;

  return 1;
}

/* The memory of a table of SIZE slots.  */

static size_t
symbol_cache_byte_size (unsigned int size)
{
  return (sizeof (struct block_symbol_cache)
	  + ((size - 1) * sizeof (struct symbol_cache_slot)));
}

static void
resize_symbol_cache (struct symbol_cache *cache, unsigned int new_size)
{
  /* Nothing to do when the size is already right.  */
  if ((cache->global_symbols != nullptr
       && cache->global_symbols->size == new_size)
      || (cache->global_symbols == nullptr && new_size == 0))
    return;

  symbol_cache::destroy_block_symbol_cache (cache->global_symbols);
  symbol_cache::destroy_block_symbol_cache (cache->static_symbols);

  if (new_size == 0)
    {
      cache->global_symbols = nullptr;
      cache->static_symbols = nullptr;
    }
  else
    {
      size_t total_size = symbol_cache_byte_size (new_size);

      cache->global_symbols
	= (struct block_symbol_cache *) xcalloc (1, total_size);
      cache->static_symbols
	= (struct block_symbol_cache *) xcalloc (1, total_size);
      cache->global_symbols->size = new_size;
      cache->static_symbols->size = new_size;
    }
}

static struct symbol_cache *
get_symbol_cache (struct program_space *pspace)
{
  struct symbol_cache *cache = symbol_cache_key.get (pspace);

  if (cache == nullptr)
    {
      cache = symbol_cache_key.emplace (pspace);
      resize_symbol_cache (cache, symbol_cache_size);
    }

  return cache;
}

static void
set_symbol_cache_size (unsigned int new_size)
{
  for (struct program_space *pspace : all_program_spaces ())
    {
      struct symbol_cache *cache = symbol_cache_key.get (pspace);

      /* A program space without a cache makes one at its first lookup,
	 with the new size.  */
      if (cache != nullptr)
	resize_symbol_cache (cache, new_size);
    }
}

static void
set_symbol_cache_size_handler (const char *args, int from_tty,
			       struct cmd_list_element *c)
{
  if (new_symbol_cache_size > MAX_SYMBOL_CACHE_SIZE)
    {
      /* The previous size stays in force.  */
      new_symbol_cache_size = symbol_cache_size;
      error (_("Symbol cache size is too large, max is %u."),
	     MAX_SYMBOL_CACHE_SIZE);
    }
  symbol_cache_size = new_symbol_cache_size;

  set_symbol_cache_size (symbol_cache_size);
}

/* Probe CACHE for (OBJFILE_CONTEXT, NAME, DOMAIN) in the table of
   BLOCK: the cached answer (the not-found marker for a known miss), or an
   empty result with *BSC_PTR and *SLOT_PTR set for recording.  */

static struct block_symbol
symbol_cache_lookup (struct symbol_cache *cache,
		     struct objfile *objfile_context, enum block_enum block,
		     const char *name, domain_enum domain,
		     struct block_symbol_cache **bsc_ptr,
		     struct symbol_cache_slot **slot_ptr)
{
  struct block_symbol_cache *bsc;
  unsigned int hash;
  struct symbol_cache_slot *slot;

  if (block == GLOBAL_BLOCK)
    bsc = cache->global_symbols;
  else
    bsc = cache->static_symbols;
  if (bsc == nullptr)
    {
      *bsc_ptr = nullptr;
      *slot_ptr = nullptr;
      return {};
    }

  hash = hash_symbol_entry (objfile_context, name, domain);
  slot = bsc->symbols + hash % bsc->size;

  *bsc_ptr = bsc;
  *slot_ptr = slot;

  if (eq_symbol_entry (slot, objfile_context, name, domain))
    {
      symbol_lookup_debug_printf ("%s block symbol cache hit%s for %s, %s",
				  block == GLOBAL_BLOCK ? "Global" : "Static",
				  slot->state == SYMBOL_SLOT_NOT_FOUND
				  ? " (not found)" : "", name,
				  domain_name (domain));
      ++bsc->hits;
      if (slot->state == SYMBOL_SLOT_NOT_FOUND)
	return symbol_cache_not_found_marker;
      return slot->value.found;
    }

  symbol_lookup_debug_printf ("%s block symbol cache miss for %s, %s",
			      block == GLOBAL_BLOCK ? "Global" : "Static",
			      name, domain_name (domain));
  ++bsc->misses;
  return {};
}

static void
symbol_cache_mark_found (struct block_symbol_cache *bsc,
			 struct symbol_cache_slot *slot,
			 struct objfile *objfile_context,
			 struct symbol *symbol, const struct block *block)
{
  if (bsc == nullptr)
    return;
  if (slot->state != SYMBOL_SLOT_UNUSED)
    {
      ++bsc->collisions;
      symbol_cache_clear_slot (slot);
    }
  slot->state = SYMBOL_SLOT_FOUND;
  slot->objfile_context = objfile_context;
  slot->value.found.symbol = symbol;
  slot->value.found.block = block;
}

static void
symbol_cache_mark_not_found (struct block_symbol_cache *bsc,
			     struct symbol_cache_slot *slot,
			     struct objfile *objfile_context,
			     const char *name, domain_enum domain)
{
  if (bsc == nullptr)
    return;
  if (slot->state != SYMBOL_SLOT_UNUSED)
    {
      ++bsc->collisions;
      symbol_cache_clear_slot (slot);
    }
  slot->state = SYMBOL_SLOT_NOT_FOUND;
  slot->objfile_context = objfile_context;
  slot->value.not_found.name = xstrdup (name);
  slot->value.not_found.domain = domain;
}

void
symbol_cache_flush (struct program_space *pspace)
{
  struct symbol_cache *cache = symbol_cache_key.get (pspace);

  if (cache == nullptr)
    return;
  if (cache->global_symbols == nullptr)
    {
      vorn_assert (symbol_cache_size == 0);
      vorn_assert (cache->static_symbols == nullptr);
      return;
    }

  /* Nothing was recorded since the last flush.  */
  if (cache->global_symbols->misses == 0
      && cache->static_symbols->misses == 0)
    return;

  vorn_assert (cache->global_symbols->size == symbol_cache_size);
  vorn_assert (cache->static_symbols->size == symbol_cache_size);

  for (int pass = 0; pass < 2; ++pass)
    {
      struct block_symbol_cache *bsc
	= pass == 0 ? cache->global_symbols : cache->static_symbols;

      for (unsigned int i = 0; i < bsc->size; ++i)
	symbol_cache_clear_slot (&bsc->symbols[i]);

      bsc->hits = 0;
      bsc->misses = 0;
      bsc->collisions = 0;
    }
}

/* Print the global and then the static table of CACHE through PRINT,
   each after its HEADER, or "<disabled>".  */

static void
symbol_cache_print_tables
  (const struct symbol_cache *cache, const char *const headers[2],
   vorn::function_view<void (const struct block_symbol_cache *)> print)
{
  if (cache->global_symbols == nullptr)
    {
      vorn_printf ("  <disabled>\n");
      return;
    }

  const struct block_symbol_cache *tables[2]
    = { cache->global_symbols, cache->static_symbols };
  for (int pass = 0; pass < 2; ++pass)
    {
      QUIT;
      vorn_printf ("%s", headers[pass]);
      print (tables[pass]);
    }
}

static void
symbol_cache_dump (const struct symbol_cache *cache)
{
  static const char *const headers[2]
    = { "Global symbols:\n", "Static symbols:\n" };

  symbol_cache_print_tables (cache, headers,
			     [] (const struct block_symbol_cache *bsc)
    {
      for (unsigned int i = 0; i < bsc->size; ++i)
	{
	  const struct symbol_cache_slot *slot = &bsc->symbols[i];

	  QUIT;

	  switch (slot->state)
	    {
	    case SYMBOL_SLOT_UNUSED:
	      break;
	    case SYMBOL_SLOT_NOT_FOUND:
	      vorn_printf ("  [%4u] = %s, %s %s (not found)\n", i,
			   host_address_to_string (slot->objfile_context),
			   slot->value.not_found.name,
			   domain_name (slot->value.not_found.domain));
	      break;
	    case SYMBOL_SLOT_FOUND:
	      {
		struct symbol *found = slot->value.found.symbol;
		const struct objfile *context = slot->objfile_context;

		vorn_printf ("  [%4u] = %s, %s %s\n", i,
			     host_address_to_string (context),
			     found->print_name (),
			     domain_name (found->domain ()));
		break;
	      }
	    }
	}
    });
}

static void
symbol_cache_stats (const struct symbol_cache *cache)
{
  static const char *const headers[2]
    = { "Global block cache stats:\n", "Static block cache stats:\n" };

  symbol_cache_print_tables (cache, headers,
			     [] (const struct block_symbol_cache *bsc)
    {
      vorn_printf ("  size:       %u\n", bsc->size);
      vorn_printf ("  hits:       %u\n", bsc->hits);
      vorn_printf ("  misses:     %u\n", bsc->misses);
      vorn_printf ("  collisions: %u\n", bsc->collisions);
    });
}

/* For each program space: HEADER (with its number and main symbol
   file's name), then NO_CACHE or what PRINT says of its cache.  */

static void
print_program_space_caches (const char *header, const char *no_cache,
			    void (*print) (const struct symbol_cache *))
{
  for (struct program_space *pspace : all_program_spaces ())
    {
      QUIT;
      vorn_printf (header, program_space_number (pspace),
		   (pspace->symfile_object_file != nullptr
		    ? objfile_name (pspace->symfile_object_file)
		    : "(no object file)"));

      struct symbol_cache *cache = symbol_cache_key.get (pspace);
      if (cache == nullptr)
	vorn_printf ("%s", no_cache);
      else
	print (cache);
    }
}

static void
maintenance_print_symbol_cache (const char *args, int from_tty)
{
  print_program_space_caches (_("Symbol cache for pspace %d\n%s:\n"),
			      "  <empty>\n", symbol_cache_dump);
}

static void
maintenance_print_symbol_cache_statistics (const char *args, int from_tty)
{
  print_program_space_caches (_("Symbol cache statistics for pspace %d\n"
				"%s:\n"),
			      "  empty, no stats available\n",
			      symbol_cache_stats);
}

static void
maintenance_flush_symbol_cache (const char *args, int from_tty)
{
  for (struct program_space *pspace : all_program_spaces ())
    symbol_cache_flush (pspace);
}

/* A new object file may define what was missing; a freed one may have
   been the answer.  */

static void
symtab_new_objfile_observer (struct objfile *objfile)
{
  symbol_cache_flush (current_program_space);
  /* The new file may hold the code of a PC looked up before.  */
  clear_pc_function_cache ();
}

static void
symtab_free_objfile_observer (struct objfile *objfile)
{
  symbol_cache_flush (objfile->pspace);
}

/* Symbol lookup.  */

/* The object files in the search order of ARCH (the current
   architecture's without one), until CB returns true.  */

static void
iterate_over_objfiles_in_search_order
  (struct vornarch *arch, vorn::function_view<bool (objfile *)> cb,
   objfile *current_objfile)
{
  if (arch == nullptr)
    arch = get_current_arch ();
  vornarch_iterate_over_objfiles_in_search_order (arch, cb, current_objfile);
}

/* OBJFILE and its separate debug files, depth first.  */

static std::vector<objfile *>
objfile_and_separate_debug_objfiles (objfile *parent)
{
  std::vector<objfile *> result;
  for (objfile *o = parent; o != nullptr;)
    {
      result.push_back (o);
      if (o->separate_debug_objfile != nullptr)
	o = o->separate_debug_objfile;
      else
	{
	  /* Climb until a sibling is found, without leaving PARENT.  */
	  while (o != parent && o->separate_debug_objfile_link == nullptr)
	    o = o->separate_debug_objfile_backlink;
	  o = o == parent ? nullptr : o->separate_debug_objfile_link;
	}
    }
  return result;
}

/* The object file a separate debug file belongs to, or OBJFILE.  */

static objfile *
main_objfile_of (objfile *objfile)
{
  if (objfile != nullptr && objfile->separate_debug_objfile_backlink != nullptr)
    return objfile->separate_debug_objfile_backlink;
  return objfile;
}

static const char *
objfile_debug_name_or_null (const objfile *objfile)
{
  return objfile != nullptr ? objfile_name (objfile) : "NULL";
}

static const char *
block_enum_name (enum block_enum block_index)
{
  return block_index == GLOBAL_BLOCK ? "GLOBAL_BLOCK" : "STATIC_BLOCK";
}

struct block_symbol
lookup_symbol (const char *name, const struct block *block,
	       domain_enum domain,
	       struct field_of_this_result *is_a_field_of_this)
{
  return lookup_symbol_in_language (name, block, domain,
				    current_language->la_language,
				    is_a_field_of_this);
}

static struct block_symbol lookup_symbol_aux
  (const char *name, symbol_name_match_type match_type,
   const struct block *block, const domain_enum domain,
   enum language language, struct field_of_this_result *is_a_field_of_this);

struct block_symbol
lookup_symbol_in_language (const char *name, const struct block *block,
			   const domain_enum domain, enum language lang,
			   struct field_of_this_result *is_a_field_of_this)
{
  SYMBOL_LOOKUP_SCOPED_DEBUG_ENTER_EXIT;

  std::string storage;
  const char *modified_name = demangle_for_lookup (name, lang, storage);

  return lookup_symbol_aux (modified_name, symbol_name_match_type::FULL,
			    block, domain, lang, is_a_field_of_this);
}

struct block_symbol
lookup_symbol_search_name (const char *search_name, const struct block *block,
			   domain_enum domain)
{
  return lookup_symbol_aux (search_name, symbol_name_match_type::SEARCH_NAME,
			    block, domain, language_asm, nullptr);
}

struct block_symbol
lookup_language_this (const struct language_defn *lang,
		      const struct block *block)
{
  if (lang->name_of_this () == nullptr || block == nullptr)
    return {};

  symbol_lookup_debug_printf_v ("lookup_language_this (%s, %s (objfile %s))",
				lang->name (), host_address_to_string (block),
				objfile_debug_name_or_null
				  (block_objfile (block)));

  while (block != nullptr)
    {
      struct symbol *sym
	= block_lookup_symbol (block, lang->name_of_this (),
			       symbol_name_match_type::SEARCH_NAME,
			       VAR_DOMAIN);
      if (sym != nullptr)
	{
	  symbol_lookup_debug_printf_v
	    ("lookup_language_this (...) = %s (%s, block %s)",
	     sym->print_name (), host_address_to_string (sym),
	     host_address_to_string (block));
	  return (struct block_symbol) {sym, block};
	}
      if (block->function () != nullptr)
	break;
      block = block->superblock ();
    }

  symbol_lookup_debug_printf_v ("lookup_language_this (...) = NULL");
  return {};
}

/* Whether NAME is a member of the aggregate TYPE, filling
   IS_A_FIELD_OF_THIS with where it was found.  */

static int
check_field (struct type *type, const char *name,
	     struct field_of_this_result *is_a_field_of_this)
{
  int i;

  type = check_typedef (type);

  for (i = type->num_fields () - 1; i >= TYPE_N_BASECLASSES (type); i--)
    {
      const char *t_field_name = type->field (i).name ();

      if (t_field_name && (strcmp_iw (t_field_name, name) == 0))
	{
	  is_a_field_of_this->type = type;
	  is_a_field_of_this->field = &type->field (i);
	  return 1;
	}
    }

  /* The member functions of the class itself, then of its bases.  */
  for (i = TYPE_NFN_FIELDS (type) - 1; i >= 0; --i)
    {
      if (strcmp_iw (TYPE_FN_FIELDLIST_NAME (type, i), name) == 0)
	{
	  is_a_field_of_this->type = type;
	  is_a_field_of_this->fn_field = &TYPE_FN_FIELDLIST (type, i);
	  return 1;
	}
    }

  for (i = TYPE_N_BASECLASSES (type) - 1; i >= 0; i--)
    if (check_field (TYPE_BASECLASS (type, i), name, is_a_field_of_this))
      return 1;

  return 0;
}

/* The local scopes from BLOCK outward up to the static block.  */

static struct block_symbol
lookup_local_symbol (const char *name, symbol_name_match_type match_type,
		     const struct block *block, const domain_enum domain,
		     enum language language)
{
  if (block == nullptr)
    return {};

  struct symbol *sym;
  const struct block *static_block = block_static_block (block);
  const char *scope = block_scope (block);

  /* The static block is searched after the local scopes.  */
  if (static_block == nullptr)
    return {};

  while (block != static_block)
    {
      sym = lookup_symbol_in_block (name, match_type, block, domain).symbol;
      if (sym != nullptr)
	return {sym, block};

      if (language == language_cplus || language == language_fortran)
	{
	  struct block_symbol blocksym
	    = cp_lookup_symbol_imports_or_template (scope, name, block,
						    domain);
	  if (blocksym.symbol != nullptr)
	    return blocksym;
	}

      /* An inlined function does not see its caller's locals.  */
      if (block->function () != nullptr && block_inlined_p (block))
	break;
      block = block->superblock ();
    }

  return {};
}

static struct block_symbol
lookup_symbol_aux (const char *name, symbol_name_match_type match_type,
		   const struct block *block, const domain_enum domain,
		   enum language language,
		   struct field_of_this_result *is_a_field_of_this)
{
  SYMBOL_LOOKUP_SCOPED_DEBUG_ENTER_EXIT;

  struct block_symbol result;
  const struct language_defn *langdef;

  if (symbol_lookup_debug_enabled ())
    {
      struct objfile *objfile = (block == nullptr
				 ? nullptr : block_objfile (block));

      symbol_lookup_debug_printf
	("demangled symbol name = \"%s\", block @ %s (objfile %s)",
	 name, host_address_to_string (block),
	 objfile_debug_name_or_null (objfile));
      symbol_lookup_debug_printf
	("domain name = \"%s\", language = \"%s\")",
	 domain_name (domain), language_def (language)->name ());
    }

  if (is_a_field_of_this != nullptr)
    memset (is_a_field_of_this, 0, sizeof (*is_a_field_of_this));

  result = lookup_local_symbol (name, match_type, block, domain, language);
  if (result.symbol != nullptr)
    {
      symbol_lookup_debug_printf
	("found symbol @ %s (using lookup_local_symbol)",
	 host_address_to_string (result.symbol));
      return result;
    }

  langdef = language_def (language);

  /* Members of "this" shadow the names of outer scopes.  */
  if (is_a_field_of_this != nullptr && domain != STRUCT_DOMAIN)
    {
      result = lookup_language_this (langdef, block);

      if (result.symbol != nullptr)
	{
	  struct type *t = result.symbol->type ();

	  t = check_typedef (t);
	  if (t->code () == TYPE_CODE_PTR || t->code () == TYPE_CODE_REF
	      || t->code () == TYPE_CODE_RVALUE_REF)
	    t = t->target_type ();

	  if (t->code () != TYPE_CODE_STRUCT
	      && t->code () != TYPE_CODE_UNION)
	    error (_("Internal error: `%s' is not an aggregate"),
		   langdef->name_of_this ());

	  if (check_field (t, name, is_a_field_of_this))
	    {
	      symbol_lookup_debug_printf ("no symbol found");
	      return {};
	    }
	}
    }

  result = langdef->lookup_symbol_nonlocal (name, block, domain);
  if (result.symbol != nullptr)
    {
      symbol_lookup_debug_printf
	("found symbol @ %s (using language lookup_symbol_nonlocal)",
	 host_address_to_string (result.symbol));
      return result;
    }

  result = lookup_static_symbol (name, domain);
  symbol_lookup_debug_printf
    ("found symbol @ %s (using lookup_static_symbol)",
     result.symbol != nullptr ? host_address_to_string (result.symbol)
			      : "NULL");
  return result;
}

struct block_symbol
lookup_symbol_in_block (const char *name, symbol_name_match_type match_type,
			const struct block *block, const domain_enum domain)
{
  if (symbol_lookup_debug_enabled_v ())
    {
      struct objfile *objfile
	= block == nullptr ? nullptr : block_objfile (block);

      symbol_lookup_debug_printf_v
	("lookup_symbol_in_block (%s, %s (objfile %s), %s)",
	 name, host_address_to_string (block),
	 objfile_debug_name_or_null (objfile), domain_name (domain));
    }

  struct symbol *sym = block_lookup_symbol (block, name, match_type, domain);
  if (sym != nullptr)
    {
      symbol_lookup_debug_printf_v ("lookup_symbol_in_block (...) = %s",
				    host_address_to_string (sym));
      return {fixup_symbol_section (sym, nullptr), block};
    }

  symbol_lookup_debug_printf_v ("lookup_symbol_in_block (...) = NULL");
  return {};
}

struct block_symbol
lookup_symbol_in_static_block (const char *name, const struct block *block,
			       const domain_enum domain)
{
  if (block == nullptr)
    return {};

  const struct block *static_block = block_static_block (block);
  if (static_block == nullptr)
    return {};

  if (symbol_lookup_debug_enabled ())
    {
      struct objfile *objfile = block_objfile (static_block);

      symbol_lookup_debug_printf
	("lookup_symbol_in_static_block (%s, %s (objfile %s), %s)",
	 name, host_address_to_string (block),
	 objfile_debug_name_or_null (objfile), domain_name (domain));
    }

  struct symbol *sym
    = lookup_symbol_in_block (name, symbol_name_match_type::FULL,
			      static_block, domain).symbol;
  symbol_lookup_debug_printf ("lookup_symbol_in_static_block (...) = %s",
			      sym != nullptr
			      ? host_address_to_string (sym) : "NULL");
  return {sym, static_block};
}

bool
symbol_matches_domain (enum language symbol_language,
		       domain_enum symbol_domain, domain_enum domain)
{
  /* In C++, D, Rust and Ada a tag also names the type, so a tag answers
     a variable-domain lookup too.  */
  if (symbol_language == language_cplus
      || symbol_language == language_d
      || symbol_language == language_ada
      || symbol_language == language_rust)
    {
      if ((domain == VAR_DOMAIN || domain == STRUCT_DOMAIN)
	  && symbol_domain == STRUCT_DOMAIN)
	return true;
    }
  return symbol_domain == domain;
}

/* The expanded units of OBJFILE.  */

static struct block_symbol
lookup_symbol_in_objfile_symtabs (struct objfile *objfile,
				  enum block_enum block_index,
				  const char *name, const domain_enum domain)
{
  vorn_assert (block_index == GLOBAL_BLOCK || block_index == STATIC_BLOCK);

  symbol_lookup_debug_printf_v
    ("lookup_symbol_in_objfile_symtabs (%s, %s, %s, %s)",
     objfile_debug_name_or_null (objfile), block_enum_name (block_index),
     name, domain_name (domain));

  struct block_symbol other;
  other.symbol = nullptr;
  other.block = nullptr;
  /* Prepared once: its language forms (a C++ name's canonical one) would
     otherwise be computed again for every unit.  */
  lookup_name_info lookup_name (name, symbol_name_match_type::FULL);
  for (compunit_symtab *cust : objfile->compunits ())
    {
      const struct blockvector *bv = cust->blockvector ();
      if (bv == nullptr)
	continue;
      const struct block *block = bv->block (block_index);
      struct symbol *result = block_lookup_symbol_primary (block, lookup_name,
							   domain);
      if (result == nullptr)
	continue;
      if (best_symbol (result, domain))
	{
	  other.symbol = result;
	  other.block = block;
	  break;
	}
      if (symbol_matches_domain (result->language (), result->domain (),
				 domain))
	{
	  struct symbol *better = better_symbol (other.symbol, result, domain);
	  if (better != other.symbol)
	    {
	      other.symbol = better;
	      other.block = block;
	    }
	}
    }

  if (other.symbol != nullptr)
    {
      symbol_lookup_debug_printf_v
	("lookup_symbol_in_objfile_symtabs (...) = %s (block %s)",
	 host_address_to_string (other.symbol),
	 host_address_to_string (other.block));
      other.symbol = fixup_symbol_section (other.symbol, objfile);
      return other;
    }

  symbol_lookup_debug_printf_v
    ("lookup_symbol_in_objfile_symtabs (...) = NULL");
  return {};
}

/* The error of a unit an index named for NAME that lacks it.  */

static void ATTRIBUTE_NORETURN
error_in_psymtab_expansion (enum block_enum block_index, const char *name,
			    struct compunit_symtab *cust)
{
  error (_("\
Internal: %s symbol `%s' found in %s psymtab but not in symtab.\n\
%s may be an inlined function, or may be a template function\n\
	 (if a template, try specifying an instantiation: %s<type>)."),
	 block_index == GLOBAL_BLOCK ? "global" : "static",
	 name,
	 symtab_to_filename_for_display (cust->primary_filetab ()),
	 name, name);
}

/* The step of lookup_symbol_in_objfile through the indexes.  */

static struct block_symbol
lookup_symbol_via_quick_fns (struct objfile *objfile,
			     enum block_enum block_index, const char *name,
			     const domain_enum domain)
{
  symbol_lookup_debug_printf_v
    ("lookup_symbol_via_quick_fns (%s, %s, %s, %s)",
     objfile_debug_name_or_null (objfile), block_enum_name (block_index),
     name, domain_name (domain));

  struct compunit_symtab *cust = objfile->lookup_symbol (block_index, name,
							 domain);
  if (cust == nullptr)
    {
      symbol_lookup_debug_printf_v
	("lookup_symbol_via_quick_fns (...) = NULL");
      return {};
    }

  const struct blockvector *bv = cust->blockvector ();
  const struct block *block = bv->block (block_index);
  struct symbol *sym
    = block_lookup_symbol (block, name, symbol_name_match_type::FULL, domain);
  if (sym == nullptr)
    error_in_psymtab_expansion (block_index, name, cust);

  symbol_lookup_debug_printf_v
    ("lookup_symbol_via_quick_fns (...) = %s (block %s)",
     host_address_to_string (sym), host_address_to_string (block));

  return {fixup_symbol_section (sym, objfile), block};
}

struct block_symbol
lookup_symbol_in_objfile (struct objfile *objfile,
			  enum block_enum block_index, const char *name,
			  const domain_enum domain)
{
  vorn_assert (block_index == GLOBAL_BLOCK || block_index == STATIC_BLOCK);

  symbol_lookup_debug_printf ("lookup_symbol_in_objfile (%s, %s, %s, %s)",
			      objfile_debug_name_or_null (objfile),
			      block_enum_name (block_index), name,
			      domain_name (domain));

  struct block_symbol result
    = lookup_symbol_in_objfile_symtabs (objfile, block_index, name, domain);
  if (result.symbol != nullptr)
    {
      symbol_lookup_debug_printf
	("lookup_symbol_in_objfile (...) = %s (in symtabs)",
	 host_address_to_string (result.symbol));
      return result;
    }

  result = lookup_symbol_via_quick_fns (objfile, block_index, name, domain);
  symbol_lookup_debug_printf ("lookup_symbol_in_objfile (...) = %s%s",
			      result.symbol != nullptr
			      ? host_address_to_string (result.symbol)
			      : "NULL",
			      result.symbol != nullptr ? " (via quick fns)"
			      : "");
  return result;
}

struct block_symbol
lookup_global_symbol_from_objfile (struct objfile *main_objfile,
				   enum block_enum block_index,
				   const char *name, const domain_enum domain)
{
  vorn_assert (block_index == GLOBAL_BLOCK || block_index == STATIC_BLOCK);

  for (objfile *objfile : objfile_and_separate_debug_objfiles (main_objfile))
    {
      struct block_symbol result
	= lookup_symbol_in_objfile (objfile, block_index, name, domain);
      if (result.symbol != nullptr)
	return result;
    }

  return {};
}

struct block_symbol
lookup_symbol_in_objfile_from_linkage_name (struct objfile *objfile,
					    const char *linkage_name,
					    domain_enum domain)
{
  enum language lang = current_language->la_language;
  struct objfile *main_objfile = main_objfile_of (objfile);

  std::string storage;
  const char *modified_name = demangle_for_lookup (linkage_name, lang,
						   storage);

  for (::objfile *cur_objfile
	 : objfile_and_separate_debug_objfiles (main_objfile))
    {
      struct block_symbol result;

      result = lookup_symbol_in_objfile_symtabs (cur_objfile, GLOBAL_BLOCK,
						 modified_name, domain);
      if (result.symbol == nullptr)
	result = lookup_symbol_in_objfile_symtabs (cur_objfile, STATIC_BLOCK,
						   modified_name, domain);
      if (result.symbol != nullptr)
	return result;
    }

  return {};
}

struct block_symbol
lookup_global_or_static_symbol (const char *name, enum block_enum block_index,
				struct objfile *objfile,
				const domain_enum domain)
{
  vorn_assert (objfile == nullptr || block_index == GLOBAL_BLOCK);

  struct symbol_cache *cache = get_symbol_cache (current_program_space);
  struct block_symbol result;
  struct block_symbol_cache *bsc;
  struct symbol_cache_slot *slot;

  result = symbol_cache_lookup (cache, objfile, block_index, name, domain,
				&bsc, &slot);
  if (result.symbol != nullptr)
    {
      if (SYMBOL_LOOKUP_FAILED_P (result))
	return {};
      return result;
    }

  iterate_over_objfiles_in_search_order
    (objfile != nullptr ? objfile->arch () : target_vornarch (),
     [&result, block_index, name, domain] (struct objfile *objfile_iter)
       {
	 result = lookup_symbol_in_objfile (objfile_iter, block_index,
					    name, domain);
	 return result.symbol != nullptr;
       },
     objfile);

  if (result.symbol != nullptr)
    symbol_cache_mark_found (bsc, slot, objfile, result.symbol, result.block);
  else
    symbol_cache_mark_not_found (bsc, slot, objfile, name, domain);

  return result;
}

struct block_symbol
lookup_static_symbol (const char *name, const domain_enum domain)
{
  return lookup_global_or_static_symbol (name, STATIC_BLOCK, nullptr, domain);
}

struct block_symbol
lookup_global_symbol (const char *name, const struct block *block,
		      const domain_enum domain)
{
  /* The block's own unit is searched first: a definition there is the
     one the program sees from this block.  */
  struct block_symbol bs = {};
  const struct block *global_block = block_global_block (block);
  if (global_block != nullptr)
    {
      symbol *sym = lookup_symbol_in_block (name,
					    symbol_name_match_type::FULL,
					    global_block, domain).symbol;
      if (sym != nullptr && best_symbol (sym, domain))
	return {sym, global_block};
      bs = {sym, global_block};
    }

  struct objfile *objfile = nullptr;
  if (block != nullptr)
    objfile = main_objfile_of (block_objfile (block));

  block_symbol other = lookup_global_or_static_symbol (name, GLOBAL_BLOCK,
						       objfile, domain);
  if (better_symbol (bs.symbol, other.symbol, domain) == bs.symbol
      && bs.symbol != nullptr)
    return bs;
  return other;
}

bool
iterate_over_symbols (const struct block *block,
		      const lookup_name_info &name,
		      const domain_enum domain,
		      symbol_found_callback_ftype callback)
{
  struct block_iterator iter;

  for (struct symbol *sym = block_iter_match_first (block, name, &iter);
       sym != nullptr; sym = block_iter_match_next (name, &iter))
    if (symbol_matches_domain (sym->language (), sym->domain (), domain))
      {
	struct block_symbol block_sym = {sym, block};
	if (!callback (&block_sym))
	  return false;
      }
  return true;
}

bool
iterate_over_symbols_terminated (const struct block *block,
				 const lookup_name_info &name,
				 const domain_enum domain,
				 symbol_found_callback_ftype callback)
{
  if (!iterate_over_symbols (block, name, domain, callback))
    return false;
  struct block_symbol block_sym = {nullptr, block};
  return callback (&block_sym);
}

/* For one objfile and one block kind, the units whose walk of that block
   (a unit's walk covers the unit that includes it and all that one's
   includes) meets a structure-domain symbol of a given search-name hash,
   newest unit first as objfile->compunits () yields them.  A name's
   definition is then looked for only in the units that may hold it rather
   than in every unit.  */

struct transparent_type_index
{
  /* objfile->compunit_symtabs when the index was last brought up to
     date, and the generation of the units' symbol sets then.  */
  compunit_symtab *head = nullptr;
  unsigned int generation = 0;
  bool built = false;

  /* The units by key, oldest first.  */
  std::unordered_map<uint64_t, std::vector<compunit_symtab *>> units;

  /* The languages of the indexed symbols: the key of a lookup name
     depends on the language that hashes it.  */
  std::vector<language> languages;

  /* Insertion order of each indexed unit, to merge candidate lists.  */
  std::unordered_map<compunit_symtab *, size_t> serial;
};

static uint64_t
transparent_type_key (language lang, unsigned int hash)
{
  return ((uint64_t) lang << 32) | hash;
}

/* Bumped whenever symbols are added to a unit that already has its
   blocks, so that indexes over the old contents are rebuilt.  */
static unsigned int symtab_symbols_generation;

void
note_symtab_symbols_added ()
{
  ++symtab_symbols_generation;
}

/* Index CUST's BLOCK_INDEX walk into IDX.  */

static void
transparent_type_index_add (transparent_type_index &idx,
			    compunit_symtab *cust, block_enum block_index)
{
  if (cust->blockvector () == nullptr)
    return;

  compunit_symtab *root = cust;
  while (root->user != nullptr)
    root = root->user;

  auto add_block = [&] (const struct block *block)
    {
      mdict_iterator it;
      for (symbol *sym = mdict_iterator_first (block->multidict (), &it);
	   sym != nullptr; sym = mdict_iterator_next (&it))
	{
	  if (!symbol_matches_domain (sym->language (), sym->domain (),
				      STRUCT_DOMAIN))
	    continue;
	  language lang = sym->language ();
	  uint64_t key = transparent_type_key
	    (lang, search_name_hash (lang, sym->search_name ()));
	  std::vector<compunit_symtab *> &list = idx.units[key];
	  if (list.empty () || list.back () != cust)
	    list.push_back (cust);
	  if (std::find (idx.languages.begin (), idx.languages.end (), lang)
	      == idx.languages.end ())
	    idx.languages.push_back (lang);
	}
    };

  idx.serial.emplace (cust, idx.serial.size ());
  if (root->includes == nullptr)
    add_block (cust->blockvector ()->block (block_index));
  else
    {
      add_block (root->blockvector ()->block (block_index));
      for (compunit_symtab **inc = root->includes; *inc != nullptr; ++inc)
	add_block ((*inc)->blockvector ()->block (block_index));
    }
}

/* Bring IDX up to date with OBJFILE's units.  New units are only ever
   prepended; they are added unless one of them includes others, which
   may change the walk of units indexed before.  */

static void
transparent_type_index_update (transparent_type_index &idx,
			       objfile *objfile, block_enum block_index)
{
  if (idx.built && idx.head == objfile->compunit_symtabs
      && idx.generation == symtab_symbols_generation)
    return;

  std::vector<compunit_symtab *> fresh;
  bool rebuild = !idx.built || idx.generation != symtab_symbols_generation;
  if (!rebuild)
    for (compunit_symtab *cust = objfile->compunit_symtabs;
	 cust != idx.head; cust = cust->next)
      {
	if (cust == nullptr || cust->includes != nullptr)
	  {
	    rebuild = true;
	    break;
	  }
	fresh.push_back (cust);
      }

  if (rebuild)
    {
      idx = transparent_type_index ();
      fresh.clear ();
      for (compunit_symtab *cust : objfile->compunits ())
	fresh.push_back (cust);
    }

  for (auto it = fresh.rbegin (); it != fresh.rend (); ++it)
    transparent_type_index_add (idx, *it, block_index);

  idx.head = objfile->compunit_symtabs;
  idx.generation = symtab_symbols_generation;
  idx.built = true;
}

/* The answers of basic_lookup_transparent_type while a
   scoped_transparent_type_memo exists, a null type for a name without a
   definition, and the indexes that answer them.  */

struct transparent_type_memo_data
{
  std::unordered_map<std::string, struct type *> answers;
  std::map<std::pair<objfile *, block_enum>, transparent_type_index> indexes;
};

static transparent_type_memo_data *transparent_type_memo;

scoped_transparent_type_memo::scoped_transparent_type_memo ()
  : m_owner (transparent_type_memo == nullptr)
{
  if (m_owner)
    transparent_type_memo = new transparent_type_memo_data;
}

scoped_transparent_type_memo::~scoped_transparent_type_memo ()
{
  if (m_owner)
    {
      delete transparent_type_memo;
      transparent_type_memo = nullptr;
    }
}

/* The first complete type of tag NAME in the BLOCK_INDEX blocks of
   OBJFILE's expanded units, or through its indexes when QUICK.  */

static struct type *
basic_lookup_transparent_type_1 (struct objfile *objfile,
				 enum block_enum block_index,
				 const char *name,
				 const lookup_name_info &lookup_name, bool quick)
{
  auto check = [&] (const struct block *block) -> struct type *
    {
      struct symbol *sym = block_find_symbol (block, lookup_name,
					      STRUCT_DOMAIN,
					      block_find_non_opaque_type,
					      nullptr);
      if (sym == nullptr)
	return nullptr;
      return sym->type ();
    };

  if (!quick && transparent_type_memo != nullptr)
    {
      transparent_type_index &idx
	= transparent_type_memo->indexes[{objfile, block_index}];
      transparent_type_index_update (idx, objfile, block_index);

      std::vector<compunit_symtab *> candidates;
      for (language lang : idx.languages)
	{
	  auto found = idx.units.find
	    (transparent_type_key (lang, lookup_name.search_name_hash (lang)));
	  if (found != idx.units.end ())
	    candidates.insert (candidates.end (), found->second.begin (),
			       found->second.end ());
	}
      /* Newest first, as the full walk below meets them.  */
      std::sort (candidates.begin (), candidates.end (),
		 [&] (compunit_symtab *a, compunit_symtab *b)
		   { return idx.serial[a] > idx.serial[b]; });
      candidates.erase (std::unique (candidates.begin (), candidates.end ()),
			candidates.end ());
      for (compunit_symtab *cust : candidates)
	{
	  struct type *t = check (cust->blockvector ()->block (block_index));
	  if (t != nullptr)
	    return t;
	}
      return nullptr;
    }

  if (!quick)
    {
      for (compunit_symtab *cust : objfile->compunits ())
	{
	  if (cust->blockvector () == nullptr)
	    continue;
	  struct type *t = check (cust->blockvector ()->block (block_index));
	  if (t != nullptr)
	    return t;
	}
      return nullptr;
    }

  struct compunit_symtab *cust = objfile->lookup_symbol (block_index, name,
							 STRUCT_DOMAIN);
  if (cust == nullptr)
    return nullptr;
  struct type *t = check (cust->blockvector ()->block (block_index));
  if (t == nullptr)
    error_in_psymtab_expansion (block_index, name, cust);
  return t;
}

static struct type *basic_lookup_transparent_type_uncached (const char *name);

struct type *
basic_lookup_transparent_type (const char *name)
{
  if (transparent_type_memo == nullptr)
    return basic_lookup_transparent_type_uncached (name);

  auto &answers = transparent_type_memo->answers;
  auto found = answers.find (name);
  if (found != answers.end ())
    return found->second;
  struct type *t = basic_lookup_transparent_type_uncached (name);
  answers.emplace (name, t);
  return t;
}

static struct type *
basic_lookup_transparent_type_uncached (const char *name)
{
  static const struct
  {
    enum block_enum block_index;
    bool quick;
  } passes[] = {
    { GLOBAL_BLOCK, false },
    { GLOBAL_BLOCK, true },
    { STATIC_BLOCK, false },
    { STATIC_BLOCK, true },
  };

  /* Prepared once for every block of every unit searched.  */
  lookup_name_info lookup_name (name, symbol_name_match_type::FULL);
  for (const auto &pass : passes)
    for (objfile *objfile : current_program_space->objfiles ())
      {
	struct type *t = basic_lookup_transparent_type_1
	  (objfile, pass.block_index, name, lookup_name, pass.quick);
	if (t != nullptr)
	  return t;
      }

  return nullptr;
}

struct type *
lookup_transparent_type (const char *name)
{
  return current_language->lookup_transparent_type (name);
}

struct symbol *
find_symbol_at_address (CORE_ADDR address)
{
  /* The LOC_STATIC symbol at ADDRESS in the global or static block of
     CUST.  */
  auto search_symtab = [] (compunit_symtab *cust, CORE_ADDR addr)
    -> struct symbol *
    {
      const struct blockvector *bv = cust->blockvector ();
      if (bv == nullptr)
	return nullptr;

      for (int i = GLOBAL_BLOCK; i <= STATIC_BLOCK; ++i)
	{
	  const struct block *b = bv->block (i);
	  struct block_iterator iter;
	  struct symbol *sym;

	  ALL_BLOCK_SYMBOLS (b, iter, sym)
	    {
	      if (sym->aclass () == LOC_STATIC
		  && sym->value_address () == addr)
		return sym;
	    }
	}
      return nullptr;
    };

  for (objfile *objfile : current_program_space->objfiles ())
    {
      if ((objfile->flags & OBJF_READNOW) != 0)
	{
	  for (compunit_symtab *symtab : objfile->compunits ())
	    {
	      struct symbol *sym = search_symtab (symtab, address);
	      if (sym != nullptr)
		return sym;
	    }
	}
      else
	{
	  struct compunit_symtab *symtab
	    = objfile->find_compunit_symtab_by_address (address);
	  if (symtab != nullptr)
	    {
	      struct symbol *sym = search_symtab (symtab, address);
	      if (sym != nullptr)
		return sym;
	    }
	}
    }

  return nullptr;
}

struct symbol *
find_function_alias_target (bound_minimal_symbol msymbol)
{
  CORE_ADDR func_addr;
  if (!msymbol_is_function (msymbol.objfile, msymbol.minsym, &func_addr))
    return nullptr;

  symbol *sym = find_pc_function (func_addr);
  if (sym != nullptr
      && sym->aclass () == LOC_BLOCK
      && sym->value_block ()->entry_pc () == func_addr)
    return sym;

  return nullptr;
}

bound_minimal_symbol
find_gnu_ifunc (const symbol *sym)
{
  if (sym->aclass () != LOC_BLOCK)
    return {};

  lookup_name_info lookup_name (sym->search_name (),
				symbol_name_match_type::SEARCH_NAME);
  struct objfile *objfile = sym->objfile ();

  CORE_ADDR address = sym->value_block ()->entry_pc ();
  minimal_symbol *ifunc = nullptr;

  iterate_over_minimal_symbols (objfile, lookup_name,
				[&] (minimal_symbol *minsym)
    {
      if (minsym->type () == mst_text_gnu_ifunc
	  || minsym->type () == mst_data_gnu_ifunc)
	{
	  CORE_ADDR msym_addr = minsym->value_address (objfile);
	  if (minsym->type () == mst_data_gnu_ifunc)
	    msym_addr = vornarch_convert_from_func_ptr_addr
	      (objfile->arch (), msym_addr, nullptr);
	  if (msym_addr == address)
	    {
	      ifunc = minsym;
	      return true;
	    }
	}
      return false;
    });

  if (ifunc != nullptr)
    return {ifunc, objfile};
  return {};
}

/* The main function.  */

struct main_info
{
  main_info () = default;

  ~main_info ()
  {
    xfree (name_of_main);
  }

  /* The name, null while not known.  */
  char *name_of_main = nullptr;

  enum language language_of_main = language_unknown;
};

static const registry<program_space>::key<main_info> main_progspace_key;

static struct main_info *
get_main_info ()
{
  struct main_info *info = main_progspace_key.get (current_program_space);

  if (info == nullptr)
    info = main_progspace_key.emplace (current_program_space);

  return info;
}

void
set_main_name (const char *name, enum language lang)
{
  struct main_info *info = get_main_info ();

  if (info->name_of_main != nullptr)
    {
      xfree (info->name_of_main);
      info->name_of_main = nullptr;
      info->language_of_main = language_unknown;
    }
  if (name != nullptr)
    {
      info->name_of_main = xstrdup (name);
      info->language_of_main = lang;
    }
}

/* Find the name of the program's main function.  */

static void
find_main_name ()
{
  /* A reader may have recorded it.  */
  for (objfile *objfile : current_program_space->objfiles ())
    {
      if (objfile->per_bfd->name_of_main != nullptr)
	{
	  set_main_name (objfile->per_bfd->name_of_main,
			 objfile->per_bfd->language_of_main);
	  return;
	}
    }

  /* The Ada, D, Go and Pascal main programs have names of their own,
     which their run times' symbols give.  */
  struct
  {
    const char *(*find) ();
    enum language lang;
  } const language_mains[] = {
    { ada_main_name, language_ada },
    { d_main_name, language_d },
    { go_main_name, language_go },
    { pascal_main_name, language_pascal },
  };
  for (const auto &language_main : language_mains)
    {
      const char *name = language_main.find ();
      if (name != nullptr)
	{
	  set_main_name (name, language_main.lang);
	  return;
	}
    }

  /* Otherwise the indexes know which language's "main" it is.  */
  bool found = false;
  iterate_over_objfiles_in_search_order
    (target_vornarch (),
     [&] (objfile *obj)
       {
	 enum language lang
	   = obj->lookup_global_symbol_language ("main", VAR_DOMAIN, &found);
	 if (found)
	   {
	     set_main_name ("main", lang);
	     return true;
	   }
	 return false;
       },
     nullptr);
  if (found)
    return;

  set_main_name ("main", language_unknown);
}

const char *
main_name ()
{
  struct main_info *info = get_main_info ();

  if (info->name_of_main == nullptr)
    find_main_name ();

  vorn_assert (info->name_of_main != nullptr);
  return info->name_of_main;
}

enum language
main_language ()
{
  struct main_info *info = get_main_info ();

  if (info->name_of_main == nullptr)
    find_main_name ();

  return info->language_of_main;
}

/* A new executable has its own main.  */

static void
symtab_observer_executable_changed ()
{
  set_main_name (nullptr, language_unknown);
}

/* The settings.  */

const char multiple_symbols_ask[] = "ask";
const char multiple_symbols_all[] = "all";
const char multiple_symbols_cancel[] = "cancel";
static const char *const multiple_symbols_modes[] =
{
  multiple_symbols_ask,
  multiple_symbols_all,
  multiple_symbols_cancel,
  nullptr
};
static const char *multiple_symbols_mode = multiple_symbols_all;

const char *
multiple_symbols_select_mode ()
{
  return multiple_symbols_mode;
}

bool basenames_may_differ = false;
bool ignore_prologue_end_flag = false;

void _initialize_symtab ();
void
_initialize_symtab ()
{
  cmd_list_element *c;

  initialize_ordinary_address_classes ();

  add_symtab_commands ();

  add_setshow_enum_cmd ("multiple-symbols", no_class,
			multiple_symbols_modes, &multiple_symbols_mode,
			_("\
Set how the debugger handles ambiguities in expressions."), _("\
Show how the debugger handles ambiguities in expressions."), _("\
Valid values are \"ask\", \"all\", \"cancel\", and the default is \"all\"."),
			nullptr, nullptr, &setlist, &showlist);

  add_setshow_boolean_cmd ("basenames-may-differ",
			   class_obscure, &basenames_may_differ, _("\
Set whether a source file may have multiple base names."), _("\
Show whether a source file may have multiple base names."), _("\
(A \"base name\" is the name of a file with the directory part removed.\n\
Example: The base name of \"/home/user/hello.c\" is \"hello.c\".)\n\
If set, VORN will canonicalize file names (e.g., expand symlinks)\n\
before comparing them.  Canonicalization is an expensive operation,\n\
but it allows the same file be known by more than one base name.\n\
If not set (the default), all source files are assumed to have just\n\
one base name, and vorn will do file name comparisons more efficiently."),
			   nullptr, nullptr,
			   &setlist, &showlist);

  add_setshow_zuinteger_cmd ("symtab-create", no_class, &symtab_create_debug,
			     _("Set debugging of symbol table creation."),
			     _("Show debugging of symbol table creation."), _("\
When enabled (non-zero), debugging messages are printed when building\n\
symbol tables.  A value of 1 (one) normally provides enough information.\n\
A value greater than 1 provides more verbose information."),
			     nullptr,
			     nullptr,
			     &setdebuglist, &showdebuglist);

  add_setshow_zuinteger_cmd ("symbol-lookup", no_class, &symbol_lookup_debug,
			   _("\
Set debugging of symbol lookup."), _("\
Show debugging of symbol lookup."), _("\
When enabled (non-zero), symbol lookups are logged."),
			   nullptr, nullptr,
			   &setdebuglist, &showdebuglist);

  add_setshow_zuinteger_cmd ("symbol-cache-size", no_class,
			     &new_symbol_cache_size,
			     _("Set the size of the symbol cache."),
			     _("Show the size of the symbol cache."), _("\
The size of the symbol cache.\n\
If zero then the symbol cache is disabled."),
			     set_symbol_cache_size_handler, nullptr,
			     &maintenance_set_cmdlist,
			     &maintenance_show_cmdlist);

  add_setshow_boolean_cmd ("ignore-prologue-end-flag", no_class,
			   &ignore_prologue_end_flag,
			   _("Set if the PROLOGUE-END flag is ignored."),
			   _("Show if the PROLOGUE-END flag is ignored."),
			   _("\
The PROLOGUE-END flag from the line-table entries is used to place \
breakpoints past the prologue of functions.  Disabeling its use use forces \
the use of prologue scanners."),
			   nullptr, nullptr,
			   &maintenance_set_cmdlist,
			   &maintenance_show_cmdlist);

  add_cmd ("symbol-cache", class_maintenance,
	   maintenance_print_symbol_cache,
	   _("Dump the symbol cache for each program space."),
	   &maintenanceprintlist);

  add_cmd ("symbol-cache-statistics", class_maintenance,
	   maintenance_print_symbol_cache_statistics,
	   _("Print symbol cache statistics for each program space."),
	   &maintenanceprintlist);

  cmd_list_element *maintenance_flush_symbol_cache_cmd
    = add_cmd ("symbol-cache", class_maintenance,
	       maintenance_flush_symbol_cache,
	       _("Flush the symbol cache for each program space."),
	       &maintenanceflushlist);
  c = add_alias_cmd ("flush-symbol-cache", maintenance_flush_symbol_cache_cmd,
		     class_maintenance, 0, &maintenancelist);
  deprecate_cmd (c, "maintenance flush symbol-cache");

  vorn::observers::executable_changed.attach
    (symtab_observer_executable_changed, "symtab");
  vorn::observers::new_objfile.attach (symtab_new_objfile_observer, "symtab");
  vorn::observers::free_objfile.attach (symtab_free_objfile_observer,
					"symtab");
}
