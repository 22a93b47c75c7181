// The target's XML memory map: <memory-map> holding <memory> regions of
// RAM, ROM or flash, flash regions naming their erase block size in a
// <property name="blocksize">.

#include "vorn/memory-map.h"

#include <cstring>

#include "vorn/xml-support.h"

// Turns the XML text of a memory map into mem_region values, driven by the element tables near the
// end. parse_memory_map passes the tables and a memory_map_parsing_data to the XML parser, and the
// handlers get that structure back as user_data. The start of a <memory> element appends a region,
// its <property> children fill that region in, and its end checks the result. The handlers depend
// on this nesting order, since back () stands for the region being read.
struct memory_map_parsing_data
{
  std::vector<mem_region> *memory_map;
  std::string property_name;
};

static void
memory_map_start_memory (struct vorn_xml_parser *parser,
			 const struct vorn_xml_element *element,
			 void *user_data, std::vector<vorn_xml_value> &attributes)
{
  auto *data = static_cast<memory_map_parsing_data *> (user_data);
  ULONGEST start
    = *(ULONGEST *) xml_find_attribute (attributes, "start")->value.get ();
  ULONGEST length
    = *(ULONGEST *) xml_find_attribute (attributes, "length")->value.get ();
  ULONGEST type
    = *(ULONGEST *) xml_find_attribute (attributes, "type")->value.get ();

  // The range is half open: start 0x1000 and length 0x200 give lo 0x1000 and hi 0x1200.
  data->memory_map->emplace_back (start, start + length);
  // The cast fits because memory_type_enum pairs the type names with mem_access_mode values: "rom"
  // arrives here as MEM_RO.
  data->memory_map->back ().attrib.mode = (enum mem_access_mode) type;
}

static void
memory_map_end_memory (struct vorn_xml_parser *parser,
		       const struct vorn_xml_element *element,
		       void *user_data, const char *body_text)
{
  auto *data = static_cast<memory_map_parsing_data *> (user_data);
  const mem_region &r = data->memory_map->back ();

  // This has to wait for the end tag, because the block size comes from a child element. The
  // mem_attrib default of -1 shows that no blocksize property was read.
  if (r.attrib.mode == MEM_FLASH && r.attrib.blocksize == -1)
    vorn_xml_error (parser, _("Flash block size is not set"));
}

static void
memory_map_start_property (struct vorn_xml_parser *parser,
			   const struct vorn_xml_element *element,
			   void *user_data,
			   std::vector<vorn_xml_value> &attributes)
{
  auto *data = static_cast<memory_map_parsing_data *> (user_data);
  // The name is an attribute but the value is the body text, which is handed to the end handler,
  // so the name is kept until then.
  data->property_name
    = (const char *) xml_find_attribute (attributes, "name")->value.get ();
}

static void
memory_map_end_property (struct vorn_xml_parser *parser,
			 const struct vorn_xml_element *element,
			 void *user_data, const char *body_text)
{
  auto *data = static_cast<memory_map_parsing_data *> (user_data);

  if (data->property_name == "blocksize")
    data->memory_map->back ().attrib.blocksize
      = vorn_xml_parse_ulongest (parser, body_text);
  else
    vorn_xml_debug (parser, _("Unknown property \"%s\""),
		    data->property_name.c_str ());
}

static const struct vorn_xml_attribute property_attributes[] = {
  { "name", VORN_XML_AF_NONE, nullptr, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element memory_children[] = {
  { "property", property_attributes, nullptr,
    VORN_XML_EF_REPEATABLE | VORN_XML_EF_OPTIONAL,
    memory_map_start_property, memory_map_end_property },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_enum memory_type_enum[] = {
  { "ram", MEM_RW },
  { "rom", MEM_RO },
  { "flash", MEM_FLASH },
  { nullptr, 0 }
};

// memory_map_start_memory reads all three values as ULONGEST, so a change of parse function here
// needs a matching change of the casts there.
static const struct vorn_xml_attribute memory_attributes[] = {
  { "start", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { "length", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { "type", VORN_XML_AF_NONE, vorn_xml_parse_attr_enum, memory_type_enum },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element memory_map_children[] = {
  { "memory", memory_attributes, memory_children, VORN_XML_EF_REPEATABLE,
    memory_map_start_memory, memory_map_end_memory },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element memory_map_elements[] = {
  { "memory-map", nullptr, memory_map_children, VORN_XML_EF_NONE,
    nullptr, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

std::vector<mem_region>
parse_memory_map (const char *memory_map)
{
  std::vector<mem_region> ret;
  memory_map_parsing_data data = { &ret, {} };

  // Zero means success. After a failure RET may already hold the regions read before the error, so
  // a new empty vector is returned in its place.
  if (vorn_xml_parse_quick (_("target memory map"), nullptr,
			    memory_map_elements, memory_map, &data) == 0)
    return ret;

  return std::vector<mem_region> ();
}
