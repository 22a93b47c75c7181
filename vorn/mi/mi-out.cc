// The record grammar of machine-interface results: every field a quoted
// c-string, structures opened with a name and separated by commas.

#include "vorn/defs.h"
#include "vorn/mi/mi-out.h"

#include "vorn/utils.h"
#include "vornsupport/print-utils.h"

// Turns fields, tuples, lists and tables into record text, appended to the stream on top of
// m_streams, which is m_buffer unless a redirection is open. Both structures and fields go through
// field_separator for their leading comma, and the one-shot flag m_suppress_field_separator drops
// that comma for the first element of a structure. Text stays in m_buffer until put writes it out
// or rewind discards it, and both require that every redirection has been undone. The version
// picked by mi_out_new also decides which ui_out flags are set.
mi_ui_out::mi_ui_out (int mi_version)
  : ui_out (mi_version >= 4
	    ? fix_multi_location_breakpoint_output
	      | fix_breakpoint_script_output
	    : mi_version >= 3 ? fix_multi_location_breakpoint_output : 0),
    m_mi_version (mi_version)
{
  // The bottom entry must stay for the life of the object: every writer takes back () without
  // checking for an empty vector.
  m_streams.push_back (&m_buffer);
}

mi_ui_out::~mi_ui_out () = default;

int
mi_ui_out::version ()
{
  return m_mi_version;
}

void
mi_ui_out::field_separator ()
{
  // The flag works once: the element that finds it set clears it, so the next sibling gets its
  // comma. Top-level fields get one too, as in ",a=\"1\",b=\"2\"".
  if (m_suppress_field_separator)
    m_suppress_field_separator = false;
  else
    m_streams.back ()->putc (',');
}

void
mi_ui_out::open (const char *name, ui_out_type type)
{
  ui_file *stream = m_streams.back ();

  // The separator belongs to the enclosing level, so it comes before the flag is set for the new
  // one. In the other order this call would use up the flag, and the first child would come out as
  // "{,".
  field_separator ();
  m_suppress_field_separator = true;

  if (name != nullptr)
    vorn_printf (stream, "%s=", name);

  switch (type)
    {
    case ui_out_type_tuple:
      stream->putc ('{');
      break;
    case ui_out_type_list:
      stream->putc ('[');
      break;
    default:
      internal_error (_("bad switch"));
    }
}

void
mi_ui_out::close (ui_out_type type)
{
  ui_file *stream = m_streams.back ();

  switch (type)
    {
    case ui_out_type_tuple:
      stream->putc ('}');
      break;
    case ui_out_type_list:
      stream->putc (']');
      break;
    default:
      internal_error (_("bad switch"));
    }

  // Matters for an empty structure, where no child has cleared the flag: without this, "a=[]"
  // would be followed by "b=" with no comma.
  m_suppress_field_separator = false;
}

void
mi_ui_out::do_table_begin (int nr_cols, int nr_rows, const char *tblid)
{
  // Leaves two structures open, the table's tuple and its "hdr" list. A table T of one row and two
  // columns starts as T={nr_rows="1",nr_cols="2",hdr=[ and relies on do_table_body and
  // do_table_end to close them.
  open (tblid, ui_out_type_tuple);
  do_field_signed (-1, -1, ui_left, "nr_rows", nr_rows);
  do_field_signed (-1, -1, ui_left, "nr_cols", nr_cols);
  open ("hdr", ui_out_type_list);
}

void
mi_ui_out::do_table_body ()
{
  /* Close the header list; the body list then follows after a comma.  */
  close (ui_out_type_list);
  open ("body", ui_out_type_list);
}

void
mi_ui_out::do_table_end ()
{
  // Innermost first: the "body" list, then the tuple opened by do_table_begin.
  close (ui_out_type_list);
  close (ui_out_type_tuple);
}

void
mi_ui_out::do_table_header (int width, ui_align alignment,
			    const std::string &col_name,
			    const std::string &col_hdr)
{
  // Each column is an unnamed tuple in the "hdr" list. The width and alignment are sent as data,
  // since no field here is padded.
  open (nullptr, ui_out_type_tuple);
  do_field_signed (0, 0, ui_center, "width", width);
  do_field_signed (0, 0, ui_center, "alignment", alignment);
  do_field_string (0, 0, ui_center, "col_name", col_name.c_str (),
		   ui_file_style ());
  do_field_string (0, width, alignment, "colhdr", col_hdr.c_str (),
		   ui_file_style ());
  close (ui_out_type_tuple);
}

void
mi_ui_out::do_begin (ui_out_type type, const char *id)
{
  open (id, type);
}

void
mi_ui_out::do_end (ui_out_type type)
{
  close (type);
}

void
mi_ui_out::do_field_signed (int fldno, int width, ui_align alignment,
			    const char *fldname, LONGEST value)
{
  // Numbers are quoted like strings, so the value 12 of "line" becomes line="12".
  do_field_string (fldno, width, alignment, fldname,
		   plongest (value), ui_file_style ());
}

void
mi_ui_out::do_field_unsigned (int fldno, int width, ui_align alignment,
			      const char *fldname, ULONGEST value)
{
  do_field_string (fldno, width, alignment, fldname,
		   pulongest (value), ui_file_style ());
}

void
mi_ui_out::do_field_skip (int fldno, int width, ui_align alignment,
			  const char *fldname)
{
}

void
mi_ui_out::do_field_string (int fldno, int width, ui_align align,
			    const char *fldname, const char *string,
			    const ui_file_style &style)
{
  // A null name writes just the value, as list elements need, and a null string still writes "" so
  // that the field is present. The quote passed to putstr makes it escape quotes within the text,
  // which would otherwise end the c-string early.
  ui_file *stream = m_streams.back ();
  field_separator ();

  if (fldname != nullptr)
    vorn_printf (stream, "%s=", fldname);
  stream->putc ('"');
  if (string != nullptr)
    stream->putstr (string, '"');
  stream->putc ('"');
}

void
mi_ui_out::do_field_fmt (int fldno, int width, ui_align align,
			 const char *fldname, const ui_file_style &style,
			 const char *format, va_list args)
{
  ui_file *stream = m_streams.back ();
  field_separator ();

  if (fldname != nullptr)
    vorn_printf (stream, "%s=\"", fldname);
  else
    stream->putc ('"');
  std::string text = string_vprintf (format, args);
  stream->puts (text.c_str ());
  stream->putc ('"');
}

void
mi_ui_out::do_wrap_hint (int indent)
{
  m_streams.back ()->wrap_here (indent);
}

void
mi_ui_out::do_flush ()
{
  m_streams.back ()->flush ();
}

void
mi_ui_out::do_redirect (ui_file *outstream)
{
  if (outstream != nullptr)
    {
      m_streams.push_back (outstream);
      // Saved per redirection, so nested ones unwind in order. The new stream starts with the flag
      // clear, and its first field therefore gets a leading comma.
      m_suppressed_below.push_back (m_suppress_field_separator);
      m_suppress_field_separator = false;
    }
  else
    {
      // A null stream undoes the latest redirection, so each such call must match an earlier one
      // with a stream; both vectors shrink together.
      m_streams.pop_back ();
      m_suppress_field_separator = m_suppressed_below.back ();
      m_suppressed_below.pop_back ();
    }
}

void
mi_ui_out::do_progress_start ()
{
  // One entry per running operation, so a nested one has its own state and the outer one resumes
  // when it ends.
  m_progress_info.emplace_back ();
}

void
mi_ui_out::do_progress_notify (const std::string &msg, const char *unit,
			       double howmuch, double total)
{
  if (m_progress_info.empty ())
    return;

  mi_progress_info &info = m_progress_info.back ();
  // The message is printed on the first notification only; the move to WORKING silences later
  // ones, and the amounts are not reported.
  if (info.state == progress_update::START)
    {
      vorn_printf ("%s...\n", msg.c_str ());
      info.state = progress_update::WORKING;
    }
}

void
mi_ui_out::do_progress_end ()
{
  if (!m_progress_info.empty ())
    m_progress_info.pop_back ();
}

void
mi_ui_out::put (ui_file *where)
{
  // With a redirection still open, the record under way would be incomplete.
  vorn_assert (m_streams.size () == 1);

  where->write (m_buffer.data (), m_buffer.size ());
  m_buffer.clear ();
}

void
mi_ui_out::rewind ()
{
  vorn_assert (m_streams.size () == 1);

  m_buffer.clear ();
}

std::unique_ptr<mi_ui_out>
mi_out_new (const char *name)
{
  int version;

  // Plain "mi" means version 4; names must match exactly.
  if (strcmp (name, "mi") == 0 || strcmp (name, "mi4") == 0)
    version = 4;
  else if (strcmp (name, "mi3") == 0)
    version = 3;
  else if (strcmp (name, "mi2") == 0)
    version = 2;
  else if (strcmp (name, "mi1") == 0)
    version = 1;
  else
    return nullptr;

  return std::make_unique<mi_ui_out> (version);
}

/* UIOUT as an mi_ui_out; the callers guarantee the type.  */
static mi_ui_out *
as_mi_ui_out (ui_out *uiout)
{
  mi_ui_out *mi = dynamic_cast<mi_ui_out *> (uiout);
  vorn_assert (mi != nullptr);
  return mi;
}

int
mi_version (ui_out *uiout)
{
  return as_mi_ui_out (uiout)->version ();
}

void
mi_out_put (ui_out *uiout, struct ui_file *stream)
{
  as_mi_ui_out (uiout)->put (stream);
}

void
mi_out_rewind (ui_out *uiout)
{
  as_mi_ui_out (uiout)->rewind ();
}
