/* Escaping text for XML.  */

#ifndef VORNSUPPORT_XML_UTILS_H
#define VORNSUPPORT_XML_UTILS_H

#include <string>

/* TEXT with double quote, ampersand, apostrophe, less-than and
   greater-than replaced by their entities.  */
extern std::string xml_escape_text (const char *text);

/* The same, appended to RESULT.  */
extern void xml_escape_text_append (std::string &result, const char *text);

#endif /* VORNSUPPORT_XML_UTILS_H */
