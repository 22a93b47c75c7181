// Table-driven XML reading over expat: element and attribute tables with
// handlers, the built-in DTDs, the XInclude pre-pass and whole-file reads.
#pragma once

#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vornsupport/function-view.h"
#include "vornsupport/vorn_optional.h"
#include "vornsupport/vorn_unique_ptr.h"
#include "vornsupport/xml-utils.h"

namespace vorn
{
typedef std::vector<char> char_vector;
}

struct vorn_xml_parser;
struct vorn_xml_element;
struct vorn_xml_attribute;

/* One attribute value: the row's name and the converted value.  */
struct vorn_xml_value
{
  vorn_xml_value (const char *name_, void *value_)
    : name (name_), value (value_)
  {
  }

  const char *name;
  vorn::unique_xmalloc_ptr<void> value;
};

typedef void *(vorn_xml_attribute_handler) (struct vorn_xml_parser *parser,
					    const struct vorn_xml_attribute *,
					    const char *value);

enum vorn_xml_attribute_flag
{
  VORN_XML_AF_NONE,
  VORN_XML_AF_OPTIONAL = 1 << 0,
};

/* One row of an attribute table; a row with a null name ends it.  */
struct vorn_xml_attribute
{
  const char *name;
  int flags;
  vorn_xml_attribute_handler *handler;
  const void *handler_data;
};

enum vorn_xml_element_flag
{
  VORN_XML_EF_NONE,
  VORN_XML_EF_OPTIONAL = 1 << 0,
  VORN_XML_EF_REPEATABLE = 1 << 1,
};

typedef void (vorn_xml_element_start_handler)
  (struct vorn_xml_parser *parser, const struct vorn_xml_element *element,
   void *user_data, std::vector<vorn_xml_value> &attributes);

typedef void (vorn_xml_element_end_handler)
  (struct vorn_xml_parser *parser, const struct vorn_xml_element *element,
   void *user_data, const char *body_text);

/* One row of an element table; a row with a null name ends it.  A table
   holds at most 32 rows.  */
struct vorn_xml_element
{
  const char *name;
  const struct vorn_xml_attribute *attributes;
  const struct vorn_xml_element *children;
  int flags;
  vorn_xml_element_start_handler *start_handler;
  vorn_xml_element_end_handler *end_handler;
};

/* Parse the whole document TEXT of kind NAME against ELEMENTS, applying
   the built-in DTD DTD_NAME when given: 0 on success, -1 after a
   warning.  */
extern int vorn_xml_parse_quick (const char *name, const char *dtd_name,
				 const struct vorn_xml_element *elements,
				 const char *document, void *user_data);

/* End the parse with an XML_PARSE_ERROR that remembers the line.  */
extern void vorn_xml_error (struct vorn_xml_parser *parser,
			    const char *format, ...)
  ATTRIBUTE_NORETURN ATTRIBUTE_PRINTF (2, 3);

/* A debug line of "set debug xml".  */
extern void vorn_xml_debug (struct vorn_xml_parser *parser,
			    const char *format, ...)
  ATTRIBUTE_PRINTF (2, 3);

/* The value of attribute NAME in ATTRIBUTES, or null.  */
extern const vorn_xml_value *xml_find_attribute
  (std::vector<vorn_xml_value> &attributes, const char *attribute);

/* Numbers: the whole text in C notation, or an error.  */
extern ULONGEST vorn_xml_parse_ulongest (struct vorn_xml_parser *parser,
					 const char *value);
extern vorn_xml_attribute_handler vorn_xml_parse_attr_ulongest;

/* An enum value by name, regardless of case.  */
struct vorn_xml_enum
{
  const char *name;
  ULONGEST value;
};
extern vorn_xml_attribute_handler vorn_xml_parse_attr_enum;
extern const struct vorn_xml_enum vorn_xml_enums_boolean[];

/* Fetches another document by name: its bytes and a NUL, or nothing.  */
using xml_fetch_another
  = vorn::function_view<vorn::optional<vorn::char_vector> (const char *)>;

/* The inclusion depth beyond which XInclude gives up.  */
enum { MAX_XINCLUDE_DEPTH = 30 };

/* Append TEXT with every XInclude of it expanded to RESULT; false (after
   a warning) when something could not be included.  */
extern bool xml_process_xincludes (std::string &result, const char *name,
				   const char *text, xml_fetch_another fetcher,
				   int depth);

/* The text of built-in file NAME, or null.  */
extern const char *fetch_xml_builtin (const char *filename);

/* Read a built-in file like a target object.  */
extern LONGEST xml_builtin_xfer_partial (const char *filename,
					 vorn_byte *readbuf,
					 const vorn_byte *writebuf,
					 ULONGEST offset, LONGEST len);

/* The content of FILENAME (under DIRNAME when given) and a NUL, or nothing
   when it cannot be opened.  */
extern vorn::optional<vorn::char_vector> xml_fetch_content_from_file
  (const char *filename, const char *dirname);

/* Append FORMAT to STR with each substituted value escaped for XML.  */
extern void string_xml_appendf (std::string &buffer, const char *format,
				...);

/* The built-in files: pairs of name and text, ended by a null pair.  */
extern const char *const xml_builtin[][2];
