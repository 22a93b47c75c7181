// The walker of Fortran arrays: visits every element of a possibly
// strided multi-dimensional array or string in Fortran order (the first
// dimension fastest), calling an implementation at each dimension and
// element.  The value printer and the repackers of array sections are
// implementations.
#pragma once

#include "vorn/defs.h"
#include "vorn/f-lang.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/stack-guard.h"

/* The byte offsets of the elements of one dimension.  */
class fortran_array_offset_calculator
{
public:
  // Accepts an array or string type, seen through typedefs, and raises an error for other types or
  // for bounds that cannot be read. One calculator covers one dimension, so the walk builds a new
  // one at each level.
  explicit fortran_array_offset_calculator (struct type *type)
  {
    struct type *tmp_type = check_typedef (type);
    if (tmp_type->code () != TYPE_CODE_ARRAY
	&& tmp_type->code () != TYPE_CODE_STRING)
      error (_("can only compute offsets for arrays and strings"));

    struct type *range_type = tmp_type->index_type ();
    if (!get_discrete_bounds (range_type, &m_lowerbound, &m_upperbound))
      error (_("unable to read array bounds"));

    /* A negative stride counts from the other end.  */
    int unit_size = vornarch_addressable_memory_unit_size (type->arch ());
    m_stride = (LONGEST) range_type->bounds ()->bit_stride ();
    // Zero means the range records no stride, so neighbours lie one element length apart. A
    // recorded stride is in bits: 64 bits with 8-bit units gives 8.
    if (m_stride == 0)
      m_stride = type_length_units (check_typedef
				    (tmp_type->target_type ()));
    else
      m_stride /= (unit_size * 8);
  }

  LONGEST index_offset (LONGEST index) const
  {
    // With a negative stride the upper bound sits at offset 0, which keeps in-range offsets
    // non-negative: for bounds 1 to 3 and stride -4, index 3 gives 0 and index 1 gives 8.
    if (m_stride < 0)
      return m_stride * (index - m_upperbound);
    return m_stride * (index - m_lowerbound);
  }

private:
  LONGEST m_lowerbound;
  LONGEST m_upperbound;
  LONGEST m_stride;
};

/* What every implementation does when it has nothing to add.  */
struct fortran_array_walker_base_impl
{
  // Asked before each step whether to go on. An implementation may return false to stop a
  // dimension early, but turning false into true would run past the upper bound.
  bool continue_walking (bool should_continue)
  { return should_continue; }

  void start_dimension (struct type *index_type, LONGEST nelts, bool inner_p)
  {
  }

  void finish_dimension (bool inner_p, bool last_p)
  {
  }

  // The walk goes deeper only through WALK_1; an implementation that does not call it skips the
  // whole subarray at this index.
  template <typename CB>
  void process_dimension (CB walk_1, struct type *elt_type, LONGEST elt_off,
			  LONGEST index, bool last_p)
  {
    walk_1 (elt_type, elt_off, last_p);
  }

  void process_element (struct type *elt_type, LONGEST elt_off,
			LONGEST index, bool last_p)
  {
  }
};

template<typename Impl>
class fortran_array_walker
{
public:
  template <typename ...Args>
  fortran_array_walker (struct type *type, CORE_ADDR address,
			Args... args)
    : m_type (type),
      m_address (address),
      m_impl (type, address, args...),
      m_ndimensions (calc_f77_array_dims (m_type)),
      m_nss (0)
  {
  }

  void walk ()
  {
    walk_1 (m_type, 0, false);
  }

private:
  void walk_1 (struct type *type, int offset, bool last_p)
  {
    check_stack_space ();

    struct type *range_type = check_typedef (type)->index_type ();
    LONGEST lowerbound, upperbound;
    if (!get_discrete_bounds (range_type, &lowerbound, &upperbound))
      error ("failed to get range bounds");

    fortran_array_offset_calculator calc (type);

    // Counted up before start_dimension and down after finish_dimension, because both calls derive
    // their flags from the depth.
    m_nss++;
    vorn_assert (range_type->code () == TYPE_CODE_RANGE);
    m_impl.start_dimension (range_type->target_type (),
			    upperbound - lowerbound + 1,
			    m_nss == m_ndimensions);

    // For integer*4 a(2,3) the outermost type is the second dimension: its indexes add 0, 8 and 16
    // and the inner level adds 0 and 4, so the elements come at 0, 4, 8, 12, 16 and 20.
    if (m_nss != m_ndimensions)
      {
	struct type *subarray_type
	  = check_typedef (check_typedef (type)->target_type ());

	for (LONGEST i = lowerbound;
	     m_impl.continue_walking (i < upperbound + 1);
	     i++)
	  {
	    LONGEST new_offset = offset + calc.index_offset (i);

	    auto w = [&] (struct type *w_type, int w_offset, bool w_last_p)
	      {
		this->walk_1 (w_type, w_offset, w_last_p);
	      };
	    m_impl.process_dimension (w, subarray_type, new_offset, i,
				      i == upperbound);
	  }
      }
    else
      {
	struct type *elt_type = check_typedef (type)->target_type ();
	for (LONGEST i = lowerbound;
	     m_impl.continue_walking (i < upperbound + 1);
	     i++)
	  {
	    LONGEST elt_off = offset + calc.index_offset (i);

	    if (is_dynamic_type (elt_type))
	      {
		CORE_ADDR e_address = m_address + elt_off;
		elt_type = resolve_dynamic_type (elt_type, {}, e_address);
	      }

	    m_impl.process_element (elt_type, elt_off, i, i == upperbound);
	  }
      }

    m_impl.finish_dimension (m_nss == m_ndimensions,
			     last_p || m_nss == 1);
    m_nss--;
  }

  struct type *m_type;
  CORE_ADDR m_address;
  Impl m_impl;
  int m_ndimensions;
  int m_nss;
};
