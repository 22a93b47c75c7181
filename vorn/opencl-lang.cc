// The OpenCL C language: its language object, its scalar and vector
// types (char2 ... double16), the lookup of a vector type by element
// and count, the cast that widens scalars to vectors, the type printer
// that names the built-in vectors, and the element-wise operators on
// vectors with the components that can be read and assigned.  Its
// expressions parse as C's do, building the operations here.

#include "vorn/defs.h"
#include "vorn/opencl-lang.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "vorn/c-lang.h"
#include "vorn/expression.h"
#include "vorn/language.h"
#include "vorn/value.h"
#include "vorn/valprint.h"
#include "vorn/vornarch.h"

// Gives the debugger its OpenCL C support, from the table of primitive types up to evaluating
// expressions. language_arch_info fills that table, and lookup_opencl_vector_type later searches
// it for the result types of component selections, comparisons and negations, so the lengths and
// bounds set in one must agree with the tests in the other. Scalars that meet vectors are widened
// by opencl_value_cast before the element loops run. Selecting several distinct components of an
// lvalue gives a computed value whose lval_closure refers back to the vector, and the lval_func
// callbacks carry reads and writes through it.
class opencl_language : public language_defn
{
public:
  opencl_language () : language_defn (language_opencl) {}

  const char *name () const override
  { return "opencl"; }

  const char *natural_name () const override
  { return "OpenCL C"; }

  void language_arch_info (struct vornarch *arch,
			   struct language_arch_info *lai) const override;

  bool can_print_type_offsets () const override
  { return true; }

  void print_type (struct type *type, const char *varstring, ui_file *stream,
		   int show, int level,
		   const type_print_options *flags) const override;

  enum macro_expansion macro_expansion () const override
  { return macro_expansion_c; }
};

// Runs a filter over the OpenCL primitive types of VORNARCH. EL_LENGTH is in bytes, and
// FLAG_UNSIGNED has to be 0 or 1 because it is compared directly with is_unsigned (). A bad N is
// an error here, but a combination that matches no type is left to the caller: create_value and
// opencl_int_vector_type both test the result for null.
struct type *
lookup_opencl_vector_type (struct vornarch *vornarch, enum type_code code,
			   unsigned int el_length, unsigned int flag_unsigned,
			   int n)
{
  unsigned int length;

  if (n != 2 && n != 3 && n != 4 && n != 8 && n != 16)
    error (_("Invalid OpenCL vector size: %d"), n);

  /* A vector of three takes the room of four.  */
  length = (n == 3) ? el_length * 4 : el_length * n;

  // The array and vector tests come first, as the element type is looked at only after them.
  // Length alone cannot tell three elements from four: int3 and int4 both take 16 bytes, so the
  // bounds decide.
  auto filter = [&] (struct type *type)
    {
      LONGEST lowb, highb;

      return (type->code () == TYPE_CODE_ARRAY && type->is_vector ()
	      && get_array_bounds (type, &lowb, &highb)
	      && type->target_type ()->code () == code
	      && type->target_type ()->is_unsigned () == flag_unsigned
	      && type->target_type ()->length () == el_length
	      && type->length () == length
	      && highb - lowb + 1 == n);
    };
  const struct language_defn *lang = language_def (language_opencl);
  return language_lookup_primitive_type (lang, vornarch, filter);
}

// Returns ARG itself when its type is the very same object as TYPE. Otherwise a scalar going to a
// vector is widened, and any other pair, vector to vector included, goes to value_cast.
struct value *
opencl_value_cast (struct type *type, struct value *arg)
{
  if (type != value_type (arg))
    {
      /* A scalar cast to a vector is cast to the element type and
	 copied into every element.  */
      enum type_code code1, code2;
      int scalar;

      // Typedefs are resolved so that the type code and vector flag can be tested; the cast result
      // therefore carries the resolved type.
      type = check_typedef (type);

      code1 = type->code ();
      code2 = check_typedef (value_type (arg))->code ();

      // For a reference, the kind of the referenced value decides whether this is a widening. ARG
      // itself is not replaced, so the casts below still receive the reference.
      if (code2 == TYPE_CODE_REF)
	code2 = check_typedef (value_type (coerce_ref (arg)))->code ();

      scalar = (code2 == TYPE_CODE_INT || code2 == TYPE_CODE_BOOL
		|| code2 == TYPE_CODE_CHAR || code2 == TYPE_CODE_FLT
		|| code2 == TYPE_CODE_DECFLOAT || code2 == TYPE_CODE_ENUM
		|| code2 == TYPE_CODE_RANGE);

      if (code1 == TYPE_CODE_ARRAY && type->is_vector () && scalar)
	{
	  struct type *eltype;

	  /* Widening refuses a value the element type truncates, so the
	     cast to the element type comes first.  */
	  eltype = check_typedef (type->target_type ());
	  // For example, 300 cast to uchar4 first becomes the uchar 44, and widening then gives {44,
	  // 44, 44, 44}.
	  arg = value_cast (eltype, arg);

	  return value_vector_widen (arg, type);
	}
      else
	arg = value_cast (type, arg);
    }
  return arg;
}

// Registers the types in the table that lookup_opencl_vector_type searches. A vector shape left
// out here cannot be found there, which makes opencl_int_vector_type raise an error for it.
void
opencl_language::language_arch_info (struct vornarch *arch,
				     struct language_arch_info *lai) const
{
  auto add = [&] (struct type * t) -> struct type *
  {
    lai->add_primitive_type (t);
    return t;
  };

  /* Each element type, then its vectors.  */
  auto add_vectors = [&] (struct type *el)
    {
      add (el);
      for (int n : { 2, 3, 4, 8, 16 })
	{
	  struct type *v = init_vector_type (el, n);
	  // The name is the element's name followed by the count, as in "float" and 4 giving "float4".
	  // The string is local to one pass of the loop, so the type is given a copy on its own
	  // obstack.
	  std::string name = std::string (el->name ()) + std::to_string (n);
	  v->set_name (obstack_strdup (v->obstack (), name.c_str ()));
	  // Raises int3, for example, from 12 to 16 bytes while its bounds still say three elements.
	  // The lookup computes the same four-element length, so changing one without the other would
	  // hide these types from it.
	  if (n == 3)
	    v->set_length (4 * el->length ());
	  add (v);
	}
    };

  struct type *char_type = arch_integer_type (arch, 8, 0, "char");
  add_vectors (char_type);
  add_vectors (arch_integer_type (arch, 8, 1, "uchar"));
  add_vectors (arch_integer_type (arch, 16, 0, "short"));
  add_vectors (arch_integer_type (arch, 16, 1, "ushort"));
  struct type *int_type = arch_integer_type (arch, 32, 0, "int");
  add_vectors (int_type);
  add_vectors (arch_integer_type (arch, 32, 1, "uint"));
  add_vectors (arch_integer_type (arch, 64, 0, "long"));
  add_vectors (arch_integer_type (arch, 64, 1, "ulong"));
  add_vectors (arch_float_type (arch, 16, "half", floatformats_ieee_half));
  add_vectors (arch_float_type (arch, 32, "float", floatformats_ieee_single));
  add_vectors (arch_float_type (arch, 64, "double",
				floatformats_ieee_double));

  // From here on the types are plain scalars with no vectors of their own.
  add (arch_boolean_type (arch, 8, 1, "bool"));
  add (arch_integer_type (arch, 8, 1, "unsigned char"));
  add (arch_integer_type (arch, 16, 1, "unsigned short"));
  add (arch_integer_type (arch, 32, 1, "unsigned int"));
  add (arch_integer_type (arch, 64, 1, "unsigned long"));
  // The width of these four follows the architecture's pointer size rather than being fixed like
  // the types above.
  add (arch_integer_type (arch, vornarch_ptr_bit (arch), 1, "size_t"));
  add (arch_integer_type (arch, vornarch_ptr_bit (arch), 0, "ptrdiff_t"));
  add (arch_integer_type (arch, vornarch_ptr_bit (arch), 0, "intptr_t"));
  add (arch_integer_type (arch, vornarch_ptr_bit (arch), 1, "uintptr_t"));
  add (arch_type (arch, TYPE_CODE_VOID, TARGET_CHAR_BIT, "void"));

  // These reuse the char and int objects registered above. The boolean type is int, so a scalar
  // comparison yields an int of 1 or 0.
  lai->set_string_char_type (char_type);
  lai->set_bool_type (int_type, "int");
}

// A positive SHOW asks for the type to be spelled out. Setting it to zero for a named vector makes
// the C printer give "float4" rather than the array behind it; a vector without a name keeps the
// SHOW it came with.
void
opencl_language::print_type (struct type *type, const char *varstring,
			     ui_file *stream, int show, int level,
			     const type_print_options *flags) const
{
  /* The built-in vectors are primitive types: they print by name.  */
  if (show > 0)
    {
      type = check_typedef (type);
      if (type->code () == TYPE_CODE_ARRAY && type->is_vector ()
	  && type->name () != nullptr)
	show = 0;
    }

  c_print_type (type, varstring, stream, show, level, la_language, flags);
}


/* The bounds of the vector TYPE.  */

static void
opencl_vector_bounds (struct type *type, LONGEST *low, LONGEST *high)
{
  if (!get_array_bounds (type, low, high))
    error (_("Could not determine the vector bounds"));
}

/* The location of components of a vector: the element indices, in the
   order they were selected, of the vector VAL.  */

struct lval_closure
{
  // The number of values sharing this closure: create_value starts it at 1, lval_func_copy_closure
  // raises it, and lval_func_free_closure deletes the closure when it reaches 0.
  int refc;
  // Equal to the size of indices, and the limit the callbacks check against.
  int n;
  // Entry i is the vector element behind component i. Selecting zx from a float4 stores {2, 0}.
  std::vector<int> indices;
  // Held through a reference taken in create_value, so the vector outlives every component value
  // made from it.
  struct value *val;
};

/* The element size of the closure's vector.  */

static LONGEST
closure_element_size (const struct lval_closure *c)
{
  return check_typedef (value_type (c->val))->target_type ()->length ();
}

/* The components of the closure that V, a part of a component value,
   covers: the first in *FIRST, the count returned.  */

static int
closure_components (const struct value *v, const struct lval_closure *c,
		    int *first)
{
  // The offset is in bytes from the start of the component value. With 4-byte elements, a part at
  // offset 8 starts at component 2, which is a position in indices and not an element of the
  // vector.
  LONGEST elsize = closure_element_size (c);
  LONGEST offset = value_offset (v);
  // An offset inside an element has no entry in indices, so only whole elements are accepted.
  vorn_assert (offset % elsize == 0);
  *first = offset / elsize;

  struct type *type = check_typedef (value_type (v));
  // A part that is not an array is a single component, such as the result of subscripting the
  // component value.
  if (type->code () != TYPE_CODE_ARRAY)
    return 1;
  LONGEST low, high;
  opencl_vector_bounds (type, &low, &high);
  return high - low + 1;
}

// Fills V by gathering elements from the vector. For indices {2, 0}, the first slot of V gets
// element 2 and the second gets element 0; when V is only a part, the walk starts at its first
// component.
static void
lval_func_read (struct value *v)
{
  struct lval_closure *c = (struct lval_closure *) value_computed_closure (v);
  LONGEST elsize = closure_element_size (c);
  int first;
  int count = closure_components (v, c, &first);
  int n = first + count;

  // Keeps the copy below from indexing past the end of indices.
  vorn_assert (n <= c->n);

  for (int i = 0; i < count; i++)
    memcpy (value_contents_raw (v).data () + i * elsize,
	    value_contents (c->val).data () + c->indices[first + i] * elsize,
	    elsize);
}

// Scatters FROMVAL over the vector, the reverse of lval_func_read. Writing {7, 9} through indices
// {2, 0} stores 7 in element 2 and 9 in element 0 and leaves the other elements alone. Since
// create_value makes no closure for repeated indices, no element is written twice.
static void
lval_func_write (struct value *v, struct value *fromval)
{
  // The loop creates two temporary values per component; the mark lets them go on return.
  scoped_value_mark mark;
  struct lval_closure *c = (struct lval_closure *) value_computed_closure (v);
  struct type *eltype
    = check_typedef (value_type (c->val))->target_type ();
  LONGEST elsize = eltype->length ();
  int first;
  int n = closure_components (v, c, &first);

  /* Each component goes back to its element, so that the vector's own
     location is written.  */
  n = std::min (n, c->n - first);
  for (int i = 0; i < n; i++)
    {
      // The bytes are wrapped in a value of the element type because value_assign works on values.
      // They are taken from the start of FROMVAL, while the target index is shifted by first.
      struct value *from_elm = allocate_value (eltype);
      memcpy (value_contents_writeable (from_elm).data (),
	      value_contents (fromval).data () + i * elsize, elsize);
      struct value *to_elm = value_subscript (c->val,
					      c->indices[first + i]);
      value_assign (to_elm, from_elm);
    }
}

// Answers true only if every component touched by the range is a synthetic pointer in the
// underlying vector; one that is not settles the answer as false.
static int
lval_func_check_synthetic_pointer (const struct value *v, LONGEST offset,
				   int length)
{
  struct lval_closure *c = (struct lval_closure *) value_computed_closure (v);
  // OFFSET and LENGTH are in bits here, hence the factor of 8. With 4-byte elements, offset 32 and
  // length 64 give start 1 and end 95 / 32 = 2; the -1 keeps a range ending on a boundary out of
  // the next component.
  LONGEST elsize = closure_element_size (c) * 8;
  LONGEST start = offset / elsize;
  LONGEST end = (offset + length - 1) / elsize;

  // A range that runs past the last component is refused before indices is read.
  if (end >= c->n)
    return false;

  for (LONGEST i = start; i <= end; i++)
    {
      LONGEST comp_offset = (i == start) ? offset % elsize : 0;
      if (!value_bits_synthetic_pointer (c->val,
					 c->indices[i] * elsize + comp_offset,
					 elsize))
	return false;
    }
  return true;
}

// Copies of a component value share one closure. That works because its indices and vector are not
// changed after create_value sets them.
static void *
lval_func_copy_closure (const struct value *v)
{
  struct lval_closure *c = (struct lval_closure *) value_computed_closure (v);
  ++c->refc;
  return c;
}

static void
lval_func_free_closure (struct value *v)
{
  struct lval_closure *c = (struct lval_closure *) value_computed_closure (v);
  if (--c->refc == 0)
    {
      // The vector's reference has to be dropped before the closure that holds the pointer is
      // deleted.
      value_decref (c->val);
      delete c;
    }
}

// The entries are positional, so each has to stay in its slot.
static const struct lval_funcs opencl_value_funcs =
  {
    lval_func_read,
    lval_func_write,
    nullptr,			/* is_optimized_out */
    nullptr,			/* indirect */
    nullptr,			/* coerce_ref */
    lval_func_check_synthetic_pointer,
    nullptr,			/* mem_addr_ranges */
    lval_func_copy_closure,
    lval_func_free_closure
  };

/* The components INDICES of the vector VAL, as one value.  */

static struct value *
create_value (struct vornarch *vornarch, struct value *val,
	      enum noside noside, const std::vector<int> &indices)
{
  struct type *type = check_typedef (value_type (val));
  struct type *elm_type = type->target_type ();
  int n = indices.size ();

  // A single component has the element type and needs no closure: value_subscript picks the
  // element straight from the vector.
  if (n == 1)
    {
      if (noside == EVAL_AVOID_SIDE_EFFECTS)
	return value_zero (elm_type, not_lval);
      return value_subscript (val, indices[0]);
    }

  struct type *dst_type
    = lookup_opencl_vector_type (vornarch, elm_type->code (),
				 elm_type->length (),
				 elm_type->is_unsigned (), n);
  // Without a registered vector of this element type, one is built on the spot, so the selection
  // still works.
  if (dst_type == nullptr)
    dst_type = init_vector_type (elm_type, n);
  make_cv_type (type->is_const (), type->is_volatile (), dst_type, nullptr);

  // Only the type matters in this mode, so the vector's contents are not read.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return allocate_value (dst_type);

  // Compares every pair of indices, at most 16 of them. A repeated element, as in xx, would make
  // an assignment ambiguous, with two values for one place.
  bool repeated = false;
  for (int i = 0; i < n && !repeated; i++)
    for (int j = i + 1; j < n; j++)
      if (indices[i] == indices[j])
	{
	  repeated = true;
	  break;
	}

  if (VALUE_LVAL (val) != not_lval && !repeated)
    {
      // The new closure starts with one reference, owned by the value returned here, and takes its
      // own reference on the vector.
      struct lval_closure *c = new lval_closure;
      c->refc = 1;
      c->n = n;
      c->indices = indices;
      value_incref (val);
      c->val = val;
      return allocate_computed_value (dst_type, &opencl_value_funcs, c);
    }

  /* A selection that names an element twice is only read.  */
  struct value *ret = allocate_value (dst_type);
  LONGEST elsize = elm_type->length ();
  for (int i = 0; i < n; i++)
    memcpy (value_contents_writeable (ret).data () + i * elsize,
	    value_contents (val).data () + indices[i] * elsize, elsize);
  return ret;
}

/* The components named COMPS of the vector VAL.  */

static struct value *
opencl_component_ref (struct expression *exp, struct value *val,
		      const char *comps, enum noside noside)
{
  // Turns the text after the dot into element indices, checks them against the vector's size, and
  // leaves building the result to create_value.
  LONGEST lowb, highb;
  opencl_vector_bounds (check_typedef (value_type (val)), &lowb, &highb);
  int src_len = highb - lowb + 1;

  if (src_len != 2 && src_len != 3 && src_len != 4 && src_len != 8
      && src_len != 16)
    error (_("Invalid OpenCL vector size"));

  std::vector<int> indices;
  /* A vector of three has the halves of one of four.  */
  int half = src_len == 3 ? 2 : src_len / 2;

  // On an eight-element vector, lo gives 0 to 3, hi gives 4 to 7, even gives 0, 2, 4, 6 and odd
  // gives 1, 3, 5, 7. On a two-element vector each gives one index, so the result is a scalar.
  if (strcmp (comps, "lo") == 0)
    for (int i = 0; i < half; i++)
      indices.push_back (i);
  else if (strcmp (comps, "hi") == 0)
    for (int i = 0; i < half; i++)
      indices.push_back (half + i);
  else if (strcmp (comps, "even") == 0)
    for (int i = 0; i < half; i++)
      indices.push_back (2 * i);
  else if (strcmp (comps, "odd") == 0)
    for (int i = 0; i < half; i++)
      indices.push_back (2 * i + 1);
  else if (comps[0] == 's' || comps[0] == 'S')
    {
      /* Numeric components: one hexadecimal digit each.  */
      for (const char *p = comps + 1; *p != '\0'; p++)
	{
	  int index;
	  if (*p >= '0' && *p <= '9')
	    index = *p - '0';
	  else if (*p >= 'a' && *p <= 'f')
	    index = *p - 'a' + 10;
	  else if (*p >= 'A' && *p <= 'F')
	    index = *p - 'A' + 10;
	  else
	    index = src_len;
	  // A character that is no hex digit was given src_len as its index, so this one test catches
	  // both bad digits and elements out of range: s4 fails on a four-element vector. The size
	  // test stops a seventeenth component.
	  if (index >= src_len || indices.size () >= 16)
	    error (_("Invalid OpenCL vector component accessor %s"), comps);
	  indices.push_back (index);
	}
    }
  else
    {
      for (const char *p = comps; *p != '\0'; p++)
	{
	  int index;
	  switch (*p)
	    {
	    case 'x':
	      index = 0;
	      break;
	    case 'y':
	      index = 1;
	      break;
	    case 'z':
	      // On a two-element vector z becomes 2, which equals src_len and is rejected below; w is
	      // handled the same way for fewer than four elements.
	      index = src_len > 2 ? 2 : src_len;
	      break;
	    case 'w':
	      index = src_len > 3 ? 3 : src_len;
	      break;
	    default:
	      index = src_len;
	      break;
	    }
	  if (index >= src_len || indices.size () >= 16)
	    error (_("Invalid OpenCL vector component accessor %s"), comps);
	  indices.push_back (index);
	}
    }

  // The count must be one a vector can have, or one for a scalar. A bare "s" gives no index and
  // "xyzwx" gives five, so both end here.
  int n = indices.size ();
  if (n != 1 && n != 2 && n != 3 && n != 4 && n != 8 && n != 16)
    error (_("Invalid OpenCL vector component accessor %s"), comps);

  return create_value (exp->vornarch, val, noside, indices);
}

/* Whether the resolved TYPE is an OpenCL vector.  */

static bool
opencl_vector_p (struct type *type)
{
  type = check_typedef (type);
  return type->code () == TYPE_CODE_ARRAY && type->is_vector ();
}

/* The vector of N signed integers of ELSIZE bytes of ARCH, or an
   error for an element size no integer has.  */

static struct type *
opencl_int_vector_type (struct vornarch *arch, LONGEST elsize, int n)
{
  // Comparison results are signed integers as wide as the operands' elements: comparing two
  // double4 values looks up an 8-byte element and finds long4.
  struct type *type = lookup_opencl_vector_type (arch, TYPE_CODE_INT,
						 elsize, 0, n);
  if (type == nullptr)
    error (_("Cannot perform operation on vectors with different types"));
  return type;
}

/* LEFT OP RIGHT on scalars: 1 or 0.  */

static int
scalar_relop (struct value *val1, struct value *val2, enum exp_opcode op)
{
  switch (op)
    {
    case BINOP_EQUAL:
      return value_equal (val1, val2);
    case BINOP_NOTEQUAL:
      return !value_equal (val1, val2);
    case BINOP_LESS:
      return value_less (val1, val2);
    // Greater-than is less-than with the operands swapped, and the two inclusive relations add an
    // equality test, so value_less and value_equal are enough for all six.
    case BINOP_GTR:
      return value_less (val2, val1);
    case BINOP_GEQ:
      return value_less (val2, val1) || value_equal (val1, val2);
    case BINOP_LEQ:
      return value_less (val1, val2) || value_equal (val1, val2);
    // Both operands have already been evaluated by this point; skipping the right one is the work
    // of opencl_logical_binop_operation.
    case BINOP_LOGICAL_AND:
      return !value_logical_not (val1) && !value_logical_not (val2);
    case BINOP_LOGICAL_OR:
      return !value_logical_not (val1) || !value_logical_not (val2);
    default:
      error (_("Attempt to perform an unsupported operation"));
    }
}

/* Whether the resolved element types of the vectors T1 and T2 agree and
   their bounds are equal.  */

static bool
opencl_same_vectors (struct type *t1, struct type *t2)
{
  // Element types are compared by kind, size and signedness rather than by identity, so a typedef
  // of float matches float, while int and uint do not match.
  struct type *e1 = check_typedef (t1->target_type ());
  struct type *e2 = check_typedef (t2->target_type ());
  LONGEST low1, high1, low2, high2;
  opencl_vector_bounds (t1, &low1, &high1);
  opencl_vector_bounds (t2, &low2, &high2);
  return (e1->code () == e2->code () && e1->length () == e2->length ()
	  && e1->is_unsigned () == e2->is_unsigned ()
	  && low1 == low2 && high1 == high2);
}

// Applies OP to each pair of elements. Both operands have to be vectors of the same shape already,
// which is why opencl_relop widens a scalar first.
static struct value *
vector_relop (struct expression *exp, struct value *val1,
	      struct value *val2, enum exp_opcode op)
{
  struct type *type1 = check_typedef (value_type (val1));
  struct type *type2 = check_typedef (value_type (val2));

  if (!opencl_vector_p (type1) || !opencl_vector_p (type2))
    error (_("Vector operations are not supported on scalar types"));

  LONGEST lowb1, highb1, lowb2, highb2;
  if (!get_array_bounds (type1, &lowb1, &highb1)
      || !get_array_bounds (type2, &lowb2, &highb2))
    error (_("Could not determine the vector bounds"));

  if (!opencl_same_vectors (type1, type2))
    error (_("Cannot perform operation on vectors with different types"));

  struct type *eltype1 = check_typedef (type1->target_type ());
  int n = highb1 - lowb1 + 1;
  struct type *rettype = opencl_int_vector_type (exp->vornarch,
						 eltype1->length (), n);
  struct value *ret = allocate_value (rettype);

  for (int i = 0; i < n; i++)
    {
      /* True is all bits set.  */
      int tmp = scalar_relop (value_subscript (val1, i),
			      value_subscript (val2, i), op) ? -1 : 0;
      // Filling every byte with -1 sets all bits whatever the element size, so a true element
      // reads as -1 in the signed result type.
      memset (value_contents_writeable (ret).data () + i * eltype1->length (),
	      tmp, eltype1->length ());
    }
  return ret;
}

// Handles the comparisons and also the logical AND and OR of vectors. Comparing {1, 2, 3, 4} > 2
// widens the 2 to {2, 2, 2, 2} and yields {0, 0, -1, -1}.
struct value *
opencl_relop (struct type *expect_type, struct expression *exp,
	      enum noside noside, enum exp_opcode op, struct value *arg1,
	      struct value *arg2)
{
  struct type *type1 = check_typedef (value_type (arg1));
  struct type *type2 = check_typedef (value_type (arg2));
  bool t1_is_vec = opencl_vector_p (type1);
  bool t2_is_vec = opencl_vector_p (type2);

  // Two scalars give 1 or 0 in the language's boolean type, unlike the -1 or 0 of vector elements.
  if (!t1_is_vec && !t2_is_vec)
    {
      int tmp = scalar_relop (arg1, arg2, op);
      struct type *type = language_bool_type (exp->language_defn,
					      exp->vornarch);
      return value_from_longest (type, tmp);
    }
  if (t1_is_vec && t2_is_vec)
    return vector_relop (exp, arg1, arg2, op);

  /* A scalar against a vector is compared with each element.  */
  struct type *t = t1_is_vec ? type2 : type1;
  // Checked before the cast so that a struct or pointer operand gets this message.
  if (t->code () != TYPE_CODE_FLT && !is_integral_type (t))
    error (_("Argument to operation not a number or boolean."));
  // The scalar takes the vector's type whichever side it is on, and the operands keep their order,
  // which matters for less-than and greater-than.
  if (t1_is_vec)
    arg2 = opencl_value_cast (type1, arg2);
  else
    arg1 = opencl_value_cast (type2, arg1);
  return vector_relop (exp, arg1, arg2, op);
}

// A scalar gives 1 or 0. A vector gives a signed integer vector of the same count and element
// size, so negating the float4 {0, 1, 0, 2} yields the int4 {-1, 0, -1, 0}.
struct value *
opencl_logical_not (struct type *expect_type, struct expression *exp,
		    enum noside noside, enum exp_opcode op, struct value *arg)
{
  struct type *type = check_typedef (value_type (arg));

  if (!opencl_vector_p (type))
    return value_from_longest (language_bool_type (exp->language_defn,
						   exp->vornarch),
			       value_logical_not (arg));

  LONGEST lowb, highb;
  opencl_vector_bounds (type, &lowb, &highb);
  struct type *eltype = check_typedef (type->target_type ());
  int n = highb - lowb + 1;
  struct type *rettype = opencl_int_vector_type (exp->vornarch,
						 eltype->length (), n);
  struct value *ret = allocate_value (rettype);

  for (int i = 0; i < n; i++)
    {
      /* True is all bits set.  */
      int tmp = value_logical_not (value_subscript (arg, i)) ? -1 : 0;
      memset (value_contents_writeable (ret).data () + i * eltype->length (),
	      tmp, eltype->length ());
    }
  return ret;
}

struct value *
eval_opencl_assign (struct type *expect_type, struct expression *exp,
		    enum noside noside, enum exp_opcode op,
		    struct value *arg1, struct value *arg2)
{
  // Returns the target untouched, which is enough to give the type of the assignment.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return arg1;

  /* A convenience variable takes the value as it is.  */
  if (deprecated_value_modifiable (arg1)
      && VALUE_LVAL (arg1) != lval_internalvar)
    arg2 = opencl_value_cast (value_type (arg1), arg2);

  // When ARG1 is a component value built by create_value, its write callback is lval_func_write,
  // which passes the elements on to the vector.
  return value_assign (arg1, arg2);
}

namespace expr
{

value *
opencl_structop_operation::evaluate (struct type *expect_type,
				     struct expression *exp,
				     enum noside noside)
{
  value *arg1 = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  struct type *type1 = check_typedef (value_type (arg1));

  // On a vector the name after the dot is a component selection; on anything else it is looked up
  // as a struct member.
  if (opencl_vector_p (type1))
    return opencl_component_ref (exp, arg1, std::get<1> (m_storage).c_str (),
				 noside);

  struct value *v = value_struct_elt (&arg1, {},
				      std::get<1> (m_storage).c_str (),
				      nullptr, "structure");
  // Replaces the member by a zero of the same type and lvalue kind, so no real contents are
  // needed.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    v = value_zero (value_type (v), VALUE_LVAL (v));
  return v;
}

value *
opencl_logical_binop_operation::evaluate (struct type *expect_type,
					  struct expression *exp,
					  enum noside noside)
{
  enum exp_opcode op = std::get<0> (m_storage);
  value *arg1 = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);

  /* The right operand's type, without its side effects, tells whether
     the operator works element-wise.  */
  value *arg2 = std::get<2> (m_storage)->evaluate (nullptr, exp,
						   EVAL_AVOID_SIDE_EFFECTS);
  // These types choose between the two paths. One vector operand is enough for the element-wise
  // path, since opencl_relop widens the other.
  struct type *type1 = check_typedef (value_type (arg1));
  struct type *type2 = check_typedef (value_type (arg2));

  if (opencl_vector_p (type1) || opencl_vector_p (type2))
    {
      // The first evaluation of the right operand gave only its type; this one gives its value.
      // Element-wise operators have no short circuit, so it runs whatever the left operand holds.
      arg2 = std::get<2> (m_storage)->evaluate (nullptr, exp, noside);
      return opencl_relop (nullptr, exp, noside, op, arg1, arg2);
    }

  /* The right operand is evaluated only when the left does not decide.  */
  bool left_true = !value_logical_not (arg1);
  bool result;
  // A false left operand settles AND and a true one settles OR; in both cases the result equals
  // the left operand's truth.
  if (op == BINOP_LOGICAL_AND ? !left_true : left_true)
    result = left_true;
  else
    {
      arg2 = std::get<2> (m_storage)->evaluate (nullptr, exp, noside);
      result = !value_logical_not (arg2);
    }

  struct type *type = language_bool_type (exp->language_defn, exp->vornarch);
  return value_from_longest (type, result);
}

// A scalar condition picks one branch and evaluates only that one. A vector condition evaluates
// both and picks per element: {-1, 0, -1, 0} ? {1, 2, 3, 4} : {5, 6, 7, 8} gives {1, 6, 3, 8}.
value *
opencl_ternop_cond_operation::evaluate (struct type *expect_type,
					struct expression *exp,
					enum noside noside)
{
  value *arg1 = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  struct type *type1 = check_typedef (value_type (arg1));

  if (!opencl_vector_p (type1))
    {
      if (value_logical_not (arg1))
	return std::get<2> (m_storage)->evaluate (nullptr, exp, noside);
      return std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
    }

  value *arg2 = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
  value *arg3 = std::get<2> (m_storage)->evaluate (nullptr, exp, noside);

  /* A scalar branch is widened to the vector branch's type.  */
  if (opencl_vector_p (value_type (arg3))
      && !opencl_vector_p (value_type (arg2)))
    arg2 = opencl_value_cast (value_type (arg3), arg2);
  else
    arg3 = opencl_value_cast (value_type (arg2), arg3);

  // Read again after the casts, which may have changed either type. If both branches were scalars
  // neither was widened, and the array test below raises the error.
  struct type *type2 = check_typedef (value_type (arg2));
  struct type *type3 = check_typedef (value_type (arg3));
  LONGEST lowb1, highb1, lowb2, highb2, lowb3, highb3;
  if (type2->code () != TYPE_CODE_ARRAY || type3->code () != TYPE_CODE_ARRAY
      || !get_array_bounds (type1, &lowb1, &highb1)
      || !get_array_bounds (type2, &lowb2, &highb2)
      || !get_array_bounds (type3, &lowb3, &highb3))
    error (_("Could not determine the vector bounds"));

  if (!opencl_same_vectors (type2, type3))
    error (_("Cannot perform operation on vectors with different types"));

  // The condition needs only the same bounds as the branches; its element type may differ, as with
  // an int4 choosing between float4 values.
  if (lowb1 != lowb2 || highb1 != highb2)
    error (_("Cannot perform conditional operation on vectors with "
	     "different sizes"));

  struct value *ret = allocate_value (value_type (arg2));
  LONGEST elsize = check_typedef (type2->target_type ())->length ();
  for (int i = 0; i <= highb1 - lowb1; i++)
    {
      // A nonzero element of the condition takes from the second operand, a zero one from the
      // third.
      struct value *from = value_logical_not (value_subscript (arg1, i))
			   ? arg3 : arg2;
      memcpy (value_contents_writeable (ret).data () + i * elsize,
	      value_contents_all (from).data () + i * elsize, elsize);
    }
  return ret;
}

} /* namespace expr */

// The one object of the class defined here. Its constructor passes language_opencl to
// language_defn, the same identifier lookup_opencl_vector_type gives to language_def.
static opencl_language opencl_language_defn;
