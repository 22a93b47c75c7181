// Copying object-file types onto their architecture, so that values
// outlive the object file, and the indented raw dump of a type's records
// that "maint print type" shows.

#include "vorn/defs.h"
#include "vorn/vorntypes.h"

#include <algorithm>
#include <floatformat.h>

#include "vorn/objfiles.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vorntypes-internal.h"
#include "vornsupport/print-utils.h"

/* Copying.  */

/* One entry of the copy table: an object-file type and its copy.  */
struct type_pair
{
  type_pair (struct type *old_, struct type *newobj_)
    : old (old_), newobj (newobj_)
  {
  }

  // Both pointers are const, so an entry cannot be filled in later: the copy has to be allocated
  // before its pair is built.
  struct type * const old, * const newobj;
};

// Hashes the address of the original type, the same key type_pair_eq compares. The two must stay
// in step, or equal keys could land in different buckets and a type would be copied twice.
static hashval_t
type_pair_hash (const void *item)
{
  const struct type_pair *pair = (const struct type_pair *) item;

  return htab_hash_pointer (pair->old);
}

// Compares by identity, not by structure: two separate types with the same contents are two
// entries and get two copies. The newobj member takes no part, so a lookup can pass a pair without
// a copy.
static int
type_pair_eq (const void *item_lhs, const void *item_rhs)
{
  const struct type_pair *lhs = (const struct type_pair *) item_lhs;
  const struct type_pair *rhs = (const struct type_pair *) item_rhs;

  return lhs->old == rhs->old;
}

// Matches the plain new in copy_type_recursive. Only the pair goes away with the table; the types
// it points to are not touched and stay usable afterwards.
static void
type_pair_free (void *item)
{
  delete (struct type_pair *) item;
}

// Builds the table that copy_type_recursive fills. Passing the same table to several calls keeps
// sharing intact, so a type reached from two roots is copied once and both results point to that
// one copy.
htab_up
create_copied_types_hash ()
{
  // The initial size of 1 is only a starting point, as the table grows on insertion.
  return htab_up (htab_create_alloc (1, type_pair_hash, type_pair_eq,
				     type_pair_free, xcalloc, xfree));
}

/* A copy of STRING on the heap, or null.  */

static const char *
copy_name (const char *string)
{
  // The null test is needed because xstrdup reads its argument, and types and fields may have no
  // name.
  return string != nullptr ? xstrdup (string) : nullptr;
}

// Returns a deep copy of TYPE owned by its architecture, recursing through field types, the target
// type and the self type. COPIED_TYPES maps originals to copies, which both ends cycles and
// preserves sharing. For struct node { node *next; } the walk goes node, pointer, node again; the
// third step finds the first copy in the table and returns it.
struct type *
copy_type_recursive (struct type *type, htab_t copied_types)
{
  void **slot;
  struct type *new_type;

  // A type that no object file owns is returned as it is, so the result may be TYPE itself.
  // Callers must not take it for a fresh type they can modify.
  if (!type->is_objfile_owned ())
    return type;

  // A probe on the stack, used only for the lookup. Its null newobj is harmless since hashing and
  // comparison look at the old member alone.
  struct type_pair pair (type, nullptr);

  // The slot is valid only until the next insertion, which may resize the table and move its
  // entries. It therefore has to be filled before any recursive call below, since those insert
  // into the same table.
  slot = htab_find_slot (copied_types, &pair, INSERT);
  // Inside a cycle the copy returned here may still be half built, with fields or target not yet
  // set. The recursive callers only store the pointer and do not look into it.
  if (*slot != NULL)
    return ((struct type_pair *) *slot)->newobj;

  new_type = alloc_type_arch (type->arch ());

  /* The copy enters the table first, so that a cycle back to TYPE finds
     it.  */
  struct type_pair *stored = new type_pair (type, new_type);
  *slot = stored;

  /* The main type is a byte copy, owned by the architecture.  */
  *TYPE_MAIN_TYPE (new_type) = *TYPE_MAIN_TYPE (type);
  // The byte copy brought along the object file as owner. Without this the copy would still answer
  // is_objfile_owned with true, and would be copied again when met later.
  new_type->set_owner (type->arch ());
  // After the byte copy the name is still the original's string, so it is duplicated to outlive
  // the object file.
  new_type->set_name (copy_name (type->name ()));

  // The byte copy covers the main type only; the instance flags and the length are carried over
  // separately.
  new_type->set_instance_flags (type->instance_flags ());
  new_type->set_length (type->length ());

  /* Fields.  */
  int nfields = type->num_fields ();
  // This must come before the loop. The byte copy left the new type with the original's field
  // array, and the setters below would otherwise write into TYPE itself.
  new_type->alloc_fields (nfields);
  for (int i = 0; i < nfields; i++)
    {
      struct field &from = type->field (i);
      struct field &to = new_type->field (i);

      to.set_is_artificial (from.is_artificial ());
      to.set_bitsize (from.bitsize ());
      // A field may have no type, and the recursion dereferences its argument at once, so null is
      // filtered out here.
      if (from.type () != nullptr)
	to.set_type (copy_type_recursive (from.type (), copied_types));
      to.set_name (copy_name (from.name ()));

      // The location has to be read and written with the accessors of its own kind. A new location
      // kind needs a case here, or copying a type that uses it ends in the internal error.
      switch (from.loc_kind ())
	{
	case FIELD_LOC_KIND_BITPOS:
	  to.set_loc_bitpos (from.loc_bitpos ());
	  break;
	case FIELD_LOC_KIND_ENUMVAL:
	  to.set_loc_enumval (from.loc_enumval ());
	  break;
	case FIELD_LOC_KIND_PHYSADDR:
	  to.set_loc_physaddr (from.loc_physaddr ());
	  break;
	// This location is a string, so like the names it gets a copy of its own.
	case FIELD_LOC_KIND_PHYSNAME:
	  to.set_loc_physname (copy_name (from.loc_physname ()));
	  break;
	case FIELD_LOC_KIND_DWARF_BLOCK:
	  to.set_loc_dwarf_block (from.loc_dwarf_block ());
	  break;
	default:
	  internal_error (_("Unexpected type field location kind: %d"),
			  from.loc_kind ());
	}
    }

  /* A range's bounds are its own.  */
  if (type->code () == TYPE_CODE_RANGE)
    {
      // The byte copy shared the bounds record with the original. A separate record on the
      // architecture's obstack lets the copy's bounds survive the object file.
      range_bounds *bounds
	= obstack_zalloc<range_bounds> (vornarch_obstack (type->arch ()));
      *bounds = *type->bounds ();
      new_type->main_type->flds_bnds.bounds = bounds;
    }

  /* The property list, node by node on the architecture.  */
  new_type->main_type->dyn_prop_list = nullptr;
  // TAIL points to the link that the next node must be stored in: first the list head, then the
  // next member of the latest copy. This keeps the order without a special case for the first
  // node. For A, B the head receives A' and A'->next receives B'. An empty list leaves the head
  // null.
  dynamic_prop_list **tail = &new_type->main_type->dyn_prop_list;
  for (dynamic_prop_list *node = type->main_type->dyn_prop_list;
       node != nullptr; node = node->next)
    {
      dynamic_prop_list *copy
	= obstack_zalloc<dynamic_prop_list> (vornarch_obstack (type->arch ()));
      *copy = *node;
      // The structure assignment also copied the link to the original's next node. Clearing it
      // ends the new list properly if this node is the last.
      copy->next = nullptr;
      *tail = copy;
      tail = &copy->next;
    }

  // The copy still refers to the original target after the byte copy, so it is replaced here. A
  // target that no object file owns comes back from the recursion unchanged and is shared.
  if (type->target_type ())
    new_type->set_target_type
      (copy_type_recursive (type->target_type (), copied_types));

  /* The type-specific record; C++ and GNAT records are not copied (the
     copy gets the shared defaults), a function loses its tail calls.  */

  switch (TYPE_SPECIFIC_FIELD (type))
    {
    case TYPE_SPECIFIC_NONE:
      break;
    case TYPE_SPECIFIC_FUNC:
      // The record has to be set up before the assignments that follow, because they write through
      // it.
      INIT_FUNC_SPECIFIC (new_type);
      TYPE_CALLING_CONVENTION (new_type) = TYPE_CALLING_CONVENTION (type);
      TYPE_NO_RETURN (new_type) = TYPE_NO_RETURN (type);
      TYPE_TAIL_CALL_LIST (new_type) = NULL;
      break;
    case TYPE_SPECIFIC_FLOATFORMAT:
      TYPE_FLOATFORMAT (new_type) = TYPE_FLOATFORMAT (type);
      break;
    case TYPE_SPECIFIC_CPLUS_STUFF:
      INIT_CPLUS_SPECIFIC (new_type);
      break;
    case TYPE_SPECIFIC_GNAT_STUFF:
      INIT_GNAT_SPECIFIC (new_type);
      break;
    // The recursion usually closes a cycle here, as a class can lead to its member types and they
    // lead back to the class. The table entry made above is what ends it.
    case TYPE_SPECIFIC_SELF_TYPE:
      set_type_self_type (new_type,
			  copy_type_recursive (TYPE_SELF_TYPE (type),
					       copied_types));
      break;
    case TYPE_SPECIFIC_FIXED_POINT:
      INIT_FIXED_POINT_SPECIFIC (new_type);
      new_type->fixed_point_info ().scaling_factor
	= type->fixed_point_info ().scaling_factor;
      break;
    // This data is held by value in the main type, so plain assignment copies it whole.
    case TYPE_SPECIFIC_INT:
      TYPE_SPECIFIC_FIELD (new_type) = TYPE_SPECIFIC_INT;
      TYPE_MAIN_TYPE (new_type)->type_specific.int_stuff
	= TYPE_MAIN_TYPE (type)->type_specific.int_stuff;
      break;

    // Unlike the dump, which ignores kinds it has no case for, copying stops on them. A new kind
    // needs a case above.
    default:
      vorn_assert_not_reached ("bad type_specific_kind");
    }

  return new_type;
}

/* The dump.  */

/* Print NBITS bits of BITS, least significant first in each byte, a
   blank before each group of eight.  */

static void
print_bit_vector (B_TYPE *bits, int nbits)
{
  int bitno;

  // Bits are numbered from 0 in output order, and the group blank precedes bits 0, 8, 16 and so
  // on. With NBITS 10 and bits 0 and 9 set the output is " 10000000 01". NBITS of 0 prints
  // nothing, and the newline is left to the caller.
  for (bitno = 0; bitno < nbits; bitno++)
    {
      if ((bitno % 8) == 0)
	{
	  vorn_puts (" ");
	}
      if (B_TST (bits, bitno))
	vorn_printf (("1"));
      else
	vorn_printf (("0"));
    }
}

/* Print the method groups of TYPE.  */

static void
print_cplus_stuff_methods (struct type *type, int spaces)
{
  // Indentation throughout the dump comes from "%*s" with an empty string, which prints as many
  // blanks as the width given. With SPACES 4, a method name is at column 6, its overloads at 8,
  // their details at 12 and the dumped method type at 14.
  int method_idx;
  int overload_idx;
  struct fn_field *f;

  vorn_printf ("%*sfn_fieldlists %s\n", spaces, "",
	       host_address_to_string (TYPE_FN_FIELDLISTS (type)));
  for (method_idx = 0; method_idx < TYPE_NFN_FIELDS (type); method_idx++)
    {
      f = TYPE_FN_FIELDLIST1 (type, method_idx);
      vorn_printf
	("%*s[%d] name '%s' (%s) length %d\n",
	 spaces + 2, "",
	 method_idx,
	 TYPE_FN_FIELDLIST_NAME (type, method_idx),
	 host_address_to_string (TYPE_FN_FIELDLIST_NAME (type, method_idx)),
	 TYPE_FN_FIELDLIST_LENGTH (type, method_idx));
      // A group holds the overloads of one name; F is the group's array and OVERLOAD_IDX selects
      // within it.
      for (overload_idx = 0;
	   overload_idx < TYPE_FN_FIELDLIST_LENGTH (type, method_idx);
	   overload_idx++)
	{
	  vorn_printf
	    ("%*s[%d] physname '%s' (%s)\n",
	     spaces + 4, "",
	     overload_idx,
	     TYPE_FN_FIELD_PHYSNAME (f, overload_idx),
	     host_address_to_string (TYPE_FN_FIELD_PHYSNAME (f,
							       overload_idx)));
	  vorn_printf
	    ("%*stype %s\n", spaces + 8, "",
	     host_address_to_string (TYPE_FN_FIELD_TYPE (f, overload_idx)));

	  // A method type often leads back to the class being dumped. That class is already in the
	  // list of seen types, so it appears as a single line here instead of recursing without end.
	  recursive_dump_type (TYPE_FN_FIELD_TYPE (f, overload_idx),
			       spaces + 8 + 2);

	  struct type *method_type = TYPE_FN_FIELD_TYPE (f, overload_idx);
	  // The arguments are the fields of the method type. They are listed again by name here, and
	  // an argument type with members that was recorded during the dump just above shows up only
	  // as an already seen type.
	  vorn_printf ("%*sargs %s\n", spaces + 8, "",
		       host_address_to_string (method_type->fields ()));
	  if (method_type->fields () != nullptr)
	    for (int i = 0; i < method_type->num_fields (); i++)
	      {
		struct field &arg = method_type->field (i);
		vorn_printf ("%*s[%d] name '%s'\n", spaces + 10, "", i,
			     arg.name () != nullptr ? arg.name () : "<NULL>");
		if (arg.type () != nullptr)
		  recursive_dump_type (arg.type (), spaces + 12);
	      }
	  // Printed as an address only and not followed.
	  vorn_printf ("%*sfcontext %s\n", spaces + 8, "",
		       host_address_to_string (TYPE_FN_FIELD_FCONTEXT (f,
							overload_idx)));

	  vorn_printf ("%*sis_const %d\n", spaces + 8, "",
		       TYPE_FN_FIELD_CONST (f, overload_idx));
	  vorn_printf ("%*sis_volatile %d\n", spaces + 8, "",
		       TYPE_FN_FIELD_VOLATILE (f, overload_idx));
	  vorn_printf ("%*sis_private %d\n", spaces + 8, "",
		       TYPE_FN_FIELD_PRIVATE (f, overload_idx));
	  vorn_printf ("%*sis_protected %d\n", spaces + 8, "",
		       TYPE_FN_FIELD_PROTECTED (f, overload_idx));
	  vorn_printf ("%*sis_stub %d\n", spaces + 8, "",
		       TYPE_FN_FIELD_STUB (f, overload_idx));
	  vorn_printf ("%*sdefaulted %d\n", spaces + 8, "",
		       TYPE_FN_FIELD_DEFAULTED (f, overload_idx));
	  vorn_printf ("%*sis_deleted %d\n", spaces + 8, "",
		       TYPE_FN_FIELD_DELETED (f, overload_idx));
	  vorn_printf ("%*svoffset %u\n", spaces + 8, "",
		       TYPE_FN_FIELD_VOFFSET (f, overload_idx));
	}
    }
}

static void
print_cplus_stuff (struct type *type, int spaces)
{
  vorn_printf ("%*svptr_fieldno %d\n", spaces, "",
	       TYPE_VPTR_FIELDNO (type));
  vorn_printf ("%*svptr_basetype %s\n", spaces, "",
	       host_address_to_string (TYPE_VPTR_BASETYPE (type)));
  // The base may be the class itself, which recursive_dump_type recorded before coming here if it
  // has members, so it is then cut short.
  if (TYPE_VPTR_BASETYPE (type) != NULL)
    recursive_dump_type (TYPE_VPTR_BASETYPE (type), spaces + 2);

  vorn_printf ("%*sn_baseclasses %d\n", spaces, "",
	       TYPE_N_BASECLASSES (type));
  vorn_printf ("%*snfn_fields %d\n", spaces, "",
	       TYPE_NFN_FIELDS (type));
  // The vector has one bit for each base class, so it is read only when there are base classes.
  if (TYPE_N_BASECLASSES (type) > 0)
    {
      vorn_printf
	("%*svirtual_field_bits (%d bits at *%s)",
	 spaces, "", TYPE_N_BASECLASSES (type),
	 host_address_to_string (TYPE_FIELD_VIRTUAL_BITS (type)));

      print_bit_vector (TYPE_FIELD_VIRTUAL_BITS (type),
			TYPE_N_BASECLASSES (type));
      vorn_puts ("\n");
    }
  // The private and protected vectors hold one bit for each field, base classes included where
  // they are stored as fields. Either vector may be absent, so each pointer is tested before it is
  // read.
  if (type->num_fields () > 0)
    {
      if (TYPE_FIELD_PRIVATE_BITS (type) != NULL)
	{
	  vorn_printf
	    ("%*sprivate_field_bits (%d bits at *%s)",
	     spaces, "", type->num_fields (),
	     host_address_to_string (TYPE_FIELD_PRIVATE_BITS (type)));
	  print_bit_vector (TYPE_FIELD_PRIVATE_BITS (type),
			    type->num_fields ());
	  vorn_puts ("\n");
	}
      if (TYPE_FIELD_PROTECTED_BITS (type) != NULL)
	{
	  vorn_printf
	    ("%*sprotected_field_bits (%d bits at *%s",
	     spaces, "", type->num_fields (),
	     host_address_to_string (TYPE_FIELD_PROTECTED_BITS (type)));
	  print_bit_vector (TYPE_FIELD_PROTECTED_BITS (type),
			    type->num_fields ());
	  vorn_puts ("\n");
	}
    }
  if (TYPE_NFN_FIELDS (type) > 0)
    {
      print_cplus_stuff_methods (type, spaces);
    }

  vorn_printf ("%*scalling_convention %d\n", spaces, "",
	       TYPE_CPLUS_CALLING_CONVENTION (type));
}

// The label goes two columns in and the descriptive type two further, so with SPACES 4 they are at
// 6 and 8.
static void
print_gnat_stuff (struct type *type, int spaces)
{
  struct type *descriptive_type = TYPE_DESCRIPTIVE_TYPE (type);

  if (descriptive_type == NULL)
    vorn_printf ("%*sno descriptive type\n", spaces + 2, "");
  else
    {
      vorn_printf ("%*sdescriptive type\n", spaces + 2, "");
      recursive_dump_type (descriptive_type, spaces + 4);
    }
}

static void
print_fixed_point_type_info (struct type *type, int spaces)
{
  vorn_printf ("%*sscaling factor: %s\n", spaces + 2, "",
	       type->fixed_point_scaling_factor ().str ().c_str ());
}

/* The text of PROP in the dump.  */

static void
dump_dynamic_prop (dynamic_prop const& prop)
{
  // Only constants have a value to show. Location expressions and lists are not evaluated, since
  // the dump has no frame or object to evaluate them against, and are merely marked as dynamic.
  // Any other kind stops at the assertion.
  switch (prop.kind ())
    {
    case PROP_CONST:
      vorn_printf ("%s", plongest (prop.const_val ()));
      break;
    case PROP_UNDEFINED:
      vorn_printf ("(undefined)");
      break;
    case PROP_LOCEXPR:
    case PROP_LOCLIST:
      vorn_printf ("(dynamic)");
      break;
    default:
      vorn_assert_not_reached ("%s: unhandled prop kind", __func__);
      break;
    }
}

/* The names of the codes the dump knows.  */

static const char *
type_code_name (enum type_code code)
{
  switch (code)
    {
    case TYPE_CODE_UNDEF: return "(TYPE_CODE_UNDEF)";
    case TYPE_CODE_PTR: return "(TYPE_CODE_PTR)";
    case TYPE_CODE_ARRAY: return "(TYPE_CODE_ARRAY)";
    case TYPE_CODE_STRUCT: return "(TYPE_CODE_STRUCT)";
    case TYPE_CODE_UNION: return "(TYPE_CODE_UNION)";
    case TYPE_CODE_ENUM: return "(TYPE_CODE_ENUM)";
    case TYPE_CODE_FLAGS: return "(TYPE_CODE_FLAGS)";
    case TYPE_CODE_FUNC: return "(TYPE_CODE_FUNC)";
    case TYPE_CODE_INT: return "(TYPE_CODE_INT)";
    case TYPE_CODE_FLT: return "(TYPE_CODE_FLT)";
    case TYPE_CODE_VOID: return "(TYPE_CODE_VOID)";
    case TYPE_CODE_SET: return "(TYPE_CODE_SET)";
    case TYPE_CODE_RANGE: return "(TYPE_CODE_RANGE)";
    case TYPE_CODE_STRING: return "(TYPE_CODE_STRING)";
    case TYPE_CODE_ERROR: return "(TYPE_CODE_ERROR)";
    case TYPE_CODE_MEMBERPTR: return "(TYPE_CODE_MEMBERPTR)";
    case TYPE_CODE_METHODPTR: return "(TYPE_CODE_METHODPTR)";
    case TYPE_CODE_METHOD: return "(TYPE_CODE_METHOD)";
    case TYPE_CODE_REF: return "(TYPE_CODE_REF)";
    case TYPE_CODE_CHAR: return "(TYPE_CODE_CHAR)";
    case TYPE_CODE_BOOL: return "(TYPE_CODE_BOOL)";
    case TYPE_CODE_COMPLEX: return "(TYPE_CODE_COMPLEX)";
    case TYPE_CODE_TYPEDEF: return "(TYPE_CODE_TYPEDEF)";
    case TYPE_CODE_NAMESPACE: return "(TYPE_CODE_NAMESPACE)";
    case TYPE_CODE_FIXED_POINT: return "(TYPE_CODE_FIXED_POINT)";
    // An unlisted code still gets a text rather than null, which vorn_puts in the caller relies
    // on. The number printed before it tells which code it was.
    default: return "(UNKNOWN TYPE CODE)";
    }
}

/* The types with members dumped so far by the top-level call.  */
static std::vector<struct type *> *dumped_types;

// Prints TYPE at indentation SPACES and then, further in, the types it refers to. SPACES also
// decides the handling of repeats: 0 starts a new list of seen types, while a larger value
// continues the current one. Nested calls here and in the helpers pass a larger value than they
// received, so they share the list of the outermost call.
void
recursive_dump_type (struct type *type, int spaces)
{
  int idx;

  /* The list of seen types lives for one top-level call.  */
  std::vector<struct type *> seen;
  // The restore object is declared after SEEN and so is destroyed first: the global pointer stops
  // referring to the vector before the vector goes, even when an exception unwinds the dump.
  bool top_level = spaces == 0;
  scoped_restore restore_seen
    = make_scoped_restore (&dumped_types,
			   top_level ? &seen : dumped_types);
  // Covers an outermost call that starts with a nonzero indentation, when no list exists yet. The
  // restore object has already saved the null, so this assignment is undone on return too.
  if (dumped_types == nullptr)
    dumped_types = &seen;

  // Only types with fields or methods are recorded. Plain pointers, typedefs and base types are
  // printed in full each time they are met. HAVE_CPLUS_STRUCT is tested first because the method
  // count belongs to the C++ record.
  if (type->num_fields () > 0
      || (HAVE_CPLUS_STRUCT (type) && TYPE_NFN_FIELDS (type) > 0))
    {
      // The search compares addresses, so a const variant with its own type node is dumped
      // separately from the plain one.
      if (std::find (dumped_types->begin (), dumped_types->end (), type)
	  != dumped_types->end ())
	{
	  vorn_printf ("%*stype node %s", spaces, "",
		       host_address_to_string (type));
	  vorn_printf (_(" <same as already seen type>\n"));
	  return;
	}
      // Recorded before its members are visited, so that a cycle is caught. For struct node { node
      // *next; } dumped at 0, the pointer type is printed at 4 and its target at 6, where node is
      // found in the list and reduced to one line.
      dumped_types->push_back (type);
    }

  vorn_printf ("%*stype node %s\n", spaces, "",
	       host_address_to_string (type));
  vorn_printf ("%*sname '%s' (%s)\n", spaces, "",
	       type->name () ? type->name () : "<NULL>",
	       host_address_to_string (type->name ()));
  vorn_printf ("%*scode 0x%x ", spaces, "", type->code ());
  vorn_puts (type_code_name (type->code ()));
  vorn_puts ("\n");
  vorn_printf ("%*slength %s\n", spaces, "",
	       pulongest (type->length ()));
  // The owner is either an object file or an architecture, and the matching accessor has to be
  // chosen before reading it.
  if (type->is_objfile_owned ())
    vorn_printf ("%*sobjfile %s\n", spaces, "",
		 host_address_to_string (type->objfile_owner ()));
  else
    vorn_printf ("%*svornarch %s\n", spaces, "",
		 host_address_to_string (type->arch_owner ()));
  vorn_printf ("%*starget_type %s\n", spaces, "",
	       host_address_to_string (type->target_type ()));
  if (type->target_type () != NULL)
    {
      recursive_dump_type (type->target_type (), spaces + 2);
    }
  // These three links are shown as addresses only. They lead to types derived from this one or to
  // its variants, not to its parts, so following them would widen the dump well beyond TYPE.
  vorn_printf ("%*spointer_type %s\n", spaces, "",
	       host_address_to_string (TYPE_POINTER_TYPE (type)));
  vorn_printf ("%*sreference_type %s\n", spaces, "",
	       host_address_to_string (TYPE_REFERENCE_TYPE (type)));
  vorn_printf ("%*stype_chain %s\n", spaces, "",
	       host_address_to_string (TYPE_CHAIN (type)));
  vorn_printf ("%*sinstance_flags 0x%x", spaces, "",
	       (unsigned) type->instance_flags ());

  // This table holds only constants and can be static. The one for the flags below must be built
  // on each call, because its entries are read from TYPE.
  static const struct
  {
    unsigned flag;
    const char *text;
  } instance_flag_texts[] = {
    { TYPE_INSTANCE_FLAG_CONST, " TYPE_CONST" },
    { TYPE_INSTANCE_FLAG_VOLATILE, " TYPE_VOLATILE" },
    { TYPE_INSTANCE_FLAG_CODE_SPACE, " TYPE_CODE_SPACE" },
    { TYPE_INSTANCE_FLAG_DATA_SPACE, " TYPE_DATA_SPACE" },
    { TYPE_INSTANCE_FLAG_ADDRESS_CLASS_1, " TYPE_ADDRESS_CLASS_1" },
    { TYPE_INSTANCE_FLAG_ADDRESS_CLASS_2, " TYPE_ADDRESS_CLASS_2" },
    { TYPE_INSTANCE_FLAG_RESTRICT, " TYPE_RESTRICT" },
    { TYPE_INSTANCE_FLAG_ATOMIC, " TYPE_ATOMIC" },
  };
  for (const auto &f : instance_flag_texts)
    if ((type->instance_flags () & f.flag) != 0)
      vorn_puts (f.text);
  vorn_puts ("\n");

  vorn_printf ("%*sflags", spaces, "");
  // Not static: a static table would keep the flags of the first type dumped and show them for the
  // others.
  const struct
  {
    bool set;
    const char *text;
  } flag_texts[] = {
    { type->is_unsigned (), " TYPE_UNSIGNED" },
    { type->has_no_signedness (), " TYPE_NOSIGN" },
    { type->endianity_is_not_default (), " TYPE_ENDIANITY_NOT_DEFAULT" },
    { type->is_stub (), " TYPE_STUB" },
    { type->target_is_stub (), " TYPE_TARGET_STUB" },
    { type->is_prototyped (), " TYPE_PROTOTYPED" },
    { type->has_varargs (), " TYPE_VARARGS" },
    { type->is_vector (), " TYPE_VECTOR" },
    { type->is_fixed_instance (), " TYPE_FIXED_INSTANCE" },
    { type->stub_is_supported (), " TYPE_STUB_SUPPORTED" },
    { type->is_nottext (), " TYPE_NOTTEXT" },
  };
  for (const auto &f : flag_texts)
    if (f.set)
      vorn_puts (f.text);
  vorn_puts ("\n");

  // The line is left open, and the address of the field array normally completes it. If there is
  // an associated or allocated property, that text ends the line instead and the address follows
  // on a line of its own, as in "nfields 1 associated (undefined)  allocated (dynamic)".
  vorn_printf ("%*snfields %d ", spaces, "", type->num_fields ());
  if (TYPE_ASSOCIATED_PROP (type) != nullptr
      || TYPE_ALLOCATED_PROP (type) != nullptr)
    {
      vorn_printf ("%*s", spaces, "");
      if (TYPE_ASSOCIATED_PROP (type) != nullptr)
	{
	  vorn_printf ("associated ");
	  dump_dynamic_prop (*TYPE_ASSOCIATED_PROP (type));
	}
      if (TYPE_ALLOCATED_PROP (type) != nullptr)
	{
	  if (TYPE_ASSOCIATED_PROP (type) != nullptr)
	    vorn_printf ("  ");
	  vorn_printf ("allocated ");
	  dump_dynamic_prop (*TYPE_ALLOCATED_PROP (type));
	}
      vorn_printf ("\n");
    }
  vorn_printf ("%s\n", host_address_to_string (type->fields ()));
  for (idx = 0; idx < type->num_fields (); idx++)
    {
      field &fld = type->field (idx);
      // Enumerators are recognised by the code of the type, not by the location kind, and have no
      // bit size to show. The branches each stop after "type ", and the shared call below finishes
      // the line.
      if (type->code () == TYPE_CODE_ENUM)
	vorn_printf ("%*s[%d] enumval %s type ", spaces + 2, "",
		     idx, plongest (fld.loc_enumval ()));
      else if (fld.loc_kind () == FIELD_LOC_KIND_BITPOS)
	vorn_printf ("%*s[%d] bitpos %s bitsize %d type ", spaces + 2, "",
		     idx, plongest (fld.loc_bitpos ()),
		     fld.bitsize ());
      /* Members located otherwise say how, in the place of the bit
	 position.  */
      else if (fld.loc_kind () == FIELD_LOC_KIND_PHYSNAME)
	vorn_printf ("%*s[%d] physname %s bitsize %d type ", spaces + 2, "",
		     idx, fld.loc_physname () != nullptr
		     ? fld.loc_physname () : "<NULL>", fld.bitsize ());
      else if (fld.loc_kind () == FIELD_LOC_KIND_PHYSADDR)
	vorn_printf ("%*s[%d] physaddr %s bitsize %d type ", spaces + 2, "",
		     idx, core_addr_to_string_nz (fld.loc_physaddr ()),
		     fld.bitsize ());
      else
	vorn_printf ("%*s[%d] dwarf_block %s bitsize %d type ",
		     spaces + 2, "", idx,
		     host_address_to_string (fld.loc_dwarf_block ()),
		     fld.bitsize ());
      vorn_printf ("%s name '%s' (%s)\n",
		   host_address_to_string (fld.type ()),
		   fld.name () != NULL
		   ? fld.name ()
		   : "<NULL>",
		   host_address_to_string (fld.name ()));
      // Four columns, because the field's own line is already two in from SPACES.
      if (fld.type () != NULL)
	{
	  recursive_dump_type (fld.type (), spaces + 4);
	}
    }
  // Both bounds go on one line, for example "low 0  high 9"; a bound not known until run time
  // reads "(dynamic)".
  if (type->code () == TYPE_CODE_RANGE)
    {
      vorn_printf ("%*slow ", spaces, "");
      dump_dynamic_prop (type->bounds ()->low);
      vorn_printf ("  high ");
      dump_dynamic_prop (type->bounds ()->high);
      vorn_printf ("\n");
    }

  switch (TYPE_SPECIFIC_FIELD (type))
    {
    case TYPE_SPECIFIC_CPLUS_STUFF:
      vorn_printf ("%*scplus_stuff %s\n", spaces, "",
		   host_address_to_string (TYPE_CPLUS_SPECIFIC (type)));
      print_cplus_stuff (type, spaces);
      break;

    case TYPE_SPECIFIC_GNAT_STUFF:
      vorn_printf ("%*sgnat_stuff %s\n", spaces, "",
		   host_address_to_string (TYPE_GNAT_SPECIFIC (type)));
      print_gnat_stuff (type, spaces);
      break;

    case TYPE_SPECIFIC_FLOATFORMAT:
      vorn_printf ("%*sfloatformat ", spaces, "");
      // Both the format and its name can be null, and the pointer has to be tested before the name
      // is read.
      if (TYPE_FLOATFORMAT (type) == NULL
	  || TYPE_FLOATFORMAT (type)->name == NULL)
	vorn_puts ("(null)");
      else
	vorn_puts (TYPE_FLOATFORMAT (type)->name);
      vorn_puts ("\n");
      break;

    case TYPE_SPECIFIC_FUNC:
      vorn_printf ("%*scalling_convention %d\n", spaces, "",
		   TYPE_CALLING_CONVENTION (type));
      break;

    // The class is given by address only. It is not dumped from here, unlike the target type.
    case TYPE_SPECIFIC_SELF_TYPE:
      vorn_printf ("%*sself_type %s\n", spaces, "",
		   host_address_to_string (TYPE_SELF_TYPE (type)));
      break;

    case TYPE_SPECIFIC_FIXED_POINT:
      // The label leaves the line open; the helper adds its padding and ends the line, so the
      // newline after it yields a blank line.
      vorn_printf ("%*sfixed_point_info ", spaces, "");
      print_fixed_point_type_info (type, spaces);
      vorn_puts ("\n");
      break;

    case TYPE_SPECIFIC_INT:
      // Printed only when the size in bits differs from what the length implies, so ordinary
      // integers add no line here.
      if (type->bit_size_differs_p ())
	{
	  unsigned bit_size = type->bit_size ();
	  unsigned bit_off = type->bit_offset ();
	  vorn_printf ("%*s bit size = %u, bit offset = %u\n", spaces, "",
		       bit_size, bit_off);
	}
      break;

    // Kinds without a case, TYPE_SPECIFIC_NONE among them, simply add nothing to the dump.
    default:
      break;
    }
}
