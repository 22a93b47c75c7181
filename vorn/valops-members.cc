// Member lookup and overload resolution: fields through base classes and
// anonymous members, methods with a crude argument check, qualified names
// (A::x, &A::f, scoped enumerators, namespace members), and the choice
// among overloaded C++ functions and methods by conversion rank.

#include "vorn/defs.h"

#include <algorithm>

#include "vorn/block.h"
#include "vorn/cp-abi.h"
#include "vorn/cp-support.h"
#include "vorn/expression.h"
#include "vorn/extension.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/typeprint.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/infcall.h"
#include "vorn/findvar.h"

/* Member lookup.  */

/* A field found by a search, with the chain of classes from the outermost
   type down to the one that declares it.  */
struct found_field
{
  std::vector<struct type *> path;
  struct value *field_value;
};

/* The state of one field or base-class search.  */
class struct_field_searcher
{
public:
  struct_field_searcher (const char *name, struct type *outermost_type,
			 bool looking_for_baseclass)
    : m_name (name),
      m_looking_for_baseclass (looking_for_baseclass),
      m_outermost_type (outermost_type)
  {
  }

  void search (struct value *arg, LONGEST offset, struct type *type);

  const std::vector<found_field> &fields () { return m_fields; }
  struct value *baseclass () { return m_baseclass; }

private:
  void update_result (struct value *v, LONGEST boffset);

  const char *m_name;
  const bool m_looking_for_baseclass;
  LONGEST m_last_boffset = 0;
  struct value *m_baseclass = nullptr;
  std::vector<found_field> m_fields;
  struct type *m_outermost_type;
  std::vector<struct type *> m_struct_path;
};

void
struct_field_searcher::update_result (struct value *v, LONGEST boffset)
{
  if (v != nullptr)
    {
      if (m_looking_for_baseclass)
	{
	  if (m_baseclass != nullptr
	      /* The same base reached through a virtual path is found at the
		 same offset and is one base, not two.  */
	      && m_last_boffset != boffset)
	    error (_("base class '%s' is ambiguous in type '%s'"),
		   m_name, TYPE_SAFE_NAME (m_outermost_type));

	  m_baseclass = v;
	  m_last_boffset = boffset;
	}
      else
	{
	  /* A field reached again through the same class at the same
	     offset (a virtual base) is the same field.  */
	  if (m_fields.empty () || m_last_boffset != boffset)
	    m_fields.push_back ({m_struct_path, v});
	  else
	    {
	      bool found = false;
	      for (const found_field &f : m_fields)
		if (f.path.back () == m_struct_path.back ())
		  {
		    found = true;
		    break;
		  }
	      if (!found)
		m_fields.push_back ({m_struct_path, v});
	    }
	}
    }
}

void
struct_field_searcher::search (struct value *arg1, LONGEST offset,
			       struct type *type)
{
  int i;
  int nbases;

  m_struct_path.push_back (type);
  SCOPE_EXIT { m_struct_path.pop_back (); };

  type = check_typedef (type);
  nbases = TYPE_N_BASECLASSES (type);

  if (!m_looking_for_baseclass)
    for (i = type->num_fields () - 1; i >= nbases; i--)
      {
	const char *t_field_name = type->field (i).name ();

	if (t_field_name && (strcmp_iw (t_field_name, m_name) == 0))
	  {
	    struct value *v;

	    if (field_is_static (&type->field (i)))
	      v = value_static_field (type, i);
	    else
	      v = value_primitive_field (arg1, offset, i, type);

	    update_result (v, offset);
	    return;
	  }

	if (t_field_name
	    && t_field_name[0] == '\0')
	  {
	    struct type *field_type = type->field (i).type ();

	    if (field_type->code () == TYPE_CODE_UNION
		|| field_type->code () == TYPE_CODE_STRUCT)
	      {
		/* A member of an anonymous struct or union is found by its
		   own name.  A union's members are at its start, unless it
		   is not at bit 0 of the enclosing object.  */
		LONGEST new_offset = offset;

		if ((field_type->code () == TYPE_CODE_STRUCT)
		    || (field_type->num_fields () > 0
			&& field_type->field (0).loc_bitpos () == 0))
		  new_offset += type->field (i).loc_bitpos () / 8;

		search (arg1, new_offset, field_type);
	      }
	  }
      }

  for (i = 0; i < nbases; i++)
    {
      struct value *v = nullptr;
      struct type *basetype = check_typedef (TYPE_BASECLASS (type, i));
      /* The base is the one sought when its type's name matches.  */
      bool found_baseclass = (m_looking_for_baseclass
			      && TYPE_BASECLASS_NAME (type, i) != nullptr
			      && basetype->name () != nullptr
			      && (strcmp_iw (m_name, basetype->name ()) == 0));
      LONGEST boffset = value_embedded_offset (arg1) + offset;

      if (BASETYPE_VIA_VIRTUAL (type, i))
	{
	  struct value *v2;

	  boffset = baseclass_offset (type, i,
				      value_contents_for_printing (arg1).data (),
				      value_embedded_offset (arg1) + offset,
				      value_address (arg1),
				      arg1);

	  /* A virtual base outside the object's bytes is read from the
	     program.  */
	  boffset += value_embedded_offset (arg1) + offset;
	  if (boffset < 0
	      || boffset >= (LONGEST) value_enclosing_type (arg1)->length ())
	    {
	      CORE_ADDR base_addr;

	      base_addr = value_address (arg1) + boffset;
	      v2 = value_at_lazy (basetype, base_addr);
	      if (target_read_memory (base_addr,
				      value_contents_raw (v2).data (),
				      value_type (v2)->length ()) != 0)
		error (_("virtual baseclass botch"));
	    }
	  else
	    {
	      v2 = value_copy (arg1);
	      deprecated_set_value_type (v2, basetype);
	      set_value_embedded_offset (v2, boffset);
	    }

	  if (found_baseclass)
	    v = v2;
	  else
	    search (v2, 0, TYPE_BASECLASS (type, i));
	}
      else if (found_baseclass)
	v = value_primitive_field (arg1, offset, i, type);
      else
	{
	  search (arg1, offset + TYPE_BASECLASS_BITPOS (type, i) / 8,
		  basetype);
	}

      update_result (v, boffset);
    }
}

/* TYPE's name for messages.  */

static const char *
name_or_unnamed (struct type *type)
{
  return type->name () != nullptr ? type->name () : "<unnamed type>";
}

struct value *
search_struct_field (const char *name, struct value *arg1,
		     struct type *type, int looking_for_baseclass)
{
  struct_field_searcher searcher (name, type, looking_for_baseclass);

  searcher.search (arg1, 0, type);

  if (!looking_for_baseclass)
    {
      const auto &fields = searcher.fields ();

      if (fields.empty ())
	return nullptr;
      else if (fields.size () == 1)
	return fields[0].field_value;
      else
	{
	  std::string candidates;

	  for (auto &&candidate : fields)
	    {
	      vorn_assert (!candidate.path.empty ());

	      struct type *field_type = value_type (candidate.field_value);
	      struct type *struct_type = candidate.path.back ();

	      std::string path;
	      bool first = true;
	      for (struct type *t : candidate.path)
		{
		  if (first)
		    first = false;
		  else
		    path += " -> ";
		  path += name_or_unnamed (t);
		}

	      candidates += string_printf ("\n  '%s %s::%s' (%s)",
					   name_or_unnamed (field_type),
					   name_or_unnamed (struct_type),
					   name,
					   path.c_str ());
	    }

	  error (_("Request for member '%s' is ambiguous in type '%s'."
		   " Candidates are:%s"),
		 name, name_or_unnamed (type),
		 candidates.c_str ());
	}
    }
  else
    return searcher.baseclass ();
}

/* Whether the arguments T1 fit the parameters of the method whose
   parameters are T2 (its fields): the crude check of method lookup.
   STATICP skips the object argument.  Arguments may be converted in
   place.  */

static int
typecmp (bool staticp, bool varargs, int nargs,
	 struct field t1[], vorn::array_view<value *> t2)
{
  int i;

  /* T2 holds the object first; a static method takes none.  */
  if (staticp)
    t2 = t2.slice (1);

  for (i = 0;
       (i < nargs) && t1[i].type ()->code () != TYPE_CODE_VOID;
       i++)
    {
      struct type *tt1, *tt2;

      if (i == (int) t2.size ())
	return i + 1;

      tt1 = check_typedef (t1[i].type ());
      tt2 = check_typedef (value_type (t2[i]));

      if (TYPE_IS_REFERENCE (tt1)
	  /* A reference parameter takes a value of the referenced type.  */
	  && ((check_typedef (tt1->target_type ())->code ()
	       == tt2->code ())))
	{
	  if (tt2->code () == TYPE_CODE_ARRAY)
	    t2[i] = value_coerce_array (t2[i]);
	  else
	    t2[i] = value_ref (t2[i], tt1->code ());
	  continue;
	}

      /* Pointers, arrays and references are peeled off both sides.  */
      while (tt1->code () == TYPE_CODE_PTR || TYPE_IS_REFERENCE (tt1))
	{
	  tt1 = check_typedef (tt1->target_type ());
	}
      while (tt2->code () == TYPE_CODE_ARRAY
	     || tt2->code () == TYPE_CODE_PTR
	     || TYPE_IS_REFERENCE (tt2))
	{
	  tt2 = check_typedef (tt2->target_type ());
	}
      if (tt1->code () == tt2->code ())
	continue;

      /* Codes that differ after resolution may agree as declared.  */
      if (t1[i].type ()->code () != value_type (t2[i])->code ())
	return i + 1;
    }
  if (varargs || i == (int) t2.size ())
    return 0;
  return i + 1;
}

/* The marker for "a method of that name exists but takes other
   arguments".  */
#define NO_FIT_MARKER ((struct value *) -1)

/* Search for the method NAME in the class TYPE of *ARG1P, starting at
   OFFSET; see search_struct_method.  */

static struct value *
search_struct_method (const char *name, struct value **arg1p,
		      std::optional<vorn::array_view<value *>> args,
		      LONGEST offset, int *static_memfuncp,
		      struct type *type)
{
  int i;
  struct value *v;
  int name_matched = 0;

  type = check_typedef (type);
  for (i = TYPE_NFN_FIELDS (type) - 1; i >= 0; i--)
    {
      const char *t_field_name = TYPE_FN_FIELDLIST_NAME (type, i);

      if (t_field_name && (strcmp_iw (t_field_name, name) == 0))
	{
	  int j = TYPE_FN_FIELDLIST_LENGTH (type, i) - 1;
	  struct fn_field *f = TYPE_FN_FIELDLIST1 (type, i);

	  name_matched = 1;
	  check_stub_method_group (type, i);
	  if (j > 0 && !args.has_value ())
	    error (_("cannot resolve overloaded method "
		     "`%s': no arguments supplied"), name);
	  else if (j == 0 && !args.has_value ())
	    {
	      v = value_fn_field (arg1p, f, j, type, offset);
	      if (v != nullptr)
		return v;
	    }
	  else
	    while (j >= 0)
	      {
		vorn_assert (args.has_value ());
		if (!typecmp (TYPE_FN_FIELD_STATIC_P (f, j),
			      TYPE_FN_FIELD_TYPE (f, j)->has_varargs (),
			      TYPE_FN_FIELD_TYPE (f, j)->num_fields (),
			      TYPE_FN_FIELD_ARGS (f, j), *args))
		  {
		    if (TYPE_FN_FIELD_VIRTUAL_P (f, j))
		      return value_virtual_fn_field (arg1p, f, j,
						     type, offset);
		    if (TYPE_FN_FIELD_STATIC_P (f, j)
			&& static_memfuncp)
		      *static_memfuncp = 1;
		    v = value_fn_field (arg1p, f, j, type, offset);
		    if (v != nullptr)
		      return v;
		  }
		j--;
	      }
	}
    }

  for (i = TYPE_N_BASECLASSES (type) - 1; i >= 0; i--)
    {
      LONGEST base_offset;
      LONGEST this_offset;

      if (BASETYPE_VIA_VIRTUAL (type, i))
	{
	  struct type *baseclass = check_typedef (TYPE_BASECLASS (type, i));
	  struct value *base_val;
	  const vorn_byte *base_valaddr;

	  /* The object may not hold the virtual base's bytes: read them
	     from the program.  */
	  if (offset < 0 || offset >= (LONGEST) type->length ())
	    {
	      CORE_ADDR address;

	      vorn::byte_vector tmp (baseclass->length ());
	      address = value_address (*arg1p);

	      if (target_read_memory (address + offset,
				      tmp.data (), baseclass->length ()) != 0)
		error (_("virtual baseclass botch"));

	      base_val = value_from_contents_and_address (baseclass,
							  tmp.data (),
							  address + offset);
	      base_valaddr = value_contents_for_printing (base_val).data ();
	      this_offset = 0;
	    }
	  else
	    {
	      base_val = *arg1p;
	      base_valaddr = value_contents_for_printing (*arg1p).data ();
	      this_offset = offset;
	    }

	  base_offset = baseclass_offset (type, i, base_valaddr,
					  this_offset, value_address (base_val),
					  base_val);
	}
      else
	{
	  base_offset = TYPE_BASECLASS_BITPOS (type, i) / 8;
	}
      v = search_struct_method (name, arg1p, args, base_offset + offset,
				static_memfuncp, TYPE_BASECLASS (type, i));
      if (v == NO_FIT_MARKER)
	name_matched = 1;
      else if (v)
	return v;
    }
  if (name_matched)
    return NO_FIT_MARKER;
  else
    return nullptr;
}

/* Follow pointers and references of *ARGP until a struct or union,
   converting arrays to pointers; ERR names the aggregate for the
   message.  */

static struct type *
coerce_to_aggregate (struct value **argp, const char *err)
{
  struct type *t;

  *argp = coerce_array (*argp);

  t = check_typedef (value_type (*argp));

  while (t->is_pointer_or_reference ())
    {
      *argp = value_ind (*argp);
      if (check_typedef (value_type (*argp))->code () != TYPE_CODE_FUNC)
	*argp = coerce_array (*argp);
      t = check_typedef (value_type (*argp));
    }

  if (t->code () != TYPE_CODE_STRUCT
      && t->code () != TYPE_CODE_UNION)
    error (_("Attempt to extract a component of a value that is not a %s."),
	   err);
  return t;
}

struct value *
value_struct_elt (struct value **argp,
		  std::optional<vorn::array_view<value *>> args,
		  const char *name, int *static_memfuncp, const char *err)
{
  struct type *t;
  struct value *v;

  t = coerce_to_aggregate (argp, err);

  if (static_memfuncp)
    *static_memfuncp = 0;

  if (!args.has_value ())
    {
      /* A field, or else a method of that name.  */
      v = search_struct_field (name, *argp, t, 0);
      if (v != nullptr)
	return v;

      if (current_language->la_language == language_fortran)
	{
	  /* Fortran names its parent type like a component.  */
	  v = search_struct_field (name, *argp, t, 1);
	  if (v != nullptr)
	    return v;
	}

      v = search_struct_method (name, argp, args, 0,
				static_memfuncp, t);

      if (v == NO_FIT_MARKER)
	error (_("Cannot take address of method %s."), name);
      else if (v == 0)
	{
	  if (TYPE_NFN_FIELDS (t))
	    error (_("There is no member or method named %s."), name);
	  else
	    error (_("There is no member named %s."), name);
	}
      return v;
    }

  v = search_struct_method (name, argp, args, 0,
			    static_memfuncp, t);

  if (v == NO_FIT_MARKER)
    {
      error (_("One of the arguments you tried to pass to %s could not "
	       "be converted to what the function wants."), name);
    }
  else if (v == 0)
    {
      /* A field called as a function counts as a static member
	 function.  */
      v = search_struct_field (name, *argp, t, 0);
      if (v != nullptr && static_memfuncp)
	*static_memfuncp = 1;
    }

  if (!v)
    throw_error (NOT_FOUND_ERROR,
		 _("Structure has no component named %s."), name);
  return v;
}

struct value *
value_struct_elt_bitpos (struct value **argp, int bitpos,
			 struct type *ftype, const char *err)
{
  struct type *t;
  int i;

  t = coerce_to_aggregate (argp, err);

  for (i = TYPE_N_BASECLASSES (t); i < t->num_fields (); i++)
    {
      if (!field_is_static (&t->field (i))
	  && bitpos == t->field (i).loc_bitpos ()
	  && types_equal (ftype, t->field (i).type ()))
	return value_primitive_field (*argp, 0, i, t);
    }

  error (_("No field with matching bitpos and type."));
}

/* Whether the parameter lists of the method types T1 and T2 agree
   exactly; SKIP_ARTIFICIAL skips T1's leading artificial parameters.  */

static int
compare_parameters (struct type *t1, struct type *t2, int skip_artificial)
{
  int start = 0;

  if (t1->num_fields () > 0 && t1->field (0).is_artificial ())
    ++start;

  if (skip_artificial)
    {
      while (start < t1->num_fields ()
	     && t1->field (start).is_artificial ())
	++start;
    }

  /* No parameters left matches a parameter list of just void.  */
  if ((t1->num_fields () - start) == 0 && t2->num_fields () == 1
      && t2->field (0).type ()->code () == TYPE_CODE_VOID)
    return 1;

  if ((t1->num_fields () - start) == t2->num_fields ())
    {
      int i;

      for (i = 0; i < t2->num_fields (); ++i)
	{
	  if (compare_ranks (rank_one_type (t1->field (start + i).type (),
					    t2->field (i).type (), nullptr),
			     EXACT_MATCH_BADNESS) != 0)
	    return 0;
	}

      return 1;
    }

  return 0;
}

/* The offset of CLS within VT (a base of it, at any depth), in *BOFFS,
   with *ISVIRT set when the base is reached through a virtual base.  */

static bool
get_baseclass_offset (struct type *vt, struct type *cls,
		      struct value *v, int *boffs, bool *isvirt)
{
  for (int i = 0; i < TYPE_N_BASECLASSES (vt); i++)
    {
      struct type *t = vt->field (i).type ();
      if (types_equal (t, cls))
	{
	  if (BASETYPE_VIA_VIRTUAL (vt, i))
	    {
	      const vorn_byte *adr = value_contents_for_printing (v).data ();
	      *boffs = baseclass_offset (vt, i, adr, value_offset (v),
					 value_as_long (v), v);
	      *isvirt = true;
	    }
	  else
	    *isvirt = false;
	  return true;
	}

      if (get_baseclass_offset (check_typedef (t), cls, v, boffs, isvirt))
	{
	  if (*isvirt == false)
	    {
	      const vorn_byte *adr = value_contents_for_printing (v).data ();
	      *boffs += baseclass_offset (vt, i, adr, value_offset (v),
					  value_as_long (v), v);
	    }
	  return true;
	}
    }

  return false;
}

static struct value *value_maybe_namespace_elt (const struct type *curtype,
						const char *name,
						int want_address,
						enum noside noside);

/* The member NAME of the class CURTYPE, found within DOMAIN at OFFSET;
   INTYPE selects among overloaded methods.  With WANT_ADDRESS, a pointer
   to member.  Null when there is none.  */

static struct value *
value_struct_elt_for_reference (struct type *domain, int offset,
				struct type *curtype, const char *name,
				struct type *intype,
				int want_address,
				enum noside noside)
{
  struct type *t = check_typedef (curtype);
  int i;
  struct value *result;

  if (t->code () != TYPE_CODE_STRUCT
      && t->code () != TYPE_CODE_UNION)
    error (_("Internal error: non-aggregate type "
	     "to value_struct_elt_for_reference"));

  for (i = t->num_fields () - 1; i >= TYPE_N_BASECLASSES (t); i--)
    {
      const char *t_field_name = t->field (i).name ();

      if (t_field_name && strcmp (t_field_name, name) == 0)
	{
	  if (field_is_static (&t->field (i)))
	    {
	      struct value *v = value_static_field (t, i);
	      if (want_address)
		v = value_addr (v);
	      return v;
	    }
	  if (t->field (i).is_packed ())
	    error (_("pointers to bitfield members not allowed"));

	  if (want_address)
	    return value_from_longest
	      (lookup_memberptr_type (t->field (i).type (), domain),
	       offset + (LONGEST) (t->field (i).loc_bitpos () >> 3));
	  else if (noside != EVAL_NORMAL)
	    return allocate_value (t->field (i).type ());
	  else
	    {
	      /* A qualified member read through the implicit object:
		 this->*(&TYPE::NAME).  */
	      struct value *v = value_of_this_silent (current_language);
	      if (v != nullptr)
		{
		  struct value *ptr, *this_v = v;
		  long mem_offset;
		  struct type *type, *tmp;

		  ptr = value_aggregate_elt (domain, name, nullptr, 1, noside);
		  type = check_typedef (value_type (ptr));
		  vorn_assert (type != nullptr
			       && type->code () == TYPE_CODE_MEMBERPTR);
		  tmp = lookup_pointer_type (TYPE_SELF_TYPE (type));
		  v = value_cast_pointers (tmp, v, 1);
		  mem_offset = value_as_long (ptr);
		  if (domain != curtype)
		    {
		      /* CURTYPE's offset within DOMAIN, or else within the
			 class "this" points to.  */
		      int boff = 0;
		      bool isvirt = false;
		      if (get_baseclass_offset (domain, curtype, v, &boff,
						&isvirt))
			mem_offset += boff;
		      else
			{
			  struct type *p = check_typedef (value_type (this_v));
			  p = check_typedef (p->target_type ());
			  if (get_baseclass_offset (p, curtype, this_v,
						    &boff, &isvirt))
			    mem_offset += boff;
			}
		    }
		  tmp = lookup_pointer_type (type->target_type ());
		  result = value_from_pointer (tmp,
					       value_as_long (v) + mem_offset);
		  return value_ind (result);
		}

	      error (_("Cannot reference non-static field \"%s\""), name);
	    }
	}
    }

  /* Not a data member: a method, selected by INTYPE's pointed-to
     method type.  */
  while (intype && intype->code () == TYPE_CODE_PTR)
    intype = intype->target_type ();

  for (i = TYPE_NFN_FIELDS (t) - 1; i >= 0; --i)
    {
      const char *t_field_name = TYPE_FN_FIELDLIST_NAME (t, i);

      if (t_field_name && strcmp (t_field_name, name) == 0)
	{
	  int j;
	  int len = TYPE_FN_FIELDLIST_LENGTH (t, i);
	  struct fn_field *f = TYPE_FN_FIELDLIST1 (t, i);

	  check_stub_method_group (t, i);

	  if (intype)
	    {
	      for (j = 0; j < len; ++j)
		{
		  if (TYPE_CONST (intype) != TYPE_FN_FIELD_CONST (f, j))
		    continue;
		  if (TYPE_VOLATILE (intype) != TYPE_FN_FIELD_VOLATILE (f, j))
		    continue;

		  if (compare_parameters (TYPE_FN_FIELD_TYPE (f, j), intype, 0)
		      || compare_parameters (TYPE_FN_FIELD_TYPE (f, j),
					     intype, 1))
		    break;
		}

	      if (j == len)
		error (_("no member function matches "
			 "that type instantiation"));
	    }
	  else
	    {
	      int ii;

	      j = -1;
	      for (ii = 0; ii < len; ++ii)
		{
		  /* Compiler-made methods (an implicit constructor beside
		     the user's) do not make a name ambiguous; one is chosen
		     only when it is the only candidate.  */
		  if (TYPE_FN_FIELD_ARTIFICIAL (f, ii))
		    {
		      if (j == -1)
			j = ii;
		      continue;
		    }

		  if (j != -1 && !TYPE_FN_FIELD_ARTIFICIAL (f, j))
		    error (_("non-unique member `%s' requires "
			     "type instantiation"), name);

		  j = ii;
		}

	      if (j == -1)
		error (_("no matching member function"));
	    }

	  if (TYPE_FN_FIELD_STATIC_P (f, j))
	    {
	      struct symbol *s =
		lookup_symbol (TYPE_FN_FIELD_PHYSNAME (f, j),
			       0, VAR_DOMAIN, 0).symbol;

	      if (s == nullptr)
		return nullptr;

	      if (want_address)
		return value_addr (read_var_value (s, 0, 0));
	      else
		return read_var_value (s, 0, 0);
	    }

	  if (TYPE_FN_FIELD_VIRTUAL_P (f, j))
	    {
	      if (want_address)
		{
		  result = allocate_value
		    (lookup_methodptr_type (TYPE_FN_FIELD_TYPE (f, j)));
		  cplus_make_method_ptr (value_type (result),
					 value_contents_writeable (result)
					   .data (),
					 TYPE_FN_FIELD_VOFFSET (f, j), 1);
		}
	      else if (noside == EVAL_AVOID_SIDE_EFFECTS)
		return allocate_value (TYPE_FN_FIELD_TYPE (f, j));
	      else
		error (_("Cannot reference virtual member function \"%s\""),
		       name);
	    }
	  else
	    {
	      struct symbol *s =
		lookup_symbol (TYPE_FN_FIELD_PHYSNAME (f, j),
			       0, VAR_DOMAIN, 0).symbol;

	      if (s == nullptr)
		return nullptr;

	      struct value *v = read_var_value (s, 0, 0);
	      if (!want_address)
		result = v;
	      else
		{
		  result = allocate_value
		    (lookup_methodptr_type (TYPE_FN_FIELD_TYPE (f, j)));
		  cplus_make_method_ptr (value_type (result),
					 value_contents_writeable (result)
					   .data (),
					 value_address (v), 0);
		}
	    }
	  return result;
	}
    }
  for (i = TYPE_N_BASECLASSES (t) - 1; i >= 0; i--)
    {
      struct value *v;
      int base_offset;

      if (BASETYPE_VIA_VIRTUAL (t, i))
	base_offset = 0;
      else
	base_offset = TYPE_BASECLASS_BITPOS (t, i) / 8;
      v = value_struct_elt_for_reference (domain,
					  offset + base_offset,
					  TYPE_BASECLASS (t, i),
					  name, intype,
					  want_address, noside);
      if (v)
	return v;
    }

  /* Names nested in a class are found like namespace members.  */

  return value_maybe_namespace_elt (curtype, name,
				    want_address, noside);
}

/* The value of the enumerator NAME of the scoped enumeration TYPE.  */

static struct value *
enum_constant_from_type (struct type *type, const char *name)
{
  int i;
  int name_len = strlen (name);

  vorn_assert (type->code () == TYPE_CODE_ENUM
	       && type->is_declared_class ());

  for (i = TYPE_N_BASECLASSES (type); i < type->num_fields (); ++i)
    {
      const char *fname = type->field (i).name ();
      int len;

      if (type->field (i).loc_kind () != FIELD_LOC_KIND_ENUMVAL
	  || fname == nullptr)
	continue;

      /* Enumerators of scoped enumerations carry their qualified
	 names: match the "::NAME" at the end.  */
      len = strlen (fname);
      if (len + 2 >= name_len
	  && fname[len - name_len - 2] == ':'
	  && fname[len - name_len - 1] == ':'
	  && strcmp (&fname[len - name_len], name) == 0)
	return value_from_longest (type, type->field (i).loc_enumval ());
    }

  error (_("no constant named \"%s\" in enum \"%s\""),
	 name, type->name ());
}

/* The member NAME of the namespace CURTYPE, or null.  */

static struct value *
value_namespace_elt (const struct type *curtype,
		     const char *name, int want_address,
		     enum noside noside)
{
  struct value *retval = value_maybe_namespace_elt (curtype, name,
						    want_address,
						    noside);

  if (retval == nullptr)
    error (_("No symbol \"%s\" in namespace \"%s\"."),
	   name, curtype->name ());

  return retval;
}

static struct value *
value_maybe_namespace_elt (const struct type *curtype,
			   const char *name, int want_address,
			   enum noside noside)
{
  const char *namespace_name = curtype->name ();
  struct block_symbol sym;
  struct value *result;

  sym = cp_lookup_symbol_namespace (namespace_name, name,
				    get_selected_block (0), VAR_DOMAIN);

  if (sym.symbol == nullptr)
    return nullptr;
  else if ((noside == EVAL_AVOID_SIDE_EFFECTS)
	   && (sym.symbol->aclass () == LOC_TYPEDEF))
    result = allocate_value (sym.symbol->type ());
  else
    result = value_of_variable (sym.symbol, sym.block);

  if (want_address)
    result = value_addr (result);

  return result;
}

struct value *
value_aggregate_elt (struct type *curtype, const char *name,
		     struct type *expect_type, int want_address,
		     enum noside noside)
{
  switch (curtype->code ())
    {
    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
      return value_struct_elt_for_reference (curtype, 0, curtype,
					     name, expect_type,
					     want_address, noside);
    case TYPE_CODE_NAMESPACE:
      return value_namespace_elt (curtype, name,
				  want_address, noside);

    case TYPE_CODE_ENUM:
      return enum_constant_from_type (curtype, name);

    default:
      internal_error (_("non-aggregate type in value_aggregate_elt"));
    }
}

int
destructor_name_p (const char *name, struct type *type)
{
  if (name[0] == '~')
    {
      const char *dname = type_name_or_error (type);
      const char *cp = strchr (dname, '<');
      unsigned int len;

      /* Template arguments of the class are not part of the name.  */
      if (cp == nullptr)
	len = strlen (dname);
      else
	len = cp - dname;
      if (strlen (name + 1) != len || strncmp (dname, name + 1, len) != 0)
	error (_("name of destructor must equal name of class"));
      else
	return 1;
    }
  return 0;
}

/* Overload resolution.  */

/* How well a champion matches.  */
enum oload_classification { STANDARD, NON_STANDARD, INCOMPATIBLE };

/* The "overload-resolution" setting.  */
bool overload_resolution = true;

static void
show_overload_resolution (struct ui_file *file, int from_tty,
			  struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Overload resolution in evaluating "
		       "C++ functions is %s.\n"), value);
}

/* The candidates of a method call: the source methods of the first class
   that has the name, and the xmethods of every class on the walk.  */
struct method_candidates
{
  vorn::array_view<fn_field> methods;
  std::vector<xmethod_worker_up> xmethods;
  /* The class that supplied METHODS and its offset in the object.  */
  struct type *basetype = nullptr;
  LONGEST boffset = 0;
};

/* Collect the candidates named METHOD of TYPE (at OFFSET in *ARGP) and of
   its bases, the last base first.  */

static void
find_method_list (struct value **argp, const char *method, LONGEST offset,
		  struct type *type, method_candidates *found)
{
  type = check_typedef (type);

  if (found->methods.empty ())
    for (int i = TYPE_NFN_FIELDS (type) - 1; i >= 0; i--)
      {
	const char *fn_field_name = TYPE_FN_FIELDLIST_NAME (type, i);

	if (fn_field_name != nullptr && strcmp_iw (fn_field_name, method) == 0)
	  {
	    found->methods
	      = vorn::make_array_view (TYPE_FN_FIELDLIST1 (type, i),
				       TYPE_FN_FIELDLIST_LENGTH (type, i));
	    found->basetype = type;
	    found->boffset = offset;
	    check_stub_method_group (type, i);
	    break;
	  }
      }

  get_matching_xmethod_workers (type, method, &found->xmethods);

  for (int i = TYPE_N_BASECLASSES (type) - 1; i >= 0; i--)
    {
      LONGEST base_offset;

      if (BASETYPE_VIA_VIRTUAL (type, i))
	base_offset = baseclass_offset (type, i,
					value_contents_for_printing (*argp)
					  .data (),
					value_offset (*argp) + offset,
					value_address (*argp), *argp);
      else
	base_offset = TYPE_BASECLASS_BITPOS (type, i) / 8;

      find_method_list (argp, method, base_offset + offset,
			TYPE_BASECLASS (type, i), found);
    }
}

/* The candidates named METHOD of the class *ARGP is or points to.  */

static void
value_find_oload_method_list (struct value **argp, const char *method,
			      method_candidates *found)
{
  struct type *t = check_typedef (value_type (*argp));

  while (t->is_pointer_or_reference ())
    {
      *argp = value_ind (*argp);
      if (check_typedef (value_type (*argp))->code () != TYPE_CODE_FUNC)
	*argp = coerce_array (*argp);
      t = check_typedef (value_type (*argp));
    }

  if (t->code () != TYPE_CODE_STRUCT && t->code () != TYPE_CODE_UNION)
    error (_("Attempt to extract a component of a value that is not a "
	     "struct or union"));

  *found = method_candidates ();
  find_method_list (argp, method, 0, t, found);
}

static int
oload_method_static_p (vorn::array_view<fn_field> methods, int index)
{
  return (index >= 0 && index < (int) methods.size ()
	  && TYPE_FN_FIELD_STATIC_P (methods.data (), index));
}

/* The parameter types of the function or method type FUNC_TYPE.  */

static std::vector<struct type *>
parameter_types (struct type *func_type)
{
  std::vector<struct type *> parm_types;
  for (int i = 0; i < func_type->num_fields (); i++)
    parm_types.push_back (func_type->field (i).type ());
  return parm_types;
}

/* The best of exactly one candidate list (source methods, xmethods or
   functions) for ARGS, with its badness in *CHAMP_BV; -1 when the list is
   empty.  Ties keep the earlier candidate.  */

static int
find_oload_champ (vorn::array_view<value *> args,
		  vorn::array_view<fn_field> methods,
		  vorn::array_view<xmethod_worker_up> xmethods,
		  vorn::array_view<symbol *> functions,
		  badness_vector *champ_bv)
{
  vorn_assert ((!methods.empty ()) + (!xmethods.empty ())
	       + (!functions.empty ()) <= 1);

  size_t count = std::max ({methods.size (), xmethods.size (),
			    functions.size ()});
  int champ = -1;
  int ambiguous = 0;

  for (size_t ix = 0; ix < count; ix++)
    {
      int static_offset = 0;
      bool varargs = false;
      std::vector<struct type *> parm_types;

      if (!xmethods.empty ())
	parm_types = xmethods[ix]->get_arg_types ();
      else
	{
	  struct type *func_type;
	  if (!methods.empty ())
	    {
	      func_type = TYPE_FN_FIELD_TYPE (methods.data (), ix);
	      static_offset = oload_method_static_p (methods, ix);
	    }
	  else
	    func_type = functions[ix]->type ();
	  varargs = func_type->has_varargs ();
	  parm_types = parameter_types (func_type);
	}

      /* Arguments beyond the parameters of a varargs function are not
	 ranked.  */
      vorn::array_view<value *> ranked = args.slice (static_offset);
      if (varargs && ranked.size () > parm_types.size ())
	ranked = ranked.slice (0, parm_types.size ());
      badness_vector bv = rank_function (parm_types, ranked);

      if (overload_debug)
	{
	  if (!methods.empty ())
	    vorn_printf (vorn_stderr,
			 "Overloaded method instance %s, # of parms %d\n",
			 methods[ix].physname, (int) parm_types.size ());
	  else if (!xmethods.empty ())
	    vorn_printf (vorn_stderr, "Xmethod worker, # of parms %d\n",
			 (int) parm_types.size ());
	  else
	    vorn_printf (vorn_stderr,
			 "Overloaded function instance %s # of parms %d\n",
			 functions[ix]->natural_name (),
			 (int) parm_types.size ());

	  vorn_printf (vorn_stderr, "...Badness of length : {%d, %d}\n",
		       bv[0].rank, bv[0].subrank);
	  for (size_t jj = 1; jj < bv.size (); jj++)
	    vorn_printf (vorn_stderr, "...Badness of arg %d : {%d, %d}\n",
			 (int) jj, bv[jj].rank, bv[jj].subrank);
	}

      if (champ < 0)
	{
	  *champ_bv = std::move (bv);
	  champ = 0;
	}
      else
	switch (compare_badness (bv, *champ_bv))
	  {
	  case 0:
	    ambiguous = 1;
	    break;
	  case 1:
	    ambiguous = 2;
	    break;
	  case 2:
	    *champ_bv = std::move (bv);
	    ambiguous = 0;
	    champ = ix;
	    break;
	  default:
	    break;
	  }

      if (overload_debug)
	vorn_printf (vorn_stderr,
		     "Overload resolution champion is %d, ambiguous? %d\n",
		     champ, ambiguous);
    }

  return champ;
}

/* How good the match of CHAMP_BV is, over the arguments 1 .. NARGS -
   STATIC_OFFSET.  */

static enum oload_classification
classify_oload_match (const badness_vector &champ_bv, int nargs,
		      int static_offset)
{
  enum oload_classification worst = STANDARD;

  for (int ix = 1; ix <= nargs - static_offset; ix++)
    {
      if (compare_ranks (champ_bv[ix], INCOMPATIBLE_TYPE_BADNESS) <= 0)
	return INCOMPATIBLE;
      else if (compare_ranks (champ_bv[ix],
			      NS_POINTER_CONVERSION_BADNESS) <= 0)
	worst = NON_STANDARD;
    }

  return worst;
}

/* The best function FUNC_NAME for ARGS among the namespaces of
   QUALIFIED_NAME from the first NAMESPACE_LEN characters on, deeper
   namespaces first.  Returns whether the result is final (a standard
   match), with the candidates in *OLOAD_SYMS, the champion in
   *OLOAD_CHAMP and its badness in *CHAMP_BV.  */

static bool
find_oload_champ_namespace_loop (vorn::array_view<value *> args,
				 const char *func_name,
				 const char *qualified_name,
				 int namespace_len,
				 std::vector<symbol *> *oload_syms,
				 badness_vector *champ_bv,
				 int *oload_champ, bool no_adl)
{
  int next_namespace_len = namespace_len;
  bool searched_deeper = false;

  if (next_namespace_len != 0)
    {
      vorn_assert (qualified_name[next_namespace_len] == ':');
      next_namespace_len += 2;
    }
  next_namespace_len
    += cp_find_first_component (qualified_name + next_namespace_len);

  /* A deeper namespace is tried first; a good result there is final.  */
  if (qualified_name[next_namespace_len] == ':')
    {
      searched_deeper = true;

      if (find_oload_champ_namespace_loop (args, func_name, qualified_name,
					   next_namespace_len, oload_syms,
					   champ_bv, oload_champ, no_adl))
	return true;
    }

  std::string new_namespace (qualified_name, namespace_len);
  std::vector<symbol *> new_oload_syms
    = make_symbol_overload_list (func_name, new_namespace.c_str ());

  /* Argument-dependent lookup at the deepest level only.  */
  if (!searched_deeper && !no_adl)
    {
      std::vector<type *> arg_types;
      for (value *arg : args)
	arg_types.push_back (value_type (arg));
      add_symbol_overload_list_adl (arg_types, func_name, &new_oload_syms);
    }

  badness_vector new_oload_champ_bv;
  int new_oload_champ = find_oload_champ (args, {}, {}, new_oload_syms,
					  &new_oload_champ_bv);

  if (new_oload_champ != -1
      && classify_oload_match (new_oload_champ_bv, args.size (), 0)
	 == STANDARD)
    {
      *oload_syms = std::move (new_oload_syms);
      *oload_champ = new_oload_champ;
      *champ_bv = std::move (new_oload_champ_bv);
      return true;
    }
  else if (searched_deeper)
    {
      /* The deeper level's (bad) result stands.  */
      return false;
    }
  else
    {
      *oload_syms = std::move (new_oload_syms);
      *oload_champ = new_oload_champ;
      *champ_bv = std::move (new_oload_champ_bv);
      return false;
    }
}

static int
find_oload_champ_namespace (vorn::array_view<value *> args,
			    const char *func_name,
			    const char *qualified_name,
			    std::vector<symbol *> *oload_syms,
			    badness_vector *champ_bv, bool no_adl)
{
  int oload_champ = -1;

  find_oload_champ_namespace_loop (args, func_name, qualified_name, 0,
				   oload_syms, champ_bv, &oload_champ,
				   no_adl);
  return oload_champ;
}

/* The hint naming the arguments of incomplete (stub) type, for the
   message of a failed resolution.  */

static std::string
incomplete_type_hint (vorn::array_view<value *> args)
{
  int incomplete_types = 0;
  std::string incomplete_arg_names;
  for (const struct value *arg : args)
    {
      struct type *t = value_type (arg);
      while (t->code () == TYPE_CODE_PTR)
	t = t->target_type ();
      if (t->is_stub ())
	{
	  string_file buffer;
	  if (incomplete_types > 0)
	    incomplete_arg_names += ", ";

	  current_language->print_type (value_type (arg), "", &buffer,
					-1, 0, &type_print_raw_options);

	  incomplete_types++;
	  incomplete_arg_names += buffer.string ();
	}
    }
  std::string hint;
  if (incomplete_types > 1)
    hint = string_printf (_("\nThe types: '%s' aren't fully known to VORN."
			    " Please cast them directly to the desired"
			    " typed in the function call."),
			  incomplete_arg_names.c_str ());
  else if (incomplete_types == 1)
    hint = string_printf (_("\nThe type: '%s' isn't fully known to VORN."
			    " Please cast it directly to the desired"
			    " typed in the function call."),
			  incomplete_arg_names.c_str ());
  return hint;
}

int
find_overload_match (vorn::array_view<value *> args,
		     const char *name, enum oload_search_type method,
		     struct value **objp, struct symbol *fsym,
		     struct value **valp, struct symbol **symp,
		     int *staticp, const int no_adl,
		     const enum noside noside)
{
  struct value *obj = (objp ? *objp : nullptr);
  struct type *obj_type = obj ? value_type (obj) : nullptr;
  /* The source method champion and its badness.  */
  int method_oload_champ = -1;
  badness_vector method_badness;
  /* The xmethod champion and its badness.  */
  int ext_method_oload_champ = -1;
  badness_vector ext_method_badness;
  /* The function champion and its badness.  */
  int func_oload_champ = -1;
  badness_vector func_badness;
  /* Whichever won: -1 none, 0 source method, 1 xmethod.  */
  int src_method_oload_champ = -1;

  method_candidates candidates;
  std::vector<symbol *> functions;

  enum oload_classification match_quality;
  enum oload_classification method_match_quality = INCOMPATIBLE;
  enum oload_classification src_method_match_quality = INCOMPATIBLE;
  enum oload_classification ext_method_match_quality = INCOMPATIBLE;
  enum oload_classification func_match_quality = INCOMPATIBLE;

  /* The name as qualified by the function symbol, and its last
     component.  */
  std::string qualified_name_storage;
  const char *func_name = nullptr;
  vorn::unique_xmalloc_ptr<char> temp_func;

  if (method == METHOD || method == BOTH)
    {
      vorn_assert (obj);

      /* The object is what references and pointers lead to.  */
      struct type *ot = check_typedef (value_type (obj));
      if (TYPE_IS_REFERENCE (ot))
	{
	  obj = coerce_ref (obj);
	  ot = check_typedef (value_type (obj));
	}
      while (ot->code () == TYPE_CODE_PTR)
	{
	  obj = value_ind (obj);
	  ot = check_typedef (value_type (obj));
	}

      /* A data member of that name (a function pointer, say) is called
	 as it is.  */
      if (ot->code () == TYPE_CODE_STRUCT || ot->code () == TYPE_CODE_UNION)
	{
	  struct value *member = search_struct_field (name, obj, ot, 0);
	  if (member != nullptr)
	    {
	      *valp = member;
	      if (staticp != nullptr)
		*staticp = 1;
	      return 0;
	    }
	}

      value_find_oload_method_list (&obj, name, &candidates);

      if (method == METHOD && candidates.methods.empty ()
	  && candidates.xmethods.empty ())
	error (_("Couldn't find method %s%s%s"),
	       obj_type->name (),
	       (obj_type->name () && *obj_type->name ()) ? "::" : "",
	       name);

      if (!candidates.methods.empty ())
	{
	  vorn_assert (candidates.basetype != nullptr);

	  method_oload_champ = find_oload_champ (args, candidates.methods,
						 {}, {}, &method_badness);
	  src_method_match_quality
	    = classify_oload_match (method_badness, args.size (),
				    oload_method_static_p
				      (candidates.methods,
				       method_oload_champ));
	}

      if (!candidates.xmethods.empty ())
	{
	  ext_method_oload_champ
	    = find_oload_champ (args, {}, candidates.xmethods, {},
				&ext_method_badness);
	  ext_method_match_quality
	    = classify_oload_match (ext_method_badness, args.size (), 0);
	}

      if (method_oload_champ >= 0 && ext_method_oload_champ >= 0)
	{
	  switch (compare_badness (ext_method_badness, method_badness))
	    {
	    case 0:
	    case 1:
	      /* Equally good or incomparable: the xmethod when its match is
		 standard.  */
	      if (ext_method_match_quality == STANDARD)
		src_method_oload_champ = 1;
	      else
		src_method_oload_champ = 0;
	      break;
	    case 2:
	      src_method_oload_champ = 1;
	      break;
	    case 3:
	      src_method_oload_champ = 0;
	      break;
	    default:
	      internal_error (_("%s: Unexpected overload comparison "
				"result"), __func__);
	    }
	}
      else if (method_oload_champ >= 0)
	src_method_oload_champ = 0;
      else if (ext_method_oload_champ >= 0)
	src_method_oload_champ = 1;

      if (src_method_oload_champ == 0)
	method_match_quality = src_method_match_quality;
      else if (src_method_oload_champ == 1)
	method_match_quality = ext_method_match_quality;
    }

  if (method == NON_METHOD || method == BOTH)
    {
      const char *qualified_name = nullptr;

      /* A method call that also looks at functions passes the object,
	 not its address.  */
      if (method == BOTH)
	args[0] = value_ind (args[0]);

      if (fsym)
	{
	  qualified_name = fsym->natural_name ();

	  /* Only a function's name has a last component to look up; a
	     C-style function is called as it is.  */
	  if (check_typedef (fsym->type ())->code () == TYPE_CODE_FUNC)
	    {
	      temp_func = cp_func_name (qualified_name);

	      if (temp_func == nullptr
		  || strcmp (temp_func.get (), qualified_name) == 0)
		{
		  *symp = fsym;
		  return 0;
		}

	      func_name = temp_func.get ();
	    }
	}
      else
	{
	  func_name = name;
	  qualified_name = name;
	}

      /* Without a name there is nothing to resolve.  */
      if (func_name == nullptr)
	{
	  *symp = fsym;
	  return 0;
	}

      func_oload_champ = find_oload_champ_namespace (args, func_name,
						     qualified_name,
						     &functions,
						     &func_badness,
						     no_adl);

      if (func_oload_champ >= 0)
	func_match_quality = classify_oload_match (func_badness,
						   args.size (), 0);
    }

  /* Neither a method nor a function.  */
  if (method_oload_champ == -1 && ext_method_oload_champ == -1
      && func_oload_champ == -1)
    throw_error (NOT_FOUND_ERROR,
		 _("No symbol \"%s\" in current context."),
		 name);

  /* Both: the better one.  */
  if ((method_oload_champ >= 0 || ext_method_oload_champ >= 0)
      && func_oload_champ >= 0)
    {
      badness_vector &method_bv = (src_method_oload_champ == 0
				   ? method_badness : ext_method_badness);
      switch (compare_badness (func_badness, method_bv))
	{
	case 0:
	  error (_("Ambiguous overload resolution"));
	  break;
	case 1:
	  error (_("Internal error: incompatible "
		   "overload candidates proposed"));
	  break;
	case 2:
	  method_oload_champ = -1;
	  ext_method_oload_champ = -1;
	  src_method_oload_champ = -1;
	  match_quality = func_match_quality;
	  break;
	case 3:
	  func_oload_champ = -1;
	  match_quality = method_match_quality;
	  break;
	default:
	  error (_("Internal error: unexpected overload comparison result"));
	  break;
	}
    }
  else
    {
      if (func_oload_champ >= 0)
	match_quality = func_match_quality;
      else
	match_quality = method_match_quality;
    }

  if (match_quality == INCOMPATIBLE)
    {
      std::string hint = incomplete_type_hint (args);
      if (method == METHOD)
	error (_("Cannot resolve method %s%s%s to any overloaded instance%s"),
	       obj_type->name (),
	       (obj_type->name () && *obj_type->name ()) ? "::" : "",
	       name, hint.c_str ());
      else
	error (_("Cannot resolve function %s to any overloaded instance%s"),
	       func_name, hint.c_str ());
    }
  else if (match_quality == NON_STANDARD)
    {
      if (method == METHOD)
	warning (_("Using non-standard conversion to match "
		   "method %s%s%s to supplied arguments"),
		 obj_type->name (),
		 (obj_type->name () && *obj_type->name ()) ? "::" : "",
		 name);
      else
	warning (_("Using non-standard conversion to match "
		   "function %s to supplied arguments"),
		 func_name);
    }

  if (staticp != nullptr)
    *staticp = (src_method_oload_champ == 0
		&& oload_method_static_p (candidates.methods,
					  method_oload_champ));

  if (func_oload_champ >= 0)
    *symp = functions[func_oload_champ];
  else if (src_method_oload_champ == 1)
    *valp = value_from_xmethod
      (std::move (candidates.xmethods[ext_method_oload_champ]).release ());
  else if (src_method_oload_champ == 0)
    {
      fn_field *methods = candidates.methods.data ();
      if (TYPE_FN_FIELD_VIRTUAL_P (methods, method_oload_champ)
	  && noside != EVAL_AVOID_SIDE_EFFECTS)
	*valp = value_virtual_fn_field (&obj, methods, method_oload_champ,
					candidates.basetype,
					candidates.boffset);
      else
	*valp = value_fn_field (&obj, methods, method_oload_champ,
				candidates.basetype, candidates.boffset);
    }

  if (objp)
    {
      struct type *temp_type = check_typedef (value_type (obj));
      struct type *objtype = check_typedef (obj_type);

      /* A caller that passed a pointer or reference gets the address of
	 the object found.  */
      if (temp_type->code () != TYPE_CODE_PTR
	  && objtype->is_pointer_or_reference ())
	*objp = value_addr (obj);
      else
	*objp = obj;
    }

  switch (match_quality)
    {
    case INCOMPATIBLE:
      return 100;
    case NON_STANDARD:
      return 10;
    default:
      return 0;
    }
}

void _initialize_valops ();
void
_initialize_valops ()
{
  add_setshow_boolean_cmd ("overload-resolution", class_support,
			   &overload_resolution, _("\
Set overload resolution in evaluating C++ functions."), _("\
Show overload resolution in evaluating C++ functions."),
			   nullptr, nullptr,
			   show_overload_resolution,
			   &setlist, &showlist);
  overload_resolution = true;
}
