// The XML target-description reader: the element tables and their
// handlers, the cache of parsed descriptions, and the three sources with
// the ways each fetches the documents an XInclude names.

#include "vorn/defs.h"
#include "vorn/xml-tdesc.h"

#include <map>

#include "vorn/target-descriptions.h"
#include "vorn/target.h"
#include "vorn/vorn_bfd.h"
#include "vorn/xml-support.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"

/* Limits of sizes, bit positions and enumerator values.  */
#define MAX_FIELD_SIZE 65536
// The byte limit in bits, 65536 * 8 = 524288. Field positions are held against it while still
// ULONGEST, before they are narrowed to int.
#define MAX_FIELD_BITSIZE (MAX_FIELD_SIZE * 8)
// Counts the elements of a vector, not its bytes.
#define MAX_VECTOR_SIZE 65536
// The largest value a 32-bit signed int can hold.
#define MAX_ENUM_VALUE 2147483647

/* Parsed descriptions by their expanded text; never freed, because
   architectures keep pointers into them.  */
static std::map<std::string, target_desc_up> xml_cache;

// The state one parse hands from handler to handler as user_data. Elements arrive in document
// order, so a child's handler relies on what its parent's start handler left here.
struct tdesc_parsing_data
{
  // Borrowed: tdesc_parse_xml owns the description until it goes into the cache.
  struct target_desc *tdesc;
  // Set by each <feature>; the registers and types that follow are created in it and look up their
  // type names through it.
  struct tdesc_feature *current_feature = nullptr;
  /* What a "reg" without "regnum" takes; not reset per feature.  */
  int next_regnum = 0;
  // The type that the next <field> or <evalue> is added to. It is replaced when another struct,
  // union, flags or enum element starts.
  struct tdesc_type_with_fields *current_type = nullptr;
  /* Whether fields are bit fields: the explicit size of the type.  */
  int current_type_size = 0;
  /* A <target> root was seen.  */
  bool seen_target = false;
};

/* The ULONGEST an attribute handler made.  */

static ULONGEST
attribute_ulongest (const vorn_xml_value &value)
{
  return *(ULONGEST *) value.value.get ();
}

// For attributes whose row has no handler, where the value is the text itself. The text belongs to
// the attribute vector, so a handler must not keep the pointer.
static const char *
attribute_text (const vorn_xml_value &value)
{
  return (const char *) value.value.get ();
}

static void
tdesc_start_target (struct vorn_xml_parser *parser,
		    const struct vorn_xml_element *element,
		    void *user_data, std::vector<vorn_xml_value> &attributes)
{
  auto *data = static_cast<tdesc_parsing_data *> (user_data);
  // The result is dereferenced unchecked because target_attributes does not mark "version" as
  // optional. The other handlers treat their required attributes the same way.
  const char *version
    = attribute_text (*xml_find_attribute (attributes, "version"));

  if (strcmp (version, "1.0") != 0)
    vorn_xml_error (parser,
		    _("Target description has unsupported version \"%s\""),
		    version);
  data->seen_target = true;
}

// Runs at the closing tag because the architecture's name is the body text, which is complete only
// then. An unknown name fails the whole parse, unlike an unknown osabi or compatible entry.
static void
tdesc_end_arch (struct vorn_xml_parser *parser,
		const struct vorn_xml_element *element,
		void *user_data, const char *body_text)
{
  auto *data = static_cast<tdesc_parsing_data *> (user_data);
  const struct bfd_arch_info *arch = bfd_scan_arch (body_text);
  if (arch == nullptr)
    vorn_xml_error (parser, _("Target description specified unknown "
			      "architecture \"%s\""), body_text);
  set_tdesc_architecture (data->tdesc, arch);
}

static void
tdesc_end_osabi (struct vorn_xml_parser *parser,
		 const struct vorn_xml_element *element,
		 void *user_data, const char *body_text)
{
  auto *data = static_cast<tdesc_parsing_data *> (user_data);
  enum vorn_osabi osabi = osabi_from_tdesc_string (body_text);
  // Only a warning: the description stays usable and simply has no osabi set from this element.
  if (osabi == VORN_OSABI_UNKNOWN)
    warning (_("Target description specified unknown osabi \"%s\""),
	     body_text);
  else
    set_tdesc_osabi (data->tdesc, osabi);
}

static void
tdesc_end_compatible (struct vorn_xml_parser *parser,
		      const struct vorn_xml_element *element,
		      void *user_data, const char *body_text)
{
  auto *data = static_cast<tdesc_parsing_data *> (user_data);
  const struct bfd_arch_info *arch = bfd_scan_arch (body_text);
  // An architecture this build does not know is skipped without a message, and the rest of the
  // description still counts.
  if (arch == nullptr)
    return;

  /* A repeated architecture adds nothing.  */
  for (const tdesc_compatible_info_up &c
	 : tdesc_compatible_info_list (data->tdesc))
    if (c->arch () == arch)
      return;
  tdesc_add_compatible (data->tdesc, arch);
}

static void
tdesc_start_feature (struct vorn_xml_parser *parser,
		     const struct vorn_xml_element *element,
		     void *user_data, std::vector<vorn_xml_value> &attributes)
{
  auto *data = static_cast<tdesc_parsing_data *> (user_data);
  // "name" is the only row of feature_attributes and is required, so it is the first value.
  const char *name = attribute_text (attributes[0]);
  data->current_feature = tdesc_create_feature (data->tdesc, name);
}

// Creates a register in the current feature, filling in defaults for the attributes left out: the
// next number, type "int", no group, and save-restore on.
static void
tdesc_start_reg (struct vorn_xml_parser *parser,
		 const struct vorn_xml_element *element,
		 void *user_data, std::vector<vorn_xml_value> &attributes)
{
  auto *data = static_cast<tdesc_parsing_data *> (user_data);
  const char *name = attribute_text (*xml_find_attribute (attributes, "name"));
  int bitsize
    = attribute_ulongest (*xml_find_attribute (attributes, "bitsize"));

  const vorn_xml_value *attr = xml_find_attribute (attributes, "regnum");
  // An explicit number also moves the counter. Registers given as none, "regnum" 10 and none get
  // 0, 10 and 11 at the start of a document, and a following feature carries on at 12.
  int regnum = attr != nullptr ? attribute_ulongest (*attr)
	       : data->next_regnum;

  attr = xml_find_attribute (attributes, "type");
  const char *type = attr != nullptr ? attribute_text (*attr) : "int";

  attr = xml_find_attribute (attributes, "group");
  const char *group = attr != nullptr ? attribute_text (*attr) : nullptr;

  attr = xml_find_attribute (attributes, "save-restore");
  int save_restore = attr != nullptr ? attribute_ulongest (*attr) : 1;

  // "int" and "float" are accepted without a lookup. Any other type must already be known to the
  // feature, so a type element has to come before the registers that use it.
  if (strcmp (type, "int") != 0 && strcmp (type, "float") != 0
      && tdesc_named_type (data->current_feature, type) == nullptr)
    vorn_xml_error (parser, _("Register \"%s\" has unknown type \"%s\""),
		    name, type);

  tdesc_create_reg (data->current_feature, name, regnum, save_restore, group,
		    bitsize, type);
  // Follows the number actually used, whether it was given or implied.
  data->next_regnum = regnum + 1;
}

/* The "size" of a type element, checked against the limit; a size of 0
   is outside the model and fails the parse.  */

static int
checked_type_size (struct vorn_xml_parser *parser, const char *what,
		   const vorn_xml_value &attr)
{
  // Compared as ULONGEST, since a huge value could look small or negative once narrowed to int.
  // Sizes from 1 to 65536 pass.
  ULONGEST size = attribute_ulongest (attr);
  if (size > MAX_FIELD_SIZE)
    vorn_xml_error (parser, _("%s size %s is larger than maximum (%d)"),
		    what, pulongest (size), MAX_FIELD_SIZE);
  if (size == 0)
    vorn_xml_error (parser, _("%s size must be at least 1"), what);
  return size;
}

static void
tdesc_start_union (struct vorn_xml_parser *parser,
		   const struct vorn_xml_element *element,
		   void *user_data, std::vector<vorn_xml_value> &attributes)
{
  auto *data = static_cast<tdesc_parsing_data *> (user_data);
  const char *id = attribute_text (*xml_find_attribute (attributes, "id"));
  data->current_type = tdesc_create_union (data->current_feature, id);
  // A union stays at size 0, so its fields must name a type and may not give bit positions.
  data->current_type_size = 0;
}

static void
tdesc_start_struct (struct vorn_xml_parser *parser,
		    const struct vorn_xml_element *element,
		    void *user_data, std::vector<vorn_xml_value> &attributes)
{
  auto *data = static_cast<tdesc_parsing_data *> (user_data);
  const char *id = attribute_text (*xml_find_attribute (attributes, "id"));
  tdesc_type_with_fields *type
    = tdesc_create_struct (data->current_feature, id);
  data->current_type = type;
  // Clears what an earlier type left behind; otherwise the fields of an unsized struct would be
  // taken for bit fields.
  data->current_type_size = 0;

  const vorn_xml_value *attr = xml_find_attribute (attributes, "size");
  // The size decides the kind of struct: with one, the fields must be bit fields; without one,
  // they must be ordinary typed members.
  if (attr != nullptr)
    {
      int size = checked_type_size (parser, "Struct", *attr);
      tdesc_set_struct_size (type, size);
      data->current_type_size = size;
    }
}

static void
tdesc_start_flags (struct vorn_xml_parser *parser,
		   const struct vorn_xml_element *element,
		   void *user_data, std::vector<vorn_xml_value> &attributes)
{
  auto *data = static_cast<tdesc_parsing_data *> (user_data);
  const char *id = attribute_text (*xml_find_attribute (attributes, "id"));
  // Required here, unlike for a struct, so the fields of a flags type are always bit fields.
  int size = checked_type_size (parser, "Flags",
				*xml_find_attribute (attributes, "size"));
  data->current_type = tdesc_create_flags (data->current_feature, id, size);
  data->current_type_size = size;
}

static void
tdesc_start_enum (struct vorn_xml_parser *parser,
		  const struct vorn_xml_element *element,
		  void *user_data, std::vector<vorn_xml_value> &attributes)
{
  auto *data = static_cast<tdesc_parsing_data *> (user_data);
  const char *id = attribute_text (*xml_find_attribute (attributes, "id"));
  int size = checked_type_size (parser, "Enum",
				*xml_find_attribute (attributes, "size"));
  data->current_type = tdesc_create_enum (data->current_feature, id, size);
  // Children of an enum are <evalue> elements, whose handler does not look at the size, so it is
  // left at 0.
  data->current_type_size = 0;
}

// Adds one field to the current type. A "start" makes it a bit field, which needs a sized type;
// without one it is an ordinary member, which needs an unsized type and a known field type. Each
// broken rule ends the parse through vorn_xml_error, which does not return.
static void
tdesc_start_field (struct vorn_xml_parser *parser,
		   const struct vorn_xml_element *element,
		   void *user_data, std::vector<vorn_xml_value> &attributes)
{
  auto *data = static_cast<tdesc_parsing_data *> (user_data);
  const char *field_name
    = attribute_text (*xml_find_attribute (attributes, "name"));

  const vorn_xml_value *attr = xml_find_attribute (attributes, "type");
  const char *field_type_id = nullptr;
  struct tdesc_type *field_type = nullptr;
  if (attr != nullptr)
    {
      field_type_id = attribute_text (*attr);
      // Null when the name is unknown. A bit field then falls back to an untyped one, while an
      // ordinary field fails further down.
      field_type = tdesc_named_type (data->current_feature, field_type_id);
    }

  const vorn_xml_value *start_attr = xml_find_attribute (attributes, "start");
  const vorn_xml_value *end_attr = xml_find_attribute (attributes, "end");

  if (start_attr != nullptr)
    {
      ULONGEST ul_start = attribute_ulongest (*start_attr);
      // The range check comes before the narrowing below: 4294967296 would become 0 in a 32-bit
      // int and pass for a valid position.
      if (ul_start > MAX_FIELD_BITSIZE)
	vorn_xml_error (parser, _("Field start %s is larger than maximum (%d)"),
			pulongest (ul_start), MAX_FIELD_BITSIZE);
      // Both ends must be given, even for a single bit, where "start" and "end" are equal.
      if (end_attr == nullptr)
	vorn_xml_error (parser, _("Missing end value"));
      ULONGEST ul_end = attribute_ulongest (*end_attr);
      if (ul_end > MAX_FIELD_BITSIZE)
	vorn_xml_error (parser, _("Field end %s is larger than maximum (%d)"),
			pulongest (ul_end), MAX_FIELD_BITSIZE);
      int start = ul_start, end = ul_end;

      if (data->current_type_size == 0)
	vorn_xml_error (parser,
			_("Bitfields must live in explicitly sized types"));
      // Start and end are inclusive, so equal values mean a width of one bit.
      if (field_type_id != nullptr && strcmp (field_type_id, "bool") == 0
	  && start != end)
	vorn_xml_error (parser, _("Boolean fields must be one bit in size"));
      // Bit 63 is the last one allowed, even in a type of more than 8 bytes.
      if (end >= 64)
	vorn_xml_error (parser,
			_("Bitfield \"%s\" goes past 64 bits (unsupported)"),
			field_name);
      if (start > end)
	vorn_xml_error (parser, _("Bitfield \"%s\" has start after end"),
			field_name);
      // "end" is the last bit of the field, hence the >=. With 8-bit bytes a type of size 4 has
      // bits 0 to 31: an end of 31 fits and 32 does not.
      if (end >= data->current_type_size * TARGET_CHAR_BIT)
	vorn_xml_error (parser, _("Bitfield \"%s\" does not fit in struct"),
			field_name);

      // A known type wins whatever the width. Without one, start 3 and end 3 make a flag at bit 3,
      // while start 3 and end 5 make a three-bit field.
      if (field_type != nullptr)
	tdesc_add_typed_bitfield (data->current_type, field_name, start, end,
				  field_type);
      else if (start == end)
	tdesc_add_flag (data->current_type, start, field_name);
      else
	tdesc_add_bitfield (data->current_type, field_name, start, end);
    }
  else if (end_attr != nullptr)
    {
      // This branch always fails; the range check only decides which message an oversized "end"
      // gets.
      ULONGEST ul_end = attribute_ulongest (*end_attr);
      if (ul_end > MAX_FIELD_BITSIZE)
	vorn_xml_error (parser, _("Field end %s is larger than maximum (%d)"),
			pulongest (ul_end), MAX_FIELD_BITSIZE);
      vorn_xml_error (parser, _("End specified but not start"));
    }
  else
    {
      if (field_type_id == nullptr)
	vorn_xml_error (parser,
			_("Field \"%s\" has neither type nor bit position"),
			field_name);
      // Bit fields and ordinary members do not mix: once a type has an explicit size, each field
      // must say where its bits are.
      if (data->current_type_size != 0)
	vorn_xml_error (parser, _("Explicitly sized type cannot "
				  "contain non-bitfield \"%s\""), field_name);
      // The field's type must be defined earlier in the document, since nothing is resolved later.
      if (field_type == nullptr)
	vorn_xml_error (parser,
			_("Field \"%s\" references undefined type \"%s\""),
			field_name, field_type_id);
      tdesc_add_field (data->current_type, field_name, field_type);
    }
}

static void
tdesc_start_enum_value (struct vorn_xml_parser *parser,
			const struct vorn_xml_element *element,
			void *user_data,
			std::vector<vorn_xml_value> &attributes)
{
  auto *data = static_cast<tdesc_parsing_data *> (user_data);
  const char *field_name
    = attribute_text (*xml_find_attribute (attributes, "name"));
  ULONGEST ul_value
    = attribute_ulongest (*xml_find_attribute (attributes, "value"));
  // Checked while still unsigned and 64 bits wide. 2147483647 is accepted and 2147483648 is not.
  if (ul_value > MAX_ENUM_VALUE)
    vorn_xml_error (parser, _("Enum value %s is larger than maximum (%d)"),
		    pulongest (ul_value), MAX_ENUM_VALUE);
  tdesc_add_enum_value (data->current_type, ul_value, field_name);
}

// Defines a vector in one step. It has no child elements, so current_type is left alone.
static void
tdesc_start_vector (struct vorn_xml_parser *parser,
		    const struct vorn_xml_element *element,
		    void *user_data, std::vector<vorn_xml_value> &attributes)
{
  auto *data = static_cast<tdesc_parsing_data *> (user_data);
  const char *id = attribute_text (*xml_find_attribute (attributes, "id"));
  const char *field_type_id
    = attribute_text (*xml_find_attribute (attributes, "type"));
  ULONGEST count
    = attribute_ulongest (*xml_find_attribute (attributes, "count"));

  if (count > MAX_VECTOR_SIZE)
    vorn_xml_error (parser, _("Vector size %s is larger than maximum (%d)"),
		    pulongest (count), MAX_VECTOR_SIZE);

  struct tdesc_type *field_type
    = tdesc_named_type (data->current_feature, field_type_id);
  // The element type must already exist, so a vector of vectors has to list the inner one first.
  if (field_type == nullptr)
    vorn_xml_error (parser, _("Vector \"%s\" references undefined type "
			      "\"%s\""), id, field_type_id);

  tdesc_create_vector (data->current_feature, id, field_type, count);
}

/* The element tables.  */

static const struct vorn_xml_attribute field_attributes[] = {
  { "name", VORN_XML_AF_NONE, nullptr, nullptr },
  { "type", VORN_XML_AF_OPTIONAL, nullptr, nullptr },
  { "start", VORN_XML_AF_OPTIONAL, vorn_xml_parse_attr_ulongest, nullptr },
  { "end", VORN_XML_AF_OPTIONAL, vorn_xml_parse_attr_ulongest, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_attribute enum_value_attributes[] = {
  { "name", VORN_XML_AF_NONE, nullptr, nullptr },
  { "value", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

// Shared by struct, union and flags, so tdesc_start_field tells them apart by current_type_size
// alone. The row is repeatable but not optional: a type without a field is refused.
static const struct vorn_xml_element struct_union_children[] = {
  { "field", field_attributes, nullptr, VORN_XML_EF_REPEATABLE,
    tdesc_start_field, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element enum_children[] = {
  { "evalue", enum_value_attributes, nullptr, VORN_XML_EF_REPEATABLE,
    tdesc_start_enum_value, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

// "save-restore" goes through the boolean enum table, which yields a ULONGEST like the numeric
// rows, so attribute_ulongest can read it.
static const struct vorn_xml_attribute reg_attributes[] = {
  { "name", VORN_XML_AF_NONE, nullptr, nullptr },
  { "bitsize", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { "regnum", VORN_XML_AF_OPTIONAL, vorn_xml_parse_attr_ulongest, nullptr },
  { "type", VORN_XML_AF_OPTIONAL, nullptr, nullptr },
  { "group", VORN_XML_AF_OPTIONAL, nullptr, nullptr },
  { "save-restore", VORN_XML_AF_OPTIONAL,
    vorn_xml_parse_attr_enum, vorn_xml_enums_boolean },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_attribute struct_union_attributes[] = {
  { "id", VORN_XML_AF_NONE, nullptr, nullptr },
  { "size", VORN_XML_AF_OPTIONAL, vorn_xml_parse_attr_ulongest, nullptr},
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_attribute flags_attributes[] = {
  { "id", VORN_XML_AF_NONE, nullptr, nullptr },
  { "size", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr},
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_attribute enum_attributes[] = {
  { "id", VORN_XML_AF_NONE, nullptr, nullptr },
  { "size", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr},
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_attribute vector_attributes[] = {
  { "id", VORN_XML_AF_NONE, nullptr, nullptr },
  { "type", VORN_XML_AF_NONE, nullptr, nullptr },
  { "count", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_attribute feature_attributes[] = {
  { "name", VORN_XML_AF_NONE, nullptr, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

// Types and registers may be mixed in any order, as long as each type precedes its first use.
static const struct vorn_xml_element feature_children[] = {
  { "reg", reg_attributes, nullptr,
    VORN_XML_EF_OPTIONAL | VORN_XML_EF_REPEATABLE,
    tdesc_start_reg, nullptr },
  { "struct", struct_union_attributes, struct_union_children,
    VORN_XML_EF_OPTIONAL | VORN_XML_EF_REPEATABLE,
    tdesc_start_struct, nullptr },
  { "union", struct_union_attributes, struct_union_children,
    VORN_XML_EF_OPTIONAL | VORN_XML_EF_REPEATABLE,
    tdesc_start_union, nullptr },
  { "flags", flags_attributes, struct_union_children,
    VORN_XML_EF_OPTIONAL | VORN_XML_EF_REPEATABLE,
    tdesc_start_flags, nullptr },
  { "enum", enum_attributes, enum_children,
    VORN_XML_EF_OPTIONAL | VORN_XML_EF_REPEATABLE,
    tdesc_start_enum, nullptr },
  { "vector", vector_attributes, nullptr,
    VORN_XML_EF_OPTIONAL | VORN_XML_EF_REPEATABLE,
    tdesc_start_vector, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_attribute target_attributes[] = {
  { "version", VORN_XML_AF_NONE, nullptr, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

// The first three elements carry their value as body text and so have end handlers. <feature> has
// a start handler, because its children need current_feature to be set before they are read.
static const struct vorn_xml_element target_children[] = {
  { "architecture", nullptr, nullptr, VORN_XML_EF_OPTIONAL,
    nullptr, tdesc_end_arch },
  { "osabi", nullptr, nullptr, VORN_XML_EF_OPTIONAL,
    nullptr, tdesc_end_osabi },
  { "compatible", nullptr, nullptr,
    VORN_XML_EF_OPTIONAL | VORN_XML_EF_REPEATABLE,
    nullptr, tdesc_end_compatible },
  { "feature", feature_attributes, feature_children,
    VORN_XML_EF_OPTIONAL | VORN_XML_EF_REPEATABLE,
    tdesc_start_feature, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element tdesc_elements[] = {
  { "target", target_attributes, target_children, VORN_XML_EF_NONE,
    tdesc_start_target, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

/* Parse DOCUMENT, fetching what it includes with FETCHER.  */

static const struct target_desc *
tdesc_parse_xml (const char *document, xml_fetch_another fetcher)
{
  // Includes are expanded before the cache is searched, so the key covers the included documents
  // too. If one of them changes, the text differs and the description is parsed afresh.
  std::string expanded_text;

  if (!xml_process_xincludes (expanded_text, _("target description"),
			      document, fetcher, 0))
    {
      warning (_("Could not load XML target description; ignoring"));
      return nullptr;
    }

  // Equal text gives back the same object, whichever source it came from, so callers may see one
  // pointer for several targets.
  auto it = xml_cache.find (expanded_text);
  if (it != xml_cache.end ())
    return it->second.get ();

  // Owned locally until the parse has succeeded; each failure below frees it and leaves nothing in
  // the cache, so the same text is parsed again next time.
  target_desc_up description = allocate_target_description ();
  tdesc_parsing_data data;
  data.tdesc = description.get ();

  if (vorn_xml_parse_quick (_("target description"), "vorn-target.dtd",
			    tdesc_elements, expanded_text.c_str (), &data)
      != 0)
    {
      warning (_("Could not load XML target description; ignoring"));
      return nullptr;
    }

  /* A document whose root is not <target> describes nothing; accepting
     it would pass a wrong file off as an empty description.  */
  if (!data.seen_target)
    {
      warning (_("while parsing %s: %s"), _("target description"),
	       _("Required element <target> is missing"));
      warning (_("Could not load XML target description; ignoring"));
      return nullptr;
    }

  // Taken before the move, which leaves the local pointer null. The object itself does not move,
  // so the address stays right.
  const struct target_desc *result = description.get ();
  xml_cache.emplace (std::move (expanded_text), std::move (description));
  return result;
}

/* Whether HREF stays inside the directory of the including file: no
   absolute name and no ".." component.  */

static bool
href_within_directory (const char *href)
{
  if (IS_ABSOLUTE_PATH (href))
    return false;

  const char *p = href;
  while (*p != '\0')
    {
      // Each round takes one component, ending at a separator or at the end of the text.
      const char *end = p;
      while (*end != '\0' && !IS_DIR_SEPARATOR (*end))
	end++;
      // Only a component of exactly two dots is refused: "a/../b" fails at its second component,
      // while "..a/b" passes.
      if (end - p == 2 && p[0] == '.' && p[1] == '.')
	return false;
      // Steps over the separator, or stops at the final NUL so that the loop ends.
      p = *end != '\0' ? end + 1 : end;
    }
  return true;
}

const struct target_desc *
file_read_description_xml (const char *filename)
{
  vorn::optional<vorn::char_vector> tdesc_str
    = xml_fetch_content_from_file (filename, nullptr);
  if (!tdesc_str.has_value ())
    {
      warning (_("Could not open \"%s\""), filename);
      return nullptr;
    }

  // Names in includes are resolved against this directory. The lambda below holds it by reference,
  // so the string must outlive the parse, as it does here.
  const std::string dirname = ldirname (filename);
  auto fetch_another = [&dirname] (const char *name)
    -> vorn::optional<vorn::char_vector>
    {
      // A refused name counts as a document that could not be fetched, which makes the expansion
      // and with it the whole description fail.
      if (!href_within_directory (name))
	{
	  warning (_("XInclude \"%s\" names a file outside the directory "
		     "of the description"), name);
	  return {};
	}
      return xml_fetch_content_from_file (name, dirname.c_str ());
    };

  return tdesc_parse_xml (tdesc_str->data (), fetch_another);
}

/* The part NAME of OPS's "target.xml" object.  */

static vorn::optional<vorn::char_vector>
fetch_available_features_from_target (const char *name, target_ops *ops)
{
  return target_read_stralloc (ops, TARGET_OBJECT_AVAILABLE_FEATURES, name);
}

const struct target_desc *
target_read_description_xml (target_ops *ops)
{
  vorn::optional<vorn::char_vector> tdesc_str
    = fetch_available_features_from_target ("target.xml", ops);
  // No warning here, unlike for a file: the caller learns only from the null that there is no
  // description to read.
  if (!tdesc_str.has_value ())
    return nullptr;

  // Included documents are read from the same target object as "target.xml", with the href as the
  // part's name.
  auto fetch_another = [ops] (const char *name)
    {
      return fetch_available_features_from_target (name, ops);
    };
  return tdesc_parse_xml (tdesc_str->data (), fetch_another);
}

// Gives the expanded text itself. It is neither parsed nor cached, so a result does not mean that
// the description is valid.
vorn::optional<std::string>
target_fetch_description_xml (target_ops *ops)
{
  vorn::optional<vorn::char_vector> tdesc_str
    = fetch_available_features_from_target ("target.xml", ops);
  if (!tdesc_str.has_value ())
    return {};

  auto fetch_another = [ops] (const char *name)
    {
      return fetch_available_features_from_target (name, ops);
    };
  std::string output;
  if (!xml_process_xincludes (output, _("target description"),
			      tdesc_str->data (), fetch_another, 0))
    {
      warning (_("Could not load XML target description; ignoring"));
      return {};
    }
  return output;
}

// Reads a description held in memory. With no place to fetch other documents from, the text has to
// be complete in itself.
const struct target_desc *
string_read_description_xml (const char *xml)
{
  // The return type is spelled out because the body has no return statement from which to deduce
  // it. The lambda runs only if the text contains an XInclude.
  return tdesc_parse_xml (xml, [] (const char *href)
    -> vorn::optional<vorn::char_vector>
    {
      error (_("xincludes are unsupported with this method"));
    });
}
