// Values: the record, its lifetime on the chain of live values, its
// contents with their unavailable and optimized-out bits, lazy fetching,
// the value history, internal variables and functions, components, and
// the packing of scalars into target bytes.

#include "vorn/defs.h"
#include "vorn/value.h"

#include <algorithm>
#include <climits>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/dcache.h"
#include "vorn/completer.h"
#include "vorn/cp-abi.h"
#include "vorn/expop.h"
#include "vorn/block.h"
#include "vorn/extension.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/infcall.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/regcache.h"
#include "vorn/symtab.h"
#include "vorn/target-float.h"
#include "vorn/target.h"
#include "vorn/tracepoint.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/varobj.h"
#include "vorn/gmp-utils.h"
#include "vorn/vornarch.h"
#include "vorn/top.h"
#include "vornsupport/print-utils.h"

/* The value record.  */

struct value
{
  explicit value (struct type *type_)
    : modifiable (1), lazy (1), initialized (1), stack (0), is_zero (0),
      type (type_), enclosing_type (type_)
  {
    location.address = 0;
  }

  ~value ();

  DISABLE_COPY_AND_ASSIGN (value);

  enum lval_type lval = not_lval;
  unsigned int modifiable : 1;
  unsigned int lazy : 1;
  unsigned int initialized : 1;
  unsigned int stack : 1;
  unsigned int is_zero : 1;

  union
  {
    CORE_ADDR address;
    int regnum;
    struct internalvar *internalvar;
    xmethod_worker *xm_worker;
    struct
    {
      const struct lval_funcs *funcs;
      void *closure;
    } computed;
  } location;

  eval_context context;
  LONGEST offset = 0;
  LONGEST bitsize = 0;
  LONGEST bitpos = 0;
  int reference_count = 1;
  value_ref_ptr parent;
  struct type *type;
  struct type *enclosing_type;
  LONGEST embedded_offset = 0;
  LONGEST pointed_to_offset = 0;

  /* enclosing_type's length of bytes, allocated on first need.  */
  std::unique_ptr<vorn_byte[]> contents;

  std::vector<range> unavailable;
  std::vector<range> optimized_out;
};

value::~value ()
{
  if (lval == lval_computed)
    {
      const struct lval_funcs *funcs = location.computed.funcs;
      if (funcs->free_closure != nullptr)
	funcs->free_closure (this);
    }
  else if (lval == lval_xcallable)
    delete location.xm_worker;
}

/* Every value created and not yet released, oldest first.  The chain holds
   one reference to each.  */
static std::vector<value_ref_ptr> all_values;

/* The "max-value-size" setting; -1 is unlimited.  */
static int max_value_size = 65536;

/* The least size "max-value-size" accepts.  */
#define MIN_VALUE_FOR_MAX_VALUE_SIZE 16

frame_info_ptr
eval_context::frame () const
{
  if (!frame_id_p (next_frame_id))
    return nullptr;
  frame_info_ptr next_frame = frame_find_by_id (next_frame_id);
  if (next_frame == nullptr)
    internal_error (_("frame id without a valid frame"));
  return get_prev_frame_always (next_frame);
}

/* Size limit.  */

void
check_type_length_before_alloc (const struct type *type)
{
  ULONGEST length = type->length ();

  if (max_value_size > -1 && length > (ULONGEST) max_value_size)
    {
      if (type->name () != nullptr)
	error (_("value of type `%s' requires %s bytes, which is more "
		 "than max-value-size"), type->name (), pulongest (length));
      else
	error (_("value requires %s bytes, which is more than "
		 "max-value-size"), pulongest (length));
    }
}

static void
allocate_value_contents (struct value *val)
{
  if (val->contents == nullptr)
    {
      check_type_length_before_alloc (val->enclosing_type);
      val->contents.reset (new vorn_byte[val->enclosing_type->length ()]());
    }
}

/* Creation.  */

struct value *
allocate_value_lazy (struct type *type)
{
  /* The length of a typedef is filled in by resolving it.  */
  check_typedef (type);

  struct value *val = new struct value (type);
  all_values.emplace_back (val);
  return val;
}

struct value *
allocate_value (struct type *type)
{
  struct value *val = allocate_value_lazy (type);
  allocate_value_contents (val);
  val->lazy = 0;
  return val;
}

struct value *
allocate_computed_value (struct type *type, const struct lval_funcs *funcs,
			 void *closure)
{
  struct value *v = allocate_value_lazy (type);

  v->lval = lval_computed;
  v->location.computed.funcs = funcs;
  v->location.computed.closure = closure;
  return v;
}

struct value *
allocate_optimized_out_value (struct type *type)
{
  struct value *retval = allocate_value_lazy (type);

  mark_value_bytes_optimized_out (retval, 0, type->length ());
  set_value_lazy (retval, 0);
  return retval;
}

struct value *
value_zero (struct type *type, enum lval_type lv)
{
  struct value *val = allocate_value_lazy (type);

  val->lval = lv == lval_computed ? not_lval : lv;
  val->is_zero = 1;
  return val;
}

struct value *
value_from_xmethod (xmethod_worker *worker)
{
  struct value *v = allocate_value (builtin_type (target_vornarch ())
				    ->xmethod);
  v->lval = lval_xcallable;
  v->location.xm_worker = worker;
  v->modifiable = 0;
  return v;
}

struct value *
value_from_contents (struct type *type, const vorn_byte *contents)
{
  struct value *result = allocate_value (type);
  memcpy (value_contents_raw (result).data (), contents, type->length ());
  return result;
}

struct value *
value_from_contents_and_address_unresolved (struct type *type,
					    const vorn_byte *valaddr,
					    CORE_ADDR address)
{
  struct value *v;

  if (valaddr == nullptr)
    v = allocate_value_lazy (type);
  else
    v = value_from_contents (type, valaddr);
  VALUE_LVAL (v) = lval_memory;
  set_value_address (v, address);
  return v;
}

struct value *
value_from_contents_and_address (struct type *type, const vorn_byte *valaddr,
				 CORE_ADDR address)
{
  vorn::array_view<const vorn_byte> view;
  if (valaddr != nullptr)
    view = vorn::make_array_view (valaddr, type->length ());
  struct type *resolved_type = resolve_dynamic_type (type, view, address);
  struct type *resolved_type_no_typedef = check_typedef (resolved_type);
  struct value *v;

  if (valaddr == nullptr)
    v = allocate_value_lazy (resolved_type);
  else
    v = value_from_contents (resolved_type, valaddr);
  const dynamic_prop *data_location
    = resolved_type_no_typedef->dyn_prop (DYN_PROP_DATA_LOCATION);
  if (data_location != nullptr && data_location->kind () == PROP_CONST)
    address = data_location->const_val ();
  VALUE_LVAL (v) = lval_memory;
  set_value_address (v, address);
  return v;
}

struct value *
value_copy (const struct value *arg)
{
  struct type *encl_type = value_enclosing_type (arg);
  struct value *val;

  if (value_lazy (arg))
    val = allocate_value_lazy (encl_type);
  else
    val = allocate_value (encl_type);
  val->type = arg->type;
  val->lval = arg->lval;
  val->location = arg->location;
  val->offset = arg->offset;
  val->bitpos = arg->bitpos;
  val->bitsize = arg->bitsize;
  val->lazy = arg->lazy;
  val->modifiable = arg->modifiable;
  val->stack = arg->stack;
  val->is_zero = arg->is_zero;
  val->initialized = arg->initialized;
  val->embedded_offset = value_embedded_offset (arg);
  val->pointed_to_offset = arg->pointed_to_offset;
  val->unavailable = arg->unavailable;
  val->optimized_out = arg->optimized_out;

  if (!value_lazy (val)
      && !value_entirely_optimized_out (const_cast<struct value *> (arg)))
    {
      vorn_assert (arg->contents != nullptr);
      ULONGEST length = value_enclosing_type (arg)->length ();
      memcpy (val->contents.get (), arg->contents.get (), length);
    }

  val->parent = arg->parent;
  val->context = arg->context;
  if (VALUE_LVAL (val) == lval_computed)
    {
      const struct lval_funcs *funcs = val->location.computed.funcs;
      if (funcs->copy_closure != nullptr)
	val->location.computed.closure = funcs->copy_closure (val);
    }
  else if (VALUE_LVAL (val) == lval_xcallable)
    {
      /* The worker belongs to one value; the copy has no location.  */
      val->lval = not_lval;
      val->location.address = 0;
    }
  return val;
}

struct value *
make_cv_value (int cnst, int voltl, struct value *v)
{
  struct type *val_type = value_type (v);
  struct type *enclosing_type = value_enclosing_type (v);
  struct value *cv_val = value_copy (v);

  deprecated_set_value_type (cv_val,
			     make_cv_type (cnst, voltl, val_type, nullptr));
  set_value_enclosing_type (cv_val,
			    make_cv_type (cnst, voltl, enclosing_type,
					  nullptr));
  return cv_val;
}

struct value *
value_non_lval (struct value *arg)
{
  if (VALUE_LVAL (arg) != not_lval)
    {
      struct type *enc_type = value_enclosing_type (arg);
      struct value *val = allocate_value (enc_type);

      vorn::array_view<const vorn_byte> src = value_contents_all (arg);
      memcpy (value_contents_all_raw (val).data (), src.data (), src.size ());
      val->type = arg->type;
      set_value_embedded_offset (val, value_embedded_offset (arg));
      set_value_pointed_to_offset (val, value_pointed_to_offset (arg));
      return val;
    }
  return arg;
}

void
value_force_lval (struct value *v, CORE_ADDR addr)
{
  vorn_assert (VALUE_LVAL (v) == not_lval);

  write_memory (addr, value_contents_raw (v).data (),
		value_type (v)->length ());
  v->lval = lval_memory;
  v->location.address = addr;
}

/* Accessors.  */

struct type *
value_type (const struct value *value)
{
  return value->type;
}

void
deprecated_set_value_type (struct value *value, struct type *type)
{
  value->type = type;
}

struct type *
value_enclosing_type (const struct value *value)
{
  return value->enclosing_type;
}

void
set_value_enclosing_type (struct value *val, struct type *new_encl_type)
{
  if (new_encl_type->length () > value_enclosing_type (val)->length ())
    {
      check_type_length_before_alloc (new_encl_type);
      if (val->contents != nullptr)
	{
	  ULONGEST old_length = val->enclosing_type->length ();
	  std::unique_ptr<vorn_byte[]> grown
	    (new vorn_byte[new_encl_type->length ()]());
	  memcpy (grown.get (), val->contents.get (), old_length);
	  val->contents = std::move (grown);
	}
    }
  val->enclosing_type = new_encl_type;
}

/* The plain field accessors, one getter and setter pair per row.  */
#define VALUE_FIELD_ACCESSORS(TYPE, FIELD)				\
  TYPE									\
  value_##FIELD (const struct value *value)				\
  {									\
    return value->FIELD;						\
  }									\
									\
  void									\
  set_value_##FIELD (struct value *value, TYPE val)			\
  {									\
    value->FIELD = val;							\
  }

VALUE_FIELD_ACCESSORS (LONGEST, offset)
VALUE_FIELD_ACCESSORS (LONGEST, bitpos)
VALUE_FIELD_ACCESSORS (LONGEST, bitsize)
VALUE_FIELD_ACCESSORS (int, lazy)
VALUE_FIELD_ACCESSORS (int, stack)
VALUE_FIELD_ACCESSORS (int, initialized)
VALUE_FIELD_ACCESSORS (LONGEST, embedded_offset)
VALUE_FIELD_ACCESSORS (LONGEST, pointed_to_offset)

#undef VALUE_FIELD_ACCESSORS

struct value *
value_parent (const struct value *value)
{
  return value->parent.get ();
}

void
set_value_parent (struct value *value, struct value *parent)
{
  /* The new reference is taken before the old one is dropped, so PARENT
     survives even when it is only held by VALUE.  */
  value_ref_ptr new_parent = value_ref_ptr::new_reference (parent);
  value->parent = std::move (new_parent);
}

int
deprecated_value_modifiable (const struct value *value)
{
  return value->modifiable;
}

void
set_value_not_modifiable (struct value *value)
{
  value->modifiable = 0;
}

enum lval_type
value_lval_const (const struct value *value)
{
  return value->lval;
}

enum lval_type *
deprecated_value_lval_hack (struct value *value)
{
  return &value->lval;
}

int *
deprecated_value_regnum_hack (struct value *value)
{
  vorn_assert (value->lval == lval_register);
  return &value->location.regnum;
}

internalvar **
deprecated_value_internalvar_hack (struct value *value)
{
  return &value->location.internalvar;
}

const struct lval_funcs *
value_computed_funcs (const struct value *v)
{
  vorn_assert (value_lval_const (v) == lval_computed);
  return v->location.computed.funcs;
}

void *
value_computed_closure (const struct value *v)
{
  vorn_assert (v->lval == lval_computed);
  return v->location.computed.closure;
}

eval_context &
value_context (struct value *value)
{
  return value->context;
}

struct vornarch *
get_value_arch (const struct value *value)
{
  return value_type (value)->arch ();
}

CORE_ADDR
value_address (const struct value *value)
{
  if (value->lval != lval_memory)
    return 0;
  if (value->parent != nullptr)
    return value_address (value->parent.get ()) + value->offset;
  const dynamic_prop *data_location
    = value->type->dyn_prop (DYN_PROP_DATA_LOCATION);
  if (data_location == nullptr)
    return value->location.address + value->offset;

  vorn_assert (data_location->kind () == PROP_CONST);
  return data_location->const_val ();
}

CORE_ADDR
value_raw_address (const struct value *value)
{
  if (value->lval != lval_memory)
    return 0;
  return value->location.address;
}

void
set_value_address (struct value *value, CORE_ADDR addr)
{
  vorn_assert (value->lval == lval_memory);
  value->location.address = addr;
}

int
value_bits_synthetic_pointer (const struct value *value, LONGEST offset,
			      LONGEST length)
{
  if (value->lval != lval_computed
      || value->location.computed.funcs->check_synthetic_pointer == nullptr)
    return 0;
  return value->location.computed.funcs->check_synthetic_pointer (value,
								   offset,
								   length);
}

/* Ranges.  */

/* Whether [OFFSET1, OFFSET1 + LEN1) and [OFFSET2, OFFSET2 + LEN2)
   overlap.  */

static bool
ranges_overlap (LONGEST offset1, LONGEST len1, LONGEST offset2, LONGEST len2)
{
  ULONGEST l = std::max (offset1, offset2);
  ULONGEST h = std::min (offset1 + len1, offset2 + len2);
  return l < h;
}

/* Whether any range of the sorted list RANGES overlaps [OFFSET, OFFSET +
   LENGTH).  */

static bool
ranges_contain (const std::vector<range> &ranges, LONGEST offset,
		LONGEST length)
{
  if (length == 0)
    return false;

  range what = { offset, length };
  auto i = std::lower_bound (ranges.begin (), ranges.end (), what);

  if (i > ranges.begin ())
    {
      const range &bef = *(i - 1);
      if (ranges_overlap (bef.offset, bef.length, offset, length))
	return true;
    }
  if (i < ranges.end ())
    {
      const range &r = *i;
      if (ranges_overlap (r.offset, r.length, offset, length))
	return true;
    }
  return false;
}

/* Insert [OFFSET, OFFSET + LENGTH) into VECTORP, keeping it sorted with no
   two ranges overlapping or touching.  */

static void
insert_into_bit_range_vector (std::vector<range> *vectorp, LONGEST offset,
			      LONGEST length)
{
  if (length <= 0)
    return;

  range newr = { offset, length };
  auto i = std::lower_bound (vectorp->begin (), vectorp->end (), newr);

  if (i > vectorp->begin ())
    {
      range &bef = *(i - 1);
      if (ranges_overlap (bef.offset, bef.length, offset, length))
	{
	  ULONGEST l = std::min (bef.offset, offset);
	  ULONGEST h = std::max (bef.offset + bef.length, offset + length);
	  bef.offset = l;
	  bef.length = h - l;
	  i--;
	}
      else if (offset == bef.offset + bef.length)
	{
	  bef.length += length;
	  i--;
	}
      else
	i = vectorp->insert (i, newr);
    }
  else
    i = vectorp->insert (i, newr);

  /* Absorb every following range that starts at or before the end of the
     one just widened or inserted.  */
  auto next = i + 1;
  auto last = next;
  while (last != vectorp->end () && last->offset <= i->offset + i->length)
    {
      LONGEST end = std::max (i->offset + i->length,
			      last->offset + last->length);
      i->length = end - i->offset;
      ++last;
    }
  vectorp->erase (next, last);
}

void
mark_value_bits_unavailable (struct value *value, LONGEST offset,
			     LONGEST length)
{
  insert_into_bit_range_vector (&value->unavailable, offset, length);
}

void
mark_value_bytes_unavailable (struct value *value, LONGEST offset,
			      LONGEST length)
{
  mark_value_bits_unavailable (value, offset * TARGET_CHAR_BIT,
			       length * TARGET_CHAR_BIT);
}

void
mark_value_bits_optimized_out (struct value *value, LONGEST offset,
			       LONGEST length)
{
  insert_into_bit_range_vector (&value->optimized_out, offset, length);
}

void
mark_value_bytes_optimized_out (struct value *value, LONGEST offset,
				LONGEST length)
{
  mark_value_bits_optimized_out (value, offset * TARGET_CHAR_BIT,
				 length * TARGET_CHAR_BIT);
}

int
value_bits_available (const struct value *value, LONGEST offset,
		      LONGEST length)
{
  vorn_assert (!value->lazy);
  return !ranges_contain (value->unavailable, offset, length);
}

int
value_bytes_available (const struct value *value, LONGEST offset,
		       LONGEST length)
{
  return value_bits_available (value, offset * TARGET_CHAR_BIT,
			       length * TARGET_CHAR_BIT);
}

int
value_bits_any_optimized_out (const struct value *value, LONGEST bit_offset,
			      LONGEST bit_length)
{
  vorn_assert (!value->lazy);
  return ranges_contain (value->optimized_out, bit_offset, bit_length);
}

int
value_entirely_available (struct value *value)
{
  if (value->lazy)
    value_fetch_lazy (value);
  return value->unavailable.empty ();
}

/* Whether RANGES covers the whole of VALUE's enclosing contents in one
   range.  */

static int
value_entirely_covered_by_range_vector (struct value *value,
					const std::vector<range> &ranges)
{
  if (value->lazy)
    value_fetch_lazy (value);

  if (ranges.size () == 1)
    {
      const struct range &t = ranges[0];
      if (t.offset == 0
	  && t.length == (LONGEST) (TARGET_CHAR_BIT
				    * value_enclosing_type (value)->length ()))
	return 1;
    }
  return 0;
}

int
value_entirely_unavailable (struct value *value)
{
  return value_entirely_covered_by_range_vector (value, value->unavailable);
}

int
value_entirely_optimized_out (struct value *value)
{
  return value_entirely_covered_by_range_vector (value,
						 value->optimized_out);
}

int
value_optimized_out (struct value *value)
{
  if (value->lazy)
    {
      /* Memory is never optimized out; reading it to find out would be
	 wasted effort.  */
      if (VALUE_LVAL (value) == lval_memory)
	return 0;

      if (VALUE_LVAL (value) == lval_computed)
	{
	  const struct lval_funcs *funcs = value->location.computed.funcs;
	  if (funcs->is_optimized_out != nullptr)
	    return funcs->is_optimized_out (value);
	}

      try
	{
	  value_fetch_lazy (value);
	}
      catch (const vorn_exception_error &ex)
	{
	  switch (ex.error)
	    {
	    case MEMORY_ERROR:
	    case OPTIMIZED_OUT_ERROR:
	    case NOT_AVAILABLE_ERROR:
	      break;
	    default:
	      throw;
	    }
	}
    }
  return !value->optimized_out.empty ();
}

/* Copy the parts of SRC_RANGE's ranges within [SRC_BIT_OFFSET,
   SRC_BIT_OFFSET + BIT_LENGTH) into DST_RANGE, moved to DST_BIT_OFFSET.  */

static void
ranges_copy_adjusted (std::vector<range> *dst_range, LONGEST dst_bit_offset,
		      const std::vector<range> &src_range,
		      LONGEST src_bit_offset, LONGEST bit_length)
{
  for (const range &r : src_range)
    {
      ULONGEST h = std::min (r.offset + r.length, src_bit_offset + bit_length);
      ULONGEST l = std::max (r.offset, src_bit_offset);
      if (l < h)
	insert_into_bit_range_vector (dst_range,
				      dst_bit_offset + (l - src_bit_offset),
				      h - l);
    }
}

void
value_ranges_copy_adjusted (struct value *dst, LONGEST dst_bit_offset,
			    const struct value *src, LONGEST src_bit_offset,
			    LONGEST bit_length)
{
  ranges_copy_adjusted (&dst->unavailable, dst_bit_offset, src->unavailable,
			src_bit_offset, bit_length);
  ranges_copy_adjusted (&dst->optimized_out, dst_bit_offset,
			src->optimized_out, src_bit_offset, bit_length);
}

const std::vector<range> &
value_unavailable_ranges (const struct value *value)
{
  return value->unavailable;
}

const std::vector<range> &
value_optimized_out_ranges (const struct value *value)
{
  return value->optimized_out;
}

/* Contents.  */

static int
value_unit_size (const struct value *value)
{
  return vornarch_addressable_memory_unit_size (get_value_arch (value));
}

vorn::array_view<vorn_byte>
value_contents_raw (struct value *value)
{
  int unit_size = value_unit_size (value);

  allocate_value_contents (value);
  ULONGEST length = value_type (value)->length ();
  return vorn::make_array_view (value->contents.get ()
				+ value->embedded_offset * unit_size,
				length);
}

vorn::array_view<vorn_byte>
value_contents_all_raw (struct value *value)
{
  allocate_value_contents (value);
  ULONGEST length = value_enclosing_type (value)->length ();
  return vorn::make_array_view (value->contents.get (), length);
}

void
error_value_optimized_out ()
{
  throw_error (OPTIMIZED_OUT_ERROR, _("value has been optimized out"));
}

/* Raise the error for VALUE's first unprintable bits: optimized-out ones
   come first.  */

static void
require_not_optimized_out (const struct value *value)
{
  if (!value->optimized_out.empty ())
    {
      if (value->lval == lval_register)
	throw_error (OPTIMIZED_OUT_ERROR,
		     _("register has not been saved in frame"));
      else
	error_value_optimized_out ();
    }
}

static void
require_available (const struct value *value)
{
  if (!value->unavailable.empty ())
    throw_error (NOT_AVAILABLE_ERROR, _("value is not available"));
}

vorn::array_view<const vorn_byte>
value_contents_for_printing (struct value *value)
{
  if (value->lazy)
    value_fetch_lazy (value);

  ULONGEST length = value_enclosing_type (value)->length ();
  return vorn::make_array_view (value->contents.get (), length);
}

vorn::array_view<const vorn_byte>
value_contents_for_printing_const (const struct value *value)
{
  vorn_assert (!value->lazy);

  ULONGEST length = value_enclosing_type (value)->length ();
  return vorn::make_array_view (value->contents.get (), length);
}

vorn::array_view<const vorn_byte>
value_contents_all (struct value *value)
{
  vorn::array_view<const vorn_byte> result
    = value_contents_for_printing (value);
  require_not_optimized_out (value);
  require_available (value);
  return result;
}

vorn::array_view<vorn_byte>
value_contents_writeable (struct value *value)
{
  if (value->lazy)
    value_fetch_lazy (value);
  return value_contents_raw (value);
}

vorn::array_view<const vorn_byte>
value_contents (struct value *value)
{
  vorn::array_view<const vorn_byte> result = value_contents_writeable (value);
  require_not_optimized_out (value);
  require_available (value);
  return result;
}

void
value_contents_copy_raw (struct value *dst, LONGEST dst_offset,
			 struct value *src, LONGEST src_offset,
			 LONGEST src_bit_offset, LONGEST length)
{
  LONGEST src_bit_offset_total, dst_bit_offset, bit_length;
  int unit_size = value_unit_size (src);

  /* The destination may only be overwritten where it holds nothing that
     is unavailable or optimized out; everything a copy brings along is
     described by SRC's ranges.  */
  vorn_assert (!dst->lazy && !src->lazy);

  /* The destination's bits must all be ordinary contents.  */
  vorn_assert (value_bytes_available (dst, dst_offset, length));
  vorn_assert (!value_bits_any_optimized_out (dst,
					      TARGET_CHAR_BIT * dst_offset,
					      TARGET_CHAR_BIT * length));

  vorn::array_view<vorn_byte> dst_contents = value_contents_all_raw (dst);
  vorn::array_view<vorn_byte> src_contents = value_contents_all_raw (src);

  if (src_bit_offset == 0)
    {
      vorn_assert ((ULONGEST) ((src_offset + length) * unit_size)
		   <= src_contents.size ());
      vorn_assert ((ULONGEST) ((dst_offset + length) * unit_size)
		   <= dst_contents.size ());
      memcpy (dst_contents.data () + dst_offset * unit_size,
	      src_contents.data () + src_offset * unit_size,
	      length * unit_size);
    }
  else
    {
      bool big_endian
	= type_byte_order (value_type (dst)) == BFD_ENDIAN_BIG;
      copy_bitwise (dst_contents.data () + dst_offset * unit_size, 0,
		    src_contents.data () + src_offset * unit_size,
		    src_bit_offset, length * unit_size * TARGET_CHAR_BIT,
		    big_endian);
    }

  src_bit_offset_total = (src_offset * unit_size * TARGET_CHAR_BIT
			  + src_bit_offset);
  dst_bit_offset = dst_offset * unit_size * TARGET_CHAR_BIT;
  bit_length = length * unit_size * TARGET_CHAR_BIT;
  value_ranges_copy_adjusted (dst, dst_bit_offset, src, src_bit_offset_total,
			      bit_length);
}

void
value_contents_copy_bits (struct value *dst, LONGEST dst_offset,
			  struct value *src, LONGEST src_offset,
			  LONGEST src_bit_offset, LONGEST length)
{
  if (src->lazy)
    value_fetch_lazy (src);
  value_contents_copy_raw (dst, dst_offset, src, src_offset, src_bit_offset,
			   length);
}

void
value_contents_copy (struct value *dst, LONGEST dst_offset,
		     struct value *src, LONGEST src_offset, LONGEST length)
{
  value_contents_copy_bits (dst, dst_offset, src, src_offset, 0, length);
}

/* Comparison.  */

/* The first range of RANGES, from index *POS on, overlapping [OFFSET,
   OFFSET + LENGTH), or -1; *POS is left at it.  */

static int
find_first_range_overlap (const std::vector<range> *ranges, int pos,
			  LONGEST offset, LONGEST length)
{
  /* -1: an earlier scan found none, and later spans start further on.  */
  if (pos < 0)
    return -1;

  for (int i = pos; i < (int) ranges->size (); i++)
    {
      const range &r = (*ranges)[i];
      if (ranges_overlap (r.offset, r.length, offset, length))
	return i;
    }
  return -1;
}

/* Compare LENGTH_BITS bits of PTR1 at OFFSET1_BITS and PTR2 at
   OFFSET2_BITS, bits numbered from the most significant bit of each byte.
   Returns 0 when equal.  The two offsets must agree modulo 8.  */

static int
memcmp_with_bit_offsets (const vorn_byte *ptr1, size_t offset1_bits,
			 const vorn_byte *ptr2, size_t offset2_bits,
			 size_t length_bits)
{
  vorn_assert (offset1_bits % TARGET_CHAR_BIT
	       == offset2_bits % TARGET_CHAR_BIT);

  if (offset1_bits % TARGET_CHAR_BIT != 0)
    {
      size_t bits;
      vorn_byte mask, b1, b2;

      /* The leading partial byte.  */
      bits = TARGET_CHAR_BIT - offset1_bits % TARGET_CHAR_BIT;
      vorn_assert (bits < sizeof (mask) * TARGET_CHAR_BIT);
      mask = (1 << bits) - 1;

      if (length_bits < bits)
	{
	  mask &= ~((1 << (bits - length_bits)) - 1);
	  bits = length_bits;
	}

      b1 = ptr1[offset1_bits / TARGET_CHAR_BIT] & mask;
      b2 = ptr2[offset2_bits / TARGET_CHAR_BIT] & mask;
      if (b1 != b2)
	return 1;

      length_bits -= bits;
      offset1_bits += bits;
      offset2_bits += bits;
    }

  if (length_bits % TARGET_CHAR_BIT != 0)
    {
      size_t bits;
      size_t o1, o2;
      vorn_byte mask, b1, b2;

      /* The trailing partial byte.  */
      bits = length_bits % TARGET_CHAR_BIT;
      o1 = offset1_bits + length_bits - bits;
      o2 = offset2_bits + length_bits - bits;

      vorn_assert (bits < sizeof (mask) * TARGET_CHAR_BIT);
      mask = ((1 << bits) - 1) << (TARGET_CHAR_BIT - bits);

      vorn_assert (o1 % TARGET_CHAR_BIT == 0);
      vorn_assert (o2 % TARGET_CHAR_BIT == 0);

      b1 = ptr1[o1 / TARGET_CHAR_BIT] & mask;
      b2 = ptr2[o2 / TARGET_CHAR_BIT] & mask;
      if (b1 != b2)
	return 1;

      length_bits -= bits;
    }

  if (length_bits > 0)
    {
      /* Whole bytes in between.  */
      vorn_assert (offset1_bits % TARGET_CHAR_BIT == 0);
      vorn_assert (offset2_bits % TARGET_CHAR_BIT == 0);
      vorn_assert (length_bits % TARGET_CHAR_BIT == 0);
      return memcmp (ptr1 + offset1_bits / TARGET_CHAR_BIT,
		     ptr2 + offset2_bits / TARGET_CHAR_BIT,
		     length_bits / TARGET_CHAR_BIT);
    }

  return 0;
}

/* The scan state of one range list of one value.  */
struct ranges_and_idx
{
  const std::vector<range> *ranges;
  int idx;
};

/* For the two values' lists of one kind, the window [*L, *H) (relative to
   the spans' starts) that the first overlapping range of each covers.
   Returns false when the windows differ (the values differ); with no
   overlap on either side the window is (LENGTH, LENGTH).  */

static bool
find_first_range_overlap_and_match (struct ranges_and_idx *rp1,
				    struct ranges_and_idx *rp2,
				    LONGEST offset1, LONGEST offset2,
				    LONGEST length, ULONGEST *l, ULONGEST *h)
{
  rp1->idx = find_first_range_overlap (rp1->ranges, rp1->idx, offset1,
				       length);
  rp2->idx = find_first_range_overlap (rp2->ranges, rp2->idx, offset2,
				       length);

  if (rp1->idx == -1 && rp2->idx == -1)
    {
      *l = length;
      *h = length;
      return true;
    }
  else if (rp1->idx == -1 || rp2->idx == -1)
    return false;
  else
    {
      const range *r1 = &(*rp1->ranges)[rp1->idx];
      const range *r2 = &(*rp2->ranges)[rp2->idx];

      ULONGEST l1 = std::max (offset1, r1->offset);
      ULONGEST h1 = std::min (offset1 + length, r1->offset + r1->length);
      ULONGEST l2 = std::max (offset2, r2->offset);
      ULONGEST h2 = std::min (offset2 + length, r2->offset + r2->length);

      l1 -= offset1;
      h1 -= offset1;
      l2 -= offset2;
      h2 -= offset2;

      if (l1 != l2 || h1 != h2)
	return false;

      *h = h1;
      *l = l1;
      return true;
    }
}

bool
value_contents_bits_eq (const struct value *val1, int offset1,
			const struct value *val2, int offset2, int length)
{
  /* Index 0 scans the unavailable lists, 1 the optimized-out lists.  */
  struct ranges_and_idx rp1[2], rp2[2];

  vorn_assert (!val1->lazy && !val2->lazy);

  rp1[0].ranges = &val1->unavailable;
  rp2[0].ranges = &val2->unavailable;
  rp1[1].ranges = &val1->optimized_out;
  rp2[1].ranges = &val2->optimized_out;
  rp1[0].idx = rp2[0].idx = rp1[1].idx = rp2[1].idx = 0;

  while (length > 0)
    {
      ULONGEST l = 0, h = 0;

      for (int i = 0; i < 2; i++)
	{
	  ULONGEST l_tmp, h_tmp;

	  if (!find_first_range_overlap_and_match (&rp1[i], &rp2[i],
						   offset1, offset2, length,
						   &l_tmp, &h_tmp))
	    return false;

	  /* The window that starts first wins; unavailable on a tie.  */
	  if (i == 0 || l_tmp < l)
	    {
	      l = l_tmp;
	      h = h_tmp;
	    }
	}

      if (memcmp_with_bit_offsets (val1->contents.get (), offset1,
				   val2->contents.get (), offset2, l) != 0)
	return false;

      length -= h;
      offset1 += h;
      offset2 += h;
    }

  return true;
}

bool
value_contents_eq (const struct value *val1, LONGEST offset1,
		   const struct value *val2, LONGEST offset2, LONGEST length)
{
  return value_contents_bits_eq (val1, offset1 * TARGET_CHAR_BIT,
				 val2, offset2 * TARGET_CHAR_BIT,
				 length * TARGET_CHAR_BIT);
}

bool
value_contents_eq (const struct value *val1, const struct value *val2)
{
  ULONGEST len1 = check_typedef (value_enclosing_type (val1))->length ();
  ULONGEST len2 = check_typedef (value_enclosing_type (val2))->length ();
  if (len1 != len2)
    return false;
  return value_contents_eq (val1, 0, val2, 0, len1);
}

/* The chain and references.  */

void
value_incref (struct value *val)
{
  if (val != nullptr)
    val->reference_count++;
}

void
value_decref (struct value *val)
{
  if (val != nullptr)
    {
      vorn_assert (val->reference_count > 0);
      val->reference_count--;
      if (val->reference_count == 0)
	delete val;
    }
}

struct value *
value_mark ()
{
  if (all_values.empty ())
    return nullptr;
  return all_values.back ().get ();
}

/* The position just after MARK in the chain, or the start when MARK is
   null or not in it.  */

static std::vector<value_ref_ptr>::iterator
position_after_mark (const struct value *mark)
{
  if (mark == nullptr)
    return all_values.begin ();
  for (auto iter = all_values.end (); iter != all_values.begin (); --iter)
    if ((iter - 1)->get () == mark)
      return iter;
  return all_values.begin ();
}

void
value_free_to_mark (const struct value *mark)
{
  all_values.erase (position_after_mark (mark), all_values.end ());
}

std::vector<value_ref_ptr>
value_release_to_mark (const struct value *mark)
{
  std::vector<value_ref_ptr> result;
  auto start = position_after_mark (mark);

  for (auto iter = all_values.end (); iter != start; --iter)
    result.push_back (std::move (*(iter - 1)));
  all_values.erase (start, all_values.end ());
  return result;
}

value_ref_ptr
release_value (struct value *val)
{
  if (val == nullptr)
    return value_ref_ptr ();

  for (auto iter = all_values.rbegin (); iter != all_values.rend (); ++iter)
    {
      if (iter->get () == val)
	{
	  value_ref_ptr result = std::move (*iter);
	  all_values.erase (iter.base () - 1);
	  return result;
	}
    }

  /* Not on the chain: the caller gets a reference of its own.  */
  return value_ref_ptr::new_reference (val);
}

void
finalize_values ()
{
  all_values.clear ();
}

/* Lazy fetching.  */

static void
value_fetch_lazy_bitfield (struct value *val)
{
  vorn_assert (value_bitsize (val) != 0);

  struct value *parent = value_parent (val);

  if (value_lazy (parent))
    value_fetch_lazy (parent);

  unpack_value_bitfield (val, value_bitpos (val), value_bitsize (val),
			 value_contents_for_printing (parent).data (),
			 value_offset (val), parent);
}

static void
value_fetch_lazy_memory (struct value *val)
{
  vorn_assert (VALUE_LVAL (val) == lval_memory);

  CORE_ADDR addr = value_address (val);
  struct type *type = check_typedef (value_enclosing_type (val));

  if (type->length ())
    read_value_memory (val, value_bitpos (val), value_stack (val), addr,
		       value_contents_all_raw (val).data (),
		       type_length_units (type));
}

static void
value_fetch_lazy_register (struct value *val)
{
  struct type *type = check_typedef (value_type (val));
  struct value *new_val = val;

  scoped_value_mark mark;

  while (VALUE_LVAL (new_val) == lval_register && value_lazy (new_val))
    {
      frame_id next_frame_id = value_context (new_val).next_frame_id;
      frame_info_ptr next_frame = frame_find_by_id (next_frame_id);
      vorn_assert (next_frame != nullptr);

      int regnum = VALUE_REGNUM (new_val);

      /* The architecture must not need to convert this register for
	 TYPE: a converted register is read through value_from_register.  */
      vorn_assert (!vornarch_convert_register_p (get_frame_arch (next_frame),
						 regnum, type));

      new_val = frame_unwind_register_value (next_frame, regnum);

      /* An unwinder that hands back the same lazy register for the same
	 frame would make this loop forever.  */
      if (VALUE_LVAL (new_val) == lval_register
	  && value_lazy (new_val)
	  && value_context (new_val).next_frame_id == next_frame_id)
	internal_error (_("infinite loop while fetching a register"));
    }

  if (value_lazy (new_val))
    value_fetch_lazy (new_val);

  vorn_assert ((ULONGEST) (type->length () + value_offset (val))
	       <= value_type (new_val)->length ());

  /* The copy brings NEW_VAL's availability and optimized-out bits.  */
  set_value_lazy (val, 0);
  value_contents_copy_bits (val, value_embedded_offset (val), new_val,
			    value_embedded_offset (new_val)
			      + value_offset (val),
			    value_bitpos (val), type_length_units (type));

  if (frame_debug)
    {
      frame_info_ptr frame = value_context (val).frame ();
      struct vornarch *vornarch = get_frame_arch (frame);
      int regnum = VALUE_REGNUM (val);
      string_file debug_file;

      debug_file.printf ("(frame=%d, regnum=%d(%s), ...) ",
			 frame_relative_level (frame), regnum,
			 user_reg_map_regnum_to_name (vornarch, regnum));
      debug_file.printf ("->");
      if (value_optimized_out (new_val))
	{
	  debug_file.printf (" ");
	  val_print_optimized_out (new_val, &debug_file);
	}
      else
	{
	  vorn::array_view<const vorn_byte> buf = value_contents (new_val);

	  if (VALUE_LVAL (new_val) == lval_register)
	    debug_file.printf (" register=%d", VALUE_REGNUM (new_val));
	  else if (VALUE_LVAL (new_val) == lval_memory)
	    debug_file.printf (" address=%s",
			       paspace_and_addr (vornarch,
						 value_address (new_val))
				 .c_str ());
	  else
	    debug_file.printf (" computed");

	  debug_file.printf (" bytes=");
	  debug_file.printf ("[");
	  int size = register_size (vornarch, regnum);
	  for (int i = 0; i < size && i < (int) buf.size (); i++)
	    debug_file.printf ("%02x", buf[i]);
	  debug_file.printf ("]");
	}

      debug_prefixed_printf ("frame", "value_fetch_lazy_register", "%s",
			     debug_file.c_str ());
    }
}

void
value_fetch_lazy (struct value *val)
{
  vorn_assert (value_lazy (val));
  allocate_value_contents (val);
  /* A fetch fills an untouched value: nothing may be marked yet.  */
  vorn_assert (val->optimized_out.empty ());
  vorn_assert (val->unavailable.empty ());

  if (val->is_zero)
    {
      /* The contents are zero already.  */
    }
  else if (value_bitsize (val))
    value_fetch_lazy_bitfield (val);
  else if (VALUE_LVAL (val) == lval_memory)
    value_fetch_lazy_memory (val);
  else if (VALUE_LVAL (val) == lval_register)
    value_fetch_lazy_register (val);
  else if (VALUE_LVAL (val) == lval_computed
	   && value_computed_funcs (val)->read != nullptr)
    value_computed_funcs (val)->read (val);
  else
    internal_error (_("Unexpected lazy value type."));

  set_value_lazy (val, 0);
}

/* Return conventions.  */

bool
using_struct_return (struct vornarch *vornarch, struct value *function,
		     struct type *value_type)
{
  if (value_type->code () == TYPE_CODE_VOID)
    return false;

  return (struct_return_convention (vornarch, function, value_type)
	  != RETURN_VALUE_REGISTER_CONVENTION);
}

enum return_value_convention
struct_return_convention (struct vornarch *vornarch, struct value *function,
			  struct type *value_type)
{
  enum type_code code = value_type->code ();

  if (code == TYPE_CODE_ERROR)
    error (_("Function return type unknown."));

  return vornarch_return_value (vornarch, function, value_type, nullptr,
				nullptr, nullptr);
}

/* The value history.  */

/* Entry K (from 1) is history number K.  */
static std::vector<value_ref_ptr> value_history;

int
record_latest_value (struct value *val)
{
  /* A history entry keeps what the value held when it was recorded, even
     after the program changes the variable it came from.  */
  if (value_lazy (val))
    value_fetch_lazy (val);

  val->modifiable = 0;

  value_history.push_back (release_value (val));

  return value_history.size ();
}

struct value *
access_value_history (int num)
{
  int absnum = num;

  /* "$" is whichever value was recorded last.  */
  note_impure_evaluation ();

  if (absnum <= 0)
    absnum += value_history.size ();

  if (absnum <= 0)
    {
      if (num == 0)
	error (_("The history is empty."));
      else
	error (_("History does not go back to $$%d."), -num);
    }

  if ((size_t) absnum > value_history.size ())
    error (_("History has not yet reached $%d."), absnum);

  return value_copy (value_history[absnum - 1].get ());
}

ULONGEST
value_history_count ()
{
  return value_history.size ();
}

struct value *
value_from_history_ref (const char *h, const char **endp)
{
  int index, len;

  if (h[0] == '$')
    len = 1;
  else
    return nullptr;

  if (h[1] == '$')
    len = 2;

  /* A letter or "_" after the digits makes a convenience variable's
     name.  */
  const char *find_end = h + len;
  while (isdigit ((unsigned char) *find_end))
    ++find_end;
  if (isalpha ((unsigned char) *find_end) || *find_end == '_')
    return nullptr;

  if (h[len] == '\0' || !isdigit ((unsigned char) h[len]))
    {
      /* "$" is the last entry, "$$" the one before.  */
      *endp = h + len;
      if (len == 1)
	return access_value_history (0);
      return access_value_history (-1);
    }

  /* Digits after "$" or "$$".  */
  const char *local_end;
  index = -strtol (&h[2], (char **) &local_end, 10);
  if (len == 1)
    {
      /* "$N" counts from the first entry.  */
      index = strtol (&h[1], (char **) &local_end, 10);
    }
  *endp = local_end;

  return access_value_history (index);
}

/* "show values".  */

static void
show_values (const char *num_exp, int from_tty)
{
  int i;
  struct value *val;
  static int num = 1;

  if (num_exp)
    {
      /* "show values +" continues after the last listing.  */
      if (num_exp[0] != '+' || num_exp[1] != '\0')
	num = parse_and_eval_long (num_exp) - 5;
    }
  else
    {
      /* The last ten.  */
      num = value_history.size () - 9;
    }

  if (num <= 0)
    num = 1;

  for (i = num; i < num + 10 && i <= (int) value_history.size (); i++)
    {
      struct value_print_options opts;

      val = access_value_history (i);
      vorn_printf (("$%d = "), i);
      get_user_print_options (&opts);
      value_print (val, vorn_stdout, &opts);
      vorn_printf (("\n"));
    }

  num += 10;

  /* Enter after "show values N" shows the next ten.  */
  if (from_tty && num_exp != nullptr)
    set_repeat_arguments ("+");
}

/* Internal variables.  */

enum internalvar_kind : int
{
  INTERNALVAR_VOID = 0,
  INTERNALVAR_VALUE = 1,
  INTERNALVAR_MAKE_VALUE = 2,
  INTERNALVAR_FUNCTION = 3,
  INTERNALVAR_INTEGER = 4,
  INTERNALVAR_STRING = 5,
};

struct internal_function
{
  /* The name, without the "$".  */
  vorn::unique_xmalloc_ptr<char> name;
  internal_function_fn *handler;
  void *cookie;
};

union internalvar_data
{
  /* INTERNALVAR_VALUE: the reference is owned by the variable.  */
  struct value *value;

  struct
  {
    const struct internalvar_funcs *functions;
    void *data;
  } make_value;

  struct
  {
    struct internal_function *function;
    /* The function's own, registered name: it cannot be overwritten.  */
    int canonical;
  } fn;

  struct
  {
    /* Null for the built-in int.  */
    struct type *type;
    LONGEST val;
  } integer;

  char *string;
};

struct internalvar
{
  struct internalvar *next;
  char *name;
  enum internalvar_kind kind;
  union internalvar_data u;
};

/* Newest first; names are unique.  */
static struct internalvar *internalvars;

static void
init_if_undefined_command (const char *args, int from_tty)
{
  struct internalvar *intvar = nullptr;

  expression_up expr = parse_expression (args);

  /* The top operation must be an assignment whose left side names an
     internal variable.  */
  if (expr->first_opcode () != BINOP_ASSIGN)
    error (_("Init-if-undefined requires an assignment expression."));

  expr::assign_operation *assign
    = static_cast<expr::assign_operation *> (expr->op.get ());
  expr::operation *lhs = assign->get_lhs ();
  if (lhs->opcode () == OP_INTERNALVAR)
    intvar = static_cast<expr::internalvar_operation *> (lhs)
	       ->get_internalvar ();

  if (intvar == nullptr)
    error (_("The first parameter to init-if-undefined "
	     "should be a VORN variable."));

  /* Only a variable that holds nothing is set.  */
  if (intvar->kind == INTERNALVAR_VOID)
    expr->evaluate ();
}

struct internalvar *
lookup_only_internalvar (const char *name)
{
  for (struct internalvar *var = internalvars; var; var = var->next)
    if (strcmp (var->name, name) == 0)
      return var;
  return nullptr;
}

void
complete_internalvar (completion_tracker &tracker, const char *name)
{
  size_t len = strlen (name);

  for (struct internalvar *var = internalvars; var; var = var->next)
    if (strncmp (var->name, name, len) == 0)
      tracker.add_completion (var->name);
}

struct internalvar *
create_internalvar (const char *name)
{
  struct internalvar *var = XNEW (struct internalvar);

  var->name = xstrdup (name);
  var->kind = INTERNALVAR_VOID;
  var->next = internalvars;
  internalvars = var;
  return var;
}

struct internalvar *
create_internalvar_type_lazy (const char *name,
			      const struct internalvar_funcs *funcs,
			      void *data)
{
  struct internalvar *var = create_internalvar (name);

  var->kind = INTERNALVAR_MAKE_VALUE;
  var->u.make_value.functions = funcs;
  var->u.make_value.data = data;
  return var;
}

int
compile_internalvar_to_ax (struct internalvar *var, struct agent_expr *expr,
			   struct axs_value *value)
{
  if (var->kind != INTERNALVAR_MAKE_VALUE
      || var->u.make_value.functions->compile_to_ax == nullptr)
    return 0;

  var->u.make_value.functions->compile_to_ax (var, expr, value,
					      var->u.make_value.data);
  return 1;
}

struct internalvar *
lookup_internalvar (const char *name)
{
  struct internalvar *var = lookup_only_internalvar (name);
  if (var != nullptr)
    return var;
  return create_internalvar (name);
}

struct value *
value_of_internalvar (struct vornarch *vornarch, struct internalvar *var)
{
  struct value *val;
  struct trace_state_variable *tsv;

  /* It may be set again at any time, with nothing else changing.  */
  note_impure_evaluation ();

  /* A trace state variable of the same name is asked of the target.  */
  tsv = find_trace_state_variable (var->name);
  if (tsv != nullptr)
    {
      tsv->value_known = target_get_trace_state_variable_value (tsv->number,
								&(tsv->value));
      if (tsv->value_known)
	val = value_from_longest (builtin_type (vornarch)->builtin_int64,
				  tsv->value);
      else
	val = allocate_value (builtin_type (vornarch)->builtin_void);
      return val;
    }

  switch (var->kind)
    {
    case INTERNALVAR_VOID:
      val = allocate_value (builtin_type (vornarch)->builtin_void);
      break;

    case INTERNALVAR_FUNCTION:
      val = allocate_value (builtin_type (vornarch)->internal_fn);
      break;

    case INTERNALVAR_INTEGER:
      if (var->u.integer.type == nullptr)
	val = value_from_longest (builtin_type (vornarch)->builtin_int,
				  var->u.integer.val);
      else
	val = value_from_longest (var->u.integer.type, var->u.integer.val);
      break;

    case INTERNALVAR_STRING:
      val = value_cstring (var->u.string, strlen (var->u.string),
			   builtin_type (vornarch)->builtin_char);
      break;

    case INTERNALVAR_VALUE:
      val = value_copy (var->u.value);
      if (value_lazy (val))
	value_fetch_lazy (val);
      break;

    case INTERNALVAR_MAKE_VALUE:
      val = (*var->u.make_value.functions->make_value) (vornarch, var,
							var->u.make_value.data);
      break;

    default:
      internal_error (_("bad kind"));
    }

  /* Assignments to the result and to its components go back to VAR.
     Values made on each read, and computed ones, keep their own place.  */
  if (var->kind != INTERNALVAR_MAKE_VALUE
      && val->lval != lval_computed)
    {
      VALUE_LVAL (val) = lval_internalvar;
      VALUE_INTERNALVAR (val) = var;
    }

  return val;
}

bool
get_internalvar_integer (struct internalvar *var, LONGEST *result)
{
  if (var->kind == INTERNALVAR_INTEGER)
    {
      *result = var->u.integer.val;
      return true;
    }

  if (var->kind == INTERNALVAR_VALUE)
    {
      struct type *type = check_typedef (value_type (var->u.value));

      if (type->code () == TYPE_CODE_INT)
	{
	  *result = value_as_long (var->u.value);
	  return true;
	}
    }

  return false;
}

static int
get_internalvar_function (struct internalvar *var,
			  struct internal_function **result)
{
  switch (var->kind)
    {
    case INTERNALVAR_FUNCTION:
      *result = var->u.fn.function;
      return 1;

    default:
      return 0;
    }
}

void
set_internalvar_component (struct internalvar *var, LONGEST offset,
			   LONGEST bitpos, LONGEST bitsize,
			   struct value *newval)
{
  vorn_byte *addr;
  struct vornarch *arch;
  int unit_size;

  switch (var->kind)
    {
    case INTERNALVAR_VALUE:
      addr = value_contents_writeable (var->u.value).data ();
      arch = get_value_arch (var->u.value);
      unit_size = vornarch_addressable_memory_unit_size (arch);

      if (bitsize)
	modify_field (value_type (var->u.value), addr + offset,
		      value_as_long (newval), bitpos, bitsize);
      else
	memcpy (addr + offset * unit_size, value_contents (newval).data (),
		value_type (newval)->length ());
      break;

    default:
      internal_error (_("set_internalvar_component"));
    }
}

void
set_internalvar (struct internalvar *var, struct value *val)
{
  enum internalvar_kind new_kind;
  union internalvar_data new_data = { 0 };

  if (var->kind == INTERNALVAR_FUNCTION && var->u.fn.canonical)
    error (_("Cannot overwrite convenience function %s"), var->name);

  switch (check_typedef (value_type (val))->code ())
    {
    case TYPE_CODE_VOID:
      new_kind = INTERNALVAR_VOID;
      break;

    case TYPE_CODE_INTERNAL_FUNCTION:
      vorn_assert (VALUE_LVAL (val) == lval_internalvar);
      new_kind = INTERNALVAR_FUNCTION;
      get_internalvar_function (VALUE_INTERNALVAR (val),
				&new_data.fn.function);
      /* An alias of a function may be overwritten later.  */
      break;

    default:
      {
	new_kind = INTERNALVAR_VALUE;
	struct value *copy = value_copy (val);
	copy->modifiable = 1;

	/* The variable keeps what the value held now, not what its source
	   will hold later.  */
	if (value_lazy (copy))
	  value_fetch_lazy (copy);

	/* Off the chain: the variable outlives the command.  */
	new_data.value = release_value (copy).release ();

	/* The copy keeps its resolved address: a data-location property
	   would send a later read back to the descriptor.  The property is
	   dropped from a copy of the type, since the type itself is shared
	   by every other value of it.  */
	struct type *copy_type_ = value_type (new_data.value);
	if (copy_type_->dyn_prop (DYN_PROP_DATA_LOCATION) != nullptr)
	  {
	    struct type *plain = copy_type (copy_type_);
	    plain->remove_dyn_prop (DYN_PROP_DATA_LOCATION);
	    deprecated_set_value_type (new_data.value, plain);
	  }
      }
      break;
    }

  clear_internalvar (var);
  var->kind = new_kind;
  var->u = new_data;
}

void
set_internalvar_integer (struct internalvar *var, LONGEST l)
{
  clear_internalvar (var);
  var->kind = INTERNALVAR_INTEGER;
  var->u.integer.type = nullptr;
  var->u.integer.val = l;
}

void
set_internalvar_string (struct internalvar *var, const char *string)
{
  clear_internalvar (var);
  var->kind = INTERNALVAR_STRING;
  var->u.string = xstrdup (string);
}

static void
set_internalvar_function (struct internalvar *var,
			  struct internal_function *f)
{
  clear_internalvar (var);
  var->kind = INTERNALVAR_FUNCTION;
  var->u.fn.function = f;
  var->u.fn.canonical = 1;
}

void
clear_internalvar (struct internalvar *var)
{
  switch (var->kind)
    {
    case INTERNALVAR_VALUE:
      value_decref (var->u.value);
      break;

    case INTERNALVAR_STRING:
      xfree (var->u.string);
      break;

    default:
      break;
    }

  var->kind = INTERNALVAR_VOID;
}

const char *
internalvar_name (const struct internalvar *var)
{
  return var->name;
}

/* Internal functions.  */

static struct internal_function *
create_internal_function (vorn::unique_xmalloc_ptr<char> &&name,
			  internal_function_fn *handler, void *cookie)
{
  struct internal_function *ifn = new struct internal_function;

  ifn->name = std::move (name);
  ifn->handler = handler;
  ifn->cookie = cookie;
  return ifn;
}

/* The function the value FUNC of an internal-function variable names.  */

static struct internal_function *
value_internal_function (struct value *func)
{
  struct internal_function *ifn;

  vorn_assert (VALUE_LVAL (func) == lval_internalvar);
  int result = get_internalvar_function (VALUE_INTERNALVAR (func), &ifn);
  vorn_assert (result);
  return ifn;
}

const char *
value_internal_function_name (struct value *val)
{
  return value_internal_function (val)->name.get ();
}

struct value *
call_internal_function (struct vornarch *vornarch,
			const struct language_defn *language,
			struct value *func, int argc, struct value **argv)
{
  struct internal_function *ifn = value_internal_function (func);
  return (*ifn->handler) (vornarch, language, ifn->cookie, argc, argv);
}

/* The "function" prefix only holds the help of each function.  */
static struct cmd_list_element *functionlist;

static void
function_command (const char *command, int from_tty)
{
}

/* Register NAME's function and its help-only sub-command of
   "function".  */

static struct cmd_list_element *
do_add_internal_function (const char *name, const char *doc,
			  internal_function_fn *handler, void *cookie)
{
  struct internal_function *ifn;
  struct internalvar *var = lookup_internalvar (name);

  vorn::unique_xmalloc_ptr<char> name_copy = make_unique_xstrdup (name);
  ifn = create_internal_function (std::move (name_copy), handler, cookie);
  set_internalvar_function (var, ifn);

  return add_cmd (name, no_class, function_command, doc, &functionlist);
}

void
add_internal_function (const char *name, const char *doc,
		       internal_function_fn *handler, void *cookie)
{
  do_add_internal_function (name, doc, handler, cookie);
}

void
add_internal_function (vorn::unique_xmalloc_ptr<char> &&name,
		       vorn::unique_xmalloc_ptr<char> &&doc,
		       internal_function_fn *handler, void *cookie)
{
  struct cmd_list_element *cmd
    = do_add_internal_function (name.get (), doc.get (), handler, cookie);
  doc.release ();
  cmd->doc_allocated = 1;
  name.release ();
  cmd->name_allocated = 1;
}

/* Preserving values when an object file goes away.  */

void
preserve_one_value (struct value *value, struct objfile *objfile,
		    htab_t copied_types)
{
  if (value->type->objfile_owner () == objfile)
    value->type = copy_type_recursive (value->type, copied_types);

  if (value->enclosing_type->objfile_owner () == objfile)
    value->enclosing_type = copy_type_recursive (value->enclosing_type,
						 copied_types);
}

static void
preserve_one_internalvar (struct internalvar *var, struct objfile *objfile,
			  htab_t copied_types)
{
  switch (var->kind)
    {
    case INTERNALVAR_INTEGER:
      if (var->u.integer.type
	  && var->u.integer.type->objfile_owner () == objfile)
	var->u.integer.type
	  = copy_type_recursive (var->u.integer.type, copied_types);
      break;

    case INTERNALVAR_VALUE:
      preserve_one_value (var->u.value, objfile, copied_types);
      break;

    default:
      break;
    }
}

static void
preserve_one_varobj (struct varobj *varobj, struct objfile *objfile,
		     htab_t copied_types)
{
  if (varobj->type->is_objfile_owned ()
      && varobj->type->objfile_owner () == objfile)
    varobj->type = copy_type_recursive (varobj->type, copied_types);

  if (varobj->value != nullptr)
    preserve_one_value (varobj->value.get (), objfile, copied_types);
}

void
preserve_values (struct objfile *objfile)
{
  htab_up copied_types = create_copied_types_hash ();

  for (const value_ref_ptr &item : value_history)
    preserve_one_value (item.get (), objfile, copied_types.get ());

  for (struct internalvar *var = internalvars; var; var = var->next)
    preserve_one_internalvar (var, objfile, copied_types.get ());

  all_root_varobjs ([&copied_types, objfile] (struct varobj *varobj)
    {
      preserve_one_varobj (varobj, objfile, copied_types.get ());
    });

  preserve_ext_lang_values (objfile, copied_types.get ());
}

/* "show convenience".  */

static void
show_convenience (const char *ignore, int from_tty)
{
  struct vornarch *vornarch = get_current_arch ();
  struct internalvar *var;
  int varseen = 0;
  struct value_print_options opts;

  get_user_print_options (&opts);
  for (var = internalvars; var; var = var->next)
    {
      if (!varseen)
	varseen = 1;
      vorn_printf (("$%s = "), var->name);

      try
	{
	  struct value *val;

	  val = value_of_internalvar (vornarch, var);
	  value_print (val, vorn_stdout, &opts);
	}
      catch (const vorn_exception_error &ex)
	{
	  fprintf_styled (vorn_stdout, metadata_style.style (),
			  _("<error: %s>"), ex.what ());
	}

      vorn_printf (("\n"));
    }
  if (!varseen)
    {
      vorn_printf (_("No debugger convenience variables now defined.\n"
		     "Convenience variables have "
		     "names starting with \"$\";\n"
		     "use \"set\" as in \"set $foo = 5\" to define them.\n"));
    }
}

/* The built-in functions.  */

static struct value *
isvoid_internal_fn (struct vornarch *vornarch,
		    const struct language_defn *language,
		    void *cookie, int argc, struct value **argv)
{
  int ret;

  if (argc != 1)
    error (_("You must provide one argument for $_isvoid."));

  ret = value_type (argv[0])->code () == TYPE_CODE_VOID;

  return value_from_longest (builtin_type (vornarch)->builtin_int, ret);
}

/* ARGV's only argument as a complex value, for the function NAME.  */

static struct value *
complex_argument (const char *name, int argc, struct value **argv)
{
  if (argc != 1)
    error (_("You must provide one argument for $%s."), name);

  struct value *cval = argv[0];
  struct type *ctype = check_typedef (value_type (cval));
  if (ctype->code () != TYPE_CODE_COMPLEX)
    error (_("expected a complex number"));
  return cval;
}

static struct value *
creal_internal_fn (struct vornarch *vornarch,
		   const struct language_defn *language,
		   void *cookie, int argc, struct value **argv)
{
  return value_real_part (complex_argument ("_creal", argc, argv));
}

static struct value *
cimag_internal_fn (struct vornarch *vornarch,
		   const struct language_defn *language, void *cookie,
		   int argc, struct value **argv)
{
  return value_imaginary_part (complex_argument ("_cimag", argc, argv));
}

/* Components.  */

/* TYPE's data-location property when it is a constant, else null.  */

static const dynamic_prop *
constant_data_location (struct type *type)
{
  const dynamic_prop *prop = type->dyn_prop (DYN_PROP_DATA_LOCATION);
  if (prop == nullptr || prop->kind () != PROP_CONST)
    return nullptr;
  return prop;
}

void
set_value_component_location (struct value *component,
			      const struct value *whole)
{
  vorn_assert (whole->lval != lval_xcallable);

  if (whole->lval == lval_internalvar)
    VALUE_LVAL (component) = lval_internalvar_component;
  else
    VALUE_LVAL (component) = whole->lval;

  component->location = whole->location;
  /* A part of a variable on the stack is on the stack, and is read
     through the stack cache like the whole.  */
  component->stack = whole->stack;
  if (whole->lval == lval_computed)
    {
      const struct lval_funcs *funcs = whole->location.computed.funcs;

      if (funcs->copy_closure)
	component->location.computed.closure = funcs->copy_closure (whole);
    }

  /* A descriptor's data lives where its data-location property says.  */
  const dynamic_prop *location
    = constant_data_location (value_type (whole));
  if (location != nullptr)
    {
      set_value_address (component, location->const_val ());
      component->stack = 0;
    }

  location = constant_data_location (value_type (component));
  if (location != nullptr)
    {
      component->stack = 0;
      if (VALUE_LVAL (component) == lval_internalvar_component)
	{
	  vorn_assert (value_lazy (component));
	  VALUE_LVAL (component) = lval_memory;
	}
      else
	vorn_assert (VALUE_LVAL (component) == lval_memory);
      set_value_address (component, location->const_val ());
    }
}

struct value *
value_from_component (struct value *whole, struct type *type, LONGEST offset)
{
  struct value *v;

  if (VALUE_LVAL (whole) == lval_memory && value_lazy (whole))
    v = allocate_value_lazy (type);
  else
    {
      v = allocate_value (type);
      value_contents_copy (v, value_embedded_offset (v), whole,
			   value_embedded_offset (whole) + offset,
			   type_length_units (type));
    }
  v->offset = value_offset (whole) + offset + value_embedded_offset (whole);
  set_value_component_location (v, whole);
  v->context = whole->context;

  return v;
}

struct value *
value_from_component_bitsize (struct value *whole, struct type *type,
			      LONGEST bit_offset, LONGEST bit_length)
{
  vorn_assert (!value_lazy (whole));

  /* A whole-byte piece keeps its location.  */
  if ((bit_offset % TARGET_CHAR_BIT) == 0
      && (bit_length % TARGET_CHAR_BIT) == 0
      && bit_length == (LONGEST) (TARGET_CHAR_BIT * type->length ()))
    return value_from_component (whole, type, bit_offset / TARGET_CHAR_BIT);

  struct value *v = allocate_value (type);

  LONGEST dst_offset = TARGET_CHAR_BIT * value_embedded_offset (v);
  if (is_scalar_type (type) && type_byte_order (type) == BFD_ENDIAN_BIG)
    dst_offset += TARGET_CHAR_BIT * type->length () - bit_length;

  LONGEST src_offset = (TARGET_CHAR_BIT * value_embedded_offset (whole)
			+ bit_offset);

  vorn_assert (value_bits_available (v, dst_offset, bit_length));
  vorn_assert (!value_bits_any_optimized_out (v, dst_offset, bit_length));

  bool big_endian = type_byte_order (value_type (whole)) == BFD_ENDIAN_BIG;
  copy_bitwise (value_contents_all_raw (v).data (), dst_offset,
		value_contents_all_raw (whole).data (), src_offset,
		bit_length, big_endian);
  value_ranges_copy_adjusted (v, dst_offset, whole, src_offset, bit_length);

  return v;
}

/* Fields.  */

struct value *
value_primitive_field (struct value *arg1, LONGEST offset, int fieldno,
		       struct type *arg_type)
{
  struct value *v;
  struct type *type;
  int unit_size = vornarch_addressable_memory_unit_size (arg_type->arch ());

  arg_type = check_typedef (arg_type);
  type = arg_type->field (fieldno).type ();

  /* The field's type is read with its typedefs resolved, so that its
     length is known.  */
  check_typedef (type);

  if (arg_type->field (fieldno).bitsize ())
    {
      /* The bitfield is read from the smallest container of its type that
	 holds all of it, as the compiler does; a field that straddles such
	 a container is read byte-wise.  */
      LONGEST bitpos = arg_type->field (fieldno).loc_bitpos ();
      LONGEST container_bitsize = type->length () * 8;

      v = allocate_value_lazy (type);
      v->bitsize = arg_type->field (fieldno).bitsize ();
      if ((bitpos % container_bitsize) + v->bitsize <= container_bitsize
	  && type->length () <= (int) sizeof (LONGEST))
	v->bitpos = bitpos % container_bitsize;
      else
	v->bitpos = bitpos % 8;
      v->offset = (value_embedded_offset (arg1)
		   + offset
		   + (bitpos - v->bitpos) / 8);
      set_value_parent (v, arg1);
      if (!value_lazy (arg1))
	value_fetch_lazy (v);
    }
  else if (fieldno < TYPE_N_BASECLASSES (arg_type))
    {
      /* A base-class sub-object: the whole enclosing object, viewed as the
	 base type at its offset.  */
      LONGEST boffset;

      /* A lazy register value would be fetched by every piece.  */
      if (VALUE_LVAL (arg1) == lval_register && value_lazy (arg1))
	value_fetch_lazy (arg1);

      if (BASETYPE_VIA_VIRTUAL (arg_type, fieldno))
	boffset = baseclass_offset (arg_type, fieldno,
				    value_contents (arg1).data (),
				    value_embedded_offset (arg1),
				    value_address (arg1),
				    arg1);
      else
	boffset = arg_type->field (fieldno).loc_bitpos () / 8;

      if (value_lazy (arg1))
	v = allocate_value_lazy (value_enclosing_type (arg1));
      else
	{
	  v = allocate_value (value_enclosing_type (arg1));
	  value_contents_copy_raw (v, 0, arg1, 0, 0,
				   value_enclosing_type (arg1)->length ());
	}
      v->type = type;
      v->offset = value_offset (arg1);
      v->embedded_offset = offset + value_embedded_offset (arg1) + boffset;
    }
  else if (type->dyn_prop (DYN_PROP_DATA_LOCATION) != nullptr)
    {
      /* The field's address comes from its data-location property, which
	 set_value_component_location applies.  */
      vorn_assert (offset == 0);
      vorn_assert (type->dyn_prop (DYN_PROP_DATA_LOCATION)->kind ()
		   == PROP_CONST);
      v = allocate_value_lazy (type);
    }
  else
    {
      LONGEST boffset = (arg_type->field (fieldno).loc_bitpos ()
			 / (8 * unit_size));

      if (VALUE_LVAL (arg1) == lval_register && value_lazy (arg1))
	value_fetch_lazy (arg1);

      /* Damaged debug information can describe a member that runs past
	 its structure.  */
      LONGEST src_offset = value_embedded_offset (arg1) + offset + boffset;
      if (!value_lazy (arg1)
	  && (src_offset < 0
	      || ((ULONGEST) (src_offset + type_length_units (type))
		  > type_length_units (value_enclosing_type (arg1)))))
	error (_("Member \"%s\" lies outside its structure."),
	       arg_type->field (fieldno).name () != nullptr
	       ? arg_type->field (fieldno).name () : "");

      if (value_lazy (arg1))
	v = allocate_value_lazy (type);
      else
	{
	  v = allocate_value (type);
	  value_contents_copy_raw (v, value_embedded_offset (v),
				   arg1, value_embedded_offset (arg1) + offset
					   + boffset,
				   0, type_length_units (type));
	}
      v->offset = (value_offset (arg1) + offset + boffset
		   + value_embedded_offset (arg1));
    }
  v->context = arg1->context;
  set_value_component_location (v, arg1);
  return v;
}

struct value *
value_field (struct value *arg1, int fieldno)
{
  return value_primitive_field (arg1, 0, fieldno, value_type (arg1));
}

struct value *
value_field_bitfield (struct type *type, int fieldno,
		      const vorn_byte *valaddr,
		      LONGEST embedded_offset, const struct value *val)
{
  int bitpos = type->field (fieldno).loc_bitpos ();
  int bitsize = type->field (fieldno).bitsize ();
  struct value *res_val = allocate_value (type->field (fieldno).type ());

  unpack_value_bitfield (res_val, bitpos, bitsize, valaddr, embedded_offset,
			 val);

  return res_val;
}

void
unpack_value_bitfield (struct value *dest_val, LONGEST bitpos,
		       LONGEST bitsize, const vorn_byte *valaddr,
		       LONGEST embedded_offset, const struct value *val)
{
  enum bfd_endian byte_order;
  int src_bit_offset;
  int dst_bit_offset;
  struct type *field_type = value_type (dest_val);

  byte_order = type_byte_order (field_type);

  if (valaddr != nullptr)
    {
      LONGEST num = unpack_bits_as_long (field_type,
					 valaddr + embedded_offset,
					 bitpos, bitsize);
      store_signed_integer (value_contents_raw (dest_val).data (),
			    field_type->length (), byte_order, num);
    }

  /* The field's unavailable and optimized-out bits go to the low bits of
     the result (the high bits for big-endian).  */
  src_bit_offset = embedded_offset * TARGET_CHAR_BIT + bitpos;
  if (byte_order == BFD_ENDIAN_BIG)
    dst_bit_offset = field_type->length () * TARGET_CHAR_BIT - bitsize;
  else
    dst_bit_offset = 0;
  value_ranges_copy_adjusted (dest_val, dst_bit_offset, val, src_bit_offset,
			      bitsize);
}

int
unpack_value_field_as_long (struct type *type, const vorn_byte *valaddr,
			    LONGEST embedded_offset, int fieldno,
			    const struct value *val, LONGEST *result)
{
  int bitpos = type->field (fieldno).loc_bitpos ();
  int bitsize = type->field (fieldno).bitsize ();
  struct type *field_type = type->field (fieldno).type ();
  int bit_offset;

  vorn_assert (val != nullptr);

  bit_offset = embedded_offset * TARGET_CHAR_BIT + bitpos;
  if (value_bits_any_optimized_out (val, bit_offset, bitsize)
      || !value_bits_available (val, bit_offset, bitsize))
    return 0;

  *result = unpack_bits_as_long (field_type, valaddr + embedded_offset,
				 bitpos, bitsize);
  return 1;
}

LONGEST
unpack_field_as_long (struct type *type, const vorn_byte *valaddr,
		      int fieldno)
{
  int bitpos = type->field (fieldno).loc_bitpos ();
  int bitsize = type->field (fieldno).bitsize ();
  struct type *field_type = type->field (fieldno).type ();

  return unpack_bits_as_long (field_type, valaddr, bitpos, bitsize);
}

struct value *
value_static_field (struct type *type, int fieldno)
{
  struct value *retval;

  switch (type->field (fieldno).loc_kind ())
    {
    case FIELD_LOC_KIND_PHYSADDR:
      retval = value_at_lazy (type->field (fieldno).type (),
			      type->field (fieldno).loc_physaddr ());
      break;
    case FIELD_LOC_KIND_PHYSNAME:
      {
	const char *phys_name = type->field (fieldno).loc_physname ();
	const struct block *block = nullptr;
	if (target_has_stack ())
	  {
	    frame_info_ptr frame = get_selected_frame (nullptr);
	    block = block_static_block (get_frame_block (frame, nullptr));
	  }
	struct block_symbol sym = lookup_symbol (phys_name, block,
						 VAR_DOMAIN, nullptr);

	if (sym.symbol == nullptr)
	  {
	    /* The debug information may lack the static member while the
	       linker symbol exists.  */
	    struct bound_minimal_symbol msym
	      = lookup_minimal_symbol (phys_name, nullptr, nullptr);
	    struct type *field_type = type->field (fieldno).type ();

	    if (!msym.minsym)
	      retval = allocate_optimized_out_value (field_type);
	    else
	      retval = value_at_lazy (field_type, msym.value_address ());
	  }
	else
	  retval = value_of_variable (sym.symbol, sym.block);
	break;
      }
    default:
      internal_error (_("%s: unexpected field location kind"), __func__);
    }

  return retval;
}

struct value *
value_fn_field (struct value **arg1p, struct fn_field *f,
		int j, struct type *type,
		LONGEST offset)
{
  struct value *v;
  struct type *ftype = TYPE_FN_FIELD_TYPE (f, j);
  const char *physname = TYPE_FN_FIELD_PHYSNAME (f, j);
  struct symbol *sym;
  struct bound_minimal_symbol msym;

  sym = lookup_symbol (physname, nullptr, VAR_DOMAIN, nullptr).symbol;
  if (sym == nullptr)
    {
      msym = lookup_bound_minimal_symbol (physname);
      if (msym.minsym == nullptr)
	return nullptr;
    }

  v = allocate_value (ftype);
  VALUE_LVAL (v) = lval_memory;
  if (sym)
    set_value_address (v, sym->value_block ()->entry_pc ());
  else
    {
      /* The minimal symbol may be a function descriptor.  */
      struct objfile *objfile = msym.objfile;
      struct vornarch *vornarch = objfile->arch ();

      set_value_address (v,
			 vornarch_convert_from_func_ptr_addr
			   (vornarch, msym.value_address (),
			    current_inferior ()->top_target ()));
    }

  if (arg1p)
    {
      if (type != value_type (*arg1p))
	*arg1p = value_ind (value_cast (lookup_pointer_type (type),
					value_addr (*arg1p)));
    }

  return v;
}

/* Scalars from and to bytes.  */

LONGEST
unpack_bits_as_long (struct type *field_type, const vorn_byte *valaddr,
		     LONGEST bitpos, LONGEST bitsize)
{
  enum bfd_endian byte_order = type_byte_order (field_type);
  ULONGEST val;
  ULONGEST valmask;
  int lsbcount;
  LONGEST bytes_read;
  LONGEST read_offset;

  /* Only as many bytes as hold the bits are read, so that a field at the
     end of its object does not read past it.  */
  if (bitsize)
    bytes_read = ((bitpos % 8) + bitsize + 7) / 8;
  else
    {
      bytes_read = field_type->length ();
      bitsize = 8 * bytes_read;
    }

  read_offset = bitpos / 8;

  val = extract_unsigned_integer (valaddr + read_offset,
				  bytes_read, byte_order);

  if (byte_order == BFD_ENDIAN_BIG)
    lsbcount = (bytes_read * 8 - bitpos % 8 - bitsize);
  else
    lsbcount = (bitpos % 8);
  val >>= lsbcount;

  /* Narrower than LONGEST: mask, and sign-extend unless unsigned.  */
  if (bitsize < 8 * (int) sizeof (val))
    {
      valmask = (((ULONGEST) 1) << bitsize) - 1;
      val &= valmask;
      if (!field_type->is_unsigned ())
	{
	  if (val & (valmask ^ (valmask >> 1)))
	    val |= ~valmask;
	}
    }

  return val;
}

LONGEST
unpack_long (struct type *type, const vorn_byte *valaddr)
{
  if (is_fixed_point_type (type))
    type = type->fixed_point_type_base_type ();

  enum bfd_endian byte_order = type_byte_order (type);
  enum type_code code = type->code ();
  int len = type->length ();
  int nosign = type->is_unsigned ();

  switch (code)
    {
    case TYPE_CODE_TYPEDEF:
      return unpack_long (check_typedef (type), valaddr);
    case TYPE_CODE_ENUM:
    case TYPE_CODE_FLAGS:
    case TYPE_CODE_BOOL:
    case TYPE_CODE_INT:
    case TYPE_CODE_CHAR:
    case TYPE_CODE_RANGE:
    case TYPE_CODE_MEMBERPTR:
      {
	LONGEST result;

	if (type->bit_size_differs_p ())
	  {
	    unsigned bit_off = type->bit_offset ();
	    unsigned bit_size = type->bit_size ();
	    if (bit_size == 0)
	      {
		/* A zero-width integer holds nothing.  */
		result = 0;
	      }
	    else
	      result = unpack_bits_as_long (type, valaddr, bit_off, bit_size);
	  }
	else
	  {
	    if (nosign)
	      result = extract_unsigned_integer (valaddr, len, byte_order);
	    else
	      result = extract_signed_integer (valaddr, len, byte_order);
	  }
	if (code == TYPE_CODE_RANGE)
	  result += type->bounds ()->bias;
	return result;
      }

    case TYPE_CODE_FLT:
    case TYPE_CODE_DECFLOAT:
      return target_float_to_longest (valaddr, type);

    case TYPE_CODE_FIXED_POINT:
      {
	vorn_mpq vq;
	vq.read_fixed_point (vorn::make_array_view (valaddr, len),
			     byte_order, nosign,
			     type->fixed_point_scaling_factor ());

	vorn_mpz vz;
	mpz_tdiv_q (vz.val, mpq_numref (vq.val), mpq_denref (vq.val));
	return vz.as_integer<LONGEST> ();
      }

    case TYPE_CODE_PTR:
    case TYPE_CODE_REF:
    case TYPE_CODE_RVALUE_REF:
      return extract_typed_address (valaddr, type);

    default:
      error (_("Value can't be converted to integer."));
    }
}

CORE_ADDR
unpack_pointer (struct type *type, const vorn_byte *valaddr)
{
  return unpack_long (type, valaddr);
}

/* NUM cut to TYPE's integer bits and moved to its bit offset, for an
   integer type whose bits do not fill its bytes.  */

static ULONGEST
place_integer_bits (struct type *type, ULONGEST num)
{
  if (type->bit_size_differs_p ())
    {
      unsigned bit_off = type->bit_offset ();
      unsigned bit_size = type->bit_size ();
      if (bit_size < 64)
	num &= ((ULONGEST) 1 << bit_size) - 1;
      num <<= bit_off;
    }
  return num;
}

void
pack_long (vorn_byte *buf, struct type *type, LONGEST num)
{
  enum bfd_endian byte_order = type_byte_order (type);
  LONGEST len;

  type = check_typedef (type);
  len = type->length ();

  switch (type->code ())
    {
    case TYPE_CODE_RANGE:
      num -= type->bounds ()->bias;
      /* Fall through.  */
    case TYPE_CODE_INT:
    case TYPE_CODE_CHAR:
    case TYPE_CODE_ENUM:
    case TYPE_CODE_FLAGS:
    case TYPE_CODE_BOOL:
    case TYPE_CODE_MEMBERPTR:
      num = (LONGEST) place_integer_bits (type, (ULONGEST) num);
      store_signed_integer (buf, len, byte_order, num);
      break;

    case TYPE_CODE_REF:
    case TYPE_CODE_RVALUE_REF:
    case TYPE_CODE_PTR:
      store_typed_address (buf, type, (CORE_ADDR) num);
      break;

    case TYPE_CODE_FLT:
    case TYPE_CODE_DECFLOAT:
      target_float_from_longest (buf, type, num);
      break;

    default:
      error (_("Unexpected type (%d) encountered for integer constant."),
	     type->code ());
    }
}

void
pack_unsigned_long (vorn_byte *buf, struct type *type, ULONGEST num)
{
  LONGEST len;
  enum bfd_endian byte_order;

  type = check_typedef (type);
  len = type->length ();
  byte_order = type_byte_order (type);

  switch (type->code ())
    {
    case TYPE_CODE_INT:
    case TYPE_CODE_CHAR:
    case TYPE_CODE_ENUM:
    case TYPE_CODE_FLAGS:
    case TYPE_CODE_BOOL:
    case TYPE_CODE_RANGE:
    case TYPE_CODE_MEMBERPTR:
      num = place_integer_bits (type, num);
      store_unsigned_integer (buf, len, byte_order, num);
      break;

    case TYPE_CODE_REF:
    case TYPE_CODE_RVALUE_REF:
    case TYPE_CODE_PTR:
      store_typed_address (buf, type, (CORE_ADDR) num);
      break;

    case TYPE_CODE_FLT:
    case TYPE_CODE_DECFLOAT:
      target_float_from_ulongest (buf, type, num);
      break;

    default:
      error (_("Unexpected type (%d) encountered "
	       "for unsigned integer constant."),
	     type->code ());
    }
}

void
modify_field (struct type *type, vorn_byte *addr,
	      LONGEST fieldval, LONGEST bitpos, LONGEST bitsize)
{
  enum bfd_endian byte_order = type_byte_order (type);
  ULONGEST oword;
  ULONGEST mask = (ULONGEST) -1 >> (8 * sizeof (ULONGEST) - bitsize);
  LONGEST bytesize;

  /* Shifting by the full width is undefined; a 64-bit field takes all
     bits.  */
  if (bitsize == 64)
    mask = ~(ULONGEST) 0;

  /* A negative value that fits the field as a signed number is cut to it
     without complaint.  */
  if (0 > fieldval
      && ((~(ULONGEST) fieldval) & ~(mask >> 1)) == 0)
    fieldval &= mask;

  if (0 != ((ULONGEST) fieldval & ~mask))
    {
      warning (_("Value does not fit in %s bits."), plongest (bitsize));
      fieldval &= mask;
    }

  /* Work on the bytes that hold the field only.  */
  addr += bitpos / 8;
  bitpos %= 8;
  bytesize = (bitpos + bitsize + 7) / 8;

  oword = extract_unsigned_integer (addr, bytesize, byte_order);

  if (byte_order == BFD_ENDIAN_BIG)
    bitpos = bytesize * 8 - bitpos - bitsize;

  oword &= ~(mask << bitpos);
  oword |= (ULONGEST) fieldval << bitpos;

  store_unsigned_integer (addr, bytesize, byte_order, oword);
}

/* Constructors from host numbers.  */

struct value *
value_from_longest (struct type *type, LONGEST num)
{
  struct value *val = allocate_value (type);

  pack_long (value_contents_raw (val).data (), type, num);
  return val;
}

struct value *
value_from_ulongest (struct type *type, ULONGEST num)
{
  struct value *val = allocate_value (type);

  pack_unsigned_long (value_contents_raw (val).data (), type, num);
  return val;
}

struct value *
value_from_pointer (struct type *type, CORE_ADDR addr)
{
  struct value *val = allocate_value (type);

  store_typed_address (value_contents_raw (val).data (),
		       check_typedef (type), addr);
  return val;
}

struct value *
value_from_host_double (struct type *type, double d)
{
  struct value *value = allocate_value (type);
  vorn_assert (type->code () == TYPE_CODE_FLT);
  target_float_from_host_double (value_contents_raw (value).data (),
				 value_type (value), d);
  return value;
}

struct value *
allocate_repeat_value (struct type *type, int count)
{
  int low_bound = current_language->string_lower_bound ();
  struct type *array_type
    = lookup_array_range_type (type, low_bound, count + low_bound - 1);

  return allocate_value (array_type);
}

/* Conversions.  */

LONGEST
value_as_long (struct value *val)
{
  /* An array or function is converted to a pointer first.  */
  val = coerce_array (val);
  return unpack_long (value_type (val), value_contents (val).data ());
}

CORE_ADDR
value_as_address (struct value *val)
{
  struct vornarch *vornarch = value_type (val)->arch ();

  /* A function's value is its address.  */
  if (value_type (val)->code () == TYPE_CODE_FUNC
      || value_type (val)->code () == TYPE_CODE_METHOD)
    return value_address (val);

  val = coerce_array (val);

  /* An integer used as an address may need the architecture's conversion
     (segments, tags); pointers carry the conversion in their type.  */
  if (!value_type (val)->is_pointer_or_reference ()
      && vornarch_integer_to_address_p (vornarch))
    return vornarch_integer_to_address (vornarch, value_type (val),
					value_contents (val).data (), 0);

  return unpack_long (value_type (val), value_contents (val).data ());
}

bool
is_floating_value (struct value *val)
{
  struct type *type = check_typedef (value_type (val));

  if (is_floating_type (type))
    {
      if (!target_float_is_valid (value_contents (val).data (), type))
	error (_("Invalid floating value found in program."));
      return true;
    }

  return false;
}

struct value *
coerce_ref_if_computed (const struct value *arg)
{
  const struct lval_funcs *funcs;

  if (!TYPE_IS_REFERENCE (check_typedef (value_type (arg))))
    return nullptr;

  if (value_lval_const (arg) != lval_computed)
    return nullptr;

  funcs = value_computed_funcs (arg);
  if (funcs->coerce_ref == nullptr)
    return nullptr;

  return funcs->coerce_ref (arg);
}

struct value *
readjust_indirect_value_type (struct value *value, struct type *enc_type,
			      const struct type *original_type,
			      struct value *original_value,
			      CORE_ADDR original_value_address)
{
  vorn_assert (original_type->is_pointer_or_reference ());

  struct type *original_target_type = original_type->target_type ();
  vorn::array_view<const vorn_byte> view;
  struct type *resolved_original_target_type
    = resolve_dynamic_type (original_target_type, view,
			    original_value_address);

  /* The dynamic type found through the pointer.  */
  deprecated_set_value_type (value, resolved_original_target_type);

  /* Enclosing type and embedded offset describe the whole object.  */
  set_value_enclosing_type (value, enc_type);
  set_value_embedded_offset (value, value_pointed_to_offset (original_value));

  return value_full_object (value, nullptr, 0, 0, 0);
}

struct value *
coerce_ref (struct value *arg)
{
  struct type *value_type_arg_tmp = check_typedef (value_type (arg));
  struct value *retval;
  struct type *enc_type;

  if (!TYPE_IS_REFERENCE (value_type_arg_tmp))
    return arg;

  retval = coerce_ref_if_computed (arg);
  if (retval)
    return retval;

  enc_type = check_typedef (value_enclosing_type (arg));
  enc_type = enc_type->target_type ();

  CORE_ADDR addr = unpack_pointer (value_type (arg),
				   value_contents (arg).data ());
  retval = value_at_lazy (enc_type, addr);
  enc_type = value_type (retval);
  return readjust_indirect_value_type (retval, enc_type, value_type_arg_tmp,
				       arg, addr);
}

struct value *
coerce_array (struct value *arg)
{
  struct type *type;

  arg = coerce_ref (arg);
  type = check_typedef (value_type (arg));

  switch (type->code ())
    {
    case TYPE_CODE_ARRAY:
      if (!type->is_vector () && current_language->c_style_arrays_p ())
	arg = value_coerce_array (arg);
      break;
    case TYPE_CODE_FUNC:
      arg = value_coerce_function (arg);
      break;
    default:
      break;
    }
  return arg;
}

struct type *
value_actual_type (struct value *value, int resolve_simple_types,
		   int *real_type_found)
{
  struct value_print_options opts;
  struct type *result;

  get_user_print_options (&opts);

  if (real_type_found)
    *real_type_found = 0;
  result = value_type (value);
  if (opts.objectprint)
    {
      /* The dynamic type of a pointer or reference to a class.  */
      if ((result->code () == TYPE_CODE_PTR || TYPE_IS_REFERENCE (result))
	  && (check_typedef (result->target_type ())->code ()
	      == TYPE_CODE_STRUCT)
	  && !value_optimized_out (value))
	{
	  struct type *real_type;

	  real_type = value_rtti_indirect_type (value, nullptr, nullptr,
						nullptr);
	  if (real_type)
	    {
	      if (real_type_found)
		*real_type_found = 1;
	      result = real_type;
	    }
	}
      else if (resolve_simple_types)
	{
	  if (real_type_found)
	    *real_type_found = 1;
	  result = value_enclosing_type (value);
	}
    }

  return result;
}

/* Xmethods.  */

struct type *
result_type_of_xmethod (struct value *method, vorn::array_view<value *> argv)
{
  vorn_assert (value_type (method)->code () == TYPE_CODE_XMETHOD
	       && method->lval == lval_xcallable && !argv.empty ());

  return method->location.xm_worker->get_result_type
    (argv[0], std::vector<value *> (argv.begin () + 1, argv.end ()));
}

struct value *
call_xmethod (struct value *method, vorn::array_view<value *> argv)
{
  vorn_assert (value_type (method)->code () == TYPE_CODE_XMETHOD
	       && method->lval == lval_xcallable && !argv.empty ());

  return method->location.xm_worker->invoke
    (argv[0], std::vector<value *> (argv.begin () + 1, argv.end ()));
}

/* Settings.  */

static void
set_max_value_size (const char *args, int from_tty,
		    struct cmd_list_element *c)
{
  vorn_assert (max_value_size == -1 || max_value_size >= 0);

  if (max_value_size > -1 && max_value_size < MIN_VALUE_FOR_MAX_VALUE_SIZE)
    {
      max_value_size = MIN_VALUE_FOR_MAX_VALUE_SIZE;
      error (_("max-value-size set too low, increasing to %d bytes"),
	     max_value_size);
    }
}

static void
show_max_value_size (struct ui_file *file, int from_tty,
		     struct cmd_list_element *c, const char *value)
{
  if (max_value_size == -1)
    vorn_printf (file, _("Maximum value size is unlimited.\n"));
  else
    vorn_printf (file, _("Maximum value size is %d bytes.\n"),
		 max_value_size);
}

void _initialize_values ();
void
_initialize_values ()
{
  cmd_list_element *show_convenience_cmd
    = add_cmd ("convenience", no_class, show_convenience, _("\
Debugger convenience (\"$foo\") variables and functions.\n\
Convenience variables are created when you assign them values;\n\
thus, \"set $foo=1\" gives \"$foo\" the value 1.  Values may be any type.\n\
\n\
A few convenience variables are given values automatically:\n\
\"$_\"holds the last address examined with \"x\" or \"info lines\",\n\
\"$__\" holds the contents of the last address examined with \"x\".\n\
\n\
Convenience functions are defined via the Python API."
), &showlist);
  add_alias_cmd ("conv", show_convenience_cmd, no_class, 1, &showlist);

  add_cmd ("values", no_set_class, show_values, _("\
Elements of value history around item number IDX (or last ten)."),
	   &showlist);

  add_com ("init-if-undefined", class_vars, init_if_undefined_command, _("\
Initialize a convenience variable if necessary.\n\
init-if-undefined VARIABLE = EXPRESSION\n\
Set an internal VARIABLE to the result of the EXPRESSION if it does not\n\
exist or does not contain a value.  The EXPRESSION is not evaluated if the\n\
VARIABLE is already initialized."));

  add_prefix_cmd ("function", no_class, function_command, _("\
Placeholder command for showing help on convenience functions."),
		  &functionlist, 0, &cmdlist);

  add_internal_function ("_isvoid", _("\
Check whether an expression is void.\n\
Usage: $_isvoid (expression)\n\
Return 1 if the expression is void, zero otherwise."),
			 isvoid_internal_fn, nullptr);

  add_internal_function ("_creal", _("\
Extract the real part of a complex number.\n\
Usage: $_creal (expression)\n\
Return the real part of a complex number, the type depends on the\n\
type of a complex number."),
			 creal_internal_fn, nullptr);

  add_internal_function ("_cimag", _("\
Extract the imaginary part of a complex number.\n\
Usage: $_cimag (expression)\n\
Return the imaginary part of a complex number, the type depends on the\n\
type of a complex number."),
			 cimag_internal_fn, nullptr);

  set_show_commands vsize_limit
    = add_setshow_zuinteger_unlimited_cmd ("max-value-size",
					   class_support, &max_value_size, _("\
Set maximum sized value vorn will load from the inferior."), _("\
Show maximum sized value vorn will load from the inferior."), _("\
Use this to control the maximum size, in bytes, of a value that vorn\n\
will load from the inferior.  Setting this value to 'unlimited'\n\
disables checking.\n\
Setting this does not invalidate already allocated values, it only\n\
prevents future values, larger than this size, from being allocated."),
			    set_max_value_size,
			    show_max_value_size,
			    &setlist, &showlist);
  set_show_commands vsize_limit_alias
    = add_setshow_zuinteger_unlimited_cmd ("varsize-limit",
					   class_support, &max_value_size, _("\
Set the maximum number of bytes allowed in a variable-size object."), _("\
Show the maximum number of bytes allowed in a variable-size object."), _("\
Attempts to access an object whose size is not a compile-time constant\n\
and exceeds this limit will cause an error."),
			    nullptr, nullptr, &setlist, &showlist);
  deprecate_cmd (vsize_limit_alias.set, "set max-value-size");
  (void) vsize_limit;

  /* What outlives a command must not point into an object file that goes
     away.  */
  vorn::observers::free_objfile.attach (preserve_values, "value");
}
