// Tables of operating-system data ("info os"): the XML documents a target
// serves, parsed into rows of named columns, and printed as tables.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn/defs.h"

struct osdata_column
{
  osdata_column (std::string &&name_, std::string &&value_)
    : name (std::move (name_)), value (std::move (value_))
  {
  }

  std::string name;
  std::string value;
};

struct osdata_item
{
  std::vector<osdata_column> columns;
};

struct osdata
{
  explicit osdata (std::string &&type_) : type (std::move (type_)) {}

  std::string type;
  std::vector<osdata_item> items;
};

/* The document TEXT parsed, or null when it does not parse.  */
extern std::unique_ptr<osdata> osdata_parse (const char *xml);

/* The data of TYPE (the list of types when null) from the target; an
   error when there is none.  */
extern std::unique_ptr<osdata> get_osdata (const char *type);

/* The value of the first column NAME of ITEM, or null.  */
extern const std::string *get_osdata_column (const osdata_item &item,
					     const char *name);

/* Print the table of TYPE (the list of types when null or empty) through
   the current output.  */
extern void info_osdata (const char *type);
