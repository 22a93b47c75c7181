// Questions about types: classification predicates, type equality and
// deep structural equality, C++ class ancestry, and the ranking of
// argument conversions that overload resolution uses.

#include "vorn/defs.h"
#include "vorn/vorntypes.h"

#include <unordered_set>

#include "vorn/cp-abi.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vorntypes-internal.h"

const struct rank LENGTH_MISMATCH_BADNESS = {INVALID_CONVERSION, 0};
const struct rank TOO_FEW_PARAMS_BADNESS = {INVALID_CONVERSION, 0};
const struct rank INCOMPATIBLE_TYPE_BADNESS = {INVALID_CONVERSION, 0};
const struct rank EXACT_MATCH_BADNESS = {0, 0};
const struct rank INTEGER_PROMOTION_BADNESS = {1, 0};
const struct rank FLOAT_PROMOTION_BADNESS = {1, 0};
const struct rank BASE_PTR_CONVERSION_BADNESS = {1, 0};
const struct rank CV_CONVERSION_BADNESS = {1, 0};
const struct rank INTEGER_CONVERSION_BADNESS = {2, 0};
const struct rank FLOAT_CONVERSION_BADNESS = {2, 0};
const struct rank INT_FLOAT_CONVERSION_BADNESS = {2, 0};
const struct rank VOID_PTR_CONVERSION_BADNESS = {2, 0};
const struct rank BOOL_CONVERSION_BADNESS = {3, 0};
const struct rank BASE_CONVERSION_BADNESS = {2, 0};
const struct rank REFERENCE_CONVERSION_BADNESS = {2, 0};
const struct rank REFERENCE_SEE_THROUGH_BADNESS = {0, 1};
const struct rank NULL_POINTER_CONVERSION_BADNESS = {2, 0};
const struct rank NS_POINTER_CONVERSION_BADNESS = {10, 0};
const struct rank NS_INTEGER_POINTER_CONVERSION_BADNESS = {3, 0};

/* Subranks of CV_CONVERSION_BADNESS.  */
#define CV_CONVERSION_CONST 1
#define CV_CONVERSION_VOLATILE 2

/* Subranks of REFERENCE_CONVERSION_BADNESS.  */
#define REFERENCE_CONVERSION_RVALUE 1
#define REFERENCE_CONVERSION_CONST_LVALUE 2

/* Predicates.  */

bool
is_integral_type (struct type *t)
{
  t = check_typedef (t);
  return
    t != nullptr
    && !is_fixed_point_type (t)
    && ((t->code () == TYPE_CODE_INT)
	|| (t->code () == TYPE_CODE_ENUM)
	|| (t->code () == TYPE_CODE_FLAGS)
	|| (t->code () == TYPE_CODE_CHAR)
	|| (t->code () == TYPE_CODE_RANGE)
	|| (t->code () == TYPE_CODE_BOOL));
}

bool
is_floating_type (struct type *t)
{
  t = check_typedef (t);
  return
    t != nullptr
    && ((t->code () == TYPE_CODE_FLT)
	|| (t->code () == TYPE_CODE_DECFLOAT));
}

bool
is_fixed_point_type (struct type *type)
{
  type = check_typedef (type);
  while (type->code () == TYPE_CODE_RANGE)
    type = check_typedef (type->target_type ());

  return type->code () == TYPE_CODE_FIXED_POINT;
}

bool
can_dereference (struct type *t)
{
  if (t == nullptr)
    return false;
  t = check_typedef (t);
  return
    (t != nullptr
     && t->code () == TYPE_CODE_PTR
     && t->target_type () != nullptr
     && check_typedef (t->target_type ())->code () != TYPE_CODE_VOID);
}

bool
is_scalar_type (struct type *type)
{
  type = check_typedef (type);

  if (is_fixed_point_type (type))
    return false;

  switch (type->code ())
    {
    case TYPE_CODE_ARRAY:
    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
    case TYPE_CODE_SET:
    case TYPE_CODE_STRING:
      return false;
    default:
      return true;
    }
}

bool
is_scalar_type_recursive (struct type *t)
{
  t = check_typedef (t);

  if (is_scalar_type (t))
    return true;
  /* An array of one scalar element counts as a scalar.  */
  else if ((t->code () == TYPE_CODE_ARRAY
	    || t->code () == TYPE_CODE_STRING) && t->num_fields () == 1
	   && t->index_type ()->code () == TYPE_CODE_RANGE)
    {
      LONGEST low_bound, high_bound;
      struct type *elt_type = check_typedef (t->target_type ());

      if (get_discrete_bounds (t->index_type (), &low_bound, &high_bound))
	return (high_bound == low_bound
		&& is_scalar_type_recursive (elt_type));
      else
	return false;
    }
  /* A structure of one scalar member too.  */
  else if (t->code () == TYPE_CODE_STRUCT && t->num_fields () == 1)
    return is_scalar_type_recursive (t->field (0).type ());
  /* And a union whose every member is one.  */
  else if (t->code () == TYPE_CODE_UNION)
    {
      int i, n = t->num_fields ();

      for (i = 0; i < n; i++)
	if (!is_scalar_type_recursive (t->field (i).type ()))
	  return false;

      return true;
    }

  return false;
}

bool
class_or_union_p (const struct type *t)
{
  return (t->code () == TYPE_CODE_STRUCT
	  || t->code () == TYPE_CODE_UNION);
}

bool
class_types_same_p (const struct type *a, const struct type *b)
{
  return (TYPE_MAIN_TYPE (a) == TYPE_MAIN_TYPE (b)
	  || (a->name () && b->name ()
	      && !strcmp (a->name (), b->name ())));
}

bool
is_nocall_function (const struct type *type)
{
  if (type->code () != TYPE_CODE_FUNC && type->code () != TYPE_CODE_METHOD)
    return false;

  return TYPE_CALLING_CONVENTION (type) == DW_CC_nocall_value;
}

/* Equality.  */

bool
types_equal (struct type *a, struct type *b)
{
  if (a == b)
    return true;

  /* Typedefs compare by what they name.  */
  if (a->code () == TYPE_CODE_TYPEDEF)
    a = check_typedef (a);
  if (b->code () == TYPE_CODE_TYPEDEF)
    b = check_typedef (b);
  if (a == b)
    return true;

  if (a->code () != b->code ())
    return false;

  /* Pointers and lvalue references compare their targets, whatever the
     qualifiers.  */
  if ((a->code () == TYPE_CODE_PTR)
      || (a->code () == TYPE_CODE_REF))
    return types_equal (a->target_type (), b->target_type ());

  /* Distinct records of one named type are the same type.  */
  if (a->name () && b->name ()
      && strcmp (a->name (), b->name ()) == 0)
    return true;

  /* Functions compare their return and parameter types.  */
  if (a->code () == TYPE_CODE_FUNC)
    {
      int i;

      if (a->num_fields () != b->num_fields ())
	return false;

      if (!types_equal (a->target_type (), b->target_type ()))
	return false;

      for (i = 0; i < a->num_fields (); ++i)
	if (!types_equal (a->field (i).type (), b->field (i).type ()))
	  return false;

      return true;
    }

  return false;
}

/* One pending pair of the deep comparison.  */

struct type_equality_entry
{
  type_equality_entry (struct type *t1, struct type *t2)
    : type1 (t1), type2 (t2)
  {
  }

  struct type *type1, *type2;
};

/* Whether the optional names S and T are equal.  */

static bool
compare_maybe_null_strings (const char *s, const char *t)
{
  if (s == NULL || t == NULL)
    return s == t;
  return strcmp (s, t) == 0;
}

/* Compare TYPE1 and TYPE2 without following their types; push the pairs
   of member and target types onto WORKLIST.  */

static bool
check_types_equal (struct type *type1, struct type *type2,
		   std::vector<type_equality_entry> *worklist)
{
  type1 = check_typedef (type1);
  type2 = check_typedef (type2);

  if (type1 == type2)
    return true;

  if (type1->code () != type2->code ()
      || type1->length () != type2->length ()
      || type1->is_unsigned () != type2->is_unsigned ()
      || type1->has_no_signedness () != type2->has_no_signedness ()
      || type1->endianity_is_not_default () != type2->endianity_is_not_default ()
      || type1->has_varargs () != type2->has_varargs ()
      || type1->is_vector () != type2->is_vector ()
      || type1->is_nottext () != type2->is_nottext ()
      || type1->instance_flags () != type2->instance_flags ()
      || type1->num_fields () != type2->num_fields ())
    return false;

  if (!compare_maybe_null_strings (type1->name (), type2->name ()))
    return false;

  if (type1->code () == TYPE_CODE_RANGE)
    {
      if (*type1->bounds () != *type2->bounds ())
	return false;
    }
  else
    {
      int i;

      for (i = 0; i < type1->num_fields (); ++i)
	{
	  const struct field *field1 = &type1->field (i);
	  const struct field *field2 = &type2->field (i);

	  if (field1->is_artificial () != field2->is_artificial ()
	      || field1->bitsize () != field2->bitsize ()
	      || field1->loc_kind () != field2->loc_kind ())
	    return false;
	  if (!compare_maybe_null_strings (field1->name (), field2->name ()))
	    return false;
	  switch (field1->loc_kind ())
	    {
	    case FIELD_LOC_KIND_BITPOS:
	      if (field1->loc_bitpos () != field2->loc_bitpos ())
		return false;
	      break;
	    case FIELD_LOC_KIND_ENUMVAL:
	      if (field1->loc_enumval () != field2->loc_enumval ())
		return false;
	      /* Enumerators carry no types worth comparing.  */
	      continue;
	    case FIELD_LOC_KIND_PHYSADDR:
	      if (field1->loc_physaddr () != field2->loc_physaddr ())
		return false;
	      break;
	    case FIELD_LOC_KIND_PHYSNAME:
	      if (!compare_maybe_null_strings (field1->loc_physname (),
					       field2->loc_physname ()))
		return false;
	      break;
	    case FIELD_LOC_KIND_DWARF_BLOCK:
	      {
		struct dwarf2_locexpr_baton *block1, *block2;

		block1 = field1->loc_dwarf_block ();
		block2 = field2->loc_dwarf_block ();
		if (block1->per_cu != block2->per_cu
		    || block1->size != block2->size
		    || memcmp (block1->data, block2->data, block1->size) != 0)
		  return false;
	      }
	      break;
	    default:
	      internal_error (_("Unsupported field kind "
				"%d by check_types_equal"),
			      field1->loc_kind ());
	    }

	  worklist->emplace_back (field1->type (), field2->type ());
	}
    }

  if (type1->target_type () != NULL)
    {
      if (type2->target_type () == NULL)
	return false;

      worklist->emplace_back (type1->target_type (),
			      type2->target_type ());
    }
  else if (type2->target_type () != NULL)
    return false;

  return true;
}

/* Hashing a pair of type addresses.  */

struct type_pair_hash
{
  size_t operator() (const std::pair<struct type *, struct type *> &p) const
  {
    return (std::hash<struct type *> () (p.first) * 31
	    + std::hash<struct type *> () (p.second));
  }
};

/* Work through WORKLIST until a difference, remembering the pairs seen in
   CACHE so that cycles end.  */

static bool
check_types_worklist (std::vector<type_equality_entry> *worklist,
		      std::unordered_set<std::pair<struct type *,
						   struct type *>,
					 type_pair_hash> *cache)
{
  while (!worklist->empty ())
    {
      type_equality_entry entry = std::move (worklist->back ());
      worklist->pop_back ();

      /* A pair met again was compared, or is being.  */
      if (!cache->emplace (entry.type1, entry.type2).second)
	continue;

      if (!check_types_equal (entry.type1, entry.type2, worklist))
	return false;
    }

  return true;
}

bool
types_deeply_equal (struct type *type1, struct type *type2)
{
  std::vector<type_equality_entry> worklist;

  vorn_assert (type1 != NULL && type2 != NULL);

  if (type1 == type2)
    return true;

  /* The first pair is compared before anything is allocated for the
     walk: types of different kinds or sizes differ at once.  */
  if (!check_types_equal (type1, type2, &worklist))
    return false;
  if (worklist.empty ())
    return true;

  std::unordered_set<std::pair<struct type *, struct type *>,
		     type_pair_hash> cache;
  cache.emplace (type1, type2);
  return check_types_worklist (&worklist, &cache);
}

/* Class relationships.  */

/* The number of derivation steps from DCLASS down to its base BASE, through
   public bases only when PUBLIC; -1 when BASE is no base of DCLASS.  */

static int
distance_to_ancestor (struct type *base, struct type *dclass, int is_public)
{
  int i;
  int d;

  base = check_typedef (base);
  dclass = check_typedef (dclass);

  if (class_types_same_p (base, dclass))
    return 0;

  for (i = 0; i < TYPE_N_BASECLASSES (dclass); i++)
    {
      if (is_public && ! BASETYPE_VIA_PUBLIC (dclass, i))
	continue;

      d = distance_to_ancestor (base, TYPE_BASECLASS (dclass, i), is_public);
      if (d >= 0)
	return 1 + d;
    }

  return -1;
}

int
is_ancestor (struct type *base, struct type *dclass)
{
  return distance_to_ancestor (base, dclass, 0) >= 0;
}

int
is_public_ancestor (struct type *base, struct type *dclass)
{
  return distance_to_ancestor (base, dclass, 1) >= 0;
}

/* Count the occurrences of BASE among the bases of DCLASS (the object at
   ADDRESS, with VALADDR at EMBEDDED_OFFSET), stopping at two; *OFFSET is
   the offset of the first one, -1 before it.  */

static int
is_unique_ancestor_worker (struct type *base, struct type *dclass,
			   int *offset, const vorn_byte *valaddr,
			   int embedded_offset, CORE_ADDR address,
			   struct value *val)
{
  int count = 0;

  base = check_typedef (base);
  dclass = check_typedef (dclass);

  for (int i = 0; i < TYPE_N_BASECLASSES (dclass) && count < 2; ++i)
    {
      struct type *iter = check_typedef (TYPE_BASECLASS (dclass, i));
      int this_offset = baseclass_offset (dclass, i, valaddr,
					  embedded_offset, address, val);

      if (class_types_same_p (base, iter))
	{
	  /* The same base at the same offset is one base (a virtual
	     one reached twice).  */
	  if (*offset == -1)
	    {
	      *offset = embedded_offset + this_offset;
	      count++;
	    }
	  else if (*offset != embedded_offset + this_offset)
	    count++;
	}
      else
	count += is_unique_ancestor_worker (base, iter, offset, valaddr,
					    embedded_offset + this_offset,
					    address, val);
    }

  return count;
}

int
is_unique_ancestor (struct type *base, struct value *val)
{
  int offset = -1;

  return is_unique_ancestor_worker (base, value_type (val), &offset,
				    value_contents_for_printing (val).data (),
				    value_embedded_offset (val),
				    value_address (val), val) == 1;
}

/* Ranking.  */

struct rank
sum_ranks (struct rank a, struct rank b)
{
  struct rank c;
  c.rank = a.rank + b.rank;
  c.subrank = a.subrank + b.subrank;
  return c;
}

int
compare_ranks (struct rank a, struct rank b)
{
  if (a.rank == b.rank)
    {
      if (a.subrank == b.subrank)
	return 0;
      if (a.subrank < b.subrank)
	return 1;
      if (a.subrank > b.subrank)
	return -1;
    }

  if (a.rank < b.rank)
    return 1;

  return -1;
}

int
compare_badness (const badness_vector &a, const badness_vector &b)
{
  int i;
  int tmp;
  bool found_pos = false;
  bool found_neg = false;
  /* An invalid conversion disqualifies its side.  */
  bool a_invalid = false;
  bool b_invalid = false;

  if (a.size () != b.size ())
    return 1;

  for (i = 0; i < (int) a.size (); i++)
    {
      tmp = compare_ranks (b[i], a[i]);
      if (tmp > 0)
	found_pos = true;
      else if (tmp < 0)
	found_neg = true;
      if (a[i].rank >= INVALID_CONVERSION)
	a_invalid = true;
      if (b[i].rank >= INVALID_CONVERSION)
	b_invalid = true;
    }

  /* One side with an invalid conversion loses outright.  */
  if (a_invalid != b_invalid)
    return a_invalid ? 3 : 2;

  if (found_pos)
    {
      if (found_neg)
	return 1;
      else
	return 3;
    }
  else if (found_neg)
    return 2;
  else
    return 0;
}

badness_vector
rank_function (vorn::array_view<type *> parms,
	       vorn::array_view<value *> args)
{
  /* The count first, then one rank per argument.  */
  badness_vector bv;
  bv.reserve (1 + args.size ());

  bv.push_back ((args.size () != parms.size ())
		? LENGTH_MISMATCH_BADNESS
		: EXACT_MATCH_BADNESS);

  size_t min_len = std::min (parms.size (), args.size ());

  for (size_t i = 0; i < min_len; i++)
    bv.push_back (rank_one_type (parms[i], value_type (args[i]),
				 args[i]));

  /* Arguments beyond the parameters are each too many.  */
  for (size_t i = min_len; i < args.size (); i++)
    bv.push_back (TOO_FEW_PARAMS_BADNESS);

  return bv;
}

/* Whether the integer type names FIRST and SECOND are of one class
   ("short", "long" or "char" in both, or none of them).  */

static int
integer_types_same_name_p (const char *first, const char *second)
{
  int first_p, second_p;

  first_p = (strstr (first, "short") != NULL);
  second_p = (strstr (second, "short") != NULL);
  if (first_p && second_p)
    return 1;
  if (first_p || second_p)
    return 0;

  first_p = (strstr (first, "long") != NULL);
  second_p = (strstr (second, "long") != NULL);
  if (first_p && second_p)
    return 1;
  if (first_p || second_p)
    return 0;

  first_p = (strstr (first, "char") != NULL);
  second_p = (strstr (second, "char") != NULL);
  if (first_p && second_p)
    return 1;
  if (first_p || second_p)
    return 0;

  return 1;
}

/* The CV_CONVERSION_BADNESS of binding an object of ARG to PARM, or
   EXACT_MATCH_BADNESS when their qualifiers agree.  */

static struct rank
cv_rank (struct type *parm, struct type *arg)
{
  struct rank rank = {0, 0};

  if (parm->is_const () != arg->is_const ())
    rank.subrank |= CV_CONVERSION_CONST;
  if (parm->is_volatile () != arg->is_volatile ())
    rank.subrank |= CV_CONVERSION_VOLATILE;
  if (rank.subrank != 0)
    return sum_ranks (CV_CONVERSION_BADNESS, rank);
  return EXACT_MATCH_BADNESS;
}

/* The integer-like codes of the ranking tables.  */

static bool
integer_like_p (enum type_code code)
{
  return (code == TYPE_CODE_ENUM || code == TYPE_CODE_INT
	  || code == TYPE_CODE_RANGE || code == TYPE_CODE_CHAR
	  || code == TYPE_CODE_BOOL);
}

/* A scoped enumeration does not convert implicitly.  */

static bool
scoped_enum_p (struct type *t)
{
  return t->code () == TYPE_CODE_ENUM && t->is_declared_class ();
}

/* Ranking for a pointer parameter.  */

static struct rank
rank_one_type_parm_ptr (struct type *parm, struct type *arg,
			struct value *value)
{
  struct rank rank = {0,0};

  switch (arg->code ())
    {
    case TYPE_CODE_PTR:

      /* To a pointer to void, or to a pointer to a base class.  */
      if (parm->target_type ()->code () == TYPE_CODE_VOID)
	return VOID_PTR_CONVERSION_BADNESS;

      rank.subrank = distance_to_ancestor (parm->target_type (),
					   arg->target_type (),
					   0);
      if (rank.subrank >= 0)
	return sum_ranks (BASE_PTR_CONVERSION_BADNESS, rank);

      return INCOMPATIBLE_TYPE_BADNESS;
    case TYPE_CODE_ARRAY:
      {
	struct type *t1 = parm->target_type ();
	struct type *t2 = arg->target_type ();

	if (types_equal (t1, t2))
	  return cv_rank (t1, t2);
	return INCOMPATIBLE_TYPE_BADNESS;
      }
    case TYPE_CODE_FUNC:
      return rank_one_type (parm->target_type (), arg, NULL);
    case TYPE_CODE_INT:
      if (value != NULL && value_type (value)->code () == TYPE_CODE_INT)
	{
	  if (value_as_long (value) == 0)
	    {
	      /* A null pointer constant.  */
	      return NULL_POINTER_CONVERSION_BADNESS;
	    }
	  else
	    {
	      /* Other integers only without strict type checking.  */
	      if (!strict_type_checking)
		return NS_INTEGER_POINTER_CONVERSION_BADNESS;
	    }
	}
      /* fall through  */
    default:
      return INCOMPATIBLE_TYPE_BADNESS;
    }
}

/* Ranking for an integer parameter and an integer argument of the same
   length.  */

static struct rank
rank_equal_length_integers (struct type *parm, struct type *arg)
{
  if (parm->has_no_signedness ())
    return (arg->has_no_signedness () ? EXACT_MATCH_BADNESS
	    : INTEGER_CONVERSION_BADNESS);

  if (parm->is_unsigned () != arg->is_unsigned ()
      || (!parm->is_unsigned () && arg->has_no_signedness ()))
    return INTEGER_CONVERSION_BADNESS;

  /* Same signedness: the names decide.  */
  if (integer_types_same_name_p (parm->name (), arg->name ()))
    return EXACT_MATCH_BADNESS;
  if (integer_types_same_name_p (arg->name (), "int")
      && integer_types_same_name_p (parm->name (), "long"))
    return INTEGER_PROMOTION_BADNESS;
  return INTEGER_CONVERSION_BADNESS;
}

/* Ranking for a character parameter and a character argument.  */

static struct rank
rank_chars (struct type *parm, struct type *arg)
{
  if (parm->has_no_signedness ())
    return (arg->has_no_signedness () ? EXACT_MATCH_BADNESS
	    : INTEGER_CONVERSION_BADNESS);
  if (parm->is_unsigned ())
    return (arg->is_unsigned () ? EXACT_MATCH_BADNESS
	    : INTEGER_PROMOTION_BADNESS);
  if (arg->is_unsigned () || arg->has_no_signedness ())
    return INTEGER_CONVERSION_BADNESS;
  return EXACT_MATCH_BADNESS;
}

/* Ranking by the parameter's code (step 7), references and typedefs
   already handled.  */

static struct rank
rank_by_parameter_code (struct type *parm, struct type *arg,
			struct value *value)
{
  enum type_code acode = arg->code ();

  switch (parm->code ())
    {
    case TYPE_CODE_PTR:
      return rank_one_type_parm_ptr (parm, arg, value);

    case TYPE_CODE_ARRAY:
      if (acode == TYPE_CODE_PTR || acode == TYPE_CODE_ARRAY)
	return rank_one_type (parm->target_type (), arg->target_type (),
			      NULL);
      return INCOMPATIBLE_TYPE_BADNESS;

    case TYPE_CODE_FUNC:
      if (acode == TYPE_CODE_PTR)
	return rank_one_type (parm, arg->target_type (), NULL);
      return INCOMPATIBLE_TYPE_BADNESS;

    case TYPE_CODE_STRUCT:
      if (acode == TYPE_CODE_STRUCT)
	{
	  struct rank rank = {0, 0};
	  rank.subrank = distance_to_ancestor (parm, arg, 0);
	  if (rank.subrank >= 0)
	    return sum_ranks (BASE_CONVERSION_BADNESS, rank);
	}
      return INCOMPATIBLE_TYPE_BADNESS;

    case TYPE_CODE_ENUM:
      if (integer_like_p (acode))
	{
	  if (scoped_enum_p (parm) || scoped_enum_p (arg))
	    return INCOMPATIBLE_TYPE_BADNESS;
	  return INTEGER_CONVERSION_BADNESS;
	}
      if (acode == TYPE_CODE_FLT)
	return INT_FLOAT_CONVERSION_BADNESS;
      return INCOMPATIBLE_TYPE_BADNESS;

    case TYPE_CODE_INT:
      switch (acode)
	{
	case TYPE_CODE_INT:
	  if (arg->length () == parm->length ())
	    return rank_equal_length_integers (parm, arg);
	  else if (arg->length () < parm->length ())
	    return INTEGER_PROMOTION_BADNESS;
	  else
	    return INTEGER_CONVERSION_BADNESS;
	case TYPE_CODE_ENUM:
	case TYPE_CODE_FLAGS:
	case TYPE_CODE_CHAR:
	case TYPE_CODE_RANGE:
	case TYPE_CODE_BOOL:
	  if (scoped_enum_p (arg))
	    return INCOMPATIBLE_TYPE_BADNESS;
	  return INTEGER_PROMOTION_BADNESS;
	case TYPE_CODE_FLT:
	  return INT_FLOAT_CONVERSION_BADNESS;
	case TYPE_CODE_PTR:
	  return NS_POINTER_CONVERSION_BADNESS;
	default:
	  return INCOMPATIBLE_TYPE_BADNESS;
	}

    case TYPE_CODE_FLT:
      if (integer_like_p (acode))
	return INT_FLOAT_CONVERSION_BADNESS;
      if (acode == TYPE_CODE_FLT)
	{
	  if (arg->length () < parm->length ())
	    return FLOAT_PROMOTION_BADNESS;
	  else if (arg->length () == parm->length ())
	    return EXACT_MATCH_BADNESS;
	  else
	    return FLOAT_CONVERSION_BADNESS;
	}
      return INCOMPATIBLE_TYPE_BADNESS;

    case TYPE_CODE_SET:
      if (acode == TYPE_CODE_SET)
	return rank_one_type (parm->field (0).type (), arg->field (0).type (),
			      NULL);
      return INCOMPATIBLE_TYPE_BADNESS;

    case TYPE_CODE_RANGE:
      if (integer_like_p (acode) || acode == TYPE_CODE_FLT)
	return INTEGER_CONVERSION_BADNESS;
      return INCOMPATIBLE_TYPE_BADNESS;

    case TYPE_CODE_CHAR:
      switch (acode)
	{
	case TYPE_CODE_RANGE:
	case TYPE_CODE_BOOL:
	case TYPE_CODE_ENUM:
	  if (scoped_enum_p (arg))
	    return INCOMPATIBLE_TYPE_BADNESS;
	  return INTEGER_CONVERSION_BADNESS;
	case TYPE_CODE_FLT:
	  return INT_FLOAT_CONVERSION_BADNESS;
	case TYPE_CODE_INT:
	  if (arg->length () > parm->length ())
	    return INTEGER_CONVERSION_BADNESS;
	  else if (arg->length () < parm->length ())
	    return INTEGER_PROMOTION_BADNESS;
	  return rank_chars (parm, arg);
	case TYPE_CODE_CHAR:
	  return rank_chars (parm, arg);
	default:
	  return INCOMPATIBLE_TYPE_BADNESS;
	}

    case TYPE_CODE_BOOL:
      switch (acode)
	{
	case TYPE_CODE_INT:
	case TYPE_CODE_FLT:
	case TYPE_CODE_ENUM:
	case TYPE_CODE_PTR:
	case TYPE_CODE_MEMBERPTR:
	case TYPE_CODE_CHAR:
	  return BOOL_CONVERSION_BADNESS;
	case TYPE_CODE_BOOL:
	  return EXACT_MATCH_BADNESS;
	default:
	  return INCOMPATIBLE_TYPE_BADNESS;
	}

    case TYPE_CODE_COMPLEX:
      if (acode == TYPE_CODE_FLT)
	return FLOAT_PROMOTION_BADNESS;
      if (acode == TYPE_CODE_COMPLEX)
	return EXACT_MATCH_BADNESS;
      return INCOMPATIBLE_TYPE_BADNESS;

    default:
      return INCOMPATIBLE_TYPE_BADNESS;
    }
}

struct rank
rank_one_type (struct type *parm, struct type *arg, struct value *value)
{
  struct rank rank = {0,0};

  if (parm->code () == TYPE_CODE_TYPEDEF)
    parm = check_typedef (parm);
  if (arg->code () == TYPE_CODE_TYPEDEF)
    arg = check_typedef (arg);

  if (TYPE_IS_REFERENCE (parm) && value != NULL)
    {
      if (VALUE_LVAL (value) == not_lval)
	{
	  /* A temporary binds to an rvalue reference, or to a const lvalue
	     one.  */
	  if (parm->code () == TYPE_CODE_RVALUE_REF)
	    rank.subrank = REFERENCE_CONVERSION_RVALUE;
	  else if (parm->target_type ()->is_const ())
	    rank.subrank = REFERENCE_CONVERSION_CONST_LVALUE;
	  else
	    return INCOMPATIBLE_TYPE_BADNESS;
	  return sum_ranks (rank, REFERENCE_CONVERSION_BADNESS);
	}
      else
	{
	  /* An lvalue never binds to an rvalue reference.  */
	  if (parm->code () == TYPE_CODE_RVALUE_REF)
	    return INCOMPATIBLE_TYPE_BADNESS;
	}
    }

  if (types_equal (parm, arg))
    {
      struct type *t1 = parm;
      struct type *t2 = arg;

      /* Pointers and references compare their targets' qualifiers.  */
      if (parm->is_pointer_or_reference ())
	{
	  t1 = parm->target_type ();
	  t2 = arg->target_type ();
	}

      return cv_rank (t1, t2);
    }

  /* References are seen through, at a small cost.  */

  if (TYPE_IS_REFERENCE (arg))
    return (sum_ranks (rank_one_type (parm, arg->target_type (), NULL),
		       REFERENCE_SEE_THROUGH_BADNESS));
  if (TYPE_IS_REFERENCE (parm))
    return (sum_ranks (rank_one_type (parm->target_type (), arg, NULL),
		       REFERENCE_SEE_THROUGH_BADNESS));
  if (overload_debug)
    {
      vorn_printf (vorn_stderr,
		   "------ Arg is %s [%d], parm is %s [%d]\n",
		   arg->name (), arg->code (),
		   parm->name (), parm->code ());
    }

  return rank_by_parameter_code (parm, arg, value);
}
