// The Fortran value printer: arrays in nested parentheses with runs of
// equal elements collapsed, logicals as .TRUE. and .FALSE., derived types
// as "( name = value, ... )", strings; and the "info common" command.

#include "vorn/defs.h"

#include <cstring>
#include <vector>

#include "vorn/annotate.h"
#include "vorn/block.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/f-array-walker.h"
#include "vorn/f-lang.h"
#include "vorn/frame.h"
#include "vorn/printcmd.h"
#include "vorn/symtab.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorn-demangle.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

// Turns a value into Fortran text according to its type. value_print_inner chooses the form:
// strings and pointers are printed directly, derived types component by component, and arrays
// through fortran_array_printer_impl, which the array walker drives. That class keeps the pending
// run of equal items in members shared by all depths, so the order in which they are saved,
// cleared and set around a nested walk matters. Elements and components are printed through
// common_val_print. The remaining functions list COMMON blocks, going from the selected frame's
// block outward to its function.
static const struct generic_val_print_decorations f_decorations =
{
  "(",
  ",",
  ")",
  ".TRUE.",
  ".FALSE.",
  "void",
  "{",
  "}"
};

/* Set the lengths of the array or string TYPE (and of its element
   arrays) from their bounds.  */

static void
f77_get_dynamic_length_of_aggregate (struct type *type)
{
  int upper_bound = -1;
  int lower_bound = 1;

  // Element arrays are sized first because the product below uses their length. Bounds 2 to 4 with
  // 4-byte elements give (4 - 2 + 1) * 4 = 12. The result is stored in the type itself, so callers
  // must read its length only after this call.
  if (type->target_type ()->code () == TYPE_CODE_ARRAY
      || type->target_type ()->code () == TYPE_CODE_STRING)
    f77_get_dynamic_length_of_aggregate (type->target_type ());

  lower_bound = f77_get_lowerbound (type);
  upper_bound = f77_get_upperbound (type);

  struct type *elt_type = check_typedef (type->target_type ());
  type->set_length ((upper_bound - lower_bound + 1) * elt_type->length ());
}

/* The printing implementation of the array walker: each dimension in
   parentheses, elements of the innermost one separated by ", ", runs of
   equal elements or sub-arrays collapsed into a repeat count.  */

class fortran_array_printer_impl : public fortran_array_walker_base_impl
{
public:
  fortran_array_printer_impl (struct type *type, CORE_ADDR address,
			      struct value *val, ui_file *stream,
			      int recurse,
			      const struct value_print_options *options)
    : m_elts (0), m_val (val), m_stream (stream), m_recurse (recurse),
      m_options (options), m_dimension (0), m_nrepeats (0),
      m_elt_type_prev (nullptr), m_elt_off_prev (0)
  {
  }

  bool continue_walking (bool should_continue)
  {
    // The ellipsis appears only when the element limit cuts the walk short; a dimension that
    // simply ran out ends without one.
    bool cont = should_continue && (m_elts < m_options->print_max);
    if (!cont && should_continue)
      vorn_puts ("...", m_stream);
    return cont;
  }

  void start_dimension (struct type *index_type, LONGEST nelts, bool inner_p)
  {
    size_t dim_indx = m_dimension++;

    // Forgets the previous item, so that the first one of this dimension is not taken for a repeat
    // of something outside it.
    m_elt_type_prev = nullptr;
    if (m_stats.size () < (size_t) m_dimension)
      {
	m_stats.resize (m_dimension);
	m_stats[dim_indx].index_type = index_type;
	m_stats[dim_indx].nelts = nelts;
      }

    vorn_puts ("(", m_stream);
  }

  void finish_dimension (bool inner_p, bool last_p)
  {
    vorn_puts (")", m_stream);
    if (!last_p)
      vorn_puts (" ", m_stream);

    m_dimension--;
  }

  template <typename CB>
  void process_dimension (CB walk_1, struct type *elt_type, LONGEST elt_off,
			  LONGEST index, bool last_p)
  {
    size_t dim_indx = m_dimension - 1;
    // Copied now because walking a sub-array below overwrites both members with its own elements.
    struct type *elt_type_prev = m_elt_type_prev;
    LONGEST elt_off_prev = m_elt_off_prev;
    // The null test must precede the use of m_stats: before a first sub-array has been seen, the
    // next depth may have no entry. A run may not pass the element limit either. With print_max
    // 200 and rows of 50, the first row leaves m_elts at 50; three repeats reach 200, and a fourth
    // would need 250 and is refused.
    bool repeated = (m_options->repeat_count_threshold < UINT_MAX
		     && elt_type_prev != nullptr
		     && (m_elts + ((m_nrepeats + 1)
				   * m_stats[dim_indx + 1].nelts)
			 <= (LONGEST) m_options->print_max)
		     && dimension_contents_eq (m_val, elt_type,
					       elt_off_prev, elt_off));

    if (repeated)
      m_nrepeats++;
    if (!repeated || last_p)
      {
	LONGEST nrepeats = m_nrepeats;

	// Cleared before walk_1 is called, because the nested dimension counts its own runs in the
	// same member.
	m_nrepeats = 0;
	// The first item of the run was already printed by an earlier call, hence the added 1 below.
	// At a threshold of 10, eleven equal rows leave nrepeats at 10 and end in "<repeats 11
	// times>"; ten rows leave 9 and are all written out.
	if (nrepeats >= (LONGEST) m_options->repeat_count_threshold)
	  {
	    annotate_elt_rep (nrepeats + 1);
	    vorn_printf (m_stream, "%p[<repeats %s times>%p]",
			 metadata_style.style ().ptr (),
			 plongest (nrepeats + 1),
			 nullptr);
	    annotate_elt_rep_end ();
	    if (!repeated)
	      vorn_puts (" ", m_stream);
	    // The collapsed sub-arrays were not walked, so their elements are added here; in the other
	    // branch process_element counts them.
	    m_elts += nrepeats * m_stats[dim_indx + 1].nelts;
	  }
	else
	  for (LONGEST i = nrepeats; i > 0; i--)
	    {
	      maybe_print_array_index (m_stats[dim_indx].index_type,
				       index - nrepeats + repeated,
				       m_stream, m_options);
	      // Equal contents allow the previous sub-array to be walked again for each copy. Only the
	      // final copy of a run that ends the dimension is marked as last, since finish_dimension
	      // puts a blank after the others.
	      walk_1 (elt_type_prev, elt_off_prev, repeated && i == 1);
	    }

	if (!repeated)
	  {
	    /* The sub-array itself, unless the element limit ends the
	       printing here.  */
	    if (m_elts < m_options->print_max)
	      {
		maybe_print_array_index (m_stats[dim_indx].index_type, index,
					 m_stream, m_options);
		walk_1 (elt_type, elt_off, last_p);
		nrepeats++;
	      }
	    else if (last_p)
	      vorn_puts ("...", m_stream);
	  }
      }

    // Set after the nested walks, which leave their own last element here; the next sub-array must
    // be compared with this one.
    m_elt_type_prev = elt_type;
    m_elt_off_prev = elt_off;
  }

  void process_element (struct type *elt_type, LONGEST elt_off,
			LONGEST index, bool last_p)
  {
    size_t dim_indx = m_dimension - 1;
    struct type *elt_type_prev = m_elt_type_prev;
    LONGEST elt_off_prev = m_elt_off_prev;
    // For 7, 7, 7, 9 at a threshold of 10, the first call prints 7, the next two only raise
    // m_nrepeats to 2, and the call for 9 writes the two held copies and then itself.
    bool repeated = (m_options->repeat_count_threshold < UINT_MAX
		     && elt_type_prev != nullptr
		     && value_contents_eq (m_val, elt_off_prev, m_val,
					   elt_off, elt_type->length ()));

    if (repeated)
      m_nrepeats++;
    // The last clause empties the pending run at the final element the limit allows; the walk
    // stops after it, and the held elements would otherwise go unprinted.
    if (!repeated || last_p || m_elts + 1 == m_options->print_max)
      {
	LONGEST nrepeats = m_nrepeats;
	bool printed = false;

	if (nrepeats != 0)
	  {
	    m_nrepeats = 0;
	    if (nrepeats >= (LONGEST) m_options->repeat_count_threshold)
	      {
		annotate_elt_rep (nrepeats + 1);
		vorn_printf (m_stream, "%p[<repeats %s times>%p]",
			     metadata_style.style ().ptr (),
			     plongest (nrepeats + 1), nullptr);
		annotate_elt_rep_end ();
	      }
	    else
	      {
		/* The run, each copy with its own index.  */
		struct value *e_prev = value_from_component (m_val,
							     elt_type,
							     elt_off_prev);

		for (LONGEST i = nrepeats; i > 0; i--)
		  {
		    maybe_print_array_index (m_stats[dim_indx].index_type,
					     index - i + !repeated,
					     m_stream, m_options);
		    common_val_print (e_prev, m_stream, m_recurse, m_options,
				      current_language);
		    if (i > 1)
		      vorn_puts (", ", m_stream);
		  }
	      }
	    printed = true;
	  }

	if (!repeated)
	  {
	    struct value *e_val = value_from_component (m_val, elt_type,
							elt_off);

	    if (printed)
	      vorn_puts (", ", m_stream);
	    maybe_print_array_index (m_stats[dim_indx].index_type, index,
				     m_stream, m_options);
	    common_val_print (e_val, m_stream, m_recurse, m_options,
			      current_language);
	  }
	if (!last_p)
	  vorn_puts (", ", m_stream);
      }

    m_elt_type_prev = elt_type;
    m_elt_off_prev = elt_off;
    // Held elements count as well, which keeps the limit exact while a run is pending.
    ++m_elts;
  }

private:
  /* Whether the sub-arrays or elements of TYPE at the byte offsets
     OFFSET1 and OFFSET2 of VAL are equal: element by element, so that a
     strided section compares only its own elements.  */
  bool dimension_contents_eq (struct value *val, struct type *type,
			      LONGEST offset1, LONGEST offset2)
  {
    // An array of characters takes the other branch and is compared as one stretch of bytes. An
    // empty dimension, such as 1 to 0, runs the loop no times and counts as equal.
    if (type->code () == TYPE_CODE_ARRAY
	&& type->target_type ()->code () != TYPE_CODE_CHAR)
      {
	struct type *range_type = check_typedef (type)->index_type ();
	LONGEST lowerbound, upperbound;
	if (!get_discrete_bounds (range_type, &lowerbound, &upperbound))
	  error ("failed to get range bounds");

	fortran_array_offset_calculator calc (type);
	struct type *subarray_type = check_typedef (type->target_type ());
	for (LONGEST i = lowerbound; i < upperbound + 1; i++)
	  {
	    LONGEST index_offset = calc.index_offset (i);
	    if (!dimension_contents_eq (val, subarray_type,
					offset1 + index_offset,
					offset2 + index_offset))
	      return false;
	  }
	return true;
      }
    else
      return value_contents_eq (val, offset1, val, offset2,
				type->length ());
  }

  /* The number of innermost elements printed or accounted for.  */
  unsigned int m_elts;

  struct value *m_val;
  ui_file *m_stream;
  int m_recurse;
  const struct value_print_options *m_options;

  /* The depth of the dimension being walked.  */
  LONGEST m_dimension;

  /* The pending run of equal elements or sub-arrays, less one.  */
  LONGEST m_nrepeats;

  /* The previous element or sub-array of the dimension.  */
  struct type *m_elt_type_prev;
  LONGEST m_elt_off_prev;

  /* Per depth: the index type and element count.  */
  struct dimension_stats
  {
    struct type *index_type;
    int nelts;
  };
  std::vector<dimension_stats> m_stats;
};

void
f_language::value_print_inner (struct value *val, ui_file *stream,
			       int recurse,
			       const value_print_options *options) const
{
  struct type *type = check_typedef (value_type (val));
  struct vornarch *vornarch = type->arch ();
  int printed_field = 0;
  struct type *elttype;
  CORE_ADDR addr;
  int index;
  const vorn_byte *valaddr = value_contents_for_printing (val).data ();

  switch (type->code ())
    {
    case TYPE_CODE_STRING:
      // The length is recomputed from the bounds before printstr is given it.
      f77_get_dynamic_length_of_aggregate (type);
      printstr (stream, builtin_type (vornarch)->builtin_char, valaddr,
		type->length (), nullptr, 0, options);
      break;

    case TYPE_CODE_ARRAY:
      if (type->target_type ()->code () != TYPE_CODE_CHAR)
	{
	  fortran_array_walker<fortran_array_printer_impl> p
	    (type, value_address (val), val, stream, recurse, options);
	  p.walk ();
	}
      else
	{
	  struct type *ch_type = type->target_type ();

	  f77_get_dynamic_length_of_aggregate (type);
	  // The count passed is in characters, not bytes: 20 bytes of 4-byte characters make 5.
	  printstr (stream, ch_type, valaddr,
		    type->length () / ch_type->length (), nullptr, 0,
		    options);
	}
      break;

    case TYPE_CODE_PTR:
      if (options->format && options->format != 's')
	{
	  value_print_scalar_formatted (val, options, 0, stream);
	  break;
	}
      else
	{
	  // Set when text has been written for the address, so that a string following it is set off
	  // by a blank.
	  int want_space = 0;

	  addr = unpack_pointer (type, valaddr);
	  elttype = check_typedef (type->target_type ());

	  if (elttype->code () == TYPE_CODE_FUNC)
	    {
	      print_function_pointer_address (options, vornarch, addr,
					      stream);
	      return;
	    }

	  if (options->symbol_print)
	    want_space = print_address_demangle (options, vornarch, addr,
						 stream, demangle);
	  else if (options->addressprint && options->format != 's')
	    {
	      vorn_puts (paddress (vornarch, addr), stream);
	      want_space = 1;
	    }

	  /* A pointer to a character is a C string.  */
	  if (elttype->length () == 1
	      && elttype->code () == TYPE_CODE_INT
	      && (options->format == 0 || options->format == 's')
	      && addr != 0)
	    {
	      if (want_space)
		vorn_puts (" ", stream);
	      val_print_string (type->target_type (), nullptr, addr, -1,
				stream, options);
	    }
	  return;
	}
      break;

    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
    case TYPE_CODE_NAMELIST:
      vorn_printf (stream, "( ");
      for (index = 0; index < type->num_fields (); index++)
	{
	  struct type *field_type
	    = check_typedef (type->field (index).type ());

	  // Function components are skipped. The comma depends on printed_field and not on index, so a
	  // skipped first component leaves no stray comma.
	  if (field_type->code () != TYPE_CODE_FUNC)
	    {
	      const char *field_name = type->field (index).name ();
	      struct value *field;

	      // Items are looked up by name from the selected block, so the output depends on the
	      // frame the user has selected. A name that is not found ends the print with an error.
	      if (type->code () == TYPE_CODE_NAMELIST)
		{
		  /* The items of a name list are variables of their
		     own.  */
		  struct block_symbol sym
		    = lookup_symbol (field_name, get_selected_block (nullptr),
				     VAR_DOMAIN, nullptr);
		  if (sym.symbol == nullptr)
		    error (_("failed to find symbol for name list component %s"),
			   field_name);
		  field = value_of_variable (sym.symbol, sym.block);
		}
	      else
		field = value_field (val, index);

	      if (printed_field > 0)
		vorn_puts (", ", stream);

	      if (field_name != nullptr)
		{
		  fputs_styled (field_name, variable_name_style.style (),
				stream);
		  vorn_puts (" = ", stream);
		}

	      common_val_print (field, stream, recurse + 1,
				options, current_language);

	      ++printed_field;
	    }
	}
      vorn_printf (stream, " )");
      break;

    case TYPE_CODE_BOOL:
      if (options->format || options->output_format)
	{
	  // The caller's options are const, so a copy takes the format, falling back to output_format
	  // when no explicit one is set.
	  struct value_print_options opts = *options;
	  opts.format = (options->format ? options->format
			 : options->output_format);
	  value_print_scalar_formatted (val, &opts, 0, stream);
	}
      else
	{
	  // Both 1 and -1 therefore print as .TRUE., and only 0 as .FALSE.
	  LONGEST longval = value_as_long (val);
	  /* Compilers differ in the non-zero value of true.  */
	  if (longval == 0)
	    vorn_puts (f_decorations.false_name, stream);
	  else
	    vorn_puts (f_decorations.true_name, stream);
	}
      break;

    default:
      generic_value_print (val, stream, recurse, options, &f_decorations);
      break;
    }
}

/* List the members of the COMMON blocks of BLOCK (only COMNAME's when it
   is given), setting *ANY_PRINTED when one was listed.  */

static void
info_common_command_for_block (const struct block *block,
			       const char *comname, int *any_printed)
{
  struct block_iterator iter;
  struct symbol *sym;
  struct value_print_options opts;

  get_user_print_options (&opts);

  for (sym = block_iterator_first (block, &iter); sym != nullptr;
       sym = block_iterator_next (&iter))
    if (sym->domain () == COMMON_BLOCK_DOMAIN)
      {
	const struct common_block *common = sym->value_common_block ();
	size_t index;

	vorn_assert (sym->aclass () == LOC_COMMON_BLOCK);

	/* The block is asked for by the name the listing shows.  */
	if (comname != nullptr
	    && (sym->natural_name () == nullptr
		|| strcmp (comname, sym->natural_name ()) != 0))
	  continue;

	// The flag belongs to the caller and spans several calls, so the blank line also separates
	// COMMON blocks found in different scopes.
	if (*any_printed)
	  vorn_putc ('\n');
	else
	  *any_printed = 1;
	if (sym->print_name ())
	  vorn_printf (_("Contents of F77 COMMON block '%s':\n"),
		       sym->print_name ());
	else
	  vorn_printf (_("Contents of blank COMMON block:\n"));

	// The contents array is declared with a single element, so n_entries is what bounds the index.
	for (index = 0; index < common->n_entries; index++)
	  {
	    struct value *val = nullptr;

	    vorn_printf ("%s = ", common->contents[index]->print_name ());

	    // An error on one member is printed in place of its value, and the loop goes on with the
	    // next.
	    try
	      {
		val = value_of_variable (common->contents[index], block);
		value_print (val, vorn_stdout, &opts);
	      }

	    catch (const vorn_exception_error &except)
	      {
		fprintf_styled (vorn_stdout, metadata_style.style (),
				"<error reading variable: %s>",
				except.what ());
	      }

	    vorn_putc ('\n');
	  }
      }
}

/* "info common [NAME]".  */

static void
info_common_command (const char *comname, int from_tty)
{
  frame_info_ptr fi;
  const struct block *block;
  int values_printed = 0;

  fi = get_selected_frame (_("No frame selected"));

  block = get_frame_block (fi, 0);
  if (block == nullptr)
    {
      vorn_printf (_("No symbol table info available.\n"));
      return;
    }

  while (block)
    {
      // Listing comes before the test for the function, so the function's own block is included.
      info_common_command_for_block (block, comname, &values_printed);
      /* The function's own block is the last: the file's statics hold
	 no COMMON blocks of this scope.  */
      if (block->function ())
	break;
      block = block->superblock ();
    }

  if (!values_printed)
    {
      if (comname)
	vorn_printf (_("No common block '%s'.\n"), comname);
      else
	vorn_printf (_("No common blocks.\n"));
    }
}

void _initialize_f_valprint ();
void
_initialize_f_valprint ()
{
  // The handler takes a null COMNAME as a request for all the blocks it meets.
  add_info ("common", info_common_command,
	    _("Print out the values contained in a Fortran COMMON block."));
}
