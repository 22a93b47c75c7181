// The CTF reader: one partial symbol table per member of the object
// file's CTF archive, expanded into a compunit of C types and symbols
// through the symbol-table builder.

#include "vorn/defs.h"
#include "vorn/ctfread.h"

#include <unordered_map>
#include <unordered_set>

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
#include "vorn/vorn_bfd.h"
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
  /* The types being read, from the outermost in: damaged information can
     make a type refer back to itself through no struct or typedef, which
     would otherwise be followed for ever.  */
  std::unordered_set<ctf_id_t> reading;
  /* The alignment of every type of the member, worked out before its
     types are read.  */
  std::unordered_map<ctf_id_t, ssize_t> alignments;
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

/* A type of the archive: the dictionary that defines it and its id
   there.  The members of an archive number their own types alike, and
   a child's ids of parent types are the parent's.  */
typedef std::pair<ctf_dict_t *, ctf_id_t> ctf_type_key;

struct ctf_type_key_hash
{
  size_t operator() (const ctf_type_key &key) const
  {
    return (std::hash<ctf_dict_t *> () (key.first)
	    ^ std::hash<ctf_id_t> () (key.second));
  }
};

/* The types read so far.  */
typedef std::unordered_map<ctf_type_key, struct type *, ctf_type_key_hash>
  ctf_tid_map;

static const registry<objfile>::key<ctf_tid_map> ctf_tid_key;

/* The structs and unions whose members are read (or being read), so that
   a member of a struct type reads that struct's members only once, and a
   struct that contains itself ends.  */
typedef std::unordered_set<ctf_type_key, ctf_type_key_hash> ctf_tid_set;

static const registry<objfile>::key<ctf_tid_set> ctf_members_key;

/* Nesting of referenced types deeper than this is taken for damage: no
   program's types are built that deep, and each level is a frame of the
   reader.  */
static constexpr size_t ctf_max_type_depth = 1024;

/* Marks TID as being read for its lifetime; ok () is false, and nothing
   may be read, when TID is already being read further up or the types
   are nested too deep.  */
class ctf_type_reading
{
public:
  ctf_type_reading (struct ctf_context *ccp, ctf_id_t tid)
    : m_ccp (ccp), m_tid (tid)
  {
    m_ok = (ccp->reading.size () < ctf_max_type_depth
	    && ccp->reading.insert (tid).second);
  }

  ~ctf_type_reading ()
  {
    if (m_ok)
      m_ccp->reading.erase (m_tid);
  }

  DISABLE_COPY_AND_ASSIGN (ctf_type_reading);

  bool ok () const { return m_ok; }

private:
  struct ctf_context *m_ccp;
  ctf_id_t m_tid;
  bool m_ok;
};

/* The types TID of kind KIND is made of: the target of a typedef or
   qualifier, the element of an array, the members of a struct or
   union.  */

static std::vector<ctf_id_t>
ctf_contained_types (ctf_dict_t *fp, ctf_id_t tid, uint32_t kind)
{
  std::vector<ctf_id_t> parts;
  switch (kind)
    {
    case CTF_KIND_TYPEDEF:
    case CTF_KIND_CONST:
    case CTF_KIND_VOLATILE:
    case CTF_KIND_RESTRICT:
      {
	ctf_id_t ref = ctf_type_reference (fp, tid);
	if (ref != CTF_ERR)
	  parts.push_back (ref);
      }
      break;
    case CTF_KIND_ARRAY:
      {
	ctf_arinfo_t ar;
	if (ctf_array_info (fp, tid, &ar) == 0)
	  parts.push_back (ar.ctr_contents);
      }
      break;
    case CTF_KIND_STRUCT:
    case CTF_KIND_UNION:
      {
	ctf_next_t *i = nullptr;
	ctf_id_t membtype;
	while (ctf_member_next (fp, tid, &i, nullptr, &membtype, 0) >= 0)
	  parts.push_back (membtype);
	if (i != nullptr)
	  ctf_next_destroy (i);
      }
      break;
    default:
      break;
    }
  return parts;
}

/* Call VISIT on every type of FP for as long as it returns true; whether
   every call did.  */

template<typename Visit>
static bool
every_type (ctf_dict_t *fp, Visit &&visit)
{
  ctf_next_t *i = nullptr;
  ctf_id_t tid;
  bool ok = true;
  while (ok && (tid = ctf_type_next (fp, &i, nullptr, 1)) != CTF_ERR)
    ok = visit (tid);
  if (i != nullptr)
    ctf_next_destroy (i);
  return ok;
}

/* Check that no type of CCP's member is made of itself (through struct
   and union members, array elements, typedef and qualifier targets) and
   that types nest no deeper than any program's, and work out the
   alignment of each type as the CTF library gives it: the library's own
   computing of sizes and alignments has no end for a type made of
   itself, and takes time exponential in the nesting of unions.  False,
   after a complaint, for a damaged member.  */

static bool
ctf_check_types (struct ctf_context *ccp)
{
  ctf_dict_t *fp = ccp->fp;
  auto &alignments = ccp->alignments;
  alignments.clear ();

  struct walk_entry
  {
    ctf_id_t tid;
    uint32_t kind;
    std::vector<ctf_id_t> parts;
    size_t next = 0;
  };
  std::vector<walk_entry> stack;
  std::unordered_set<ctf_id_t> on_stack;

  /* Each part is finished before its whole: a part met again while it
     is on the stack is the type made of itself.  */
  auto visit = [&] (ctf_id_t root) -> bool
    {
      if (alignments.count (root) != 0)
	return true;
      uint32_t kind = ctf_type_kind (fp, root);
      stack.push_back ({ root, kind, ctf_contained_types (fp, root, kind) });
      on_stack.insert (root);
      while (!stack.empty ())
	{
	  walk_entry &top = stack.back ();
	  if (top.next < top.parts.size ())
	    {
	      ctf_id_t part = top.parts[top.next++];
	      if (alignments.count (part) != 0)
		continue;
	      if (on_stack.count (part) != 0)
		{
		  complaint (_("CTF type %ld is made of itself"), (long) part);
		  return false;
		}
	      if (stack.size () >= ctf_max_type_depth)
		{
		  complaint (_("CTF type %ld nests too deep"), (long) root);
		  return false;
		}
	      uint32_t kind = ctf_type_kind (fp, part);
	      stack.push_back ({ part, kind,
				 ctf_contained_types (fp, part, kind) });
	      on_stack.insert (part);
	      continue;
	    }

	  ssize_t align;
	  switch (top.kind)
	    {
	    case CTF_KIND_TYPEDEF:
	    case CTF_KIND_CONST:
	    case CTF_KIND_VOLATILE:
	    case CTF_KIND_RESTRICT:
	    case CTF_KIND_ARRAY:
	      align = top.parts.empty () ? -1 : alignments[top.parts[0]];
	      break;
	    case CTF_KIND_STRUCT:
	    case CTF_KIND_UNION:
	      {
		/* A struct is aligned as its first member, a union as its
		   most aligned one.  */
		size_t n = top.parts.size ();
		if (top.kind == CTF_KIND_STRUCT)
		  n = std::min<size_t> (n, 1);
		align = 0;
		for (size_t i = 0; i < n && align >= 0; i++)
		  {
		    ssize_t part = alignments[top.parts[i]];
		    align = part < 0 ? -1 : std::max (align, part);
		  }
	      }
	      break;
	    default:
	      align = ctf_type_align (fp, top.tid);
	      break;
	    }
	  alignments[top.tid] = align;
	  on_stack.erase (top.tid);
	  stack.pop_back ();
	}
      return true;
    };

  return every_type (fp, visit);
}

/* The types TID of kind KIND refers to short of a struct, union or
   enumeration: the target of a typedef, qualifier or pointer, the element
   of an array, the return and argument types of a function.  */

static std::vector<ctf_id_t>
ctf_referenced_types (ctf_dict_t *fp, ctf_id_t tid, uint32_t kind)
{
  std::vector<ctf_id_t> refs;
  switch (kind)
    {
    case CTF_KIND_POINTER:
      {
	ctf_id_t ref = ctf_type_reference (fp, tid);
	if (ref != CTF_ERR)
	  refs.push_back (ref);
      }
      break;
    case CTF_KIND_FUNCTION:
      {
	ctf_funcinfo_t cfi;
	if (ctf_func_type_info (fp, tid, &cfi) < 0)
	  break;
	refs.push_back (cfi.ctc_return);
	std::vector<ctf_id_t> args (cfi.ctc_argc);
	if (cfi.ctc_argc != 0
	    && ctf_func_type_args (fp, tid, cfi.ctc_argc, args.data ()) == 0)
	  refs.insert (refs.end (), args.begin (), args.end ());
      }
      break;
    case CTF_KIND_STRUCT:
    case CTF_KIND_UNION:
      break;
    default:
      refs = ctf_contained_types (fp, tid, kind);
      break;
    }
  return refs;
}

/* Check that no type of CCP's member refers back to itself short of a
   struct, union or enumeration (a typedef of a pointer to itself, a
   function returning a pointer to its own type): no C type does, and
   the printing of such a type would expand it for ever.  False, after a
   complaint, for a damaged member.  */

static bool
ctf_check_references (struct ctf_context *ccp)
{
  ctf_dict_t *fp = ccp->fp;
  /* 1 while a type's references are walked, 2 once they are.  */
  std::unordered_map<ctf_id_t, int> state;
  struct walk_entry
  {
    ctf_id_t tid;
    std::vector<ctf_id_t> refs;
    size_t next = 0;
  };
  std::vector<walk_entry> stack;

  auto enter = [&] (ctf_id_t tid)
    {
      state[tid] = 1;
      stack.push_back ({ tid, ctf_referenced_types (fp, tid,
						    ctf_type_kind (fp, tid)) });
    };
  auto visit = [&] (ctf_id_t root) -> bool
    {
      if (state.count (root) != 0)
	return true;
      enter (root);
      while (!stack.empty ())
	{
	  walk_entry &top = stack.back ();
	  if (top.next == top.refs.size ())
	    {
	      state[top.tid] = 2;
	      stack.pop_back ();
	      continue;
	    }
	  ctf_id_t ref = top.refs[top.next++];
	  auto it = state.find (ref);
	  if (it != state.end ())
	    {
	      if (it->second == 1)
		{
		  complaint (_("CTF type %ld refers to itself"), (long) ref);
		  return false;
		}
	      continue;
	    }
	  if (stack.size () >= ctf_max_type_depth)
	    {
	      complaint (_("CTF type %ld nests too deep"), (long) root);
	      return false;
	    }
	  enter (ref);
	}
      return true;
    };

  return every_type (fp, visit);
}

/* The alignment of TID worked out by ctf_check_types, or the library's
   for a type it did not meet.  */

static ssize_t
ctf_alignment (struct ctf_context *ccp, ctf_id_t tid)
{
  auto it = ccp->alignments.find (tid);
  if (it != ccp->alignments.end ())
    return it->second;
  return ctf_type_align (ccp->fp, tid);
}

/* Give TYPE the alignment of TID, when it has one; a damaged one that is
   no power of two is complained about and left out.  */

static void
set_ctf_alignment (struct ctf_context *ccp, struct type *type, ctf_id_t tid)
{
  ssize_t align = ctf_alignment (ccp, tid);
  if (align <= 0)
    return;
  if ((align & (align - 1)) != 0)
    {
      complaint (_("CTF type %ld has an alignment of %ld bytes"), (long) tid,
		 (long) align);
      return;
    }
  set_type_align (type, align);
}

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

/* The key of CCP's type TID.  */

static ctf_type_key
ctf_key (struct ctf_context *ccp, ctf_id_t tid)
{
  ctf_dict_t *parent = ctf_parent_dict (ccp->fp);
  if (parent != nullptr && ctf_type_isparent (ccp->fp, tid))
    return { parent, tid };
  return { ccp->fp, tid };
}

/* Map CCP's type TID to TYPE; the type.  */

static struct type *
set_tid_type (struct ctf_context *ccp, ctf_id_t tid, struct type *type)
{
  ctf_tid_map *map = ctf_tid_key.get (ccp->of);
  if (map == nullptr)
    map = ctf_tid_key.emplace (ccp->of);

  (*map)[ctf_key (ccp, tid)] = type;
  return type;
}

/* The type mapped to CCP's type TID, or null.  */

static struct type *
get_tid_type (struct ctf_context *ccp, ctf_id_t tid)
{
  ctf_tid_map *map = ctf_tid_key.get (ccp->of);
  if (map == nullptr)
    return nullptr;

  auto it = map->find (ctf_key (ccp, tid));
  return it == map->end () ? nullptr : it->second;
}

/* The type of TID, read now when it was not read yet.  */

static struct type *
fetch_tid_type (struct ctf_context *ccp, ctf_id_t tid)
{
  struct type *typ = get_tid_type (ccp, tid);
  if (typ == nullptr)
    {
      ctf_add_type_cb (tid, ccp);
      typ = get_tid_type (ccp, tid);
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

/* The error type NAME of BITS bits; a damaged width that is no whole
   number of bytes is complained about and taken as none.  */

static struct type *
ctf_error_type (struct objfile *objfile, int bits, const char *name)
{
  if (bits % TARGET_CHAR_BIT != 0)
    {
      complaint (_("CTF type %s is %d bits wide"),
		 name != nullptr ? name : "<anonymous>", bits);
      bits = 0;
    }
  return init_type (objfile, TYPE_CODE_ERROR, bits, name);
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
  return ctf_error_type (objfile, bits, name);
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
	    type = ctf_error_type (of, cet.cte_bits, name);
	}
      else
	type = ctf_init_float_type (of, cet.cte_bits, name, name);
    }
  else
    {
      complaint (_("read_base_type: unsupported base kind (%d)"), kind);
      type = ctf_error_type (of, cet.cte_bits, name);
    }

  if (name != nullptr && strcmp (name, "char") == 0)
    type->set_has_no_signedness (true);

  return set_tid_type (ccp, tid, type);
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
  set_ctf_alignment (ccp, type, tid);

  return set_tid_type (ccp, tid, type);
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
      ctf_type_reading reading (ccp, tid);
      if (reading.ok ())
	t = read_type_record (ccp, tid);
      if (t == nullptr)
	{
	  complaint (_("ctf_add_member_cb: %s has NO type (%ld)"), name,
		     (long) tid);
	  t = objfile_type (ccp->of)->builtin_error;
	  set_tid_type (ccp, tid, t);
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
  ctf_tid_set *done = ctf_members_key.get (ccp->of);
  if (done == nullptr)
    done = ctf_members_key.emplace (ccp->of);
  if (!done->insert (ctf_key (ccp, tid)).second)
    return;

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
  set_ctf_alignment (ccp, type, tid);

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

  return set_tid_type (ccp, tid, type);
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
  set_ctf_alignment (ccp, type, tid);

  return set_tid_type (ccp, tid, type);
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

  return set_tid_type (ccp, tid, base_type);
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
  /* A damaged index of void or of an empty type cannot bound a range.  */
  if (idx_type != nullptr
      && (idx_type->code () == TYPE_CODE_VOID || idx_type->length () == 0))
    {
      complaint (_("read_array_type: index type %ld of array %ld has no "
		   "size"), (long) ar.ctr_index, (long) tid);
      idx_type = nullptr;
    }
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

  set_ctf_alignment (ccp, type, tid);

  return set_tid_type (ccp, tid, type);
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
      ctf_type_reading reading (ccp, btid);
      if (reading.ok ())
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
  return set_tid_type (ccp, tid, cv_type);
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
  return set_tid_type (ccp, tid, cv_type);
}

static struct type *
read_restrict_type (struct ctf_context *ccp, ctf_id_t tid, ctf_id_t btid)
{
  struct type *base_type
    = fetch_referenced_type (ccp, btid,
			     _("read_restrict_type: NULL base type (%ld)"));
  struct type *cv_type = make_restrict_type (base_type);
  return set_tid_type (ccp, tid, cv_type);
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
  set_tid_type (ccp, tid, this_type);
  struct type *target_type = fetch_tid_type (ccp, btid);
  if (target_type != this_type)
    this_type->set_target_type (target_type);
  else
    this_type->set_target_type (nullptr);

  this_type->set_target_is_stub (this_type->target_type () != nullptr);

  return set_tid_type (ccp, tid, this_type);
}

static struct type *
read_pointer_type (struct ctf_context *ccp, ctf_id_t tid, ctf_id_t btid)
{
  struct type *target_type
    = fetch_referenced_type (ccp, btid,
			     _("read_pointer_type: NULL target type (%ld)"));
  struct type *type = lookup_pointer_type (target_type);
  set_ctf_alignment (ccp, type, tid);

  return set_tid_type (ccp, tid, type);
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

  return set_tid_type (ccp, tid, type);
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

  if (get_tid_type (ccp, tid) != nullptr)
    return 0;

  ctf_type_reading reading (ccp, tid);
  if (!reading.ok ())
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

  type = get_tid_type (ccp, id);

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
      struct type *type = get_tid_type (ccp, tid);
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

  /* A damaged member gives no types, and the rest of the archive is
     read.  */
  if (!ctf_check_types (ccp) || !ctf_check_references (ccp))
    {
      readin = true;
      return;
    }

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

/* The little-endian number of SIZE bytes at DATA.  */

static uint64_t
ctf_raw_le (const vorn_byte *data, int size)
{
  uint64_t value = 0;
  for (int i = size - 1; i >= 0; i--)
    value = (value << 8) | data[i];
  return value;
}

/* Whether the dictionary of SIZE bytes at DATA, in the layout this
   host writes, keeps within bounds what the CTF library reads or
   allocates unchecked: an uncompressed one has a string table that ends
   in a NUL, every type record with the members, enumerators, arguments
   or encoding after it within its type section, and the targets of
   pointers and forward declarations (which the library indexes its
   tables by) within range; a compressed one claims no more than its
   body can inflate to.  A dictionary of another version or byte order,
   or one whose header does not fit, is left to the library's checks.  */

static bool
ctf_raw_dict_ok (const vorn_byte *data, uint64_t size)
{
  /* The header of the version this reader's compiler and linker write:
     magic, version and flags, then twelve 4-byte words ending with the
     type-section and string-section offsets and the string-section
     length, all from the end of the header.  */
  const uint64_t header_size = 52;
  if (size < header_size || ctf_raw_le (data, 2) != 0xdff2 || data[2] != 4)
    return true;
  uint64_t typeoff = ctf_raw_le (data + 40, 4);
  uint64_t stroff = ctf_raw_le (data + 44, 4);
  uint64_t str_len = ctf_raw_le (data + 48, 4);
  uint64_t body = size - header_size;
  if ((data[3] & 1) != 0)
    {
      /* The library allocates the size the header gives before it
	 inflates the body; deflated data grows at most 1032 times.  */
      return stroff + str_len <= body * 1032;
    }
  /* A header whose sections do not fit is refused by the library.  */
  if (typeoff > stroff || stroff > body || str_len > body - stroff)
    return true;
  /* Names are read up to their NUL: the last must end in the table.  */
  if (str_len > 0 && data[header_size + stroff + str_len - 1] != '\0')
    return false;

  /* A child dictionary (one naming its parent) numbers its own types
     with the top bit set.  */
  bool child = ctf_raw_le (data + 8, 4) != 0;
  uint64_t ntypes = 0;
  std::vector<uint64_t> pointer_targets;
  const vorn_byte *p = data + header_size + typeoff;
  const vorn_byte *end = data + header_size + stroff;
  while (p < end)
    {
      if (end - p < 12)
	return false;
      uint32_t info = ctf_raw_le (p + 4, 4);
      uint64_t type_size = ctf_raw_le (p + 8, 4);
      uint64_t record = 12;
      /* A size too large for the short form follows in two words.  */
      if (type_size == 0xffffffff)
	{
	  if (end - p < 20)
	    return false;
	  type_size = (ctf_raw_le (p + 12, 4) << 32) | ctf_raw_le (p + 16, 4);
	  record = 20;
	}
      uint64_t vlen = info & 0xffffff;
      uint64_t extra;
      ntypes++;
      switch (info >> 26)
	{
	case CTF_KIND_POINTER:
	  /* The library indexes its table of pointers by the target.  */
	  extra = 0;
	  if ((ctf_raw_le (p + 8, 4) >> 31) == (child ? 1 : 0))
	    pointer_targets.push_back (ctf_raw_le (p + 8, 4) & 0x7fffffff);
	  break;
	case CTF_KIND_FORWARD:
	  /* The kind declared, which the library indexes its tables of
	     names by.  */
	  extra = 0;
	  if (type_size != 0 && type_size != CTF_KIND_STRUCT
	      && type_size != CTF_KIND_UNION && type_size != CTF_KIND_ENUM)
	    return false;
	  break;
	case CTF_KIND_INTEGER:
	case CTF_KIND_FLOAT:
	  extra = 4;
	  break;
	case CTF_KIND_ARRAY:
	  extra = 12;
	  break;
	case CTF_KIND_FUNCTION:
	  extra = 4 * (vlen + (vlen & 1));
	  break;
	case CTF_KIND_STRUCT:
	case CTF_KIND_UNION:
	  /* Members of large structs carry 64-bit offsets.  */
	  extra = (type_size >= 0x20000000 ? 16 : 12) * vlen;
	  break;
	case CTF_KIND_ENUM:
	  extra = 8 * vlen;
	  break;
	case 14:	/* A slice: its base type, offset and width.  */
	  extra = 8;
	  break;
	default:
	  extra = 0;
	  break;
	}
      if (record + extra > (uint64_t) (end - p))
	return false;
      p += record + extra;
    }
  for (uint64_t target : pointer_targets)
    if (target > ntypes)
      return false;
  return true;
}

/* Whether the ".ctf" section SECT, a dictionary or an archive of them,
   keeps every name, offset and record within itself.  */

static bool
ctf_raw_section_ok (const std::vector<vorn_byte> &sect)
{
  const vorn_byte *data = sect.data ();
  uint64_t size = sect.size ();
  if (size < 8 || ctf_raw_le (data, 8) != 0x8b47f2a4d7623eebULL)
    return ctf_raw_dict_ok (data, size);

  /* An archive: magic, data model, member count, the offsets of the
     member names and of the members, then a name offset and a member
     offset per member; each member is its size and the dictionary.  */
  if (size < 40)
    return false;
  uint64_t count = ctf_raw_le (data + 16, 8);
  uint64_t names = ctf_raw_le (data + 24, 8);
  uint64_t dicts = ctf_raw_le (data + 32, 8);
  if (count > (size - 40) / 16 || names > size || dicts > size)
    return false;
  for (uint64_t i = 0; i < count; i++)
    {
      const vorn_byte *entry = data + 40 + 16 * i;
      uint64_t name = ctf_raw_le (entry, 8);
      uint64_t dict = ctf_raw_le (entry + 8, 8);
      if (name >= size - names
	  || memchr (data + names + name, '\0', size - names - name) == nullptr)
	return false;
      if (dict > size - dicts || size - dicts - dict < 8)
	return false;
      uint64_t dict_size = ctf_raw_le (data + dicts + dict, 8);
      if (dict_size > size - dicts - dict - 8
	  || !ctf_raw_dict_ok (data + dicts + dict + 8, dict_size))
	return false;
    }
  return true;
}

void
elfctf_build_psymtabs (struct objfile *of)
{
  struct ctf_per_tu_data pcu;
  bfd *abfd = of->obfd.get ();
  int err;

  asection *sect = bfd_get_section_by_name (abfd, ".ctf");
  std::vector<vorn_byte> contents;
  if (sect != nullptr
      && vorn_bfd_get_full_section_contents (abfd, sect, &contents)
      && !ctf_raw_section_ok (contents))
    error (_("ctf_bfdopen failed on %s - %s"), bfd_get_filename (abfd),
	   ctf_errmsg (ECTF_CORRUPT));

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
