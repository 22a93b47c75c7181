// Tables of operating-system data: the documents a target serves as XML,
// parsed into rows of named columns and printed by "info os" (and the
// machine interface's listing of them).

#include "vorn/defs.h"
#include "vorn/osdata.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/target.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/xml-support.h"

/* What the parse collects.  */

struct osdata_parsing_data
{
  // Null until the root element opens, which is also how osdata_start_osdata notices a second
  // root. Owns the table during the parse; osdata_parse moves it out to the caller.
  std::unique_ptr<struct osdata> osdata;
  // The name from a column's opening tag, kept until the closing tag, when the body text is known
  // and the pair can be stored.
  std::string property_name;
};

static void
osdata_start_osdata (struct vorn_xml_parser *parser,
		     const struct vorn_xml_element *element,
		     void *user_data, std::vector<vorn_xml_value> &attributes)
{
  struct osdata_parsing_data *data = (struct osdata_parsing_data *) user_data;

  if (data->osdata != nullptr)
    vorn_xml_error (parser, _("Seen more than on osdata element"));

  // Relies on osdata_attributes listing "type" as a required attribute: the lookup result is
  // dereferenced at once.
  char *type = (char *) xml_find_attribute (attributes, "type")->value.get ();
  data->osdata.reset (new struct osdata (std::string (type)));
}

static void
osdata_start_item (struct vorn_xml_parser *parser,
		   const struct vorn_xml_element *element,
		   void *user_data, std::vector<vorn_xml_value> &attributes)
{
  struct osdata_parsing_data *data = (struct osdata_parsing_data *) user_data;
  // The row is added empty when the item opens, so that osdata_end_column can find it as
  // items.back (). The element tables nest items inside the root, so the table already exists
  // here.
  data->osdata->items.emplace_back ();
}

static void
osdata_start_column (struct vorn_xml_parser *parser,
		     const struct vorn_xml_element *element,
		     void *user_data, std::vector<vorn_xml_value> &attributes)
{
  struct osdata_parsing_data *data = (struct osdata_parsing_data *) user_data;
  const char *name
    = (const char *) xml_find_attribute (attributes, "name")->value.get ();

  data->property_name.assign (name);
}

static void
osdata_end_column (struct vorn_xml_parser *parser,
		   const struct vorn_xml_element *element,
		   void *user_data, const char *body_text)
{
  osdata_parsing_data *data = (struct osdata_parsing_data *) user_data;
  struct osdata *osdata = data->osdata.get ();
  osdata_item &item = osdata->items.back ();

  // Moving leaves property_name with unspecified contents, which is fine because
  // osdata_start_column assigns it again before the next column ends.
  item.columns.emplace_back (std::move (data->property_name),
			     std::string (body_text));
}

static const struct vorn_xml_attribute column_attributes[] = {
  { "name", VORN_XML_AF_NONE, nullptr, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

// The tables are written innermost first because each refers to the one for its children; an entry
// with a null name ends each of them.
static const struct vorn_xml_element item_children[] = {
  { "column", column_attributes, nullptr,
    VORN_XML_EF_REPEATABLE | VORN_XML_EF_OPTIONAL,
    osdata_start_column, osdata_end_column },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_attribute osdata_attributes[] = {
  { "type", VORN_XML_AF_NONE, nullptr, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element osdata_children[] = {
  { "item", nullptr, item_children,
    VORN_XML_EF_REPEATABLE | VORN_XML_EF_OPTIONAL,
    osdata_start_item, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element osdata_elements[] = {
  { "osdata", osdata_attributes, osdata_children,
    VORN_XML_EF_NONE, osdata_start_osdata, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

std::unique_ptr<osdata>
osdata_parse (const char *xml)
{
  osdata_parsing_data data;

  // Zero means success. Otherwise a partly built table is destroyed together with the local data,
  // and the caller gets null.
  if (vorn_xml_parse_quick (_("osdata"), "osdata.dtd",
			    osdata_elements, xml, &data) == 0)
    return std::move (data.osdata);

  return nullptr;
}

std::unique_ptr<osdata>
get_osdata (const char *type)
{
  std::unique_ptr<osdata> osdata;
  vorn::optional<std::vector<char>> xml = target_get_osdata (type);

  if (xml.has_value ())
    {
      // A document that starts with the terminator is empty. It only draws a warning here; osdata
      // stays null, so the error below still follows.
      if ((*xml)[0] == '\0')
	{
	  if (type != nullptr)
	    warning (_("Empty data returned by target.  Wrong osdata type?"));
	  else
	    warning (_("Empty type list returned by target.  No type data?"));
	}
      else
	osdata = osdata_parse (xml->data ());
    }

  // The common end for no reply, an empty reply and a failed parse. Callers such as info_osdata
  // therefore use the result without a null test.
  if (osdata == nullptr)
    error (_("Can not fetch data now."));

  return osdata;
}

const std::string *
get_osdata_column (const osdata_item &item, const char *name)
{
  // The pointer returned leads into ITEM itself, so it lasts only as long as that row and its
  // columns stay unchanged.
  for (const osdata_column &col : item.columns)
    if (col.name == name)
      return &col.value;

  return nullptr;
}

void
info_osdata (const char *type)
{
  struct ui_out *uiout = current_uiout;
  struct osdata_item *last = nullptr;
  int ncols = 0;
  int col_to_skip = -1;

  // From here on an empty string stands for the list of types, so the tests of *type need no null
  // check.
  if (type == nullptr)
    type = "";

  std::unique_ptr<osdata> osdata = get_osdata (type);

  int nrows = osdata->items.size ();

  if (*type == '\0' && nrows == 0)
    error (_("Available types of OS data not reported."));

  if (!osdata->items.empty ())
    {
      // The last row supplies the column count and headings for the whole table, so rows are
      // expected to share its columns and their order.
      last = &osdata->items.back ();
      ncols = last->columns.size ();

      /* The list of types has a title the console does not show.  */
      if (*type == '\0' && !uiout->is_mi_like_p ())
	{
	  // With columns Type, Description and Title, col_to_skip becomes 2 and ncols drops from 3 to
	  // 2.
	  for (int ix = 0; ix < (int) last->columns.size (); ix++)
	    if (last->columns[ix].name == "Title")
	      col_to_skip = ix;
	  if (col_to_skip >= 0)
	    --ncols;
	}
    }

  // Opened before the early return, so a table without rows or columns is still emitted; the
  // emitter closes it on leaving the function.
  ui_out_emit_table table_emitter (uiout, ncols, nrows, "OSDataTable");

  /* Nothing to show without columns.  */
  if (last == nullptr || last->columns.empty ())
    return;

  for (int ix = 0; ix < (int) last->columns.size (); ix++)
    {
      if (ix == col_to_skip)
	continue;

      // The number is the position before skipping, so dropping column 1 of three leaves col0 and
      // col2. The row loop builds its field names the same way, and the two must agree.
      std::string col_name = string_printf ("col%d", ix);
      uiout->table_header (10, ui_left, col_name.c_str (),
			   last->columns[ix].name.c_str ());
    }

  uiout->table_body ();

  for (const osdata_item &item : osdata->items)
    {
      ui_out_emit_tuple tuple_emitter (uiout, "item");

      for (int ix = 0; ix < (int) item.columns.size (); ix++)
	{
	  if (ix == col_to_skip)
	    continue;

	  std::string col_name = string_printf ("col%d", ix);
	  uiout->field_string (col_name.c_str (),
			       item.columns[ix].value.c_str ());
	}

      uiout->text ("\n");
    }
}

static void
info_osdata_command (const char *arg, int from_tty)
{
  info_osdata (arg);
}

void _initialize_osdata ();
void
_initialize_osdata ()
{
  add_info ("os", info_osdata_command,
	    _("Show OS data ARG."));
}
