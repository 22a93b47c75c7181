// XML reading over expat: the table-driven parser with its scopes and
// handlers, DTD loading from the built-in files, the XInclude pre-pass,
// number and enum conversion, whole-file reads and escaped formatting.

#include "vorn/defs.h"
#include "vorn/xml-support.h"

#include <expat.h>

#include <cstdarg>
#include <cstring>

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/filestuff.h"

/* "set debug xml".  */
static bool debug_xml;

/* One open element.  */
struct scope_level
{
  explicit scope_level (const vorn_xml_element *elements_ = nullptr)
    : elements (elements_)
  {
  }

  /* The table valid for the children; null when none.  */
  const struct vorn_xml_element *elements;
  /* The row that matched; null for an element the tables do not know.  */
  const struct vorn_xml_element *element = nullptr;
  /* Bit I is set once child row I was seen.  */
  unsigned int seen = 0;
  std::string body;
};

struct vorn_xml_parser
{
  vorn_xml_parser (const char *name, const vorn_xml_element *elements,
		   void *user_data);
  ~vorn_xml_parser ();
  DISABLE_COPY_AND_ASSIGN (vorn_xml_parser);

  void use_dtd (const char *dtd_name);
  int parse (const char *buffer);

  /* Run FN, storing what it throws and stopping expat.  */
  template<typename F> void guarded (F fn);

  void start_element (const XML_Char *name, const XML_Char **attrs);
  void end_element (const XML_Char *name);
  void body_text (const XML_Char *text, int length);

  XML_Parser m_expat_parser;
  const char *m_name;
  void *m_user_data;
  std::vector<scope_level> m_scopes;
  vorn_exception m_error;
  int m_last_line = 0;
  const char *m_dtd_name = nullptr;
  bool m_is_xinclude = false;
};

void
vorn_xml_debug (struct vorn_xml_parser *parser, const char *format, ...)
{
  if (!debug_xml)
    return;

  va_list ap;
  va_start (ap, format);
  std::string message = string_vprintf (format, ap);
  va_end (ap);

  int line = XML_GetCurrentLineNumber (parser->m_expat_parser);
  if (line != 0)
    vorn_printf (vorn_stderr, "%s (line %d): %s\n", parser->m_name, line,
		 message.c_str ());
  else
    vorn_printf (vorn_stderr, "%s: %s\n", parser->m_name, message.c_str ());
}

void
vorn_xml_error (struct vorn_xml_parser *parser, const char *format, ...)
{
  parser->m_last_line = XML_GetCurrentLineNumber (parser->m_expat_parser);

  va_list ap;
  va_start (ap, format);
  throw_verror (XML_PARSE_ERROR, format, ap);
}

const vorn_xml_value *
xml_find_attribute (std::vector<vorn_xml_value> &attributes,
		    const char *name)
{
  for (const vorn_xml_value &value : attributes)
    if (strcmp (value.name, name) == 0)
      return &value;
  return nullptr;
}

template<typename F>
void
vorn_xml_parser::guarded (F fn)
{
  try
    {
      fn ();
    }
  catch (const vorn_exception &ex)
    {
      m_error = ex;
      XML_StopParser (m_expat_parser, XML_FALSE);
    }
}

void
vorn_xml_parser::start_element (const XML_Char *name,
				const XML_Char **attrs)
{
  /* The enclosing scope's table: pushing may move the stack.  */
  const vorn_xml_element *table = m_scopes.back ().elements;
  m_scopes.emplace_back ();
  vorn_xml_debug (this, _("Entering element <%s>"), name);

  unsigned int seen = 1;
  const vorn_xml_element *element = table;
  for (; element != nullptr && element->name != nullptr;
       element++, seen <<= 1)
    if (strcmp (element->name, name) == 0)
      break;

  if (element == nullptr || element->name == nullptr)
    {
      if (m_is_xinclude)
	{
	  /* Copied by the default handler; inclusions may stand at any
	     depth.  */
	  XML_DefaultCurrent (m_expat_parser);
	  m_scopes.back ().elements = table;
	}
      else
	vorn_xml_debug (this, _("Element <%s> unknown"), name);
      return;
    }

  scope_level &parent = m_scopes[m_scopes.size () - 2];
  if ((element->flags & VORN_XML_EF_REPEATABLE) == 0
      && (parent.seen & seen) != 0)
    vorn_xml_error (this, _("Element <%s> only expected once"), name);
  parent.seen |= seen;

  std::vector<vorn_xml_value> attributes;
  for (const vorn_xml_attribute *attribute = element->attributes;
       attribute != nullptr && attribute->name != nullptr; attribute++)
    {
      const char *val = nullptr;
      for (const XML_Char **p = attrs; *p != nullptr; p += 2)
	if (strcmp (attribute->name, p[0]) == 0)
	  {
	    val = p[1];
	    break;
	  }

      if (val == nullptr)
	{
	  if ((attribute->flags & VORN_XML_AF_OPTIONAL) == 0)
	    vorn_xml_error (this,
			    _("Required attribute \"%s\" of <%s> not specified"),
			    attribute->name, element->name);
	  continue;
	}

      vorn_xml_debug (this, _("Parsing attribute %s=\"%s\""),
		      attribute->name, val);

      void *parsed = (attribute->handler != nullptr
		      ? attribute->handler (this, attribute, val)
		      : xstrdup (val));
      attributes.emplace_back (attribute->name, parsed);
    }

  if (debug_xml)
    for (const XML_Char **p = attrs; *p != nullptr; p += 2)
      {
	const vorn_xml_attribute *attribute = element->attributes;
	for (; attribute != nullptr && attribute->name != nullptr;
	     attribute++)
	  if (strcmp (attribute->name, *p) == 0)
	    break;
	if (attribute == nullptr || attribute->name == nullptr)
	  vorn_xml_debug (this, _("Ignoring unknown attribute %s"), *p);
      }

  if (element->start_handler != nullptr)
    element->start_handler (this, element, m_user_data, attributes);

  m_scopes.back ().element = element;
  m_scopes.back ().elements = element->children;
}

void
vorn_xml_parser::end_element (const XML_Char *name)
{
  scope_level &scope = m_scopes.back ();
  vorn_xml_debug (this, _("Leaving element <%s>"), name);

  unsigned int seen = 1;
  for (const vorn_xml_element *element = scope.elements;
       element != nullptr && element->name != nullptr;
       element++, seen <<= 1)
    if ((scope.seen & seen) == 0
	&& (element->flags & VORN_XML_EF_OPTIONAL) == 0)
      vorn_xml_error (this, _("Required element <%s> is missing"),
		      element->name);

  if (scope.element != nullptr && scope.element->end_handler != nullptr)
    {
      static const char blanks[] = " \t\n\v\f\r";
      size_t first = scope.body.find_first_not_of (blanks);
      std::string body;
      if (first != std::string::npos)
	body = scope.body.substr (first, scope.body.find_last_not_of (blanks)
				  - first + 1);
      scope.element->end_handler (this, scope.element, m_user_data,
				  body.c_str ());
    }
  else if (scope.element == nullptr)
    XML_DefaultCurrent (m_expat_parser);

  m_scopes.pop_back ();
}

void
vorn_xml_parser::body_text (const XML_Char *text, int length)
{
  m_scopes.back ().body.append (text, length);
}

/* The expat callbacks: nothing more happens once an exception is
   pending.  */

static void
vorn_xml_start_element_cb (void *data, const XML_Char *name,
			   const XML_Char **attrs)
{
  auto *parser = static_cast<vorn_xml_parser *> (data);
  if (parser->m_error.reason < 0)
    return;
  parser->guarded ([&] { parser->start_element (name, attrs); });
}

static void
vorn_xml_end_element_cb (void *data, const XML_Char *name)
{
  auto *parser = static_cast<vorn_xml_parser *> (data);
  if (parser->m_error.reason < 0)
    return;
  parser->guarded ([&] { parser->end_element (name); });
}

static void
vorn_xml_body_text_cb (void *data, const XML_Char *text, int length)
{
  auto *parser = static_cast<vorn_xml_parser *> (data);
  if (parser->m_error.reason < 0)
    return;
  parser->body_text (text, length);
}

vorn_xml_parser::vorn_xml_parser (const char *name,
				  const vorn_xml_element *elements,
				  void *user_data)
  : m_name (name), m_user_data (user_data)
{
  m_expat_parser = XML_ParserCreateNS (nullptr, '!');
  if (m_expat_parser == nullptr)
    malloc_failure (0);

  XML_SetUserData (m_expat_parser, this);
  XML_SetElementHandler (m_expat_parser, vorn_xml_start_element_cb,
			 vorn_xml_end_element_cb);
  XML_SetCharacterDataHandler (m_expat_parser, vorn_xml_body_text_cb);

  /* The bottom scope holds the top-level table.  */
  m_scopes.emplace_back (elements);
}

vorn_xml_parser::~vorn_xml_parser ()
{
  XML_ParserFree (m_expat_parser);
}

/* Load an external DTD from the built-in files.  */

static int XMLCALL
vorn_xml_fetch_external_entity (XML_Parser expat_parser,
				const XML_Char *context,
				const XML_Char *base,
				const XML_Char *system_id,
				const XML_Char *public_id)
{
  auto *parser
    = static_cast<vorn_xml_parser *> (XML_GetUserData (expat_parser));
  const char *text;

  if (system_id == nullptr)
    {
      text = fetch_xml_builtin (parser->m_dtd_name);
      if (text == nullptr)
	internal_error (_("could not locate built-in DTD %s"),
			parser->m_dtd_name);
    }
  else
    {
      text = fetch_xml_builtin (system_id);
      if (text == nullptr)
	return XML_STATUS_ERROR;
    }

  XML_Parser entity_parser
    = XML_ExternalEntityParserCreate (expat_parser, context, nullptr);

  /* The DTD gives declarations only: no handlers run inside it.  */
  XML_SetElementHandler (entity_parser, nullptr, nullptr);
  XML_SetDoctypeDeclHandler (entity_parser, nullptr, nullptr);
  XML_SetXmlDeclHandler (entity_parser, nullptr);
  XML_SetDefaultHandler (entity_parser, nullptr);
  XML_SetUserData (entity_parser, nullptr);

  int result = XML_Parse (entity_parser, text, strlen (text), 1);
  XML_ParserFree (entity_parser);
  return result;
}

void
vorn_xml_parser::use_dtd (const char *dtd_name)
{
  m_dtd_name = dtd_name;

  XML_SetParamEntityParsing (m_expat_parser,
			     XML_PARAM_ENTITY_PARSING_UNLESS_STANDALONE);
  XML_SetExternalEntityRefHandler (m_expat_parser,
				   vorn_xml_fetch_external_entity);

  enum XML_Error err = XML_UseForeignDTD (m_expat_parser, XML_TRUE);
  if (err != XML_ERROR_NONE)
    internal_error (_("XML_UseForeignDTD failed: %s"), XML_ErrorString (err));
}

int
vorn_xml_parser::parse (const char *buffer)
{
  vorn_xml_debug (this, _("Starting:\n%s"), buffer);

  enum XML_Status status
    = XML_Parse (m_expat_parser, buffer, strlen (buffer), 1);

  if (status == XML_STATUS_OK && m_error.reason == 0)
    return 0;

  std::string problem;
  if (m_error.reason == RETURN_ERROR && m_error.error == XML_PARSE_ERROR)
    problem = m_error.what ();
  else if (status == XML_STATUS_ERROR)
    {
      enum XML_Error err = XML_GetErrorCode (m_expat_parser);
      problem = XML_ErrorString (err);
    }
  else
    {
      vorn_assert (m_error.reason < 0);
      throw_exception (std::move (m_error));
    }

  if (m_last_line != 0)
    warning (_("while parsing %s (at line %d): %s"), m_name, m_last_line,
	     problem.c_str ());
  else
    warning (_("while parsing %s: %s"), m_name, problem.c_str ());
  return -1;
}

int
vorn_xml_parse_quick (const char *name, const char *dtd_name,
		      const struct vorn_xml_element *elements,
		      const char *document, void *user_data)
{
  vorn_xml_parser parser (name, elements, user_data);
  if (dtd_name != nullptr)
    parser.use_dtd (dtd_name);
  return parser.parse (document);
}

/* Numbers and enums.  */

/* VALUE as a whole number in C notation; false when it is not one.  */

static bool
xml_parse_unsigned_integer (const char *valstr, ULONGEST *valp)
{
  if (*valstr == '\0')
    return false;

  const char *endptr;
  ULONGEST result = strtoulst (valstr, &endptr, 0);
  if (*endptr != '\0')
    return false;

  *valp = result;
  return true;
}

ULONGEST
vorn_xml_parse_ulongest (struct vorn_xml_parser *parser, const char *value)
{
  ULONGEST result;
  if (!xml_parse_unsigned_integer (value, &result))
    vorn_xml_error (parser, _("Can't convert \"%s\" to an integer"), value);
  return result;
}

void *
vorn_xml_parse_attr_ulongest (struct vorn_xml_parser *parser,
			      const struct vorn_xml_attribute *attribute,
			      const char *value)
{
  ULONGEST result;
  if (!xml_parse_unsigned_integer (value, &result))
    vorn_xml_error (parser, _("Can't convert %s=\"%s\" to an integer"),
		    attribute->name, value);

  void *ret = xmalloc (sizeof (result));
  memcpy (ret, &result, sizeof (result));
  return ret;
}

const struct vorn_xml_enum vorn_xml_enums_boolean[] = {
  { "yes", 1 },
  { "no", 0 },
  { nullptr, 0 },
};

void *
vorn_xml_parse_attr_enum (struct vorn_xml_parser *parser,
			  const struct vorn_xml_attribute *attribute,
			  const char *value)
{
  const auto *enums
    = static_cast<const struct vorn_xml_enum *> (attribute->handler_data);
  for (int i = 0; enums[i].name != nullptr; i++)
    if (strcasecmp (enums[i].name, value) == 0)
      {
	void *ret = xmalloc (sizeof (enums[i].value));
	memcpy (ret, &enums[i].value, sizeof (enums[i].value));
	return ret;
      }

  vorn_xml_error (parser, _("Unknown attribute value %s=\"%s\""),
		  attribute->name, value);
}

/* The XInclude pre-pass.  */

struct xinclude_parsing_data
{
  xinclude_parsing_data (std::string &output_, xml_fetch_another fetcher_,
			 int include_depth_)
    : output (output_), include_depth (include_depth_), fetcher (fetcher_)
  {
  }

  std::string &output;
  /* While above 0, raw text is not copied.  */
  int skip_depth = 0;
  /* The nesting of the document being processed; 0 for the top one.  */
  int include_depth;
  xml_fetch_another fetcher;
};

static void
xinclude_start_include (struct vorn_xml_parser *parser,
			const struct vorn_xml_element *element,
			void *user_data, std::vector<vorn_xml_value> &attributes)
{
  auto *data = static_cast<xinclude_parsing_data *> (user_data);
  const char *href
    = (const char *) xml_find_attribute (attributes, "href")->value.get ();

  vorn_xml_debug (parser, _("Processing XInclude of \"%s\""), href);

  if (data->include_depth > MAX_XINCLUDE_DEPTH)
    vorn_xml_error (parser, _("Maximum XInclude depth (%d) exceeded"),
		    MAX_XINCLUDE_DEPTH);

  vorn::optional<vorn::char_vector> text = data->fetcher (href);
  if (!text.has_value ())
    vorn_xml_error (parser, _("Could not load XML document \"%s\""), href);

  if (!xml_process_xincludes (data->output, parser->m_name, text->data (),
			      data->fetcher, data->include_depth + 1))
    vorn_xml_error (parser, _("Parsing \"%s\" failed"), href);

  data->skip_depth++;
}

static void
xinclude_end_include (struct vorn_xml_parser *parser,
		      const struct vorn_xml_element *element,
		      void *user_data, const char *body_text)
{
  auto *data = static_cast<xinclude_parsing_data *> (user_data);
  if (data->skip_depth == 0)
    vorn_xml_error (parser, _("Unexpected XInclude end"));
  data->skip_depth--;
}

static void XMLCALL
xml_xinclude_default (void *data_, const XML_Char *s, int len)
{
  auto *parser = static_cast<vorn_xml_parser *> (data_);
  auto *data = static_cast<xinclude_parsing_data *> (parser->m_user_data);

  /* Nothing inside an inclusion, nor an included document's DOCTYPE.  */
  if (data->skip_depth)
    return;
  data->output.append (s, len);
}

static void XMLCALL
xml_xinclude_start_doctype (void *data_, const XML_Char *doctype_name,
			    const XML_Char *sysid, const XML_Char *pubid,
			    int has_internal_subset)
{
  auto *parser = static_cast<vorn_xml_parser *> (data_);
  auto *data = static_cast<xinclude_parsing_data *> (parser->m_user_data);
  data->skip_depth++;
}

static void XMLCALL
xml_xinclude_end_doctype (void *data_)
{
  auto *parser = static_cast<vorn_xml_parser *> (data_);
  auto *data = static_cast<xinclude_parsing_data *> (parser->m_user_data);
  data->skip_depth--;
}

static void XMLCALL
xml_xinclude_xml_decl (void *data_, const XML_Char *version,
		       const XML_Char *encoding, int standalone)
{
  /* The declaration is dropped at every depth.  */
}

#define XINCLUDE_NS "http://www.w3.org/2001/XInclude"

static const struct vorn_xml_attribute xinclude_attributes[] = {
  { "href", VORN_XML_AF_NONE, nullptr, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr },
};

static const struct vorn_xml_element xinclude_elements[] = {
  { XINCLUDE_NS "!include", xinclude_attributes, nullptr,
    VORN_XML_EF_OPTIONAL | VORN_XML_EF_REPEATABLE,
    xinclude_start_include, xinclude_end_include },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr },
};

bool
xml_process_xincludes (std::string &result, const char *name,
		       const char *text, xml_fetch_another fetcher, int depth)
{
  xinclude_parsing_data data (result, fetcher, depth);

  vorn_xml_parser parser (name, xinclude_elements, &data);
  parser.m_is_xinclude = true;

  XML_SetCharacterDataHandler (parser.m_expat_parser, nullptr);
  XML_SetDefaultHandler (parser.m_expat_parser, xml_xinclude_default);
  XML_SetXmlDeclHandler (parser.m_expat_parser, xml_xinclude_xml_decl);
  if (depth > 0)
    XML_SetDoctypeDeclHandler (parser.m_expat_parser,
			       xml_xinclude_start_doctype,
			       xml_xinclude_end_doctype);

  parser.use_dtd ("xinclude.dtd");

  if (parser.parse (text) != 0)
    return false;

  if (depth == 0)
    vorn_xml_debug (&parser, _("XInclude processing succeeded."));
  return true;
}

/* Built-in files.  */

const char *
fetch_xml_builtin (const char *filename)
{
  for (int i = 0; xml_builtin[i][0] != nullptr; i++)
    if (strcmp (xml_builtin[i][0], filename) == 0)
      return xml_builtin[i][1];
  return nullptr;
}

LONGEST
xml_builtin_xfer_partial (const char *filename, vorn_byte *readbuf,
			  const vorn_byte *writebuf, ULONGEST offset,
			  LONGEST len)
{
  vorn_assert (readbuf != NULL && writebuf == NULL);
  vorn_assert (filename != NULL);

  const char *buf = fetch_xml_builtin (filename);
  if (buf == nullptr)
    return -1;

  size_t len_avail = strlen (buf);
  if (offset >= len_avail)
    return 0;

  if (len > (LONGEST) (len_avail - offset))
    len = len_avail - offset;
  memcpy (readbuf, buf + offset, len);
  return len;
}

vorn::optional<vorn::char_vector>
xml_fetch_content_from_file (const char *filename, const char *dirname)
{
  vorn_file_up file;

  if (dirname != nullptr && *dirname != '\0')
    file = vorn_fopen_cloexec (std::string (dirname) + "/" + filename,
			       "rb");
  else
    file = vorn_fopen_cloexec (filename, "rb");

  if (file == nullptr)
    return {};

  if (fseek (file.get (), 0, SEEK_END) == -1)
    perror_with_name (_("seek to end of file"));
  long len = ftell (file.get ());
  rewind (file.get ());

  vorn::char_vector text (len + 1);
  if (fread (text.data (), 1, len, file.get ()) != (size_t) len
      || ferror (file.get ()))
    {
      warning (_("Read error from \"%s\""), filename);
      return {};
    }

  text.back () = '\0';
  return text;
}

void
string_xml_appendf (std::string &buffer, const char *format, ...)
{
  va_list ap;
  va_start (ap, format);

  for (const char *f = format; *f != '\0'; )
    {
      if (*f != '%')
	{
	  buffer += *f++;
	  continue;
	}

      /* A directive: '%', up to two 'l's and a conversion.  */
      const char *start = f++;
      int longs = 0;
      while (*f == 'l' && longs < 3)
	{
	  ++longs;
	  ++f;
	}

      std::string piece;
      bool handled = false;
      if (*f == 's' && longs == 0)
	{
	  const char *s = va_arg (ap, const char *);
	  if (s != nullptr)
	    {
	      piece = s;
	      handled = true;
	    }
	}
      else if (strchr ("duxo", *f) != nullptr && *f != '\0' && longs <= 2)
	{
	  char fmt[] = { '%', 'l', 'l', *f, '\0' };
	  bool is_signed = *f == 'd';
	  if (longs == 0)
	    {
	      char fmt32[] = { '%', *f, '\0' };
	      piece = (is_signed ? string_printf (fmt32, va_arg (ap, int))
		       : string_printf (fmt32, va_arg (ap, unsigned int)));
	    }
	  else if (is_signed)
	    piece = string_printf (fmt, va_arg (ap, long long));
	  else
	    piece = string_printf (fmt, va_arg (ap, unsigned long long));
	  handled = true;
	}

      if (*f != '\0')
	++f;
      if (handled)
	xml_escape_text_append (buffer, piece.c_str ());
      else
	buffer.append (start, f);
    }

  va_end (ap);
}

static void
show_debug_xml (ui_file *file, int from_tty, cmd_list_element *c,
		const char *value)
{
  vorn_printf (file, _("XML debugging is %s.\n"), value);
}

void _initialize_xml_support ();
void
_initialize_xml_support ()
{
  add_setshow_boolean_cmd ("xml", class_maintenance, &debug_xml, _("\
Set XML parser debugging."), _("\
Show XML parser debugging."), _("\
When set, debugging messages for XML parsers are displayed."),
			   nullptr, show_debug_xml,
			   &setdebuglist, &showdebuglist);
}
