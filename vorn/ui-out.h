// Structured output: fields grouped in tuples, lists and tables, plain text
// and formatted messages, rendered by a front end's subclass.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/ui-file.h"
#include "vorn/ui-style.h"

// Front end-neutral layer for emitting fields, tuples, lists, tables and styled messages. The
// public calls of ui_out do the shared bookkeeping and then hand over to a do_* virtual that
// renders the result. A stack of open levels counts fields, and while a table is open, fields at
// its row level also take the next column's width and alignment. A table needs table_begin, its
// headers, table_body, the rows and table_end, in that order. The small scope classes at the end
// pair the opening and closing calls.
class ui_out_level;
class ui_out_table;
struct vornarch;

enum ui_align
{
  ui_left = -1,
  ui_center = 0,
  ui_right = 1,
  ui_noalign = 2
};

enum ui_out_flag
{
  ui_source_list = (1 << 0),
  fix_multi_location_breakpoint_output = (1 << 1),
  disallow_ui_out_field = (1 << 2),
  fix_breakpoint_script_output = (1 << 3),
};
typedef int ui_out_flags;

enum ui_out_type
{
  ui_out_type_tuple,
  ui_out_type_list
};

/* The kinds of field a message's %pF directive may carry.  */
enum field_kind
{
  FIELD_SIGNED,
  FIELD_STRING,
};

// vmessage reads a %pF argument through this base and downcasts according to kind, so kind must
// match the derived struct actually passed.
struct base_field_s
{
  const char *name;
  field_kind kind;
};

struct signed_field_s : base_field_s
{
  LONGEST val;
};

// The default TMP lives only until the end of the full expression containing the call. Use the
// result directly as a message argument; a stored pointer would dangle. NAME is kept as a pointer,
// not copied.
static inline signed_field_s *
signed_field (const char *name, LONGEST val,
	      signed_field_s &&tmp = {})
{
  tmp.name = name;
  tmp.kind = FIELD_SIGNED;
  tmp.val = val;
  return &tmp;
}

struct string_field_s : base_field_s
{
  const char *str;
};

static inline string_field_s *
string_field (const char *name, const char *str,
	      string_field_s &&tmp = {})
{
  tmp.name = name;
  tmp.kind = FIELD_STRING;
  tmp.str = str;
  return &tmp;
}

/* A text with its style, for %ps.  */
struct styled_string_s
{
  ui_file_style style;
  const char *str;
};

// Same lifetime rule as signed_field: the style is copied into TMP, but STR stays the caller's
// pointer.
static inline styled_string_s *
styled_string (const ui_file_style &style, const char *str,
	       styled_string_s &&tmp = {})
{
  tmp.style = style;
  tmp.str = str;
  return &tmp;
}

class ui_out
{
public:
  // Pushes an outermost tuple, so level () is 1 with nothing else open and current_level () has an
  // entry to return.
  explicit ui_out (ui_out_flags flags = 0);
  // Defined out of line because the unique_ptr members need the complete ui_out_level and
  // ui_out_table types to delete them.
  virtual ~ui_out ();

  DISABLE_COPY_AND_ASSIGN (ui_out);

  void push_level (ui_out_type type);
  // TYPE must match the innermost open level, or an assertion fails.
  void pop_level (ui_out_type type);

  // Counts as one field of the enclosing level, then opens its own. With only the outermost tuple
  // open, table_begin records row level 2; a begin in the body reaches level 2 and restarts at
  // column 1. A tuple nested in that row uses up one column, and its own fields, at level 3, get
  // none.
  void begin (ui_out_type type, const char *id);
  void end (ui_out_type type);

  void table_begin (int nr_cols, int nr_rows, const char *tblid);
  void table_header (int width, ui_align align, const std::string &col_name,
		     const std::string &col_hdr);
  // Raises an internal error unless exactly nr_cols headers have been given.
  void table_body ();
  // do_table_end runs before the table is dropped, so an implementation can still query columns
  // there.
  void table_end ();

  void field_signed (const char *fldname, LONGEST value);
  // Still consumes the current column, but WIDTH and ALIGN replace the column's own.
  void field_fmt_signed (int width, ui_align align, const char *fldname,
			 LONGEST value);
  void field_unsigned (const char *fldname, ULONGEST value);
  void field_core_addr (const char *fldname, vornarch *arch,
			CORE_ADDR address);
  /* ADDRESS zero-padded to the architecture's width, after its address
     space's name and "#" when it is not in the default space.  */
  void field_aspace_and_addr (const char *fldname, vornarch *arch,
			      CORE_ADDR address);
  void field_string (const char *fldname, const char *string,
		     const ui_file_style &style = ui_file_style ());
  void field_string (const char *fldname, const std::string &string,
		     const ui_file_style &style = ui_file_style ())
  {
    field_string (fldname, string.c_str (), style);
  }
  // An empty STREAM yields a skipped field. The stream is cleared either way, ready for the next
  // field.
  void field_stream (const char *fldname, string_file &stream,
		     const ui_file_style &style = ui_file_style ());
  void field_skip (const char *fldname);
  void field_fmt (const char *fldname, const char *format, ...)
    ATTRIBUTE_PRINTF (3, 4);
  void field_fmt (const char *fldname, const ui_file_style &style,
		  const char *format, ...)
    ATTRIBUTE_PRINTF (4, 5);

  void spaces (int numspaces);
  void text (const char *string);
  void text (const std::string &string) { text (string.c_str ()); }

  // %p[ changes the style for the following pieces; %p] takes a null pointer and returns to the
  // default style, not to vmessage's IN_STYLE. %pF goes through field_signed or field_string, so
  // it counts as a field, and it asserts that disallow_ui_out_field is off.
  void message (const char *format, ...) ATTRIBUTE_PRINTF (2, 3);
  void vmessage (const ui_file_style &in_style, const char *format,
		 va_list args) ATTRIBUTE_PRINTF (3, 0);

  void wrap_hint (int indent);
  void flush ();

  /* Send further output to OUTSTREAM; null goes back to the previous
     destination.  */
  void redirect (ui_file *outstream);

  ui_out_flags test_flags (ui_out_flags mask);

  bool is_mi_like_p () const;

  // COLNO starts at 1. Returns false, leaving the outputs untouched, without a table or for a
  // column out of range. COL_NAME points into the table's own header, so it is invalid after
  // table_end.
  bool query_table_field (int colno, int *width, int *alignment,
			  const char **col_name);

  virtual bool can_emit_style_escape () const = 0;

  /* A progress meter on the current output object, for as long as this
     object lives.  */
  class progress_update
  {
  public:
    enum state
    {
      START,
      WORKING,
      BAR
    };

    progress_update ();
    ~progress_update ();
    DISABLE_COPY_AND_ASSIGN (progress_update);

    void update_progress (const std::string &msg, const char *unit,
			  double howmuch, double total);
    void update_progress (const std::string &msg);

  private:
    // Taken from current_uiout at construction, so start, updates and end reach the same object
    // even if the current one changes meanwhile.
    ui_out *m_uiout;
  };

protected:
  virtual void do_progress_end () = 0;
  virtual void do_table_begin (int nbrofcols, int nr_rows,
			       const char *tblid) = 0;
  virtual void do_table_body () = 0;
  virtual void do_table_end () = 0;
  virtual void do_table_header (int width, ui_align align,
				const std::string &col_name,
				const std::string &col_hdr) = 0;
  virtual void do_begin (ui_out_type type, const char *id) = 0;
  virtual void do_end (ui_out_type type) = 0;
  virtual void do_field_signed (int fldno, int width, ui_align align,
				const char *fldname, LONGEST value) = 0;
  virtual void do_field_unsigned (int fldno, int width, ui_align align,
				  const char *fldname, ULONGEST value) = 0;
  virtual void do_field_skip (int fldno, int width, ui_align align,
			      const char *fldname) = 0;
  virtual void do_field_string (int fldno, int width, ui_align align,
				const char *fldname, const char *string,
				const ui_file_style &style) = 0;
  virtual void do_field_fmt (int fldno, int width, ui_align align,
			     const char *fldname, const ui_file_style &style,
			     const char *format, va_list args)
    ATTRIBUTE_PRINTF (7, 0) = 0;
  virtual void do_spaces (int numspaces) = 0;
  virtual void do_text (const char *string) = 0;
  virtual void do_message (const ui_file_style &style, const char *format,
			   va_list args) ATTRIBUTE_PRINTF (3, 0) = 0;
  virtual void do_wrap_hint (int indent) = 0;
  virtual void do_flush () = 0;
  virtual void do_redirect (ui_file *outstream) = 0;
  virtual void do_progress_start () = 0;
  virtual void do_progress_notify (const std::string &, const char *,
				   double, double) = 0;

  virtual bool do_is_mi_like_p () const { return false; }

private:
  // Call exactly once per field: it advances both the field count and the row's column. Outside a
  // row, or past its last column, it gives width 0, ui_noalign and the plain field count.
  void verify_field (int *fldno, int *width, ui_align *align);

  ui_out_flags m_flags;

  /* Open tuples and lists, the outermost tuple first.  */
  std::vector<std::unique_ptr<ui_out_level>> m_levels;

  std::unique_ptr<ui_out_table> m_table_up;

  // Packs its arguments into the va_list that do_message takes, letting vmessage print one piece
  // at a time.
  void call_do_message (const ui_file_style &style, const char *format,
			...);

  ui_out_level *current_level () const;
  int level () const;
};

/* Opens a tuple or list on construction and closes it on destruction.  */
template<ui_out_type Type>
class ui_out_emit_type
{
public:
  ui_out_emit_type (struct ui_out *uiout, const char *id)
    : m_uiout (uiout)
  {
    uiout->begin (Type, id);
  }

  // Nested scopes unwind in reverse order, which keeps the types matching in pop_level.
  ~ui_out_emit_type () { m_uiout->end (Type); }

  DISABLE_COPY_AND_ASSIGN (ui_out_emit_type);

private:
  struct ui_out *m_uiout;
};

typedef ui_out_emit_type<ui_out_type_tuple> ui_out_emit_tuple;
typedef ui_out_emit_type<ui_out_type_list> ui_out_emit_list;

// Covers only table_begin and table_end; the headers and table_body remain the caller's to issue
// in between.
class ui_out_emit_table
{
public:
  ui_out_emit_table (struct ui_out *uiout, int nr_cols, int nr_rows,
		     const char *tblid)
    : m_uiout (uiout)
  {
    m_uiout->table_begin (nr_cols, nr_rows, tblid);
  }

  ~ui_out_emit_table () { m_uiout->table_end (); }

  DISABLE_COPY_AND_ASSIGN (ui_out_emit_table);

private:
  struct ui_out *m_uiout;
};

class ui_out_redirect_pop
{
public:
  ui_out_redirect_pop (ui_out *uiout, ui_file *stream)
    : m_uiout (uiout)
  {
    m_uiout->redirect (stream);
  }

  ~ui_out_redirect_pop () { m_uiout->redirect (nullptr); }

  DISABLE_COPY_AND_ASSIGN (ui_out_redirect_pop);

private:
  struct ui_out *m_uiout;
};

/* The structured output of the current console.  */
extern ui_out **current_ui_current_uiout_ptr ();
// Expands to a call, so each use fetches the pointer again, and it can be assigned to.
#define current_uiout (*current_ui_current_uiout_ptr ())
