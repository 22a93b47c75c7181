// Structured output: level and table bookkeeping shared by every front end,
// and the splitting of formatted messages into styled pieces and fields.

#include "vorn/defs.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"

#include <list>

#include "vorn/cli/cli-style.h"
#include "vorn/utils.h"
#include "vornsupport/format.h"

/* One open tuple or list.  */
class ui_out_level
{
public:
  explicit ui_out_level (ui_out_type type) : m_type (type), m_field_count (0)
  {
  }

  ui_out_type type () const { return m_type; }
  int field_count () const { return m_field_count; }
  void inc_field_count () { m_field_count++; }

private:
  ui_out_type m_type;
  int m_field_count;
};

/* One table column.  */
class ui_out_hdr
{
public:
  ui_out_hdr (int number, int min_width, ui_align alignment,
	      const std::string &name, const std::string &header)
    : m_number (number), m_min_width (min_width), m_alignment (alignment),
      m_name (name), m_header (header)
  {
  }

  int number () const { return m_number; }
  int min_width () const { return m_min_width; }
  ui_align alignment () const { return m_alignment; }
  const std::string &header () const { return m_header; }
  const std::string &name () const { return m_name; }

private:
  int m_number;
  int m_min_width;
  ui_align m_alignment;
  std::string m_name;
  std::string m_header;
};

class ui_out_table
{
public:
  enum class state
  {
    HEADERS,
    BODY,
  };

  ui_out_table (int entry_level, int nr_cols, const std::string &id)
    : m_state (state::HEADERS), m_entry_level (entry_level),
      m_nr_cols (nr_cols), m_id (id)
  {
  }

  void start_body ()
  {
    if (m_state != state::HEADERS)
      internal_error (_("extra table_body call not allowed; there must be "
			"only one table_body after a table_begin and before a "
			"table_end."));

    /* Check if the number of defined headers matches the number of
       expected columns.  */
    if (m_headers.size () != (size_t) m_nr_cols)
      internal_error (_("number of headers differ from number of table "
			"columns."));

    m_state = state::BODY;
    m_headers_iterator = m_headers.begin ();
  }

  void append_header (int width, ui_align alignment,
		      const std::string &col_name, const std::string &col_hdr)
  {
    if (m_state != state::HEADERS)
      internal_error (_("table header must be specified after table_begin "
			"and before table_body."));

    auto header = std::make_unique<ui_out_hdr> (m_headers.size () + 1,
						width, alignment,
						col_name, col_hdr);
    m_headers.push_back (std::move (header));
  }

  void start_row () { m_headers_iterator = m_headers.begin (); }

  /* The next column of the current row, or null past the last one.  */
  bool get_next_header (int *colno, int *width, ui_align *alignment)
  {
    /* There may be no headers at all or we may have used all columns.  */
    if (m_headers_iterator == m_headers.end ())
      return false;

    ui_out_hdr *hdr = m_headers_iterator->get ();
    *colno = hdr->number ();
    *width = hdr->min_width ();
    *alignment = hdr->alignment ();

    /* Advance the header pointer to the next entry.  */
    m_headers_iterator++;
    return true;
  }

  bool query_field (int colno, int *width, int *alignment,
		    const char **col_name) const
  {
    /* Column numbers are 1-based, so convert to 0-based index.  */
    int index = colno - 1;

    if (index >= 0 && (size_t) index < m_headers.size ())
      {
	ui_out_hdr *hdr = m_headers[index].get ();
	vorn_assert (colno == hdr->number ());
	*width = hdr->min_width ();
	*alignment = hdr->alignment ();
	*col_name = hdr->name ().c_str ();
	return true;
      }
    return false;
  }

  state current_state () const { return m_state; }
  int entry_level () const { return m_entry_level; }

private:
  state m_state;
  int m_entry_level;
  int m_nr_cols;
  std::string m_id;
  std::vector<std::unique_ptr<ui_out_hdr>> m_headers;
  std::vector<std::unique_ptr<ui_out_hdr>>::const_iterator m_headers_iterator;
};

ui_out::ui_out (ui_out_flags flags)
  : m_flags (flags)
{
  /* Create the outermost tuple, which is never popped.  */
  push_level (ui_out_type_tuple);
}

ui_out::~ui_out () = default;

ui_out_level *
ui_out::current_level () const
{
  return m_levels.back ().get ();
}

int
ui_out::level () const
{
  return m_levels.size ();
}

void
ui_out::push_level (ui_out_type type)
{
  m_levels.push_back (std::make_unique<ui_out_level> (type));
}

void
ui_out::pop_level (ui_out_type type)
{
  /* We had better not underflow the buffer.  */
  vorn_assert (m_levels.size () > 0);
  vorn_assert (current_level ()->type () == type);
  m_levels.pop_back ();
}

void
ui_out::table_begin (int nr_cols, int nr_rows, const char *tblid)
{
  if (m_table_up != nullptr)
    internal_error (_("tables cannot be nested; table_begin found before "
		      "previous table_end."));

  m_table_up.reset (new ui_out_table (level () + 1, nr_cols,
				      tblid != nullptr ? tblid : ""));
  do_table_begin (nr_cols, nr_rows, tblid);
}

void
ui_out::table_header (int width, ui_align alignment,
		      const std::string &col_name, const std::string &col_hdr)
{
  if (m_table_up == nullptr)
    internal_error (_("table_header outside a table is not valid; it must "
		      "be after a table_begin and before a table_body."));

  m_table_up->append_header (width, alignment, col_name, col_hdr);
  do_table_header (width, alignment, col_name, col_hdr);
}

void
ui_out::table_body ()
{
  if (m_table_up == nullptr)
    internal_error (_("table_body outside a table is not valid; it must be "
		      "after a table_begin and before a table_end."));

  m_table_up->start_body ();
  do_table_body ();
}

void
ui_out::table_end ()
{
  if (m_table_up == nullptr)
    internal_error (_("misplaced table_end or missing table_begin."));

  do_table_end ();
  m_table_up = nullptr;
}

void
ui_out::begin (ui_out_type type, const char *id)
{
  /* Be careful to verify the "field" before the new tuple/list is pushed
     onto the stack.  That way the containing list/table/row is verified
     and not the newly created tuple/list.  This verification is needed
     (at least) for the case where a table row entry contains either a
     tuple/list.  */
  int fldno, width;
  ui_align align;
  verify_field (&fldno, &width, &align);

  push_level (type);

  /* If the push puts us at the same level as a table row entry, we've got
     a new table row.  Put the header pointer back to the start.  */
  if (m_table_up != nullptr
      && m_table_up->current_state () == ui_out_table::state::BODY
      && m_table_up->entry_level () == level ())
    m_table_up->start_row ();

  do_begin (type, id);
}

void
ui_out::end (ui_out_type type)
{
  pop_level (type);
  do_end (type);
}

void
ui_out::field_signed (const char *fldname, LONGEST value)
{
  int fldno, width;
  ui_align align;

  verify_field (&fldno, &width, &align);
  do_field_signed (fldno, width, align, fldname, value);
}

void
ui_out::field_fmt_signed (int input_width, ui_align input_align,
			  const char *fldname, LONGEST value)
{
  int fldno, width;
  ui_align align;

  verify_field (&fldno, &width, &align);
  do_field_signed (fldno, input_width, input_align, fldname, value);
}

void
ui_out::field_unsigned (const char *fldname, ULONGEST value)
{
  int fldno, width;
  ui_align align;

  verify_field (&fldno, &width, &align);
  do_field_unsigned (fldno, width, align, fldname, value);
}

void
ui_out::field_core_addr (const char *fldname, vornarch *arch,
			 CORE_ADDR address)
{
  /* As wide as the architecture's addresses: 8 digits for a 32-bit
     program, 16 otherwise.  */
  field_string (fldname, print_core_address (arch, address),
		address_style.style ());
}

void
ui_out::field_aspace_and_addr (const char *fldname, vornarch *arch,
			       CORE_ADDR address)
{
  field_string (fldname, print_aspace_and_address (arch, address).c_str (),
		address_style.style ());
}

void
ui_out::field_stream (const char *fldname, string_file &stream,
		      const ui_file_style &style)
{
  if (!stream.empty ())
    field_string (fldname, stream.c_str (), style);
  else
    field_skip (fldname);
  stream.clear ();
}

void
ui_out::field_skip (const char *fldname)
{
  int fldno, width;
  ui_align align;

  verify_field (&fldno, &width, &align);
  do_field_skip (fldno, width, align, fldname);
}

void
ui_out::field_string (const char *fldname, const char *string,
		      const ui_file_style &style)
{
  int fldno, width;
  ui_align align;

  verify_field (&fldno, &width, &align);
  do_field_string (fldno, width, align, fldname, string, style);
}

void
ui_out::field_fmt (const char *fldname, const char *format, ...)
{
  va_list args;
  int fldno, width;
  ui_align align;

  verify_field (&fldno, &width, &align);

  va_start (args, format);
  do_field_fmt (fldno, width, align, fldname, ui_file_style (), format, args);
  va_end (args);
}

void
ui_out::field_fmt (const char *fldname, const ui_file_style &style,
		   const char *format, ...)
{
  va_list args;
  int fldno, width;
  ui_align align;

  verify_field (&fldno, &width, &align);

  va_start (args, format);
  do_field_fmt (fldno, width, align, fldname, style, format, args);
  va_end (args);
}

void
ui_out::spaces (int numspaces)
{
  do_spaces (numspaces);
}

void
ui_out::text (const char *string)
{
  do_text (string);
}

void
ui_out::call_do_message (const ui_file_style &style, const char *format,
			 ...)
{
  va_list args;

  va_start (args, format);

  /* Since call_do_message is only used as a helper of vmessage, silence
     the warning about the format not being a literal.  */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  do_message (style, format, args);
#pragma GCC diagnostic pop

  va_end (args);
}

void
ui_out::vmessage (const ui_file_style &in_style, const char *format,
		  va_list args)
{
  format_pieces fpieces (&format, true);

  ui_file_style style = in_style;

  for (auto &&piece : fpieces)
    {
      const char *current_substring = piece.string;

      vorn_assert (piece.n_int_args >= 0 && piece.n_int_args <= 2);
      int intvals[2] = { 0, 0 };
      for (int i = 0; i < piece.n_int_args; ++i)
	intvals[i] = va_arg (args, int);

      /* The only ones we support for now.  */
      vorn_assert (piece.n_int_args == 0
		   || piece.argclass == string_arg
		   || piece.argclass == int_arg
		   || piece.argclass == long_arg);

      /* The piece with its "*" widths and precision, then VAL.  */
      auto with_widths = [&] (auto val)
	{
	  switch (piece.n_int_args)
	    {
	    case 0:
	      call_do_message (style, current_substring, val);
	      break;
	    case 1:
	      call_do_message (style, current_substring, intvals[0], val);
	      break;
	    case 2:
	      call_do_message (style, current_substring,
			       intvals[0], intvals[1], val);
	      break;
	    }
	};

      switch (piece.argclass)
	{
	case string_arg:
	  with_widths (va_arg (args, const char *));
	  break;
	case wide_string_arg:
	  internal_error (_("%s: wide_string_arg not supported in vmessage"),
			  "vmessage");
	  break;
	case wide_char_arg:
	  internal_error (_("%s: wide_char_arg not supported in vmessage"),
			  "vmessage");
	  break;
	case long_long_arg:
	  call_do_message (style, current_substring, va_arg (args, long long));
	  break;
	case int_arg:
	  with_widths (va_arg (args, int));
	  break;
	case long_arg:
	  with_widths (va_arg (args, long));
	  break;
	case size_t_arg:
	  with_widths (va_arg (args, size_t));
	  break;
	case double_arg:
	  call_do_message (style, current_substring, va_arg (args, double));
	  break;
	case long_double_arg:
	  internal_error (_("%s: long_double_arg not supported in vmessage"),
			  "vmessage");
	  break;
	case dec32float_arg:
	  internal_error (_("%s: dec32float_arg not supported in vmessage"),
			  "vmessage");
	  break;
	case dec64float_arg:
	  internal_error (_("%s: dec64float_arg not supported in vmessage"),
			  "vmessage");
	  break;
	case dec128float_arg:
	  internal_error (_("%s: dec128float_arg not supported in vmessage"),
			  "vmessage");
	  break;
	case ptr_arg:
	  switch (current_substring[2])
	    {
	    case 'F':
	      {
		vorn_assert (!test_flags (disallow_ui_out_field));
		base_field_s *bf = va_arg (args, base_field_s *);
		switch (bf->kind)
		  {
		  case FIELD_SIGNED:
		    {
		      auto *f = (signed_field_s *) bf;
		      field_signed (f->name, f->val);
		    }
		    break;
		  case FIELD_STRING:
		    {
		      auto *f = (string_field_s *) bf;
		      field_string (f->name, f->str);
		    }
		    break;
		  }
	      }
	      break;
	    case 's':
	      {
		styled_string_s *ss = va_arg (args, styled_string_s *);
		call_do_message (ss->style, "%s", ss->str);
	      }
	      break;
	    case '[':
	      style = *va_arg (args, const ui_file_style *);
	      break;
	    case ']':
	      {
		void *arg = va_arg (args, void *);
		vorn_assert (arg == nullptr);

		style = {};
	      }
	      break;
	    default:
	      call_do_message (style, current_substring, va_arg (args, void *));
	      break;
	    }
	  break;
	case literal_piece:
	  /* Print a portion of the format string that has no directives.
	     Note that this will not include any ordinary %-specs, but it
	     might include "%%".  That is why we use call_do_message here.
	     Also, we pass a dummy argument because some platforms have
	     modified GCC to include -Wformat-security by default, which
	     will warn here if there is no argument.  */
	  call_do_message (style, current_substring, 0);
	  break;
	default:
	  internal_error (_("failed internal consistency check"));
	}
    }
}

void
ui_out::message (const char *format, ...)
{
  va_list args;
  va_start (args, format);

  vmessage (ui_file_style (), format, args);

  va_end (args);
}

void
ui_out::wrap_hint (int indent)
{
  do_wrap_hint (indent);
}

void
ui_out::flush ()
{
  do_flush ();
}

void
ui_out::redirect (ui_file *outstream)
{
  do_redirect (outstream);
}

ui_out_flags
ui_out::test_flags (ui_out_flags mask)
{
  return m_flags & mask;
}

bool
ui_out::is_mi_like_p () const
{
  return do_is_mi_like_p ();
}

/* Verify that the field/tuple/list is correctly positioned.  Return the
   field number and corresponding alignment (if available/applicable).  */

void
ui_out::verify_field (int *fldno, int *width, ui_align *align)
{
  ui_out_level *current = current_level ();

  if (m_table_up != nullptr
      && m_table_up->current_state () != ui_out_table::state::BODY)
    internal_error (_("table_body missing; table fields must be specified "
		      "after table_body and inside a list."));

  current->inc_field_count ();

  if (m_table_up != nullptr
      && m_table_up->entry_level () == level ()
      && m_table_up->get_next_header (fldno, width, align))
    {
      if (*fldno != current->field_count ())
	internal_error (_("ui-out internal error in handling headers."));
    }
  else
    {
      *width = 0;
      *align = ui_noalign;
      *fldno = current->field_count ();
    }
}

bool
ui_out::query_table_field (int colno, int *width, int *alignment,
			   const char **col_name)
{
  if (m_table_up == nullptr)
    return false;

  return m_table_up->query_field (colno, width, alignment, col_name);
}

ui_out::progress_update::progress_update ()
  : m_uiout (current_uiout)
{
  m_uiout->do_progress_start ();
}

ui_out::progress_update::~progress_update ()
{
  m_uiout->do_progress_end ();
}

void
ui_out::progress_update::update_progress (const std::string &msg,
					  const char *unit,
					  double howmuch, double total)
{
  m_uiout->do_progress_notify (msg, unit, howmuch, total);
}

void
ui_out::progress_update::update_progress (const std::string &msg)
{
  m_uiout->do_progress_notify (msg, "", -1, -1);
}
