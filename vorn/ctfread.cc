// The CTF reader: one partial symbol table per member of the object
// file's CTF archive, expanded into a compunit of C types and symbols
// through the symbol-table builder.

#include "vorn/defs.h"
#include "vorn/ctfread.h"

#include <unordered_map>

#include <ctf-api.h>

#include "vorn/block.h"
#include "vorn/buildsym.h"
#include "vorn/complaints.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/psymtab.h"
#include "vorn/symfile.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/vorntypes.h"
#include "vorn/arch-utils.h"

/* The CTF format's numbers of the type kinds.  */
enum
{
  CTF_KIND_UNKNOWN = 0,
  CTF_KIND_INTEGER = 1,
  CTF_KIND_FLOAT = 2,
  CTF_KIND_POINTER = 3,
  CTF_KIND_ARRAY = 4,
  CTF_KIND_FUNCTION = 5,
  CTF_KIND_STRUCT = 6,
  CTF_KIND_UNION = 7,
  CTF_KIND_ENUM = 8,
  CTF_KIND_FORWARD = 9,
  CTF_KIND_TYPEDEF = 10,
  CTF_KIND_VOLATILE = 11,
  CTF_KIND_CONST = 12,
  CTF_KIND_RESTRICT = 13,
};

/* Flags of an integer encoding.  */
enum
{
  CTF_ENC_SIGNED = 0x1,
  CTF_ENC_CHAR = 0x2,
  CTF_ENC_BOOL = 0x4,
};

/* What the reading of one member needs.  */
struct ctf_context
{
  ctf_dict_t *fp;
  struct objfile *of;
  psymtab_storage *partial_symtabs;
  partial_symtab *pst;
  ctf_archive_t *arc;
  buildsym_compunit *builder;
};

/* The partial symbol table of one archive member.  */
struct ctf_psymtab : public standard_psymtab
{
  ctf_psymtab (const char *filename, psymtab_storage *partial_symtabs,
	       objfile_per_bfd_storage *objfile_per_bfd, CORE_ADDR addr)
    : standard_psymtab (filename, partial_symtabs, objfile_per_bfd, addr)
  {
  }

  void read_symtab (struct objfile *) override;
  void expand_psymtab (struct objfile *) override;

  struct ctf_context context;
};

/* What the scan of the archive's members shares.  */
struct ctf_per_tu_data
{
  ctf_dict_t *fp;
  struct objfile *of;
  ctf_archive_t *arc;
  psymtab_storage *pss;
  psymbol_functions *psf;
};

/* The fields of one struct, union or enum being read.  */
struct ctf_field_info
{
  std::vector<struct field> fields;
  struct ctf_context *cur_context;
  /* The enumeration whose enumerators are read.  */
  struct type *ptype;
};

/* The types read so far, by type id, shared by all members of the
   archive (a child's ids of parent types are the parent's).  */
typedef std::unordered_map<ctf_id_t, struct type *> ctf_tid_map;

static const registry<objfile>::key<ctf_tid_map> ctf_tid_key;

/* Owns the parent dictionary and, through it, the archive: the names of
   types and members are used without copies and live with them.  */
struct ctf_fp_info
{
  explicit ctf_fp_info (ctf_dict_t *cfp) : fp (cfp) {}
  ~ctf_fp_info ();
  ctf_dict_t *fp;
};

ctf_fp_info::~ctf_fp_info ()
{
  if (fp == nullptr)
    return;

  ctf_archive_t *arc = ctf_get_arc (fp);
  ctf_dict_close (fp);
  ctf_close (arc);
}

static const registry<objfile>::key<ctf_fp_info> ctf_dict_key;

static struct type *read_type_record (struct ctf_context *ccp, ctf_id_t tid);
static int ctf_add_type_cb (ctf_id_t tid, void *arg);
static void process_struct_members (struct ctf_context *ccp, ctf_id_t tid,
				    struct type *type);

/* Map TID to TYPE in OF's type map; the type.  */

static struct type *
set_tid_type (struct objfile *of, ctf_id_t tid, struct type *type)
{
  ctf_tid_map *map = ctf_tid_key.get (of);
  if (map == nullptr)
    map = ctf_tid_key.emplace (of);

  (*map)[tid] = type;
  return type;
}

/* The type mapped to TID, or null.  */

static struct type *
get_tid_type (struct objfile *of, ctf_id_t tid)
{
  ctf_tid_map *map = ctf_tid_key.get (of);
  if (map == nullptr)
    return nullptr;

  auto it = map->find (tid);
  return it == map->end () ? nullptr : it->second;
}

/* The type of TID, read now when it was not read yet.  */

static struct type *
fetch_tid_type (struct ctf_context *ccp, ctf_id_t tid)
{
  struct objfile *of = ccp->of;
  struct type *typ = get_tid_type (of, tid);
  if (typ == nullptr)
    {
      ctf_add_type_cb (tid, ccp);
      typ = get_tid_type (of, tid);
    }

  return typ;
}

/* The raw name of TID, or null.  */

static const char *
ctf_raw_name (struct ctf_context *ccp, ctf_id_t tid)
{
  return ctf_type_name_raw (ccp->fp, tid);
}

/* The name of TID when it is not empty, else null.  */

static const char *
ctf_nonempty_name (struct ctf_context *ccp, ctf_id_t tid)
{
  const char *name = ctf_raw_name (ccp, tid);
  return name != nullptr && *name != '\0' ? name : nullptr;
}

/* The index of the text section, an internal error when unset.  */

static int
ctf_text_section (struct objfile *of)
{
  return SECT_OFF_TEXT (of);
}

/* The width in bits of a bit-field member of type TID, else 0.  */

static int
get_bitsize (ctf_dict_t *fp, ctf_id_t tid, uint32_t kind)
{
  ctf_encoding_t cet;

  if ((kind == CTF_KIND_INTEGER || kind == CTF_KIND_ENUM
       || kind == CTF_KIND_FLOAT)
      && ctf_type_reference (fp, tid) != CTF_ERR
      && ctf_type_encoding (fp, tid, &cet) == 0)
    return cet.cte_bits;

  return 0;
}

/* Give SYM the address of the minimal symbol NAME of OF, when there is
   one.  */

static void
set_symbol_address (struct objfile *of, struct symbol *sym, const char *name)
{
  bound_minimal_symbol msym = lookup_minimal_symbol (name, nullptr, of);
  if (msym.minsym != nullptr)
    {
      sym->set_value_address (msym.value_address ());
      sym->set_aclass_index (LOC_STATIC);
      sym->set_section_index (msym.minsym->section_index ());
    }
}

/* A new C symbol of OF named NAME (not copied) of TYPE, in VAR_DOMAIN
   with ACLASS.  */

static struct symbol *
make_ctf_symbol (struct objfile *of, const char *name, struct type *type,
		 enum address_class aclass)
{
  struct symbol *sym
    = new (obstack_alloc (&of->objfile_obstack, sizeof (symbol))) symbol;
  of->stats.n_syms++;

  sym->set_language (language_c, &of->objfile_obstack);
  sym->compute_and_set_names (name, false, of->per_bfd);
  sym->set_domain (VAR_DOMAIN);
  sym->set_aclass_index (aclass);
  if (type != nullptr)
    sym->set_type (type);
  return sym;
}

/* The symbol of type TID, added to the unit's file symbols; null when
   the type has no name.  */

static struct symbol *
new_symbol (struct ctf_context *ccp, struct type *type, ctf_id_t tid)
{
  struct objfile *objfile = ccp->of;
  ctf_dict_t *fp = ccp->fp;
  const char *name = ctf_raw_name (ccp, tid);

  /* An anonymous type (its raw name is empty) names no symbol.  */
  if (name == nullptr || *name == '\0')
    return nullptr;

  /* A type whose reading failed leaves the symbol with the error type,
     so that no user of the symbol meets a null type.  */
  if (type == nullptr)
    type = objfile_type (objfile)->builtin_error;

  struct symbol *sym = make_ctf_symbol (objfile, name, type,
					LOC_OPTIMIZED_OUT);

  uint32_t kind = ctf_type_kind (fp, tid);
  switch (kind)
    {
    case CTF_KIND_STRUCT:
    case CTF_KIND_UNION:
    case CTF_KIND_ENUM:
      sym->set_aclass_index (LOC_TYPEDEF);
      sym->set_domain (STRUCT_DOMAIN);
      break;
    case CTF_KIND_FUNCTION:
      sym->set_aclass_index (LOC_STATIC);
      set_symbol_address (objfile, sym, sym->linkage_name ());
      break;
    case CTF_KIND_CONST:
      if (sym->type ()->code () == TYPE_CODE_VOID)
	sym->set_type (objfile_type (objfile)->builtin_int);
      break;
    case CTF_KIND_TYPEDEF:
    case CTF_KIND_INTEGER:
    case CTF_KIND_FLOAT:
      sym->set_aclass_index (LOC_TYPEDEF);
      sym->set_domain (VAR_DOMAIN);
      break;
    default:
      break;
    }

  add_symbol_to_list (sym, ccp->builder->get_file_symbols ());
  return sym;
}

/* A floating type of BITS bits named NAME, in the format the
   architecture gives for NAME_HINT.  */

static struct type *
ctf_init_float_type (struct objfile *objfile, int bits, const char *name,
		     const char *name_hint)
{
  struct vornarch *vornarch = objfile->arch ();
  const struct floatformat **format
    = vornarch_floatformat_for_type (vornarch, name_hint, bits);

  if (format != nullptr)
    return init_float_type (objfile, bits, name, format);
  return init_type (objfile, TYPE_CODE_ERROR, bits, name);
}

/* An integer or floating type of TID.  */

static struct type *
read_base_type (struct ctf_context *ccp, ctf_id_t tid)
{
  struct objfile *of = ccp->of;
  ctf_dict_t *fp = ccp->fp;
  ctf_encoding_t cet;
  struct type *type = nullptr;

  if (ctf_type_encoding (fp, tid, &cet))
    {
      complaint (_("ctf_type_encoding read_base_type failed - %s"),
		 ctf_errmsg (ctf_errno (fp)));
      return nullptr;
    }

  const char *name = ctf_nonempty_name (ccp, tid);
  if (name == nullptr)
    {
      /* The composed name lives with the objfile.  */
      vorn::unique_xmalloc_ptr<char> aname (ctf_type_aname (fp, tid));
      if (aname == nullptr)
	complaint (_("ctf_type_aname read_base_type failed - %s"),
		   ctf_errmsg (ctf_errno (fp)));
      else
	name = obstack_strdup (&of->objfile_obstack, aname.get ());
    }

  uint32_t kind = ctf_type_kind (fp, tid);
  if (kind == CTF_KIND_INTEGER)
    {
      uint32_t issigned = cet.cte_format & CTF_ENC_SIGNED;
      uint32_t ischar = cet.cte_format & CTF_ENC_CHAR;
      uint32_t isbool = cet.cte_format & CTF_ENC_BOOL;
      struct vornarch *vornarch = of->arch ();

      if (ischar)
	type = init_character_type (of, TARGET_CHAR_BIT, !issigned, name);
      else if (isbool)
	type = init_boolean_type (of, vornarch_int_bit (vornarch),
				  !issigned, name);
      else
	{
	  int bits;
	  if (cet.cte_bits != 0 && (cet.cte_bits % TARGET_CHAR_BIT) == 0)
	    bits = cet.cte_bits;
	  else
	    bits = vornarch_int_bit (vornarch);
	  type = init_integer_type (of, bits, !issigned, name);
	}
    }
  else if (kind == CTF_KIND_FLOAT)
    {
      uint32_t isflt = cet.cte_format;
      if ((isflt & 0xA) == 0xA || (isflt & 0xB) == 0xB
	  || (isflt & 0xC) == 0xC)
	{
	  struct type *t
	    = ctf_init_float_type (of, cet.cte_bits / 2, nullptr, name);
	  /* A part width the architecture has no format for cannot make
	     a complex type.  */
	  if (can_create_complex_type (t))
	    type = init_complex_type (name, t);
	  else
	    type = init_type (of, TYPE_CODE_ERROR, cet.cte_bits, name);
	}
      else
	type = ctf_init_float_type (of, cet.cte_bits, name, name);
    }
  else
    {
      complaint (_("read_base_type: unsupported base kind (%d)"), kind);
      type = init_type (of, TYPE_CODE_ERROR, cet.cte_bits, name);
    }

  if (name != nullptr && strcmp (name, "char") == 0)
    type->set_has_no_signedness (true);

  return set_tid_type (of, tid, type);
}

/* Read the base type TID and make its symbol.  */

static void
process_base_type (struct ctf_context *ccp, ctf_id_t tid)
{
  struct type *type = read_base_type (ccp, tid);
  new_symbol (ccp, type, tid);
}

/* The struct or union type of TID, without its members.  */

static struct type *
read_structure_type (struct ctf_context *ccp, ctf_id_t tid)
{
  struct objfile *of = ccp->of;
  ctf_dict_t *fp = ccp->fp;
  struct type *type = alloc_type (of);

  type->set_name (ctf_nonempty_name (ccp, tid));
  uint32_t kind = ctf_type_kind (fp, tid);
  type->set_code (kind == CTF_KIND_UNION ? TYPE_CODE_UNION
		  : TYPE_CODE_STRUCT);
  ssize_t size = ctf_type_size (fp, tid);
  type->set_length (size < 0 ? 0 : size);
  ssize_t align = ctf_type_align (fp, tid);
  if (align > 0)
    set_type_align (type, align);

  return set_tid_type (of, tid, type);
}

/* Give TYPE the fields gathered in FIP, in order.  */

static void
attach_fields_to_type (struct ctf_field_info *fip, struct type *type)
{
  int nfields = fip->fields.size ();
  if (nfields == 0)
    return;

  type->alloc_fields (nfields);
  for (int i = 0; i < nfields; ++i)
    type->field (i) = fip->fields[i];
}

/* One member of a struct or union.  */

static int
ctf_add_member_cb (const char *name, ctf_id_t tid, unsigned long offset,
		   void *arg)
{
  struct ctf_field_info *fip = (struct ctf_field_info *) arg;
  struct ctf_context *ccp = fip->cur_context;
  struct field new_field;

  new_field.set_name (name);

  struct type *t = fetch_tid_type (ccp, tid);
  if (t == nullptr)
    {
      t = read_type_record (ccp, tid);
      if (t == nullptr)
	{
	  complaint (_("ctf_add_member_cb: %s has NO type (%ld)"), name,
		     (long) tid);
	  t = objfile_type (ccp->of)->builtin_error;
	  set_tid_type (ccp->of, tid, t);
	}
    }

  uint32_t kind = ctf_type_kind (ccp->fp, tid);
  if (kind == CTF_KIND_STRUCT || kind == CTF_KIND_UNION)
    process_struct_members (ccp, tid, t);

  new_field.set_type (t);
  new_field.set_loc_bitpos (offset);
  new_field.set_bitsize (get_bitsize (ccp->fp, tid, kind));

  fip->fields.push_back (new_field);
  return 0;
}

/* One enumerator of the enumeration being read.  */

static int
ctf_add_enum_member_cb (const char *name, int enum_value, void *arg)
{
  struct ctf_field_info *fip = (struct ctf_field_info *) arg;
  struct ctf_context *ccp = fip->cur_context;
  struct type *t = fip->ptype;
  struct field new_field;

  new_field.set_name (name);
  new_field.set_type (nullptr);
  new_field.set_loc_enumval (enum_value);
  new_field.set_bitsize (0);

  if (name != nullptr)
    {
      struct symbol *sym = make_ctf_symbol (ccp->of, name, t, LOC_CONST);
      sym->set_value_longest (enum_value);
      add_symbol_to_list (sym, ccp->builder->get_global_symbols ());
    }

  fip->fields.push_back (new_field);
  return 0;
}

/* Read the members of the struct or union TID into TYPE and make its
   symbol.  */

static void
process_struct_members (struct ctf_context *ccp, ctf_id_t tid,
			struct type *type)
{
  struct ctf_field_info fi;

  fi.cur_context = ccp;
  fi.ptype = nullptr;
  if (ctf_member_iter (ccp->fp, tid, ctf_add_member_cb, &fi) < 0)
    complaint (_("ctf_member_iter process_struct_members failed - %s"),
	       ctf_errmsg (ctf_errno (ccp->fp)));

  attach_fields_to_type (&fi, type);
  new_symbol (ccp, type, tid);
}

static void
process_structure_type (struct ctf_context *ccp, ctf_id_t tid)
{
  struct type *type = read_structure_type (ccp, tid);
  process_struct_members (ccp, tid, type);
}

/* The function type of TID.  */

static struct type *
read_func_kind_type (struct ctf_context *ccp, ctf_id_t tid)
{
  struct objfile *of = ccp->of;
  ctf_dict_t *fp = ccp->fp;
  ctf_funcinfo_t cfi;

  struct type *type = alloc_type (of);
  type->set_name (ctf_nonempty_name (ccp, tid));
  type->set_code (TYPE_CODE_FUNC);
  if (ctf_func_type_info (fp, tid, &cfi) < 0)
    {
      const char *fname = ctf_raw_name (ccp, tid);
      error (_("Error getting function type info: %s"),
	     fname == nullptr ? "noname" : fname);
    }
  type->set_target_type (fetch_tid_type (ccp, cfi.ctc_return));
  if (cfi.ctc_flags & CTF_FUNC_VARARG)
    type->set_has_varargs (true);
  ssize_t align = ctf_type_align (fp, tid);
  if (align > 0)
    set_type_align (type, align);

  if (cfi.ctc_argc != 0)
    {
      std::vector<ctf_id_t> argv (cfi.ctc_argc);
      if (ctf_func_type_args (fp, tid, cfi.ctc_argc, argv.data ()) < 0)
	return nullptr;

      type->alloc_fields (cfi.ctc_argc);
      struct type *void_type = objfile_type (of)->builtin_void;
      for (uint32_t iparam = 0; iparam < cfi.ctc_argc; iparam++)
	{
	  struct type *atyp = fetch_tid_type (ccp, argv[iparam]);
	  type->field (iparam).set_type (atyp != nullptr ? atyp
					 : void_type);
	}
    }

  return set_tid_type (of, tid, type);
}

/* The enumeration type of TID, without its enumerators.  */

static struct type *
read_enum_type (struct ctf_context *ccp, ctf_id_t tid)
{
  struct objfile *of = ccp->of;
  ctf_dict_t *fp = ccp->fp;
  struct type *type = alloc_type (of);

  type->set_name (ctf_nonempty_name (ccp, tid));
  type->set_code (TYPE_CODE_ENUM);
  ssize_t size = ctf_type_size (fp, tid);
  if (size < 0)
    size = 0;
  type->set_length (size);
  /* The enumerators' values decide the signedness of their type.  */
  type->set_target_type (objfile_int_type (of, size, false));
  ssize_t align = ctf_type_align (fp, tid);
  if (align > 0)
    set_type_align (type, align);

  return set_tid_type (of, tid, type);
}

static void
process_enum_type (struct ctf_context *ccp, ctf_id_t tid)
{
  struct type *type = read_enum_type (ccp, tid);
  struct ctf_field_info fi;

  fi.cur_context = ccp;
  fi.ptype = type;
  if (ctf_enum_iter (ccp->fp, tid, ctf_add_enum_member_cb, &fi) < 0)
    complaint (_("ctf_enum_iter process_enum_type failed - %s"),
	       ctf_errmsg (ctf_errno (ccp->fp)));

  attach_fields_to_type (&fi, type);
  new_symbol (ccp, type, tid);
}

/* A copy of the array BASE_TYPE, and of its nested arrays, whose element
   type has the qualifiers CNST and VOLTL added.  */

static struct type *
add_array_cv_type (struct ctf_context *ccp, ctf_id_t tid,
		   struct type *base_type, int cnst, int voltl)
{
  base_type = copy_type (base_type);
  struct type *inner_array = base_type;

  while (inner_array->target_type ()->code () == TYPE_CODE_ARRAY)
    {
      inner_array->set_target_type (copy_type (inner_array->target_type ()));
      inner_array = inner_array->target_type ();
    }

  struct type *el_type = inner_array->target_type ();
  cnst |= el_type->is_const ();
  voltl |= el_type->is_volatile ();
  inner_array->set_target_type (make_cv_type (cnst, voltl, el_type,
					      nullptr));

  return set_tid_type (ccp->of, tid, base_type);
}

/* The array type of TID.  */

static struct type *
read_array_type (struct ctf_context *ccp, ctf_id_t tid)
{
  struct objfile *objfile = ccp->of;
  ctf_dict_t *fp = ccp->fp;
  ctf_arinfo_t ar;

  if (ctf_array_info (fp, tid, &ar) < 0)
    {
      complaint (_("ctf_array_info read_array_type failed - %s"),
		 ctf_errmsg (ctf_errno (fp)));
      return nullptr;
    }

  struct type *element_type = fetch_tid_type (ccp, ar.ctr_contents);
  if (element_type == nullptr)
    return nullptr;

  struct type *idx_type = fetch_tid_type (ccp, ar.ctr_index);
  if (idx_type == nullptr)
    idx_type = objfile_type (objfile)->builtin_int;

  struct type *range_type
    = create_static_range_type (nullptr, idx_type, 0,
				(LONGEST) ar.ctr_nelems - 1);
  struct type *type = create_array_type (nullptr, element_type, range_type);
  if (ar.ctr_nelems <= 1)
    {
      range_type->bounds ()->high.set_undefined ();
      type->set_length (0);
      type->set_target_is_stub (true);
    }
  else
    {
      ssize_t size = ctf_type_size (fp, tid);
      if (size >= 0)
	type->set_length (size);
    }

  ssize_t align = ctf_type_align (fp, tid);
  if (align > 0)
    set_type_align (type, align);

  return set_tid_type (objfile, tid, type);
}

/* The target of the qualifier or pointer TID: its referenced type BTID,
   or the error type after the complaint FMT.  */

static struct type *
fetch_referenced_type (struct ctf_context *ccp, ctf_id_t btid,
		       const char *fmt)
{
  struct type *base_type = fetch_tid_type (ccp, btid);
  if (base_type == nullptr)
    {
      base_type = read_type_record (ccp, btid);
      if (base_type == nullptr)
	{
	  complaint (fmt, (long) btid);
	  base_type = objfile_type (ccp->of)->builtin_error;
	}
    }
  return base_type;
}

static struct type *
read_const_type (struct ctf_context *ccp, ctf_id_t tid, ctf_id_t btid)
{
  struct type *base_type
    = fetch_referenced_type (ccp, btid,
			     _("read_const_type: NULL base type (%ld)"));
  struct type *cv_type = make_cv_type (1, base_type->is_volatile (),
				       base_type, nullptr);
  return set_tid_type (ccp->of, tid, cv_type);
}

static struct type *
read_volatile_type (struct ctf_context *ccp, ctf_id_t tid, ctf_id_t btid)
{
  struct type *base_type
    = fetch_referenced_type (ccp, btid,
			     _("read_volatile_type: NULL base type (%ld)"));

  if (ctf_type_kind (ccp->fp, btid) == CTF_KIND_ARRAY
      && base_type->code () == TYPE_CODE_ARRAY)
    return add_array_cv_type (ccp, tid, base_type, 0, 1);

  struct type *cv_type = make_cv_type (base_type->is_const (), 1,
				       base_type, nullptr);
  return set_tid_type (ccp->of, tid, cv_type);
}

static struct type *
read_restrict_type (struct ctf_context *ccp, ctf_id_t tid, ctf_id_t btid)
{
  struct type *base_type
    = fetch_referenced_type (ccp, btid,
			     _("read_restrict_type: NULL base type (%ld)"));
  struct type *cv_type = make_restrict_type (base_type);
  return set_tid_type (ccp->of, tid, cv_type);
}

static struct type *
read_typedef_type (struct ctf_context *ccp, ctf_id_t tid, ctf_id_t btid,
		   const char *name)
{
  struct objfile *objfile = ccp->of;

  const char *aname = name == nullptr
		      ? nullptr : obstack_strdup (&objfile->objfile_obstack,
						  name);
  struct type *this_type = init_type (objfile, TYPE_CODE_TYPEDEF, 0, aname);
  set_tid_type (objfile, tid, this_type);
  struct type *target_type = fetch_tid_type (ccp, btid);
  if (target_type != this_type)
    this_type->set_target_type (target_type);
  else
    this_type->set_target_type (nullptr);

  this_type->set_target_is_stub (this_type->target_type () != nullptr);

  return set_tid_type (objfile, tid, this_type);
}

static struct type *
read_pointer_type (struct ctf_context *ccp, ctf_id_t tid, ctf_id_t btid)
{
  struct type *target_type
    = fetch_referenced_type (ccp, btid,
			     _("read_pointer_type: NULL target type (%ld)"));
  struct type *type = lookup_pointer_type (target_type);
  ssize_t align = ctf_type_align (ccp->fp, tid);
  if (align > 0)
    set_type_align (type, align);

  return set_tid_type (ccp->of, tid, type);
}

/* The stub struct or union of a forward declaration.  */

static struct type *
read_forward_type (struct ctf_context *ccp, ctf_id_t tid)
{
  struct objfile *of = ccp->of;
  ctf_dict_t *fp = ccp->fp;
  struct type *type = alloc_type (of);

  type->set_name (ctf_nonempty_name (ccp, tid));
  uint32_t kind = ctf_type_kind_forwarded (fp, tid);
  type->set_code (kind == CTF_KIND_UNION ? TYPE_CODE_UNION
		  : TYPE_CODE_STRUCT);
  type->set_length (0);
  type->set_is_stub (true);

  return set_tid_type (of, tid, type);
}

/* The type of TID, read without making symbols.  */

static struct type *
read_type_record (struct ctf_context *ccp, ctf_id_t tid)
{
  ctf_dict_t *fp = ccp->fp;
  struct type *result = nullptr;
  ctf_id_t btid;

  uint32_t kind = ctf_type_kind (fp, tid);
  switch (kind)
    {
    case CTF_KIND_STRUCT:
    case CTF_KIND_UNION:
      result = read_structure_type (ccp, tid);
      break;
    case CTF_KIND_ENUM:
      result = read_enum_type (ccp, tid);
      break;
    case CTF_KIND_FUNCTION:
      result = read_func_kind_type (ccp, tid);
      break;
    case CTF_KIND_CONST:
      btid = ctf_type_reference (fp, tid);
      result = read_const_type (ccp, tid, btid);
      break;
    case CTF_KIND_TYPEDEF:
      {
	const char *name = ctf_raw_name (ccp, tid);
	btid = ctf_type_reference (fp, tid);
	result = read_typedef_type (ccp, tid, btid, name);
      }
      break;
    case CTF_KIND_VOLATILE:
      btid = ctf_type_reference (fp, tid);
      result = read_volatile_type (ccp, tid, btid);
      break;
    case CTF_KIND_RESTRICT:
      btid = ctf_type_reference (fp, tid);
      result = read_restrict_type (ccp, tid, btid);
      break;
    case CTF_KIND_POINTER:
      btid = ctf_type_reference (fp, tid);
      result = read_pointer_type (ccp, tid, btid);
      break;
    case CTF_KIND_INTEGER:
    case CTF_KIND_FLOAT:
      result = read_base_type (ccp, tid);
      break;
    case CTF_KIND_ARRAY:
      result = read_array_type (ccp, tid);
      break;
    case CTF_KIND_FORWARD:
      result = read_forward_type (ccp, tid);
      break;
    case CTF_KIND_UNKNOWN:
    default:
      break;
    }

  return result;
}

/* Read the type TID with its symbol; a type already read is skipped.  */

static int
ctf_add_type_cb (ctf_id_t tid, void *arg)
{
  struct ctf_context *ccp = (struct ctf_context *) arg;
  struct type *type;
  ctf_id_t btid;

  if (get_tid_type (ccp->of, tid) != nullptr)
    return 0;

  uint32_t kind = ctf_type_kind (ccp->fp, tid);
  switch (kind)
    {
    case CTF_KIND_STRUCT:
    case CTF_KIND_UNION:
      process_structure_type (ccp, tid);
      break;
    case CTF_KIND_ENUM:
      process_enum_type (ccp, tid);
      break;
    case CTF_KIND_FUNCTION:
      type = read_func_kind_type (ccp, tid);
      new_symbol (ccp, type, tid);
      break;
    case CTF_KIND_INTEGER:
    case CTF_KIND_FLOAT:
      process_base_type (ccp, tid);
      break;
    case CTF_KIND_TYPEDEF:
      new_symbol (ccp, read_type_record (ccp, tid), tid);
      break;
    case CTF_KIND_CONST:
      btid = ctf_type_reference (ccp->fp, tid);
      type = read_const_type (ccp, tid, btid);
      new_symbol (ccp, type, tid);
      break;
    case CTF_KIND_VOLATILE:
      btid = ctf_type_reference (ccp->fp, tid);
      type = read_volatile_type (ccp, tid, btid);
      new_symbol (ccp, type, tid);
      break;
    case CTF_KIND_RESTRICT:
      btid = ctf_type_reference (ccp->fp, tid);
      type = read_restrict_type (ccp, tid, btid);
      new_symbol (ccp, type, tid);
      break;
    case CTF_KIND_POINTER:
      btid = ctf_type_reference (ccp->fp, tid);
      type = read_pointer_type (ccp, tid, btid);
      new_symbol (ccp, type, tid);
      break;
    case CTF_KIND_ARRAY:
      type = read_array_type (ccp, tid);
      new_symbol (ccp, type, tid);
      break;
    case CTF_KIND_UNKNOWN:
    default:
      break;
    }

  return 0;
}

/* The symbol of the variable NAME of type ID.  */

static int
ctf_add_var_cb (const char *name, ctf_id_t id, void *arg)
{
  struct ctf_context *ccp = (struct ctf_context *) arg;
  struct symbol *sym = nullptr;
  struct type *type;

  type = get_tid_type (ccp->of, id);

  uint32_t kind = ctf_type_kind (ccp->fp, id);
  switch (kind)
    {
    case CTF_KIND_FUNCTION:
      if (name != nullptr && strcmp (name, "main") == 0)
	set_objfile_main_name (ccp->of, name, language_c);
      break;
    case CTF_KIND_INTEGER:
    case CTF_KIND_FLOAT:
    case CTF_KIND_VOLATILE:
    case CTF_KIND_RESTRICT:
    case CTF_KIND_TYPEDEF:
    case CTF_KIND_CONST:
    case CTF_KIND_POINTER:
    case CTF_KIND_ARRAY:
      if (type != nullptr)
	{
	  sym = new_symbol (ccp, type, id);
	  if (sym != nullptr)
	    sym->compute_and_set_names (name, false, ccp->of->per_bfd);
	}
      break;
    case CTF_KIND_STRUCT:
    case CTF_KIND_UNION:
    case CTF_KIND_ENUM:
      if (type == nullptr)
	{
	  complaint (_("ctf_add_var_cb: %s has NO type (%ld)"), name,
		     (long) id);
	  type = objfile_type (ccp->of)->builtin_error;
	}
      sym = make_ctf_symbol (ccp->of, name, type, LOC_OPTIMIZED_OUT);
      add_symbol_to_list (sym, ccp->builder->get_file_symbols ());
      break;
    default:
      complaint (_("ctf_add_var_cb: kind unsupported (%d)"), kind);
      break;
    }

  if (sym != nullptr)
    set_symbol_address (ccp->of, sym, name);

  return 0;
}

/* The symbols of the member's symbol-table entries of data objects, or
   of functions with FUNCTIONS.  */

static void
add_stt_entries (struct ctf_context *ccp, int functions)
{
  ctf_next_t *i = nullptr;
  const char *tname;
  ctf_id_t tid;

  while ((tid = ctf_symbol_next (ccp->fp, &i, &tname, functions)) != CTF_ERR)
    {
      struct type *type = get_tid_type (ccp->of, tid);
      if (type == nullptr || tname == nullptr)
	continue;
      struct symbol *sym = make_ctf_symbol (ccp->of, tname, type,
					    LOC_STATIC);
      add_symbol_to_list (sym, ccp->builder->get_global_symbols ());
      set_symbol_address (ccp->of, sym, tname);
    }
  if (i != nullptr)
    ctf_next_destroy (i);
}

/* Add every enumerator of the enumeration TID as a partial symbol.  */

static void
ctf_psymtab_add_enums (struct ctf_context *ccp, ctf_id_t tid)
{
  int val;
  const char *ename;
  ctf_next_t *i = nullptr;

  while ((ename = ctf_enum_next (ccp->fp, tid, &i, &val)) != nullptr)
    {
      ccp->pst->add_psymbol (ename, true, VAR_DOMAIN, LOC_CONST, -1,
			     psymbol_placement::GLOBAL, 0, language_c,
			     ccp->partial_symtabs, ccp->of);
    }
  if (ctf_errno (ccp->fp) != ECTF_NEXT_END)
    complaint (_("ctf_enum_next ctf_psymtab_add_enums failed - %s"),
	       ctf_errmsg (ctf_errno (ccp->fp)));
  if (i != nullptr)
    ctf_next_destroy (i);
}

/* The partial symbols of the member's symbol-table entries.  */

static void
ctf_psymtab_add_stt_entries (ctf_dict_t *cfp, ctf_psymtab *pst,
			     struct objfile *of, int functions)
{
  ctf_next_t *i = nullptr;
  ctf_id_t tid;
  const char *tname;

  while ((tid = ctf_symbol_next (cfp, &i, &tname, functions)) != CTF_ERR)
    {
      if (tname == nullptr)
	continue;
      uint32_t kind = ctf_type_kind (cfp, tid);
      address_class aclass;
      domain_enum tdomain;
      switch (kind)
	{
	case CTF_KIND_STRUCT:
	case CTF_KIND_UNION:
	case CTF_KIND_ENUM:
	  tdomain = STRUCT_DOMAIN;
	  break;
	default:
	  tdomain = VAR_DOMAIN;
	  break;
	}

      if (kind == CTF_KIND_FUNCTION)
	aclass = LOC_STATIC;
      else if (kind == CTF_KIND_CONST)
	aclass = LOC_CONST;
      else
	aclass = LOC_TYPEDEF;

      pst->add_psymbol (tname, true, tdomain, aclass, -1,
			psymbol_placement::GLOBAL, 0, language_c,
			pst->context.partial_symtabs, of);
    }
  if (i != nullptr)
    ctf_next_destroy (i);
}

void
ctf_psymtab::expand_psymtab (struct objfile *objfile)
{
  struct ctf_context *ccp;

  vorn_assert (!readin);

  ccp = &context;

  if (ctf_type_iter (ccp->fp, ctf_add_type_cb, ccp) < 0)
    complaint (_("ctf_type_iter psymtab_to_symtab failed - %s"),
	       ctf_errmsg (ctf_errno (ccp->fp)));

  if (ctf_variable_iter (ccp->fp, ctf_add_var_cb, ccp) < 0)
    complaint (_("ctf_variable_iter psymtab_to_symtab failed - %s"),
	       ctf_errmsg (ctf_errno (ccp->fp)));

  add_stt_entries (ccp, 0);
  add_stt_entries (ccp, 1);

  readin = true;
}

void
ctf_psymtab::read_symtab (struct objfile *objfile)
{
  if (readin)
    warning (_("bug: psymtab for %s is already read in."), filename);
  else
    {
      if (info_verbose)
	{
	  vorn_printf (_("Reading in CTF data for %s..."), filename);
	  vorn_flush (vorn_stdout);
	}

      CORE_ADDR offset = objfile->text_section_offset ();
      /* The text section's index is checked before anything is read.  */
      ctf_text_section (objfile);
      asection *text = bfd_get_section_by_name (objfile->obfd.get (),
						".text");
      int tsize = text != nullptr ? (int) bfd_section_size (text) : 0;

      buildsym_compunit builder (objfile, this->filename, nullptr,
				 language_c, offset);
      builder.record_debugformat ("ctf");
      scoped_restore store_builder
	= make_scoped_restore (&context.builder, &builder);

      expand_psymtab (objfile);

      set_text_low (offset);
      set_text_high (offset + tsize);
      compunit_symtab
	= builder.end_compunit_symtab (offset + tsize,
				       ctf_text_section (objfile));

      if (info_verbose)
	vorn_printf (_("done.\n"));
    }
}

/* A new partial symbol table NAME of the member dictionary CFP.  */

static ctf_psymtab *
create_partial_symtab (const char *name, ctf_archive_t *arc, ctf_dict_t *cfp,
		       psymtab_storage *partial_symtabs,
		       struct objfile *objfile)
{
  ctf_psymtab *pst
    = new ctf_psymtab (name, partial_symtabs, objfile->per_bfd, 0);

  pst->context.arc = arc;
  pst->context.fp = cfp;
  pst->context.of = objfile;
  pst->context.partial_symtabs = partial_symtabs;
  pst->context.pst = pst;
  pst->context.builder = nullptr;

  return pst;
}

/* The partial symbol of the type TID.  */

static int
ctf_psymtab_type_cb (ctf_id_t tid, void *arg)
{
  struct ctf_context *ccp = (struct ctf_context *) arg;
  uint32_t kind = ctf_type_kind (ccp->fp, tid);
  int section = -1;
  domain_enum domain = UNDEF_DOMAIN;
  enum address_class aclass = LOC_UNDEF;

  switch (kind)
    {
    case CTF_KIND_ENUM:
      ctf_psymtab_add_enums (ccp, tid);
      domain = STRUCT_DOMAIN;
      aclass = LOC_TYPEDEF;
      break;
    case CTF_KIND_STRUCT:
    case CTF_KIND_UNION:
      domain = STRUCT_DOMAIN;
      aclass = LOC_TYPEDEF;
      break;
    case CTF_KIND_FUNCTION:
    case CTF_KIND_FORWARD:
      domain = VAR_DOMAIN;
      aclass = LOC_STATIC;
      section = ctf_text_section (ccp->of);
      break;
    case CTF_KIND_CONST:
      domain = VAR_DOMAIN;
      aclass = LOC_STATIC;
      break;
    case CTF_KIND_TYPEDEF:
    case CTF_KIND_POINTER:
    case CTF_KIND_VOLATILE:
    case CTF_KIND_RESTRICT:
    case CTF_KIND_INTEGER:
    case CTF_KIND_FLOAT:
      domain = VAR_DOMAIN;
      aclass = LOC_TYPEDEF;
      break;
    case CTF_KIND_UNKNOWN:
    case CTF_KIND_ARRAY:
      return 0;
    default:
      break;
    }

  const char *name = ctf_raw_name (ccp, tid);
  if (name == nullptr || *name == '\0')
    return 0;

  ccp->pst->add_psymbol (name, false, domain, aclass, section,
			 psymbol_placement::STATIC, 0, language_c,
			 ccp->partial_symtabs, ccp->of);

  return 0;
}

/* The partial symbol of the variable NAME.  */

static int
ctf_psymtab_var_cb (const char *name, ctf_id_t id, void *arg)
{
  struct ctf_context *ccp = (struct ctf_context *) arg;

  ccp->pst->add_psymbol (name, true, VAR_DOMAIN, LOC_STATIC, -1,
			 psymbol_placement::GLOBAL, 0, language_c,
			 ccp->partial_symtabs, ccp->of);
  return 0;
}

/* The partial symbol table FNAME of the dictionary of TUP.  */

static void
scan_partial_symbols (ctf_dict_t *cfp, psymtab_storage *partial_symtabs,
		      struct ctf_per_tu_data *tup, const char *fname)
{
  struct objfile *of = tup->of;

  ctf_psymtab *pst = create_partial_symtab (fname, tup->arc, cfp,
					    partial_symtabs, of);

  struct ctf_context *ccx = &pst->context;

  if (ctf_type_iter (cfp, ctf_psymtab_type_cb, ccx) < 0)
    complaint (_("ctf_type_iter scan_partial_symbols failed - %s"),
	       ctf_errmsg (ctf_errno (cfp)));

  if (ctf_variable_iter (cfp, ctf_psymtab_var_cb, ccx) < 0)
    complaint (_("ctf_variable_iter scan_partial_symbols failed - %s"),
	       ctf_errmsg (ctf_errno (cfp)));

  ctf_psymtab_add_stt_entries (cfp, pst, of, 0);
  ctf_psymtab_add_stt_entries (cfp, pst, of, 1);

  pst->end ();
}

/* Scan one member of the archive.  */

static int
build_ctf_archive_member (ctf_dict_t *ctf, const char *name, void *arg)
{
  struct ctf_per_tu_data *tup = (struct ctf_per_tu_data *) arg;
  ctf_dict_t *parent = tup->fp;

  if (strcmp (name, ".ctf") != 0)
    ctf_import (ctf, parent);

  if (info_verbose)
    {
      vorn_printf (_("Scanning archive member %s..."), name);
      vorn_flush (vorn_stdout);
    }

  psymtab_storage *pss = tup->psf->get_partial_symtabs ();
  if (strcmp (name, ".ctf") != 0)
    scan_partial_symbols (ctf, pss, tup, name);
  else
    scan_partial_symbols (ctf, pss, tup,
			  bfd_get_filename (tup->of->obfd.get ()));

  return 0;
}

void
elfctf_build_psymtabs (struct objfile *of)
{
  struct ctf_per_tu_data pcu;
  bfd *abfd = of->obfd.get ();
  int err;

  ctf_archive_t *arc = ctf_bfdopen (abfd, &err);
  if (arc == nullptr)
    error (_("ctf_bfdopen failed on %s - %s"),
	   bfd_get_filename (abfd), ctf_errmsg (err));

  ctf_dict_t *fp = ctf_dict_open (arc, nullptr, &err);
  if (fp == nullptr)
    {
      ctf_close (arc);
      error (_("ctf_dict_open failed on %s - %s"),
	     bfd_get_filename (abfd), ctf_errmsg (err));
    }
  ctf_dict_key.emplace (of, fp);

  pcu.fp = fp;
  pcu.of = of;
  pcu.arc = arc;
  pcu.pss = nullptr;

  psymbol_functions *psf
    = new psymbol_functions (std::make_shared<psymtab_storage> ());
  of->qf.emplace_front (psf);
  pcu.psf = psf;

  if (ctf_archive_iter (arc, build_ctf_archive_member, &pcu) < 0)
    error (_("ctf_archive_iter failed in input file %s: - %s"),
	   bfd_get_filename (abfd), ctf_errmsg (err));
}
