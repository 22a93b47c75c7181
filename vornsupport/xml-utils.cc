/* Escaping text for XML.  */

#include "vornsupport/xml-utils.h"

std::string
xml_escape_text (const char *text)
{
  std::string result;

  xml_escape_text_append (result, text);
  return result;
}

void
xml_escape_text_append (std::string &result, const char *text)
{
  for (int i = 0; text[i] != '\0'; i++)
    switch (text[i])
      {
      case '\'':
	result += "&apos;";
	break;
      case '\"':
	result += "&quot;";
	break;
      case '&':
	result += "&amp;";
	break;
      case '<':
	result += "&lt;";
	break;
      case '>':
	result += "&gt;";
	break;
      default:
	result += text[i];
	break;
      }
}
