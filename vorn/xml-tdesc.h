// Reading target descriptions from XML: files, the target's "target.xml"
// object and strings, cached by their expanded text.
#pragma once

#include <string>

#include "vorn/defs.h"
#include "vornsupport/vorn_optional.h"

class target_ops;
struct target_desc;

/* The description in FILENAME, or null after a warning.  */
extern const struct target_desc *file_read_description_xml
  (const char *filename);

/* The description OPS gives as "target.xml", or null.  */
extern const struct target_desc *target_read_description_xml
  (target_ops *ops);

/* The description in XML, or null after a warning.  */
extern const struct target_desc *string_read_description_xml
  (const char *xml);

/* The expanded XML text of OPS's description, or nothing.  */
extern vorn::optional<std::string> target_fetch_description_xml
  (target_ops *ops);
